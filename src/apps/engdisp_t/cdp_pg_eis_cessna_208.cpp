// The Cessna 208 engine strip: the torque, ITT and Ng dials and the propeller-speed bar always
// shown over page mode 0 (oil, fuel quantity and flow, battery and bus) or page mode 1 (fuel,
// totaliser, electrical, propeller de-ice or anti-ice). The PT6A model gives the engine values
// and state; the torque red line comes from rated power and the stored maximum-torque table
// gives the torque marker; exceedance colours change after their delays; three discrete outputs
// follow the trend key and the fuel selector alerts, and a new abnormal condition outside page
// mode 0 asks the display to return to it.
#include <climits>
#include <cmath>
#include <cstring>
#include <cstddef>
#include <utility>

#include "cdp_cnvs_draw.h"
#include "cdp_cnvs_utl.h"
#include "cdp_cnvt.h"
#include "cdp_eis_box_lay.h"
#include "cdp_eis_page.h"
#include "cdp_eis_t_dial_lay.h"
#include "cdp_eis_t_gauge.h"
#include "cdp_engn_cnfg.h"
#include "cdp_engn_cnvs.h"
#include "cdp_fld_utl.h"
#include "cdp_pg_eis_cessna_208_page.h"
#include "eis_pg_mode.h"
#include "engdisp_t.h"
#include "engdisp_t_pages.h"
#include "fuel_plan.h"
#include "gdi_draw_util.h"
#include "iohub_dscrt_data_intf.h"
#include "iop_air_intf.h"
#include "iop_arfrm_cnfg.h"
#include "iop_eis_intf.h"
#include "iop_zok_intf.h"
#include "sys_usr.h"
#include "sys_usr_alrt.h"
#include "tsk_usr.h"
#include "usr_prof.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "cdp_pg_eis_cessna_208";

enum : uint32_t {
  LINE_TBL_DIMS = 2348,
  LINE_TBL_DROPPED = 2349,
  IN_GEN_AMPS = 1, IN_ALT_AMPS = 2, IN_BAT_AMPS = 3, IN_BUS_VOLTS = 4, IN_PROP_AMPS = 72, IN_AICE_QTY = 109,
  DI_LOW_FUEL_L = 212, DI_LOW_FUEL_R = 213, DI_FOD_BYPASS = 196, DI_CABIN_HEAT = 412, DI_AICE_HIGH = 399,
  DI_FUEL_OFF_L = 396, DI_FUEL_OFF_R = 397,
  DO_FUEL_OFF_A = 80, DO_FUEL_OFF_B = 81, DO_TREND = 82,
  TREND_LONG_MS = 5000, TREND_SHORT_MS = 1000,
  REC_TRQ = 0, REC_ITT_RUN = 1, REC_ITT_START = 2, REC_NG = 3, REC_PROP = 4, REC_FF = 5, REC_OT = 6, REC_OP = 7,
  REC_BAT = 8, REC_BUS = 9, REC_FQ = 10, REC_FUEL = 12, REC_GEN = 14, REC_ALT = 15, REC_PROP_AMPS = 16, REC_AICE = 17, REC_TIME_REM = 18,
  TIME_REM_MAX_S = 359999,
  SYS_MODE_CNFG = 2,
  BAND_WARN = 7, BAND_ALERT = 12, BAND_NORMAL = 6, BAND_AICE_NORMAL = 4,
  ALRT_GEN_AMPS = 1022, ALRT_AICE_LOW = 1010, ALRT_AICE_CAUTION = 1027,
};
enum : int16_t { PAGE_W = 151, PAGE_H = 686 };
constexpr float SEP_TOP_Y = 328;   // the highest separator under the propeller-speed bar
// Visibility flags: list I PROP AMPS 3 and A-ICE GAL 4; list K PROP AMPS 9, A-ICE GAL 10, TIME REM 11.
enum : uint32_t { VIS_I_PROP = 3, VIS_I_AICE = 4, VIS_K_PROP = 9, VIS_K_AICE = 10, VIS_K_TIME = 11 };

constexpr float INVALID = CDP_PT6A_INVALID;
constexpr float RATED_HP_A = 675, RATED_HP_B = 625, NP_MIN = 1799.5f;
constexpr float NG_COLD_OAT = -30, NG_PER_DEG = 0.22f;
constexpr float GAL_PER_L_AICE = 0.26417205f, AICE_HIGH_GPS = 0.004247222f, AICE_NORM_GPS = 0.0017f;
constexpr float FUEL_MAX_L = 5640.6255f;
constexpr uint32_t BG = 0xFF202020u, WHITE = 0xFFFFFFFFu, CYAN = 0xFF00FFFFu;
constexpr int32_t MARKER_SHAPE = 9;   // a single marker, no second value
// The main needles' tips as fractions of their dials' radii.
constexpr float TRQ_NDL_TIP = 0.87f, ITT_NDL_TIP = 0.88f;
constexpr float FQ_X = 23, FQ_Y = 464, FQ_W = 105, FQ_H = 98, FQ_TICK = 0.2f;

// Value kinds of the readouts whose slots hold another unit than their labels name: N m, Pa, l/s
// and litres shown as ft-lb, psi, lb/h and lb.
enum : uint16_t { K_TRQ = 33, K_PRES = 11, K_FFLOW = 25, K_FUEL = 23 };

constexpr float STEPS[C208_SLOTS] = {1.35582f, 1, 0.1f, 10, 0.0001567f, 689.476f, 1, 6894.76f, 1,
                                     1, 1, 0.1f, 14.103f, 14.103f, 0.564119f, 0.564119f, 1, 0.1f};

c208_data* data_of(const cdp_page_inst* p) {
  auto* d = p ? static_cast<c208_data*>(p->data) : nullptr;
  return d && d->mark == C208_MARK ? d : nullptr;
}

bool dscrt_on(uint32_t in) {
  uint8_t v = 0;
  return iohub_dscrt_data_get_in(in, &v) && v != 0;
}

bool alert(const char* name) { return sys_usr_alrt_is_set_text(name); }

float read_air(bool (*get)(float*)) {
  float v = INVALID;
  return get(&v) && cdp_pt6a_valid(v) ? v : INVALID;
}

float not_below_0(float v) { return cdp_pt6a_valid(v) && v < 0 ? 0 : v; }

cdp_gauge_scale record(uint32_t n) {
  cdp_engn_gauge g{};
  if (!cdp_engn_gauge_get(n, &g)) g.scale.count = 0;
  return g.scale;
}

// The title of gauge record n, compared with its terminator.
bool title_is(uint32_t n, const char* want, uint32_t len) {
  cdp_engn_gauge g{};
  if (!cdp_engn_gauge_get(n, &g)) return false;
  return memcmp(g.title, want, len) == 0;
}

const cdp_gauge_val_src* src_of(c208_data* d, uint32_t slot) {
  return reinterpret_cast<const cdp_gauge_val_src*>(&d->slot[slot]);
}

// ---- the maximum-torque table ----

void load_table(c208_data* d) {
  d->tbl_ok = 0;
  d->tbl_np_max = INVALID;
  switch (cdp_pt6a_tbl_load(CDP_PT6A_TBL_TAG, cdp_eis_arfrm(), d->blob, &d->tbl, nullptr)) {
    case CDP_PT6A_TBL_OK: break;
    case CDP_PT6A_TBL_BAD_DIMS: UTL_rpt_err(SRC, LINE_TBL_DIMS, 0, nullptr); return;
    case CDP_PT6A_TBL_DROPPED: UTL_rpt_err(SRC, LINE_TBL_DROPPED, 0, nullptr); return;
    default: return;
  }
  d->tbl_ok = 1;
  d->tbl_np_max = d->tbl.first[0] + d->tbl.step[0] * static_cast<float>(d->tbl.cnt[0] - 1) - 0.1f;
}

float marker(const c208_data* d) {
  const float np = d->slot[C208_S_NP].shown;
  if (!d->tbl_ok || !cdp_pt6a_valid(np) || !(np < d->tbl_np_max + 1)) return INVALID;
  const float isa = read_air(iop_air_get_isa_dev), mach = read_air(iop_air_get_mach),
              alt = read_air(iop_air_get_baro_alt);
  if (!cdp_pt6a_valid(isa) || !cdp_pt6a_valid(mach) || !cdp_pt6a_valid(alt)) return INVALID;
  cdp_pt6a_tbl t = d->tbl;
  t.q[0] = np < d->tbl_np_max ? np : d->tbl_np_max;
  t.q[1] = isa;
  t.q[2] = mach;
  t.q[3] = alt;
  return cdp_pg_eis_c208_trq_mark(cdp_pt6a_interp(&t, cdp_pt6a_tbl_values(d->blob)), dscrt_on(DI_FOD_BYPASS),
                                  dscrt_on(DI_CABIN_HEAT), d->trq_lim);
}

// ---- gauges ----

void dial(c208_data* d, cdp_gauge_dial& g, const char* label, const cdp_gauge_scale& s, uint32_t n, uint32_t slot,
          float x, float y, float w, float start, float end, const cdp_gauge_mark_item* marks, uint32_t mark_n) {
  cdp_gauge_dial_init(&g, label, &s, x, y, w, w);
  cdp_gauge_dial_set_arc(&g, start, end);
  cdp_gauge_dial_calc_marks(&s, &g);
  cdp_engn_range ro{};
  if (cdp_engn_readout_get(n, &ro) && ro.valid) cdp_gauge_dial_set_pt(ro.min, ro.max, &g);
  cdp_gauge_dial_bind_val(src_of(d, slot), 1, &g);
  if (s.count) cdp_gauge_dial_add_arcs(marks, mark_n, 0, &g);
}

// A boxed readout; given a value kind, printed in the unit its label names.
void box(c208_data* d, cdp_gauge_tri& g, const char* label, uint32_t n, uint32_t slot, float y, float max = 0,
         uint16_t kind = 0, uint8_t unit = CDP_UNIT_NONE) {
  cdp_gauge_scale s = record(n);
  if (max > 0) s.max = max;
  cdp_gauge_box_init_va(&g, label, &s, 8.0, static_cast<double>(y), 135.0, 15.0);
  cdp_engn_range ro{};
  if (cdp_engn_readout_get(n, &ro) && ro.valid) cdp_gauge_tri_set_pt(ro.min, ro.max, &g);
  cdp_gauge_tri_bind_vals(src_of(d, slot), 1, &g);
  if (kind) cdp_gauge_rdout_in_unit(&g.rdout_fmt, kind, unit);
}

void lin(c208_data* d, cdp_gauge_lin& g, const char* label, uint32_t n, uint32_t slot, uint32_t vals, float x, float y,
         float w, float h, const cdp_gauge_mark_item* marks, uint32_t mark_n) {
  const cdp_gauge_scale s = record(n);
  cdp_gauge_lin_init_ext(&g, label, &s, x, y, w, h, 0, vals == 2 ? 1 : 0);
  cdp_gauge_lin_bind_vals(src_of(d, slot), vals, 1, &g);
  if (s.count) cdp_gauge_lin_calc_posns(&s, 0.4f, 0, &g);
  if (mark_n) cdp_gauge_lin_add_marks(marks, mark_n, 0, &g);
}

// FUEL QTY: a column a tank, each with its own bands, ticks at litres labelled in pounds between
// the columns (ticks and labels drawn by both columns, in the same places), the columns tagged "L" and "R" below them and the unit between the readouts.
void fuel_qty(c208_data* d) {
  static const cdp_gauge_tick_rec ticks[] = {{0, FQ_TICK, "0"},           {112.824f, FQ_TICK, "200"},
                                             {225.648f, FQ_TICK, "400"},  {338.471f, FQ_TICK, "600"},
                                             {451.295f, FQ_TICK, "800"},  {564.119f, FQ_TICK, "1000"},
                                             {627.3f, FQ_TICK, ""}};
  static const char* const tags[CDP_GAUGE_BAR_SIDES] = {"L", "R"};
  const cdp_gauge_scale s = record(REC_FQ);
  cdp_gauge_bar_init_dual(&d->fq, "FUEL QTY", &s, FQ_X, FQ_Y, FQ_W, FQ_H);
  cdp_engn_range ro{};
  if (cdp_engn_readout_get(REC_FQ, &ro) && ro.valid) cdp_gauge_pair_set_pt(ro.min, ro.max, &d->fq);
  cdp_gauge_pair_bind_vals(src_of(d, C208_S_FQ_L), 2, 1, &d->fq);
  cdp_gauge_rdout_in_unit(&d->fq.rdout_fmt, K_FUEL, CDP_UNIT_LB);
  for (uint32_t side = 0; side < CDP_GAUGE_BAR_SIDES; ++side) {
    cdp_gauge_bar_side& col = d->fq.sides[side];
    for (uint32_t i = 0; i < sizeof ticks / sizeof ticks[0]; ++i) {
      cdp_gauge_tick_rec t = ticks[i];
      if (side == 1) t.len = -t.len;   // both columns' ticks point in, towards their labels
      cdp_gauge_tick_lbl_set(&t, i, &d->fq, side);
    }
    cdp_gauge_set_txt(&col.lbl, col.col.x + (side == 0 ? -0.5f : 0.5f) * col.col.col_w, FQ_Y + FQ_H + 2, 0.5f, 0.0f,
                      12.0f);
    cdp_gauge_copy_text(col.lbl.text, sizeof col.lbl.text, tags[side]);
  }
  cdp_gauge_set_txt(&d->fq.titles[1], FQ_X + FQ_W / 2, FQ_Y - 4, 0.5f, 1.0f, 9.0f);
  cdp_gauge_copy_text(d->fq.titles[1].text, sizeof d->fq.titles[1].text, "LBS");
}

void build(c208_data* d) {
  static const char ITT_LBL[] = "ITT", OIL_T[] = "OIL \x91" "C";
  const cdp_gauge_mark_item trq_marks[] = {
      {0, -0.2f, "0"}, {1355.82f, -0.2f, "10"}, {1491.4f, -0.1f, ""}, {1626.98f, -0.1f, ""}, {1762.56f, -0.1f, ""},
      {1898.14f, -0.1f, ""}, {2033.73f, -0.2f, "15"}, {2169.31f, -0.1f, ""}, {2304.89f, -0.1f, ""},
      {2440.47f, -0.1f, ""}, {2576.05f, -0.1f, ""}, {2711.63f, -0.2f, "20"}};
  const cdp_gauge_mark_item run_marks[] = {{0, -0.2f, "0"},     {600, -0.2f, "600"}, {650, -0.1f, ""}, {700, -0.1f, ""},
                                           {750, -0.1f, ""},    {800, -0.1f, ""},    {850, -0.1f, ""}, {900, -0.2f, "900"}};
  const cdp_gauge_mark_item start_marks[] = {{0, -0.2f, "0"},    {600, -0.2f, "600"}, {700, -0.1f, ""},
                                             {800, -0.1f, ""},   {900, -0.1f, ""},    {1000, -0.1f, ""},
                                             {1100, -0.2f, "1100"}};
  const cdp_gauge_mark_item ng_marks[] = {{0, -0.1f, ""},   {12, -0.2f, "12"}, {50, -0.2f, "50"}, {60, -0.1f, ""},
                                          {70, -0.1f, ""},  {80, -0.1f, ""},   {90, -0.1f, ""},   {100, -0.2f, "100"},
                                          {110, -0.1f, ""}};
  d->trq_rec = record(REC_TRQ);
  d->ng_rec = record(REC_NG);
  dial(d, d->trq, "TRQ", d->trq_rec, REC_TRQ, C208_S_TRQ, 5, 6, 141, 135, 370, trq_marks, 12);
  dial(d, d->itt_run, ITT_LBL, record(REC_ITT_RUN), REC_ITT_RUN, C208_S_ITT, 10, 130, 132, 170, 335, run_marks, 8);
  dial(d, d->itt_start, ITT_LBL, record(REC_ITT_START), REC_ITT_START, C208_S_ITT, 10, 130, 132, 170, 335,
       start_marks, 7);
  dial(d, d->ng, "Ng", d->ng_rec, REC_NG, C208_S_NG, 10, 209, 132, 170, 335, ng_marks, 9);
  cdp_gauge_rdout_in_unit(&d->trq.rdout_fmt, K_TRQ, CDP_UNIT_NONE);
  d->trq.main.tip = TRQ_NDL_TIP;
  d->itt_run.main.tip = d->itt_start.main.tip = ITT_NDL_TIP;
  // The maximum-torque marker: a further needle at the rim, not drawn while unknown.
  cdp_gauge_dial_set_lbl(0, MARKER_SHAPE, &d->trq_mark, &d->trq);
  d->trq.ndls[0].ndl.fill = CYAN;
  box(d, d->prop, "PROP RPM", REC_PROP, C208_S_NP, 316);

  const cdp_gauge_scale op = record(REC_OP), ot = record(REC_OT);
  const cdp_gauge_mark_item op_marks[] = {{op.min, -0.8f, ""}, {op.max, -0.8f, ""}, {op.val[0], -0.4f, ""},
                                          {op.val[2], -0.4f, ""}};
  const cdp_gauge_mark_item ot_marks[] = {{-50, -0.8f, ""}, {120, -0.8f, ""}, {ot.val[0], -0.4f, ""},
                                          {ot.val[4], -0.4f, ""}};
  lin(d, d->oil_p, "OIL PSI", REC_OP, C208_S_OP, 1, 8, 351, 135, 18.5f, op_marks, 4);
  lin(d, d->oil_t, OIL_T, REC_OT, C208_S_OT, 1, 8, 398, 135, 18.5f, ot_marks, 4);
  cdp_gauge_rdout_in_unit(&d->oil_p.rdout_fmt, K_PRES, CDP_UNIT_PSI);
  fuel_qty(d);
  box(d, d->box_i[0], "FFLOW PPH", REC_FF, C208_S_FF, 589, 0, K_FFLOW, CDP_UNIT_LB_HR);
  box(d, d->box_i[1], "BAT AMPS", REC_BAT, C208_S_BAT, 624);
  box(d, d->box_i[2], "BUS VOLTS", REC_BUS, C208_S_BUS, 646);
  box(d, d->box_i[3], "PROP AMPS", REC_PROP_AMPS, C208_S_PROP, 681);
  box(d, d->box_i[4], "A-ICE GAL", REC_AICE, C208_S_AICE, 681);

  const struct {
    const char* label;
    uint32_t rec, slot;
    float y, max;
    uint16_t kind;
    uint8_t unit;
  } k[C208_BOXES_K] = {
      {"QTY L LBS", REC_FQ, C208_S_FQ_L, 365, 0, K_FUEL, CDP_UNIT_LB},
      {"QTY R LBS", REC_FQ, C208_S_FQ_R, 389, 0, K_FUEL, CDP_UNIT_LB},
      {"FFLOW PPH", REC_FF, C208_S_FF, 413, 0, K_FFLOW, CDP_UNIT_LB_HR},
      {"LB REM", REC_FUEL, C208_S_REM, 462, FUEL_MAX_L, K_FUEL, CDP_UNIT_LB},
      {"LB USED", REC_FUEL, C208_S_USED, 486, FUEL_MAX_L, K_FUEL, CDP_UNIT_LB},
      {"GEN AMPS", REC_GEN, C208_S_GEN, 535, 0, 0, CDP_UNIT_NONE},
      {"ALT AMPS", REC_ALT, C208_S_ALT, 559, 0, 0, CDP_UNIT_NONE},
      {"BAT AMPS", REC_BAT, C208_S_BAT, 583, 0, 0, CDP_UNIT_NONE},
      {"BUS VOLTS", REC_BUS, C208_S_BUS, 607, 0, 0, CDP_UNIT_NONE},
      {"PROP AMPS", REC_PROP_AMPS, C208_S_PROP, 656, 0, 0, CDP_UNIT_NONE},
      {"A-ICE GAL", REC_AICE, C208_S_AICE, 656, 0, 0, CDP_UNIT_NONE}};
  for (uint32_t n = 0; n < C208_BOXES_K; ++n)
    box(d, d->box_k[n], k[n].label, k[n].rec, k[n].slot, k[n].y, k[n].max, k[n].kind, k[n].unit);
  // The time box shows an unknown time (INT32_MAX, beyond its limits) as invalid.
  const cdp_gauge_scale tr = record(REC_TIME_REM);
  cdp_gauge_lbl_init(&d->time_rem, "TIME REM", &tr, 8, 680, 135, 15);
  cdp_gauge_lbl_set_lims(0, TIME_REM_MAX_S, &d->time_rem);
  cdp_gauge_lbl_bind_vals(reinterpret_cast<const uint32_t*>(&d->aice_s), 1, &d->time_rem);

  d->vis_h[0] = CDP_EIS_VIS_ON;
  memset(d->vis_i, CDP_EIS_VIS_ON, sizeof d->vis_i);
  memset(d->vis_k, CDP_EIS_VIS_ON, sizeof d->vis_k);
  cdp_engn_list_add(&d->i, CDP_ENGN_K_LIN, &d->oil_p, 0);
  cdp_engn_list_add(&d->i, CDP_ENGN_K_LIN, &d->oil_t, 1);
  cdp_engn_list_add(&d->i, CDP_ENGN_K_BAR, &d->fq, 2);
  cdp_engn_list_add(&d->i, CDP_ENGN_K_BOX, &d->box_i[0], 5);
  cdp_engn_list_add(&d->i, CDP_ENGN_K_BOX, &d->box_i[1], 6);
  cdp_engn_list_add(&d->i, CDP_ENGN_K_BOX, &d->box_i[2], 7);
  cdp_engn_list_add(&d->i, CDP_ENGN_K_BOX, &d->box_i[3], VIS_I_PROP);
  cdp_engn_list_add(&d->i, CDP_ENGN_K_BOX, &d->box_i[4], VIS_I_AICE);
  for (uint32_t n = 0; n < C208_BOXES_K; ++n) cdp_engn_list_add(&d->k, CDP_ENGN_K_BOX, &d->box_k[n], static_cast<uint8_t>(n));
  cdp_engn_list_add(&d->k, CDP_ENGN_K_TBOX, &d->time_rem, VIS_K_TIME);
  for (uint32_t n = 0; n < C208_DLYS; ++n) d->dly[n] = {};
  eis_band_dly_init(&d->dly[0], d->trq.rngs, &d->trq.zone, 2, 3, 20000);
  eis_band_dly_init(&d->dly[1], d->itt_run.rngs, &d->itt_run.zone, 3, 4, 2000);
  eis_band_dly_init(&d->dly[2], d->itt_start.rngs, &d->itt_start.zone, 3, 4, 2000);
  eis_band_dly_init(&d->dly[3], d->ng.rngs, &d->ng.zone, 1, 2, 2000);
  eis_band_dly_init(&d->dly[4], d->prop.rngs, &d->prop.zones[0], 1, 2, 2000);
  eis_band_dly_init(&d->dly[5], d->oil_t.rngs, &d->oil_t.zones[0], 3, 4, 600000);
}

// The dials stand 79 pixels apart and 132 high, so each one's label and readout would stand on the
// arc of the dial below it, and the Ng dial's over the propeller-speed bar; the value boxes stand
// closer than a title over a readout is high. Each text is placed clear of what is near it.
void state_text_box(cdp_eis_t_keep* k) {
  for (const char* t : {"OFF", "STRT"}) {
    const gdi_text_plc plc = {148, 143, 2, 9, 0, 0, 1.0f, 0.5f, 0};
    gdi_text_lay lay{};
    gdi_text_place(t, &plc, &lay, true);
    const cdp_eis_t_box b = {lay.box_x, lay.box_y, lay.box_x + lay.box_w, lay.box_y + lay.box_h};
    cdp_eis_t_keep_box(k, &b);
  }
}

void keep_placed(cdp_ctx* ctx, const cdp_gauge_dial& g, cdp_eis_t_keep* k) {
  cdp_eis_t_box b;
  if (cdp_eis_t_rdout_box(ctx, &g, &b)) cdp_eis_t_keep_box(k, &b);
  b = cdp_eis_t_txt_box(&g.lbls[0]);
  cdp_eis_t_keep_box(k, &b);
}

void same_places(const cdp_gauge_dial& from, cdp_gauge_dial* to) {
  cdp_gauge_txt& l = to->lbls[0];
  l.x = from.lbls[0].x, l.y = from.lbls[0].y, l.fx = from.lbls[0].fx, l.fy = from.lbls[0].fy;
  cdp_gauge_rdout_rec& r = to->rdout;
  r.x = from.rdout.x, r.y = from.rdout.y, r.fx = from.rdout.fx, r.fy = from.rdout.fy, r.size = from.rdout.size;
}

void lay_texts(cdp_ctx* ctx, c208_data* d) {
  cdp_eis_box_title_clear(ctx, &d->prop, &d->prop);
  static const uint8_t I_PAIRS[][2] = {{0, 1}, {1, 2}, {2, 3}, {2, 4}};
  for (const auto& pr : I_PAIRS) cdp_eis_box_title_clear(ctx, &d->box_i[pr[0]], &d->box_i[pr[1]]);
  static const uint8_t K_PAIRS[][2] = {{0, 1}, {1, 2}, {3, 4}, {5, 6}, {6, 7}, {7, 8}};
  for (const auto& pr : K_PAIRS) cdp_eis_box_title_clear(ctx, &d->box_k[pr[0]], &d->box_k[pr[1]]);

  cdp_eis_t_keep k;
  cdp_eis_t_keep_init(&k, PAGE_W - 1);
  for (const cdp_gauge_dial* g : {&d->trq, &d->itt_run, &d->itt_start, &d->ng}) cdp_eis_t_keep_dial(g, &k);
  cdp_eis_text_box t = cdp_eis_box_title_span(&d->prop);
  cdp_eis_t_box b = {t.x0, t.y0, t.x1, t.y1};
  cdp_eis_t_keep_box(&k, &b);
  if (cdp_eis_box_rdout_span(ctx, &d->prop, &t)) {
    b = {t.x0, t.y0, t.x1, t.y1};
    cdp_eis_t_keep_box(&k, &b);
  }
  b = {8, d->prop.y, 143, SEP_TOP_Y};   // the bar down to the separator under it
  cdp_eis_t_keep_box(&k, &b);
  state_text_box(&k);
  cdp_eis_t_dial_texts_fit(ctx, &d->trq, &k);
  // The two ITT dials are one dial with two scales: the starting scale's texts stand where the
  // running scale's do (placed clear of both scales' labels), so that they stay put at the switch.
  cdp_eis_t_dial_texts_fit(ctx, &d->itt_run, &k);
  same_places(d->itt_run, &d->itt_start);
  keep_placed(ctx, d->itt_start, &k);
  cdp_eis_t_dial_texts_fit(ctx, &d->ng, &k);
}

void options(c208_data* d) {
  d->prop_deice = title_is(REC_PROP_AMPS, "Prop Amps", 10) ? 1 : 0;
  d->anti_ice = title_is(REC_AICE, "Anti-Ice Qty", 13) ? 1 : 0;
  if (!d->prop_deice) d->vis_i[VIS_I_PROP] = d->vis_k[VIS_K_PROP] = CDP_EIS_VIS_OFF;
  if (!d->anti_ice) d->vis_i[VIS_I_AICE] = d->vis_k[VIS_K_AICE] = d->vis_k[VIS_K_TIME] = CDP_EIS_VIS_OFF;
}

// ---- the update ----

float read_eis(bool (*get)(float*)) {
  float v = INVALID;
  return get(&v) && cdp_pt6a_valid(v) ? v : INVALID;
}

void read_slots(c208_data* d) {
  cdp_engn_item* s = d->slot;
  for (uint32_t n = 0; n < C208_SLOTS; ++n) s[n].raw = INVALID;
  d->aice_s = INT32_MAX;
  const cdp_pt6a_eng& e = d->eng;
  s[C208_S_TRQ].raw = not_below_0(e.trq);
  s[C208_S_ITT].raw = e.itt;
  s[C208_S_NG].raw = e.ng;
  s[C208_S_NP].raw = e.np;
  s[C208_S_FF].raw = e.fflow;
  const float ff = read_eis(iop_eis_get_eng1_fflow);
  if (cdp_pt6a_valid(ff)) s[C208_S_FF].raw = ff;
  s[C208_S_OT].raw = e.oil_temp;
  s[C208_S_OP].raw = not_below_0(e.oil_pres);
  s[C208_S_GEN].raw = iop_zok_get_anlg_in_or_inv(IN_GEN_AMPS);
  s[C208_S_ALT].raw = iop_zok_get_anlg_in_or_inv(IN_ALT_AMPS);
  s[C208_S_BAT].raw = iop_zok_get_anlg_in_or_inv(IN_BAT_AMPS);
  s[C208_S_BUS].raw = iop_zok_get_anlg_in_or_inv(IN_BUS_VOLTS);
  s[C208_S_FQ_L].raw = read_eis(iop_eis_get_left_fuel_qty);
  s[C208_S_FQ_R].raw = read_eis(iop_eis_get_right_fuel_qty);
  s[C208_S_REM].raw = fuel_get_rmng();
  s[C208_S_USED].raw = iop_eis_get_fuel_used_fwd();
  // The de-ice and anti-ice inputs exist only on airframes with those options.
  if (d->prop_deice) s[C208_S_PROP].raw = iop_zok_get_anlg_in_or_inv(IN_PROP_AMPS);
  const float aice = d->anti_ice ? iop_zok_get_anlg_in_or_inv(IN_AICE_QTY) : INVALID;
  s[C208_S_AICE].raw = cdp_pt6a_valid(aice) ? not_below_0(aice * GAL_PER_L_AICE) : INVALID;
  for (uint32_t n = 0; n < C208_SLOTS; ++n)
    if (!cdp_pt6a_valid(s[n].raw)) s[n].raw = INVALID;
}

// A current inside the record's dead band (value[8], value[9]) reads 0.
void dead_band(cdp_engn_item& it, uint32_t rec) {
  const cdp_gauge_scale s = record(rec);
  if (s.count == 0 || !cdp_pt6a_valid(it.shown)) return;
  if (it.shown > s.val[8] && it.shown < s.val[9]) it.raw = it.shown = 0;
}

void preview(c208_data* d) {
  const struct {
    uint32_t slot, rec;
  } rows[] = {{C208_S_TRQ, REC_TRQ},   {C208_S_ITT, REC_ITT_RUN}, {C208_S_NP, REC_PROP},  {C208_S_FF, REC_FF},
              {C208_S_OT, REC_OT},     {C208_S_OP, REC_OP},       {C208_S_REM, REC_FUEL}, {C208_S_USED, REC_FUEL},
              {C208_S_FQ_L, REC_FQ},   {C208_S_FQ_R, REC_FQ}};
  for (const auto& r : rows) {
    cdp_gauge_scale s = record(r.rec);
    if (r.slot == C208_S_REM || r.slot == C208_S_USED) s.max = FUEL_MAX_L;
    if (r.slot == C208_S_ITT && d->eng.state != CDP_PT6A_RUNNING) s = record(REC_ITT_START);
    const float mid = s.count ? (s.min + s.max) / 2 : INVALID;
    d->slot[r.slot].raw = d->slot[r.slot].shown = mid;
  }
}

// The shown ITT dial, and the red line and limit marks of the private records.
void engine_limits(c208_data* d) {
  if (d->trq_rec.count > 2) {
    d->trq_rec.val[2] = d->trq_lim;
    cdp_gauge_dial_calc_marks(&d->trq_rec, &d->trq);
  }
  if (d->ng_rec.count > 2) {
    d->ng_rec.val[1] = d->ng_lim;
    d->ng_rec.val[2] = d->ng_lim + 1;
    cdp_gauge_dial_calc_marks(&d->ng_rec, &d->ng);
  }
}

// The value lies in a band of this code; the gauge's own zone record is left as it is.
uint8_t band_is(const cdp_gauge_lin& g, float v, uint8_t code) {
  if (!cdp_pt6a_valid(v)) return 0;
  cdp_gauge_zone_st scratch = g.zones[0];
  return cdp_gauge_get_zone(v, g.rngs, CDP_GAUGE_SCALE_PTS, &scratch) == code ? 1 : 0;
}

void auto_revert(c208_data* d) {
  uint8_t now[C208_CONDS] = {};
  const float op = d->slot[C208_S_OP].shown, ot = d->slot[C208_S_OT].shown;
  now[1] = dscrt_on(DI_LOW_FUEL_L);
  now[2] = dscrt_on(DI_LOW_FUEL_R);
  now[3] = alert("ENGINE FIRE");
  now[4] = alert("RES FUEL LOW");
  now[5] = alert("FUEL PRESS LOW");
  now[6] = alert("STARTER ON");
  now[7] = dscrt_on(DI_FUEL_OFF_L);
  now[8] = dscrt_on(DI_FUEL_OFF_R);
  now[9] = alert("FUEL SELECT OFF");
  now[10] = band_is(d->oil_p, op, BAND_WARN);
  now[11] = band_is(d->oil_p, op, BAND_ALERT);
  now[12] = !cdp_pt6a_valid(op);
  now[13] = band_is(d->oil_t, ot, BAND_WARN);
  now[14] = band_is(d->oil_t, ot, BAND_ALERT);
  now[15] = !cdp_pt6a_valid(ot);
  eis_pg_mode_revert_new(d->conds, now, C208_CONDS, d->pg_mode);
}

// Output 82 stays on while either deadline is pending: the short one running out while the
// long one still runs does not turn it off.
void trend_output(c208_data* d) {
  if (d->trend_long == 0 && d->trend_short == 0) return;
  const uint32_t t = tsk_usr_get_timer();
  for (uint32_t* dl : {&d->trend_long, &d->trend_short})
    if (*dl != 0 && static_cast<int32_t>(t - *dl) >= 0) *dl = 0;
  d->trend_on = d->trend_long != 0 || d->trend_short != 0 ? 1 : 0;
  iohub_dscrt_data_set_out(DO_TREND, d->trend_on);
}

// Recomputed marks refill a dial's bands from its record: a band whose colour is still delayed
// keeps the colour of the band it is delayed from.
void keep_delayed(eis_band_dly* dl) {
  if (dl->bands && dl->pending) dl->bands[dl->to].zone = dl->bands[dl->from].zone;
}

bool alert_id(uint16_t id) {
  uint8_t rec[SYS_ALRT_REC_SIZE] = {static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8)};
  return sys_usr_alrt_is_set(rec);
}

void set_state(cdp_gauge_rng* rngs, uint8_t code) {
  for (uint32_t i = 0; i < CDP_GAUGE_SCALE_PTS; ++i) rngs[i].zone = code;
}

// The band code every band of a field takes from its alerts: generator amps, anti-ice
// quantity and time, each tank's quantity and the propeller de-ice amps.
void field_states(c208_data* d) {
  d->st_gen = alert_id(ALRT_GEN_AMPS) ? BAND_WARN : BAND_NORMAL;
  d->st_aice = alert_id(ALRT_AICE_LOW) ? BAND_ALERT : alert_id(ALRT_AICE_CAUTION) ? BAND_WARN : BAND_AICE_NORMAL;
  d->st_time = d->st_aice == BAND_AICE_NORMAL ? uint8_t{BAND_NORMAL} : d->st_aice;
  const bool lo_both = alert("FUEL LVL LO L-R");
  d->st_fq_l = lo_both || alert("FUEL LVL LO L") ? BAND_WARN : BAND_NORMAL;
  d->st_fq_r = lo_both || alert("FUEL LVL LO R") ? BAND_WARN : BAND_NORMAL;
  d->st_prop = alert("PROP DE-ICE") ? BAND_WARN : BAND_NORMAL;
  set_state(d->box_k[5].rngs, d->st_gen);
  set_state(d->box_i[4].rngs, d->st_aice);
  set_state(d->box_k[10].rngs, d->st_aice);
  set_state(d->time_rem.rngs, d->st_time);
  set_state(d->fq.sides[0].rngs, d->st_fq_l);
  set_state(d->fq.sides[1].rngs, d->st_fq_r);
  set_state(d->box_k[0].rngs, d->st_fq_l);
  set_state(d->box_k[1].rngs, d->st_fq_r);
  set_state(d->box_i[3].rngs, d->st_prop);
  set_state(d->box_k[9].rngs, d->st_prop);
}

void update(c208_data* d) {
  cdp_pt6a_eng_updt(&d->eng);
  read_slots(d);
  d->trq_lim = cdp_pg_eis_c208_trq_lim(d->eng.trq_lim_a);
  d->ng_lim = cdp_pg_eis_c208_ng_lim(d->ng_rec.count > 1 ? record(REC_NG).val[1] : INVALID, read_air(iop_air_get_temp_a));
  cdp_gauge_round_vals(d->slot, C208_SLOTS);
  d->trq_mark = marker(d);
  d->aice_s = cdp_pg_eis_c208_aice_time(d->slot[C208_S_AICE].shown, dscrt_on(DI_AICE_HIGH));
  dead_band(d->slot[C208_S_GEN], REC_GEN);
  dead_band(d->slot[C208_S_ALT], REC_ALT);
  dead_band(d->slot[C208_S_BAT], REC_BAT);
  if (SYS_get_mode() == SYS_MODE_CNFG && d->preview) preview(d);
  engine_limits(d);
  keep_delayed(&d->dly[0]);
  keep_delayed(&d->dly[3]);
  eis_band_dly_updt(&d->dly[0], d->slot[C208_S_TRQ].shown);
  eis_band_dly_updt(&d->dly[1], d->slot[C208_S_ITT].shown);
  eis_band_dly_updt(&d->dly[2], d->slot[C208_S_ITT].shown);
  eis_band_dly_updt(&d->dly[3], d->slot[C208_S_NG].shown);
  eis_band_dly_updt(&d->dly[4], d->slot[C208_S_NP].shown);
  eis_band_dly_updt(&d->dly[5], d->slot[C208_S_OT].shown);
  field_states(d);
  auto_revert(d);
}

// ---- drawing ----

void background(cdp_ctx* ctx) {
  static const cdp_cnvs_item ITEM = {nullptr, nullptr};
  const cdp_engn_fill f = {BG};
  const cdp_cnvs_cmd cmds[] = {{CDP_ENGN_CNVS_FILL, 0, 0, &f}};
  const cdp_cnvs_cmd_list bg = {cmds, 1, cdp_engn_cnvs_cbs, CDP_CNVS_OPS, 1};
  cdp_cnvs_draw_cmd_list(ctx, &bg, &ITEM, -1);
  gdi_draw_line(PAGE_W, 0, PAGE_W, PAGE_H, 1, WHITE);
}

void text(float x, float y, float h, float fx, const char* t) {
  const gdi_text_plc plc = {x, y, 2, h, BG, WHITE, fx, 0.5f, 0};
  gdi_text_lay lay{};
  gdi_draw_text_in_box_pxl(&plc, t, &lay);
}

void separators(const float* ys, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) gdi_draw_line(8, ys[i], 143, ys[i], 1, WHITE);
}

void decorations(const c208_data* d) {
  if (d->eng.state == CDP_PT6A_OFF) text(148, 143, 9, 1.0f, "OFF");
  if (d->eng.state == CDP_PT6A_STARTING) text(148, 143, 9, 1.0f, "STRT");
  text(75, 85, 7, 0.5f, "X100");
  const bool extra = d->prop_deice || d->anti_ice;
  if (d->pg_mode == EIS_PG_MODE_ENGN) {
    const float ys[] = {SEP_TOP_Y, 424, 601, 658};
    separators(ys, extra ? 4 : 3);
    for (const auto& side : {std::pair<uint32_t, float>{DI_FUEL_OFF_R, 139}, {DI_FUEL_OFF_L, 12}}) {
      if (!dscrt_on(side.first)) continue;
      text(side.second, 514, 12, 0.5f, "O");
      text(side.second, 529, 12, 0.5f, "F");
      text(side.second, 544, 12, 0.5f, "F");
    }
    return;
  }
  const float ys[] = {335, 432, 505, 626};
  separators(ys, extra ? 4 : 3);
  text(72, 335, 12, 0.5f, "FUEL");
  text(72, 432, 12, 0.5f, "FUEL TOTALIZER");
  text(72, 505, 12, 0.5f, "ELECTRICAL");
  if (extra) text(72, 626, 12, 0.5f, d->prop_deice ? "PROP DE-ICE" : "ANTI-ICE");
}

void draw_top(cdp_ctx* ctx, c208_data* d) {
  cdp_engn_list h{};
  cdp_engn_list_add(&h, CDP_ENGN_K_DIAL, &d->trq, 0);
  cdp_engn_list_add(&h, CDP_ENGN_K_DIAL, d->eng.state == CDP_PT6A_RUNNING ? &d->itt_run : &d->itt_start, 0);
  cdp_engn_list_add(&h, CDP_ENGN_K_DIAL, &d->ng, 0);
  cdp_engn_list_add(&h, CDP_ENGN_K_BOX, &d->prop, 0);
  d->h = h;
  cdp_engn_list_run(ctx, &d->h, d->vis_h, 1);
}

void draw_mode(cdp_ctx* ctx, c208_data* d) {
  if (d->pg_mode == EIS_PG_MODE_ENGN)
    cdp_engn_list_run(ctx, &d->i, d->vis_i, C208_LIST_I);
  else
    cdp_engn_list_run(ctx, &d->k, d->vis_k, C208_LIST_K);
}

void draw(cdp_ctx* ctx, c208_data* d) {
  background(ctx);
  decorations(d);
  draw_top(ctx, d);
  draw_mode(ctx, d);
  trend_output(d);
  iohub_dscrt_data_set_out(DO_FUEL_OFF_A, alert("FUEL SELECT OFF") ? 1 : 0);
  iohub_dscrt_data_set_out(DO_FUEL_OFF_B, alert("FS_OFF_COND_2") ? 1 : 0);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// ---- messages ----

void open(cdp_ctx* ctx, cdp_page_inst* p) {
  auto* d = static_cast<c208_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(c208_data), 0));
  if (!d) return;
  memset(d, 0, offsetof(c208_data, blob));
  d->mark = C208_MARK;
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, PAGE_W, PAGE_H, CDP_WND_CMP);
  static const uint32_t NO_FIELDS = CDP_FLD_LIST_END;
  cdp_fld_utl_reg_flds(p, &NO_FIELDS);
  p->fld_sel = 0xFF;
  const uint8_t mode = usr_set_get_2022();
  d->pg_mode = mode <= EIS_PG_MODE_SECOND ? mode : uint8_t{EIS_PG_MODE_ENGN};
  for (uint32_t n = 0; n < C208_SLOTS; ++n) d->slot[n] = {STEPS[n], INVALID, INVALID};
  d->eng.eng_sel = 1;
  d->eng.rated_hp_a = RATED_HP_A;
  d->eng.rated_hp_b = RATED_HP_B;
  d->eng.np_min = NP_MIN;
  cdp_pt6a_eng_init(&d->eng);
  build(d);
  lay_texts(ctx, d);
  d->trq_lim = C208_TRQ_START;
  d->ng_lim = d->ng_rec.count > 1 ? d->ng_rec.val[1] : INVALID;
  d->trq_mark = INVALID;
  d->aice_s = INT32_MAX;
  load_table(d);
  options(d);
  ctx->cur = p;
  cdp_main_set_page_tick(ctx, p, EIS_TICK_MS);
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void set_mode(cdp_ctx* ctx, cdp_page_inst* p, c208_data* d, uint8_t mode) {
  d->pg_mode = mode <= EIS_PG_MODE_SECOND ? mode : uint8_t{EIS_PG_MODE_ENGN};
  usr_set_put_2022(d->pg_mode);
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
}

void trend_key(c208_data* d, uint32_t* deadline, uint32_t ms) {
  *deadline = tsk_usr_get_timer() + ms;
  if (*deadline == 0) *deadline = 1;   // 0 is "not set"
  d->trend_on = 1;
  iohub_dscrt_data_set_out(DO_TREND, 1);
}

}  // namespace

extern "C" float cdp_pg_eis_c208_trq_lim(float model_lim) {
  return cdp_pt6a_valid(model_lim) && model_lim > C208_TRQ_FLOOR ? model_lim : C208_TRQ_FLOOR;
}

extern "C" float cdp_pg_eis_c208_ng_lim(float configured, float oat) {
  if (!cdp_pt6a_valid(configured) || !cdp_pt6a_valid(oat) || !(oat < NG_COLD_OAT)) return configured;
  return (oat - NG_COLD_OAT) * NG_PER_DEG + configured;
}

extern "C" float cdp_pg_eis_c208_trq_mark(float tbl_ftlb, bool fod_bypass, bool cabin_heat, float trq_lim) {
  if (!cdp_pt6a_valid(tbl_ftlb)) return INVALID;
  float m = tbl_ftlb * CDP_PT6A_NM_PER_FTLB;
  if (fod_bypass) m -= C208_FOD_BYPASS_NM;
  if (cabin_heat) m -= C208_CABIN_HEAT_NM;
  return cdp_pt6a_valid(trq_lim) && trq_lim < m ? trq_lim : m;
}

extern "C" int32_t cdp_pg_eis_c208_aice_time(float gal, bool high) {
  if (!cdp_pt6a_valid(gal)) return INT32_MAX;
  const double s = static_cast<double>(gal) / static_cast<double>(high ? AICE_HIGH_GPS : AICE_NORM_GPS);
  if (!(s < static_cast<double>(INT32_MAX))) return INT32_MAX;
  if (s < 0) return 0;
  return static_cast<int32_t>(s);
}

extern "C" c208_data* cdp_pg_eis_c208_data(const cdp_page_inst* page) { return data_of(page); }

extern "C" void cdp_pg_eis_cessna_208(cdp_ctx* ctx) {
  if (!ctx || !ctx->msg) return;
  cdp_page_inst* p = ctx->cur;
  const uint16_t op = ctx->msg->op;
  if (op == CDP_OP_OPEN) {
    if (p) open(ctx, p);
    return;
  }
  c208_data* d = data_of(p);
  if (!d) return;
  switch (op) {
    case CDP_OP_DRAW:
    case CDP_OP_UPDATE:
      update(d);
      draw(ctx, d);
      break;
    case CDP_OP_BLINK_ON:
    case CDP_OP_BLINK_OFF:
      draw_top(ctx, d);
      draw_mode(ctx, d);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case 0x802D: trend_key(d, &d->trend_long, TREND_LONG_MS); break;
    case 0x8035: trend_key(d, &d->trend_short, TREND_SHORT_MS); break;
    case CDP_EIS_OP_TEST_ON: d->preview = 1; break;
    case CDP_EIS_OP_TEST_OFF: d->preview = 0; break;
    case CDP_EIS_OP_VIEW: set_mode(ctx, p, d, ctx->msg->data[0]); break;
    default: break;
  }
}
