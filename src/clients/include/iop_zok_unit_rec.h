// The engine/airframe units' records as the test and configuration pages read and change them:
// the units' product information, the input-configuration and unit records of the region
// "/shr_mem/iop_zok_intf.shr" with their checks, and the commands that change I/O process C's
// copies of those records.
#pragma once
#include <cstdint>

#include "iop_prod_info.h"
#include "iop_zok_intf.h"

enum : uint32_t {
  IOP_ZOK_CNFG_REC_SIZE = 48,      // input-configuration record of each unit, at 48 x unit
  // The 8-byte unit record (the configuration identifier) and the status byte (the identifier's
  // present byte) of each unit, where I/O process C writes them.
  IOP_ZOK_UNIT_REC_OFST = IOP_ZOK_ID_OFST,
  IOP_ZOK_UNIT_REC_SIZE = IOP_ZOK_ID_SIZE,
  IOP_ZOK_UNIT_FLAG_OFST = IOP_ZOK_ID_PRSNT_OFST,
  IOP_ZOK_INPUT_TYPES = 174,
  IOP_ZOK_CNFG_NONE = 255,
  IOP_ZOK_CNFG_KIND_OFST = 44,     // the record's kind: 0 analog, 1 annunciator, 2 digital, 3 discrete
  IOP_ZOK_PROD_FIRST = 27,         // product information of units 0..2: products 27..29
  IOP_ZOK_MSG_CLR_CNFG = 0x8014,
  IOP_ZOK_MSG_CLR_UNIT = 0x8015,
  IOP_ZOK_MSG_SET_CNFG = 0x801A,
  IOP_ZOK_MSG_SET_STS = 0x801B,
};

extern "C" {
// Product information of unit 0..2; another unit is reported and false.
bool iop_zok_get_unit_info(uint32_t unit, iop_prod_info* out);
// Forgets the test application's mapping of the region.
void iop_zok_reset_mapping2(void);
// Commands to I/O process C: no configuration (0xFF record), a cleared unit record and status, a
// new configuration record, status 1; a unit above 2 is reported and nothing is sent.
void iop_zok_clr_input_cnfg(uint32_t unit);
void iop_zok_clr_unit_rec(uint32_t unit);
void iop_zok_set_input_cnfg(uint32_t unit, const void* rec48);
void iop_zok_set_unit_sts(uint32_t unit);
// Copies the unit's input-configuration record and checks it by its kind: 1 valid, 0 for "no
// configuration" (kind 255) or an unreadable region, a report and 0 when a check fails or the
// unit is above 2.
uint32_t iop_zok_get_input_cnfg(uint32_t unit, void* out48);
// The unit's 8-byte record; the result is its status byte (0 when unreadable; a unit above 2 is
// reported).
uint8_t iop_zok_get_unit_rec(uint32_t unit, uint32_t* out2);
// The unit's last reported channel record as it stands (true unless none is held), for a reader
// that checks it against the channel it asked for.
bool iop_zok_read_input_echo(uint32_t unit, void* out48);
// The unit's reported configuration identifier (8 bytes); true when present.
bool iop_zok_get_cnfg_id(uint32_t unit, void* out8);
// The configuration module's names of the four commands above: no channel record (0x8014), no
// identifier (0x8015), a channel record (0x801A), identifier present (0x801B).
void iop_zok_inval_input_cnfg(uint32_t unit);
void iop_zok_clr_cnfg_id(uint32_t unit);
void iop_zok_put_input_cnfg(uint32_t unit, const void* rec48);
void iop_zok_set_cnfg_id_prsnt(uint32_t unit);
}
