// The service regions that the clients map read-only (navigation, user database, proximity,
// terrain awareness): their descriptors, attach and forget-the-mapping stubs, and the freshness
// rule of the navigation data, and the navigation interface's open flag. The terrain-awareness region's descriptor is its reader's
// (prx_taws_intf.cpp).
#include <cstdint>

#include "nav_intf_rqst.h"
#include "tsk_usr.h"
#include "utl_bytes.h"

void* nav_intf_data;
void* udb_intf_data;
static void* g_prx;

const mem_usr_share_desc nav_intf_desc = {NAV_INTF_PATH, MEM_USR_SHARE_READER, NAV_INTF_SIZE, 0, &nav_intf_data};
const mem_usr_share_desc udb_intf_desc = {UDB_INTF_PATH, MEM_USR_SHARE_READER, UDB_INTF_SIZE, 0, &udb_intf_data};
const mem_usr_share_desc prx_intf_desc = {PRX_INTF_PATH, MEM_USR_SHARE_READER, PRX_INTF_SIZE, 0, &g_prx};

static void forget(const mem_usr_share_desc& d) { __atomic_store_n(d.slot, nullptr, __ATOMIC_RELEASE); }

uint8_t nav_intf_open = 1;

extern "C" uint8_t nav_intf_is_open(void) { return __atomic_load_n(&nav_intf_open, __ATOMIC_ACQUIRE); }
extern "C" void nav_intf_set_open(uint8_t open) { __atomic_store_n(&nav_intf_open, open ? 1 : 0, __ATOMIC_RELEASE); }

extern "C" bool nav_intf_is_attached(void) { return nav_intf_is_open() && mem_usr_share_attach(&nav_intf_desc); }
extern "C" bool prx_taws_intf_is_attached(void) { return mem_usr_share_attach(&prx_taws_intf_desc); }
extern "C" bool udb_intf_is_attached(void) { return mem_usr_share_attach(&udb_intf_desc); }
extern "C" bool prx_intf_is_attached(void) { return mem_usr_share_attach(&prx_intf_desc); }
extern "C" void udb_intf_reset_mapping(void) { forget(udb_intf_desc); }
extern "C" void prx_intf_reset_mapping(void) { forget(prx_intf_desc); }
extern "C" void nav_intf_reset_mapping(void) { forget(nav_intf_desc); }

// Fresh while the clock has not passed the update time by more than 1100 ms with the fast flag,
// 2000 ms without.
extern "C" bool nav_intf_is_fresh(void) {
  if (!nav_intf_is_attached()) return false;
  const uint8_t* d = static_cast<const uint8_t*>(nav_intf_data);
  uint32_t upd = utl_get_le32(d + NAV_INTF_UPD_MS_OFST);
  uint32_t limit = d[NAV_INTF_FAST_OFST] ? NAV_FRESH_FAST_MS : NAV_FRESH_MS;
  return int64_t{tsk_usr_get_timer()} <= int64_t{upd} + limit;
}
