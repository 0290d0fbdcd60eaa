// The test routines of the NAV TEST page, one per navigation client function: each draws its
// screen on the cleared canvas with the font, planting into the test region where it needs to.
#pragma once
#include <cstdint>

#include "gfx.h"

// Gives the numbered test screens one common signature, so a routine can be called through a
// pointer without the caller knowing what it tests. A routine gets the canvas and the font,
// returns nothing and is not told its number: in nav_test_geo.cpp each one hands its own number to
// the screen helpers, and its verdicts go out through them too. nav_tst_restore_settings stands
// apart, with no canvas to draw on; it undoes what setting tests leave behind.
typedef void (*nav_test_fn)(GFX_ctx* c, const uint8_t* font);

extern "C" {
// Computations with known arguments (nav_test_geo).
void nav_tst_arc_intercept(GFX_ctx* c, const uint8_t* font);
// The place of a declaration is not its test number. The routines of this group carry 1 to 5, 9 to
// 13, 50, 52, 54 and 60, each written in the routine's own first call, so a new declaration can go
// anywhere without renumbering.
void nav_tst_calc_alt_bias(GFX_ctx* c, const uint8_t* font);
void nav_tst_calc_fd_posn(GFX_ctx* c, const uint8_t* font);
void nav_tst_calc_press(GFX_ctx* c, const uint8_t* font);
void nav_tst_calc_wind(GFX_ctx* c, const uint8_t* font);
void nav_tst_dalt_tas(GFX_ctx* c, const uint8_t* font);
void nav_tst_direct(GFX_ctx* c, const uint8_t* font);
void nav_tst_fe_posn_ofst(GFX_ctx* c, const uint8_t* font);
void nav_tst_gc_crs_int(GFX_ctx* c, const uint8_t* font);
void nav_tst_geodesic(GFX_ctx* c, const uint8_t* font);
void nav_tst_lat_lon_ofst(GFX_ctx* c, const uint8_t* font);
void nav_tst_nrth_east(GFX_ctx* c, const uint8_t* font);
void nav_tst_project(GFX_ctx* c, const uint8_t* font);
void nav_tst_unit_v(GFX_ctx* c, const uint8_t* font);

// Readers of the planted region (nav_test_get).
void nav_tst_changed(GFX_ctx* c, const uint8_t* font);
// Unlike the group above, whose arguments are written out in the routines, these depend on what
// the shared test region holds, so nav_test_open_rgn has to come before them.
void nav_tst_corr(GFX_ctx* c, const uint8_t* font);
void nav_tst_corr_sc(GFX_ctx* c, const uint8_t* font);
void nav_tst_get_actv_rte_wpt(GFX_ctx* c, const uint8_t* font);
void nav_tst_get_actv_wpt_idx(GFX_ctx* c, const uint8_t* font);
void nav_tst_get_alrm(GFX_ctx* c, const uint8_t* font);
void nav_tst_get_angle(GFX_ctx* c, const uint8_t* font);
void nav_tst_get_cdi(GFX_ctx* c, const uint8_t* font);
void nav_tst_get_cdi_appr_gain(GFX_ctx* c, const uint8_t* font);
void nav_tst_get_cdi_scale_info(GFX_ctx* c, const uint8_t* font);
void nav_tst_get_dst(GFX_ctx* c, const uint8_t* font);
void nav_tst_get_forced_obs(GFX_ctx* c, const uint8_t* font);
void nav_tst_get_gofrom(GFX_ctx* c, const uint8_t* font);
void nav_tst_get_hold_actn(GFX_ctx* c, const uint8_t* font);
void nav_tst_get_hold_time(GFX_ctx* c, const uint8_t* font);
void nav_tst_get_map_leg(GFX_ctx* c, const uint8_t* font);
void nav_tst_get_mode(GFX_ctx* c, const uint8_t* font);
void nav_tst_get_node_posn(GFX_ctx* c, const uint8_t* font);
void nav_tst_get_obi(GFX_ctx* c, const uint8_t* font);
void nav_tst_get_obs(GFX_ctx* c, const uint8_t* font);
void nav_tst_get_obs_to(GFX_ctx* c, const uint8_t* font);
void nav_tst_get_rs_data(GFX_ctx* c, const uint8_t* font);
void nav_tst_get_scale(GFX_ctx* c, const uint8_t* font);
void nav_tst_get_setup(GFX_ctx* c, const uint8_t* font);
void nav_tst_get_state(GFX_ctx* c, const uint8_t* font);
void nav_tst_get_sts_alert(GFX_ctx* c, const uint8_t* font);
void nav_tst_get_sync_state(GFX_ctx* c, const uint8_t* font);
void nav_tst_get_to_from(GFX_ctx* c, const uint8_t* font);
void nav_tst_get_waas_vert_dev(GFX_ctx* c, const uint8_t* font);
void nav_tst_get_wind(GFX_ctx* c, const uint8_t* font);
void nav_tst_get_wpt_elev(GFX_ctx* c, const uint8_t* font);
void nav_tst_get_xtk(GFX_ctx* c, const uint8_t* font);
void nav_tst_hdg_ref(GFX_ctx* c, const uint8_t* font);
void nav_tst_is_leg_ptk(GFX_ctx* c, const uint8_t* font);
void nav_tst_leg_data(GFX_ctx* c, const uint8_t* font);
void nav_tst_vnav_prev_rte_wpt(GFX_ctx* c, const uint8_t* font);
void nav_tst_susp_mode(GFX_ctx* c, const uint8_t* font);
void nav_tst_user_modified(GFX_ctx* c, const uint8_t* font);
void nav_tst_rte_wpt_to_vnav_pt(GFX_ctx* c, const uint8_t* font);

// Receivers, settings and coverage (nav_test_set).
void nav_tst_get_gs_vdi(GFX_ctx* c, const uint8_t* font);
void nav_tst_get_vlc_cdi(GFX_ctx* c, const uint8_t* font);
void nav_tst_set_goto_crs(GFX_ctx* c, const uint8_t* font);
// The heading reference is a stored setting and outlives the screen, hence the restore routine at
// the end.
void nav_tst_set_hdg_ref(GFX_ctx* c, const uint8_t* font);
void nav_tst_set_mode(GFX_ctx* c, const uint8_t* font);
void nav_tst_set_scale(GFX_ctx* c, const uint8_t* font);
void nav_tst_wpt_ofst(GFX_ctx* c, const uint8_t* font);
void nav_tst_closed(GFX_ctx* c, const uint8_t* font);
// Puts back the heading reference and the scale code that tests 56 and 58 found.
void nav_tst_restore_settings(void);
}
