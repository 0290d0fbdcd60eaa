// Readers of the navigation task's region for the computed packets (quality level and the two
// glideslope inhibits) and the vertical-path extrapolation.
#include "iohub_b_nav.h"

#include <cmath>
#include <cstring>

#include "nav_intf.h"
#include "tsk_usr.h"

namespace {

enum : uint32_t {
  OFST_QUAL = 14900,
  OFST_INHIB_A = 6,
  OFST_INHIB_B = 14890,
  OFST_APPR_KIND = 317,
  OFST_LEG_IDX = 373,
  OFST_LEG_IDS = 23176,
  OFST_ACTV_ID = 14920,
  RTE_STAMP = 16,
  RTE_RATE = 84,
  ITEM_VSPD_FLTR = 33,
};

const float INVALID_V = 9.9999996e24f;
const float VSPD_LIMIT = 166.46178f;

const uint8_t* nav_rgn() { return nav_intf_is_fresh() ? static_cast<const uint8_t*>(nav_intf_data) : nullptr; }

uint32_t get_u32(const uint8_t* p) {
  uint32_t v;
  memcpy(&v, p, sizeof v);
  return v;
}

float get_f32(const uint8_t* p) {
  float v;
  memcpy(&v, p, sizeof v);
  return v;
}

}  // namespace

extern "C" uint8_t iohub_b_nav_qual(void) {
  const uint8_t* r = nav_rgn();
  return r ? r[OFST_QUAL] : 0;
}

extern "C" bool iohub_b_nav_gs_inhib_a(void) {
  const uint8_t* r = nav_rgn();
  return r && r[OFST_INHIB_A] != 0;
}

extern "C" bool iohub_b_nav_gs_inhib_b(void) {
  const uint8_t* r = nav_rgn();
  if (!r || !nav_intf_reserve_smphr()) return false;
  bool on = false;
  if (r[OFST_INHIB_B] != 0 && (r[OFST_APPR_KIND] == 1 || r[OFST_APPR_KIND] == 2)) {
    // The leg's entry is checked against the region's size before it is read.
    const uint32_t at = OFST_LEG_IDS + 8u * r[OFST_LEG_IDX];
    on = at + 4 <= NAV_INTF_SIZE && get_u32(r + at) == get_u32(r + OFST_ACTV_ID);
  }
  nav_intf_release_smphr();
  return on;
}

extern "C" bool iohub_b_vpath_extrap(const uint8_t* rte_hdr, iohub_b_vpath_st* st, float* v) {
  if (!rte_hdr || !st || !v) return false;
  if (*v == INVALID_V) {
    st->valid = 0;
    return false;
  }
  float spd = 0.0f;
  if (iohub_b_sns_get_sel(ITEM_VSPD_FLTR, &spd) != 1 || !std::isfinite(spd) || spd < -VSPD_LIMIT || spd > VSPD_LIMIT) {
    st->valid = 0;
    return true;
  }
  const uint32_t now = tsk_usr_get_timer();
  const float rate = get_f32(rte_hdr + RTE_RATE);
  const uint32_t stamp = get_u32(rte_hdr + RTE_STAMP);
  // "Not after" in the timer's wrapping sense.
  const bool same_leg = st->valid && static_cast<int32_t>(stamp - st->stamp) <= 0;
  if (same_leg)
    *v = st->last + (spd - rate) * static_cast<float>(now - st->ms) / 1000.0f;
  else
    *v = *v + (spd - rate) * static_cast<float>(now - stamp) / 1000.0f;
  st->last = *v;
  st->ms = now;
  st->valid = 1;
  st->stamp = stamp;
  return true;
}
