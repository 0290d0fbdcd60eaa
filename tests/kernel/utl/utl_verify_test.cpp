/*
 * Runs a table of cases through the UTL_verify primitives, which check one value in place and can
 * overwrite it with a default. Small wrappers fix the bounds and default for each primitive,
 * giving them one signature that the table can hold. The single test copies a case's bytes into a
 * guarded buffer at eight offsets, calls the wrapper, then compares the answer, the stored bytes
 * and the guards.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "utl.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Takes the value's bytes as they lie in memory. Rows that spell out bytes, such as {0x00, 0x80}
// for -32768, assume a little-endian host.
template <typename T>
Bytes le(T v) {
  Bytes b(sizeof v);
  memcpy(b.data(), &v, sizeof v);
  return b;
}

// Each primitive with the bounds and default of its cases.
int32_t u8_0_31(void* p, int32_t m) { return UTL_verify_uint8(p, 0, 31, 2, m); }
// With a lower bound of 0 an unsigned byte can never be below, so that answer needs this second
// range.
int32_t u8_10_31(void* p, int32_t m) { return UTL_verify_uint8(p, 10, 31, 2, m); }
int32_t flag_1(void* p, int32_t m) { return UTL_verify_boolean(p, 1, m); }
int32_t s8(void* p, int32_t m) { return UTL_verify_sint8(p, -4, 3, 0, m); }
// The default 0x1234 is 4660, outside 100 to 3272: a repair stores the default as given, without
// checking it against the bounds.
int32_t u16(void* p, int32_t m) { return UTL_verify_uint16(p, 100, 3272, 0x1234, m); }
int32_t s16(void* p, int32_t m) { return UTL_verify_sint16(p, -90, 90, -7, m); }
int32_t s32(void* p, int32_t m) { return UTL_verify_sint32(p, -86400, 86400, -7, m); }
// 0xFFFFFFFF would be -1 in a signed comparison and come out as below; its row expects above.
int32_t u32(void* p, int32_t m) { return UTL_verify_uint32(p, 118000, 136990, 136975, m); }
// The default travels as a bit pattern, 0x3F000000 for 0.5f. Passing 0.5f itself would convert it
// to the integer 0.
int32_t f32(void* p, int32_t m) { return UTL_verify_float(p, 0.0f, 1.0f, std::bit_cast<uint32_t>(0.5f), m); }
int32_t f64(void* p, int32_t m) { return UTL_verify_double(p, -1.0, 1e25, std::bit_cast<uint64_t>(2.5), m); }
int32_t tstr4(void* p, int32_t m) { return UTL_verify_tstr(p, 4, m); }

// Mode 0 only checks, 1 stores the default over a bad value, 2 stores it regardless. The answer is
// 0 for good, 1 for stored, -1 below, -2 above, -3 not finite, and -4 for an unknown mode or a
// text without terminator. before and after must be equally long, because the guard check takes
// its limits from after.
struct Case {
  const char* what;
  int32_t (*chk)(void*, int32_t);
  Bytes before;
  int32_t mode;
  int32_t answer;
  Bytes after;
};

const float NAN_F = std::numeric_limits<float>::quiet_NaN();
const float INF_F = std::numeric_limits<float>::infinity();

// Some rows fix the order of the checks: NaN with mode 3 answers -4, so the mode is judged before
// the value, and -inf answers -3, so finiteness comes before the lower bound. Where a check fails
// or a mode is refused, after repeats before.
const Case CASES[] = {
    {"u8 repairs 40 to the default", u8_0_31, {40}, 1, 1, {2}},
    {"u8 accepts 5", u8_0_31, {5}, 0, 0, {5}},
    {"u8 accepts 5 in repair mode", u8_0_31, {5}, 1, 0, {5}},
    {"u8 reports above", u8_0_31, {40}, 0, -2, {40}},
    {"u8 reports below", u8_10_31, {9}, 0, -1, {9}},
    {"u8 accepts both bounds", u8_10_31, {31}, 0, 0, {31}},
    {"u8 sets the default on a good value", u8_0_31, {5}, 2, 1, {2}},
    {"u8 refuses mode 7", u8_0_31, {40}, 7, -4, {40}},
    {"u8 refuses mode -1", u8_0_31, {40}, -1, -4, {40}},
    {"flag 2 is above", flag_1, {2}, 0, -2, {2}},
    {"flag 0 is good", flag_1, {0}, 0, 0, {0}},
    {"flag repaired", flag_1, {0xFF}, 1, 1, {1}},
    {"s8 below", s8, le<int8_t>(-5), 0, -1, le<int8_t>(-5)},
    {"s8 above", s8, le<int8_t>(4), 0, -2, le<int8_t>(4)},
    {"s8 lowest bound", s8, le<int8_t>(-4), 0, 0, le<int8_t>(-4)},
    {"s8 0x80 is -128, below", s8, {0x80}, 1, 1, {0}},
    {"s16 below", s16, le<int16_t>(-91), 0, -1, le<int16_t>(-91)},
    {"s16 0x8000 is -32768, below", s16, {0x00, 0x80}, 0, -1, {0x00, 0x80}},
    {"s16 above, repaired", s16, le<int16_t>(91), 1, 1, le<int16_t>(-7)},
    {"s16 both bounds", s16, le<int16_t>(90), 0, 0, le<int16_t>(90)},
    {"s16 set on a good value", s16, le<int16_t>(0), 2, 1, le<int16_t>(-7)},
    {"s16 refuses mode 3", s16, le<int16_t>(91), 3, -4, le<int16_t>(91)},
    {"u16 below", u16, le<uint16_t>(99), 0, -1, le<uint16_t>(99)},
    {"u16 above", u16, le<uint16_t>(3273), 0, -2, le<uint16_t>(3273)},
    {"u16 repaired", u16, le<uint16_t>(3273), 1, 1, le<uint16_t>(0x1234)},
    {"u16 set", u16, le<uint16_t>(200), 2, 1, le<uint16_t>(0x1234)},
    {"s32 below", s32, le<int32_t>(-86401), 0, -1, le<int32_t>(-86401)},
    {"s32 good", s32, le<int32_t>(-86400), 0, 0, le<int32_t>(-86400)},
    {"s32 repaired", s32, le<int32_t>(86401), 1, 1, le<int32_t>(-7)},
    {"u32 above", u32, le<uint32_t>(137000), 0, -2, le<uint32_t>(137000)},
    {"u32 repaired", u32, le<uint32_t>(137000), 1, 1, le<uint32_t>(136975)},
    {"u32 0xFFFFFFFF is above, not below", u32, le<uint32_t>(0xFFFFFFFF), 0, -2, le<uint32_t>(0xFFFFFFFF)},
    {"float NaN is not finite", f32, le(NAN_F), 0, -3, le(NAN_F)},
    {"float -inf is not finite before below", f32, le(-INF_F), 0, -3, le(-INF_F)},
    {"float below", f32, le(-0.1f), 0, -1, le(-0.1f)},
    {"float above", f32, le(1.5f), 0, -2, le(1.5f)},
    {"float bound", f32, le(1.0f), 0, 0, le(1.0f)},
    {"float NaN repaired", f32, le(NAN_F), 1, 1, le(0.5f)},
    {"float set", f32, le(0.25f), 2, 1, le(0.5f)},
    {"float refuses mode 3", f32, le(NAN_F), 3, -4, le(NAN_F)},
    {"double NaN", f64, le(std::numeric_limits<double>::quiet_NaN()), 0, -3,
     le(std::numeric_limits<double>::quiet_NaN())},
    {"double below", f64, le(-1.5), 0, -1, le(-1.5)},
    {"double above", f64, le(2e25), 0, -2, le(2e25)},
    {"double repaired", f64, le(2e25), 1, 1, le(2.5)},
    {"text with its terminator", tstr4, {'a', 'b', 'c', 0}, 0, 0, {'a', 'b', 'c', 0}},
    {"text without terminator", tstr4, {'a', 'b', 'c', 'd'}, 0, -4, {'a', 'b', 'c', 'd'}},
    {"text repaired is cleared whole", tstr4, {'a', 'b', 'c', 'd'}, 1, 1, {0, 0, 0, 0}},
    {"text set is cleared whole", tstr4, {'a', 0, 'c', 'd'}, 2, 1, {0, 0, 0, 0}},
    {"text good in repair mode", tstr4, {'a', 0, 'c', 'd'}, 1, 0, {'a', 0, 'c', 'd'}},
};

// Every case at every offset of an aligned buffer, so that the unaligned paths are taken, with
// guard bytes around the value that must stay untouched.
TEST(UtlVerify, PrimitivesAnswerAndStoreAtEveryAlignment) {
  for (const Case& c : CASES) {
    // Eight offsets cover each possible misalignment of an 8-byte double.
    for (size_t off = 0; off < 8; off++) {
      // The buffer's own alignment makes off the true misalignment. The furthest value ends at 8 +
      // 7 + 8 = 23, inside the 32 bytes, so guards remain on both sides.
      alignas(16) uint8_t buf[32];
      memset(buf, 0xEE, sizeof buf);
      memcpy(buf + 8 + off, c.before.data(), c.before.size());
      int32_t r = c.chk(buf + 8 + off, c.mode);
      SCOPED_TRACE(testing::Message() << c.what << " at offset " << off);
      EXPECT_EQ(r, c.answer);
      // Compared as bytes, since a NaN that was rightly left alone would not equal itself as a
      // number.
      EXPECT_EQ(Bytes(buf + 8 + off, buf + 8 + off + c.after.size()), c.after);
      for (size_t i = 0; i < sizeof buf; i++) {
        // For a 2-byte value at offset 1, bytes 9 and 10 are the value and the other 30 are
        // guards.
        bool outside = i < 8 + off || i >= 8 + off + c.after.size();
        if (outside) {
          ASSERT_EQ(buf[i], 0xEE) << "byte " << i;
        }
      }
    }
  }
}

}  // namespace
