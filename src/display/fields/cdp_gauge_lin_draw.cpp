// The linear gauge's field (type 105): its frame, colour bands, marks, pointers placed by their
// positions and coloured by their readings' zones, the labels in the highest zone's colours, the
// readouts, and the invalid forms of values without a position.
#include <algorithm>

#include "cdp_gauge_box.h"
#include "gdi_draw_util.h"
#include "gdi_gauge.h"
#include "gdi_usr.h"

namespace {

constexpr uint32_t WHITE = 0xFFFFFFFFu, BLACK = 0xFF000000u;
constexpr uint32_t ZONED_PTRS = 3;
constexpr float INVALID_ANCHOR[ZONED_PTRS] = {1.0f, 0.0f, 0.5f};

bool valid_ptr(const float* p) { return p && cdp_gauge_valid(*p); }

float length_of(const cdp_gauge_lin* g) { return g->vertical ? g->geom.h : g->geom.w; }

// The position along the scale, kept on it.
float pos_of(const cdp_gauge_lin* g, float v) { return std::clamp(cdp_gauge_lin_pos(g, v), 0.0f, length_of(g)); }

void draw_bands(const cdp_gauge_lin* g) {
  gdi_usr_enable(GDI_CAP_BLEND);
  gdi_usr_blend_func(GDI_BLEND_SRC_ALPHA, GDI_BLEND_ONE_MINUS_SRC_ALPHA);
  for (uint32_t i = 0; i < std::min<uint32_t>(g->band_cnt, CDP_GAUGE_SCALE_PTS); ++i) {
    const cdp_gauge_band& b = g->bands[i];
    // From the shifted edge back by the depth: a mirrored band's negative depth runs the other way.
    const float from = b.edge - b.ofst, to = from - b.thick;
    const float a0 = std::min(from, to), a1 = std::max(from, to);
    if (g->vertical)
      gdi_fill_rect_clr(a0, g->geom.ref_y - b.pos1, a1, g->geom.ref_y - b.pos0, b.clr);
    else
      gdi_fill_rect_clr(g->geom.ref_x + b.pos0, a0, g->geom.ref_x + b.pos1, a1, b.clr);
  }
  gdi_usr_disable(GDI_CAP_BLEND);
}

void draw_marks(cdp_ctx* ctx, const cdp_gauge_lin* g) {
  for (uint32_t i = 0; i < std::min<uint32_t>(g->mark_cnt, CDP_GAUGE_MARKS); ++i) {
    const cdp_gauge_mark& m = g->marks[i];
    if (m.width > 0.0f) gdi_draw_line(m.x1, m.y1, m.x2, m.y2, m.width, m.clr);
    if (m.lbl.text[0]) cdp_gauge_draw_txt(ctx, &m.lbl);
  }
}

// The zone of pointer i's reading (zone 6 without one).
uint32_t zone_of(cdp_gauge_lin* g, uint32_t i) {
  if (!valid_ptr(g->reading[i])) return CDP_GAUGE_ZONE_RESET;
  return cdp_gauge_get_zone(*g->reading[i], g->rngs, CDP_GAUGE_SCALE_PTS, &g->zones[i]);
}

// The pointer service's kind for a direction code (3 right, 2 left, 1 down, 0 up): the service
// draws its head w away from the point it is given, on the side its kind names.
int32_t pointer_kind(int32_t dir_code) {
  if (dir_code == 1) return 0;
  if (dir_code == 0) return 1;
  return dir_code;
}

void draw_ptrs(cdp_gauge_lin* g) {
  for (uint32_t i = 0; i < CDP_GAUGE_LIN_PTRS; ++i) {
    if (!valid_ptr(g->pos[i])) continue;
    cdp_gauge_ptr& p = g->ptrs[i];
    const float at = pos_of(g, *g->pos[i]);
    // The tip, and the far end of the pointer's body, which the service is given.
    const float tx = g->vertical ? p.at : g->x + at, ty = g->vertical ? g->geom.ref_y - at : p.at;
    const bool along_x = p.dir_code == 2 || p.dir_code == 3;
    const float x = along_x ? tx - p.dir * p.w : tx, y = along_x ? ty : ty - p.dir * p.h;
    if (i < ZONED_PTRS) {
      const uint32_t z = zone_of(g, i);
      cdp_gauge_zone_clrs_a(z, &p.fill, &p.outline, g->hide_ptrs ? 1 : 0, g->zones[i].in_zone_ms);
    }
    gdi_draw_pointer(x, y, p.w, p.h, pointer_kind(p.dir_code), p.fill, p.outline);
    if (p.text[0]) {
      // The pointer's letter in its body, half way back from the tip.
      const gdi_text_plc t{along_x ? tx - 0.5f * p.dir * p.w : tx, along_x ? ty : ty - 0.5f * p.dir * p.h,
                           gdi_get_fnt_for_hght(p.txt_size), p.txt_size, 0, BLACK, 0.5f, 0.5f, 0.0f};
      gdi_draw_text_pxl(&t, p.text);
    }
  }
}

void draw_lbls(cdp_ctx* ctx, cdp_gauge_lin* g) {
  int32_t top = -1;
  uint32_t zone[ZONED_PTRS] = {};
  for (uint32_t i = 0; i < ZONED_PTRS; ++i) {
    if (!valid_ptr(g->reading[i])) continue;
    zone[i] = zone_of(g, i);
    if (top < 0 || zone[i] > zone[top]) top = static_cast<int32_t>(i);
  }
  for (cdp_gauge_txt& t : g->lbls) {
    cdp_gauge_title_clrs(&t, top >= 0, top < 0 ? 0 : zone[top], 0, top < 0 ? 0 : g->zones[top].in_zone_ms);
    cdp_gauge_draw_txt(ctx, &t);
  }
}

uint8_t rdout_mode(const cdp_gauge_lin* g) { return g->hide_rdouts ? 1 : g->rdout_clr_mode; }

void draw_rdouts(cdp_ctx* ctx, cdp_gauge_lin* g) {
  if (rdout_mode(g) == 1) return;
  for (uint32_t i = 0; i < std::min<uint32_t>(g->rdout_cnt, CDP_GAUGE_LIN_RDOUTS); ++i) {
    cdp_gauge_rdout_rec& r = g->rdouts[i];
    if (!valid_ptr(r.value)) continue;
    cdp_gauge_zone_st z = g->zones[i];
    const uint32_t zone = cdp_gauge_get_zone(*r.value, g->rngs, CDP_GAUGE_SCALE_PTS, &z);
    cdp_gauge_zone_clrs_a(zone, &r.txt_clr, &r.box_clr, rdout_mode(g), z.in_zone_ms);
    cdp_gauge_draw_rdout(ctx, &r, g->rdout_fmt.kind, cdp_gauge_fmt_unit(&g->rdout_fmt), g->rdout_fmt.cnvt_opt);
  }
}

void draw_invalid(const cdp_gauge_lin* g) {
  if (g->hide_ptrs) {
    if (rdout_mode(g) == 1) return;
    for (uint32_t i = 0; i < std::min<uint32_t>(g->rdout_cnt, CDP_GAUGE_LIN_RDOUTS); ++i)
      if (g->rdouts[i].value && !cdp_gauge_valid(*g->rdouts[i].value)) cdp_gauge_draw_fail_box(&g->rdouts[i]);
    return;
  }
  for (uint32_t i = 0; i < ZONED_PTRS; ++i) {
    if (!g->pos[i] || cdp_gauge_valid(*g->pos[i])) continue;
    const cdp_gauge_ptr& p = g->ptrs[i];
    // A mirrored gauge's pointers stand on the other side of their places: so does the marker.
    const float a = g->mirrored ? 1.0f - INVALID_ANCHOR[i] : INVALID_ANCHOR[i];
    if (g->vertical)
      gdi_draw_outlined_rect_at(p.at, g->geom.ref_y, p.w, g->h, a, 1.0f);
    else
      gdi_draw_outlined_rect_at(g->x, p.at, g->w, p.h, 0.0f, a);
  }
}

}  // namespace

extern "C" uint32_t cdp_fld_lin_gauge_evnt(cdp_ctx* ctx, const void*, const uint32_t*, void* state, const cdp_msg* msg) {
  if (!ctx || !state || !cdp_gauge_draws_on(msg, true)) return CDP_FLD_NOT_TAKEN;
  auto* g = static_cast<cdp_gauge_lin*>(state);
  const uint16_t op = cdp_fld_msg_op(msg);
  const bool full = op == CDP_FLD_EV_DRAW || op == CDP_FLD_EV_UPDATE;
  if (full) {
    if (!g->hide_box) gdi_draw_rect_outline(g->x, g->y, g->w, g->h, 1.0f, WHITE);
    if (!g->hide_bands) draw_bands(g);
    if (!g->hide_marks) draw_marks(ctx, g);
  }
  if (!g->hide_ptrs) draw_ptrs(g);
  if (!g->hide_lbls) draw_lbls(ctx, g);
  draw_rdouts(ctx, g);
  if (full) draw_invalid(g);
  return CDP_FLD_NOT_TAKEN;
}
