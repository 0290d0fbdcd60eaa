// The eight-point compass sector of a direction: the angle wrapped into 0..2 pi, each sector
// centred on its point, and the sector's text.
#include "utl_octant.h"

#include <cstring>

#include "mth.h"

namespace {

constexpr float PI = 3.1415927f, TWO_PI = 6.2831855f;
constexpr uint8_t OCTANTS = 8;
const char* const OCTANT_TEXT[OCTANTS] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};

}  // namespace

extern "C" uint8_t utl_dir_to_octant(float angle) {
  float a = mth_wrap_pi_s(angle);
  if (a < 0) a += TWO_PI;
  const float sector = (a + PI / 8) / (PI / 4);
  // A non-finite angle, or one that falls outside the circle, reads as north.
  if (!(sector >= 0 && sector < OCTANTS)) return 0;
  return static_cast<uint8_t>(sector);
}

extern "C" void utl_octant_text(uint8_t octant, char* text) {
  if (!text || octant >= OCTANTS) return;
  strcpy(text, OCTANT_TEXT[octant]);
}
