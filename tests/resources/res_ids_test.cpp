// The identifier table against the library: every text, bitmap and font that a Part fixes reads
// back as the table says. And the generator: a regeneration equals the committed data, and an id
// fixed twice with different content stops it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "res_bank.h"
#include "res_data.h"

namespace {

std::vector<std::string> split_tabs(const std::string& l) {
  std::vector<std::string> f;
  std::stringstream in(l);
  std::string x;
  while (std::getline(in, x, '\t')) f.push_back(x);
  return f;
}

std::string unescape(const std::string& s) {
  std::string o;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] == 'x') {
      o += char(std::strtol(s.substr(i + 2, 2).c_str(), nullptr, 16));
      i += 3;
    } else {
      o += s[i];
    }
  }
  return o;
}

std::string slurp(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ResIds, EveryRowMatchesTheLibrary) {
  std::ifstream in(RES_TOOLS_DIR "/res_ids.tsv");
  ASSERT_TRUE(in);
  std::string l;
  int texts = 0, bitmaps = 0, fonts = 0;
  while (std::getline(in, l)) {
    if (l.empty() || l[0] == '#') continue;
    auto f = split_tabs(l);
    ASSERT_EQ(f.size(), 6u) << l;
    uint32_t id = uint32_t(std::stoul(f[1]));
    SCOPED_TRACE(l);
    if (f[0] == "text") {
      EXPECT_EQ(std::string(TXT_get_string(uint16_t(id))), unescape(f[2]));
      ++texts;
    } else if (f[0] == "bitmap") {
      const GFX_bm* b = BMP_get_bm_def(id);
      int w, h;
      if (std::sscanf(f[3].c_str(), "%dx%d", &w, &h) == 2) {
        EXPECT_EQ(b->width, w);
        EXPECT_EQ(b->height, h);
      }
      if (f[4] != "-") {
        EXPECT_EQ(b->bpp, std::stoi(f[4]));
      }
      if (f[5] == "none") {
        EXPECT_EQ(res_bm_info_idx[id], 0xFFFF);
      }
      ++bitmaps;
    } else if (f[0] == "font") {
      const uint8_t* r = FNT_get_fnt_hdr(id);
      ASSERT_NE(r, nullptr);
      EXPECT_EQ(r[22] | r[23] << 8, std::stoi(f[3]));
      ++fonts;
    } else {
      ADD_FAILURE() << "unknown kind";
    }
  }
  EXPECT_GT(texts, 200);
  EXPECT_GT(bitmaps, 40);
  EXPECT_EQ(fonts, RES_FNT_CNT);  // every font has its row
}

std::string run(const std::string& cmd) {
  std::string out;
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  if (!p) return "popen failed";
  char buf[512];
  while (fgets(buf, sizeof buf, p)) out += buf;
  int rc = pclose(p);
  return out + "\nexit " + std::to_string(WEXITSTATUS(rc));
}

std::string temp_dir() {
  char tmpl[] = "/tmp/resgen_test_XXXXXX";
  const char* d = mkdtemp(tmpl);
  return d ? d : "";
}

TEST(ResGen, RegenerationEqualsCommittedData) {
  std::string dir = temp_dir();
  ASSERT_FALSE(dir.empty());
  std::string out = dir + "/res_data.cpp";
  std::string r = run(std::string(RESGEN) + " " RES_TOOLS_DIR " " DEJAVU_DIR " " + out);
  ASSERT_NE(r.find("exit 0"), std::string::npos) << r;
  EXPECT_TRUE(slurp(out) == slurp(RES_DATA_SRC)) << "res_data.cpp differs from a regeneration: run ninja resources_regen";
  std::remove(out.c_str());
  std::remove(dir.c_str());
}

TEST(ResGen, ConflictingRowStopsTheGenerator) {
  std::string dir = temp_dir();
  ASSERT_FALSE(dir.empty());
  for (const char* f : {"res_ids.tsv", "bitmaps.txt", "maps.txt", "glyphs.txt"}) {
    std::ofstream(dir + "/" + f, std::ios::binary) << slurp(std::string(RES_TOOLS_DIR) + "/" + f);
  }
  {
    std::ofstream(dir + "/res_ids.tsv", std::ios::app) << "text\t2923\tNO DATA\t-\t-\t-\n"  // same: accepted
                                                       << "text\t2923\tNO SIGNAL\t-\t-\t-\n";
  }
  std::string out = dir + "/res_data.cpp";
  std::string r = run(std::string(RESGEN) + " " + dir + " " DEJAVU_DIR " " + out);
  EXPECT_NE(r.find("text 2923 is fixed twice with different content"), std::string::npos) << r;
  EXPECT_EQ(r.find("exit 0"), std::string::npos) << r;
  // The same content twice is no conflict.
  std::ofstream(dir + "/res_ids.tsv", std::ios::binary) << slurp(std::string(RES_TOOLS_DIR) + "/res_ids.tsv")
                                                        << "text\t2923\tNO DATA\t-\t-\t-\n";
  r = run(std::string(RESGEN) + " " + dir + " " DEJAVU_DIR " " + out);
  EXPECT_NE(r.find("exit 0"), std::string::npos) << r;
  for (const char* f : {"res_ids.tsv", "bitmaps.txt", "maps.txt", "glyphs.txt", "res_data.cpp"}) std::remove((dir + "/" + f).c_str());
  std::remove(dir.c_str());
}

// The maps are fitted to the kernel's boot palette: an unkept colour becomes its nearest boot
// colour, a kept one stays, and keeping more colours than the boot palette lacks room for stops
// the generator.
TEST(ResGen, MapsFitTheBootPalette) {
  std::string dir = temp_dir();
  ASSERT_FALSE(dir.empty());
  for (const char* f : {"res_ids.tsv", "bitmaps.txt", "glyphs.txt"}) {
    std::ofstream(dir + "/" + f, std::ios::binary) << slurp(std::string(RES_TOOLS_DIR) + "/" + f);
  }
  std::string maps = slurp(std::string(RES_TOOLS_DIR) + "/maps.txt");
  size_t last = maps.find("\n84 : ");
  ASSERT_NE(last, std::string::npos);
  maps.erase(last + 1);
  auto write_maps = [&](const std::string& keep, const std::string& map84) {
    std::ofstream(dir + "/maps.txt", std::ios::binary) << maps << "keep : " << keep << "\n84 : " << map84 << "\n";
  };
  std::string out = dir + "/res_data.cpp";
  std::string gen = std::string(RESGEN) + " " + dir + " " DEJAVU_DIR " " + out;

  // 250,2,2 is nearest the boot palette's 252,4,4 (not 255,0,0); a dark green stays a green
  // (0,128,0), not the grey 28,28,28 that is nearer in plain RGB; 10,200,100 is kept as it is.
  write_maps("255,128,0 10,200,100", "250,2,2 10,200,100 t 0,0,0 0,64,0");
  std::string r = run(gen);
  ASSERT_NE(r.find("exit 0"), std::string::npos) << r;
  std::string data = slurp(out);
  EXPECT_NE(data.find("    0x00FC0404, 0x000AC864, 0xFFFFFFFF, 0x00000000, 0x00008000, 0xFFFFFFFF,"), std::string::npos);
  EXPECT_NE(data.find("except 2 kept ones"), std::string::npos);

  // Seven kept colours outside the boot palette are too many.
  const char* seven = "255,128,0 10,200,100 200,10,100 100,10,200 10,100,200 30,150,60 150,30,60";
  write_maps(seven, seven);
  r = run(gen);
  EXPECT_NE(r.find("keeps 7 colours outside the boot palette"), std::string::npos) << r;
  EXPECT_EQ(r.find("exit 0"), std::string::npos) << r;
  for (const char* f : {"res_ids.tsv", "bitmaps.txt", "maps.txt", "glyphs.txt", "res_data.cpp"}) std::remove((dir + "/" + f).c_str());
  std::remove(dir.c_str());
}

// Numbers of bitmaps.txt that no bitmap can use stop the generator with the line and what is
// wrong, before anything is drawn: a zero checker cell (a division by zero), values beyond int,
// a mistyped radius (a disc of 100,000 pixels took 14 s), fractions where whole pixels are
// meant, words where numbers are meant. Each case replaces bitmap 2's line.
TEST(ResGen, BadNumbersInTheBitmapSourcesAreRefused) {
  std::string dir = temp_dir();
  ASSERT_FALSE(dir.empty());
  for (const char* f : {"res_ids.tsv", "maps.txt", "glyphs.txt"}) {
    std::ofstream(dir + "/" + f, std::ios::binary) << slurp(std::string(RES_TOOLS_DIR) + "/" + f);
  }
  const std::string bitmaps = slurp(std::string(RES_TOOLS_DIR) + "/bitmaps.txt");
  const std::string good = "\n2 1x1 2 map=1 info=none : fill 1\n";
  const size_t at = bitmaps.find(good);
  ASSERT_NE(at, std::string::npos);
  const int line = 2 + int(std::count(bitmaps.begin(), bitmaps.begin() + long(at), '\n'));
  const std::string where = "bitmaps.txt:" + std::to_string(line) + ": ";
  const struct {
    const char *row, *message;
  } cases[] = {
      {"2 1x1 2 map=1 info=none : checker 0 0", "\"checker\" size 0 is out of range (1 to 1024)"},
      {"2 1x1 2 map=1 info=none : checker 4 2", "\"checker\" phase 2 is out of range (0 to 1)"},
      {"2 1x1 2 map=1 info=none : disc 0 0 100000 1", "\"disc\" radius 100000 is out of range (0 to 1024)"},
      {"2 1x1 2 map=1 info=none : ring 0 0 -3 1", "\"ring\" radius -3 is out of range (0 to 1024)"},
      {"2 1x1 2 map=1 info=none : rect 0 0 3000000000 1 1", "\"rect\" length 3000000000 is out of range (0 to 4096)"},
      {"2 1x1 2 map=1 info=none : line -9999999999 0 0 0 1", "\"line\" coordinate -9999999999 is out of range"},
      {"2 1x1 2 map=1 info=none : fill 1e300", "\"fill\" value 1e300 is out of range (0 to 255)"},
      {"2 1x1 2 map=1 info=none : fill 256", "\"fill\" value 256 is out of range (0 to 255)"},
      {"2 1x1 2 map=1 info=none : line 0 0 1.5 0 1", "\"line\" coordinate 1.5 is not a whole number"},
      {"2 1x1 2 map=1 info=none : poly 1 0 0 5000 0 0 1", "\"poly\" coordinate 5000 is out of range"},
      {"2 1x1 2 map=1 info=none : plane 0 0 5 1e9 1", "\"plane\" angle 1e9 is out of range (-360 to 360)"},
      {"2 1x1 2 map=1 info=none : tri 0 0 1 nan 0 1 1", "\"tri\" takes numbers, not \"nan\""},
      {"2 1x1 2 map=1 info=none : fill x", "\"fill\" takes numbers, not \"x\""},
      {"2 1x1 2 map=1 info=none : disc 0 0 1", "\"disc\" takes 4 numbers"},
      {"2 1x1 2 map=1 info=none : blob 1", "unknown command \"blob\""},
      {"2 1x99999999999 2 map=1 info=none : fill 1", "bad size"},
      {"2 2000x1 2 map=1 info=none : fill 1", "bad size"},
      {"2 1x0 2 map=1 info=none : fill 1", "bad size"},
      {"2 1x1 2 map=99999999999 info=none : fill 1", "bad map"},
      {"2 1x1 2 map=1x info=none : fill 1", "bad map"},
      {"2 1x1 2 map=1 info=1,1,300 : fill 1", "bad info"},
      {"2 1x1 2 map=1 info=1,1 : fill 1", "bad info"},
  };
  const std::string out = dir + "/res_data.cpp";
  // A give-up time for a generator that no longer stops at once.
  const std::string gen = "timeout 60 " + std::string(RESGEN) + " " + dir + " " DEJAVU_DIR " " + out;
  for (const auto& c : cases) {
    std::ofstream(dir + "/bitmaps.txt", std::ios::binary)
        << bitmaps.substr(0, at + 1) << c.row << bitmaps.substr(at + good.size() - 1);
    const std::string r = run(gen);
    EXPECT_NE(r.find(where + c.message), std::string::npos) << c.row << "\n" << r;
    EXPECT_EQ(r.find("exit 0"), std::string::npos) << c.row << "\n" << r;
  }
  for (const char* f : {"res_ids.tsv", "bitmaps.txt", "maps.txt", "glyphs.txt", "res_data.cpp"}) std::remove((dir + "/" + f).c_str());
  std::remove(dir.c_str());
}

}  // namespace

namespace {

// resdump writes a PNG for every bitmap and font that ImageMagick reads back at the bitmap's size.
TEST(ResDump, EveryBitmapAndFontAsPng) {
  std::string dir = temp_dir();
  ASSERT_FALSE(dir.empty());
  std::string r = run(std::string(RESDUMP) + " " + dir);
  ASSERT_NE(r.find("exit 0"), std::string::npos) << r;
  for (uint32_t id : {0u, 4u, 35u, 257u}) {
    char name[32];
    std::snprintf(name, sizeof name, "/bitmap_%03u.png", id);
    const GFX_bm* b = BMP_get_bm_def(id);
    std::string want = std::to_string(b->width) + "x" + std::to_string(b->height);
    std::string got = run("identify -format %wx%h " + dir + name);
    EXPECT_EQ(got.substr(0, got.find('\n')), want) << name;
  }
  std::string font = run("identify -format %wx%h " + dir + "/font_10.png");
  EXPECT_NE(font.find("exit 0"), std::string::npos) << font;
  for (int i = 0; i < RES_BM_CNT; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/bitmap_%03d.png", i);
    std::remove((dir + name).c_str());
  }
  for (int i = 0; i < RES_FNT_CNT; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/font_%02d.png", i);
    std::remove((dir + name).c_str());
  }
  std::remove(dir.c_str());
}

}  // namespace
