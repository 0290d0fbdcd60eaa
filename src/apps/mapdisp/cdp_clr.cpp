// The palette index map of the multi-function display: the canvas colour of each 5-bit colour
// code of its fields (the display's canvas colours are the codes themselves), and the black and
// white of its title pages, taken from the palette once per start of the process (each request
// holds a palette entry).
#include "fld_stand_ins.h"
#include "hwm_usr.h"
#include "mapdisp.h"

namespace {
bool g_have_bw = false;
uint8_t g_black = 0, g_white = 0;

void take_bw() {
  if (g_have_bw) return;
  g_black = hwm_usr_get_color(0, 0, 0);
  g_white = hwm_usr_get_color(255, 255, 255);
  g_have_bw = true;
}
}  // namespace

extern "C" void cdp_clr_init(void) {
  for (uint32_t i = 0; i < 32; ++i) cdp_clr_pal[i] = static_cast<uint16_t>(i);
  g_have_bw = false;
}

extern "C" uint8_t cdp_clr_black(void) {
  take_bw();
  return g_black;
}

extern "C" uint8_t cdp_clr_white(void) {
  take_bw();
  return g_white;
}
