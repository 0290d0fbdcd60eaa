// Runways of the aviation-data layer: an airport's runways as filled rectangles between their
// thresholds, at least 2 pixels wide, soft surfaces under hard ones and short runways under long
// ones, so that the longest hard runway lies on top; displaced thresholds as rectangles of their
// own, and on a route's forced drawing the extended centre lines.
#include <algorithm>
#include <cmath>

#include "adb_apt.h"
#include "adb_hdr.h"
#include "adb_map.h"
#include "adb_wpt.h"
#include "mpm_avd.h"
#include "mpm_mdb_ftr.h"
#include "mpm_sty.h"
#include "mpm_utl.h"
#include "nav_geo.h"

namespace {

constexpr double SEMIS_PER_FT = 32.666786;
constexpr float M_TO_FT = 3.2808f;
constexpr int32_t NO_POSN = 0x7FFFFFFF;
constexpr float EXT_CTR_M = 18519.89f;   // 10 NM
constexpr double PI_D = 3.14159265358979323846;
constexpr double SEMI_TO_RAD = PI_D / 2147483648.0;
enum : uint16_t { FILL_HARD = 16, FILL_SOFT = 2 };
enum : uint32_t { RNWYS_MAX = 10, STYLE_HARD = 60, STYLE_SOFT = 61, RANGE_MAX = 15, TERRAIN_RANGE_MAX = 4, WORK = 512,
                  CLS_FORCED = 45, NO_DSGN = 1000 };

bool in_box(const mpm_posn& p, const mpm_avd_box& b) {
  return p.lat <= b.north && p.lat >= b.south &&
         static_cast<uint32_t>(p.lon) - static_cast<uint32_t>(b.west) <= static_cast<uint32_t>(b.east) - static_cast<uint32_t>(b.west);
}

uint8_t hard_code() {
  uint8_t lo = 0, hi = 0;
  adb_hdr_get_byte0_nibbles(&lo, &hi);
  return hi;
}

// A filled rectangle in the runway's fill, outlined in its style.
void draw_rect(GFX_ctx* ctx, const int16_t* pts, bool hard) {
  const uint16_t fill = ctx->fill_mode, ffg = ctx->fill_fg, fbg = ctx->fill_bg;
  ctx->fill_mode = 3;
  ctx->fill_fg = ctx->fill_bg = hard ? FILL_HARD : FILL_SOFT;
  uint8_t work[WORK];
  GFX_fill_polygon(ctx, 4, pts, sizeof work, work);
  ctx->fill_mode = fill, ctx->fill_fg = ffg, ctx->fill_bg = fbg;
  const int16_t outline[10] = {pts[0], pts[1], pts[2], pts[3], pts[4], pts[5], pts[6], pts[7], pts[0], pts[1]};
  mpm_sty_polyline(ctx, 5, outline, hard ? STYLE_HARD : STYLE_SOFT, 0);
}

}  // namespace

extern "C" {

void mpm_avd_rnwy_rect(int32_t ax, int32_t ay, int32_t bx, int32_t by, double half, int16_t* out8) {
  const double dx = bx - ax, dy = by - ay, l = std::hypot(dx, dy);
  const double nx = l > 0 ? -dy / l * half : half, ny = l > 0 ? dx / l * half : 0;
  const double p[8] = {ax + nx, ay + ny, bx + nx, by + ny, bx - nx, by - ny, ax - nx, ay - ny};
  for (int i = 0; i < 8; ++i) out8[i] = static_cast<int16_t>(std::lround(std::fmax(-32768.0, std::fmin(32767.0, p[i]))));
}

bool mpm_avd_rnwy_dspl_end(int32_t ax, int32_t ay, int32_t bx, int32_t by, double dspl_px, int32_t* out) {
  const double l = std::hypot(bx - ax, by - ay);
  if (!(dspl_px > 0) || !(l > 0)) return false;
  const double f = dspl_px >= l ? 1.0 : dspl_px / l;
  out[0] = static_cast<int32_t>(std::lround(ax + f * (bx - ax)));
  out[1] = static_cast<int32_t>(std::lround(ay + f * (by - ay)));
  return true;
}

uint32_t mpm_avd_rnwy_order(const uint8_t* surf, const float* len, uint32_t n, uint8_t* out) {
  if (!surf || !len || !out) return 0;
  n = n > RNWYS_MAX ? RNWYS_MAX : n;
  for (uint32_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(i);
  std::stable_sort(out, out + n, [&](uint8_t a, uint8_t b) {
    return surf[a] != surf[b] ? surf[a] > surf[b] : len[a] < len[b];
  });
  return n;
}

int16_t mpm_avd_rnwy_px_width(const mpm_view* v, float width_ft) {
  const double lpp = v->prj.lat_per_px_f;
  if (!(lpp > 0)) return 2;
  const double w = std::floor(width_ft * SEMIS_PER_FT / lpp + 0.5);
  return static_cast<int16_t>(w < 2 ? 2 : w > 2000 ? 2000 : w);
}

void mpm_avd_draw_rnwys(mpm_view* v, GFX_ctx* ctx, uint32_t apt, bool forced) {
  if (!v || !ctx) return;
  int32_t p[2];
  adb_wpt_get_posn_int(apt, p);
  const mpm_posn ap{p[0], p[1]};
  const uint8_t range = v->prj.range_idx;
  const bool shown = in_box(ap, mpm_avd_bbox_g) && !v->lightning_page && !v->trfc_page &&
                     (v->view_kind == 2 ? range <= TERRAIN_RANGE_MAX : range <= RANGE_MAX);
  // Off its usual ranges only a route's forced drawing shows the airport, and only with the
  // forced runways' class on.
  const bool forced_on = forced && mpm_ftr_class_gate(v, CLS_FORCED);
  if (!shown && !forced_on) return;
  uint32_t n = adb_apt_get_rnwy_cnt(apt);
  n = n > RNWYS_MAX ? RNWYS_MAX : n;
  uint8_t surf[RNWYS_MAX];
  float len[RNWYS_MAX], wid[RNWYS_MAX];
  bool far_dsgn[RNWYS_MAX];
  for (uint32_t j = 0; j < n; ++j) {
    adb_rnwy_info info{};
    adb_apt_get_rnwy_info(apt, j, &info);
    surf[j] = info.surf, len[j] = info.len, wid[j] = info.wid;
    far_dsgn[j] = info.far_num != NO_DSGN;
  }
  uint8_t order[RNWYS_MAX];
  n = mpm_avd_rnwy_order(surf, len, n, order);
  const uint8_t hard = hard_code();
  for (uint32_t k = 0; k < n; ++k) {
    const uint32_t j = order[k];
    adb_rnwy_ends e{};
    if (!adb_apt_get_rnwy_ends(apt, j, &e) || !e.valid || e.near_lat == NO_POSN || e.far_lat == NO_POSN) continue;
    const mpm_posn a{e.near_lat, e.near_lon}, b{e.far_lat, e.far_lon};
    mpm_scrn sa, sb;
    mpm_utl_posn_to_scrn(v, &a, &sa);
    mpm_utl_posn_to_scrn(v, &b, &sb);
    const double half = mpm_avd_rnwy_px_width(v, wid[j] * M_TO_FT) / 2.0;
    int16_t pts[8];
    mpm_avd_rnwy_rect(sa.x, sa.y, sb.x, sb.y, half, pts);
    // Hard surfaces filled white, the others in colour 2, each outlined in its runway style.
    const bool is_hard = surf[j] <= hard;
    draw_rect(ctx, pts, is_hard);
    // Displaced thresholds (feet from each end): the displaced part as a rectangle of its own.
    uint16_t dspl[2] = {0, 0};
    adb_apt_get_rnwy_dspl(apt, j, dspl);
    const double lpp = v->prj.lat_per_px_f;
    for (int k = 0; k < 2 && lpp > 0; ++k) {
      const mpm_scrn& from = k ? sb : sa;
      const mpm_scrn& to = k ? sa : sb;
      int32_t inner[2];
      if (!mpm_avd_rnwy_dspl_end(from.x, from.y, to.x, to.y, dspl[k] * SEMIS_PER_FT / lpp, inner)) continue;
      int16_t d[8];
      mpm_avd_rnwy_rect(from.x, from.y, inner[0], inner[1], half, d);
      draw_rect(ctx, d, is_hard);
    }
    // The extended centre lines, outward from each threshold (the far one with its designator).
    if (!forced_on) continue;
    float pa[2] = {static_cast<float>(a.lat * SEMI_TO_RAD), static_cast<float>(a.lon * SEMI_TO_RAD)};
    float pb[2] = {static_cast<float>(b.lat * SEMI_TO_RAD), static_cast<float>(b.lon * SEMI_TO_RAD)};
    float dist = 0, c1 = 0, c2 = 0;
    nav_gc_dst_crs(pa, pb, &dist, &c1, &c2);
    mpm_posn out{};
    mpm_avd_offset_posn(&a, EXT_CTR_M, static_cast<float>(c1 + PI_D), &out);
    mpm_draw_gc_line(v, ctx, &a, &out, is_hard ? STYLE_HARD : STYLE_SOFT, nullptr, 0);
    if (!far_dsgn[j]) continue;
    mpm_avd_offset_posn(&b, EXT_CTR_M, c2, &out);
    mpm_draw_gc_line(v, ctx, &b, &out, is_hard ? STYLE_HARD : STYLE_SOFT, nullptr, 0);
  }
}

}  // extern "C"
