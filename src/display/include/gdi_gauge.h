// The gauge and marker family of the display fields, drawn with the drawing interface into a
// page's window: arc geometry, lines, frames, bevels, sectors, the marker shapes (diamond,
// pointer, needle, fan marker) and textured boxes; and the readouts'
// rounding with hysteresis.
#pragma once
#include <cstddef>
#include <cstdint>

#include "gdi_draw_util.h"

struct cdp_ctx;

enum : int32_t {
  GDI_MARK_DIAMOND = 1,
  GDI_MARK_NEEDLE = 2,
  GDI_MARK_POINTER = 3,
  GDI_OPAQUE_BLACK = static_cast<int32_t>(0xFF000000u),
};

extern "C" {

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
// The same arc points in two lists, x in xs and y in ys, at most limit of them: the points
// written (0 for an invalid value, a step not above 0 or a missing list).
int32_t gdi_arc_points(float cx, float cy, float r, float step, float start, float end, int32_t limit, float* xs,
                       float* ys);

void gdi_draw_line(float x1, float y1, float x2, float y2, float width, uint32_t colour);
void gdi_draw_line3(float x1, float y1, float x2, float y2, uint32_t colour);
// A smoothed line strip through n points (x, y) of the given width (the gauges' form).
void gdi_draw_polyline(const float* pts, int32_t n, float width, uint32_t colour);
void gdi_draw_rect_outline(float x, float y, float w, float h, float width, uint32_t colour);
// A frame of four shaded quadrilaterals of edge width e around the box.
void gdi_draw_bevel(float x, float y, float w, float h, float e);
// A framed box: the box filled black inside a bevel of the border's width.
void gdi_draw_frame(float x, float y, float w, float h, float border);
// An annulus sector (when the radii differ by more than 1.5) and its outline.
void gdi_draw_sector(float cx, float cy, float r1, float r2, float start, float end, uint32_t colour,
                     uint32_t outline);

void gdi_draw_diamond(float x, float y, float w, float h, uint32_t colour, uint32_t outline);
// Kinds: 0 along y upwards, 1 (and any kind but 0, 2, 3) along y downwards, 2 and 3 along x.
void gdi_draw_pointer(float x, float y, float w, float h, int32_t kind, uint32_t colour, uint32_t outline);
// A band or bar rectangle: x, y (a bar's y is its bottom), width, height and colour.
struct gdi_band_rec {
  float x, y, w, h;
  uint32_t clr;
};
static_assert(sizeof(gdi_band_rec) == 20);

// A scale's axis: x, bottom, column width, length, orientation (1 vertical) and the
// interpolation rows from value to offset.
struct gdi_axis_rec {
  float x, bottom, col_w, len;
  uint8_t vertical;
  uint8_t rows;
  utl_interp_row tbl[6];
};

// A rectangle from (x0, y0) to (x1, y1) filled in one colour (the blend state as it is).
void gdi_fill_rect_clr(float x0, float y0, float x1, float y1, uint32_t colour);
// Bands as quad strips: shaded, the colour darkens towards both edges (changing at a quarter and
// three quarters of the width); otherwise flat.
void gdi_draw_bands(uint32_t count, const gdi_band_rec* bands, uint8_t shaded);
// A bar growing up from its bottom, shaded as a band; the split bar changes colour at half its
// width and has a 2-pixel line along its top.
void gdi_draw_bar_shaded(const gdi_band_rec* bar);
void gdi_draw_bar_split(const gdi_band_rec* bar);
// The axis line of a scale, from its bottom over its length.
void gdi_draw_axis_line(const gdi_axis_rec* axis);
// A 3-pixel horizontal line of the given length from (x, y).
void gdi_draw_hline3(float x, float y, float len, uint32_t colour);
// A triangular arrow with its tip at (x, y), w long and h across: shape 0 points down, 1 up,
// 2 right, 3 left. The filled triangle alone, and filled with an outline.
void gdi_draw_ptr_tri(float x, float y, float w, float h, int32_t shape, uint32_t colour);
void gdi_draw_ptr(float x, float y, float w, float h, int32_t shape, uint32_t fill, uint32_t outline);
void gdi_draw_needle(float x, float y, float w, float h, int32_t kind, uint32_t colour, uint32_t outline);
void gdi_draw_fan_marker(float x, float y, float w, float h, int32_t kind, uint32_t colour, uint32_t outline);

// A segment of a segment list: its end points, line width and colour.
struct gdi_seg {
  float x0, y0, x1, y1;
  float width;
  uint32_t colour;
};
// n segments in list order, each a blended line of its own width and colour; nothing for no list
// or n below 1.
void gdi_draw_seg_list(const gdi_seg* segs, int32_t n);

// Texture entry `texture` of the texture store on the box.
void gdi_draw_tex_box(float x, float y, float w, float h, uint32_t texture);
void gdi_draw_tex_box2(float x, float y, float w, float h);
// Vertex (3 floats) and texture-coordinate (2 floats) arrays as one textured quadrilateral strip.
void gdi_draw_tex_arrays(const float* vtx, const float* tex, int32_t n, uint32_t texture);
}

// The same smoothed line strip through n points whose x and y lie in two lists, as the arc point
// lists of the map pages come (the weather radar's range rings), at the line width in force (the
// family leaves it at 1).
void gdi_draw_polyline(const float* xs, const float* ys, int32_t n, uint32_t colour);

// ---- bands, dots, textured shapes and the dial ----

// One edge of a rectangle record, or a band over it: vertical when orient is 1.
struct gdi_rect_rec {
  float x, y, w, h;
  float width;
  uint32_t colour;
  uint8_t orient;
  uint8_t rsvd[3];
};
static_assert(sizeof(gdi_rect_rec) == 28);

// Textured triangles: count triangles of three vertices (x, y, u, v) each.
struct gdi_tex_tri_rec {
  uint32_t count;
  const float* vtx;
};

// One element of a round dial: centre, radius, element length, two scale values (degrees),
// colour, element kind (0..9) and its texture.
struct gdi_dial_rec {
  float cx, cy, r, len;
  float v0, v1;
  uint32_t colour;
  uint8_t kind;
  uint8_t rsvd[3];
  uint32_t texture;
};
static_assert(sizeof(gdi_dial_rec) == 36);

enum : int32_t {
  GDI_TEX_BAND_ROWS = 6,
  GDI_TEX_TRI_MAX = 256,     // triangles drawn at most from one record
  GDI_DOTS = 10,
  GDI_CORNER_INSET = 10,
};

extern "C" {
void gdi_draw_rect_line(const gdi_rect_rec* rec);
// A horizontal band of the box: the colours change at 0, 1/4, 3/4 and the full width.
void gdi_draw_band3(float x, float y, float w, float h, const uint32_t colours[4]);
// The same band over the record's rectangle, laid along y when orient is 1; the wrappers take the
// normal (a) and the alerting (b) colour set.
void gdi_draw_band_rec(const gdi_rect_rec* rec, const uint32_t colours[4]);
void gdi_draw_band_rec_a(const gdi_rect_rec* rec);
void gdi_draw_band_rec_b(const gdi_rect_rec* rec);
// Ten points from the corner (x, y) in direction dir (0 right, 1 down, 2 left, 3 up).
void gdi_draw_dots(float x, float y, int32_t dir, uint32_t colour);
// The box as lines inset by 10 pixels from its corners, the corners dotted.
void gdi_draw_corner_box(float x, float y, float w, float h, uint32_t colour);
// A band of width `width` along (x1, y1)-(x2, y2), textured by row `row` (0..5) of the band
// texture table and repeated once per tile of its length.
void gdi_draw_tex_band(float x1, float y1, float x2, float y2, float width, int32_t row);
// The texture on the box in orientation 0..3 (quarter turns).
void gdi_draw_tex_orient(uint32_t texture, float x, float y, float w, float h, int32_t orient);
// The record's textured triangles with texture 39.
void gdi_draw_tex_tris(const gdi_tex_tri_rec* rec);
// One element of a round dial by the record's kind.
void gdi_draw_dial(const gdi_dial_rec* rec);
}

// ---- markers with labels, value texts, scale labels, label records ----

// A label record (52 bytes): anchor, box colour (0: no box), text colour, text (not necessarily
// terminated), the anchor's fractions of the text's width and height, and the text height (the
// font follows from it).
struct gdi_label_rec {
  float x, y;
  uint32_t box, fg;
  char text[24];
  float fx, fy, height;
};
static_assert(sizeof(gdi_label_rec) == 52);
static_assert(offsetof(gdi_label_rec, text) == 16 && offsetof(gdi_label_rec, height) == 48);

// A packed label: whole-pixel anchor, height, anchor fractions in hundredths, colours and up to
// 7 characters (not necessarily terminated).
struct gdi_label_pkd {
  int16_t x, y;
  uint8_t height;
  uint8_t fx_pct, fy_pct;
  uint8_t rsvd;
  uint32_t bg, fg;
  char text[8];
};
static_assert(sizeof(gdi_label_pkd) == 24);

// One scale mark: the line from (x1, y1) to (x2, y2) and its label anchored at (lx, ly) by the
// fractions (fx, fy) of its size.
struct gdi_scale_mark {
  float x1, y1, x2, y2;
  float lx, ly, fx, fy;
  const char* label;
};

enum : int32_t {
  GDI_LABEL_PKD_CHARS = 7,
  GDI_LABEL_CHARS = 24,
  GDI_MARKER_LABEL_GAP = 2,
  GDI_FMT_MAX = 32,
};

extern "C" {
// A marker by kind (1 diamond, 2 needle, 3 pointer, otherwise fan marker) laid along y downwards,
// in black outline; then its label (none when null) centred under its point, white on black.
void gdi_draw_marker(float x, float y, float w, float h, int32_t kind, uint32_t colour, const char* label,
                     float label_h);
// The value in its display unit printed with the printf format (one float), or the placeholder
// for an invalid value (9.9e24); the characters written, -1 for a missing buffer or format.
int32_t gdi_fmt_fld_val(float value, uint8_t type, const char* fmt, const char* placeholder, char* buf,
                        uint32_t size);
// The text boxed as the placement says, its box outlined 1.5 wide in the text colour.
void gdi_draw_val_box(const gdi_text_plc* plc, const char* text);
// Smoothed scale lines, each with its label in the font (low 30 bits of sel) at height.
void gdi_draw_scale_lbls(const gdi_scale_mark* marks, int32_t n, uint32_t sel, float height, float width,
                         uint32_t colour);
// The label's text over its box filled in the box colour and framed in the text colour (no box
// for box colour 0); snap puts the text on whole pixels. The context is the drawing page's.
void gdi_draw_label(const cdp_ctx* ctx, const gdi_label_rec* rec, bool snap);
void gdi_draw_label_pxl(const cdp_ctx* ctx, const gdi_label_rec* rec);
// The same label in a box of fixed width w (the text anchored in it by the record's fractions).
void gdi_draw_label_box(const cdp_ctx* ctx, const gdi_label_rec* rec, float w);
void gdi_draw_label_box_pxl(const cdp_ctx* ctx, const gdi_label_rec* rec, float w);
void gdi_draw_label_rec(const gdi_label_pkd* rec, bool snap);
void gdi_draw_label_rec_txt(const gdi_label_pkd* rec);
void gdi_draw_label_rec_pxl(const gdi_label_pkd* rec);
// The failure cross box with its corner a quarter of its size up and left of (x, y).
void gdi_draw_anchor_rect(float x, float y, float w, float h);
}
