// The highest terrain along routes for the proximity task: each leg of a stored route, sent to
// the user database in hundreds of feet, and the stretch from the present position to the end of
// the active leg and of the active flight plan, published in the proximity region.
#include <cmath>

#include "adb_wpt.h"
#include "map_rte_mem.h"
#include "nav_intf.h"
#include "prx.h"
#include "prx_elev.h"
#include "prx_elev_rte.h"
#include "rte_intf.h"
#include "tsk_usr.h"
#include "utl_posn.h"

namespace {

constexpr int32_t START = -10000;
constexpr float FT100_TO_M = 30.480371f;

bool posn_valid(const double* p) {
  float f[2] = {static_cast<float>(p[0]), static_cast<float>(p[1])};
  const float none[2] = {PRX_TWO_PI, PRX_TWO_PI};
  return std::isfinite(f[0]) && std::isfinite(f[1]) && geo_posn_is_valid_flt(f, none);
}

}  // namespace

extern "C" {

void prx_elev_rte_legs(uint8_t route) {
  udb_rte_wpt_list l{};
  udb_intf_get_rte_wpt_list(route, &l);
  const uint32_t n = l.count > RTE_LEG_CNT_MAX ? uint32_t{RTE_LEG_CNT_MAX} : l.count;
  for (uint32_t k = 1; k < n; ++k) {
    if (udb_rte_leg_skip(route, static_cast<uint8_t>(k - 1))) continue;
    double p[2], q[2];
    adb_wpt_get_posn(0, l.ids[k - 1], p);
    adb_wpt_get_posn(0, l.ids[k], q);
    if (!posn_valid(p) || !posn_valid(q)) continue;
    int32_t v = START;
    const bool ok = prx_elev_on_path_ft100(p, q, &v);
    udb_rte_set_leg_val(route, static_cast<uint8_t>(k - 1), ok ? 1 : 0, static_cast<uint16_t>(static_cast<int16_t>(v)));
  }
}

void prx_elev_active_rte(void) {
  float leg = PRX_INVALID_F, rte = PRX_INVALID_F;
  NAV_state_type st{};
  NAV_get_state(&st);
  if (st.validity == NAV_VALID && prx_rgn) {
    if (st.actv_leg >= st.leg_cnt) {
      rte = static_cast<float>(START) * FT100_TO_M;
    } else {
      double from[2];
      {
        // The position of the last tick, as the region publishes it.
        const bool held = tsk_usr_reserve_smphr(PRX_SMPHR_RGN, PRX_SMPHR_RGN_MS) == 0;
        from[0] = prx_rgn->posn[0];
        from[1] = prx_rgn->posn[1];
        if (held) tsk_usr_release_smphr(PRX_SMPHR_RGN);
      }
      int32_t all = START;
      bool ok = true;
      for (uint32_t i = st.actv_leg; i < st.leg_cnt; ++i) {
        float f[2];
        if (!nav_intf_get_fp_posn(static_cast<uint8_t>(i), f)) {
          ok = false;
          break;
        }
        const double to[2] = {f[0], f[1]};
        int32_t v = START;
        if (!posn_valid(to) || !prx_elev_on_path_ft100(from, to, &v)) {
          ok = false;
          break;
        }
        if (i == st.actv_leg) leg = static_cast<float>(v) * FT100_TO_M;
        if (v > all) all = v;
        from[0] = to[0];
        from[1] = to[1];
      }
      if (ok) rte = static_cast<float>(all) * FT100_TO_M;
    }
  }
  if (!prx_rgn || tsk_usr_reserve_smphr(PRX_SMPHR_RGN, PRX_SMPHR_RGN_MS) != 0) return;
  prx_rgn->leg_max_elev = leg;
  prx_rgn->rte_max_elev = rte;
  tsk_usr_release_smphr(PRX_SMPHR_RGN);
}

}  // extern "C"
