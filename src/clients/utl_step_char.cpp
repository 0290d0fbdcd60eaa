// The character class table and the knob step of one character through a class.
#include "utl_step_char.h"

namespace {

struct class_tbl {
  uint8_t cls[256];
  constexpr class_tbl() : cls{} {
    for (int c = '0'; c <= '9'; ++c) cls[c] = UTL_CHR_DIGIT;
  }
};
constexpr class_tbl CLASSES;

}  // namespace

extern "C" char utl_step_char(char c, char start, uint8_t mask, uint8_t step) {
  const int32_t dir = static_cast<int8_t>(step) < 0 ? -1 : 1;
  uint8_t u = static_cast<uint8_t>(c);
  for (int32_t i = 0; i < 256; ++i) {
    u = static_cast<uint8_t>(u + dir);
    if (CLASSES.cls[u] & mask) return static_cast<char>(u);
    if (u == static_cast<uint8_t>(start)) return start;
  }
  return c;
}
