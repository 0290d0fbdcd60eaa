// Least forms of the navigation region's attach, freshness rule and semaphore 40, which belong
// with the navigation requests and the radio clients and are not built yet.
#include "nav_intf.h"
#include "tsk_usr.h"

extern "C" bool nav_intf_is_fresh(void) {
  if (!mem_usr_share_attach(&nav_intf_desc)) return false;
  const uint8_t* d = static_cast<const uint8_t*>(*nav_intf_desc.slot);
  uint32_t t = uint32_t(d[NAV_OFS_UPDT]) | uint32_t(d[NAV_OFS_UPDT + 1]) << 8 | uint32_t(d[NAV_OFS_UPDT + 2]) << 16 |
               uint32_t(d[NAV_OFS_UPDT + 3]) << 24;
  uint32_t limit = d[NAV_OFS_FAST] ? 1100 : 2000;
  // An update time ahead of the clock (a wrapped timer) counts as new.
  int32_t age = static_cast<int32_t>(tsk_usr_get_timer() - t);
  return age <= static_cast<int32_t>(limit);
}

extern "C" void nav_intf_reset_mapping(void) { *nav_intf_desc.slot = nullptr; }

extern "C" bool nav_intf_reserve_smphr(void) { return tsk_usr_reserve_smphr(NAV_SMPHR, NAV_SMPHR_TIMEOUT) == 0; }

extern "C" bool nav_intf_release_smphr(void) { return tsk_usr_release_smphr(NAV_SMPHR) == 0; }
