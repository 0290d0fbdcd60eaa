// The PVT state-set test: the six steps behind the PVT TEST page, which plant a position, velocity
// and integrity scenario through the position client, read it back and then put the receiver into
// failure, move the position and ask for a projection.
#pragma once
#include <cstdint>

#include "gfx.h"
#include "pvt_io_prj.h"

enum : int32_t { NAV_PVT_TEST_FIRST = 1, NAV_PVT_TEST_LAST = 6, PVT_TEST_SENDS = 6, PVT_TEST_PRJ_SENDS = 10 };

extern "C" {
// Fills the scenario: the fixed flags, satellites, figures, position and velocity with the fix
// mode and the second mode given (step 1 uses 5 and 3).
void pvt_test_fill_scnr(pvt_test_scnr* s, uint8_t fix_mode, uint8_t second_mode);
// Runs step 1 to 6 on the canvas; every step ends with the prompt to continue. Another step
// draws nothing.
void pvt_test_step(GFX_ctx* c, const uint8_t* font, int32_t step);
// The same step under its earlier name; the lines do not depend on (x, y), which is given back.
int16_t nav_pvt_test_step(GFX_ctx* c, const uint8_t* font, int32_t step, int16_t x, int16_t y);
}
