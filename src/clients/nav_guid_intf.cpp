// The navigation task's guidance outputs as the display's published packets read them: the
// approach annunciation, the roll-steering values, the cross-track and desired-track bytes, the
// scaled cross-track deviation, the track error and the vertical deviation; whether an approach
// can be flown; and the NAV receivers' mode. The roll-steering values are the navigation task's
// (its bank command, desired track and the value beside them); the other getters answer their
// no-data form.
#include "nav_guid_intf.h"

#include <cstring>

#include "nav_intf_tst.h"
#include "rte_intf.h"

namespace {
constexpr uint8_t NO_LEG = 255;
constexpr uint8_t APPR_OF_ACTV_RTE = 1;
}  // namespace

extern "C" uint8_t nav_get_appr_annun(void) { return 0; }

extern "C" bool nav_get_roll_steer(float* out) {
  float v[3] = {0, 0, 0};
  const bool ok = NAV_get_rs_data(&v[0], nullptr, &v[1], &v[2]) == 1;
  if (!ok) v[0] = v[1] = v[2] = 0.0f;
  if (out) memcpy(out, v, sizeof v);
  return ok;
}

extern "C" uint8_t nav_get_xtk_flag(void) { return 0; }

extern "C" uint8_t nav_get_dsrd_trk(void) { return 0; }

extern "C" uint8_t nav_get_scaled_xtk(float* out) {
  if (out) *out = 0.0f;
  return 0;
}

extern "C" float nav_get_trk_err(void) { return 0.0f; }

extern "C" float nav_get_vert_dev(void) { return 0.0f; }

extern "C" bool nav_intf_is_appr_loaded(uint8_t kind) {
  return kind == APPR_OF_ACTV_RTE && udb_intf_get_rte_appr_1st_leg(0) != NO_LEG;
}

extern "C" void nav_set_vloc_mode(uint8_t, uint8_t) {}
