// BMP files: refused headers, row order, palette mapping to the display palette, the writer's
// sizes, and files exchanged with ImageMagick and python3-pil (2-bit files, which neither
// writes, are made here by Python).
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bmp_file.h"
#include "fake_fixture.h"
#include "fil_usr_stubs.h"
#include "hwm_usr.h"
#include "utl_bytes.h"
#include "utl_err.h"

namespace {

using bytes = std::vector<uint8_t>;

// A BMP file of the given header fields; rows are given bottom-up as stored (already padded).
bytes make_bmp(int32_t w, int32_t h, uint16_t bpp, const bytes& pal, const bytes& rows, uint16_t planes = 1,
               uint32_t compr = 0, uint32_t colors = 0xFFFFFFFF) {
  bytes f(54, 0);
  const uint32_t pix = 54 + static_cast<uint32_t>(pal.size());
  f[0] = 'B';
  f[1] = 'M';
  utl_put_le32(&f[2], pix + static_cast<uint32_t>(rows.size()));
  utl_put_le32(&f[10], pix);
  utl_put_le32(&f[14], 40);
  utl_put_le32(&f[18], static_cast<uint32_t>(w));
  utl_put_le32(&f[22], static_cast<uint32_t>(h));
  utl_put_le16(&f[26], planes);
  utl_put_le16(&f[28], bpp);
  utl_put_le32(&f[30], compr);
  utl_put_le32(&f[46], colors == 0xFFFFFFFF ? static_cast<uint32_t>(pal.size() / 4) : colors);
  f.insert(f.end(), pal.begin(), pal.end());
  f.insert(f.end(), rows.begin(), rows.end());
  return f;
}

class BmpFile : public FakeKernelTest {
 protected:
  void put(const char* path, const bytes& b) {
    std::ofstream(kf::host_path(path), std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
  }
  bytes get(const char* path) {
    std::ifstream in(kf::host_path(path), std::ios::binary);
    return bytes(std::istreambuf_iterator<char>(in), {});
  }
  void sh(const std::string& cmd) { ASSERT_EQ(std::system(("cd '" + kf::root() + "' && " + cmd).c_str()), 0) << cmd; }
  // Reads a simulated file into bm over buf; the result.
  int32_t read(const char* path, GFX_bm* bm, bytes& buf, uint32_t want) {
    const int32_t h = fil_usr_open(path, 4, 0);
    EXPECT_GE(h, 0) << path;
    bm->pixels = buf.data();
    const int32_t r = bmp_file_read(h, bm, static_cast<uint32_t>(buf.size()), want);
    fil_usr_close(h);
    return r;
  }
  int32_t write(const char* path, const GFX_bm& bm, const bytes& pal, const uint8_t* cmap, uint32_t bpp) {
    const int32_t h = fil_usr_open(path, 14, 0);
    EXPECT_GE(h, 0) << path;
    const int32_t r = bmp_file_write(h, &bm, pal.data(), static_cast<uint32_t>(pal.size() / 4), cmap, bpp);
    fil_usr_close(h);
    return r;
  }
  // The display palette holds these colours first, at indexes 0, 1, ...
  static void seed_palette(const std::vector<uint32_t>& rgb) {
    for (uint32_t c : rgb) hwm_usr_get_color(static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c));
  }
  static uint32_t display_rgb(uint8_t idx) {
    uint8_t r, g, b;
    hwm_usr_get_rgb(idx, &r, &g, &b);
    return uint32_t{r} << 16 | uint32_t{g} << 8 | b;
  }
};

TEST_F(BmpFile, RefusedFiles) {
  const bytes pal2 = {0, 0, 0, 0, 255, 255, 255, 0};
  const bytes row1 = {0x80, 0, 0, 0};
  struct {
    const char* what;
    bytes file;
    uint32_t want;
    int32_t result;
  } cases[] = {
      {"compression 1", make_bmp(1, 1, 1, pal2, row1, 1, 1), 0, ERR_INVAL},
      {"two planes", make_bmp(1, 1, 1, pal2, row1, 2), 0, ERR_INVAL},
      {"width 0", make_bmp(0, 1, 1, pal2, row1), 0, ERR_INVAL},
      {"negative width", make_bmp(-4, 1, 1, pal2, row1), 0, ERR_INVAL},
      {"height INT_MIN", make_bmp(1, INT_MIN, 1, pal2, row1), 0, ERR_INVAL},
      {"16 bits", make_bmp(1, 1, 16, {}, row1, 1, 0, 0), 0, ERR_INVAL},
      {"300 palette entries", make_bmp(1, 1, 8, bytes(1200, 0), row1), 0, ERR_INVAL},
      {"24 bits read at 8", make_bmp(1, 1, 24, {}, row1), 8, ERR_INVAL},
      {"8 bits read at 4", make_bmp(1, 1, 8, pal2, row1), 4, ERR_INVAL},
      {"row over 0x3000 bytes", make_bmp(0x3001, 1, 8, pal2, bytes(0x3004, 0)), 0, ERR_INVAL},
      {"not BM", [&] { bytes b = make_bmp(1, 1, 1, pal2, row1); b[0] = 'X'; return b; }(), 0, ERR_IO},
      {"info size 12", [&] { bytes b = make_bmp(1, 1, 1, pal2, row1); b[14] = 12; return b; }(), 0, ERR_IO},
      {"rows cut short", make_bmp(4, 4, 8, pal2, bytes(8, 0)), 0, ERR_IO},
      {"headers cut short", bytes{'B', 'M', 0, 0}, 0, ERR_IO},
  };
  bytes buf(0x8000, 0xEE);
  for (const auto& c : cases) {
    put("/bad.bmp", c.file);
    GFX_bm bm{};
    EXPECT_EQ(read("/bad.bmp", &bm, buf, c.want), c.result) << c.what;
    if (c.result == ERR_INVAL) {
      EXPECT_EQ(bm.pixels, nullptr) << c.what;  // the bitmap is cleared
    }
  }
}

TEST_F(BmpFile, SmallBufferIsReportedNotFatal) {
  put("/big.bmp", make_bmp(8, 8, 24, {}, bytes(8 * 24, 7)));
  bytes buf(8 * 24 - 1);
  GFX_bm bm{};
  EXPECT_EQ(read("/big.bmp", &bm, buf, 0), ERR_INVAL);
  ASSERT_EQ(kf::logs().size(), 1u);
  EXPECT_EQ(rec_file(kf::logs()[0]), "bmp_file");
  EXPECT_EQ(kf::logs()[0].line_nmbr, 981u);
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(BmpFile, RowOrderFollowsTheHeightsSign) {
  // 2 x 2 at 24 bits: stored rows {1, 2} then {3, 4}, each padded to 8 bytes.
  const bytes rows = {1, 1, 1, 2, 2, 2, 0, 0, 3, 3, 3, 4, 4, 4, 0, 0};
  bytes buf(64, 0);
  for (int32_t h : {2, -2}) {
    put("/o.bmp", make_bmp(2, h, 24, {}, rows));
    GFX_bm bm{};
    ASSERT_EQ(read("/o.bmp", &bm, buf, 0), ERR_OK);
    EXPECT_EQ(bm.height, 2);
    EXPECT_EQ(bm.width, 2);
    EXPECT_EQ(bm.bpp, 24);
    EXPECT_EQ(bm.stride, 8);
    const uint8_t first_row_at = h > 0 ? 1 : 0;
    EXPECT_EQ(buf[first_row_at * 8], 1) << h;
    EXPECT_EQ(buf[first_row_at * 8 + 3], 2) << h;
    EXPECT_EQ(buf[(1 - first_row_at) * 8], 3) << h;
  }
}

TEST_F(BmpFile, PalettedFilesReadAsDisplayIndexes) {
  seed_palette({0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFEFEFE});
  // 4 bits, 3 x 1: file palette {white-ish, blue, red, green}, pixels 0 1 2 3 -> 4 3 1 2.
  const bytes pal = {0xFF, 0xFF, 0xFF, 0, 0xFF, 0, 0, 0, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0};
  put("/p4.bmp", make_bmp(4, 1, 4, pal, {0x01, 0x23, 0, 0}));
  bytes buf(64, 0xEE);
  GFX_bm bm{};
  ASSERT_EQ(read("/p4.bmp", &bm, buf, 8), ERR_OK);
  EXPECT_EQ(bm.bpp, 8);
  EXPECT_EQ(bm.stride, 4);
  EXPECT_EQ(bytes(buf.begin(), buf.begin() + 4), (bytes{4, 3, 1, 2}));
  // At its own depth the file's indexes stay, packed as a bitmap packs them (pixel 0 in the
  // low bits).
  ASSERT_EQ(read("/p4.bmp", &bm, buf, 0), ERR_OK);
  EXPECT_EQ(bm.bpp, 4);
  EXPECT_EQ(buf[0], 0x10);
  EXPECT_EQ(buf[1], 0x32);
}

// The display palette as the readers take it: {blue, green, red, 0} per entry, at most 256.
TEST_F(BmpFile, DisplayPaletteReadsAsBlueGreenRedEntries) {
  seed_palette({0x102030, 0xFF8000});
  std::vector<uint8_t> pal(300 * 4, 0xEE);
  EXPECT_EQ(256u, hwm_usr_read_palette(pal.data(), 300));
  EXPECT_EQ((std::vector<uint8_t>{0x30, 0x20, 0x10, 0, 0x00, 0x80, 0xFF, 0}), std::vector<uint8_t>(pal.begin(), pal.begin() + 8));
  EXPECT_EQ(0xEE, pal[256 * 4]);   // nothing past the 256th entry
  EXPECT_EQ(0u, hwm_usr_read_palette(nullptr, 4));
}

TEST_F(BmpFile, NearestColourPrefersTheLowerIndex) {
  const uint8_t pal[] = {10, 10, 10, 0, 20, 20, 20, 0, 20, 20, 20, 0, 0, 0, 0, 0};
  EXPECT_EQ(hwm_nearest_color(0x141414, pal, 4), 1u);  // exact, first of two
  EXPECT_EQ(hwm_nearest_color(0x0F0F0F, pal, 4), 0u);  // 5 off either way: the lower index
  EXPECT_EQ(hwm_nearest_color(0x010101, pal, 4), 3u);
}

TEST_F(BmpFile, WriterSizesAndReadBack) {
  uint8_t px[4] = {0x01};   // pixel 0 is the bitmap's lowest bit and the file's highest
  GFX_bm one{px, 1, 1, 1, 0, 4};
  const bytes pal2 = {0, 0, 0, 0, 255, 255, 255, 0};
  ASSERT_EQ(write("/w1.bmp", one, pal2, nullptr, 1), ERR_OK);
  const bytes f = get("/w1.bmp");
  ASSERT_EQ(f.size(), 66u);
  EXPECT_EQ(utl_get_le32(&f[2]), 66u);
  EXPECT_EQ(utl_get_le32(&f[10]), 62u);
  EXPECT_EQ(utl_get_le32(&f[46]), 2u);
  EXPECT_EQ(f[62], 0x80);
  // An 8-bit bitmap through a colour map into a 4-bit file, over a longer old file (truncated).
  put("/w4.bmp", bytes(5000, 1));
  uint8_t px8[2 * 4] = {0, 1, 2, 0, 2, 1, 0, 0};   // rows of 3 pixels, 4 bytes apart
  GFX_bm bm8{px8, 2, 3, 8, 0, 4};
  uint8_t cmap[256] = {};
  cmap[0] = 5, cmap[1] = 6, cmap[2] = 7;
  ASSERT_EQ(write("/w4.bmp", bm8, bytes(64, 0), cmap, 4), ERR_OK);
  const bytes f4 = get("/w4.bmp");
  ASSERT_EQ(f4.size(), 54u + 64 + 2 * 4);
  EXPECT_EQ(f4[118], 0x76);  // last bitmap row first: 2 1 0 -> 7 6 5
  EXPECT_EQ(f4[119], 0x50);
  EXPECT_EQ(f4[122], 0x56);  // then the first: 0 1 2 -> 5 6 7
  // A converted row over 2048 bytes.
  bytes wide(4100, 0);
  GFX_bm bw{wide.data(), 1, 4100, 8, 0, 4100};
  EXPECT_EQ(write("/w.bmp", bw, pal2, cmap, 8), ERR_NOMEM);
  EXPECT_EQ(write("/w.bmp", bw, bytes(257 * 4, 0), nullptr, 8), ERR_INVAL);
}

// Images made by ImageMagick at 1, 4, 8, 24 and 32 bits read with the pixels python3-pil sees.
TEST_F(BmpFile, ImageMagickFilesMatchPil) {
  const char* py =
      "from PIL import Image\n"
      "im=Image.new('RGB',(7,5))\n"
      "for y in range(5):\n"
      "  for x in range(7): im.putpixel((x,y),((x*37+y*11)%256,(x*5+y*90)%256,(y*60+x)%256))\n"
      "im.save('m.png')\n"
      "im=Image.new('RGB',(9,3))\n"
      "cols=[(255,0,0),(0,255,0),(0,0,255),(255,255,0),(0,0,0),(255,255,255)]\n"
      "for y in range(3):\n"
      "  for x in range(9): im.putpixel((x,y),cols[(x+2*y)%6])\n"
      "im.save('s.png')\n";
  std::ofstream(kf::root() + "/mk.py") << py;
  sh("/usr/bin/python3 mk.py");
  sh("convert m.png -type Palette -compress None BMP3:b8.bmp && convert s.png -type Palette -compress None BMP3:b4.bmp"
     " && convert s.png -type Bilevel -compress None BMP3:b1.bmp && convert m.png -type TrueColor -compress None"
     " BMP3:b24.bmp && convert m.png -alpha on -define bmp3:alpha=true -compress None BMP3:b32.bmp");
  // What PIL sees: per pixel the RGB colour (and for paletted files the palette index).
  sh("/usr/bin/python3 -c \"\nfrom PIL import Image\nfor n in ['b1','b4','b8','b24','b32']:\n"
     "  im=Image.open(n+'.bmp'); rgb=im.convert('RGB'); w,h=im.size\n"
     "  with open(n+'.txt','w') as f:\n    for y in range(h):\n      for x in range(w):\n"
     "        p=im.getpixel((x,y)); r,g,b=rgb.getpixel((x,y)); i=p if isinstance(p,int) else 0\n"
     "        f.write('%d %d %d %d\\n'%(i,r,g,b))\n\"");
  struct {
    const char* name;
    uint32_t bpp, w, h;
  } files[] = {{"b1", 1, 9, 3}, {"b4", 4, 9, 3}, {"b8", 8, 7, 5}, {"b24", 24, 7, 5}, {"b32", 32, 7, 5}};
  std::vector<std::vector<uint32_t>> idx(5), rgb(5);
  std::vector<uint32_t> uniq;
  for (size_t n = 0; n < 5; ++n) {
    std::ifstream t(kf::root() + "/" + files[n].name + ".txt");
    for (uint32_t i, r, g, b; t >> i >> r >> g >> b;) {
      idx[n].push_back(i);
      rgb[n].push_back(r << 16 | g << 8 | b);
      if (std::find(uniq.begin(), uniq.end(), rgb[n].back()) == uniq.end()) uniq.push_back(rgb[n].back());
    }
    ASSERT_EQ(idx[n].size(), files[n].w * files[n].h) << files[n].name;
  }
  // The files' colours are in the display palette: read at 8 bits, every pixel must become a
  // display index of its own colour.
  ASSERT_LE(uniq.size(), 256u);
  seed_palette(uniq);
  for (size_t n = 0; n < 5; ++n) {
    const auto& f = files[n];
    const std::string path = std::string("/") + f.name + ".bmp";
    for (uint32_t want : {0u, 8u}) {
      if (want == 8 && f.bpp >= 24) continue;
      if (want == 8 && f.bpp == 8) continue;
      bytes buf(4096, 0);
      GFX_bm bm{};
      ASSERT_EQ(read(path.c_str(), &bm, buf, want), ERR_OK) << f.name;
      ASSERT_EQ(bm.bpp, want ? want : f.bpp);
      for (uint32_t y = 0; y < f.h; ++y)
        for (uint32_t x = 0; x < f.w; ++x) {
          const uint8_t* row = buf.data() + y * bm.stride;
          const size_t k = y * f.w + x;
          if (f.bpp < 24 && bm.bpp == 8) {  // an 8-bit file is mapped at its own depth too
            EXPECT_EQ(display_rgb(row[x]), rgb[n][k]) << f.name << " " << x << "," << y;
          } else if (f.bpp >= 24) {
            const uint8_t* p = row + x * (f.bpp / 8);
            EXPECT_EQ(uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0], rgb[n][k]) << f.name << " " << x << "," << y;
          } else {
            // The stored index (in the bitmap's packing, from the least significant bit),
            // through the file's own palette.
            const uint32_t bit = x * f.bpp;
            const uint32_t v = (row[bit / 8] >> (bit % 8)) & ((1u << f.bpp) - 1);
            uint8_t e[4];
            const int32_t h = fil_usr_open(path.c_str(), 4, 0);
            bmp_file_hdr fh;
            bmp_info_hdr ih;
            ASSERT_EQ(bmp_read_hdrs(h, &fh, &ih), ERR_OK);
            ASSERT_EQ(bmp_read_pal(h, &ih, e, v, 1), ERR_OK);
            fil_usr_close(h);
            EXPECT_EQ(uint32_t{e[2]} << 16 | uint32_t{e[1]} << 8 | e[0], rgb[n][k]) << f.name << " " << x << "," << y;
          }
        }
    }
  }
}

// Files of ours read by python3-pil: 1, 4 and 8 bits with their palettes, top-down and bottom-up.
TEST_F(BmpFile, PilReadsOurFiles) {
  uint8_t px[3 * 8];
  for (int i = 0; i < 24; ++i) px[i] = static_cast<uint8_t>((i * 7) % 16);
  bytes pal;
  for (uint32_t i = 0; i < 16; ++i) pal.insert(pal.end(), {static_cast<uint8_t>(i * 16), static_cast<uint8_t>(255 - i * 16),
                                                          static_cast<uint8_t>(i * 3), 0});
  GFX_bm up{px, 3, 5, 8, 0, 8}, down{px, -3, 5, 8, 0, 8};
  ASSERT_EQ(write("/o8.bmp", up, pal, nullptr, 8), ERR_OK);
  ASSERT_EQ(write("/o8d.bmp", down, pal, nullptr, 8), ERR_OK);
  ASSERT_EQ(write("/o4.bmp", up, pal, nullptr, 4), ERR_OK);
  uint8_t cmap[256] = {};
  for (int i = 0; i < 16; ++i) cmap[i] = static_cast<uint8_t>(i & 1);
  ASSERT_EQ(write("/o1.bmp", up, bytes(pal.begin(), pal.begin() + 8), cmap, 1), ERR_OK);
  sh("/usr/bin/python3 -c \"\nfrom PIL import Image\nfor n in ['o8','o8d','o4','o1']:\n"
     "  im=Image.open(n+'.bmp').convert('RGB'); w,h=im.size\n"
     "  with open(n+'.txt','w') as f:\n    for y in range(h):\n      for x in range(w):\n"
     "        r,g,b=im.getpixel((x,y)); f.write('%d %d %d\\n'%(r,g,b))\n\"");
  for (const char* n : {"o8", "o8d", "o4", "o1"}) {
    std::ifstream t(kf::root() + "/" + n + ".txt");
    std::vector<uint32_t> seen;
    for (uint32_t r, g, b; t >> r >> g >> b;) seen.push_back(r << 16 | g << 8 | b);
    ASSERT_EQ(seen.size(), 15u) << n;
    for (uint32_t y = 0; y < 3; ++y)
      for (uint32_t x = 0; x < 5; ++x) {
        uint32_t v = px[y * 8 + x];
        if (std::string(n) == "o1") v = cmap[v];
        const uint8_t* e = &pal[v * 4];
        EXPECT_EQ(seen[y * 5 + x], uint32_t{e[2]} << 16 | uint32_t{e[1]} << 8 | e[0]) << n << " " << x << "," << y;
      }
  }
}

// Bitmaps as the resource library lays them out: pixels from the least significant bit, rows of
// whole bytes (stride = width x depth rounded up to bytes) in a block of exactly height x stride,
// held on the heap so that a read past it shows under AddressSanitizer. Written at their own
// depth and at others, python3-pil sees the bitmap's pixels (2-bit files, which it does not read,
// are decoded by a few lines of Python); read back below 8 bits they are the same bitmap.
TEST_F(BmpFile, RowsAreReadAtTheBitmapsStrideInItsBitOrder) {
  struct {
    uint32_t bpp, w;
    int32_t h;
    uint32_t file_bpp;
  } cases[] = {
      {2, 9, 5, 2}, {2, 9, 5, 4}, {2, 9, 5, 8}, {1, 11, 3, 1}, {1, 11, 3, 8},
      {4, 7, 4, 4}, {4, 7, -4, 4}, {8, 5, 3, 8}, {8, 5, 3, 4},
  };
  auto px_at = [](uint32_t x, uint32_t y, uint32_t bpp) { return (x * 3 + y * 5 + x * y) % (1u << bpp); };
  std::string names;
  for (size_t n = 0; n < std::size(cases); ++n) {
    const auto& c = cases[n];
    const uint32_t rows = static_cast<uint32_t>(std::abs(c.h)), stride = (c.w * c.bpp + 7) / 8;
    std::unique_ptr<uint8_t[]> block(new uint8_t[rows * stride]());
    for (uint32_t y = 0; y < rows; ++y)
      for (uint32_t x = 0; x < c.w; ++x) {
        const uint32_t bit = x * c.bpp;
        block[y * stride + bit / 8] |= static_cast<uint8_t>(px_at(x, y, c.bpp) << (bit % 8));
      }
    GFX_bm bm{block.get(), static_cast<int16_t>(c.h), static_cast<int16_t>(c.w), static_cast<uint8_t>(c.bpp), 0,
              static_cast<uint16_t>(stride)};
    bytes pal;
    for (uint32_t i = 0; i < (1u << c.file_bpp); ++i) pal.insert(pal.end(), {static_cast<uint8_t>(i), 0, 0, 0});
    const std::string name = "t" + std::to_string(n);
    ASSERT_EQ(write(("/" + name + ".bmp").c_str(), bm, pal, nullptr, c.file_bpp), ERR_OK) << name;
    names += "'" + name + "',";
    if (c.file_bpp != c.bpp || c.bpp == 8) continue;   // 8-bit files are read as display indexes
    bytes buf(1024, 0xEE);
    GFX_bm back{};
    ASSERT_EQ(read(("/" + name + ".bmp").c_str(), &back, buf, 0), ERR_OK) << name;
    for (uint32_t y = 0; y < rows; ++y)
      EXPECT_EQ(bytes(buf.begin() + y * back.stride, buf.begin() + y * back.stride + stride),
                bytes(block.get() + y * stride, block.get() + (y + 1) * stride)) << name << " row " << y;
  }
  std::ofstream(kf::root() + "/rd.py") <<
      "import struct\n"
      "from PIL import Image\n"
      "def two_bit(n):\n"
      "  d=open(n+'.bmp','rb').read(); off,=struct.unpack_from('<I',d,10)\n"
      "  w,h=struct.unpack_from('<ii',d,18); rl=(2*w+31)//32*4; out=[]\n"
      "  for y in range(abs(h)):\n"
      "    r=d[off+(abs(h)-1-y if h>0 else y)*rl:]\n"
      "    out.append([(r[x//4]>>(6-2*(x%4)))&3 for x in range(w)])\n"
      "  return out\n"
      "for n in [" + names + "]:\n"
      "  d=open(n+'.bmp','rb').read()\n"
      "  if struct.unpack_from('<H',d,28)[0]==2: px=two_bit(n)\n"
      "  else:\n"
      "    im=Image.open(n+'.bmp'); w,h=im.size\n"
      "    px=[[im.getpixel((x,y)) for x in range(w)] for y in range(h)]\n"
      "  open(n+'.txt','w').write('\\n'.join(' '.join(map(str,r)) for r in px)+'\\n')\n";
  sh("/usr/bin/python3 rd.py");
  for (size_t n = 0; n < std::size(cases); ++n) {
    const auto& c = cases[n];
    const std::string name = "t" + std::to_string(n);
    std::ifstream t(kf::root() + "/" + name + ".txt");
    std::vector<uint32_t> seen;
    for (uint32_t v; t >> v;) seen.push_back(v);
    const uint32_t rows = static_cast<uint32_t>(std::abs(c.h));
    ASSERT_EQ(seen.size(), rows * c.w) << name;
    for (uint32_t y = 0; y < rows; ++y)
      for (uint32_t x = 0; x < c.w; ++x)
        EXPECT_EQ(seen[y * c.w + x], px_at(x, y, c.bpp) % (1u << c.file_bpp)) << name << " " << x << "," << y;
  }
  // A stride shorter than a row's pixels is refused.
  uint8_t few[4] = {};
  EXPECT_EQ(write("/s.bmp", GFX_bm{few, 2, 9, 2, 0, 2}, bytes(16, 0), nullptr, 2), ERR_INVAL);
}

// 2-bit files, which the image tools do not write, made by Python.
TEST_F(BmpFile, TwoBitFileFromPython) {
  std::ofstream(kf::root() + "/mk2.py") <<
      "import struct\n"
      "w,h=6,2\n"
      "pix=[[0,1,2,3,2,1],[3,3,0,0,1,2]]\n"
      "rows=b''\n"
      "for r in reversed(pix):\n"
      "  v=0\n"
      "  for p in r: v=v<<2|p\n"
      "  v<<=(32-2*w)\n"
      "  rows+=struct.pack('>I',v)\n"
      "pal=bytes([0,0,0,0, 0,0,255,0, 0,255,0,0, 255,0,0,0])\n"
      "hdr=struct.pack('<IiiHHIIiiII',40,w,h,1,2,0,len(rows),0,0,4,4)\n"
      "off=14+40+len(pal)\n"
      "open('two.bmp','wb').write(b'BM'+struct.pack('<IHHI',off+len(rows),0,0,off)+hdr+pal+rows)\n";
  sh("/usr/bin/python3 mk2.py");
  seed_palette({0x000000, 0x0000FF, 0x00FF00, 0xFF0000});
  bytes buf(64, 0xEE);
  GFX_bm bm{};
  ASSERT_EQ(read("/two.bmp", &bm, buf, 8), ERR_OK);
  EXPECT_EQ(bm.width, 6);
  EXPECT_EQ(bm.stride, 8);
  // File colours red, green, blue at indexes 1, 2, 3 become display indexes 3, 2, 1.
  EXPECT_EQ(bytes(buf.begin(), buf.begin() + 6), (bytes{0, 3, 2, 1, 2, 3}));
  EXPECT_EQ(bytes(buf.begin() + 8, buf.begin() + 14), (bytes{1, 1, 0, 0, 3, 2}));
  GFX_bm used_bm{buf.data(), 2, 6, 8, 0, 8};
  uint8_t used[256] = {};
  bmp_mark_used(&used_bm, used);
  EXPECT_EQ(bmp_count_used(used), 4u);
}

}  // namespace
