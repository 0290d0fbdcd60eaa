// The weather sensors' pages: DRU CONFIGURATION (the weather radar's attitude source, status
// flags and configuration, with its two trims edited) and STORMSCOPE CONFIGURATION (the lightning
// sensor's configuration word, faults, strikes and data pages).
#pragma once
#include <cstdint>

#include "cdp_main.h"

// ---- DRU CONFIGURATION ----
enum : uint32_t {
  CFG_DRU_PRODUCT = 19,
  CFG_DRU_REC = 60,
  CFG_DRU_WRITE = 64,           // {1, 0, 0, 0, the record}
  CFG_DRU_OFS_BINS = 2,
  CFG_DRU_OFS_PITCH = 4,
  CFG_DRU_OFS_ROLL = 6,
  CFG_DRU_F_PITCH = 0,
  CFG_DRU_F_ROLL = 1,
  CFG_DRU_FLDS = 2,
  // The display fields: the radar's attitude, then SET bins and CRC, then ACTIVE trims, bins, CRC.
  CFG_DRU_V_RADAR_PITCH = 0,
  CFG_DRU_V_RADAR_ROLL = 1,
  CFG_DRU_V_SET_BINS = 2,
  CFG_DRU_V_SET_CRC = 3,
  CFG_DRU_V_ACTV_PITCH = 4,
  CFG_DRU_V_ACTV_ROLL = 5,
  CFG_DRU_V_ACTV_BINS = 6,
  CFG_DRU_V_ACTV_CRC = 7,
  CFG_DRU_VALS = 8,
  CFG_DRU_LAMPS = 12,
  CFG_DRU_SRC_TXT = 12,
};
constexpr float CFG_DRU_DEG_PER_COUNT = 360.0f / 65536.0f;
constexpr float CFG_DRU_COUNTS_PER_DEG = 182.04445f;
constexpr float CFG_DRU_NO_VALUE = 9.9e24f;

struct cfg_dru_data {
  float set_pitch, set_roll;    // the entry fields, degrees
  int32_t set_bins;
  uint8_t set_ok;
  float actv_pitch, actv_roll;
  int32_t actv_bins;
  uint32_t set_crc, actv_crc;
  uint8_t actv_ok, actv_crc_ok, actv_was_ok;
  char source[CFG_DRU_SRC_TXT + 1];
  float radar_pitch, radar_roll;
  uint16_t lamp[CFG_DRU_LAMPS];
  uint8_t crc_updates;          // updates left that recompute the SET CRC instead of reading ACTIVE
  uint8_t skey_state[2];
  alignas(8) uint8_t fields[CFG_DRU_FLDS * 40 + 8];
  alignas(8) uint8_t vals_desc[CFG_DRU_VALS * 24 + 8];   // the display fields
  uint8_t val_shown[CFG_DRU_VALS];                      // 2 shown, 0 hidden
};

extern "C" {
void cdp_pg_cnfg_dru_hndlr(cdp_ctx* ctx);
// A trim in degrees as the radar stores it: counts of 360/65536 degrees, halves away from zero.
int16_t cfg_dru_trim_counts(float deg);
// The radar's attitude record (packet 291 of I/O process C, the catalogue's "DRU_AHRS"): source
// word, pitch and roll counts; false when it is not stored or does not validate.
bool iohub_dru_get_att(uint32_t* source, int16_t* pitch, int16_t* roll);
}

// ---- STORMSCOPE CONFIGURATION ----
enum : uint32_t {
  CFG_STRM_F_PAGE = 0,          // the data page the sensor sends
  CFG_STRM_F_MODE = 1,
  CFG_STRM_FLDS = 2,
  CFG_STRM_PAGES = 4,
  CFG_STRM_MODES = 5,
  CFG_STRM_MODE_WEATHER = 4,
  CFG_STRM_FAULTS = 8,
  CFG_STRM_STRIKES = 8,
  CFG_STRM_LINES = 14,
  CFG_STRM_LINE = 25,
  CFG_STRM_LAMPS = 5,
  CFG_STRM_FAULT_ANTENNA = 20,
  CFG_STRM_PAGE_MS = 5000,
  CFG_STRM_Q_ANTENNA = 0,
  CFG_STRM_CMD_CLEAR = 1,
  CFG_STRM_CMD_PAGE = 2,
  CFG_STRM_CMD_MODE = 3,
  CFG_STRM_CMD_MOUNT = 5,
};
constexpr float CFG_STRM_M_TO_NM = 0.00053996f;

struct cfg_strm_strike {
  int32_t bearing;              // whole degrees 0..359
  uint32_t close_nm, strike_nm;
};
struct cfg_strm_data {
  uint16_t page_item, mode_item;
  const char* status;
  const char* mode;
  const char* mount;
  const char* hdg_fmt;
  const char* hdg_sense;
  uint16_t lamp[CFG_STRM_LAMPS];
  uint8_t faults[CFG_STRM_FAULTS];
  cfg_strm_strike strike[CFG_STRM_STRIKES];
  uint32_t strikes, triggers;
  float heading;                // degrees; 1e25 invalid
  char lines[CFG_STRM_LINES][CFG_STRM_LINE + 1];
  uint32_t page_at;             // kernel milliseconds of the last data-page request
  alignas(8) uint8_t fields[CFG_STRM_FLDS * 40 + 8];
};

extern "C" {
void cdp_pg_cnfg_strm_hndlr(cdp_ctx* ctx);
// The lightning sensor's commands: {command, three zero bytes, value} as packet 9 of I/O
// process D; clear is command 1.
bool iop_strm_intf_send_cmd(uint8_t cmd, uint32_t value);
bool iop_strm_intf_clr(void);
// The configuration word's texts and lamps.
void cfg_strm_decode(uint32_t word, cfg_strm_data* d);
}
