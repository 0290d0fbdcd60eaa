// The procedure turn flown as four segments: the fix to P1, P1 to P3, the 180-degree turn from
// P3 about P4 to P5, P5 to P2; the points are those of
// the procedure-turn geometry (nav_pt_calc_geom) at the ground speed when the leg became active,
// so that the pattern does not move while it is flown. After P2 the next leg takes the aircraft
// back to the fix inbound.
#include "nav_pt_leg.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "nav_intf.h"
#include "nav_intf_rqst.h"
#include "nav_pat_elem.h"
#include "nav_path.h"
#include "nav_pt.h"
#include "utl_bytes.h"

namespace {

enum : uint32_t {
  LEG_PI = 15,
  SEGS = 4,
  RTE_ACTV = 1,
  LEG_WPT = 44,
  LEG_TURN = 23,      // 2 right, else left
  TURN_RIGHT = 2,
  SEG_ARC = 2,        // the turn
  OFS_ENTRY_MODE = 801,
  OFS_ENTRY_ON = 807, // a hold's entry is shown at 1404
  NO_LEG = 255,
};
constexpr float MIN_GS = 30.867373f;   // the clients' least turn speed (60 kt)

// The pattern's points in the order they are flown, the turn's centre (P4) and radius.
struct pt_pts {
  float pts[SEGS + 1][2];
  float centre[2];
  float r;
  bool right;
};

struct pt_state {
  bool on;
  uint8_t leg;
  uint8_t seg;
  uint32_t chg;   // the leg table's change count when the points were taken
  pt_pts p;
};
pt_state g_pt;

const uint8_t* leg_at(const uint8_t* d, uint32_t i) { return d + NAV_OFS_LEGS + NAV_LEG_SIZE * i; }

bool is_posn(const float* p) { return std::fabs(p[0]) <= 1.5707964f && std::fabs(p[1]) <= 3.1415927f; }

// The pattern's points at ground speed gs.
bool take_points(const uint8_t* l, float gs, pt_pts* out) {
  nav_intf_is_attached();   // the radius reads the bank limit from the region
  nav_pt_rec g;
  const uint32_t id = utl_get_le32(l + LEG_WPT);
  nav_pt_calc_geom(std::fmax(gs, MIN_GS), l, id, id, nullptr, &g);
  const float* order[SEGS + 1] = {g.fix, g.p1, g.p3, g.p5, g.p2};
  for (uint32_t i = 0; i <= SEGS; ++i) {
    if (!is_posn(order[i])) return false;
    memcpy(out->pts[i], order[i], sizeof out->pts[i]);
  }
  if (!is_posn(g.p4) || !(g.radius > 0.0f)) return false;
  memcpy(out->centre, g.p4, sizeof out->centre);
  out->r = g.radius;
  out->right = l[LEG_TURN] == TURN_RIGHT;
  return true;
}

bool is_pt(const uint8_t* d, uint32_t n) {
  return n < d[NAV_OFS_LEG_CNT] && n < NAV_LEG_MAX && nav_pt_leg_is(leg_at(d, n)[NAV_LEG_OFS_TYPE]);
}

}  // namespace

extern "C" bool nav_pt_leg_is(uint8_t type) { return type == LEG_PI; }

extern "C" void nav_pt_leg_reset(void) { memset(&g_pt, 0, sizeof g_pt); }

extern "C" bool nav_pt_leg_path(const uint8_t* d, float gs) {
  const uint8_t n = d[NAV_OFS_ACTV_LEG];
  if (d[NAV_OFS_RTE_STATE] != RTE_ACTV || n >= d[NAV_OFS_LEG_CNT] || n >= NAV_LEG_MAX ||
      !nav_pt_leg_is(leg_at(d, n)[NAV_LEG_OFS_TYPE])) {
    g_pt.on = false;
    return false;
  }
  if (!g_pt.on || g_pt.leg != n || g_pt.chg != d[NAV_OFS_CHG]) {
    if (!take_points(leg_at(d, n), gs, &g_pt.p)) {
      g_pt.on = false;
      return false;
    }
    g_pt.on = true;
    g_pt.leg = n;
    g_pt.seg = 0;
    g_pt.chg = d[NAV_OFS_CHG];
  }
  const float* from = g_pt.p.pts[g_pt.seg];
  const float* to = g_pt.p.pts[g_pt.seg + 1];
  if (g_pt.seg == SEG_ARC) nav_path_arc(g_pt.p.centre, g_pt.p.r, g_pt.p.right, from, to);
  else nav_path_line(from, to);
  return true;
}

extern "C" void nav_pt_leg_blk(uint8_t* d, float gs) {
  const uint32_t a = d[NAV_OFS_ACTV_LEG];
  if (d[OFS_ENTRY_ON] || d[NAV_OFS_RTE_STATE] == 0 || a == NO_LEG) return;
  uint32_t n = NO_LEG;
  for (uint32_t k : {a, a + 1, a - 1})
    if (n == NO_LEG && is_pt(d, k)) n = k;
  if (n == NO_LEG) return;
  pt_pts local;
  const bool flown = g_pt.on && g_pt.leg == n && n == a;
  if (!flown && !take_points(leg_at(d, n), gs, &local)) return;
  const pt_pts& p = flown ? g_pt.p : local;
  uint8_t* e = d + NAV_PAT_ENTRY_BLK;
  nav_pat_line(e, p.pts[0], p.pts[1]);
  nav_pat_line(e + NAV_PAT_ELEM_SIZE, p.pts[1], p.pts[2]);
  nav_pat_arc(e + 2 * NAV_PAT_ELEM_SIZE, p.centre, p.r, p.right, p.pts[2], p.pts[3]);
  nav_pat_line(e + 3 * NAV_PAT_ELEM_SIZE, p.pts[3], p.pts[4]);
  d[OFS_ENTRY_MODE] = flown ? 1 : 0;
}

extern "C" uint8_t nav_pt_leg_passed(const uint8_t* d, float to_go) {
  if (!g_pt.on || g_pt.leg != d[NAV_OFS_ACTV_LEG] || !(to_go <= 0.0f)) return NAV_PT_STAY;
  if (g_pt.seg + 1u < SEGS) {
    ++g_pt.seg;
    return NAV_PT_NEXT;
  }
  return NAV_PT_DONE;   // the last segment stays the path until the next leg is active
}
