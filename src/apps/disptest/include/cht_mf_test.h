// Shared helpers of the chart test screens.
#pragma once
#include "gfx.h"

extern "C" {
// Clears the canvas and draws the heading centred at the top of the screen.
void cht_mf_test_show_title(GFX_ctx* c, const char* heading);
}
