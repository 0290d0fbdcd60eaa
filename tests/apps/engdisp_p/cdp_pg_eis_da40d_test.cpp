// The Diamond DA40D strip on the kernel test double: its placement and view, view select with
// its user setting, the propeller-speed time-limit alert in the RPM dial's alert entry, the
// load's hysteresis, the endurance text and the unknown endurance and range, and the test-pattern
// message that changes nothing here.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "cdp_eis_page.h"
#include "cdp_pg_eis_da40d_page.h"
#include "engdisp_p.h"
#include "engdisp_p_pages.h"
#include "iop_eau_data_tbl.h"
#include "iop_zok_intf.h"
#include "krnl_fake.h"
#include "eis_page_fixture.h"

namespace {

enum : uint32_t { TAG_ARFRM = 6011, TAG_GAUGE1 = 6171, TAG_RPM_20 = 6352, TAG_RPM_0 = 6353, MODE_CNFG = 2 };
enum : uint32_t { IN_FFLOW = 20, IN_RPM = 30, IN_LOAD = 94 };
constexpr float INVALID = 9.9e24f;

using eis_fixture::gauge_rec;

class Da40dPage : public ::testing::Test {
 protected:
  void SetUp() override {
    eis_fixture::reset_kernel();
    eis_fixture::build_input_store();
    kf::reg_set(TAG_GAUGE1, gauge_rec(3, 0, 3000, {2100, 2300, 2500}));
    kf::reg_set(TAG_RPM_20, kf::f32_bytes(2300));
    kf::reg_set(TAG_RPM_0, kf::f32_bytes(2500));
  }
  void TearDown() override { kf::reset(); }
  static cdp_ctx* ctx() { return cdp_main_ctx(); }
  static da40d_data* data() { return cdp_pg_eis_da40d_data(ctx()->top); }
  static void start() {
    kf::reg_set(TAG_ARFRM, {0x0C});
    eis_fixture::start_strip();
  }
  static void send(uint16_t op, uint8_t byte8 = 0) { eis_fixture::send_msg(op, byte8); }
  static void input(uint32_t in, float v) { eis_fixture::set_input(in, v); }
  static size_t own_logs() { return eis_fixture::logs_from("cdp_pg_eis_diamond"); }
};

TEST_F(Da40dPage, TheAirframeOpensTheStripAtTheOrigin) {
  start();
  ASSERT_NE(data(), nullptr);
  const cdp_page_inst* p = ctx()->top;
  EXPECT_EQ(p->x, 0);
  EXPECT_EQ(p->y, 0);
  EXPECT_EQ(p->w, 151);
  EXPECT_EQ(p->h, 686);
  EXPECT_EQ(data()->view, 0) << "the application starts in view 0";
  EXPECT_EQ(data()->rpm_bands, 3);
  EXPECT_EQ(data()->rpm.x, 10);
  EXPECT_EQ(data()->rpm.y, 162);
  EXPECT_EQ(data()->load.y, 15);
}

// Every value box's readout ends inside the strip's window: the fuel view's HRS box, laid out at
// 681, ended its readout 10 rows below the window's foot, so its group stands 10 rows higher.
TEST_F(Da40dPage, EveryValueBoxsReadoutEndsInsideTheWindow) {
  start();
  ASSERT_NE(data(), nullptr);
  for (uint32_t i = 0; i < DA40D_BOXES; ++i) {
    const cdp_gauge_tri& b = data()->box[i];
    for (uint32_t k = 0; k < b.rdout_cnt; ++k) EXPECT_LE(b.rdouts[k].y, ctx()->top->h) << b.titles[0].text << " " << k;
  }
  EXPECT_EQ(671.0f, data()->box[DA40D_BOXES - 1].y) << "the HRS box";
}

// With the placement flag the index gives x and the view, whatever 2022 holds.
TEST_F(Da40dPage, APlacedOpenTakesTheIndexAsPositionAndView) {
  start();
  send(CDP_EIS_OP_VIEW, 1);
  const struct {
    uint8_t index;
    int16_t x;
    uint8_t view;
  } cases[] = {{2, 302, 2}, {1, 151, 1}, {0, 0, 0}, {7, 0, 1}};
  for (const auto& c : cases) {
    cdp_ctx* x = ctx();
    x->cur = x->top;
    memset(x->msg, 0, sizeof *x->msg);
    x->msg->op = CDP_OP_OPEN;
    cdp_pg_eis_da40d_page(x, true, c.index);
    ASSERT_NE(data(), nullptr);
    EXPECT_EQ(x->top->x, c.x) << int(c.index);
    EXPECT_EQ(x->top->y, 47) << int(c.index);
    EXPECT_EQ(data()->view, c.view) << int(c.index);
  }
}

TEST_F(Da40dPage, ViewSelectWritesItsSettingAndAViewOfThreeChangesNothing) {
  start();
  send(CDP_EIS_OP_VIEW, 2);
  EXPECT_EQ(data()->view, 2);
  EXPECT_EQ(kf::reg_get(2022), kf::bytes{2});
  const size_t logs = own_logs();
  send(CDP_EIS_OP_VIEW, 3);
  EXPECT_EQ(data()->view, 2);
  EXPECT_EQ(kf::reg_get(2022), kf::bytes{2});
  EXPECT_EQ(own_logs(), logs + 1);
  EXPECT_EQ(kf::proc_status(1), 5) << "the process keeps running";
}

TEST(Da40dAlert, TwentySecondsAboveTheFirstThresholdOrAnyTimeAboveTheSecond) {
  const struct {
    float rpm;
    uint32_t stamp, t;
    bool on;
    uint32_t stamp_after;
  } cases[] = {
      {2350, 1000, 20999, false, 1000},  // 19,999 ms
      {2350, 1000, 21000, true, 1000},   // 20,000 ms
      {2300, 1000, 30000, false, 30000}, // at the threshold: timer restarted
      {2600, 1000, 1000, true, 1000},    // above the second threshold at once
      {2350, 5000, 1000, false, 1000},   // the timer wrapped
      {INVALID, 1000, 30000, false, 30000},
  };
  for (const auto& c : cases) {
    uint32_t s = c.stamp;
    EXPECT_EQ(cdp_pg_eis_da40d_rpm_alert(c.rpm, 2300, 2500, c.t, &s), c.on) << c.rpm << " " << c.t;
    EXPECT_EQ(s, c.stamp_after) << c.rpm << " " << c.t;
  }
}

// The alert colours the entry after the dial's three configured bands.
TEST_F(Da40dPage, TheRpmAlertColoursTheEntryAfterTheConfiguredBands) {
  start();
  input(IN_RPM, 2350);
  send(CDP_OP_UPDATE);
  EXPECT_EQ(data()->rpm.rng_clr[3], DA40D_CLR_NONE);
  kf::set_ms(10000 + 19999);
  send(CDP_OP_UPDATE);
  EXPECT_EQ(data()->rpm.rng_clr[3], DA40D_CLR_NONE);
  kf::set_ms(10000 + 20001);
  send(CDP_OP_UPDATE);
  EXPECT_EQ(data()->rpm.rng_clr[3], DA40D_CLR_ALERT);
  input(IN_RPM, 2300);
  send(CDP_OP_UPDATE);
  EXPECT_EQ(data()->rpm.rng_clr[3], DA40D_CLR_NONE);
  input(IN_RPM, 2600);
  send(CDP_OP_UPDATE);
  EXPECT_EQ(data()->rpm.rng_clr[3], DA40D_CLR_ALERT);
  EXPECT_EQ(data()->rpm.rng_clr[2], 0xFF00FF00u) << "the configured bands keep their colours";
}

// A dial with all ten bands keeps them and has the alert entry as its eleventh: nothing is
// written past its table.
TEST_F(Da40dPage, TenBandsLeaveTheRangeTableAsItIs) {
  kf::reg_set(TAG_GAUGE1, gauge_rec(10, 0, 3000, {300, 600, 900, 1200, 1500, 1800, 2100, 2400, 2700, 3000}));
  start();
  input(IN_RPM, 2600);
  send(CDP_OP_UPDATE);
  EXPECT_EQ(data()->rpm_alert, 1);
  for (uint32_t i = 0; i < 10; ++i) EXPECT_EQ(data()->rpm.rng_clr[i], 0xFF00FF00u) << i;
  ASSERT_EQ(CDP_GAUGE_DIAL_RNGS, 11u);
  EXPECT_EQ(data()->rpm.rng_clr[10], DA40D_CLR_ALERT);
  EXPECT_EQ(data()->rpm.rng_angle[10], 9.9e24f) << "the alert entry ends beyond the scale";
}

// Step 0.01 with 40 % hysteresis: 50 % holds up to 0.507 and 51 % down to 0.503.
TEST_F(Da40dPage, TheLoadHoldsItsShownPercentWithinTheHysteresis) {
  start();
  const struct {
    float raw, shown;
  } steps[] = {{0.50f, 0.50f}, {0.5069f, 0.50f}, {0.5075f, 0.51f}, {0.5035f, 0.51f}, {0.5025f, 0.50f}};
  for (const auto& s : steps) {
    input(IN_LOAD, s.raw);
    send(CDP_OP_UPDATE);
    EXPECT_NEAR(data()->slot[DA40D_S_LOAD].shown, s.shown, 1e-6f) << s.raw;
  }
  input(IN_LOAD, INVALID);
  send(CDP_OP_UPDATE);
  EXPECT_EQ(data()->slot[DA40D_S_LOAD].shown, INVALID);
}

TEST(Da40dEndurance, HoursAndMinutesOrUnknown) {
  const struct {
    int32_t s;
    const char* text;
  } cases[] = {{INT_MAX, "__:__"}, {-1, "__:__"}, {0, "0:00"}, {3599, "0:59"}, {3600 * 12 + 61, "12:01"}};
  for (const auto& c : cases) {
    char t[16];
    cdp_pg_eis_da40d_endur_text(c.s, t, sizeof t);
    EXPECT_STREQ(t, c.text) << c.s;
  }
}

TEST_F(Da40dPage, NoFuelFlowLeavesEnduranceAndRangeUnknown) {
  kf::reg_set(10009, kf::f32_bytes(100));
  start();
  input(IN_FFLOW, 0);
  send(CDP_OP_UPDATE);
  EXPECT_EQ(data()->endurance, INT_MAX);
  EXPECT_EQ(data()->slot[DA40D_S_RANGE].shown, INVALID);
}

// The test-pattern message only sets its flag: the slots still show the inputs, also in
// configuration mode.
TEST_F(Da40dPage, TheTestPatternChangesNothingOnThisPage) {
  start();
  uint8_t mode = MODE_CNFG;
  kf::var_set(28, &mode, 1);
  input(IN_RPM, 2000);
  send(CDP_EIS_OP_TEST_ON);
  EXPECT_EQ(data()->test, 1);
  send(CDP_OP_UPDATE);
  EXPECT_EQ(data()->slot[DA40D_S_RPM].shown, 2000);
  EXPECT_EQ(data()->slot[DA40D_S_LOAD].shown, INVALID);
  send(CDP_EIS_OP_TEST_OFF);
  EXPECT_EQ(data()->test, 0);
}

}  // namespace
