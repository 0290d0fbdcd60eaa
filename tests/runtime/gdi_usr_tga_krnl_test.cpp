// TGA pictures of the system archive on the kernel, loaded by the display manager's task
// library through the runtime's loader: a run-length picture whose last packet runs past the
// image fills exactly its pixels; 16-bit and colour-mapped pictures (made by ImageMagick) are
// refused; the damaged and good files of the TGA test page; the demo archive's emblem. The
// archives are made by 7z with AES-256 and the system archive's password.
#include <algorithm>
#include <string>
#include <vector>

#include "cdp_mngr_krnl_fixture.h"
#include "tga_test_files.h"

extern "C" const char* __asan_default_options() { return "detect_odr_violation=1"; }

namespace {

MNGR_FIRST_TICK_APPS()
APP_HDR(tsk_cdp_skey_hdr, 3, 11, "SKEY")
APP_HDR(tsk_cdp_pwrp_hdr, 9, 13, "PWRP")

}  // namespace

TEST_F(MngrOnKernel, RunLengthPictureIsCutAtItsLastPixel) {
  NEED_TOOLS();
  // 8 x 4 pixels (the drawing device keeps narrower textures in rows of 8): a raw packet of 4,
  // a run of 8, then a run of 30 of which 20 fit; bytes follow
  // that the loader must not take as pixels.
  std::ofstream(dir_ + "/mk.py") <<
      "import struct\n"
      "w,h=8,4\n"
      "hdr=bytes([0,0,10,0,0,0,0,0])+struct.pack('<HHHHBB',0,0,w,h,32,8)\n"
      "raw=bytes([0x03])+bytes(range(16))\n"
      "run1=bytes([0x80|7,10,20,30,40])\n"
      "run2=bytes([0x80|29,50,60,70,80])\n"
      "open('odom_alt.tga_crc','wb').write(hdr+raw+run1+run2+bytes([0x81,1,2,3,4]*4))\n"
      "want=bytes(range(16))+bytes([10,20,30,40])*8+bytes([50,60,70,80])*20\n"
      "open('want.bin','wb').write(want)\n";
  sh("/usr/bin/python3 mk.py");
  sh("convert -size 4x4 xc:'#336699' -alpha on pic.png && convert pic.png -depth 5 -define tga:bits-per-pixel=16 "
     "tga:odom_spd.tga_crc && convert pic.png -type Palette -compress None tga:vnav.tga_crc");
  ASSERT_NE(uint8_t(host_read(dir_ + "/odom_spd.tga_crc")[16]), 32);
  ASSERT_NE(host_read(dir_ + "/vnav.tga_crc")[1], 0) << "a colour-mapped picture";
  sh("7z a -tzip -mem=AES256 -p" + sh_quote(fil_zip_sys_files_password()) +
     " s.tkz odom_alt.tga_crc odom_spd.tga_crc vnav.tga_crc");
  put_file("/mnt/sys_nand0/sys_files.tkz", host_read(dir_ + "/s.tkz"));
  std::string store = start_mngr();
  ASSERT_EQ(store.size(), STORE_BYTES);
  EXPECT_EQ(loaded(store, 27), 1);
  EXPECT_EQ(loaded(store, 28), 0) << "16 bits per pixel";
  EXPECT_EQ(loaded(store, 8), 0) << "colour-mapped";
  const gdi_tex_slot* t = texture(store, 27);
  ASSERT_NE(t, nullptr);
  ASSERT_TRUE(t->has_pixels);
  EXPECT_EQ(t->width, 8);
  EXPECT_EQ(t->height, 4);
  const std::string want = host_read(dir_ + "/want.bin");
  ASSERT_EQ(want.size(), 128u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(t->pixels), want.size()), want);
}

// A picture with a side above 2048 is not uploaded, however few its bytes, and so its texture
// is not marked loaded; a side of 2048 is.
TEST_F(MngrOnKernel, PictureWithASideAbove2048IsNotLoaded) {
  NEED_TOOLS();
  std::ofstream(dir_ + "/mk.py") <<
      "import struct\n"
      "def tga(name,w,h):\n"
      "  hdr=bytes([0,0,2,0,0,0,0,0])+struct.pack('<HHHHBB',0,0,w,h,32,8)\n"
      "  open(name,'wb').write(hdr+bytes([7,8,9,255])*(w*h))\n"
      "tga('vnav.tga_crc',4096,1)\n"
      "tga('odom_spd.tga_crc',1,2049)\n"
      "tga('odom_alt.tga_crc',2048,1)\n";
  sh("/usr/bin/python3 mk.py");
  sh("7z a -tzip -mem=AES256 -p" + sh_quote(fil_zip_sys_files_password()) +
     " s.tkz odom_alt.tga_crc odom_spd.tga_crc vnav.tga_crc");
  put_file("/mnt/sys_nand0/sys_files.tkz", host_read(dir_ + "/s.tkz"));
  std::string store = start_mngr();
  ASSERT_EQ(store.size(), STORE_BYTES);
  EXPECT_EQ(loaded(store, 8), 0) << "4096 x 1";
  EXPECT_EQ(loaded(store, 28), 0) << "1 x 2049";
  EXPECT_EQ(loaded(store, 27), 1) << "2048 x 1";
  const gdi_tex_slot* t = texture(store, 27);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->width, 2048);
  for (uint32_t slot : {8u, 28u}) {
    const gdi_tex_slot* r = texture(store, slot);
    EXPECT_TRUE(!r || !r->has_pixels) << slot;
  }
}

// The TGA test page's files as pictures of the system archive: a header cut short, pixels past
// the end, a 32767 x 32767 header and run-length packets cut at a packet, after a count byte and
// inside a pixel are all refused; both good pictures load, their trailing footer bytes ignored.
TEST_F(MngrOnKernel, DamagedPicturesAreRefusedAndFootersIgnored) {
  NEED_TOOLS();
  // Texture slots and their entries by file: the six damaged files, then the two good ones.
  const uint32_t slots[TGA_TEST_FILE_CNT] = {0, 1, 2, 3, 4, 5, 6, 9};
  const char* const entries[TGA_TEST_FILE_CNT] = {"adf_tag.tga_crc",    "adf1_arrow.tga_crc", "adf2_arrow.tga_crc",
                                                  "large_ring.tga_crc", "terrain.tga_crc",    "desired_bug.tga_crc",
                                                  "triangle.tga_crc",   "checker.tga_crc"};
  std::string names;
  for (uint32_t i = 0; i < TGA_TEST_FILE_CNT; ++i) {
    std::string b(TGA_TEST_FILE_MAX, '\0');
    b.resize(tga_test_file(i, reinterpret_cast<uint8_t*>(b.data()), TGA_TEST_FILE_MAX));
    const char* name = entries[i];
    std::ofstream(dir_ + "/" + name, std::ios::binary) << b;
    names += std::string(" ") + name;
  }
  sh("7z a -tzip -mem=AES256 -p" + sh_quote(fil_zip_sys_files_password()) + " s.tkz" + names);
  put_file("/mnt/sys_nand0/sys_files.tkz", host_read(dir_ + "/s.tkz"));
  std::string store = start_mngr();
  ASSERT_EQ(store.size(), STORE_BYTES);
  for (uint32_t i = 0; i < TGA_TEST_FILE_CNT; ++i) EXPECT_EQ(loaded(store, slots[i]), i >= 6 ? 1 : 0) << tga_test_file_name(i);
  const gdi_tex_slot* rle = texture(store, 6);
  ASSERT_NE(rle, nullptr);
  EXPECT_EQ(rle->width, 32);
  EXPECT_EQ(rle->height, 16);
  const gdi_tex_slot* raw = texture(store, 9);
  ASSERT_NE(raw, nullptr);
  EXPECT_EQ(raw->width, 16);
  EXPECT_EQ(raw->height, 16);
}

#ifdef DEMO_SYS_FILES
// The demo unit's system archive carries the emblem texture 35 that the test pages load.
TEST_F(MngrOnKernel, DemoArchiveCarriesTheEmblem) {
  NEED_TOOLS();
  put_file("/mnt/sys_nand0/sys_files.tkz", host_read(DEMO_SYS_FILES));
  std::string store = start_mngr();
  ASSERT_EQ(store.size(), STORE_BYTES);
  EXPECT_EQ(loaded(store, 35), 1);
  const gdi_tex_slot* t = texture(store, 35);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->width, 64);
}

// The demo archive's pitch labels (texture 22): the attitude indicator samples the label of
// 10 (k + 1) degrees between v 1 - 29 k / 256 and 1 - 29 (k + 1) / 256, the store's row r at v
// r / 256. Each of the eight bands holds a number unlike the others; the rows below them are clear.
TEST_F(MngrOnKernel, DemoArchiveCarriesThePitchLabels) {
  NEED_TOOLS();
  put_file("/mnt/sys_nand0/sys_files.tkz", host_read(DEMO_SYS_FILES));
  std::string store = start_mngr();
  ASSERT_EQ(store.size(), STORE_BYTES);
  ASSERT_EQ(loaded(store, 22), 1);
  const gdi_tex_slot* t = texture(store, 22);
  ASSERT_NE(t, nullptr);
  ASSERT_TRUE(t->has_pixels);
  ASSERT_EQ(t->width, 64);
  ASSERT_EQ(t->height, 256);
  constexpr int ROWS = 29, LABELS = 8;
  auto opaque = [&](int row) {
    std::string bits;
    for (int col = 0; col < t->width; ++col) bits += t->pixels[(row * t->width + col) * 4 + 3] > 127 ? '#' : '.';
    return bits;
  };
  std::vector<std::string> bands;
  for (int k = 0; k < LABELS; ++k) {
    std::string band;
    int lit = 0;
    for (int r = 256 - ROWS * (k + 1); r < 256 - ROWS * k; ++r) {
      const std::string row = opaque(r);
      lit += static_cast<int>(std::count(row.begin(), row.end(), '#'));
      band += row + "\n";
    }
    EXPECT_GT(lit, 100) << "label " << 10 * (k + 1) << " is blank";
    for (const std::string& b : bands) EXPECT_NE(b, band) << "label " << 10 * (k + 1) << " repeats another";
    bands.push_back(band);
  }
  for (int r = 0; r < 256 - ROWS * LABELS; ++r) EXPECT_EQ(opaque(r), std::string(64, '.')) << r;
}

// The demo archive's triangle (texture 6) has its tip at v 1 and its base at v 0: the attitude
// indicator draws its roll pointers with v 1 on the arc, so they point at it, and the textured
// symbols put v 1 at their top, so that the scroll bar's upper arrow still points up.
TEST_F(MngrOnKernel, DemoArchivesTriangleHasItsTipAtTheTopOfItsTexture) {
  NEED_TOOLS();
  put_file("/mnt/sys_nand0/sys_files.tkz", host_read(DEMO_SYS_FILES));
  std::string store = start_mngr();
  ASSERT_EQ(store.size(), STORE_BYTES);
  ASSERT_EQ(loaded(store, 6), 1);
  const gdi_tex_slot* t = texture(store, 6);
  ASSERT_NE(t, nullptr);
  ASSERT_TRUE(t->has_pixels);
  ASSERT_EQ(t->width, 32);
  ASSERT_EQ(t->height, 32);
  auto width_at = [&](int row) {
    int n = 0;
    for (int col = 0; col < t->width; ++col) n += t->pixels[(row * t->width + col) * 4 + 3] > 127 ? 1 : 0;
    return n;
  };
  EXPECT_GT(width_at(4), 20) << "the base, near v 0";
  EXPECT_LT(width_at(27), 6) << "the tip, near v 1";
  EXPECT_GT(width_at(27), 0);
}

// The dial's cover is drawn over a dial's whole box, which on the turbine pages overlaps the
// neighbouring dials: only its hub at the centre is drawn, everything a quarter of the box or
// more from the centre is clear.
TEST_F(MngrOnKernel, DemoArchivesDialCoverIsClearBeyondItsHub) {
  NEED_TOOLS();
  put_file("/mnt/sys_nand0/sys_files.tkz", host_read(DEMO_SYS_FILES));
  std::string store = start_mngr();
  ASSERT_EQ(store.size(), STORE_BYTES);
  ASSERT_EQ(loaded(store, 46), 1);
  const gdi_tex_slot* t = texture(store, 46);
  ASSERT_NE(t, nullptr);
  ASSERT_TRUE(t->has_pixels);
  const float c = 0.5f * static_cast<float>(t->width), quarter = 0.25f * static_cast<float>(t->width);
  int hub = 0, beyond = 0;
  for (int row = 0; row < t->height; ++row)
    for (int col = 0; col < t->width; ++col) {
      const float dx = static_cast<float>(col) + 0.5f - c, dy = static_cast<float>(row) + 0.5f - c;
      const bool drawn = t->pixels[(row * t->width + col) * 4 + 3] > 0;
      if (dx * dx + dy * dy >= quarter * quarter) beyond += drawn ? 1 : 0;
      else hub += drawn ? 1 : 0;
    }
  EXPECT_GT(hub, 0) << "the hub";
  EXPECT_EQ(beyond, 0) << "pixels drawn a quarter of the box or more from the centre";
}
#endif
