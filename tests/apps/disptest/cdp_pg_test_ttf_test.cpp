// The TTF TEST page on the kernel test double with the card's fonts (Debian's DejaVu faces under
// the card's font names): the start check, the coverage log, font, size and angle keys, the pool
// given back after the empty-pool draw, the invalid font and a log that cannot be opened.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "disptest_fixture.h"
#include "disptest_pages.h"
#include "mal_pool.h"
#include "ttf_text.h"

namespace {

using disptest_test::TestCodeApp;

enum : uint32_t { ROW_TTF = 38, ROW_FIRST = 2, KEY_SIZE_KNOB = 60 };
const char* const DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// What fontTools lists of a font file's tables.
std::string ttx_tables(const std::string& path) {
  std::string out;
  FILE* f = popen(("/usr/bin/python3 -m fontTools.ttx -l '" + path + "' 2>&1").c_str(), "r");
  if (!f) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  pclose(f);
  return out;
}

class TtfTestPage : public TestCodeApp {
 protected:
  static void put_fonts() {
    std::filesystem::create_directories(kf::host_path("/mnt/card0/fonts"));
    for (uint32_t i = 0; i < TST_TTF_FONT_CNT; ++i)
      std::filesystem::copy_file(DEJAVU, kf::host_path(cdp_pg_test_ttf_font_file(i)));
  }
  void open_page() {
    start();
    inner(static_cast<int8_t>(ROW_TTF - ROW_FIRST));
    ASSERT_EQ(top_row(), static_cast<int32_t>(ROW_TTF));
  }
  static tst_ttf_page_data* data() { return static_cast<tst_ttf_page_data*>(ctx()->top->data); }
  static void press(uint16_t code, int8_t steps = 1) {
    turn(code, steps);
    update();
  }
};

TEST_F(TtfTestPage, TheStartCheckTakesAHandleForTheFirstCardFont) {
  put_fonts();
  // The card's font files are TrueType fonts under their card names.
  for (uint32_t i : {0u, TST_TTF_FONT_CNT - 1}) {
    const std::string tables = ttx_tables(kf::host_path(cdp_pg_test_ttf_font_file(i)));
    EXPECT_NE(tables.find("glyf"), std::string::npos) << tables;
    EXPECT_NE(tables.find("cmap"), std::string::npos);
  }
  start();
  EXPECT_EQ(cdp_pg_test_ttf_init_ok(), 1);
  for (const auto& k : kf::kills()) ADD_FAILURE() << k.rec.file_name << " " << k.rec.line_nmbr;
}

TEST_F(TtfTestPage, TheCoverageLogHoldsSixExpectedErrorsAndNoUnexpectedOnes) {
  put_fonts();
  open_page();
  press(TST_KEY_ENT);
  ASSERT_EQ(data()->screen, 1);
  update();  // the coverage screen runs again on every update, over the same log
  const std::string log = slurp(kf::host_path("/mnt/card0/TTF_covg.txt"));
  std::string six;
  for (int i = 0; i < 6; ++i) six += "TTF_text_test_covg: expected errors occurred.\r\n";
  EXPECT_EQ(log, six);
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(TtfTestPage, FontSizeAngleAndScreenKeys) {
  put_fonts();
  open_page();
  for (int i = 0; i < 17; ++i) press(TST_KEY_FMS_PRESS);
  EXPECT_EQ(data()->font, 0) << "seventeen presses come back to " << cdp_pg_test_ttf_font_file(0);
  press(TST_KEY_FMS_PRESS);
  EXPECT_EQ(data()->font, 1);
  for (int i = 0; i < 12; ++i) press(KEY_SIZE_KNOB, -1);
  EXPECT_EQ(data()->size, 8);
  for (int i = 0; i < 12; ++i) press(KEY_SIZE_KNOB, 1);
  EXPECT_EQ(data()->size, 0);
  press(TST_KEY_FMS_OUTER, -1);
  press(TST_KEY_FMS_OUTER, -1);
  press(TST_KEY_FMS_OUTER, 1);
  EXPECT_EQ(data()->angle, 1);
  struct {
    uint16_t key;
    int32_t screen;
  } const screens[] = {{CDP_KEY_SKEY_1, 2}, {CDP_KEY_SKEY_1 + 1, 3}, {TST_KEY_ENT, 0}, {TST_KEY_ENT, 1},
                       {TST_KEY_ENT, 2}};
  for (const auto& s : screens) {
    press(s.key);
    EXPECT_EQ(data()->screen, s.screen) << "key " << s.key;
  }
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(TtfTestPage, AnglesAreInUnitsOfATurn) {
  const struct {
    int32_t deg;
    int16_t units;
  } cases[] = {{0, 0}, {1, 182}, {45, 8191}, {-45, -8191}, {90, 16383}, {180, 32767}};
  for (const auto& c : cases) EXPECT_EQ(cdp_pg_test_ttf_angle(c.deg), c.units) << c.deg;
}

TEST_F(TtfTestPage, TheEmptyPoolDrawGivesEveryBlockBack) {
  put_fonts();
  open_page();
  update();
  update();
  // Emptied, the pool holds all its bytes; given back, only the layer's cache.
  EXPECT_LT(mal_get_user_bytes(ttf_pool()), static_cast<int32_t>(TTF_POOL_SIZE / 4));
  // The pool still serves the layer: the coverage screen's calls all succeed.
  press(TST_KEY_ENT);
  EXPECT_EQ(slurp(kf::host_path("/mnt/card0/TTF_covg.txt")).find("unexpected"), std::string::npos);
}

TEST_F(TtfTestPage, TheInvalidFontAndTheBlitScreensRunQuietly) {
  put_fonts();
  open_page();
  for (uint16_t k : {uint16_t(CDP_KEY_SKEY_1), uint16_t(CDP_KEY_SKEY_1 + 1)}) {
    press(k);
    update();
  }
  EXPECT_TRUE(kf::kills().empty());
  ttf_font* f = nullptr;
  ASSERT_EQ(ttf_open_font("my_font", 10, &f), 0u);
  GFX_ctx* c = &ctx()->cnvs;
  EXPECT_EQ(ttf_draw(f, "This should fail", c, 450, 0), static_cast<uint32_t>(TTF_ELOAD));
  EXPECT_EQ(ttf_close_font(f), 0u);
}

TEST_F(TtfTestPage, ALogThatCannotBeOpenedIsFatal) {
  put_fonts();
  std::filesystem::create_directories(kf::host_path("/mnt/card0/TTF_covg.txt"));
  open_page();
  press(TST_KEY_ENT);
  ASSERT_EQ(kf::kills().size(), 1u);
  EXPECT_STREQ(kf::kills()[0].rec.file_name, "TTF_test");
  EXPECT_EQ(kf::kills()[0].rec.line_nmbr, 500u);
}

}  // namespace
