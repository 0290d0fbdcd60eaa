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

// RS-232 port formats of the integrated units (connected-unit rows): the packets each format
// makes active in I/O processes B and C.
constexpr uint16_t P = IOP_FRMT_CLS_PKT, E = IOP_FRMT_CLS_END;
const iop_frmt_ent RS232_1_B[] = {{122, P}, {121, P}, {IOP_FRMT_END_B, E}};
const iop_frmt_ent RS232_2_B[] = {{114, P}, {113, P}, {IOP_FRMT_END_B, E}};
const iop_frmt_ent RS232_3_B[] = {{116, P}, {115, P}, {IOP_FRMT_END_B, E}};
const iop_frmt_ent RS232_6_B[] = {{20, P}, {21, P}, {18, P}, {19, P}, {IOP_FRMT_END_B, E}};
const iop_frmt_ent RS232_14_B[] = {{124, P}, {123, P}, {IOP_FRMT_END_B, E}};
const iop_frmt_ent RS232_5_C_0[] = {{10, P}, {11, P}, {30, P}, {31, P}, {8, P}, {9, P}, {274, P},
    {IOP_FRMT_END_C, E}};
const iop_frmt_ent RS232_5_C_1[] = {{30, P}, {31, P}, {8, P}, {9, P}, {274, P}, {IOP_FRMT_END_C, E}};
const iop_frmt_ent RS232_8_C[] = {{554, P}, {550, P}, {551, P}, {553, P}, {552, P}, {570, P}, {571, P},
    {IOP_FRMT_END_C, E}};
const iop_frmt_ent RS232_15_C[] = {{559, P}, {555, P}, {556, P}, {558, P}, {557, P}, {570, P}, {571, P},
    {IOP_FRMT_END_C, E}};
const iop_frmt_ent RS232_18_C[] = {{30, P}, {31, P}, {14, P}, {15, P}, {IOP_FRMT_END_C, E}};
const iop_frmt_ent RS232_19_C[] = {{122, P}, {123, P}, {124, P}, {127, P}, {128, P}, {129, P}, {IOP_FRMT_END_C, E}};
const iop_frmt_ent RS232_20_C[] = {{125, P}, {126, P}, {130, P}, {131, P}, {IOP_FRMT_END_C, E}};
const iop_frmt_ent RS232_21_C[] = {{68, P}, {69, P}, {70, P}, {71, P}, {72, P}, {73, P}, {74, P}, {75, P}, {76, P},
    {77, P}, {78, P}, {79, P}, {80, P}, {82, P}, {84, P}, {88, P}, {89, P}, {90, P}, {91, P}, {184, P}, {193, P},
    {194, P}, {176, P}, {44, P}, {249, P}, {250, P}, {239, P}, {440, P}, {252, P}, {251, P}, {255, P}, {253, P},
    {256, P}, {257, P}, {258, P}, {259, P}, {260, P}, {262, P}, {296, P}, {721, P}, {722, P}, {254, P}, {1073, P},
    {1074, P}, {1075, P}, {1076, P}, {1077, P}, {1078, P}, {1079, P}, {1080, P}, {1081, P}, {1082, P}, {1083, P},
    {1084, P}, {1085, P}, {1086, P}, {IOP_FRMT_END_C, E}};
const iop_frmt_ent RS232_23_C[] = {{68, P}, {69, P}, {70, P}, {71, P}, {72, P}, {73, P}, {74, P}, {75, P}, {76, P},
    {77, P}, {78, P}, {79, P}, {80, P}, {82, P}, {84, P}, {88, P}, {89, P}, {90, P}, {91, P}, {184, P}, {193, P},
    {194, P}, {176, P}, {44, P}, {249, P}, {250, P}, {440, P}, {239, P}, {252, P}, {251, P}, {255, P}, {253, P},
    {256, P}, {257, P}, {258, P}, {259, P}, {260, P}, {262, P}, {296, P}, {721, P}, {722, P}, {254, P}, {1073, P},
    {1074, P}, {1075, P}, {1076, P}, {1077, P}, {1078, P}, {1079, P}, {1080, P}, {1081, P}, {1082, P}, {1083, P},
    {1084, P}, {1085, P}, {1086, P}, {IOP_FRMT_END_C, E}};

using row = const iop_frmt_ent* [ROW_WORDS];

// A row whose lists are all empty, and one with its own list of I/O process C packets (the two
// units' words point to the same list).
#define FRMT_EMPTY {EMPTY_B, EMPTY_B, EMPTY_C, EMPTY_C, EMPTY_D, EMPTY_D, EMPTY_4, EMPTY_4, nullptr}
#define FRMT_C(list) {EMPTY_B, EMPTY_B, list, list, EMPTY_D, EMPTY_D, EMPTY_4, EMPTY_4, nullptr}
#define FRMT_BC(b, c0, c1) {b, b, c0, c1, EMPTY_D, EMPTY_D, EMPTY_4, EMPTY_4, nullptr}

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
    FRMT_EMPTY,                                          // 0
    FRMT_BC(RS232_1_B, EMPTY_C, EMPTY_C),                // 1
    FRMT_BC(RS232_2_B, EMPTY_C, EMPTY_C),                // 2
    FRMT_BC(RS232_3_B, EMPTY_C, EMPTY_C),                // 3
    FRMT_EMPTY,                                          // 4
    FRMT_BC(EMPTY_B, RS232_5_C_0, RS232_5_C_1),          // 5
    FRMT_BC(RS232_6_B, RS232_5_C_0, RS232_5_C_1),        // 6
    FRMT_BC(RS232_6_B, RS232_5_C_0, RS232_5_C_1),        // 7
    FRMT_C(RS232_8_C),                                   // 8
    FRMT_EMPTY,                                          // 9
    FRMT_EMPTY,                                          // 10
    FRMT_BC(EMPTY_B, RS232_5_C_0, RS232_5_C_1),          // 11
    FRMT_BC(RS232_6_B, RS232_5_C_0, RS232_5_C_1),        // 12
    FRMT_BC(RS232_6_B, RS232_5_C_0, RS232_5_C_1),        // 13
    FRMT_BC(RS232_14_B, EMPTY_C, EMPTY_C),               // 14
    FRMT_C(RS232_15_C),                                  // 15
    FRMT_EMPTY,                                          // 16
    FRMT_EMPTY,                                          // 17
    FRMT_C(RS232_18_C),                                  // 18
    FRMT_C(RS232_19_C),                                  // 19
    FRMT_C(RS232_20_C),                                  // 20
    FRMT_C(RS232_21_C),                                  // 21
    FRMT_EMPTY,                                          // 22
    FRMT_C(RS232_23_C),                                  // 23
};

#undef FRMT_EMPTY
#undef FRMT_C
#undef FRMT_BC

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
