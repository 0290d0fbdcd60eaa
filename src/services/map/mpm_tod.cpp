// The top-of-descent marker: a small ring at the top of descent of the vertical path, with the
// text "TOD" beside it when the navigation block asks for it, drawn over the composed picture.
#include <cmath>
#include <cstring>

#include "geo_cnvt.h"
#include "mpm_layers.h"
#include "mpm_ovl.h"
#include "mpm_sty.h"
#include "nav_map_rgn.h"

namespace {

enum : uint32_t { STYLE_RING = 80, STYLE_LABELLED = 81, AT_FLAG = 7, AT_VALUE = 64, AT_DIR = 88, AT_LAT = 92, AT_LON = 100 };
constexpr double PI_D = 3.14159265358979323846;
constexpr double NONE_D = 1e25;
constexpr float NONE_F = 1e25f;

float norm_pi_f(float a) {
  constexpr float PI_F = 3.14159265f, TWO_PI_F = 6.2831853f;
  if (!std::isfinite(a)) return 0.0f;
  if (std::fabs(a) > 64.0f) a = std::fmod(a, TWO_PI_F);   // a few turns at most below
  while (a > PI_F) a -= TWO_PI_F;
  while (a < -PI_F) a += TWO_PI_F;
  return a;
}

int32_t scir_of(double rad) {
  // Beyond the radian range the position is invalid and projects off the picture.
  if (!std::isfinite(rad) || std::fabs(rad) > PI_D) return static_cast<int32_t>(0x80000000u);
  int32_t s = 0;
  geo_rad_to_scir(&s, rad);
  return s;
}

}  // namespace

extern "C" {

// Where "TOD" goes beside the ring at (x, y) for a path direction across the screen.
void mpm_tod_lbl_pt(int32_t rotation, float dir, int16_t x, int16_t y, int16_t* lx, int16_t* ly) {
  const double deg = rotation * 180.0 / 2147483648.0;
  int32_t d = static_cast<int32_t>(deg < 0 ? deg - 0.5 : deg + 0.5);
  if (d < 0) d += 360;
  // Single precision, as the bounds of the label's side are.
  const float rot = norm_pi_f(static_cast<float>(d) * 0.017453292f);
  const float delta = norm_pi_f(dir - rot);
  constexpr float Q = 0.7853982f, Q3 = 2.3561945f;
  const bool across = (delta > Q && delta < Q3) || (delta > -Q3 && delta < -Q);
  *lx = static_cast<int16_t>(across ? x - 10 : x + 8);
  *ly = static_cast<int16_t>(across ? y - 8 : y + 5);
}

void mpm_draw_tod(mpm_view* v, GFX_ctx* c) {
  if (!v || !c) return;
  const uint16_t lm = c->line_mode, fg = c->fg_color, bg = c->bg_color;
  const int16_t pw = c->pen_width, ph = c->pen_height;
  uint8_t b[NAV_MAP_BLK108_SIZE];
  nav_intf_get_blk108(b);
  double lat = 0, lon = 0;
  float value = 0, dir = 0;
  memcpy(&lat, b + AT_LAT, 8);
  memcpy(&lon, b + AT_LON, 8);
  memcpy(&value, b + AT_VALUE, 4);
  memcpy(&dir, b + AT_DIR, 4);
  if (!(lat == NONE_D || lon == NONE_D || value == NONE_F)) {
    const bool lbl = b[AT_FLAG] != 0;
    const mpm_posn p{scir_of(lat), scir_of(lon)};
    mpm_scrn s{};
    mpm_utl_posn_to_scrn(v, &p, &s);
    const int16_t x = static_cast<int16_t>(s.x + v->dsp_x - v->pan_x), y = static_cast<int16_t>(s.y + v->dsp_y - v->pan_y);
    mpm_sty_circle(c, x, y, 3, lbl ? STYLE_LABELLED : STYLE_RING, 0);
    if (lbl) {
      int16_t lx = 0, ly = 0;
      mpm_tod_lbl_pt(v->prj.rotation, dir, x, y, &lx, &ly);
      mpm_ovl_text(c, 9, "TOD", lx, ly, 0, 0);
      mpm_ovl_text(c, 1, "TOD", lx, ly, 16, 0);
    }
  }
  c->line_mode = lm, c->fg_color = fg, c->bg_color = bg, c->pen_width = pw, c->pen_height = ph;
}

}  // extern "C"
