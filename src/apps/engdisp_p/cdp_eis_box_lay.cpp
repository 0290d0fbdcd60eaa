// Value boxes stacked in a column: each title kept clear of the readout of the box above it, a
// readout kept clear of the text under it, measured in the build's fonts.
#include "cdp_eis_box_lay.h"

#include <algorithm>
#include <cmath>

#include "cdp_eis_page.h"
#include "cdp_engn_lay.h"
#include "cdp_gauge_cmn.h"
#include "gdi_draw_util.h"

namespace {

// The least number of blank rows between a text and the text above or under it.
constexpr float ROW_GAP = 2;

// Two boxes whose rows meet, or lie closer than the least gap between lines.
bool rows_meet(const cdp_eis_text_box& a, const cdp_eis_text_box& b) {
  return a.y0 < b.y1 + ROW_GAP && b.y0 < a.y1 + ROW_GAP;
}

bool cols_meet(const cdp_eis_text_box& a, const cdp_eis_text_box& b) {
  return a.x0 < b.x1 + CDP_ENGN_TEXT_GAP && b.x0 < a.x1 + CDP_ENGN_TEXT_GAP;
}

void grow(cdp_eis_text_box* b, float x0, float y0, float x1, float y1) {
  b->x0 = std::min(b->x0, x0), b->y0 = std::min(b->y0, y0);
  b->x1 = std::max(b->x1, x1), b->y1 = std::max(b->y1, y1);
}

bool apart(const cdp_eis_text_box& a, const cdp_eis_text_box& b) { return !rows_meet(a, b) || !cols_meet(a, b); }

// Sets the texts' size from `own` down to `min_size` until they stand apart (`apart_now`); where
// no size does, they keep `own`.
template <typename Set, typename Apart>
bool largest_size_apart(float own, float min_size, Set set, Apart apart_now) {
  if (apart_now()) return true;
  for (float size = own - 1; size >= min_size; size -= 1) {
    set(size);
    if (apart_now()) return true;
  }
  set(own);
  return false;
}

cdp_eis_text_box txt_span(const cdp_gauge_txt& t) {
  const gdi_text_plc plc = {t.x, t.y, gdi_get_fnt_for_hght(t.size), t.size, 0, 0, t.fx, t.fy, 0};
  gdi_text_lay lay{};
  gdi_text_place(t.text, &plc, &lay, true);
  return {lay.box_x, lay.box_y, lay.box_x + lay.box_w, lay.box_y + lay.box_h};
}

}  // namespace

extern "C" bool cdp_eis_box_rdout_span(cdp_ctx* ctx, const cdp_gauge_tri* g, cdp_eis_text_box* out) {
  return cdp_eis_box_rdout_span_of(ctx, g, 0, out);
}

extern "C" bool cdp_eis_box_rdout_span_of(cdp_ctx* ctx, const cdp_gauge_tri* g, uint32_t i, cdp_eis_text_box* out) {
  if (!ctx || !g || !out || i >= CDP_GAUGE_BOX_VALS) return false;
  const cdp_gauge_rdout_rec& r = g->rdouts[i];
  // The invalid box, as the box gauge draws it for an invalid value.
  const float w = static_cast<float>(CDP_GAUGE_FAIL_BOX_W);
  cdp_eis_text_box b = {r.x - r.fx * w, r.y - r.fy * r.size, r.x + (1 - r.fx) * w, r.y + (1 - r.fy) * r.size};
  for (float v : {CDP_EIS_INVALID, r.min, r.max}) {
    int16_t m[4];
    if (!cdp_gauge_measure_rdout(ctx, &r, g->rdout_fmt.kind, cdp_gauge_fmt_unit(&g->rdout_fmt), g->rdout_fmt.cnvt_opt,
                                 v, m))
      return false;
    grow(&b, m[0], m[1], m[2], m[3]);
  }
  *out = b;
  return true;
}

extern "C" cdp_eis_text_box cdp_eis_box_title_span(const cdp_gauge_tri* g) {
  if (!g) return {};
  return txt_span(g->titles[0]);
}

extern "C" void cdp_eis_box_title_clear(cdp_ctx* ctx, const cdp_gauge_tri* above, cdp_gauge_tri* g) {
  if (!ctx || !above || !g || !g->titles[0].text[0]) return;
  cdp_eis_text_box rdout;
  if (!cdp_eis_box_rdout_span(ctx, above, &rdout)) return;
  const cdp_eis_text_box title = cdp_eis_box_title_span(g);
  if (!rows_meet(rdout, title) || !cols_meet(rdout, title)) return;
  const float room = std::max(0.0f, std::floor(g->x + g->w - title.x1));
  g->titles[0].x += std::min(cdp_engn_clearance(rdout.x1, title.x0), room);
}

extern "C" void cdp_eis_box_rdout_raise(cdp_ctx* ctx, cdp_gauge_tri* g, const cdp_eis_text_box* below) {
  if (!ctx || !g || !below) return;
  cdp_eis_text_box rdout;
  if (!cdp_eis_box_rdout_span(ctx, g, &rdout)) return;
  if (!rows_meet(rdout, *below) || !cols_meet(rdout, *below)) return;
  const float rise = std::max(0.0f, std::ceil(rdout.y1 + ROW_GAP - below->y0));
  for (cdp_gauge_rdout_rec& r : g->rdouts) r.y -= rise;
}

extern "C" void cdp_eis_box_rdouts_apart(cdp_ctx* ctx, cdp_gauge_tri* g, float min_size) {
  if (!ctx || !g || g->rdout_cnt < 2) return;
  auto corners_apart = [&] {
    cdp_eis_text_box l, r;
    return cdp_eis_box_rdout_span_of(ctx, g, 0, &l) && cdp_eis_box_rdout_span_of(ctx, g, 1, &r) && apart(l, r);
  };
  largest_size_apart(
      g->rdouts[0].size, min_size, [&](float size) { g->rdouts[0].size = g->rdouts[1].size = size; }, corners_apart);
}

extern "C" bool cdp_eis_lin_rdout_span_of(cdp_ctx* ctx, const cdp_gauge_lin* g, uint32_t i, cdp_eis_text_box* out) {
  if (!ctx || !g || !out || i >= CDP_GAUGE_LIN_RDOUTS) return false;
  const cdp_gauge_rdout_rec& r = g->rdouts[i];
  // A linear gauge with its pointers shown draws no readout for an invalid value.
  cdp_eis_text_box b = {1e9f, 1e9f, -1e9f, -1e9f};
  for (float v : {r.min, r.max}) {
    int16_t m[4];
    if (!cdp_gauge_measure_rdout(ctx, &r, g->rdout_fmt.kind, cdp_gauge_fmt_unit(&g->rdout_fmt), g->rdout_fmt.cnvt_opt,
                                 v, m))
      return false;
    grow(&b, m[0], m[1], m[2], m[3]);
  }
  *out = b;
  return true;
}

extern "C" bool cdp_eis_lin_rdouts_apart(cdp_ctx* ctx, cdp_gauge_lin* g, float min_size) {
  if (!ctx || !g || g->rdout_cnt < 1 || g->rdout_cnt > CDP_GAUGE_LIN_RDOUTS) return true;
  const uint32_t n = g->rdout_cnt;
  auto all_apart = [&] {
    cdp_eis_text_box b[CDP_GAUGE_LIN_RDOUTS + 1];
    uint32_t k = 0;
    for (uint32_t i = 0; i < n; ++i)
      if (!cdp_eis_lin_rdout_span_of(ctx, g, i, &b[k++])) return true;
    if (g->lbls[0].text[0] && !g->hide_lbls) b[k++] = txt_span(g->lbls[0]);
    for (uint32_t i = 0; i < k; ++i)
      for (uint32_t j = i + 1; j < k; ++j)
        if (!apart(b[i], b[j])) return false;
    return true;
  };
  auto set = [&](float size) {
    for (uint32_t i = 0; i < n; ++i) g->rdouts[i].size = size;
  };
  return largest_size_apart(g->rdouts[0].size, min_size, set, all_apart);
}

extern "C" bool cdp_eis_lin_title_left(cdp_ctx* ctx, cdp_gauge_lin* g, float min_size) {
  if (!ctx || !g || g->rdout_cnt != 1 || !g->lbls[0].text[0] || g->hide_lbls) return false;
  cdp_eis_text_box r;
  if (!cdp_eis_lin_rdout_span_of(ctx, g, 0, &r)) return false;
  cdp_gauge_txt& t = g->lbls[0];
  const cdp_eis_text_box title = txt_span(t);
  const float own_x = t.x, own_size = g->rdouts[0].size;
  const float need = std::max(0.0f, std::ceil(title.x1 + CDP_ENGN_TEXT_GAP - r.x0));
  const float room = std::max(0.0f, std::floor(title.x0 - g->x));
  t.x -= std::min(need, room);
  if (cdp_eis_lin_rdouts_apart(ctx, g, min_size)) return true;
  t.x = own_x;
  g->rdouts[0].size = own_size;
  return false;
}

extern "C" bool cdp_eis_lin_rdouts_under(cdp_ctx* ctx, cdp_gauge_lin* g, float bottom, float min_size) {
  if (!ctx || !g || g->rdout_cnt != 2) return false;
  // The scale's labels on the line under the gauge, and how far in from the gauge's ends they reach.
  cdp_eis_text_box lbls[CDP_GAUGE_MARKS];
  uint32_t lbl_n = 0;
  float left = g->x, right = g->x + g->w;
  const float mid = g->x + g->w / 2;
  for (uint32_t i = 0; i < g->mark_cnt && i < CDP_GAUGE_MARKS; ++i) {
    if (!g->marks[i].lbl.text[0] || g->hide_lbls) continue;
    const cdp_eis_text_box b = txt_span(g->marks[i].lbl);
    lbls[lbl_n++] = b;
    if (b.x1 <= mid) left = std::max(left, b.x1 + CDP_ENGN_TEXT_GAP);
    if (b.x0 >= mid) right = std::min(right, b.x0 - CDP_ENGN_TEXT_GAP);
  }
  const cdp_gauge_rdout_rec keep[2] = {g->rdouts[0], g->rdouts[1]};
  // Each readout's widest box put against its end of the free line, its foot on `bottom`.
  auto place = [&](float size) {
    for (uint32_t i = 0; i < 2; ++i) {
      cdp_gauge_rdout_rec& r = g->rdouts[i];
      r.size = size, r.fx = i == 0 ? 0.0f : 1.0f, r.fy = 1.0f, r.x = i == 0 ? left : right, r.y = bottom;
      cdp_eis_text_box b;
      if (!cdp_eis_lin_rdout_span_of(ctx, g, i, &b)) continue;
      r.x += i == 0 ? std::ceil(left - b.x0) : std::floor(right - b.x1);
      r.y += std::floor(bottom - b.y1);
    }
  };
  auto all_apart = [&] {
    cdp_eis_text_box b[2];
    for (uint32_t i = 0; i < 2; ++i)
      if (!cdp_eis_lin_rdout_span_of(ctx, g, i, &b[i])) return false;
    if (!apart(b[0], b[1])) return false;
    for (uint32_t i = 0; i < 2; ++i) {
      // Under the gauge's frame, inside the line between the labels.
      if (b[i].y0 < g->y + g->h || b[i].x0 < left || b[i].x1 > right) return false;
      for (uint32_t k = 0; k < lbl_n; ++k)
        if (!apart(b[i], lbls[k])) return false;
    }
    return true;
  };
  place(keep[0].size);
  if (largest_size_apart(keep[0].size, min_size, place, all_apart)) return true;
  g->rdouts[0] = keep[0], g->rdouts[1] = keep[1];
  return false;
}
