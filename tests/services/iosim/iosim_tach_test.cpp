// The hour meter that the simulation keeps where no primary flight display 1 is among the units
// present, on the kernel test double: its count of the engine speed input, its store every 10 s,
// the stored time taken again at the next start, and no meter beside a PFD 1.
#include <gtest/gtest.h>

#include <cstring>

#include "iop_arfrm_cnfg.h"
#include "iop_eau_data_tbl.h"
#include "iosim_tach.h"
#include "krnl_fake.h"

namespace {

using kf::bytes;

constexpr uint32_t TASK = 30, T0 = 5000, STEP_MS = 100;
constexpr uint32_t VAR_LRUS_PRESENT = 25, VAR_THIS_LRU = 35;
constexpr uint32_t PFD1 = 1, MFD1 = 4, PFD2 = 2;
constexpr uint16_t IN_TACH = 30;

bytes f32(float v) {
  bytes b(4);
  memcpy(b.data(), &v, 4);
  return b;
}

float reg_f(uint32_t tag) {
  const bytes b = kf::reg_get(tag);
  float v = -1;
  if (b.size() == 4) memcpy(&v, b.data(), 4);
  return v;
}

struct tach_fx : ::testing::Test {
  uint32_t now = T0;
  uint16_t speed_pkt = 0;
  iosim_tach t{};

  void SetUp() override {
    kf::reset();
    kf::set_caller(TASK);
    kf::set_ms(now);
    uint8_t store = 0;
    ASSERT_TRUE(iop_eau_data_get(IN_TACH, &store, &speed_pkt));
    kf::iop_build_store(kf::IOP_STORE_C, {{speed_pkt, 4, 0, 100}});
    kf::iop_sts(kf::IOP_STORE_C, speed_pkt)->cur_size = 4;
    units(MFD1, MFD1);
    // The tach timer counts from 1000 rpm and one to one at 3000.
    kf::reg_set(6079, f32(1000));
    kf::reg_set(6080, f32(3000));
    iop_arfrm_cnfg_load_cache();
  }
  void TearDown() override { kf::reset(); }

  static void units(uint32_t me, uint32_t present) {
    kf::var_set(VAR_THIS_LRU, &me, 4);
    kf::var_set(VAR_LRUS_PRESENT, &present, 4);
  }
  // The engine runs at rpm for ms more of the kernel's clock: the unit's speed packet comes every
  // 100 ms and the meter steps after it.
  void run(float rpm, uint32_t ms) {
    for (uint32_t i = 0; i < ms / STEP_MS; ++i) {
      now += STEP_MS;
      kf::set_ms(now);
      kf::iop_store_pkt(kf::IOP_STORE_C, speed_pkt, f32(rpm));
      iosim_tach_step(&t, now);
    }
  }
};

TEST_F(tach_fx, CountsTheEngineSpeedsShareOfTheTachRangeAndStoresItEvery10s) {
  kf::reg_set(6081, f32(3600));
  iosim_tach_start(&t, now);
  ASSERT_TRUE(t.on);
  EXPECT_EQ(3600.0f, iosim_tach_secs(&t));
  run(800, 5000);   // below the minimum: nothing
  EXPECT_EQ(3600.0f, iosim_tach_secs(&t));
  run(2000, 5000);  // half the range: half a second a second
  EXPECT_NEAR(3602.5f, iosim_tach_secs(&t), 0.01f);
  EXPECT_NEAR(3602.5f, reg_f(6081), 0.01f) << "stored at 10 s";
  run(3000, 9000);
  EXPECT_NEAR(3611.5f, iosim_tach_secs(&t), 0.01f);
  EXPECT_NEAR(3602.5f, reg_f(6081), 0.01f) << "not stored again before 10 s";
  run(3000, 1000);
  EXPECT_NEAR(3612.5f, reg_f(6081), 0.01f);
}

// A power cycle or a new start of the simulation takes the stored time and counts on from it.
TEST_F(tach_fx, TheStoredTimeSurvivesARestartAndAFirstStartStoresZero) {
  iosim_tach_start(&t, now);
  EXPECT_EQ(0.0f, reg_f(6081)) << "no time stored: 0, as PFD 1's meter starts";
  run(3000, 20000);
  EXPECT_NEAR(20.0f, reg_f(6081), 0.01f);
  iosim_tach_start(&t, now);
  EXPECT_NEAR(20.0f, iosim_tach_secs(&t), 0.01f);
  run(3000, 10000);
  EXPECT_NEAR(30.0f, reg_f(6081), 0.01f);
}

// Without the engine's speed (the unit failed or silent) the meter stands.
TEST_F(tach_fx, WithoutTheSpeedInputNothingIsCounted) {
  iosim_tach_start(&t, now);
  for (uint32_t i = 0; i < 150; ++i) {
    now += STEP_MS;
    kf::set_ms(now);
    iosim_tach_step(&t, now);
  }
  EXPECT_EQ(0.0f, iosim_tach_secs(&t));
  EXPECT_EQ(0.0f, reg_f(6081));
}

// PFD 1 keeps its own meter, and a display beside an installed PFD 1 reads that one's.
TEST_F(tach_fx, NoMeterOnPfd1OrBesideOne) {
  const struct {
    uint32_t me, present;
    bool on;
  } CASES[] = {{MFD1, MFD1, true}, {PFD2, PFD2 | MFD1, true}, {PFD1, PFD1, false}, {MFD1, MFD1 | PFD1, false}};
  for (const auto& c : CASES) {
    kf::reg_set(6081, f32(700));
    units(c.me, c.present);
    iosim_tach_start(&t, now);
    EXPECT_EQ(c.on, t.on) << c.me << " " << c.present;
    run(3000, 10000);
    EXPECT_NEAR(c.on ? 710.0f : 700.0f, reg_f(6081), 0.01f) << c.me << " " << c.present;
  }
}

}  // namespace
