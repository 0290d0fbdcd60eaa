// Block addressing of the engine/airframe units' stored configuration: three boards, each a set
// of blocks of fixed-size entries. Entries of block kind 7 from a board's split index upward live
// in its kind-6 block as 36-byte entries that carry the item at offset 4.
#include "iop_zok_cnfg_utl.h"

#include <cstdio>
#include <cstring>

#include "reg_usr.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "iop_zok_cnfg_utl";

enum : uint32_t {
  LINE_UNIT_TO_IDX = 171,
  FIRST_UNIT = 12,
  UNITS = 3,
  KINDS = 8,
  NO_BLOCK = 0xFFFFFFFFu,
  KIND6 = 6,
  KIND7 = 7,
  RELOC_MARK_OFS = 2,
  RELOC_MARK = 6,
  RELOC_ITEM_OFS = 4,
};

// Indexed by unit 0 to 2, not by the unit ids 12 to 14.
const uint32_t TAG[UNITS] = {6006, 6007, 6008};
const uint32_t BOARD_OFS[IOP_ZOK_BOARDS] = {0, 1192, 2304};
const uint32_t SPLIT[IOP_ZOK_BOARDS] = {3, 20, 6};
constexpr uint32_t X = NO_BLOCK;
// Offset of each block kind 0..7 within its board.
const uint32_t BLOCK_OFS[IOP_ZOK_BOARDS][KINDS] = {
    {X, 0, X, 440, 968, X, 1048, 1012},
    {352, 176, 0, X, X, 1056, 768, 528},
    {X, 0, X, 440, 968, X, 1084, 1012},
};

// Reads one entry from the stored record. Plain entries lie size bytes apart, so the size must fit
// the block. For board 1, kind 7 and index 21, past the split at 20, the entry is at 1192 + 768 +
// 1 x 36 = 1996 and its item at 2000.
bool read_entry(uint32_t unit, uint8_t board, uint8_t kind, uint32_t idx, void* out, uint32_t size) {
  if (!out || board >= IOP_ZOK_BOARDS || kind >= KINDS || BLOCK_OFS[board][kind] == NO_BLOCK) return false;
  uint8_t rec[IOP_ZOK_CNFG_SIZE] = {};
  REG_read_or_assert(TAG[iop_zok_cnfg_unit_to_idx(unit)], rec, sizeof rec);
  const bool reloc = kind == KIND7 && idx >= SPLIT[board];
  // The offset is 64 bits wide so that a huge index cannot wrap round and pass the bounds check.
  uint64_t at = BOARD_OFS[board];
  if (reloc)
    at += BLOCK_OFS[board][KIND6] + uint64_t{idx - SPLIT[board]} * IOP_ZOK_KIND7_ENT;
  else
    at += BLOCK_OFS[board][kind] + uint64_t{idx} * size;
  // An index past the record is refused, never read.
  const uint32_t need = reloc ? IOP_ZOK_KIND7_ENT : size;
  // This runs before the mark is read, so the mark is within the record too. A relocated entry has
  // 32 bytes after its offset of 4, so items of 36 or 44 bytes are refused there.
  if (at + need > sizeof rec || (reloc && RELOC_ITEM_OFS + size > IOP_ZOK_KIND7_ENT)) return false;
  if (reloc) {
    // The kind-6 block can hold other entries; one without the mark is not a relocated kind-7
    // item.
    if (rec[at + RELOC_MARK_OFS] != RELOC_MARK) return false;
    at += RELOC_ITEM_OFS;
  }
  memcpy(out, rec + at, size);
  return true;
}

}  // namespace

// Takes the index 0 to 2, unlike the entry readers below, which take the unit id 12 to 14.
extern "C" bool iop_zok_cnfg_read_stored(uint32_t unit, void* out) {
  return unit < UNITS && out && REG_read(TAG[unit], out, IOP_ZOK_CNFG_SIZE) == ERR_OK;
}

// Id 12 gives 0 and 14 gives 2. An unknown id is reported and also gives 0, so the result can
// serve as a table index.
extern "C" uint32_t iop_zok_cnfg_unit_to_idx(uint32_t unit) {
  if (unit >= FIRST_UNIT && unit < FIRST_UNIT + UNITS) return unit - FIRST_UNIT;
  UTL_rpt_err(SRC, LINE_UNIT_TO_IDX, 0, nullptr);
  return 0;
}

// The four readers differ in entry size alone, which sets both the spacing of plain entries and
// the number of bytes written to out.
extern "C" bool iop_zok_cnfg_read_entry_44(uint32_t unit, uint8_t board, uint8_t kind, uint32_t idx, void* out) {
  return read_entry(unit, board, kind, idx, out, 44);
}
extern "C" bool iop_zok_cnfg_read_entry_3(uint32_t unit, uint8_t board, uint8_t kind, uint32_t idx, void* out) {
  return read_entry(unit, board, kind, idx, out, 3);
}
extern "C" bool iop_zok_cnfg_read_entry_36(uint32_t unit, uint8_t board, uint8_t kind, uint32_t idx, void* out) {
  return read_entry(unit, board, kind, idx, out, 36);
}
extern "C" bool iop_zok_cnfg_read_entry_12(uint32_t unit, uint8_t board, uint8_t kind, uint32_t idx, void* out) {
  return read_entry(unit, board, kind, idx, out, 12);
}

namespace {
enum : uint32_t { LINE_UNIT_PKT = 226, LINE_UNIT_NAME = 443, NO_PKT = 30, INPUT_KINDS = 8 };
const uint16_t INPUT_KIND_TXT[INPUT_KINDS] = {1042, 429, 428, 1489, 587, 465, 1157, 1191};
const char* const UNIT_NAME_FMT[] = {"%u", "%uA", "%uB"};
}  // namespace

// Goes from index to id, the reverse of iop_zok_cnfg_unit_to_idx; 30 is returned for an index
// above 2.
extern "C" uint32_t iop_zok_cnfg_unit_pkt(uint32_t unit) {
  if (unit < UNITS) return FIRST_UNIT + unit;
  UTL_rpt_err(SRC, LINE_UNIT_PKT, 0, nullptr);
  return NO_PKT;
}

extern "C" uint16_t iop_zok_cnfg_input_kind_txt(uint32_t kind) { return kind < INPUT_KINDS ? INPUT_KIND_TXT[kind] : 0; }

// Units are shown counting from 1: kind 1 with unit 0 gives "1A". An unknown kind gives an empty
// name and a report.
extern "C" void iop_zok_cnfg_frmt_unit_name(uint32_t kind, uint32_t unit, char* out) {
  if (!out) return;
  if (kind >= sizeof UNIT_NAME_FMT / sizeof UNIT_NAME_FMT[0]) {
    out[0] = 0;
    UTL_rpt_err(SRC, LINE_UNIT_NAME, 0, nullptr);
    return;
  }
  // snprintf cuts a long name to fit and terminates it, so out must hold IOP_ZOK_UNIT_NAME_SIZE
  // bytes.
  snprintf(out, IOP_ZOK_UNIT_NAME_SIZE, UNIT_NAME_FMT[kind], unit + 1u);
}
