// The map projection: every position of the map task becomes a pixel of a view here, and back.
// The set-up builds a view's projection record once per redraw; the per-point work is integer.
#pragma once
#include <cstdint>

#include "mpm.h"

enum : uint16_t {
  MPM_OUT_BELOW = 1,   // y beyond the height
  MPM_OUT_ABOVE = 2,   // y above the top
  MPM_OUT_RIGHT = 4,   // x beyond the width
  MPM_OUT_LEFT = 8,    // x left of the left edge
  MPM_SCRN_X_CLAMPED = 0x10,
  MPM_SCRN_Y_CLAMPED = 0x20,
};

// A latitude and longitude in semicircles.
struct mpm_posn {
  int32_t lat, lon;
};
struct mpm_pix {
  int32_t x, y;
};
struct mpm_scrn {
  int16_t x, y;
};

// The small traffic window's margin F (40 pixels or 0).
int32_t mpm_utl_small_margin(const mpm_view* v);
// The view's scale for range index ri by its view kind; false for a kind without a rule.
bool mpm_utl_derive_scale(mpm_view* v, uint8_t ri);
// Entry i of the terrain page's range table B of the display size.
float mpm_utl_tbl_b(uint8_t i);
// The aircraft's position in semicircles; false without a fix of 2 or better or a finite position.
bool mpm_utl_fix_posn(mpm_posn* p);

extern "C" {
// Sets up the view's projection record and bounds about the centre; false (non-fatal report,
// record unchanged) when the view has no drawable size or no usable scale.
bool mpm_utl_set_prj(mpm_view* v, const mpm_posn* ctr);
// The outcode of the point against the view grown by the margin on every side.
uint16_t mpm_utl_posn_to_pix(const mpm_posn* p, mpm_pix* out, uint16_t margin, const mpm_prj* prj);
// The pixels and outcodes of a run of n points, each as mpm_utl_posn_to_pix gives it, with the
// record's set-up read once for the run.
void mpm_utl_posns_to_pix(const mpm_posn* p, mpm_pix* out, uint16_t* codes, uint32_t n, uint16_t margin, const mpm_prj* prj);
// The outcode with margin 0 plus the clamp flags of the 16-bit screen point.
uint16_t mpm_utl_posn_to_scrn(const mpm_view* v, const mpm_posn* p, mpm_scrn* out);
void mpm_utl_pix_to_posn(const mpm_view* v, const mpm_scrn* s, mpm_posn* out);
// Clips the buffer's points (u16 count, 2 spare bytes, {i32 lat, i32 lon}...) to the view; the
// result (u16 count, {i16 x, i16 y}...) is written from the buffer's end; its count's address.
uint8_t* mpm_utl_clip_shape(const mpm_view* v, uint8_t* buf, int16_t size, uint8_t closed, uint8_t keep);
// The clipped screen polygon (same output form) of the map tile's coverage rectangle, kept within
// the view plus 5 pixels; an unknown tile gives the empty shape.
uint8_t* mpm_utl_prod_rect(const mpm_view* v, uint16_t tile_idx, uint8_t* buf, int16_t size);
void mpm_utl_get_anchor(mpm_view* v, uint32_t packed, mpm_scrn* out);
// The rotation angle of the view's orientation; true when the effective orientation changed.
bool mpm_utl_get_rot(mpm_view* v, int32_t* angle);
// The heading (semicircles) when one exists; the ground track when it is valid while moving.
bool mpm_utl_heading(int32_t* angle);
bool mpm_utl_moving_track(int32_t* angle);
// The desired track (semicircles) when the navigation task gives one.
bool mpm_utl_desired_track(int32_t* angle);
void mpm_utl_set_spd(mpm_view* v);
}
