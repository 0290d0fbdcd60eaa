// Range-check primitives of stored values: check, check and repair, or set the default. The
// registry's record checks are built from these.
#include <cmath>
#include <cstring>

#include "utl.h"

namespace {

// The verify functions ask this before they touch the value, so an unknown mode gives
// UTL_VERIFY_BAD_MODE and leaves the memory unread and unchanged.
bool mode_ok(int32_t mode) { return mode == UTL_VERIFY_CHECK || mode == UTL_VERIFY_REPAIR || mode == UTL_VERIFY_DEFAULT; }

// Unsigned value of n bytes at p: one access when aligned, byte by byte (little-endian)
// otherwise.
template <typename T>
T load(const void* p) {
  T v;
  if (reinterpret_cast<uintptr_t>(p) % sizeof(T) == 0) {
    memcpy(&v, p, sizeof v);
    return v;
  }
  const uint8_t* b = static_cast<const uint8_t*>(p);
  uint64_t u = 0;
  // The first byte is the lowest: 0x34 0x12 read as 16 bits gives 0x1234. The 64-bit accumulator
  // has room for the widest type used here.
  for (size_t i = 0; i < sizeof(T); i++) u |= static_cast<uint64_t>(b[i]) << (8 * i);
  memcpy(&v, &u, sizeof v);
  return v;
}

template <typename T>
void store(void* p, T v) {
  if (reinterpret_cast<uintptr_t>(p) % sizeof(T) == 0) {
    memcpy(p, &v, sizeof v);
    return;
  }
  uint64_t u = 0;
  memcpy(&u, &v, sizeof v);
  uint8_t* b = static_cast<uint8_t*>(p);
  for (size_t i = 0; i < sizeof(T); i++) b[i] = static_cast<uint8_t>(u >> (8 * i));
}

// The common rule once a value has been judged: answer, repair or set.
template <typename T>
int32_t settle(void* p, int32_t bad, T dflt, int32_t mode) {
  // Default mode writes whatever the value was; repair writes only after a failed judgement. The
  // caller then gets UTL_VERIFY_FIXED in place of the reason, so only check mode tells below from
  // above.
  if (mode == UTL_VERIFY_DEFAULT || (mode == UTL_VERIFY_REPAIR && bad != UTL_VERIFY_OK)) {
    store<T>(p, dflt);
    return UTL_VERIFY_FIXED;
  }
  return bad;
}

// Both bounds are inclusive. The default is not compared with them, so one outside the range is
// stored as given and fails the next check.
template <typename T>
int32_t verify_int(void* p, T min, T max, T dflt, int32_t mode) {
  if (!mode_ok(mode)) return UTL_VERIFY_BAD_MODE;
  int32_t bad = UTL_VERIFY_OK;
  if (mode != UTL_VERIFY_DEFAULT) {
    T v = load<T>(p);
    if (v < min)
      bad = UTL_VERIFY_BELOW;
    else if (v > max)
      bad = UTL_VERIFY_ABOVE;
  }
  return settle<T>(p, bad, dflt, mode);
}

// Real numbers: the bits are judged first (an exponent of all ones is not a number), then the
// value against its bounds.
template <typename F, typename U>
int32_t verify_real(void* p, F min, F max, U dflt_bits, int32_t mode, U exp_mask) {
  if (!mode_ok(mode)) return UTL_VERIFY_BAD_MODE;
  int32_t bad = UTL_VERIFY_OK;
  if (mode != UTL_VERIFY_DEFAULT) {
    U bits = load<U>(p);
    F v;
    memcpy(&v, &bits, sizeof v);
    // This has to come before the comparisons: a NaN is neither below min nor above max and would
    // otherwise pass as valid.
    if ((bits & exp_mask) == exp_mask)
      bad = UTL_VERIFY_NOT_FINITE;
    else if (v < min)
      bad = UTL_VERIFY_BELOW;
    else if (v > max)
      bad = UTL_VERIFY_ABOVE;
  }
  // Stored as an integer, so the default's bits arrive exactly as given.
  return settle<U>(p, bad, dflt_bits, mode);
}

}  // namespace

extern "C" int32_t UTL_verify_boolean(void* p, uint8_t dflt, int32_t mode) {
  if (!mode_ok(mode)) return UTL_VERIFY_BAD_MODE;
  int32_t bad = UTL_VERIFY_OK;
  // Looks at the raw byte, as a bool object holding 2 would not be a valid value to read.
  if (mode != UTL_VERIFY_DEFAULT && *static_cast<uint8_t*>(p) > 1) bad = UTL_VERIFY_ABOVE;
  return settle<uint8_t>(p, bad, dflt, mode);
}

extern "C" int32_t UTL_verify_uint8(void* p, uint8_t min, uint8_t max, uint8_t dflt, int32_t mode) {
  return verify_int<uint8_t>(p, min, max, dflt, mode);
}

extern "C" int32_t UTL_verify_sint8(void* p, int8_t min, int8_t max, int8_t dflt, int32_t mode) {
  return verify_int<int8_t>(p, min, max, dflt, mode);
}

extern "C" int32_t UTL_verify_uint16(void* p, uint16_t min, uint16_t max, uint16_t dflt, int32_t mode) {
  return verify_int<uint16_t>(p, min, max, dflt, mode);
}

extern "C" int32_t UTL_verify_sint16(void* p, int16_t min, int16_t max, int16_t dflt, int32_t mode) {
  return verify_int<int16_t>(p, min, max, dflt, mode);
}

extern "C" int32_t UTL_verify_sint32(void* p, int32_t min, int32_t max, int32_t dflt, int32_t mode) {
  return verify_int<int32_t>(p, min, max, dflt, mode);
}

extern "C" int32_t UTL_verify_uint32(void* p, uint32_t min, uint32_t max, uint32_t dflt, int32_t mode) {
  return verify_int<uint32_t>(p, min, max, dflt, mode);
}

// The mask covers the eight exponent bits of a float.
extern "C" int32_t UTL_verify_float(void* p, float min, float max, uint32_t dflt_bits, int32_t mode) {
  return verify_real<float, uint32_t>(p, min, max, dflt_bits, mode, 0x7F800000u);
}

extern "C" int32_t UTL_verify_double(void* p, double min, double max, uint64_t dflt_bits, int32_t mode) {
  return verify_real<double, uint64_t>(p, min, max, dflt_bits, mode, 0x7FF0000000000000ull);
}

// len counts the zero byte too. Bytes after the first zero are not looked at and stay as they are.
extern "C" int32_t UTL_verify_tstr(void* p, uint32_t len, int32_t mode) {
  if (!mode_ok(mode)) return UTL_VERIFY_BAD_MODE;
  if (mode == UTL_VERIFY_CHECK || mode == UTL_VERIFY_REPAIR) {
    if (memchr(p, 0, len) != nullptr) return UTL_VERIFY_OK;
    if (mode == UTL_VERIFY_CHECK) return UTL_VERIFY_NO_NUL;
  }
  // Reached in default mode, or in repair mode when no zero was found. The whole field is cleared;
  // an unterminated text is not shortened to fit.
  memset(p, 0, len);
  return UTL_VERIFY_FIXED;
}

// Takes max before min, unlike the checks above. The answer is 1 only if the value was left alone;
// a null pointer or a changed value gives 0.
extern "C" int32_t flt_clamp_in_place(float* v, float max, float min) {
  if (!v) return 0;
  // Tested first, so negative infinity also ends up at max and not at min.
  if (!std::isfinite(*v)) {
    *v = max;
    return 0;
  }
  if (*v > max) {
    *v = max;
    return 0;
  }
  if (*v < min) {
    *v = min;
    return 0;
  }
  return 1;
}
