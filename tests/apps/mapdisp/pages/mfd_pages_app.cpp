// The test application of the popup page tests (with MFD_PAGES_MAP, of the map page tests: the
// map pages on their rows too).
#include "mfd_pages_app.h"

#include <array>
#include <cstring>
#include <utility>

#include "cdp_fld.h"
#include "cdp_fld_utl.h"
#include "cdp_mfd_pages.h"
#include "cdp_pg_dup_waas.h"
#include "cdp_page_list.h"
#include "cdp_page_sttng.h"
#include "cdp_pg_popup.h"
#ifdef MFD_PAGES_MAP
#include "cdp_pg_appr.h"
#include "cdp_pg_proc.h"
#include "cdp_pg_apt.h"
#include "cdp_pg_map.h"
#include "cdp_pg_notam.h"
#endif
#ifdef MFD_PAGES_NRST
#include "cdp_pg_nrst.h"
#include "cdp_pg_wpt.h"
#endif
#include "krnl_fake.h"
#include "tsk_usr.h"

namespace mfd {

// Builds the page handler tables of the test task and the hooks through which the application
// framework reaches them. Recording handlers, one per page number, append what they are handed to
// g_seen, while rows whose title is listed in OWN get the real page's handler instead. The row
// table and the eight test pages are then joined with the off-row handlers in REFS, and the extern
// "C" pointers at the end publish both tables. The tables are initialised in the order they stand
// here, so each must stay below those it copies from.
std::vector<seen> g_seen;
std::vector<uint16_t> g_dflt_keys;

// A handler receives only the context, so the page number is baked into the function itself. The
// distinct instances also let tests tell pages apart by comparing handler pointers.
template <int I>
static void page(cdp_ctx* ctx) {
  // The message is stored by value, so the record outlasts the delivery; the instance is kept as a
  // bare pointer and may no longer be on the stack when a test reads it. ctx->msg must not be null
  // here.
  g_seen.push_back(seen{I, ctx->msg->op, ctx->cur, *ctx->msg});
}

template <int... I>
static constexpr auto table(std::integer_sequence<int, I...>) {
  return std::array<cdp_page_hndlr, sizeof...(I)>{&page<I>...};
}

struct own_row {
  const char* title;
  cdp_page_hndlr h;
};
// Titles are matched byte for byte against the page list. An entry that matches no row is silently
// ignored, and that row stays a recording page.
static const own_row OWN[] = {
    {"PAGE MENU", cdp_pg_page_menu_hndlr},
    {"ACTIVATE LEG", cdp_pg_actv_leg_hndlr},
    {"DIRECT TO", cdp_pg_direct_to_hndlr},
    {"CLOSEST PT OF FPL", cdp_pg_closest_pt_hndlr},
    {"PARALLEL TRACK", cdp_pg_prll_trk_hndlr},
    {"SEARCH AND RESCUE", cdp_pg_sar_hndlr},
    {"CHART SETUP", cdp_pg_chart_setup_hndlr},
    {"MAP SETUP", cdp_pg_map_setup_hndlr},
    {"FREQUENCY INFORMATION", cdp_pg_freq_info_hndlr},
    {"TAWS ADVISORY", cdp_pg_taws_adv_hndlr},
    {"ACTIVE FLIGHT PLAN", cdp_pg_fpl_actv_hndlr},
    {"CONFIRM", cdp_pg_confirm_hndlr},
    {"DUPLICATE WAAS CHANNEL", cdp_pg_dup_waas_hndlr},
#ifdef MFD_PAGES_MAP
    {"NAVIGATION MAP", cdp_pg_map_nav},
    {"STORMSCOPE\xAE", cdp_pg_map_strm},
    {"WEATHER DATA LINK", cdp_pg_map_dl_wx},
    {"TERRAIN PROXIMITY", cdp_pg_map_terr},
    {"TRAFFIC MAP", cdp_pg_map_trfc},
    {"WEATHER RADAR", cdp_pg_map_wx_rdr},
    {"WX PLANNING SETUP", cdp_pg_wx_plan_setup},
    {"WEATHER LEGENDS", cdp_pg_wx_lgnd},
    {"AIRPORT INFORMATION", cdp_pg_apt_hndlr},
    {"NOTAMS PAGE", cdp_pg_notam},
#ifndef MFD_PAGES_NRST
    // The nearest pages' tests keep the recording title pages here, to see what the nearest
    // pages hand over to the procedure pages.
    {"APPROACH", cdp_pg_appr},
    {"ARRIVAL", cdp_pg_arvl},
    {"DEPARTURE", cdp_pg_dprt},
#endif
#endif
#ifdef MFD_PAGES_NRST
    {"NEAREST AIRPORTS", cdp_pg_nrst_apt_hndlr},
    {"NEAREST INTERSECTIONS", cdp_pg_nrst_int_hndlr},
    {"NEAREST NDB", cdp_pg_nrst_ndb_hndlr},
    {"NEAREST VOR", cdp_pg_nrst_vor_hndlr},
    {"NEAREST USER WPTS", cdp_pg_nrst_usr_hndlr},
    {"NEAREST FREQUENCIES", cdp_pg_nrst_freq_hndlr},
    {"NEAREST AIRSPACES", cdp_pg_nrst_sua_hndlr},
    {"WAYPOINT INFORMATION", cdp_pg_wpt_info_hndlr},
    {"DUPLICATE WPT", cdp_pg_dup_wpt_hndlr},
    {"WAYPOINT SELECTION", cdp_pg_wpt_sel_hndlr},
    {"INTERSECTION INFORMATION", cdp_pg_wpt_int_hndlr},
    {"NDB INFORMATION", cdp_pg_wpt_ndb_hndlr},
    {"VOR INFORMATION", cdp_pg_wpt_vor_hndlr},
#endif
};

static const auto TEST_PAGES = table(std::make_integer_sequence<int, PAGES>{});
static const auto ROW_PAGES = [] {
  // Row pages are numbered from 100 to keep them apart from test pages 0 to 7: row 5 records
  // itself as page 105.
  auto t = table(std::make_integer_sequence<int, 100 + CDP_PAGE_CNT>{});
  std::array<cdp_page_hndlr, CDP_PAGE_CNT> rows{};
  int lists = 0;
  for (uint32_t i = 0; i < CDP_PAGE_CNT; ++i) {
    rows[i] = t[100 + i];
    const char* title = cdp_page_list_rows[i].title;
    for (const own_row& o : OWN)
      if (strcmp(o.title, title) == 0) rows[i] = o.h;
    // Two rows may share this title, so the count tells them apart: the first gets the list page,
    // a later one the menu page.
    if (strcmp(title, "LIST PAGE") == 0) rows[i] = lists++ == 0 ? cdp_pop_list_pg : cdp_pop_menu_pg;
  }
  return rows;
}();

// The index is not checked; i must lie in 0 to PAGES - 1.
cdp_page_hndlr H(int i) { return TEST_PAGES[i]; }

// Returns the first row with exactly this title, or null when there is none. For "LIST PAGE" that
// is the list page, not the menu.
cdp_page_hndlr row(const char* title) {
  for (uint32_t i = 0; i < CDP_PAGE_CNT; ++i)
    if (strcmp(cdp_page_list_rows[i].title, title) == 0) return ROW_PAGES[i];
  return nullptr;
}

void clear() {
  g_seen.clear();
  g_dflt_keys.clear();
}

}  // namespace mfd

using namespace mfd;

// Pages the tests open by their handler while a recording page keeps their row.
static const cdp_page_hndlr OFF_ROW[] = {
#ifdef MFD_PAGES_NRST
    cdp_pg_wpt_usr_hndlr,
#endif
    nullptr};
// The closing nullptr keeps the array from being empty when no conditional entry is compiled in;
// the - 1 leaves it out of the count.
constexpr uint32_t OFF_ROW_CNT = sizeof OFF_ROW / sizeof OFF_ROW[0] - 1;

// Test pages come first, then the rows, then the off-row handlers: with 8 test pages, row 5 stands
// at index 13.
static const std::array<cdp_page_hndlr, PAGES + CDP_PAGE_CNT + OFF_ROW_CNT> REFS = [] {
  std::array<cdp_page_hndlr, PAGES + CDP_PAGE_CNT + OFF_ROW_CNT> r{};
  for (int i = 0; i < PAGES; ++i) r[i] = H(i);
  for (uint32_t i = 0; i < CDP_PAGE_CNT; ++i) r[PAGES + i] = ROW_PAGES[i];
  for (uint32_t i = 0; i < OFF_ROW_CNT; ++i) r[PAGES + CDP_PAGE_CNT + i] = OFF_ROW[i];
  return r;
}();

static const int32_t TASK_IDS[] = {static_cast<int32_t>(TASK)};
static const tsk_hdr_type HDR = {TSK_HDR_MAGIC, 2, 1, TASK, TASK_IDS, nullptr, "1.0", "test", "mfd_pages"};

extern "C" {
const tsk_hdr_type* const tsk_app_hdr_ptr = &HDR;
const cdp_app_cnst cdp_app_cnst_rec = {TASK, 686, 1024, 40, 1, 2508800, cdp_main_dflt_mem_addr(TASK)};
const cdp_page_hndlr* const cdp_app_page_refs = REFS.data();
// Must equal the size of REFS, since the framework gets only a bare pointer to its first element.
const uint32_t cdp_app_page_ref_cnt = PAGES + CDP_PAGE_CNT + OFF_ROW_CNT;
const cdp_page_hndlr* const cdp_app_page_hndlrs = ROW_PAGES.data();

void cdp_app_init_list(void) {
  cdp_fld_type_build(cdp_fld_mfd_type_tbl, CDP_FLD_MFD_TYPES);
  cdp_main_mark_time();
  cdp_main_start_app();
  tsk_usr_set_proc_status(TSK_PROC_RUNNING);
}
void cdp_app_reset(cdp_ctx* ctx) { cdp_page_list_init(ctx); }
// Opens test page 0, which the fixture expects on top before a test begins.
void cdp_app_start(cdp_ctx* ctx) { cdp_main_goto_page(ctx, 0, H(0), 0); }
bool cdp_app_filter_msg(cdp_ctx*, cdp_page_inst*) { return false; }
void cdp_app_pre_msg(cdp_ctx*) {}
void cdp_app_post_msg(cdp_ctx*) {}
void cdp_app_dflt_msg(cdp_ctx* ctx) {
  // Records key messages only, the op that the fixture's key() sends; the rest are dropped.
  if (ctx->msg && ctx->msg->op == 0x803F) g_dflt_keys.push_back(cdp_fld_key_code(ctx->msg));
}
void cdp_app_focus(cdp_ctx*, cdp_page_inst*) {}
void cdp_app_draw(cdp_ctx*, uint32_t) {}
void cdp_usr_tmr_updt_fwd(cdp_ctx*) {}
void cdp_app_start_init(void) {}
void cdp_usr_tmr_init_fwd(void) {}
void cdp_app_page_enbl_init(cdp_ctx*) { cdp_page_sttng_init(); }
}
