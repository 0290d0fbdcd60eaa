// Format information: for each data format of a data-concentrator channel or an integrated-unit
// port, the packets of I/O processes B, C and D that the format produces.
#pragma once
#include <cstdint>

// One entry of a packet list; the list ends at the entry of class IOP_FRMT_CLS_END whose id is
// one past the store's highest id (233 for B, 1151 for C, 354 for D, 53 for the fourth list).
struct iop_frmt_ent {
  uint16_t id;
  uint16_t cls;
};
static_assert(sizeof(iop_frmt_ent) == 4);

enum : uint32_t {
  IOP_FRMT_CLS_PKT = 1,
  IOP_FRMT_CLS_END = 3,
  IOP_FRMT_LIST_B = 0,
  IOP_FRMT_LIST_C = 1,
  IOP_FRMT_LIST_D = 2,
  IOP_FRMT_LIST_4 = 3,
  IOP_FRMT_END_B = 233,
  IOP_FRMT_END_C = 1151,
  IOP_FRMT_END_D = 354,
  IOP_FRMT_END_4 = 53,
};

extern "C" {
// The list of type 0..3 for unit 0..1: null for a unit above 1, a row out of range or a type
// from 4 to 127; a type of 128 or more is reported and gives null.
const iop_frmt_ent* iop_qun_frmt_get_info(uint32_t unit, uint32_t fmt, uint32_t type);    // format 0..20
const iop_frmt_ent* iop_pxo_frmt_get_info(uint32_t unit, uint32_t fmt, uint32_t type);    // port format 0..28
const iop_frmt_ent* iop_pxo_frmt_get_info2(uint32_t unit, uint32_t code, uint32_t type);  // slot code 0..3
const iop_frmt_ent* iop_pxo_frmt_get_info3(uint32_t unit, uint32_t utype, uint32_t type); // unit type 0..23
}
