// The aviation data on the running trainer's NAVIGATION MAP: the demo unit as run.sh sets it up
// boots on the offscreen host, and this program's own I/O process D (which the trainer does not
// carry) stands in for a GPS, giving the position task's region a fix at 39 N 95 W. The map opens
// at its default range, 5 NM (range index 12), centred on the aircraft, and draws the demo data
// card's aviation database around it: the airport there with its runway and identifier. The page
// area equals its reviewed reference, and the unit stays quiet: no fault line, no record for the
// error log.
#include <gtest/gtest.h>

#include <QTest>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <string>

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
using host_test::take_capture;
using map_trainer::DRAW_WAIT_MS;
using map_trainer::PAGE;
using map_trainer::PAGE_WAIT_MS;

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
  for (;;) {
    uint32_t bits = 0;
    TSK_pvg_wait_evnt(&bits);
  }
}

const int32_t FIXTURE_IDS[] = {IOHUB_D_TASK};
const tsk_desc_type FIXTURE_DESCS[] = {host_test::test_proc_desc(fixture_main, "GPS FIXTURE", 16384, PRIVILEGED)};

}  // namespace

extern "C" {
extern const tsk_hdr_type tsk_iohub_d_hdr;
const tsk_hdr_type tsk_iohub_d_hdr = {TSK_HDR_MAGIC, IOHUB_D_PROC, 1, IOHUB_D_TASK, FIXTURE_IDS, FIXTURE_DESCS,
                                      "8.20au", "TEST", "GPS FIXTURE"};
}

TEST(AvdTrainer, TheNavigationMapAt39N95WShowsTheDemoDatabasesAviationData) {
  if (!have_tool("convert") || !have_tool("compare")) GTEST_SKIP() << "ImageMagick is needed";
  map_trainer::run_on_demo_unit([](CSimulatorWnd&) {
    ASSERT_TRUE(poll_until([] { return g_fixed.load(); }, PAGE_WAIT_MS)) << "no position fix";
    capture c;
    std::string cmp;
    const bool same =
        poll_until([&] { return take_capture(&c) && host_test::area_is_ref(c, "avd_nav_map_r12", PAGE, &cmp); },
                   DRAW_WAIT_MS);
    EXPECT_TRUE(same) << "avd_nav_map_r12: " << cmp;
  });
}
