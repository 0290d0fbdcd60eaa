// The page list of the auxiliary display application: its page table of 25 windows and two groups
// (the FMS group and the popup group 1), the handlers that messages may name, the per-page
// settings that no window has, and the start-up of the list, which calls every handler once.
// The windows it shares with the multi-function display are that display's pages; they find one
// another by title in the multi-function display's page table, whose rows name here the windows
// of this table with the same title and no page otherwise.
#include <array>
#include <cstring>

#include "auxdisp.h"
#include "cdp_mfd_pages.h"
#include "cdp_page_list.h"
#include "cdp_pg_apt.h"
#include "cdp_pg_dup_waas.h"
#include "cdp_pg_notam.h"
#include "cdp_pg_popup.h"
#include "cdp_pg_proc.h"
#include "cdp_pg_wpt.h"
#include "utl_rpt.h"

namespace {

enum : uint8_t { GRP_FMS = 0, GRP_POPUP = 1, CHPTR_NONE = 255 };
enum : uint16_t { TXT_FMS_GRP = 0xFFFF, TXT_EMPTY = 2973 };
enum : int32_t { SET_DFLT = 0, SET2_DFLT = 16 };

cdp_page_hndlr g_crnt[AFD_GRP_CNT];

// The title windows: one handler per row, so that the handler names its row.
template <int R>
void title_pg(cdp_ctx* ctx) {
  afd_pg_title_hndlr(ctx);
}

// A window that is a page of the multi-function display, run inside this application's window.
template <cdp_page_hndlr H>
void shared_pg(cdp_ctx* ctx) {
  afd_shared_wnd(ctx, H);
}

// The shared windows and the pages they run, so that a page knows itself under this
// application's handler.
struct shared_row {
  cdp_page_hndlr row, inner;
};
template <cdp_page_hndlr H>
constexpr shared_row shared() {
  return {shared_pg<H>, H};
}
constexpr shared_row SHARED[] = {
    shared<cdp_pg_actv_leg_hndlr>(),  shared<cdp_pg_confirm_hndlr>(),    shared<cdp_pg_direct_to_hndlr>(),
    shared<cdp_pg_dup_waas_hndlr>(),  shared<cdp_pg_dup_wpt_hndlr>(),    shared<fpl_list_pg_hndlr>(),
    shared<cdp_pg_fpl_actv_hndlr>(),  shared<cdp_pg_closest_pt_hndlr>(), shared<cdp_pg_appr>(),
    shared<cdp_pg_arvl>(),            shared<cdp_pg_dprt>(),             shared<fpl_list2_pg_hndlr>(),
    shared<cdp_pg_page_menu_hndlr>(), shared<cdp_pg_apt_hndlr>(),        shared<cdp_pg_wpt_info_hndlr>(),
    shared<cdp_pg_wpt_sel_hndlr>(),   shared<cdp_pg_notam>(),
};

cdp_page_hndlr inner_of(cdp_page_hndlr h) {
  for (const shared_row& r : SHARED)
    if (r.row == h) return r.inner;
  return nullptr;
}

// The one start-up call of a page handler, with no page behind it.
void init_call(cdp_ctx* ctx, cdp_page_hndlr h) {
  cdp_msg m;
  memset(&m, 0, sizeof m);
  m.op = CDP_OP_INIT_CALL;
  cdp_msg* keep = ctx->msg;
  cdp_page_inst* cur = ctx->cur;
  ctx->msg = &m;
  ctx->cur = nullptr;
  h(ctx);
  ctx->msg = keep;
  ctx->cur = cur;
}

uint8_t chptr_of(cdp_page_hndlr h) {
  const int32_t r = afd_hndlr_row(h);
  if (r < 0) return CHPTR_NONE;
  const uint8_t g = afd_page_tbl[r].group;
  for (const afd_grp_row& row : afd_grp_tbl)
    if (row.group == g) return row.chptr;
  return CHPTR_NONE;
}

}  // namespace

extern "C" {

void cdp_app_page_enbl_init(cdp_ctx*) {}

const afd_page_row afd_page_tbl[AFD_PAGE_CNT] = {
    {afd_pg_demo_hndlr, 1, "DEMO SETUP PAGE"},
    {afd_pg_nrst_hndlr, 0, "NEAREST AIRPORTS"},
    {afd_pg_radar_hndlr, 1, "RADAR TRIM"},
    {afd_pg_refs_hndlr, 1, "REFERENCES"},
    {shared_pg<cdp_pg_actv_leg_hndlr>, 1, "ACTIVATE LEG"},
    {shared_pg<cdp_pg_confirm_hndlr>, 1, "CONFIRM"},
    {shared_pg<cdp_pg_direct_to_hndlr>, 1, "DIRECT TO"},
    {shared_pg<cdp_pg_dup_waas_hndlr>, 1, "DUPLICATE WAAS CHANNEL"},
    {shared_pg<cdp_pg_dup_wpt_hndlr>, 1, "DUPLICATE WPT"},
    {shared_pg<fpl_list_pg_hndlr>, 1, "LIST PAGE"},
    {shared_pg<cdp_pg_fpl_actv_hndlr>, 1, "ACTIVE FLIGHT PLAN"},
    {title_pg<11>, 1, "SELECT AIRWAY"},
    {title_pg<12>, 1, "FLIGHT PLAN CATALOG"},
    {shared_pg<cdp_pg_closest_pt_hndlr>, 1, "CLOSEST PT OF FPL"},
    {shared_pg<cdp_pg_appr>, 1, "SELECT APPROACH"},
    {shared_pg<cdp_pg_arvl>, 1, "SELECT ARRIVAL"},
    {shared_pg<cdp_pg_dprt>, 1, "SELECT DEPARTURE"},
    {shared_pg<fpl_list2_pg_hndlr>, 1, "LIST PAGE"},
    {afd_pg_alrt_hndlr, 1, "ALERTS"},
    {shared_pg<cdp_pg_page_menu_hndlr>, 1, "PAGE MENU"},
    {afd_pg_bklt_hndlr, 1, "PFD SETUP MENU"},
    {afd_pg_proc_hndlr, 1, "PROCEDURES"},
    {shared_pg<cdp_pg_apt_hndlr>, 1, "AIRPORT INFORMATION"},
    {shared_pg<cdp_pg_wpt_info_hndlr>, 1, "WAYPOINT INFORMATION"},
    {shared_pg<cdp_pg_wpt_sel_hndlr>, 1, "WAYPOINT SELECTION"},
};

namespace {

// The multi-function display's rows by title: the window of this table with that title, the
// first list popup for the first "LIST PAGE" row and the second for the second.
std::array<cdp_page_hndlr, CDP_PAGE_CNT> mfd_rows_by_title() {
  std::array<cdp_page_hndlr, CDP_PAGE_CNT> r{};
  uint32_t lists = 0;
  for (uint32_t i = 0; i < CDP_PAGE_CNT; ++i) {
    const char* t = cdp_page_list_rows[i].title;
    if (strcmp(t, "LIST PAGE") == 0) {
      r[i] = afd_page_tbl[lists++ == 0 ? AFD_ROW_LIST : AFD_ROW_LIST2].handler;
      continue;
    }
    for (const afd_page_row& row : afd_page_tbl)
      if (strcmp(row.title, t) == 0) r[i] = row.handler;
  }
  return r;
}
const std::array<cdp_page_hndlr, CDP_PAGE_CNT> MFD_ROWS = mfd_rows_by_title();

}  // namespace

const cdp_page_hndlr* const cdp_app_page_hndlrs = MFD_ROWS.data();

const afd_grp_row afd_grp_tbl[AFD_GRP_CNT] = {{GRP_FMS, 0, TXT_FMS_GRP}, {GRP_POPUP, CHPTR_NONE, TXT_EMPTY}};

// The table's windows, then those opened without a row: ADF/DME TUNING and the NOTAMS popup.
static const cdp_page_hndlr REFS[AFD_PAGE_CNT + 2] = {
    afd_page_tbl[0].handler,  afd_page_tbl[1].handler,  afd_page_tbl[2].handler,  afd_page_tbl[3].handler,
    afd_page_tbl[4].handler,  afd_page_tbl[5].handler,  afd_page_tbl[6].handler,  afd_page_tbl[7].handler,
    afd_page_tbl[8].handler,  afd_page_tbl[9].handler,  afd_page_tbl[10].handler, afd_page_tbl[11].handler,
    afd_page_tbl[12].handler, afd_page_tbl[13].handler, afd_page_tbl[14].handler, afd_page_tbl[15].handler,
    afd_page_tbl[16].handler, afd_page_tbl[17].handler, afd_page_tbl[18].handler, afd_page_tbl[19].handler,
    afd_page_tbl[20].handler, afd_page_tbl[21].handler, afd_page_tbl[22].handler, afd_page_tbl[23].handler,
    afd_page_tbl[24].handler, afd_pg_adf_dme_hndlr,     shared_pg<cdp_pg_notam>,
};
const cdp_page_hndlr* const cdp_app_page_refs = REFS;
const uint32_t cdp_app_page_ref_cnt = AFD_PAGE_CNT + 2;

int32_t afd_hndlr_row(cdp_page_hndlr handler) {
  if (!handler) return -1;
  for (uint32_t i = 0; i < AFD_PAGE_CNT; ++i)
    if (afd_page_tbl[i].handler == handler) return static_cast<int32_t>(i);
  return -1;
}

cdp_page_hndlr afd_row_hndlr(uint32_t row) {
  if (row >= AFD_PAGE_CNT) {
    UTL_rpt_err("cdp_page_list.c", 735, UTL_RPT_FATAL, nullptr);
    return nullptr;
  }
  return afd_page_tbl[row].handler;
}

void cdp_page_list_init_app(cdp_ctx* ctx) {
  memset(g_crnt, 0, sizeof g_crnt);
  cdp_main_set_chptr_fn(chptr_of);
  cdp_pg_set_inner_of(inner_of);
  for (uint32_t i = 0; i < AFD_PAGE_CNT; ++i) init_call(ctx, afd_page_tbl[i].handler);
}

void cdp_page_list_set_grp_crnt(cdp_page_hndlr handler) {
  const int32_t r = afd_hndlr_row(handler);
  if (r < 0) return;
  const uint8_t g = afd_page_tbl[r].group;
  if (g != GRP_POPUP && g < AFD_GRP_CNT) g_crnt[g] = handler;
}

cdp_page_hndlr afd_page_list_crnt(uint8_t group) { return group < AFD_GRP_CNT ? g_crnt[group] : nullptr; }

// The one settings row of this build names no page.
int32_t afd_page_set_get(const cdp_page_inst*) { return SET_DFLT; }
int32_t afd_page_set_get2(const cdp_page_inst*) { return SET2_DFLT; }
void afd_page_set_put2(const cdp_page_inst*, int32_t) {}

}  // extern "C"
