// Benchmark of the trainer left alone, headless: the host program with its task libraries on the
// demo unit, in a working directory set up as the start script sets it up (multi-function
// display 1 with its data card), on the offscreen host. The process's own CPU time (getrusage)
// is taken over 30 s of the window's event loop in four states: before power (the host waiting
// for the power key), at the splash (the power-up page waiting for ENT), on the first page (the
// multi-function display's navigation map) and on the ENGINE page that its first softkey opens. Each is printed as a share of one core next to
// the 2 % target, with the threads that used the most of it (from /proc/self/task). The kernel's
// tick thread is set beside its floor: a bare thread on the same processor that sleeps on an armed
// timer as often as the tick thread slept in the state, and at each wake-up wakes a waiting thread
// through a semaphore, as a tick wakes a task. The whole process is set beside the cost of its
// threads' wake-ups alone: every thread's sleeps in the state, each at what one costs that pair.
#include <QApplication>
#include <QEventLoop>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <dirent.h>
#include <semaphore.h>
#include <sys/resource.h>
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "CSimulatorWnd.h"
#include "gdi_pvg.h"
#include "sim_bezel.h"
#include "tsk_pvg.h"

namespace fs = std::filesystem;
using clk = std::chrono::steady_clock;

namespace {

constexpr double TARGET_PCT = 2.0;
// The measuring time of each state; ORL_IDLE_BENCH_MS sets a shorter one for a quick run.
int g_measure_ms = 30000;
// Wall time the unit is given to finish what entering a state started before it is measured.
constexpr int SETTLE_MS = 5000;
constexpr uint32_t MFD_APP_PROC = 4, MNGR_PROC = 1, PWRP_PROC = 9, RUNNING = 5;
constexpr uint32_t ENT_BIT = 53, SKEY_1_BIT = 0;
// How long the tick thread's floor runs, and the name of the tick thread.
constexpr int FLOOR_MS = 10000;
constexpr const char* TICK_THREAD = "timer_irq";

// CPU seconds of the whole process, user and system.
double process_cpu_s() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
         static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

// CPU clock ticks of every thread of the process, by thread id, with the thread's name.
struct thread_cpu {
  std::string name;
  uint64_t ticks = 0;
};
std::map<int, thread_cpu> threads_cpu() {
  std::map<int, thread_cpu> out;
  DIR* d = opendir("/proc/self/task");
  if (!d) return out;
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] == '.') continue;
    std::ifstream f(std::string("/proc/self/task/") + e->d_name + "/stat");
    std::string line;
    if (!std::getline(f, line)) continue;
    size_t open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 2));
    std::string field;
    uint64_t utime = 0, stime = 0;
    // Fields after the name: state is the 3rd of the line, utime the 14th, stime the 15th.
    for (int k = 3; k <= 15 && rest >> field; ++k) {
      if (k == 14) utime = std::stoull(field);
      if (k == 15) stime = std::stoull(field);
    }
    out[atoi(e->d_name)] = {line.substr(open + 1, close - open - 1), utime + stime};
  }
  closedir(d);
  return out;
}

// The times a thread of the process has gone to sleep (its voluntary context switches).
uint64_t thread_sleeps(int tid) {
  std::ifstream f("/proc/self/task/" + std::to_string(tid) + "/status");
  std::string key;
  uint64_t n = 0;
  while (f >> key) {
    if (key == "voluntary_ctxt_switches:") {
      f >> n;
      break;
    }
  }
  return n;
}

int tick_thread_id(const std::map<int, thread_cpu>& threads) {
  for (const auto& [tid, t] : threads)
    if (t.name == TICK_THREAD) return tid;
  return 0;
}

double thread_cpu_s() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The floors, from a bare thread that wakes wakes_per_s times a second from an armed timer
// (timerfd, armed at each wake-up for the next one) and posts a semaphore to a thread waiting
// on it. Both threads are made here, so they run on the processors of the calling thread, which
// are the unit's. Over FLOOR_MS.
struct bare_floor {
  double timer_pct = 0;   // the timer thread's share of one core
  double sleep_us = 0;    // CPU time of both threads per time one of them slept and was woken
};
bare_floor bare_timer(double wakes_per_s) {
  if (wakes_per_s < 1) return {};
  const int fd = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
  if (fd < 0) return {-1, -1};
  sem_t sem;
  sem_init(&sem, 0, 0);
  std::atomic<bool> done{false};
  double waiter_s = 0;
  std::thread waiter([&] {
    const double c0 = thread_cpu_s();
    while (sem_wait(&sem) == 0 && !done.load()) {
    }
    waiter_s = thread_cpu_s() - c0;
  });
  double ticker_s = 0;
  int64_t woken = 0;
  std::thread ticker([&] {
    const int64_t period_ns = static_cast<int64_t>(1e9 / wakes_per_s);
    const int64_t wakes = static_cast<int64_t>(wakes_per_s * FLOOR_MS / 1000);
    timespec base{};
    clock_gettime(CLOCK_MONOTONIC, &base);
    const int64_t base_ns = int64_t(base.tv_sec) * 1000000000 + base.tv_nsec;
    const double c0 = thread_cpu_s();
    for (int64_t k = 1; k <= wakes; ++k) {
      const int64_t at = base_ns + k * period_ns;
      itimerspec its{{0, 0}, {static_cast<time_t>(at / 1000000000), static_cast<long>(at % 1000000000)}};
      timerfd_settime(fd, TFD_TIMER_ABSTIME, &its, nullptr);
      uint64_t n = 0;
      if (read(fd, &n, sizeof n) != sizeof n) break;
      sem_post(&sem);
      woken = k;
    }
    ticker_s = thread_cpu_s() - c0;
  });
  ticker.join();
  done.store(true);
  sem_post(&sem);
  waiter.join();
  sem_destroy(&sem);
  close(fd);
  bare_floor out;
  out.timer_pct = 100.0 * ticker_s / (FLOOR_MS / 1000.0);
  if (woken > 0) out.sleep_us = 1e6 * (ticker_s + waiter_s) / (2.0 * static_cast<double>(woken));
  return out;
}

// Runs the window's event loop for ms, as the application's own loop runs it.
void run_events(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

template <class P>
bool run_until(P pred, int ms) {
  const auto end = clk::now() + std::chrono::milliseconds(ms);
  while (clk::now() < end) {
    if (pred()) return true;
    QTest::qWait(20);
  }
  return pred();
}

// Measures the process over the measuring time of the event loop and prints the state's line.
double measure(const char* state) {
  auto t0 = threads_cpu();
  const int tick = tick_thread_id(t0);
  std::map<int, uint64_t> sleeps0;
  for (const auto& [tid, t] : t0) sleeps0[tid] = thread_sleeps(tid);
  double c0 = process_cpu_s();
  auto w0 = clk::now();
  run_events(g_measure_ms);
  double wall = std::chrono::duration<double>(clk::now() - w0).count();
  double pct = 100.0 * (process_cpu_s() - c0) / wall;
  auto t1 = threads_cpu();
  // Sleeps over the time, of every thread that lived through it.
  double all_sleeps = 0, tick_sleeps = 0;
  for (const auto& [tid, t] : t1) {
    auto it = sleeps0.find(tid);
    if (it == sleeps0.end()) continue;
    const uint64_t now = thread_sleeps(tid);
    const double n = now > it->second ? static_cast<double>(now - it->second) : 0;
    all_sleeps += n;
    if (tid == tick) tick_sleeps = n;
  }
  const double tick_wakes = tick_sleeps / wall, all_wakes = all_sleeps / wall;
  printf("%-12s %6.2f %% of a core over %.1f s   target %.1f %%   %s\n", state, pct, wall, TARGET_PCT,
         pct <= TARGET_PCT ? "met" : "NOT MET");
  // The busiest threads over the same time.
  const double hz = static_cast<double>(sysconf(_SC_CLK_TCK));
  std::vector<std::pair<double, std::string>> busy;
  for (const auto& [tid, t] : t1) {
    auto it = t0.find(tid);
    uint64_t before = it == t0.end() ? 0 : it->second.ticks;
    double p = 100.0 * static_cast<double>(t.ticks - before) / hz / wall;
    if (p > 0) busy.push_back({p, t.name + " (" + std::to_string(tid) + ")"});
  }
  std::sort(busy.rbegin(), busy.rend());
  for (size_t k = 0; k < busy.size() && k < 6; ++k) printf("    %6.2f %%  %s\n", busy[k].first, busy[k].second.c_str());
  if (tick && t0.count(tick) && t1.count(tick)) {
    const double tick_pct = 100.0 * static_cast<double>(t1[tick].ticks - t0[tick].ticks) / hz / wall;
    const bare_floor bare = bare_timer(tick_wakes);
    printf("    tick thread %.2f %% at %.0f wake-ups a second; floor, a bare timer thread waking as often: %.2f %%\n",
           tick_pct, tick_wakes, bare.timer_pct);
    // What the threads' sleeping and waking alone costs: as many wake-ups at what one costs the
    // bare pair.
    printf("    all threads %.0f wake-ups a second; floor, bare threads waking as often (%.1f us each): %.2f %%\n",
           all_wakes, bare.sleep_us, all_wakes * bare.sleep_us / 1e4);
  }
  fflush(stdout);
  return pct;
}

QPoint bezel_key(CSimulatorWnd& w, uint32_t bit) {
  for (const sim_key_def& k : sim_key_tbl)
    if (k.bit == bit) {
      QPoint at((k.rc.left + k.rc.right) / 2, (k.rc.top + k.rc.bottom) / 2);
      return QPoint(at.x() * w.view()->width() / 1266, at.y() * w.view()->height() / 902);
    }
  return {};
}

void click(CSimulatorWnd& w, QPoint at) {
  QTest::mousePress(w.view(), Qt::LeftButton, Qt::NoModifier, at);
  QTest::qWait(150);
  QTest::mouseRelease(w.view(), Qt::LeftButton, Qt::NoModifier, at);
}

bool power_up(CSimulatorWnd& w) {
  const sim_rect& r = w.input().live_key(SIM_PWR_KEY_ROW);
  QPoint pwr((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  for (int tries = 0; tries < 40; ++tries) {
    QTest::mousePress(w.view(), Qt::LeftButton, Qt::NoModifier, pwr);
    bool booted = run_until([] { return TSK_sch_running == 1; }, 1000);
    QTest::mouseRelease(w.view(), Qt::LeftButton, Qt::NoModifier, pwr);
    if (booted) return true;
  }
  return false;
}

// The screen's capture (a 24-bit BMP of 1024 x 768), empty when it cannot be taken.
std::vector<uint8_t> screen() {
  const int32_t n = gdi_pvg_capture_screen();
  std::vector<uint8_t> c(n > 0 ? size_t(n) : 0);
  if (n <= 0 || gdi_pvg_read_screen_capture(c.data(), n, 0) != 0) c.clear();
  return c;
}

std::string g_dir;   // the working directory, removed at the end

// The working directory as the start script makes it, in a new folder under /tmp.
bool set_up_as_the_start_script() {
  char tmpl[] = "/tmp/idle_bench_XXXXXX";
  const char* d = mkdtemp(tmpl);
  if (!d || chdir(d) != 0) return false;
  g_dir = d;
  std::error_code ec;
  fs::copy(DEMO_UNIT_DIR, "nonvol", fs::copy_options::recursive, ec);
  if (ec) return false;
  fs::copy_file(DEMO_DATACARD, "datacard1.img", ec);
  if (ec) return false;
  setenv("XDG_CONFIG_HOME", (std::string(d) + "/config").c_str(), 1);
  QSettings s(QSettings::IniFormat, QSettings::UserScope, "TAVRIK International", "simhost");
  s.setValue("Simulator Settings/Default/Sys_ID_1", 0);
  s.setValue("Simulator Settings/Default/Sys_ID_2", 0);
  s.setValue("Simulator Settings/Default/Sys_ID_3", 1);
  return true;
}

void remove_dir() {
  std::error_code ec;
  if (!g_dir.empty() && chdir("/") == 0) fs::remove_all(g_dir, ec);
}

int fail(const char* why) {
  fprintf(stderr, "FAILED: %s\n", why);
  remove_dir();
  fflush(nullptr);
  _Exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (const char* ms = getenv("ORL_IDLE_BENCH_MS")) g_measure_ms = std::max(1000, atoi(ms));
  if (!set_up_as_the_start_script()) return fail("the working directory could not be made");
  // A desktop's screen, on which the window opens at the bezel's full size.
  FILE* f = fopen("screens.json", "w");
  if (!f) return fail("the screen file could not be made");
  fprintf(f, "{\"screens\": [{\"name\": \"s\", \"x\": 0, \"y\": 0, \"width\": 1920, \"height\": 1200}]}");
  fclose(f);
  setenv("QT_QPA_PLATFORM", "offscreen:configfile=screens.json", 1);
  QApplication app(argc, argv);
  app.setOrganizationName("TAVRIK International");
  app.setApplicationName("simhost");
  auto w = std::make_unique<CSimulatorWnd>(QStringList{"simhost"}, true);
  w->show();
  if (!QTest::qWaitForWindowExposed(w.get())) return fail("window not exposed");
  if (!run_until([] { return TSK_sch_running == 0 && sim_awaiting_power_key(); }, 10000))
    return fail("the host did not wait for the power key");
  run_events(SETTLE_MS);
  printf("CPU time of the whole process (getrusage), share of one core\n");
  measure("before power");

  if (!power_up(*w)) return fail("the power key did not boot the unit");
  if (!run_until([] { return TSK_pvg_proc_status(MNGR_PROC) == RUNNING && TSK_pvg_proc_status(PWRP_PROC) == RUNNING; },
                 60000))
    return fail("the unit did not reach the splash");
  run_events(SETTLE_MS);
  measure("splash");

  bool ended = false;
  for (int tries = 0; tries < 30 && !ended; ++tries) {
    click(*w, bezel_key(*w, ENT_BIT));
    ended = run_until([] { return TSK_pvg_proc_status(PWRP_PROC) != RUNNING; }, 1000);
  }
  if (!ended) return fail("ENT did not end the power-up page");
  if (!run_until([] { return TSK_pvg_proc_status(MFD_APP_PROC) == RUNNING; }, 60000))
    return fail("the display's application did not start");
  run_events(SETTLE_MS);
  measure("first page");

  // The first softkey opens the ENGINE page: the screen changes and then holds still.
  const std::vector<uint8_t> map_page = screen();
  if (map_page.empty()) return fail("the screen could not be captured");
  bool engine = false;
  for (int tries = 0; tries < 5 && !engine; ++tries) {
    click(*w, bezel_key(*w, SKEY_1_BIT));
    engine = run_until([&] { return screen() != map_page; }, 5000);
  }
  if (!engine) return fail("the first softkey did not open the ENGINE page");
  run_events(SETTLE_MS);
  measure("engine page");

  w->close();
  w.reset();
  remove_dir();
  fflush(nullptr);
  _Exit(0);
}
