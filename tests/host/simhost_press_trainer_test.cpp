// Presses however short on the running trainer: the demo unit as run.sh sets it up (multi-function
// display 1 with the demo data card), powered up on the offscreen host. A press and its release
// given in the same instant, as a quick click or a key typed by a tool gives them, reach the unit
// as one press: ENT ends the power-up page, and the navigation map's DCLTR softkey, by mouse and
// by its keyboard key F10, steps the map's declutter level at every press. The power key held
// 1.2 s switches a running unit off and a unit that is off on, at every hold.
#include <gtest/gtest.h>

#include <QTest>
#include <cstdlib>
#include <string>
#include <vector>

#include "CSimulatorWnd.h"
#include "host_map_trainer.h"
#include "host_trainer.h"
#include "sim_rqst.h"

// The font library keeps its caches until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __asan_default_options() { return "detect_odr_violation=1"; }

namespace {

using host_test::capture;
using host_test::kernel_time_passes;
using host_test::poll_until;
using host_test::pump_until;
using host_test::take_capture;
using map_trainer::MFD_PROC;
using map_trainer::PAGE_UPDATE_MS;
using map_trainer::PAGE_WAIT_MS;
using map_trainer::PWRP_PROC;
using map_trainer::RUNNING;
using map_trainer::START_MS;
using map_trainer::BAR;

const bool g_dummy_audio = setenv("SDL_AUDIODRIVER", "dummy", 1) == 0;
const auto* g_env = ::testing::AddGlobalTestEnvironment(new host_test::Env(1920, 1200));

// ENT, and the tenth softkey (DCLTR on the navigation map, keyboard key F10) with its four levels.
constexpr uint32_t ENT_BIT = 53, DCLTR_BIT = 10;
constexpr int DCLTR_LEVELS = 4;
constexpr int PRESSES = 20;
// How long the power key is held, as a pilot holds it, and the pauses between holds.
constexpr int PWR_HOLD_MS = 1200;
constexpr int PWR_GAPS_MS[] = {500, 4000};

// A press and its release in the same instant: a click at the key's centre.
void click(CSimulatorWnd& w, uint32_t bit) {
  const QPoint at = host_test::bezel_key_centre(bit);
  QTest::mousePress(w.view(), Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseRelease(w.view(), Qt::LeftButton, Qt::NoModifier, at);
}

// The same from the keyboard.
void type(CSimulatorWnd& w, Qt::Key key) {
  QTest::keyPress(&w, key);
  QTest::keyRelease(&w, key);
}

// A page takes keys from its first update on: the kernel's clock passes one update period and a
// half before the next press.
void let_page_take_keys() { kernel_time_passes(PAGE_UPDATE_MS + 500, PAGE_WAIT_MS); }

// Presses DCLTR PRESSES times, each an instant press given by press(): every press steps the
// navigation map's declutter level once, its softkey's label going DCLTR-1, DCLTR-2, DCLTR-3 and
// back to DCLTR, so that the softkey bar changes at every press and is the first one again after
// every fourth.
template <class P>
void step_declutter(P press) {
  capture c;
  let_page_take_keys();
  ASSERT_TRUE(take_capture(&c));
  const std::vector<uint32_t> first = c.area(BAR);
  std::vector<uint32_t> last = first;
  for (int i = 0; i < PRESSES; ++i) {
    SCOPED_TRACE("press " + std::to_string(i + 1));
    press();
    ASSERT_TRUE(poll_until([&] { return take_capture(&c) && c.area(BAR) != last; }, PAGE_WAIT_MS))
        << "the declutter level did not step";
    let_page_take_keys();
    ASSERT_TRUE(take_capture(&c));
    last = c.area(BAR);
    EXPECT_EQ(last == first, (i + 1) % DCLTR_LEVELS == 0) << "one press, one step";
  }
}

// Holds the power key as a pilot does, by the window's clock.
void hold_power_key(CSimulatorWnd& w) {
  const QPoint at = host_test::key_centre(sim_key_tbl[SIM_PWR_KEY_ROW].rc);
  QTest::mousePress(w.view(), Qt::LeftButton, Qt::NoModifier, at);
  QTest::qWait(PWR_HOLD_MS);
  QTest::mouseRelease(w.view(), Qt::LeftButton, Qt::NoModifier, at);
}

// The unit's power-up page is shown and takes keys.
bool power_up_page_shown() {
  if (!poll_until([] { return TSK_pvg_proc_status(PWRP_PROC) == RUNNING; }, START_MS)) return false;
  return kernel_time_passes(2 * PAGE_UPDATE_MS, PAGE_WAIT_MS);
}

}  // namespace

TEST(PressTrainer, AnInstantSoftkeyClickStepsTheDeclutterLevelAtEveryPress) {
  map_trainer::run_on_demo_unit([](CSimulatorWnd& w) { step_declutter([&] { click(w, DCLTR_BIT); }); });
}

TEST(PressTrainer, AnInstantSoftkeyKeyStepsTheDeclutterLevelAtEveryPress) {
  map_trainer::run_on_demo_unit([](CSimulatorWnd& w) { step_declutter([&] { type(w, Qt::Key_F10); }); });
}

// One instant ENT click ends the power-up page, at each of three power-ups; between them the power
// key held 1.2 s switches the running unit off and the unit that is off on.
TEST(PressTrainer, InstantEntEndsThePowerUpPageAndEveryPowerKeyHoldSwitches) {
  ASSERT_TRUE(std::filesystem::is_directory(DEMO_UNIT_DIR)) << DEMO_UNIT_DIR;
  map_trainer::set_up_demo_unit();
  if (::testing::Test::HasFatalFailure()) return;
  testing::internal::CaptureStderr();
  CSimulatorWnd w({"simhost"}, true);
  w.show();
  [&] {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ASSERT_TRUE(pump_until([] { return sim_awaiting_power_key(); }, START_MS));
    hold_power_key(w);
    ASSERT_TRUE(poll_until([] { return TSK_sch_running == 1; }, START_MS)) << "the first hold did not start the unit";
    for (size_t cycle = 0;; ++cycle) {
      SCOPED_TRACE("power-up " + std::to_string(cycle + 1));
      ASSERT_TRUE(power_up_page_shown()) << "power-up page process state " << TSK_pvg_proc_status(PWRP_PROC);
      click(w, ENT_BIT);
      ASSERT_TRUE(poll_until([] { return TSK_pvg_proc_status(PWRP_PROC) != RUNNING; }, PAGE_WAIT_MS))
          << "one ENT click did not end the power-up page";
      ASSERT_TRUE(poll_until([] { return TSK_pvg_proc_status(MFD_PROC) == RUNNING; }, START_MS));
      if (cycle == std::size(PWR_GAPS_MS)) break;
      QTest::qWait(PWR_GAPS_MS[cycle]);
      hold_power_key(w);
      ASSERT_TRUE(poll_until([] { return TSK_sch_running == 0 && sim_awaiting_power_key(); }, START_MS))
          << "the hold did not switch the running unit off";
      QTest::qWait(PWR_GAPS_MS[cycle]);
      hold_power_key(w);
      ASSERT_TRUE(poll_until([] { return TSK_sch_running == 1; }, START_MS)) << "the hold did not start the unit";
    }
  }();
  w.close();
  EXPECT_EQ(TSK_sch_running, 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(host_test::fault_lines(err), "");
  if (::testing::Test::HasFailure()) std::fprintf(stdout, "error output of the run:\n%s\n", err.c_str());
}
