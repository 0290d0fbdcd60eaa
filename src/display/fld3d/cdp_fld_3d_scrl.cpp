// The 3D scroll bar (field type 0x19): arrows at both ends, dark while the list is at that end,
// and a bevelled thumb on a tiled track, sized and placed by the page's item counts.
#include <cmath>
#include <cstring>

#include "cdp_fld.h"
#include "cdp_fld_3d.h"
#include "gdi_usr.h"

namespace {

// Turns three item counts (total, visible, first) into a thumb position and draws the bar afresh
// each time, keeping nothing between draws. The handler copies the descriptor and position, then
// cdp_fld_3d_scrl_draw refuses counts it cannot place before anything is drawn. Arrows, track and
// thumb follow in that order, the thumb last because it lies on the track.
constexpr uint32_t ARROW_TEX = 6, TRACK_TEX = 9;
constexpr float ARROW_H = 7.0f, ARROW_GAP = 3.0f, MIN_THUMB = 3.0f;
constexpr uint32_t DARK = 0xff404040u, GREY = 0xff808080u, SHADOW = 0xff202020u, WHITE = 0xffffffffu;

struct bar_box {
  float x0, y0, x1, y1;
};

void arrow(uint8_t orient, float x, float y, float w, bool at_end) {
  const cdp_fld_3d_sym_rec sym = {orient, x, y, w, ARROW_H, 0.0f, 0.0f};
  gdi_usr_color_u32(at_end ? DARK : GREY);
  gdi_draw_tex_sym(ARROW_TEX, &sym);
}

void quad(float x0, float y0, float x1, float y1, uint32_t colour) {
  gdi_usr_color_u32(colour);
  gdi_usr_begin(GDI_PRIM_QUADS);
  gdi_usr_vertex3f(x0, y0, 0.0f);
  gdi_usr_vertex3f(x1, y0, 0.0f);
  gdi_usr_vertex3f(x1, y1, 0.0f);
  gdi_usr_vertex3f(x0, y1, 0.0f);
  gdi_usr_end();
}

// A one-pixel line strip through three points.
void corner_line(float xa, float ya, float xb, float yb, float xc, float yc, uint32_t colour) {
  gdi_usr_color_u32(colour);
  gdi_usr_begin(GDI_PRIM_LINE_STRIP);
  gdi_usr_vertex3f(xa, ya, 0.0f);
  gdi_usr_vertex3f(xb, yb, 0.0f);
  gdi_usr_vertex3f(xc, yc, 0.0f);
  gdi_usr_end();
}

void thumb(const bar_box& b, float top, float bottom) {
  quad(b.x0, top, b.x1, bottom, GREY);
  gdi_usr_line_width(1.0f);
  // The later strips start and stop a pixel in, so they leave the ends of the earlier ones alone:
  // the first two make the outer edge, the last two the bevel inside it.
  corner_line(b.x0, bottom, b.x0, top, b.x1, top, DARK);
  corner_line(b.x1, top + 1, b.x1, bottom, b.x0 + 1, bottom, SHADOW);
  corner_line(b.x0 + 1, bottom - 1, b.x0 + 1, top + 1, b.x1 - 1, top + 1, WHITE);
  corner_line(b.x1 - 1, top + 2, b.x1 - 1, bottom - 1, b.x0 + 2, bottom - 1, DARK);
}

// A state the bar can show: the first visible item within 0..total - visible.
bool servable(const cdp_fld_3d_scrl_state* s, const cdp_fld_3d_scrl_desc* d) {
  if (!s || !d) return false;
  if (!std::isfinite(d->w) || !std::isfinite(d->h) || d->w <= 0.0f || d->h <= 0.0f) return false;
  // Tested before first is looked at, so a list that fits, an empty one included, is accepted
  // whatever first holds.
  if (s->visible >= s->total) return true;  // nothing to draw, nothing wrong
  return s->first >= 0 && s->first <= s->total - s->visible;
}

}  // namespace

extern "C" bool cdp_fld_3d_scrl_draw(const int16_t* pos, const cdp_fld_3d_scrl_state* s,
                                     const cdp_fld_3d_scrl_desc* d) {
  if (!pos || !servable(s, d)) return false;
  if (s->visible >= s->total) return true;
  const bar_box b = {static_cast<float>(pos[0]), static_cast<float>(pos[1]), pos[0] + d->w, pos[1] + d->h};
  // At least 1 here, because lists that fit have already returned; the thumb position divides by
  // it.
  const int32_t last_first = s->total - s->visible;
  const bool at_top = s->first == 0, at_end = s->first == last_first;

  arrow(0, b.x0, b.y0, b.x1 - b.x0, at_top);
  arrow(2, b.x0, b.y1 - ARROW_H, b.x1 - b.x0, at_end);

  const float t0 = b.y0 + ARROW_H + ARROW_GAP, t1 = b.y1 - ARROW_H - ARROW_GAP;
  const float len = t1 - t0;
  // The thumb takes the visible share of the track. With 5 of 20 items visible and a track of 100
  // pixels it is 25 long; first = 3 of at most 15 puts its top 75 x 3 / 15 = 15 pixels down.
  float th = static_cast<float>(s->visible) / static_cast<float>(s->total) * len;
  if (th < MIN_THUMB) th = MIN_THUMB;
  float top = t0 + (len - th) * static_cast<float>(s->first) / static_cast<float>(last_first);
  // The thumb touches a track end only when the list is really there. In a long list one item can
  // move it by less than a pixel, so a gap of one pixel is forced.
  if (!at_top && top < t0 + 1) top = t0 + 1;
  float bottom = top + th;
  if (!at_end && bottom > t1 - 1) bottom = t1 - 1;

  quad(b.x0, t0, b.x1, t1, WHITE);
  gdi_draw_tex_tile(TRACK_TEX, b.x0, t0, b.x1, t1, GREY);
  thumb(b, top, bottom);
  return true;
}

extern "C" uint32_t cdp_fld_3d_scrl_hdlr(cdp_ctx*, const void* desc, const uint32_t* pos, void* state,
                                         const cdp_msg* msg) {
  if (!msg || (msg->op != CDP_FLD_EV_DRAW && msg->op != CDP_FLD_EV_UPDATE)) return CDP_FLD_NOT_TAKEN;
  if (!desc || !pos) return CDP_FLD_NOT_TAKEN;
  cdp_fld_3d_scrl_desc d;
  memcpy(&d, desc, sizeof d);
  int16_t xy[2];
  memcpy(xy, pos, sizeof xy);
  return cdp_fld_3d_scrl_draw(xy, static_cast<const cdp_fld_3d_scrl_state*>(state), &d) ? CDP_FLD_TAKEN
                                                                                       : CDP_FLD_NOT_TAKEN;
}
