// Least stand-ins for client-library calls of the softkey bar's knob actions whose own modules
// are not part of this library yet (the navigation mode, the heading and altitude sources). Each
// keeps the name and meaning its module gives it; the module replaces it when it lands. The
// pilot's selections come from the autopilot interface of the client library.
#pragma once
#include <cstdint>

#include "iop_ap_intf.h"

extern "C" {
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
