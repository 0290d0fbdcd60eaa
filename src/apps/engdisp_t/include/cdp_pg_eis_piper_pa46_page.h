// The PA-46 engine page of the turboprop (0x20) and the piston (0x21) airframe: engine dials on
// the left, cabin pressurisation, fuel and electrical instruments on the right, the crew alert
// window and the flaps, in a full or (in system state 1, configuration mode or the small display's
// engine window) a narrow layout;
// 33 value slots, the cabin rate filtered from the cabin altitude, the alert-driven scale and
// colour changes, the "CABIN DIFF PRESS" alert and four discrete outputs. Its data opens to the
// page's tests.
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
#include "sys_usr_alrt.h"
#include "utl_iir2.h"

enum : uint32_t {
  PA46_SLOTS = 33,
  PA46_MARK = 0x9A46,
  PA46_DIALS = 4,
  PA46_BOXES_N = 7,     // narrow: fuel, cabin altitude, differential pressure, current 1 and 2, volts, vacuum
  PA46_VIS = 13,
  PA46_CYLS = 6,
  PA46_OUTS = 4,
};

// Layouts: bit 0 the turboprop, bit 1 the narrow window.
enum : uint8_t { PA46_LAYOUT_TURBOPROP = 1, PA46_LAYOUT_NARROW = 2 };

// The value slots.
enum : uint32_t {
  PA46_S_OT, PA46_S_OP, PA46_S_AMPS1, PA46_S_AMPS2, PA46_S_AMPS_SRC2, PA46_S_VOLTS1, PA46_S_VOLTS2,
  PA46_S_FQ_L, PA46_S_FQ_R, PA46_S_FQ_TOT, PA46_S_FF, PA46_S_FLAPS, PA46_S_CAB_ALT, PA46_S_CAB_RATE,
  PA46_S_DIFF, PA46_S_VAC, PA46_S_MAP, PA46_S_RPM, PA46_S_TIT, PA46_S_POWER, PA46_S_CHT1,
  PA46_S_TRQ = 26, PA46_S_ITT, PA46_S_NP, PA46_S_NG, PA46_S_FUEL_T, PA46_S_TRIM, PA46_S_TRIM_ABS,
};

// Visibility flags of the general field list (a field's number in its list less one): the full
// layouts' second-current readout, shown only while its current is read; the narrow layouts'
// voltage box at the same place of their list, and the count of their fields.
enum : uint32_t { PA46_VIS_AMPS_SRC2 = 7, PA46_VIS_N_VOLTS = 7, PA46_VIS_N = 2 + PA46_BOXES_N };

struct pa46_data {
  uint32_t mark;   // PA46_MARK: the data of this page
  uint8_t layout;
  uint8_t preview;
  uint8_t applied_state;   // the engine state the dials were last laid out for (3: none yet)
  cdp_engn_item slot[PA46_SLOTS];
  // the general field list
  cdp_gauge_lin oil_p, oil_t, cab_alt, cab_rate, diff, amps, volts, vac;
  cdp_gauge_bar fuel;
  cdp_gauge_tri fuel_tot, amps_src2;
  cdp_gauge_dial flaps;
  cdp_fld_3d_alrt_state alrt;
  cdp_gauge_tri box_n[PA46_BOXES_N];
  // the dial list and list K
  cdp_gauge_dial dial[PA46_DIALS];
  uint8_t dial_cnt;
  cdp_gauge_tri k_box[3];
  cdp_gauge_lin k_lin[2];
  // the page's copies of the records whose first boundary moves at run time
  cdp_gauge_scale op_rec, volt_rec;
  float op_first, volt_first;
  eis_band_dly diff_dly;
  eis_band_dly prop_dly[2];
  cdp_pt6a_eng eng;
  // the cabin rate
  utl_iir2_coef rate_k;
  utl_iir2_state rate_st;
  uint8_t rate_ready;
  float rate_kept;
  uint32_t rate_due;
  // the cabin differential pressure alert
  uint8_t diff_alrt_found;
  uint8_t diff_alrt_rec[SYS_ALRT_REC_SIZE];
  // the hottest cylinder (index from 0) of the first cyl_cnt
  uint8_t cyl_cnt, cht_hot;
  char cht_tag[4];
  uint8_t outs[PA46_OUTS];   // what outputs 79, 78, 77 and 76 were last set to
  uint8_t vis[PA46_VIS];
  uint8_t vis_k[4], vis_h[1];
  cdp_engn_list gen, k, h;
};

extern "C" {
// The page handler of airframes 0x20 and 0x21.
void cdp_pg_eis_piper_pa46_hndlr(cdp_ctx* ctx);
// The page's data; null for a page of another handler.
pa46_data* cdp_pg_eis_pa46_data(const cdp_page_inst* page);
// The layout of the airframe in the system state and mode, in an engine window wnd_w wide: the
// narrow one too where the window is narrower than the full layout (a width of 0 is not known).
uint8_t cdp_pg_eis_pa46_layout(uint8_t arfrm, uint8_t sys_state, uint8_t sys_mode, int32_t wnd_w);
// v replaced by the zero value when it lies strictly inside the zero band (lo, hi).
float cdp_pg_eis_pa46_zero_band(float v, float lo, float hi, float zero);
// The cabin rate filter's coefficients for the time constant tau (s) on the 250 ms step; false
// for a time constant that is not a positive number or whose settle time does not fit 32 bits.
bool cdp_pg_eis_pa46_rate_coef(float tau, utl_iir2_coef* k);
}
