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
  CFG_DRU_LAMPS = 12,
  CFG_DRU_SRC_TXT = 12,
};
constexpr float CFG_DRU_DEG_PER_COUNT = 360.0f / 65536.0f;
constexpr float CFG_DRU_COUNTS_PER_DEG = 182.04445f;
constexpr float CFG_DRU_NO_VALUE = 9.9e24f;

struct cfg_dru_data {
  float set_pitch, set_roll;    // the entry fields, degrees
  uint16_t set_bins;
  uint8_t set_ok;
  float actv_pitch, actv_roll;
  uint16_t actv_bins;
  uint32_t set_crc, actv_crc;
  uint8_t actv_ok, actv_crc_ok, actv_was_ok;
  char source[CFG_DRU_SRC_TXT + 1];
  float radar_pitch, radar_roll;
  uint16_t lamp[CFG_DRU_LAMPS];
  uint8_t crc_updates;          // updates left that recompute the SET CRC instead of reading ACTIVE
  uint8_t skey_state[2];
  alignas(8) uint8_t fields[CFG_DRU_FLDS * 40 + 8];
};

extern "C" {
void cdp_pg_cnfg_dru_hndlr(cdp_ctx* ctx);
// A trim in degrees as the radar stores it: counts of 360/65536 degrees, halves away from zero.
int16_t cfg_dru_trim_counts(float deg);
// The radar's attitude record (packet 291 of I/O process C, the catalogue's "DRU_AHRS"): source
// word, pitch and roll counts; false when it is not stored or does not validate.
bool iohub_dru_get_att(uint32_t* source, int16_t* pitch, int16_t* roll);
}
