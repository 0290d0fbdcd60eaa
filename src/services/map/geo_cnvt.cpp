// Angle conversions of the map task between radians, semicircles and degrees.
#include "geo_cnvt.h"

#include "mth.h"

namespace {
constexpr double SCIR_PER_RAD = 683565275.5764301;
constexpr float RAD_PER_SCIR = 1.4629181e-9f;
constexpr float TWO_PI = 6.2831855f;
constexpr float DEG_PER_RAD = static_cast<float>(180.0 / 3.1415926535898);
}  // namespace

extern "C" void geo_rad_to_scir(int32_t* out, double radians) {
  // The half turn itself would be 2^31, which a semicircle cannot hold, and -2^31 marks an
  // invalid position: both ends stay one unit inside. Not a number is the invalid position.
  const double s = mth_wrap_pi_d(radians) * SCIR_PER_RAD;
  if (s != s) {
    *out = INT32_MIN;
    return;
  }
  if (s >= 2147483647.0) {
    *out = INT32_MAX;
    return;
  }
  if (s <= -2147483647.0) {
    *out = -INT32_MAX;
    return;
  }
  *out = static_cast<int32_t>(s);
}

extern "C" void geo_scir_to_rad_flt(float* out, int32_t lat, int32_t lon) {
  out[0] = static_cast<float>(lat) * RAD_PER_SCIR;
  out[1] = static_cast<float>(lon) * RAD_PER_SCIR;
}

extern "C" float rad_to_deg360(float radians) {
  float a = mth_wrap_pi_s(radians);
  if (a < 0.0f) a += TWO_PI;
  return a * DEG_PER_RAD;
}
