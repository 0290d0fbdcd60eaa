// The winds aloft of the data-link weather: wind barbs of the Canadian stations at the selected
// altitude, and the barb itself (staff, pennants, barbs and half barbs).
#include <cmath>

#include "hwm_pvg.h"
#include "iop_wyk12_intf.h"
#include "mpm_xm_wx.h"

namespace {

enum : uint8_t { ELEM_NONE = 0, ELEM_HALF = 1, ELEM_BARB = 2, ELEM_PENNANT = 3 };
enum : uint32_t { STATION = 41, ELEMS = 5 };
constexpr double PI = 3.14159265358979323846;

void barb_pass(GFX_ctx* ctx, uint8_t dir, uint8_t speed, int16_t x, int16_t y) {
  const double phi = (9.0 - dir) * 10.0 * PI / 180.0;
  const double c = std::cos(phi), s = std::sin(phi);
  const double ex = x + 19 * c, ey = y - 19 * s;
  if (speed != 0) {
    const int16_t staff[4] = {x, y, static_cast<int16_t>(ex), static_cast<int16_t>(ey)};
    GFX_polyline(ctx, 2, staff, 0);
  }
  uint8_t elems[ELEMS];
  mpm_xm_wx_barb_elems(speed, elems);
  for (uint32_t i = 0; i < ELEMS && elems[i] != ELEM_NONE; ++i) {
    const double f = 1.0 - i / 5.0;
    const int16_t qx = static_cast<int16_t>(x + f * (ex - x)), qy = static_cast<int16_t>(y + f * (ey - y));
    if (elems[i] == ELEM_PENNANT) {
      const int16_t tri[6] = {qx, qy, static_cast<int16_t>(qx + 4 * -c), static_cast<int16_t>(qy + 4 * s),
                              static_cast<int16_t>(qx + 10 * s - 2 * c), static_cast<int16_t>(qy + 10 * c + 2 * s)};
      int32_t work[64];
      GFX_fill_polygon(ctx, 3, tri, sizeof work, work);
    } else {
      const double len = elems[i] == ELEM_BARB ? 10 : 5;
      const int16_t ln[4] = {qx, qy, static_cast<int16_t>(qx + len * s), static_cast<int16_t>(qy + len * c)};
      GFX_polyline(ctx, 2, ln, 0);
    }
  }
}

}  // namespace

extern "C" {

void mpm_xm_wx_barb_elems(uint8_t speed, uint8_t* elems) {
  uint8_t v = speed;
  if (v % 5 != 0) v = static_cast<uint8_t>(v + 5);
  if (v == 95) v = 100;
  if (v >= 131 && v <= 149) v = 150;
  if (v >= 171 && v <= 194) v = 200;
  for (uint32_t i = 0; i < ELEMS; ++i) {
    if (v >= 50) {
      elems[i] = ELEM_PENNANT;
      v = static_cast<uint8_t>(v - 50);
    } else if (v >= 10) {
      elems[i] = ELEM_BARB;
      v = static_cast<uint8_t>(v - 10);
    } else if (v >= 5) {
      elems[i] = ELEM_HALF;
      v = static_cast<uint8_t>(v - 5);
    } else {
      for (; i < ELEMS; ++i) elems[i] = ELEM_NONE;
    }
  }
}

void mpm_xm_wx_draw_barb(uint8_t dir, mpm_view* v, GFX_ctx* ctx, uint8_t speed, int16_t x, int16_t y) {
  if (!v || !ctx) return;
  const GFX_ctx saved = *ctx;
  const uint16_t white = HWM_pvg_get_color(255, 255, 255);
  ctx->line_mode = 3;
  ctx->fill_mode = 3;
  ctx->fg_color = ctx->bg_color = ctx->fill_fg = ctx->fill_bg = 0;
  GFX_fill_disc(ctx, x, y, 3);
  ctx->line_width = 3;
  barb_pass(ctx, dir, speed, x, y);
  ctx->fg_color = ctx->bg_color = ctx->fill_fg = ctx->fill_bg = white;
  ctx->line_width = 1;
  GFX_fill_disc(ctx, x, y, 2);
  barb_pass(ctx, dir, speed, x, y);
  *ctx = saved;
}

void mpm_xm_wx_draw_winds(mpm_view* v, GFX_ctx* ctx, uint32_t n) {
  if (!v || !ctx || n != WX_WINDS_CN || !mpm_xm_wx_page(v) || !mpm_xm_wx_drawn_in(v, n)) return;
  static const int8_t COLUMN[16] = {-1, -1, 0, 1, 2, 3, -1, 4, -1, 5, -1, 6, 7, -1, 8, -1};
  const uint8_t sel = iop_wyk12_wx_get_sig_qlty();
  if (sel >= 16 || COLUMN[sel] < 0) return;
  mpm_wx_lock lock(n);
  mpm_wx_prod p{};
  if (!lock.held() || !mpm_xm_wx_state(n) || !mpm_xm_wx_valid(n) || !mpm_xm_wx_locate(n, &p) || !p.has(0, 4)) return;
  const uint32_t count = p.u8(3);
  if (uint64_t{count} * STATION < iop_wyk12_wx_get_prod_blk(n, 1)) return;
  const uint32_t col = static_cast<uint32_t>(COLUMN[sel]);
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t rec = p.blk0 + uint64_t{STATION} * i;
    if (!p.has(rec, STATION)) return;
    const uint8_t spd = p.u8(rec + col), dir = p.u8(rec + 11 + col);
    if (spd == 0xFF || dir == 0xFF) continue;
    int16_t x, y;
    mpm_xm_wx_scrn(v, p.i32(rec + 33), p.i32(rec + 37), &x, &y);
    mpm_xm_wx_draw_barb(dir, v, ctx, spd, x, y);
  }
}

}  // extern "C"
