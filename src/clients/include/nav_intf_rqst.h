// The service regions that the clients read (navigation, user database, proximity and
// terrain awareness) with their attach stubs and the navigation data's freshness; requests to
// the navigation task (35) and the user-database task (20); the crossfill record of the
// navigation state; the notice after a database change; and the maintenance-log client (task 45).
#pragma once
#include <cstdint>

#include "mem_pvg.h"
#include "nav_intf.h"
#include "prx_taws_intf.h"   // PRX_TAWS_INTF_SIZE

enum : uint32_t {
  NAV_TSK = 35,
  UDB_TSK = 20,
  PRX_TSK = 38,
  MON_LOG_TSK = 45,
  NAV_INTF_UPD_MS_OFST = 40,
  NAV_INTF_FAST_OFST = 671,
  NAV_INTF_SBAS_OFST = 8,
  NAV_FRESH_MS = 2000,
  NAV_FRESH_FAST_MS = 1100,
  NAV_SMPHR_MS = 10000,
  NAV_SMPHR2 = 41, NAV_SMPHR2_MS = 5000,
  NAV_RQST_TIMEOUT_MS = 200,
  NAV_RQST_FIRST = 0x8001, NAV_RQST_LAST = 0x800A, NAV_RQST_REFUSED = 0x8003, NAV_RQST_XFILL = 0x8009,
  NAV_XFILL_TAG = 9004,
  NAV_XFILL_SIZE = 13528,
  NAV_XFILL_BLK_OFST = 36, NAV_XFILL_BLK_SIZE = 5492,
  NAV_XFILL_RTE_OFST = 5528,
  NAV_XFILL_FLAG_TAG = 2016,
  UDB_INTF_SIZE = 809452,
  UDB_RTE_OFST = 2004,
  UDB_RTE_SIZE = 7324,
  UDB_RTE_CNT = 102,
  UDB_RTE_SMPHR = 47, UDB_RTE_SMPHR_MS = 60000,
  UDB_RQST_SIZE = 72,
  UDB_RQST_NAME_OFST = 8, UDB_RQST_NAME_SIZE = 48,
  UDB_RQST_SLOW = 0x8019,
  UDB_RQST_MS = 400, UDB_RQST_SLOW_MS = 1200, UDB_RQST_BOOT_MS = 10000, UDB_BOOT_MS = 15000,
  PRX_INTF_SIZE = 1404,
  // Maintenance log.
  MON_LOG_RQST_SIZE = 68,
  MON_LOG_ENTRY_SIZE = 64,
  MON_LOG_TIMEOUT_MS = 500,
  MON_LOG_SMPHR = 27, MON_LOG_SMPHR_MS = 300,
  MON_LOG_FIRST = 0x8003, MON_LOG_LAST = 0x8004, MON_LOG_NEXT = 0x8005, MON_LOG_PREV = 0x8006,
  MON_LOG_NOT_SENT = 2, MON_LOG_BAD_STATUS = 4,
};
#define NAV_INTF_PATH "/shr_mem/nav_intf.shr"
#define UDB_INTF_PATH "/shr_mem/udb_intf.shr"
#define PRX_TAWS_INTF_PATH "/shr_mem/prx_taws_intf.shr"
#define PRX_INTF_PATH "/shr_mem/prx_intf.shr"

extern "C" {
extern const mem_usr_share_desc nav_intf_desc, udb_intf_desc, prx_taws_intf_desc, prx_intf_desc;
extern void* nav_intf_data;
extern void* udb_intf_data;

// ---- regions (svc_rgn_attach) ----
// 1 while the navigation interface counts as open (the default); the navigation tests clear it
// to drive the clients' closed path. Read and written atomically: tasks run on threads.
extern uint8_t nav_intf_open;
uint8_t nav_intf_is_open(void);
void nav_intf_set_open(uint8_t open);
// Attached and open: the navigation region is mapped and the interface counts as open.
bool nav_intf_is_attached(void);
bool nav_intf_is_fresh(void);
bool prx_taws_intf_is_attached(void);
bool udb_intf_is_attached(void);
bool prx_intf_is_attached(void);
void prx_taws_intf_reset_mapping(void);
void udb_intf_reset_mapping(void);
void prx_intf_reset_mapping(void);
void nav_intf_reset_mapping(void);

// ---- navigation requests (nav_intf_rqst) ----
bool nav_intf_reserve_smphr(void);
bool nav_intf_release_smphr(void);
bool nav_intf_reserve_smphr2(void);
bool nav_intf_release_smphr2(void);
uint32_t nav_intf_send_rqst(uint32_t code, const void* payload);
void nav_intf_store_xfill(const uint8_t* nav_blk);
void cdp_notify_db_change(uint32_t kind);
// The SBAS provider bits of the navigation data (1 while it is unavailable).
uint16_t nav_intf_get_sbas_bits(void);

// ---- user-database routes (udb_intf_rte) ----
const uint8_t* udb_intf_rte_mem_get_rte(uint32_t n);
void udb_intf_rte_mem_copy(uint32_t n, uint8_t* out);
uint32_t udb_intf_rte_send_rqst(uint32_t code, uint8_t a, uint8_t b, const char* name, void* reply, uint32_t reply_size);
// A whole 72-byte request message to task 20, code in its first word, answered as above.
uint32_t udb_intf_send_rqst_msg(const uint8_t* msg72, void* reply, uint32_t reply_size);

// ---- maintenance log (mon_log_intf) ----
uint32_t mon_log_intf_send_rqst(void* entry, const void* rqst, uint32_t entry_size);
bool mon_log_intf_get_first(uint8_t log, uint8_t* entry);
bool mon_log_intf_get_last(uint8_t log, uint8_t* entry);
bool mon_log_intf_get_next(uint8_t log, uint8_t* entry);
bool mon_log_intf_get_prev(uint8_t log, uint8_t* entry);
}
