// The unit product table: per product code the packet through which the unit reports its
// software and the configuration item that serves the unit. Only the rows that the air data,
// attitude and remote-controller inputs use name an item; no row names its report packet yet, so
// no report is matched to a unit.
#include "iop_prod_data_tbl.h"

#include "utl_rpt.h"

namespace {

const char SRC[] = "iop_prod_data_tbl";
enum : uint32_t { LINE_ROW = 556 };

// {report packet (0: none), 2 bytes, configuration item (30: none), 1 byte}
struct prod_row {
  uint16_t rpt_pkt;
  uint8_t rsvd0[2];
  uint8_t item;
  uint8_t rsvd1;
};
static_assert(sizeof(prod_row) == 6);

constexpr prod_row none_row() { return {IOP_PROD_NO_RPT, {0, 0}, IOP_PROD_NO_ITEM, 0}; }

constexpr prod_row item_row(uint8_t item) { return {IOP_PROD_NO_RPT, {0, 0}, item, 0}; }

struct prod_tbl {
  prod_row rows[IOP_PROD_ROWS];
};

constexpr prod_tbl make_tbl() {
  prod_tbl t{};
  for (prod_row& r : t.rows) r = none_row();
  t.rows[15] = item_row(20);   // remote controller (FYB)
  t.rows[16] = item_row(21);   // mode controller (TRV)
  t.rows[17] = item_row(27);   // attitude unit 1 (VAH 1)
  t.rows[18] = item_row(28);   // attitude unit 2 (VAH 2)
  t.rows[19] = item_row(15);   // air data computer 1 (PYB 1)
  t.rows[20] = item_row(16);   // air data computer 2 (PYB 2)
  return t;
}

constexpr prod_tbl TBL = make_tbl();

// A row for the item operations: 82 and above are reported and count as the last row.
uint32_t checked_row(uint32_t row) {
  if (row >= IOP_PROD_NONE) {
    UTL_rpt_err(SRC, LINE_ROW, 0, nullptr);
    return IOP_PROD_NONE;
  }
  return row;
}

}  // namespace

extern "C" uint32_t iop_prod_data_find(uint16_t pkt_id) {
  uint32_t found = IOP_PROD_NONE;
  if (pkt_id == IOP_PROD_NO_RPT) return found;
  for (uint32_t r = 0; r < IOP_PROD_ROWS; ++r)
    if (TBL.rows[r].rpt_pkt == pkt_id) found = r;
  return found;
}

extern "C" uint32_t iop_prod_data_item(uint32_t row) { return TBL.rows[checked_row(row)].item; }

extern "C" bool iop_prod_data_is_cnfg(uint32_t row) { return iop_prod_data_item(row) != IOP_PROD_NO_ITEM; }
