// The linear gauge: bands and range table from the scale, the set-ups, the mark slots, the
// two-pointer layout and the mirror across the box.
#include "cdp_gauge_lin.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Stands for "no value" in these tests: it is the limit expected in unused rows of the range
// table, and as a reading it must be passed over although it is larger than any real one.
constexpr float INV = 9.9e24f;

// Builds a scale whose points can be told apart: point i gets its own colour (0xFF000010,
// 0xFF000020 and so on) and zone i + 1, so a band or range row filled from the wrong point fails
// its comparison. The list is copied without a bounds check, so it must fit the scale's arrays.
cdp_gauge_scale scale_of(float min, float max, std::initializer_list<float> vals, uint8_t count = 0) {
  cdp_gauge_scale s{};
  s.min = min;
  s.max = max;
  uint8_t i = 0;
  for (float v : vals) {
    s.val[i] = v;
    s.extra[i] = 0xFF000000u | (0x10u * (i + 1));
    s.zone[i] = static_cast<uint8_t>(i + 1);
    ++i;
  }
  // A non-zero count overrides the number of values given, which lets a case claim twelve points
  // while filling ten. An empty list leaves the count at 0: a scale with a range but no bands.
  s.count = count ? count : i;
  return s;
}

// One scale and the bands expected from it. The size of posns is also the expected band count;
// edge and thick hold for each band of the case, and the expected offset is side x thick.
struct BandCase {
  const char* name;
  uint8_t vertical;
  float frac, side;
  cdp_gauge_scale scale;
  float edge, thick;
  std::vector<std::pair<float, float>> posns;
};

// A band starts where the one before it ended, the first at 0, and ends at (value - min) / (max -
// min) x length, clamped to the scale. On 0 to 200 over 100 pixels, 50 gives 25, 150 gives 75 and
// 250 stops at 100. The same formula serves the descending scale: (75 - 100) / (0 - 100) x 100 =
// 25. Depth is frac of the other dimension: 0.25 x 40 = 10 when vertical, 0.4 x 100 = 40 when
// horizontal.
TEST(GaugeLinCalcPosns, BandsAndRangeTableFollowTheScale) {
  // Box (10, 20, 40 x 100); positions run along the height (vertical) or the width.
  const BandCase cases[] = {
      {"vertical three points, the last beyond the maximum", 1, 0.25f, 0.5f, scale_of(0, 200, {50, 150, 250}), 50.0f,
       10.0f, {{0, 25}, {25, 75}, {75, 100}}},
      {"horizontal at the bottom edge", 0, 0.4f, 0.0f, scale_of(0, 200, {100, 200}), 120.0f, 40.0f,
       {{0, 20}, {20, 40}}},
      {"descending scale", 1, 0.5f, 0.0f, scale_of(100, 0, {75, 25}), 50.0f, 20.0f, {{0, 25}, {25, 75}}},
      {"a point below the minimum clamps to 0", 1, 0.1f, 1.0f, scale_of(0, 100, {-10, 40}), 50.0f, 4.0f,
       {{0, 0}, {0, 40}}},
      {"twelve points read as ten", 0, 0.1f, 0.0f,
       scale_of(0, 10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 12), 120.0f, 10.0f,
       {{0, 4}, {4, 8}, {8, 12}, {12, 16}, {16, 20}, {20, 24}, {24, 28}, {28, 32}, {32, 36}, {36, 40}}},
  };
  for (const BandCase& c : cases) {
    SCOPED_TRACE(c.name);
    cdp_gauge_lin g;
    cdp_gauge_lin_init(&g, "OIL", &c.scale, 10, 20, 40, 100, c.vertical);
    // The init has already laid out bands at its own default depth, so this call also has to
    // replace every value it left.
    cdp_gauge_lin_calc_posns(&c.scale, c.frac, c.side, &g);
    ASSERT_EQ(g.band_cnt, c.posns.size());
    // Runs over the whole table, not just the used rows, so that rows past the band count are
    // checked for being cleared.
    for (uint32_t i = 0; i < CDP_GAUGE_SCALE_PTS; ++i) {
      SCOPED_TRACE(i);
      const cdp_gauge_band& b = g.bands[i];
      if (i < c.posns.size()) {
        EXPECT_FLOAT_EQ(b.pos0, c.posns[i].first);
        EXPECT_FLOAT_EQ(b.pos1, c.posns[i].second);
        EXPECT_FLOAT_EQ(b.edge, c.edge);
        EXPECT_FLOAT_EQ(b.thick, c.thick);
        EXPECT_FLOAT_EQ(b.ofst, c.side * c.thick);
        EXPECT_EQ(b.clr, c.scale.extra[i]);
        // The range table keeps the point's value as given, unlike the band, which is clamped: the
        // point at 250 ends its band at 100 pixels but keeps 250 as its limit.
        EXPECT_EQ(g.rngs[i].lim, c.scale.val[i]);
        EXPECT_EQ(g.rngs[i].zone, c.scale.zone[i]);
      } else {
        EXPECT_EQ(b.thick, 0.0f);
        EXPECT_EQ(b.clr, 0u);
        EXPECT_EQ(g.rngs[i].lim, INV);
        EXPECT_EQ(g.rngs[i].zone, CDP_GAUGE_ZONE_RESET);
      }
    }
  }
}

// Rows 2 to 4 were filled by the five-point scale; the second call must blank them, or old colours
// and limits would outlive the scale they came from.
TEST(GaugeLinCalcPosns, FewerPointsClearTheRowsOfAnEarlierScale) {
  const cdp_gauge_scale five = scale_of(0, 100, {10, 20, 30, 40, 50}), two = scale_of(0, 100, {25, 75});
  cdp_gauge_lin g;
  cdp_gauge_lin_init(&g, "", &five, 0, 0, 20, 100, 1);
  ASSERT_EQ(g.band_cnt, 5);
  cdp_gauge_lin_calc_posns(&two, 0.4f, 0.0f, &g);
  EXPECT_EQ(g.band_cnt, 2);
  EXPECT_FLOAT_EQ(g.bands[1].pos1, 75.0f);
  EXPECT_EQ(g.bands[2].clr, 0u);
  EXPECT_EQ(g.rngs[2].lim, INV);
  cdp_gauge_lin_calc_posns(nullptr, 0.4f, 0.0f, &g);  // no scale: nothing changes
  EXPECT_EQ(g.band_cnt, 2);
}

// The reference point is the box's right bottom corner when vertical (10 + 40, 20 + 100) and its
// left bottom corner when horizontal (10, 20 + 30). The single pointer stands one pixel inside the
// reference edge, at 49 in both, and covers 0.9 of the box across the scale: 36 of 40, 27 of 30.
TEST(GaugeLinInit, VerticalAndHorizontalLayouts) {
  const cdp_gauge_scale s = scale_of(0, 200, {100});
  cdp_gauge_lin v, h;
  cdp_gauge_lin_init(&v, "A LABEL OF MORE THAN TWENTY", &s, 10, 20, 40, 100, 1);
  cdp_gauge_lin_init(&h, "FUEL", &s, 10, 20, 100, 30, 0);

  // Label text is cut at 20 characters.
  EXPECT_EQ(std::string(v.lbls[0].text), "A LABEL OF MORE THAN");
  EXPECT_EQ(v.lbls[1].text[0], '\0');
  EXPECT_FLOAT_EQ(v.geom.ref_x, 50);
  EXPECT_FLOAT_EQ(v.geom.ref_y, 120);
  // The table's second entry holds the scale's length in pixels: the height here, the width for
  // the horizontal gauge below, 100 in both.
  EXPECT_FLOAT_EQ(v.geom.tbl[1].y, 100);
  EXPECT_FLOAT_EQ(v.ptrs[0].at, 49);
  EXPECT_FLOAT_EQ(v.ptrs[0].w, 36);
  EXPECT_FLOAT_EQ(v.ptrs[0].h, 10);
  EXPECT_EQ(v.ptrs[0].dir_code, 3);
  EXPECT_FLOAT_EQ(v.lbls[0].x, 30);
  EXPECT_FLOAT_EQ(v.lbls[0].y, 16);
  EXPECT_FLOAT_EQ(v.lbls[1].y, 0);
  EXPECT_FLOAT_EQ(v.rdouts[0].x, 10);
  EXPECT_FLOAT_EQ(v.rdouts[0].fy, 0);
  EXPECT_FLOAT_EQ(v.bands[0].thick, 16);  // 0.4 of the width
  EXPECT_EQ(v.ptr_cnt, 1);
  EXPECT_EQ(v.rdout_cnt, 1);
  EXPECT_EQ(v.mark_cnt, 0);
  EXPECT_EQ(v.rdout_fmt.kind, 10);
  EXPECT_EQ(v.rdout_fmt.cnvt_opt, 1);
  EXPECT_EQ(v.zones[5].zone, CDP_GAUGE_ZONE_RESET);

  EXPECT_FLOAT_EQ(h.geom.ref_x, 10);
  EXPECT_FLOAT_EQ(h.geom.ref_y, 50);
  EXPECT_FLOAT_EQ(h.geom.tbl[1].y, 100);
  EXPECT_FLOAT_EQ(h.ptrs[0].at, 49);
  EXPECT_FLOAT_EQ(h.ptrs[0].w, 10);
  EXPECT_FLOAT_EQ(h.ptrs[0].h, 27);
  EXPECT_EQ(h.ptrs[0].dir_code, 1);
  EXPECT_FLOAT_EQ(h.lbls[0].y, 18);
  EXPECT_FLOAT_EQ(h.lbls[1].y, 4);
  EXPECT_FLOAT_EQ(h.rdouts[0].x, 110);
  EXPECT_FLOAT_EQ(h.rdouts[0].fy, 1);
  EXPECT_FLOAT_EQ(h.rdouts[0].max, 200);
}

// With two pointers the anchor moves from the edge to the centre line, 10 + 40 / 2 = 30 or 20 + 30
// / 2 = 35, and each takes 0.45 of the box across the scale: 18 of 40, 13.5 of 30. Their direction
// codes differ, as they come from opposite sides.
TEST(GaugeLinInit, TwoPointersPointAtEachOther) {
  const cdp_gauge_scale s = scale_of(0, 100, {50});
  cdp_gauge_lin v, h;
  cdp_gauge_lin_init_ext(&v, "EGT", &s, 10, 20, 40, 100, 1, 1);
  cdp_gauge_lin_init_ext(&h, "EGT", &s, 10, 20, 100, 30, 0, 1);
  EXPECT_EQ(v.ptr_cnt, 2);
  EXPECT_EQ(v.rdout_cnt, 2);
  EXPECT_EQ(std::string(v.ptrs[0].text) + v.ptrs[1].text, "LR");
  EXPECT_FLOAT_EQ(v.ptrs[0].at, 30);
  EXPECT_FLOAT_EQ(v.ptrs[0].w, 18);
  EXPECT_EQ(v.ptrs[0].dir_code, 3);
  EXPECT_EQ(v.ptrs[1].dir_code, 2);
  EXPECT_FLOAT_EQ(h.ptrs[1].at, 35);
  EXPECT_FLOAT_EQ(h.ptrs[1].h, 13.5f);
  EXPECT_EQ(h.ptrs[0].dir_code, 1);
  EXPECT_EQ(h.ptrs[1].dir_code, 0);
  EXPECT_FLOAT_EQ(v.rdouts[1].x, 50);
  EXPECT_FLOAT_EQ(v.bands[0].thick, 8);  // 0.2 of the width, centred
  EXPECT_FLOAT_EQ(v.bands[0].ofst, 4);
}

// The fractional box size shows that the centre line is not rounded: 520 + 23.125 = 543.125. The
// third pointer shares the direction of the first.
TEST(GaugeLinInit, ThreePointersAddTheCentreOne) {
  const cdp_gauge_scale s = scale_of(0, 100, {20, 40, 60, 80, 100});
  cdp_gauge_lin v, h, two;
  cdp_gauge_lin_init3(&v, "Bar 6", &s, 520, 230, 46.25f, 135, 1);
  cdp_gauge_lin_init3(&h, "Bar 3", &s, 590, 130, 135, 46.25f, 0);
  cdp_gauge_lin_init_ext(&two, "Bar 3", &s, 590, 130, 135, 46.25f, 0, 1);
  for (const cdp_gauge_lin* g : {&v, &h}) {
    EXPECT_EQ(g->ptr_cnt, 3);
    EXPECT_EQ(g->rdout_cnt, 3);
    EXPECT_EQ(std::string(g->ptrs[0].text) + g->ptrs[1].text + g->ptrs[2].text, "LRC");
    EXPECT_EQ(g->ptrs[2].dir_code, g->ptrs[0].dir_code);
    EXPECT_EQ(g->rdouts[2].fx, 0.5f);
  }
  EXPECT_FLOAT_EQ(v.ptrs[2].at, 520 + 46.25f / 2);
  EXPECT_FLOAT_EQ(h.ptrs[2].at, 130 + 46.25f / 2);
  EXPECT_FLOAT_EQ(h.rdouts[2].x, 590 + 135 / 2.0f);
  EXPECT_FLOAT_EQ(h.rdouts[2].y, 127);
  // The first two pointers and the bands are the two-pointer gauge's.
  EXPECT_EQ(memcmp(&h.ptrs[0], &two.ptrs[0], 2 * sizeof h.ptrs[0]), 0);
  // A byte comparison between separately initialised locals, so it holds only if both set-ups
  // write these arrays completely, unused rows and any padding included.
  EXPECT_EQ(memcmp(h.bands, two.bands, sizeof h.bands), 0);
}

// Each call returns the next free index and raises the mark count. The refused call leaves the
// count at 49. Slot 49 can still be filled by naming it, as the next test does.
TEST(GaugeLinMarks, FortyNineSlotsThenNone) {
  const cdp_gauge_scale s = scale_of(0, 100, {});
  cdp_gauge_lin g;
  cdp_gauge_lin_init(&g, "", &s, 10, 20, 40, 100, 1);
  for (int32_t i = 0; i < 49; ++i) ASSERT_EQ(cdp_gauge_lin_next_slot(&g), i);
  EXPECT_EQ(cdp_gauge_lin_next_slot(&g), -1);
  EXPECT_EQ(g.mark_cnt, 49);
  EXPECT_EQ(cdp_gauge_lin_next_slot(nullptr), -1);
}

TEST(GaugeLinMarks, ValueMarksAtTheirPositionsAndNotPastTheLastSlot) {
  const cdp_gauge_scale s = scale_of(0, 100, {});
  cdp_gauge_lin v, h;
  cdp_gauge_lin_init(&v, "", &s, 10, 20, 40, 100, 1);
  cdp_gauge_lin_init(&h, "", &s, 10, 20, 100, 30, 0);
  cdp_gauge_mark_item items[] = {{25, 0.33f, "MAXIMUM"}, {50, 0.5f, ""}};
  std::memset(items[1].text, 'Z', sizeof items[1].text);  // no terminator: 7 characters kept
  // Marks go to consecutive slots from the one named, here 48 and 49. The count becomes the last
  // slot written plus one, so skipped slots count as used: a single mark in slot 3 gives 4.
  cdp_gauge_lin_add_marks(items, 2, 48, &v);
  cdp_gauge_lin_add_mark(&items[0], 3, &h);
  EXPECT_EQ(v.mark_cnt, 50);
  const cdp_gauge_mark& m = v.marks[48];
  EXPECT_FLOAT_EQ(m.x1, 50);
  EXPECT_FLOAT_EQ(m.x2, 63);  // 0.33 x 40 = 13.2 rounds to 13, outward
  EXPECT_FLOAT_EQ(m.y1, 95);
  // The label sits 4 pixels beyond the edge at 50, whatever the length of the mark.
  EXPECT_FLOAT_EQ(m.lbl.x, 54);
  EXPECT_EQ(std::string(v.marks[49].lbl.text), "ZZZZZZZ");
  EXPECT_FLOAT_EQ(v.marks[49].y1, 70);

  cdp_gauge_lin_add_marks(items, 2, 50, &v);  // beyond the last slot: dropped
  EXPECT_EQ(v.mark_cnt, 50);

  EXPECT_EQ(h.mark_cnt, 4);
  EXPECT_FLOAT_EQ(h.marks[3].x1, 35);
  EXPECT_FLOAT_EQ(h.marks[3].y1, 50);
  EXPECT_FLOAT_EQ(h.marks[3].y2, 60);  // 0.33 x 30 = 9.9 rounds to 10, outward
  EXPECT_FLOAT_EQ(h.marks[3].lbl.y, 54);
  EXPECT_FLOAT_EQ(h.marks[3].lbl.fy, 0);
}

// Value marks run from the reference edge as the ticks do: a negative length points inward, into
// the box, a positive one out of it towards the labels below or beside it.
TEST(GaugeLinMarks, ANegativeLengthPointsIntoTheBoxAsTheTicksDo) {
  const cdp_gauge_scale s = scale_of(0, 100, {});
  struct Case {
    uint8_t vertical;
    float len;
    bool inward;
  };
  const Case cases[] = {{0, -0.8f, true}, {0, 0.8f, false}, {1, -0.8f, true}, {1, 0.8f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "vertical " << int{c.vertical} << ", length " << c.len);
    cdp_gauge_lin g, ticks;
    // A strip bar of 135 x 20, or a vertical one of 20 x 85.
    cdp_gauge_lin_init(&g, "", &s, 7, 441, c.vertical ? 20 : 135, c.vertical ? 85 : 20, c.vertical);
    // Copied before anything is added, so that ticks and mark start from the same gauge.
    ticks = g;
    cdp_gauge_lin_draw_ticks_b(100, 0, c.len, &ticks);  // the ticks at the range ends
    const cdp_gauge_mark_item it = {50, c.len, "50"};
    cdp_gauge_lin_add_mark(&it, 0, &g);
    const cdp_gauge_mark& m = g.marks[0];
    // The edges lie at 27 (7 + 20) and 461 (441 + 20). Both boxes are 20 across, so 0.8 gives
    // exactly 16 pixels and rounding to whole pixels cannot disturb the length check.
    const float edge = c.vertical ? g.x + g.w : g.y + g.h, across = c.vertical ? g.w : g.h;
    const float from = c.vertical ? m.x1 : m.y1, to = c.vertical ? m.x2 : m.y2;
    EXPECT_FLOAT_EQ(from, edge);
    EXPECT_FLOAT_EQ(to - from, c.len * across);
    EXPECT_EQ(to < edge, c.inward) << "the mark's far end at " << to << ", the edge at " << edge;
    // The same side as a tick of the same length.
    const cdp_gauge_mark& t = ticks.marks[1];
    // Only the sign is compared: a tick's length is in pixels, 0.8 here, while a value mark's is a
    // fraction of the box, 16 pixels here.
    EXPECT_EQ((c.vertical ? t.x2 - t.x1 : t.y2 - t.y1) < 0, c.inward);
    // Its label stays outside the box, clear of an inward mark.
    EXPECT_GT(c.vertical ? m.lbl.x : m.lbl.y, edge);
  }
}

// Binding stores the addresses of the sources' fields, so the sources must outlive the gauge's use
// of them, and later changes show without binding again. At most three are bound; given four, the
// result points at the first one not taken.
TEST(GaugeLinBind, SourcesPointersAndLimits) {
  const cdp_gauge_scale s = scale_of(0, 100, {});
  cdp_gauge_lin g;
  cdp_gauge_lin_init(&g, "", &s, 0, 0, 40, 100, 1);
  cdp_gauge_val_src src[4] = {{0, 1, 2}, {0, 3, 4}, {0, 5, 6}, {0, 7, 8}};
  EXPECT_EQ(cdp_gauge_lin_bind_vals(src, 4, 1, &g), &src[3]);
  EXPECT_EQ(g.pos[2], &src[2].pos);
  EXPECT_EQ(g.reading[0], &src[0].reading);
  EXPECT_EQ(g.rdouts[1].value, &src[1].reading);
  EXPECT_EQ(g.pos[3], nullptr);
  // Setting up again drops the earlier bindings, so the null readout below is due to the 0 passed
  // for the readout argument.
  cdp_gauge_lin_init(&g, "", &s, 0, 0, 40, 100, 1);
  cdp_gauge_lin_bind_vals(src, 1, 0, &g);
  EXPECT_EQ(g.rdouts[0].value, nullptr);

  // The limits, like the pointer size below, reach slots beyond those in use: this gauge has one
  // readout and one pointer, yet readout 2 and pointer 5 change.
  cdp_gauge_lin_set_pt(-5, 55, &g);
  EXPECT_FLOAT_EQ(g.rdouts[2].min, -5);
  EXPECT_FLOAT_EQ(g.rdouts[2].max, 55);
  cdp_gauge_lin_set_ptr_size(0, &g);
  EXPECT_FLOAT_EQ(g.ptrs[5].h, 20);
  cdp_gauge_lin_set_ptr_size(3, &g);
  EXPECT_FLOAT_EQ(g.ptrs[0].h, 10);
  cdp_gauge_lin_set_ptr_size(4, &g);  // no such size: unchanged
  EXPECT_FLOAT_EQ(g.ptrs[0].h, 10);

  std::strcpy(g.lbls[1].text, "X");
  g.lbls[0].x = g.lbls[1].x = 77;
  cdp_gauge_lin_rst_ndls(&g);
  EXPECT_FLOAT_EQ(g.lbls[1].x, 0);
  EXPECT_EQ(g.lbls[0].text[0], '\0');
  EXPECT_EQ(g.lbls[1].text[0], '\0');
}

TEST(GaugeLinTicks, LongAndShortTicksOnOneOrBothSides) {
  const cdp_gauge_scale s = scale_of(0, 20, {});
  cdp_gauge_lin g;
  cdp_gauge_lin_init(&g, "", &s, 10, 20, 40, 100, 1);
  // Interval 10, step 2.5: 0, 2.5 .. 20, a long tick every 4 marks, the others 0.6 x 8.
  cdp_gauge_lin_draw_ticks_b(10, 2.5f, 8, &g);
  ASSERT_EQ(g.mark_cnt, 9);
  for (uint32_t i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    const cdp_gauge_mark& m = g.marks[i];
    EXPECT_FLOAT_EQ(m.x1, 50);
    EXPECT_FLOAT_EQ(m.x2 - m.x1, i % 4 == 0 ? 8.0f : 4.8f);
    EXPECT_FLOAT_EQ(m.y1, 120 - 12.5f * i);
  }
  // Each tick call starts the marks afresh, hence 18 and not 27. The first nine run inward (50 - 8
  // = 42), the next nine outward (50 + 8 = 58), each set from the scale's minimum to its maximum.
  cdp_gauge_lin_draw_ticks_a(10, 2.5f, 8, &g);
  ASSERT_EQ(g.mark_cnt, 18);
  EXPECT_FLOAT_EQ(g.marks[0].x2, 42);
  EXPECT_FLOAT_EQ(g.marks[1].x2, 45.2f);
  EXPECT_FLOAT_EQ(g.marks[9].x2, 58);
  EXPECT_FLOAT_EQ(g.marks[17].y1, 20);

  cdp_gauge_lin h;
  cdp_gauge_lin_init(&h, "", &s, 10, 20, 100, 30, 0);
  cdp_gauge_lin_draw_ticks_b(5, 0, 6, &h);  // no step: every interval, all long
  ASSERT_EQ(h.mark_cnt, 5);
  EXPECT_FLOAT_EQ(h.marks[4].x1, 110);
  EXPECT_FLOAT_EQ(h.marks[4].y1, 50);
  EXPECT_FLOAT_EQ(h.marks[3].y2, 56);

  cdp_gauge_lin_draw_ticks_a(1, 0.1f, 6, &h);  // 201 ticks: the 50 slots hold the first 50
  EXPECT_EQ(h.mark_cnt, 50);
  // Even a call that draws nothing clears the marks of the call before.
  cdp_gauge_lin_draw_ticks_b(0, 0, 6, &h);  // neither interval nor step: none
  EXPECT_EQ(h.mark_cnt, 0);
}

// Scale labels occupy mark slots, one per interval. The text is the scale value times the factor,
// while the position follows the unscaled value: 50 x 0.1 prints "5" but stands 50 pixels up. At
// the top, 100 x 1000 formats as "100000.000" before it is cut.
TEST(GaugeLinScaleLbls, FormattedValuesBesideTheScale) {
  const cdp_gauge_scale s = scale_of(0, 100, {});
  cdp_gauge_lin v, h;
  cdp_gauge_lin_init(&v, "", &s, 10, 20, 40, 100, 1);
  cdp_gauge_lin_init(&h, "", &s, 10, 20, 100, 30, 0);
  cdp_gauge_lin_draw_scale_lbls(50, "%.0f", 0.1f, 12, &v);
  cdp_gauge_lin_draw_scale_lbls(25, "%.3f", 1000, 9, &h);
  ASSERT_EQ(v.mark_cnt, 3);
  const char* texts[] = {"0", "5", "10"};
  for (uint32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(std::string(v.marks[i].lbl.text), texts[i]);
    EXPECT_FLOAT_EQ(v.marks[i].lbl.x, 54);
    EXPECT_FLOAT_EQ(v.marks[i].lbl.y, 120 - 50.0f * i);
    EXPECT_FLOAT_EQ(v.marks[i].lbl.fy, 0.5f);
    EXPECT_FLOAT_EQ(v.marks[i].lbl.size, 12);
  }
  ASSERT_EQ(h.mark_cnt, 5);
  EXPECT_EQ(std::string(h.marks[4].lbl.text), "100000.");  // 7 characters kept
  EXPECT_FLOAT_EQ(h.marks[1].lbl.x, 35);
  EXPECT_FLOAT_EQ(h.marks[1].lbl.y, 53);
  EXPECT_FLOAT_EQ(h.marks[1].lbl.fx, 0.5f);
}

// Sources are compared by reading, and a later one must exceed the best so far by more than the
// margin, so near ties stay with the earlier source. The pointer's text is the winner's number
// counted from 1.
TEST(GaugeLinBind, TheLargestValidReadingIsThePointer) {
  const cdp_gauge_scale s = scale_of(0, 100, {});
  cdp_gauge_lin g;
  cdp_gauge_lin_init(&g, "", &s, 0, 0, 40, 100, 1);
  // 5.04 does not beat 5 by more than 0.05; 7 does.
  cdp_gauge_val_src src[4] = {{0, 1, 5}, {0, 2, INV}, {0, 3, 5.04f}, {0, 4, 7}};
  cdp_gauge_lin_bind_max(src, 3, &g);
  EXPECT_EQ(g.pos[0], &src[0].pos);
  EXPECT_EQ(std::string(g.ptrs[0].text), "1");
  cdp_gauge_lin_bind_max(src, 4, &g);
  EXPECT_EQ(g.pos[0], &src[3].pos);
  EXPECT_EQ(g.reading[0], &src[3].reading);
  EXPECT_EQ(g.rdouts[0].value, &src[3].reading);
  EXPECT_EQ(std::string(g.ptrs[0].text), "4");
  // A bind that finds no valid reading must leave position, reading and text as they were; here
  // the fourth source stays bound.
  cdp_gauge_lin_bind_max(&src[1], 1, &g);  // nothing valid: the binding stays
  EXPECT_EQ(g.pos[0], &src[3].pos);
}

}  // namespace
