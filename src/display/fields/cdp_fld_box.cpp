// Bevelled boxes (type 101 in colour values, type 76 in palette indexes): one to three nested
// two-colour borders, raised, sunken or flat, around a solid, patterned or no fill. List row
// bars, bar gauges and indicator frames are drawn as type-76 boxes too.
#include "cdp_fld_pal.h"
#include "cdp_fld_struct.h"

namespace {

// Draws one to four one-pixel borders from the outside in, and fills the area with the innermost
// one. Both box types end in the same draw function: the palette variant first unpacks two colour
// indexes from the style, while the other takes ready colour values from the field's state. A
// shared event handler answers measure and draw messages for both and decides when state is
// required.
constexpr uint32_t RECT_FILL = 1, RECT_TWO_COLOUR = 2;
constexpr int32_t PAIRS = 3;

struct pair {
  uint16_t a, b;
};

uint32_t bits(uint32_t v, uint32_t shift, uint32_t mask) { return (v >> shift) & mask; }

}  // namespace

extern "C" void cdp_fld_box_draw(cdp_ctx* ctx, int16_t x, int16_t y, int16_t w, int16_t h, uint16_t style,
                                 uint16_t light, uint16_t fill) {
  if (w <= 0 || h <= 0) return;
  GFX_ctx* c = &ctx->cnvs;
  cdp_fld_cnvs_keep keep(c);
  const uint32_t shade = bits(style, CDP_BOX_SHADE_SHIFT, 3), fill_kind = bits(style, CDP_BOX_FILL_SHIFT, 3);
  // The style stores the border count less one, so 0 means one border.
  const int32_t n = int32_t(bits(style, CDP_BOX_BORDERS_SHIFT, 3)) + 1;
  const pair pairs[PAIRS] = {{cdp_fld_pal(1), cdp_fld_pal(0)},
                             {cdp_fld_pal(0), cdp_fld_pal(0)},
                             {cdp_fld_pal(0), cdp_fld_pal_subst(15)}};
  for (int32_t k = 0; k < n; ++k) {
    // Outermost first from the last n pairs; a fourth border repeats the outermost pair.
    const int32_t from = PAIRS - n + k;
    // With two borders this picks pairs 1 and 2; with four it picks 0, 0, 1 and 2, as the first
    // index of -1 is raised to 0.
    const pair p = pairs[from < 0 ? 0 : from];
    // Raised and sunken differ only in the order of the pair's colours; flat ignores the pair and
    // uses the light colour on both sides.
    if (shade == CDP_BOX_FLAT)
      cdp_fld_set_outline(c, light, light);
    else if (shade == CDP_BOX_SUNKEN)
      cdp_fld_set_outline(c, p.a, p.b);
    else
      cdp_fld_set_outline(c, p.b, p.a);
    uint32_t flags = RECT_TWO_COLOUR;
    // Only the last, innermost rectangle is filled, so the fill lies inside the borders already
    // drawn.
    if (k == n - 1 && fill_kind != CDP_BOX_NO_FILL) {
      flags |= RECT_FILL;
      if (fill_kind == CDP_BOX_PATTERN) {
        c->fill_mode = 1;
        c->pattern = cdp_fld_stipple;
        cdp_fld_set_fill(c, cdp_fld_pal(0), fill);
      } else {
        cdp_fld_set_fill(c, fill, fill);
      }
    }
    // Moving in by k on each side takes 2k off the size: a 20 by 10 box has its second border at
    // 18 by 8.
    GFX_rectangle(c, int16_t(x + k), int16_t(y + k), int16_t(w - 2 * k), int16_t(h - 2 * k), flags);
  }
}

extern "C" void cdp_fld_box_pal_draw(cdp_ctx* ctx, int16_t x, int16_t y, int16_t w, int16_t h, uint16_t style) {
  // Bits 0-4 give the light colour and bits 5-9 the fill: 0xA3 means light 3 and fill 5. The whole
  // style is passed on, since the higher bits select borders, shade and fill kind.
  cdp_fld_box_draw(ctx, x, y, w, h, style, cdp_fld_pal_subst(style & 31), cdp_fld_pal((style >> 5) & 31));
}

namespace {

uint32_t box_evnt(cdp_ctx* ctx, const cdp_fld_box_desc* d, const uint32_t* pos, const void* state,
                  const cdp_msg* msg, bool pal) {
  const int16_t x = cdp_fld_pos_x(pos), y = cdp_fld_pos_y(pos);
  const int16_t h = static_cast<int16_t>(d->h);
  // Measuring comes before the state checks because the size is in the descriptor alone.
  if (cdp_fld_msg_op(msg) == CDP_FLD_EV_MEASURE) {
    ctx->fld_extent[0] = x;
    ctx->fld_extent[1] = y;
    ctx->fld_extent[2] = static_cast<int16_t>(x + d->w - 1);
    ctx->fld_extent[3] = static_cast<int16_t>(y + h - 1);
    return CDP_FLD_TAKEN;
  }
  if (!cdp_fld_is_draw(msg)) return CDP_FLD_NOT_TAKEN;
  if (pal) {
    uint16_t style = d->style;
    // This reserved style value means that the real style, colours included, is a 16-bit word in
    // the state. Only then does the palette type need a state.
    if (style == CDP_BOX_FROM_STATE) {
      if (!state) return CDP_FLD_NOT_TAKEN;
      style = *static_cast<const uint16_t*>(state);
    }
    cdp_fld_box_pal_draw(ctx, x, y, d->w, h, style);
  } else {
    // Here both colours come from the state, so without one the message is refused.
    if (!state) return CDP_FLD_NOT_TAKEN;
    const auto* st = static_cast<const cdp_fld_box_state*>(state);
    cdp_fld_box_draw(ctx, x, y, d->w, h, d->style, st->light, st->fill);
  }
  return CDP_FLD_TAKEN;
}

}  // namespace

extern "C" uint32_t cdp_fld_box_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                     const cdp_msg* msg) {
  if (!ctx || !desc || !pos) return CDP_FLD_NOT_TAKEN;
  return box_evnt(ctx, static_cast<const cdp_fld_box_desc*>(desc), pos, state, msg, false);
}

extern "C" uint32_t cdp_fld_box_pal_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                         const cdp_msg* msg) {
  // A null state is let through, since a palette box with a fixed style draws without it.
  if (!ctx || !desc || !pos) return CDP_FLD_NOT_TAKEN;
  return box_evnt(ctx, static_cast<const cdp_fld_box_desc*>(desc), pos, state, msg, true);
}
