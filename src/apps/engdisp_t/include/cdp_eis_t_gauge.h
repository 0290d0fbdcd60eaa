// The turbine build's own layout helpers for the linear and dial gauges of its pages: tick labels
// before their ticks, end marks, a dial's drawing box around its arc and marks, and a dial's end
// marks.
#pragma once
#include "cdp_gauge_dial.h"
#include "cdp_gauge_lin.h"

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
}
