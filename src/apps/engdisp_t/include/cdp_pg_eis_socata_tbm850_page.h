// The TBM 850 engine page (airframe 0x1D): torque with three torque-target markers, propeller
// speed, NG and ITT dials and the oil gauges on the left, the "CAS" crew alert window, and on the
// right cabin pressurisation, oxygen, fuel, electrical, trims and flaps; a narrow layout in system
// state 1, configuration mode or the small display's engine window. 24 value slots on the PT6A engine model, the torque targets from
// a flight phase and three stored two-dimensional tables, the ITT scale of the engine state, the
// delayed band colours and the generator or standby current. Its data opens to the page's tests.
#pragma once
#include <cstdint>

#include "cdp_engn_list.h"
#include "cdp_fld_3d_alrt.h"
#include "cdp_gauge_box.h"
#include "cdp_gauge_dial.h"
#include "cdp_gauge_lin.h"
#include "cdp_gauge_scale.h"
#include "cdp_main.h"
#include "cdp_pg_engn.h"
#include "cdp_pt6a.h"
#include "eis_t_utl.h"
#include "utl_iir2.h"

enum : uint32_t {
  TBM_SLOTS = 24,
  TBM_MARK = 0x7B850,
  TBM_DIALS = 4,
  TBM_TBLS = 3,
  TBM_FULL = 18,
  TBM_NARROW = 11,
  TBM_VIS_ALT_SEL = 11,    // the full list's selected cabin altitude box
};

enum : uint32_t { TBM_D_TRQ, TBM_D_ITT, TBM_D_PROP, TBM_D_NG };

// The value slots.
enum : uint32_t {
  TBM_S_TRQ, TBM_S_ITT, TBM_S_NP, TBM_S_NG, TBM_S_FF, TBM_S_FP, TBM_S_OT, TBM_S_OP, TBM_S_BATT, TBM_S_GEN,
  TBM_S_STBY, TBM_S_BUS_B, TBM_S_BUS_E, TBM_S_FQ_L, TBM_S_FQ_R, TBM_S_AIL, TBM_S_RUD, TBM_S_ELEV, TBM_S_FLAPS,
  TBM_S_CAB_ALT, TBM_S_CAB_RATE, TBM_S_OXY, TBM_S_DIFF, TBM_S_ALT_SEL,
};

// The report lines of the torque-target tables and of a phase out of range.
enum : uint32_t {
  TBM_LINE_TBL1_DIMS = 3275, TBM_LINE_TBL1 = 3276, TBM_LINE_TBL2_DIMS = 3337, TBM_LINE_TBL2 = 3338,
  TBM_LINE_TBL3_DIMS = 3399, TBM_LINE_TBL3 = 3400, TBM_LINE_PHASE = 4348,
};

struct tbm_data {
  uint32_t mark;   // TBM_MARK: the data of this page
  uint8_t preview;
  uint8_t narrow;        // the layout applied
  int16_t wnd_w;         // the engine window's width, which with the state and mode picks the layout
  uint8_t gen_off;       // the generator-off state applied
  uint8_t eng_applied;   // the engine state applied
  uint8_t alt_sel_cnfgd; // the selected cabin altitude's input is configured
  int32_t phase;
  float target[3];
  cdp_engn_item slot[TBM_SLOTS];
  cdp_gauge_dial dial[TBM_DIALS];
  eis_band_dly trq_dly, itt_dly_a, itt_dly_b;
  // the full general list
  cdp_gauge_lin oil_p, oil_t, batt, cur2, volts, cab_alt, cab_rate, diff, ail, elev, rud;
  cdp_gauge_tri ff, fp, alt_sel, oxy;
  cdp_gauge_bar fq;
  cdp_gauge_dial flaps;
  cdp_fld_3d_alrt_state alrt;
  // the narrow general list
  cdp_gauge_lin oil_p_n, oil_t_n, elev_n;
  cdp_gauge_tri ff_n, fq_n, cab_alt_n, diff_n, batt_n, cur2_n, bus_b_n, bus_e_n;
  cdp_gauge_scale op_rec, cur_a, cur_b, alt_sel_rec;
  // the cabin rate
  utl_iir2_coef rate_k;
  utl_iir2_state rate_st;
  // the torque-target tables
  cdp_pt6a_tbl tbl[TBM_TBLS];
  const float* tbl_vals[TBM_TBLS];
  uint32_t tbl_first_item[TBM_TBLS];
  cdp_pt6a_eng eng;
  uint8_t vis_full[TBM_FULL], vis_narrow[TBM_NARROW], vis_h[1];
  cdp_engn_list h, full, nar;
  uint8_t blob[CDP_PT6A_TBL_BLOB];
};

extern "C" {
// The page handler of airframe 0x1D.
void cdp_pg_eis_socata_tbm850_hndlr(cdp_ctx* ctx);
// The page's data; null for a page of another handler.
tbm_data* cdp_pg_eis_tbm850_data(const cdp_page_inst* page);
// Where the engine state or bleed text t, meant to start at x, starts: in the narrow layout moved
// left as far as it must to end, with its box, before the frame's line at x 151, where the small
// display's strip ends; at x in the full layout.
float cdp_pg_eis_tbm850_small_text_x(uint8_t narrow, float x, const char* t);
// The next phase of the torque-target logic from vertical speed and airspeed (m/s, 9.9e24 when
// unknown).
int32_t cdp_pg_eis_tbm850_phase(int32_t phase, float vs, float ias);
// The three torque targets (percent, 9.9e24 none) of the phase with "OTD" raised: the climb
// target from table 1 plus 0.1 percent a knot above 130 kt, the cruise targets from tables 2 and
// 3; none above top (value[1] of the torque record), the third none above top - 2.
void cdp_pg_eis_tbm850_targets(const cdp_pt6a_tbl* tbl, const float* const* vals, int32_t phase, bool otd, float oat,
                               float ias, float alt_m, float top, float* target);
// Loads the three torque-target tables of the airframe from item 17000 on into blob, with their
// reports; answers the number of tables taken.
uint32_t cdp_pg_eis_tbm850_load_tbls(uint8_t arfrm, uint8_t* blob, cdp_pt6a_tbl* tbl, const float** vals,
                                     uint32_t* first_item);
}
