// The engine/airframe units' configuration text file: the channel sections of "ZOK_1." to
// "ZOK_3.", the input number of every channel, and the discrete settings of digital inputs used
// as discretes, read key by key over a 3,684-byte record.
#pragma once
#include <cstdint>

enum : uint32_t {
  ZOK_INI_CHNL_KEYS = 1237,
  ZOK_INI_INPUTS = 145,
  ZOK_INI_VAL_SIZE = 25,
};

extern "C" {
// Loads the file's keys of the product's unit over rec (size must be 3,684): false (a logged
// report) for another product or size, at the first value that does not convert, or when no
// channel key was found.
bool iop_zok_cnfg_ini_load(const char* file, uint8_t prod, uint8_t* rec, uint32_t size);
// The number of channel keys of a unit's key table (for its checks).
uint32_t iop_zok_cnfg_ini_key_cnt(void);
}
