// The value bar changed by the knob (type 22): the value as a bar growing to the right in its
// framed box, an optional marker of a second value under it, and the value's text centred over it.
#include <cmath>
#include <cstring>

#include "cdp_fld_vec.h"
#include "gdi_gauge.h"
#include "gdi_usr.h"
#include "utl.h"
#include "utl_str_num.h"

namespace {

constexpr float NONE = 9.9e24f;

bool finite_state(const cdp_fld_val_bar_state* s) {
  return std::isfinite(s->x) && std::isfinite(s->y) && std::isfinite(s->w) && std::isfinite(s->h) &&
         std::isfinite(s->min) && std::isfinite(s->max) && std::isfinite(s->marker) && std::isfinite(s->value);
}

// Where a value lies along the bar: 0 at the minimum, width - 6 at the maximum, clamped.
float bar_length(const cdp_fld_val_bar_state* s, float v) {
  const utl_interp_row rows[2] = {{s->min, 0.0f, 1.0f}, {s->max, s->w - 6.0f, 1.0f}};
  return utl_interp_tbl(v, rows, 2);
}

// The value's text: the number in its width and decimals (one more of each for the sign of a
// negative value), then the suffix of at most 10 characters, within the state's 12 bytes.
void bar_text(cdp_fld_val_bar_state* s) {
  const bool neg = s->value < 0.0f;
  const uint32_t width = std::min<uint32_t>(s->width + (neg ? 1 : 0), CDP_FLD_BAR_TXT_SIZE - 1);
  const uint32_t decimals = s->decimals + (neg ? 1 : 0);
  memset(s->text, 0, sizeof s->text);
  if (!utl_flt_to_str(s->value, static_cast<int32_t>(width), static_cast<int32_t>(decimals), s->text))
    memset(s->text, '*', width);
  s->text[width] = 0;
  if (s->suffix) {
    const size_t room = sizeof s->text - 1 - width;
    strncat(s->text, s->suffix, std::min<size_t>(room, std::min<size_t>(CDP_FLD_BAR_SFX_MAX, strlen(s->suffix))));
  }
}

}  // namespace

extern "C" gdi_text_plc cdp_fld_val_bar_txt_rec(const cdp_fld_val_bar_desc* d, const cdp_fld_val_bar_state* s) {
  return gdi_text_plc{s->x + 0.5f * s->w, s->y + 0.5f * s->h, d->font, d->size, d->bg, d->fg, 0.5f, 0.5f, 0.0f};
}

extern "C" void cdp_fld_val_bar_draw(cdp_ctx* ctx, const cdp_fld_val_bar_desc* d, cdp_fld_val_bar_state* s) {
  if (!ctx || !d || !s || !finite_state(s)) return;
  const bool marker = s->show_marker && s->marker != NONE;
  const float bottom = s->y + (marker ? 1.5f : 1.0f) * s->h;
  gdi_fill_rect_clr(s->x - 2.0f, s->y - 2.0f, s->x + s->w + 2.0f, bottom + 2.0f, s->bg);
  const bool lit = cdp_fld_is_highlighted(ctx);
  gdi_draw_rect_outline(s->x, s->y, s->w, s->h, lit ? 3.0f : 1.0f, lit ? s->bar : s->frame);
  const float len = bar_length(s, s->value);
  if (len > 0.0f) gdi_fill_rect_clr(s->x + 3.0f, s->y + 3.0f, s->x + 3.0f + len, s->y + 3.0f + (s->h - 5.0f), s->bar);
  if (marker) gdi_draw_ptr(s->x + 3.0f + bar_length(s, s->marker), bottom, 1.5f * s->h, 0.2f * s->w, 0, s->frame, s->bg);
  if (s->show_text) {
    bar_text(s);
    const gdi_text_plc plc = cdp_fld_val_bar_txt_rec(d, s);
    gdi_draw_text_in_box_pxl(&plc, s->text, nullptr);
  }
}

extern "C" uint32_t cdp_fld_val_bar_evnt(cdp_ctx* ctx, const void* desc, const uint32_t*, void* state, const cdp_msg* msg) {
  if (!ctx || !desc || !state) return CDP_FLD_NOT_TAKEN;
  const auto* d = static_cast<const cdp_fld_val_bar_desc*>(desc);
  auto* s = static_cast<cdp_fld_val_bar_state*>(state);
  if (!finite_state(s)) return CDP_FLD_REFUSED;
  switch (cdp_fld_msg_op(msg)) {
    case CDP_FLD_EV_DRAW:
    case CDP_FLD_EV_UPDATE:
      cdp_fld_val_bar_draw(ctx, d, s);
      return CDP_FLD_NOT_TAKEN;
    case CDP_FLD_EV_MEASURE:
      ctx->fld_extent[0] = static_cast<int16_t>(std::floor(s->x));
      ctx->fld_extent[1] = static_cast<int16_t>(std::floor(s->y));
      ctx->fld_extent[2] = static_cast<int16_t>(std::ceil(s->x + s->w));
      ctx->fld_extent[3] = static_cast<int16_t>(std::ceil(s->y + s->h));
      ctx->fld_txt_box[0] = s->x, ctx->fld_txt_box[1] = s->x + s->w;
      ctx->fld_txt_box[2] = s->y, ctx->fld_txt_box[3] = s->y + s->h;
      ctx->fld_txt_org[0] = s->x, ctx->fld_txt_org[1] = s->y;
      return CDP_FLD_TAKEN;
    case CDP_FLD_EV_KEY:
      if (cdp_fld_key_code(msg) != CDP_FLD_KNOB_KEY) return CDP_FLD_NOT_TAKEN;
      s->value += static_cast<float>(cdp_fld_key_steps(msg)) * s->step;
      flt_clamp_in_place(&s->value, s->max, s->min);
      cdp_fld_val_bar_draw(ctx, d, s);
      return CDP_FLD_ENTERED;
    default:
      return CDP_FLD_NOT_TAKEN;
  }
}
