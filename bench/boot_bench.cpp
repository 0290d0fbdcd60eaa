// Benchmark of the system start in the host program, headless: from the press of the power key
// to the moment the integrity task starts the process manager, next to the time from the same
// press to the first console text (the boot console's "Initializing System"); the counter
// "mngr_per_console" is their ratio. Each iteration boots the unit once; the unit then halts at
// the first process whose task library this system lacks, and the next press boots it again.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSettings>
#include <QTest>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <unistd.h>

#include "CSimulatorWnd.h"
#include "hwm_krnl.h"
#include "sys_krnl.h"
#include "tsk_pvg.h"

using clk = std::chrono::steady_clock;

namespace {

std::atomic<int64_t> g_first_text{0};   // steady-clock ticks of the first console text

int32_t note_text(uint32_t, const void*, int32_t length) {
  int64_t zero = 0;
  g_first_text.compare_exchange_strong(zero, clk::now().time_since_epoch().count());
  return length;
}

QApplication* app() {
  static int argc = 1;
  static char arg0[] = "boot_bench";
  static char* argv[] = {arg0, nullptr};
  static QApplication* a = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    char tmpl[] = "/tmp/boot_bench_XXXXXX";
    if (chdir(mkdtemp(tmpl)) != 0) abort();
    setenv("XDG_CONFIG_HOME", "cfg", 1);
    QSettings s(QSettings::IniFormat, QSettings::UserScope, "TAVRIK International", "simhost");
    s.setValue("Simulator Settings/Default/TestMode", 1);
    s.setValue("Simulator Settings/Default/DatacardIn", 0);
    s.setValue("Simulator Settings/Default/DatacardIn2", 0);
    return new QApplication(argc, argv);
  }();
  return a;
}

template <class P>
bool pump_until(P pred, int ms) {
  for (int i = 0; i < ms; ++i) {
    if (pred()) return true;
    QTest::qWait(1);
  }
  return pred();
}

}  // namespace

static void BM_PowerKeyToProcessManager(benchmark::State& st) {
  app();
  CSimulatorWnd w({"simhost"}, true);
  w.show();
  if (!QTest::qWaitForWindowExposed(&w)) {
    st.SkipWithError("window not exposed");
    return;
  }
  // The power key where the window shows it: the window fits Qt's offscreen screen, so the
  // bezel is drawn smaller than its design size.
  const sim_rect& r = w.input().live_key(SIM_PWR_KEY_ROW);
  QPoint pwr((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  double console_ms = 0, mngr_ms = 0;
  for (auto _ : st) {
    if (!pump_until([] { return TSK_sch_running == 0; }, 20000)) {
      st.SkipWithError("the unit did not halt");
      break;
    }
    QTest::qWait(500);   // the host finishes the power-down and waits for the key again
    hwm_cnsl_set_uart(note_text);
    g_first_text = 0;
    // A press made before the host waits for the power key again is let go and made again.
    bool booted = false;
    clk::time_point pressed;
    for (int tries = 0; tries < 20 && !booted; ++tries) {
      pressed = clk::now();
      QTest::mousePress(w.view(), Qt::LeftButton, Qt::NoModifier, pwr);
      booted = pump_until([] { return TSK_sch_running == 1; }, 1000);
      QTest::mouseRelease(w.view(), Qt::LeftButton, Qt::NoModifier, pwr);
    }
    if (!booted) {
      st.SkipWithError("the power key did not boot the unit");
      break;
    }
    if (!pump_until([] { return sys_integrity_step() >= 18; }, 20000)) {
      st.SkipWithError("the start sequence did not reach the process manager");
      break;
    }
    auto mngr = clk::now();
    double to_mngr = std::chrono::duration<double, std::milli>(mngr - pressed).count();
    double to_text =
        std::chrono::duration<double, std::milli>(clk::time_point(clk::duration(g_first_text.load())) - pressed).count();
    st.SetIterationTime(to_mngr / 1000.0);
    mngr_ms += to_mngr;
    console_ms += to_text;
  }
  hwm_cnsl_set_uart(nullptr);
  if (st.iterations() && console_ms > 0) {
    st.counters["console_ms"] = console_ms / static_cast<double>(st.iterations());
    st.counters["mngr_ms"] = mngr_ms / static_cast<double>(st.iterations());
    st.counters["mngr_per_console"] = mngr_ms / console_ms;
  }
  w.close();
}
BENCHMARK(BM_PowerKeyToProcessManager)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
