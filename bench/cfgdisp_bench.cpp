// The configuration application's periodic update against its floor: one 0x8064 of the SYSTEM
// STATUS page while the navigation box is shown (the page's update, the box drawn over it and the
// screen copied into window 41), and one of SYSTEM STATUS with all 82 units listed (the list
// rebuilt, sorted and drawn with the selected unit's data), each delivered to the running task on
// the kernel test double, against a memcpy of the 1024 x 768 screen's bytes. Each update's share
// of the 66 ms tick is printed beside its ratio. Run by hand (./bench/cfgdisp_bench).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench_floor.h"
#include "cfgdisp.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_shell.h"
#include "hwm_arnc_pvg.h"
#include "iop_prod_info.h"
#include "krnl_fake.h"

// The kernel test double has no ARINC 429 channels; the benchmark opens none.
extern "C" int32_t HWM_pvg_arnc_open(const HWM_arnc_open_type*) { return HWM_ARNC_ERR_CHNL; }
extern "C" int32_t HWM_pvg_arnc_close(uint32_t) { return 0; }
extern "C" int32_t HWM_pvg_arnc_ioctl(uint32_t, uint32_t) { return HWM_ARNC_ERR_CHNL; }

namespace {

constexpr size_t CANVAS = size_t{CFG_PAGE_W} * CFG_PAGE_H;

struct scene {
  bool ok = false;
  kf::bytes update;
  std::vector<uint8_t> src, dst;
  explicit scene(bool all_units = false) : src(CANVAS, 7), dst(CANVAS) {
    kf::reset();
    __atomic_store_n(iop_prod_data_desc.slot, nullptr, __ATOMIC_RELEASE);
    if (all_units) {
      uint8_t* pd = kf::iop_build_region(IOP_PROD_DATA_PATH, IOP_PROD_DATA_SIZE);
      if (pd) memset(pd, 1, IOP_PROD_DATA_SIZE);
    }
    kf::set_caller(CFG_TASK);
    kf::set_proc_status(1, 5);
    const uint32_t own_unit = 4;
    kf::var_set(35, &own_unit, sizeof own_unit);
    kf::start_task(CFG_TASK, cdp_main_task, CFG_PROC, "CDP_config");
    ok = kf::post(CFG_TASK, 0x10) && cdp_main_ctx()->top && cdp_cnfg_nav_box_shown();
    if (!ok) return;
    cdp_msg m;
    memset(&m, 0, sizeof m);
    m.op = CDP_OP_UPDATE;
    m.page = cdp_main_page_ref(cdp_main_ctx()->top);
    update.assign(reinterpret_cast<const uint8_t*>(&m), reinterpret_cast<const uint8_t*>(&m) + sizeof m);
  }
  ~scene() { kf::reset(); }
  void work() {
    kf::push_msg(CFG_TASK, update);
    kf::post(CFG_TASK, 0x2);
    kf::clear_gdi_calls();
    kf::clear_sends();
    benchmark::ClobberMemory();
  }
  void floor() {
    memcpy(dst.data(), src.data(), CANVAS);
    benchmark::ClobberMemory();
  }
};

void BM_update_with_box(benchmark::State& st) {
  scene s;
  if (!s.ok) {
    st.SkipWithError("the configuration task did not start with its box");
    return;
  }
  for (auto _ : st) {
    auto p = bench_floor::time_paired([&] { s.work(); }, [&] { s.floor(); }, 21, 10);
    bench_floor::report(st, p, "0x8064 of a page with the box / memcpy of the canvas", 0);
    bench_floor::targets().push_back({"  its share of the 66 ms tick", p.work_ns / (double{CFG_TICK_MS} * 1e6), 0});
    if (!cdp_cnfg_nav_box_shown()) st.SkipWithError("the box went away while measured");
  }
}
BENCHMARK(BM_update_with_box)->Iterations(1)->Repetitions(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_sys_status_82_units(benchmark::State& st) {
  scene s(true);
  const auto* d = s.ok ? static_cast<const cfg_sys_sts_data*>(cdp_main_ctx()->top->data) : nullptr;
  if (!d || d->count != CFG_UNIT_ROWS) {
    st.SkipWithError("SYSTEM STATUS did not list the 82 units");
    return;
  }
  for (auto _ : st) {
    auto p = bench_floor::time_paired([&] { s.work(); }, [&] { s.floor(); }, 21, 10);
    bench_floor::report(st, p, "0x8064 of SYSTEM STATUS, 82 units / memcpy of the canvas", 0);
    bench_floor::targets().push_back({"  its share of the 66 ms tick", p.work_ns / (double{CFG_TICK_MS} * 1e6), 0});
  }
}
BENCHMARK(BM_sys_status_82_units)->Iterations(1)->Repetitions(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench_floor::main(argc, argv); }
