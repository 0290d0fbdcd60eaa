// Route-memory reads of the map task from the user-database region, each under semaphore 47,
// and the per-leg value request to the user-database task.
#include "map_rte_mem.h"

#include "adb_appr.h"
#include "nav_intf_rqst.h"
#include "tsk_usr.h"
#include "udb_intf_rte_edit.h"
#include "udb_intf_wpt.h"
#include "utl_bytes.h"

namespace {

enum : uint32_t {
  RTE_OFS_PT_CNT = 1,
  RTE_OFS_APPR_IDX = 88,
  RTE_OFS_APPR_APT = 104,
  RTE_PT_SIZE = 72,
  RTE_PT_OFS_SKIP = 54,
  // The points the route record holds after its header.
  RTE_PT_MAX = (UDB_RTE_SIZE - RTE_PT_OFS_SKIP - 1) / RTE_PT_SIZE,
  NO_APT = 0x3FFFF,
  NO_APPR = 255,
};

// Holds semaphore 47 for one read of the route memory.
struct rte_lock {
  bool held = tsk_usr_reserve_smphr(UDB_RTE_SMPHR, UDB_RTE_SMPHR_MS) == 0;
  ~rte_lock() {
    if (held) tsk_usr_release_smphr(UDB_RTE_SMPHR);
  }
};

}  // namespace

extern "C" {

void udb_rte_appr_nav_freq(uint8_t route, uint32_t* out) {
  *out = MAP_RTE_NO_FREQ;
  uint32_t apt = NO_APT, appr = NO_APPR;
  {
    rte_lock lock;
    const uint8_t* r = lock.held ? udb_intf_rte_mem_get_rte(route) : nullptr;
    if (!r) return;
    apt = utl_get_le32(r + RTE_OFS_APPR_APT);
    appr = r[RTE_OFS_APPR_IDX];
  }
  if (apt == NO_APT || appr == NO_APPR) return;
  uint32_t f = MAP_RTE_NO_FREQ;
  if (adb_appr_get_nav_freq(apt, appr, &f) != ADB_NAV_FREQ_NONE) *out = f;
}

bool udb_rte_leg_skip(uint8_t route, uint8_t leg_k) {
  rte_lock lock;
  const uint8_t* r = lock.held ? udb_intf_rte_mem_get_rte(route) : nullptr;
  if (!r) return false;
  const uint32_t n = r[RTE_OFS_PT_CNT];
  if (n < 2 || leg_k >= n - 1 || leg_k + 1u >= RTE_PT_MAX) return false;
  return r[RTE_PT_SIZE * (leg_k + 1u) + RTE_PT_OFS_SKIP] != 0;
}

uint32_t udb_rte_set_leg_val(uint8_t route, uint8_t leg, uint8_t flag, uint16_t value) {
  uint8_t m[UDB_RQST_SIZE] = {};
  utl_put_le16(m, MAP_RQST_SET_LEG_VAL);
  m[4] = route;
  m[5] = leg;
  utl_put_le16(m + UDB_RQST_PAYLOAD, value);
  m[UDB_RQST_PAYLOAD + 4] = flag;
  return udb_intf_send_rqst_msg(m, nullptr, 0);
}

uint32_t udb_wpt_by_idx(uint32_t i) { return udb_intf_wpt_get_by_idx(i); }

}  // extern "C"
