// The stored waypoint selections and the airport group state: one 8-byte key per class under
// its tag, read back through the database; the per-airport selections cleared only when slot 0
// names another airport than the cache; ids and keys that name nothing. Two user waypoints stand
// beside the database.
#include <gtest/gtest.h>

#include <cstring>

#include "adb_hdr.h"
#include "adb_txt.h"
#include "adb_wpt.h"
#include "adb_wpt_img.h"
#include "cdp_apt_sel.h"
#include "krnl_fake.h"
#include "udb_wpt_rgn.h"

namespace {

// Checks that a selected waypoint survives the trip from id to stored key and back, and when the
// airport group state is reset on the way. SetUp builds a small database image and two user
// waypoints; the setter then writes a key to a register, and the getter turns that register back
// into an id. For class 0 both also work with sel_apt_cache in the global cdp_apt_grp_state, which
// decides whether the per-airport bytes are kept. Tests therefore write the register or the cache
// directly when they need the two to disagree.
class AptSel : public ::testing::Test {
 protected:
  adbw::wpt_img img;
  void SetUp() override {
    kf::reset();
    // This global outlives a single test, so a cached airport or selection left by one test would
    // otherwise reach the next.
    memset(&cdp_apt_grp_state, 0, sizeof cdp_apt_grp_state);
    img.rgns = {"K3CENTRAL"};
    add(0, "KAAA");
    add(0, "KBBB");
    add(1, "FIXXY");
    add(2, "NDBQ");
    add(3, "VORZ");
    // build() works from the waypoints added so far, so the add() calls have to come first.
    kf::rgn_set(ADB_RGN, img.build());
    adb_hdr_start();
    udb_intf_reset_mapping();
    udbr::build({udbr::at(0, "HOME"), udbr::at(1, "USRWP")});
  }
  void TearDown() override {
    udb_intf_reset_mapping();
    kf::reset();
  }
  void add(uint32_t tbl, const char* ident) {
    adbw::wpt x;
    x.tbl = tbl, x.ident = ident, x.name = ident, x.city = "TOWN";
    // The size is taken before push_back, so each waypoint gets its own latitude: KAAA 0, KBBB
    // 128000, FIXXY 256000.
    x.lat = static_cast<int32_t>(img.w.size()) * 128 * 1000;
    img.w.push_back(x);
  }
  static constexpr uint32_t USR = 99;   // not a database table: the user waypoints
  uint32_t id(const char* ident, uint32_t tbl = 0) const { return img.id_of(ident, tbl); }
  // Fills the bytes with non-zero values so that a clear can be seen. tab_mem is filled as well,
  // though per_apt_clear() leaves it out, to show that it outlasts the clear.
  static void set_per_apt() {
    cdp_apt_grp_state.rnwy_idx = 4;
    memset(cdp_apt_grp_state.appr_sel, 7, 3);
    memset(cdp_apt_grp_state.star_sel, 8, 3);
    memset(cdp_apt_grp_state.dp_sel, 9, 3);
    memset(cdp_apt_grp_state.tab_mem, 5, 4);
  }
  static bool per_apt_clear() {
    const cdp_apt_grp_state_t& g = cdp_apt_grp_state;
    // The bytes are ORed together, so the result is true when all ten are zero and false as soon
    // as one is not.
    uint8_t all = g.rnwy_idx;
    for (int i = 0; i < 3; ++i) all |= g.appr_sel[i] | g.star_sel[i] | g.dp_sel[i];
    return all == 0;
  }
};

TEST_F(AptSel, EachClassHasItsTagWithThePackedKeyAndReadsBackItsWaypoint) {
  struct {
    uint8_t cls;
    uint32_t tbl;
    const char* ident;
    uint32_t tag;
    // The tags do not follow the class numbers: class 4 is under 3030 and class 3 under 3031. A
    // user waypoint has two blanks as its region.
    const char* rgn;
  } const rows[] = {{0, 0, "KAAA", 3027, "K3"},   {1, 1, "FIXXY", 3028, "K3"}, {2, 2, "NDBQ", 3029, "K3"},
                    {4, USR, "USRWP", 3030, "  "}, {3, 3, "VORZ", 3031, "K3"}};
  for (const auto& r : rows) {
    const uint32_t w = r.tbl == USR ? 1 : id(r.ident, r.tbl);   // user waypoint 1
    ASSERT_NE(w, CDP_APT_NONE) << r.ident;
    ASSERT_EQ(adb_wpt_get_cls(w), r.cls) << r.ident;
    cdp_apt_set_sel_wpt(r.cls, w);
    ASSERT_TRUE(kf::reg_has(r.tag)) << r.tag;
    const kf::bytes key = kf::reg_get(r.tag);
    ASSERT_EQ(key.size(), 8u);
    char ident[8] = {}, rgn[3] = {};
    // Starts at a value no row expects, so the check below passes only if the parser wrote the
    // class.
    uint8_t cls = 0xFF;
    wpt_ref_key_parse(key.data(), ident, rgn, &cls);
    EXPECT_STREQ(ident, r.ident);
    EXPECT_STREQ(rgn, r.rgn);
    EXPECT_EQ(cls, r.cls);
    EXPECT_EQ(cdp_apt_get_sel_wpt(r.cls), w) << r.ident;
  }
  for (uint32_t tag = 3027; tag <= 3031; ++tag) EXPECT_TRUE(kf::reg_has(tag)) << tag;
  EXPECT_EQ(cdp_apt_get_sel_wpt(9), CDP_APT_NONE) << "a class without a slot";
}

TEST_F(AptSel, NoneAndUnknownIdsChangeNothing) {
  const uint32_t a = id("KAAA");
  cdp_apt_set_sel_wpt(0, a);
  const kf::bytes before = kf::reg_get(3027);
  const size_t writes = kf::reg_writes().size();
  cdp_apt_set_sel_wpt(0, CDP_APT_NONE);
  cdp_apt_set_sel_wpt(0, 0x3FFF0);   // names no waypoint
  cdp_apt_set_sel_wpt(9, id("KBBB"));
  // The write count also catches a rewrite of the same bytes, which comparing the contents would
  // miss.
  EXPECT_EQ(kf::reg_writes().size(), writes);
  EXPECT_EQ(kf::reg_get(3027), before);
  EXPECT_EQ(cdp_apt_grp_state.sel_apt_cache, a);
}

TEST_F(AptSel, ReadingSlotZeroClearsThePerAirportBytesOnlyForAnotherAirport) {
  const uint32_t a = id("KAAA"), b = id("KBBB");
  cdp_apt_set_sel_wpt(0, a);
  set_per_apt();
  EXPECT_EQ(cdp_apt_get_sel_wpt(0), a);
  EXPECT_FALSE(per_apt_clear()) << "the cache holds that airport";
  // Another airport stored by its setter: the cache follows, nothing is cleared.
  cdp_apt_set_sel_wpt(0, b);
  // The setter has already moved the cache to KBBB, so this read finds no difference and keeps the
  // bytes.
  EXPECT_EQ(cdp_apt_get_sel_wpt(0), b);
  EXPECT_FALSE(per_apt_clear());
  // The tag written by other means: the read finds another airport and clears.
  kf::bytes key(8, 0);
  ASSERT_TRUE(wpt_ref_key_of_id(a, key.data()));
  // Written without the setter, the register names KAAA while the cache still holds KBBB; the read
  // sees the mismatch, clears the bytes and moves the cache to KAAA.
  kf::reg_set(3027, key);
  EXPECT_EQ(cdp_apt_get_sel_wpt(0), a);
  EXPECT_TRUE(per_apt_clear());
  EXPECT_EQ(cdp_apt_grp_state.tab_mem[0], 5) << "the tab memory is not a per-airport selection";
  EXPECT_EQ(cdp_apt_grp_state.sel_apt_cache, a);
}

TEST_F(AptSel, AKeyThatNamesNoWaypointReadsNone) {
  kf::bytes key(8, 0);
  // A well-formed key whose ident is not in the database, so it is the lookup that fails, not the
  // parsing.
  wpt_ref_key_build("KZZZ", "K3", 0, key.data());
  kf::reg_set(3027, key);
  // With KAAA cached, a read that finds no waypoint counts as a change of airport: the bytes are
  // cleared and the cache becomes CDP_APT_NONE.
  cdp_apt_grp_state.sel_apt_cache = id("KAAA");
  set_per_apt();
  EXPECT_EQ(cdp_apt_get_sel_wpt(0), CDP_APT_NONE);
  EXPECT_TRUE(per_apt_clear());
  EXPECT_EQ(cdp_apt_grp_state.sel_apt_cache, CDP_APT_NONE);
  kf::reg_del(3027);
  EXPECT_EQ(cdp_apt_get_sel_wpt(0), CDP_APT_NONE) << "no tag";
}

}  // namespace
