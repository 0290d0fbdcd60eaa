// The simulated autopilot of demo mode (the integrated units' flight-control channel, autopilot
// kind 0, when unit type 4 is connected): track mode 0 engages it, holding the heading laterally
// and vertically the altitude, or the set vertical speed while one is set; leaving mode 0 disconnects it, and its AP annunciation
// flashes for 5 s. Ten times a second it sends the coupled side, the annunciation record and the
// command references of channel 1 and the status of side 0; a failed unit sends nothing.
#pragma once
#include <cstdint>

#include "iosim_fdm.h"
#include "iosim_pkt.h"

enum : uint8_t {
  IOSIM_FAIL_AFCS = 17,
};

enum : uint32_t {
  IOSIM_AFCS_UNIT_TYPE = 4,
  IOSIM_AFCS_MS = 100,
  IOSIM_AFCS_LOOK_MS = 1000,      // the configuration is looked at again this often
  IOSIM_AFCS_DISC_MS = 5000,      // the disconnect annunciation lasts this long
  IOSIM_AFCS_FLASH_MS = 500,      // and changes between its two states this often
  IOSIM_AFCS_SIDE = 1,
  IOSIM_AFCS_LRU_MASK = 0x7,      // the displays the command references are meant for
  // Annunciation codes.
  IOSIM_AFCS_AP_OFF = 0, IOSIM_AFCS_AP_ON = 1, IOSIM_AFCS_AP_DISC_ON = 4, IOSIM_AFCS_AP_DISC_OFF = 5,
  IOSIM_AFCS_ROLL_HDG = 2,
  IOSIM_AFCS_PITCH_VS = 2, IOSIM_AFCS_PITCH_ALT = 5,
};

struct iosim_afcs {
  bool cnfgd;
  bool engaged;
  bool was_engaged;    // engaged since the start: a disconnect is annunciated
  double alt_hold;     // m
  double vs;           // m/s, the vertical speed flown (0: the altitude is held)
  uint32_t disc_ms;    // the kernel's time of the last disconnect
  uint32_t look_ms, sent_ms;
};

extern "C" {
void iosim_afcs_start(iosim_afcs* a, uint32_t now);
// Engages (true) or disconnects at the kernel's time now; the altitude held is the present one.
void iosim_afcs_engage(iosim_afcs* a, bool on, const iosim_fdm* f, uint32_t now);
// The AP engage state at now: 1 engaged; 4 and 5 every 500 ms for 5 s after a disconnect; 0.
uint8_t iosim_afcs_ap_state(const iosim_afcs* a, uint32_t now);
// The 36-byte annunciation record at now.
void iosim_afcs_annunc(const iosim_afcs* a, uint32_t now, uint8_t out[36]);
// The packets, for the aircraft flying at the vertical speed vs (m/s).
void iosim_put_afcs(iosim_puts* p, iosim_afcs* a, const iosim_fdm* f, double vs, const uint8_t* fail, uint32_t now);
}
