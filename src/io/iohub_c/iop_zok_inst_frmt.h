// I/O process C's side of the engine/airframe units (iop_zok_inst_frmt.cpp): the region it owns,
// the receive callback of the units' messages and the four edits of the configuration module.
#pragma once
#include <cstdint>

#include "iop_hsdb.h"

extern "C" {
// Start-up: the checks start afresh and the region is made (no input-configuration records).
void iop_zok_rgn_create(void);
// Receive callback of "ZOK_1_RX", "ZOK_2_RX" and "ZOK_3_RX".
void iop_zok_rx_hndlr(uint16_t pkt_id, hsdb_ctx* ctx);
// Messages 0x8014, 0x8015, 0x801A and 0x801B for unit 0..2 (other units change nothing).
void iop_zok_inval_cnfg(uint8_t unit);
void iop_zok_forget_cnfg(uint8_t unit);
void iop_zok_store_cnfg(uint8_t unit, const uint8_t* rec48);
void iop_zok_cnfg_prsnt(uint8_t unit);
}
