// The waypoint reference and the record check byte that a route keeps of each leg's waypoint.
#include "adb_wpt_chk.h"

#include "adb_txt.h"
#include "adb_wpt.h"

namespace {

enum : uint8_t { CLS_USER = 4, CLS_NONE = 9, CLS_LEG = 11 };

// Rotates c left by one bit before mixing in b, so the result depends on the order of the bytes: c
// 0x81 with b 0 gives 0x03, the top bit coming back at the bottom.
uint8_t fold(uint8_t c, uint8_t b) { return static_cast<uint8_t>((c << 1 | c >> 7) ^ b); }

}  // namespace

extern "C" void adb_wpt_make_ref(uint32_t id, uint8_t* out) {
  if (!out) return;
  wpt_ref_key_of_id(id, out);
}

extern "C" uint8_t adb_wpt_check_byte(uint32_t id) {
  const uint8_t cls = adb_wpt_get_cls(id);
  if (cls == CLS_USER || cls == CLS_NONE || cls == CLS_LEG) return 0;
  char ident[8] = {};
  adb_wpt_get_db_ident(id, ident);
  int32_t posn[2] = {};
  adb_wpt_get_db_posn_int(id, posn);
  uint8_t c = 0;
  for (int i = 0; i < 7 && ident[i]; ++i) c = fold(c, static_cast<uint8_t>(ident[i]));
  // Each coordinate goes in low byte first, by shifts of its unsigned value, so the result does
  // not depend on the host's byte order.
  for (int32_t v : posn)
    for (int k = 0; k < 4; ++k) c = fold(c, static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * k)));
  return c;
}
