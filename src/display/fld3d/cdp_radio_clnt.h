// What the radio field asks of the COM and NAV radios: the COM status bits, the NAV ident tone,
// the radios' one-byte commands and the volume, by the field's radio code (COM1 0, COM2 1,
// NAV1 2, NAV2 3).
#pragma once
#include <cstdint>

#include "cdp_freq_intf.h"

enum : uint32_t {
  CDP_RADIO_VOL_MAX = 63,
};

extern "C" {
// Transmit, receive and squelch bits of COM radio 0 or 1; false when its status is unavailable.
bool iop_radio_com_is_tx(uint32_t radio);
bool iop_radio_com_is_rx(uint32_t radio);
bool iop_radio_com_is_sq(uint32_t radio);
// Command 39 to COM radio 0 or 1.
bool iop_radio_com_send_cmd39(uint32_t radio);
// The ident tone of NAV radio 2 or 3; false when its status is unavailable.
bool iop_nav_is_id(uint32_t radio);
// Command 34 to NAV radio 2 or 3.
bool iop_nav_send_cmd34(uint32_t radio);
// The volume value 0..63 to the radio of the code; false (nothing sent) for another code or value.
bool cdp_radio_set_vol(uint32_t radio, uint8_t value);
// The level of radio 0 to 3 (COM 0 and 1, NAV 2 and 3), stored while the radio's frequency can
// be read or in the simulator mode, as the frequency bars set it; other radios are ignored.
void cdp_radio_set_lvl(uint32_t radio, uint8_t level);
}
