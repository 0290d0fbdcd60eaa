// The integrated units' configuration (products 6 "PXO 1" and 7 "PXO 2"): the 2,428-byte record
// of each unit loaded from its text file or edited item by item, sent to the unit as one block,
// read back, compared and stored; the units' operating modes, their return to the bus, the
// identification CRC of the stored record, and their temperature, service and configuration
// alerts.
#pragma once
#include <cstdint>

#include "iop_hsdb.h"

enum : uint32_t {
  PXO_REC_SIZE = 2428,
  PXO_UNITS = 2,
  PXO_OFS_ANLG_IN = 0,
  PXO_OFS_ANLG_OUT = 10,
  PXO_OFS_FUEL = 21,
  PXO_OFS_SDI = 22,
  PXO_OFS_A429 = 24,
  PXO_OFS_DSCRT_IN = 68,
  PXO_OFS_DSCRT_OUT = 560,
  PXO_OFS_RS232 = 728,
  PXO_OFS_RS485 = 760,
  PXO_OFS_CAN = 800,
  PXO_OFS_AP = 1212,
  PXO_OFS_SVO_LRU = 1216,
  PXO_OFS_SVO = 1220,
  PXO_OFS_CDS = 1228,
  PXO_OFS_ZOK = 1232,
  PXO_ZOK_UNIT_BYTES = 292,
  PXO_A429_INS = 11,
  PXO_A429_FRMT_MAX = 28,
  PXO_DSCRT_INS = 41,
  PXO_DSCRT_OUTS = 42,
  PXO_RS232_PORTS = 8,
  PXO_RS485_PORTS = 5,
  PXO_RETRY_MAX = 20,          // the twentieth mismatch ends the request
  PXO_WAIT_MS = 1000,
  PXO_PKT_1_ACT = 6,
  PXO_PKT_1_CRC = 7,
  PXO_PKT_1_SET = 8,
  PXO_PKT_STRIDE = 3,          // unit 1's packets follow unit 0's by three ids
  PXO_PKT_1_STATUS = 12,
  PXO_PKT_2_STATUS = 15,
  PXO_SET_DEST = 0xC0FFFF,
  PXO_SVO_UNIT_TYPE = 4,       // an autopilot servo unit among the connected units
};

extern "C" {
// The product-table operations of products 6 and 7.
uint8_t iop_pxo_load(uint8_t prod, const char* file);
uint8_t iop_pxo_rqst(uint8_t prod, uint8_t cnfg_type, const uint8_t* item_sel);
uint8_t iop_pxo_send(uint8_t prod, uint8_t side, uint8_t cnfg_type, const uint8_t* item_sel, const uint8_t* data,
                     uint32_t len);
uint8_t iop_pxo_verify(uint8_t prod, uint8_t cnfg_type, const uint8_t* item_sel);
uint8_t iop_pxo_wait(uint8_t prod, uint8_t side, uint8_t cnfg_type, const uint8_t* item_sel);
uint8_t iop_pxo_store(uint8_t prod, uint8_t side, uint8_t cnfg_type, const uint8_t* item_sel, const uint8_t* data,
                      uint32_t len);
bool iop_pxo_status(uint8_t prod, uint8_t side, uint8_t cnfg_type, const uint8_t* item_sel, uint8_t state, char* text);

// Start of the module (the unit watch's start order).
void iop_pxo_init(void);
// The unit (bus bit 0x100 or 0x200) has been heard again for more than 4,000 ms.
void iop_pxo_unit_back(uint32_t unit_bit);
// Every 500 ms: an installed, online unit whose report is not valid is asked for it.
void iop_pxo_rqst_missing_act(void);
// CRC-32 (start 0xFFFFFFFF, no final inversion) of the unit's stored record.
uint32_t iop_pxo_cnfg_crc(uint32_t unit);
uint8_t iop_pxo_get_act(uint32_t unit, uint8_t* out);
uint8_t iop_pxo_get_mode(uint32_t unit, uint8_t* out);
void iop_pxo_send_rec(uint32_t unit, const uint8_t* rec, uint8_t valid);
void iop_pxo_set_mode(uint32_t unit, uint32_t mode);
void iop_pxo_set_wanted_mode(uint32_t unit, uint32_t mode);
uint32_t iop_pxo_get_wanted_mode(uint32_t unit);
// svo_install_lru from the six servo bytes (pitch, roll, yaw, pitch, roll and yaw trim).
uint16_t iop_pxo_svo_bits(const uint8_t* servo6);
// PXO_1_STATUS or PXO_2_STATUS arrived: the temperature and service alerts of its unit.
void iop_pxo_sts_rx(uint16_t pkt_id);
void iohub_b_pxo_sts_rx_hndlr(uint16_t pkt_id, hsdb_ctx* ctx);
}
