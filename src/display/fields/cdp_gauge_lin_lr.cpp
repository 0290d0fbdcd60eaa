// The test application's members of the linear gauge family: the mirror of a gauge across its
// box and the layout with two pointers "L" and "R" either side of the centre line.
#include "cdp_gauge_lin.h"

#include <algorithm>
#include <cmath>

#include "mth.h"

namespace {

constexpr uint32_t BLACK = 0xFF000000u;
constexpr float LR_GAP = 4.0f;          // each pointer's distance from the centre line
constexpr float LR_ACROSS = 0.36f;      // pointer size across the scale, of the box
constexpr float LR_ALONG = 0.1f;        // and along it
constexpr float LR_INNER = 0.85f;       // inner point beyond the pointer, of its size across

void set_lr_ptr(cdp_gauge_ptr* p, float at, float inner, float w, float h, float dir, int32_t code, const char* text,
                float fx, float fy) {
  *p = {};
  p->at = at;
  p->inner = inner;
  p->w = w;
  p->h = h;
  p->dir = dir;
  p->dir_code = code;
  p->shape = CDP_GAUGE_PTR_SHAPE;
  p->fill = BLACK;
  p->text[0] = text[0];
  p->text[1] = '\0';
  p->txt_size = 9.0f;
  p->fx = fx;
  p->fy = fy;
}

void set_lr_rdout(cdp_gauge_rdout_rec* r, float x, float y, const cdp_gauge_scale* scale) {
  r->x = x;
  r->y = y;
  r->min = scale->min;
  r->max = scale->max;
  r->size = 15.0f;
}

// Twice the axis the bands are mirrored about. A band along the reference side ends on the
// frame's line there (the box's right or bottom edge); mirrored, it starts on the first whole
// pixel inside the frame's line on the other side, which is drawn half a pixel left of the box
// (vertical) or on the box's first row (horizontal).
float band_axis2(const cdp_gauge_lin* g, bool across_x) {
  const float far_line = across_x ? g->x - 0.5f : g->y;
  return std::floor(far_line) + 1.0f + (across_x ? g->x + g->w : g->y + g->h);
}

// Direction codes come in pairs pointing at each other (3 and 2, 1 and 0).
int32_t mirrored_code(int32_t code) { return code >= 0 && code <= 3 ? code ^ 1 : code; }

}  // namespace

extern "C" void cdp_gauge_lin_mirror(cdp_gauge_lin* g) {
  if (!g) return;
  const bool across_x = g->vertical == 1;
  const float s = static_cast<float>(mth_round_s(across_x ? 2 * g->x + g->w : 2 * g->y + g->h) - 1);
  auto flip = [s](float& c) { c = s - c; };
  flip(across_x ? g->geom.ref_x : g->geom.ref_y);
  const uint32_t marks = std::min<uint32_t>(g->mark_cnt, CDP_GAUGE_MARKS);
  for (uint32_t i = 0; i < marks; ++i) {
    cdp_gauge_mark& m = g->marks[i];
    flip(across_x ? m.x1 : m.y1);
    flip(across_x ? m.x2 : m.y2);
    flip(across_x ? m.lbl.x : m.lbl.y);
    float& tex = across_x ? m.lbl.fx : m.lbl.fy;
    tex = 1.0f - tex;
  }
  // A band is a strip of the box, not a line on a pixel: its depth turns with its edge, so that it
  // grows back into the box from the mirrored side. Flipping only its edge and offset left it its
  // depth on the old side: a band along one side of the box came out beyond the other, outside
  // the frame, over whatever stood there.
  const float axis2 = band_axis2(g, across_x);
  const uint32_t bands = std::min<uint32_t>(g->band_cnt, CDP_GAUGE_SCALE_PTS);
  for (uint32_t i = 0; i < bands; ++i) {
    cdp_gauge_band& b = g->bands[i];
    b.edge = axis2 - b.edge;
    b.ofst = -b.ofst;
    b.thick = -b.thick;
  }
  for (cdp_gauge_ptr& p : g->ptrs) {
    flip(p.at);
    flip(p.inner);
    p.dir = -p.dir;
    p.dir_code = mirrored_code(p.dir_code);
    float& tex = across_x ? p.fx : p.fy;
    tex = 1.0f - tex;
  }
  g->mirrored ^= 1;
}

extern "C" void cdp_gauge_lin_init_lr(cdp_gauge_lin* g, const char* label, const cdp_gauge_scale* scale, float x,
                                      float y, float w, float h, uint8_t v) {
  if (!g || !scale) return;
  cdp_gauge_lin_layout(g, label, scale, x, y, w, h, v);
  if (v) {
    const float c = x + w / 2;
    g->geom.ref_x = c;
    g->geom.ref_y = y + h;
    const float pw = LR_ACROSS * w, ph = LR_ALONG * h;
    const float l = c - LR_GAP, r = c + LR_GAP;
    set_lr_ptr(&g->ptrs[0], l, mth_round_s(l - LR_INNER * pw) + 0.5f, pw, ph, 1.0f, 3, "L", 0.0f, 0.5f);
    set_lr_ptr(&g->ptrs[1], r, mth_round_s(r + LR_INNER * pw) - 0.5f, pw, ph, -1.0f, 2, "R", 1.0f, 0.5f);
  } else {
    const float c = y + h / 2;
    g->geom.ref_y = c;
    const float pw = LR_ALONG * w, ph = LR_ACROSS * h;
    const float l = c - LR_GAP, r = c + LR_GAP;
    set_lr_ptr(&g->ptrs[0], l, mth_floor_mult_s(l - LR_INNER * ph, 1.0f), pw, ph, 1.0f, 1, "L", 0.5f, 0.0f);
    set_lr_ptr(&g->ptrs[1], r, mth_ceil_mult_s(r + LR_INNER * ph, 1.0f), pw, ph, -1.0f, 0, "R", 0.5f, 1.0f);
  }
  set_lr_rdout(&g->rdouts[0], x + w, y - 3.0f, scale);
  set_lr_rdout(&g->rdouts[1], x + w, y + h + 3.0f, scale);
  set_lr_rdout(&g->rdouts[2], x + w, y + h / 2, scale);
  g->ptr_cnt = 2;
  g->rdout_cnt = 3;
  cdp_gauge_lin_calc_posns(scale, 0.24f, 0.5f, g);
}
