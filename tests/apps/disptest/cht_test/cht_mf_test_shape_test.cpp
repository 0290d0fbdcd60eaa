// The logged shape and line tests on the kernel test double: every check line of the arc, chord,
// ellipse, pie, polygon and move/line logs returns what it expects, with the framing lines, the
// fill modes seen on the page (the logged stars pixel by pixel against cairo's fills) and the
// current points, and a second run writes the same log.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <algorithm>
#include <cmath>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "cht_mf_test.h"
#include "cht_test_log.h"
#include "gfx_rgn_pool.h"
#include "gfx_test_canvas.h"
#include "gfx_test_font.h"
#include "krnl_fake.h"

namespace {

const std::vector<uint8_t> FONT = make_test_font();

using test_fn = void (*)(GFX_ctx*, const uint8_t*, cht_mf_dc*);

using cht_test_log::lines_of;

std::string line_of(const std::vector<std::string>& lines, const std::string& head) {
  for (const std::string& l : lines)
    if (l.rfind(head, 0) == 0) return l;
  return "(none: " + head + ")";
}

class ChtTestShapes : public ::testing::Test {
 protected:
  void SetUp() override {
    kf::reset();
    kf::set_caller(9);
    std::filesystem::create_directories(kf::host_path("/mnt/card0"));
    hooks_.pool = TestPools::get().big;
    cht_mf_set_hooks(&hooks_);
    cht_mf_init();
  }
  std::vector<std::string> run(test_fn fn, const char* log) {
    cht_mf_dc dc{};
    fn(&page_.ctx, FONT.data(), &dc);
    EXPECT_TRUE(kf::kills().empty()) << log;
    return lines_of(kf::host_path((std::string("/mnt/card0/cht_mf_test_") + log + ".txt").c_str()));
  }
  TestCanvas page_{1024, 768};
  cht_mf_hooks hooks_{};
};

TEST_F(ChtTestShapes, EveryCheckReturnsWhatItExpectsAndASecondRunIsTheSame) {
  const struct {
    test_fn fn;
    const char* log;
    const char* first;
    const char* last;
    size_t lines;
  } tests[] = {
      {cht_mf_test_draw_arc, "draw_arc", "Painting started...", "Painting stopped.", 2 + 14},
      {cht_mf_test_draw_chord, "draw_chord", "Painting started...", "Painting stopped.", 2 + 15},
      {cht_mf_test_draw_ellipse, "draw_ellipse", "Painting started...", "Painting stopped.", 2 + 8},
      {cht_mf_test_draw_pie, "draw_pie", "Painting started...", "Painting stopped.", 2 + 14},
      {cht_mf_test_draw_polygon, "draw_polygon", "Test started...", "Test complete.", 2 + 21},
      {cht_mf_test_line_move_to, "line_move_to", "Test started...", "Painting stopped.", 2 + 18 * 2 + 3},
  };
  const std::regex result("Function on line \\d+ returned: 0x([0-9a-f]+), expected: 0x([0-9a-f]+)");
  const std::regex point("Current pen location after call on line \\d+: \\( (.*) \\), expected: \\( (.*) \\)");
  for (const auto& t : tests) {
    const auto lines = run(t.fn, t.log);
    ASSERT_GE(lines.size(), 2u) << t.log;
    EXPECT_EQ(lines.front(), t.first) << t.log;
    EXPECT_EQ(lines.back(), t.last) << t.log;
    EXPECT_EQ(lines.size(), t.lines) << t.log;
    for (const std::string& l : lines) {
      std::smatch m;
      if (std::regex_match(l, m, result) || std::regex_match(l, m, point)) {
        EXPECT_EQ(m[1].str(), m[2].str()) << t.log << ": " << l;
      }
    }
    EXPECT_EQ(run(t.fn, t.log), lines) << t.log;
  }
}

TEST_F(ChtTestShapes, ShapeLogsEqualTheirExpectedLogsOnEveryRun) {
  const std::pair<test_fn, const char*> tests[] = {
      {cht_mf_test_draw_arc, "draw_arc"},         {cht_mf_test_draw_chord, "draw_chord"},
      {cht_mf_test_draw_ellipse, "draw_ellipse"}, {cht_mf_test_draw_pie, "draw_pie"},
      {cht_mf_test_draw_polygon, "draw_polygon"}, {cht_mf_test_line_move_to, "line_move_to"}};
  for (const auto& [fn, log] : tests) {
    const auto golden = lines_of(std::string(CHT_GOLDEN_DIR) + "/cht_mf_test_" + log + ".txt");
    ASSERT_GT(golden.size(), 2u) << log;
    for (int i = 0; i < 2; ++i) EXPECT_EQ(run(fn, log), golden) << log << " run " << i;
  }
}

TEST_F(ChtTestShapes, SpotChecksOfCodesAndPoints) {
  const auto poly = run(cht_mf_test_draw_polygon, "draw_polygon");
  EXPECT_EQ(line_of(poly, "Function on line 3071 "), "Function on line 3071 returned: 0xffffd9f7, expected: 0xffffd9f7")
      << "a fill mode of 45 in the context";
  EXPECT_EQ(line_of(poly, "Function on line 3212 "), "Function on line 3212 returned: 0xffffe8f7, expected: 0xffffe8f7");
  const auto arcs = run(cht_mf_test_draw_arc, "draw_arc");
  EXPECT_EQ(line_of(arcs, "Function on line 1285 "), "Function on line 1285 returned: 0xffffdcf7, expected: 0xffffdcf7");
  const auto pies = run(cht_mf_test_draw_pie, "draw_pie");
  EXPECT_EQ(line_of(pies, "Function on line 2813 "), "Function on line 2813 returned: 0xffffd8f7, expected: 0xffffd8f7");
  const auto moves = run(cht_mf_test_line_move_to, "line_move_to");
  EXPECT_EQ(line_of(moves, "Current pen location after call on line 5401"),
            "Current pen location after call on line 5401: ( -25, -65 ), expected: ( -25, -65 )");
  EXPECT_EQ(line_of(moves, "Current pen location after call on line 5694"),
            "Current pen location after call on line 5694: ( 600, 500 ), expected: ( 600, 500 )");
}

// The star's centre, covered twice, stays empty with the alternate fill and is filled with the
// winding one, drawn 200 to the right.
TEST_F(ChtTestShapes, AlternateAndWindingFillsOfTheStar) {
  run(cht_mf_test_draw_polygon, "draw_polygon");
  EXPECT_NE(page_.at(150, 118), 10) << "alternate: the centre";
  EXPECT_EQ(page_.at(150, 80), 10) << "alternate: a point of the star";
  EXPECT_EQ(page_.at(350, 118), 10) << "winding: the centre";
  EXPECT_EQ(page_.at(350, 80), 10) << "winding: a point of the star";
}

// The page's star filled by the layer alone (no pen), alternate and winding, against cairo's
// even-odd and non-zero fills of the same points without antialiasing.
std::set<std::pair<int, int>> cairo_fill(const char* rule, const std::vector<int32_t>& pts, int w, int h) {
  std::string cmd = std::string("/usr/bin/python3 ") + CAIRO_STAR_PY + " " + rule + " " + std::to_string(w) + " " +
                    std::to_string(h);
  for (int32_t v : pts) cmd += " " + std::to_string(v);
  std::set<std::pair<int, int>> out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    int x = 0, y = 0;
    for (int guard = 0; guard < w * h && std::fscanf(p, "%d %d", &x, &y) == 2; ++guard) out.insert({x, y});
    pclose(p);
  }
  return out;
}

// The distance of a point from the nearest edge of the closed polygon.
double edge_distance(const std::vector<int32_t>& p, double x, double y) {
  double best = 1e9;
  const size_t n = p.size() / 2;
  for (size_t i = 0; i < n; ++i) {
    const double ax = p[2 * i], ay = p[2 * i + 1], bx = p[2 * ((i + 1) % n)], by = p[2 * ((i + 1) % n) + 1];
    const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
    const double t = std::clamp(((x - ax) * dx + (y - ay) * dy) / len2, 0.0, 1.0);
    best = std::min(best, std::hypot(x - (ax + t * dx), y - (ay + t * dy)));
  }
  return best;
}

TEST(ChtTestPolygonFill, AlternateAndWindingStarsEqualCairosFills) {
  TestPools::get();
  cht_mf_hooks hooks{};
  hooks.pool = TestPools::get().big;
  cht_mf_set_hooks(&hooks);
  cht_mf_init();
  const std::vector<int32_t> star = {100, 100, 200, 100, 120, 160, 150, 60, 180, 160};
  for (auto [mode, rule] : {std::pair{1, "evenodd"}, std::pair{2, "winding"}}) {
    TestCanvas t(300, 200);
    cht_mf_dc dc{};
    dc.canvas = t.ctx;
    dc.canvas.fg_color = dc.canvas.bg_color = GFX_NONE;
    dc.canvas.fill_fg = dc.canvas.fill_bg = 1;
    ASSERT_EQ(cht_mf_begin_paint(&dc), 1);
    ASSERT_EQ(cht_mf_set_poly_mode(&dc, mode), 1);
    ASSERT_EQ(cht_mf_polygon(&dc, star.data(), 5), 1);
    ASSERT_EQ(cht_mf_end_paint(&dc), 1);
    const auto want = cairo_fill(rule, star, 300, 200);
    ASSERT_GT(want.size(), 1000u) << "cairo's Python binding did not answer";
    // Pixel by pixel; samples within a pixel of an edge follow each rasterizer's own tie rule
    // and are left out, a whole pixel inside or outside must agree.
    const auto got = t.ink();
    std::vector<std::pair<int, int>> differ;
    std::set_symmetric_difference(got.begin(), got.end(), want.begin(), want.end(), std::back_inserter(differ));
    std::vector<std::pair<int, int>> off_edge;
    for (const auto& [x, y] : differ)
      if (edge_distance(star, x, y) > 1.0) off_edge.push_back({x, y});
    EXPECT_EQ(off_edge, (std::vector<std::pair<int, int>>{})) << rule;
    EXPECT_LT(differ.size(), 40u) << rule;
  }
}

// The logged polygon test's own page: its alternate star (origin 0, 0) and winding star (origin
// 200, 0), outlined by the two-pixel pen, have the fill colour exactly where cairo's even-odd and
// non-zero fills of the same points have ink, at every pixel clear of the outline.
TEST_F(ChtTestShapes, LoggedStarsFillWhereCairoFills) {
  run(cht_mf_test_draw_polygon, "draw_polygon");
  const std::vector<int32_t> star = {100, 100, 200, 100, 120, 160, 150, 60, 180, 160};
  for (auto [org_x, rule] : {std::pair{0, "evenodd"}, std::pair{200, "winding"}}) {
    std::vector<int32_t> placed = star;
    for (size_t i = 0; i < placed.size(); i += 2) placed[i] += org_x;
    const auto want = cairo_fill(rule, placed, 1024, 200);
    ASSERT_GT(want.size(), 1000u) << "cairo's Python binding did not answer";
    std::vector<std::pair<int, int>> differ;
    size_t compared = 0;
    for (int y = 40; y < 180; ++y)
      for (int x = org_x + 80; x < org_x + 220; ++x) {
        if (edge_distance(star, x - org_x, y) <= 2.0) continue;
        ++compared;
        if ((page_.at(x, y) == 10) != (want.count({x, y}) == 1)) differ.push_back({x, y});
      }
    EXPECT_EQ(differ, (std::vector<std::pair<int, int>>{})) << rule;
    EXPECT_GT(compared, 10000u) << rule;
  }
}

}  // namespace
