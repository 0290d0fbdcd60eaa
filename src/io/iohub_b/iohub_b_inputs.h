// The per-tick work on this display's own input channels: each ARINC 429 channel's configured
// format picks the air-data or attitude formatting, which runs while the unit behind the channel
// may talk; each serial channel with a remote unit has its link started and stepped.
#pragma once
#include <cstdint>

enum : uint32_t { IOHUB_B_ARNC_CHNLS = 2, IOHUB_B_SER_CHNLS = 2, IOHUB_B_NO_ITEM = 30 };

extern "C" {
// At start: the serial channels are configured afresh at the next configuration.
void iohub_b_inputs_clr_cnfgd(void);
// At start and when the configuration may have changed: the system mode and the ARINC channels'
// format codes from this display's unit record; when not configured yet, the serial channels'
// types, with the link of each remote unit (types 2 to 6) started.
void iohub_b_inputs_cnfg(void);
// Each tick: in configuration mode, or when a serial channel's type changed, the configuration
// again; outside test mode the formatting of every configured ARINC channel whose unit's status
// is 1; the link step of every remote unit whose status is not 0.
void iohub_b_inputs_step(void);
// The configuration item of the unit behind an ARINC 429 format code (1..4) or a serial channel
// type (2..5); 30 for another.
uint32_t iohub_b_inputs_arnc_item(uint8_t fmt);
uint32_t iohub_b_inputs_ser_item(uint8_t type);
}
