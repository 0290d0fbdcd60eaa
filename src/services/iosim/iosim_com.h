// The simulated COM transceivers of the two integrated units: each reports its status and the
// frequency it is tuned to, ten times a second, while its unit works, and whether it receives a
// communication site of that frequency.
#pragma once
#include <cstdint>

#include "iosim_fdm.h"
#include "iosim_pkt.h"

enum : uint8_t {
  IOSIM_FAIL_COM = 2,   // 2, 3: COM 1 and COM 2
};

enum : uint32_t {
  IOSIM_COM_LOOK_MS = 1000,   // the sites in range are looked at again this often
};

// The frequencies (kHz) the two radios report (0 until one is tuned) and whether a site of each
// is in range.
struct iosim_com {
  uint32_t freq[2];
  bool rcv[2];
  uint32_t look_ms[2];
  uint32_t looked_freq[2];
};

extern "C" {
// True for a frequency the radios tune: 118.000 to 136.990 MHz or 162.400 to 162.550 MHz.
bool iosim_com_freq_ok(uint32_t khz);
// The range (m) at which a radio h metres above the ground receives a site: 1.23 sqrt(h in feet)
// nautical miles, at most 200.
double iosim_com_range(double h);
// True when a communication site of either table with the frequency lies within range.
bool iosim_com_site_in_range(uint32_t khz, const iosim_fdm* f);
// The radios' data packets: the tuned frequency is the last tune-frequency packet, else the
// active frequency setting; one the radios cannot tune leaves the last one. The receiving bit is
// looked up on a new frequency and once a second.
void iosim_put_com(iosim_puts* p, iosim_com* c, const iosim_fdm* f, const uint8_t* fail, uint32_t now);
}
