// Stand-ins for the display palette and the unit symbols that the fields use and that are not
// built yet, each with its owner's contract in its least form.
#pragma once
#include <cstdint>

#include "cdp_cnvt.h"
#include "gdi_text_blk.h"

extern "C" {
// ---- display palette ----
// The canvas colour of each 5-bit colour code; code i is canvas colour i until the application
// maps them.
extern uint16_t cdp_clr_pal[32];

// ---- unit conversion ----
// The unit symbol: "FT" for altitudes (types 0, 1), "NM" for distances (2, 23), none otherwise.
const char* cdp_cnvt_get_unit_sym(uint16_t fmt, const float* value);
}
