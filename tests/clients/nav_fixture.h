// The navigation, position and geodesy tests on the kernel test double: fresh mappings of the
// navigation and position regions, and the navigation task's region put into a route state.
#pragma once
#include "clients_fixture.h"
#include "nav_intf.h"
#include "nav_intf_rqst.h"
#include "nav_sync.h"
#include "pvt_intf.h"

class NavTest : public ClientsTest {
 protected:
  void SetUp() override {
    ClientsTest::SetUp();
    nav_intf_reset_mapping();
    pvt_intf_init();
    kf::set_ms(100000);
  }
  void TearDown() override {
    nav_intf_reset_mapping();
    pvt_intf_init();
    ClientsTest::TearDown();
  }
  // The region with a valid route of `legs` legs of `len` metres, leg `actv` active toward
  // waypoint 1234, 500 m to go on it, the along-track values stamped now.
  uint8_t* route(uint8_t legs = 4, uint8_t actv = 1, float len = 1000.0f) {
    uint8_t* d = kf::nav_build_region();
    kf::put_u8(d, NAV_OFS_RTE_STATE, 1);
    kf::put_u8(d, NAV_OFS_LEG_CNT, legs);
    kf::put_u8(d, NAV_OFS_ACTV_LEG, actv);
    kf::put_u32(d, NAV_OFS_FROM_WPT, 1233);
    kf::put_u32(d, NAV_OFS_TO_WPT, 1234);
    for (uint32_t i = 0; i < legs; ++i) kf::put_f32(d, NAV_OFS_LEGS + NAV_LEG_SIZE * i + NAV_LEG_OFS_LEN, len);
    kf::put_f32(d, NAV_OFS_WPT_DST, 500.0f);
    kf::put_u32(d, NAV_OFS_ATK_TS, kf::ms());
    return d;
  }
  // The synchronisation record of the last crossfill block written (empty when none was), and
  // the crossfill notices sent to the navigation task.
  static kf::bytes stored_sync() {
    kf::bytes x;
    for (const kf::reg_wr& w : kf::reg_writes())
      if (w.tag == NAV_XFILL_TAG) x = w.data;
    if (x.size() != NAV_XFILL_SIZE) return {};
    return kf::bytes(x.begin() + NAV_XFILL_BLK_OFST, x.begin() + NAV_XFILL_BLK_OFST + NAV_SYNC_SIZE);
  }
  static uint32_t xfill_sends() {
    uint32_t n = 0;
    for (const kf::sent& s : kf::sends())
      if (s.to == NAV_TSK && s.op() == NAV_RQST_XFILL) ++n;
    return n;
  }
  static float f32_at(const uint8_t* p, uint32_t at) {
    float v;
    memcpy(&v, p + at, 4);
    return v;
  }
};
