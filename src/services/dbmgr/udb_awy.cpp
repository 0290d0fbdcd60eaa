// Airway questions of the route edits over the aviation database's airway entries.
#include "udb_awy.h"

#include <cstring>

#include "adb_awy.h"
#include "adb_txt.h"

namespace {

enum : uint32_t { NONE = 0x3FFFF, IDENT_LEN = 6 };

// The entry's kind is tested as well as the lookup, because the union member read afterwards
// depends on it.
bool wpt_ent(uint32_t a, adb_awy_ent* e) { return a != NONE && ADB_get_awy_wpt(a, e) && e->kind == ADB_AWY_WPT; }

}  // namespace

uint32_t udb_awy_pt_wpt(uint32_t a) {
  adb_awy_ent e;
  return wpt_ent(a, &e) ? e.u.wpt : NONE;
}

bool udb_awy_ref_of_pt(uint32_t a, uint8_t* out5) {
  adb_awy_ent start;
  adb_awy_rec rec;
  // The start entry of the point's airway leads to the record with the identifier. When a step
  // fails, out5 is left untouched.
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
