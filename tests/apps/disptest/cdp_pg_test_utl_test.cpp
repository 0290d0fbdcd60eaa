// The UTL TEST and VERIFICATION TEST pages on the kernel test double: the steps and their lines,
// the assertion softkeys, the zlib self-test on the fourth update of its step, the conversion
// table against its printed expectations, and the verification runs with their totals.
#include "cdp_pg_test_utl.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "disptest_fixture.h"
#include "disptest_krnl_stubs.h"
#include "disptest_pages.h"
#include "utl_zlib_test.h"

namespace {

using disptest_test::TestCodeApp;

enum : uint32_t { ROW_FIRST = 2, ROW_VERIFY = 9, ROW_UTL = 28 };
// Softkey n has code 14 + n, so codes 15 to 18 in the assertion table below are softkeys 1 to 4.
enum : uint16_t { KEY_SOFT_1 = 15, KEY_SOFT_5 = 19, KEY_SOFT_6 = 20 };

class UtlPages : public TestCodeApp {
 protected:
  void SetUp() override {
    TestCodeApp::SetUp();
    // This global outlives a test. The largest value stands for no key being pressed, so a test
    // that changed it can't end another's zlib round trips.
    g_key_pressed_after = 0xFFFFFFFFu;
  }
  // Steps from row 2 to the wanted row: 26 steps for the UTL page, 7 for the verification page.
  void open_row(uint32_t row) {
    start();
    inner(static_cast<int8_t>(row - ROW_FIRST));
    ASSERT_EQ(top_row(), static_cast<int32_t>(row));
  }
  static tst_utl_page_data* utl() { return cdp_pg_test_utl_data(); }
  static tst_vfy_page_data* vfy() { return cdp_pg_test_verify_data(); }
  static void press(uint16_t code) {
    turn(code, 1);
    update();
  }
  static std::string line(uint32_t n) { return utl()->lines[n]; }
  // Searches the whole log, since other reports may lie before or after the wanted one. Line and
  // file name must both match, as a line number alone could belong to another module.
  static bool any_log_at(uint32_t line) {
    for (const auto& r : kf::logs())
      if (r.line_nmbr == line && strcmp(r.file_name, "cdp_pg_test_utl") == 0) return true;
    return false;
  }
};

TEST_F(UtlPages, EnterStepsThroughTheChecksAndWrapsAfterTheLast) {
  open_row(ROW_UTL);
  ASSERT_NE(utl(), nullptr);
  EXPECT_EQ(line(0), "UTL_assert test page");
  // ENTER moves one step on and runs it, and step n writes its result to line n.
  press(TST_KEY_ENT);
  EXPECT_EQ(line(1), "Assertion with continue afterwards");
  EXPECT_TRUE(any_log_at(464));
  press(TST_KEY_ENT);
  EXPECT_EQ(line(2), "Assertion with continue afterwards, no msg");
  EXPECT_TRUE(any_log_at(474));
  press(TST_KEY_ENT);
  EXPECT_EQ(line(3), "UTL_strncpy test 2 1 -1 -1 -1 expected 2 1 -1 -1 -1");

  press(TST_KEY_ENT);  // step 4, its first update
  // The press already made update 1, so the passes look at the line after updates 1, 2 and 3. The
  // u < 3 guard holds back the fourth update, which changes the text.
  for (uint32_t u = 1; u <= 3; ++u) {
    EXPECT_EQ(line(4), "Starting ZLIB test. Hold any key to quit") << u;
    if (u < 3) update();
  }
  update();  // the fourth: the self-test runs
  // The 20 trailing blanks are part of the expected text: 29 + 20 = 49 characters, more than the
  // 40 of the starting message.
  EXPECT_EQ(line(4), "ZLIB test err == 0 expected 0" + std::string(20, ' '));
  update();  // a random round trip
  update();
  EXPECT_EQ(utl()->rnd_state, UTL_ZLIB_RND_RUN);
  // With 0 the next update finds a key pressed and ends the random round trips. The value is put
  // back afterwards so that later steps see no key.
  g_key_pressed_after = 0;  // a key ends them
  update();
  EXPECT_EQ(utl()->rnd_state, UTL_ZLIB_RND_DONE);
  g_key_pressed_after = 0xFFFFFFFFu;

  press(TST_KEY_ENT);
  EXPECT_EQ(line(5), "IAS/Mach conversion test complete");
  press(TST_KEY_ENT);
  EXPECT_EQ(line(6), "Test done");
  press(TST_KEY_ENT);  // the seventh press: step 0, a fresh screen
  EXPECT_EQ(utl()->step, 0u);
  EXPECT_EQ(line(0), "UTL_assert test page");
  EXPECT_EQ(line(6), "");
  // Softkey 6 goes straight to step 5 from step 0, without the steps between.
  press(KEY_SOFT_6);
  EXPECT_EQ(utl()->step, 5u);
  EXPECT_EQ(line(5), "IAS/Mach conversion test complete");
  // The two assertions that continue were found in the log. Neither may leave a fatal report.
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(UtlPages, TheConversionsMatchTheirPrintedExpectations) {
  open_row(ROW_UTL);
  press(KEY_SOFT_6);
  EXPECT_EQ(line(8), "Converting IAS to Mach");
  EXPECT_EQ(line(17), "Converting Mach to IAS");
  EXPECT_EQ(line(18), "Mach         ALT (m)        Expected result   Actual ");
  // The third column is the expectation, the fourth the result as printed.
  const uint32_t checked[] = {10, 11, 12, 13, 14, 19, 20, 21, 22, 23};
  for (uint32_t n : checked) {
    char a[32], b[32], expect[32], actual[32];
    // The width 31 leaves room for the terminating zero in the 32-byte buffers. All four columns
    // must be read before the last two are compared, which is done as text, so the printed digits
    // must agree exactly.
    ASSERT_EQ(sscanf(utl()->lines[n], "%31s %31s %31s %31s", a, b, expect, actual), 4) << n;
    EXPECT_STREQ(actual, expect) << "line " << n << ": " << utl()->lines[n];
  }
  // The negative inputs print what the conversions give.
  for (uint32_t n : {15u, 24u}) {
    char a[32], b[32], expect[32], actual[32];
    EXPECT_EQ(sscanf(utl()->lines[n], "%31s %31s %31s %31s", a, b, expect, actual), 4) << n;
  }
}

TEST_F(UtlPages, EachAssertionSoftkeyMakesOneReport) {
  const struct {
    uint16_t key;
    uint32_t line, flags;
    const char* msg;
  } cases[] = {{15, 358, 1, "Assert, halt, with message"}, {16, 364, 1, ""},
               {17, 369, 2, "Assert, shutdown, with message"}, {18, 375, 2, ""}};
  for (const auto& c : cases) {
    // Drops the reports of the case before, so that the count of one below belongs to this softkey
    // alone.
    kf::reset();
    SetUp();
    open_row(ROW_UTL);
    press(c.key);
    ASSERT_EQ(kf::kills().size(), 1u) << c.key;
    EXPECT_EQ(kf::kills()[0].rec.line_nmbr, c.line);
    EXPECT_STREQ(kf::kills()[0].rec.file_name, "cdp_pg_test_utl");
    // Only the length of the expected text is compared, so a report may carry more after it. An
    // empty text compares zero characters, which leaves the line number and file name to identify
    // those two cases.
    EXPECT_EQ(strncmp(kf::kills()[0].rec.msg, c.msg, strlen(c.msg)), 0) << kf::kills()[0].rec.msg;
  }
  kf::reset();
  SetUp();
  open_row(ROW_UTL);
  press(KEY_SOFT_5);
  EXPECT_TRUE(kf::kills().empty());
  ASSERT_TRUE(any_log_at(383));
  // The fixed part is 21 characters long, final blank included. What follows it in the message is
  // left open.
  EXPECT_EQ(strncmp(kf::logs().back().msg, "Assert test chng msg ", 21), 0);
  EXPECT_NE(utl(), nullptr) << "the page goes on";
}

TEST_F(UtlPages, VerificationRunsFillTheirRowsAndTotals) {
  open_row(ROW_VERIFY);
  ASSERT_NE(vfy(), nullptr);
  EXPECT_STREQ(vfy()->lines[0], "Press softkeys to run verification tests");
  EXPECT_STREQ(vfy()->lines[1], "");
  tst_vfy_item item;
  // Before a run there are no results, so even item 0 has no pass or fail mark.
  cdp_pg_test_verify_item(vfy(), 0, &item);
  EXPECT_EQ(item.attr, TST_VFY_ATTR_NONE);

  skey(12);  // UTL
  EXPECT_STREQ(vfy()->lines[1], "Total Tests: 11    Pass: 11    Fail: 0");
  // The order matters: name i is expected in row i.
  const char* names[] = {"UTL_copy_bytes",    "UTL_verify_boolean", "UTL_verify_double", "UTL_verify_float",
                         "UTL_verify_sint16", "UTL_verify_sint32",  "UTL_verify_sint8",  "UTL_verify_uint16",
                         "UTL_verify_tstr",   "UTL_verify_uint32",  "UTL_verify_uint8"};
  for (int32_t i = 0; i < 11; ++i) {
    cdp_pg_test_verify_item(vfy(), i, &item);
    EXPECT_EQ(item.attr, TST_VFY_ATTR_PASS) << names[i];
    EXPECT_EQ(std::string(item.text), std::string(names[i]) + " PASS");
  }
  // Index 11 is the first one past the 11 results, and it must read as an unmarked item.
  cdp_pg_test_verify_item(vfy(), 11, &item);
  EXPECT_EQ(item.attr, TST_VFY_ATTR_NONE);

  skey(5);  // IOP
  EXPECT_EQ(vfy()->test_cnt, 108);
  EXPECT_STREQ(vfy()->lines[1], "Total Tests: 108    Pass: 108    Fail: 0");
  cdp_pg_test_verify_item(vfy(), 107, &item);
  EXPECT_EQ(item.attr, TST_VFY_ATTR_PASS);
  EXPECT_STREQ(item.text, "iop_hux_lght_lvl_type PASS");
  // The runs here give passing rows only, so a failure is made by hand. The item is worked out
  // from the row when asked for, so mark and text both change without a new run.
  vfy()->rows[107].pass = 0;  // a failing row
  cdp_pg_test_verify_item(vfy(), 107, &item);
  EXPECT_EQ(item.attr, TST_VFY_ATTR_FAIL);
  EXPECT_STREQ(item.text, "iop_hux_lght_lvl_type FAIL");
  // Both knobs scroll, within the rows.
  turn(TST_KEY_FMS_OUTER, 100);
  update();
  turn(TST_KEY_FMS_INNER, 20);
  update();
  // The knobs asked for 100 + 20 = 120 steps over 108 rows, so the list stops at its last row,
  // 107. Turning back 120 stops at 0 in the same way.
  EXPECT_EQ(vfy()->first, 107);
  turn(TST_KEY_FMS_OUTER, -120);
  update();
  EXPECT_EQ(vfy()->first, 0);
  EXPECT_EQ(top_row(), static_cast<int32_t>(ROW_VERIFY)) << "the knobs stay on the page";

  for (uint8_t cmd : {2, 11, 17}) {
    // Fills the list with 11 results first, so the zero totals show that the next command really
    // empties it.
    skey(12);
    skey(cmd);
    EXPECT_STREQ(vfy()->lines[1], "Total Tests: 0    Pass: 0    Fail: 0") << int{cmd};
    EXPECT_EQ(vfy()->test_cnt, 0);
  }
  EXPECT_TRUE(kf::kills().empty());
  // This needs the empty list left by the loop above. With rows present the inner knob scrolls
  // them and stays on the page.
  inner(1);  // over the empty list the inner knob steps on
  EXPECT_EQ(top_row(), static_cast<int32_t>(ROW_VERIFY + 1));
  inner(-1);
  ASSERT_EQ(top_row(), static_cast<int32_t>(ROW_VERIFY));
  // Kept to the end because this command makes a fatal report, and the check before it needs the
  // list of reports empty.
  skey(18);
  ASSERT_EQ(kf::kills().size(), 1u);
  EXPECT_EQ(kf::kills()[0].rec.line_nmbr, 957u);
  EXPECT_STREQ(kf::kills()[0].rec.file_name, "cdp_pg_test_verify");
}

// A plain TEST without the fixture: it calls the row builder directly, with no page open.
TEST(VerifyUtl, EveryPrimitiveRowPasses) {
  // Zeroed rows start as not passed, so a row that is counted but never filled in fails the check
  // below.
  tst_vfy_row rows[TST_VFY_ROWS] = {};
  uint32_t cnt = 0;
  cdp_pg_test_verify_utl(rows, &cnt);
  ASSERT_EQ(cnt, 11u);
  for (uint32_t i = 0; i < cnt; ++i) EXPECT_EQ(rows[i].pass, 1) << rows[i].name;
}

}  // namespace
