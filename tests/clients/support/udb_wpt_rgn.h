// The database manager's user waypoints as the tests make them: the region
// "/shr_mem/udb_intf.shr" by owner mapping, with each waypoint's stored record at its id and the
// id list ordered by identifier key.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "adb_txt.h"
#include "krnl_fake.h"
#include "nav_intf_rqst.h"
#include "udb_intf_wpt.h"

namespace udbr {

struct ref {
  std::string ident, rgn;
  uint8_t cls = 0;
};

struct wpt {
  uint32_t id;
  std::string ident;
  int32_t lat = 0, lon = 0;            // semicircles
  std::string cmnt;
  ref ref1, ref2;                      // an empty identifier leaves the reference zero
};

// A waypoint with no comment and no references.
inline wpt at(uint32_t id, const char* ident, int32_t lat = 0, int32_t lon = 0) {
  wpt w;
  w.id = id;
  w.ident = ident;
  w.lat = lat;
  w.lon = lon;
  return w;
}

inline uint8_t* stored(uint8_t* d, uint32_t id) { return d + UDB_WPT_OFS_RECS + UDB_WPT_STORED_SIZE * id; }

// Puts the waypoints into a region already made (with its routes); the data pointer.
inline uint8_t* fill(uint8_t* d, const std::vector<wpt>& ws) {
  std::vector<std::pair<std::vector<uint8_t>, uint32_t>> order;
  for (const wpt& w : ws) {
    uint8_t* st = stored(d, w.id);
    memset(st, 0, UDB_WPT_STORED_SIZE);
    adb_key_encode(w.ident.c_str(), st + UDB_WPT_ST_KEY);
    kf::put_u32(st, UDB_WPT_ST_LAT, static_cast<uint32_t>(w.lat));
    kf::put_u32(st, UDB_WPT_ST_LON, static_cast<uint32_t>(w.lon));
    adb_txt_pack_sixbit(st + UDB_WPT_ST_CMNT_LAST, w.cmnt.c_str(), UDB_WPT_CMNT_LEN);
    const ref* refs[2] = {&w.ref1, &w.ref2};
    const uint32_t at_ofs[2] = {UDB_WPT_ST_REF1, UDB_WPT_ST_REF2};
    for (int i = 0; i < 2; ++i)
      if (!refs[i]->ident.empty())
        wpt_ref_key_build(refs[i]->ident.c_str(), refs[i]->rgn.c_str(), refs[i]->cls, st + at_ofs[i]);
    kf::put_u16(st, UDB_WPT_ST_OWN_ID, static_cast<uint16_t>(w.id));
    // Keys compare from byte 4 down: reversed, they sort as strings.
    std::vector<uint8_t> k(st, st + ADB_KEY_SIZE);
    std::reverse(k.begin(), k.end());
    order.push_back({k, w.id});
  }
  std::sort(order.begin(), order.end());
  kf::put_u16(d, UDB_WPT_OFS_CNT, static_cast<uint16_t>(order.size()));
  for (size_t i = 0; i < order.size(); ++i)
    kf::put_u16(d, UDB_WPT_OFS_IDS + 2 * static_cast<uint32_t>(i), static_cast<uint16_t>(order[i].second));
  return d;
}

// Makes the region with the waypoints; the data pointer.
inline uint8_t* build(const std::vector<wpt>& ws) { return fill(kf::iop_build_region(UDB_INTF_PATH, UDB_INTF_SIZE), ws); }

}  // namespace udbr
