// The weather radar picture: radial edges computed once per scan profile (no trigonometry when
// a radial is drawn), the radials as one quad per run of equal bins in batches of 60 vertices,
// the labels of the range rings and the status text.
#include "cdp_wx_rdr_pic.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "gdi_gauge.h"
#include "gdi_pvg.h"
#include "gdi_usr.h"

namespace {

// Angles are measured from straight down the screen, because an edge's x uses the sine and its y
// the cosine. The horizontal fan starts up and to the left at 225 degrees and falls by 257 steps
// to 135, up and to the right. The vertical one starts 30 degrees below level and rises.
constexpr float H_A0 = 3.9269907f, H_STEP = 0.006112048f;   // 225 degrees, 90/257 degrees
constexpr float V_A0 = 1.0471976f, V_STEP = 0.0062706443f;  // 60 degrees, 0.3592825 degrees
constexpr float V_OX = 10.0f, V_OY = 319.0f, H_OY_OFS = 40.0f;
constexpr uint32_t COLOURS = 7;
constexpr float TICK_IN = 20.0f, TICK_OUT = 28.0f;
// The rings' arcs: horizontal from 225 to 315 degrees, vertical from -30 to 30, each in its steps.
constexpr float H_RING_FROM = 225.0f, H_RING_TO = 315.0f, V_RING_FROM = -30.0f, V_RING_TO = 30.0f;
const float RING_FRAC[CDP_RDR_RINGS] = {1.0f, 0.75f, 0.5f, 0.25f};
// Each step is inversely proportional to the ring's radius (2.8125 x 1 = 3.75 x 0.75 = 11.25 x
// 0.25), so the chords have the same length on all four rings and the small ones use fewer points.
const float H_RING_STEP[CDP_RDR_RINGS] = {2.8125f, 3.75f, 5.625f, 11.25f};
const float V_RING_STEP[CDP_RDR_RINGS] = {3.0f, 4.0f, 6.0f, 12.0f};
// Indexed by a bin's 4-bit code, so the order of the rows is part of the data format.
const float RGB[COLOURS][3] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {1, 0, 1}, {0, 1, 1}, {0, 0, 1}};

// Two bins share a byte, the even one in the high half: 0x31 gives code 3 for bin 0 and code 1 for
// bin 1.
uint8_t code_at(const iohub_dru_radial& r, uint32_t bin) {
  const uint8_t b = r.data[bin / 2];
  return bin % 2 ? b & 0x0F : b >> 4;
}

// Needs the vertex and colour arrays enabled, which cdp_wx_rdr_draw_radials does around its loop.
// Resetting the count lets the same buffers take the next batch.
void flush(cdp_wx_rdr_batch* b) {
  if (!b->n) return;
  gdi_usr_vertex_pointer(3, GDI_FLOAT, 0, static_cast<int32_t>(b->n), b->v);
  gdi_usr_color_pointer(4, GDI_FLOAT, 0, static_cast<int32_t>(b->n), b->c);
  gdi_usr_draw_arrays(GDI_QUADS, 0, static_cast<int32_t>(b->n));
  b->n = 0;
}

// Does not check for room: quad() leaves space for four more vertices each time it returns.
void vertex(cdp_wx_rdr_batch* b, const float* p, float dx, float dy, uint8_t code) {
  // Codes 7 to 15 have no colour of their own: they draw black.
  const float* rgb = RGB[code < COLOURS ? code : 0];
  b->v[b->n][0] = p[0] + dx;
  b->v[b->n][1] = p[1] + dy;
  b->v[b->n][2] = 0.0f;
  b->c[b->n][0] = rgb[0], b->c[b->n][1] = rgb[1], b->c[b->n][2] = rgb[2], b->c[b->n][3] = 1.0f;
  ++b->n;
}

// Bin k lies between edge points k and k + 1; the far end of a radial's last bin is held to the
// last edge point.
uint32_t far_end(uint32_t bins_to) { return bins_to < CDP_RDR_POINTS ? bins_to : CDP_RDR_POINTS - 1; }

// A quad between edges i and i + 1 over the bins from first up to (not including) to; the points of
// the second edge moved by half a pixel so that neighbouring radials overlap.
void quad(const cdp_wx_rdr_geom* g, cdp_wx_rdr_batch* b, uint32_t i, uint32_t first, uint32_t to, uint8_t code) {
  // The shift follows the direction in which the edges advance: to the right in the horizontal
  // fan, up the screen in the vertical one.
  const float dx = g->profile == 0 ? 0.5f : 0.0f, dy = g->profile == 0 ? 0.0f : -0.5f;
  const uint32_t near = first, far = far_end(to);
  vertex(b, g->pts[i][near], 0, 0, code);
  vertex(b, g->pts[i][far], 0, 0, code);
  vertex(b, g->pts[i + 1][far], dx, dy, code);
  vertex(b, g->pts[i + 1][near], dx, dy, code);
  // Flushes as soon as another quad would not fit. With 60 vertices that is after the 15th quad,
  // as 60 + 4 exceeds 60.
  if (b->n + 4 > CDP_RDR_BATCH) flush(b);
}

}  // namespace

extern "C" void cdp_wx_rdr_geom_init(cdp_wx_rdr_geom* g, uint8_t profile, uint16_t radius, float horiz_ox) {
  cdp_wx_rdr_geom_init_at(g, profile, radius, horiz_ox, V_OY);
}

// Fills all the tables that the drawing functions read, so it must run again whenever the profile,
// the radius or the origin changes.
extern "C" void cdp_wx_rdr_geom_init_at(cdp_wx_rdr_geom* g, uint8_t profile, uint16_t radius, float horiz_ox,
                                        float vert_oy) {
  if (!g) return;
  g->profile = profile ? 1 : 0;
  g->radius = radius;
  g->ox = g->profile ? V_OX : horiz_ox;
  // The horizontal origin lies below the picture: straight ahead, the outermost ring is at y = 40
  // and the outer tick ends at y = 12, whatever the radius.
  g->oy = g->profile ? vert_oy : static_cast<float>(radius) + H_OY_OFS;
  for (uint32_t i = 0; i < CDP_RDR_EDGES; ++i) {
    const float fi = static_cast<float>(i);
    const float a = g->profile ? V_A0 + fi * V_STEP : H_A0 - fi * H_STEP;
    const float s = std::sin(a), c = std::cos(a);
    for (uint32_t k = 0; k < CDP_RDR_POINTS; ++k) {
      const float fk = static_cast<float>(k);
      // Points are one pixel apart, so a point's index is both its distance from the origin and
      // the near side of the bin with that number.
      g->pts[i][k][0] = g->ox + fk * s;
      g->pts[i][k][1] = g->oy + fk * c;
    }
    const float r = static_cast<float>(radius);
    for (uint32_t t = 0; t < 2; ++t) {
      const float k = r + (t ? TICK_OUT : TICK_IN);
      g->tick[i][t][0] = g->ox + k * s;
      g->tick[i][t][1] = g->oy + k * c;
    }
  }
  // Ring 0 here is the outermost, while the label functions count k from 1 at the innermost: ring
  // n belongs to k = 4 - n.
  for (uint32_t n = 0; n < CDP_RDR_RINGS; ++n) {
    const float r = static_cast<float>(radius) * RING_FRAC[n];
    float* xs = g->ring_x[n];
    float* ys = g->ring_y[n];
    g->ring_n[n] = g->profile ? gdi_arc_points(g->ox, g->oy, r, V_RING_STEP[n], V_RING_FROM, V_RING_TO, CDP_RDR_RING_PTS, xs, ys)
                              : gdi_arc_points(g->ox, g->oy, r, H_RING_STEP[n], H_RING_FROM, H_RING_TO, CDP_RDR_RING_PTS, xs, ys);
  }
}

extern "C" uint16_t cdp_wx_rdr_radial_idx(uint8_t profile, float deg) {
  // Zero degrees is radial 128 or, in the vertical profile, 83. The cast drops the fraction
  // towards zero: 10 degrees horizontally gives 128 + 28 = 156, and small angles on both sides of
  // zero share the middle index.
  const int32_t i = profile ? 83 + static_cast<int32_t>(deg * 167.0f / 60.0f) : 128 + static_cast<int32_t>(deg * 257.0f / 90.0f);
  if (i < 0) return 0;
  if (i > 256) return 257;
  return static_cast<uint16_t>(i);
}

extern "C" bool cdp_wx_rdr_ring_anchor(const cdp_wx_rdr_geom* g, uint32_t k, int32_t ring4_x, int32_t lbl_ofs, int32_t* x,
                                       int32_t* y) {
  if (!g || !x || !y || k < 1 || k > 4) return false;
  const float r = static_cast<float>(g->radius), fk = static_cast<float>(k);
  if (g->profile) {
    *x = static_cast<int32_t>(g->ox) + static_cast<int32_t>(0.866f * r * fk / 4.0f) - lbl_ofs;
    *y = static_cast<int32_t>(g->oy) + static_cast<int32_t>(0.5f * r * fk / 4.0f) + 5;
  } else if (k < 4) {
    // The first three labels follow the right-hand boundary at 45 degrees. With radius 240 and k =
    // 2, d is 84, so the label starts 89 right of the origin and 79 above it.
    const int32_t d = static_cast<int32_t>(0.7071f * r * fk / 4.0f);
    *x = static_cast<int32_t>(g->ox) + d + 5;
    *y = static_cast<int32_t>(g->oy) - d + 5;
  } else {
    *x = ring4_x;
    *y = static_cast<int32_t>(g->oy) - static_cast<int32_t>(0.895f * r);
  }
  return true;
}

extern "C" bool cdp_wx_rdr_ring_label(uint32_t k, uint8_t code, char* out, size_t size) {
  if (!out || size == 0) return false;
  // Emptied before the checks, so a refused ring leaves an empty string and not old text.
  out[0] = 0;
  if (k < 1 || k > 4 || code > 128) return false;
  // On the shortest ranges the inner rings would need finer fractions than the one decimal printed
  // below, so they stay unlabelled.
  if ((k == 1 || k == 3) && code <= 2) return false;
  if (k == 2 && code == 1) return false;
  // The outermost ring stands for 2.5 times the code. Code 4 gives 2.5, 5, 7.5 and 10; these
  // values are exact in binary, so the comparisons with 2.5 and 7.5 hold.
  const float v = static_cast<float>(k) * static_cast<float>(code) * 2.5f / 4.0f;
  snprintf(out, size, v == 2.5f || v == 7.5f ? "%.1f" : "%.0f", static_cast<double>(v));
  return true;
}

// The order of the tests is the priority: a fault hides everything else, and a radar in standby
// that is still warming up reads WARM-UP. An empty result tells the page to remove its status
// text.
extern "C" const char* cdp_wx_rdr_status(uint8_t fault, uint16_t radius, uint8_t no_data, uint8_t mode, uint32_t warm_up) {
  if (fault) return "RDR FAULT";
  if (radius < CDP_RDR_R_MIN || radius > CDP_RDR_R_MAX) return "BAD CONFIG";
  if (no_data) return "RADAR FAIL";
  if (mode == 9) return "OFF";
  if (warm_up) return "WARM-UP";
  if (mode == 6) return "STANDBY";
  return "";
}

namespace {

// Colours are alpha, red, green, blue. The clear and half greys differ in alpha alone, so the fade
// does not change hue. NO_ALERT is almost opaque black, which paints out an earlier red strip.
constexpr uint32_t WATCH_CLEAR = 0x00808080u, WATCH_HALF = 0x80808080u, ALERT = 0xFFFF0000u, NO_ALERT = 0xFE000000u;
constexpr uint32_t SWEEP_CLEAR = 0x00FFFFFFu, SWEEP_PEAK = 0xBFFFFFFFu, BLACK = 0xFF000000u;
constexpr uint32_t LINE_CLEAR = 0x0000FFFFu, LINE_FULL = 0xFF00FFFFu;
constexpr uint8_t ALERT_LEVEL = 3;

void vtx(const float* p, uint32_t colour) {
  gdi_usr_color_u32(colour);
  gdi_usr_vertex3f(p[0], p[1], 0.0f);
}

// The point of the picture's edge on edge i.
const float* edge_pt(const cdp_wx_rdr_geom* g, uint32_t i) {
  const uint32_t k = g->radius < CDP_RDR_POINTS ? g->radius : CDP_RDR_POINTS - 1;
  return g->pts[i][k];
}

// Takes a signed 64-bit value so that one step below edge 0 arrives as -1 and becomes 0, where
// unsigned arithmetic would wrap to the far end.
uint32_t clamp_edge(int64_t e) { return e < 0 ? 0 : e >= CDP_RDR_EDGES ? CDP_RDR_EDGES - 1 : static_cast<uint32_t>(e); }

}  // namespace

extern "C" uint32_t cdp_wx_rdr_max_bins(const cdp_wx_rdr_geom* g) {
  if (!g) return 0;
  uint32_t max_bins = g->radius < CDP_RDR_POINTS ? g->radius : uint32_t{CDP_RDR_POINTS};
  // A radial's data holds two bins per byte; this limit keeps code_at() inside the array.
  if (max_bins > 2 * IOHUB_DRU_DATA_SIZE) max_bins = 2 * IOHUB_DRU_DATA_SIZE;
  return max_bins;
}

// Blends over what is on the screen, so the radials must be drawn first; shading twice without
// that would darken the band. A null "only" shades all valid radials in the range, otherwise just
// the flagged ones.
extern "C" void cdp_wx_rdr_draw_watch(const cdp_wx_rdr_geom* g, const iohub_dru_radial* recs, uint32_t first,
                                      uint32_t last, const uint8_t* only) {
  if (!g || !recs || g->profile != 0) return;
  if (last >= CDP_RDR_RADIALS) last = CDP_RDR_RADIALS - 1;
  const uint32_t max_bins = cdp_wx_rdr_max_bins(g);
  if (max_bins < 2) return;
  const uint32_t far = far_end(max_bins);   // the outer edge of the last bin
  gdi_usr_begin(GDI_QUADS);
  for (uint32_t i = first; i <= last; ++i) {
    const iohub_dru_radial& r = recs[i];
    if (!r.valid || (only && !only[i])) continue;
    const uint32_t bins = r.pixels < max_bins ? r.pixels : max_bins;
    const uint32_t start = r.b12;
    // Skips a radial whose shading would start beyond its own bins or too near the picture's edge
    // for a fade bin.
    if (start + 2 >= g->radius || start + 1 >= bins || start + 1 > far) continue;
    // The fade over the start bin, then the half-transparent band outwards.
    vtx(g->pts[i][start], WATCH_CLEAR);
    vtx(g->pts[i][start + 1], WATCH_HALF);
    vtx(g->pts[i + 1][start + 1], WATCH_HALF);
    vtx(g->pts[i + 1][start], WATCH_CLEAR);
    // When the fade already ends at the outer edge there is no band left to draw.
    if (start + 1 < far) {
      vtx(g->pts[i][start + 1], WATCH_HALF);
      vtx(g->pts[i][far], WATCH_HALF);
      vtx(g->pts[i + 1][far], WATCH_HALF);
      vtx(g->pts[i + 1][start + 1], WATCH_HALF);
    }
  }
  gdi_usr_end();
}

extern "C" void cdp_wx_rdr_draw_alerts(const cdp_wx_rdr_geom* g, const iohub_dru_radial* recs, uint32_t first,
                                       uint32_t last) {
  if (!g || !recs) return;
  if (last >= CDP_RDR_RADIALS) last = CDP_RDR_RADIALS - 1;
  gdi_usr_begin(GDI_QUADS);
  for (uint32_t i = first; i <= last; ++i) {
    const iohub_dru_radial& r = recs[i];
    if (!r.valid) continue;
    // Radials below the level are drawn too, since that is what clears a strip left from an
    // earlier sweep.
    const uint32_t c = r.b9 >= ALERT_LEVEL ? ALERT : NO_ALERT;
    vtx(g->tick[i][0], c);
    vtx(g->tick[i][1], c);
    vtx(g->tick[i + 1][1], c);
    vtx(g->tick[i + 1][0], c);
  }
  gdi_usr_end();
}

extern "C" void cdp_wx_rdr_draw_sweep(const cdp_wx_rdr_geom* g, uint32_t edge, int32_t step, bool erase) {
  if (!g || edge >= CDP_RDR_EDGES) return;
  // Edge 100 with step -1 uses edges 100, 99 and 98, brightest at 99. At the end of the fan the
  // clamped edges coincide and the strip narrows. Erasing needs the same edge and step as the
  // drawing did.
  const uint32_t e[3] = {edge, clamp_edge(int64_t{edge} + step), clamp_edge(int64_t{edge} + 2 * step)};
  const uint32_t c[3] = {erase ? BLACK : SWEEP_CLEAR, erase ? BLACK : SWEEP_PEAK, erase ? BLACK : SWEEP_CLEAR};
  gdi_usr_begin(GDI_QUAD_STRIP);
  for (uint32_t n = 0; n < 3; ++n) {
    vtx(edge_pt(g, e[n]), c[n]);
    vtx(g->tick[e[n]][0], c[n]);
  }
  gdi_usr_end();
}

extern "C" void cdp_wx_rdr_draw_line(const cdp_wx_rdr_geom* g, uint32_t radial) {
  if (!g || radial >= CDP_RDR_EDGES) return;
  // The line covers the radials on both sides of its edge, fading out at the neighbouring edges.
  // All three start at the origin, so it widens outwards.
  const uint32_t e[3] = {clamp_edge(int64_t{radial} - 1), radial, clamp_edge(int64_t{radial} + 1)};
  const uint32_t c[3] = {LINE_CLEAR, LINE_FULL, LINE_CLEAR};
  gdi_usr_begin(GDI_QUAD_STRIP);
  for (uint32_t n = 0; n < 3; ++n) {
    vtx(g->pts[e[n]][0], c[n]);
    vtx(edge_pt(g, e[n]), c[n]);
  }
  gdi_usr_end();
}

extern "C" uint32_t cdp_wx_rdr_draw_radials(const cdp_wx_rdr_geom* g, const iohub_dru_radial* recs, uint32_t first,
                                            uint32_t last, cdp_wx_rdr_batch* batch) {
  if (!g || !recs || !batch) return 0;
  if (last >= CDP_RDR_RADIALS) last = CDP_RDR_RADIALS - 1;
  const uint32_t max_bins = cdp_wx_rdr_max_bins(g);
  uint32_t quads = 0;
  batch->n = 0;
  gdi_usr_enable_client_state(GDI_VERTEX_ARRAY);
  gdi_usr_enable_client_state(GDI_COLOR_ARRAY);
  for (uint32_t i = first; i <= last; ++i) {
    const iohub_dru_radial& r = recs[i];
    if (!r.valid) {
      // An empty radial becomes one black quad over the full length, wiping what was there.
      quad(g, batch, i, 0, max_bins, 0);
      ++quads;
      continue;
    }
    const uint32_t bins = r.pixels < max_bins ? r.pixels : max_bins;
    uint32_t start = 0;
    while (start < bins) {
      const uint8_t code = code_at(r, start);
      uint32_t end = start;
      while (end + 1 < bins && code_at(r, end + 1) == code) ++end;
      // The end is exclusive: codes 0 0 1 1 1 give one quad over points 0 to 2 and one over 2 to
      // 5.
      quad(g, batch, i, start, end + 1, code);
      ++quads;
      start = end + 1;
    }
  }
  // Sends the last, partly filled batch; it must come before the arrays are disabled.
  flush(batch);
  gdi_usr_disable_client_state(GDI_COLOR_ARRAY);
  gdi_usr_disable_client_state(GDI_VERTEX_ARRAY);
  return quads;
}
