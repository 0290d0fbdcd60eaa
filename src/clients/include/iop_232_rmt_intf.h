// The serial channels of the remote units.
#pragma once
#include <cstdint>

enum : uint32_t { IOP_232_RMT_NO_CHNL = 4 };

extern "C" {
// The channel of a remote unit's data format: 20 -> 0 (2 with link code 4 configured), 21 -> 1
// (3 with link code 5); any other format 4.
uint32_t iop_232_rmt_get_chnl(uint32_t format);
}
