// Speed references and overspeed limits for the 3D airspeed tape, over the client library's
// speed-reference store; indexes are checked against the 30 bug records first.
#include "sys_ref_bug.h"

#include "spd_ref.h"
#include "sys_usr.h"

namespace {

constexpr float NO_SPEED = 9.9e24f;

}  // namespace

extern "C" uint8_t sys_ref_bug_is_on(uint32_t i) {
  if (i >= SYS_BUG_CNT) return 0;
  return spd_ref_get_flag(static_cast<uint8_t>(i));
}

extern "C" float sys_ref_bug_get_spd(uint32_t i) {
  if (i >= SYS_BUG_CNT) return NO_SPEED;
  return spd_ref_get(static_cast<uint8_t>(i));
}

extern "C" void sys_ovrspd_alrt_load(void) { ovrspd_load(); }

extern "C" float sys_ovrspd_alrt_lmt(float kt) { return ovrspd_get_lmt(kt); }
