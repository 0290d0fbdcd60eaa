// The configuration application's periodic update against its floor: one 0x8064 of the SYSTEM
// STATUS page while the navigation box is shown (the page's update, the box drawn over it and the
// screen copied into window 41), and one of SYSTEM STATUS with every unit listed (82 slots, the
// own display in two of them; the list rebuilt, sorted and drawn with the selected unit's data),
// each delivered to the running task on the kernel test double, against the same unit reads, sort,
// formatting and drawing made plainly (the box drawn when shown) and the 1024 x 768 screen sent
// to the same device, the screens and the device's pictures compared (both sides draw through
// the kernel's drawing services into the host's software device); and one of LIGHTING
// CONFIGURATION with both graphs against the same record read, readings, percentages and graph
// lines made plainly, the pictures compared; and one of HUX CONFIGURATION's options view (both
// 64-byte copies read, 74 lamps and 38 fields drawn) against drawing the same field list with its
// states prepared, the same lamps and two copies of the record; and one of VAH / KAZ CALIBRATION
// in a simulated engine run-up (the unit's results read and taken, the verdict and its ten rows
// formatted, the fields drawn) against drawing the same field list with its states prepared and
// the same calibration-store reads done plainly; those floors send the screen to the device too.
// Each update's share of the 66 ms tick is printed beside its ratio. Also SAVE LOG of the fault
// log (100 valid records with full traces: the raw file copied and the text report written)
// against one write of the same text. And one limit change on the airframe gauge-limit sub-page of a twin (variant C: the 13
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
#include "cdp_fld_pal.h"
#include "gdi_krnl_draw.h"
#include "gdi_usr.h"
#include "gfx.h"
#include "gfx_replay.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_qun.h"
#include "cfgdisp_shell.h"
#include "cfgdisp_unit.h"
#include "cfgdisp_vah.h"
#include "hwm_pvg.h"
#include "iohub_cdu_unit_intf.h"
#include "res_bank.h"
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

struct scene {
  bool ok = false;
  kf::bytes update;
  explicit scene(bool all_units = false) {
    kf::reset();
    // The screen goes to the kernel's drawing services and the host's software device, for the
    // update and its floor alike.
    if (!krnl_draw::open(CFG_PAGE_W, CFG_PAGE_H, GDI_COLOR_INDEX)) return;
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
  ~scene() {
    krnl_draw::close();
    kf::reset();
  }
  void work() {
    kf::push_msg(CFG_TASK, update);
    kf::post(CFG_TASK, 0x2);
    kf::clear_gdi_calls();
    kf::clear_sends();
    benchmark::ClobberMemory();
  }
  // What the shell draws after every update on the whole screen while the configuration is
  // locked in the air: the banner at the top right.
  static void lockout_banner(cdp_ctx* ctx) {
    if (ctx->cnvs.clip_width != CFG_PAGE_W || !cdp_cnfg_is_in_air_lockout()) return;
    const uint8_t* font = FNT_get_fnt_hdr(10);
    if (!font) return;
    ctx->cnvs.fg_color = 0xFFFF;
    ctx->cnvs.bg_color = 12;
    ctx->cnvs.cur_x = 1005;
    ctx->cnvs.cur_y = 19;
    GFX_text(&ctx->cnvs, font, "IN-AIR CONFIGURATION LOCKOUT", 0, 0);
  }
  // The floor's last step, as the update's: the screen's bytes sent to the device.
  void copy_canvas() {
    const GFX_bm* bm = cdp_main_ctx()->cnvs.bm;
    gdi_usr_draw_pixels(GDI_FMT_INDEX8, bm->height, bm->pixels, GDI_TYPE_UBYTE, bm->stride, 0, 0);
    benchmark::ClobberMemory();
  }
  // Draws one update's picture on a cleared screen, then the floor's on a cleared screen: false,
  // with the benchmark failed, when the update draws nothing or the two pictures differ.
  template <typename Floor>
  bool compare(benchmark::State& st, Floor&& floor, const char* why) {
    const GFX_bm* bm = cdp_main_ctx()->cnvs.bm;
    if (!bench_floor::check(st, bm && bm->pixels, "no screen bitmap")) return false;
    gfx_replay::clear(bm);
    krnl_draw::clear();
    work();
    const std::vector<uint8_t> drawn = gfx_replay::rows(bm);
    const std::vector<uint32_t> shown = krnl_draw::pixels();
    gfx_replay::clear(bm);
    krnl_draw::clear();
    floor();
    return bench_floor::check(st, gfx_replay::lit(drawn) > 0, "the update drew nothing") &&
           bench_floor::check(st, krnl_draw::lit(shown) > 0, "the update showed nothing on the device") &&
           bench_floor::check(st, gfx_replay::rows(bm) == drawn, why) &&
           bench_floor::check(st, krnl_draw::pixels() == shown, "the device shows another picture after the floor");
  }
};

// SYSTEM STATUS's 0x8064 made plainly: every slot's product byte, unit record, name and status
// read through the same clients, the rows sorted by name with the C library, the selected unit's
// texts formatted with snprintf, the indicators, the list and the values drawn with the page
// library's drawing calls, the navigation box drawn when it is shown, and the canvas copied.
struct sys_sts_floor {
  static constexpr int16_t IND_X[CFG_SYS_UNIT_CNT] = {81, 81, 81, 416, 416, 574, 574, 751, 751};
  static constexpr int16_t IND_Y[CFG_SYS_UNIT_CNT] = {54, 84, 114, 54, 84, 54, 84, 54, 84};
  static constexpr uint32_t OWN_SLOT[3] = {74, 73, 75}, OWN_PRODUCT[3] = {5, 3, 4};

  scene& s;
  cdp_page_inst* page;
  cfg_sys_sts_data* d;
  std::vector<cfg_unit_row> rows;
  cfg_unit_vals vals{};

  sys_sts_floor(scene& sc, cdp_page_inst* p)
      : s(sc), page(p), d(static_cast<cfg_sys_sts_data*>(p->data)), rows(CFG_UNIT_ROWS) {}

  static void blank(char* f, size_t n) {
    memset(f, 0, n);
    f[0] = ' ';
  }
  static const char* name(const cfg_unit_row& r) {
    const char* t = r.name_txt == 0xFFFF ? nullptr : TXT_get_string(r.name_txt);
    return t ? t : "";
  }

  uint16_t read_units() {
    const int32_t u = iohub_cdu_unit_get_own();
    const int32_t own = u >= 0 && u <= 2 ? u : 0;
    const uint32_t own_port = iohub_cdu_unit_to_port_id(own);
    uint16_t n = 0;
    bool own_listed = false;
    for (uint32_t j = 0; j < CFG_UNIT_ROWS; ++j) {
      const bool is_own = j == own_port || j == OWN_SLOT[own];
      if (is_own ? own_listed : iop_prod_data_get_byte(j) != 1) continue;
      own_listed = own_listed || is_own;
      const uint32_t slot = is_own ? own_port : j;
      cfg_unit_row& r = rows[n++];
      memset(&r, 0, sizeof r);
      iop_prod_info info{};
      if (is_own) {
        iop_get_own_prod_info(&info, 0);
        memcpy(&r, &info, IOP_PROD_INFO_SIZE);
      } else if (iop_get_unit_info(slot, &info)) {
        memcpy(&r, &info, IOP_PROD_INFO_SIZE);
      } else {
        for (auto f : {std::pair<char*, size_t>{r.pn, sizeof r.pn}, {r.ver, sizeof r.ver}, {r.prod, sizeof r.prod},
                       {r.desc, sizeof r.desc}, {r.copyright, sizeof r.copyright}, {r.serial, sizeof r.serial}})
          blank(f.first, f.second);
      }
      r.slot = uint8_t(slot);
      r.name_txt = iop_get_unit_name_txt(slot);
      uint8_t sts = 0;
      snprintf(r.status, sizeof r.status, "%s",
               !iop_get_unit_status(is_own ? OWN_PRODUCT[own] : slot, &sts) ? "UNKNOWN" : sts == 2 ? "OK" : "FAIL");
    }
    std::sort(rows.begin(), rows.begin() + n,
              [](const cfg_unit_row& a, const cfg_unit_row& b) { return strcmp(name(a), name(b)) < 0; });
    return n;
  }

  void format(const cfg_unit_row& r) {
    snprintf(vals.pn, sizeof vals.pn, "%.*s", int(sizeof r.pn), r.pn);
    snprintf(vals.ver, sizeof vals.ver, "%.*s", int(sizeof r.ver), r.ver);
    snprintf(vals.prod, sizeof vals.prod, "%.*s", int(sizeof r.prod), r.prod);
    snprintf(vals.desc, sizeof vals.desc, "%.*s", int(sizeof r.desc), r.desc);
    snprintf(vals.copyright, sizeof vals.copyright, "%.*s", int(sizeof r.copyright), r.copyright);
    snprintf(vals.serial, sizeof vals.serial, "%.*s", 10, r.serial);
    snprintf(vals.status, sizeof vals.status, "%.*s", int(sizeof r.status), r.status);
    snprintf(vals.model, sizeof vals.model, "%u", r.model);
    snprintf(vals.funcs, sizeof vals.funcs, "%u", r.funcs);
  }

  void operator()() {
    const uint16_t n = read_units();
    const int32_t c = d->list.crsr >= 0 && d->list.crsr < n ? d->list.crsr : 0;
    if (n) format(rows[c]);
    uint16_t ind[CFG_SYS_UNIT_CNT];
    cfg_sys_states_of(cfg_sys_lrus_online(), ind);
    // The list field shows the page's rows: the floor's sorted rows are put there.
    memcpy(d->rows, rows.data(), n * sizeof(cfg_unit_row));
    d->count = d->list.count = n;
    cdp_ctx* ctx = cdp_main_ctx();
    cdp_page_inst* was = ctx->cur;
    ctx->cur = page;
    for (uint32_t i = 0; i < CFG_SYS_UNIT_CNT; ++i) cfg_pg_draw_ind(ctx, IND_X[i], IND_Y[i], ind[i]);
    cdp_msg m{};
    m.op = CDP_OP_UPDATE;
    m.page = cdp_main_page_ref(page);
    cdp_fld_draw_list(ctx, &m, page->fld_desc, page->fld_state, page->fld_flags, page->fld_sel);
    const char* texts[] = {vals.pn,     vals.ver,   vals.prod,  vals.desc,  vals.copyright,
                           vals.serial, vals.model, vals.funcs, vals.status};
    for (uint32_t k = 0; k < 9; ++k) cfg_pg_draw_text(ctx, 453, int16_t(193 + 30 * k), 0x201026, texts[k], 280);
    if (d->db_shown)
      for (uint32_t k = 0; k < CFG_DB_ROWS; ++k)
        cfg_pg_draw_text(ctx, 513, int16_t(463 + 30 * k), 0x201026, d->db_text[k], 280);
    cdp_skey_set_state(ctx, 0, 0);
    scene::lockout_banner(ctx);
    ctx->cur = was;
    if (cdp_cnfg_nav_box_shown()) cdp_cnfg_draw_nav_box(ctx);
    s.copy_canvas();
  }
};

// The page on top is SYSTEM STATUS with its rows listed; the plain floor draws what its update
// draws.
bool sys_sts_ready(benchmark::State& st, scene& s, cdp_page_inst** page) {
  cdp_page_inst* p = cdp_main_ctx()->top;
  if (!bench_floor::check(st, p && p->handler == cdp_pg_cnfg_sys_sts_hndlr && p->data, "SYSTEM STATUS is not on top"))
    return false;
  s.work();
  *page = p;
  return true;
}

void BM_update_with_box(benchmark::State& st) {
  scene s;
  if (!s.ok) {
    st.SkipWithError("the configuration task did not start with its box");
    return;
  }
  cdp_page_inst* page = nullptr;
  if (!sys_sts_ready(st, s, &page)) return;
  sys_sts_floor floor(s, page);
  if (!s.compare(st, floor, "the update's picture and the plain floor's differ")) return;
  for (auto _ : st) {
    auto p = bench_floor::time_paired([&] { s.work(); }, floor, 21, 10);
    bench_floor::report(st, p, "0x8064 of SYSTEM STATUS with the box / the same reads, rows and box drawn plainly", 2);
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
  cdp_page_inst* page = nullptr;
  if (!sys_sts_ready(st, s, &page)) return;
  sys_sts_floor floor(s, page);
  if (!s.compare(st, floor, "the update's picture and the plain floor's differ")) return;
  for (auto _ : st) {
    auto p = bench_floor::time_paired([&] { s.work(); }, floor, 21, 10);
    bench_floor::report(st, p, "0x8064 of SYSTEM STATUS, 81 units / the same reads, sort and rows drawn plainly", 2);
    bench_floor::targets().push_back({"  SYSTEM STATUS: its share of the 66 ms tick", p.work_ns / (double{CFG_TICK_MS} * 1e6), 0.05});
  }
}
BENCHMARK(BM_sys_status_all_units)->Iterations(1)->Repetitions(bench_floor::reps(5))->UseManualTime()->Unit(benchmark::kMillisecond);

// LIGHTING CONFIGURATION's 0x8064 on this display made plainly: the display record read through
// the configuration client, the live readings taken and the inputs worked out with the photocell
// override, the percentages formatted with snprintf, the texts, the field list and both graphs
// (box, axes, level lines, the two curves, the threshold and the marked points) drawn with the
// page library's text calls and the raster's fill, line and circle, and the canvas copied.
struct lght_floor {
  static constexpr uint8_t PRODUCT[CFG_LGHT_DSPL_UNITS] = {3, 4, 5};
  static constexpr int16_t ROW0_Y[2] = {120, 464}, GRAPH_Y[2] = {123, 448}, GRAPH_BASE[2] = {384, 709};
  static constexpr int16_t RD_LBL_X = 400, RD_VAL_X = 540, GRAPH_X = 685, GRAPH_W = 266, ORG_X = 690;
  static constexpr uint32_t VAL_STYLE = 0x201026, LBL_STYLE = 0x082F;

  scene& s;
  cdp_page_inst* page;
  cfg_lght_data* d;
  cfg_lght_chnl rec[2]{};
  int32_t out[2] = {}, in[2] = {}, photo = 0;
  bool valid = false, ovrd = false;

  lght_floor(scene& sc, cdp_page_inst* p) : s(sc), page(p), d(static_cast<cfg_lght_data*>(p->data)) {}

  static int32_t clamp(int32_t v) { return v < 0 ? 0 : v > 10000 ? 10000 : v; }
  static int16_t gx(int32_t v) { return int16_t(ORG_X + clamp(v) * 256 / 10000); }
  static int16_t gy(uint32_t c, int32_t v) { return int16_t(GRAPH_BASE[c] - clamp(v) * 256 / 10000); }
  static int16_t row_y(uint32_t c, uint32_t r) { return int16_t(ROW0_Y[c] + 30 * int32_t(r)); }

  void read() {
    cfg_lght_chnl r[2];
    if (iohub_cnfg_mngr_call_prod_hndlr(PRODUCT[d->unit], 0, CFG_LGHT_ITEM, nullptr, r, CFG_LGHT_DSPL_REC))
      memcpy(rec, r, sizeof rec);
    const uint16_t o0 = HWM_pvg_get_anlg_outp(0), o1 = HWM_pvg_get_anlg_outp(3);
    valid = o0 <= 10000 && o1 <= 10000;
    if (!valid) {
      ovrd = false;
      return;
    }
    out[0] = o0;
    out[1] = o1;
    photo = int32_t(hwm_get_photo_lvl());
    const int32_t bus[4] = {HWM_pvg_get_frmt_adc(9), HWM_pvg_get_frmt_adc(10), HWM_pvg_get_frmt_adc(17),
                            HWM_pvg_get_frmt_adc(18)};
    for (uint32_t c = 0; c < 2; ++c) {
      const uint8_t src = rec[c].source;
      const int32_t* b = bus + (src >= 5 ? 2 : 0);
      const int32_t k = (src - 1) % 4;
      in[c] = src == 0 || src >= CFG_LGHT_SRCS ? photo
              : k == 0                          ? b[0] * 2
              : k == 1                          ? b[0]
              : k == 2                          ? b[0] * 28 / 5
                                                : b[1];
    }
    if (rec[0].source == 0)
      ovrd = false;
    else if (!ovrd && in[0] < rec[0].photo_ovrd)
      ovrd = true;
    else if (ovrd && in[0] >= rec[0].photo_ovrd + 100)
      ovrd = false;
    if (ovrd) in[0] = photo;
  }

  void pct(cdp_ctx* ctx, int16_t y, int32_t v) {
    char t[16] = "";
    if (valid) snprintf(t, sizeof t, "%d.%02d%%", int(v / 100), int(std::abs(v) % 100));
    cfg_pg_draw_text(ctx, RD_VAL_X, y, VAL_STYLE, t, 110);
  }

  static void line(GFX_ctx* g, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t clr) {
    cdp_fld_set_all(g, cdp_fld_pal(clr));
    g->cur_x = int16_t(x0);
    g->cur_y = int16_t(y0);
    GFX_line_to(g, int16_t(x1), int16_t(y1), 0);
  }
  static void curve(GFX_ctx* g, uint32_t c, const uint8_t* p, uint8_t clr) {
    for (uint32_t i = 0; i < 3; ++i)
      line(g, gx(p[2 * i] * 100), gy(c, p[2 * i + 1] * 100), gx(p[2 * i + 2] * 100), gy(c, p[2 * i + 3] * 100), clr);
  }

  // The points being edited: the curve and the point choice of the field that picks them.
  const uint8_t* edited(uint32_t* pt) const {
    if (d->index[CFG_LGHT_FLD_PT]) {
      *pt = d->index[CFG_LGHT_FLD_PT];
      return rec[0].source == 0 ? rec[0].photo_curve : rec[0].curve;
    }
    if (d->index[CFG_LGHT_FLD_PT + CFG_LGHT_KEY_OFS]) {
      *pt = d->index[CFG_LGHT_FLD_PT + CFG_LGHT_KEY_OFS];
      return rec[1].source == 0 ? rec[1].photo_curve : rec[1].curve;
    }
    if (d->index[CFG_LGHT_FLD_PHOTO_PT]) {
      *pt = d->index[CFG_LGHT_FLD_PHOTO_PT];
      return rec[0].photo_curve;
    }
    return nullptr;
  }

  void graph(cdp_ctx* ctx, uint32_t c, const uint8_t* e, uint32_t pt) {
    GFX_ctx* g = &ctx->cnvs;
    cdp_fld_cnvs_keep keep(g);
    cdp_fld_set_all(g, cdp_fld_pal(0));
    GFX_fill_rect(g, GRAPH_X, GRAPH_Y[c], GRAPH_W, GRAPH_W);
    const int16_t base = GRAPH_BASE[c];
    for (int16_t w = 0; w < 2; ++w) {
      line(g, ORG_X, base + w, ORG_X + 256, base + w, 8);
      line(g, ORG_X - w, base, ORG_X - w, base - 256, 8);
    }
    if (valid) {
      line(g, ORG_X, gy(c, rec[c].min), ORG_X + 256, gy(c, rec[c].min), 10);
      line(g, ORG_X, gy(c, out[c]), ORG_X + 256, gy(c, out[c]), 12);
      line(g, gx(in[c]), base, gx(in[c]), base - 256, 14);
    }
    const bool photo_src = rec[c].source == 0;
    curve(g, c, photo_src ? rec[c].photo_curve : rec[c].curve, 11);
    if (c == 0 && !photo_src) {
      curve(g, c, rec[0].photo_curve, 2);
      line(g, gx(rec[0].photo_ovrd), base, gx(rec[0].photo_ovrd), base - 256, 13);
    }
    if (!e || (e != rec[c].curve && e != rec[c].photo_curve)) return;
    cdp_fld_set_all(g, cdp_fld_pal(1));
    for (uint32_t i = 0; i < 4; ++i)
      if (pt == CFG_LGHT_PT_ALL || pt == i + 1) GFX_circle(g, gx(e[2 * i] * 100), gy(c, e[2 * i + 1] * 100), 3, 0);
  }

  void operator()() {
    read();
    cdp_ctx* ctx = cdp_main_ctx();
    cdp_page_inst* was = ctx->cur;
    ctx->cur = page;
    cdp_skey_set_state(ctx, CFG_UNIT_SK_SET_ACTV, 2);
    cdp_skey_set_state(ctx, CFG_UNIT_SK_ACTV_SET, 2);
    cfg_pg_draw_text(ctx, 420, 54, VAL_STYLE, "", 200);
    for (uint32_t c = 0; c < 2; ++c) {
      pct(ctx, row_y(c, 0), out[c]);
      pct(ctx, row_y(c, 1), in[c]);
    }
    pct(ctx, row_y(0, 2), photo);
    cfg_pg_draw_text(ctx, RD_LBL_X, row_y(0, 3), LBL_STYLE, valid && ovrd ? "PHOTO OVRD" : "", 130);
    uint32_t pt = 0;
    const uint8_t* e = edited(&pt);
    for (uint32_t c = 0; c < 2; ++c) graph(ctx, c, e, pt);
    for (uint32_t c = 0; c < 2; ++c) {
      char t[24] = "";
      if (e && (e == rec[c].curve || e == rec[c].photo_curve) && pt >= 1 && pt <= 4)
        snprintf(t, sizeof t, "X %u  Y %u", unsigned(e[2 * pt - 2]), unsigned(e[2 * pt - 1]));
      cfg_pg_draw_text(ctx, GRAPH_X, int16_t(GRAPH_Y[c] + GRAPH_W + 12), VAL_STYLE, t, GRAPH_W);
    }
    cdp_msg m{};
    m.op = CDP_OP_UPDATE;
    m.page = cdp_main_page_ref(page);
    const uint8_t crsr = cdp_cnfg_is_in_air_lockout() ? uint8_t(CDP_FLD_NONE) : page->fld_sel;
    cdp_fld_draw_list(ctx, &m, page->fld_desc, page->fld_state, page->fld_flags, crsr);
    scene::lockout_banner(ctx);
    ctx->cur = was;
    if (cdp_cnfg_nav_box_shown()) cdp_cnfg_draw_nav_box(ctx);
    s.copy_canvas();
  }
};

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
  lght_floor floor(s, ctx->top);
  floor.ovrd = d->rdng.ovrd != 0;
  if (!s.compare(st, floor, "the update's picture and the plain floor's differ")) return;
  for (auto _ : st) {
    auto p = bench_floor::time_paired([&] { s.work(); }, floor, 21, 10);
    bench_floor::report(st, p, "0x8064 of LIGHTING CONFIGURATION, both graphs / the same reads and drawing plainly", 2);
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
    s.copy_canvas();   // the screen sent to the device, as after the update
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
    s.copy_canvas();   // the screen sent to the device, as after the update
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
    s.copy_canvas();   // the screen sent to the device, as after the update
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
