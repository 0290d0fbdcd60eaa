// Extent of a stored route's path: points widen a box of semicircle latitudes and longitudes;
// a leg adds the points of its path (arc centres and the arc's extreme radials, the far ends of
// course legs, the squares around the turns of holds and procedure turns) besides its two ends;
// and the exit fix of a procedure turn is found on the route.
#include "rte_ext.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "adb_leg.h"
#include "adb_wpt.h"
#include "mth.h"
#include "nav_geo.h"
#include "nav_hold.h"
#include "nav_intf.h"
#include "nav_pt.h"
#include "nav_turn_geom.h"
#include "rte_intf.h"
#include "rte_leg.h"
#include "utl_bytes.h"
#include "utl_posn.h"

namespace {

constexpr uint8_t TRUE_REF = 1;
constexpr uint8_t TURN_RIGHT = 2;
constexpr uint8_t ROLE_FAF = 2;
constexpr uint32_t NO_WPT = 0x3FFFF;
constexpr float PI_F = 3.14159265f;
constexpr float HALF_PI_F = 1.57079633f;
constexpr double PI_D = 3.141592653589793;
constexpr double HALF_PI_D = PI_D / 2;
constexpr float FA_DST = 9259.945f;    // 5 NM
constexpr float FAR_DST = 55559.67f;   // 30 NM
// The radials whose points bound an arc when the arc passes them, in the order they are added.
constexpr float BOUND_RADIALS[] = {-PI_F, -HALF_PI_F, 0.0f, HALF_PI_F, PI_F};

// A waypoint without a position (2 pi) has nothing to project from.
bool has_posn(const double* p) {
  return std::isfinite(p[0]) && std::isfinite(p[1]) && std::fabs(p[0]) <= HALF_PI_D && std::fabs(p[1]) <= PI_D;
}

// A position in radians; one without a semicircle form (a waypoint without a position) is left
// out.
void add_rad(const double* p, rte_ext_box* box) {
  int32_t s[2];
  geo_posn_rad_to_scir(s, p[0], p[1]);
  if (uint32_t(s[0]) == GEO_POSN_INVALID && uint32_t(s[1]) == GEO_POSN_INVALID) return;
  rte_ext_add_pt(s[0], s[1], box);
}

// The point dist metres from p along the true course.
void add_ofst(const double* p, float dist, float crs, rte_ext_box* box) {
  if (!has_posn(p)) return;
  double q[2];
  NAV_lat_lon_ofst(p, dist, crs, TRUE_REF, q);
  add_rad(q, box);
}

void add_ends(const int32_t* start, const int32_t* end, rte_ext_box* box) {
  if (start) rte_ext_add_pt(start[0], start[1], box);
  if (end) rte_ext_add_pt(end[0], end[1], box);
}

// A semicircle value moved by d, kept a coordinate: it never wraps and never becomes the unset
// marker.
int32_t scir_add(int32_t v, int64_t d) {
  int64_t s = int64_t(v) + d;
  if (s < INT32_MIN) s = INT32_MIN;
  if (s > int64_t(RTE_EXT_UNSET) - 1) s = int64_t(RTE_EXT_UNSET) - 1;
  return static_cast<int32_t>(s);
}

int32_t abs_diff(int32_t a, int32_t b) {
  int64_t d = int64_t(a) - int64_t(b);
  if (d < 0) d = -d;
  return d > INT32_MAX ? INT32_MAX : static_cast<int32_t>(d);
}

// Map path segments: the start point of each, and for an arc the square around its centre with
// the half side of the distance from the centre to the start.
void add_path_segs(const uint8_t* seg, rte_ext_box* box) {
  for (uint32_t k = 0; k < NAV_PATH_SEG_CNT; ++k, seg += NAV_PATH_SEG_SIZE) {
    const int32_t slat = static_cast<int32_t>(utl_get_le32(seg + offsetof(nav_path_seg, start)));
    const int32_t slon = static_cast<int32_t>(utl_get_le32(seg + offsetof(nav_path_seg, start) + 4));
    rte_ext_add_pt(slat, slon, box);
    if (seg[offsetof(nav_path_seg, kind)] != NAV_PATH_SEG_ARC) continue;
    const int32_t clat = static_cast<int32_t>(utl_get_le32(seg + offsetof(nav_path_seg, centre)));
    const int32_t clon = static_cast<int32_t>(utl_get_le32(seg + offsetof(nav_path_seg, centre) + 4));
    const int64_t r = mth_fx_hypot(abs_diff(clat, slat), abs_diff(clon, slon), INT32_MIN);
    rte_ext_add_pt(scir_add(clat, -r), scir_add(clon, -r), box);
    rte_ext_add_pt(scir_add(clat, r), scir_add(clon, r), box);
  }
}

// An arc around the centre waypoint from the start radial to the end radial.
void add_arc(const uint8_t* leg, rte_ext_box* box) {
  double c[2];
  adb_wpt_get_posn(0, utl_get_le32(leg + RTE_LEG_OFS_28), c);
  const float radius = rte_get_f32(leg, RTE_LEG_OFS_32);
  // Radials are stored from -327 to +327 degrees; the sweep test needs the start within -pi..pi.
  const float from = mth_wrap_pi_s(rte_get_f32(leg, RTE_LEG_OFS_36));
  const float to = rte_get_f32(leg, RTE_LEG_OFS_40);
  const bool right = (leg[RTE_LEG_OFS_FLAGS] & RTE_LEG_TURN_MASK) == TURN_RIGHT;
  const float sweep = mth_ang_diff_dir_s(from, to, right ? 1 : 0);
  add_rad(c, box);
  add_ofst(c, radius, from, box);
  for (float radial : BOUND_RADIALS)
    if (mth_ang_in_sweep_s(from, sweep, radial)) add_ofst(c, radius, radial, box);
  add_ofst(c, radius, to, box);
}

// A hold at the leg's fix as the map draws it, at the navigation task's turn speed.
void add_hold(const uint8_t* leg, rte_ext_box* box) {
  uint8_t path[NAV_HOLD_PATH_SIZE] = {};
  if (adb_leg_hold_geom(nav_intf_get_turn_spd(), leg, nullptr, path)) add_path_segs(path + NAV_HOLD_PATH_SEGS, box);
}

// A procedure turn at the leg's fix toward the route's exit fix.
void add_pt(uint8_t route, const uint8_t* leg, rte_ext_box* box) {
  const uint32_t fix = utl_get_le32(leg + RTE_LEG_OFS_WPT);
  const uint32_t exit = rte_get_pt_exit_fix(route, fix);
  double xp[2];
  float xf[2];
  adb_wpt_get_posn(0, exit, xp);
  mth_dbl2_to_flt2(xp, xf);
  uint8_t path[NAV_PT_PATH_SIZE] = {};
  if (adb_leg_pt_geom(nav_intf_get_turn_spd(), fix, exit, xf, leg, path)) add_path_segs(path + NAV_PT_PATH_SEGS, box);
}

}  // namespace

extern "C" void rte_ext_add_pt(int32_t lat, int32_t lon, rte_ext_box* box) {
  if (!box) return;
  if (lat != RTE_EXT_UNSET) {
    if (box->lat_max == RTE_EXT_UNSET || box->lat_max < lat) box->lat_max = lat;
    if (box->lat_min == RTE_EXT_UNSET || box->lat_min > lat) box->lat_min = lat;
  }
  if (lon != RTE_EXT_UNSET) {
    if (box->lon_max == RTE_EXT_UNSET || box->lon_max < lon) box->lon_max = lon;
    if (box->lon_min == RTE_EXT_UNSET || box->lon_min > lon) box->lon_min = lon;
  }
}

extern "C" void rte_leg_calc_geom(uint8_t route, const int32_t* start, const int32_t* end, const uint8_t* leg,
                                  rte_ext_box* box, uint8_t flag) {
  if (!flag || !leg || !box) return;
  const uint8_t type = leg[RTE_LEG_OFS_TYPE];
  if (type > RTE_LEG_TYPE_MAX) return;
  const uint32_t fix = utl_get_le32(leg + RTE_LEG_OFS_WPT);
  const float crs = rte_get_f32(leg, RTE_LEG_OFS_28);
  double fp[2];
  adb_wpt_get_posn(0, fix, fp);
  switch (type) {
    case RTE_LEG_AF:
    case RTE_LEG_RF:
      add_arc(leg, box);
      add_ends(start, end, box);
      break;
    case RTE_LEG_CF:
      add_ofst(fp, rte_get_f32(leg, RTE_LEG_OFS_32), mth_wrap_pi_s(crs - PI_F), box);
      add_ends(nullptr, end, box);
      break;
    case RTE_LEG_FA:
      add_rad(fp, box);
      add_ofst(fp, FA_DST, crs, box);
      break;
    case RTE_LEG_FC:
      add_rad(fp, box);
      add_ofst(fp, rte_get_f32(leg, RTE_LEG_OFS_32), crs, box);
      break;
    case RTE_LEG_FD: {
      add_rad(fp, box);
      double np[2], q[2];
      adb_wpt_get_posn(0, utl_get_le32(leg + RTE_LEG_OFS_32), np);
      if (has_posn(np) && has_posn(fp) && NAV_calc_fd_posn(np, rte_get_f32(leg, RTE_LEG_OFS_36), fp, crs, q))
        add_rad(q, box);
      else
        add_ofst(fp, FAR_DST, crs, box);
      break;
    }
    case RTE_LEG_FM:
      add_rad(fp, box);
      add_ofst(fp, FAR_DST, crs, box);
      break;
    case RTE_LEG_HA:
    case RTE_LEG_HF:
    case RTE_LEG_HM:
      add_hold(leg, box);
      add_ends(start, end, box);
      break;
    case RTE_LEG_PI:
      add_pt(route, leg, box);
      add_ends(start, end, box);
      break;
    default:
      add_ends(start, end, box);
      break;
  }
}

extern "C" uint32_t rte_get_pt_exit_fix(uint8_t route, uint32_t dflt) {
  const uint8_t cnt = udb_intf_get_rte_leg_cnt(route);
  bool after_pt = false;
  for (uint8_t j = 0; j < cnt; ++j) {
    uint8_t leg[RTE_LEG_SIZE];
    udb_intf_get_rte_leg(route, j, leg);
    const uint8_t type = leg[RTE_LEG_OFS_TYPE];
    if (type == RTE_LEG_PI) {
      after_pt = true;
      continue;
    }
    const bool faf = leg[RTE_LEG_OFS_KIND] == ROLE_FAF;
    if ((after_pt && type == RTE_LEG_CF) || (after_pt && faf))
      return type > RTE_LEG_TYPE_MAX ? NO_WPT : utl_get_le32(leg + RTE_LEG_OFS_WPT);
    if (faf) return dflt;
  }
  return dflt;
}
