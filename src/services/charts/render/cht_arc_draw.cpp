// Ellipses, arcs, chords and pies.
#include "cht_arc_draw.h"

#include <cmath>
#include <cstdlib>

#include "cht_line.h"
#include "cht_hatch.h"
#include "cht_stroke.h"
#include "cht_symline.h"
#include "cht_mf.h"

namespace {

constexpr int32_t BAD_ARGUMENT = -9;
constexpr int32_t HATCH_BRUSH = 15;
constexpr int32_t CENTRE_MARGIN = 2;  // pixels around the centre where a point gives no direction
constexpr double PI = 3.14159265358979323846;

bool fits16(double v) { return v >= -32768.0 && v <= 32767.0; }

// The box and points scaled as the curved shapes scale them: the centre about the origin, the
// half-sizes and the points about the box's top-left corner.
struct Scaled {
  int32_t a = 0, b = 0;  // the unscaled top-left corner
  int32_t cx = 0, cy = 0;  // unscaled centre (truncated)
  int32_t CX = 0, CY = 0, X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  double sx = 1, sy = 1;
  bool ok = true;
  // A point of the object.
  bool point(int32_t p, int32_t q, int32_t* x, int32_t* y) const {
    const double X = X1 + std::round((double(p) - a) * sx), Y = Y1 + std::round((double(q) - b) * sy);
    if (!fits16(X) || !fits16(Y)) return false;
    *x = int32_t(X);
    *y = int32_t(Y);
    return true;
  }
};

Scaled scale_box(const cht_draw_parms* parms, int32_t a, int32_t b, int32_t c, int32_t d) {
  Scaled s;
  s.a = a;
  s.b = b;
  s.sx = parms->sx;
  s.sy = parms->sy;
  const int64_t cx = (int64_t(a) + c) / 2, cy = (int64_t(b) + d) / 2;
  const int64_t hw = (int64_t(c) - a) / 2, hh = (int64_t(d) - b) / 2;
  const double CX = std::round(double(cx) * s.sx), CY = std::round(double(cy) * s.sy);
  const double HW = std::round(double(hw) * s.sx), HH = std::round(double(hh) * s.sy);
  const double X1 = CX - HW, Y1 = CY - HH, X2 = CX + HW, Y2 = CY + HH;
  s.ok = fits16(X1) && fits16(Y1) && fits16(X2) && fits16(Y2) && fits16(CX) && fits16(CY) && fits16(double(cx)) &&
         fits16(double(cy));
  if (!s.ok) return s;
  s.cx = int32_t(cx), s.cy = int32_t(cy);
  s.CX = int32_t(CX), s.CY = int32_t(CY);
  s.X1 = int32_t(X1), s.Y1 = int32_t(Y1), s.X2 = int32_t(X2), s.Y2 = int32_t(Y2);
  return s;
}

cht_draw_parms unscaled_copy(const cht_draw_parms* parms) {
  cht_draw_parms p = *parms;
  p.sx = p.sy = 1.0f;
  return p;
}

cht_brush hollow_brush() {
  cht_brush b;
  b.colour = 0;
  b.style = 1;
  return b;
}

const cht_pen NULL_PEN{0, 1, 5, 0};

bool usable(const cht_draw_parms* parms) { return parms && parms->dc; }

bool layer_ok() { return cht_rend_check(cht_mf_get_error()); }

// The counter-clockwise on-screen angle from S to E about C in degrees, 0 to under 360; 0 when
// either point is the centre.
double sweep(int32_t cx, int32_t cy, int32_t sx, int32_t sy, int32_t ex, int32_t ey) {
  if ((sx == cx && sy == cy) || (ex == cx && ey == cy)) return 0;
  const double as = std::atan2(-(double(sy) - cy), double(sx) - cx), ae = std::atan2(-(double(ey) - cy), double(ex) - cx);
  double d = (ae - as) * 180.0 / PI;
  while (d < 0) d += 360.0;
  while (d >= 360.0) d -= 360.0;
  return d;
}

// Where the ray from the centre through (x, y) meets the ellipse of the half-axes.
void ray_point(int32_t cx, int32_t cy, double hw, double hh, int32_t x, int32_t y, int32_t* ox, int32_t* oy) {
  const double dx = double(x) - cx, dy = double(y) - cy;
  const double t = 1.0 / std::sqrt((dx / hw) * (dx / hw) + (dy / hh) * (dy / hh));
  *ox = int32_t(std::round(cx + dx * t));
  *oy = int32_t(std::round(cy + dy * t));
}

void corner(const Scaled& g, int32_t q, int32_t* out) {
  out[0] = q == 2 || q == 3 ? g.X1 : g.X2;
  out[1] = q == 1 || q == 2 ? g.Y1 : g.Y2;
}

bool near_centre(const Scaled& g, int32_t x, int32_t y) {
  return std::abs(x - g.CX) <= CENTRE_MARGIN && std::abs(y - g.CY) <= CENTRE_MARGIN;
}

// A point diagonally next to the centre is moved out along its diagonal by the box's width.
void push_off_centre(const Scaled& g, int32_t* x, int32_t* y) {
  const int32_t dx = *x - g.CX, dy = *y - g.CY;
  if (std::abs(dx) != 1 || std::abs(dy) != 1) return;
  const int32_t w = g.X2 - g.X1;
  *x = g.CX + dx * w;
  *y = g.CY + dy * w;
}

// The full-turn outline of an ellipse in a styled pen over the unscaled box.
void styled_ellipse_outline(cht_chart* chart, const cht_draw_parms* parms, int32_t x1, int32_t y1, int32_t x2,
                            int32_t y2, const Scaled& g, const cht_pen& pen) {
  if (cht_is_symbol_style(pen.style)) {
    cht_symbol_placer placer;
    if (!cht_rend_check(cht_symbol_placer_setup(&placer, chart, parms, pen))) return;
    placer.arcs = 1;
    placer.last_segment = 1;
    cht_symbol_arc(x1, y1, x2, y2, g.cx, y1, g.cx, y1, &placer);
    cht_stroke_cont_invalidate();
    return;
  }
  cht_draw_pattern_arc(chart, parms, x1, y1, x2, y2, g.cx, y1, g.cx, y1, pen);
}

// The region of a hatched pie or chord, handed to the hatch fill; every region made is deleted.
// False (recorded) when the region could not be made.
bool hatch_part(cht_chart* chart, const cht_draw_parms* flat, const Scaled& g, bool chord, const int32_t* s1,
                int32_t qs, const int32_t* e1, int32_t qe, double degrees, const cht_brush& brush) {
  GFX_rgn ell = nullptr, poly = nullptr, tri = nullptr;
  uint8_t own_ell = 0, own_poly = 0, own_tri = 0;
  int32_t pts[16];
  const int32_t n = cht_pie_polygon(g.X1, g.Y1, g.X2, g.Y2, s1, qs, e1, qe, pts);
  bool ok = cht_rend_check(cht_mf_create_ellipse_rgn(g.X1, g.Y1, g.X2, g.Y2, &ell, &own_ell)) &&
            cht_rend_check(cht_mf_create_polygon_rgn(pts, n, 1, &poly, &own_poly)) &&
            cht_rend_check(cht_mf_combine_rgn(ell, ell, poly, 1));
  if (ok && chord) {
    const int32_t t[6] = {s1[0], s1[1], g.CX, g.CY, e1[0], e1[1]};
    ok = cht_rend_check(cht_mf_create_polygon_rgn(t, 3, 1, &tri, &own_tri)) &&
         cht_rend_check(cht_mf_combine_rgn(ell, ell, tri, degrees >= 180.0 ? 2 : 3));
  }
  if (ok) cht_fill_hatch(chart, flat, ell, brush);
  for (auto [r, own] : {std::pair{ell, own_ell}, std::pair{poly, own_poly}, std::pair{tri, own_tri}})
    if (own) cht_mf_delete_obj(r);
  return ok;
}

enum Part { CHORD, PIE };

void draw_part(Part kind, cht_chart* chart, const cht_draw_parms* parms, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
               int32_t sx, int32_t sy, int32_t ex, int32_t ey, const cht_pen& pen, const cht_brush& brush) {
  if (!usable(parms)) {
    cht_rend_check(BAD_ARGUMENT);
    return;
  }
  const Scaled g = scale_box(parms, x1, y1, x2, y2);
  int32_t S[2] = {}, E[2] = {};
  if (!g.ok || !g.point(sx, sy, &S[0], &S[1]) || !g.point(ex, ey, &E[0], &E[1])) {
    cht_rend_check(BAD_ARGUMENT);
    return;
  }
  // Too small to show its parts, or a ray without a direction: the whole ellipse.
  const double hw = (g.X2 - g.X1) / 2.0, hh = (g.Y2 - g.Y1) / 2.0;
  if ((std::abs(g.X1 - g.X2) <= 2 && std::abs(g.Y1 - g.Y2) <= 2) || hw <= 0 || hh <= 0 ||
      near_centre(g, S[0], S[1]) || near_centre(g, E[0], E[1])) {
    cht_draw_ellipse(chart, parms, x1, y1, x2, y2, pen, brush);
    return;
  }
  const int32_t qs = cht_quadrant(S[0], S[1], g.CX, g.CY), qe = cht_quadrant(E[0], E[1], g.CX, g.CY);
  int32_t s1[2], e1[2];
  ray_point(g.CX, g.CY, hw, hh, S[0], S[1], &s1[0], &s1[1]);
  ray_point(g.CX, g.CY, hw, hh, E[0], E[1], &e1[0], &e1[1]);
  const cht_draw_parms flat = unscaled_copy(parms);
  auto layer_shape = [&]() {
    if (kind == CHORD)
      cht_mf_chord(parms->dc, g.X1, g.Y1, g.X2, g.Y2, S[0], S[1], E[0], E[1]);
    else
      cht_mf_pie(parms->dc, g.X1, g.Y1, g.X2, g.Y2, S[0], S[1], E[0], E[1]);
    return layer_ok();
  };
  if (brush.style == HATCH_BRUSH &&
      !hatch_part(chart, &flat, g, kind == CHORD, s1, qs, e1, qe, sweep(g.CX, g.CY, S[0], S[1], E[0], E[1]), brush))
    return;
  if (cht_is_direct_style(pen.style)) {
    if (cht_select_tools(cht_effective_pen(pen, parms), &brush)) layer_shape();
    return;
  }
  if (brush.style == 0 && !(cht_select_tools(NULL_PEN, &brush) && layer_shape())) return;
  const int32_t chord_edges[4] = {e1[0], e1[1], s1[0], s1[1]};
  const int32_t pie_edges[6] = {e1[0], e1[1], g.CX, g.CY, s1[0], s1[1]};
  const int32_t* edges = kind == CHORD ? chord_edges : pie_edges;
  const int32_t count = kind == CHORD ? 2 : 3;
  if (cht_is_symbol_style(pen.style)) {
    cht_symbol_placer placer;
    if (!cht_rend_check(cht_symbol_placer_setup(&placer, chart, &flat, pen))) return;
    placer.arcs = 1;
    placer.last_segment = 1;
    cht_symbol_arc(g.X1, g.Y1, g.X2, g.Y2, S[0], S[1], E[0], E[1], &placer);
    cht_stroke_cont_invalidate();
    cht_draw_symbol_polyline(chart, &flat, 0, edges, count, pen);
  } else {
    cht_draw_pattern_arc(chart, &flat, g.X1, g.Y1, g.X2, g.Y2, S[0], S[1], E[0], E[1], pen);
    cht_draw_pattern_polyline(chart, &flat, 0, edges, count, pen);
  }
}

}  // namespace

int32_t cht_quadrant(int32_t px, int32_t py, int32_t cx, int32_t cy) {
  const int64_t dx = int64_t(px) - cx, dy = int64_t(py) - cy;
  if (dx >= 0 && dy < 0) return 1;
  if (dx < 0 && dy <= 0) return 2;
  if (dy > 0 && dx <= 0) return 3;
  return 4;
}

int32_t cht_pie_polygon(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const int32_t start[2], int32_t qs,
                        const int32_t end[2], int32_t qe, int32_t* out) {
  Scaled g;
  g.X1 = x1, g.Y1 = y1, g.X2 = x2, g.Y2 = y2;
  int32_t n = 0;
  auto put = [&](int32_t x, int32_t y) {
    out[2 * n] = x;
    out[2 * n + 1] = y;
    ++n;
  };
  auto put_corner = [&](int32_t q) {
    int32_t c[2];
    corner(g, q, c);
    put(c[0], c[1]);
  };
  auto next = [](int32_t q) { return q % 4 + 1; };
  if (qs < 1 || qs > 4) qs = 4;
  if (qe < 1 || qe > 4) qe = 4;
  put(int32_t((int64_t(x1) + x2) / 2), int32_t((int64_t(y1) + y2) / 2));
  put(start[0], start[1]);
  const int32_t sx = start[0], sy = start[1], ex = end[0], ey = end[1];
  const bool differ = sx != ex || sy != ey;
  bool ahead = false;
  switch (qs) {
    case 1: ahead = sx >= ex && sy >= ey; break;
    case 2: ahead = sx >= ex && sy <= ey; break;
    case 3: ahead = sx <= ex && sy <= ey; break;
    default: ahead = sx <= ex && sy >= ey; break;
  }
  if (qs == qe && differ && ahead) {
    put_corner(qs);
    put(ex, ey);
    return n;
  }
  put_corner(qs);
  for (int32_t q = next(qs); q != qe; q = next(q)) put_corner(q);
  put_corner(qe);
  put(ex, ey);
  return n;
}

void cht_draw_pattern_arc(cht_chart* chart, const cht_draw_parms* parms, int32_t x1, int32_t y1, int32_t x2,
                          int32_t y2, int32_t sx, int32_t sy, int32_t ex, int32_t ey, const cht_pen& pen) {
  if (!usable(parms)) {
    cht_rend_check(BAD_ARGUMENT);
    return;
  }
  if (!cht_pattern_begin(chart, parms, pen, sx, sy)) return;
  cht_stroke_arc(x1, y1, x2, y2, sx, sy, ex, ey, &cht_stroke_state());
  cht_stroke_cont_set(pen, ex, ey);
  layer_ok();
}

void cht_draw_ellipse(cht_chart* chart, const cht_draw_parms* parms, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                      const cht_pen& pen, const cht_brush& brush) {
  if (!usable(parms)) {
    cht_rend_check(BAD_ARGUMENT);
    return;
  }
  const Scaled g = scale_box(parms, x1, y1, x2, y2);
  if (!g.ok) {
    cht_rend_check(BAD_ARGUMENT);
    return;
  }
  cht_mf_dc* dc = parms->dc;
  const bool direct = cht_is_direct_style(pen.style);
  if (brush.style == HATCH_BRUSH) {
    GFX_rgn rgn = nullptr;
    uint8_t owned = 0;
    if (cht_rend_check(cht_mf_create_ellipse_rgn(g.X1, g.Y1, g.X2, g.Y2, &rgn, &owned))) {
      const cht_draw_parms flat = unscaled_copy(parms);
      cht_fill_hatch(chart, &flat, rgn, brush);
      if (owned) cht_mf_delete_obj(rgn);
      if (!direct)
        styled_ellipse_outline(chart, parms, x1, y1, x2, y2, g, pen);
      else if (cht_select_tools(cht_effective_pen(pen, parms), &brush)) {
        cht_mf_ellipse(dc, g.X1, g.Y1, g.X2, g.Y2);
        layer_ok();
      }
    }
  } else if (!direct) {
    if (cht_select_tools(NULL_PEN, &brush)) {
      cht_mf_ellipse(dc, g.X1, g.Y1, g.X2, g.Y2);
      if (layer_ok()) styled_ellipse_outline(chart, parms, x1, y1, x2, y2, g, pen);
    }
  } else if (cht_select_tools(cht_effective_pen(pen, parms), &brush)) {
    if (g.X1 == g.X2 && g.Y1 == g.Y2) {
      cht_mf_move_to(dc, g.X1, g.Y1);
      cht_mf_line_to(dc, g.X1 + 1, g.Y1);
    } else {
      cht_mf_ellipse(dc, g.X1, g.Y1, g.X2, g.Y2);
    }
    layer_ok();
  }
  cht_stroke_cont_invalidate();
}

void cht_draw_arc(cht_chart* chart, const cht_draw_parms* parms, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                  int32_t sx, int32_t sy, int32_t ex, int32_t ey, const cht_pen& pen) {
  if (!usable(parms)) {
    cht_rend_check(BAD_ARGUMENT);
    return;
  }
  const Scaled g = scale_box(parms, x1, y1, x2, y2);
  int32_t S[2] = {}, E[2] = {};
  if (!g.ok || !g.point(sx, sy, &S[0], &S[1]) || !g.point(ex, ey, &E[0], &E[1])) {
    cht_rend_check(BAD_ARGUMENT);
    return;
  }
  cht_mf_dc* dc = parms->dc;
  const bool big_enough = std::abs(g.X2 - g.X1) > 2 || std::abs(g.Y2 - g.Y1) > 2;
  const bool has_rays = !(S[0] == g.CX && S[1] == g.CY) && !(E[0] == g.CX && E[1] == g.CY);
  if (!big_enough || !has_rays) {
    // A dot at the top-left corner; what the layer makes of it is not looked at.
    const cht_brush hollow = hollow_brush();
    if (cht_select_tools(cht_effective_pen(pen, parms), &hollow)) cht_mf_ellipse(dc, g.X1, g.Y1, g.X1 + 1, g.Y1 + 1);
    cht_mf_clear_error();
    return;
  }
  if (!cht_is_direct_style(pen.style)) {
    if (cht_is_symbol_style(pen.style))
      cht_draw_symbol_arc(chart, parms, x1, y1, x2, y2, sx, sy, ex, ey, pen);
    else
      cht_draw_pattern_arc(chart, parms, x1, y1, x2, y2, sx, sy, ex, ey, pen);
    return;
  }
  push_off_centre(g, &S[0], &S[1]);
  push_off_centre(g, &E[0], &E[1]);
  if (S[0] == E[0] && S[1] == E[1]) {
    const cht_brush hollow = hollow_brush();
    if (cht_select_tools(cht_effective_pen(pen, parms), &hollow)) {
      cht_mf_ellipse(dc, g.X1, g.Y1, g.X2, g.Y2);
      layer_ok();
    }
  } else if (cht_select_tools(cht_effective_pen(pen, parms), nullptr)) {
    cht_mf_arc(dc, g.X1, g.Y1, g.X2, g.Y2, S[0], S[1], E[0], E[1]);
    layer_ok();
  }
  cht_stroke_cont_invalidate();
}

void cht_draw_chord(cht_chart* chart, const cht_draw_parms* parms, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                    int32_t sx, int32_t sy, int32_t ex, int32_t ey, const cht_pen& pen, const cht_brush& brush) {
  draw_part(CHORD, chart, parms, x1, y1, x2, y2, sx, sy, ex, ey, pen, brush);
}

void cht_draw_pie(cht_chart* chart, const cht_draw_parms* parms, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                  int32_t sx, int32_t sy, int32_t ex, int32_t ey, const cht_pen& pen, const cht_brush& brush) {
  draw_part(PIE, chart, parms, x1, y1, x2, y2, sx, sy, ex, ey, pen, brush);
}
