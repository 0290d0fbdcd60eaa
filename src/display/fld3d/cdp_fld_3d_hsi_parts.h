// What the flat and the tilted HSI share: the angle filters, textured quads, the dark-boxed
// texts, the source text's colour, the turn-rate band, ticks, trend arc and arrows, and the
// heading readout with its hold.
#pragma once
#include <cstdint>

#include "utl.h"

namespace hsi {

constexpr int32_t TEXTURE = 34, BLEND = 35, LINES = 45, TRIANGLES = 48, TRI_STRIP = 49, QUADS = 51, QUAD_STRIP = 52;
constexpr uint32_t WHITE = 0xffffffffu, MAGENTA = 0xffff00ffu, YELLOW = 0xffffff00u, GREEN = 0xff00ff00u,
                   CYAN = 0xff00ffffu, CLEAR = 0;
constexpr float DT = 0.04f, TAU_TRK = 0.25f, TAU_RATE = 0.8f, DEG = 0.017453292f, RAD_TO_DEG = 57.29578f;

bool finite(float v);
// A pair of filters over sine and cosine x 10000 of an angle in radians.
void angle_init(utl_iir_fltr_type* f, float rad, float tau);
// The filtered angle in degrees after one step; a non-finite input leaves the filter as it is.
float angle_step(utl_iir_fltr_type* f, float rad);
bool bind(uint32_t texture);
// A textured quad, texture (u0, v0) at (x0, y0) and (u1, v1) at (x1, y1), in the colour.
void tquad(uint32_t texture, uint32_t colour, float x0, float y0, float x1, float y1, float u0 = 0, float v0 = 0,
           float u1 = 1, float v1 = 1);
// A point at radius r, a_deg clockwise from the top (x = r sin a, y = r cos a).
void polar(float r, float a_deg);
void rotate(float deg);
// A text centred at (x, y), snapped to pixels of a rose of radius r; in a dark box unless boxed
// is false.
void centred_text(const char* text, float x, float y, uint32_t font, float px, float r, uint32_t colour, bool bright,
                  bool boxed = true);
// The navigation source text's colour.
uint32_t src_colour(uint16_t txt_src);
// The turn-rate band with its ticks.
void trend_band(bool bright);
// Steps the turn-rate filter and draws the six-second trend arc and its arrows; the trend before
// and after its limit in degrees.
void trend_arc(utl_iir_fltr_type* rate, uint8_t* left, uint8_t* right, float rate_in, float* trend, float* shown);
// The heading readout: the shown whole degree (kept within 0.7 degrees of the heading) with
// three digits and the suffix glyph, or the cross and "HDG"; height px pixels of a rose of
// radius r, centred at (0, -1.16) in the y-down frame. The drawn text in out[8].
void heading_readout(float heading, uint8_t hdg_true, bool hdg_ok, float* shown, float px, float r, char* out);

}  // namespace hsi
