// The simulated COM transceivers of the two integrated units: each reports its status and the
// frequency it is tuned to, ten times a second, while its unit works.
#pragma once
#include <cstdint>

#include "iosim_pkt.h"

enum : uint8_t {
  IOSIM_FAIL_COM = 2,   // 2, 3: COM 1 and COM 2
};

// The frequencies (kHz) the two radios report; 0 until one is tuned.
struct iosim_com {
  uint32_t freq[2];
};

extern "C" {
// True for a frequency the radios tune: 118.000 to 136.990 MHz or 162.400 to 162.550 MHz.
bool iosim_com_freq_ok(uint32_t khz);
// The radios' data packets: the tuned frequency is the last tune-frequency packet, else the
// active frequency setting; one the radios cannot tune leaves the last one.
void iosim_put_com(iosim_puts* p, iosim_com* c, const uint8_t* fail);
}
