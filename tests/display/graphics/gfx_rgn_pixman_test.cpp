// Regions against pixman's: the union, intersection, difference and exclusive or of regions
// built from the same random rectangles are the same boxes in the same y-x banded order as
// pixman_region32's results (its exclusive or taken as the union less the intersection).
#include <gtest/gtest.h>
#include <pixman.h>

#include <random>
#include <vector>

#include "gfx_rgn.h"
#include "gfx_rgn_pool.h"

namespace {

// Each round builds two regions twice from one pair of rectangle lists, once in each library, then
// applies four operations to both and compares the box lists. The inputs a, b, pa and pb serve all
// four operations, so they are released only after the last. GFX regions go back to the pool they
// came from, and pixman regions are finished with pixman_region32_fini.
int32_t pool() { return TestPools::get().big; }

struct rect {
  int16_t x, y, w, h;
};

// Sizes start at 1, so no rectangle is empty, and negative positions test coordinates below zero.
std::vector<rect> random_rects(std::mt19937& rng, int n) {
  std::uniform_int_distribution<int> pos(-40, 200), size(1, 90);
  std::vector<rect> v;
  for (int i = 0; i < n; ++i)
    v.push_back({static_cast<int16_t>(pos(rng)), static_cast<int16_t>(pos(rng)), static_cast<int16_t>(size(rng)),
                 static_cast<int16_t>(size(rng))});
  return v;
}

// Uses r as both source and target, growing it one rectangle at a time. The caller must destroy
// the result.
GFX_rgn gfx_of(const std::vector<rect>& rs) {
  GFX_rgn r = GFX_rgn_create(pool());
  for (const rect& q : rs) {
    const int16_t a[4] = {q.x, q.y, q.w, q.h};
    EXPECT_EQ(GFX_rgn_union_rect(a, r, r, pool()), 0);
  }
  return r;
}

void pixman_of(const std::vector<rect>& rs, pixman_region32_t* r) {
  pixman_region32_init(r);
  for (const rect& q : rs) pixman_region32_union_rect(r, r, q.x, q.y, static_cast<unsigned>(q.w), static_cast<unsigned>(q.h));
}

// Keeps the stored order, so the comparison also fails when the same area is split into different
// boxes.
std::vector<std::array<int, 4>> boxes_of(GFX_rgn r) {
  std::vector<std::array<int, 4>> v;
  for (int i = 0; i < r->count; ++i) v.push_back({r->boxes[i].x1, r->boxes[i].y1, r->boxes[i].x2, r->boxes[i].y2});
  return v;
}

std::vector<std::array<int, 4>> boxes_of(pixman_region32_t* r) {
  int n = 0;
  const pixman_box32_t* b = pixman_region32_rectangles(r, &n);
  std::vector<std::array<int, 4>> v;
  for (int i = 0; i < n; ++i) v.push_back({b[i].x1, b[i].y1, b[i].x2, b[i].y2});
  return v;
}

TEST(GfxRgnPixman, CombinationsOfRandomRectanglesEqualPixmansBoxes) {
  std::mt19937 rng(20270102);
  size_t compared = 0;
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    // Both lists draw from one generator, ra first; swapping them changes every later round.
    const std::vector<rect> ra = random_rects(rng, 1 + round % 9), rb = random_rects(rng, 1 + round % 7);
    GFX_rgn a = gfx_of(ra), b = gfx_of(rb);
    pixman_region32_t pa, pb;
    pixman_of(ra, &pa);
    pixman_of(rb, &pb);
    ASSERT_EQ(boxes_of(a), boxes_of(&pa)) << "the regions as built";
    for (int op = 0; op < 4; ++op) {
      SCOPED_TRACE(op);
      GFX_rgn g = GFX_rgn_create(pool());
      pixman_region32_t p, both;
      pixman_region32_init(&p);
      // Initialised for all operations, though only the last fills it, so the fini below is valid
      // each time.
      pixman_region32_init(&both);
      switch (op) {
        case 0:
          ASSERT_EQ(GFX_rgn_union(a, b, g, pool()), 0);
          pixman_region32_union(&p, &pa, &pb);
          break;
        case 1:
          ASSERT_EQ(GFX_rgn_intersect(a, b, g, pool()), 0);
          pixman_region32_intersect(&p, &pa, &pb);
          break;
        case 2:
          ASSERT_EQ(GFX_rgn_subtract(a, b, g, pool()), 0);
          pixman_region32_subtract(&p, &pa, &pb);
          break;
        default:
          ASSERT_EQ(GFX_rgn_xor(a, b, g, pool()), 0);
          pixman_region32_union(&p, &pa, &pb);
          pixman_region32_intersect(&both, &pa, &pb);
          // For spans 0 to 10 and 5 to 15, the union 0 to 15 less the overlap 5 to 10 leaves 0 to
          // 5 and 10 to 15.
          pixman_region32_subtract(&p, &p, &both);
          break;
      }
      EXPECT_EQ(boxes_of(g), boxes_of(&p));
      compared += boxes_of(&p).size();
      pixman_region32_fini(&p);
      pixman_region32_fini(&both);
      GFX_rgn_destroy(g, pool());
    }
    pixman_region32_fini(&pa);
    pixman_region32_fini(&pb);
    GFX_rgn_destroy(a, pool());
    GFX_rgn_destroy(b, pool());
  }
  // Stops empty results from passing unnoticed: 60 rounds of 4 operations must average more than
  // four boxes each.
  EXPECT_GT(compared, 1000u) << "the rounds compare many boxes";
}

}  // namespace
