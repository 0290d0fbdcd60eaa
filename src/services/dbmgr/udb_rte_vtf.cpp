// The vector-to-final leg: a course leg (type 3) to the fix of the final part's first leg, its
// course the great-circle course along the leg or the closest final course of the approach's
// transitions, and its distance fixed.
#include "udb_rte_vtf.h"

#include <cmath>
#include <cstring>

#include "adb_appr.h"
#include "adb_leg.h"
#include "adb_wpt.h"
#include "utl_bytes.h"

namespace {

enum : uint8_t { TYPE_CF = 3, TYPE_IF = 14, TYPE_TF = 17, TYPE_NONE = 24 };
enum : uint32_t { OFS_CRS = 28, OFS_DIST = 32, LEGS_MAX = 100 };
const float PI_F = 3.14159265f;

float f32_at(const uint8_t* p) {
  float v;
  memcpy(&v, p, 4);
  return v;
}
void put_f32(uint8_t* p, float v) { memcpy(p, &v, 4); }

// The great-circle course from waypoint a to waypoint b; NaN when either has no position.
float gc_crs(uint32_t a, uint32_t b) {
  double p[2], q[2];
  adb_wpt_get_posn(0, a, p);
  adb_wpt_get_posn(0, b, q);
  if (p[0] > 4 || q[0] > 4) return NAN;   // 2 pi: no position
  // The initial course on the sphere, in double precision.
  const double dl = q[1] - p[1];
  const double y = std::sin(dl) * std::cos(q[0]);
  const double x = std::cos(p[0]) * std::sin(q[0]) - std::sin(p[0]) * std::cos(q[0]) * std::cos(dl);
  double crs = std::atan2(y, x);
  if (crs < 0) crs += 2 * M_PI;
  return static_cast<float>(crs);
}

float wrap_pi(float a) {
  while (a > PI_F) a -= 2 * PI_F;
  while (a < -PI_F) a += 2 * PI_F;
  return a;
}

// The final course of one leg list: its last leg's course by type.
float last_leg_crs(const uint8_t* last, const uint8_t* before) {
  const uint8_t t = last[0];
  if (t == TYPE_CF || (t >= 11 && t <= 13)) return f32_at(last + OFS_CRS);
  if (t == TYPE_TF && before) return gc_crs(utl_get_le32(before + 24), utl_get_le32(last + 24));
  return NAN;
}

}  // namespace

uint32_t udb_appr_final_crs(uint32_t apt, uint32_t appr, float* out, uint32_t max) {
  adb_appr_info info;
  if (adb_appr_get_info(apt, appr, &info) != 0 || info.trans_cnt == 255) return 0;
  uint32_t n = info.trans_cnt < max ? info.trans_cnt : max;
  for (uint32_t k = 0; k < n; ++k) {
    out[k] = NAN;
    adb_trans_rec rec;
    if (!adb_appr_get_trans_name(apt, appr, k, &rec)) continue;
    uint8_t prev[48] = {}, cur[48] = {};
    bool has_prev = false, has_cur = false;
    uint32_t ofst = rec.leg_ofst;
    for (uint32_t i = 0; i < rec.leg_cnt && i < LEGS_MAX && ofst != 0xFFFFFF; ++i) {
      uint8_t leg[48];
      adb_appr_get_leg(apt, &ofst, leg);
      if (leg[0] == TYPE_NONE) break;
      if (has_cur) memcpy(prev, cur, 48), has_prev = true;
      memcpy(cur, leg, 48), has_cur = true;
    }
    if (has_cur) out[k] = last_leg_crs(cur, has_prev ? prev : nullptr);
  }
  return n;
}

void udb_rte_make_vtf_leg(udb_rte_work* w, uint32_t j, const float* finals, uint32_t n) {
  if (j >= w->cnt()) return;
  uint8_t* leg = w->leg(j);
  const uint8_t t = leg[0];
  if (t == TYPE_IF) {
    float crs = j + 1 < w->cnt() ? gc_crs(w->wpt(j), w->wpt(j + 1)) : NAN;
    float best = NAN, diff = 0;
    for (uint32_t k = 0; k < n && std::isfinite(crs); ++k) {
      if (!std::isfinite(finals[k])) continue;
      const float d = std::fabs(wrap_pi(finals[k] - crs));
      if (!std::isfinite(best) || d < diff) best = finals[k], diff = d;
    }
    if (std::isfinite(best)) crs = best;
    leg[0] = TYPE_CF;
    put_f32(leg + OFS_CRS, crs);
  } else if (t == TYPE_TF) {
    leg[0] = TYPE_CF;
    put_f32(leg + OFS_CRS, j > 0 ? gc_crs(w->wpt(j - 1), w->wpt(j)) : NAN);
  } else if (t != TYPE_CF) {
    return;
  }
  put_f32(leg + OFS_DIST, UDB_VTF_DIST_M);
}
