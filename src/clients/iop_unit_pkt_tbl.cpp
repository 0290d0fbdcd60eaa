// The shared packet-list and registry-tag tables (see iop_unit_pkt_tbl.h): constant lists in the
// form {id, mode}, ended by their store's bound, and the keyed tables looked up from the last row.
#include "iop_unit_pkt_tbl.h"

#include <cstddef>

#include "utl.h"

namespace {

// Constant tables are selected by store kind, display unit, key or product, and the accessors hand
// out pointers into them, so nothing is allocated or freed. Each accessor checks its indexes
// first: a bad index gives null, while a valid one without packets gives a list holding just a
// terminator. Keyed rows are found by comparing the key byte, not by position, since one table is
// not stored in key order. The tag maps work the same way, with product choosing the map and index
// the row.
constexpr iop_pkt_list_ent M(uint16_t id) { return {id, IOP_LIST_MEMBER, 0}; }
// A returned pointer carries no length, so every list must close with the terminator of its own
// store; the bound id differs from store to store.
constexpr iop_pkt_list_ent END_B{IOP_LIST_BOUND_B, IOP_LIST_END, 0};
constexpr iop_pkt_list_ent END_C{IOP_LIST_BOUND_C, IOP_LIST_END, 0};
constexpr iop_pkt_list_ent END_D{IOP_LIST_BOUND_D, IOP_LIST_END, 0};
constexpr iop_pkt_list_ent END_DBG{IOP_LIST_BOUND_DBG, IOP_LIST_END, 0};

// Empty lists: a terminator of each store.
const iop_pkt_list_ent EMPTY_B[] = {END_B};
const iop_pkt_list_ent EMPTY_C[] = {END_C};
const iop_pkt_list_ent EMPTY_D[] = {END_D};
const iop_pkt_list_ent EMPTY_DBG[] = {END_DBG};
const iop_pkt_list_ent* const EMPTY[IOP_LIST_KINDS] = {EMPTY_B, EMPTY_C, EMPTY_D, EMPTY_DBG};

// ---- packets by store kind ----
const iop_pkt_list_ent KIND_C[] = {M(206), M(207), M(208), M(223), M(224), M(225), M(118),
                                   M(292), M(293), M(294), M(291), M(209), END_C};
const iop_pkt_list_ent KIND_D[] = {M(107), M(278), M(191), END_D};
const iop_pkt_list_ent KIND_DBG[] = {M(24), M(25), M(26), END_DBG};
// The column order B, C, D, DBG is the numeric kind 0 to 3 and is shared by all the tables here.
// Kind 0 has no packets in this one.
const iop_pkt_list_ent* const BY_KIND[IOP_LIST_KINDS] = {EMPTY_B, KIND_C, KIND_D, KIND_DBG};

// ---- per-unit lists: the same for the three display units ----
const iop_pkt_list_ent UNIT_B[] = {M(0), M(1), M(2), M(3), M(130), END_B};
const iop_pkt_list_ent UNIT_C[] = {M(0), M(247), M(246), M(248), M(266), END_C};
const iop_pkt_list_ent UNIT_D[] = {M(0),   M(1),   M(338), M(339), M(340), M(108), M(109), M(110),
                                   M(323), M(324), M(325), M(192), M(193), M(194), M(254), M(82),
                                   M(81),  M(83),  M(353), M(351), M(352), END_D};
const iop_pkt_list_ent UNIT_DBG[] = {M(44), M(37), M(40), M(42), M(43), M(36),
                                     M(39), M(45), M(38), M(41), M(46), M(47), END_DBG};

// ---- cross-fill lists by unit ----
const iop_pkt_list_ent XFIL_B0[] = {M(131), M(128), END_B};
// Ids do not step evenly with the unit: the second B packets are 128, 127 and 129 for units 0, 1
// and 2. They cannot be computed from the unit number.
const iop_pkt_list_ent XFIL_B1[] = {M(132), M(127), END_B};
const iop_pkt_list_ent XFIL_B2[] = {M(133), M(129), END_B};
const iop_pkt_list_ent XFIL_C0[] = {M(264), M(268), END_C};
const iop_pkt_list_ent XFIL_C1[] = {M(263), M(267), END_C};
const iop_pkt_list_ent XFIL_C2[] = {M(265), M(269), END_C};
const iop_pkt_list_ent XFIL_D0[] = {M(255), M(252), END_D};
const iop_pkt_list_ent XFIL_D1[] = {M(256), M(251), END_D};
const iop_pkt_list_ent XFIL_D2[] = {M(257), M(253), END_D};

// The three blocks of the per-unit table, each [unit][kind].
using unit_block = const iop_pkt_list_ent* const[IOP_LIST_UNITS][IOP_LIST_KINDS];
unit_block UNIT_LISTS = {{UNIT_B, UNIT_C, UNIT_D, UNIT_DBG},
                         {UNIT_B, UNIT_C, UNIT_D, UNIT_DBG},
                         {UNIT_B, UNIT_C, UNIT_D, UNIT_DBG}};
// Valid arguments therefore yield an empty list, not null.
unit_block UNIT_LISTS2 = {{EMPTY_B, EMPTY_C, EMPTY_D, EMPTY_DBG},
                          {EMPTY_B, EMPTY_C, EMPTY_D, EMPTY_DBG},
                          {EMPTY_B, EMPTY_C, EMPTY_D, EMPTY_DBG}};
unit_block XFIL_LISTS = {{XFIL_B0, XFIL_C0, XFIL_D0, EMPTY_DBG},
                         {XFIL_B1, XFIL_C1, XFIL_D1, EMPTY_DBG},
                         {XFIL_B2, XFIL_C2, XFIL_D2, EMPTY_DBG}};

// ---- keyed tables: key, three bytes, then per kind the lists of units 0..2 ----
struct keyed_row {
  // Must stay the first member: the lookup compares one byte at the start of each row.
  uint8_t key;
  uint8_t b[3];
  // Indexed [kind][unit], the reverse of unit_block, so the two index orders must not be mixed up.
  const iop_pkt_list_ent* lists[IOP_LIST_KINDS][IOP_LIST_UNITS];
};

#define SAME3(l) {l, l, l}
#define NO_LISTS {SAME3(EMPTY_B), SAME3(EMPTY_C), SAME3(EMPTY_D), SAME3(EMPTY_DBG)}

const iop_pkt_list_ent SENS_ATT1[] = {M(96), M(98), M(100), M(104), M(106), M(108),
                                      M(84), M(86), M(82),  M(102), M(94),  END_B};
// Each id is the one at the same place in SENS_ATT1 plus one; the ADC pair below follows the same
// pattern.
const iop_pkt_list_ent SENS_ATT2[] = {M(97), M(99), M(101), M(105), M(107), M(109),
                                      M(85), M(87), M(83),  M(103), M(95),  END_B};
const iop_pkt_list_ent SENS_ADC1[] = {M(70), M(24), M(62), M(64),  M(30),  M(74),  M(78),  M(80),
                                      M(72), M(66), M(117), M(119), M(197), M(199), M(201), END_B};
const iop_pkt_list_ent SENS_ADC2[] = {M(71), M(25), M(63), M(65),  M(31),  M(75),  M(79),  M(81),
                                      M(73), M(67), M(118), M(120), M(198), M(200), M(202), END_B};

// Only the B column carries packets, the same list for all three units.
#define SENS_ROW(k, l) {k, {0, 0, 0}, {SAME3(l), SAME3(EMPTY_C), SAME3(EMPTY_D), SAME3(EMPTY_DBG)}}
// With fewer rows than IOP_SENS_KEYS the rest would be zero-filled, with key 0 and null lists.
const keyed_row SENS_TBL[IOP_SENS_KEYS] = {
    {0, {3, 0, 0}, NO_LISTS},  SENS_ROW(1, SENS_ATT1), SENS_ROW(2, SENS_ATT2),
    SENS_ROW(3, SENS_ADC1),    SENS_ROW(4, SENS_ADC2),
};

// This list and KIND_B_B share 32 and 33 and differ in their first four packets.
const iop_pkt_list_ent KIND_B_A[] = {M(34), M(35), M(36), M(37), M(32), M(33), END_B};
const iop_pkt_list_ent KIND_B_B[] = {M(38), M(39), M(40), M(41), M(32), M(33), END_B};
const iop_pkt_list_ent KIND_D_A[] = {M(320), M(326), END_D};
const iop_pkt_list_ent KIND_D_B[] = {M(321), M(327), END_D};
const iop_pkt_list_ent KIND_DBG0[] = {M(33), M(32), END_DBG};
const iop_pkt_list_ent KIND_DBG1[] = {M(31), M(30), END_DBG};
const iop_pkt_list_ent KIND_DBG2[] = {M(35), M(34), END_DBG};

// The one row form whose lists depend on the unit: unit 0 gets 33 and 32, unit 1 gets 31 and 30,
// unit 2 gets 35 and 34.
#define DBG_ROW(k) {k, {12, 4, 2}, {SAME3(EMPTY_B), SAME3(EMPTY_C), SAME3(EMPTY_D), {KIND_DBG0, KIND_DBG1, KIND_DBG2}}}
#define BD_ROW(k, lb, ld) {k, {8, 4, 2}, {SAME3(lb), SAME3(EMPTY_C), SAME3(ld), SAME3(EMPTY_DBG)}}
// Stored in the key order 0, 1, 2, 4, 3, 5, 6, 7.
const keyed_row KIND_TBL[IOP_KIND_KEYS] = {
    {0, {6, 4, 3}, NO_LISTS},
    DBG_ROW(1),
    BD_ROW(2, KIND_B_A, KIND_D_A),
    BD_ROW(4, KIND_B_A, KIND_D_A),
    BD_ROW(3, KIND_B_B, KIND_D_B),
    BD_ROW(5, KIND_B_B, KIND_D_B),
    {6, {8, 4, 2}, NO_LISTS},
    DBG_ROW(7),
};

#undef SAME3
#undef NO_LISTS
#undef SENS_ROW
#undef DBG_ROW
#undef BD_ROW

// ---- registry-tag maps: rows {index, 0, tag}, looked up by index ----
struct tag_row {
  // First for the same reason as the key of keyed_row; one byte wide, which limits an index to
  // 255.
  uint8_t index;
  uint8_t zero;
  uint16_t tag;
};
struct tag_map {
  const tag_row* rows;
  uint32_t count;
};

const tag_row TAGS_6_7[] = {{0, 0, 2298}, {1, 0, 2320}, {2, 0, 2332},  {3, 0, 2334},
                            {4, 0, 2336}, {5, 0, 2338}, {6, 0, 2340},  {7, 0, 2342},
                            {8, 0, 3045}, {9, 0, 3047}, {10, 0, 3049}};
// An index means something only together with its product: index 4 is tag 3045 here but 2336 for
// products 6 and 7.
const tag_row TAGS_10_11[] = {{0, 0, 2298}, {1, 0, 2320}, {2, 0, 2332},
                              {3, 0, 2334}, {4, 0, 3045}, {5, 0, 3047}};

// Products 25 and 26: indexes 17..39 are tags 158..180, 40 is 196, 41..55 are 181..195, 56 is 197.
struct tags_25_26 {
  tag_row rows[41];
  // Filled at compile time. Index 20 gets 158 + 20 - 17 = 161, and index 45 gets 181 + 45 - 41 =
  // 185.
  constexpr tags_25_26() : rows{} {
    uint32_t n = 0;
    for (uint32_t i = 17; i <= 39; ++i) rows[n++] = {static_cast<uint8_t>(i), 0, static_cast<uint16_t>(158 + i - 17)};
    rows[n++] = {40, 0, 196};
    for (uint32_t i = 41; i <= 55; ++i) rows[n++] = {static_cast<uint8_t>(i), 0, static_cast<uint16_t>(181 + i - 41)};
    rows[n++] = {56, 0, 197};
  }
};
constexpr tags_25_26 TAGS_25_26{};

// The map of a product in the first map; {null, 0} for a product without rows.
tag_map first_map(uint32_t product) {
  switch (product) {
    case 6:
    case 7: return {TAGS_6_7, sizeof TAGS_6_7 / sizeof TAGS_6_7[0]};
    case 10:
    case 11: return {TAGS_10_11, sizeof TAGS_10_11 / sizeof TAGS_10_11[0]};
    case 25:
    case 26: return {TAGS_25_26.rows, sizeof TAGS_25_26.rows / sizeof TAGS_25_26.rows[0]};
    default: return {nullptr, 0};
  }
}

int32_t map_lookup(tag_map m, uint32_t index) {
  // The range test must precede the narrowing: index 256 would otherwise become key 0 and match a
  // real row.
  if (!m.rows || index > 0xFF) return IOP_REG_TAG_NONE;
  uint8_t key = static_cast<uint8_t>(index);
  int32_t row = utl_tbl_find(&key, 1, m.rows, sizeof(tag_row), static_cast<int32_t>(m.count), -1);
  return row < 0 ? int32_t{IOP_REG_TAG_NONE} : int32_t{m.rows[row].tag};
}

bool unit_kind_ok(uint32_t unit, uint32_t kind) { return unit < IOP_LIST_UNITS && kind < IOP_LIST_KINDS; }

// A miss returns the row count instead of -1, so callers test for a row below the count.
int32_t row_of(const keyed_row* tbl, uint32_t rows, uint8_t key) {
  return utl_tbl_find(&key, 1, tbl, sizeof(keyed_row), static_cast<int32_t>(rows), static_cast<int32_t>(rows));
}

}  // namespace

extern "C" {

const iop_pkt_list_ent* iop_pkt_list_by_kind(uint32_t kind) { return kind < IOP_LIST_KINDS ? BY_KIND[kind] : nullptr; }

// Products 0 to 2 get their own error code, while a later product without a map reads as no tag.
// Product 7 with index 8 gives 3045; product 10 with index 8 gives IOP_REG_TAG_NONE.
int32_t iop_prod_reg_tag(uint32_t product, uint32_t index) {
  if (product < 3) return IOP_REG_TAG_BAD_PROD;
  return map_lookup(first_map(product), index);
}

// The second map serves products 3..11 with rows of its own, none of which this unit's software
// uses: every index reads as none.
int32_t iop_prod_reg_tag2(uint32_t product, uint32_t index) {
  (void)index;
  if (product < 3) return IOP_REG_TAG_BAD_PROD;
  return IOP_REG_TAG_NONE;
}

const iop_pkt_list_ent* iop_unit_pkt_list(uint32_t unit, uint32_t kind) {
  return unit_kind_ok(unit, kind) ? UNIT_LISTS[unit][kind] : nullptr;
}

const iop_pkt_list_ent* iop_unit_pkt_list2(uint32_t unit, uint32_t kind) {
  return unit_kind_ok(unit, kind) ? UNIT_LISTS2[unit][kind] : nullptr;
}

// Unit 1 with kind 2 gives XFIL_D1, packets 256 and 251.
const iop_pkt_list_ent* iop_unit_xfil_list(uint32_t unit, uint32_t kind) {
  return unit_kind_ok(unit, kind) ? XFIL_LISTS[unit][kind] : nullptr;
}

int32_t iop_sens_key_row(uint8_t key) { return row_of(SENS_TBL, IOP_SENS_KEYS, key); }

// Returns a position, not the key: key 4 is in row 3 and key 3 in row 4.
int32_t iop_kind_key_row(uint8_t key) { return row_of(KIND_TBL, IOP_KIND_KEYS, key); }

const iop_pkt_list_ent* iop_sens_key_list(uint32_t unit, uint32_t key, uint32_t kind) {
  // The key is bounded while still 32 bits wide, so the cast below cannot fold a large key onto a
  // small one.
  if (!unit_kind_ok(unit, kind) || key >= IOP_SENS_KEYS) return nullptr;
  int32_t row = iop_sens_key_row(static_cast<uint8_t>(key));
  return row < static_cast<int32_t>(IOP_SENS_KEYS) ? SENS_TBL[row].lists[kind][unit] : nullptr;
}

const iop_pkt_list_ent* iop_kind_key_list(uint32_t unit, uint32_t key, uint32_t kind) {
  if (!unit_kind_ok(unit, kind) || key >= IOP_KIND_KEYS) return nullptr;
  int32_t row = iop_kind_key_row(static_cast<uint8_t>(key));
  // Key 7 with unit 1 and kind 3 ends at KIND_DBG1.
  return row < static_cast<int32_t>(IOP_KIND_KEYS) ? KIND_TBL[row].lists[kind][unit] : nullptr;
}

// The row is used without a test, so every key below IOP_KIND_KEYS must have one; a miss would
// index one past the table. Key 4 gives 8, and an out-of-range key gives 14.
uint8_t iop_kind_key_byte1(uint32_t key) {
  return key < IOP_KIND_KEYS ? KIND_TBL[iop_kind_key_row(static_cast<uint8_t>(key))].b[0] : uint8_t{14};
}

uint8_t iop_kind_key_byte2(uint32_t key) {
  return key < IOP_KIND_KEYS ? KIND_TBL[iop_kind_key_row(static_cast<uint8_t>(key))].b[1] : uint8_t{5};
}

uint8_t iop_kind_key_byte3(uint32_t key) {
  return key < IOP_KIND_KEYS ? KIND_TBL[iop_kind_key_row(static_cast<uint8_t>(key))].b[2] : uint8_t{4};
}

}  // extern "C"
