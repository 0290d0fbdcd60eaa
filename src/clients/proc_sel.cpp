// The airport whose approaches, arrivals or departures the procedure pages offer for a route,
// and the position and magnetic-variation helpers that the route edits share.
#include "proc_sel.h"

#include "adb_wpt.h"
#include "nav_intf.h"
#include "nav_intf_rqst.h"
#include "prx_intf.h"
#include "pvt_intf.h"
#include "rte_intf.h"
#include "tsk_usr.h"
#include "utl_bytes.h"
#include "utl_posn.h"

namespace {

enum : uint32_t {
  NO_WPT = 0x3FFFF,
  NRST_APT = 0,           // nearest list of airports
  STATE_DTO_LEG = 2,
  STATE_DTO = 3,
};

bool is_apt(uint32_t id) { return id != NO_WPT && adb_wpt_get_cls(id) == ADB_CLS_APT; }

// The approach airport of a route when it has an approach; 0x3FFFF otherwise.
uint32_t appr_apt(uint8_t n) {
  uint32_t apt = NO_WPT;
  if (tsk_usr_reserve_smphr(UDB_RTE_SMPHR, UDB_RTE_SMPHR_MS) != 0) return apt;
  if (const uint8_t* r = udb_intf_rte_mem_get_rte(n))
    if (r[RTE_REC_APPR_LOADED] != RTE_NONE) apt = utl_get_le32(r + RTE_REC_APPR_APT);
  tsk_usr_release_smphr(UDB_RTE_SMPHR);
  return apt;
}

// The procedure airport of a route (`proc` the route's approach or arrival airport); for route 0
// an airport flown to directly comes first.
uint32_t sel_apt(uint8_t route, uint32_t proc) {
  uint32_t dest = udb_intf_get_rte_dest(route);
  if (route == 0) {
    NAV_state_type st;
    NAV_get_state(&st);
    uint32_t w = st.dto_wpt;
    if (st.rte_state == STATE_DTO && is_apt(w) && w != proc) return w;
    if (st.rte_state == STATE_DTO_LEG && is_apt(w) && w != dest && w != proc) return w;
  }
  if (proc != NO_WPT) return proc;
  return is_apt(dest) ? dest : uint32_t{NO_WPT};
}

}  // namespace

extern "C" {

uint32_t proc_sel_appr_apt(uint8_t route) { return sel_apt(route, appr_apt(route)); }

uint32_t proc_sel_arvl_apt(uint8_t route) { return sel_apt(route, udb_intf_get_rte_arvl_apt(route)); }

uint32_t proc_sel_dprt_apt(uint8_t route) {
  uint32_t apt = udb_intf_get_rte_dprt_apt(route);
  if (apt == NO_WPT) apt = udb_intf_get_rte_orig(route);
  if (!is_apt(apt) && udb_intf_get_rte_leg_cnt(route) == 1) {
    bool idle = true;
    if (route == 0) {
      NAV_state_type st;
      NAV_get_state(&st);
      idle = st.rte_state == 0;
    }
    if (idle) apt = udb_intf_get_rte_dest(route);
  }
  if (!is_apt(apt)) apt = prx_intf_get_nrst_wpt(NRST_APT);
  return apt;
}

void wpt_get_posn_or_pp(uint32_t id, double* out) {
  if (!out) return;
  if (id != NO_WPT) {
    adb_wpt_get_posn(0, id, out);
    return;
  }
  pvt_intf_get_posn(0, out);   // its stored position when there is no fix
}

void wpt_get_posn_f(uint32_t id, float* out) {
  if (!out) return;
  double p[2];
  wpt_get_posn_or_pp(id, p);
  out[0] = static_cast<float>(p[0]);
  out[1] = static_cast<float>(p[1]);
}

void udb_rte_get_leg_posn_f(uint8_t route, uint8_t j, float* out) {
  if (!out) return;
  uint32_t fix = udb_intf_get_rte_wpt(route, j);
  if (fix == NO_WPT) {
    out[0] = out[1] = RTE_NO_ANGLE;
    return;
  }
  wpt_get_posn_f(fix, out);
}

uint8_t udb_rte_leg_cnt(uint8_t route) { return udb_intf_get_rte_leg_cnt(route); }

float wpt_get_mag_var(uint32_t id) { return adb_wpt_get_mag_var(id); }

bool posn_get_mag_var(const float* posn, float* out) { return geo_get_mag_var_at(posn, out); }

}  // extern "C"
