// The Cessna engine strips and the page skeleton on the kernel test double: the 172S's
// engine-speed limit by altitude, the battery currents held near their limits, the first-peaked
// cylinder of lean assist, fuel used capped, the exceedance request, view select, cylinder select
// and lean assist with their user settings, the test pattern, and the page's layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <cstring>
#include <vector>

#include "cdp_pg_eis_cessna_page.h"
#include "engdisp_p.h"
#include "engdisp_p_pages.h"
#include "iohub_pkt_intf.h"
#include "iop_eau_data_tbl.h"
#include "iop_eis_intf.h"
#include "iop_zok_intf.h"
#include "krnl_fake.h"
#include "usr_prof.h"
#include "eis_page_fixture.h"

namespace {

enum : uint32_t { TAG_ARFRM = 6011, TAG_FUEL_USED_ITEM = 10002, VAR_STATE = 33, MODE_CNFG = 2 };
constexpr uint32_t CHT0 = 8, EGT0 = 14, IN_OP = 28, IN_RPM = 30;

void set_var8(uint32_t idx, uint8_t v) { kf::var_set(idx, &v, sizeof v); }

kf::bytes limits(std::initializer_list<float> ends) {
  kf::bytes b;
  for (float f : ends) {
    const kf::bytes v = kf::f32_bytes(f);
    b.insert(b.end(), v.begin(), v.end());
  }
  return b;
}

class CessnaPage : public ::testing::Test {
 protected:
  void SetUp() override {
    eis_fixture::reset_kernel();
    eis_fixture::build_input_store();
    // Oil pressure: warning below 10 psi and above 100; engine speed red line 2700 of 3000.
    kf::reg_set(6038, limits({0, 792897, 0, 68948, 137895, 620528, 689476, 792897}));
    kf::reg_set(6042, limits({0, 3000, 0, 0, 500, 2500, 2700, 3000}));
    kf::reg_set(6019, limits({-40, 40, -40, -40, -1.5f, 40, 40, 40}));
    kf::reg_set(6022, limits({300, 900, 300, 300, 300, 850, 875, 900}));
    kf::reg_set(6020, limits({40, 260, 40, 40, 90, 240, 250, 260}));
  }
  void TearDown() override { kf::reset(); }
  static cdp_ctx* ctx() { return cdp_main_ctx(); }
  static cessna_data* data() { return cdp_pg_eis_cessna_data(ctx()->top); }
  static void start(uint8_t arfrm = 0x0E) {
    kf::reg_set(TAG_ARFRM, {arfrm});
    eis_fixture::start_strip();
  }
  static void send(uint16_t op, uint8_t byte8 = 0) { eis_fixture::send_msg(op, byte8); }
  static void input(uint32_t in, float v) { eis_fixture::set_input(in, v); }
  // Reports of the page skeleton's and the page's own sources.
  static size_t own_logs() {
    return static_cast<size_t>(std::count_if(kf::logs().begin(), kf::logs().end(), [](const HWM_err_rprt_type& l) {
      const std::string f(l.file_name);
      return f.rfind("cdp_eis_page", 0) == 0 || f.rfind("cdp_pg_eis", 0) == 0;
    }));
  }
  static std::vector<kf::sent> exceed_sends() {
    std::vector<kf::sent> out;
    for (const kf::sent& s : kf::sends())
      if (s.op() == CDP_EIS_OP_EXCEED) out.push_back(s);
    return out;
  }
};

TEST(CessnaLimits, EngineSpeedLimitFollowsPressureAltitudeWithBandsBetween) {
  const struct {
    float limit;
    bool ok;
    float alt, want;
  } cases[] = {{2600, false, 0, 2500},      {2700, true, 1432.5f, 2500},    {2600, true, 1432.5774f, 2600},
               {2500, true, 1500, 2500},     {2600, true, 1500, 2600},       {2500, true, 1615.4596f, 2600},
               {2700, true, 2956.596f, 2600}, {2600, true, 3000, 2600},      {2500, true, 3139.478f, 2500},
               {2600, true, 3139.5f, 2700}};
  for (const auto& c : cases) EXPECT_EQ(cdp_pg_eis_c172s_rpm_limit(c.limit, c.ok, c.alt), c.want) << c.alt;
}

// The M battery between -1.5 and -1.0 A and the S battery between -0.28 and 0 A only rise, to
// the upper or the lower shown step; outside those bands they are rounded as every value.
TEST(CessnaLimits, BatteryCurrentsHoldNearTheirLimits) {
  const cdp_utl_gauge_desc m = {0x39, 0x18880, 127, 28, 0, 10, 0};
  const struct {
    bool s;
    float shown, v, want;
  } cases[] = {{false, -1.5f, -1.3f, -1.0f}, {false, -1.5f, -1.45f, -1.5f}, {false, -1.0f, -1.45f, -1.0f},
               {false, -1.0f, -1.2f, -1.0f},  {true, -0.3f, -0.1f, 0.0f},    {true, 0.0f, -0.27f, 0.0f},
               {true, -0.3f, -0.27f, -0.3f}};
  for (const auto& c : cases) {
    cdp_utl_gauge_rec r = {};
    r.valid[0] = 1;
    r.min = -40;
    r.max = 40;
    r.step = 0.5f;
    r.ptr_val[0] = r.rdout_val[0] = c.shown;
    if (c.s)
      cdp_eis_show_held(&m, &r, c.v, -0.28f, 0.0f, -0.25f, 0.0f, -0.3f);
    else
      cdp_eis_show_held(&m, &r, c.v, -1.5f, -1.0f, -1.4f, -1.0f, -1.5f);
    EXPECT_FLOAT_EQ(r.rdout_val[0], c.want) << c.shown << " " << c.v;
  }
  // Outside the band: normal rounding; an invalid reading clears the value and keeps it.
  cdp_utl_gauge_rec r = {};
  r.valid[0] = 1;
  r.min = -40;
  r.max = 40;
  r.rdout_val[0] = -1.5f;
  cdp_eis_show_held(&m, &r, -0.9f, -1.5f, -1.0f, -1.4f, -1.0f, -1.5f);
  EXPECT_NE(r.rdout_val[0], -1.5f);
  const float shown = r.rdout_val[0];
  cdp_eis_show_held(&m, &r, 9.9e24f, -1.5f, -1.0f, -1.4f, -1.0f, -1.5f);
  EXPECT_EQ(r.valid[0], 0);
  EXPECT_EQ(r.rdout_val[0], shown);
}

// The page window at its placement: (0, 0) unplaced, (151, 47) and (302, 47) for indexes 1 and 2.
TEST_F(CessnaPage, PageWindowFollowsThePlacement) {
  start();
  cdp_page_inst* p = cdp_main_ctx()->top;
  cdp_main_ctx()->cur = p;
  const struct {
    bool placed;
    uint8_t index;
    int16_t x, y;
  } cases[] = {{false, 2, 0, 0}, {true, 1, 151, 47}, {true, 2, 302, 47}, {true, 0, 0, 47}, {true, 7, 0, 47}};
  for (const auto& c : cases) {
    cdp_eis_page_wnd(cdp_main_ctx(), c.placed, c.index);
    EXPECT_EQ(p->x, c.x) << int(c.index);
    EXPECT_EQ(p->y, c.y) << int(c.index);
    EXPECT_EQ(p->w, 151);
    EXPECT_EQ(p->h, 686);
  }
}

TEST_F(CessnaPage, OpensOnTheLayoutWithTheLimitsOfTheAirframe) {
  start();
  ASSERT_NE(data(), nullptr);
  EXPECT_EQ(ctx()->top->w, 151);
  EXPECT_EQ(ctx()->top->h, 686);
  // The speed dial at (10, 6), the fuel-flow bar first in the main view at (10, 159).
  uint32_t pos = 0;
  memcpy(&pos, data()->all.bytes + 16, 4);
  EXPECT_EQ(pos, 6u << 16 | 10u);
  memcpy(&pos, data()->view[0].bytes + 16, 4);
  EXPECT_EQ(pos, 159u << 16 | 10u);
  EXPECT_EQ(data()->g[CES_G_RPM].norm_end, 2500);
  EXPECT_EQ(data()->g[CES_G_BATT_M].lo_caut_end, -1.0f) << "the M battery's own lower safe end";
  EXPECT_EQ(data()->g[CES_G_BATT_S].lo_caut_end, -1.5f);
  EXPECT_EQ(data()->lean.num_cyl, 4);
  EXPECT_EQ(data()->lean.num_eng, 1) << "a count the cache does not hold is held within range";
}

// Lean assist on: each cylinder's peak follows its rise; only the first to fall more than 4
// degrees below its peak becomes first-peaked, and the shown cylinder moves to it.
TEST_F(CessnaPage, OnlyTheFirstCylinderToFallFromItsPeakIsFirstPeaked) {
  start();
  send(CDP_EIS_OP_VIEW, 1);
  send(CDP_EIS_OP_ASSIST);
  ASSERT_EQ(data()->lean.lean, 1);
  const float peaks[4] = {700, 720, 710, 690};
  for (uint32_t n = 0; n < 4; ++n) input(EGT0 + n, peaks[n]);
  send(CDP_OP_UPDATE);
  // Cylinder 3 (index 2) falls 5 first; then all of them do.
  input(EGT0 + 2, 705);
  input(EGT0 + 0, 698);
  send(CDP_OP_UPDATE);
  EXPECT_EQ(data()->lean.first_peaked[0], 2);
  EXPECT_EQ(data()->lean.shown_egt[0], 2);
  for (uint32_t n = 0; n < 4; ++n) input(EGT0 + n, peaks[n] - 5);
  send(CDP_OP_UPDATE);
  EXPECT_EQ(data()->lean.first_peaked[0], 2);
  EXPECT_EQ(data()->lean.peaked_cnt[0], 1);
  EXPECT_EQ(data()->lean.shown_egt[0], 2);
  EXPECT_EQ(data()->peaked[0] + data()->peaked[1] + data()->peaked[3], 0);
  EXPECT_LT(data()->delta, 0) << "the delta-peak value shows while the shown cylinder has peaked";
  // 0x802E changes nothing while lean assist is on.
  send(CDP_EIS_OP_CYL_SLCT);
  EXPECT_EQ(data()->lean.shown_egt[0], 2);
  EXPECT_EQ(data()->lean.auto_cht, 1);
  // Off again: peaks cleared, the hottest cylinder shown once more.
  send(CDP_EIS_OP_ASSIST);
  send(CDP_OP_UPDATE);
  EXPECT_EQ(kf::reg_get(2023), kf::bytes{0});
  EXPECT_EQ(data()->lean.shown_egt[0], 1);
  EXPECT_EQ(data()->delta, CDP_EIS_INVALID);
}

TEST_F(CessnaPage, CylinderSelectStepsTheShownCylindersOnlyWithoutLeanAssist) {
  start();
  for (uint32_t n = 0; n < 4; ++n) {
    input(CHT0 + n, 100 + 10.0f * n);
    input(EGT0 + n, 600 + 10.0f * n);
  }
  send(CDP_OP_UPDATE);
  EXPECT_EQ(data()->lean.shown_cht[0], 3) << "the hottest";
  EXPECT_EQ(data()->lean.shown_egt[0], 3);
  send(CDP_EIS_OP_CYL_SLCT);
  send(CDP_OP_UPDATE);
  EXPECT_EQ(data()->lean.shown_egt[0], 0) << "after the last comes the first";
  EXPECT_EQ(data()->lean.shown_cht[0], 0);
  // A cylinder head above its safe end brings back the hottest one.
  input(CHT0 + 3, 245);
  send(CDP_OP_UPDATE);
  EXPECT_EQ(data()->lean.shown_cht[0], 3);
}

// The view goes to 2022; leaving for a view other than 1 ends lean assist; a view of 3 from
// another task is logged and changes nothing; 0x8052 at every start clears lean assist.
TEST_F(CessnaPage, ViewSelectAndLeanAssistKeepTheirUserSettings) {
  kf::reg_set(2023, {1});
  start();
  EXPECT_EQ(kf::reg_get(2023), kf::bytes{0}) << "the start-up call clears lean assist";
  send(CDP_EIS_OP_VIEW, 1);
  EXPECT_EQ(kf::reg_get(2022), kf::bytes{1});
  send(CDP_EIS_OP_ASSIST);
  EXPECT_EQ(kf::reg_get(2023), kf::bytes{1});
  send(CDP_EIS_OP_VIEW, 1);
  EXPECT_EQ(data()->lean.lean, 1) << "view 1 keeps lean assist";
  const size_t logs = own_logs();
  send(CDP_EIS_OP_VIEW, 3);
  EXPECT_EQ(data()->lean.view, 1);
  EXPECT_EQ(kf::reg_get(2022), kf::bytes{1});
  EXPECT_EQ(own_logs(), logs + 1);
  EXPECT_TRUE(kf::kills().empty()) << "no restart for a bad view";
  send(CDP_EIS_OP_VIEW, 0);
  EXPECT_EQ(data()->lean.lean, 0);
  EXPECT_EQ(kf::reg_get(2023), kf::bytes{0});
  EXPECT_EQ(kf::reg_get(2022), kf::bytes{0});
}

// Oil pressure entering its warning zone outside the main view: one request {0x8031, 0, 0} with
// 3 at byte 8 to task 9 (14 in system state 1); none in view 0, none again while it stays.
TEST_F(CessnaPage, ExceedanceAsksForTheEngineViewOncePerEntry) {
  start();
  input(IN_OP, 300000);
  send(CDP_OP_UPDATE);
  kf::clear_sends();
  input(IN_OP, 20000);
  send(CDP_OP_UPDATE);
  EXPECT_TRUE(exceed_sends().empty()) << "view 0";
  input(IN_OP, 300000);
  send(CDP_OP_UPDATE);
  send(CDP_EIS_OP_VIEW, 2);
  kf::clear_sends();
  input(IN_OP, 20000);
  send(CDP_OP_UPDATE);
  send(CDP_OP_UPDATE);
  std::vector<kf::sent> s = exceed_sends();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].to, 9u);
  ASSERT_GE(s[0].data.size(), 9u);
  EXPECT_EQ(s[0].u32(4), 0u);
  EXPECT_EQ(s[0].data[8], 3);
  EXPECT_EQ(s[0].timeout, 0) << "sent without waiting";
  set_var8(VAR_STATE, 1);
  input(IN_OP, 300000);
  send(CDP_OP_UPDATE);
  kf::clear_sends();
  input(IN_OP, 20000);
  send(CDP_OP_UPDATE);
  s = exceed_sends();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].to, 14u);
  // A refused request is dropped, logged once.
  const size_t logs = own_logs();
  for (int i = 0; i < 2; ++i) {
    input(IN_OP, 300000);
    send(CDP_OP_UPDATE);
    kf::inject_send(TSK_NOT_ALLOWED);
    input(IN_OP, 20000);
    send(CDP_OP_UPDATE);
  }
  EXPECT_EQ(own_logs(), logs + 1);
}

TEST(CessnaLimits, T182tManifoldPressureLimitFollowsPressureAltitude) {
  const struct {
    float limit;
    bool ok;
    float alt, want;
  } cases[] = {{91432.44f, true, 4480.6f, 94818.83f},   {91432.44f, true, 4480.6143f, 91432.44f},
               {94818.83f, true, 4600, 94818.83f},      {94818.83f, true, 4663.4966f, 94818.83f},
               {94818.83f, true, 4663.5f, 91432.44f},   {94818.83f, false, 0, 91432.44f}};
  for (const auto& c : cases) EXPECT_EQ(cdp_pg_eis_t182t_map_limit(c.limit, c.ok, c.alt), c.want) << c.alt;
}

// Each member of the family on its airframe id: its dials, cylinders, turbine inlet temperature,
// exceedance request byte and the layout's first rows.
TEST_F(CessnaPage, EachCessnaMemberOpensWithItsDialsAndCylinders) {
  const struct {
    uint8_t arfrm;
    uint8_t cyls, turbo, req;
    uint32_t dial0_y, ff_y;
    float map_limit;   // T182T without an altitude: 27 inHg
  } cases[] = {{0x0D, 4, 0, 3, 6, 159, 0},   {0x00, 6, 0, 4, 6, 273, 0},   {0x06, 6, 0, 4, 6, 273, 0},
               {0x02, 6, 1, 4, 14, 281, 91432.44f}, {0x07, 6, 1, 4, 14, 281, 0}};
  kf::reg_set(6032, limits({33863.867f, 101591.6f, 33863.867f, 33863.867f, 33863.867f, 98000, 99000, 101591.6f}));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arfrm);
    kf::reg_set(6013, {1});   // one engine of the member's cylinders
    kf::reg_set(6014, {c.cyls});
    start(c.arfrm);
    ASSERT_NE(data(), nullptr);
    EXPECT_EQ(data()->m->cyls, c.cyls);
    EXPECT_EQ(data()->lean.num_cyl, c.cyls);
    EXPECT_EQ(data()->lean.num_eng, 1);
    EXPECT_EQ(data()->m->turbo, c.turbo);
    EXPECT_EQ(data()->m->exceed_req, c.req);
    uint32_t pos = 0;
    memcpy(&pos, data()->all.bytes + 16, 4);
    EXPECT_EQ(pos >> 16, c.dial0_y);
    memcpy(&pos, data()->view[0].bytes + 16, 4);
    EXPECT_EQ(pos >> 16, c.ff_y);
    if (c.map_limit > 0) {
      EXPECT_EQ(data()->g[CES_G_MAP].norm_end, c.map_limit);
    }
    kf::reset();
    SetUp();
  }
}

// Lean assist of a turbocharged page follows the turbine inlet temperature: 4 degrees below its
// peak the peak is reached; a failed reading ends lean assist without rewriting the setting.
TEST_F(CessnaPage, TurbochargedLeanAssistFollowsTheTurbineInletTemperature) {
  start(0x02);
  input(31, 800);
  send(CDP_EIS_OP_VIEW, 1);
  send(CDP_EIS_OP_ASSIST);
  ASSERT_EQ(data()->lean.lean, 1);
  send(CDP_OP_UPDATE);
  input(31, 796);
  send(CDP_OP_UPDATE);
  EXPECT_EQ(data()->tit_peaked, 0);
  input(31, 795.5f);
  send(CDP_OP_UPDATE);
  EXPECT_EQ(data()->tit_peaked, 1);
  EXPECT_NEAR(data()->delta, -4.5f, 0.01f);
  uint8_t store = 0;
  uint16_t id = 0;
  ASSERT_TRUE(iop_eau_data_get(31, &store, &id));
  kf::iop_store_pkt(kf::IOP_STORE_C, id, kf::f32_bytes(9.9e24f), 1);
  send(CDP_OP_UPDATE);
  EXPECT_EQ(data()->lean.lean, 0);
  EXPECT_EQ(data()->tit_peaked, 0);
  EXPECT_EQ(kf::reg_get(2023), kf::bytes{1}) << "the user setting is not rewritten";
}

// Fuel used is capped at 99.9 US gallons; the test pattern shows every min_safe, only in
// configuration mode.
TEST_F(CessnaPage, FuelUsedIsCappedAndTheTestPatternOnlyShowsInConfigurationMode) {
  kf::reg_set(TAG_FUEL_USED_ITEM, kf::f32_bytes(454.2494f));   // 120 US gallons
  start();
  input(IN_RPM, 2000);
  send(CDP_OP_UPDATE);
  EXPECT_FLOAT_EQ(data()->used, 378.16266f);
  send(CDP_EIS_OP_TEST_ON);
  send(CDP_OP_UPDATE);
  EXPECT_EQ(data()->g[CES_G_RPM].rdout_val[0], 2000) << "system mode 1: live data";
  set_var8(28, MODE_CNFG);
  send(CDP_OP_UPDATE);
  EXPECT_EQ(data()->g[CES_G_RPM].rdout_val[0], 500);
  EXPECT_EQ(data()->g[CES_G_OP].rdout_val[0], 137895);
  EXPECT_EQ(data()->egt[0], 300);
  send(CDP_EIS_OP_TEST_OFF);
  send(CDP_OP_UPDATE);
  EXPECT_EQ(data()->g[CES_G_RPM].rdout_val[0], 2000);
}

// The test pattern's fuel remaining: full wing tanks (their usable capacities) on the 172 and
// 182T, twice the fuel gauge's min_safe on the 206H and the turbocharged pages; a tank that the
// configuration leaves out holds nothing.
TEST_F(CessnaPage, TestPatternFuelRemainingIsTheTanksOrTwiceTheFuelGaugesMinSafe) {
  const struct {
    uint8_t arfrm;
    bool right_tank;
    float want;
  } cases[] = {{0x0E, true, 190}, {0x0D, true, 190}, {0x00, true, 190}, {0x00, false, 100},
               {0x06, true, 40},  {0x02, true, 40},  {0x07, false, 40}};
  for (const auto& c : cases) {
    SetUp();
    kf::reg_set(6045, kf::f32_bytes(100));
    if (c.right_tank) kf::reg_set(6046, kf::f32_bytes(90));
    kf::reg_set(6048, limits({0, 200, 0, 0, 20, 180, 190, 200}));
    start(c.arfrm);
    ASSERT_NE(data(), nullptr) << int(c.arfrm);
    send(CDP_EIS_OP_TEST_ON);
    set_var8(28, MODE_CNFG);
    send(CDP_OP_UPDATE);
    EXPECT_FLOAT_EQ(data()->rem, c.want) << int(c.arfrm) << (c.right_tank ? "" : " without the right tank");
    EXPECT_EQ(data()->g[CES_G_FQ].rdout_val[1], 20) << int(c.arfrm);
  }
}

}  // namespace
