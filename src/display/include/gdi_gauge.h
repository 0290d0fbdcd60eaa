// The gauge and marker family of the display fields, drawn with the drawing interface into a
// page's window: arc geometry, lines, frames, bevels, sectors, the marker shapes (diamond,
// pointer, needle, fan marker) and textured boxes; and the readouts'
// rounding with hysteresis.
#pragma once
#include <cstdint>

enum : int32_t {
  GDI_MARK_DIAMOND = 1,
  GDI_MARK_NEEDLE = 2,
  GDI_MARK_POINTER = 3,
  GDI_OPAQUE_BLACK = static_cast<int32_t>(0xFF000000u),
};

extern "C" {
// value rounded to a multiple of step, staying on the previous side by percent (capped at 100)
// of a step; percent 0 rounds to the nearest step.
float utl_round_hyst(float value, float previous, float percent, float step);

// A band from radius r to r + w around (cx, cy), from start to end degrees by step: a pair of
// vertices (x, y, 0) per angle and one more at the end; texture coordinates (k, 0), (k, 1). The
// vertices written (2 per step + 2); nothing for a step that is not above 0.
int32_t gdi_bld_arc_strip(float cx, float cy, float r, float w, float start, float end, float step, float* vtx,
                          float* tex, int32_t max_vtx);
// Points (x, y) of an arc from start to end degrees by 7.5 degrees (or step), the end included;
// the points written, 0 for an invalid value (9.9e24) or a step not above 0.
int32_t gdi_bld_arc_pts(float cx, float cy, float r, float start, float end, float* pts, int32_t max_pts);
int32_t gdi_bld_arc_pts_b(float cx, float cy, float r, float start, float end, float step, float* pts,
                          int32_t max_pts);

void gdi_draw_line(float x1, float y1, float x2, float y2, float width, uint32_t colour);
void gdi_draw_line3(float x1, float y1, float x2, float y2, uint32_t colour);
// A smoothed line strip through n points (x, y).
void gdi_draw_polyline(const float* pts, int32_t n, float width, uint32_t colour);
void gdi_draw_rect_outline(float x, float y, float w, float h, float width, uint32_t colour);
// A frame of four shaded quadrilaterals of edge width e around the box.
void gdi_draw_bevel(float x, float y, float w, float h, float e);
// An annulus sector (when the radii differ by more than 1.5) and its outline.
void gdi_draw_sector(float cx, float cy, float r1, float r2, float start, float end, uint32_t colour,
                     uint32_t outline);

void gdi_draw_diamond(float x, float y, float w, float h, uint32_t colour, uint32_t outline);
// Kinds: 0 along y upwards, 1 (and any kind but 0, 2, 3) along y downwards, 2 and 3 along x.
void gdi_draw_pointer(float x, float y, float w, float h, int32_t kind, uint32_t colour, uint32_t outline);
void gdi_draw_needle(float x, float y, float w, float h, int32_t kind, uint32_t colour, uint32_t outline);
void gdi_draw_fan_marker(float x, float y, float w, float h, int32_t kind, uint32_t colour, uint32_t outline);
// Marker by kind (1 diamond, 2 needle, 3 pointer, otherwise fan marker) in black outline,
// laid along y downwards.
void gdi_draw_marker(float x, float y, float w, float h, int32_t kind, uint32_t colour);

// Texture entry `texture` of the texture store on the box.
void gdi_draw_tex_box(float x, float y, float w, float h, uint32_t texture);
void gdi_draw_tex_box2(float x, float y, float w, float h);
// Vertex (3 floats) and texture-coordinate (2 floats) arrays as one textured quadrilateral strip.
void gdi_draw_tex_arrays(const float* vtx, const float* tex, int32_t n, uint32_t texture);
}
