// The knob step of one character through the decimal digits, and the kinds that may be negative.
#include "utl_step_char.h"

#include <gtest/gtest.h>

#include "cdp_unit_txt.h"

namespace {

TEST(UtlStepChar, DigitsCycleAndOtherCharactersReachTheNearestDigit) {
  struct { char c; int8_t step; char to; } cases[] = {
      {'0', 1, '1'}, {'9', 1, '0'}, {'0', -1, '9'}, {'5', -1, '4'}, {'_', 1, '0'}, {'_', -1, '9'}, {'-', 1, '0'},
  };
  for (const auto& c : cases)
    EXPECT_EQ(utl_step_char(c.c, c.c, UTL_CHR_DIGIT, static_cast<uint8_t>(c.step)), c.to) << c.c << int(c.step);
  // A class no character has leaves the character as it is.
  EXPECT_EQ(utl_step_char('5', '5', 0x80, 1), '5');
}

TEST(UtlStepChar, KindsThatMayBeNegative) {
  for (uint32_t k = 0; k < 64; ++k) {
    const bool neg = k == 0 || k == 5 || k == 6 || k == 8 || k == 15 || k == 17 || k == 18;
    EXPECT_EQ(cdp_cnvt_kind_may_be_neg(k | 0x1100), neg) << k;
  }
}

}  // namespace
