// Route edit requests to the database manager, one 72-byte request each with the route at 4, a
// leg or second route at 5 and the payload at 8; and the search-and-rescue waypoints: their
// deletion from the user database and their span in a route.
#include "udb_intf_rte_edit.h"

#include <cstring>

#include "adb_txt.h"
#include "nav_intf_rqst.h"
#include "rte_intf_rec.h"
#include "tsk_usr.h"
#include "udb_intf_wpt.h"
#include "utl_bytes.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "udb_intf_rte_edit";

enum : uint32_t {
  UNUSED = 255,
  NAME_LEN = 20,
  USR_WPT_MAX = 1000,
  NO_WPT = 0x3FFFF,
};

// A request being built: the message and the write position of its payload.
struct rqst {
  uint8_t m[UDB_RQST_SIZE] = {};
  uint32_t at = UDB_RQST_PAYLOAD;
  rqst(uint16_t code, uint8_t route, uint8_t second) {
    utl_put_le16(m, code);
    m[4] = route;
    m[5] = second;
  }
  rqst& u8(uint8_t v) {
    m[at++] = v;
    return *this;
  }
  rqst& u32(uint32_t v) {
    utl_put_le32(m + at, v);
    at += 4;
    return *this;
  }
  rqst& skip_to(uint32_t payload_ofst) {
    at = UDB_RQST_PAYLOAD + payload_ofst;
    return *this;
  }
  uint32_t send() const { return udb_intf_send_rqst_msg(m, nullptr, 0); }
};

bool is_sar(const char* ident) { return strncmp(ident, UDB_SAR_PREFIX, UDB_SAR_PREFIX_LEN) == 0; }

void slot_ident(const uint8_t* r, uint32_t j, char* out7) {
  char rgn[3];
  uint8_t cls;
  wpt_ref_key_parse(rte_rec::slot(r, j) + RTE_SLOT_KEY, out7, rgn, &cls);
}

}  // namespace

extern "C" {

uint32_t udb_intf_rte_rqst_8001(uint8_t route, uint8_t a, uint8_t b) {
  return rqst(0x8001, route, UNUSED).u8(a).u8(b).send();
}
uint32_t udb_intf_rte_rqst_8004(uint8_t route, uint8_t leg) { return rqst(0x8004, route, leg).send(); }
uint32_t udb_intf_rte_rqst_8005(uint8_t route) { return rqst(0x8005, route, UNUSED).send(); }
uint32_t udb_intf_rte_rqst_8006(uint8_t route) { return rqst(0x8006, route, UNUSED).send(); }
uint32_t udb_intf_rte_rqst_8007(uint8_t route, uint8_t leg) { return rqst(0x8007, route, leg).send(); }
uint32_t udb_intf_rte_rqst_8008(uint8_t route) { return rqst(0x8008, route, UNUSED).send(); }
uint32_t udb_intf_rte_rqst_8009(uint8_t route) { return rqst(0x8009, route, UNUSED).send(); }
uint32_t udb_intf_rte_rqst_800a(uint8_t route, uint8_t leg) { return rqst(0x800A, route, leg).send(); }

uint32_t udb_intf_rte_rqst_800d(uint8_t route, uint8_t leg, uint32_t id, uint8_t v) {
  return rqst(0x800D, route, leg).u32(id).u8(v).send();
}

uint32_t udb_intf_rte_rqst_800e(uint8_t route, uint32_t apt, uint8_t appr, uint8_t trans) {
  return rqst(0x800E, route, UNUSED).u32(apt).u8(appr).u8(trans).send();
}

uint32_t udb_intf_rte_rqst_800f(uint8_t route, uint8_t leg, uint32_t entry, uint32_t exit) {
  return rqst(0x800F, route, leg).u32(entry).u32(exit).send();
}

uint32_t udb_intf_rte_rqst_8010(uint8_t route, uint32_t apt, uint8_t proc, uint8_t kind1, uint8_t trans1,
                                uint8_t kind2, uint8_t trans2, uint32_t rwy) {
  return rqst(0x8010, route, UNUSED).u32(apt).u8(proc).u8(kind1).u8(trans1).u8(kind2).u8(trans2).skip_to(12).u32(rwy).send();
}

uint32_t udb_intf_rte_rqst_8011(uint8_t route, uint32_t apt, uint8_t proc, uint8_t kind1, uint8_t trans1,
                                uint8_t kind2, uint8_t trans2) {
  return rqst(0x8011, route, UNUSED).u32(apt).u8(proc).u8(kind1).u8(trans1).u8(kind2).u8(trans2).skip_to(12).u32(NO_WPT).send();
}

uint32_t udb_intf_rte_rqst_8012(uint8_t route, uint8_t leg, uint32_t id, uint8_t v) {
  return rqst(0x8012, route, leg).u32(id).u8(v).send();
}

uint32_t udb_intf_rte_set_name(uint8_t route, const char* name) {
  rqst q(0x8014, route, UNUSED);
  if (name) memcpy(q.m + UDB_RQST_PAYLOAD, name, strnlen(name, NAME_LEN));   // the rest stays 0
  return q.send();
}

uint32_t udb_intf_rte_set_leg(uint8_t route, uint8_t leg, const uint8_t* leg48) {
  rqst q(0x801A, route, leg);
  if (leg48) memcpy(q.m + UDB_RQST_PAYLOAD, leg48, RTE_LEG_SIZE);
  return q.send();
}

// Each round deletes the first "SAR-" waypoint found; a refused deletion would find the same one
// again, so it ends the rounds, and there are never more rounds than user waypoints.
uint32_t udb_intf_del_sar_wpts(void) {
  uint32_t done = 0;
  for (uint32_t round = 0; round < USR_WPT_MAX; ++round) {
    uint32_t id = udb_intf_wpt_find_prefix(UDB_SAR_PREFIX);
    if (id >= USR_WPT_MAX) break;
    uint8_t m[UDB_RQST_SIZE] = {};
    utl_put_le16(m, UDB_RQST_DEL_WPT);
    utl_put_le32(m + 4, id);
    if (udb_intf_send_rqst_msg(m, nullptr, 0) != 0) {
      UTL_rpt_err(SRC, __LINE__, 0, "search-and-rescue waypoint not deleted");
      break;
    }
    ++done;
  }
  return done;
}

void udb_intf_get_rte_sar_span(uint8_t route, uint8_t* first, uint8_t* count) {
  uint8_t f = UNUSED, c = 0;
  if (tsk_usr_reserve_smphr(UDB_RTE_SMPHR, UDB_RTE_SMPHR_MS) == 0) {
    const uint8_t* r = udb_intf_rte_mem_get_rte(route);
    uint32_t n = r ? rte_rec::cnt(r) : 0, lo = UNUSED, hi = 0;
    char id[7];
    for (uint32_t j = 0; j < n; ++j) {
      slot_ident(r, j, id);
      if (!is_sar(id)) continue;
      if (lo == UNUSED) lo = j;
      hi = j;
    }
    if (lo != UNUSED) {
      f = static_cast<uint8_t>(lo);
      c = static_cast<uint8_t>(hi - lo + 1);
      // A pattern flown out from a fix and back to it: the leg back is part of the span.
      if (lo > 0 && hi + 1 < n) {
        char before[7], after[7];
        slot_ident(r, lo - 1, before);
        slot_ident(r, hi + 1, after);
        if (strcmp(before, after) == 0) ++c;
      }
    }
    tsk_usr_release_smphr(UDB_RTE_SMPHR);
  }
  if (first) *first = f;
  if (count) *count = c;
}

}  // extern "C"
