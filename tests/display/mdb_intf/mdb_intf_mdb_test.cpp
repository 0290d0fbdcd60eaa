// The map-database client on the kernel test double, against a stand-in of task 49 that serves
// the sub-commands with the map tile reader and its walk over a tile from the map tools: handles
// and their owners, refusals without a request, filters, box and level, the line and area walks
// with the callers' maxima, and labels.
#include "mdb_intf_mdb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "fake_fixture.h"
#include "map_bits.h"
#include "map_cntr.h"
#include "map_tile.h"
#include "mdb_area.h"
#include "mdb_db_lst.h"
#include "mdb_img.h"
#include "mdb_lbl.h"
#include "mem_pvg.h"
#include "tsk_pvg.h"

namespace {

// Exercises the map-database client against an in-process task that answers its requests. The
// replier installed in SetUp hands a request to mdb_task::serve, which checks handle, owner and
// payload size, runs the tile reader and leaves data in the handle's record of the shared region,
// while the result code goes back in the reply. The tests watch the client's return values, the
// record bytes and the count of served requests. A handle must be taken and a tile opened before a
// walk, and a walk starts with a first call that the next calls continue.
constexpr int32_t DEG = 0x40000000 / 90;
constexpr uint32_t TASK_A = 60, TASK_B = 61;

uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
// The top byte is made unsigned before the shift, since 0x80 or more shifted by 24 as an int would
// reach the sign bit.
uint32_t get32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

// The stand-in of the map-database task: ten handles with their owners and tile contexts.
struct mdb_task {
  uint8_t* rgn = nullptr;
  uint32_t owner[MDB_INTF_HNDL_CNT] = {};
  mdb_tile_ctx ctx[MDB_INTF_HNDL_CNT] = {};
  // The tile iterator's filters point into these arrays, so they are kept per handle and kind (0
  // areas, 1 lines) and outlast the request that filled them.
  uint16_t types[MDB_INTF_HNDL_CNT][2][20] = {};
  uint32_t masks[MDB_INTF_HNDL_CNT][2][20] = {};
  alignas(8) uint8_t buf[4096];
  int calls = 0;

  // Fills the record of handle h: owner at 0, sub-command at 4, length at 8, valid byte at 12,
  // then the data. With valid false or a length of 0 the earlier data bytes stay in place, so the
  // length decides what may be read.
  void leave(uint8_t h, uint8_t sub, const void* data, uint32_t len, bool valid) {
    uint8_t* r = rgn + h * MDB_INTF_REC_SIZE;
    memcpy(r, &owner[h], 4);
    const uint32_t s = sub;
    memcpy(r + 4, &s, 4);
    memcpy(r + 8, &len, 4);
    r[12] = valid ? 1 : 0;
    if (valid && len) memcpy(r + MDB_INTF_DATA_AT, data, len);
  }
  // The size runs to the end of the last field that serve reads, plus any padding: the index at
  // 102 ends an open request at 104, and the word at 68 ends a label request at 72.
  static uint32_t payload_size(uint8_t sub) {
    switch (sub) {
      case 0: return 104;
      case 1: case 2: return 128;
      case 3: return 16;
      case 4: return 1;
      case 5: case 6: case 9: case 10: return 2;
      case 8: return 72;
      default: return 0;
    }
  }
  // Returns the task's result code. A message is the handle, the sub-command, the payload from
  // byte 2 and the payload length at 132; reply_byte is set only by a request for a handle.
  int32_t serve(const uint8_t* m, uint8_t* reply_byte) {
    ++calls;
    const uint8_t h = m[0], sub = m[1];
    const uint8_t* p = m + 2;
    const uint32_t n = get32(m + 132);
    const uint32_t from = TSK_pvg_get_id();
    if (h == MDB_INTF_NO_HNDL) {
      if (sub != MDB_INTF_HNDL) return 6;
      // Owner 0 marks a free slot and the lowest one wins, so a freed handle 4 is the next one
      // given out while 0 to 3 are taken.
      for (uint8_t i = 0; i < MDB_INTF_HNDL_CNT; ++i)
        if (owner[i] == 0) {
          owner[i] = from;
          *reply_byte = i;
          return 4;
        }
      *reply_byte = 255;
      return 7;
    }
    // The range test must come first because h indexes owner. A refusal here returns before any
    // leave, so the record of the real owner stays untouched.
    if (h >= MDB_INTF_HNDL_CNT || owner[h] != from) return 5;
    if (n != payload_size(sub)) {
      leave(h, sub, nullptr, 0, false);
      return 8;
    }
    mdb_tile_ctx* c = &ctx[h];
    switch (sub) {
      case MDB_INTF_FREE:
        // The tile context is closed before the slot becomes free, so the next owner starts with a
        // closed one. No record is written.
        mdb_tile_close(c);
        owner[h] = 0;
        return 4;
      case MDB_INTF_OPEN: {
        const int16_t idx = static_cast<int16_t>(get16(p + 102));
        // The first name starts at 0 and the second at 51; a nonzero byte 101 replaces the second
        // with an empty string.
        const int32_t r = mdb_tile_open(c, reinterpret_cast<const char*>(p), p[101] ? "" : reinterpret_cast<const char*>(p + 51),
                                        static_cast<uint16_t>(idx));
        // The record is marked valid even if the open failed, as the outcome is carried by the
        // returned r.
        leave(h, sub, nullptr, 0, true);
        return r;
      }
      case MDB_INTF_AREA_FLTR:
      case MDB_INTF_LINE_FLTR: {
        const int k = sub == MDB_INTF_AREA_FLTR ? 0 : 1;
        const uint16_t cnt = get16(p + 40);
        // All 20 entries are copied whatever the count: types at 0 to 39, count at 40, masks at 44
        // to 123. A nonzero byte 124 then drops the masks by passing null.
        for (uint32_t i = 0; i < 20; ++i) {
          types[h][k][i] = get16(p + 2 * i);
          masks[h][k][i] = get32(p + 44 + 4 * i);
        }
        c->iter.filt[k == 0 ? MDB_FILT_AREAS : MDB_FILT_LINES] = {types[h][k], cnt, 1, p[124] ? nullptr : masks[h][k]};
        leave(h, sub, nullptr, 0, true);
        return 0;
      }
      case MDB_INTF_BBOX:
        c->iter.query = {static_cast<int32_t>(get32(p)), static_cast<int32_t>(get32(p + 4)),
                         static_cast<int32_t>(get32(p + 8)), static_cast<int32_t>(get32(p + 12))};
        // A new box also resets the exclusion box, so nothing of an earlier one carries over.
        c->iter.excl = {static_cast<int32_t>(0xBFFFFFFF), 0x7FFFFFFF, static_cast<int32_t>(0xBFFFFFFF), 0x7FFFFFFF};
        leave(h, sub, nullptr, 0, true);
        return 0;
      case MDB_INTF_RES: {
        const uint8_t res = mdb_level_for_res(c, p[0]);
        leave(h, sub, &res, 1, true);
        return 0;
      }
      case MDB_INTF_AREA_1ST: case MDB_INTF_AREA_NXT: case MDB_INTF_LINE_1ST: case MDB_INTF_LINE_NXT: {
        const uint16_t max = get16(p);
        const bool area = sub == MDB_INTF_AREA_1ST || sub == MDB_INTF_AREA_NXT;
        int32_t r;
        uint32_t len;
        if (area) {
          auto* rec = reinterpret_cast<mdb_area_rec*>(buf);
          r = sub == MDB_INTF_AREA_1ST ? mdb_area_first(c, rec, max) : mdb_area_next(c, rec, max);
          // The length covers the header and at least one point, even for a count of 0. An area of
          // four points takes 32 + 32 = 64 bytes, a line of three 36 + 24 = 60.
          len = rec->cnt == 0 ? 40 : 32 + 8u * rec->cnt;
        } else {
          auto* rec = reinterpret_cast<mdb_line_rec*>(buf);
          r = sub == MDB_INTF_LINE_1ST ? mdb_line_first(c, rec, max) : mdb_line_next(c, rec, max);
          len = rec->cnt == 0 ? 44 : 36 + 8u * rec->cnt;
        }
        // The largest reply holds 507 points, 4088 bytes for an area and 4092 for a line; 508
        // points would make 4096 or 4100 and leave an invalid record.
        if (len > 4095) {
          leave(h, sub, nullptr, 0, false);
          return 9;
        }
        leave(h, sub, buf, len, true);
        return r;
      }
      case MDB_INTF_CLOSE:
        mdb_tile_close(c);
        leave(h, sub, nullptr, 0, true);
        return 0;
      case MDB_INTF_LBL: {
        // Byte 64 picks the label word: 2 takes the one at 12, another value the one at 8.
        const uint32_t lbl = get32(p + (p[64] == 2 ? 12 : 8));
        char text[256];
        const int32_t r = mdb_lbl_text(c, lbl, text, static_cast<uint16_t>(std::min<uint32_t>(get16(p + 66), sizeof text)),
                                       get32(p + 68));
        // The terminator is not counted, so an empty label leaves a valid record of length 0.
        leave(h, sub, text, static_cast<uint32_t>(strlen(text)), true);
        return r;
      }
    }
    return 8;
  }
};

// Encodes one feature: type, 24-bit label offset, two signed 16-bit offsets, stream length and
// stream, low bytes first. An offset of -100 is stored as 9C FF. The length has one byte, so a
// stream may not exceed 255 bytes.
std::vector<uint8_t> feat(uint8_t type, uint32_t lbl, int16_t dlon, int16_t dlat, const std::vector<uint8_t>& s) {
  std::vector<uint8_t> b = {type, uint8_t(lbl), uint8_t(lbl >> 8), uint8_t(lbl >> 16), uint8_t(dlon), uint8_t(dlon >> 8),
                            uint8_t(dlat), uint8_t(dlat >> 8), static_cast<uint8_t>(s.size())};
  b.insert(b.end(), s.begin(), s.end());
  return b;
}

// Steps equally in both directions; the start point is not counted, so stream(2, 10) gives three
// points.
std::vector<uint8_t> stream(size_t n_after_start, int32_t step) {
  return mapgen::encode_stream(std::vector<int32_t>(n_after_start, step), std::vector<int32_t>(n_after_start, step));
}

// One tile at 39.5 N 94.5 W: lines of types 5 (three points), 6 and 7; areas of types 0x4C, 0x4D.
std::vector<uint8_t> features_image() {
  mapgen::tile_desc d;
  // Angles use 0x40000000 for 90 degrees. DEG is rounded down to 11930464, so bounds and box are
  // built from the same multiples to agree exactly.
  d.north = 40 * DEG;
  d.south = 39 * DEG;
  d.east = -94 * DEG;
  d.west = -95 * DEG;
  d.id = 0x100;
  d.levels = {{0, 24, false}};
  mapgen::tile_subdiv s{0, 39 * DEG + DEG / 2, -94 * DEG - DEG / 2, 0x4000, 0x4000, true, 0, {}};
  for (auto& f : {feat(0x05, 0, 0, 0, stream(2, 10)), feat(0x06, 0, 100, 100, stream(4, 5)),
                  feat(0x07, 0, -100, -100, stream(1, 3))})
    s.kind[2].insert(s.kind[2].end(), f.begin(), f.end());
  for (auto& f : {feat(0x4C, 0, 0, 0, stream(3, 7)), feat(0x4D, 0, 50, 50, stream(3, 4))})
    s.kind[3].insert(s.kind[3].end(), f.begin(), f.end());
  d.subdivs = {s};
  const mapgen::tile_files t = mapgen::write_tile(d);
  return mapgen::write_cntr({}, {{"00000100", "TRE", t.tre, 0}, {"00000100", "RGN", t.rgn, 0}, {"00000100", "LBL", t.lbl, 0}});
}

void* g_owner = nullptr;
const mem_usr_share_desc OWNER = {MDB_INTF_REGION, MEM_USR_SHARE_PRODUCER, MDB_INTF_REGION_SIZE, 0, &g_owner};

// The points beyond those inside rec run on into more, which gives room for the maximum of 16 used
// by the walks. Raise both together.
struct line_buf {
  mdb_line_rec rec;
  mdb_pnt more[16];
};
struct area_buf {
  mdb_area_rec rec;
  mdb_pnt more[16];
};

class MdbIntfMdbTest : public FakeKernelTest {
 protected:
  void SetUp() override {
    FakeKernelTest::SetUp();
    mdb_intf_reset();
    mdb_img_init();
    // The image goes into region 7 before the status update and the database set-up, so both run
    // with the tile present.
    kf::rgn_set(7, features_image());
    mdb_img_updt_rgn_status();
    mdb_db_init();
    kf::set_caller(TASK_A);
    task.rgn = static_cast<uint8_t*>(mem_usr_share_owner_map(&OWNER));
    ASSERT_NE(task.rgn, nullptr);
    ASSERT_TRUE(mem_usr_share_is_valid(&OWNER));
    kf::set_replier(MDB_INTF_TASK, [this](const kf::bytes& rq, tsk_reply_type* rp) {
      // Requests that set no reply byte hand back this 255, the same value that reports that no
      // handle is free.
      uint8_t byte = 255;
      rp->result = task.serve(rq.data(), &byte);
      if (rp->buf && rp->size >= 1) {
        *static_cast<uint8_t*>(rp->buf) = byte;
        rp->size = 1;
      }
      return uint32_t{0};
    });
  }
  void TearDown() override {
    // The replier captures this fixture, so it is removed before the fixture goes away.
    kf::set_replier(MDB_INTF_TASK, nullptr);
    for (mdb_tile_ctx& c : task.ctx) mdb_tile_close(&c);
    mdb_clr_lists();
    FakeKernelTest::TearDown();
  }
  // A handle of task A with the tile open and the whole tile as the box.
  uint8_t open_tile() {
    const int32_t h = MDB_intf_MDB_get_hndl();
    EXPECT_GE(h, 0);
    EXPECT_LT(h, 10);
    EXPECT_EQ(MDB_intf_MDB_open(static_cast<uint8_t>(h), "0:00000100", nullptr, 0), 0);
    // The order is north, east, south, west.
    const mdb_intf_box box{40 * DEG, -94 * DEG, 39 * DEG, -95 * DEG};
    EXPECT_EQ(MDB_intf_MDB_set_bbox(static_cast<uint8_t>(h), &box), 0);
    return static_cast<uint8_t>(h);
  }
  mdb_task task;
};

TEST_F(MdbIntfMdbTest, HandlesBelongToTheTaskThatGotThem) {
  for (int i = 0; i < 4; ++i) EXPECT_EQ(MDB_intf_MDB_get_hndl(), i);
  kf::set_caller(TASK_B);
  EXPECT_EQ(MDB_intf_MDB_open(3, "0:00000100", nullptr, 0), 1) << "handle 3 is task A's";
  // Taking a handle writes no record either, so the owner word of record 3 is still 0.
  EXPECT_EQ(get32(task.rgn + 3 * MDB_INTF_REC_SIZE), 0u) << "the other task's record is not written";
  EXPECT_EQ(MDB_intf_MDB_get_hndl(), 4);
  EXPECT_EQ(MDB_intf_MDB_open(4, "0:00000100", nullptr, 0), 0);
  EXPECT_EQ(MDB_intf_MDB_close(4), 0);
  EXPECT_EQ(mdb_intf_rqst(255, MDB_INTF_CLOSE, nullptr, 0, nullptr, 0), 1);
  EXPECT_EQ(MDB_intf_MDB_free_hndl(4), 4);
  for (int i = 4; i < 10; ++i) EXPECT_EQ(MDB_intf_MDB_get_hndl(), i);
  EXPECT_EQ(MDB_intf_MDB_get_hndl(), 255) << "no handle free";
  EXPECT_EQ(MDB_intf_MDB_free_hndl(12), 1) << "a handle past the records";
}

TEST_F(MdbIntfMdbTest, RefusalsSendNoRequest) {
  const uint8_t h = open_tile();
  // serve counts a request before checking it, so even one that the task would refuse shows up
  // here.
  const int before = task.calls;
  line_buf l;
  area_buf a;
  char text[8];
  uint16_t types[21] = {};
  // One byte more than the 128 of the largest payload.
  uint8_t big[129] = {};
  EXPECT_EQ(MDB_intf_MDB_get_1st_line(h, &l, 0), 1);
  EXPECT_EQ(MDB_intf_MDB_get_1st_area(h, &a, 0), 1);
  EXPECT_EQ(MDB_intf_MDB_get_1st_line(h, nullptr, 4), 1);
  EXPECT_EQ(MDB_intf_MDB_get_1st_line(h, &l, MDB_INTF_PNTS_MAX + 1), 1);
  EXPECT_EQ(MDB_intf_MDB_open(h, nullptr, nullptr, 0), 1);
  EXPECT_EQ(MDB_intf_MDB_set_bbox(h, nullptr), 1);
  EXPECT_EQ(MDB_intf_MDB_get_lbl(h, nullptr, 0, text, sizeof text, 0), 1);
  EXPECT_EQ(MDB_intf_MDB_set_line_fltr(h, types, 21, nullptr), 1) << "a type list longer than the task takes";
  EXPECT_EQ(mdb_intf_rqst(h, MDB_INTF_BBOX, big, sizeof big, nullptr, 0), 1);
  EXPECT_EQ(task.calls, before);
}

TEST_F(MdbIntfMdbTest, LineMaximaOfOneAndTwo) {
  const uint8_t h = open_tile();
  line_buf l;
  // A maximum of 1 is a case of its own: it succeeds with the start point, where 2 is too small
  // for the same line and gives a count of 0.
  EXPECT_EQ(MDB_intf_MDB_get_1st_line(h, &l, 1), 0);
  EXPECT_EQ(l.rec.type, 0x05);
  EXPECT_EQ(l.rec.cnt, 1) << "the first point only";
  const int32_t lat0 = l.rec.pnt[0].lat;
  EXPECT_EQ(MDB_intf_MDB_get_1st_line(h, &l, 2), 2) << "three points, two asked for";
  EXPECT_EQ(l.rec.cnt, 0);
  EXPECT_EQ(MDB_intf_MDB_get_1st_line(h, &l, 8), 0);
  EXPECT_EQ(l.rec.cnt, 3);
  EXPECT_EQ(l.rec.pnt[0].lat, lat0);
}

TEST_F(MdbIntfMdbTest, WalksThroughTheFilters) {
  const uint8_t h = open_tile();
  line_buf l;
  std::vector<uint16_t> got;
  for (int32_t r = MDB_intf_MDB_get_1st_line(h, &l, 16); r == 0; r = MDB_intf_MDB_get_nxt_line(h, &l, 16))
    got.push_back(l.rec.type);
  EXPECT_EQ(got, (std::vector<uint16_t>{5, 6, 7}));
  const uint16_t only[2] = {6, 7};
  EXPECT_EQ(MDB_intf_MDB_set_line_fltr(h, only, 2, nullptr), 0);
  got.clear();
  for (int32_t r = MDB_intf_MDB_get_1st_line(h, &l, 16); r == 0; r = MDB_intf_MDB_get_nxt_line(h, &l, 16))
    got.push_back(l.rec.type);
  EXPECT_EQ(got, (std::vector<uint16_t>{6, 7}));
  // Asking again after the end still reports the end.
  EXPECT_EQ(MDB_intf_MDB_get_nxt_line(h, &l, 16), 3) << "no more lines";

  area_buf a;
  // The line filter set above does not touch areas, as each kind has its own filter slot.
  ASSERT_EQ(MDB_intf_MDB_get_1st_area(h, &a, 16), 0);
  EXPECT_EQ(a.rec.type, 0x4C);
  EXPECT_EQ(a.rec.cnt, 4);
  ASSERT_EQ(MDB_intf_MDB_get_nxt_area(h, &a, 16), 0);
  EXPECT_EQ(a.rec.type, 0x4D);
  EXPECT_EQ(MDB_intf_MDB_get_nxt_area(h, &a, 0), 1) << "the reply cannot fit a maximum of 0";

  const int32_t res = MDB_intf_MDB_get_res(h, 20);
  EXPECT_EQ(res & 0xFF, 24);
  EXPECT_EQ(res >> 8, 0);

  // The text starts as "x" so that a call that writes nothing is noticed.
  char text[8] = "x";
  EXPECT_EQ(MDB_intf_MDB_get_lbl(h, &a.rec, 0, text, sizeof text, 0), 0);
  EXPECT_STREQ(text, "") << "label offset 0 is the empty label";
}

TEST_F(MdbIntfMdbTest, RecordOfAnotherTaskOrLongerThanTheBufferIsRefused) {
  const uint8_t h = open_tile();
  area_buf a;
  ASSERT_EQ(MDB_intf_MDB_get_1st_area(h, &a, 16), 0);
  // The task's reply longer than the caller's buffer.
  memset(task.rgn + h * MDB_INTF_REC_SIZE + 8, 0xFF, 2);
  uint8_t one = 0;
  // serve would write the record anew and undo the altered length, now 0xFFFF in its low half;
  // this replier reports success and leaves the record alone.
  kf::set_replier(MDB_INTF_TASK, [](const kf::bytes&, tsk_reply_type* rp) {
    rp->result = 0;
    return uint32_t{0};
  });
  EXPECT_EQ(mdb_intf_rqst(h, MDB_INTF_RES, &one, 1, &one, 1), 1);
  // The record now names another owner.
  const uint32_t other = TASK_B;
  memcpy(task.rgn + h * MDB_INTF_REC_SIZE, &other, 4);
  EXPECT_EQ(MDB_intf_MDB_close(h), 1);
  // Without the region nothing is asked.
  mdb_intf_reset();
  kf::reset();
  kf::set_caller(TASK_A);
  EXPECT_EQ(MDB_intf_MDB_close(0), 1);
}

}  // namespace
