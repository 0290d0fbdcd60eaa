// The power-up application's field-type table: the field types its pages place, with their
// handlers and state sizes. Types whose handlers are not built have no row.
#include "cdp_fld_3d.h"
#include "cdp_fld_3d_list.h"
#include "cdp_fld_bitmap.h"
#include "cdp_fld_utl.h"
#include "cdp_fld_vec.h"

extern "C" {
const cdp_fld_type_row cdp_app_fld_type_rows[] = {
    {CDP_FLD_BITMAP, cdp_fld_bitmap, sizeof(cdp_fld_bitmap_desc)},
    {0x07, cdp_fld_wnd_frame_evnt, 12},
    {CDP_FLD_POS_ITEM, cdp_fld_pos_item, 4},
    {CDP_FLD_3D_SEL, cdp_fld_3d_sel_hndlr, sizeof(cdp_fld_3d_sel_desc)},
    {0x18, cdp_fld_cut_box_evnt, 28},
    {CDP_FLD_3D_SCRL, cdp_fld_3d_scrl_hdlr, CDP_FLD_3D_SCRL_SIZE},
    {0x1F, cdp_fld_vtxt_ptr_evnt, 32},
    {0x20, cdp_fld_vtxt_id_evnt, 32},
    {CDP_FLD_3D_TMPLT, cdp_fld_3d_tmplt_hndlr, sizeof(cdp_fld_3d_tmplt_desc)},
    {CDP_FLD_3D_XLIST, cdp_fld_3d_xlist_hndlr, sizeof(cdp_fld_3d_xlist_desc)},
};
const uint32_t cdp_app_fld_type_row_cnt = sizeof cdp_app_fld_type_rows / sizeof cdp_app_fld_type_rows[0];
}
