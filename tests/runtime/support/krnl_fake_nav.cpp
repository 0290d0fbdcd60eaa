// The navigation task's and the position task's regions on the kernel test double, made by owner
// mapping as the tasks make them, with the fields that their clients read put in place by the
// tests on the double's clock.
#include <cstring>

#include "krnl_fake.h"
#include "nav_intf.h"
#include "pvt_intf.h"

namespace kf {

namespace {
uint8_t* g_nav = nullptr;
}

void put_u8(uint8_t* d, uint32_t at, uint8_t v) { d[at] = v; }
void put_u16(uint8_t* d, uint32_t at, uint16_t v) {
  d[at] = static_cast<uint8_t>(v);
  d[at + 1] = static_cast<uint8_t>(v >> 8);
}
void put_u32(uint8_t* d, uint32_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) d[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void put_f32(uint8_t* d, uint32_t at, float v) {
  uint32_t w;
  memcpy(&w, &v, 4);
  put_u32(d, at, w);
}
void put_f64(uint8_t* d, uint32_t at, double v) {
  uint64_t w;
  memcpy(&w, &v, 8);
  put_u32(d, at, static_cast<uint32_t>(w));
  put_u32(d, at + 4, static_cast<uint32_t>(w >> 32));
}

uint8_t* nav_build_region() {
  g_nav = iop_build_region(nav_intf_desc.path, NAV_INTF_SIZE);
  memset(g_nav, 0, NAV_INTF_SIZE);
  put_u8(g_nav, 676, 1);
  put_u8(g_nav, NAV_OFS_ACTV_LEG, NAV_LEG_NONE);
  put_u8(g_nav, NAV_OFS_REPL_IDX, 0xFF);
  put_u8(g_nav, 14909, 0xFF);
  put_u8(g_nav, 804, 0xFF);
  put_u32(g_nav, NAV_OFS_FROM_WPT, NAV_INVALID_WPT);
  put_u32(g_nav, NAV_OFS_TO_WPT, NAV_INVALID_WPT);
  put_u32(g_nav, NAV_OFS_DTO_WPT, NAV_INVALID_WPT);
  put_u32(g_nav, 14924, NAV_INVALID_WPT);
  nav_stamp();
  return g_nav;
}

void nav_stamp(int64_t at_ms) {
  if (g_nav) put_u32(g_nav, NAV_OFS_UPDT, at_ms < 0 ? ms() : static_cast<uint32_t>(at_ms));
}

uint8_t* pvt_build_region() {
  uint8_t* d = iop_build_region(pvt_intf_desc.path, PVT_INTF_SIZE);
  memset(d, 0, PVT_INTF_SIZE);
  put_u16(d, PVT_OFS_FIX, PVT_NO_SOLN);
  put_u32(d, PVT_OFS_TIME, ms());
  put_u8(d, PVT_OFS_TIME_VALID, 1);
  return d;
}

}  // namespace kf
