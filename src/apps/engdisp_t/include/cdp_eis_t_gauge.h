// The turbine build's own layout helpers for the gauges of its pages: tick labels before their
// ticks, end marks, a dial's drawing box around its arc and marks, a dial's end marks, a bar
// side's labelled ticks, scale points placed at fixed fractions of a scale, and readouts printed in
// the unit their field's label names.
#pragma once
#include "cdp_gauge_dial.h"
#include "cdp_gauge_lin.h"
#include "cdp_gauge_scale.h"

enum : uint32_t { CDP_GAUGE_FRAC_PTS = 5 };   // scale boundaries a page may place by fraction

// A tick as a page lists it: value, length along the side's scale and its label text.
struct cdp_gauge_tick_rec {
  float value;
  float len;
  char text[8];
};
static_assert(sizeof(cdp_gauge_tick_rec) == 16);

extern "C" {
// Each of the 50 tick labels 4 pixels before its tick, anchored at the label's end: along x on a
// vertical gauge, along y on a horizontal one.
void cdp_gauge_lin_set_lbl_pos(cdp_gauge_lin* g);
// End marks in the next free slots: two of length -0.8 at the scale's ends of a vertical gauge,
// four (-0.4 and 0.4 at each end) of a horizontal one.
void cdp_gauge_lin_add_end_marks(cdp_gauge_lin* g);
// The dial's drawing box: the arc walked from its start to its end angle in eight equal steps and
// every mark's end points, less 3 pixels on the left and top, 6 more in width and height.
void cdp_gauge_dial_calc_box(cdp_gauge_dial* g);
// Two end marks of length -0.2 at the dial's minimum and maximum, in the next free slots.
void cdp_gauge_dial_add_end_arcs(cdp_gauge_dial* g);
// The dial's arc from start to end (degrees): its scale spread over the new sweep, the needle at
// the start; marks and bands are laid out again by the caller.
void cdp_gauge_dial_set_arc(cdp_gauge_dial* g, float start, float end);
// The engine dial of the full-window pages, laid out in its box on its gauge record: the arc from
// 160 to 350 degrees (narrow window: 170 to 330), the bands from the record, the label centred 8
// pixels above the centre and the unit text 6 below it (font height 9), the readout right of the
// box at the centre's height (narrow: further right and 6 pixels higher), anchored right and top,
// text height 15, the invalid box as wide as the dial and 0.69 of its height (narrow: 0.6), and
// the two end marks.
void cdp_gauge_dial_lay_engine(cdp_gauge_dial* g, const char* label, const char* unit, const cdp_gauge_scale* s,
                               float x, float y, float side, bool narrow);
// Tick `index` of side `side` of a bar gauge from a tick record: from the side's axis, `len`
// times the column width long, its label text (7 characters) at the side's label x and the
// tick's height, font height 9, centred; side 1's ticks start 1 pixel left of its axis.
void cdp_gauge_tick_lbl_set(const cdp_gauge_tick_rec* tick, uint32_t index, cdp_gauge_bar* g, uint32_t side);
// The scale points placed at fixed fractions: the scale's minimum at the start, boundary k
// (k < the scale's count, at most 5) at frac[k] of the dial's sweep or of the linear gauge's
// length. Bands and marks are laid out again by the caller.
void cdp_gauge_dial_set_frac_pts(const cdp_gauge_scale* s, const float* frac, cdp_gauge_dial* g);
void cdp_gauge_lin_set_frac_pts(const cdp_gauge_scale* s, const float* frac, cdp_gauge_lin* g);
// A readout printed as value kind `kind` converted into display unit `unit` (a unit code of the
// unit conversion) whatever the unit settings, the number alone: the field's label or unit text
// names the unit.
void cdp_gauge_rdout_in_unit(cdp_gauge_rdout_fmt* f, uint16_t kind, uint8_t unit);
}
