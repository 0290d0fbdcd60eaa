// The discrete inputs (457) and outputs (107) and the packet that carries each on either side.
#pragma once
#include <cstdint>

enum : uint32_t {
  IOHUB_DSCRT_INS = 457,
  IOHUB_DSCRT_OUTS = 107,
  IOHUB_DSCRT_STORE_B = 0,
  IOHUB_DSCRT_STORE_C = 1,
  IOHUB_DSCRT_STORE_D = 2,
};

// Input row (6 bytes): store (1 = C, 2 = D), reserved, packet id of side 0 and side 1.
#pragma pack(push, 1)
struct iohub_dscrt_in_row {
  uint8_t store;
  uint8_t reserved;
  uint16_t id[2];
};
#pragma pack(pop)
static_assert(sizeof(iohub_dscrt_in_row) == 6);

// Output row (12 bytes): store, the discrete client's 7 bytes, packet id of side 0 and side 1.
#pragma pack(push, 1)
struct iohub_dscrt_out_row {
  uint8_t store;
  uint8_t info[7];
  uint16_t id[2];
};
#pragma pack(pop)
static_assert(sizeof(iohub_dscrt_out_row) == 12);

extern "C" {
// Store and packet id of a discrete on side 0..1: a discrete out of range is reported and false;
// a side above 1 is false. An id of 233 / 1151 / 354 means no packet on that side.
bool iohub_dscrt_data_get_in_src(uint32_t dscrt, uint8_t side, uint8_t* store, uint16_t* id);
bool iohub_dscrt_data_get_out_src(uint32_t dscrt, uint8_t side, uint8_t* store, uint16_t* id);
}
