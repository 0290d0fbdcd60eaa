// The turbine build's gauge layout helpers on gauges laid out by the gauge library.
#include <gtest/gtest.h>

#include <cmath>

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

}  // namespace
