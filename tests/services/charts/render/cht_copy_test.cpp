// Clones and state assignment: what a copy takes and leaves, deep copies that outlive their
// source, and assignments refused for shapes that differ.
#include <gtest/gtest.h>

#include <memory>

#include "cht_obj.h"

namespace {

// Checks what cloning and state assignment carry from one chart object to another. clone() builds
// a new tree that its caller owns, with its own children, properties and parent links;
// highlighting and cached extents stay behind. cht_obj_assign_state and cht_group_assign_state
// copy into an object that exists already and answer -9 when the two shapes do not match, by which
// time part of the state may have been copied. The last test covers the text setter and the adding
// of rings.
TEST(ChtCopy, CloneKeepsOnlyTheHiddenFlagAndNoParent) {
  cht_group g("G", 1);
  auto* e = new cht_ellipse(1, 2, 30, 40);
  g.add_child(e);
  e->flags = cht_obj::HIDDEN | cht_obj::HIGHLIGHTED | cht_obj::EXTENT_CACHED;
  e->highlight_id = 7;
  e->layer = 3;
  e->pen = cht_pen{4, 2, 7, 1};
  e->brush.style = 15;
  e->brush.hatch.spacing2 = 9;
  std::unique_ptr<cht_obj> c(e->clone());
  ASSERT_NE(c, nullptr);
  auto* k = static_cast<cht_ellipse*>(c.get());
  EXPECT_EQ(k->flags, cht_obj::HIDDEN) << "hidden, not highlighted";
  EXPECT_EQ(k->highlight_id, -1);
  EXPECT_EQ(k->parent, nullptr);
  EXPECT_EQ(k->layer, 3);
  EXPECT_EQ(k->box.x2, 30);
  EXPECT_EQ(k->pen.style, 7);
  EXPECT_EQ(k->brush.hatch.spacing2, 9) << "the whole hatch record";
}

TEST(ChtCopy, GroupAndChartClonesAreDeep) {
  auto src = std::make_unique<cht_chart>("C", 2);
  src->scale = 2500.0f;
  src->palette.append(0x123456);
  // The chart owns the highlight, the children and the property list made with new here, so none
  // of them is deleted by the test.
  src->highlights.push_back(new cht_highlight{3, 1, {2, 2, 2}});
  auto* g = new cht_group("G", 2);
  g->anchor_mode = 4;
  g->has_transform = true;
  g->transform[0] = 0.5f;
  g->props = new cht_prop_list{cht_prop{5, 2, {1, 2}}};
  src->add_child(g);
  const int16_t pts[] = {0, 0, 5, 5, 9, 0};
  g->add_child(new cht_poly(1, 3, pts));
  g->add_child(new cht_text("RWY 27", 6, 10, 20));
  auto* empty = new cht_group("E", 0);
  src->add_child(empty);
  std::unique_ptr<cht_obj> c(src->clone());
  // The source is destroyed before anything is compared, so a pointer the clone still shared with
  // it would be dangling.
  src.reset();  // the clone owns all it holds
  auto* k = static_cast<cht_chart*>(c.get());
  EXPECT_EQ(k->get_chart(), k);
  EXPECT_TRUE(k->highlights.empty()) << "a fresh highlight list";
  EXPECT_FLOAT_EQ(k->scale, 2500.0f);
  // A new palette already holds entries 0 and 1, so the first colour appended gets index 2.
  EXPECT_EQ(k->palette.colour(2), 0x123456u);
  ASSERT_EQ(k->children.size(), 2u);
  auto* kg = static_cast<cht_group*>(k->children[0]);
  EXPECT_EQ(kg->anchor_mode, 4);
  EXPECT_FLOAT_EQ(kg->transform[0], 0.5f);
  ASSERT_NE(kg->props, nullptr);
  EXPECT_EQ((*kg->props)[0].bytes, (std::vector<uint8_t>{1, 2}));
  ASSERT_EQ(kg->children.size(), 2u);
  // The parent must be the cloned group; a copied pointer would lead back into the destroyed
  // source.
  EXPECT_EQ(kg->children[0]->parent, kg);
  EXPECT_EQ(static_cast<cht_poly*>(kg->children[0])->points, (std::vector<int32_t>{0, 0, 5, 5, 9, 0}));
  EXPECT_EQ(static_cast<cht_text*>(kg->children[1])->text, "RWY 27");
  EXPECT_GE(static_cast<cht_group*>(k->children[1])->children.capacity(), 10u) << "room for 10";
}

TEST(ChtCopy, StateAssignment) {
  const int16_t four[] = {0, 0, 1, 0, 1, 1, 0, 1};
  const int16_t five[] = {0, 0, 2, 0, 2, 2, 1, 3, 0, 2};
  cht_poly dst(1, 4, four), src5(1, 5, five);
  src5.pen.colour = 9;
  src5.brush.colour = 8;
  // A refusal does not mean that nothing changed: the counts 4 and 5 stop the points alone, after
  // pen and brush have been taken over. A caller that needs all or nothing must compare the shapes
  // first.
  EXPECT_EQ(cht_obj_assign_state(&dst, &src5), -9);
  EXPECT_EQ(dst.pen.colour, 9) << "the common part, pen and brush are assigned";
  EXPECT_EQ(dst.brush.colour, 8);
  EXPECT_EQ(dst.points[2], 1) << "the points are not";
  const int16_t other[] = {5, 5, 6, 5, 6, 6, 5, 6};
  cht_poly src4(1, 4, other);
  EXPECT_EQ(cht_obj_assign_state(&dst, &src4), 1);
  EXPECT_EQ(dst.points, src4.points);
  EXPECT_EQ(cht_obj_assign_state(&dst, nullptr), -9);
  // Groups pairwise: the first pair is assigned before the second's class differs.
  cht_group a("A", 2), b("B", 2);
  a.add_child(new cht_point(1, 1));
  a.add_child(new cht_point(2, 2));
  b.add_child(new cht_point(7, 8));
  b.add_child(new cht_text("x", 1, 0, 0));
  EXPECT_EQ(cht_group_assign_state(&a, &b), -9);
  // The first pair keeps its new values although the call failed on the second, a point against a
  // text.
  EXPECT_EQ(static_cast<cht_point*>(a.children[0])->x, 7);
  // A text takes the attributes, not the string.
  cht_text t("abc", 3, 0, 0), u("zz", 2, 4, 5);
  u.height = 12, u.angle = 30;
  EXPECT_EQ(cht_obj_assign_state(&t, &u), 1);
  EXPECT_EQ(t.text, "abc");
  EXPECT_EQ(t.height, 12);
  // The position belongs to the state that is taken over, unlike the string.
  EXPECT_EQ(t.x, 4);
}

TEST(ChtCopy, TextSetterAndRingAdder) {
  cht_text t("abc", 3, 0, 0);
  // A length of -1 means the string is measured, 6 for "runway"; a positive length cuts it, so
  // "taxi" with 2 gives "ta".
  EXPECT_EQ(t.set_text("runway", -1), 1);
  EXPECT_EQ(t.text, "runway");
  EXPECT_EQ(t.length, 6);
  EXPECT_EQ(t.set_text("taxi", 2), 1);
  EXPECT_EQ(t.text, "ta");
  EXPECT_EQ(t.set_text("x", 0), -9);
  EXPECT_EQ(t.set_text(nullptr, 3), -9);
  EXPECT_EQ(t.set_text("x", -2), -9);
  EXPECT_EQ(t.set_text("", -1), -9);
  // The earlier "ta" is gone after the refused calls, so -9 does not promise that the old text is
  // kept.
  EXPECT_TRUE(t.text.empty()) << "an empty result keeps no text";
  cht_multipoly m;
  m.flags = cht_obj::EXTENT_CACHED | cht_obj::HIDDEN;
  const cht_ring r{{10, 9, 2, 1}, 2, 1, 1};
  EXPECT_EQ(m.add_ring(&r), 1);
  EXPECT_EQ(m.add_ring(nullptr), -9);
  ASSERT_EQ(m.rings.size(), 1u);
  // A new ring can change the extent, so the cached one is dropped while the hidden flag stays.
  EXPECT_EQ(m.flags, cht_obj::HIDDEN);
  std::unique_ptr<cht_obj> c(m.clone());
  EXPECT_EQ(static_cast<cht_multipoly*>(c.get())->rings[0].points, (std::vector<int32_t>{2, 1, 10, 9}))
      << "a copied ellipse ring has its corners in order";
}

}  // namespace
