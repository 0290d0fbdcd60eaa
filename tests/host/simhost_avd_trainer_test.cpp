// The aviation data on the running trainer's NAVIGATION MAP: the demo unit as run.sh sets it up
// boots on the offscreen host, and this program's own I/O process D (which the trainer does not
// carry) stands in for a GPS, giving the position task's region a fix at 39 N 95 W. The map opens
// at its default range, 5 NM (range index 12), centred on the aircraft, and draws the demo data
// card's aviation database around it over the demo basemap's land: the airport there with its
// runway and identifier. Six steps of the range knob out, at 50 NM (range index 18), the map
// shows the basemap's state borders, interstates and city names (LAWRENCE, KANSAS CITY) under
// the airports and VORs around with their identifiers, the two airways between their navaids
// and the airspaces. Each page area equals its reviewed reference, and the unit stays quiet: no fault
// line, no record for the error log.
#include <gtest/gtest.h>

#include <QTest>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "CSimulatorWnd.h"
#include "host_map_trainer.h"
#include "host_test_proc.h"
#include "host_trainer.h"
#include "task_fixture.h"
#include "tsk_krnl.h"
#include "tsk_pvg.h"
#include "tsk_types.h"

// The font library keeps its caches until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __asan_default_options() { return "detect_odr_violation=1"; }

namespace {

using host_test::capture;
using host_test::poll_until;
using host_test::scrn_rect;
using host_test::take_capture;
using map_trainer::DRAW_WAIT_MS;
using map_trainer::KNOB_HOLD_MS;
using map_trainer::PAGE;
using map_trainer::PAGE_WAIT_MS;
using map_trainer::TURNS;

// The range box in the lower right corner of the page area, and the range knob's steps from
// 5 NM to 50 NM (range index 18).
constexpr scrn_rect RANGE_BOX = {PAGE.x + PAGE.w - 70, PAGE.y + PAGE.h - 28, 70, 28};
constexpr int STEPS_TO_50NM = 6;

const bool g_dummy_audio = setenv("SDL_AUDIODRIVER", "dummy", 1) == 0;
const auto* g_env = ::testing::AddGlobalTestEnvironment(new host_test::Env(1920, 1200));

enum : uint32_t {
  IOHUB_D_PROC = 12,
  IOHUB_D_TASK = 28,
  RUNNING = 5,
  PRIVILEGED = 2,
  // The fix is renewed four times a second for ten minutes of the kernel's clock; the test is
  // over long before.
  RENEW_MS = 250,
  RENEWALS = 2400,
};

std::atomic<bool> g_fixed{false};   // the position fix stands

// This program's I/O process D: reports itself running (the start goes on only once every process
// runs), keeps the fix, then waits for ever as the idle process would.
void fixture_main() {
  TSK_pvg_set_proc_status(RUNNING);
  for (uint32_t i = 0; i < RENEWALS; ++i) {
    if (fixture_posn_fix(39.0 * M_PI / 180.0, -95.0 * M_PI / 180.0)) g_fixed.store(true);
    TSK_pvg_suspend(RENEW_MS);
  }
  map_trainer::wait_for_ever();
}

const int32_t FIXTURE_IDS[] = {IOHUB_D_TASK};
const tsk_desc_type FIXTURE_DESCS[] = {host_test::test_proc_desc(fixture_main, "GPS FIXTURE", 16384, PRIVILEGED)};

// One step of the range knob out (the keypad's minus key): the range box changes. A turn that a
// busy kernel's key scan missed is made again (at most TURNS turns).
bool range_out(CSimulatorWnd& w, capture* c) {
  if (!take_capture(c)) return false;
  const std::vector<uint32_t> before = c->area(RANGE_BOX);
  auto moved = [&] { return take_capture(c) && c->area(RANGE_BOX) != before; };
  for (int i = 0; i < TURNS; ++i) {
    QTest::keyPress(&w, Qt::Key_Minus, Qt::KeypadModifier);
    host_test::hold_by_kernel_clock(KNOB_HOLD_MS);
    QTest::keyRelease(&w, Qt::Key_Minus, Qt::KeypadModifier);
    if (poll_until(moved, PAGE_WAIT_MS)) return true;
  }
  return false;
}

}  // namespace

extern "C" {
extern const tsk_hdr_type tsk_iohub_d_hdr;
const tsk_hdr_type tsk_iohub_d_hdr = {TSK_HDR_MAGIC, IOHUB_D_PROC, 1, IOHUB_D_TASK, FIXTURE_IDS, FIXTURE_DESCS,
                                      "8.20au", "TEST", "GPS FIXTURE"};
}

TEST(AvdTrainer, TheNavigationMapAt39N95WShowsTheDemoDatabasesAviationData) {
  if (!have_tool("convert") || !have_tool("compare")) GTEST_SKIP() << "ImageMagick is needed";
  map_trainer::run_on_demo_unit([](CSimulatorWnd& w) {
    ASSERT_TRUE(poll_until([] { return g_fixed.load(); }, PAGE_WAIT_MS)) << "no position fix";
    capture c;
    map_trainer::expect_area("avd_nav_map_r12", PAGE, &c);
    for (int i = 0; i < STEPS_TO_50NM; ++i) ASSERT_TRUE(range_out(w, &c)) << "the range knob did not step, step " << i;
    map_trainer::expect_area("avd_nav_map_r18", PAGE, &c);
  });
}
