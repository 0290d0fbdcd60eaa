// The slashed-zero option of the texts a task draws: on, a '0' in a text that allows it is drawn
// with the zero glyph given (the resource fonts' slashed zero, glyph 134).
#include "cdp_diag_intf.h"
#include "gfx.h"
#include "tsk_usr.h"

extern "C" void gdi_set_zero_glyph(uint8_t on, uint8_t glyph) { GFX_set_slashed_zero(on ? 1 : 0, glyph); }

extern "C" void cdp_set_slashed_zero(uint8_t on) { gdi_set_zero_glyph(on, GFX_SLASHED_ZERO_CODE); }

extern "C" void cdp_slashed_zero_off(void) {
  cdp_empty_hook();
  cdp_set_slashed_zero(0);
}
