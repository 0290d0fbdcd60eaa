// The fixture of the nearest pages' tests over a small waypoint database: the multi-function
// display's task with the proximity task's stand-in, the map task's fake and a 3-D fix; each test
// class adds its own waypoints.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>

#include "adb_hdr.h"
#include "adb_wpt.h"
#include "adb_wpt_img.h"
#include "mfd_pages_fixture.h"
#include "mpm_task_fake.h"
#include "prx_intf.h"
#include "prx_rgn_writer.h"
#include "pvt_intf.h"

class NrstWptDb : public MfdTask {
 protected:
  static constexpr int32_t DEG = 11930465;
  adbw::wpt_img img;
  stand_in::prx_rgn prx;
  uint8_t* pvt = nullptr;
  // The waypoints of the test's database, each through `add`.
  virtual void add_waypoints() = 0;
  void SetUp() override {
    MfdTask::SetUp();
    prx_intf_reset_mapping();
    pvt_intf_init();
    prx.install();
    mpmf::install();
    img.rgns = {"K3CENTRAL"};
    add_waypoints();
    kf::rgn_set(ADB_RGN, img.build());
    adb_init_hdr_cache();
    adb_hdr_start();
    pvt = kf::pvt_build_region();
    kf::put_u16(pvt, PVT_OFS_FIX, PVT_THREE_D);
    prx.set_list_posn(0, 0);
  }
  void TearDown() override {
    const uint8_t s = 0;
    kf::var_set(12, &s, 1);
    prx_intf_reset_mapping();
    pvt_intf_init();
    MfdTask::TearDown();
  }
  void add(uint32_t tbl, const char* ident, double lat_deg) {
    adbw::wpt x;
    x.tbl = tbl, x.ident = ident, x.name = ident, x.city = "TOWN";
    x.lat = static_cast<int32_t>(lat_deg * DEG) / 128 * 128;
    img.w.push_back(x);
  }
  uint32_t id(const char* ident, uint32_t tbl) const { return img.id_of(ident, tbl); }
  static void drain() {
    for (int i = 0; i < 20 && kf::queued(mfd::TASK) > 0; ++i) run();
  }
  static void open(const char* title) {
    cdp_main_goto_page(ctx(), -1, mfd::row(title), 0);
    run();
    ASSERT_EQ(ctx()->top->handler, mfd::row(title));
    ctx()->top->shown = 1;
    drain();
  }
};
