// Format information: for every data format of a data-concentrator channel or an integrated-unit
// port (and every connection-slot code and connected unit type), the lists of packets of I/O
// processes B, C and D that it produces. A row's words 2t + u point to the list of type t for
// unit u; lists of different rows share storage.
#include "iop_frmt_info_tbl.h"

#include "iohub_pkt_intf.h"
#include "iop_pxo_cnfg_intf.h"
#include "iop_qun_cnfg_intf.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "iop_frmt_info_tbl";

enum : uint32_t {
  ROW_WORDS = 9,
  LIST_TYPES = 4,
  TYPE_REPORTED = 128,   // types from here up are reported; 4..127 are quietly none
};

// The empty lists, one per list type.
const iop_frmt_ent EMPTY_B[] = {{IOP_FRMT_END_B, IOP_FRMT_CLS_END}};
const iop_frmt_ent EMPTY_C[] = {{IOP_FRMT_END_C, IOP_FRMT_CLS_END}};
const iop_frmt_ent EMPTY_D[] = {{IOP_FRMT_END_D, IOP_FRMT_CLS_END}};
const iop_frmt_ent EMPTY_4[] = {{IOP_FRMT_END_4, IOP_FRMT_CLS_END}};

// Data-concentrator format 1: the four engine packets of I/O process C.
const iop_frmt_ent QUN_1_C[] = {{733, IOP_FRMT_CLS_PKT}, {734, IOP_FRMT_CLS_PKT}, {735, IOP_FRMT_CLS_PKT},
                                {736, IOP_FRMT_CLS_PKT}, {IOP_FRMT_END_C, IOP_FRMT_CLS_END}};

// Integrated-unit port format 3: the twelve fuel-quantity packets of I/O process C.
const iop_frmt_ent PXO_3_C[] = {{120, IOP_FRMT_CLS_PKT}, {121, IOP_FRMT_CLS_PKT}, {122, IOP_FRMT_CLS_PKT},
                                {123, IOP_FRMT_CLS_PKT}, {124, IOP_FRMT_CLS_PKT}, {125, IOP_FRMT_CLS_PKT},
                                {126, IOP_FRMT_CLS_PKT}, {127, IOP_FRMT_CLS_PKT}, {128, IOP_FRMT_CLS_PKT},
                                {129, IOP_FRMT_CLS_PKT}, {130, IOP_FRMT_CLS_PKT}, {131, IOP_FRMT_CLS_PKT},
                                {IOP_FRMT_END_C, IOP_FRMT_CLS_END}};

using row = const iop_frmt_ent* [ROW_WORDS];

// A row whose lists are all empty, and one with its own list of I/O process C packets (the two
// units' words point to the same list).
#define FRMT_EMPTY {EMPTY_B, EMPTY_B, EMPTY_C, EMPTY_C, EMPTY_D, EMPTY_D, EMPTY_4, EMPTY_4, nullptr}
#define FRMT_C(list) {EMPTY_B, EMPTY_B, list, list, EMPTY_D, EMPTY_D, EMPTY_4, EMPTY_4, nullptr}

const row QUN_TBL[IOP_QUN_FRMT_CNT] = {
    FRMT_EMPTY, FRMT_C(QUN_1_C), FRMT_EMPTY, FRMT_EMPTY, FRMT_EMPTY, FRMT_EMPTY, FRMT_EMPTY,
    FRMT_EMPTY, FRMT_EMPTY, FRMT_EMPTY, FRMT_EMPTY, FRMT_EMPTY, FRMT_EMPTY, FRMT_EMPTY,
    FRMT_EMPTY, FRMT_EMPTY, FRMT_EMPTY, FRMT_EMPTY, FRMT_EMPTY, FRMT_EMPTY, FRMT_EMPTY,
};

const row PXO_TBL[IOP_PXO_FRMT_CNT] = {
    FRMT_EMPTY, FRMT_EMPTY, FRMT_EMPTY, FRMT_C(PXO_3_C), FRMT_EMPTY, FRMT_EMPTY, FRMT_EMPTY, FRMT_EMPTY,
    FRMT_EMPTY, FRMT_EMPTY, FRMT_EMPTY, FRMT_EMPTY, FRMT_EMPTY, FRMT_EMPTY, FRMT_EMPTY, FRMT_EMPTY,
    FRMT_EMPTY, FRMT_EMPTY, FRMT_EMPTY, FRMT_EMPTY, FRMT_EMPTY, FRMT_EMPTY, FRMT_EMPTY, FRMT_EMPTY,
    FRMT_EMPTY, FRMT_EMPTY, FRMT_EMPTY, FRMT_EMPTY, FRMT_EMPTY,
};

const row PXO_TBL2[IOP_PXO_SLOT_CODES] = {FRMT_EMPTY, FRMT_EMPTY, FRMT_EMPTY, FRMT_EMPTY};

const row PXO_TBL3[IOP_PXO_UNIT_TYPES] = {
    FRMT_EMPTY, FRMT_EMPTY, FRMT_EMPTY, FRMT_EMPTY, FRMT_EMPTY, FRMT_EMPTY, FRMT_EMPTY, FRMT_EMPTY,
    FRMT_EMPTY, FRMT_EMPTY, FRMT_EMPTY, FRMT_EMPTY, FRMT_EMPTY, FRMT_EMPTY, FRMT_EMPTY, FRMT_EMPTY,
    FRMT_EMPTY, FRMT_EMPTY, FRMT_EMPTY, FRMT_EMPTY, FRMT_EMPTY, FRMT_EMPTY, FRMT_EMPTY, FRMT_EMPTY,
};

#undef FRMT_EMPTY
#undef FRMT_C

template <size_t N>
const iop_frmt_ent* list_of(const row (&tbl)[N], uint32_t unit, uint32_t r, uint32_t type) {
  if (type >= TYPE_REPORTED) {
    UTL_rpt_err(SRC, __LINE__, 0, nullptr);
    return nullptr;
  }
  if (unit > 1 || r >= N || type >= LIST_TYPES) return nullptr;
  return tbl[r][2 * type + unit];
}

}  // namespace

extern "C" const iop_frmt_ent* iop_qun_frmt_get_info(uint32_t unit, uint32_t fmt, uint32_t type) {
  return list_of(QUN_TBL, unit, fmt, type);
}
extern "C" const iop_frmt_ent* iop_pxo_frmt_get_info(uint32_t unit, uint32_t fmt, uint32_t type) {
  return list_of(PXO_TBL, unit, fmt, type);
}
extern "C" const iop_frmt_ent* iop_pxo_frmt_get_info2(uint32_t unit, uint32_t code, uint32_t type) {
  return list_of(PXO_TBL2, unit, code, type);
}
extern "C" const iop_frmt_ent* iop_pxo_frmt_get_info3(uint32_t unit, uint32_t utype, uint32_t type) {
  return list_of(PXO_TBL3, unit, utype, type);
}
