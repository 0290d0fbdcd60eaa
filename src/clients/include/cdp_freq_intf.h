// The stored radio frequencies (active and standby of COM1, COM2, NAV1, NAV2) with their
// defaults, setting them with the radios' checks, the COM channel spacing, and the notice of a
// newly entered frequency to its owners.
#pragma once
#include <cstdint>

enum : uint32_t {
  CDP_RADIO_COM1 = 0, CDP_RADIO_COM2 = 1, CDP_RADIO_NAV1 = 2, CDP_RADIO_NAV2 = 3,
  CDP_COM_SPCNG_TAG = 3024,
  CDP_NAV_FREQ_MIN = 108000, CDP_NAV_FREQ_MAX = 117950,
  CDP_COM_FREQ_MIN = 118000, CDP_COM_FREQ_MAX = 136990,
  CDP_MSG_NAV_FREQ = 0x805B, CDP_MSG_COM_FREQ = 0x805A,
};

extern "C" {
uint32_t cdp_freq_get_radio_freq(uint32_t radio, uint32_t active);
void cdp_freq_notify(uint32_t khz);
// A frequency to tune: the notice goes to its owner (as cdp_freq_notify) when khz lies in the NAV
// or the COM range, nothing is sent otherwise; gives khz back.
int32_t cdp_freq_send_tune(int32_t khz);
void cdp_freq_set_radio_freq(uint32_t radio, uint32_t active, uint32_t khz);
uint8_t cdp_freq_get_com_spcng(void);
void cdp_freq_set_com_spcng(uint8_t spacing);
// True for a localizer frequency: 108100..111950 kHz with an odd tenths-of-a-megahertz digit.
bool nav_freq_is_loc(uint32_t khz);
}
