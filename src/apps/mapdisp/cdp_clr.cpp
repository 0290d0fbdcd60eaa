// The palette index map of the multi-function display: the canvas colour of each 5-bit colour
// code of its fields. The display's canvas colours are the codes themselves.
#include "fld_stand_ins.h"
#include "mapdisp.h"

extern "C" void cdp_clr_init(void) {
  for (uint32_t i = 0; i < 32; ++i) cdp_clr_pal[i] = static_cast<uint16_t>(i);
}
