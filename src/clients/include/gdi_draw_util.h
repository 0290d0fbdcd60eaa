// Drawing helpers over the drawing interface shared by the display fields and pages: table
// interpolation, the texture font for a text height, anchored and boxed texture-font text, the
// failure cross, textured rectangles and rings.
#pragma once
#include <cstdint>

// Interpolation row: y at x; the exponent shapes the segment that ends at this row.
struct utl_interp_row {
  float x, y, e;
};
static_assert(sizeof(utl_interp_row) == 12);

// Where and how a text is drawn: its anchor, the texture-font selection word (low 30 bits the
// font), the text height, the colours, the anchor's fractions of the text's width and height,
// and a fixed box width (0: the text's own width).
struct gdi_text_plc {
  float x, y;
  uint32_t sel;
  float height;
  uint32_t bg, fg;
  float fx, fy;
  float box_w;
};
static_assert(sizeof(gdi_text_plc) == 36);

// The text's drawing position and its box.
struct gdi_text_lay {
  float x, y;
  float box_x, box_y, box_w, box_h;
};

// A textured quad: its box and its orientation code (0..3 quarter turns, 4..7 the same mirrored
// left to right).
struct gdi_tex_plc {
  float x, y, w, h;
  uint32_t orient;
};
static_assert(sizeof(gdi_tex_plc) == 20);

enum : int32_t {
  GDI_TEX_ORIENTS = 8,
  GDI_CAP_TEX_2D = 34,
  GDI_CAP_BLEND = 35,
  GDI_CAP_LINE_SMOOTH = 38,
  GDI_BLEND_SRC_ALPHA = 4,
  GDI_BLEND_ONE_MINUS_SRC_ALPHA = 5,
  GDI_PRIM_POINTS = 44,
  GDI_PRIM_LINES = 45,
  GDI_PRIM_LINE_LOOP = 46,
  GDI_PRIM_LINE_STRIP = 47,
  GDI_PRIM_TRIANGLES = 48,
  GDI_PRIM_TRIANGLE_STRIP = 49,
  GDI_PRIM_TRIANGLE_FAN = 50,
  GDI_PRIM_QUADS = 51,
  GDI_PRIM_QUAD_STRIP = 52,
  GDI_RING_SEGMENTS = 240,
};

// Aligned text (32 bytes): point, texture font, scale, ARGB colour, alignments.
struct cdp_fld_text_spec {
  float x, y;
  uint32_t font;
  float scale;
  uint32_t unused;
  uint32_t color;
  float halign, valign;
};
static_assert(sizeof(cdp_fld_text_spec) == 32);

extern "C" {
// y at x from rows ordered by x (ascending or descending); the ends hold beyond the table.
float utl_interp_tbl(float x, const utl_interp_row* rows, uint32_t count);
// Texture font for a text height: above 20 gives 6, 16 5, 14 4, 12.5 3, 10 2, 8 1, 0 0; else 5.
uint32_t gdi_get_fnt_for_hght(float height);

// Failure cross: both diagonals 3 pixels wide in opaque red, the rectangle filled translucently.
void gdi_draw_outlined_rect(float x1, float y1, float x2, float y2);
// The failure cross of a three-dimensional field: the diagonals in opaque red, 3 pixels wide and
// smoothed, then a faint red wash over the box; the drawing attributes are kept.
void cdp_fld_draw_fail_x_3d(float x1, float y1, float x2, float y2);
// Texture-font text drawn vertically, placed by its alignment (0 left or top, 0.5 centre,
// 1 right or bottom) around its point, blended in its colour.
void cdp_fld_draw_vert_text(const char* text, const cdp_fld_text_spec* place);
void gdi_draw_outlined_rect_at(float x, float y, float w, float h, float fx, float fy);
// Texture entry `texture` of the display manager's store repeated once per 16 pixels.
void gdi_draw_tex_rect(uint32_t texture, float x1, float y1, float x2, float y2);
// Filled ring as one triangle strip of 240 segments of 1.5 degrees from 0.75 degrees.
// The texture on the placement's quad, corners textured by its orientation; an unknown code or
// texture draws nothing.
void gdi_draw_tex_quad(uint32_t texture, const gdi_tex_plc* plc);
// The texture on a quad strip of vertex pairs (3 floats a vertex, 2 texture floats a vertex, as
// the dial ticks give them), tinted by the colour; fewer than two pairs, missing arrays or an
// unknown texture draw nothing, an odd last vertex is left out.
void gdi_draw_tex_strip(int32_t count, const float* verts, const float* tex, uint32_t colour, uint32_t texture);
void gdi_draw_ring(float outer, float inner, float cx, float cy);

// Arcs (angles in degrees from +x towards +y, swept from the smaller to the larger): points every
// 7.5 degrees plus the exact end point, at most GDI_ARC_MAX_PTS of them.
enum : uint32_t { GDI_ARC_MAX_PTS = 49 };
struct gdi_pt {
  float x, y;
};
static_assert(sizeof(gdi_pt) == 8);
void gdi_calc_arc_pts(float cx, float cy, float radius, float start, float end, gdi_pt* pts, int32_t* count);
// Tick marks of a dial from start to end (degrees): one tick every step degrees below the end and
// a last one exactly at the end, at most GDI_ARC_TICK_MAX. Each tick writes its inner vertex (at
// the radius) and outer vertex (radius + length), 3 floats each, and the texture points (k, 0) and
// (k, 1) for the k-th tick. A step that is not positive and finite, or an end not above the start,
// leaves only the last tick; a start or end that is not finite gives none. Answers the vertex count.
enum : uint32_t { GDI_ARC_TICK_MAX = 22 };
int32_t gdi_calc_arc_ticks(float cx, float cy, float radius, float step, float start, float end, float length,
                           float* verts, float* tex);
// Filled annular band between the radii in the colour (when they differ by more than 1.5) and its
// closed one-pixel outline.
void gdi_draw_arc_band(float cx, float cy, float outer, float inner, float start, float end, uint32_t colour);
// The points as one blended open polyline offset by (ox, oy); the line width is 1 afterwards.
void gdi_draw_polyline_at(const gdi_pt* pts, int32_t count, uint32_t colour, float width, float ox, float oy);
// A thin arc about (cx, cy): its points as one blended open polyline of the width and colour.
void gdi_draw_arc_line(float cx, float cy, float radius, float start, float end, float width, uint32_t colour);
// The octagon of the box (x, y, w, h) with its corners cut by `cut` (at most half the smaller
// side), filled in the colour.
void gdi_fill_cut_box(float x, float y, float w, float h, float cut, uint32_t colour);
// A box with its corners cut by 5: filled black, then outlined white one pixel wide.
void gdi_draw_chamfer_box(float x, float y, float w, float h);
// A frame `bevel` pixels deep (at most half the smaller side) inside the box, lit from the top
// left: white along the top and left, grey along the bottom and right.
void gdi_draw_bevel_frame(float x, float y, float w, float h, float bevel);
// A filled triangle in the box pointing up (kind 0), down (1), left (2) or right (3); another
// kind draws nothing.
void gdi_draw_dir_symbol(float x, float y, float w, float h, uint32_t kind, uint32_t colour);

void gdi_text_place(const char* text, const gdi_text_plc* plc, gdi_text_lay* lay, bool snap);
void gdi_draw_text_anchored(const gdi_text_plc* plc, const char* text, bool snap);
void gdi_draw_text(const gdi_text_plc* plc, const char* text);
void gdi_draw_text_pxl(const gdi_text_plc* plc, const char* text);
// The text record form the test pages use: the same as gdi_draw_text_pxl.
void gdi_draw_text_ctx(const gdi_text_plc* plc, const char* text);
void gdi_draw_text_in_box_cmn(bool snap, const gdi_text_plc* plc, const char* text, gdi_text_lay* lay);
void gdi_draw_text_in_box(const gdi_text_plc* plc, const char* text, gdi_text_lay* lay);
void gdi_draw_text_in_box_pxl(const gdi_text_plc* plc, const char* text, gdi_text_lay* lay);
}
