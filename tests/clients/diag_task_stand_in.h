// A stand-in of the diagnostics task for the clients' tests: it publishes the display's page
// region with its ready byte and the id of the task that serves the display's requests.
#pragma once
#include <cstdint>

#include "cdp_diag_intf.h"
#include "krnl_fake.h"
#include "utl_bytes.h"

inline uint8_t* diag_task_publish(uint8_t ready, uint32_t serving_task) {
  uint8_t* d = kf::iop_build_region("/shr_mem/cdp_diag_intf.shr", CDP_DIAG_INTF_SIZE);
  if (!d) return nullptr;
  d[CDP_DIAG_READY_OFST] = ready;
  utl_put_le32(d + CDP_DIAG_TASK_OFST, serving_task);
  return d;
}
