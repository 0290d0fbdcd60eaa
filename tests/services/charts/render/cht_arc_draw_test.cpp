// Ellipses, arcs, chords and pies: the scaled box, the small-shape fallbacks, the pie outline,
// the hatch regions of chords and pies, the hand-over of styled outlines, and Pillow's ellipses,
// chords and pies on the same boxes (python3-pil).
#include "cht_arc_draw.h"

#include <gtest/gtest.h>

#include <cmath>

#include <memory>

#include "cht_line.h"
#include "cht_draw_fixture.h"
#include "gfx.h"

using namespace rend_test;

namespace {

// Width and height of the test bitmap in pixels, one byte each. Pixel (x, y) is read as entry y *
// N + x, and a mask file is N * N bytes long, so a change here also changes the size passed to the
// Python script.
constexpr int N = 128;

class ChtArcTest : public ChtDrawTest<N> {
 protected:
  // The pixels the drawing leaves, the bitmap cleared before and after.
  template <typename F>
  std::vector<uint8_t> pixels(F draw) {
    // Clearing before the drawing gives a blank start, and clearing after it lets the next shape
    // do without. The bitmap is the one thing reset: scale, error record, dash record and selected
    // tools carry over between calls, and several tests depend on that.
    std::fill(px.begin(), px.end(), 0);
    draw();
    std::vector<uint8_t> out = px;
    std::fill(px.begin(), px.end(), 0);
    return out;
  }
  // The drawing layer's own shape with the pen and brush selected directly.
  template <typename F>
  std::vector<uint8_t> layer_pixels(const cht_pen& p, const cht_brush& b, F draw) {
    return pixels([&]() {
      // The tools are selected by hand because the layer's shape functions take no pen or brush.
      // This makes the reference picture independent of the selection done inside the chart
      // functions under test.
      cht_select_tools(p, &b);
      draw();
    });
  }
  // The fields are colour, width, style and the scaled-width flag. Style 0 is the plain solid
  // line, which the layer can draw itself; the styled pens take the stroke or symbol path.
  static cht_pen pen(int32_t style = 0) { return cht_pen{PEN, 1, style, 0}; }
  static int inked(const std::vector<uint8_t>& v) {
    int n = 0;
    for (uint8_t p : v) n += p != 0;
    return n;
  }
};

TEST(ChtPiePolygon, Quadrants) {
  struct Case {
    // Since y grows downwards, quadrant 1 is the upper right. Each quadrant owns the half axis at
    // its counter-clockwise end: straight up (50, 40) is 1, left (40, 50) is 2, down (50, 60) is 3
    // and right (60, 50) is 4. The centre itself counts as 4.
    int32_t x, y, q;
  } cases[] = {{60, 40, 1}, {50, 40, 1}, {40, 40, 2}, {40, 50, 2}, {40, 60, 3}, {50, 60, 3}, {60, 60, 4}, {60, 50, 4},
               {50, 50, 4}};
  for (const Case& c : cases) EXPECT_EQ(cht_quadrant(c.x, c.y, 50, 50), c.q) << c.x << "," << c.y;
}

TEST(ChtPiePolygon, CornersPassedCounterClockwise) {
  const int32_t s[2] = {93, 25}, e[2] = {75, 7};
  // Room for eight points, which the second call needs in full: the centre, both ends and five
  // corners.
  int32_t out[16];
  // The polygon runs centre, start, box corners, end. Both points lie in quadrant 1, and going
  // counter-clockwise from (93, 25) to (75, 7) passes the one corner (100, 0).
  ASSERT_EQ(cht_pie_polygon(0, 0, 100, 100, s, 1, e, 1, out), 4);
  const std::vector<int32_t> four(out, out + 8);
  EXPECT_EQ(four, (std::vector<int32_t>{50, 50, 93, 25, 100, 0, 75, 7}));
  // With the ends swapped the quadrants are still equal, but the end now lies behind the start, so
  // the walk goes all the way round. Corner (100, 0) is listed twice, first after the start and
  // again before the end.
  ASSERT_EQ(cht_pie_polygon(0, 0, 100, 100, e, 1, s, 1, out), 8);
  const std::vector<int32_t> eight(out, out + 16);
  EXPECT_EQ(eight, (std::vector<int32_t>{50, 50, 75, 7, 100, 0, 0, 0, 0, 100, 100, 100, 100, 0, 93, 25}));
  // The top point belongs to quadrant 1 and the left one to quadrant 2. The corner of the start's
  // own quadrant, (100, 0), is therefore listed as well, before (0, 0).
  const int32_t top[2] = {50, 0}, left[2] = {0, 50};
  ASSERT_EQ(cht_pie_polygon(0, 0, 100, 100, top, 1, left, 2, out), 5);
  const std::vector<int32_t> five(out, out + 10);
  EXPECT_EQ(five, (std::vector<int32_t>{50, 50, 50, 0, 100, 0, 0, 0, 0, 50}));
}

TEST_F(ChtArcTest, OddBoxLosesOnePixel) {
  const auto mine = pixels([&]() { cht_draw_ellipse(chart.get(), &parms, 0, 0, 5, 5, pen(), brush(1)); });
  const auto layer = layer_pixels(pen(), brush(1), [&]() { cht_mf_ellipse(&dc, 0, 0, 4, 4); });
  EXPECT_GT(inked(mine), 0);
  EXPECT_EQ(mine, layer) << "the box (0, 0, 5, 5) is drawn as (0, 0, 4, 4)";
  EXPECT_EQ(cht_rend_err().code, 0);
}

TEST_F(ChtArcTest, EllipseScaledToOnePointIsAOnePixelLine) {
  // The corners (100, 200) and (104, 204) scale to (10, 20) and (10.4, 20.4), which is the same
  // whole pixel, so the box has no extent left.
  parms.sx = parms.sy = 0.1f;
  const auto mine = pixels([&]() { cht_draw_ellipse(chart.get(), &parms, 100, 200, 104, 204, pen(), brush(0)); });
  EXPECT_EQ(inked(mine), 1);
  EXPECT_EQ(mine[size_t(20) * N + 10], ink(PEN)) << "at (10, 20)";
}

TEST_F(ChtArcTest, ScaledEllipseAboutItsCentre) {
  parms.sx = 2.0f;
  parms.sy = 3.0f;
  // The axes scale separately: centre (20, 15) goes to (40, 45) and the half sizes 10 and 5 become
  // 20 and 15. That gives the box (20, 30, 60, 60) used for the reference.
  const auto mine = pixels([&]() { cht_draw_ellipse(chart.get(), &parms, 10, 10, 30, 20, pen(), brush(0)); });
  const auto layer = layer_pixels(pen(), brush(0), [&]() { cht_mf_ellipse(&dc, 20, 30, 60, 60); });
  EXPECT_EQ(mine, layer);
}

TEST_F(ChtArcTest, ArcWithoutARayOrTooSmallIsADotAtTheTopLeft) {
  const auto dot = layer_pixels(pen(), brush(1), [&]() { cht_mf_ellipse(&dc, 10, 10, 11, 11); });
  EXPECT_EQ(inked(dot), 1);
  EXPECT_EQ(dot[size_t(10) * N + 10], ink(PEN)) << "the layer's dot lies at the corner";
  // A valid dash record is planted first, so that the check after the loop can tell whether
  // drawing the dot cleared it.
  cht_stroke_cont_set(pen(DASH), 0, 0);
  struct Case {
    int32_t box[4], s[2], e[2];
    const char* what;
  } cases[] = {
      {{10, 10, 50, 50}, {30, 30}, {50, 10}, "start at the centre"},
      {{10, 10, 50, 50}, {50, 10}, {30, 30}, "end at the centre"},
      {{10, 10, 12, 12}, {12, 10}, {10, 12}, "a 2 x 2 box"},
  };
  // One reference dot serves the three cases because each box has its top left corner at (10, 10).
  for (const Case& c : cases) {
    const auto mine = pixels([&]() {
      cht_draw_arc(chart.get(), &parms, c.box[0], c.box[1], c.box[2], c.box[3], c.s[0], c.s[1], c.e[0], c.e[1], pen());
    });
    EXPECT_EQ(mine, dot) << c.what;
  }
  EXPECT_EQ(cht_stroke_cont_rec().valid, 1) << "the dot leaves the dash record alone";
  EXPECT_EQ(cht_rend_err().code, 0);
}

TEST_F(ChtArcTest, SolidArcWithEqualEndsIsTheWholeEllipseUnfilled) {
  cht_brush solid = brush(0);
  cht_select_tools(pen(), &solid);  // a solid brush selected before must not fill it
  // The helper selects no tools, so the solid brush chosen above is still in the device context
  // when the arc starts. The reference uses brush style 1, which is hollow.
  const auto mine = pixels([&]() { cht_draw_arc(chart.get(), &parms, 10, 10, 50, 50, 50, 10, 50, 10, pen()); });
  const auto layer = layer_pixels(pen(), brush(1), [&]() { cht_mf_ellipse(&dc, 10, 10, 50, 50); });
  EXPECT_EQ(mine, layer);
  EXPECT_EQ(mine[size_t(30) * N + 30], 0) << "unfilled";
}

TEST_F(ChtArcTest, PointBesideTheCentreStartsOnItsDiagonal) {
  // Box (10, 10, 50, 50): centre (30, 30), W = 40.
  const auto mine = pixels([&]() { cht_draw_arc(chart.get(), &parms, 10, 10, 50, 50, 31, 29, 10, 30, pen()); });
  // The start (31, 29) is one pixel right of and one above the centre. Moving W = 40 along that
  // diagonal gives (30 + 40, 30 - 40) = (70, -10), and the two arcs must agree pixel for pixel.
  const auto layer = pixels([&]() { cht_draw_arc(chart.get(), &parms, 10, 10, 50, 50, 70, -10, 10, 30, pen()); });
  // More than 20 pixels rules out that both pictures are blank or just the one-pixel dot, which
  // would also compare equal.
  EXPECT_GT(inked(mine), 20);
  EXPECT_EQ(mine, layer);
  EXPECT_EQ(cht_stroke_cont_rec().valid, 0);
}

TEST_F(ChtArcTest, SmallPieIsDrawnAsAnEllipse) {
  const auto pie = pixels([&]() { cht_draw_pie(chart.get(), &parms, 10, 10, 12, 12, 12, 10, 10, 10, pen(), brush(0)); });
  const auto ell = pixels([&]() { cht_draw_ellipse(chart.get(), &parms, 10, 10, 12, 12, pen(), brush(0)); });
  EXPECT_GT(inked(ell), 0);
  EXPECT_EQ(pie, ell);
  // A chord treats a point near the centre differently from an arc: (31, 31) is one pixel off (30,
  // 30) on both axes, and the whole filled ellipse is drawn where an arc would start on the
  // diagonal.
  const auto chord = pixels([&]() {
    cht_draw_chord(chart.get(), &parms, 10, 10, 50, 50, 31, 31, 50, 10, pen(), brush(0));
  });
  const auto whole = pixels([&]() { cht_draw_ellipse(chart.get(), &parms, 10, 10, 50, 50, pen(), brush(0)); });
  EXPECT_EQ(chord, whole) << "a start within two pixels of the centre";
}

TEST_F(ChtArcTest, SolidPieFillsItsQuarter) {
  // From the right (90, 50) counter-clockwise to the top (50, 10): the upper right quarter.
  cht_draw_pie(chart.get(), &parms, 10, 10, 90, 90, 90, 50, 50, 10, pen(), brush(0));
  EXPECT_EQ(cht_rend_err().code, 0);
  // The four probes lie 15 pixels from the centre on both axes, one per quarter. Their distance of
  // about 21 is well inside the radius of 40, so an empty probe means the wrong quarter was left
  // out, not that the outline was missed.
  EXPECT_EQ(at(65, 35), ink(FILL));
  EXPECT_EQ(at(35, 35), 0);
  EXPECT_EQ(at(35, 65), 0);
  EXPECT_EQ(at(65, 65), 0);
}

TEST_F(ChtArcTest, HatchedChordLiesOnTheArcsSideOfItsChord) {
  // Box (0, 0, 100, 100); chord line from (100, 50) to (50, 0): y = x - 50.
  // Null outlines: the hatch alone paints each region.
  const cht_pen none = pen(cht_line_style::NUL);
  cht_draw_chord(chart.get(), &parms, 0, 0, 100, 100, 100, 50, 50, 0, none, brush(15));
  const auto small = filled();
  // These shapes are drawn without the helper, so the bitmap has to be cleared by hand or the
  // second region would include the first.
  std::fill(px.begin(), px.end(), 0);
  cht_draw_chord(chart.get(), &parms, 0, 0, 100, 100, 50, 0, 100, 50, none, brush(15));
  const auto large = filled();
  EXPECT_EQ(cht_rend_err().code, 0);
  // The lists hold x and y in turn, so 200 entries are 100 pixels. By geometry the small part is
  // 1963 - 1250 = 713 pixels and the large one 7854 - 713 = 7141, about ten times as many, which
  // leaves the factor 4 below a wide margin.
  ASSERT_GT(small.size(), 200u);
  EXPECT_GT(large.size(), 4 * small.size()) << "270 degrees: the larger part";
  int wrong = 0;
  // Above the line means a smaller y. At x = 90 the line is at y = 40, and a pixel down to y = 41
  // passes, one pixel of slack for rounding. The check for the large part mirrors this.
  for (size_t i = 0; i < small.size(); i += 2) wrong += small[i + 1] > small[i] - 50 + 1;
  EXPECT_EQ(wrong, 0) << "90 degrees: only above the chord line, where the arc is";
  wrong = 0;
  for (size_t i = 0; i < large.size(); i += 2) wrong += large[i + 1] < large[i] - 50 - 1;
  EXPECT_EQ(wrong, 0) << "270 degrees: only below it, where the arc is";
}

TEST_F(ChtArcTest, HatchedPieIsTheEllipseCutByItsOutline) {
  cht_draw_pie(chart.get(), &parms, 0, 0, 100, 100, 100, 50, 50, 0, pen(cht_line_style::NUL), brush(15));
  EXPECT_EQ(cht_rend_err().code, 0);
  int wrong = 0;
  const auto in = filled();
  // The quarter starts at the centre (50, 50) and extends right and up, so x below 49 or y above
  // 51 is outside it, again with one pixel of slack.
  for (size_t i = 0; i < in.size(); i += 2) wrong += in[i] < 49 || in[i + 1] > 51;
  EXPECT_EQ(wrong, 0) << "the upper right quarter";
  EXPECT_GT(in.size(), 2u * 1700) << "about a quarter of the disc (1963 pixels)";
}

TEST_F(ChtArcTest, StyledOutlinesGoToTheStrokeAndThePlacer) {
  chart->scale = 5000.0f;  // a style's size factor needs the chart's scale
  cht_draw_ellipse(chart.get(), &parms, 10, 10, 50, 30, pen(DASH), brush(0));
  // Dashes on the ellipse of centre (30, 20) and radii (20, 10), nothing off it.
  int on = 0, off = 0;
  for (int y = 0; y < N; ++y)
    for (int x = 0; x < N; ++x) {
      if (at(x, y) != ink(PEN)) continue;
      // Dividing by the radii turns the ellipse into the unit circle, so r is 1 on the outline.
      // The tolerance of 0.15 is 3 pixels at the left and right ends but 1.5 at the top and
      // bottom.
      const double u = (x - 30) / 20.0, v = (y - 20) / 10.0, r = std::sqrt(u * u + v * v);
      (std::fabs(r - 1.0) < 0.15 ? on : off)++;
    }
  EXPECT_GT(on, 30) << "dashed";
  EXPECT_EQ(off, 0);
  EXPECT_LT(on, 110) << "with gaps";
  EXPECT_GT(count_ink(FILL), 0) << "filled under a null pen";
  EXPECT_EQ(cht_stroke_cont_rec().valid, 0) << "an ellipse ends the dash pattern";

  std::fill(px.begin(), px.end(), 0);
  // Half scale turns the box into (0, 0, 100, 100) with centre (50, 50), start (100, 50) and end
  // (50, 0). These points are already scaled when handed to the stroke, so its copy of the
  // parameters must hold scale 1 or they would be halved twice.
  parms.sx = parms.sy = 0.5f;
  cht_draw_pie(chart.get(), &parms, 0, 0, 200, 200, 200, 100, 100, 0, pen(DASH), brush(1));
  EXPECT_EQ(cht_stroke_state().parms.sx, 1.0f) << "scaled, for a copy of the draw at scale 1";
  int up = 0, right = 0;  // dashes along both radii from the centre (50, 50)
  for (int i = 2; i < 48; ++i) {
    // A radius may land on either of the two pixel lines next to the centre, so both 49 and 50 are
    // looked at. The loop stays two pixels away from the rim and the centre, where other edges
    // would count too.
    up += at(50, i) == ink(PEN) || at(49, i) == ink(PEN);
    right += at(100 - i, 50) == ink(PEN) || at(100 - i, 49) == ink(PEN);
  }
  EXPECT_GT(up, 10);
  EXPECT_GT(right, 10);
  EXPECT_EQ(cht_stroke_cont_rec().valid, 1) << "valid at the last edge point";
  EXPECT_EQ(cht_stroke_cont_rec().box.x1, 97);

  // Symbols along the arc from the right (50, 30) to the top (30, 10) of the circle about (30, 30).
  std::fill(px.begin(), px.end(), 0);
  parms.sx = parms.sy = 1.0f;
  cht_draw_arc(chart.get(), &parms, 10, 10, 50, 50, 50, 30, 30, 10, pen(SYMBOL));
  EXPECT_EQ(cht_rend_err().code, 0);
  EXPECT_EQ(cht_stroke_cont_rec().valid, 0);
  int near = 0, far = 0;
  for (int y = 0; y < N; ++y)
    for (int x = 0; x < N; ++x) {
      if (at(x, y) != ink(PEN)) continue;
      // Symbols have some width, so a pixel may lie 3.5 off the radius of 20 and 3 beyond the
      // quarter's two straight edges.
      const double r = std::hypot(x - 30.0, y - 30.0);
      (std::fabs(r - 20) <= 3.5 && x >= 27 && y <= 33 ? near : far)++;
    }
  EXPECT_GT(near, 20);
  EXPECT_EQ(far, 0) << "only on the upper right quarter";
  // A chord's symbols run along the arc and along its chord line.
  std::fill(px.begin(), px.end(), 0);
  cht_draw_chord(chart.get(), &parms, 10, 10, 50, 50, 50, 30, 30, 10, pen(SYMBOL), brush(1));
  int chord = 0;
  for (int i = 0; i <= 20; ++i) chord += at(50 - i, 30 - i) == ink(PEN);  // from (50, 30) to (30, 10)
  EXPECT_GT(chord, 5);
}

TEST_F(ChtArcTest, ShapesOutsideTheLayersRangeAreLeftOut) {
  parms.sx = parms.sy = 4.0f;
  // The right edge scales to 10000 * 4 = 40000, more than a signed 16-bit coordinate holds.
  cht_draw_ellipse(chart.get(), &parms, 0, 0, 10000, 10, pen(), brush(0));
  EXPECT_EQ(cht_rend_err().code, -9);
  // The record is reset so that the next -9 is known to come from the pie.
  cht_rend_err() = cht_err_rec{};
  // Here the box is small, 40 by 40 after scaling, but the start point reaches 9000 * 4 = 36000.
  // The ray points are range checked as well as the box.
  cht_draw_pie(chart.get(), &parms, 0, 0, 10, 10, 9000, 0, 0, 10, pen(), brush(0));
  EXPECT_EQ(cht_rend_err().code, -9);
  cht_rend_err() = cht_err_rec{};
  parms.sx = parms.sy = 1.0f;
  cht_draw_chord(chart.get(), &parms, 10, 10, 10, 90, 10, 10, 10, 90, pen(), brush(0));
  EXPECT_EQ(cht_rend_err().code, 0) << "a box without width is drawn as its ellipse, never divided by";
  // The bitmap is not cleared in this test, so this also shows that neither refused shape left a
  // partial fill.
  EXPECT_EQ(count_ink(FILL), 0);
}

TEST_F(ChtArcTest, CurvedShapesMatchPillowsOnTheSameBoxes) {
  struct Case {
    const char* kind;
    int32_t box[4], s[2], e[2];
  } cases[] = {
      {"ellipse", {10, 10, 110, 80}, {0, 0}, {0, 0}},
      {"ellipse", {4, 4, 64, 64}, {0, 0}, {0, 0}},
      {"ellipse", {20, 40, 120, 60}, {0, 0}, {0, 0}},
      {"chord", {10, 10, 110, 110}, {110, 60}, {60, 10}},   // 90 degrees
      {"chord", {10, 10, 110, 110}, {60, 10}, {110, 60}},   // 270 degrees
      {"chord", {10, 10, 110, 110}, {100, 20}, {10, 80}},
      {"pie", {10, 10, 110, 110}, {110, 60}, {60, 10}},
      {"pie", {10, 10, 110, 110}, {60, 10}, {110, 60}},
      {"pie", {10, 10, 110, 110}, {20, 100}, {100, 100}},
  };
  const std::string dir = kf::root() + "/pil";
  std::filesystem::create_directories(dir);
  const std::string list = dir + "/shapes.txt";
  {
    // The inner block closes the list before the script starts; otherwise its last lines could
    // still sit in the stream's buffer.
    std::ofstream out(list);
    int i = 0;
    for (const Case& c : cases) {
      const auto mask = pixels([&]() {
        const std::string k = c.kind;
        if (k == "ellipse")
          cht_draw_ellipse(chart.get(), &parms, c.box[0], c.box[1], c.box[2], c.box[3], pen(), brush(0));
        else if (k == "chord")
          cht_draw_chord(chart.get(), &parms, c.box[0], c.box[1], c.box[2], c.box[3], c.s[0], c.s[1], c.e[0], c.e[1],
                         pen(), brush(0));
        else
          cht_draw_pie(chart.get(), &parms, c.box[0], c.box[1], c.box[2], c.box[3], c.s[0], c.s[1], c.e[0], c.e[1],
                       pen(), brush(0));
      });
      const std::string file = dir + "/mask" + std::to_string(i++) + ".raw";
      std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(mask.data()), N * N);
      // One line per shape: kind, eight numbers, mask path. Ellipses write their unused zero
      // points too, so the number of fields stays the same.
      out << c.kind;
      for (int32_t v : {c.box[0], c.box[1], c.box[2], c.box[3], c.s[0], c.s[1], c.e[0], c.e[1]}) out << ' ' << v;
      out << ' ' << file << '\n';
    }
  }
  // A refused shape would leave a blank mask, so errors are ruled out before the comparison.
  ASSERT_EQ(cht_rend_err().code, 0);
  const std::string cmd = std::string("/usr/bin/python3 ") + CHT_ARC_PIL + " " + list + " " + std::to_string(N);
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  // The script's answers are matched to the cases by order alone, one pair of numbers per line of
  // the list. The starting values 0 and 99 would fail both limits.
  for (const Case& c : cases) {
    double iou = 0;
    int worst = 99;
    ASSERT_EQ(fscanf(p, "%lf %d", &iou, &worst), 2) << c.kind;
    EXPECT_GE(iou, 0.97) << c.kind << " " << c.box[0] << "," << c.box[1] << " " << c.s[0] << "," << c.s[1];
    EXPECT_LE(worst, 1) << c.kind << " " << c.box[0] << "," << c.box[1] << " " << c.s[0] << "," << c.s[1];
  }
  EXPECT_EQ(pclose(p), 0);
}

}  // namespace
