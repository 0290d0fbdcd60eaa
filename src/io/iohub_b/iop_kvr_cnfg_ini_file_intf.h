// The display units' configuration text file: the sections of each unit ("MFD_1.", "PFD_1.",
// "PFD_2." and the item) with the keys of its unit record and of its backlight record.
#pragma once
#include <cstdint>

enum : uint32_t {
  KVR_INI_CNFG_ROWS = 15,
  KVR_INI_BKLT_ROWS = 40,
  KVR_INI_VAL_SIZE = 25,
  KVR_KIND_CNFG = 11,
  KVR_KIND_BKLT = 15,
};

extern "C" {
// Reads the rows of the product's record (kind 11: unit record, 15: backlight) from the file
// over dst: keys the file does not name keep their values. True when a key was found; a value
// that does not convert sets err and answers false at once.
bool iop_kvr_cnfg_ini_load(const char* path, uint32_t prod, uint32_t kind, void* dst, uint32_t size, uint8_t* err);
}
