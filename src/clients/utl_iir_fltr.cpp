// Seeding of the first-order fixed-point filter: its coefficient from the time constant.
#include "utl_iir_fltr.h"

#include <cmath>

namespace {

// A float to an integer type's range without the undefined conversion of values past it.
template <typename T>
T saturate(double v, double lo, double hi) {
  if (!(v > lo)) return static_cast<T>(lo);   // also a NaN
  if (v >= hi) return static_cast<T>(hi);
  return static_cast<T>(v);
}

}  // namespace

extern "C" void utl_iir_fltr_init(utl_iir_fltr_type* fltr, float state, float tau, float dt) {
  if (!fltr) return;
  const float frac = 1.0f - std::exp(-dt / tau);
  fltr->gain = saturate<uint32_t>(static_cast<double>(frac) * 4294967296.0, 0.0, 4294967295.0);
  fltr->value = std::isnan(state) ? 0 : saturate<int32_t>(std::trunc(static_cast<double>(state)), -2147483648.0, 2147483647.0);
}
