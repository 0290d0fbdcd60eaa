// Screen areas of the display processes: which rectangles of the 1024 x 768 screen each display
// process owns in the current system mode, display state and display size.
#pragma once
#include <cstdint>

#include "tsk_types.h"

enum : int32_t {
  GDI_AREA_MAX = 16,     // rectangles in one area list
  GDI_STRIP_MAX = 2,     // rectangles of the engine strip
};

// One rectangle of an area: where it lies on the screen and where its top-left pixel comes
// from in the process's window.
struct gdi_scrn_rect {
  int16_t x, y, w, h;
  int16_t src_x, src_y;
  uint8_t layer;         // 0
};

// Layout record: the engine strip, the multi-function display area and the status box.
struct gdi_scrn_layout {
  int32_t strip_w_mfd;   // strip width while the multi-function display is visible
  int32_t strip_w;       // strip width otherwise
  int32_t strip_h;
  int32_t strip_top;
  int32_t area_left;
  int32_t area_w;
  int32_t area_h;
  int32_t area_top;
  int32_t sbox_left;
  int32_t sbox_w;
  int32_t sbox_h;
};

extern "C" {
// The area of process `proc` in the current state: up to `cap` rectangles (at most 16) into
// `out`; returns the count (0 for a process that is not visible or has no area).
int32_t gdi_scrn_area_get(uint32_t proc, gdi_scrn_rect* out, int32_t cap);
// Whether process `proc` may show video in the screen rectangle (x, y, w, h): the rectangle
// lies inside a single rectangle of the process's area.
bool gdi_scrn_video_ok(uint32_t proc, int32_t x, int32_t y, int32_t w, int32_t h);
// Visibility of every process index 0..29 in the current state (1 visible), and the layout
// that applies; also remembers the layout for the next computation.
void gdi_scrn_visibility(uint8_t vis[TSK_PROC_CNT], const gdi_scrn_layout** layout);
// Subtracts list b (bn rectangles) from list a (an rectangles, capacity cap); returns the new
// count of a.
int32_t gdi_scrn_rect_sub(gdi_scrn_rect* a, int32_t an, int32_t cap, const gdi_scrn_rect* b, int32_t bn);

// Forgets the last layout (the state before the first computation).
void gdi_scrn_reset(void);
}
