// The vertical scroll bar (type 79): a stippled track between two arrows with a thumb whose
// height and place show which part of a list or window is visible; an arrow is dimmed when there
// is nothing more to see on its side. Lists and scrolling windows draw their bars with it.
#include "cdp_fld_pal.h"
#include "cdp_fld_scale.h"

namespace {

constexpr uint32_t RECT_FILL = 1, RECT_TWO_COLOUR = 2;
constexpr uint32_t PAL_BLACK = 0, PAL_DIM = 0, PAL_DARK = 1, PAL_GREY = 14, PAL_LIGHT = 15;
constexpr int32_t THUMB_MIN = 3;

}  // namespace

// Each row with dots sets every fourth pixel, alternate dotted rows are shifted by two, and blank
// rows lie between, so one pixel in eight is set.
const uint32_t cdp_fld_stipple[32] = {
    0x11111111, 0, 0x44444444, 0, 0x11111111, 0, 0x44444444, 0, 0x11111111, 0, 0x44444444, 0,
    0x11111111, 0, 0x44444444, 0, 0x11111111, 0, 0x44444444, 0, 0x11111111, 0, 0x44444444, 0,
    0x11111111, 0, 0x44444444, 0, 0x11111111, 0, 0x44444444, 0,
};

void cdp_fld_draw_tri(GFX_ctx* c, const int16_t* pts, uint16_t colour) {
  uint8_t work[64];
  cdp_fld_set_all(c, colour);
  GFX_fill_polygon(c, 3, pts, sizeof work, work);
  // The first corner is repeated as a fourth point because the polyline needs it to close the
  // outline.
  const int16_t loop[8] = {pts[0], pts[1], pts[2], pts[3], pts[4], pts[5], pts[0], pts[1]};
  GFX_polyline(c, 4, loop, 0);
}

// Only the ratios of total, visible and first matter, so they may be in any one unit; the
// scrolling window passes pixels.
extern "C" void cdp_fld_scrl_bar_draw(int16_t x, int16_t y, int16_t w, int16_t h, cdp_ctx* ctx,
                                      const cdp_fld_scrl_bar_state* st) {
  GFX_ctx* c = &ctx->cnvs;
  cdp_fld_cnvs_keep keep(c);
  const int32_t total = st->total, visible = st->visible, first = st->first;
  // Total 0 also ends here, which keeps the divisions by total below from dividing by zero.
  if (visible >= total) {
    cdp_fld_set_fill(c, cdp_fld_pal(PAL_LIGHT), cdp_fld_pal(PAL_LIGHT));
    GFX_fill_rect(c, x, y, w, h);
    return;
  }
  // Arrow height and track height, with one free row between the track and each arrow: w 11 and h
  // 100 give e 6 and m 86.
  const int32_t e = (w + 1) / 2, m = h - 2 * e - 2;
  // The track, stippled.
  c->fill_mode = 1;
  c->pattern = cdp_fld_stipple;
  cdp_fld_set_fill(c, cdp_fld_pal(PAL_LIGHT), cdp_fld_pal(PAL_GREY));
  GFX_fill_rect(c, x, static_cast<int16_t>(y + e + 1), w, static_cast<int16_t>(m));
  // Mode 1 must not stay set, or the arrows and thumb would be filled in the track's mode.
  c->fill_mode = 3;
  // The thumb's height and top.
  int32_t o = visible * (m - 2) / total;
  // In a very long list the proportional height rounds down to almost nothing: 10 of 1000 in a
  // track of 86 gives 0, raised to 3.
  if (o < THUMB_MIN) o = THUMB_MIN;
  // With y 0, h 100, e 6, total 50, visible 10 and first 20, o is 16 and u is 33 + 8 = 41, between
  // highest 8 and lowest 76.
  const int32_t u = (m - 2) * first / total + y + e + 2, lowest = y + h - e - o - 2, highest = y + e + 2;
  const bool at_end = first >= total - visible;
  int32_t top = at_end || u > lowest ? lowest : u;
  // The thumb touches the bottom only when the end is visible, and otherwise stops a pixel short.
  // Likewise, a small scroll that rounds to no movement still shifts it one pixel off the top.
  if (!at_end && top == lowest)
    top = lowest - 1;
  else if (first > 0 && top == highest)
    top = highest + 1;
  // The arrows.
  const int16_t up[6] = {x, int16_t(y + e - 1), int16_t(x + w - 1), int16_t(y + e - 1), int16_t(x + w / 2), y};
  const int16_t down[6] = {x, int16_t(y + h - e), int16_t(x + w - 1), int16_t(y + h - e), int16_t(x + w / 2),
                           int16_t(y + h - 1)};
  cdp_fld_draw_tri(c, up, cdp_fld_pal(first == 0 ? PAL_DIM : PAL_GREY));
  cdp_fld_draw_tri(c, down, cdp_fld_pal(at_end ? PAL_DIM : PAL_GREY));
  // The thumb.
  cdp_fld_set_outline(c, cdp_fld_pal(PAL_BLACK), cdp_fld_pal(PAL_DARK));
  // This ring reaches one pixel beyond the thumb's body on each side, which is why the body below
  // is inset by one.
  GFX_rectangle(c, x, static_cast<int16_t>(top - 1), w, static_cast<int16_t>(o + 2), RECT_TWO_COLOUR);
  cdp_fld_set_outline(c, cdp_fld_pal(PAL_LIGHT), cdp_fld_pal(PAL_BLACK));
  cdp_fld_set_fill(c, cdp_fld_pal(PAL_GREY), cdp_fld_pal(PAL_GREY));
  GFX_rectangle(c, static_cast<int16_t>(x + 1), static_cast<int16_t>(top), static_cast<int16_t>(w - 2),
                static_cast<int16_t>(o), RECT_FILL | RECT_TWO_COLOUR);
}

// Only draw events are taken, and the state is just read; whoever owns the list must move first.
extern "C" uint32_t cdp_fld_scrl_bar_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                          const cdp_msg* msg) {
  if (!ctx || !desc || !pos || !state || !cdp_fld_is_draw(msg)) return CDP_FLD_NOT_TAKEN;
  const auto* d = static_cast<const cdp_fld_scrl_bar_desc*>(desc);
  cdp_fld_scrl_bar_draw(cdp_fld_pos_x(pos), cdp_fld_pos_y(pos), d->w, d->h, ctx,
                        static_cast<const cdp_fld_scrl_bar_state*>(state));
  return CDP_FLD_TAKEN;
}
