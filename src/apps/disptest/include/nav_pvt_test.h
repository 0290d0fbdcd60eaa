// The position/velocity/time steps of the navigation unit tests.
#pragma once
#include <cstdint>

#include "gfx.h"

enum : int32_t { NAV_PVT_TEST_FIRST = 1, NAV_PVT_TEST_LAST = 6 };

extern "C" {
// Runs step 1 to 6 and writes its lines from (x, y) down; the y below the last line.
int16_t nav_pvt_test_step(GFX_ctx* c, const uint8_t* font, int32_t step, int16_t x, int16_t y);
}
