// Grid regions of the aviation database: row keys with the edge codes, the latitude search, cell
// sums over a longitude span (wrap, cut-back to one record, empty cells, arguments outside the
// grid), the airway grid with its snapping and number list, the user-waypoint count under its
// semaphore, the upload block's head and records, and the grids of the demo database.
#include "adb_grid.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "adb_hdr.h"
#include "adb_grid_img.h"
#include "adb_img.h"
#include "adb_proc_fixture.h"
#include "adb_wpt.h"
#include "cdp_rcnt_list.h"
#include "dbm_smbl.h"
#include "clients_fixture.h"
#include "tsk_smphr.h"
#include "udb_wpt_fake.h"
#include "udb_wpt_rgn.h"
#include "utl_bytes.h"
#include "utl_err.h"

namespace {

using adbg::E;
using adbg::grec;
using adbg::put_grec;
using adbg::put_grid;

class AdbGrid : public ClientsTest {
 protected:
  static void start(const kf::bytes& img) {
    kf::rgn_set(ADB_RGN, img);
    adb_hdr_read_dir();
  }
  // Intersections (section 14): two rows of latitude 0 and one to the north; airports (6): one
  // record at the grid's south-west corner; NDBs (18) empty; VORs (24) one record.
  void SetUp() override {
    ClientsTest::SetUp();
    adb_img db(32768);
    put_grid(db, 6, {{-ADB_GRID_LAT_MAX, -ADB_GRID_LON_MAX, {{3, 0}, E, E, E, E}}});
    put_grid(db, 14,
             {{-1457, 0, {{1, 0}, E, E, E, E}},
              {0, -ADB_GRID_LON_MAX, {{7, 9}, E, E, E, {1, 16}}},
              {0, 0, {{1, 20}, E, {2, 0x12345}, {0, 0}, {3, 0x30000}}},
              {0, 14570, {E, {4, 40}, E, E, E}},
              {1457, 0, {{5, 50}, E, E, E, E}}});
    db.add(18, ADB_GRID_REC_SIZE, 0);
    put_grid(db, 24, {{2914, 7285, {E, E, E, E, {6, 60}}}});
    start(db.done(80));
  }
  static std::pair<uint32_t, uint32_t> rgn(uint32_t cls, int32_t lat, int32_t w, int32_t e, int32_t* span = nullptr) {
    uint32_t count = 99, first = 99;
    int32_t sp = 0;
    adb_wpt_get_grid_rgn(cls, lat, w, e, &sp, &count, &first);
    if (span) *span = sp;
    return {count, first};
  }
};

TEST_F(AdbGrid, KeysAndRecordsDecodeEdgeCodesAndHighIndexBits) {
  EXPECT_EQ(adb_grid_cnt(0), 1u);
  EXPECT_EQ(adb_grid_cnt(1), 5u);
  EXPECT_EQ(adb_grid_cnt(2), 0u);
  EXPECT_EQ(adb_grid_cnt(4), 0u);
  const struct {
    uint32_t row, i;
    int32_t lat, lon;
  } keys[] = {{0, 0, -ADB_GRID_LAT_MAX, -ADB_GRID_LON_MAX}, {1, 0, -1457, 0}, {1, 1, 0, -ADB_GRID_LON_MAX},
              {1, 3, 0, 14570}, {3, 0, 2914, 7285}};
  for (auto& k : keys) {
    int32_t lat = 1, lon = 1;
    ASSERT_TRUE(adb_grid_rd_keys(adb_grid_rec_ofst(k.row, k.i), &lat, &lon)) << k.row << " " << k.i;
    EXPECT_EQ(lat, k.lat) << k.row << " " << k.i;
    EXPECT_EQ(lon, k.lon) << k.row << " " << k.i;
  }
  // Odd keys keep their low bits.
  uint8_t r[ADB_GRID_REC_SIZE];
  put_grec(r, {-3, -7, {E, E, E, E, E}});
  int32_t lat = 0, lon = 0;
  kf::bytes img(64, 0);
  memcpy(img.data(), r, sizeof r);
  kf::rgn_set(ADB_RGN, img);
  ASSERT_TRUE(adb_grid_rd_keys(0, &lat, &lon));
  EXPECT_EQ(lat, -3);
  EXPECT_EQ(lon, -7);
  EXPECT_FALSE(adb_grid_rd_keys(60, &lat, &lon));
}

TEST_F(AdbGrid, RecordOffsetOfARowAboveThreeIsFatal) {
  EXPECT_NE(adb_grid_rec_ofst(3, 0), uint32_t{ADB_NO_OFST});
  EXPECT_EQ(adb_grid_rec_ofst(1, 2) - adb_grid_rec_ofst(1, 0), 2u * ADB_GRID_REC_SIZE);
  EXPECT_TRUE(fatal().empty());
  EXPECT_EQ(adb_grid_rec_ofst(4, 0), uint32_t{ADB_NO_OFST});
  EXPECT_EQ(fatal(), std::vector<std::string>{"adb_wpt 3315"});
}

TEST_F(AdbGrid, LatitudeSearchFindsFirstRecordNotBelow) {
  const struct {
    uint32_t row;
    int32_t lat;
    uint32_t want;
  } cases[] = {{1, -70000, 0}, {1, -1457, 0}, {1, -1456, 1}, {1, 0, 1}, {1, 1, 4}, {1, 1457, 4},
               {1, 60000, 4},   // all below: the last record
               {0, 60000, 0},   // one record
               {2, 0, ADB_GRID_NONE}, {4, 0, ADB_GRID_NONE}};
  for (auto& c : cases) EXPECT_EQ(adb_grid_find_lat(c.row, c.lat), c.want) << c.row << " " << c.lat;
}

TEST_F(AdbGrid, FindFirstMovesOverGapsAndTakesThemOffTheSpan) {
  int32_t lon = 100, span = 3000;
  EXPECT_EQ(adb_grid_find_first(1, 0, &lon, &span), 2u);   // inside the row at 0
  EXPECT_EQ(lon, 100);
  EXPECT_EQ(span, 3000);
  lon = 8000, span = 7000;                                   // in the gap before 14570
  EXPECT_EQ(adb_grid_find_first(1, 0, &lon, &span), 3u);
  EXPECT_EQ(lon, 14570);
  EXPECT_EQ(span, 7000 - 6570);
  lon = 8000, span = 6570;                                   // the gap uses up the span
  EXPECT_EQ(adb_grid_find_first(1, 0, &lon, &span), ADB_GRID_NONE);
  lon = 30000, span = 7285;                                  // past the row's last record
  EXPECT_EQ(adb_grid_find_first(1, 0, &lon, &span), ADB_GRID_NONE);
  lon = 0, span = 7285;                                      // no row of that latitude
  EXPECT_EQ(adb_grid_find_first(1, 700, &lon, &span), ADB_GRID_NONE);
  EXPECT_EQ(adb_grid_find_first(2, 0, &lon, &span), ADB_GRID_NONE);
}

TEST_F(AdbGrid, AddCellsSumsFromLonsCellAndSkipsRowsOutside) {
  adb_grid_rec r;
  ASSERT_TRUE(adb_grid_rd_rec(adb_grid_rec_ofst(1, 2), &r));
  EXPECT_EQ(r.first[2], 0x12345u);
  EXPECT_EQ(r.first[4], 0x30000u);
  uint32_t first = ADB_GRID_NO_IDX, count = 0;
  int32_t lon = 1457 + 5, span = 3 * 1457;
  adb_grid_add_cells(&r, &first, &count, 0, r.lon, &lon, &span);
  // Cells 1 (empty), 2 and 3 (a count of 0 whose index field says 0: still empty).
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(first, 0x12345u);
  EXPECT_EQ(lon, 1457 + 5 + 3 * 1457);
  EXPECT_EQ(span, 0);
  first = ADB_GRID_NO_IDX, count = 0, lon = -10, span = 9000;
  adb_grid_add_cells(&r, &first, &count, 0, r.lon, &lon, &span);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(lon, -10 + ADB_GRID_ROW);
  EXPECT_EQ(span, 9000 - ADB_GRID_ROW);
}

TEST_F(AdbGrid, RegionCountsCellsOfTheSpan) {
  const struct {
    uint32_t cls;
    int32_t lat, w, e;
    uint32_t count, first;
    int32_t span;
  } cases[] = {
      {1, 0, 0, 0, 1, 20, 1457},                          // one cell
      {1, 0, 1457, 3 * 1457, 2, 0x12345, 3 * 1457},       // empty cells 1 and 3 give no first
      {1, 0, 2914, 2914 + 10000, 5, 0x12345, 4371},       // cut back to the end of the row
      {1, 0, 131200, 131200, 8, 9, 7099},                 // west 131200 is 131200 - 262144
      {1, 0, 8000, 8000 + 3000, 0, ADB_GRID_NO_IDX, 4457},
      {1, 0, 14570, 14570 + 1457, 4, 40, 2914},
      {0, -ADB_GRID_LAT_MAX, -ADB_GRID_LON_MAX, -ADB_GRID_LON_MAX, 3, 0, 1457},
      {3, 2914, 7285 + 4 * 1457, 7285 + 4 * 1457, 6, 60, 1457},
      {2, 0, 0, 0, 0, ADB_GRID_NO_IDX, 1457},            // empty section
      {1, ADB_GRID_LAT_MAX + 1, 0, 0, 0, ADB_GRID_NO_IDX, 0},
      {1, 0, 0x40000 + 131131, 0x40000 + 131131, 0, ADB_GRID_NO_IDX, 0},
      {5, 0, 0, 0, 0, ADB_GRID_NO_IDX, 0},
  };
  for (auto& c : cases) {
    int32_t span = -1;
    auto got = rgn(c.cls, c.lat, c.w, c.e, &span);
    EXPECT_EQ(got.first, c.count) << c.cls << " " << c.lat << " " << c.w;
    EXPECT_EQ(got.second, c.first) << c.cls << " " << c.lat << " " << c.w;
    EXPECT_EQ(span, c.span) << c.cls << " " << c.lat << " " << c.w;
  }
}

TEST_F(AdbGrid, UserWaypointClassCountsUnderItsSemaphore) {
  udb_intf_reset_mapping();
  udbr::build({udbr::at(0, "AAA"), udbr::at(1, "BBB"), udbr::at(2, "CCC")});
  auto got = rgn(ADB_CLS_USR, 0, 0, 0);
  EXPECT_EQ(got.first, 3u);
  EXPECT_EQ(got.second, 0u);
  EXPECT_EQ(kf::smphr_holder(TSK_UDB_WPT_SMPHR), -1);   // released
  kf::smphr_hold(TSK_UDB_WPT_SMPHR, 5);
  uint32_t count = 9, first = 9;
  adb_usr_wpt_cnt(&count, &first);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(first, 0u);
  EXPECT_EQ(kf::smphr_holder(TSK_UDB_WPT_SMPHR), 5);    // not released by the one that timed out
  kf::smphr_hold(TSK_UDB_WPT_SMPHR, -1);
  udb_intf_reset_mapping();
}

TEST_F(AdbGrid, SpanOutputIsOptional) {
  uint32_t count = 7;
  uint32_t first = 0;
  adb_wpt_get_grid_rgn(1, 0, 0, 0, nullptr, &count, &first);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(first, 20u);
}

class AdbAwyGrid : public AdbGrid {
 protected:
  void SetUp() override {
    ClientsTest::SetUp();
    adb_img db(32768);
    db.add(46, 8, 12);
    put_grid(db, 74,
             {{0, -7285, {E, E, E, E, {2, 0}}}, {0, 0, {{1, 2}, {1, 3}, E, E, E}}, {1457, 0, {{1, 4}, E, E, E, E}}});
    uint8_t* l = db.add(75, 3, 5);
    const uint32_t ids[5] = {7, 0x2FFFF, 11, 1, 0x10000};
    for (int i = 0; i < 5; ++i) {
      utl_put_le16(l + 3 * i, ids[i] & 0xFFFF);
      l[3 * i + 2] = static_cast<uint8_t>(ids[i] >> 16 | 0xFC);   // bits above 1 are not the id's
    }
    start(db.done(80));
  }
};

TEST_F(AdbAwyGrid, NumberListAndCounts) {
  EXPECT_EQ(adb_awy_grid_cnt(), 3u);
  EXPECT_EQ(adb_sect46_cnt(), 12u);
  EXPECT_EQ(ADB_get_awy_idx(0), 7u);
  EXPECT_EQ(ADB_get_awy_idx(1), 0x2FFFFu);
  EXPECT_EQ(ADB_get_awy_idx(4), 0x10000u);
  EXPECT_EQ(ADB_get_awy_idx(5), ADB_GRID_NO_IDX);   // i equal to the count
}

TEST_F(AdbAwyGrid, RegionSnapsToCellsTowardsMinusInfinity) {
  const struct {
    int32_t lat, w, e;
    uint32_t count, first;
  } cases[] = {
      {100, -1, -1, 2, 0},            // snapped to (0, -1457): cell 4 of the row at -7285
      {1456, 1, 1457, 2, 2},          // cells 0 and 1 of the row at 0 (cell 1 from e's snap)
      {1457, 10, 10, 1, 4},
      {-1, 0, 0, 0, ADB_GRID_NO_IDX}, // snapped to row -1457: none
  };
  for (auto& c : cases) {
    uint32_t count = 99, first = 99;
    int32_t span = 0;
    ADB_get_awy_rgn(c.lat, c.w, c.e, &span, &count, &first);
    EXPECT_EQ(count, c.count) << c.lat << " " << c.w;
    EXPECT_EQ(first, c.first) << c.lat << " " << c.w;
  }
  EXPECT_TRUE(fatal().empty());
}

// Upload block: a 52-byte head and two 16-byte records.
kf::bytes s76_img(uint32_t sections, bool present = true) {
  adb_img db;
  uint8_t* h = db.add(76, ADB_S76_HEAD, 1);
  db.next += 2 * ADB_S76_REC;
  utl_put_le32(h, 1);
  utl_put_le32(h + 4, 0x1234);
  memcpy(h + 8, "DEMO DATA\0\0\0\0", 13);
  memset(h + 21, 'N', 23);   // no NUL of its own
  utl_put_le32(h + 44, 2);
  utl_put_le32(h + 48, 0xABCD);
  for (uint32_t i = 0; i < 2 * ADB_S76_REC; ++i) h[ADB_S76_HEAD + i] = static_cast<uint8_t>(0x40 + i);
  if (!present) db.secs[76].ofst = 0;
  return db.done(sections);
}

TEST_F(AdbGrid, UploadBlockHeadAndRecords) {
  start(s76_img(80));
  adb_s76_head h;
  ASSERT_TRUE(adb_s76_info(&h));
  EXPECT_EQ(h.word0, 1u);
  EXPECT_EQ(h.word4, 0x1234u);
  EXPECT_STREQ(h.txt8, "DEMO DATA");
  EXPECT_EQ(std::string(h.txt21), std::string(23, 'N'));
  EXPECT_EQ(h.word44, 2u);
  EXPECT_EQ(h.word48, 0xABCDu);
  uint32_t w = 0;
  ASSERT_TRUE(adb_s76_word0(&w));
  EXPECT_EQ(w, 1u);
  ASSERT_TRUE(adb_s76_word48(&w));
  EXPECT_EQ(w, 0xABCDu);
  char t8[14], t21[24];
  ASSERT_TRUE(adb_s76_txt8(t8));
  ASSERT_TRUE(adb_s76_txt21(t21));
  EXPECT_STREQ(t8, "DEMO DATA");
  EXPECT_EQ(strlen(t21), 23u);
  uint8_t b = 0;
  ASSERT_TRUE(adb_s76_byte(&b, 4));
  EXPECT_EQ(b, 0x34);
  uint8_t rec[16];
  ASSERT_TRUE(adb_s76_rec(rec, 1));
  EXPECT_EQ(rec[0], 0x40 + 16);
  EXPECT_EQ(rec[15], 0x40 + 31);
  EXPECT_FALSE(adb_s76_rec(rec, 2));   // past the count the head gives
}

TEST_F(AdbGrid, UploadBlockReadersAreFalseWithoutTheSection) {
  for (auto img : {s76_img(75), s76_img(80, false)}) {
    start(img);
    adb_s76_head h;
    uint32_t w = 0;
    uint8_t b = 0, rec[16];
    char t[24];
    EXPECT_FALSE(adb_s76_info(&h));
    EXPECT_FALSE(adb_s76_word0(&w));
    EXPECT_FALSE(adb_s76_word48(&w));
    EXPECT_FALSE(adb_s76_txt8(t));
    EXPECT_FALSE(adb_s76_txt21(t));
    EXPECT_FALSE(adb_s76_byte(&b, 0));
    EXPECT_FALSE(adb_s76_rec(rec, 0));
  }
}

// The demo database: every non-empty cell's first index is the number of items in the cells
// sorted before it, each record's region gives its own cells, and the cells add up to the id
// table; the upload block names the file.
class AdbGridDemo : public ClientsTest {};

TEST_F(AdbGridDemo, GridsAgreeWithTheIdTablesAndTheUploadBlock) {
  std::ifstream f(ORL_DEMO_DB, std::ios::binary);
  ASSERT_TRUE(f.good());
  kf::bytes img((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  kf::rgn_set(ADB_RGN, img);
  adb_hdr_read_dir();
  const uint32_t id_sec[4] = {7, 15, 19, 25};
  uint32_t total_recs = 0;
  for (uint32_t row = 0; row < 4; ++row) {
    uint32_t items = 0;
    for (uint32_t i = 0; i < adb_grid_cnt(row); ++i) {
      adb_grid_rec r;
      ASSERT_TRUE(adb_grid_rd_rec(adb_grid_rec_ofst(row, i), &r));
      uint32_t rec_items = 0, rec_first = ADB_GRID_NO_IDX;
      for (int c = 0; c < 5; ++c) {
        if (!r.cnt[c]) continue;
        EXPECT_EQ(r.first[c], items) << row << " " << i << " " << c;
        if (rec_first == ADB_GRID_NO_IDX) rec_first = r.first[c];
        items += r.cnt[c];
        rec_items += r.cnt[c];
      }
      uint32_t count = 0, first = 0;
      int32_t span = 0;
      adb_wpt_get_grid_rgn(row, r.lat, r.lon, r.lon + 4 * ADB_GRID_CELL, &span, &count, &first);
      EXPECT_EQ(span, ADB_GRID_ROW);
      EXPECT_EQ(count, rec_items) << row << " " << i;
      EXPECT_EQ(first, rec_first) << row << " " << i;
      ++total_recs;
    }
    EXPECT_EQ(items, adb_hdr_get_sec(id_sec[row])->count) << row;
  }
  EXPECT_GT(total_recs, 0u);
  adb_s76_head h;
  ASSERT_TRUE(adb_s76_info(&h));
  EXPECT_EQ(h.word0, 1u);
  EXPECT_EQ(h.word4, img.size() - 4);
  EXPECT_STREQ(h.txt8, "DEMO DATA");
  EXPECT_STREQ(h.txt21, "NOT FOR NAVIGATION");
  EXPECT_EQ(h.word44, 0u);
}

}  // namespace

namespace {

class AdbGridPosn : public AdbProcTest {};

// Airport KAPT at (39, -95), intersection FIXAA at (39.5, -95.5): the high 16 bits of the stored
// position; user waypoints and unresolved points have none.
TEST_F(AdbGridPosn, PositionsAndNibblesOfEachKindOfId) {
  load({});
  auto hi = [](double deg) { return static_cast<int16_t>(scir(deg) >> 16); };
  const struct {
    uint32_t id;
    int16_t lat, lon;
  } cases[] = {{apt(), hi(39.0), hi(-95.0)},
               {fix(), hi(39.5), hi(-95.5)},
               {999, 0x7FFF, 0x7FFF},
               {5u << 26 | (apt2() & 0xFFFF), 0x7FFF, 0x7FFF}};   // runway end of an airport without runways
  for (auto& c : cases) {
    int16_t p[2] = {0, 0};
    adb_wpt_grid_posn(c.id, p);
    EXPECT_EQ(p[0], c.lat) << c.id;
    EXPECT_EQ(p[1], c.lon) << c.id;
  }
  uint8_t n = 99;
  adb_wpt_grid_nibbles(apt(), &n);
  EXPECT_EQ(n, static_cast<uint8_t>((hi(-95.0) & 15) | hi(39.0) << 4));
  adb_wpt_grid_nibbles(999, &n);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(adb_wpt_get_cls2(fix()), ADB_CLS_INT);
  EXPECT_EQ(adb_wpt_get_cls2(5), ADB_CLS_NONE);
}

// Symbols of every kind of id: user waypoints from their records, the special ids none, the
// database's through the waypoint symbols (with the kind handed on).
TEST_F(AdbGridPosn, SymbolOfEachKindOfId) {
  load({});
  udbf::set({{"HOME", 0, 0}});
  const struct {
    uint32_t id;
    int32_t kind;
    int16_t want;
  } cases[] = {{0, 0, 5},          // a user waypoint
               {1, 0, -1},         // a user id without a waypoint
               {999, 2, -1},
               {0x3FFFD, 0, -1},   // present position
               {0x3FFFE, 0, -1},   // locked waypoint
               {0x3FFFF, 0, -1},
               {fix(), 0, static_cast<int16_t>(dbm_smbl_get_wpt_smbl(fix(), 0))},
               {apt(), 0, static_cast<int16_t>(dbm_smbl_get_wpt_smbl(apt(), 0))},
               {apt(), 90, static_cast<int16_t>(dbm_smbl_get_wpt_smbl(apt(), 90))}};
  for (auto& c : cases) {
    int16_t got = 1234;
    dbm_smbl_get_sym(c.id, c.kind, &got);
    EXPECT_EQ(got, c.want) << c.id << " " << c.kind;
  }
  int16_t fix_smbl = 0;
  dbm_smbl_get_sym(fix(), 0, &fix_smbl);
  EXPECT_EQ(fix_smbl, 162);   // an intersection's point symbol, not a user one
  dbm_smbl_get_sym(0, 0, nullptr);
  udbf::set({});
}

// The recent lists' counts follow what is stored: a repeated airport once, each class in its own
// list and all in the every-class list; keys that are no list's count nothing.
TEST_F(AdbGridPosn, RecentListCounts) {
  load({});
  const uint8_t keys[] = {CDP_RCNT_KEY_APT, CDP_RCNT_KEY_INT, CDP_RCNT_KEY_NDB, CDP_RCNT_KEY_VOR,
                          CDP_RCNT_KEY_USR, CDP_RCNT_KEY_ALL, 5, 8, 255};
  auto counts = [&] {
    std::vector<uint32_t> v;
    for (uint8_t k : keys) v.push_back(rcnt_list_cnt(k));
    return v;
  };
  EXPECT_EQ(counts(), (std::vector<uint32_t>{0, 0, 0, 0, 0, 0, 0, 0, 0}));   // no tag yet
  cdp_rcnt_list_add(apt());
  cdp_rcnt_list_add(fix());
  cdp_rcnt_list_add(apt());
  EXPECT_EQ(counts(), (std::vector<uint32_t>{1, 1, 0, 0, 0, 2, 0, 0, 0}));
  uint32_t ids[CDP_RCNT_ENTS], n = 0;
  cdp_rcnt_list_get_all(CDP_RCNT_KEY_ALL, ids, &n);
  EXPECT_EQ(n, rcnt_list_cnt(CDP_RCNT_KEY_ALL));
  cdp_rcnt_list_add(vor());
  EXPECT_EQ(counts(), (std::vector<uint32_t>{1, 1, 0, 1, 0, 3, 0, 0, 0}));
  // A busy registry counts nothing and changes nothing; a list whose stored head lies outside
  // its ring counts as empty, the others as stored.
  kf::reg_inject_read(CDP_RCNT_TAG, ERR_BUSY, 1);
  EXPECT_EQ(rcnt_list_cnt(CDP_RCNT_KEY_ALL), 0u);
  EXPECT_EQ(rcnt_list_cnt(CDP_RCNT_KEY_ALL), 3u);
  kf::bytes t = kf::reg_get(CDP_RCNT_TAG);
  utl_put_le32(t.data() + CDP_RCNT_DESC_OFS + 20, 40);
  kf::reg_set(CDP_RCNT_TAG, t);
  EXPECT_EQ(counts(), (std::vector<uint32_t>{0, 1, 0, 1, 0, 3, 0, 0, 0}));
}

}  // namespace
