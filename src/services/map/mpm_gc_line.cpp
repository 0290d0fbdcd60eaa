// The splitting of great-circle lines: each intermediate point is found by the direct problem
// from the point before it, along the course that leads from there to the line's end, so the
// points follow the geodesic of the two ends.
#include "mpm_gc_line.h"

#include <cmath>
#include <cstring>

#include "nav_geo.h"

namespace {

// Equal to 200 minutes of arc, so a line along a meridian starts to be split at about the length
// of one piece.
constexpr double SPLIT_SEMIS = 39768215.70370371;   // 3 1/3 degrees (2^31 / 54)
constexpr double PIECE_M = 370397.0;                // 200 NM
constexpr double SEMI_TO_RAD = M_PI / 2147483648.0;

void to_rad(const mpm_posn& p, float* out) {
  out[0] = static_cast<float>(p.lat * SEMI_TO_RAD);
  out[1] = static_cast<float>(p.lon * SEMI_TO_RAD);
}

// Rounds to the nearest unit and folds a value past half a turn back by one full turn: +180
// degrees would be 2^31, which int32_t cannot hold, and becomes -2^31.
int32_t to_semi(double rad) {
  double s = std::floor(rad / SEMI_TO_RAD + 0.5);
  if (s >= 2147483648.0) s -= 4294967296.0;
  if (s < -2147483648.0) s += 4294967296.0;
  return static_cast<int32_t>(s);
}

}  // namespace

extern "C" uint32_t mpm_gc_split(const mpm_posn* from, const mpm_posn* to, mpm_posn* out, uint32_t max) {
  if (!from || !to || !out || max < 2) return 0;
  const double dlat = std::fabs(static_cast<double>(to->lat) - from->lat);
  // The unsigned subtraction wraps, giving the shorter way round: from 179 to -179 degrees is 2
  // degrees, not 358.
  const int32_t dlon32 = static_cast<int32_t>(static_cast<uint32_t>(to->lon) - static_cast<uint32_t>(from->lon));
  const double dlon = std::fabs(static_cast<double>(dlon32));
  out[0] = *from;
  if (dlat <= SPLIT_SEMIS && dlon <= SPLIT_SEMIS) {
    out[1] = *to;
    return 2;
  }
  float p[2], q[2], d = 0, c1 = 0, c2 = 0;
  to_rad(*from, p);
  to_rad(*to, q);
  nav_ell_inverse(q, p, &d, &c1, &c2);
  // For d = 1,000,000 m this gives k = 3 and steps of 333,333 m. A zero distance gives one piece,
  // which also keeps the division below defined. When max caps k, the pieces grow longer than 200
  // NM but still reach the end.
  uint32_t k = d > 0 ? static_cast<uint32_t>(std::ceil(d / PIECE_M)) : 1;
  if (k > max - 1) k = max - 1;
  const float step = d / static_cast<float>(k);
  float prev[2] = {p[0], p[1]};
  for (uint32_t j = 1; j < k; ++j) {
    float rest = 0, crs = 0, back = 0, next[2];
    // The course of a geodesic changes along its length, so it is taken afresh from each point;
    // only the step length stays fixed.
    nav_ell_inverse(q, prev, &rest, &crs, &back);
    nav_direct(prev, step, crs, next);
    out[j] = {to_semi(next[0]), to_semi(next[1])};
    prev[0] = next[0];
    prev[1] = next[1];
  }
  // The end is copied, not computed, so rounding gathered over the steps cannot move it.
  out[k] = *to;
  return k + 1;
}

extern "C" void mpm_seg_add(mpm_view* v, int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
  if (!v || !v->seg_collect || v->seg_cnt >= MPM_SEGS_MAX) return;
  const int16_t s[4] = {x0, y0, x1, y1};
  // Compares with the last segment only; an equal one further back, or the same one reversed, is
  // added again.
  if (v->seg_cnt && std::memcmp(v->segs[v->seg_cnt - 1], s, sizeof s) == 0) return;
  std::memcpy(v->segs[v->seg_cnt++], s, sizeof s);
}

extern "C" void mpm_wpt_list_add(mpm_view* v, uint32_t id) {
  if (!v || id == 0x3FFFF || v->wpt_cnt >= MPM_WPTS_MAX) return;
  for (uint32_t i = 0; i < v->wpt_cnt; ++i)
    if (v->wpts[i] == id) return;
  v->wpts[v->wpt_cnt++] = id;
}

extern "C" void mpm_gc_line_segs(mpm_view* v, const mpm_posn* from, const mpm_posn* to, uint32_t fed,
                                 const int16_t* clipped, uint32_t n) {
  if (!v || !from || !to) return;
  if (fed == 2 && clipped && n >= 2) {
    const double d = std::hypot(clipped[2] - clipped[0], clipped[3] - clipped[1]);
    if (d > static_cast<double>(MPM_STUB_PX)) {
      mpm_seg_add(v, clipped[0], clipped[1], clipped[2], clipped[3]);
      return;
    }
  }
  // A stub at each end, along the true course towards the other end turned by the map's rotation.
  const mpm_posn* ends[2][2] = {{from, to}, {to, from}};
  for (auto& e : ends) {
    mpm_scrn s;
    // An end with any of these outcode bits set gets no stub; the other end is still tried.
    if (mpm_utl_posn_to_scrn(v, e[0], &s) & 0xF) continue;
    float p[2], q[2], dist = 0, az = 0, back = 0;
    to_rad(*e[0], p);
    to_rad(*e[1], q);
    nav_ell_inverse(q, p, &dist, &az, &back);
    const double a = az - v->prj.rotation * SEMI_TO_RAD;
    const int16_t sn = static_cast<int16_t>(std::lround(std::sin(a) * 32767)), cs = static_cast<int16_t>(std::lround(std::cos(a) * 32767));
    // Fixed-point products with 15 fraction bits, rounded by the 16384. MPM_STUB_PX is unsigned,
    // so a negative offset comes out modulo 2^17: due west on an unrotated map gives dx = 131054,
    // and the int16_t casts below turn that into -18. Keep those casts.
    const int32_t dx = (MPM_STUB_PX * sn + 16384) >> 15, dy = (MPM_STUB_PX * cs + 16384) >> 15;
    mpm_seg_add(v, s.x, s.y, static_cast<int16_t>(s.x + dx), static_cast<int16_t>(s.y - dy));
  }
}
