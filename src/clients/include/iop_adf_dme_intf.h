// Which ADF and DME receivers the installation has, as the integrated units' configurations name
// the unit types connected to them.
#pragma once
#include <cstdint>

extern "C" {
// ADF n (1 or 2): unit type 5 or 10 (ADF 1), 6 or 11 (ADF 2) is connected; false for other n.
bool iop_is_adf_instld(uint32_t n);
// DME n (1 or 2): unit type 8 (DME 1) or 9 (DME 2) is connected; false for other n.
bool iop_is_dme_instld(uint32_t n);
// True when an ADF of the frequency-limited types (10, 11) is connected.
bool iop_adf_is_limited(void);
}
