// Layout helpers that the engine page families share: gauge records with their readout limits,
// the value sources gauges bind to, a dial's arc, and the measures of texts and readouts.
#include "cdp_engn_lay.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <initializer_list>

namespace {
constexpr float INVALID = 9.9e24f;
}

extern "C" const cdp_gauge_val_src cdp_engn_invalid_src[CDP_GAUGE_CYLS] = {
    {0, INVALID, INVALID}, {0, INVALID, INVALID}, {0, INVALID, INVALID},
    {0, INVALID, INVALID}, {0, INVALID, INVALID}, {0, INVALID, INVALID}};

extern "C" cdp_engn_rec cdp_engn_rec_get(uint32_t n) {
  cdp_engn_rec r{};
  cdp_engn_gauge g{};
  r.valid = cdp_engn_gauge_get(n, &g);
  r.scale = g.scale;
  if (!r.valid) r.scale.count = 0;
  cdp_engn_readout_get(n, &r.rdout);
  return r;
}

extern "C" const cdp_gauge_val_src* cdp_engn_src(cdp_engn_item* items, uint32_t item, const cdp_engn_rec* r) {
  if (!items || !r || !r->valid) return cdp_engn_invalid_src;
  return reinterpret_cast<const cdp_gauge_val_src*>(&items[item]);
}

extern "C" void cdp_engn_dial_arc(cdp_gauge_dial* g, const cdp_gauge_scale* s, float start, float end) {
  if (!g || !s) return;
  const float lo = start < end ? start : end, sweep = start < end ? end - start : start - end;
  g->start = lo, g->end = lo + sweep;
  g->tbl[0] = {s->min, start < end ? 0.0f : sweep, 1.0f};
  g->tbl[1] = {s->max, start < end ? sweep : 0.0f, 1.0f};
  g->main.angle = g->main.angle2 = start;
  cdp_gauge_dial_calc_marks(s, g);
}

extern "C" void cdp_engn_split_halves(cdp_gauge_dial* left, cdp_gauge_dial* right, bool readouts) {
  if (!left || !right) return;
  const float cx = left->main.cx, half_gap = CDP_ENGN_TEXT_GAP / 2;
  for (cdp_gauge_dial* g : {left, right}) {
    const bool on_left = g == left;
    const float x = on_left ? cx - half_gap : cx + half_gap, fx = on_left ? 1.0f : 0.0f;
    for (cdp_gauge_txt& t : g->lbls) t.x = x, t.fx = fx;
    if (readouts) g->rdout.x = x, g->rdout.fx = fx;
  }
}

extern "C" void cdp_engn_text_span(const char* text, const gdi_text_plc* plc, float* left, float* right) {
  gdi_text_lay lay{};
  gdi_text_place(text, plc, &lay, true);
  *left = lay.box_x;
  *right = lay.box_x + lay.box_w;
}

extern "C" float cdp_engn_text_right(const char* text, float x, float y, float size, float fx, float fy) {
  const gdi_text_plc plc = {x, y, gdi_get_fnt_for_hght(size), size, 0, 0, fx, fy, 0};
  float left = 0, right = 0;
  cdp_engn_text_span(text, &plc, &left, &right);
  return right;
}

extern "C" void cdp_engn_rdout_span(cdp_ctx* ctx, const cdp_gauge_rdout_rec* r, uint16_t kind, const char* unit,
                                    float* left, float* right) {
  *left = *right = r->x;
  for (float v : {INVALID, r->min, r->max}) {
    int16_t box[4];
    if (!cdp_gauge_measure_rdout(ctx, r, kind, unit, 1, v, box)) continue;
    *left = std::min(*left, static_cast<float>(box[0]));
    *right = std::max(*right, static_cast<float>(box[2]));
  }
}

extern "C" float cdp_engn_clearance(float right, float left) {
  return std::max(0.0f, std::ceil(right + CDP_ENGN_TEXT_GAP - left));
}

extern "C" cdp_engn_box cdp_engn_text_box(const char* text, const gdi_text_plc* plc) {
  gdi_text_lay lay{};
  gdi_text_place(text, plc, &lay, true);
  return {lay.box_x, lay.box_y, lay.box_x + lay.box_w, lay.box_y + lay.box_h};
}

extern "C" cdp_engn_box cdp_engn_txt_box(const cdp_gauge_txt* t) {
  if (!t->text[0]) return {t->x, t->y, t->x, t->y};
  const gdi_text_plc plc = {t->x, t->y, gdi_get_fnt_for_hght(t->size), t->size, 0, 0, t->fx, t->fy, 0};
  return cdp_engn_text_box(t->text, &plc);
}

extern "C" cdp_engn_box cdp_engn_rdout_box(cdp_ctx* ctx, const cdp_gauge_rdout_rec* r, uint16_t kind, const char* unit) {
  cdp_engn_box b = {r->x, r->y, r->x, r->y};
  for (float v : {INVALID, r->min, r->max}) {
    int16_t m[4];
    if (!cdp_gauge_measure_rdout(ctx, r, kind, unit, 1, v, m)) continue;
    b.x0 = std::min(b.x0, static_cast<float>(m[0])), b.y0 = std::min(b.y0, static_cast<float>(m[1]));
    b.x1 = std::max(b.x1, static_cast<float>(m[2])), b.y1 = std::max(b.y1, static_cast<float>(m[3]));
  }
  return b;
}

extern "C" cdp_engn_box cdp_engn_time_box(const cdp_time_fld* f) {
  cdp_engn_box b = {f->x, f->y, f->x, f->y};
  for (int32_t v : {INT32_MAX, 359999}) {
    char text[16];
    cdp_time_fld_text(v, text, sizeof text);
    const gdi_text_plc plc = {f->x, f->y, f->font, f->height, 0, f->colour, f->fx, f->fy, 0};
    const cdp_engn_box t = cdp_engn_text_box(text, &plc);
    b.x0 = std::min(b.x0, t.x0), b.y0 = std::min(b.y0, t.y0), b.x1 = std::max(b.x1, t.x1), b.y1 = std::max(b.y1, t.y1);
  }
  return b;
}

extern "C" bool cdp_engn_boxes_meet(const cdp_engn_box* a, const cdp_engn_box* b) {
  return a->x0 < b->x1 + CDP_ENGN_TEXT_GAP && b->x0 < a->x1 + CDP_ENGN_TEXT_GAP && a->y0 < b->y1 + CDP_ENGN_TEXT_GAP &&
         b->y0 < a->y1 + CDP_ENGN_TEXT_GAP;
}

extern "C" float cdp_engn_drop(float bottom, float top) {
  return std::max(0.0f, std::ceil(bottom + CDP_ENGN_TEXT_GAP - top));
}

extern "C" void cdp_engn_title_over_rdout(cdp_ctx* ctx, cdp_gauge_dial* g) {
  if (!ctx || !g || !g->lbls[0].text[0]) return;
  const cdp_engn_box title = cdp_engn_txt_box(&g->lbls[0]);
  const cdp_engn_box rdout = cdp_engn_rdout_box(ctx, &g->rdout, g->rdout_fmt.kind, cdp_gauge_fmt_unit(&g->rdout_fmt));
  if (!cdp_engn_boxes_meet(&title, &rdout)) return;
  const float up = std::max(0.0f, std::ceil(title.y1 + CDP_ENGN_TEXT_GAP - rdout.y0));
  for (cdp_gauge_txt& t : g->lbls) t.y -= up;
}

extern "C" void cdp_engn_lin_title_apart(cdp_ctx* ctx, cdp_gauge_lin* g) {
  if (!ctx || !g || g->vertical || !g->lbls[0].text[0] || g->rdout_cnt == 0) return;
  cdp_gauge_txt& t = g->lbls[0];
  cdp_gauge_rdout_rec& r = g->rdouts[g->rdout_cnt - 1];
  const char* unit = cdp_gauge_fmt_unit(&g->rdout_fmt);
  const cdp_engn_box title = cdp_engn_txt_box(&t);
  cdp_engn_box rdout = cdp_engn_rdout_box(ctx, &r, g->rdout_fmt.kind, unit);
  if (!cdp_engn_boxes_meet(&title, &rdout)) return;
  // The title moves left, no further than the bar's left end.
  const float shift = std::min(std::ceil(title.x1 + CDP_ENGN_TEXT_GAP - rdout.x0), title.x0 - g->x);
  if (shift > 0) t.x -= shift;
  // Where that is not enough, the readout takes the largest size down to the scale labels' at which
  // the two stand apart.
  const cdp_engn_box moved = cdp_engn_txt_box(&t);
  const float own = r.size;
  while (cdp_engn_boxes_meet(&moved, &rdout) && r.size - 1 >= CDP_ENGN_MIN_RDOUT_H) {
    r.size -= 1;
    rdout = cdp_engn_rdout_box(ctx, &r, g->rdout_fmt.kind, unit);
  }
  if (cdp_engn_boxes_meet(&moved, &rdout)) r.size = own;
}

extern "C" void cdp_engn_lin_title_over_rdouts(cdp_ctx* ctx, cdp_gauge_lin* g) {
  if (!ctx || !g || g->vertical || !g->lbls[0].text[0] || g->rdout_cnt < 2) return;
  const char* unit = cdp_gauge_fmt_unit(&g->rdout_fmt);
  const cdp_engn_box title = cdp_engn_txt_box(&g->lbls[0]);
  float top = title.y1;
  bool meets = false;
  for (uint32_t i = 0; i < 2; ++i) {
    const cdp_engn_box r = cdp_engn_rdout_box(ctx, &g->rdouts[i], g->rdout_fmt.kind, unit);
    meets = meets || cdp_engn_boxes_meet(&title, &r);
    top = std::min(top, r.y0);
  }
  if (!meets) return;
  const float up = std::ceil(title.y1 + CDP_ENGN_TEXT_GAP - top);
  if (up > 0) g->lbls[0].y -= up;
}
