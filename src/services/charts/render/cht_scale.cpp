// Scaling of chart objects: every object stretches its geometry in place by (sx, sy). A list of
// points has its first point scaled about the origin and the others about the first, so that a
// shape keeps its proportions whatever the rounding; boxes scale as two-point lists.
#include <cmath>

#include "cht_geom.h"
#include "cht_obj.h"

namespace {

int32_t scaled(double v, float s) { return cht_round(v * double(s)); }

// Points (x, y pairs) scaled relatively.
void scale_pairs(int32_t* p, size_t n, float sx, float sy) {
  if (n == 0) return;
  const int32_t x0 = p[0], y0 = p[1];
  const int32_t X0 = scaled(x0, sx), Y0 = scaled(y0, sy);
  p[0] = X0, p[1] = Y0;
  for (size_t i = 1; i < n; ++i) {
    p[2 * i] = cht_round(double(X0) + double(scaled(double(p[2 * i]) - x0, sx)));
    p[2 * i + 1] = cht_round(double(Y0) + double(scaled(double(p[2 * i + 1]) - y0, sy)));
  }
}

void scale_box(cht_box* b, float sx, float sy) {
  int32_t p[4] = {b->x1, b->y1, b->x2, b->y2};
  scale_pairs(p, 2, sx, sy);
  *b = {p[0], p[1], p[2], p[3]};
}

}  // namespace

void cht_stroked_obj::scale_pen(float sx) {
  if (!pen.scale_width) return;
  pen.width = scaled(pen.width, sx);
  if (pen.width == 0) pen.width = 1;
}

void cht_stroked_obj::scale(float sx, float sy) {
  drop_cache();
  scale_pen(sx);
  (void)sy;
}

void cht_point::scale(float sx, float sy) {
  cht_stroked_obj::scale(sx, sy);
  x = scaled(x, sx), y = scaled(y, sy);
}

void cht_poly::scale(float sx, float sy) {
  cht_stroked_obj::scale(sx, sy);
  scale_pairs(points.data(), points.size() / 2, sx, sy);
}

void cht_ellipse::scale(float sx, float sy) {
  cht_stroked_obj::scale(sx, sy);
  scale_box(&box, sx, sy);
}

void cht_arc::scale(float sx, float sy) {
  const int32_t x1 = box.x1, y1 = box.y1;
  cht_ellipse::scale(sx, sy);
  // The start and end points keep their place relative to the box's first corner.
  xs = cht_round(double(box.x1) + double(scaled(double(xs) - x1, sx)));
  ys = cht_round(double(box.y1) + double(scaled(double(ys) - y1, sy)));
  xe = cht_round(double(box.x1) + double(scaled(double(xe) - x1, sx)));
  ye = cht_round(double(box.y1) + double(scaled(double(ye) - y1, sy)));
}

void cht_text::scale(float sx, float sy) {
  drop_cache();
  x = scaled(x, sx), y = scaled(y, sy);
  // The characters grow with the horizontal factor alone.
  width = scaled(width, sx);
  height = scaled(height, sx);
}

void cht_image::scale(float sx, float sy) {
  drop_cache();
  scale_pairs(corners, 4, sx, sy);
}

void cht_multipoly::scale(float sx, float sy) {
  cht_stroked_obj::scale(sx, sy);
  region_size = 0.0f;
  for (cht_ring& r : rings) {
    if (r.ellipse && r.points.size() == 4) {
      // About the centre: the centre scales about the origin, the corners keep their offsets.
      int32_t* p = r.points.data();
      const int64_t cx = (int64_t(p[0]) + p[2]) / 2, cy = (int64_t(p[1]) + p[3]) / 2;
      const int32_t X = scaled(double(cx), sx), Y = scaled(double(cy), sy);
      for (int i = 0; i < 4; i += 2) {
        p[i] = cht_round(double(X) + double(scaled(double(p[i]) - double(cx), sx)));
        p[i + 1] = cht_round(double(Y) + double(scaled(double(p[i + 1]) - double(cy), sy)));
      }
    } else {
      scale_pairs(r.points.data(), r.points.size() / 2, sx, sy);
    }
  }
}

void cht_group::scale(float sx, float sy) {
  drop_cache();
  // A chart page's scale shrinks as its drawing grows.
  if (class_code() == 13) static_cast<cht_chart*>(this)->scale /= sx;
  for (cht_obj* c : children) c->scale(sx, sy);
}
