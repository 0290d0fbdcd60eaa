// Least form of the display palette that the fields use
// (see fld_stand_ins.h).
#include "fld_stand_ins.h"

extern "C" {

uint16_t cdp_clr_pal[32] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                            16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};
}
