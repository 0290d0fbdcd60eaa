// The map-database task over the demo basemap, asked through its client as another task asks
// it: the areas and lines of a box around Kansas City (5 by 7 degrees) come out of the handle's slot exactly as
// the map tile reader walks them itself, labels as the reader reads them, the level the reader
// chooses; a map that is not on the card, a closed map and a released handle find nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fake_fixture.h"
#include "mapdb.h"
#include "mdb_area.h"
#include "mdb_db_lst.h"
#include "mdb_demo_basemap.h"
#include "mdb_intf_mdb.h"
#include "mdb_iter.h"
#include "mdb_lbl.h"
#include "mdb_tile.h"
#include "tsk_pvg.h"

namespace {

// A full circle spans the whole 32-bit range, so one degree is about 11,930,464.7 units. Angles
// must stay below 180 degrees east: 180 itself would be 2^31, one more than int32_t holds.
constexpr double UNITS_PER_DEG = 4294967296.0 / 360.0;
constexpr uint32_t CLIENT = 60;
constexpr uint16_t MAX_PTS = 507;

// The cast truncates toward zero: 41.5 degrees gives 495,114,285 and -98 gives -1,169,185,541.
int32_t units(double deg) { return static_cast<int32_t>(deg * UNITS_PER_DEG); }

// Records equal in every field and point (their reserved bytes aside).
bool same_pts(const mdb_pnt* a, const mdb_pnt* b, uint16_t n) { return memcmp(a, b, sizeof(mdb_pnt) * n) == 0; }
// The order matters: the counts are compared before the points, so memcmp runs only when both
// records hold the same number of points.
bool same_area(const uint8_t* x, const uint8_t* y) {
  const mdb_area_rec& a = *reinterpret_cast<const mdb_area_rec*>(x);
  const mdb_area_rec& b = *reinterpret_cast<const mdb_area_rec*>(y);
  return a.type == b.type && a.subtype == b.subtype && a.key == b.key && a.lbl == b.lbl && a.north == b.north &&
         a.east == b.east && a.south == b.south && a.west == b.west && a.cnt == b.cnt && same_pts(a.pnt, b.pnt, a.cnt);
}
bool same_line(const uint8_t* x, const uint8_t* y) {
  const mdb_line_rec& a = *reinterpret_cast<const mdb_line_rec*>(x);
  const mdb_line_rec& b = *reinterpret_cast<const mdb_line_rec*>(y);
  return a.road == b.road && a.type == b.type && a.subtype == b.subtype && a.key == b.key && a.lbl == b.lbl &&
         a.north == b.north && a.east == b.east && a.south == b.south && a.west == b.west && a.cnt == b.cnt &&
         same_pts(a.pnt, b.pnt, a.cnt);
}

// Two walkers cover the same tile here: ref reads it directly, while the tests reach it through a
// handle and the task's request handler. Any difference between got and want therefore comes from
// the path through the task.
class MdbSesDemo : public FakeKernelTest {
 protected:
  void SetUp() override {
    // The basemap has to be loaded before ref selects a tile. The task is started under its own
    // identity, and only the last step changes the caller to the client.
    FakeKernelTest::SetUp();
    ASSERT_TRUE(load_demo_basemap()) << DEMO_BASEMAP;
    mdb_intf_reset();
    mdb_ses_set_ops(nullptr);
    kf::set_caller(MDB_TASK);
    ASSERT_TRUE(mdb_task_start());
    // The reader's own walk over the same tile, for comparison.
    memset(&ref, 0, sizeof ref);
    ASSERT_EQ(mdb_tile_select(&ref, 0), 0);
    // The client later opens the map by the name the reader reports, so both sides use the same
    // database.
    name = ref.name;
    // The reader's query gets the same four edges that open_map sends; with another box the two
    // walks would yield different records.
    ref.iter.query = mdb_box{box.north, box.east, box.south, box.west};
    // Task 49 answers with its own request handler, as the kernel would deliver the request.
    kf::set_replier(MDB_TASK, [](const kf::bytes& rq, tsk_reply_type* rp) {
      // The message starts zeroed, so a request shorter than MDB_MSG_SIZE has a zero tail; a
      // longer one is cut.
      uint8_t m[MDB_MSG_SIZE] = {};
      memcpy(m, rq.data(), rq.size() < sizeof m ? rq.size() : sizeof m);
      // The handler answers by adding to the recorded replies, so an unchanged count means it sent
      // none, and the replier then returns 1.
      const size_t before = kf::replies().size();
      mdb_handle_rqst(m, TSK_pvg_get_id());
      if (kf::replies().size() == before) return uint32_t{1};
      const kf::reply_rec& r = kf::replies().back();
      rp->result = r.result;
      // The data is copied only when it fits the caller's buffer. Otherwise the result is still
      // handed over, but rp->size keeps its old value.
      if (rp->buf && rp->size >= r.data.size()) {
        if (!r.data.empty()) memcpy(rp->buf, r.data.data(), r.data.size());
        rp->size = static_cast<uint32_t>(r.data.size());
      }
      return uint32_t{0};
    });
    kf::set_caller(CLIENT);
  }
  void TearDown() override {
    // The replier goes first so that no request can reach the task while its tile and lists are
    // being cleared.
    kf::set_replier(MDB_TASK, nullptr);
    mdb_tile_close(&ref);
    mdb_ses_tile_reset();
    mdb_clr_lists();
    FakeKernelTest::TearDown();
  }
  // Takes a handle, opens the demo map on it and sets the box. It uses EXPECT because gtest's
  // ASSERT macros need a function returning void.
  uint8_t open_map() {
    const int32_t h = MDB_intf_MDB_get_hndl();
    EXPECT_GE(h, 0);
    EXPECT_LT(h, 10);
    EXPECT_EQ(MDB_intf_MDB_open(static_cast<uint8_t>(h), name.c_str(), nullptr, 0), 0) << name;
    EXPECT_EQ(MDB_intf_MDB_set_bbox(static_cast<uint8_t>(h), &box), 0);
    return static_cast<uint8_t>(h);
  }

  // The edges run north, east, south, west, the order in which SetUp copies them into the reader's
  // query.
  const mdb_intf_box box{units(41.5), units(-91.0), units(36.5), units(-98.0)};
  mdb_tile_ctx ref;
  std::string name;
  std::vector<uint8_t> got = std::vector<uint8_t>(36 + 8 * MAX_PTS), want = std::vector<uint8_t>(36 + 8 * MAX_PTS);
};

// Both walks advance in step and are compared record by record. The reader's result w steers the
// loops, and each walk stops after 40 records at most.
TEST_F(MdbSesDemo, AreasAndLinesOfTheBoxComeOutAsTheReaderWalksThem) {
  const uint8_t h = open_map();
  // Only the low byte of the client's answer is compared with the reader's level.
  const int32_t res = MDB_intf_MDB_get_res(h, ref.lvl_res[0]);
  EXPECT_EQ(res & 0xFF, mdb_level_for_res(&ref, ref.lvl_res[0])) << "the level the reader chooses";
  uint32_t areas = 0;
  int32_t r = MDB_intf_MDB_get_1st_area(h, got.data(), MAX_PTS);
  int32_t w = mdb_area_first(&ref, reinterpret_cast<mdb_area_rec*>(want.data()), MAX_PTS);
  // Results 0 and 2 both come with a record to compare; any other value ends the walk.
  for (; (w == 0 || w == 2) && areas < 40; ++areas) {
    ASSERT_EQ(r, w) << "area " << areas;
    const uint16_t n = reinterpret_cast<const mdb_area_rec*>(want.data())->cnt;
    ASSERT_TRUE(same_area(got.data(), want.data())) << "area " << areas << " of " << n << " points";
    r = MDB_intf_MDB_get_nxt_area(h, got.data(), MAX_PTS);
    w = mdb_area_next(&ref, reinterpret_cast<mdb_area_rec*>(want.data()), MAX_PTS);
  }
  EXPECT_GT(areas, 3u) << "the box holds land and water";
  // The lines, with a label read for the first one that has one.
  uint32_t lines = 0;
  bool labelled = false;
  r = MDB_intf_MDB_get_1st_line(h, got.data(), MAX_PTS);
  w = mdb_line_first(&ref, reinterpret_cast<mdb_line_rec*>(want.data()), MAX_PTS);
  for (; (w == 0 || w == 2) && lines < 40; ++lines) {
    ASSERT_EQ(r, w) << "line " << lines;
    const mdb_line_rec* l = reinterpret_cast<const mdb_line_rec*>(want.data());
    ASSERT_TRUE(same_line(got.data(), want.data())) << "line " << lines;
    // Lines are tried until one yields a label that reads with result 0 and isn't empty, so two
    // matching failures don't count as a label read.
    if (!labelled && l->lbl != 0) {
      char text[64] = {}, expect[64] = {};
      const int32_t lr = MDB_intf_MDB_get_lbl(h, got.data(), 2, text, sizeof text, 0);
      EXPECT_EQ(lr, mdb_lbl_text(&ref, l->lbl, expect, sizeof expect, 0));
      EXPECT_STREQ(text, expect);
      labelled = lr == 0 && expect[0] != 0;
    }
    r = MDB_intf_MDB_get_nxt_line(h, got.data(), MAX_PTS);
    w = mdb_line_next(&ref, reinterpret_cast<mdb_line_rec*>(want.data()), MAX_PTS);
  }
  EXPECT_GT(lines, 10u) << "the box holds roads and borders";
  EXPECT_TRUE(labelled) << "a line with its label";
}

TEST_F(MdbSesDemo, AnAreaFilterKeepsItsTypesOnly) {
  const uint8_t h = open_map();
  MDB_intf_MDB_get_res(h, ref.lvl_res[0]);
  // The filter's type is taken from the map's own first area, so the filtered walk is sure to have
  // something to find.
  ASSERT_EQ(MDB_intf_MDB_get_1st_area(h, got.data(), MAX_PTS), 0);
  const uint16_t type = reinterpret_cast<const mdb_area_rec*>(got.data())->type;
  ASSERT_EQ(MDB_intf_MDB_set_area_fltr(h, &type, 1, nullptr), 0);
  uint32_t seen = 0;
  for (int32_t r = MDB_intf_MDB_get_1st_area(h, got.data(), MAX_PTS); (r == 0 || r == 2) && seen < 40;
       r = MDB_intf_MDB_get_nxt_area(h, got.data(), MAX_PTS), ++seen)
    EXPECT_EQ(reinterpret_cast<const mdb_area_rec*>(got.data())->type, type);
  // Without this check an empty walk would pass, since the loop body would never run.
  EXPECT_GT(seen, 0u);
  const uint16_t none = 0x7FFF;
  // The new filter must replace the earlier one: if types accumulated, the walk would still find
  // the first type instead of answering 3.
  ASSERT_EQ(MDB_intf_MDB_set_area_fltr(h, &none, 1, nullptr), 0);
  EXPECT_EQ(MDB_intf_MDB_get_1st_area(h, got.data(), MAX_PTS), 3) << "no area of a type the map lacks";
}

TEST_F(MdbSesDemo, AMissingMapAClosedMapAndAReleasedHandleFindNothing) {
  const int32_t h = MDB_intf_MDB_get_hndl();
  ASSERT_GE(h, 0);
  // A failed open leaves the handle taken but without a map, so the walk on it answers 1.
  EXPECT_EQ(MDB_intf_MDB_open(static_cast<uint8_t>(h), "0:NOSUCHMP", nullptr, 0), 1);
  EXPECT_EQ(MDB_intf_MDB_get_1st_area(static_cast<uint8_t>(h), got.data(), MAX_PTS), 1);
  const uint8_t g = open_map();
  EXPECT_EQ(MDB_intf_MDB_get_1st_line(g, got.data(), MAX_PTS), 0);
  // Closing the map doesn't release the handle: g stays taken, and so k is a different one.
  EXPECT_EQ(MDB_intf_MDB_close(g), 0);
  EXPECT_EQ(MDB_intf_MDB_get_1st_line(g, got.data(), MAX_PTS), 1) << "closed";
  const uint8_t k = open_map();
  // Here 4 is the normal answer to a release. As h and g are still held, k becomes the lowest free
  // handle and is given out next.
  EXPECT_EQ(MDB_intf_MDB_free_hndl(k), 4);
  const int32_t again = MDB_intf_MDB_get_hndl();
  ASSERT_EQ(again, k) << "the lowest free handle";
  EXPECT_EQ(MDB_intf_MDB_get_1st_area(k, got.data(), MAX_PTS), 1) << "the next owner starts without the map";
}

}  // namespace
