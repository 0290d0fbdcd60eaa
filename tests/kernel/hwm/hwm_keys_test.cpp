// Keys and knobs as the kernel reads them from a host block that the test fills.
#include <gtest/gtest.h>

#include <cstring>

#include "hwm_krnl.h"
#include "plat_simmem.h"
#include "sim_fake_intf.h"
#include "sim_host.h"
#include "tsk_krnl.h"

// The host side for these tests: a key block in simulated memory and the knob steps.
static sim_key_blk* g_keys;
extern "C" const int8_t SIM_KNOB_UPDT_VAL[8] = {0, -5, -1, 1, 5, 0, 0, 0};

namespace {

struct HwmKeys : ::testing::Test {
  void SetUp() override {
    auto* mem = static_cast<uint8_t*>(plat_simmem_map(0x5D000000u, 4096));
    ASSERT_NE(mem, nullptr);
    memset(mem, 0, 4096);
    SIM_intf = reinterpret_cast<sim_intf_blk*>(mem);
    g_keys = reinterpret_cast<sim_key_blk*>(mem + 256);
    SIM_intf->key_blk = plat_simmem_addr(g_keys);
    hwm_keys_reset();
    hwm_set_unit_model(0);
  }
  void TearDown() override { SIM_intf = nullptr; }
};

TEST_F(HwmKeys, AHeldKnobStepsAtOnceThenPausesThenRepeats) {
  g_keys->knob_lo = 3;   // knob 0, one step forward
  int8_t acc[20];
  std::vector<int> moved;
  for (int read = 1; read <= 20; ++read) {
    HWM_pvg_read_keys(nullptr);
    HWM_pvg_read_knobs(acc);
    if (acc[0]) {
      moved.push_back(read);
      EXPECT_EQ(acc[0], 1);
    }
  }
  EXPECT_EQ(moved, (std::vector<int>{1, 13, 16, 19, 20}));
  // Letting go restarts the pattern; a fast turn backwards is -5.
  g_keys->knob_lo = 0;
  HWM_pvg_read_keys(nullptr);
  g_keys->knob_lo = uint32_t{1} << 3;
  HWM_pvg_read_keys(nullptr);
  EXPECT_TRUE(HWM_pvg_read_knobs(acc));
  EXPECT_EQ(acc[1], -5);
  EXPECT_FALSE(HWM_pvg_read_knobs(acc));
}

TEST_F(HwmKeys, ModelsWithTheRemapMoveKeys) {
  struct {
    uint32_t model;
    uint32_t host0;
    uint32_t want0;
    uint32_t want1;
  } cases[] = {
      {22, 1u << 20, 1u << 11, 0},
      {22, (1u << 20) | (1u << 11), 1u << 28, 0},
      {46, 1u << 13, 0, 1u << (43 - 32)},
      {0, 1u << 20, 1u << 20, 0},
  };
  for (const auto& c : cases) {
    hwm_set_unit_model(c.model);
    g_keys->keys[0] = c.host0;
    uint32_t k[3];
    EXPECT_TRUE(HWM_pvg_read_keys(k));
    EXPECT_EQ(k[0], c.want0) << c.model;
    EXPECT_EQ(k[1], c.want1) << c.model;
    EXPECT_TRUE(HWM_pvg_key_pressed());
  }
}

TEST_F(HwmKeys, APowerKeyHeldFromBootOnlyArmsThePowerDown) {
  tsk_ms_counter = 1000;
  g_keys->keys[0] = 0x80;
  for (int i = 0; i < 5; ++i) HWM_pvg_read_keys(nullptr);
  EXPECT_EQ(hwm_pwr_key_state(), 1u);
  // Let go: it counts once it has stayed released for 100 ms.
  g_keys->keys[0] = 0;
  HWM_pvg_read_keys(nullptr);
  EXPECT_EQ(hwm_pwr_key_state(), 1u);
  tsk_ms_counter = 1099;
  HWM_pvg_read_keys(nullptr);
  EXPECT_EQ(hwm_pwr_key_state(), 1u);
  tsk_ms_counter = 1100;
  HWM_pvg_read_keys(nullptr);
  EXPECT_EQ(hwm_pwr_key_state(), 2u);
}

// Releases shorter than 100 ms within one hold (a bouncing contact, a keyboard repeat given as a
// release and a press) leave the hold one press: the key stays armed, never released.
TEST_F(HwmKeys, ShortReleasesWithinAHoldOfThePowerKeyAreNoRelease) {
  tsk_ms_counter = 5000;
  g_keys->keys[0] = 0x80;
  HWM_pvg_read_keys(nullptr);
  for (uint32_t t = 5000; t < 6200; t += 40) {
    tsk_ms_counter = t;
    g_keys->keys[0] = (t / 40) % 3 == 0 ? 0 : 0x80;   // released at every third read
    HWM_pvg_read_keys(nullptr);
    EXPECT_EQ(hwm_pwr_key_state(), 1u) << t;
  }
  // A release seen at two reads 99 ms apart is still part of the hold.
  g_keys->keys[0] = 0;
  tsk_ms_counter = 7000;
  HWM_pvg_read_keys(nullptr);
  tsk_ms_counter = 7099;
  HWM_pvg_read_keys(nullptr);
  EXPECT_EQ(hwm_pwr_key_state(), 1u);
  g_keys->keys[0] = 0x80;
  HWM_pvg_read_keys(nullptr);
  EXPECT_EQ(hwm_pwr_key_state(), 1u);
  // A reset at boot forgets a release under way.
  g_keys->keys[0] = 0;
  tsk_ms_counter = 8000;
  HWM_pvg_read_keys(nullptr);
  hwm_keys_reset();
  g_keys->keys[0] = 0x80;
  HWM_pvg_read_keys(nullptr);
  g_keys->keys[0] = 0;
  tsk_ms_counter = 8150;
  HWM_pvg_read_keys(nullptr);
  EXPECT_EQ(hwm_pwr_key_state(), 1u);
}

// The power-up key capture reads the keys before the scheduler starts the kernel's clock again
// from 0: a release that began on the previous start's clock is timed from the new clock's
// first reading, not taken as long past.
TEST_F(HwmKeys, AReleaseUnderWayWhenTheClockRestartsIsTimedOnTheNewClock) {
  tsk_ms_counter = 60000;
  g_keys->keys[0] = 0x80;
  HWM_pvg_read_keys(nullptr);
  g_keys->keys[0] = 0;
  HWM_pvg_read_keys(nullptr);
  tsk_ms_counter = 0;
  HWM_pvg_read_keys(nullptr);
  EXPECT_EQ(hwm_pwr_key_state(), 1u);
  tsk_ms_counter = 99;
  HWM_pvg_read_keys(nullptr);
  EXPECT_EQ(hwm_pwr_key_state(), 1u);
  tsk_ms_counter = 100;
  HWM_pvg_read_keys(nullptr);
  EXPECT_EQ(hwm_pwr_key_state(), 2u);
}

TEST_F(HwmKeys, PowerUpKeyStateIsTheStableReading) {
  g_keys->keys[1] = 0x4;
  hwm_keys_init();
  EXPECT_EQ(hwm_pwrup_keys()[1], 0x4u);
}

TEST(HwmModel, UnitModelProperties) {
  EXPECT_EQ(hwm_light_curve(33, 14), static_cast<uint32_t>((14 * 106639 - 175407) / 8192));
  EXPECT_EQ(hwm_light_curve(33, 15), static_cast<uint32_t>((15 * 73578 + 287440) / 8192));
  EXPECT_EQ(hwm_light_curve(33, 0), 0u);
  EXPECT_EQ(hwm_light_curve(49, 100000), 10000u);
  EXPECT_EQ(hwm_light_curve(1, 1234), 1234u);
  EXPECT_EQ(hwm_ethr_port_cnt(30), 4u);
  EXPECT_EQ(hwm_ethr_port_cnt(29), 3u);
  EXPECT_EQ(hwm_bklt_row(1), 0u);
  EXPECT_EQ(hwm_bklt_row(29), 2u);
  EXPECT_EQ(hwm_bklt_row(18), 3u);
  EXPECT_EQ(hwm_bklt_row(47), 1u);
  EXPECT_TRUE(hwm_wide_color(29));
  EXPECT_FALSE(hwm_wide_color(47));
}

}  // namespace
