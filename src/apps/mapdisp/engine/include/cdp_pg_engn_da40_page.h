// The Diamond DA40 engine page (airframes 1 and 20): its page data (the engine value items, the
// installation's flags, the lean state, the smoothing filters, the dual-sender tank model and
// the gauges of the full page and of the strip's top dials and views) and the handler.
#pragma once
#include <cstdint>

#include "cdp_engn_list.h"
#include "cdp_gauge_box.h"
#include "cdp_gauge_engn.h"
#include "cdp_gauge_scale.h"
#include "cdp_pg_engn.h"
#include "utl.h"

enum : uint32_t {
  CDP_DA40_ITEMS = 24,
  CDP_DA40_CYLS = 4,              // cylinders with value items
  CDP_DA40_ENDUR_N = 20,
  CDP_DA40_ROW_LEAN = 50,
  CDP_DA40_ROW_DEC = 51,
  CDP_DA40_ROW_INC = 52,
  CDP_DA40_ROW_RST = 53,
  CDP_DA40_TICK_MS = 125,
  CDP_DA40_ARFRM_CYLS = 25,       // the cache's cylinder count byte
  CDP_DA40_TAG_LEFT_Q = 9115,     // the dual-sender quantities, right at 9116
  CDP_DA40_TAG_SENDER_L = 6090,   // the fuel-sender calibration records, right at 6092
  CDP_DA40_TAG_SENDER_R = 6092,
  CDP_DA40_TAG_TANK = 6048,
  CDP_DA40_DSCRT_CO = 188,
  CDP_DA40_FTR_OPTIONS = 50,
  CDP_DA40_CO_UNIT = 16,
  CDP_DA40_CO_NORMAL = 6,
  CDP_DA40_CO_WARNING = 12,
};

// The engine value items.
enum : uint32_t {
  CDP_DA40_I_MAP = 0, CDP_DA40_I_RPM = 1, CDP_DA40_I_FF = 2, CDP_DA40_I_FP = 3, CDP_DA40_I_CHT1 = 4,
  CDP_DA40_I_OT = 8, CDP_DA40_I_OP = 9, CDP_DA40_I_AMPS = 10, CDP_DA40_I_VOLTS = 11, CDP_DA40_I_LQTY = 12,
  CDP_DA40_I_RQTY = 13, CDP_DA40_I_EGT1 = 14, CDP_DA40_I_REM = 18, CDP_DA40_I_USED = 19, CDP_DA40_I_RANGE = 20,
  CDP_DA40_I_PEAK = 21, CDP_DA40_I_HOURS = 22, CDP_DA40_I_CO = 23,
};

// The lean state.
enum : uint8_t { CDP_DA40_AUTO = 0, CDP_DA40_MANUAL = 1, CDP_DA40_ASSIST = 2 };

// Flag bytes of the entries whose showing changes (3 shown, 0 hidden).
enum : uint8_t {
  CDP_DA40_F_ALWAYS = 0, CDP_DA40_F_MAP, CDP_DA40_F_FPRES, CDP_DA40_F_CO, CDP_DA40_F_PEAK, CDP_DA40_F_S_PEAK,
  CDP_DA40_FLAGS,
};

// One side's dual-sender limits.
struct cdp_da40_sender {
  float main_max, main_min, aux_max, aux_min;
};

struct cdp_da40_data {
  cdp_engn_item items[CDP_DA40_ITEMS];
  cdp_gauge_val_src raw_src[2];     // the raw fuel remaining and fuel used
  uint8_t arfrm, full_page, preview, page_mode, assist, sel_egt, sel_cht;
  uint8_t map_cnfgd, fpres_shown, co_shown, num_cyl, dual_sender, co_code;
  uint8_t flags[CDP_DA40_FLAGS];
  utl_iir_fltr_type f_amps, f_ff, f_range;
  uint32_t endur_hist[CDP_DA40_ENDUR_N];
  int32_t endurance;                // seconds, INT32_MAX unknown
  // The dual-sender tank model.
  cdp_da40_sender sender[2];
  float derived1, derived2, dual_step;
  float dual_q[2];                  // each side's quantity, 9.9e24 before its first
  float written[2];                 // what was last written to items 9115 and 9116
  uint8_t written_ok[2];
  cdp_eis_lean_st lean;
  // The full page.
  cdp_gauge_dial_inset map, rpm, ot, op, ff, fp, lfuel, rfuel;
  cdp_gauge_scl cht, egt;
  cdp_gauge_tri peak, rem, used, range, co, hours;
  cdp_gauge_lin amps, volts;
  cdp_time_fld endur, s_endur;
  // The strip: the top dials and the ENGINE, LEAN and SYSTEM views.
  cdp_gauge_dial_inset s_map, s_rpm;
  cdp_gauge_lin s_bar[8];
  cdp_gauge_tri l_ff, l_peak;
  cdp_gauge_multi l_egt, l_cht;
  cdp_gauge_tri y_box[11];
  cdp_engn_list full, top, strip, lean_view, sys;
};

extern "C" {
// The page handler of airframes 1 and 20 (rows 0 and 1 of the airframe engine table).
void cdp_pg_engn_afrm1_hndlr(cdp_ctx* ctx);
// Loads the step table, fixes the installation's flags, filters and sender limits, and lays out
// every gauge and list.
void cdp_pg_engn_da40_lay(cdp_da40_data* d);
// The cylinder count of the airframe configuration: 1 to 6 as configured, 6 otherwise.
uint8_t cdp_pg_engn_da40_num_cyl(void);
// One cycle of the dual-sender model for side j (0 left, 1 right): the side's quantity or
// 9.9e24 when it cannot be estimated this cycle.
float cdp_pg_engn_da40_dual_side(cdp_da40_data* d, uint32_t j);
// The page data of a page instance of this family (null when it has none).
cdp_da40_data* cdp_pg_engn_da40_data(const cdp_page_inst* page);
}
