// Hatch fills.
#include "cht_hatch.h"

#include <cmath>
#include <cstring>
#include <functional>

#include "cht_bytes.h"
#include "cht_geom.h"
#include "cht_line.h"
#include "cht_mf.h"
#include "cht_walk.h"

namespace {

// Fills a region with parallel lines, two-tone bands or corner ticks. cht_fill_hatch works out the
// extents, picks a fill by the brush's kind and hands it a line callback; the fill computes end
// points, and the callback draws each line whole under the clip region or walks it through the
// region. slash and building must call begin_lines before their first line, since the callback and
// the walk merely refer to the stroke it sets up. A fill that fails records the code through
// cht_rend_check and stops, without undoing lines already drawn.
constexpr int32_t STYLE_MISSING = -28;
constexpr int32_t BAD_HATCH = -6;
constexpr int32_t MAX_LINES = 5000;
constexpr uint16_t REGION_FORM = 0x03, DRAW_BOX_ONLY = 0x08;
constexpr double DEG = 0.0174532925199399995;
constexpr double TINY = 1e-10;

using cht::rds32;

// B is the region's bounding box, V the draw box in device pixels, cut to B unless it was empty,
// and W whichever of the two the lines must span. B also anchors the pattern when only V is drawn.
struct Extents {
  cht_box B, V, W;
  bool limited = false;  // flag bit 3: lines only inside the draw box
};

// One line of a hatch in device pixels.
using LineFn = std::function<void(int32_t, int32_t, int32_t, int32_t)>;

// A named dash-pattern style of the table, or null.
const cht_pattern_style* named_style(const char* name) {
  const cht_style_table& t = cht_ctx().styles;
  for (int32_t i = 0; i < 256; ++i) {
    // The lookup gives null for empty slots and for symbol styles of an incomplete table, so those
    // are skipped. The first style of that name decides: if it is not a pattern, the search ends
    // with null.
    const cht_line_style* s = cht_style_lookup(t, i);
    if (s && std::strcmp(s->name, name) == 0)
      return s->kind == cht_line_style::PATTERN ? static_cast<const cht_pattern_style*>(s) : nullptr;
  }
  return nullptr;
}

// A style's line width in pixels: its first element's stroke width at the size factor (0.1 for
// none); false when the style is missing or its factor is 0.
bool style_width(const cht_pattern_style* st, const cht_draw_parms* parms, float chart_scale, double* w) {
  if (!st) return cht_rend_check(STYLE_MISSING);
  // A zero or non-finite factor is reported like a missing style, before it can spoil the pitch
  // computed from the width.
  const float k = st->size_to_units(parms->width_scale, chart_scale);
  if (k == 0 || !std::isfinite(k)) return cht_rend_check(STYLE_MISSING);
  *w = double(k) * double(st->element_count ? rds32(st->elements + 8) : 0);
  if (*w == 0) *w = 0.1;
  return true;
}

// Pen and solid brush in the colour, and the stroke afresh.
bool begin_lines(const cht_draw_parms* parms, const cht_pattern_style* st, uint8_t colour, int32_t wi,
                 float chart_scale, cht_stroke* stroke) {
  cht_brush solid;
  solid.colour = colour;
  solid.style = 0;
  // The pen is always 1 wide here; the line width wi goes to the stroke alone.
  if (!cht_select_tools(cht_pen{colour, 1, 0, 0}, &solid)) return false;
  const cht_palette* pal = cht_ctx().palette;
  return cht_rend_check(cht_stroke_setup(stroke, parms, wi, pal ? pal->colour(colour) : 0, st, chart_scale));
}

// The slanted construction: lines of direction (cs, sn) across W, the first at distance d, then
// every p. False (recorded) past 5,000 lines.
bool slanted(const cht_box& W, double sn, double cs, int32_t l, double d, double p, const LineFn& line) {
  // Lines start from the top corner on the near side, the left for l = 1 and the right for l = -1,
  // and advance towards the opposite bottom corner.
  const int32_t xn = l > 0 ? W.x1 : W.x2, xf = l > 0 ? W.x2 : W.x1;
  for (int32_t n = 0;; ++n) {
    if (n > MAX_LINES) return cht_rend_check(BAD_HATCH);
    // The line cuts the top edge a pixels from the near corner and the near side b pixels below
    // it. At 45 degrees, d = 10 gives 14 and 14. The sums below are 64-bit because cht_round may
    // return a 32-bit limit.
    const int32_t a = cht_round(d / sn), b = cht_round(d / cs);
    const int64_t aa = std::llabs(int64_t(a)), ab = std::llabs(int64_t(b));
    int64_t tx = xn + l * aa, ty = W.y1;
    // Multiplying both sides by l lets one comparison serve both directions. In a box 100 wide and
    // 50 high at 45 degrees, d = 100 gives a = b = 141, and the cuts here and below leave the line
    // (91, 50) to (100, 41).
    if (l * tx > l * int64_t(xf)) {
      ty = W.y1 + (aa ? cht_round(double(std::llabs(tx - xf)) * double(ab) / double(aa)) : 0);
      tx = xf;
    }
    int64_t sx = xn, sy = W.y1 + ab;
    if (sy > W.y2) {
      sx = xn + l * (ab ? cht_round(double(sy - W.y2) * double(aa) / double(ab)) : 0);
      sy = W.y2;
    }
    // Once a line passes the far bottom corner, every later one does too, so the fill is complete.
    if (ty > W.y2 || l * sx > l * int64_t(xf)) return true;
    line(int32_t(sx), int32_t(sy), int32_t(tx), int32_t(ty));
    d += p;
    // A pitch that is zero, negative or not a number would never reach the far corner.
    if (!(p > 0)) return cht_rend_check(BAD_HATCH);
  }
}

// Lines at a fixed pitch from a first position while below an end; false past 5,000.
bool parallel(int64_t first, int32_t pitch, int64_t end, const std::function<void(int32_t)>& at) {
  // A pitch below 1 would keep the loop from advancing; the 64-bit position keeps the step from
  // wrapping near the 32-bit limit.
  if (pitch < 1) pitch = 1;
  int32_t n = 0;
  for (int64_t v = first; v < end; v += pitch) {
    if (++n > MAX_LINES) return cht_rend_check(BAD_HATCH);
    at(int32_t(v));
  }
  return true;
}

// The remainder takes the sign of a, so it lies in 0 to m - 1 only when a is not negative.
int64_t floor_mod(int64_t a, int64_t m) { return m > 0 ? a % m : 0; }

bool slash(const cht_draw_parms* parms, const Extents& x, const cht_brush& brush, float chart_scale, const LineFn& line,
           cht_stroke* stroke) {
  const cht_pattern_style* st = named_style("slash");
  double w = 0;
  if (!style_width(st, parms, chart_scale, &w)) return false;
  const int32_t wi = int32_t(w);
  const double alpha = cht_fold_angle(brush.hatch.angle);
  if (!begin_lines(parms, st, brush.colour, wi, chart_scale, stroke)) return false;
  // The gap is at least 1 pixel and the line's width comes on top: spacing 10 at width scale 2
  // with width 3 gives 23. Slanted lines keep the fraction, level and upright ones use the
  // truncated P.
  const double O = std::max(double(brush.hatch.spacing1) * parms->width_scale, 1.0) + w;
  const int32_t P = int32_t(O);
  // The angle counts from the upright here: 0 gives upright lines and 90 level ones. building
  // takes its angle from the level instead.
  const double th = (90.0 - alpha) * DEG, sn = std::sin(th), cs = std::cos(th);
  const cht_box &B = x.B, &V = x.V;
  if (std::fabs(sn) < TINY) {
    if (!x.limited) return parallel(B.y1, P, B.y2, [&](int32_t y) { line(B.x1, y, B.x2, y); });
    // The phase hangs on the region's top, not the draw box's, so neighbouring draw boxes continue
    // the same lines. With B.y1 = 0, V.y1 = 50, wi = 3 and P = 23, the first line is at 43, the
    // next at 66.
    const int64_t ya = V.y1 - floor_mod(int64_t(V.y1) - B.y1 + wi, P);
    return parallel(ya, P, V.y2, [&](int32_t y) { line(V.x1, y, V.x2, y); });
  }
  if (std::fabs(cs) < TINY) {
    if (!x.limited) return parallel(B.x1, P, B.x2, [&](int32_t v) { line(v, B.y1, v, B.y2); });
    const int64_t xa = V.x1 - floor_mod(int64_t(V.x1) - B.x1 + wi, P);
    return parallel(xa, P, V.x2, [&](int32_t v) { line(v, V.y1, v, V.y2); });
  }
  const int32_t l = cs >= 0 ? 1 : -1;
  double d = wi;
  if (x.limited) {
    const double dx0 = l > 0 ? double(V.x1) - B.x1 : double(V.x2) - B.x2;
    const double e = (double(V.y1) - B.y1) * cs / sn + dx0, R = l * O / sn;
    const double k = std::trunc(e / R);
    // The draw box's corner lies some distance into the pattern, and its remainder by the pitch is
    // taken off. At distance 50 with pitch 23 and wi = 3, the remainder is 4 and d = -1, raised to
    // 22: 72 from the region's corner, on the unlimited pattern 3 + 3 * 23.
    d = wi - l * (e - k * R) * sn;
    if (d < 0) d += O;
  }
  return slanted(x.W, sn, cs, l, d, O, line);
}

bool building(const cht_draw_parms* parms, const Extents& x, const cht_brush& brush, float chart_scale,
              const LineFn& line, cht_stroke* stroke) {
  const cht_pattern_style* sb = named_style("lgbldgb");
  const cht_pattern_style* sw = named_style("lgbldgw");
  double wb = 0, ww = 0;
  if (!style_width(sb, parms, chart_scale, &wb) || !style_width(sw, parms, chart_scale, &ww)) return false;
  const double alpha = cht_fold_angle(brush.hatch.angle);
  // One period holds two lines of each tone side by side.
  double G = 2 * (wb + ww);
  const int32_t Gi = int32_t(G);
  if (G < 1) G = 1;
  const int32_t P = int32_t(G);
  // A second line of the narrower tone is drawn only when its width reaches a whole pixel.
  const int32_t passes = ww >= 1 ? 4 : 3;
  const double sn = std::sin(alpha * DEG), cs = std::cos(alpha * DEG);
  const bool level = std::fabs(sn) < TINY, upright = !level && std::fabs(cs) < TINY;
  const cht_box &B = x.B, &V = x.V, &W = x.W;
  // Z is the pass's offset within the period and carries over between passes. For level bands with
  // wb = 4 and ww = 2, the passes start at 0, 4, 8 and 10 in a period of 12.
  double Z = (level || upright) ? 0 : wb;
  for (int32_t pass = 0; pass < passes; ++pass) {
    // Passes 1 and 3 reuse the tools chosen by the pass before them. The colours are fixed at 0
    // and 1; the brush's own colour is not used.
    if (pass == 0 && !begin_lines(parms, sb, 0, int32_t(wb), chart_scale, stroke)) return false;
    if (pass == 2 && !begin_lines(parms, sw, 1, int32_t(ww), chart_scale, stroke)) return false;
    bool ok = true;
    if (level) {
      const int64_t y0 = x.limited ? int64_t(std::trunc(V.y1 - floor_mod(int64_t(V.y1) - B.y1 + Gi, P) + Z))
                                   : cht_round(B.y1 + Z);
      // Every pass gets as many lines as periods are needed to cover the height, whatever its
      // offset; those beyond the bottom are cut off by the region.
      ok = parallel(y0, P, x.limited ? V.y2 : y0 + int64_t(P) * ((int64_t(B.y2) - B.y1 + P - 1) / P),
                    [&](int32_t y) { line(W.x1, y, W.x2, y); });
    } else if (upright) {
      const int64_t x0 = x.limited ? int64_t(std::trunc(V.x1 - floor_mod(int64_t(V.x1) - B.x1 + Gi, P) + Z))
                                   : cht_round(B.x1 + Z);
      ok = parallel(x0, P, x.limited ? V.x2 : x0 + int64_t(P) * ((int64_t(B.x2) - B.x1 + P - 1) / P),
                    [&](int32_t v) { line(v, W.y1, v, W.y2); });
    } else {
      const int32_t l = sn >= 0 ? 1 : -1;
      double d = Z;
      if (x.limited) {
        const double dx0 = l > 0 ? double(V.x1) - B.x1 : double(V.x2) - B.x2;
        const double e = (double(V.y1) - B.y1) * cs / sn + dx0, Pp = G / sn;
        const double k = std::trunc(e / Pp);
        // This is the same phase correction as in slash, with the sign of sn already carrying the
        // direction.
        d = Z - sn * (e - k * Pp);
        if (d < 0) d += G;
      }
      ok = slanted(W, sn, cs, l, d, G, line);
    }
    if (!ok) return false;
    // The offset grows between passes by the table of directions.
    if (level) Z += pass == 2 ? ww : wb;
    else if (upright) Z += pass == 0 ? wb : ww;
    else if (pass == 0) Z += wb;
    else if (pass == 1) Z += (alpha > 0 ? wb : 0) + ww / 2;
    else Z += ww / 2;
  }
  return true;
}

bool ticks(const cht_draw_parms* parms, const Extents& x, const cht_brush& brush, float chart_scale,
           const LineFn& arm) {
  const double ws = parms->width_scale;
  int32_t pw = cht_round(ws * 7 / chart_scale);
  if (pw < 1) pw = 1;
  const double a = ws * 28 / chart_scale, X = (brush.hatch.spacing2 + 35 / chart_scale) * ws,
               Y = (brush.hatch.spacing1 + 35 / chart_scale) * ws;
  // Without a chart the scale is 0, so the divisions above are not finite and the fill ends here.
  // A non-positive step would keep the loops below from ending.
  if (!(X > 0) || !(Y > 0) || !std::isfinite(a) || !std::isfinite(X) || !std::isfinite(Y))
    return cht_rend_check(BAD_HATCH);
  if (!cht_select_tools(cht_pen{brush.colour, pw, 0, 0}, nullptr)) return false;
  const cht_box &B = x.B, &V = x.V;
  double x0 = B.x1 + X, y0 = B.y1 + Y + a, xl = B.x2, yl = B.y2;
  if (x.limited) {
    // The grid stays anchored to the region: with V 50 right of B and X = 20, rx is 10 and the
    // first corner falls 60 from B.x1, a multiple of 20.
    const double rx = (double(V.x1) - B.x1) - X * std::trunc((double(V.x1) - B.x1) / X);
    const double ry = (double(V.y1) - B.y1) - Y * std::trunc((double(V.y1) - B.y1 - a) / Y);
    x0 = V.x1 - rx + X, y0 = V.y1 + Y + a - ry;
    // The limits reach almost one step past the draw box, because arms run left and up from their
    // corner and may still enter it.
    xl = std::min(V.x2 + X - 1, double(B.x2)), yl = std::min(V.y2 + Y - 1, double(B.y2));
  }
  int32_t rows = 0;
  for (double y = y0; y <= yl; y += Y) {
    if (++rows > MAX_LINES) return cht_rend_check(BAD_HATCH);
    int32_t cols = 0;
    for (double v = x0; v <= xl; v += X) {
      // The column cap applies to each row separately.
      if (++cols > MAX_LINES) return cht_rend_check(BAD_HATCH);
      const int32_t cx = cht_round(v), cy = cht_round(y);
      // A right angle whose corner points down and right.
      arm(cht_round(v - a), cy, cx, cy);
      arm(cx, cy, cx, cht_round(y - a));
    }
  }
  return true;
}

// Walks one line with the clip walk; the pieces inside are drawn.
void clip_line(cht_clip_walk* w, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  w->first = 1;
  w->inside = 0;
  cht_walk_line(x0, y0, x1, y1, w->stroke ? cht_clip_walk_pattern_fn : cht_clip_walk_line_fn, w);
  // A piece still open at the line's end met no outside pixel to close it, so it is drawn here.
  if (!w->inside) return;
  if (w->stroke) {
    cht_stroke_segment(w->entry[0], w->entry[1], x1, y1, w->stroke, 0);
  } else {
    cht_mf_move_to(w->parms.dc, w->entry[0], w->entry[1]);
    cht_rend_check(cht_mf_line_to(w->parms.dc, x1, y1));
  }
}

void clip_pixel(cht_clip_walk* w, int32_t x, int32_t y) {
  uint8_t in = 0;
  // A failed region test counts as outside, so nothing is drawn on its account.
  if (cht_mf_pt_in_rgn(w->rgn, x, y, &in) != 1) in = 0;
  // The first pixel only sets the state, as there is no earlier piece to close. If pixels 3 to 6
  // of a row are inside, 3 is stored and pixel 7 draws from 3 to 7.
  if (w->first) {
    w->first = 0;
    if (in) w->entry[0] = x, w->entry[1] = y;
  } else if (in != w->inside) {
    if (in) {
      w->entry[0] = x, w->entry[1] = y;
    } else if (w->stroke) {
      cht_stroke_segment(w->entry[0], w->entry[1], x, y, w->stroke, 0);
    } else {
      cht_mf_move_to(w->parms.dc, w->entry[0], w->entry[1]);
      cht_rend_check(cht_mf_line_to(w->parms.dc, x, y));
    }
  }
  w->inside = in;
}

}  // namespace

void cht_clip_walk_init(cht_clip_walk* w, const cht_draw_parms* parms, GFX_rgn rgn, cht_stroke* stroke) {
  *w = cht_clip_walk{};
  // The drawing parameters are copied, but the stroke stays the caller's and must outlive the
  // walk.
  w->parms = *parms;
  w->rgn = rgn;
  w->stroke = stroke;
}

void cht_clip_walk_line_fn(int32_t x, int32_t y, void* walk) { clip_pixel(static_cast<cht_clip_walk*>(walk), x, y); }
void cht_clip_walk_pattern_fn(int32_t x, int32_t y, void* walk) { clip_pixel(static_cast<cht_clip_walk*>(walk), x, y); }

void cht_fill_hatch(cht_chart* chart, const cht_draw_parms* parms, GFX_rgn rgn, const cht_brush& brush) {
  if (!parms || !parms->dc || !rgn) {
    cht_rend_check(-9);
    return;
  }
  Extents x;
  if (!cht_rend_check(cht_mf_get_rgn_box(rgn, &x.B.x1, &x.B.y1, &x.B.x2, &x.B.y2))) return;
  const float ws = parms->width_scale;
  x.V = {cht_round(double(parms->box.x1) * ws), cht_round(double(parms->box.y1) * ws),
         cht_round(double(parms->box.x2) * ws), cht_round(double(parms->box.y2) * ws)};
  if (!x.V.empty()) {
    if (x.B.empty()) x.V = {};
    else x.V = {std::max(x.V.x1, x.B.x1), std::max(x.V.y1, x.B.y1), std::min(x.V.x2, x.B.x2), std::min(x.V.y2, x.B.y2)};
  }
  x.limited = (parms->flags & DRAW_BOX_ONLY) != 0;
  x.W = x.limited ? x.V : x.B;
  const int32_t kind = brush.hatch.kind;
  // The kind is checked before the clip region is set, so this exit has nothing to restore.
  if (kind != 0 && kind != 1 && kind != 3) {
    cht_rend_check(BAD_HATCH);
    return;
  }
  const float chart_scale = chart ? chart->scale : 0.0f;
  const bool region_form = (parms->flags & REGION_FORM) != 0;
  cht_stroke stroke;
  cht_clip_walk walk;
  cht_draw_parms tick_parms;
  tick_parms.dc = parms->dc;
  // The stroke is not set up yet; that is fine because the walk keeps its address and begin_lines
  // fills it before any line. Ticks pass null, which makes the walk use the plain pen.
  cht_clip_walk_init(&walk, kind == 3 ? &tick_parms : parms, rgn, kind == 3 ? nullptr : &stroke);
  cht_mf_dc* dc = parms->dc;
  // A hatch line: whole under the clip region, or walked through the region.
  const LineFn line = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    if (region_form) clip_line(&walk, x0, y0, x1, y1);
    else if (kind == 3) {
      cht_mf_move_to(dc, x0, y0);
      // A failed line is recorded but does not stop the fill, since the callback returns nothing.
      cht_rend_check(cht_mf_line_to(dc, x1, y1));
    } else {
      cht_stroke_segment(x0, y0, x1, y1, &stroke, 0);
    }
  };
  if (!region_form && !cht_rend_check(cht_mf_set_clip_rgn(dc, rgn, -parms->ox, -parms->oy))) return;
  if (kind == 0) slash(parms, x, brush, chart_scale, line, &stroke);
  else if (kind == 1) building(parms, x, brush, chart_scale, line, &stroke);
  else ticks(parms, x, brush, chart_scale, line);
  // The fills' results are ignored above, so a fill that stopped early still reaches this line and
  // does not leave its clip region on the context.
  if (!region_form) cht_mf_set_clip_rgn(dc, nullptr, 0, 0);
}
