// Benchmark of the system start in the host program, headless: from the press of the power key
// to the moment the integrity task starts the process manager, next to the time from the same
// press to the first console text (the boot console's "Initializing System", seen on the error
// output, where the console prints every text); the counter "mngr_per_console" is their ratio,
// printed at the end as well. Each iteration boots the unit once; the unit then halts at the
// first process whose task library this system lacks, and the next press boots it again. A boot
// that shows no console text fails the benchmark.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSettings>
#include <QTest>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "bench_floor.h"

#include "CSimulatorWnd.h"
#include "hwm_krnl.h"
#include "sys_krnl.h"
#include "tsk_pvg.h"

using clk = std::chrono::steady_clock;

namespace {

std::atomic<int64_t> g_first_text{0};   // steady-clock ticks of the first console text
constexpr char kFirstText[] = "Initializing System";

// The process's error output through a pipe: a thread passes everything on to the real error
// output and stamps the first console text after each arming (g_first_text set to 0). The
// console hands its texts to the error output at every start, whatever the host does with the
// serial port.
class stderr_watch {
 public:
  stderr_watch() {
    int fds[2];
    if (pipe(fds) != 0) return;
    fflush(stderr);
    out_ = dup(2);
    dup2(fds[1], 2);
    close(fds[1]);
    in_ = fds[0];
    setvbuf(stderr, nullptr, _IONBF, 0);
    th_ = std::thread([this] { run(); });
    th_.detach();   // ends with the process: the error output stays open to the end
  }

 private:
  void run() {
    char buf[4096];
    std::string tail;
    for (;;) {
      ssize_t n = read(in_, buf, sizeof buf);
      if (n <= 0) return;
      if (write(out_, buf, static_cast<size_t>(n)) < 0) {
      }
      tail.append(buf, static_cast<size_t>(n));
      if (tail.find(kFirstText) != std::string::npos) {
        int64_t zero = 0;
        g_first_text.compare_exchange_strong(zero, clk::now().time_since_epoch().count());
        tail.clear();
      } else if (tail.size() > sizeof kFirstText) {
        tail.erase(0, tail.size() - sizeof kFirstText);
      }
    }
  }
  int in_ = -1, out_ = 2;
  std::thread th_;
};

int g_failed = 0;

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
  static stderr_watch watch;
  CSimulatorWnd w({"simhost"}, true);
  w.show();
  if (!QTest::qWaitForWindowExposed(&w)) {
    st.SkipWithError("window not exposed");
    g_failed = 1;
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
      g_failed = 1;
      break;
    }
    QTest::qWait(500);   // the host finishes the power-down and waits for the key again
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
      g_failed = 1;
      break;
    }
    if (!pump_until([] { return sys_integrity_step() >= 18; }, 20000)) {
      st.SkipWithError("the start sequence did not reach the process manager");
      g_failed = 1;
      break;
    }
    auto mngr = clk::now();
    // The text goes through the pipe's thread: give it a moment to come out.
    if (!pump_until([] { return g_first_text.load() != 0; }, 2000)) {
      fprintf(stderr, "FAILED: the boot showed no \"%s\"\n", kFirstText);
      st.SkipWithError("the boot showed no console text");
      g_failed = 1;
      break;
    }
    double to_mngr = std::chrono::duration<double, std::milli>(mngr - pressed).count();
    double to_text =
        std::chrono::duration<double, std::milli>(clk::time_point(clk::duration(g_first_text.load())) - pressed).count();
    st.SetIterationTime(to_mngr / 1000.0);
    mngr_ms += to_mngr;
    console_ms += to_text;
    if (to_text > 0)
      bench_floor::targets().push_back({"power key to process manager / to first console text", to_mngr / to_text, 4});
  }
  if (st.iterations() && console_ms > 0) {
    st.counters["console_ms"] = console_ms / static_cast<double>(st.iterations());
    st.counters["mngr_ms"] = mngr_ms / static_cast<double>(st.iterations());
    st.counters["mngr_per_console"] = mngr_ms / console_ms;
  }
  w.close();
}
BENCHMARK(BM_PowerKeyToProcessManager)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
  printf("floor: the time from the same press of the power key to the console's first text\n");
  int rc = bench_floor::main(argc, argv);
  return g_failed ? 1 : rc;
}
