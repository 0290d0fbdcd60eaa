// The analog inputs: values before and after the scan has run, the formulas of every channel
// class, the two converters of the larger units, the supply level and low flag, and bad channels.
#include <gtest/gtest.h>

#include "anlg_rpt.h"
#include "hwm_krnl.h"

using anlg::reports_since;

namespace {

// Boots the converter for a unit model and runs the scan for ms milliseconds (2 ms a step).
void run_scan(uint32_t model, uint32_t ms) {
  hwm_set_unit_model(model);
  hwm_anlg_in_reset();
  for (uint32_t t = 0; t < ms; t += 2) hwm_anlg_in_scan();
}

}  // namespace

TEST(AnlgIn, ZeroAtBootAndTheSensorsAtAnyTime) {
  run_scan(0, 0);
  for (uint32_t ch = 0; ch < 19; ++ch) {
    if (ch == 15 || ch == 16) continue;
    EXPECT_EQ(HWM_pvg_get_frmt_adc(ch), 0) << ch;
    EXPECT_EQ(HWM_pvg_get_raw_adc(ch), 0) << ch;
  }
  EXPECT_EQ(HWM_pvg_get_frmt_adc(15), 4350);
  EXPECT_EQ(HWM_pvg_get_frmt_adc(16), 4350);
  EXPECT_EQ(HWM_pvg_get_raw_adc(15), 4350);
  EXPECT_TRUE(hwm_adc_supply_low());
}

// After a second of scanning every scheduled channel holds its reading and formatted value.
TEST(AnlgIn, FormattedValuesAfterOneSecondOfScan) {
  run_scan(0, 1000);
  struct {
    uint32_t ch;
    int16_t raw, frmt;
  } const rows[] = {
      {0, 512, 5004},  {1, 1022, 9990}, {2, 500, 2064},  {3, 1234, 1234}, {4, 775, 2500},
      {5, 931, 3303},  {6, 1024, 3633}, {7, 1024, 3633}, {8, 403, 1300},  {9, 31, 303},
      {10, 451, 4408}, {14, 32, 32},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(HWM_pvg_get_raw_adc(r.ch), r.raw) << r.ch;
    EXPECT_EQ(HWM_pvg_get_frmt_adc(r.ch), r.frmt) << r.ch;
  }
  EXPECT_EQ(hwm_adc_supply_lvl(), 3633);
  EXPECT_FALSE(hwm_adc_supply_low());
}

// The pipeline delivers each reading one conversion late: a value is stored when a later
// conversion starts, and it belongs to the channel that was due, not to the one just started.
TEST(AnlgIn, PipelineDeliversTheChannelDueNotTheOneStarted) {
  run_scan(0, 4);   // starting, then priming (7 twice)
  EXPECT_EQ(HWM_pvg_get_raw_adc(7), 0);
  hwm_anlg_in_scan();   // entry 0 starts 7; the primed 7 is due
  EXPECT_EQ(HWM_pvg_get_raw_adc(7), 1024);
  hwm_anlg_in_scan();   // entry 1 starts 6
  hwm_anlg_in_scan();   // entry 4 starts 0; the 6 is only now in the due stage
  EXPECT_EQ(HWM_pvg_get_raw_adc(6), 0);
  hwm_anlg_in_scan();   // entry 2 starts 7: the 6 is delivered
  EXPECT_EQ(HWM_pvg_get_raw_adc(6), 1024);
  EXPECT_EQ(HWM_pvg_get_raw_adc(0), 0);
}

// Dimmer inputs 17 and 18 sit on the second converter, which only the larger units have.
TEST(AnlgIn, SecondConverterOnlyOnTheLargerUnits) {
  uint32_t model_a = 0;
  for (uint32_t m = 0; m < 64 && !model_a; ++m)
    if (hwm_model_class_a(m)) model_a = m;
  ASSERT_NE(model_a, 0u);
  run_scan(1, 1000);
  EXPECT_EQ(hwm_adc_conv_cnt(), 1u);
  EXPECT_EQ(HWM_pvg_get_raw_adc(17), 0);
  EXPECT_EQ(HWM_pvg_get_frmt_adc(2), 2064);
  run_scan(model_a, 1000);
  EXPECT_EQ(hwm_adc_conv_cnt(), 2u);
  // Both converters feed the same tables; every channel still gets its own reading.
  EXPECT_EQ(HWM_pvg_get_frmt_adc(2), 2064);
  EXPECT_EQ(HWM_pvg_get_frmt_adc(6), 3633);
  EXPECT_EQ(HWM_pvg_get_raw_adc(17), 0);
  hwm_set_unit_model(0);
}

TEST(AnlgIn, ChannelAbove18IsAFaultReportAndZero) {
  run_scan(0, 1000);
  for (uint32_t ch : {19u, 20u, 0xFFFFFFFFu}) {
    // Each fatal report halts the unit: every call is made on a unit switched on again.
    hwm_err_log_reset();
    uint32_t before = hwm_err_rpt_count();
    EXPECT_EQ(HWM_pvg_get_frmt_adc(ch), 0);
    hwm_err_log_reset();
    EXPECT_EQ(HWM_pvg_get_raw_adc(ch), 0);
    EXPECT_EQ(reports_since(before), (std::vector<std::string>{"hwm_adc", "hwm_adc"})) << ch;
  }
}

TEST(AnlgIn, BootSelectsMultiplexerGroup0) {
  hwm_ctrl_reg_modify(0, 0x400);
  ASSERT_TRUE(hwm_ctrl_reg() & 0x400);
  hwm_anlg_in_init();
  EXPECT_FALSE(hwm_ctrl_reg() & 0x400);
}
