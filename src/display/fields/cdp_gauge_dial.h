// The dial gauge (field type 104): a circular scale of 225 degrees from 150 (or a half dial of
// 180 from 170) with coloured range arcs, an outline arc, ticks, labels and value marks, a main
// needle with its readout and up to four further needles.
#pragma once
#include <cstdint>

#include "cdp_gauge_cmn.h"

enum : uint32_t {
  CDP_GAUGE_DIAL_NDLS = 4,
  CDP_GAUGE_DIAL_ARC_PTS = 49,
  CDP_GAUGE_DIAL_SHAPE = 41,
  CDP_GAUGE_DIAL_COVER_TEX = 46,
  CDP_GAUGE_DIAL_RANGE_TEX = 39,
  CDP_GAUGE_DIAL_TBL_PTS = 6,                       // rows of a dial's value-to-sweep table
  CDP_GAUGE_DIAL_RNGS = CDP_GAUGE_SCALE_PTS + 1,    // the scale's points and one entry beyond them
};

// A needle: the dial's centre and radius, its length, angle (degrees), colours and shape code.
// The main needle's width follows its length; its tip stands a quarter of the length inside the
// rim unless `tip` gives the tip's distance from the centre as a fraction of the radius.
struct cdp_gauge_ndl {
  float cx, cy, r, len;
  float angle, angle2;
  uint32_t fill, outline;
  int32_t shape;
  float tip;
};

// A further needle: its value, a second value (for shapes other than 9) and the needle.
struct cdp_gauge_dial_ndl {
  const float* v1;
  const float* v2;
  cdp_gauge_ndl ndl;
};

struct cdp_gauge_dial {
  float x, y, w, h;
  float min, max;
  float inv_x, inv_y, inv_w, inv_h;
  const float* pos;
  const float* reading;
  cdp_gauge_dial_ndl ndls[CDP_GAUGE_DIAL_NDLS];
  float start, end;
  // Value to offset along the sweep: tbl_n rows (2 to 6; 0 counts as 2), ascending in value.
  utl_interp_row tbl[CDP_GAUGE_DIAL_TBL_PTS];
  uint8_t tbl_n;
  cdp_gauge_ndl main;
  // The outline arc's points and the angles they were built for.
  float arc[2 * CDP_GAUGE_DIAL_ARC_PTS];
  int32_t arc_cnt;
  float arc_start, arc_end;
  cdp_gauge_txt lbls[2];
  cdp_gauge_rdout_rec rdout;
  cdp_gauge_rdout_fmt rdout_fmt;
  cdp_gauge_mark marks[CDP_GAUGE_MARKS];
  uint8_t mark_cnt;
  uint8_t hide_ticks, hide_ndl, hide_rdout, hide_arc, hide_marks, hide_lbls;
  uint8_t rdout_clr_mode;
  cdp_gauge_zone_st zone;
  cdp_gauge_rng rngs[CDP_GAUGE_SCALE_PTS];
  // The range arcs: each entry's end angle and colour. The entry after the scale's points ends
  // beyond the scale (9.9e24) and has no colour; a page may give it one, and it then runs from
  // the last point to the end of the sweep.
  float rng_angle[CDP_GAUGE_DIAL_RNGS];
  uint32_t rng_clr[CDP_GAUGE_DIAL_RNGS];
};

extern "C" {
void cdp_gauge_dial_init(cdp_gauge_dial* g, const char* label, const cdp_gauge_scale* scale, float x, float y, float w,
                         float h);
void cdp_gauge_dial_init_half(cdp_gauge_dial* g, const char* label, const cdp_gauge_scale* scale, float x, float y,
                              float w, float h);
void cdp_gauge_dial_calc_marks(const cdp_gauge_scale* scale, cdp_gauge_dial* g);
void cdp_gauge_dial_bind_val(const cdp_gauge_val_src* src, uint8_t rdout, cdp_gauge_dial* g);
void cdp_gauge_dial_set_box(float x, float y, float w, float h, cdp_gauge_dial* g);
void cdp_gauge_dial_set_pt(float min, float max, cdp_gauge_dial* g);
void cdp_gauge_dial_set_lbl(uint32_t idx, int32_t shape, const float* value, cdp_gauge_dial* g);
void cdp_gauge_dial_add_arcs(const cdp_gauge_mark_item* items, uint32_t count, uint32_t first, cdp_gauge_dial* g);
// The next free mark slot, -1 once slot 49 is used.
int32_t cdp_gauge_dial_next_slot(cdp_gauge_dial* g);
void cdp_gauge_draw_ticks(float interval, float step, float len, cdp_gauge_dial* g);
void cdp_gauge_draw_scale_lbls(float step, const char* fmt, float factor, float rfactor, float size, cdp_gauge_dial* g);
// The angle of a value on the dial, kept between the start and end angles.
float cdp_gauge_dial_angle(const cdp_gauge_dial* g, float value);
uint32_t cdp_fld_dial_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
}
