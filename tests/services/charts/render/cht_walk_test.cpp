// The pixel walkers: the pixels of lines and elliptic arcs in order, their repeated end pixel, the
// walk limit, the quadrants arcs start and end in, and the pixel sets against Pillow's lines and
// arcs (within 1 px, 8-connected, one pixel per major step).
#include "cht_walk.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Px {
  int32_t x, y;
  bool operator==(const Px& o) const { return x == o.x && y == o.y; }
};
using Trace = std::vector<Px>;

void collect(int32_t x, int32_t y, void* user) { static_cast<Trace*>(user)->push_back({x, y}); }

Trace line(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  Trace t;
  cht_walk_line(x0, y0, x1, y1, collect, &t);
  return t;
}

Trace arc(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t sx, int32_t sy, int32_t ex, int32_t ey) {
  Trace t;
  cht_walk_arc(cht_arc_walk{x0, y0, x1, y1, sx, sy, ex, ey, collect, &t});
  return t;
}

// Consecutive pixels are the same or 8-neighbours.
bool connected(const Trace& t) {
  for (size_t i = 1; i < t.size(); ++i)
    if (std::abs(t[i].x - t[i - 1].x) > 1 || std::abs(t[i].y - t[i - 1].y) > 1) return false;
  return true;
}

TEST(ChtWalkLine, EndsStartsAndCounts) {
  struct Case {
    int32_t x0, y0, x1, y1;
    size_t reports;  // pixels along the major axis, plus the repeated end
    bool end_twice;
  } cases[] = {
      {5, 5, 5, 5, 1, false},      // zero length: y-major, y increasing, once
      {10, 3, 0, 3, 12, true},     // right to left: x-major, y increasing
      {0, 3, 10, 3, 12, true},     // left to right
      {0, 0, 10, 4, 12, true},     // x-major, y increasing
      {0, 4, 10, 0, 11, false},    // x-major, y decreasing
      {0, 0, 4, 10, 11, false},    // y-major, y increasing
      {4, 10, 0, 0, 11, false},    // y-major, y decreasing
      {0, 0, 7, 7, 8, false},      // diagonal: y-major
      {0, 7, 7, 0, 8, false},
  };
  for (const Case& c : cases) {
    const Trace t = line(c.x0, c.y0, c.x1, c.y1);
    ASSERT_EQ(t.size(), c.reports) << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
    EXPECT_EQ(t.front(), (Px{c.x0, c.y0}));
    EXPECT_EQ(t.back(), (Px{c.x1, c.y1}));
    EXPECT_EQ(t.size() > 1 && t[t.size() - 2] == t.back(), c.end_twice);
    EXPECT_TRUE(connected(t));
  }
  Trace none;
  EXPECT_EQ(cht_walk_line(0, 0, 9, 9, nullptr, &none), 0);
}

TEST(ChtWalkLine, LongLineStopsAt32767Pixels) {
  const Trace t = line(0, 0, 40000, 0);
  EXPECT_EQ(t.size(), 32767u);
  EXPECT_EQ(t.back(), (Px{32766, 0}));
  EXPECT_EQ(line(0, 0, 0, -40000).size(), 32767u);
}

TEST(ChtWalkArc, RayPoints) {
  int32_t p[2] = {};
  struct Case {
    int32_t px, py, x, y;
  } cases[] = {{50, 99, 50, 60}, {50, 0, 50, 40}, {99, 50, 70, 50}, {0, 50, 30, 50}, {80, 20, 59, 41}, {20, 80, 41, 59}};
  for (const Case& c : cases) {
    cht_arc_ray_point(50, 50, 20, 10, c.px, c.py, p);
    // Along the ray (30, -30) the ellipse of radii 20, 10 is met at 20 * 10 / sqrt(500) ~ 8.94.
    EXPECT_EQ(p[0], c.x) << c.px << "," << c.py;
    EXPECT_EQ(p[1], c.y) << c.px << "," << c.py;
  }
  cht_arc_ray_point(5, 5, 0, 0, 9, 8, p);
  EXPECT_EQ(p[0], 0);
  EXPECT_EQ(p[1], 0);
  cht_arc_ray_point(5, 5, 0, 0, 9, 8, nullptr);
}

TEST(ChtWalkArc, QuadrantsAndDirections) {
  // Box (10, 10, 50, 50): centre (30, 30), radius 20.
  const Trace whole = arc(10, 10, 50, 50, 60, 30, 60, 30);
  ASSERT_FALSE(whole.empty());
  EXPECT_EQ(whole.front(), (Px{50, 30})) << "a start on the right axis starts in quadrant 1";
  EXPECT_TRUE(connected(whole));
  // Equal rays: the whole circle, every pixel of it, ending back beside the start.
  EXPECT_LE(std::abs(whole.back().x - 50) + std::abs(whole.back().y - 30), 2);
  EXPECT_GT(whole.size(), 100u);
  // The end on the right axis ends in quadrant 4: the last pixel comes up from below.
  const Trace to_axis = arc(10, 10, 50, 50, 30, 0, 60, 30);
  EXPECT_EQ(to_axis.front(), (Px{30, 10}));
  EXPECT_GT(to_axis[to_axis.size() / 2].y, 30) << "runs through the bottom";
  EXPECT_GE(to_axis.back().y, 30);
  // Start and end in quadrant 1, the end ahead: a short walk; behind: the long way round.
  const Trace ahead = arc(10, 10, 50, 50, 60, 20, 40, 0);
  const Trace behind = arc(10, 10, 50, 50, 40, 0, 60, 20);
  EXPECT_LT(ahead.size(), 40u);
  EXPECT_GT(behind.size(), whole.size() * 3 / 4);
  for (const Px& p : ahead) EXPECT_TRUE(p.x >= 30 && p.y <= 30) << p.x << "," << p.y;
  // A degenerate box still walks: a vertical line of the box's height.
  const Trace flat = arc(30, 10, 30, 50, 40, 30, 40, 30);
  EXPECT_GE(flat.size(), 40u);
  for (const Px& p : flat) EXPECT_EQ(p.x, 30);
  Trace none;
  cht_walk_arc(cht_arc_walk{0, 0, 9, 9, 9, 4, 9, 4, nullptr, &none});
}

// Every walked set within 1 px of Pillow's drawing of the same line or arc.
TEST(ChtWalkPillow, LinesAndArcsWithinOnePixel) {
  constexpr int N = 128;
  const std::string dir = std::filesystem::temp_directory_path() / ("cht_walk_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string list = dir + "/shapes";
  std::ofstream out(list);
  int n = 0;
  auto put = [&](const std::string& head, const Trace& t) {
    std::vector<uint8_t> mask(N * N);
    for (const Px& p : t)
      if (p.x >= 0 && p.x < N && p.y >= 0 && p.y < N) mask[size_t(p.y) * N + size_t(p.x)] = 255;
    const std::string file = dir + "/m" + std::to_string(n++);
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(mask.data()), N * N);
    out << head << " " << file << "\n";
  };
  const int32_t lines[][4] = {{3, 3, 120, 40}, {120, 7, 5, 90}, {64, 2, 70, 125}, {100, 100, 4, 97}, {10, 60, 117, 60}};
  for (const auto& l : lines)
    put("line " + std::to_string(l[0]) + " " + std::to_string(l[1]) + " " + std::to_string(l[2]) + " " +
            std::to_string(l[3]),
        line(l[0], l[1], l[2], l[3]));
  const int32_t arcs[][8] = {
      {14, 14, 114, 114, 120, 64, 120, 64},  // a whole circle
      {4, 30, 124, 98, 0, 0, 0, 0},          // a whole ellipse (centre rays)
      {14, 14, 114, 114, 114, 14, 14, 14},   // upper half, 45 to 135 degrees
      {14, 14, 114, 114, 14, 114, 114, 64},  // 225 to 360 degrees
      {24, 24, 104, 104, 104, 104, 104, 24}, // the long way: 315 to 45
  };
  for (const auto& a : arcs) {
    std::string head = "arc";
    for (int i = 0; i < 8; ++i) head += " " + std::to_string(a[i]);
    put(head, arc(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]));
  }
  out.close();
  const std::string cmd = std::string("/usr/bin/python3 ") + CHT_WALK_PIL + " " + list + " " + std::to_string(N);
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  int worst = 0, shapes = 0, d = 0;
  while (std::fscanf(p, "%d", &d) == 1) {
    EXPECT_LE(d, 1) << "shape " << shapes;
    worst = std::max(worst, d);
    ++shapes;
  }
  EXPECT_EQ(pclose(p), 0);
  EXPECT_EQ(shapes, n);
  std::filesystem::remove_all(dir);
}

}  // namespace
