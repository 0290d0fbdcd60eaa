// Configuration of the two data concentrators (unit ids 25 and 26): the stored record and the
// one the unit reports as I/O process B packet 226 / 227, and their handler.
#pragma once
#include <cstdint>

#include "iohub_cnfg_file_intf.h"

// Byte offsets in the 1024-byte data-concentrator record.
enum : uint32_t {
  IOP_QUN_OFS_CHNLS = 0,      // 40 x 4 bytes, code 2: channel setting, data format (usable below 21)
  IOP_QUN_OFS_DSCRT_IN = 160, // 45 x 16 bytes, code 3: u16 discrete input id at row offset 2
  IOP_QUN_OFS_ROWS = 880,     // 16 x 8 bytes, code 1
  IOP_QUN_CHNL_FIRST = 17,    // channel of row 0
  IOP_QUN_CHNL_LAST = 56,
  IOP_QUN_CHNLS = 40,
  IOP_QUN_DSCRT_INS = 45,
  IOP_QUN_ROWS = 16,
  IOP_QUN_FRMT_CNT = 21,      // channel data formats
  IOP_QUN_PKT_UNIT0 = 226,
  IOP_QUN_PKT_UNIT1 = 227,
};
static_assert(IOP_QUN_OFS_DSCRT_IN == IOP_QUN_OFS_CHNLS + 4 * IOP_QUN_CHNLS);
static_assert(IOP_QUN_OFS_ROWS == IOP_QUN_OFS_DSCRT_IN + 16 * IOP_QUN_DSCRT_INS);
static_assert(IOP_QUN_OFS_ROWS + 8 * IOP_QUN_ROWS == 1008);

extern "C" {
// Copies the reported configuration (packet 226 / 227 of store B): true when it was read whole.
bool iop_qun_cnfg_get_pkt(uint32_t idx, void* buf);
bool iop_qun_cnfg_hndlr(uint32_t unit, uint8_t src, uint8_t code, const uint8_t* in, void* out, uint32_t size);
// Byte 1008 of data concentrator 0 / 1's reported configuration (0 when it cannot be read, with
// false); another unit gives false.
bool iop_qun_get_cnfg_byte(uint32_t unit, uint8_t* out);
// The fuel type of data concentrator 0 / 1 (that byte); 0 when it cannot be read or for another
// unit.
uint8_t IOP_get_qun_fuel_type(uint32_t unit);
}
