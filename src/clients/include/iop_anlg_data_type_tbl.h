// The analog input data types of the engine/airframe units: what an analog or digital input
// measures, by code 0 ("OFF") to 307, each with its name in the resource library's bank of
// analog data types.
#pragma once
#include <cstdint>

enum : uint32_t {
  IOP_ANLG_DATA_TYPES = 308,
  IOP_ANLG_DATA_TYPE_TXT = 4495,   // the name text of code 0; code c has text 4495 + c
};

struct iop_anlg_data_type_row {
  uint16_t code;
  uint16_t txt;
};

extern "C" {
extern const iop_anlg_data_type_row iop_anlg_data_type_tbl[IOP_ANLG_DATA_TYPES];
// The name text of a data type code; 0xFFFF for a code outside the table.
uint16_t iop_anlg_data_type_txt(uint32_t code);
}
