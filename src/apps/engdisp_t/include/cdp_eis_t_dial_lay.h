// Dials stacked closer than they are high: a dial's label and readout stand under its hub, where
// the arc of the dial below it runs. These measures find each text a place, in the build's fonts,
// clear of every arc, needle sweep, hub, scale label and text near it: its own place when that is
// clear, else beside the hub (the readout right of it, the label left or right of it), the readout at the
// largest size that fits.
#pragma once
#include <cstdint>

#include "cdp_gauge_box.h"
#include "cdp_gauge_dial.h"
#include "cdp_gauge_lin.h"
#include "cdp_main.h"

enum : uint32_t { CDP_EIS_T_KEEP_BOXES = 48, CDP_EIS_T_KEEP_SECTORS = 8 };

// A box a text or a part of a gauge takes: left, top, right and bottom edges in strip pixels.
struct cdp_eis_t_box {
  float x0, y0, x1, y1;
};

// A ring sector a dial's arc and needle cover: centre, inner and outer radius, start and end
// angle (degrees, y downwards).
struct cdp_eis_t_sector {
  float cx, cy, r0, r1, a0, a1;
};

// What the texts being placed must stand clear of: boxes, and the sectors of arcs and sweeps.
struct cdp_eis_t_keep {
  cdp_eis_t_box box[CDP_EIS_T_KEEP_BOXES];
  uint32_t box_n;
  cdp_eis_t_sector sector[CDP_EIS_T_KEEP_SECTORS];
  uint32_t sector_n;
  float x_max;   // the strip's last column a text may take
};

extern "C" {
// An empty list for a strip whose texts end at column x_max.
void cdp_eis_t_keep_init(cdp_eis_t_keep* k, float x_max);
// Adds a box (dropped when the list is full).
void cdp_eis_t_keep_box(cdp_eis_t_keep* k, const cdp_eis_t_box* b);
// Adds what a dial draws besides its label and readout: the sector its needle sweeps and its arc
// covers, from the hub out to the rim, the hub, and its scale labels' boxes.
void cdp_eis_t_keep_dial(const cdp_gauge_dial* g, cdp_eis_t_keep* k);
// True when the box stands at least one pixel clear of every box of the list and of the points
// sampled over its sectors (3 degrees and 3 pixels apart), and inside the strip.
bool cdp_eis_t_keep_clear(const cdp_eis_t_keep* k, const cdp_eis_t_box* b);
// The box of a text placed as the gauge text record places it.
cdp_eis_t_box cdp_eis_t_txt_box(const cdp_gauge_txt* t);
// The box of the dial's readout at its widest: its least and largest values and its invalid form.
// False when it cannot be measured.
bool cdp_eis_t_rdout_box(cdp_ctx* ctx, const cdp_gauge_dial* g, cdp_eis_t_box* out);
// Places the dial's readout, then its label, clear of the list, and adds both to it. A text that
// finds no clear place keeps its own.
void cdp_eis_t_dial_texts_fit(cdp_ctx* ctx, cdp_gauge_dial* g, cdp_eis_t_keep* k);
// A dial whose readout stands beside its label and unit text on their lines: the readout, at its
// widest, moves right as far as it must to stand 4 pixels clear of them, its right edge never
// past x_max.
void cdp_eis_t_dial_rdout_beside_lbls(cdp_ctx* ctx, cdp_gauge_dial* g, float x_max);

// Texts on one line with a readout: labels of linear gauges and titles of value boxes.
// The box of a readout record at its widest in the given format: its invalid box, its invalid
// form and its least and largest values. False when it cannot be measured.
bool cdp_eis_t_rec_rdout_box(cdp_ctx* ctx, const cdp_gauge_rdout_rec* r, const cdp_gauge_rdout_fmt* f,
                             cdp_eis_t_box* out);
// Moves a text left, as far as it must and never left of x_min, to end 4 pixels before the box
// where their lines meet; a text that does not reach the box stays.
void cdp_eis_t_txt_left_of(cdp_gauge_txt* t, const cdp_eis_t_box* b, float x_min);
// A linear gauge's label moved left of the gauge's readouts on its line (cdp_eis_t_txt_left_of),
// at the largest size from its own down to 9 that then stands clear of them; where none does, at
// its own size as far left as it may go.
void cdp_eis_t_lin_lbl_left_of_rdouts(cdp_ctx* ctx, cdp_gauge_lin* g, float x_min);
// A linear gauge whose label stands between its two readouts on one line: the label at the
// largest size from its own down to 9 that stands 4 pixels clear of both at their widest. False
// when none does; the label then keeps its size.
bool cdp_eis_t_lin_lbl_between_rdouts(cdp_ctx* ctx, cdp_gauge_lin* g);
// Two value boxes stacked closer than a readout and a title are high, so that the first readout
// of the upper box shares a line with the title of the lower one: where that readout, at its
// widest, comes closer than 4 pixels to the title, the title moves right, as far as it must and
// never past its box's right edge, and where that is not enough the upper box's readouts take the
// largest size from theirs down to min_size at which the title, at the largest size from its own
// down to min_size, stands clear beside them. False, with both left as they were, where no size
// does.
bool cdp_eis_t_box_rdout_clear_of_title(cdp_ctx* ctx, cdp_gauge_tri* above, cdp_gauge_tri* below, float min_size);
}
