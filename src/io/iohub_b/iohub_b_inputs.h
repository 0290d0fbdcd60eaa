// The per-tick work on this display's own ARINC 429 input channels: each channel's configured
// format picks the air-data or attitude formatting, which runs while the unit behind the channel
// may talk.
#pragma once
#include <cstdint>

enum : uint32_t { IOHUB_B_ARNC_CHNLS = 2, IOHUB_B_NO_ITEM = 30 };

extern "C" {
// At start and when the configuration may have changed: the system mode and the channels'
// format codes from this display's unit record.
void iohub_b_inputs_cnfg(void);
// Each tick: in configuration mode the configuration again; outside test mode the formatting of
// every configured channel whose unit's status is 1.
void iohub_b_inputs_step(void);
// The configuration item of the unit behind an ARINC 429 format code (1..4); 30 for another.
uint32_t iohub_b_inputs_arnc_item(uint8_t fmt);
}
