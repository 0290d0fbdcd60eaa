// The user database's region and user waypoints on the kernel test double: the region's layout
// and the load at start, the identifier order of the id list, the requests that create, change
// and delete waypoints, the registry tags they write, the reload of tags changed by another
// writer, and the route slots' load and reload. Records are read back through the clients.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "adb_txt.h"
#include "krnl_fake.h"
#include "mpm_intf.h"
#include "nav_intf_rqst.h"
#include "tsk_smphr.h"
#include "udb_intf_wpt.h"
#include "udb_rgn.h"
#include "udb_rte_store.h"
#include "udb_wpt.h"
#include "utl_bytes.h"

namespace {

using kf::bytes;

bytes rqst(const char* ident, double lat = 0.5, double lon = -1.25, const char* cmnt = "",
           uint32_t ref1 = UDB_WPT_ID_NONE, uint32_t ref2 = UDB_WPT_ID_NONE) {
  bytes b(UDB_WPT_RQST_BYTES, 0);
  memcpy(b.data() + 4, &lat, 8);
  memcpy(b.data() + 12, &lon, 8);
  memcpy(b.data() + 20, ident, strnlen(ident, 7));
  memcpy(b.data() + 27, cmnt, strnlen(cmnt, 29));
  utl_put_le32(b.data() + 56, ref1);
  utl_put_le32(b.data() + 60, ref2);
  return b;
}

class UdbWpt : public ::testing::Test {
 protected:
  void SetUp() override {
    kf::reset();
    kf::set_caller(20);
    ASSERT_TRUE(udb_init());
    d = udb_rgn();
    udb_intf_reset_mapping();   // the readers map the new region
    kf::clear_sends();
  }
  uint32_t create(const char* ident, uint32_t want = UDB_WPT_OK) {
    uint32_t id = 0;
    const bytes b = rqst(ident);
    EXPECT_EQ(udb_wpt_create(b.data(), &id), want) << ident;
    return id;
  }
  uint32_t cnt() { return utl_get_le16(d + UDB_RGN_WPT_CNT); }
  uint16_t list(uint32_t p) { return utl_get_le16(d + UDB_RGN_IDS + 2 * p); }
  std::vector<std::string> idents() {
    std::vector<std::string> v;
    for (uint32_t p = 0; p < cnt(); ++p) {
      char s[8] = {};
      udb_intf_wpt_get_ident(list(p), s);
      v.push_back(s);
    }
    return v;
  }
  const uint8_t* slot(uint32_t id) { return d + UDB_RGN_WPTS + id * UDB_WPT_BYTES; }
  uint32_t stamp(uint32_t id) { return utl_get_le32(d + UDB_RGN_WPT_STAMPS + 4 * id); }
  size_t sends_to(uint32_t task, uint16_t op) {
    size_t n = 0;
    for (const kf::sent& s : kf::sends()) n += s.to == task && s.kind != kf::sent::EVNT && s.op() == op;
    return n;
  }
  size_t events(uint32_t task, uint32_t bits) {
    size_t n = 0;
    for (const kf::sent& s : kf::sends()) n += s.to == task && s.kind == kf::sent::EVNT && s.bits == bits;
    return n;
  }
  uint8_t* d = nullptr;
};

TEST_F(UdbWpt, EmptyRegistryGivesFreeSlotsAndEmptyRoutes) {
  EXPECT_EQ(cnt(), 0u);
  for (uint32_t id = 0; id < UDB_WPT_SLOTS; ++id) {
    ASSERT_EQ(list(id), id);
    ASSERT_EQ(utl_get_le16(slot(id) + 52), UDB_WPT_FREE_ID);
  }
  // Every unreadable waypoint tag was written back as a free slot.
  const bytes t = kf::reg_get(UDB_TAG_WPT_BASE + 999);
  ASSERT_EQ(t.size(), UDB_WPT_BYTES);
  EXPECT_EQ(utl_get_le16(t.data() + 52), UDB_WPT_FREE_ID);
  for (uint32_t r = 0; r < UDB_RTE_SLOTS; ++r) EXPECT_EQ(d[UDB_RGN_RTES + r * UDB_RTE_BYTES], UDB_RTE_EMPTY) << r;
}

TEST_F(UdbWpt, LoadKeepsSlotsThatHoldTheirOwnIdAndRepairsTheOthers) {
  kf::reset();
  kf::set_caller(20);
  bytes own(UDB_WPT_BYTES, 0), stray(UDB_WPT_BYTES, 0);
  utl_put_le16(own.data() + 52, 4);
  adb_key_encode("OWN", own.data());
  utl_put_le16(stray.data() + 52, 7);
  kf::reg_set(UDB_TAG_WPT_BASE + 4, own);
  kf::reg_set(UDB_TAG_WPT_BASE + 3, stray);
  bytes r3(UDB_RTE_BYTES, 0), r4(UDB_RTE_BYTES, 0);
  r3[0] = 3;
  r3[1] = 2;
  r4[0] = 9;
  kf::reg_set(udb_rte_tag(3), r3);
  kf::reg_set(udb_rte_tag(4), r4);
  ASSERT_TRUE(udb_init());
  d = udb_rgn();
  EXPECT_EQ(cnt(), 1u);
  EXPECT_EQ(list(0), 4u);
  EXPECT_EQ(list(1), 0u);   // then the free ids in order
  EXPECT_EQ(list(4), 3u);
  EXPECT_EQ(list(5), 5u);
  EXPECT_EQ(utl_get_le16(slot(3) + 52), UDB_WPT_FREE_ID);
  EXPECT_EQ(utl_get_le16(kf::reg_get(UDB_TAG_WPT_BASE + 3).data() + 52), UDB_WPT_FREE_ID);
  EXPECT_EQ(d[UDB_RGN_RTES + 3 * UDB_RTE_BYTES], 3);
  EXPECT_EQ(d[UDB_RGN_RTES + 3 * UDB_RTE_BYTES + 1], 2);
  EXPECT_EQ(d[UDB_RGN_RTES + 4 * UDB_RTE_BYTES], UDB_RTE_EMPTY);
  // The stamps are those of the tags as loaded.
  EXPECT_NE(stamp(4), 0u);
  EXPECT_NE(utl_get_le32(d + UDB_RGN_RTE_STAMPS + 4 * 3), 0u);
}

// Two stored records of one identifier: the first slot keeps it, the later one is freed (its tag
// too) and the repair is logged; the same when another writer stores the duplicate later.
TEST_F(UdbWpt, ADuplicateIdentifierKeepsTheFirstSlotAndFreesTheOther) {
  kf::reset();
  kf::set_caller(20);
  auto rec = [](uint16_t id, const char* ident) {
    bytes r(UDB_WPT_BYTES, 0);
    utl_put_le16(r.data() + 52, id);
    adb_key_encode(ident, r.data());
    return r;
  };
  kf::reg_set(UDB_TAG_WPT_BASE + 2, rec(2, "TWIN"));
  kf::reg_set(UDB_TAG_WPT_BASE + 6, rec(6, "TWIN"));
  kf::reg_set(UDB_TAG_WPT_BASE + 9, rec(9, "OTHER"));
  ASSERT_TRUE(udb_init());
  d = udb_rgn();
  udb_intf_reset_mapping();
  EXPECT_EQ(idents(), (std::vector<std::string>{"OTHER", "TWIN"}));
  EXPECT_EQ(list(1), 2u);
  EXPECT_EQ(utl_get_le16(slot(6) + 52), UDB_WPT_FREE_ID);
  EXPECT_EQ(utl_get_le16(kf::reg_get(UDB_TAG_WPT_BASE + 6).data() + 52), UDB_WPT_FREE_ID);
  ASSERT_EQ(kf::logs().size(), 1u);
  EXPECT_STREQ(kf::logs()[0].file_name, "udb_wpt");
  // Every free id stays in the free part of the list exactly once.
  std::vector<int> seen(UDB_WPT_SLOTS, 0);
  for (uint32_t p = 0; p < UDB_WPT_SLOTS; ++p) ++seen[list(p)];
  for (uint32_t id = 0; id < UDB_WPT_SLOTS; ++id) ASSERT_EQ(seen[id], 1) << id;

  // Another writer stores a third "TWIN" in slot 8: the reload frees it as well.
  kf::reg_set(UDB_TAG_WPT_BASE + 8, rec(8, "TWIN"));
  udb_wpt_reload();
  EXPECT_EQ(idents(), (std::vector<std::string>{"OTHER", "TWIN"}));
  EXPECT_EQ(utl_get_le16(slot(8) + 52), UDB_WPT_FREE_ID);
  EXPECT_EQ(kf::logs().size(), 2u);
  uint32_t id = 0;
  const bytes b = rqst("TWIN");
  EXPECT_EQ(udb_wpt_create(b.data(), &id), UDB_WPT_USED);
  EXPECT_EQ(id, 2u);
}

TEST_F(UdbWpt, ListIsInIdentifierOrderLettersBeforeDigitsShortBeforeLong) {
  for (const char* s : {"ZZZ", "1AB", "ABA", "AB", "A9", "A"}) create(s);
  EXPECT_EQ(idents(), (std::vector<std::string>{"A", "AB", "ABA", "A9", "ZZZ", "1AB"}));
  bool found = false;
  uint8_t key[5];
  adb_key_encode("ABA", key);
  EXPECT_EQ(udb_wpt_find_pos(key, &found), 2u);
  EXPECT_TRUE(found);
  adb_key_encode("AC", key);
  EXPECT_EQ(udb_wpt_find_pos(key, &found), 3u);
  EXPECT_FALSE(found);
}

TEST_F(UdbWpt, CreateStoresTheRecordInItsSlotAndTag) {
  bytes b = rqst("KVR1", 0.7, -2.1, "HOME FIELD");
  uint32_t id = 0;
  ASSERT_EQ(udb_wpt_create(b.data(), &id), UDB_WPT_OK);
  EXPECT_EQ(id, 0u);
  EXPECT_EQ(kf::reg_get(UDB_TAG_WPT_BASE + id), bytes(slot(id), slot(id) + UDB_WPT_BYTES));
  EXPECT_NE(stamp(id), 0u);
  udb_wpt_rec r{};
  udb_intf_wpt_get_rec(id, &r);
  EXPECT_EQ(r.kind, UDB_WPT_KIND_USR);
  EXPECT_STREQ(r.ident, "KVR1");
  EXPECT_STREQ(r.cmnt, "HOME FIELD");
  EXPECT_NEAR(r.lat, 0.7, 1e-8);
  EXPECT_NEAR(r.lon, -2.1, 1e-8);
  EXPECT_EQ(r.ref1, UDB_WPT_ID_NONE);
  // Notified as a new waypoint: channel 63 to every map view and the display task's event.
  EXPECT_EQ(sends_to(33, 0x8006), 1u);
  EXPECT_EQ(events(9, 0x100000), 1u);
}

TEST_F(UdbWpt, SemicirclesAreTruncatedTowardZeroAndKeptInside32Bits) {
  const struct {
    double rad;
    int32_t want;
  } rows[] = {
      {0.0, 0},
      {1e-9, 0},
      {-1e-9, 0},
      {0.5, static_cast<int32_t>(0.5 * 683565275.5764301)},
      {-0.5, -static_cast<int32_t>(0.5 * 683565275.5764301)},
      {1.5707963705062866, 1073741853},
      {-3.1415927410125732, INT32_MIN},
      {3.1415927410125732, INT32_MAX},
      {NAN, INT32_MIN},
  };
  for (const auto& r : rows) EXPECT_EQ(udb_semicircles(r.rad), r.want) << r.rad;
  bytes b = rqst("LAT", 0.5, -0.5);
  uint32_t id = 0;
  ASSERT_EQ(udb_wpt_create(b.data(), &id), UDB_WPT_OK);
  EXPECT_EQ(static_cast<int32_t>(utl_get_le32(slot(id) + 8)), 341782637);
  EXPECT_EQ(static_cast<int32_t>(utl_get_le32(slot(id) + 12)), -341782637);
}

TEST_F(UdbWpt, ExistingIdentifierAnswersItsIdAndWritesNothing) {
  create("ALPHA");
  const uint32_t beta = create("BETA");
  const size_t writes = kf::reg_writes().size();
  uint32_t id = 0;
  const bytes b = rqst("BETA", 0.1, 0.1);
  EXPECT_EQ(udb_wpt_create(b.data(), &id), UDB_WPT_USED);
  EXPECT_EQ(id, beta);
  EXPECT_EQ(cnt(), 2u);
  EXPECT_EQ(kf::reg_writes().size(), writes);
}

TEST_F(UdbWpt, IdentifiersThatCannotNameAWaypointAreRefused) {
  const size_t writes = kf::reg_writes().size();
  for (const char* s : {"SEVENCH", "______", "      "}) EXPECT_EQ(create(s, UDB_WPT_TOO_LONG), UDB_WPT_ID_NONE);
  // Seven characters with no terminator in the field.
  bytes b = rqst("");
  memcpy(b.data() + 20, "ABCDEFG", 7);
  uint32_t id = 0;
  EXPECT_EQ(udb_wpt_create(b.data(), &id), UDB_WPT_TOO_LONG);
  EXPECT_EQ(cnt(), 0u);
  EXPECT_EQ(kf::reg_writes().size(), writes);
}

TEST_F(UdbWpt, CommentKeepsItsFirst25Characters) {
  const std::string thirty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
  bytes b = rqst("CMT", 0, 0, thirty.c_str());
  uint32_t id = 0;
  ASSERT_EQ(udb_wpt_create(b.data(), &id), UDB_WPT_OK);
  udb_wpt_rec r{};
  udb_intf_wpt_get_rec(id, &r);
  EXPECT_EQ(std::string(r.cmnt), thirty.substr(0, 25));
  // A comment field filled to its end without a terminator is read inside the field.
  memset(b.data() + 27, 'X', 29);
  memcpy(b.data() + 20, "CMT2", 5);
  ASSERT_EQ(udb_wpt_create(b.data(), &id), UDB_WPT_OK);
  udb_intf_wpt_get_rec(id, &r);
  EXPECT_EQ(std::string(r.cmnt), std::string(25, 'X'));
}

TEST_F(UdbWpt, DeletingTheFirstOfTheListFreesItsIdForTheNextCreate) {
  const uint32_t a = create("AAA");
  create("BBB");
  create("CCC");
  ASSERT_EQ(list(0), a);
  EXPECT_EQ(udb_wpt_delete(a), UDB_WPT_OK);
  EXPECT_EQ(cnt(), 2u);
  EXPECT_EQ(list(2), a);   // the first free place
  EXPECT_EQ(utl_get_le16(slot(a) + 52), UDB_WPT_FREE_ID);
  const bytes t = kf::reg_get(UDB_TAG_WPT_BASE + a);
  EXPECT_EQ(t[0], 0xFF);
  EXPECT_EQ(t[51], 0xFF);
  EXPECT_EQ(utl_get_le16(t.data() + 52), UDB_WPT_FREE_ID);
  EXPECT_EQ(events(9, 0x100000), 4u);
  EXPECT_EQ(create("DDD"), a);
  EXPECT_EQ(idents(), (std::vector<std::string>{"BBB", "CCC", "DDD"}));
  // An id not in use changes nothing; one past the table is refused.
  const size_t writes = kf::reg_writes().size();
  EXPECT_EQ(udb_wpt_delete(500), UDB_WPT_OK);
  EXPECT_EQ(udb_wpt_delete(1000), UDB_WPT_BAD);
  EXPECT_EQ(kf::reg_writes().size(), writes);
  EXPECT_EQ(cnt(), 3u);
}

TEST_F(UdbWpt, TableHoldsAThousandWaypoints) {
  char s[8];
  for (uint32_t k = 0; k < UDB_WPT_SLOTS; ++k) {
    snprintf(s, sizeof s, "W%03u", k);
    ASSERT_EQ(create(s), k);
  }
  EXPECT_EQ(create("LAST", UDB_WPT_FULL), UDB_WPT_ID_NONE);
  EXPECT_EQ(cnt(), UDB_WPT_SLOTS);
  EXPECT_EQ(utl_get_le16(kf::reg_get(UDB_TAG_WPT_BASE + 999).data() + 52), 999u);
}

TEST_F(UdbWpt, ModifyOfAnIdNotInUseIsRefusedAndANewIdentifierIsResorted) {
  const uint32_t a = create("AAA");
  const uint32_t m = create("MMM");
  create("ZZZ");
  const size_t writes = kf::reg_writes().size();
  bytes b = rqst("QQQ");
  EXPECT_EQ(udb_wpt_modify(700, b.data()), UDB_WPT_BAD);
  EXPECT_EQ(udb_wpt_modify(1000, b.data()), UDB_WPT_BAD);
  EXPECT_EQ(kf::reg_writes().size(), writes);
  EXPECT_EQ(utl_get_le16(slot(700) + 52), UDB_WPT_FREE_ID);
  // Same identifier: the record changes, its place stays.
  b = rqst("MMM", 0.25, 0.25, "MOVED");
  EXPECT_EQ(udb_wpt_modify(m, b.data()), UDB_WPT_OK);
  udb_wpt_rec r{};
  udb_intf_wpt_get_rec(m, &r);
  EXPECT_STREQ(r.cmnt, "MOVED");
  EXPECT_NEAR(r.lat, 0.25, 1e-8);
  // A new identifier moves the waypoint to its new place in the order.
  b = rqst("ZZZZ");
  EXPECT_EQ(udb_wpt_modify(a, b.data()), UDB_WPT_OK);
  EXPECT_EQ(idents(), (std::vector<std::string>{"MMM", "ZZZ", "ZZZZ"}));
  // One that another waypoint has is refused.
  b = rqst("MMM");
  EXPECT_EQ(udb_wpt_modify(a, b.data()), UDB_WPT_USED);
  EXPECT_EQ(idents(), (std::vector<std::string>{"MMM", "ZZZ", "ZZZZ"}));
}

TEST_F(UdbWpt, RenameResortsAndRefusesUsedIdentifiersAndUnknownIds) {
  const uint32_t a = create("AAA");
  create("BBB");
  const struct {
    uint32_t id;
    const char* ident;
    uint32_t want;
  } rows[] = {{a, "BBB", UDB_WPT_USED}, {a, "AAA", UDB_WPT_USED}, {5, "NEW", UDB_WPT_BAD}, {1000, "NEW", UDB_WPT_BAD}};
  const size_t writes = kf::reg_writes().size();
  for (const auto& r : rows) {
    const bytes b = rqst(r.ident);
    EXPECT_EQ(udb_wpt_rename(r.id, b.data()), r.want) << r.id << " " << r.ident;
  }
  EXPECT_EQ(kf::reg_writes().size(), writes);
  const bytes b = rqst("CCC");
  EXPECT_EQ(udb_wpt_rename(a, b.data()), UDB_WPT_OK);
  EXPECT_EQ(idents(), (std::vector<std::string>{"BBB", "CCC"}));
  EXPECT_EQ(list(0) + list(1), a + 1);
  EXPECT_EQ(cnt(), 2u);
}

TEST_F(UdbWpt, TagWrittenByAnotherTaskIsReloadedAtTheNextPeriod) {
  create("MID");
  udb_wpt_reload();   // nothing changed: nothing reloaded
  kf::clear_sends();
  udb_wpt_reload();
  EXPECT_TRUE(kf::sends().empty());
  bytes rec(UDB_WPT_BYTES, 0);
  adb_key_encode("AAA", rec.data());
  utl_put_le16(rec.data() + 52, 7);
  kf::reg_set(UDB_TAG_WPT_BASE + 7, rec);
  udb_wpt_reload();
  EXPECT_EQ(cnt(), 2u);
  EXPECT_EQ(list(0), 7u);
  EXPECT_EQ(list(2), 1u);   // free ids follow in order, 7 no longer among them
  EXPECT_EQ(sends_to(33, 0x8008), 1u);
  EXPECT_EQ(events(9, 0x100000), 1u);
  kf::clear_sends();
  udb_wpt_reload();
  EXPECT_TRUE(kf::sends().empty());
  // A tag that names another slot is no waypoint.
  utl_put_le16(rec.data() + 52, 9);
  kf::reg_set(UDB_TAG_WPT_BASE + 8, rec);
  udb_wpt_reload();
  EXPECT_EQ(cnt(), 2u);
  EXPECT_EQ(utl_get_le16(slot(8) + 52), UDB_WPT_FREE_ID);
}

TEST_F(UdbWpt, ChangedRouteTagsAreReloadedKeepingTheStoreCounter) {
  d[UDB_RGN_RTES + 6 * UDB_RTE_BYTES + 2] = 17;
  bytes r6(UDB_RTE_BYTES, 0), r9(UDB_RTE_BYTES, 0);
  r6[0] = 6;
  r6[1] = 4;
  r6[2] = 99;
  r9[0] = 9;
  kf::reg_set(udb_rte_tag(9), r9);
  kf::reg_set(udb_rte_tag(6), r6);
  udb_rte_reload_changed();
  const uint8_t* s6 = d + UDB_RGN_RTES + 6 * UDB_RTE_BYTES;
  EXPECT_EQ(s6[0], 6);
  EXPECT_EQ(s6[1], 4);
  EXPECT_EQ(s6[2], 17);
  EXPECT_EQ(d[UDB_RGN_RTES + 9 * UDB_RTE_BYTES], 9);
  // One notification, for the smallest route reloaded: its map layer and the display task.
  ASSERT_EQ(sends_to(33, 0x8008), 1u);
  for (const kf::sent& s : kf::sends())
    if (s.to == 33) {
      EXPECT_EQ(s.data[4], 6);
    }
  EXPECT_EQ(events(9, 0x10000), 1u);
  kf::clear_sends();
  udb_rte_reload_changed();
  EXPECT_TRUE(kf::sends().empty());
  // Route 0 is not scanned; its reload on demand takes the tag.
  bytes r0(UDB_RTE_BYTES, 0);
  kf::reg_set(UDB_TAG_RTE0, r0);
  udb_rte_reload_changed();
  EXPECT_EQ(d[UDB_RGN_RTES], UDB_RTE_EMPTY);
  udb_rte_reload_slot(0);
  EXPECT_EQ(d[UDB_RGN_RTES], 0);
}

}  // namespace

namespace {

// Another task holds semaphore 49 past the 60 s reservation: every request that would change a
// waypoint answers failure with one report and leaves the region, the tags and the readers as
// they were; once the semaphore is free the requests work again.
TEST_F(UdbWpt, ATimedOutReservationChangesNothingAndAnswersFailureWithAReport) {
  const uint32_t alpha = create("ALPHA");
  kf::clear_sends();
  const std::vector<uint8_t> region(d, d + UDB_RGN_SIZE);
  const bytes tag = kf::reg_get(UDB_TAG_WPT_BASE + alpha);
  kf::smphr_hold(TSK_UDB_WPT_SMPHR, 5);
  const size_t logs0 = kf::logs().size();
  uint32_t id = 0;
  const bytes bravo = rqst("BRAVO");
  struct request {
    const char* what;
    uint32_t (*run)(uint32_t alpha, const uint8_t* rq, uint32_t* id);
    uint32_t status;
  };
  // A create answers as when the region is not there: status 9, no id.
  const request REQUESTS[] = {
      {"create", [](uint32_t, const uint8_t* rq, uint32_t* out) { return udb_wpt_create(rq, out); }, UDB_WPT_FULL},
      {"modify", [](uint32_t a, const uint8_t* rq, uint32_t*) { return udb_wpt_modify(a, rq); }, UDB_WPT_BAD},
      {"rename", [](uint32_t a, const uint8_t* rq, uint32_t*) { return udb_wpt_rename(a, rq); }, UDB_WPT_BAD},
      {"delete", [](uint32_t a, const uint8_t*, uint32_t*) { return udb_wpt_delete(a); }, UDB_WPT_BAD},
  };
  size_t n = 0;
  for (const request& r : REQUESTS) {
    EXPECT_EQ(r.run(alpha, bravo.data(), &id), r.status) << r.what;
    ++n;
    ASSERT_EQ(kf::logs().size(), logs0 + n) << r.what;
    EXPECT_STREQ(kf::logs().back().file_name, "udb_wpt") << r.what;
    EXPECT_TRUE(std::equal(region.begin(), region.end(), d)) << r.what;
  }
  EXPECT_EQ(id, UDB_WPT_ID_NONE);
  udb_wpt_reload();
  EXPECT_TRUE(std::equal(region.begin(), region.end(), d));
  EXPECT_EQ(kf::reg_get(UDB_TAG_WPT_BASE + alpha), tag);
  EXPECT_TRUE(kf::sends().empty());
  EXPECT_EQ(kf::smphr_holder(TSK_UDB_WPT_SMPHR), 5);

  kf::smphr_hold(TSK_UDB_WPT_SMPHR, -1);
  create("BRAVO");
  EXPECT_EQ(idents(), (std::vector<std::string>{"ALPHA", "BRAVO"}));
  EXPECT_EQ(kf::smphr_holder(TSK_UDB_WPT_SMPHR), -1);
}

}  // namespace

namespace {

// A reload of many changed tags gives the semaphore up every 32 records; when another task takes
// it meanwhile, the scan stops with one report and writes no further slot. The next reload brings
// in the rest and rebuilds the list.
TEST_F(UdbWpt, AReloadThatCannotRetakeTheSemaphoreStopsWriting) {
  const char* NAMES = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  const uint32_t N = 40;
  for (uint32_t id = 0; id < N; ++id) {
    bytes r(UDB_WPT_BYTES, 0);
    utl_put_le16(r.data() + 52, static_cast<uint16_t>(id));
    const char ident[] = {'W', NAMES[id / 26], NAMES[id % 26], 0};
    adb_key_encode(ident, r.data());
    kf::reg_set(UDB_TAG_WPT_BASE + id, r);
  }
  kf::clear_sends();
  const size_t logs0 = kf::logs().size();
  kf::smphr_on_release([](uint32_t n) {
    if (n == TSK_UDB_WPT_SMPHR) kf::smphr_hold(n, 5);
  });
  udb_wpt_reload();
  kf::smphr_on_release(nullptr);
  ASSERT_EQ(kf::logs().size(), logs0 + 1);
  EXPECT_STREQ(kf::logs().back().file_name, "udb_wpt");
  for (uint32_t id = 0; id < N; ++id)
    EXPECT_EQ(utl_get_le16(slot(id) + 52), id < 32 ? id : uint32_t{UDB_WPT_FREE_ID}) << id;
  EXPECT_EQ(cnt(), 0u);
  EXPECT_TRUE(kf::sends().empty());

  kf::smphr_hold(TSK_UDB_WPT_SMPHR, -1);
  udb_wpt_reload();
  EXPECT_EQ(cnt(), N);
  for (uint32_t id = 0; id < N; ++id) EXPECT_EQ(utl_get_le16(slot(id) + 52), id) << id;
  EXPECT_EQ(kf::smphr_holder(TSK_UDB_WPT_SMPHR), -1);
}

}  // namespace
