// The page list of the configuration application: which groups and pages are enabled, the
// current page of each group, the knob steps through groups and pages (no wrap, disabled ones
// skipped, group 15 never stepped), and the one start-up call of every page handler.
#include <cstring>

#include "cdp_mem.h"
#include "cfgdisp.h"
#include "utl_rpt.h"

static const char SRC[] = "..\\cdp_page_list";

enum : uint32_t { LINE_UNKNOWN_HNDLR = 735 };

// cdp_page_list_init fills these tables and has to run before the other calls. g_grp_row turns a
// group number into its row of cfg_grp_tbl; g_first and g_last are inclusive row numbers of
// cfg_page_tbl; g_crnt remembers the page to return to in each stepping group.
static uint8_t g_grp_row[CFG_GRP_CNT];
static uint16_t g_first[CFG_GRP_STEP_CNT];
static uint16_t g_last[CFG_GRP_STEP_CNT];
static cdp_page_hndlr g_crnt[CFG_GRP_STEP_CNT];
static uint8_t g_grp_on[CFG_GRP_STEP_CNT];
static uint8_t g_page_on[CFG_PAGE_CNT];

static bool step_group(uint32_t g) { return g < CFG_GRP_STEP_CNT; }

// Gives the first matching row, or -1 for a null or unlisted handler. Callers must test for -1
// before they index a table.
extern "C" int32_t cdp_page_list_find_row(cdp_page_hndlr handler) {
  if (!handler) return -1;
  for (uint32_t i = 0; i < CFG_PAGE_CNT; ++i)
    if (cfg_page_tbl[i].handler == handler) return static_cast<int32_t>(i);
  return -1;
}

// An unlisted handler raises a fatal report here, so code that may meet one should ask
// cdp_page_list_find_row instead.
extern "C" uint8_t cdp_page_list_get_grp(cdp_page_hndlr handler) {
  int32_t row = cdp_page_list_find_row(handler);
  if (row < 0) {
    UTL_rpt_err(SRC, LINE_UNKNOWN_HNDLR, UTL_RPT_FATAL, nullptr);
    return CFG_GRP_POPUP;
  }
  return cfg_page_tbl[row].group;
}

extern "C" uint8_t cdp_page_list_get_chptr(uint8_t group) {
  return group < CFG_GRP_CNT ? cfg_grp_tbl[g_grp_row[group]].chptr : static_cast<uint8_t>(255);
}

extern "C" uint8_t cdp_page_list_get_page_chptr(cdp_page_hndlr handler) {
  return cdp_page_list_get_chptr(cdp_page_list_get_grp(handler));
}

// Page navigation's view of chapters: a page outside the table counts as a pop-up.
static uint8_t nav_chptr(cdp_page_hndlr handler) {
  // The row is looked up directly because cdp_page_list_get_grp would report a page outside the
  // table as a fatal error.
  int32_t row = cdp_page_list_find_row(handler);
  return row < 0 ? static_cast<uint8_t>(255) : cdp_page_list_get_chptr(cfg_page_tbl[row].group);
}

extern "C" uint16_t cdp_page_list_get_grp_text(uint8_t group) {
  return group < CFG_GRP_CNT ? cfg_grp_tbl[g_grp_row[group]].text_id : static_cast<uint16_t>(0xFFFF);
}

// A group that is never stepped is ignored, and the group number comes back unchanged in either
// case.
extern "C" uint8_t cdp_page_list_enable_grp(uint8_t group, uint8_t on) {
  if (step_group(group)) g_grp_on[group] = on;
  return group;
}

extern "C" uint8_t cdp_page_list_is_grp_enabled(uint8_t group) { return step_group(group) ? g_grp_on[group] : 0; }

extern "C" void cdp_page_list_enable_grp_pages(uint8_t group, uint8_t on) {
  if (!step_group(group)) return;
  // Rows are switched by range without a look at their group, so a group's pages have to be
  // adjacent in the table. The current page stays as it was.
  for (uint32_t i = g_first[group]; i <= g_last[group]; ++i) g_page_on[i] = on;
}

// The first enabled page of a group in table order, null when none is.
static cdp_page_hndlr first_enabled(uint8_t g) {
  // The group test matters for a group without pages: its range is 0 to 0, and row 0 may belong to
  // another group.
  for (uint32_t i = g_first[g]; i <= g_last[g]; ++i)
    if (g_page_on[i] && cfg_page_tbl[i].group == g) return cfg_page_tbl[i].handler;
  return nullptr;
}

extern "C" void cdp_page_list_enable(cdp_page_hndlr handler, uint8_t on) {
  int32_t row = cdp_page_list_find_row(handler);
  if (row < 0) return;
  g_page_on[row] = on;
  uint8_t g = cfg_page_tbl[row].group;
  // Only switching off the current page moves the current one, to the first page still enabled. If
  // none is left the old handler stays, so g_crnt does not become null here.
  if (on || !step_group(g) || g_crnt[g] != handler) return;
  if (cdp_page_hndlr f = first_enabled(g)) g_crnt[g] = f;
}

extern "C" void cdp_page_list_enable_only(cdp_page_hndlr handler, uint8_t on) {
  int32_t row = cdp_page_list_find_row(handler);
  if (row < 0) return;
  uint8_t g = cfg_page_tbl[row].group;
  if (!step_group(g)) return;
  // With on set, this page alone stays enabled; with on 0, it alone is disabled and the rest of
  // its group is switched on.
  for (uint32_t i = g_first[g]; i <= g_last[g]; ++i)
    if (cfg_page_tbl[i].group == g) g_page_on[i] = static_cast<int32_t>(i) == row ? on : !on;
  if (on) {
    g_crnt[g] = handler;
  } else if (g_crnt[g] == handler) {
    if (cdp_page_hndlr f = first_enabled(g)) g_crnt[g] = f;
  }
}

extern "C" uint8_t cdp_page_list_count_enabled(uint8_t group) {
  if (!step_group(group)) return 0;
  uint32_t n = 0;
  for (uint32_t i = g_first[group]; i <= g_last[group]; ++i) n += g_page_on[i] && cfg_page_tbl[i].group == group;
  return static_cast<uint8_t>(n);
}

extern "C" uint8_t cdp_page_list_get_page_pos(cdp_page_hndlr handler) {
  int32_t row = cdp_page_list_find_row(handler);
  if (row < 0) return 0;
  uint8_t g = cfg_page_tbl[row].group;
  if (!step_group(g)) return 0;
  // Counts the enabled pages ahead of this one, starting from 0. In a group of rows 4 to 7 with
  // row 5 disabled, the page of row 7 has position 2.
  uint32_t n = 0;
  for (int32_t i = g_first[g]; i < row; ++i) n += g_page_on[i] && cfg_page_tbl[i].group == g;
  return static_cast<uint8_t>(n);
}

extern "C" uint8_t cdp_page_list_is_page_enabled(cdp_page_hndlr handler) {
  int32_t row = cdp_page_list_find_row(handler);
  return row < 0 ? 0 : g_page_on[row];
}

extern "C" cdp_page_hndlr cdp_page_list_get_crnt_page(uint8_t group) {
  return step_group(group) ? g_crnt[group] : nullptr;
}

// The handler of the page that the knobs step from.
static cdp_page_hndlr knob_page(const cdp_ctx* ctx) {
  const cdp_page_inst* p = ctx->cur ? ctx->cur : ctx->top;
  return p ? p->handler : nullptr;
}

// Moves up to steps enabled groups within the chapter and opens the page last current in the group
// reached. It answers false when nothing moved, which includes steps of 0.
extern "C" bool cdp_page_list_step_grp(cdp_ctx* ctx, int8_t steps) {
  const int32_t dir = steps < 0 ? -1 : 1;
  const uint8_t g0 = cdp_page_list_get_grp(knob_page(ctx));
  if (!step_group(g0)) return false;
  const uint8_t c = cdp_page_list_get_chptr(g0);
  // g is the last enabled group reached and offset the distance probed from it. From group 2 with
  // group 3 disabled, one step probes 3, widens offset to 2 and lands on 4; disabled groups do not
  // use up left.
  int32_t g = g0, offset = dir, left = steps;
  while (left != 0) {
    int32_t n = g + offset;
    // The end of the range or another chapter stops the walk but keeps what was gained: three
    // steps with two groups ahead move two.
    if (n < 0 || n >= static_cast<int32_t>(CFG_GRP_STEP_CNT) || cdp_page_list_get_chptr(static_cast<uint8_t>(n)) != c)
      break;
    if (g_grp_on[n]) {
      g = n;
      offset = dir;
      left -= dir;
    } else {
      offset += dir;
    }
  }
  if (g == g0) return false;
  cdp_main_goto_page(ctx, -3, g_crnt[g], 0);
  return true;
}

// The same walk over table rows, bounded by the page's own group. A page outside the table gives
// false without a report.
extern "C" bool cdp_page_list_step_page(cdp_ctx* ctx, int8_t steps) {
  const int32_t dir = steps < 0 ? -1 : 1;
  const int32_t i0 = cdp_page_list_find_row(knob_page(ctx));
  if (i0 < 0) return false;
  const uint8_t g = cfg_page_tbl[i0].group;
  if (!step_group(g)) return false;
  int32_t i = i0, offset = dir, left = steps;
  while (left != 0) {
    int32_t n = i + offset;
    if (n < g_first[g] || n > g_last[g] || cfg_page_tbl[n].group != g) break;
    if (g_page_on[n]) {
      i = n;
      offset = dir;
      left -= dir;
    } else {
      offset += dir;
    }
  }
  if (i == i0) return false;
  // Recorded before the page change, so that a later step back into this group returns to this
  // page.
  g_crnt[g] = cfg_page_tbl[i].handler;
  cdp_main_goto_page(ctx, -3, g_crnt[g], 0);
  return true;
}

extern "C" void cdp_page_list_prep_init_call(cdp_ctx* ctx) {
  // The page handlers need a current page and its data during their start-up call, so a temporary
  // page is made from the template.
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

// First and last table rows of every stepping group, and its first page as current.
static void find_group_rows() {
  for (uint32_t g = 0; g < CFG_GRP_STEP_CNT; ++g) {
    // A group without pages keeps the range 0 to 0 and takes row 0's handler as current, so users
    // of the range also compare the group.
    g_first[g] = g_last[g] = 0;
    bool seen = false;
    for (uint32_t i = 0; i < CFG_PAGE_CNT; ++i) {
      if (cfg_page_tbl[i].group != g) continue;
      if (!seen) g_first[g] = static_cast<uint16_t>(i);
      g_last[g] = static_cast<uint16_t>(i);
      seen = true;
    }
    g_crnt[g] = cfg_page_tbl[g_first[g]].handler;
  }
}

extern "C" void cdp_page_list_init(cdp_ctx* ctx) {
  memset(g_grp_on, 1, sizeof g_grp_on);
  // Each group number of cfg_grp_tbl must be below CFG_GRP_CNT, as it is used as an index here.
  for (uint32_t r = 0; r < CFG_GRP_CNT; ++r) g_grp_row[cfg_grp_tbl[r].group] = static_cast<uint8_t>(r);
  memset(g_page_on, 1, sizeof g_page_on);
  find_group_rows();
  cdp_main_set_chptr_fn(nav_chptr);
  // Runs after the defaults are set, so that what the hook enables or disables is not overwritten.
  cdp_cnfg_page_list_hook(ctx);
  cdp_page_list_prep_init_call(ctx);
  // Kept aside because a handler may change ctx->cur; the memory is released only after the last
  // handler has run.
  cdp_page_inst* scratch = ctx->cur;
  cdp_cnfg_pre_dspch(ctx);
  // One prepared message serves all rows in table order, and a handler listed in two rows would be
  // called twice.
  for (const cfg_page_row& r : cfg_page_tbl) r.handler(ctx);
  cdp_cnfg_post_dspch(ctx);
  cdp_cnfg_dflt_key(ctx);
  if (scratch) cdp_mem_free_to(scratch);
}
