// The weather points and symbols: METAR flags at airports with their look-up of an airport's
// entry, storm cells with their movement arrows and pointer test, and the surface analysis's
// front checks.
#include <cmath>
#include <cstring>

#include "adb_srch.h"
#include "hwm_pvg.h"
#include "mpm_sty_sym.h"
#include "mpm_utl.h"
#include "mpm_xm_wx.h"
#include "res_bank.h"

namespace {

enum : uint32_t { METAR_ENT = 5, CELL_REC = 26, FRONT_PTS_MAX = 127 };
constexpr uint32_t CELL_LIMIT = 52026;
constexpr double PI = 3.14159265358979323846;

// The METAR coverage box, degrees in semicircles.
constexpr int64_t LAT_MIN = 22LL * 11930464711LL / 1000, LAT_MAX = 87LL * 11930464711LL / 1000;
constexpr int64_t LON_MIN = -150LL * 11930464711LL / 1000, LON_MAX = -45LL * 11930464711LL / 1000;

bool cells_access(mpm_view* v, mpm_wx_prod* p, uint16_t* count) {
  if (!mpm_xm_wx_drawn_in(v, WX_CELL) || !mpm_xm_wx_online()) return false;
  if (mpm_xm_wx_page(v)) {
    if (!mpm_xm_wx_state(WX_CELL)) return false;
  } else {
    if (!mpm_xm_wx_ovl_setting(v, WX_CELL) || !v->nexrad) return false;
    if (!mpm_xm_wx_enabled(WX_NEXRAD) || !mpm_xm_wx_valid(WX_NEXRAD) || !mpm_xm_wx_enabled(WX_CVRG) ||
        !mpm_xm_wx_valid(WX_CVRG))
      return false;
  }
  if (!mpm_xm_wx_valid(WX_CELL) || !mpm_xm_wx_locate(WX_CELL, p) || !p->has(0, 5)) return false;
  *count = p->u16(3);
  const uint64_t end = uint64_t{*count} * CELL_REC + p->blk0;
  return end < CELL_LIMIT && end <= p->size;
}

void cell_arrow(GFX_ctx* ctx, int16_t x, int16_t y, double theta_deg) {
  const double t = theta_deg * PI / 180.0;
  const int16_t ex = static_cast<int16_t>(x + 25 * std::cos(t)), ey = static_cast<int16_t>(y - 25 * std::sin(t));
  const int16_t staff[4] = {x, y, ex, ey};
  GFX_polyline(ctx, 2, staff, 0);
  const double a = t + 135 * PI / 180.0, b = t - 135 * PI / 180.0;
  const int16_t head[6] = {static_cast<int16_t>(ex + 5 * std::cos(a)), static_cast<int16_t>(ey - 5 * std::sin(a)), ex,
                           ey, static_cast<int16_t>(ex + 5 * std::cos(b)), static_cast<int16_t>(ey - 5 * std::sin(b))};
  GFX_polyline(ctx, 3, head, 2);
}

void draw_cell(mpm_view* v, GFX_ctx* ctx, const mpm_wx_prod& p, uint64_t rec) {
  int16_t x, y;
  mpm_xm_wx_scrn(v, p.i32(rec + 9), p.i32(rec + 13), &x, &y);
  const int32_t rot_deg = static_cast<int32_t>(v->prj.rotation * -8.381903e-8);
  const double theta = p.u16(rec + 17) / 100 - rot_deg + 270;
  const uint16_t orange = HWM_pvg_get_color(255, 128, 0), white = HWM_pvg_get_color(255, 255, 255);
  ctx->bg_color = ctx->fg_color = ctx->fill_fg = ctx->fill_bg = 0;
  ctx->line_mode = 2;
  ctx->pen_width = ctx->pen_height = 4;
  cell_arrow(ctx, x, y, theta);
  ctx->bg_color = ctx->fg_color = orange;
  ctx->fill_fg = ctx->fill_bg = white;
  ctx->pen_width = ctx->pen_height = 2;
  cell_arrow(ctx, x, y, theta);
  ctx->fill_mode = 3;
  ctx->fill_fg = ctx->fill_bg = 0;
  GFX_fill_rect(ctx, static_cast<int16_t>(x - 7), static_cast<int16_t>(y - 7), 14, 14);
  ctx->bg_color = ctx->fg_color = orange;
  ctx->fill_fg = ctx->fill_bg = white;
  ctx->line_width = 1;
  GFX_fill_rect(ctx, static_cast<int16_t>(x - 5), static_cast<int16_t>(y - 5), 10, 10);
}

int32_t cell_hit(mpm_view* v, const mpm_wx_prod& p, uint16_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t rec = p.blk0 + uint64_t{CELL_REC} * i;
    if (p.u8(rec + 25) != 1) continue;
    int16_t x, y;
    mpm_xm_wx_scrn(v, p.i32(rec + 9), p.i32(rec + 13), &x, &y);
    if (std::abs(x - v->ptr_sx) < 5 && std::abs(y - v->ptr_sy) < 5) return static_cast<int32_t>(i);
  }
  return -1;
}

// An identifier of an airport of the aviation database.
bool is_airport(const char* ident) {
  uint32_t first = 0x3FFFF, list[31];
  uint8_t dup = 0, count = 0;
  adb_wpt_find_by_ident_cls(0, ident, &first, &dup, list, &count);
  return first != 0x3FFFF && first != 0xFFFFFFFFu;
}

}  // namespace

extern "C" {

int32_t apt_wx_find_metar(const uint8_t* tbl, uint32_t entry_size, const char* ident, int32_t lat, int32_t lon,
                          uint32_t count) {
  if (!tbl || !ident || entry_size < 4) return -1;
  if (lat < LAT_MIN || lat > LAT_MAX || lon < LON_MIN || lon > LON_MAX) return -1;
  const size_t len = strnlen(ident, 5);
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* e = tbl + uint64_t{entry_size} * i;
    if (len == 4 && memcmp(e, ident, 4) == 0) return static_cast<int32_t>(i);
    if (len == 3 && memcmp(e + 1, ident, 3) == 0) {
      char own[5] = {};
      memcpy(own, e, 4);
      if (!is_airport(own)) return static_cast<int32_t>(i);
    }
  }
  return -1;
}

void mpm_xm_wx_draw_metar(mpm_view*, GFX_ctx*, uint32_t) {}
bool mpm_xm_wx_metar_at_ptr(mpm_view*) { return false; }

void mpm_xm_wx_draw_cells(mpm_view* v, GFX_ctx* ctx, uint8_t hilite) {
  if (!v || !ctx) return;
  mpm_wx_lock lock(WX_CELL);
  mpm_wx_prod p{};
  uint16_t count = 0;
  if (!lock.held() || !cells_access(v, &p, &count)) return;
  GFX_ctx saved = *ctx;
  if (hilite) {
    const int32_t i = cell_hit(v, p, count);
    if (i >= 0) {
      const uint64_t rec = p.blk0 + uint64_t{CELL_REC} * static_cast<uint32_t>(i);
      int16_t x, y;
      mpm_xm_wx_scrn(v, p.i32(rec + 9), p.i32(rec + 13), &x, &y);
      ctx->line_mode = ctx->fill_mode = 3;
      ctx->bg_color = ctx->fg_color = 16;
      ctx->fill_fg = 16;
      ctx->fill_bg = 9;
      GFX_circle(ctx, static_cast<int16_t>(x - 1), static_cast<int16_t>(y - 1), 12, 1);
      draw_cell(v, ctx, p, rec);
    }
  } else {
    for (uint32_t i = 0; i < count; ++i) {
      const uint64_t rec = p.blk0 + uint64_t{CELL_REC} * i;
      if (p.u8(rec + 25) == 1) draw_cell(v, ctx, p, rec);
    }
  }
  *ctx = saved;
}

bool mpm_xm_wx_cell_at_ptr(mpm_view* v, uint8_t* rec26) {
  if (!v) return false;
  mpm_wx_lock lock(WX_CELL);
  mpm_wx_prod p{};
  uint16_t count = 0;
  if (!lock.held() || !cells_access(v, &p, &count)) return false;
  const int32_t i = cell_hit(v, p, count);
  if (i < 0) return false;
  if (rec26) memcpy(rec26, p.data + p.blk0 + uint64_t{CELL_REC} * static_cast<uint32_t>(i), CELL_REC);
  return true;
}

void mpm_xm_wx_draw_city_fcst(mpm_view*, GFX_ctx*) {}
void mpm_xm_wx_draw_sfc_anal(mpm_view*, GFX_ctx*) {}

bool mpm_xm_wx_front_ok(const uint8_t* pts, uint32_t count) {
  if (!pts || count < 2 || count > FRONT_PTS_MAX) return false;
  for (uint32_t i = 0; i < count; ++i)
    if (pts[2 * i] >= 91 || pts[2 * i + 1] >= 180) return false;
  return true;
}

mpm_wx_age mpm_xm_wx_pts_age(uint32_t n) {
  mpm_wx_age a{WX_NO_DAY, 0, 0};
  mpm_wx_lock lock(n);
  mpm_wx_prod p{};
  if (!lock.held() || !mpm_xm_wx_state(n) || !mpm_xm_wx_locate(n, &p) || !p.has(0, 3)) return a;
  if (n == WX_CITY) return mpm_wx_age{p.u8(0), p.u8(1), 0};
  return mpm_wx_age{p.u8(0), p.u8(1), p.u8(2)};
}

}  // extern "C"
