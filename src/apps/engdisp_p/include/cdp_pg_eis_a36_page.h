// The Raytheon A36 engine strip: the manifold-pressure and engine-speed dials over the main, lean
// and system views, laid out with or without the turbine inlet temperature probe, the fuel-flow
// target mark, lean assist, the band behaviours with the speed and alternator-load timers and the
// exceedance watch; its page data opens to the page's tests.
#pragma once
#include <cstdint>

#include "cdp_engn_list.h"
#include "cdp_gauge_box.h"
#include "cdp_gauge_dial.h"
#include "cdp_gauge_engn.h"
#include "cdp_gauge_lin.h"
#include "cdp_gauge_multi.h"
#include "cdp_gauge_scale.h"
#include "cdp_gauge_zone.h"
#include "cdp_main.h"
#include "cdp_pg_engn.h"
#include "cdp_pg_eis_b58_page.h"

enum : uint32_t {
  A36_ITEMS = 30,
  A36_FF_HIST = 20,
  A36_ALT_HIST = 22,
  A36_WATCH = 15,
  A36_V2_BOXES = 8,
  A36_SPEED_LIMIT_MS = 240000,
  A36_MARK = 0xA36,
};

// The value items.
enum : uint32_t {
  A36_I_MAN = 0, A36_I_RPM = 1, A36_I_FF = 2, A36_I_CHT = 3, A36_I_OT = 9, A36_I_OP = 10, A36_I_ALT = 11,
  A36_I_BUS = 13, A36_I_FQ = 15, A36_I_EGT = 17, A36_I_PEAK = 23, A36_I_REM = 24, A36_I_USED = 25,
  A36_I_RANGE = 26, A36_I_RPM_C = 27, A36_I_FF_C = 28, A36_I_TIT = 29,
};

enum : uint8_t { A36_LEAN_AUTO = 0, A36_LEAN_MANUAL = 1, A36_LEAN_ASSIST = 2 };

// The visibility bytes the entries of the lists refer to.
enum : uint8_t { A36_F_ON = 0, A36_F_PEAK = 1, A36_F_TIT = 2, A36_F_END_LO = 3, A36_F_END_HI = 4, A36_FLAGS = 5 };

// The system view's value boxes in list order.
enum : uint8_t {
  A36_B_OT = 0, A36_B_OP = 1, A36_B_FF = 2, A36_B_REM = 3, A36_B_USED = 4, A36_B_RANGE = 5, A36_B_ALT = 6,
  A36_B_BUS = 7,
};

struct a36_data {
  uint32_t mark;   // A36_MARK: the data of this page
  uint8_t tit;     // the turbine inlet temperature probe is configured
  cdp_engn_item item[A36_ITEMS];
  cdp_gauge_dial man, rpm;
  cdp_gauge_lin ff, tit_lin, cht, ot, op, alt, bus, fq, tit_lin2;
  cdp_gauge_tri ff_box, peak_box, v2[A36_V2_BOXES];
  cdp_gauge_scl tit_scale;
  cdp_gauge_multi egt_bars, cht_bars;
  cdp_time_fld endur[2];    // at y 474 and at y 514
  cdp_engn_item cht_sel;    // the selected cylinder's value for the linear gauge
  uint8_t view, test, lean;
  uint8_t sel_egt, sel_cht;
  uint32_t speed_stamp, load_stamp;   // 0: the timer is not running
  float ff_hist[A36_FF_HIST];
  float target;                       // the target mark's value, 9.9e24 without a mark
  float alt_hist[A36_ALT_HIST];
  cdp_eis_lean_st lean_st;
  cdp_eis_exceed_ent watch[A36_WATCH];
  uint8_t refused;
  uint32_t requests;                  // exceedance requests sent since the open
  uint8_t flags[A36_FLAGS];
  cdp_engn_list always, views[3];
};

extern "C" {
void cdp_pg_eis_a36_hndlr(cdp_ctx* ctx);
// The page's data; null for a page of another handler.
a36_data* cdp_pg_eis_a36_data(const cdp_page_inst* page);
// The page's fuel-flow target table and its row count.
const b58_ff_row* cdp_pg_eis_a36_ff_tbl(uint32_t* rows);
// The load timer's limit: whole seconds of a configured maximum in milliseconds, held to 32 bits;
// 0 for NaN or a negative maximum.
uint32_t cdp_pg_eis_a36_load_limit_ms(float max_s);
}
