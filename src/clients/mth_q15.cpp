// Q15 sine and cosine of 16-bit binary angles, from the kernel's fixed-point polynomial of the
// full 32-bit angle, rounded to 15 fraction bits and kept within the Q15 range.
#include "mth_q15.h"

#include "mth_fx.h"

namespace {

int16_t q31_to_q15(int32_t v) {
  const int64_t r = (static_cast<int64_t>(v) + 0x8000) >> 16;
  if (r > 0x7FFF) return 0x7FFF;
  if (r < -0x7FFF) return -0x7FFF;
  return static_cast<int16_t>(r);
}

}  // namespace

extern "C" int16_t mth_sin_q15(uint16_t a) {
  int32_t s = 0, c = 0;
  mth_fx_sin_cos(static_cast<int32_t>(static_cast<uint32_t>(a) << 16), &s, &c);
  return q31_to_q15(s);
}

extern "C" int16_t mth_cos_q15(uint16_t a) {
  int32_t s = 0, c = 0;
  mth_fx_sin_cos(static_cast<int32_t>(static_cast<uint32_t>(a) << 16), &s, &c);
  return q31_to_q15(c);
}
