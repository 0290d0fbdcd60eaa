// Notification to the proximity task that the data it watches changed.
#pragma once
#include <cstdint>

enum : uint32_t {
  PRX_TSK = 38,
  PRX_CHG_EVNT = 0x200,
};

extern "C" {
// Sends the change event when flag is 0; nothing otherwise.
void prx_intf_notify_chg(uint32_t flag);
}
