// Hatch fills: the directions of slash lines and building bands, folded angles, the pitch of a
// zero spacing, hatches that line up across draw boxes, region-form lines drawn piece by piece
// inside the region, tick grids, and the styles and kinds refused.
#include "cht_hatch.h"

#include <gtest/gtest.h>

#include <cstring>

#include "cht_draw_fixture.h"

using namespace rend_test;

namespace {

constexpr int N = 96;

class ChtHatchTest : public ChtDrawTest<N> {
 protected:
  void SetUp() override {
    ChtDrawTest::SetUp();
    base_bytes = mal_get_user_bytes(TestPools::get().big);
  }
  // A rectangle region, or the union of two.
  GFX_rgn rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    GFX_rgn r = nullptr;
    uint8_t owned = 0;
    EXPECT_EQ(cht_mf_create_rect_rgn(x1, y1, x2, y2, &r, &owned), 1);
    regions.push_back(r);
    return r;
  }
  void TearDown() override {
    for (GFX_rgn r : regions) cht_mf_delete_obj(r);
    regions.clear();
    ChtDrawTest::TearDown();
  }
  cht_brush hatch(int32_t kind, float angle, int32_t s1, int32_t s2 = 0) {
    cht_brush b = brush(15);
    b.hatch.kind = kind;
    b.hatch.angle = angle;
    b.hatch.spacing1 = s1;
    b.hatch.spacing2 = s2;
    return b;
  }
  std::vector<uint8_t> draw(GFX_rgn r, const cht_brush& b) {
    std::fill(px.begin(), px.end(), 0);
    cht_fill_hatch(chart.get(), &parms, r, b);
    return px;
  }
  bool inked(const std::vector<uint8_t>& p, int x, int y) const { return p[size_t(y) * N + size_t(x)] != 0; }
  std::vector<GFX_rgn> regions;
};

TEST_F(ChtHatchTest, SlashLinesRunAcrossTheAngleAndFold) {
  GFX_rgn r = rect(10, 10, 60, 60);
  const auto upright = draw(r, hatch(0, 0, 10));
  EXPECT_EQ(cht_rend_err().code, 0);
  // Angle 0: vertical lines every 10 (pitch 10 + 0.1) from the region's left edge.
  for (int x = 10; x < 60; ++x) EXPECT_EQ(inked(upright, x, 35), x % 10 == 0) << x;
  for (int y = 10; y < 60; ++y) EXPECT_TRUE(inked(upright, 20, y)) << y;
  EXPECT_FALSE(inked(upright, 20, 61)) << "cut to the region";
  // 90 and 270 fold to -90: horizontal lines.
  const auto level = draw(r, hatch(0, -90, 10));
  for (int y = 10; y < 60; ++y) EXPECT_EQ(inked(level, 35, y), y % 10 == 0) << y;
  EXPECT_EQ(draw(r, hatch(0, 90, 10)), level);
  EXPECT_EQ(draw(r, hatch(0, 270, 10)), level);
  // A spacing of 0 still draws, at the pitch 1 + w: here every column.
  const auto dense = draw(r, hatch(0, 0, 0));
  int n = 0;
  for (uint8_t p : dense) n += p != 0;
  EXPECT_EQ(n, 50 * 50);
  // A slanted hatch stays inside and crosses the whole region.
  const auto slant = draw(r, hatch(0, 45, 6));
  int in = 0, out = 0;
  for (int y = 0; y < N; ++y)
    for (int x = 0; x < N; ++x)
      if (inked(slant, x, y)) (x >= 10 && x < 60 && y >= 10 && y < 60 ? in : out)++;
  EXPECT_GT(in, 250) << "about 2,500 / 6.1 / sqrt(2) pixels";
  EXPECT_EQ(out, 0);
}

TEST_F(ChtHatchTest, BuildingBandsAreHorizontalAtAngleZero) {
  for (const char* name : {"lgbldgb", "lgbldgw"}) {
    auto* s = new cht_pattern_style(name, cht_line_style::PATTERN, 0, 0);
    s->element_count = 1;
    const int32_t e[3] = {30000, 0, 1};
    std::memcpy(s->elements, e, sizeof e);
    cht_ctx().styles.put(name[6] == 'b' ? 11 : 12, s);
  }
  GFX_rgn r = rect(10, 10, 60, 60);
  const auto bands = draw(r, hatch(1, 0, 0));
  EXPECT_EQ(cht_rend_err().code, 0);
  // Every row is one colour across the region: bands, not columns.
  int rows = 0;
  for (int y = 10; y < 60; ++y) {
    bool same = true;
    for (int x = 10; x < 60; ++x) same = same && bands[size_t(y) * N + size_t(x)] == bands[size_t(y) * N + 10];
    rows += same;
  }
  EXPECT_EQ(rows, 50);
  EXPECT_TRUE(std::count(bands.begin(), bands.end(), ink(0)) > 0 && std::count(bands.begin(), bands.end(), ink(1)) > 0)
      << "both tones";
}

TEST_F(ChtHatchTest, ThinWhiteBandsTakeThreePasses) {
  // "lgbldgw" in units of the chart's scale: half a pixel at scale 2, a pixel at scale 1.
  for (const char* name : {"lgbldgb", "lgbldgw"}) {
    auto* s = new cht_pattern_style(name, cht_line_style::PATTERN, name[6] == 'b' ? 0 : 2, 0);
    s->element_count = 1;
    const int32_t e[3] = {30000, 0, 1};
    std::memcpy(s->elements, e, sizeof e);
    cht_ctx().styles.put(name[6] == 'b' ? 11 : 12, s);
  }
  GFX_rgn r = rect(10, 10, 60, 60);
  // Whether the bands repeat every `period` rows.
  auto repeats = [&](float scale, int period) {
    chart->scale = scale;
    const auto p = draw(r, hatch(1, 0, 0));
    bool same = true;
    for (int y = 12; y + period < 58; ++y) same = same && p[size_t(y) * N + 30] == p[size_t(y + period) * N + 30];
    return same;
  };
  // Pitch 2 x (1 + 0.5) = 3: two black passes and one white one.
  EXPECT_TRUE(repeats(2.0f, 3));
  // Pitch 2 x (1 + 1) = 4: a second white pass.
  EXPECT_TRUE(repeats(1.0f, 4));
  EXPECT_FALSE(repeats(1.0f, 3));
  EXPECT_EQ(cht_rend_err().code, 0);
}

TEST_F(ChtHatchTest, FlagBit3LinesUpAcrossDrawBoxes) {
  GFX_rgn r = rect(10, 10, 60, 60);
  const auto whole = draw(r, hatch(0, 0, 7));
  parms.flags = 0x08;
  parms.box = {10, 10, 35, 60};
  std::fill(px.begin(), px.end(), 0);
  cht_fill_hatch(chart.get(), &parms, r, hatch(0, 0, 7));
  parms.box = {35, 10, 60, 60};
  cht_fill_hatch(chart.get(), &parms, r, hatch(0, 0, 7));
  EXPECT_EQ(px, whole) << "the phase comes from the region";
  EXPECT_EQ(cht_rend_err().code, 0);
}

TEST_F(ChtHatchTest, RegionFormDrawsEachInsidePiece) {
  GFX_rgn a = rect(10, 10, 30, 60), b = rect(40, 10, 60, 60), u = rect(0, 0, 1, 1);
  ASSERT_EQ(cht_mf_combine_rgn(u, a, b, 2), 1);
  parms.flags = 0x01;
  const auto level = draw(u, hatch(0, -90, 0));
  EXPECT_EQ(cht_rend_err().code, 0);
  // Every row of both parts, nothing between them: each piece ends on the first pixel outside.
  int differ = 0;
  for (int y = 0; y < N; ++y)
    for (int x = 0; x < N; ++x) {
      uint8_t in = 0;
      cht_mf_pt_in_rgn(u, x, y, &in);
      differ += bool(in) != inked(level, x, y);
    }
  EXPECT_EQ(differ, 0);
  // The box form gives the same pixels through the clip region.
  parms.flags = 0;
  EXPECT_EQ(draw(u, hatch(0, -90, 0)), level);
}

TEST_F(ChtHatchTest, TickGridAndRefusals) {
  GFX_rgn r = rect(0, 0, 90, 90);
  chart->scale = 7.0f;  // arms of 4, pen width 1, pitch 20 + 5
  const auto grid = draw(r, hatch(3, 0, 20, 20));
  EXPECT_EQ(cht_rend_err().code, 0);
  // Corners at (25, 29), (50, 29) ...: an arm to the left and one upwards.
  EXPECT_TRUE(inked(grid, 23, 29) && inked(grid, 25, 27));
  EXPECT_FALSE(inked(grid, 27, 29)) << "nothing right of a corner";
  chart->scale = 5000.0f;
  draw(r, hatch(2, 0, 5));
  EXPECT_EQ(cht_rend_err().code, -6) << "kind 2";
  cht_rend_err() = cht_err_rec{};
  GFX_rgn wide = rect(0, 0, 6000, 2);
  draw(wide, hatch(0, 0, 0));
  EXPECT_EQ(cht_rend_err().code, -6) << "more than 5,000 lines";
  cht_rend_err() = cht_err_rec{};
  cht_ctx().styles.put(SLASH, new cht_symbol_style("slash", cht_line_style::SYMBOL, 0, 0));
  EXPECT_EQ(draw(r, hatch(0, 0, 5)), std::vector<uint8_t>(N * N));
  EXPECT_EQ(cht_rend_err().code, -28) << "a \"slash\" of the wrong kind";
}

}  // namespace
