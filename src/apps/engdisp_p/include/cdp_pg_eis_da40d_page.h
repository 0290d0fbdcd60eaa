// The Diamond DA40D engine strip: the load and propeller-speed dials over three views (engine,
// electrical and oil, fuel and time in service), fed from 21 value slots, with the propeller
// speed's time-limit alert; its page data opens to the page's tests.
#pragma once
#include <cstdint>

#include "cdp_engn_list.h"
#include "cdp_gauge_box.h"
#include "cdp_gauge_dial.h"
#include "cdp_gauge_lin.h"
#include "cdp_main.h"
#include "cdp_pg_engn.h"
#include "utl.h"

enum : uint32_t {
  DA40D_SLOTS = 21,
  DA40D_LINS = 8,
  DA40D_BOXES = 11,
  DA40D_CLR_ALERT = 0xFFFF0000u,   // the RPM dial's alert band: red beyond the configured bands
  DA40D_CLR_NONE = 0,              // no alert band
  DA40D_ALERT_MS = 19999,
  DA40D_MARK = 0xDA40D,
};

// The value slots.
enum : uint32_t {
  DA40D_S_LOAD, DA40D_S_RPM, DA40D_S_FF, DA40D_S_OT, DA40D_S_OP, DA40D_S_CT, DA40D_S_FT1, DA40D_S_FT2,
  DA40D_S_FQ_L, DA40D_S_FQ_R, DA40D_S_VOLTS, DA40D_S_AMPS, DA40D_S_GBOX, DA40D_S_CT2, DA40D_S_OT2, DA40D_S_OP2,
  DA40D_S_REM, DA40D_S_USED, DA40D_S_SPARE, DA40D_S_RANGE, DA40D_S_HRS,
};

struct da40d_data {
  uint32_t mark;          // DA40D_MARK: the data of this page
  cdp_engn_item slot[DA40D_SLOTS];
  cdp_gauge_dial load, rpm;
  cdp_gauge_lin lin[DA40D_LINS];
  cdp_gauge_tri box[DA40D_BOXES];
  uint8_t rpm_bands;      // the RPM dial's configured bands: its alert entry follows them
  uint8_t rpm_alert;      // the alert is on
  uint8_t view, test;
  uint32_t rpm_stamp;     // ms timer since the speed last stood at or below the 20-second threshold
  int32_t endurance;      // s, INT32_MAX unknown
  utl_iir_fltr_type ff_f, amps_f;
  uint8_t flags[1];
  cdp_engn_list big, views[3];
};

extern "C" {
// The page handler with the caller's placement: flag set, the window at y 47 and x 0, 151 or
// 302 by index, and the index as the view shown.
void cdp_pg_eis_da40d_page(cdp_ctx* ctx, bool placed, uint8_t index);
// The page's data; null for a page of another handler.
da40d_data* cdp_pg_eis_da40d_data(const cdp_page_inst* page);
// One step of the time-limit alert at timer t: on above rpm_0, or above rpm_20 for more than
// 19,999 ms since *stamp (restarted at or below rpm_20 and when the timer wrapped).
bool cdp_pg_eis_da40d_rpm_alert(float rpm, float rpm_20, float rpm_0, uint32_t t, uint32_t* stamp);
// The endurance text: "__:__" when unknown (INT32_MAX or negative), else hours and minutes.
void cdp_pg_eis_da40d_endur_text(int32_t seconds, char* out, uint32_t cap);
}
