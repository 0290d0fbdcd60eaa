// Producers of the regions that the map's overlays read and other processes write: the
// lightning sensor's ring of 90 records of 504 bytes, the traffic block and the terrain-awareness
// region, filled on the kernel test double as those processes leave them.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "iop_tcas_intf.h"
#include "krnl_fake.h"
#include "utl_bytes.h"

namespace ovlp {

// ---- lightning: "/shr_mem/iop_strm_intf.shr" ----
enum : uint32_t { STRM_NEWEST_AT = 9, STRM_CNFG_AT = 36, STRM_RECS_AT = 40, STRM_ITEMS_MAX = 40 };

struct strm_item {
  uint32_t brg;        // binary angle, true
  uint32_t cell_m, strike_m;
};
struct strm_rec {
  double lat, lon;     // radians
  uint32_t time_ms;
  std::vector<strm_item> items;
  int count = -1;      // the count byte as written; -1: the number of items
};

// The configuration word of a sensor: status and mode characters.
inline uint32_t strm_cnfg(char status, char mode, bool top = false) {
  return static_cast<uint8_t>(status) | static_cast<uint32_t>(static_cast<uint8_t>(mode)) << 8 | (top ? 1u << 17 : 0u);
}

// Writes the ring with the records oldest first in slots 0.., the newest index after the last.
inline uint8_t* strm_produce(uint32_t cnfg, const std::vector<strm_rec>& recs) {
  uint8_t* r = kf::iop_build_region(IOP_STRM_INTF_PATH, IOP_STRM_INTF_SIZE);
  if (!r) return r;
  memset(r, 0, IOP_STRM_INTF_SIZE);
  utl_put_le32(r + STRM_CNFG_AT, cnfg);
  const size_t n = recs.size() < size_t{IOP_STRM_RECS} ? recs.size() : size_t{IOP_STRM_RECS};
  for (size_t k = 0; k < n; ++k) {
    uint8_t* p = r + STRM_RECS_AT + IOP_STRM_REC_SIZE * k;
    const strm_rec& s = recs[k];
    p[0] = static_cast<uint8_t>(s.count >= 0 ? s.count : static_cast<int>(s.items.size()));
    memcpy(p + 4, &s.lat, 8);
    memcpy(p + 12, &s.lon, 8);
    utl_put_le32(p + 20, s.time_ms);
    for (size_t i = 0; i < s.items.size() && i < STRM_ITEMS_MAX; ++i) {
      utl_put_le32(p + 24 + 12 * i, s.items[i].brg);
      utl_put_le32(p + 28 + 12 * i, s.items[i].cell_m);
      utl_put_le32(p + 32 + 12 * i, s.items[i].strike_m);
    }
  }
  // Records past the newest are the oldest of the ring: time 0, no items.
  r[STRM_NEWEST_AT] = static_cast<uint8_t>(n ? n - 1 : size_t{IOP_STRM_RECS} - 1);
  return r;
}

}  // namespace ovlp
