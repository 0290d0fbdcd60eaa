// Polylines and polygons: the pixels solid pens and brushes leave in a bitmap, the scaling of
// points and pen widths, the hand-over of styled outlines and hatches (recorded by their
// stand-ins), the dash pattern that runs on between strokes, and the failures that leave a
// shape out.
#include "cht_line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "cht_draw_fixture.h"
#include "gfx.h"

using namespace rend_test;

namespace {

// The tests draw small shapes into a 64 by 64 bitmap and judge them by reading pixels back, by
// counting a colour over the whole bitmap, or by the state the drawing leaves. That state is
// shared: the error record, the stroke, the record of a running dash pattern, the scratch buffer
// and the tool caches all outlive a draw. A test that checks several draws therefore resets the
// error record or plants a known value before the next one. Lines stop before their last point, so
// a horizontal or vertical segment of length n leaves n pixels, which is where the exact counts
// come from.
constexpr int N = 64;

class ChtLineTest : public ChtDrawTest<N> {
 protected:
  void SetUp() override {
    ChtDrawTest::SetUp();
    chart->scale = 5000.0f;
    cht_ctx_ensure_scratch(16);
    // Read last, so that whatever the set-up itself takes from the big pool is already in the
    // figure.
    base_bytes = mal_get_user_bytes(TestPools::get().big);
  }
  // Without the scale flag the width is used as given, whatever parms.width_scale says.
  static cht_pen pen(int32_t width, int32_t style = 0, uint8_t scale_width = 0) {
    return cht_pen{PEN, width, style, scale_width};
  }
};

TEST_F(ChtLineTest, XScaleStretchesTheLineFromItsScaledStart) {
  parms.sx = 2.0f;
  const int32_t pts[] = {10, 10, 20, 10};
  cht_draw_polyline(chart.get(), &parms, 0, pts, 2, pen(1));
  EXPECT_EQ(cht_rend_err().code, 0);
  // The layer's lines end before their last point.
  for (int x = 0; x < N; ++x) EXPECT_EQ(at(x, 10) == ink(PEN), x >= 20 && x < 40) << x;
  EXPECT_EQ(count_ink(PEN), 20) << "one row, nothing else";
}

// The first point is scaled about the origin and rounded; a further point adds its separately
// rounded offset from the first. With scale 0.5 and first x 3, x 6 gives round(1.5) + round(1.5) =
// 4, where scaling 6 directly would give 3. The rounded offsets thus do not depend on where the
// shape lies.
TEST_F(ChtLineTest, ScaledPointsAboutTheOriginAndTheFirstPoint) {
  struct Case {
    float sx, sy;
    int32_t x0, y0, x, y, ex, ey;
  } cases[] = {
      {2.0f, 2.0f, 10, 20, 10, 20, 20, 40},   // the first point about the origin
      {2.0f, 2.0f, 10, 20, 15, 21, 30, 42},   // a further point about the first
      {0.5f, 0.5f, 1, -1, 1, -1, 1, -1},      // halves away from zero
      {0.5f, 0.5f, 3, 3, 6, 0, 4, 0},         // 2 + round(1.5), 2 + round(-1.5)
      {1.5f, 1.0f, -32768, 0, -32768, 0, 0, 0},
  };
  for (const Case& c : cases) {
    parms.sx = c.sx;
    parms.sy = c.sy;
    int32_t x = 0, y = 0;
    // This row is the refused one: -32768 x 1.5 is -49152, below the 16-bit range, so its ex and
    // ey are never read.
    if (c.x0 == -32768) {
      EXPECT_FALSE(cht_scale_point(&parms, c.x0, c.y0, c.x, c.y, &x, &y)) << "outside 16 bits";
      continue;
    }
    ASSERT_TRUE(cht_scale_point(&parms, c.x0, c.y0, c.x, c.y, &x, &y));
    EXPECT_EQ(x, c.ex) << c.x;
    EXPECT_EQ(y, c.ey) << c.y;
  }
  // A NaN scale must be refused before any conversion, since converting NaN to an integer is
  // undefined in C++.
  parms.sx = NAN;
  int32_t x = 0, y = 0;
  EXPECT_FALSE(cht_scale_point(&parms, 1, 1, 1, 1, &x, &y));
}

// With the flag set the width is multiplied and rounded with halves away from zero: 3 x 0.5 gives
// 2 and -3 x 0.5 gives -2. A positive width that would round to 0, such as 3 x 0.16 = 0.48, stays
// at 1, and so does one with a NaN scale. The cap of 32767 holds with or without the flag.
TEST_F(ChtLineTest, EffectivePenWidth) {
  struct Case {
    int32_t width;
    uint8_t flag;
    float scale;
    int32_t expect;
  } cases[] = {
      {1, 1, 0.4f, 1},  {3, 1, 0.16f, 1}, {10, 1, 0.5f, 5},         {3, 1, 0.5f, 2},      {-3, 1, 0.5f, -2},
      {5, 0, 0.1f, 5},  {4, 1, 3.0f, 12}, {100000, 0, 1.0f, 32767}, {70000, 1, 1.0f, 32767}, {2, 1, NAN, 1},
  };
  for (const Case& c : cases) {
    parms.width_scale = c.scale;
    EXPECT_EQ(cht_effective_pen(pen(c.width, 0, c.flag), &parms).width, c.expect) << c.width << " x " << c.scale;
  }
}

TEST_F(ChtLineTest, ThinScaledPenDrawsOnePixelWide) {
  parms.width_scale = 0.4f;
  const int32_t pts[] = {5, 30, 50, 30};
  cht_draw_polyline(chart.get(), &parms, 0, pts, 2, pen(1, 0, 1));
  int rows = 0;
  // Counting down one column measures the thickness; the 45 pixels below are the length from 5 up
  // to, but not including, 50.
  for (int y = 0; y < N; ++y) rows += at(25, y) == ink(PEN);
  EXPECT_EQ(rows, 1);
  EXPECT_EQ(count_ink(PEN), 45);
}

TEST_F(ChtLineTest, ClosedPolylineAddsTheSegmentBackToTheStart) {
  const int32_t pts[] = {10, 10, 40, 10, 40, 40};
  cht_draw_polyline(chart.get(), &parms, 0, pts, 3, pen(1));
  EXPECT_EQ(at(25, 10), ink(PEN));
  EXPECT_EQ(at(40, 25), ink(PEN));
  EXPECT_NE(at(25, 25), ink(PEN)) << "open: no closing segment";
  EXPECT_EQ(count_ink(PEN), 60);
  // Drawn over the open polyline without clearing. The closing diagonal runs from (40, 40) to just
  // before (10, 10), which adds 30 new pixels to the 60.
  cht_draw_polyline(chart.get(), &parms, 1, pts, 3, pen(1));
  EXPECT_EQ(at(25, 25), ink(PEN)) << "closed: the diagonal back to the start is drawn";
  EXPECT_EQ(count_ink(PEN), 90);
}

TEST_F(ChtLineTest, NullPenDrawsNothingAndSolidStrokesEndTheDashPattern) {
  // Plants a running pattern, so that the cleared record below is the work of the null-pen draw
  // and not just the initial state.
  cht_stroke_cont_set(pen(1, DASH), 5, 5);
  const int32_t pts[] = {10, 10, 40, 10};
  cht_draw_polyline(chart.get(), &parms, 0, pts, 2, pen(1, cht_line_style::NUL));
  EXPECT_EQ(count_ink(PEN), 0);
  EXPECT_EQ(cht_stroke_cont_rec().valid, 0);
  const cht_box reset{-3, -3, 3, 3};
  EXPECT_EQ(cht_stroke_cont_rec().box.x2, reset.x2);
  EXPECT_EQ(cht_stroke_cont_rec().box.y1, reset.y1);
}

TEST_F(ChtLineTest, DashPatternRunsOnWithinThreePixels) {
  // The stroke's colour is only kept with it: a mark there shows whether it was set up afresh.
  constexpr uint32_t MARK = 0xDEAD;
  const int32_t first[] = {10, 10, 20, 10, 20, 20};
  cht_draw_polyline(chart.get(), &parms, 0, first, 3, pen(2, DASH));
  const cht_stroke& st = cht_stroke_state();
  EXPECT_EQ(st.style, cht_ctx().styles.styles[DASH]);
  EXPECT_EQ(st.width, 2);
  EXPECT_EQ(st.colour, 0x0000FFu);
  EXPECT_EQ(cht_stroke_cont_rec().valid, 1);
  EXPECT_EQ(dc.canvas.fg_color, ink(PEN)) << "a solid pen in the pen's colour is selected";
  EXPECT_EQ(dc.canvas.fill_fg, ink(PEN)) << "and a solid brush in the same colour";
  // Dashes on both segments: 10-15 on the first, the second's from (20, 10) on after the corner.
  EXPECT_EQ(at(12, 10), ink(PEN));
  EXPECT_NE(at(17, 10), ink(PEN)) << "a gap";
  int second = 0;
  // A pen two pixels wide centred on x = 20 may cover column 19 or 20, so either counts.
  for (int y = 11; y < 20; ++y) second += at(20, y) == ink(PEN) || at(19, y) == ink(PEN);
  EXPECT_GT(second, 2);

  cht_stroke_state().colour = MARK;
  // The first polyline ended at (20, 20), two pixels to the left. A continued stroke leaves the
  // planted colour alone.
  const int32_t near[] = {22, 20, 30, 20};
  cht_draw_polyline(chart.get(), &parms, 0, near, 2, pen(2, DASH, 1));
  EXPECT_EQ(cht_stroke_state().colour, MARK) << "(x + 2, y) continues, whatever the scale-width flag";

  // The stroke before ended at (30, 20), so this start is exactly three pixels off and already too
  // far.
  const int32_t far[] = {33, 20, 40, 20};
  cht_draw_polyline(chart.get(), &parms, 0, far, 2, pen(2, DASH));
  EXPECT_EQ(cht_stroke_state().colour, 0x0000FFu) << "(x + 3, y) starts afresh";

  // The fresh set-up has overwritten the mark, so it is planted again.
  cht_stroke_state().colour = MARK;
  // Starts exactly where the last stroke ended, which leaves the width as the only reason not to
  // continue.
  const int32_t other_pen[] = {40, 20, 45, 20};
  cht_draw_polyline(chart.get(), &parms, 0, other_pen, 2, pen(3, DASH));
  EXPECT_EQ(cht_stroke_state().colour, 0x0000FFu) << "another width starts afresh";
  EXPECT_EQ(cht_stroke_state().width, 3);
}

TEST_F(ChtLineTest, ClosedDashedPolylineEndsThePattern) {
  const int32_t pts[] = {10, 10, 30, 10, 30, 30};
  cht_draw_polyline(chart.get(), &parms, 1, pts, 3, pen(1, DASH));
  EXPECT_EQ(cht_stroke_cont_rec().valid, 0);
  int closing = 0;  // dashes on the closing diagonal from (30, 30) back to (10, 10)
  // The range stays clear of both corners, where ink of the other two sides could be counted as
  // dashes.
  for (int i = 12; i < 29; ++i) closing += at(i, i) == ink(PEN);
  EXPECT_GT(closing, 3);
  cht_stroke_state().colour = 0xDEAD;
  // Starts at the very point where the closed outline ended, so nearness alone would let the
  // pattern run on; only the cleared record prevents it.
  const int32_t again[] = {10, 10, 30, 10};
  cht_draw_polyline(chart.get(), &parms, 0, again, 2, pen(1, DASH));
  EXPECT_EQ(cht_stroke_state().colour, 0x0000FFu) << "set up afresh";
}

TEST_F(ChtLineTest, UnusableStyleLeavesTheStrokeOutAndIsRecorded) {
  for (int32_t style : {6, 9, -1, 300}) {  // "solidold", an empty entry, outside the table
    // Reset on each pass, or the code left by the first style would satisfy the checks of the
    // later ones.
    cht_rend_err() = cht_err_rec{};
    const int32_t pts[] = {10, 10, 20, 10};
    cht_draw_polyline(chart.get(), &parms, 0, pts, 2, pen(1, style));
    EXPECT_EQ(cht_rend_err().code, CHT_STY_STYLE_INDEX) << style;
  }
  EXPECT_EQ(count_ink(PEN), 0);
  EXPECT_EQ(cht_stroke_cont_rec().valid, 0);
}

TEST_F(ChtLineTest, SymbolStyleOnlyOnceTheTableIsComplete) {
  cht_ctx().styles.complete = 0;
  const int32_t pts[] = {10, 10, 20, 10, 20, 20};
  cht_draw_polyline(chart.get(), &parms, 0, pts, 3, pen(1, SYMBOL));
  EXPECT_EQ(cht_rend_err().code, CHT_STY_STYLE_INDEX) << "a patterned stroke with no usable entry";
  EXPECT_EQ(count_ink(PEN), 0);

  cht_ctx().styles.complete = 1;
  cht_rend_err() = cht_err_rec{};
  cht_stroke_cont_set(pen(1, DASH), 0, 0);
  // The closing side is a diagonal, so 10 pixels along it are about 7.07 in x and in y: the second
  // disc from (40, 40) lands on (33, 33).
  const int32_t tri[] = {10, 10, 40, 10, 40, 40};
  cht_draw_polyline(chart.get(), &parms, 1, tri, 3, pen(1, SYMBOL));
  EXPECT_EQ(cht_rend_err().code, 0);
  // A disc at the start of every segment (placement restarts), then every 10 pixels.
  for (auto [x, y] : {std::pair{10, 10}, {20, 10}, {30, 10}, {40, 10}, {40, 20}, {40, 30}, {40, 40}, {33, 33}})
    EXPECT_EQ(at(x, y), ink(PEN)) << x << "," << y;
  EXPECT_NE(at(15, 10), ink(PEN)) << "between two discs";
  // The symbols' own solid outlines end any dash pattern that might have run on.
  EXPECT_EQ(cht_stroke_cont_rec().valid, 0);
}

TEST_F(ChtLineTest, TwoPointSymbolLineIgnoresClosed) {
  // One symbol at the end of the last segment: a two-point line has only that one.
  symbol_style()->placement = 2;
  const int32_t pts[] = {10, 10, 30, 10};
  // If closed were honoured here, the last segment would end at (10, 10) and the disc would sit
  // there instead.
  cht_draw_polyline(chart.get(), &parms, 1, pts, 2, pen(1, SYMBOL));
  EXPECT_EQ(at(30, 10), ink(PEN));
  EXPECT_NE(at(10, 10), ink(PEN)) << "no closing segment back to the start";
  EXPECT_LT(count_ink(PEN), 30) << "one disc";
}

TEST_F(ChtLineTest, SolidPolygonFillsItsInsideAndStrokesItsEdge) {
  const int32_t pts[] = {10, 10, 30, 10, 30, 30, 10, 30};
  cht_draw_polygon(chart.get(), &parms, pts, 4, pen(1), brush(0));
  EXPECT_EQ(cht_rend_err().code, 0);
  EXPECT_EQ(at(20, 20), ink(FILL));
  EXPECT_EQ(at(10, 20), ink(PEN));
  EXPECT_EQ(at(30, 30), ink(PEN));
  EXPECT_EQ(at(9, 20), 0);
  EXPECT_EQ(at(31, 20), 0);
  EXPECT_EQ(count_ink(PEN), 80);
  // The edge takes columns and rows 10 and 30, which leaves 11 to 29, or 19 each way, for the
  // brush.
  EXPECT_EQ(count_ink(FILL), 19 * 19);
}

TEST_F(ChtLineTest, ScaledPolygonGoesThroughTheScratchBuffer) {
  parms.sx = parms.sy = 2.0f;
  const int32_t pts[] = {5, 5, 15, 5, 15, 15, 5, 15};
  cht_draw_polygon(chart.get(), &parms, pts, 4, pen(1), brush(1));
  // Scratch holds x and y in turn, so index 2 is the second point's x: 5 x 2 plus the offset 10 x
  // 2.
  EXPECT_EQ(cht_ctx().scratch[2], 30);
  EXPECT_EQ(at(10, 20), ink(PEN));
  EXPECT_EQ(at(30, 30), ink(PEN));
  EXPECT_EQ(at(20, 20), 0) << "a hollow brush";
  EXPECT_EQ(pts[2], 15) << "the caller's points stay";
}

TEST_F(ChtLineTest, ShapesThatCannotBeScaledSafelyAreLeftOut) {
  parms.sx = parms.sy = 2.0f;
  const int32_t more = int32_t(cht_ctx().scratch_capacity) + 1;
  std::vector<int32_t> many;
  // The coordinates stay tiny, so only the number of points can be the cause of the refusal.
  for (int i = 0; i < more; ++i) many.insert(many.end(), {i % 20, i % 2});
  cht_draw_polygon(chart.get(), &parms, many.data(), more, pen(1), brush(0));
  EXPECT_EQ(cht_rend_err().code, -18) << "more points than the scratch buffer holds";
  cht_rend_err() = cht_err_rec{};
  // The second x becomes 20 + 19990 x 2 = 40000, past 32767; cut to 16 bits it would turn into
  // -25536 and draw a wrong line.
  const int32_t huge[] = {10, 10, 20000, 10, 10, 30};
  cht_draw_polygon(chart.get(), &parms, huge, 3, pen(1), brush(0));
  EXPECT_EQ(cht_rend_err().code, -9);
  cht_rend_err() = cht_err_rec{};
  cht_draw_polyline(chart.get(), &parms, 0, huge, 3, pen(1));
  EXPECT_EQ(cht_rend_err().code, -9) << "never wrapped into 16 bits";
  cht_rend_err() = cht_err_rec{};
  cht_draw_polyline(chart.get(), &parms, 0, huge, 0, pen(1));
  EXPECT_EQ(cht_rend_err().code, -9) << "no points";
  EXPECT_EQ(count_ink(PEN) + count_ink(FILL), 0);
}

TEST_F(ChtLineTest, StyledPolygonIsFilledThenOutlinedByItsStyle) {
  parms.sx = parms.sy = 2.0f;
  parms.width_scale = 3.0f;
  const int32_t pts[] = {5, 5, 15, 5, 15, 15};
  cht_draw_polygon(chart.get(), &parms, pts, 3, pen(2, DASH, 1), brush(0));
  EXPECT_EQ(at(27, 15), ink(FILL)) << "filled under a null pen";
  int top = 0;  // the dashed outline along the scaled top edge (10, 10) to (30, 10)
  for (int x = 10; x < 30; ++x) top += at(x, 10) == ink(PEN) || at(x, 9) == ink(PEN) || at(x, 11) == ink(PEN);
  EXPECT_GT(top, 6) << "the outline takes the scaled points";
  // The outline is stroked from points that are already scaled, so its own scale must be 1 or they
  // would be scaled twice. The width scale is still 3, because the pen's width has not been
  // multiplied yet.
  EXPECT_EQ(cht_stroke_state().parms.sx, 1.0f);
  EXPECT_EQ(cht_stroke_state().parms.width_scale, 3.0f);
  EXPECT_EQ(cht_stroke_cont_rec().valid, 0);
}

TEST_F(ChtLineTest, HatchedPolygonHandsItsRegionOverAndIsOutlinedOnce) {
  parms.width_scale = 2.0f;
  const int32_t pts[] = {10, 10, 30, 10, 30, 30, 10, 30};
  cht_draw_polygon(chart.get(), &parms, pts, 4, pen(2, cht_line_style::NUL, 1), brush(15));
  EXPECT_EQ(cht_rend_err().code, 0);
  // The null pen leaves the hatch alone in the bitmap's record: two values for each pixel of a
  // region that takes in 10 to 29 both ways, without the far edges.
  EXPECT_EQ(filled().size(), size_t(20 * 20 * 2)) << "the hatch paints the polygon's region";
  std::fill(px.begin(), px.end(), 0);
  cht_draw_polygon(chart.get(), &parms, pts, 4, pen(2, 0, 1), brush(15));
  std::vector<uint8_t> hatched = px;
  // Keeps only the outline's ink, so the whole bitmap can be compared with the hollow polygon
  // drawn next.
  for (uint8_t& p : hatched) p = p == ink(PEN) ? p : 0;
  std::fill(px.begin(), px.end(), 0);
  cht_draw_polygon(chart.get(), &parms, pts, 4, pen(2, 0, 1), brush(1));
  EXPECT_EQ(px, hatched) << "the same outline as an unhatched polygon";
  EXPECT_GT(count_ink(PEN), 80) << "four pixels wide";
}

TEST_F(ChtLineTest, FailedSelectionEmptiesTheCachesAndLeavesTheShapeOut) {
  const cht_mf_hooks h{TestPools::get().small, font_dir, font_face, ppi, colour, open_file, read_file, seek_file,
                       close_file, done, nullptr};
  cht_mf_set_hooks(&h);
  const int32_t pts[] = {10, 10, 30, 10, 30, 30};
  cht_draw_polygon(chart.get(), &parms, pts, 3, pen(1), brush(0));
  // The caches must hold tools first, or finding them empty after the failure would prove nothing.
  ASSERT_FALSE(cht_ctx().pens.tools.empty());
  ASSERT_FALSE(cht_ctx().brushes.tools.empty());
  std::fill(px.begin(), px.end(), 0);
  {
    PoolDrain dry(TestPools::get().small);
    // Width 2 differs from the cached pen, so a new one has to be made while the small pool is
    // drained. The drain ends with the block, before the checks.
    cht_draw_polygon(chart.get(), &parms, pts, 3, pen(2), brush(0));
  }
  EXPECT_EQ(cht_rend_err().code, -(5 * 256 + CHT_MF_NOMEM));
  EXPECT_TRUE(cht_ctx().pens.tools.empty());
  EXPECT_TRUE(cht_ctx().brushes.tools.empty());
  EXPECT_EQ(cht_ctx().brushes.dc, &dc);
  EXPECT_EQ(count_ink(PEN) + count_ink(FILL), 0);
}

// A shape of the test that draws its points through the polyline or polygon routine.
class PolyShape : public cht_obj {
 public:
  PolyShape(std::vector<int32_t> p, bool filled) : pts(std::move(p)), filled(filled) {}
  // Answers 1 even when the routine left the shape out; the failure reaches the chart's answer
  // through the error record.
  int32_t draw(const cht_draw_parms* parms) override {
    const cht_pen pen{ChtLineTest::PEN, 1, 0, 0};
    cht_brush brush;
    brush.colour = ChtLineTest::FILL;
    if (filled)
      cht_draw_polygon(get_chart(), parms, pts.data(), int32_t(pts.size() / 2), pen, brush);
    else
      cht_draw_polyline(get_chart(), parms, 0, pts.data(), int32_t(pts.size() / 2), pen);
    return 1;
  }
  std::vector<int32_t> pts;
  bool filled;
};

TEST_F(ChtLineTest, BadShapeIsLeftOutTheRestDrawnAndTheDrawAnswersZero) {
  // The fixture's paint is ended before the chart draws as a whole. It is begun again, with its
  // targets, after the last check.
  cht_mf_end_paint(&dc);
  // Placed first on purpose for the check below: x 40000 doubled is out of range, and the square
  // after it must still be drawn.
  chart->add_child(new PolyShape({10, 10, 40000, 10}, false));
  chart->add_child(new PolyShape({10, 10, 30, 10, 30, 30, 10, 30}, true));
  parms.sx = parms.sy = 2.0f;
  parms.flags = 0x100;
  EXPECT_EQ(chart->draw(&parms), 0);
  EXPECT_EQ(cht_rend_err().code, -9);
  EXPECT_EQ(at(40, 40), ink(FILL)) << "the good shape is drawn";
  EXPECT_TRUE(cht_ctx().brushes.tools.empty()) << "every draw ends with empty caches";
  chart->children[0]->flags |= cht_obj::HIDDEN;
  EXPECT_EQ(chart->draw(&parms), 1) << "a clean draw answers 1 again";
  // The test does not reset the record between the two draws, so the chart's draw must clear the
  // earlier -9 itself.
  EXPECT_EQ(cht_rend_err().code, 0);
  cht_mf_begin_paint(&dc);
  cht_ctx_set_targets(&parms, &chart->palette);
}

}  // namespace
