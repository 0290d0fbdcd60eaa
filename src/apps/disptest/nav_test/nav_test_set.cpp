// The navigation unit tests of the receivers' deviations, the setting requests and the coverage
// screens. The heading-reference and scale tests ask the navigation task itself and read its
// region; they request a value only when it differs from the one in force, and the values they
// found are put back when the page leaves them. The mode and selected-course setters run where
// they cannot reach the navigation task: a flying unit's route is never changed by a test.
#include <cmath>
#include <cstring>

#include "nav_air_data.h"
#include "nav_geo.h"
#include "nav_intf.h"
#include "nav_intf_rqst.h"
#include "nav_intf_tst.h"
#include "nav_sync.h"
#include "nav_test_cases.h"
#include "nav_test_rgn.h"
#include "nav_test_scr.h"
#include "tsk_usr.h"

namespace {

enum : uint32_t { SETTLE_MS = 100, NO_SETTING = 0xFFFFFFFF };

// The settings found before tests 56 and 58 changed them (NO_SETTING: not changed).
uint32_t g_hdg_found = NO_SETTING;
uint32_t g_scl_found = NO_SETTING;

// The stored heading reference and scale code of the setup.
bool stored_setup(uint8_t* hdg, uint8_t* scl) {
  uint8_t s[2] = {0, 0};
  const bool ok = NAV_get_setup(s);
  *hdg = s[0];
  *scl = s[1];
  return ok;
}

}  // namespace

extern "C" {

// Receivers that have no glideslope: no deviation.
void nav_tst_get_gs_vdi(GFX_ctx* c, const uint8_t* font) {
  nav_scr_begin(c, font, 24, "NAV_get_gs_vdi");
  nav_scr_row(2);
  const uint8_t rcvr[2] = {0, 4};
  for (int n = 0; n < 2; ++n) {
    nav_gs_vdi v = {0, 0.0f};
    NAV_get_gs_vdi(rcvr[n], &v);
    nav_scr_line("%d Expected %d Actual %d  %s", n, 1, v.flag, nav_vd(nav_chk_e(1, v.flag)));
  }
}

// The GPS as the course source: no receiver deviation.
void nav_tst_get_vlc_cdi(GFX_ctx* c, const uint8_t* font) {
  nav_scr_begin(c, font, 40, "NAV_get_vlc_cdi");
  nav_scr_row(2);
  nav_vlc_cdi v = {};
  v.dev = 5.0f;
  v.brg = 0;
  NAV_get_vlc_cdi(&v);
  const int n = 0;
  const uint8_t src = NAV_get_cdi_src();
  if (src == 1 || src == 2) {
    nav_scr_line("Coverage Test");
    return;
  }
  nav_scr_line("%d cdi Expected %f Actual %f  %s", n, 0.0, v.dev, nav_vd(nav_chk_r(0.0, v.dev)));
  nav_scr_line("%d nav_flag Expected %d Actual %d  %s", n, 1, v.nav_flag, nav_vd(nav_chk_e(1, v.nav_flag)));
  nav_scr_line("%d to_fr_flg Expected %d Actual %d  %s", n, 2, v.to_from, nav_vd(nav_chk_e(2, v.to_from)));
}

// The selected course to a waypoint that is not the active one: nothing is sent.
void nav_tst_set_goto_crs(GFX_ctx* c, const uint8_t* font) {
  nav_scr_begin(c, font, 55, "NAV_set_goto_crs");
  nav_scr_row(2);
  NAV_set_goto_crs(1000, 0.0f);
  NAV_set_goto_crs(1000, 255.0f);
  nav_scr_line("Coverage Test");
}

void nav_tst_set_hdg_ref(GFX_ctx* c, const uint8_t* font) {
  nav_scr_begin(c, font, 56, "NAV_set_hdg_ref");
  nav_scr_row(2);
  uint8_t hdg = 0, scl = 0;
  if (stored_setup(&hdg, &scl) && g_hdg_found == NO_SETTING) g_hdg_found = hdg;
  const uint8_t ref[3] = {0, 1, 2}, want[3] = {0, 1, 1};
  for (int n = 0; n < 3; ++n) {
    stored_setup(&hdg, &scl);
    if (hdg != ref[n]) NAV_set_hdg_ref(ref[n]);
    tsk_usr_suspend(SETTLE_MS);
    const uint8_t got = NAV_hdg_ref();
    nav_scr_line("%d Expected %d Actual %d  %s", n, want[n], got, nav_vd(nav_chk_t(want[n], got)));
  }
}

// The mode setter without navigation data (its closed path): nothing is stored.
void nav_tst_set_mode(GFX_ctx* c, const uint8_t* font) {
  nav_scr_begin(c, font, 57, "NAV_set_mode");
  nav_scr_row(2);
  const uint8_t was = nav_intf_is_open();
  nav_intf_set_open(0);
  for (uint8_t m : {uint8_t{0}, uint8_t{0}, uint8_t{1}}) NAV_set_mode(m);
  nav_intf_set_open(was);
  nav_scr_line("Coverage Test");
}

void nav_tst_set_scale(GFX_ctx* c, const uint8_t* font) {
  nav_scr_begin(c, font, 58, "NAV_set_scale");
  nav_scr_row(2);
  uint8_t hdg = 0, scl = 0;
  if (stored_setup(&hdg, &scl) && g_scl_found == NO_SETTING) g_scl_found = scl;
  const uint8_t req[3] = {0, 4, 5};
  for (int n = 0; n < 3; ++n) {
    stored_setup(&hdg, &scl);
    if (scl != req[n]) NAV_set_scale(req[n]);
    tsk_usr_suspend(SETTLE_MS);
    uint8_t sel = 0, code = 0;
    float s = 0;
    NAV_get_scale(&sel, &code, &s);
    nav_scr_line("%d Expected %e Actual %e  %s", n, 2.0, s, nav_vd(nav_chk_r(2.0, s)));
  }
}

void nav_tst_restore_settings(void) {
  uint8_t hdg = 0, scl = 0;
  const bool ok = stored_setup(&hdg, &scl);
  if (g_hdg_found != NO_SETTING && ok && hdg != g_hdg_found) NAV_set_hdg_ref(static_cast<uint8_t>(g_hdg_found));
  if (g_scl_found != NO_SETTING && ok && scl != g_scl_found) NAV_set_scale(static_cast<uint8_t>(g_scl_found));
  g_hdg_found = g_scl_found = NO_SETTING;
}

void nav_tst_wpt_ofst(GFX_ctx* c, const uint8_t* font) {
  nav_scr_begin(c, font, 63, "NAV_wpt_ofst");
  nav_scr_row(2);
  double out[2] = {0, 0};
  NAV_wpt_ofst(NAV_INVALID_WPT, 1000.0f, 0.0f, out);
  nav_scr_line("Coverage Test");
}

// Every navigation client function once with the interface closed; each reader must give its
// closed answer (counted, not printed).
void nav_tst_closed(GFX_ctx* c, const uint8_t* font) {
  nav_scr_begin(c, font, 64, "NAV interface closed test for coverage");
  nav_intf_set_open(0);
  uint8_t b8[8] = {}, copy = 1;
  float f = 0, g = 0, h = 0, k = 0, p2[2] = {0, 0};
  double d2[2] = {0, 0};
  int32_t sec = 0;
  uint16_t u16 = 0;
  nav_chk(!NAV_changed(&copy));
  nav_chk(!NAV_user_modified(&copy));
  nav_chk_e(0, static_cast<int64_t>(NAV_corr(0) != 0.0f));
  nav_chk_e(0, NAV_corr_sc(0));
  nav_chk(!NAV_get_alrm(b8));
  nav_chk(!NAV_get_hold_time(&u16));
  nav_chk(!NAV_get_obs(&f));
  uint8_t sel = 0, code = 0;
  nav_chk(!NAV_get_scale(&sel, &code, &f));
  nav_chk(!NAV_get_setup(b8));
  nav_chk(!NAV_is_leg_ptk(0));
  nav_chk(!NAV_leg_data(0, &f, &g, &h, &sec));
  nav_chk_e(2, NAV_susp_mode());
  nav_chk_e(0, NAV_get_angle(1, 1, &f));
  nav_chk(!NAV_get_dst(1, &f));
  nav_chk_e(0, NAV_hdg_ref());
  NAV_state_type st;
  NAV_get_state(&st);
  nav_chk_e(NAV_INVALID, st.validity);
  static uint8_t rte[NAV_ACTV_RTE_SIZE];
  nav_intf_get_actv_rte(rte);
  NAV_rte_wpt_to_vnav_pt(3, rte);
  NAV_vnav_prev_rte_wpt(3, rte);
  static sync_state rec;
  nav_chk(!nav_get_sync_state(&rec));
  nav_chk_e(NAV_LEG_NONE, NAV_get_actv_rte_wpt());
  nav_chk_e(NAV_INVALID_WPT, NAV_get_actv_wpt_idx());
  nav_chk(!NAV_get_cdi(&f));
  nav_chk_e(0, NAV_get_cdi_appr_gain());
  nav_chk(!NAV_get_cdi_scale_info(&code, &sel));
  nav_chk(!NAV_get_forced_obs(&f));
  nav_chk(!NAV_get_gofrom(d2));
  nav_chk(!NAV_get_obs_to(d2));
  nav_chk_e(4, NAV_get_hold_actn());
  nav_chk_e(NAV_LEG_NONE, NAV_get_map_leg());
  nav_chk_e(0, NAV_get_mode());
  nav_chk(!NAV_get_node_posn(0, p2));
  nav_chk(!NAV_get_obi(&f, &g));
  nav_chk_e(0, NAV_get_rs_data(&f, &g, &h, &k));
  nav_chk_e(4, NAV_get_sts_alert(&f, &g, b8));
  nav_chk_e(2, NAV_get_to_from());
  uint8_t flag = 0;
  nav_chk_e(0, NAV_get_waas_vert_dev(&f, &g, &h, &flag));
  uint8_t wind[NAV_WIND_SIZE];
  nav_chk_e(0, NAV_get_wind(wind));
  nav_chk(!NAV_get_wpt_elev(0, &f));
  nav_chk(!NAV_get_xtk(&f));
  nav_vlc_cdi vlc = {};
  NAV_get_vlc_cdi(&vlc);
  nav_gs_vdi gs = {};
  NAV_get_gs_vdi(2, &gs);
  nav_chk(!NAV_set_hdg_ref(1));
  nav_chk(!NAV_set_scale(1));
  nav_chk(!NAV_set_goto_crs(1000, 0.0f));
  nav_chk(!NAV_set_mode(0));
  // The computations read no region; they run all the same.
  const float a[2] = {0.1f, 0.1f}, b[2] = {0.2f, 0.2f};
  nav_proj_type proj;
  NAV_project(a, b, a, &proj);
  nav_arc_intercept(a, 0.0f, b, 1000.0f, 0, p2);
  nav_gc_crs_int(a, 0.0f, b, 1.0f, p2);
  nav_direct(a, 1000.0f, 0.0f, p2);
  nav_fe_posn_ofst(a, 0.0f, 0.0f, p2);
  float n3[3], e3[3];
  nav_nrth_east(a, n3, e3);
  nav_unit_v(a, p2);
  const double pd[2] = {0.1, 0.1}, qd[2] = {0.2, 0.2};
  NAV_geodesic(pd, qd, 1, &f, &g);
  NAV_lat_lon_ofst(pd, 1000.0f, 0.0f, 1, d2);
  NAV_wpt_ofst(NAV_INVALID_WPT, 1000.0f, 0.0f, d2);
  NAV_calc_fd_posn(pd, 1000.0f, qd, 0.0f, d2);
  NAV_calc_alt_bias(101325.0f);
  NAV_calc_press(0.0f);
  nav_wind w;
  NAV_calc_wind(0, 0, 0, 0, &w);
  nav_air_data ad = {};
  NAV_dalt_tas(&ad);
  nav_intf_set_open(1);
  nav_scr_line("Coverage Test");
}

}  // extern "C"
