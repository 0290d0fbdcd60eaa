// The chart objects: record types and scratch-point needs, point lists, highlight use counts,
// layers, colours and attributes passed down groups, group searches by path, name lists and
// properties.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "cht_extent.h"
#include "cht_obj.h"

namespace {

// Builds small chart trees in memory and checks what their calls return and which fields they
// change; nothing is drawn. Most trees are made with add_child on a chart or group, and an
// operation started at the top must reach the leaves, as with layers, colours, rotation and
// scaling. Highlights are the state shared between objects: entries live on the chart and count
// their users, while an object stores only the id. Extents, anchors and box searches rest on a
// point's box reaching 3 units to each side. Each test builds its own objects, so tests may run in
// any order.
TEST(ChtObj, RecordTypesAndPointNeeds) {
  const int16_t two[] = {0, 0, 5, 5}, three[] = {0, 0, 5, 5, 9, 0};
  // Several rows sit on either side of a limit: an ellipse is type 8 when its sides match in size,
  // even with opposite signs, and 9 otherwise, and text changes from 13 to 14 between 256 and 257
  // characters. Two points give type 2 whether open or closed.
  const struct {
    const char* what;
    std::unique_ptr<cht_obj> obj;
    int32_t type, need;
  } cases[] = {
      {"ellipse 10 x -10", std::make_unique<cht_ellipse>(0, 0, 10, -10), 8, 2},
      {"ellipse 10 x 11", std::make_unique<cht_ellipse>(0, 0, 10, 11), 9, 2},
      {"two points open", std::make_unique<cht_poly>(0, 2, two), 2, 2},
      {"two points closed", std::make_unique<cht_poly>(1, 2, two), 2, 2},
      {"three open", std::make_unique<cht_poly>(0, 3, three), 3, 3},
      {"three closed", std::make_unique<cht_poly>(1, 3, three), 4, 3},
      {"text of 256", std::make_unique<cht_text>(std::string(256, 'a').c_str(), 256, 0, 0), 13, 1},
      {"text of 257", std::make_unique<cht_text>(std::string(257, 'a').c_str(), 257, 0, 0), 14, 1},
      {"curve of 1000", std::make_unique<cht_curve>(0, 0, 1000, nullptr), 21, 10000},
      {"curve of 299", std::make_unique<cht_curve>(1, 2, 299, nullptr), 26, 9900},
      {"pie", std::make_unique<cht_arc>(cht_box{0, 0, 4, 4}, 0, 0, 1, 1, 2), 12, 4},
      {"point", std::make_unique<cht_point>(1, 2), 1, 1},
      {"image", std::make_unique<cht_image>(), 17, 4},
      {"empty group", std::make_unique<cht_group>("G", 0), 15, 0},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(k.obj->record_type(), k.type) << k.what;
    EXPECT_EQ(k.obj->point_need(), k.need) << k.what;
  }
  // Index 13 is the empty group's row, so a row inserted above it must move this index too.
  EXPECT_FALSE(cases[13].obj->is_visible()) << "an empty group is not visible";
}

TEST(ChtObj, SetPointsRefusesFewerThanTwo) {
  const int16_t three[] = {1, 2, 3, 4, 5, 6};
  cht_poly p(0, 3, three);
  EXPECT_EQ(p.brush.style, 1) << "an open list is hollow";
  EXPECT_EQ(cht_poly(1, 3, three).brush.style, 0);
  // 65537 is refused as well, so the count has an upper limit besides the lower one of two.
  for (int32_t n : {1, 0, -3, 65537}) {
    EXPECT_EQ(p.set_points(n, three), -9) << n;
    EXPECT_EQ(p.count, 3) << "nothing changes";
  }
  // A null source with a valid count is accepted and gives zeroed points: two points are stored as
  // four values, x before y.
  EXPECT_EQ(p.set_points(2, nullptr), 1);
  EXPECT_EQ(p.points, (std::vector<int32_t>{0, 0, 0, 0}));
  // A constructor has no return value, so the refusal is read from construct_result.
  EXPECT_EQ(cht_poly(0, 1, three).construct_result, -9);
}

// A chart with one point and two highlight entries, ids 5 and 7. Each entry starts with one use of
// its own, so an object leaving it brings the count down to 1 and does not remove it.
struct HighlightChart {
  cht_chart chart{"C", 4};
  cht_point* a = new cht_point(0, 0);
  HighlightChart() {
    chart.add_child(a);
    for (int32_t id : {5, 7}) chart.highlights.push_back(new cht_highlight{id, 1, {1, 2, 3}});
  }
  // A missing entry also reads as 0, so a test for removal has to ask find_highlight itself.
  int32_t uses(int32_t id) {
    const cht_highlight* h = chart.find_highlight(id);
    return h ? h->uses : 0;
  }
};

TEST(ChtObj, HighlightMovesUsesBetweenEntries) {
  HighlightChart h;
  EXPECT_EQ(h.a->highlight(5, true, nullptr), 1);
  EXPECT_EQ(h.uses(5), 2);
  EXPECT_EQ(h.a->highlight(7, true, nullptr), 1);
  EXPECT_EQ(h.uses(5), 1) << "one use moves from entry 5 to 7";
  EXPECT_EQ(h.uses(7), 2);
  EXPECT_TRUE(h.a->flags & cht_obj::HIGHLIGHTED);
  EXPECT_EQ(h.a->highlight_id, 7);
  // Switching off works only for the id the object holds, or for -1, which matches whichever it
  // holds. A call that changes nothing still returns 1.
  EXPECT_EQ(h.a->highlight(9, false, nullptr), 1);
  EXPECT_EQ(h.a->highlight_id, 7) << "another id leaves it";
  EXPECT_EQ(h.a->highlight(-1, false, nullptr), 1);
  EXPECT_FALSE(h.a->flags & cht_obj::HIGHLIGHTED);
  EXPECT_EQ(h.uses(7), 1);
  EXPECT_EQ(h.chart.release_highlight(7), 1) << "the last use removes the entry";
  EXPECT_EQ(h.chart.find_highlight(7), nullptr);
  EXPECT_EQ(h.chart.release_highlight(7), -1);
  cht_point orphan(0, 0);
  EXPECT_EQ(orphan.highlight(1, true, nullptr), -1) << "no chart";
}

TEST(ChtObj, LayersColoursAndAttributesPassDownGroups) {
  cht_chart chart("C", 2);
  auto* g = new cht_group("G", 2);
  chart.add_child(g);
  auto* e = new cht_ellipse(0, 0, 4, 4);
  auto* t = new cht_text("ab", 2, 0, 0);
  g->add_child(e);
  g->add_child(t);
  // The layers differ so that a table can hide the ellipse alone, and the colours differ so that
  // each remapped value shows which field it came from.
  e->layer = 200;
  e->pen.colour = 3;
  e->brush.colour = 4;
  t->colour = 5;
  t->font = 9;
  t->layer = 1;
  uint8_t table[256] = {};
  for (int i = 0; i < 256; ++i) table[i] = uint8_t(i);
  // A zero table entry hides its layer: the ellipse on 200 goes, while the text on 1 keeps its
  // entry of 1.
  table[200] = 0;
  chart.apply_layers(1, table);
  EXPECT_FALSE(e->is_visible());
  EXPECT_TRUE(t->is_visible());
  EXPECT_TRUE(chart.is_visible());
  // This hides both leaves, and they stay hidden for the rest of the test, so the colour, font and
  // attribute calls below are shown to reach hidden objects too.
  chart.apply_layers(0, nullptr);
  EXPECT_FALSE(chart.is_visible()) << "a group with only hidden children is invisible";
  // The table now serves as a colour map, new = 255 - old: pen 3 becomes 252, brush 4 becomes 251,
  // text 5 becomes 250, and the highlight's own colour 2 becomes 253.
  for (int i = 0; i < 256; ++i) table[i] = uint8_t(255 - i);
  chart.highlights.push_back(new cht_highlight{1, 1, {0, 1, 2}});
  chart.remap_colours(table);
  EXPECT_EQ(e->pen.colour, 252);
  EXPECT_EQ(e->brush.colour, 251);
  EXPECT_EQ(t->colour, 250);
  EXPECT_EQ(chart.highlights[0]->colours[2], 253);
  uint8_t used[256] = {};
  chart.mark_fonts(used);
  EXPECT_EQ(used[9], 1);
  const int32_t w = 7;
  const uint8_t style = 5;
  // A null pointer leaves that attribute alone, which is why the pen colour is still 252 after
  // only the width is given. Style 5 has bits 0 and 2 set, so italic and strike-out come on and
  // underline stays off.
  chart.set_pen(nullptr, &w, nullptr);
  chart.set_text_attrs({nullptr, nullptr, nullptr, &style, nullptr, nullptr});
  EXPECT_EQ(e->pen.width, 7);
  EXPECT_EQ(e->pen.colour, 252);
  EXPECT_EQ(t->italic, 1);
  EXPECT_EQ(t->underline, 0);
  EXPECT_EQ(t->strike_out, 1);
  EXPECT_EQ(e->get_chart(), &chart);
  EXPECT_EQ(e->parent, g);
}

// The chart holds A { X, B }, A { B }, C, with each group's name given.
struct Tree {
  cht_chart chart{"C", 4};
  cht_group *a1 = new cht_group("A", 2), *x = new cht_group("X", 0), *b_in_a1 = nullptr;
  cht_group *a2 = new cht_group("A", 1), *b_in_a2 = new cht_group("B", 0), *c = new cht_group("C", 0);
  // The flag decides whether the tree has one B or two; without it b_in_a1 stays null.
  explicit Tree(bool first_a_has_b) {
    chart.add_child(a1);
    a1->add_child(x);
    if (first_a_has_b) a1->add_child(b_in_a1 = new cht_group("B", 0));
    chart.add_child(a2);
    a2->add_child(b_in_a2);
    chart.add_child(c);
  }
};

TEST(ChtObj, FindByPath) {
  Tree t(false);
  // The counter says which match is wanted, 1 being the first. It is passed by pointer and set
  // again before each search.
  int32_t counter = 1;
  EXPECT_EQ(t.chart.find("A\\B", &counter, false), nullptr) << "the first A lacks B; later ones are not tried";
  counter = 2;
  EXPECT_EQ(t.chart.find("A", &counter, false), t.a2);
  counter = 1;
  // With the last argument true the search goes below the direct children and also tries the
  // second A, so the B there is found.
  EXPECT_EQ(t.chart.find("A\\B", &counter, true), t.b_in_a2);
  Tree u(true);
  counter = 2;
  EXPECT_EQ(u.chart.find("B", &counter, true), u.b_in_a2) << "the second B, depth first";
  counter = 1;
  EXPECT_EQ(u.chart.find("B", &counter, false), nullptr) << "no B among the direct children";
  counter = 1;
  EXPECT_EQ(u.chart.find(std::string(300, 'A').c_str(), &counter, true), nullptr);
}

TEST(ChtObj, NameListsMeasureAndWrite) {
  cht_chart chart("C", 2);
  auto* a = new cht_group("A", 1);
  chart.add_child(a);
  a->add_child(new cht_group("B", 0));
  chart.add_child(new cht_group("C", 0));
  chart.add_child(new cht_point(0, 0));
  int32_t pos = 0;
  // A null buffer only measures: 2 bytes for A, 4 for A\B, 2 for C and 1 for the final zero make
  // 9. The point has no name to list.
  EXPECT_EQ(chart.list_names(nullptr, nullptr, 0, &pos), 3);
  EXPECT_EQ(pos, 9) << "A, A\\B and C with their zeros and the final zero";
  char buf[16];
  std::memset(buf, 'x', sizeof buf);
  pos = 0;
  EXPECT_EQ(chart.list_names(nullptr, buf, sizeof buf, &pos), 3);
  // Both strings are built with an explicit length because the list contains zeros, where a plain
  // comparison would stop.
  EXPECT_EQ(std::string(buf, 9), std::string("A\0A\\B\0C\0\0", 9));
  std::memset(buf, 'x', sizeof buf);
  pos = 0;
  // A fills bytes 0 and 1, and A\B would need 4 more, ending at 6 of 5. The position still
  // advances by the full 9, so a caller can learn the size needed from a failed call.
  EXPECT_EQ(chart.list_names(nullptr, buf, 5, &pos), 1) << "only A fits";
  EXPECT_EQ(pos, 9);
  EXPECT_EQ(buf[5], 'x') << "nothing past the buffer's size";
  // Names are cut at 254 characters.
  cht_group g(std::string(300, 'n').c_str(), 0);
  EXPECT_EQ(g.name.size(), 254u);
}

TEST(ChtObj, HighlightMergesExtentsIntoTheAccumulator) {
  HighlightChart h;
  cht_box acc{};
  EXPECT_EQ(h.a->highlight(5, false, &acc), 1);
  EXPECT_TRUE(acc.empty()) << "not highlighted: nothing to merge";
  EXPECT_EQ(h.a->highlight(5, true, &acc), 1);
  EXPECT_EQ(acc.x1, -3);
  EXPECT_EQ(acc.y2, 3);
  auto* far = new cht_point(100, 50);
  h.chart.add_child(far);
  // No accumulator is passed here, so the next call alone must bring in the box around (100, 50),
  // which ends at 103 and 53.
  far->highlight(5, true, nullptr);
  EXPECT_EQ(far->highlight(9, false, &acc), 1) << "another id changes nothing but merges";
  EXPECT_EQ(far->highlight_id, 5);
  EXPECT_EQ(acc.x1, -3);
  EXPECT_EQ(acc.x2, 103);
  EXPECT_EQ(acc.y2, 53);
}

TEST(ChtObj, NamesInABoxAndAnchorPoints) {
  cht_chart chart("C", 2);
  auto* a = new cht_group("A", 2);
  auto* b = new cht_group("B", 1);
  chart.add_child(a);
  a->add_child(new cht_point(10, 10));
  a->add_child(b);
  b->add_child(new cht_point(20, 30));
  auto* c = new cht_group("C", 1);
  chart.add_child(c);
  c->add_child(new cht_point(500, 500));
  char buf[32] = {};
  int32_t pos = 0;
  EXPECT_EQ(chart.list_names_in_box(cht_box{0, 0, 100, 100}, nullptr, buf, sizeof buf, &pos), 1);
  EXPECT_EQ(std::string(buf, size_t(pos)), std::string("A\0\0", 3)) << "A, not A\\B";
  pos = 0;
  // Only the point at (20, 30) lies in this box. A also holds (10, 10) and is not wholly inside,
  // so the search goes down and lists B by its path: 3 characters, its zero and the final zero.
  EXPECT_EQ(chart.list_names_in_box(cht_box{15, 25, 30, 40}, nullptr, nullptr, 0, &pos), 1);
  EXPECT_EQ(pos, 5) << "A\\B and the final zero";

  int32_t x = 0, y = 0;
  // Mode 9 is the bottom-right corner. The box of A ends 3 units past its furthest point, (20,
  // 30), hence (23, 33).
  a->anchor_mode = 9;
  cht_group_anchor(a, &x, &y);
  EXPECT_EQ(x, 23) << "a group under the chart uses its own mode and box";
  EXPECT_EQ(y, 33);
  cht_group_anchor(b, &x, &y);
  EXPECT_EQ(x, 23) << "mode 0 inside a group of mode 9: the outer bottom-right corner";
  EXPECT_EQ(y, 33);
  a->anchor_mode = 0;
  // Mode 10 takes the group's stored anchor_x and anchor_y and ignores its box.
  b->anchor_mode = 10;
  b->anchor_x = 4, b->anchor_y = 5;
  cht_group_anchor(b, &x, &y);
  EXPECT_EQ(x, 4);
  EXPECT_EQ(y, 5);
  b->anchor_mode = 0;
  cht_group_anchor(b, &x, &y);
  EXPECT_EQ(x, 20) << "any other mode: the centre";
  EXPECT_EQ(y, 30);
}

TEST(ChtObj, MoveAndRotate) {
  cht_ellipse e(0, 0, 5, 5);
  // The arguments are the centre, the cosine, the sine and the angle in degrees; the caller must
  // keep the last three consistent. The box's centre is found in whole units, 5 / 2 = 2, so a box
  // 5 wide comes out 4 wide.
  e.rotate(0, 0, 0.0, 1.0, 90);
  EXPECT_EQ(e.box.x1, -4) << "half-sizes 2 around the turned centre (-2, 2)";
  EXPECT_EQ(e.box.y1, 0);
  EXPECT_EQ(e.box.x2, 0);
  EXPECT_EQ(e.box.y2, 4);
  // Angles wrap past a full turn but keep their sign, then round: 350 + 20.4 gives 10, -350 - 20
  // gives -10, and 45.5 goes up to 46.
  const struct {
    int32_t angle;
    double by;
    int32_t want;
  } texts[] = {{350, 20.4, 10}, {-350, -20, -10}, {0, 45.5, 46}};
  for (const auto& k : texts) {
    cht_text t("a", 1, 10, 0);
    t.angle = k.angle;
    t.flags = cht_obj::LAID_OUT | cht_obj::EXTENT_CACHED | cht_obj::HIDDEN;
    t.rotate(0, 0, std::cos(k.by * M_PI / 180), std::sin(k.by * M_PI / 180), k.by);
    EXPECT_EQ(t.angle, k.want) << k.angle << " by " << k.by;
    EXPECT_EQ(t.flags, cht_obj::HIDDEN) << "layout and extent dropped, hidden kept";
  }
  const int16_t pts[] = {0, 0, 10, 0};
  cht_poly p(1, 2, pts);
  p.brush.style = 15;
  p.brush.hatch.angle = -350;
  // The hatch angle turns against the rotation, unlike a text's: -350 - 20 = -370, which wraps to
  // -10. Cosine 1 and sine 0 keep the points still, so the move below starts from the original
  // ones.
  p.rotate(0, 0, 1, 0, 20);
  EXPECT_EQ(p.brush.hatch.angle, -10.0f);
  p.move(3, -4);
  EXPECT_EQ(p.points, (std::vector<int32_t>{3, -4, 13, -4}));
  cht_group g("G", 1);
  g.add_child(new cht_point(10, 0));
  g.rotate(0, 0, 0, 1, 90);
  EXPECT_EQ(static_cast<cht_point*>(g.children[0])->y, 10);
  EXPECT_EQ(static_cast<cht_point*>(g.children[0])->x, 0);
}

TEST(ChtObj, Scale) {
  const int16_t pts[] = {10, 10, 20, 30};
  cht_poly p(0, 2, pts);
  p.flags = cht_obj::EXTENT_CACHED | cht_obj::HIGHLIGHTED;
  p.scale(2.0f, 0.5f);
  EXPECT_EQ(p.points, (std::vector<int32_t>{20, 5, 40, 15}));
  EXPECT_EQ(p.flags, cht_obj::HIGHLIGHTED) << "the extent dropped";
  // Scale-width pens: width 1 by 0.4 and 0.6 stays 1, by 2.5 rounds away from zero to 3.
  for (auto [by, want] : {std::pair{0.4f, 1}, {0.6f, 1}, {2.5f, 3}}) {
    cht_point q(0, 0);
    q.pen.width = 1;
    q.pen.scale_width = 1;
    q.scale(by, 1.0f);
    // 0.4 would round to 0, so a scaled width is held at 1 or more.
    EXPECT_EQ(q.pen.width, want) << by;
  }
  cht_point fixed(3, -3);
  fixed.pen.width = 1;
  fixed.scale(2.5f, 2.5f);
  EXPECT_EQ(fixed.pen.width, 1) << "without the flag";
  // Coordinates round halves away from zero: 7.5 to 8 and -7.5 to -8.
  EXPECT_EQ(fixed.x, 8);
  EXPECT_EQ(fixed.y, -8);
  // An arc's end points keep their place relative to its box's first corner.
  cht_arc a(cht_box{10, 10, 30, 20}, 30, 15, 20, 10, 0);
  // The start point is 20 right of and 5 below the corner (10, 10). Scaled, that is 10 and 10 from
  // the new corner (5, 20), giving (15, 30).
  a.scale(0.5f, 2.0f);
  EXPECT_EQ(a.box.x1, 5);
  EXPECT_EQ(a.box.y1, 20);
  EXPECT_EQ(a.box.x2, 15);
  EXPECT_EQ(a.box.y2, 40);
  EXPECT_EQ(a.xs, 15);
  EXPECT_EQ(a.ys, 30);
  EXPECT_EQ(a.xe, 10);
  EXPECT_EQ(a.ye, 20);
  // A text grows with the horizontal factor alone; a chart's scale shrinks with it.
  cht_text t("a", 1, 10, 10);
  t.height = 12, t.width = 6;
  t.scale(1.0f, 3.0f);
  EXPECT_EQ(t.height, 12);
  EXPECT_EQ(t.y, 30);
  cht_chart c("C", 1);
  c.scale = 5000.0f;
  c.add_child(new cht_point(4, 4));
  // The chart's scale field hides the method of the same name, so the call has to go through the
  // base class.
  static_cast<cht_obj&>(c).scale(2.0f, 2.0f);
  EXPECT_FLOAT_EQ(c.scale, 2500.0f);
  EXPECT_EQ(static_cast<cht_point*>(c.children[0])->x, 8);
  // An ellipse ring scales about its centre.
  cht_multipoly m;
  m.rings.push_back(cht_ring{{0, 0, 10, 4}, 0, 1, 1});
  m.scale(2.0f, 2.0f);
  EXPECT_EQ(m.rings[0].points, (std::vector<int32_t>{0, 0, 20, 8}));
}

TEST(ChtObj, PropertiesByCode) {
  cht_group g("G", 0);
  int16_t len = 0;
  const uint8_t* bytes = nullptr;
  EXPECT_EQ(g.get_prop(101, &len, &bytes), -20);
  // Code 101 appears twice with different lengths, which shows that the first match in list order
  // wins.
  g.props = new cht_prop_list{{150, 1, {9}}, {101, 2, {1, 2}}, {101, 1, {3}}};
  EXPECT_EQ(g.get_prop(101, &len, &bytes), 1);
  EXPECT_EQ(len, 2);
  EXPECT_EQ(bytes[1], 2);
  // A code absent from the list answers -20, the same as having no list at all.
  EXPECT_EQ(g.get_prop(102, &len, &bytes), -20);
}

}  // namespace
