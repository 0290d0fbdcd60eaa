// The display-text ids of the discrete input and output identifiers of the discrete tables.
#pragma once
#include <cstdint>

enum : uint32_t {
  IOHUB_DSCRT_IN_ROWS = 458,
  IOHUB_DSCRT_IN_UNKNOWN = 457,
  IOHUB_DSCRT_OUT_ROWS = 107,
  IOHUB_DSCRT_NO_TEXT = 0xFFFF,
};

extern "C" {
// The text id of the identifier; 0xFFFF for the "UNKNOWN" input and for identifiers not in a table.
uint16_t iohub_dscrt_in_get_code(uint32_t id);
uint16_t iohub_dscrt_out_get_code(uint32_t id);
}
