// The Diamond DA42L strip on the kernel test double: the carbon-monoxide gauge and its limits by
// the alarm discrete, lean assist's first peaked cylinder per engine and the search restarted by
// a rise above the stored peak, cylinder select, lean assist kept over a restart, and the test
// values in configuration mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "cdp_pg_eis_da42l_page.h"
#include "engdisp_p.h"
#include "engdisp_p_pages.h"
#include "iop_eau_data_tbl.h"
#include "iop_zok_intf.h"
#include "krnl_fake.h"
#include "eis_page_fixture.h"

namespace {

enum : uint32_t { TAG_ARFRM = 6011, TAG_NUM_ENG = 6013, TAG_NUM_CYL = 6014, MODE_CNFG = 2 };
enum : uint32_t { IN_CHT0 = 8, IN_EGT0 = 14, IN_ENG2_EGT0 = 39 };

kf::bytes limits(std::initializer_list<float> ends) {
  kf::bytes b;
  for (float f : ends) {
    const kf::bytes v = kf::f32_bytes(f);
    b.insert(b.end(), v.begin(), v.end());
  }
  return b;
}

class Da42lPage : public ::testing::Test {
 protected:
  void SetUp() override {
    kf::reset();
    iop_zok_cnfg_init();
    kf::set_caller(EIS_TASK);
    kf::set_proc_status(1, 5);
    kf::set_ms(10000);
    eis_fixture::build_input_store();
    kf::reg_set(6042, limits({0, 3000, 0, 0, 500, 2300, 2500, 3000}));     // engine speed
    kf::reg_set(6032, limits({0, 120000, 0, 0, 10000, 100000, 110000, 120000}));   // manifold pressure
    kf::reg_set(6022, limits({300, 900, 300, 300, 350, 850, 875, 900}));   // exhaust gas
    kf::reg_set(6020, limits({40, 260, 40, 40, 90, 240, 250, 260}));       // cylinder heads
    kf::reg_set(TAG_NUM_ENG, {2});
    kf::reg_set(TAG_NUM_CYL, {4});
  }
  void TearDown() override {
    iop_zok_cnfg_init();
    kf::reset();
  }
  static cdp_ctx* ctx() { return cdp_main_ctx(); }
  static da42l_data* data() { return cdp_pg_eis_da42l_data(ctx()->top); }
  static void start() {
    kf::reg_set(TAG_ARFRM, {0x11});
    eis_fixture::start_strip();
  }
  static void send(uint16_t op, uint8_t byte8 = 0) { eis_fixture::send_msg(op, byte8); }
  static void input(uint32_t in, float v) { eis_fixture::set_input(in, v); }
};

TEST(Da42lCo, TheAlarmDiscreteMovesTheSafeEndAndAnUnreadableOneRestoresBoth) {
  cdp_utl_gauge_rec cnfg = {};
  cnfg.lo_warn_end = 10;
  cnfg.norm_end = 50;
  const struct {
    bool ok;
    uint8_t v;
    float min_ctn, max_safe;
  } cases[] = {{true, 1, -1, -1}, {true, 0, -1, 50}, {false, 1, 10, 50}};
  for (const auto& c : cases) {
    cdp_utl_gauge_rec g = {};
    g.lo_warn_end = g.norm_end = -1;
    cdp_pg_eis_da42l_co_limits(&g, &cnfg, c.ok, c.v);
    EXPECT_EQ(g.lo_warn_end, c.min_ctn) << c.ok << " " << int(c.v);
    EXPECT_EQ(g.norm_end, c.max_safe) << c.ok << " " << int(c.v);
  }
}

TEST_F(Da42lPage, WithoutACarbonMonoxideDetectorThereIsNoCoGaugeNorReading) {
  start();
  ASSERT_NE(data(), nullptr);
  EXPECT_EQ(data()->lean.num_eng, 2);
  EXPECT_EQ(data()->lean.num_cyl, 4);
  send(CDP_OP_UPDATE);
  EXPECT_EQ(data()->co_shown, 0);
  EXPECT_EQ(data()->view_list[2].vis[4], CDP_EIS_VIS_OFF);
  EXPECT_EQ(data()->g[DA42L_G2_CO].valid[0], 0);
}

// With a carbon monoxide detector (unit type 16 on an integrated unit's connected rows) the CO
// gauge is shown, and with discrete 188 unreadable (I/O process C carries no packet for it) its
// alert words are the record's min_ctn and max_safe.
TEST_F(Da42lPage, ACarbonMonoxideDetectorShowsTheCoGaugeWithTheRecordsLimits) {
  enum : uint32_t { TAG_PXO0 = 6118, TAG_CO = 6199, UNIT_CO = 16, CNCTD_ROWS = 728 };
  kf::bytes pxo(2428, 0xEE);
  pxo[CNCTD_ROWS] = UNIT_CO;
  kf::reg_set(TAG_PXO0, pxo);
  kf::reg_set(TAG_CO, limits({0, 100, 5, 10, 15, 50, 60, 70}));
  start();
  ASSERT_NE(data(), nullptr);
  EXPECT_EQ(data()->co_shown, 1);
  EXPECT_EQ(data()->view_list[2].vis[4], CDP_EIS_VIS_ON);
  // A -1 left by an alarm never stays once the discrete cannot be read.
  data()->g[DA42L_G2_CO].lo_warn_end = data()->g[DA42L_G2_CO].norm_end = -1;
  send(CDP_OP_UPDATE);
  EXPECT_FLOAT_EQ(data()->g[DA42L_G2_CO].lo_warn_end, 10);
  EXPECT_FLOAT_EQ(data()->g[DA42L_G2_CO].norm_end, 50);
}

TEST_F(Da42lPage, LeanAssistFindsEachEnginesFirstPeakedCylinderAndARiseRestartsTheSearch) {
  start();
  send(CDP_EIS_OP_VIEW, 1);
  send(CDP_EIS_OP_ASSIST);
  ASSERT_EQ(data()->lean.lean, 1);
  const float peaks[4] = {700, 720, 710, 690};
  for (uint32_t n = 0; n < 4; ++n) {
    input(IN_EGT0 + n, peaks[n]);
    input(IN_ENG2_EGT0 + n, peaks[n]);
    input(IN_CHT0 + n, 150);
  }
  send(CDP_OP_UPDATE);
  // Engine 1's third cylinder falls 5 below its peak; 4.0 on the second engine's first is not enough.
  input(IN_EGT0 + 2, 705);
  input(IN_ENG2_EGT0 + 0, 696);
  send(CDP_OP_UPDATE);
  EXPECT_EQ(data()->lean.first_peaked[0], 2);
  EXPECT_EQ(data()->lean.shown_egt[0], 2);
  EXPECT_EQ(data()->lean.shown_cht[0], 2);
  EXPECT_EQ(data()->lean.first_peaked[1], CDP_EIS_CYL_NONE);
  EXPECT_FLOAT_EQ(data()->delta[0], 5);
  EXPECT_EQ(data()->view_list[1].vis[4], CDP_EIS_VIS_ON) << "the delta-peak gauge with lean assist";
  // A rise above its stored peak restarts engine 1's search.
  input(IN_EGT0 + 2, 715);
  send(CDP_OP_UPDATE);
  EXPECT_EQ(data()->lean.first_peaked[0], CDP_EIS_CYL_NONE);
  EXPECT_EQ(data()->lean.peaked_cnt[0], 0);
  EXPECT_EQ(data()->lean.auto_egt, 1);
}

TEST_F(Da42lPage, CylinderSelectStepsBothEnginesOnlyWithoutLeanAssist) {
  start();
  send(CDP_OP_UPDATE);
  std::vector<int> shown;
  for (int i = 0; i < 5; ++i) {
    send(CDP_EIS_OP_CYL_SLCT);
    shown.push_back(data()->lean.shown_egt[0]);
    EXPECT_EQ(data()->lean.shown_egt[1], data()->lean.shown_egt[0]);
    EXPECT_EQ(data()->lean.shown_cht[1], data()->lean.shown_egt[0]);
  }
  EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 0, 1}));
  send(CDP_EIS_OP_ASSIST);
  send(CDP_EIS_OP_CYL_SLCT);
  EXPECT_EQ(data()->lean.shown_egt[0], 1) << "lean assist on: no step";
}

// Engine and cylinder counts of the cache outside 1..2 and 1..6 are held within them (they size
// the per-engine and per-cylinder arrays); the page then runs its updates and the cylinder select
// stays within the held count.
TEST_F(Da42lPage, CountsOutsideTheArraysAreHeldWithinThem) {
  const struct {
    uint8_t eng, cyl, held_eng, held_cyl;
  } cases[] = {{0, 0, 1, 1}, {3, 9, 2, 6}, {255, 7, 2, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.eng) + " engines, " + std::to_string(c.cyl) + " cylinders");
    SetUp();
    kf::reg_set(TAG_NUM_ENG, {c.eng});
    kf::reg_set(TAG_NUM_CYL, {c.cyl});
    start();
    ASSERT_NE(data(), nullptr);
    EXPECT_EQ(data()->lean.num_eng, c.held_eng);
    EXPECT_EQ(data()->lean.num_cyl, c.held_cyl);
    for (int i = 0; i < 8; ++i) {
      send(CDP_EIS_OP_CYL_SLCT);
      send(CDP_OP_UPDATE);
      for (uint8_t e = 0; e < CDP_EIS_ENGS; ++e) EXPECT_LT(data()->lean.shown_egt[e], c.held_cyl);
    }
    TearDown();
  }
}

TEST_F(Da42lPage, LeanAssistSurvivesTheStartUpCall) {
  kf::reg_set(2023, {1});
  start();
  EXPECT_EQ(kf::reg_get(2023), kf::bytes{1});
  EXPECT_EQ(data()->lean.lean, 1);
}

TEST_F(Da42lPage, TheTestPatternShowsItsValuesOnlyInConfigurationMode) {
  start();
  input(IN_EGT0, 600);
  send(CDP_EIS_OP_TEST_ON);
  send(CDP_OP_UPDATE);
  EXPECT_EQ(data()->egt[0][0], 600) << "system mode 1: live data";
  uint8_t mode = MODE_CNFG;
  kf::var_set(28, &mode, 1);
  send(CDP_OP_UPDATE);
  const da42l_data* d = data();
  for (uint32_t e = 0; e < 2; ++e)
    for (uint32_t j = 0; j < 4; ++j) {
      EXPECT_EQ(d->egt[e][j], 300 + 100 + 50.0f * j) << e << " " << j;
      EXPECT_EQ(d->cht[e][j], 90 + 30.0f * j) << e << " " << j;
    }
  EXPECT_FLOAT_EQ(d->g[DA42L_G_MAN].rdout_val[1], 87000);
  EXPECT_EQ(d->g[DA42L_G_RPM].rdout_val[0], 2300);
}

}  // namespace
