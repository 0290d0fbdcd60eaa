// Colour zones of the engine gauges: zones and their times, flashing colours, the largest value,
// alerts and the lean-assist peak detector.
#include "cdp_gauge_zone.h"

#include "snsr_fixture.h"

namespace {

class GaugeZone : public SnsrTest {
 protected:
  // The no-flash and inverse settings are globals that outlive a test, so they go back to 0 here
  // even when an ASSERT has ended a test halfway; otherwise the next test would see other colours.
  void TearDown() override {
    cdp_gauge_no_flash = 0;
    cdp_gauge_inverse = 0;
    SnsrTest::TearDown();
  }
};

// Green up to 100, yellow (zone 8) up to 150, red (zone 11) above.
const cdp_gauge_rng ASC[] = {{100, 1}, {150, 8}, {200, 11}};
// The same reversed: red below 20, yellow below 50, green above.
const cdp_gauge_rng DESC[] = {{50, 1}, {20, 8}, {0, 11}};

// A limit belongs to the range it closes, in either direction: ascending 100 is still zone 1 and
// 100.5 is zone 8, descending 50 is zone 1 and 49 is zone 8. Beyond the last limit the last range
// holds, so 900 gives zone 11. The invalid value 9.9e24 gives zone 6 and index 10, which is no
// index of the table.
TEST_F(GaugeZone, ZoneOfAValueAmongAscendingAndDescendingRanges) {
  const struct {
    const cdp_gauge_rng* r;
    float v;
    uint32_t zone, idx;
  } cases[] = {
      {ASC, 50, 1, 0},  {ASC, 100, 1, 0}, {ASC, 100.5f, 8, 1}, {ASC, 150.5f, 11, 2}, {ASC, 900, 11, 2},
      {DESC, 60, 1, 0}, {DESC, 50, 1, 0}, {DESC, 49, 8, 1},    {DESC, 10, 11, 2},    {ASC, 9.9e24f, 6, 10},
  };
  for (const auto& c : cases) {
    cdp_gauge_zone_st st;
    cdp_gauge_zone_reset(&st);
    EXPECT_EQ(cdp_gauge_get_zone(c.v, c.r, 3, &st), c.zone) << c.v;
    EXPECT_EQ(st.idx, c.idx) << c.v;
  }
  // An unused limit leaves its range out.
  const cdp_gauge_rng gap[] = {{100, 1}, {9.9e24f, 8}, {200, 11}};
  cdp_gauge_zone_st st;
  cdp_gauge_zone_reset(&st);
  EXPECT_EQ(cdp_gauge_get_zone(120, gap, 3, &st), 11u) << "the empty range is skipped";
  EXPECT_EQ(cdp_gauge_get_zone(90, gap, 3, &st), 1u);
  float posns[3];
  // The callback halves each used limit, but the unused one must come out unchanged, so that it
  // can still be recognised as unused.
  cdp_gauge_calc_mark_posns(gap, 3, [](float v) { return v / 2; }, posns);
  EXPECT_EQ(posns[0], 50);
  EXPECT_EQ(posns[1], 9.9e24f);
  EXPECT_EQ(posns[2], 100);
}

TEST_F(GaugeZone, TimeInZoneAndHold) {
  cdp_gauge_zone_st st;
  cdp_gauge_zone_reset(&st);
  kf::set_ms(1000);
  // This call enters zone 8 at 1000 ms, the moment from which both later times count: 3500 - 1000
  // = 2500 and 4000 - 1000 = 3000.
  cdp_gauge_get_zone(120, ASC, 3, &st);
  kf::set_ms(3500);
  cdp_gauge_get_zone(130, ASC, 3, &st);
  EXPECT_EQ(st.zone, 8u);
  EXPECT_EQ(st.in_zone_ms, 2500u);
  // Hold freezes the zone but not its clock: 10 belongs to zone 1, yet zone 8 stays and its time
  // runs on. After the release the zone changes and the time restarts at 0.
  st.hold = 1;
  kf::set_ms(4000);
  EXPECT_EQ(cdp_gauge_get_zone(10, ASC, 3, &st), 8u) << "held";
  EXPECT_EQ(st.in_zone_ms, 3000u);
  st.hold = 0;
  EXPECT_EQ(cdp_gauge_get_zone(10, ASC, 3, &st), 1u);
  EXPECT_EQ(st.in_zone_ms, 0u);
}

// The cases run with the inverse flag at 0. Zone 8 is yellow on black up to and including 5000 ms
// and turns steady black on yellow at 5001; zone 9 has no such end, and zone 7 is steady from the
// start.
TEST_F(GaugeZone, Zone8FlashesForItsFirst5000Ms) {
  const uint32_t BLACK = 0xFF000000, YELLOW = 0xFFFFFF00;
  const struct {
    uint32_t zone, ms;
    uint8_t mode;
    uint32_t fg, bg;
  } cases[] = {
      {8, 0, 0, YELLOW, BLACK},      {8, 5000, 0, YELLOW, BLACK}, {8, 5001, 0, BLACK, YELLOW},
      {9, 999999, 0, YELLOW, BLACK}, {7, 0, 0, BLACK, YELLOW},     {8, 0, 1, 0, 0},
  };
  for (const auto& c : cases) {
    // 1 is none of the expected colours, so a call that returns true without writing them is
    // noticed.
    uint32_t fg = 1, bg = 1;
    ASSERT_TRUE(cdp_gauge_zone_clrs_a(c.zone, &fg, &bg, c.mode, c.ms));
    EXPECT_EQ(fg, c.fg) << c.zone << " " << c.ms;
    EXPECT_EQ(bg, c.bg) << c.zone << " " << c.ms;
  }
  // While the inverse drawing flag is set (the first 700 ms of the second) the zone colours show.
  cdp_gauge_inverse = 1;
  for (uint32_t zone : {8u, 9u}) {
    uint32_t fg = 1, bg = 1;
    ASSERT_TRUE(cdp_gauge_zone_clrs_a(zone, &fg, &bg, 0, 0));
    EXPECT_EQ(fg, BLACK) << zone;
    EXPECT_EQ(bg, YELLOW) << zone;
  }
  cdp_gauge_inverse = 0;
  cdp_gauge_no_flash = 1;
  uint32_t fg, bg;
  cdp_gauge_zone_clrs_b(12, &fg, &bg, 0, 0);
  EXPECT_EQ(fg, 0xFFFFFFFFu) << "the no-flash setting shows steadily";
  ASSERT_TRUE(cdp_gauge_zone_clrs_b(1, &fg, &bg, 0, 0));
  EXPECT_EQ(fg, 0xFF00FF00u);
  EXPECT_EQ(bg, 0u);
  ASSERT_TRUE(cdp_gauge_zone_clrs_c(0, &fg, &bg, 0));
  EXPECT_EQ(bg, 0xFF00FFFFu);
  fg = bg = 7;
  EXPECT_FALSE(cdp_gauge_zone_clrs_c(0, &fg, &bg, 1));
  EXPECT_FALSE(cdp_gauge_zone_clrs_a(13, &fg, &bg, 0, 0));
  EXPECT_EQ(fg, 7u);
}

// The lead is an absolute amount, not a share: 10.2 replaces 10.0 although it is only 2 percent
// larger, while 10.24, just 0.04 ahead of 10.2, does not replace it.
TEST_F(GaugeZone, LargestValueMustLeadByMoreThanATwentieth) {
  const float v[] = {9.9e24f, 10.0f, 10.05f, 10.2f, 9.9e24f, 10.24f};
  EXPECT_EQ(cdp_gauge_get_max_idx(v, 0, 6), 3);
  // The result counts from the start index, so 0 here means v[1]. The call below also gives 0 with
  // nothing valid, so 0 alone does not prove a valid value.
  EXPECT_EQ(cdp_gauge_get_max_idx(v, 1, 2), 0) << "10.05 does not beat 10.0";
  EXPECT_EQ(cdp_gauge_get_max_idx(v, 4, 1), 0) << "none valid";
}

TEST_F(GaugeZone, AlertsAreClearedWhenTheZoneRecovers) {
  cdp_gauge_alert_item it[2] = {};
  for (auto& i : it) {
    i.rngs = DESC;
    i.rng_count = 3;
    i.threshold = 10;   // alerts in zones below 10 ... here zones 1 and 8
    cdp_gauge_zone_reset(&i.st);
  }
  // In the descending table 30 is zone 8, below the threshold of 10, and raises the alert; 5 is
  // zone 11 and does not. The return value reports a cleared alert, not a raised one: 0 here, 1
  // when item 0 moves to zone 11, and 0 again once nothing changes.
  it[0].value = 30;
  it[1].value = 5;
  EXPECT_EQ(cdp_gauge_updt_alerts(it, 2), 0);
  EXPECT_EQ(it[0].alert, 1);
  EXPECT_EQ(it[1].alert, 0);
  it[0].value = 5;
  EXPECT_EQ(cdp_gauge_updt_alerts(it, 2), 1);
  EXPECT_EQ(it[0].alert, 0);
  EXPECT_EQ(cdp_gauge_updt_alerts(it, 2), 0);
}

TEST_F(GaugeZone, LeanAssistFindsThePeakOfEachCylinder) {
  reg(6247, 10.0f);
  reg(6248, 1.0f);
  float t[2] = {700, 690}, f = 20;
  cdp_eis_lean_st st = {};
  st.cyls = 2;
  // The state keeps pointers to the readings, so the assignments to t and f below reach the next
  // update without touching st.
  st.temp[0] = &t[0];
  st.temp[1] = &t[1];
  st.fflow = &f;
  EXPECT_EQ(cdp_eis_lean_assist_updt(&st, 1), 0);
  EXPECT_EQ(st.t_drop, 10.0f);
  // Leaning: the temperatures rise to their peaks, cylinder 0's at flow 18, cylinder 1's at 17.
  t[0] = 720, t[1] = 700, f = 18;
  EXPECT_EQ(cdp_eis_lean_assist_updt(&st, 0), 0);
  EXPECT_EQ(st.show, 0) << "the hottest while none has peaked";
  // Cylinder 0 is 15 below its 720 peak, more than the drop of 10, and goes to state 1. Cylinder 1
  // is still rising and takes 710 at flow 17 as its peak.
  t[0] = 705, t[1] = 710, f = 17;
  EXPECT_EQ(cdp_eis_lean_assist_updt(&st, 0), 0);
  EXPECT_EQ(st.state[0], 1);
  EXPECT_EQ(st.state[1], 0);
  t[0] = 704, t[1] = 699, f = 16.5f;
  EXPECT_EQ(cdp_eis_lean_assist_updt(&st, 0), 3) << "cylinder 0 leaned past its peak (flow 18 > 16.5 + 1)";
  EXPECT_EQ(st.state[0], 2);
  EXPECT_EQ(st.state[1], 1);
  EXPECT_EQ(st.first, 0);
  EXPECT_EQ(st.show, 0);
  // Cylinder 1 peaked at flow 17, which is now more than 15.5 + 1, so it follows cylinder 0 into
  // state 2.
  t[0] = 703, t[1] = 698, f = 15.5f;
  EXPECT_EQ(cdp_eis_lean_assist_updt(&st, 0), 2) << "both past their peaks";
  EXPECT_EQ(st.last, 1);
  EXPECT_EQ(st.show, 1) << "the last leaned";
  f = 18.0f;
  EXPECT_EQ(cdp_eis_lean_assist_updt(&st, 0), 2) << "1 above cylinder 1's peak flow is not yet more";
  // 18.5 exceeds 17 + 1 for cylinder 1, but not 18 + 1 for cylinder 0, so only cylinder 1 changes
  // state.
  f = 18.5f;
  EXPECT_EQ(cdp_eis_lean_assist_updt(&st, 0), 3);
  EXPECT_EQ(st.state[1], 3) << "enriched again";
  EXPECT_EQ(st.state[0], 2);
  EXPECT_EQ(st.show, 0) << "the first leaned";
  t[1] = 725;
  cdp_eis_lean_assist_updt(&st, 0);
  EXPECT_EQ(st.peak[1], 725) << "hotter than its peak again: a new peak";
  EXPECT_EQ(st.state[1], 3) << "cylinder 0 is past its peak, so it stays";
}

TEST(GaugePair, MarkCounterGivesFortyNineSlots) {
  uint8_t gauge[64] = {};
  for (int32_t i = 0; i < 49; ++i) ASSERT_EQ(cdp_gauge_pair_next_slot(gauge, 8), i);
  EXPECT_EQ(cdp_gauge_pair_next_slot(gauge, 8), -1) << "the fiftieth call";
  // The counter byte lies 44 behind the offset passed in, here 8 + 44. Stopping at 49 keeps
  // further calls from wrapping it round to slots already given out.
  EXPECT_EQ(gauge[52], 49) << "no change once full";
  EXPECT_EQ(cdp_gauge_pair_next_slot(nullptr, 0), -1);
}

// The "VBar 1" bench gauge asks side 0 for a slot 51 times: the last two find none, and the
// other side's counter stays where it was.
TEST(GaugeBar, SideSlotsRunOutAfterFortyNine) {
  // Large enough for both sides: their counters lie at 0 + 44 and 64 + 44.
  uint8_t gauge[160] = {};
  int32_t last = 0, full = 0;
  for (int32_t i = 0; i < 51; ++i) {
    const int32_t s = cdp_gauge_bar_next_slot(gauge, 0);
    if (s < 0) ++full; else last = s;
  }
  EXPECT_EQ(last, 48);
  EXPECT_EQ(full, 2);
  EXPECT_EQ(cdp_gauge_bar_next_slot(gauge, 64), 0) << "the second side counts on its own";
  EXPECT_EQ(gauge[44], 49);
  EXPECT_EQ(gauge[108], 1);
}

}  // namespace
