// The chart test pages and the data-link receiver's test page on the running trainer: the demo
// unit as run.sh sets it up, in test mode with the test code asked for, powered up on the
// offscreen host as multi-function display 1, the demo data card in slot 1. The inner FMS knob
// turns from PICTURE VIEWER (row 2) to row 39, each turn seen on the screen; the page shows its
// prompt. ENT starts the tests at index 0: the clipping-region test draws its title and shapes on
// every update, as reviewed, and writes its log to the card; on the next page mtools reads the
// log back from the card's image equal to the expected log. On another start the knob turns to
// WYK12 Intf. TEST (row 22), whose test 1 passes, and on to MRVDRV TEST (row 40), which lists
// "NONE". The unit stays quiet.
#include <gtest/gtest.h>

#include <QTest>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CSimulatorWnd.h"
#include "host_map_trainer.h"
#include "host_trainer.h"

// The font library keeps its caches until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __asan_default_options() { return "detect_odr_violation=1"; }

namespace {

namespace fs = std::filesystem;
using host_test::capture;
using host_test::poll_until;
using host_test::scrn_rect;
using host_test::take_capture;
using map_trainer::ENT_BIT;
using map_trainer::PAGE_WAIT_MS;
using map_trainer::START_MS;
using map_trainer::TURNS;

const bool g_dummy_audio = setenv("SDL_AUDIODRIVER", "dummy", 1) == 0;
const auto* g_env = ::testing::AddGlobalTestEnvironment(new host_test::Env(1920, 1200));

constexpr uint32_t TEST_CODE_PROC = 21, RUNNING = 5;
constexpr scrn_rect SCREEN = {0, 0, host_test::SCR_W, host_test::SCR_H};
constexpr uint32_t PAGE_UPDATE_MS = 1000;
constexpr int KEY_HOLD_MS = 300;
constexpr int ROW_PICTURE_VIEWER = 2, ROW_WYK12 = 22, ROW_CHT_MF = 39, ROW_MRVDRV = 40;
// The softkeys' key bits by position 1 to 12: "1" is at position 2, DONE at 11.
constexpr uint32_t SKEY_BITS[12] = {0, 8, 16, 24, 1, 9, 17, 25, 2, 10, 18, 26};
constexpr int POS_DIGIT_1 = 2, POS_DONE = 11;

void set_up_test_mode_unit() {
  ASSERT_EQ(host_test::copy_unit(DEMO_UNIT_DIR), "");
  std::error_code ec;
  host_test::clear_settings();
  host_test::set_mfd1();
  host_test::set_setting("TestMode", 1);
  host_test::set_setting("DemoMode", 1);
  fs::copy_file(DEMO_DATACARD, fs::path(host_test::dir()) / "datacard1.img", fs::copy_options::overwrite_existing, ec);
  ASSERT_FALSE(ec) << ec.message();
  host_test::set_setting("DatacardIn", 1);
  host_test::set_setting("DatacardIn2", 0);
}

bool screen_drawn(const capture& c) {
  for (uint32_t px : c.area(SCREEN))
    if (px != 0) return true;
  return false;
}

// Waits a page update on the kernel's clock, then presses until the screen changes (at most
// TURNS presses): a press that a busy kernel's key scan missed is made again.
template <class Press>
bool press_until_changed(Press press, capture* c) {
  const uint32_t at = tsk_ms_counter;
  poll_until([&] { return tsk_ms_counter - at >= PAGE_UPDATE_MS; }, PAGE_WAIT_MS);
  if (!take_capture(c)) return false;
  const std::vector<uint32_t> before = c->area(SCREEN);
  auto moved = [&] { return take_capture(c) && c->area(SCREEN) != before; };
  for (int i = 0; i < TURNS; ++i) {
    press();
    if (poll_until(moved, PAGE_WAIT_MS)) return true;
  }
  return false;
}

void expect_screen(const std::string& name, capture* c) {
  std::string cmp;
  const bool same = poll_until([&] { return take_capture(c) && host_test::area_is_ref(*c, name, SCREEN, &cmp); },
                               PAGE_WAIT_MS);
  EXPECT_TRUE(same) << name << ": " << cmp;
}

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(ChtTestTrainer, InnerKnobReachesTheWrapperTestsAndEntRunsTheClippingTest) {
  if (!have_tool("convert") || !have_tool("compare") || !have_tool("mtype")) GTEST_SKIP() << "ImageMagick and mtools are needed";
  ASSERT_TRUE(fs::is_directory(DEMO_UNIT_DIR)) << DEMO_UNIT_DIR;
  set_up_test_mode_unit();
  if (::testing::Test::HasFatalFailure()) return;
  testing::internal::CaptureStderr();
  CSimulatorWnd w({"simhost"}, true);
  w.show();
  [&] {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ASSERT_TRUE(host_test::pump_until([] { return TSK_sch_running == 0; }, 5000));
    ASSERT_TRUE(host_test::power_up(w));
    capture c;
    ASSERT_TRUE(poll_until([&] {
      return TSK_pvg_proc_status(TEST_CODE_PROC) == RUNNING && take_capture(&c) && screen_drawn(c);
    }, START_MS)) << "test-code process state " << TSK_pvg_proc_status(TEST_CODE_PROC);
    for (int row = ROW_PICTURE_VIEWER; row < ROW_CHT_MF; ++row)
      ASSERT_TRUE(press_until_changed([&] { host_test::turn(w, Qt::Key_Right); }, &c))
          << "the inner knob did not leave row " << row;
    expect_screen("cht_test_prompt", &c);
    ASSERT_TRUE(press_until_changed([&] { host_test::press(w, ENT_BIT, KEY_HOLD_MS); }, &c)) << "ENT ran no test";
    expect_screen("cht_test_clip_rgn", &c);
    EXPECT_EQ(TSK_pvg_proc_status(TEST_CODE_PROC), RUNNING);
    // On the next page the test no longer rewrites its log: the card's image, as mtools reads it
    // once the card's blocks are written, holds the last run's log whole.
    ASSERT_TRUE(press_until_changed([&] { host_test::turn(w, Qt::Key_Right); }, &c)) << "the inner knob did not leave the page";
    const std::string golden = slurp(CHT_GOLDEN_DIR "/cht_mf_test_clip_rgn.txt");
    ASSERT_FALSE(golden.empty());
    std::string typed;
    const std::string card = (fs::path(host_test::dir()) / "datacard1.img").string();
    const bool on_card = poll_until([&] {
      return host_cmd("MTOOLS_SKIP_CHECK=1 mtype -i " + sh_quote(card) + " ::cht_mf_test_clip_rgn.txt", &typed) == 0 &&
             typed == golden;
    }, PAGE_WAIT_MS, 500);
    EXPECT_TRUE(on_card) << typed;
  }();
  w.close();
  EXPECT_EQ(TSK_sch_running, 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(host_test::fault_lines(err), "") << err;
  EXPECT_EQ(err.find("software error"), std::string::npos) << err;
}

// The data-link receiver's test page and the test-chart files page on the same unit: test 1 of
// WYK12 Intf. TEST (softkeys "1", DONE) finds the receiver's regions unmapped, as this unit has no
// receiver, and passes; MRVDRV TEST without a test-chart directory on the card lists "NONE".
TEST(ChtTestTrainer, InnerKnobReachesTheDataLinkAndTestChartPages) {
  if (!have_tool("convert") || !have_tool("compare")) GTEST_SKIP() << "ImageMagick is needed";
  ASSERT_TRUE(fs::is_directory(DEMO_UNIT_DIR)) << DEMO_UNIT_DIR;
  set_up_test_mode_unit();
  if (::testing::Test::HasFatalFailure()) return;
  testing::internal::CaptureStderr();
  CSimulatorWnd w({"simhost"}, true);
  w.show();
  [&] {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ASSERT_TRUE(host_test::pump_until([] { return TSK_sch_running == 0; }, 5000));
    ASSERT_TRUE(host_test::power_up(w));
    capture c;
    ASSERT_TRUE(poll_until([&] {
      return TSK_pvg_proc_status(TEST_CODE_PROC) == RUNNING && take_capture(&c) && screen_drawn(c);
    }, START_MS)) << "test-code process state " << TSK_pvg_proc_status(TEST_CODE_PROC);
    for (int row = ROW_PICTURE_VIEWER; row < ROW_WYK12; ++row)
      ASSERT_TRUE(press_until_changed([&] { host_test::turn(w, Qt::Key_Right); }, &c))
          << "the inner knob did not leave row " << row;
    expect_screen("wyk12_test", &c);
    ASSERT_TRUE(press_until_changed([&] { host_test::press(w, SKEY_BITS[POS_DIGIT_1 - 1], KEY_HOLD_MS); }, &c))
        << "softkey 1 did not type its digit";
    ASSERT_TRUE(press_until_changed([&] { host_test::press(w, SKEY_BITS[POS_DONE - 1], KEY_HOLD_MS); }, &c))
        << "DONE ran no test";
    expect_screen("wyk12_test_1", &c);
    for (int row = ROW_WYK12; row < ROW_MRVDRV; ++row)
      ASSERT_TRUE(press_until_changed([&] { host_test::turn(w, Qt::Key_Right); }, &c))
          << "the inner knob did not leave row " << row;
    expect_screen("mrvdrv_test_none", &c);
    EXPECT_EQ(TSK_pvg_proc_status(TEST_CODE_PROC), RUNNING);
  }();
  w.close();
  EXPECT_EQ(TSK_sch_running, 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(host_test::fault_lines(err), "") << err;
  EXPECT_EQ(err.find("software error"), std::string::npos) << err;
}
