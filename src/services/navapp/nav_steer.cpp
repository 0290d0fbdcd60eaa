// Roll steering. The track wanted is the desired track turned towards the path by an intercept
// that grows with the cross-track distance, atan(XTK / r) for the turn radius r at the ground
// speed, to 45 degrees at most; the bank is the bank of the path's own turn (on an arc, from the
// rate of its desired track) plus one degree for each degree between the track wanted and the
// track flown, within the bank limit that the lateral acceleration limit (272) gives. Positive
// banks are to the right.
#include "nav_steer.h"

#include <cmath>
#include <cstring>

#include "mth.h"
#include "nav_intf.h"
#include "nav_intf_rqst.h"

namespace {

enum : uint32_t {
  OFS_RS = 780,
  OFS_RS_RATE = 788,
  OFS_RS_TS = 796,
  OFS_RS_VALID = 773,
};
constexpr float G = 9.80665f;
constexpr float MAX_INTERCEPT = 45.0f * float(M_PI) / 180.0f;
constexpr float MIN_GS = 1.0f;   // no steering below this ground speed

float get_f32(const uint8_t* p) {
  float v;
  memcpy(&v, p, 4);
  return v;
}
void put_f32(uint8_t* p, float v) { memcpy(p, &v, 4); }

float clamp(float v, float lim) { return std::fmax(-lim, std::fmin(lim, v)); }

void none(uint8_t* d) {
  put_f32(d + OFS_RS, NAV_INVALID_F);
  put_f32(d + OFS_RS_RATE, NAV_INVALID_F);
  d[OFS_RS_VALID] = 0;
}

}  // namespace

extern "C" void nav_steer_updt(uint8_t* d, float to_go, float gs, float trk, uint32_t stamp) {
  const float xtk = get_f32(d + NAV_OFS_XTK), dtk = get_f32(d + NAV_OFS_DTK_NOW);
  const float dtk_rate = get_f32(d + NAV_OFS_DTK_RATE), lat_acc = get_f32(d + NAV_OFS_LAT_ACC);
  if (!std::isfinite(to_go) || !(gs >= MIN_GS) || !std::isfinite(xtk) || !std::isfinite(dtk) ||
      !std::isfinite(dtk_rate) || !(lat_acc > 0.0f) || !std::isfinite(lat_acc)) {
    none(d);
    return;
  }
  nav_intf_is_attached();   // the radius reads the bank limit from the region
  const float r = nav_intf_get_turn_rad(gs);
  const float intercept = r > 0.0f ? clamp(-std::atan(xtk / r), MAX_INTERCEPT) : 0.0f;
  const float error = mth_wrap_pi_s(dtk + intercept - trk);
  const float turn_bank = std::atan(gs * dtk_rate / G);
  const float limit = std::atan(lat_acc / G);
  put_f32(d + OFS_RS, clamp(turn_bank + error, limit));
  put_f32(d + OFS_RS_RATE, 0.0f);
  memcpy(d + OFS_RS_TS, &stamp, 4);
  d[OFS_RS_VALID] = 1;
}
