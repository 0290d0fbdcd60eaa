// Stand-ins for the display palette, the unit conversion that the fields use and that are not built
// yet, each with its owner's contract in its least form.
#pragma once
#include <cstdint>

#include "gdi_text_blk.h"

// A value with its quantity type, handed to the unit conversion as one 8-byte value.
struct cdp_cnvt_val {
  float value;
  uint32_t type;  // bits 0-5 quantity type; 0x1000 the kind's fixed unit
};
static_assert(sizeof(cdp_cnvt_val) == 8);

extern "C" {
// ---- display palette ----
// The canvas colour of each 5-bit colour code; code i is canvas colour i until the application
// maps them.
extern uint16_t cdp_clr_pal[32];

// ---- unit conversion ----
// Altitudes (types 0, 1) show in feet and distances (2, 23) in nautical miles; every other type
// in its stored unit without a symbol.
float cdp_cnvt_to_dspl_pkd(cdp_cnvt_val v);
float cdp_cnvt_from_dspl(cdp_cnvt_val v);
const char* cdp_cnvt_get_unit_sym(uint16_t fmt, const float* value);
// True for quantity kinds 0, 5, 6, 8, 15, 17 and 18.
bool cdp_cnvt_kind_may_be_neg(uint32_t type_word);
}
