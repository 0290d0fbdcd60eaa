// The vertical-path extrapolation of the computed vertical navigation record (the navigation
// region's readers of quality level and glideslope inhibits are the navigation client's).
#include "iohub_b_nav.h"

#include <cmath>
#include <cstring>

#include "nav_intf.h"
#include "tsk_usr.h"

namespace {

enum : uint32_t {
  RTE_STAMP = 16,
  RTE_RATE = 84,
  ITEM_VSPD_FLTR = 33,
};

const float INVALID_V = 9.9999996e24f;
const float VSPD_LIMIT = 166.46178f;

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
