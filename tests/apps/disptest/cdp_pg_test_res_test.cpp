// The BMP, FNT and TXT TEST pages on the kernel test double: the answers for the bitmap past the
// last, the card's bitmaps converted to their smallest palette (names with ".bmp" anywhere, the
// others skipped, a picture of too many colours leaving no output), the font queries and the
// colour softkeys, and a resource text by number.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "disptest_fixture.h"
#include "disptest_pages.h"
#include "res_bank.h"
#include "utl_bytes.h"

namespace {

using disptest_test::TestCodeApp;
namespace fs = std::filesystem;

enum : uint32_t { ROW_FNT = 32 };
enum : uint8_t { CMD_DONE = 10, CMD_CLEAR = 11 };

// A 24-bit BMP of w x h whose pixel (x, y) has colour k = (x + w y) % colours, each colour
// {blue k & 255, green k >> 8, red 7}.
std::vector<uint8_t> bmp24(uint32_t w, uint32_t h, uint32_t colours) {
  const uint32_t stride = (w * 3 + 3) & ~3u;
  std::vector<uint8_t> b(54 + stride * h, 0);
  b[0] = 'B', b[1] = 'M';
  utl_put_le32(b.data() + 2, static_cast<uint32_t>(b.size()));
  utl_put_le32(b.data() + 10, 54);
  utl_put_le32(b.data() + 14, 40);
  utl_put_le32(b.data() + 18, w);
  utl_put_le32(b.data() + 22, h);
  utl_put_le16(b.data() + 26, 1);
  utl_put_le16(b.data() + 28, 24);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      const uint32_t k = (x + w * y) % colours;
      uint8_t* p = b.data() + 54 + y * stride + 3 * x;
      p[0] = static_cast<uint8_t>(k & 0xFF), p[1] = static_cast<uint8_t>(k >> 8), p[2] = 7;
    }
  return b;
}

class ResPages : public TestCodeApp {
 protected:
  static std::string bmp(uint32_t n) {
    tst_tsk_page_data d;
    memset(&d, 0, sizeof d);
    cdp_pg_test_bmp_run(ctx(), &d, n);
    return d.line1;
  }
  static void put(const std::string& name, const std::vector<uint8_t>& data) {
    const fs::path p = kf::host_path(("/mnt/card0/bmp_test/input/" + name).c_str());
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  }
  static fs::path out(const std::string& name) { return kf::host_path(("/mnt/card0/bmp_test/output/" + name).c_str()); }
  static std::vector<uint8_t> slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  }
};

TEST_F(ResPages, TheBitmapPastTheLastGivesTheEmptyAnswers) {
  EXPECT_EQ(bmp(1), "PASSED - expected: null_bm definition received: null_bm definition");
  EXPECT_EQ(bmp(2), "PASSED - expected: null_info received: null_info");
  EXPECT_EQ(bmp(3), "PASSED - expected: clr_xfrm = NULL received: clr_xfrm = NULL");
  EXPECT_EQ(bmp(0), "");
  EXPECT_TRUE(cdp_pg_test_bmp_shows_bms());
  EXPECT_EQ(bmp(9), "");
  EXPECT_FALSE(cdp_pg_test_bmp_shows_bms());
}

TEST_F(ResPages, TheCardsBitmapsGetTheirSmallestPalette) {
  EXPECT_EQ(bmp(4), "bmp_test/input directory not found");
  put("two.bmp", bmp24(8, 3, 2));
  put("four.bmp.old", bmp24(5, 5, 4));
  put("forty.bmp", bmp24(9, 7, 40));
  put("many.bmp", bmp24(40, 40, 300));
  put("notes.txt", {'h', 'i'});
  put("fake.bmp", {'B', 'M', 0, 0});
  EXPECT_EQ(bmp(4), "processed 5 bitmaps");
  const struct {
    const char* name;
    uint16_t depth;
    uint32_t colours;
    int32_t w, h;
  } made[] = {{"two.bmp", 1, 2, 8, 3}, {"four.bmp.old", 4, 4, 5, 5}, {"forty.bmp", 8, 40, 9, 7}};
  for (const auto& m : made) {
    const std::vector<uint8_t> b = slurp(out(m.name));
    ASSERT_GE(b.size(), 54u) << m.name;
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(utl_get_le16(b.data() + 28), m.depth) << m.name;
    EXPECT_EQ(utl_get_le32(b.data() + 46), m.colours) << m.name;
    EXPECT_EQ(static_cast<int32_t>(utl_get_le32(b.data() + 18)), m.w) << m.name;
    EXPECT_EQ(static_cast<int32_t>(utl_get_le32(b.data() + 22)), m.h) << m.name;
  }
  // ImageMagick reads each output with the depth and the colours the input predicts.
  if (std::system("command -v identify >/dev/null 2>&1") == 0) {
    for (const auto& m : made) {
      const std::string cmd = "identify -format '%z %k' '" + out(m.name).string() + "'";
      FILE* f = popen(cmd.c_str(), "r");
      ASSERT_NE(f, nullptr);
      char got[64] = {};
      const size_t n = fread(got, 1, sizeof got - 1, f);
      pclose(f);
      EXPECT_EQ(std::string(got, n), std::to_string(m.depth) + " " + std::to_string(m.colours)) << m.name;
    }
  }
  EXPECT_FALSE(fs::exists(out("many.bmp"))) << "more than 256 colours";
  EXPECT_FALSE(fs::exists(out("fake.bmp"))) << "a cut file";
  EXPECT_FALSE(fs::exists(out("notes.txt")));
  EXPECT_TRUE(kf::kills().empty());
}

// The card's files come from outside: each kind that is not a picture of the page is refused and
// leaves no output, while a good file beside them is converted.
TEST_F(ResPages, CardFilesThatAreNotPicturesOfThePageLeaveNoOutput) {
  std::vector<uint8_t> not_bm = bmp24(4, 4, 2);
  not_bm[0] = 'X';
  std::vector<uint8_t> small_info = bmp24(4, 4, 2);
  utl_put_le32(small_info.data() + 14, 12);
  std::vector<uint8_t> many_entries = bmp24(4, 4, 2);
  utl_put_le16(many_entries.data() + 28, 8);
  utl_put_le32(many_entries.data() + 46, 300);
  // 1100 x 1000 at 24 bits: 3.3 MB of pixels, whole on the card, beyond the 0x300000-byte area.
  const std::vector<uint8_t> too_large = bmp24(1100, 1000, 2);
  ASSERT_GT(too_large.size() - 54, size_t{0x300000});
  std::vector<uint8_t> cut = bmp24(64, 64, 2);
  cut.resize(cut.size() / 2);
  const struct {
    const char* name;
    std::vector<uint8_t> file;
  } refused[] = {
      {"not_bm.bmp", not_bm},   {"small_info.bmp", small_info}, {"many_entries.bmp", many_entries},
      {"too_large.bmp", too_large}, {"cut.bmp", cut},             {"empty.bmp", {}},
  };
  for (const auto& r : refused) put(r.name, r.file);
  put("good.bmp", bmp24(6, 2, 3));
  EXPECT_EQ(bmp(4), "processed 7 bitmaps");
  for (const auto& r : refused) EXPECT_FALSE(fs::exists(out(r.name))) << r.name;
  const std::vector<uint8_t> good = slurp(out("good.bmp"));
  ASSERT_GE(good.size(), 54u);
  EXPECT_EQ(utl_get_le16(good.data() + 28), 4);
  EXPECT_TRUE(kf::kills().empty());
}

// A listing takes at most 64 of the card's bitmaps.
TEST_F(ResPages, AtMostSixtyFourBitmapsAreTakenFromTheListing) {
  const std::vector<uint8_t> b = bmp24(2, 2, 2);
  for (int i = 0; i < 70; ++i) put("b" + std::to_string(i) + ".bmp", b);
  EXPECT_EQ(bmp(4), "processed 64 bitmaps");
  size_t made = 0;
  for (const auto& e : fs::directory_iterator(out("").parent_path())) made += e.is_regular_file();
  EXPECT_EQ(made, 64u);
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(ResPages, AResourceTextByItsNumbersLowHalf) {
  const struct {
    uint32_t n;
    uint16_t id;
  } cases[] = {{898, 898}, {1209, 1209}, {65536 + 1209, 1209}, {4889, 4889}};
  for (const auto& c : cases) {
    tst_tsk_page_data d;
    memset(&d, 0, sizeof d);
    cdp_pg_test_txt_run(ctx(), &d, c.n);
    EXPECT_STREQ(d.line1, TXT_get_string(c.id)) << c.n;
  }
  tst_tsk_page_data d;
  memset(&d, 0, sizeof d);
  cdp_pg_test_txt_run(ctx(), &d, 4889);  // the first number past the bank
  EXPECT_STREQ(d.line1, "");
}

TEST_F(ResPages, FontQueriesAndTheColourSoftkeys) {
  start();
  inner(static_cast<int8_t>(ROW_FNT - 2));
  ASSERT_EQ(top_row(), static_cast<int32_t>(ROW_FNT));
  tst_fnt_page_data* d = cdp_pg_test_fnt_data();
  ASSERT_NE(d, nullptr);
  EXPECT_STREQ(d->range, "Character range displayed: 0x00 - 0xAE");
  EXPECT_EQ(strlen(d->samples[0]), 64u);
  skey(0);
  skey(CMD_DONE);
  EXPECT_STREQ(d->result, "Get fnt hdr PASSED");
  EXPECT_EQ(d->group, 1u) << "softkey 0 stepped the font group";
  skey(1);
  EXPECT_EQ(d->text_clr, 17) << "softkey 1 stepped the text colour";
  EXPECT_EQ(d->num, 1u) << "and entered its digit";
  skey(CMD_DONE);
  EXPECT_EQ(std::string(d->result), "Pick font: " + std::to_string(FNT_pick_font(9999, -1, 255)));
  skey(CMD_CLEAR);
  EXPECT_EQ(d->text_clr, 16);
  EXPECT_EQ(d->group, 0u);
  EXPECT_TRUE(kf::kills().empty());
}

}  // namespace
