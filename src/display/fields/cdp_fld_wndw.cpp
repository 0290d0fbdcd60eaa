// The window field (type 50): the background of the current page's window, plain, framed or as
// the bevelled pop-up frame, filled around the page's cut-out (where something else shows
// through) unless the page asks for one full fill.
#include "cdp_fld_pal.h"
#include "cdp_fld_struct.h"

namespace {

constexpr uint32_t RECT_FILL = 1, RECT_TWO_COLOUR = 2;

bool has_cut(const cdp_page_inst* p) { return p->cut_x || p->cut_y || p->cut_w || p->cut_h; }

void rect2(GFX_ctx* c, int32_t x, int32_t y, int32_t w, int32_t h, uint16_t first, uint16_t second, uint32_t flags) {
  cdp_fld_set_outline(c, first, second);
  GFX_rectangle(c, int16_t(x), int16_t(y), int16_t(w), int16_t(h), flags);
}

void fill(GFX_ctx* c, int32_t x, int32_t y, int32_t w, int32_t h) {
  GFX_fill_rect(c, int16_t(x), int16_t(y), int16_t(w), int16_t(h));
}

// The pop-up frame's bevels, and its interior filled in the field's colour.
void popup(cdp_ctx* ctx, int32_t w, int32_t h, uint16_t colour) {
  GFX_ctx* c = &ctx->cnvs;
  cdp_fld_set_fill(c, cdp_fld_pal(1), cdp_fld_pal(1));
  fill(c, 0, 0, w, h);
  rect2(c, 0, 3, w, h - 6, cdp_fld_pal_subst(15), cdp_fld_pal(14), RECT_TWO_COLOUR);
  rect2(c, 1, 4, w - 2, h - 8, cdp_fld_pal_subst(13), cdp_fld_pal(1), RECT_TWO_COLOUR);
  for (int32_t i = 2; i <= 5; ++i)
    rect2(c, i, i + 3, w - 2 * i, h - 2 * i - 6, cdp_fld_pal(14), cdp_fld_pal(12), RECT_TWO_COLOUR);
  rect2(c, 6, 9, w - 12, h - 18, cdp_fld_pal(14), cdp_fld_pal(12), RECT_TWO_COLOUR);
  cdp_fld_wndw_fill(ctx, 7, 10, w - 14, h - 20, colour);
  if (ctx->cur->inner_frame) {
    cdp_fld_set_fill(c, cdp_fld_pal(1), cdp_fld_pal(1));
    rect2(c, 10, 13, w - 20, h - 26, cdp_fld_pal_subst(15), cdp_fld_pal_subst(15), RECT_FILL | RECT_TWO_COLOUR);
  }
}

}  // namespace

extern "C" void cdp_fld_wndw_fill(cdp_ctx* ctx, int16_t x, int16_t y, int16_t w, int16_t h, uint16_t colour) {
  GFX_ctx* c = &ctx->cnvs;
  cdp_page_inst* p = ctx->cur;
  cdp_fld_set_fill(c, colour, colour);
  if (!has_cut(p) || p->full_fill) {
    fill(c, x, y, w, h);
    p->full_fill = 0;
    return;
  }
  // Around the cut-out: above, below, left and right of it.
  const int32_t cx = p->cut_x, cy = p->cut_y, cw = p->cut_w, ch = p->cut_h;
  fill(c, x, y, w, cy - y);
  fill(c, x, cy + ch, w, y + h - cy - ch);
  fill(c, x, cy, cx - x, ch);
  fill(c, cx + cw, cy, x + w - cx - cw, ch);
}

extern "C" uint32_t cdp_fld_wndw_evnt(cdp_ctx* ctx, const void* desc, const uint32_t*, void*, const cdp_msg* msg) {
  if (!ctx || !ctx->cur || !desc || !cdp_fld_is_draw(msg)) return CDP_FLD_NOT_TAKEN;
  const auto* d = static_cast<const cdp_fld_wndw_desc*>(desc);
  GFX_ctx* c = &ctx->cnvs;
  cdp_fld_cnvs_keep keep(c);
  const int32_t w = ctx->cur->w, h = ctx->cur->h, idx = d->code & 31;
  switch (d->code & CDP_WNDW_MODE_MASK) {
    case CDP_WNDW_PLAIN:
      cdp_fld_wndw_fill(ctx, 0, 0, int16_t(w), int16_t(h), cdp_fld_pal_subst(idx));
      break;
    case CDP_WNDW_FRAMED:
      rect2(c, 0, 0, w, h, cdp_fld_pal_subst(15), cdp_fld_pal_subst(15), 0);
      rect2(c, 1, 1, w - 2, h - 2, cdp_fld_pal_subst(15), cdp_fld_pal_subst(15), 0);
      cdp_fld_set_fill(c, cdp_fld_pal(idx), cdp_fld_pal(idx));
      fill(c, 2, 2, w - 4, h - 4);
      break;
    default:
      popup(ctx, w, h, cdp_fld_pal_subst(idx));
      break;
  }
  return CDP_FLD_TAKEN;
}
