// Procedure loading and removal in a route (departure, arrival, approach), the activation of
// route 0's approach, and the tuning of the navigation radios to the approach navaid. Route 0's
// active leg follows the legs that the database manager actually removed or added: counts are
// taken before and after the requests, and only requests reported done move it.
#include <cstring>

#include "adb_appr.h"
#include "cdp_freq_intf.h"
#include "iop_sensor_select.h"
#include "nav_intf.h"
#include "nav_intf_rqst.h"
#include "proc_sel.h"
#include "rte_intf.h"
#include "rte_intf_rec.h"
#include "rte_leg.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "udb_intf_rte_edit.h"
#include "udb_rte_edit.h"
#include "udb_rte_seq.h"
#include "utl_bytes.h"

namespace {

using namespace rte_seq;

constexpr float TWO_PI = 6.2831855f;
constexpr float NO_VALUE = 1e25f;

enum : uint32_t {
  NO_WPT = 0x3FFFF,
  LRU_NAV2 = 0x2,        // bit of SYS_get_lrus_present: the second unit is present
  // The vertical target fields of the record.
  VT_KIND = 60,
  VT_SET = 61,
  VT_ALT = 76,
  VT_VAL = 80,
  // A vertical point of the record's list: its route waypoint, kind, altitude and value.
  PT_WPT = 0,
  PT_KIND = 1,
  PT_ALT = 12,
  PT_VAL = 16,
};

uint8_t last_leg(uint8_t n0) { return n0 ? static_cast<uint8_t>(n0 - 1) : uint8_t{LEG_NONE}; }

bool in_range(uint8_t v, uint8_t lo, uint8_t hi) { return lo != LEG_NONE && v >= lo && v <= hi; }

void clr_vert_target(uint8_t* r) {
  put_f(r, VT_ALT, NO_VALUE);
  r[VT_KIND] = 0;
  put_f(r, VT_VAL, 0.0f);
  r[VT_SET] = 1;
}

// The nearest vertical point with an altitude of kind 5 or 6 from the active waypoint's point
// back to the one after the previous route waypoint's; false when there is none.
bool find_vert_target(const uint8_t* r, uint8_t* kind, float* alt, float* val) {
  static uint8_t actv[NAV_ACTV_RTE_SIZE];
  nav_intf_get_actv_rte(actv);
  uint8_t w = NAV_get_actv_rte_wpt();
  if (w == LEG_NONE) return false;
  uint8_t hi = NAV_rte_wpt_to_vnav_pt(w, actv);
  uint8_t lo = w > 0 ? NAV_rte_wpt_to_vnav_pt(static_cast<uint8_t>(w - 1), actv) : uint8_t{LEG_NONE};
  const uint8_t* list = r + NAV_SYNC_VNAV_PTS;
  uint8_t cnt = list[NAV_VNAV_CNT];
  if (cnt > NAV_VNAV_PT_MAX) cnt = NAV_VNAV_PT_MAX;
  if (hi >= cnt) return false;
  int32_t stop = lo < hi ? lo : -1;
  for (int32_t k = hi; k > stop; --k) {
    const uint8_t* p = list + NAV_VNAV_HEAD + NAV_VNAV_PT_SIZE * k;
    float a = get_f(p, PT_ALT);
    if ((p[PT_KIND] == 5 || p[PT_KIND] == 6) && a != NO_VALUE) {
      *kind = p[PT_WPT];
      *alt = a;
      *val = get_f(p, PT_VAL);
      return true;
    }
  }
  return false;
}

// Approach activation on the record: the final approach fix for vectors, else a direct-to the
// first approach fix.
void activate(uint8_t* r, uint8_t trans) {
  r[NAV_SYNC_MODE] = 0;
  r[NAV_SYNC_SUSP] = SUSP_NONE;
  if (trans == LEG_NONE) {
    r[NAV_SYNC_ACTV_LEG] = udb_intf_get_rte_appr_1st_leg(0);
    r[NAV_SYNC_RTE_STATE] = STATE_ROUTE;
    return;
  }
  uint8_t p = udb_intf_get_rte_flag1_leg(0);
  r[NAV_SYNC_ACTV_LEG] = p;
  uint32_t fix = p == LEG_NONE ? uint32_t{NO_WPT} : udb_intf_get_rte_wpt(0, p);
  if (fix == NO_WPT) {
    r[NAV_SYNC_RTE_STATE] = STATE_ROUTE;
    return;
  }
  float pos[2];
  wpt_get_posn_f(fix, pos);
  put_f(r, NAV_SYNC_CRS, TWO_PI);
  put_f(r, NAV_SYNC_POSN, TWO_PI);
  put_f(r, NAV_SYNC_POSN + 4, TWO_PI);
  r[NAV_SYNC_RTE_STATE] = STATE_DTO_LEG;
  utl_put_le32(r + NAV_SYNC_WPT, fix);
  put_f(r, NAV_SYNC_POSN2, pos[0]);
  put_f(r, NAV_SYNC_POSN2 + 4, pos[1]);
}

// The approach airport and index of a route; false without an approach.
bool appr_of(uint8_t n, uint32_t* apt, uint8_t* idx) {
  bool ok = false;
  if (tsk_usr_reserve_smphr(UDB_RTE_SMPHR, UDB_RTE_SMPHR_MS) != 0) return false;
  if (const uint8_t* r = udb_intf_rte_mem_get_rte(n)) {
    *apt = utl_get_le32(r + RTE_REC_APPR_APT);
    *idx = r[RTE_REC_APPR_IDX];
    ok = r[RTE_REC_APPR_LOADED] != RTE_NONE && *apt != NO_WPT;
  }
  tsk_usr_release_smphr(UDB_RTE_SMPHR);
  return ok;
}

// Frequency f into a radio's active slot, its old active frequency into the standby.
void make_active(uint32_t radio, uint32_t f) {
  uint32_t old = cdp_freq_get_radio_freq(radio, 1);
  cdp_freq_set_radio_freq(radio, 1, f);
  cdp_freq_set_radio_freq(radio, 0, old);
}

}  // namespace

extern "C" {

uint32_t udb_intf_rte_rmv_dprt(uint8_t a) {
  seq s(a);
  if (!s.ok()) return UDB_RTE_NOT_DONE;
  uint8_t n0 = udb_intf_get_rte_leg_cnt(a);
  uint8_t first = udb_intf_get_rte_flag2_leg(a), last = udb_intf_get_rte_last_flag2_leg(a);
  uint32_t res = udb_intf_rte_rqst_8008(a);
  uint8_t* r = s.adj();
  if (res != 0 || !r || !has_leg(r)) return res;
  uint8_t actv = r[NAV_SYNC_ACTV_LEG];
  if (in_range(actv, first, last)) ptk_off(r);
  uint8_t n1 = udb_intf_get_rte_leg_cnt(a);
  int32_t gone = n0 > n1 ? n0 - n1 : 0;
  if (!on_route(r)) return res;
  if (actv > gone)
    shift(r, -gone);
  else
    r[NAV_SYNC_ACTV_LEG] = LEG_NONE;
  return res;
}

uint32_t udb_intf_rte_rmv_arvl(uint8_t a) {
  seq s(a);
  if (!s.ok()) return UDB_RTE_NOT_DONE;
  uint32_t apt = udb_intf_get_rte_arvl_apt(a);
  uint8_t n0 = udb_intf_get_rte_leg_cnt(a);
  uint8_t p = udb_intf_get_rte_flag1_leg(a), q = udb_intf_get_rte_flag4_leg(a);
  uint32_t res = udb_intf_rte_rqst_8009(a);
  uint8_t* r = s.adj();
  if (res != 0 || !r) return res;
  uint8_t n1 = udb_intf_get_rte_leg_cnt(a);
  int32_t gone = n0 > n1 ? n0 - n1 : 0;
  uint8_t actv = r[NAV_SYNC_ACTV_LEG];
  if (has_leg(r) && q != LEG_NONE && actv >= q && actv <= q + gone) ptk_off(r);
  if (n1 == 0) {
    // Nothing left to fly along: straight to the airport the arrival led to.
    r[NAV_SYNC_ACTV_LEG] = LEG_NONE;
    if (apt != NO_WPT) {
      utl_put_le32(r + NAV_SYNC_WPT, apt);
      r[NAV_SYNC_RTE_STATE] = STATE_DTO;
    }
    return res;
  }
  if (!on_route(r) || !has_leg(r)) return res;
  uint8_t new_p = udb_intf_get_rte_flag1_leg(a);
  uint8_t bound = p != LEG_NONE ? new_p : last_leg(n1);
  if (p != LEG_NONE && actv >= p)
    shift(r, -gone);
  else if (actv == last_leg(n0))
    r[NAV_SYNC_ACTV_LEG] = last_leg(n1);
  else if (bound != LEG_NONE && actv >= bound)
    r[NAV_SYNC_ACTV_LEG] = LEG_NONE;
  return res;
}

uint32_t udb_intf_rte_rmv_appr(uint8_t a) {
  seq s(a);
  if (!s.ok()) return UDB_RTE_NOT_DONE;
  uint8_t p = udb_intf_get_rte_flag1_leg(a);
  uint32_t res = udb_intf_rte_rqst_8006(a);
  if (res != 0) return res;
  // An arrival that ended at the approach's first fix ends at its airport again.
  uint32_t apt = udb_intf_get_rte_arvl_apt(a);
  uint8_t n = udb_intf_get_rte_leg_cnt(a);
  if (apt != NO_WPT && n > 0 && (udb_intf_get_rte_leg_flags(a, last_leg(n)) & RTE_SLOT_ARVL) &&
      udb_intf_get_rte_wpt(a, last_leg(n)) != apt)
    udb_intf_rte_rqst_800d(a, n, apt, RTE_SLOT_ARVL);
  uint8_t* r = s.adj();
  if (!r || r[NAV_SYNC_RTE_STATE] == STATE_NONE || !has_leg(r) || p == LEG_NONE || r[NAV_SYNC_ACTV_LEG] < p)
    return res;
  if (r[NAV_SYNC_RTE_STATE] != STATE_DTO_LEG) {
    clr_vert_target(r);
  } else {
    // The direct-to stays, now off the route, with the altitude it was descending to.
    r[NAV_SYNC_RTE_STATE] = STATE_DTO;
    uint8_t kind;
    float alt, val;
    if (find_vert_target(r, &kind, &alt, &val)) {
      put_f(r, VT_ALT, alt);
      r[VT_KIND] = kind;
      put_f(r, VT_VAL, val);
    } else {
      clr_vert_target(r);
    }
    r[VT_SET] = 1;
  }
  r[NAV_SYNC_ACTV_LEG] = LEG_NONE;
  return res;
}

uint32_t udb_intf_rte_load_dprt(uint8_t a, uint32_t apt, uint8_t proc, uint8_t kind1, uint8_t trans1, uint8_t kind2,
                                uint8_t trans2, uint32_t rwy) {
  seq s(a);
  if (!s.ok()) return UDB_RTE_NOT_DONE;
  uint8_t n0 = udb_intf_get_rte_leg_cnt(a);
  uint32_t rmv = udb_intf_rte_rqst_8008(a);
  uint8_t n1 = udb_intf_get_rte_leg_cnt(a);
  int32_t gone = n0 > n1 ? n0 - n1 : 0;
  bool only_apt = n1 == 1 && udb_intf_get_rte_wpt(a, 0) == apt;
  uint32_t ins = 0;
  bool inserted = false;
  if (!only_apt && udb_intf_get_rte_orig(a) != apt) {
    ins = udb_intf_rte_rqst_800d(a, 0, apt, 0);
    inserted = ins == 0;
  }
  uint32_t res = udb_intf_rte_rqst_8010(a, apt, proc, kind1, trans1, kind2, trans2, rwy);
  if (res == 0 && ins != 0) res = ins;
  uint8_t* r = s.adj();
  if (!r || (rmv != 0 && !inserted && res != 0)) return res;
  if (inserted) {
    reset(r);
  } else if (on_route(r)) {
    if (has_leg(r) && r[NAV_SYNC_ACTV_LEG] > gone && r[NAV_SYNC_B803] > gone)
      shift(r, int32_t{udb_intf_get_rte_leg_cnt(a)} - n0);
    else
      reset(r);
  }
  return res;
}

uint32_t udb_intf_rte_load_arvl(uint8_t a, uint32_t apt, uint8_t proc, uint8_t kind1, uint8_t trans1, uint8_t kind2,
                                uint8_t trans2) {
  seq s(a);
  if (!s.ok()) return UDB_RTE_NOT_DONE;
  uint8_t n0 = udb_intf_get_rte_leg_cnt(a);
  uint8_t p = udb_intf_get_rte_flag1_leg(a), q = udb_intf_get_rte_flag4_leg(a);
  uint32_t rmv = udb_intf_rte_rqst_8009(a);
  uint32_t res = udb_intf_rte_rqst_8011(a, apt, proc, kind1, trans1, kind2, trans2);
  uint8_t* r = s.adj();
  if (!r || (rmv != 0 && res != 0)) return res;
  if (r[NAV_SYNC_RTE_STATE] == STATE_DTO && utl_get_le32(r + NAV_SYNC_WPT) == apt) {
    // The direct-to the airport becomes a direct-to its leg in the new arrival.
    uint8_t q1 = udb_intf_get_rte_flag4_leg(a);
    if (q1 != LEG_NONE && udb_intf_rte_rqst_8012(a, q1, apt, 0) == 0) {
      r[NAV_SYNC_ACTV_LEG] = q1;
      r[NAV_SYNC_RTE_STATE] = STATE_DTO_LEG;
    }
    return res;
  }
  if (!on_route(r) || !has_leg(r)) return res;
  uint8_t actv = r[NAV_SYNC_ACTV_LEG];
  if (p != LEG_NONE && actv >= p)
    shift(r, int32_t{udb_intf_get_rte_leg_cnt(a)} - n0);
  else if (q != LEG_NONE && actv >= q)
    reset(r);
  return res;
}

uint32_t udb_intf_rte_load_appr(uint8_t a, uint32_t apt, uint8_t appr, uint8_t trans, uint8_t activate_it,
                                uint8_t clr_alt) {
  seq s(a);
  if (!s.ok()) return UDB_RTE_NOT_DONE;
  uint8_t* r = s.adj();
  // The arrival's closing leg to the airport gives way to the approach.
  uint8_t n = udb_intf_get_rte_leg_cnt(a), last = last_leg(n);
  uint32_t arvl = udb_intf_get_rte_arvl_apt(a);
  if (n > 0 && (udb_intf_get_rte_leg_flags(a, last) & RTE_SLOT_ARVL) && arvl != NO_WPT &&
      udb_intf_get_rte_wpt(a, last) == arvl) {
    bool may = a != 0 || !r || r[NAV_SYNC_RTE_STATE] == STATE_NONE || r[NAV_SYNC_RTE_STATE] == STATE_DTO ||
               (has_leg(r) && r[NAV_SYNC_ACTV_LEG] < last);
    if (may) udb_intf_rte_rqst_8004(a, last);
  }
  uint8_t p0 = udb_intf_get_rte_flag1_leg(a);
  udb_intf_rte_rqst_8006(a);
  uint32_t res = udb_intf_rte_rqst_800e(a, apt, appr, trans);
  if (res != 0 || a != 0) return res;
  if (r && (activate_it || (has_leg(r) && p0 != LEG_NONE && r[NAV_SYNC_ACTV_LEG] >= p0))) activate(r, trans);
  if (clr_alt) {
    uint8_t first = udb_intf_get_rte_flag1_leg(0);
    if (first != LEG_NONE) {
      uint8_t l[RTE_LEG_SIZE];
      udb_intf_get_rte_leg(0, first, l);
      rte_put_f32(l, RTE_LEG_OFS_ALT, RTE_NO_VALUE);
      rte_put_f32(l, RTE_LEG_OFS_ALT2, RTE_NO_VALUE);
      l[RTE_LEG_OFS_ALT_KIND] = RTE_LEG_ALT_NONE;
      udb_intf_rte_set_leg(0, first, l);
    }
  }
  udb_rte_tune_appr_freq();
  return res;
}

uint32_t udb_rte_actv_appr(uint8_t trans) {
  uint32_t res = UDB_RTE_NOT_DONE;
  {
    seq s(0);
    if (uint8_t* r = s.adj()) {
      activate(r, trans);
      ptk_off(r);
      res = 0;
    }
  }
  udb_rte_tune_appr_freq();
  return res;
}

void udb_rte_tune_appr_freq(void) {
  uint32_t apt = NO_WPT, f = 0;
  uint8_t idx = 0;
  if (!appr_of(0, &apt, &idx) || adb_appr_get_nav_freq(apt, idx, &f) != 0) return;
  if (cdp_freq_get_radio_freq(CDP_RADIO_NAV1, 1) == f || cdp_freq_get_radio_freq(CDP_RADIO_NAV2, 1) == f) return;
  uint8_t s1 = usr_get_side_sel(), s2 = usr_get_othr_side_sel();
  bool second = (SYS_get_lrus_present() & LRU_NAV2) != 0;
  if (s1 == 0 && s2 == 0) {
    make_active(CDP_RADIO_NAV1, f);
    if (second) make_active(CDP_RADIO_NAV2, f);
    return;
  }
  if (!second) {
    cdp_freq_set_radio_freq(s1 == 1 ? CDP_RADIO_NAV1 : CDP_RADIO_NAV2, 0, f);
    return;
  }
  bool has1 = s1 == 1 || s2 == 1, has2 = s1 == 2 || s2 == 2;
  if (has1 == has2) {
    cdp_freq_set_radio_freq(CDP_RADIO_NAV1, 0, f);
    cdp_freq_set_radio_freq(CDP_RADIO_NAV2, 0, f);
  } else if (has1) {
    cdp_freq_set_radio_freq(CDP_RADIO_NAV1, 0, f);
    make_active(CDP_RADIO_NAV2, f);
  } else {
    cdp_freq_set_radio_freq(CDP_RADIO_NAV2, 0, f);
    make_active(CDP_RADIO_NAV1, f);
  }
}

}  // extern "C"
