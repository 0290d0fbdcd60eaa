// The Cessna Mustang engine page's rules: the target fan speed and thrust mode that the thrust
// lever and the engine units' status give, the "SYNC" and flap texts, the fuel unit the page
// forces, the high-altitude flag, the trims, the oil pressure and temperature bands from the engine
// units' limits with their timed behaviours, the demonstration gate and the engine event marker
// that appends a trend record to the data card; and the page of airframe 0x16 built on them.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "cdp_cnvs_draw.h"
#include "cdp_cnvs_utl.h"
#include "cdp_eis_page.h"
#include "cdp_eis_t_dial_lay.h"
#include "cdp_eis_t_gauge.h"
#include "cdp_engn_cnfg.h"
#include "cdp_engn_cnvs.h"
#include "cdp_fld_utl.h"
#include "cdp_gauge_cmn.h"
#include "cdp_pg_eis_cessna_mustang_page.h"
#include "cdp_pt6a.h"
#include "demo_sttng.h"
#include "eis_t_utl.h"
#include "engdisp_t.h"
#include "engdisp_t_pages.h"
#include "eis_pg_layout.h"
#include "gdi_draw_util.h"
#include "gdi_gauge.h"
#include "iohub_dscrt_data_intf.h"
#include "iohub_pkt_intf.h"
#include "iop_air_intf.h"
#include "iop_utl.h"
#include "iop_zok_intf.h"
#include "reg_pvg.h"
#include "sys_usr.h"
#include "sys_usr_alrt.h"
#include "tsk_usr.h"

namespace {

// Stands for "no value" throughout: the rules return it when they cannot give a number, and the
// callers test for it with cdp_pt6a_valid instead of comparing against it.
constexpr float INVALID = CDP_PT6A_INVALID;
// Upper ends of the lever ranges, each belonging to its own range: 42.5 is still cruise, 42.6 is
// climb, 65.5 is still takeoff, and above 65.5 there is no mode and no target.
constexpr float TLA_CRU = 42.5f, TLA_CLB = 50.5f, TLA_TO = 65.5f;
// Two thresholds about 61 m apart give the high-altitude flag hysteresis, so that it does not
// flicker when the altitude hovers around a single limit.
constexpr float HIGH_ALT_ON_M = 9144.111f, HIGH_ALT_OFF_M = 9083.15f;
// The fuel unit text's left edge: two blank columns right of the fuel bracket's corner at x 118.
constexpr float FUEL_TXT_X = 121;
// Milliseconds spent in a band before its code changes: 90 s, 440 s and 500 s. The comparisons are
// strict, so at exactly 90000 ms the earlier code still holds.
constexpr uint32_t OP_LOW_CAUT_MS = 90000, OP_HIGH_CAUT_MS = 440000, OP_HIGH_WARN_MS = 500000;
constexpr float TRIM_SCALE = 32.468f, TRIM_MAX = 25;
// Codes written into a scale's zones; the colour of a band is set separately, so a band can change
// its code while its colour stays.
constexpr uint8_t CODE_CAUTION = 8, CODE_WARNING = 11;

// Index into the demonstration settings, which means the array handed to the gate must hold at
// least 17 bytes.
enum : uint32_t { DEMO_ON_BYTE = 16 };

constexpr uint32_t BAND_RED = 0xFFFF0000u, BAND_YELLOW = 0xFFFFFF00u, BAND_GREEN = 0xFF00FF00u;
constexpr uint32_t OT_HIGH_CAUT_MS = 90000;
// Four limits cut a scale into five bands; the fifth band has no limit of its own and ends at the
// scale's maximum.
enum : uint32_t { LIMITS = 4, BANDS = 5 };

// Four limits that ascend and end in a valid high warning.
bool ascending(const float* l) {
  // Callers rely on this before they use a set of limits as band edges. Equal neighbours pass and
  // give an empty band. The test in the loop is negated on purpose: a comparison with NaN is
  // false, so a NaN among the limits makes the whole set fail.
  if (!cdp_pt6a_valid(l[3])) return false;
  for (uint32_t i = 0; i + 1 < LIMITS; ++i)
    if (!(l[i] <= l[i + 1])) return false;
  return true;
}

// The first five bands: red, yellow, green, yellow, red, the last up to the scale's maximum.
void five_bands(cdp_gauge_scale* s, const float* l, const uint8_t* codes) {
  const uint32_t clr[BANDS] = {BAND_RED, BAND_YELLOW, BAND_GREEN, BAND_YELLOW, BAND_RED};
  for (uint32_t i = 0; i < BANDS; ++i) {
    // Each entry holds the upper edge of its band. With limits 20, 40, 210 and 230 on a scale up
    // to 250 the edges are 20, 40, 210, 230 and 250.
    s->val[i] = i < LIMITS ? l[i] : s->max;
    s->extra[i] = clr[i];
    s->zone[i] = codes[i];
  }
  // The count is raised but not lowered: a record with more than five entries keeps the later ones
  // as configured.
  if (s->count < BANDS) s->count = BANDS;
}

// A degree range open at both ends.
bool within(float v, float lo, float hi) { return v > lo && v < hi; }

}  // namespace

// Chooses the mode and the matching fan speed for one engine. The takeoff status bit comes first
// and the lever angle is looked at when that bit is clear. For example, a lever at 45 without the
// bit lies above 42.5 and not above 50.5, which gives climb and n1_clb.
extern "C" mustang_thrust_t cdp_pg_eis_mustang_thrust(const mustang_fadec* f, float* target) {
  // Written before the checks so that the early return for a null or unreadable unit also leaves a
  // defined target.
  if (target) *target = INVALID;
  if (!f || !f->status_ok) return MUSTANG_THRUST_NONE;
  mustang_thrust_t m = MUSTANG_THRUST_NONE;
  float t = INVALID;
  // The status bit decides on its own, so takeoff is reported even when the lever angle is
  // unknown.
  if (f->status & MUSTANG_STATUS_TO_BIT) {
    m = MUSTANG_THRUST_TO, t = f->n1_to;
  } else if (!cdp_pt6a_valid(f->tla)) {
    m = MUSTANG_THRUST_NONE;
  } else if (f->tla <= TLA_CRU) {
    m = MUSTANG_THRUST_CRU, t = f->n1_cru;
  } else if (f->tla <= TLA_CLB) {
    m = MUSTANG_THRUST_CLB, t = f->n1_clb;
  } else if (f->tla <= TLA_TO) {
    m = MUSTANG_THRUST_TO, t = f->n1_to;
  }
  // The mode is returned even if its fan speed is unknown; a caller can therefore get a thrust
  // text together with an INVALID target and must test the two separately.
  if (target) *target = cdp_pt6a_valid(t) ? t : INVALID;
  return m;
}

// A mode without a text gives an empty string and not null, so the result can go straight to the
// drawing.
extern "C" const char* cdp_pg_eis_mustang_thrust_text(mustang_thrust_t m) {
  switch (m) {
    case MUSTANG_THRUST_TO: return "T/O";
    case MUSTANG_THRUST_CLB: return "CLB";
    case MUSTANG_THRUST_CRU: return "CRU";
    default: return "";
  }
}

// Both mode words must have been read and both must carry the bit. One unreadable engine unit is
// enough to blank the text.
extern "C" const char* cdp_pg_eis_mustang_sync_text(bool ok_1, uint32_t mode_1, bool ok_2, uint32_t mode_2) {
  return ok_1 && ok_2 && (mode_1 & MUSTANG_MODE_SYNC_BIT) && (mode_2 & MUSTANG_MODE_SYNC_BIT) ? "SYNC" : "";
}

// The three ranges leave gaps on purpose: a position in transit, such as 10 degrees, has no text.
// The range ends are excluded too, so exactly 13.5 gives an empty string while 14 gives "TO/APR".
extern "C" const char* cdp_pg_eis_mustang_flaps_text(float deg) {
  if (!cdp_pt6a_valid(deg)) return "";
  if (within(deg, -0.5f, 2.5f)) return "UP";
  if (within(deg, 13.5f, 16.5f)) return "TO/APR";
  if (within(deg, 28.5f, 40.5f)) return "LAND";
  return "";
}

// The page knows two fuel units. A setting other than kilograms comes back as pounds in forced,
// and the return value tells whether kilograms are in use.
extern "C" bool cdp_pg_eis_mustang_fuel_kg(uint8_t setting, uint8_t* forced) {
  const bool kg = setting == MUSTANG_FUEL_KG;
  if (forced) *forced = kg ? setting : uint8_t{MUSTANG_FUEL_LB};
  return kg;
}

extern "C" bool cdp_pg_eis_mustang_apply_fuel_unit(void) {
  const uint8_t setting = SYS_get_fuel_units();
  uint8_t forced = setting;
  const bool kg = cdp_pg_eis_mustang_fuel_kg(setting, &forced);
  // This runs at every update, so the system setting is written only when it differs from the
  // forced one; a setting that is already pounds or kilograms is left alone.
  if (forced != setting) SYS_set_fuel_units(forced);
  return kg;
}

// An unknown altitude counts as high. Between the two thresholds the previous answer stands: at
// 9100 m the result is true after a descent from 9200 m and false after a climb from 9000 m.
extern "C" bool cdp_pg_eis_mustang_high_alt(bool was, float alt_m) {
  if (!cdp_pt6a_valid(alt_m)) return true;
  if (alt_m > HIGH_ALT_ON_M) return true;
  return was && alt_m >= HIGH_ALT_OFF_M;
}

// Turns the time spent in a yellow oil pressure band into its code. The lower band goes from base
// straight to warning after 90 s. The upper band goes through caution first: 450000 ms gives 8 and
// 500001 ms gives 11.
extern "C" uint8_t cdp_pg_eis_mustang_op_caution(bool upper, uint32_t ms, uint8_t base) {
  if (!upper) return ms > OP_LOW_CAUT_MS ? CODE_WARNING : base;
  if (ms > OP_HIGH_WARN_MS) return CODE_WARNING;
  return ms > OP_HIGH_CAUT_MS ? CODE_CAUTION : base;
}

// The trim is the difference of the two signals over their sum, scaled, plus the stored offset.
// With a = 3 and b = 1 this is 2 / 4 * 32.468 = 16.234; an offset of 10 would make it 26.234,
// which is above 25 and gives INVALID.
extern "C" float cdp_pg_eis_mustang_trim(float a, float b, float offset) {
  if (!cdp_pt6a_valid(a) || !cdp_pt6a_valid(b)) return INVALID;
  const float sum = a + b;
  // The sum is the divisor, so zero is refused here, as is a sum that overflowed.
  if (sum == 0 || !std::isfinite(sum)) return INVALID;
  float t = (a - b) / sum * TRIM_SCALE;
  // A missing offset does not spoil the trim; the value is then used without correction.
  if (cdp_pt6a_valid(offset)) t += offset;
  return cdp_pt6a_valid(t) && !(t > TRIM_MAX) ? t : INVALID;
}

// The limits come in the order low warning, low caution, high caution, high warning. On false the
// scale is untouched, and oil_bands relies on that to fall back to the configured record.
extern "C" bool cdp_pg_eis_mustang_op_bands(cdp_gauge_scale* s, const float* lim, bool plain, uint32_t low_ms,
                                            uint32_t high_ms) {
  if (!s || !lim || !ascending(lim)) return false;
  const uint8_t normal = plain ? 1 : 2;
  // The two yellow bands differ in their base code: the lower one starts at caution, the upper one
  // starts at the normal code and stays there until its time has run. Both are yellow from the
  // start.
  const uint8_t codes[BANDS] = {CODE_WARNING, cdp_pg_eis_mustang_op_caution(false, low_ms, CODE_CAUTION), normal,
                                cdp_pg_eis_mustang_op_caution(true, high_ms, normal), CODE_WARNING};
  five_bands(s, lim, codes);
  return true;
}

// Both engines share one temperature scale, so a limit missing from the first set is taken from
// the second, one by one. The mixed set must still ascend, or the scale stays as it was.
extern "C" bool cdp_pg_eis_mustang_ot_bands(cdp_gauge_scale* s, const float* lim_1, const float* lim_2, bool plain,
                                            uint32_t high_ms) {
  if (!s || !lim_1) return false;
  float l[LIMITS];
  for (uint32_t i = 0; i < LIMITS; ++i) l[i] = cdp_pt6a_valid(lim_1[i]) || !lim_2 ? lim_1[i] : lim_2[i];
  if (!ascending(l)) return false;
  // Unlike oil pressure, the lower yellow band has no timer here. The upper one is a caution at
  // once and becomes a warning after 90 s.
  const uint8_t codes[BANDS] = {CODE_WARNING, CODE_CAUTION, static_cast<uint8_t>(plain ? 1 : 2),
                                high_ms > OT_HIGH_CAUT_MS ? CODE_WARNING : CODE_CAUTION, CODE_WARNING};
  five_bands(s, l, codes);
  return true;
}

// Demonstration needs three things together: the system mode, the switch byte, and at least one of
// the first two setting bytes.
extern "C" bool cdp_pg_eis_mustang_demo_on(uint8_t sys_mode, const uint8_t* setting) {
  return sys_mode == MUSTANG_SYS_MODE_DEMO && setting && setting[DEMO_ON_BYTE] && (setting[0] || setting[1]);
}

// The record holds pointers into t itself. A mustang_trend must therefore stay where it is after
// this call: a copy would still point at the values of the first one. Entries 2 and 4 keep what
// ectm_init_rec gave them.
extern "C" void cdp_pg_eis_mustang_trend_rec(const mustang_trend_vals* v, mustang_trend* t) {
  if (!t) return;
  ectm_init_rec(&t->rec);
  // Without values the record is left initialised but with no pointers set here.
  if (!v) return;
  t->v = *v;
  t->rec.vals[0] = &t->v.serial;
  t->rec.vals[1] = &t->v.rat;
  t->rec.vals[3] = &t->v.n1;
  t->rec.vals[5] = &t->v.n2;
  t->rec.vals[6] = &t->v.itt;
  t->rec.vals[7] = &t->v.fflow;
}

// Writes one record per activation: the latch blocks further records while the input stays on and
// is cleared when it goes off. If the input is on but no values are given, the latch stays open,
// so a later call with values still writes.
extern "C" bool cdp_pg_eis_mustang_event_marker(bool on, uint8_t* latch, const mustang_trend_vals* v) {
  if (!latch) return false;
  if (!on) {
    *latch = 0;
    return false;
  }
  if (*latch || !v) return false;
  mustang_trend t;
  // The record's pointers refer to the local t, so it has to be built and written within this
  // call.
  cdp_pg_eis_mustang_trend_rec(v, &t);
  ectm_write_rec(&t.rec);
  *latch = 1;
  return true;
}

// ---- the page ----
//
// The page of airframe 0x16: N1 with its target marks, ITT, N2, oil, fuel, electrical, cabin,
// trims and flaps in two columns (normal layout), or the readouts of one narrow column
// (reversionary layout, in system state 1 or configuration mode). Every update reads the 37
// value slots and the 22 engine-unit limits afresh, computes the texts, rounds the slots and then
// builds the N1, ITT, oil, current and cabin bands from the limits with their timed behaviours.

namespace {

// Numbers of inputs, discretes, packets, registry items and gauge records. Where the two engines'
// numbers are neighbours the code adds the engine index: IN_OP_LO_WARN is 126 for the first engine
// and 127 for the second. Pairs that lie apart, such as IN_N1_1 (25) and IN_N1_2 (50), have two
// names and are chosen by the index.
enum : uint32_t {
  IN_ALT_AMPS_1 = 1, IN_BATT_AMPS_1 = 3, IN_BATT_VOLTS_1 = 4, IN_FFLOW_1 = 20, IN_ITT_1 = 23, IN_N1_1 = 25,
  IN_N2_1 = 26, IN_OP_1 = 28, IN_OT_1 = 29, IN_FFLOW_2 = 45, IN_ITT_2 = 48, IN_N1_2 = 50, IN_N2_2 = 51,
  IN_OP_2 = 53, IN_OT_2 = 54, IN_FQ_L = 60, IN_FQ_R = 65, IN_FUEL_TEMP = 78, IN_TGT_N1_1 = 87, IN_FLAPS = 105,
  IN_AIL_A = 112, IN_AIL_B = 113, IN_GEN_V_1 = 114, IN_CABIN_PRESS = 117, IN_N1_HI_WARN = 118,
  IN_OP_HI_WARN = 120, IN_OP_HI_CAUT = 122, IN_OP_LO_CAUT = 124, IN_OP_LO_WARN = 126, IN_OT_HI_WARN = 128,
  IN_OT_HI_CAUT = 130, IN_OT_LO_WARN = 132, IN_OT_LO_CAUT = 134, IN_ITT_HI_WARN = 136, IN_ITT_HI_CAUT = 138,
  IN_TLA_1 = 142, IN_RUD_A = 146, IN_RUD_B = 147, IN_RAT_1_A = 148, IN_FUEL_ALT_L = 152, IN_FUEL_ALT_R = 153,
  IN_N1_TO_1 = 177, IN_N1_CLB_1 = 179, IN_N1_CRU_1 = 181,
  DI_FLAP_POS_VALID = 146, DI_START_1 = 59, DI_START_2 = 61, DI_START_1_B = 176, DI_START_2_B = 177,
  DI_N1_WARN = 178, DI_EVENT = 180, DI_N2_WARN = 182, DI_ITT_CAUT = 184, DI_ITT_WARN = 186, DI_GEN_OFF = 119,
  PKT_SERIAL = 16, PKT_CHNL = 347, PKT_MODE = 373, PKT_DETENT = 375, PKT_STATUS_1 = 606, PKT_STATUS_2 = 609,
  TAG_MAINT = 9100, TAG_CAB_TARGET = 2103, TAG_LFE = 2102, TAG_AIL_OFS = 6203, TAG_RUD_OFS = 6204,
  RDOUT_FUEL_ALT = 3, RDOUT_FQ = 4,   // items 6214 and 6215
  REC_N1 = 0, REC_OP = 1, REC_OT = 2, REC_FUEL_ALT = 3, REC_FQ = 4, REC_FUEL_ALT_TOT = 5, REC_FQ_TOT = 6,
  REC_FF_LB = 7, REC_FF_KG = 8, REC_FUEL_TEMP = 9, REC_ITT = 10, REC_VOLTS = 11, REC_AMPS_GND = 12,
  REC_AMPS_AIR = 13, REC_BATT_A = 14, REC_CAB_ALT = 15, REC_CAB_RATE = 16, REC_DIFF = 17, REC_TRIM = 18,
  REC_FLAPS = 19,
  SYS_MODE_CNFG = 2, SYS_STATE_SCROLL = 2,
  LRU_MFD = 0x1C,
  RATE_SETTLE_MS = 10000, SCROLL_RESET_MS = 45000,
  AMPS_CAUT_MS = 120000, AMPS_WARN_MS = 300000, OT_WARN_MS = 90000,
  STATE_WARN = 11, STATE_CAUT = 8, STATE_DIM = 4, STATE_NORMAL = 3,
};
enum : uint16_t { OP_FOCUS_IN = 0x8016, OP_FOCUS_OUT = 0x8017, OP_SKEY = 0x8018, OP_START_UP = 0x8052 };

constexpr uint32_t BG = 0xFF202020u, WHITE = 0xFFFFFFFFu, CYAN = 0xFF00FFFFu;
constexpr float PSI_PA = 6894.759f, DIFF_PSI_PER_PA = 0.0001450377f, DIFF_DEAD_PSI = 0.2f;
// Volts from -3 to 0 are shown as 0; amps within 20 of zero, on either side, are shown as 0 when
// the generator's discrete is on.
constexpr float VOLTS_DEAD = -3, AMPS_DEAD = 20;
constexpr float DEMO_CAB_ALT_M = 301.75568f, DEMO_N1 = 0.471f, DEMO_N2 = 0.53f, DEMO_ITT = 550;
// Range of the destination elevation readout in metres. It replaces the range that the readout
// takes over from the cabin altitude record.
constexpr float LFE_MIN_M = -306.3277f, LFE_MAX_M = 4268.776f;

// Rounding step of each value slot, in slot order, in the slot's own unit: PSI_PA, for instance,
// rounds a pressure in pascals to whole psi. A slot added or moved needs its step at the same
// place here, or the slots after it are rounded with the wrong step.
constexpr float STEPS[MUSTANG_SLOTS] = {
    0.001f, 0.001f, 0.001f, 0.001f, 0.001f, PSI_PA, PSI_PA, 1, 1, 5.64119f, 5.64119f, 6.218345f, 6.218345f,
    5.64119f, 6.218345f, 0.001567f, 0.001567f, 0.001727f, 0.001727f, 1, 1, 1, 0.001f, 0.001f, 1, 1, 5, 5, 1, 5,
    30.48037f, 0.508001f, 3.048037f, 0.1f, 0.1f, 0.1f, 1};

// The ITT scale's ticks: value, length to the left of the column and label.
struct itt_tick {
  float value, len;
  const char* lbl;
};
constexpr itt_tick ITT_TICKS[] = {{200, 17, "200"}, {300, 17, ""},    {400, 17, ""},    {500, 17, "500"},
                                  {550, 9, ""},     {600, 17, "600"}, {650, 9, ""},     {700, 17, "700"},
                                  {750, 9, ""},     {800, 17, "800"}, {850, 9, ""},     {900, 17, "900"}};
constexpr float ITT_LIMIT_TICK_LEN = 11;

// Page data counts as this page's only if it carries the mark that open() writes. The message
// handler depends on this to ignore a page that was not opened here.
mustang_data* data_of(const cdp_page_inst* p) {
  auto* d = p ? static_cast<mustang_data*>(p->data) : nullptr;
  return d && d->mark == MUSTANG_MARK ? d : nullptr;
}

// Brings whatever the validity test rejects to the one INVALID value, so later code has a single
// form of "unknown" to deal with.
float valid_or_inv(float v) { return cdp_pt6a_valid(v) ? v : INVALID; }
float input(uint32_t in) { return valid_or_inv(iop_zok_get_anlg_in_or_inv(in)); }

// A discrete that cannot be read counts as off.
bool dscrt_on(uint32_t in) {
  uint8_t v = 0;
  return iohub_dscrt_data_get_in(in, &v) && v != 0;
}

bool word(uint16_t id, uint32_t* v) { return iohub_c_pkt_get_part(id, 0, 4, v) != 0; }

uint8_t reg_byte(uint32_t tag) {
  uint8_t v = 0;
  return REG_read(tag, &v, 1) > 0 ? v : uint8_t{0};
}

// A read of the wrong length is treated like a missing item, so a partly filled float is not used.
float reg_float(uint32_t tag) {
  float v = INVALID;
  return REG_read(tag, &v, sizeof v) == static_cast<int32_t>(sizeof v) ? valid_or_inv(v) : INVALID;
}

// Hands out a fresh copy of a gauge record. The band functions change their copy at every update,
// and starting from the configured record keeps those changes from piling up. A missing record has
// count 0, which callers test before computing positions.
cdp_gauge_scale record(uint32_t n) {
  cdp_engn_gauge g{};
  if (!cdp_engn_gauge_get(n, &g)) g.scale.count = 0;
  return g.scale;
}

// Gauges are bound to the address of a slot inside the page data, so new values reach them without
// binding again. The cast is valid only as long as cdp_engn_item keeps the layout that
// cdp_gauge_val_src expects.
const cdp_gauge_val_src* src_of(mustang_data* d, uint32_t slot) {
  return reinterpret_cast<const cdp_gauge_val_src*>(&d->slot[slot]);
}

// Minimum plus maximum of the gauge's range. The demonstration takes fractions of it: half of it
// is the middle of the scale.
float sum_of(const cdp_gauge_lin& g) { return g.min + g.max; }
float sum_of(const cdp_gauge_tri& g) { return g.min + g.max; }

// The engine units' packets by engine.
bool status_word(uint32_t e, uint32_t* v) { return word(e == 0 ? PKT_STATUS_1 : PKT_STATUS_2, v); }
// The mode packets of the two engines are neighbours, while the status packets (606 and 609) are
// not; that is why the latter need a choice.
bool mode_word(uint32_t e, uint32_t* v) { return word(static_cast<uint16_t>(PKT_MODE + e), v); }

// The result indexes the four channel texts, so a byte above 3 must not get through; it becomes 0,
// as does an unreadable packet.
uint8_t channel(uint32_t e) {
  uint8_t b = 0xFF;
  return iohub_c_pkt_get_part(static_cast<uint16_t>(PKT_CHNL + e), 0, 1, &b) && b <= 3 ? b : uint8_t{0};
}

// Values 1 to 3 are compared with the thrust mode in thrust(); 0 stands for no detent or an
// unreadable one.
uint8_t detent(uint32_t e) {
  uint8_t b = 0;
  return iohub_c_pkt_get_part(static_cast<uint16_t>(PKT_DETENT + e), 0, 1, &b) && b >= 1 && b <= 3 ? b : uint8_t{0};
}

float serial(uint32_t e) {
  uint32_t v = 0;
  return word(static_cast<uint16_t>(PKT_SERIAL + e), &v) ? static_cast<float>(v) : INVALID;
}

// ---- gauges ----

void readout_range(uint32_t rec, cdp_gauge_lin& g) {
  cdp_engn_range ro{};
  if (cdp_engn_readout_get(rec, &ro) && ro.valid) cdp_gauge_lin_set_pt(ro.min, ro.max, &g);
}

// Sets up one column or bar from scratch. With vals of 2 the gauge reads the given slot and the
// one after it, so paired values have to lie in neighbouring slots.
void lin(mustang_data* d, cdp_gauge_lin& g, const char* label, const cdp_gauge_scale& s, uint32_t rec, uint32_t slot,
         uint32_t vals, float x, float y, float w, float h, uint8_t vertical) {
  cdp_gauge_lin_init_ext(&g, label, &s, x, y, w, h, vertical, vals == 2 ? 1 : 0);
  readout_range(rec, g);
  cdp_gauge_lin_bind_vals(src_of(d, slot), vals, 1, &g);
  // A missing record has no bands to place, so this step is left out and the gauge stays without
  // them.
  if (s.count) cdp_gauge_lin_calc_posns(&s, 0.4f, 0, &g);
  cdp_gauge_lin_add_end_marks(&g);
  cdp_gauge_lin_set_lbl_pos(&g);
}

// A boxed readout of one value or a pair, its readouts centred at x (and x2) with their bottom at
// y, as the page's texts stand on their lines: the battery readouts beside "VOLTS" and "AMPS",
// the N2 readouts beside "N2%", the fuel temperature beside its unit text, each above the line
// under its row.
void readout(mustang_data* d, cdp_gauge_tri& g, const cdp_gauge_scale& s, uint32_t rec, uint32_t slot, float x,
             float y, float h, float x2 = -1) {
  cdp_gauge_tri_init(&g, "", &s, x, y - h, 0, h);
  cdp_engn_range ro{};
  if (cdp_engn_readout_get(rec, &ro) && ro.valid) cdp_gauge_tri_set_pt(ro.min, ro.max, &g);
  // A negative x2, the default, means one readout. With a second position the gauge reads two
  // neighbouring slots and shows them left and right.
  g.rdout_cnt = x2 < 0 ? 1 : 2;
  cdp_gauge_tri_bind_vals(src_of(d, slot), g.rdout_cnt, &g);
  for (uint32_t i = 0; i < g.rdout_cnt; ++i) {
    cdp_gauge_rdout_rec& r = g.rdouts[i];
    r.x = i == 0 ? x : x2, r.y = y, r.fx = 0.5f, r.fy = 1.0f, r.size = h;
  }
}

// A readout centred on x, its bottom at y.
void place(cdp_gauge_rdout_rec& r, float x, float y, float h) {
  r.x = x, r.y = y, r.fx = 0.5f, r.fy = 1.0f, r.size = h;
}

// The normal layout's digital readouts.
void place_normal_readouts(mustang_data* d) {
  place(d->op[0].rdouts[0], 14, 292, 13);
  place(d->op[1].rdouts[0], 46, 292, 13);
  place(d->ot.rdouts[0], 83, 292, 13);
  place(d->ot.rdouts[1], 124, 292, 13);
  place(d->gen_v.rdouts[0], 161, 321, 13);
  place(d->gen_v.rdouts[1], 185, 321, 13);
  place(d->gen_a.rdouts[0], 216, 321, 13);
  place(d->gen_a.rdouts[1], 256, 321, 13);
  place(d->cab_alt.rdouts[0], 181, 517, 13);
  place(d->diff.rdouts[0], 181, 557, 13);
}

// A red limit mark across a column at a value; colour 0 (none) for an unknown limit.
void limit_mark(cdp_gauge_lin& g, float value, int32_t* slot) {
  // A negative slot asks for the next free mark and hands the number back, so the caller can take
  // the mark off again. With no free mark nothing is drawn.
  if (*slot < 0) *slot = cdp_gauge_lin_next_slot(&g);
  if (*slot < 0 || static_cast<uint32_t>(*slot) > CDP_GAUGE_LAST_MARK) return;
  // An unknown limit still fills its mark, parked at the scale's minimum, so that the mark's place
  // stays the same whether or not the limit is known.
  const cdp_gauge_mark_item it = {cdp_pt6a_valid(value) ? value : g.min, -1.0f, ""};
  cdp_gauge_lin_add_mark(&it, static_cast<uint32_t>(*slot), &g);
  g.marks[*slot].clr = cdp_pt6a_valid(value) ? BAND_RED : 0;
  g.marks[*slot].width = 2;
}

// The N1 columns, each with its target mark.
void lay_n1(mustang_data* d) {
  const cdp_gauge_scale s = record(REC_N1);
  for (uint32_t e = 0; e < MUSTANG_ENGINES; ++e) {
    cdp_gauge_lin& g = d->n1[e];
    lin(d, g, "", s, REC_N1, MUSTANG_S_N1 + e, 1, e == 0 ? 34 : 101, 26, 10, 131, 1);
    // The target mark has to be the last one added here: n1_marks finds it again as the mark
    // before mark_cnt.
    const int32_t slot = cdp_gauge_lin_next_slot(&g);
    if (slot >= 0) {
      const cdp_gauge_mark_item it = {s.count ? s.min : 0, -1.0f, ""};
      cdp_gauge_lin_add_mark(&it, static_cast<uint32_t>(slot), &g);
      g.marks[slot].clr = CYAN;
      g.marks[slot].width = 2;
    }
    place(g.rdouts[0], e == 0 ? 30 : 115, 170, 15);
  }
}

// The ITT column of each engine on its copy of record 10 with the 13-tick scale.
void lay_itt(mustang_data* d) {
  const cdp_gauge_scale s = record(REC_ITT);
  const float x0 = d->rev ? 35 : 174, y0 = d->rev ? 214 : 26;
  for (uint32_t e = 0; e < MUSTANG_ENGINES; ++e) {
    cdp_gauge_lin& g = d->itt[e];
    lin(d, g, "", s, REC_ITT, MUSTANG_S_ITT + e, 1, x0 + (e == 0 ? 0 : 67), y0, 10, 131, 1);
    // Drops the end marks that lin() has just added, so the column carries the ticks of the table
    // alone.
    g.mark_cnt = 0;
    for (const itt_tick& t : ITT_TICKS) {
      const int32_t slot = cdp_gauge_lin_next_slot(&g);
      if (slot < 0) break;
      // The table gives lengths in pixels and the mark takes them relative to the column's width
      // of 10: 17 becomes -1.7.
      const cdp_gauge_mark_item it = {t.value, -t.len / 10, ""};
      cdp_gauge_lin_add_mark(&it, static_cast<uint32_t>(slot), &g);
      // One set of labels serves both engines. It stands between the columns, at x 213 with the
      // columns at 174 and 241.
      if (e == 0) {
        cdp_gauge_copy_text(g.marks[slot].lbl.text, CDP_GAUGE_LBL_CHARS + 1, t.lbl);
        cdp_gauge_set_txt(&g.marks[slot].lbl, d->rev ? 75 : 213, cdp_gauge_lin_pos(&g, t.value), 0.5f, 0.5f,
                          d->rev ? 9 : 7);
      }
    }
    place(g.rdouts[0], x0 + (e == 0 ? -4 : 81), y0 + 146, 15);
    (void)ITT_LIMIT_TICK_LEN;
  }
}

// The fuel columns' readouts under the columns, each at its column's outer edge, in the text
// height of the page's readouts: above the columns they would stand on the "FUEL" title's line.
// Four-digit pounds in both at the readouts' height meet in the middle: the two then take the
// largest smaller height (down to 9) at which, at their widest, they stand apart.
void fuel_rdouts_under(cdp_gauge_lin& g) {
  // Tries 13, 12, 11, 10 and 9 in turn and stops at the first height that fits. If not even 9
  // fits, the loop ends with both readouts at 9.
  for (float size = 13; size >= 9; --size) {
    for (uint32_t k = 0; k < 2; ++k) {
      cdp_gauge_rdout_rec& r = g.rdouts[k];
      r.y = g.y + g.h + 3, r.fy = 0, r.size = size;
    }
    cdp_eis_t_box a{}, b{};
    // If a box cannot be measured the search ends and the height just tried stays.
    if (!cdp_eis_t_rec_rdout_box(cdp_main_ctx(), &g.rdouts[0], &g.rdout_fmt, &a) ||
        !cdp_eis_t_rec_rdout_box(cdp_main_ctx(), &g.rdouts[1], &g.rdout_fmt, &b))
      return;
    // The framed boxes' margins are blank; the left text's last column is the font's spacing.
    const float margin = 2;
    // Both boxes may use up their blank margins: with a right edge at 74 and a left edge at 70 the
    // test is 72 <= 72 and the height is accepted.
    if (a.x1 - margin <= b.x0 + margin) return;
  }
}

void lay_normal(mustang_data* d) {
  const cdp_gauge_scale op = record(REC_OP), ot = record(REC_OT);
  readout(d, d->tgt, record(REC_N1), REC_N1, MUSTANG_S_TGT, 72, 35, 15);
  lay_n1(d);
  lin(d, d->op[0], "", op, REC_OP, MUSTANG_S_OP, 1, 21, 215, 5, 59, 1);
  lin(d, d->op[1], "", op, REC_OP, MUSTANG_S_OP + 1, 1, 36, 215, 5, 59, 1);
  lin(d, d->ot, "", ot, REC_OT, MUSTANG_S_OT, 2, 101, 215, 5, 59, 1);
  // The fuel unit chooses both the gauge record and the slots, not just a text. A change of unit
  // therefore requires a new layout, which update_and_draw sees to.
  const uint32_t frec = d->kg ? REC_FQ : REC_FUEL_ALT, fslot = d->kg ? MUSTANG_S_FQ : MUSTANG_S_FUEL_ALT;
  lin(d, d->fuel, "", record(frec), frec, fslot, 2, 34, 317, 77, 91, 1);
  const uint32_t trec = d->kg ? REC_FQ_TOT : REC_FUEL_ALT_TOT;
  readout(d, d->fuel_tot, record(trec), trec, d->kg ? MUSTANG_S_FQ_TOT : MUSTANG_S_FUEL_ALT_TOT, 72, 447, 13);
  const uint32_t ffrec = d->kg ? REC_FF_KG : REC_FF_LB;
  readout(d, d->ff, record(ffrec), ffrec, d->kg ? MUSTANG_S_FF_KG : MUSTANG_S_FF_LB, 27, 467, 13, 117);
  readout(d, d->fuel_temp, record(REC_FUEL_TEMP), REC_FUEL_TEMP, MUSTANG_S_FUEL_TEMP, 57, 487, 13);
  lay_itt(d);
  readout(d, d->n2[0], record(REC_N1), REC_N1, MUSTANG_S_N2, 173, 204, 15);
  readout(d, d->n2[1], record(REC_N1), REC_N1, MUSTANG_S_N2 + 1, 253, 204, 15);
  lin(d, d->gen_v, "", record(REC_VOLTS), REC_VOLTS, MUSTANG_S_GEN_V, 2, 173, 240, 5, 63, 1);
  // Laid out on the ground record; amps_bands places the bands again at each update, from the
  // ground or the airborne record.
  lin(d, d->gen_a, "", record(REC_AMPS_GND), REC_AMPS_GND, MUSTANG_S_GEN_A, 2, 236, 240, 5, 63, 1);
  readout(d, d->batt_v, record(REC_VOLTS), REC_VOLTS, MUSTANG_S_BATT_V, 187, 354, 13);
  readout(d, d->batt_a, record(REC_BATT_A), REC_BATT_A, MUSTANG_S_BATT_A, 187, 374, 13);
  lin(d, d->cab_alt, "", record(REC_CAB_ALT), REC_CAB_ALT, MUSTANG_S_CAB_ALT, 1, 181, 423, 5, 73, 1);
  lin(d, d->cab_rate, "", record(REC_CAB_RATE), REC_CAB_RATE, MUSTANG_S_CAB_RATE, 1, 244, 423, 5, 73, 1);
  readout(d, d->lfe, d->lfe_rec, REC_CAB_ALT, MUSTANG_S_LFE, 181, 537, 13);
  // Has to follow readout(), which initialises the gauge and may set the cabin altitude's range on
  // it.
  cdp_gauge_tri_set_pt(LFE_MIN_M, LFE_MAX_M, &d->lfe);
  lin(d, d->diff, "", record(REC_DIFF), REC_DIFF, MUSTANG_S_DIFF, 1, 169, 564, 89, 5, 0);
  // One bar with two pointers reading the aileron slot and the next one, which must therefore be
  // the rudder's.
  lin(d, d->trim, "", record(REC_TRIM), REC_TRIM, MUSTANG_S_AIL, 2, 172, 636, 83, 5, 0);
  const cdp_gauge_scale fl = record(REC_FLAPS);
  cdp_gauge_dial_init(&d->flaps, "", &fl, 122, 642, 100, 100);
  cdp_gauge_dial_calc_marks(&fl, &d->flaps);
  cdp_gauge_dial_bind_val(src_of(d, MUSTANG_S_FLAPS), 0, &d->flaps);
  // Comes after the lin() calls, since these initialise the same gauges and their readouts.
  place_normal_readouts(d);
  // The list is emptied first because a layout can be repeated on the same page data. It refers to
  // gauges inside that data and so must not outlive it.
  d->normal = {};
  cdp_engn_list& l = d->normal;
  uint8_t n = 0;
  cdp_engn_list_add(&l, CDP_ENGN_K_BOX, &d->tgt, n++);
  for (cdp_gauge_lin& g : d->n1) cdp_engn_list_add(&l, CDP_ENGN_K_LIN, &g, n++);
  for (cdp_gauge_lin& g : d->op) cdp_engn_list_add(&l, CDP_ENGN_K_LIN, &g, n++);
  cdp_engn_list_add(&l, CDP_ENGN_K_LIN, &d->ot, n++);
  cdp_engn_list_add(&l, CDP_ENGN_K_LIN, &d->fuel, n++);
  for (cdp_gauge_tri* g : {&d->fuel_tot, &d->ff, &d->fuel_temp}) cdp_engn_list_add(&l, CDP_ENGN_K_BOX, g, n++);
  for (cdp_gauge_lin& g : d->itt) cdp_engn_list_add(&l, CDP_ENGN_K_LIN, &g, n++);
  for (cdp_gauge_tri& g : d->n2) cdp_engn_list_add(&l, CDP_ENGN_K_BOX, &g, n++);
  for (cdp_gauge_lin* g : {&d->gen_v, &d->gen_a}) cdp_engn_list_add(&l, CDP_ENGN_K_LIN, g, n++);
  for (cdp_gauge_tri* g : {&d->batt_v, &d->batt_a}) cdp_engn_list_add(&l, CDP_ENGN_K_BOX, g, n++);
  for (cdp_gauge_lin* g : {&d->cab_alt, &d->cab_rate}) cdp_engn_list_add(&l, CDP_ENGN_K_LIN, g, n++);
  cdp_engn_list_add(&l, CDP_ENGN_K_BOX, &d->lfe, n++);
  for (cdp_gauge_lin* g : {&d->diff, &d->trim}) cdp_engn_list_add(&l, CDP_ENGN_K_LIN, g, n++);
  cdp_engn_list_add(&l, CDP_ENGN_K_DIAL, &d->flaps, n++);
}

// The target, N1 and ITT gauges are shared with the normal layout and simply set up anew at other
// places. The remaining rows use one readout gauge per pair; for N2 it is n2[0] with both values,
// and n2[1] is not listed.
void lay_reversionary(mustang_data* d) {
  readout(d, d->tgt, record(REC_N1), REC_N1, MUSTANG_S_TGT, 72, 50, 15);
  lay_n1(d);
  lay_itt(d);
  readout(d, d->n2[0], record(REC_N1), REC_N1, MUSTANG_S_N2, 27, 389, 15, 123);
  readout(d, d->r_op, record(REC_OP), REC_OP, MUSTANG_S_OP, 27, 430, 15, 123);
  readout(d, d->r_ot, record(REC_OT), REC_OT, MUSTANG_S_OT, 27, 450, 15, 123);
  const uint32_t frec = d->kg ? REC_FQ : REC_FUEL_ALT;
  readout(d, d->r_fuel, record(frec), frec, d->kg ? MUSTANG_S_FQ : MUSTANG_S_FUEL_ALT, 27, 511, 15, 123);
  const uint32_t ffrec = d->kg ? REC_FF_KG : REC_FF_LB;
  readout(d, d->r_ff, record(ffrec), ffrec, d->kg ? MUSTANG_S_FF_KG : MUSTANG_S_FF_LB, 27, 531, 15, 123);
  readout(d, d->r_gen_v, record(REC_VOLTS), REC_VOLTS, MUSTANG_S_GEN_V, 20, 557, 15, 130);
  readout(d, d->r_gen_a, record(REC_AMPS_GND), REC_AMPS_GND, MUSTANG_S_GEN_A, 20, 577, 15, 128);
  readout(d, d->r_batt_v, record(REC_VOLTS), REC_VOLTS, MUSTANG_S_BATT_V, 130, 597, 15);
  readout(d, d->r_cab_alt, record(REC_CAB_ALT), REC_CAB_ALT, MUSTANG_S_CAB_ALT, 107, 637, 15);
  readout(d, d->r_diff, record(REC_DIFF), REC_DIFF, MUSTANG_S_DIFF, 107, 657, 15);
  readout(d, d->r_flaps, record(REC_FLAPS), REC_FLAPS, MUSTANG_S_FLAPS, 107, 683, 15);
  d->reversionary = {};
  cdp_engn_list& l = d->reversionary;
  uint8_t n = 0;
  cdp_engn_list_add(&l, CDP_ENGN_K_BOX, &d->tgt, n++);
  for (cdp_gauge_lin& g : d->n1) cdp_engn_list_add(&l, CDP_ENGN_K_LIN, &g, n++);
  for (cdp_gauge_lin& g : d->itt) cdp_engn_list_add(&l, CDP_ENGN_K_LIN, &g, n++);
  for (cdp_gauge_tri* g : {&d->n2[0], &d->r_op, &d->r_ot, &d->r_fuel, &d->r_ff, &d->r_gen_v, &d->r_gen_a,
                           &d->r_batt_v, &d->r_cab_alt, &d->r_diff, &d->r_flaps})
    cdp_engn_list_add(&l, CDP_ENGN_K_BOX, g, n++);
}

// Readout kinds of the value fields: fan speeds in percent, pressures in psi, temperatures,
// fuel and flows in the masses the page's texts name, altitudes in the altitude unit; each number alone,
// as the page's labels name the units. Differential pressure, trims and flaps keep the plain
// kind (their values are in their shown units already).
enum : uint16_t { K_PCT = 8, K_PSI = 11, K_TEMP = 14, K_VOLT = 16, K_AMP = 18, K_ALT = 21, K_FUEL = 23, K_FLOW = 25 };

void kind(cdp_gauge_rdout_fmt& f, uint16_t k) { f.kind = k, f.no_unit = 1; }

// The fuel flow in the mass unit its label names ("PPH" or "KGH", after the forced fuel unit),
// whatever the unit settings' flow unit; the mass follows the configured fuel type's density.
void flow_kind(const mustang_data* d, cdp_gauge_rdout_fmt& f) {
  cdp_gauge_rdout_in_unit(&f, K_FLOW, d->kg ? CDP_UNIT_KG_HR : CDP_UNIT_LB_HR);
}

// The fuel quantities in the mass unit the page's fuel text names ("LBS" or "KGS").
void fuel_kind(const mustang_data* d, cdp_gauge_rdout_fmt& f) {
  cdp_gauge_rdout_in_unit(&f, K_FUEL, d->kg ? CDP_UNIT_KG : CDP_UNIT_LB);
}

// Runs after every layout, because the gauges have then just been initialised. The reversionary
// branch returns early so that gauges belonging to the normal layout are not touched.
void set_kinds(mustang_data* d) {
  for (cdp_gauge_lin& g : d->n1) kind(g.rdout_fmt, K_PCT);
  for (cdp_gauge_lin& g : d->itt) kind(g.rdout_fmt, K_TEMP);
  for (cdp_gauge_tri& g : d->n2) kind(g.rdout_fmt, K_PCT);
  kind(d->tgt.rdout_fmt, K_PCT);
  if (d->rev) {
    const struct {
      cdp_gauge_tri* g;
      uint16_t k;
    } rev[] = {{&d->r_op, K_PSI},   {&d->r_ot, K_TEMP},   {&d->r_fuel, K_FUEL},     {&d->r_ff, K_FLOW},
               {&d->r_gen_v, K_VOLT}, {&d->r_gen_a, K_AMP}, {&d->r_batt_v, K_VOLT}, {&d->r_cab_alt, K_ALT}};
    for (const auto& r : rev) kind(r.g->rdout_fmt, r.k);
    // These two follow the loop because they replace the general fuel and flow formats it has just
    // set with ones fixed to the page's mass unit.
    flow_kind(d, d->r_ff.rdout_fmt);
    fuel_kind(d, d->r_fuel.rdout_fmt);
    return;
  }
  for (cdp_gauge_lin& g : d->op) kind(g.rdout_fmt, K_PSI);
  kind(d->ot.rdout_fmt, K_TEMP);
  fuel_kind(d, d->fuel.rdout_fmt);
  fuel_kind(d, d->fuel_tot.rdout_fmt);
  flow_kind(d, d->ff.rdout_fmt);
  kind(d->fuel_temp.rdout_fmt, K_TEMP);
  kind(d->gen_v.rdout_fmt, K_VOLT);
  kind(d->gen_a.rdout_fmt, K_AMP);
  kind(d->batt_v.rdout_fmt, K_VOLT);
  kind(d->batt_a.rdout_fmt, K_AMP);
  kind(d->cab_alt.rdout_fmt, K_ALT);
  kind(d->lfe.rdout_fmt, K_ALT);
}

void lay_out(mustang_data* d) {
  if (d->rev)
    lay_reversionary(d);
  else
    lay_normal(d);
  // The formats must be in place before the fuel readouts are measured below, since their width
  // depends on the unit and the digits shown.
  set_kinds(d);
  // Measured in the fuel text's mass.
  if (!d->rev) fuel_rdouts_under(d->fuel);
}

// ---- the update ----

// Demonstration values, applied after the raw reads and again before the bands.
void demo_values(mustang_data* d) {
  cdp_engn_item* s = d->slot;
  // Sets both forms of a value. The first pass needs raw, which is then rounded; the second pass
  // needs shown, which the pointers and bands read.
  auto set = [s](uint32_t n, float v) { s[n].raw = s[n].shown = v; };
  // Runs through consecutive slots from the shown target to the second engine's N1, and depends on
  // the slot order having the target marks in between.
  for (uint32_t n = MUSTANG_S_TGT; n <= MUSTANG_S_N1 + 1; ++n) set(n, DEMO_N1);
  for (uint32_t e = 0; e < MUSTANG_ENGINES; ++e) {
    set(MUSTANG_S_OP + e, sum_of(d->op[0]) / 2);
    set(MUSTANG_S_FUEL_ALT + e, sum_of(d->fuel) / 2);
    set(MUSTANG_S_FQ + e, sum_of(d->fuel) / 2);
    set(MUSTANG_S_FF_LB + e, sum_of(d->ff) / 10);
    set(MUSTANG_S_FF_KG + e, sum_of(d->ff) / 10);
    set(MUSTANG_S_ITT + e, DEMO_ITT);
    set(MUSTANG_S_N2 + e, DEMO_N2);
    set(MUSTANG_S_GEN_V + e, sum_of(d->gen_v) / 1.5f);
    set(MUSTANG_S_GEN_A + e, sum_of(d->gen_a) / 5);
    d->lim[MUSTANG_L_N1 + e] = sum_of(d->n1[0]) / 1.25f;
    // Pascals, about 20, 40, 210 and 230 psi, in the ascending order the band functions demand.
    const float op[LIMITS] = {137895.1875f, 275790.375f, 1447899.5f, 1585794.625f};
    const float ot[LIMITS] = {-25, 0, 130, 155};
    for (uint32_t i = 0; i < LIMITS; ++i) {
      // The limits lie in blocks of four per engine, so the second engine's oil pressure limits
      // start four places after MUSTANG_L_OP.
      d->lim[MUSTANG_L_OP + LIMITS * e + i] = op[i];
      d->lim[MUSTANG_L_OT + LIMITS * e + i] = ot[i];
    }
    // Dividing by 1.35 gives a caution at about 0.74 of the range's sum and the next line a
    // warning at 0.8, so on a scale with a positive sum the caution stays below the warning.
    d->lim[MUSTANG_L_ITT + 2 * e] = sum_of(d->itt[0]) / 1.35f;
    d->lim[MUSTANG_L_ITT + 2 * e + 1] = sum_of(d->itt[0]) / 1.25f;
  }
  set(MUSTANG_S_OT, 40);
  set(MUSTANG_S_OT + 1, 50);
  set(MUSTANG_S_FUEL_ALT_TOT, sum_of(d->fuel));
  set(MUSTANG_S_FQ_TOT, sum_of(d->fuel));
  set(MUSTANG_S_FUEL_TEMP, 15);
  set(MUSTANG_S_BATT_V, sum_of(d->gen_v) / 1.5f);
  set(MUSTANG_S_BATT_A, 0);
  set(MUSTANG_S_DIFF, 0);
  set(MUSTANG_S_CAB_ALT, DEMO_CAB_ALT_M);
  set(MUSTANG_S_CAB_RATE, sum_of(d->cab_rate) / 2);
  set(MUSTANG_S_AIL, sum_of(d->trim) / 2);
  set(MUSTANG_S_RUD, sum_of(d->trim) / 2);
  set(MUSTANG_S_FLAPS, d->flaps.min);
}

// Stores the limits in ascending sense, low warning first, although the input numbers run
// differently. The order matters: ascending() refuses a set stored in another one, and the timed
// bands pick their edges by position.
void read_limits(mustang_data* d) {
  for (uint32_t e = 0; e < MUSTANG_ENGINES; ++e) {
    d->lim[MUSTANG_L_N1 + e] = input(IN_N1_HI_WARN + e);
    const uint32_t op[LIMITS] = {IN_OP_LO_WARN, IN_OP_LO_CAUT, IN_OP_HI_CAUT, IN_OP_HI_WARN};
    const uint32_t ot[LIMITS] = {IN_OT_LO_WARN, IN_OT_LO_CAUT, IN_OT_HI_CAUT, IN_OT_HI_WARN};
    for (uint32_t i = 0; i < LIMITS; ++i) {
      d->lim[MUSTANG_L_OP + LIMITS * e + i] = input(op[i] + e);
      d->lim[MUSTANG_L_OT + LIMITS * e + i] = input(ot[i] + e);
    }
    d->lim[MUSTANG_L_ITT + 2 * e] = input(IN_ITT_HI_CAUT + e);
    d->lim[MUSTANG_L_ITT + 2 * e + 1] = input(IN_ITT_HI_WARN + e);
  }
}

void read_values(mustang_data* d) {
  cdp_engn_item* s = d->slot;
  // Clears the previous update's values first. Slots that are filled later or under a condition,
  // such as cabin rate, trims or flaps, would otherwise keep an old reading when their source
  // fails.
  for (uint32_t n = 0; n < MUSTANG_SLOTS; ++n) s[n].raw = INVALID;
  for (uint32_t e = 0; e < MUSTANG_ENGINES; ++e) {
    s[MUSTANG_S_TGT_MARK + e].raw = input(IN_TGT_N1_1 + e);
    s[MUSTANG_S_N1 + e].raw = input(e == 0 ? IN_N1_1 : IN_N1_2);
    s[MUSTANG_S_OP + e].raw = input(e == 0 ? IN_OP_1 : IN_OP_2);
    s[MUSTANG_S_OT + e].raw = input(e == 0 ? IN_OT_1 : IN_OT_2);
    // One flow reading goes into two slots because each has its own rounding step, matched to the
    // unit in which it is shown.
    s[MUSTANG_S_FF_LB + e].raw = s[MUSTANG_S_FF_KG + e].raw = input(e == 0 ? IN_FFLOW_1 : IN_FFLOW_2);
    s[MUSTANG_S_ITT + e].raw = input(e == 0 ? IN_ITT_1 : IN_ITT_2);
    s[MUSTANG_S_N2 + e].raw = input(e == 0 ? IN_N2_1 : IN_N2_2);
    s[MUSTANG_S_GEN_V + e].raw = input(IN_GEN_V_1 + e);
    s[MUSTANG_S_GEN_A + e].raw = input(IN_ALT_AMPS_1 + e);
  }
  s[MUSTANG_S_FUEL_ALT].raw = input(IN_FUEL_ALT_L);
  s[MUSTANG_S_FUEL_ALT + 1].raw = input(IN_FUEL_ALT_R);
  s[MUSTANG_S_FQ].raw = input(IN_FQ_L);
  s[MUSTANG_S_FQ + 1].raw = input(IN_FQ_R);
  s[MUSTANG_S_FUEL_TEMP].raw = input(IN_FUEL_TEMP);
  s[MUSTANG_S_BATT_V].raw = input(IN_BATT_VOLTS_1);
  s[MUSTANG_S_BATT_A].raw = input(IN_BATT_AMPS_1);
  // The flap angle is taken only while its validity discrete is on; otherwise the slot stays
  // INVALID and the flap text is empty.
  if (dscrt_on(DI_FLAP_POS_VALID)) s[MUSTANG_S_FLAPS].raw = input(IN_FLAPS);
  read_limits(d);
}

// The target fan speed and thrust-mode text of each engine and the shown target.
void thrust(mustang_data* d) {
  float tgt[MUSTANG_ENGINES] = {INVALID, INVALID};
  for (uint32_t e = 0; e < MUSTANG_ENGINES; ++e) {
    mustang_fadec f{};
    f.status_ok = status_word(e, &f.status);
    f.tla = input(IN_TLA_1 + e);
    f.n1_to = input(IN_N1_TO_1 + e), f.n1_clb = input(IN_N1_CLB_1 + e), f.n1_cru = input(IN_N1_CRU_1 + e);
    const mustang_thrust_t m = cdp_pg_eis_mustang_thrust(&f, &tgt[e]);
    d->thrust[e] = cdp_pg_eis_mustang_thrust_text(m);
    const uint8_t det = detent(e);
    // The text is highlighted when the lever rests in the detent of the active mode. This compares
    // the detent code directly with the enum, so the enum's numbering must match the packet's.
    d->thrust_hl[e] = m != MUSTANG_THRUST_NONE && det == static_cast<uint8_t>(m) ? 1 : 0;
  }
  const bool ok_0 = cdp_pt6a_valid(tgt[0]), ok_1 = cdp_pt6a_valid(tgt[1]);
  // With two known targets the lower one is shown: 0.95 and 0.93 give 0.93. With one known target
  // that one is used, and with none the readout is blank.
  d->slot[MUSTANG_S_TGT].raw = ok_0 && ok_1 ? std::fmin(tgt[0], tgt[1]) : ok_0 ? tgt[0] : ok_1 ? tgt[1] : INVALID;
}

// The caller decides what an unreadable mode word means: the N2 and ITT states take it as a clear
// bit, the current bands as a set one.
bool mode_bit(uint32_t e, uint32_t bit, bool unreadable) {
  uint32_t v = 0;
  return mode_word(e, &v) ? (v & bit) != 0 : unreadable;
}

void texts_and_states(mustang_data* d) {
  static const char* const CHNL[4] = {"", "A", "B", ""};
  for (uint32_t e = 0; e < MUSTANG_ENGINES; ++e) d->chnl[e] = d->maint ? CHNL[channel(e)] : "";
  thrust(d);
  uint32_t m0 = 0, m1 = 0;
  const bool ok0 = mode_word(0, &m0), ok1 = mode_word(1, &m1);
  d->sync = cdp_pg_eis_mustang_sync_text(ok0, m0, ok1, m1);
  // This may change d->kg while the gauges still follow the old unit. update_and_draw compares it
  // with the earlier value and lays the page out again.
  d->kg = cdp_pg_eis_mustang_apply_fuel_unit() ? 1 : 0;
  d->fuel_txt = d->kg ? "KGS" : "LBS";
  d->ff_txt = d->kg ? "KGH" : "PPH";
  flow_kind(d, d->rev ? d->r_ff.rdout_fmt : d->ff.rdout_fmt);
  if (d->rev) {
    fuel_kind(d, d->r_fuel.rdout_fmt);
  } else {
    fuel_kind(d, d->fuel.rdout_fmt);
    fuel_kind(d, d->fuel_tot.rdout_fmt);
  }
  // Two discretes per engine can call for the text; either is enough.
  d->ign[0] = dscrt_on(DI_START_1) || dscrt_on(DI_START_1_B) ? "IGN" : "";
  d->ign[1] = dscrt_on(DI_START_2) || dscrt_on(DI_START_2_B) ? "IGN" : "";
  for (uint32_t e = 0; e < MUSTANG_ENGINES; ++e) {
    const bool run_bit = !d->demo && mode_bit(e, 1u, false);
    d->n1_state[e] = !d->demo && dscrt_on(DI_N1_WARN + e) ? STATE_WARN : STATE_DIM;
    // The warning discrete outranks the caution discrete, and both outrank the temperature itself.
    // Without them the column is dimmed below 199.5, just under the scale's first tick at 200. The
    // negated test further down dims a NaN as well.
    const float itt = d->slot[MUSTANG_S_ITT + e].raw;
    if (!d->demo && dscrt_on(DI_ITT_WARN + e))
      d->itt_state[e] = STATE_WARN;
    else if (!d->demo && dscrt_on(DI_ITT_CAUT + e))
      d->itt_state[e] = STATE_CAUT;
    else
      d->itt_state[e] = d->maint || run_bit || !(itt >= 199.5f) ? STATE_DIM : STATE_NORMAL;
    d->n2_state[e] = !d->demo && dscrt_on(DI_N2_WARN + e) ? uint8_t{STATE_WARN} : run_bit ? uint8_t{6} : uint8_t{1};
    float& caut = d->lim[MUSTANG_L_ITT + 2 * e];
    float& warn = d->lim[MUSTANG_L_ITT + 2 * e + 1];
    // Both names are references into d->lim, so this clears the stored limits. A caution above its
    // warning discards the pair, whereas a missing caution alone is accepted and itt_bands then
    // shows no yellow band.
    if (!cdp_pt6a_valid(warn) || (cdp_pt6a_valid(caut) && caut > warn)) caut = warn = INVALID;
  }
  if (d->demo) d->sync = "";
}

// Works on the raw values before rounding. A generator voltage of -2.1 becomes 0, while -3.5 is
// kept and shown as measured.
void dead_bands(mustang_data* d) {
  cdp_engn_item* s = d->slot;
  for (uint32_t n : {uint32_t{MUSTANG_S_GEN_V}, uint32_t{MUSTANG_S_GEN_V + 1}, uint32_t{MUSTANG_S_BATT_V}})
    if (s[n].raw >= VOLTS_DEAD && s[n].raw <= 0) s[n].raw = 0;
  for (uint32_t e = 0; e < MUSTANG_ENGINES; ++e) {
    float& a = s[MUSTANG_S_GEN_A + e].raw;
    if (a >= -AMPS_DEAD && a <= AMPS_DEAD && dscrt_on(DI_GEN_OFF + e)) a = 0;
  }
}

void cabin(mustang_data* d) {
  cdp_engn_item* s = d->slot;
  const float cab = input(IN_CABIN_PRESS);
  float alt = INVALID;
  const bool alt_ok = cdp_pt6a_valid(cab) && utl_pres_to_alt(cab, &alt);
  if (alt_ok) s[MUSTANG_S_CAB_ALT].raw = alt;
  bool settled = false;
  double y = INVALID;
  // The filter is stepped at every call, also without a valid altitude, so that it learns about
  // gaps. Its output counts only once it reports itself settled.
  utl_iir2_step(alt_ok, alt_ok ? static_cast<double>(alt) : 0.0, &d->rate_k, &d->rate_st, &settled, &y);
  s[MUSTANG_S_CAB_RATE].raw = settled ? valid_or_inv(static_cast<float>(y)) : INVALID;
  d->cab_target = reg_float(TAG_CAB_TARGET);
  s[MUSTANG_S_LFE].raw = reg_float(TAG_LFE);
  float stat = INVALID;
  // The difference needs both pressures; if either is missing the slot keeps the INVALID set by
  // read_values.
  if (cdp_pt6a_valid(cab) && iop_air_get_stat_prs(&stat) && cdp_pt6a_valid(stat)) {
    // Cabin minus outside pressure, from pascals to psi: 55158 Pa gives about 8 psi. A difference
    // of 1000 Pa is about 0.145 psi, inside the dead band, and is shown as 0.
    const float psi = (cab - stat) * DIFF_PSI_PER_PA;
    s[MUSTANG_S_DIFF].raw = std::fabs(psi) < DIFF_DEAD_PSI ? 0 : psi;
  }
}

float trim_offset(uint32_t tag) { return reg_float(tag); }

void trims(mustang_data* d) {
  d->slot[MUSTANG_S_AIL].raw = cdp_pg_eis_mustang_trim(input(IN_AIL_A), input(IN_AIL_B), trim_offset(TAG_AIL_OFS));
  d->slot[MUSTANG_S_RUD].raw = cdp_pg_eis_mustang_trim(input(IN_RUD_A), input(IN_RUD_B), trim_offset(TAG_RUD_OFS));
}

// Inside digital readout range n (item 6211 + n); a range not configured holds every value.
bool in_range(float v, uint32_t n) {
  cdp_engn_range ro{};
  if (!cdp_engn_readout_get(n, &ro) || !ro.valid) return true;
  return v >= ro.min && v <= ro.max;
}

// Adds the rounded values, so the total agrees with the two numbers on the page. One unknown or
// out-of-range side makes the total unknown; showing the other side alone would look like the
// whole quantity.
float total(const cdp_engn_item* s, uint32_t a, uint32_t range) {
  const float x = s[a].shown, y = s[a + 1].shown;
  if (!cdp_pt6a_valid(x) || !cdp_pt6a_valid(y) || !in_range(x, range) || !in_range(y, range)) return INVALID;
  return x + y;
}

// The order carries dependencies: raw values first, then the demonstration's replacements, then
// texts and states that look at them, then the corrections to raw values, then rounding, and last
// whatever is derived from rounded values.
void update(mustang_data* d) {
  const uint8_t rev = eis_pg_layout_narrow_now(d->wnd_w) ? 1 : 0;
  d->maint = reg_byte(TAG_MAINT) ? 1 : 0;
  uint8_t demo_set[DEMO_FAIL_FLAGS] = {};
  demo_get_2116(demo_set);
  d->demo = cdp_pg_eis_mustang_demo_on(SYS_get_mode(), demo_set) ? 1 : 0;
  read_values(d);
  if (d->demo) demo_values(d);
  texts_and_states(d);
  // The wanted layout is only noted here. d->rev must go on describing the gauges as they are laid
  // out until update_and_draw has replaced them.
  d->want_rev = rev;
  if (!d->demo) {
    dead_bands(d);
    cabin(d);
    trims(d);
  }
  // Zero in scroll_ms means that no scrolling is pending; 45 s after the last scroll message the
  // position returns to the start.
  if (d->scroll_ms != 0 && tsk_usr_get_timer() - d->scroll_ms > SCROLL_RESET_MS) d->scroll = 0, d->scroll_ms = 0;
  cdp_engn_item* s = d->slot;
  for (uint32_t n = 0; n < MUSTANG_SLOTS; ++n) s[n].raw = valid_or_inv(s[n].raw);
  cdp_gauge_round_vals(s, MUSTANG_SLOTS);
  if (!d->demo) {
    // Has to follow the rounding, both because total() reads the shown values and because rounding
    // would overwrite the result.
    s[MUSTANG_S_FUEL_ALT_TOT].shown = total(s, MUSTANG_S_FUEL_ALT, RDOUT_FUEL_ALT);
    s[MUSTANG_S_FQ_TOT].shown = total(s, MUSTANG_S_FQ, RDOUT_FQ);
  }
  d->flaps_txt = d->demo ? "UP" : cdp_pg_eis_mustang_flaps_text(s[MUSTANG_S_FLAPS].shown);
}

// ---- bands ----

// The time spent in a band, from its entry time (0: not in it).
uint32_t time_in(bool in, uint32_t* since) {
  const uint32_t now = tsk_usr_get_timer();
  // Leaving the band for a single update clears the entry time, so the next entry starts counting
  // from zero again.
  if (!in) {
    *since = 0;
    return 0;
  }
  if (*since == 0) *since = now != 0 ? now : 1;
  // Unsigned subtraction gives the right time even when the 32-bit count has wrapped in between:
  // entry at 4294967000 and now 704 make 1000 ms.
  return now - *since;
}

void n1_marks(mustang_data* d) {
  for (uint32_t e = 0; e < MUSTANG_ENGINES; ++e) {
    cdp_gauge_lin& g = d->n1[e];
    // Holds because the limit mark is taken out of the count at the end of each pass; otherwise
    // the last mark would be the limit and the target would overwrite it.
    int32_t slot = g.mark_cnt > 0 ? g.mark_cnt - 1 : -1;
    // The target mark is the last laid out; the limit mark follows it.
    if (slot >= 0) {
      const float t = d->slot[MUSTANG_S_TGT_MARK + e].shown;
      const cdp_gauge_mark_item it = {cdp_pt6a_valid(t) ? t : g.min, -1.0f, ""};
      const uint32_t clr = cdp_pt6a_valid(t) ? CYAN : 0;
      // Adding to the same slot again moves the existing target mark instead of using up another
      // one.
      cdp_gauge_lin_add_mark(&it, static_cast<uint32_t>(slot), &g);
      g.marks[slot].clr = clr;
      g.marks[slot].width = 2;
    }
    int32_t lim_slot = -1;
    limit_mark(g, d->lim[MUSTANG_L_N1 + e], &lim_slot);
    if (lim_slot >= 0) g.mark_cnt = static_cast<uint8_t>(lim_slot);   // re-added at every update
  }
}

void itt_bands(mustang_data* d) {
  for (uint32_t e = 0; e < MUSTANG_ENGINES; ++e) {
    cdp_gauge_lin& g = d->itt[e];
    cdp_gauge_scale s = record(REC_ITT);
    const float caut = d->lim[MUSTANG_L_ITT + 2 * e], warn = d->lim[MUSTANG_L_ITT + 2 * e + 1];
    // With both limits known the yellow band runs from caution to warning. With only the warning
    // known, the record's edges stay and the second band loses its colour. Without a warning the
    // configured record is used unchanged.
    if (cdp_pt6a_valid(warn) && s.count >= 2) {
      if (cdp_pt6a_valid(caut)) {
        s.val[0] = caut, s.val[1] = warn, s.extra[1] = BAND_YELLOW;
      } else {
        s.extra[1] = 0;
      }
    }
    if (s.count) cdp_gauge_lin_calc_posns(&s, 0.4f, 0, &g);
    int32_t slot = -1;
    limit_mark(g, warn, &slot);
    // Gives the limit's slot back, so marks do not accumulate from update to update.
    if (slot >= 0) g.mark_cnt = static_cast<uint8_t>(slot);
  }
}

void oil_bands(mustang_data* d) {
  const bool plain = d->maint || d->rev;
  for (uint32_t e = 0; e < MUSTANG_ENGINES && !d->rev; ++e) {
    cdp_gauge_scale s = record(REC_OP);
    const float* l = &d->lim[MUSTANG_L_OP + LIMITS * e];
    const float v = d->slot[MUSTANG_S_OP + e].shown;
    const bool ok = ascending(l) && cdp_pt6a_valid(v);
    // The edges belong to the warning side at the top and to the caution side at the bottom: a
    // pressure exactly at l[0] counts as low caution, one exactly at l[1] is already normal. An
    // unknown pressure or unusable limits reset the time.
    const uint32_t low = time_in(ok && v >= l[0] && v < l[1], &d->op_low_ms[e]);
    const uint32_t high = time_in(ok && v > l[2] && v <= l[3], &d->op_high_ms[e]);
    // If the limits are unusable op_bands leaves the record alone, and the configured bands are
    // shown provided there are some.
    if (cdp_pg_eis_mustang_op_bands(&s, l, plain, low, high) || s.count) cdp_gauge_lin_calc_posns(&s, 0.4f, 0, &d->op[e]);
  }
  if (d->rev) return;
  cdp_gauge_scale s = record(REC_OT);
  uint32_t high = 0;
  float l[LIMITS];
  // Merges the two engines' limits into one set here, because the timing below needs the same
  // edges as the bands. That is why ot_bands is later called without a second set.
  for (uint32_t i = 0; i < LIMITS; ++i)
    l[i] = cdp_pt6a_valid(d->lim[MUSTANG_L_OT + i]) ? d->lim[MUSTANG_L_OT + i] : d->lim[uint32_t{MUSTANG_L_OT} + LIMITS + i];
  for (uint32_t e = 0; e < MUSTANG_ENGINES; ++e) {
    const float v = d->slot[MUSTANG_S_OT + e].shown;
    const bool in = ascending(l) && cdp_pt6a_valid(v) && v > l[2] && v <= l[3];
    // The scale is shared, so the engine that has been in the band longer decides the code.
    high = std::max(high, time_in(in, &d->ot_high_ms[e]));
  }
  if (cdp_pg_eis_mustang_ot_bands(&s, l, nullptr, plain, high) || s.count) cdp_gauge_lin_calc_posns(&s, 0.4f, 0, &d->ot);
}

void amps_bands(mustang_data* d) {
  // Starts at 0 so that an unanswered ground query counts as airborne.
  uint8_t grnd = 0;
  iop_get_on_grnd(&grnd);
  const bool on_ground = grnd == 1;
  float alt = INVALID;
  if (!iop_air_get_prs_alt(&alt)) alt = INVALID;
  // An altitude that cannot be read reaches the rule as INVALID and sets the flag.
  d->high_alt = cdp_pg_eis_mustang_high_alt(d->high_alt != 0, valid_or_inv(alt)) ? 1 : 0;
  cdp_gauge_scale s = record(on_ground ? REC_AMPS_GND : REC_AMPS_AIR);
  const bool bit1 = mode_bit(0, 2u, true) || mode_bit(1, 2u, true);
  // Decides whether the record's second set of edges applies. On the ground it does when both mode
  // words are readable with this bit clear; in the air it does below the high-altitude threshold.
  const bool replace = on_ground ? !bit1 : !d->high_alt;
  // The second set is entries 7 to 9, so the record needs at least ten. With a shorter record the
  // first set stays in use.
  if (replace && s.count >= 10)
    for (uint32_t i = 0; i < 3; ++i) s.val[i] = s.val[7 + i];
  uint32_t in_band = 0;
  for (uint32_t e = 0; e < MUSTANG_ENGINES; ++e) {
    const float v = d->slot[MUSTANG_S_GEN_A + e].shown;
    const bool in = s.count >= 2 && cdp_pt6a_valid(v) && v > s.val[0] && v <= s.val[1];
    in_band = std::max(in_band, time_in(in, &d->amps_ms[e]));
  }
  if (s.count >= 2 && in_band > 0) {
    // On the ground with the bit set the band is tolerated at first: code 1 up to 120 s, caution
    // up to 300 s, then warning. Otherwise it is a caution at once and a warning after 120 s.
    // After 200 s the two cases therefore give 8 and 11.
    if (on_ground && bit1)
      s.zone[1] = in_band > AMPS_WARN_MS ? uint8_t{STATE_WARN} : in_band > AMPS_CAUT_MS ? uint8_t{STATE_CAUT} : uint8_t{1};
    else
      s.zone[1] = in_band > AMPS_CAUT_MS ? STATE_WARN : STATE_CAUT;
  }
  if (s.count && !d->rev) cdp_gauge_lin_calc_posns(&s, 0.4f, 0, &d->gen_a);
}

void cabin_bands(mustang_data* d) {
  if (d->rev) return;
  uint8_t grnd = 0;
  iop_get_on_grnd(&grnd);
  const bool on_ground = grnd == 1;
  cdp_gauge_scale s = record(REC_CAB_ALT);
  // Picks one of three sets of bands in the same record: entries from 4 on the ground, from 7 in
  // the air once the high-altitude message is set, and the first ones otherwise.
  const uint32_t from = on_ground ? 4 : sys_usr_alrt_is_set_text("HIGH ALT CHKD") ? 7 : 0;
  // The last entry copied is from + 2, so a record too short for the chosen set keeps its first
  // bands.
  if (from != 0 && s.count > from + 2) {
    for (uint32_t i = 0; i < 3; ++i) {
      s.val[i] = s.val[from + i], s.extra[i] = s.extra[from + i], s.zone[i] = s.zone[from + i];
      if (on_ground && (d->maint || d->rev)) s.zone[i] = 1;
    }
  }
  if (s.count) cdp_gauge_lin_calc_posns(&s, 0.4f, 0, &d->cab_alt);
}

// A pointer beyond its scale: at `out` pointing by `below` or `above`, else at `in` by `inside`
// (an unknown value counts as inside).
void out_of_range_ptr(cdp_gauge_lin& g, float v, float out, int32_t below, int32_t above, float in, int32_t inside) {
  cdp_gauge_ptr& p = g.ptrs[0];
  // A value exactly at an end of the scale still counts as inside.
  const bool low = cdp_pt6a_valid(v) && v < g.min, high = cdp_pt6a_valid(v) && v > g.max;
  p.at = low || high ? out : in;
  p.dir_code = low ? below : high ? above : inside;
}

void pointers(mustang_data* d) {
  if (d->rev) return;
  const cdp_engn_item* s = d->slot;
  out_of_range_ptr(d->cab_alt, s[MUSTANG_S_CAB_ALT].shown, 170, 1, 0, 180, 3);
  out_of_range_ptr(d->cab_rate, s[MUSTANG_S_CAB_RATE].shown, 233, 1, 0, 243, 3);
  out_of_range_ptr(d->diff, s[MUSTANG_S_DIFF].shown, 579, 2, 3, 567, 0);
}

void bands(mustang_data* d) {
  // Repeated because rounding has changed the shown values since the first pass, and a new layout
  // in between may have changed the ranges they are derived from.
  if (d->demo) demo_values(d);
  pointers(d);
  n1_marks(d);
  itt_bands(d);
  oil_bands(d);
  if (!d->rev) amps_bands(d);
  cabin_bands(d);
}

// ---- drawing ----

void text(float x, float y, float h, const char* t, uint32_t fg = WHITE, float fx = 0.5f) {
  const gdi_text_plc plc = {x, y, 2, h, BG, fg, fx, 1.0f, 0};
  gdi_draw_text(&plc, t);
}

// Takes lengths and not an end point: a dx of 18 from x 27 ends at 45.
void line(float x, float y, float dx, float dy) { gdi_draw_line(x, y, x + dx, y + dy, 1, WHITE); }

void background(cdp_ctx* ctx, const mustang_data* d) {
  static const cdp_cnvs_item ITEM = {nullptr, nullptr};
  const cdp_engn_fill f = {BG};
  const cdp_cnvs_cmd cmds[] = {{CDP_ENGN_CNVS_FILL, 0, 0, &f}};
  const cdp_cnvs_cmd_list bg = {cmds, 1, cdp_engn_cnvs_cbs, CDP_CNVS_OPS, 1};
  // Fills the page before anything else is drawn, since frames, gauges and texts are laid over it.
  cdp_cnvs_draw_cmd_list(ctx, &bg, &ITEM, -1);
  const float w = d->rev ? 153 : 281, h = d->rev ? 690 : 746;
  gdi_draw_rect_outline(-2, -2, w, h, 2, WHITE);
}

void normal_frame() {
  struct lbl {
    const char* t;
    float x, y;
    bool left;
  };
  // The degree labels are split into two literals because C is a hexadecimal digit: written as
  // one, the escape would take it in as part of the character code.
  static const lbl LBLS[] = {
      {"N1%", 72, 13, false},           {"ITT \x91" "C", 213, 13, false}, {"OIL", 72, 197, false},
      {"N2%", 213, 204, false},         {"PSI", 31, 210, false},          {"DC", 213, 222, false},
      {"\x91" "C", 104, 210, false},    {"VOLTS", 173, 235, false},       {"FUEL", 72, 310, false},
      {"AMPS", 236, 235, false},        {"\x91" "C", 85, 487, false},     {"BATTERY", 213, 334, false},
      {"CAS", 72, 505, false},          {"VOLTS", 213, 354, true},        {"CABIN PRESS", 213, 392, false},
      {"AMPS", 213, 374, true},         {"ALT FT", 181, 405, false},      {"RATE FPM", 244, 405, false},
      {"DEST ELV", 213, 537, true},     {"DIFF PSI", 203, 557, true},     {"TRIM", 213, 607, false},
      {"AILERON", 213, 620, false},     {"RUDDER", 213, 661, false},      {"FLAPS", 213, 679, false}};
  for (const lbl& l : LBLS) text(l.x, l.y, 9, l.t, WHITE, l.left ? 0.0f : 0.5f);
  text(213, 418, 7, "X1000");
  line(146, 0, 0, 742);
  for (float y : {184.0f, 297.0f, 492.0f}) line(0, y, 146, 0);
  for (float y : {184.0f, 209.0f, 379.0f, 594.0f, 666.0f}) line(146, y, 132, 0);
  // These four lines form the two corners under the fuel column, running inwards from x 27 to 45
  // and from 118 to 100, with the total between them.
  line(27, 433, 0, 8);
  line(27, 441, 18, 0);
  line(118, 433, 0, 8);
  line(118, 441, -18, 0);
}

void reversionary_frame() {
  struct lbl {
    const char* t;
    float x, y;
  };
  static const lbl LBLS[] = {{"N1%", 72, 15},         {"ITT \x91" "C", 75, 200}, {"N2%", 75, 389},
                             {"OIL", 75, 410},        {"PSI", 75, 430},          {"\x91" "C", 75, 450},
                             {"FUEL", 75, 471},       {"\x91" "C", 88, 531},     {"DC VOLTS", 75, 557},
                             {"DC AMPS", 75, 577},    {"BATT VOLTS", 59, 597},   {"CABIN PRESS", 75, 617},
                             {"ALT FT", 43, 637},     {"DIFF PSI", 48, 657},     {"FLAPS", 43, 683}};
  for (const lbl& l : LBLS) text(l.x, l.y, 12, l.t);
  for (float y : {185.0f, 369.0f, 395.0f, 456.0f, 537.0f, 602.0f, 663.0f}) line(0, y, 151, 0);
}

// The readout texts: control channels, thrust modes, "SYNC", fuel units, ignition and flaps.
void readout_texts(const mustang_data* d) {
  const float h = d->rev ? 15 : 13;
  text(20, 13, 9, d->chnl[0], CYAN);
  text(124, 13, 9, d->chnl[1], CYAN);
  for (uint32_t e = 0; e < MUSTANG_ENGINES; ++e)
    text(e == 0 ? 34 : 111, 182, 9, d->thrust[e], d->thrust_hl[e] ? CYAN : WHITE);
  text(72, 182, 9, d->sync, CYAN);
  if (!d->rev) {
    cdp_gauge_txt fuel, ff;
    // The unit texts are placed by the exported function, so the page and other users of it get
    // the same positions.
    cdp_pg_eis_mustang_unit_txts(d, &fuel, &ff);
    for (const cdp_gauge_txt* t : {&fuel, &ff}) text(t->x, t->y, t->size, t->text, WHITE, t->fx);
    text(184, 170, 9, d->ign[0], 0xFF00FF00u);
    text(241, 170, 9, d->ign[1], 0xFF00FF00u);
    text(213, 700, h, d->flaps_txt);
  } else {
    text(75, 491, 9, d->fuel_txt);
    text(75, 511, 9, d->ff_txt);
  }
}

void draw_list(cdp_ctx* ctx, mustang_data* d) {
  if (d->rev)
    cdp_engn_list_run(ctx, &d->reversionary, d->vis_rev, MUSTANG_LIST);
  else
    cdp_engn_list_run(ctx, &d->normal, d->vis_normal, MUSTANG_LIST);
}

void event_markers(mustang_data* d) {
  for (uint32_t e = 0; e < MUSTANG_ENGINES; ++e) {
    const uint8_t ch = channel(e);
    // Each engine has two neighbouring temperature inputs, one per channel: 148 and 149 for the
    // first engine, 150 and 151 for the second. If neither channel is known to be in control the
    // temperature is recorded as INVALID.
    const uint32_t rat = IN_RAT_1_A + 2 * e + (ch == 2 ? 1 : 0);
    // The record takes the raw values, before the rounding that serves the page.
    const mustang_trend_vals v = {serial(e), ch == 1 || ch == 2 ? input(rat) : INVALID, d->slot[MUSTANG_S_N1 + e].raw,
                                  d->slot[MUSTANG_S_N2 + e].raw, d->slot[MUSTANG_S_ITT + e].raw,
                                  d->slot[MUSTANG_S_FF_LB + e].raw};
    // Called whether or not the event is on, because the off state is what clears the latch for
    // the next event.
    cdp_pg_eis_mustang_event_marker(dscrt_on(DI_EVENT + e), &d->latch[e], &v);
  }
}

void draw(cdp_ctx* ctx, mustang_data* d) {
  // Trend records are limited to units whose identity has one of these bits, so other displays
  // showing the same page do not write them.
  if ((SYS_get_this_lru() & LRU_MFD) != 0) event_markers(d);
  background(ctx, d);
  if (d->rev) {
    reversionary_frame();
    draw_list(ctx, d);
    // Drawn after the list so that the box lies over the place of the flap readout when the
    // position is unknown.
    if (!cdp_pt6a_valid(d->slot[MUSTANG_S_FLAPS].shown)) gdi_draw_outlined_rect_at(107, 683, 25, 15, 0, 0);
  } else {
    normal_frame();
    draw_list(ctx, d);
  }
  readout_texts(d);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// ---- messages ----

// The update, the gauges laid out again when the layout or the fuel unit changed, the bands and
// the drawing.
void update_and_draw(cdp_ctx* ctx, mustang_data* d) {
  // Kept from before the update, which overwrites d->kg; without it a change of unit would go
  // unnoticed and the fuel gauges would stay on the other unit's slots.
  const uint8_t kg = d->kg;
  update(d);
  if (d->want_rev != d->rev || kg != d->kg) {
    d->rev = d->want_rev;
    // The new layout comes before the bands, since these write into the gauges and would otherwise
    // be lost in the initialisation.
    lay_out(d);
  }
  bands(d);
  draw(ctx, d);
}

void open(cdp_ctx* ctx, cdp_page_inst* p) {
  auto* d = static_cast<mustang_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(mustang_data), 0));
  // Without memory the page has no data, and the handler ignores its later messages.
  if (!d) return;
  // Zero is a meaningful start for the rest of the state: no band entered, no event latched, no
  // scrolling pending.
  memset(d, 0, sizeof *d);
  d->mark = MUSTANG_MARK;
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, ctx->page_w, ctx->page_h, CDP_WND_CMP);
  static const uint32_t NO_FIELDS = CDP_FLD_LIST_END;
  cdp_fld_utl_reg_flds(p, &NO_FIELDS);
  p->fld_sel = 0xFF;
  for (uint32_t n = 0; n < MUSTANG_SLOTS; ++n) d->slot[n] = {STEPS[n], INVALID, INVALID};
  for (float& l : d->lim) l = INVALID;
  d->wnd_w = ctx->page_w;
  // The layout, the unit and the elevation record below must be known before lay_out, which
  // chooses gauges, slots and ranges by them.
  d->rev = eis_pg_layout_narrow_now(d->wnd_w) ? 1 : 0;
  d->kg = SYS_get_fuel_units() == MUSTANG_FUEL_KG ? 1 : 0;
  d->lfe_rec = {};
  d->lfe_rec.count = 1, d->lfe_rec.min = LFE_MIN_M, d->lfe_rec.max = LFE_MAX_M;
  d->lfe_rec.val[0] = LFE_MAX_M, d->lfe_rec.extra[0] = 6, d->lfe_rec.zone[0] = 0;
  d->rate_k = {-1.8684403951949367, 0.8737027300113839, 0.021049552730762432, 0, -0.021049552730762432,
               RATE_SETTLE_MS, tsk_usr_get_timer};
  // The memset left these as null pointers; they become empty strings so that they can be handed
  // to the text functions before the first update.
  for (const char** t : {&d->chnl[0], &d->chnl[1], &d->thrust[0], &d->thrust[1], &d->sync, &d->ign[0], &d->ign[1],
                         &d->flaps_txt})
    *t = "";
  d->fuel_txt = d->kg ? "KGS" : "LBS";
  d->ff_txt = d->kg ? "KGH" : "PPH";
  memset(d->vis_normal, CDP_EIS_VIS_ON, sizeof d->vis_normal);
  memset(d->vis_rev, CDP_EIS_VIS_ON, sizeof d->vis_rev);
  lay_out(d);
  ctx->cur = p;
  cdp_main_set_page_tick(ctx, p, EIS_TICK_MS);
  // Asks for an update at once, so the page does not wait for its first tick to get values.
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void scroll(cdp_ctx* ctx, mustang_data* d) {
  if (SYS_get_state() != SYS_STATE_SCROLL) return;
  // A nonzero first byte scrolls back and zero scrolls on; the limits at 0 and 0xFF keep the
  // position from wrapping round.
  if (ctx->msg->data[0] != 0) {
    if (d->scroll > 0) --d->scroll;
  } else if (d->scroll < 0xFF) {
    ++d->scroll;
  }
  d->scroll_ms = tsk_usr_get_timer();
  // Zero is reserved for "not scrolling", so a timer that happens to stand at 0 is stored as 1.
  if (d->scroll_ms == 0) d->scroll_ms = 1;
  if (!d->rev) draw_list(ctx, d);
}

}  // namespace

extern "C" mustang_data* cdp_pg_eis_mustang_data(const cdp_page_inst* page) { return data_of(page); }

// The flow unit between the two flows on their line; the fuel unit on the total's line, right of
// the fuel bracket's corner (left of it, it would cross the bracket's foot).
extern "C" void cdp_pg_eis_mustang_unit_txts(const mustang_data* d, cdp_gauge_txt* fuel, cdp_gauge_txt* ff) {
  // With a null argument neither text is written, so the caller must not use them in that case.
  if (!d || !fuel || !ff) return;
  cdp_gauge_set_txt(fuel, FUEL_TXT_X, 447, 0, 1, 9);
  cdp_gauge_copy_text(fuel->text, sizeof fuel->text, d->fuel_txt);
  // Centred at 72, halfway between the two flow readouts at 27 and 117.
  cdp_gauge_set_txt(ff, 72, 467, 0.5f, 1, 9);
  cdp_gauge_copy_text(ff->text, sizeof ff->text, d->ff_txt);
}

extern "C" void cdp_pg_eis_cessna_mustang_hndlr(cdp_ctx* ctx) {
  if (!ctx || !ctx->msg) return;
  cdp_page_inst* p = ctx->cur;
  const uint16_t op = ctx->msg->op;
  // Opening is handled before the data is looked up, since it is what creates the data and its
  // mark.
  if (op == CDP_OP_OPEN) {
    if (p) open(ctx, p);
    return;
  }
  mustang_data* d = data_of(p);
  if (!d) return;
  switch (op) {
    // Drawing and updating do the same full pass, so a redraw also reads the inputs and advances
    // the timed bands.
    case CDP_OP_DRAW:
    case CDP_OP_UPDATE: update_and_draw(ctx, d); break;
    // A change of focus redraws the gauges from the values already held, without reading inputs or
    // recomputing bands.
    case OP_FOCUS_IN:
    case OP_FOCUS_OUT:
      draw_list(ctx, d);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case OP_SKEY: scroll(ctx, d); break;
    // Clearing the latches lets an event input that is still on write another record at the next
    // drawing.
    case OP_START_UP: d->latch[0] = d->latch[1] = 0; break;
    default: break;
  }
}
