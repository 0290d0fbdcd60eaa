// Least forms of the waypoint readers (see nav_wpt_stand_ins.h): without the aviation database
// only the present position has a position, and its variation is the heading correction.
#include "nav_wpt_stand_ins.h"

#include "nav_intf.h"
#include "pvt_intf.h"

namespace {
constexpr uint32_t WPT_PRES_POSN = 0x3FFFD;
constexpr double NO_POSN = 6.283185307179586;
}  // namespace

extern "C" void adb_wpt_get_posn(uint8_t flag, uint32_t id, double* out) {
  if (id == WPT_PRES_POSN) {
    pvt_intf_get_posn(flag, out);
    return;
  }
  out[0] = out[1] = NO_POSN;
}

extern "C" float adb_wpt_get_mag_var(uint32_t id) {
  if (id == WPT_PRES_POSN) return NAV_corr(NAV_hdg_ref());
  return 0.0f;
}
