// The Embraer jet engine page's rules: the thrust rating from the engine units' rating and flag
// words, the fuel-flow label, the battery readouts' colours with their hysteresis, the landing
// gear states against the gear handle, and the flap indicator with the alert and registry item
// that carry its state to the other applications; and the page of airframe 0x1F built on them.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "cdp_cnvs_draw.h"
#include "cdp_cnvs_utl.h"
#include "cdp_eis_page.h"
#include "cdp_eis_t_dial_lay.h"
#include "cdp_eis_t_gauge.h"
#include "cdp_engn_cnfg.h"
#include "cdp_engn_cnvs.h"
#include "cdp_fld_3d.h"
#include "cdp_fld_utl.h"
#include "cdp_gauge_cmn.h"
#include "cdp_pg_eis_embraer_vlj_page.h"
#include "cdp_pt6a.h"
#include "demo_sttng.h"
#include "eis_pg_layout.h"
#include "eis_t_utl.h"
#include "engdisp_t.h"
#include "engdisp_t_pages.h"
#include "fuel_plan.h"
#include "gdi_draw_util.h"
#include "gdi_gauge.h"
#include "gdi_usr.h"
#include "iohub_dscrt_data_intf.h"
#include "iohub_pkt_intf.h"
#include "iop_air_intf.h"
#include "iop_utl.h"
#include "iop_zok_intf.h"
#include "reg_pvg.h"
#include "sys_usr.h"
#include "sys_usr_alrt.h"
#include "tsk_usr.h"
#include "utl_val_rdr.h"

namespace {

constexpr float INVALID = CDP_PT6A_INVALID;
constexpr uint32_t WHITE = 0xFFFFFFFFu, GREEN = 0xFF00FF00u, RED = 0xFFFF0000u, YELLOW = 0xFFFFFF00u,
                   BLACK = 0xFF000000u, DARK = 0xFF202020u;
constexpr float BATT_GREEN_V = 17.95f, BATT_WHITE_V = 10.05f;
constexpr float FLAP_MIN = -5, FLAP_MAX = 40.89f;

enum : uint32_t { RATING_FIRST_BIT = 10, RATING_BITS = 5, RSV_3 = 1u << 21, RSV_2 = 1u << 20, RSV_1 = 1u << 19 };

bool bit(uint8_t b, int n) { return (b >> n & 1) != 0; }

// The flap text and code of the normal state (green on dark grey) from the angle and selection.
const char* normal_text(float a, uint8_t sel) {
  if (a < 1 && bit(sel, 0)) return "0";
  if (a >= 9 && a <= 11 && bit(sel, 1)) return "1";
  if (a >= 25 && a <= 27 && bit(sel, 2)) return "2";
  if (a >= 35 && bit(sel, 3)) return "3";
  if (a >= 35 && bit(sel, 4)) return "FULL";
  return "--";
}

// The flap text of any other state, by the angle alone.
const char* other_text(float a, uint8_t sel) {
  if (a < 5) return "0";
  if (a < 18) return "1";
  if (a < 31) return "2";
  if (a < FLAP_MAX) return bit(sel, 4) ? "FULL" : "3";
  return "--";
}

uint8_t code_of(const char* t) {
  static const char* const TEXTS[] = {"0", "1", "2", "3", "FULL", "--"};
  for (uint8_t i = 0; i < 6; ++i)
    if (strcmp(t, TEXTS[i]) == 0) return i;
  return EVLJ_FLAP_CODE_NONE;
}

// The selection code and target: 36 degrees for bit 3 or 4 without bits 0 to 2, 26 for bit 2
// alone, 10 for bit 1 alone, 0 for bit 0 alone while the flaps are not at zero.
void selection(uint8_t sel, bool at_zero, evlj_flap_out* o) {
  const bool low3 = (sel & 0x07) != 0;
  if ((bit(sel, 3) || bit(sel, 4)) && !low3) {
    o->target = 36, o->sel_code = bit(sel, 4) ? 4 : 3;
  } else if (bit(sel, 4)) {
    o->sel_code = 5;
  } else if (bit(sel, 2) && !bit(sel, 0) && !bit(sel, 1) && !bit(sel, 3)) {
    o->target = 26, o->sel_code = 2;
  } else if (bit(sel, 1) && !bit(sel, 0) && !bit(sel, 2) && !bit(sel, 3)) {
    o->target = 10, o->sel_code = 1;
  } else if ((sel & 0x1F) == 1 && !at_zero) {
    o->target = 0, o->sel_code = 0;
  } else {
    o->sel_code = 5;
  }
}

}  // namespace

extern "C" uint8_t cdp_pg_eis_evlj_rating_mode(uint32_t word) {
  switch (word >> RATING_FIRST_BIT & ((1u << RATING_BITS) - 1)) {
    case 1: return 1;
    case 2: return 2;
    case 4: return 3;
    case 8: return 4;
    case 16: return 5;
    default: return 0;
  }
}

extern "C" uint8_t cdp_pg_eis_evlj_reserve(uint32_t flags_1, uint32_t flags_2) {
  const uint32_t f = flags_1 | flags_2;
  if (f & RSV_3) return 3;
  if (f & RSV_2) return 2;
  return f & RSV_1 ? 1 : 0;
}

extern "C" uint8_t cdp_pg_eis_evlj_rating_code(uint8_t mode, uint8_t reserve) {
  switch (mode) {
    case 1: return 7;
    case 2: return 6;
    case 3: return 5;
    case 4: return reserve <= 3 ? static_cast<uint8_t>(1 + reserve) : 8;
    case 5: return 0;
    default: return 8;
  }
}

extern "C" const char* cdp_pg_eis_evlj_rating_text(uint8_t code) {
  static const char* const TEXTS[] = {"GA", "TO", "TO", "TO", "TO-RSV", "CON", "CLB", "CRZ"};
  return code < 8 ? TEXTS[code] : "";
}

extern "C" uint32_t cdp_pg_eis_evlj_atr_colour(uint8_t code) { return code == 2 ? WHITE : code == 3 ? GREEN : 0; }

extern "C" const char* cdp_pg_eis_evlj_ff_label(uint8_t unit) {
  return unit == EVLJ_FF_UNIT_PPH ? "FF PPH" : "FF KGH";
}

extern "C" uint32_t cdp_pg_eis_evlj_batt_colour(float volts, uint32_t was) {
  if (!cdp_pt6a_valid(volts)) return was;
  if (volts > BATT_GREEN_V) return GREEN;
  return volts < BATT_WHITE_V ? WHITE : was;
}

extern "C" bool cdp_pg_eis_evlj_rate_arrow(float rate, bool warn, float x, float y, cdp_arrow* out) {
  if (!out || !cdp_pt6a_valid(rate) || rate == 0) return false;
  const bool up = rate > 0;
  *out = {x + 29, up ? y + 1 : y - 12, 13, 0.55f, 0.55f, 9, up ? 270.0f : 90.0f, warn ? RED : GREEN};
  return true;
}

extern "C" uint32_t cdp_pg_eis_evlj_status_arrows(const uint8_t bytes[EVLJ_ENGINES][2], bool narrow, cdp_arrow* out) {
  if (!bytes || !out) return 0;
  // The label points of the roll trim dial and of the yaw trim gauge.
  static const float WIDE[2][2] = {{68, 620}, {68, 669}}, NARROW[2][2] = {{44, 619}, {43, 668}};
  uint32_t n = 0;
  for (uint32_t i = 0; i < 2; ++i) {
    const float* p = narrow ? NARROW[i] : WIDE[i];
    for (uint8_t dir : {1, 2}) {
      if (bytes[0][i] != dir && bytes[1][i] != dir) continue;
      const bool left = dir == 1;
      out[n++] = {left ? p[0] - 18 : p[0] + 18, p[1] - 4, 12, 0.5f, 0.5f, 11, left ? 180.0f : 0.0f, YELLOW};
    }
  }
  return n;
}

extern "C" uint8_t cdp_pg_eis_evlj_gear_state(bool up, bool down, bool handle_down, bool recent) {
  if (up && down) return EVLJ_GEAR_UNKNOWN;
  if (!up && !down) return recent ? uint8_t{2} : uint8_t{EVLJ_GEAR_UNKNOWN};
  if (down) return !handle_down ? 1 : recent ? 2 : 4;
  return handle_down ? 0 : recent ? 2 : 3;
}

extern "C" void cdp_pg_eis_evlj_flaps(const evlj_flap_in* in, evlj_flap_out* o) {
  if (!o) return;
  *o = {RED, BLACK, RED, false, false, "", EVLJ_FLAP_CODE_NONE, EVLJ_FLAP_CODE_NONE, INVALID};
  if (!in || !in->valid) return;
  const float a = in->angle;
  o->angle_ok = cdp_pt6a_valid(a) && a >= FLAP_MIN && a <= FLAP_MAX;
  o->at_zero = !bit(in->status, 3) && !bit(in->status, 4) && cdp_pt6a_valid(a) && a >= -1 && a < 1;
  if (o->angle_ok) {
    if (in->no_to_flap && !bit(in->status, 3)) {
      o->text_clr = WHITE, o->box_clr = RED, o->ptr_clr = RED;
    } else if (bit(in->status, 3)) {
      o->text_clr = BLACK, o->box_clr = YELLOW, o->ptr_clr = YELLOW;
    } else {
      o->text_clr = GREEN, o->box_clr = DARK, o->ptr_clr = GREEN;
    }
  }
  if (bit(in->status, 4)) o->text_clr = BLACK, o->box_clr = WHITE, o->ptr_clr = WHITE;
  if (!bit(in->b739, 3)) selection(in->sel, o->at_zero, o);
  if (!o->angle_ok) {
    o->text = "--";
  } else {
    const bool normal = o->text_clr == GREEN && o->box_clr == DARK;
    o->text = normal ? normal_text(a, in->sel) : other_text(a, in->sel);
  }
  o->flap_code = code_of(o->text);
}

extern "C" void cdp_pg_eis_evlj_flaps_publish(uint8_t flap_code, uint8_t sel_code, uint8_t* last) {
  if (flap_code == 0) {
    sys_usr_alrt_clr(EVLJ_ALRT_FLAPS);
  } else {
    uint8_t rec[SYS_ALRT_REC_SIZE] = {};
    rec[0] = static_cast<uint8_t>(EVLJ_ALRT_FLAPS & 0xFF), rec[1] = static_cast<uint8_t>(EVLJ_ALRT_FLAPS >> 8);
    memcpy(rec + SYS_ALRT_NAME_OFST, "_eis flap > 0", sizeof "_eis flap > 0");
    memcpy(rec + SYS_ALRT_MSG_OFST, "0", sizeof "0");
    sys_usr_alrt_set(rec);
  }
  const uint8_t item[4] = {flap_code, sel_code, 0, 0};
  if (last && memcmp(last, item, sizeof item) == 0) return;
  if (REG_write(EVLJ_TAG_FLAPS, item, sizeof item) == 0 && last) memcpy(last, item, sizeof item);
}

// ---- the page ----
//
// The page of airframe 0x1F: the N1 and ITT dials of both engines with the engine units' thrust
// rating and target fan speeds above them, paired readouts of N2, oil, fuel flow and quantity,
// the battery and cabin readouts, the landing gear, flaps and trims, and the take-off data panel
// of the dialogue the softkey owner drives. Every update reads the 32 value slots and the
// engine units' words afresh; the readouts take their colours from the words' warning and caution
// bits.

namespace {

enum : uint32_t {
  IN_BATT_VOLTS_1 = 4, IN_FFLOW_1 = 20, IN_ITT_1 = 23, IN_N1_1 = 25, IN_N2_1 = 26, IN_OP_1 = 28, IN_OT_1 = 29,
  IN_FFLOW_2 = 45, IN_ITT_2 = 48, IN_N1_2 = 50, IN_N2_2 = 51, IN_OP_2 = 53, IN_OT_2 = 54, IN_FQ_L = 60,
  IN_FQ_R = 65, IN_TGT_N1_1 = 87, IN_FLAPS = 105, IN_CABIN_PRESS = 117, IN_N1_HI_WARN = 118, IN_ITT_HI_WARN = 136,
  IN_TLA_1 = 142, IN_FUEL_ALT_L = 152, IN_FUEL_ALT_R = 153, IN_CABIN_ALT = 194, IN_CABIN_RATE = 195,
  IN_CABIN_DIFF = 196, IN_TARGET_CABIN_ALT = 197, IN_FUEL_TANK_TEMP = 293,
  DI_GEAR_L = 26, DI_GEAR_N = 27, DI_GEAR_R = 28, DI_FIRE_1 = 65, DI_HANDLE = 147, DI_L_UP = 249, DI_NS_UP = 253,
  DI_R_UP = 264, DI_TO_CNFG = 306,
  W_STATUS_1 = 853, W_STATUS_2 = 896, W_VALID_1 = 858, W_VALID_2 = 901, W_TGT_1 = 875, W_TGT_2 = 918,
  W_RATING_1 = 373, W_FLAGS_1 = 859, W_FLAGS_2 = 902, W_EXCEED_1 = 857, W_EXCEED_2 = 900, W_OIL_1 = 856,
  W_OIL_2 = 899, W_FUEL_L = 849, W_FUEL_R = 850, W_CABIN = 743, W_TEMP_1 = 937, W_TEMP_2 = 938,
  W_FLAP_STATUS = 737, W_FLAP_SEL = 738, W_FLAP_739 = 739, W_STATUS_REC_1 = 1104,
  PKT_TRIM_1 = 90, PKT_TRIM_2 = 91, TRIM_PKT_SIZE = 52, PIC_FLAPS_ZERO = 44, PIC_FLAPS_DOWN = 45,
  REC_N1 = 0, REC_OP = 1, REC_OT = 2, REC_FQ_LB = 3, REC_FQ_TOT = 4, REC_FQ_KG = 5, REC_FF = 7, REC_FUEL_TEMP = 8,
  REC_ITT = 9, REC_BATT = 10, REC_OXY = 11, REC_CAB_ALT = 12, REC_CAB_RATE = 13, REC_DIFF = 14, REC_TRIM = 15,
  REC_PITCH = 16, REC_FLAPS = 17,
  RDOUT_FUEL_ALT = 3, RDOUT_FQ = 5,   // items 6214 and 6216
  SYS_MODE_DEMO = 4, SYS_MODE_NORMAL = 1, FUEL_UNIT_LB = 24,
  RATE_SETTLE_MS = 10000, GROUND_TO_MS = 60000,
  DEMO_ON_BYTE_EVLJ = 16,
};
enum : uint16_t { OP_FOCUS_IN = 0x8016, OP_FOCUS_OUT = 0x8017 };

constexpr uint32_t CYAN = 0xFF00FFFFu;
constexpr float OP_DEAD_PA = 18954.9375f, FF_DEAD = 0.0028206f;
constexpr float CAB_WARN_HI_FIELD_M = 4267.2519f, CAB_WARN_M = 2987.0763f, CAB_CAUT_M = 2499.3904f;
constexpr float CAB_RATE_CAUT = 12.7000254f;
constexpr float TLA_TO_RAD = 1.0297442586766568f;
constexpr float RAD_TO_DEG = 57.29578f;
constexpr float DEMO_CAB_ALT_M = 2194.5867f;

constexpr float STEPS[EVLJ_SLOTS] = {
    0.001f, 0.001f, 6894.7592773f, 6894.7592773f, 1, 1, 2.8205948f, 2.8205948f, 6.2183452f, 6.2183452f, 2.8205948f,
    6.2183452f, 0.001567f, 0.001567f, 1, 1, 1, 0.001f, 0.001f, 0.1f, 0.1f, 30.4803696f, 0.2540005f, 15.2401848f,
    689.4759521f, 68947.59375f, 0.1f, 0.1f, 0.1f, 0.1f, 1, 1};

// The boxes of a gauge in the wide and the narrow layout.
struct box {
  float x, y, w, h;
};
struct place {
  box wide, narrow;
};

// The narrow layout is the small display's 151-wide strip. Where the narrow places given for it
// overlap, or reach past the strip, the nearest places that stand clear are taken: the dials of
// the two engines side by side in the two halves of the strip, their arcs and sweeps as given
// (the N1 dials 74 wide instead of 110, both ITT dials 12 to the left, under the N1 dials'
// centres, so that the second ends inside the strip); both batteries in the electrical section, above its line at y 393 and the
// "CABIN" title (13 up), their readouts at the strip's right, clear of the section titles; the
// fuel temperature in the fuel section under the fuel flow, as the wide layout has it; and the
// cabin readouts 16 up, so that the oxygen's readout ends above the line at y 493 and the "LG"
// title.
constexpr place N1_DIAL[EVLJ_ENGINES] = {{{23, 18, 90, 90}, {1, 15, 74, 74}}, {{163, 18, 90, 90}, {76, 15, 74, 74}}};
constexpr place ITT_DIAL[EVLJ_ENGINES] = {{{33, 138, 70, 70}, {3, 125, 70, 70}}, {{173, 138, 70, 70}, {78, 125, 70, 70}}};
constexpr place P_N2 = {{5, 233, 268, 13}, {4, 214, 142, 13}}, P_OP = {{5, 254, 268, 13}, {4, 242, 142, 13}},
                P_OT = {{5, 275, 268, 13}, {4, 259, 142, 13}}, P_FF = {{5, 312, 268, 13}, {4, 288, 142, 13}},
                P_FQ = {{5, 333, 268, 13}, {4, 325, 142, 13}}, P_FQ_TOT = {{139, 367, 268, 13}, {75, 338, 142, 13}},
                P_FUEL_TEMP = {{34, 317, 142, 13}, {4, 305, 142, 13}}, P_BATT_1 = {{5, 415, 117, 13}, {0, 358, 146, 13}},
                P_BATT_2 = {{5, 436, 117, 13}, {0, 375, 146, 13}}, P_CAB_ALT = {{144, 427, 96, 13}, {0, 402, 112, 13}},
                P_CAB_RATE = {{144, 448, 96, 13}, {0, 419, 112, 13}}, P_DIFF = {{144, 469, 96, 13}, {0, 436, 112, 13}},
                P_LFE = {{144, 490, 96, 13}, {0, 453, 112, 13}}, P_OXY = {{144, 511, 96, 13}, {0, 470, 112, 13}},
                P_FLAPS = {{158, 493, 100, 100}, {57, 521, 80, 80}}, P_ROLL = {{18, 629, 100, 100}, {-6, 628, 100, 100}},
                P_YAW = {{38, 673, 60, 10}, {13, 672, 60, 10}}, P_PITCH = {{208, 624, 20, 60}, {90, 623, 20, 55}},
                P_PITCH_RDOUT = {{243, 654, 28, 13}, {118, 650, 28, 13}};
// The part of a dial's box the narrow layout's invalid box covers, from the top.
constexpr float NARROW_INV_FRAC = 0.6f;
// The flap indicator's text box: its centre in each layout and its reach around it.
constexpr float FLAP_BOX[2][2] = {{179, 577}, {86, 581}};
constexpr float FLAP_BOX_L = 18, FLAP_BOX_T = 9, FLAP_BOX_B = 11;
// The frame box of the fuel totals in each layout, and the least size of the totals readout,
// which is made smaller to stay inside it.
constexpr box TOT_FRAME[2] = {{116, 351, 46, 20}, {52, 322, 46, 20}};
constexpr float MIN_TOT_SIZE = 9;
// The narrow layout's fuel quantity title: centred over the totals' box (52, 322), its foot 2
// pixels above the box, as the box and the totals readout take the place given for the title.
constexpr float FQ_TITLE_NARROW_X = 75, FQ_TITLE_NARROW_Y = 320;

evlj_data* data_of(const cdp_page_inst* p) {
  auto* d = p ? static_cast<evlj_data*>(p->data) : nullptr;
  return d && d->mark == EVLJ_MARK ? d : nullptr;
}

float valid_or_inv(float v) { return cdp_pt6a_valid(v) ? v : INVALID; }
float input(uint32_t in) { return valid_or_inv(iop_zok_get_anlg_in_or_inv(in)); }

bool dscrt(uint32_t in, bool* on) {
  uint8_t v = 0;
  if (!iohub_dscrt_data_get_in(in, &v) || v > 1) return false;
  *on = v != 0;
  return true;
}

bool dscrt_on(uint32_t in) {
  bool on = false;
  return dscrt(in, &on) && on;
}

bool word(uint16_t id, uint32_t* v) { return iohub_c_pkt_get_part(id, 0, 4, v) != 0; }
bool wbit(uint16_t id, uint32_t n) {
  uint32_t v = 0;
  return word(id, &v) && (v >> n & 1) != 0;
}

float word_float(uint16_t id) {
  float f = INVALID;
  return iohub_c_pkt_get_part(id, 0, 4, &f) ? valid_or_inv(f) : INVALID;
}

cdp_gauge_scale record(uint32_t n) {
  cdp_engn_gauge g{};
  if (!cdp_engn_gauge_get(n, &g)) g.scale.count = 0;
  return g.scale;
}

const cdp_gauge_val_src* src_of(evlj_data* d, uint32_t slot) {
  return reinterpret_cast<const cdp_gauge_val_src*>(&d->slot[slot]);
}

const box& at(const evlj_data* d, const place& p) { return d->narrow ? p.narrow : p.wide; }

// The engine units' temperature: packets 937 and 938 within -100 to 70 degrees C, their mean when
// both are.
float engine_temp() {
  float v[2] = {word_float(W_TEMP_1), word_float(W_TEMP_2)};
  bool ok[2];
  for (uint32_t i = 0; i < 2; ++i) ok[i] = cdp_pt6a_valid(v[i]) && v[i] >= -100 && v[i] <= 70;
  if (ok[0] && ok[1]) return (v[0] + v[1]) / 2;
  return ok[0] ? v[0] : ok[1] ? v[1] : INVALID;
}

// ---- gauges ----

void dial(evlj_data* d, cdp_gauge_dial& g, const place& p, uint32_t rec, uint32_t slot, float sweep_wide,
          float sweep_narrow, float rdout_y) {
  const box& b = at(d, p);
  const cdp_gauge_scale s = record(rec);
  cdp_gauge_dial_init(&g, "", &s, b.x, b.y, b.w, b.h);
  const float sweep = d->narrow ? sweep_narrow : sweep_wide;
  cdp_gauge_dial_set_arc(&g, 270 - sweep / 2, 270 + sweep / 2);
  cdp_engn_range ro{};
  if (cdp_engn_readout_get(rec, &ro) && ro.valid) cdp_gauge_dial_set_pt(ro.min, ro.max, &g);
  cdp_gauge_dial_calc_marks(&s, &g);
  cdp_gauge_dial_bind_val(src_of(d, slot), 1, &g);
  g.rdout.x = b.x + b.w / 2, g.rdout.y = rdout_y, g.rdout.fx = 0.5f, g.rdout.fy = 1, g.rdout.size = 13;
  // In the narrow strip an invalid value's box covers the arc and the hub, not the texts under
  // the dial (the ignition channels and the ITT title under the ITT dials).
  if (d->narrow) cdp_gauge_dial_set_box(b.x, b.y, b.w, NARROW_INV_FRAC * b.h, &g);
  g.mark_cnt = 0;
  cdp_gauge_dial_add_end_arcs(&g);
}

// A readout box: a pair's readouts at a quarter and three quarters of the box, a single one at
// its right end, the label in the middle (pair) or at the left (single).
void rdout_box(evlj_data* d, cdp_gauge_tri& g, const place& p, uint32_t rec, uint32_t slot, uint32_t n,
               const char* label) {
  const box& b = at(d, p);
  const cdp_gauge_scale s = record(rec);
  cdp_gauge_tri_init(&g, label, &s, b.x, b.y, b.w, b.h);
  cdp_engn_range ro{};
  if (cdp_engn_readout_get(rec, &ro) && ro.valid) cdp_gauge_tri_set_pt(ro.min, ro.max, &g);
  g.rdout_cnt = static_cast<uint8_t>(n);
  cdp_gauge_tri_bind_vals(src_of(d, slot), n, &g);
  g.rdout_clr_mode = 2;
  for (uint32_t i = 0; i < n; ++i) {
    cdp_gauge_rdout_rec& r = g.rdouts[i];
    r.x = n == 2 ? b.x + b.w * (i == 0 ? 0.25f : 0.75f) : b.x + b.w;
    r.y = b.y + b.h, r.fx = n == 2 ? 0.5f : 1.0f, r.fy = 1.0f, r.size = b.h;
    // The narrow strip's pairs: each readout at its end of the box, to leave the title between
    // them the room the strip has.
    if (n == 2 && d->narrow) r.x = i == 0 ? b.x : b.x + b.w, r.fx = i == 0 ? 0.0f : 1.0f;
    r.txt_clr = GREEN, r.box_clr = DARK;
  }
  cdp_gauge_txt& t = g.titles[0];
  t.x = n == 2 ? b.x + b.w / 2 : b.x, t.y = b.y + b.h, t.fx = n == 2 ? 0.5f : 0.0f, t.fy = 1.0f, t.size = 9;
}

// Readout kinds of the value fields: fan speeds in percent, pressures in psi, temperatures,
// fuel and flows in the unit settings' units, altitudes and the cabin rate in their units. The
// pairs, the dials and the cabin altitude print the number alone, as their labels name the
// units; the other single readouts (fuel temperature, batteries, cabin rate, differential
// pressure, field elevation and oxygen) print the unit of the value they show after it.
enum : uint16_t {
  K_PCT = 8, K_PSI = 11, K_PSI_1 = 12, K_TEMP = 14, K_VOLT_1 = 17, K_ALT = 21, K_VSPD = 22, K_FUEL = 23, K_FLOW = 25
};

void kind(cdp_gauge_rdout_fmt& f, uint16_t k) { f.kind = k, f.no_unit = 1; }
void kind_with_unit(cdp_gauge_rdout_fmt& f, uint16_t k) { f.kind = k, f.no_unit = 0, f.unit[0] = 0; }

void set_kinds(evlj_data* d) {
  for (cdp_gauge_dial& g : d->n1) kind(g.rdout_fmt, K_PCT);
  for (cdp_gauge_dial& g : d->itt) kind(g.rdout_fmt, K_TEMP);
  const struct {
    cdp_gauge_tri* g;
    uint16_t k;
  } boxes[] = {{&d->n2, K_PCT},        {&d->op, K_PSI},          {&d->ot, K_TEMP},       {&d->ff, K_FLOW},
               {&d->fq, K_FUEL},       {&d->fq_tot, K_FUEL},     {&d->fuel_temp, K_TEMP}, {&d->batt[0], K_VOLT_1},
               {&d->batt[1], K_VOLT_1}, {&d->cab_alt, K_ALT},    {&d->cab_rate, K_VSPD}, {&d->diff, K_PSI_1},
               {&d->lfe, K_ALT},       {&d->oxy, K_PSI}};
  for (const auto& b : boxes) kind(b.g->rdout_fmt, b.k);
  for (cdp_gauge_tri* g : {&d->fuel_temp, &d->batt[0], &d->batt[1], &d->cab_rate, &d->diff, &d->lfe, &d->oxy})
    kind_with_unit(g->rdout_fmt, g->rdout_fmt.kind);
  // The fuel flow and the fuel quantities in the mass units their labels name, whatever other
  // flow or fuel unit is set.
  const bool pph = SYS_get_fflow_units() == EVLJ_FF_UNIT_PPH;
  cdp_gauge_rdout_in_unit(&d->ff.rdout_fmt, K_FLOW, pph ? CDP_UNIT_LB_HR : CDP_UNIT_KG_HR);
  const uint8_t mass = SYS_get_fuel_units() == FUEL_UNIT_LB ? CDP_UNIT_LB : CDP_UNIT_KG;
  for (cdp_gauge_tri* g : {&d->fq, &d->fq_tot}) cdp_gauge_rdout_in_unit(&g->rdout_fmt, K_FUEL, mass);
}

// The wide layout's fuel temperature box lies across the fuel-flow pair's line: its title moves
// left of the first engine's flow readout, and the pair's title between that readout and the
// temperature readout, each as far as it must. Where the temperature readout with its unit
// leaves the pair's title no room, it moves right, as far as it must and no closer than the
// title gap to the second engine's flow readout, and then takes the largest size from its own
// down to MIN_TEMP_SIZE at which the title stands clear of it.
constexpr float FUEL_ROW_GAP = 4, MIN_TEMP_SIZE = 9;

bool fuel_row_clear(const cdp_eis_t_box& title, const cdp_eis_t_box& ff1, const cdp_eis_t_box& temp) {
  return title.x0 >= ff1.x1 + 1 && title.x1 + 1 <= temp.x0;
}

void clear_fuel_row(evlj_data* d) {
  if (d->narrow) return;
  cdp_ctx* ctx = cdp_main_ctx();
  cdp_eis_t_box ff1, ff2, temp;
  if (!cdp_eis_t_rec_rdout_box(ctx, &d->ff.rdouts[0], &d->ff.rdout_fmt, &ff1) ||
      !cdp_eis_t_rec_rdout_box(ctx, &d->ff.rdouts[1], &d->ff.rdout_fmt, &ff2))
    return;
  cdp_eis_t_txt_left_of(&d->fuel_temp.titles[0], &ff1, 0);
  cdp_gauge_rdout_rec& r = d->fuel_temp.rdouts[0];
  cdp_gauge_txt& title = d->ff.titles[0];
  const cdp_gauge_txt own = title;
  const float x_min = ff1.x1 + FUEL_ROW_GAP, own_size = r.size;
  for (float size = own_size; size >= MIN_TEMP_SIZE; size -= 1.0f) {
    r.size = size;
    if (!cdp_eis_t_rec_rdout_box(ctx, &r, &d->fuel_temp.rdout_fmt, &temp)) break;
    const float title_w = cdp_eis_t_txt_box(&own).x1 - cdp_eis_t_txt_box(&own).x0;
    const float short_by = std::ceil(x_min + title_w + FUEL_ROW_GAP - temp.x0);
    const float room = std::floor(ff2.x0 - FUEL_ROW_GAP - temp.x1);
    const float shift = std::min(std::max(short_by, 0.0f), std::max(room, 0.0f));
    r.x += shift, temp.x0 += shift, temp.x1 += shift;
    title = own;
    cdp_eis_t_txt_left_of(&title, &temp, x_min);
    if (fuel_row_clear(cdp_eis_t_txt_box(&title), ff1, temp)) return;
    r.x -= shift;
  }
  // No size clears: the readout keeps its size and place, the title as far left as it may go.
  r.size = own_size;
  title = own;
  if (cdp_eis_t_rec_rdout_box(ctx, &r, &d->fuel_temp.rdout_fmt, &temp)) cdp_eis_t_txt_left_of(&title, &temp, ff1.x1);
}

// The trim gauges' labels at their label points, in the height of the page's titles: "ROLL" at the
// roll dial's centre 9 pixels above its top, "YAW" and "PITCH" 4 pixels above their gauges. The
// roll dial shows an invalid value by a box over its arc, not over the whole dial, under which
// the yaw gauge and the labels lie.
void trim_texts(evlj_data* d, const box& roll) {
  constexpr float TITLE_H = 9, ROLL_LBL_DY = 9, LIN_LBL_DY = 4, ROLL_HALF = 35 * 3.14159265f / 180;
  cdp_gauge_txt& r = d->roll.lbls[0];
  r.x = roll.x + roll.w / 2, r.y = roll.y - ROLL_LBL_DY, r.fx = 0.5f, r.fy = 1.0f, r.size = TITLE_H;
  d->roll.lbls[1].text[0] = 0;
  const float rad = roll.w / 2, half_w = rad * std::sin(ROLL_HALF);
  cdp_gauge_dial_set_box(roll.x + rad - half_w, roll.y, 2 * half_w, rad * (1 - std::cos(ROLL_HALF)) + 4, &d->roll);
  for (cdp_gauge_lin* g : {&d->yaw, &d->pitch}) {
    cdp_gauge_txt& t = g->lbls[0];
    t.x = g->x + g->w / 2, t.y = g->y - LIN_LBL_DY, t.fx = 0.5f, t.fy = 1.0f, t.size = TITLE_H;
    g->lbls[1].text[0] = 0;
  }
}

// The fuel totals readout at the largest size from its own down to MIN_TOT_SIZE at which, at its
// widest, it stays inside its frame box.
void totals_in_frame(evlj_data* d) {
  cdp_gauge_rdout_rec& r = d->fq_tot.rdouts[0];
  const box& f = TOT_FRAME[d->narrow ? 1 : 0];
  for (float size = r.size; size >= MIN_TOT_SIZE; size -= 1.0f) {
    r.size = size;
    cdp_eis_t_box b;
    if (!cdp_eis_t_rec_rdout_box(cdp_main_ctx(), &r, &d->fq_tot.rdout_fmt, &b)) return;
    if (b.x0 >= f.x && b.x1 <= f.x + f.w && b.y0 >= f.y && b.y1 <= f.y + f.h) return;
  }
}

void lay_out(evlj_data* d) {
  const bool n = d->narrow != 0;
  for (uint32_t e = 0; e < EVLJ_ENGINES; ++e) {
    dial(d, d->n1[e], N1_DIAL[e], REC_N1, EVLJ_S_N1 + e, 270, 140, n ? 70 : 96);
    dial(d, d->itt[e], ITT_DIAL[e], REC_ITT, EVLJ_S_ITT + e, 260, 140, n ? 160 : 198);
  }
  rdout_box(d, d->n2, P_N2, REC_N1, EVLJ_S_N2, 2, "N2%");
  rdout_box(d, d->op, P_OP, REC_OP, EVLJ_S_OP, 2, n ? "PRES PSI" : "OIL PRES PSI");
  rdout_box(d, d->ot, P_OT, REC_OT, EVLJ_S_OT, 2, n ? "TEMP \x91" "C" : "OIL TEMP \x91" "C");
  rdout_box(d, d->ff, P_FF, REC_FF, EVLJ_S_FF, 2, cdp_pg_eis_evlj_ff_label(SYS_get_fflow_units()));
  const bool lb = SYS_get_fuel_units() == FUEL_UNIT_LB;
  rdout_box(d, d->fq, P_FQ, lb ? REC_FQ_LB : REC_FQ_KG, lb ? EVLJ_S_FUEL_ALT : EVLJ_S_FQ, 2, lb ? "FQ LB" : "FQ KG");
  if (n) d->fq.titles[0].x = FQ_TITLE_NARROW_X, d->fq.titles[0].y = FQ_TITLE_NARROW_Y;
  rdout_box(d, d->fq_tot, P_FQ_TOT, REC_FQ_TOT, lb ? EVLJ_S_FUEL_ALT_TOT : EVLJ_S_FQ_TOT, 1, "");
  // The total in the frame box drawn for it: centred on the place's x, its foot on the place's y.
  d->fq_tot.rdouts[0].x = at(d, P_FQ_TOT).x, d->fq_tot.rdouts[0].y = at(d, P_FQ_TOT).y, d->fq_tot.rdouts[0].fx = 0.5f;
  rdout_box(d, d->fuel_temp, P_FUEL_TEMP, REC_FUEL_TEMP, EVLJ_S_FUEL_TEMP, 1, "TEMP");
  rdout_box(d, d->batt[0], P_BATT_1, REC_BATT, EVLJ_S_BATT, 1, "BATT 1");
  rdout_box(d, d->batt[1], P_BATT_2, REC_BATT, EVLJ_S_BATT + 1, 1, "BATT 2");
  rdout_box(d, d->cab_alt, P_CAB_ALT, REC_CAB_ALT, EVLJ_S_CAB_ALT, 1, "ALT");
  rdout_box(d, d->cab_rate, P_CAB_RATE, REC_CAB_RATE, EVLJ_S_CAB_RATE, 1, "RATE");
  rdout_box(d, d->diff, P_DIFF, REC_DIFF, EVLJ_S_DIFF, 1, "DELTA-P");
  rdout_box(d, d->lfe, P_LFE, REC_DIFF, EVLJ_S_LFE, 1, "LFE");
  rdout_box(d, d->oxy, P_OXY, REC_OXY, EVLJ_S_OXY, 1, "OXY");
  rdout_box(d, d->pitch_rdout, P_PITCH_RDOUT, REC_PITCH, EVLJ_S_PITCH_RDOUT, 1, "");
  d->pitch_rdout.rdouts[0].fx = 0.5f, d->pitch_rdout.rdouts[0].x = at(d, P_PITCH_RDOUT).x + 14;
  const box& fl = at(d, P_FLAPS);
  const cdp_gauge_scale fs = record(REC_FLAPS);
  cdp_gauge_dial_init(&d->flaps, "", &fs, fl.x, fl.y, fl.w, fl.h);
  cdp_gauge_dial_set_arc(&d->flaps, 0, 40);
  cdp_gauge_dial_calc_marks(&fs, &d->flaps);
  cdp_gauge_dial_bind_val(src_of(d, EVLJ_S_FLAPS), 0, &d->flaps);
  // An invalid flap angle is shown by the cross in the flap text box, where the dial's own
  // invalid box is put: drawn over its whole box it would cover the landing gear and the titles.
  const float* fb = FLAP_BOX[n ? 1 : 0];
  cdp_gauge_dial_set_box(fb[0] - FLAP_BOX_L, fb[1] - FLAP_BOX_T, 2 * FLAP_BOX_L, FLAP_BOX_T + FLAP_BOX_B, &d->flaps);
  const box& ro = at(d, P_ROLL);
  const cdp_gauge_scale ts = record(REC_TRIM);
  cdp_gauge_dial_init(&d->roll, "ROLL", &ts, ro.x, ro.y, ro.w, ro.h);
  cdp_gauge_dial_set_arc(&d->roll, 235, 305);
  cdp_gauge_dial_calc_marks(&ts, &d->roll);
  cdp_gauge_dial_bind_val(src_of(d, EVLJ_S_ROLL), 0, &d->roll);
  const box& ya = at(d, P_YAW);
  cdp_gauge_lin_init_ext(&d->yaw, "YAW", &ts, ya.x, ya.y, ya.w, ya.h, 0, 0);
  cdp_gauge_lin_bind_vals(src_of(d, EVLJ_S_YAW), 1, 0, &d->yaw);
  if (ts.count) cdp_gauge_lin_calc_posns(&ts, 0.4f, 0, &d->yaw);
  const box& pi = at(d, P_PITCH);
  const cdp_gauge_scale ps = record(REC_PITCH);
  cdp_gauge_lin_init_ext(&d->pitch, "PITCH", &ps, pi.x, pi.y, pi.w, pi.h, 1, 1);
  cdp_gauge_lin_bind_vals(src_of(d, EVLJ_S_PITCH), 2, 0, &d->pitch);
  if (ps.count) cdp_gauge_lin_calc_posns(&ps, 0.4f, 0, &d->pitch);
  trim_texts(d, ro);
  set_kinds(d);
  clear_fuel_row(d);
  totals_in_frame(d);
  d->list = {};
  uint8_t k = 0;
  for (cdp_gauge_dial* g : {&d->n1[0], &d->n1[1], &d->itt[0], &d->itt[1]}) cdp_engn_list_add(&d->list, CDP_ENGN_K_DIAL, g, k++);
  for (cdp_gauge_tri* g : {&d->n2, &d->op, &d->ot, &d->ff, &d->fq, &d->fq_tot, &d->fuel_temp, &d->batt[0], &d->batt[1],
                           &d->cab_alt, &d->cab_rate, &d->diff, &d->lfe, &d->oxy, &d->pitch_rdout})
    cdp_engn_list_add(&d->list, CDP_ENGN_K_BOX, g, k++);
  for (cdp_gauge_dial* g : {&d->flaps, &d->roll}) cdp_engn_list_add(&d->list, CDP_ENGN_K_DIAL, g, k++);
  for (cdp_gauge_lin* g : {&d->yaw, &d->pitch}) cdp_engn_list_add(&d->list, CDP_ENGN_K_LIN, g, k++);
}

// ---- the update ----

float sum_of(const cdp_gauge_dial& g) { return g.min + g.max; }
float sum_of(const cdp_gauge_tri& g) { return g.min + g.max; }
float sum_of(const cdp_gauge_lin& g) { return g.min + g.max; }

void demo_values(evlj_data* d) {
  cdp_engn_item* s = d->slot;
  auto set = [s](uint32_t n, float v) { s[n].raw = v; };
  set(EVLJ_S_N1, 0.42f);
  set(EVLJ_S_N1 + 1, sum_of(d->n1[1]) / 1.4f);
  d->tgt_mark[0] = 0.7f;
  d->lim[0] = d->lim[1] = sum_of(d->n1[0]) / 1.25f;
  for (uint32_t e = 0; e < EVLJ_ENGINES; ++e) {
    set(EVLJ_S_ITT + e, sum_of(d->itt[0]) / 1.4f);
    set(EVLJ_S_N2 + e, sum_of(d->n2) / 1.4f);
    set(EVLJ_S_OP + e, sum_of(d->op) / 2);
    set(EVLJ_S_OT + e, sum_of(d->ot) / 2);
    set(EVLJ_S_FUEL_ALT + e, sum_of(d->fq) / 2);
    set(EVLJ_S_FQ + e, sum_of(d->fq) / 2);
    set(EVLJ_S_FF + e, sum_of(d->ff) / 2);
    set(EVLJ_S_BATT + e, 25);
  }
  d->lim[2] = d->lim[3] = sum_of(d->itt[0]) / 1.15f;
  set(EVLJ_S_FUEL_TEMP, sum_of(d->fuel_temp) / 2);
  set(EVLJ_S_CAB_RATE, sum_of(d->cab_rate) / 2);
  set(EVLJ_S_DIFF, sum_of(d->diff) / 2);
  set(EVLJ_S_OXY, sum_of(d->oxy) / 2);
  set(EVLJ_S_ROLL, sum_of(d->roll) / 2);
  set(EVLJ_S_YAW, sum_of(d->yaw) / 2);
  for (uint32_t n = EVLJ_S_PITCH; n <= EVLJ_S_PITCH_RDOUT; ++n) set(n, sum_of(d->pitch) / 2);
  set(EVLJ_S_CAB_ALT, DEMO_CAB_ALT_M);
  set(EVLJ_S_FLAPS, 10);
  for (uint8_t& g : d->gear) g = 0;
}

// Thrust rating, target fan speeds and the FADEC states.
void fadec(evlj_data* d) {
  static const uint16_t MODE_TGT[6][2] = {{1151, 1151}, {869, 912}, {868, 911}, {866, 909}, {865, 908}, {867, 910}};
  uint32_t fl[EVLJ_ENGINES] = {}, rating[EVLJ_ENGINES] = {};
  const bool fl_ok[EVLJ_ENGINES] = {word(W_FLAGS_1, &fl[0]), word(W_FLAGS_2, &fl[1])};
  uint8_t mode = 0;
  for (uint32_t e = 0; e < EVLJ_ENGINES; ++e) {
    const uint8_t m = word(static_cast<uint16_t>(W_RATING_1 + e), &rating[e]) ? cdp_pg_eis_evlj_rating_mode(rating[e]) : 0;
    mode = std::max(mode, m);
    const uint16_t status = e == 0 ? W_STATUS_1 : W_STATUS_2, valid = e == 0 ? W_VALID_1 : W_VALID_2;
    const uint16_t tgt = e == 0 ? W_TGT_1 : W_TGT_2;
    uint32_t st = 0, va = 0, t0 = 0, t1 = 0;
    const bool ok = word(tgt, &t0) && word(static_cast<uint16_t>(tgt + 1), &t1) && word(status, &st) &&
                    word(valid, &va) && (va >> 26 & 1);
    const bool atr = fl_ok[e] && (fl[e] >> 21 & 1);
    const uint16_t shown = atr ? (e == 0 ? 870 : 913) : MODE_TGT[m][e];
    d->target[e] = ok && shown != 1151 ? word_float(shown) : INVALID;
    d->target_clr[e] = st >> 27 & 1 ? (cdp_main_focus() ? YELLOW : DARK) : CYAN;
    d->fadec_off[e] = word(status, &st) && (st >> 16 & 1) ? 1 : 0;
    const uint16_t f0 = e == 0 ? 595 : 598;
    d->fadec_fail[e] = wbit(f0, 11) || wbit(static_cast<uint16_t>(f0 + 1), 11) ? 1 : 0;
    d->fire[e] = dscrt_on(DI_FIRE_1 + e) ? 1 : 0;
    static const uint16_t IGN[EVLJ_ENGINES][2] = {{973, 979}, {985, 991}};
    for (uint32_t c = 0; c < 2; ++c) {
      uint32_t v = 0;
      d->ign[e][c] = word(IGN[e][c], &v) ? static_cast<int32_t>(v) : -1;
    }
    if (d->ign[e][0] == -1 && d->ign[e][1] != -1) std::swap(d->ign[e][0], d->ign[e][1]);
    d->tgt_mark[e] = input(IN_TGT_N1_1 + e);
  }
  d->rating_code = cdp_pg_eis_evlj_rating_code(mode, cdp_pg_eis_evlj_reserve(fl[0], fl[1]));
}

void read_values(evlj_data* d) {
  cdp_engn_item* s = d->slot;
  for (uint32_t n = 0; n < EVLJ_SLOTS; ++n) s[n].raw = INVALID;
  for (uint32_t e = 0; e < EVLJ_ENGINES; ++e) {
    s[EVLJ_S_N1 + e].raw = input(e == 0 ? IN_N1_1 : IN_N1_2);
    s[EVLJ_S_OP + e].raw = input(e == 0 ? IN_OP_1 : IN_OP_2);
    s[EVLJ_S_OT + e].raw = input(e == 0 ? IN_OT_1 : IN_OT_2);
    s[EVLJ_S_FF + e].raw = input(e == 0 ? IN_FFLOW_1 : IN_FFLOW_2);
    s[EVLJ_S_ITT + e].raw = input(e == 0 ? IN_ITT_1 : IN_ITT_2);
    s[EVLJ_S_N2 + e].raw = input(e == 0 ? IN_N2_1 : IN_N2_2);
    s[EVLJ_S_BATT + e].raw = input(IN_BATT_VOLTS_1 + e);
    d->lim[e] = input(IN_N1_HI_WARN + e);
    d->lim[2 + e] = input(IN_ITT_HI_WARN + e);
  }
  s[EVLJ_S_FUEL_ALT].raw = input(IN_FUEL_ALT_L);
  s[EVLJ_S_FUEL_ALT + 1].raw = input(IN_FUEL_ALT_R);
  s[EVLJ_S_FQ].raw = input(IN_FQ_L);
  s[EVLJ_S_FQ + 1].raw = input(IN_FQ_R);
  s[EVLJ_S_FUEL_TEMP].raw = input(IN_FUEL_TANK_TEMP);
  s[EVLJ_S_CAB_ALT].raw = input(IN_CABIN_ALT);
  s[EVLJ_S_CAB_RATE].raw = input(IN_CABIN_RATE);
  s[EVLJ_S_DIFF].raw = input(IN_CABIN_DIFF);
  s[EVLJ_S_FLAPS].raw = input(IN_FLAPS);
}

void dead_bands(evlj_data* d) {
  for (uint32_t e = 0; e < EVLJ_ENGINES; ++e) {
    float& op = d->slot[EVLJ_S_OP + e].raw;
    if (cdp_pt6a_valid(op) && op <= OP_DEAD_PA) op = 0;
    float& ff = d->slot[EVLJ_S_FF + e].raw;
    if (cdp_pt6a_valid(ff) && ff <= FF_DEAD) ff = 0;
  }
}

void cabin(evlj_data* d) {
  cdp_engn_item* s = d->slot;
  d->slot[EVLJ_S_LFE].raw = d->tod.captured ? d->tod.cap_elev : input(IN_TARGET_CABIN_ALT);
  eis_tod_confirm_step(&d->tod, engine_temp());
  eis_tod_release_step(&d->tod);
  uint32_t w = 0;
  const bool w_ok = word(W_CABIN, &w);
  d->hi_field = w_ok && (w >> 28 & 1) ? 1 : 0;
  d->rate_warn = w_ok && (w >> 15 & 1) ? 1 : 0;
  const float cab = input(IN_CABIN_PRESS);
  float alt = INVALID;
  const bool alt_ok = cdp_pt6a_valid(cab) && utl_pres_to_alt(cab, &alt);
  if (!cdp_pt6a_valid(s[EVLJ_S_CAB_ALT].raw) && alt_ok) s[EVLJ_S_CAB_ALT].raw = alt;
  bool settled = false;
  double y = INVALID;
  utl_iir2_step(alt_ok, alt_ok ? static_cast<double>(alt) : 0.0, &d->rate_k, &d->rate_st, &settled, &y);
  if (!cdp_pt6a_valid(s[EVLJ_S_CAB_RATE].raw) && settled) s[EVLJ_S_CAB_RATE].raw = valid_or_inv(static_cast<float>(y));
  float stat = INVALID;
  if (!cdp_pt6a_valid(s[EVLJ_S_DIFF].raw) && cdp_pt6a_valid(cab) && iop_air_get_stat_prs(&stat) && cdp_pt6a_valid(stat))
    s[EVLJ_S_DIFF].raw = cab - stat;
  float oxy = INVALID;
  s[EVLJ_S_OXY].raw = utl_calc_accu_pres(&oxy) ? valid_or_inv(oxy) : INVALID;
}

float f32_at(const uint8_t* p, uint32_t ofst) {
  float f;
  memcpy(&f, p + ofst, sizeof f);
  return valid_or_inv(f);
}

void trims(evlj_data* d) {
  uint8_t p[2][TRIM_PKT_SIZE] = {};
  for (uint32_t i = 0; i < 2; ++i)
    if (!iohub_b_pkt_read_part(static_cast<uint16_t>(PKT_TRIM_1 + i), 0, TRIM_PKT_SIZE, p[i])) memset(p[i], 0, TRIM_PKT_SIZE);
  cdp_engn_item* s = d->slot;
  s[EVLJ_S_ROLL].raw = p[0][7] ? f32_at(p[0], 32) : p[1][7] ? f32_at(p[1], 32) : INVALID;
  s[EVLJ_S_YAW].raw = p[0][8] ? f32_at(p[0], 36) : p[1][8] ? f32_at(p[1], 36) : INVALID;
  const bool c0 = p[0][5] && p[0][6], c1 = p[1][5] && p[1][6];
  const uint8_t* src = (c1 && !c0) || (c0 && c1 && p[0][14] && !p[1][14]) ? p[1] : c0 ? p[0] : nullptr;
  if (!src) return;
  const cdp_gauge_scale ps = record(REC_PITCH);
  const float pts[4] = {ps.count ? ps.min : INVALID, ps.count > 0 ? ps.val[0] : INVALID,
                        ps.count > 1 ? ps.val[1] : INVALID, ps.count > 2 ? ps.val[2] : INVALID};
  const uint32_t ofst[3] = {20, 24, 28}, valid[3] = {5, 6, 14};
  for (uint32_t i = 0; i < 3; ++i) {
    const float a = src[valid[i]] ? f32_at(src, ofst[i]) : INVALID;
    s[EVLJ_S_PITCH + i].raw = cdp_pt6a_valid(a) ? cdp_pg_eis_evlj_pitch(a * RAD_TO_DEG, pts) : INVALID;
  }
}

void gear(evlj_data* d) {
  for (uint8_t& g : d->gear) g = EVLJ_GEAR_UNKNOWN;
  bool handle = false;
  if (!dscrt(DI_HANDLE, &handle)) return;
  const uint32_t now = tsk_usr_get_timer();
  if (!d->handle_known || handle != (d->handle != 0)) {
    d->handle_ms = d->handle_known ? now : d->handle_ms;
    d->handle_known = 1;
    d->handle = handle ? 1 : 0;
  }
  const bool recent = d->handle_ms != 0 && now - d->handle_ms <= EVLJ_GEAR_RECENT_MS;
  static const uint32_t UP[EVLJ_GEARS] = {DI_NS_UP, DI_L_UP, DI_R_UP}, DOWN[EVLJ_GEARS] = {DI_GEAR_N, DI_GEAR_L, DI_GEAR_R};
  for (uint32_t i = 0; i < EVLJ_GEARS; ++i) {
    bool up = false, down = false;
    if (dscrt(UP[i], &up) && dscrt(DOWN[i], &down)) d->gear[i] = cdp_pg_eis_evlj_gear_state(up, down, handle, recent);
  }
}

bool in_range(float v, uint32_t n) {
  cdp_engn_range ro{};
  if (!cdp_engn_readout_get(n, &ro) || !ro.valid) return true;
  return v >= ro.min && v <= ro.max;
}

float total(const cdp_engn_item* s, uint32_t a, uint32_t range) {
  const float x = s[a].shown, y = s[a + 1].shown;
  if (!cdp_pt6a_valid(x) || !cdp_pt6a_valid(y) || !in_range(x, range) || !in_range(y, range)) return INVALID;
  return x + y;
}

uint8_t config_index() {
  static const struct {
    const char* alert;
    uint8_t idx;
  } K[] = {{"K1", 0}, {"K2a", 1}, {"K2b", 2}, {"K3", 3}, {"K5", 5}};
  for (const auto& k : K)
    if (sys_usr_alrt_is_set_text(k.alert)) return k.idx;
  return 4;
}

void update(evlj_data* d) {
  uint8_t demo_set[DEMO_FAIL_FLAGS] = {};
  demo_get_2116(demo_set);
  const uint8_t mode = SYS_get_mode();
  d->demo = mode == SYS_MODE_DEMO && demo_set[DEMO_ON_BYTE_EVLJ] && (demo_set[0] || demo_set[1]) ? 1 : 0;
  read_values(d);
  dead_bands(d);
  fadec(d);
  cabin(d);
  trims(d);
  gear(d);
  if (d->demo) demo_values(d);
  cdp_engn_item* s = d->slot;
  for (uint32_t n = 0; n < EVLJ_SLOTS; ++n) s[n].raw = valid_or_inv(s[n].raw);
  cdp_gauge_round_vals(s, EVLJ_SLOTS);
  s[EVLJ_S_FUEL_ALT_TOT].shown = total(s, EVLJ_S_FUEL_ALT, RDOUT_FUEL_ALT);
  s[EVLJ_S_FQ_TOT].shown = total(s, EVLJ_S_FQ, RDOUT_FQ);
  const uint8_t idx = config_index();
  if (d->cfg_idx == 0 && idx != 0) fuel_rst_used();
  d->cfg_idx = idx;
  if (mode == SYS_MODE_NORMAL || mode == SYS_MODE_DEMO) eis_pg_skey_states(&d->tod, false);
}

// ---- states and colours ----

void set_colour(cdp_gauge_rdout_rec& r, uint8_t state) {
  r.txt_clr = state == EVLJ_WARNING ? WHITE : state == EVLJ_CAUTION ? BLACK : GREEN;
  r.box_clr = state == EVLJ_WARNING ? RED : state == EVLJ_CAUTION ? YELLOW : DARK;
}

uint8_t state_of(bool warn, bool caut) { return warn ? EVLJ_WARNING : caut ? EVLJ_CAUTION : EVLJ_NORMAL; }

// A dial's red limit mark at an engine unit's limit (none when it is unknown), grey until the
// warning bit turns it red.
void limit_mark(cdp_gauge_dial& g, float lim, bool warn) {
  const int32_t slot = cdp_gauge_dial_next_slot(&g);
  if (slot < 0) return;
  const cdp_gauge_mark_item it = {cdp_pt6a_valid(lim) ? lim : g.min, -0.2f, ""};
  cdp_gauge_dial_add_arcs(&it, 1, static_cast<uint32_t>(slot), &g);
  g.marks[slot].clr = !cdp_pt6a_valid(lim) ? 0 : warn ? RED : 0xFF808080u;
  g.marks[slot].width = cdp_pt6a_valid(lim) ? 3.0f : 0.0f;
  if (static_cast<uint32_t>(slot) >= g.mark_cnt) g.mark_cnt = static_cast<uint8_t>(slot + 1);
}

void dial_states(evlj_data* d) {
  for (uint32_t e = 0; e < EVLJ_ENGINES; ++e) {
    const uint16_t ex = e == 0 ? W_EXCEED_1 : W_EXCEED_2;
    const bool n1_warn = wbit(ex, 11), itt_warn = wbit(ex, 16);
    d->n1_state[e] = state_of(n1_warn, false);
    d->itt_state[e] = state_of(itt_warn, false);
    d->n2_state[e] = state_of(wbit(ex, 13), false);
    cdp_gauge_dial* gs[2] = {&d->n1[e], &d->itt[e]};
    const float lims[2] = {d->lim[e], d->lim[2 + e]};
    const bool warns[2] = {n1_warn, itt_warn};
    for (uint32_t k = 0; k < 2; ++k) {
      cdp_gauge_dial& g = *gs[k];
      g.mark_cnt = 2;   // the end arcs
      limit_mark(g, lims[k], warns[k]);
      set_colour(g.rdout, k == 0 ? d->n1_state[e] : d->itt_state[e]);
      const float v = d->slot[(k == 0 ? EVLJ_S_N1 : EVLJ_S_ITT) + e].shown;
      const bool out = cdp_pt6a_valid(v) && (v < g.min || v > g.max);
      const bool n = d->narrow != 0;
      g.rdout.y = k == 0 ? (out ? (n ? 65 : 88) : (n ? 70 : 96)) : (out ? (n ? 155 : 190) : (n ? 160 : 198));
    }
    if (cdp_pt6a_valid(d->tgt_mark[e])) {
      const int32_t slot = cdp_gauge_dial_next_slot(&d->n1[e]);
      if (slot >= 0) {
        const cdp_gauge_mark_item it = {d->tgt_mark[e], -0.25f, ""};
        cdp_gauge_dial_add_arcs(&it, 1, static_cast<uint32_t>(slot), &d->n1[e]);
        d->n1[e].marks[slot].clr = CYAN;
        d->n1[e].marks[slot].width = 3;
        d->n1[e].mark_cnt = static_cast<uint8_t>(slot + 1);
      }
    }
    set_colour(d->n2.rdouts[e], d->n2_state[e]);
    const uint16_t oil = e == 0 ? W_OIL_1 : W_OIL_2;
    d->op_state[e] = state_of(wbit(oil, 16), wbit(oil, 11));
    d->ot_state[e] = state_of(wbit(oil, 15), wbit(oil, 10));
    if (wbit(oil, 14)) d->slot[EVLJ_S_OP + e].shown = INVALID;
    if (wbit(oil, 13)) d->slot[EVLJ_S_OT + e].shown = INVALID;
    set_colour(d->op.rdouts[e], d->op_state[e]);
    set_colour(d->ot.rdouts[e], d->ot_state[e]);
  }
  d->fuel_state = state_of(false, wbit(W_FUEL_L, 10) || wbit(W_FUEL_L, 12) || wbit(W_FUEL_R, 10) || wbit(W_FUEL_R, 12));
  for (cdp_gauge_rdout_rec& r : d->fq.rdouts) set_colour(r, d->fuel_state);
}

void cabin_states(evlj_data* d) {
  cdp_engn_item* s = d->slot;
  for (uint32_t e = 0; e < EVLJ_ENGINES; ++e) {
    d->batt_clr[e] = cdp_pg_eis_evlj_batt_colour(s[EVLJ_S_BATT + e].shown, d->batt_clr[e]);
    d->batt[e].rdouts[0].txt_clr = d->batt_clr[e];
  }
  const float alt = s[EVLJ_S_CAB_ALT].shown;
  const bool alt_ok = cdp_pt6a_valid(alt);
  const bool warn = alt_ok && alt > (d->hi_field ? CAB_WARN_HI_FIELD_M : CAB_WARN_M);
  const bool caut = alt_ok && !d->hi_field && alt >= CAB_CAUT_M && alt <= CAB_WARN_M;
  d->cab_alt_state = state_of(warn, caut);
  set_colour(d->cab_alt.rdouts[0], d->cab_alt_state);
  const float rate = s[EVLJ_S_CAB_RATE].shown;
  d->cab_rate_state = state_of(d->rate_warn, cdp_pt6a_valid(rate) && std::fabs(rate) > CAB_RATE_CAUT);
  set_colour(d->cab_rate.rdouts[0], d->cab_rate_state);
  auto clip = [s](uint32_t n, const cdp_gauge_tri& g) {
    if (cdp_pt6a_valid(s[n].shown) && (s[n].shown < g.rdouts[0].min || s[n].shown > g.rdouts[0].max))
      s[n].shown = INVALID;
  };
  clip(EVLJ_S_CAB_ALT, d->cab_alt);
  clip(EVLJ_S_CAB_RATE, d->cab_rate);
  clip(EVLJ_S_DIFF, d->diff);
  d->lfe.rdouts[0].txt_clr = d->tod.captured ? CYAN : GREEN;
}

void pitch_states(evlj_data* d) {
  uint8_t grnd = 0;
  iop_get_on_grnd(&grnd);
  d->on_ground = grnd == 1 ? 1 : 0;
  eis_tod_ground(&d->tod, d->on_ground != 0);
  cdp_engn_item* s = d->slot;
  d->pitch_ptr_clr = GREEN, d->pitch_txt_clr = GREEN, d->pitch_bg_clr = DARK, d->pitch_frame_clr = YELLOW;
  const bool inv = !cdp_pt6a_valid(s[EVLJ_S_PITCH].shown) || !cdp_pt6a_valid(s[EVLJ_S_PITCH + 1].shown) ||
                   !cdp_pt6a_valid(s[EVLJ_S_PITCH_RDOUT].shown);
  const cdp_gauge_scale ps = record(REC_PITCH);
  const float rd = s[EVLJ_S_PITCH_RDOUT].shown;
  const bool tla = input(IN_TLA_1) > TLA_TO_RAD || input(IN_TLA_1 + 1) > TLA_TO_RAD;
  const bool to = d->tod.ground_ms != 0 && tsk_usr_get_timer() - d->tod.ground_ms > GROUND_TO_MS &&
                  (tla || dscrt_on(DI_TO_CNFG));
  if (to && (inv || (ps.count > 1 && (rd < ps.val[0] || rd > ps.val[1])))) {
    d->pitch_ptr_clr = RED, d->pitch_bg_clr = RED, d->pitch_txt_clr = WHITE, d->pitch_frame_clr = WHITE;
  } else if (inv) {
    d->pitch_ptr_clr = YELLOW, d->pitch_txt_clr = YELLOW;
  }
  const bool n = d->narrow != 0;
  cdp_gauge_rdout_rec& r = d->pitch_rdout.rdouts[0];
  if (cdp_pt6a_valid(rd)) {
    s[EVLJ_S_PITCH].shown = s[EVLJ_S_PITCH + 1].shown = rd;
    r.y = n ? 650 : 654;
  }
  if (inv) {
    d->pitch_shown = -1;
    r.y = n ? 644 : 648;
  } else {
    d->pitch_shown = ps.count ? ps.max - rd : INVALID;
  }
  r.txt_clr = d->pitch_txt_clr, r.box_clr = d->pitch_bg_clr;
  for (uint32_t i = 0; i < 2; ++i) d->pitch.ptrs[i].fill = d->pitch_ptr_clr;
}

void flap_state(evlj_data* d) {
  evlj_flap_in in{};
  uint8_t b[3] = {};
  const bool ok = iohub_c_pkt_get_part(W_FLAP_STATUS, 0, 1, &b[0]) && iohub_c_pkt_get_part(W_FLAP_SEL, 0, 1, &b[1]) &&
                  iohub_c_pkt_get_part(W_FLAP_739, 0, 1, &b[2]);
  in.valid = ok || d->demo;
  in.status = d->demo ? 0 : b[0], in.sel = d->demo ? 2 : b[1], in.b739 = d->demo ? 0 : b[2];
  in.angle = d->slot[EVLJ_S_FLAPS].raw;
  in.no_to_flap = sys_usr_alrt_is_set_text("A: NO TO FLAP");
  cdp_pg_eis_evlj_flaps(&in, &d->flap);
  if (!d->flap.angle_ok) d->slot[EVLJ_S_FLAPS].raw = d->slot[EVLJ_S_FLAPS].shown = INVALID;
  const bool zero_wide = d->flap.at_zero && !d->narrow;
  d->flaps.hide_ndl = d->flaps.hide_arc = d->flaps.hide_lbls = d->flaps.hide_marks = zero_wide ? 1 : 0;
  cdp_pg_eis_evlj_flaps_publish(d->flap.flap_code, d->flap.sel_code, d->flap_last);
}

// The engine units' status records: bytes 3 and 4 of packets 1104 and 1105, 0 where unreadable.
void status_bytes(uint8_t out[EVLJ_ENGINES][2]) {
  for (uint32_t e = 0; e < EVLJ_ENGINES; ++e)
    for (uint32_t i = 0; i < 2; ++i)
      if (!iohub_c_pkt_get_part(static_cast<uint16_t>(W_STATUS_REC_1 + e), static_cast<uint16_t>(3 + i), 1,
                                &out[e][i]))
        out[e][i] = 0;
}

// The cabin rate arrow beside its readout and the status arrows at the trim gauges.
void arrows(evlj_data* d) {
  d->arrow_cnt = 0;
  const cdp_gauge_rdout_rec& r = d->cab_rate.rdouts[0];
  if (cdp_pg_eis_evlj_rate_arrow(d->slot[EVLJ_S_CAB_RATE].shown, d->rate_warn != 0, r.x, r.y, &d->arrow[0]))
    d->arrow_cnt = 1;
  uint8_t st[EVLJ_ENGINES][2] = {};
  status_bytes(st);
  const uint32_t n = cdp_pg_eis_evlj_status_arrows(st, d->narrow != 0, &d->arrow[d->arrow_cnt]);
  d->arrow_cnt = static_cast<uint8_t>(d->arrow_cnt + n);
}

void states(evlj_data* d) {
  if (d->demo) demo_values(d), cdp_gauge_round_vals(d->slot, EVLJ_SLOTS);
  dial_states(d);
  cabin_states(d);
  pitch_states(d);
  arrows(d);
}

// ---- drawing ----

void text(float x, float y, float h, const char* t, uint32_t fg = WHITE, uint32_t bg = DARK, float fx = 0.5f,
          float fy = 1.0f) {
  const gdi_text_plc plc = {x, y, 2, h, bg, fg, fx, fy, 0};
  gdi_draw_text(&plc, t);
}

void line(float x, float y, float dx, float dy, float w = 1) { gdi_draw_line(x, y, x + dx, y + dy, w, WHITE); }

void background(cdp_ctx* ctx, const evlj_data* d) {
  static const cdp_cnvs_item ITEM = {nullptr, nullptr};
  const cdp_engn_fill f = {DARK};
  const cdp_cnvs_cmd cmds[] = {{CDP_ENGN_CNVS_FILL, 0, 0, &f}};
  const cdp_cnvs_cmd_list bg = {cmds, 1, cdp_engn_cnvs_cbs, CDP_CNVS_OPS, 1};
  cdp_cnvs_draw_cmd_list(ctx, &bg, &ITEM, -1);
  gdi_draw_rect_outline(-2, -2, d->narrow ? 153 : 281, 690, 2, WHITE);
}

void static_frame(const evlj_data* d) {
  struct lbl {
    const char* t;
    float x, y;
  };
  if (!d->narrow) {
    static const lbl L[] = {{"N1%", 139, 108}, {"ITT \x91" "C", 139, 208}, {"FUEL", 139, 308},
                            {"ELEC", 68, 399}, {"CABIN", 208, 399},        {"SPDBRK", 68, 464},
                            {"LG", 68, 531},   {"FLAPS", 208, 531},        {"TRIM", 139, 611}};
    for (const lbl& l : L) text(l.x, l.y, 9, l.t);
    for (float x : {36.0f, 176.0f}) gdi_draw_rect_outline(x, 92, 64, 26, 2, WHITE);
    for (float x : {41.0f, 181.0f}) gdi_draw_rect_outline(x, 194, 53, 26, 2, WHITE);
    gdi_draw_rect_outline(TOT_FRAME[0].x, TOT_FRAME[0].y, TOT_FRAME[0].w, TOT_FRAME[0].h, 1, WHITE);
    for (float y : {304.0f, 395.0f, 527.0f, 607.0f}) line(0, y, 279, 0);
    line(0, 460, 138, 0);
    line(139, 395, 0, 212);
    line(34, 350, 0, 13);
    line(34, 363, 220, 0);
    line(254, 350, 0, 13);
    return;
  }
  static const lbl L[] = {{"N1%", 75, 122}, {"ITT \x91" "C", 75, 195}, {"OIL", 75, 239},   {"FUEL", 75, 284},
                          {"ELEC", 75, 356}, {"CABIN", 70, 397},       {"LG", 75, 497},    {"SPDBRK", 29, 554},
                          {"TRIM", 29, 607}};
  for (const lbl& l : L) text(l.x, l.y, 9, l.t);
  text(74, 554, 9, "FLAPS", WHITE, DARK, 0.0f);
  gdi_draw_rect_outline(TOT_FRAME[1].x, TOT_FRAME[1].y, TOT_FRAME[1].w, TOT_FRAME[1].h, 1, WHITE);
  line(41, 332, 68, 0);
  for (float y : {235.0f, 280.0f, 352.0f, 393.0f, 493.0f, 550.0f, 603.0f}) line(0, y, 151, 0);
  line(62, 550, 0, 53);
}

// The ignition channel's line under "IGN": their 12-row glyph cells a blank row apart (10 rows
// down, the channel's cell started on the last two rows of "IGN"'s).
constexpr float IGN_CHANNEL_DY = 13;

const char* ign_text(int32_t w) {
  if (w < 0) return "OFF";
  const bool a = (w >> 24 & 1) != 0, b = (w >> 25 & 1) != 0;
  return a && b ? "AB" : a ? "A" : b ? "B" : "OFF";
}

void engine_texts(const evlj_data* d) {
  const bool n = d->narrow != 0;
  text(n ? 75 : 139, 2, 13, cdp_pg_eis_evlj_rating_text(d->rating_code), CYAN, DARK, 0.5f, 0.0f);
  const uint32_t atr = cdp_pg_eis_evlj_atr_colour(d->rating_code);
  if (atr) text(n ? 75 : 139, 17, 9, "ATR", atr, DARK, 0.5f, 0.0f);
  char buf[16];
  for (uint32_t e = 0; e < EVLJ_ENGINES; ++e) {
    if (cdp_pt6a_valid(d->target[e])) {
      snprintf(buf, sizeof buf, "%.1f", static_cast<double>(d->target[e]) * 100);
      text(e == 0 ? (n ? 4 : 5) : (n ? 146 : 273), 2, 13, buf, d->target_clr[e], DARK, e == 0 ? 0.0f : 1.0f, 0.0f);
    }
    const float ix = e == 0 ? (n ? 12 : 11) : (n ? 134 : 261), iy = n ? 188 : 202;
    text(ix, iy, 9, "IGN", CYAN);
    text(ix, iy + IGN_CHANNEL_DY, 9, ign_text(d->ign[e][1] >= 0 ? d->ign[e][1] : d->ign[e][0]), CYAN);
    const float fx = e == 0 ? (n ? 40 : 68) : (n ? 121 : 208), fy = n ? 70 : 63;
    if (d->fadec_fail[e]) {
      if (n) gdi_fill_rect_clr(fx - 18, fy - 10, fx + 18, fy + 10, YELLOW);
      text(fx, fy, 13, "FAIL", BLACK, YELLOW, 0.5f, 0.5f);
    } else if (d->fadec_off[e]) {
      text(fx, fy, 13, "OFF", BLACK, CYAN, 0.5f, 0.5f);
    }
    if (d->fire[e]) {
      const float x = e == 0 ? (n ? 38 : 68) : (n ? 113 : 208), y = n ? 160 : 173;
      if (n) gdi_draw_rect_outline(x - 18, y - 9, 36, 18, 1, WHITE);
      text(x, y, 13, "FIRE", WHITE, RED, 0.5f, 0.5f);
    }
  }
  text(n ? 29 : 68, n ? 572 : 489, 13, "____", WHITE, DARK, 0.5f, 0.5f);
  if (d->hi_field) text(n ? 120 : 243, n ? 399 : 405, 7, "HI FIELD", GREEN);
}

void gear_indicator(float cx, float cy, uint8_t st) {
  const float x0 = cx - 13, y0 = cy - 10, x1 = cx + 13, y1 = cy + 10;
  auto hatch = [&](uint32_t clr) {
    gdi_pvg_scissor(static_cast<int32_t>(x0), static_cast<int32_t>(y0), 26, 20);
    gdi_usr_enable(GDI_SCISSOR_TEST);
    for (int k = 0; k < 8; ++k) {
      const float x = x0 - 20 + 5.15f * static_cast<float>(k);
      gdi_draw_line(x, y1, x + 20, y0, 1, clr);
    }
    gdi_usr_disable(GDI_SCISSOR_TEST);
  };
  switch (st) {
    case 0:
      gdi_draw_rect_outline(x0, y0, 26, 20, 1, WHITE);
      text(cx, cy, 9, "UP", WHITE, DARK, 0.5f, 0.5f);
      break;
    case 1:
      gdi_usr_color_u32(GREEN);
      gdi_draw_ring(13, 11.4f, cx, cy);
      text(cx, cy, 9, "DN", GREEN, DARK, 0.5f, 0.5f);
      break;
    case 2:
      gdi_draw_rect_outline(x0, y0, 26, 20, 1.5f, YELLOW);
      hatch(YELLOW);
      break;
    case 3:
      gdi_fill_rect_clr(x0, y0, x1, y1, RED);
      text(cx, cy, 9, "UP", WHITE, RED, 0.5f, 0.5f);
      break;
    case 4:
      gdi_usr_color_u32(RED);
      gdi_draw_ring(13, 0, cx, cy);
      text(cx, cy, 9, "DN", WHITE, RED, 0.5f, 0.5f);
      break;
    default:
      gdi_fill_rect_clr(x0, y0, x1, y1, WHITE);
      gdi_draw_rect_outline(x0, y0, 26, 20, 1, RED);
      hatch(RED);
      break;
  }
}

void gears(const evlj_data* d) {
  static const float WIDE[EVLJ_GEARS][2] = {{68, 552}, {34, 583}, {102, 583}};
  static const float NARROW[EVLJ_GEARS][2] = {{75, 514}, {25, 529}, {125, 529}};
  for (uint32_t i = 0; i < EVLJ_GEARS; ++i) {
    const float* p = d->narrow ? NARROW[i] : WIDE[i];
    gear_indicator(p[0], p[1], d->gear[i]);
  }
}

// The wing picture of the display's texture table over the flap dial (wide layout): picture 44
// with the flaps at zero, 45 otherwise.
void flap_picture(const evlj_data* d) {
  if (d->narrow) return;
  gdi_usr_color_u32(WHITE);
  gdi_draw_tex_orient(d->flap.at_zero ? PIC_FLAPS_ZERO : PIC_FLAPS_DOWN, 143, 536, 118, 16, 0);
}

void flap_box(const evlj_data* d) {
  const float x = FLAP_BOX[d->narrow ? 1 : 0][0], y = FLAP_BOX[d->narrow ? 1 : 0][1];
  const float x0 = x - FLAP_BOX_L, y0 = y - FLAP_BOX_T, x1 = x + FLAP_BOX_L, y1 = y + FLAP_BOX_B;
  gdi_fill_rect_clr(x0, y0, x1, y1, d->flap.box_clr);
  gdi_draw_rect_outline(x0, y0, x1 - x0, y1 - y0, 1, WHITE);
  if (!d->flap.angle_ok) {
    gdi_draw_line(x0, y0, x1, y1, 3, RED);
    gdi_draw_line(x0, y1, x1, y0, 3, RED);
    return;
  }
  const char* t = d->flap.text ? d->flap.text : "";
  text(x, y + 1, strcmp(t, "FULL") == 0 ? 9 : 13, t, d->flap.text_clr, d->flap.box_clr, 0.5f, 0.5f);
}

void pitch_box(const evlj_data* d) {
  const cdp_gauge_rdout_rec& r = d->pitch_rdout.rdouts[0];
  const box& b = at(d, P_PITCH_RDOUT);
  gdi_fill_rect_clr(b.x - 4, r.y - b.h - 3, b.x + b.w + 4, r.y + 3, d->pitch_bg_clr);
  gdi_draw_rect_outline(b.x - 4, r.y - b.h - 3, b.w + 8, b.h + 6, 1, d->pitch_frame_clr);
}

void tod_panel(const evlj_data* d) {
  if (!d->tod.panel) return;
  char buf[24];
  const bool f = SYS_get_temp_units() == 10;
  snprintf(buf, sizeof buf, "%.0f%s", static_cast<double>(d->tod.temp), f ? "\x91" "F" : "\x91" "C");
  const uint32_t clr = d->tod.accepted ? GREEN : CYAN;
  const bool n = d->narrow != 0;
  text(n ? 54 : 55, n ? 626 : 629, 13, buf, clr);
  text(n ? 54 : 55, n ? 643 : 650, 13, d->tod.anti_ice ? "ON" : "OFF", clr);
  if (d->tod.prompt == EIS_TOD_PROMPT_NOT_ACCEPTED) text(n ? 75 : 139, n ? 660 : 670, 9, "DATA NOT ACCEPTED", YELLOW);
}

void draw_list(cdp_ctx* ctx, evlj_data* d) { cdp_engn_list_run(ctx, &d->list, d->vis, EVLJ_LIST); }

void draw(cdp_ctx* ctx, evlj_data* d) {
  background(ctx, d);
  static_frame(d);
  engine_texts(d);
  gears(d);
  flap_state(d);
  flap_picture(d);
  flap_box(d);
  for (uint32_t i = 0; i < d->arrow_cnt; ++i) cdp_draw_arrow(&d->arrow[i]);
  pitch_box(d);
  tod_panel(d);
  draw_list(ctx, d);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// ---- messages ----

void open(cdp_ctx* ctx, cdp_page_inst* p) {
  auto* d = static_cast<evlj_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(evlj_data), 0));
  if (!d) return;
  memset(d, 0, sizeof *d);
  d->mark = EVLJ_MARK;
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, ctx->page_w, ctx->page_h, CDP_WND_CMP);
  static const uint32_t NO_FIELDS = CDP_FLD_LIST_END;
  cdp_fld_utl_reg_flds(p, &NO_FIELDS);
  p->fld_sel = 0xFF;
  d->narrow = eis_pg_layout_narrow_now(ctx->page_w) ? 1 : 0;
  for (uint32_t n = 0; n < EVLJ_SLOTS; ++n) d->slot[n] = {STEPS[n], INVALID, INVALID};
  for (float& l : d->lim) l = INVALID;
  for (uint32_t e = 0; e < EVLJ_ENGINES; ++e) d->target[e] = d->tgt_mark[e] = INVALID, d->batt_clr[e] = WHITE;
  d->rate_k = {-1.8684403951949367, 0.8737027300113839, 0.021049552730762432, 0, -0.021049552730762432,
               RATE_SETTLE_MS, tsk_usr_get_timer};
  d->cfg_idx = 4;
  memset(d->flap_last, 0xFF, sizeof d->flap_last);
  for (uint8_t& g : d->gear) g = EVLJ_GEAR_UNKNOWN;
  lay_out(d);
  eis_tod_open(&d->tod);
  memset(d->vis, CDP_EIS_VIS_ON, sizeof d->vis);
  ctx->cur = p;
  cdp_main_set_page_tick(ctx, p, EIS_TICK_MS);
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

}  // namespace

extern "C" float cdp_pg_eis_evlj_pitch(float deg, const float* pts) {
  if (!pts || !cdp_pt6a_valid(deg)) return INVALID;
  for (uint32_t i = 0; i < 4; ++i)
    if (!cdp_pt6a_valid(pts[i])) return INVALID;
  const utl_interp_row rows[4] = {{-20, pts[0], 0}, {1, pts[1], 0}, {6, pts[2], 0}, {20, pts[3], 0}};
  return utl_interp_tbl(deg, rows, 4);
}

extern "C" evlj_data* cdp_pg_eis_evlj_data(const cdp_page_inst* page) { return data_of(page); }

extern "C" void cdp_pg_eis_embraer_vlj_hndlr(cdp_ctx* ctx) {
  if (!ctx || !ctx->msg) return;
  cdp_page_inst* p = ctx->cur;
  const uint16_t op = ctx->msg->op;
  if (op == CDP_OP_OPEN) {
    if (p) open(ctx, p);
    return;
  }
  evlj_data* d = data_of(p);
  if (!d) return;
  switch (op) {
    case CDP_OP_DRAW:
    case CDP_OP_UPDATE:
      update(d);
      states(d);
      draw(ctx, d);
      break;
    case OP_FOCUS_IN:
    case OP_FOCUS_OUT:
      draw_list(ctx, d);
      if (d->tod.panel) tod_panel(d);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case EIS_TOD_OP_ITEM: eis_tod_item(&d->tod, ctx->msg->data[0], d->slot[EVLJ_S_LFE].shown); break;
    default: break;
  }
}
