// Configuration of the two integrated avionics units (unit ids 6 and 7): the stored record and
// the one the unit reports as I/O process B packet 6 / 9, and their handler; the numbering of the
// integrated units.
#pragma once
#include <cstdint>

#include "iohub_cnfg_file_intf.h"

// Byte offsets in the 2428-byte integrated-unit record (stored and reported alike).
enum : uint32_t {
  IOP_PXO_OFS_SET5 = 0,        // byte[10], code 5
  IOP_PXO_OFS_SET6 = 10,       // byte[11], code 6
  IOP_PXO_OFS_SET7 = 22,       // byte, code 7 (reported copy only)
  IOP_PXO_OFS_PORTS = 24,      // 11 x 4 bytes, code 2: port setting, data format (usable below 29)
  IOP_PXO_OFS_DSCRT_IN = 68,   // 41 x 12 bytes, code 3: u16 discrete input id at row offset 2
  IOP_PXO_OFS_DSCRT_OUT = 560, // 42 x 4 bytes, code 4: u16 discrete output id at row offset 2
  IOP_PXO_OFS_UNITS = 728,     // 8 x 4 bytes, code 0: unit types in bytes 0 and 1
  IOP_PXO_OFS_UNITS_B = 760,   // 5 x 8 bytes, code 1: unit types in bytes 0 and 1
  IOP_PXO_OFS_SLOTS = 800,     // 2 x 16 bytes, code 9: bytes 0 and 1 usable below 4
  IOP_PXO_OFS_BLOCK8 = 1212,   // 16 bytes, code 8
  IOP_PXO_OFS_WORDS = 1232,    // u16[3][146], code 22
  IOP_PXO_PORTS = 11,
  IOP_PXO_DSCRT_INS = 41,
  IOP_PXO_DSCRT_OUTS = 42,
  IOP_PXO_UNITS = 8,
  IOP_PXO_UNITS_B = 5,
  IOP_PXO_SLOT_ROWS = 2,
  IOP_PXO_WORD_TBLS = 3,
  IOP_PXO_WORDS = 146,
  IOP_PXO_FRMT_CNT = 29,       // port data formats
  IOP_PXO_SLOT_CODES = 4,      // connection-slot codes
  IOP_PXO_UNIT_TYPES = 24,     // connected unit types
  IOP_PXO_PKT_UNIT0 = 6,
  IOP_PXO_PKT_UNIT1 = 9,
  IOP_PXO_NO_IDX = 2,
  IOP_PXO_NO_UNIT = 30,
  IOP_PXO_FC_REC_SIZE = 16,
};
static_assert(IOP_PXO_OFS_WORDS + 2 * IOP_PXO_WORD_TBLS * IOP_PXO_WORDS == 2108);

extern "C" {
// Unit id 6 / 7 to index 0 / 1; another id is reported and gives 2.
uint32_t iop_pxo_data_unit_to_idx(uint32_t unit);
// Index 0 / 1 to unit id 6 / 7; another index is reported and gives 30.
uint32_t iop_pxo_data_idx_to_unit(uint32_t idx);
// Copies the reported configuration (packet 6 / 9 of store B): true when it was read whole.
bool iop_pxo_cnfg_get_pkt(uint32_t idx, void* buf);
bool iop_pxo_cnfg_hndlr(uint32_t unit, uint8_t src, uint8_t code, const uint8_t* in, void* out, uint32_t size);

// Configuration-manager data code (5 / 11), destination bit (256 / 512) and configuration item
// (0 / 6) of unit index 0 / 1; another index is reported and gives 82, 0 and 82.
uint32_t iop_pxo_data_code(uint32_t idx);
uint32_t iop_pxo_data_addr(uint32_t idx);
uint32_t iop_pxo_data_idx_to_cnfg_id(uint32_t idx);
// Destination bit 256 / 512 to index 0 / 1; another mask is reported and gives 2.
uint32_t iop_pxo_data_addr_to_idx(uint32_t mask);
// Status packet 12 / 15 of store B: true when read and its valid word at 24 is nonzero. Out gets
// the packet (IOP_PXO_STS_PKT_SIZE bytes); another index is a fatal report.
bool iop_pxo_cnfg_get_sts_pkt(uint32_t idx, void* out);
// Sends store B packet 5 (four zero bytes) and asks the unit for it; another index is fatal.
void iop_pxo_cnfg_ping(uint32_t idx);
// Action 5 requests (unit type, 1 / 0, 11); another index does nothing / is fatal.
void iop_pxo_cnfg_rqst_1(uint32_t idx);
void iop_pxo_cnfg_rqst_0(uint32_t idx);
// Byte 21 of the unit's reported configuration; another index is fatal.
bool iop_pxo_cnfg_get_byte21(uint32_t idx, uint8_t* out);
// The DME-source byte (offset 1228) of the unit's stored record (from_file) or of the one it
// reports: true when the record was read; another index is fatal.
bool iop_pxo_cnfg_get_byte(uint32_t idx, bool from_file, uint8_t* out);
// The 16-byte autopilot gain block (offset 1212) of the configuration unit index 0 / 1 reports:
// false, out untouched, when the record was not read or for another index.
bool iop_pxo_cnfg_get_fc_rec(uint32_t idx, void* out);
// The data type code that the configuration unit index 0 / 1 reports for channel 0..145 of
// engine/airframe unit 0..2 (0 while the unit reports none): true; an argument out of range is a
// fatal report and false.
bool iop_pxo_cnfg_get_inpt_type(uint32_t idx, uint32_t zok, uint32_t chan, uint16_t* out);
// Store B packet 163 / 165 into rec (IOP_PXO_STATE_PKT_SIZE bytes): whether its byte 0 is
// 3 + 2 x state (states 0..5; another counts as 0). False when unread or for another index.
bool iop_pxo_state_pkt_is(uint32_t idx, uint32_t state, void* rec);
}

enum : uint32_t {
  IOP_PXO_STS_PKT_0 = 12,
  IOP_PXO_STS_PKT_1 = 15,
  IOP_PXO_STS_PKT_SIZE = IOP_PXO_CNFG_SIZE,   // room for any status packet the store holds
  IOP_PXO_STATE_PKT_0 = 163,
  IOP_PXO_STATE_PKT_1 = 165,
  IOP_PXO_STATE_PKT_SIZE = IOP_PXO_CNFG_SIZE,
  IOP_PXO_PING_PKT = 5,
  IOP_PXO_ADDR_0 = 256,
  IOP_PXO_ADDR_1 = 512,
};
