// The PA-46 engine page of airframes 0x20 (turboprop, on the PT6A engine model) and 0x21
// (piston): the engine dials and secondary instruments on the left, cabin pressurisation, fuel
// and electrical instruments on the right, the crew alert window and the flaps. The layout (full
// or narrow) is chosen when the page opens. Every update reads the 33 value slots afresh, rounds
// them, filters the cabin rate from the cabin altitude, moves the oil pressure and voltage scales'
// first boundaries and the band colours after the named alerts and the engine state, raises or
// clears "CABIN DIFF PRESS" and drives four discrete outputs from alerts.
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "cdp_cnvs_draw.h"
#include "cdp_cnvs_utl.h"
#include "cdp_cnvt.h"
#include "cdp_eis_page.h"
#include "cdp_cnvt.h"
#include "cdp_eis_t_dial_lay.h"
#include "cdp_eis_t_gauge.h"
#include "cdp_engn_cnfg.h"
#include "cdp_engn_cnvs.h"
#include "cdp_fld_utl.h"
#include "cdp_pg_eis_piper_pa46_page.h"
#include "engdisp_t.h"
#include "engdisp_t_pages.h"
#include "eis_pg_layout.h"
#include "gdi_draw_util.h"
#include "iohub_dscrt_data_intf.h"
#include "iohub_pkt_intf.h"
#include "iop_air_intf.h"
#include "iop_arfrm_cnfg.h"
#include "iop_eis_intf.h"
#include "iop_zok_intf.h"
#include "sys_usr.h"
#include "sys_usr_alrt.h"
#include "tsk_usr.h"

namespace {

// The last column a dial's readout may take, left of the line at the right column's edge.
constexpr float RDOUT_X_MAX = 144;
// The least x of a label moved left of its readout: the left column's gauges start there.
constexpr float LBL_X_MIN = 10;
// The text height of the linear gauges' readouts.
constexpr float RDOUT_SIZE = 12;
// The least space between two texts, and the least height a box's title takes to stand beside its
// readout.
constexpr float TEXT_GAP = 4, MIN_TITLE_SIZE = 9;
// The foot of the narrow frame's "CABIN PRESS" title (centred at y 438, 9 high, with its box).
constexpr float CABIN_PRESS_FOOT = 444;

enum : uint32_t {
  IN_ALT_AMPS_1 = 1, IN_ALT_AMPS_2 = 2, IN_BATT_AMPS_1 = 3, IN_BATT_VOLTS_1 = 4, IN_BATT_VOLTS_2 = 5,
  IN_CHT_1 = 8, IN_MAP = 24, IN_OP = 28, IN_OT = 29, IN_TACH = 30, IN_TIT = 31, IN_VAC = 32, IN_FUEL_TEMP = 78,
  IN_POWER = 94, IN_RUDDER_TRIM = 103, IN_FLAPS = 105, IN_EMER_BUS_VOLTS = 205,
  REC_MAP_TRQ = 0, REC_RPM_ITT = 1, REC_ITT_START = 2, REC_TIT_PROP = 3, REC_POWER_NG = 4, REC_FF = 5, REC_OT = 6,
  REC_OP = 7, REC_AMPS2 = 8, REC_VOLTS = 9, REC_FQ = 10, REC_FQ_TOT = 11, REC_CHT = 12, REC_AMPS = 13,
  REC_TRIM = 14, REC_VAC = 15, REC_FLAPS = 16, REC_CAB_ALT = 17, REC_CAB_RATE = 18, REC_DIFF = 19,
  TAG_CYLS = 6014,
  RATE_STEP_MS = 250,
  SYS_MODE_CNFG = 2, SYS_STATE_SCROLL = 2,
  DO_NG_OVER = 79, DO_R_BOOST = 78, DO_L_BOOST = 77, DO_FUEL_RETURN = 76,
  BAND_CODE_UNUSED = 6,
};
enum : uint16_t { OP_SKEY = 0x8018, OP_FOCUS_IN = 0x8016, OP_FOCUS_OUT = 0x8017 };

// Value kinds of the readouts (the slots hold SI values, the labels and unit texts name the
// display units): the dials' format codes, and those of the other readouts.
enum : uint16_t {
  K_INHG = 4, K_RPM = 5, K_PCT = 10, K_PRES = 11, K_PRES_TENTHS = 12, K_TEMP = 14, K_ALT = 21, K_VSPD = 22,
  K_FUEL = 23, K_FFLOW = 25, K_FFLOW_TENTHS = 26, K_TRQ = 33,
};

constexpr float INVALID = CDP_PT6A_INVALID;
constexpr uint32_t BG = 0xFF202020u, WHITE = 0xFFFFFFFFu, BLACK = 0xFF000000u, CYAN = 0xFF00FFFFu;
constexpr float RATED_HP_A = 850, RATED_HP_B = 800, NP_MIN = 2000;
constexpr double RATE_T = 0.25, RATE_Z = 0.9;

// Rounding steps: table A of the piston airframe, table B of the turboprop.
constexpr float STEPS_A[PA46_SLOTS] = {0.5555556f, 6894.7593f, 1, 1, 1, 0.1f, 0.1f, 3.7854f, 3.7854f, 3.7854f, 0.0001f,
                                       1, 3.048f, 0.508f, 689.476f, 338.6387f, 338.6387f, 10, 10, 1, 5, 5, 5, 5, 5, 5,
                                       13.5582f, 10, 10, 0.1f, 1, 1, 1};
constexpr float STEPS_B[PA46_SLOTS] = {1, 6894.7593f, 1, 1, 1, 0.1f, 0.1f, 0.5641f, 0.5641f, 0.5641f, 0.0002f,
                                       1, 3.048f, 0.508f, 689.476f, 338.6387f, 338.6387f, 10, 10, 1, 5, 5, 5, 5, 5, 5,
                                       13.5582f, 10, 10, 0.1f, 1, 1, 1};
// The gauge record whose range midpoint each slot shows in preview.
constexpr uint8_t PREVIEW_REC[PA46_SLOTS] = {6, 7, 13, 13, 8, 9, 9, 10, 10, 11, 5, 16, 17, 18, 19, 15, 0,
                                             1, 3, 4, 12, 12, 12, 12, 12, 12, 0, 1, 3, 4, 12, 14, 14};

pa46_data* data_of(const cdp_page_inst* p) {
  auto* d = p ? static_cast<pa46_data*>(p->data) : nullptr;
  return d && d->mark == PA46_MARK ? d : nullptr;
}

bool turboprop(const pa46_data* d) { return (d->layout & PA46_LAYOUT_TURBOPROP) != 0; }
bool narrow(const pa46_data* d) { return (d->layout & PA46_LAYOUT_NARROW) != 0; }
bool alert(const char* name) { return sys_usr_alrt_is_set_text(name); }

cdp_gauge_scale record(uint32_t n) {
  cdp_engn_gauge g{};
  if (!cdp_engn_gauge_get(n, &g)) g.scale.count = 0;
  return g.scale;
}

const cdp_gauge_val_src* src_of(pa46_data* d, uint32_t slot) {
  return reinterpret_cast<const cdp_gauge_val_src*>(&d->slot[slot]);
}

float valid_or_inv(float v) { return cdp_pt6a_valid(v) ? v : INVALID; }

float read_eis(bool (*get)(float*)) {
  float v = INVALID;
  return get(&v) ? valid_or_inv(v) : INVALID;
}

float cal_input(uint32_t in) {
  float v = INVALID;
  return iop_zok_get_cal_anlg_in(in, &v) ? valid_or_inv(v) : INVALID;
}

float zero_band_of(float v, uint32_t rec) {
  const cdp_gauge_scale s = record(rec);
  return s.count ? cdp_pg_eis_pa46_zero_band(v, s.val[7], s.val[8], s.val[9]) : v;
}

// The readout range of gauge record n onto a gauge's readouts.
template <typename G, void (*SET)(float, float, G*)>
void readout_range(uint32_t n, G* g) {
  cdp_engn_range ro{};
  if (cdp_engn_readout_get(n, &ro) && ro.valid) SET(ro.min, ro.max, g);
}

// ---- gauges ----

// Where the scale boundaries stand, as fractions of a linear gauge's length or of a dial's sweep.
constexpr float FRAC_OIL_P[CDP_GAUGE_FRAC_PTS] = {1 / 8.0f, 2 / 8.0f, 6 / 8.0f, 7 / 8.0f, 8 / 8.0f};
constexpr float FRAC_OIL_T_PISTON[CDP_GAUGE_FRAC_PTS] = {2 / 8.0f, 6 / 8.0f, 7 / 8.0f, 8 / 8.0f, 9 / 8.0f};
constexpr float FRAC_OIL_T_TURBINE[CDP_GAUGE_FRAC_PTS] = {1 / 8.0f, 2 / 8.0f, 6 / 8.0f, 8 / 8.0f, 9 / 8.0f};
constexpr float FRAC_VOLTS[CDP_GAUGE_FRAC_PTS] = {2 / 8.0f, 7 / 8.0f, 8 / 8.0f, 9 / 8.0f, 10 / 8.0f};
constexpr float FRAC_ITT[CDP_GAUGE_FRAC_PTS] = {12 / 15.0f, 13 / 15.0f, 15 / 15.0f, 16 / 15.0f, 17 / 15.0f};
constexpr float FRAC_TRQ[CDP_GAUGE_FRAC_PTS] = {0.9f, 1.0f, 1.1f, 1.2f, 1.3f};
constexpr float FRAC_PROP[CDP_GAUGE_FRAC_PTS] = {3 / 12.0f, 11 / 12.0f, 12 / 12.0f, 13 / 12.0f, 14 / 12.0f};

const float* oil_t_frac(const pa46_data* d) { return turboprop(d) ? FRAC_OIL_T_TURBINE : FRAC_OIL_T_PISTON; }

// A readout's value kind and the display unit its label names (kind 0: the gauge's own format).
struct rdout_unit {
  uint16_t kind;
  uint8_t unit;
};
constexpr rdout_unit AS_IS = {0, CDP_UNIT_NONE};

constexpr rdout_unit OIL_P_UNIT = {K_PRES, CDP_UNIT_PSI}, DIFF_UNIT = {K_PRES_TENTHS, CDP_UNIT_PSI},
                     CAB_ALT_UNIT = {K_ALT, CDP_UNIT_FT}, VAC_UNIT = {K_INHG, CDP_UNIT_INHG};

void in_unit(cdp_gauge_rdout_fmt& f, rdout_unit u) {
  if (u.kind) cdp_gauge_rdout_in_unit(&f, u.kind, u.unit);
}

// The oil temperature's label: degrees F on the piston airframe (the slot holds degrees C), C on the
// turboprop.
rdout_unit oil_t_unit(const pa46_data* d) { return turboprop(d) ? AS_IS : rdout_unit{K_TEMP, CDP_UNIT_DEG_F}; }

void lin(pa46_data* d, cdp_gauge_lin& g, const char* label, const cdp_gauge_scale& s, uint32_t rec, uint32_t slot,
         uint32_t vals, float x, float y, float w, float h, uint8_t vertical = 0, const float* frac = nullptr,
         rdout_unit u = AS_IS) {
  cdp_gauge_lin_init_ext(&g, label, &s, x, y, w, h, vertical, vals == 2 ? 1 : 0);
  readout_range<cdp_gauge_lin, cdp_gauge_lin_set_pt>(rec, &g);
  cdp_gauge_lin_bind_vals(src_of(d, slot), vals, 1, &g);
  if (frac) cdp_gauge_lin_set_frac_pts(&s, frac, &g);
  if (s.count) cdp_gauge_lin_calc_posns(&s, 0.4f, 0, &g);
  cdp_gauge_lin_add_end_marks(&g);
  cdp_gauge_lin_set_lbl_pos(&g);
  for (cdp_gauge_rdout_rec& r : g.rdouts) r.size = RDOUT_SIZE;
  in_unit(g.rdout_fmt, u);
}

void box(pa46_data* d, cdp_gauge_tri& g, const char* label, uint32_t rec, uint32_t slot, float x, float y, float w,
         float h, uint32_t vals = 1, rdout_unit u = AS_IS) {
  const cdp_gauge_scale s = record(rec);
  cdp_gauge_box_init_va(&g, label, &s, static_cast<double>(x), static_cast<double>(y), static_cast<double>(w),
                        static_cast<double>(h));
  readout_range<cdp_gauge_tri, cdp_gauge_tri_set_pt>(rec, &g);
  cdp_gauge_tri_bind_vals(src_of(d, slot), vals, &g);
  in_unit(g.rdout_fmt, u);
}

// A dial of the dial list with its format code, printed in the unit its unit text names.
void dial(pa46_data* d, cdp_gauge_dial& g, const char* label, const char* unit, uint32_t rec, uint32_t slot, float y,
          uint16_t kind, uint8_t unit_code) {
  const cdp_gauge_scale s = record(rec);
  cdp_gauge_dial_lay_engine(&g, label, unit, &s, 10, y, 123, narrow(d));
  readout_range<cdp_gauge_dial, cdp_gauge_dial_set_pt>(rec, &g);
  cdp_gauge_dial_bind_val(src_of(d, slot), 1, &g);
  cdp_gauge_rdout_in_unit(&g.rdout_fmt, kind, unit_code);
  cdp_eis_t_dial_rdout_beside_lbls(cdp_main_ctx(), &g, RDOUT_X_MAX);
}

// The fuel unit the labels name: US gallons on the piston airframe, pounds on the turboprop.
uint8_t fuel_unit(const pa46_data* d) { return turboprop(d) ? CDP_UNIT_LB : CDP_UNIT_GAL; }

void build_dials(pa46_data* d) {
  const bool n = narrow(d);
  const float ys[PA46_DIALS] = {6, n ? 88.0f : 100.0f, n ? 170.0f : 194.0f, n ? 252.0f : 288.0f};
  if (turboprop(d)) {
    dial(d, d->dial[0], "TORQUE", "LB-FT", REC_MAP_TRQ, PA46_S_TRQ, ys[0], K_TRQ, CDP_UNIT_NONE);
    dial(d, d->dial[1], "ITT", "\x91" "C", REC_ITT_START, PA46_S_ITT, ys[1], K_TEMP, CDP_UNIT_DEG_C);
    dial(d, d->dial[2], "PROP", "RPM", REC_TIT_PROP, PA46_S_NP, ys[2], K_RPM, CDP_UNIT_RPM);
    dial(d, d->dial[3], "NG", "% RPM", REC_POWER_NG, PA46_S_NG, ys[3], K_PCT, CDP_UNIT_PCT);
    d->dial_cnt = 4;
  } else {
    dial(d, d->dial[0], "MAP", "IN HG", REC_MAP_TRQ, PA46_S_MAP, ys[0], K_INHG, CDP_UNIT_INHG);
    dial(d, d->dial[1], "", "RPM", REC_RPM_ITT, PA46_S_RPM, ys[1], K_RPM, CDP_UNIT_RPM);
    dial(d, d->dial[2], "FFLOW", "GPH", REC_FF, PA46_S_FF, ys[2], K_FFLOW_TENTHS, CDP_UNIT_GPH);
    d->dial_cnt = 3;
  }
  for (uint32_t i = 0; i < d->dial_cnt; ++i) cdp_engn_list_add(&d->h, CDP_ENGN_K_DIAL, &d->dial[i], 0);
}

void build_k(pa46_data* d) {
  static const char TIT[] = "TIT \x91" "F", CHT[] = "CHT \x91" "F", FUEL_T[] = "FUEL TEMP\x91" "C";
  const uint32_t cht = PA46_S_CHT1 + d->cht_hot;
  switch (d->layout) {
    case 0:
      box(d, d->k_box[0], "POWER", REC_POWER_NG, PA46_S_POWER, 30, 297, 85, 15);
      lin(d, d->k_lin[0], TIT, record(REC_TIT_PROP), REC_TIT_PROP, PA46_S_TIT, 1, 10, 320, 125, 18.5f);
      lin(d, d->k_lin[1], CHT, record(REC_CHT), REC_CHT, cht, 1, 10, 361, 125, 18.5f);
      cdp_engn_list_add(&d->k, CDP_ENGN_K_BOX, &d->k_box[0], 0);
      cdp_engn_list_add(&d->k, CDP_ENGN_K_LIN, &d->k_lin[0], 1);
      cdp_engn_list_add(&d->k, CDP_ENGN_K_LIN, &d->k_lin[1], 2);
      break;
    case PA46_LAYOUT_TURBOPROP:
      box(d, d->k_box[0], "FFLOW PPH", REC_FF, PA46_S_FF, 156, 390, 135, 15, 1, {K_FFLOW, CDP_UNIT_LB_HR});
      box(d, d->k_box[1], FUEL_T, REC_CHT, PA46_S_FUEL_T, 156, 410, 135, 15);
      lin(d, d->k_lin[0], "RUDDER TRIM", record(REC_TRIM), REC_TRIM, PA46_S_TRIM, 1, 156, 634, 76, 18.5f);
      cdp_engn_list_add(&d->k, CDP_ENGN_K_BOX, &d->k_box[0], 0);
      cdp_engn_list_add(&d->k, CDP_ENGN_K_BOX, &d->k_box[1], 1);
      cdp_engn_list_add(&d->k, CDP_ENGN_K_LIN, &d->k_lin[0], 2);
      break;
    case PA46_LAYOUT_NARROW:
      box(d, d->k_box[0], "POWER", REC_POWER_NG, PA46_S_POWER, 32, 270, 85, 15);
      box(d, d->k_box[1], TIT, REC_TIT_PROP, PA46_S_TIT, 10, 294, 130, 15);
      box(d, d->k_box[2], CHT, REC_CHT, cht, 10, 318, 130, 15);
      for (uint8_t i = 0; i < 3; ++i) cdp_engn_list_add(&d->k, CDP_ENGN_K_BOX, &d->k_box[i], i);
      break;
    default:
      box(d, d->k_box[0], "FFLOW PPH", REC_FF, PA46_S_FF, 10, 555, 130, 15, 1, {K_FFLOW, CDP_UNIT_LB_HR});
      box(d, d->k_box[1], FUEL_T, REC_CHT, PA46_S_FUEL_T, 10, 574, 130, 15);
      lin(d, d->k_lin[0], "TRIM", record(REC_TRIM), REC_TRIM, PA46_S_TRIM, 1, 158, 563, 44, 18.5f);
      cdp_engn_list_add(&d->k, CDP_ENGN_K_BOX, &d->k_box[0], 0);
      cdp_engn_list_add(&d->k, CDP_ENGN_K_BOX, &d->k_box[1], 1);
      cdp_engn_list_add(&d->k, CDP_ENGN_K_LIN, &d->k_lin[0], 2);
      break;
  }
}

// The oil gauges' labels left of their readouts where they would meet.
void oil_lbls_clear(pa46_data* d) {
  for (cdp_gauge_lin* g : {&d->oil_p, &d->oil_t}) cdp_eis_t_lin_lbl_left_of_rdouts(cdp_main_ctx(), g, LBL_X_MIN);
}

void build_full(pa46_data* d) {
  static const char OIL_T_F[] = "OIL TEMP \x91" "F", OIL_T_C[] = "OIL TEMP \x91" "C";
  const bool tp = turboprop(d);
  lin(d, d->oil_p, "OIL PSI", d->op_rec, REC_OP, PA46_S_OP, 1, 10, 401, 125, 18.5f, 0, FRAC_OIL_P, OIL_P_UNIT);
  lin(d, d->oil_t, tp ? OIL_T_C : OIL_T_F, record(REC_OT), REC_OT, PA46_S_OT, 1, 10, 450, 125, 18.5f, 0,
      oil_t_frac(d), oil_t_unit(d));
  oil_lbls_clear(d);
  lin(d, d->cab_alt, "ALT FT", record(REC_CAB_ALT), REC_CAB_ALT, PA46_S_CAB_ALT, 1, 179, 50, 16, 70, 1, nullptr,
      CAB_ALT_UNIT);
  lin(d, d->cab_rate, "RATE FPM", record(REC_CAB_RATE), REC_CAB_RATE, PA46_S_CAB_RATE, 1, 241, 50, 16, 70, 1, nullptr,
      {K_VSPD, CDP_UNIT_FPM});
  lin(d, d->diff, "DIFF PSI", record(REC_DIFF), REC_DIFF, PA46_S_DIFF, 1, 168, 167, 90, 16, 0, nullptr, DIFF_UNIT);
  cdp_gauge_lin_mirror(&d->diff);
  const cdp_gauge_scale fq = record(REC_FQ);
  cdp_gauge_bar_init_dual(&d->fuel, "FUEL QTY", &fq, 156, 235, 112, 98);
  cdp_gauge_pair_bind_vals(src_of(d, PA46_S_FQ_L), 2, 1, &d->fuel);
  cdp_gauge_rdout_in_unit(&d->fuel.rdout_fmt, K_FUEL, fuel_unit(d));
  box(d, d->fuel_tot, "", REC_FQ_TOT, PA46_S_FQ_TOT, 212, 370, 0, 12, 1, {K_FUEL, fuel_unit(d)});
  box(d, d->amps_src2, "", REC_AMPS2, PA46_S_AMPS_SRC2, 134, 494, 135, 15);
  lin(d, d->amps, "AMPS", record(REC_AMPS), REC_AMPS, PA46_S_AMPS1, 2, 156, 459, 76, 37);
  if (tp)
    lin(d, d->volts, "VOLTS", d->volt_rec, REC_VOLTS, PA46_S_VOLTS1, 1, 156, 516, 76, 18.5f, 0, FRAC_VOLTS);
  else
    lin(d, d->volts, "VOLTS", d->volt_rec, REC_VOLTS, PA46_S_VOLTS1, 2, 156, 516, 76, 37, 0, FRAC_VOLTS);
  lin(d, d->vac, "VACUUM IN HG", record(REC_VAC), REC_VAC, PA46_S_VAC, 1, 156, tp ? 569.0f : 589.0f, 76, 18.5f, 0,
      nullptr, VAC_UNIT);
  const cdp_gauge_scale fl = record(REC_FLAPS);
  cdp_gauge_dial_init(&d->flaps, "", &fl, 106, 614, 140, 140);
  const cdp_gauge_mark_item flap_marks[] = {{fl.val[0], -0.2f, "0\x91"}, {fl.val[1], -0.2f, "10\x91"},
                                            {fl.val[2], -0.2f, "20\x91"}, {fl.val[3], -0.2f, "36\x91"}};
  if (fl.count) cdp_gauge_dial_add_arcs(flap_marks, 4, 0, &d->flaps);
  cdp_gauge_dial_bind_val(src_of(d, PA46_S_FLAPS), 1, &d->flaps);
  d->flaps.inv_x = 176, d->flaps.inv_y = 684, d->flaps.inv_w = 70, d->flaps.inv_h = 39;
  d->alrt = {0, 12.0f, 0};

  cdp_engn_list_add(&d->gen, CDP_ENGN_K_LIN, &d->oil_p, 0);
  cdp_engn_list_add(&d->gen, CDP_ENGN_K_LIN, &d->oil_t, 1);
  cdp_engn_list_add(&d->gen, CDP_ENGN_K_LIN, &d->cab_alt, 2);
  cdp_engn_list_add(&d->gen, CDP_ENGN_K_LIN, &d->cab_rate, 3);
  cdp_engn_list_add(&d->gen, CDP_ENGN_K_LIN, &d->diff, 4);
  cdp_engn_list_add(&d->gen, CDP_ENGN_K_BAR, &d->fuel, 5);
  cdp_engn_list_add(&d->gen, CDP_ENGN_K_BOX, &d->fuel_tot, 6);
  cdp_engn_list_add(&d->gen, CDP_ENGN_K_BOX, &d->amps_src2, PA46_VIS_AMPS_SRC2);
  cdp_engn_list_add(&d->gen, CDP_ENGN_K_LIN, &d->amps, 8);
  cdp_engn_list_add(&d->gen, CDP_ENGN_K_LIN, &d->volts, 9);
  cdp_engn_list_add(&d->gen, CDP_ENGN_K_LIN, &d->vac, 10);
  cdp_engn_list_add(&d->gen, CDP_ENGN_K_DIAL, &d->flaps, 11);
}

// Whether two boxes stand closer than the text gap both across and down.
bool boxes_crowd(const cdp_eis_t_box& a, const cdp_eis_t_box& b) {
  return a.x0 < b.x1 + TEXT_GAP && b.x0 < a.x1 + TEXT_GAP && a.y0 < b.y1 + TEXT_GAP && b.y0 < a.y1 + TEXT_GAP;
}

// The narrow layout's value boxes stand 24 pixels apart, each title over its box and its readout
// at the box's left on the box's foot: a readout reached into the title of the box under it ("20.0"
// of ALT 1 over "ALT 2"). Where the lower box's title meets the upper box's readout at its widest,
// the lower box's readout goes to its box's right end and its title onto the readout's line,
// ending the text gap before it, never left of the strip's left column, at the largest size down
// to 9 at which the two stand apart.
void title_beside_rdout(cdp_ctx* ctx, const cdp_gauge_tri& upper, cdp_gauge_tri& lower) {
  cdp_eis_t_box above, rd;
  if (!cdp_eis_t_rec_rdout_box(ctx, &upper.rdouts[0], &upper.rdout_fmt, &above)) return;
  cdp_gauge_txt& t = lower.titles[0];
  if (!t.text[0] || !boxes_crowd(cdp_eis_t_txt_box(&t), above)) return;
  cdp_gauge_rdout_rec& r = lower.rdouts[0];
  const cdp_gauge_rdout_rec own_r = r;
  const cdp_gauge_txt own_t = t;
  r.x = lower.x + lower.w, r.fx = 1.0f;
  if (!cdp_eis_t_rec_rdout_box(ctx, &r, &lower.rdout_fmt, &rd)) {
    r = own_r;
    return;
  }
  // At its own size first, then smaller down to the least label size, until it stands clear.
  for (float size = own_t.size; size >= MIN_TITLE_SIZE; size -= 1.0f) {
    t = own_t;
    t.size = size, t.y = r.y, t.fy = 1.0f, t.x = std::floor(rd.x0 - TEXT_GAP) - 1, t.fx = 1.0f;
    if (cdp_eis_t_txt_box(&t).x0 < LBL_X_MIN) t.x = LBL_X_MIN, t.fx = 0.0f;
    if (!boxes_crowd(cdp_eis_t_txt_box(&t), rd)) return;
  }
  // No size fits beside the readout: both keep their own places.
  t = own_t, r = own_r;
}

// Boxes whose feet the static frame's line crosses, each under a box whose readout reaches its title
// (ALT FT over DIFF PSI over the line at y 503; FFLOW PPH over FUEL TEMP over the line at y 581):
// each box's title at its left and its readout at its right end stand on one line, the readout at
// the largest size down to the least label size at which it ends clear of the title at its widest.
// The lines stand where the titles were; where that leaves a line closer than the text gap to what
// stands over the first (top) or to the next line, or the last closer than half of it to the frame's
// line (bottom), the readouts take the largest size that lets the lines stack between the two and
// the lines stack down from top. On the boxes' feet the readouts stood on the lines and on the titles
// under them.
struct row_box {
  cdp_eis_t_box title, rd;
  float y0() const { return std::min(title.y0, rd.y0); }
  float y1() const { return std::max(title.y1, rd.y1); }
};
row_box row_boxes(cdp_ctx* ctx, const cdp_gauge_tri& g) {
  row_box b{cdp_eis_t_txt_box(&g.titles[0]), {}};
  if (!cdp_eis_t_rec_rdout_box(ctx, &g.rdouts[0], &g.rdout_fmt, &b.rd)) b.rd = b.title;
  return b;
}
void rows_on_title_lines(cdp_ctx* ctx, cdp_gauge_tri* const* rows, uint32_t n, float top, float bottom) {
  for (uint32_t i = 0; i < n; ++i) {
    cdp_gauge_tri& g = *rows[i];
    cdp_gauge_txt& t = g.titles[0];
    cdp_gauge_rdout_rec& r = g.rdouts[0];
    t.x = g.x, t.fx = 0.0f;
    r.x = g.x + g.w, r.fx = 1.0f, r.y = t.y, r.fy = t.fy;
    for (; r.size > MIN_TITLE_SIZE; r.size -= 1.0f) {
      const row_box b = row_boxes(ctx, g);
      if (!boxes_crowd(b.title, b.rd)) break;
    }
  }
  auto fits = [&] {
    float above = top;
    for (uint32_t i = 0; i < n; ++i) {
      const row_box b = row_boxes(ctx, *rows[i]);
      if (b.y0() < above + TEXT_GAP) return false;
      above = b.y1();
    }
    return above + TEXT_GAP / 2 <= bottom;
  };
  if (fits()) return;
  float need = TEXT_GAP * n + TEXT_GAP / 2;
  for (uint32_t i = 0; i < n; ++i) need += row_boxes(ctx, *rows[i]).y1() - row_boxes(ctx, *rows[i]).y0();
  for (float cap = rows[0]->rdouts[0].size; need > bottom - top && cap > MIN_TITLE_SIZE; cap -= 1.0f) {
    need = TEXT_GAP * n + TEXT_GAP / 2;
    for (uint32_t i = 0; i < n; ++i) {
      cdp_gauge_rdout_rec& r = rows[i]->rdouts[0];
      r.size = std::min(r.size, cap);
      const row_box b = row_boxes(ctx, *rows[i]);
      need += b.y1() - b.y0();
    }
  }
  float y = top + TEXT_GAP;
  for (uint32_t i = 0; i < n; ++i) {
    const row_box b = row_boxes(ctx, *rows[i]);
    const float dy = std::ceil(y - b.y0());
    rows[i]->titles[0].y += dy, rows[i]->rdouts[0].y += dy;
    y = b.y1() + dy + TEXT_GAP;
  }
}

void narrow_titles_clear(pa46_data* d) {
  cdp_ctx* ctx = cdp_main_ctx();
  if (!ctx) return;
  if (!turboprop(d)) {
    title_beside_rdout(ctx, d->k_box[0], d->k_box[1]);   // POWER over TIT
    title_beside_rdout(ctx, d->k_box[1], d->k_box[2]);   // TIT over CHT
  }
  // Under "CABIN PRESS" and over the frame's line at 503; under FUEL QTY's readouts and over the line
  // at 581.
  cdp_gauge_tri* const cabin[2] = {&d->box_n[1], &d->box_n[2]};
  rows_on_title_lines(ctx, cabin, 2, CABIN_PRESS_FOOT, 503);
  if (turboprop(d)) {
    cdp_gauge_tri* const fuel[2] = {&d->k_box[0], &d->k_box[1]};
    rows_on_title_lines(ctx, fuel, 2, row_boxes(ctx, d->box_n[0]).rd.y1, 581);
  }
  title_beside_rdout(ctx, d->box_n[3], d->box_n[4]);                      // ALT 1 over ALT 2
  title_beside_rdout(ctx, d->box_n[4], d->box_n[5]);                      // ALT 2 over VOLTS
}

void build_narrow(pa46_data* d) {
  static const char OIL_T_F[] = "OIL TEMP \x91" "F", OIL_T_C[] = "OIL TEMP \x91" "C";
  const bool tp = turboprop(d);
  lin(d, d->oil_p, "OIL PSI", d->op_rec, REC_OP, PA46_S_OP, 1, 10, 356, 130, 18.5f, 0, FRAC_OIL_P, OIL_P_UNIT);
  lin(d, d->oil_t, tp ? OIL_T_C : OIL_T_F, record(REC_OT), REC_OT, PA46_S_OT, 1, 10, 405, 130, 18.5f, 0,
      oil_t_frac(d), oil_t_unit(d));
  oil_lbls_clear(d);
  box(d, d->box_n[0], "FUEL QTY", REC_FQ, PA46_S_FQ_L, 10, 520, 130, 15, 2, {K_FUEL, fuel_unit(d)});
  box(d, d->box_n[1], "ALT FT", REC_CAB_ALT, PA46_S_CAB_ALT, 10, 468, 130, 15, 1, CAB_ALT_UNIT);
  box(d, d->box_n[2], "DIFF PSI", REC_DIFF, PA46_S_DIFF, 10, 492, 130, 15, 1, DIFF_UNIT);
  box(d, d->box_n[3], tp ? "GEN" : "ALT 1", REC_AMPS, PA46_S_AMPS1, 63, 600, 77, 15);
  box(d, d->box_n[4], tp ? "ALT" : "ALT 2", REC_AMPS2, PA46_S_AMPS_SRC2, 63, 624, 77, 15);
  box(d, d->box_n[5], "VOLTS", REC_VOLTS, PA46_S_VOLTS1, 10, 648, 130, 15);
  box(d, d->box_n[6], "VACUUM IN HG", REC_VAC, PA46_S_VAC, 10, tp ? 676.0f : 566.0f, 130, 15, 1, VAC_UNIT);
  cdp_engn_list_add(&d->gen, CDP_ENGN_K_LIN, &d->oil_p, 0);
  cdp_engn_list_add(&d->gen, CDP_ENGN_K_LIN, &d->oil_t, 1);
  for (uint8_t i = 0; i < PA46_BOXES_N; ++i) cdp_engn_list_add(&d->gen, CDP_ENGN_K_BOX, &d->box_n[i], 2 + i);
}

// The band trackers of the differential pressure (band 0 into band 1) and the cylinder count.
void build_trackers(pa46_data* d) {
  const cdp_gauge_scale diff = record(REC_DIFF);
  const int32_t delay = diff.count ? static_cast<int32_t>(std::lround(diff.val[3])) : 0;
  d->diff_dly = {};
  if (narrow(d))
    eis_band_dly_init(&d->diff_dly, d->box_n[2].rngs, &d->box_n[2].zones[0], 0, 1, delay);
  else
    eis_band_dly_init(&d->diff_dly, d->diff.rngs, &d->diff.zones[0], 0, 1, delay);
  uint32_t w = 0;
  const uint8_t* cyls = sys_arfrm_cnfg_field(TAG_CYLS, &w);
  const uint8_t n = cyls && w ? cyls[0] : uint8_t{IOP_ARFRM_CNFG_FILL};
  d->cyl_cnt = n >= 1 && n <= PA46_CYLS ? n : uint8_t{PA46_CYLS};
}

// ---- the update ----

// The hottest of the first cyl_cnt cylinders: a new one must be more than 0.05 hotter.
void hottest_cylinder(pa46_data* d) {
  const cdp_engn_item* c = &d->slot[PA46_S_CHT1];
  uint8_t hot = d->cht_hot < d->cyl_cnt ? d->cht_hot : 0;
  for (uint8_t i = 0; i < d->cyl_cnt; ++i) {
    if (!cdp_pt6a_valid(c[i].raw)) continue;
    if (!cdp_pt6a_valid(c[hot].raw) || c[i].raw > c[hot].raw + 0.05f) hot = i;
  }
  d->cht_hot = hot;
  snprintf(d->cht_tag, sizeof d->cht_tag, "%d", hot + 1);
  const cdp_gauge_val_src* s = src_of(d, PA46_S_CHT1 + hot);
  if (d->layout == 0) {
    cdp_gauge_lin_bind_vals(s, 1, 1, &d->k_lin[1]);
    memcpy(d->k_lin[1].ptrs[0].text, d->cht_tag, sizeof d->cht_tag);
  } else if (d->layout == PA46_LAYOUT_NARROW) {
    cdp_gauge_tri_bind_vals(s, 1, &d->k_box[2]);
  }
}

// The second current scaled onto the first one's scale, and the full layout's second-current
// readout shown while it is read. The narrow layout keeps its second-current box, which shows an
// invalid value; its field at that place in the list is the voltage box.
void second_current(pa46_data* d) {
  cdp_engn_item* s = d->slot;
  const cdp_gauge_scale a = record(REC_AMPS), b = record(REC_AMPS2);
  const bool read = cdp_pt6a_valid(s[PA46_S_AMPS_SRC2].raw) && a.count && b.count && b.val[0] != 0;
  if (read) s[PA46_S_AMPS2].raw = valid_or_inv(s[PA46_S_AMPS_SRC2].raw * (a.val[0] / b.val[0]));
  if (!narrow(d)) d->vis[PA46_VIS_AMPS_SRC2] = read ? CDP_EIS_VIS_ON : CDP_EIS_VIS_OFF;
}

// The TIT and CHT labels name the degrees their values are shown in, the pilot's temperature unit:
// labelled in degrees F whatever the unit, a unit set to degrees C showed "160.0" under "CHT \x91F".
void temp_labels_in(pa46_data* d, uint8_t unit) {
  const char letter = unit == CDP_UNIT_DEG_F ? 'F' : 'C';
  auto name = [letter](char* text) {
    char* deg = std::strchr(text, '\x91');
    if (deg && deg[1]) deg[1] = letter;
  };
  if (narrow(d)) {
    name(d->k_box[1].titles[0].text);
    name(d->k_box[2].titles[0].text);
  } else if (!turboprop(d)) {
    name(d->k_lin[0].lbls[0].text);
    name(d->k_lin[1].lbls[0].text);
  }
}

void piston_update(pa46_data* d) {
  cdp_engn_item* s = d->slot;
  s[PA46_S_MAP].raw = iop_zok_get_anlg_in_or_inv(IN_MAP);
  s[PA46_S_RPM].raw = iop_zok_get_anlg_in_or_inv(IN_TACH);
  s[PA46_S_POWER].raw = iop_zok_get_anlg_in_or_inv(IN_POWER);
  uint8_t unit = 0;
  s[PA46_S_TIT].raw = cdp_cnvt_to_dspl(iop_zok_get_anlg_in_or_inv(IN_TIT), 14, 0, &unit);
  for (uint32_t i = 0; i < PA46_CYLS; ++i)
    s[PA46_S_CHT1 + i].raw = cdp_cnvt_to_dspl(iop_zok_get_anlg_in_or_inv(IN_CHT_1 + i), 14, 0, &unit);
  temp_labels_in(d, unit);
  hottest_cylinder(d);
  s[PA46_S_AMPS1].raw = zero_band_of(iop_zok_get_anlg_in_or_inv(IN_ALT_AMPS_1), REC_AMPS);
  s[PA46_S_AMPS_SRC2].raw = zero_band_of(iop_zok_get_anlg_in_or_inv(IN_ALT_AMPS_2), REC_AMPS2);
  s[PA46_S_VOLTS1].raw = iop_zok_get_anlg_in_or_inv(IN_BATT_VOLTS_1);
  s[PA46_S_VOLTS2].raw = iop_zok_get_anlg_in_or_inv(IN_BATT_VOLTS_2);
  second_current(d);
}

void turboprop_inputs(pa46_data* d) {
  cdp_engn_item* s = d->slot;
  cdp_pt6a_eng_updt(&d->eng);
  s[PA46_S_TRQ].raw = zero_band_of(d->eng.trq, REC_MAP_TRQ);
  s[PA46_S_ITT].raw = d->eng.itt;
  s[PA46_S_NG].raw = d->eng.ng;
  s[PA46_S_NP].raw = alert("NP_NOT_STABLE") ? record(REC_TIT_PROP).val[4] : d->eng.np;
  s[PA46_S_FUEL_T].raw = cal_input(IN_FUEL_TEMP);
  const float trim = cal_input(IN_RUDDER_TRIM);
  if (cdp_pt6a_valid(trim)) {
    const cdp_gauge_scale tr = record(REC_TRIM);
    const float v = tr.count && tr.val[6] > 0 ? trim * tr.val[6] : trim;
    s[PA46_S_TRIM].raw = v;
    s[PA46_S_TRIM_ABS].raw = std::fabs(v);
  }
  s[PA46_S_AMPS1].raw = zero_band_of(iop_zok_get_anlg_in_or_inv(IN_BATT_AMPS_1), REC_AMPS);
  s[PA46_S_AMPS_SRC2].raw = zero_band_of(iop_zok_get_anlg_in_or_inv(IN_ALT_AMPS_1), REC_AMPS2);
  const float batt = iop_zok_get_anlg_in_or_inv(IN_BATT_VOLTS_1), emer = iop_zok_get_anlg_in_or_inv(IN_EMER_BUS_VOLTS);
  s[PA46_S_VOLTS1].raw = cdp_pt6a_valid(emer) && cdp_pt6a_valid(batt) && emer < batt ? batt : emer;
  second_current(d);
}

// The standard-atmosphere pressure (Pa) at a pressure altitude (m).
float std_pressure(float h) {
  if (h < 11000.366f) return 101325.0f * std::pow(1.0f - 0.0065f * h / 288.15f, 5.25588f);
  return 22632.06f * std::exp(-(h - 11000.366f) / 6341.62f);
}

void cabin(pa46_data* d) {
  cdp_engn_item* s = d->slot;
  float alt = INVALID;
  if (iohub_d_pkt26_val0(&alt) && cdp_pt6a_valid(alt)) s[PA46_S_CAB_ALT].raw = alt;
  const bool alt_ok = cdp_pt6a_valid(s[PA46_S_CAB_ALT].raw);
  if (d->rate_ready) {
    const uint32_t now = tsk_usr_get_timer();
    if (static_cast<int32_t>(now - d->rate_due) >= 0) {
      bool settled = false;
      double y = INVALID;
      utl_iir2_step(alt_ok, alt_ok ? static_cast<double>(alt) : 0.0, &d->rate_k, &d->rate_st, &settled, &y);
      d->rate_kept = settled ? valid_or_inv(static_cast<float>(y)) : INVALID;
      d->rate_due = now + RATE_STEP_MS;
    }
    s[PA46_S_CAB_RATE].raw = d->rate_kept;
  }
  float stat = INVALID;
  if (alt_ok && iop_air_get_stat_prs(&stat) && cdp_pt6a_valid(stat))
    s[PA46_S_DIFF].raw = zero_band_of(std_pressure(s[PA46_S_CAB_ALT].raw) - stat, REC_DIFF);
}

void preview(pa46_data* d) {
  for (uint32_t n = 0; n < PA46_SLOTS; ++n) d->slot[n].raw = d->slot[n].shown = cdp_engn_gauge_mid(PREVIEW_REC[n]);
}

// Returns false in preview, where nothing else of the update runs.
bool common_update(pa46_data* d) {
  if (SYS_get_mode() == SYS_MODE_CNFG && d->preview) {
    preview(d);
    return false;
  }
  cdp_engn_item* s = d->slot;
  s[PA46_S_OT].raw = iop_zok_get_anlg_in_or_inv(IN_OT);
  s[PA46_S_OP].raw = zero_band_of(iop_zok_get_anlg_in_or_inv(IN_OP), REC_OP);
  s[PA46_S_VAC].raw = zero_band_of(iop_zok_get_anlg_in_or_inv(IN_VAC), REC_VAC);
  const float flaps = cal_input(IN_FLAPS);
  if (cdp_pt6a_valid(flaps)) {
    const cdp_gauge_scale fl = record(REC_FLAPS);
    s[PA46_S_FLAPS].raw = fl.count && fl.val[6] > 0 ? flaps * fl.val[6] : flaps;
  }
  s[PA46_S_FQ_L].raw = read_eis(iop_eis_get_left_fuel_qty);
  s[PA46_S_FQ_R].raw = read_eis(iop_eis_get_right_fuel_qty);
  s[PA46_S_FQ_TOT].raw = read_eis(iop_eis_get_ttl_fuel_qty);
  s[PA46_S_FF].raw = read_eis(iop_eis_get_eng1_fflow);
  cabin(d);
  for (uint32_t n = 0; n < PA46_SLOTS; ++n) s[n].raw = valid_or_inv(s[n].raw);
  cdp_gauge_round_vals(s, PA46_SLOTS);
  return true;
}

void set_zone(cdp_gauge_rng* r, uint8_t code) {
  if (r->zone != code) r->zone = code;
}

// Band i of the ranges takes code[i] (all == 255) or every band one code.
void bands_by_record(cdp_gauge_rng* rngs, const cdp_gauge_scale& rec) {
  for (uint32_t i = 0; i < CDP_GAUGE_SCALE_PTS; ++i) set_zone(&rngs[i], rec.zone[i]);
}
void bands_all(cdp_gauge_rng* rngs, uint8_t code) {
  for (uint32_t i = 0; i < CDP_GAUGE_SCALE_PTS; ++i) set_zone(&rngs[i], code);
}

void colours_and_alert(pa46_data* d) {
  const cdp_gauge_scale op = record(REC_OP), vac = record(REC_VAC);
  cdp_gauge_rng* vac_rngs = narrow(d) ? d->box_n[6].rngs : d->vac.rngs;
  if (alert("REG_BEHAVIOR")) {
    bands_by_record(d->oil_p.rngs, op);
    const float v = d->slot[PA46_S_VAC].shown;
    if (cdp_pt6a_valid(v) && v < vac.val[2])
      bands_all(vac_rngs, vac.zone[1]);
    else
      bands_by_record(vac_rngs, vac);
  } else {
    bands_all(d->oil_p.rngs, op.zone[1]);
    bands_all(vac_rngs, vac.zone[0]);
  }
  const float diff = d->slot[PA46_S_DIFF].shown;
  eis_band_dly_updt(&d->diff_dly, diff);
  if (!d->diff_alrt_found) return;
  uint32_t code = CDP_GAUGE_ZONE_RESET;
  if (cdp_pt6a_valid(diff)) {
    cdp_gauge_zone_st scratch = narrow(d) ? d->box_n[2].zones[0] : d->diff.zones[0];
    code = cdp_gauge_get_zone(diff, narrow(d) ? d->box_n[2].rngs : d->diff.rngs, CDP_GAUGE_SCALE_PTS, &scratch);
  }
  if (code >= 10 && code <= 12)
    sys_usr_alrt_set(d->diff_alrt_rec);
  else
    sys_usr_alrt_clr(static_cast<uint16_t>(d->diff_alrt_rec[0] | d->diff_alrt_rec[1] << 8));
}

// A dial's scale points on its own record at their fractions of the sweep; the marks follow.
void relayout_dial(cdp_gauge_dial& g, const cdp_gauge_scale& s, const float* frac) {
  if (!s.count) return;
  cdp_gauge_dial_set_frac_pts(&s, frac, &g);
  cdp_gauge_dial_calc_marks(&s, &g);
}

void engine_state(pa46_data* d) {
  const uint8_t st = d->eng.state;
  if (st == d->applied_state) return;
  const bool running = st == CDP_PT6A_RUNNING;
  const uint32_t itt_rec = running ? REC_RPM_ITT : REC_ITT_START;
  dial(d, d->dial[1], "ITT", "\x91" "C", itt_rec, PA46_S_ITT, d->dial[1].y, K_TEMP, CDP_UNIT_DEG_C);
  relayout_dial(d->dial[1], record(itt_rec), FRAC_ITT);
  relayout_dial(d->dial[0], record(REC_MAP_TRQ), FRAC_TRQ);
  const cdp_gauge_scale prop = record(REC_TIT_PROP);
  relayout_dial(d->dial[2], prop, FRAC_PROP);
  d->prop_dly[0] = d->prop_dly[1] = {};
  if (running && prop.count) {
    eis_band_dly_init(&d->prop_dly[0], d->dial[2].rngs, &d->dial[2].zone, 1, 0,
                      static_cast<int32_t>(std::lround(prop.val[5])));
    eis_band_dly_init(&d->prop_dly[1], d->dial[2].rngs, &d->dial[2].zone, 1, 2,
                      static_cast<int32_t>(std::lround(prop.val[6])));
  }
  d->applied_state = st;
}

// A record's first boundary moved into the page's copy and the gauges it lays out.
bool move_first(cdp_gauge_scale& copy, float& first, float want) {
  if (!cdp_pt6a_valid(want) || want == first) return false;
  first = want;
  copy.val[0] = want;
  return true;
}

void turboprop_after(pa46_data* d) {
  cdp_engn_item* s = d->slot;
  const cdp_gauge_scale prop = record(REC_TIT_PROP), itt = record(REC_RPM_ITT), start = record(REC_ITT_START),
                        trq = record(REC_MAP_TRQ);
  if (prop.count)
    s[PA46_S_NP].shown = cdp_pg_eis_pa46_zero_band(s[PA46_S_NP].shown, prop.val[7], prop.val[8], prop.val[9]);
  engine_state(d);
  const bool running = d->eng.state == CDP_PT6A_RUNNING;
  if (!running) {
    bands_all(d->dial[2].rngs, prop.zone[1]);
  } else {
    for (eis_band_dly& dl : d->prop_dly)
      if (dl.bands && dl.pending) dl.bands[dl.to].zone = dl.bands[dl.from].zone;
    eis_band_dly_updt(&d->prop_dly[0], s[PA46_S_NP].shown);
    eis_band_dly_updt(&d->prop_dly[1], s[PA46_S_NP].shown);
    const float t = s[PA46_S_ITT].shown, ng = s[PA46_S_NG].shown;
    if (cdp_pt6a_valid(t) && t > itt.val[5] && cdp_pt6a_valid(ng) && ng >= start.val[3] && ng <= start.val[4])
      bands_all(d->dial[1].rngs, itt.zone[2]);
    else
      bands_by_record(d->dial[1].rngs, itt);
  }
  const cdp_gauge_scale op = record(REC_OP);
  const float tq = s[PA46_S_TRQ].shown;
  if (op.count && move_first(d->op_rec, d->op_first, cdp_pt6a_valid(tq) && tq >= trq.val[2] ? op.val[6] : op.val[0])) {
    cdp_gauge_lin_set_frac_pts(&d->op_rec, FRAC_OIL_P, &d->oil_p);
    cdp_gauge_lin_calc_posns(&d->op_rec, 0.4f, 0, &d->oil_p);
  }
  const cdp_gauge_scale vr = record(REC_VOLTS);
  if (vr.count && move_first(d->volt_rec, d->volt_first, alert("V_REG_BEHAVIOR") ? vr.val[0] : vr.val[6])) {
    if (!narrow(d)) {
      cdp_gauge_lin_set_frac_pts(&d->volt_rec, FRAC_VOLTS, &d->volts);
      cdp_gauge_lin_calc_posns(&d->volt_rec, 0.4f, 0, &d->volts);
    }
    cdp_gauge_rng* r = d->box_n[5].rngs;
    for (uint32_t i = 0; i < CDP_GAUGE_SCALE_PTS; ++i)
      r[i] = i < d->volt_rec.count ? cdp_gauge_rng{d->volt_rec.val[i], d->volt_rec.zone[i]}
                                   : cdp_gauge_rng{INVALID, BAND_CODE_UNUSED};
  }
}

void outputs(pa46_data* d) {
  static const struct {
    const char* text;
    uint32_t out;
  } ROWS[PA46_OUTS] = {{"NG_OVER_PRCNT", DO_NG_OVER}, {"R_BOOST_PUMP", DO_R_BOOST}, {"L_BOOST_PUMP", DO_L_BOOST},
                       {"FUEL_RETURN", DO_FUEL_RETURN}};
  for (uint32_t i = 0; i < PA46_OUTS; ++i) {
    d->outs[i] = alert(ROWS[i].text) ? 1 : 0;
    iohub_dscrt_data_set_out(ROWS[i].out, d->outs[i]);
  }
}

void update(pa46_data* d) {
  for (cdp_engn_item& s : d->slot) s.raw = INVALID;
  if (turboprop(d))
    turboprop_inputs(d);
  else
    piston_update(d);
  const bool live = common_update(d);
  if (live) colours_and_alert(d);
  if (turboprop(d)) {
    if (live) turboprop_after(d);
    outputs(d);
  }
}

// ---- drawing ----

void line(float x1, float y1, float x2, float y2) { gdi_draw_line(x1, y1, x2, y2, 1, WHITE); }

void title(float x, float y, float h, float fx, const char* t) {
  const gdi_text_plc plc = {x, y, 2, h, BG, WHITE, fx, 0.5f, 0};
  gdi_text_lay lay{};
  gdi_draw_text_in_box_pxl(&plc, t, &lay);
}

void start_state_text(const pa46_data* d) {
  const char* t = d->eng.state == CDP_PT6A_OFF ? "OFF" : d->eng.state == CDP_PT6A_STARTING ? "STRT" : nullptr;
  if (!t) return;
  const gdi_text_plc plc = {134, d->dial[1].y + 10, 2, 7, BLACK, WHITE, 0, 0, 0};
  gdi_draw_text(&plc, t);
}

void frame_full(const pa46_data* d) {
  line(146, 0, 146, 742);
  line(279, 0, 279, 742);
  line(0, 490, 146, 490);
  line(146, 197, 279, 197);
  line(146, 419, 279, 419);
  line(171, 360, 171, 365);
  line(171, 365, 192, 365);
  line(254, 360, 254, 365);
  line(254, 365, 232, 365);
  title(73, 500, 9, 0.5f, "CREW ALERT SYSTEM");
  title(212, 10, 9, 0.5f, "CABIN PRESS");
  title(212, 429, 9, 0.5f, "ELECTRICAL");
  title(174, 669, 9, 0.5f, "FLAPS");
  title(212, 39, 7, 0.5f, "X1000");
  if (turboprop(d)) {
    line(146, 549, 279, 549);
    line(146, 599, 279, 599);
    start_state_text(d);
  } else {
    line(146, 569, 279, 569);
    line(146, 639, 279, 639);
  }
}

void frame_narrow(const pa46_data* d) {
  line(151, 0, 151, 742);
  for (float y : {0.0f, 430.0f, 503.0f, 581.0f}) line(0, y, 150, y);
  line(150, 469, 209, 469);
  line(209, 468, 209, 686);
  title(75, 438, 9, 0.5f, "CABIN PRESS");
  title(10, 595, 9, 0, "AMPS");
  title(159, 630, 9, 0, "FLAPS");
  if (turboprop(d)) {
    line(0, 657, 150, 657);
    title(155, 501, 9, 0.5f, "RUDDER");
    start_state_text(d);
  } else {
    line(0, 547, 150, 547);
  }
  const float flaps = d->slot[PA46_S_FLAPS].shown;
  if (!cdp_pt6a_valid(flaps)) {
    gdi_draw_outlined_rect_at(182, 652, 25, 15, 0.5f, 0.5f);
    return;
  }
  char t[16];
  snprintf(t, sizeof t, "%.0f\x91", static_cast<double>(flaps));
  const gdi_text_plc plc = {182, 652, 2, 12, BG, CYAN, 0.5f, 0.5f, 0};
  gdi_text_lay lay{};
  gdi_draw_text_in_box_pxl(&plc, t, &lay);
}

void background(cdp_ctx* ctx) {
  static const cdp_cnvs_item ITEM = {nullptr, nullptr};
  const cdp_engn_fill f = {BG};
  const cdp_cnvs_cmd cmds[] = {{CDP_ENGN_CNVS_FILL, 0, 0, &f}};
  const cdp_cnvs_cmd_list bg = {cmds, 1, cdp_engn_cnvs_cbs, CDP_CNVS_OPS, 1};
  cdp_cnvs_draw_cmd_list(ctx, &bg, &ITEM, -1);
}

void draw_lists(cdp_ctx* ctx, pa46_data* d) {
  cdp_engn_list_run(ctx, &d->h, d->vis_h, 1);
  cdp_engn_list_run(ctx, &d->k, d->vis_k, sizeof d->vis_k);
  cdp_engn_list_run(ctx, &d->gen, d->vis, PA46_VIS);
  if (narrow(d)) return;
  static const cdp_fld_3d_alrt_desc ALRT = {CDP_FLD_3D_ALRT, 145.0f, 237.0f, 0, 0, 0};
  const int16_t xy[2] = {0, 505};
  uint32_t pos = 0;
  memcpy(&pos, xy, sizeof pos);
  cdp_fld_3d_alrt_hndlr(ctx, &ALRT, &pos, &d->alrt, ctx->msg);
}

void draw(cdp_ctx* ctx, pa46_data* d) {
  background(ctx);
  if (narrow(d))
    frame_narrow(d);
  else
    frame_full(d);
  draw_lists(ctx, d);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// ---- messages ----

void open(cdp_ctx* ctx, cdp_page_inst* p) {
  auto* d = static_cast<pa46_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(pa46_data), 0));
  if (!d) return;
  memset(d, 0, sizeof *d);
  d->mark = PA46_MARK;
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, ctx->page_w, ctx->page_h, CDP_WND_CMP);
  static const uint32_t NO_FIELDS = CDP_FLD_LIST_END;
  cdp_fld_utl_reg_flds(p, &NO_FIELDS);
  p->fld_sel = 0xFF;
  d->layout = cdp_pg_eis_pa46_layout(cdp_eis_arfrm(), SYS_get_state(), SYS_get_mode(), ctx->page_w);
  d->applied_state = 3;
  const float* steps = turboprop(d) ? STEPS_B : STEPS_A;
  for (uint32_t n = 0; n < PA46_SLOTS; ++n) d->slot[n] = {steps[n], INVALID, INVALID};
  memset(d->vis, CDP_EIS_VIS_ON, sizeof d->vis);
  memset(d->vis_k, CDP_EIS_VIS_ON, sizeof d->vis_k);
  d->vis_h[0] = CDP_EIS_VIS_ON;
  d->op_rec = record(REC_OP);
  d->volt_rec = record(REC_VOLTS);
  d->op_first = d->op_rec.count ? d->op_rec.val[0] : INVALID;
  d->volt_first = d->volt_rec.count ? d->volt_rec.val[0] : INVALID;
  if (narrow(d))
    build_narrow(d);
  else
    build_full(d);
  build_dials(d);
  build_k(d);
  if (narrow(d)) narrow_titles_clear(d);
  build_trackers(d);
  const cdp_gauge_scale rate = record(REC_CAB_RATE);
  d->rate_ready = rate.count && cdp_pg_eis_pa46_rate_coef(rate.val[6], &d->rate_k) ? 1 : 0;
  d->rate_kept = INVALID;
  d->rate_due = tsk_usr_get_timer();
  d->diff_alrt_found = sys_usr_alrt_get_hdr_text(d->diff_alrt_rec, "CABIN DIFF PRESS") ? 1 : 0;
  if (turboprop(d)) {
    const cdp_gauge_scale st = record(REC_ITT_START), run = record(REC_RPM_ITT);
    d->eng.eng_sel = 1;
    d->eng.rated_hp_a = RATED_HP_A;
    d->eng.rated_hp_b = RATED_HP_B;
    d->eng.np_min = NP_MIN;
    d->eng.itt_start[0] = st.val[2], d->eng.itt_start[1] = st.val[1], d->eng.itt_start[2] = st.max;
    d->eng.itt_run[0] = run.val[2], d->eng.itt_run[1] = run.val[1], d->eng.itt_run[2] = run.max;
    cdp_pt6a_eng_init(&d->eng);
  }
  for (uint32_t out : {DO_NG_OVER, DO_R_BOOST, DO_L_BOOST, DO_FUEL_RETURN}) iohub_dscrt_data_set_out(out, 0);
  ctx->cur = p;
  cdp_main_set_page_tick(ctx, p, EIS_TICK_MS);
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void scroll(cdp_ctx* ctx, pa46_data* d) {
  if (SYS_get_state() != SYS_STATE_SCROLL) return;
  if (ctx->msg->data[0] == 1) {
    if (d->alrt.scroll > 0) --d->alrt.scroll;
  } else if (ctx->msg->data[0] == 0) {
    if (d->alrt.scroll < 0xFF) ++d->alrt.scroll;
  }
  draw_lists(ctx, d);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

}  // namespace

extern "C" uint8_t cdp_pg_eis_pa46_layout(uint8_t arfrm, uint8_t sys_state, uint8_t sys_mode, int32_t wnd_w) {
  uint8_t l = arfrm == EIS_T_PIPER_PA46_500TP ? PA46_LAYOUT_TURBOPROP : 0;
  if (eis_pg_layout_narrow(sys_state, sys_mode, wnd_w)) l |= PA46_LAYOUT_NARROW;
  return l;
}

extern "C" float cdp_pg_eis_pa46_zero_band(float v, float lo, float hi, float zero) {
  return cdp_pt6a_valid(v) && v > lo && v < hi ? zero : v;
}

extern "C" bool cdp_pg_eis_pa46_rate_coef(float tau, utl_iir2_coef* k) {
  if (!k || !std::isfinite(tau) || !(tau > 0)) return false;
  const double w = 1.8 / static_cast<double>(tau), t = RATE_T, z = RATE_Z;
  const double settle_s = std::trunc(3.91202 / w / 0.9);
  if (!std::isfinite(settle_s) || settle_s * 1000.0 > 4294967295.0) return false;
  const double kk = w * w * t * t + 4 * z * w * t + 4;
  k->a1 = (2 * w * w * t * t - 8) / kk;
  k->a2 = (w * w * t * t - 4 * z * w * t + 4) / kk;
  k->b0 = 2 * w * w * t / kk;
  k->b1 = 0;
  k->b2 = -k->b0;
  k->warm_ms = static_cast<uint32_t>(settle_s * 1000.0);
  k->timer = tsk_usr_get_timer;
  return true;
}

extern "C" pa46_data* cdp_pg_eis_pa46_data(const cdp_page_inst* page) { return data_of(page); }

extern "C" void cdp_pg_eis_piper_pa46_hndlr(cdp_ctx* ctx) {
  if (!ctx || !ctx->msg) return;
  cdp_page_inst* p = ctx->cur;
  const uint16_t op = ctx->msg->op;
  if (op == CDP_OP_OPEN) {
    if (p) open(ctx, p);
    return;
  }
  pa46_data* d = data_of(p);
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
    case OP_SKEY: scroll(ctx, d); break;
    case CDP_EIS_OP_TEST_ON: d->preview = 1; break;
    case CDP_EIS_OP_TEST_OFF: d->preview = 0; break;
    default: break;
  }
}
