// The unit product table (83 rows by product code): the packet of a unit's software report and
// the configuration item of the unit.
#pragma once
#include <cstdint>

enum : uint32_t {
  IOP_PROD_ROWS = 83,
  IOP_PROD_NONE = 82,     // no row
  IOP_PROD_NO_ITEM = 30,  // no configuration item
  IOP_PROD_NO_RPT = 0,    // a row without a report packet
};

extern "C" {
// The row whose report packet is the given one (the last one that matches), 82 when none.
uint32_t iop_prod_data_find(uint16_t pkt_id);
// The row's configuration item (30: none); a row of 82 or above is reported and counts as 82.
uint32_t iop_prod_data_item(uint32_t row);
// True when the row names a configuration item.
bool iop_prod_data_is_cnfg(uint32_t row);
}
