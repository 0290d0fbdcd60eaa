// The leg of a stored route nearest abeam a waypoint: each leg's track from the previous leg's
// fix to its own, the waypoint projected on it, the smallest cross-track distance kept.
#include "nav_rte_nearest.h"

#include <cmath>

#include "adb_wpt.h"
#include "nav_geo.h"
#include "nav_intf.h"
#include "rte_intf.h"

namespace {

constexpr float NO_DIST = 1e25f;
constexpr uint8_t PROJ_BETWEEN = 1;

// The position of a waypoint as floats; false when it has none.
bool wpt_posn(uint32_t id, float* out) {
  double p[2];
  adb_wpt_get_posn(0, id, p);
  if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || std::fabs(p[0]) > M_PI / 2 + 1e-9 ||
      std::fabs(p[1]) > M_PI + 1e-9)
    return false;
  out[0] = static_cast<float>(p[0]);
  out[1] = static_cast<float>(p[1]);
  return true;
}

}  // namespace

extern "C" void nav_rte_nearest_leg(uint32_t wpt, uint8_t route, uint8_t* leg, double* out) {
  if (!leg) return;
  *leg = NAV_LEG_NONE;
  const uint8_t cnt = udb_intf_get_rte_leg_cnt(route);
  float x[2];
  if (cnt < 2 || !wpt_posn(wpt, x)) return;
  float best = NO_DIST, prev[2];
  // A leg whose fix cannot be placed gives no track, neither to it nor from it.
  bool have_prev = wpt_posn(udb_intf_get_rte_wpt(route, 0), prev);
  for (uint8_t i = 1; i < cnt; ++i) {
    float cur[2];
    bool have_cur = wpt_posn(udb_intf_get_rte_wpt(route, i), cur);
    if (have_prev && have_cur) {
      nav_proj_type pr;
      NAV_project(prev, cur, x, &pr);
      if (pr.flag == PROJ_BETWEEN && std::fabs(pr.xtk) < best) {
        best = std::fabs(pr.xtk);
        *leg = i;
        if (out) {
          out[0] = pr.posn[0];
          out[1] = pr.posn[1];
        }
      }
    }
    prev[0] = cur[0];
    prev[1] = cur[1];
    have_prev = have_cur;
  }
}
