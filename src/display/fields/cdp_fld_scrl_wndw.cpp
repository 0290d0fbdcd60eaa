// The scrolling window (type 72): a framed area whose content the page's callback draws, clipped
// to the window and moved by either ring of the FMS knob, with a scroll bar beside it when the
// content is taller than the window.
#include <algorithm>

#include "cdp_fld_pal.h"
#include "cdp_fld_scale.h"

namespace {

constexpr uint32_t RECT_FILL = 1;

void draw(cdp_ctx* ctx, const cdp_fld_scrl_wndw_desc* d, int16_t x, int16_t y, const cdp_fld_scrl_wndw_state* st) {
  GFX_ctx* c = &ctx->cnvs;
  {
    cdp_fld_cnvs_keep keep(c);
    cdp_fld_set_all(c, cdp_fld_pal(uint32_t(d->frame)));
    GFX_rectangle(c, x, y, static_cast<int16_t>(d->w + CDP_FLD_SCRL_BAR_W), d->h, RECT_FILL);
  }
  // The content, clipped to the window inside the canvas's own clip.
  const int16_t top = c->clip_top, left = c->clip_left, ch = c->clip_height, cw = c->clip_width;
  const int32_t x0 = std::max<int32_t>(x + c->org_x, left), y0 = std::max<int32_t>(y + c->org_y, top);
  const int32_t x1 = std::min<int32_t>(x + c->org_x + d->w, left + cw), y1 = std::min<int32_t>(y + c->org_y + d->h, top + ch);
  if (st->draw && x1 > x0 && y1 > y0) {
    GFX_set_clip(c, int16_t(x0), int16_t(y0), int16_t(x1 - x0), int16_t(y1 - y0));
    st->draw(ctx, x, static_cast<int16_t>(y - st->offset));
    c->clip_top = top;
    c->clip_left = left;
    c->clip_height = ch;
    c->clip_width = cw;
  }
  if (d->h < st->content_h) {
    const cdp_fld_scrl_bar_state bar{uint16_t(st->content_h), uint16_t(d->h), uint16_t(st->offset)};
    cdp_fld_scrl_bar_draw(static_cast<int16_t>(x + d->w), static_cast<int16_t>(y + 2), CDP_FLD_SCRL_BAR_W,
                          static_cast<int16_t>(d->h - 4), ctx, &bar);
  }
}

}  // namespace

extern "C" uint32_t cdp_fld_scrl_wndw_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                           const cdp_msg* msg) {
  if (!ctx || !desc || !pos || !state) return CDP_FLD_NOT_TAKEN;
  const auto* d = static_cast<const cdp_fld_scrl_wndw_desc*>(desc);
  auto* st = static_cast<cdp_fld_scrl_wndw_state*>(state);
  if (cdp_fld_is_draw(msg)) {
    draw(ctx, d, cdp_fld_pos_x(pos), cdp_fld_pos_y(pos), st);
    return CDP_FLD_TAKEN;
  }
  if (cdp_fld_msg_op(msg) != CDP_FLD_EV_KEY) return CDP_FLD_NOT_TAKEN;
  const uint16_t key = cdp_fld_key_code(msg);
  if (key != CDP_KEY_FMS_VAL && key != CDP_KEY_FMS_CRSR) return CDP_FLD_NOT_TAKEN;
  const int32_t most = std::max<int32_t>(st->content_h - d->h, 0);
  const int32_t off = st->offset + int32_t(cdp_fld_key_steps(msg)) * st->step;
  st->offset = static_cast<int16_t>(std::clamp<int32_t>(off, 0, most));
  return CDP_FLD_TAKEN;
}
