// The aircraft simulation's step on the kernel: 20 steps of the simulation task (flight model,
// packet records, puts) with I/O processes B and C storing the puts, against the same puts
// recorded once and sent again by the same task without the simulation (the floor: the messages
// and their storing alone), timed in alternating rounds of one run. Both must leave the same
// stored bytes in stores B and C, and no put may be refused, or the benchmark fails. Run by hand
// (./bench/iosim_bench).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "bench_floor.h"
#include "bench_host_wait.h"
#include "demo_sttng.h"
#include "fil_krnl.h"
#include "fil_pvg.h"
#include "hwm_hsdb_krnl.h"
#include "iohub_pkt_intf.h"
#include "iosim.h"
#include "krnl_fixture.h"
#include "krnl_operator.h"
#include "mem_pvg.h"
#include "pvt_intf.h"
#include "pvt_io_prj.h"
#include "reg_krnl.h"
#include "sys_krnl.h"
#include "sys_pvg.h"
#include "tsk_usr.h"
#include "utl_bytes.h"

extern "C" {
uint32_t __real_iop_put_b_pkt_data_sim_proc(uint16_t id, const void* data, uint8_t var_size, uint16_t len,
                                            uint8_t state);
uint32_t __real_iop_put_c_pkt_data_sim_proc(uint16_t id, const void* data, uint8_t var_size, uint16_t len,
                                            uint8_t state);
}

namespace {

enum : uint32_t { EV_WORK = 0x100, EV_FLOOR = 0x200, EV_SNAP = 0x400 };
constexpr uint32_t POS_PROC = 18, POS_TASK = 40, POS_MSG = 204;
constexpr uint32_t STEPS = 20;
constexpr int kRounds = 30;

// One put as the simulation made it.
struct put {
  bool store_c;
  uint16_t id;
  uint8_t var_size, state;
  uint16_t len;
  std::vector<uint8_t> data;
};

std::vector<put> g_recorded;
std::atomic<bool> g_recording{false};
std::atomic<uint32_t> g_done{0};
std::atomic<uint32_t> g_floor_refused{0};
uint32_t g_now = 0;

// The stored bytes of every recorded packet, store B's then C's, with each one's state.
std::vector<uint8_t> g_snap;

std::atomic<uint32_t> g_cmd{0};
std::atomic<int32_t> g_result{1};
uint32_t g_pair[2];

uint32_t data_size(bool c, uint16_t id, uint8_t var_size, uint16_t len) {
  if (var_size) return len;
  iohub_pkt_desc d{};
  const bool known = c ? iohub_c_pkt_get_info(id, &d) : iohub_b_pkt_get_info(id, &d);
  return known ? d.size : 0;
}

void record(bool c, uint16_t id, const void* data, uint8_t var_size, uint16_t len, uint8_t state) {
  if (!g_recording.load(std::memory_order_relaxed)) return;
  const auto* p = static_cast<const uint8_t*>(data);
  const uint32_t n = data_size(c, id, var_size, len);
  g_recorded.push_back({c, id, var_size, state, len, std::vector<uint8_t>(p, p + n)});
}

void snapshot() {
  g_snap.clear();
  uint8_t buf[2048];
  for (const put& p : g_recorded) {
    memset(buf, 0, sizeof buf);
    const uint8_t st = p.store_c ? iohub_c_pkt_get(p.id, buf) : iohub_b_pkt_get(p.id, buf);
    g_snap.push_back(st);
    g_snap.insert(g_snap.end(), buf, buf + p.data.size());
  }
}

void replay() {
  uint32_t refused = 0;
  for (const put& p : g_recorded) {
    const uint32_t r = p.store_c ? __real_iop_put_c_pkt_data_sim_proc(p.id, p.data.data(), p.var_size, p.len, p.state)
                                 : __real_iop_put_b_pkt_data_sim_proc(p.id, p.data.data(), p.var_size, p.len, p.state);
    refused += r != TSK_OK;
  }
  g_floor_refused.fetch_add(refused);
}

// The simulation's task 30 as the benchmark drives it: its start, then on each event 20 steps
// of the kernel's clock, the recorded puts again, or a look at the stores; its messages as the
// task takes them.
void sim_task() {
  tsk_usr_set_proc_status(TSK_PROC_RUNNING);
  iosim_start();
  g_now = tsk_usr_get_timer();
  g_done.fetch_add(1);
  for (;;) {
    uint32_t bits = 0;
    tsk_usr_wait_evnt(&bits);
    if (bits & TSK_EVNT_MSG) {
      uint8_t m[IOSIM_MSG_SIZE];
      uint32_t from = 0, len = 0;
      while (tsk_usr_get_msg_len(m, &from, &len) == TSK_OK) iosim_msg(m, len);
    }
    if (bits & EV_WORK)
      for (uint32_t i = 0; i < STEPS; ++i) iosim_step(g_now += IOSIM_PERIOD_MS);
    if (bits & EV_FLOOR) replay();
    if (bits & EV_SNAP) snapshot();
    if (bits & (EV_WORK | EV_FLOOR | EV_SNAP)) g_done.fetch_add(1);
  }
}

// The position task's stand-in, which I/O process C hands the GPS states to: its region as the
// task publishes it before it has a solution, and every message taken.
void publish_pvt_region() {
  static void* slot;
  static const mem_usr_share_desc d = {PVT_INTF_PATH, MEM_USR_SHARE_PRODUCER, PVT_INTF_SIZE, 0, &slot};
  auto* r = static_cast<uint8_t*>(mem_usr_share_owner_map(&d));
  if (!r || reinterpret_cast<intptr_t>(r) < 0) return;
  memset(r, 0, PVT_INTF_SIZE);
  utl_put_le16(r + PVT_OFS_FIX, PVT_NO_SOLN);
  mem_usr_share_is_valid(&d);
}

void pos_stand_in() {
  publish_pvt_region();
  for (;;) {
    if (!(wait_task_event() & TSK_EVNT_MSG)) continue;
    uint8_t m[POS_MSG];
    uint32_t from = 0;
    while (TSK_pvg_get_msg(m, &from) == TSK_OK) {
    }
  }
}

void operator_main() {
  serve_operator_cmds(g_cmd, g_result, [](uint32_t cmd) -> int32_t {
    switch (cmd) {
      case 1: return TSK_pvg_create_process("sys_iohub_b.exe", 0, g_pair);
      case 2: return TSK_pvg_create_process("sys_iohub_c.exe", 0, g_pair);
      case 4: return start_registry_as_integrity_task();
      case 7:
        // The demo unit's start: 3000 ft, heading 090 true, 110 kt, flown by the controls.
        demo_set_2048(914.4f);
        demo_set_2050(0, 1.5707963f, 0);
        demo_set_2054(56.58889f);
        {
          // The airframe's fuel-flow coefficients, which I/O process C's fuel totaliser reads.
          const float coeff[4] = {1, 0, 1, 0};
          REG_write(6117, coeff, sizeof coeff);
        }
        return 0;
    }
    return 0;
  });
}

// Processes 8 and 11 in demo mode and the simulation task in process 22, driven by hand.
class rig : public KernelTest {
 public:
  void TestBody() override {}
  bool up() {
    SetUp();
    up_ = true;
    if (HasFatalFailure()) return why("the kernel did not boot");
    if (fil_vfs_init() != 0) return why("no file system");
    sys_var_init();
    reg_state = REG_STATE_NONE;
    uint32_t mfd1 = 4, demo = 4;
    if (SYS_pvg_var_ctrl(SYS_VAR_SET_THIS_LRU, &mfd1) != 0 || SYS_pvg_var_ctrl(SYS_VAR_SET_MODE, &demo) != 0)
      return why("the system variables were not set");
    hwm_hsdb_init();
    FIL_vfs_mkdir("/shr_mem", 0777);
    FIL_vfs_mkdir("/dev", 0x755);
    FIL_vfs_mkdir("/mnt/sys_nand0/usr", 0x755);
    FIL_vfs_mkdir("/mnt/sys_nand0/usr/DEFAULT PROFILE", 0x755);
    FIL_vfs_symlink("/mnt/sys_nand0/usr/DEFAULT PROFILE", "/symlinks/crnt_usr");
    op_desc_[0] = test_desc(operator_main, 40, "operator");
    op_desc_[0].cls = 2;
    op_hdr_ = test_hdr(17, 1, op_ids_, op_desc_);
    load(17, &op_hdr_);
    pos_desc_[0] = test_desc(pos_stand_in, 35, "pvt stand-in");
    pos_desc_[0].msg_size = POS_MSG;
    pos_desc_[0].q_depth = 32;
    pos_desc_[0].quotas = POS_QUOTAS;
    pos_desc_[0].quota_cnt = 1;
    pos_hdr_ = test_hdr(POS_PROC, 1, pos_ids_, pos_desc_);
    load(POS_PROC, &pos_hdr_);
    sim_desc_[0] = tsk_iosim_hdr.descs[0];
    sim_desc_[0].entry = sim_task;
    sim_desc_[0].period = 0;   // the benchmark steps it
    sim_hdr_ = test_hdr(IOSIM_PROC, 1, sim_ids_, sim_desc_);
    load(IOSIM_PROC, &sim_hdr_);
    boot();
    start(1);
    start(POS_TASK);
    if (HasFatalFailure() || !idle()) return why("the operator did not start");
    if (run(4) != 0) return why("the registry did not start");
    if (run(7) != 0 || run(1) != 0 || !runs_within(8)) return why("I/O process B did not start");
    if (run(2) != 0 || !runs_within(11)) return why("I/O process C did not start");
    start(IOSIM_TASK);
    for (uint32_t t = 0; t < 3000 && g_done.load() < 1; ++t) step(1);
    if (g_done.load() < 1 || !idle())
      return why("the simulation did not start");
    return true;
  }
  ~rig() override {
    if (up_) TearDown();
  }
  std::string failed;
  // Sends the event to the simulation task and waits until it and every task it woke are done:
  // the wall time in nanoseconds, or -1.
  double timed(uint32_t ev) {
    const uint32_t before = g_done.load();
    const uint64_t t0 = bench_host::mono_ns();
    send(IOSIM_TASK, ev);
    const bool done = bench_host::wait_until([&] { return g_done.load() != before && krnl_only_background_ready(); }, 10.0);
    return done ? static_cast<double>(bench_host::mono_ns() - t0) : -1;
  }

 private:
  bool why(const char* what) {
    failed = what;
    return false;
  }
  int32_t run(uint32_t cmd) { return run_operator_cmd(g_cmd, g_result, cmd); }
  bool runs_within(uint32_t proc) {
    for (uint32_t t = 0; t < 3000 && TSK_pvg_proc_status(proc) != 5; t += 100) step(100);
    return TSK_pvg_proc_status(proc) == 5;
  }
  bool up_ = false;
  int32_t op_ids_[1] = {1};
  tsk_desc_type op_desc_[1];
  tsk_hdr_type op_hdr_;
  static constexpr tsk_quota_type POS_QUOTAS[1] = {{27, 16, {}}};
  int32_t pos_ids_[1] = {static_cast<int32_t>(POS_TASK)};
  tsk_desc_type pos_desc_[1];
  tsk_hdr_type pos_hdr_;
  int32_t sim_ids_[1] = {IOSIM_TASK};
  tsk_desc_type sim_desc_[1];
  tsk_hdr_type sim_hdr_;
};

void BM_sim_steps(benchmark::State& st) {
  rig k;
  g_recorded.clear();
  g_done = 0;
  g_floor_refused = 0;
  if (!k.up()) {
    bench_floor::fail(st, k.failed);
    return;
  }
  // The first 20 steps, recorded, and what they left in the stores.
  g_recording = true;
  const bool recorded = k.timed(EV_WORK) > 0;
  g_recording = false;
  if (!bench_floor::check(st, recorded && !g_recorded.empty(), "the simulation's steps put nothing")) return;
  if (!bench_floor::check(st, k.timed(EV_SNAP) > 0, "the stores could not be read")) return;
  const std::vector<uint8_t> by_sim = g_snap;
  // The same puts again, and what they left.
  if (!bench_floor::check(st, k.timed(EV_FLOOR) > 0 && k.timed(EV_SNAP) > 0, "the recorded puts were not sent"))
    return;
  if (!bench_floor::check(st, g_snap == by_sim, "the recorded puts left other stored bytes than the simulation's"))
    return;
  for (auto _ : st) {
    double work_ns = 0, floor_ns = 0;
    auto work = [&] { work_ns = k.timed(EV_WORK); };
    auto floor = [&] { floor_ns = k.timed(EV_FLOOR); };
    const bench_floor::paired p = bench_floor::time_paired(work, floor, kRounds, 1);
    if (!bench_floor::check(st, work_ns > 0 && floor_ns > 0, "a round did not finish")) return;
    if (!bench_floor::check(st, iosim_state()->puts.dropped == 0 && g_floor_refused.load() == 0,
                            "puts were refused: " + std::to_string(iosim_state()->puts.dropped) + " of the simulation's, " +
                                std::to_string(g_floor_refused.load()) + " of the floor's"))
      return;
    bench_floor::report(st, p, "20 simulation steps / their recorded puts alone", 1.5);
  }
  st.counters["puts_per_20_steps"] = static_cast<double>(g_recorded.size());
}
BENCHMARK(BM_sim_steps)->Iterations(1)->Repetitions(bench_floor::reps(3))->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

extern "C" uint32_t __wrap_iop_put_b_pkt_data_sim_proc(uint16_t id, const void* data, uint8_t var_size, uint16_t len,
                                                       uint8_t state) {
  record(false, id, data, var_size, len, state);
  return __real_iop_put_b_pkt_data_sim_proc(id, data, var_size, len, state);
}

extern "C" uint32_t __wrap_iop_put_c_pkt_data_sim_proc(uint16_t id, const void* data, uint8_t var_size, uint16_t len,
                                                       uint8_t state) {
  record(true, id, data, var_size, len, state);
  return __real_iop_put_c_pkt_data_sim_proc(id, data, var_size, len, state);
}

int main(int argc, char** argv) {
  printf("floor: the puts of the same 20 steps, recorded once, sent again by the simulation's task\n");
  return bench_floor::main(argc, argv);
}
