// The drawing-only raster fields of the map and list pages: the map scale bar (type 80), the
// vertical scroll bar (79), the scrolling window whose content a page callback draws (72) and the
// segmented bar gauge (74).
#pragma once
#include <cstddef>
#include <cstdint>

#include "cdp_fld.h"

#pragma pack(push, 1)
// Type 80; the field position is the left end of the bar.
struct cdp_fld_scale_desc {
  uint32_t type;
  uint32_t layout;  // bit 0: compact
  int16_t w, h;     // h / 7 is the tick unit
  uint8_t divs;
  uint8_t rsvd0;
  int16_t tick_w;
  uint8_t bg, fg;   // palette indexes: background; bar, ticks and texts
  int16_t rsvd1;
};
// Type 79.
struct cdp_fld_scrl_bar_desc {
  uint32_t type;
  int16_t w, h;
};
// Type 72.
struct cdp_fld_scrl_wndw_desc {
  uint32_t type;
  int16_t frame;  // palette index
  int16_t w, h;
  int16_t rsvd;
};
// Field state of type 74.
struct cdp_fld_bar_state {
  uint8_t flags;  // bit 0 vertical, bit 1 the fraction as a number
  uint8_t margin;
  uint8_t segs;
  uint8_t gap;
  uint8_t num_w;
  uint8_t num_dec;
  int16_t num_box_w;
  int16_t w, h;
  int16_t lit;    // palette index of the lit segments
  int16_t frame;  // palette index of the frame
  uint16_t num_fmt;
  uint8_t rsvd0[2];
  uint32_t num_style;
  uint8_t rsvd1[4];
  float fraction;
};
#pragma pack(pop)
static_assert(sizeof(cdp_fld_scale_desc) == 20);
static_assert(offsetof(cdp_fld_scale_desc, divs) == 12);
static_assert(offsetof(cdp_fld_scale_desc, bg) == 16);
static_assert(sizeof(cdp_fld_scrl_bar_desc) == 8);
static_assert(sizeof(cdp_fld_scrl_wndw_desc) == 12);
static_assert(offsetof(cdp_fld_bar_state, w) == 8);
static_assert(offsetof(cdp_fld_bar_state, num_fmt) == 16);
static_assert(offsetof(cdp_fld_bar_state, num_style) == 20);
static_assert(offsetof(cdp_fld_bar_state, fraction) == 28);

// Field state of type 80: the map's angular width in radians across the pixels it spans; a
// negative extent: not to scale.
struct cdp_fld_scale_state {
  double extent;
  int16_t pixels;
};

// Field state of type 79 (and the scroll bar of lists and scrolling windows).
struct cdp_fld_scrl_bar_state {
  uint16_t total, visible, first;
};

// Draws a scrolling window's content at the content origin (x, y).
typedef void (*cdp_fld_scrl_fn)(cdp_ctx* ctx, int16_t x, int16_t y);
// Field state of type 72.
struct cdp_fld_scrl_wndw_state {
  cdp_fld_scrl_fn draw;
  int16_t content_h;
  int16_t step;    // pixels per knob detent
  int16_t offset;  // pixels scrolled, 0 = top
};

enum : uint32_t {
  CDP_FLD_SCALE_LBL_SIZE = 16,
  CDP_FLD_SCALE_DIVS_MAX = 255,
  CDP_FLD_SCRL_BAR_W = 5,
};

// What a scale bar shows: round length V of the bar's P pixels, in large units (km or NM) when
// big is set, with decimal division labels when dec is set, and the unit text.
struct cdp_fld_scale_plan {
  int32_t v;
  uint8_t big, dec;
  int32_t p;
  const char* unit;
};

// Segments of a bar gauge: each segment's width and height, the step from one to the next and
// how many are lit.
struct cdp_fld_bar_segs {
  int32_t seg_w, seg_h;
  int32_t step;
  int32_t lit;
  int32_t lit_len;  // one segment only: its lit length
};

extern "C" {
uint32_t cdp_fld_scale_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
uint32_t cdp_fld_scrl_bar_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
uint32_t cdp_fld_scrl_wndw_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
uint32_t cdp_fld_bar_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);

void cdp_fld_scale_draw(cdp_ctx* ctx, const cdp_fld_scale_desc* d, int16_t x, int16_t y,
                        const cdp_fld_scale_state* st);
void cdp_fld_scale_not_to_scale(cdp_ctx* ctx, const cdp_fld_scale_desc* d, int16_t x, int16_t y);
// The round length of a bar of B pixels spanning L (metres, or feet unless km is set); false
// when there is nothing to show (L not above 0 or not finite, no divisions).
bool cdp_fld_scale_calc(double len, int32_t bar_px, uint8_t divs, uint8_t km, cdp_fld_scale_plan* out);
// The label of division i (0..divs) of a plan.
void cdp_fld_scale_label(const cdp_fld_scale_plan* plan, uint8_t divs, int32_t i, char* out);

// Draws a vertical scroll bar of w x h at (x, y) for the state.
void cdp_fld_scrl_bar_draw(int16_t x, int16_t y, int16_t w, int16_t h, cdp_ctx* ctx,
                           const cdp_fld_scrl_bar_state* st);

void cdp_fld_bar_draw(cdp_ctx* ctx, int16_t x, int16_t y, const cdp_fld_bar_state* st);
// The segment layout of a bar gauge; false when it has no segments.
bool cdp_fld_bar_layout(const cdp_fld_bar_state* st, cdp_fld_bar_segs* out);
}
