// The path the navigation task flies and the values it publishes along it. A direct-to is the
// geodesic from the go-from position (where the aircraft was when it was taken) to the waypoint;
// each solution gives the bearing and distance to the waypoint, the desired track abeam the
// aircraft, the cross-track distance (positive right) and the along-track distance to go, each
// with its rate at the solution's ground speed and track.
#include "nav_path.h"

#include <cmath>
#include <cstring>

#include "mth.h"
#include "nav_geo.h"
#include "nav_intf.h"

namespace {

enum : uint32_t {
  OFS_GO_FROM = 856,   // f32 latitude, longitude
  OFS_WPT_AHEAD = 236,
  OFS_HAS_DTK = 677,
  OFS_TURN_SPD2 = 52,
};
constexpr float LAT_ACC = 4.572916f;   // 25 degrees of bank
constexpr float NEAR_M = 1.0f;         // no bearing rate this close to the waypoint
constexpr double WGS_A = 6378137.0;
constexpr double WGS_E2 = 0.00669437999013;

struct path_state {
  bool dto;   // a path is flown
  bool from_set;
  float tgt[2];
  float from[2];
  bool crs_set;   // a direct-to with a course: the line through the waypoint on crs
  float crs;
  bool arc;       // an arc about centre of radius r from `from` to tgt
  bool right;
  float centre[2];
  float r;
};
path_state g_path;

// OBS: the course that replaces the path's own at its waypoint.
struct obs_state {
  bool on;
  float crs;
};
obs_state g_obs;

void put_f32(uint8_t* p, float v) { memcpy(p, &v, 4); }
void put_u32(uint8_t* p, uint32_t v) { memcpy(p, &v, 4); }

bool is_posn(const float* p) { return std::fabs(p[0]) <= 1.5707964f && std::fabs(p[1]) <= 3.1415927f; }

// The Gaussian radius of curvature at a latitude: the sphere the small triangles at the
// waypoint are solved on.
double mean_radius(double lat) {
  const double s = std::sin(lat), w2 = 1.0 - WGS_E2 * s * s;
  const double n = WGS_A / std::sqrt(w2), m = WGS_A * (1.0 - WGS_E2) / (w2 * std::sqrt(w2));
  return std::sqrt(m * n);
}

// Cross-track (positive right) and along-track to go of a point seen from the waypoint at
// distance dist, where alpha is the point's arrival course less the path's (both at the
// waypoint).
void offsets_at_wpt(double dist, double alpha, double r, float* xtk, float* to_go) {
  const double c = dist / r;
  *xtk = static_cast<float>(r * std::asin(std::sin(c) * std::sin(-alpha)));
  *to_go = static_cast<float>(r * std::atan2(std::sin(c) * std::cos(alpha), std::cos(c)));
}

// The path's course abeam the point, to_go metres before the waypoint (after it when negative).
float course_abeam(const float* tgt, float final_crs, float to_go) {
  if (std::fabs(to_go) < NEAR_M) return final_crs;
  float abeam[2], d, az1, az2;
  if (to_go > 0) {
    nav_ell_direct(abeam, tgt, to_go, mth_wrap_pi_s(final_crs + float(M_PI)));
    nav_ell_inverse(tgt, abeam, &d, &az1, &az2);
    return az1;
  }
  nav_ell_direct(abeam, tgt, -to_go, final_crs);
  nav_ell_inverse(abeam, tgt, &d, &az1, &az2);
  return az2;
}

}  // namespace

extern "C" void nav_path_reset(void) {
  memset(&g_path, 0, sizeof g_path);
  memset(&g_obs, 0, sizeof g_obs);
}

extern "C" bool nav_path_dto(uint8_t* d, const float* tgt, const double* here) {
  if (!is_posn(tgt)) return false;
  g_path = {true, here != nullptr, {tgt[0], tgt[1]}, {0, 0}, false, 0.0f, false, false, {0, 0}, 0.0f};
  if (here) {
    g_path.from[0] = static_cast<float>(here[0]);
    g_path.from[1] = static_cast<float>(here[1]);
  }
  put_f32(d + OFS_GO_FROM, here ? g_path.from[0] : NAV_INVALID_F);
  put_f32(d + OFS_GO_FROM + 4, here ? g_path.from[1] : NAV_INVALID_F);
  return true;
}

extern "C" void nav_path_dto_crs(float crs) {
  g_path.crs_set = true;
  g_path.crs = crs;
}

extern "C" void nav_path_obs(bool on, float crs) { g_obs = {on && std::fabs(crs) <= float(2 * M_PI), crs}; }

extern "C" bool nav_path_crs_through(const double* p, float* crs) {
  if (!g_path.dto) return false;
  const float here[2] = {static_cast<float>(p[0]), static_cast<float>(p[1])};
  float dist, brg, arr;
  nav_ell_inverse(g_path.tgt, here, &dist, &brg, &arr);
  if (dist < NEAR_M) return false;
  *crs = arr;
  return true;
}

extern "C" void nav_path_thru(const float* fix, float crs) {
  g_path = {true, true, {fix[0], fix[1]}, {fix[0], fix[1]}, true, crs, false, false, {0, 0}, 0.0f};
}

extern "C" void nav_path_line(const float* from, const float* to) {
  g_path = {true, true, {to[0], to[1]}, {from[0], from[1]}, false, 0.0f, false, false, {0, 0}, 0.0f};
}

extern "C" void nav_path_arc(const float* centre, float r, bool right, const float* from, const float* to) {
  g_path = {true, true, {to[0], to[1]}, {from[0], from[1]}, false, 0.0f, true, right, {centre[0], centre[1]}, r};
}

// The course of an arc at the point whose radial from the centre is radial.
static float arc_tangent(float radial) {
  return mth_wrap_pi_s(radial + (g_path.right ? 0.5f : -0.5f) * float(M_PI));
}

// The final course of the path's own line, before OBS replaces it.
static float own_final_crs() {
  if (g_path.arc) {
    float m, first, last;
    nav_ell_inverse(g_path.tgt, g_path.centre, &m, &first, &last);
    return arc_tangent(last);
  }
  float leg_m, leg_az1, leg_final;
  nav_ell_inverse(g_path.tgt, g_path.from, &leg_m, &leg_az1, &leg_final);
  if (leg_m < NEAR_M) leg_final = 0;
  return g_path.crs_set ? g_path.crs : leg_final;
}

extern "C" bool nav_path_own_crs(float* crs) {
  if (!g_path.dto || !g_path.from_set) return false;
  *crs = own_final_crs();
  return true;
}

// The arc's values abeam the aircraft at here: cross-track (positive right), distance to go
// along the arc, the tangent course and its rate.
static void arc_values(const float* here, float gs, float trk, float* xtk, float* to_go, float* dtk, float* dtk_rate,
                       float* atk_rate) {
  // Radials as seen at the centre (for the angle left) and at the aircraft (for the tangent).
  float dc, radial_c, radial, m, e_radial, last;
  nav_ell_inverse(here, g_path.centre, &dc, &radial_c, &radial);
  nav_ell_inverse(g_path.tgt, g_path.centre, &m, &e_radial, &last);
  const float s = g_path.right ? 1.0f : -1.0f;
  if (dc < NEAR_M) radial = radial_c = e_radial;   // at the centre: abeam the end
  *dtk = arc_tangent(radial);
  *xtk = s * (g_path.r - dc);
  // The angle left to turn, in the turn's sense: from a quarter turn past the end (overshot,
  // negative) to one and three quarters before it.
  float left = s * mth_wrap_pi_s(e_radial - radial_c);
  if (left < -0.5f * float(M_PI)) left += 2.0f * float(M_PI);
  *to_go = g_path.r * left;
  const float along = gs * std::cos(trk - *dtk);
  *dtk_rate = dc < NEAR_M ? 0.0f : s * along / dc;
  *atk_rate = dc < NEAR_M ? -along : -along * g_path.r / dc;
}

extern "C" float nav_path_updt(uint8_t* d, const double* p, float gs, float trk, uint32_t stamp) {
  if (!g_path.dto) return NAN;
  const float here[2] = {static_cast<float>(p[0]), static_cast<float>(p[1])};
  if (!g_path.from_set) {   // taken before the first solution: it starts here
    nav_path_dto(d, g_path.tgt, p);
  }
  float leg_final = own_final_crs();
  if (g_obs.on) leg_final = g_obs.crs;
  float dist, brg, arr;
  nav_ell_inverse(g_path.tgt, here, &dist, &brg, &arr);
  if (dist < NEAR_M) arr = leg_final;

  float xtk, to_go, dtk, dtk_rate = 0.0f, atk_rate;
  if (g_path.arc && !g_obs.on) {
    arc_values(here, gs, trk, &xtk, &to_go, &dtk, &dtk_rate, &atk_rate);
  } else {
    offsets_at_wpt(dist, mth_wrap_pi_s(arr - leg_final), mean_radius(g_path.tgt[0]), &xtk, &to_go);
    dtk = course_abeam(g_path.tgt, leg_final, to_go);
    atk_rate = -gs * std::cos(trk - dtk);
  }

  put_f32(d + NAV_OFS_BRG, brg);
  put_f32(d + NAV_OFS_BRG_RATE, dist < NEAR_M ? 0.0f : gs * std::sin(trk - brg) / dist);
  put_u32(d + NAV_OFS_BRG_TS, stamp);
  put_u32(d + NAV_OFS_ATK_TS, stamp);
  put_f32(d + NAV_OFS_WPT_DST, dist);
  put_f32(d + NAV_OFS_WPT_DST_RATE, -gs * std::cos(brg - trk));
  put_f32(d + NAV_OFS_ATK, to_go);
  put_f32(d + NAV_OFS_ATK_RATE, atk_rate);
  put_f32(d + NAV_OFS_DTK, dtk);
  put_f32(d + NAV_OFS_DTK_NOW, dtk);
  put_f32(d + NAV_OFS_DTK_RATE, dtk_rate);
  put_f32(d + NAV_OFS_XTK, xtk);
  put_f32(d + NAV_OFS_XTK_RATE, gs * std::sin(trk - dtk));
  put_f32(d + NAV_OFS_LAT_ACC, LAT_ACC);
  put_f32(d + NAV_OFS_TURN_SPD, gs);
  put_f32(d + OFS_TURN_SPD2, gs);
  d[OFS_WPT_AHEAD] = to_go > 0 ? 1 : 0;
  d[OFS_HAS_DTK] = 1;
  return to_go;
}
