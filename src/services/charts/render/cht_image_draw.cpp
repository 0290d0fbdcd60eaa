// Drawing of chart images: the four corners mapped to the device, the far edges pulled in by a
// pixel so that an image of w x h covers w x h pixels, the textured blit inside the draw's box,
// and a one-pixel outline around a highlighted image.
#include <climits>
#include <utility>

#include "cht_image.h"
#include "cht_line.h"
#include "cht_obj_draw.h"

namespace {

constexpr int32_t BAD_ARGUMENT = -9;

// A corner on the device: mapped by the set-up, or scaled by the caller's scale.
bool device_corner(const cht_obj_draw_setup& s, int32_t x, int32_t y, int32_t* ox, int32_t* oy) {
  if (s.mapping != 5) return cht_obj_map_point(s, x, y, ox, oy);
  const int32_t X = cht_round(double(x) * s.sx), Y = cht_round(double(y) * s.sy);
  if (X < -32768 || X > 32767 || Y < -32768 || Y > 32767) return false;
  *ox = X, *oy = Y;
  return true;
}

// The draw's box on the device, in order, each side at least one pixel wide.
void clip_box(const cht_draw_parms& p, cht_blit_target* t) {
  auto rounded = [](double v) {
    const double r = double(cht_round(v));
    return int32_t(r < INT32_MIN ? INT32_MIN : r > INT32_MAX ? INT32_MAX : r);
  };
  int32_t x1 = rounded(double(p.box.x1) * p.sx), x2 = rounded(double(p.box.x2) * p.sx);
  int32_t y1 = rounded(double(p.box.y1) * p.sy), y2 = rounded(double(p.box.y2) * p.sy);
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  if (x1 == x2) {
    if (x2 == INT32_MAX) --x1;
    else ++x2;
  }
  if (y1 == y2) {
    if (y2 == INT32_MAX) --y1;
    else ++y2;
  }
  t->x1 = x1, t->y1 = y1, t->x2 = x2, t->y2 = y2;
}

// A layer failure since the last clear goes to the draw error record.
bool record_layer() { return cht_rend_check(cht_mf_get_error()); }

void outline(const cht_obj_draw_setup& s, const int32_t* x, const int32_t* y) {
  cht_mf_clear_error();
  cht_select_pen(s.pen);
  if (cht_mf_get_error() != 1) {
    const int32_t err = cht_mf_get_error();
    cht_ctx_empty_caches();
    cht_rend_check(err);
    return;
  }
  cht_mf_dc* dc = s.parms.dc;
  cht_mf_move_to(dc, x[3], y[3]);
  for (int i = 0; i < 4; ++i) cht_mf_line_to(dc, x[i], y[i]);
  record_layer();
}

}  // namespace

int32_t cht_image::draw(const cht_draw_parms* parms) {
  cht_obj_draw_setup s;
  if (!cht_obj_draw_begin(this, cht_pen{0, 1, 0, 0}, nullptr, parms, &s)) return 1;
  if (!image.pixels) return 1;  // nothing was loaded: recorded when the chart was read
  const int32_t* c = corners;
  const int32_t model[8] = {c[0], c[1], c[2], c[3] - 1, c[4] - 1, c[5] - 1, c[6] - 1, c[7]};
  int32_t x[4], y[4];
  for (int i = 0; i < 4; ++i)
    if (!device_corner(s, model[2 * i], model[2 * i + 1], &x[i], &y[i])) {
      cht_rend_check(BAD_ARGUMENT);
      return 1;
    }
  const int32_t w = (image.width - 1) * 65536, h = (image.height - 1) * 65536;
  const int32_t u[4] = {0, 0, w, w}, v[4] = {0, h, h, 0};
  cht_blit_target target;
  target.dc = parms->dc;
  clip_box(*parms, &target);
  // Pixels of the chart's colours are put in the colours of its palette now (a colour mode
  // changes them).
  uint32_t colours[256] = {};
  cht_image_rec rec = image;
  if (chart_colours) {
    const cht_palette* pal = cht_ctx().palette ? cht_ctx().palette : s.chart ? &s.chart->palette : nullptr;
    for (uint32_t i = 0; pal && i < pal->size() && i < 256; ++i) colours[i] = pal->colour(uint8_t(i));
    rec.palette = colours;
  }
  cht_mf_clear_error();
  if (!record_layer()) return 1;
  if (!cht_rend_check(cht_textured_blit(&rec, &target, cht_ctx_image_buffers(), 4, x, y, u, v, rop))) return 1;
  if (flags & HIGHLIGHTED) outline(s, x, y);
  return 1;
}
