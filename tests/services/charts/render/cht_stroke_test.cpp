// Patterned lines: where dashes and dots fall along a line, how a dash is closed round a corner
// and capped at a line's end, and the styles a stroke refuses.
#include "cht_stroke.h"

#include <gtest/gtest.h>

#include <cstring>

#include "cht_draw_fixture.h"
#include "cht_line.h"

using namespace rend_test;

namespace {

// Draws straight and bent polylines with a few dash and dot styles, then reads single pixels back
// to see where ink fell. The helper dash_style puts a one-element pattern into the context's style
// table at STYLE, and line draws with a pen that names this index, so the style has to be stored
// before the line is drawn. The last test draws nothing and calls cht_stroke_setup directly for
// its return codes.
constexpr int N = 96;
constexpr int32_t STYLE = 20;

class ChtStrokeTest : public ChtDrawTest<N> {
 protected:
  void SetUp() override {
    ChtDrawTest::SetUp();
    chart->scale = 5000.0f;
    cht_ctx_ensure_scratch(16);
    // Taken again after the scratch buffer exists, so that the buffer belongs to the baseline.
    base_bytes = mal_get_user_bytes(TestPools::get().big);
  }
  // A dash style in pixel units of one element.
  void dash_style(int32_t first, int32_t dash, int32_t gap, int32_t width, uint8_t placement, uint8_t caps = 0) {
    auto* s = new cht_pattern_style("t", cht_line_style::PATTERN, 0, first);
    s->element_count = 1;
    s->end_element = caps;
    // Bytes 0 to 11 of an element hold dash, gap and width as 32-bit integers; the placement byte
    // follows at 12.
    const int32_t v[3] = {dash, gap, width};
    std::memcpy(s->elements, v, sizeof v);
    s->elements[12] = placement;
    cht_ctx().styles.put(STYLE, s);
  }
  void line(std::initializer_list<int32_t> pts, uint8_t closed = 0) {
    const std::vector<int32_t> p(pts);
    cht_draw_polyline(chart.get(), &parms, closed, p.data(), int32_t(p.size() / 2), cht_pen{PEN, 1, STYLE, 0});
  }
  bool inked(int x, int y) const { return at(x, y) == ink(PEN); }
};

TEST_F(ChtStrokeTest, DashesFallAfterTheFirstOffsetAndEveryCycle) {
  dash_style(10, 5, 5, 3, 1);
  line({0, 20, 90, 20});
  EXPECT_EQ(cht_rend_err().code, 0);
  // 10-15, 30-35, 50-55, 70-75: the last gap of a cycle holds the first offset again.
  for (int start : {10, 30, 50, 70}) {
    for (int x = start + 1; x < start + 5; ++x) EXPECT_TRUE(inked(x, 20) && inked(x, 19) && inked(x, 21)) << x;
    for (int x = start + 7; x < start + 19 && x < N; ++x) EXPECT_FALSE(inked(x, 20)) << x;
  }
  for (int x = 0; x < 9; ++x) EXPECT_FALSE(inked(x, 20)) << x;
  EXPECT_FALSE(inked(12, 23)) << "three pixels wide";
}

TEST_F(ChtStrokeTest, ZeroGapMakesDashesTouch) {
  dash_style(0, 5, 0, 3, 1);
  line({0, 20, 80, 20});
  for (int x = 1; x < 79; ++x) EXPECT_TRUE(inked(x, 20)) << x;
}

TEST_F(ChtStrokeTest, CornerInsideADashIsClosedAndEndCapsPullBack) {
  dash_style(0, 200, 5, 5, 1);
  line({10, 40, 40, 40, 40, 70});
  EXPECT_TRUE(inked(25, 38) && inked(25, 42) && inked(38, 55) && inked(42, 55)) << "both legs five wide";
  // (41, 39) lies right of the first leg's end at x = 40 and above the second leg's start at y =
  // 40, so neither leg alone covers it.
  EXPECT_TRUE(inked(41, 39)) << "the outer corner is closed";
  std::fill(px.begin(), px.end(), 0);
  // Round caps: the open dash stops a cap diameter (5) before the end, capped there.
  dash_style(0, 200, 5, 5, 1, 1);
  // Drops the state carried between strokes, so that the second line's pattern does not depend on
  // the first.
  cht_stroke_cont_invalidate();
  line({10, 80, 60, 80});
  EXPECT_TRUE(inked(30, 78) && inked(30, 82));
  EXPECT_TRUE(inked(57, 80)) << "the cap round (55, 80)";
  EXPECT_FALSE(inked(59, 80)) << "nothing past it";
  // This pixel is about 2.8 from the cap's centre, beyond the radius of 2.5, while (57, 80) is
  // only 2 away.
  EXPECT_FALSE(inked(57, 78)) << "the cap is round";
}

TEST_F(ChtStrokeTest, TinyDotsWithAShortPitchStartAtOne) {
  auto* s = new cht_pattern_style("d", cht_line_style::DOTTED, 0, 1);
  s->values[0] = 1, s->values[1] = 2;  // diameter 1, gap 2: a pitch of 3
  cht_ctx().styles.put(STYLE, s);
  line({10, 50, 40, 50});
  const cht_stroke& st = cht_stroke_state();
  EXPECT_EQ(st.lengths[0], 1) << "the first distance rounds to 2 and becomes 1";
  EXPECT_EQ(st.lengths[1], 3);
  // Distances count from the line's start at x = 10: the first dot is at 10 + 1 = 11, the next
  // ones a pitch apart at 14 and 17.
  EXPECT_FALSE(inked(10, 50));
  EXPECT_TRUE(inked(11, 50));
  EXPECT_FALSE(inked(12, 50));
  EXPECT_TRUE(inked(14, 50));
  EXPECT_TRUE(inked(17, 50));
}

TEST_F(ChtStrokeTest, RefusedStyles) {
  cht_stroke st;
  auto* empty = new cht_pattern_style("e", cht_line_style::PATTERN, 0, 0);
  auto* sym = new cht_symbol_style("s", cht_line_style::SYMBOL, 0, 0);
  auto* per_scale = new cht_pattern_style("p", cht_line_style::PATTERN, 2, 0);
  per_scale->element_count = 1;
  cht_ctx().styles.put(21, empty);
  cht_ctx().styles.put(22, sym);
  cht_ctx().styles.put(23, per_scale);
  EXPECT_EQ(cht_stroke_setup(&st, &parms, 1, 0, nullptr, 1.0f), CHT_STY_STYLE_INDEX);
  EXPECT_EQ(cht_stroke_setup(&st, &parms, 1, 0, empty, 1.0f), CHT_STY_STYLE_INDEX) << "no elements";
  EXPECT_EQ(cht_stroke_setup(&st, &parms, 1, 0, sym, 1.0f), CHT_STY_STYLE_INDEX);
  // Unit 2 divides by the size factor: 4 gives 1 / 4 = 0.25, while 0 leaves nothing to divide by.
  EXPECT_EQ(cht_stroke_setup(&st, &parms, 1, 0, per_scale, 0.0f), CHT_STY_STYLE_INDEX) << "size factor 0";
  EXPECT_EQ(cht_stroke_setup(&st, &parms, 1, 0, per_scale, 4.0f), 1);
  EXPECT_FLOAT_EQ(st.k, 0.25f);
}

}  // namespace
