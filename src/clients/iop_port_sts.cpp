// Port-status bytes of the display units, integrated units and data concentrators, read from the
// port configuration record: each unit family has its own block of bytes, and each kind of
// question its own range of selectors within it.
#include "iop_port_sts.h"

#include "reg_usr.h"

namespace {

enum : uint32_t {
  CDU_FIRST = 3, CDU_UNITS = 3, CDU_OFS = 46, CDU_STRIDE = 4, CDU_BYTES = 4,
  PXO_FIRST = 6, PXO_UNITS = 2, PXO_OFS = 0, PXO_STRIDE = 23, PXO_BYTES = 23,
  QUN_FIRST = 25, QUN_UNITS = 2, QUN_OFS = 58, QUN_STRIDE = 56, QUN_BYTES = 56,
  NONE = 0xFFFFFFFFu,
};

uint32_t cdu_index(uint32_t kind, uint32_t sel) {
  if (kind == 0) return sel;
  if (kind == 2) return sel + 2;
  return NONE;
}

uint32_t pxo_index(uint32_t kind, uint32_t sel) {
  switch (kind) {
    case 0: return sel;
    case 1: return sel + 8;
    case 2: return sel < 8 ? sel + 13 : NONE;
    case 9: return sel + 21;
    default: return NONE;
  }
}

uint32_t qun_index(uint32_t kind, uint32_t sel) {
  if (kind == 1 && sel <= 15) return sel;
  if (kind == 2 && sel >= 17 && sel <= 41) return sel;
  return NONE;
}

// The offset of a unit's port byte in the record, NONE when the unit, kind or selector has none.
uint32_t port_offset(uint32_t type, uint32_t kind, uint32_t selector) {
  auto at = [](uint32_t base, uint32_t stride, uint32_t unit, uint32_t idx, uint32_t bytes) {
    return idx == NONE || idx >= bytes ? static_cast<uint32_t>(NONE) : base + stride * unit + idx;
  };
  if (type >= CDU_FIRST && type < CDU_FIRST + CDU_UNITS)
    return at(CDU_OFS, CDU_STRIDE, type - CDU_FIRST, cdu_index(kind, selector), CDU_BYTES);
  if (type >= PXO_FIRST && type < PXO_FIRST + PXO_UNITS)
    return at(PXO_OFS, PXO_STRIDE, type - PXO_FIRST, pxo_index(kind, selector), PXO_BYTES);
  if (type >= QUN_FIRST && type < QUN_FIRST + QUN_UNITS)
    return at(QUN_OFS, QUN_STRIDE, type - QUN_FIRST, qun_index(kind, selector), QUN_BYTES);
  return NONE;
}

uint8_t port_byte(uint32_t ofs) {
  uint8_t rec[IOP_PORT_CNFG_SIZE] = {};
  REG_read_or_assert(IOP_PORT_CNFG_TAG, rec, sizeof rec);
  return rec[ofs];
}

}  // namespace

extern "C" uint8_t iop_port_sts_get(uint32_t type, uint32_t kind, uint32_t selector) {
  const uint32_t ofs = port_offset(type, kind, selector);
  return ofs == NONE ? 0 : port_byte(ofs);
}

extern "C" bool IOP_get_port_status(uint32_t type, uint32_t kind, uint32_t selector, uint8_t* status) {
  if (!status) return false;
  *status = 0;
  const uint32_t ofs = port_offset(type, kind, selector);
  if (ofs == NONE) return false;
  *status = port_byte(ofs);
  return true;
}
