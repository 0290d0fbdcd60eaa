// What the map pages share: their page window and map field list per display size, the start of
// their dispatch, the run of the map field on the current message and its events, the map field's
// keys, and the page-table look-up by title.
#include <cstring>

#include "cdp_fld.h"
#include "cdp_fld_utl.h"
#include "cdp_page_list.h"
#include "cdp_pg_map.h"
#include "cdp_skey.h"

namespace {

// Each row is x, y, width and height, indexed by display size; x plus width is 1024 in all three,
// as in 279 + 745.
constexpr cdp_map_page_wnd WNDS[CDP_MAP_PAGE_SIZES] = {{151, 0, 873, 686}, {279, 0, 745, 686}, {279, 0, 745, 714}};
constexpr uint8_t FLD_FLAGS = 2, SKEY_ABSENT = 2;

enum : uint16_t { KEY_DRCT_TO = 28, KEY_CLR = 32, KEY_ENT = 33, KEY_JOY_FIRST = 45, KEY_JOY_LAST = 53, KEY_RNG = 60 };

}  // namespace

// A size outside the table gets row 0, so the index stays in bounds.
extern "C" cdp_map_page_wnd cdp_map_page_wnd_of(uint8_t size) { return WNDS[size < CDP_MAP_PAGE_SIZES ? size : 0]; }

extern "C" void cdp_map_fld_list_init(cdp_map_fld_list* list, uint8_t size) {
  if (!list) return;
  const cdp_map_page_wnd w = cdp_map_page_wnd_of(size);
  memset(list, 0, sizeof *list);
  list->d.type = CDP_FLD_MAP_TYPE;
  list->d.w = w.w;
  list->d.h = w.h;
  list->d.opts = FLD_FLAGS;
  list->pos = 0;
  list->end = CDP_FLD_LIST_END;
}

// The one-entry state array matches the list's single field, and the field acts on whatever
// message is current.
extern "C" uint8_t cdp_map_run_fld(cdp_ctx* ctx, cdp_map_fld_list* list, cdp_fld_map_state* st) {
  void* const states[1] = {st};
  return cdp_fld_draw_all(ctx, ctx->msg, list, states, nullptr, CDP_FLD_NONE);
}

// True tells the page to go on with its own handling; false means the message is finished or there
// is nothing to work on.
extern "C" bool cdp_map_pg_enter(cdp_ctx* ctx, void (*open)(cdp_ctx*)) {
  if (!ctx || !ctx->msg) return false;
  const uint16_t op = ctx->msg->op;
  // Answered before the test of the current page, so it needs no page instance.
  if (op == CDP_OP_INIT_CALL) {
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return false;
  }
  if (!ctx->cur) return false;
  if (op == CDP_OP_OPEN) {
    open(ctx);
    return false;
  }
  return true;
}

extern "C" bool cdp_map_pg_fld_event(cdp_ctx* ctx, cdp_map_fld_list* list, cdp_fld_map_state* st) {
  switch (ctx->msg->op) {
    case CDP_MAP_EV_NEW_RNG:
    case CDP_MAP_EV_REDRAW:
    case CDP_OP_CLOSE:
    case CDP_OP_COVERED:
    case CDP_MAP_EV_CRSR_OBJ:
    case CDP_MAP_EV_LOADING:
    case CDP_MAP_EV_LEGEND:
      cdp_map_run_fld(ctx, list, st);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      return true;
    case CDP_OP_UNCOVERED:
      // The state is set after the field has run, replacing what the run left there, and stays at
      // deliver rather than handled.
      cdp_map_run_fld(ctx, list, st);
      ctx->dspch_state = CDP_DSPCH_DELIVER;
      return true;
    default: return false;
  }
}

// A key already handled is left alone; otherwise the field's result becomes the dispatch state.
extern "C" void cdp_map_pg_fld_key(cdp_ctx* ctx, cdp_map_fld_list* list, cdp_fld_map_state* st) {
  if (ctx->dspch_state == CDP_DSPCH_DELIVER && cdp_map_is_fld_key(cdp_fld_key_code(ctx->msg), false))
    ctx->dspch_state = static_cast<uint8_t>(cdp_fld_utl_call_fld(ctx, ctx->msg, list, st));
}

// Codes 45 to 53 and 60 match either way; 28, 32 and 33 match only with more set.
extern "C" bool cdp_map_is_fld_key(uint16_t code, bool more) {
  if ((code >= KEY_JOY_FIRST && code <= KEY_JOY_LAST) || code == KEY_RNG) return true;
  return more && (code == KEY_DRCT_TO || code == KEY_CLR || code == KEY_ENT);
}

extern "C" void cdp_map_skey_absent(cdp_page_inst* page, uint8_t row) {
  if (!page || !page->skey_rows || row >= page->skey_row_cnt) return;
  // Writes through the page's const pointer, so the rows must be in writable memory.
  static_cast<cdp_skey_row*>(const_cast<void*>(page->skey_rows))[row].state = SKEY_ABSENT;
  page->skey_dirty = 1;
}

extern "C" cdp_page_hndlr cdp_map_row_hndlr(const char* title) {
  if (!title || !cdp_app_page_hndlrs) return nullptr;
  // The two tables share one index, so their order must match.
  for (uint32_t i = 0; i < CDP_PAGE_CNT; ++i)
    if (strcmp(cdp_page_list_rows[i].title, title) == 0) return cdp_app_page_hndlrs[i];
  return nullptr;
}
