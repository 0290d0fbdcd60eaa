// Waypoint and airport pieces of the aviation database that only the map task uses: positions
// as two 16-bit coordinates, waypoint ids by class and entry, the map's class of an id, the
// runway test of the nearest lists, displaced thresholds and the route-leg pseudo waypoints.
#include <cmath>

#include "adb_apt.h"
#include "adb_grid.h"
#include "adb_map.h"
#include "adb_map_rd.h"
#include "adb_wpt.h"
#include "map_rte_mem.h"
#include "rte_intf.h"
#include "udb_intf_wpt.h"

using namespace adb_map;

namespace {

// Sorts waypoint ids by numeric range and reads positions, classes and runway data for them. Ids
// below ADB_WPT_USR_END go to the user database, those up to the last table bound to the aviation
// database, and higher ranges pack a class or a route and leg into the id's bits. The runway
// functions first read the airport's record, then either walk its runway list in region 6 or fall
// back on the record's own summary bytes.
constexpr uint32_t ID_TBL[4] = {7, 15, 19, 25};
enum : uint32_t {
  APT_SEC = 8, INFO_SEC = 67, ID_ENT = 3, RNWY_ENT = 7, DSPL_BLK = 4, LIST_RNWY_BIT = 1,
  S_RNWY = 2, S_RNWY_FAR = 3, S_RNWY_ENDS = 4,
  LEG_ID_FIRST = 0x2C000000, LEG_ID_END = 0x30000000,
  PT_ID_FIRST = 0x14000000, PT_ID_LAST = 0x23FFFFFF,
  CLS_MAP_NONE = 9, CLS_LEG = 11,
  RTE_TEMP_FIRST = 101, LEG_SIZE = 48,
};
constexpr double M_TO_FT = 3.2808;

// 0xFF, the result of a failed read, equals no 4-bit surface value.
uint8_t special_surface() {
  uint8_t b[3];
  return rd_rec(INFO_SEC, 0, sizeof b, b) ? static_cast<uint8_t>(b[2] >> 4) : 0xFF;
}

// The special code demands an exact match; other codes are upper limits. If special is 5, code 5
// accepts only surface 5, while code 3 accepts 0 to 3.
bool surface_ok(uint8_t surf, uint8_t code, uint8_t special) {
  return code == special ? surf == special : surf <= code;
}

}  // namespace

extern "C" void adb_wpt_get_posn16(uint32_t id, int16_t* out) {
  if (!out) return;
  out[0] = out[1] = ADB_MAP_NO_POSN16;
  if (id < ADB_WPT_USR_END) {
    // Preset to a value that is tested below, so a lookup that leaves p untouched counts as no
    // position.
    int32_t p[2] = {static_cast<int32_t>(0x80000000u), static_cast<int32_t>(0x80000000u)};
    udb_intf_wpt_get_posn_int(id, p);
    if (p[0] == static_cast<int32_t>(0x80000000u) || p[0] == 0x7FFFFFFF) return;
    // Keeps the upper half of each 32-bit coordinate: 0x12345678 becomes 0x1234.
    out[0] = static_cast<int16_t>(p[0] >> 16);
    out[1] = static_cast<int16_t>(p[1] >> 16);
    return;
  }
  adb_wpt_grid_posn(id, out);
}

extern "C" uint32_t adb_wpt_cls_id(uint32_t cls, uint32_t i) {
  if (cls >= ADB_TBL_CNT) return ADB_MAP_NO_ID;
  uint8_t b[ID_ENT];
  if (!rd_rec(ID_TBL[cls], i, ID_ENT, b)) return ADB_MAP_NO_ID;
  // The entry is an 18-bit number relative to its table's first id; the upper six bits of the
  // third byte are not part of it. Bytes 34 12 05 (hex) give 0x11234 above the bound.
  return adb_tbl_bound(cls) + (uint32_t{b[0]} | uint32_t{b[1]} << 8 | (uint32_t{b[2]} & 3) << 16);
}

extern "C" uint32_t adb_wpt_idx_to_id(uint32_t cls, uint32_t i) {
  return cls == ADB_CLS_USR ? udb_wpt_by_idx(i) : adb_wpt_cls_id(cls, i);
}

extern "C" uint8_t adb_wpt_get_cls_map(uint32_t id) {
  if (id < ADB_WPT_USR_END) return CLS_MAP_NONE;
  if (id < adb_tbl_bound(ADB_TBL_CNT)) return adb_db_wpt_cls(id);
  if (id >= LEG_ID_FIRST && id < LEG_ID_END) return CLS_LEG;
  // The low 16 bits must name an existing record of section 8, counted from ADB_WPT_USR_END;
  // testing the lower limit first keeps the subtraction from wrapping. The class is the id's top
  // six bits, 5 to 8 over this range.
  if (id >= PT_ID_FIRST && id <= PT_ID_LAST && (id & 0xFFFF) >= ADB_WPT_USR_END &&
      (id & 0xFFFF) - ADB_WPT_USR_END < sec_count(APT_SEC))
    return static_cast<uint8_t>(id >> 26);
  return CLS_MAP_NONE;
}

extern "C" bool adb_apt_meets_criteria(uint32_t id, uint8_t code, float min_len_m) {
  // Written as a negated comparison so that a NaN length is refused too.
  if (adb_db_wpt_cls(id) != ADB_CLS_APT || !(min_len_m >= 0)) return false;
  adb_apt_dtl h;
  if (!adb_apt_read_rec(id, &h) || h.apt == ADB_MAP_NO_ID) return false;
  // Rounded to the nearest whole foot, as the list's lengths are whole feet: 1000 m becomes 3281.
  const double min_ft = std::floor(min_len_m * M_TO_FT + 0.5);
  const uint8_t special = special_surface();
  if (h.ofst == ADB_MAP_NO_OFST || !(h.flags & LIST_RNWY_BIT)) {
    // Without a runway list the record names its longest runway.
    const double len = h.rec[22] * 100.0;
    return len >= min_ft && surface_ok(h.rec[23] & 15, code, special);
  }
  const uint32_t n = adb_apt_get_rnwy_cnt(id);
  // One runway must pass both tests; a long one and a well-surfaced one do not add up. An
  // unreadable entry ends the search with false, and a clear top bit in byte 2 marks the last
  // entry.
  for (uint32_t j = 0; j < n; ++j) {
    const uint32_t at = adb_apt_list_ent(&h, ADB_LIST_RNWY, j);
    uint8_t r[RNWY_ENT];
    if (at == ADB_MAP_NO_OFST || hwm_usr_read_rgn(6, at, RNWY_ENT, r) != 0) return false;
    const uint32_t len = r[0] | r[1] << 8;
    if (len >= min_ft && surface_ok(r[2] & 15, code, special)) return true;
    if (!(r[2] & 0x80)) break;
  }
  return false;
}

extern "C" void adb_apt_get_rnwy_dspl(uint32_t apt, uint32_t rnwy, uint16_t* out) {
  if (!out) return;
  out[0] = out[1] = 0;
  adb_apt_dtl h;
  if (!adb_apt_read_rec(apt, &h) || h.apt == ADB_MAP_NO_ID) return;
  const uint32_t at = adb_apt_list_ent(&h, ADB_LIST_RNWY, rnwy);
  uint8_t r[RNWY_ENT];
  if (at == ADB_MAP_NO_OFST || hwm_usr_read_rgn(6, at, RNWY_ENT, r) != 0 || !(r[5] & 16)) return;
  // The block follows the far-end and ends blocks that the entry's flags announce.
  uint32_t blk = at + adb_hdr_get_size(S_RNWY);
  // Each optional block present pushes the displacement block further on, by the size the database
  // header gives.
  if (r[5] & 4) blk += adb_hdr_get_size(S_RNWY_FAR);
  if (r[5] & 8) blk += adb_hdr_get_size(S_RNWY_ENDS);
  uint8_t d[DSPL_BLK];
  if (hwm_usr_read_rgn(6, blk, DSPL_BLK, d) != 0) return;
  out[0] = static_cast<uint16_t>((d[0] | d[1] << 8) & 0x3FFF);
  out[1] = static_cast<uint16_t>((d[2] | d[3] << 8) & 0x3FFF);
}

// The id's low byte is the route and the next byte the leg. Routes from 101 up pass without a
// lookup. The buffer starts zeroed, and type 0 is an accepted one.
extern "C" bool adb_rte_leg_wpt_ok(uint32_t id) {
  const uint8_t route = static_cast<uint8_t>(id);
  const uint8_t leg = static_cast<uint8_t>(id >> 8);
  if (route >= RTE_TEMP_FIRST) return true;
  uint8_t l[LEG_SIZE] = {};
  udb_intf_get_rte_leg(route, leg, l);
  const uint8_t t = l[0];
  return !(t == 1 || t == 2 || t == 4 || t == 5 || (t >= 18 && t <= 22));
}

// The limits are exclusive: 8000 ft gives 1 and 4900 ft gives 0. An unreadable list entry ends the
// walk, and the longest runway found until then decides.
extern "C" uint8_t adb_apt_get_rnwy_class(uint32_t apt) {
  adb_apt_dtl h;
  if (adb_db_wpt_cls(apt) != ADB_CLS_APT || !adb_apt_read_rec(apt, &h) || h.apt == ADB_MAP_NO_ID) return 0;
  uint32_t longest = 0;
  if (h.ofst == ADB_MAP_NO_OFST || !(h.flags & LIST_RNWY_BIT)) {
    longest = h.rec[22] * 100u;
  } else {
    const uint32_t n = adb_apt_get_rnwy_cnt(apt);
    for (uint32_t j = 0; j < n; ++j) {
      const uint32_t at = adb_apt_list_ent(&h, ADB_LIST_RNWY, j);
      uint8_t r[RNWY_ENT];
      if (at == ADB_MAP_NO_OFST || hwm_usr_read_rgn(6, at, RNWY_ENT, r) != 0) break;
      const uint32_t len = r[0] | r[1] << 8;
      if (len > longest) longest = len;
    }
  }
  return longest > 8000 ? 2 : longest > 4900 ? 1 : 0;
}
