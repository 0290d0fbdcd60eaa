// What the database manager's stand-in does to the route store for the route edit requests: legs
// inserted and deleted, a group of `group` legs deleted, procedures removed by their slot flags
// and loaded as the legs the test gives (flagged 0x01 approach, 0x02 departure, 0x04 arrival),
// a leg replaced, a route copied or cleared. A refused request (leg out of range) changes nothing.
#pragma once
#include <cstring>
#include <vector>

#include "rte_store.h"
#include "utl_bytes.h"

// Plays requests out directly on the rte_store it refers to, which must outlive it. A request
// enters through apply, which reads the code, route and leg index and edits the legs through ins,
// del and del_flag, so slots below the leg count stay contiguous. A status of 0 means accepted, 4
// an index or count out of range. The procedure lists and group are read at the time of each
// request, so they must be set before it.
struct mngr_sim {
  rte_store& st;
  uint32_t group = 2;
  std::vector<uint32_t> appr, dprt, arvl;   // fixes of the procedures loaded
  uint32_t appr_apt = 0x3FFFF;

  explicit mngr_sim(rte_store& s) : st(s) {}

  uint8_t cnt(uint32_t n) { return st.rec(n)[RTE_REC_LEG_CNT]; }
  void put_leg(uint32_t n, uint32_t j, uint32_t fix, uint8_t flags) {
    uint8_t* s = st.slot(n, j);
    // After the shift in ins this slot still holds the leg that moved up, so it is cleared before
    // the new one is written.
    memset(s, 0, RTE_SLOT_SIZE);
    s[RTE_SLOT_FLAGS] = flags;
    kf::put_u16(s, RTE_SLOT_ALT, 0x3FFF);
    kf::put_u32(s, RTE_SLOT_WPT, 0x3FFFF);
    uint8_t* l = s + RTE_SLOT_LEG;
    l[RTE_LEG_OFS_TYPE] = RTE_LEG_TF;
    l[RTE_LEG_OFS_ALT_KIND] = RTE_LEG_ALT_NONE;
    kf::put_u32(l, RTE_LEG_OFS_WPT, fix);
  }
  bool ins(uint32_t n, uint32_t j, uint32_t fix, uint8_t flags) {
    uint8_t c = cnt(n);
    // An index equal to the count appends; a full route takes no more legs.
    if (j > c || c >= RTE_LEG_CNT_MAX) return false;
    memmove(st.slot(n, j + 1), st.slot(n, j), RTE_SLOT_SIZE * (c - j));
    put_leg(n, j, fix, flags);
    st.rec(n)[RTE_REC_LEG_CNT] = c + 1;
    return true;
  }
  bool del(uint32_t n, uint32_t j) {
    uint8_t c = cnt(n);
    if (j >= c) return false;
    // With 6 legs and j = 2, slots 3 to 5 move down to 2 to 4; slot 5 keeps its old bytes but lies
    // past the new count.
    memmove(st.slot(n, j), st.slot(n, j + 1), RTE_SLOT_SIZE * (c - j - 1));
    st.rec(n)[RTE_REC_LEG_CNT] = c - 1;
    return true;
  }
  void del_flag(uint32_t n, uint8_t flag) {
    // Runs from the last leg down, because del shifts the later legs and an upward loop would skip
    // the one after each deletion.
    for (uint32_t j = cnt(n); j-- > 0;)
      if (st.slot(n, j)[RTE_SLOT_FLAGS] & flag) del(n, j);
  }
  uint8_t first_flag(uint32_t n, uint8_t flag) {
    for (uint32_t j = 0; j < cnt(n); ++j)
      if (st.slot(n, j)[RTE_SLOT_FLAGS] & flag) return static_cast<uint8_t>(j);
    return 255;
  }
  int32_t apply(const kf::bytes& q) {
    uint16_t code = utl_get_le16(q.data());
    uint32_t n = q[4], j = q[5];
    const uint8_t* p = q.data() + 8;
    uint8_t* r = st.rec(n);
    switch (code) {
      // The copy brings the source's route number along, so the target's own is written back.
      case 0x8001: memcpy(st.rec(p[0]), r, UDB_RTE_SIZE); st.rec(p[0])[RTE_REC_NMBR] = p[0]; return 0;
      case 0x8005: r[RTE_REC_LEG_CNT] = 0; return 0;
      case 0x8004: case 0x800A: return del(n, j) ? 0 : 4;
      case 0x8007:
        if (j >= cnt(n)) return 4;
        // The index stays at j because the following legs slide into it; a group running past the
        // end stops at the last leg.
        for (uint32_t k = 0; k < group && j < cnt(n); ++k) del(n, j);
        return 0;
      case 0x800D: return ins(n, j, utl_get_le32(p), p[4]) ? 0 : 4;
      case 0x8012: return ins(n, j, utl_get_le32(p), 0) ? 0 : 4;
      case 0x800F: return 0;
      case 0x801A: memcpy(st.leg(n, j), p, RTE_LEG_SIZE); return 0;
      case 0x8006:
        del_flag(n, RTE_SLOT_APPR);
        r[RTE_REC_APPR_LOADED] = RTE_NONE;
        return 0;
      case 0x8008:
        del_flag(n, RTE_SLOT_DPRT);
        r[RTE_REC_DPRT_KIND1] = r[RTE_REC_DPRT_KIND1 + 1] = RTE_KIND_NONE;
        return 0;
      case 0x8009:
        del_flag(n, RTE_SLOT_ARVL);
        r[RTE_REC_ARVL_KIND1] = r[RTE_REC_ARVL_KIND1 + 1] = RTE_KIND_NONE;
        return 0;
      case 0x800E: {
        for (uint32_t f : appr) ins(n, cnt(n), f, RTE_SLOT_APPR);
        r[RTE_REC_APPR_LOADED] = 0;
        r[RTE_REC_APPR_IDX] = p[4];
        r[RTE_REC_APPR_FLAGS] = r[RTE_REC_APPR_FLAGS + 1] = 1;
        kf::put_u32(r, RTE_REC_APPR_APT, utl_get_le32(p));
        return 0;
      }
      case 0x8010: {
        // Legs go in behind slot 0, which keeps the origin first.
        uint32_t at = cnt(n) ? 1 : 0;
        for (uint32_t f : dprt) ins(n, at++, f, RTE_SLOT_DPRT);
        r[RTE_REC_DPRT_KIND1] = r[RTE_REC_DPRT_KIND1 + 1] = 0;
        kf::put_u32(r, RTE_REC_DPRT_APT, utl_get_le32(p));
        return 0;
      }
      case 0x8011: {
        // Arrival legs go ahead of the first approach leg, or at the end without one: with the
        // approach at slot 2, two fixes take slots 2 and 3 and the approach moves to 4.
        uint8_t at = first_flag(n, RTE_SLOT_APPR);
        if (at == 255) at = cnt(n);
        for (uint32_t f : arvl) ins(n, at++, f, RTE_SLOT_ARVL);
        r[RTE_REC_ARVL_KIND1] = r[RTE_REC_ARVL_KIND1 + 1] = 0;
        kf::put_u32(r, RTE_REC_ARVL_APT, utl_get_le32(p));
        return 0;
      }
      default:
        return 0;
    }
  }
};
