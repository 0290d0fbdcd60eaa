// The configuration-interface region's mask (see iohub_cnfg_intf.h).
#include "iohub_cnfg_intf.h"

#include <cstring>

#include "mem_pvg.h"

namespace {
// Reads the mask from the first four bytes of a shared region, attaching it on demand; while it
// cannot be attached, the mask reads as all ones.
void* g_rgn = nullptr;
const mem_usr_share_desc DESC = {IOHUB_CNFG_INTF_PATH, MEM_USR_SHARE_READER, IOHUB_CNFG_INTF_SIZE, 0, &g_rgn};
}  // namespace

extern "C" {

bool iohub_cnfg_intf_is_attached(void) { return mem_usr_share_attach(&DESC); }

uint32_t iohub_cnfg_intf_get_mask(void) {
  if (!iohub_cnfg_intf_is_attached()) return 0xFFFFFFFFu;
  uint32_t m;
  memcpy(&m, g_rgn, sizeof m);
  return m;
}

// Only the pointer is cleared; nothing is unmapped here.
void iohub_cnfg_intf_reset_mapping(void) { __atomic_store_n(&g_rgn, nullptr, __ATOMIC_RELEASE); }

}  // extern "C"
