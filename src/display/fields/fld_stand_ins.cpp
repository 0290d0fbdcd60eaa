// Least forms of the display palette and the unit symbols that the fields use
// (see fld_stand_ins.h).
#include "fld_stand_ins.h"

extern "C" {

uint16_t cdp_clr_pal[32] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                            16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};

const char* cdp_cnvt_get_unit_sym(uint16_t fmt, const float*) {
  switch (fmt & 0x3F) {
    case 0:
    case 1:
      return "FT";
    case 2:
    case 23:
      return "NM";
    default:
      return "";
  }
}
}
