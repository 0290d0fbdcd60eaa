// The page list of the test-code application: the group indexes, the first and last rows of the
// test group, which pages are enabled, the current page of the test group, the knob steps
// through pages (no wrap-around, disabled pages skipped, none on a popup) and through groups,
// and the start-up of the list, which calls every page handler once.
#include <cstring>

#include "cdp_mem.h"
#include "cdp_page_list.h"
#include "disptest.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "cdp_page_list";
enum : uint32_t { LINE_UNKNOWN_HNDLR = 735 };
enum : int32_t { MOVE_REPLACE = -3 };

struct list_state {
  uint8_t grp_row[TST_GRP_CNT];
  uint16_t first, last;          // rows of the test group
  cdp_page_hndlr crnt;           // current page of the test group
  uint8_t page_on[TST_PAGE_CNT];
  uint8_t knob_on;               // the test group takes part in the group step
};
list_state g_list;

// The page the knobs step from: the top page.
cdp_page_hndlr knob_page(const cdp_ctx* ctx) { return ctx->top ? ctx->top->handler : nullptr; }

uint8_t chptr_of_grp(uint8_t g) { return g < TST_GRP_CNT ? tst_grp_tbl[g_list.grp_row[g]].chptr : static_cast<uint8_t>(TST_CHPTR_NONE); }

// Page navigation's view of chapters: a page outside the table counts as a popup.
uint8_t nav_chptr(cdp_page_hndlr handler) {
  const int32_t row = cdp_test_page_list_find_row(handler);
  return row < 0 ? static_cast<uint8_t>(TST_CHPTR_NONE) : chptr_of_grp(tst_page_tbl[row].group);
}

void find_group_rows() {
  bool seen = false;
  g_list.first = g_list.last = 0;
  for (uint32_t i = 0; i < TST_PAGE_CNT; ++i) {
    if (tst_page_tbl[i].group != TST_GRP_TEST) continue;
    if (!seen) g_list.first = static_cast<uint16_t>(i);
    g_list.last = static_cast<uint16_t>(i);
    seen = true;
  }
}

}  // namespace

extern "C" {

int32_t cdp_test_page_list_find_row(cdp_page_hndlr handler) {
  if (!handler) return -1;
  for (uint32_t i = 0; i < TST_PAGE_CNT; ++i)
    if (tst_page_tbl[i].handler == handler) return static_cast<int32_t>(i);
  return -1;
}

uint8_t cdp_test_page_list_get_grp(cdp_page_hndlr handler) {
  const int32_t row = cdp_test_page_list_find_row(handler);
  if (row < 0) {
    UTL_rpt_err(SRC, LINE_UNKNOWN_HNDLR, UTL_RPT_FATAL, nullptr);
    return TST_GRP_POPUP;
  }
  return tst_page_tbl[row].group;
}

void cdp_test_page_list_set_crnt_page(cdp_page_hndlr handler) {
  const uint8_t g = cdp_test_page_list_get_grp(handler);
  if (g == TST_GRP_TEST) g_list.crnt = handler;
}

cdp_page_hndlr cdp_test_page_list_get_crnt_page(uint8_t group) {
  return group == TST_GRP_TEST ? g_list.crnt : nullptr;
}

void cdp_test_page_list_enable(cdp_page_hndlr handler, uint8_t on) {
  const int32_t row = cdp_test_page_list_find_row(handler);
  if (row >= 0) g_list.page_on[row] = on ? 1 : 0;
}

bool cdp_test_page_list_step_page(cdp_ctx* ctx, int8_t steps) {
  const int32_t i0 = cdp_test_page_list_find_row(knob_page(ctx));
  if (i0 < 0 || tst_page_tbl[i0].group != TST_GRP_TEST) return false;
  const int32_t dir = steps < 0 ? -1 : 1;
  int32_t i = i0, offset = dir, left = steps;
  while (left != 0) {
    const int32_t n = i + offset;
    if (n < g_list.first || n > g_list.last || tst_page_tbl[n].group != TST_GRP_TEST) break;
    if (g_list.page_on[n]) {
      i = n;
      offset = dir;
      left -= dir;
    } else {
      offset += dir;
    }
  }
  if (i == i0) return false;
  g_list.crnt = tst_page_tbl[i].handler;
  cdp_main_goto_page(ctx, MOVE_REPLACE, g_list.crnt, 0);
  return true;
}

// The groups below the popup group in the top page's chapter; the test group is the only one,
// so the step never leaves it.
bool cdp_test_page_list_step_grp(cdp_ctx* ctx, int8_t steps) {
  const int32_t row = cdp_test_page_list_find_row(knob_page(ctx));
  if (row < 0) return false;
  const int32_t g0 = tst_page_tbl[row].group;
  if (g0 >= TST_GRP_POPUP) return false;
  const uint8_t c = chptr_of_grp(static_cast<uint8_t>(g0));
  const int32_t dir = steps < 0 ? -1 : 1;
  int32_t g = g0, offset = dir, left = steps;
  while (left != 0) {
    const int32_t n = g + offset;
    if (n < 0 || n >= TST_GRP_POPUP || chptr_of_grp(static_cast<uint8_t>(n)) != c) break;
    if (g_list.knob_on) {
      g = n;
      offset = dir;
      left -= dir;
    } else {
      offset += dir;
    }
  }
  if (g == g0) return false;
  cdp_main_goto_page(ctx, MOVE_REPLACE, g_list.crnt, 0);
  return true;
}

void cdp_test_page_list_init(cdp_ctx* ctx) {
  memset(&g_list, 0, sizeof g_list);
  for (uint32_t r = 0; r < TST_GRP_CNT; ++r) g_list.grp_row[tst_grp_tbl[r].group] = static_cast<uint8_t>(r);
  find_group_rows();
  memset(g_list.page_on, 1, sizeof g_list.page_on);
  g_list.knob_on = 1;
  g_list.crnt = tst_page_tbl[TST_ROW_FIRST_TEST].handler;
  cdp_main_set_chptr_fn(nav_chptr);
  cdp_test_glbl_init();
  cdp_page_list_prep_init_call(ctx);
  cdp_page_inst* scratch = ctx->cur;
  cdp_test_skey_hook(ctx);
  for (const tst_page_row& r : tst_page_tbl) r.handler(ctx);
  cdp_test_post_page_hook(ctx);
  cdp_test_unhandled_key_hook(ctx);
  if (scratch) cdp_mem_free_to(scratch);
  ctx->cur = nullptr;
}

}  // extern "C"
