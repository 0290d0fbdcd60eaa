// The layouts of the regions that the map's overlays read and other processes write: the
// lightning sensor's ring of 90 records of 504 bytes and the traffic block, written into a
// region's bytes as those processes leave them (with the producers' writers of the client
// library). The test double's producers and the trainer tests' stand-in processes share them.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "iop_ovl_rgn.h"

namespace ovlp {

// ---- lightning: "/shr_mem/iop_strm_intf.shr" ----
enum : uint32_t {
  STRM_NEWEST_AT = IOP_OVL_STRM_NEWEST_AT,
  STRM_CNFG_AT = IOP_OVL_STRM_CNFG_AT,
  STRM_RECS_AT = IOP_OVL_STRM_RECS_AT,
  STRM_ITEMS_MAX = IOP_OVL_STRM_ITEMS_MAX
};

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
inline uint32_t strm_cnfg(char status, char mode, bool top = false) { return iop_ovl_strm_cnfg(status, mode, top); }

// Writes the ring into r (IOP_STRM_INTF_SIZE bytes) with the records oldest first in slots 0..,
// the newest index after the last. The slots past the newest are the oldest of the ring, without
// items, stamped empty_ms (0, as a sensor's ring starts).
inline void strm_layout(uint8_t* r, uint32_t cnfg, const std::vector<strm_rec>& recs, uint32_t empty_ms = 0) {
  memset(r, 0, IOP_STRM_INTF_SIZE);
  utl_put_le32(r + STRM_CNFG_AT, cnfg);
  const size_t n = recs.size() < size_t{IOP_STRM_RECS} ? recs.size() : size_t{IOP_STRM_RECS};
  for (size_t k = n; k < size_t{IOP_STRM_RECS}; ++k) iop_ovl_strm_put_rec(r, static_cast<uint32_t>(k), 0, 0, 0, empty_ms);
  for (size_t k = 0; k < n; ++k) {
    const strm_rec& s = recs[k];
    const uint32_t slot = static_cast<uint32_t>(k);
    iop_ovl_strm_put_rec(r, slot, static_cast<uint8_t>(s.count >= 0 ? s.count : static_cast<int>(s.items.size())),
                         s.lat, s.lon, s.time_ms);
    for (size_t i = 0; i < s.items.size() && i < STRM_ITEMS_MAX; ++i)
      iop_ovl_strm_put_item(r, slot, static_cast<uint32_t>(i), s.items[i].brg, s.items[i].cell_m, s.items[i].strike_m);
  }
  r[STRM_NEWEST_AT] = static_cast<uint8_t>(n ? n - 1 : size_t{IOP_STRM_RECS} - 1);
}

// ---- traffic: "/shr_mem/iop_tcas_intf.shr" ----
enum : uint32_t {
  TCAS_MODE_AT = IOP_OVL_TCAS_MODE_AT,
  TCAS_MAX_AT = IOP_OVL_TCAS_MAX_AT,
  TCAS_STATE_AT = IOP_OVL_TCAS_STATE_AT,
  TCAS_BLK_AT = IOP_OVL_TCAS_BLK_AT,
  TCAS_SYS_AT = IOP_OVL_TCAS_SYS_AT
};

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
  iop_ovl_tcas_put_head(r, data_state, sys_state, max_trgts);
  iop_ovl_tcas_put_blk(r, b.age, static_cast<uint8_t>(b.count >= 0 ? b.count : static_cast<int>(b.trgts.size())),
                       b.ref_ok, b.ref_lat, b.ref_lon);
  for (size_t i = 0; i < b.trgts.size() && i < IOP_OVL_TCAS_TRGTS_MAX; ++i) {
    const tcas_trgt& t = b.trgts[i];
    iop_ovl_trgt o{t.air_gnd, t.dir_sym, t.emitter, t.trend, t.cls, t.alt_ok, t.brg_ok, t.trk_ok, t.brg, t.trk,
                   t.mode_a, t.rel_alt, t.range, t.addr, t.gs, {}};
    strncpy(o.ident, t.ident, sizeof o.ident);
    iop_ovl_tcas_put_trgt(r, static_cast<uint32_t>(i), o);
  }
}

}  // namespace ovlp
