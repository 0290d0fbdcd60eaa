// The display core test page on the kernel test double: the typed number, the guard-path tests
// that end in their callee's fault report, the ones that must simply return, the word-wrap
// stress, the move to the page-stack helper, and the conversion checks whose computed values
// agree with their printed expectations (litres per second to gallons per hour also against the
// units tool where it is installed).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "cdp_cnvs_utl.h"
#include "cdp_page_list.h"
#include "disptest_fixture.h"
#include "disptest_pages.h"

namespace {

using disptest_test::TestCodeApp;

// Page rows as top_row() reports them; the helper is reached from the core page by test 16.
enum : uint32_t { ROW_CORE = 12, ROW_HELPER = 48 };
enum : uint8_t { CMD_DONE = 10, CMD_CLEAR = 11 };

// Drives the page through softkeys alone and reads the results from its own data, so the tests
// cover the same path as a typed entry.
class CoreTestPage : public TestCodeApp {
 protected:
  void open_page() {
    start();
    // The knob turns by a difference, not to a row: start() has to leave row 2 on top, and 10
    // steps from there reach row 12.
    inner(static_cast<int8_t>(ROW_CORE - 2));
    ASSERT_EQ(top_row(), static_cast<int32_t>(ROW_CORE));
  }
  // The cast is unchecked and takes whichever page is on top, so this holds only while the core
  // test page is there, not after test 16 has put the helper over it.
  static tst_core_page_data* data() { return static_cast<tst_core_page_data*>(ctx()->top->data); }
  static void type(uint32_t n) {
    // The digits go out most significant first as softkeys 0 to 9, which is why DONE and CLEAR
    // start at 10; 19 sends key 1, then key 9.
    for (char c : std::to_string(n)) skey(static_cast<uint8_t>(c - '0'));
  }
  static void run(uint32_t n) {
    type(n);
    skey(CMD_DONE);
  }
};

TEST_F(CoreTestPage, OpensWithItsTitleAndTakesAtMostFiveDigits) {
  open_page();
  EXPECT_STREQ(data()->title, "CDP CORE TEST PAGE");
  EXPECT_STREQ(data()->line1, "");
  EXPECT_STREQ(data()->line2, "");
  type(123456);
  EXPECT_EQ(data()->num, 12345u) << "the sixth digit is ignored";
  skey(CMD_CLEAR);
  EXPECT_EQ(data()->num, 0u);
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(CoreTestPage, UnusedNumbersLeaveBothLinesAsTheyWere) {
  open_page();
  run(19);
  // Copies of the text, since data() gives the page's live buffers and comparing those with
  // themselves would prove nothing.
  const std::string l1 = data()->line1, l2 = data()->line2;
  // With empty lines to begin with, a number that wrongly cleared them would go unnoticed.
  ASSERT_FALSE(l1.empty());
  for (uint32_t n : {4u, 17u, 18u, 52u, 999u}) {
    run(n);
    EXPECT_EQ(data()->line1, l1) << n;
    EXPECT_EQ(data()->line2, l2) << n;
    EXPECT_EQ(data()->num, 0u) << n;
  }
  EXPECT_TRUE(kf::kills().empty());
}

// Each of these ends in the fault report of the operation it calls, the display task ending.
TEST_F(CoreTestPage, GuardTestsEndInTheirCalleesFaultReport) {
  const struct {
    int32_t n;  // -1: DONE with nothing typed
    const char* file;
    uint32_t line;
  } cases[] = {
      {-1, "cdp_mem", 239},       {1, "cdp_mem", 336},         {2, "cdp_page_list", 735}, {3, "cdp_freq_intf", 183},
      {6, "cdp_fld_utl", 408},    {8, "cdp_cnvs_utl", 404},    {10, "cdp_evnt_map", 403}, {11, "cdp_main", 1269},
      {12, "cdp_main", 859},     {14, "cdp_key_intf", 637},
  };
  for (const auto& c : cases) {
    // gtest calls SetUp once per test, so each case starts the application again itself; the
    // emptied kill list is what lets the count of 1 below hold for every case.
    kf::reset();
    SetUp();
    open_page();
    if (c.n >= 0) type(static_cast<uint32_t>(c.n));
    skey(CMD_DONE);
    ASSERT_FALSE(kf::kills().empty()) << c.n;
    EXPECT_STREQ(kf::kills().back().rec.file_name, c.file) << c.n;
    EXPECT_EQ(kf::kills().back().rec.line_nmbr, c.line) << c.n;
    EXPECT_EQ(kf::kills().size(), 1u) << c.n;
  }
}

TEST_F(CoreTestPage, TheProfileNoticeOfAnUnknownModeTellsNoTask) {
  open_page();
  // Drops what opening the page sent, so the loop sees only the sends of test 2.
  kf::clear_sends();
  run(2);
  for (const kf::sent& s : kf::sends())
    for (uint32_t task : {38u, 35u, 9u, 33u}) EXPECT_NE(s.to, task) << s.op();
  ASSERT_EQ(kf::kills().size(), 1u);
  EXPECT_EQ(kf::kills()[0].rec.line_nmbr, 735u);
}

TEST_F(CoreTestPage, TheEventTestReportsTheUnknownBitAfterTheSweepReturns) {
  open_page();
  run(10);
  ASSERT_EQ(kf::kills().size(), 1u);
  EXPECT_STREQ(kf::kills()[0].rec.msg, "UNKNOWN EVENT 1234\n");
}

TEST_F(CoreTestPage, AFullQueueIsLoggedAtEachEndBeforeTheNullPageFault) {
  open_page();
  // Typed before the failing sends are set up, so DONE is the only key handled while the queue
  // counts as full.
  type(11);
  // The own queue is full for all 51 sends.
  kf::inject_send(TSK_TIMEOUT, 51);
  skey(CMD_DONE);
  bool front = false, back = false;
  for (const auto& l : kf::logs()) {
    // Line numbers mean something only together with their file, so entries of other files are
    // passed over.
    if (std::string(l.file_name) != "cdp_main") continue;
    front |= l.line_nmbr == 1473;
    back |= l.line_nmbr == 1423;
  }
  EXPECT_TRUE(front);
  EXPECT_TRUE(back);
  ASSERT_EQ(kf::kills().size(), 1u);
  EXPECT_EQ(kf::kills()[0].rec.line_nmbr, 1269u);
}

TEST_F(CoreTestPage, ReturningTestsMakeNoReport) {
  for (uint32_t n : {5u, 9u, 13u}) {
    kf::reset();
    SetUp();
    open_page();
    run(n);
    EXPECT_TRUE(kf::kills().empty()) << n;
    EXPECT_EQ(top_row(), static_cast<int32_t>(ROW_CORE)) << n;
  }
}

TEST_F(CoreTestPage, TheOwnPopupTestDisablesThePageAndGivesItASmallKernelWindow) {
  open_page();
  run(7);
  EXPECT_TRUE(kf::kills().empty());
  const cdp_page_inst* p = ctx()->top;
  EXPECT_EQ(p->wnd_mode & CDP_WND_MODE_MASK, CDP_WND_KRNL);
  EXPECT_EQ(p->w, 10);
  EXPECT_EQ(p->h, 10);
}

TEST_F(CoreTestPage, TheWordWrapStressRunsEveryLayout) {
  open_page();
  run(15);
  // The exact count makes a stress that stops early fail, where zero faults alone would still
  // pass.
  EXPECT_EQ(data()->layouts, 7503u);
  EXPECT_EQ(data()->layout_faults, 0u) << "a line limit below 1 gives -1 and an empty text";
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(CoreTestPage, TestSixteenOpensTheHelperOnTop) {
  open_page();
  run(16);
  update();
  EXPECT_EQ(top_row(), static_cast<int32_t>(ROW_HELPER));
  ASSERT_NE(ctx()->top->below, nullptr);
  EXPECT_EQ(cdp_test_page_list_find_row(ctx()->top->below->handler), static_cast<int32_t>(ROW_CORE));
}

// "<text>: ex <expected> ac <actual>": both numbers as printed.
bool ex_ac(const char* line, std::string* ex, std::string* ac) {
  // The first match of each marker is used, and the offsets 5 and 4 are the marker lengths: "a to
  // b: ex 1.8756 ac 1.8756" gives "1.8756" twice.
  const char* e = strstr(line, ": ex ");
  const char* a = strstr(line, " ac ");
  if (!e || !a || a < e) return false;
  *ex = std::string(e + 5, a);
  *ac = a + 4;
  return true;
}

TEST_F(CoreTestPage, EachConversionCheckPrintsWhatItExpects) {
  open_page();
  // Ascending order matters, as a check may rely on a setting made by an earlier number.
  for (uint32_t n = 19; n <= 51; ++n) {
    run(n);
    for (const char* line : {data()->line1, data()->line2}) {
      std::string ex, ac;
      ASSERT_TRUE(ex_ac(line, &ex, &ac)) << n << ": " << line;
      // Compared as text, so the number of decimals has to agree too: "951.019" and "951.0190"
      // differ.
      EXPECT_EQ(ac, ex) << n << ": " << line;
    }
  }
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(CoreTestPage, DieselPrintsTheMendedFactorsAndThreeDecimalLinesStayThree) {
  open_page();
  // A setting not named stays as the test before left it: each check after the one that set it.
  for (uint32_t n = 33; n <= 36; ++n) run(n);
  EXPECT_STREQ(data()->line1, "liters to kilograms of diesel fuel: ex 0.8508 ac 0.8508");
  EXPECT_STREQ(data()->line2, "kilograms of diesel fuel to liters: ex 1.1754 ac 1.1754");
  for (uint32_t n = 37; n <= 40; ++n) run(n);
  EXPECT_STREQ(data()->line1, "liters to pounds of diesel fuel: ex 1.8756 ac 1.8756");
  // Each run rewrites both lines, so only the last number's output, here 46, is left to check.
  for (uint32_t n = 43; n <= 46; ++n) run(n);
  EXPECT_STREQ(data()->line1, "liters per second to kilograms of diesel per hour: ex 3062.7651 ac 3062.7651");
  EXPECT_STREQ(data()->line2, "kilograms of diesel per hour to liters per second: ex 0.3265 ac 0.3265");
  run(41);
  EXPECT_STREQ(data()->line1, "liters per second to gallons per hour: ex 951.019 ac 951.019");
  // Stopping at 44 instead of 46 leaves the jet B lines showing rather than the diesel ones.
  for (uint32_t n = 43; n <= 44; ++n) run(n);
  EXPECT_STREQ(data()->line1, "liters per second to kilograms of jet B fuel per hour: ex 2804.068 ac 2804.068");
}

TEST(CoreTestUnits, LitresPerSecondToGallonsPerHourAgreesWithTheUnitsTool) {
  FILE* f = popen("units -t 'L/s' 'gal/hour' 2>/dev/null", "r");
  char out[64] = {};
  // A missing tool prints nothing to the pipe, so fgets returns null and the test is skipped; a
  // null f is caught first.
  const bool got = f && fgets(out, sizeof out, f);
  if (f) pclose(f);
  if (!got) GTEST_SKIP() << "the units tool is not installed";
  char want[32];
  // Rounds the tool's longer figure to the page's three decimals: 951.0194 becomes "951.019".
  // strtod stops at the newline that fgets keeps.
  snprintf(want, sizeof want, "%.3f", strtod(out, nullptr));
  EXPECT_STREQ(want, "951.019") << out;
}

}  // namespace
