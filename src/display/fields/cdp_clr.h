// The display applications' palette index map: the hardware palette index of each built-in
// colour, and through it the canvas colour of each 5-bit colour code of their fields.
#pragma once
#include <cstdint>

extern "C" {
void cdp_clr_init(void);
// The palette's black and white of the built-in colours (as cdp_clr_init found them).
uint8_t cdp_clr_black(void);
uint8_t cdp_clr_white(void);
}
