// The airspeed tape's reference inputs on the kernel test double: the monitor region's values
// with their valid bytes, the reference bugs' enable bytes and speeds within the 30 records, and
// the overspeed limit.
#include <gtest/gtest.h>

#include <cstring>

#include "fake_fixture.h"
#include "iop_arfrm_cnfg.h"
#include "mon_main_intf.h"
#include "sys_ref_bug.h"
#include "sys_usr.h"

namespace {

class RefInputs : public FakeKernelTest {
 protected:
  void SetUp() override {
    FakeKernelTest::SetUp();
    mon_main_intf_reset();
  }
  void TearDown() override {
    mon_main_intf_reset();
    FakeKernelTest::TearDown();
  }
};

TEST_F(RefInputs, MonitorValuesComeWithTheirValidBytes) {
  float v = 0;
  EXPECT_EQ(mon_get_stall_ratio(&v), 0);   // no region yet
  EXPECT_EQ(v, 9.9e24f);
  uint8_t* r = kf::iop_build_region("/shr_mem/mon_main_intf.shr", MON_MAIN_INTF_SIZE);
  ASSERT_NE(r, nullptr);
  const mon_main_intf_rec rec = {1, 0.85f, 0, 9.9e24f, 1, 4.5f};
  memcpy(r, &rec, sizeof rec);
  mon_main_intf_reset();
  EXPECT_EQ(mon_get_stall_ratio(&v), 1);
  EXPECT_EQ(v, 0.85f);
  EXPECT_EQ(mon_get_low_as_warn_ratio(&v), 0);
  EXPECT_EQ(v, 9.9e24f);
  EXPECT_EQ(mon_get_low_as_caut_margin(&v), 1);
  EXPECT_EQ(v, 4.5f);
  EXPECT_EQ(mon_get_stall_ratio(nullptr), 0);
}

TEST_F(RefInputs, BugEnablesAndSpeedsStayWithinTheThirtyRecords) {
  SYS_bug_type b{};
  strncpy(b.name, "Vx", sizeof b.name);
  strncpy(b.abbr, "X", sizeof b.abbr);
  b.dflt_speed = 40.0f;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(&b);
  kf::reg_set(6320 + 2, kf::bytes(p, p + sizeof b));
  iop_arfrm_cnfg_load_cache();
  // The enable byte: 0 written when missing, then the pilot's.
  EXPECT_EQ(sys_ref_bug_is_on(2), 0);
  EXPECT_EQ(kf::reg_get(2071 + 2), kf::bytes{0});
  kf::reg_set(2071 + 2, {1});
  EXPECT_EQ(sys_ref_bug_is_on(2), 1);
  EXPECT_EQ(sys_ref_bug_get_spd(2), 40.0f);
  const float user = 42.5f;
  const uint8_t* u = reinterpret_cast<const uint8_t*>(&user);
  kf::reg_set(9016 + 2, kf::bytes(u, u + 4));
  EXPECT_EQ(sys_ref_bug_get_spd(2), 42.5f);
  // Past the records, and past 255 (whose low byte would name bug 2): nothing.
  for (uint32_t i : {30u, 256u + 2, 0xffffffffu}) {
    EXPECT_EQ(sys_ref_bug_is_on(i), 0) << i;
    EXPECT_EQ(sys_ref_bug_get_spd(i), 9.9e24f) << i;
  }
}

TEST_F(RefInputs, OverspeedLimitKeepsTheSpeedWithoutRaisedAlerts) {
  kf::reg_set(6350, {25});
  float s[20] = {};
  for (float& v : s) v = 50.0f;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(s);
  kf::reg_set(6351, kf::bytes(p, p + sizeof s));
  sys_ovrspd_alrt_load();
  EXPECT_EQ(sys_ovrspd_alrt_lmt(180.0f), 180.0f);
}

}  // namespace
