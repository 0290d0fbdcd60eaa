// The user-waypoints client on the database manager's region and requests: the readers and key
// searches, their defaults when the region or semaphore 49 is not had, the four requests with
// their failure statuses and reports, the new record's nearest VOR, and the reference text.
#include "udb_intf_wpt.h"

#include <cmath>
#include <cstring>
#include <string>

#include "adb_wpt_fixture.h"
#include "clients_fixture.h"
#include "nav_intf.h"
#include "prx_intf.h"
#include "tsk_smphr.h"
#include "udb_wpt_rgn.h"
#include "utl_bytes.h"

namespace {

using adbw::scir;

class UdbWpt : public ClientsTest {
 protected:
  adbw::wpt_img img;
  // The mappings are dropped first, then the navigation database image is put in its region and
  // its headers are read. That order matters because the user waypoints' references are looked up
  // in this database. The user-waypoint region is left to each test.
  void SetUp() override {
    ClientsTest::SetUp();
    udb_intf_reset_mapping();
    nav_intf_reset_mapping();
    img = adbw::standard_img();
    kf::rgn_set(ADB_RGN, img.build());
    adb_hdr_start();
  }
  void TearDown() override {
    udb_intf_reset_mapping();
    nav_intf_reset_mapping();
    ClientsTest::TearDown();
  }
  // Looks the id up in the image, so the tests do not depend on where the standard records happen
  // to lie.
  uint32_t mkc() const { return img.id_of("MKC", 3); }
  // Three waypoints whose ids are not in key order; HOME has a comment and MKC as reference 1.
  static uint8_t* three() {
    udbr::wpt home = udbr::at(5, "HOME", scir(10), scir(-20));
    home.cmnt = "MY FIELD";
    // The reference is stored as identifier, region and class, not as an id; the reader has to
    // find the matching database record.
    home.ref1 = {"MKC", "K3", ADB_CLS_VOR};
    return udbr::build({home, udbr::at(2, "KILO", scir(-30), scir(40)), udbr::at(9, "ALPHA", scir(1), scir(2))});
  }
  static std::string ident(uint32_t id) {
    char out[7];
    udb_intf_wpt_get_ident(id, out);
    return out;
  }
};

TEST_F(UdbWpt, ReadersGiveTheStoredWaypointsInKeyOrder) {
  three();
  uint16_t n = 0;
  uint32_t first = 0;
  udb_intf_wpt_get_cnt(&n, &first);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(first, 9u);   // ALPHA
  EXPECT_EQ(udb_intf_wpt_get_by_idx(0), 9u);
  // The index follows the identifiers' order and not the ids or the order of building: ALPHA 9,
  // HOME 5, KILO 2.
  EXPECT_EQ(udb_intf_wpt_get_by_idx(1), 5u);
  EXPECT_EQ(udb_intf_wpt_get_by_idx(2), 2u);
  // Index 3 equals the count and is the first one without a waypoint.
  EXPECT_EQ(udb_intf_wpt_get_by_idx(3), 0x3FFFFu);
  EXPECT_EQ(ident(2), "KILO");
  double p[2];
  udb_intf_wpt_get_posn(2, p);
  // Compared with a tolerance because the stored coordinates are scaled integers; the integer
  // reader below returns them exactly.
  EXPECT_NEAR(p[0], -30 * M_PI / 180, 1e-6);
  EXPECT_NEAR(p[1], 40 * M_PI / 180, 1e-6);
  int32_t q[2];
  udb_intf_wpt_get_posn_int(2, q);
  EXPECT_EQ(q[0], scir(-30));
  EXPECT_EQ(q[1], scir(40));

  udb_wpt_rec r;
  udb_intf_wpt_get_rec(5, &r);
  EXPECT_EQ(r.kind, 5);
  EXPECT_STREQ(r.ident, "HOME");
  EXPECT_STREQ(r.cmnt, "MY FIELD");
  EXPECT_NEAR(r.lat, 10 * M_PI / 180, 1e-6);
  EXPECT_NEAR(r.lon, -20 * M_PI / 180, 1e-6);
  // The stored key of MKC has been turned into its database id, while the reference that was not
  // given reads as 0x3FFFF.
  EXPECT_EQ(r.ref1, mkc());
  EXPECT_EQ(r.ref2, 0x3FFFFu);
  // The references are resolved after the semaphore is given back.
  EXPECT_EQ(kf::smphr_holder(TSK_UDB_WPT_SMPHR), -1);
}

TEST_F(UdbWpt, MissingWaypointsAndRegionGiveTheDefaults) {
  // No region yet.
  uint16_t n = 7;
  uint32_t first = 7;
  // The outputs were preset to 7, so the count of 0 and the id 0x3FFFF are written by the call
  // even without a region.
  udb_intf_wpt_get_cnt(&n, &first);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(first, 0x3FFFFu);
  EXPECT_EQ(udb_intf_wpt_get_by_idx(0), 0x3FFFFu);
  EXPECT_EQ(udb_intf_wpt_find("HOME"), 0x3FFFFu);
  // An empty prefix matches the first waypoint when there is one, so this also shows that there is
  // none.
  EXPECT_EQ(udb_intf_wpt_find_prefix(""), 0x3FFFFu);
  EXPECT_EQ(ident(5), "______");
  // A record whose own-id word names another id does not exist.
  uint8_t* d = three();
  kf::put_u16(udbr::stored(d, 2), UDB_WPT_ST_OWN_ID, 3);   // the record of 2 names another id
  // Ids of different sorts all give the same answer: one whose record is contradictory, ones that
  // were never stored and the value that stands for no waypoint.
  for (uint32_t id : {2u, 4u, 999u, 1000u, 0x3FFFFu}) {
    EXPECT_EQ(ident(id), "______") << id;
    double p[2];
    udb_intf_wpt_get_posn(id, p);
    EXPECT_EQ(p[0], 2 * M_PI);
    EXPECT_EQ(p[1], 2 * M_PI);
    int32_t q[2];
    udb_intf_wpt_get_posn_int(id, q);
    // The integer form has its own mark for no position, INT32_MIN, where the radian form uses 2
    // pi.
    EXPECT_EQ(q[0], INT32_MIN);
    EXPECT_EQ(q[1], INT32_MIN);
    udb_wpt_rec r;
    // Filled with 0x55 so that a field the reader leaves alone does not pass as a default.
    memset(&r, 0x55, sizeof r);
    udb_intf_wpt_get_rec(id, &r);
    EXPECT_EQ(r.kind, -1);
    EXPECT_STREQ(r.ident, "______");
    EXPECT_STREQ(r.cmnt, "");
    EXPECT_EQ(double(r.lat), 2 * M_PI);
    EXPECT_EQ(r.ref1, 0x3FFFFu);
    EXPECT_EQ(r.ref2, 0x3FFFFu);
  }
}

// Every reader reserves semaphore 49 for 60000 ms; one that is not given it answers its defaults
// and releases nothing.
TEST_F(UdbWpt, SemaphoreNotObtainedGivesDefaultsAndIsNotReleased) {
  three();
  // A successful read first, which shows that the region is good and records the reserve call
  // checked below. The defaults that follow can then only come from the semaphore.
  EXPECT_EQ(ident(5), "HOME");
  ASSERT_FALSE(kf::smphr_reserves().empty());
  EXPECT_EQ(kf::smphr_reserves().back().n, 49u);
  EXPECT_EQ(kf::smphr_reserves().back().timeout, 60000);
  // Task 7 now holds the semaphore, so the readers' reservations fail.
  kf::smphr_hold(TSK_UDB_WPT_SMPHR, 7);
  uint16_t n = 9;
  uint32_t first = 0;
  udb_intf_wpt_get_cnt(&n, &first);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(first, 0x3FFFFu);
  EXPECT_EQ(ident(5), "______");
  EXPECT_EQ(udb_intf_wpt_find("HOME"), 0x3FFFFu);
  EXPECT_EQ(udb_intf_wpt_find_prefix("HO"), 0x3FFFFu);
  udb_wpt_rec r;
  udb_intf_wpt_get_rec(5, &r);
  EXPECT_EQ(r.kind, -1);
  // Still held by task 7. A reader that released without having reserved would have taken the
  // semaphore away from its holder.
  EXPECT_EQ(kf::smphr_holder(TSK_UDB_WPT_SMPHR), 7);
  kf::smphr_hold(TSK_UDB_WPT_SMPHR, -1);
}

TEST_F(UdbWpt, SearchesByIdentifierAndPrefix) {
  // In key order these are ALPHA 9, HOME 5, HOMER 7, KIL 4 and KILO 2. Two identifiers are the
  // beginnings of others, which is where exact and prefix searches can go wrong.
  udbr::build({udbr::at(5, "HOME"), udbr::at(2, "KILO"), udbr::at(9, "ALPHA"), udbr::at(4, "KIL"),
               udbr::at(7, "HOMER")});
  // A prefix gives the first match in key order: "K" finds KIL with id 4, not KILO with the lower
  // id 2. The empty text matches no identifier exactly but is a prefix of the first, ALPHA. A text
  // longer than an identifier finds nothing.
  const struct {
    const char* text;
    uint32_t exact, prefix;
  } cases[] = {
      {"HOME", 5, 5},   {"HOMER", 7, 7}, {"HO", 0x3FFFF, 5}, {"KIL", 4, 4},  {"KILO", 2, 2},
      {"K", 0x3FFFF, 4}, {"ALPHA", 9, 9}, {"A", 0x3FFFF, 9}, {"B", 0x3FFFF, 0x3FFFF},
      {"ZULU", 0x3FFFF, 0x3FFFF}, {"HOMERS", 0x3FFFF, 0x3FFFF}, {"", 0x3FFFF, 9},
      {"TOOLONGX", 0x3FFFF, 0x3FFFF},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(udb_intf_wpt_find(c.text), c.exact) << c.text;
    EXPECT_EQ(udb_intf_wpt_find_prefix(c.text), c.prefix) << c.text;
  }
  // The key search's positions: where a key is, or would go.
  ASSERT_TRUE(udb_intf_is_attached());
  // "AA" sorts before ALPHA and would go to position 0; "ZZ" sorts after all five and gives 5, the
  // count. That position is not an entry, so found has to be checked before it is used as an
  // index.
  const struct {
    const char* text;
    bool found;
    uint32_t pos;
  } keys[] = {{"ALPHA", true, 0}, {"AA", false, 0}, {"HOMER", true, 2}, {"KILO", true, 4}, {"ZZ", false, 5}};
  for (const auto& k : keys) {
    uint8_t key[ADB_KEY_SIZE];
    adb_key_encode(k.text, key);
    uint32_t pos = 99;
    EXPECT_EQ(udb_intf_wpt_find_key(key, &pos), k.found) << k.text;
    EXPECT_EQ(pos, k.pos) << k.text;
    // Starts as the opposite of the expected answer, so an output that was not written fails.
    bool found = !k.found;
    pos = 99;
    udb_intf_wpt_find_pos(key, &pos, &found);
    EXPECT_EQ(found, k.found) << k.text;
    EXPECT_EQ(pos, k.pos) << k.text;
  }
  // With a region but no waypoints, the position is written as 0 and not left at 99.
  udbr::build({});
  uint8_t key[ADB_KEY_SIZE];
  adb_key_encode("HOME", key);
  uint32_t pos = 99;
  EXPECT_FALSE(udb_intf_wpt_find_key(key, &pos));
  EXPECT_EQ(pos, 0u);
  bool found = true;
  pos = 99;
  udb_intf_wpt_find_pos(key, &pos, &found);
  EXPECT_FALSE(found);
  EXPECT_EQ(pos, 0u);
}

// Starts from a zeroed record, so two records with the same identifier are equal in each byte,
// including those after the texts. The identifier has to fit its field, since it is copied without
// a limit.
udb_wpt_rec rec_of(const char* ident) {
  udb_wpt_rec r{};
  r.kind = 5;
  r.lat = 0.5;
  r.lon = -1.25;
  strcpy(r.ident, ident);
  strcpy(r.cmnt, "NOTE");
  r.ref1 = 1234;
  r.ref2 = 0x3FFFF;
  return r;
}

// Gives the record as it lies in memory, for comparison with the bytes of a request.
kf::bytes bytes_of(const udb_wpt_rec& r) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(&r);
  return kf::bytes(p, p + sizeof r);
}

TEST_F(UdbWpt, CreateSendsTheRecordAndTakesTheNewId) {
  // The reply carries the new id as four little-endian bytes, 0x2A being 42, and the result is the
  // status.
  kf::reply_set(UDB_TSK, {0x2A, 0, 0, 0}, 0);
  const udb_wpt_rec r = rec_of("NEW1");
  uint32_t id = 0, status = 99;
  udb_intf_wpt_create(&r, &id, &status);
  EXPECT_EQ(id, 42u);
  EXPECT_EQ(status, 0u);
  ASSERT_EQ(kf::sends().size(), 1u);
  const kf::sent& s = kf::sends()[0];
  EXPECT_EQ(s.to, 20u);
  EXPECT_EQ(s.timeout, 400);
  ASSERT_EQ(s.data.size(), 72u);
  EXPECT_EQ(s.op(), 0x8002);
  // Here the record follows the code directly at offset 4 and is 64 bytes long. Modify and rename
  // put the waypoint id at 4 and the record at 8.
  EXPECT_EQ(kf::bytes(s.data.begin() + 4, s.data.begin() + 68), bytes_of(r));
  EXPECT_TRUE(logged().empty());
}

TEST_F(UdbWpt, CreateOfAnExistingIdentifierGivesItsWaypointsIdAndStatus8) {
  // Status 8 comes with the id of the waypoint that already has the identifier. The caller gets
  // both, and nothing is reported.
  kf::reply_set(UDB_TSK, {0x2B, 0, 0, 0}, 8);
  const udb_wpt_rec r = rec_of("OLD1");
  uint32_t id = 0, status = 0;
  udb_intf_wpt_create(&r, &id, &status);
  EXPECT_EQ(id, 43u);
  EXPECT_EQ(status, 8u);
  EXPECT_TRUE(logged().empty());
  // Without the id in the reply there is none to give.
  kf::reply_set(UDB_TSK, {0x2B, 0}, 8);
  udb_intf_wpt_create(&r, &id, &status);
  EXPECT_EQ(id, 0x3FFFFu);
  EXPECT_EQ(status, 8u);
}

TEST_F(UdbWpt, CreateFailuresGiveNoIdAndTheirStatus) {
  const udb_wpt_rec r = rec_of("NEW1");
  // The cases differ in where the failure arises. The manager's result 7 is passed on, a short
  // reply with result 0 becomes status 11, and a failed send gives its own code, 5. Only the
  // failed send is reported, and none of them gives the id 1 found in the reply.
  const struct {
    kf::bytes reply;
    int32_t result;
    uint32_t inject;          // a failed send
    uint32_t status;
    bool reported;
  } cases[] = {
      {{1, 0, 0, 0}, 7, 0, 7, false},
      {{1, 0}, 0, 0, 11, false},   // short reply
      {{1, 0, 0, 0}, 0, 5, 5, true},
  };
  for (const auto& c : cases) {
    // The log grows across the cases, so each compares with its own starting size.
    const size_t before = logged().size();
    kf::reply_set(UDB_TSK, c.reply, c.result);
    if (c.inject) kf::inject_send(c.inject);
    uint32_t id = 0, status = 0;
    udb_intf_wpt_create(&r, &id, &status);
    EXPECT_EQ(id, 0x3FFFFu) << c.status;
    EXPECT_EQ(status, c.status);
    ASSERT_EQ(logged().size(), before + (c.reported ? 1 : 0)) << c.status;
    if (c.reported) {
      EXPECT_EQ(logged().back(), "udb_intf_wpt 222");
    }
  }
}

TEST_F(UdbWpt, DeleteReportsAFailedSendAndARefusal) {
  kf::reply_set(UDB_TSK, {}, 0);
  EXPECT_EQ(udb_intf_wpt_delete(17), 0u);
  ASSERT_EQ(kf::sends().size(), 1u);
  EXPECT_EQ(kf::sends()[0].op(), 0x8003);
  EXPECT_EQ(kf::sends()[0].u32(4), 17u);
  EXPECT_EQ(kf::sends()[0].data.size(), 72u);
  EXPECT_TRUE(logged().empty());
  kf::reply_set(UDB_TSK, {}, 10);
  EXPECT_EQ(udb_intf_wpt_delete(1000), 10u);
  // Unlike create, delete reports a refusal by the manager, at another place than a failed send.
  EXPECT_EQ(logged(), std::vector<std::string>{"udb_intf_wpt 312"});
  kf::inject_send(5);
  EXPECT_NE(udb_intf_wpt_delete(3), 0u);
  EXPECT_EQ(logged().back(), "udb_intf_wpt 300");
}

TEST_F(UdbWpt, ModifyOfAnUnknownIdentifierSendsNothing) {
  // Six underscores are what the readers give for a waypoint that does not exist, so a record read
  // from such an id cannot be sent back as a change. Blank and empty identifiers are refused the
  // same way, without a report.
  for (const char* unknown : {"______", "      ", ""}) {
    const udb_wpt_rec r = rec_of(unknown);
    EXPECT_NE(udb_intf_wpt_modify(3, &r), 0u) << '"' << unknown << '"';
  }
  EXPECT_TRUE(kf::sends().empty());
  EXPECT_TRUE(logged().empty());
  kf::reply_set(UDB_TSK, {}, 0);
  const udb_wpt_rec r = rec_of("HOME");
  EXPECT_EQ(udb_intf_wpt_modify(3, &r), 0u);
  ASSERT_EQ(kf::sends().size(), 1u);
  const kf::sent& s = kf::sends()[0];
  EXPECT_EQ(s.op(), 0x8016);
  EXPECT_EQ(s.u32(4), 3u);
  EXPECT_EQ(kf::bytes(s.data.begin() + 8, s.data.end()), bytes_of(r));
  kf::reply_set(UDB_TSK, {}, 10);
  EXPECT_EQ(udb_intf_wpt_modify(3, &r), 10u);
  EXPECT_EQ(logged(), std::vector<std::string>{"udb_intf_wpt 391"});
}

TEST_F(UdbWpt, RenameGivesTheManagersAnswer) {
  const udb_wpt_rec r = rec_of("HOME2");
  // The manager's answer is a byte in the reply, apart from the call's own status. The call
  // returns 0 even for the answers 8 and 10, so a caller has to look at both.
  for (uint8_t answer : {0, 8, 10}) {
    kf::reply_set(UDB_TSK, {answer}, 0);
    uint8_t out = 99;
    EXPECT_EQ(udb_intf_wpt_rename(6, &r, &out), 0u);
    EXPECT_EQ(out, answer);
  }
  const kf::sent& s = kf::sends().back();
  EXPECT_EQ(s.op(), 0x8017);
  EXPECT_EQ(s.u32(4), 6u);
  EXPECT_EQ(kf::bytes(s.data.begin() + 8, s.data.end()), bytes_of(r));
  EXPECT_TRUE(logged().empty());
  // A failed exchange: no answer byte, the failure answer 10 and a report.
  kf::reply_set(UDB_TSK, {}, 0);
  uint8_t out = 0;
  // The exchange itself succeeds here but brings no answer byte; that counts as a failure, and the
  // output is set to 10 so that it cannot be taken for success.
  EXPECT_NE(udb_intf_wpt_rename(6, &r, &out), 0u);
  EXPECT_EQ(out, 10);
  EXPECT_EQ(logged(), std::vector<std::string>{"udb_intf_wpt 471"});
}

TEST_F(UdbWpt, NewRecordTakesTheNearestVor) {
  kf::bytes reply(104, 0);
  // The reply begins with the number of waypoints found, followed by the entries; the id of the
  // first one is at offset 4.
  utl_put_le32(reply.data(), 2);
  utl_put_le32(reply.data() + 4, mkc());
  utl_put_le32(reply.data() + 8, 1500);
  kf::reply_set(PRX_TSK, reply, 0);
  const double p[2] = {0.7, -1.6};
  udb_wpt_rec r;
  memset(&r, 0x55, sizeof r);
  udb_intf_wpt_new_rec("USR1", p, &r);
  EXPECT_EQ(r.kind, 5);
  EXPECT_STREQ(r.ident, "USR1");
  EXPECT_STREQ(r.cmnt, "");
  EXPECT_EQ(double(r.lat), 0.7);
  EXPECT_EQ(double(r.lon), -1.6);
  EXPECT_EQ(r.ref1, mkc());
  EXPECT_EQ(r.ref2, 0x3FFFFu);
  ASSERT_EQ(kf::sends().size(), 1u);
  const kf::sent& s = kf::sends()[0];
  EXPECT_EQ(s.to, 38u);
  EXPECT_EQ(s.data[4], 3);   // VORs
  float f[3];
  // The request carries the position as floats, while the new record keeps it in double precision.
  memcpy(f, s.data.data() + 8, sizeof f);
  EXPECT_FLOAT_EQ(f[0], 0.7f);
  EXPECT_FLOAT_EQ(f[1], -1.6f);
  EXPECT_EQ(f[2], 370397.8125f);
  // None found.
  utl_put_le32(reply.data(), 0);
  kf::reply_set(PRX_TSK, reply, 0);
  udb_intf_wpt_new_rec("USR2", p, &r);
  EXPECT_EQ(r.ref1, 0x3FFFFu);
}

TEST_F(UdbWpt, ReferenceTextGivesBearingsAndDistance) {
  uint8_t* nav = kf::nav_build_region();
  nav[NAV_OFS_SETUP] = 1;   // true bearings
  // EAST is named for its use below, not for its place: it lies one degree north and one degree
  // west of HOME, at the same latitude as the position called north.
  udbr::build({udbr::at(1, "HOME", scir(10), scir(20)), udbr::at(2, "EAST", scir(11), scir(19))});
  char t[UDB_WPT_RADIAL_TXT_SIZE];
  const double north[2] = {11 * M_PI / 180, 20 * M_PI / 180};
  udb_wpt_radial_txt(1, 0x3FFFF, north, t);
  // Due north of HOME reads 360; one degree of latitude there is 60.1 NM.
  EXPECT_STREQ(t, "HOME360 / 60");
  // From EAST the position lies due east; south-east of HOME reads 135.
  udb_wpt_radial_txt(1, 2, north, t);
  // With two references the text has a bearing from each, and the distance is left out.
  EXPECT_STREQ(t, "HOME360 / EAST090");
  // A thousandth of a degree south and east of HOME. So close to it the two offsets are nearly
  // equal, and the bearing comes to about 135.
  const double se[2] = {9.999 * M_PI / 180, 20.001 * M_PI / 180};
  udb_wpt_radial_txt(1, 0x3FFFF, se, t);
  // Only the ten characters up to the distance are compared.
  EXPECT_EQ(std::string(t).substr(0, 10), "HOME135 / ");
  // Without a first reference the text is empty, even though the second one exists.
  udb_wpt_radial_txt(0x3FFFF, 2, north, t);
  EXPECT_STREQ(t, "");
}

}  // namespace
