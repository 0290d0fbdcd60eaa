// The navigation data client as the position utilities use it.
#pragma once
#include <cstdint>

extern "C" {
// The heading reference code (0 magnetic, 1 true, 2 user variation); 0 without navigation data.
uint8_t NAV_hdg_ref(void);
// The correction angle of a heading reference in radians; 0 without navigation data.
float NAV_corr(uint8_t hdg_ref);
}
