// The running trainer in demo mode, as run.sh starts it: the demo unit with the host's DemoMode
// setting on the offscreen host. The simulation process (22) runs beside the unit's own and keeps
// running; the host hands it the flight controls: without a mapping file the keys fly the
// aircraft, Ctrl-J held sets its key bit (the bezel ignores it) and letting go clears it, and the
// record carries the host's clock. The unit stays quiet meanwhile: no fault line, no record for
// the error log.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QTest>
#include <cstdlib>

#include "CSimulatorWnd.h"
#include "host_map_trainer.h"
#include "host_trainer.h"
#include "sim_ctrls.h"

// The font library keeps its caches until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __asan_default_options() { return "detect_odr_violation=1"; }

namespace {

using host_test::poll_until;
using map_trainer::PAGE_WAIT_MS;
using map_trainer::RUNNING;
using map_trainer::run_on_demo_unit;

const bool g_dummy_audio = setenv("SDL_AUDIODRIVER", "dummy", 1) == 0;
const auto* g_env = ::testing::AddGlobalTestEnvironment(new host_test::Env(1920, 1200));

constexpr uint32_t IOSIM_PROC = 22;
constexpr uint32_t FLY_MS = 5000;

TEST(DemoTrainer, TheSimulationRunsAndTheHostHandsItTheControls) {
  run_on_demo_unit([](CSimulatorWnd& w) {
    EXPECT_EQ(RUNNING, TSK_pvg_proc_status(IOSIM_PROC));
    const uint32_t at = tsk_ms_counter;
    EXPECT_TRUE(poll_until([&] { return tsk_ms_counter - at >= FLY_MS; }, PAGE_WAIT_MS * 4))
        << "the kernel's clock did not pass " << FLY_MS << " ms";
    EXPECT_EQ(RUNNING, TSK_pvg_proc_status(IOSIM_PROC));

    sim_ctrls_blk b = sim_ctrls_now();
    EXPECT_EQ(sizeof(sim_ctrls_blk), b.size);
    EXPECT_EQ(1, b.use_kbd) << "without a mapping file the keys fly the aircraft";
    EXPECT_EQ(0, b.bound);
    const double now = QDateTime::currentMSecsSinceEpoch() / 1000.0;
    EXPECT_NEAR(now, b.utc_secs, 60.0);
    QTest::keyPress(&w, Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(SIM_KEY_AIL_LEFT, sim_ctrls_now().keys);
    QTest::keyRelease(&w, Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(0, sim_ctrls_now().keys);
    QTest::keyPress(&w, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(SIM_KEY_THR_UP, sim_ctrls_now().keys);
    w.release_all();
    EXPECT_EQ(0, sim_ctrls_now().keys) << "letting go of everything lets go of the controls";
  }, true);
}

}  // namespace
