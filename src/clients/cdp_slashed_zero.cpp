// The slashed-zero option of the raster texts a task draws: on, a '0' in a text that allows it
// is drawn with the resource fonts' slashed zero.
#include "cdp_diag_intf.h"
#include "gfx.h"

extern "C" void cdp_set_slashed_zero(uint8_t on) { GFX_set_slashed_zero(on ? 1 : 0, GFX_SLASHED_ZERO_CODE); }

extern "C" void cdp_slashed_zero_off(void) { GFX_set_slashed_zero(0, GFX_SLASHED_ZERO_CODE); }
