// The compass sector of a direction and its text.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "utl_octant.h"

namespace {

// Turns angles in radians into one of eight sector numbers, and sector numbers into compass
// letters.
constexpr float PI = 3.1415927f;

TEST(Octant, SectorsRunClockwiseFromNorthAndWrap) {
  // Sectors are centred on their directions, so the first border lies at PI / 8, and -3 * PI wraps
  // to south. Non-finite angles give 0.
  const struct {
    float angle;
    uint8_t want;
  } cases[] = {{0, 0},           {PI / 4, 1},       {PI / 2, 2},       {PI, 4},        {-PI / 2, 6},
               {-PI / 4, 7},     {2 * PI - 0.01f, 0}, {PI / 8 - 0.01f, 0}, {PI / 8 + 0.01f, 1},
               {5 * PI / 2, 2},  {-3 * PI, 4},      {NAN, 0},          {INFINITY, 0}};
  for (const auto& c : cases) EXPECT_EQ(utl_dir_to_octant(c.angle), c.want) << c.angle;
}

TEST(Octant, TextOfEachSectorAndNothingBeyond) {
  const char* const want[] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
  for (uint8_t s = 0; s < 8; ++s) {
    // The filled buffer shows that a terminator is written after a one-letter text.
    char t[4] = "xyz";
    utl_octant_text(s, t);
    EXPECT_STREQ(t, want[s]);
  }
  char t[4] = "ab";
  utl_octant_text(8, t);
  utl_octant_text(255, t);
  EXPECT_STREQ(t, "ab");
  utl_octant_text(0, nullptr);
}

}  // namespace
