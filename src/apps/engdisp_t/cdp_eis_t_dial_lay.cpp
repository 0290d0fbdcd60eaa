// Places the labels and readouts of dials stacked closer than they are high, each clear of the
// arcs, needle sweeps, hubs, scale labels and texts near it, measured in the build's fonts.
#include "cdp_eis_t_dial_lay.h"

#include <algorithm>
#include <cmath>

#include "cdp_gauge_cmn.h"
#include "gdi_draw_util.h"

namespace {

constexpr float DEG = 3.14159265358979f / 180.0f;
constexpr float INVALID = 9.9e24f;
// The hub the dial's cover draws, as a fraction of the rim's radius.
constexpr float HUB_FRAC = 0.2f;
// Sampling of a sweep: degrees between rays, pixels between points along a ray.
constexpr float RAY_STEP = 3.0f, RAD_STEP = 3.0f;
// The least gap to what a text stands clear of, and between a text and the hub it stands beside.
constexpr float GAP = 1.0f, HUB_GAP = 2.0f;
// The least space between two texts on one line.
constexpr float TEXT_GAP = 4.0f;
// The smallest readout size tried, and how far below the hub a text may stand (in radii).
constexpr float MIN_RDOUT_SIZE = 12.0f, LOW_FRAC = 0.6f;
// The margin the text placement gives a text's frame on each side.
constexpr float TEXT_MARGIN = 2.0f;
// The smallest size a label between two readouts is given.
constexpr float MIN_LBL_SIZE = 9.0f;

bool pt_in(const cdp_eis_t_box& b, float x, float y) {
  return x > b.x0 - GAP && x < b.x1 + GAP && y > b.y0 - GAP && y < b.y1 + GAP;
}

// The sector's points: rays RAY_STEP apart, points RAD_STEP apart along each and one on the rim.
bool sector_meets(const cdp_eis_t_sector& s, const cdp_eis_t_box& b) {
  if (b.x1 + GAP < s.cx - s.r1 || b.x0 - GAP > s.cx + s.r1 || b.y1 + GAP < s.cy - s.r1 || b.y0 - GAP > s.cy + s.r1)
    return false;
  for (float a = s.a0; a <= s.a1 + 0.01f; a += RAY_STEP) {
    const float c = std::cos(a * DEG), sn = std::sin(a * DEG);
    for (float d = s.r0; d < s.r1; d += RAD_STEP)
      if (pt_in(b, s.cx + d * c, s.cy + d * sn)) return true;
    if (pt_in(b, s.cx + s.r1 * c, s.cy + s.r1 * sn)) return true;
  }
  return false;
}

cdp_eis_t_box moved(const cdp_eis_t_box& b, float dx, float dy) { return {b.x0 + dx, b.y0 + dy, b.x1 + dx, b.y1 + dy}; }

bool same_line(const cdp_eis_t_box& a, const cdp_eis_t_box& b) { return a.y0 < b.y1 && b.y0 < a.y1; }

// True when the text a stands closer than TEXT_GAP to b, or over it, on a line they share.
bool crowds(const cdp_eis_t_box& a, const cdp_eis_t_box& b) {
  return same_line(a, b) && a.x0 < b.x1 + TEXT_GAP && b.x0 < a.x1 + TEXT_GAP;
}

bool meets(const cdp_eis_t_box& a, const cdp_eis_t_box& b) {
  return a.x0 < b.x1 + GAP && b.x0 < a.x1 + GAP && a.y0 < b.y1 + GAP && b.y0 < a.y1 + GAP;
}

void grow(cdp_eis_t_box* b, const int16_t* m) {
  b->x0 = std::min(b->x0, static_cast<float>(m[0])), b->y0 = std::min(b->y0, static_cast<float>(m[1]));
  b->x1 = std::max(b->x1, static_cast<float>(m[2])), b->y1 = std::max(b->y1, static_cast<float>(m[3]));
}

float hub_r(const cdp_gauge_dial* g) { return HUB_FRAC * g->main.r; }

// Tries the readout right of the hub, right-aligned on the dial's box, its foot from the lowest
// place down to the hub's top, at sizes from its own down: true at the first clear place.
bool fit_rdout(cdp_ctx* ctx, cdp_gauge_dial* g, const cdp_eis_t_keep* k) {
  const cdp_gauge_rdout_rec own = g->rdout;
  const float cx = g->main.cx, cy = g->main.cy, r = g->main.r;
  const float low = std::floor(cy + LOW_FRAC * r);
  for (float size = own.size; size >= MIN_RDOUT_SIZE; size -= 1.0f) {
    g->rdout.x = g->x + g->w, g->rdout.y = low, g->rdout.fx = 1.0f, g->rdout.fy = 1.0f, g->rdout.size = size;
    cdp_eis_t_box at_low;
    if (!cdp_eis_t_rdout_box(ctx, g, &at_low)) break;
    if (at_low.x0 < cx + hub_r(g) + HUB_GAP) continue;   // too wide at this size to stand beside the hub
    for (float foot = low; foot >= cy - hub_r(g); foot -= 1.0f) {
      const cdp_eis_t_box b = moved(at_low, 0, foot - low);
      if (!cdp_eis_t_keep_clear(k, &b)) continue;
      g->rdout.y = foot;
      return true;
    }
  }
  g->rdout = own;
  return false;
}

// Tries the label left of the hub, right-aligned on it, then right-aligned on the dial's box right
// of the hub, each with its foot from the lowest place up.
bool fit_lbl(cdp_gauge_dial* g, const cdp_eis_t_keep* k) {
  cdp_gauge_txt& t = g->lbls[0];
  const cdp_gauge_txt own = t;
  const float cx = g->main.cx, cy = g->main.cy, r = g->main.r;
  for (float right : {cx - hub_r(g) - HUB_GAP, g->x + g->w}) {
    for (float foot = std::floor(cy + LOW_FRAC * r); foot >= cy - hub_r(g); foot -= 1.0f) {
      t.x = right, t.y = foot, t.fx = 1.0f, t.fy = 1.0f;
      const cdp_eis_t_box b = cdp_eis_t_txt_box(&t);
      if (right > cx && b.x0 < cx + hub_r(g) + HUB_GAP) break;
      if (cdp_eis_t_keep_clear(k, &b)) return true;
    }
  }
  t = own;
  return false;
}

}  // namespace

extern "C" void cdp_eis_t_keep_init(cdp_eis_t_keep* k, float x_max) {
  if (!k) return;
  k->box_n = 0, k->sector_n = 0, k->x_max = x_max;
}

extern "C" void cdp_eis_t_keep_box(cdp_eis_t_keep* k, const cdp_eis_t_box* b) {
  if (!k || !b || k->box_n >= CDP_EIS_T_KEEP_BOXES) return;
  k->box[k->box_n++] = *b;
}

extern "C" cdp_eis_t_box cdp_eis_t_txt_box(const cdp_gauge_txt* t) {
  if (!t || !t->text[0]) return {INFINITY, INFINITY, -INFINITY, -INFINITY};
  const gdi_text_plc plc = {t->x, t->y, gdi_get_fnt_for_hght(t->size), t->size, 0, 0, t->fx, t->fy, 0};
  gdi_text_lay lay{};
  gdi_text_place(t->text, &plc, &lay, true);
  // The glyphs' own box, without the margin of a framed text.
  return {lay.x, lay.y, lay.x + lay.box_w - 2 * TEXT_MARGIN, lay.y + t->size};
}

extern "C" void cdp_eis_t_keep_dial(const cdp_gauge_dial* g, cdp_eis_t_keep* k) {
  if (!g || !k) return;
  const float cx = g->main.cx, cy = g->main.cy, r = g->main.r, hr = hub_r(g);
  if (k->sector_n < CDP_EIS_T_KEEP_SECTORS) k->sector[k->sector_n++] = {cx, cy, hr, r, g->start, g->end};
  const cdp_eis_t_box hub = {cx - hr, cy - hr, cx + hr, cy + hr};
  cdp_eis_t_keep_box(k, &hub);
  for (uint32_t i = 0; i < g->mark_cnt && i < CDP_GAUGE_MARKS; ++i) {
    const cdp_gauge_mark& m = g->marks[i];
    if (!m.lbl.text[0]) continue;
    const cdp_eis_t_box b = cdp_eis_t_txt_box(&m.lbl);
    cdp_eis_t_keep_box(k, &b);
  }
}

extern "C" bool cdp_eis_t_keep_clear(const cdp_eis_t_keep* k, const cdp_eis_t_box* b) {
  if (!k || !b) return false;
  if (b->x0 < 0 || b->x1 > k->x_max || b->y0 < 0) return false;
  for (uint32_t i = 0; i < k->box_n; ++i)
    if (meets(*b, k->box[i])) return false;
  for (uint32_t i = 0; i < k->sector_n; ++i)
    if (sector_meets(k->sector[i], *b)) return false;
  return true;
}

extern "C" bool cdp_eis_t_rdout_box(cdp_ctx* ctx, const cdp_gauge_dial* g, cdp_eis_t_box* out) {
  if (!ctx || !g || !out) return false;
  cdp_eis_t_box b = {INFINITY, INFINITY, -INFINITY, -INFINITY};
  for (float v : {INVALID, g->rdout.min, g->rdout.max}) {
    int16_t m[4];
    if (!cdp_gauge_measure_rdout(ctx, &g->rdout, g->rdout_fmt.kind, cdp_gauge_fmt_unit(&g->rdout_fmt),
                                 g->rdout_fmt.cnvt_opt, v, m))
      return false;
    grow(&b, m);
  }
  *out = b;
  return true;
}

extern "C" void cdp_eis_t_dial_texts_fit(cdp_ctx* ctx, cdp_gauge_dial* g, cdp_eis_t_keep* k) {
  if (!ctx || !g || !k) return;
  cdp_eis_t_box rd;
  if (cdp_eis_t_rdout_box(ctx, g, &rd) && !cdp_eis_t_keep_clear(k, &rd) && fit_rdout(ctx, g, k))
    cdp_eis_t_rdout_box(ctx, g, &rd);
  if (cdp_eis_t_rdout_box(ctx, g, &rd)) cdp_eis_t_keep_box(k, &rd);
  cdp_eis_t_box lb = cdp_eis_t_txt_box(&g->lbls[0]);
  if (!cdp_eis_t_keep_clear(k, &lb) && fit_lbl(g, k)) lb = cdp_eis_t_txt_box(&g->lbls[0]);
  cdp_eis_t_keep_box(k, &lb);
}

extern "C" void cdp_eis_t_dial_rdout_beside_lbls(cdp_ctx* ctx, cdp_gauge_dial* g, float x_max) {
  if (!ctx || !g) return;
  cdp_eis_t_box rd;
  if (!cdp_eis_t_rdout_box(ctx, g, &rd)) return;
  float shift = 0;
  for (const cdp_gauge_txt& t : g->lbls) {
    if (!t.text[0]) continue;
    const cdp_eis_t_box b = cdp_eis_t_txt_box(&t);
    const bool same_line = rd.y0 < b.y1 && b.y0 < rd.y1;
    if (same_line && rd.x0 < b.x1 + TEXT_GAP && rd.x1 > b.x1) shift = std::max(shift, b.x1 + TEXT_GAP - rd.x0);
  }
  shift = std::min(std::ceil(shift), std::floor(x_max - rd.x1));
  if (shift > 0) g->rdout.x += shift;
}

extern "C" bool cdp_eis_t_rec_rdout_box(cdp_ctx* ctx, const cdp_gauge_rdout_rec* r, const cdp_gauge_rdout_fmt* f,
                                        cdp_eis_t_box* out) {
  if (!ctx || !r || !f || !out) return false;
  // The invalid box, as a gauge draws it for an invalid value.
  const float w = static_cast<float>(CDP_GAUGE_FAIL_BOX_W);
  cdp_eis_t_box b = {r->x - r->fx * w, r->y - r->fy * r->size, r->x + (1 - r->fx) * w, r->y + (1 - r->fy) * r->size};
  for (float v : {INVALID, r->min, r->max}) {
    int16_t m[4];
    if (!cdp_gauge_measure_rdout(ctx, r, f->kind, cdp_gauge_fmt_unit(f), f->cnvt_opt, v, m)) return false;
    grow(&b, m);
  }
  *out = b;
  return true;
}

extern "C" void cdp_eis_t_txt_left_of(cdp_gauge_txt* t, const cdp_eis_t_box* b, float x_min) {
  if (!t || !b) return;
  const cdp_eis_t_box tb = cdp_eis_t_txt_box(t);
  if (!crowds(tb, *b) || tb.x0 >= b->x0) return;
  const float shift = std::min(std::ceil(tb.x1 + TEXT_GAP - b->x0), std::floor(tb.x0 - x_min));
  if (shift > 0) t->x -= shift;
}

extern "C" void cdp_eis_t_lin_lbl_left_of_rdouts(cdp_ctx* ctx, cdp_gauge_lin* g, float x_min) {
  if (!ctx || !g) return;
  cdp_eis_t_box rd[CDP_GAUGE_LIN_RDOUTS];
  uint32_t n = 0;
  for (uint32_t i = 0; i < g->rdout_cnt && i < CDP_GAUGE_LIN_RDOUTS; ++i)
    if (cdp_eis_t_rec_rdout_box(ctx, &g->rdouts[i], &g->rdout_fmt, &rd[n])) ++n;
  cdp_gauge_txt& t = g->lbls[0];
  const cdp_gauge_txt own = t;
  // At its own size first, then smaller, until it stands clear where it may move.
  for (float size = own.size; size >= MIN_LBL_SIZE; size -= 1.0f) {
    t = own;
    t.size = size;
    bool clear = true;
    for (uint32_t i = 0; i < n; ++i) {
      cdp_eis_t_txt_left_of(&t, &rd[i], x_min);
      clear = clear && !crowds(cdp_eis_t_txt_box(&t), rd[i]);
    }
    if (clear) return;
  }
  t = own;
  for (uint32_t i = 0; i < n; ++i) cdp_eis_t_txt_left_of(&t, &rd[i], x_min);
}

extern "C" bool cdp_eis_t_lin_lbl_between_rdouts(cdp_ctx* ctx, cdp_gauge_lin* g) {
  if (!ctx || !g || g->rdout_cnt < 2) return false;
  cdp_eis_t_box rd[2];
  for (uint32_t i = 0; i < 2; ++i)
    if (!cdp_eis_t_rec_rdout_box(ctx, &g->rdouts[i], &g->rdout_fmt, &rd[i])) return false;
  cdp_gauge_txt& t = g->lbls[0];
  const float own = t.size;
  for (float size = own; size >= MIN_LBL_SIZE; size -= 1.0f) {
    t.size = size;
    const cdp_eis_t_box b = cdp_eis_t_txt_box(&t);
    if (!crowds(b, rd[0]) && !crowds(b, rd[1])) return true;
  }
  t.size = own;
  return false;
}

extern "C" bool cdp_eis_t_box_rdout_clear_of_title(cdp_ctx* ctx, cdp_gauge_tri* above, cdp_gauge_tri* below,
                                                   float min_size) {
  if (!ctx || !above || !below || !below->titles[0].text[0]) return true;
  cdp_gauge_txt& t = below->titles[0];
  const cdp_gauge_txt own_t = t;
  const float own = above->rdouts[0].size;
  auto set_size = [above](float size) {
    for (cdp_gauge_rdout_rec& r : above->rdouts) r.size = size;
  };
  // The readout as large as it may stay, the title at the largest size that then fits beside it.
  for (float size = own; size >= min_size; size -= 1.0f) {
    set_size(size);
    cdp_eis_t_box rd;
    if (!cdp_eis_t_rec_rdout_box(ctx, &above->rdouts[0], &above->rdout_fmt, &rd)) break;
    for (float t_size = own_t.size; t_size >= min_size; t_size -= 1.0f) {
      t = own_t;
      t.size = t_size;
      const cdp_eis_t_box tb = cdp_eis_t_txt_box(&t);
      if (!crowds(tb, rd)) return true;
      // The title's room to the right within its box.
      const float shift = std::min(std::ceil(rd.x1 + TEXT_GAP - tb.x0), std::floor(below->x + below->w - tb.x1));
      if (shift > 0) t.x += shift;
      if (!crowds(cdp_eis_t_txt_box(&t), rd)) return true;
    }
  }
  set_size(own);
  t = own_t;
  return false;
}
