// The weather radar picture: the geometry of the radial edges computed once per scan profile,
// the radials drawn as quads of one colour per run of bins in batches, the range ring labels and
// the status text.
#pragma once
#include <cstddef>
#include <cstdint>

#include "iohub_dru_intf.h"

enum : uint32_t {
  CDP_RDR_EDGES = 258,
  CDP_RDR_RADIALS = 257,
  CDP_RDR_POINTS = 608,
  CDP_RDR_BATCH = 60,          // vertices handed over in one draw
  CDP_RDR_R_MIN = 500,
  CDP_RDR_R_MAX = 600,
  CDP_RDR_RINGS = 4,
  CDP_RDR_RING_PTS = 33,       // the outer horizontal ring: 90 degrees in 2.8125-degree steps
};

// The edge points: for every edge, 608 points (x, y) from the origin outwards.
struct cdp_wx_rdr_geom {
  uint8_t profile;             // 0 horizontal, 1 vertical
  uint16_t radius;
  float ox, oy;
  float pts[CDP_RDR_EDGES][CDP_RDR_POINTS][2];
  float tick[CDP_RDR_EDGES][2][2];   // the outer tick points at R + 20 and R + 28
  // The range rings at R, 0.75 R, 0.5 R and 0.25 R as point lists, x and y apart.
  float ring_x[CDP_RDR_RINGS][CDP_RDR_RING_PTS];
  float ring_y[CDP_RDR_RINGS][CDP_RDR_RING_PTS];
  int32_t ring_n[CDP_RDR_RINGS];
};

// One batch of quads: 3 floats a vertex, 4 a colour.
struct cdp_wx_rdr_batch {
  float v[CDP_RDR_BATCH][3];
  float c[CDP_RDR_BATCH][4];
  uint32_t n;
};

extern "C" {
// The geometry of a profile and radius, with the horizontal origin x of the display size.
void cdp_wx_rdr_geom_init(cdp_wx_rdr_geom* g, uint8_t profile, uint16_t radius, float horiz_ox);
// The same with the vertical origin's y of the display size (the first form takes 319).
void cdp_wx_rdr_geom_init_at(cdp_wx_rdr_geom* g, uint8_t profile, uint16_t radius, float horiz_ox, float vert_oy);
// The radial index of a bearing (horizontal) or tilt (vertical) in degrees: 0..257.
uint16_t cdp_wx_rdr_radial_idx(uint8_t profile, float deg);
// The anchor of range ring k's label (1..4) in the geometry's profile; ring4_x and lbl_ofs are
// the display size's ring-4 label x (horizontal) and label offset (vertical). False for another k.
bool cdp_wx_rdr_ring_anchor(const cdp_wx_rdr_geom* g, uint32_t k, int32_t ring4_x, int32_t lbl_ofs, int32_t* x, int32_t* y);
// The label of range ring k (1..4) for a range code; false when the ring has none.
bool cdp_wx_rdr_ring_label(uint32_t k, uint8_t code, char* out, size_t size);
// The status text's first line ("" none): fault, bad radius, no data, off, warm-up, standby.
const char* cdp_wx_rdr_status(uint8_t fault, uint16_t radius, uint8_t no_data, uint8_t mode, uint32_t warm_up);
// The bins of a radial that the picture shows: the radius, bounded by the edge's points and by
// the record's data.
uint32_t cdp_wx_rdr_max_bins(const cdp_wx_rdr_geom* g);
// The WATCH shading of radials first..last (horizontal scan only): for every valid radial whose
// WATCH start bin lies below R - 2 and within its bins, a grey band from that bin to the
// picture's edge, transparent at the start and half transparent outwards. With `only` the radials
// whose entry there is 0 are left out.
void cdp_wx_rdr_draw_watch(const cdp_wx_rdr_geom* g, const iohub_dru_radial* recs, uint32_t first, uint32_t last,
                           const uint8_t* only);
// The alert strip of radials first..last: a quad between the outer tick points of the radial's
// edges, red for an alert byte of 3 or more, else black.
void cdp_wx_rdr_draw_alerts(const cdp_wx_rdr_geom* g, const iohub_dru_radial* recs, uint32_t first, uint32_t last);
// The sweep marker: a white band from the picture's edge to the inner tick points over the edges
// `edge`, edge + step and edge + 2 step (step -1 for the backward sweep), transparent at the outer
// two; with `erase` the same band in opaque black.
void cdp_wx_rdr_draw_sweep(const cdp_wx_rdr_geom* g, uint32_t edge, int32_t step, bool erase);
// The bearing or tilt line: a cyan band from the origin to the picture's edge, opaque on edge
// `radial` and transparent on the edges either side.
void cdp_wx_rdr_draw_line(const cdp_wx_rdr_geom* g, uint32_t radial);
// Draws radials first..last of the records (indexes beyond 256 are not drawn) with the vertex
// and colour arrays: each run of one colour a quad, at most 60 vertices a draw; an invalid record
// a black quad over its whole radial. The number of quads drawn.
uint32_t cdp_wx_rdr_draw_radials(const cdp_wx_rdr_geom* g, const iohub_dru_radial* recs, uint32_t first, uint32_t last,
                                 cdp_wx_rdr_batch* batch);
}
