// The aircraft simulation's step on the kernel, in two pairs timed in alternating rounds of one
// run. First, 20 steps of the simulation task (flight model, packet records, puts) with I/O
// processes B and C storing the puts, against the same puts recorded once and sent again by the
// same task without the simulation (the floor: the messages and their storing alone). Second, one
// second of the whole simulation with every unit it simulates at work (the transponder in I/O
// process D's store, the autopilot engaged, the weather radar's sweep, traffic, lightning and the
// data-link receiver in their regions, NAV 1 on a VOR of the aviation database that the host
// gives as region 6), against its puts and its region writes recorded once and made again. Each floor must leave the same stored bytes in the stores and the regions as the
// simulation did, and no put may be refused, or the benchmark fails. Run by hand
// (./bench/iosim_bench).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench_floor.h"
#include "bench_host_wait.h"
#include "demo_sttng.h"
#include "fil_krnl.h"
#include "fil_pvg.h"
#include "hwm_hsdb_krnl.h"
#include "hwm_krnl.h"
#include "iohub_pkt_intf.h"
#include "iop_ap_intf.h"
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

namespace {

enum : uint32_t { EV_WORK = 0x100, EV_FLOOR = 0x200, EV_SNAP = 0x400, EV_REWIND = 0x800 };
constexpr uint32_t POS_PROC = 18, POS_TASK = 40, POS_MSG = 204;
constexpr uint32_t STEPS = 20;   // one second of the kernel's clock
constexpr int kRounds = 30;

// Where a recorded write went: a store's put, or bytes of one of the simulation's regions.
enum class dest : uint8_t { store_b, store_c, store_d, region };

// One put or region write as the simulation made it (for a region: its index and the offset).
struct put {
  dest to;
  uint16_t id;
  uint8_t var_size, state;
  uint16_t len;
  uint32_t ofst;
  std::vector<uint8_t> data;
};

std::vector<put> g_recorded;
std::atomic<bool> g_recording{false};
bool g_with_regions = false;   // store D's puts and the region writes are recorded as well
std::atomic<uint32_t> g_done{0};
std::atomic<uint32_t> g_floor_refused{0};
uint32_t g_now = 0;

// The stored bytes of every recorded packet, store B's, C's and D's, with each one's state, then
// the regions' whole contents.
std::vector<uint8_t> g_snap;

// The aviation database the host gives as region 6 (its file 0) in the second pair.
constexpr uint32_t HOST_FILE_ADB = 0, TAG_NAV1_ACTV_FREQ = 3034;
std::string g_adb;
bool g_with_adb = false;

std::atomic<uint32_t> g_cmd{0};
std::atomic<int32_t> g_result{1};
uint32_t g_pair[2];

// The simulation's own regions: the traffic region and its source, the lightning ring, the
// data-link weather region.
constexpr uint32_t REGIONS = 4;
const iosim_rgn* region(uint32_t n) {
  const iosim_task* t = iosim_state();
  const iosim_rgn* r[REGIONS] = {&t->trfc.tcas, &t->trfc.src, &t->strm.rgn, &t->dlwx.rgn};
  return r[n];
}
bool region_ours(uint32_t n) { return region(n)->state == IOSIM_RGN_OURS && region(n)->data; }
uint32_t region_size(uint32_t n) { return region(n)->owner->data_size; }

// The regions' contents before the step being recorded, and before the recorded second.
std::vector<uint8_t> g_before[REGIONS], g_at_start[REGIONS];

void copy_regions(std::vector<uint8_t>* into) {
  for (uint32_t n = 0; n < REGIONS; ++n) {
    if (region_ours(n)) into[n].assign(region(n)->data, region(n)->data + region_size(n));
    else into[n].clear();
  }
}

// The bytes of each region that the step changed, as runs (runs closer than 16 bytes joined).
void record_region_writes() {
  constexpr uint32_t JOIN = 16;
  for (uint32_t n = 0; n < REGIONS; ++n) {
    if (!region_ours(n)) continue;
    const uint8_t* now = region(n)->data;
    const std::vector<uint8_t>& was = g_before[n];
    const uint32_t size = region_size(n);
    uint32_t i = 0;
    while (i < size) {
      if (i < was.size() && now[i] == was[i]) {
        ++i;
        continue;
      }
      uint32_t end = i + 1, same = 0;
      for (uint32_t j = end; j < size && same < JOIN; ++j) {
        if (j < was.size() && now[j] == was[j]) {
          ++same;
        } else {
          same = 0;
          end = j + 1;
        }
      }
      g_recorded.push_back({dest::region, static_cast<uint16_t>(n), 0, 0, static_cast<uint16_t>(end - i), i,
                            std::vector<uint8_t>(now + i, now + end)});
      i = end;
    }
  }
}

// The region writes made again as the simulation makes them: under the region's semaphore.
bool write_region(const put& p) {
  const iosim_rgn* r = region(p.id);
  if (!region_ours(p.id) || !iosim_rgn_lock(r)) return false;
  memcpy(r->data + p.ofst, p.data.data(), p.data.size());
  iosim_rgn_unlock(r);
  return true;
}

void rewind_regions() {
  for (uint32_t n = 0; n < REGIONS; ++n) {
    if (!region_ours(n) || g_at_start[n].size() != region_size(n)) continue;
    if (!iosim_rgn_lock(region(n))) continue;
    memcpy(region(n)->data, g_at_start[n].data(), region_size(n));
    iosim_rgn_unlock(region(n));
  }
}

uint32_t data_size(dest to, uint16_t id, uint8_t var_size, uint16_t len) {
  if (var_size) return len;
  iohub_pkt_desc d{};
  const bool known = to == dest::store_c ? iohub_c_pkt_get_info(id, &d) : iohub_b_pkt_get_info(id, &d);
  return known ? d.size : 0;
}

void record(dest to, uint16_t id, const void* data, uint8_t var_size, uint16_t len, uint8_t state) {
  if (!g_recording.load(std::memory_order_relaxed)) return;
  const auto* p = static_cast<const uint8_t*>(data);
  const uint32_t n = to == dest::store_d ? len : data_size(to, id, var_size, len);
  g_recorded.push_back({to, id, var_size, state, len, 0, std::vector<uint8_t>(p, p + n)});
}

uint8_t stored(const put& p, uint8_t* buf) {
  switch (p.to) {
    case dest::store_b: return iohub_b_pkt_get(p.id, buf);
    case dest::store_c: return iohub_c_pkt_get(p.id, buf);
    case dest::store_d: return iohub_d_pkt_get(p.id, buf);
    case dest::region: break;
  }
  return 0;
}

void snapshot() {
  g_snap.clear();
  uint8_t buf[2048];
  for (const put& p : g_recorded) {
    if (p.to == dest::region) continue;
    memset(buf, 0, sizeof buf);
    g_snap.push_back(stored(p, buf));
    g_snap.insert(g_snap.end(), buf, buf + p.data.size());
  }
  if (!g_with_regions) return;
  for (uint32_t n = 0; n < REGIONS; ++n)
    if (region_ours(n)) g_snap.insert(g_snap.end(), region(n)->data, region(n)->data + region_size(n));
}

}  // namespace

extern "C" {
uint32_t __real_iop_put_b_pkt_data_sim_proc(uint16_t id, const void* data, uint8_t var_size, uint16_t len,
                                            uint8_t state);
uint32_t __real_iop_put_c_pkt_data_sim_proc(uint16_t id, const void* data, uint8_t var_size, uint16_t len,
                                            uint8_t state);
void __real_iosim_dstore_put(iosim_puts* p, uint16_t id, const void* data, uint16_t len);
}

namespace {

void replay() {
  uint32_t refused = 0;
  iosim_puts d_puts{};
  for (const put& p : g_recorded) {
    switch (p.to) {
      case dest::store_b:
        refused += __real_iop_put_b_pkt_data_sim_proc(p.id, p.data.data(), p.var_size, p.len, p.state) != TSK_OK;
        break;
      case dest::store_c:
        refused += __real_iop_put_c_pkt_data_sim_proc(p.id, p.data.data(), p.var_size, p.len, p.state) != TSK_OK;
        break;
      case dest::store_d: __real_iosim_dstore_put(&d_puts, p.id, p.data.data(), p.len); break;
      case dest::region: refused += !write_region(p); break;
    }
  }
  g_floor_refused.fetch_add(refused + d_puts.dropped);
}

// One second of the simulation's steps; while recording, each step's region writes are found by
// comparing the regions before and after it.
void run_steps() {
  const bool regions = g_with_regions && g_recording.load();
  if (regions) copy_regions(g_at_start);
  for (uint32_t i = 0; i < STEPS; ++i) {
    if (regions) copy_regions(g_before);
    iosim_step(g_now += IOSIM_PERIOD_MS);
    if (regions) record_region_writes();
  }
}

// The simulation's task 30 as the benchmark drives it: its start, then on each event a second
// of the kernel's clock, the recorded writes again, a look at the stores, or the regions put back
// as they were before the recorded second; its messages as the task takes them.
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
    if (bits & EV_WORK) run_steps();
    if (bits & EV_REWIND) rewind_regions();
    if (bits & EV_FLOOR) replay();
    if (bits & EV_SNAP) snapshot();
    if (bits & (EV_WORK | EV_FLOOR | EV_SNAP | EV_REWIND)) g_done.fetch_add(1);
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

// An installation with every unit the simulation simulates: PXO1's stored configuration with a
// transponder (unit type 6) and the autopilot (unit type 4) connected, a weather radar of 540
// range bins, track mode 0, so that the autopilot is engaged from the start, and NAV 1's active
// frequency that of DMV, 13 NM from the start, which its receiver looks up in the aviation
// database (the demo database, behind region 6 as the host gives it).
void configure_every_unit() {
  hwm_rgn_open_all();
  const uint32_t dmv_khz = 113800;
  REG_write(TAG_NAV1_ACTV_FREQ, &dmv_khz, sizeof dmv_khz);
  static uint8_t pxo[2428] = {};
  pxo[728] = 6;
  pxo[732] = 4;
  REG_write(6118, pxo, sizeof pxo);
  uint8_t radar[60] = {};
  utl_put_le16(radar + 2, 540);
  REG_write(6200, radar, sizeof radar);
  demo_set_2053(0);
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
      case 8: configure_every_unit(); return 0;
    }
    return 0;
  });
}

// Processes 8 and 11 in demo mode and the simulation task in process 22, driven by hand.
class rig : public KernelTest {
 public:
  void TestBody() override {}
  // every_unit: the installation of configure_every_unit.
  bool up(bool every_unit) {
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
    if (run(7) != 0 || (every_unit && run(8) != 0)) return why("the settings were not written");
    if (run(1) != 0 || !runs_within(8)) return why("I/O process B did not start");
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

// The timed rounds of a pair: the simulation's work against its recorded writes made again, each
// round checked for a finished run and for writes nobody refused.
void time_against_recorded(benchmark::State& st, rig& k, const char* label) {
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
    bench_floor::report(st, p, label, 1.5);
  }
}

void BM_sim_steps(benchmark::State& st) {
  rig k;
  g_recorded.clear();
  g_with_regions = false;
  g_done = 0;
  g_floor_refused = 0;
  if (!k.up(false)) {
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
  time_against_recorded(st, k, "20 simulation steps / their recorded puts alone");
  st.counters["puts_per_20_steps"] = static_cast<double>(g_recorded.size());
}
BENCHMARK(BM_sim_steps)->Iterations(1)->Repetitions(bench_floor::reps(3))->UseManualTime()->Unit(benchmark::kMicrosecond);

bool load_adb() {
  std::ifstream f(ORL_DEMO_DB, std::ios::binary);
  g_adb.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  g_with_adb = !g_adb.empty();
  return g_with_adb;
}

// How many of the recorded writes went to the destination (and, for a store, were of packet id).
size_t count_recorded(dest to, int id = -1) {
  size_t n = 0;
  for (const put& p : g_recorded) n += p.to == to && (id < 0 || p.id == id);
  return n;
}

// NAV 1's last record of the recorded second reports a station in range.
bool nav1_has_station() {
  constexpr uint16_t VLC_1_DATA = 176, STS_NO_STATION = 0x100;
  for (auto p = g_recorded.rbegin(); p != g_recorded.rend(); ++p)
    if (p->to == dest::store_b && p->id == VLC_1_DATA && p->data.size() >= 2)
      return (utl_get_le16(p->data.data()) & STS_NO_STATION) == 0;
  return false;
}

// Which unit of the whole simulation did not write in the recorded second; empty when all did.
std::string silent_unit() {
  if (!nav1_has_station()) return "NAV 1 found no station in the aviation database";
  if (!iosim_state()->afcs.engaged) return "the autopilot is not engaged";
  if (count_recorded(dest::store_c, IOP_AP_PKT_ANNUNC1) == 0) return "the autopilot sent no annunciations";
  if (count_recorded(dest::store_c, IOSIM_WXR_PKT_RADIAL) == 0) return "the weather radar sent no radials";
  if (count_recorded(dest::store_d) == 0) return "the transponder put nothing in store D";
  if (count_recorded(dest::region) == 0) return "no region was written";
  for (uint32_t n = 0; n < REGIONS; ++n)
    if (!region_ours(n)) return "a region is not the simulation's";
  return "";
}

void BM_every_unit_second(benchmark::State& st) {
  if (!load_adb()) {
    bench_floor::fail(st, "the aviation database " + std::string(ORL_DEMO_DB) + " cannot be read");
    return;
  }
  rig k;
  g_recorded.clear();
  g_with_regions = true;
  g_done = 0;
  g_floor_refused = 0;
  if (!k.up(true)) {
    bench_floor::fail(st, k.failed);
    return;
  }
  // A second to start every unit (the regions made, the first mosaic issued), then a second
  // recorded, and what it left in the stores and the regions.
  if (!bench_floor::check(st, k.timed(EV_WORK) > 0, "the first second did not finish")) return;
  g_recording = true;
  const bool recorded = k.timed(EV_WORK) > 0;
  g_recording = false;
  if (!bench_floor::check(st, recorded, "the recorded second did not finish")) return;
  const std::string silent = silent_unit();
  if (!bench_floor::check(st, silent.empty(), silent)) return;
  if (!bench_floor::check(st, k.timed(EV_SNAP) > 0, "the stores could not be read")) return;
  const std::vector<uint8_t> by_sim = g_snap;
  // The regions as they were before that second, the same writes again, and what they left.
  if (!bench_floor::check(st, k.timed(EV_REWIND) > 0 && k.timed(EV_FLOOR) > 0 && k.timed(EV_SNAP) > 0,
                          "the recorded writes were not made"))
    return;
  if (!bench_floor::check(st, g_snap == by_sim,
                          "the recorded writes left other stored bytes or region contents than the simulation's"))
    return;
  if (!bench_floor::check(st, g_floor_refused.load() == 0, "the recorded writes were refused")) return;
  time_against_recorded(st, k, "a second of every unit / its recorded writes alone");
  st.counters["puts_per_second"] = static_cast<double>(g_recorded.size() - count_recorded(dest::region));
  st.counters["region_writes_per_second"] = static_cast<double>(count_recorded(dest::region));
}
BENCHMARK(BM_every_unit_second)
    ->Iterations(1)
    ->Repetitions(bench_floor::reps(3))
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

extern "C" uint32_t __wrap_iop_put_b_pkt_data_sim_proc(uint16_t id, const void* data, uint8_t var_size, uint16_t len,
                                                       uint8_t state) {
  record(dest::store_b, id, data, var_size, len, state);
  return __real_iop_put_b_pkt_data_sim_proc(id, data, var_size, len, state);
}

extern "C" uint32_t __wrap_iop_put_c_pkt_data_sim_proc(uint16_t id, const void* data, uint8_t var_size, uint16_t len,
                                                       uint8_t state) {
  record(dest::store_c, id, data, var_size, len, state);
  return __real_iop_put_c_pkt_data_sim_proc(id, data, var_size, len, state);
}

extern "C" void __wrap_iosim_dstore_put(iosim_puts* p, uint16_t id, const void* data, uint16_t len) {
  if (g_with_regions && data) record(dest::store_d, id, data, 0, len, 1);
  __real_iosim_dstore_put(p, id, data, len);
}

// The host's data files behind the kernel's regions: the aviation database in the second pair.
extern "C" int32_t SIM_file_size(uint32_t idx) {
  return g_with_adb && idx == HOST_FILE_ADB ? static_cast<int32_t>(g_adb.size()) : 0;
}

extern "C" int32_t SIM_file_read(uint32_t idx, void* buf, uint32_t len, uint32_t offset) {
  if (!g_with_adb || idx != HOST_FILE_ADB) return ERR_DONT_EXISTS;
  if (offset > g_adb.size() || len > g_adb.size() - offset) return ERR_DONT_EXISTS;
  memcpy(buf, g_adb.data() + offset, len);
  return static_cast<int32_t>(len);
}

int main(int argc, char** argv) {
  printf("floor: the puts (and in the second pair the region writes) of the same second, recorded once,\n"
         "made again by the simulation's task\n");
  return bench_floor::main(argc, argv);
}
