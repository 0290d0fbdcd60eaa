// The configuration application's field type table: the data-field types its pages use, each
// with its handler and the size of its descriptor, copied into the field dispatch table as the
// application starts; the gauge types are the display library's gauges. Descriptors that hold
// pointers take their size from their record.
#include "cdp_fld.h"
#include "cdp_fld_angle.h"
#include "cdp_fld_date.h"
#include "cdp_fld_freq.h"
#include "cdp_fld_int.h"
#include "cdp_fld_map.h"
#include "cdp_fld_num.h"
#include "cdp_fld_posn.h"
#include "cdp_fld_scale.h"
#include "cdp_fld_sel.h"
#include "cdp_fld_struct.h"
#include "cdp_fld_time.h"
#include "cdp_fld_txt.h"
#include "cdp_fld_value.h"
#include "cdp_fld_vec.h"
#include "cdp_utl_gauge_cyl.h"
#include "cdp_utl_gauge_types.h"
#include "cfgdisp_fld.h"
#include "cfgdisp_variants.h"

// Types 0x34 and 0x61 are two types of the label body; types 0x54 and 0x66 share the text body.
static uint32_t cfg_fld_lbl34_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                   const cdp_msg* msg) {
  return cdp_fld_lbl_evnt(ctx, desc, pos, state, msg);
}
static uint32_t cfg_fld_lbl61_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                   const cdp_msg* msg) {
  return cdp_fld_lbl_evnt(ctx, desc, pos, state, msg);
}

extern "C" const cdp_fld_type_row cfg_fld_type_tbl[CFG_FLD_TYPES] = {
    {0x28, cdp_fld_angle_evnt, 12},
    {0x29, cdp_utl_gauge_dial_hndlr, CDP_GAUGE_DESC_SIZE},
    {0x2A, cdp_fld_arrow_evnt, 4},
    {0x2B, cdp_utl_gauge_cyl_hndlr, CDP_GAUGE_CYL_SIZE},
    {0x2C, cdp_utl_gauge_lin_hndlr, CDP_GAUGE_DESC_SIZE},
    {0x2E, cdp_fld_sel_lbl_evnt, 12},
    {0x2F, cdp_fld_bmp_evnt, 4},
    {0x32, cdp_fld_wndw_evnt, 8},
    {0x30, cdp_fld_ind_bmp_evnt, 8},
    {0x34, cfg_fld_lbl34_evnt, 16},
    {0x35, cdp_fld_circle_pal_evnt, 8},
    {0x36, cdp_fld_spinner_evnt, sizeof(cdp_fld_spinner_desc)},
    {0x37, cdp_fld_date_evnt, 12},
    {0x38, cdp_utl_gauge_flaps_hndlr, CDP_GAUGE_FLAPS_SIZE},
    {0x39, cdp_utl_gauge_dgtl_hndlr, CDP_GAUGE_DESC_SIZE},
    {0x3B, cdp_fld_indir_evnt, 4},
    {0x3C, cdp_fld_alt_fld_evnt, 8},
    {0x3D, cdp_fld_freq_evnt, 16},
    {0x41, cdp_fld_pal_line_evnt, 12},
    {0x42, cdp_fld_pick_list_evnt, sizeof(cdp_fld_pick_list_desc)},
    {0x43, cdp_fld_map_evnt, 16},
    {0x46, cdp_fld_num_evnt, 16},
    {0x47, cdp_fld_int_evnt, 16},
    {0x4A, cdp_fld_bar_evnt, 4},
    {0x49, cdp_fld_posn_evnt, 12},
    {0x4C, cdp_fld_box_pal_evnt, 12},
    {0x4F, cdp_fld_scrl_bar_evnt, 8},
    {0x51, cdp_fld_flt_rng_evnt, 32},
    {0x52, cdp_fld_int_rng_evnt, 32},
    {0x53, cdp_utl_gauge_rail_hndlr, CDP_GAUGE_DESC_SIZE},
    {0x54, cdp_fld_txt_evnt, 12},
    {0x55, cdp_fld_time_evnt, 12},
    {0x56, cdp_fld_lbl_id_evnt, 12},
    {0x57, cdp_fld_grp_evnt, sizeof(cdp_fld_grp_desc)},
    {0x58, cdp_fld_tab_box_evnt, 20},
    {0x5C, cdp_utl_gauge_vbar_hndlr, CDP_GAUGE_DESC_SIZE},
    {0x5B, cfg_fld_video_evnt, 4},
    {0x61, cfg_fld_lbl61_evnt, 16},
    {0x64, cdp_fld_list_evnt, sizeof(cdp_fld_list_desc)},
    {0x66, cdp_fld_txt_evnt, 16},
    {0x67, cdp_fld_txt_id_evnt, 16},
};
