// The running trainer left alone: the host program with its task libraries on the demo unit, in
// a working directory set up as the trainer's start script sets it up, powered up with the power
// key on the offscreen host and then left untouched for a minute of the kernel's clock, once
// after the first power-up and once after a power-down and a new power-up in the same program;
// and, with the demo data card in, in configuration mode while the diagnostics task (process 24)
// runs.
// A unit with nothing wrong stays quiet: no fault line reaches the error output and the sink
// hands the error log no record.
#include <gtest/gtest.h>

#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <string>

#include "CSimulatorWnd.h"
#include "host_trainer.h"
#include "hwm_krnl.h"
#include "sim_rqst.h"
#include "tsk_krnl.h"
#include "tsk_pvg.h"

// The font library keeps its caches until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

// Every task library the host links exports its own tsk_app_hdr_ptr: one name of one size in
// each library, which only a difference of size would make a fault.
extern "C" const char* __asan_default_options() { return "detect_odr_violation=1"; }

namespace fs = std::filesystem;

namespace {

using host_test::dir;
using host_test::fault_lines;
using host_test::power_up;
using host_test::pump_until;
using host_test::unit_up;

const bool g_dummy_audio = setenv("SDL_AUDIODRIVER", "dummy", 1) == 0;
const auto* g_env = ::testing::AddGlobalTestEnvironment(new host_test::Env(1920, 1200));

// Of the kernel's clock: the longest boot, the time left alone, and the time a first boot runs
// before the power key switches it off again.
constexpr uint32_t BOOT_MS = 40000;
constexpr uint32_t QUIET_MS = 60000;
constexpr uint32_t FIRST_RUN_MS = 5000;
// Bounds of wall-clock time on each wait, far beyond what the kernel's clock asks for.
constexpr int WAIT_BOUND_MS = 120000;
// Of wall-clock time: each of a power-down's two steps (the scheduler stopped, the host waiting
// for the next press).
constexpr int POWER_DOWN_MS = 30000;
constexpr int POLL_MS = 50;

// The waits of this test look every POLL_MS.
template <class P>
bool poll_until(P pred, int ms) {
  return host_test::poll_until(pred, ms, POLL_MS);
}

// Runs the window's events while the kernel's clock advances by ms; false when it did not
// within the bound.
bool kernel_time_passes(uint32_t ms) { return host_test::kernel_time_passes(ms, WAIT_BOUND_MS, POLL_MS); }

// The end of the error output, for a failure's message.
std::string tail(const std::string& text) { return text.size() > 2000 ? "..." + text.substr(text.size() - 2000) : text; }

// The power key pressed while the unit runs switches it off; true once the host waits for the
// next press, false when the unit stays on. A unit slowed by a sanitizer, or one whose boot
// stalled with its tasks still busy, takes longer than a plain one to stop and write back.
bool power_down(CSimulatorWnd& w) {
  const QPoint pwr = host_test::key_centre(sim_key_tbl[SIM_PWR_KEY_ROW].rc);
  QTest::mousePress(w.view(), Qt::LeftButton, Qt::NoModifier, pwr);
  bool off = pump_until([] { return TSK_sch_running == 0; }, POWER_DOWN_MS);
  QTest::mouseRelease(w.view(), Qt::LeftButton, Qt::NoModifier, pwr);
  return off && pump_until(sim_awaiting_power_key, POWER_DOWN_MS);
}

// Powers the unit up and waits, by the kernel's clock, until it is up. A boot that stalls (a
// fault of the boot itself, which this test is not about) is switched off and made once more.
bool boot(CSimulatorWnd& w, std::string* why) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!power_up(w)) {
      *why = "the power key did not boot the unit";
      return false;
    }
    const uint32_t from = tsk_ms_counter;
    if (poll_until([&] { return unit_up() || tsk_ms_counter - from >= BOOT_MS; }, WAIT_BOUND_MS) && unit_up())
      return true;
    *why = "the unit did not come up, " + host_test::boot_state();
    if (attempt == 0 && !power_down(w)) {
      *why += "; the stalled boot did not switch off";
      return false;
    }
  }
  return false;
}

// The trainer's working directory as the start script makes it: the demo unit's nonvolatile
// memory, and settings that give the unit's identity (multi-function display 1) in demo mode, so
// that the simulated aircraft flies while the unit is left alone.
void set_up_as_the_start_script() {
  ASSERT_EQ(host_test::copy_unit(DEMO_UNIT_DIR), "");
  host_test::clear_settings();
  host_test::set_mfd1();
  host_test::set_setting("DemoMode", 1);
}

// Boots the unit (twice when power_cycle: the first run is switched off after a few seconds),
// leaves it alone for a minute of the kernel's clock and checks the error output and the sink.
void left_alone(bool power_cycle) {
  ASSERT_TRUE(fs::is_directory(DEMO_UNIT_DIR)) << DEMO_UNIT_DIR;
  set_up_as_the_start_script();
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  host_test::ConsoleText err(dir() + "/stderr.txt");
  CSimulatorWnd w({"simhost"}, true);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  ASSERT_TRUE(pump_until([] { return TSK_sch_running == 0; }, 5000));
  const uint32_t reports = hwm_err_rpt_count();

  std::string why;
  ASSERT_TRUE(boot(w, &why)) << why << "\n" << tail(err.text());
  if (power_cycle) {
    ASSERT_TRUE(kernel_time_passes(FIRST_RUN_MS));
    ASSERT_TRUE(power_down(w));
    ASSERT_TRUE(boot(w, &why)) << why << "\n" << tail(err.text());
  }
  const bool minute = kernel_time_passes(QUIET_MS);
  const bool up = unit_up();
  const std::string states = up ? std::string() : host_test::boot_state();
  const uint32_t reports_after = hwm_err_rpt_count();
  const std::string text = err.text();
  w.close();
  EXPECT_TRUE(minute) << "the kernel's clock did not pass a minute";
  EXPECT_TRUE(up) << states;
  EXPECT_EQ(tail(fault_lines(text)), "");
  EXPECT_EQ(reports_after, reports) << "records handed to the error log";
}

#ifdef DEMO_DATACARD
// The unit powered up in configuration mode with the start script's data card in, which lets the
// diagnostics task run; left alone for a minute with that task running throughout.
void left_alone_with_the_diagnostics_task() {
  constexpr uint32_t DIAG_PROC = 24;
  ASSERT_TRUE(fs::is_directory(DEMO_UNIT_DIR)) << DEMO_UNIT_DIR;
  set_up_as_the_start_script();
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  std::error_code ec;
  fs::copy_file(DEMO_DATACARD, fs::path(dir()) / "datacard1.img", fs::copy_options::overwrite_existing, ec);
  ASSERT_FALSE(ec) << ec.message();
  host_test::set_setting("DatacardIn", 1);
  host_test::set_setting("DatacardIn2", 0);
  host_test::ConsoleText err(dir() + "/stderr.txt");
  CSimulatorWnd w({"simhost"}, true);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  ASSERT_TRUE(pump_until([] { return TSK_sch_running == 0; }, 5000));
  const uint32_t reports = hwm_err_rpt_count();

  ASSERT_EQ(host_test::power_up_in_configuration_mode(w, WAIT_BOUND_MS), "") << tail(err.text());
  ASSERT_TRUE(poll_until([] { return TSK_pvg_proc_status(DIAG_PROC) == host_test::PROC_RUNNING; }, WAIT_BOUND_MS))
      << "the diagnostics task did not start, state " << TSK_pvg_proc_status(DIAG_PROC);
  // The task is looked at through the minute, not only at its end.
  bool diag_ran = true;
  for (uint32_t part = 0; part < 4; ++part) {
    ASSERT_TRUE(kernel_time_passes(QUIET_MS / 4)) << "the kernel's clock did not pass a minute";
    diag_ran = diag_ran && TSK_pvg_proc_status(DIAG_PROC) == host_test::PROC_RUNNING;
  }
  const uint32_t reports_after = hwm_err_rpt_count();
  const std::string text = err.text();
  w.close();
  EXPECT_TRUE(diag_ran) << "the diagnostics task stopped running";
  EXPECT_EQ(tail(fault_lines(text)), "");
  EXPECT_EQ(reports_after, reports) << "records handed to the error log";
}
#endif

}  // namespace

TEST(QuietTrainer, LeftAloneForAMinuteAfterPowerUpTheUnitWritesNoFaultLineAndLogsNoRecord) { left_alone(false); }

// Every task library lives in the one program, so the second run starts its processes with the
// libraries' memory as the first run left it.
TEST(QuietTrainer, LeftAloneForAMinuteAfterAPowerDownAndANewPowerUpTheUnitStaysQuiet) { left_alone(true); }

#ifdef DEMO_DATACARD
TEST(QuietTrainer, LeftAloneForAMinuteInConfigurationModeWithTheDiagnosticsTaskRunningTheUnitStaysQuiet) {
  left_alone_with_the_diagnostics_task();
}
#endif
