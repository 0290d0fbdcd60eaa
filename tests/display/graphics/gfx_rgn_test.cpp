// Regions: the combining operations against a pixel model on random rectangles (with the banded
// form checked after each), their shortcuts, handles and exhausted pools; polygon regions
// against ImageMagick's drawing of the same polygons; ellipse, chord and pie regions.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "gfx_rgn.h"
#include "gfx_rgn_pool.h"
#include "gfx_test_canvas.h"

namespace {

// rects() places corners at 0..86 with sides up to 30, so a box can reach 116 and leave this
// square; pixels_of() cuts that part off, and the pixel comparisons say nothing about it.
constexpr int N = 96;  // the model's square of pixels
using Pixels = std::vector<uint8_t>;

// The first call builds both pools and runs mal_init through TestPools::get(); later calls hand
// back the same pool number.
int32_t pool() { return TestPools::get().big; }

// Boxes are half-open: x1 10 and x2 30 mark columns 10 to 29. Overlapping boxes mark a pixel once,
// so overlap can't be seen here and is left to expect_banded().
Pixels pixels_of(GFX_rgn r) {
  Pixels p(N * N, 0);
  for (int i = 0; i < r->count; ++i)
    for (int y = r->boxes[i].y1; y < r->boxes[i].y2; ++y)
      for (int x = r->boxes[i].x1; x < r->boxes[i].x2; ++x)
        if (x >= 0 && y >= 0 && x < N && y < N) p[size_t(y) * N + x] = 1;
  return p;
}

// The y-x banded form: bands in y order without overlap, boxes of a band sorted, apart and of one
// height, and the extents the bounding box. A polygon's spans become boxes as they are and may
// touch within their band.
void expect_banded(GFX_rgn r, bool may_touch = false) {
  // A failed ASSERT leaves this helper only; the calling test goes on, already marked as failed.
  ASSERT_TRUE(GFX_rgn_valid(r));
  if (r->count == 0) {
    EXPECT_EQ(r->extents.x1 | r->extents.x2 | r->extents.y1 | r->extents.y2, 0);
    return;
  }
  // The start is inside out, in the order x1, x2, y1, y2, so the first box replaces all four
  // values. That needs at least one box, which is why the empty region returned above.
  GFX_box e{INT16_MAX, INT16_MIN, INT16_MAX, INT16_MIN};
  for (int i = 0; i < r->count; ++i) {
    const GFX_box& b = r->boxes[i];
    ASSERT_LT(b.x1, b.x2);
    ASSERT_LT(b.y1, b.y2);
    if (i > 0) {
      const GFX_box& p = r->boxes[i - 1];
      // An equal y1 means the same band. Comparing with the previous box is enough, since equal
      // heights and rising x carry on from box to box.
      if (p.y1 == b.y1) {
        ASSERT_EQ(p.y2, b.y2);
        if (may_touch) {
          ASSERT_LE(p.x2, b.x1) << "boxes of a band overlap";
        } else {
          ASSERT_LT(p.x2, b.x1) << "boxes of a band overlap or touch";
        }
      } else {
        // Bands may meet: 0..5 followed by 5..9 passes. Two such bands with the same columns also
        // pass, as merging them isn't checked.
        ASSERT_LE(p.y2, b.y1) << "bands overlap";
      }
    }
    e = GFX_box{std::min(e.x1, b.x1), std::max(e.x2, b.x2), std::min(e.y1, b.y1), std::max(e.y2, b.y2)};
  }
  EXPECT_EQ(r->extents.x1, e.x1);
  EXPECT_EQ(r->extents.x2, e.x2);
  EXPECT_EQ(r->extents.y1, e.y1);
  EXPECT_EQ(r->extents.y2, e.y2);
}

// Unites n random rectangles into one region, using it as source and destination at once. Overlaps
// make the number of boxes differ from n. The caller destroys the result.
GFX_rgn rects(std::mt19937& rng, int n) {
  GFX_rgn r = GFX_rgn_create(pool());
  std::uniform_int_distribution<int> pos(0, N - 10), len(1, 30);
  for (int i = 0; i < n; ++i) {
    // A braced list is evaluated left to right, so x, y, width and height take their random
    // numbers in a fixed order. Lengths start at 1 because GFX_rgn_union_rect refuses a side of 0.
    const int16_t rc[4] = {int16_t(pos(rng)), int16_t(pos(rng)), int16_t(len(rng)), int16_t(len(rng))};
    EXPECT_EQ(GFX_rgn_union_rect(rc, r, r, pool()), 0);
  }
  return r;
}

GFX_rgn one_box(int16_t x, int16_t y, int16_t w, int16_t h) {
  GFX_rgn r = GFX_rgn_create(pool());
  const int16_t rc[4] = {x, y, w, h};
  EXPECT_EQ(GFX_rgn_union_rect(rc, r, r, pool()), 0);
  return r;
}

TEST(GfxRgn, OperationsMatchThePixelModel) {
  std::mt19937 rng(59);
  typedef int32_t (*Op)(GFX_rgn, GFX_rgn, GFX_rgn, int32_t);
  // Pairs each operation with the same rule on single pixels. The rules rely on pixels being 0 or
  // 1, as pixels_of() makes them.
  const struct {
    const char* name;
    Op op;
    uint8_t (*pixel)(uint8_t, uint8_t);
  } ops[] = {
      {"intersect", GFX_rgn_intersect, [](uint8_t a, uint8_t b) -> uint8_t { return a & b; }},
      {"union", GFX_rgn_union, [](uint8_t a, uint8_t b) -> uint8_t { return a | b; }},
      {"subtract", GFX_rgn_subtract, [](uint8_t a, uint8_t b) -> uint8_t { return a & !b; }},
      {"xor", GFX_rgn_xor, [](uint8_t a, uint8_t b) -> uint8_t { return a ^ b; }},
  };
  // Taken before the first region exists; the check at the end holds only if each region made in
  // the loop is destroyed again.
  const int32_t used = mal_get_user_bytes(pool());
  for (int round = 0; round < 60; ++round) {
    // Counts run through 1..7 and 1..5. As 7 and 5 share no factor, each pairing of counts comes
    // up within 35 of the 60 rounds.
    GFX_rgn a = rects(rng, 1 + round % 7), b = rects(rng, 1 + round % 5);
    const Pixels pa = pixels_of(a), pb = pixels_of(b);
    for (const auto& o : ops) {
      Pixels want(N * N);
      for (size_t i = 0; i < want.size(); ++i) want[i] = o.pixel(pa[i], pb[i]);
      GFX_rgn d = GFX_rgn_create(pool());
      ASSERT_EQ(o.op(a, b, d, pool()), 0) << o.name;
      expect_banded(d);
      EXPECT_EQ(pixels_of(d), want) << o.name << " round " << round;
      // Into one of the sources.
      GFX_rgn c = GFX_rgn_create(pool());
      // Works on a copy because the later operations still need a unchanged. The first source is
      // the one that doubles as destination here.
      ASSERT_EQ(GFX_rgn_copy(c, a, pool()), 0);
      ASSERT_EQ(o.op(c, b, c, pool()), 0);
      EXPECT_EQ(pixels_of(c), want) << o.name << " in place, round " << round;
      // These draws come from the same generator as the rectangles, so changing their number
      // changes the regions of later rounds.
      for (int k = 0; k < 20; ++k) {
        const int16_t x = int16_t(rng() % N), y = int16_t(rng() % N);
        EXPECT_EQ(GFX_rgn_pt_in(d, x, y), want[size_t(y) * N + x]);
      }
      GFX_rgn_destroy(c, pool());
      GFX_rgn_destroy(d, pool());
    }
    GFX_rgn_destroy(a, pool());
    GFX_rgn_destroy(b, pool());
  }
  EXPECT_EQ(mal_get_user_bytes(pool()), used) << "every block returned";
}

TEST(GfxRgn, Shortcuts) {
  // Extents that only touch intersect to empty without the band pass: the array stays.
  GFX_rgn a = one_box(10, 10, 20, 20), b = one_box(30, 10, 20, 20), d = one_box(0, 0, 5, 5);
  // Remembers the array's address: an unchanged pointer after the intersection shows that d kept
  // its block while its count fell to 0.
  GFX_box* arr = d->boxes;
  EXPECT_EQ(GFX_rgn_intersect(a, b, d, pool()), 0);
  EXPECT_EQ(d->count, 0);
  EXPECT_EQ(d->boxes, arr);
  EXPECT_EQ(d->size, 1);
  // A rectangle inside a one-box region unites to a copy of it.
  const int16_t inner[4] = {12, 12, 5, 5};
  EXPECT_EQ(GFX_rgn_union_rect(inner, a, d, pool()), 0);
  ASSERT_EQ(d->count, 1);
  EXPECT_EQ(d->boxes[0].x1, 10);
  EXPECT_EQ(d->boxes[0].x2, 30);
  EXPECT_EQ(d->boxes[0].y2, 30);
  // Self-subtraction is empty; xor with an empty region is the region.
  std::mt19937 rng(7);
  GFX_rgn r = rects(rng, 6), e = GFX_rgn_create(pool());
  // d still holds a box from the union above, so an empty result must come from the subtraction
  // itself.
  EXPECT_EQ(GFX_rgn_subtract(r, r, d, pool()), 0);
  EXPECT_EQ(d->count, 0);
  expect_banded(d);
  EXPECT_EQ(GFX_rgn_xor(r, e, d, pool()), 0);
  EXPECT_EQ(pixels_of(d), pixels_of(r));
  EXPECT_EQ(GFX_rgn_xor(e, r, d, pool()), 0);
  EXPECT_EQ(pixels_of(d), pixels_of(r));
  for (GFX_rgn x : {a, b, d, r, e}) GFX_rgn_destroy(x, pool());
}

TEST(GfxRgn, InvalidHandlesAndRectanglesChangeNothing) {
  GFX_rgn a = one_box(10, 10, 20, 20), d = one_box(1, 2, 3, 4);
  // A copy by value, so that the memcmp further down compares contents from before the failing
  // calls.
  const GFX_box before = d->boxes[0];
  // Null and two small negative numbers cast to handles. They don't point to a region, so the
  // functions have to refuse them without reading through them.
  const GFX_rgn bad[] = {nullptr, reinterpret_cast<GFX_rgn>(intptr_t(-15)), reinterpret_cast<GFX_rgn>(intptr_t(-60))};
  for (GFX_rgn x : bad) {
    // The bad handle takes the place of the second source, then the first, and further down the
    // destination. Operations answer -15, while the point test and destroy answer 0.
    EXPECT_EQ(GFX_rgn_intersect(a, x, d, pool()), -15);
    EXPECT_EQ(GFX_rgn_union(x, a, d, pool()), -15);
    EXPECT_EQ(GFX_rgn_subtract(a, x, d, pool()), -15);
    EXPECT_EQ(GFX_rgn_xor(x, a, d, pool()), -15);
    EXPECT_EQ(GFX_rgn_copy(d, x, pool()), -15);
    EXPECT_EQ(GFX_rgn_union(a, a, x, pool()), -15);
    EXPECT_EQ(GFX_rgn_pt_in(x, 1, 2), 0);
    EXPECT_EQ(GFX_rgn_destroy(x, pool()), 0);
  }
  const int16_t flat[4] = {1, 1, 0, 5}, negative[4] = {1, 1, 5, -3};
  EXPECT_EQ(GFX_rgn_union_rect(nullptr, a, d, pool()), -15);
  EXPECT_EQ(GFX_rgn_union_rect(flat, a, d, pool()), -15);
  EXPECT_EQ(GFX_rgn_union_rect(negative, a, d, pool()), -15);
  ASSERT_EQ(d->count, 1);
  EXPECT_EQ(std::memcmp(&d->boxes[0], &before, sizeof before), 0);
  EXPECT_EQ(GFX_rgn_error(GFX_rgn_polygon(nullptr, 3, 1, pool())), -15);
  const int16_t pt[2] = {1, 1};
  EXPECT_EQ(GFX_rgn_error(GFX_rgn_polygon(pt, 0, 1, pool())), -15);
  GFX_rgn_destroy(a, pool());
  GFX_rgn_destroy(d, pool());
}

TEST(GfxRgn, ExhaustedPoolEmptiesTheDestinationWithoutBoxArray) {
  // The small pool is used because PoolDrain has to empty it; regions of the other tests live in
  // the big one.
  const int32_t sp = TestPools::get().small;
  const int32_t used = mal_get_user_bytes(sp);
  GFX_rgn a = GFX_rgn_create(sp), b = GFX_rgn_create(sp), d = GFX_rgn_create(sp);
  for (int i = 0; i < 8; ++i) {
    // Two staircases: a's boxes step 10 right and 5 down, b's step 9 right with heights 60 down to
    // 53. Their many different tops and bottoms give results of several bands.
    const int16_t ra[4] = {int16_t(i * 10), int16_t(i * 5), 6, 30}, rb[4] = {int16_t(i * 9), 3, 4, int16_t(60 - i)};
    ASSERT_EQ(GFX_rgn_union_rect(ra, a, a, sp), 0);
    ASSERT_EQ(GFX_rgn_union_rect(rb, b, b, sp), 0);
  }
  typedef int32_t (*Op)(GFX_rgn, GFX_rgn, GFX_rgn, int32_t);
  for (Op op : {GFX_rgn_intersect, GFX_rgn_union, GFX_rgn_subtract, GFX_rgn_xor}) {
    // The copy must come before the drain, as it needs memory. It gives d an array of its own,
    // which the failing operation then has to give up.
    ASSERT_EQ(GFX_rgn_copy(d, a, sp), 0);
    {
      // The inner block matters: at its end the drain returns the memory, and the copy after it
      // can succeed.
      PoolDrain drain(sp);
      // Proves that the pool is dry for 16 bytes, the smallest size PoolDrain asks for, before the
      // error codes are judged.
      ASSERT_EQ(mal_alloc(16, sp), nullptr);
      EXPECT_EQ(op(a, b, d, sp), -26);
      EXPECT_EQ(d->count, 0);
      EXPECT_EQ(d->size, 0);
      EXPECT_EQ(d->boxes, nullptr);
    }
    // A region without its array gets one again as a destination.
    EXPECT_EQ(GFX_rgn_copy(d, a, sp), 0);
    EXPECT_EQ(pixels_of(d), pixels_of(a));
  }
  {
    PoolDrain drain(sp);
    EXPECT_EQ(GFX_rgn_error(GFX_rgn_create(sp)), -26);
    const int16_t tri[6] = {0, 0, 40, 5, 10, 40};
    EXPECT_EQ(GFX_rgn_error(GFX_rgn_polygon(tri, 3, 1, sp)), -26);
    EXPECT_EQ(GFX_rgn_error(GFX_rgn_ellipse(0, 0, 40, 30, sp)), -26);
  }
  for (GFX_rgn x : {a, b, d}) GFX_rgn_destroy(x, sp);
  EXPECT_EQ(mal_get_user_bytes(sp), used) << "what failed operations built is freed";
}

TEST(GfxRgnPolygon, RectanglesAndSinglePoints) {
  // The first outline lies wholly on y 7 and so has no rows. The second starts at the bottom right
  // corner and repeats it as a fifth point to close itself.
  const int16_t flat[8] = {5, 7, 20, 7, 20, 7, 5, 7}, rect[10] = {20, 30, 5, 30, 5, 10, 20, 10, 20, 30};
  GFX_rgn r = GFX_rgn_polygon(flat, 4, 1, pool());
  ASSERT_TRUE(GFX_rgn_valid(r));
  EXPECT_EQ(r->count, 0);
  GFX_rgn_destroy(r, pool());
  r = GFX_rgn_polygon(rect, 5, 1, pool());
  ASSERT_EQ(r->count, 1);
  EXPECT_EQ(r->boxes[0].x1, 5);
  EXPECT_EQ(r->boxes[0].x2, 20);
  EXPECT_EQ(r->boxes[0].y1, 10);
  EXPECT_EQ(r->boxes[0].y2, 30);
  GFX_rgn_destroy(r, pool());
  const int16_t pt[2] = {8, 9};
  r = GFX_rgn_polygon(pt, 1, 1, pool());
  // One point gives a box with x1 equal to x2 and y1 equal to y2. It counts as a box but holds no
  // pixel, and expect_banded() would reject it.
  ASSERT_EQ(r->count, 1);
  EXPECT_EQ(r->boxes[0].x1, 8);
  EXPECT_EQ(r->boxes[0].x2, 8);
  EXPECT_EQ(r->boxes[0].y1, 9);
  EXPECT_EQ(r->boxes[0].y2, 9);
  EXPECT_EQ(GFX_rgn_pt_in(r, 8, 9), 0);
  GFX_rgn_destroy(r, pool());
}

// ImageMagick's drawing of a polygon, one byte per pixel (0 or 1).
Pixels magick_polygon(const std::vector<int16_t>& pts, bool winding, int w, int h) {
  // Without antialiasing the pixels come out black or white, and the gray output has no header, so
  // exactly w * h bytes are expected.
  std::string cmd = "convert -size " + std::to_string(w) + "x" + std::to_string(h) +
                    " xc:black -fill white +antialias -draw \"fill-rule " + (winding ? "nonzero" : "evenodd") +
                    " polygon";
  for (size_t i = 0; i < pts.size(); i += 2)
    cmd += " " + std::to_string(pts[i]) + "," + std::to_string(pts[i + 1]);
  cmd += "\" -depth 8 gray:-";
  Pixels p(size_t(w) * h, 0);
  FILE* f = popen(cmd.c_str(), "r");
  if (!f) return {};
  const size_t got = fread(p.data(), 1, p.size(), f);
  // pclose stands first in the condition, so the pipe is closed even after a short read. An empty
  // result tells the caller of the failure.
  if (pclose(f) != 0 || got != p.size()) return {};
  for (uint8_t& v : p) v = v > 127;
  return p;
}

// Projects the point on the line and clamps t to the segment. For (5, 3) and the segment (0, 0) to
// (4, 0), t is 20 / 16, cut to 1, and the distance is that to the end (4, 0), about 3.16.
double dist_to_segment(double x, double y, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay, l2 = dx * dx + dy * dy;
  // Equal ends give a length of 0; t stays 0 then, which avoids the division and measures to the
  // point itself.
  double t = l2 > 0 ? ((x - ax) * dx + (y - ay) * dy) / l2 : 0;
  t = t < 0 ? 0 : t > 1 ? 1 : t;
  return std::hypot(x - ax - t * dx, y - ay - t * dy);
}

TEST(GfxRgnPolygon, MatchesImageMagickUpToTheEdges) {
  const struct {
    std::vector<int16_t> pts;
    int32_t rule;
  } cases[] = {
      {{10, 10, 80, 20, 40, 85}, 1},                                                       // triangle
      {{48, 4, 58, 34, 90, 36, 64, 54, 74, 88, 48, 68, 22, 88, 32, 54, 6, 36, 38, 34}, 1},  // star
      {{48, 4, 74, 88, 6, 36, 90, 36, 22, 88}, 1},                                           // pentagram, even-odd
      {{48, 4, 74, 88, 6, 36, 90, 36, 22, 88}, 2},                                           // pentagram, winding
      {{5, 5, 90, 5, 90, 90, 5, 90, 5, 20, 70, 20, 70, 70, 20, 70, 20, 5}, 1},             // frame with a slit
      {{5, 50, 50, 5, 95, 50, 50, 95, 50, 60, 60, 50, 50, 40, 40, 50, 50, 60, 50, 95}, 2},  // diamond, hole
  };
  for (const auto& c : cases) {
    GFX_rgn r = GFX_rgn_polygon(c.pts.data(), int32_t(c.pts.size() / 2), c.rule, pool());
    ASSERT_TRUE(GFX_rgn_valid(r));
    expect_banded(r, true);
    const Pixels mine = pixels_of(r), im = magick_polygon(c.pts, c.rule == 2, N, N);
    ASSERT_FALSE(im.empty()) << "ImageMagick's convert did not run";
    int differ = 0, inked = 0;
    for (int y = 0; y < N; ++y)
      for (int x = 0; x < N; ++x) {
        // Counted before the comparison skips equal pixels, so this is the region's whole area.
        inked += mine[size_t(y) * N + x];
        if (mine[size_t(y) * N + x] == im[size_t(y) * N + x]) continue;
        ++differ;
        // The nearer of the pixel's corner and centre to the nearest edge.
        double d = 1e9;
        const size_t n = c.pts.size() / 2;
        for (size_t i = 0; i < n; ++i) {
          // The index wraps round, so the edge from the last point back to the first is measured
          // too.
          const size_t j = (i + 1) % n;
          for (double o : {0.0, 0.5})
            d = std::min(d, dist_to_segment(x + o, y + o, c.pts[2 * i], c.pts[2 * i + 1], c.pts[2 * j],
                                            c.pts[2 * j + 1]));
        }
        EXPECT_LE(d, 1.0 + 1e-9) << "pixel " << x << "," << y << " of polygon " << c.pts[0] << "," << c.pts[1]
                                 << " rule " << c.rule;
      }
    // Keeps two empty pictures from passing as equal.
    EXPECT_GT(inked, 200);
    EXPECT_LT(differ, inked / 4);
    GFX_rgn_destroy(r, pool());
  }
}

TEST(GfxRgnPolygon, WindingFillsWhatEvenOddLeavesOpen) {
  const int16_t pentagram[10] = {48, 4, 74, 88, 6, 36, 90, 36, 22, 88};
  GFX_rgn eo = GFX_rgn_polygon(pentagram, 5, 1, pool()), nz = GFX_rgn_polygon(pentagram, 5, 2, pool());
  // The outline winds twice round the centre: even, so rule 1 leaves it open, and not zero, so
  // rule 2 fills it. The point (48, 20) in the top spike is covered once.
  EXPECT_EQ(GFX_rgn_pt_in(eo, 48, 50), 0) << "the centre is covered twice";
  EXPECT_EQ(GFX_rgn_pt_in(nz, 48, 50), 1);
  EXPECT_EQ(GFX_rgn_pt_in(eo, 48, 20), 1);
  GFX_rgn_destroy(eo, pool());
  GFX_rgn_destroy(nz, pool());
}

TEST(GfxRgnEllipse, RowsStayInTheBoxAndFollowTheEllipse) {
  for (auto [x1, y1, x2, y2] : {std::array<int16_t, 4>{10, 10, 70, 50}, {5, 20, 26, 81}, {30, 30, 31, 32}}) {
    GFX_rgn r = GFX_rgn_ellipse(x1, y1, x2, y2, pool());
    ASSERT_TRUE(GFX_rgn_valid(r));
    expect_banded(r);
    const Pixels p = pixels_of(r);
    // The halves are whole-number divisions: the box 5..26 by 20..81 gives a 10, b 30 and the
    // centre (15, 50).
    const double a = (x2 - x1) / 2, b = (y2 - y1) / 2, cx = x1 + int((x2 - x1) / 2), cy = y1 + int((y2 - y1) / 2);
    for (int y = 0; y < N; ++y)
      for (int x = 0; x < N; ++x) {
        const bool in = p[size_t(y) * N + x];
        if (in) {
          EXPECT_TRUE(x >= x1 && x < x2 && y >= y1 && y < y2) << x << "," << y;
        }
        // The 1 x 2 box has a equal to 0, so the test must leave before dividing by it; its pixels
        // are checked against the box alone.
        if (a < 3 || b < 3) continue;
        // q is 1 on the ellipse, and pixels between 0.8 and 1.25 may fall either way. In the first
        // box at row 30, x 66 gives 0.78 and must be in, while x 67 gives 0.84 and is left open.
        const double u = (x + 0.5 - cx) / a, v = (y - cy) / b, q = u * u + v * v;
        if (q < 0.8) {
          EXPECT_TRUE(in) << x << "," << y;
        }
        if (q > 1.25) {
          EXPECT_FALSE(in) << x << "," << y;
        }
      }
    GFX_rgn_destroy(r, pool());
  }
  GFX_rgn e = GFX_rgn_ellipse(10, 10, 10, 40, pool());
  ASSERT_TRUE(GFX_rgn_valid(e));
  EXPECT_EQ(e->count, 0);
  GFX_rgn_destroy(e, pool());
}

// x goes in the low half and y in the high half; the 16-bit casts keep a negative x out of y's
// bits. pack(70, 30) is 30 * 65536 + 70 = 1966150.
uint32_t pack(int x, int y) { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16; }

TEST(GfxRgnEllipse, PiesAndChordsCutTheEllipse) {
  // Box 10..70 x 10..50, centre (40, 30). A pie from the east radial to the north radial is the
  // upper right quarter; a chord between the same points is the part beyond their line.
  GFX_rgn whole = GFX_rgn_ellipse(10, 10, 70, 50, pool());
  const Pixels w = pixels_of(whole);
  GFX_rgn pie = GFX_rgn_ellipse_part(pack(70, 30), pack(40, 10), 10, 10, 70, 50, 0, pool());
  GFX_rgn chord = GFX_rgn_ellipse_part(pack(70, 30), pack(40, 10), 10, 10, 70, 50, 1, pool());
  // Swapping the two radials gives the other way round the ellipse, the remaining three quarters.
  GFX_rgn big = GFX_rgn_ellipse_part(pack(40, 10), pack(70, 30), 10, 10, 70, 50, 0, pool());
  ASSERT_TRUE(GFX_rgn_valid(pie) && GFX_rgn_valid(chord) && GFX_rgn_valid(big));
  const Pixels p = pixels_of(pie), c = pixels_of(chord), g = pixels_of(big);
  int np = 0, nc = 0, ng = 0, nw = 0;
  for (int y = 0; y < N; ++y)
    for (int x = 0; x < N; ++x) {
      const size_t i = size_t(y) * N + x;
      np += p[i], nc += c[i], ng += g[i], nw += w[i];
      if (p[i]) {
        EXPECT_TRUE(w[i] && x >= 40 && y <= 30) << "pie " << x << "," << y;
      }
      if (c[i]) {
        EXPECT_TRUE(p[i]) << "chord " << x << "," << y;
      }
      if (g[i]) {
        EXPECT_FALSE(x > 42 && y < 28) << "three-quarter pie " << x << "," << y;
      }
      // Well inside the quarter and beyond the chord's line (x/30 + y/20 > 1 from the centre).
      const double u = (x - 40) / 30.0, v = (30 - y) / 20.0;
      if (w[i] && u > 0.1 && v > 0.1 && u + v > 1.15) {
        EXPECT_TRUE(c[i]) << "chord " << x << "," << y;
      }
      if (w[i] && u > 0.05 && v > 0.05) {
        EXPECT_TRUE(p[i]) << "pie " << x << "," << y;
      }
    }
  EXPECT_NEAR(np, nw / 4, nw / 20);
  EXPECT_NEAR(ng, 3 * nw / 4, nw / 20);
  // By area the quarter is about 471 pixels and the triangle under the chord 300, leaving some
  // 171, or 0.36 of the pie.
  EXPECT_LT(nc, np / 2);
  EXPECT_GT(nc, np / 5);
  for (GFX_rgn r : {whole, pie, chord, big}) GFX_rgn_destroy(r, pool());
}

TEST(GfxRgn, AngleBetweenAndFill) {
  // The middle point is the apex. Swapping the outer points turns 270 into 90, and a point equal
  // to the apex has no direction and gives 0.
  EXPECT_NEAR(GFX_angle_between(pack(10, 0), pack(0, 0), pack(0, 10)), 270.0, 1e-9);
  EXPECT_NEAR(GFX_angle_between(pack(0, 10), pack(0, 0), pack(10, 0)), 90.0, 1e-9);
  EXPECT_EQ(GFX_angle_between(pack(3, 4), pack(3, 4), pack(0, 10)), 0.0);
  // Columns 2..5 of rows 3 and 4, eight pixels; the origin of 1 moves them to columns 3..6. The
  // fills with a null argument must leave that count as it is.
  GFX_rgn r = one_box(2, 3, 4, 2);
  TestCanvas t(16, 16);
  t.ctx.fill_fg = 8;
  t.ctx.org_x = 1;
  GFX_rgn_fill(&t.ctx, r);
  GFX_rgn_fill(nullptr, r);
  GFX_rgn_fill(&t.ctx, nullptr);
  EXPECT_EQ(t.count(8), 8);
  EXPECT_EQ(t.cols(3, 8), range_of(3, 6));
  GFX_rgn_destroy(r, pool());
}

}  // namespace
