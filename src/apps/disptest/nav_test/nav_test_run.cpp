// The NAV TEST page's tests by number: the title page, then one test per navigation client
// function. Each test runs on a freshly planted region unless it asks the navigation task itself;
// a test that waits or changes settings runs once while it stays on show and is redrawn after.
#include "nav_test.h"

#include "disptest.h"
#include "nav_intf_rqst.h"
#include "nav_test_cases.h"
#include "nav_test_rgn.h"
#include "nav_test_scr.h"

namespace {

enum : uint8_t {
  RUN_PLANTED = 0,   // every refresh, on a planted region
  RUN_LIVE_ONCE = 1, // once while on show, on the navigation task's own region
  RUN_ONCE = 2,      // once while on show, on a planted region
  RUN_TITLE = 3,     // its title only
};

struct nav_test_row {
  const char* fn;
  nav_test_fn run;
  uint8_t how;
};

const nav_test_row ROWS[NAV_TEST_CNT + 1] = {
    {nullptr, nullptr, RUN_TITLE},
    {"nav_arc_intercept", nav_tst_arc_intercept, RUN_PLANTED},
    {"NAV_calc_alt_bias", nav_tst_calc_alt_bias, RUN_PLANTED},
    {"NAV_calc_fd_posn", nav_tst_calc_fd_posn, RUN_PLANTED},
    {"NAV_calc_press", nav_tst_calc_press, RUN_PLANTED},
    {"NAV_calc_wind", nav_tst_calc_wind, RUN_PLANTED},
    {"NAV_changed", nav_tst_changed, RUN_PLANTED},
    {"NAV_corr", nav_tst_corr, RUN_PLANTED},
    {"NAV_corr_sc", nav_tst_corr_sc, RUN_PLANTED},
    {"NAV_dalt_tas", nav_tst_dalt_tas, RUN_PLANTED},
    {"nav_direct", nav_tst_direct, RUN_PLANTED},
    {"nav_fe_posn_ofst", nav_tst_fe_posn_ofst, RUN_PLANTED},
    {"nav_gc_crs_int", nav_tst_gc_crs_int, RUN_PLANTED},
    {"NAV_geodesic", nav_tst_geodesic, RUN_PLANTED},
    {"NAV_get_actv_rte_wpt", nav_tst_get_actv_rte_wpt, RUN_PLANTED},
    {"NAV_get_actv_wpt_idx", nav_tst_get_actv_wpt_idx, RUN_PLANTED},
    {"NAV_get_alrm", nav_tst_get_alrm, RUN_PLANTED},
    {"NAV_get_angle", nav_tst_get_angle, RUN_PLANTED},
    {"NAV_get_cdi", nav_tst_get_cdi, RUN_PLANTED},
    {"NAV_get_cdi_appr_gain", nav_tst_get_cdi_appr_gain, RUN_PLANTED},
    {"NAV_get_cdi_scale_info", nav_tst_get_cdi_scale_info, RUN_PLANTED},
    {"NAV_get_dst", nav_tst_get_dst, RUN_PLANTED},
    {"NAV_get_forced_obs", nav_tst_get_forced_obs, RUN_PLANTED},
    {"NAV_get_gofrom", nav_tst_get_gofrom, RUN_PLANTED},
    {"NAV_get_gs_vdi", nav_tst_get_gs_vdi, RUN_PLANTED},
    {"NAV_get_hold_actn", nav_tst_get_hold_actn, RUN_PLANTED},
    {"NAV_get_hold_time", nav_tst_get_hold_time, RUN_PLANTED},
    {"NAV_get_map_leg", nav_tst_get_map_leg, RUN_PLANTED},
    {"NAV_get_mode", nav_tst_get_mode, RUN_PLANTED},
    {"NAV_get_node_posn", nav_tst_get_node_posn, RUN_PLANTED},
    {"NAV_get_obi", nav_tst_get_obi, RUN_PLANTED},
    {"NAV_get_obs", nav_tst_get_obs, RUN_PLANTED},
    {"NAV_get_obs_to", nav_tst_get_obs_to, RUN_PLANTED},
    {"NAV_get_rs_data", nav_tst_get_rs_data, RUN_PLANTED},
    {"NAV_get_scale", nav_tst_get_scale, RUN_PLANTED},
    {"NAV_get_setup", nav_tst_get_setup, RUN_PLANTED},
    {"NAV_get_state", nav_tst_get_state, RUN_PLANTED},
    {"NAV_get_sts_alert", nav_tst_get_sts_alert, RUN_PLANTED},
    {"nav_get_sync_state", nav_tst_get_sync_state, RUN_PLANTED},
    {"NAV_get_to_from", nav_tst_get_to_from, RUN_PLANTED},
    {"NAV_get_vlc_cdi", nav_tst_get_vlc_cdi, RUN_PLANTED},
    {"NAV_get_vnav_data", nullptr, RUN_TITLE},
    {"NAV_get_vnav_params", nullptr, RUN_TITLE},
    {"NAV_get_vnav_wpt", nullptr, RUN_TITLE},
    {"NAV_get_waas_vert_dev", nav_tst_get_waas_vert_dev, RUN_PLANTED},
    {"NAV_get_wind", nav_tst_get_wind, RUN_PLANTED},
    {"NAV_get_wpt_elev", nav_tst_get_wpt_elev, RUN_PLANTED},
    {"NAV_get_xtk", nav_tst_get_xtk, RUN_PLANTED},
    {"NAV_hdg_ref", nav_tst_hdg_ref, RUN_PLANTED},
    {"NAV_is_leg_ptk", nav_tst_is_leg_ptk, RUN_PLANTED},
    {"NAV_lat_lon_ofst", nav_tst_lat_lon_ofst, RUN_PLANTED},
    {"NAV_leg_data", nav_tst_leg_data, RUN_PLANTED},
    {"nav_nrth_east", nav_tst_nrth_east, RUN_PLANTED},
    {"NAV_vnav_prev_rte_wpt", nav_tst_vnav_prev_rte_wpt, RUN_PLANTED},
    {"NAV_project", nav_tst_project, RUN_PLANTED},
    {"NAV_set_goto_crs", nav_tst_set_goto_crs, RUN_ONCE},
    {"NAV_set_hdg_ref", nav_tst_set_hdg_ref, RUN_LIVE_ONCE},
    {"NAV_set_mode", nav_tst_set_mode, RUN_ONCE},
    {"NAV_set_scale", nav_tst_set_scale, RUN_LIVE_ONCE},
    {"NAV_susp_mode", nav_tst_susp_mode, RUN_PLANTED},
    {"nav_unit_v", nav_tst_unit_v, RUN_PLANTED},
    {"NAV_user_modified", nav_tst_user_modified, RUN_PLANTED},
    {"NAV_rte_wpt_to_vnav_pt", nav_tst_rte_wpt_to_vnav_pt, RUN_PLANTED},
    {"NAV_wpt_ofst", nav_tst_wpt_ofst, RUN_ONCE},
    {"NAV interface closed test for coverage", nav_tst_closed, RUN_ONCE},
};

int32_t g_shown = -1;   // the test that ran once and is on show

}  // namespace

extern "C" {

void nav_test_intro(GFX_ctx* c, const uint8_t* font, int32_t count) {
  if (c) {
    c->fill_mode = 3;
    c->fill_fg = 0;
    GFX_fill_rect(c, 0, 0, 1024, 768);
  }
  nav_scr_begin_text(c, font, 0, "NAV test page");
  nav_scr_line("%d tests", static_cast<int>(count));
  nav_scr_row(3);
  nav_scr_line("Press ENTER to advance to the first test.");
}

void nav_test_run(GFX_ctx* c, const uint8_t* font, int32_t n) {
  if (n < 0 || n > NAV_TEST_CNT) return;
  const nav_test_row& r = ROWS[n];
  if (n == 0) {
    g_shown = -1;
    nav_test_intro(c, font, NAV_TEST_CNT);
    return;
  }
  if (r.how == RUN_TITLE) {
    nav_scr_begin(c, font, n, r.fn);
    return;
  }
  const bool once = r.how == RUN_ONCE || r.how == RUN_LIVE_ONCE;
  if (once && g_shown == n) {
    nav_scr_redraw(c, font);
    return;
  }
  if (r.how != RUN_LIVE_ONCE && !nav_test_plant()) {
    nav_scr_begin(c, font, n, r.fn);
    nav_scr_line("NAV region not available");
    return;
  }
  r.run(c, font);
  nav_test_unplant();
  g_shown = once ? n : -1;
}

void nav_test_leave(int32_t n) {
  if (n < 0 || n > NAV_TEST_CNT) return;
  if (ROWS[n].how == RUN_LIVE_ONCE) nav_tst_restore_settings();
  if (g_shown == n) g_shown = -1;
  nav_test_unplant();
}

}  // extern "C"
