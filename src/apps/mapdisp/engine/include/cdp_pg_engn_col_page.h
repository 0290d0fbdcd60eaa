// The Columbia 350/400 engine page (airframes 23 and 24): its page data (the engine value items,
// the lean tracking of both forms, the overboost timer, the zoom of lean assist, the fuel
// selector's lamps and the gauges of the strip and the three full-page lists) and the handler.
#pragma once
#include <cstdint>

#include "cdp_engn_list.h"
#include "cdp_gauge_box.h"
#include "cdp_gauge_engn.h"
#include "cdp_gauge_scale.h"
#include "cdp_pg_engn.h"

enum : uint8_t { CDP_COL_400 = 23, CDP_COL_350 = 24 };

// The centre of the full page's oil dial, whose halves share one face, and the base line of the
// "OIL" text drawn at it.
constexpr float CDP_COL_OIL_X = 162.5f, CDP_COL_OIL_Y = 127.5f;

enum : uint32_t {
  CDP_COL_ITEMS = 38,
  CDP_COL_ENDUR_N = 20,
  CDP_COL_ROW_DCLTR = 50,
  CDP_COL_ROW_ASSIST = 51,
  CDP_COL_ROW_DEC = 52,
  CDP_COL_ROW_INC = 53,
  CDP_COL_ROW_RST = 54,
  CDP_COL_ROW_OXY = 22,          // the oxygen style's OXYGEN key
  CDP_COL_SKEY_OXYGEN = 7,       // engine softkey style with the oxygen key
  CDP_COL_FTR_SKEY_STYLE = 21,
  CDP_COL_TICK_MS = 100,
  CDP_COL_STRIP_W = 210,
  CDP_COL_OVERBOOST_MS = 3000,
  CDP_COL_TAG_MAP_LIMIT = 6104,
  CDP_COL_TAG_OXY_ON = 10016,
  CDP_COL_DSCRT_CO = 188,
  CDP_COL_DSCRT_LEFT = 204,
  CDP_COL_DSCRT_RIGHT = 205,
  CDP_COL_DSCRT_OFF = 206,
  CDP_COL_STRIP_LIST = 11,
  CDP_COL_FULL_LIST = 16,
};

// The engine value items (their numbers are the page's item numbers).
enum : uint32_t {
  CDP_COL_I_MAP = 0, CDP_COL_I_RPM = 1, CDP_COL_I_FF = 2, CDP_COL_I_CHT1 = 3, CDP_COL_I_OT = 9, CDP_COL_I_OP = 10,
  CDP_COL_I_ALT1 = 11, CDP_COL_I_BATT1 = 13, CDP_COL_I_BUS1 = 15, CDP_COL_I_LQTY = 17, CDP_COL_I_RQTY = 18,
  CDP_COL_I_EGT1 = 19, CDP_COL_I_FP = 25, CDP_COL_I_TIT1 = 26, CDP_COL_I_OXY_TANK = 28, CDP_COL_I_OXY_OUT = 29,
  CDP_COL_I_AIL = 30, CDP_COL_I_ELEV = 31, CDP_COL_I_REM = 32, CDP_COL_I_USED = 33, CDP_COL_I_RANGE = 34,
  CDP_COL_I_PEAK1 = 35, CDP_COL_I_CO = 37,
};

// Flag bytes of the gauges whose showing changes (3 shown, 0 hidden).
enum : uint8_t {
  CDP_COL_F_ALWAYS = 0, CDP_COL_F_CO, CDP_COL_F_PEAK, CDP_COL_F_TIT, CDP_COL_F_S_TIT, CDP_COL_F_S_EGT, CDP_COL_FLAGS,
};

// A lamp: the rectangle drawn as the two lamp textures tinted with their colours.
struct cdp_col_lamp {
  float x, y, w, h;
  uint32_t clr1, clr2;
};

struct cdp_col_data {
  cdp_engn_item items[CDP_COL_ITEMS];
  cdp_gauge_val_src raw_src[3];      // the raw fuel remaining, fuel used and range
  uint8_t arfrm, is_400, full_page, preview, lean_on, oxy_style;
  uint8_t flags[CDP_COL_FLAGS];
  uint32_t endur_hist[CDP_COL_ENDUR_N];
  int32_t endurance;                 // seconds shown, INT32_MAX unknown
  // Lean tracking: the Columbia 400's two turbine inlet temperatures, the 350's cylinders.
  float tit_peak[2], fflow_at_tit_peak[2];
  cdp_eis_lean_st lean;
  // The Columbia 400's overboost: start in ms (-1 none), the tolerated window and the limit.
  int64_t ob_start;
  uint32_t ob_window;
  float ob_limit;
  // The zoom of lean assist onto the temperature panel.
  cdp_engn_zoom zoom;
  // The fuel selector: the strip indicator's value and the full page's tank lamps.
  float sel_value;
  cdp_col_lamp lamps[2];
  // The strip.
  cdp_gauge_dial s_map, s_rpm;
  cdp_gauge_lin s_fuel, s_ff, s_op, s_ot, s_tit, s_cht, s_egt, s_ail, s_elev;
  // The full-page gauge list.
  cdp_gauge_lin ail, elev;
  cdp_gauge_bar alt, batt, bus;
  cdp_gauge_tri rem, co, used, range;
  cdp_time_fld endur;
  float endur_x;                   // where "ENDUR" stands centred over its time
  cdp_gauge_dial_inset map, rpm, ot, op, lfuel, rfuel;
  // The oxygen list.
  cdp_gauge_dial_inset oxy_qty, oxy_out;
  // The temperature list.
  cdp_gauge_scl egt, cht;
  cdp_gauge_bar tit;
  cdp_gauge_dial_inset ff;
  cdp_gauge_tri peak;
  cdp_engn_list strip, full, oxy, temp;
};

extern "C" {
// The page handler of airframes 23 and 24 (rows 6 and 7 of the airframe engine table).
void cdp_pg_engn_afrm23_hndlr(cdp_ctx* ctx);
// Loads the step table and lays out every gauge and list for the page data's airframe.
void cdp_pg_engn_col_lay(cdp_ctx* ctx, cdp_col_data* d);
// The page data of a page instance of this family (null when it has none).
cdp_col_data* cdp_pg_engn_col_data(const cdp_page_inst* page);
}
