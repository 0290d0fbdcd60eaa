// The turbine build's gauge layout helpers on gauges laid out by the gauge library.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "cdp_eis_t_gauge.h"

namespace {

cdp_gauge_scale scale(float min, float max) {
  cdp_gauge_scale s{};
  s.count = 2;
  s.min = min;
  s.max = max;
  s.val[0] = min;
  s.val[1] = max;
  return s;
}

// The upper half of a dial's ellipse (180 to 360 degrees, y down) spans its box's width and the
// upper half of its height; the box grows by 3 pixels all round.
TEST(EisTGauge, DialBoxEnclosesItsArcAndItsMarks) {
  const cdp_gauge_scale s = scale(0.0f, 100.0f);
  cdp_gauge_dial g;
  cdp_gauge_dial_init(&g, "NG", &s, 10.0f, 130.0f, 132.0f, 132.0f);
  g.start = 180.0f;
  g.end = 360.0f;
  g.mark_cnt = 0;
  cdp_gauge_dial_calc_box(&g);
  EXPECT_NEAR(g.inv_x, 7.0f, 1e-3f);
  EXPECT_NEAR(g.inv_y, 127.0f, 1e-3f);
  EXPECT_NEAR(g.inv_w, 138.0f, 1e-3f);
  EXPECT_NEAR(g.inv_h, 72.0f, 1e-3f);
  // A mark reaching below the arc's chord widens the box down to it.
  g.marks[0] = {};
  g.marks[0].x1 = 76.0f, g.marks[0].y1 = 196.0f, g.marks[0].x2 = 76.0f, g.marks[0].y2 = 220.0f;
  g.mark_cnt = 1;
  cdp_gauge_dial_calc_box(&g);
  EXPECT_NEAR(g.inv_h, 220.0f - 130.0f + 6.0f, 1e-3f);
}

TEST(EisTGauge, EndMarksSitAtTheScaleEnds) {
  const cdp_gauge_scale s = scale(0.0f, 200.0f);
  cdp_gauge_dial d;
  cdp_gauge_dial_init(&d, "ITT", &s, 10.0f, 130.0f, 132.0f, 132.0f);
  const uint8_t before = d.mark_cnt;
  cdp_gauge_dial_add_end_arcs(&d);
  ASSERT_EQ(d.mark_cnt, before + 2);
  // The minimum's mark lies on the start angle's ray, the maximum's on the end angle's.
  for (uint32_t k = 0; k < 2; ++k) {
    const cdp_gauge_mark& m = d.marks[before + k];
    const float a = std::atan2(m.y1 - d.main.cy, m.x1 - d.main.cx) * 180.0f / 3.14159265f;
    const float want = std::fmod(k == 0 ? d.start : d.end, 360.0f);
    EXPECT_NEAR(std::fmod(a + 360.0f, 360.0f), std::fmod(want + 360.0f, 360.0f), 0.5f) << k;
  }
  for (uint8_t vertical : {uint8_t{1}, uint8_t{0}}) {
    cdp_gauge_lin g;
    cdp_gauge_lin_init(&g, "OIL PSI", &s, 8.0f, 351.0f, 135.0f, 18.5f, vertical);
    const uint8_t n = g.mark_cnt;
    cdp_gauge_lin_add_end_marks(&g);
    EXPECT_EQ(g.mark_cnt, n + (vertical ? 2 : 4)) << int{vertical};
    cdp_gauge_lin_set_lbl_pos(&g);
    const cdp_gauge_mark& m = g.marks[n];
    if (vertical) {
      EXPECT_EQ(m.lbl.x, std::fmin(m.x1, m.x2) - 4.0f);
      EXPECT_EQ(m.lbl.fx, 1.0f);
    } else {
      EXPECT_EQ(m.lbl.y, std::fmin(m.y1, m.y2) - 4.0f);
      EXPECT_EQ(m.lbl.fy, 1.0f);
      EXPECT_EQ(g.marks[n].x1, g.marks[n + 1].x1) << "both marks of the minimum at one place";
    }
  }
}

// Boundaries placed at fractions of the length: values between them interpolate, the minimum
// stays at the start, a point beyond the length stays on it, and bands and marks follow.
TEST(EisTGauge, ScalePointsStandAtTheirFractions) {
  cdp_gauge_scale s = scale(0.0f, 100.0f);
  s.count = 5;
  const float vals[] = {10, 20, 60, 80, 100};
  for (uint32_t i = 0; i < 5; ++i) s.val[i] = vals[i];
  const float frac[CDP_GAUGE_FRAC_PTS] = {2 / 8.0f, 6 / 8.0f, 7 / 8.0f, 8 / 8.0f, 9 / 8.0f};
  cdp_gauge_lin g;
  cdp_gauge_lin_init(&g, "OIL TEMP", &s, 10.0f, 450.0f, 128.0f, 18.5f, 0);
  EXPECT_FLOAT_EQ(cdp_gauge_lin_pos(&g, 20.0f), 25.6f) << "two rows: linear";
  cdp_gauge_lin_set_frac_pts(&s, frac, &g);
  const struct {
    float v, at;
  } cases[] = {{-5, 0}, {0, 0}, {5, 16}, {10, 32}, {15, 64}, {20, 96}, {40, 104}, {80, 128}, {90, 128}, {200, 128}};
  for (const auto& c : cases) EXPECT_NEAR(cdp_gauge_lin_pos(&g, c.v), c.at, 1e-3f) << c.v;
  cdp_gauge_lin_calc_posns(&s, 0.4f, 0.0f, &g);
  EXPECT_NEAR(g.bands[1].pos0, 32.0f, 1e-3f);
  EXPECT_NEAR(g.bands[1].pos1, 96.0f, 1e-3f);
  EXPECT_NEAR(g.bands[4].pos1, 128.0f, 1e-3f) << "the band beyond the length ends at it";

  // A dial: the same points over its sweep, so the boundary angles follow the fractions.
  cdp_gauge_dial d;
  cdp_gauge_dial_init(&d, "ITT", &s, 10.0f, 100.0f, 123.0f, 123.0f);
  cdp_gauge_dial_set_arc(&d, 160.0f, 340.0f);
  const float itt[CDP_GAUGE_FRAC_PTS] = {12 / 15.0f, 13 / 15.0f, 15 / 15.0f, 16 / 15.0f, 17 / 15.0f};
  cdp_gauge_dial_set_frac_pts(&s, itt, &d);
  cdp_gauge_dial_calc_marks(&s, &d);
  EXPECT_EQ(d.tbl_n, 6);
  EXPECT_NEAR(d.rng_angle[0], 160.0f + 144.0f, 1e-3f);
  EXPECT_NEAR(d.rng_angle[1], 160.0f + 156.0f, 1e-3f);
  EXPECT_NEAR(d.rng_angle[2], 340.0f, 1e-3f);
  EXPECT_NEAR(d.rng_angle[3], 340.0f, 1e-3f) << "kept on the sweep";
  EXPECT_NEAR(cdp_gauge_dial_angle(&d, 5.0f), 160.0f + 72.0f, 1e-3f);
  // A record of more boundaries than there are fractions (8, or the 10 a record may hold) places
  // only its first five; the rest of the sweep is not stretched to them.
  for (uint8_t n : {8, 10}) {
    cdp_gauge_scale many = s;
    many.count = n;
    for (uint32_t i = 5; i < n; ++i) many.val[i] = 100.0f + 10.0f * i;
    cdp_gauge_dial_set_frac_pts(&many, itt, &d);
    EXPECT_EQ(d.tbl_n, 6) << int(n);
    EXPECT_NEAR(cdp_gauge_dial_angle(&d, 5.0f), 160.0f + 72.0f, 1e-3f) << int(n);
  }
  cdp_gauge_dial_set_frac_pts(&s, itt, &d);

  // A scale with fewer boundaries uses only its own; a scale without any leaves the map.
  s.count = 2;
  cdp_gauge_lin_set_frac_pts(&s, frac, &g);
  EXPECT_EQ(g.geom.tbl_n, 3);
  EXPECT_NEAR(cdp_gauge_lin_pos(&g, 100.0f), 96.0f, 1e-3f);
  s.count = 0;
  cdp_gauge_lin_set_frac_pts(&s, frac, &g);
  EXPECT_EQ(g.geom.tbl_n, 3);
}

// A labelled tick on each side of a two-column bar: from the column's axis (side 1's one pixel
// left of it) over length times the column width, its text cut to 7 characters, centred at the
// side's label x and the tick's height.
TEST(EisTGauge, TickRecordsPlaceLabelledTicksOnABarSide) {
  const cdp_gauge_scale s = scale(0.0f, 627.3f);
  cdp_gauge_bar g;
  cdp_gauge_bar_init_dual(&g, "FUEL QTY", &s, 23.0f, 464.0f, 105.0f, 98.0f);
  cdp_gauge_tick_rec t{313.65f, 0.2f, {}};
  std::memcpy(t.text, "1000LBSX", 8);   // unterminated: 7 characters are taken
  for (uint32_t side = 0; side < CDP_GAUGE_BAR_SIDES; ++side) {
    SCOPED_TRACE(side);
    cdp_gauge_tick_lbl_set(&t, 3, &g, side);
    const cdp_gauge_bar_side& c = g.sides[side];
    const cdp_gauge_mark& m = c.marks[3];
    const float base = c.col.x - (side == 1 ? 1.0f : 0.0f);
    EXPECT_FLOAT_EQ(m.x1, base);
    EXPECT_FLOAT_EQ(m.x2, base + 0.2f * c.col.col_w);
    EXPECT_NEAR(m.y1, 464.0f + 49.0f, 1e-3f);
    EXPECT_EQ(m.y1, m.y2);
    EXPECT_STREQ(m.lbl.text, "1000LBS");
    EXPECT_EQ(m.lbl.x, c.mark_lbl_x);
    EXPECT_EQ(m.lbl.y, m.y1);
    EXPECT_EQ(m.lbl.fx, 0.5f);
    EXPECT_EQ(m.lbl.fy, 0.5f);
    EXPECT_EQ(m.lbl.size, 9.0f);
    EXPECT_EQ(c.mark_cnt, 4);
  }
  const float x = g.sides[1].col.x;
  cdp_gauge_tick_lbl_set(&t, CDP_GAUGE_MARKS, &g, 1);
  cdp_gauge_tick_lbl_set(&t, 0, &g, CDP_GAUGE_BAR_SIDES);
  EXPECT_EQ(g.sides[1].col.x, x) << "the side's axis itself stays";
  EXPECT_EQ(g.sides[1].mark_cnt, 4);
}

}  // namespace
