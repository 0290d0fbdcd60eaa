// Layout helpers of the turbine build's gauges.
#include "cdp_eis_t_gauge.h"

#include "cdp_cnvt.h"
#include "cdp_gauge_cmn.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float LBL_GAP = 4.0f, LBL_END = 1.0f, BOX_MARGIN = 3.0f, ARC_STEPS = 8.0f, TICK_LBL_SIZE = 9.0f;
constexpr float DEG = 3.14159265358979f / 180.0f;

struct extent {
  float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  void add(float x, float y) {
    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  }
};

// The value-to-place rows of scale points placed at fractions of `span`; the row count.
uint8_t frac_rows(const cdp_gauge_scale* s, const float* frac, float span, utl_interp_row* rows) {
  const uint32_t n = std::min<uint32_t>(s->count, CDP_GAUGE_FRAC_PTS);
  rows[0] = {s->min, 0.0f, 1.0f};
  for (uint32_t k = 0; k < n; ++k) rows[k + 1] = {s->val[k], frac[k] * span, 1.0f};
  return static_cast<uint8_t>(n + 1);
}

bool frac_args_ok(const cdp_gauge_scale* s, const float* frac) { return s && frac && s->count > 0; }

void add_lin_marks(cdp_gauge_lin* g, const cdp_gauge_mark_item* items, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) {
    const int32_t slot = cdp_gauge_lin_next_slot(g);
    if (slot < 0) return;
    cdp_gauge_lin_add_mark(&items[i], static_cast<uint32_t>(slot), g);
  }
}

}  // namespace

extern "C" void cdp_gauge_lin_set_lbl_pos(cdp_gauge_lin* g) {
  if (!g) return;
  for (cdp_gauge_mark& m : g->marks) {
    if (g->vertical) {
      m.lbl.x = std::min(m.x1, m.x2) - LBL_GAP;
      m.lbl.fx = LBL_END;
    } else {
      m.lbl.y = std::min(m.y1, m.y2) - LBL_GAP;
      m.lbl.fy = LBL_END;
    }
  }
}

extern "C" void cdp_gauge_lin_add_end_marks(cdp_gauge_lin* g) {
  if (!g) return;
  if (g->vertical) {
    const cdp_gauge_mark_item ends[] = {{g->min, -0.8f, ""}, {g->max, -0.8f, ""}};
    add_lin_marks(g, ends, 2);
    return;
  }
  const cdp_gauge_mark_item ends[] = {
      {g->min, -0.4f, ""}, {g->min, 0.4f, ""}, {g->max, -0.4f, ""}, {g->max, 0.4f, ""}};
  add_lin_marks(g, ends, 4);
}

extern "C" void cdp_gauge_dial_calc_box(cdp_gauge_dial* g) {
  if (!g) return;
  const float cx = g->x + 0.5f * g->w, cy = g->y + 0.5f * g->h, rx = 0.5f * g->w, ry = 0.5f * g->h;
  extent e;
  for (int k = 0; k <= static_cast<int>(ARC_STEPS); ++k) {
    const float a = (g->start + (g->end - g->start) * static_cast<float>(k) / ARC_STEPS) * DEG;
    e.add(cx + rx * std::cos(a), cy + ry * std::sin(a));
  }
  for (uint32_t i = 0; i < g->mark_cnt && i < CDP_GAUGE_MARKS; ++i) {
    e.add(g->marks[i].x1, g->marks[i].y1);
    e.add(g->marks[i].x2, g->marks[i].y2);
  }
  g->inv_x = e.x0 - BOX_MARGIN;
  g->inv_y = e.y0 - BOX_MARGIN;
  g->inv_w = e.x1 - e.x0 + 2.0f * BOX_MARGIN;
  g->inv_h = e.y1 - e.y0 + 2.0f * BOX_MARGIN;
}

extern "C" void cdp_gauge_dial_add_end_arcs(cdp_gauge_dial* g) {
  if (!g) return;
  const int32_t slot = cdp_gauge_dial_next_slot(g);
  if (slot < 0 || slot + 1 > static_cast<int32_t>(CDP_GAUGE_LAST_MARK)) return;
  const cdp_gauge_mark_item ends[] = {{g->min, -0.2f, ""}, {g->max, -0.2f, ""}};
  cdp_gauge_dial_add_arcs(ends, 2, static_cast<uint32_t>(slot), g);
}

extern "C" void cdp_gauge_dial_set_arc(cdp_gauge_dial* g, float start, float end) {
  if (!g || !(end > start)) return;
  g->start = start, g->end = end;
  g->tbl[1].y = end - start;
  g->main.angle = g->main.angle2 = start;
  for (cdp_gauge_dial_ndl& n : g->ndls) n.ndl.angle = n.ndl.angle2 = start;
  g->arc_start = g->arc_end = 9.9e24f;   // the outline arc is built anew
}

extern "C" void cdp_gauge_dial_lay_engine(cdp_gauge_dial* g, const char* label, const char* unit,
                                          const cdp_gauge_scale* s, float x, float y, float side, bool narrow) {
  if (!g || !s) return;
  cdp_gauge_dial_init(g, label, s, x, y, side, side);
  if (narrow)
    cdp_gauge_dial_set_arc(g, 170, 330);
  else
    cdp_gauge_dial_set_arc(g, 160, 350);
  cdp_gauge_dial_calc_marks(s, g);
  const float cx = g->main.cx, cy = g->main.cy;
  cdp_gauge_set_txt(&g->lbls[0], cx, cy - 8, 0.5f, 0.5f, 9);
  cdp_gauge_copy_text(g->lbls[0].text, CDP_GAUGE_LBL_CHARS + 1, label ? label : "");
  cdp_gauge_set_txt(&g->lbls[1], cx, cy + 6, 0.5f, 0.5f, 9);
  cdp_gauge_copy_text(g->lbls[1].text, CDP_GAUGE_LBL_CHARS + 1, unit ? unit : "");
  g->rdout.x = narrow ? x + side + 9 : x + side + 3;
  g->rdout.y = narrow ? cy - 6 : cy;
  g->rdout.fx = 1, g->rdout.fy = 0, g->rdout.size = 15;
  g->inv_x = x, g->inv_y = y, g->inv_w = side, g->inv_h = side * (narrow ? 0.6f : 0.69f);
  cdp_gauge_dial_add_end_arcs(g);
}

extern "C" void cdp_gauge_tick_lbl_set(const cdp_gauge_tick_rec* tick, uint32_t index, cdp_gauge_bar* g,
                                       uint32_t side) {
  if (!tick || !g || side >= CDP_GAUGE_BAR_SIDES || index >= CDP_GAUGE_MARKS) return;
  cdp_gauge_bar_side& s = g->sides[side];
  gdi_axis_rec axis = s.col;
  if (side == 1) axis.x -= 1.0f;
  cdp_gauge_set_tick(tick->value, tick->len, s.marks, index, &axis);
  cdp_gauge_mark& m = s.marks[index];
  cdp_gauge_set_txt(&m.lbl, s.mark_lbl_x, m.y1, 0.5f, 0.5f, TICK_LBL_SIZE);
  cdp_gauge_copy_text(m.lbl.text, CDP_GAUGE_MARK_CHARS + 1, tick->text);
  if (s.mark_cnt < index + 1) s.mark_cnt = static_cast<uint8_t>(index + 1);
}

extern "C" void cdp_gauge_dial_set_frac_pts(const cdp_gauge_scale* s, const float* frac, cdp_gauge_dial* g) {
  if (!g || !frac_args_ok(s, frac)) return;
  g->tbl_n = frac_rows(s, frac, g->end - g->start, g->tbl);
}

extern "C" void cdp_gauge_lin_set_frac_pts(const cdp_gauge_scale* s, const float* frac, cdp_gauge_lin* g) {
  if (!g || !frac_args_ok(s, frac)) return;
  g->geom.tbl_n = frac_rows(s, frac, g->vertical ? g->geom.h : g->geom.w, g->geom.tbl);
}

extern "C" void cdp_gauge_rdout_in_unit(cdp_gauge_rdout_fmt* f, uint16_t kind, uint8_t unit) {
  if (!f) return;
  f->kind = kind;
  f->cnvt_opt = cdp_cnvt_opt_unit(unit);
  f->no_unit = 1;
}
