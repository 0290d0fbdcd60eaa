// The navigation task on the kernel: a scale request (0x8008) from another task until the
// client's NAV_get_setup sees the new code, and one adoption of a crossfilled synchronisation
// record (0x8009) until the client's NAV_user_modified sees it, and one GPS receiver state
// (0x8001) from its send by another task until a third task's pvt_intf_get_posn returns its
// position; beside a floor that hands the
// same request message between two tasks (the host wakes one task, which sends the message to
// the other, which takes it from its queue and checks its bytes) and a memcpy of the
// 13528-byte crossfill block, in the same run. A floor message that arrives changed fails the
// benchmark. Run by hand (./bench/navapp_bench).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <ctime>
#include <vector>

#include "bench_floor.h"
#include "bench_host_wait.h"
#include "fil_krnl.h"
#include "gps_pvt.h"
#include "iop_gps_state.h"
#include "krnl_boot.h"
#include "mem_krnl.h"
#include "nav_intf.h"
#include "nav_intf_rqst.h"
#include "plat_thread.h"
#include "pvt_intf.h"
#include "reg_pvg.h"
#include "sys_krnl.h"
#include "tsk_proc_hdrs.h"
#include "utl_bytes.h"

extern "C" int SIM_get_timescale(void) { return 0; }
extern "C" void SIM_sleep(uint32_t ms) { plat_sleep_ms(ms); }

namespace {

using bench_host::mono_ns;
using bench_host::wait_until;

enum : uint32_t { OPER = 1, PING = 31, PONG = 32, NAV = 35 };
enum : uint32_t { EV_CMD = 0x200, EV_GO = 0x400, EV_STATE = 0x800, EV_PING = 0x1000 };
enum : uint32_t { CMD_REG = 1, CMD_SCALE = 2, CMD_STORE = 3, CMD_ADOPT = 4, CMD_STATE = 5 };
constexpr int kRounds = 200;
constexpr int kPollLimit = 100000;
int g_failed = 0;
constexpr uint32_t kMsgSize = 204, kQueueDepth = 32;   // the navigation task's message queue

std::atomic<uint32_t> g_cmd{0};
std::atomic<uint32_t> g_arg{0};
std::atomic<int32_t> g_result{0};
std::atomic<uint32_t> g_done{0};
std::atomic<uint64_t> g_seen_ns{0};
std::atomic<uint64_t> g_pong_ns{0};
std::atomic<uint32_t> g_pong_cnt{0};
std::atomic<uint32_t> g_pong_bad{0};   // floor messages that arrived with other bytes
uint8_t g_blk[NAV_XFILL_SIZE];
uint8_t g_user_mod;
std::atomic<uint64_t> g_sent_ns{0};
std::atomic<uint32_t> g_state_bad{0};   // states whose send failed
IOP_gps_state_data_type g_state;

// A three-dimensional fix at rest, its latitude moved by round, so that each round's position is
// new (and, at rest, read back as sent).
void make_state(uint32_t round) {
  memset(&g_state, 0, sizeof g_state);
  g_state.fix = PVT_THREE_D;
  g_state.posn[0] = 0.6806784082777885 + 1e-7 * round;
  g_state.posn[1] = -1.6580627893946132;
  g_state.alt = 320;
}

// A crossfill block of a direct-to off route whose change counter is chg.
void make_block(uint8_t chg) {
  memset(g_blk, 0, sizeof g_blk);
  g_blk[0] = 1;
  uint8_t* r = g_blk + NAV_XFILL_BLK_OFST;
  r[0] = 255;
  r[3] = 3;
  r[6] = 2;
  r[9] = chg;
  utl_put_le32(r + 12, 0x1234);
  memcpy(r + 44, "KXYZ", 4);
  r[92 + 2] = 1;
}

int32_t run_cmd(uint32_t cmd) {
  switch (cmd) {
    case CMD_REG:
      reg_init_all();
      reg_finish_deferred_fmt();
      NAV_user_modified(&g_user_mod);
      return reg_state == REG_STATE_READY ? 0 : -1;
    case CMD_SCALE: {
      uint8_t m[204] = {};
      utl_put_le16(m, 0x8008);
      m[4] = static_cast<uint8_t>(g_arg.load());
      if (TSK_pvg_send_msg(NAV, m, 200, 1) != TSK_OK) return -1;
      uint8_t setup[2] = {};
      for (int i = 0; i < kPollLimit; ++i)
        if (NAV_get_setup(setup) && setup[1] == m[4]) {
          g_seen_ns.store(mono_ns(), std::memory_order_relaxed);
          return 0;
        }
      return -2;
    }
    case CMD_STORE:
      make_block(static_cast<uint8_t>(g_arg.load()));
      return REG_write(NAV_XFILL_TAG, g_blk, sizeof g_blk);
    case CMD_ADOPT: {
      uint8_t m[204] = {};
      utl_put_le16(m, NAV_RQST_XFILL);
      if (TSK_pvg_send_msg(NAV, m, 200, 1) != TSK_OK) return -1;
      for (int i = 0; i < kPollLimit; ++i)
        if (NAV_user_modified(&g_user_mod)) {
          g_seen_ns.store(mono_ns(), std::memory_order_relaxed);
          return 0;
        }
      return -2;
    }
    case CMD_STATE: {
      make_state(g_arg.load());
      g_sent_ns.store(mono_ns(), std::memory_order_relaxed);
      TSK_pvg_send_evnt(PING, EV_STATE);
      double p[2] = {};
      for (int i = 0; i < kPollLimit; ++i)
        if (pvt_intf_get_posn(0, p) && p[0] == g_state.posn[0]) {
          g_seen_ns.store(mono_ns(), std::memory_order_relaxed);
          return 0;
        }
      return -2;
    }
  }
  return -3;
}

void oper_main() {
  for (;;) {
    uint32_t bits = 0;
    TSK_pvg_wait_evnt(&bits);
    if (!(bits & EV_CMD)) continue;
    g_result.store(run_cmd(g_cmd.load()));
    g_done.fetch_add(1, std::memory_order_release);
  }
}

// The scale request's message as the operator sends it, for the code in g_arg.
void scale_msg(uint8_t* m) {
  memset(m, 0, kMsgSize);
  utl_put_le16(m, 0x8008);
  m[4] = static_cast<uint8_t>(g_arg.load());
}

// The floor's first task: on EV_GO sends the scale request's message to the second; on
// EV_STATE sends the operator's receiver state to the position task.
void ping_main() {
  for (;;) {
    uint32_t bits = 0;
    TSK_pvg_wait_evnt(&bits);
    if (bits & EV_STATE) {
      uint8_t rec[sizeof g_state];
      memcpy(rec, &g_state, sizeof rec);
      if (gps_pvt_send_state(rec) != TSK_OK) g_state_bad.fetch_add(1);
    }
    if (!(bits & EV_GO)) continue;
    uint8_t m[kMsgSize];
    scale_msg(m);
    if (TSK_pvg_send_msg(PONG, m, 200, 1) != TSK_OK) g_pong_bad.fetch_add(1);
  }
}

// The floor's second task: takes each message from its queue, compares it with the request
// sent and stamps the time.
void pong_main() {
  for (;;) {
    uint32_t bits = 0;
    TSK_pvg_wait_evnt(&bits);
    if (!(bits & TSK_EVNT_MSG)) continue;
    uint8_t m[kMsgSize], want[kMsgSize];
    uint32_t from = 0, len = 0;
    while (TSK_pvg_get_msg_len(m, &from, &len) == TSK_OK) {
      scale_msg(want);
      if (from != PING || memcmp(m, want, kMsgSize) != 0) g_pong_bad.fetch_add(1);
      g_pong_ns.store(mono_ns(), std::memory_order_relaxed);
      g_pong_cnt.fetch_add(1, std::memory_order_release);
    }
  }
}

bool settled() { return wait_until(krnl_only_background_ready, 5.0); }

// Nanoseconds from the host's command (for a state: the operator's wake of the sender) to the
// operator's stamp; -1 when it failed or hung.
double cmd_ns(uint32_t cmd, uint32_t arg) {
  g_cmd = cmd;
  g_arg = arg;
  uint32_t before = g_done.load(std::memory_order_acquire);
  uint64_t t0 = mono_ns();
  krnl_host_send(OPER, EV_CMD);
  if (!wait_until([&] { return g_done.load(std::memory_order_acquire) != before; }, 5.0) || g_result.load() != 0)
    return -1;
  if (cmd == CMD_STATE) t0 = g_sent_ns.load(std::memory_order_relaxed);
  double ns = static_cast<double>(g_seen_ns.load(std::memory_order_relaxed) - t0);
  settled();
  return ns;
}

double ping_ns(uint32_t arg) {
  g_arg = arg;
  uint32_t before = g_pong_cnt.load(std::memory_order_acquire);
  uint64_t t0 = mono_ns();
  krnl_host_send(PING, EV_GO);
  if (!wait_until([&] { return g_pong_cnt.load(std::memory_order_acquire) != before; }, 5.0)) return -1;
  double ns = static_cast<double>(g_pong_ns.load(std::memory_order_relaxed) - t0);
  settled();
  return ns;
}

const int32_t kOperIds[] = {OPER, PING, PONG};
const tsk_quota_type kPingQuota = {PING, 4, {}};   // as the navigation task's allowance per sender
tsk_desc_type g_oper[3];

// The kernel with its file tree and registry, the operator and the ping-pong pair (process 17)
// and the navigation process (18) running.
class Session {
 public:
  Session() {
    plat_own_code_add(reinterpret_cast<const void*>(&krnl_host_send));
    if (!&tsk_nav_hdr) return;
    g_oper[0] = test_desc(oper_main, 40, "bench operator");
    g_oper[1] = test_desc(ping_main, 10, "bench ping");
    g_oper[2] = test_desc(pong_main, 10, "bench pong");
    g_oper[2].msg_size = kMsgSize;   // the navigation task's queue
    g_oper[2].q_depth = kQueueDepth;
    g_oper[2].quotas = &kPingQuota;
    g_oper[2].quota_cnt = 1;
    if (mem_init(MEM_DESC_OFFSET, MEM_RAM_SIZE) != 0) return;
    tsk_reset();
    tsk_load_hdr(0, &tsk_krnl_hdr);
    krnl_hold_start();
    if (fil_vfs_init() != 0) return;
    sys_var_init();
    reg_state = REG_STATE_NONE;
    FIL_vfs_mkdir("/shr_mem", 0777);
    FIL_vfs_mkdir("/mnt/sys_nand0/usr", 0x755);
    FIL_vfs_mkdir("/mnt/sys_nand0/usr/DEFAULT PROFILE", 0x755);
    FIL_vfs_symlink("/mnt/sys_nand0/usr/DEFAULT PROFILE", "/symlinks/crnt_usr");
    oper_hdr_ = test_hdr(17, 3, kOperIds, g_oper, "BENCH");
    tsk_load_hdr(17, &oper_hdr_);
    tsk_load_hdr(18, &tsk_nav_hdr);
    tsk_boot_dispatch();
    if (!settled()) return;
    for (uint32_t id : {OPER, PING, PONG}) {
      krnl_host_send(id, TSK_EVNT_START);
      if (!settled()) return;
    }
    if (cmd_ns(CMD_REG, 0) < 0) return;
    krnl_host_send(NAV, TSK_EVNT_START);
    if (!settled()) return;
    for (int i = 0; i < 20 && TSK_pvg_proc_status(18) != 5; ++i) {
      tsk_win_step_ticks(1);
      settled();
    }
    ok_ = TSK_pvg_proc_status(18) == 5;
  }
  ~Session() {
    TSK_win_shutdown();
    TSK_sch_running = 0;
  }
  bool ok() const { return ok_; }

 private:
  tsk_hdr_type oper_hdr_{};
  bool ok_ = false;
};

double memcpy_ns() {
  static uint8_t dst[NAV_XFILL_SIZE];
  auto copy = [] {
    memcpy(dst, g_blk, sizeof dst);
    benchmark::DoNotOptimize(dst);
    benchmark::ClobberMemory();
  };
  return bench_floor::round_ns(copy, 1000);
}

void BM_nav_requests(benchmark::State& st) {
  Session s;
  if (!s.ok()) {
    st.SkipWithError("kernel or navigation process not up");
    return;
  }
  for (auto _ : st) {
    std::vector<double> scale, adopt, ping, copy, state;
    for (int r = 0; r < kRounds; ++r) {
      double a = cmd_ns(CMD_SCALE, 1 + r % 4);   // codes 1..4, each differing from the last
      double p = ping_ns(1 + r % 4);
      double st_ns = cmd_ns(CMD_STORE, static_cast<uint32_t>(r % 200 + 10));   // untimed preparation
      double b = st_ns < 0 ? -1 : cmd_ns(CMD_ADOPT, 0);
      double g = cmd_ns(CMD_STATE, static_cast<uint32_t>(r + 1));
      if (g_pong_bad.load() != 0) {
        fprintf(stderr, "FAILED: the floor's message did not arrive as sent\n");
        st.SkipWithError("the floor's message did not arrive as sent");
        g_failed = 1;
        return;
      }
      if (a < 0 || p < 0 || b < 0 || g < 0 || g_state_bad.load() != 0) {
        fprintf(stderr, "round %d: scale %s, ping-pong %s, adoption %s, state %s\n", r, a < 0 ? "failed" : "done",
                p < 0 ? "stuck" : "done", b < 0 ? "failed" : "done", g < 0 || g_state_bad.load() ? "failed" : "done");
        st.SkipWithError("a round did not finish");
        g_failed = 1;
        return;
      }
      scale.push_back(a);
      adopt.push_back(b);
      ping.push_back(p);
      copy.push_back(memcpy_ns());
      state.push_back(g);
    }
    double pm = bench_floor::median(ping), cm = bench_floor::median(copy), am = bench_floor::median(adopt);
    // The benchmark's time is the scale request's; the adoption's two ratios go to the summary.
    bench_floor::report(st, {bench_floor::median(scale), pm}, "0x8008 until NAV_get_setup sees it / message hand-off", 2.3);
    bench_floor::targets().push_back({"one adoption of block 9004 / two-task message hand-off", am / pm, 2.3});
    bench_floor::targets().push_back({"one adoption of block 9004 / memcpy of its 13528 bytes", am / cm, 1500});
    bench_floor::targets().push_back(
        {"one state until another task's pvt_intf_get_posn / message hand-off", bench_floor::median(state) / pm, 3.0});
  }
}
BENCHMARK(BM_nav_requests)->Iterations(1)->Repetitions(bench_floor::reps(3))->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  printf("floor: the host wakes a task that sends the 0x8008 message to a second task, which takes it from its queue\n");
  int rc = bench_floor::main(argc, argv);
  return g_failed ? 1 : rc;
}
