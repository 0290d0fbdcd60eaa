// Airways: the airway records and waypoint references with their 18-bit entry numbers, the
// entries decoded by kind (altitudes below 10 kept, from 10 hundreds of feet), and the walks
// along an airway with its one-way restrictions, bounded by the airway's start and end.
#include "adb_awy.h"

#include "adb_proc_fixture.h"

namespace {

using adbp::bytes;

// Waypoints are kind 0, so the low three bits of byte 0 stay clear. Bit 3 says that another entry
// follows, bits 4-5 hold the restriction and bits 6-7 the class. idx must stay below 1 << 18,
// because w is or-ed in above it.
bytes wpt_ent(uint8_t cls, uint32_t idx, uint8_t rstr, bool more, uint32_t w = 0) {
  bytes b(6, 0);
  b[0] = static_cast<uint8_t>((more ? 8 : 0) | rstr << 4 | cls << 6);
  uint32_t v = idx | w;
  for (int i = 0; i < 4; ++i) b[1 + i] = static_cast<uint8_t>(v >> (8 * i));
  return b;
}
// Each altitude is a 10-bit value with a flag, and the first one is split: its low 4 bits take the
// top of byte 0, the other 6 go into byte 1 below the flag. For a1 = 9 with flag and more set,
// byte 0 is 1 | 8 | 0x90 = 0x99 and byte 1 is 0x40.
bytes alt_ent(uint32_t a1, bool f1, uint32_t a2, bool f2, uint32_t a3, bool f3, bool more) {
  bytes b(6, 0);
  b[0] = static_cast<uint8_t>(1 | (more ? 8 : 0) | (a1 & 0xF) << 4);
  b[1] = static_cast<uint8_t>((a1 >> 4 & 0x3F) | (f1 ? 0x40 : 0));
  b[2] = static_cast<uint8_t>(a2);
  b[3] = static_cast<uint8_t>((a2 >> 8 & 3) | (f2 ? 4 : 0));
  adbp::put16(b.data() + 4, a3 | (f3 ? 0x400u : 0));
  return b;
}
// The value goes low byte first into bytes 1 to 4: 0xFFFB gives FB FF 00 00, so it comes back as
// -5 only when read as a signed 16-bit number.
bytes kind_ent(uint8_t kind, uint32_t v, bool more) {
  bytes b(6, 0);
  b[0] = static_cast<uint8_t>(kind | (more ? 8 : 0));
  for (int i = 0; i < 4; ++i) b[1 + i] = static_cast<uint8_t>(v >> (8 * i));
  return b;
}
bytes awy_rec(const char* ident, uint8_t type, uint32_t first) {
  bytes b(8, 0);
  adbp::pack6(b.data() + 4, ident, 6, true);
  // The top 2 bits of the 18-bit entry number share this byte with the type: type 3 and first
  // 0x1000A give 3 | 1 << 6 = 0x43.
  b[5] = static_cast<uint8_t>(type | (first >> 16) << 6);
  adbp::put16(b.data() + 6, first);
  return b;
}

// The two airways lie back to back in one entry table, so a walk that ignored the more bit of
// entry 5 or the start entry 6 would run from one into the other.
class AdbAwy : public AdbProcTest {
 protected:
  void SetUp() override {
    AdbProcTest::SetUp();
    const std::vector<bytes> ents = {
        kind_ent(4, 0, true),                               // 0: start of airway 0
        wpt_ent(3, 0, 1, true, 1u << 18 | 2u << 19 | 1u << 21),   // 1: MKC, not backwards
        alt_ent(9, true, 10, false, 180, true, true),       // 2
        wpt_ent(1, 0, 2, true),                             // 3: FIXAA, not forwards
        kind_ent(2, 0xFFFB, true),                          // 4: -5
        wpt_ent(0, 0, 0, false),                            // 5: KAPT, the last
        kind_ent(4, 1, true),                               // 6: start of airway 1
        wpt_ent(3, 0, 0, true),                             // 7
        wpt_ent(1, 0, 0, false),                            // 8
        kind_ent(6, 0, false),                              // 9: no entry
    };
    const std::vector<bytes> recs = {awy_rec("V4", 1, 0), awy_rec("J123", 2, 6), awy_rec("Q1", 3, 0x1000A)};
    load({}, {}, [=](adb_img& db) {
      auto put = [&](uint32_t sec, uint32_t size, const std::vector<bytes>& v) {
        uint8_t* p = adbp::room(db, size * static_cast<uint32_t>(v.size()), sec, size, static_cast<uint32_t>(v.size()));
        for (size_t i = 0; i < v.size(); ++i) memcpy(p + i * size, v[i].data(), size);
      };
      put(46, 8, recs);
      put(47, 6, ents);
      // In the third byte bits 0-1 are bits 16-17 of the entry number and bit 2 is the flag: {7,
      // 0, 4} is entry 7 flagged, {7, 0, 2} is entry 0x20007.
      put(48, 3, {{1, 0, 0}, {7, 0, 4}, {7, 0, 2}});
    });
  }
};

TEST_F(AdbAwy, RecordsAndReferences) {
  EXPECT_EQ(adb_awy_cnt(), 3u);
  struct {
    uint32_t i;
    bool ok;
    const char* ident;
    uint8_t type;
    uint32_t first;
  } recs[] = {{0, true, "V4", 1, 0}, {1, true, "J123", 2, 6}, {2, true, "Q1", 3, 0x1000A}, {3, false, "______", 255, 0x3FFFF}};
  for (const auto& r : recs) {
    SCOPED_TRACE(r.i);
    adb_awy_rec out;
    EXPECT_EQ(adb_awy_get_ident(r.i, &out), r.ok);
    EXPECT_STREQ(out.ident, r.ident);
    EXPECT_EQ(out.type, r.type);
    EXPECT_EQ(out.first, r.first);
  }
  struct {
    uint32_t i, ent;
    uint8_t flag;
  } refs[] = {{0, 1, 0}, {1, 7, 1}, {2, 0x20007, 0}, {3, 0x3FFFF, 0}};
  for (const auto& r : refs) {
    SCOPED_TRACE(r.i);
    adb_awy_ref out;
    adb_awy_get_wpt_ref(r.i, &out);
    EXPECT_EQ(out.ent, r.ent);
    EXPECT_EQ(out.flag, r.flag);
  }
}

TEST_F(AdbAwy, EntriesDecodeByKind) {
  adb_awy_ent e;
  ASSERT_TRUE(ADB_get_awy_wpt(1, &e));
  EXPECT_EQ(e.kind, ADB_AWY_WPT);
  EXPECT_EQ(e.more, 1);
  EXPECT_EQ(e.u.wpt, vor());
  EXPECT_EQ(e.rstr, 1);
  // w1, w2 and w3 are bits 18, 19-20 and 21 of the word whose low 18 bits are the waypoint's
  // index.
  EXPECT_EQ(e.w1, 1);
  EXPECT_EQ(e.w2, 2);
  EXPECT_EQ(e.w3, 1);
  ASSERT_TRUE(ADB_get_awy_wpt(5, &e));
  EXPECT_EQ(e.u.wpt, apt());
  EXPECT_EQ(e.more, 0);

  ASSERT_TRUE(ADB_get_awy_wpt(2, &e));
  EXPECT_EQ(e.kind, ADB_AWY_ALT);
  EXPECT_FLOAT_EQ(e.u.alt1, 9.0f);            // below 10: kept as it is
  // For an altitude entry rstr carries the first altitude's flag. A set one-bit flag reads as -1,
  // not 1.
  EXPECT_EQ(e.rstr, -1);
  EXPECT_FLOAT_EQ(e.alt2, 304.8037f);         // 10: 1000 ft
  EXPECT_EQ(e.alt2_flag, 0);
  EXPECT_FLOAT_EQ(e.alt3, 180 * 30.48037f);
  EXPECT_EQ(e.alt3_flag, -1);

  ASSERT_TRUE(ADB_get_awy_wpt(4, &e));
  EXPECT_EQ(e.u.val, -5);
  ASSERT_TRUE(ADB_get_awy_wpt(6, &e));
  EXPECT_EQ(e.kind, ADB_AWY_START);
  EXPECT_EQ(e.u.awy, 1u);

  // Entry 9 is stored but of kind 6, entry 10 is past the table; both must fail and leave the same
  // defaults.
  for (uint32_t i : {9u, 10u}) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(ADB_get_awy_wpt(i, &e));
    EXPECT_EQ(e.kind, ADB_AWY_NO_ENT);
    EXPECT_EQ(e.w1, 1);
    EXPECT_EQ(e.w2, 4);
  }
}

TEST_F(AdbAwy, WalksAlongAnAirwayKeepToItAndItsRestrictions) {
  const uint32_t NONE = ADB_AWY_NONE;
  adb_awy_ent e;
  EXPECT_EQ(adb_awy_first_wpt(0, &e), 1u);
  EXPECT_EQ(e.u.wpt, vor());
  // The argument is an entry number, not an airway's: from the altitude at 2 the search moves on
  // to the waypoint at 3.
  EXPECT_EQ(adb_awy_first_wpt(2, nullptr), 3u);
  EXPECT_EQ(adb_awy_first_wpt(9, nullptr), NONE);

  // A restriction belongs to the stretch from its waypoint to the next one. Going forwards the
  // waypoint being left decides, going backwards the one being reached: 5 to 3 is open, since
  // entry 3 bars only forwards.
  struct {
    uint32_t i;
    bool obey;
    uint32_t next, prev;
  } steps[] = {
      {1, true, 3, NONE},   // before 1 is the airway's start
      {3, true, NONE, NONE},  // one-way forwards; backwards MKC may not be followed
      {3, false, 5, 1},
      {5, true, NONE, 3},   // the last waypoint
      {7, true, 8, NONE},   // the start of airway 1, not the end of airway 0
      {8, false, NONE, 7},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(std::to_string(s.i) + (s.obey ? " obeyed" : ""));
    EXPECT_EQ(adb_awy_next_wpt(s.i, s.obey, nullptr), s.next);
    EXPECT_EQ(adb_awy_prev_wpt(s.i, s.obey, nullptr), s.prev);
  }
  EXPECT_EQ(adb_awy_next_wpt(1, true, &e), 3u);
  EXPECT_EQ(e.u.wpt, fix());

  struct {
    uint32_t a, b;
    bool reach;
  } reach[] = {{1, 1, true}, {1, 3, true}, {1, 5, false}, {5, 3, true}, {5, 1, false}, {3, 7, false}, {7, 8, true}};
  // Restrictions count over the whole way: 1 to 5 fails at the stretch from 3 to 5, and 5 to 1 at
  // the one from 3 to 1.
  for (const auto& r : reach) {
    SCOPED_TRACE(std::to_string(r.a) + "->" + std::to_string(r.b));
    EXPECT_EQ(adb_awy_can_reach(r.a, r.b), r.reach);
  }

  EXPECT_EQ(adb_awy_get_start(5, &e), 0u);
  EXPECT_EQ(e.kind, ADB_AWY_START);
  EXPECT_EQ(e.u.awy, 0u);
  EXPECT_EQ(adb_awy_get_start(8, &e), 6u);
  EXPECT_EQ(e.u.awy, 1u);
  // A start entry is its own start.
  EXPECT_EQ(adb_awy_get_start(0, nullptr), 0u);
  EXPECT_EQ(adb_awy_get_start(40, nullptr), NONE);
}

}  // namespace
