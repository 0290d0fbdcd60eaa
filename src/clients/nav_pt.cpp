// Procedure-turn geometry: the outbound distance within the limit, the points of the 45-degree
// course reversal in the local frame of the fix, and the turn as a map path record.
#include "nav_pt.h"

#include <cmath>
#include <cstring>

#include "adb_leg.h"
#include "nav_geo.h"
#include "nav_intf.h"
#include "nav_turn_geom.h"
#include "rte_leg.h"

namespace {

constexpr float HALF_PI_F = 1.57079633f;
constexpr float QUARTER_PI_F = 0.78539816f;
constexpr float SQRT2_F = 1.41421356f;
constexpr float LIMIT_SHARE = 0.9f;     // of the limit distance that the turn may use
constexpr float LEAD_S = 60.0f;          // one minute outbound before the turn
constexpr uint8_t TURN_RIGHT = 2;

// The cast to unsigned before the shift gives negative values a defined high byte.
void put_i16(uint8_t* p, int16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
}

void fix_of(const uint8_t* leg, float* fix) {
  fix[0] = rte_get_f32(leg, ADB_GEOM_OFS_FIX);
  fix[1] = rte_get_f32(leg, ADB_GEOM_OFS_FIX + 4);
}

}  // namespace

extern "C" void nav_pt_calc_dims(float speed, const uint8_t* leg, uint32_t id1, uint32_t id2, const float* pos,
                                 nav_pt_dims* out) {
  if (!leg || !out) return;
  const float lmt = LIMIT_SHARE * rte_get_f32(leg, ADB_GEOM_OFS_LEN);
  // Stays 0 when the two ids are equal or there is no position; otherwise it is the distance from
  // the fix to pos and lengthens the outbound run.
  float d = 0.0f;
  if (id1 != id2 && pos) {
    float fix[2], c1, c2;
    fix_of(leg, fix);
    nav_gc_crs_pair(fix, pos, &d, &c1, &c2);
  }
  const float r = nav_intf_get_turn_rad(speed);
  const float lead = LEAD_S * speed;
  // How far the turn reaches past p1 along the outbound course: the 45-degree leg and the arc's
  // centre each project by 1/sqrt 2, and the arc adds its radius.
  const float turn_len = r + lead / SQRT2_F + r / SQRT2_F;
  // With r = 1000, lead = 3000 and d = 0 the turn needs about 3828: a limit of 16668 leaves 3000
  // outbound, a limit of 6000 cuts it to about 2172.
  float outbound = lmt < lead + turn_len + d ? lmt - turn_len : lead + d;
  // Written as a negated test so that a NaN also ends up at the minimum.
  if (!(outbound >= NAV_PT_MIN_OUTBOUND)) outbound = NAV_PT_MIN_OUTBOUND;
  out->outbound = outbound;
  out->p2_dst = 2.0f * SQRT2_F * r;
  out->radius = r;
  out->lead = lead;
}

extern "C" void nav_pt_calc_geom(float speed, const uint8_t* leg, uint32_t id1, uint32_t id2, const float* pos,
                                 nav_pt_rec* out) {
  if (!leg || !out) return;
  nav_pt_dims dm;
  nav_pt_calc_dims(speed, leg, id1, id2, pos, &dm);
  const float crs = rte_get_f32(leg, ADB_GEOM_OFS_CRS);
  // Any turn code other than 2 is laid out as a left turn.
  const bool right = leg[ADB_GEOM_OFS_TURN] == TURN_RIGHT;
  const float side = right ? HALF_PI_F : -HALF_PI_F;
  // The leg's course is that of the 45-degree leg; the outbound line from the fix lies 45 degrees
  // from it, towards the turn side.
  const float turn_crs = crs + (right ? QUARTER_PI_F : -QUARTER_PI_F);
  fix_of(leg, out->fix);
  nav_loc_ofst(out->fix, dm.outbound, turn_crs, out->p1);
  nav_loc_ofst(out->p1, dm.p2_dst, turn_crs, out->p2);
  nav_loc_ofst(out->p1, dm.lead, crs, out->p3);
  // Two equal steps across the course give first the arc's centre, then its end, half a circle
  // from p3.
  nav_loc_ofst(out->p3, dm.radius, crs + side, out->p4);
  nav_loc_ofst(out->p4, dm.radius, crs + side, out->p5);
  out->radius = dm.radius;
}

extern "C" void nav_pt_calc_path(float speed, const uint8_t* leg, uint32_t id1, uint32_t id2, const float* pos,
                                 uint8_t* path) {
  if (!leg || !path) return;
  nav_pt_rec g;
  nav_pt_calc_geom(speed, leg, id1, id2, pos, &g);
  put_i16(path, 0);
  put_i16(path + 2, 0);
  put_i16(path + NAV_PT_PATH_CNT, NAV_PATH_SEG_CNT);
  path[6] = path[7] = 0;
  uint8_t* seg = path + NAV_PT_PATH_SEGS;
  // Clears the segments before the four writes below, which follow the flying order: outbound,
  // 45-degree leg, arc, return to the outbound line.
  memset(seg, 0, NAV_PATH_SEG_CNT * NAV_PATH_SEG_SIZE);
  nav_path_put_line(seg, g.fix, g.p1);
  nav_path_put_line(seg + NAV_PATH_SEG_SIZE, g.p1, g.p3);
  nav_path_put_arc(seg + 2 * NAV_PATH_SEG_SIZE, leg[ADB_GEOM_OFS_TURN], g.p3, g.p4, g.p5, g.radius);
  nav_path_put_line(seg + 3 * NAV_PATH_SEG_SIZE, g.p5, g.p2);
}
