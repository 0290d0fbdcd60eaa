// The Tiger AG-5B engine strip: the manifold-pressure dial (where its input is configured) and the
// engine-speed dial over the main, lean and system views, laid out at open from the inputs the
// airframe has and spread over the strip's height, with a lean mode over its four cylinders; its
// page data opens to the page's tests.
#pragma once
#include <cstdint>

#include "cdp_eis_page.h"
#include "cdp_fld_struct.h"
#include "cdp_utl_gauge.h"
#include "cdp_utl_gauge_cyl.h"
#include "utl.h"

enum tiger_gauge : uint32_t {
  TIG_G_MAP, TIG_G_RPM,
  TIG_G0_FF, TIG_G0_FP, TIG_G0_CHT, TIG_G0_OT, TIG_G0_OP, TIG_G0_ALT, TIG_G0_BUS, TIG_G0_FQ,
  TIG_G1_FF, TIG_G1_EGT_SEL, TIG_G1_EGT, TIG_G1_DELTA, TIG_G1_CHT_SEL, TIG_G1_CHT,
  TIG_G2_OT, TIG_G2_OP, TIG_G2_ALT, TIG_G2_FF, TIG_G2_FP, TIG_G2_CO,
  TIG_G_CNT
};

enum : uint32_t {
  TIG_MARK = 0x7A65B,
  TIG_CYLS = 4,
  TIG_CYL_NONE = 4,
  TIG_STRIP_H = 686,
  TIG_TXTS = 8,
  TIG_FLDS = 44,        // the entries of the always-drawn list and the three views
  TIG_DESC_BYTES = 24,  // the largest descriptor of an entry with its position word
};

// A row of a stacked list: its gap above, height, whether it takes the spare height (TIG_STRETCH_BELOW
// under it, TIG_STRETCH_ABOVE in its gap, so that the row and those after it stand lower), and whether
// it is shown; the layout writes its y.
enum : uint8_t { TIG_STRETCH_BELOW = 1, TIG_STRETCH_ABOVE = 2 };
struct tiger_row {
  int16_t gap, h;
  uint8_t stretch, shown;
  int16_t y;
};

// An entry of the page's lists: the indirect field's state and the descriptor it draws, copied at
// open from the entry's template with the position the layout gives it.
struct tiger_fld {
  cdp_fld_indir_state st;
  uint8_t desc[TIG_DESC_BYTES];
};

struct tiger_data {
  uint32_t mark;   // TIG_MARK: the data of this page
  cdp_utl_gauge_rec g[TIG_G_CNT];
  uint8_t view, live, lean;
  uint8_t co_shown;
  uint8_t num_cyl;
  uint8_t egt_cnfg[TIG_CYLS], cht_cnfg[TIG_CYLS], egt_n, cht_n;
  float egt[TIG_CYLS], cht[TIG_CYLS], peak[TIG_CYLS];
  uint8_t egt_ok[TIG_CYLS], cht_ok[TIG_CYLS], peaked[TIG_CYLS];
  uint8_t first_peaked, peaked_cnt;
  uint8_t sel_egt, sel_cht, auto_egt, auto_cht;
  uint8_t egt_sel_bar[TIG_CYLS], cht_sel_bar[TIG_CYLS];
  float egt_vals[TIG_CYLS], cht_vals[TIG_CYLS];
  float delta;
  cdp_utl_gauge_cyl_rec egt_col, cht_col;
  float rem, used, range, hrs;
  int32_t endurance;
  char vol_unit[8], dist_unit[8];
  char lean_txt[8];
  uint8_t sep;                  // the separators' byte
  uint16_t txt[TIG_TXTS];       // SYSTEM, FUEL CALC, REM, USED, ENDUR, RANGE, TTL TIME IN SVC, HRS
  int16_t top;                  // where the views start
  int16_t stretch[CDP_EIS_VIEWS];
  utl_iir_fltr_type ff_f, amps_f;
  tiger_fld fld[TIG_FLDS];
  uint32_t fld_n;
  // The background, then the dials and the views: lists of indirect fields over fld.
  cdp_eis_list bg_all, big, view_list[CDP_EIS_VIEWS];
};

extern "C" {
void cdp_pg_eis_tiger_ag5b_page(cdp_ctx* ctx, bool placed, uint8_t index);
void cdp_pg_eis_tiger_ag5b_hndlr(cdp_ctx* ctx);
tiger_data* cdp_pg_eis_tiger_data(const cdp_page_inst* page);
// Places the shown rows downwards from top: each row's gap, then the row, a stretchable one with
// s extra pixels, s = (686 - (top + the shown rows' gaps and heights)) / (shown stretchable rows),
// in whole pixels, 0 without such rows and never below 0. The stretch s.
int16_t cdp_pg_eis_tiger_layout(tiger_row* rows, uint32_t n, int16_t top);
// One lean step of cylinder i's valid exhaust-gas temperature: a new high is the peak (a
// cylinder already marked peaked starts the search again: true); a fall of 4 or more below the
// peak marks the cylinder first peaked when none is yet.
bool cdp_pg_eis_tiger_peak_step(tiger_data* d, uint32_t i, float egt);
}
