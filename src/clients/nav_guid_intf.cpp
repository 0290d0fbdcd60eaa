// The navigation task's guidance outputs as the display's published packets read them: the
// approach annunciation, the roll-steering values, the cross-track and desired-track bytes, the
// scaled cross-track deviation, the track error and the vertical deviation; whether an approach
// can be flown; and the NAV receivers' mode. The navigation task publishes no guidance yet, so
// each getter answers its no-data form.
#include "nav_guid_intf.h"

#include <cstring>

#include "rte_intf.h"

namespace {
constexpr uint8_t NO_LEG = 255;
constexpr uint8_t APPR_OF_ACTV_RTE = 1;
}  // namespace

extern "C" uint8_t nav_get_appr_annun(void) { return 0; }

extern "C" bool nav_get_roll_steer(float* out) {
  if (out) memset(out, 0, 3 * sizeof *out);
  return false;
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
