// The linear gauge: a vertical or horizontal scale with colour bands, value marks, labels, up
// to six pointers and three readouts, laid out once by the page and kept as the field's state.
#pragma once
#include <cstddef>
#include <cstdint>

#include "cdp_gauge_zone.h"
#include "gdi_draw_util.h"

enum : uint32_t {
  CDP_GAUGE_SCALE_PTS = 10,
  CDP_GAUGE_MARKS = 50,       // mark slots; a mark may take 0..49, next_slot hands out 0..48
  CDP_GAUGE_LAST_MARK = 49,
  CDP_GAUGE_LIN_PTRS = 6,
  CDP_GAUGE_LIN_RDOUTS = 3,
  CDP_GAUGE_LIN_LBLS = 2,
  CDP_GAUGE_LBL_CHARS = 20,   // characters of a gauge label kept
  CDP_GAUGE_MARK_CHARS = 7,
  CDP_GAUGE_PTR_SHAPE = 2,
  CDP_GAUGE_RDOUT_KIND = 10,
};

// Gauge scale as the page gives it: the colour range boundaries, each point's zone applying
// beyond it and its extra value (the band colour of a linear gauge).
struct cdp_gauge_scale {
  uint8_t count;  // at most 10 points are read
  uint8_t rsvd[3];
  float min, max;
  float val[CDP_GAUGE_SCALE_PTS];
  uint32_t extra[CDP_GAUGE_SCALE_PTS];
  uint8_t zone[CDP_GAUGE_SCALE_PTS];
  uint8_t rsvd2[2];
};
static_assert(sizeof(cdp_gauge_scale) == 104);
static_assert(offsetof(cdp_gauge_scale, min) == 4 && offsetof(cdp_gauge_scale, max) == 8);
static_assert(offsetof(cdp_gauge_scale, val) == 12 && offsetof(cdp_gauge_scale, extra) == 52 &&
              offsetof(cdp_gauge_scale, zone) == 92);

// A value the page keeps up to date: the position moves pointers, the reading colours them.
struct cdp_gauge_val_src {
  uint32_t rsvd;
  float pos;
  float reading;
};
static_assert(sizeof(cdp_gauge_val_src) == 12 && offsetof(cdp_gauge_val_src, pos) == 4 &&
              offsetof(cdp_gauge_val_src, reading) == 8);

// Gauge text record: place, colours (box 0: no box), text, anchor fractions and size.
struct cdp_gauge_txt {
  float x, y;
  uint32_t box_clr, txt_clr;
  char text[24];
  float fx, fy;
  float size;
};
static_assert(sizeof(cdp_gauge_txt) == 52 && offsetof(cdp_gauge_txt, text) == 16 && offsetof(cdp_gauge_txt, fx) == 40);

// Readout: place, colours, the bound reading, its limits, anchor fractions and size.
struct cdp_gauge_rdout_rec {
  float x, y;
  uint32_t box_clr, txt_clr, oor_clr;
  uint32_t rsvd;
  const float* value;
  float min, max;
  float fx, fy;
  float size;
  uint32_t rsvd2;
};
static_assert(sizeof(cdp_gauge_rdout_rec) == 56 && offsetof(cdp_gauge_rdout_rec, value) == 24 &&
              offsetof(cdp_gauge_rdout_rec, min) == 32 && offsetof(cdp_gauge_rdout_rec, size) == 48);

// How a readout prints: value kind, unit text (empty: none) and the conversion option.
struct cdp_gauge_rdout_fmt {
  uint16_t kind;
  char unit[8];
  uint8_t cnvt_opt;
  uint8_t no_unit;   // 1: the number alone, where the gauge's title names its unit
};
static_assert(sizeof(cdp_gauge_rdout_fmt) == 12);

// Mark slot: a tick from its inner to its outer point and its label. The label's anchor
// fractions are its texture coordinates across the text.
struct cdp_gauge_mark {
  float x1, y1, x2, y2;
  float width;
  uint32_t clr;
  cdp_gauge_txt lbl;
};
static_assert(sizeof(cdp_gauge_mark) == 76 && offsetof(cdp_gauge_mark, lbl) == 24);

// Colour band between two positions along the scale (from the reference end), lying across the
// scale at the edge coordinate shifted by the offset, `thick` pixels deep (towards lower
// coordinates; a mirrored band's depth is negative and it grows the other way).
struct cdp_gauge_band {
  float pos0, pos1;
  float edge;
  float ofst;
  float thick;
  uint32_t clr;
};
static_assert(sizeof(cdp_gauge_band) == 24);

// Pointer: where it stands across the scale (x for a vertical gauge, y for a horizontal one) and
// its inner point there, its size (w across x, h across y), the sense it points in across the
// scale (+1 towards growing coordinates, -1 the other way) with the drawing's direction code,
// shape, colours, text and the text's anchor fractions.
struct cdp_gauge_ptr {
  float at, inner;
  float w, h;
  float dir;
  int32_t dir_code;
  int32_t shape;
  uint32_t fill, outline;
  char text[8];
  float txt_size;
  float fx, fy;
};
static_assert(sizeof(cdp_gauge_ptr) == 56 && offsetof(cdp_gauge_ptr, text) == 36);

enum : uint32_t { CDP_GAUGE_LIN_TBL_PTS = 6 };   // rows of a linear gauge's value-to-place table

// Geometry: the reference point (the right edge and the bottom of a vertical gauge, the left
// edge and the bottom of a horizontal one), the box size and the value-to-place table: tbl_n rows
// (2 to 6; 0 counts as 2), ascending in value, [min, max] to [0, length] unless a page gives the
// scale points their own places.
struct cdp_gauge_lin_geom {
  float ref_x, ref_y;
  float w, h;
  utl_interp_row tbl[CDP_GAUGE_LIN_TBL_PTS];
  uint8_t tbl_n;
};
static_assert(offsetof(cdp_gauge_lin_geom, tbl) == 16 && offsetof(cdp_gauge_lin_geom, tbl_n) == 88);

// Linear gauge record (field type 105).
struct cdp_gauge_lin {
  float x, y, w, h;                               // 0
  float min, max;                                 // 16
  uint8_t vertical;                               // 24: 1 scale along y
  uint8_t ptr_cnt;                                // 25
  uint8_t rdout_cnt;                              // 26
  uint8_t mark_cnt;                               // 27
  uint8_t band_cnt;                               // 28
  uint8_t hide_bands, hide_ptrs, hide_rdouts;     // 29
  uint8_t hide_box, hide_marks, hide_lbls;        // 32
  uint8_t rdout_clr_mode;                         // 35
  uint8_t mirrored;                               // 36: 1 after an odd number of mirrors
  const float* pos[CDP_GAUGE_LIN_PTRS];           // 40
  const float* reading[CDP_GAUGE_LIN_PTRS];       // 88
  cdp_gauge_ptr ptrs[CDP_GAUGE_LIN_PTRS];         // 136
  cdp_gauge_band bands[CDP_GAUGE_SCALE_PTS];      // 472
  cdp_gauge_mark marks[CDP_GAUGE_MARKS];          // 712
  cdp_gauge_txt lbls[CDP_GAUGE_LIN_LBLS];         // 4512
  cdp_gauge_rdout_rec rdouts[CDP_GAUGE_LIN_RDOUTS];  // 4616
  cdp_gauge_rdout_fmt rdout_fmt;                  // 4784
  cdp_gauge_zone_st zones[CDP_GAUGE_LIN_PTRS];    // 4796
  cdp_gauge_rng rngs[CDP_GAUGE_SCALE_PTS];        // 4964
  cdp_gauge_lin_geom geom;                        // 5044
};
static_assert(offsetof(cdp_gauge_lin, vertical) == 24 && offsetof(cdp_gauge_lin, mark_cnt) == 27);
static_assert(offsetof(cdp_gauge_lin, mirrored) == 36);
static_assert(offsetof(cdp_gauge_lin, pos) == 40 && offsetof(cdp_gauge_lin, reading) == 88);
static_assert(offsetof(cdp_gauge_lin, ptrs) == 136 && offsetof(cdp_gauge_lin, bands) == 472);
static_assert(offsetof(cdp_gauge_lin, marks) == 712 && offsetof(cdp_gauge_lin, lbls) == 4512);
static_assert(offsetof(cdp_gauge_lin, rdouts) == 4616 && offsetof(cdp_gauge_lin, rdout_fmt) == 4784);
static_assert(offsetof(cdp_gauge_lin, zones) == 4796 && offsetof(cdp_gauge_lin, rngs) == 4964);
static_assert(offsetof(cdp_gauge_lin, geom) == 5044);

// A value mark as pages list them: value, tick length as a fraction of the box across the
// scale (from the reference edge outward, a negative length inward into the box, as the ticks
// run), and its text.
struct cdp_gauge_mark_item {
  float value;
  float len;
  char text[8];
};
static_assert(sizeof(cdp_gauge_mark_item) == 16);

// The layout every linear gauge starts from: box, scale limits, geometry, one pointer, labels and
// readouts, no bands and no marks.
void cdp_gauge_lin_layout(cdp_gauge_lin* g, const char* label, const cdp_gauge_scale* scale, float x, float y,
                          float w, float h, uint8_t v);

extern "C" {
// One pointer (v: vertical), or two pointers "L" and "R" on both sides of the centre line.
void cdp_gauge_lin_init(cdp_gauge_lin* g, const char* label, const cdp_gauge_scale* scale, float x, float y, float w,
                        float h, uint8_t v);
void cdp_gauge_lin_init_ext(cdp_gauge_lin* g, const char* label, const cdp_gauge_scale* scale, float x, float y,
                            float w, float h, uint8_t v, uint8_t two);
// Three pointers: "L" and "R" as the two-pointer gauge has them and "C" on the centre line,
// pointing as "L"; three readouts, the third centred above the box.
void cdp_gauge_lin_init3(cdp_gauge_lin* g, const char* label, const cdp_gauge_scale* scale, float x, float y,
                         float w, float h, uint8_t v);
// Colour bands and range table from the scale's points (at most 10): band depth `frac` of the box
// across the scale, shifted by `side` times the depth from the reference edge.
void cdp_gauge_lin_calc_posns(const cdp_gauge_scale* scale, float frac, float side, cdp_gauge_lin* g);
// Position along the scale of a value (clamped to [0, length]).
float cdp_gauge_lin_pos(const cdp_gauge_lin* g, float value);
// Binds up to three sources (positions, readings, and the readouts when `rdout`); the next item.
const cdp_gauge_val_src* cdp_gauge_lin_bind_vals(const cdp_gauge_val_src* src, uint32_t count, uint8_t rdout,
                                                 cdp_gauge_lin* g);
void cdp_gauge_lin_set_pt(float min, float max, cdp_gauge_lin* g);
void cdp_gauge_lin_set_ptr_size(uint32_t idx, cdp_gauge_lin* g);
// The next free mark slot, -1 once slot 49 is used.
int32_t cdp_gauge_lin_next_slot(cdp_gauge_lin* g);
void cdp_gauge_lin_add_mark(const cdp_gauge_mark_item* item, uint32_t slot, cdp_gauge_lin* g);
void cdp_gauge_lin_add_marks(const cdp_gauge_mark_item* items, uint32_t count, uint32_t first, cdp_gauge_lin* g);
// Ticks from the scale minimum every `step` (every `interval` when the step is 0), each n-th one
// `len` long, n = interval / step rounded, the others 0.6 of it: on both sides of the reference
// edge (a: -len, then +len) or on one (b). The mark count becomes the number of ticks.
void cdp_gauge_lin_draw_ticks_a(float interval, float step, float len, cdp_gauge_lin* g);
void cdp_gauge_lin_draw_ticks_b(float interval, float step, float len, cdp_gauge_lin* g);
// Scale labels every `step` from the minimum, `fmt` applied to factor times the displayed value
// (at most 7 characters), in the mark slots from 0.
void cdp_gauge_lin_draw_scale_lbls(float step, const char* fmt, float factor, float size, cdp_gauge_lin* g);
// Binds the source with the largest valid reading as pointer 0 and readout 0 and numbers the
// pointer with it (from 1); nothing changes when no reading is valid.
void cdp_gauge_lin_bind_max(const cdp_gauge_val_src* src, uint32_t count, cdp_gauge_lin* g);
// Both label records back at the box's x with empty texts.
void cdp_gauge_lin_rst_ndls(cdp_gauge_lin* g);
// Mirrors the gauge across its box (left to right when vertical, top to bottom otherwise); its
// bands and its invalid markers come out on the other side inside the box.
void cdp_gauge_lin_mirror(cdp_gauge_lin* g);
// Two pointers "L" and "R" 4 pixels either side of the centre line and three readouts right of
// the box; bands 0.24 deep at the middle of the reference edge.
void cdp_gauge_lin_init_lr(cdp_gauge_lin* g, const char* label, const cdp_gauge_scale* scale, float x, float y,
                           float w, float h, uint8_t v);
}
