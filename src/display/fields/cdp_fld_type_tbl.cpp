// The multi-function display's field type table: one row per field type with its handler and
// the size of its descriptor. Types whose handlers are not built yet have none; pages list only
// types that have one.
#include "cdp_fld.h"
#include "cdp_fld_angle.h"
#include "cdp_fld_cht.h"
#include "cdp_fld_date.h"
#include "cdp_fld_freq.h"
#include "cdp_fld_int.h"
#include "cdp_fld_leg.h"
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
#include "cdp_fld_wpt.h"
#include "cdp_gauge_box.h"
#include "cdp_gauge_dial.h"
#include "cdp_gauge_multi.h"
#include "cdp_gauge_scale.h"

// Types 52 and 97 share the label body.
static uint32_t cdp_fld_lbl52_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                   const cdp_msg* msg) {
  // Passes everything on unaltered, so the shared body still finds the field's own type number in
  // the first word of the descriptor. Both label types use the same 16-byte descriptor layout.
  return cdp_fld_lbl_evnt(ctx, desc, pos, state, msg);
}
static uint32_t cdp_fld_lbl97_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                   const cdp_msg* msg) {
  // Differs from the wrapper above in name only. Having one wrapper per type gives each table row
  // its own handler, so a change meant for one label type can be made without touching the other.
  return cdp_fld_lbl_evnt(ctx, desc, pos, state, msg);
}

// Rows stand in ascending type order with gaps, so the index is not the type number: row 0 is type
// 7 and row 2 is type 10. More rows than CDP_FLD_MFD_TYPES do not compile, while fewer leave
// zeroed rows at the end, so the count has to change with the list. Sizes written as plain numbers
// must be kept in step with their descriptor structs by hand; the sizeof rows follow on their own.
// Types 84 and 102 share a handler but not a size: the one-line text uses the first 12 bytes of
// the descriptor, the wrapped box all 16.
extern "C" const cdp_fld_type_row cdp_fld_mfd_type_tbl[CDP_FLD_MFD_TYPES] = {
    {7, cdp_fld_wnd_frame_evnt, 12},
    {8, cdp_fld_selector_evnt, 4},
    {10, cdp_fld_flap_evnt, 4},
    {19, cdp_fld_line_evnt, 20},
    {20, cdp_fld_val_evnt, 4},
    {22, cdp_fld_val_bar_evnt, 20},
    {24, cdp_fld_cut_box_evnt, 28},
    {26, cdp_fld_side_num_evnt, 4},
    {30, cdp_fld_air_temp_evnt, 28},
    {31, cdp_fld_vtxt_ptr_evnt, 32},
    {32, cdp_fld_vtxt_id_evnt, 32},
    {40, cdp_fld_angle_evnt, 12},
    {42, cdp_fld_arrow_evnt, 4},
    {45, cdp_fld_baro_evnt, 8},
    {46, cdp_fld_sel_lbl_evnt, 12},
    {47, cdp_fld_bmp_evnt, 4},
    {48, cdp_fld_ind_bmp_evnt, 8},
    {49, cdp_fld_cht_evnt, 12},
    {50, cdp_fld_wndw_evnt, 8},
    {52, cdp_fld_lbl52_evnt, 16},
    {53, cdp_fld_circle_pal_evnt, 8},
    {54, cdp_fld_spinner_evnt, sizeof(cdp_fld_spinner_desc)},
    {55, cdp_fld_date_evnt, 12},
    {58, cdp_fld_empty_evnt, 4},
    {59, cdp_fld_indir_evnt, 4},
    {60, cdp_fld_alt_fld_evnt, 8},
    {61, cdp_fld_freq_evnt, 16},
    {63, cdp_fld_qty_time_evnt, 8},
    {64, cdp_fld_hscrl_bar_evnt, 8},
    {65, cdp_fld_pal_line_evnt, 12},
    {66, cdp_fld_pick_list_evnt, sizeof(cdp_fld_pick_list_desc)},
    {67, cdp_fld_map_evnt, 12},
    {70, cdp_fld_num_evnt, 16},
    {71, cdp_fld_int_evnt, 16},
    {72, cdp_fld_scrl_wndw_evnt, 12},
    {73, cdp_fld_posn_evnt, 12},
    {74, cdp_fld_bar_evnt, 4},
    {76, cdp_fld_box_pal_evnt, 12},
    {77, cdp_fld_leg_evnt, 4},
    {78, cdp_fld_wpt_id_evnt, 16},
    {79, cdp_fld_scrl_bar_evnt, 8},
    {80, cdp_fld_scale_evnt, 20},
    {81, cdp_fld_flt_rng_evnt, 32},
    {82, cdp_fld_int_rng_evnt, 32},
    {84, cdp_fld_txt_evnt, 12},
    {85, cdp_fld_time_evnt, 12},
    {86, cdp_fld_lbl_id_evnt, 12},
    {87, cdp_fld_grp_evnt, sizeof(cdp_fld_grp_desc)},
    {88, cdp_fld_tab_box_evnt, 20},
    {90, cdp_fld_alt_entry_evnt, 20},
    {93, cdp_fld_navfreq_code_evnt, 12},
    {94, cdp_fld_wpt_info_evnt, 12},
    {95, cdp_fld_wpt_entry_evnt, 16},
    {96, cdp_fld_wpt_smbl_evnt, 8},
    {97, cdp_fld_lbl97_evnt, 16},
    {98, cdp_fld_circle_evnt, 8},
    {100, cdp_fld_list_evnt, sizeof(cdp_fld_list_desc)},
    {101, cdp_fld_box_evnt, 12},
    {102, cdp_fld_txt_evnt, 16},
    {103, cdp_fld_txt_id_evnt, 16},
    {104, cdp_fld_dial_evnt, 4},
    {105, cdp_fld_lin_gauge_evnt, 4},
    {106, cdp_fld_cyl_bars_evnt, 4},
    {107, cdp_fld_box_gauge_evnt, 4},
    {108, cdp_fld_tval_evnt, 4},
    {109, cdp_fld_bar_gauge_evnt, 4},
    {110, cdp_fld_dial_gauge_evnt, 4},
    {111, cdp_fld_scale_gauge_evnt, 4},
    {112, cdp_fld_time_box_evnt, 4},
};
