// The power monitor's capacitor-test bookkeeping across boots and the operating-time counter's
// first step after a boot, on the registry items they keep.
#include <cstring>

#include "hwm_krnl.h"
#include "reg_store_fixture.h"
#include "tsk_pvg.h"

namespace {

class PwrMonTest : public RegTest {
 protected:
  void SetUp() override {
    RegTest::SetUp();
    start_registry();
  }
  void put_items(uint8_t test, int32_t fails) {
    ASSERT_EQ(run2([&] { return REG_write(13, &test, 1); }), 0);
    ASSERT_EQ(run2([&] { return REG_write(14, &fails, 4); }), 0);
  }
  void get_items(uint8_t* test, int32_t* fails) {
    EXPECT_EQ(run2([&] { return REG_read(13, test, 1); }), 0);
    EXPECT_EQ(run2([&] { return REG_read(14, fails, 4); }), 0);
  }
  // The monitor's start, then one periodic step.
  void start_monitor() {
    ASSERT_TRUE(in(regtest::W2, [] {
      hwm_pwr_mon_step(TSK_EVNT_START);
      hwm_pwr_mon_step(TSK_EVNT_PERIODIC);
    }));
  }
};

TEST_F(PwrMonTest, PowerLostDuringAnArmedTestCountsAFailureAndAPassedTestClearsTheCount) {
  struct {
    uint8_t test;
    int32_t fails;
    uint8_t test_after;
    int32_t fails_after;
  } const rows[] = {
      {1, 0, 255, 1},     // power went while the capacitor held the unit: one failure
      {1, 4, 255, 5},
      {0, 3, 0, 0},       // the last test passed: the count starts again
      {255, 2, 255, 2},   // no test ran
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(static_cast<int>(r.test));
    put_items(r.test, r.fails);
    start_monitor();
    uint8_t test = 0;
    int32_t fails = 0;
    get_items(&test, &fails);
    EXPECT_EQ(test, r.test_after);
    EXPECT_EQ(fails, r.fails_after);
  }
  // The start values: 5000 ms of hold-up until the airframe's setting arrives, not armed.
  EXPECT_EQ(hwm_pwr_mon_hold(), 5000u);
  EXPECT_FALSE(hwm_pwr_mon_armed());
  hwm_pwr_mon_arm(true);
  hwm_pwr_mon_set_hold(200, true);
  EXPECT_EQ(hwm_pwr_mon_hold(), 200u);
  EXPECT_TRUE(hwm_pwr_mon_armed());
}

TEST_F(PwrMonTest, TheFirstOperatingTimeStepAfterABootCountsAPowerOn) {
  uint32_t rec[2] = {5, 100};
  ASSERT_EQ(run2([&] { return REG_write(2, rec, 8); }), 0);
  hwm_op_time_first = true;
  ASSERT_TRUE(in(regtest::W2, [] { hwm_op_time_step(); }));
  ASSERT_TRUE(in(regtest::W2, [] { hwm_op_time_step(); }));   // not a power-on
  EXPECT_EQ(run2([&] { return REG_read(2, rec, 8); }), 0);
  EXPECT_EQ(rec[0], 6u);
  EXPECT_EQ(rec[1], 100u);
  EXPECT_FALSE(hwm_op_time_first);
}

}  // namespace
