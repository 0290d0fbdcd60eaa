// The Raytheon B58 engine strip: the manifold-pressure and engine-speed half dials of both
// engines, mirrored about one dial face, always shown over the main view (fuel flow, cylinder
// head, oil, alternator load and fuel quantity gauges with both engines' needles), the lean view
// (each engine's exhaust-gas and cylinder-head bars with lean assist) and the system view
// (oil, fuel calculation and electrical boxes). Each engine has its own fuel-flow target mark and
// speed timer; the speed synchronisation indicator sits between the engine-speed dials.
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "cdp_cnvs_draw.h"
#include "cdp_cnvs_utl.h"
#include "cdp_eis_box_lay.h"
#include "cdp_eis_page.h"
#include "cdp_engn_cnfg.h"
#include "cdp_engn_cnvs.h"
#include "cdp_fld_3d.h"
#include "cdp_fld_utl.h"
#include "cdp_pg_eis_b58_page.h"
#include "engdisp_p.h"
#include "engdisp_p_pages.h"
#include "fuel_plan.h"
#include "gdi_draw_util.h"
#include "gdi_gauge.h"
#include "iop_air_intf.h"
#include "iop_eis_intf.h"
#include "iop_zok_intf.h"
#include "mth.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "usr_prof.h"
#include "utl.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "cdp_pg_eis_raytheon_b58.cpp";

enum : uint32_t {
  VIEW_MAIN = 0, VIEW_LEAN = 1, VIEW_SYS = 2,
  R_OFS = 25,   // the right engine's analog inputs follow the left ones by 25
  SYS_MODE_CNFG = 2,
  SYNC_TEX = 46,
};
constexpr uint8_t BEH_NONE = 6, BEH_ALERT = 7;
constexpr float NOT_RUNNING_RPM = 500;
enum : int16_t { PAGE_W = 151, PAGE_H = 686 };
enum : uint16_t { Q_MAN = 4, Q_RPM_BOX = 6, Q_OP = 12, Q_TEMP_C = 14, Q_TEMP = 15, Q_VOLT = 17,
                  Q_PCT = 18, Q_PCT_LIN = 20, Q_FUEL = 24, Q_FF = 26 };

constexpr float INVALID = CDP_EIS_INVALID;
constexpr uint32_t BG = 0xFF202020u, WHITE = 0xFFFFFFFFu, TARGET_CLR = 0xFF00FFFFu;
constexpr float FULL_POWER_RPM = 2510;
constexpr float PEAK_MIN = -500, SYNC_LIMIT = 90;
constexpr float SYNC_CX = 71, SYNC_CY = 233;
// The smallest size a box's readouts are given to stand apart: that of its title; the fuel-flow
// box's, whose values carry their unit, that of the scale labels.
constexpr float MIN_RDOUT_SIZE = 12, MIN_FF_RDOUT_SIZE = 9;
// The smallest size the readouts of a linear gauge are given to stand clear of its title: that of
// the scale labels.
constexpr float MIN_LIN_RDOUT_SIZE = 9;

constexpr float STEP_MAN = 338.638671875f, STEP_FF = 0.00010515f, STEP_OP = 689.476f, STEP_FQ = 3.7854f;

// The fuel-flow targets by pressure altitude (the 17,000 ft row at 5181 m).
constexpr float GPH = 3.785411784f / 3600.0f;
const b58_ff_row FF_TBL[] = {
    {0, 26.6f * GPH, 24.2f * GPH, 20.5f * GPH},     {609, 25.9f * GPH, 23.6f * GPH, 20.55f * GPH},
    {1219, 24.3f * GPH, 22.1f * GPH, 20.15f * GPH}, {1828, 22.8f * GPH, 20.7f * GPH, 19.1f * GPH},
    {2438, 21.8f * GPH, 19.8f * GPH, 18.05f * GPH}, {3048, 20.9f * GPH, 19.0f * GPH, 17.15f * GPH},
    {3657, 20.0f * GPH, 18.2f * GPH, 16.25f * GPH}, {4267, 19.1f * GPH, 17.4f * GPH, 15.35f * GPH},
    {4876, 18.3f * GPH, 16.6f * GPH, 14.45f * GPH}, {5181, 18.0f * GPH, 16.4f * GPH, 14.07f * GPH},
};
constexpr float FQ_FULL = 283.906f;   // 75 gal
constexpr uint32_t FF_ROWS = sizeof FF_TBL / sizeof FF_TBL[0];
constexpr float ALT_KEY_STEP = 609.6074f;

// ---- configuration ----

struct rec {
  cdp_gauge_scale scale;
  cdp_engn_range rdout;
  bool valid;
};

rec record(uint32_t n) {
  rec r{};
  cdp_engn_gauge g{};
  r.valid = cdp_engn_gauge_get(n, &g);
  r.scale = g.scale;
  if (!r.valid) r.scale.count = 0;
  cdp_engn_readout_get(n, &r.rdout);
  return r;
}

uint8_t behaviour(uint32_t n, uint32_t band) {
  const rec r = record(n);
  return r.valid && band < r.scale.count ? r.scale.zone[band] : BEH_NONE;
}

const cdp_gauge_val_src* src_of(b58_data* d, uint32_t i) { return reinterpret_cast<const cdp_gauge_val_src*>(&d->item[i]); }
const cdp_gauge_val_src* src_of(cdp_engn_item* it) { return reinterpret_cast<const cdp_gauge_val_src*>(it); }

// ---- gauges ----

// The sweep of an engine-speed half dial through four points: the minimum at its start, value0
// at 45 degrees, value1 at 90 and the maximum at 100; two points (the range alone) when the
// record's first two band ends do not lie in order inside the range.
void speed_scale(const cdp_gauge_scale& s, cdp_gauge_dial& g, bool right) {
  const float dir = right ? -1.0f : 1.0f, at0 = right ? 100.0f : 0.0f;
  const bool four = s.count >= 2 && s.min < s.val[0] && s.val[0] < s.val[1] && s.val[1] < s.max;
  if (!four) return;
  g.tbl[0] = {s.min, at0, 1.0f};
  g.tbl[1] = {s.val[0], at0 + dir * 45.0f, 1.0f};
  g.tbl[2] = {s.val[1], at0 + dir * 90.0f, 1.0f};
  g.tbl[3] = {s.max, at0 + dir * 100.0f, 1.0f};
  g.tbl_n = 4;
}

// A half dial: the left engine's sweeps 130 to 230 degrees, the right engine's (mirrored) 50 to
// -50 over the same face. No half dial draws a readout: under the face's centre, where a dial's
// readout stands, the synchronisation indicator turns, and the face has no room beside the needles'
// sweeps for two engines' speeds at a size that can be read; the "MAN" and "RPM" boxes under the
// dials show both engines' values.
void half_dial(b58_data* d, cdp_gauge_dial& g, uint32_t n, uint32_t item, bool right, float y) {
  const rec r = record(n);
  cdp_gauge_dial_init(&g, "", &r.scale, 7, y, 128, 128);
  g.start = right ? -50.0f : 130.0f;
  g.end = g.start + 100.0f;
  // The right dial runs its sweep backwards: its minimum at the end.
  g.tbl[0] = {r.scale.min, right ? 100.0f : 0.0f, 1.0f};
  g.tbl[1] = {r.scale.max, right ? 0.0f : 100.0f, 1.0f};
  if (n == 1) speed_scale(r.scale, g, right);
  // The range arcs on the half dial's own sweep.
  cdp_gauge_dial_calc_marks(&r.scale, &g);
  g.main.angle = g.main.angle2 = right ? 50.0f : 130.0f;
  cdp_gauge_dial_bind_val(src_of(d, item), 0, &g);
  g.hide_rdout = 1;
  g.hide_lbls = 1;
}

void box(cdp_gauge_tri& g, const char* label, uint32_t n, const cdp_gauge_val_src* src, uint32_t vals, uint16_t kind,
         float y) {
  const rec r = record(n);
  if (vals == 2)
    cdp_gauge_box_init(&g, label, &r.scale, 7, y, 128, 15);
  else
    cdp_gauge_box_init_va(&g, label, &r.scale, 7.0, static_cast<double>(y), 128.0, 15.0);
  g.rdout_fmt.kind = kind;
  if (r.rdout.valid) cdp_gauge_tri_set_pt(r.rdout.min, r.rdout.max, &g);
  cdp_gauge_tri_bind_vals(src, vals, &g);
}

void lin(cdp_gauge_lin& g, const char* label, uint32_t n, const cdp_gauge_val_src* src, uint16_t kind, float y,
         const float* ends, uint32_t end_n) {
  const rec r = record(n);
  cdp_gauge_lin_init_ext(&g, label, &r.scale, 7, y, 135, 37, 0, 1);
  g.rdout_fmt.kind = kind;
  cdp_gauge_lin_bind_vals(src, 2, 1, &g);
  if (r.valid) cdp_gauge_lin_calc_posns(&r.scale, 0.4f, 0, &g);
  cdp_gauge_mark_item m[4];
  uint32_t k = 0;
  for (uint32_t i = 0; i < end_n && k + 1 < 4; ++i) m[k++] = {ends[i], -0.4f, {}}, m[k++] = {ends[i], 0.4f, {}};
  cdp_gauge_lin_add_marks(m, k, 0, &g);
}

void bars(cdp_gauge_multi& g, uint32_t n, const cdp_gauge_val_src* src, float x, float y) {
  const rec r = record(n);
  cdp_gauge_multi_init6(&g, "", &r.scale, x, y, 64, 84);
  cdp_gauge_multi_bind_vals(src, 6, 0, &g);
  if (r.rdout.valid) cdp_gauge_multi_set_orgn(r.rdout.min, r.rdout.max, &g);
}

void bar_labels(cdp_gauge_multi& g) {
  for (uint32_t c = 0; c < CDP_GAUGE_CYLS; ++c) {
    g.nums[c].text[0] = static_cast<char>('1' + c);
    g.nums[c].text[1] = 0;
  }
}

// A dial's scale label stands under its mark's end on the arc. On a half dial that lays the top
// end's label on the arc where it turns down beneath it (at the strip's top edge on the
// manifold-pressure dials) and the bottom end's on the readouts of the box under the dial. Each
// end's label stands beside its end instead, on the side of the face's centre, clear of the arc
// and its tick; at the bottom end a little nearer, to keep the gap between two texts to the box's
// title on its line.
void end_labels_beside(cdp_gauge_dial& g) {
  constexpr float TOP_GAP = 8, BOTTOM_GAP = 5;
  for (uint32_t i = 0; i < g.mark_cnt && i < CDP_GAUGE_MARKS; ++i) {
    cdp_gauge_mark& m = g.marks[i];
    if (!m.lbl.text[0]) continue;
    const bool left = m.x1 < g.main.cx;
    const float gap = m.y1 < g.main.cy ? TOP_GAP : BOTTOM_GAP;
    m.lbl.x = left ? m.x1 + gap : m.x1 - gap;
    m.lbl.y = m.y1;
    m.lbl.fx = left ? 0.0f : 1.0f;
  }
}

void dial_marks(b58_data* d) {
  const cdp_gauge_mark_item man[6] = {{33863.9f, -0.05f, "10"}, {50795.8f, -0.2f, ""}, {67727.7f, -0.2f, ""},
                                      {84659.7f, -0.2f, ""},   {101592, -0.2f, ""},   {118524, -0.2f, "35"}};
  const cdp_gauge_mark_item rpm[8] = {{0, -0.05f, "0"},  {1000, -0.2f, ""}, {1700, -0.2f, ""}, {2100, -0.2f, ""},
                                      {2300, -0.2f, ""}, {2500, -0.2f, ""}, {2700, -0.2f, ""}, {3000, -0.2f, "3000"}};
  for (cdp_gauge_dial& g : d->man) cdp_gauge_dial_add_arcs(man, 6, 0, &g);
  for (cdp_gauge_dial& g : d->rpm) cdp_gauge_dial_add_arcs(rpm, 8, 0, &g);
  for (cdp_gauge_dial* g : {&d->man[0], &d->man[1], &d->rpm[0], &d->rpm[1]}) end_labels_beside(*g);
}

// The fuel-flow scale: every 3 gal/h from "0" to "30 " on both sides, the end marks longer.
void ff_marks(cdp_gauge_lin& g) {
  cdp_gauge_mark_item m[22];
  for (uint32_t i = 0; i <= 10; ++i) {
    const float v = 3.0f * GPH * static_cast<float>(i);
    const float len = i == 0 || i == 10 ? 0.4f : 0.3f;
    m[2 * i] = {v, -len, {}};
    m[2 * i + 1] = {v, len, {}};
  }
  snprintf(m[1].text, sizeof m[1].text, "0");
  snprintf(m[21].text, sizeof m[21].text, "30 ");
  cdp_gauge_lin_add_marks(m, 22, 0, &g);
}

// The fuel quantity scale: 0 to 75 gal in eighths on both sides, labelled at its ends.
void fq_marks(cdp_gauge_lin& g) {
  cdp_gauge_mark_item m[18];
  for (uint32_t i = 0; i <= 8; ++i) {
    const float v = FQ_FULL * static_cast<float>(i) / 8.0f;
    const float len = i % 8 == 0 ? 0.4f : i % 2 == 0 ? 0.3f : 0.175f;
    m[2 * i] = {v, -len, {}};
    m[2 * i + 1] = {v, len, {}};
  }
  snprintf(m[1].text, sizeof m[1].text, "0");
  snprintf(m[17].text, sizeof m[17].text, ">75  ");
  cdp_gauge_lin_add_marks(m, 18, 0, &g);
}

void build(b58_data* d) {
  half_dial(d, d->man[0], 0, B58_I_MAN, false, -8);
  half_dial(d, d->man[1], 0, B58_I_MAN + 1, true, -8);
  half_dial(d, d->rpm[0], 1, B58_I_RPM, false, 132);
  half_dial(d, d->rpm[1], 1, B58_I_RPM + 1, true, 132);
  dial_marks(d);
  box(d->man_box, "MAN", 0, src_of(d, B58_I_MAN), 2, Q_MAN, 115);
  cdp_gauge_tri_set_pt(16931.934f, d->man_box.max, &d->man_box);
  box(d->rpm_box, "RPM", 1, src_of(d, B58_I_RPM), 2, Q_RPM_BOX, 255);

  lin(d->ff, "", 2, src_of(d, B58_I_FF), Q_FF, 321, nullptr, 0);
  ff_marks(d->ff);
  // The target marks: one pointer per engine beside the two needles.
  d->ff.pos[2] = d->ff.reading[2] = &d->target[0];
  d->ff.pos[3] = d->ff.reading[3] = &d->target[1];
  for (uint32_t e = 0; e < 2; ++e) {
    cdp_gauge_ptr& p = d->ff.ptrs[2 + e];
    p.w = e == 0 ? 17.5f : 24.65f;
    p.h = e == 0 ? 24.65f : 17.5f;
    p.shape = 3;
    p.fill = TARGET_CLR;
    p.text[0] = 0;
  }
  d->ff.ptr_cnt = 4;
  box(d->ff_box, "FFLOW", 2, src_of(d, B58_I_FF), 2, Q_FF, 299);
  snprintf(d->ff_box.rdout_fmt.unit, sizeof d->ff_box.rdout_fmt.unit, "GPH");
  cdp_gauge_tri_set_pt(d->ff_box.min, 0.0420601f, &d->ff_box);

  const float cht_e[2] = {50, 250}, ot_e[2] = {0, 120}, op_e[2] = {0, 723949.75f}, alt_e[2] = {0, 110};
  lin(d->cht, "CHT", 3, src_of(d->cht_sel), Q_TEMP, 395, cht_e, 2);
  lin(d->ot, "OIL TEMP", 4, src_of(d, B58_I_OT), Q_TEMP, 455, ot_e, 2);
  lin(d->op, "OIL PRES", 5, src_of(d, B58_I_OP), Q_OP, 515, op_e, 2);
  lin(d->alt, "ALT LOAD", 6, src_of(d, B58_I_ALT), Q_PCT_LIN, 575, alt_e, 2);
  lin(d->fq, "FUEL QTY GAL", 8, src_of(d, B58_I_FQ), Q_FUEL, 635, nullptr, 0);
  fq_marks(d->fq);

  static const char PEAK[] = "\x05PEAK \x91" "C", EGT[] = "EGT \x91" "C", CHT[] = "CHT \x91" "C", DEG[] = "\x91" "C";
  box(d->peak_box, PEAK, 10, src_of(d, B58_I_PEAK), 2, Q_TEMP_C, 396);
  bars(d->egt_bars[0], 9, src_of(d, B58_I_EGT), 3, 421);
  bars(d->egt_bars[1], 9, src_of(d, B58_I_EGT + 6), 80, 421);
  box(d->egt_box, EGT, 9, src_of(d->egt_sel), 2, Q_TEMP_C, 544);
  bars(d->cht_bars[0], 3, src_of(d, B58_I_CHT), 3, 561);
  bars(d->cht_bars[1], 3, src_of(d, B58_I_CHT + 6), 80, 561);
  box(d->cht_box, CHT, 3, src_of(d->cht_sel), 2, Q_TEMP_C, 684);
  for (cdp_gauge_multi& g : d->egt_bars) bar_labels(g);
  for (cdp_gauge_multi& g : d->cht_bars) bar_labels(g);

  box(d->v2[0], DEG, 4, src_of(d, B58_I_OT), 2, Q_TEMP_C, 353);
  cdp_gauge_tri_set_pt(d->v2[0].min, 150, &d->v2[0]);
  box(d->v2[1], "PSI", 5, src_of(d, B58_I_OP), 2, Q_OP, 378);
  box(d->v2[2], "GAL REM", 10, src_of(d, B58_I_REM), 1, Q_FUEL, 459);
  box(d->v2[3], "GAL USED", 10, src_of(d, B58_I_USED), 1, Q_FUEL, 484);
  box(d->v2[4], "ALT", 6, src_of(d, B58_I_ALT), 2, Q_PCT, 569);
  cdp_gauge_tri_set_pt(d->v2[4].min, 150, &d->v2[4]);
  box(d->v2[5], "BUS", 7, src_of(d, B58_I_BUS), 2, Q_VOLT, 612);

  d->flags[0] = CDP_EIS_VIS_ON;
  d->flags[1] = CDP_EIS_VIS_OFF;
  cdp_engn_list_add(&d->always, CDP_ENGN_K_BOX, &d->man_box, 0);
  for (cdp_gauge_dial& g : d->man) cdp_engn_list_add(&d->always, CDP_ENGN_K_DIAL, &g, 0);
  cdp_engn_list_add(&d->always, CDP_ENGN_K_BOX, &d->rpm_box, 0);
  for (cdp_gauge_dial& g : d->rpm) cdp_engn_list_add(&d->always, CDP_ENGN_K_DIAL, &g, 0);
  cdp_engn_list& v0 = d->views[VIEW_MAIN];
  cdp_engn_list_add(&v0, CDP_ENGN_K_LIN, &d->ff, 0);
  cdp_engn_list_add(&v0, CDP_ENGN_K_BOX, &d->ff_box, 0);
  for (cdp_gauge_lin* g : {&d->cht, &d->ot, &d->op, &d->alt, &d->fq}) cdp_engn_list_add(&v0, CDP_ENGN_K_LIN, g, 0);
  cdp_engn_list& v1 = d->views[VIEW_LEAN];
  cdp_engn_list_add(&v1, CDP_ENGN_K_LIN, &d->ff, 0);
  cdp_engn_list_add(&v1, CDP_ENGN_K_BOX, &d->ff_box, 0);
  cdp_engn_list_add(&v1, CDP_ENGN_K_BOX, &d->peak_box, 1);
  for (cdp_gauge_multi& g : d->egt_bars) cdp_engn_list_add(&v1, CDP_ENGN_K_MULTI, &g, 0);
  cdp_engn_list_add(&v1, CDP_ENGN_K_BOX, &d->egt_box, 0);
  for (cdp_gauge_multi& g : d->cht_bars) cdp_engn_list_add(&v1, CDP_ENGN_K_MULTI, &g, 0);
  cdp_engn_list_add(&v1, CDP_ENGN_K_BOX, &d->cht_box, 0);
  for (cdp_gauge_tri& g : d->v2) cdp_engn_list_add(&d->views[VIEW_SYS], CDP_ENGN_K_BOX, &g, 0);
}

void watch_list(b58_data* d) {
  struct {
    uint32_t item, rec;
    const cdp_gauge_lin* g;
    uint8_t threshold;
  } const rows[] = {{B58_I_FF, 2, &d->ff, 7}, {B58_I_OT, 4, &d->ot, 10}, {B58_I_OP, 5, &d->op, 7},
                    {B58_I_ALT, 6, &d->alt, 7}, {B58_I_FQ, 8, &d->fq, 7}};
  uint32_t k = 0;
  auto add = [&](uint32_t item, uint32_t rec_n, const cdp_gauge_lin* g, uint8_t threshold) {
    cdp_eis_exceed_ent& e = d->watch[k++];
    e.armed = 1;
    e.band_cnt = record(rec_n).scale.count;
    e.value = &d->item[item].shown;
    e.marks = g->rngs;
    cdp_gauge_zone_reset(&e.zone);
    e.threshold = threshold;
  };
  add(rows[0].item, 2, &d->ff, 7);
  add(rows[0].item + 1, 2, &d->ff, 7);
  for (uint32_t c = 0; c < 12; ++c) add(B58_I_CHT + c, 3, &d->cht, 7);
  for (uint32_t i = 1; i < 5; ++i) {
    add(rows[i].item, rows[i].rec, rows[i].g, rows[i].threshold);
    add(rows[i].item + 1, rows[i].rec, rows[i].g, rows[i].threshold);
  }
}

// The main view's linear gauges show each engine's readout at an end of the title's line over the
// gauge, where two readouts of the widest values and the title do not fit at the readouts' own
// size. They take the largest size down to the scale labels' at which all three stand apart; a
// gauge whose title leaves no room for its readouts at that size shows its values by its needles
// alone (both engines' values are in the boxes of the other views). The fuel quantity, whose
// tanks' values no other view shows, reads them on the line under its gauge instead, the strip's
// last, between its scale's end labels. The fuel-flow gauge draws none: it stands under the
// "FFLOW" box, whose two values are its readouts' and stood on them.
void lin_rdouts_apart(cdp_ctx* ctx, b58_data* d) {
  d->ff.hide_rdouts = 1;
  for (cdp_gauge_lin* g : {&d->cht, &d->ot, &d->op, &d->alt, &d->fq})
    if (!cdp_eis_lin_rdouts_apart(ctx, g, MIN_LIN_RDOUT_SIZE)) g->hide_rdouts = 1;
  if (d->fq.hide_rdouts && cdp_eis_lin_rdouts_under(ctx, &d->fq, PAGE_H, MIN_LIN_RDOUT_SIZE)) d->fq.hide_rdouts = 0;
}

// ---- the data cycle ----

float read_eis(bool (*get)(float*)) {
  float v = INVALID;
  return get(&v) && cdp_eis_val_ok(v) ? v : INVALID;
}

void fetch(b58_data* d) {
  cdp_engn_item* it = d->item;
  for (uint32_t i = 0; i < B58_ITEMS; ++i) it[i].raw = INVALID;
  for (uint32_t e = 0; e < 2; ++e) {
    const uint32_t o = e * R_OFS;
    it[B58_I_MAN + e].raw = iop_zok_get_anlg_in_or_inv(24 + o);
    it[B58_I_RPM + e].raw = it[B58_I_RPM_C + e].raw = iop_zok_get_anlg_in_or_inv(30 + o);
    for (uint32_t c = 0; c < 6; ++c) {
      it[B58_I_CHT + 6 * e + c].raw = iop_zok_get_anlg_in_or_inv(8 + c + o);
      it[B58_I_EGT + 6 * e + c].raw = iop_zok_get_anlg_in_or_inv(14 + c + o);
    }
    it[B58_I_OT + e].raw = iop_zok_get_anlg_in_or_inv(29 + o);
    it[B58_I_OP + e].raw = iop_zok_get_anlg_in_or_inv(28 + o);
    it[B58_I_ALT + e].raw = iop_zok_get_anlg_in_or_inv(1 + e);
    it[B58_I_BUS + e].raw = iop_zok_get_anlg_in_or_inv(4 + e);
  }
  it[B58_I_FQ].raw = read_eis(iop_eis_get_left_fuel_qty);
  it[B58_I_FQ + 1].raw = read_eis(iop_eis_get_right_fuel_qty);
  it[B58_I_FF].raw = it[B58_I_FF_C].raw = read_eis(iop_eis_get_eng1_fflow);
  it[B58_I_FF + 1].raw = it[B58_I_FF_C + 1].raw = read_eis(iop_eis_get_eng2_fflow);
  for (cdp_engn_item& i : d->item)
    if (!cdp_eis_val_ok(i.raw)) i.raw = INVALID;
}

// Each engine's target mark stands on the gauge only while it has a target: with none its pointer
// is taken off the gauge, so that it is not drawn as an invalid reading over the fuel flows' bar.
void show_targets(b58_data* d) {
  for (uint32_t e = 0; e < 2; ++e) {
    float* t = cdp_eis_val_ok(d->target[e]) ? &d->target[e] : nullptr;
    d->ff.pos[2 + e] = d->ff.reading[2 + e] = t;
  }
}

void ff_targets(b58_data* d) {
  float alt = INVALID;
  b58_ff_row t{};
  const bool alt_ok = iop_air_get_baro_alt_crctd(&alt) && cdp_eis_val_ok(alt) && cdp_pg_eis_ff_targets(FF_TBL, FF_ROWS, alt, &t);
  float fresh[2] = {INVALID, INVALID};
  for (uint32_t e = 0; e < 2; ++e) {
    d->target[e] = INVALID;
    if (!alt_ok) continue;
    fresh[e] = cdp_pg_eis_ff_new_target(&t, d->item[B58_I_RPM_C + e].shown, d->item[B58_I_FF_C + e].shown);
  }
  cdp_pg_eis_b58_target_step(d->ff_hist, d->had_mark, fresh, d->target);
}

void select_cylinders(b58_data* d) {
  for (uint32_t e = 0; e < 2; ++e) {
    float cht[6], egt[6];
    for (uint32_t c = 0; c < 6; ++c) {
      cht[c] = d->item[B58_I_CHT + 6 * e + c].shown;
      egt[c] = d->item[B58_I_EGT + 6 * e + c].shown;
    }
    if (d->lean == B58_LEAN_AUTO || d->lean > B58_LEAN_ASSIST) {
      d->sel_cht[e] = cdp_gauge_get_max_idx(cht, 0, 6);
      d->sel_egt[e] = cdp_gauge_get_max_idx(egt, 0, 6);
    } else if (d->lean == B58_LEAN_ASSIST) {
      cdp_gauge_multi_lean_updt(&d->lean_st[e], &d->egt_bars[e]);
      const cdp_eis_lean_st& s = d->lean_st[e];
      float diff = INVALID;
      if (s.show < CDP_EIS_CYLS && s.temp[s.show]) {
        diff = cdp_pg_eis_from_peak(*s.temp[s.show], s.peak[s.show]);
        if (cdp_eis_val_ok(diff)) d->sel_egt[e] = s.show;
      }
      d->item[B58_I_PEAK + e].raw = diff;
      d->sel_cht[e] = cdp_gauge_get_max_idx(cht, 0, 6);
    }
    d->sel_egt[e] %= 6;
    d->sel_cht[e] %= 6;
  }
}

void selected_values(b58_data* d) {
  for (uint32_t e = 0; e < 2; ++e) {
    d->cht_sel[e] = d->item[B58_I_CHT + 6 * e + d->sel_cht[e]];
    d->egt_sel[e] = d->item[B58_I_EGT + 6 * e + d->sel_egt[e]];
  }
}

void lean_reset(b58_data* d) {
  for (uint32_t e = 0; e < 2; ++e) {
    cdp_eis_lean_st& s = d->lean_st[e];
    memset(&s, 0, sizeof s);
    s.cyls = 6;
    for (uint32_t c = 0; c < 6; ++c) s.temp[c] = &d->item[B58_I_EGT + 6 * e + c].raw;
    s.fflow = &d->item[B58_I_FF + e].raw;
    cdp_eis_lean_assist_updt(&s, 1);
    bar_labels(d->egt_bars[e]);
    for (const float*& p : d->egt_bars[e].peak) p = nullptr;
  }
}

void set_band(cdp_gauge_rng* rngs, uint32_t band, uint8_t code) { rngs[band].zone = code; }

uint32_t speed_timer(uint32_t* stamp, float rpm, float limit, uint32_t now) {
  if (!(cdp_eis_val_ok(rpm) && cdp_eis_val_ok(limit) && rpm > limit)) {
    *stamp = 0;
    return 0;
  }
  if (*stamp == 0) *stamp = now ? now : 1;
  return now - *stamp;
}

void behaviours(b58_data* d) {
  const float l = d->item[B58_I_RPM].shown, r = d->item[B58_I_RPM + 1].shown;
  const bool any_speed = cdp_eis_val_ok(l) || cdp_eis_val_ok(r);
  set_band(d->v2[5].rngs, 3, any_speed ? behaviour(7, 3) : BEH_NONE);
  const bool stopped = (!cdp_eis_val_ok(l) || l < NOT_RUNNING_RPM) && (!cdp_eis_val_ok(r) || r < NOT_RUNNING_RPM);
  const uint8_t ot0 = stopped ? BEH_NONE : behaviour(4, 0), op0 = stopped ? BEH_NONE : behaviour(5, 0),
                op1 = stopped ? BEH_NONE : behaviour(5, 1), bus1 = stopped ? BEH_NONE : behaviour(7, 1);
  set_band(d->ot.rngs, 0, ot0);
  set_band(d->v2[0].rngs, 0, ot0);
  for (cdp_gauge_rng* rngs : {d->op.rngs, d->v2[1].rngs}) set_band(rngs, 0, op0), set_band(rngs, 1, op1);
  set_band(d->v2[5].rngs, 1, bus1);
  const rec rpm = record(1);
  const float limit = rpm.valid && rpm.scale.count > 1 ? rpm.scale.val[1] : INVALID;
  const uint32_t now = tsk_usr_get_timer();
  uint8_t top = 0;
  for (uint32_t e = 0; e < 2; ++e) {
    const uint32_t run = speed_timer(&d->speed_stamp[e], d->item[B58_I_RPM + e].shown, limit, now);
    const uint8_t code = run > B58_SPEED_LIMIT_MS ? BEH_ALERT : behaviour(1, 2);
    set_band(d->rpm[e].rngs, 2, code);
    if (code > top) top = code;
  }
  set_band(d->rpm_box.rngs, 2, top);
}

void exceedance(b58_data* d) {
  if (!cdp_eis_exceed_mon(d->watch, B58_WATCH) || d->view == VIEW_MAIN) return;
  struct {
    uint16_t op;
    uint32_t a, b;
  } req = {CDP_EIS_OP_EXCEED, 0, 1};
  uint8_t bytes[sizeof req];
  memset(bytes, 0, sizeof bytes);
  memcpy(bytes, &req.op, 2);
  memcpy(bytes + 4, &req.a, 4);
  memcpy(bytes + 8, &req.b, 4);
  cdp_eis_send_exceed(bytes, sizeof bytes, &d->refused);
}

// Configuration mode with the flag: every value at the middle of its gauge's range, the right
// engine's cylinder temperatures at a third of the sum of the range's ends.
void test_pattern(b58_data* d) {
  static const uint8_t REC[B58_ITEMS] = {0, 0, 1, 1, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 4, 4, 5, 5, 6, 6,
                                         7, 7, 8, 8, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 10, 10, 10, 10, 1, 1, 2, 2};
  for (uint32_t i = 0; i < B58_ITEMS; ++i) {
    float v = cdp_engn_gauge_mid(REC[i]);
    const bool right_cyl = (i >= B58_I_CHT + 6 && i < B58_I_CHT + 12) || (i >= B58_I_EGT + 6 && i < B58_I_EGT + 12);
    if (right_cyl && cdp_eis_val_ok(v)) v = 2.0f * v / 3.0f;
    d->item[i].raw = d->item[i].shown = v;
  }
}

// ---- drawing ----

void background(cdp_ctx* ctx) {
  static const cdp_cnvs_item ITEM = {nullptr, nullptr};
  const cdp_engn_fill f = {BG};
  const cdp_engn_frame fr = {0, 0, PAGE_W + 1, PAGE_H + 2, WHITE, 1, BG};
  const cdp_cnvs_cmd cmds[] = {{CDP_ENGN_CNVS_FILL, 0, 0, &f}, {CDP_ENGN_CNVS_FRAME, 0, 0, &fr}};
  const cdp_cnvs_cmd_list bg = {cmds, 2, cdp_engn_cnvs_cbs, CDP_CNVS_OPS, 1};
  cdp_cnvs_draw_cmd_list(ctx, &bg, &ITEM, -1);
}

void heading(float y, const char* t) {
  const gdi_text_plc plc = {71, y, 2, 12, BG, WHITE, 0.5f, 0.5f, 0};
  gdi_text_lay lay{};
  gdi_draw_text_in_box_pxl(&plc, t, &lay);
}

void system_headers() {
  for (float y : {297.0f, 428.0f, 534.0f}) gdi_draw_line(7, y, 135, y, 1, WHITE);
  heading(297, "SYSTEM");
  heading(428, "FUEL CALC");
  heading(534, "ELECTRICAL");
  heading(322, "OIL");
  const gdi_text_plc l = {7, 322, 2, 12, 0, WHITE, 0.0f, 0.5f, 0};
  gdi_draw_text_pxl(&l, "L");
  const gdi_text_plc r = {135, 322, 2, 12, 0, WHITE, 1.0f, 0.5f, 0};
  gdi_draw_text_pxl(&r, "R");
}

void sync_indicator(b58_data* d) {
  if (!cdp_pg_eis_b58_sync_updt(d->sync_hist, d->item[B58_I_RPM].raw, d->item[B58_I_RPM + 1].raw, &d->sync_mean))
    return;
  gdi_seg ticks[5];
  const float deg = 3.14159265f / 180.0f;
  for (uint32_t i = 0; i < 5; ++i) {
    const float a = (180.0f + 45.0f * static_cast<float>(i)) * deg;
    ticks[i] = {SYNC_CX + 25 * cosf(a), SYNC_CY + 25 * sinf(a), SYNC_CX + 30 * cosf(a), SYNC_CY + 30 * sinf(a), 2, WHITE};
  }
  gdi_draw_seg_list(ticks, 5);
  const cdp_arrow arrow = {SYNC_CX, SYNC_CY, 30, 0.65f, 0.75f, 10, 270.0f - d->sync_mean, WHITE};
  cdp_draw_arrow(&arrow);
  gdi_draw_tex_box(39, 201, 64, 64, SYNC_TEX);
  ++d->sync_draws;
}

void run(cdp_ctx* ctx, b58_data* d, const cdp_engn_list& l) { cdp_engn_list_run(ctx, &l, d->flags, 2); }

void draw(cdp_ctx* ctx, b58_data* d, bool full) {
  const uint8_t v = d->view < CDP_EIS_VIEWS ? d->view : 0;
  if (full) {
    background(ctx);
    if (v == VIEW_SYS) system_headers();
  }
  run(ctx, d, d->always);
  run(ctx, d, d->views[v]);
  if (full) sync_indicator(d);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void update(cdp_ctx* ctx, b58_data* d) {
  fetch(d);
  cdp_gauge_round_vals(d->item, B58_ITEMS);
  ff_targets(d);
  show_targets(d);
  select_cylinders(d);
  d->item[B58_I_REM].raw = fuel_get_rmng();
  d->item[B58_I_USED].raw = iop_eis_get_fuel_used_fwd();
  for (uint32_t i : {uint32_t{B58_I_REM}, uint32_t{B58_I_USED}})
    if (!cdp_eis_val_ok(d->item[i].raw)) d->item[i].raw = INVALID;
  cdp_gauge_round_vals(d->item, B58_ITEMS);
  for (uint32_t e = 0; e < 2; ++e) {
    float& a = d->item[B58_I_ALT + e].shown;
    if (cdp_eis_val_ok(a) && a < 0) a = 0;
  }
  behaviours(d);
  exceedance(d);
  if (SYS_get_mode() == SYS_MODE_CNFG && d->test) test_pattern(d);
  selected_values(d);
  draw(ctx, d, true);
}

// ---- messages ----

b58_data* data_of(const cdp_page_inst* p) {
  auto* d = p ? static_cast<b58_data*>(p->data) : nullptr;
  return d && d->mark == B58_MARK ? d : nullptr;
}

constexpr float STEPS[B58_ITEMS] = {
    STEP_MAN, STEP_MAN, 10, 10, STEP_FF, STEP_FF, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, STEP_OP, STEP_OP, 1, 1,
    0.1f, 0.1f, STEP_FQ, STEP_FQ, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, STEP_FQ, STEP_FQ, 102.5f, 102.5f,
    10 * STEP_FF, 10 * STEP_FF};

void open(cdp_ctx* ctx, cdp_page_inst* p) {
  auto* d = static_cast<b58_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(b58_data), 0));
  if (!d) return;
  memset(d, 0, sizeof *d);
  d->mark = B58_MARK;
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, PAGE_W, PAGE_H, CDP_WND_CMP);
  static const uint32_t NO_FIELDS = CDP_FLD_LIST_END;
  cdp_fld_utl_reg_flds(p, &NO_FIELDS);
  p->fld_sel = 0xFF;
  const uint8_t view = usr_set_get_2022();
  d->view = view < CDP_EIS_VIEWS ? view : 0;
  for (uint32_t i = 0; i < B58_ITEMS; ++i) d->item[i] = {STEPS[i], 1.0f, 1.0f};
  for (float& t : d->target) t = INVALID;
  build(d);
  show_targets(d);
  // A box's two values at their corners, each as wide as its largest value and unit, may meet in
  // its middle ("2400.02400.0"): both take the largest size at which they stand apart.
  for (cdp_gauge_tri* g : {&d->man_box, &d->rpm_box, &d->peak_box, &d->egt_box, &d->cht_box})
    cdp_eis_box_rdouts_apart(ctx, g, MIN_RDOUT_SIZE);
  cdp_eis_box_rdouts_apart(ctx, &d->ff_box, MIN_FF_RDOUT_SIZE);
  lin_rdouts_apart(ctx, d);
  for (cdp_gauge_tri& g : d->v2) cdp_eis_box_rdouts_apart(ctx, &g, MIN_RDOUT_SIZE);
  // The fuel boxes stand 25 pixels apart, less than a title over a readout is high: each title
  // moves right of the readout above it where the two meet.
  for (uint32_t i = 1; i < B58_V2_BOXES; ++i) cdp_eis_box_title_clear(ctx, &d->v2[i - 1], &d->v2[i]);
  watch_list(d);
  d->lean = B58_LEAN_AUTO;
  lean_reset(d);
  ctx->cur = p;
  run(ctx, d, d->always);
  for (const cdp_engn_list& l : d->views) run(ctx, d, l);
  cdp_main_set_page_tick(ctx, p, EIS_TICK_MS);
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void view_select(cdp_ctx* ctx, cdp_page_inst* p, b58_data* d, uint8_t view) {
  if (view >= CDP_EIS_VIEWS) {
    UTL_rpt_err(SRC, __LINE__, 0, "engine page view out of range");
    return;
  }
  usr_set_put_2023(0);
  d->lean = B58_LEAN_AUTO;
  d->flags[1] = CDP_EIS_VIS_OFF;
  lean_reset(d);
  d->view = view;
  usr_set_put_2022(view);
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
}

void next_cylinder(cdp_ctx* ctx, cdp_page_inst* p, b58_data* d) {
  if (d->lean != B58_LEAN_ASSIST) {
    d->lean = B58_LEAN_MANUAL;
    const uint8_t c = static_cast<uint8_t>((d->sel_egt[0] + 1) % 6);
    for (uint32_t e = 0; e < 2; ++e) d->sel_egt[e] = d->sel_cht[e] = c;
  }
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
}

void lean_assist(cdp_ctx* ctx, cdp_page_inst* p, b58_data* d) {
  lean_reset(d);
  const bool on = d->lean != B58_LEAN_ASSIST;
  d->lean = on ? B58_LEAN_ASSIST : B58_LEAN_AUTO;
  d->flags[1] = on ? CDP_EIS_VIS_ON : CDP_EIS_VIS_OFF;
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
}

}  // namespace

extern "C" bool cdp_pg_eis_ff_targets(const b58_ff_row* rows, uint32_t n, float alt, b58_ff_row* out) {
  if (!rows || n < 2 || !out || !cdp_eis_val_ok(alt)) return false;
  const int32_t key = static_cast<int32_t>(mth_ceil_mult_s(alt, ALT_KEY_STEP));
  int32_t b = utl_tbl_find(&key, sizeof key, rows, sizeof *rows, static_cast<int32_t>(n), -1);
  // A key that no row holds: the rows around the altitude, the end rows beyond the table.
  if (b < 0) {
    b = 1;
    while (b < static_cast<int32_t>(n) - 1 && static_cast<float>(rows[b].alt) < alt) ++b;
  }
  if (b < 1) b = 1;
  const b58_ff_row& lo = rows[b - 1];
  const b58_ff_row& hi = rows[b];
  auto at = [&](float a, float c) {
    const utl_interp_row t[2] = {{static_cast<float>(lo.alt), a, 1}, {static_cast<float>(hi.alt), c, 1}};
    return utl_interp_tbl(alt, t, 2);
  };
  out->alt = key;
  out->full = at(lo.full, hi.full);
  out->cruise = at(lo.cruise, hi.cruise);
  out->rich = at(lo.rich, hi.rich);
  return true;
}

extern "C" float cdp_pg_eis_from_peak(float now, float peak) {
  if (!cdp_eis_val_ok(now) || !cdp_eis_val_ok(peak)) return INVALID;
  float diff = now - peak;
  flt_clamp_in_place(&diff, 0, PEAK_MIN);
  return diff;
}

extern "C" float cdp_pg_eis_ff_new_target(const b58_ff_row* at, float rpm, float ff) {
  if (!at) return INVALID;
  if (cdp_eis_val_ok(rpm) && rpm >= FULL_POWER_RPM) return at->full;
  if (cdp_eis_val_ok(ff) && ff > at->rich) return at->cruise;
  return INVALID;
}

extern "C" void cdp_pg_eis_b58_target_step(float (*hist)[B58_FF_HIST], uint8_t* had_mark, const float* fresh,
                                           float* target) {
  if (!hist || !had_mark || !fresh || !target) return;
  for (uint32_t e = 0; e < 2; ++e) {
    target[e] = INVALID;
    if (!cdp_eis_val_ok(fresh[e])) {
      had_mark[e] = 0;
      continue;
    }
    float* h = hist[e];
    if (!had_mark[e])
      for (uint32_t i = 0; i < B58_FF_HIST; ++i) h[i] = fresh[e];
    memmove(h, h + 1, (B58_FF_HIST - 1) * sizeof *h);
    h[B58_FF_HIST - 1] = fresh[e];
    target[e] = cdp_pg_engn_avg_flt(h, B58_FF_HIST);
    had_mark[e] = 1;
  }
  // Both marks shown and apart: both engines take the larger new target.
  if (had_mark[0] && had_mark[1] && target[0] != target[1]) {
    const float top = fresh[0] > fresh[1] ? fresh[0] : fresh[1];
    for (uint32_t e = 0; e < 2; ++e) {
      hist[e][B58_FF_HIST - 1] = top;
      target[e] = cdp_pg_engn_avg_flt(hist[e], B58_FF_HIST);
    }
  }
}

extern "C" bool cdp_pg_eis_b58_sync_updt(float* hist, float left, float right, float* mean) {
  if (!hist || !mean || !cdp_eis_val_ok(left) || !cdp_eis_val_ok(right)) return false;
  float diff = (right - left) / 2.0f;
  flt_clamp_in_place(&diff, SYNC_LIMIT, -SYNC_LIMIT);
  memmove(hist, hist + 1, (B58_SYNC_HIST - 1) * sizeof *hist);
  hist[B58_SYNC_HIST - 1] = diff;
  *mean = cdp_pg_engn_avg_flt(hist, B58_SYNC_HIST);
  return true;
}

extern "C" b58_data* cdp_pg_eis_b58_data(const cdp_page_inst* page) { return data_of(page); }

extern "C" const b58_ff_row* cdp_pg_eis_b58_ff_tbl(uint32_t* rows) {
  if (rows) *rows = FF_ROWS;
  return FF_TBL;
}

extern "C" void cdp_pg_eis_b58_hndlr(cdp_ctx* ctx) {
  if (!ctx || !ctx->msg) return;
  cdp_page_inst* p = ctx->cur;
  const uint16_t op = ctx->msg->op;
  if (op == CDP_OP_OPEN) {
    if (p) open(ctx, p);
    return;
  }
  b58_data* d = data_of(p);
  if (!d) return;
  switch (op) {
    case CDP_OP_DRAW:
    case CDP_OP_UPDATE:
      update(ctx, d);
      break;
    case CDP_OP_BLINK_ON:
    case CDP_OP_BLINK_OFF:
      draw(ctx, d, false);
      break;
    case CDP_EIS_OP_VIEW:
      view_select(ctx, p, d, ctx->msg->data[0]);
      break;
    case CDP_EIS_OP_CYL_SLCT:
      next_cylinder(ctx, p, d);
      break;
    case CDP_EIS_OP_ASSIST:
      lean_assist(ctx, p, d);
      break;
    case CDP_EIS_OP_TEST_ON:
      d->test = 1;
      break;
    case CDP_EIS_OP_TEST_OFF:
      d->test = 0;
      break;
    case CDP_OP_INIT_CALL:
      usr_set_put_2023(0);
      break;
    default:
      break;
  }
}
