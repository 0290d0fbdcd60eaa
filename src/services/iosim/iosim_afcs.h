// The simulated autopilot of demo mode (the integrated units' flight-control channel, autopilot
// kind 0, when unit type 4 is connected): track mode 0 engages it; leaving mode 0 disconnects it,
// and its AP annunciation flashes for 5 s. While engaged, connected and working it flies the
// aircraft: laterally GPS along the navigation task's active leg (its desired track and
// cross-track), else HDG to the selected heading, with at most a standard-rate turn; vertically
// ALT at the altitude held, or VS at 500 ft/min towards a selected altitude with ALTS armed,
// captured as ALT within 50 ft. Ten times a second it sends the coupled side, the annunciation
// record and the command references of channel 1 and the status of side 0; a failed unit sends
// nothing and flies nothing.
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
  IOSIM_AFCS_ROLL_HDG = 2, IOSIM_AFCS_ROLL_GPS = 3,
  IOSIM_AFCS_PITCH_VS = 2, IOSIM_AFCS_PITCH_ALT = 5,
  IOSIM_AFCS_ARM_ALTS = 3,        // the first armed vertical mode
  IOSIM_AFCS_COLOUR_ACTIVE = 0,   // steady green
  IOSIM_AFCS_COLOUR_ARMED = 2,    // steady white
};

// The vertical speed of VS (500 ft/min), the capture band of ALTS (50 ft), the time in which ALT
// takes out a difference from its altitude, the turn rate (standard rate, 3 degrees a second) and
// the roll rate of the autopilot's servo.
constexpr double IOSIM_AFCS_VS = 2.54;
constexpr double IOSIM_AFCS_CAPTURE = 15.24;
constexpr double IOSIM_AFCS_ALT_TAU = 5.0;
constexpr double IOSIM_AFCS_STD_RATE = 3.0 * 3.14159265358979323846 / 180.0;
constexpr double IOSIM_AFCS_ROLL_RATE = 5.0 * 3.14159265358979323846 / 180.0;

// What the autopilot steers by, looked at once a step: the selected heading (true), the selected
// altitude, and the navigation task's active leg.
struct iosim_afcs_sel {
  double hdg;          // rad true
  bool alt_valid;
  double alt;          // m
  bool leg;            // an active leg with its desired track and cross-track
  double dtk;          // rad true
  double xtk;          // m, right of the path positive
};

struct iosim_afcs {
  bool cnfgd;
  bool engaged;
  bool was_engaged;    // engaged since the start: a disconnect is annunciated
  bool steering;       // flying the aircraft at the last step
  uint8_t roll_mode, pitch_mode;
  bool alts_armed;
  double alt_hold;     // m, ALT's altitude
  double alt_tgt;      // m, the selected altitude VS flies towards
  float alt_sel_seen;  // the selected altitude last looked at (a new one starts VS)
  double vs_cmd;       // m/s
  double roll_cmd;     // rad, right wing down positive
  iosim_afcs_sel sel;
  uint32_t disc_ms;    // the kernel's time of the last disconnect
  uint32_t look_ms, sent_ms;
};

extern "C" {
void iosim_afcs_start(iosim_afcs* a, uint32_t now);
// Engages (true) or disconnects at the kernel's time now; the altitude held is the present one.
void iosim_afcs_engage(iosim_afcs* a, bool on, const iosim_fdm* f, uint32_t now);
// True when the autopilot flies the aircraft: engaged, its unit connected and working.
bool iosim_afcs_steers(const iosim_afcs* a, const uint8_t* fail);
// The aircraft placed at another altitude: ALT holds the new one.
void iosim_afcs_hold_here(iosim_afcs* a, const iosim_fdm* f);
// Takes the step's selections and active leg (a selected altitude newly set more than 50 ft away
// starts VS towards it); taking the aircraft over, ALT holds the present altitude.
void iosim_afcs_look(iosim_afcs* a, const iosim_afcs_sel* s, const iosim_fdm* f);
// The selections and active leg as the registry and the navigation task give them now.
void iosim_afcs_read_sel(iosim_afcs_sel* out, double mag_var);
// The bank of a standard-rate turn at the true airspeed.
double iosim_afcs_std_bank(double tas);
// The roll command that turns the aircraft to the heading (HDG) or onto the leg (GPS), within a
// standard-rate turn.
double iosim_afcs_roll_hdg(const iosim_fdm* f, double hdg);
double iosim_afcs_roll_leg(const iosim_fdm* f, double dtk, double xtk);
// Flies dt seconds under the autopilot's modes and commands.
void iosim_afcs_fly(iosim_afcs* a, iosim_fdm* f, double dt);
// The AP engage state at now: 1 engaged; 4 and 5 every 500 ms for 5 s after a disconnect; 0.
uint8_t iosim_afcs_ap_state(const iosim_afcs* a, uint32_t now);
// The 36-byte annunciation record at now.
void iosim_afcs_annunc(const iosim_afcs* a, uint32_t now, uint8_t out[36]);
// The packets.
void iosim_put_afcs(iosim_puts* p, iosim_afcs* a, const iosim_fdm* f, const uint8_t* fail, uint32_t now);
}
