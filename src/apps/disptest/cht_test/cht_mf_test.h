// The chart drawing-layer tests of the "CHT OS WRAPPER TEST" page: the list of tests, the title
// routine, the harness that the logged tests share (log file, check lines, fatal faults, the
// canvas put back after a test) and the four interactive shapes.
#pragma once
#include <cstdint>

#include "cht_mf.h"
#include "gfx.h"

extern "C" {

// One entry of the page's list: the text after "Testing CHT MF Wrapper Modules - ", the log name
// (null: the test logs nothing) and the check number reported when its log cannot be opened.
struct cht_mf_test_entry {
  const char* title;
  const char* log_name;
  uint32_t open_check;
};
enum : uint32_t { CHT_MF_TEST_COUNT = 20 };
// The entry of a selection index, or null above the list.
const cht_mf_test_entry* cht_mf_test_entry_of(uint32_t index);

// Clears the page with fill colour 0, centres the title at (512, 40) and leaves fill colours
// 13 and 12 set as the brush of the shapes that follow. cht_mf_test_show_title is the same routine.
void cht_mf_test_title(GFX_ctx* canvas, const uint8_t* font, const char* title);
void cht_mf_test_show_title(GFX_ctx* canvas, const uint8_t* font, const char* title);
// Draws "Testing CHT MF Wrapper Modules - " and the entry's title.
void cht_mf_test_title_of(GFX_ctx* canvas, const uint8_t* font, const cht_mf_test_entry* entry);

// Copies the whole canvas record over the device context's own.
void cht_mf_test_copy_canvas(cht_mf_dc* dc, const GFX_ctx* canvas);

// The canvas fields a test changes, kept to be put back when it ends.
struct cht_mf_test_saved {
  int16_t org_x, org_y;
  uint16_t bg_color, fg_color, fill_bg, fill_fg;
  int16_t clip_top, clip_left, clip_height, clip_width;
  int16_t pen_height, pen_width;
};
void cht_mf_test_save_canvas(const GFX_ctx* canvas, cht_mf_test_saved* saved);
void cht_mf_test_restore_canvas(GFX_ctx* canvas, const cht_mf_test_saved* saved);

// A fatal fault of the test application with source "cht_mf_test" and the check number.
void cht_mf_test_fatal(uint32_t check);

// An open log file.
struct cht_mf_test_log {
  int32_t h;
};
// Opens (emptied) "/mnt/card0/cht_mf_test_<name>.txt"; false after the fatal report of open_check
// when it cannot be opened.
bool cht_mf_test_open_log(cht_mf_test_log* log, const char* name, uint32_t open_check);
// Formats one line into 256 characters and writes it without its terminating zero.
void cht_mf_test_printf(cht_mf_test_log* log, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// "Function on line %i returned: 0x%x, expected: 0x%x\r\n".
void cht_mf_test_result(cht_mf_test_log* log, uint32_t check, int32_t got, int32_t expected);
// "Function on line %i returned valid handle: %s, expected: TRUE|FALSE\r\n".
void cht_mf_test_handle(cht_mf_test_log* log, uint32_t check, const void* handle, bool expected);
// Writes the end line and closes the log.
void cht_mf_test_close_log(cht_mf_test_log* log, const char* end_line);
// Nonzero and not an error code (-60 to -1).
bool cht_mf_test_handle_valid(const void* handle);

// The logged region tests: clipping by a region (index 0), combining regions (1) and creating
// ellipse and rectangle regions (7).
void cht_mf_test_clip_rgn(GFX_ctx* canvas, const uint8_t* font, cht_mf_dc* dc);
void cht_mf_test_combine_rgn(GFX_ctx* canvas, const uint8_t* font, cht_mf_dc* dc);
void cht_mf_test_ellipse_rect_rgn(GFX_ctx* canvas, const uint8_t* font, cht_mf_dc* dc);

// The logged shape and line tests: arcs (2), chords (3), ellipses (4), pies (5), polygons (6) and
// move-to and line-to (11).
void cht_mf_test_draw_arc(GFX_ctx* canvas, const uint8_t* font, cht_mf_dc* dc);
void cht_mf_test_draw_chord(GFX_ctx* canvas, const uint8_t* font, cht_mf_dc* dc);
void cht_mf_test_draw_ellipse(GFX_ctx* canvas, const uint8_t* font, cht_mf_dc* dc);
void cht_mf_test_draw_pie(GFX_ctx* canvas, const uint8_t* font, cht_mf_dc* dc);
void cht_mf_test_draw_polygon(GFX_ctx* canvas, const uint8_t* font, cht_mf_dc* dc);
void cht_mf_test_line_move_to(GFX_ctx* canvas, const uint8_t* font, cht_mf_dc* dc);

// The logged failed-memory test (8): every allocating call with no pool, then with the page's
// pool filled to a few free bytes; the layer's pool is its own again afterwards.
void cht_mf_test_failed_mem(GFX_ctx* canvas, const uint8_t* font, cht_mf_dc* dc);

// The logged font and text test (10), with the font files of the card's "/mnt/card0".
void cht_mf_test_fonts(GFX_ctx* canvas, const uint8_t* font, cht_mf_dc* dc);

// The logged file module test (9): the in-memory chart file and "/mnt/card0/test.txt".
void cht_mf_test_file(GFX_ctx* canvas, const uint8_t* font, cht_mf_dc* dc);

// The page's own logged tests: the miscellaneous calls (12), pens and brushes (13), polygon regions
// (14) and the card's rasters (15, "/mnt/card0/raster.bmp", "raster_rev.bmp" and "raster_16.bmp").
void cht_mf_test_misc(GFX_ctx* canvas, const uint8_t* font, cht_mf_dc* dc);
void cht_mf_test_pen_brush(GFX_ctx* canvas, const uint8_t* font, cht_mf_dc* dc);
void cht_mf_test_polygon_rgn(GFX_ctx* canvas, const uint8_t* font, cht_mf_dc* dc);
void cht_mf_test_raster(GFX_ctx* canvas, const uint8_t* font, cht_mf_dc* dc);

// The shape of the interactive tests: the box and the start and end points.
struct cht_mf_test_shape {
  int16_t left, top, right, bottom;
  int16_t x1, y1, x2, y2;
};
// Runs the test of a selection index (0 to 19) on the page canvas; the interactive tests take the
// shape. An index above the list runs nothing.
void cht_mf_test_run(uint32_t index, GFX_ctx* canvas, const uint8_t* font, cht_mf_dc* dc,
                     const cht_mf_test_shape* shape);

// The interactive shapes: the box (left, top, right, bottom) outlined in colour 13, the shape in
// line colour 10 and fill colour 11 and, for arc, chord and pie, guide lines from the box's centre
// to the start point (colour 13) and to the end point (colour 14). Nothing is logged.
void cht_mf_test_interactive_arc(GFX_ctx* canvas, const uint8_t* font, cht_mf_dc* dc, int16_t left, int16_t top,
                                 int16_t right, int16_t bottom, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void cht_mf_test_interactive_chord(GFX_ctx* canvas, const uint8_t* font, cht_mf_dc* dc, int16_t left, int16_t top,
                                   int16_t right, int16_t bottom, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void cht_mf_test_interactive_ellipse(GFX_ctx* canvas, const uint8_t* font, cht_mf_dc* dc, int16_t left,
                                     int16_t top, int16_t right, int16_t bottom, int16_t x1, int16_t y1, int16_t x2,
                                     int16_t y2);
void cht_mf_test_interactive_pie(GFX_ctx* canvas, const uint8_t* font, cht_mf_dc* dc, int16_t left, int16_t top,
                                 int16_t right, int16_t bottom, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
}
