// The navigation region of the unit tests. When a navigation task publishes the region, a test
// plants into a private store (header and data) that the application's region slot points at for
// the test's duration, so the published region is never replaced and never holds planted values;
// when none publishes it, the application maps the region as its owner and plants there.
#include "nav_test_rgn.h"

#include <cstring>

#include "mem_pvg.h"
#include "nav_intf.h"
#include "nav_intf_rqst.h"
#include "nav_intf_tst.h"
#include "tsk_usr.h"
#include "utl_bytes.h"

uint8_t* nav_test_rgn = nullptr;

namespace {

enum : uint32_t {
  OFS_HAS_FIX = 676,
  OFS_NEXT_LEG = 804,
  OFS_MAP_WPT = 14924,
};

const mem_usr_share_desc OWN_DESC = {NAV_INTF_PATH, MEM_USR_SHARE_PRODUCER, NAV_INTF_SIZE, 0, &nav_intf_data};

alignas(8) uint8_t g_copy[uint32_t{MEM_USR_SHARE_HDR_SIZE} + uint32_t{NAV_INTF_SIZE}];
void* g_live = nullptr;   // the published mapping the slot held before the plant
bool g_planted = false;
bool g_own = false;

bool is_mapping(const void* p) {
  intptr_t v = reinterpret_cast<intptr_t>(p);
  return v != 0 && !(v < 0 && v >= -60);
}

// The region's fields as the navigation task leaves them without a route, its update time now.
void put_clean(uint8_t* d) {
  memset(d, 0, NAV_INTF_SIZE);
  d[OFS_HAS_FIX] = 1;
  d[NAV_OFS_ACTV_LEG] = NAV_LEG_NONE;
  d[NAV_OFS_REPL_IDX] = 0xFF;
  d[NAV_OFS_MAP_LEG] = 0xFF;
  d[OFS_NEXT_LEG] = 0xFF;
  const uint32_t none = NAV_INVALID_WPT;
  for (uint32_t at : {uint32_t{NAV_OFS_FROM_WPT}, uint32_t{NAV_OFS_TO_WPT}, uint32_t{NAV_OFS_DTO_WPT}, uint32_t{OFS_MAP_WPT}})
    memcpy(d + at, &none, 4);
  nav_intf_put_no_route(d + NAV_OFS_RTE_HDR, d + NAV_OFS_RTE_SYNC);
  // No latitude of the local-frame factors: the clients compute them for the points they get.
  const float no_lat = NAV_INVALID_F;
  memcpy(d + NAV_OFS_FCTR_LAT, &no_lat, 4);
  const uint32_t now = tsk_usr_get_timer();
  memcpy(d + NAV_OFS_UPDT, &now, 4);
}

// The application's own store of the region, mapped and published once.
uint8_t* own_store() {
  if (!g_own) {
    void* p = mem_usr_share_owner_map(&OWN_DESC);
    if (!is_mapping(p)) return nullptr;
    g_own = true;
    put_clean(static_cast<uint8_t*>(p));
    mem_usr_share_is_valid(&OWN_DESC);
  }
  return is_mapping(nav_intf_data) ? static_cast<uint8_t*>(nav_intf_data) : nullptr;
}

// The private store in the slot in place of the published mapping.
uint8_t* private_store() {
  g_live = __atomic_load_n(&nav_intf_data, __ATOMIC_ACQUIRE);
  memcpy(g_copy, mem_usr_share_hdr_of(g_live), MEM_USR_SHARE_HDR_SIZE);
  uint8_t* d = g_copy + MEM_USR_SHARE_HDR_SIZE;
  mem_usr_share_fill_slot(&nav_intf_desc, d);
  return d;
}

}  // namespace

extern "C" {

uint8_t* nav_test_plant(void) {
  if (g_planted) nav_test_unplant();
  uint8_t* d;
  if (g_own)
    d = own_store();
  else if (mem_usr_share_attach(&nav_intf_desc))
    d = private_store(), g_planted = true;
  else
    d = own_store();
  nav_test_rgn = d;
  if (d) put_clean(d);
  return d;
}

void nav_test_unplant(void) {
  if (g_planted) mem_usr_share_fill_slot(&nav_intf_desc, g_live);
  g_planted = false;
  g_live = nullptr;
  nav_intf_set_open(1);
}

bool nav_test_rgn_is_own(void) { return g_own; }

void nav_put_u8(uint32_t at, uint8_t v) {
  if (nav_test_rgn && at < NAV_INTF_SIZE) nav_test_rgn[at] = v;
}

void nav_put_u32(uint32_t at, uint32_t v) {
  if (nav_test_rgn && at + 4 <= NAV_INTF_SIZE) utl_put_le32(nav_test_rgn + at, v);
}

void nav_put_f32(uint32_t at, float v) {
  uint32_t w;
  memcpy(&w, &v, sizeof w);
  nav_put_u32(at, w);
}

// A started application maps its own store again when it needs one.
void nav_test_open_rgn(void) {
  nav_test_unplant();
  nav_test_rgn = nullptr;
  g_own = false;
  nav_intf_set_open(1);
}

}  // extern "C"
