// The map layers' drawing vocabulary: colour pairs, line styles, layout metrics and font roles by
// display size, the styled two-pass drawing of haloed lines and circles, bevelled panels, and the
// small shape arithmetic of the layers. Every index into a table is checked: one outside its
// table takes entry 0 and is reported once.
#pragma once
#include <cstdint>

#include "gfx.h"
#include "mpm.h"

enum : uint32_t {
  MPM_CLR_PAIRS_N = 129,
  MPM_LINE_STYLES_N = 91,
  MPM_LYT_N = 22,
  MPM_FNT_ROLES_N = 12,
  MPM_LINE_DASH_WORDS = 16,   // pattern words a style gives the renderer (one per parallel stroke)
};

struct mpm_scrn_pt {
  int16_t x, y;
};

struct mpm_clr_pair {
  uint16_t first, second;   // background or blanking colour, pen or text colour; 0xFFFF none
};

struct mpm_line_sty_row {
  uint8_t pair;
  int16_t width, halo, mode, pen_word;
  uint32_t pattern;           // the first word of the style's pattern
  int32_t line_flags, halo_flags;
};

// The resolved style: its row and the pattern words the renderer reads.
struct mpm_line_sty {
  const mpm_line_sty_row* row;
  const uint32_t* dashes;
};

struct mpm_area_sty {
  uint8_t pair;
  uint8_t result;
  uint16_t pattern_bm;   // 0xFFFF none
  uint16_t fill_mode;
};

extern "C" {
// Clears the once-only reports of indexes outside the tables (the task's initialisation).
void mpm_sty_init(void);
// The colour translation of bitmaps drawn without one: entry i is i.
const uint16_t* mpm_sty_identity(void);
mpm_clr_pair mpm_sty_pair(uint32_t idx);
mpm_line_sty mpm_line_style(uint32_t code);
int16_t mpm_lyt(uint32_t metric);        // for the display size of system variable 12
uint8_t mpm_fnt_role(uint32_t role);

// Applies a colour pair: background = first, pen = second.
void mpm_sty_apply_pair(GFX_ctx* ctx, uint32_t pair);
uint8_t mpm_sty_apply_area(GFX_ctx* ctx, const mpm_area_sty* sty);
// Sets the canvas for one pass of a line style; 1 when a second (line) pass follows.
uint8_t mpm_sty_apply_line(GFX_ctx* ctx, const mpm_line_sty* sty, uint8_t pass, uint8_t highlight, uint32_t* flags);
void mpm_sty_polyline(GFX_ctx* ctx, int32_t count, const int16_t* points, uint32_t code, uint8_t highlight);
void mpm_sty_circle(GFX_ctx* ctx, int16_t cx, int16_t cy, int16_t r, uint32_t code, uint8_t highlight);

void mpm_canvas_reset(GFX_ctx* ctx);
void mpm_draw_panel(GFX_ctx* ctx, int16_t w, int16_t h, int16_t x, int16_t y);
void mpm_draw_panel2(GFX_ctx* ctx, int16_t w, int16_t h, int16_t x, int16_t y);

// Shape arithmetic.
uint32_t mpm_polar_ofs(int16_t radius, uint16_t angle);   // (dy << 16) | dx
int32_t mpm_clamp14(int32_t v);
int32_t mpm_semi_to_px(const mpm_view* v, int32_t* out, int32_t semis);
void mpm_posn_box(int32_t lat, int32_t lon, int32_t* box);   // north, east, south, west
int64_t mpm_div64(int32_t a, int32_t b);
int64_t mpm_fx32_mul(uint32_t low, int32_t high, int32_t d);
int32_t mpm_wavg(int32_t a, int32_t b, int32_t c, int32_t d);
}

// An arc in view pixels: direction 2 clockwise, else counter-clockwise; start equal to end is a
// full circle.
struct mpm_arc {
  uint8_t dir;
  uint8_t major;
  int32_t radius;
  int32_t cx, cy, sx, sy, ex, ey;
};

extern "C" {
// Draws the arc with the canvas's current pen; false when nothing could be drawn.
bool mpm_draw_arc_rec(const mpm_view* v, GFX_ctx* ctx, const mpm_arc* a);
// A circle too large for the renderer: the chord between its two crossings of the window.
bool mpm_draw_big_arc(const mpm_view* v, GFX_ctx* ctx, const mpm_arc* a);
void mpm_sty_arc(const mpm_view* v, GFX_ctx* ctx, uint32_t code, const mpm_arc* a, uint8_t highlight);
}

// A multi-line label: the input and output of the label box.
struct mpm_lbl_box_rec {
  uint8_t flags;          // bits 0-1: 0 text ends at the anchor, 1 centred on it, 2 or 3 starts at it
  uint8_t font;
  int16_t ax, ay;         // anchor; rewritten with the final text position
  int16_t own_y;          // vertical position of the own-aircraft symbol
  uint8_t box_pair;
  const int16_t* clamp;   // {x, y, width, height} or none
  uint8_t draw_box;
  int16_t box_h;          // out
  int16_t min_w, min_h;
  int16_t box_x, box_y, box_w;   // out
  const char* text;       // lines separated by "\n"
  uint8_t vcentre;
  uint8_t text_pair;
};

enum : uint32_t { MPM_LBL_LINES = 6 };

extern "C" {
// Draws the label (at most six lines) with its box, clamped to the record's rectangle; the
// anchor, when given, becomes the canvas origin for the drawing.
void mpm_draw_lbl_box(const mpm_view* v, GFX_ctx* ctx, const mpm_scrn_pt* anchor, mpm_lbl_box_rec* rec);
}

extern "C" {
// A message centred in the view in the given pair with a second line "FAILED"; without a GPS
// fix (below 2) outside the lightning page the single line "NO GPS POSITION" instead.
void mpm_draw_ctr_msg(const mpm_view* v, GFX_ctx* ctx, const char* msg, uint32_t pair);
// A bevelled box with the title text centred at its top over a white rule and the value text in
// the pair centred below.
void mpm_draw_titled_box(GFX_ctx* ctx, int16_t x, int16_t y, int16_t w, int16_t h, uint16_t title, const char* value,
                         uint32_t pair);
}
