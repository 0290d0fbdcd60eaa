// The raster graphics library: display pages draw in software into 8-bit bitmaps through a
// canvas (`GFX_ctx`) that holds the bitmap with its clip rectangle, origin, colours, modes, pen,
// pattern and dashes. Every shape, copy and text ends in the canvas's clipped pixel runs.
//
// Colours are 8-bit palette indexes in 16 bits; a colour with bit 15 set (0xFFFF) is none: nothing
// is drawn in it. Coordinates are signed 16-bit. Shapes and text take coordinates relative to the
// canvas origin; runs, areas, pixels and copies take bitmap coordinates.
#pragma once
#include <cstdint>

#include "gfx_bm.h"

extern "C" {

struct GFX_ctx;
// A replaceable run step: a horizontal (or vertical) run of a signed length from (x, y) in bitmap
// coordinates; a negative length covers x + length + 1 to x and runs right to left.
typedef void (*GFX_run_fn)(GFX_ctx* ctx, int16_t x, int16_t y, int16_t len);
// A vertex step: called at the vertices of a line or polyline once it is drawn, with the vertex
// relative to the canvas origin, so that its owner can mark them. It is off while it runs.
typedef void (*GFX_vertex_fn)(GFX_ctx* ctx, int16_t x, int16_t y);

// The dash state of dashed runs: the pixels left in the current dash, and the owner's callback
// that is called whenever that count has run out (it sets the next dash's colours and length).
struct GFX_dash {
  int16_t count;
  void (*next)(GFX_ctx* ctx);
};

struct GFX_ctx {
  uint8_t dirty;        // set to 1 by every step that changes or may change pixels
  uint8_t dash_phase;   // pixels of dashed runs drawn so far, modulo 256
  int16_t line_width;   // above 1: thick solid and dashed lines as parallel strokes
  uint16_t line_mode;   // 0 pen with pattern, 2 pen solid, 3 solid, 4 dashed; others draw no lines
  uint16_t fill_mode;   // 1 patterned, 3 solid; others draw no fills
  int16_t span_y;       // the work span of the current step: y,
  int16_t span_x;       // x,
  int16_t span_vlen;    // vertical length or first source row,
  int16_t span_hlen;    // horizontal length or first source column,
  int16_t span_ystep;   // y step of thick strokes (per column) or rows,
  int16_t span_xstep;   // x step of thick strokes (per row) or width
  int16_t clip_top, clip_left, clip_height, clip_width;  // bitmap coordinates
  int16_t pen_height, pen_width;
  uint16_t bg_color, fg_color;
  int16_t org_y, org_x;  // added to every drawing coordinate
  int16_t cur_y, cur_x;  // current point, relative to the origin
  uint16_t fill_bg, fill_fg;
  GFX_bm* bm;
  const void* src;           // source bitmap or glyph of the current copy step
  const uint32_t* pattern;   // 32 words: word y mod 32 for row y, bit x mod 32 for column x
  const uint32_t* dashes;    // one dash word per parallel stroke
  const uint16_t* cmap;      // per source pixel value: palette index, bit 15 set = not drawn
  GFX_run_fn hrun, vrun;     // null: the library's own steps
  uint32_t reserved;
  GFX_dash* dash;            // dash state of the dashed run steps, owned by whoever installs them
  GFX_vertex_fn vertex;      // null: lines mark no vertex
};

constexpr uint16_t GFX_NONE = 0xFFFF;

// Canvas, clipping and pixel runs.
void GFX_init_ctx(GFX_ctx* ctx, GFX_bm* bm, uint8_t dirty);
void GFX_set_clip(GFX_ctx* ctx, int16_t x, int16_t y, int16_t w, int16_t h);
void GFX_clear(GFX_ctx* ctx);
void GFX_xypt(GFX_ctx* ctx, int16_t x, int16_t y);
// Rectangle (x shl 16 or w, y shl 16 or h) in bitmap coordinates: solid in line mode 2,
// patterned in any other.
void GFX_fill_rarea(GFX_ctx* ctx, uint32_t xw, uint32_t yh);
void GFX_put_pixel(GFX_ctx* ctx, int16_t x, int16_t y);
void GFX_pen_dot(GFX_ctx* ctx, int16_t x, int16_t y);
// The library's own run steps (what null run pointers stand for).
void GFX_hrun(GFX_ctx* ctx, int16_t x, int16_t y, int16_t len);
void GFX_vrun(GFX_ctx* ctx, int16_t x, int16_t y, int16_t len);
// The default run steps by the names the run callbacks chain to (the same steps as above).
void GFX_hspan_default(GFX_ctx* ctx, int16_t x, int16_t y, int16_t len);
void GFX_vspan_default(GFX_ctx* ctx, int16_t x, int16_t y, int16_t len);
// Plots the current point (plus the origin) with the pen dot in line modes 0 and 2, as one pixel
// in the foreground colour in mode 3.
void GFX_plot_cur(GFX_ctx* ctx);
// Cuts a vertical run (y, len >= 1) at column x to the clip rectangle; 0 when nothing is left.
int32_t GFX_clip_vspan(const GFX_ctx* ctx, int16_t x, int16_t* y, int16_t* len);

// Lines, polygons, rectangles, circles and arcs. With a vertex step installed, a line gives it
// its start and end, a polyline of two points or more each of its points in order.
void GFX_line_to(GFX_ctx* ctx, int16_t x, int16_t y, uint32_t flags);
void GFX_polyline(GFX_ctx* ctx, int32_t count, const int16_t* points, uint32_t flags);
void GFX_rectangle(GFX_ctx* ctx, int16_t x, int16_t y, int16_t w, int16_t h, uint32_t flags);
void GFX_fill_rect(GFX_ctx* ctx, int16_t x, int16_t y, int16_t w, int16_t h);
int32_t GFX_fill_polygon(GFX_ctx* ctx, int32_t count, const int16_t* points, int32_t work_size, void* work);
void GFX_circle(GFX_ctx* ctx, int16_t cx, int16_t cy, int16_t r, uint32_t flags);
// A disc filled with horizontal spans in the fill colours, clipped to the canvas.
void GFX_fill_disc(GFX_ctx* ctx, int16_t cx, int16_t cy, int16_t r);
void GFX_arc(GFX_ctx* ctx, int16_t cx, int16_t cy, int16_t r, uint32_t flags, int16_t x, int16_t y);

// Bitmap copies and text.
void GFX_blt_bm(GFX_ctx* ctx, const GFX_bm* src, int16_t src_x, int16_t src_y, int16_t x, int16_t y, int16_t w,
                int16_t h);
void GFX_blt_bm_xfrm(GFX_ctx* ctx, const GFX_bm* src, int16_t src_x, int16_t src_y, int16_t w, int16_t h, int16_t x,
                     int16_t y, uint8_t mirror, uint16_t turn);
// A copy step's rectangle in bitmap coordinates, no origin added: the destination in span_y and
// span_x, the source position in span_vlen (row) and span_hlen (column), the size in span_ystep
// (rows) and span_xstep (columns), the source in src.
void GFX_blt_setup(GFX_ctx* ctx, const GFX_bm* src, int16_t src_x, int16_t src_y, int16_t x, int16_t y, int16_t w,
                   int16_t h);
// Cuts the stored rectangle to the clip rectangle, moving the source position with it; the canvas
// (marked changed), or null when nothing is left.
GFX_ctx* GFX_clip_aparms(GFX_ctx* ctx);
// The next glyph of a text in a raster or stroke font: advances *text past one character, the
// slashed zero standing for '0' when that option is on and zero_ok is set, and gives the glyph's
// data and advance (codes outside the font's range take its default glyph). True at the end of
// the text or for a font whose header byte 2 is not 0, and then nothing is given.
bool GFX_font_glyph(const uint8_t* font, const char** text, const uint8_t** data, int32_t* adv, uint8_t zero_ok);
int32_t GFX_text_width(const uint8_t* font, const char* text, uint32_t flags);
// Optional words follow the flags: the margins word when flag bit 30 is set, then the
// slashed-zero word when bit 31 is set.
int32_t GFX_text(GFX_ctx* ctx, const uint8_t* font, const char* text, int32_t width, uint32_t flags, ...);
// With on set, text drawing shows glyph `code` for '0' where a text allows it; the display tasks
// pass the resource fonts' slashed zero, GFX_SLASHED_ZERO_CODE.
void GFX_set_slashed_zero(uint8_t on, uint8_t code);
}

enum : uint8_t { GFX_SLASHED_ZERO_CODE = 0x86 };
