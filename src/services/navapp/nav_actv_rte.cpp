// The route points of the active-route copy: each waypoint of the flown plan with its position
// and the time to it along the route, as the distance markers of the map, the fuel planner and
// the vertical navigation's point look-up read them.
#include "nav_actv_rte.h"

#include <cmath>
#include <cstring>

#include "nav_intf.h"
#include "utl_bytes.h"

namespace {

enum : uint32_t {
  OFS_PT_CNT = 8,        // within the route-sync part
  OFS_PTS = 116,
  PT_SIZE = 72,
  PTS_MAX = 130,
  PT_WPT = 8,            // within a point: the route waypoint index
  PT_TIME = 32,          // i32 seconds along the route, -1 none
  PT_OFST = 60,          // f32 offset distance from the waypoint, 0 for the waypoint itself
  PT_POSN = 64,          // f32 latitude, longitude
  RTE_ACTV = 1,
  RTE_DTO_LEG = 2,
};
constexpr float MIN_GS = 1.0f;
constexpr float TIME_MAX = 2147483647.0f;
const int32_t NO_TIME = -1;

float f32_at(const uint8_t* p) {
  float v;
  memcpy(&v, p, 4);
  return v;
}

void put_f32(uint8_t* p, float v) { memcpy(p, &v, 4); }

void put_i32(uint8_t* p, int32_t v) { memcpy(p, &v, 4); }

const uint8_t* leg_at(const uint8_t* d, uint32_t i) { return d + NAV_OFS_LEGS + NAV_LEG_SIZE * i; }

bool flies_plan(const uint8_t* d) {
  const uint8_t state = d[NAV_OFS_RTE_STATE];
  return (state == RTE_ACTV || state == RTE_DTO_LEG) && d[NAV_OFS_LEG_CNT] > 0 &&
         d[NAV_OFS_ACTV_LEG] < d[NAV_OFS_LEG_CNT];
}

// The ground speed for times along the route: 0 when it gives none.
float time_speed(const uint8_t* d) {
  const float gs = f32_at(d + NAV_OFS_GS);
  return d[NAV_OFS_SPD_VALID] && std::isfinite(gs) && gs >= MIN_GS ? gs : 0.0f;
}

// The seconds to cover m metres at gs (m/s); -1 without a speed, a distance or a time in range.
int32_t seconds(float m, float gs) {
  if (!(gs > 0.0f) || !std::isfinite(m)) return NO_TIME;
  const float s = std::fabs(m) / gs;
  return s < TIME_MAX ? static_cast<int32_t>(std::floor(s + 0.5f)) : NO_TIME;
}

// The empty copy: the header and the route-sync part with their "none" values.
void put_empty(uint8_t* d) {
  memset(d + NAV_OFS_RTE_HDR, 0, NAV_ACTV_RTE_HDR);
  memset(d + NAV_OFS_RTE_SYNC, 0, NAV_ACTV_RTE_SYNC);
  nav_intf_put_no_route(d + NAV_OFS_RTE_HDR, d + NAV_OFS_RTE_SYNC);
}

}  // namespace

extern "C" void nav_actv_rte_updt(uint8_t* d) {
  uint8_t* sync = d + NAV_OFS_RTE_SYNC;
  const uint32_t cnt = !flies_plan(d)                  ? 0u
                       : d[NAV_OFS_LEG_CNT] < PTS_MAX ? uint32_t{d[NAV_OFS_LEG_CNT]}
                                                      : uint32_t{PTS_MAX};
  // Another count (a plan flown, changed or dropped, or a record adopted) starts from the empty
  // copy, so that no point of another plan stays; the same count rewrites the points in place.
  if (sync[OFS_PT_CNT] != cnt) put_empty(d);
  if (cnt == 0) return;

  const uint32_t actv = d[NAV_OFS_ACTV_LEG];
  const float to_go = f32_at(d + NAV_OFS_WPT_DST);
  // A manual leg ends where the pilot says: no distance to go, so no time beyond it.
  const bool timed = d[NAV_OFS_ACTV_TYPE] != NAV_LEG_TYPE_HM && to_go != NAV_INVALID_F;
  const float gs = timed ? time_speed(d) : 0.0f;
  sync[OFS_PT_CNT] = static_cast<uint8_t>(cnt);
  float along = to_go;
  for (uint32_t i = 0; i < cnt; ++i) {
    uint8_t* pt = sync + OFS_PTS + PT_SIZE * i;
    const uint8_t* l = leg_at(d, i);
    pt[PT_WPT] = static_cast<uint8_t>(i);
    put_f32(pt + PT_OFST, 0.0f);
    memcpy(pt + PT_POSN, l + NAV_LEG_OFS_END, 8);
    if (i > actv) along += f32_at(l + NAV_LEG_OFS_LEN);
    put_i32(pt + PT_TIME, i >= actv ? seconds(along, gs) : NO_TIME);
  }
}
