// Holding-pattern geometry: the fix, the two 180-degree turns with their radii from the turn
// speeds, the outbound and inbound legs in the local frame of the fix, and the pattern as a map
// path record of two arcs and two lines.
#include "nav_hold.h"

#include <cmath>
#include <cstring>

#include "adb_leg.h"
#include "nav_hold_wind.h"
#include "nav_intf.h"
#include "nav_intf_rgn.h"
#include "nav_turn_geom.h"
#include "rte_leg.h"

namespace {

constexpr float HALF_PI_F = 1.57079633f;
constexpr float PI_F = 3.14159265f;
constexpr uint32_t OFS_WIND_OK = 369;     // byte: wind correction of holds allowed
constexpr uint32_t OFS_TAS = 380;
constexpr uint32_t OFS_LEG_KIND = 1321;   // byte: 5 with an RF leg selects the radius at 1388
constexpr uint32_t OFS_RF_RADIUS = 1388;
constexpr uint32_t OFS_WIND = 32812;
constexpr uint8_t LEG_KIND_RF = 5;
constexpr uint8_t TURN_RIGHT = 2;

void put_i16(uint8_t* p, int16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
}

// The navigation region's values that the wind-corrected pattern uses, copied under semaphore 40.
struct wind_inputs {
  bool usable;        // region fresh, wind correction allowed and the airspeed usable
  bool rf_radius;     // radius 1 is the RF radius
  float rf_r;
  nav_wind wind;
};

wind_inputs read_wind_inputs() {
  wind_inputs w = {};
  if (!nav_intf_is_fresh()) return w;
  const uint8_t* d = nav_rgn::data();
  if (!d) return w;
  bool got = nav_intf_reserve_smphr();
  w.usable = d[OFS_WIND_OK] != 0 && nav_rgn::f32(d, OFS_TAS) >= NAV_HOLD_MIN_TAS;
  w.rf_radius = d[OFS_LEG_KIND] == LEG_KIND_RF && d[NAV_OFS_ACTV_TYPE] == RTE_LEG_RF;
  w.rf_r = nav_rgn::f32(d, OFS_RF_RADIUS);
  w.wind.valid = d[OFS_WIND];
  w.wind.dir = nav_rgn::f32(d, OFS_WIND + 4);
  w.wind.spd = nav_rgn::f32(d, OFS_WIND + 8);
  if (got) nav_intf_release_smphr();
  return w;
}

}  // namespace

extern "C" void nav_hold_turn_pts(const float* p, float crs, float r, float t, float s, float* centre, float* end) {
  nav_loc_ofst(p, r, crs + s * HALF_PI_F, centre);
  nav_loc_ofst(centre, r, crs - 2.0f * s * t + s * HALF_PI_F, end);
}

extern "C" void nav_hold_calc_geom(float speed, const uint8_t* leg, uint8_t use_wind, nav_hold_rec* out) {
  if (!leg || !out) return;
  float spds[NAV_HOLD_SPD_CNT] = {speed, speed, speed, speed};
  const float fix[2] = {rte_get_f32(leg, ADB_GEOM_OFS_FIX), rte_get_f32(leg, ADB_GEOM_OFS_FIX + 4)};
  const float crs = rte_get_f32(leg, ADB_GEOM_OFS_CRS);
  const uint8_t turn = leg[ADB_GEOM_OFS_TURN];
  const float s = turn == TURN_RIGHT ? 1.0f : -1.0f;

  float r1 = 0.0f;
  bool have_r1 = false;
  if (use_wind) {
    wind_inputs w = read_wind_inputs();
    nav_wind est;
    if (!w.usable)
      nav_hold_sctr_spds(spds, crs, turn);
    else if (w.wind.valid)
      nav_hold_wind_spds(spds, &w.wind, crs, turn);
    else if (nav_wind_from_sctrs(&est))
      nav_hold_wind_spds(spds, &est, crs, turn);
    else
      nav_hold_sctr_spds(spds, crs, turn);
    if (w.rf_radius) {
      r1 = w.rf_r;
      have_r1 = true;
    }
  }
  if (!have_r1) r1 = nav_intf_get_turn_rad(spds[NAV_HOLD_SPD_TURN1]);
  const float r2 = nav_intf_get_turn_rad(spds[NAV_HOLD_SPD_TURN2]);
  const float len = leg[ADB_GEOM_OFS_TIME] ? rte_get_f32(leg, ADB_GEOM_OFS_LEN) * spds[NAV_HOLD_SPD_IN]
                                           : rte_get_f32(leg, ADB_GEOM_OFS_LEN);
  // A hold without length has no slant between its legs (and no division by zero).
  const float t = len > 0.0f ? std::atan((r2 - r1) / len) : 0.0f;

  out->fix[0] = fix[0];
  out->fix[1] = fix[1];
  nav_hold_turn_pts(fix, crs, r1, t, s, out->centre1, out->end1);
  nav_loc_ofst(fix, len, crs + PI_F, out->in_start);
  nav_hold_turn_pts(out->in_start, crs, r2, t, s, out->centre2, out->out_end);
  out->leg_len = len;
  out->radius1 = r1;
  out->in_crs = crs;
  out->radius2 = r2;
}

extern "C" void nav_hold_calc_path(float speed, const uint8_t* leg, float* len, uint8_t* path) {
  if (!leg || !path) return;
  nav_hold_rec h;
  nav_hold_calc_geom(speed, leg, 0, &h);
  const uint8_t turn = leg[ADB_GEOM_OFS_TURN];
  put_i16(path, 0);
  put_i16(path + NAV_HOLD_PATH_CNT, NAV_PATH_SEG_CNT);
  uint8_t* seg = path + NAV_HOLD_PATH_SEGS;
  memset(seg, 0, NAV_PATH_SEG_CNT * NAV_PATH_SEG_SIZE);
  nav_path_put_arc(seg, turn, h.fix, h.centre1, h.end1, h.radius1);
  nav_path_put_line(seg + NAV_PATH_SEG_SIZE, h.end1, h.out_end);
  nav_path_put_arc(seg + 2 * NAV_PATH_SEG_SIZE, turn, h.out_end, h.centre2, h.in_start, h.radius2);
  nav_path_put_line(seg + 3 * NAV_PATH_SEG_SIZE, h.in_start, h.fix);
  if (len) *len = h.leg_len;
}
