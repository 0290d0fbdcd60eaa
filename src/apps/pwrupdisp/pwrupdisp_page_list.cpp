// The page list of the power-up application: its page table of two rows (the power-up page and
// the popup list page), the handlers that messages may name, and the start-up of the list, which
// calls every page handler once.
#include <cstring>

#include "cdp_main.h"
#include "pwrupdisp.h"

namespace {

enum : uint8_t { GRP_POPUP = 1, GRP_CNT = 2 };

cdp_page_hndlr g_crnt[GRP_CNT];

// The handlers that messages may name: the two pages of the table and the notice page, which
// its opener finds by its handler.
const cdp_page_hndlr REFS[] = {cdp_pg_pwrp_hndlr, cdp_pg_3d_flxlst_hndlr, cdp_pg_db_notice_hndlr};

int32_t row_of(cdp_page_hndlr h) {
  for (uint32_t i = 0; i < PWRP_PAGE_CNT; ++i)
    if (pwrp_page_tbl[i].handler == h) return static_cast<int32_t>(i);
  return -1;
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

}  // namespace

extern "C" {

const pwrp_page_row pwrp_page_tbl[PWRP_PAGE_CNT] = {
    {cdp_pg_pwrp_hndlr, 0, "POWER-UP PAGE"},
    {cdp_pg_3d_flxlst_hndlr, GRP_POPUP, "LIST PAGE"},
};

const cdp_page_hndlr* const cdp_app_page_refs = REFS;
const uint32_t cdp_app_page_ref_cnt = sizeof REFS / sizeof REFS[0];

void cdp_page_list_init_app(cdp_ctx* ctx) {
  memset(g_crnt, 0, sizeof g_crnt);
  for (uint32_t i = 0; i < PWRP_PAGE_CNT; ++i) init_call(ctx, pwrp_page_tbl[i].handler);
  pwrp_key_hook(ctx);
}

void cdp_page_list_set_grp_crnt(cdp_page_hndlr handler) {
  const int32_t r = row_of(handler);
  if (r < 0) return;
  const uint8_t g = pwrp_page_tbl[r].group;
  if (g != GRP_POPUP && g < GRP_CNT) g_crnt[g] = handler;
}

cdp_page_hndlr pwrp_page_list_crnt(uint8_t group) { return group < GRP_CNT ? g_crnt[group] : nullptr; }

}  // extern "C"
