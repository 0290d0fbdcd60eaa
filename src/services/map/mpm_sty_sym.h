// Symbols on the map canvases: bitmaps blitted at a point or on their hot spot, the size of a
// rotated copy, and the geographic arcs and circles drawn with a line style.
#pragma once
#include <cstdint>

#include "mpm.h"
#include "mpm_sty.h"

// A symbol to draw: its bitmap id (0xFFFF none) and the colour translation (none: its own).
struct mpm_sym {
  uint16_t id;
  const uint16_t* xfrm;
};

// A circle with its radius in semicircles about a geographic centre.
struct mpm_geo_circle {
  int32_t radius;
  int32_t lat, lon;
};

extern "C" {
// The bitmap at the canvas origin plus the point, minus half its size when centred.
void mpm_blit_sym(GFX_ctx* ctx, const GFX_bm* bm, const uint16_t* xfrm, int16_t x, int16_t y, uint8_t centred);
// The symbol with its hot spot on the point.
void mpm_draw_sym(GFX_ctx* ctx, const mpm_sym* sym, int16_t x, int16_t y);
// Size and margins of a copy of the bitmap rotated by whole degrees; mirror = transform bit 29.
void mpm_rot_size(const GFX_bm* bm, int16_t degrees, uint32_t xfrm_word, int16_t* size, uint8_t* mirror,
                  int16_t* margins);
// The scratch canvas of rotated symbols, sized as the bitmap (the traffic layer's start).
void mpm_rot_scratch_init(const GFX_bm* like);
// The symbol turned by whole degrees in the scratch canvas, then blitted centred on the point
// with the symbol's colour translation; nothing when it does not fit the scratch canvas.
void mpm_draw_rot_sym(int32_t degrees, GFX_ctx* ctx, uint16_t id, int16_t x, int16_t y);
// The own-aircraft point of the view in the composed picture: its point in the slot picture less
// the shown part's origin there, plus the view's window origin.
void mpm_ownship_pt(const mpm_view* v, mpm_scrn_pt* out);
// The view's canvas on its slot picture, both colours 0, reset.
void mpm_view_canvas_init(mpm_view* v);
// The 59-pixel-high panel across the top of the view.
void mpm_draw_banner_frame(GFX_ctx* ctx, const mpm_view* v);
// An arc record with the radius in semicircles and the points as {latitude, longitude}, drawn
// in the view's pixels with the style.
void mpm_sty_geo_arc(const mpm_view* v, GFX_ctx* ctx, const mpm_arc* geo, uint32_t code, uint8_t highlight);
void mpm_sty_circle_sc(const mpm_view* v, GFX_ctx* ctx, const mpm_geo_circle* c, uint32_t code, uint8_t highlight);
}
