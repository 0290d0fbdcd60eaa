// The page list of the multi-function display: groups and chapters that the knobs step
// through, enabled and current pages, titles, and the start-up call of every page handler.
#include "cdp_page_list.h"

#include <cstring>

#include "cdp_mem.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "utl_rpt.h"

// Keeps two constant tables, one of groups and one of pages, and beside them the run-time state
// that says which pages are enabled and which page each group shows. A handler is the key to
// nearly everything: it is looked up to a row, the row gives the group, and the group gives the
// chapter and title. Knob steps walk that state, open the page they land on through
// cdp_main_goto_page and then send a notice. cdp_page_list_init has to run before the other calls,
// since it fills the group index and the row ranges they read.
static const char SRC[] = "..\\cdp_page_list";

enum : uint32_t {
  LINE_UNKNOWN_HNDLR = 735,
  STS_TASK = 12,
  ENGN_TASK = 5,
  SEND_TIMEOUT_MS = 60000,
  TXT_LST = 3773,
  TXT_EMPTY = 2973,
  TXT_WPT = 4426,
  TXT_AUX = 10,
  TXT_NRST = 11,
  TXT_FPL = 12,
  TXT_EIS = 13,
  TXT_PROC = 14,
  TXT_MAP = 2745,
  TXT_SYSTEM = 3996,
};

// Rows are not in group order, so this table must be read through g_grp_row and not indexed by
// group. Groups 0 to 3 share chapter 0, which is what lets the group knob move between them.
extern "C" const cdp_grp_row cdp_page_list_grps[CDP_GRP_CNT] = {
    {0, 0, TXT_MAP},        // "MAP"
    {1, 0, TXT_WPT},        // "WPT"
    {2, 0, TXT_AUX},        // "AUX"
    {3, 0, TXT_NRST},       // "NRST"
    {4, 1, TXT_LST},        // "\x03LST"
    {5, 2, TXT_FPL},        // "FPL"
    {10, 7, TXT_EIS},       // "EIS"
    {11, 8, TXT_SYSTEM},    // "SYSTEM"
    {6, 3, TXT_PROC},       // "PROC"
    {7, 4, TXT_PROC},       // "PROC"
    {8, 5, TXT_PROC},       // "PROC"
    {9, 6, TXT_FPL},        // "FPL"
    {12, CDP_CHPTR_NONE, TXT_EMPTY},
};

// A row's index is also its index in cdp_app_page_hndlrs, so both tables must change together. The
// rows of a group that can be stepped through must stay adjacent, because counting and stepping
// work on a first-to-last range.
extern "C" const cdp_page_row cdp_page_list_rows[CDP_PAGE_CNT] = {
    {0, "NAVIGATION MAP"}, {0, "TRAFFIC MAP"}, {0, "WEATHER RADAR"}, {0, "STORMSCOPE\xAE"},
    {0, "WEATHER DATA LINK"}, {0, "TERRAIN PROXIMITY"},
    {1, "AIRPORT INFORMATION"}, {1, "INTERSECTION INFORMATION"}, {1, "NDB INFORMATION"}, {1, "VOR INFORMATION"},
    {1, "USER WPT INFORMATION"},
    {2, "WEIGHT PLANNING"}, {2, "TRIP PLANNING"}, {2, "UTILITY"}, {2, "GPS STATUS"}, {2, "SYSTEM SETUP"},
    {2, "XM RADIO"}, {2, "SYSTEM STATUS"}, {2, "DIAGNOSTICS TERMINAL"}, {2, "OEM DIAGNOSTICS"},
    {12, "SYNOPTIC MAP"},
    {11, "STATUS"}, {11, "ECS"}, {11, "ELECTRICAL"}, {11, "FUEL"}, {11, "DEICE"}, {11, "ENGINE MAINTENANCE"},
    {11, "ELECTRICAL"}, {11, "FUEL"}, {11, "GENERAL"},
    {3, "NEAREST AIRPORTS"}, {3, "NEAREST INTERSECTIONS"}, {3, "NEAREST NDB"}, {3, "NEAREST VOR"},
    {3, "NEAREST USER WPTS"}, {3, "NEAREST FREQUENCIES"}, {3, "NEAREST AIRSPACES"},
    {4, "CHECKLIST"}, {5, "ACTIVE FLIGHT PLAN"}, {5, "FLIGHT PLAN CATALOG"}, {10, "ENGINE"}, {6, "APPROACH"},
    {7, "ARRIVAL"}, {8, "DEPARTURE"}, {9, "AIRWAY"},
    {12, "ACTIVATE LEG"}, {12, "CHART SETUP"}, {12, "CONFIRM"}, {12, "CREATE PROFILE"}, {12, "DELETE PROFILE"},
    {12, "DEMO SETUP"}, {12, "DIRECT TO"}, {12, "DUPLICATE WAAS CHANNEL"}, {12, "DUPLICATE WPT"},
    {12, "LIST PAGE"}, {12, "CLOSEST PT OF FPL"}, {12, "FREQUENCY INFORMATION"}, {12, "HOTSPOT INFORMATION"},
    {12, "INITIAL USABLE FUEL"}, {12, "LIST PAGE"}, {12, "MAP SETUP"}, {12, "PAGE MENU"}, {12, "PARALLEL TRACK"},
    {12, "PROGRESS"}, {12, "PROCEDURES"}, {12, "RENAME PROFILE"}, {12, "SEARCH AND RESCUE"},
    {12, "AIRSPACE INFORMATION"}, {12, "TAWS ADVISORY"}, {12, "NOTAMS PAGE"}, {12, "WAYPOINT INFORMATION"},
    {12, "WAYPOINT SELECTION"}, {12, "WX PLANNING SETUP"}, {12, "WEATHER LEGENDS"}, {12, "WX TEXT PAGE"},
};

// ---- run-time state ----

static uint8_t g_grp_row[CDP_GRP_CNT];
// First and last row of each group, both inclusive; group 1 spans rows 6 to 10.
static uint16_t g_first[CDP_GRP_STEP_CNT];
static uint16_t g_last[CDP_GRP_STEP_CNT];
// The page each group reopens on when the group knob returns to it.
static cdp_page_hndlr g_crnt[CDP_GRP_STEP_CNT];
static uint8_t g_enabled[CDP_PAGE_CNT];
static uint8_t g_step_flag[CDP_GRP_STEP_CNT];

extern "C" int32_t cdp_page_list_find_row(cdp_page_hndlr handler) {
  // Null is turned away here so that it cannot match an empty slot in the handler table.
  if (!handler) return -1;
  for (uint32_t i = 0; i < CDP_PAGE_CNT; ++i)
    if (cdp_app_page_hndlrs[i] == handler) return static_cast<int32_t>(i);
  return -1;
}

extern "C" uint8_t cdp_page_list_get_grp(cdp_page_hndlr handler) {
  int32_t row = cdp_page_list_find_row(handler);
  // An unknown handler is reported as fatal but still yields the popup group, so callers get a
  // usable value. Code that expects unlisted pages should call cdp_page_list_find_row first, as
  // nav_chptr does.
  if (row < 0) {
    UTL_rpt_err(SRC, LINE_UNKNOWN_HNDLR, UTL_RPT_FATAL, nullptr);
    return CDP_GRP_POPUP;
  }
  return cdp_page_list_rows[row].group;
}

extern "C" uint8_t cdp_page_list_get_chptr(uint8_t group) {
  if (group >= CDP_GRP_CNT) return CDP_CHPTR_NONE;
  // Group 10 sits in table row 6, so the lookup goes 10, row 6, chapter 7.
  return cdp_page_list_grps[g_grp_row[group]].chptr;
}

extern "C" uint8_t cdp_page_list_get_page_chptr(cdp_page_hndlr handler) {
  return cdp_page_list_get_chptr(cdp_page_list_get_grp(handler));
}

// Page navigation's view of chapters: a page outside the table counts as a popup.
static uint8_t nav_chptr(cdp_page_hndlr handler) {
  int32_t row = cdp_page_list_find_row(handler);
  return row < 0 ? static_cast<uint8_t>(CDP_CHPTR_NONE) : cdp_page_list_get_chptr(cdp_page_list_rows[row].group);
}

extern "C" uint16_t cdp_page_list_get_grp_title(uint8_t group) {
  if (group >= CDP_GRP_CNT) return CDP_TXT_NONE;
  return cdp_page_list_grps[g_grp_row[group]].title_txt;
}

extern "C" uint8_t cdp_page_list_grp_enbl(uint8_t group) {
  return group < CDP_GRP_STEP_CNT ? g_step_flag[group] : 0;
}

// Disabled pages among rows [from, to).
static uint32_t disabled_in(uint32_t from, uint32_t to) {
  uint32_t n = 0;
  for (uint32_t i = from; i < to && i < CDP_PAGE_CNT; ++i) n += !g_enabled[i];
  return n;
}

extern "C" uint8_t cdp_page_list_grp_cnt(uint8_t group) {
  if (group >= CDP_GRP_STEP_CNT) return 0;
  uint32_t all = g_last[group] - g_first[group] + 1;
  // Group 0 has rows 0 to 5, so with two of them disabled the count is 6 - 2 = 4.
  return static_cast<uint8_t>(all - disabled_in(g_first[group], g_last[group] + 1u));
}

extern "C" uint8_t cdp_page_list_page_pos(cdp_page_hndlr handler) {
  int32_t row = cdp_page_list_find_row(handler);
  if (row < 0) return 0;
  uint8_t g = cdp_page_list_rows[row].group;
  if (g >= CDP_GRP_STEP_CNT) return 0;
  // Zero-based position among the enabled pages: row 3 of group 0 with row 1 disabled gives 3 - 0
  // - 1 = 2. Zero is also the answer for unknown pages and for groups that cannot be stepped.
  return static_cast<uint8_t>(row - g_first[g] - disabled_in(g_first[g], static_cast<uint32_t>(row)));
}

extern "C" void cdp_page_list_get_title(const cdp_page_inst* page, uint16_t* text_id, char* title) {
  int32_t row = page ? cdp_page_list_find_row(page->handler) : -1;
  if (text_id) *text_id = row < 0 ? static_cast<uint16_t>(CDP_TXT_NONE) : cdp_page_list_get_grp_title(cdp_page_list_rows[row].group);
  if (!title) return;
  // A title set on the page instance wins over the table's; with neither, the result is an empty
  // string. The copy is cut to CDP_PAGE_TITLE_SIZE - 1 characters, so the caller's buffer must
  // hold CDP_PAGE_TITLE_SIZE bytes.
  const char* t = page && page->title ? page->title : row >= 0 ? cdp_page_list_rows[row].title : "";
  size_t n = strnlen(t, CDP_PAGE_TITLE_SIZE - 1);
  memcpy(title, t, n);
  title[n] = 0;
}

extern "C" void cdp_page_list_send_title(uint16_t text_id, const char* title) {
  // The message carries only an op code, so the title variables have to be set before it is sent.
  sys_usr_set_title_vars(text_id, title);
  cdp_msg m;
  memset(&m, 0, sizeof m);
  m.op = CDP_OP_TITLE;
  tsk_usr_send_msg(STS_TASK, &m, SEND_TIMEOUT_MS, 0);
}

extern "C" void cdp_page_list_set_title(cdp_page_inst* page, uint16_t text_id, const char* title) {
  // Only the pointer is kept, so the string must outlive its use by the page. The title is sent
  // even when page is null.
  if (page) page->title = title;
  cdp_page_list_send_title(text_id, title);
}

extern "C" uint8_t cdp_page_list_set_crnt_page(cdp_page_hndlr handler) {
  uint8_t g = cdp_page_list_get_grp(handler);
  if (g < CDP_GRP_STEP_CNT) g_crnt[g] = handler;
  return g;
}

extern "C" cdp_page_hndlr cdp_page_list_get_crnt_page(uint8_t group) {
  return group < CDP_GRP_STEP_CNT ? g_crnt[group] : nullptr;
}

extern "C" void cdp_page_list_enable(cdp_page_hndlr handler, uint8_t on) {
  int32_t row = cdp_page_list_find_row(handler);
  if (row < 0) return;
  g_enabled[row] = on;
  uint8_t g = cdp_page_list_rows[row].group;
  // Only disabling the group's current page needs more work. The flag was cleared above, so the
  // search below cannot pick the same page again; it takes the group's first enabled page, and if
  // there is none the current page stays as it was.
  if (on || g >= CDP_GRP_STEP_CNT || g_crnt[g] != handler) return;
  for (uint32_t i = g_first[g]; i <= g_last[g]; ++i)
    if (g_enabled[i] && cdp_page_list_rows[i].group == g) {
      g_crnt[g] = cdp_app_page_hndlrs[i];
      return;
    }
}

extern "C" void cdp_page_list_ntfy_chg(void) {
  cdp_msg m;
  memset(&m, 0, sizeof m);
  m.op = CDP_OP_ENGN_PAGE;
  tsk_usr_send_msg(ENGN_TASK, &m, SEND_TIMEOUT_MS, 1);
}

// The handler of the page that the knobs step from.
static cdp_page_hndlr knob_page(const cdp_ctx* ctx) {
  const cdp_page_inst* p = ctx->cur ? ctx->cur : ctx->top;
  return p ? p->handler : nullptr;
}

extern "C" bool cdp_page_list_step_grp(cdp_ctx* ctx, int8_t steps) {
  // delta is the distance from the last accepted group to the candidate. It grows past groups
  // whose flag is off and falls back to one step after each accepted group, so skipped groups do
  // not use up steps.
  int32_t dir = steps < 0 ? -1 : 1, delta = dir;
  uint8_t g0 = cdp_page_list_get_grp(knob_page(ctx));
  uint8_t c = cdp_page_list_get_chptr(g0);
  int32_t g = g0;
  int32_t left = steps;
  if (g0 != CDP_GRP_POPUP) {
    while (left != 0) {
      int32_t n = g + delta;
      // Leaving the chapter ends the walk but keeps the progress made: 5 steps from group 1 stop
      // at group 3, because group 4 belongs to chapter 1.
      if (n < 0 || n >= static_cast<int32_t>(CDP_GRP_STEP_CNT) || cdp_page_list_get_chptr(static_cast<uint8_t>(n)) != c)
        break;
      if (g_step_flag[n]) {
        g = n;
        left -= dir;
        delta = dir;
      } else {
        delta += dir;
      }
    }
  }
  // With no movement nothing is opened and no notice is sent; zero steps and popup pages end here
  // as well.
  if (g == g0) return false;
  cdp_main_goto_page(ctx, -3, g_crnt[g], 0);
  cdp_page_list_ntfy_chg();
  return true;
}

extern "C" bool cdp_page_list_step_page(cdp_ctx* ctx, int8_t steps) {
  int32_t dir = steps < 0 ? -1 : 1, delta = dir;
  int32_t i0 = cdp_page_list_find_row(knob_page(ctx));
  uint8_t g = cdp_page_list_get_grp(knob_page(ctx));
  if (i0 < 0 || g >= CDP_GRP_STEP_CNT) return false;
  int32_t i = i0, left = steps;
  // Same walk as for groups, but over rows. From row 0 with row 1 disabled, 2 steps skip row 1,
  // accept row 2 and end on row 3. At either end of the group it stops without wrapping round.
  while (left != 0) {
    int32_t n = i + delta;
    if (n < g_first[g] || n > g_last[g] || cdp_page_list_rows[n].group != g) break;
    if (g_enabled[n]) {
      i = n;
      left -= dir;
      delta = dir;
    } else {
      delta += dir;
    }
  }
  if (i == i0) return false;
  // Remembered before the page opens, so that the group knob later comes back to this page.
  g_crnt[g] = cdp_app_page_hndlrs[i];
  cdp_main_goto_page(ctx, -3, g_crnt[g], 0);
  cdp_page_list_ntfy_chg();
  return true;
}

extern "C" void cdp_page_list_prep_init_call(cdp_ctx* ctx) {
  // This is the first block taken for the start-up call, so freeing back to it also releases
  // whatever is allocated from the pool after it.
  auto* p = static_cast<cdp_page_inst*>(cdp_mem_alloc_for_ptrs(ctx, sizeof(cdp_page_inst)));
  if (!p) return;
  *p = cdp_page_tmplt;
  ctx->cur = p;
  cdp_main_alloc_page_data(ctx, p, 0, 0);
  ctx->msg->op = CDP_OP_INIT_CALL;
  GFX_init_ctx(&ctx->cnvs, cdp_main_screen(), 0);
  ctx->cnvs.fg_color = ctx->cnvs.bg_color = 0;
  GFX_clear(&ctx->cnvs);
}

extern "C" void cdp_page_list_init(cdp_ctx* ctx) {
  memset(g_step_flag, 1, sizeof g_step_flag);
  // Builds the inverse of the table order; chapter and title lookups are wrong until this loop has
  // run.
  for (uint32_t r = 0; r < CDP_GRP_CNT; ++r) g_grp_row[cdp_page_list_grps[r].group] = static_cast<uint8_t>(r);
  memset(g_enabled, 1, sizeof g_enabled);
  for (uint32_t g = 0; g < CDP_GRP_STEP_CNT; ++g) {
    g_first[g] = g_last[g] = 0;
    for (uint32_t i = 0; i < CDP_PAGE_CNT; ++i)
      if (cdp_page_list_rows[i].group == g) {
        g_first[g] = static_cast<uint16_t>(i);
        break;
      }
    for (int32_t i = CDP_PAGE_CNT - 1; i >= 0; --i)
      if (cdp_page_list_rows[i].group == g) {
        g_last[g] = static_cast<uint16_t>(i);
        break;
      }
    g_crnt[g] = cdp_app_page_hndlrs[g_first[g]];
  }
  cdp_main_set_chptr_fn(nav_chptr);
  // Runs after the defaults above are in place; any page it disabled earlier would be switched on
  // again by the memset.
  cdp_app_page_enbl_init(ctx);
  cdp_page_list_prep_init_call(ctx);
  // Held in a local because ctx->cur may no longer point to this page once the handlers have run.
  cdp_page_inst* scratch = ctx->cur;
  cdp_app_pre_msg(ctx);
  // Every non-null handler gets the same init message, with the one scratch page as current page,
  // whether or not its page is enabled.
  for (uint32_t i = 0; i < CDP_PAGE_CNT; ++i)
    if (cdp_app_page_hndlrs[i]) cdp_app_page_hndlrs[i](ctx);
  cdp_app_post_msg(ctx);
  cdp_app_dflt_msg(ctx);
  // Rolls the pool back to the scratch page, so nothing a handler took from the pool during its
  // init call may be used afterwards.
  if (scratch) cdp_mem_free_to(scratch);
}
