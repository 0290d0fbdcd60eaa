// Positions of database-waypoint references for the map's decorations and markers.
#include "mdb_ftr_pos.h"

#include <cstring>

#include "adb_wpt.h"
#include "mdb_ftr.h"
#include "utl_bytes.h"

namespace {

// Turns a reference into a latitude and longitude through one of two lookups, chosen by its first
// byte. Failures go through none, so a non-null pos ends up with either a position or the invalid
// latitude and longitude 0.
constexpr uint8_t KIND_MAP_FEATURE = 2;
constexpr uint32_t CODE_POSITION = 10, REF_AT = 4, NO_WPT = 0x3FFFF;
constexpr int32_t FEATURE_NO_POS = static_cast<int32_t>(0xBFFFFFFFu);

bool none(int32_t* pos) {
  pos[0] = MDB_POS_NONE;
  pos[1] = 0;
  return false;
}

}  // namespace

bool mdb_ftr_get_pos(const uint8_t* ref, int32_t* pos) {
  if (!pos) return false;
  if (!ref) return none(pos);
  if (ref[0] == KIND_MAP_FEATURE) {
    mdb_ftr_ref f;
    memcpy(f.b, ref + REF_AT, sizeof f.b);
    // Filled beforehand so that a request which reports success without writing a position is
    // still recognised as having none.
    int32_t w[2] = {FEATURE_NO_POS, FEATURE_NO_POS};
    mdb_attr_val val{sizeof w, 0, w};
    if (mdb_ftr_request(&f, CODE_POSITION, &val) != 0 || w[0] == FEATURE_NO_POS || w[0] == MDB_POS_NONE)
      return none(pos);
    pos[0] = w[0], pos[1] = w[1];
    return true;
  }
  // NO_WPT is both the 18-bit mask and the empty index, so a field of 0xFFFFFFFF also counts as no
  // waypoint.
  const uint32_t id = utl_get_le32(ref + REF_AT) & NO_WPT;
  if (id == NO_WPT) return none(pos);
  int32_t p[2] = {MDB_POS_NONE, 0};
  adb_wpt_get_posn_int(id, p);
  if (p[0] == MDB_POS_NONE) return none(pos);
  pos[0] = p[0], pos[1] = p[1];
  return true;
}
