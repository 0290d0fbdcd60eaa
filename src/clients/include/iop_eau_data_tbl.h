// The engine/airframe data items (308) and the packet that carries each.
#pragma once
#include <cstdint>

enum : uint32_t {
  IOP_EAU_ITEMS = 308,
  IOP_EAU_STORE_C = 1,
  IOP_EAU_STORE_D = 2,
  IOP_EAU_NO_PKT = 1151,
};

// One row (4 bytes): store (1 = C, 2 = D), reserved, packet id (1151: no packet).
#pragma pack(push, 1)
struct iop_eau_data_row {
  uint8_t store;
  uint8_t reserved;
  uint16_t id;
};
#pragma pack(pop)
static_assert(sizeof(iop_eau_data_row) == 4);

extern "C" {
// The item's store (1 = C, 2 = D) and packet id; an item of 308 or more is reported and false.
bool iop_eau_data_get(uint32_t item, uint8_t* store, uint16_t* id);
// The first item whose store and packet id match; false when none.
bool iop_eau_data_find_idx(uint8_t store, uint16_t id, uint32_t* item);
}
