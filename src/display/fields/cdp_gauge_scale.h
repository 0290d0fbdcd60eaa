// The engine pages' composite gauges: the scale gauge (field type 111: a vertical scale with
// bands, ticks and labels beside a cylinder bar graph whose values stand as labels above its
// bars), the dial over its background (110) and the two-sided bar gauge (109).
#pragma once
#include <cstdint>

#include "cdp_gauge_dial.h"
#include "cdp_gauge_multi.h"

enum : uint32_t {
  CDP_GAUGE_BAR_SIDES = 2,
  CDP_GAUGE_DIAL_BG_TEX = 47,
};

// Scale gauge (type 111).
struct cdp_gauge_scl {
  float x, y, w, h;
  cdp_gauge_multi bars;
  gdi_band_rec bands[CDP_GAUGE_SCALE_PTS];
  uint8_t band_cnt;
  gdi_axis_rec axis;
  cdp_gauge_mark marks[CDP_GAUGE_MARKS];
  uint8_t mark_cnt;
  uint8_t hide_bands, hide_graph, hide_lbls, hide_axis, hide_marks;
};

// Dial gauge over its background texture (type 110).
struct cdp_gauge_dial_inset {
  float x, y, w, h;
  cdp_gauge_dial dial;
  uint32_t tex;
  uint8_t hide_dial, hide_bg;
};

// One side (column) of the bar gauge.
struct cdp_gauge_bar_side {
  gdi_axis_rec col;
  const float* pos;
  const float* reading;
  const float* marker;
  const float* ptr;
  uint8_t ptr_style;
  cdp_gauge_rdout_rec rdout;
  gdi_band_rec bar;
  gdi_band_rec bands[CDP_GAUGE_SCALE_PTS];
  uint8_t band_cnt;
  cdp_gauge_rng rngs[CDP_GAUGE_SCALE_PTS];
  cdp_gauge_mark marks[CDP_GAUGE_MARKS];
  uint8_t mark_cnt;
  float mark_lbl_x;
  cdp_gauge_txt lbl;
  cdp_gauge_zone_st zone;
};

// Bar gauge (type 109): one or two columns with bands, ticks, pointers, bars, readouts, labels
// and titles.
struct cdp_gauge_bar {
  float x, y, w, h;
  float min, max;
  cdp_gauge_bar_side sides[CDP_GAUGE_BAR_SIDES];
  cdp_gauge_txt titles[2];
  uint8_t col_cnt;
  cdp_gauge_rdout_fmt rdout_fmt;
  uint8_t bar_style;
  uint8_t hide_bands, hide_bars, hide_markers, hide_axes, hide_ptrs, hide_marks;
  uint8_t lbl_opt, rdout_opt, title_opt;
};

extern "C" {
// ---- scale gauge ----
void cdp_gauge_scale_init(cdp_gauge_scl* g, const char* label, const cdp_gauge_scale* scale, float x, float y,
                          float w, float h, uint32_t n);
void cdp_gauge_scale_init_dflt(cdp_gauge_scl* g, const char* label, const cdp_gauge_scale* scale, float x, float y,
                               float w, float h);
uint32_t cdp_gauge_scale_draw_ticks(float major, float minor, float len, cdp_gauge_scl* g);
void cdp_gauge_scale_add_lbls(float step, uint32_t idx_step, const char* fmt, float factor, uint8_t opt,
                              cdp_gauge_scl* g);
void cdp_gauge_scale_add_marks(const cdp_gauge_mark_item* items, uint32_t count, uint32_t first, cdp_gauge_scl* g);
void cdp_gauge_scale_set_bands(const cdp_gauge_scale* scale, float wf, cdp_gauge_scl* g);
void cdp_gauge_scale_set_orgn(float min, float max, cdp_gauge_scl* g);
uint32_t cdp_fld_scale_gauge_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);

// ---- dial over its background ----
void cdp_gauge_dial_init_inset(cdp_gauge_dial_inset* g, const char* label, const cdp_gauge_scale* scale, float x,
                               float y, float w, float h);
void cdp_gauge_dial_init_inset2(cdp_gauge_dial_inset* g, const char* label, const cdp_gauge_scale* scale, float x,
                                float y, float w, float h);
void cdp_gauge_dial_calc(const cdp_gauge_scale* scale, cdp_gauge_dial_inset* g);
void cdp_gauge_dial_set_pt2(float min, float max, cdp_gauge_dial_inset* g);
void cdp_gauge_dial_add_arcs2(const cdp_gauge_mark_item* items, uint32_t count, uint32_t first,
                              cdp_gauge_dial_inset* g);
uint32_t cdp_fld_dial_gauge_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);

// ---- bar gauge ----
void cdp_gauge_bar_init_cmn(cdp_gauge_bar* g, const char* label, const cdp_gauge_scale* scale, float x, float y,
                            float w, float h);
void cdp_gauge_bar_init_single(cdp_gauge_bar* g, const char* label, const cdp_gauge_scale* scale, float x, float y,
                               float w, float h);
void cdp_gauge_bar_init_dual(cdp_gauge_bar* g, const char* label, const cdp_gauge_scale* scale, float x, float y,
                             float w, float h);
void cdp_gauge_bar_set_bands(uint32_t side, const cdp_gauge_scale* scale, float wf, cdp_gauge_bar* g);
void cdp_gauge_bar_set_bands_both(const cdp_gauge_scale* scale, float wf, cdp_gauge_bar* g);
void cdp_gauge_bar_add_marks(const cdp_gauge_mark_item* items, uint32_t count, uint32_t first, cdp_gauge_bar* g,
                             uint32_t side);
void cdp_gauge_bar_bind_both(const cdp_gauge_mark_item* items, uint32_t count, uint32_t first, cdp_gauge_bar* g);
uint32_t cdp_gauge_bar_add_mark_both(float value, float len, cdp_gauge_bar* g);
uint32_t cdp_gauge_draw_ticks_both(float major, float minor, float len, cdp_gauge_bar* g);
void cdp_gauge_bar_add_lbls_both(float step, const char* fmt, float factor, float size, cdp_gauge_bar* g);
void cdp_gauge_bar_set_lbl(float value, const char* fmt, float factor, float size, uint32_t index, cdp_gauge_bar* g);
// Side i keeps the position and reading of item i (the first two); with rdout the reading is
// its readout's value. The address 8 bytes into the item after the last one bound.
const void* cdp_gauge_pair_bind_vals(const cdp_gauge_val_src* src, uint32_t count, uint8_t rdout, cdp_gauge_bar* g);
void cdp_gauge_pair_set_pt(float min, float max, cdp_gauge_bar* g);
uint32_t cdp_fld_bar_gauge_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
}
