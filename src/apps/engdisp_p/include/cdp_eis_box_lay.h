// Value boxes stacked in a column of an engine strip: a box's readout stands at its bottom left
// and its title centred over it, so where the boxes stand closer than a title and a readout are
// high, a readout runs into the title or the text under it. These measures keep them apart in
// the build's fonts, moving a text only as far as the text beside it needs.
#pragma once
#include <cstdint>

#include "cdp_gauge_box.h"
#include "cdp_gauge_lin.h"
#include "cdp_main.h"

// The box a text takes: left, top, right and bottom edges, in pixels of the strip.
struct cdp_eis_text_box {
  float x0, y0, x1, y1;
};

extern "C" {
// The widest box that a value box's first readout takes: its invalid box, its invalid form and
// its least and largest values. False when it cannot be measured.
bool cdp_eis_box_rdout_span(cdp_ctx* ctx, const cdp_gauge_tri* g, cdp_eis_text_box* out);
// The box of a value box's title where it is drawn.
cdp_eis_text_box cdp_eis_box_title_span(const cdp_gauge_tri* g);
// Moves a value box's title right, as far as it must and never past the box's right edge, to
// stand clear of the readout of the box above it where their lines meet.
void cdp_eis_box_title_clear(cdp_ctx* ctx, const cdp_gauge_tri* above, cdp_gauge_tri* g);
// Raises a value box's readouts, as far as they must, to end above the text under them where the
// two meet.
void cdp_eis_box_rdout_raise(cdp_ctx* ctx, cdp_gauge_tri* g, const cdp_eis_text_box* below);
// The widest box that readout i (0 to 2) of a value box takes, as cdp_eis_box_rdout_span measures
// the first. False when it cannot be measured or there is no such readout.
bool cdp_eis_box_rdout_span_of(cdp_ctx* ctx, const cdp_gauge_tri* g, uint32_t i, cdp_eis_text_box* out);
// Gives a value box's two corner readouts, where at their widest they come closer than the gap
// between two texts, the largest size from theirs down to min_size at which they stand apart;
// their own size where none does.
void cdp_eis_box_rdouts_apart(cdp_ctx* ctx, cdp_gauge_tri* g, float min_size);
// The widest box that readout i of a linear gauge takes showing any value from its least to its
// largest. False when it cannot be measured or there is no such readout.
bool cdp_eis_lin_rdout_span_of(cdp_ctx* ctx, const cdp_gauge_lin* g, uint32_t i, cdp_eis_text_box* out);
// Gives a linear gauge's readouts, which stand on its title's line, where at their widest they come
// closer than the gap between two texts to its title or to each other, the largest size from theirs
// down to min_size at which all stand apart; their own size where none does. True when they stand
// apart.
bool cdp_eis_lin_rdouts_apart(cdp_ctx* ctx, cdp_gauge_lin* g, float min_size);
// A one-readout linear gauge whose readout, at the gauge's right end, meets its centred title at
// every size down to min_size: the title moves left, as far as the readout at its own size needs
// and never past the gauge's left end, and the readout then takes the largest size down to min_size
// at which the two stand apart. False, with the title and the readout left as they were, where
// none does.
bool cdp_eis_lin_title_left(cdp_ctx* ctx, cdp_gauge_lin* g, float min_size);
// Moves a two-readout linear gauge's readouts from its title's line to the line under the gauge,
// ending above `bottom`: the first left-aligned inward of the scale's left end label, the second
// right-aligned inward of the right one, at the largest size from theirs down to min_size at which
// they stand apart from each other, the labels and the gauge. False, with the readouts left as
// they were, where no size does.
bool cdp_eis_lin_rdouts_under(cdp_ctx* ctx, cdp_gauge_lin* g, float bottom, float min_size);
}
