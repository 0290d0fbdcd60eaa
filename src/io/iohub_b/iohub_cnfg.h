// The unit watch of I/O process B: which installed units are not heard on the data bus (the
// region "/shr_mem/iohub_cnfg_intf.shr"), the display cross-talk alert, and the check of the
// identification values that the integrated units and data concentrators report.
#pragma once
#include <cstdint>

#include "iop_hsdb.h"

enum : uint32_t {
  CNFG_ID_ROWS = 9,
  CNFG_WATCH_ROWS = 7,        // rows the watch follows: the displays, integrated units, concentrators
  CNFG_OFFLINE_MS = 1000,     // silence after which a unit counts as offline
  CNFG_BACK_MS = 4000,        // time a unit must be heard again to count as back
  CNFG_ALRT_XTALK = 2038,
};

// A row of the identification table (cnfg_id_unit_tbl, 28 bytes in the original layout).
struct cnfg_id_unit {
  uint32_t unit_idx;
  uint32_t verified_bit;
  uint32_t unit_bit;
  char name[12];
  uint16_t pkt_id;
  uint16_t alrt_id;
};

extern "C" {
extern const cnfg_id_unit cnfg_id_unit_tbl[CNFG_ID_ROWS];

// Task start: the region with every unit offline, then the modules' start-up operations.
void iohub_cnfg_init(void);
// Every twentieth tick (500 ms): offline units, the cross-talk alert, identification requests.
void iohub_cnfg_chk_units(void);
// An identification packet (7, 10, 135, 139, 224 or 225) arrived; the second is its receive
// handler in the packet table.
void iohub_cnfg_id_pkt_rcvd(uint32_t pkt_id);
void iohub_b_cnfg_id_rx_hndlr(uint16_t pkt_id, hsdb_ctx* ctx);
uint32_t iohub_cnfg_get_offline_mask(void);
// The verified bits of the identification rows.
uint32_t iohub_cnfg_get_ok_mask(void);
// Registry item 6005, the installed units (the SYSTEM product).
void iohub_cnfg_store_sys_tag(uint32_t value);
}
