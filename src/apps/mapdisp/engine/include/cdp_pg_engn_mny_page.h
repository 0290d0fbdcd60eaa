// The Mooney M20M, M20R and M20TN engine page (airframes 15, 16 and 25): its page data (the
// engine value items, the model flags, the smoothing filters, the lean state on the cylinders or
// the TIT, the exceedance monitor's table and the gauges of the full page and of the strip's
// views) and the handler.
#pragma once
#include <cstdint>

#include "cdp_engn_list.h"
#include "cdp_gauge_box.h"
#include "cdp_gauge_engn.h"
#include "cdp_gauge_scale.h"
#include "cdp_pg_engn.h"
#include "utl.h"

enum : uint8_t { CDP_MNY_M20M = 15, CDP_MNY_M20R = 16, CDP_MNY_M20TN = 25 };

enum : uint32_t {
  CDP_MNY_ITEMS = 29,
  CDP_MNY_ENDUR_N = 20,
  CDP_MNY_EXCEED_MAX = 14,
  CDP_MNY_ROW_LEAN = 50,
  CDP_MNY_ROW_DEC = 51,
  CDP_MNY_ROW_INC = 52,
  CDP_MNY_ROW_RST = 53,
  CDP_MNY_TICK_MS = 125,
  CDP_MNY_STRIP_W = 210,
  CDP_MNY_OP_EXCEED = 0x8034,
  CDP_MNY_EXCEED_TASK = 14,
  CDP_MNY_DSCRT_BATT1 = 97,
};

enum : uint32_t {
  CDP_MNY_I_MAP = 0, CDP_MNY_I_RPM = 1, CDP_MNY_I_LQTY = 2, CDP_MNY_I_RQTY = 3, CDP_MNY_I_FP = 4, CDP_MNY_I_FF = 5,
  CDP_MNY_I_OP = 6, CDP_MNY_I_OT = 7, CDP_MNY_I_TIT = 8, CDP_MNY_I_EGT1 = 9, CDP_MNY_I_CHT1 = 15, CDP_MNY_I_AMPS = 21,
  CDP_MNY_I_VOLTS = 22, CDP_MNY_I_RUDDER = 23, CDP_MNY_I_ELEV = 24, CDP_MNY_I_REM = 25, CDP_MNY_I_PEAK = 26,
  CDP_MNY_I_RANGE = 27, CDP_MNY_I_USED = 28,
};

enum : uint8_t { CDP_MNY_AUTO = 0, CDP_MNY_MANUAL = 1, CDP_MNY_ASSIST = 2 };

enum : uint8_t {
  CDP_MNY_F_ALWAYS = 0, CDP_MNY_F_TIT, CDP_MNY_F_NO_TIT, CDP_MNY_F_M20M, CDP_MNY_F_NOT_M20M, CDP_MNY_F_PEAK,
  CDP_MNY_F_S_PEAK, CDP_MNY_FLAGS,
};

// The full page's titled frames, in drawing order.
enum : uint32_t { CDP_MNY_FR_TEMP = 0, CDP_MNY_FR_ELEC, CDP_MNY_FR_FUEL, CDP_MNY_FR_HOURS, CDP_MNY_FRAMES };
struct cdp_mny_frame {
  float x, y, w, h;
};
// "ENDURANCE" at the left of the endurance field's line, at text height 12.
constexpr float CDP_MNY_ENDUR_LBL_X = 840, CDP_MNY_ENDUR_LBL_Y = 540, CDP_MNY_LBL_H = 12;
constexpr uint32_t CDP_MNY_LBL_FONT = 2;

struct cdp_mny_data {
  cdp_engn_item items[CDP_MNY_ITEMS];
  uint8_t arfrm, has_tit, is_m20m, full_page, preview, page_mode, assist, num_cyl, sel_egt, sel_cht;
  uint8_t batt1;
  uint8_t flags[CDP_MNY_FLAGS];
  float flaps;
  utl_iir_fltr_type f_amps, f_ff, f_range;
  uint32_t endur_hist[CDP_MNY_ENDUR_N];
  int32_t endurance;
  cdp_gauge_val_src hours;          // the total time in service, its reading in hours (9.9e24: none)
  cdp_eis_lean_st lean;
  cdp_eis_exceed_ent exceed[CDP_MNY_EXCEED_MAX];
  uint32_t exceed_cnt;
  uint32_t exceed_sent;             // messages sent to task 14
  // The full page.
  cdp_gauge_dial_inset map, rpm, ot, op, ff, fp, lfuel, rfuel;
  cdp_gauge_scl egt, tit, cht;
  cdp_gauge_tri peak, volts, amps, rem, range, hours_box;
  cdp_time_fld endur;
  float endur_lbl_y;                // the bottom of "ENDURANCE", on the endurance field's line
  cdp_mny_frame frames[CDP_MNY_FRAMES];
  cdp_gauge_lin rudder, elev;
  cdp_gauge_flap flap;
  // The strip: the common gauges, the ENGINE bars, the LEAN and SYSTEM views.
  cdp_gauge_dial_inset s_map, s_rpm;
  cdp_gauge_lin s_fuel, s_rudder, s_elev;
  cdp_gauge_tri s_volts, s_amps;
  cdp_gauge_flap s_flap;
  cdp_gauge_lin s_ff, s_fp, s_op, s_ot, s_egt, s_cht;
  cdp_gauge_multi l_egt, l_cht;
  cdp_gauge_tri l_peak, l_ff;
  cdp_gauge_tri y_box[5];
  cdp_engn_list full, common, engine, shared, lean_view, sys;
};

extern "C" {
// The page handler of airframes 15, 16 and 25 (rows 9 to 11 of the airframe engine table).
void cdp_pg_engn_afrm15_hndlr(cdp_ctx* ctx);
// Loads the steps and lays out every gauge, list and the exceedance table for the model, measuring
// the texts that share a place in the unit's fonts.
void cdp_pg_engn_mny_lay(cdp_ctx* ctx, cdp_mny_data* d);
// Moves the strip gauges shared by the views to their places in the page mode's view.
void cdp_pg_engn_mny_place_shared(cdp_mny_data* d);
cdp_mny_data* cdp_pg_engn_mny_data(const cdp_page_inst* page);
}
