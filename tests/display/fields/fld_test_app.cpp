// The field type table of the field tests' display application: the multi-function display's.
#include "cdp_fld.h"

extern "C" {
const cdp_fld_type_row* const cdp_app_fld_type_rows = cdp_fld_mfd_type_tbl;
const uint32_t cdp_app_fld_type_cnt = CDP_FLD_MFD_TYPES;
}
