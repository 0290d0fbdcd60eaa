// Drawing of chart texts: the text state of the device context, a font of the drawn size from the
// font cache, the reference point on the device and the string; a text three pixels high or less
// is drawn as a thin line through its box instead.
#include <cmath>

#include "cht_extent.h"
#include "cht_line.h"
#include "cht_mf.h"
#include "cht_obj_draw.h"

namespace {

// A font size: moved 0.3 away from zero, then truncated.
int32_t font_size(double v) {
  const double r = std::trunc(v + (v < 0 ? -0.3 : 0.3));
  if (!(r > -2147483648.0 && r < 2147483647.0)) return 0;
  return int32_t(r);
}

// The reference point on the device: mapped by the set-up, or scaled by the caller's scale.
bool device_point(const cht_obj_draw_setup& s, int32_t x, int32_t y, int32_t* ox, int32_t* oy) {
  if (s.mapping != 5) return cht_obj_map_point(s, x, y, ox, oy);
  const int32_t X = cht_round(double(x) * s.sx), Y = cht_round(double(y) * s.sy);
  if (X < -32768 || X > 32767 || Y < -32768 || Y > 32767) return false;
  *ox = X, *oy = Y;
  return true;
}

bool record_layer() { return cht_rend_check(cht_mf_get_error()); }

// A line from the middle of the box's left side to the middle of its right side.
void small_text_line(const cht_text* t, const cht_obj_draw_setup& s, uint8_t colour) {
  const int32_t* c = t->corners;
  const int32_t ax = int32_t((int64_t(c[0]) + c[2]) / 2), ay = int32_t((int64_t(c[1]) + c[3]) / 2);
  const int32_t bx = int32_t((int64_t(c[4]) + c[6]) / 2), by = int32_t((int64_t(c[5]) + c[7]) / 2);
  int32_t A[2], B[2];
  if (!device_point(s, ax, ay, &A[0], &A[1]) || !device_point(s, bx, by, &B[0], &B[1])) {
    cht_rend_check(-9);
    return;
  }
  cht_mf_clear_error();
  cht_select_pen(cht_pen{colour, 1, 0, 0});
  if (cht_mf_get_error() != 1) {
    const int32_t err = cht_mf_get_error();
    cht_ctx_empty_caches();
    cht_rend_check(err);
    return;
  }
  cht_mf_move_to(s.parms.dc, A[0], A[1]);
  cht_mf_line_to(s.parms.dc, B[0], B[1]);
  record_layer();
}

}  // namespace

int32_t cht_text::draw(const cht_draw_parms* parms) {
  cht_obj_draw_setup s;
  const cht_pen none;
  if (!cht_obj_draw_begin(this, none, nullptr, parms, &s)) return 1;
  uint8_t c = colour;
  if (flags & HIGHLIGHTED) {
    const cht_highlight* h = s.chart ? s.chart->find_highlight(highlight_id) : nullptr;
    if (h && h->colours[2] != 255) c = h->colours[2];
  }
  cht_mf_dc* dc = parms->dc;
  const cht_palette* pal = cht_ctx().palette;
  cht_mf_clear_error();
  cht_mf_set_bk_mode(dc, bk_mode);
  cht_mf_set_text_colour(dc, pal ? pal->colour(c) : 0);
  cht_mf_set_text_align(dc, align);
  if (!record_layer()) return 1;
  const double kx = s.mapping == 5 || s.mapping == 3 ? parms->sx : s.kx;
  const double ky = s.mapping == 5 || s.mapping == 3 ? parms->sy : s.ky;
  const int32_t w = font_size(width * kx), h = font_size(height * ky);
  int32_t a = angle;
  if (s.chart && s.chart->view_transform && !(parent && parent->anchor_mode != 0)) a += cht_round(s.chart->view_angle);
  if (a >= 360) a -= 360;
  else if (a <= -360) a += 360;
  cht_obj_extent(this);  // lays the box's corners out
  if (std::abs(h) <= 3) {
    small_text_line(this, s, c);
    return 1;
  }
  int32_t X = 0, Y = 0;
  if (!device_point(s, x, y, &X, &Y)) {
    cht_rend_check(-9);
    return 1;
  }
  cht_mf_clear_error();
  cht_select_font(cht_font_rec{h, w, italic, underline, strike_out, font, a});
  if (cht_mf_get_error() != 1) {
    const int32_t err = cht_mf_get_error();
    cht_ctx_empty_caches();
    cht_rend_check(err);
    return 1;
  }
  const auto& fonts = cht_ctx().fonts_cache.tools;
  if (!(flags & LAID_OUT) && parms->sx == 1.0f && !fonts.empty()) {
    int32_t mw = 0, mh = 0;
    cht_mf_clear_error();
    if (cht_rend_check(cht_mf_get_text_extent(dc, static_cast<ttf_font*>(fonts.front().handle), text.c_str(), &mw, &mh))) {
      laid_out_w = mw;
      laid_out_h = mh + 1;
      flags = uint16_t(flags | LAID_OUT);
      drop_extent();
    }
  }
  cht_mf_clear_error();
  cht_mf_text_out(dc, X, Y, text.c_str());
  record_layer();
  return 1;
}
