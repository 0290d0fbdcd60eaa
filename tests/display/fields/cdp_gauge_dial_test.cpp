// The dial gauge: the full and half dial's angles, a value-to-sweep table of up to four rows, the
// needle kept between the start and end angles, the outline arc's points kept while the angles
// stay, ticks and value marks in their 50 slots, the range entry beyond the scale's points, and
// the invalid forms.
#include "cdp_gauge_dial.h"

#include <cmath>

#include "fld_test_fixture.h"
#include "gauge_test_util.h"

namespace {

cdp_gauge_scale scale() {
  cdp_gauge_scale s{};
  s.count = 2;
  s.min = 0, s.max = 100;
  s.val[0] = 60, s.zone[0] = 1, s.extra[0] = 0xFF00FF00;
  s.val[1] = 100, s.zone[1] = 10, s.extra[1] = 0xFFFF0000;
  return s;
}

class DialGauge : public FieldTest {
 protected:
  cdp_gauge_dial g;
  cdp_gauge_val_src src = {0, 50, 50};
  void SetUp() override {
    FieldTest::SetUp();
    gt::build_tex_store();
    const cdp_gauge_scale s = scale();
    cdp_gauge_dial_init(&g, "RPM", &s, 100, 50, 120, 120);
    cdp_gauge_dial_bind_val(&src, 1, &g);
    kf::clear_gdi_calls();
  }
  uint32_t send(uint16_t op = CDP_FLD_EV_DRAW) {
    const uint32_t desc = 104;
    fld_msg m = ev(op);
    return cdp_fld_type_get(104)->handler(ctx, &desc, nullptr, &g, m.data());
  }
};

TEST_F(DialGauge, FullAndHalfDialsSpanTheirAngles) {
  EXPECT_EQ(g.start, 150);
  EXPECT_EQ(g.end, 375);
  EXPECT_EQ(g.main.cx, 160);
  EXPECT_EQ(g.main.cy, 110);
  EXPECT_EQ(g.main.r, 60);
  EXPECT_EQ(g.main.len, 15);
  EXPECT_EQ(g.main.shape, 41);
  EXPECT_EQ(g.rdout.size, 23);
  EXPECT_FLOAT_EQ(g.rng_angle[0], 150 + 225 * 0.6f);
  EXPECT_EQ(g.rng_angle[2], 9.9e24f);
  const cdp_gauge_scale s = scale();
  cdp_gauge_dial half;
  cdp_gauge_dial_init_half(&half, "X", &s, 0, 0, 100, 80);
  EXPECT_EQ(half.start, 170);
  EXPECT_EQ(half.end, 350);
  EXPECT_EQ(half.lbls[0].y, 60);
  EXPECT_EQ(half.rdout.x, 100);
  EXPECT_EQ(half.rdout.y, 61);
}

TEST_F(DialGauge, TheNeedleStaysBetweenTheStartAndEndAngles) {
  const struct {
    float v, angle;
  } cases[] = {{0, 150}, {-50, 150}, {100, 375}, {1e6f, 375}, {40, 240}};
  for (const auto& c : cases) {
    src.pos = src.reading = c.v;
    EXPECT_EQ(send(), CDP_FLD_NOT_TAKEN);
    EXPECT_FLOAT_EQ(g.main.angle, c.angle) << c.v;
  }
  // The tip lies on the needle's ray (python3's math.cos/sin give the same point for 240 degrees).
  const auto p = gt::prims();
  bool found = false;
  for (const auto& q : p)
    if (q.kind == GDI_PRIM_TRIANGLES && q.v.size() == 3) {
      const float tip = 60 - 0.25f * 15;
      found = found || (std::fabs(q.v[0].x - (160 + tip * std::cos(240 * 3.14159265f / 180))) < 0.01f &&
                        std::fabs(q.v[0].y - (110 + tip * std::sin(240 * 3.14159265f / 180))) < 0.01f);
    }
  EXPECT_TRUE(found);
}

TEST_F(DialGauge, TheOutlineArcIsBuiltOnlyWhenItsAnglesChange) {
  send();
  ASSERT_GT(g.arc_cnt, 2);
  EXPECT_FLOAT_EQ(g.arc[0], 160 + 60 * std::cos(150 * 3.14159265f / 180));
  // A mark in the kept points shows whether they are built anew.
  g.arc[0] = -1;
  send();
  EXPECT_EQ(g.arc[0], -1) << "unchanged angles keep the points";
  g.start = 160;
  send();
  EXPECT_FLOAT_EQ(g.arc[0], 160 + 60 * std::cos(160 * 3.14159265f / 180));
}

TEST_F(DialGauge, TicksAndMarksFillAtMostFiftySlots) {
  cdp_gauge_draw_ticks(10, 2.5f, 0.1f, &g);
  EXPECT_EQ(g.mark_cnt, 41);
  // Every fourth tick is long (6 pixels, width 2), the others 0.6 of it at width 1.5.
  for (int i = 0; i < 8; ++i) {
    const cdp_gauge_mark& m = g.marks[i];
    const float len = std::hypot(m.x2 - m.x1, m.y2 - m.y1);
    EXPECT_NEAR(len, i % 4 == 0 ? 6.0f : 3.6f, 1e-3f) << i;
    EXPECT_EQ(m.width, i % 4 == 0 ? 2.0f : 1.5f) << i;
  }
  // Value marks up to slot 49; one more is not added.
  cdp_gauge_mark_item items[12];
  for (auto& it : items) it = {50, 0.2f, "X"};
  cdp_gauge_dial_add_arcs(items, 12, 41, &g);
  EXPECT_EQ(g.mark_cnt, 50);
  EXPECT_EQ(cdp_gauge_dial_next_slot(&g), -1);
  EXPECT_STREQ(g.marks[49].lbl.text, "X");
  EXPECT_FLOAT_EQ(g.marks[49].lbl.y, g.marks[49].y1 + 8);
}

TEST_F(DialGauge, AnInvalidPositionShowsTheInvalidBox) {
  src.pos = src.reading = 9.9e24f;
  cdp_gauge_dial_set_box(90, 40, 140, 140, &g);
  send();
  const auto p = gt::prims();
  ASSERT_FALSE(p.empty());
  // The red diagonals of the invalid box, drawn before the labels.
  bool red = false;
  for (const auto& q : p)
    if (!q.v.empty() && (q.v[0].colour & 0xFFFFFF) == 0xFF0000 && q.v[0].x >= 90 && q.v[0].x <= 230) red = true;
  EXPECT_TRUE(red);
  // The blink phases redraw only the labels and the readout: no arcs.
  kf::clear_gdi_calls();
  src.pos = src.reading = 50;
  send(CDP_FLD_EV_BLINK_OFF);
  for (const auto& q : gt::prims()) EXPECT_NE(q.kind, GDI_PRIM_LINE_STRIP);
}

// A four-row table places the values between its rows piecewise; one running backwards (a
// mirrored dial) keeps its angles on the sweep too.
TEST_F(DialGauge, AFourRowTableMapsEachSegmentOnItsOwn) {
  g.start = 130, g.end = 230;
  g.tbl[0] = {0, 0, 1}, g.tbl[1] = {2100, 45, 1}, g.tbl[2] = {2500, 90, 1}, g.tbl[3] = {3000, 100, 1};
  g.tbl_n = 4;
  const struct {
    float v, angle;
  } cases[] = {{0, 130}, {1050, 152.5f}, {2100, 175}, {2300, 197.5f}, {2500, 220}, {3000, 230}, {-5, 130}, {4000, 230}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(cdp_gauge_dial_angle(&g, c.v), c.angle) << c.v;
  g.tbl_n = 0;
  EXPECT_FLOAT_EQ(cdp_gauge_dial_angle(&g, 1050), 130 + 45.0f / 2100 * 1050) << "0 rows count as the first two";
  g.start = 50, g.end = -50;
  g.tbl[0] = {0, 0, 1}, g.tbl[1] = {2100, -45, 1}, g.tbl[2] = {2500, -90, 1}, g.tbl[3] = {3000, -100, 1};
  g.tbl_n = 4;
  EXPECT_FLOAT_EQ(cdp_gauge_dial_angle(&g, 2100), 5);
  EXPECT_FLOAT_EQ(cdp_gauge_dial_angle(&g, 2500), -40);
  EXPECT_FLOAT_EQ(cdp_gauge_dial_angle(&g, 9000), -50);
}

// The entry after the scale's points ends beyond the scale: it draws nothing until a page gives
// it a colour, and then runs from the last point to the end of the sweep.
TEST_F(DialGauge, TheEntryBeyondTheScaleDrawsOnceItHasAColour) {
  cdp_gauge_scale s = scale();
  s.count = 1;   // one band to 60: the entry beyond covers 60 to 100
  cdp_gauge_dial_init(&g, "RPM", &s, 100, 50, 120, 120);
  cdp_gauge_dial_bind_val(&src, 1, &g);
  ASSERT_EQ(g.rng_angle[1], 9.9e24f);
  EXPECT_EQ(g.rng_clr[1], 0u);
  auto magenta = [] {
    uint32_t n = 0;
    for (const auto& q : gt::prims())
      for (const auto& v : q.v)
        if ((v.colour & 0xFFFFFF) == 0xFF00FF) ++n;
    return n;
  };
  kf::clear_gdi_calls();
  send();
  EXPECT_EQ(magenta(), 0u);
  g.rng_clr[1] = 0xFFFF00FFu;
  kf::clear_gdi_calls();
  send();
  EXPECT_GT(magenta(), 0u);
  // Every entry of the table, the one beyond a full scale too.
  s.count = 10;
  for (uint32_t i = 0; i < 10; ++i) s.val[i] = 10.0f * static_cast<float>(i + 1);
  cdp_gauge_dial_init(&g, "RPM", &s, 100, 50, 120, 120);
  EXPECT_FLOAT_EQ(g.rng_angle[9], 375);
  EXPECT_EQ(g.rng_angle[CDP_GAUGE_DIAL_RNGS - 1], 9.9e24f);
  EXPECT_EQ(g.rng_clr[CDP_GAUGE_DIAL_RNGS - 1], 0u);
}

// A dial running backwards (its minimum at the end of the sweep) draws each band between its
// own ends: the first band from the minimum's angle, not from the sweep's start.
TEST_F(DialGauge, ABackwardDialDrawsItsBandsBetweenTheirOwnEnds) {
  cdp_gauge_scale s = scale();
  s.count = 1;   // green to 60
  cdp_gauge_dial_init(&g, "RPM", &s, 100, 50, 120, 120);
  cdp_gauge_dial_bind_val(&src, 1, &g);
  g.start = -50, g.end = 50;
  g.tbl[0] = {0, 100, 1}, g.tbl[1] = {100, 0, 1};
  cdp_gauge_dial_calc_marks(&s, &g);
  ASSERT_FLOAT_EQ(g.rng_angle[0], -10);
  kf::clear_gdi_calls();
  send();
  uint32_t green = 0;
  for (const auto& q : gt::prims())
    for (const auto& v : q.v)
      if ((v.colour & 0xFFFFFF) == 0x00FF00) {
        const float deg = std::atan2(v.y - g.main.cy, v.x - g.main.cx) * 180.0f / 3.14159265f;
        EXPECT_GE(deg, -10.5f) << v.x << " " << v.y;
        EXPECT_LE(deg, 50.5f) << v.x << " " << v.y;
        ++green;
      }
  EXPECT_GT(green, 0u);
}

}  // namespace
