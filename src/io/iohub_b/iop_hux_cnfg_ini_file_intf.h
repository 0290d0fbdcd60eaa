// The audio panels' configuration text file: the 64-byte configuration block of "HUX_PIL."
// (product 8) or "HUX_COPIL." (product 9), or the panel's 12-byte lighting record.
#pragma once
#include <cstddef>
#include <cstdint>

enum : uint32_t {
  HUX_INI_BLK_KEYS = 55,
  HUX_INI_LGT_KEYS = 6,
  HUX_INI_VAL_SIZE = 25,
  HUX_CT_LIGHTING = 15,   // cnfg_type that selects the lighting keys
};

// A key row of the loader's tables.
struct hux_ini_key {
  char section[30];
  char key[30];
  uint8_t kind;
  uint8_t fill[3];
  int32_t offset;
  uint32_t size;
};
static_assert(sizeof(hux_ini_key) == 72);
static_assert(offsetof(hux_ini_key, offset) == 64);

extern "C" {
// The product's block (cnfg_type other than 15) or lighting keys over rec: true when a key was
// found; a value that does not convert sets *err and ends the load (false). Another product is
// reported and reads nothing.
bool iop_hux_cnfg_ini_load(const char* file, uint8_t prod, uint8_t cnfg_type, uint8_t* rec, uint32_t size, bool* err);
// The unit's key table of a kind (block or lighting) and its row count.
const hux_ini_key* iop_hux_cnfg_ini_keys(uint32_t unit, bool lighting, uint32_t* count);
}
