// The recent-waypoint lists in registry tag 3124: moving a repeated waypoint to the head, the
// oldest dropped from a full list, the classes kept, entries of waypoints that left the database
// dropped and the tag rewritten, the stored layout, and a registry that cannot be read.
#include "cdp_rcnt_list.h"

#include <string>
#include <vector>

#include "adb_wpt_fixture.h"
#include "clients_fixture.h"
#include "udb_wpt_rgn.h"
#include "utl_bytes.h"
#include "utl_err.h"

namespace {

using adbw::scir;

std::string ap(int i) { return "AP" + std::string(i < 10 ? "0" : "") + std::to_string(i); }

class RcntList : public ClientsTest {
 protected:
  adbw::wpt_img img;
  void SetUp() override {
    ClientsTest::SetUp();
    udb_intf_reset_mapping();
    load(20);
    udbr::build({udbr::at(0, "HOME", scir(1), scir(1)), udbr::at(1, "SAR-01", scir(2), scir(2))});
  }
  void TearDown() override {
    udb_intf_reset_mapping();
    ClientsTest::TearDown();
  }
  // The standard database with n more airports AP01..APn, leaving out the one numbered skip.
  void load(int n, int skip = 0) {
    img = adbw::standard_img();
    for (int i = 1; i <= n; ++i) {
      if (i == skip) continue;
      adbw::wpt x;
      x.tbl = 0, x.ident = ap(i), x.lat = scir(30 + i * 0.1), x.lon = scir(-90), x.rgn = 0, x.name = "FIELD",
      x.city = "TOWN";
      img.w.push_back(x);
    }
    kf::rgn_set(ADB_RGN, img.build());
    adb_hdr_start();
  }
  uint32_t apt(int i) const { return img.id_of(ap(i), 0); }
  static std::vector<uint32_t> list(uint8_t key) {
    uint32_t ids[CDP_RCNT_ENTS], n = 99;
    cdp_rcnt_list_get_all(key, ids, &n);
    return std::vector<uint32_t>(ids, ids + (n <= CDP_RCNT_ENTS ? n : 0));
  }
  // Writes of tag 3124 so far.
  static size_t writes() {
    size_t n = 0;
    for (const kf::reg_wr& w : kf::reg_writes()) n += w.tag == CDP_RCNT_TAG;
    return n;
  }
  static std::vector<uint32_t> v(std::initializer_list<uint32_t> l) { return l; }
};

TEST_F(RcntList, RepeatedWaypointMovesToTheHeadOnce) {
  cdp_rcnt_list_add(apt(1));
  cdp_rcnt_list_add(apt(1));
  EXPECT_EQ(list(0), v({apt(1)}));
  EXPECT_EQ(list(9), v({apt(1)}));
  cdp_rcnt_list_add(apt(2));
  cdp_rcnt_list_add(apt(3));
  cdp_rcnt_list_add(apt(2));
  EXPECT_EQ(list(0), v({apt(2), apt(3), apt(1)}));
  EXPECT_EQ(list(9), v({apt(2), apt(3), apt(1)}));
  // The middle one repeated, after the ring has wrapped.
  for (int i = 4; i <= 18; ++i) cdp_rcnt_list_add(apt(i));
  cdp_rcnt_list_add(apt(10));
  std::vector<uint32_t> want = {apt(10)};
  for (int i = 18; i >= 4; --i)
    if (i != 10) want.push_back(apt(i));
  want.push_back(apt(2));
  EXPECT_EQ(list(0), want);
}

TEST_F(RcntList, SeventeenthDropsTheOldest) {
  for (int i = 1; i <= 17; ++i) cdp_rcnt_list_add(apt(i));
  std::vector<uint32_t> want;
  for (int i = 17; i >= 2; --i) want.push_back(apt(i));
  EXPECT_EQ(list(0), want);
  EXPECT_EQ(list(9), want);
  cdp_rcnt_list_add(apt(18));
  want.insert(want.begin(), apt(18));
  want.pop_back();
  EXPECT_EQ(list(0), want);
}

TEST_F(RcntList, EachClassHasItsListBesideTheListOfAll) {
  const uint32_t mkc = img.id_of("MKC", 3), mc = img.id_of("MC", 2), fix = img.id_of("ABCDE", 1);
  for (uint32_t id : {apt(1), mkc, mc, fix, 0u}) cdp_rcnt_list_add(id);
  EXPECT_EQ(list(0), v({apt(1)}));
  EXPECT_EQ(list(1), v({fix}));
  EXPECT_EQ(list(2), v({mc}));
  EXPECT_EQ(list(3), v({mkc}));
  EXPECT_EQ(list(4), v({0u}));
  EXPECT_EQ(list(9), v({0u, fix, mc, mkc, apt(1)}));
}

TEST_F(RcntList, WaypointsThatAreNotKeptWriteNothing) {
  // A search-and-rescue user waypoint, no waypoint and a locked waypoint (class 9).
  for (uint32_t id : {1u, 0x3FFFFu, 0x3FFFEu}) cdp_rcnt_list_add(id);
  EXPECT_EQ(writes(), 0u);
  EXPECT_TRUE(list(4).empty());
  EXPECT_TRUE(list(9).empty());
}

TEST_F(RcntList, WaypointGoneFromTheDatabaseVanishesAndTheTagIsRewritten) {
  cdp_rcnt_list_add(apt(1));
  cdp_rcnt_list_add(apt(2));
  cdp_rcnt_list_add(apt(3));
  const size_t before = writes();
  EXPECT_EQ(list(0).size(), 3u);
  EXPECT_EQ(writes(), before);   // nothing gone, nothing written
  load(20, 2);                   // the next cycle has no AP02
  EXPECT_EQ(list(0), v({apt(3), apt(1)}));
  ASSERT_EQ(writes(), before + 1);
  EXPECT_EQ(kf::reg_writes().back().tag, 3124u);
  EXPECT_EQ(kf::reg_writes().back().data.size(), 912u);
  // Gone from the list of all as well, without another write.
  EXPECT_EQ(list(9), v({apt(3), apt(1)}));
  EXPECT_EQ(writes(), before + 1);
  // Read through the list of all, a gone entry leaves its class list too.
  load(20, 3);
  EXPECT_EQ(list(9), v({apt(1)}));
  EXPECT_EQ(writes(), before + 2);
  EXPECT_EQ(list(0), v({apt(1)}));
  EXPECT_EQ(writes(), before + 2);
}

// List k at 152 k: 16 packed references, then {flags 1, data address, 16, 8, tail, head}.
TEST_F(RcntList, StoredLayout) {
  cdp_rcnt_list_add(img.id_of("MKC", 3));
  cdp_rcnt_list_add(0);
  const kf::bytes t = kf::reg_get(3124);
  ASSERT_EQ(t.size(), 912u);
  auto desc = [&](uint32_t k, uint32_t f) { return static_cast<int32_t>(utl_get_le32(t.data() + 152 * k + 128 + f)); };
  for (uint32_t k = 0; k < 6; ++k) {
    EXPECT_EQ(desc(k, 0), 1) << k;
    EXPECT_EQ(desc(k, 8), 16) << k;
    EXPECT_EQ(desc(k, 12), 8) << k;
    EXPECT_EQ(desc(k, 16), 0) << k;
  }
  for (uint32_t k : {0u, 1u, 2u}) EXPECT_EQ(desc(k, 20), -1) << k;
  EXPECT_EQ(desc(3, 20), 0);
  EXPECT_EQ(desc(4, 20), 0);
  EXPECT_EQ(desc(5, 20), 1);   // two entries, the newest at 1
  const uint8_t* vor = t.data() + 152 * 3;
  const uint8_t* all1 = t.data() + 152 * 5 + 8;
  char ident[7], rgn[3];
  uint8_t cls = 0;
  wpt_ref_key_parse(vor, ident, rgn, &cls);
  EXPECT_STREQ(ident, "MKC");
  EXPECT_STREQ(rgn, "K3");
  EXPECT_EQ(cls, 3);
  EXPECT_EQ(vor[0], 3);
  EXPECT_EQ(vor[7], 0);
  wpt_ref_key_parse(all1, ident, rgn, &cls);
  EXPECT_STREQ(ident, "HOME");
  EXPECT_EQ(cls, 4);
  EXPECT_EQ(kf::bytes(all1, all1 + 8), kf::bytes(t.data() + 152 * 4, t.data() + 152 * 4 + 8));
}

// A damaged ring descriptor starts its list afresh; the other lists are kept.
TEST_F(RcntList, DamagedDescriptorStartsItsListEmpty) {
  cdp_rcnt_list_add(apt(1));
  kf::bytes t = kf::reg_get(3124);
  utl_put_le32(t.data() + 128 + 8, 0);            // list 0 capacity 0
  utl_put_le32(t.data() + 152 * 5 + 128 + 20, 40);   // list 9 head out of the ring
  kf::reg_set(3124, t);
  EXPECT_TRUE(list(0).empty());
  EXPECT_TRUE(list(9).empty());
  cdp_rcnt_list_add(apt(2));
  EXPECT_EQ(list(0), v({apt(2)}));
  EXPECT_EQ(list(9), v({apt(2)}));
}

// The lists are not overwritten from the empty default while the registry cannot be read.
TEST_F(RcntList, UnreadableRegistryKeepsTheStoredLists) {
  cdp_rcnt_list_add(apt(1));
  const kf::bytes before = kf::reg_get(3124);
  const size_t before_writes = writes();
  kf::reg_inject_read(3124, ERR_BUSY, 2);
  cdp_rcnt_list_add(apt(2));
  EXPECT_TRUE(list(0).empty());   // read as empty while busy
  EXPECT_EQ(writes(), before_writes);
  EXPECT_EQ(kf::reg_get(3124), before);
  EXPECT_EQ(list(0), v({apt(1)}));
}

TEST_F(RcntList, TheCountIsOfTheEntriesThatResolveAndAKeyOfNoListCountsNone) {
  cdp_rcnt_list_add(apt(1));
  cdp_rcnt_list_add(apt(2));
  EXPECT_EQ(cdp_rcnt_list_count(0), 2u);
  EXPECT_EQ(cdp_rcnt_list_count(9), 2u);
  load(20, 2);   // the next cycle has no AP02
  EXPECT_EQ(cdp_rcnt_list_count(0), 1u);
  for (uint8_t key : {5, 128, 255}) EXPECT_EQ(cdp_rcnt_list_count(key), 0u) << int{key};
  EXPECT_TRUE(fatal().empty());
}

TEST_F(RcntList, KeyOfNoListIsFatal) {
  uint32_t ids[CDP_RCNT_ENTS], n = 5;
  cdp_rcnt_list_get_all(5, ids, &n);
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(fatal(), std::vector<std::string>{"cdp_rcnt_list 553"});
}

}  // namespace
