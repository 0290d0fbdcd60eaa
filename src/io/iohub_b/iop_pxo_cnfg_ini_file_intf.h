// The integrated units' configuration text file: the sections of "PXO_1." (product 6) or "PXO_2."
// (product 7), the input types of the three engine/airframe units ("ZOK_1." to "ZOK_3.") and the
// airframe's fuel type, read key by key over a 2,428-byte record.
#pragma once
#include <cstdint>

enum : uint32_t {
  PXO_INI_UNIT_KEYS = 368,   // keys of the unit's own sections
  PXO_INI_ZOK_INPUTS = 145,  // input type keys of one engine/airframe unit
  PXO_INI_VAL_SIZE = 25,
};

// One key of a section below the unit's prefix, at its offset in the record.
struct pxo_ini_key {
  char sect[28];   // after "PXO_1."
  const char* key;
  uint8_t kind;
  uint16_t ofst;
  uint8_t size;
};

extern "C" {
// The unit's own key table, in file order (PXO_INI_UNIT_KEYS rows).
const pxo_ini_key* iop_pxo_cnfg_ini_keys(void);
// Section (after "ZOK_n.") and key of engine/airframe input number k (1..145); false beyond.
bool iop_pxo_zok_input_key(uint32_t k, char* sect, uint32_t size, const char** key);
// Loads the file's keys over rec: false (a logged report) for another product or a size other
// than 2,428, at the first value that does not convert, or when no key was found.
bool iop_pxo_cnfg_ini_load(const char* file, uint8_t prod, uint8_t* rec, uint32_t size);
}
