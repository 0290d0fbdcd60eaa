// The field types of the turbine engine strip: the 29 types its pages use; a field list of this
// build with any other type finds no handler.
#include "engdisp_t.h"

extern "C" const uint8_t cdp_eis_fld_type_list[] = {
    0, 7, 10, 19, 24, 25, 31, 32, 34, 47, 50, 59, 65, 70, 71, 76, 84, 85, 86, 102,
    104, 105, 106, 107, 108, 109, 110, 111, 112};
extern "C" const uint8_t cdp_eis_fld_type_cnt = sizeof cdp_eis_fld_type_list / sizeof cdp_eis_fld_type_list[0];
static_assert(sizeof cdp_eis_fld_type_list / sizeof cdp_eis_fld_type_list[0] == EIS_T_FLD_TYPES);
