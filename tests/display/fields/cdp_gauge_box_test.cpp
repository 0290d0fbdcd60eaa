// The boxed gauges: set-up of the box gauge, the time box and the flap indicator from a scale
// (the range table's unused rows never change a zone), the readouts coloured by zone with the
// flashing of a zone just entered, the invalid forms, and the flap's state texts.
#include "cdp_gauge_box.h"

#include <string>

#include "fld_test_fixture.h"
#include "gauge_test_util.h"

namespace {

constexpr uint32_t WHITE = 0xFFFFFFFFu, BLACK = 0xFF000000u, YELLOW = 0xFFFFFF00u;

// A scale of three points: zone 1 up to 0, zone 8 (caution, flashing 5 s) above it up to 50,
// zone 11 above 50.
cdp_gauge_scale scale3() {
  cdp_gauge_scale s{};
  s.count = 3;
  s.min = 0, s.max = 100;
  const float v[] = {0, 50, 80};
  const uint8_t z[] = {1, 8, 11};
  for (int i = 0; i < 3; ++i) s.val[i] = v[i], s.zone[i] = z[i];
  // Points beyond the count hold values that would change zones if they were read.
  s.val[3] = 90, s.zone[3] = 12;
  return s;
}

class BoxGauge : public FieldTest {
 protected:
  void SetUp() override {
    FieldTest::SetUp();
    gt::mark_glyphs();
    kf::clear_gdi_calls();
    kf::set_ms(1000);
    cdp_gauge_inverse = 0;
  }
  void TearDown() override {
    cdp_gauge_inverse = 0;
    FieldTest::TearDown();
  }
  uint32_t send(uint32_t type, void* state, uint16_t op = CDP_FLD_EV_DRAW) {
    const uint32_t desc = type;
    const int16_t pos[2] = {0, 0};
    fld_msg m = ev(op);
    const cdp_fld_type_ent* e = cdp_fld_type_get(type);
    EXPECT_NE(e->handler, nullptr);
    return e->handler(ctx, &desc, reinterpret_cast<const uint32_t*>(pos), state, m.data());
  }
};

TEST_F(BoxGauge, SetUpFillsTheRangeTableAndPlacesTheReadoutsAndTitles) {
  const cdp_gauge_scale s = scale3();
  cdp_gauge_tri g;
  cdp_gauge_box_init(&g, "OIL PRESSURE AND MORE TEXT", &s, 100, 200, 80, 40);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(g.rngs[i].lim, s.val[i]);
  for (int i = 3; i < 10; ++i) {
    EXPECT_EQ(g.rngs[i].lim, 9.9e24f) << i;
    EXPECT_EQ(g.rngs[i].zone, 6) << i;
  }
  EXPECT_EQ(std::string(g.titles[0].text), "OIL PRESSURE AND MOR");
  EXPECT_EQ(g.rdout_cnt, 2);
  EXPECT_EQ(g.rdouts[0].x, 100);
  EXPECT_EQ(g.rdouts[0].y, 240);
  EXPECT_EQ(g.rdouts[1].x, 180);
  EXPECT_EQ(g.rdouts[1].fx, 1.0f);
  EXPECT_EQ(g.titles[0].x, 140);
  EXPECT_EQ(g.titles[0].y, 197);
  EXPECT_EQ(g.rdout_fmt.kind, 10);
  EXPECT_EQ(g.rdout_fmt.cnvt_opt, 1);
  // The unused rows never change a zone: 95 stays in the last used row's zone.
  cdp_gauge_zone_st z;
  cdp_gauge_zone_reset(&z);
  EXPECT_EQ(cdp_gauge_get_zone(95, g.rngs, 10, &z), 11u);
  EXPECT_EQ(cdp_gauge_get_zone(30, g.rngs, 10, &z), 8u);
  // Moving the gauge moves every coordinate with its box.
  cdp_gauge_tri_move(110, 190, &g);
  EXPECT_EQ(g.rdouts[1].x, 190);
  EXPECT_EQ(g.rdouts[1].y, 230);
  EXPECT_EQ(g.titles[0].y, 187);
  EXPECT_EQ(g.lbls[1].x, 190);
}

TEST_F(BoxGauge, ReadoutsShowTheirValueInTheZoneColoursOrTheInvalidBox) {
  const cdp_gauge_scale s = scale3();
  cdp_gauge_tri g;
  cdp_gauge_box_init(&g, "OIL", &s, 100, 200, 80, 40);
  cdp_gauge_val_src src[2] = {{0, 0, 0}, {0, 9.9e24f, 9.9e24f}};
  cdp_gauge_tri_bind_vals(src, 2, &g);
  EXPECT_EQ(send(107, &g), CDP_FLD_NOT_TAKEN);
  // Readout 1 is invalid: its invalid box is the last thing drawn (red diagonals).
  const auto p = gt::prims();
  ASSERT_FALSE(p.empty());
  EXPECT_EQ(p.back().v[0].colour & 0xFFFFFF, 0xFF0000);
  // With colour mode 1 an invalid readout draws no invalid box: readout 0 is the last.
  g.rdout_clr_mode = 1;
  kf::clear_gdi_calls();
  send(107, &g);
  EXPECT_EQ(gt::last_text(), "0.0");
  // A reading outside the readout's limits is shown invalid, in the out-of-range colour.
  g.rdout_clr_mode = 0;
  src[0].reading = 150;
  g.rdouts[0].oor_clr = 0xFF123456;
  src[1].reading = 30;
  g.rdout_cnt = 1;
  kf::clear_gdi_calls();
  send(107, &g);
  EXPECT_EQ(gt::last_text(), "____") << "as many underscores as 100.0 has digits";
  // An unbound readout is skipped.
  cdp_gauge_tri lone;
  cdp_gauge_box_init(&lone, "X", &s, 0, 0, 10, 10);
  kf::clear_gdi_calls();
  EXPECT_EQ(send(107, &lone), CDP_FLD_NOT_TAKEN);
  EXPECT_EQ(send(107, nullptr), CDP_FLD_NOT_TAKEN);
}

TEST_F(BoxGauge, AReadingJustInACautionZoneFlashesWithThePhaseUntilItsFlashTimeHasPassed) {
  const cdp_gauge_scale s = scale3();
  cdp_gauge_tri g;
  cdp_gauge_box_init(&g, "OIL", &s, 100, 200, 80, 40);
  g.rdout_cnt = 1;
  cdp_gauge_val_src src[1] = {{0, 30, 30}};
  cdp_gauge_tri_bind_vals(src, 1, &g);
  // Zone 8: black on yellow; exchanged for the last 300 ms of each second for 5 s.
  const struct {
    uint32_t ms;
    uint8_t inverse;
    uint32_t fg, bg;
  } steps[] = {{1000, 1, BLACK, YELLOW}, {1700, 0, YELLOW, BLACK}, {2000, 1, BLACK, YELLOW},
               {5700, 0, YELLOW, BLACK}, {6100, 1, BLACK, YELLOW}, {6700, 0, BLACK, YELLOW}};
  for (const auto& st : steps) {
    kf::set_ms(st.ms);
    cdp_gauge_inverse = st.inverse;
    kf::clear_gdi_calls();
    EXPECT_EQ(send(107, &g, st.inverse ? CDP_FLD_EV_BLINK_ON : CDP_FLD_EV_BLINK_OFF), CDP_FLD_NOT_TAKEN);
    EXPECT_EQ(g.rdouts[0].txt_clr, st.fg) << st.ms;
    EXPECT_EQ(g.rdouts[0].box_clr, st.bg) << st.ms;
  }
  // A zone without a flash time (zone 1) never exchanges.
  src[0].reading = 0;
  cdp_gauge_inverse = 0;
  send(107, &g);
  EXPECT_EQ(g.rdouts[0].txt_clr, WHITE);
}

TEST_F(BoxGauge, TimeBoxShowsTimesWithinItsLimits) {
  const cdp_gauge_scale s = scale3();
  cdp_gauge_lbl g;
  cdp_gauge_lbl_init(&g, "TIMER", &s, 10, 20, 100, 30);
  EXPECT_EQ(g.tvals[0].x, 110);
  EXPECT_EQ(g.tvals[0].seconds, 0x7FFFFFFFu);
  cdp_gauge_lbl_set_lims(0, 7200, &g);
  uint32_t t[1] = {3725};
  cdp_gauge_lbl_bind_vals(t, 1, &g);
  EXPECT_EQ(send(112, &g), CDP_FLD_NOT_TAKEN);
  EXPECT_EQ(gt::last_text(), "1:02");
  t[0] = 7201;
  send(112, &g, CDP_FLD_EV_BLINK_OFF);
  EXPECT_EQ(gt::last_text(), "__:__");
  t[0] = 0x7FFFFFFF;
  send(112, &g, CDP_FLD_EV_UPDATE);
  EXPECT_EQ(gt::last_text(), "__:__");
}

TEST_F(BoxGauge, TimeBoxTitlesTakeTheZoneOfATimeShownOnly) {
  const cdp_gauge_scale s = scale3();
  cdp_gauge_lbl g;
  cdp_gauge_lbl_init(&g, "ENDUR", &s, 10, 20, 100, 30);
  cdp_gauge_lbl_set_lims(0, 7200, &g);
  uint32_t t[1] = {0x7FFFFFFF};
  cdp_gauge_lbl_bind_vals(t, 1, &g);
  send(112, &g);
  const uint32_t none_txt = g.titles[0].txt_clr, none_box = g.titles[0].box_clr;
  // 3725 s lies in zone 11 above 80: a coloured title. 7201 s and 0xFFFFFFFF s lie beyond the
  // limits and show "__:__", so the title stays as with no time at all.
  const struct {
    uint32_t seconds;
    bool zoned;
  } cases[] = {{3725, true}, {7201, false}, {0xFFFFFFFFu, false}, {0x7FFFFFFF, false}, {60, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    t[0] = c.seconds;
    kf::clear_gdi_calls();
    send(112, &g);
    EXPECT_EQ(g.titles[0].txt_clr != none_txt || g.titles[0].box_clr != none_box, c.zoned);
    EXPECT_EQ(gt::last_text() == "__:__", !c.zoned);
  }
}

TEST_F(BoxGauge, FlapShowsItsStateByTheThresholdsOrTheInvalidBox) {
  cdp_gauge_scale s{};
  s.count = 4;
  s.min = 0, s.max = 40;
  const float t[] = {5, 15, 25, 35};
  for (int i = 0; i < 4; ++i) s.val[i] = t[i];
  cdp_gauge_flap g;
  cdp_gauge_flap_init(&g, "FLAPS", &s, 10, 10, 60, 20, 0);
  EXPECT_EQ(g.value, 9.9e24f);
  const struct {
    float v;
    const char* text;
  } cases[] = {{0, "UP"}, {4.9f, "UP"}, {5, "///"}, {15, "T/O"}, {24.9f, "T/O"}, {25, "///"}, {35, "DN"}, {40, "DN"}};
  for (const auto& c : cases) {
    g.value = c.v;
    kf::clear_gdi_calls();
    EXPECT_EQ(send(10, &g), CDP_FLD_NOT_TAKEN);
    EXPECT_EQ(gt::last_text(), c.text) << c.v;
    EXPECT_EQ(std::string(g.state.text), c.text);
  }
  // Above the scale: the invalid box and no state text (the label is the last text drawn).
  g.value = 41;
  kf::clear_gdi_calls();
  send(10, &g);
  EXPECT_EQ(gt::last_text(), "FLAPS");
  EXPECT_EQ(gt::prims().back().v[0].colour & 0xFFFFFF, 0xFF0000);
  // The flap does not draw on the blink phases.
  kf::clear_gdi_calls();
  send(10, &g, CDP_FLD_EV_BLINK_ON);
  EXPECT_TRUE(kf::gdi_calls().empty());
}

}  // namespace
