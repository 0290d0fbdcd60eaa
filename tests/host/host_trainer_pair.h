// Two trainers side by side on the data bus over UDP on loopback: each one a child process of the
// test program (forked before the program made anything of Qt), with its own working directory,
// nonvolatile memory copied from the demo unit, settings profile and offscreen window, powered up
// with its power key. Both take the same port offset (ORL_ETHR_UDP_OFFSET); one of them swaps its
// first Ethernet port, so that each receives what the other sends.
//
// What a trainer does for the test runs in its own I/O process D (a process this system does not
// contain): the program's header of that process names pair_watch_main. Started by the unit's
// process manager, it runs the role's start hook (for example a registry tag written) and then
// looks at the unit every 10 ms of its kernel clock: its bus online mask, the unit watch's offline
// mask, whether an alert of the role's is up and a value the role follows (a registry item, say).
// Each change goes into a log in memory shared with the test program, with the kernel time at
// which it was seen and the other unit's kernel time as its watcher last told it, so that the
// test judges the units' timing by their own clocks. The test program gives a child knobs to turn
// and the power-up page to end, one command at a time, which the child's window takes as the
// mouse's. A child
// ends when the test kills it (a unit switched off at once) or after its bound of wall-clock time.
#pragma once
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QSettings>
#include <QTest>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "CSimulatorWnd.h"
#include "host_own_processor.h"
#include "host_test_proc.h"
#include "host_trainer.h"
#include "hwm_hsdb_pvg.h"
#include "sim_bezel.h"
#include "sys_alrt_pvg.h"
#include "sys_pvg.h"
#include "tsk_krnl.h"
#include "tsk_pvg.h"
#include "tsk_types.h"

namespace host_test {

constexpr uint32_t PAIR_IOHUB_D_PROC = 12, PAIR_IOHUB_D_TASK = 28;
constexpr uint32_t PAIR_LOG_MAX = 512, PAIR_LOOK_MS = 10, PAIR_ALERTS = 4;
// Wall-clock bound of a child's life: far beyond what any test of a pair waits.
constexpr int PAIR_CHILD_BOUND_MS = 900000;

// One trainer of a pair: the unit's three system identifiers, whether its first Ethernet port is
// swapped, the alerts its watcher follows, a hook run once on its watcher task (in the running
// unit) before the watching starts, and one that gives the value the watcher follows (null: none).
struct pair_role {
  const char* name;
  int sys_id[3];
  bool swap_port1;
  uint16_t alerts[PAIR_ALERTS];
  void (*on_start)();
  uint32_t (*look)();
};

// A change seen on a unit: its kernel time, bus online mask, offline mask, alert bits (bit k: the
// role's alert k is up), the followed value, and the other unit's kernel time as its watcher last
// published it (0 while it has none).
struct pair_event {
  uint32_t ms, online, offline, alerts, value, peer_ms;
};

// What the test program asks of a child's window: a knob zone pressed for one step (its row of
// the knob table), or the power-up page ended with ENT.
enum : uint32_t { PAIR_CMD_KNOB = 1, PAIR_CMD_END_PWRP = 2 };

// What one child shows the test program.
struct pair_view {
  std::atomic<int32_t> pid;
  std::atomic<uint32_t> state;   // PAIR_* below
  std::atomic<uint32_t> ms;      // the unit's kernel clock, as the watcher last saw it
  std::atomic<uint32_t> pwrp_done;  // the power-up has ended (on a flight display at once)
  std::atomic<uint32_t> events;
  pair_event log[PAIR_LOG_MAX];
  char dir[128];
  // One command at a time: kind and argument written, then seq raised; the child sets ok and
  // then done to seq once it has carried it out.
  uint32_t cmd_kind, cmd_arg;
  std::atomic<uint32_t> cmd_seq, cmd_done;
  std::atomic<int32_t> cmd_ok;
};
enum : uint32_t { PAIR_NONE = 0, PAIR_STARTING = 1, PAIR_WATCHING = 2, PAIR_FAILED = 3 };
static_assert(std::atomic<uint32_t>::is_always_lock_free);

// The shared views of the program's children, one per role slot, and the slot this process plays
// (-1 in the test program itself).
struct pair_shared {
  pair_view unit[2];
};
inline pair_shared*& pair_mem() {
  static pair_shared* m = nullptr;
  return m;
}
inline int& pair_slot() {
  static int s = -1;
  return s;
}
inline const pair_role*& pair_role_of_child() {
  static const pair_role* r = nullptr;
  return r;
}

// The unit watch's offline mask, behind the region file's 12-byte header; all ones when the
// region cannot be read.
inline uint32_t pair_offline_mask() {
  uint8_t rgn[16] = {};
  if (!read_unit_file("/shr_mem/iohub_cnfg_intf.shr", rgn, sizeof rgn, false)) return 0xFFFFFFFFu;
  uint32_t m = 0;
  memcpy(&m, rgn + 12, 4);
  return m;
}

// The display manager has ended the power-up: the display's state is normal or reversionary
// (not yet set at the start, then the power-up's).
inline bool pair_power_up_ended() {
  constexpr uint8_t STATE_RVSN = 1, STATE_NORMAL = 2;
  uint8_t state = 0;
  SYS_enter_krnl();
  SYS_pvg_var_ctrl(SYS_VAR_STATE, &state);
  SYS_exit_krnl();
  return state == STATE_RVSN || state == STATE_NORMAL;
}

inline bool pair_alert_up(uint16_t id) {
  SYS_alrt_hdr_type hdr{};
  hdr.id = id;
  SYS_enter_krnl();
  const bool set = SYS_pvg_alrt_id_is_set(&hdr, nullptr);
  SYS_exit_krnl();
  return set;
}

// The watcher: the main task of the program's I/O process D in a child trainer.
inline void pair_watch_main() {
  TSK_pvg_set_proc_status(PROC_RUNNING);
  pair_view* v = pair_mem() && pair_slot() >= 0 ? &pair_mem()->unit[pair_slot()] : nullptr;
  const pair_role* r = pair_role_of_child();
  if (v && r) {
    if (r->on_start) r->on_start();
    v->state = PAIR_WATCHING;
    const pair_view& peer = pair_mem()->unit[pair_slot() ^ 1];
    pair_event last{0, 0xFFFFFFFFu, 0, 0xFFFFFFFFu, 0, 0};
    for (;;) {
      pair_event e{tsk_ms_counter, HWM_pvg_hsdb_get_lrus_online(), pair_offline_mask(), 0, 0, peer.ms.load()};
      for (uint32_t k = 0; k < PAIR_ALERTS; ++k)
        if (r->alerts[k] && pair_alert_up(r->alerts[k])) e.alerts |= 1u << k;
      if (r->look) e.value = r->look();
      v->pwrp_done = pair_power_up_ended() ? 1 : 0;
      v->ms = e.ms;
      if (e.online != last.online || e.offline != last.offline || e.alerts != last.alerts || e.value != last.value) {
        const uint32_t n = v->events.load();
        if (n < PAIR_LOG_MAX) {
          v->log[n] = e;
          v->events = n + 1;
        }
        last = e;
      }
      TSK_pvg_suspend(PAIR_LOOK_MS);
    }
  }
  for (;;) {
    uint32_t bits = 0;
    TSK_pvg_wait_evnt(&bits);
  }
}

inline void pair_set_text(const char* name, const char* value) {
  QSettings(QSettings::IniFormat, QSettings::UserScope, "TAVRIK International", "simhost")
      .setValue(QString("Simulator Settings/Default/") + name, value);
}

// The power-up ended: by ENT on the power-up page once it runs (held until the display manager
// has ended the power-up, at most three presses); a flight display ends it by itself.
inline bool pair_end_power_up_page(CSimulatorWnd& w, const pair_view& v) {
  constexpr uint32_t PWRP_PROC = 9, ENT_BIT = 53;
  constexpr int START_MS = 60000, END_MS = 10000;
  auto ended = [&] { return v.pwrp_done.load() != 0; };
  if (!poll_until([&] { return ended() || TSK_pvg_proc_status(PWRP_PROC) == PROC_RUNNING; }, START_MS)) return false;
  for (int i = 0; i < 3 && !ended(); ++i) hold_key_until(w, ENT_BIT, ended, END_MS);
  return ended();
}

// A knob's zone pressed for one step, held by both clocks; false when the bezel did not take it
// as that knob's code.
inline bool pair_turn_knob(CSimulatorWnd& w, const sim_knob_def& k) {
  const QPoint at = key_centre(k.rc);
  QTest::mousePress(w.view(), Qt::LeftButton, Qt::NoModifier, at);
  const bool hit = ((w.input().knobs() >> k.pos) & 7u) == k.code;
  hold_by_kernel_clock(KNOB_HOLD_MS);
  QTest::mouseRelease(w.view(), Qt::LeftButton, Qt::NoModifier, at);
  return hit;
}

// Carries out the test program's command, when one is waiting.
inline void pair_run_command(CSimulatorWnd& w, pair_view& v) {
  const uint32_t seq = v.cmd_seq.load();
  if (seq == v.cmd_done.load()) return;
  bool ok = false;
  switch (v.cmd_kind) {
    case PAIR_CMD_KNOB:
      if (v.cmd_arg < static_cast<uint32_t>(SIM_KNOB_CNT)) ok = pair_turn_knob(w, sim_knob_tbl[v.cmd_arg]);
      break;
    case PAIR_CMD_END_PWRP:
      ok = pair_end_power_up_page(w, v);
      break;
    default:
      break;
  }
  v.cmd_ok = ok ? 1 : 0;
  v.cmd_done = seq;
}

// A child's life: its directory, its settings, its window, the power key, then the window's
// events and the test program's commands until it is killed or its bound runs out. Its exit
// status says how far it came.
[[noreturn]] inline void pair_child(int slot, const pair_role& role, uint32_t port_offset, const char* unit_dir) {
  pair_slot() = slot;
  pair_role_of_child() = &role;
  pair_view& v = pair_mem()->unit[slot];
  v.state = PAIR_STARTING;
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("ORL_ETHR_UDP_OFFSET", std::to_string(port_offset).c_str(), 1);
  take_own_processor();
  char tmpl[] = "/tmp/simhost_pair_XXXXXX";
  if (!mkdtemp(tmpl) || chdir(tmpl) != 0) _exit(10);
  dir() = tmpl;
  snprintf(v.dir, sizeof v.dir, "%s", tmpl);
  const std::string screens = dir() + "/screens.json";
  if (FILE* f = fopen(screens.c_str(), "w")) {
    fprintf(f, "{\"screens\": [{\"name\": \"s\", \"x\": 0, \"y\": 0, \"width\": 1920, \"height\": 1200}]}");
    fclose(f);
  }
  setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screens).c_str(), 1);
  setenv("XDG_CONFIG_HOME", (dir() + "/cfg").c_str(), 1);
  static int argc = 1;
  static char arg0[] = "simhost";
  static char* argv[] = {arg0, nullptr};
  QApplication app(argc, argv);
  if (!copy_unit(unit_dir).empty()) _exit(11);
  set_setting("Sys_ID_1", role.sys_id[0]);
  set_setting("Sys_ID_2", role.sys_id[1]);
  set_setting("Sys_ID_3", role.sys_id[2]);
  set_setting("SwapPorts1", role.swap_port1 ? 1 : 0);
  pair_set_text("ethrport1", "127.0.0.1");
  // The console of the unit stays in its directory, for a person to look at.
  ConsoleText err(dir() + "/stderr.txt");
  CSimulatorWnd w({"simhost"}, true);
  w.show();
  if (!QTest::qWaitForWindowExposed(&w)) _exit(12);
  if (!power_up(w)) {
    v.state = PAIR_FAILED;
    _exit(13);
  }
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(PAIR_CHILD_BOUND_MS);
  while (std::chrono::steady_clock::now() < end) {
    QTest::qWait(50);
    pair_run_command(w, v);
  }
  _exit(14);
}

// The test program's side: the shared views, children started and killed, their logs read.
class trainer_pair {
 public:
  explicit trainer_pair(uint32_t port_offset) : offset_(port_offset) {
    void* m = mmap(nullptr, sizeof(pair_shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (m != MAP_FAILED) pair_mem() = new (m) pair_shared{};
  }
  ~trainer_pair() {
    for (int s = 0; s < 2; ++s) stop(s);
    if (pair_mem()) munmap(pair_mem(), sizeof(pair_shared));
    pair_mem() = nullptr;
  }
  bool ok() const { return pair_mem() != nullptr; }

  // Starts the trainer of a slot (0 or 1) as a new child; its log starts empty.
  bool start(int slot, const pair_role& role, const char* unit_dir) {
    pair_view& v = pair_mem()->unit[slot];
    v.state = PAIR_NONE;
    v.events = 0;
    v.ms = 0;
    v.pwrp_done = 0;
    v.cmd_seq = 0;
    v.cmd_done = 0;
    fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) pair_child(slot, role, offset_, unit_dir);
    v.pid = pid;
    return true;
  }

  // Kills a slot's trainer at once, as a unit loses its power, and removes its directory.
  void stop(int slot) {
    pair_view& v = pair_mem()->unit[slot];
    const pid_t pid = v.pid.exchange(0);
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    int st = 0;
    waitpid(pid, &st, 0);
    std::error_code ec;
    if (v.dir[0]) std::filesystem::remove_all(v.dir, ec);
    v.dir[0] = 0;
  }

  pair_view& view(int slot) { return pair_mem()->unit[slot]; }

  // Waits (wall clock, at most ms) until pred holds; false when a child ended or failed first.
  template <class P>
  bool wait_for(P pred, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      if (pred()) return true;
      for (int s = 0; s < 2; ++s) {
        const pid_t pid = view(s).pid.load();
        int st = 0;
        if (view(s).state == PAIR_FAILED || (pid > 0 && waitpid(pid, &st, WNOHANG) == pid)) {
          if (pid > 0 && view(s).state != PAIR_FAILED) view(s).pid = 0;
          return pred();
        }
      }
      usleep(20000);
    }
    return pred();
  }

  // Gives a slot's trainer a command and waits (wall clock, at most bound_ms) until it has been
  // carried out; false when it was not, or failed.
  bool command(int slot, uint32_t kind, uint32_t arg, int bound_ms) {
    pair_view& v = view(slot);
    const uint32_t seq = v.cmd_done.load() + 1;
    v.cmd_kind = kind;
    v.cmd_arg = arg;
    v.cmd_ok = 0;
    v.cmd_seq = seq;
    return wait_for([&] { return v.cmd_done.load() == seq; }, bound_ms) && v.cmd_done.load() == seq && v.cmd_ok == 1;
  }

  // Waits until the slot's watcher runs and its kernel clock has passed ms more.
  bool kernel_time_passes(int slot, uint32_t ms, int bound_ms) {
    if (!wait_for([&] { return view(slot).state == PAIR_WATCHING; }, bound_ms)) return false;
    const uint32_t from = view(slot).ms;
    return wait_for([&] { return view(slot).ms - from >= ms; }, bound_ms);
  }

  // The first event of a slot's log at or after index from for which pred holds; -1 when none.
  template <class P>
  int32_t find_event(int slot, uint32_t from, P pred) {
    const uint32_t n = view(slot).events.load();
    for (uint32_t i = from; i < n; ++i)
      if (pred(view(slot).log[i])) return static_cast<int32_t>(i);
    return -1;
  }

  // The last bytes (at most max) of a slot's console, for a failure's message.
  std::string console_tail(int slot, size_t max = 4000) {
    if (!view(slot).dir[0]) return std::string();
    std::ifstream f(std::string(view(slot).dir) + "/stderr.txt");
    std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    return s.size() > max ? s.substr(s.size() - max) : s;
  }

  // A slot's log, one event a line, for a failure's message.
  std::string log_text(int slot) {
    std::string s;
    const uint32_t n = view(slot).events.load();
    for (uint32_t i = 0; i < n; ++i) {
      char line[128];
      const pair_event& e = view(slot).log[i];
      snprintf(line, sizeof line, "%u ms (other %u ms): online %08x offline %08x alerts %x value %08x\n", e.ms,
               e.peer_ms, e.online, e.offline, e.alerts, e.value);
      s += line;
    }
    return s;
  }

 private:
  uint32_t offset_;
};

}  // namespace host_test
