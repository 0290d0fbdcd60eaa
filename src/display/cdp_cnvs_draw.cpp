// Canvas command lists: the page's canvas made current, each visible command drawn by the
// callback of its opcode, the selected item with its page's field flags; and the boxed text that
// shows its selection by exchanging its colours.
#include "cdp_cnvs_draw.h"

#include "cdp_cnvs_utl.h"
#include "cdp_fld_utl.h"
#include "gdi_usr.h"

namespace {

constexpr uint8_t CRSR_ON_FIELD = 0x80;
// Only the low seven bits choose the callback, so opcodes 0x05 and 0x85 both reach cbs[5].
constexpr uint8_t OP_MASK = 0x7F;

// An item without a mask is always visible. The mask is read through its pointer at each draw, so
// a change to it shows at the next draw without touching the item.
bool item_visible(const cdp_cnvs_item& it) { return !it.vis_mask || (*it.vis_mask & CDP_CNVS_VIS_BIT) != 0; }

void draw_cmd(cdp_ctx* ctx, const cdp_cnvs_cmd_list& list, const cdp_cnvs_cmd& c, const cdp_cnvs_item& it,
              bool selected) {
  const uint32_t op = c.op & OP_MASK;
  // An opcode past the table or with an empty slot draws nothing, and the rest of the list still
  // runs.
  const cdp_cnvs_cb cb = op < list.cb_cnt ? list.cbs[op] : nullptr;
  if (!cb) return;
  if (selected) {
    ctx->fld_actv = cdp_fld_utl_is_page_actv(ctx, ctx->msg, ctx->cur) ? 1 : 0;
    ctx->fld_covered_focus = ctx->top && ctx->top->below == ctx->cur ? 1 : 0;
  } else {
    ctx->fld_actv = 0;
    ctx->fld_covered_focus = 0;
  }
  cb(ctx, &c, it.data, &it, ctx->msg);
}

}  // namespace

extern "C" void cdp_cnvs_draw_cmd_list(cdp_ctx* ctx, const cdp_cnvs_cmd_list* list, const cdp_cnvs_item* items,
                                       int32_t sel) {
  if (!ctx || !list || !list->cmds || !list->cbs || !items || !ctx->cur) return;
  cdp_cnvs_utl_sel_page(ctx, ctx->cur);
  // draw_cmd rewrites both flags for each command it draws, so the caller's values are kept here
  // and put back after the loop.
  const uint8_t was_actv = ctx->fld_actv, was_covered = ctx->fld_covered_focus;
  const uint32_t n = list->count < CDP_CNVS_MAX_CMDS ? list->count : CDP_CNVS_MAX_CMDS;
  for (uint32_t i = 0; i < n; ++i) {
    const cdp_cnvs_cmd& c = list->cmds[i];
    if (c.item >= list->item_cnt || !item_visible(items[c.item])) continue;
    // Commands are matched to the selection by item, so several commands of one item all draw as
    // selected. A negative sel selects none.
    draw_cmd(ctx, *list, c, items[c.item], sel >= 0 && static_cast<uint32_t>(sel) == c.item);
  }
  ctx->fld_actv = was_actv;
  ctx->fld_covered_focus = was_covered;
  const uint16_t op = ctx->msg ? ctx->msg->op : 0;
  if (op == CDP_MSG_CNVS_REDRAW) ctx->redraw = 1;
  else if (op == CDP_MSG_CNVS_FLUSH) {
    ctx->redraw = 1;
    gdi_usr_flush();
  }
}

extern "C" void gdi_draw_text_in_box_sel(const cdp_ctx* ctx, const char* text, const gdi_text_plc* p) {
  if (!ctx || !p) return;
  gdi_text_plc c = *p;
  const bool selected = ctx->fld_actv && ctx->cur && ctx->cur->crsr == CRSR_ON_FIELD &&
                        (cdp_main_focus() != 0 || ctx->focus_val != 0);
  if (selected) {
    // The exchange is made in the local copy; the caller's placement keeps its colours for the
    // next, perhaps unselected, draw.
    c.bg = p->fg;
    c.fg = p->bg;
  }
  gdi_draw_text_in_box_pxl(&c, text, nullptr);
}
