// The database manager's route store as the tests make it: the region "/shr_mem/udb_intf.shr"
// by owner mapping with every slot empty, routes put into their slots with the record's header
// fields of no procedure, and legs as plain track-to-fix legs that the tests then change.
#pragma once
#include <cstdint>
#include <cstring>

#include "krnl_fake.h"
#include "nav_intf_rqst.h"
#include "rte_intf.h"

struct rte_store {
  uint8_t* d = nullptr;

  rte_store() {
    d = kf::iop_build_region(UDB_INTF_PATH, UDB_INTF_SIZE);
    for (uint32_t n = 0; n < UDB_RTE_CNT; ++n) rec(n)[0] = 255;
  }
  uint8_t* rec(uint32_t n) { return d + UDB_RTE_OFST + UDB_RTE_SIZE * n; }
  uint8_t* slot(uint32_t n, uint32_t j) { return rec(n) + RTE_REC_SLOTS + RTE_SLOT_SIZE * j; }
  uint8_t* leg(uint32_t n, uint32_t j) { return slot(n, j) + RTE_SLOT_LEG; }

  // Route n with legs to fixes[0..cnt-1], no procedure, no constraints.
  uint8_t* route(uint32_t n, const std::vector<uint32_t>& fixes) {
    uint8_t* r = rec(n);
    memset(r, 0, UDB_RTE_SIZE);
    r[RTE_REC_NMBR] = static_cast<uint8_t>(n);
    r[RTE_REC_LEG_CNT] = static_cast<uint8_t>(fixes.size());
    r[RTE_REC_DPRT_KIND1] = r[RTE_REC_DPRT_KIND1 + 1] = RTE_KIND_NONE;
    r[RTE_REC_ARVL_KIND1] = r[RTE_REC_ARVL_KIND1 + 1] = RTE_KIND_NONE;
    r[RTE_REC_APPR_LOADED] = RTE_NONE;
    r[RTE_REC_APPR_IDX] = RTE_NONE;
    kf::put_u32(r, RTE_REC_DPRT_APT, 0x3FFFF);
    kf::put_u32(r, RTE_REC_ARVL_APT, 0x3FFFF);
    kf::put_u32(r, RTE_REC_APPR_APT, 0x3FFFF);
    kf::put_u32(r, RTE_REC_DPRT_WORD, 0x3FFFF);
    for (uint32_t j = 0; j < RTE_LEG_CNT_MAX; ++j) {
      uint8_t* s = slot(n, j);
      kf::put_u16(s, RTE_SLOT_ALT, 0x3FFF);
      kf::put_u32(s, RTE_SLOT_WPT, 0x3FFFF);
      uint8_t* l = s + RTE_SLOT_LEG;
      l[RTE_LEG_OFS_TYPE] = j < fixes.size() ? RTE_LEG_TF : RTE_LEG_EMPTY;
      l[RTE_LEG_OFS_ALT_KIND] = RTE_LEG_ALT_NONE;
      kf::put_u32(l, RTE_LEG_OFS_WPT, j < fixes.size() ? fixes[j] : 0x3FFFF);
    }
    return r;
  }
  // Leg j of route n becomes a leg of the type with the fix.
  uint8_t* set_leg(uint32_t n, uint32_t j, uint8_t type, uint32_t fix = 0x3FFFF) {
    uint8_t* l = leg(n, j);
    l[RTE_LEG_OFS_TYPE] = type;
    kf::put_u32(l, RTE_LEG_OFS_WPT, fix);
    return l;
  }
  // SIXBIT text packed from the field's last byte backwards (character = code + 32).
  static void sixbit(uint8_t* field, uint32_t size, const char* txt, uint32_t nchars) {
    uint64_t acc = 0;
    int bits = 0;
    uint32_t i = size;
    size_t len = strlen(txt);
    for (uint32_t n = 0; n < nchars; ++n) {
      char c = n < len ? txt[n] : ' ';
      acc = acc << 6 | ((c - 32) & 0x3F);
      bits += 6;
      while (bits >= 8 && i > 0) {
        bits -= 8;
        field[--i] = static_cast<uint8_t>(acc >> bits);
      }
    }
    if (bits > 0 && i > 0) field[--i] = static_cast<uint8_t>(acc << (8 - bits));
  }
};
