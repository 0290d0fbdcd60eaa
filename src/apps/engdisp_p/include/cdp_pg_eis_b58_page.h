// The Raytheon B58 engine strip: both engines' manifold-pressure and engine-speed half dials over
// the main, lean and system views, the fuel-flow target marks per engine, the lean assist of both
// engines, the band behaviours with each engine's speed timer, the exceedance watch and the
// engine-speed synchronisation indicator; its page data opens to the page's tests.
#pragma once
#include <cstdint>

#include "cdp_engn_list.h"
#include "cdp_gauge_box.h"
#include "cdp_gauge_dial.h"
#include "cdp_gauge_engn.h"
#include "cdp_gauge_lin.h"
#include "cdp_gauge_multi.h"
#include "cdp_gauge_zone.h"
#include "cdp_main.h"
#include "cdp_pg_engn.h"

enum : uint32_t {
  B58_ITEMS = 48,
  B58_FF_HIST = 20,
  B58_SYNC_HIST = 10,
  B58_WATCH = 22,
  B58_V2_BOXES = 6,
  B58_SPEED_LIMIT_MS = 240000,
  B58_MARK = 0xB58,
};

// The value items; each engine pair is left then right.
enum : uint32_t {
  B58_I_MAN = 0, B58_I_RPM = 2, B58_I_FF = 4, B58_I_CHT = 6, B58_I_OT = 18, B58_I_OP = 20, B58_I_ALT = 22,
  B58_I_BUS = 24, B58_I_FQ = 26, B58_I_EGT = 28, B58_I_PEAK = 40, B58_I_REM = 42, B58_I_USED = 43,
  B58_I_RPM_C = 44, B58_I_FF_C = 46,
};

enum : uint8_t { B58_LEAN_AUTO = 0, B58_LEAN_MANUAL = 1, B58_LEAN_ASSIST = 2 };

struct b58_data {
  uint32_t mark;   // B58_MARK: the data of this page
  cdp_engn_item item[B58_ITEMS];
  cdp_gauge_dial man[2], rpm[2];
  cdp_gauge_tri man_box, rpm_box, ff_box, peak_box, egt_box, cht_box, v2[B58_V2_BOXES];
  cdp_gauge_lin ff, cht, ot, op, alt, fq;
  cdp_gauge_multi egt_bars[2], cht_bars[2];
  cdp_engn_item egt_sel[2], cht_sel[2];   // the selected cylinders' values for the boxes
  uint8_t view, test, lean;
  uint8_t sel_egt[2], sel_cht[2];
  uint32_t speed_stamp[2];                // 0: the engine's speed timer is not running
  float ff_hist[2][B58_FF_HIST];
  float target[2];                        // the target marks' values, 9.9e24 without a mark
  uint8_t had_mark[2];
  float sync_hist[B58_SYNC_HIST];
  float sync_mean;
  uint32_t sync_draws;                    // indicators drawn since the open
  cdp_eis_lean_st lean_st[2];
  cdp_eis_exceed_ent watch[B58_WATCH];
  uint8_t refused;
  uint8_t flags[2];                       // [0] shown, [1] the difference-from-peak box
  cdp_engn_list always, views[3];
};

// A row of a fuel-flow target table: pressure altitude in whole metres, the full-power target,
// the target below full power and the rich threshold, in litres per second.
struct b58_ff_row {
  int32_t alt;
  float full, cruise, rich;
};

extern "C" {
void cdp_pg_eis_b58_hndlr(cdp_ctx* ctx);
// The page's data; null for a page of another handler.
b58_data* cdp_pg_eis_b58_data(const cdp_page_inst* page);
// The page's fuel-flow target table and its row count.
const b58_ff_row* cdp_pg_eis_b58_ff_tbl(uint32_t* rows);
// The targets and threshold of the table at an altitude in metres, each interpolated between the
// rows around the altitude's key (the altitude rounded up to a multiple of 609.6074 m): the row
// found and the one before it; above the last row the last two, below the first row the first
// two. False for no table or fewer than two rows.
bool cdp_pg_eis_ff_targets(const b58_ff_row* rows, uint32_t n, float alt, b58_ff_row* out);
// An engine's new target this cycle from the targets and threshold at the altitude, its coarse
// speed and its coarse fuel flow: the full-power target from 2510 rpm, else the target below full
// power while the flow is above the rich threshold, else 9.9e24 (none).
float cdp_pg_eis_ff_new_target(const b58_ff_row* at, float rpm, float ff);
// How far a watched temperature lies from its recorded peak, held to -500..0; 9.9e24 while
// either is unknown.
float cdp_pg_eis_from_peak(float now, float peak);
// One cycle of both engines' target marks from this cycle's new targets (9.9e24: none): an
// engine without a new target has no mark; one whose mark is new fills its history with the
// target first; each mark is its history's mean, and two marks that differ both take the larger
// new target as their newest sample.
void cdp_pg_eis_b58_target_step(float (*hist)[B58_FF_HIST], uint8_t* had_mark, const float* fresh, float* target);
// One step of the synchronisation indicator: with both speeds valid, half their difference
// (right minus left, held to -90..90) joins the history and *mean is the history's mean; false
// (history and mean untouched) when either speed is invalid.
bool cdp_pg_eis_b58_sync_updt(float* hist, float left, float right, float* mean);
}
