// I/O process C's packet table, id table, priority table and handler table (generated at build
// time by tools/iop_pkt_tbl/gen_iop_pkt_tbl.py).
#pragma once
#include "iop_hsdb.h"

enum : uint32_t {
  IOHUB_C_ROWS = IOHUB_C_PKT_SLOTS,
  IOHUB_C_IDS = IOHUB_C_PKT_MAX_ID + 1,
  IOHUB_C_HNDLRS = 30,
};

enum : uint32_t { IOHUB_C_DATA_SIZE = 75768 };

extern const pkt_info iohub_c_pkt_tbl[IOHUB_C_ROWS];
extern const uint16_t iohub_c_id_tbl[IOHUB_C_IDS];
extern const uint8_t iohub_c_pkt_prio_tbl[IOHUB_C_ROWS * 3];
extern const hsdb_hndlr iohub_c_hndlrs[IOHUB_C_HNDLRS];

// True when the rows' data follow each other in id order without gaps and fill the data area
// exactly.
constexpr bool iohub_c_rows_fill_data(const pkt_info (&rows)[IOHUB_C_ROWS]) {
  uint32_t ofst = 0;
  for (const pkt_info& r : rows) {
    if (r.ofst != ofst) return false;
    ofst += r.size;
  }
  return ofst == IOHUB_C_DATA_SIZE;
}
