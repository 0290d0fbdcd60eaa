// The engine pages' readers of the airframe configuration's gauge, readout and tick records,
// over a cache image of the kernel's layout: good records, band counts past ten, the 0xCC fill
// of missing items and ranges that cannot be drawn.
#include "cdp_engn_cnfg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "iop_arfrm_cnfg.h"

namespace {

// Offsets of the records in the cache image.
constexpr size_t GAUGE0_AT = 3820, READOUT0_AT = 6392, TICK0_AT = 7116;

class EngineCnfg : public ::testing::Test {
 protected:
  std::vector<uint8_t> cache = std::vector<uint8_t>(IOP_ARFRM_CNFG_SIZE, 0xCC);
  const uint8_t* saved = nullptr;
  void SetUp() override {
    saved = iop_arfrm_cnfg;
    iop_arfrm_cnfg = cache.data();
  }
  void TearDown() override { iop_arfrm_cnfg = saved; }
  void put_f32(size_t at, float v) { memcpy(cache.data() + at, &v, 4); }
  void gauge(uint32_t n, uint8_t count, float min, float max, const char* title) {
    uint8_t* g = cache.data() + GAUGE0_AT + n * CDP_ENGN_GAUGE_SIZE;
    memset(g, 0, CDP_ENGN_GAUGE_SIZE);
    g[0] = count;
    put_f32(GAUGE0_AT + n * CDP_ENGN_GAUGE_SIZE + 4, min);
    put_f32(GAUGE0_AT + n * CDP_ENGN_GAUGE_SIZE + 8, max);
    for (int i = 0; i < 10; ++i) put_f32(GAUGE0_AT + n * CDP_ENGN_GAUGE_SIZE + 12 + 4 * i, min + i);
    memcpy(g + CDP_ENGN_GAUGE_TITLE_OFST, title, strnlen(title, CDP_ENGN_GAUGE_TITLE_LEN));
  }
};

TEST_F(EngineCnfg, AGoodGaugeRecordReadsWholeWithItsTitleEnded) {
  gauge(3, 4, 0, 0.0063f, "FFlow GPH 16 chr");   // 16 characters: no room for the zero
  cdp_engn_gauge g;
  ASSERT_TRUE(cdp_engn_gauge_get(3, &g));
  EXPECT_TRUE(g.valid);
  EXPECT_EQ(g.scale.count, 4);
  EXPECT_EQ(g.scale.max, 0.0063f);
  EXPECT_EQ(g.scale.val[9], 9.0f);
  EXPECT_STREQ(g.title, "FFlow GPH 16 chr");
  EXPECT_FLOAT_EQ(cdp_engn_gauge_mid(3), 0.00315f);
  gauge(19, 2, -10, 30, "Last");
  EXPECT_FLOAT_EQ(cdp_engn_gauge_mid(19), 10);
}

TEST_F(EngineCnfg, BandCountsStayWithinTenAndUndrawableRangesMakeTheGaugeInvalid) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  struct {
    uint8_t count;
    float min, max;
    uint8_t want_count;
    bool valid;
  } const rows[] = {
      {10, 0, 1, 10, true}, {11, 0, 1, 10, true}, {255, 0, 1, 10, true}, {3, nan, 1, 3, false},
      {3, 0, inf, 3, false}, {3, 5, 5, 3, false}, {3, 6, 5, 3, false},
  };
  for (const auto& r : rows) {
    gauge(0, r.count, r.min, r.max, "x");
    cdp_engn_gauge g;
    EXPECT_EQ(cdp_engn_gauge_get(0, &g), r.valid) << int(r.count) << " " << r.min << " " << r.max;
    EXPECT_EQ(g.scale.count, r.want_count) << int(r.count);
    EXPECT_EQ(cdp_engn_gauge_mid(0) == 9.9e24f, !r.valid);
  }
  // A missing item: 0xCC bytes throughout.
  cdp_engn_gauge g;
  EXPECT_FALSE(cdp_engn_gauge_get(7, &g));
  EXPECT_EQ(g.scale.count, 10);
  EXPECT_EQ(cdp_engn_gauge_mid(7), 9.9e24f);
  // Records past 19, an unloaded cache, no room.
  EXPECT_FALSE(cdp_engn_gauge_get(20, &g));
  EXPECT_EQ(g.scale.count, 0);
  EXPECT_FALSE(cdp_engn_gauge_get(0, nullptr));
  iop_arfrm_cnfg = nullptr;
  EXPECT_FALSE(cdp_engn_gauge_get(0, &g));
  EXPECT_EQ(cdp_engn_gauge_mid(0), 9.9e24f);
}

TEST_F(EngineCnfg, ReadoutRangesAndTickSteps) {
  put_f32(READOUT0_AT + 8 * 5, 0);
  put_f32(READOUT0_AT + 8 * 5 + 4, 689475.94f);
  put_f32(TICK0_AT + 8 * 1, 100);
  put_f32(TICK0_AT + 8 * 1 + 4, 500);
  cdp_engn_range r;
  ASSERT_TRUE(cdp_engn_readout_get(5, &r));
  EXPECT_EQ(r.max, 689475.94f);
  cdp_engn_ticks t;
  ASSERT_TRUE(cdp_engn_tick_get(1, &t));
  EXPECT_EQ(t.minor, 100);
  EXPECT_EQ(t.major, 500);
  // Missing items (0xCC) and bad values.
  EXPECT_FALSE(cdp_engn_readout_get(6, &r));
  EXPECT_FALSE(r.valid);
  put_f32(TICK0_AT + 8 * 2, 10);
  put_f32(TICK0_AT + 8 * 2 + 4, 0);
  EXPECT_FALSE(cdp_engn_tick_get(2, &t));   // no major step
  put_f32(TICK0_AT + 8 * 2 + 4, std::numeric_limits<float>::quiet_NaN());
  EXPECT_FALSE(cdp_engn_tick_get(2, &t));
  EXPECT_FALSE(cdp_engn_tick_get(3, &t));   // 0xCC: a negative minor step
  EXPECT_FALSE(cdp_engn_readout_get(20, &r));
  EXPECT_FALSE(cdp_engn_tick_get(20, &t));
}

}  // namespace
