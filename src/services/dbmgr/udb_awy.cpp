// Airway questions of the route edits over the aviation database's airway entries, with walks
// that only ever move one way along the entry sequence.
#include "udb_awy.h"

#include <cstring>

#include "adb_awy.h"
#include "adb_txt.h"
#include "rte_intf.h"

namespace {

enum : uint32_t { NONE = 0x3FFFF, IDENT_LEN = 6 };

bool wpt_ent(uint32_t a, adb_awy_ent* e) { return a != NONE && ADB_get_awy_wpt(a, e) && e->kind == ADB_AWY_WPT; }

}  // namespace

uint32_t udb_awy_pt_wpt(uint32_t a) {
  adb_awy_ent e;
  return wpt_ent(a, &e) ? e.u.wpt : NONE;
}

bool udb_awy_ref_of_pt(uint32_t a, uint8_t* out5) {
  adb_awy_ent start;
  adb_awy_rec rec;
  if (a == NONE || adb_awy_get_start(a, &start) == ADB_AWY_NONE || !adb_awy_get_ident(start.u.awy, &rec)) return false;
  char ident[IDENT_LEN + 1] = {};
  memcpy(ident, rec.ident, strnlen(rec.ident, IDENT_LEN));
  adb_key_encode(ident, out5);
  return true;
}

bool udb_awy_pt_skip(uint32_t a) {
  adb_awy_ent e;
  return wpt_ent(a, &e) && e.w3 != 0;
}

uint32_t udb_awy_find_pt(uint32_t wpt, const uint8_t* ref5) {
  char name[IDENT_LEN + 1] = {};
  adb_txt_unpack_id6(ref5 + 4, IDENT_LEN, name);
  return adb_awy_find_at_wpt(wpt, name);
}

uint32_t udb_awy_nxt_pt(uint32_t a, bool obey) {
  if (a == NONE) return NONE;
  const uint32_t n = adb_awy_next_wpt(a, obey, nullptr);
  return n != NONE && n > a ? n : NONE;
}

uint32_t udb_awy_prv_pt(uint32_t a, bool obey) {
  if (a == NONE) return NONE;
  const uint32_t p = adb_awy_prev_wpt(a, obey, nullptr);
  return p != NONE && p < a ? p : NONE;
}

bool udb_awy_pt_reachable(uint32_t a, uint32_t b) {
  if (a == NONE || b == NONE) return false;
  uint32_t p = a;
  while (p != NONE && p != b) p = a < b ? udb_awy_nxt_pt(p, true) : udb_awy_prv_pt(p, true);
  return p == b;
}
