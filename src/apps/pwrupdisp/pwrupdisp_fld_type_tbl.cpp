// The power-up application's field-type table: the field types its pages place, with their
// handlers and state sizes. Types whose handlers are not built have no row.
#include "cdp_fld_utl.h"
#include "cdp_fld_vec.h"

extern "C" {
const cdp_fld_type_row cdp_app_fld_type_rows[] = {
    {0x07, cdp_fld_wnd_frame_evnt, 12},
    {0x18, cdp_fld_cut_box_evnt, 28},
    {0x1F, cdp_fld_vtxt_ptr_evnt, 32},
    {0x20, cdp_fld_vtxt_id_evnt, 32},
};
const uint32_t cdp_app_fld_type_row_cnt = sizeof cdp_app_fld_type_rows / sizeof cdp_app_fld_type_rows[0];
}
