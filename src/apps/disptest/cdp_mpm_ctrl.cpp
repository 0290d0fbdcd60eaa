// The map-display control helper of the test-code application: one control item of the map
// task's view (items 0 to 4 and 6) sent over its channel with the value. A map task that is not
// there or an item the helper has not got changes nothing.
#include <cstring>

#include "disptest_pages.h"
#include "mpm_intf.h"

// The value is the caller's 32-bit word. The channel reads its arguments and writes its reply in
// a block of the channel's own sizes, so the word travels in a block of the largest size and the
// reply's first word comes back.
extern "C" uint32_t cdp_mpm_ctrl_item(uint32_t item, void* value) {
  if (item > 6 || item == 5 || !value) return 1;
  uint8_t args[MPM_CTRL_ARGS_MAX] = {};
  std::memcpy(args, value, sizeof(uint32_t));
  const uint32_t r = mpm_intf_send_ctrl(static_cast<uint16_t>(item), 0, args);
  std::memcpy(value, args, sizeof(uint32_t));
  return r;
}
