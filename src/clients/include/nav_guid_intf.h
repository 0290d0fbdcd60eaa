// The navigation task's guidance outputs that the display's published packets read.
#pragma once
#include <cstdint>

extern "C" {
// The approach annunciation byte (0 without guidance).
uint8_t nav_get_appr_annun(void);
// The roll-steering values s, a and b (three floats); false, with zeros, without guidance.
bool nav_get_roll_steer(float* out);
// The cross-track flag and desired-track bytes (0 without guidance).
uint8_t nav_get_xtk_flag(void);
uint8_t nav_get_dsrd_trk(void);
// The scaled cross-track deviation: the byte as the result, the float into *out (0 and 0.0
// without guidance).
uint8_t nav_get_scaled_xtk(float* out);
// The track error and the vertical deviation (0.0 without guidance).
float nav_get_trk_err(void);
float nav_get_vert_dev(void);
// Kind 1: true when an approach can be flown, that is the active route (route 0) holds an
// approach; other kinds false.
bool nav_intf_is_appr_loaded(uint8_t kind);
// Sets the NAV receivers' mode (the two mode bytes); the navigation task takes no receiver mode
// yet, so nothing changes.
void nav_set_vloc_mode(uint8_t a, uint8_t b);
}
