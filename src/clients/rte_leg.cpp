// Computations on one 48-byte route leg: its reference navaid, the pseudo position of a leg
// without a fix, the length of an arc leg and the climb distance of a course-to-altitude leg
// from a fix; and the altitude constraint unit of the route slots.
#include "rte_leg.h"

#include <cmath>

#include "adb_hdr.h"
#include "adb_wpt.h"
#include "mth.h"
#include "utl_bytes.h"

namespace {

constexpr float HALF_PI = 1.57079633f;
constexpr float TWO_PI = 6.28318531f;
constexpr float CLIMB_FT_PER_NM = 500.0f;
constexpr float NM_M = 1851.989f;
constexpr float FA_DST_MAX = 9259.9453125f;   // 5 NM
constexpr float FA_MIN_CLIMB = 0.0001f;

// Leg types whose pseudo position is the first pair (+32/+36) or the second (+40/+44).
bool posn_first(uint8_t t) {
  return t == RTE_LEG_CA || t == RTE_LEG_CI || t == RTE_LEG_VA || t == RTE_LEG_VI || t == RTE_LEG_VM;
}
bool posn_second(uint8_t t) { return t == RTE_LEG_CD || t == RTE_LEG_CR || t == RTE_LEG_VD || t == RTE_LEG_VR; }

// The field elevation of a waypoint when it is an airport with a known elevation.
bool apt_elev(uint32_t id, float* out) {
  if (adb_wpt_get_cls(id) != ADB_CLS_APT) return false;
  float e = adb_apt_get_elev(id);
  if (e == RTE_NO_VALUE) return false;
  *out = e;
  return true;
}

}  // namespace

extern "C" {

uint32_t rte_leg_ref_navaid(const uint8_t* leg) {
  if (!leg) return ADB_WPT_NO_ID;
  switch (leg[RTE_LEG_OFS_TYPE]) {
    case RTE_LEG_AF:
    case RTE_LEG_RF:
      return utl_get_le32(leg + RTE_LEG_OFS_28);
    case RTE_LEG_CD:
    case RTE_LEG_CR:
    case RTE_LEG_FD:
    case RTE_LEG_VD:
    case RTE_LEG_VR:
      return utl_get_le32(leg + RTE_LEG_OFS_32);
    default:
      return ADB_WPT_NO_ID;
  }
}

bool rte_leg_get_ref_posn(const uint8_t* leg, float* out) {
  if (!out) return false;
  out[0] = out[1] = RTE_NO_ANGLE;
  if (!leg) return false;
  uint8_t t = leg[RTE_LEG_OFS_TYPE];
  uint32_t at = posn_first(t) ? uint32_t{RTE_LEG_OFS_32} : posn_second(t) ? uint32_t{RTE_LEG_OFS_40} : 0u;
  if (!at) return false;
  out[0] = rte_get_f32(leg, at);
  out[1] = rte_get_f32(leg, at + 4);
  return true;
}

void rte_leg_arc_len(float* crs, float start, float end, float radius, uint8_t turn, float* len) {
  bool left = turn == RTE_LEG_TURN_LEFT;
  if (crs) *crs = mth_wrap_pi_s(left ? start - HALF_PI : start + HALF_PI);
  float sweep = end - start;
  if (left && sweep > 0.0f) sweep -= TWO_PI;
  if (!left && sweep < 0.0f) sweep += TWO_PI;
  if (len) *len = std::fabs(sweep) * radius;
}

// The climb starts from the previous leg's altitude when it has a usable positive one, else from
// the previous fix's field elevation when that fix is an airport, else from the given airport's.
float rte_leg_fa_dst(const uint8_t* prev, const uint8_t* leg, uint32_t apt) {
  if (!leg) return 0.0f;
  float h = rte_get_f32(leg, RTE_LEG_OFS_ALT);
  float base = 0.0f;
  bool have = false;
  if (prev && prev[RTE_LEG_OFS_ALT_KIND] != RTE_LEG_ALT_NONE) {
    base = rte_get_f32(prev, RTE_LEG_OFS_ALT);
    have = base > 0.0f;
  }
  if (!have && prev) have = apt_elev(adb_rec_get_wpt_id(prev), &base);
  if (!have) base = adb_apt_get_elev(apt);
  float d = h - base;
  if (!(d > FA_MIN_CLIMB)) return 0.0f;
  float m = d * RTE_FT_PER_M / CLIMB_FT_PER_NM * NM_M + 1.0f;
  return m < FA_DST_MAX ? m : FA_DST_MAX;
}

float rte_alt_from_hft(int32_t v) { return v == RTE_ALT_NONE_HFT ? RTE_NO_VALUE : static_cast<float>(v) * RTE_HFT_TO_M; }

}  // extern "C"
