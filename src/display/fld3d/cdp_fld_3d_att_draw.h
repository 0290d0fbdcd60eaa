// What the attitude indicator's drawing modules share: the drawing numbers, colour packing and
// the textured quad of the scene.
#pragma once
#include <cstdint>

#include "cdp_fld_3d_att.h"

namespace att {

constexpr int32_t TEXTURE = 34, BLEND = 35, SCISSOR = 36;
constexpr int32_t LINE_STRIP = 47, TRI_STRIP = 49, QUADS = 51, QUAD_STRIP = 52;
constexpr int32_t MODE_PROJ = 39, MODE_VIEW = 40;
constexpr float Z_SCENE = -6.2f, SPHERE = 7.44f, Z_SCALE = -8.68f, ARC_R = 4.2f;
constexpr float BAM_TO_DEG = 8.381903e-8f, DEG = 0.017453292f;
constexpr uint32_t WHITE = 0xffffffffu, CLEAR = 0, BLACK = 0xff000000u, MAGENTA = 0xffff00ffu;
constexpr uint32_t RED = 0xffff0000u, GREEN = 0xff00ff00u, CLEAR_GREEN = 0x0000ff00u, CLEAR_MAGENTA = 0x00ff00ffu;

// An opaque colour of three components 0..1.
uint32_t rgb(const float (&c)[3]);
// Binds the texture of the graphics table's index; false when the table has none.
bool bind(uint32_t texture);
// A quad at depth z from (x0, y0) to (x1, y1), texture v1 along y0 and v0 along y1 (u 0..1).
void tex_quad(float x0, float y0, float x1, float y1, float z, float v1 = 1.0f, float v0 = 0.0f);
// A quad without texture coordinates.
void quad(float x0, float y0, float x1, float y1, float z);

// The pitch ladder, chevrons and rungs, in the pitched frame.
void draw_ladder();
// The roll scale with its pointers, ticks, arc, green arc and slip indicator (screen frame).
void draw_roll_scale(const cdp_fld_3d_att_rec& r, float roll_deg, cdp_fld_3d_att_geom* g);
// The aircraft symbol of the flight director's mode.
void draw_symbol(bool cross_pointer);
// The single cue, drawn in the aircraft's frame.
void draw_single_cue(const cdp_fld_3d_att_rec& r, float pitch_deg, float roll_deg);
// The cross-pointer bars at their offsets in degrees.
void draw_cross_pointer(float roll_deg, float pitch_deg);

}  // namespace att
