// The configuration application's periodic update against its floor: one 0x8064 of the SYSTEM
// STATUS page while the navigation box is shown (the page's update, the box drawn over it and the
// screen copied into window 41), and one of SYSTEM STATUS with every unit listed (82 slots, the
// own display in two of them; the list rebuilt, sorted and drawn with the selected unit's data),
// each delivered to the running task on
// the kernel test double, against the update's raster calls (recorded from one update through the
// linker's wrap) made again on the same screen and a memcpy of the 1024 x 768 screen's bytes, the
// two pictures compared; and one of LIGHTING CONFIGURATION with both graphs; and one of HUX
// CONFIGURATION's options view (both 64-byte copies read, 74 lamps and 38 fields drawn) against
// drawing the same field list with its states prepared, the same lamps and two copies of the
// record; and one of VAH / KAZ CALIBRATION in a simulated engine run-up (the unit's results read
// and taken, the verdict and its ten rows formatted, the fields drawn) against drawing the same
// field list with its states prepared and the same calibration-store reads done plainly. Each
// update's share
// of the 66 ms tick is printed beside its ratio. Also SAVE LOG of the fault log (100 valid records
// with full traces: the raw file copied and the text report written) against one write of the same
// text. And one limit change on the airframe gauge-limit sub-page of a twin (variant C: the 13
// gauges written to both engines' records, the airframe configuration cache reloaded, the page
// drawn) against the same registry writes and one cache reload made plainly. And one 0x8064 of
// QUN ARINC CONFIGURATION (22 rows shown: 44 configuration reads and 22 port statuses) against
// the same reads made plainly and the same rows drawn from prepared states. Run by hand
// (./bench/cfgdisp_bench).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

#include <unistd.h>

#include "bench_floor.h"
#include "cdp_fld.h"
#include "cdp_skey.h"
#include "cfgdisp.h"
#include "cfgdisp_arfrm.h"
#include "cfgdisp_mnt.h"
#include "fil_usr_stubs.h"
#include "gfx_replay.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_qun.h"
#include "cfgdisp_shell.h"
#include "cfgdisp_unit.h"
#include "cfgdisp_vah.h"
#include "cfgdisp_variants.h"
#include "iop_vah_intf.h"
#include "hwm_arnc_pvg.h"
#include "iop_arfrm_cnfg.h"
#include "iohub_cnfg_file_intf.h"
#include "iohub_cnfg_mngr_intf.h"
#include "iop_prod_info.h"
#include "krnl_fake.h"
#include "reg_pvg.h"

// The kernel test double has no ARINC 429 channels; the benchmark opens none.
extern "C" int32_t HWM_pvg_arnc_open(const HWM_arnc_open_type*) { return HWM_ARNC_ERR_CHNL; }
extern "C" int32_t HWM_pvg_arnc_close(uint32_t) { return 0; }
extern "C" int32_t HWM_pvg_arnc_ioctl(uint32_t, uint32_t) { return HWM_ARNC_ERR_CHNL; }

namespace {

constexpr size_t CANVAS = size_t{CFG_PAGE_W} * CFG_PAGE_H;

struct scene {
  bool ok = false;
  kf::bytes update;
  std::vector<uint8_t> dst;
  std::vector<gfx_replay::call> calls;   // the raster calls of one update
  explicit scene(bool all_units = false) : dst(CANVAS) {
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
  // The floor: the update's raster calls again, and the screen's bytes copied.
  void floor() {
    gfx_replay::replay(calls);
    const GFX_bm* bm = cdp_main_ctx()->cnvs.bm;
    memcpy(dst.data(), bm->pixels, std::min(CANVAS, size_t(bm->stride) * size_t(bm->height)));
    benchmark::ClobberMemory();
  }
  // Records one update's raster calls on a cleared screen: false, with the benchmark failed, when
  // the update draws nothing or its picture and the floor's differ.
  bool record(benchmark::State& st) {
    const GFX_bm* bm = cdp_main_ctx()->cnvs.bm;
    if (!bench_floor::check(st, bm && bm->pixels, "no screen bitmap")) return false;
    gfx_replay::clear(bm);
    gfx_replay::start();
    work();
    calls = gfx_replay::stop();
    const std::vector<uint8_t> drawn = gfx_replay::rows(bm);
    gfx_replay::clear(bm);
    floor();
    return bench_floor::check(st, gfx_replay::lit(drawn) > 0, "the update drew nothing") &&
           bench_floor::check(st, gfx_replay::rows(bm) == drawn, "the update's picture and its raster calls' differ");
  }
};

void BM_update_with_box(benchmark::State& st) {
  scene s;
  if (!s.ok) {
    st.SkipWithError("the configuration task did not start with its box");
    return;
  }
  if (!s.record(st)) return;
  for (auto _ : st) {
    auto p = bench_floor::time_paired([&] { s.work(); }, [&] { s.floor(); }, 21, 10);
    bench_floor::report(st, p, "0x8064 of a page with the box / its raster calls and memcpy of the canvas", 110);
    bench_floor::targets().push_back({"  page with the box: its share of the 66 ms tick", p.work_ns / (double{CFG_TICK_MS} * 1e6), 0.05});
    if (!cdp_cnfg_nav_box_shown()) st.SkipWithError("the box went away while measured");
  }
}
BENCHMARK(BM_update_with_box)->Iterations(1)->Repetitions(bench_floor::reps(5))->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_sys_status_all_units(benchmark::State& st) {
  scene s(true);
  const auto* d = s.ok ? static_cast<const cfg_sys_sts_data*>(cdp_main_ctx()->top->data) : nullptr;
  // Every slot holds a unit; the own display's two slots are one row.
  if (!d || d->count != CFG_UNIT_ROWS - 1) {
    bench_floor::fail(st, "SYSTEM STATUS did not list the 81 units: " + std::to_string(d ? d->count : -1));
    return;
  }
  if (!s.record(st)) return;
  for (auto _ : st) {
    auto p = bench_floor::time_paired([&] { s.work(); }, [&] { s.floor(); }, 21, 10);
    bench_floor::report(st, p, "0x8064 of SYSTEM STATUS, 81 units / its raster calls and memcpy of the canvas", 130);
    bench_floor::targets().push_back({"  SYSTEM STATUS: its share of the 66 ms tick", p.work_ns / (double{CFG_TICK_MS} * 1e6), 0.05});
  }
}
BENCHMARK(BM_sys_status_all_units)->Iterations(1)->Repetitions(bench_floor::reps(5))->UseManualTime()->Unit(benchmark::kMillisecond);

// One 0x8064 of LIGHTING CONFIGURATION on this display: both records read, the readings taken,
// and both graphs drawn with every line and a point of each curve marked.
void BM_lighting_graphs(benchmark::State& st) {
  scene s;
  if (!s.ok) {
    st.SkipWithError("the configuration task did not start");
    return;
  }
  cfg_lght_chnl rec[2] = {{5000, {0, 10, 30, 40, 60, 70, 100, 90}, 3, 2, {0, 20, 40, 50, 70, 80, 100, 95}, 2000, {}},
                          {2000, {0, 5, 50, 50, 80, 60, 100, 100}, 4, 1, {0, 10, 30, 40, 60, 80, 100, 0}, 0, {}}};
  kf::reg_set(6112, kf::bytes(reinterpret_cast<uint8_t*>(rec), reinterpret_cast<uint8_t*>(rec) + sizeof rec));
  kf::anlg_outp_set(0, 6000);
  kf::anlg_outp_set(3, 3000);
  cdp_ctx* ctx = cdp_main_ctx();
  cdp_main_goto_page(ctx, -1, cfg_page_tbl[2].handler, 0);
  kf::post(CFG_TASK, 0x2);
  if (ctx->top->handler != cfg_page_tbl[2].handler) {
    st.SkipWithError("LIGHTING CONFIGURATION did not open");
    return;
  }
  auto* d = static_cast<cfg_lght_data*>(ctx->top->data);
  d->index[CFG_LGHT_FLD_PT] = CFG_LGHT_PT_ALL;
  cdp_msg m;
  memset(&m, 0, sizeof m);
  m.op = CDP_OP_UPDATE;
  m.page = cdp_main_page_ref(ctx->top);
  s.update.assign(reinterpret_cast<const uint8_t*>(&m), reinterpret_cast<const uint8_t*>(&m) + sizeof m);
  s.work();
  if (!d->rdng.valid) {
    st.SkipWithError("the page has no readings to draw");
    return;
  }
  if (!s.record(st)) return;
  for (auto _ : st) {
    auto p = bench_floor::time_paired([&] { s.work(); }, [&] { s.floor(); }, 21, 10);
    bench_floor::report(st, p, "0x8064 of LIGHTING CONFIGURATION, both graphs / its raster calls and memcpy of the canvas", 120);
    bench_floor::targets().push_back({"  LIGHTING CONFIGURATION: its share of the 66 ms tick", p.work_ns / (double{CFG_TICK_MS} * 1e6), 0.05});
  }
}
BENCHMARK(BM_lighting_graphs)->Iterations(1)->Repetitions(bench_floor::reps(5))->UseManualTime()->Unit(benchmark::kMillisecond);

// One 0x8064 of HUX CONFIGURATION's options view with the panel's ACTIVE record in: both copies
// read and converted, 74 lamps and the 38 fields drawn; its floor draws the same field list with
// the states as they are, the same 74 lamps, and copies the two records.
void BM_hux_options_view(benchmark::State& st) {
  scene s;
  if (!s.ok) {
    st.SkipWithError("the configuration task did not start");
    return;
  }
  kf::reg_set(6105, kf::bytes(36, 0));
  kf::reg_set(6249, kf::bytes(32, 0));
  if (!kf::iop_build_store(kf::IOP_STORE_C, {{550, 40, 1}, {551, 4}})) {
    st.SkipWithError("no store for the panel's replies");
    return;
  }
  cdp_ctx* ctx = cdp_main_ctx();
  cdp_main_goto_page(ctx, -1, cfg_page_tbl[41].handler, 0);
  kf::post(CFG_TASK, 0x2);
  cdp_page_inst* page = ctx->top;
  if (page->handler != cfg_page_tbl[41].handler) {
    st.SkipWithError("HUX CONFIGURATION did not open");
    return;
  }
  cdp_msg m;
  memset(&m, 0, sizeof m);
  m.op = CDP_OP_SKEY_PRESS;
  m.data[0] = 3;   // OPTIONS
  kf::push_msg(CFG_TASK, kf::bytes(reinterpret_cast<uint8_t*>(&m), reinterpret_cast<uint8_t*>(&m) + sizeof m));
  kf::post(CFG_TASK, 0x2);
  memset(&m, 0, sizeof m);
  m.op = CDP_OP_UPDATE;
  m.page = cdp_main_page_ref(page);
  s.update.assign(reinterpret_cast<const uint8_t*>(&m), reinterpret_cast<const uint8_t*>(&m) + sizeof m);
  // The panel answers both blocks, whichever it is asked for first.
  for (uint8_t type : {12, 26, 12}) {
    kf::bytes r(40, 0);
    r[0] = 12;
    r[1] = type;
    r[2] = 34;
    r[4] = 32;
    r[37] = 1;
    kf::iop_store_pkt(kf::IOP_STORE_C, 550, r);
    s.work();
  }
  auto* d = static_cast<cfg_hux_data*>(page->data);
  if (d->view != CFG_HUX_VIEW_OPTIONS || !d->active_ok) {
    st.SkipWithError("the options view has no ACTIVE record");
    return;
  }
  uint8_t set[CFG_HUX_REC], active[CFG_HUX_REC];
  const auto floor = [&] {
    memcpy(set, d->set, sizeof set);
    memcpy(active, d->active, sizeof active);
    cdp_page_inst* was = ctx->cur;
    ctx->cur = page;
    cdp_fld_draw_list(ctx, &m, page->fld_desc, page->fld_state, page->fld_flags, page->fld_sel);
    for (uint32_t n = 0; n < CFG_HUX_OPTIONS; ++n) {
      cfg_pg_draw_ind(ctx, 213, int16_t(163 + 12 * n), d->set_lamp[n]);
      cfg_pg_draw_ind(ctx, 272, int16_t(163 + 12 * n), d->active_lamp[n]);
    }
    ctx->cur = was;
    benchmark::ClobberMemory();
  };
  for (auto _ : st) {
    auto p = bench_floor::time_paired([&] { s.work(); }, floor, 21, 10);
    bench_floor::report(st, p, "0x8064 of HUX options, 74 lamps, 38 fields / the same drawing and two copies", 16);
    bench_floor::targets().push_back({"  HUX options: its share of the 66 ms tick", p.work_ns / (double{CFG_TICK_MS} * 1e6), 0.05});
  }
}
BENCHMARK(BM_hux_options_view)->Iterations(1)->Repetitions(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// One 0x8064 of VAH / KAZ CALIBRATION with simulated units in the engine run-up's third run, the
// unit's results in the calibration store: the results read and taken (the store's clear posted),
// the run table's next verdict set up, the verdict and the ten "%s:  %.2f %s" rows formatted and
// the 26 fields and the dynamic items drawn. Before each update the page record and the store are
// put back as they were. Its floor draws the same field list with the states as they are and
// makes the same store reads (status word and answer 16) plainly.
void BM_vah_runup_update(benchmark::State& st) {
  scene s;
  if (!s.ok) {
    st.SkipWithError("the configuration task did not start");
    return;
  }
  uint8_t* rgn = kf::iop_build_region(IOP_VAH_INTF_PATH, IOP_VAH_INTF_SIZE);
  if (!rgn || !kf::iop_build_store(kf::IOP_STORE_B, {{94, 8}, {95, 8}, {121, 48, 1}, {123, 48, 1}})) {
    st.SkipWithError("no calibration store");
    return;
  }
  iop_vah_intf_init();
  kf::reg_hw_set(1, 1);
  cdp_ctx* ctx = cdp_main_ctx();
  cdp_main_goto_page(ctx, -1, cfg_page_tbl[37].handler, 0);
  kf::post(CFG_TASK, 0x2);
  cdp_page_inst* page = ctx->top;
  if (page->handler != cfg_page_tbl[37].handler) {
    st.SkipWithError("VAH / KAZ CALIBRATION did not open");
    return;
  }
  // The run-up running, the verdict of its third run in the store: status 3284 and six readings.
  auto* d = static_cast<cfg_vah_data*>(page->data);
  d->proc = 3;
  d->code = 5;
  d->run = CFG_VAH_RUNNING;
  d->run_cnt = 3;
  d->show_instr = 1;
  d->instr_n = 4;
  uint8_t* u = rgn;
  const uint32_t sts = 3284;
  memcpy(u + 20, &sts, 4);
  for (uint32_t r = 0; r < 10; ++r) {
    const float v = 0.5f + 0.25f * float(r);
    memcpy(u + 24 + 4 * r, &v, 4);
  }
  u[1] = 1;
  uint8_t store[IOP_VAH_INTF_SIZE];
  memcpy(store, rgn, sizeof store);
  cfg_vah_data keep;
  memcpy(&keep, d, sizeof keep);
  uint8_t flags[CFG_VAH_FLDS];
  memcpy(flags, page->fld_flags, sizeof flags);
  cdp_msg m;
  memset(&m, 0, sizeof m);
  m.op = CDP_OP_UPDATE;
  m.page = cdp_main_page_ref(page);
  s.update.assign(reinterpret_cast<const uint8_t*>(&m), reinterpret_cast<const uint8_t*>(&m) + sizeof m);
  const auto rearm = [&] {
    memcpy(d, &keep, sizeof keep);
    memcpy(page->fld_flags, flags, sizeof flags);
    memcpy(rgn, store, sizeof store);
  };
  rearm();
  s.work();
  if (d->res_n != 10 || d->run != CFG_VAH_IDLE) {
    st.SkipWithError("the update did not take the run-up's verdict");
    return;
  }
  static const char* const INSTR[4] = {
      "During the Engine Run-up Test, the operator will gradually throttle the engine over a period of 1-2 minutes.",
      "Increase the engine throttle in small increments from idle to full throttle, then back to idle.",
      "Select TEST COMPLETE when finished.", "The calibration status will then be displayed."};
  static const char* const LABELS[10] = {"X ACCELEROMETER", "Y ACCELEROMETER", "Z ACCELEROMETER", "ROLL RATE",
                                         "PITCH RATE",      "YAW RATE",        "X TILT",          "Y TILT",
                                         "MAGNETOMETER X TILT", "MAGNETOMETER Y TILT"};
  const auto work = [&] {
    rearm();
    s.work();
  };
  const auto floor = [&] {
    rearm();
    uint32_t word = 0;
    uint8_t runup[CFG_VAH_RUNUP_SIZE];
    iop_vah_get_pkt94(0, &word);
    iop_vah_item_read(0, CFG_VAH_A_RUNUP, runup);
    cdp_page_inst* was = ctx->cur;
    ctx->cur = page;
    cdp_fld_draw_list(ctx, &m, page->fld_desc, page->fld_state, page->fld_flags, page->fld_sel);
    // The dynamic items as they stand: the three lamps, the checklist ticks, the instructions
    // and the result rows' labels.
    for (int16_t x : {626, 722, 851}) cfg_pg_draw_ind(ctx, x, 78, CFG_IND_OFF);
    for (int r = 0; r < 3; ++r) cfg_pg_draw_ind(ctx, 186, int16_t(152 + 28 * r), CFG_IND_ON);
    for (int r = 0; r < 4; ++r) cfg_pg_draw_text(ctx, 186, int16_t(386 + 28 * r), 0x0826, INSTR[r], 800);
    for (int r = 0; r < 10; ++r) cfg_pg_draw_text(ctx, 186, int16_t(490 + 24 * r), 0x0826, LABELS[r], 0);
    ctx->cur = was;
    benchmark::ClobberMemory();
  };
  for (auto _ : st) {
    auto p = bench_floor::time_paired(work, floor, 21, 10);
    bench_floor::report(st, p, "0x8064 of VAH / KAZ CALIBRATION, engine run-up verdict / the same fields drawn and reads", 16);
    bench_floor::targets().push_back({"  VAH / KAZ CALIBRATION: its share of the 66 ms tick", p.work_ns / (double{CFG_TICK_MS} * 1e6), 0.05});
  }
}
BENCHMARK(BM_vah_runup_update)->Iterations(1)->Repetitions(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// SAVE LOG of 100 valid records whose traces decode to the full 64 entries, against opening,
// writing the same report text at once and closing; both remove what they wrote.
void BM_save_log_100(benchmark::State& st) {
  kf::reset();
  kf::set_caller(CFG_TASK);
  const uint32_t own_unit = 1;
  kf::var_set(35, &own_unit, sizeof own_unit);
  FIL_vfs_mkdir("/mnt", 0);
  FIL_vfs_mkdir("/mnt/sys_nand0", 0);
  FIL_vfs_mkdir("/mnt/card0", 0);
  { std::ofstream(kf::host_path("/mnt/sys_nand0/err_rpt.dat"), std::ios::binary) << std::string(64000, 'r'); }
  std::mt19937 rng(100);
  for (uint32_t i = 0; i < CFG_FLT_RECS; ++i) {
    HWM_err_rprt_type r;
    memset(&r, 0, sizeof r);
    r.err = i % 2 ? -5 : -8;
    r.tsk_id = 60;
    snprintf(r.msg, sizeof r.msg, "record %u", i);
    for (uint32_t& g : r.cpu_regs) g = rng();
    for (uint8_t& b : r.trace_buf) b = uint8_t(0x10 + rng() % 0x70);   // short words: no ends
    kf::reg_set(CFG_FLT_TAG + i, kf::bytes(reinterpret_cast<uint8_t*>(&r), reinterpret_cast<uint8_t*>(&r) + sizeof r));
  }
  const std::string dat = kf::host_path("/mnt/card0/PFD1_err_rpt0000.dat"), txt = kf::host_path("/mnt/card0/PFD1_err_rpt0000.txt");
  if (hwm_fil_save_rpt("/mnt/card0") != 0) {
    st.SkipWithError("SAVE LOG failed");
    return;
  }
  std::stringstream text;
  text << std::ifstream(txt, std::ios::binary).rdbuf();
  const std::string report = text.str();
  if (report.find("CPU Trace:") == std::string::npos || report.size() < 100 * 1500) {
    st.SkipWithError("the report lacks its traces");
    return;
  }
  unlink(dat.c_str());
  unlink(txt.c_str());
  const auto save = [&] {
    hwm_fil_save_rpt("/mnt/card0");
    unlink(dat.c_str());
    unlink(txt.c_str());
  };
  const auto floor = [&] {
    const int32_t h = fil_usr_open("/mnt/card0/floor.txt", 14, 0x711);
    fil_usr_write(h, report.data(), uint32_t(report.size()));
    fil_usr_close(h);
    unlink(kf::host_path("/mnt/card0/floor.txt").c_str());
  };
  for (auto _ : st) {
    auto p = bench_floor::time_paired(save, floor, 11, 5);
    bench_floor::report(st, p, "SAVE LOG, 100 records with traces / one write of the report", 18);
  }
  kf::reset();
}
BENCHMARK(BM_save_log_100)->Iterations(1)->Repetitions(bench_floor::reps(3))->UseManualTime()->Unit(benchmark::kMillisecond);

// One small-knob step of COOLANT TEMP's SAFE MAX on variant C (airframe 4), up and down in turn:
// the limit moved, the 13 gauges written to their 22 records with their backups, one cache reload
// and the page drawn. Its floor makes the same 22 writes of the same records and one reload. The
// ratio's target is loose: the page's drawing and the one copy of the screen it asks for take
// most of the step (on the double, about 0.9 ms against 3 us of writes and reload).
void BM_arfrm_limit_change(benchmark::State& st) {
  scene s;
  if (!s.ok) {
    st.SkipWithError("the configuration task did not start");
    return;
  }
  cdp_cnfg_set_lockout_enbl(0);   // the double has no on-ground packets
  kf::reg_set(6011, kf::bytes{4});
  uint32_t n = 0;
  const cfg_arfrm_lim_gauge* t = cfg_arfrm_lim_table(CFG_ARFRM_VAR_C, &n);
  float rec[8];
  for (uint32_t i = 0; i < 8; ++i) rec[cfg_arfrm_lim_rec_index(i)] = float(10 * i);
  for (uint32_t g = 0; g < n; ++g)
    for (uint16_t tag : {t[g].read, t[g].written[0], t[g].written[1]})
      if (tag) kf::reg_set(tag, kf::bytes(reinterpret_cast<uint8_t*>(rec), reinterpret_cast<uint8_t*>(rec) + sizeof rec));
  iop_arfrm_cnfg_load_cache();
  cdp_ctx* ctx = cdp_main_ctx();
  cdp_main_goto_page(ctx, -1, cfg_page_tbl[20].handler, 0);
  kf::post(CFG_TASK, 0x2);
  cdp_page_inst* page = ctx->top;
  auto* d = page->handler == cfg_page_tbl[20].handler ? static_cast<cfg_arfrm_lim_data*>(page->data) : nullptr;
  if (!d || d->variant != CFG_ARFRM_VAR_C) {
    bench_floor::fail(st, "AIRFRAME CONFIGURATION did not open variant C");
    return;
  }
  enum : uint8_t { FLD_LIM0 = 4, SAFE_MAX = 4, COOLANT = 5 };
  d->gauge = COOLANT;
  {
    cdp_msg m;   // the chosen gauge's limits drawn in the fields
    memset(&m, 0, sizeof m);
    m.op = CDP_OP_UPDATE;
    m.page = cdp_main_page_ref(page);
    kf::push_msg(CFG_TASK, kf::bytes(reinterpret_cast<uint8_t*>(&m), reinterpret_cast<uint8_t*>(&m) + sizeof m));
    kf::post(CFG_TASK, 0x2);
  }
  page->fld_sel = FLD_LIM0 + SAFE_MAX;
  int8_t step = 1;
  const auto change = [&] {
    cdp_msg m;
    memset(&m, 0, sizeof m);
    m.op = CDP_OP_KEY;
    m.data[0] = uint8_t(step);
    m.data[2] = CDP_KEY_FMS_VAL;
    step = int8_t(-step);
    kf::push_msg(CFG_TASK, kf::bytes(reinterpret_cast<uint8_t*>(&m), reinterpret_cast<uint8_t*>(&m) + sizeof m));
    kf::post(CFG_TASK, 0x2);
    kf::clear_gdi_calls();
    kf::clear_sends();
    benchmark::ClobberMemory();
  };
  const auto plain = [&] {
    for (uint32_t g = 0; g < n; ++g)
      for (uint16_t tag : t[g].written)
        if (tag) REG_write_and_bkup(tag, d->slot[g], CFG_ARFRM_LIM_REC);
    iop_arfrm_cnfg_load_cache();
    benchmark::ClobberMemory();
  };
  // The step writes what the plain writes do: 22 records, engine 2 with engine 1's limits.
  const size_t before = kf::reg_writes().size();
  change();
  const size_t made = kf::reg_writes().size() - before;
  float stored[8] = {};
  const kf::bytes b = kf::reg_get(6085);
  if (b.size() == sizeof stored) memcpy(stored, b.data(), sizeof stored);
  if (!bench_floor::check(st, made >= 22, "the step wrote " + std::to_string(made) + " records") ||
      !bench_floor::check(st, stored[5] == 41.0f && d->slot[COOLANT][5] == 41.0f, "SAFE MAX did not move to 41"))
    return;
  for (auto _ : st) {
    auto p = bench_floor::time_paired(change, plain, 21, 10);
    bench_floor::report(st, p, "one limit change of variant C, 22 records and a reload / the same writes and reload", 450);
  }
}
BENCHMARK(BM_arfrm_limit_change)->Iterations(1)->Repetitions(bench_floor::reps(5))->UseManualTime()->Unit(benchmark::kMillisecond);

// One 0x8064 of QUN ARINC CONFIGURATION on the data concentrator's first 22 channels: each row's
// SET and ACTIVE record read through the configuration client and its port status asked, the
// table and its columns drawn; its floor makes the same 44 reads and 22 status asks plainly and
// draws the same field list and columns from rows prepared once.
void BM_qun_a429_table(benchmark::State& st) {
  scene s;
  if (!s.ok) {
    st.SkipWithError("the configuration task did not start");
    return;
  }
  kf::bytes rec(1024, 0);
  for (uint32_t r = 0; r < CFG_QUN_A429_ROWS; ++r) {
    rec[4 * r] = uint8_t(r & 1);
    rec[4 * r + 1] = r < CFG_QUN_A429_INS ? 5 : 4;
  }
  kf::reg_set(iohub_cnfg_file_get_qun_tag(0), rec);
  if (!kf::iop_build_store(kf::IOP_STORE_B, {{226, 1024, 0, 0}, {227, 1024, 0, 0}})) {
    st.SkipWithError("no store for the unit's records");
    return;
  }
  kf::iop_store_pkt(kf::IOP_STORE_B, 226, rec);
  cdp_ctx* ctx = cdp_main_ctx();
  cdp_main_goto_page(ctx, -1, cfg_page_tbl[27].handler, 0);
  kf::post(CFG_TASK, 0x2);
  cdp_page_inst* page = ctx->top;
  if (page->handler != cfg_page_tbl[27].handler) {
    st.SkipWithError("QUN ARINC CONFIGURATION did not open");
    return;
  }
  cdp_msg m;
  memset(&m, 0, sizeof m);
  m.op = CDP_OP_UPDATE;
  m.page = cdp_main_page_ref(page);
  s.update.assign(reinterpret_cast<const uint8_t*>(&m), reinterpret_cast<const uint8_t*>(&m) + sizeof m);
  s.work();
  auto* d = static_cast<cfg_qun_a429_data*>(page->data);
  cfg_qun_a429_row rows[CFG_QUN_A429_VIS_ROWS];
  for (uint32_t r = 0; r < CFG_QUN_A429_VIS_ROWS; ++r) cfg_qun_a429_fill(d, 0, int32_t(r), &rows[r]);
  if (!rows[0].set_ok || rows[0].actv_frmt[0] == 0) {
    st.SkipWithError("the rows have no records");
    return;
  }
  const auto floor = [&] {
    uint8_t out[2];
    uint32_t got = 0;
    for (uint32_t r = 0; r < CFG_QUN_A429_VIS_ROWS; ++r) {
      const uint8_t c = uint8_t(r + CFG_QUN_CHNL_FIRST);
      got += iohub_cnfg_mngr_call_prod_hndlr(25, 1, CFG_QUN_ITEM_A429, &c, out, sizeof out);
      got += iohub_cnfg_mngr_call_prod_hndlr(25, 0, CFG_QUN_ITEM_A429, &c, out, sizeof out);
      uint8_t sts = 0;
      got += cdp_cnfg_get_port_live(25, 2, &c, &sts);
    }
    benchmark::DoNotOptimize(got);
    cdp_page_inst* was = ctx->cur;
    ctx->cur = page;
    cdp_fld_draw_list(ctx, &m, page->fld_desc, page->fld_state, page->fld_flags, page->fld_sel);
    for (uint32_t r = 0; r < CFG_QUN_A429_VIS_ROWS; ++r) {
      const int16_t y = int16_t(188 + 22 * r);
      const cfg_qun_frmt_list& l = r < CFG_QUN_A429_INS ? d->in : d->out;
      cfg_pg_draw_ind(ctx, 135, int16_t(y - 10), rows[r].lamp);
      cfg_pg_draw_text(ctx, 153, y, 0x201026, rows[r].speed_sel ? "High" : "Low", 200);
      cfg_pg_draw_text(ctx, 359, y, 0x201026, rows[r].actv_speed, 200);
      cfg_pg_draw_text(ctx, 575, y, 0x201026, l.ent[rows[r].frmt_sel].txt, 210);
      cfg_pg_draw_text(ctx, 791, y, 0x201026, rows[r].actv_frmt, 200);
    }
    ctx->cur = was;
    benchmark::ClobberMemory();
  };
  for (auto _ : st) {
    auto p = bench_floor::time_paired([&] { s.work(); }, floor, 21, 10);
    bench_floor::report(st, p, "0x8064 of QUN ARINC, 44 reads, 22 statuses / the same reads plainly and prepared rows drawn", 16);
    bench_floor::targets().push_back({"  QUN ARINC: its share of the 66 ms tick", p.work_ns / (double{CFG_TICK_MS} * 1e6), 0.05});
  }
}
BENCHMARK(BM_qun_a429_table)->Iterations(1)->Repetitions(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench_floor::main(argc, argv); }
