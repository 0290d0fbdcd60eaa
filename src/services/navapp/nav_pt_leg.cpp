// The procedure turn flown as four segments: the fix to P1, P1 to P3, P3 to P5 (the turn's
// chord, the turn itself flown by its anticipation-free end), P5 to P2; the points are those of
// the procedure-turn geometry (nav_pt_calc_geom) at the ground speed when the leg became active,
// so that the pattern does not move while it is flown. After P2 the next leg takes the aircraft
// back to the fix inbound.
#include "nav_pt_leg.h"

#include <cmath>
#include <cstring>

#include "nav_intf.h"
#include "nav_intf_rqst.h"
#include "nav_pt.h"
#include "utl_bytes.h"

namespace {

enum : uint32_t {
  LEG_PI = 15,
  SEGS = 4,
  RTE_ACTV = 1,
  LEG_WPT = 44,
};
constexpr float MIN_GS = 30.867373f;   // the clients' least turn speed (60 kt)

struct pt_state {
  bool on;
  uint8_t leg;
  uint8_t seg;
  uint32_t chg;   // the leg table's change count when the points were taken
  float pts[SEGS + 1][2];
};
pt_state g_pt;

const uint8_t* leg_at(const uint8_t* d, uint32_t i) { return d + NAV_OFS_LEGS + NAV_LEG_SIZE * i; }

bool is_posn(const float* p) { return std::fabs(p[0]) <= 1.5707964f && std::fabs(p[1]) <= 3.1415927f; }

// The pattern's points at ground speed gs, in the order they are flown.
bool take_points(const uint8_t* l, float gs) {
  nav_intf_is_attached();   // the radius reads the bank limit from the region
  nav_pt_rec g;
  const uint32_t id = utl_get_le32(l + LEG_WPT);
  nav_pt_calc_geom(std::fmax(gs, MIN_GS), l, id, id, nullptr, &g);
  const float* order[SEGS + 1] = {g.fix, g.p1, g.p3, g.p5, g.p2};
  for (uint32_t i = 0; i <= SEGS; ++i) {
    if (!is_posn(order[i])) return false;
    memcpy(g_pt.pts[i], order[i], sizeof g_pt.pts[i]);
  }
  return true;
}

}  // namespace

extern "C" bool nav_pt_leg_is(uint8_t type) { return type == LEG_PI; }

extern "C" void nav_pt_leg_reset(void) { memset(&g_pt, 0, sizeof g_pt); }

extern "C" bool nav_pt_leg_seg(const uint8_t* d, float gs, float* from, float* to) {
  const uint8_t n = d[NAV_OFS_ACTV_LEG];
  if (d[NAV_OFS_RTE_STATE] != RTE_ACTV || n >= d[NAV_OFS_LEG_CNT] || n >= NAV_LEG_MAX ||
      !nav_pt_leg_is(leg_at(d, n)[NAV_LEG_OFS_TYPE])) {
    g_pt.on = false;
    return false;
  }
  if (!g_pt.on || g_pt.leg != n || g_pt.chg != d[NAV_OFS_CHG]) {
    if (!take_points(leg_at(d, n), gs)) {
      g_pt.on = false;
      return false;
    }
    g_pt.on = true;
    g_pt.leg = n;
    g_pt.seg = 0;
    g_pt.chg = d[NAV_OFS_CHG];
  }
  memcpy(from, g_pt.pts[g_pt.seg], 8);
  memcpy(to, g_pt.pts[g_pt.seg + 1], 8);
  return true;
}

extern "C" uint8_t nav_pt_leg_passed(const uint8_t* d, float to_go) {
  if (!g_pt.on || g_pt.leg != d[NAV_OFS_ACTV_LEG] || !(to_go <= 0.0f)) return NAV_PT_STAY;
  if (g_pt.seg + 1u < SEGS) {
    ++g_pt.seg;
    return NAV_PT_NEXT;
  }
  return NAV_PT_DONE;   // the last segment stays the path until the next leg is active
}
