// Polylines and polygons: the renderer's primitive drawing of straight-edged shapes.
#include "cht_line.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "cht_hatch.h"
#include "cht_stroke.h"
#include "cht_symline.h"
#include "cht_mf.h"

namespace {

// Draws polylines and polygons by sorting them on pen style: solid and null pens go straight to
// the drawing layer, symbol styles to the symbol placer and the rest to the pattern stroker. A
// polygon is filled first and, unless the layer draws its edge in the same call, outlined through
// the polyline path. Tool selection clears the layer's pending error, and the error read after
// drawing goes to the context's draw error record. A shared continuation record lets a patterned
// line carry on from the one before, so other drawing here invalidates it.
constexpr int32_t BAD_ARGUMENT = -9;
constexpr int32_t BUFFER_SIZE = -18;
constexpr int32_t HATCH_BRUSH = 15;
constexpr int32_t CONT_REACH = 3;  // a stroke continues one that ended within this many pixels

// Exact comparison is intended to match only a scale of 1; anything else takes the scaling path
// with its range checks.
bool unscaled(const cht_draw_parms* p) { return p->sx == 1.0f && p->sy == 1.0f; }

// A coordinate the 16-bit drawing layer can take (false for NaN).
bool fits16(double v) { return v >= -32768.0 && v <= 32767.0; }

// NaN must be kept out, because std::clamp hands it back unchanged and it has no integer value;
// cht_effective_pen tests for it first.
int32_t clamp16(double v) { return int32_t(std::clamp(v, -32768.0, 32767.0)); }

bool usable(const cht_draw_parms* parms, const int32_t* points, int32_t count) {
  return parms && parms->dc && points && count > 0;
}

// The draw parameters with x and y scales 1.0, for shapes already scaled.
cht_draw_parms unscaled_copy(const cht_draw_parms* parms) {
  // The width scale is kept, so a pen passed on with this copy must still have its original width.
  cht_draw_parms p = *parms;
  p.sx = p.sy = 1.0f;
  return p;
}

// Reads the layer's pending error after drawing; true when there is none.
bool layer_ok() { return cht_rend_check(cht_mf_get_error()); }

// The box is half open: a stroke that ended at (100, 50) is continued from x 97 to 102, but not
// from 103.
bool continues(const cht_pen& pen, int32_t x, int32_t y) {
  const cht_stroke_cont& r = cht_stroke_cont_rec();
  return r.valid && r.pen.colour == pen.colour && r.pen.width == pen.width && r.pen.style == pen.style &&
         r.box.x1 <= x && x < r.box.x2 && r.box.y1 <= y && y < r.box.y2;
}

// Whether every point of the shape scales into the layer's range.
bool all_scale(const cht_draw_parms* parms, const int32_t* points, int32_t count) {
  // A trial run over all points, so that a shape with one point out of range is refused before any
  // of it is drawn.
  int32_t x = 0, y = 0;
  for (int32_t i = 0; i < count; ++i)
    if (!cht_scale_point(parms, points[0], points[1], points[2 * i], points[2 * i + 1], &x, &y)) return false;
  return true;
}

// The scaled shape in the context's scratch buffer; null (recorded) when it does not fit there
// or leaves the layer's range.
const int32_t* scale_into_scratch(const cht_draw_parms* parms, const int32_t* points, int32_t count) {
  cht_rend_ctx& c = cht_ctx();
  // Both the stated capacity and the vector's real size must hold the points, at two integers
  // each.
  if (uint32_t(count) > c.scratch_capacity || c.scratch.size() < size_t(count) * 2) {
    cht_rend_check(BUFFER_SIZE);
    return nullptr;
  }
  int32_t* out = c.scratch.data();
  for (int32_t i = 0; i < count; ++i)
    if (!cht_scale_point(parms, points[0], points[1], points[2 * i], points[2 * i + 1], &out[2 * i], &out[2 * i + 1])) {
      cht_rend_check(BAD_ARGUMENT);
      return nullptr;
    }
  // The result points into the shared scratch buffer and holds until something else writes there.
  return out;
}

// A solid or null pen straight through the drawing layer.
void draw_direct_polyline(const cht_draw_parms* parms, uint8_t closed, const int32_t* points, int32_t count,
                          const cht_pen& pen) {
  const bool scaled = !unscaled(parms);
  // The drawing loop below ignores the answer of cht_scale_point, so the whole shape has to pass
  // here first.
  if (scaled && !all_scale(parms, points, count)) {
    cht_rend_check(BAD_ARGUMENT);
    return;
  }
  if (!cht_select_tools(cht_effective_pen(pen, parms), nullptr)) return;
  cht_mf_dc* dc = parms->dc;
  auto point = [&](int32_t i, int32_t* x, int32_t* y) {
    if (scaled) {
      cht_scale_point(parms, points[0], points[1], points[2 * i], points[2 * i + 1], x, y);
    } else {
      *x = points[2 * i];
      *y = points[2 * i + 1];
    }
  };
  int32_t x = 0, y = 0;
  point(0, &x, &y);
  cht_mf_move_to(dc, x, y);
  // A single open point makes no line: the position is moved and nothing more.
  for (int32_t i = 1; i < count; ++i) {
    point(i, &x, &y);
    cht_mf_line_to(dc, x, y);
  }
  if (closed) {
    point(0, &x, &y);
    cht_mf_line_to(dc, x, y);
  }
  layer_ok();
  // The next patterned line must set up its stroke afresh and not carry on across this one.
  cht_stroke_cont_invalidate();
}

void hatch_polygon(cht_chart* chart, const cht_draw_parms* flat, const int32_t* points, int32_t count,
                   const cht_pen& pen, const cht_brush& brush) {
  GFX_rgn rgn = nullptr;
  uint8_t owned = 0;
  // Without a region neither the fill nor the outline is drawn.
  if (!cht_rend_check(cht_mf_create_polygon_rgn(points, count, 1, &rgn, &owned))) return;
  cht_fill_hatch(chart, flat, rgn, brush);
  // The region is deleted only when the layer reports it as ours.
  if (owned) cht_mf_delete_obj(rgn);
  // The outline comes after the fill so that it lies on top. It takes the pen as given, since the
  // polyline path applies the width scale itself.
  cht_draw_polyline(chart, flat, 1, points, count, pen);
}

}  // namespace

cht_stroke_cont& cht_stroke_cont_rec() {
  static cht_stroke_cont rec;
  return rec;
}

void cht_line_globals_init() {
  // Resets the continuation record and the stroke state together, as the first is only meaningful
  // with the second.
  cht_stroke_cont& r = cht_stroke_cont_rec();
  r = cht_stroke_cont{};
  r.pen.colour = 255;
  cht_stroke_state() = cht_stroke{};
}

void cht_stroke_cont_invalidate() {
  cht_stroke_cont& r = cht_stroke_cont_rec();
  // Clearing this flag is what stops a continuation; continues looks at it before the box.
  r.valid = 0;
  r.box = cht_box{-CONT_REACH, -CONT_REACH, CONT_REACH, CONT_REACH};
}

void cht_stroke_cont_set(const cht_pen& pen, int32_t x, int32_t y) {
  cht_stroke_cont& r = cht_stroke_cont_rec();
  r.valid = 1;
  r.pen = pen;
  // The sums are made in double, so a coordinate near the integer limits cannot overflow before it
  // is clamped to 16 bits.
  r.box = cht_box{clamp16(double(x) - CONT_REACH), clamp16(double(y) - CONT_REACH), clamp16(double(x) + CONT_REACH),
                  clamp16(double(y) + CONT_REACH)};
}

cht_err_rec& cht_rend_err() { return cht_ctx().draw_err; }

bool cht_rend_check(int32_t result) {
  // 1 is the success code throughout; any other value is recorded, and callers just stop on false.
  if (result == 1) return true;
  cht_rend_err().set(result, 0, 0);
  return false;
}

bool cht_is_direct_style(int32_t style) { return style == cht_line_style::SOLID || style == cht_line_style::NUL; }

bool cht_is_symbol_style(int32_t style) {
  const cht_style_table& t = cht_ctx().styles;
  // Styles below 6 are never symbol styles, and none is recognised until the table is complete.
  // Such a line then goes to the pattern path.
  if (style < 6 || style > 255 || !t.complete) return false;
  const cht_line_style* s = t.styles[size_t(style)];
  return s && s->kind == cht_line_style::SYMBOL;
}

const cht_line_style* cht_pattern_style_entry(int32_t style) {
  const cht_style_table& t = cht_ctx().styles;
  if (style < 0 || style > 255) return nullptr;
  const cht_line_style* s = t.styles[size_t(style)];
  // A symbol entry of an incomplete table is withheld, so the stroke set-up receives null for it.
  if (s && s->kind == cht_line_style::SYMBOL && !t.complete) return nullptr;
  return s;
}

cht_pen cht_effective_pen(const cht_pen& pen, const cht_draw_parms* parms) {
  cht_pen e = pen;
  if (pen.scale_width) {
    // A width of 3 at scale 0.1 rounds to 0 and is raised to 1, and a NaN also becomes 1. A pen
    // that is not scaled keeps a width of 0.
    const double w = std::round(double(pen.width) * double(parms->width_scale));
    e.width = std::isnan(w) ? 1 : clamp16(w);
    if (e.width == 0) e.width = 1;
  }
  // The layer keeps 16 bits of a width: a wider pen is drawn as wide as it can be, not wrapped.
  e.width = clamp16(double(e.width));
  return e;
}

bool cht_scale_point(const cht_draw_parms* parms, int32_t x0, int32_t y0, int32_t x, int32_t y, int32_t* ox,
                     int32_t* oy) {
  // The first point and the offset from it are rounded apart, so a shape keeps its size wherever
  // it stands. At scale 0.5 an offset of 3 is always 2 pixels: from x0 = 1, x = 4 gives 1 + 2 = 3,
  // where rounding 4 x 0.5 directly would give 2.
  const double X0 = std::round(double(x0) * double(parms->sx)), Y0 = std::round(double(y0) * double(parms->sy));
  const double X = X0 + std::round((double(x) - double(x0)) * double(parms->sx));
  const double Y = Y0 + std::round((double(y) - double(y0)) * double(parms->sy));
  // On failure the outputs are left unwritten. NaN fails the range test as well.
  if (!fits16(X0) || !fits16(Y0) || !fits16(X) || !fits16(Y)) return false;
  *ox = int32_t(X);
  *oy = int32_t(Y);
  return true;
}

bool cht_select_tools(const cht_pen& pen, const cht_brush* brush) {
  // Cleared first so that the error read below belongs to these selections and not to earlier
  // drawing.
  cht_mf_clear_error();
  cht_select_pen(pen);
  if (brush) cht_select_brush(*brush);
  const int32_t err = cht_mf_get_error();
  if (err == 1) return true;
  // After a failed selection the cached tools are dropped; the error was read beforehand and is
  // the one recorded.
  cht_ctx_empty_caches();
  cht_rend_check(err);
  return false;
}

bool cht_pattern_begin(cht_chart* chart, const cht_draw_parms* parms, const cht_pen& pen, int32_t x, int32_t y) {
  // Pattern strokes are drawn with a solid one-pixel pen and a solid brush in the pen's colour;
  // the real width goes to the stroke set-up.
  const cht_pen thin{pen.colour, 1, 0, 0};
  cht_brush solid;
  solid.colour = pen.colour;
  solid.style = 0;
  if (!cht_select_tools(thin, &solid)) return false;
  // The tools are selected even when continuing, but the set-up is skipped so that the stroke
  // state carries on where the last line ended.
  if (continues(pen, x, y)) return true;
  const uint32_t rgb = chart ? chart->palette.colour(pen.colour) : 0;
  const float scale = chart ? chart->scale : 0.0f;
  const cht_line_style* style = cht_pattern_style_entry(pen.style);
  if (cht_rend_check(cht_stroke_setup(&cht_stroke_state(), parms, pen.width, rgb, style, scale))) return true;
  // A failed set-up must not leave a record that lets a later line continue from this state.
  cht_stroke_cont_invalidate();
  return false;
}

void cht_draw_polyline(cht_chart* chart, const cht_draw_parms* parms, uint8_t closed, const int32_t* points,
                       int32_t count, const cht_pen& pen) {
  if (!usable(parms, points, count)) {
    cht_rend_check(BAD_ARGUMENT);
    return;
  }
  if (cht_is_direct_style(pen.style))
    draw_direct_polyline(parms, closed, points, count, pen);
  else if (cht_is_symbol_style(pen.style))
    cht_draw_symbol_polyline(chart, parms, closed, points, count, pen);
  else
    cht_draw_pattern_polyline(chart, parms, closed, points, count, pen);
}

void cht_draw_pattern_polyline(cht_chart* chart, const cht_draw_parms* parms, uint8_t closed, const int32_t* points,
                               int32_t count, const cht_pen& pen) {
  if (!usable(parms, points, count)) {
    cht_rend_check(BAD_ARGUMENT);
    return;
  }
  if (!cht_pattern_begin(chart, parms, pen, points[0], points[1])) return;
  cht_stroke& stroke = cht_stroke_state();
  // The last argument is 0 for the first segment and 1 for those joined to one before.
  for (int32_t i = 1; i < count; ++i)
    cht_stroke_segment(points[2 * i - 2], points[2 * i - 1], points[2 * i], points[2 * i + 1], &stroke, i > 1 ? 1 : 0);
  const int32_t lx = points[2 * count - 2], ly = points[2 * count - 1];
  if (closed) {
    cht_stroke_segment(lx, ly, points[0], points[1], &stroke, 1);
    // A closed shape has no loose end to continue from. An open one records its last point, in the
    // same unscaled coordinates that the next call's first point is compared in.
    cht_stroke_cont_invalidate();
  } else {
    cht_stroke_cont_set(pen, lx, ly);
  }
  layer_ok();
}

void cht_draw_symbol_polyline(cht_chart* chart, const cht_draw_parms* parms, uint8_t closed, const int32_t* points,
                              int32_t count, const cht_pen& pen) {
  if (!usable(parms, points, count)) {
    cht_rend_check(BAD_ARGUMENT);
    return;
  }
  cht_symbol_placer placer;
  // Two points make one segment, drawn once even when closed is set.
  if (count == 2) {
    if (!cht_rend_check(cht_symbol_placer_setup(&placer, chart, parms, pen))) return;
    placer.last_segment = 1;
    cht_symbol_line_segment(points[0], points[1], points[2], points[3], &placer);
    return;
  }
  // The placer may draw through the scratch buffer the points came from.
  const std::vector<int32_t> p(points, points + size_t(count) * 2);
  for (int32_t i = 1; i < count; ++i) {
    // The placer is set up anew for each segment, and a failure ends the line with the earlier
    // segments already drawn.
    if (!cht_rend_check(cht_symbol_placer_setup(&placer, chart, parms, pen))) return;
    placer.last_segment = i == count - 1 ? 1 : 0;
    cht_symbol_line_segment(p[2 * i - 2], p[2 * i - 1], p[2 * i], p[2 * i + 1], &placer);
  }
  if (closed) {
    if (!cht_rend_check(cht_symbol_placer_setup(&placer, chart, parms, pen))) return;
    cht_symbol_line_segment(p[2 * count - 2], p[2 * count - 1], p[0], p[1], &placer);
  }
}

void cht_draw_polygon(cht_chart* chart, const cht_draw_parms* parms, const int32_t* points, int32_t count,
                      const cht_pen& pen, const cht_brush& brush) {
  if (!usable(parms, points, count)) {
    cht_rend_check(BAD_ARGUMENT);
    return;
  }
  // Used only where the layer draws the edge itself. The other branches pass the original pen on,
  // or its width would be scaled twice.
  const cht_pen effective = cht_effective_pen(pen, parms);
  const int32_t* pts = unscaled(parms) ? points : scale_into_scratch(parms, points, count);
  // The reason was already recorded while scaling.
  if (!pts) return;
  const cht_draw_parms flat = unscaled_copy(parms);
  if (brush.style == HATCH_BRUSH) {
    hatch_polygon(chart, &flat, pts, count, pen, brush);
  } else if (!cht_is_direct_style(pen.style)) {
    // The layer cannot draw this edge style, so the fill is made with a null pen and the outline
    // follows only if the fill succeeded.
    const cht_pen null_pen{0, 1, cht_line_style::NUL, 0};
    if (cht_select_tools(null_pen, &brush)) {
      cht_mf_polygon(parms->dc, pts, count);
      if (layer_ok()) cht_draw_polyline(chart, &flat, 1, pts, count, pen);
    }
  } else if (cht_select_tools(effective, &brush)) {
    // Fill and edge come from one call here, with the selected brush and effective pen.
    cht_mf_polygon(parms->dc, pts, count);
    layer_ok();
  }
  cht_stroke_cont_invalidate();
}
