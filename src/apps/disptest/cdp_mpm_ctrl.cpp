// The map-display control helper of the test-code application: one control item of the map
// task's view (items 0 to 4 and 6) sent over its channel with the value. A map task that is not
// there or an item the helper has not got changes nothing.
#include "disptest_pages.h"
#include "mpm_intf.h"

extern "C" uint32_t cdp_mpm_ctrl_item(uint32_t item, void* value) {
  if (item > 6 || item == 5 || !value) return 1;
  return mpm_intf_send_ctrl(static_cast<uint16_t>(item), 0, value);
}
