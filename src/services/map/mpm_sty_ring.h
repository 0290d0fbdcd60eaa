// Range rings on the map canvases: the plain ring with its compass marks, the upward sector of
// the arc pages with its labels, the label box of a ring, and a ring's displacement by the wind.
#pragma once
#include <cstdint>

#include "gfx.h"
#include "mpm.h"

extern "C" {
// The ring in line style 62 with symbol 38 (39 in a small window) at its four cardinal points and
// symbol 40 (41) 30 degrees either side of each; the canvas is left in line mode 3.
void mpm_draw_rng_ring(GFX_ctx* ctx, int16_t cx, int16_t cy, int16_t radius, uint8_t cardinal, uint8_t thirty);
// The 120-degree sector opening upwards in line style 63, halo first: the outer arc, the radial
// ticks and the inner arc when 0 < inner < outer, the lines to the centre; then each label given
// in a bevelled panel above its arc.
void mpm_draw_arc_ring(const mpm_view* v, GFX_ctx* ctx, int16_t cx, int16_t cy, int16_t outer, int16_t inner,
                       const char* outer_lbl, const char* inner_lbl);
// The text in a bevelled box at 45 degrees up and to the right of the centre on the ring.
void mpm_draw_ring_lbl(GFX_ctx* ctx, int16_t cx, int16_t cy, int16_t radius, const char* text);
// Offsets of a ring displaced by the wind over the time c / b: out[0..1] at that time, out[2..3]
// at the time less the reserve (0 with single set). False, all four 0, without a usable wind.
bool mpm_wind_ofs(float* out, const mpm_view* v, uint8_t single, float b, float c);
}
