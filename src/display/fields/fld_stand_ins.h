// Stand-in for the display palette that the fields use and that is not built yet, with its
// owner's contract in its least form.
#pragma once
#include <cstdint>

#include "cdp_cnvt.h"
#include "gdi_text_blk.h"

extern "C" {
// ---- display palette ----
// The canvas colour of each 5-bit colour code; code i is canvas colour i until the application
// maps them.
extern uint16_t cdp_clr_pal[32];
}
