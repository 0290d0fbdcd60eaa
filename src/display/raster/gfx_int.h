// The raster library's own steps shared by its modules: clipping, spans, areas, and the runs
// through the canvas's replaceable run pointers.
#pragma once
#include <cstdint>

#include "gfx.h"

// A colour with bit 15 set is none: nothing is drawn in it.
inline bool gfx_is_none(uint16_t col) { return (col & 0x8000) != 0; }

// Cuts a rectangle (and the source position that moves with its top-left corner) to the clip
// rectangle; false when nothing is left.
bool gfx_clip_rect(const GFX_ctx* c, int32_t* x, int32_t* y, int32_t* w, int32_t* h, int32_t* sx, int32_t* sy);
// A clipped one-row run of one colour (nothing for none).
void gfx_solid_span(GFX_ctx* c, int32_t x, int32_t y, int32_t w, uint16_t col);
// A clipped area, solid in fg or patterned in fg and bg.
void gfx_area(GFX_ctx* c, int32_t x, int32_t y, int32_t w, int32_t h, bool solid, uint16_t fg, uint16_t bg);
// One row x0..x1 of a fill in the fill mode with the fill colours (bitmap coordinates).
void gfx_fill_span(GFX_ctx* c, int32_t x0, int32_t x1, int32_t y);
// Runs through the canvas's run pointers, or the library's own steps when they are null.
void gfx_do_hrun(GFX_ctx* c, int32_t x, int32_t y, int32_t len);
void gfx_do_vrun(GFX_ctx* c, int32_t x, int32_t y, int32_t len);
