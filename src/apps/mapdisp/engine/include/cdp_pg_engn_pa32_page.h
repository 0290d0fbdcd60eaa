// The Piper PA-32 engine page (airframes 8 to 11): its page data (the engine value items, the
// turbocharged flag, the lean state, the standby-alternator timer shared through the registry
// and the gauges of the full page and of the strip's views) and the handler.
#pragma once
#include <cstdint>

#include "cdp_engn_list.h"
#include "cdp_gauge_box.h"
#include "cdp_gauge_engn.h"
#include "cdp_gauge_scale.h"
#include "cdp_pg_engn.h"

enum : uint32_t {
  CDP_PA32_ITEMS = 30,
  CDP_PA32_ENDUR_N = 20,
  CDP_PA32_ROW_ASSIST = 50,
  CDP_PA32_ROW_DEC = 51,
  CDP_PA32_ROW_INC = 52,
  CDP_PA32_ROW_RST = 53,
  CDP_PA32_TICK_MS = 100,
  CDP_PA32_TAG_STBY = 9110,
  CDP_PA32_STBY_MAX_S = 3600,   // the longest standby-alternator delay taken from GAUGE18
};
// "OIL" over the oil dial's two halves, centred on its bottom edge, at text height 12.
constexpr float CDP_PA32_OIL_X = 122.5f, CDP_PA32_OIL_Y = 395.625f, CDP_PA32_LBL_H = 12;
// "ENDUR", centred on its bottom edge, over the endurance, centred on its top edge.
constexpr float CDP_PA32_ENDUR_LBL_X = 690, CDP_PA32_ENDUR_LBL_Y = 595, CDP_PA32_ENDUR_Y = 598;
constexpr uint32_t CDP_PA32_LBL_FONT = 2;

enum : uint32_t {
  CDP_PA32_I_MAP = 0, CDP_PA32_I_RPM = 1, CDP_PA32_I_FF = 2, CDP_PA32_I_CHT1 = 3, CDP_PA32_I_OT = 9, CDP_PA32_I_OP = 10,
  CDP_PA32_I_MAIN = 11, CDP_PA32_I_STBY = 12, CDP_PA32_I_BATT = 13, CDP_PA32_I_ESS = 14, CDP_PA32_I_EMER = 15,
  CDP_PA32_I_LQTY = 16, CDP_PA32_I_RQTY = 17, CDP_PA32_I_EGT1 = 18, CDP_PA32_I_TIT = 24, CDP_PA32_I_CABIN = 25,
  CDP_PA32_I_REM = 26, CDP_PA32_I_USED = 27, CDP_PA32_I_RANGE = 28, CDP_PA32_I_PEAK = 29,
};

enum : uint8_t { CDP_PA32_AUTO = 0, CDP_PA32_MANUAL = 1, CDP_PA32_ASSIST = 2 };

enum : uint8_t {
  CDP_PA32_F_ALWAYS = 0, CDP_PA32_F_TIT, CDP_PA32_F_EGT, CDP_PA32_F_PEAK, CDP_PA32_F_MAIN, CDP_PA32_F_STBY,
  CDP_PA32_FLAGS,
};

struct cdp_pa32_data {
  cdp_engn_item items[CDP_PA32_ITEMS];
  uint8_t arfrm, is_turbo, full_page, preview, page_mode, assist, sel_egt, sel_cht;
  uint8_t flags[CDP_PA32_FLAGS];
  uint32_t endur_hist[CDP_PA32_ENDUR_N];
  int32_t endurance;
  uint32_t stby_timer;              // ms of the clock when the standby current rose, 0 none
  uint32_t stby_written;            // what this instance last wrote to item 9110
  uint8_t stby_written_ok, stby_alert;
  cdp_eis_lean_st lean;
  // The full page.
  cdp_gauge_dial_inset map, rpm, ot, op, ff, lfuel, rfuel, cabin;
  cdp_gauge_scl cht, egt;
  cdp_gauge_lin tit, ess, emer, main_alt, stby_alt, batt;
  cdp_gauge_tri peak, rem, used, range;
  cdp_time_fld endur;
  // The strip.
  cdp_gauge_dial_inset s_map, s_rpm;
  cdp_gauge_lin s_fuel, s_ff, s_ot, s_op, s_egt, s_tit, s_cht, l_tit;
  cdp_gauge_tri b_emer, b_ess, b_main, b_stby, l_peak;
  cdp_gauge_multi l_egt, l_cht;
  cdp_gauge_tri y_box[6];
  cdp_engn_list full, common, engine, boxes, lean_view, sys;
};

extern "C" {
// The page handler of airframes 8, 9, 10 and 11 (rows 2 to 5 of the airframe engine table).
void cdp_pg_engn_afrm8_hndlr(cdp_ctx* ctx);
// Lays out every gauge of the page, measuring the texts that share a place in the unit's fonts.
void cdp_pg_engn_pa32_lay(cdp_ctx* ctx, cdp_pa32_data* d);
// The standby-alternator delay in milliseconds: round(GAUGE18's maximum) seconds when that is
// finite and within 0 to 3600 s; otherwise 0xFFFFFFFF, and the alert is never shown.
uint32_t cdp_pg_engn_pa32_stby_delay_ms(void);
cdp_pa32_data* cdp_pg_engn_pa32_data(const cdp_page_inst* page);
}
