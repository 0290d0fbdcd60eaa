// The health monitor: the low-voltage alert and backlight limit (only on the unit that monitors
// its supply), the board temperature from the two sensors, the temperature statistics record
// and its timing, and the merge rules of the data-bus lifetime statistics.
#include "hwm_krnl.h"
#include "reg_store_fixture.h"
#include "sys_krnl.h"
#include "sys_alrt_pvg.h"
#include "tsk_krnl.h"

using namespace regtest;

namespace {

class HlthTest : public RegTest {
 protected:
  void SetUp() override {
    RegTest::SetUp();
    start_registry();
    ASSERT_TRUE(in(W2, [] { sys_alrt_init(); }));
    hwm_set_unit_model(29);
    hwm_anlg_in_reset();
    hwm_disp_adj_init();
    hwm_hlth_init();
  }
  void TearDown() override {
    hwm_set_unit_model(0);
    RegTest::TearDown();
  }
  void step_at(uint32_t ms) {
    tsk_ms_counter = ms;
    ASSERT_TRUE(in(W2, [] { hwm_hlth_step(); }));
  }
  bool alert(uint16_t id) {
    bool set = false;
    EXPECT_TRUE(in(W2, [&] {
      SYS_alrt_hdr_type h;
      set = SYS_pvg_alrt_get_hdr(&h, id) && SYS_pvg_alrt_is_set(&h);
    }));
    return set;
  }
  static void scan_for(uint32_t ms) {
    for (uint32_t t = 0; t < ms; t += 2) hwm_anlg_in_scan();
  }
  struct temp_rec {
    uint32_t cnt, sum;
    int8_t max, min;
    uint8_t pad[2];
  };
  int32_t read_temp(temp_rec* r) {
    int32_t e = 0;
    EXPECT_TRUE(in(W2, [&] { e = reg_read(10, r, sizeof *r, nullptr); }));
    return e;
  }
};

}  // namespace

// Before the converter has run the supply reads 0: low. Once scanned it reads 36.33 V.
TEST_F(HlthTest, LowVoltageRaisesTheAlertAndLimitsTheBacklightUntilItRecovers) {
  step_at(10);
  EXPECT_TRUE(alert(SYS_ALRT_LOW_UNIT_VOLTAGE));
  EXPECT_EQ(hwm_anlg_outp_lmt(0), 5000);
  scan_for(1000);
  step_at(20);
  EXPECT_FALSE(alert(SYS_ALRT_LOW_UNIT_VOLTAGE));
  EXPECT_EQ(hwm_anlg_outp_lmt(0), 10000);
}

TEST_F(HlthTest, OnlyTheMonitoringUnitWatchesItsSupply) {
  hwm_set_unit_model(1);
  step_at(10);
  EXPECT_FALSE(alert(SYS_ALRT_LOW_UNIT_VOLTAGE));
}

TEST_F(HlthTest, BoardTemperatureFromTheSensorsEveryMinuteWithoutCoolingAlert) {
  scan_for(1000);
  step_at(60000);
  EXPECT_EQ(hwm_hlth_temp(), -127);   // not yet a minute
  step_at(60001);
  EXPECT_EQ(hwm_hlth_temp(), 44);
  EXPECT_FALSE(alert(SYS_ALRT_UNIT_COOLING));
}

// After half an hour of running, one sample every 900001 ms and more.
TEST_F(HlthTest, TemperatureRecordStartsFreshAndAddsSamples) {
  scan_for(1000);
  step_at(1800000);   // temperature taken, but not yet time for a record
  EXPECT_EQ(hwm_hlth_temp(), 44);
  temp_rec r{};
  EXPECT_NE(read_temp(&r) == 0 && r.cnt != 0, true);
  step_at(1800001);
  ASSERT_EQ(read_temp(&r), 0);
  EXPECT_EQ(r.cnt, 1u);
  EXPECT_EQ(r.sum, 44u);
  EXPECT_EQ(r.max, 44);
  EXPECT_EQ(r.min, 44);
  step_at(1800001 + 900000);
  ASSERT_EQ(read_temp(&r), 0);
  EXPECT_EQ(r.cnt, 1u);
  step_at(1800001 + 900001);
  ASSERT_EQ(read_temp(&r), 0);
  EXPECT_EQ(r.cnt, 2u);
  EXPECT_EQ(r.sum, 88u);
}

TEST(HsdbStats, MergeRulesByWord) {
  uint32_t life[107], now[107];
  for (uint32_t i = 0; i < 107; ++i) {
    life[i] = 100 + i;
    now[i] = 1000 + i;
  }
  now[9] = 1;   // the smaller values win at 9, 12, 15
  now[12] = 1;
  life[10] = 5000;   // the larger at 10
  life[22 + 3] = 9000;
  hwm_hlth_hsdb_merge(life, now);
  struct {
    uint32_t w, v;
  } const rows[] = {
      {0, 1100},          {8, 100 + 8 + 1008}, {18, 118 + 1018}, {21, 121 + 1021},
      {9, 1},             {12, 1},             {15, 115},        {10, 5000},
      {13, 1013},         {16, 1016},          {11, (111 + 1011) >> 1},
      {14, (114 + 1014) >> 1}, {17, (117 + 1017) >> 1}, {22, 1022}, {25, 9000}, {41, 1041},
      {42, 142},          {61, 161},           {62, 162 + 1062}, {65, 165 + 1065},
      {66, 1066},         {67, 167 + 1067},    {68, 168 + 1068}, {69, 169},
      {70, 170},          {71, 171 + 1071},    {104, 204 + 1104}, {105, 205}, {106, 206},
  };
  for (const auto& r : rows) EXPECT_EQ(life[r.w], r.v) << "word " << r.w;
}
