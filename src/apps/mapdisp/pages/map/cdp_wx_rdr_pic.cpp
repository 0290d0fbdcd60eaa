// The weather radar picture: radial edges computed once per scan profile (no trigonometry when
// a radial is drawn), the radials as one quad per run of equal bins in batches of 60 vertices,
// the labels of the range rings and the status text.
#include "cdp_wx_rdr_pic.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "gdi_pvg.h"
#include "gdi_usr.h"

namespace {

constexpr float H_A0 = 3.9269907f, H_STEP = 0.006112048f;   // 225 degrees, 90/257 degrees
constexpr float V_A0 = 1.0471976f, V_STEP = 0.0062706443f;  // 60 degrees, 0.3592825 degrees
constexpr float V_OX = 10.0f, V_OY = 319.0f, H_OY_OFS = 40.0f;
constexpr uint32_t COLOURS = 7;
const float RGB[COLOURS][3] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {1, 0, 1}, {0, 1, 1}, {0, 0, 1}};

uint8_t code_at(const iohub_dru_radial& r, uint32_t bin) {
  const uint8_t b = r.data[bin / 2];
  return bin % 2 ? b & 0x0F : b >> 4;
}

void flush(cdp_wx_rdr_batch* b) {
  if (!b->n) return;
  gdi_usr_vertex_pointer(3, GDI_FLOAT, 0, static_cast<int32_t>(b->n), b->v);
  gdi_usr_color_pointer(4, GDI_FLOAT, 0, static_cast<int32_t>(b->n), b->c);
  gdi_usr_draw_arrays(GDI_QUADS, 0, static_cast<int32_t>(b->n));
  b->n = 0;
}

void vertex(cdp_wx_rdr_batch* b, const float* p, float dx, float dy, uint8_t code) {
  // Codes 7 to 15 have no colour of their own: they draw black.
  const float* rgb = RGB[code < COLOURS ? code : 0];
  b->v[b->n][0] = p[0] + dx;
  b->v[b->n][1] = p[1] + dy;
  b->v[b->n][2] = 0.0f;
  b->c[b->n][0] = rgb[0], b->c[b->n][1] = rgb[1], b->c[b->n][2] = rgb[2], b->c[b->n][3] = 1.0f;
  ++b->n;
}

// A quad between edges i and i + 1 from point near to point far; the points of the second edge
// moved by half a pixel so that neighbouring radials overlap.
void quad(const cdp_wx_rdr_geom* g, cdp_wx_rdr_batch* b, uint32_t i, uint32_t near, uint32_t far, uint8_t code) {
  const float dx = g->profile == 0 ? 0.5f : 0.0f, dy = g->profile == 0 ? 0.0f : -0.5f;
  vertex(b, g->pts[i][near], 0, 0, code);
  vertex(b, g->pts[i][far], 0, 0, code);
  vertex(b, g->pts[i + 1][far], dx, dy, code);
  vertex(b, g->pts[i + 1][near], dx, dy, code);
  if (b->n + 4 > CDP_RDR_BATCH) flush(b);
}

}  // namespace

extern "C" void cdp_wx_rdr_geom_init(cdp_wx_rdr_geom* g, uint8_t profile, uint16_t radius, float horiz_ox) {
  if (!g) return;
  g->profile = profile ? 1 : 0;
  g->radius = radius;
  g->ox = g->profile ? V_OX : horiz_ox;
  g->oy = g->profile ? V_OY : static_cast<float>(radius) + H_OY_OFS;
  for (uint32_t i = 0; i < CDP_RDR_EDGES; ++i) {
    const float fi = static_cast<float>(i);
    const float a = g->profile ? V_A0 + fi * V_STEP : H_A0 - fi * H_STEP;
    const float s = std::sin(a), c = std::cos(a);
    for (uint32_t k = 0; k < CDP_RDR_POINTS; ++k) {
      const float fk = static_cast<float>(k);
      g->pts[i][k][0] = g->ox + fk * s;
      g->pts[i][k][1] = g->oy + fk * c;
    }
  }
}

extern "C" uint16_t cdp_wx_rdr_radial_idx(uint8_t profile, float deg) {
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
    *x = 10 + static_cast<int32_t>(0.866f * r * fk / 4.0f) - lbl_ofs;
    *y = 319 + static_cast<int32_t>(0.5f * r * fk / 4.0f) + 5;
  } else if (k < 4) {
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
  out[0] = 0;
  if (k < 1 || k > 4 || code > 128) return false;
  if ((k == 1 || k == 3) && code <= 2) return false;
  if (k == 2 && code == 1) return false;
  const float v = static_cast<float>(k) * static_cast<float>(code) * 2.5f / 4.0f;
  snprintf(out, size, v == 2.5f || v == 7.5f ? "%.1f" : "%.0f", static_cast<double>(v));
  return true;
}

extern "C" const char* cdp_wx_rdr_status(uint8_t fault, uint16_t radius, uint8_t no_data, uint8_t mode, uint32_t warm_up) {
  if (fault) return "RDR FAULT";
  if (radius < CDP_RDR_R_MIN || radius > CDP_RDR_R_MAX) return "BAD CONFIG";
  if (no_data) return "RADAR FAIL";
  if (mode == 9) return "OFF";
  if (warm_up) return "WARM-UP";
  if (mode == 6) return "STANDBY";
  return "";
}

extern "C" uint32_t cdp_wx_rdr_draw_radials(const cdp_wx_rdr_geom* g, const iohub_dru_radial* recs, uint32_t first,
                                            uint32_t last, cdp_wx_rdr_batch* batch) {
  if (!g || !recs || !batch) return 0;
  if (last >= CDP_RDR_RADIALS) last = CDP_RDR_RADIALS - 1;
  // Bins within the picture, the edge's points and the record's data.
  uint32_t max_bins = g->radius < CDP_RDR_POINTS ? g->radius : uint32_t{CDP_RDR_POINTS};
  if (max_bins > 2 * IOHUB_DRU_DATA_SIZE) max_bins = 2 * IOHUB_DRU_DATA_SIZE;
  uint32_t quads = 0;
  batch->n = 0;
  gdi_usr_enable_client_state(GDI_VERTEX_ARRAY);
  gdi_usr_enable_client_state(GDI_COLOR_ARRAY);
  for (uint32_t i = first; i <= last; ++i) {
    const iohub_dru_radial& r = recs[i];
    if (!r.valid) {
      quad(g, batch, i, 0, max_bins ? max_bins - 1 : 0, 0);
      ++quads;
      continue;
    }
    const uint32_t bins = r.pixels < max_bins ? r.pixels : max_bins;
    uint32_t start = 0;
    while (start < bins) {
      const uint8_t code = code_at(r, start);
      uint32_t end = start;
      while (end + 1 < bins && code_at(r, end + 1) == code) ++end;
      quad(g, batch, i, start, end, code);
      ++quads;
      start = end + 1;
    }
  }
  flush(batch);
  gdi_usr_disable_client_state(GDI_COLOR_ARRAY);
  gdi_usr_disable_client_state(GDI_VERTEX_ARRAY);
  return quads;
}
