// The weather radar's configuration (product 19, "DRU"): of the radar's 60-byte record the
// display owns the return bins and the pitch and roll trims (bytes 2..7); the module loads them
// from the configuration file, merges them into the record the radar reports, sends the record,
// reads it back, compares the display-owned bytes and stores it in registry tag 6200. It also
// commands the radar's operating mode. The radar is reached through I/O process C's store.
#pragma once
#include <cstdint>

enum : uint32_t {
  DRU_CNFG_PROD = 19,
  DRU_CNFG_REC = 60,
  DRU_CNFG_BLK = 64,          // uint32 flag, then the record
  DRU_CNFG_TAG = 6200,
  DRU_CNFG_UNIT_BIT = 0x400,
  DRU_CNFG_RETRY_MAX = 11,
  DRU_CNFG_WAIT_MS = 500,
  DRU_C_GET_HSDB = 0,
  DRU_C_STATUS = 206,
  DRU_C_SYS_CMD = 208,
  DRU_C_CFG_ACT = 292,
  DRU_C_CFG_CRC = 293,
  DRU_C_CFG_SET = 294,
  DRU_CNFG_CT_CRC = 16,
};

extern "C" {
// Product-table operations of product 19.
uint8_t iohub_dru_load(uint8_t prod, const char* file);
uint8_t iohub_dru_rqst(uint8_t prod, uint8_t cnfg_type, const uint8_t* item_sel);
uint8_t iohub_dru_send(uint8_t prod, uint8_t side, uint8_t cnfg_type, const uint8_t* item_sel, const uint8_t* data,
                       uint32_t len);
uint8_t iohub_dru_verify(uint8_t prod, uint8_t cnfg_type, const uint8_t* item_sel);
uint8_t iohub_dru_wait(uint8_t prod, uint8_t side, uint8_t cnfg_type, const uint8_t* item_sel);
uint8_t iohub_dru_store(uint8_t prod, uint8_t side, uint8_t cnfg_type, const uint8_t* item_sel, const uint8_t* data,
                        uint32_t len);
bool iohub_dru_status(uint8_t prod, uint8_t side, uint8_t cnfg_type, const uint8_t* item_sel, uint8_t state,
                      char* text);
// Start-up: state cleared, the wanted mode the system mode.
void iohub_dru_cnfg_init(void);

// The wanted radar mode (demo mode 4 counts as normal mode 1).
void iohub_dru_cnfg_set_mode_var(uint8_t mode);
uint8_t iohub_dru_cnfg_get_mode_var(void);
// The mode command (value 2, 3, 4, 5 for modes 1, 2, 8, 16): sent by PFD 1, or by any display
// while PFD 1 is not present; other modes send nothing.
void iohub_dru_cnfg_send_mode(uint8_t mode);
// The radar's mode (status byte 36) from a status that passes the status check.
bool iohub_dru_cnfg_get_rprtd_mode(uint8_t* out);
// The reported record written on the radar's behalf, while the radar is installed.
void iohub_dru_cnfg_put_act(const uint8_t* rec, uint8_t valid);
// Message 0x8031 from I/O process C: the radar is back.
void iohub_dru_cnfg_unit_back(void);
// The file's "DRU" keys over the record (size 60): false at the first value that does not
// convert or when no key was found.
bool iohub_dru_cnfg_ini_load(const char* file, uint32_t prod, uint32_t cnfg_type, uint8_t* rec, uint32_t size);
}
