// The TBM 850 engine page of airframe 0x1D: torque, propeller, NG and ITT dials with their red
// limit marks and the oil gauges on the left, the "CAS" crew alert window, cabin pressurisation,
// oxygen, fuel, electrical, trims and flaps on the right, or the narrow layout in system state 1
// or configuration mode (tested at every update). The values come from the PT6A engine model and
// the inputs; the torque targets from a climb or cruise phase and three stored two-dimensional
// tables; the ITT scale follows the engine state; exceedance colours change after their delays;
// a generator-off discrete turns the second current into the standby one.
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>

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
#include "cdp_pg_eis_socata_tbm850_page.h"
#include "engdisp_t.h"
#include "engdisp_t_pages.h"
#include "eis_pg_layout.h"
#include "gdi_draw_util.h"
#include "iohub_dscrt_data_intf.h"
#include "iop_air_intf.h"
#include "iop_eis_intf.h"
#include "iop_zok_intf.h"
#include "reg_usr.h"
#include "sys_usr.h"
#include "sys_usr_alrt.h"
#include "tsk_usr.h"
#include "utl_rpt.h"

namespace {

// The last column a dial's readout may take, left of the line at the right column's edge.
constexpr float RDOUT_X_MAX = 144;

// Names this source in the error reports that report() sends.
const char SRC[] = "cdp_pg_eis_socata_tbm850";

enum : uint32_t {
  IN_ALT_AMPS_1 = 1, IN_ALT_AMPS_2 = 2, IN_BATT_AMPS_1 = 3, IN_BATT_AMPS_2 = 86, IN_BUS_B = 100, IN_BUS_E = 101,
  IN_RUDDER_TRIM = 103, IN_ELEV_TRIM = 104, IN_FLAPS = 105, IN_AIL_TRIM = 112, IN_CABIN_PRESS = 117,
  IN_OXY = 167, IN_TARGET_CABIN_ALT = 197,
  DI_GEN_OFF = 119, DI_P3 = 419,
  REC_TRQ = 0, REC_ITT_RUN = 1, REC_ITT_START = 2, REC_PROP = 3, REC_NG = 4, REC_FF = 5, REC_OT = 6, REC_OP = 7,
  REC_BATT = 8, REC_VOLTS = 9, REC_FQ = 10, REC_FP = 11, REC_OXY = 12, REC_AIL = 13, REC_RUD = 14, REC_ELEV = 15,
  REC_FLAPS = 16, REC_CAB_ALT = 17, REC_CAB_RATE = 18, REC_DIFF = 19,
  TBL_ITEM = CDP_PT6A_TBL_ITEM_SIZE, TBL_SPILL = 952,
  RATE_SETTLE_MS = 10000,
  NO_RDOUT = CDP_ENGN_CNFG_RECS,   // a record number without a readout range
  SYS_MODE_CNFG = 2, SYS_STATE_SCROLL = 2,
};
enum : uint16_t { OP_SKEY = 0x8018, OP_FOCUS_IN = 0x8016, OP_FOCUS_OUT = 0x8017 };

// The format codes of the readouts whose slots hold another unit than their labels name (Pa, m,
// m/s, litres and l/s shown as psi, ft, ft/min, US gallons and US gallons per hour).
enum : uint16_t { K_PRES = 11, K_PRES_TENTHS = 12, K_ALT = 21, K_VSPD = 22, K_FUEL = 23, K_FFLOW = 25 };
// The dials' and the oil temperature's format codes: rpm and degrees C whole, percent in tenths.
enum : uint16_t { K_RPM = 5, K_PCT = 10, K_TEMP = 14 };
// The least x of a label moved left of its readout: the left column's gauges start there.
constexpr float LBL_X_MIN = 10;
// The text heights of the linear gauges' readouts and labels.
constexpr float RDOUT_SIZE = 12, LBL_SIZE = 9;
// The value boxes' readout size, and the least a narrow box's readout is made to stand clear of the
// title under it.
constexpr float BOX_RDOUT_SIZE = 15, MIN_BOX_RDOUT_SIZE = 9;

constexpr float INVALID = CDP_PT6A_INVALID;
// The engine state and bleed texts: font and height; the narrow frame's line they keep left of.
constexpr uint32_t SMALL_FONT = 2;
constexpr float SMALL_H = 7, NARROW_LINE_X = 151;
constexpr uint32_t BG = 0xFF202020u, WHITE = 0xFFFFFFFFu, BLACK = 0xFF000000u, CYAN = 0xFF00FFFFu,
                   RED = 0xFFFF0000u, YELLOW = 0xFFFFFF00u, CUR_GREEN = 0xFF00C000u;
constexpr float RATED_HP_A = 850, RATED_HP_B = 800, NP_MIN = 2000;
// Turns the engine model's torque into percent: a torque of 2492 gives 100.
constexpr float TRQ_PCT_PER_NM = 0.040128537f;
// 689.476 Pa is a tenth of a psi; read_values shows a smaller cabin difference as 0.
constexpr float DIFF_DEAD_PA = 689.476f;
constexpr float FT_PER_M = 3.2808f;
// The phase thresholds (m/s).
constexpr float VS_CLIMB_IN = 2.0320041f, IAS_CLIMB_IN = 64.307027f, VS_CLIMB_OUT = 1.5240030f,
                IAS_CLIMB_OUT = 61.734746f, VS_CRUISE_IN = -4.0640081f, IAS_CRUISE_IN = 86.428645f,
                VS_CRUISE_OUT = -4.3180086f, IAS_CRUISE_OUT = 84.885276f;
// The climb target moves by 0.19438 percent for each m/s away from 66.87931 m/s (130 knots), which
// is a tenth of a percent per knot.
constexpr float IAS_TARGET_BASE = 66.87931f, TARGET_PCT_PER_MPS = 0.19438f;

// Rounding steps indexed by the TBM_S_ slot numbers, each in the unit its slot stores and not the
// one on the label: 3.785412 litres is one US gallon, 0.017453292 rad one degree. Moving a slot
// number means moving its step as well.
constexpr float STEPS[TBM_SLOTS] = {0.1f, 1, 10, 0.1f, 0.0010515032f, 689.47595f, 1, 6894.7593f, 1, 1, 1, 0.1f,
                                    0.1f, 3.785412f, 3.785412f, 0.017453292f, 0.017453292f, 0.017453292f,
                                    0.017453292f, 30.48037f, 0.0508001f, 6894.7593f, 689.47595f, 30.48037f};

// A dial: its texts, value slot, record, readout format (printed in the unit its unit text names)
// and box tops in the full and the narrow layout.
struct dial_cfg {
  const char *label, *unit;
  uint32_t slot, rec;
  uint16_t fmt;
  uint8_t fmt_unit;
  float full_y, narrow_y;
};
// The rows are read as DIALS[i] with the TBM_D_ numbers, so their order must match those. The
// record in the ITT row is not what lay_dials uses: it asks itt_rec for the one that fits the
// engine state.
constexpr dial_cfg DIALS[TBM_DIALS] = {
    {"TRQ", "%", TBM_S_TRQ, REC_TRQ, K_PCT, CDP_UNIT_NONE, 18, 12},
    {"ITT", "\x91" "C", TBM_S_ITT, REC_ITT_START, K_TEMP, CDP_UNIT_DEG_C, 288, 255},
    {"PROP", "RPM", TBM_S_NP, REC_PROP, K_RPM, CDP_UNIT_RPM, 108, 93},
    {"NG", "%", TBM_S_NG, REC_NG, K_PCT, CDP_UNIT_NONE, 198, 174}};

// Gives the page's data back only when it carries this page's mark, so a null page, a page without
// data and another page's data give null alike.
tbm_data* data_of(const cdp_page_inst* p) {
  auto* d = p ? static_cast<tbm_data*>(p->data) : nullptr;
  return d && d->mark == TBM_MARK ? d : nullptr;
}

bool alert(const char* name) { return sys_usr_alrt_is_set_text(name); }
float valid_or_inv(float v) { return cdp_pt6a_valid(v) ? v : INVALID; }

// A record that can't be had comes back with a count of 0; callers test the count before they take
// limits from it.
cdp_gauge_scale record(uint32_t n) {
  cdp_engn_gauge g{};
  if (!cdp_engn_gauge_get(n, &g)) g.scale.count = 0;
  return g.scale;
}

// Gauges are bound to the slot inside the page data, not to a copy of its value. That is how
// gauges laid once in open follow the values read later, and why the slots must stay where they
// are while the page lives.
const cdp_gauge_val_src* src_of(tbm_data* d, uint32_t slot) {
  return reinterpret_cast<const cdp_gauge_val_src*>(&d->slot[slot]);
}

// A failed read and an invalid reading both end as INVALID, so callers have one case to test.
float read_eis(bool (*get)(float*)) {
  float v = INVALID;
  return get(&v) ? valid_or_inv(v) : INVALID;
}
float read_air(bool (*get)(float*)) { return read_eis(get); }

float cal_input(uint32_t in) {
  float v = INVALID;
  return iop_zok_get_cal_anlg_in(in, &v) ? valid_or_inv(v) : INVALID;
}

// On failure *on is left untouched. The caller has to tell "not readable" from "off" by the
// result: generator() then keeps its last source, engine_texts() draws no bleed text.
bool dscrt_read(uint32_t in, bool* on) {
  uint8_t v = 0;
  if (!iohub_dscrt_data_get_in(in, &v)) return false;
  *on = v != 0;
  return true;
}

// A scale of one coloured band that runs from min to max; val[0] is the band's upper end and
// therefore equals max.
cdp_gauge_scale one_band(float min, float max, uint32_t clr, uint8_t code) {
  cdp_gauge_scale s{};
  s.count = 1;
  s.min = min, s.max = max;
  s.val[0] = max;
  s.extra[0] = clr;
  s.zone[0] = code;
  return s;
}

// ---- the stored tables ----

uint32_t u32_at(const uint8_t* p) {
  // Copied bytewise, because the blob is a byte buffer and the address need not be one a uint32_t
  // may be read through.
  uint32_t v;
  memcpy(&v, p, 4);
  return v;
}
float f32_at(const uint8_t* p) {
  float v;
  memcpy(&v, p, 4);
  return v;
}

// Item k goes to its own place at TBL_ITEM * k, so a table that spans items lies in one piece in
// the blob. The index is tested before the read, which would otherwise write past the end of the
// buffer.
bool read_item(uint8_t* blob, uint32_t k) {
  return k < CDP_PT6A_TBL_ITEMS && REG_read(CDP_PT6A_TBL_TAG + k, blob + TBL_ITEM * k, TBL_ITEM) == 0;
}

// The header of a two-dimensional table at p (after its airframe word, if any); false for a
// count of 0, axes that are not finite or values that do not fit the buffer from their start.
bool parse_tbl(const uint8_t* p, uint32_t values_at, cdp_pt6a_tbl* t) {
  *t = cdp_pt6a_tbl{};
  // From p the header holds the dimension count at 0, two axis counts at 4 and 8, two first values
  // at 12 and 16 and two steps at 20 and 24; the values follow at 28. The caller has already
  // checked the dimension count.
  t->dims = 2;
  for (uint32_t i = 0; i < 2; ++i) {
    const uint32_t cnt = u32_at(p + 4 + 4 * i);
    t->first[i] = f32_at(p + 12 + 4 * i);
    t->step[i] = f32_at(p + 20 + 4 * i);
    // The count is limited while still unsigned, so the conversion to int32_t below can't turn a
    // huge stored number into a negative one.
    if (cnt == 0 || cnt > CDP_PT6A_TBL_BLOB / 4 || !std::isfinite(t->first[i]) || !std::isfinite(t->step[i]))
      return false;
    t->cnt[i] = static_cast<int32_t>(cnt);
  }
  // Taken in 64 bits: each count is limited on its own, but the product of the two could still
  // overflow 32 bits and pass the size test.
  const uint64_t bytes = uint64_t{4} * static_cast<uint64_t>(t->cnt[0]) * static_cast<uint64_t>(t->cnt[1]);
  return values_at + bytes <= CDP_PT6A_TBL_BLOB;
}

// The items a table continues over after its first: while its values need more than the first
// item's share and the ones read so far.
bool read_rest(uint8_t* blob, uint32_t first, const cdp_pt6a_tbl& t, uint32_t* next) {
  // Signed, because a small table makes the difference in the loop negative. A table of 14 by 17
  // floats needs 952 bytes and no further item, so *next is first + 1; one float more reads one
  // more item and *next is first + 2.
  const int64_t bytes = int64_t{4} * t.cnt[0] * t.cnt[1];
  uint32_t k = 0;
  while (bytes - TBL_SPILL - int64_t{TBL_ITEM} * k > 0) {
    ++k;
    if (!read_item(blob, first + k)) return false;
  }
  *next = first + k + 1;
  return true;
}

// The number is a fixed TBM_LINE_ constant from the caller and does not follow the real line of
// the call.
void report(uint32_t line) { UTL_rpt_err(SRC, line, 0, nullptr); }

// ---- gauges ----

void lin(tbm_data* d, cdp_gauge_lin& g, const char* label, const cdp_gauge_scale& s, uint32_t rec, uint32_t slot,
         uint32_t vals, float x, float y, float w, float h, uint8_t vertical = 0) {
  // The last argument is 1 for a gauge with two pointers. Such a gauge is bound to two slots in a
  // row starting at the given one, so the slots of a pair must stay neighbours.
  cdp_gauge_lin_init_ext(&g, label, &s, x, y, w, h, vertical, vals == 2 ? 1 : 0);
  cdp_engn_range ro{};
  // The readout gets a range of its own only where the record has a valid one; otherwise it keeps
  // what the init call set.
  if (cdp_engn_readout_get(rec, &ro) && ro.valid) cdp_gauge_lin_set_pt(ro.min, ro.max, &g);
  cdp_gauge_lin_bind_vals(src_of(d, slot), vals, 1, &g);
  if (s.count) cdp_gauge_lin_calc_posns(&s, 0.4f, 0, &g);
  cdp_gauge_lin_add_end_marks(&g);
  cdp_gauge_lin_set_lbl_pos(&g);
  // The sizes are set last, after the calls above have placed the marks and the label.
  for (cdp_gauge_rdout_rec& r : g.rdouts) r.size = RDOUT_SIZE;
  g.lbls[0].size = LBL_SIZE;
}

void box(tbm_data* d, cdp_gauge_tri& g, const char* label, const cdp_gauge_scale& s, uint32_t rec, uint32_t slot,
         float x, float y, float w, float h, uint32_t vals = 1, uint16_t kind = 0, uint8_t unit = CDP_UNIT_NONE) {
  cdp_gauge_box_init_va(&g, label, &s, static_cast<double>(x), static_cast<double>(y), static_cast<double>(w),
                        static_cast<double>(h));
  cdp_engn_range ro{};
  if (cdp_engn_readout_get(rec, &ro) && ro.valid) cdp_gauge_tri_set_pt(ro.min, ro.max, &g);
  cdp_gauge_tri_bind_vals(src_of(d, slot), vals, &g);
  // With kind 0 the readout keeps the format it got from the init call, as the battery and bus
  // voltage boxes do.
  if (kind) cdp_gauge_rdout_in_unit(&g.rdout_fmt, kind, unit);
}

// A red limit line across a linear gauge at a value, moved one pixel off side 0 or 1 and put on
// whole pixels.
void red_line(cdp_gauge_lin& g, float value, int side) {
  const int32_t slot = cdp_gauge_lin_next_slot(&g);
  // No line is drawn when the mark slots are used up, the limit is invalid or the scale has no
  // width. Written as !(max > min), the last test also catches a NaN.
  if (slot < 0 || !cdp_pt6a_valid(value) || !(g.max > g.min)) return;
  const float t = g.vertical ? g.w : g.h;
  // For a gauge 18.5 thick the offset is -0.8 - 1 / 18.5, about -0.854; a thickness of 0 leaves
  // -0.8 instead of dividing by zero.
  const cdp_gauge_mark_item it = {value, -0.8f - (t > 0 ? 1 / t : 0), ""};
  cdp_gauge_lin_add_mark(&it, static_cast<uint32_t>(slot), &g);
  cdp_gauge_mark& m = g.marks[slot];
  m.clr = RED, m.width = 4;
  // Side 1 moves the line by -1 and side 0 by +1. On a horizontal gauge the lower limits pass 1
  // and so move left, and the upper limits pass 0 and move right; on a vertical gauge the same
  // shift goes to y.
  const float shift = side == 1 ? -1.0f : 1.0f;
  if (g.vertical) {
    m.y1 += shift, m.y2 += shift;
  } else {
    m.x1 += shift, m.x2 += shift;
    // With two pointers the line is moved along its own direction by half its length: ends at 10
    // and 4 become 13 and 7.
    if (g.ptr_cnt > 1) {
      const float half = (m.y1 - m.y2) / 2;
      m.y1 += half, m.y2 += half;
    }
  }
  // Rounds to the nearest whole pixel for the positive coordinates used here: 12.3 becomes 12 and
  // 12.7 becomes 13.
  for (float* c : {&m.x1, &m.y1, &m.x2, &m.y2}) *c = std::trunc(*c + 0.5f);
}

// The dial's red or yellow limit marks 2 pixels beyond their configured values, 4 wide.
void limit_mark(cdp_gauge_dial& g, float value, uint32_t clr) {
  const int32_t slot = cdp_gauge_dial_next_slot(&g);
  if (slot < 0 || !cdp_pt6a_valid(value)) return;
  const float span = g.end - g.start;
  // Two pixels expressed in the dial's value: the range divided by the arc's length, times 2. For
  // a range of 100 over 180 degrees at a width of 123 the arc is 193.2 pixels long and the mark
  // moves by about 1.04. A dial without an arc or width gets no shift.
  const float px = span > 0 && g.w > 0 ? (g.max - g.min) / (span * 3.14159265f * g.w / 360) * 2 : 0;
  const cdp_gauge_mark_item it = {value + px, -0.2f, ""};
  cdp_gauge_dial_add_arcs(&it, 1, static_cast<uint32_t>(slot), &g);
  g.marks[slot].clr = clr;
  g.marks[slot].width = 4;
}

// The three target needles point at d->target, so phase_and_targets moves them just by writing new
// values there. Needle 0 is the climb target, 1 and 2 are the cruise targets. lay_dial calls this
// each time it builds the torque dial anew.
void bind_targets(tbm_data* d) {
  cdp_gauge_dial& g = d->dial[TBM_D_TRQ];
  cdp_gauge_dial_set_lbl(0, 4, &d->target[0], &g);
  cdp_gauge_dial_set_lbl(1, 7, &d->target[1], &g);
  g.ndls[2].v1 = &d->target[2];
  g.ndls[2].ndl.shape = 2;
}

void lay_dial(tbm_data* d, uint32_t i, uint32_t rec) {
  const dial_cfg& c = DIALS[i];
  const cdp_gauge_scale s = record(rec);
  cdp_gauge_dial& g = d->dial[i];
  cdp_gauge_dial_lay_engine(&g, c.label, c.unit, &s, 10, d->narrow ? c.narrow_y : c.full_y, 123, d->narrow != 0);
  cdp_engn_range ro{};
  // Only ITT and torque look up a readout range; for the others NO_RDOUT names a record that has
  // none. The ITT uses the record it is being laid with, so its readout colours change together
  // with its scale.
  const uint32_t ro_rec = i == TBM_D_ITT ? rec : i == TBM_D_TRQ ? uint32_t{REC_TRQ} : uint32_t{NO_RDOUT};
  if (cdp_engn_readout_get(ro_rec, &ro) && ro.valid) cdp_gauge_dial_set_pt(ro.min, ro.max, &g);
  cdp_gauge_dial_bind_val(src_of(d, c.slot), 1, &g);
  cdp_gauge_rdout_in_unit(&g.rdout_fmt, c.fmt, c.fmt_unit);
  cdp_eis_t_dial_rdout_beside_lbls(cdp_main_ctx(), &g, RDOUT_X_MAX);
  // Done before the test for an empty record, so the target needles are bound even when there are
  // no limits to mark.
  if (i == TBM_D_TRQ) bind_targets(d);
  if (!s.count) return;   // no record: no limits to mark
  switch (i) {
    case TBM_D_TRQ:
      limit_mark(g, s.val[0], YELLOW);
      limit_mark(g, s.val[1], RED);
      break;
    case TBM_D_ITT:
      // The running record has one red limit to mark, the starting record three. Each call to
      // limit_mark takes the next free mark slot, so none replaces the one before it.
      if (rec == REC_ITT_RUN) {
        limit_mark(g, s.val[1], RED);
      } else {
        limit_mark(g, s.val[2], RED);
        limit_mark(g, s.val[3], RED);
        limit_mark(g, s.val[5], RED);
      }
      break;
    case TBM_D_PROP: limit_mark(g, s.val[3], RED); break;
    default: limit_mark(g, s.val[2], RED); break;
  }
}

// Any state other than running, engine off included, uses the starting scale.
uint32_t itt_rec(const tbm_data* d) { return d->eng.state == CDP_PT6A_RUNNING ? REC_ITT_RUN : REC_ITT_START; }

void lay_dials(tbm_data* d) {
  for (uint32_t i = 0; i < TBM_DIALS; ++i) lay_dial(d, i, i == TBM_D_ITT ? itt_rec(d) : DIALS[i].rec);
}

// The oil pressure's label, left-aligned at the gauge's start.
void lbl_at_left(cdp_gauge_lin& g) { g.lbls[0].x = g.x, g.lbls[0].fx = 0; }

// The oil temperature in whole degrees, its label left of the readout where they would meet.
void oil_t_texts(cdp_gauge_lin& g) {
  // The format is set first, because the label is then moved according to how the readout is
  // printed.
  cdp_gauge_rdout_in_unit(&g.rdout_fmt, K_TEMP, CDP_UNIT_DEG_C);
  cdp_eis_t_lin_lbl_left_of_rdouts(cdp_main_ctx(), &g, LBL_X_MIN);
}

// The second current for the generator (current A, slot 9, "G", "GEN") or standby (current B,
// slot 10, "S", "STBY") source.
void lay_second_current(tbm_data* d, bool standby) {
  // Lays the full gauge and the narrow box together, so a change of source is right in whichever
  // layout is shown next. The slot and the band are switched together: the generator has slot
  // TBM_S_GEN with cur_a, the standby source TBM_S_STBY with cur_b.
  const cdp_gauge_scale& s = standby ? d->cur_b : d->cur_a;
  const uint32_t slot = standby ? TBM_S_STBY : TBM_S_GEN;
  cdp_gauge_lin_init(&d->cur2, "", &s, 156, 480, 76, 18.5f, 0);
  cdp_gauge_lin_add_end_marks(&d->cur2);
  cdp_gauge_lin_bind_vals(src_of(d, slot), 1, 1, &d->cur2);
  memcpy(d->cur2.ptrs[0].text, standby ? "S" : "G", 2);
  d->cur2.rdouts[0].x = 269, d->cur2.rdouts[0].y = 503.5f, d->cur2.rdouts[0].fx = 1, d->cur2.rdouts[0].size = 12;
  // The readout's range is symmetrical about zero, so a current flowing the other way is in range
  // too: a maximum of 100 allows -100 to 100.
  cdp_gauge_lin_set_pt(-s.max, s.max, &d->cur2);
  cdp_gauge_box_init_va(&d->cur2_n, standby ? "STBY" : "GEN", &s, 63.0, 625.0, 77.0, 15.0);
  cdp_gauge_tri_set_pt(-s.max, s.max, &d->cur2_n);
  cdp_gauge_tri_bind_vals(src_of(d, slot), 1, &d->cur2_n);
}

// Scale labels from start to end every step, texts the nearest whole number of value / div; the
// first mark slot they take (-1: none).
int32_t scale_lbls(cdp_gauge_lin& g, float start, float end, float step, float div, float ofst) {
  // An empty or reversed scale, a step that is not positive and a divisor of 0 are turned away
  // here. That covers a missing record, whose span can't serve as a step, and keeps the division
  // below valid.
  if (!(step > 0) || !(end > start) || !(div != 0)) return -1;
  cdp_gauge_mark_item items[CDP_GAUGE_MARKS] = {};
  uint32_t n = 0;
  float v = start;
  // Each value is worked out from the start and not added up, so rounding errors don't grow along
  // the scale. The small tolerance lets the last label through when it lands a hair above the end.
  for (; v <= end + step * 1e-4f && n < CDP_GAUGE_MARKS; v = start + step * static_cast<float>(n)) {
    items[n] = {v, ofst, ""};
    snprintf(items[n].text, sizeof items[n].text, "%d", static_cast<int>(std::lround(v / div)));
    ++n;
  }
  const float last = n ? items[n - 1].value : start;
  // The end gets a label of its own if the last step stops more than 5 percent of the scale short
  // of it. From 0 to 10 in steps of 4 the labels are 0, 4, 8 and 10; in steps of 9.8 the end would
  // crowd the last one and is left out.
  if (n < CDP_GAUGE_MARKS && end - last > 0.05f * (end - start)) items[n++] = {end, ofst, ""};
  const int32_t first = cdp_gauge_lin_next_slot(&g);
  if (first >= 0) cdp_gauge_lin_add_marks(items, n, static_cast<uint32_t>(first), &g);
  // build_full uses this slot to find one of the labels again and change its text.
  return first;
}

// Runs once, from open. Unlike the dials, these gauges are not laid again on a change of layout:
// both sets exist side by side and draw_lists picks one. lay_second_current, called from here,
// also lays the narrow box that build_narrow later relies on.
void build_full(tbm_data* d) {
  static const char OIL_T[] = "OIL \x91" "C";
  const cdp_gauge_scale ot = record(REC_OT), volts = record(REC_VOLTS), cab = record(REC_CAB_ALT),
                        rate = record(REC_CAB_RATE), diff = record(REC_DIFF), elev = record(REC_ELEV),
                        fl = record(REC_FLAPS);
  lin(d, d->oil_p, "OIL PSI", d->op_rec, REC_OP, TBM_S_OP, 1, 10, 397, 125, 18.5f);
  cdp_gauge_rdout_in_unit(&d->oil_p.rdout_fmt, K_PRES, CDP_UNIT_PSI);
  lbl_at_left(d->oil_p);
  // The oil pressure's limits are the ends of its first and third bands. They come from the copy
  // in op_rec, which open must have filled before this.
  red_line(d->oil_p, d->op_rec.val[0], 1);
  red_line(d->oil_p, d->op_rec.val[2], 0);
  lin(d, d->oil_t, OIL_T, ot, REC_OT, TBM_S_OT, 1, 10, 446, 125, 18.5f);
  oil_t_texts(d->oil_t);
  red_line(d->oil_t, ot.min, 1);
  red_line(d->oil_t, ot.val[3], 0);
  box(d, d->ff, "GPH", record(REC_FF), REC_FF, TBM_S_FF, 156, 394, 135, 15, 1, K_FFLOW, CDP_UNIT_GPH);
  box(d, d->fp, "PSI", record(REC_FP), REC_FP, TBM_S_FP, 156, 414, 135, 15, 1, K_PRES_TENTHS, CDP_UNIT_PSI);
  const cdp_gauge_scale fq = record(REC_FQ);
  cdp_gauge_bar_init_dual(&d->fq, "FUEL QTY", &fq, 156, 279, 112, 90);
  // Two values starting at the left tank's slot: the right tank's slot must follow it directly.
  cdp_gauge_pair_bind_vals(src_of(d, TBM_S_FQ_L), 2, 1, &d->fq);
  cdp_gauge_rdout_in_unit(&d->fq.rdout_fmt, K_FUEL, CDP_UNIT_GAL);
  lin(d, d->batt, "AMPS", record(REC_BATT), REC_BATT, TBM_S_BATT, 1, 156, 456, 76, 18.5f);
  // Two bytes, the letter and its terminator.
  memcpy(d->batt.ptrs[0].text, "B", 2);
  lay_second_current(d, false);
  lin(d, d->volts, "VOLTS", volts, REC_VOLTS, TBM_S_BUS_B, 2, 156, 520, 76, 37);
  memcpy(d->volts.ptrs[0].text, "B", 2);
  memcpy(d->volts.ptrs[1].text, "E", 2);
  red_line(d->volts, volts.val[0], 1);
  red_line(d->volts, volts.val[2], 0);
  lin(d, d->cab_alt, "ALT FT", cab, REC_CAB_ALT, TBM_S_CAB_ALT, 1, 179, 50, 16, 65, 1);
  cdp_gauge_rdout_in_unit(&d->cab_alt.rdout_fmt, K_ALT, CDP_UNIT_FT);
  // The step is the whole span, so only the two ends get labels. The divisor turns metres into
  // thousands of feet, matching the "X1000" that frame() prints: 3048.037 m gives "10".
  scale_lbls(d->cab_alt, cab.min, cab.max, cab.max - cab.min, 0.3048037f * 1000, -0.9f);
  red_line(d->cab_alt, cab.val[0], 1);
  lin(d, d->cab_rate, "RATE FPM", rate, REC_CAB_RATE, TBM_S_CAB_RATE, 1, 241, 50, 16, 65, 1);
  cdp_gauge_rdout_in_unit(&d->cab_rate.rdout_fmt, K_VSPD, CDP_UNIT_FPM);
  // The step is 2000 ft/min in m/s and the divisor 1000 ft/min. A scale from -10.16 to 10.16 m/s
  // gets the labels -2, 0 and 2, and the third is then rewritten to carry its plus sign. The test
  // on the mark count avoids touching a label that was never made.
  const int32_t rate_lbl = scale_lbls(d->cab_rate, rate.min, rate.max, 10.160021f, 0.0050800103f * 1000, -0.9f);
  if (rate_lbl >= 0 && rate_lbl + 2 < d->cab_rate.mark_cnt)
    cdp_gauge_copy_text(d->cab_rate.marks[rate_lbl + 2].lbl.text, CDP_GAUGE_MARK_CHARS + 1, "+2");
  lin(d, d->diff, "DIFF PSI", diff, REC_DIFF, TBM_S_DIFF, 1, 168, 161, 90, 16);
  cdp_gauge_rdout_in_unit(&d->diff.rdout_fmt, K_PRES_TENTHS, CDP_UNIT_PSI);
  red_line(d->diff, diff.val[0], 0);
  cdp_gauge_lin_mirror(&d->diff);
  d->alt_sel_rec = one_band(cab.val[8], cab.val[9], CYAN, 0);
  box(d, d->alt_sel, "ALT SEL FT", d->alt_sel_rec, NO_RDOUT, TBM_S_ALT_SEL, 149, 205, 126, 16, 1, K_ALT,
      CDP_UNIT_FT);
  box(d, d->oxy, "OXY PSI", record(REC_OXY), REC_OXY, TBM_S_OXY, 156, 233, 112, 16, 1, K_PRES, CDP_UNIT_PSI);
  lin(d, d->ail, "AIL", record(REC_AIL), REC_AIL, TBM_S_AIL, 1, 202, 642, 66, 18.5f);
  cdp_gauge_lin_mirror(&d->ail);
  lin(d, d->elev, "ELEV", elev, REC_ELEV, TBM_S_ELEV, 1, 172, 607, 18.5f, 66, 1);
  lin(d, d->rud, "RUD", record(REC_RUD), REC_RUD, TBM_S_RUD, 1, 211.768f, 612, 56.232f, 18.5f);
  cdp_gauge_dial_init(&d->flaps, "", &fl, 105, 618, 140, 140);
  // The dial's arc begins and ends at the scale's own numbers, so a flap value in degrees is also
  // its angle on the dial. An empty scale would give an arc without length and keeps the init
  // call's arc instead.
  if (fl.count && fl.max > fl.min) cdp_gauge_dial_set_arc(&d->flaps, fl.min, fl.max);
  cdp_gauge_dial_calc_marks(&fl, &d->flaps);
  // "T/O" stands at the end of the first band, "UP" and "LDG" at the ends of the scale.
  const cdp_gauge_mark_item flap_marks[] = {{fl.min, -0.2f, "UP"}, {fl.val[0], -0.2f, "T/O"}, {fl.max, -0.2f, "LDG"}};
  if (fl.count) cdp_gauge_dial_add_arcs(flap_marks, 3, 0, &d->flaps);
  cdp_gauge_dial_bind_val(src_of(d, TBM_S_FLAPS), 1, &d->flaps);
  d->flaps.inv_x = 175, d->flaps.inv_y = 688, d->flaps.inv_w = 70, d->flaps.inv_h = 39.13f;
  d->alrt = {0, 12.0f, 0};

  // objs and kinds run in parallel: the kind at an index tells the list how to treat the pointer
  // at that index. The index also goes into the list as the entry's number, and draw_lists relies
  // on the flaps being last, so insert a gauge in both arrays and keep that order.
  void* objs[] = {&d->oil_p, &d->oil_t, &d->ff, &d->fp, &d->fq, &d->batt, &d->cur2, &d->volts, &d->cab_alt,
                  &d->cab_rate, &d->diff, &d->alt_sel, &d->oxy, &d->ail, &d->elev, &d->rud, &d->flaps};
  const uint8_t kinds[] = {CDP_ENGN_K_LIN, CDP_ENGN_K_LIN, CDP_ENGN_K_BOX, CDP_ENGN_K_BOX, CDP_ENGN_K_BAR,
                           CDP_ENGN_K_LIN, CDP_ENGN_K_LIN, CDP_ENGN_K_LIN, CDP_ENGN_K_LIN, CDP_ENGN_K_LIN,
                           CDP_ENGN_K_LIN, CDP_ENGN_K_BOX, CDP_ENGN_K_BOX, CDP_ENGN_K_LIN, CDP_ENGN_K_LIN,
                           CDP_ENGN_K_LIN, CDP_ENGN_K_DIAL};
  for (uint8_t i = 0; i < sizeof kinds; ++i) cdp_engn_list_add(&d->full, kinds[i], objs[i], i);
}

// The narrow layout's value boxes stand 24 pixels apart, less than a readout and the title under it
// are high: each readout at its widest is kept clear of the title of the box under it, the title
// moved right and the readout made smaller (down to MIN_BOX_RDOUT_SIZE) as far as they must. The
// boxes start from the box gauge's own places, so that a second current laid out again is
// cleared afresh.
void narrow_rdouts_clear(tbm_data* d) {
  // These four boxes stand one under the other, so each is paired with the one after it.
  cdp_gauge_tri* const column[] = {&d->batt_n, &d->cur2_n, &d->bus_b_n, &d->bus_e_n};
  for (cdp_gauge_tri* g : {&d->cab_alt_n, &d->diff_n, &d->batt_n, &d->cur2_n, &d->bus_b_n, &d->bus_e_n}) {
    // Titles and sizes go back to their starting values first. Without this a second call would
    // start from the already shifted titles and shrunken readouts and push them further.
    g->titles[0].x = g->x + g->w / 2;
    for (cdp_gauge_rdout_rec& r : g->rdouts) r.size = BOX_RDOUT_SIZE;
  }
  cdp_ctx* ctx = cdp_main_ctx();
  cdp_eis_t_box_rdout_clear_of_title(ctx, &d->cab_alt_n, &d->diff_n, MIN_BOX_RDOUT_SIZE);
  // Three pairs for four boxes: the last box has no title under it to clear.
  for (uint32_t i = 0; i + 1 < sizeof column / sizeof column[0]; ++i)
    cdp_eis_t_box_rdout_clear_of_title(ctx, column[i], column[i + 1], MIN_BOX_RDOUT_SIZE);
}

// The narrow layout's last box, the essential bus voltage, is placed with its readout's foot below
// the small display's window (686 high): the box moves up as far as its readout at its widest
// must to end inside the window.
void box_up_into_window(cdp_gauge_tri& g, float wnd_h) {
  cdp_eis_t_box rd;
  // Without a known window height or a measurable readout the box stays where it was placed.
  if (wnd_h <= 0 || !cdp_eis_t_rec_rdout_box(cdp_main_ctx(), &g.rdouts[0], &g.rdout_fmt, &rd)) return;
  // Rounded up to whole pixels: a readout ending at 688.3 in a window 686 high moves up by 3.
  const float up = std::ceil(rd.y1 - wnd_h);
  if (up <= 0) return;
  // The readouts, titles and labels hold positions of their own on the page, so moving the box
  // alone would leave them behind.
  g.y -= up;
  for (cdp_gauge_rdout_rec& r : g.rdouts) r.y -= up;
  for (cdp_gauge_txt& t : g.titles) t.y -= up;
  for (cdp_gauge_txt& t : g.lbls) t.y -= up;
}

void build_narrow(tbm_data* d, float wnd_h) {
  static const char OIL_T[] = "OIL \x91" "C";
  const cdp_gauge_scale ot = record(REC_OT), batt = record(REC_BATT), volts = record(REC_VOLTS);
  lin(d, d->oil_p_n, "OIL PSI", d->op_rec, REC_OP, TBM_S_OP, 1, 10, 358, 130, 18.5f);
  cdp_gauge_rdout_in_unit(&d->oil_p_n.rdout_fmt, K_PRES, CDP_UNIT_PSI);
  lbl_at_left(d->oil_p_n);
  red_line(d->oil_p_n, d->op_rec.val[0], 1);
  red_line(d->oil_p_n, d->op_rec.val[2], 0);
  lin(d, d->oil_t_n, OIL_T, ot, REC_OT, TBM_S_OT, 1, 10, 407, 130, 18.5f);
  oil_t_texts(d->oil_t_n);
  red_line(d->oil_t_n, ot.min, 1);
  red_line(d->oil_t_n, ot.val[3], 0);
  box(d, d->ff_n, "GPH", record(REC_FF), REC_FF, TBM_S_FF, 23, 569, 51, 15, 1, K_FFLOW, CDP_UNIT_GPH);
  box(d, d->fq_n, "FUEL QTY", record(REC_FQ), REC_FQ, TBM_S_FQ_L, 10, 531, 130, 15, 2, K_FUEL, CDP_UNIT_GAL);
  box(d, d->cab_alt_n, "ALT FT", record(REC_CAB_ALT), REC_CAB_ALT, TBM_S_CAB_ALT, 10, 474, 130, 15, 1, K_ALT,
      CDP_UNIT_FT);
  box(d, d->diff_n, "DIFF PSI", record(REC_DIFF), REC_DIFF, TBM_S_DIFF, 10, 498, 130, 15, 1, K_PRES_TENTHS,
      CDP_UNIT_PSI);
  box(d, d->batt_n, "BATT", batt, REC_BATT, TBM_S_BATT, 63, 601, 77, 15);
  // As for the second current, the range runs both ways, since the battery may charge or
  // discharge.
  cdp_gauge_tri_set_pt(-batt.max, batt.max, &d->batt_n);
  box(d, d->bus_b_n, "BATT", volts, REC_VOLTS, TBM_S_BUS_B, 63, 649, 77, 15);
  box(d, d->bus_e_n, "ESS", volts, REC_VOLTS, TBM_S_BUS_E, 63, 673, 77, 15);
  // Must come before narrow_rdouts_clear: it moves the last box's title up, closer to the readout
  // above, and the clearance has to be measured with the title in its final place.
  box_up_into_window(d->bus_e_n, wnd_h);
  lin(d, d->elev_n, "ELEV", record(REC_ELEV), REC_ELEV, TBM_S_ELEV, 1, 179, 499, 18.5f, 110, 1);
  narrow_rdouts_clear(d);
  void* objs[] = {&d->oil_p_n, &d->oil_t_n, &d->ff_n, &d->fq_n, &d->cab_alt_n, &d->diff_n,
                  &d->batt_n, &d->cur2_n, &d->bus_b_n, &d->bus_e_n, &d->elev_n};
  // Entries 0, 1 and 10 are linear gauges and the rest boxes, so changing the order of objs means
  // changing this test. cur2_n was not laid here but by lay_second_current, which is why
  // build_full has to run before this.
  for (uint8_t i = 0; i < TBM_NARROW; ++i)
    cdp_engn_list_add(&d->nar, i < 2 || i == 10 ? CDP_ENGN_K_LIN : CDP_ENGN_K_BOX, objs[i], i);
}

// ---- the update ----

void read_values(tbm_data* d) {
  cdp_engn_item* s = d->slot;
  // Everything starts as invalid, so an input that can't be read now shows as missing and not with
  // its value from the last update.
  for (uint32_t n = 0; n < TBM_SLOTS; ++n) s[n].raw = INVALID;
  const cdp_pt6a_eng& e = d->eng;
  // Tested before scaling, because INVALID times the factor might no longer be recognised as
  // invalid.
  s[TBM_S_TRQ].raw = cdp_pt6a_valid(e.trq) ? e.trq * TRQ_PCT_PER_NM : INVALID;
  s[TBM_S_ITT].raw = e.itt;
  s[TBM_S_NP].raw = e.np;
  s[TBM_S_NG].raw = e.ng;
  s[TBM_S_OT].raw = e.oil_temp;
  s[TBM_S_OP].raw = e.oil_pres;
  s[TBM_S_FP].raw = e.fuel_pres;
  const float batt = iop_zok_get_anlg_in_or_inv(IN_BATT_AMPS_1);
  // The second battery input is a fallback, used when the first gives no valid current.
  s[TBM_S_BATT].raw = cdp_pt6a_valid(batt) ? batt : iop_zok_get_anlg_in_or_inv(IN_BATT_AMPS_2);
  s[TBM_S_GEN].raw = iop_zok_get_anlg_in_or_inv(IN_ALT_AMPS_1);
  s[TBM_S_STBY].raw = iop_zok_get_anlg_in_or_inv(IN_ALT_AMPS_2);
  s[TBM_S_BUS_B].raw = iop_zok_get_anlg_in_or_inv(IN_BUS_B);
  s[TBM_S_BUS_E].raw = iop_zok_get_anlg_in_or_inv(IN_BUS_E);
  s[TBM_S_AIL].raw = cal_input(IN_AIL_TRIM);
  s[TBM_S_RUD].raw = cal_input(IN_RUDDER_TRIM);
  s[TBM_S_ELEV].raw = cal_input(IN_ELEV_TRIM);
  s[TBM_S_FLAPS].raw = cal_input(IN_FLAPS);
  s[TBM_S_FQ_L].raw = read_eis(iop_eis_get_left_fuel_qty);
  s[TBM_S_FQ_R].raw = read_eis(iop_eis_get_right_fuel_qty);
  s[TBM_S_FF].raw = read_eis(iop_eis_get_eng1_fflow);
  float cab = INVALID, alt = INVALID;
  // The cabin pressure feeds three values: altitude, climb rate and the difference to the outside
  // air. Without it all three stay invalid.
  const bool cab_ok = iop_zok_get_anlg_in(IN_CABIN_PRESS, &cab) && cdp_pt6a_valid(cab);
  const bool alt_ok = cab_ok && utl_pres_to_alt(cab, &alt);
  if (alt_ok) s[TBM_S_CAB_ALT].raw = alt;
  bool settled = false;
  double y = INVALID;
  // The filter is stepped on every update, even without an altitude, so that it learns of the gap.
  // Until it reports that it has settled, the rate is shown as invalid.
  utl_iir2_step(alt_ok, alt_ok ? static_cast<double>(alt) : 0.0, &d->rate_k, &d->rate_st, &settled, &y);
  s[TBM_S_CAB_RATE].raw = settled ? valid_or_inv(static_cast<float>(y)) : INVALID;
  const float stat = read_air(iop_air_get_stat_prs);
  if (cab_ok && cdp_pt6a_valid(stat)) {
    const float diff = cab - stat;
    // Small differences are held at zero so the readout doesn't flicker around it: 500 Pa shows as
    // 0, while 700 Pa or -700 Pa is kept.
    s[TBM_S_DIFF].raw = std::fabs(diff) < DIFF_DEAD_PA ? 0 : diff;
  }
  // The selected altitude's input exists only where it is configured.
  if (d->alt_sel_cnfgd) s[TBM_S_ALT_SEL].raw = iop_zok_get_anlg_in_or_inv(IN_TARGET_CABIN_ALT);
  s[TBM_S_OXY].raw = iop_zok_get_anlg_in_or_inv(IN_OXY);
  // One pass over all slots catches invalid values from the sources that were copied unchecked
  // above. It has to come before the rounding, which fills the values shown.
  for (uint32_t n = 0; n < TBM_SLOTS; ++n) s[n].raw = valid_or_inv(s[n].raw);
  cdp_gauge_round_vals(s, TBM_SLOTS);
}

float lookup(const cdp_pt6a_tbl* tbl, const float* const* vals, uint32_t i, float oat, float alt_ft) {
  // load_tbls leaves a null pointer for a table it couldn't take, and such a table gives no
  // target.
  if (!vals[i]) return INVALID;
  // The query point is part of the table structure, so it is set in a copy and the loaded table
  // stays as it was. Axis 0 is the temperature, axis 1 the altitude in feet.
  cdp_pt6a_tbl t = tbl[i];
  t.q[0] = oat, t.q[1] = alt_ft;
  return cdp_pt6a_interp(&t, vals[i]);
}

void phase_and_targets(tbm_data* d) {
  float vs = INVALID;
  if (!iop_snsr_get_item33(&vs)) vs = INVALID;
  const float ias = read_air(iop_air_get_ias);
  // The phase depends on the previous one, so it is kept in the page data and passed back in.
  d->phase = cdp_pg_eis_tbm850_phase(d->phase, valid_or_inv(vs), ias);
  // The ceiling for the targets is the torque record's second value, the same one that carries the
  // dial's red mark.
  cdp_pg_eis_tbm850_targets(d->tbl, d->tbl_vals, d->phase, alert("OTD"), read_air(iop_air_get_temp_a), ias,
                            read_air(iop_air_get_baro_alt), record(REC_TRQ).val[1], d->target);
}

void preview(tbm_data* d) {
  // Slots with the ends of the gauges that show them. NG, cabin, trim and flap values are not
  // listed and stay live. The second current uses the slot its gauge is bound to at the moment.
  const struct {
    uint32_t slot;
    float min, max;
  } rows[] = {{TBM_S_TRQ, d->dial[TBM_D_TRQ].min, d->dial[TBM_D_TRQ].max},
              {TBM_S_ITT, d->dial[TBM_D_ITT].min, d->dial[TBM_D_ITT].max},
              {TBM_S_NP, d->dial[TBM_D_PROP].min, d->dial[TBM_D_PROP].max},
              {TBM_S_FF, d->ff.min, d->ff.max},
              {TBM_S_OT, d->oil_t.min, d->oil_t.max},
              {TBM_S_OP, d->oil_p.min, d->oil_p.max},
              {TBM_S_BATT, d->batt.min, d->batt.max},
              {d->gen_off ? uint32_t{TBM_S_STBY} : uint32_t{TBM_S_GEN}, d->cur2.min, d->cur2.max},
              {TBM_S_BUS_B, d->volts.min, d->volts.max},
              {TBM_S_BUS_E, d->volts.min, d->volts.max},
              {TBM_S_FQ_L, d->fq.min, d->fq.max},
              {TBM_S_FQ_R, d->fq.min, d->fq.max}};
  // Both numbers are overwritten, so the gauge and the colour delays see the same value: a scale
  // from 0 to 100 shows 50. It must run after read_values, which would otherwise replace it.
  for (const auto& r : rows) d->slot[r.slot].raw = d->slot[r.slot].shown = (r.min + r.max) / 2;
}

void itt_trackers(tbm_data* d) {
  cdp_gauge_dial& g = d->dial[TBM_D_ITT];
  // Both trackers are cleared because they refer to the bands of a dial that has just been laid
  // again. For the same reason this has to be called after lay_dial, not before.
  d->itt_dly_a = d->itt_dly_b = {};
  if (d->eng.state == CDP_PT6A_RUNNING) {
    eis_band_dly_init(&d->itt_dly_a, g.rngs, &g.zone, 1, 2, 2000);
  } else {
    // Off or starting, two steps are delayed separately: from band 2 to 3 by 20 seconds and from
    // band 3 to 4 by 5. A running engine has one delay, from band 1 to 2 by 2 seconds.
    eis_band_dly_init(&d->itt_dly_a, g.rngs, &g.zone, 2, 3, 20000);
    eis_band_dly_init(&d->itt_dly_b, g.rngs, &g.zone, 3, 4, 5000);
  }
}

void generator(tbm_data* d) {
  bool on = false;
  // If the discrete can't be read, the source shown last stays.
  if (!dscrt_read(DI_GEN_OFF, &on)) return;
  // The gauges are laid again only when the source really changes.
  const bool relay = on != (d->gen_off != 0);
  if (relay) {
    d->gen_off = on ? 1 : 0;
    lay_second_current(d, on);
  }
  cdp_gauge_copy_text(d->cur2_n.titles[0].text, sizeof d->cur2_n.titles[0].text, on ? "STBY" : "GEN");
  // The box was just laid from scratch, which undid the clearance between it and its neighbours.
  if (relay) narrow_rdouts_clear(d);
}

void colours_and_switching(tbm_data* d) {
  const uint8_t want = eis_pg_layout_narrow_now(d->wnd_w) ? 1 : 0;
  bool relaid = false;
  // Only the dials are shared by both layouts and have to be laid again. The torque delay is then
  // started afresh on the new bands, and relaid makes the ITT do the same below.
  if (want != d->narrow) {
    d->narrow = want;
    lay_dials(d);
    d->trq_dly = {};
    eis_band_dly_init(&d->trq_dly, d->dial[TBM_D_TRQ].rngs, &d->dial[TBM_D_TRQ].zone, 2, 3, 5000);
    relaid = true;
  }
  // While a change is pending, band 3 takes the colour of band 2, so a torque that has just risen
  // into it doesn't show the higher colour yet. This is done before the tracker is stepped, which
  // may end the wait. A cleared tracker has no bands to write to.
  if (d->trq_dly.bands && d->trq_dly.pending) d->trq_dly.bands[d->trq_dly.to].zone = d->trq_dly.bands[d->trq_dly.from].zone;
  eis_band_dly_updt(&d->trq_dly, d->slot[TBM_S_TRQ].shown);
  // open sets eng_applied to running, to match the delays it installs. If the engine turns out to
  // be in another state, the first update comes through here and puts the right scale and trackers
  // in place.
  if (d->eng.state != d->eng_applied || relaid) {
    lay_dial(d, TBM_D_ITT, itt_rec(d));
    itt_trackers(d);
    d->eng_applied = d->eng.state;
  }
  eis_band_dly_updt(&d->itt_dly_a, d->slot[TBM_S_ITT].shown);
  // The second tracker is set up only for an engine that isn't running.
  if (d->eng.state != CDP_PT6A_RUNNING) eis_band_dly_updt(&d->itt_dly_b, d->slot[TBM_S_ITT].shown);
  generator(d);
}

// The order matters: the model is stepped before its values are read, the preview replaces what
// was read, and the colours are worked out last from the values that will be shown.
void update(tbm_data* d) {
  cdp_pt6a_eng_updt(&d->eng);
  read_values(d);
  phase_and_targets(d);
  if (SYS_get_mode() == SYS_MODE_CNFG && d->preview) preview(d);
  colours_and_switching(d);
}

// ---- drawing ----

void line(float x1, float y1, float x2, float y2) { gdi_draw_line(x1, y1, x2, y2, 1, WHITE); }

void title(float x, float y, float h, float fx, const char* t, uint32_t fg = WHITE) {
  const gdi_text_plc plc = {x, y, 2, h, BG, fg, fx, 0.5f, 0};
  gdi_text_lay lay{};
  gdi_draw_text_in_box_pxl(&plc, t, &lay);
}

gdi_text_plc small_plc(float x, float y) { return {x, y, SMALL_FONT, SMALL_H, BLACK, WHITE, 0, 0, 0}; }

void small_text(const tbm_data* d, float x, float y, const char* t) {
  const gdi_text_plc plc = small_plc(cdp_pg_eis_tbm850_small_text_x(d->narrow, x, t), y);
  gdi_draw_text(&plc, t);
}

void engine_texts(const tbm_data* d) {
  // A running engine gets no text. The place is taken from the dial itself, so the text follows it
  // from one layout to the other.
  const char* t = d->eng.state == CDP_PT6A_OFF ? "OFF" : d->eng.state == CDP_PT6A_STARTING ? "STRT" : nullptr;
  if (t) small_text(d, 138, d->dial[TBM_D_ITT].y + 10, t);
  bool p3 = false;
  if (!dscrt_read(DI_P3, &p3) || !p3) return;
  const float y = d->dial[TBM_D_TRQ].y;
  small_text(d, 140, y + (d->narrow ? -3.0f : -6.0f), "BLEED");
  small_text(d, 140, y + (d->narrow ? 7.0f : 5.0f), "HI");
}

// A detent has a small tolerance and anything between two detents gives an empty text: 10 is
// "T/O", 5 is nothing. The upper ends don't belong to the range, so 2 and 12 are empty as well.
const char* flaps_text(float v) {
  if (v >= -0.5f && v < 2) return "UP";
  if (v >= 8 && v < 12) return "T/O";
  if (v >= 33 && v < 37) return "LDG";
  return "";
}

void frame(const tbm_data* d) {
  if (!d->narrow) {
    line(146, 0, 146, 742);
    line(279, 0, 279, 742);
    line(0, 486, 146, 486);
    for (float y : {215.0f, 423.0f, 563.0f, 241.0f}) line(146, y, 279, y);
    title(212, 573, 9, 0.5f, "TRIMS");
    title(73, 496, 9, 0.5f, "CAS");
    title(212, 10, 9, 0.5f, "CABIN PRESS");
    title(212, 433, 9, 0.5f, "ELECTRICAL");
    title(174, 723, 9, 0.5f, "FLAPS");
    title(212, 39, 7, 0.5f, "X1000");
  } else {
    line(NARROW_LINE_X, 0, NARROW_LINE_X, 742);
    for (float y : {336.0f, 436.0f, 514.0f, 583.0f}) line(0, y, 150, y);
    line(150, 469, 209, 469);
    line(209, 468, 209, 686);
    // The narrow layout has no flap dial, so the position is printed here as a word. Between
    // detents nothing is printed, and an invalid value gets an outlined box further down.
    const float v = d->slot[TBM_S_FLAPS].raw;
    if (cdp_pt6a_valid(v) && flaps_text(v)[0]) title(179, 662, 12, 0.5f, flaps_text(v), CYAN);
    title(75, 444, 9, 0.5f, "CABIN PRESS");
    title(10, 613, 9, 0, "AMPS");
    title(10, 661, 9, 0, "VOLTS");
    title(179, 638, 9, 0.5f, "FLAPS");
  }
  engine_texts(d);
  if (d->narrow && !cdp_pt6a_valid(d->slot[TBM_S_FLAPS].raw)) gdi_draw_outlined_rect_at(179, 662, 25, 15, 0.5f, 0.5f);
}

void background(cdp_ctx* ctx) {
  static const cdp_cnvs_item ITEM = {nullptr, nullptr};
  const cdp_engn_fill f = {BG};
  const cdp_cnvs_cmd cmds[] = {{CDP_ENGN_CNVS_FILL, 0, 0, &f}};
  const cdp_cnvs_cmd_list bg = {cmds, 1, cdp_engn_cnvs_cbs, CDP_CNVS_OPS, 1};
  cdp_cnvs_draw_cmd_list(ctx, &bg, &ITEM, -1);
}

void draw_alerts(cdp_ctx* ctx, tbm_data* d) {
  static const cdp_fld_3d_alrt_desc ALRT = {CDP_FLD_3D_ALRT, 145.0f, 241.0f, 0, 0, 0};
  // The alert window's corner is handed over as two 16-bit numbers packed into one word. From 501
  // with a height of 241 it ends at 742, the foot of the full page.
  const int16_t xy[2] = {0, 501};
  uint32_t pos = 0;
  memcpy(&pos, xy, sizeof pos);
  cdp_fld_3d_alrt_hndlr(ctx, &ALRT, &pos, &d->alrt, ctx->msg);
}

void draw_lists(cdp_ctx* ctx, tbm_data* d) {
  cdp_engn_list h{};
  // The dial list is built again on every draw. All dials are entered under number 0 and so share
  // the single visibility byte vis_h[0].
  for (cdp_gauge_dial& g : d->dial) cdp_engn_list_add(&h, CDP_ENGN_K_DIAL, &g, 0);
  d->h = h;
  cdp_engn_list_run(ctx, &d->h, d->vis_h, 1);
  if (d->narrow) {
    cdp_engn_list_run(ctx, &d->nar, d->vis_narrow, TBM_NARROW);
  } else {
    cdp_engn_list_run(ctx, &d->full, d->vis_full, TBM_FULL);
    // The alert window goes by the visibility flags of the last gauge in the list, the flaps: it
    // is drawn when the bit of value 2 is set there after the list has run.
    if (d->vis_full[TBM_FULL - 1] & 2) draw_alerts(ctx, d);
  }
}

void draw(cdp_ctx* ctx, tbm_data* d) {
  // The fill comes first, since it would cover whatever was drawn before it.
  background(ctx);
  frame(d);
  draw_lists(ctx, d);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// ---- messages ----

void open(cdp_ctx* ctx, cdp_page_inst* p) {
  auto* d = static_cast<tbm_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(tbm_data), 0));
  if (!d) return;
  // Clears up to the table buffer, which load_tbls clears itself. A member that has to start at
  // zero must therefore be declared before blob.
  memset(d, 0, offsetof(tbm_data, blob));
  d->mark = TBM_MARK;
  d->wnd_w = ctx->page_w;
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, ctx->page_w, ctx->page_h, CDP_WND_CMP);
  static const uint32_t NO_FIELDS = CDP_FLD_LIST_END;
  cdp_fld_utl_reg_flds(p, &NO_FIELDS);
  p->fld_sel = 0xFF;
  // This matches the delays set up for a running engine below, not the state the engine model will
  // report.
  d->eng_applied = CDP_PT6A_RUNNING;
  for (float& t : d->target) t = INVALID;
  memset(d->vis_full, CDP_EIS_VIS_ON, sizeof d->vis_full);
  memset(d->vis_narrow, CDP_EIS_VIS_ON, sizeof d->vis_narrow);
  d->vis_h[0] = CDP_EIS_VIS_ON;
  d->alt_sel_cnfgd = iop_zok_cnfg_is_cnfgd(IN_TARGET_CABIN_ALT) ? 1 : 0;
  // Without the input configured, the selected altitude box is hidden and its slot is never read.
  if (!d->alt_sel_cnfgd) d->vis_full[TBM_VIS_ALT_SEL] = CDP_EIS_VIS_OFF;
  for (uint32_t n = 0; n < TBM_SLOTS; ++n) d->slot[n] = {STEPS[n], INVALID, INVALID};
  d->op_rec = record(REC_OP);
  const cdp_gauge_scale batt = record(REC_BATT);
  // Both current bands come from the battery record: values 2 and 3 bound the generator's, 4 and 5
  // the standby source's.
  d->cur_a = one_band(batt.val[2], batt.val[3], CUR_GREEN, 4);
  d->cur_b = one_band(batt.val[4], batt.val[5], CUR_GREEN, 4);
  d->eng.eng_sel = 0;
  d->eng.rated_hp_a = RATED_HP_A;
  d->eng.rated_hp_b = RATED_HP_B;
  d->eng.np_min = NP_MIN;
  // The selection and the ratings are filled in before the model is initialised. lay_dials in turn
  // needs the model's state to choose the ITT scale.
  cdp_pt6a_eng_init(&d->eng);
  // Laid for the full layout, since narrow was cleared to 0. If the narrow one is wanted, the
  // first update notices the difference and lays the dials again.
  lay_dials(d);
  eis_band_dly_init(&d->trq_dly, d->dial[TBM_D_TRQ].rngs, &d->dial[TBM_D_TRQ].zone, 2, 3, 5000);
  eis_band_dly_init(&d->itt_dly_a, d->dial[TBM_D_ITT].rngs, &d->dial[TBM_D_ITT].zone, 1, 2, 2000);
  build_full(d);
  build_narrow(d, ctx->page_h);
  cdp_pg_eis_tbm850_load_tbls(cdp_eis_arfrm(), d->blob, d->tbl, d->tbl_vals, d->tbl_first_item);
  d->rate_k = {-1.8684403951949367, 0.8737027300113839, 0.021049552730762432, 0, -0.021049552730762432,
               RATE_SETTLE_MS, tsk_usr_get_timer};
  ctx->cur = p;
  cdp_main_set_page_tick(ctx, p, EIS_TICK_MS);
  // Asks for a draw at once; as that message also updates, the page doesn't wait for its first
  // tick to show values.
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void scroll(cdp_ctx* ctx, tbm_data* d) {
  if (SYS_get_state() != SYS_STATE_SCROLL) return;
  if (ctx->msg->data[0] == 1) {
    // The scroll position stays within 0 and 0xFF; a step past either end would wrap the byte and
    // jump to the other end of the list.
    if (d->alrt.scroll > 0) --d->alrt.scroll;
  } else if (ctx->msg->data[0] == 0) {
    if (d->alrt.scroll < 0xFF) ++d->alrt.scroll;
  }
  // Draws from the values of the last update; nothing is read anew for a key press.
  cdp_engn_list_run(ctx, &d->full, d->vis_full, TBM_FULL);
  draw_alerts(ctx, d);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

}  // namespace

extern "C" int32_t cdp_pg_eis_tbm850_phase(int32_t phase, float vs, float ias) {
  // Losing either input drops the phase to 0 at once, and with it the targets.
  if (!cdp_pt6a_valid(vs) || !cdp_pt6a_valid(ias)) return 0;
  switch (phase) {
    case 0:
      // Climb is entered above 400 ft/min and 125 knots and left below 300 ft/min or 120 knots;
      // the gap stops the phase from flickering. At 3 m/s and 62 m/s phase 0 stays 0, yet phase 1
      // stays 1. Climb is tested first, so a fast climb that also meets the cruise limits gives 1.
      if (vs > VS_CLIMB_IN && ias > IAS_CLIMB_IN) return 1;
      if (vs > VS_CRUISE_IN && ias > IAS_CRUISE_IN) return 2;
      return 0;
    // Climb never passes straight to cruise: after levelling off one call returns 0, and the next
    // may return 2.
    case 1: return vs < VS_CLIMB_OUT || ias < IAS_CLIMB_OUT ? 0 : 1;
    case 2: return vs < VS_CRUISE_OUT || ias < IAS_CRUISE_OUT ? 0 : 2;
    default: report(TBM_LINE_PHASE); return phase;
  }
}

extern "C" void cdp_pg_eis_tbm850_targets(const cdp_pt6a_tbl* tbl, const float* const* vals, int32_t phase, bool otd,
                                          float oat, float ias, float alt_m, float top, float* target) {
  // Cleared on every call, so needles of a phase that has ended disappear.
  for (uint32_t i = 0; i < TBM_TBLS; ++i) target[i] = INVALID;
  if (!otd || !cdp_pt6a_valid(oat) || !cdp_pt6a_valid(ias) || !cdp_pt6a_valid(alt_m)) return;
  const float ft = alt_m * FT_PER_M;
  if (phase == 1) {
    const float t = lookup(tbl, vals, 0, oat, ft);
    // A table value of 80 at 10 m/s above the base speed becomes 81.94; below the base speed it
    // shrinks. The result never exceeds top.
    if (cdp_pt6a_valid(t)) target[0] = std::fmin(t + (ias - IAS_TARGET_BASE) * TARGET_PCT_PER_MPS, top);
  } else if (phase == 2) {
    const float t2 = lookup(tbl, vals, 1, oat, ft), t3 = lookup(tbl, vals, 2, oat, ft);
    if (cdp_pt6a_valid(t2)) target[1] = std::fmin(t2, top);
    // The second cruise target is capped 2 below the first: with top at 100, table values of 105
    // give 100 and 98.
    if (cdp_pt6a_valid(t3)) target[2] = std::fmin(t3, top - 2);
  }
}

extern "C" uint32_t cdp_pg_eis_tbm850_load_tbls(uint8_t arfrm, uint8_t* blob, cdp_pt6a_tbl* tbl, const float** vals,
                                                uint32_t* first_item) {
  static const uint32_t LINES[TBM_TBLS][2] = {
      {TBM_LINE_TBL1_DIMS, TBM_LINE_TBL1}, {TBM_LINE_TBL2_DIMS, TBM_LINE_TBL2}, {TBM_LINE_TBL3_DIMS, TBM_LINE_TBL3}};
  if (!blob || !tbl || !vals || !first_item) return 0;
  memset(blob, 0, CDP_PT6A_TBL_BLOB);
  uint32_t taken = 0, item = 0;
  // The tables lie one after another, and where one starts is known only from the size of the one
  // before. After the first failure the rest can't be found, so they are reported and left without
  // values.
  bool going = true;
  for (uint32_t i = 0; i < TBM_TBLS; ++i) {
    vals[i] = nullptr;
    tbl[i] = cdp_pt6a_tbl{};
    first_item[i] = item;
    if (!going) {
      report(LINES[i][0]);
      report(LINES[i][1]);
      continue;
    }
    // Table 1 opens with the airframe word; the others start at their dimension count.
    const uint32_t hdr = i == 0 ? 4 : 0;
    const uint8_t* p = blob + TBL_ITEM * item + hdr;
    const bool read = read_item(blob, item);
    // The airframe word is checked for the first table only; the later ones are reached just when
    // it matched.
    const bool ours = read && (i > 0 || u32_at(blob + TBL_ITEM * item) == arfrm);
    // ours is tested first, so p is read only after the item has been loaded into the buffer.
    if (!ours || u32_at(p) != 2) {
      report(LINES[i][0]);
      report(LINES[i][1]);
      going = false;
      continue;
    }
    // 28 bytes of header: the dimension count, two axis counts, two first values and two steps of
    // 4 bytes each. With its airframe word, the first table's values begin at byte 32.
    const uint32_t values_at = TBL_ITEM * item + hdr + 28;
    uint32_t next = 0;
    // parse_tbl has to come first: read_rest works out the number of items from the counts it
    // fills in.
    if (!parse_tbl(p, values_at, &tbl[i]) || !read_rest(blob, item, tbl[i], &next)) {
      // The header may already be half filled in, so it is cleared to match the missing values.
      tbl[i] = cdp_pt6a_tbl{};
      report(LINES[i][1]);
      going = false;
      continue;
    }
    // Points into the caller's buffer, which has to outlive the tables and stay unchanged.
    vals[i] = reinterpret_cast<const float*>(blob + values_at);
    item = next;
    ++taken;
  }
  return taken;
}

extern "C" float cdp_pg_eis_tbm850_small_text_x(uint8_t narrow, float x, const char* t) {
  if (!narrow || !t) return x;
  const gdi_text_plc plc = small_plc(x, 0);
  gdi_text_lay lay{};
  gdi_text_place(t, &plc, &lay, true);
  // How far the text would reach past the narrow frame's line. A text ending at 156 is 5 too far,
  // so one placed at 138 starts at 133; one that fits keeps its place.
  const float over = lay.x + lay.box_w - NARROW_LINE_X;
  return over > 0 ? x - over : x;
}

extern "C" tbm_data* cdp_pg_eis_tbm850_data(const cdp_page_inst* page) { return data_of(page); }

extern "C" void cdp_pg_eis_socata_tbm850_hndlr(cdp_ctx* ctx) {
  if (!ctx || !ctx->msg) return;
  cdp_page_inst* p = ctx->cur;
  const uint16_t op = ctx->msg->op;
  // Handled before the page data is looked up, because opening is what creates it.
  if (op == CDP_OP_OPEN) {
    if (p) open(ctx, p);
    return;
  }
  tbm_data* d = data_of(p);
  if (!d) return;
  switch (op) {
    case CDP_OP_DRAW:
    case CDP_OP_UPDATE:
      update(d);
      draw(ctx, d);
      break;
    case OP_FOCUS_IN:
    case OP_FOCUS_OUT:
      // A focus change draws the gauges again from the values already held, without an update or a
      // new background.
      draw_lists(ctx, d);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case OP_SKEY: scroll(ctx, d); break;
    // Just sets the flag; update() honours it in configuration mode alone.
    case CDP_EIS_OP_TEST_ON: d->preview = 1; break;
    case CDP_EIS_OP_TEST_OFF: d->preview = 0; break;
    default: break;
  }
}
