// The UTL TEST and VERIFICATION TEST pages on the running trainer: the demo unit as run.sh sets
// it up, in test mode with the test code asked for, powered up on the offscreen host as
// multi-function display 1. The inner FMS knob turns from PICTURE VIEWER (row 2) to row 9,
// VERIFICATION TEST, whose IOP softkey lists its 108 rows and whose GPS softkey empties the list
// again; on to row 28, UTL TEST, where ENT steps to the zlib self-test, whose result line shows
// on its fourth update. Each turn is seen on the screen and each screen is its reviewed
// reference. The unit stays quiet but for the page's own continuing reports of its steps 1 and 2.
#include <gtest/gtest.h>

#include <QTest>
#include <cstdlib>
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
constexpr uint32_t SKEY3_BIT = 16, SKEY6_BIT = 9;
constexpr int KEY_HOLD_MS = 300;
constexpr int ROW_PICTURE_VIEWER = 2, ROW_VERIFY = 9, ROW_UTL = 28;
constexpr int ENT_TO_ZLIB = 4;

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

}  // namespace

TEST(UtlTestTrainer, InnerKnobReachesVerificationAndUtlTestAndTheirRunsShow) {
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
    for (int row = ROW_PICTURE_VIEWER; row < ROW_VERIFY; ++row)
      ASSERT_TRUE(press_until_changed([&] { host_test::turn(w, Qt::Key_Right); }, &c))
          << "the inner knob did not leave row " << row;
    expect_screen("verify_test_prompt", &c);
    ASSERT_TRUE(press_until_changed([&] { host_test::press(w, SKEY6_BIT, KEY_HOLD_MS); }, &c)) << "IOP ran nothing";
    expect_screen("verify_test_iop", &c);
    ASSERT_TRUE(press_until_changed([&] { host_test::press(w, SKEY3_BIT, KEY_HOLD_MS); }, &c)) << "GPS kept the list";
    for (int row = ROW_VERIFY; row < ROW_UTL; ++row)
      ASSERT_TRUE(press_until_changed([&] { host_test::turn(w, Qt::Key_Right); }, &c))
          << "the inner knob did not leave row " << row;
    expect_screen("utl_test_start", &c);
    for (int i = 0; i < ENT_TO_ZLIB; ++i)
      ASSERT_TRUE(press_until_changed([&] { host_test::press(w, ENT_BIT, KEY_HOLD_MS); }, &c)) << "ENT did not step";
    expect_screen("utl_test_zlib", &c);
    EXPECT_EQ(TSK_pvg_proc_status(TEST_CODE_PROC), RUNNING);
  }();
  w.close();
  EXPECT_EQ(TSK_sch_running, 0);
  const std::string err = testing::internal::GetCapturedStderr();
  uint32_t provoked = 0;
  EXPECT_EQ(host_test::fault_lines(err, " cdp_pg_test_utl:", &provoked), "") << err;
  EXPECT_EQ(err.find("software error"), std::string::npos) << err;
}
