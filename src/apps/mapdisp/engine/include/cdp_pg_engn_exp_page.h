// The experimental-airframe engine page (airframe 27): its page data (the engine value items,
// the configured inputs and the layout values that follow from them, the lean state with the
// TIT peaks, the engine-off zone inhibit, the zoom of lean assist and the gauges of the strip's
// three views and of the full page) and the handler.
#pragma once
#include <cstdint>

#include "cdp_engn_list.h"
#include "cdp_gauge_box.h"
#include "cdp_gauge_engn.h"
#include "cdp_gauge_scale.h"
#include "cdp_pg_engn.h"

enum : uint32_t {
  CDP_EXP_ARFRM = 27,
  CDP_EXP_ITEMS = 38,
  CDP_EXP_ENDUR_N = 20,
  CDP_EXP_INHIBIT_N = 18,
  CDP_EXP_ROW_DCLTR = 50,
  CDP_EXP_ROW_ASSIST = 51,
  CDP_EXP_ROW_DEC = 52,
  CDP_EXP_ROW_INC = 53,
  CDP_EXP_ROW_RST = 54,
  CDP_EXP_TICK_MS = 100,
  CDP_EXP_STRIP_W = 210,
  CDP_EXP_ENGINE_ROWS = 10,
  CDP_EXP_MODE_DEMO = 4,
  // The full page's FUEL CALC frame: its top and height.
  CDP_EXP_CALC_TOP = 207,
  CDP_EXP_CALC_H = 152,
};

// Input flags: which optional inputs the installation has.
enum : uint8_t {
  CDP_EXP_IN_FLAPS = 1 << 0, CDP_EXP_IN_ELEV = 1 << 1, CDP_EXP_IN_RUDDER = 1 << 2, CDP_EXP_IN_AIL = 1 << 3,
  CDP_EXP_IN_BATT2 = 1 << 4, CDP_EXP_IN_CARB = 1 << 5, CDP_EXP_IN_TIT = 1 << 6,
};

enum : uint32_t {
  CDP_EXP_I_MAP = 0, CDP_EXP_I_RPM = 1, CDP_EXP_I_FF = 2, CDP_EXP_I_CHT1 = 3, CDP_EXP_I_OT = 9, CDP_EXP_I_OP = 10,
  CDP_EXP_I_ALT = 11, CDP_EXP_I_BATT = 12, CDP_EXP_I_MAIN_V = 13, CDP_EXP_I_ESS_V = 14, CDP_EXP_I_AUX = 15,
  CDP_EXP_I_LQTY = 16, CDP_EXP_I_RQTY = 17, CDP_EXP_I_EGT1 = 18, CDP_EXP_I_TIT1 = 24, CDP_EXP_I_AIL = 26,
  CDP_EXP_I_RUDDER = 27, CDP_EXP_I_ELEV = 28, CDP_EXP_I_FLAPS = 29, CDP_EXP_I_REM = 30, CDP_EXP_I_USED = 31,
  CDP_EXP_I_RANGE = 32, CDP_EXP_I_MPG = 33, CDP_EXP_I_PEAK1 = 34, CDP_EXP_I_CARB = 36, CDP_EXP_I_FP = 37,
};

enum : uint8_t { CDP_EXP_AUTO = 0, CDP_EXP_MANUAL = 1, CDP_EXP_ASSIST = 2 };

enum : uint8_t {
  CDP_EXP_F_ALWAYS = 0, CDP_EXP_F_PEAK, CDP_EXP_F_TIT, CDP_EXP_F_CARB, CDP_EXP_F_TRIM, CDP_EXP_F_ELEV, CDP_EXP_F_FLAPS,
  CDP_EXP_F_AUX, CDP_EXP_F_FULL_PEAK, CDP_EXP_FLAGS,
};

// A stacked row of a strip view (placed by cdp_gauge_stack_rows).
struct cdp_gauge_stack_row {
  uint8_t item;
  uint8_t order;     // display order
  uint8_t spare;
  uint32_t kind;
  float x, y;        // y set by the stacking
  float w, h;
  float gap_before, gap_after;
  uint8_t enabled;
};

struct cdp_exp_data {
  cdp_engn_item items[CDP_EXP_ITEMS];
  uint8_t inputs, tit_present, full_page, page_mode, assist, num_cyl, sel_egt, sel_cht, inhibit, zoomed_prev;
  uint8_t flags[CDP_EXP_FLAGS];
  float peak_tit[2], fflow_at_peak_tit[2];
  cdp_eis_lean_st lean;
  uint32_t endur_hist[CDP_EXP_ENDUR_N];
  int32_t endurance;
  float hours;
  cdp_engn_zoom zoom;
  cdp_gauge_zone_st* inhibit_st[CDP_EXP_INHIBIT_N];
  // Layout values that follow from the configured inputs.
  float egt_x, cht_x, col_ofst, calc_x, calc_frame_x;
  float sep_y;                       // the separator's y, 687 without a trim row
  float full_tank;                   // the full-tank mark's value, 0 without one
  float sel_at[2];                   // the fuel selector's pointer values
  uint32_t row_cnt;                  // enabled ENGINE view rows
  cdp_gauge_stack_row rows[CDP_EXP_ENGINE_ROWS];
  // The strip: ENGINE view.
  cdp_gauge_dial s_map, s_rpm;
  cdp_gauge_lin s_fuel, s_ff, s_op, s_ot, s_egt, s_tit, s_carb, s_cht, s_trim, s_elev, s_flaps;
  // LEAN view.
  cdp_gauge_tri l_ff, l_peak;
  cdp_gauge_multi l_egt, l_cht;
  // SYSTEM view.
  cdp_gauge_tri y_box[9], y_hours;
  cdp_gauge_lbl y_endur;
  uint32_t endur_u;
  float sys_top[2], sys_h;
  // The full page.
  cdp_gauge_dial_inset map, rpm, ot, op, ff, lfuel, rfuel, fp;
  cdp_gauge_lin bars[5], trim, elev, flaps;
  cdp_gauge_scl egt, cht;
  cdp_gauge_bar tit, carb;
  cdp_gauge_tri peak, calc[4];
  cdp_gauge_lbl calc_endur;
  cdp_engn_list strip, lean_view, sys, full, temp;
};

extern "C" {
// The page handler of airframe 27 (row 8 of the airframe engine table).
void cdp_pg_engn_afrm27_hndlr(cdp_ctx* ctx);
// Places count rows in display order from top to bottom, keeping each row's height and gaps and
// spreading the remaining space evenly between them; disabled rows are left out. The spacing.
float cdp_gauge_stack_rows(cdp_gauge_stack_row* rows, uint32_t count, float top, float bottom);
// Lays out every gauge and list for the page data's inputs.
void cdp_pg_engn_exp_lay(cdp_exp_data* d);
// The full-tank mark of a tank of that maximum (litres): the next multiple of 5 gallons above
// the whole gallons when they are not a multiple of 10, else 0.
float cdp_pg_engn_exp_full_tank(float max_litres);
cdp_exp_data* cdp_pg_engn_exp_data(const cdp_page_inst* page);
}
