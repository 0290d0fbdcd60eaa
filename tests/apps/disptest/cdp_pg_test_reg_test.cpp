// The REG TEST page on the kernel test double: the screens and their wrap, the result texts
// before and after the tests, the default delivered when a read fails, the lock that the test
// runner holds around the lock tests, the broken files swapped in and put back, a swap that an
// interrupted test left behind, and the asserting calls that end in the fault path.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cdp_pg_test_reg.h"
#include "disptest_fixture.h"
#include "utl_err.h"

namespace {

using disptest_test::TestCodeApp;

enum : uint16_t { KEY_SKEY_1 = 15, KEY_SKEY_3 = 17, KEY_KNOB = 60 };
enum : uint32_t { TAG_WING = 6072 };

const char LVL_D[] = "/mnt/sys_nand0/reg_lvl_d.reg";
const char SHORT_LVL_D[] = "/mnt/card0/lvl_d/short1.reg";

class RegTestPage : public TestCodeApp {
 protected:
  void open_page() {
    start();
    inner(static_cast<int8_t>(TST_ROW_REG - TST_ROW_PICTURE_VIEWER));
    ASSERT_EQ(top_row(), static_cast<int32_t>(TST_ROW_REG));
    ASSERT_NE(data(), nullptr);
  }
  static tst_reg_page_data* data() { return cdp_pg_test_reg_data(); }
  static void press(uint16_t code, int8_t steps = 1) {
    turn(code, steps);
    update();
  }
  // The current screen's texts, one a line.
  static std::vector<std::string> texts() {
    static tst_reg_text t[TST_REG_TEXT_MAX];
    const uint32_t n = cdp_pg_test_reg_screen(data(), t, TST_REG_TEXT_MAX);
    std::vector<std::string> out;
    for (uint32_t i = 0; i < n; ++i) out.emplace_back(t[i].text);
    return out;
  }
  static std::string text_of(uint32_t screen) {
    data()->screen = static_cast<int32_t>(screen);
    std::string all;
    for (const std::string& s : texts()) all += s + "\n";
    return all;
  }
  static void put_file(const char* path, const std::string& content) {
    std::string host = kf::host_path(path);
    std::string dir = host.substr(0, host.rfind('/'));
    std::string cmd = "mkdir -p '" + dir + "'";
    ASSERT_EQ(system(cmd.c_str()), 0);
    std::ofstream(host, std::ios::binary) << content;
  }
  static std::string file(const char* path) {
    std::ifstream f(kf::host_path(path), std::ios::binary);
    if (!f) return "<missing>";
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
  static std::vector<uint8_t> runner_cmds() {
    std::vector<uint8_t> out;
    for (const kf::sent& s : kf::sends())
      if (s.to == TST_MAIN_TASK && !s.data.empty()) out.push_back(s.data[0]);
    return out;
  }
};

TEST(RegTestResult, ErrorNamesNotRunAndNumbers) {
  const struct {
    int32_t code;
    const char* want;
  } cases[] = {{ERR_INVAL, "ERR_INVAL: invalid value"},
               {static_cast<int32_t>(TST_REG_NOT_RUN), "<not run>"},
               {0, "0"},
               {4, "4"},
               {-60, "-60"}};
  for (const auto& c : cases) {
    char out[TST_REG_TEXT_SIZE];
    cdp_pg_test_reg_result(c.code, out, sizeof out);
    EXPECT_STREQ(out, c.want) << c.code;
  }
}

TEST_F(RegTestPage, ScreensWrapBothWaysAndEveryResultStartsNotRun) {
  open_page();
  EXPECT_EQ(data()->screen, 0);
  EXPECT_EQ(texts().at(0), "REG Test Page - Press ENT to go to first test.");
  press(KEY_KNOB, -1);
  EXPECT_EQ(data()->screen, 16) << "back from the start screen";
  press(TST_KEY_ENT, 1);
  EXPECT_EQ(data()->screen, 0) << "on from the last screen";
  press(TST_KEY_ENT, 3);
  EXPECT_EQ(data()->screen, 3);
  for (int32_t r : data()->results) EXPECT_EQ(static_cast<uint32_t>(r), TST_REG_NOT_RUN);
  for (uint32_t screen : {2u, 3u, 4u, 5u, 10u, 15u}) {
    const std::string all = text_of(screen);
    EXPECT_NE(all.find("= <not run>"), std::string::npos) << screen;
    EXPECT_EQ(all.find("= ERR_"), std::string::npos) << screen;
  }
  EXPECT_NE(text_of(1).find("REG_TAG_WING_AREA's (6072) backup tag is 8072"), std::string::npos);
}

TEST_F(RegTestPage, MergeTestsLeaveTheSameSizeTagsCaseNotRun) {
  open_page();
  press(TST_KEY_ENT, 4);
  press(KEY_SKEY_3, 0);
  const std::string all = text_of(4);
  EXPECT_NE(all.find("merge_same_size_tags          = <not run>"), std::string::npos) << all;
  EXPECT_NE(all.find("merge_invalid_reg_id          = ERR_GENERIC: generic error"), std::string::npos) << all;
  EXPECT_EQ(data()->results[22], static_cast<int32_t>(TST_REG_NOT_RUN));
}

TEST_F(RegTestPage, ReadOrDefaultShowsTheDefaultWhenTheReadFails) {
  open_page();
  kf::reg_inject_read(TAG_WING, ERR_INVAL);
  const std::vector<std::string> t = (data()->screen = 7, texts());
  ASSERT_GE(t.size(), 5u);
  EXPECT_EQ(t[2], "REG_read_or_dflt( REG_TAG_WING_AREA, &wing, 4 ) = -15, wing = 1234.000000, dflt_wing = 1234.000000");
  EXPECT_EQ(t[4], "REG_read_or_dflt( REG_TAG_WING_AREA, &wing, 5 ) = -15, wing = 9876.000000, dflt_wing = 9876.000000");
}

// The read tests: results as error names, the large-tag lock held by the test runner around the
// lock test (reserve command first, release after), and the swapped store file back as it was
// with no copy left beside it.
TEST_F(RegTestPage, ReadTestsHoldTheLockAndPutTheStoreFileBack) {
  put_file(LVL_D, "the level-D store");
  put_file(SHORT_LVL_D, "short");
  open_page();
  press(TST_KEY_ENT, 5);
  kf::clear_sends();
  press(KEY_SKEY_1, 0);
  EXPECT_EQ(runner_cmds(), (std::vector<uint8_t>{7, 8}));
  EXPECT_EQ(file(LVL_D), "the level-D store");
  EXPECT_EQ(file("/mnt/sys_nand0/reg_lvl_d.reg.bak"), "<missing>");
  EXPECT_EQ(file("/mnt/sys_nand0/reg_lvl_d.reg.tmp"), "<missing>");
  const std::string all = text_of(5);
  EXPECT_NE(all.find("read_small_read_mem_fault     = ERR_FAULT"), std::string::npos) << all;
  EXPECT_NE(all.find("read_not_powered_up           = ERR_BUSY"), std::string::npos) << all;
  EXPECT_EQ(all.find("<not run>"), std::string::npos) << all;
}

TEST_F(RegTestPage, CrossfillLockTestUsesTheCrossfillLock) {
  open_page();
  press(KEY_KNOB, -2);
  ASSERT_EQ(data()->screen, 15);
  kf::clear_sends();
  press(KEY_SKEY_3, 0);
  EXPECT_EQ(runner_cmds(), (std::vector<uint8_t>{9, 10}));
}

TEST_F(RegTestPage, OpeningPutsBackAStoreFileThatAnInterruptedSwapLeft) {
  put_file(LVL_D, "broken");
  put_file("/mnt/sys_nand0/reg_lvl_d.reg.bak", "the level-D store");
  open_page();
  EXPECT_EQ(file(LVL_D), "the level-D store");
  EXPECT_EQ(file("/mnt/sys_nand0/reg_lvl_d.reg.bak"), "<missing>");
}

// A put-back whose copy cannot be made (here its temporary file cannot be created) keeps the
// ".bak", so that the store's only copy is not deleted with it.
TEST_F(RegTestPage, PutBackThatCannotCopyKeepsTheBak) {
  put_file("/mnt/sys_nand0/reg_lvl_d.reg.bak", "the level-D store");
  put_file("/mnt/sys_nand0/reg_lvl_d.reg.tmp/blocker", "");
  open_page();
  EXPECT_EQ(file("/mnt/sys_nand0/reg_lvl_d.reg.bak"), "the level-D store");
  EXPECT_EQ(file(LVL_D), "<missing>");
}

TEST_F(RegTestPage, AssertCasesEndInTheFaultPath) {
  for (uint32_t screen : {6u, 12u, 14u}) {
    SCOPED_TRACE(screen);
    SetUp();
    open_page();
    press(TST_KEY_ENT, static_cast<int8_t>(screen));
    ASSERT_TRUE(kf::kills().empty());
    // The size-5 call fails: the asserting call ends the process.
    kf::reg_inject_read(TAG_WING, ERR_INVAL);
    kf::reg_inject_write(TAG_WING, ERR_INVAL);
    turn(KEY_SKEY_1, 0);
    ASSERT_EQ(kf::kills().size(), 1u);
    EXPECT_EQ(kf::kills()[0].flags, 1u) << "the process is restarted";
    TearDown();
  }
}

}  // namespace
