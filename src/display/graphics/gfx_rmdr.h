// The drawing remainder of the graphics library: elliptic arcs, filled triangles, dashed run
// steps, stroke-font text at any angle and scale, and one-bit bitmap copies, on the raster
// library's canvas. Coordinates are relative to the canvas origin unless a call says otherwise.
#pragma once
#include <cstdint>

#include "gfx.h"

extern "C" {
// The arc of the ellipse inscribed in the box (x1, y1)-(x2, y2), counter-clockwise on the screen
// from the radial through the start point to the radial through the end point, plotted with the
// canvas's pen; equal start and end points draw the whole ellipse. Nothing unless x1 < x2 and
// y1 < y2.
void GFX_draw_ellipse_arc(GFX_ctx* ctx, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t sx, int16_t sy,
                          int16_t ex, int16_t ey);
// Fills the triangle of three points (x, y pairs) in the second fill colour; rows run from the
// top point down to, not including, the bottom point's row.
void GFX_triangle(GFX_ctx* ctx, const int16_t* points);
// Dashed run steps: the run is cut at each dash end of the canvas's dash state, whose callback
// chooses the next dash; each piece is drawn with the default run step.
void GFX_fx_hline(GFX_ctx* ctx, int16_t x, int16_t y, int16_t len);
void GFX_fx_vline(GFX_ctx* ctx, int16_t x, int16_t y, int16_t len);
// A zero-terminated text in a stroke font from the current point, angle in 1/65536 of a turn,
// scale in 1/256 of the font's size; the total advance in font units, 0 for a font that is not
// a stroke font.
int32_t GFX_stroke_text(GFX_ctx* ctx, const uint8_t* font, const char* text, uint16_t angle, int32_t scale);
// Copies a one-bit bitmap region (bits most significant first within each byte) into the 8-bit
// canvas, set bits in the foreground colour, clear bits in the background colour (none leaves
// the pixel); bitmap coordinates, clipped.
void GFX_blt_mono(GFX_ctx* ctx, const GFX_bm* src, int16_t src_x, int16_t src_y, int16_t x, int16_t y, int16_t w,
                  int16_t h);
}
