// The engine/airframe data items and the packet of I/O process C or D that carries each. The
// items get their packets with the engine-unit formats of I/O process C; until then every item
// reads as one without a packet (id 1151).
#include "iop_eau_data_tbl.h"

#include "utl_rpt.h"

namespace {

const char SRC[] = "iop_eau_data_tbl";

enum : uint32_t { LINE_ITEM = 768, STEP = 4 };

struct eau_tbl {
  iop_eau_data_row rows[IOP_EAU_ITEMS];
  constexpr eau_tbl() : rows() {
    for (iop_eau_data_row& r : rows) r = {IOP_EAU_STORE_C, 0, IOP_EAU_NO_PKT};
  }
};

constexpr eau_tbl TBL;
static_assert(uint32_t{IOP_EAU_ITEMS} % uint32_t{STEP} == 0);

bool matches(const iop_eau_data_row& r, uint8_t store, uint16_t id) { return r.store == store && r.id == id; }

}  // namespace

extern "C" bool iop_eau_data_get(uint32_t item, uint8_t* store, uint16_t* id) {
  if (item >= IOP_EAU_ITEMS) {
    UTL_rpt_err(SRC, LINE_ITEM, 0, nullptr);
    return false;
  }
  if (store) *store = TBL.rows[item].store;
  if (id) *id = TBL.rows[item].id;
  return true;
}

extern "C" bool iop_eau_data_find_idx(uint8_t store, uint16_t id, uint32_t* item) {
  // Four rows a step; the first match wins.
  for (uint32_t i = 0; i < IOP_EAU_ITEMS; i += STEP) {
    for (uint32_t k = 0; k < STEP; ++k) {
      if (!matches(TBL.rows[i + k], store, id)) continue;
      if (item) *item = i + k;
      return true;
    }
  }
  return false;
}
