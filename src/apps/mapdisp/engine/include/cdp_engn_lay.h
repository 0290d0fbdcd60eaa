// Layout helpers that the engine page families share: a gauge's configuration (its record's
// scale, whether it can be drawn, its readout limits), the value source a gauge binds to (the
// invalid value when its record cannot be drawn), a dial's arc, and the measures that keep a
// value clear of its label in the build's fonts.
#pragma once
#include <cstdint>

#include "cdp_engn_cnfg.h"
#include "cdp_gauge_dial.h"
#include "cdp_gauge_engn.h"
#include "cdp_gauge_multi.h"
#include "cdp_gauge_scale.h"
#include "cdp_pg_engn.h"
#include "gdi_draw_util.h"

struct cdp_engn_rec {
  cdp_gauge_scale scale;
  bool valid;
  cdp_engn_range rdout;
};

extern "C" {
// Six invalid value sources.
extern const cdp_gauge_val_src cdp_engn_invalid_src[CDP_GAUGE_CYLS];
// Gauge record n with its readout limits; an undrawable record has no bands.
cdp_engn_rec cdp_engn_rec_get(uint32_t n);
// The items from `item` on as value sources, or the invalid sources when the record is not valid.
const cdp_gauge_val_src* cdp_engn_src(cdp_engn_item* items, uint32_t item, const cdp_engn_rec* r);
// The dial's arc from start to end degrees (end below start: the scale runs the other way).
void cdp_engn_dial_arc(cdp_gauge_dial* g, const cdp_gauge_scale* s, float start, float end);
// Two half dials on one face, the left one's arc left of its centre and the right one's right
// of it: each one's title, and with `readouts` its readout, stands on its own side of the centre
// line, clear of it by half the text gap, on the line a whole dial has it.
void cdp_engn_split_halves(cdp_gauge_dial* left, cdp_gauge_dial* right, bool readouts);

// The least space between the boxes of two texts.
constexpr float CDP_ENGN_TEXT_GAP = 4;
// The left and right edges of a text's box where the placement draws it.
void cdp_engn_text_span(const char* text, const gdi_text_plc* plc, float* left, float* right);
// The same for a text in the texture font of its height.
float cdp_engn_text_right(const char* text, float x, float y, float size, float fx, float fy);
// The left and right edges of a readout's widest text: its invalid form, its least and its
// largest value; its own place when it cannot be measured.
void cdp_engn_rdout_span(cdp_ctx* ctx, const cdp_gauge_rdout_rec* r, uint16_t kind, const char* unit, float* left,
                         float* right);
// How far a text starting at left must move right, in whole pixels, to clear a text ending at right.
float cdp_engn_clearance(float right, float left);

// The box a text takes where it is drawn: left, top, right and bottom edges.
struct cdp_engn_box {
  float x0, y0, x1, y1;
};
// The box of a text at its placement.
cdp_engn_box cdp_engn_text_box(const char* text, const gdi_text_plc* plc);
// The box of a gauge text record in the texture font of its size; an empty record takes none
// (all edges at its place).
cdp_engn_box cdp_engn_txt_box(const cdp_gauge_txt* t);
// The box of a readout's widest text: its invalid form, its least and its largest value; its own
// place when it cannot be measured.
cdp_engn_box cdp_engn_rdout_box(cdp_ctx* ctx, const cdp_gauge_rdout_rec* r, uint16_t kind, const char* unit);
// The box of a time field's widest text: its invalid form or ten hours and more.
cdp_engn_box cdp_engn_time_box(const cdp_time_fld* f);
// Two boxes closer than the text gap both across and down.
bool cdp_engn_boxes_meet(const cdp_engn_box* a, const cdp_engn_box* b);
// A dial whose readout was moved up onto its title: the title's line moves up, as far as the
// readout at its widest needs to stand the text gap under it, measured in the unit's fonts.
void cdp_engn_title_over_rdout(cdp_ctx* ctx, cdp_gauge_dial* g);
// The least height a readout is drawn at to stand clear of a text beside it: the scale labels'.
constexpr float CDP_ENGN_MIN_RDOUT_H = 9;
// A horizontal bar whose title, centred over the bar, meets its readout at the bar's right end: the
// title moves left, as far as the readout at its widest needs, down to starting at the bar's left
// end; where that is not enough, the readout takes the largest size down to CDP_ENGN_MIN_RDOUT_H at
// which the two stand apart (its own size when none does).
void cdp_engn_lin_title_apart(cdp_ctx* ctx, cdp_gauge_lin* g);
// A horizontal bar with a readout at each end whose title, centred between them, meets one of them:
// the title's line moves up to end the text gap above the readouts at their widest.
void cdp_engn_lin_title_over_rdouts(cdp_ctx* ctx, cdp_gauge_lin* g);
// Two readouts side by side that meet at their widest: both take the largest size from a's own
// down to CDP_ENGN_MIN_RDOUT_H at which they stand apart; their own sizes where none does. True when
// they stand apart.
bool cdp_engn_rdouts_apart(cdp_ctx* ctx, cdp_gauge_rdout_rec* a, uint16_t kind_a, const char* unit_a,
                           cdp_gauge_rdout_rec* b, uint16_t kind_b, const char* unit_b);
// A scale gauge's bar labels, in their two rows over the bars, at their widest wider than the bars'
// pitch allows: they take the largest size from their own down to CDP_ENGN_MIN_RDOUT_H at which each
// stands apart from every other label and from the scale's mark texts; their own size where none
// does. True when they stand apart.
bool cdp_engn_scale_lbls_apart(cdp_ctx* ctx, cdp_gauge_scl* g);
// A vertical bar whose title meets its readout at its widest: the title's lines rise to end the text
// gap above it.
void cdp_engn_vbar_title_over_rdout(cdp_ctx* ctx, cdp_gauge_lin* g);
// A row of vertical bars in a frame whose inner edges are x0 and x1: where a readout at its widest,
// at its place beside its bar's top, reaches past the frame's edge less the text gap or meets another
// bar's readout or title, every readout stands centred over its bar, ending the text gap above it.
// Then the titles rise together, as far as the one that needs most must to end the text gap above its
// readout.
void cdp_engn_vbar_row_rdouts(cdp_ctx* ctx, cdp_gauge_lin* const* bars, uint32_t n, float x0, float x1);
// The hub of a dial's cover picture: its radius as a part of the dial's height (13 of 136 pixels).
constexpr float CDP_ENGN_HUB_R = 0.095f;
// The row where a dial's hub ends.
float cdp_engn_hub_foot(const cdp_gauge_dial* g);
// A dial whose readout, under its title under the hub, reaches past `bottom` (the top of what stands
// under the dial) or meets the title: the title and the readout stand on one line that ends the
// text gap above bottom, the title left of the readout, the pair centred on the hub's centre; the
// readout takes the largest size down to CDP_ENGN_MIN_RDOUT_H at which the pair fits across the
// dial and the readout, where it lies under the hub, ends half the text gap under it (the least
// size when none does). The readout's left edge stands after the title. False, nothing moved, where the two fit as they stand.
bool cdp_engn_dial_title_beside_rdout(cdp_ctx* ctx, cdp_gauge_dial* g, float bottom);
// How far a text whose top is at top must move down, in whole pixels, to clear a text whose bottom
// is at bottom.
float cdp_engn_drop(float bottom, float top);
}

// A readout's size stepped down from its own, a point at a time to CDP_ENGN_MIN_RDOUT_H, until
// apart() holds; its own size again where it never does. Whether apart() holds at the end.
template <class Apart>
bool cdp_engn_shrink_until_apart(float& size, Apart apart) {
  const float own = size;
  while (!apart() && size - 1 >= CDP_ENGN_MIN_RDOUT_H) size -= 1;
  if (apart()) return true;
  size = own;
  return false;
}
