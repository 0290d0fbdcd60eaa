// The map task's request task on the kernel: a view property request (0x8003, the fuel reserve
// time of an open view: a 6-byte request, a 4-byte reply) from a test task through task 33 until
// its reply is back, beside a floor that makes a bare synchronous request of the same sizes
// between two tasks of their own (the second takes it and replies the same 4 bytes at once), in
// the same run. A wrong reply fails the benchmark. Run by hand (./bench/mapproc_bench).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstring>
#include <vector>

#include "bench_floor.h"
#include "bench_host_wait.h"
#include "fil_krnl.h"
#include "krnl_boot.h"
#include "mem_krnl.h"
#include "plat_thread.h"
#include "reg_krnl.h"
#include "reg_pvg.h"
#include "sys_krnl.h"
#include "tsk_proc_hdrs.h"
#include "utl_bytes.h"

extern "C" int SIM_get_timescale(void) { return 0; }
extern "C" void SIM_sleep(uint32_t ms) { plat_sleep_ms(ms); }

namespace {

using bench_host::mono_ns;
using bench_host::wait_until;

enum : uint32_t { OPER = 1, PING = 31, PONG = 32, MAP = 33 };
enum : uint32_t { EV_CMD = 0x200, EV_GO = 0x400 };
enum : uint32_t { CMD_REG = 1, CMD_OPEN = 2, CMD_PROP = 3 };
constexpr int kRounds = 300;
constexpr uint32_t kRqst = 6, kRply = 4, kMsgSize = 148;
int g_failed = 0;

std::atomic<uint32_t> g_cmd{0};
std::atomic<int32_t> g_result{0};
std::atomic<uint32_t> g_done{0};
std::atomic<uint64_t> g_seen_ns{0};
std::atomic<uint32_t> g_ping_cnt{0};
std::atomic<uint32_t> g_bad{0};
uint8_t g_view = 255;

// A synchronous request of n bytes to task `to` with a reply of up to kRply bytes: the reply's
// length when the request was answered with result 0, else -1.
int32_t request(uint32_t to, const uint8_t* m, uint32_t n, uint8_t* rply) {
  tsk_reply_type rp{rply, kRply + 4, -1};
  tsk_rqst_type rq{m, n, &rp, 300, TSK_MODE_RQST};
  if (TSK_pvg_send_msg_ex(to, &rq) != TSK_OK || rp.result != 0) return -1;
  return static_cast<int32_t>(rp.size);
}

int32_t run_cmd(uint32_t cmd) {
  switch (cmd) {
    case CMD_REG: {
      reg_init_all();
      reg_finish_deferred_fmt();
      uint8_t type = 0;   // a configured airframe
      REG_write(6011, &type, 1);
      const int32_t fuel = 2700;
      REG_write(3072, &fuel, 4);
      return reg_state == REG_STATE_READY ? 0 : -1;
    }
    case CMD_OPEN: {
      uint8_t m[12] = {0x09, 0x80, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0};
      uint8_t r[kRply + 4] = {};
      uint8_t big[16] = {};
      tsk_reply_type rp{big, 2, -1};
      tsk_rqst_type rq{m, sizeof m, &rp, 300, TSK_MODE_RQST};
      if (TSK_pvg_send_msg_ex(MAP, &rq) != TSK_OK || big[0] != 0) return -1;
      (void)r;
      g_view = big[1];
      return 0;
    }
    case CMD_PROP: {
      const uint8_t m[kRqst] = {0x03, 0x80, 0, 0, 6, g_view};
      uint8_t r[kRply + 4] = {};
      const int32_t n = request(MAP, m, sizeof m, r);
      g_seen_ns.store(mono_ns(), std::memory_order_relaxed);
      return n == static_cast<int32_t>(kRply) && utl_get_le32(r) == 2700 ? 0 : -2;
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

// The floor's first task: on EV_GO the same request to the second task, and its stamp.
void ping_main() {
  for (;;) {
    uint32_t bits = 0;
    TSK_pvg_wait_evnt(&bits);
    if (!(bits & EV_GO)) continue;
    const uint8_t m[kRqst] = {0x03, 0x80, 0, 0, 6, 0};
    uint8_t r[kRply + 4] = {};
    if (request(PONG, m, sizeof m, r) != static_cast<int32_t>(kRply) || utl_get_le32(r) != 2700) g_bad.fetch_add(1);
    g_seen_ns.store(mono_ns(), std::memory_order_relaxed);
    g_ping_cnt.fetch_add(1, std::memory_order_release);
  }
}

// The floor's second task: takes each request and answers its 4 bytes at once.
void pong_main() {
  for (;;) {
    uint32_t bits = 0;
    TSK_pvg_wait_evnt(&bits);
    if (!(bits & TSK_EVNT_MSG)) continue;
    uint8_t m[kMsgSize];
    uint32_t from = 0, len = 0;
    while (TSK_pvg_get_msg_len(m, &from, &len) == TSK_RQST_RCVD) {
      uint8_t r[kRply];
      utl_put_le32(r, len == kRqst && m[4] == 6 ? 2700 : 0);
      tsk_reply_type rp{r, kRply, 0};
      TSK_pvg_reply_msg(from, &rp);
    }
  }
}

bool settled() { return wait_until(krnl_only_background_ready, 5.0); }

double cmd_ns(uint32_t cmd) {
  g_cmd = cmd;
  const uint32_t before = g_done.load(std::memory_order_acquire);
  const uint64_t t0 = mono_ns();
  krnl_host_send(OPER, EV_CMD);
  if (!wait_until([&] { return g_done.load(std::memory_order_acquire) != before; }, 5.0) || g_result.load() != 0)
    return -1;
  const double ns = static_cast<double>(g_seen_ns.load(std::memory_order_relaxed) - t0);
  settled();
  return ns;
}

double ping_ns() {
  const uint32_t before = g_ping_cnt.load(std::memory_order_acquire);
  const uint64_t t0 = mono_ns();
  krnl_host_send(PING, EV_GO);
  if (!wait_until([&] { return g_ping_cnt.load(std::memory_order_acquire) != before; }, 5.0)) return -1;
  const double ns = static_cast<double>(g_seen_ns.load(std::memory_order_relaxed) - t0);
  settled();
  return ns;
}

const int32_t kOperIds[] = {OPER, PING, PONG};
tsk_desc_type g_oper[3];

// The kernel with its file tree and registry, the operator and the floor's pair (process 17) and
// the map process (13) running with one open view.
class Session {
 public:
  Session() {
    plat_own_code_add(reinterpret_cast<const void*>(&krnl_host_send));
    if (!&tsk_mpm_hdr) return;
    g_oper[0] = test_desc(oper_main, 40, "bench operator");
    g_oper[0].cls = 2;   // may write the airframe items, as the configuration does
    g_oper[1] = test_desc(ping_main, 40, "bench ping");
    g_oper[2] = test_desc(pong_main, 34, "bench pong");   // the request task's priority
    g_oper[2].msg_size = kMsgSize;
    g_oper[2].q_depth = 64;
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
    tsk_load_hdr(13, &tsk_mpm_hdr);
    tsk_boot_dispatch();
    if (!settled()) return;
    for (uint32_t id : {OPER, PING, PONG}) {
      krnl_host_send(id, TSK_EVNT_START);
      if (!settled()) return;
    }
    if (cmd_ns(CMD_REG) < 0) {
      fprintf(stderr, "registry not up\n");
      return;
    }
    krnl_host_send(MAP, TSK_EVNT_START);
    if (!settled()) return;
    // The start-up reports the process running, then waits up to 400 x 100 ms for the aviation
    // database, which this kernel has not, before its request task takes requests.
    for (int i = 0; i < 41000; ++i) {
      tsk_win_step_ticks(1);
      if (!settled()) return;
    }
    if (cmd_ns(CMD_OPEN) < 0) {
      fprintf(stderr, "map process status %u: no view opened\n", TSK_pvg_proc_status(13));
      return;
    }
    ok_ = TSK_pvg_proc_status(13) == 5 && g_view != 255;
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

void BM_map_property(benchmark::State& st) {
  Session s;
  if (!s.ok()) {
    st.SkipWithError("kernel or map process not up");
    g_failed = 1;
    return;
  }
  for (auto _ : st) {
    std::vector<double> prop, floor;
    for (int r = 0; r < kRounds; ++r) {
      const double a = cmd_ns(CMD_PROP);
      const double p = ping_ns();
      if (a < 0 || p < 0 || g_bad.load() != 0) {
        fprintf(stderr, "round %d: property %s, floor %s\n", r, a < 0 ? "failed" : "done",
                p < 0 || g_bad.load() ? "failed" : "done");
        st.SkipWithError("a round did not finish");
        g_failed = 1;
        return;
      }
      prop.push_back(a);
      floor.push_back(p);
    }
    bench_floor::report(st, {bench_floor::median(prop), bench_floor::median(floor)},
                        "0x8003 through task 33 / bare request and reply of the same size", 2.2);
  }
}
BENCHMARK(BM_map_property)->Iterations(1)->Repetitions(bench_floor::reps(3))->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  printf("floor: a task makes a synchronous 6-byte request to a second task, which replies 4 bytes at once\n");
  const int rc = bench_floor::main(argc, argv);
  return g_failed ? 1 : rc;
}
