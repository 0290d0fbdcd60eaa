// Table interpolation, fonts by height, the readouts' rounding, arc geometry and the recorded
// drawing calls of the markers, the bevel, the sector, the failure cross and the text helpers.
#include "gdi_gauge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fake_fixture.h"
#include "gauge_test_util.h"
#include "gdi_draw_util.h"
#include "mth.h"

namespace {

// Each row holds an input, an output and a shape exponent, and the exponent of the segment's end
// row bends the curve: in sq, 50 is half of 0..100, so the result is 10 * 0.5^2 = 2.5. Inputs
// outside the table take the output of the nearest end row, whichever way the rows run.
TEST(Interp, AscendingDescendingAndShapedSegments) {
  const utl_interp_row lin[] = {{0, 0, 1}, {10, 100, 1}};
  const utl_interp_row sq[] = {{0, 0, 1}, {100, 10, 2}};
  const utl_interp_row desc[] = {{10, 100, 1}, {0, 0, 1}};
  const utl_interp_row three[] = {{0, 0, 1}, {10, 100, 1}, {20, 0, 1}};
  const struct {
    const utl_interp_row* rows;
    uint32_t n;
    float x, want;
  } cases[] = {
      {lin, 2, 5, 50},   {lin, 2, -1, 0},     {lin, 2, 10, 100},  {lin, 2, 11, 100}, {sq, 2, 50, 2.5f},
      {desc, 2, 5, 50},  {desc, 2, 11, 100},  {desc, 2, -1, 0},   {three, 3, 15, 50}, {three, 3, 10, 100},
  };
  for (const auto& c : cases) EXPECT_FLOAT_EQ(utl_interp_tbl(c.x, c.rows, c.n), c.want) << c.x;
  // A count of 0 must give 0, although the row pointer is valid.
  EXPECT_EQ(utl_interp_tbl(1, lin, 0), 0.0f);
}

// The cases sit on and just past the limits: 8, 10, 14, 16 and 20 still belong to the smaller
// font, and half a unit more moves to the next. A height of 0 or below gets font 5, the one for 17
// to 20, not the smallest.
TEST(FontForHeight, Thresholds) {
  const struct {
    float h;
    uint32_t font;
  } cases[] = {{0, 5}, {-3, 5}, {0.5f, 0}, {8, 0}, {8.5f, 1}, {10, 1}, {12.5f, 2},
               {13, 3}, {14, 3}, {14.5f, 4}, {16, 4}, {17, 5}, {20, 5}, {20.5f, 6}};
  for (const auto& c : cases) EXPECT_EQ(gdi_get_fnt_for_hght(c.h), c.font) << c.h;
}

// The step is 10 here, so the plain switching point between 10 and 20 is 15. The percentage moves
// that point away from the previous value by a share of the half step: coming from 10 at 50 per
// cent it lies at 15 + 2.5 = 17.5, so 17.6 goes to 20. At 100 per cent both 19 from 10 and 11 from
// 20 stay where they were.
TEST(RoundHyst, KeepsTheOldSideByThePercentage) {
  const struct {
    float value, previous, percent, want;
  } cases[] = {
      {14.9f, 0, 0, 10},  {15.1f, 0, 0, 20},  {15, 20, 0, 20},    {14.9f, 20, 0, 10},
      {19, 10, 100, 10},  {11, 20, 100, 20},  {19, 10, 250, 10},  {12, 10, 50, 10}, {17.6f, 10, 50, 20},
      {20, 0, 0, 20},
  };
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(utl_round_hyst(c.value, c.previous, c.percent, 10), c.want) << c.value << " " << c.previous
                                                                                 << " " << c.percent;
}

TEST(ArcStrip, PairsPerStepAndTheEnd) {
  // Room for 16 vertices: three floats each for the position and two each for the texture point.
  // The last argument of the builder counts vertices, not floats or pairs.
  float v[3 * 16], t[2 * 16];
  EXPECT_EQ(gdi_bld_arc_strip(100, 50, 10, 5, 0, 90, 30, v, t, 16), 8);
  // The pairs at 0, 30, 60 and the end, 90 degrees; texture (k, 0) and (k, 1).
  const float deg[] = {0, 30, 60, 90};
  // A pair takes six position floats and four texture floats. Its first vertex lies on the radius
  // 10 and its second on 10 + 5 = 15, so the 5 is a width added outwards and not a second radius.
  for (int k = 0; k < 4; ++k) {
    const float a = deg[k] * 0.017453292519943334f;
    EXPECT_NEAR(v[6 * k], 100 + 10 * std::cos(a), 1e-4) << k;
    EXPECT_NEAR(v[6 * k + 1], 50 + 10 * std::sin(a), 1e-4) << k;
    EXPECT_NEAR(v[6 * k + 3], 100 + 15 * std::cos(a), 1e-4) << k;
    EXPECT_NEAR(v[6 * k + 4], 50 + 15 * std::sin(a), 1e-4) << k;
    EXPECT_EQ(t[4 * k], float(k));
    EXPECT_EQ(t[4 * k + 1], 0.0f);
    EXPECT_EQ(t[4 * k + 3], 1.0f);
  }
  // A room of 5 vertices takes two pairs; a step of 0 builds nothing.
  EXPECT_EQ(gdi_bld_arc_strip(0, 0, 1, 1, 0, 90, 30, v, t, 5), 4);
  // A step of 0 would never reach the end angle, so the result has to be an empty strip.
  EXPECT_EQ(gdi_bld_arc_strip(0, 0, 1, 1, 0, 90, 0, v, t, 16), 0);
  float p[2 * 16];
  // This builder takes no step. Five points over 0..30 degrees mean one every 7.5 degrees with
  // both ends included.
  EXPECT_EQ(gdi_bld_arc_pts(0, 0, 1, 0, 30, p, 16), 5);
  EXPECT_EQ(gdi_bld_arc_pts(0, 0, 9.9e24f, 0, 30, p, 16), 0);
}

TEST(ArcPoints, TheSamePointsAsPairsInTwoListsWithinTheirLimit) {
  float pairs[2 * 40], xs[40], ys[40];
  // The weather radar's outer ring: 225 to 315 degrees by 2.8125, the end included.
  const int32_t n = gdi_bld_arc_pts_b(436, 640, 600, 225, 315, 2.8125f, pairs, 40);
  // 90 degrees / 2.8125 is 32 steps, and the end point makes 33.
  ASSERT_EQ(n, 33);
  // The argument order differs between the two builders: here the step comes before the angles and
  // the limit before the lists.
  ASSERT_EQ(gdi_arc_points(436, 640, 600, 2.8125f, 225, 315, 40, xs, ys), n);
  // The comparison is exact, without a tolerance, so both builders must keep computing their
  // points in the same way, down to the rounding.
  for (int32_t k = 0; k < n; ++k) {
    EXPECT_EQ(xs[k], pairs[2 * k]) << k;
    EXPECT_EQ(ys[k], pairs[2 * k + 1]) << k;
  }
  // Point 16 is at 225 + 16 * 2.8125 = 270 degrees. Its sine is -1 and y grows downwards, so it
  // lies 600 above the centre, at y = 40.
  EXPECT_NEAR(ys[16], 640 - 600, 1e-3) << "straight up at 270 degrees";
  // The limit bounds the lists; a step not above 0, an invalid value or a missing list: none.
  xs[5] = -1;
  // From -30 to 30 by 12 there are six points, one more than the limit. The sixth x would be about
  // 8.66, so the -1 put in xs[5] beforehand shows whether it was written.
  EXPECT_EQ(gdi_arc_points(0, 0, 10, 12, -30, 30, 5, xs, ys), 5);
  EXPECT_EQ(xs[5], -1) << "nothing past the limit";
  EXPECT_EQ(gdi_arc_points(0, 0, 10, 0, -30, 30, 40, xs, ys), 0);
  EXPECT_EQ(gdi_arc_points(0, 0, 9.9e24f, 12, -30, 30, 40, xs, ys), 0);
  EXPECT_EQ(gdi_arc_points(0, 0, 10, 12, -30, 30, 40, nullptr, ys), 0);
  EXPECT_EQ(gdi_arc_points(0, 0, 10, 12, -30, 30, 40, xs, nullptr), 0);
}

// Starts each test with a reset display manager and an empty call record. The record is cleared
// last because the set-up steps before it may draw too. Tests that need fonts build the texture
// store themselves.
class Drawing : public FakeKernelTest {
 protected:
  void SetUp() override {
    FakeKernelTest::SetUp();
    cdp_mngr_intf_reset();
    kf::clear_gdi_calls();
  }
  void TearDown() override {
    cdp_mngr_intf_reset();
    FakeKernelTest::TearDown();
  }
  // Compares one recorded primitive with the expected vertices in order. The size check is fatal
  // because the loop indexes both lists, but it leaves only this helper: the calling test goes on.
  static void expect_vertices(const gt::prim& p, int64_t kind, const std::vector<gt::vtx>& want, const char* what) {
    EXPECT_EQ(p.kind, kind) << what;
    ASSERT_EQ(p.v.size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_FLOAT_EQ(p.v[i].x, want[i].x) << what << " " << i;
      EXPECT_FLOAT_EQ(p.v[i].y, want[i].y) << what << " " << i;
      // An expected colour of 0 means "not compared", which lets a list name the colour only at
      // the first vertex.
      if (want[i].colour) {
        EXPECT_EQ(p.v[i].colour, want[i].colour) << what << " " << i;
      }
    }
  }
};

// The box runs from (10, 20) to (110, 70) and the inner corners lie 4 further in, at 14, 24, 106
// and 66. The sides follow as left, top, right, bottom, all sixteen vertices in one primitive.
TEST_F(Drawing, BevelListsItsFourSidesInOrder) {
  gdi_draw_bevel(10, 20, 100, 50, 4);
  const auto p = gt::prims();
  ASSERT_EQ(p.size(), 1u);
  // The outer edge has one colour all round; the inner edge is darker at the left and top and
  // lighter at the right and bottom.
  const int64_t O = 0xFF808080, L = 0xFF404040, H = 0xFFC0C0C0;
  expect_vertices(p[0], 51,
                  {{10, 20, O}, {10, 70, O}, {14, 66, L}, {14, 24, L},
                   {10, 20, O}, {110, 20, O}, {106, 24, L}, {14, 24, L},
                   {110, 20, O}, {110, 70, O}, {106, 66, H}, {106, 24, H},
                   {10, 70, O}, {110, 70, O}, {106, 66, H}, {14, 66, H}},
                  "bevel");
  gt::expect_balanced();
  EXPECT_EQ(kf::gdi_calls().front().name, "enable");
  EXPECT_EQ(kf::gdi_calls().front().args[0], 35);
}

// The fill has to come first, since the bevel covers the box's border and would otherwise be
// painted over.
TEST_F(Drawing, AFrameIsABlackBoxInsideItsBevel) {
  gdi_draw_frame(10, 20, 100, 50, 3);
  const auto p = gt::prims();
  ASSERT_EQ(p.size(), 2u);
  const int64_t B = 0xFF000000;
  expect_vertices(p[0], 51, {{10, 20, B}, {110, 20, B}, {110, 70, B}, {10, 70, B}}, "fill");
  EXPECT_EQ(p[1].kind, 51);
  ASSERT_EQ(p[1].v.size(), 16u);
  // Vertex 2 is the inner lower corner of the bevel's left side: 10 + 3 = 13 across and 70 - 3 =
  // 67 down.
  EXPECT_FLOAT_EQ(p[1].v[2].x, 13) << "the bevel's inner corner at the border's width";
  EXPECT_FLOAT_EQ(p[1].v[2].y, 67);
  gt::expect_balanced();
}

TEST_F(Drawing, MarkersFillThenOutlineThroughTheirPoints) {
  const uint32_t c = 0xFF20A0FE, o = 0xFF000000;
  // The alpha byte stays at FF; only 20, A0 and FE become 10, 50 and 7F. The fan marker's outer
  // points use nine tenths instead, cut to whole numbers: 0x20 * 0.9 = 28.8 gives 0x1C.
  const int64_t s = 0xFF10507F;   // each colour byte halved
  struct shape_case {
    const char* what;
    // A plain function pointer takes only lambdas without captures, so the cases repeat the
    // colours as literals. These must stay equal to c and o above.
    void (*draw)();
    int64_t fill_kind;
    // Proportions behind the points: the pointer's neck starts at 0.7 of its length with a fifth
    // of its width, so kind 0 has y = 50 + 0.7 * 40 = 78 and x = 100 -/+ 2. The needle's steps lie
    // at 0.2 and 0.4 of its length, which gives y = 42 and 34 for kind 1.
    std::vector<gt::vtx> fill, line;
  };
  // Point (100, 50), w 20, h 40.
  const std::vector<shape_case> cases = {
      {"diamond", [] { gdi_draw_diamond(100, 50, 20, 40, 0xFF20A0FE, 0xFF000000); }, 50,
       {{100, 50, c}, {90, 50, s}, {100, 30, s}, {110, 50, s}, {100, 70, s}, {90, 50, s}},
       {{90, 50, o}, {100, 30, o}, {110, 50, o}, {100, 70, o}}},
      {"pointer kind 0 (H = -h)", [] { gdi_draw_pointer(100, 50, 20, 40, 0, 0xFF20A0FE, 0xFF000000); }, 50,
       {{100, 90, c}, {90, 90, s}, {98, 78, s}, {98, 50, s}, {100, 50, c}, {102, 50, s}, {102, 78, s}, {110, 90, s}},
       {{100, 50, o}, {98, 50, o}, {98, 78, o}, {90, 90, o}, {110, 90, o}, {102, 78, o}, {102, 50, o}}},
      {"pointer kind 2 (W = w)", [] { gdi_draw_pointer(100, 50, 20, 40, 2, 0xFF20A0FE, 0xFF000000); }, 50,
       {{80, 50, c}, {80, 30, s}, {86, 46, s}, {100, 46, s}, {100, 50, c}, {100, 54, s}, {86, 54, s}, {80, 70, s}},
       {{100, 50, o}, {100, 46, o}, {86, 46, o}, {80, 30, o}, {80, 70, o}, {86, 54, o}, {100, 54, o}}},
      {"needle kind 1", [] { gdi_draw_needle(100, 50, 20, 40, 1, 0xFF20A0FE, 0xFF000000); }, 52,
       {{90, 34, s}, {90, 10, s}, {95, 42, c}, {95, 10, c}, {100, 50, c}, {100, 10, c}, {105, 42, c}, {105, 10, c},
        {110, 34, s}, {110, 10, s}},
       {{100, 50, o}, {90, 34, o}, {90, 10, o}, {110, 10, o}, {110, 34, o}}},
      {"needle kind 3 (W = -w)", [] { gdi_draw_needle(100, 50, 20, 40, 3, 0xFF20A0FE, 0xFF000000); }, 52,
       {{92, 70, s}, {80, 70, s}, {96, 60, c}, {80, 60, c}, {100, 50, c}, {80, 50, c}, {96, 40, c}, {80, 40, c},
        {92, 30, s}, {80, 30, s}},
       {{100, 50, o}, {92, 70, o}, {80, 70, o}, {80, 30, o}, {92, 30, o}}},
      {"fan marker kind 7 counts as 1", [] { gdi_draw_fan_marker(100, 50, 20, 40, 7, 0xFF20A0FE, 0xFF000000); },
       50, {{100, 50, c}, {110, 10, 0xFF1C90E4}, {100, 10, c}, {90, 10, 0xFF1C90E4}},
       {{100, 50, o}, {110, 10, o}, {90, 10, o}}},
  };
  for (const auto& sc : cases) {
    kf::clear_gdi_calls();
    sc.draw();
    const auto p = gt::prims();
    ASSERT_EQ(p.size(), 2u) << sc.what;
    expect_vertices(p[0], sc.fill_kind, sc.fill, sc.what);
    // The outline lists each corner once, without returning to the first, while the diamond's fill
    // repeats its first rim point to close the shape.
    expect_vertices(p[1], 46, sc.line, sc.what);
    gt::expect_balanced();
  }
}

// The vertex counts tell the shapes apart: 6 is the diamond, 10 the needle, 8 the pointer and 4
// the fan marker, which also serves kinds without a shape of their own, such as 0 and 9. With no
// label text only the fill and the outline are drawn.
TEST_F(Drawing, MarkerPicksItsShapeByKindInBlackOutline) {
  const struct {
    int32_t kind;
    int64_t fill;
    size_t n;
  } cases[] = {{1, 50, 6}, {2, 52, 10}, {3, 50, 8}, {0, 50, 4}, {9, 50, 4}};
  for (const auto& c : cases) {
    kf::clear_gdi_calls();
    gdi_draw_marker(0, 0, 10, 10, c.kind, 0xFFFFFFFF, nullptr, 0);
    const auto p = gt::prims();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].kind, c.fill) << c.kind;
    EXPECT_EQ(p[0].v.size(), c.n) << c.kind;
    EXPECT_EQ(p[1].v[0].colour, 0xFF000000) << c.kind;
  }
}

TEST_F(Drawing, SectorFillsOnlyABandWiderThanOneAndAHalf) {
  // The radii 10 and 9 leave a band 1 wide, below the limit, so the outline is all that is drawn.
  // The second call's 10 and 20 leave 10 and add the fill.
  gdi_draw_sector(0, 0, 10, 9, 0, 30, 0xFFFFFFFF, 0xFF000000);
  auto p = gt::prims();
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].kind, 46);
  EXPECT_EQ(p[0].v.size(), 10u);   // 5 points out, 5 back
  kf::clear_gdi_calls();
  gdi_draw_sector(0, 0, 10, 20, 0, 30, 0xFFFFFFFF, 0xFF000000);
  p = gt::prims();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].kind, 52);
  EXPECT_EQ(p[0].v.size(), 10u);
  // The last fill vertex lies on the second radius at the end angle: 20 * sin(30) = 10.
  EXPECT_NEAR(p[0].v[9].y, 20 * std::sin(30 * 0.017453292519943334), 1e-4);
  gt::expect_balanced();
}

// Both forms of the polyline draw one smoothed, blended line strip through the points in order;
// the gauges' form takes a width and puts it back to 1, the list form leaves the width alone.
TEST_F(Drawing, PolylinesOfPairsAndOfTwoListsDrawOneSmoothedStrip) {
  // The same three points in both layouts, so one expected list serves every case.
  const float pairs[] = {10, 20, 30, 25, 50, 5};
  const float xs[] = {10, 30, 50}, ys[] = {20, 25, 5};
  const std::vector<gt::vtx> want = {{10, 20, 0xFF00FF00}, {30, 25, 0xFF00FF00}, {50, 5, 0xFF00FF00}};
  auto widths = [] {
    std::vector<float> w;
    for (const auto& c : kf::gdi_calls())
      if (c.name == "line_width") w.push_back(c.f[0]);
    return w;
  };
  const struct {
    const char* what;
    // All three pointers are passed to each case so that both overloads fit one signature; a case
    // ignores those it has no use for.
    void (*draw)(const float*, const float*, const float*);
    std::vector<float> widths;
  } cases[] = {
      {"pairs, width 2.5", [](const float* p, const float*, const float*) { gdi_draw_polyline(p, 3, 2.5f, 0xFF00FF00); },
       {2.5f, 1.0f}},
      {"pairs, width 1", [](const float* p, const float*, const float*) { gdi_draw_polyline(p, 3, 1.0f, 0xFF00FF00); },
       {1.0f}},
      {"lists", [](const float*, const float* x, const float* y) { gdi_draw_polyline(x, y, 3, 0xFF00FF00); }, {}},
  };
  for (const auto& c : cases) {
    kf::clear_gdi_calls();
    c.draw(pairs, xs, ys);
    const auto p = gt::prims();
    ASSERT_EQ(p.size(), 1u) << c.what;
    expect_vertices(p[0], 47, want, c.what);
    EXPECT_EQ(widths(), c.widths) << c.what;
    std::vector<int64_t> on;
    for (const auto& k : kf::gdi_calls())
      if (k.name == "enable") on.push_back(k.args[0]);
    // Smoothing and blending are switched on in this order whatever the width, even for the form
    // that sets none.
    EXPECT_EQ(on, (std::vector<int64_t>{35, 38})) << c.what;
    gt::expect_balanced();
  }
  // No points or no lists: nothing is drawn, nothing is enabled.
  kf::clear_gdi_calls();
  gdi_draw_polyline(xs, ys, 0, 0xFFFFFFFF);
  gdi_draw_polyline(xs, nullptr, 3, 0xFFFFFFFF);
  gdi_draw_polyline(nullptr, ys, 3, 0xFFFFFFFF);
  gdi_draw_polyline(nullptr, 3, 1.0f, 0xFFFFFFFF);
  EXPECT_TRUE(kf::gdi_calls().empty());
}

TEST_F(Drawing, FailureCrossAndRing) {
  // The last two arguments are the fractions of the size that lie left of and above the point: 100
  // - 0.5 * 40 = 80 and 100 - 1 * 20 = 80. The box therefore spans 80..120 by 80..100.
  gdi_draw_outlined_rect_at(100, 100, 40, 20, 0.5f, 1.0f);
  auto p = gt::prims();
  ASSERT_EQ(p.size(), 2u);
  expect_vertices(p[0], 45, {{80, 80, 0xFFFF0000}, {120, 100, 0}, {80, 100, 0}, {120, 80, 0}}, "diagonals");
  expect_vertices(p[1], 51, {{80, 80, 0x32FF0000}, {120, 80, 0}, {120, 100, 0}, {80, 100, 0}}, "fill");
  EXPECT_EQ(kf::gdi_count("push_attrib"), 1u);
  EXPECT_EQ(kf::gdi_count("pop_attrib"), 1u);
  kf::clear_gdi_calls();
  gdi_draw_ring(10, 8, 0, 0);
  p = gt::prims();
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].kind, 49);
  // Steps of 1.5 degrees from 0.75 to 360.75 make 240 steps and 241 pairs. The last pair falls on
  // the first again and closes the ring.
  ASSERT_EQ(p[0].v.size(), 2u * 241);
  EXPECT_NEAR(p[0].v[0].x, 10 * std::cos(0.75 * 0.017453292519943334), 1e-4);
  EXPECT_NEAR(p[0].v[481].y, 8 * std::sin(360.75 * 0.017453292519943334), 1e-4);
}

TEST_F(Drawing, ThreeDimensionalFailureCrossKeepsTheAttributes) {
  // Unlike the anchored form, this one takes two opposite corners, not a position with a size.
  cdp_fld_draw_fail_x_3d(10, 20, 50, 40);
  auto p = gt::prims();
  ASSERT_EQ(p.size(), 2u);
  expect_vertices(p[0], 45, {{10, 20, 0xFFFF0000}, {50, 40, 0}, {50, 20, 0}, {10, 40, 0}}, "diagonals");
  expect_vertices(p[1], 51, {{10, 20, 0x32FF0000}, {50, 20, 0}, {50, 40, 0}, {10, 40, 0}}, "wash");
  EXPECT_EQ(kf::gdi_count("push_attrib"), 1u);
  EXPECT_EQ(kf::gdi_count("pop_attrib"), 1u);
  kf::clear_gdi_calls();
  cdp_fld_draw_fail_x_3d(30, 30, 30, 30);
  EXPECT_EQ(kf::gdi_count("push_attrib"), 1u) << "a zero-size box still restores the attributes";
  EXPECT_EQ(kf::gdi_count("pop_attrib"), 1u);
}

// The first vertex (x, y) of the last vertical text: its vertex array stays where it was drawn.
static std::pair<float, float> first_vertex() {
  // Returns at the first match, so the record must be cleared before the text of interest is
  // drawn. The pointer was recorded as an integer and is read only now, after the drawing call has
  // returned.
  for (const auto& c : kf::gdi_calls())
    if (c.name == "vertex_pointer") {
      const float* v = reinterpret_cast<const float*>(c.args[4]);
      return {v[0], v[1]};
    }
  // NaN compares equal to nothing, so a text that was never drawn fails the comparison even if
  // both sides are missing.
  return {NAN, NAN};
}

TEST_F(Drawing, VerticalTextIsPlacedByItsAlignment) {
  gt::build_tex_store();
  const float w = cdp_tex_str_max_width(2, "AB", 1.5f), h = cdp_tex_str_height(2, "AB", 1.5f);
  // With a width or height of 0 all the alignments would give the same point and the cases below
  // would prove nothing.
  ASSERT_GT(w, 0.0f);
  ASSERT_GT(h, 0.0f);
  const struct {
    float ha, va;
  } aligns[] = {{0.5f, 0.5f}, {0, 0}, {1, 1}, {0, 1}};
  for (const auto& a : aligns) {
    // The same text drawn at the point that the alignment gives.
    kf::clear_gdi_calls();
    cdp_tex_draw_str_vert(2, "AB", 100 - a.ha * w, 200 - a.va * h, 1.5f);
    const auto want = first_vertex();
    kf::clear_gdi_calls();
    cdp_fld_text_spec place = {100, 200, 2, 1.5f, 0, 0xFF00FF00, a.ha, a.va};
    cdp_fld_draw_vert_text("AB", &place);
    const auto got = first_vertex();
    EXPECT_FLOAT_EQ(got.first, want.first) << a.ha << " " << a.va;
    EXPECT_FLOAT_EQ(got.second, want.second) << a.ha << " " << a.va;
    EXPECT_EQ(kf::gdi_count("blend_func"), 1u);
  }
  kf::clear_gdi_calls();
  // The second check reads the shift from the vertices themselves: centring must move the first
  // one by half the measured width and height.
  cdp_tex_draw_str_vert(2, "AB", 100, 200, 1.5f);
  const auto plain = first_vertex();
  kf::clear_gdi_calls();
  cdp_fld_text_spec centred = {100, 200, 2, 1.5f, 0, 0xFF00FF00, 0.5f, 0.5f};
  cdp_fld_draw_vert_text("AB", &centred);
  EXPECT_FLOAT_EQ(first_vertex().first, plain.first - w / 2) << "centred across";
  EXPECT_FLOAT_EQ(first_vertex().second, plain.second - h / 2) << "centred along";
}

TEST_F(Drawing, TextPlacementAnchorsSnapsAndBoxes) {
  gt::build_tex_store();
  // "A0" in font 2 at height 20 is 44 wide.
  gdi_text_plc plc = {100.3f, 50.6f, 2, 20, 0xFF000000, 0xFFFFFFFF, 0.5f, 1.0f, 0};
  gdi_text_lay lay;
  // The anchor takes half the width and the full height off the point: 100.3 - 22 = 78.3 and 50.6
  // - 20 = 30.6. The box adds a margin of 2 on each side, hence 44 + 4 = 48 wide and 20 + 4 = 24
  // high.
  gdi_text_place("A0", &plc, &lay, false);
  EXPECT_FLOAT_EQ(lay.x, 78.3f);
  EXPECT_FLOAT_EQ(lay.y, 30.6f);
  EXPECT_FLOAT_EQ(lay.box_x, 76.3f);
  EXPECT_FLOAT_EQ(lay.box_w, 48);
  EXPECT_FLOAT_EQ(lay.box_y, 28.6f);
  EXPECT_FLOAT_EQ(lay.box_h, 24);
  // Snapping puts x on a pixel centre, 78.3 to 78.5, but y on a whole pixel, 30.6 to 31.
  gdi_text_place("A0", &plc, &lay, true);
  EXPECT_FLOAT_EQ(lay.x, 78.5f);
  EXPECT_FLOAT_EQ(lay.y, 31);
  // A fixed box of 60 grows around the text by the anchor's fraction.
  plc.box_w = 60;
  // The fixed width leaves 60 - 44 = 16 free, and the anchor fraction 0.5 puts 8 of it to the left
  // of the text, beyond the margin of 2.
  gdi_text_place("A0", &plc, &lay, false);
  EXPECT_FLOAT_EQ(lay.box_w, 64);
  EXPECT_FLOAT_EQ(lay.box_x, 78.3f - 2 - 8);
  // In a box: the box quad in the background colour, then the text in the text colour, blended.
  kf::clear_gdi_calls();
  gdi_draw_text_in_box_pxl(&plc, "A0", &lay);
  const auto p = gt::prims();
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].v[0].colour, 0xFF000000);
  int64_t last_colour = 0;
  bool drawn = false;
  // The glyphs arrive as draw_arrays calls, which carry no colour, so the loop remembers the last
  // colour set before each. The result is that of the final draw_arrays call.
  for (const auto& c : kf::gdi_calls()) {
    if (c.name == "color_u32") last_colour = c.args[0];
    if (c.name == "draw_arrays") drawn = last_colour == 0xFFFFFFFF;
  }
  EXPECT_TRUE(drawn);
  gt::expect_balanced();
}

}  // namespace

// A segment list draws each segment as a line of its own width and colour, in list order, and
// puts the line width back after a wide one.
TEST_F(Drawing, ASegmentListDrawsEachLineWithItsOwnWidthAndColour) {
  const gdi_seg segs[] = {{1, 2, 3, 4, 2, 0xFF0000FFu}, {5, 6, 7, 8, 1, 0xFFFFFFFFu}};
  gdi_draw_seg_list(segs, 2);
  const auto p = gt::prims();
  ASSERT_EQ(p.size(), 2u);
  expect_vertices(p[0], p[0].kind, {{1, 2, 0xFF0000FF}, {3, 4, 0xFF0000FF}}, "first");
  // The second segment must use the same kind of primitive as the first.
  expect_vertices(p[1], p[0].kind, {{5, 6, 0xFFFFFFFF}, {7, 8, 0xFFFFFFFF}}, "second");
  std::vector<double> widths;
  for (const auto& c : kf::gdi_calls())
    if (c.name == "line_width") widths.push_back(static_cast<double>(c.f[0]));
  // At least two width calls are needed: one that sets 2 and one that puts the width back.
  ASSERT_GE(widths.size(), 2u);
  EXPECT_EQ(widths.front(), 2.0);
  gt::expect_balanced();
  kf::clear_gdi_calls();
  gdi_draw_seg_list(segs, 0);
  gdi_draw_seg_list(nullptr, 2);
  EXPECT_TRUE(kf::gdi_calls().empty());
}
