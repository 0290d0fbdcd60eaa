// The ARRIVAL and DEPARTURE pages of the multi-function display: one airport's arrivals (or
// departures), the chosen one's enroute transitions and runways, its legs from the preview route
// and a preview map; LOAD? puts the selection into the target flight plan. Loading mode through
// their page-table rows, information mode as the airport page's STAR and DP views.
#pragma once
#include <cstddef>
#include <cstdint>

#include "cdp_main.h"
#include "cdp_mfd_pages.h"
#include "cdp_pg_appr.h"
#include "cdp_pg_proc_list.h"

enum : uint32_t {
  CDP_PROC_FLDS = 9,
  CDP_PROC_MENU = 10,
  CDP_PROC_NAME_SIZE = 8,
};
enum : uint8_t {
  CDP_PROC_FLD_IDENT = 0,
  CDP_PROC_FLD_PROCS = 3,
  CDP_PROC_FLD_SECOND = 4,   // arrival: transitions; departure: runways
  CDP_PROC_FLD_THIRD = 5,    // arrival: runways; departure: transitions
  CDP_PROC_FLD_LEGS_INFO = 6,
  CDP_PROC_FLD_LEGS_LOAD = 7,
  CDP_PROC_FLD_LOAD = 8,
  // Part kinds as the aviation database numbers an arrival's or departure's segments.
  CDP_PART_ENRT = 0,
  CDP_PART_COMMON = 1,
  CDP_PART_RNWY = 2,
  CDP_PROC_ARVL = 1,         // the preview record's kinds
  CDP_PROC_DPRT = 2,
};

// The selection of an arrival or departure page.
struct cdp_proc_sel {
  uint32_t apt;
  int16_t proc;
  int16_t trans;           // position in the transition list
  int16_t rnwy;            // position in the runway list (departure: of the expanded records)
  uint8_t enrt_kind, enrt_idx;
  uint8_t rnwy_kind, rnwy_idx;
};

// What the page holds and shows, for its callers and tests.
struct cdp_proc_view {
  uint8_t kind;            // 1 arrival, 2 departure
  cdp_proc_sel sel;
  uint8_t loading, stacked, small, handed, target;
  uint8_t given_proc, given_trans, given_rnwy;
  uint16_t proc_cnt, trans_cnt, rnwy_cnt, leg_cnt;
  const char* const* procs;
  const char* const* trans;
  const char* const* rnwys;
  const cdp_dprt_rnwy_rec* rnwy_recs;   // departure only
  cdp_proc_prvw prvw;
  const uint8_t* menu_flags;
};

extern "C" {
// Page-table handlers (loading mode) and the bodies of the airport page's STAR and DP views.
void cdp_pg_arvl(cdp_ctx* ctx);
void cdp_pg_dprt(cdp_ctx* ctx);
void cdp_pg_arvl_main(cdp_ctx* ctx);
void cdp_pg_dprt_main(cdp_ctx* ctx);
void cdp_pg_arvl_open(cdp_ctx* ctx, uint8_t loading);
void cdp_pg_dprt_open(cdp_ctx* ctx, uint8_t loading);

// ---- the lists ----
void cdp_pg_arvl_fill_arvls(cdp_ctx* ctx);
void cdp_pg_arvl_fill_parts(cdp_ctx* ctx);
void cdp_pg_dprt_fill_dprts(cdp_ctx* ctx);
void cdp_pg_dprt_fill_parts(cdp_ctx* ctx);

// ---- preview and loading ----
void cdp_pg_arvl_prvw(cdp_ctx* ctx);
void cdp_pg_dprt_prvw(cdp_ctx* ctx);
void cdp_pg_arvl_load(cdp_ctx* ctx);
void cdp_pg_dprt_load(cdp_ctx* ctx);

// The page's view; false when the page is no arrival or departure page.
bool cdp_pg_proc_view_of(const cdp_page_inst* p, cdp_proc_view* out);
}
