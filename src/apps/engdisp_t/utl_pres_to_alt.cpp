// Pressure altitude from static pressure by the standard atmosphere: the troposphere's power law
// down to the tropopause's pressure ratio, the isothermal layer's logarithm above it.
#include <cmath>

#include "eis_t_utl.h"

namespace {
constexpr double P0_PA = 101325.0, P11_PA = 22631.953;
constexpr float RATIO_TROPOPAUSE = 0.22336f;
}  // namespace

extern "C" bool utl_pres_to_alt(float pres_pa, float* alt_m) {
  if (!alt_m) return false;
  if (!std::isfinite(pres_pa) || pres_pa / P11_PA <= 0.0) {
    *alt_m = 9.9e24f;
    return false;
  }
  const float r = static_cast<float>(pres_pa / P0_PA);
  if (r > RATIO_TROPOPAUSE)
    *alt_m = static_cast<float>((std::pow(static_cast<double>(r), 0.19026309046624248) - 1.0) * -44330.77);
  else
    *alt_m = static_cast<float>(11000.366 - std::log(pres_pa / P11_PA) * 6341.615);
  return true;
}
