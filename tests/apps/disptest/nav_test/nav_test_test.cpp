// The navigation client unit tests of the NAV TEST page on the kernel test double: every check
// passes on the planted region, with and without a navigation task publishing the region; a
// published region is never replaced or written; the comparison rules; the closed-interface
// coverage test; the setting requests and their restoring; and the page's ENT stepping.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "disptest_fixture.h"
#include "disptest_pages.h"
#include "krnl_fake.h"
#include "nav_intf.h"
#include "nav_intf_rqst.h"
#include "nav_test.h"
#include "nav_test_rgn.h"
#include "nav_test_scr.h"
#include "nav_sync.h"

namespace {

// ROW_NAV is the page's row in the test page list. The TEST_ values are test numbers as
// nav_test_run takes them, counted from 1, with 0 for the title page.
enum : int32_t { ROW_NAV = 30, TEST_HDG = 56, TEST_SCL = 58, TEST_CLOSED = 64 };

// These two tests send setting requests to NAV_TSK as part of their work, so the loops that expect
// no such request skip them; SettingRequestsDifferOnlyAndArePutBack runs them on a prepared
// region.
bool asks_navigation_task(int32_t n) { return n == TEST_HDG || n == TEST_SCL; }

std::string lines_of(const nav_test_scr_rec* r) {
  std::string s;
  for (uint32_t i = 0; i < r->lines; ++i) s += std::to_string(r->row[i]) + ": " + r->text[i] + "\n";
  return s;
}

// The text must match to its end. Where the last printed digits may vary, the tests compare a
// prefix of the line with strncmp instead.
bool shows(const nav_test_scr_rec* r, int32_t row, const char* text) {
  for (uint32_t i = 0; i < r->lines; ++i)
    if (r->row[i] == row && strcmp(r->text[i], text) == 0) return true;
  return false;
}

class NavTests : public ::testing::Test {
 protected:
  // The clients keep their region pointer in a global, nav_intf_data, so the mapping is reset here
  // and again in TearDown; otherwise a test could start on the region of the one before.
  void SetUp() override {
    kf::reset();
    kf::set_caller(21);
    kf::set_ms(100000);
    nav_intf_reset_mapping();
    nav_test_open_rgn();
  }
  void TearDown() override {
    nav_test_open_rgn();
    nav_intf_reset_mapping();
    kf::reset();
  }
  static const nav_test_scr_rec* run(int32_t n) {
    nav_test_run(nullptr, nullptr, n);
    return nav_test_last_scr();
  }
};

TEST_F(NavTests, EveryCheckPassesOnTheApplicationsOwnRegion) {
  for (int32_t n = 1; n <= NAV_TEST_CNT; ++n) {
    if (asks_navigation_task(n)) continue;
    const nav_test_scr_rec* r = run(n);
    EXPECT_EQ(r->test, n);
    EXPECT_EQ(r->fail, 0u) << "test " << n << "\n" << lines_of(r);
    EXPECT_EQ(strncmp(r->text[0], "NAV Test - ", 11), 0) << n;
    nav_test_leave(n);
  }
  // No region was built on the double, so the tests must have planted their own, and the interface
  // must be open again at the end.
  EXPECT_TRUE(nav_test_rgn_is_own()) << "no navigation task published the region";
  EXPECT_EQ(nav_intf_is_open(), 1);
}

TEST_F(NavTests, APublishedRegionIsReadAgainAndNeverWritten) {
  uint8_t* live = kf::nav_build_region();
  // Mode 1 is a marker: NAV_get_mode must return it at the end, which shows that the clients are
  // back on this region and not on a test's plant.
  kf::put_u8(live, NAV_OFS_MODE, 1);
  kf::put_f32(live, NAV_OFS_OBS, 1.5f);
  ASSERT_TRUE(nav_intf_is_attached());
  void* const slot = nav_intf_data;
  const std::vector<uint8_t> before(live, live + NAV_INTF_SIZE);
  for (int32_t n = 1; n <= NAV_TEST_CNT; ++n) {
    if (asks_navigation_task(n)) continue;
    const nav_test_scr_rec* r = run(n);
    EXPECT_EQ(r->fail, 0u) << "test " << n << "\n" << lines_of(r);
    // Checked before nav_test_leave, so the run itself has to put the pointer back and cannot rely
    // on the leave step.
    EXPECT_EQ(nav_intf_data, slot) << "test " << n << " left the clients on its plant";
    nav_test_leave(n);
  }
  EXPECT_FALSE(nav_test_rgn_is_own());
  EXPECT_TRUE(std::vector<uint8_t>(live, live + NAV_INTF_SIZE) == before) << "the published region was written";
  EXPECT_EQ(NAV_get_mode(), 1) << "the clients read the published region again";
  for (const kf::sent& s : kf::sends()) EXPECT_NE(s.to, uint32_t{NAV_TSK}) << "request " << s.op();
  EXPECT_TRUE(kf::reg_writes().empty()) << "no crossfill or registry item written";
}

TEST_F(NavTests, TheTitlePageAndTheScreensOfTheTable) {
  const nav_test_scr_rec* r = run(0);
  EXPECT_TRUE(shows(r, 0, "NAV test page"));
  EXPECT_TRUE(shows(r, 1, "64 tests"));
  EXPECT_TRUE(shows(r, 3, "Press ENTER to advance to the first test.")) << lines_of(r);
  r = run(1);
  EXPECT_TRUE(shows(r, 0, "NAV Test - nav_arc_intercept"));
  EXPECT_TRUE(shows(r, 1, "Expected 0 Actual 0  PASS")) << lines_of(r);
  r = run(2);
  EXPECT_EQ(r->row[1], 2) << "results from row 2";
  // The actual value may print as exactly -1000.000000 or, through rounding, just short of it,
  // such as -999.999939. The 32 compared characters end after "-99", and the tolerance of 10
  // covers both.
  EXPECT_TRUE(shows(r, 3, "Expected -1000.000000 Actual -1000.000000  PASS (TOL 10.000000)") ||
              strncmp(r->text[2], "Expected -1000.000000 Actual -99", 32) == 0)
      << lines_of(r);
  r = run(13);
  // Comparing prefixes leaves the last printed digits of range and bearing open, as these can
  // shift with floating-point rounding.
  EXPECT_EQ(strncmp(r->text[1], "0 RNG Expected 712607.000000 Actual 71260", 40), 0) << lines_of(r);
  EXPECT_EQ(strncmp(r->text[2], "0 BRG Expected 0.419427 Actual 0.41942", 37), 0) << lines_of(r);
  r = run(5);
  EXPECT_EQ(r->pass, 5u) << lines_of(r);
  for (int32_t n : {41, 42, 43}) {
    r = run(n);
    EXPECT_EQ(r->lines, 1u) << "title only";
  }
  r = run(54);
  EXPECT_STREQ(r->text[0], "NAV Test - NAV_project (POSN TOL: .03, XTK TOL: 10)");
  EXPECT_EQ(r->lines, 1u + 6 * 4);
}

TEST_F(NavTests, ComparisonRules) {
  nav_scr_begin(nullptr, nullptr, 0, "rules");
  // r is the result wanted from nav_chk_r, t the one from nav_chk_t. 2^-20 is about 9.54e-7, so
  // 0.9e-6 passes against 0 and 1.0e-6 does not; scaled by 1000 the limit is about 0.00095,
  // between 0.0009 and 0.0011. Integer parts are cut toward zero: 0.5 and -0.5 both give 0 and
  // match, while -1.5 gives -1 and differs from -2. Rounding down would reverse both results.
  struct {
    double e, a;
    bool r, t;
  } cases[] = {
      {0.0, 0.9e-6, true, true},        // an expected 0 compares the difference with 2^-20
      {0.0, 1.0e-6, false, true},
      {1000.0, 1000.0009, true, true},  // relative
      {1000.0, 1000.0011, false, true},
      {1.2, 1.9, false, true},          // the same integer part
      {0.5, -0.5, false, true},
      {1.9, 2.0, false, false},
      {-1.5, -2.0, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(nav_chk_r(c.e, c.a), c.r) << c.e << " " << c.a;
    EXPECT_EQ(nav_chk_t(c.e, c.a), c.t) << c.e << " " << c.a;
  }
  // The tolerance is inclusive: a difference of exactly 10 passes and 10.1 fails. A NaN result has
  // to fail, although every ordered comparison with it is false, so a check written as "fail if
  // the difference is greater" would let it through.
  EXPECT_TRUE(nav_chk_a(10.0, 20.0, 10.0));
  EXPECT_FALSE(nav_chk_a(10.0, 20.1, 10.0));
  EXPECT_FALSE(nav_chk_a(10.0, NAN, 10.0));
  EXPECT_FALSE(nav_chk_r(1.0, NAN));
}

TEST_F(NavTests, TheClosedInterfaceTestTakesEveryClosedPathAndOpensAgain) {
  kf::nav_build_region();
  const nav_test_scr_rec* r = run(TEST_CLOSED);
  EXPECT_STREQ(r->text[0], "NAV Test - NAV interface closed test for coverage");
  EXPECT_GT(r->pass, 40u);
  EXPECT_EQ(r->fail, 0u);
  EXPECT_EQ(nav_intf_is_open(), 1);
  for (const kf::sent& s : kf::sends()) EXPECT_NE(s.to, uint32_t{NAV_TSK}) << "request " << s.op();
  // Run once while on show: the next refresh redraws it.
  const size_t logs = kf::logs().size();
  // There is no nav_test_leave between the two runs, so the test still counts as on show. An
  // unchanged log count means the setters were not called again, while the line count shows that
  // the results were still drawn.
  r = run(TEST_CLOSED);
  EXPECT_EQ(kf::logs().size(), logs) << "the setters ran once";
  EXPECT_GT(r->lines, 1u);
}

TEST_F(NavTests, TheOpenFlagComesBackWhenATestLeavesItCleared) {
  ASSERT_NE(nav_test_plant(), nullptr);
  // The flag is cleared by hand to stand for a test that ends early; leaving must set it again.
  // The runs of 46 and 49 below are checked without a leave, so they have to reopen the interface
  // themselves.
  nav_intf_set_open(0);
  nav_test_leave(46);
  EXPECT_EQ(nav_intf_is_open(), 1);
  run(46);
  EXPECT_EQ(nav_intf_is_open(), 1);
  run(49);
  EXPECT_EQ(nav_intf_is_open(), 1);
}

// The navigation task's setup: heading reference 1, scale code 3. The tests request each value
// that differs from the one in force and put the found value back when the page leaves them.
TEST_F(NavTests, SettingRequestsDifferOnlyAndArePutBack) {
  uint8_t* live = kf::nav_build_region();
  kf::put_u8(live, NAV_OFS_SETUP, 1);
  kf::put_u8(live, NAV_OFS_SETUP + 1, 3);
  // Collects byte 4, the requested value, of each matching message since the last clear_sends, so
  // the counts below add up over several runs.
  auto requests = [](uint16_t code) {
    std::vector<int> v;
    for (const kf::sent& s : kf::sends())
      if (s.to == NAV_TSK && s.op() == code) v.push_back(s.data[4]);
    return v;
  };
  run(TEST_HDG);
  EXPECT_EQ(requests(NAV_RQST_ANGLE), (std::vector<int>{0, 2})) << "1 is in force";
  run(TEST_HDG);
  EXPECT_EQ(requests(NAV_RQST_ANGLE).size(), 2u) << "not again while on show";
  nav_test_leave(TEST_HDG);
  // No navigation task runs here, so the requests change nothing and the region still holds 1. The
  // value in force equals the one found, and leaving sends nothing.
  EXPECT_EQ(requests(NAV_RQST_ANGLE).size(), 2u) << "the found value is still in force";
  run(TEST_HDG);
  EXPECT_EQ(requests(NAV_RQST_ANGLE).size(), 4u) << "shown again, it runs again";
  kf::put_u8(live, NAV_OFS_SETUP, 0);   // as if the navigation task had taken the 0
  nav_test_leave(TEST_HDG);
  EXPECT_EQ(requests(NAV_RQST_ANGLE).back(), 1) << "the reference found is put back";
  kf::clear_sends();
  run(TEST_SCL);
  // Code 3 is in force and therefore left out, as 1 was for the heading reference.
  EXPECT_EQ(requests(NAV_RQST_SCALE), (std::vector<int>{0, 4, 5}));
  kf::put_u8(live, NAV_OFS_SETUP + 1, 4);
  nav_test_leave(TEST_SCL);
  EXPECT_EQ(requests(NAV_RQST_SCALE).back(), 3) << "the scale code found is put back";
}

// ---- the page ----

using disptest_test::TestCodeApp;

class NavTestPage : public TestCodeApp {
 protected:
  // The ASSERT ends this helper but not the calling test, which goes on to its own checks.
  void open_page() {
    start();
    inner(static_cast<int8_t>(ROW_NAV - 2));
    ASSERT_EQ(top_row(), static_cast<int32_t>(ROW_NAV));
  }
  // The cast is unchecked, so this is valid only while the NAV TEST page is on top.
  static tst_nav_page_data* data() { return static_cast<tst_nav_page_data*>(ctx()->top->data); }
  static void ent() {
    turn(TST_KEY_ENT, 1);
    update();
  }
};

TEST_F(NavTestPage, EntStepsThroughTheTestsAndAfterTheLastShowsTheTitlePage) {
  open_page();
  EXPECT_EQ(data()->test, 0);
  EXPECT_STREQ(nav_test_last_scr()->text[0], "NAV test page");
  ent();
  EXPECT_EQ(data()->test, 1);
  const nav_test_scr_rec* r = nav_test_last_scr();
  EXPECT_TRUE(shows(r, 0, "NAV Test - nav_arc_intercept"));
  EXPECT_TRUE(shows(r, 1, "Expected 0 Actual 0  PASS")) << lines_of(r);
  // With the press above, this makes NAV_TEST_CNT presses. The table ends with the
  // closed-interface test, so the open flag is checked right after the test that closes it.
  for (int32_t n = 2; n <= NAV_TEST_CNT; ++n) ent();
  EXPECT_EQ(data()->test, NAV_TEST_CNT);
  EXPECT_EQ(nav_intf_is_open(), 1);
  ent();
  EXPECT_EQ(data()->test, 0);
  EXPECT_STREQ(nav_test_last_scr()->text[0], "NAV test page");
  EXPECT_TRUE(kf::kills().empty());
}

}  // namespace
