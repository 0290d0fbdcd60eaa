// The radio level setter of the frequency bars: the COM radios' volume and the NAV receivers'
// level, set only while the radio's frequency is known (or in demo mode).
#pragma once
#include <cstdint>

extern "C" {
// Radios 0 and 1 are the COM radios, 2 and 3 the NAV receivers; others do nothing.
void iop_radio_set_lvl(uint32_t radio, uint8_t level);
}
