// Holding at a route fix. The entry follows the 70-degree rule: with a the arrival course less
// the inbound course (positive right, mirrored for left turns), a from -70 to 110 degrees enters
// directly, beyond 110 by the teardrop and below -70 by the parallel entry. In the hold the path
// is the line through the fix on the inbound course; the hold's start time (240) counts from the
// cycle its leg became active. A hold that ends by itself (HA, HF) ends at the fix once a circuit
// has been flown: two half turns at the turn radius and the inbound and outbound legs.
#include "nav_hold.h"

#include <cmath>
#include <cstring>

#include "mth.h"
#include "nav_geo.h"
#include "nav_intf.h"
#include "nav_intf_rqst.h"
#include "utl_bytes.h"

namespace {

enum : uint32_t {
  OFS_HOLD_START = 240,
  LEG_HA = 11,
  LEG_HM = 13,
  HOLD_TURN = 23,     // 2 right, else left
  HOLD_CRS = 64,
  HOLD_LEN = 68,
  HOLD_TIMED = 72,    // the length is a time (s)
  TURN_RIGHT = 2,
  RTE_ACTV = 1,
};
constexpr float DIRECT_LO = -70.0f * float(M_PI) / 180.0f, DIRECT_HI = 110.0f * float(M_PI) / 180.0f;
constexpr float MIN_GS = 1.0f;
constexpr float DFLT_LEG_S = 60.0f;   // a hold without a usable length: one-minute legs

float f32(const uint8_t* p) {
  float v;
  memcpy(&v, p, 4);
  return v;
}

const uint8_t* leg_at(const uint8_t* d, uint32_t i) { return d + NAV_OFS_LEGS + NAV_LEG_SIZE * i; }

bool is_posn(const float* p) { return std::fabs(p[0]) <= 1.5707964f && std::fabs(p[1]) <= 3.1415927f; }

// The active leg's final course: the course on which the aircraft comes to its end.
bool final_crs(const uint8_t* l, float* crs) {
  const float a[2] = {f32(l + NAV_LEG_OFS_START), f32(l + NAV_LEG_OFS_START + 4)};
  const float b[2] = {f32(l + NAV_LEG_OFS_END), f32(l + NAV_LEG_OFS_END + 4)};
  if (!is_posn(a) || !is_posn(b)) return false;
  float m, first;
  nav_ell_inverse(b, a, &m, &first, crs);
  return m >= 1.0f;
}

// One leg of the hold in metres at ground speed gs: its length, or its time at gs; a zero,
// negative or unusable length is a minute.
float leg_m(const uint8_t* l, float gs) {
  const float len = f32(l + HOLD_LEN);
  if (!(len > 0.0f) || !std::isfinite(len)) return DFLT_LEG_S * gs;
  return l[HOLD_TIMED] ? len * gs : len;
}

}  // namespace

extern "C" bool nav_hold_is_leg(uint8_t type) { return type >= LEG_HA && type <= LEG_HM; }

extern "C" uint8_t nav_hold_entry(float arr, float inbound, bool right) {
  float a = mth_wrap_pi_s(arr - inbound);
  if (!right) a = -a;
  if (a > DIRECT_HI) return NAV_HOLD_TEARDROP;
  if (a < DIRECT_LO) return NAV_HOLD_PARALLEL;
  return NAV_HOLD_DIRECT;
}

extern "C" bool nav_hold_leg(const uint8_t* d, uint8_t n, float* fix, float* inbound) {
  if (n >= d[NAV_OFS_LEG_CNT] || n >= NAV_LEG_MAX) return false;
  const uint8_t* l = leg_at(d, n);
  if (!nav_hold_is_leg(l[NAV_LEG_OFS_TYPE])) return false;
  fix[0] = f32(l + NAV_LEG_OFS_END);
  fix[1] = f32(l + NAV_LEG_OFS_END + 4);
  *inbound = f32(l + HOLD_CRS);
  return is_posn(fix) && std::isfinite(*inbound) && std::fabs(*inbound) <= float(2 * M_PI);
}

extern "C" bool nav_hold_next_entry(const uint8_t* d, uint8_t* entry, float* inbound) {
  const uint32_t n = d[NAV_OFS_ACTV_LEG];
  float fix[2], arr;
  if (n + 1 >= NAV_LEG_MAX || !nav_hold_leg(d, static_cast<uint8_t>(n + 1), fix, inbound) || !final_crs(leg_at(d, n), &arr))
    return false;
  *entry = nav_hold_entry(arr, *inbound, leg_at(d, n + 1)[HOLD_TURN] == TURN_RIGHT);
  return true;
}

extern "C" void nav_hold_updt(uint8_t* d, uint32_t now) {
  float fix[2], inbound;
  const bool holding = d[NAV_OFS_RTE_STATE] == RTE_ACTV && nav_hold_leg(d, d[NAV_OFS_ACTV_LEG], fix, &inbound);
  if (!holding) {
    utl_put_le32(d + OFS_HOLD_START, 0);
    return;
  }
  if (utl_get_le32(d + OFS_HOLD_START) == 0) utl_put_le32(d + OFS_HOLD_START, now ? now : 1);
}

extern "C" bool nav_hold_done(const uint8_t* d, float to_go, float gs, uint32_t now) {
  const uint8_t n = d[NAV_OFS_ACTV_LEG];
  float fix[2], inbound;
  if (!nav_hold_leg(d, n, fix, &inbound) || leg_at(d, n)[NAV_LEG_OFS_TYPE] == LEG_HM) return false;
  const uint32_t start = utl_get_le32(d + OFS_HOLD_START);
  if (start == 0 || gs < MIN_GS || to_go > 0.0f) return false;
  nav_intf_is_attached();   // the radius reads the bank limit from the region
  const float circuit_s = (2.0f * float(M_PI) * nav_intf_get_turn_rad(gs) + 2.0f * leg_m(leg_at(d, n), gs)) / gs;
  return float(now - start) >= circuit_s * 1000.0f;
}
