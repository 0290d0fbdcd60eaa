// The vector source's geo-reference and extent operations on a generated chart loaded through
// the renderer: the geo-referenced flag, the plan view, the sections' rectangles, and positions
// to chart points and back, with the main-box flag.
#include <gtest/gtest.h>

#include <cmath>

#include "cht_geo_chart.h"
#include "cht_jepp.h"
#include "cht_vec.h"

using namespace rend_test;

namespace {

constexpr double DEG2RAD = 0.017453292519943334;

class ChtJeppTest : public RendTest {
 protected:
  void SetUp() override {
    RendTest::SetUp();
    if (cht_vec_is_open()) cht_vec_close();
    ASSERT_EQ(cht_vec_open(nullptr, nullptr, nullptr, 0), 1);
    ops_ = cht_ops{};
    ops_.extent = cht_jepp_extent;
    saved_ = cht_st().ops;
    cht_st().ops = &ops_;
  }
  void TearDown() override {
    cht_st().ops = saved_;
    cht_vec_close();
  }
  int32_t load(const GeoChart& g) {
    write_chart_file("geo.tcl", g.file());
    int32_t id = 0;
    EXPECT_EQ(cht_vec_load("geo.tcl", 1, nullptr, &id), 1);
    return id;
  }
  cht_ops ops_{};
  const cht_ops* saved_ = nullptr;
};

TEST_F(ChtJeppTest, GeoReferencedAndPlanView) {
  GeoChart g;
  EXPECT_EQ(cht_jepp_is_georef(load(g)), 1);
  EXPECT_EQ(cht_jepp_has_plan(load(g)), 1);
  GeoChart other = g;
  other.info_byte14 = 0x20;
  EXPECT_EQ(cht_jepp_is_georef(load(other)), 0) << "byte 14's high nibble is not 1";
  GeoChart incomplete = g;
  incomplete.inset = true;
  incomplete.plan = false;
  EXPECT_EQ(cht_jepp_has_plan(load(incomplete)), 0);
  GeoChart no_info = g;
  no_info.info = false;
  EXPECT_EQ(cht_jepp_is_georef(load(no_info)), 0);
}

TEST_F(ChtJeppTest, SectionRectangles) {
  GeoChart g;
  const int32_t id = load(g);
  int32_t x1, y1, x2, y2;
  ASSERT_EQ(cht_vec_get_extent(id, &x1, &y1, &x2, &y2), 1);
  const struct {
    uint8_t section;
    cht_rect want;
  } cases[] = {
      {2, {0, 0, 1000, -800}},   // above the main box
      {3, {0, -800, 1000, 0}},   // box 103
      {4, {0, -800, 200, -600}}, // box 104
      {5, {0, -600, 200, y2}},   // below the plan view
      {0, {x1, y1, x2, y2}},     // the chart's extent
  };
  for (const auto& k : cases) {
    cht_rect r{9, 9, 9, 9};
    float scale = 0;
    cht_jepp_extent(id, k.section, 1.0, cht_view{100, 100}, &scale, &r);
    EXPECT_EQ(r.left, k.want.left) << int(k.section);
    EXPECT_EQ(r.top, k.want.top) << int(k.section);
    EXPECT_EQ(r.right, k.want.right) << int(k.section);
    EXPECT_EQ(r.bottom, k.want.bottom) << int(k.section);
  }
  GeoChart no_plan = g;
  no_plan.plan = false;
  cht_rect r{};
  float scale = 0;
  cht_jepp_extent(load(no_plan), 5, 1.0, cht_view{100, 100}, &scale, &r);
  EXPECT_EQ(r.top, 0) << "section 5 without box 104 starts at box 103's bottom";
  EXPECT_EQ(r.right, 1000);
}

TEST_F(ChtJeppTest, PositionsToPointsAndBack) {
  GeoChart g;
  const int32_t id = load(g);
  const cht_view view{400, 300};
  int32_t cx, cy;
  ASSERT_EQ(cht_vec_geo_to_xy(id, 38, -90, &cx, &cy), 1);
  ASSERT_TRUE(cht_in_main_box(cx, cy, id)) << cx << " " << cy;
  float scale = 0;
  cht_rect r{};
  cht_chrt_extent(id, 3, 1.0, view, &scale, &r);
  ASSERT_GT(scale, 0.0f);
  int16_t x = 0, y = 0;
  EXPECT_EQ(cht_jepp_posn_to_pt(id, 3, 1.0, view, 38 * DEG2RAD, -90 * DEG2RAD, &x, &y), 1);
  EXPECT_EQ(x, int16_t(std::trunc(cx * double(scale))));
  EXPECT_EQ(y, int16_t(std::trunc(cy * double(scale))));
  double lat = 0, lon = 0;
  EXPECT_EQ(cht_jepp_pt_to_posn(id, 3, 1.0, view, &lat, &lon, x, y), 1);
  int16_t x2 = 0, y2 = 0;
  EXPECT_EQ(cht_jepp_posn_to_pt(id, 3, 1.0, view, lat, lon, &x2, &y2), 1);
  EXPECT_NEAR(x2, x, 1) << "the way back lands within one pixel";
  EXPECT_NEAR(y2, y, 1);
  EXPECT_NEAR(lat / DEG2RAD, 38, 0.1);
  EXPECT_NEAR(lon / DEG2RAD, -90, 0.1);
  EXPECT_EQ(cht_jepp_posn_to_pt(id, 3, 1.0, view, 10 * DEG2RAD, -150 * DEG2RAD, &x, &y), 0);
  EXPECT_TRUE(x != 0 || y != 0) << "outside the main box a point still comes, with flag 0";
  EXPECT_TRUE(cht_in_main_box(500, -400, id));
  EXPECT_FALSE(cht_in_main_box(100, -700, id)) << "the plan view";
}

}  // namespace
