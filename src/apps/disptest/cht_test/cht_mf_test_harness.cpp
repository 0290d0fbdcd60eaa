// The harness of the chart drawing-layer tests: the page's list of tests, the title routine, the
// log file and its check lines, the fatal fault of a failed setup step, and the canvas fields a
// test changes, put back when it ends.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "cht_mf_test.h"
#include "fil_pvg.h"
#include "utl_rpt.h"

namespace {

constexpr const char* TITLE_HEAD = "Testing CHT MF Wrapper Modules - ";
constexpr uint32_t LOG_OPEN_FLAGS = 14;  // read, write, create
constexpr uint32_t LOG_OPEN_MODE = 0x777;
// A longer line is cut to 255 characters and then loses its line end too.
constexpr size_t LINE_LEN = 256;

// The position in this table is the test's number: the file test begins with 9, the font test with
// 10, and the interactive ones pass 16 to 19, so a new entry in the middle shifts them all.
// Interactive entries have no name and no check number.
const cht_mf_test_entry ENTRIES[CHT_MF_TEST_COUNT] = {
    {"Clipping Regions", "clip_rgn", 234},
    {"Region Combination", "combine_rgn", 541},
    {"Draw Arc", "draw_arc", 1096},
    {"Draw Chord", "draw_chord", 1664},
    {"Draw Ellipse", "draw_ellipse", 2235},
    {"Draw Pie", "draw_pie", 2613},
    {"Draw Polygon", "draw_polygon", 3049},
    {"Ellipse/Rectangle Regions", "ellipse_rect_rgn", 3447},
    {"Failed Memory Module Tests", "failed_mem", 3846},
    {"File Module", "file", 4535},
    {"Font Module", "fonts", 4979},
    {"LineTo/MoveTo Tests", "line_move_to", 5355},
    {"Miscellaneous Module Tests", "misc", 5804},
    {"Pen/Brush Tests", "pen_brush", 6046},
    {"Polygon Regions", "polygon_rgn", 6754},
    {"Raster Images", "raster", 7265},
    {"Interactive Arc", nullptr, 0},
    {"Interactive Chord", nullptr, 0},
    {"Interactive Ellipse", nullptr, 0},
    {"Interactive Pie", nullptr, 0},
};

}  // namespace

extern "C" const cht_mf_test_entry* cht_mf_test_entry_of(uint32_t index) {
  // The index is unsigned, so this one comparison covers the range; cht_mf_test_title_of accepts
  // the null.
  return index < CHT_MF_TEST_COUNT ? &ENTRIES[index] : nullptr;
}

extern "C" void cht_mf_test_title(GFX_ctx* canvas, const uint8_t* font, const char* title) {
  if (!canvas) return;
  canvas->fill_bg = 0;
  canvas->fill_fg = 0;
  // Colour 0 over 1024 by 768 wipes the page, even when a null font or title means that no text
  // follows.
  GFX_fill_rect(canvas, 0, 0, 1024, 768);
  canvas->cur_x = 512;
  canvas->cur_y = 40;
  canvas->bg_color = 0;
  canvas->fg_color = 16;
  if (font && title) GFX_text(canvas, font, title, 0, 1);
  // These fill colours stay set for the caller, as do the text colours 0 and 16. Code that wants
  // its own back must save the canvas before the title is drawn.
  canvas->fill_bg = 13;
  canvas->fill_fg = 12;
}

// A second name for the same function. An alias needs its target defined in this same source under
// its plain symbol, which extern "C" provides.
extern "C" void cht_mf_test_show_title(GFX_ctx* canvas, const uint8_t* font, const char* title)
    __attribute__((alias("cht_mf_test_title")));

extern "C" void cht_mf_test_title_of(GFX_ctx* canvas, const uint8_t* font, const cht_mf_test_entry* entry) {
  // The heading takes 33 characters and the longest title in the table 26, so 96 leaves room.
  char title[96];
  std::snprintf(title, sizeof title, "%s%s", TITLE_HEAD, entry ? entry->title : "");
  cht_mf_test_title(canvas, font, title);
}

extern "C" void cht_mf_test_copy_canvas(cht_mf_dc* dc, const GFX_ctx* canvas) {
  // This copies the canvas as it is now; later changes to it do not reach dc->canvas until the
  // next copy.
  if (dc && canvas) dc->canvas = *canvas;
}

// The fields must match those of cht_mf_test_restore_canvas one for one. The drawing position,
// cur_x and cur_y, is not among them and stays where the test left it. Neither pointer is tested
// for null.
extern "C" void cht_mf_test_save_canvas(const GFX_ctx* canvas, cht_mf_test_saved* s) {
  s->org_x = canvas->org_x;
  s->org_y = canvas->org_y;
  s->bg_color = canvas->bg_color;
  s->fg_color = canvas->fg_color;
  s->fill_bg = canvas->fill_bg;
  s->fill_fg = canvas->fill_fg;
  s->clip_top = canvas->clip_top;
  s->clip_left = canvas->clip_left;
  s->clip_height = canvas->clip_height;
  s->clip_width = canvas->clip_width;
  s->pen_height = canvas->pen_height;
  s->pen_width = canvas->pen_width;
}

extern "C" void cht_mf_test_restore_canvas(GFX_ctx* canvas, const cht_mf_test_saved* s) {
  canvas->org_x = s->org_x;
  canvas->org_y = s->org_y;
  canvas->bg_color = s->bg_color;
  canvas->fg_color = s->fg_color;
  canvas->fill_bg = s->fill_bg;
  canvas->fill_fg = s->fill_fg;
  canvas->clip_top = s->clip_top;
  canvas->clip_left = s->clip_left;
  canvas->clip_height = s->clip_height;
  canvas->clip_width = s->clip_width;
  canvas->pen_height = s->pen_height;
  canvas->pen_width = s->pen_width;
}

extern "C" void cht_mf_test_fatal(uint32_t check) { UTL_rpt_err("cht_mf_test", check, UTL_RPT_FATAL, ""); }

// The log is emptied after opening, so that a shorter run never keeps the tail of a longer one.
extern "C" bool cht_mf_test_open_log(cht_mf_test_log* log, const char* name, uint32_t open_check) {
  char path[128];
  std::snprintf(path, sizeof path, "/mnt/card0/cht_mf_test_%s.txt", name ? name : "");
  log->h = FIL_vfs_open(path, LOG_OPEN_FLAGS, LOG_OPEN_MODE);
  // Zero counts as a failure as well, and matches the value cht_mf_test_close_log leaves behind.
  // The false result tells the caller not to go on if the fault report returns.
  if (log->h <= 0) {
    cht_mf_test_fatal(open_check);
    return false;
  }
  FIL_vfs_truncate(log->h, 0, 0);
  return true;
}

extern "C" void cht_mf_test_printf(cht_mf_test_log* log, const char* fmt, ...) {
  char line[LINE_LEN];
  va_list ap;
  va_start(ap, fmt);
  const int n = std::vsnprintf(line, sizeof line, fmt, ap);
  va_end(ap);
  if (n <= 0) return;
  // The written length is taken from the buffer because n is the length the full text would have
  // had: for 300 characters n is 300, but only 255 are in line.
  FIL_vfs_write(log->h, line, uint32_t(std::strlen(line)));
}

// Values are logged as 32-bit hex, so a failure such as -11529 appears as 0xffffd2f7.
extern "C" void cht_mf_test_result(cht_mf_test_log* log, uint32_t check, int32_t got, int32_t expected) {
  cht_mf_test_printf(log, "Function on line %u returned: 0x%x, expected: 0x%x\r\n", check, uint32_t(got),
                     uint32_t(expected));
}

extern "C" bool cht_mf_test_handle_valid(const void* handle) {
  const intptr_t v = reinterpret_cast<intptr_t>(handle);
  // The layer can leave an error value in place of a pointer, so -60 to -1, both included, count
  // as invalid along with null.
  return v != 0 && !(v >= -60 && v <= -1);
}

extern "C" void cht_mf_test_handle(cht_mf_test_log* log, uint32_t check, const void* handle, bool expected) {
  cht_mf_test_printf(log, "Function on line %u returned valid handle: %s, expected: %s\r\n", check,
                     cht_mf_test_handle_valid(handle) ? "TRUE" : "FALSE", expected ? "TRUE" : "FALSE");
}

extern "C" void cht_mf_test_close_log(cht_mf_test_log* log, const char* end_line) {
  // The line goes through "%s" so that a percent sign in it is written as it stands.
  if (end_line) cht_mf_test_printf(log, "%s", end_line);
  FIL_vfs_close(log->h);
  log->h = 0;
}
