// The navigation unit tests of the region readers: each plants its values into the test region
// (a clean region without a route, see nav_test_rgn) and checks what the client function reads.
#include <cmath>
#include <cstring>

#include "nav_intf.h"
#include "nav_intf_rqst.h"
#include "nav_intf_tst.h"
#include "nav_sync.h"
#include "nav_test_cases.h"
#include "nav_test_rgn.h"
#include "nav_test_scr.h"
#include "tsk_usr.h"

namespace {

// Runs the navigation client's read functions against planted data and prints expected, actual and
// verdict on the test screen. Each nav_tst_ function starts with nav_scr_begin, writes raw bytes
// with the nav_put_ calls, calls its reader and hands the results to the line_ or labelled_
// helpers, which compare and print in one step. The shared state is the region and the interface's
// open flag. Cases within a test run in order on the same region, so a later case keeps whatever
// an earlier one planted and did not overwrite. Tests that need a route call plant_route first,
// then add their own values.
constexpr double REL_TOL = 1.0 / 1048576.0;
// This is 2^31 / pi rounded to float, the scaled angle counts in one radian. Planting 4352 /
// SC_PER_RAD gives about 6.37e-6 rad, which must come back as 4352.
constexpr float SC_PER_RAD = 683565248.0f;

// Three kinds of offset share this enum. The OFS_ values count from the start of the region, the
// LEG_OFS_ values from the start of one leg and go through leg_at, and the RTE_ values from the
// start of the route copy and go through rte_at. Mixing them plants a value in the wrong place
// without any error.
enum : uint32_t {
  OFS_HDG_LEG_REF = 805,
  OFS_TRUE_NORTH = 126,
  OFS_TRK_ERR_OK = 677,
  OFS_SUSP = 818,
  OFS_FORCED = 652,
  OFS_GOFROM = 856,
  OFS_OBS_TO = 872,
  OFS_OBS_CRS = 660,
  OFS_RS = 780, OFS_RS_RATE = 788, OFS_RS_TS = 796, OFS_RS_RES = 773,
  OFS_ALRT_RES = 508,
  // OFS_GAIN_TBL and OFS_VSCALE are the same address, 23172. Entry 0 of the gain table is
  // therefore the first byte of the vertical scale float, and a test that plants both overwrites
  // one with the other.
  OFS_GAIN_K = 373, OFS_GAIN_TBL = 23172, OFS_APPR = 101, OFS_VERT_STS = 23163,
  OFS_VDEV = 23164, OFS_VDEV_RATE = 23168, OFS_VSCALE = 23172,
  OFS_MAP_WPT = 14924, OFS_MAP_ELEV = 14944,
  LEG_OFS_HAS_ELEV = 2, LEG_OFS_ELEV = 32,
  // The active-route copy: its count and the 72-byte points (waypoint byte at 124, value at 176).
  RTE_CNT = 8, RTE_PT_WPT = 124, RTE_PT_VAL = 176, RTE_PT_SIZE = 72,
};

// Region offset of a byte of the active-route copy (header, then the route-synchronisation part).
uint32_t rte_at(uint32_t at) {
  // The copy is contiguous for the client but lies in two separate pieces in the region. Offsets
  // below NAV_ACTV_RTE_HDR map into the first piece; the first offset past it lands exactly on
  // NAV_OFS_RTE_SYNC.
  return at < NAV_ACTV_RTE_HDR ? NAV_OFS_RTE_HDR + at : NAV_OFS_RTE_SYNC + (at - NAV_ACTV_RTE_HDR);
}

// A valid route of `legs` legs, leg `actv` active, its along-track values stamped now.
void plant_route(uint8_t legs, uint8_t actv) {
  // State 1 is the ordinary route. Tests that need a direct-to plant 3 here, and 0 takes the route
  // away again.
  nav_put_u8(NAV_OFS_RTE_STATE, 1);
  nav_put_u8(NAV_OFS_LEG_CNT, legs);
  nav_put_u8(NAV_OFS_ACTV_LEG, actv);
  nav_put_u32(NAV_OFS_FROM_WPT, 1233);
  nav_put_u32(NAV_OFS_TO_WPT, 1234);
  // Both stamps come from the timer at planting time, so call this shortly before the read. Code
  // that loops for long has to renew the stamp itself, as nav_tst_get_waas_vert_dev does.
  nav_put_u32(NAV_OFS_ATK_TS, tsk_usr_get_timer());
  nav_put_u32(NAV_OFS_BRG_TS, tsk_usr_get_timer());
}

// Legs lie back to back, NAV_LEG_SIZE bytes each, with n counting from 0. Nothing checks n against
// the planted leg count, so the caller must keep it in range.
uint32_t leg_at(uint32_t n, uint32_t field) { return NAV_OFS_LEGS + NAV_LEG_SIZE * n + field; }

// The comparison gets the 64-bit values; the casts only suit them to %d, so the printed numbers
// are cut to int. Use line_l for values that should be shown as long.
void line_i(int n, int64_t want, int64_t got) {
  nav_scr_line("%d Expected %d Actual %d  %s", n, static_cast<int>(want), static_cast<int>(got), nav_vd(nav_chk_e(want, got)));
}
void line_l(int n, int64_t want, int64_t got) {
  nav_scr_line("%d Expected %ld Actual %ld  %s", n, static_cast<long>(want), static_cast<long>(got), nav_vd(nav_chk_e(want, got)));
}
// Both arguments are doubles. Callers pass float literals such as 0.0123f as the expected value,
// so it carries the same rounding as the float that was planted.
void line_f(int n, double want, double got) { nav_scr_line("%d Expected %f Actual %f  %s", n, want, got, nav_vd(nav_chk_r(want, got))); }
void line_e(int n, double want, double got) { nav_scr_line("%d Expected %e Actual %e  %s", n, want, got, nav_vd(nav_chk_r(want, got))); }
// The format is a run-time pointer, so it must take exactly three %d and one %s, in the order case
// number, expected, actual, verdict. A mismatch is undefined behaviour.
void labelled_i(const char* fmt, int n, int want, int got) { nav_scr_line(fmt, n, want, got, nav_vd(nav_chk_e(want, got))); }
// Here the format must be one %d, two floating conversions and one %s. Integer arguments are fine,
// since the parameters convert them to double.
void labelled_f(const char* fmt, int n, double want, double got) { nav_scr_line(fmt, n, want, got, nav_vd(nav_chk_r(want, got))); }

}  // namespace

extern "C" {

void nav_tst_changed(GFX_ctx* c, const uint8_t* font) {
  nav_scr_begin(c, font, 6, "NAV_changed");
  // The region holds revision 5. A caller's copy of 4 differs and must report 1, while a copy of 5
  // must report 0.
  nav_put_u8(NAV_OFS_CHG, 5);
  uint8_t copy = 4;
  line_i(0, 1, NAV_changed(&copy));
  // The copy is set again by hand, so the second case does not depend on whether the first call
  // updated it.
  copy = 5;
  line_i(1, 0, NAV_changed(&copy));
}

void nav_tst_corr(GFX_ctx* c, const uint8_t* font) {
  nav_scr_begin(c, font, 7, "NAV_corr");
  nav_put_f32(NAV_OFS_MAG_VAR, 0.0123f);
  nav_put_f32(NAV_OFS_USR_VAR, 0.29547f);
  // Selector 0 returns the magnetic variation, 2 the user's variation, and 1 no correction at all,
  // hence 0.0 although both variations are planted.
  line_f(0, 0.0123f, NAV_corr(0));
  line_f(1, 0.29547f, NAV_corr(2));
  line_f(2, 0.0, NAV_corr(1));
}

void nav_tst_corr_sc(GFX_ctx* c, const uint8_t* font) {
  nav_scr_begin(c, font, 8, "NAV_corr_sc");
  nav_put_f32(NAV_OFS_MAG_VAR, 4352.0f / SC_PER_RAD);
  nav_put_f32(NAV_OFS_USR_VAR, 2342.0f / SC_PER_RAD);
  // The selectors are those of nav_tst_corr, with the result in scaled counts instead of radians.
  line_l(0, 4352, NAV_corr_sc(0));
  line_l(1, 2342, NAV_corr_sc(2));
  line_l(2, 0, NAV_corr_sc(1));
}

void nav_tst_get_actv_rte_wpt(GFX_ctx* c, const uint8_t* font) {
  nav_scr_begin(c, font, 14, "NAV_get_actv_rte_wpt");
  nav_scr_row(2);
  nav_put_u8(NAV_OFS_ACTV_LEG, 5);
  line_i(0, 5, NAV_get_actv_rte_wpt());
}

void nav_tst_get_actv_wpt_idx(GFX_ctx* c, const uint8_t* font) {
  nav_scr_begin(c, font, 15, "NAV_get_actv_wpt_idx");
  nav_scr_row(2);
  nav_put_u32(NAV_OFS_TO_WPT, 8);
  line_l(0, 8, NAV_get_actv_wpt_idx());
}

// The alarm record: its distance, then its flag.
void nav_tst_get_alrm(GFX_ctx* c, const uint8_t* font) {
  nav_scr_begin(c, font, 16, "NAV_get_alrm");
  nav_put_f32(NAV_OFS_ALRM, 5435.23f);
  // The flag is the byte right after the four-byte distance, and the client's record keeps the
  // same layout, so rec[4] is read back below.
  nav_put_u8(NAV_OFS_ALRM + 4, 1);
  uint8_t rec[8] = {};
  const bool v = NAV_get_alrm(rec);
  float dst;
  // The record is a plain byte array, so the float is copied out rather than read through a cast
  // pointer, which would break alignment and aliasing rules.
  memcpy(&dst, rec, 4);
  line_i(0, 1, v);
  // Without a valid record the remaining two lines are left out, so the screen then shows only the
  // failed validity line.
  if (!v) return;
  line_f(0, 5435.23f, dst);
  line_i(0, 1, rec[4]);
}

// Bearing to the waypoint, desired track and track angle error, true (no correction).
void nav_tst_get_angle(GFX_ctx* c, const uint8_t* font) {
  nav_scr_begin(c, font, 17, "NAV_get_angle");
  nav_scr_row(2);
  plant_route(4, 1);
  nav_put_f32(NAV_OFS_BRG, 0.25f);
  nav_put_f32(NAV_OFS_DTK, 0.45f);
  // The track error uses this track, not NAV_OFS_DTK: 1.0 - 0.25 ground track = 0.75. Had the 0.45
  // been used, the result would be 0.20.
  nav_put_f32(NAV_OFS_DTK_NOW, 1.0f);
  nav_put_f32(NAV_OFS_GND_TRK, 0.25f);
  nav_put_u8(OFS_TRK_ERR_OK, 1);
  const float want[3] = {0.25f, 0.45f, 0.75f};
  for (uint8_t k = 0; k < 3; ++k) {
    float a = 0;
    // The second argument 1 selects no correction, the same selector that gives 0 in NAV_corr, so
    // the planted angles must come back unchanged.
    const uint8_t v = NAV_get_angle(k, 1, &a);
    line_i(k, 1, v);
    if (v) line_f(k, want[k], a);
  }
}

// A cross-track distance of 0.9 nm on the 1 nm scale, under the scale limit 2.0.
void nav_tst_get_cdi(GFX_ctx* c, const uint8_t* font) {
  nav_scr_begin(c, font, 18, "NAV_get_cdi");
  nav_scr_row(2);
  plant_route(4, 1);
  nav_put_u8(NAV_OFS_SCL_SEL, 2);
  nav_put_u8(NAV_OFS_SCL_PHASE, 5);
  nav_put_f32(NAV_OFS_SCL_LMT, 2.0f);
  // 1666.7902 m / 1852 m per nautical mile = 0.899995, a full scale of 1 nm giving a deviation of
  // about 0.9.
  nav_put_f32(NAV_OFS_XTK, 1666.7902f);
  float dev = 0;
  const bool v = NAV_get_cdi(&dev);
  line_i(0, 1, v);
  // The planted distance is about 5.9e-6 off 0.9 in relative terms, so this line makes its own
  // comparison with a limit of 1e-5. The sign counts too: -0.9 would give a relative error of 2.
  if (v) nav_scr_line("%d Expected %f Actual %f  %s", 0, 0.9, dev, nav_vd(nav_chk(std::fabs(dev - 0.9) / 0.9 < 1e-5)));
}

void nav_tst_get_cdi_appr_gain(GFX_ctx* c, const uint8_t* font) {
  nav_scr_begin(c, font, 19, "NAV_get_cdi_appr_gain");
  nav_scr_row(2);
  // Approach table index, its entry, the approach kind and the vertical status.
  struct gain_case {
    uint8_t k, entry, appr, vert, want;
  };
  // The result is 1 when the approach kind is 3, when the vertical status is 0, or when the
  // indexed entry is 1. The third and fifth cases have none of these and expect 0.
  static const gain_case CASES[] = {{0, 0, 3, 1, 1}, {0, 0, 0, 0, 1}, {0, 0, 0, 1, 0}, {1, 1, 0, 1, 1}, {2, 0, 0, 1, 0}};
  int n = 0;
  for (const gain_case& k : CASES) {
    nav_put_u8(OFS_GAIN_K, k.k);
    // Entries are 8 bytes apart, so index 1 writes to 23180 and index 2 to 23188. The 1 left in
    // entry 1 by the fourth case must not affect the fifth, which reads entry 2.
    nav_put_u8(OFS_GAIN_TBL + 8u * k.k, k.entry);
    nav_put_u8(OFS_APPR, k.appr);
    nav_put_u8(OFS_VERT_STS, k.vert);
    labelled_i("%d Approach Status: Expected %d Actual %d  %s", n++, k.want, NAV_get_cdi_appr_gain());
  }
}

void nav_tst_get_cdi_scale_info(GFX_ctx* c, const uint8_t* font) {
  nav_scr_begin(c, font, 20, "NAV_get_cdi_scale_info");
  nav_scr_row(2);
  // Case 0 plants word 1 with phase 0 and expects 1 for both outputs; case 1 plants word 0 with
  // phase 5 and expects 0 for both.
  const uint8_t word[2] = {1, 0}, phase[2] = {0, 5};
  for (int n = 0; n < 2; ++n) {
    nav_put_u8(NAV_OFS_SCL_WORD, word[n]);
    nav_put_u8(NAV_OFS_SCL_PHASE, phase[n]);
    // Neither output is ever expected to be 9, so one that the reader leaves unwritten fails its
    // line.
    uint8_t code = 9, sel = 9;
    NAV_get_cdi_scale_info(&code, &sel);
    const int want = n == 0 ? 1 : 0;
    labelled_f("%d Angular/Linear: Expected %f Actual %f  %s", n, want, code);
    labelled_f("%d Transition:      Expected %f Actual %f  %s", n, want, sel);
  }
}

void nav_tst_get_dst(GFX_ctx* c, const uint8_t* font) {
  nav_scr_begin(c, font, 21, "NAV_get_dst");
  nav_scr_row(2);
  plant_route(4, 1);
  nav_put_f32(NAV_OFS_WPT_DST, 43.532f);
  nav_put_f32(NAV_OFS_XTK, 245.23f);
  const float want[2] = {43.532f, 245.23f};
  // The selector starts at 1: 1 is the distance to the waypoint and 2 the cross-track distance, so
  // the expected value sits at k - 1.
  for (uint8_t k = 1; k <= 2; ++k) {
    float d = 0;
    const bool v = NAV_get_dst(k, &d);
    line_i(k - 1, 1, v);
    if (v) line_f(k - 1, want[k - 1], d);
  }
}

void nav_tst_get_forced_obs(GFX_ctx* c, const uint8_t* font) {
  nav_scr_begin(c, font, 22, "NAV_get_forced_obs");
  nav_scr_row(2);
  nav_put_u8(NAV_OFS_MODE, 1);
  // This field is four bytes wide, unlike the one-byte mode above it. With both set to 1 the
  // reader must return the planted OBS course.
  nav_put_u32(OFS_FORCED, 1);
  nav_put_f32(NAV_OFS_OBS, 2.53f);
  float crs = 0;
  const bool v = NAV_get_forced_obs(&crs);
  line_i(0, 1, v);
  if (v) line_f(0, 2.53f, crs);
}

// The go-from point of a direct-to.
void nav_tst_get_gofrom(GFX_ctx* c, const uint8_t* font) {
  nav_scr_begin(c, font, 23, "NAV_get_gofrom");
  nav_scr_row(2);
  nav_put_u8(NAV_OFS_RTE_STATE, 3);
  // 1e25f marks a coordinate that is not set. Case 1 plants it in the latitude only and keeps a
  // normal longitude, so the latitude alone must make the point invalid.
  const float lat[2] = {1.32f, 1e25f};
  for (int n = 0; n < 2; ++n) {
    nav_put_f32(OFS_GOFROM, lat[n]);
    nav_put_f32(OFS_GOFROM + 4, 0.12f);
    double p[2] = {0, 0};
    const bool v = NAV_get_gofrom(p);
    const int want = n == 0 ? 1 : 0;
    line_i(n, want, v);
    if (!want) continue;
    // The expected value is the float widened to double, so it prints as 1.3200000525, not
    // 1.3200000000. REL_TOL appears only in the printed text, as 0.000000954, and is not passed to
    // nav_chk_r.
    nav_scr_line("%d GoFrom Lat:  Expected %13.10f Actual %13.10f  %s (TOL %.9f)", n, double{1.32f}, p[0], nav_vd(nav_chk_r(1.32f, p[0])), REL_TOL);
    nav_scr_line("%d GoFrom Long: Expected %13.10f Actual %13.10f  %s (TOL %.9f)", n, double{0.12f}, p[1], nav_vd(nav_chk_r(0.12f, p[1])), REL_TOL);
  }
}

void nav_tst_get_hold_actn(GFX_ctx* c, const uint8_t* font) {
  nav_scr_begin(c, font, 25, "NAV_get_hold_actn");
  nav_scr_row(2);
  // Mode, suspend mode and the active leg's type.
  struct hold_case {
    uint8_t mode, susp, type, want;
  };
  // Mode 1 gives 1 whatever the rest holds, and suspend mode 1 gives 2. With suspend mode 2 the
  // leg type decides: 15 gives 3, 3 gives 4, and 12, 7 and 20 give 5.
  static const hold_case CASES[] = {{1, 2, 12, 1}, {0, 1, 12, 2}, {0, 2, 12, 5}, {0, 2, 15, 3},
                                    {0, 2, 7, 5},  {0, 2, 20, 5}, {0, 2, 3, 4}};
  // The index stays 0 through all the cases. In nav_tst_susp_mode a value of 0xFF here changes the
  // reported suspend mode from 1 to 2.
  nav_put_u8(NAV_OFS_REPL_IDX, 0);
  int n = 0;
  for (const hold_case& k : CASES) {
    nav_put_u8(NAV_OFS_MODE, k.mode);
    nav_put_u8(OFS_SUSP, k.susp);
    nav_put_u8(NAV_OFS_ACTV_TYPE, k.type);
    labelled_i("%d Next Hold Action: Expected %d Actual %d  %s", n++, k.want, NAV_get_hold_actn());
  }
}

void nav_tst_get_hold_time(GFX_ctx* c, const uint8_t* font) {
  nav_scr_begin(c, font, 26, "NAV_get_hold_time");
  nav_scr_row(2);
  // The timer is read once and used for both stamps, so their difference is exactly 22000 ms
  // however long the test takes to print.
  const uint32_t now = tsk_usr_get_timer();
  nav_put_u32(NAV_OFS_UPDT, now);
  for (int n = 0; n < 2; ++n) {
    // A start 22000 ms before the update stamp must read as 22 s. A start of 0 means no hold is
    // being timed, and the reader must report it as invalid.
    nav_put_u32(NAV_OFS_HOLD_T0, n == 0 ? now - 22000u : 0u);
    uint16_t sec = 0;
    const bool v = NAV_get_hold_time(&sec);
    const int want = n == 0 ? 1 : 0;
    labelled_i("%d Validity:  Expected %d Actual %d  %s", n, want, v);
    if (want) labelled_i("%d Hold Time: Expected %d Actual %d  %s", n, 22, sec);
  }
}

void nav_tst_get_map_leg(GFX_ctx* c, const uint8_t* font) {
  nav_scr_begin(c, font, 27, "NAV_get_map_leg");
  nav_scr_row(2);
  nav_put_u8(NAV_OFS_MAP_LEG, 6);
  labelled_i("%d MAP Leg: Expected %d Actual %d  %s", 0, 6, NAV_get_map_leg());
}

void nav_tst_get_mode(GFX_ctx* c, const uint8_t* font) {
  nav_scr_begin(c, font, 28, "NAV_get_mode");
  nav_scr_row(2);
  nav_put_u8(NAV_OFS_MODE, 1);
  line_i(0, 1, NAV_get_mode());
}

// The end of leg 0 of a two-leg route; then node 5 of a route without legs.
void nav_tst_get_node_posn(GFX_ctx* c, const uint8_t* font) {
  nav_scr_begin(c, font, 29, "NAV_get_node_posn");
  nav_scr_row(2);
  plant_route(2, 0);
  // The end point is two floats in a row, latitude then longitude, and both lie in leg 0.
  nav_put_f32(leg_at(0, NAV_LEG_OFS_END), 1.23f);
  nav_put_f32(leg_at(0, NAV_LEG_OFS_END + 4), -0.45f);
  float p[2] = {0, 0};
  bool v = NAV_get_node_posn(0, p);
  line_i(0, 1, v);
  if (v) {
    line_f(0, 1.23f, p[0]);
    line_f(0, -0.45f, p[1]);
  }
  // Only the leg count changes; the route state and the planted end point stay. Node 5 must be
  // refused because it lies beyond the count.
  nav_put_u8(NAV_OFS_LEG_CNT, 0);
  v = NAV_get_node_posn(5, p);
  line_i(1, 0, v);
}

// The bearing to the active waypoint on a valid route; then without a route.
void nav_tst_get_obi(GFX_ctx* c, const uint8_t* font) {
  nav_scr_begin(c, font, 30, "NAV_get_obi");
  nav_scr_row(2);
  // The valid case has to run first. Case 1 only clears the route state and keeps the other values
  // from plant_route, so the state alone must make the bearing invalid.
  for (int n = 0; n < 2; ++n) {
    if (n == 0) plant_route(4, 1);
    else nav_put_u8(NAV_OFS_RTE_STATE, 0);
    nav_put_f32(NAV_OFS_BRG, 1.2f);
    // No rate is planted and 0.0 is expected, so starting at 9 shows whether the reader really
    // writes it.
    float crs = 0, rate = 9;
    const bool v = NAV_get_obi(&crs, &rate);
    const int want = n == 0 ? 1 : 0;
    labelled_i("%d Validity:      Expected %d Actual %d  %s", n, want, v);
    if (!want) continue;
    labelled_f("%d Bearing:       Expected %f Actual %f  %s", n, 1.2f, crs);
    labelled_f("%d Bearing Rate: Expected %f Actual %f  %s", n, 0.0, rate);
  }
}

void nav_tst_get_obs(GFX_ctx* c, const uint8_t* font) {
  nav_scr_begin(c, font, 31, "NAV_get_obs");
  nav_scr_row(2);
  nav_put_f32(NAV_OFS_OBS, 2.134f);
  float crs = 0;
  NAV_get_obs(&crs);
  line_f(0, 2.134f, crs);
}

// The OBS point in OBS mode off a direct-to; the same point in route mode and an unset one are
// not valid.
void nav_tst_get_obs_to(GFX_ctx* c, const uint8_t* font) {
  nav_scr_begin(c, font, 32, "NAV_get_obs_to");
  nav_scr_row(2);
  struct obs_case {
    float lat, lon;
    uint8_t mode, want;
  };
  // Case 1 has mode 0 with zero coordinates, and case 2 has the right mode but 1e25f, the unset
  // mark, in both coordinates. The direct-to state 3 holds for all three.
  static const obs_case CASES[] = {{1.123f, 3.0124f, 1, 1}, {0.0f, 0.0f, 0, 0}, {1e25f, 1e25f, 1, 0}};
  nav_put_u8(NAV_OFS_RTE_STATE, 3);
  int n = 0;
  for (const obs_case& k : CASES) {
    nav_put_u8(NAV_OFS_MODE, k.mode);
    nav_put_f32(OFS_OBS_TO, k.lat);
    nav_put_f32(OFS_OBS_TO + 4, k.lon);
    double p[2] = {0, 0};
    const bool v = NAV_get_obs_to(p);
    labelled_i("%d Validity:       Expected %d Actual %d  %s", n, k.want, v);
    if (k.want) {
      labelled_f("%d Position Lat:  Expected %f Actual %f  %s", n, k.lat, p[0]);
      labelled_f("%d Position Long: Expected %f Actual %f  %s", n, k.lon, p[1]);
    }
    ++n;
  }
}

void nav_tst_get_rs_data(GFX_ctx* c, const uint8_t* font) {
  nav_scr_begin(c, font, 33, "NAV_get_rs_data");
  nav_scr_row(2);
  plant_route(4, 1);
  nav_put_f32(OFS_RS, 0.324f);
  // The value has a time stamp of its own, separate from the two that plant_route sets.
  nav_put_u32(OFS_RS_TS, tsk_usr_get_timer());
  nav_put_u8(OFS_RS_RES, 1);
  float v = 0, rate = 9;
  // The last two outputs are optional here and passed as null. The value and rate lines print
  // whatever the result is, so a failed read shows up in them as 0 and 9.
  const uint8_t r = NAV_get_rs_data(&v, &rate, nullptr, nullptr);
  line_i(0, 1, r);
  line_f(0, 0.324f, v);
  line_f(0, 0.0, rate);
}

void nav_tst_get_scale(GFX_ctx* c, const uint8_t* font) {
  nav_scr_begin(c, font, 34, "NAV_get_scale");
  nav_scr_row(2);
  nav_put_u8(NAV_OFS_SCL_SEL, 3);
  nav_put_u8(NAV_OFS_SCL_PHASE, 5);
  // The limit of 2.0 is above the 0.3 that selection 3 stands for, so it must not change the
  // current scale.
  nav_put_f32(NAV_OFS_SCL_LMT, 2.0f);
  uint8_t sel = 0, code = 0;
  float scale = 0;
  NAV_get_scale(&sel, &code, &scale);
  labelled_i("%d slctd_scale Expected %d Actual %d  %s", 0, 3, sel);
  labelled_i("%d eqv_scale Expected %d Actual %d  %s", 0, 3, code);
  labelled_f("%d crnt_scale Expected %f Actual %f  %s", 0, 0.3f, scale);
}

void nav_tst_get_setup(GFX_ctx* c, const uint8_t* font) {
  nav_scr_begin(c, font, 35, "NAV_get_setup");
  nav_scr_row(2);
  nav_put_u8(NAV_OFS_SETUP, 0);
  nav_put_u8(NAV_OFS_SETUP + 1, 1);
  // Both bytes start at 9, which matches neither planted value, so a byte that is not written
  // fails.
  uint8_t s[2] = {9, 9};
  NAV_get_setup(s);
  line_i(0, 0, s[0]);
  line_i(1, 1, s[1]);
}

void nav_tst_get_state(GFX_ctx* c, const uint8_t* font) {
  nav_scr_begin(c, font, 36, "NAV_get_state");
  NAV_state_type st;
  // The reader is only run through no route, a route and a direct-to. Nothing in st is compared,
  // so the test gives no verdict on its contents.
  for (uint8_t s : {uint8_t{0}, uint8_t{1}, uint8_t{3}}) {
    nav_put_u8(NAV_OFS_RTE_STATE, s);
    NAV_get_state(&st);
  }
  nav_scr_line("Coverage Test");
}

void nav_tst_get_sts_alert(GFX_ctx* c, const uint8_t* font) {
  nav_scr_begin(c, font, 37, "NAV_get_sts_alert");
  nav_put_u8(OFS_ALRT_RES, 2);
  // All three outputs are passed as null; only the returned code, planted as 2, is checked.
  line_i(0, 2, NAV_get_sts_alert(nullptr, nullptr, nullptr));
}

// The synchronisation record read from the region: OBS mode toward waypoint 1, the position
// pair, the OBS course, the suspend mode and the user revision.
void nav_tst_get_sync_state(GFX_ctx* c, const uint8_t* font) {
  nav_scr_begin(c, font, 38, "nav_get_sync_state");
  nav_put_u8(NAV_OFS_MODE, 1);
  nav_put_u32(NAV_OFS_TO_WPT, 1);
  nav_put_f32(NAV_OFS_SYNC_POSN, 1.0f);
  nav_put_f32(NAV_OFS_SYNC_POSN + 4, -1.0f);
  nav_put_f32(OFS_OBS_CRS, 2.0f);
  nav_put_u8(OFS_SUSP, 0);
  nav_put_u8(NAV_OFS_USR_MOD, 3);
  static sync_state rec;
  nav_get_sync_state(&rec);
  const uint8_t* r = rec.b;
  uint32_t wpt;
  float lat, lon, obs;
  // The record is read at the NAV_SYNC_ byte offsets, which are separate from the NAV_OFS_ region
  // offsets planted above. If the record layout changes, these copies must follow.
  memcpy(&wpt, r + NAV_SYNC_WPT, 4);
  memcpy(&lat, r + NAV_SYNC_POSN, 4);
  memcpy(&lon, r + NAV_SYNC_POSN + 4, 4);
  memcpy(&obs, r + NAV_SYNC_CRS, 4);
  nav_scr_line("mode: Expected %d Actual %d  %s", 1, r[NAV_SYNC_MODE], nav_vd(nav_chk_e(1, r[NAV_SYNC_MODE])));
  nav_scr_line("goto_wpt: Expected %lu Actual %lu  %s", 1ul, static_cast<unsigned long>(wpt), nav_vd(nav_chk_e(1, wpt)));
  nav_scr_line("from_posn.lat: Expected %f Actual %f  %s", 1.0, lat, nav_vd(nav_chk_r(1.0, lat)));
  nav_scr_line("from_posn.lon: Expected %f Actual %f  %s", -1.0, lon, nav_vd(nav_chk_r(-1.0, lon)));
  nav_scr_line("obs: Expected %f Actual %f  %s", 2.0, obs, nav_vd(nav_chk_r(2.0, obs)));
  nav_scr_line("hold_actn: Expected %d Actual %d  %s", 0, r[NAV_SYNC_SUSP], nav_vd(nav_chk_e(0, r[NAV_SYNC_SUSP])));
  // The user revision is planted at NAV_OFS_USR_MOD and must arrive in the record's NAV_SYNC_CHG
  // byte.
  nav_scr_line("usr_rev: Expected %d Actual %d  %s", 3, r[NAV_SYNC_CHG], nav_vd(nav_chk_e(3, r[NAV_SYNC_CHG])));
}

// No route, then a route flown to, from, and to with the to/from flag held.
void nav_tst_get_to_from(GFX_ctx* c, const uint8_t* font) {
  nav_scr_begin(c, font, 39, "NAV_get_to_from");
  nav_scr_row(2);
  struct tf_case {
    uint8_t state, to_from, flag4, want;
  };
  // The result is 2 without a route, 0 for to and 1 for from, so a planted to/from byte of 1 reads
  // back as 0. With NAV_OFS_FLAG4 set, the same byte gives 1.
  static const tf_case CASES[] = {{0, 0, 0, 2}, {1, 1, 0, 0}, {1, 0, 0, 1}, {1, 1, 1, 1}};
  int n = 0;
  for (const tf_case& k : CASES) {
    nav_put_u8(NAV_OFS_RTE_STATE, k.state);
    nav_put_u8(NAV_OFS_TO_FROM, k.to_from);
    nav_put_u8(NAV_OFS_FLAG4, k.flag4);
    line_i(n++, k.want, NAV_get_to_from());
  }
}

// Vertical protection values against the geometry's deviation and its rate.
void nav_tst_get_waas_vert_dev(GFX_ctx* c, const uint8_t* font) {
  nav_scr_begin(c, font, 44, "NAV_get_waas_vert_dev");
  plant_route(4, 1);
  // Only 150 is a usable full scale. Zero, the unset mark 1e25f and NaN must each make the result
  // invalid for all three geometries.
  const float vpl[4] = {150.0f, 0.0f, 1e25f, NAN};
  const float geom[3][2] = {{25.0f, 2.0f}, {90.0f, 0.0f}, {0.0f, 0.0f}};
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 3; ++j) {
      nav_put_f32(OFS_VSCALE, vpl[i]);
      nav_put_f32(OFS_VDEV, geom[j][0]);
      nav_put_f32(OFS_VDEV_RATE, geom[j][1]);
      // The along-track stamp is renewed for each of the twelve reads, so the time spent printing
      // earlier lines does not age it.
      nav_put_u32(NAV_OFS_ATK_TS, tsk_usr_get_timer());
      float dev = 0, scale = 0, ratio = 0;
      uint8_t flag = 0;
      const uint8_t v = NAV_get_waas_vert_dev(&dev, &scale, &ratio, &flag);
      const int want = i == 0 ? 1 : 0;
      nav_scr_line("%d %d Validity:                Expected %d Actual %d  %s", i, j, want, v, nav_vd(nav_chk_e(want, v)));
      // This also keeps the division below from running with a scale of 0 or NaN.
      if (!want) continue;
      nav_scr_line("%d %d Vertical dev (m):        Expected %f Actual %f  %s", i, j, geom[j][0], dev, nav_vd(nav_chk_r(geom[j][0], dev)));
      // The ratio is deviation over scale: 25 / 150 = 0.1667 and 90 / 150 = 0.6. The planted rate
      // plays no part in either expected value.
      const double r = geom[j][0] / vpl[i];
      nav_scr_line("%d %d Vert dev (%% full scle): Expected %f Actual %f  %s", i, j, r, ratio, nav_vd(nav_chk_r(r, ratio)));
    }
  }
}

void nav_tst_get_wind(GFX_ctx* c, const uint8_t* font) {
  nav_scr_begin(c, font, 45, "NAV_get_wind");
  nav_put_u8(NAV_OFS_WIND, 1);
  const float want[3] = {2.34f, 432.93f, 32.2f};
  // The three floats start 4 bytes in, after the validity byte and its padding, at offsets 4, 8
  // and 12. The record read back has the same layout.
  for (int i = 0; i < 3; ++i) nav_put_f32(NAV_OFS_WIND + 4 + 4 * i, want[i]);
  uint8_t rec[NAV_WIND_SIZE] = {};
  const uint8_t v = NAV_get_wind(rec);
  line_i(0, 1, v);
  for (int i = 0; i < 3; ++i) {
    float got;
    memcpy(&got, rec + 4 + 4 * i, 4);
    line_f(0, want[i], got);
  }
}

// An elevation of leg 2, the same with the interface closed, the missed-approach waypoint's, and a
// leg without one.
void nav_tst_get_wpt_elev(GFX_ctx* c, const uint8_t* font) {
  nav_scr_begin(c, font, 46, "NAV_get_wpt_elev");
  nav_scr_row(2);
  plant_route(4, 1);
  nav_put_u8(leg_at(2, LEG_OFS_HAS_ELEV), 1);
  nav_put_f32(leg_at(2, LEG_OFS_ELEV), 456.0f);
  nav_put_u32(OFS_MAP_WPT, 4321);
  nav_put_u8(NAV_OFS_MAP_LEG, 3);
  nav_put_f32(OFS_MAP_ELEV, 123.0f);
  struct elev_case {
    uint8_t open, leg, want;
    float elev;
  };
  // Leg 2 has its own elevation and leg 3, the missed-approach leg, takes the one at OFS_MAP_ELEV.
  // Case 1 repeats the good leg 2, so only the closed interface can make it fail, and leg 1 has
  // nothing planted.
  static const elev_case CASES[] = {{1, 2, 1, 456.0f}, {0, 2, 0, 0.0f}, {1, 3, 1, 123.0f}, {1, 1, 0, 0.0f}};
  const uint8_t was = nav_intf_is_open();
  int n = 0;
  for (const elev_case& k : CASES) {
    nav_intf_set_open(k.open);
    float e = 0;
    const bool v = NAV_get_wpt_elev(k.leg, &e);
    // The open flag is shared state, so it is put back right after the call and before anything is
    // printed. An early exit between the two would leave the interface closed for later tests.
    nav_intf_set_open(was);
    line_i(n, k.want, v);
    if (k.want) line_e(n, k.elev, e);
    ++n;
  }
}

void nav_tst_get_xtk(GFX_ctx* c, const uint8_t* font) {
  nav_scr_begin(c, font, 47, "NAV_get_xtk");
  nav_scr_row(2);
  // As in nav_tst_get_obi, the valid case runs first and the second only clears the route state,
  // with the same distance planted again.
  for (int n = 0; n < 2; ++n) {
    if (n == 0) plant_route(4, 1);
    else nav_put_u8(NAV_OFS_RTE_STATE, 0);
    nav_put_f32(NAV_OFS_XTK, 3.54f);
    float x = 0;
    const bool v = NAV_get_xtk(&x);
    const int want = n == 0 ? 1 : 0;
    line_i(n, want, v);
    if (want) line_f(n, 3.54f, x);
  }
}

// The setup's reference, the heading leg's, magnetic and true north.
void nav_tst_hdg_ref(GFX_ctx* c, const uint8_t* font) {
  nav_scr_begin(c, font, 48, "NAV_hdg_ref");
  nav_scr_row(2);
  struct ref_case {
    uint8_t setup, leg_ref, magnetic, want;
  };
  // The setup byte comes first, then the heading leg's reference: a 2 in either gives 2. With both
  // at 0 the last byte decides, and it is inverted: 1 gives 0 and 0 gives 1.
  static const ref_case CASES[] = {{2, 0, 0, 2}, {0, 2, 0, 2}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  int n = 0;
  for (const ref_case& k : CASES) {
    nav_put_u8(NAV_OFS_SETUP, k.setup);
    nav_put_u8(OFS_HDG_LEG_REF, k.leg_ref);
    nav_put_u8(OFS_TRUE_NORTH, k.magnetic);
    labelled_i("%d Hdg reference type: Expected %d Actual %d  %s", n++, k.want, NAV_hdg_ref());
  }
}

void nav_tst_is_leg_ptk(GFX_ctx* c, const uint8_t* font) {
  nav_scr_begin(c, font, 49, "NAV_is_leg_ptk");
  nav_scr_row(2);
  plant_route(2, 0);
  nav_put_u8(NAV_OFS_PTK_ENBL, 1);
  nav_put_u8(leg_at(0, NAV_LEG_OFS_PTK), 1);
  struct ptk_case {
    uint8_t open, leg, want;
  };
  // Leg 0 is reported only while the interface is open. Leg 1 exists but has no flag, and leg 5 is
  // beyond the two planted legs.
  static const ptk_case CASES[] = {{1, 0, 1}, {0, 0, 0}, {1, 1, 0}, {1, 5, 0}};
  const uint8_t was = nav_intf_is_open();
  int n = 0;
  for (const ptk_case& k : CASES) {
    nav_intf_set_open(k.open);
    const bool v = NAV_is_leg_ptk(k.leg);
    // The flag goes back before the line is drawn, as in nav_tst_get_wpt_elev.
    nav_intf_set_open(was);
    line_i(n++, k.want, v);
  }
}

// The active leg 0: 341.2 m to go at a ground speed of 42.65 m/s on the desired track 3.12.
void nav_tst_leg_data(GFX_ctx* c, const uint8_t* font) {
  nav_scr_begin(c, font, 51, "NAV_leg_data");
  nav_scr_row(2);
  plant_route(2, 0);
  nav_put_f32(NAV_OFS_WPT_DST, 341.2f);
  nav_put_f32(NAV_OFS_DTK, 3.12f);
  nav_put_u8(NAV_OFS_SPD_VALID, 1);
  // 341.2 / 42.65 = 8 s. The floats divide to exactly 8 because the two values differ by a power
  // of two, so rounding or truncating the time gives the same answer.
  nav_put_f32(NAV_OFS_GS, 42.65f);
  float leg_dst = 0, crs = 0, to_go = 0;
  int32_t sec = 0;
  const bool v = NAV_leg_data(0, &leg_dst, &crs, &to_go, &sec);
  line_i(0, 1, v);
  if (!v) return;
  line_f(0, 341.2f, leg_dst);
  line_f(0, 3.12f, crs);
  // For the active leg the reader must give the planted distance to the waypoint both as the leg's
  // length and as the distance to go.
  line_f(0, 341.2f, to_go);
  line_l(0, 8, sec);
}

// Route waypoint 3 of five, waypoint 2's value 0.
void nav_tst_vnav_prev_rte_wpt(GFX_ctx* c, const uint8_t* font) {
  nav_scr_begin(c, font, 53, "NAV_vnav_prev_rte_wpt");
  nav_scr_row(2);
  nav_put_u8(rte_at(RTE_CNT), 5);
  // Only point 2, at copy offset 176 + 72 * 2 = 320, holds 0.0; the others hold 1.0. Searching
  // back from waypoint 3 must therefore stop at 2.
  for (uint32_t i = 0; i < 5; ++i) nav_put_f32(rte_at(RTE_PT_VAL + RTE_PT_SIZE * i), i == 2 ? 0.0f : 1.0f);
  static uint8_t rte[NAV_ACTV_RTE_SIZE];
  // The points are planted in the region, then fetched as one contiguous copy, because the
  // function under test works on the caller's copy and not on the region.
  nav_intf_get_actv_rte(rte);
  line_i(0, 2, NAV_vnav_prev_rte_wpt(3, rte));
}

void nav_tst_susp_mode(GFX_ctx* c, const uint8_t* font) {
  nav_scr_begin(c, font, 59, "NAV_susp_mode");
  nav_scr_row(2);
  struct susp_case {
    uint8_t repl, mode, susp, want;
  };
  // Mode 1 gives 3. In mode 0 the suspend byte is returned as it is, except that a 1 becomes 2
  // when the replacement index is 0xFF.
  static const susp_case CASES[] = {{0, 1, 0, 3}, {0, 0, 0, 0}, {0, 0, 1, 1}, {0xFF, 0, 1, 2}};
  for (const susp_case& k : CASES) {
    nav_put_u8(NAV_OFS_REPL_IDX, k.repl);
    nav_put_u8(NAV_OFS_MODE, k.mode);
    nav_put_u8(OFS_SUSP, k.susp);
    const uint8_t got = NAV_susp_mode();
    nav_scr_line("Expected %d Actual %d  %s", k.want, got, nav_vd(nav_chk_e(k.want, got)));
  }
}

void nav_tst_user_modified(GFX_ctx* c, const uint8_t* font) {
  nav_scr_begin(c, font, 61, "NAV_user_modified");
  nav_put_u8(NAV_OFS_USR_MOD, 5);
  // The same pattern as nav_tst_changed, on the user revision: 6 against 5 is a change, and 5
  // against 5 is not.
  uint8_t copy = 6;
  line_i(0, 1, NAV_user_modified(&copy));
  copy = 5;
  line_i(1, 0, NAV_user_modified(&copy));
}

// Route waypoint 3 is vertical point 3 of five.
void nav_tst_rte_wpt_to_vnav_pt(GFX_ctx* c, const uint8_t* font) {
  nav_scr_begin(c, font, 62, "NAV_rte_wpt_to_vnav_pt");
  nav_scr_row(2);
  nav_put_u8(rte_at(RTE_CNT), 5);
  for (uint32_t i = 0; i < 5; ++i) {
    // Each point carries its own index as its waypoint byte, at 124 + 72 * i, so waypoint 3 is
    // found at offset 340 and the answer equals the question.
    nav_put_u8(rte_at(RTE_PT_WPT + RTE_PT_SIZE * i), static_cast<uint8_t>(i));
    nav_put_f32(rte_at(RTE_PT_VAL + RTE_PT_SIZE * i), 0.0f);
  }
  static uint8_t rte[NAV_ACTV_RTE_SIZE];
  nav_intf_get_actv_rte(rte);
  line_i(0, 3, NAV_rte_wpt_to_vnav_pt(3, rte));
}

}  // extern "C"
