// The navigation task's guidance outputs that the display's published packets read.
#pragma once
#include <cstdint>

extern "C" {
// The approach annunciation byte (0 without guidance).
uint8_t nav_get_appr_annun(void);
// The roll-steering values s, a and b (three floats); false, with zeros, without guidance.
bool nav_get_roll_steer(float* out);
}
