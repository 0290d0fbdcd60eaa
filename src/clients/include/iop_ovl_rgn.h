// The layouts of the lightning sensor's and the traffic system's regions as their producers
// write them: the lightning ring "/shr_mem/iop_strm_intf.shr" (90 records of 504 bytes) and the
// traffic region "/shr_mem/iop_tcas_intf.shr" with its block of up to 30 targets. The simulated
// aircraft of demo mode and the overlays' test producers write them with these helpers, as the
// map's readers take them.
#pragma once
#include <cstdint>
#include <cstring>

#include "iop_tcas_intf.h"
#include "utl_bytes.h"

enum : uint32_t {
  // lightning
  IOP_OVL_STRM_NEWEST_AT = 9,     // index of the newest record
  IOP_OVL_STRM_CNFG_AT = 36,      // the configuration word: status and mode characters
  IOP_OVL_STRM_RECS_AT = 40,
  IOP_OVL_STRM_ITEMS_MAX = 40,
  // traffic
  IOP_OVL_TCAS_MODE_AT = 12,
  IOP_OVL_TCAS_MAX_AT = 15,       // the most targets to show
  IOP_OVL_TCAS_STATE_AT = 30,     // data state: 0, 1 and 5 are readable
  IOP_OVL_TCAS_BLK_AT = 32,
  IOP_OVL_TCAS_SYS_AT = 35,       // system state (in the block's unused byte 3)
  IOP_OVL_TCAS_TRGTS_MAX = 30,
  IOP_OVL_TCAS_TRGT_SIZE = 40,
  IOP_OVL_TCAS_NO_DATA = 8,       // a data state no reader takes: the traffic system's data are gone
  // the data-link traffic region "/shr_mem/iop_trfc_intf.shr": the traffic source's mode
  IOP_OVL_TRFC_MODE_AT = 2,
};

// One target of the traffic block.
struct iop_ovl_trgt {
  uint8_t air_gnd, dir_sym, emitter, trend, cls, alt_ok, brg_ok, trk_ok;
  uint16_t brg, trk;                // binary angles (2^16 a turn), relative to the aircraft's heading
  int16_t mode_a, rel_alt, range;   // relative altitude in 25 ft, range in 1/128 nm
  uint32_t addr;                    // 0xFFFFFFFF: none
  float gs;                         // knots
  char ident[8];
};

// The lightning sensor's configuration word of status and mode characters.
inline uint32_t iop_ovl_strm_cnfg(char status, char mode, bool top) {
  return static_cast<uint8_t>(status) | static_cast<uint32_t>(static_cast<uint8_t>(mode)) << 8 | (top ? 1u << 17 : 0u);
}

inline uint8_t* iop_ovl_strm_rec(uint8_t* r, uint32_t k) { return r + IOP_OVL_STRM_RECS_AT + IOP_STRM_REC_SIZE * k; }

// Record k of the ring: the aircraft's position (radians) and the kernel's time it refers to, and
// its item count (the items follow with iop_ovl_strm_put_item).
inline void iop_ovl_strm_put_rec(uint8_t* r, uint32_t k, uint8_t count, double lat, double lon, uint32_t time_ms) {
  uint8_t* p = iop_ovl_strm_rec(r, k);
  p[0] = count;
  memcpy(p + 4, &lat, 8);
  memcpy(p + 12, &lon, 8);
  utl_put_le32(p + 20, time_ms);
}

// Item i of record k: the true bearing (binary angle, 2^32 a turn) and the cell's and the
// strike's ranges in metres.
inline void iop_ovl_strm_put_item(uint8_t* r, uint32_t k, uint32_t i, uint32_t brg, uint32_t cell_m, uint32_t strike_m) {
  uint8_t* p = iop_ovl_strm_rec(r, k) + 24 + 12 * i;
  utl_put_le32(p, brg);
  utl_put_le32(p + 4, cell_m);
  utl_put_le32(p + 8, strike_m);
}

// The traffic region's head: data state, system state and the most targets to show.
inline void iop_ovl_tcas_put_head(uint8_t* r, uint8_t data_state, uint8_t sys_state, uint8_t max_trgts) {
  r[IOP_OVL_TCAS_MAX_AT] = max_trgts;
  r[IOP_OVL_TCAS_STATE_AT] = data_state;
  r[IOP_OVL_TCAS_SYS_AT] = sys_state;
}

// The block's head: its age in seconds, the target count and the reference position (valid flag,
// latitude and longitude in semicircles).
inline void iop_ovl_tcas_put_blk(uint8_t* r, uint8_t age, uint8_t count, uint8_t ref_ok, int32_t ref_lat, int32_t ref_lon) {
  uint8_t* k = r + IOP_OVL_TCAS_BLK_AT;
  k[0] = age;
  k[1] = count;
  k[6] = ref_ok;
  utl_put_le32(k + 16, static_cast<uint32_t>(ref_lat));
  utl_put_le32(k + 20, static_cast<uint32_t>(ref_lon));
}

inline void iop_ovl_tcas_put_trgt(uint8_t* r, uint32_t i, const iop_ovl_trgt& t) {
  uint8_t* p = r + IOP_OVL_TCAS_BLK_AT + 28 + IOP_OVL_TCAS_TRGT_SIZE * i;
  p[1] = t.air_gnd, p[2] = t.dir_sym, p[3] = t.emitter, p[4] = t.trend, p[5] = t.cls, p[6] = t.alt_ok;
  p[7] = t.brg_ok, p[9] = t.trk_ok;
  utl_put_le16(p + 12, t.brg);
  utl_put_le16(p + 14, t.trk);
  utl_put_le16(p + 16, static_cast<uint16_t>(t.mode_a));
  utl_put_le16(p + 18, static_cast<uint16_t>(t.rel_alt));
  utl_put_le16(p + 20, static_cast<uint16_t>(t.range));
  utl_put_le32(p + 24, t.addr);
  memcpy(p + 28, &t.gs, 4);
  memcpy(p + 32, t.ident, 8);
}
