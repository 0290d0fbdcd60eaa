// The multi-function display's handling of a key that the page left undecided: ENT moves the
// cursor to the next selectable field, the FMS knob press switches the cursor on or off, the
// FMS knobs step through the pages (the outer knob from group to group within the page's
// chapter, the inner knob from page to page within its group) while the cursor is off, and the
// outer knob moves the selection while it is on; MENU opens the page menu (or, on a popup,
// closes the popup and hands MENU to the page below), DRCT TO opens DIRECT TO, and FPL brings up
// the flight plan chapter at its ACTIVE FLIGHT PLAN page and, pressed again there, takes it
// away. A page whose menu shows no item opens none on MENU. Every move of a selection is told to
// the page (0x8039).
#include <cstring>

#include "cdp_fld_list.h"
#include "cdp_mfd_pages.h"
#include "cdp_page_list.h"
#include "cdp_pg_popup.h"
#include "mapdisp.h"

namespace {

enum : uint8_t { NO_FLD = 0xFF, KEY_PRESS = 1 };
// The page move that switches chapters: the stack's page of the opened page's chapter closes, or
// comes back to the top when it is that page.
enum : int32_t { MOVE_CHPTR = -6 };
enum : uint32_t { SEL_NTFY_LEN = 12, CANCEL_LEN = 8, KEY_LEN = 20 };
// The page menu's item flags that PAGE MENU shows: selectable and greyed.
enum : uint8_t { MENU_ITEM_SEL = 3, MENU_ITEM_GREY = 2 };

uint16_t key_code(const cdp_msg* m) { return static_cast<uint16_t>(m->data[2] | m->data[3] << 8); }
// The signed step count of a knob's key message.
int8_t knob_steps(const cdp_msg* m) { return static_cast<int8_t>(m->data[0]); }

// The top page's selection: the framework's stepping works on the current page.
bool on_top_page(cdp_ctx* ctx) {
  if (!ctx->top) return false;
  ctx->cur = ctx->top;
  return true;
}

void ent_key(cdp_ctx* ctx) {
  if (!on_top_page(ctx) || ctx->top->fld_sel == NO_FLD) return;
  cdp_fld_list_step_sel(ctx, ctx->top->fld_sel, 1);
  cdp_app_sel_ntfy(ctx);
}

void fms_press(cdp_ctx* ctx) {
  if (!on_top_page(ctx)) return;
  cdp_page_inst* p = ctx->top;
  if (p->fld_sel == NO_FLD) {
    if (cdp_fld_list_step_sel(ctx, 0, 0) == 0 && p->fld_sel == NO_FLD) return;
  } else {
    cdp_fld_list_sel_item(ctx, p->fld_sel);
  }
  cdp_app_sel_ntfy(ctx);
}

// A turn of an FMS knob. A popup on top steps nothing (its group has no chapter).
void fms_knob(cdp_ctx* ctx, bool inner) {
  const int8_t n = knob_steps(ctx->msg);
  if (!n || !on_top_page(ctx)) return;
  cdp_page_inst* p = ctx->top;
  if (p->fld_sel != NO_FLD) {
    if (inner) return;
    cdp_fld_list_step_sel(ctx, p->fld_sel, n);
    cdp_app_sel_ntfy(ctx);
    return;
  }
  if (inner)
    cdp_page_list_step_page(ctx, n);
  else
    cdp_page_list_step_grp(ctx, n);
}

// On a popup: close it, tell the page below that it was cancelled and hand it the MENU key
// (which reaches it as the top page once the close is taken).
void menu_on_popup(cdp_ctx* ctx) {
  cdp_page_inst* below = ctx->top->below;
  cdp_main_goto_page(ctx, 1, nullptr, 0);
  if (below) {
    cdp_evnt_msg cancel{CDP_OP_LIST_CANCEL, 0, cdp_main_page_ref(below)};
    cdp_main_send_msg(ctx, &cancel, CANCEL_LEN);
  }
  cdp_msg key{};
  key.op = CDP_OP_KEY;
  key.data[0] = KEY_PRESS;
  key.data[2] = MFD_KEY_MENU;
  cdp_main_send_msg(ctx, &key, KEY_LEN);
}

// Whether the page's menu has an item to show (one selectable or greyed).
bool menu_has_items(const cdp_page_inst* p) {
  const cdp_pg_menu_def* def = p->menu_def;
  if (!def || !def->txt || !def->flags) return false;
  for (uint32_t i = 0; i < def->cnt; ++i)
    if (def->flags[i] == MENU_ITEM_SEL || def->flags[i] == MENU_ITEM_GREY) return true;
  return false;
}

// A page whose menu shows no item opens none: an empty menu would be an invisible popup that
// takes the next key.
void menu_key(cdp_ctx* ctx) {
  if (!ctx->top) return;
  if (cdp_page_is_popup(ctx->top)) {
    menu_on_popup(ctx);
    return;
  }
  if (!menu_has_items(ctx->top)) return;
  cdp_main_goto_page(ctx, 0, cdp_mfd_row_hndlr(MFD_ROW_PAGE_MENU), 0);
}

// FPL: the ACTIVE FLIGHT PLAN page, by a chapter switch (a flight plan page already open below
// comes back to the top instead of opening twice). Pressed again while that page is on top over
// another page, it closes the page, back to the page before.
void fpl_key(cdp_ctx* ctx) {
  const cdp_page_hndlr fpl = cdp_mfd_row_hndlr(MFD_ROW_FPL_ACTV);
  if (ctx->top && ctx->top->handler == fpl && ctx->top->below) {
    cdp_main_goto_page(ctx, 1, nullptr, 0);
    return;
  }
  cdp_main_goto_page(ctx, MOVE_CHPTR, fpl, 0);
}

}  // namespace

extern "C" void cdp_app_sel_ntfy(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  if (!p) return;
  cdp_msg m{};
  m.op = MFD_OP_SEL_NTFY;
  m.page = cdp_main_page_ref(p);
  m.data[0] = p->fld_sel;
  cdp_main_send_msg(ctx, &m, SEL_NTFY_LEN);
}

extern "C" bool cdp_app_key_hook(cdp_ctx* ctx) {
  if (ctx->msg->op != CDP_OP_KEY) return false;
  cdp_page_inst* was = ctx->cur;
  switch (key_code(ctx->msg)) {
    case MFD_KEY_ENT: ent_key(ctx); break;
    case MFD_KEY_FMS_PRESS: fms_press(ctx); break;
    case MFD_KEY_FMS_INNER: fms_knob(ctx, true); break;
    case MFD_KEY_FMS_OUTER: fms_knob(ctx, false); break;
    case MFD_KEY_MENU: menu_key(ctx); break;
    case MFD_KEY_DRCT_TO: cdp_pg_direct_to_open(ctx, CDP_WPT_NONE, 0xFF, 0xFF); break;
    case MFD_KEY_FPL: fpl_key(ctx); break;
    default: return false;
  }
  ctx->cur = was;
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  return true;
}
