// The layouts of the regions that the map's overlays read and other processes write: the
// lightning sensor's ring of 90 records of 504 bytes and the traffic block, written into a
// region's bytes as those processes leave them. The test double's producers and the trainer
// tests' stand-in processes share them.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "iop_tcas_intf.h"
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

// Writes the ring into r (IOP_STRM_INTF_SIZE bytes) with the records oldest first in slots 0..,
// the newest index after the last. The slots past the newest are the oldest of the ring, without
// items, stamped empty_ms (0, as a sensor's ring starts).
inline void strm_layout(uint8_t* r, uint32_t cnfg, const std::vector<strm_rec>& recs, uint32_t empty_ms = 0) {
  memset(r, 0, IOP_STRM_INTF_SIZE);
  utl_put_le32(r + STRM_CNFG_AT, cnfg);
  const size_t n = recs.size() < size_t{IOP_STRM_RECS} ? recs.size() : size_t{IOP_STRM_RECS};
  for (size_t k = n; k < size_t{IOP_STRM_RECS}; ++k)
    utl_put_le32(r + STRM_RECS_AT + IOP_STRM_REC_SIZE * k + 20, empty_ms);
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
  r[STRM_NEWEST_AT] = static_cast<uint8_t>(n ? n - 1 : size_t{IOP_STRM_RECS} - 1);
}

// ---- traffic: "/shr_mem/iop_tcas_intf.shr" ----
enum : uint32_t { TCAS_MODE_AT = 12, TCAS_MAX_AT = 15, TCAS_STATE_AT = 30, TCAS_BLK_AT = 32, TCAS_SYS_AT = 35 };

struct tcas_trgt {
  uint8_t air_gnd = 2, dir_sym = 0, emitter = 0, trend = 0, cls = 0, alt_ok = 1, brg_ok = 1, trk_ok = 1;
  uint16_t brg = 0, trk = 0;
  int16_t mode_a = 0, rel_alt = 0, range = 0;   // range in 1/128 nm
  uint32_t addr = 0xFFFFFFFFu;
  float gs = 60.0f;
  const char* ident = "";
};

struct tcas_blk {
  uint8_t age = 0;
  uint8_t ref_ok = 1;
  int32_t ref_lat = 0, ref_lon = 0;
  std::vector<tcas_trgt> trgts;
  int count = -1;   // the count byte as written; -1: the number of targets
};

// Writes the traffic region into r (IOP_TCAS_INTF_SIZE bytes): the data state (byte 30: 0, 1 or
// 5 readable), the system state, the maximum number of targets, and the block.
inline void tcas_layout(uint8_t* r, const tcas_blk& b, uint8_t data_state = 0, uint8_t sys_state = 0,
                        uint8_t max_trgts = 30) {
  memset(r, 0, IOP_TCAS_INTF_SIZE);
  r[TCAS_MAX_AT] = max_trgts;
  r[TCAS_STATE_AT] = data_state;
  uint8_t* k = r + TCAS_BLK_AT;
  k[0] = b.age;
  k[1] = static_cast<uint8_t>(b.count >= 0 ? b.count : static_cast<int>(b.trgts.size()));
  k[6] = b.ref_ok;
  utl_put_le32(k + 16, static_cast<uint32_t>(b.ref_lat));
  utl_put_le32(k + 20, static_cast<uint32_t>(b.ref_lon));
  for (size_t i = 0; i < b.trgts.size() && i < 30; ++i) {
    const tcas_trgt& t = b.trgts[i];
    uint8_t* p = k + 28 + 40 * i;
    p[1] = t.air_gnd, p[2] = t.dir_sym, p[3] = t.emitter, p[4] = t.trend, p[5] = t.cls, p[6] = t.alt_ok;
    p[7] = t.brg_ok, p[9] = t.trk_ok;
    utl_put_le16(p + 12, t.brg);
    utl_put_le16(p + 14, t.trk);
    utl_put_le16(p + 16, static_cast<uint16_t>(t.mode_a));
    utl_put_le16(p + 18, static_cast<uint16_t>(t.rel_alt));
    utl_put_le16(p + 20, static_cast<uint16_t>(t.range));
    utl_put_le32(p + 24, t.addr);
    memcpy(p + 28, &t.gs, 4);
    strncpy(reinterpret_cast<char*>(p + 32), t.ident, 8);
  }
  r[TCAS_SYS_AT] = sys_state;   // the system state byte lies in the block's unused byte 3
}

}  // namespace ovlp
