// The data concentrators' configuration text file: the ARINC inputs, discrete inputs and RS-485
// ports of "QUN_1." (product 25) or "QUN_2." (product 26) and the airframe's fuel type, read key
// by key over a 1,024-byte record.
#pragma once
#include <cstdint>

enum : uint32_t {
  QUN_INI_VAL_SIZE = 25,   // value buffer of one key
};

extern "C" {
// Loads the file's keys of the product's unit over rec (size must be 1,024): false for another
// product, at the first value that does not convert (rec may then be partly written), or when no
// key was found.
bool iop_qun_cnfg_ini_load(const char* file, uint8_t prod, uint8_t* rec, uint32_t size);
}
