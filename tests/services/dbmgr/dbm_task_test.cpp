// The database manager's start-up and period on the kernel test double: the earth model from
// the datum record, the navigation extension header, the magnetic variation alert while the
// aviation database is there without a position, and the scheduler's period.
#include <gtest/gtest.h>

#include <cstring>

#include "adb_proc_fixture.h"
#include "dbmgr.h"
#include "mem_pvg.h"
#include "sys_alrt_pvg.h"
#include "sys_pvg.h"
#include "udb_schd.h"
#include "utl_bytes.h"

namespace {

class DbmTask : public AdbProcTest {
 protected:
  void SetUp() override {
    AdbProcTest::SetUp();
    load({});
    kf::set_caller(20);
  }
  static float var_f32(uint32_t idx) {
    const kf::bytes b = kf::var_get(idx);
    float v = 0;
    memcpy(&v, b.data(), 4);
    return v;
  }
  static bool mag_var_alert() {
    for (const kf::alert& a : kf::alerts())
      if (a.id() == SYS_ALRT_MAG_VAR_INACCURATE) return true;
    return false;
  }
  // The navigation extension header as a reader maps it.
  static const uint8_t* nav_ext() {
    static void* slot = nullptr;
    static const mem_usr_share_desc d = {"/shr_mem/nav_ext_intf.shr", MEM_USR_SHARE_READER, NAV_EXT_RGN_SIZE, 0, &slot};
    slot = nullptr;
    return mem_usr_share_attach(&d) ? static_cast<const uint8_t*>(slot) : nullptr;
  }
};

TEST_F(DbmTask, StartSetsTheEarthModelFromTheDatumRecord) {
  kf::bytes rec(84, 0);
  const float a = 6378388.0f, f = 1 / 297.0f, e2 = 0.00672267f;
  memcpy(rec.data() + 36, &a, 4);
  memcpy(rec.data() + 40, &f, 4);
  memcpy(rec.data() + 44, &e2, 4);
  rec[80] = 1;
  kf::reg_set(3025, rec);
  dbm_start();
  EXPECT_FLOAT_EQ(var_f32(52), a);
  EXPECT_FLOAT_EQ(var_f32(51), f);
  EXPECT_FLOAT_EQ(var_f32(50), e2);
  const uint8_t* d = nav_ext();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d[24], 0);
}

TEST_F(DbmTask, MagneticVariationAlertEveryPeriodWhileTheDatabaseHasNoVariationToGive) {
  dbm_start();
  dbm_period();
  EXPECT_TRUE(mag_var_alert());   // no position: no variation
  const uint8_t* d = nav_ext();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d[0], 1);
  EXPECT_EQ(d[1], 0);
  EXPECT_EQ(d[2], 1);
  EXPECT_EQ(utl_get_le32(d + 8), 0x3FFFFu);
  // Without the database the alert is cleared.
  kf::rgn_set(ADB_RGN, {});
  adb_hdr_check();
  dbm_period();
  EXPECT_FALSE(mag_var_alert());
  EXPECT_EQ(d[0], 0);
}

TEST_F(DbmTask, PeriodRunsTheScheduler) {
  uint32_t now = 567439509;
  SYS_set_date_time(now, 1);
  dbm_start();
  uint8_t rec[40] = {};
  utl_put_le32(rec, now);
  utl_put_le32(rec + 4, 3);
  memcpy(rec + 8, "CHECK", 6);
  utl_put_le32(rec + 32, 3);
  rec[36] = 1;
  ASSERT_EQ(udb_schd_write(0, rec), 0u);
  for (int k = 0; k < 3; ++k) {
    SYS_set_date_time(++now, 1);
    dbm_period();
  }
  bool fired = false;
  for (const kf::alert& a : kf::alerts()) fired |= a.main_txt() == "SCHEDULER 1" && a.desc_txt() == "CHECK";
  EXPECT_TRUE(fired);
}

}  // namespace
