// Compass-rose pieces of the map: parameters, label texts and the rose about a geographic centre.
#include "mpm_rose.h"

#include <cstdio>
#include <cstring>

#include "mpm_ovl.h"
#include "mpm_sty.h"
#include "mpm_utl.h"

namespace {

// Draws a rose in three independent pieces, which share the parameters in g_prm and the texts in
// g_lbls. Each piece first has centre_and_radius turn the geographic centre and radius into pixels
// and draws nothing if that fails. Angles are 16-bit with 0x10000 as a full turn, so sums wrap by
// themselves. A label builder must run before the labels are drawn, since the texts are empty
// until then.
constexpr uint16_t HALF_TURN = 0x8000, HALF_TICK = 910;
constexpr uint16_t TICK_COLOUR = 21, BACK_COLOUR = 15, LBL_SHADOW = 0, LBL_COLOUR = 21;
constexpr uint32_t LBL_SHADOW_ROLE = 8, LBL_ROLE = 0;

// 36 ticks 1820 apart (10 degrees) and 12 labels 5461 apart (30 degrees); HALF_TICK is half of
// that tick step.
mpm_rose_prm g_prm{36, 12, 1820, 5461};
char g_lbls[MPM_ROSE_LBLS][MPM_ROSE_LBL_LEN];

const char* const LETTER_LBLS[MPM_ROSE_LBLS] = {"N", "3", "6", "E", "12", "15", "S", "21", "24", "W", "30", "33"};

// The centre in view pixels and the radius p in pixels; false without a usable scale.
bool centre_and_radius(const mpm_view* v, const mpm_rose_geo* r, int32_t* cx, int32_t* cy, int32_t* p) {
  // Semicircles per pixel; the radius uses the same unit, so the division gives pixels. A radius
  // over INT16_MAX is refused because mpm_polar_ofs takes 16 bits.
  const int32_t step = v->prj.lat_per_px;
  if (step <= 0 || r->radius <= 0) return false;
  const mpm_posn at{r->lat, r->lon};
  mpm_pix px{};
  mpm_utl_posn_to_pix(&at, &px, 0, &v->prj);
  *cx = px.x, *cy = px.y;
  *p = r->radius / step;
  return *p > 0 && *p <= INT16_MAX;
}

void offset(int32_t radius, uint16_t angle, int32_t* dx, int32_t* dy) {
  // The two signed 16-bit offsets come packed in one word, dx low and dy high. Callers subtract dy
  // because screen y grows downwards.
  const uint32_t o = mpm_polar_ofs(static_cast<int16_t>(radius), angle);
  *dx = static_cast<int16_t>(o & 0xFFFF);
  *dy = static_cast<int16_t>(o >> 16);
}

// A radial line from r0 to r1 pixels about the centre at the angle, in the canvas's pen.
void radial(GFX_ctx* c, int32_t cx, int32_t cy, int32_t r0, int32_t r1, uint16_t angle) {
  int32_t x0, y0, x1, y1;
  offset(r0, angle, &x0, &y0);
  offset(r1, angle, &x1, &y1);
  const int16_t pts[4] = {static_cast<int16_t>(mpm_clamp14(cx + x0)), static_cast<int16_t>(mpm_clamp14(cy - y0)),
                          static_cast<int16_t>(mpm_clamp14(cx + x1)), static_cast<int16_t>(mpm_clamp14(cy - y1))};
  GFX_polyline(c, 2, pts, 0);
}

// Holds the rose's pen colours for a scope and puts the old ones back when it ends, early returns
// included.
struct colours {
  GFX_ctx* c;
  uint16_t fg, bg;
  explicit colours(GFX_ctx* ctx) : c(ctx), fg(ctx->fg_color), bg(ctx->bg_color) {
    c->fg_color = TICK_COLOUR;
    c->bg_color = BACK_COLOUR;
  }
  ~colours() { c->fg_color = fg, c->bg_color = bg; }
};

}  // namespace

extern "C" {

void mpm_rose_set_prm(const mpm_rose_prm* rec) {
  if (rec) g_prm = *rec;
}

const mpm_rose_prm* mpm_rose_get_prm(void) { return &g_prm; }

void mpm_rose_bld_lbls(void) {
  for (uint32_t i = 0; i < MPM_ROSE_LBLS; ++i) snprintf(g_lbls[i], MPM_ROSE_LBL_LEN, "%s", LETTER_LBLS[i]);
}

void mpm_rose_bld_num_lbls(void) {
  for (uint32_t i = 0; i < MPM_ROSE_LBLS; ++i) {
    const int deg = i == 0 ? 360 : static_cast<int>(i) * 30;
    // The modulo turns 360 into 0: 36 % 36 printed in width 2 gives " 0", while 90 gives "9" and
    // 300 gives "30".
    snprintf(g_lbls[i], MPM_ROSE_LBL_LEN, "%*i", deg < 100 ? 1 : 2, deg / 10 % 36);
  }
}

const char* mpm_rose_lbl(uint32_t i) { return i < MPM_ROSE_LBLS ? g_lbls[i] : ""; }

void mpm_rose_draw_ticks_m(const mpm_view* v, GFX_ctx* c, const mpm_rose_geo* r, uint16_t start) {
  int32_t cx, cy, p;
  if (!v || !c || !r || !centre_and_radius(v, r, &cx, &cy, &p)) return;
  const colours keep(c);
  // Each pass draws a tick and its opposite, so half the count covers the circle and an odd count
  // loses one.
  for (uint32_t i = 0; i < g_prm.ticks / 2u; ++i) {
    const uint16_t a = static_cast<uint16_t>(start + g_prm.tick_step * i);
    radial(c, cx, cy, p, p * 9 / 10, a);
    radial(c, cx, cy, p, p * 9 / 10, static_cast<uint16_t>(a + HALF_TURN));
  }
  if (g_prm.ticks < 2) return;
  for (uint32_t i = 0; i < g_prm.ticks / 2u; ++i) {
    const uint16_t a = static_cast<uint16_t>(start + g_prm.tick_step * i + HALF_TICK);
    radial(c, cx, cy, p, p * 95 / 100, a);
    radial(c, cx, cy, p, p * 95 / 100, static_cast<uint16_t>(a + HALF_TURN));
  }
}

void mpm_rose_draw_lbls_m(const mpm_view* v, GFX_ctx* c, const mpm_rose_geo* r, uint16_t start) {
  int32_t cx, cy, p;
  if (!v || !c || !r || !centre_and_radius(v, r, &cx, &cy, &p)) return;
  // The labels sit at 0.9 of 0.95 of the radius: for 200 pixels, inner is 190 and the centres lie
  // at 171.
  const int32_t inner = static_cast<int32_t>(0.95 * r->radius / v->prj.lat_per_px + 0.5);
  const int32_t at = static_cast<int32_t>(0.9 * inner);
  const uint32_t half = g_prm.lbls / 2u;
  // Text i faces text i + half, as "N" faces "S" with 12 labels. The second condition keeps the
  // index inside g_lbls if the parameters ask for more than 12.
  for (uint32_t i = 0; i < half && i + half < MPM_ROSE_LBLS; ++i) {
    for (uint32_t k = 0; k < 2; ++k) {
      const uint16_t a = static_cast<uint16_t>(start + g_prm.lbl_step * i + k * HALF_TURN);
      int32_t dx, dy;
      offset(at, a, &dx, &dy);
      const char* t = g_lbls[i + k * half];
      mpm_ovl_text(c, LBL_SHADOW_ROLE, t, cx + dx, cy - dy, LBL_SHADOW, 1);
      mpm_ovl_text(c, LBL_ROLE, t, cx + dx, cy - dy, LBL_COLOUR, 1);
    }
  }
}

void mpm_rose_draw_pointer(const mpm_view* v, GFX_ctx* c, const mpm_rose_geo* r, uint16_t angle) {
  int32_t cx, cy, p;
  if (!v || !c || !r || !centre_and_radius(v, r, &cx, &cy, &p)) return;
  const colours keep(c);
  radial(c, cx, cy, 0, p * 9 / 10, angle);
}

}  // extern "C"
