// Route edits along airways on the kernel test double, with a small aviation database holding
// airway V9 over the intersections P0..P4 and the one-way airway J2 over Q0..Q2: inserting a
// segment, inverting a route with a segment, removing a segment, a waypoint inserted into a
// segment, walks that leave the airway or go against its direction (also over a damaged database
// whose airways never end), and the vector-to-final leg
// whose course GeodSolve checks on the sphere.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "adb_hdr.h"
#include "adb_proc_img.h"
#include "adb_txt.h"
#include "adb_wpt.h"
#include "adb_wpt_img.h"
#include "adb_awy.h"
#include "udb_awy.h"
#include "udb_rte_ops.h"
#include "tool_batch.h"
#include "udb_rte_support.h"
#include "udb_rte_vtf.h"

namespace {

using rtet::leg_spec;
using rtet::put_route;
using rtet::route;
using rtet::wpts;
using bytes = std::vector<uint8_t>;

const char* const IDENTS[] = {"P0", "P1", "P2", "P3", "P4", "Q0", "Q1", "Q2", "X", "Y"};

class UdbRteAwy : public rtet::RteTest {
 protected:
  void SetUp() override {
    rtet::RteTest::SetUp();
    m.rgns = {"K3CENTRAL"};
    int k = 0;
    for (const char* s : IDENTS) {
      adbw::wpt f;
      f.tbl = 1, f.ident = s, f.lat = (1 << 20) * ++k, f.lon = -(1 << 21) * k;
      m.w.push_back(f);
    }
    m.more = [](adb_img& db) { adbp::put_sizes(db); };
    m.build();   // the record indexes of the table, for the airway entries
    load(false);
  }
  // The database with the airways; endless: damaged, no entry ends its airway (the last entry of
  // the section says that another follows too).
  void load(bool endless) {
    m.more = [this, endless](adb_img& db) {
      adbp::put_sizes(db);
      // V9: start, P0..P4; J2: start, Q0 and Q1 not to be left backwards, Q2.
      std::vector<bytes> ents = {start(0), pt("P0"), pt("P1"), pt("P2"), pt("P3"), pt("P4", 0, false),
                                 start(1), pt("Q0", 1), pt("Q1", 1), pt("Q2", 0, false)};
      if (endless)
        for (bytes& e : ents) e[0] |= 8;
      put(db, 47, 6, ents);
      put(db, 46, 8, {awy_rec("V9", 0), awy_rec("J2", 6)});
      std::vector<bytes> refs;
      for (uint32_t e : {1u, 2u, 3u, 4u, 5u, 7u, 8u, 9u}) refs.push_back({uint8_t(e), uint8_t(e >> 8), 0});
      put(db, 48, 3, refs);
    };
    kf::rgn_set(ADB_RGN, m.build());
    adb_hdr_read_dir();
    adb_hdr_check();
    adb_hdr_read_size_tbl();
    adb_hdr_reset_marks();
  }
  static void put(adb_img& db, uint32_t sec, uint32_t size, const std::vector<bytes>& v) {
    uint8_t* p = adbp::room(db, size * static_cast<uint32_t>(v.size()), sec, size, static_cast<uint32_t>(v.size()));
    for (size_t i = 0; i < v.size(); ++i) memcpy(p + i * size, v[i].data(), size);
  }
  static bytes start(uint32_t awy) {
    bytes b(6, 0);
    b[0] = 4 | 8;
    b[1] = static_cast<uint8_t>(awy);
    return b;
  }
  bytes pt(const char* ident, uint8_t rstr = 0, bool more = true) const {
    size_t i = 0;
    while (m.w[i].ident != ident) ++i;
    bytes b(6, 0);
    b[0] = static_cast<uint8_t>((more ? 8 : 0) | rstr << 4 | 1 << 6);
    adbp::put16(b.data() + 1, m.idx[i]);
    return b;
  }
  static bytes awy_rec(const char* ident, uint32_t first) {
    bytes b(8, 0);
    adbp::pack6(b.data() + 4, ident, 6, true);
    adbp::put16(b.data() + 6, first);
    return b;
  }
  uint32_t id(const char* s) const { return m.id_of(s, 1); }
  std::vector<uint32_t> ids(std::initializer_list<const char*> v) const {
    std::vector<uint32_t> out;
    for (const char* s : v) out.push_back(id(s));
    return out;
  }
  // Route r of the waypoints, with the airway points given (0: none) and altitude values.
  void make(uint32_t r, std::initializer_list<const char*> names, std::vector<uint32_t> pts = {},
            std::vector<uint16_t> alts = {}) {
    std::vector<leg_spec> legs;
    for (const char* s : names) legs.push_back({id(s)});
    for (size_t j = 0; j < alts.size(); ++j) legs[j].alt = alts[j];
    put_route(r, legs);
    udb_rte_work w = route(r);
    for (size_t j = 0; j < pts.size(); ++j)
      if (pts[j]) udb_rte_set_awy(&w, static_cast<uint32_t>(j), pts[j]);
    udb_rte_seg_pass(&w);
    udb_rte_store(&w, r, true);
  }
  static std::vector<uint32_t> points(uint32_t r) {
    const udb_rte_work w = route(r);
    std::vector<uint32_t> v;
    for (uint32_t j = 0; j < w.cnt(); ++j) v.push_back(w.awy_pt(j) == UDB_PT_NONE ? 0 : w.awy_pt(j));
    return v;
  }
  adbw::wpt_img m;
};

TEST_F(UdbRteAwy, AirwayPointsKnowTheirWaypointsAndAirway) {
  EXPECT_EQ(udb_awy_pt_wpt(3), id("P2"));
  EXPECT_EQ(udb_awy_pt_wpt(6), UDB_PT_NONE);   // the start entry is no point
  uint8_t ref[5], want[5];
  ASSERT_TRUE(udb_awy_ref_of_pt(8, ref));
  adb_key_encode("J2", want);
  EXPECT_EQ(memcmp(ref, want, 5), 0);
  EXPECT_EQ(adb_awy_find_pt(id("Q1"), ref), 8u);
  EXPECT_EQ(adb_awy_find_pt(id("P1"), ref), UDB_PT_NONE);
  EXPECT_TRUE(adb_awy_pt_reachable(7, 9));
  EXPECT_FALSE(adb_awy_pt_reachable(9, 7));
  EXPECT_TRUE(adb_awy_pt_reachable(5, 1));
  EXPECT_FALSE(adb_awy_pt_reachable(5, 8));   // another airway
}

TEST_F(UdbRteAwy, InsertUpToALegAlreadyAtTheExitAddsOnlyThePointsBetween) {
  make(2, {"X", "P0", "P4", "Y"});
  EXPECT_EQ(udb_rte_insert_awy(2, 2, 1, 5), 0u);
  EXPECT_EQ(wpts(2), ids({"X", "P0", "P1", "P2", "P3", "P4", "Y"}));
  EXPECT_EQ(points(2), (std::vector<uint32_t>{0, 0, 2, 3, 4, 5, 0}));
  const udb_rte_work w = route(2);
  for (uint32_t j = 2; j <= 5; ++j) EXPECT_TRUE(w.flags(j) & UDB_SLOT_OWN) << j;
  EXPECT_TRUE(w.flags(2) & UDB_SLOT_SEG);    // the segment begins there
  EXPECT_FALSE(w.flags(3) & UDB_SLOT_SEG);
  EXPECT_EQ(refreshes(6), 1u);
}

TEST_F(UdbRteAwy, InsertIntoAnEmptyRouteStartsWithTheEntry) {
  EXPECT_EQ(udb_rte_insert_awy(3, 0, 5, 2), 0u);   // backwards along V9
  EXPECT_EQ(wpts(3), ids({"P4", "P3", "P2", "P1"}));
  EXPECT_EQ(points(3), (std::vector<uint32_t>{0, 4, 3, 2}));
}

TEST_F(UdbRteAwy, BadPointsAndWalksThatLeaveTheAirwayAreRefused) {
  make(4, {"X", "P0", "Q2", "Y"});
  const std::vector<uint8_t> before = rtet::slot_bytes(4);
  const struct {
    uint32_t l, entry, exit, want;
  } rows[] = {
      {2, 1, 1, UDB_RTE_BEYOND},        // entry and exit the same
      {2, UDB_PT_NONE, 5, UDB_RTE_BEYOND},
      {2, 1, UDB_PT_NONE, UDB_RTE_BEYOND},
      {2, 2, 5, UDB_RTE_REFUSED},       // leg 1 is not at the entry
      {5, 1, 5, UDB_RTE_REFUSED},       // beyond the end
      {2, 1, 8, UDB_RTE_REFUSED},       // the walk leaves V9 before Q1
      {3, 9, 7, UDB_RTE_REFUSED},       // J2 may not be flown backwards
  };
  for (const auto& r : rows) {
    EXPECT_EQ(udb_rte_insert_awy(4, r.l, r.entry, r.exit), r.want) << r.l << " " << r.entry << " " << r.exit;
    EXPECT_EQ(rtet::slot_bytes(4), before);
  }
}

TEST_F(UdbRteAwy, WalksOverADamagedDatabaseEndAtTheAirwaysStartAndAtTheLastEntry) {
  load(true);
  EXPECT_EQ(adb_awy_nxt_pt(4, false, nullptr), 5u);
  EXPECT_EQ(adb_awy_nxt_pt(5, false, nullptr), UDB_PT_NONE);   // J2 begins after P4
  EXPECT_EQ(adb_awy_nxt_pt(9, false, nullptr), UDB_PT_NONE);   // the last entry of all
  EXPECT_EQ(adb_awy_prv_pt(7, false, nullptr), UDB_PT_NONE);
  EXPECT_FALSE(adb_awy_pt_reachable(1, 7));
  EXPECT_TRUE(adb_awy_pt_reachable(1, 5));
  // An airway from V9 into J2 is refused, not walked across the start of J2.
  make(4, {"X", "P0", "Y"});
  const std::vector<uint8_t> before = rtet::slot_bytes(4);
  EXPECT_EQ(udb_rte_insert_awy(4, 2, 1, 7), UDB_RTE_REFUSED);
  EXPECT_EQ(rtet::slot_bytes(4), before);
  EXPECT_EQ(udb_rte_insert_awy(4, 2, 1, 5), 0u);
  EXPECT_EQ(wpts(4), ids({"X", "P0", "P1", "P2", "P3", "P4", "Y"}));
}

TEST_F(UdbRteAwy, InsertMoreThanOnePastTheFirstArrivalLegIsRefusedAsFull) {
  std::vector<leg_spec> legs = {{id("X")}, {id("Y")}, {id("P3"), 17, 0, UDB_PROC_ARVL}, {id("P0"), 17, 0, UDB_PROC_ARVL}};
  put_route(5, legs);
  const std::vector<uint8_t> before = rtet::slot_bytes(5);
  EXPECT_EQ(udb_rte_insert_awy(5, 4, 1, 3), UDB_RTE_FULL);
  EXPECT_EQ(rtet::slot_bytes(5), before);
}

TEST_F(UdbRteAwy, InvertWalksTheSegmentBackwardsAndShiftsTheAltitudeValues) {
  make(6, {"X", "P0", "P1", "P2", "P3", "Y"}, {0, 0, 2, 3, 4, 0}, {10, 20, 30, 40, 50, 60});
  EXPECT_EQ(udb_rte_copy(6, 7, true), 0u);
  EXPECT_EQ(wpts(7), ids({"Y", "P3", "P2", "P1", "P0", "X"}));
  EXPECT_EQ(points(7), (std::vector<uint32_t>{0, 0, 3, 2, 1, 0}));
  const udb_rte_work w = route(7);
  const uint16_t want[] = {50, 40, 30, 20, 10, 10};
  for (uint32_t j = 0; j < 6; ++j) EXPECT_EQ(utl_get_le16(w.slot(j) + UDB_SLOT_ALT), want[j]) << j;
  EXPECT_TRUE(w.flags(2) & UDB_SLOT_SEG);
  EXPECT_EQ(kf::reg_get(udb_rte_tag(7)), rtet::slot_bytes(7));
  // The source is left as it was.
  EXPECT_EQ(wpts(6), ids({"X", "P0", "P1", "P2", "P3", "Y"}));
}

TEST_F(UdbRteAwy, InvertDropsASegmentThatMayNotBeFlownBackwards) {
  make(8, {"X", "Q0", "Q1", "Q2", "Y"}, {0, 0, 8, 9, 0});
  EXPECT_EQ(udb_rte_copy(8, 9, true), 0u);
  EXPECT_EQ(wpts(9), ids({"Y", "Q2", "Q1", "Q0", "X"}));
  EXPECT_EQ(points(9), (std::vector<uint32_t>{0, 0, 0, 0, 0}));
  for (uint32_t j = 0; j < 5; ++j) EXPECT_FALSE(route(9).flags(j) & UDB_SLOT_SEG) << j;
}

TEST_F(UdbRteAwy, RemovingASegmentTakesItsLegsOut) {
  make(10, {"X", "P0", "P1", "P2", "P3", "Y"}, {0, 0, 2, 3, 4, 0});
  EXPECT_EQ(udb_rte_remove_awy(10, 2), 0u);
  EXPECT_EQ(wpts(10), ids({"X", "P0", "Y"}));
  // A leg without an airway point: stored and notified, nothing changed.
  kf::clear_sends();
  EXPECT_EQ(udb_rte_remove_awy(10, 1), 0u);
  EXPECT_EQ(wpts(10), ids({"X", "P0", "Y"}));
  EXPECT_EQ(refreshes(6), 1u);
  // A procedure leg of the segment stays, off the airway.
  make(11, {"X", "P0", "P1", "P2", "Y"}, {0, 0, 2, 3, 0});
  udb_rte_work w = route(11);
  w.slot(3)[UDB_SLOT_FLAGS] |= UDB_PROC_ARVL;
  udb_rte_store(&w, 11, true);
  EXPECT_EQ(udb_rte_remove_awy(11, 2), 0u);
  EXPECT_EQ(wpts(11), ids({"X", "P0", "P2", "Y"}));
  EXPECT_EQ(points(11), (std::vector<uint32_t>{0, 0, 0, 0}));
}

TEST_F(UdbRteAwy, WaypointInsertedIntoASegmentJoinsItOnlyBetweenItsNeighbours) {
  make(12, {"X", "P0", "P1", "P3", "Y"}, {0, 0, 2, 4, 0});
  EXPECT_EQ(udb_rte_insert_wpt(12, 3, id("P2"), 0, false), 0u);
  EXPECT_EQ(points(12), (std::vector<uint32_t>{0, 0, 2, 3, 4, 0}));
  // A waypoint off the airway breaks the segment: the next leg loses its airway.
  EXPECT_EQ(udb_rte_insert_wpt(12, 3, id("Y"), 0, false), 0u);
  EXPECT_EQ(points(12), (std::vector<uint32_t>{0, 0, 2, 0, 0, 4, 0}));
}

TEST_F(UdbRteAwy, VectorLegTakesTheGreatCircleCourseOrTheClosestFinalCourse) {
  std::vector<leg_spec> legs = {{id("P1"), 14, 2}, {id("P2"), 17}, {id("P3"), 3}, {id("P4"), 9}};
  put_route(1, legs);
  udb_rte_work w = route(1);
  udb_rte_make_vtf_leg(&w, 0, nullptr, 0);
  udb_rte_make_vtf_leg(&w, 1, nullptr, 0);
  udb_rte_make_vtf_leg(&w, 2, nullptr, 0);
  udb_rte_make_vtf_leg(&w, 3, nullptr, 0);
  auto f32 = [&](uint32_t j, uint32_t at) {
    float v;
    memcpy(&v, w.leg(j) + at, 4);
    return v;
  };
  for (uint32_t j = 0; j < 3; ++j) {
    EXPECT_EQ(w.type(j), 3) << j;
    EXPECT_FLOAT_EQ(f32(j, 32), 55559.67f) << j;
  }
  EXPECT_EQ(w.type(3), 9);
  EXPECT_FLOAT_EQ(f32(3, 32), 0.0f);   // left as it was
  ASSERT_TRUE(have_geod_solve());
  std::vector<std::string> in;
  for (auto pr : {std::pair<const char*, const char*>{"P1", "P2"}}) {
    double p[2], q[2];
    adb_wpt_get_posn(0, id(pr.first), p);
    adb_wpt_get_posn(0, id(pr.second), q);
    char line[128];
    snprintf(line, sizeof line, "%.12f %.12f %.12f %.12f", p[0] * 180 / M_PI, p[1] * 180 / M_PI, q[0] * 180 / M_PI,
             q[1] * 180 / M_PI);
    in.push_back(line);
  }
  const auto rows = geod_solve("-i -e 6378137 0", in);
  ASSERT_EQ(rows.size(), 1u);
  ASSERT_GE(rows[0].size(), 1u);
  double azi = rows[0][0] < 0 ? rows[0][0] + 360 : rows[0][0];
  for (uint32_t j : {0u, 1u}) {
    double got = f32(j, 28) * 180 / M_PI;
    if (got < 0) got += 360;
    EXPECT_NEAR(got, azi, 0.01) << j;   // fix to next fix, and previous fix to fix
  }
  // With transitions, the closest of their final courses.
  const float gc = f32(0, 28);
  const float finals[] = {gc + 0.3f, NAN, gc - 0.05f, gc + 3.0f};
  put_route(1, legs);
  w = route(1);
  udb_rte_make_vtf_leg(&w, 0, finals, 4);
  EXPECT_FLOAT_EQ(f32(0, 28), gc - 0.05f);
}

}  // namespace
