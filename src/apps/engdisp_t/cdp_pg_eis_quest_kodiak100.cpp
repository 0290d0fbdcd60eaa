// The Kodiak 100 engine page of airframe 0x1A: torque, ITT, propeller and gas-generator dials
// over a lower area that follows the page mode (engine, systems or fuel) and the trims and flaps.
// Every update reads the 23 value slots afresh from the PT6A engine model and the inputs, rounds
// them, moves the torque scale and its red mark to the model's torque limits and colours the
// dials' exceedance bands: a value in a band of code 12 shows the band below's code until its
// hold timer has run out.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "cdp_cnvs_draw.h"
#include "cdp_cnvs_utl.h"
#include "cdp_eis_page.h"
#include "cdp_cnvt.h"
#include "cdp_eis_t_dial_lay.h"
#include "cdp_eis_t_gauge.h"
#include "cdp_engn_cnfg.h"
#include "cdp_engn_cnvs.h"
#include "cdp_fld_utl.h"
#include "cdp_gauge_cmn.h"
#include "cdp_pg_eis_quest_kodiak100_page.h"
#include "engdisp_t.h"
#include "engdisp_t_pages.h"
#include "fuel_plan.h"
#include "gdi_draw_util.h"
#include "iop_eis_intf.h"
#include "iop_zok_intf.h"
#include "sys_usr.h"
#include "sys_usr_ftr.h"
#include "usr_prof.h"

namespace {

enum : uint32_t {
  IN_ALT_AMPS_1 = 1, IN_ALT_AMPS_2 = 2, IN_BATT_VOLTS_1 = 4, IN_BATT_VOLTS_2 = 5, IN_RUDDER_TRIM = 103,
  IN_ELEV_TRIM = 104, IN_FLAPS = 105, IN_DEICE_QTY = 109, IN_AIL_TRIM = 112,
  REC_TRQ = 0, REC_ITT_RUN = 1, REC_ITT_START = 2, REC_PROP = 3, REC_NG = 4, REC_FF = 5, REC_OT = 6, REC_OP = 7,
  REC_AMPS = 8, REC_VOLTS = 9, REC_FQ = 10, REC_FP = 11, REC_FUEL_CALC = 12, REC_AIL = 14, REC_RUD = 15,
  REC_ELEV = 16, REC_FLAPS = 17, REC_DEICE = 18, REC_ALT = 19,
  FTR_FUEL_UNIT = 27, FTR_FF_UNIT = 28, FUEL_UNIT_GAL = 13, FUEL_UNIT_LB = 24, FF_UNIT_PPH = 25,
  SYS_MODE_CNFG = 2,
  HOLD_CODE = 12,
  RANGE_FMT = 31,
};
enum : uint16_t { OP_FOCUS_IN = 0x8016, OP_FOCUS_OUT = 0x8017, OP_START_UP = 0x8052 };

// Value kinds of the readouts whose slots hold another unit than their labels name: Pa, l/s and
// litres shown as psi, lb/h or US gallons per hour, and lb or US gallons.
// Temperatures in whole degrees C, as their slots are rounded to a degree.
enum : uint16_t { K_PRES = 11, K_PRES_TENTHS = 12, K_TEMP = 14, K_FUEL = 23, K_FFLOW = 25, K_DEG = 35 };

constexpr float INVALID = CDP_PT6A_INVALID;
constexpr uint32_t BG = 0xFF202020u, WHITE = 0xFFFFFFFFu, BLACK = 0xFF000000u, RED = 0xFFFF0000u;
constexpr float RATED_HP_A = 750, RATED_HP_B = 700, NP_MIN = 2000;
constexpr float LITRES_TO_GAL = 0.26417205f, RAD_TO_DEG = 57.29578f;
constexpr float STEP_FUEL = 5.64119f, STEP_FUEL_GAL = 3.7854118f;
constexpr float RANGE_MAX_M = 18519890;
constexpr float DIAL_SIDE = 128, DIAL_X = 10, ARC_START = 180, ARC_END = 320;
// The right edge of a dial readout's framed box at the farthest: the glyphs then end at x 150,
// before the frame line at x 151, their last column the font's blank spacing.
constexpr float RDOUT_X_MAX = 152;
constexpr float FRAME_X = 151, FRAME_Y = 632, RDOUT_MARGIN = 2, RDOUT_SIZE = 18, RDOUT_SIZE_MIN = 12;
constexpr float STRIP_FOOT = 686, TRIM_SIZE_MIN = 9;
constexpr char ICE_TITLE[] = "Ice Prot";

constexpr float STEPS[KDK_SLOTS] = {13.55817f, 1, 10, 0.1f, 0.00016f, 689.47595f, 1, 6894.7593f, 689.47595f, 1, 1,
                                    0.1f, 0.1f, STEP_FUEL, STEP_FUEL, 0.1f, STEP_FUEL, STEP_FUEL, 0.51446f,
                                    0.01745f, 0.01745f, 0.01745f, 0.01745f};

// A dial: its texts, record, slot, readout format, box top, the record value its red mark
// stands at (-1: the model's torque limit), its exceedance band and its hold timer.
struct dial_cfg {
  const char *label, *unit;
  uint32_t rec, slot;
  uint16_t fmt;
  float y;
  int32_t red_at;
  uint32_t band, tmr;
};
constexpr dial_cfg DIALS[KDK_DIALS] = {
    {"TRQ", "FT-LB", REC_TRQ, KDK_S_TRQ, 33, 6, -1, 2, KDK_T_TRQ},
    {"ITT", "\x91" "C", REC_ITT_RUN, KDK_S_ITT, 14, 79, 2, 3, KDK_T_ITT},
    {"ITT", "\x91" "C", REC_ITT_START, KDK_S_ITT, 14, 79, 1, 2, KDK_T_ITT},
    {"NP", "RPM", REC_PROP, KDK_S_NP, 5, 152, 3, 4, KDK_T_PROP},
    {"NG", "%", REC_NG, KDK_S_NG, 10, 225, 1, 2, KDK_T_NG},
};
constexpr uint32_t HOLD_MS[KDK_TMRS] = {5000, 2000, 5000, 2000};

kdk_data* data_of(const cdp_page_inst* p) {
  auto* d = p ? static_cast<kdk_data*>(p->data) : nullptr;
  return d && d->mark == KDK_MARK ? d : nullptr;
}

float valid_or_inv(float v) { return cdp_pt6a_valid(v) ? v : INVALID; }

cdp_gauge_scale record(uint32_t n) {
  cdp_engn_gauge g{};
  if (!cdp_engn_gauge_get(n, &g)) g.scale.count = 0;
  return g.scale;
}

bool record_title_is(uint32_t n, const char* title) {
  cdp_engn_gauge g{};
  return cdp_engn_gauge_get(n, &g) && memcmp(g.title, title, strlen(title) + 1) == 0;
}

const cdp_gauge_val_src* src_of(kdk_data* d, uint32_t slot) {
  return reinterpret_cast<const cdp_gauge_val_src*>(&d->slot[slot]);
}

float read_eis(bool (*get)(float*)) {
  float v = INVALID;
  return get(&v) ? valid_or_inv(v) : INVALID;
}

float cal_input(uint32_t in) {
  float v = INVALID;
  return iop_zok_get_cal_anlg_in(in, &v) ? valid_or_inv(v) : INVALID;
}

uint8_t feature(uint32_t item) {
  uint8_t v = 0;
  return sys_usr_ftr_get(item, &v) == 0 ? v : uint8_t{0};
}

// ---- gauges ----

void readout_range(uint32_t rec, cdp_gauge_lin& g) {
  cdp_engn_range ro{};
  if (cdp_engn_readout_get(rec, &ro) && ro.valid) cdp_gauge_lin_set_pt(ro.min, ro.max, &g);
}

void lin(kdk_data* d, cdp_gauge_lin& g, const char* label, const cdp_gauge_scale& s, uint32_t rec, uint32_t slot,
         uint32_t vals, float x, float y, float w, float h, uint8_t vertical = 0) {
  cdp_gauge_lin_init_ext(&g, label, &s, x, y, w, h, vertical, vals == 2 ? 1 : 0);
  readout_range(rec, g);
  cdp_gauge_lin_bind_vals(src_of(d, slot), vals, 1, &g);
  if (s.count) cdp_gauge_lin_calc_posns(&s, 0.4f, 0, &g);
  cdp_gauge_lin_add_end_marks(&g);
  cdp_gauge_lin_set_lbl_pos(&g);
}

void box(kdk_data* d, cdp_gauge_tri& g, const char* label, const cdp_gauge_scale& s, uint32_t rec, uint32_t slot,
         float y) {
  cdp_gauge_box_init_va(&g, label, &s, 8.0, static_cast<double>(y), 135.0, 15.0);
  cdp_engn_range ro{};
  if (cdp_engn_readout_get(rec, &ro) && ro.valid) cdp_gauge_tri_set_pt(ro.min, ro.max, &g);
  cdp_gauge_tri_bind_vals(src_of(d, slot), 1, &g);
}

// A red limit line across a linear gauge at a value, 0.8 of the gauge long and 4 wide, moved one
// pixel below a lower limit or above an upper one, on whole pixels, and kept inside the gauge's
// frame: at a scale's end (the fuel quantity's empty, the current's full) it stood half outside it,
// past the frame's side.
void red_line(cdp_gauge_lin& g, float value, bool upper) {
  const int32_t slot = cdp_gauge_lin_next_slot(&g);
  if (slot < 0 || !cdp_pt6a_valid(value) || !(g.max > g.min)) return;
  const cdp_gauge_mark_item it = {value, -0.8f, ""};
  cdp_gauge_lin_add_mark(&it, static_cast<uint32_t>(slot), &g);
  cdp_gauge_mark& m = g.marks[slot];
  m.clr = RED, m.width = 4;
  const float shift = upper ? 1.0f : -1.0f;
  const float half = m.width / 2;
  const auto inside = [half](float c, float lo, float len) { return std::clamp(c, lo + half, lo + len - half); };
  if (g.vertical) {
    m.y1 = inside(m.y1 - shift, g.y, g.h), m.y2 = inside(m.y2 - shift, g.y, g.h);
  } else {
    m.x1 = inside(m.x1 + shift, g.x, g.w), m.x2 = inside(m.x2 + shift, g.x, g.w);
  }
  for (float* c : {&m.x1, &m.y1, &m.x2, &m.y2}) *c = std::trunc(*c + 0.5f);
}

// Two pixels' worth of the dial's scale at its arc; none for a dial without an arc or a width.
float two_pixels(const cdp_gauge_dial& g) {
  const float arc = g.end - g.start;
  const float px = arc * 3.14159265f * g.w / 360;
  return px > 0 && std::isfinite(px) ? 2 * (g.max - g.min) / px : 0;
}

// The dial's red limit mark two pixels' worth above the value, in the given slot.
void red_mark_at(cdp_gauge_dial& g, float value, uint32_t slot) {
  if (slot > CDP_GAUGE_LAST_MARK) return;
  const float v = cdp_pt6a_valid(value) ? value + two_pixels(g) : INVALID;
  const cdp_gauge_mark_item it = {v, -0.2f, ""};
  cdp_gauge_dial_add_arcs(&it, 1, slot, &g);
  g.marks[slot].clr = RED;
  g.marks[slot].width = 4;
  // An unknown limit draws no mark.
  if (!cdp_pt6a_valid(value)) g.marks[slot].width = 0;
}

// The readout at its widest, its glyphs without the framed box's margin, leaves a blank column
// beside the label and unit text on its line and before the frame line.
bool rdout_clear(const cdp_gauge_dial& g) {
  cdp_eis_t_box rd{};
  if (!cdp_eis_t_rdout_box(cdp_main_ctx(), &g, &rd)) return true;
  rd.x0 += RDOUT_MARGIN, rd.x1 -= RDOUT_MARGIN;
  if (rd.x1 + 1 > FRAME_X) return false;
  for (const cdp_gauge_txt& t : g.lbls) {
    if (!t.text[0]) continue;
    const cdp_eis_t_box b = cdp_eis_t_txt_box(&t);
    if (rd.y0 < b.y1 && b.y0 < rd.y1 && b.x1 + 1 > rd.x0) return false;
  }
  return true;
}

// A readout as wide as four digits reaches the label and unit text on its line: it moves right,
// as far as it must, up to a blank column before the frame line; one that still meets them (NG's
// "110.0") takes the largest smaller size that stands clear, and keeps its own where none does.
void place_rdout(cdp_gauge_dial& g) {
  for (float size = RDOUT_SIZE; size >= RDOUT_SIZE_MIN; --size) {
    g.rdout.size = size, g.rdout.x = DIAL_SIDE + 15;
    cdp_eis_t_dial_rdout_beside_lbls(cdp_main_ctx(), &g, RDOUT_X_MAX);
    if (rdout_clear(g)) return;
  }
  g.rdout.size = RDOUT_SIZE, g.rdout.x = DIAL_SIDE + 15;
  cdp_eis_t_dial_rdout_beside_lbls(cdp_main_ctx(), &g, RDOUT_X_MAX);
}

void lay_dial(kdk_data* d, uint32_t i) {
  const dial_cfg& c = DIALS[i];
  const cdp_gauge_scale s = i == KDK_D_TRQ ? d->trq_rec : record(c.rec);
  cdp_gauge_dial& g = d->dial[i];
  cdp_gauge_dial_init(&g, c.label, &s, DIAL_X, c.y, DIAL_SIDE, DIAL_SIDE);
  cdp_gauge_dial_set_arc(&g, ARC_START, ARC_END);
  cdp_gauge_dial_calc_marks(&s, &g);
  g.rdout_fmt.kind = c.fmt;
  // The ITT readout's number alone, in the degrees C its unit text names: the unit symbol would
  // stand twice and run to the strip's edge.
  if (c.slot == KDK_S_ITT) cdp_gauge_rdout_in_unit(&g.rdout_fmt, K_TEMP, CDP_UNIT_DEG_C);
  const float cx = g.main.cx, cy = g.main.cy;
  cdp_gauge_set_txt(&g.lbls[0], cx + 5, cy - 15, 1, 0.5f, 12);
  cdp_gauge_copy_text(g.lbls[0].text, CDP_GAUGE_LBL_CHARS + 1, c.label);
  cdp_gauge_set_txt(&g.lbls[1], cx + 5, cy - 1, 1, 0.5f, 9);
  cdp_gauge_copy_text(g.lbls[1].text, CDP_GAUGE_LBL_CHARS + 1, c.unit);
  g.rdout.x = DIAL_SIDE + 15, g.rdout.y = cy - 1;
  g.rdout.fx = 1, g.rdout.fy = 1, g.rdout.size = RDOUT_SIZE;
  g.inv_x = DIAL_X, g.inv_y = c.y, g.inv_w = DIAL_SIDE, g.inv_h = DIAL_SIDE / 2;
  if (s.count) cdp_gauge_dial_set_pt(s.min, s.max, &g);
  cdp_gauge_dial_bind_val(src_of(d, c.slot), 1, &g);
  place_rdout(g);
  cdp_gauge_dial_add_end_arcs(&g);
  const int32_t slot = cdp_gauge_dial_next_slot(&g);
  if (slot < 0) return;
  if (i == KDK_D_TRQ) d->trq_mark_slot = static_cast<uint8_t>(slot);
  red_mark_at(g, c.red_at < 0 ? d->eng.trq_lim_a : s.count ? s.val[c.red_at] : INVALID, static_cast<uint32_t>(slot));
}

uint32_t itt_dial(const kdk_data* d) { return d->eng.state == CDP_PT6A_RUNNING ? KDK_D_ITT_RUN : KDK_D_ITT_START; }

// The current gauge: generator and alternator (the latter on the generator's scale through the
// alternator ratio), their readouts right of the gauge above and below the middle.
void lay_current(kdk_data* d, float y0) {
  const cdp_gauge_scale amps = record(REC_AMPS);
  lin(d, d->amps, "AMPS", amps, REC_AMPS, KDK_S_GEN, 2, 8, y0 + 142, 90, 37);
  memcpy(d->amps.ptrs[0].text, "G", 2);
  memcpy(d->amps.ptrs[1].text, "A", 2);
  if (amps.count > 1) red_line(d->amps, amps.val[1], true);
  const float mid = y0 + 142 + 37.0f / 2;
  for (uint32_t k = 0; k < 2; ++k) {
    d->amps.rdouts[k].x = 8 + 135, d->amps.rdouts[k].fx = 1, d->amps.rdouts[k].fy = k == 0 ? 1.0f : 0.0f;
    d->amps.rdouts[k].y = k == 0 ? mid - 5 : mid + 5;
  }
}

void lay_volts(kdk_data* d, float y0) {
  lin(d, d->volts, "VOLTS", record(REC_VOLTS), REC_VOLTS, KDK_S_BUS1, 2, 8, y0 + 203, 90, 37);
  memcpy(d->volts.ptrs[0].text, "1", 2);
  memcpy(d->volts.ptrs[1].text, "2", 2);
  // Above and below the middle, a pixel off it each: on the middle itself the two stood on each
  // other, the upper one's last row of ink on the lower one's first.
  const float mid = y0 + 203 + 37.0f / 2;
  for (uint32_t k = 0; k < 2; ++k) {
    d->volts.rdouts[k].x = 8 + 135, d->volts.rdouts[k].fx = 1, d->volts.rdouts[k].fy = k == 0 ? 1.0f : 0.0f;
    d->volts.rdouts[k].y = k == 0 ? mid - 1 : mid + 1;
  }
}

// Fuel quantity: nine ticks at eighths of the width, long at even eighths and short at odd ones,
// on both sides; a red line at empty. The tanks' readouts, in the unit of the fuel page's labels,
// stand at the gauge's ends on the title's line, the title at the size that stands clear of both.
void lay_fuel_qty(kdk_data* d, float y0) {
  const cdp_gauge_scale fq = record(REC_FQ);
  lin(d, d->fq, "FUEL QTY", fq, REC_FQ, KDK_S_FQ_L, 2, 8, y0 + 266, 135, 37);
  d->fq.mark_cnt = 0;
  for (uint32_t i = 0; i <= 8 && fq.count; ++i) {
    const float v = fq.min + (fq.max - fq.min) * static_cast<float>(i) / 8;
    const float len = i % 2 == 0 ? 0.4f : 0.175f;
    const cdp_gauge_mark_item ticks[] = {{v, -len, ""}, {v, len, ""}};
    const int32_t slot = cdp_gauge_lin_next_slot(&d->fq);
    if (slot >= 0 && slot + 1 <= static_cast<int32_t>(CDP_GAUGE_LAST_MARK))
      cdp_gauge_lin_add_marks(ticks, 2, static_cast<uint32_t>(slot), &d->fq);
  }
  red_line(d->fq, 0, false);
  for (cdp_gauge_rdout_rec& r : d->fq.rdouts) r.size = 12;
  cdp_gauge_rdout_in_unit(&d->fq.rdout_fmt, K_FUEL, d->lbs ? CDP_UNIT_LB : CDP_UNIT_GAL);
  cdp_eis_t_lin_lbl_between_rdouts(cdp_main_ctx(), &d->fq);
}

const char* fuel_label(const kdk_data* d, const char* gal, const char* lb) { return d->lbs ? lb : gal; }
// The fuel-flow unit its label names.
uint8_t flow_unit(const kdk_data* d) { return d->pph ? CDP_UNIT_LB_HR : CDP_UNIT_GPH; }

void build_mode_0(kdk_data* d) {
  static const char OIL_T[] = "OIL \x91" "C";
  const float y0 = KDK_LOWER_TOP;
  const cdp_gauge_scale op = record(REC_OP), ot = record(REC_OT), ff = record(REC_FF);
  lin(d, d->oil_p, "OIL PSI", op, REC_OP, KDK_S_OP, 1, 8, y0 + 42, 135, 18.5f);
  cdp_gauge_rdout_in_unit(&d->oil_p.rdout_fmt, K_PRES, CDP_UNIT_PSI);
  if (op.count > 2) red_line(d->oil_p, op.val[0], false), red_line(d->oil_p, op.val[2], true);
  lin(d, d->oil_t, OIL_T, ot, REC_OT, KDK_S_OT, 1, 8, y0 + 92, 135, 18.5f);
  cdp_gauge_rdout_in_unit(&d->oil_t.rdout_fmt, K_TEMP, CDP_UNIT_DEG_C);
  if (ot.count > 2) red_line(d->oil_t, ot.min, false), red_line(d->oil_t, ot.val[2], true);
  cdp_gauge_box_init_va(&d->ff, d->pph ? "FFLOW PPH" : "FFLOW GPH", &ff, 8.0,
                        static_cast<double>(y0 + 10), 135.0, 15.0);
  cdp_gauge_tri_bind_vals(src_of(d, KDK_S_FF), 1, &d->ff);
  cdp_gauge_rdout_in_unit(&d->ff.rdout_fmt, K_FFLOW, flow_unit(d));
  lay_fuel_qty(d, y0);
  lay_current(d, y0);
  lay_volts(d, y0);
  cdp_engn_list& l = d->mode[KDK_MODE_ENGN];
  cdp_engn_list_add(&l, CDP_ENGN_K_LIN, &d->oil_p, 0);
  cdp_engn_list_add(&l, CDP_ENGN_K_LIN, &d->oil_t, 1);
  cdp_engn_list_add(&l, CDP_ENGN_K_BOX, &d->ff, 2);
  cdp_engn_list_add(&l, CDP_ENGN_K_LIN, &d->fq, 3);
  cdp_engn_list_add(&l, CDP_ENGN_K_LIN, &d->amps, 4);
  cdp_engn_list_add(&l, CDP_ENGN_K_LIN, &d->volts, 5);
}

void build_mode_1(kdk_data* d) {
  static const char TEMP[] = "TEMP \x91" "C";
  const cdp_gauge_scale op = record(REC_OP), ot = record(REC_OT), amps = record(REC_AMPS), volts = record(REC_VOLTS),
                        deice = record(REC_DEICE);
  box(d, d->s_op, "PRES PSI", op, REC_OP, KDK_S_OP_RDOUT, 338);
  cdp_gauge_rdout_in_unit(&d->s_op.rdout_fmt, K_PRES, CDP_UNIT_PSI);
  box(d, d->s_ot, TEMP, ot, REC_OT, KDK_S_OT, 365);
  cdp_gauge_rdout_in_unit(&d->s_ot.rdout_fmt, K_TEMP, CDP_UNIT_DEG_C);
  box(d, d->s_gen, "GEN A", amps, REC_AMPS, KDK_S_GEN, 540);
  box(d, d->s_alt, "ALT A", d->alt_rec, REC_ALT, KDK_S_ALT, 567);
  const cdp_gauge_scale alt = record(REC_ALT);
  if (alt.count) cdp_gauge_tri_set_pt(d->s_alt.min, alt.max, &d->s_alt);
  box(d, d->s_bus1, "BUS 1 V", volts, REC_VOLTS, KDK_S_BUS1, 594);
  box(d, d->s_bus2, "BUS 2 V", volts, REC_VOLTS, KDK_S_BUS2, 621);
  lin(d, d->ice_qty, "QTY GAL", deice, REC_DEICE, KDK_S_DEICE, 1, 8, 417, 135, 18.5f);
  if (deice.count) red_line(d->ice_qty, deice.val[0], false);
  cdp_engn_list& l = d->mode[KDK_MODE_SYS];
  cdp_gauge_tri* boxes[] = {&d->s_op, &d->s_ot, &d->s_gen, &d->s_alt, &d->s_bus1, &d->s_bus2};
  for (uint8_t i = 0; i < 6; ++i) cdp_engn_list_add(&l, CDP_ENGN_K_BOX, boxes[i], i);
  cdp_engn_list_add(&d->ice_l, CDP_ENGN_K_LIN, &d->ice_qty, 0);
}

void build_mode_2(kdk_data* d) {
  static const char TEMP[] = "TEMP \x91" "C";
  const cdp_gauge_scale op = record(REC_OP), ot = record(REC_OT), ff = record(REC_FF), fp = record(REC_FP),
                        fq = record(REC_FQ), calc = record(REC_FUEL_CALC);
  const float step = d->slot[KDK_S_FQ_L].step;
  box(d, d->f_op, "PRES PSI", op, REC_OP, KDK_S_OP_RDOUT, 338);
  box(d, d->f_ot, TEMP, ot, REC_OT, KDK_S_OT, 365);
  box(d, d->f_ff, d->pph ? "FFLOW PPH" : "FFLOW GPH", ff, REC_FF, KDK_S_FF, 412);
  box(d, d->f_fp, "PRES PSI", fp, REC_FP, KDK_S_FP, 439);
  box(d, d->f_fq_l, fuel_label(d, "QTY L GAL", "QTY L LB"), fq, REC_FQ, KDK_S_FQ_L, 466);
  box(d, d->f_fq_r, fuel_label(d, "QTY R GAL", "QTY R LB"), fq, REC_FQ, KDK_S_FQ_R, 493);
  box(d, d->f_rem, fuel_label(d, "GAL REM", "LB REM"), calc, REC_FUEL_CALC, KDK_S_FUEL_REM, 540);
  box(d, d->f_used, fuel_label(d, "GAL USED", "LB USED"), calc, REC_FUEL_CALC, KDK_S_FUEL_USED, 567);
  box(d, d->f_range, "RANGE NM", calc, REC_FUEL_CALC, KDK_S_RANGE, 621);
  // Readouts reach just past the scale's end so that a full tank shows its rounded value.
  if (fq.count) {
    for (cdp_gauge_tri* g : {&d->f_fq_l, &d->f_fq_r}) cdp_gauge_tri_set_pt(g->min, fq.max + 0.7f * step, g);
    for (cdp_gauge_tri* g : {&d->f_rem, &d->f_used}) cdp_gauge_tri_set_pt(g->min, 2 * fq.max + 0.7f * step, g);
  }
  cdp_gauge_tri_set_pt(d->f_range.min, RANGE_MAX_M, &d->f_range);
  cdp_gauge_rdout_in_unit(&d->f_op.rdout_fmt, K_PRES, CDP_UNIT_PSI);
  cdp_gauge_rdout_in_unit(&d->f_ot.rdout_fmt, K_TEMP, CDP_UNIT_DEG_C);
  cdp_gauge_rdout_in_unit(&d->f_ff.rdout_fmt, K_FFLOW, flow_unit(d));
  cdp_gauge_rdout_in_unit(&d->f_fp.rdout_fmt, K_PRES_TENTHS, CDP_UNIT_PSI);
  for (cdp_gauge_tri* g : {&d->f_fq_l, &d->f_fq_r, &d->f_rem, &d->f_used})
    cdp_gauge_rdout_in_unit(&g->rdout_fmt, K_FUEL, d->lbs ? CDP_UNIT_LB : CDP_UNIT_GAL);
  d->f_range.rdout_fmt.kind = RANGE_FMT;
  d->endur = {CDP_TIME_FLD_KIND, WHITE, 0, 15, 60, 4, 1.0f, 1.0f, INT_MAX, 143, 594};
  cdp_engn_list& l = d->mode[KDK_MODE_FUEL];
  cdp_gauge_tri* boxes[] = {&d->f_op, &d->f_ot, &d->f_ff, &d->f_fp, &d->f_fq_l, &d->f_fq_r, &d->f_rem, &d->f_used,
                            &d->f_range};
  for (uint8_t i = 0; i < 9; ++i) cdp_engn_list_add(&l, CDP_ENGN_K_BOX, boxes[i], i);
  cdp_engn_list_add(&l, CDP_ENGN_K_TIME, &d->endur, 9);
}

// A trim gauge: its readout 35 pixels left of it, the label centred on its width. The trims are
// stored in radians and rounded to whole degrees: the readout prints the page's copy in degrees
// alone, as the other trim readouts print their number ("-17", where the radians printed "-0.3"),
// its limits scaled alike.
void trim(kdk_data* d, cdp_gauge_lin& g, const char* label, uint32_t rec, uint32_t slot, float y, float* deg) {
  lin(d, g, label, record(rec), rec, slot, 1, 43, y, 95, 18.5f);
  g.rdouts[0].x = 43 - 35, g.rdouts[0].fx = 0, g.rdouts[0].size = 16.65f;
  *deg = INVALID;
  g.rdouts[0].value = deg;
  g.rdouts[0].min *= RAD_TO_DEG, g.rdouts[0].max *= RAD_TO_DEG;
  cdp_gauge_rdout_in_unit(&g.rdout_fmt, K_DEG, CDP_UNIT_DEG_ANG);
  cdp_gauge_set_txt(&g.lbls[0], 43 + 95.0f / 2, y, 0.5f, 1, 9);
}

// A vertical gauge of the right column: its label, centred over the gauge, stood on its readout
// and across the frame line at x 151 (on a unit whose strip ends there its first letter showed
// beside the current's readout). It ends a row above the readout and starts a blank column right
// of the line.
void right_column_lbl(cdp_gauge_lin& g) {
  cdp_gauge_txt& t = g.lbls[0];
  t.y = std::min(t.y, g.rdouts[0].y - 1);
  const cdp_eis_t_box b = cdp_eis_t_txt_box(&t);
  if (b.x0 < FRAME_X + 2) t.x += std::ceil(FRAME_X + 2 - b.x0);
}

void marks(cdp_gauge_lin& g, const cdp_gauge_mark_item* items, uint32_t n) {
  const int32_t slot = cdp_gauge_lin_next_slot(&g);
  if (slot >= 0 && slot + static_cast<int32_t>(n) - 1 <= static_cast<int32_t>(CDP_GAUGE_LAST_MARK))
    cdp_gauge_lin_add_marks(items, n, static_cast<uint32_t>(slot), &g);
}

// A trim's label left of its gauge, right-aligned, a blank column before the gauge and its end
// ticks, its top at the given row; the label's bottom row is returned.
float trim_lbl_left_of_gauge(cdp_gauge_lin& g, const char* label, float top) {
  cdp_gauge_txt& t = g.lbls[0];
  cdp_gauge_copy_text(t.text, CDP_GAUGE_LBL_CHARS + 1, label);
  t.fx = 1, t.fy = 0, t.x = g.x - 2, t.y = top;
  const cdp_eis_t_box b = cdp_eis_t_txt_box(&t);
  if (b.x1 + 2 > g.x) t.x -= std::ceil(b.x1 + 2 - g.x);   // moving it left keeps its rows
  return b.y1;
}

// A trim readout at a size left of its gauge, its box's top at the given row: at its widest it
// keeps a blank column before the gauge and its end ticks, moved left no further than the strip's
// edge. Its box's bottom row goes to *bottom; false when it does not fit there or cannot be measured.
bool trim_rdout_left_of_gauge(cdp_gauge_lin& g, const cdp_gauge_rdout_rec& own, float size, float top,
                              float* bottom) {
  cdp_gauge_rdout_rec& r = g.rdouts[0];
  r = own;
  r.size = size;
  cdp_eis_t_box b{};
  if (!cdp_eis_t_rec_rdout_box(cdp_main_ctx(), &r, &g.rdout_fmt, &b)) return false;
  r.y += top - b.y0;
  const float right = g.x - 1.5f;  // the gauge's end ticks reach half a pixel left of it
  if (b.x1 > right) r.x -= std::min(std::ceil(b.x1 - right), std::floor(b.x0));
  if (!cdp_eis_t_rec_rdout_box(cdp_main_ctx(), &r, &g.rdout_fmt, &b)) return false;
  *bottom = b.y1;
  return b.x1 <= right;
}

// The trims' texts in the column left of their gauges, under the frame line at y 632: the
// aileron's readout, "AIL", the rudder's readout and "RUD", each a blank row under the one before
// and a blank row under the line. Their own places crossed what stands near them: the readouts
// (35 pixels left of the gauges, above them) the frame line and the aileron gauge, "AIL" (centred
// over its gauge) the frame line, "RUD" (mirrored under its gauge) the strip's foot at 686. Both
// readouts take the largest size from their own down to 9 at which the four fit above the foot.
void trim_column(kdk_data* d) {
  struct trim_txt {
    cdp_gauge_lin* g;
    const char* label;
    cdp_gauge_rdout_rec own;
  } trims[] = {{&d->ail, "AIL", d->ail.rdouts[0]}, {&d->rud, "RUD", d->rud.rdouts[0]}};
  for (float size = trims[0].own.size; size >= TRIM_SIZE_MIN; size -= 1.0f) {
    float top = FRAME_Y + 2;
    bool fits = true;
    for (trim_txt& t : trims) {
      float bottom = top;
      fits = trim_rdout_left_of_gauge(*t.g, t.own, size, top, &bottom) && fits;
      top = std::ceil(trim_lbl_left_of_gauge(*t.g, t.label, std::ceil(bottom) + 1)) + 1;
    }
    if (fits && top - 1 <= STRIP_FOOT) return;
  }
}

void build_general(kdk_data* d) {
  trim(d, d->ail, "AIL", REC_AIL, KDK_S_AIL, 637, &d->ail_deg);
  trim(d, d->rud, "RUD", REC_RUD, KDK_S_RUD, 664, &d->rud_deg);
  cdp_gauge_lin_mirror(&d->rud);
  trim_column(d);
  const cdp_gauge_scale elev = record(REC_ELEV), flaps = record(REC_FLAPS);
  lin(d, d->elev, "ELEV", elev, REC_ELEV, KDK_S_ELEV, 1, 157, 605, 18.5f, 68, 1);
  d->elev.rdouts[0].x = 180, d->elev.rdouts[0].y = 595;
  right_column_lbl(d->elev);
  if (elev.count > 1) {
    const cdp_gauge_mark_item m[] = {{elev.max, 0, "UP"}, {elev.min, 0, "DN"},
                                     {(elev.val[0] + elev.val[1]) / 2, -0.4f, "T/O"}};
    marks(d->elev, m, 3);
  }
  lin(d, d->flaps, "FLAPS", flaps, REC_FLAPS, KDK_S_FLAPS, 1, 157, 499, 18.5f, 68, 1);
  d->flaps.rdouts[0].x = 180, d->flaps.rdouts[0].y = 489;
  right_column_lbl(d->flaps);
  if (flaps.count) {
    const cdp_gauge_mark_item m[] = {{flaps.min, 0, "0"}, {flaps.max, 0, "35"}, {10, -0.4f, "10"}, {20, -0.4f, "20"}};
    marks(d->flaps, m, 4);
  }
  cdp_gauge_lin* all[] = {&d->ail, &d->rud, &d->elev, &d->flaps};
  for (uint8_t i = 0; i < KDK_GENERAL; ++i) cdp_engn_list_add(&d->general, CDP_ENGN_K_LIN, all[i], i);
}

// ---- the update ----

void read_values(kdk_data* d) {
  cdp_engn_item* s = d->slot;
  for (uint32_t n = 0; n < KDK_SLOTS; ++n) s[n].raw = INVALID;
  const cdp_pt6a_eng& e = d->eng;
  s[KDK_S_TRQ].raw = e.trq;
  s[KDK_S_ITT].raw = e.itt;
  s[KDK_S_NP].raw = e.np;
  s[KDK_S_NG].raw = e.ng;
  s[KDK_S_FF].raw = e.fflow;
  s[KDK_S_FP].raw = e.fuel_pres;
  s[KDK_S_OT].raw = e.oil_temp;
  s[KDK_S_OP].raw = s[KDK_S_OP_RDOUT].raw = e.oil_pres;
  s[KDK_S_GEN].raw = iop_zok_get_anlg_in_or_inv(IN_ALT_AMPS_1);
  s[KDK_S_ALT].raw = iop_zok_get_anlg_in_or_inv(IN_ALT_AMPS_2);
  s[KDK_S_BUS1].raw = iop_zok_get_anlg_in_or_inv(IN_BATT_VOLTS_1);
  s[KDK_S_BUS2].raw = iop_zok_get_anlg_in_or_inv(IN_BATT_VOLTS_2);
  s[KDK_S_FQ_L].raw = read_eis(iop_eis_get_left_fuel_qty);
  s[KDK_S_FQ_R].raw = read_eis(iop_eis_get_right_fuel_qty);
  const float deice = iop_zok_get_anlg_in_or_inv(IN_DEICE_QTY);
  s[KDK_S_DEICE].raw = cdp_pt6a_valid(deice) ? deice * LITRES_TO_GAL : INVALID;
  s[KDK_S_FUEL_REM].raw = fuel_get_rmng();
  s[KDK_S_FUEL_USED].raw = iop_eis_get_fuel_used_fwd();
  s[KDK_S_RANGE].raw = fuel_calc_range();
  s[KDK_S_AIL].raw = cal_input(IN_AIL_TRIM);
  s[KDK_S_RUD].raw = cal_input(IN_RUDDER_TRIM);
  s[KDK_S_ELEV].raw = cal_input(IN_ELEV_TRIM);
  s[KDK_S_FLAPS].raw = cal_input(IN_FLAPS);
  for (uint32_t n = 0; n < KDK_SLOTS; ++n) s[n].raw = valid_or_inv(s[n].raw);
  d->endur_s = fuel_calc_endurance();
  d->endur.value = d->endur_s;
  cdp_gauge_round_vals(s, KDK_SLOTS);
  // Currents never read below 0; the alternator's pointer stands on the generator's scale.
  for (uint32_t n : {KDK_S_GEN, KDK_S_ALT})
    if (cdp_pt6a_valid(s[n].shown) && s[n].shown < 0) s[n].shown = 0;
  // Without a usable alternator ratio the alternator current has no place on the scale: its
  // pointer and box show it invalid.
  cdp_engn_item& alt = s[KDK_S_ALT];
  if (!cdp_pt6a_valid(d->alt_ratio))
    alt.raw = alt.shown = INVALID;
  else if (cdp_pt6a_valid(alt.raw))
    alt.raw /= d->alt_ratio;
}

// Every slot at the middle of the scale of the gauge that shows it.
void preview(kdk_data* d) {
  const cdp_gauge_dial& itt = d->dial[itt_dial(d)];
  const struct {
    uint32_t slot;
    float min, max;
  } rows[] = {{KDK_S_TRQ, d->dial[KDK_D_TRQ].min, d->dial[KDK_D_TRQ].max}, {KDK_S_ITT, itt.min, itt.max},
              {KDK_S_NP, d->dial[KDK_D_PROP].min, d->dial[KDK_D_PROP].max},
              {KDK_S_NG, d->dial[KDK_D_NG].min, d->dial[KDK_D_NG].max},
              {KDK_S_FF, d->ff.min, d->ff.max},        {KDK_S_FP, d->f_fp.min, d->f_fp.max},
              {KDK_S_OT, d->oil_t.min, d->oil_t.max},  {KDK_S_OP, d->oil_p.min, d->oil_p.max},
              {KDK_S_OP_RDOUT, d->oil_p.min, d->oil_p.max},
              {KDK_S_GEN, d->amps.min, d->amps.max},   {KDK_S_ALT, d->amps.min, d->amps.max},
              {KDK_S_BUS1, d->volts.min, d->volts.max}, {KDK_S_BUS2, d->volts.min, d->volts.max},
              {KDK_S_FQ_L, d->fq.min, d->fq.max},      {KDK_S_FQ_R, d->fq.min, d->fq.max},
              {KDK_S_DEICE, d->ice_qty.min, d->ice_qty.max}, {KDK_S_FUEL_REM, d->f_rem.min, d->f_rem.max},
              {KDK_S_FUEL_USED, d->f_used.min, d->f_used.max}, {KDK_S_RANGE, d->f_range.min, d->f_range.max},
              {KDK_S_AIL, d->ail.min, d->ail.max},     {KDK_S_RUD, d->rud.min, d->rud.max},
              {KDK_S_ELEV, d->elev.min, d->elev.max},  {KDK_S_FLAPS, d->flaps.min, d->flaps.max}};
  for (const auto& r : rows) d->slot[r.slot].raw = d->slot[r.slot].shown = (r.min + r.max) / 2;
}

// The torque scale's first two values follow the model's torque limits, and its red mark limit A.
void torque_scale(kdk_data* d) {
  if (d->trq_rec.count < 2) return;
  d->trq_rec.val[0] = d->eng.trq_lim_b;
  d->trq_rec.val[1] = d->eng.trq_lim_a;
  cdp_gauge_dial& g = d->dial[KDK_D_TRQ];
  cdp_gauge_dial_calc_marks(&d->trq_rec, &g);
  red_mark_at(g, d->eng.trq_lim_a, d->trq_mark_slot);
}

// The exceedance band of a dial in its configured code, or in the code of the band below while a
// value in a code-12 band has not yet held there for the dial's time.
void hold_band(kdk_data* d, uint32_t i, const cdp_gauge_scale& s) {
  const dial_cfg& c = DIALS[i];
  cdp_gauge_dial& g = d->dial[i];
  if (!s.count || c.band >= CDP_GAUGE_SCALE_PTS) return;
  g.rngs[c.band].zone = s.zone[c.band];
  const uint32_t code = cdp_gauge_get_zone(d->slot[c.slot].shown, g.rngs, CDP_GAUGE_SCALE_PTS, &g.zone);
  const bool held = cdp_pt6a_tmr_check(&d->tmr[c.tmr], code == HOLD_CODE);
  if (code == HOLD_CODE && !held) g.rngs[c.band].zone = s.zone[c.band - 1];
}

void colours(kdk_data* d) {
  torque_scale(d);
  hold_band(d, KDK_D_TRQ, d->trq_rec);
  const uint32_t itt = itt_dial(d);
  hold_band(d, itt, record(DIALS[itt].rec));
  hold_band(d, KDK_D_PROP, record(REC_PROP));
  hold_band(d, KDK_D_NG, record(REC_NG));
}

// A trim's shown radians in degrees for its readout (a rounded zero never prints "-0").
float trim_deg(const cdp_engn_item& s) { return cdp_pt6a_valid(s.shown) ? s.shown * RAD_TO_DEG + 0.0f : INVALID; }

void update(kdk_data* d) {
  cdp_pt6a_eng_updt(&d->eng);
  read_values(d);
  if (SYS_get_mode() == SYS_MODE_CNFG && d->preview) preview(d);
  d->ail_deg = trim_deg(d->slot[KDK_S_AIL]);
  d->rud_deg = trim_deg(d->slot[KDK_S_RUD]);
  colours(d);
}

// ---- drawing ----

void line(float x1, float y1, float x2, float y2) { gdi_draw_line(x1, y1, x2, y2, 1, WHITE); }

void text(float x, float y, float h, float fx, float fy, const char* t, uint32_t bg = BG) {
  const gdi_text_plc plc = {x, y, 2, h, bg, WHITE, fx, fy, 0};
  gdi_draw_text(&plc, t);
}

void static_frame(const kdk_data* d) {
  line(151, 0, 151, 632);
  line(0, 632, 151, 632);
  line(151, 469, 209, 469);
  line(209, 468, 209, 686);
  const char* t = d->eng.state == CDP_PT6A_OFF ? "OFF" : d->eng.state == CDP_PT6A_STARTING ? "STRT" : nullptr;
  if (t) text(146, 121, 9, 1, 0.5f, t, BLACK);
}

void mode_frame(const kdk_data* d) {
  const float y0 = KDK_LOWER_TOP;
  switch (d->pg_mode) {
    case KDK_MODE_SYS:
      line(8, y0, 136, y0);
      line(8, 513, 136, 513);
      text(72, y0, 12, 0.5f, 0.5f, "OIL");
      text(72, 513, 12, 0.5f, 0.5f, "ELECTRICAL");
      if (d->ice) {
        line(8, 385, 136, 385);
        text(72, 385, 12, 0.5f, 0.5f, "ICE PROT");
      }
      break;
    case KDK_MODE_FUEL:
      for (float y : {y0, 385.0f, 513.0f}) line(8, y, 136, y);
      text(72, y0, 12, 0.5f, 0.5f, "OIL");
      text(72, 385, 12, 0.5f, 0.5f, "FUEL");
      text(72, 513, 12, 0.5f, 0.5f, "FUEL CALC");
      text(8, 594, 12, 0, 1, "ENDUR");
      break;
    default:
      text(8, y0 + 310, 9, 0.5f, 0.5f, "E");
      text(143, y0 + 310, 9, 0.5f, 0.5f, "F");
      break;
  }
}

void background(cdp_ctx* ctx) {
  static const cdp_cnvs_item ITEM = {nullptr, nullptr};
  const cdp_engn_fill f = {BG};
  const cdp_cnvs_cmd cmds[] = {{CDP_ENGN_CNVS_FILL, 0, 0, &f}};
  const cdp_cnvs_cmd_list bg = {cmds, 1, cdp_engn_cnvs_cbs, CDP_CNVS_OPS, 1};
  cdp_cnvs_draw_cmd_list(ctx, &bg, &ITEM, -1);
}

// The dial list: torque, the ITT dial of the engine state, propeller and gas generator.
void draw_lists(cdp_ctx* ctx, kdk_data* d) {
  cdp_engn_list dials{};
  for (uint32_t i : {uint32_t{KDK_D_TRQ}, itt_dial(d), uint32_t{KDK_D_PROP}, uint32_t{KDK_D_NG}})
    cdp_engn_list_add(&dials, CDP_ENGN_K_DIAL, &d->dial[i], static_cast<uint8_t>(i));
  d->dials = dials;
  cdp_engn_list_run(ctx, &d->dials, d->vis_dials, KDK_DIALS);
  const uint8_t m = d->pg_mode < KDK_MODES ? d->pg_mode : uint8_t{KDK_MODE_ENGN};
  cdp_engn_list_run(ctx, &d->mode[m], d->vis_mode[m], KDK_MODE_LIST);
  cdp_engn_list_run(ctx, &d->general, d->vis_general, KDK_GENERAL);
  if (d->ice) cdp_engn_list_run(ctx, &d->ice_l, d->vis_ice, 1);
}

void draw(cdp_ctx* ctx, kdk_data* d) {
  background(ctx);
  static_frame(d);
  mode_frame(d);
  draw_lists(ctx, d);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// ---- messages ----

void units(kdk_data* d) {
  const uint8_t fuel = feature(FTR_FUEL_UNIT);
  d->lbs = fuel == FUEL_UNIT_LB ? 1 : 0;
  d->pph = feature(FTR_FF_UNIT) == FF_UNIT_PPH ? 1 : 0;
  const float step = fuel == FUEL_UNIT_GAL ? STEP_FUEL_GAL : STEP_FUEL;
  for (uint32_t n : {KDK_S_FQ_L, KDK_S_FQ_R, KDK_S_FUEL_REM, KDK_S_FUEL_USED}) d->slot[n].step = step;
}

// The "ALT A" box's scale: record 8 with its band values times the alternator ratio.
void alt_scale(kdk_data* d) {
  d->alt_rec = record(REC_AMPS);
  if (!cdp_pt6a_valid(d->alt_ratio)) return;
  for (uint32_t i = 0; i < d->alt_rec.count && i < CDP_GAUGE_SCALE_PTS; ++i) d->alt_rec.val[i] *= d->alt_ratio;
}

void open(cdp_ctx* ctx, cdp_page_inst* p) {
  auto* d = static_cast<kdk_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(kdk_data), 0));
  if (!d) return;
  memset(d, 0, sizeof *d);
  d->mark = KDK_MARK;
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, 210, 686, CDP_WND_CMP);
  static const uint32_t NO_FIELDS = CDP_FLD_LIST_END;
  cdp_fld_utl_reg_flds(p, &NO_FIELDS);
  p->fld_sel = 0xFF;
  const uint8_t mode = usr_set_get_2022();
  d->pg_mode = mode < KDK_MODES ? mode : uint8_t{KDK_MODE_ENGN};
  for (uint32_t n = 0; n < KDK_SLOTS; ++n) d->slot[n] = {STEPS[n], INVALID, INVALID};
  units(d);
  for (uint32_t t = 0; t < KDK_TMRS; ++t) cdp_pt6a_tmr_init(&d->tmr[t], HOLD_MS[t]);
  d->eng.eng_sel = 1;
  d->eng.rated_hp_a = RATED_HP_A;
  d->eng.rated_hp_b = RATED_HP_B;
  d->eng.np_min = NP_MIN;
  cdp_pt6a_eng_init(&d->eng);
  const cdp_gauge_scale amps = record(REC_AMPS), alt = record(REC_ALT);
  d->alt_ratio = cdp_pg_eis_kodiak100_alt_ratio(alt.count ? alt.max : INVALID, amps.count ? amps.max : INVALID);
  alt_scale(d);
  d->endur_s = INT_MAX;
  d->trq_rec = record(REC_TRQ);
  memset(d->vis_dials, CDP_EIS_VIS_ON, sizeof d->vis_dials);
  memset(d->vis_mode, CDP_EIS_VIS_ON, sizeof d->vis_mode);
  memset(d->vis_general, CDP_EIS_VIS_ON, sizeof d->vis_general);
  memset(d->vis_ice, CDP_EIS_VIS_ON, sizeof d->vis_ice);
  for (uint32_t i = 0; i < KDK_DIALS; ++i) lay_dial(d, i);
  build_mode_0(d);
  build_mode_1(d);
  build_mode_2(d);
  build_general(d);
  ctx->cur = p;
  cdp_main_set_page_tick(ctx, p, EIS_TICK_MS);
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void set_mode(cdp_ctx* ctx, cdp_page_inst* p, kdk_data* d, uint8_t mode) {
  d->pg_mode = mode < KDK_MODES ? mode : uint8_t{KDK_MODE_ENGN};
  d->ice = d->pg_mode == KDK_MODE_SYS && record_title_is(REC_DEICE, ICE_TITLE) ? 1 : 0;
  usr_set_put_2022(d->pg_mode);
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
}

}  // namespace

extern "C" float cdp_pg_eis_kodiak100_alt_ratio(float max_19, float max_8) {
  if (!cdp_pt6a_valid(max_19) || !cdp_pt6a_valid(max_8) || max_8 == 0) return INVALID;
  const float r = max_19 / max_8;
  return cdp_pt6a_valid(r) && r != 0 ? r : INVALID;
}

extern "C" kdk_data* cdp_pg_eis_kodiak100_data(const cdp_page_inst* page) { return data_of(page); }

extern "C" void cdp_pg_eis_quest_kodiak100_hndlr(cdp_ctx* ctx) {
  if (!ctx || !ctx->msg) return;
  cdp_page_inst* p = ctx->cur;
  const uint16_t op = ctx->msg->op;
  if (op == CDP_OP_OPEN) {
    if (p) open(ctx, p);
    return;
  }
  kdk_data* d = data_of(p);
  if (!d) return;
  switch (op) {
    case CDP_OP_DRAW:
    case CDP_OP_UPDATE:
      update(d);
      draw(ctx, d);
      break;
    case OP_FOCUS_IN:
    case OP_FOCUS_OUT:
      draw_lists(ctx, d);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_EIS_OP_TEST_ON: d->preview = 1; break;
    case CDP_EIS_OP_TEST_OFF: d->preview = 0; break;
    case CDP_EIS_OP_VIEW: set_mode(ctx, p, d, ctx->msg->data[0]); break;
    case OP_START_UP:
    default: break;
  }
}
