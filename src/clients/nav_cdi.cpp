// The course deviation scale of the navigation client: the scale in force by phase of flight,
// the enroute, terminal and approach transitions, and the angular approach scale from the
// distance to the missed-approach point.
#include "nav_cdi.h"

#include <cmath>

#include "nav_intf_rgn.h"
#include "tsk_usr.h"

namespace {

using namespace nav_rgn;

constexpr float SCL_MIN = 0.057603635f;
constexpr float SPD_MAX = 1028.9125f;
constexpr float DST_MAX = 25512548.0f;
constexpr float M_TO_NM = 0.00053996f;

enum : uint32_t {
  OFS_LOW_CODE = 101,
  OFS_CODE1_OK = 108,
  OFS_APPR_KIND = 905,
  OFS_APPR_TAN = 916,
  OFS_APPR_LOW = 924,
  OFS_APPR_OFST = 928,
  OFS_APPR_THR = 944,
  OFS_ANG_1NM = 14893,
  OFS_APPR_LMT = 14902,
  OFS_MAP_LEG = 14909,
};

float clamp(float v, float lo, float hi) { return v < lo ? lo : v > hi ? hi : v; }

// The unsigned difference read as signed survives a timer wrap: stamp 0xFFFFFF00 and timer 0x100
// give 512 ms, so 0.512 s. A stamp slightly ahead of the timer gives a small negative time.
float elapsed_s(const uint8_t* d, uint32_t at) {
  return static_cast<float>(static_cast<int32_t>(tsk_usr_get_timer() - u32(d, at))) * 0.001f;
}

// An unusable speed becomes 0 instead of being clamped, which holds a transition at its start
// value.
float speed(const uint8_t* d) {
  float v = f32(d, NAV_OFS_GS);
  return (!finite(v) || v < -SPD_MAX || v > SPD_MAX) ? 0.0f : v;
}

float rate(const uint8_t* d) {
  float v = f32(d, NAV_OFS_SCL_RATE);
  if (!finite(v) || v > 2.0f) return 2.0f;
  return v < -2.0f ? -2.0f : v;
}

// The extrapolated along-track distance with its clamps.
float atk_dst(const uint8_t* d) {
  // A non-finite distance becomes the largest one, so the aircraft counts as far away instead of
  // at the point.
  float base = f32(d, NAV_OFS_ATK);
  if (!finite(base) || base > DST_MAX) base = DST_MAX;
  if (base < -DST_MAX) base = -DST_MAX;
  // A bad closing rate becomes 0, which leaves the stored distance without extrapolation.
  float r = f32(d, NAV_OFS_ATK_RATE);
  if (!finite(r) || r < -SPD_MAX || r > SPD_MAX) r = 0.0f;
  return base + r * elapsed_s(d, NAV_OFS_ATK_TS);
}

float start_val(const uint8_t* d) {
  float s = f32(d, NAV_OFS_SCL_START);
  if (!finite(s) || s > 2.0f) return 2.0f;
  return s < SCL_MIN ? SCL_MIN : s;
}

}  // namespace

extern "C" {

// Widens the scale from its start value by distance flown times rate: start 1.0, rate 0.0005,
// speed 100 and 10 s give 1.5. True means the transition is over, which is also the answer without
// a region.
bool nav_cdi_scl_enrt(float* out) {
  const uint8_t* d = data();
  if (!d) {
    *out = 2.0f;
    return true;
  }
  float x = start_val(d) + elapsed_s(d, NAV_OFS_SCL_T0) * rate(d) * speed(d);
  // Ends slightly early, so the last hundredth snaps to the full 2.0.
  if (x >= 1.99f) {
    *out = 2.0f;
    return true;
  }
  *out = x;
  return false;
}

// Moves the scale to 1.0 from either side and returns true once it is there.
bool nav_cdi_scl_term(float* out) {
  const uint8_t* d = data();
  if (!d) {
    *out = 1.0f;
    return true;
  }
  float dd = elapsed_s(d, NAV_OFS_SCL_T0) * rate(d) * speed(d);
  float x = start_val(d) + dd;
  // The sign of the change tells which side the scale comes from. From 2.0, a change of -0.5 gives
  // 1.5 and goes on, while -0.995 gives 1.005 and ends at 1.0.
  if ((dd >= 0.0f && x >= 0.99f) || (dd < 0.0f && x <= 1.01f)) {
    *out = 1.0f;
    return true;
  }
  *out = x;
  return false;
}

// Here the stored start value is the final scale, and the scale narrows towards it as the distance
// runs out. True means the final value is in force.
bool nav_cdi_scl_appr(float* out) {
  const uint8_t* d = data();
  if (!d) {
    *out = 0.3f;
    return true;
  }
  float e = f32(d, NAV_OFS_SCL_START);
  float hi = u8(d, OFS_APPR_KIND) ? 1.0f : 0.3f;
  e = (!finite(e) || e > hi) ? hi : e < SCL_MIN ? SCL_MIN : e;
  float dst = atk_dst(d);
  // A negative rate widens the scale with distance: e 0.3, rate -0.0002 and 1000 m to go give 0.5.
  float x = e - rate(d) * dst;
  if (dst > 3703.978f) x = 1.0f;
  // The transition lasts while x is clearly wider than the final value and the active leg is not
  // past the limit leg. Otherwise the final value applies at once.
  if (x > e + 0.01f && u8(d, OFS_APPR_LMT) >= u8(d, NAV_OFS_ACTV_LEG)) {
    *out = x;
    return false;
  }
  *out = e;
  return true;
}

// Adds the lengths of the legs after the active one to the distance left on it: with leg 3 active
// and the point on leg 5, legs 4 and 5 are added. A negative length counts as 0.
float nav_dst_to_map(void) {
  const uint8_t* d = data();
  if (!d) return NAV_INVALID_F;
  uint32_t last = u8(d, OFS_MAP_LEG);
  if (last == 0xFF) return NAV_INVALID_F;
  float m = atk_dst(d);
  for (uint32_t i = u8(d, NAV_OFS_ACTV_LEG) + 1u; i <= last && i < NAV_LEG_MAX; ++i) {
    float len = f32(leg(d, i), NAV_LEG_OFS_LEN);
    if (!finite(len) || len > DST_MAX) len = DST_MAX;
    m += len < 0.0f ? 0.0f : len;
  }
  return m;
}

// Scale proportional to the distance to the missed-approach point. in_range is 1 when that value
// is used unclamped, and 0 for the fixed 0.3 and for a clamped value.
float nav_cdi_scl_ang(uint8_t* in_range) {
  *in_range = 0;
  const uint8_t* d = data();
  float m = nav_dst_to_map();
  if (!d || m == NAV_INVALID_F) return 0.3f;
  float r, lo, hi;
  if (u8(d, OFS_APPR_KIND) == 0) {
    // With m at 10000 this is 13048.037 m, or 7.045 NM, and r is about 0.246, inside the limits.
    r = (m + 3048.037f) * M_TO_NM * 0.03492077f;
    lo = SCL_MIN;
    hi = u8(d, OFS_ANG_1NM) ? 1.0f : 0.3f;
  } else {
    float b = m + f32(d, OFS_APPR_OFST);
    // Too close to the threshold distance the fixed scale applies. The negated test sends NaN the
    // same way.
    if (!(b > f32(d, OFS_APPR_THR) + 305.0f)) return 0.3f;
    r = b * M_TO_NM * f32(d, OFS_APPR_TAN);
    lo = f32(d, OFS_APPR_LOW) * M_TO_NM;
    hi = 1.0f;
  }
  float c = clamp(r, lo, hi);
  // The exact comparison works because clamp returns r itself when it is within the limits.
  if (c == r) *in_range = 1;
  return c;
}

// Gives the scale and its code. The defaults are written first, so they stand when there is no
// region or the request code is unknown.
void nav_cdi_get_scl(uint8_t req, uint8_t* code, float* out) {
  *out = 2.0f;
  *code = NAV_CDI_DFLT;
  const uint8_t* d = data();
  if (!d) return;
  float lmt = f32(d, NAV_OFS_SCL_LMT);
  if (!finite(lmt) || lmt > 2.0f) lmt = 2.0f;
  if (lmt < 0.3f) lmt = 0.3f;
  if (req == 0 && u8(d, OFS_CODE1_OK) == 0) req = NAV_CDI_DFLT;
  switch (u8(d, NAV_OFS_SCL_PHASE)) {
    case 5: {
      // On a route the request is raised to at least the stored low code.
      if (req < u8(d, OFS_LOW_CODE) && u8(d, NAV_OFS_RTE_STATE)) req = u8(d, OFS_LOW_CODE);
      uint8_t in_range;
      switch (req) {
        case 0: *out = 2.0f; *code = 0; break;
        case 1: *out = 2.0f; *code = 1; break;
        case 2: *out = 1.0f; *code = 2; break;
        case 3: *out = 0.3f; *code = 3; break;
        case 4: *out = nav_cdi_scl_ang(&in_range); *code = 4; break;
        default: break;
      }
      break;
    }
    case 2:
      // The finished result is ignored here: this function reads the phase but does not advance
      // it.
      nav_cdi_scl_term(out);
      *code = NAV_CDI_1NM;
      break;
    case 4:
      nav_cdi_scl_appr(out);
      *code = NAV_CDI_APPR;
      break;
    default:
      nav_cdi_scl_enrt(out);
      *code = req ? 1 : 0;
      break;
  }
  // The limit can narrow the scale but not widen it. When it does, the code comes from the stored
  // selection and goes through the range check below.
  if (lmt < *out) {
    *out = lmt;
    *code = u8(d, NAV_OFS_SCL_SEL);
  }
  if (*code >= 5) *code = NAV_CDI_DFLT;
}

}  // extern "C"
