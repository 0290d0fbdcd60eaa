// The configuration of the remote keypad (product 20, "FYB") and the mode controller (product 21,
// "TRV") on a display's serial port: their 44-byte lighting record loaded from the
// configuration text file, sent to the unit (through the display that carries it, relayed on the
// bus when that is another one), read back, compared and stored with the unit's CRC in registry
// item 6201 or 6202.
#pragma once
#include <cstdint>

#include "iop_hsdb.h"

enum : uint32_t {
  RMT_INST_TX = 32,
  RMT_INST_SIZE = 50,
  RMT_FAM_CNFG = 12,
  RMT_FAM_KEY = 120,
  RMT_ID_CNFG_SET = 0x0C01,
  RMT_ID_CNFG_RQST = 0x0C02,
  RMT_ID_CRC_RQST = 0x0C04,
  RMT_DEST_NONE = 0,
  RMT_PORT_NONE = 2,
  RMT_CT_CRC = 16,
};

extern "C" {
// The product-table operations of products 20 and 21.
uint8_t iop_232_rmt_load(uint8_t prod, const char* file);
uint8_t iop_232_rmt_send(uint8_t prod, uint8_t side, uint8_t cnfg_type, const uint8_t* item_sel, const uint8_t* data,
                         uint32_t len);
uint8_t iop_232_rmt_rqst(uint8_t prod, uint8_t cnfg_type, const uint8_t* item_sel);
uint8_t iop_232_rmt_verify(uint8_t prod, uint8_t cnfg_type, const uint8_t* item_sel);
uint8_t iop_232_rmt_wait(uint8_t prod, uint8_t side, uint8_t cnfg_type, const uint8_t* item_sel);
uint8_t iop_232_rmt_store(uint8_t prod, uint8_t side, uint8_t cnfg_type, const uint8_t* item_sel, const uint8_t* data,
                          uint32_t len);
bool iop_232_rmt_status(uint8_t prod, uint8_t side, uint8_t cnfg_type, const uint8_t* item_sel, uint8_t state,
                        char* text);
void iop_232_rmt_reset(uint32_t lnk);

// The display (unit bit, RMT_DEST_NONE) and its port (0, 1, RMT_PORT_NONE) that carry the
// channel's unit; false when none does.
bool iop_232_rmt_link_sel(uint32_t chnl);
uint32_t iop_232_rmt_dest(void);
uint32_t iop_232_rmt_port(void);
// The relay messages (packets 32 and 33): to this display's unit, or a key record to the key path.
void iop_232_rmt_inst_rx(uint16_t pkt_id);
void iohub_b_rmt_rx_hndlr(uint16_t pkt_id, hsdb_ctx* ctx);
// The channel's ACT and CRC packets (fixed size, validity 1), and the stored item's record
// (cnfg_type 11 or 15) or CRC word (any other).
void iop_232_rmt_act_put(uint32_t chnl, const uint8_t* rec);
void iop_232_rmt_crc_put(uint32_t chnl, uint32_t crc);
void iop_232_rmt_rec_write(const uint8_t* data, uint8_t cnfg_type, uint32_t chnl);
// The text file's keys over the record: false at the first value that does not convert, true
// when a key was found.
bool iop_232_rmt_annun_ini_load(const char* path, uint8_t prod, uint8_t* rec);
}
