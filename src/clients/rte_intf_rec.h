// Field reads of a route record for the modules of the route client: the leg count (at most
// 100 whatever the byte says), the slots and their route legs, the fix of a leg, and the ends
// and leg groups of the route.
#pragma once
#include <cstdint>

#include "adb_hdr.h"
#include "rte_intf.h"

namespace rte_rec {

inline uint32_t cnt(const uint8_t* r) {
  uint32_t c = r[RTE_REC_LEG_CNT];
  return c < RTE_LEG_CNT_MAX ? c : uint32_t{RTE_LEG_CNT_MAX};
}
inline const uint8_t* slot(const uint8_t* r, uint32_t j) { return r + RTE_REC_SLOTS + RTE_SLOT_SIZE * j; }
inline const uint8_t* leg(const uint8_t* r, uint32_t j) { return slot(r, j) + RTE_SLOT_LEG; }
inline uint32_t fix(const uint8_t* r, uint32_t j) { return adb_rec_get_wpt_id(leg(r, j)); }
// Both kinds of a procedure (departure at 20, arrival at 60) name one.
inline bool kinds_set(const uint8_t* r, uint32_t at) { return r[at] != RTE_KIND_NONE && r[at + 1] != RTE_KIND_NONE; }

uint32_t orig(const uint8_t* r);
uint32_t dest(const uint8_t* r);
// The first leg whose slot flags have the bit, and the first leg of either segment kind; 255.
uint8_t first_flag(const uint8_t* r, uint8_t flag);
uint8_t first_kind(const uint8_t* r, uint8_t k1, uint8_t k2);

}  // namespace rte_rec
