// The configuration-interface region "/shr_mem/iohub_cnfg_intf.shr" of I/O process B: one u32
// unit bit mask that the configuration checks use.
#pragma once
#include <cstdint>

#define IOHUB_CNFG_INTF_PATH "/shr_mem/iohub_cnfg_intf.shr"
enum : uint32_t { IOHUB_CNFG_INTF_SIZE = 4 };

extern "C" {
bool iohub_cnfg_intf_is_attached(void);
// The mask; all ones when the region cannot be attached.
uint32_t iohub_cnfg_intf_get_mask(void);
void iohub_cnfg_intf_reset_mapping(void);
}
