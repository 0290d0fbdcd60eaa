// The feature walk's building blocks: type filters in both modes with and without subtype masks,
// box tests on longitude arcs across 180 degrees, the initial boxes, and the level chosen for a
// resolution.
#include <gtest/gtest.h>

#include <cstring>

#include "mdb_tile.h"

namespace {

// The integer division drops the fraction, so 90 * DEG is 0x3FFFFFC0, 64 units short of
// 0x40000000, and 180 * DEG still fits in an int32_t.
constexpr int32_t DEG = 0x40000000 / 90;

// Takes degrees in the field order of mdb_box: north, east, south, west. A west bound above the
// east bound is kept as it is and means an arc across 180 degrees.
mdb_box box(double n, double e, double s, double w) {
  auto u = [](double d) { return static_cast<int32_t>(static_cast<int64_t>(d * DEG)); };
  return mdb_box{u(n), u(e), u(s), u(w)};
}

TEST(MdbIterTest, TypeFilters) {
  const uint16_t types[] = {0x4C, 0x10};
  // Bit n of a mask stands for the subtypes that leave n modulo 32: with 1u << 3, subtypes 3 and
  // 35 match and 4 does not. Mode 1 passes what matches, mode 0 passes what does not.
  const uint32_t masks[] = {0xFFFFFFFFu, 1u << 3};
  struct row {
    uint8_t mode;
    bool with_masks;
    uint16_t type;
    uint8_t sub;
    bool pass;
  } rows[] = {
      {1, false, 0x4C, 0, true},  {1, false, 0x4D, 0, false}, {0, false, 0x4C, 0, false}, {0, false, 0x4D, 0, true},
      {1, true, 0x4C, 9, true},   {1, true, 0x10, 3, true},   {1, true, 0x10, 4, false},  {1, true, 0x10, 35, true},
      {0, true, 0x10, 3, false},  {0, true, 0x10, 4, true},   {0, true, 0x4C, 0, false},
  };
  for (const row& r : rows) {
    const mdb_type_filter f{types, 2, r.mode, r.with_masks ? masks : nullptr};
    EXPECT_EQ(mdb_type_filter_pass(&f, r.type, r.sub), r.pass)
        << "mode " << int(r.mode) << (r.with_masks ? " masks" : "") << " type " << r.type << "/" << int(r.sub);
  }
  // A count of 0 turns the filter off even in mode 1, which rejects the unlisted 0x4D as soon as
  // the list has entries.
  const mdb_type_filter empty{types, 0, 1, nullptr};
  EXPECT_TRUE(mdb_type_filter_pass(&empty, 0x4D, 0));
  EXPECT_TRUE(mdb_type_filter_pass(nullptr, 0x4D, 0));
}

TEST(MdbIterTest, BoxesAcross180Degrees) {
  const mdb_box across = box(10, -170, 0, 170);   // west bound above east bound
  EXPECT_TRUE(mdb_box_meets(across, box(5, 179, 1, 175)));
  EXPECT_TRUE(mdb_box_meets(box(5, -172, 1, -179), across));
  EXPECT_FALSE(mdb_box_meets(across, box(5, 169, 1, 100)));
  EXPECT_FALSE(mdb_box_meets(across, box(20, 175, 11, 172))) << "latitudes apart";
  EXPECT_TRUE(mdb_box_inside(box(5, 179, 1, 175), across));
  // The west bound 175 lies on the arc but the east bound -160 is 10 degrees past its end, so
  // overlap alone is not enough.
  EXPECT_FALSE(mdb_box_inside(box(5, -160, 1, 175), across));
  EXPECT_TRUE(mdb_pnt_in_box(5 * DEG, -175 * DEG, across));
  EXPECT_FALSE(mdb_pnt_in_box(5 * DEG, 160 * DEG, across));
}

TEST(MdbIterTest, InitialBoxesTakeEverythingAndExcludeNothing) {
  mdb_tile_ctx c;
  memset(&c, 0, sizeof c);
  mdb_iter_init(&c);
  for (const mdb_box& b : {box(1, 2, 0, 1), box(89, -170, 80, 170), box(-80, 180, -90, -180)}) {
    EXPECT_TRUE(mdb_box_meets(b, c.iter.query));
    EXPECT_FALSE(mdb_box_inside(b, c.iter.excl));
  }
  EXPECT_TRUE(mdb_pnt_in_box(-90 * DEG, 0, c.iter.query));
  EXPECT_FALSE(mdb_pnt_in_box(-90 * DEG, 0, c.iter.excl));
  EXPECT_EQ(c.iter.filt[MDB_FILT_AREAS].mode, 1);
}

TEST(MdbIterTest, LevelForResolution) {
  mdb_tile_ctx c;
  memset(&c, 0, sizeof c);
  // Levels 0 (24 bits), 1 (22, flag set: not usable), 2 (20), 3 (18), 4 (16, the highest).
  const uint8_t res[] = {24, 22, 20, 18, 16};
  for (int n = 0; n < 5; ++n) {
    c.lvl_cnt[n] = 1;
    c.lvl_res[n] = res[n];
  }
  // Bits 5 to 15 rule out the levels past the five set up here, and 0x02 rules out level 1.
  c.lvl_mask = 0xFFE0 | 0x02;
  c.lvl_lowest = 0;
  c.lvl_highest = 4;
  mdb_iter_init(&c);
  // The finest usable resolution not above the wanted one is taken: 23 passes over the masked 22
  // and gets 20. A want of 10 ends at level 3, because the highest level is not chosen.
  struct row {
    uint8_t want, got, lvl;
  } rows[] = {{30, 24, 0}, {24, 24, 0}, {23, 20, 2}, {21, 20, 2}, {18, 18, 3}, {10, 18, 3}};
  for (const row& r : rows) {
    EXPECT_EQ(mdb_level_for_res(&c, r.want), r.got) << int(r.want);
    EXPECT_EQ(c.iter.lvl, r.lvl) << int(r.want);
  }
}

}  // namespace
