// I/O process B's packet table, id table, priority table and handler table (generated at build
// time by tools/iop_pkt_tbl/gen_iop_pkt_tbl.py).
#pragma once
#include "iop_hsdb.h"

enum : uint32_t {
  IOHUB_B_ROWS = IOHUB_B_PKT_SLOTS,
  IOHUB_B_IDS = IOHUB_B_PKT_MAX_ID + 1,
  IOHUB_B_HNDLRS = 26,
};

extern const pkt_info iohub_b_pkt_tbl[IOHUB_B_ROWS];
extern const uint16_t iohub_b_id_tbl[IOHUB_B_IDS];
extern const uint8_t iohub_b_pkt_prio_tbl[IOHUB_B_ROWS * 3];
extern const hsdb_hndlr iohub_b_hndlrs[IOHUB_B_HNDLRS];
