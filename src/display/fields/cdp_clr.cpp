// The palette index map of the display applications: the hardware palette index of each of the
// built-in colours, and through it the canvas colour of each 5-bit colour code of their fields
// (codes past the built-in colours keep their own number).
#include "cdp_clr.h"

#include "fld_stand_ins.h"
#include "gdi_clr.h"

namespace {
enum : uint32_t { CODES = 32, BLTIN_BLACK = 1, BLTIN_WHITE = 15 };
}  // namespace

extern "C" void cdp_clr_init(void) {
  gdi_clr_init_index_map();
  for (uint32_t i = 0; i < CODES; ++i) cdp_clr_pal[i] = i < GDI_CLR_BLTIN ? gdi_clr_index_map[i] : static_cast<uint16_t>(i);
}

extern "C" uint8_t cdp_clr_black(void) { return static_cast<uint8_t>(gdi_clr_index_map[BLTIN_BLACK]); }
extern "C" uint8_t cdp_clr_white(void) { return static_cast<uint8_t>(gdi_clr_index_map[BLTIN_WHITE]); }
