// Keys and knobs as the kernel reads them from a host block that the test fills.
#include <gtest/gtest.h>

#include <atomic>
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

// A task that only asks whether a key is held peeks: it sees the keys of the last read, remapped,
// without a request to the host (which holds a press until it has been read) and without a step
// of the knobs or the power key.
std::atomic<int> g_key_reads{0};
uint32_t count_key_reads(uint32_t rqst) {
  if (rqst == 2) ++g_key_reads;
  return 204;
}

TEST_F(HwmKeys, APeekSeesTheLastReadsKeysAndNeitherReadsNorStepsAnything) {
  sim_fake_rqst_set(count_key_reads);
  g_key_reads = 0;
  hwm_set_unit_model(22);
  g_keys->keys[0] = (1u << 20) | 0x80;
  g_keys->knob_lo = 3;
  uint32_t k[3] = {};
  for (int i = 0; i < 30; ++i) EXPECT_TRUE(HWM_pvg_peek_keys(k));
  EXPECT_EQ(k[0], (1u << 11) | 0x80u) << "remapped as a read remaps";
  EXPECT_EQ(g_key_reads.load(), 0);
  int8_t acc[20];
  EXPECT_FALSE(HWM_pvg_read_knobs(acc)) << "a peek turned a knob";
  EXPECT_EQ(hwm_pwr_key_state(), 0u) << "a peek pressed the power key";
  EXPECT_TRUE(HWM_pvg_read_keys(nullptr));
  EXPECT_EQ(g_key_reads.load(), 1);
  EXPECT_TRUE(HWM_pvg_read_knobs(acc));
  EXPECT_EQ(hwm_pwr_key_state(), 1u);
  sim_fake_rqst_set(nullptr);
}

// Holds of the power key as a pilot gives them, about 1.2 s each with 0.5 s to 10 s between them,
// the unit switching on and off in turn, the key read by the driven clock: from off, the boot
// thread's reads every 50 ms see the press (the unit boots: the keys reset, the clock starts again
// from 0, the key scans read every 40 ms while it is still held); once let go for 100 ms the key
// is armed, so that the next hold, from on, powers the unit down at its first read.
TEST_F(HwmKeys, EveryPowerKeyHoldSwitchesTheUnitOnAndOff) {
  const uint32_t gaps_ms[] = {500, 700, 1000, 1500, 2000, 3000, 4000, 6000, 8000, 10000,
                              500, 10000, 600, 9000, 800, 7000, 1200, 5000, 2500, 500};
  constexpr uint32_t HOLD_MS = 1200, SCAN_MS = 40, BOOT_POLL_MS = 50;
  uint32_t now = 0;
  bool on = false;
  TSK_sch_running = 0;
  for (size_t i = 0; i < sizeof gaps_ms / sizeof gaps_ms[0]; ++i) {
    SCOPED_TRACE(i);
    const uint32_t step = on ? SCAN_MS : BOOT_POLL_MS;
    for (uint32_t t = 0; t < gaps_ms[i]; t += step) {
      tsk_ms_counter = now += step;
      HWM_pvg_read_keys(nullptr);
    }
    if (on) {
      // The press at the next scan powers down: armed, and the unit running.
      EXPECT_EQ(hwm_pwr_key_state(), 2u) << "a hold from on would not power down";
      TSK_sch_running = 0;
      hwm_keys_reset();   // the power-down's end; its own reads wait for the release
      on = false;
      continue;
    }
    g_keys->keys[0] = 0x80;
    tsk_ms_counter = now += BOOT_POLL_MS;
    HWM_pvg_read_keys(nullptr);
    EXPECT_EQ(hwm_pwr_key_state(), 1u) << "the boot thread did not see the press";
    hwm_keys_reset();
    TSK_sch_running = 1;
    now = 0;   // the scheduler's clock starts again
    for (uint32_t t = BOOT_POLL_MS; t < HOLD_MS; t += SCAN_MS) {
      tsk_ms_counter = now += SCAN_MS;
      HWM_pvg_read_keys(nullptr);
    }
    g_keys->keys[0] = 0;
    on = true;
  }
  TSK_sch_running = 0;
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
