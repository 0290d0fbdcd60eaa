// The diagnostics page's keys: ENT and the inner knob move the selection over the page's select
// lists, FMS PRESS takes the cursor onto the page (onto the list it last stood on) and off it
// again, and the other keys go to the selected list through its field handler, the value knob
// stepping its chosen entry. The selected index is written beside the frame after each key.
#include <cstring>

#include "cdp_fld.h"
#include "cdp_pg_popup.h"
#include "diag_key.h"
#include "diagapp.h"
#include "xhtml_draw.h"

namespace {

enum : uint16_t { KEY_FMS_PRESS = 40, KEY_CODE_MAX = 0x3FFF, OP_SEL_NOTICE = 0x8039 };
enum : uint8_t { NOT_EDITING = 0x80 };
enum : uint32_t { SEL_NOTICE_SIZE = 12 };

uint8_t g_remembered;

uint8_t step_sel(const xhtml_page* pg, int32_t steps) {
  const int32_t n = pg->fld_cnt;
  int32_t to = (pg->sel + steps) % n;
  if (to < 0) to += n;
  return static_cast<uint8_t>(to);
}

// FMS PRESS: onto the remembered list (the first when it is gone), or off the page.
void toggle_crsr(xhtml_page* pg) {
  if (pg->sel == XHTML_SEL_NONE) {
    if (pg->fld_cnt) pg->sel = g_remembered < pg->fld_cnt ? g_remembered : 0;
    return;
  }
  g_remembered = pg->sel;
  pg->sel = XHTML_SEL_NONE;
}

// The selection notice {code; the page at 4; the previous index at 8, the new one at 9}, at the
// front of the task's own queue, for a page that asks for it.
void sel_notice(cdp_ctx* ctx, uint8_t was, uint8_t now) {
  if (!ctx->cur || !ctx->cur->app_a[CDP_PAGE_SEL_NTFY]) return;
  uint8_t m[SEL_NOTICE_SIZE] = {};
  const uint16_t op = OP_SEL_NOTICE;
  const uint32_t page = cdp_main_page_ref(ctx->cur);
  memcpy(m, &op, 2);
  memcpy(m + 4, &page, 4);
  m[8] = was;
  m[9] = now;
  cdp_main_send_msg_first(ctx, m, sizeof m);
}

// The key goes to the selected list through the page item of its slot.
void to_slot(cdp_ctx* ctx, xhtml_page* pg, const cdp_msg* msg) {
  const xhtml_slot_desc d{XHTML_FLD_PAGE, pg->sel};
  const cdp_fld_type_ent* e = cdp_fld_type_get(d.type);
  const uint32_t pos = 0;
  if (e && e->handler) e->handler(ctx, &d, &pos, pg, msg);
}

}  // namespace

extern "C" bool diag_key(cdp_ctx* ctx, const cdp_msg* msg) {
  xhtml_page* pg = diag_pg_page();
  if (!ctx || !msg) return false;
  const uint16_t code = cdp_fld_key_code(msg);
  if (code > KEY_CODE_MAX || !pg) return true;
  const bool selected = pg->sel != XHTML_SEL_NONE && pg->sel < pg->fld_cnt;
  const uint8_t was = pg->sel;
  switch (code) {
    case CDP_KEY_ENT:
      if (selected) pg->sel = step_sel(pg, 1);
      break;
    case KEY_FMS_PRESS:
      // An edit in progress is only ended; the cursor stays.
      if (selected && ctx->cur && ctx->cur->crsr != NOT_EDITING) {
        ctx->cur->crsr = NOT_EDITING;
        break;
      }
      toggle_crsr(pg);
      break;
    case CDP_KEY_FMS_CRSR:
      if (selected) pg->sel = step_sel(pg, cdp_fld_key_steps(msg));
      break;
    default:
      if (selected) to_slot(ctx, pg, msg);
      break;
  }
  const bool moved = code == KEY_FMS_PRESS ? pg->sel != was : selected && (code == CDP_KEY_ENT || code == CDP_KEY_FMS_CRSR);
  if (moved) sel_notice(ctx, was, pg->sel);
  diag_pg_publish_sel();
  return true;
}

extern "C" void diag_key_reset(void) { g_remembered = 0; }
