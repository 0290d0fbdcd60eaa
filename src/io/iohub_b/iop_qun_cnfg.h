// The data concentrators' configuration (products 25 "QUN 1" and 26 "QUN 2"): the 1,024-byte
// record of each unit loaded from its text file or edited item by item, sent to the unit, read
// back, compared and stored in registry item 6280 or 6281; the units' operating commands, their
// return to the bus, and their temperature, service and configuration alerts.
#pragma once
#include <cstddef>
#include <cstdint>

#include "iop_hsdb.h"

enum : uint32_t {
  QUN_REC_SIZE = 1024,
  QUN_UNITS = 2,
  QUN_ARINC_INS = 40,
  QUN_DSCRT_INS = 45,
  QUN_DSCRT_MAIN = 24,      // DIS_IN_1 .. DIS_IN_24; the rest are DIS_IN_1A .. DIS_IN_21A
  QUN_RS485_PORTS = 16,
  QUN_RS485_FRMTS = 7,
  QUN_OFS_ARINC = 0,
  QUN_OFS_DSCRT = 160,
  QUN_OFS_RS485 = 880,
  QUN_OFS_FUEL = 1008,
  QUN_ARINC_CHNL_FIRST = 17,   // item-edit channel of ARINC input 1
  QUN_ARINC_CHNL_LAST = 56,
  QUN_ARINC_FRMT_MAX = 20,
  QUN_PIN_FUNC_MAX = 456,
  QUN_FUEL_MAX = 3,
  QUN_RETRY_MAX = 11,          // the eleventh mismatch ends the request
  QUN_WAIT_MS = 2000,
  QUN_TAG_1 = 6280,
  QUN_PKT_CMD = 5,
  QUN_PKT_1_STATUS = 218,
  QUN_PKT_2_STATUS = 223,
  QUN_PKT_1_CRC = 224,
  QUN_PKT_1_ACT = 226,
  QUN_PKT_1_SET = 228,
  QUN_SET_DEST = 0xC0FFFF,
  QUN_ALRT_CNFG_1 = 2072,
};

#pragma pack(push, 1)
struct iop_qun_arinc_in {
  uint8_t hi_speed;
  uint8_t format;
  uint8_t fill[2];
};
struct iop_qun_dscrt_in {
  uint8_t inverted;
  uint8_t fill1;
  uint16_t pin_func;
  uint8_t fill2[4];
  uint32_t debounce_actv;
  uint32_t debounce_inactv;
};
struct iop_qun_rs485 {
  uint8_t in_format;
  uint8_t out_format;
  uint8_t baud_rate;
  uint8_t parity;
  uint16_t addr_bitfield;
  uint8_t fill[2];
};
struct iop_qun_cnfg_rec {
  iop_qun_arinc_in arinc[QUN_ARINC_INS];
  iop_qun_dscrt_in dscrt[QUN_DSCRT_INS];
  iop_qun_rs485 rs485[QUN_RS485_PORTS];
  uint8_t fuel_type;
  uint8_t fill[15];
};
#pragma pack(pop)
static_assert(sizeof(iop_qun_cnfg_rec) == QUN_REC_SIZE);
static_assert(offsetof(iop_qun_cnfg_rec, dscrt) == QUN_OFS_DSCRT);
static_assert(offsetof(iop_qun_dscrt_in, pin_func) == 2 && offsetof(iop_qun_dscrt_in, debounce_actv) == 8);
static_assert(offsetof(iop_qun_cnfg_rec, rs485) == QUN_OFS_RS485);
static_assert(offsetof(iop_qun_cnfg_rec, fuel_type) == QUN_OFS_FUEL);

// A row of the RS-485 format table: the unit's baud-rate and parity codes of a format.
struct iop_qun_frmt_info {
  uint8_t baud_rate;
  uint8_t parity;
};

extern "C" {
extern const iop_qun_frmt_info iop_qun_frmt_info_tbl[QUN_RS485_FRMTS];

// The product-table operations of products 25 and 26.
uint8_t iop_qun_load(uint8_t prod, const char* file);
uint8_t iop_qun_rqst(uint8_t prod, uint8_t cnfg_type, const uint8_t* item_sel);
uint8_t iop_qun_send(uint8_t prod, uint8_t side, uint8_t cnfg_type, const uint8_t* item_sel, const uint8_t* data,
                     uint32_t len);
uint8_t iop_qun_verify(uint8_t prod, uint8_t cnfg_type, const uint8_t* item_sel);
uint8_t iop_qun_wait(uint8_t prod, uint8_t side, uint8_t cnfg_type, const uint8_t* item_sel);
uint8_t iop_qun_store(uint8_t prod, uint8_t side, uint8_t cnfg_type, const uint8_t* item_sel, const uint8_t* data,
                      uint32_t len);
bool iop_qun_status(uint8_t prod, uint8_t side, uint8_t cnfg_type, const uint8_t* item_sel, uint8_t state, char* text);

// Start of the module (the unit watch's start order).
void iop_qun_init(void);
// The unit (bus bit 0x1000 or 0x2000) has been heard again for more than 4,000 ms.
void iop_qun_unit_back(uint32_t unit_bit);
// CFG_QUN_n_ACT of unit 0 or 1 into out (1,024 bytes): its validity, 0 for another unit.
uint8_t iop_qun_get_act(uint32_t unit, uint8_t* out);
// CRC-32 (start 0xFFFFFFFF, no final inversion) of the unit's stored record.
uint32_t iop_qun_cnfg_crc(uint32_t unit);
// Puts the record into CFG_QUN_n_SET and sends it to the unit; it becomes the expected record.
void iop_qun_send_rec(uint32_t unit, const uint8_t* rec);
// The unit's reported operating mode (QUN_n_MODE byte 0) into out: the packet's validity, 0 for
// another unit.
uint8_t iop_qun_get_mode(uint32_t unit, uint8_t* out);
// Operating mode 1 (normal), 2 (configuration), 8 (test) or 16: the command to the unit.
void iop_qun_set_mode(uint32_t unit, uint32_t mode);
void iop_qun_set_wanted_mode(uint32_t unit, uint32_t mode);
uint32_t iop_qun_get_wanted_mode(uint32_t unit);
// QUN_1_STATUS or QUN_2_STATUS arrived: the temperature and service alerts of its unit.
void iop_qun_sts_rx(uint16_t pkt_id);
void iohub_b_qun_sts_rx_hndlr(uint16_t pkt_id, hsdb_ctx* ctx);
}
