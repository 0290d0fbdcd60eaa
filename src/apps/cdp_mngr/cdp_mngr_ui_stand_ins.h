// Least stand-ins for client-library calls of the softkey bar's knob actions whose own modules
// are not part of this library yet (the autopilot and pilot-selection interface, the heading and
// altitude sources). Each keeps the name and meaning its module gives it; the module replaces it
// when it lands.
#pragma once
#include <cstdint>

extern "C" {
// The selected altitude (item 9125, float metres); 9.9e24 when it cannot be read.
float IOP_get_alt_select(void);
// Limits the altitude to -304.8037..45720.5546875 m and stores it in item 9125.
void IOP_set_alt_select(float m);
// Limits the setting to 74500.5..110057.57 Pa and stores it in this side's item (2015 pilot,
// 2101 copilot), and in the other side's when the sides are synchronised (item 3191).
void IOP_set_baro(float pa);
// This side's barometric setting in Pa (101325 when it cannot be read).
float IOP_get_baro(void);
// The selected course of the primary course source (2^32 per circle); 0 when unreadable.
uint32_t IOP_get_crs_select(void);
void IOP_set_crs_select(uint32_t crs);
// The selected heading (item 2017, 2^32 per circle); 0 when unreadable.
uint32_t IOP_get_hdg_select(void);
// The navigation mode byte; 0 (none) until the navigation client lands.
uint8_t nav_get_mode(void);
// The current heading of the given source in 2^32 per circle; false when unavailable (always,
// until the sensor clients land).
bool cdp_skey_cur_hdg(uint8_t src, uint32_t* out);
// The corrected barometric altitude in feet; false when unavailable (always, for now).
bool cdp_skey_baro_alt_ft(float* out);
// This display's side: 1 for the copilot side (PFD 2), else 0.
uint8_t cdp_skey_side(void);
}
