// The linear gauge's mirror across its box and its layout with two pointers "L" and "R".
#include "cdp_gauge_lin.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

cdp_gauge_scale scale_0_100() {
  cdp_gauge_scale s{};
  s.count = 2;
  s.min = 0;
  s.max = 100;
  s.val[0] = 50;
  s.val[1] = 100;
  s.extra[0] = 0xFF00FF00u;
  s.extra[1] = 0xFFFF0000u;
  s.zone[0] = 1;
  s.zone[1] = 10;
  return s;
}

// A gauge with everything the mirror moves: two pointers, bands and three marks.
cdp_gauge_lin lr_gauge(float x, float y, float w, float h, uint8_t v) {
  const cdp_gauge_scale s = scale_0_100();
  cdp_gauge_lin g;
  cdp_gauge_lin_init_lr(&g, "ITT", &s, x, y, w, h, v);
  const cdp_gauge_mark_item items[] = {{0, -0.25f, "0"}, {50, -0.5f, "50"}, {100, -0.75f, "100"}};
  cdp_gauge_lin_add_marks(items, 3, 0, &g);
  g.marks[1].lbl.fx = 0.25f;  // an anchor that is not symmetric
  g.marks[1].lbl.fy = 0.75f;
  return g;
}

TEST(GaugeLinInitLr, VerticalLayout) {
  const cdp_gauge_lin g = lr_gauge(10, 20, 40, 100, 1);
  // Centre line at 30; pointers 0.36 x 40 = 14.4 across, 10 along; inner points 12.24 further out.
  EXPECT_FLOAT_EQ(g.geom.ref_x, 30);
  EXPECT_FLOAT_EQ(g.geom.ref_y, 120);
  const cdp_gauge_ptr &l = g.ptrs[0], &r = g.ptrs[1];
  EXPECT_EQ(std::string(l.text) + r.text, "LR");
  EXPECT_FLOAT_EQ(l.at, 26);
  EXPECT_FLOAT_EQ(r.at, 34);
  EXPECT_FLOAT_EQ(l.inner, 14.5f);  // round(13.76) + 0.5
  EXPECT_FLOAT_EQ(r.inner, 45.5f);  // round(46.24) - 0.5
  EXPECT_FLOAT_EQ(l.w, 14.4f);
  EXPECT_FLOAT_EQ(l.h, 10);
  EXPECT_EQ(l.dir_code, 3);
  EXPECT_EQ(r.dir_code, 2);
  EXPECT_FLOAT_EQ(l.fx, 0);
  EXPECT_FLOAT_EQ(l.fy, 0.5f);
  EXPECT_FLOAT_EQ(r.fx, 1);
  EXPECT_FLOAT_EQ(r.fy, 0.5f);
  for (const cdp_gauge_ptr* p : {&l, &r}) {
    EXPECT_FLOAT_EQ(p->txt_size, 9);
    EXPECT_EQ(p->fill, 0xFF000000u);
  }
  EXPECT_EQ(g.ptr_cnt, 2);
  EXPECT_EQ(g.rdout_cnt, 3);
  const float rdout_y[] = {17, 123, 70};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(g.rdouts[i].x, 50);
    EXPECT_FLOAT_EQ(g.rdouts[i].y, rdout_y[i]);
    EXPECT_FLOAT_EQ(g.rdouts[i].size, 15);
    EXPECT_FLOAT_EQ(g.rdouts[i].min, 0);
    EXPECT_FLOAT_EQ(g.rdouts[i].max, 100);
  }
  // Bands 0.24 of the width deep, centred on the scale line.
  EXPECT_EQ(g.band_cnt, 2);
  EXPECT_FLOAT_EQ(g.bands[0].edge, 30);
  EXPECT_FLOAT_EQ(g.bands[0].thick, 9.6f);
  EXPECT_FLOAT_EQ(g.bands[0].ofst, 4.8f);
  EXPECT_FLOAT_EQ(g.bands[1].pos0, 50);
  EXPECT_FLOAT_EQ(g.bands[1].pos1, 100);
  EXPECT_EQ(std::string(g.lbls[0].text), "ITT");
}

TEST(GaugeLinInitLr, HorizontalLayout) {
  const cdp_gauge_lin g = lr_gauge(10, 20, 100, 40, 0);
  // Centre line at 40; pointers 10 along, 0.36 x 40 = 14.4 across; inner points 12.24 further out.
  EXPECT_FLOAT_EQ(g.geom.ref_y, 40);
  const cdp_gauge_ptr &l = g.ptrs[0], &r = g.ptrs[1];
  EXPECT_FLOAT_EQ(l.at, 36);
  EXPECT_FLOAT_EQ(r.at, 44);
  EXPECT_FLOAT_EQ(l.inner, 23);  // 23.76 snapped down
  EXPECT_FLOAT_EQ(r.inner, 57);  // 56.24 snapped up
  EXPECT_FLOAT_EQ(l.w, 10);
  EXPECT_FLOAT_EQ(l.h, 14.4f);
  EXPECT_EQ(l.dir_code, 1);
  EXPECT_EQ(r.dir_code, 0);
  EXPECT_FLOAT_EQ(l.fx, 0.5f);
  EXPECT_FLOAT_EQ(l.fy, 0);
  EXPECT_FLOAT_EQ(r.fy, 1);
  EXPECT_FLOAT_EQ(g.rdouts[1].x, 110);
  EXPECT_FLOAT_EQ(g.rdouts[1].y, 63);
  EXPECT_FLOAT_EQ(g.rdouts[2].y, 40);
  EXPECT_FLOAT_EQ(g.bands[0].edge, 40);
  EXPECT_FLOAT_EQ(g.bands[0].thick, 9.6f);
  EXPECT_FLOAT_EQ(g.bands[0].pos1, 50);
}

TEST(GaugeLinMirror, TwiceIsTheGaugeAgain) {
  struct Box {
    float x, y, w, h;
    uint8_t v;
  };
  const Box boxes[] = {{10, 20, 40, 100, 1}, {10, 20, 100, 40, 0}, {10.5f, 20.25f, 41, 33, 1}, {3, 7.5f, 64, 25, 0}};
  for (const Box& b : boxes) {
    SCOPED_TRACE(b.x);
    const cdp_gauge_lin g0 = lr_gauge(b.x, b.y, b.w, b.h, b.v);
    cdp_gauge_lin g = g0;
    cdp_gauge_lin_mirror(&g);
    EXPECT_NE(std::memcmp(&g, &g0, sizeof g), 0);
    cdp_gauge_lin_mirror(&g);
    EXPECT_EQ(std::memcmp(&g, &g0, sizeof g), 0);
  }
}

TEST(GaugeLinMirror, VerticalFlipsAcrossX) {
  const cdp_gauge_lin g0 = lr_gauge(10, 20, 40, 100, 1);
  cdp_gauge_lin g = g0;
  cdp_gauge_lin_mirror(&g);
  // s = round(2 x 10 + 40) - 1 = 59.
  struct Row {
    const char* what;
    float before, after;
  };
  const Row rows[] = {
      {"reference x", g0.geom.ref_x, g.geom.ref_x},
      {"pointer L", g0.ptrs[0].at, g.ptrs[0].at},
      {"pointer L inner", g0.ptrs[0].inner, g.ptrs[0].inner},
      {"pointer R", g0.ptrs[1].at, g.ptrs[1].at},
      {"pointer 5", g0.ptrs[5].at, g.ptrs[5].at},
      {"mark 1 inner", g0.marks[1].x1, g.marks[1].x1},
      {"mark 1 outer", g0.marks[1].x2, g.marks[1].x2},
      {"mark 1 label", g0.marks[1].lbl.x, g.marks[1].lbl.x},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_FLOAT_EQ(r.after, 59 - r.before);
  }
  EXPECT_FLOAT_EQ(g.ptrs[0].at, 33);
  EXPECT_FLOAT_EQ(g.marks[1].x2, 29);         // 50 - 20 = 30 before
  EXPECT_FLOAT_EQ(g.marks[1].lbl.fx, 0.75f);  // texture coordinate across x
  EXPECT_FLOAT_EQ(g.marks[1].lbl.fy, 0.75f);  // along the scale: kept
  EXPECT_FLOAT_EQ(g.marks[1].y1, g0.marks[1].y1);
  // A band is mirrored so that the side it hugged, the box's right edge at 50, falls on the first
  // column inside the frame's left line (drawn at 9.5): about 60 / 2. It grows the other way.
  EXPECT_FLOAT_EQ(g.bands[1].edge, 60 - g0.bands[1].edge);
  EXPECT_FLOAT_EQ(g.bands[1].ofst, -4.8f);
  EXPECT_FLOAT_EQ(g.bands[1].thick, -9.6f);
  EXPECT_EQ(g.mirrored, 1);
  EXPECT_FLOAT_EQ(g.bands[1].pos1, g0.bands[1].pos1);
  EXPECT_FLOAT_EQ(g.ptrs[0].dir, -1);
  EXPECT_EQ(g.ptrs[0].dir_code, 2);
  EXPECT_EQ(g.ptrs[1].dir_code, 3);
  EXPECT_FLOAT_EQ(g.ptrs[0].fx, 1);
  EXPECT_FLOAT_EQ(g.geom.ref_y, g0.geom.ref_y);
  EXPECT_FLOAT_EQ(g.rdouts[0].x, g0.rdouts[0].x);
}

TEST(GaugeLinMirror, HorizontalFlipsAcrossYOnlyTheUsedSlots) {
  cdp_gauge_lin g0 = lr_gauge(10, 20.3f, 100, 40, 0);
  g0.marks[3].y1 = 5;  // a slot past the mark count is left alone
  cdp_gauge_lin g = g0;
  cdp_gauge_lin_mirror(&g);
  // s = round(2 x 20.3 + 40) - 1 = 80.
  EXPECT_FLOAT_EQ(g.geom.ref_y, 80 - g0.geom.ref_y);
  EXPECT_FLOAT_EQ(g.geom.ref_x, g0.geom.ref_x);
  EXPECT_FLOAT_EQ(g.ptrs[1].inner, 80 - g0.ptrs[1].inner);
  EXPECT_FLOAT_EQ(g.marks[2].y1, 80 - g0.marks[2].y1);
  EXPECT_FLOAT_EQ(g.marks[2].lbl.y, 80 - g0.marks[2].lbl.y);
  EXPECT_FLOAT_EQ(g.marks[2].x1, g0.marks[2].x1);
  EXPECT_FLOAT_EQ(g.marks[1].lbl.fy, 0.25f);
  EXPECT_FLOAT_EQ(g.marks[1].lbl.fx, 0.25f);
  EXPECT_FLOAT_EQ(g.marks[3].y1, 5);
  EXPECT_FLOAT_EQ(g.ptrs[0].fy, 1);
  // The bands' centre line at 40.3 falls as far below the first row inside the frame's top line
  // (21) as it stood above the bottom (60.3): at 41.
  EXPECT_FLOAT_EQ(g.bands[0].edge, 41);
  EXPECT_FLOAT_EQ(g.bands[0].thick, -g0.bands[0].thick);
  EXPECT_EQ(g.ptrs[0].dir_code, 0);
  EXPECT_EQ(g.ptrs[1].dir_code, 1);
  cdp_gauge_lin_mirror(nullptr);
}

}  // namespace
