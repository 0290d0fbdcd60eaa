// The port-format tables of the integrated units and data concentrators (rows of baud-rate code,
// parity code and kind, as the kernel's serial driver numbers them) and the packet lists of their
// RS-485 formats, analog inputs and outputs, cds formats and base lists for stores B and C.
#include "iop_frmt_lists.h"

#include "utl_rpt.h"

namespace {

// Answers lookups in constant tables: the serial codes of a port format, the packet list of a
// format, output or base set, and the item number of a format. List lookups go through list_of,
// which picks by unit and store column, and code lookups through codes_of. The two treat bad input
// differently: a list lookup returns null without a report, while a code lookup makes a fatal
// report and yields 0. All data is constant, so calls need no order and the returned pointers stay
// valid.
const char PXO_SRC[] = "iop_pxo_frmt_info_tbl";
const char QUN_SRC[] = "iop_qun_frmt_info_tbl";

enum : uint32_t {
  LINE_232_BAUD = 6080,
  LINE_232_KIND = 6107,
  LINE_232_PARITY = 6132,
  LINE_485_BAUD = 6236,
  LINE_485_KIND = 6263,
  LINE_485_PARITY = 6288,
  LINE_ANLG_IN = 5524,
  LINE_QUN_FRMT = 2205,
  COL_B = 0,
  COL_C = 1,
  ANLG_INS = 10,
  ANLG_FRMTS = 4,
  ANLG_OUTS = 11,
  CDS_FRMTS = 3,
};

constexpr iop_pkt_list_ent P(uint16_t id) { return {id, 1, 0}; }
// Differs from P only in the second field; in these lists it is used for packets 50 and 52 of
// store C alone.
constexpr iop_pkt_list_ent S(uint16_t id) { return {id, 2, 0}; }
// Closes a store B list. Its second field is 0, where P and S put 1 and 2, and each list must end
// with the entry of its own store because no length is passed with it.
constexpr iop_pkt_list_ent END_B{233, 0, 0};
constexpr iop_pkt_list_ent END_C{1151, 0, 0};
// A format without packets gets a list holding just the end entry, so callers can tell it from the
// null of an invalid unit, column or format.
const iop_pkt_list_ent EMPTY_B[] = {END_B};
const iop_pkt_list_ent EMPTY_C[] = {END_C};

const iop_pkt_list_ent R485_4_B_0[] = {P(18), P(20), P(26), P(166), P(42), P(158), P(160), P(162), P(163), P(44), P(46), P(48), P(186), P(187),
    P(188), P(189), P(190), P(191), P(192), P(193), P(90), P(92), P(230), P(50), END_B};
// Unit 1's counterpart of the list above: most positions hold the neighbouring id, such as 19 for
// 18 and 21 for 20, while 186 to 193 and 230 are the same for both units.
const iop_pkt_list_ent R485_4_B_1[] = {P(19), P(21), P(27), P(167), P(43), P(159), P(161), P(164), P(165), P(45), P(47), P(49), P(186), P(187),
    P(188), P(189), P(190), P(191), P(192), P(193), P(91), P(93), P(230), P(51), END_B};
const iop_pkt_list_ent R485_4_C_0[] = {P(14), P(32), P(38), P(48), P(46), P(10), P(12), P(8), P(18), P(24), P(20), P(26), P(6), S(50), S(52),
    P(15), P(33), P(39), P(49), P(47), P(11), P(13), P(9), P(19), P(25), P(21), P(27), P(7), P(274), P(42),
    P(289), P(42), P(43), P(30), P(1104), P(261), P(844), P(846), END_C};
const iop_pkt_list_ent R485_4_C_1[] = {P(14), P(32), P(38), P(48), P(46), P(10), P(12), P(8), P(18), P(24), P(20), P(26), P(6), P(15), P(33),
    P(39), P(49), P(47), P(11), P(13), P(9), P(19), P(25), P(21), P(27), P(7), P(51), P(53), P(274), P(42),
    P(43), P(290), P(31), P(1105), P(261), P(845), P(847), END_C};
const iop_pkt_list_ent R485_1_C[] = {P(197), P(198), END_C};
const iop_pkt_list_ent R485_2_C[] = {P(199), P(200), END_C};
const iop_pkt_list_ent R485_3_C[] = {P(201), P(202), END_C};
const iop_pkt_list_ent R485_5_C[] = {P(229), P(235), END_C};
const iop_pkt_list_ent R485_6_C[] = {P(230), P(244), END_C};
const iop_pkt_list_ent R485_7_B[] = {P(26), END_B};
const iop_pkt_list_ent R485_7_C[] = {P(8), P(30), P(32), S(50), S(52), END_C};
const iop_pkt_list_ent R485_8_C[] = {P(213), P(226), END_C};
const iop_pkt_list_ent R485_9_C[] = {P(218), P(227), END_C};
const iop_pkt_list_ent R485_12_C[] = {P(737), P(738), P(664), P(665), P(283), P(739), P(1013), END_C};
const iop_pkt_list_ent Q485_1_B[] = {P(72), P(70), END_B};
const iop_pkt_list_ent Q485_1_C[] = {P(751), P(753), P(956), P(957), P(958), P(959), P(456), P(960), P(966), P(961), P(962), P(963), P(964),
    P(457), P(965), P(967), P(274), P(851), P(894), P(763), P(764), P(765), P(944), P(766), P(767), P(768),
    P(1), P(2), END_C};
// Holds the same packets as R485_12_C in a list of its own, so a change to one does not reach the
// other.
const iop_pkt_list_ent Q485_2_C[] = {P(737), P(738), P(664), P(665), P(283), P(739), P(1013), END_C};
const iop_pkt_list_ent Q485_3_C[] = {P(828), P(829), P(830), P(831), END_C};
// The base lists of the two units share packets 0 to 3 and 5 in store B and differ in the rest.
const iop_pkt_list_ent QBASE_B_0[] = {P(0), P(1), P(2), P(3), P(5), P(218), P(219), P(220), P(224), P(226), P(228), END_B};
const iop_pkt_list_ent QBASE_B_1[] = {P(0), P(1), P(2), P(3), P(5), P(223), P(221), P(222), P(225), P(227), P(229), END_B};
const iop_pkt_list_ent QBASE_C_0[] = {P(36), P(0), END_C};
const iop_pkt_list_ent QBASE_C_1[] = {P(37), END_C};
const iop_pkt_list_ent AIN_2_C[] = {P(229), END_C};
const iop_pkt_list_ent AIN_3_C[] = {P(230), END_C};
const iop_pkt_list_ent AOUT_18_B[] = {P(18), END_B};
const iop_pkt_list_ent AOUT_2_C[] = {P(32), END_C};
const iop_pkt_list_ent AOUT_3_C[] = {P(12), END_C};
const iop_pkt_list_ent AOUT_5_C[] = {P(18), END_C};
const iop_pkt_list_ent AOUT_6_C[] = {P(14), P(26), P(38), END_C};
const iop_pkt_list_ent AOUT_7_C_0[] = {P(26), END_C};
const iop_pkt_list_ent AOUT_7_C_1[] = {P(27), END_C};
const iop_pkt_list_ent AOUT_8_C[] = {P(10), END_C};
const iop_pkt_list_ent CDS_1_C[] = {P(213), P(226), END_C};
const iop_pkt_list_ent CDS_2_C[] = {P(218), P(227), END_C};

// A format's codes.
struct frmt_codes {
  // The three fields have the same type, so a swapped pair in a row below would compile unnoticed;
  // keep the order baud, parity, kind.
  uint8_t baud, parity, kind;
};
// The index is the format number: format 22 is {3, 4, 0}, that is baud code 3, parity code 4 and
// kind 0. A row left out at the end would read as zeros, and one put in the middle would renumber
// the formats after it.
const frmt_codes RS232[IOP_PXO_RS232_FRMTS] = {
    {6, 4, 3}, {8, 4, 3}, {8, 4, 2}, {8, 4, 2}, {6, 4, 2},  {6, 4, 3}, {6, 4, 3}, {6, 4, 3},
    {8, 4, 3}, {11, 4, 2}, {11, 4, 2}, {6, 4, 3}, {6, 4, 3}, {6, 4, 3}, {8, 4, 3}, {8, 4, 3},
    {6, 4, 3}, {6, 4, 2}, {6, 4, 1}, {4, 1, 0},  {4, 1, 0},  {6, 4, 0}, {3, 4, 0}, {6, 4, 0},
};
const frmt_codes RS485[IOP_PXO_RS485_FRMTS] = {
    {6, 4, 3},  {12, 4, 2}, {12, 4, 2}, {12, 4, 2}, {12, 4, 2}, {6, 4, 3},  {6, 4, 3},
    {6, 4, 2},  {13, 1, 3}, {13, 1, 3}, {13, 4, 3}, {13, 4, 3}, {8, 1, 3},  {12, 4, 2},
};
const frmt_codes QUN485[IOP_QUN_RS485_FRMTS] = {
    {6, 4, 3}, {12, 4, 3}, {8, 1, 3}, {8, 1, 3}, {8, 1, 3}, {11, 4, 3}, {11, 4, 3},
};

// A list row: unit 0 and unit 1 for stores B and C.
struct list_row {
  const iop_pkt_list_ent* b[2];
  const iop_pkt_list_ent* c[2];
};
#define ROW_EMPTY {{EMPTY_B, EMPTY_B}, {EMPTY_C, EMPTY_C}}
// Gives both units the same store C list and an empty store B list; rows that differ by unit or
// use store B are written out in full.
#define ROW_C(l) {{EMPTY_B, EMPTY_B}, {l, l}}
// Indexed by format number. Formats 5 and 10 share a list, as do 6 and 11, so an edit to one of
// those lists changes two formats. Format 4 is the only one whose lists depend on the unit.
const list_row RS485_ROWS[IOP_PXO_RS485_FRMTS] = {
    ROW_EMPTY,
    ROW_C(R485_1_C),
    ROW_C(R485_2_C),
    ROW_C(R485_3_C),
    {{R485_4_B_0, R485_4_B_1}, {R485_4_C_0, R485_4_C_1}},
    ROW_C(R485_5_C),
    ROW_C(R485_6_C),
    {{R485_7_B, R485_7_B}, {R485_7_C, R485_7_C}},
    ROW_C(R485_8_C),
    ROW_C(R485_9_C),
    ROW_C(R485_5_C),
    ROW_C(R485_6_C),
    ROW_C(R485_12_C),
    ROW_EMPTY,
};
// Formats 3 and 4 share one list, and only format 1 has packets in store B.
const list_row QUN485_ROWS[IOP_QUN_RS485_FRMTS] = {
    ROW_EMPTY,
    {{Q485_1_B, Q485_1_B}, {Q485_1_C, Q485_1_C}},
    ROW_C(Q485_2_C),
    ROW_C(Q485_3_C),
    ROW_C(Q485_3_C),
    ROW_EMPTY,
    ROW_EMPTY,
};
const list_row QUN_BASE = {{QBASE_B_0, QBASE_B_1}, {QBASE_C_0, QBASE_C_1}};
// Indexed by format, not by input: a given format yields the same list on each analog input.
const list_row ANLG_IN_ROWS[ANLG_FRMTS] = {ROW_EMPTY, ROW_EMPTY, ROW_C(AIN_2_C), ROW_C(AIN_3_C)};
const list_row ANLG_IN_EMPTY = ROW_EMPTY;
// Indexed by output number, with no format involved. Output 7 alone depends on the unit: packet 26
// for unit 0 and 27 for unit 1.
const list_row ANLG_OUT_ROWS[ANLG_OUTS] = {
    ROW_EMPTY,
    ROW_EMPTY,
    ROW_C(AOUT_2_C),
    {{AOUT_18_B, AOUT_18_B}, {AOUT_3_C, AOUT_3_C}},
    ROW_EMPTY,
    {{AOUT_18_B, AOUT_18_B}, {AOUT_5_C, AOUT_5_C}},
    ROW_C(AOUT_6_C),
    {{EMPTY_B, EMPTY_B}, {AOUT_7_C_0, AOUT_7_C_1}},
    ROW_C(AOUT_8_C),
    ROW_EMPTY,
    ROW_EMPTY,
};
const list_row CDS_ROWS[CDS_FRMTS] = {ROW_EMPTY, ROW_C(CDS_1_C), ROW_C(CDS_2_C)};
#undef ROW_C
#undef ROW_EMPTY

// A row's list of a unit and column; the stores of columns 2 and 3 are not in this system.
const iop_pkt_list_ent* list_of(const list_row& r, uint32_t unit, uint32_t col) {
  // The unit is checked before it indexes the two-entry arrays. A column within IOP_LIST_COLS
  // other than 0 and 1 passes this test and gets null at the end.
  if (unit > 1 || col >= IOP_LIST_COLS) return nullptr;
  if (col == COL_B) return r.b[unit];
  if (col == COL_C) return r.c[unit];
  return nullptr;
}

// Returns a pointer rather than a code so that the getters can tell a bad format from a row whose
// code is 0. The caller's source name and line go into the report and show which lookup was asked.
const frmt_codes* codes_of(const frmt_codes* tbl, uint32_t n, uint32_t frmt, const char* src, uint32_t line) {
  if (frmt < n) return &tbl[frmt];
  UTL_rpt_err(src, line, UTL_RPT_FATAL, "format");
  return nullptr;
}

}  // namespace

extern "C" {

// The result 0 for a bad format does not mark an error by itself: RS-232 formats 19 to 23 have 0
// as their regular kind code.
uint8_t iop_pxo_frmt_rs232_baud(uint32_t f) {
  const frmt_codes* c = codes_of(RS232, IOP_PXO_RS232_FRMTS, f, PXO_SRC, LINE_232_BAUD);
  return c ? c->baud : 0;
}
uint8_t iop_pxo_frmt_rs232_kind(uint32_t f) {
  const frmt_codes* c = codes_of(RS232, IOP_PXO_RS232_FRMTS, f, PXO_SRC, LINE_232_KIND);
  return c ? c->kind : 0;
}
uint8_t iop_pxo_frmt_rs232_parity(uint32_t f) {
  const frmt_codes* c = codes_of(RS232, IOP_PXO_RS232_FRMTS, f, PXO_SRC, LINE_232_PARITY);
  return c ? c->parity : 0;
}
uint8_t iop_pxo_frmt_rs485_baud(uint32_t f) {
  const frmt_codes* c = codes_of(RS485, IOP_PXO_RS485_FRMTS, f, PXO_SRC, LINE_485_BAUD);
  return c ? c->baud : 0;
}
uint8_t iop_pxo_frmt_rs485_kind(uint32_t f) {
  const frmt_codes* c = codes_of(RS485, IOP_PXO_RS485_FRMTS, f, PXO_SRC, LINE_485_KIND);
  return c ? c->kind : 0;
}
uint8_t iop_pxo_frmt_rs485_parity(uint32_t f) {
  const frmt_codes* c = codes_of(RS485, IOP_PXO_RS485_FRMTS, f, PXO_SRC, LINE_485_PARITY);
  return c ? c->parity : 0;
}
// The three getters of this table report the same line, so a report tells that the format was bad
// but not which code was wanted.
uint8_t iop_qun_frmt_rs485_baud(uint32_t f) {
  const frmt_codes* c = codes_of(QUN485, IOP_QUN_RS485_FRMTS, f, QUN_SRC, LINE_QUN_FRMT);
  return c ? c->baud : 0;
}
uint8_t iop_qun_frmt_rs485_kind(uint32_t f) {
  const frmt_codes* c = codes_of(QUN485, IOP_QUN_RS485_FRMTS, f, QUN_SRC, LINE_QUN_FRMT);
  return c ? c->kind : 0;
}
uint8_t iop_qun_frmt_rs485_parity(uint32_t f) {
  const frmt_codes* c = codes_of(QUN485, IOP_QUN_RS485_FRMTS, f, QUN_SRC, LINE_QUN_FRMT);
  return c ? c->parity : 0;
}

const iop_pkt_list_ent* iop_pxo_frmt_anlg_in_list(uint32_t unit, uint32_t input, uint32_t frmt, uint32_t col) {
  // The input number is only range-checked and used for the report below; it does not change the
  // list.
  if (input >= ANLG_INS || frmt >= ANLG_FRMTS) return nullptr;
  if (frmt == 1) {
    // Format 1 on input 0 is reported as an invalid configuration, yet the call still returns an
    // empty list as it does for the other inputs; the report is not fatal.
    if (input == 0) UTL_rpt_err(PXO_SRC, LINE_ANLG_IN, 0, "INVALID CONFIG: anlg_in chnl 0 - format 1");
    return list_of(ANLG_IN_EMPTY, unit, col);
  }
  return list_of(ANLG_IN_ROWS[frmt], unit, col);
}
const iop_pkt_list_ent* iop_pxo_frmt_anlg_out_list(uint32_t unit, uint32_t output, uint32_t col) {
  return output < ANLG_OUTS ? list_of(ANLG_OUT_ROWS[output], unit, col) : nullptr;
}
const iop_pkt_list_ent* iop_pxo_frmt_cds_list(uint32_t unit, uint32_t cds, uint32_t col) {
  // Values 1 and 2 have packets, 0 gives an empty list, and 3 or more gives null.
  return cds < CDS_FRMTS ? list_of(CDS_ROWS[cds], unit, col) : nullptr;
}
const iop_pkt_list_ent* iop_qun_frmt_base_list(uint32_t unit, uint32_t col) { return list_of(QUN_BASE, unit, col); }
const iop_pkt_list_ent* iop_qun_frmt_rs485_list(uint32_t unit, uint32_t frmt, uint32_t col) {
  // The range test must precede the row access; list_of checks only the unit and the column.
  return frmt < IOP_QUN_RS485_FRMTS ? list_of(QUN485_ROWS[frmt], unit, col) : nullptr;
}
const iop_pkt_list_ent* iop_pxo_frmt_rs485_list(uint32_t unit, uint32_t frmt, uint32_t col) {
  return frmt < IOP_PXO_RS485_FRMTS ? list_of(RS485_ROWS[frmt], unit, col) : nullptr;
}

uint32_t iop_pxo_frmt_a429_item(uint32_t f) {
  // Values outside 1 to 4, 0 included, have no item, so callers must test for IOP_ITEM_NONE before
  // using the result.
  switch (f) {
    case 1: return 27;
    case 2: return 28;
    case 3: return 15;
    case 4: return 16;
    default: return IOP_ITEM_NONE;
  }
}
uint32_t iop_pxo_frmt_family(uint32_t f) {
  // Numbers its argument differently from iop_pxo_frmt_a429_item although some items are the same:
  // item 15 belongs to 3 there and to 2 here, so the two arguments must not be exchanged.
  switch (f) {
    case 1: return 27;
    case 2: return 15;
    case 3: return 16;
    // Several formats can map to one number, so the result does not lead back to the format.
    // Values 0, 4, 9, 10 and those above 15 have none.
    case 5: case 6: case 7: return 10;
    case 8: return 8;
    case 11: case 12: case 13: return 11;
    case 14: return 28;
    case 15: return 9;
    default: return IOP_ITEM_NONE;
  }
}
uint32_t iop_pxo_frmt_rs485_item(uint32_t f) {
  // Only 1 to 4 have an item here, while the RS-485 tables above hold 14 formats; a format with a
  // packet list may therefore have no item.
  switch (f) {
    case 1: return 12;
    case 2: return 13;
    case 3: return 14;
    case 4: return 29;
    default: return IOP_ITEM_NONE;
  }
}

}  // extern "C"
