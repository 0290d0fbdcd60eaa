// Stepping a character of an entry to the next or previous character of a character class, as
// the knob does on one digit of a number being entered.
#pragma once
#include <cstdint>

enum : uint8_t {
  UTL_CHR_DIGIT = 8,  // '0' to '9'
};

extern "C" {
// The next (step +1) or previous (step -1, as a byte 0xFF) character after c whose class has a bit
// of mask, wrapping around the 256 character codes; start when the walk comes back to it first,
// c when no character has the class.
char utl_step_char(char c, char start, uint8_t mask, uint8_t step);
}
