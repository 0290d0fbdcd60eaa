// The chart drawing layer: a small device-context drawing interface in the manner of a metafile
// player for the chart renderer: pens, brushes, fonts and regions as objects with handles, a
// current position, arcs, chords, pies, ellipses, polygons, lines, region fills and clip regions,
// TrueType text, one-bit raster images, and files, among them the chart being rendered in the
// 1 MB memory buffer "tmp_chrt.tcl". Successful calls answer 1; a failing call answers
// -(operation number x 256 + code) and keeps it as the pending error unless one is pending.
#pragma once
#include <cstdint>

#include "gfx.h"
#include "gfx_rgn.h"
#include "ttf_text.h"

extern "C" {

enum : int32_t {
  CHT_MF_NOMEM = 1,
  CHT_MF_OPEN = 2,
  CHT_MF_EOF = 3,
  CHT_MF_INVAL = 9,
  CHT_MF_NEGSIZE = 10,
  CHT_MF_FORMAT = 12,
  CHT_MF_FAILED = 14,
};

enum : uint32_t { CHT_MF_MEM_SIZE = 1u << 20 };

// What the chart task supplies: its memory pool, the font directory and face substitution, the
// display's pixels per inch, palette indexes for RGB colours (red in the low byte), its file
// calls on the chart directory, the end-of-drawing notification, and the chart failure that a
// fatal layer error ends in (none: the error is only recorded).
struct cht_mf_hooks {
  int32_t pool;
  const char* (*font_dir)(void);
  const char* (*font_face)(const char* face);  // the face to use for a face name ("Arial" -> default)
  int32_t (*ppi)(void);
  int16_t (*color)(uint32_t rgb);
  int32_t (*open)(const char* name);  // handle, or negative
  int32_t (*read)(int32_t h, void* buf, uint32_t len);
  int32_t (*seek)(int32_t h, int32_t offset, int32_t origin);  // new position, or negative
  void (*close)(int32_t h);
  void (*done)(void);
  void (*fatal)(void);
};
void cht_mf_set_hooks(const cht_mf_hooks* hooks);
// The hooks installed last (all empty before any).
void cht_mf_get_hooks(cht_mf_hooks* hooks);
// The layer's fatal exit: hands a failed layer call's code to the application's chart-failure
// hook (the second argument is not used).
void cht_mf_fatal(int32_t code, int32_t unused);

// The device context, owned by the caller.
struct cht_mf_dc {
  int32_t text_align;  // bit 0 update the position; bits 1-2: 0 left, 2 right, 6 centre; 3-4: 0 top, 8 bottom, 24 baseline
  ttf_font* font;
  int16_t bk_color;    // palette index or -1
  int16_t text_color;  // palette index or -1 (text is not drawn)
  int32_t bk_mode;     // 1 transparent, 2 opaque
  uint8_t poly_mode;   // 1 alternate, 2 winding
  GFX_ctx canvas;
};

struct cht_mf_pen {
  uint8_t style;  // 0 solid, 5 null
  int32_t width;
  uint32_t color;
};
struct cht_mf_brush {
  uint8_t style;  // 0 solid, 1 null
  uint32_t color;
};
struct cht_mf_file {
  int32_t handle;
  uint8_t memory;
  uint32_t pos;
};

// Control and errors.
int32_t cht_mf_init(void);
int32_t cht_mf_mem_reset(void);
int32_t cht_mf_get_error(void);
int32_t cht_mf_clear_error(void);
bool cht_mf_lock(void);
void cht_mf_unlock(void);
void cht_mf_done(void);
uint8_t* cht_mf_mem_buffer(void);
void cht_mf_mem_set_size(uint32_t size);
// Gives the layer's regions, pens and brushes the pool given (the other hooks stay); 1, or -9
// (operation 1) for a negative pool number.
int32_t cht_mf_init_lists(int32_t pool);

// Objects.
int32_t cht_mf_begin_paint(cht_mf_dc* dc);
int32_t cht_mf_end_paint(cht_mf_dc* dc);
int32_t cht_mf_create_pen(uint8_t style, int32_t width, uint32_t color, cht_mf_pen** pen, uint8_t* del);
int32_t cht_mf_create_brush(uint8_t style, uint32_t color, cht_mf_brush** brush, uint8_t* del);
int32_t cht_mf_create_font(int32_t height, int32_t width, int32_t escapement, uint8_t opt1, uint8_t opt2, uint8_t opt3,
                           const char* face, ttf_font** font, uint8_t* del);
int32_t cht_mf_create_none(void** handle, uint8_t* del);
// A stock object: the layer keeps none of its own, so every kind is the empty object (no handle,
// nothing to delete); -9 of the same operation without a place for the handle, object or flag.
int32_t cht_mf_get_stock_obj(int32_t kind, void** handle, void** obj, uint8_t* del);
int32_t cht_mf_create_rect_rgn(int32_t x1, int32_t y1, int32_t x2, int32_t y2, GFX_rgn* rgn, uint8_t* del);
int32_t cht_mf_create_polygon_rgn(const int32_t* points, int32_t count, int32_t mode, GFX_rgn* rgn, uint8_t* del);
int32_t cht_mf_create_ellipse_rgn(int32_t x1, int32_t y1, int32_t x2, int32_t y2, GFX_rgn* rgn, uint8_t* del);
int32_t cht_mf_set_pen(cht_mf_dc* dc, const cht_mf_pen* pen);
int32_t cht_mf_set_brush(cht_mf_dc* dc, const cht_mf_brush* brush);
int32_t cht_mf_set_font(cht_mf_dc* dc, ttf_font* font);
int32_t cht_mf_unsupported16(void);
int32_t cht_mf_set_clip_rgn(cht_mf_dc* dc, GFX_rgn rgn, int32_t dx, int32_t dy);
int32_t cht_mf_combine_rgn(GFX_rgn dst, GFX_rgn a, GFX_rgn b, int32_t mode);
int32_t cht_mf_pt_in_rgn(GFX_rgn rgn, int32_t x, int32_t y, uint8_t* inside);
int32_t cht_mf_get_rgn_box(GFX_rgn rgn, int32_t* left, int32_t* top, int32_t* right, int32_t* bottom);
int32_t cht_mf_fill_rgn(cht_mf_dc* dc, GFX_rgn rgn);
int32_t cht_mf_set_rop(cht_mf_dc* dc, int32_t rop);
int32_t cht_mf_set_poly_mode(cht_mf_dc* dc, int32_t mode);
int32_t cht_mf_set_bk_mode(cht_mf_dc* dc, int32_t mode);
int32_t cht_mf_set_text_align(cht_mf_dc* dc, int32_t align);
int32_t cht_mf_set_text_colour(cht_mf_dc* dc, uint32_t rgb);
int32_t cht_mf_delete_obj(void* handle);
int32_t cht_mf_return_1(void);

// Text.
int32_t cht_mf_measure_text(int32_t height, int32_t width, int32_t escapement, uint8_t opt1, uint8_t opt2,
                            uint8_t opt3, const char* face, const char* text, int32_t* w, int32_t* h);
int32_t cht_mf_get_text_extent(cht_mf_dc* dc, ttf_font* font, const char* text, int32_t* w, int32_t* h);
int32_t cht_mf_unsupported31(void);
int32_t cht_mf_text_out(cht_mf_dc* dc, int32_t x, int32_t y, const char* text);
// The same calls for a text given with its length (at most 511 characters, 255 for the temporary
// font): a negative or longer length is a bad argument before the text is read.
int32_t cht_mf_text_extent(cht_mf_dc* dc, ttf_font* font, const char* text, int32_t len, int32_t* w, int32_t* h);
int32_t cht_mf_font_text_extent(int32_t height, int32_t width, int32_t escapement, uint8_t opt1, uint8_t opt2,
                                uint8_t opt3, const char* face, const char* text, int32_t len, int32_t* w,
                                int32_t* h);
int32_t cht_mf_text_out_counted(cht_mf_dc* dc, int32_t x, int32_t y, const char* text, int32_t len);

// Drawing.
int32_t cht_mf_move_to(cht_mf_dc* dc, int32_t x, int32_t y);
int32_t cht_mf_line_to(cht_mf_dc* dc, int32_t x, int32_t y);
int32_t cht_mf_arc(cht_mf_dc* dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t sx, int32_t sy, int32_t ex,
                   int32_t ey);
int32_t cht_mf_ellipse(cht_mf_dc* dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
int32_t cht_mf_chord(cht_mf_dc* dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t sx, int32_t sy, int32_t ex,
                     int32_t ey);
int32_t cht_mf_polygon(cht_mf_dc* dc, const int32_t* points, int32_t count);
int32_t cht_mf_pie(cht_mf_dc* dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t sx, int32_t sy, int32_t ex,
                   int32_t ey);

// Rasters: the image kind (2) and a pointer to the BMP info header inside the raster's block.
int32_t cht_mf_load_raster(const char* name, int32_t* kind, void** info);
// The same with the pixels as indexes into the caller's colour list (red in the low byte, room
// for 256, count entries used): a file colour takes an equal entry, else a new one while fewer
// than 254 are used (the count grows), else the nearest.
int32_t cht_mf_load_bitmap(const char* name, uint32_t* colours, int32_t* count, int32_t* kind, void** info);
int32_t cht_mf_free_raster(void* info);
int32_t cht_mf_nop42(cht_mf_dc* dc);
int32_t cht_mf_draw_raster(cht_mf_dc* dc, int32_t x, int32_t y, const void* info);
int32_t cht_mf_nop44(cht_mf_dc* dc);
// The 8-bit image of a loaded raster (null for anything else).
const GFX_bm* cht_mf_raster_image(const void* info);
// A block of pixels to put (operation 43's descriptor form), 8 bits deep, the only depth the
// canvas takes: without a palette the pixels are the display's palette indexes, with one they
// index its 256 colours (red in the low byte).
struct cht_mf_bitmap {
  int32_t width, height;
  const uint8_t* pixels;
  int32_t stride;  // bytes from one row to the next
  const void* palette;
  int32_t bpp;
};
int32_t cht_mf_put_bitmap(cht_mf_dc* dc, int32_t x, int32_t y, const cht_mf_bitmap* bm);

// Files.
int32_t cht_mf_file_open(const char* name, cht_mf_file** file);
// The same for the chart task's own files (font list, line styles, symbol pages, chart pages),
// which may also be named by their full path on a data card ("/mnt/card0/..." or
// "/mnt/card1/...", no ".."); names from chart data go through cht_mf_file_open.
int32_t cht_mf_file_open_own(const char* name, cht_mf_file** file);
int32_t cht_mf_file_size(cht_mf_file* file, uint32_t* size);
int32_t cht_mf_file_seek(cht_mf_file* file, int32_t offset, int32_t origin);
int32_t cht_mf_file_read(cht_mf_file* file, void* buf, uint32_t len);
int32_t cht_mf_file_close(cht_mf_file* file);
int32_t cht_mf_dir_length(const char* path);
}
