// The horizontal scroll bar (type 64) of side-scrolling lists: a stippled track between a left
// and a right arrow with a thumb showing the visible part; an arrow is dimmed when there is
// nothing more to see on its side.
#include "cdp_fld_pal.h"
#include "cdp_fld_scale.h"
#include "cdp_fld_struct.h"

namespace {

// Turns the total, visible and first counts of the state into pixel positions, then paints the
// track, the arrows and the thumb in that order, so the thumb lies over the stipple. The thumb is
// nudged off a track end that the list has not reached.
constexpr uint32_t RECT_FILL = 1, RECT_TWO_COLOUR = 2;
constexpr uint32_t PAL_BLACK = 0, PAL_DIM = 0, PAL_DARK = 1, PAL_GREY = 14, PAL_LIGHT = 15;
constexpr int32_t THUMB_MIN = 3;

void draw(GFX_ctx* c, int16_t x, int16_t y, int16_t w, int16_t h, const cdp_fld_scrl_bar_state* st) {
  const int32_t n = st->total, v = st->visible, f = st->first;
  // With nothing to scroll the bar is one plain block; a list with total and visible both 0 also
  // ends here, before the divisions by n.
  if (v >= n) {
    cdp_fld_set_fill(c, cdp_fld_pal(PAL_LIGHT), cdp_fld_pal(PAL_LIGHT));
    GFX_fill_rect(c, x, y, w, h);
    return;
  }
  // With x 0, w 100 and h 9, e is 5, t 6 and m 88: the track covers 6 to 93 and the right arrow
  // starts at 95.
  const int32_t e = (h + 1) / 2, t = x + e + 1, m = w - 2 * e - 2;
  int32_t o = v * (m - 2) / n;
  if (o < THUMB_MIN) o = THUMB_MIN;
  // u is the proportional thumb position and g the rightmost one, both leaving a pixel for the
  // outline. In that bar, total 20, visible 5 and first 15 give o 21, u 71 and g 72; taking g
  // closes the gap left by rounding down.
  const int32_t u = (m - 2) * f / n + t + 1, g = x + w - e - o - 2;
  bool right_active = true;
  int32_t thumb = u;
  if (f >= n - v || g < u) {
    right_active = false;
    thumb = g;
  }
  bool left_active = u != t + 1;
  // Rounding or THUMB_MIN can put the thumb at an end too early; a shift of one pixel shows that
  // more follows, and that arrow stays lit.
  if (f < n - v && thumb == g) {
    thumb = g - 1;
    right_active = true;
  } else if (f > 0 && thumb == t + 1) {
    thumb = t + 2;
    left_active = true;
  }
  c->fill_mode = 1;
  c->pattern = cdp_fld_stipple;
  cdp_fld_set_fill(c, cdp_fld_pal(PAL_LIGHT), cdp_fld_pal(PAL_GREY));
  GFX_fill_rect(c, int16_t(t), y, int16_t(m), h);
  c->fill_mode = 3;
  const int16_t left[6] = {int16_t(x + e - 1), y, int16_t(x + e - 1), int16_t(y + h - 1), x, int16_t(y + h / 2)};
  const int16_t right[6] = {int16_t(x + w - e), y, int16_t(x + w - e), int16_t(y + h - 1), int16_t(x + w - 1),
                            int16_t(y + h / 2)};
  cdp_fld_draw_tri(c, left, cdp_fld_pal(left_active ? PAL_GREY : PAL_DIM));
  cdp_fld_draw_tri(c, right, cdp_fld_pal(right_active ? PAL_GREY : PAL_DIM));
  cdp_fld_set_outline(c, cdp_fld_pal(PAL_BLACK), cdp_fld_pal(PAL_DARK));
  GFX_rectangle(c, int16_t(thumb - 1), y, int16_t(o + 2), h, RECT_TWO_COLOUR);
  cdp_fld_set_outline(c, cdp_fld_pal(PAL_LIGHT), cdp_fld_pal(PAL_BLACK));
  cdp_fld_set_fill(c, cdp_fld_pal(PAL_GREY), cdp_fld_pal(PAL_GREY));
  GFX_rectangle(c, int16_t(thumb), int16_t(y + 1), int16_t(o), int16_t(h - 2), RECT_FILL | RECT_TWO_COLOUR);
}

}  // namespace

extern "C" uint32_t cdp_fld_hscrl_bar_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                           const cdp_msg* msg) {
  if (!ctx || !desc || !pos || !state || !cdp_fld_is_draw(msg)) return CDP_FLD_NOT_TAKEN;
  const auto* d = static_cast<const cdp_fld_hscrl_bar_desc*>(desc);
  GFX_ctx* c = &ctx->cnvs;
  cdp_fld_cnvs_keep keep(c);
  draw(c, cdp_fld_pos_x(pos), cdp_fld_pos_y(pos), d->w, d->h, static_cast<const cdp_fld_scrl_bar_state*>(state));
  return CDP_FLD_TAKEN;
}
