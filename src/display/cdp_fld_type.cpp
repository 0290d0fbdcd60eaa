// The application's field type table made the task's dispatch table. Kept apart from the field
// framing so that only an application that lists this initialiser supplies a table.
#include "cdp_fld_utl.h"

extern "C" void cdp_fld_type_init(void) { cdp_fld_type_build(cdp_app_fld_type_rows, cdp_app_fld_type_row_cnt); }
