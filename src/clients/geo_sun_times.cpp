// Sunrise and sunset: the sun's mean longitude and anomaly on the day, its right ascension and
// declination, the half-day arc at the latitude with refraction, and the noon offset of the
// longitude; single precision with the constants in double.
#include <climits>
#include <cmath>

#include "fuel_plan.h"
#include "mth.h"
#include "utl_posn.h"

// The present position of the position client (radians, latitude first).
extern "C" bool pvt_intf_get_posn(uint8_t flag, double* out);

namespace {

constexpr int32_t DAY = 86400;
constexpr float LIMIT = 3.9196398e-6f;

// A time of day brought into 0..86399 (floored: -86400 gives 0).
int32_t day_second(float t) {
  const int32_t v = static_cast<int32_t>(t);
  const int32_t r = v % DAY;
  return r < 0 ? r + DAY : r;
}

}  // namespace

extern "C" void geo_calc_sunrise_sunset(const int32_t* posn, uint32_t time, int32_t* sunrise, int32_t* sunset) {
  double ll[2] = {0.0, 0.0};
  if (posn) geo_posn_scir_to_rad(ll, posn[0], posn[1]);
  else pvt_intf_get_posn(0, ll);
  const float phi = static_cast<float>(ll[0]), lambda = static_cast<float>(ll[1]);

  const float n = static_cast<float>(time / DAY) + lambda / 6.2831855f - 3653.5f;
  const float L = mth_wrap_pi_s(0.017202793f * n - 1.3882349f);
  const float g = mth_wrap_pi_s(0.017201971f * n - 0.04314454f);
  const float e = L + sinf(g) * (0.033423055f + 0.0006981317f * cosf(g));
  const float k = -6.981317e-9f * n;
  const float a = mth_atan2_s((0.9174841f - 0.3977725f * k) * sinf(e), cosf(e));
  const float s = (0.3977725f + 0.9174841f * k) * sinf(e);
  const float c = sqrtf(1.0f - s * s);

  const float P = cosf(phi) * c, Q = sinf(phi) * s;
  const float d1 = P - Q, d2 = P + Q;
  int32_t rise = INT_MAX, set = INT_MAX;
  if (d1 > LIMIT && d2 > LIMIT) {
    const float H = (1.0f - atanf(sqrtf(d1 / d2)) / 1.5707964f) * 43200.0f;
    const float R = H + 204.0f / sqrtf(d1 * d2);
    const float T = (a - L - lambda) * 13750.987f;
    rise = day_second(43200.0f - R + T);
    set = day_second(T + R + 43200.0f);
  }
  if (sunrise) *sunrise = rise;
  if (sunset) *sunset = set;
}
