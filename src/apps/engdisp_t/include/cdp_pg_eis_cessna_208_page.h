// The Cessna 208 engine strip: torque, ITT and Ng dials and the propeller-speed bar over the
// engine page (oil, fuel quantity and flow, battery and bus) or the second page (fuel, totaliser,
// electrical, de-ice or anti-ice), fed from 18 value slots and the PT6A engine model, with the
// torque red line from rated power and the stored maximum-torque table; its data opens to the
// page's tests.
#pragma once
#include <cstdint>

#include "cdp_engn_list.h"
#include "cdp_gauge_box.h"
#include "cdp_gauge_dial.h"
#include "cdp_gauge_lin.h"
#include "cdp_gauge_scale.h"
#include "cdp_main.h"
#include "cdp_pg_engn.h"
#include "cdp_pt6a.h"
#include "eis_t_utl.h"

enum : uint32_t {
  C208_SLOTS = 18,
  C208_MARK = 0xC208,
  C208_LIST_I = 8,
  C208_LIST_K = 12,
  C208_CONDS = 16,
  C208_DLYS = 6,
  C208_BOXES_I = 5,
  C208_BOXES_K = 11,
};

// The value slots.
enum : uint32_t {
  C208_S_TRQ, C208_S_ITT, C208_S_NG, C208_S_NP, C208_S_FF, C208_S_SPARE, C208_S_OT, C208_S_OP, C208_S_GEN,
  C208_S_ALT, C208_S_BAT, C208_S_BUS, C208_S_FQ_L, C208_S_FQ_R, C208_S_REM, C208_S_USED, C208_S_PROP, C208_S_AICE,
};

constexpr float C208_TRQ_FLOOR = 2529.684f;       // 1865.8 ft-lb
constexpr float C208_TRQ_START = 2670.9602f;
constexpr float C208_FOD_BYPASS_NM = 135.58173f;
constexpr float C208_CABIN_HEAT_NM = 108.465385f;

struct c208_data {
  uint32_t mark;   // C208_MARK: the data of this page
  cdp_engn_item slot[C208_SLOTS];
  cdp_gauge_dial trq, itt_run, itt_start, ng;
  cdp_gauge_tri prop;
  cdp_gauge_lin oil_p, oil_t;
  cdp_gauge_bar fq;                    // FUEL QTY: a column a tank
  cdp_gauge_tri box_i[C208_BOXES_I];   // FFLOW, BAT AMPS, BUS VOLTS, PROP AMPS, A-ICE GAL
  cdp_gauge_tri box_k[C208_BOXES_K];   // QTY L, QTY R, FFLOW, REM, USED, GEN, ALT, BAT, BUS, PROP, A-ICE
  cdp_gauge_lbl time_rem;              // the anti-ice time remaining
  cdp_gauge_scale trq_rec, ng_rec;     // private copies of gauge records 0 and 3
  eis_band_dly dly[C208_DLYS];
  cdp_pt6a_eng eng;
  cdp_pt6a_tbl tbl;
  uint8_t tbl_ok;
  float tbl_np_max;                    // the highest propeller-speed axis value of lookups
  uint8_t pg_mode, preview;
  uint8_t prop_deice, anti_ice;
  uint32_t trend_long, trend_short;    // ms clock; 0 not set
  uint8_t trend_on;                    // what output 82 was last set to
  int32_t aice_s;                      // anti-ice time remaining, INT32_MAX unknown
  float trq_lim, ng_lim, trq_mark;     // N m, %, N m (9.9e24 not shown)
  uint8_t conds[C208_CONDS];
  // the band codes of the alert-driven fields: GEN AMPS, A-ICE GAL, TIME REM, QTY L, QTY R, PROP AMPS
  uint8_t st_gen, st_aice, st_time, st_fq_l, st_fq_r, st_prop;
  uint8_t vis_h[1], vis_i[C208_LIST_I], vis_k[C208_LIST_K];
  cdp_engn_list h, i, k;
  uint8_t blob[CDP_PT6A_TBL_BLOB];
};

extern "C" {
// The page handler of airframe 0x22.
void cdp_pg_eis_cessna_208(cdp_ctx* ctx);
// The page's data; null for a page of another handler.
c208_data* cdp_pg_eis_c208_data(const cdp_page_inst* page);
// The torque limit from rated power: the engine model's limit, not below 2529.684 N m.
float cdp_pg_eis_c208_trq_lim(float model_lim);
// The Ng limit: the configured one, lowered by 0.22 % a degree below an outside air temperature
// of -30 degrees C.
float cdp_pg_eis_c208_ng_lim(float configured, float oat);
// The maximum-torque marker from a table value in ft-lb: converted, lowered for the FOD door
// bypass and the cabin heat, not above the torque limit; 9.9e24 for a missing value.
float cdp_pg_eis_c208_trq_mark(float tbl_ftlb, bool fod_bypass, bool cabin_heat, float trq_lim);
// Anti-ice time remaining (s) of a quantity in US gallons, at the high or normal flow; INT32_MAX
// for a missing quantity, saturated at INT32_MAX.
int32_t cdp_pg_eis_c208_aice_time(float gal, bool high);
}
