// Least forms of the display palette and the unit conversion that the fields use
// (see fld_stand_ins.h).
#include "fld_stand_ins.h"

extern "C" {

uint16_t cdp_clr_pal[32] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                            16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};

static float factor_to(uint32_t type) {
  switch (type & 0x3F) {
    case 0:
    case 1:
      return 3.2808f;
    case 2:
    case 23:
      return 0.00053996f;
    default:
      return 1.0f;
  }
}

static float factor_back(uint32_t type) {
  switch (type & 0x3F) {
    case 0:
    case 1:
      return 0.3048037f;
    case 2:
    case 23:
      return 1851.989f;
    default:
      return 1.0f;
  }
}

float cdp_cnvt_to_dspl_pkd(cdp_cnvt_val v) { return v.value * factor_to(v.type); }
float cdp_cnvt_from_dspl(cdp_cnvt_val v) { return v.value * factor_back(v.type); }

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

bool cdp_cnvt_kind_may_be_neg(uint32_t type_word) {
  switch (type_word & 0x3F) {
    case 0:
    case 5:
    case 6:
    case 8:
    case 15:
    case 17:
    case 18:
      return true;
    default:
      return false;
  }
}
}
