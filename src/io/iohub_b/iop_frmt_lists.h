// The port-format tables of the integrated units and data concentrators: each format's baud-rate
// code, parity code and kind, the packets it makes active in I/O processes B and C, and the
// configuration item of the unit product a format serves.
#pragma once
#include <cstdint>

#include "iop_pkt_list_ent.h"

enum : uint32_t {
  IOP_PXO_RS232_FRMTS = 24,
  IOP_PXO_RS485_FRMTS = 14,
  IOP_QUN_RS485_FRMTS = 7,
  IOP_LIST_COLS = 4,
  IOP_ITEM_NONE = 30,
};

extern "C" {
// Baud-rate code, parity code and kind of a format; a format beyond its table is a fatal report.
uint8_t iop_pxo_frmt_rs232_baud(uint32_t frmt);
uint8_t iop_pxo_frmt_rs232_parity(uint32_t frmt);
uint8_t iop_pxo_frmt_rs232_kind(uint32_t frmt);
uint8_t iop_pxo_frmt_rs485_baud(uint32_t frmt);
uint8_t iop_pxo_frmt_rs485_parity(uint32_t frmt);
uint8_t iop_pxo_frmt_rs485_kind(uint32_t frmt);
uint8_t iop_qun_frmt_rs485_baud(uint32_t frmt);
uint8_t iop_qun_frmt_rs485_parity(uint32_t frmt);
uint8_t iop_qun_frmt_rs485_kind(uint32_t frmt);

// Lists of unit 0/1 for a store column (0 B, 1 C); null outside the tables or for a column of 4
// or more.
const iop_pkt_list_ent* iop_pxo_frmt_anlg_in_list(uint32_t unit, uint32_t input, uint32_t frmt, uint32_t col);
const iop_pkt_list_ent* iop_pxo_frmt_anlg_out_list(uint32_t unit, uint32_t output, uint32_t col);
const iop_pkt_list_ent* iop_pxo_frmt_cds_list(uint32_t unit, uint32_t cds, uint32_t col);
const iop_pkt_list_ent* iop_qun_frmt_base_list(uint32_t unit, uint32_t col);
const iop_pkt_list_ent* iop_qun_frmt_rs485_list(uint32_t unit, uint32_t frmt, uint32_t col);

// Configuration items (30: none) of an ARINC 429, RS-232 and RS-485 format.
uint32_t iop_pxo_frmt_a429_item(uint32_t frmt);
uint32_t iop_pxo_frmt_family(uint32_t frmt);
uint32_t iop_pxo_frmt_rs485_item(uint32_t frmt);
}
