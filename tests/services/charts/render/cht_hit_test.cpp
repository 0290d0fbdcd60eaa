// Hit testing: point markers by their box, ellipses and arcs by their outline band (or inside
// when their group is marked), polylines near a segment but not past its ends, and groups from
// the topmost visible child down.
#include <gtest/gtest.h>

#include "cht_draw_fixture.h"
#include "cht_obj.h"

using namespace rend_test;

namespace {

class ChtHitTest : public ChtDrawTest<32> {
 protected:
  template <typename T>
  T* add(T* o, cht_group* g = nullptr) {
    (g ? g : chart.get())->add_child(o);
    return o;
  }
};

TEST_F(ChtHitTest, PointMarkerBoxIncludesItsLeftAndTopEdgesOnly) {
  auto* p = add(new cht_point(10, 10));  // marker box (7, 7, 13, 13)
  EXPECT_EQ(p->hit_test(7, 7, 0, 0), p);
  EXPECT_EQ(p->hit_test(12, 12, 0, 0), p);
  EXPECT_EQ(p->hit_test(13, 10, 5, 5), nullptr) << "the tolerance does not widen a marker";
  EXPECT_EQ(p->hit_test(10, 13, 0, 0), nullptr);
}

TEST_F(ChtHitTest, EllipseBandAndMarkedInside) {
  auto* g = add(new cht_group("G", 1));
  auto* e = add(new cht_ellipse(0, 0, 10, 10), g);
  e->pen.width = 4;
  // Tolerance 4: the inner box (6, 6, 4, 4) cannot be made, so nothing is hit.
  for (auto [x, y] : {std::pair{5, 5}, {0, 5}, {-3, 5}, {5, 11}}) EXPECT_EQ(e->hit_test(x, y, 4, 4), nullptr) << x << "," << y;
  // Tolerance 3: the inner box (5, 5, 5, 5) is empty and the whole outer ellipse counts.
  EXPECT_EQ(e->hit_test(5, 5, 3, 3), e);
  EXPECT_EQ(e->hit_test(-4, 5, 3, 3), e);
  // Tolerance 0: a band from 2 inside to 2 outside the outline.
  EXPECT_EQ(e->hit_test(0, 5, 0, 0), e);
  EXPECT_EQ(e->hit_test(5, 5, 0, 0), nullptr) << "the middle is not near the outline";
  g->mark = 1;
  EXPECT_EQ(e->hit_test(5, 5, 0, 0), e) << "a marked group's shapes are hit inside";
  // An arc keeps to its extent.
  auto* a = add(new cht_arc(cht_box{0, 0, 20, 20}, 20, 10, 10, 0, 0), g);  // the upper right quarter
  a->pen.width = 2;
  g->mark = 0;
  EXPECT_EQ(a->hit_test(19, 6, 0, 0), a);
  EXPECT_EQ(a->hit_test(1, 10, 0, 0), nullptr) << "the left side is outside the arc's extent";
}

TEST_F(ChtHitTest, PolylineBesideButNotBeyondItsSegments) {
  const int16_t pts[] = {0, 0, 20, 0};
  auto* p = add(new cht_poly(0, 2, pts));
  p->pen.width = 2;
  EXPECT_EQ(p->hit_test(10, -2, 1, 1), p) << "tolerance 1 and half the pen: 2 beside";
  EXPECT_EQ(p->hit_test(10, -2, 0, 0), nullptr) << "1 is not enough";
  EXPECT_EQ(p->hit_test(22, 0, 1, 1), nullptr) << "not past the end along the line";
  EXPECT_EQ(p->hit_test(10, 0, 0, 0), p) << "a level line is hit on it without a tolerance";
  EXPECT_EQ(p->hit_test(10, 1, 0, 0), nullptr);
}

TEST_F(ChtHitTest, GroupsAnswerWithTheTopmostVisibleChild) {
  auto* g = add(new cht_group("G", 3));
  g->mark = 1;
  auto* first = add(new cht_ellipse(0, 0, 20, 20), g);
  auto* second = add(new cht_ellipse(5, 5, 25, 25), g);
  auto* hidden = add(new cht_ellipse(30, 30, 40, 40), g);
  hidden->flags |= cht_obj::HIDDEN;
  EXPECT_EQ(chart->hit_test(12, 12, 0, 0), second) << "the later child is on top";
  EXPECT_EQ(chart->hit_test(2, 10, 0, 0), first);
  EXPECT_EQ(chart->hit_test(35, 35, 0, 0), nullptr) << "a hidden child never";
  EXPECT_EQ(chart->hit_test(100, 100, 0, 0), nullptr);
  second->flags |= cht_obj::HIDDEN;
  EXPECT_EQ(chart->hit_test(12, 12, 0, 0), first);
}

TEST_F(ChtHitTest, MultiRingAreasKeepTheirRegionUntilMoved) {
  auto* m = add(new cht_multipoly);
  const cht_ring outer{{0, 0, 20, 0, 20, 20, 0, 20}, 5, 0, 1}, hole{{5, 5, 15, 15}, 4, 1, 1};
  m->add_ring(&outer);
  m->add_ring(&hole);
  EXPECT_EQ(m->hit_test(2, 2, 0, 0), m);
  EXPECT_EQ(m->hit_test(10, 10, 0, 0), nullptr) << "in the hole";
  GFX_rgn kept = m->region;
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(m->hit_test(18, 18, 0, 0), m);
  EXPECT_EQ(m->region, kept) << "asked again: the same region";
  m->move(100, 0);
  EXPECT_EQ(m->hit_test(2, 2, 0, 0), nullptr) << "moved away: built again";
  EXPECT_EQ(m->hit_test(102, 2, 0, 0), m);
  // A marked group's area is hit in any ring but the exclusive ones.
  auto* g = add(new cht_group("G", 1));
  g->mark = 1;
  auto* n = add(new cht_multipoly, g);
  const cht_ring a{{0, 0, 10, 0, 10, 10, 0, 10}, 5, 0, 1}, b{{30, 0, 40, 0, 40, 10, 30, 10}, 3, 0, 1};
  n->add_ring(&a);
  n->add_ring(&b);
  EXPECT_EQ(n->hit_test(5, 5, 0, 0), n);
  EXPECT_EQ(n->hit_test(35, 5, 0, 0), nullptr);
  // The areas give their regions back.
  for (cht_obj* c : g->children) delete c;
  g->children.clear();
  chart->children.erase(chart->children.begin());
  delete m;
}

}  // namespace
