// End points of the route's conditional legs: each computed from the end of the leg before it
// with the leg geometry, kept as two floats in the leg and named by the route-leg point of its
// route and index; fix legs end at their fix.
#include "udb_rte_leg_ends.h"

#include <cmath>
#include <cstring>

#include "adb_wpt.h"
#include "nav_leg_end.h"
#include "utl_bytes.h"

namespace {

enum : uint32_t { PSEUDO = 0x2C000000, LOCKED = 0x3FFFE, OFS_CRS = 28, OFS_END_A = 32, OFS_END_B = 40 };
enum : uint8_t { T_CF = 3, T_IF = 14, T_TF = 17 };

bool ends_at_a(uint8_t t) { return t == 1 || t == 4 || t == 18 || t == 20 || t == 21; }
bool ends_at_b(uint8_t t) { return t == 2 || t == 5 || t == 19 || t == 22; }

void put_end(uint8_t* leg, uint32_t at, const double* p) {
  const float f[2] = {static_cast<float>(p[0]), static_cast<float>(p[1])};
  memcpy(leg + at, f, 8);
}

// The great-circle course from waypoint a to b on the sphere.
float gc_crs(uint32_t a, uint32_t b) {
  double p[2], q[2];
  adb_wpt_get_posn(0, a, p);
  adb_wpt_get_posn(0, b, q);
  const double dl = q[1] - p[1];
  double c = std::atan2(std::sin(dl) * std::cos(q[0]), std::cos(p[0]) * std::sin(q[0]) - std::sin(p[0]) * std::cos(q[0]) * std::cos(dl));
  return static_cast<float>(c < 0 ? c + 2 * M_PI : c);
}

}  // namespace

void udb_rte_calc_leg_ends(udb_rte_work* w, uint32_t r, const double* start) {
  static const uint8_t NONE_LEG[UDB_RTE_LEG] = {};
  double at[2] = {start[0], start[1]};
  const uint32_t n = w->cnt();
  for (uint32_t j = 0; j < n; ++j) {
    uint8_t* leg = w->leg(j);
    const uint8_t t = leg[UDB_LEG_TYPE];
    const uint8_t* prev = j > 0 ? w->leg(j - 1) : NONE_LEG;
    const uint8_t* next = j + 1 < n ? w->leg(j + 1) : leg;
    uint8_t turned[UDB_RTE_LEG];
    if ((t == 4 || t == 20) && j + 1 < n && w->type(j + 1) == T_IF) {
      // The intercept meets the course from the fix leg's fix to the leg after it.
      memcpy(turned, j + 2 < n ? w->leg(j + 2) : w->leg(j + 1), sizeof turned);
      if (turned[UDB_LEG_TYPE] == T_TF && j + 2 < n) {
        const float c = gc_crs(w->wpt(j + 1), w->wpt(j + 2));
        memcpy(turned + OFS_CRS, &c, 4);
      }
      turned[UDB_LEG_TYPE] = T_CF;
      next = turned;
    }
    if ((ends_at_a(t) || ends_at_b(t)) && w->wpt(j) != LOCKED) {
      double end[2];
      if (nav_leg_end_posn(0, prev, leg, next, at, end)) {
        put_end(leg, ends_at_a(t) ? OFS_END_A : OFS_END_B, end);
        utl_put_le32(leg + UDB_LEG_WPT, PSEUDO | j << 8 | r);
        at[0] = end[0], at[1] = end[1];
      }
      continue;
    }
    double p[2];
    adb_wpt_get_posn(0, w->wpt(j), p);
    if (p[0] < 4) at[0] = p[0], at[1] = p[1];
  }
}
