// The gauge layouts of the Diamond DA40 engine page: the full ENGINE page and the strip's top
// dials over its ENGINE, LEAN and SYSTEM views, rearranged around the optional manifold-pressure,
// fuel-pressure and carbon-monoxide inputs and sized to the cylinder count. The layout also fixes
// the installation's flags, seeds the smoothing filters and takes the dual-sender limits.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "cdp_engn_cnfg.h"
#include "cdp_pg_engn_da40_page.h"
#include "fuel_plan.h"
#include "iohub_cnfg_unit_intf.h"
#include "iop_arfrm_cnfg.h"
#include "iop_eis_intf.h"
#include "iop_zok_intf.h"
#include "reg_usr.h"
#include "sys_usr_ftr.h"
#include "utl_iir_fltr.h"

namespace {

// Builds the gauges and draw lists for both forms of the page in one pass over the page data.
// Flags of the installation come first, because positions, list entries and shapes depend on them;
// each builder then reads gauge records, places its gauges, binds them to the item array and
// appends them to its list. Binding is by pointer, so later updates only change the items and the
// layout need not run again. A gauge whose record is missing is still placed, but is bound to a
// constant invalid source.
constexpr float INVALID = 9.9e24f;
// One entry per possible cylinder, because a gauge with several columns reads consecutive sources
// from the address it is given.
const cdp_gauge_val_src INVALID_SRC[CDP_GAUGE_CYLS] = {{0, INVALID, INVALID}, {0, INVALID, INVALID},
                                                       {0, INVALID, INVALID}, {0, INVALID, INVALID},
                                                       {0, INVALID, INVALID}, {0, INVALID, INVALID}};
constexpr float GAL = 3.7854118f, INHG = 3386.3867f;
constexpr float MAIN_MAX = 75, AUX_MAX = 25, TANK_MAX = 1000;
constexpr uint32_t SENDER_SIZE = 40, TANK_SIZE = 32;

enum : uint32_t { IN_FUEL_PRESS = 22, IN_MAP = 24, IN_QTY_L_1 = 60, IN_QTY_L_2 = 61, IN_QTY_R_1 = 65, IN_QTY_R_2 = 66 };
enum : uint16_t { U_MAP = 4, U_RPM = 5, U_DELTA = 9, U_HRS = 10, U_PSI = 12, U_TEMP = 14, U_VOLT16 = 16, U_VOLT = 17,
                  U_AMP = 19, U_FUEL = 24, U_FF = 26, U_CO = 30, U_RANGE = 31 };

struct rec {
  cdp_gauge_scale scale;
  bool valid;
  cdp_engn_range rdout;
};

// Everything starts at zero, and a failed lookup also clears the scale's count, so no partial
// scale reaches a gauge. The readout limits are fetched separately and have their own valid flag.
rec record(uint32_t n) {
  rec r{};
  cdp_engn_gauge g{};
  r.valid = cdp_engn_gauge_get(n, &g);
  r.scale = g.scale;
  if (!r.valid) r.scale.count = 0;
  cdp_engn_readout_get(n, &r.rdout);
  return r;
}

// Chooses by the gauge record, not by the reading: without a record, even a working sensor shows
// as invalid. The cast relies on an item and a gauge source having the same layout and size, which
// also lets multi-value gauges step through neighbouring items.
const cdp_gauge_val_src* src_of(cdp_da40_data* d, uint32_t item, const rec& r) {
  if (!r.valid) return INVALID_SRC;
  return reinterpret_cast<const cdp_gauge_val_src*>(&d->items[item]);
}

float range_of(const rec& r) { return r.scale.max - r.scale.min; }

// ---- dials ----

void set_arc(cdp_gauge_dial& g, const cdp_gauge_scale& s, float start, float end) {
  const float lo = start < end ? start : end, sweep = start < end ? end - start : start - end;
  g.start = lo, g.end = lo + sweep;
  g.tbl[0] = {s.min, start < end ? 0.0f : sweep, 1.0f};
  g.tbl[1] = {s.max, start < end ? sweep : 0.0f, 1.0f};
  g.main.angle = g.main.angle2 = start;
  cdp_gauge_dial_calc_marks(&s, &g);
}

// Spacing in the gauge's own units. A zero major or label step stands for the whole scale range,
// which leaves marks at the ends only, and a zero label height means no labels.
struct ticks {
  float major, minor, lbl_step, lbl_factor, lbl_h;
};

void dial(cdp_da40_data* d, cdp_gauge_dial_inset& g, const char* title, uint32_t n, uint32_t item, uint16_t kind,
          float x, float y, float size, float start, float end, const ticks& t) {
  const rec r = record(n);
  cdp_gauge_dial_init_inset(&g, title, &r.scale, x, y, size, size);
  set_arc(g.dial, r.scale, start, end);
  g.dial.rdout_fmt.kind = kind;
  if (r.rdout.valid) cdp_gauge_dial_set_pt(r.rdout.min, r.rdout.max, &g.dial);
  cdp_gauge_dial_bind_val(src_of(d, item, r), 1, &g.dial);
  // Ticks and labels are derived from the scale range, which a missing record does not supply.
  if (!r.valid) return;
  const float major = t.major > 0 ? t.major : range_of(r);
  cdp_gauge_draw_ticks(major, t.minor, -0.2f, &g.dial);
  if (t.lbl_h > 0) cdp_gauge_draw_scale_lbls(t.lbl_step > 0 ? t.lbl_step : range_of(r), "%.0f", t.lbl_factor, 0, t.lbl_h, &g.dial);
}

// A half dial's readout at 35 % (left) or 65 % (right) of the box width, 75 % of its height.
void half_rdout(cdp_gauge_dial_inset& g, bool left) {
  // In a box at x 10 and y 255 with side 225, the left readout lands at x 88.75, the right one at
  // 156.25, and both at y 423.75. This reads the box set up by dial, so it has to follow that
  // call.
  g.dial.rdout.x = g.x + (left ? 0.35f : 0.65f) * g.w;
  g.dial.rdout.y = g.y + 0.75f * g.h;
  g.dial.rdout.size = 18;
}

// ---- boxes and bars ----

void box(cdp_gauge_tri& g, const char* title, const rec& r, const cdp_gauge_val_src* s, uint16_t kind, const char* unit,
         float x, float y, float w, float h) {
  cdp_gauge_tri_init(&g, title, &r.scale, x, y, w, h);
  g.rdout_cnt = 1;
  cdp_gauge_rdout_rec& o = g.rdouts[0];
  // The readout is anchored at the box's lower right corner and the title at its lower left, so
  // long values grow towards the title. A box at x 605 with width 105 puts them at 710 and 605.
  o.x = x + w, o.y = y + h, o.fx = 1, o.fy = 1, o.size = 15;
  if (r.rdout.valid) o.min = r.rdout.min, o.max = r.rdout.max;
  cdp_gauge_txt& t = g.titles[0];
  t.x = x, t.y = y + h, t.fx = 0, t.fy = 1, t.size = 12;
  g.rdout_fmt.kind = kind;
  cdp_gauge_copy_text(g.rdout_fmt.unit, sizeof g.rdout_fmt.unit, unit);
  cdp_gauge_tri_bind_vals(s, 1, &g);
}

// Passing two values binds the given item and the one after it, so the fuel quantity bar depends
// on the right tank's item following the left one's.
void bar(cdp_da40_data* d, cdp_gauge_lin& g, const char* title, uint32_t n, uint32_t item, uint32_t vals, uint16_t kind,
         float x, float y, float w, float h, float len, bool middle) {
  const rec r = record(n);
  cdp_gauge_lin_init_ext(&g, title, &r.scale, x, y, w, h, 0, vals == 2 ? 1 : 0);
  if (r.rdout.valid) cdp_gauge_lin_set_pt(r.rdout.min, r.rdout.max, &g);
  g.rdout_fmt.kind = kind;
  cdp_gauge_lin_bind_vals(src_of(d, item, r), vals, 1, &g);
  if (!r.valid) return;
  // With middle set, the tick spacing is half the range: a scale from -60 to 60 is marked every
  // 60, which puts a mark at zero for a current that can flow both ways.
  cdp_gauge_lin_draw_ticks_b(middle ? range_of(r) / 2 : range_of(r), 0, len, &g);
}

void column(cdp_da40_data* d, cdp_gauge_scl& g, const char* title, uint32_t n, uint32_t item, float x, float y) {
  const rec r = record(n);
  const uint8_t cyls = d->num_cyl;
  // The width follows the cylinder count so that a column keeps its width: 175 for four cylinders,
  // 87.5 for two.
  cdp_gauge_scale_init(&g, title, &r.scale, x, y, static_cast<float>(cyls) * 0.25f * 175, 214, cyls);
  g.bars.rdout_fmt.kind = U_TEMP;
  if (r.rdout.valid) cdp_gauge_scale_set_orgn(r.rdout.min, r.rdout.max, &g);
  cdp_gauge_multi_bind_vals(src_of(d, item, r), cyls, 1, &g.bars);
  if (!r.valid) return;
  // The scale is in Celsius degrees but labelled in Fahrenheit, so 55.56 is a step of 100 degrees
  // Fahrenheit and 27.78 one of 50.
  cdp_gauge_scale_draw_ticks(55.555557f, 27.777779f, 0.8f, &g);
  cdp_gauge_scale_add_lbls(55.555557f, 2, "%.0f", 1, 1, &g);
}

void multi(cdp_da40_data* d, cdp_gauge_multi& g, const char* title, uint32_t n, uint32_t item, float y) {
  const rec r = record(n);
  cdp_gauge_multi_init(&g, title, &r.scale, 10, y, static_cast<float>(d->num_cyl) * 0.25f * 130, 140, d->num_cyl);
  g.rdout_fmt.kind = U_TEMP;
  cdp_gauge_multi_bind_vals(src_of(d, item, r), d->num_cyl, 1, &g);
}

// ---- the installation ----

// A float of a configuration item: from the airframe configuration cache when it holds the
// item, else from the registry; 9.9e24 when neither has it.
float cnfg_f32(uint32_t tag, uint32_t at, uint32_t size) {
  uint32_t width = 0;
  const uint8_t* p = sys_arfrm_cnfg_field(tag, &width);
  float v = INVALID;
  // The cached field is used only when it is wide enough to hold the whole float; a shorter one
  // falls through to the registry. Copying the bytes avoids any alignment demand on the record.
  if (p && width >= at + 4) {
    memcpy(&v, p + at, 4);
    return v;
  }
  uint8_t rec[64] = {};
  // The registry record is read whole, so its size must fit the local buffer and the float must
  // lie inside it. The value itself is not checked here; the callers limit it.
  if (size > sizeof rec || at + 4 > size || REG_read_or_assert(tag, rec, size) < 0) return INVALID;
  memcpy(&v, rec + at, 4);
  return v;
}

// A configured limit taken only when finite and within [0, hi]; otherwise hi.
float limit(float v, float hi) { return std::isfinite(v) ? (v < 0 ? 0 : v > hi ? hi : v) : hi; }

// Prepares the limits and constants for the dual-sender estimate. The derived values come from the
// left tank's settings and serve both sides.
void senders(cdp_da40_data* d) {
  for (uint32_t j = 0; j < 2; ++j) {
    const uint32_t tag = j == 0 ? CDP_DA40_TAG_SENDER_L : CDP_DA40_TAG_SENDER_R;
    cdp_da40_sender& s = d->sender[j];
    // A setting found nowhere arrives as 9.9e24, which is finite but above the bound, so it
    // becomes the default of 75; the auxiliary limit becomes 25 in the same way.
    s.main_max = limit(cnfg_f32(tag, 0, SENDER_SIZE), MAIN_MAX);
    s.main_min = 0;
    s.aux_max = limit(cnfg_f32(tag, 8, SENDER_SIZE), AUX_MAX);
    s.aux_min = 0;
    // An invalid start tells the estimator that it has no previous result, so it begins from the
    // indicated tank quantity if that is available.
    d->dual_q[j] = INVALID;
  }
  d->derived1 = d->sender[0].main_max;
  // The tank's capacity, the sixth float of item 6048: the auxiliary sender's part above the
  // main sender's reach; a capacity that is not finite or out of range adds nothing.
  const float cap = cnfg_f32(CDP_DA40_TAG_TANK, 20, TANK_SIZE);
  const float tank = std::isfinite(cap) && cap >= 0 && cap <= TANK_MAX ? cap : d->sender[0].aux_max;
  // The quantity at which the auxiliary sender starts to register: a capacity of 90 with an
  // auxiliary reach of 20 gives 70. When the capacity is rejected, it was replaced by the
  // auxiliary reach and this is 0.
  d->derived2 = tank - d->sender[0].aux_max;
  // Splits the gap between the senders into 240 equal steps, since 30 / 0.125 is 240. For a gap
  // from 60 to 70 the step is 10 / 240, about 0.0417 per call.
  d->dual_step = (d->derived2 - d->derived1) / 30 * 0.125f;
}

// Decides which optional gauges exist. The builders read these results for placement and the lists
// read the flags for visibility, so this has to run before any of them.
void flags_of_installation(cdp_da40_data* d) {
  d->map_cnfgd = iop_zok_cnfg_is_cnfgd(IN_MAP);
  // Starting from zero keeps the fuel pressure gauge off unless the option call sets the bit.
  uint8_t opts[4] = {};
  sys_usr_ftr_get(CDP_DA40_FTR_OPTIONS, opts);
  d->fpres_shown = iop_zok_cnfg_is_cnfgd(IN_FUEL_PRESS) && (opts[0] & 1);
  d->co_shown = iohub_cnfg_is_unit_type_cnctd(CDP_DA40_CO_UNIT) || iohub_cnfg_is_unit_type_cnctd_b(CDP_DA40_CO_UNIT);
  // All four senders must be configured; with any of them absent, both tanks use the single-sender
  // readings.
  d->dual_sender = iop_zok_cnfg_is_cnfgd(IN_QTY_L_1) && iop_zok_cnfg_is_cnfgd(IN_QTY_L_2) &&
                   iop_zok_cnfg_is_cnfgd(IN_QTY_R_1) && iop_zok_cnfg_is_cnfgd(IN_QTY_R_2);
  // Everything is switched on first, and the optional entries are then overwritten one by one.
  memset(d->flags, 3, sizeof d->flags);
  d->flags[CDP_DA40_F_MAP] = d->map_cnfgd ? 3 : 0;
  d->flags[CDP_DA40_F_FPRES] = d->fpres_shown ? 3 : 0;
  d->flags[CDP_DA40_F_CO] = d->co_shown ? 3 : 0;
  d->flags[CDP_DA40_F_PEAK] = d->flags[CDP_DA40_F_S_PEAK] = d->assist == CDP_DA40_ASSIST ? 3 : 0;
}

// Each filter starts at the present reading, so the display does not climb from zero after
// opening; an unavailable reading starts it at zero. The scales of 100, 100000 and 100 must equal
// those used when the values are smoothed, or the filter would begin at the wrong magnitude.
void filters(cdp_da40_data* d) {
  float v = 0;
  const float amps = iop_zok_get_anlg_in_or_inv(1);
  utl_iir_fltr_init(&d->f_amps, std::isfinite(amps) && amps != INVALID ? amps * 100 : 0, 1.0f, 0.125f);
  utl_iir_fltr_init(&d->f_ff, iop_eis_get_eng1_fflow(&v) && std::isfinite(v) ? v * 100000 : 0, 1.0f, 0.125f);
  const float r = fuel_calc_range();
  utl_iir_fltr_init(&d->f_range, std::isfinite(r) && r != INVALID ? r * 100 : 0, 1.0f, 0.125f);
}

// ---- the lists ----

void full(cdp_da40_data* d) {
  cdp_engn_list& l = d->full;
  l.n = 0;
  const bool map = d->map_cnfgd, fp = d->fpres_shown;
  dial(d, d->map, "MAN IN HG", 7, CDP_DA40_I_MAP, U_MAP, 10, 10, 225, 165, 375, {5 * INHG, INHG, 5 * INHG, 1, 12});
  // Without manifold pressure the RPM dial takes the upper left place, and the oil temperature
  // below moves into the upper right one.
  dial(d, d->rpm, "RPM", 10, CDP_DA40_I_RPM, U_RPM, map ? 255 : 10, 10, 225, 165, 375, {500, 100, 500, 0.01f, 12});
  if (map) {
    dial(d, d->ot, "\x91" "F", 9, CDP_DA40_I_OT, U_TEMP, 10, 255, 225, 140, 240, {0, 0, 0, 0, 0});
    dial(d, d->op, "PSI", 8, CDP_DA40_I_OP, U_PSI, 10, 255, 225, 40, -60, {999740.125f, 0, 0, 0, 0});
    // Both half dials occupy the same square, so the second is drawn without its background to
    // keep the first visible.
    d->op.hide_bg = 1;
    d->op.dial.main.shape = 46;
    half_rdout(d->ot, true);
    half_rdout(d->op, false);
  } else {
    dial(d, d->ot, "OIL \x91" "F", 9, CDP_DA40_I_OT, U_TEMP, 255, 10, 225, 165, 375, {0, 0, 0, 0, 0});
    dial(d, d->op, "OIL PSI", 8, CDP_DA40_I_OP, U_PSI, 10, 255, 225, 165, 375, {999740.125f, 0, 0, 0, 0});
  }
  const rec ffr = record(4);
  const float fr = range_of(ffr);
  if (fp) {
    // Beside the fuel pressure dial, the flow dial is only a half arc, so it is labelled at the
    // ends of its range; the full dial below has a label at each fifth.
    dial(d, d->ff, "GPH", 4, CDP_DA40_I_FF, U_FF, 255, 255, 225, 140, 240, {0.2f * fr, 0.1f * fr, fr, 1, 12});
    half_rdout(d->ff, true);
  } else {
    dial(d, d->ff, "FUEL FLOW GPH", 4, CDP_DA40_I_FF, U_FF, 255, 255, 225, 165, 375, {0.2f * fr, 0.1f * fr, 0.2f * fr, 1, 12});
  }
  // Laid out even when fuel pressure is not shown; its flag in the list is what hides it.
  dial(d, d->fp, "PSI", 5, CDP_DA40_I_FP, U_PSI, 255, 255, 225, 40, -60, {0, 0, 0, 0, 0});
  d->fp.hide_bg = 1;
  d->fp.dial.main.shape = 46;
  half_rdout(d->fp, false);
  dial(d, d->lfuel, "L FUEL QTY", 11, CDP_DA40_I_LQTY, U_FUEL, 32, 500, 180, 165, 375, {5 * GAL, 0, 5 * GAL, 1, 12});
  dial(d, d->rfuel, "R FUEL QTY", 11, CDP_DA40_I_RQTY, U_FUEL, 277, 500, 180, 165, 375, {5 * GAL, 0, 5 * GAL, 1, 12});
  for (cdp_gauge_dial_inset* g : {&d->lfuel, &d->rfuel}) {
    g->dial.hide_rdout = 1;
    cdp_gauge_copy_text(g->dial.rdout_fmt.unit, sizeof g->dial.rdout_fmt.unit, "GAL");
  }
  column(d, d->cht, "CHT \x91" "F", 2, CDP_DA40_I_CHT1, 570, 434);
  column(d, d->egt, "EGT \x91" "F", 3, CDP_DA40_I_EGT1, 570, 80);
  d->cht.bars.sel = 255;
  const rec r15 = record(15), r13 = record(13), r14 = record(14), r16 = record(16);
  box(d->peak, "\x05 PEAK", r15, src_of(d, CDP_DA40_I_PEAK, r15), U_DELTA, "", 605, 344, 105, 15);
  bar(d, d->amps, "AMPS", 0, CDP_DA40_I_AMPS, 1, U_AMP, 815, 80, 180, 25, -0.8f, true);
  bar(d, d->volts, "VOLTS", 12, CDP_DA40_I_VOLTS, 1, U_VOLT, 815, 185, 180, 25, -0.8f, false);
  d->amps.rdouts[0].size = d->volts.rdouts[0].size = 20;
  // These two boxes bypass the item array and use the unrounded sources that each data update
  // refills.
  box(d->rem, "GALLONS REMAIN", r13, r13.valid ? &d->raw_src[0] : INVALID_SRC, U_FUEL, "", 805, 485, 200, 15);
  box(d->used, "GALLONS USED", r13, r13.valid ? &d->raw_src[1] : INVALID_SRC, U_FUEL, "", 805, 515, 200, 15);
  d->endur = {CDP_TIME_FLD_KIND, 0xFFFFFFFFu, 0, 15, 110, 4, 1.0f, 1.0f, d->endurance, 1005, 545};
  box(d->range, "RANGE NM", r14, src_of(d, CDP_DA40_I_RANGE, r14), U_RANGE, "", 805, 575, 200, 15);
  box(d->co, "", r16, src_of(d, CDP_DA40_I_CO, r16), U_CO, " PPM", 815, 295, 120, 15);
  box(d->hours, "", r14, src_of(d, CDP_DA40_I_HOURS, r14), U_HRS, " HRS", 805, 655, 140, 15);
  cdp_engn_list_add(&l, CDP_ENGN_K_INSET, &d->map, CDP_DA40_F_MAP);
  cdp_engn_list_add(&l, CDP_ENGN_K_INSET, &d->rpm, CDP_DA40_F_ALWAYS);
  cdp_engn_list_add(&l, CDP_ENGN_K_INSET, &d->ot, CDP_DA40_F_ALWAYS);
  cdp_engn_list_add(&l, CDP_ENGN_K_INSET, &d->op, CDP_DA40_F_ALWAYS);
  cdp_engn_list_add(&l, CDP_ENGN_K_INSET, &d->ff, CDP_DA40_F_ALWAYS);
  cdp_engn_list_add(&l, CDP_ENGN_K_INSET, &d->fp, CDP_DA40_F_FPRES);
  cdp_engn_list_add(&l, CDP_ENGN_K_INSET, &d->lfuel, CDP_DA40_F_ALWAYS);
  cdp_engn_list_add(&l, CDP_ENGN_K_INSET, &d->rfuel, CDP_DA40_F_ALWAYS);
  cdp_engn_list_add(&l, CDP_ENGN_K_SCALE, &d->cht, CDP_DA40_F_ALWAYS);
  cdp_engn_list_add(&l, CDP_ENGN_K_SCALE, &d->egt, CDP_DA40_F_ALWAYS);
  cdp_engn_list_add(&l, CDP_ENGN_K_BOX, &d->peak, CDP_DA40_F_PEAK);
  cdp_engn_list_add(&l, CDP_ENGN_K_LIN, &d->amps, CDP_DA40_F_ALWAYS);
  cdp_engn_list_add(&l, CDP_ENGN_K_LIN, &d->volts, CDP_DA40_F_ALWAYS);
  cdp_engn_list_add(&l, CDP_ENGN_K_BOX, &d->rem, CDP_DA40_F_ALWAYS);
  cdp_engn_list_add(&l, CDP_ENGN_K_BOX, &d->used, CDP_DA40_F_ALWAYS);
  cdp_engn_list_add(&l, CDP_ENGN_K_TIME, &d->endur, CDP_DA40_F_ALWAYS);
  cdp_engn_list_add(&l, CDP_ENGN_K_BOX, &d->range, CDP_DA40_F_ALWAYS);
  cdp_engn_list_add(&l, CDP_ENGN_K_BOX, &d->co, CDP_DA40_F_CO);
  cdp_engn_list_add(&l, CDP_ENGN_K_BOX, &d->hours, CDP_DA40_F_ALWAYS);
}

void top(cdp_da40_data* d) {
  cdp_engn_list& l = d->top;
  l.n = 0;
  const float rpm_y = d->map_cnfgd ? 125 : -5;
  dial(d, d->s_map, "MAN IN", 7, CDP_DA40_I_MAP, U_MAP, -7, -5, 160, 165, 375, {0, 0, 0, 1, 9});
  dial(d, d->s_rpm, "RPM", 10, CDP_DA40_I_RPM, U_RPM, -7, rpm_y, 160, 165, 375, {0, 0, 0, 1, 9});
  for (cdp_gauge_dial_inset* g : {&d->s_map, &d->s_rpm}) {
    // The sweep leaves the bottom of the square empty, so the label and readout move up by 15 and
    // the invalid box is cut to a height of 120, which lets the dials overlap.
    g->dial.lbls[0].y -= 15;
    g->dial.rdout.y -= 15;
    cdp_gauge_dial_set_inval_box(&g->dial, -7, g->y + 10, 160, 120);
  }
  d->s_map.hide_bg = d->s_rpm.hide_bg = 1;   // no backdrop square: the strip dials overlap
  cdp_engn_list_add(&l, CDP_ENGN_K_INSET, &d->s_map, CDP_DA40_F_MAP);
  cdp_engn_list_add(&l, CDP_ENGN_K_INSET, &d->s_rpm, CDP_DA40_F_ALWAYS);
}

void strip(cdp_da40_data* d) {
  cdp_engn_list& l = d->strip;
  l.n = 0;
  const bool map = d->map_cnfgd, fp = d->fpres_shown;
  const float rpm_y = map ? 125 : -5;
  // Start and spacing are chosen so that the rows fill the strip below the dials. With both
  // options there are eight rows from 285 at a pitch of 49, the last at 628; with neither there
  // are seven from 170 at a pitch of 70, the last at 590.
  const float first = rpm_y + (map && fp ? 160 : map ? 170 : fp ? 170 : 175);
  const float pitch = map && fp ? 49 : map ? 56 : fp ? 65 : 70;
  const struct {
    const char* title;
    uint32_t rec, item;
    uint16_t kind;
    bool middle;
  } rows[8] = {{"FUEL FLOW GPH", 4, CDP_DA40_I_FF, U_FF, false}, {"FUEL PRES", 5, CDP_DA40_I_FP, U_PSI, false},
               {"CHT", 2, CDP_DA40_I_CHT1, U_TEMP, false},         {"OIL TEMP", 9, CDP_DA40_I_OT, U_TEMP, false},
               {"OIL PRES", 8, CDP_DA40_I_OP, U_PSI, false},         {"AMPS", 0, CDP_DA40_I_AMPS, U_AMP, true},
               {"VOLTS", 12, CDP_DA40_I_VOLTS, U_VOLT16, false},     {"FUEL QTY GAL", 11, CDP_DA40_I_LQTY, U_FUEL, false}};
  uint32_t k = 0;
  for (uint32_t i = 0; i < 8; ++i) {
    if (i == 1 && !fp) continue;
    // Only rows that are placed advance k, so a missing fuel pressure row leaves no gap. The gauge
    // index stays i, because the data update expects the CHT bar at index 2 in every arrangement.
    const float y = first + static_cast<float>(k++) * pitch;
    bar(d, d->s_bar[i], rows[i].title, rows[i].rec, rows[i].item, i == 7 ? 2 : 1, rows[i].kind, 10, y, 130,
        i == 7 ? 37 : 18, i == 7 ? -0.4f : -0.8f, rows[i].middle);
    cdp_engn_list_add(&l, CDP_ENGN_K_LIN, &d->s_bar[i], i == 1 ? CDP_DA40_F_FPRES : CDP_DA40_F_ALWAYS);
  }
}

void lean_view(cdp_da40_data* d) {
  cdp_engn_list& l = d->lean_view;
  l.n = 0;
  const rec r4 = record(4), r15 = record(15);
  box(d->l_ff, "FFLOW GPH", r4, src_of(d, CDP_DA40_I_FF, r4), U_FF, "", 10, 285, 130, 15);
  multi(d, d->l_egt, "EGT \x91" "F", 3, CDP_DA40_I_EGT1, 300);
  // Its own flag shows this box only during lean assist; the space is reserved either way.
  box(d->l_peak, "\x05 PEAK", r15, src_of(d, CDP_DA40_I_PEAK, r15), U_DELTA, "", 10, 495, 130, 15);
  multi(d, d->l_cht, "CHT \x91" "F", 2, CDP_DA40_I_CHT1, 510);
  cdp_engn_list_add(&l, CDP_ENGN_K_BOX, &d->l_ff, CDP_DA40_F_ALWAYS);
  cdp_engn_list_add(&l, CDP_ENGN_K_MULTI, &d->l_egt, CDP_DA40_F_ALWAYS);
  cdp_engn_list_add(&l, CDP_ENGN_K_BOX, &d->l_peak, CDP_DA40_F_S_PEAK);
  cdp_engn_list_add(&l, CDP_ENGN_K_MULTI, &d->l_cht, CDP_DA40_F_ALWAYS);
}

void sys(cdp_da40_data* d) {
  cdp_engn_list& l = d->sys;
  l.n = 0;
  const struct {
    const char* title;
    uint32_t rec;
    int32_t item;   // -1, -2: the raw fuel remaining and used
    uint16_t kind;
    float y;
    uint8_t flag;
  } rows[11] = {
      {"OIL \x91" "F", 9, CDP_DA40_I_OT, U_TEMP, 315, CDP_DA40_F_ALWAYS}, {"OIL PSI", 8, CDP_DA40_I_OP, U_PSI, 338, CDP_DA40_F_ALWAYS},
      {"VOLTS", 12, CDP_DA40_I_VOLTS, U_VOLT, 361, CDP_DA40_F_ALWAYS},  {"AMPS", 0, CDP_DA40_I_AMPS, U_AMP, 384, CDP_DA40_F_ALWAYS},
      {"FFLOW GPH", 4, CDP_DA40_I_FF, U_FF, 407, CDP_DA40_F_ALWAYS},    {"FPRES PSI", 5, CDP_DA40_I_FP, U_PSI, 430, CDP_DA40_F_FPRES},
      {"CO PPM", 16, CDP_DA40_I_CO, U_CO, d->fpres_shown ? 453.0f : 430.0f, CDP_DA40_F_CO},
      {"GAL REM", 13, -1, U_FUEL, 535, CDP_DA40_F_ALWAYS},              {"GAL USED", 13, -2, U_FUEL, 558, CDP_DA40_F_ALWAYS},
      {"RANGE NM", 14, CDP_DA40_I_RANGE, U_RANGE, 604, CDP_DA40_F_ALWAYS}, {"", 14, CDP_DA40_I_HOURS, U_HRS, 680, CDP_DA40_F_ALWAYS},
  };
  for (uint32_t i = 0; i < 11; ++i) {
    const auto& r = rows[i];
    const rec g = record(r.rec);
    // A negative item selects an unrounded source: -1 maps to entry 0, fuel remaining, and -2 to
    // entry 1, fuel used.
    const cdp_gauge_val_src* s = r.item >= 0 ? src_of(d, static_cast<uint32_t>(r.item), g)
                                             : (g.valid ? &d->raw_src[-r.item - 1] : INVALID_SRC);
    box(d->y_box[i], r.title, g, s, r.kind, i == 10 ? " HRS" : "", i == 10 ? 5 : 10, r.y, i == 10 ? 105 : 130, 15);
    cdp_engn_list_add(&l, CDP_ENGN_K_BOX, &d->y_box[i], r.flag);
    // The endurance is a time field and not a box, so it is added between the rows, at y 581 in
    // the gap between 558 and 604.
    if (i == 8) {
      d->s_endur = {CDP_TIME_FLD_KIND, 0xFFFFFFFFu, 0, 15, 60, 4, 1.0f, 1.0f, d->endurance, 140, 581};
      cdp_engn_list_add(&l, CDP_ENGN_K_TIME, &d->s_endur, CDP_DA40_F_ALWAYS);
    }
  }
}

}  // namespace

// The caller must already have set the cylinder count, the assist state and the endurance, which
// are read here.
extern "C" void cdp_pg_engn_da40_lay(cdp_da40_data* d) {
  if (!d) return;
  // Display rounding steps by item, in the units the values are held in. For example, 338.63867 is
  // a tenth of an inch of mercury, 0.5555556 is one Fahrenheit degree in Celsius degrees, and
  // 3.7854118 is one gallon in litres.
  static const float STEPS[CDP_DA40_ITEMS] = {
      338.63867f, 10, 0.00010515033f, 689.47595f, 0.5555556f, 0.5555556f, 0.5555556f, 0.5555556f,   // 0-7
      0.5555556f, 689.47595f, 1, 0.1f, 3.7854118f, 3.7854118f,                                       // 8-13
      0.5555556f, 0.5555556f, 0.5555556f, 0.5555556f, 3.7854118f, 3.7854118f, 0.5144562f, 1, 0.1f, 1,  // 14-23
  };
  for (uint32_t i = 0; i < CDP_DA40_ITEMS; ++i) d->items[i] = {STEPS[i], 1.0f, 1.0f};
  // This comes ahead of the builders, which choose positions and shapes from the flags it sets.
  flags_of_installation(d);
  filters(d);
  senders(d);
  full(d);
  top(d);
  strip(d);
  lean_view(d);
  sys(d);
}
