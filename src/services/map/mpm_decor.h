// View decorations drawn by the composition: the target lines of the line requests and the
// range box in the lower right corner with the icons of the active overlays.
#pragma once
#include <cstdint>

#include "mpm.h"
#include "mpm_nrst.h"

enum : uint32_t {
  MPM_DECOR_ICONS_MAX = 8,
  MPM_ICON_STEP = 25,
};

// The range box's frames: the box, and the icon frame of narrow displays (width 0: none).
struct mpm_range_box_rect {
  int16_t x, y, w, h;
};

extern "C" {
// The kind and positions of the lines the request record asks for; the number of lines (0..2).
uint32_t mpm_target_line_ends(mpm_view* v, int32_t* kind, int32_t (*ends)[4]);
// The same for a given line-request record (kind 1: the aircraft to the track vector's end).
uint32_t mpm_line_rqst_ends(mpm_view* v, const uint8_t* rqst, int32_t* kind, int32_t (*ends)[4]);
// The overlay icons of the range box (bitmap ids, in order, room for MPM_DECOR_ICONS_MAX), the
// weather products' last; their number.
uint32_t mpm_range_box_icons(const mpm_view* v, uint16_t* icons);
// The range box and the icon frame of a view with n icons.
void mpm_range_box_layout(const mpm_view* v, uint32_t n, mpm_range_box_rect* box, mpm_range_box_rect* icons);
void mpm_draw_bevel_box(GFX_ctx* c, int16_t x, int16_t y, int16_t w, int16_t h);
// The three separator lines (colours 16, 6 and 9, from x rightwards) of h rows from y between a
// wide range box's icons and its range text.
void mpm_draw_icon_separators(GFX_ctx* c, int16_t x, int16_t y, int16_t h);
// The pointer information box's copy of the item the view keeps and of the view's pointer item
// id, taken under the view's pointer-data lock and the projection lock without waiting: false
// when either is busy or the pointer has not moved.
bool mpm_ptr_info_take(mpm_view* v, mpm_ptr_item* out, uint32_t* view_item);
// Whether the box still shows at the time: less than 5 s after the last nearest search.
bool mpm_ptr_info_current(uint32_t now_ms);
}
