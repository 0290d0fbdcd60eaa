// Shared-memory stores on the task side: the store file under "/shr_mem/" with its 12-byte
// header in front of the data, made and mapped by its owner and mapped read-only by clients
// (records and flags in mem_pvg.h).
#pragma once
#include <cstdint>

#include "mem_pvg.h"

enum : uint32_t {
  MEM_USR_SHARE_MAP_FLAGS = 10,     // map flags of a store mapping
  MEM_USR_SHARE_TMP_PATH_MAX = 124, // longest store path: its work file adds "tmp"
  CDP_MNGR_INTF_SIZE = 54064,       // data bytes of the display manager's texture store
};

extern "C" {
int32_t mem_usr_unmap(uint32_t addr, uint32_t len);
// mem_usr_share_attach on the display manager's texture store.
bool cdp_mngr_intf_attach(void);
// The display manager's texture store as this library knows it, and its slot.
extern const mem_usr_share_desc cdp_mngr_intf_desc;
extern void* cdp_mngr_intf_data;
}
