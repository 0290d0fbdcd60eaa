// Route records as the route tests make them: working records with legs of given types, kinds
// and procedure bits, stored into the user-database region, and the fixture that starts the user
// database on the kernel test double.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "krnl_fake.h"
#include "nav_intf_rqst.h"
#include "udb_rgn.h"
#include "udb_rte.h"
#include "utl_bytes.h"

namespace rtet {

struct leg_spec {
  uint32_t wpt;
  uint8_t type = UDB_LEG_PLAIN;
  uint8_t kind = 0;
  uint8_t flags = UDB_SLOT_OWN;   // slot flags
  uint16_t alt = UDB_ALT_NONE;
};

// Route r made of the legs and stored (with its tag).
inline void put_route(uint32_t r, const std::vector<leg_spec>& legs) {
  udb_rte_work w;
  udb_rte_make_empty(&w, r);
  for (size_t j = 0; j < legs.size(); ++j) {
    uint8_t* s = w.slot(static_cast<uint32_t>(j));
    udb_rte_plain_leg(legs[j].wpt, s + UDB_SLOT_LEG);
    s[UDB_SLOT_LEG + UDB_LEG_TYPE] = legs[j].type;
    s[UDB_SLOT_LEG + UDB_LEG_KIND] = legs[j].kind;
    s[UDB_SLOT_FLAGS] = legs[j].flags;
    utl_put_le16(s + UDB_SLOT_ALT, legs[j].alt);
    utl_put_le32(s + UDB_SLOT_AWY_PT, UDB_PT_NONE);
  }
  w.b[UDB_RTE_LEG_CNT] = static_cast<uint8_t>(legs.size());
  udb_rte_store(&w, r, true);
}

// Route r as the region holds it.
inline udb_rte_work route(uint32_t r) {
  udb_rte_work w;
  udb_rte_get(r, &w);
  return w;
}

inline std::vector<uint32_t> wpts(uint32_t r) {
  const udb_rte_work w = route(r);
  std::vector<uint32_t> v;
  for (uint32_t j = 0; j < w.cnt(); ++j) v.push_back(w.wpt(j));
  return v;
}

inline std::vector<uint8_t> slot_bytes(uint32_t r) {
  const uint8_t* s = udb_rgn() + UDB_RGN_RTES + r * UDB_RTE_BYTES;
  return std::vector<uint8_t>(s, s + UDB_RTE_BYTES);
}

class RteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kf::reset();
    kf::set_caller(20);
    ASSERT_TRUE(udb_init());
    udb_intf_reset_mapping();
    kf::clear_sends();
  }
  // Change notifications of routes: the map refreshes of route layers.
  static size_t refreshes(uint8_t cause) {
    size_t n = 0;
    for (const kf::sent& s : kf::sends()) n += s.to == 33 && s.op() == 0x8008 && s.data.size() > 4 && s.data[4] == cause;
    return n;
  }
};

}  // namespace rtet
