// Block addressing of the engine/airframe units' stored configuration (3684 bytes per unit, three
// boards of blocks of fixed-size entries).
#pragma once
#include <cstdint>

enum : uint32_t {
  IOP_ZOK_CNFG_SIZE = 3684,
  IOP_ZOK_BOARDS = 3,
  IOP_ZOK_KIND7_ENT = 36,   // a relocated kind-7 entry: usable when its byte 2 is 6, item at 4
};

extern "C" {
// Unit 0..2's stored configuration (3684 bytes); false when it cannot be read.
bool iop_zok_cnfg_read_stored(uint32_t unit, void* out);
// Unit id 12 / 13 / 14 to index 0 / 1 / 2; another id is reported and gives 0.
uint32_t iop_zok_cnfg_unit_to_idx(uint32_t unit);
// Entry index of a block kind on a board, copied from the unit's stored configuration (entries of
// 44, 3, 36 and 12 bytes): false only for a relocated kind-7 entry whose byte 2 is not 6, or for a
// board or block kind that has no block.
bool iop_zok_cnfg_read_entry_44(uint32_t unit, uint8_t board, uint8_t kind, uint32_t idx, void* out);
bool iop_zok_cnfg_read_entry_3(uint32_t unit, uint8_t board, uint8_t kind, uint32_t idx, void* out);
bool iop_zok_cnfg_read_entry_36(uint32_t unit, uint8_t board, uint8_t kind, uint32_t idx, void* out);
bool iop_zok_cnfg_read_entry_12(uint32_t unit, uint8_t board, uint8_t kind, uint32_t idx, void* out);
// Packet id 12 / 13 / 14 of unit 0 / 1 / 2; another unit is reported and gives 30.
uint32_t iop_zok_cnfg_unit_pkt(uint32_t unit);
// Resource text id of an input kind (0..7); any other kind 0.
uint16_t iop_zok_cnfg_input_kind_txt(uint32_t kind);
// Kind 0 "<n>", 1 "<n>A", 2 "<n>B" with n = unit + 1 into out (IOP_ZOK_UNIT_NAME_SIZE bytes);
// another kind writes an empty text and is reported.
void iop_zok_cnfg_frmt_unit_name(uint32_t kind, uint32_t unit, char* out);
}

enum : uint32_t { IOP_ZOK_UNIT_NAME_SIZE = 12 };
