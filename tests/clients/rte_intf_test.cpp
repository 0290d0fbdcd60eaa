// The route and flight-plan client on a route store made as the database manager makes it: slot
// validity, legs and their defaults, the ends and procedures of a route, leg groups, altitude
// constraints, leg names and the course and distance of the legs that need no fix position.
#include "rte_intf.h"

#include <cmath>
#include <string>

#include "clients_fixture.h"
#include "rte_store.h"
#include "utl_bytes.h"

namespace {

// Each test builds its own rte_store after SetUp has run, so the client's mapping is dropped here
// and again in TearDown, before the base class takes its environment down. Without both resets, a
// mapping to one test's store could reach the next test.
class RteIntf : public ClientsTest {
 protected:
  void SetUp() override {
    ClientsTest::SetUp();
    udb_intf_reset_mapping();
  }
  void TearDown() override {
    udb_intf_reset_mapping();
    ClientsTest::TearDown();
  }
  // The string is built from a plain char buffer, so the client has to terminate the name within
  // RTE_LEG_NAME_SIZE bytes, also when it has no name to give.
  static std::string leg_name(uint8_t n, uint8_t j) {
    char out[RTE_LEG_NAME_SIZE];
    udb_intf_get_rte_leg_name(n, j, out);
    return out;
  }
};

TEST_F(RteIntf, SlotValidityLegsAndDefaults) {
  rte_store st;
  st.route(3, {1001, 1002, 1003});
  st.route(4, {1004, 1005});
  st.rec(4)[0] = 7;   // slot 4 holds no route 4
  kf::put_u32(st.slot(3, 1), RTE_SLOT_WPT, 0x2345);
  // 0x13 serves two getters: the flags getter returns the whole byte, the turn getter only the low
  // two bits, 0x13 & 3 = 3.
  st.slot(3, 1)[RTE_SLOT_FLAGS] = 0x13;
  st.leg(3, 2)[RTE_LEG_OFS_KIND] = 8;
  const uint8_t ref[5] = {1, 2, 3, 4, 5};
  memcpy(st.slot(3, 0) + RTE_SLOT_SEG_REF, ref, 5);

  EXPECT_EQ(udb_intf_get_rte_leg_cnt(3), 3);
  EXPECT_EQ(udb_intf_get_rte_wpt(3, 2), 1003u);
  EXPECT_EQ(udb_intf_get_rte_leg_wpt_id(3, 1), 0x2345u);
  EXPECT_EQ(udb_intf_get_rte_leg_flags(3, 1), 0x13);
  EXPECT_EQ(udb_intf_get_rte_leg_turn(3, 1), 3);
  EXPECT_EQ(udb_intf_get_rte_leg_kind(3, 2), 8);
  uint8_t seg[5] = {};
  EXPECT_TRUE(udb_intf_get_rte_leg_seg_ref(3, 0, seg));
  EXPECT_EQ(0, memcmp(seg, ref, 5));
  uint8_t leg[RTE_LEG_SIZE];
  udb_intf_get_rte_leg(3, 1, leg);
  EXPECT_EQ(0, memcmp(leg, st.leg(3, 1), RTE_LEG_SIZE));
  // The turn bits are read past the count.
  st.slot(3, 7)[RTE_SLOT_FLAGS] = 0x0A;
  // 0x0A & 3 = 2, so the 8 bit next to the turn bits must not show. Slot 7 lies past the three
  // legs of route 3. This getter is bounded by the 100 slots and not by the leg count, so index
  // 100 further down gives 0.
  EXPECT_EQ(udb_intf_get_rte_leg_turn(3, 7), 2);

  // Leg j = count, a slot without its route, a route number past the store: the defaults.
  struct {
    uint8_t n, j;
  } none[] = {{3, 3}, {3, 255}, {4, 0}, {5, 0}, {102, 0}, {255, 0}};
  for (const auto& c : none) {
    SCOPED_TRACE(testing::Message() << "route " << int(c.n) << " leg " << int(c.j));
    // The buffer starts as junk so that a getter that returns without writing is caught. The
    // default leg is the empty type in byte 0 and zeros in the rest.
    memset(leg, 0x5A, sizeof leg);
    udb_intf_get_rte_leg(c.n, c.j, leg);
    EXPECT_EQ(leg[0], RTE_LEG_EMPTY);
    EXPECT_TRUE(std::all_of(leg + 1, leg + RTE_LEG_SIZE, [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(udb_intf_get_rte_wpt(c.n, c.j), 0x3FFFFu);
    EXPECT_EQ(udb_intf_get_rte_leg_wpt_id(c.n, c.j), 0x3FFFFu);
    EXPECT_EQ(udb_intf_get_rte_leg_flags(c.n, c.j), 0);
    EXPECT_EQ(udb_intf_get_rte_leg_kind(c.n, c.j), 0);
    // The segment reference works the other way round from the leg: on failure it reports false
    // and leaves the caller's bytes as they were. A caller must test the result before using them.
    uint8_t s[5] = {9, 9, 9, 9, 9};
    EXPECT_FALSE(udb_intf_get_rte_leg_seg_ref(c.n, c.j, s));
    EXPECT_EQ(s[0], 9);   // untouched
    // Starting from "x" shows that the empty name is really written and not left over.
    char nm[RTE_LEG_NAME_SIZE] = "x";
    udb_intf_get_rte_leg_name(c.n, c.j, nm);
    EXPECT_STREQ(nm, "");
  }
  EXPECT_EQ(udb_intf_get_rte_leg_cnt(4), 0);
  EXPECT_EQ(udb_intf_get_rte_leg_turn(3, 100), 0);

  // The list is filled to its full length. Entries from count up to index 99 hold 0x3FFFF, so a
  // reader that runs past count meets "no waypoint" and not old ids.
  udb_rte_wpt_list list;
  udb_intf_get_rte_wpt_list(3, &list);
  EXPECT_EQ(list.count, 3);
  EXPECT_EQ(list.ids[0], 1001u);
  EXPECT_EQ(list.ids[2], 1003u);
  EXPECT_EQ(list.ids[3], 0x3FFFFu);
  EXPECT_EQ(list.ids[99], 0x3FFFFu);
  udb_intf_get_rte_wpt_list(4, &list);
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(list.ids[0], 0x3FFFFu);

  // A leg count byte past 100 reads as 100 legs.
  st.rec(3)[RTE_REC_LEG_CNT] = 250;
  EXPECT_EQ(udb_intf_get_rte_leg_cnt(3), 100);
  // No leg holds this id, so the search has to run out at the clamped 100 legs and report 255.
  // With the raw count of 250 it would read past the route's slots.
  EXPECT_EQ(udb_intf_find_wpt_leg(3, 0xABCDE), 255);
}

TEST_F(RteIntf, SemaphoreHeldElsewhereGivesTheDefaults) {
  rte_store st;
  st.route(1, {1001, 1002});
  // Semaphore 47 guards the route store. While another holder (12) has it, the client can't
  // reserve it, and the getters answer as if the route did not exist. A caller can't tell the two
  // cases apart from the value alone.
  kf::smphr_hold(47, 12);
  EXPECT_EQ(udb_intf_get_rte_leg_cnt(1), 0);
  EXPECT_EQ(udb_intf_get_rte_wpt(1, 0), 0x3FFFFu);
  EXPECT_EQ(udb_intf_find_free_rte(), 255);
  // A client that failed to reserve must not release either, or it would free the semaphore under
  // its real holder.
  EXPECT_EQ(kf::smphr_holder(47), 12);
  // Holder -1 frees the semaphore. The same call then finds the two legs, so the earlier failure
  // left nothing behind.
  kf::smphr_hold(47, -1);
  EXPECT_EQ(udb_intf_get_rte_leg_cnt(1), 2);
  // Reserves of other semaphores are passed over; those of 47 must have been made with a timeout
  // of 60000.
  for (const kf::smphr_rsv& r : kf::smphr_reserves()) {
    if (r.n == 47) {
      EXPECT_EQ(r.timeout, 60000);
    }
  }
}

TEST_F(RteIntf, EndsOfARoute) {
  rte_store st;
  uint8_t* r = st.route(1, {1001, 1002, 1003});
  EXPECT_EQ(udb_intf_get_rte_orig(1), 1001u);
  EXPECT_EQ(udb_intf_get_rte_dest(1), 1003u);
  EXPECT_EQ(udb_intf_get_rte_dprt_apt(1), 0x3FFFFu);
  EXPECT_EQ(udb_intf_get_rte_appr_idx(1), 255);
  // A departure needs both kinds.
  kf::put_u32(r, RTE_REC_DPRT_APT, 1500);
  // Only the first kind byte is set here. The second still has the value 3 of a fresh route, which
  // means none, so the airport is ignored and the origin remains the fix of the first leg.
  r[RTE_REC_DPRT_KIND1] = 0;
  EXPECT_EQ(udb_intf_get_rte_orig(1), 1001u);
  EXPECT_EQ(udb_intf_get_rte_dprt_apt(1), 0x3FFFFu);
  r[RTE_REC_DPRT_KIND1 + 1] = 2;
  EXPECT_EQ(udb_intf_get_rte_orig(1), 1500u);
  EXPECT_EQ(udb_intf_get_rte_dprt_apt(1), 1500u);
  // The arrival's airport, then the approach's, when loaded.
  kf::put_u32(r, RTE_REC_ARVL_APT, 1600);
  r[RTE_REC_ARVL_KIND1] = 1;
  r[RTE_REC_ARVL_KIND1 + 1] = 2;
  EXPECT_EQ(udb_intf_get_rte_dest(1), 1600u);
  EXPECT_EQ(udb_intf_get_rte_arvl_apt(1), 1600u);
  kf::put_u32(r, RTE_REC_APPR_APT, 1700);
  // The approach index and the loaded byte are separate fields. The index getter reports 4 at
  // once, while the destination moves to the approach's airport only when the loaded byte is set
  // as well.
  r[RTE_REC_APPR_IDX] = 4;
  EXPECT_EQ(udb_intf_get_rte_dest(1), 1600u);   // no approach loaded yet
  EXPECT_EQ(udb_intf_get_rte_appr_idx(1), 4);
  r[RTE_REC_APPR_LOADED] = 2;
  EXPECT_EQ(udb_intf_get_rte_dest(1), 1700u);
  // One leg: no origin; no legs: no destination either.
  r[RTE_REC_LEG_CNT] = 1;
  // The leg count is checked before the procedures: the departure airport 1500 is still in the
  // record, yet a single leg gives no origin. The destination needs just one leg, so it still
  // comes from the approach.
  EXPECT_EQ(udb_intf_get_rte_orig(1), 0x3FFFFu);
  EXPECT_EQ(udb_intf_get_rte_dest(1), 1700u);
  r[RTE_REC_LEG_CNT] = 0;
  EXPECT_EQ(udb_intf_get_rte_dest(1), 0x3FFFFu);
  EXPECT_EQ(udb_intf_get_rte_dest(2), 0x3FFFFu);
}

TEST_F(RteIntf, NamesOfTheRouteAndItsProcedures) {
  rte_store st;
  uint8_t* r = st.route(2, {1001, 1002});
  char name[21];
  udb_intf_get_rte_name(2, name);
  EXPECT_STREQ(name, "");
  // Names are packed six bits to a character. Trailing underscores and blanks are dropped on
  // reading, while the blanks inside the name stay.
  rte_store::sixbit(r + RTE_REC_NAME, RTE_REC_NAME_SIZE, "KMKC / KSTL__", 20);
  udb_intf_get_rte_name(2, name);
  EXPECT_STREQ(name, "KMKC / KSTL");
  // A missing route gives twenty blanks, unlike the empty string of a route without a name, so the
  // buffer needs its full 21 bytes in both cases.
  udb_intf_get_rte_name(9, name);
  EXPECT_STREQ(name, "                    ");

  char p[7], t1[6], t2[6];
  uint8_t k1 = 0, k2 = 0;
  uint32_t w48 = 0;
  udb_intf_get_rte_dprt_info(2, p, &k1, t1, &w48, &k2, t2);
  EXPECT_STREQ(p, "");
  EXPECT_EQ(k1, 3);
  EXPECT_EQ(k2, 3);
  EXPECT_EQ(w48, 0x3FFFFu);
  // Three names share one field without separators: 6 + 5 + 5 characters, 16 * 6 = 96 bits = 12
  // bytes. They are split by position, so a shorter name must be padded, as "LAKE2 " and "RW18 "
  // are below.
  rte_store::sixbit(r + RTE_REC_DPRT_NAMES, 12, "ROKKI1ALPHABRAVO", 16);
  r[RTE_REC_DPRT_KIND1] = 0;
  r[RTE_REC_DPRT_KIND1 + 1] = 2;
  kf::put_u32(r, RTE_REC_DPRT_WORD, 0x1234);
  udb_intf_get_rte_dprt_info(2, p, &k1, t1, &w48, &k2, t2);
  EXPECT_STREQ(p, "ROKKI1");
  EXPECT_STREQ(t1, "ALPHA");
  EXPECT_STREQ(t2, "BRAVO");
  EXPECT_EQ(k1, 0);
  EXPECT_EQ(k2, 2);
  EXPECT_EQ(w48, 0x1234u);
  rte_store::sixbit(r + RTE_REC_ARVL_NAMES, 12, "LAKE2 RW18 _____", 16);
  r[RTE_REC_ARVL_KIND1] = 1;
  r[RTE_REC_ARVL_KIND1 + 1] = 1;
  udb_intf_get_rte_arvl_info(2, p, &k1, t1, &k2, t2);
  EXPECT_STREQ(p, "LAKE2");
  EXPECT_STREQ(t1, "RW18");
  EXPECT_STREQ(t2, "");
  EXPECT_EQ(k1, 1);

  char an[6], at[6], ai[7];
  uint8_t idx = 0, kind = 0;
  udb_intf_get_rte_appr_info(2, an, &idx, &kind, ai, at);
  EXPECT_STREQ(an, "");
  EXPECT_EQ(idx, 255);
  EXPECT_EQ(kind, 255);
  rte_store::sixbit(r + RTE_REC_APPR_NAME, 4, "R18 ", 5);
  rte_store::sixbit(r + RTE_REC_APPR_TRANS, 4, "HOLLY", 5);
  // The index that the approach info returns comes from the loaded byte, not from
  // RTE_REC_APPR_IDX. 255 stands for no approach.
  r[RTE_REC_APPR_LOADED] = 6;
  r[RTE_REC_APPR_KIND] = 1;
  // The fifth output may be null when the caller doesn't want it; the others are still filled.
  udb_intf_get_rte_appr_info(2, an, &idx, &kind, nullptr, at);
  EXPECT_STREQ(an, "R18");
  EXPECT_STREQ(at, "HOLLY");
  EXPECT_EQ(idx, 6);
  EXPECT_EQ(kind, 1);
}

TEST_F(RteIntf, LegGroupsAndSearches) {
  rte_store st;
  st.route(0, {1001, 1002, 1003, 1004, 1005, 1006});
  // Legs 0 and 1 share bit 2, legs 2 and 4 bit 0x10, legs 4 and 5 bit 1, which tells first from
  // last. Leg 4 carries two bits (0x11), so the searches must test the bit and not compare the
  // whole byte.
  const uint8_t flags[6] = {0x02, 0x02, 0x10, 0x04, 0x11, 0x01};
  for (uint32_t j = 0; j < 6; ++j) st.slot(0, j)[RTE_SLOT_FLAGS] = flags[j];
  st.leg(0, 3)[RTE_LEG_OFS_KIND] = 3;
  st.leg(0, 4)[RTE_LEG_OFS_KIND] = 8;
  EXPECT_EQ(udb_intf_get_rte_flag2_leg(0), 0);
  EXPECT_EQ(udb_intf_get_rte_last_flag2_leg(0), 1);
  EXPECT_EQ(udb_intf_get_rte_flag4_leg(0), 3);
  EXPECT_EQ(udb_intf_get_rte_flag1_leg(0), 4);
  EXPECT_EQ(udb_intf_get_rte_kind3_leg(0), 3);
  EXPECT_EQ(udb_intf_get_rte_appr_1st_leg(0), 4);
  EXPECT_EQ(udb_intf_get_rte_last_flag10_leg(0, 5), 4);
  // The search runs backward from the given leg: from 3 it meets leg 2, from 1 nothing. A start
  // past the end, such as 200, begins at the last leg and finds leg 4.
  EXPECT_EQ(udb_intf_get_rte_last_flag10_leg(0, 3), 2);
  EXPECT_EQ(udb_intf_get_rte_last_flag10_leg(0, 1), 255);
  EXPECT_EQ(udb_intf_get_rte_last_flag10_leg(0, 200), 4);
  EXPECT_EQ(udb_intf_get_rte_flag1_leg(7), 255);

  EXPECT_EQ(udb_intf_find_wpt_leg(0, 1004), 3);
  EXPECT_EQ(udb_intf_find_wpt_leg(0, 1999), 255);
  st.route(5, {1200, 1201});
  st.route(7, {1300, 1004});
  // Waypoint 1004 is in routes 0 and 7; the lowest route number wins.
  EXPECT_EQ(udb_intf_find_wpt_rte(1004), 0);
  EXPECT_EQ(udb_intf_find_wpt_rte(1201), 5);
  EXPECT_EQ(udb_intf_find_wpt_rte(1999), 255);
  st.route(100, {1999});   // a scratch route is not searched
  EXPECT_EQ(udb_intf_find_wpt_rte(1999), 255);
  EXPECT_EQ(udb_intf_find_free_rte(), 1);
  for (uint32_t n = 1; n < 100; ++n) st.route(n, {1001});
  // A route record with no legs counts as free, even though it carries its route number. One leg
  // is enough to make it taken again.
  st.rec(42)[RTE_REC_LEG_CNT] = 0;
  EXPECT_EQ(udb_intf_find_free_rte(), 42);
  st.rec(42)[RTE_REC_LEG_CNT] = 1;
  EXPECT_EQ(udb_intf_find_free_rte(), 255);
}

// Consecutive legs with a stored id on the same segment reference, counted from j.
TEST_F(RteIntf, SegmentLegCount) {
  rte_store st;
  st.route(1, {1001, 1002, 1003, 1004, 1005});
  const uint8_t a[5] = {'V', '4', 0, 0, 1}, b[5] = {'J', '8', 0, 0, 1};
  const uint8_t* refs[5] = {a, a, a, b, b};
  for (uint32_t j = 0; j < 5; ++j) {
    memcpy(st.slot(1, j) + RTE_SLOT_SEG_REF, refs[j], 5);
    kf::put_u32(st.slot(1, j), RTE_SLOT_WPT, 5000 + j);
  }
  struct {
    uint8_t j, want;
  } cases[] = {{0, 3}, {1, 2}, {2, 1}, {3, 2}, {4, 1}, {5, 0}};
  // From leg 0 the run is legs 0, 1 and 2, so 3; from leg 1 it is 2, because legs before j are not
  // counted. Leg 3 starts the second segment with 2, and j = 5, the leg count, gives 0.
  for (const auto& c : cases) {
    EXPECT_EQ(udb_intf_get_rte_seg_leg_cnt(1, c.j), c.want) << int(c.j);
    EXPECT_EQ(udb_rte_seg_leg_cnt(st.rec(1), c.j), c.want) << int(c.j);   // the record itself
  }
  kf::put_u32(st.slot(1, 1), RTE_SLOT_WPT, 0x3FFFF);   // a leg off the airway ends the run
  EXPECT_EQ(udb_intf_get_rte_seg_leg_cnt(1, 0), 1);
  EXPECT_EQ(udb_intf_get_rte_seg_leg_cnt(1, 1), 0);
  EXPECT_EQ(udb_rte_seg_leg_cnt(nullptr, 0), 0);
}

// The first leg of type 3 (course to a fix), 255 when none or no route.
TEST_F(RteIntf, FirstLegOfType3) {
  rte_store st;
  st.route(2, {1001, 1002, 1003, 1004});
  EXPECT_EQ(udb_rte_find_leg_type3(2), 255);
  st.leg(2, 2)[RTE_LEG_OFS_TYPE] = RTE_LEG_CF;
  st.leg(2, 3)[RTE_LEG_OFS_TYPE] = RTE_LEG_CF;
  st.leg(2, 1)[RTE_LEG_OFS_O0] = 3;   // a leg of segment kind 3 is no type-3 leg
  // Legs 2 and 3 both qualify and the lower is returned. A search that read the wrong byte would
  // stop at leg 1.
  EXPECT_EQ(udb_rte_find_leg_type3(2), 2);
  EXPECT_EQ(udb_rte_find_leg_type3(9), 255);
}

TEST_F(RteIntf, LegTypeTest) {
  rte_store st;
  st.route(1, {1001, 1002});
  struct {
    uint8_t prev, prev_flags, type, j;
    bool want;
  } cases[] = {
      {RTE_LEG_TF, 0, RTE_LEG_DF, 1, true},  {RTE_LEG_CA, 0, RTE_LEG_DF, 1, false}, {RTE_LEG_VR, 0, RTE_LEG_DF, 1, false},
      {RTE_LEG_FM, 0, RTE_LEG_DF, 1, false}, {RTE_LEG_CF, 0, RTE_LEG_DF, 1, true},  {RTE_LEG_HM, 0, RTE_LEG_DF, 1, true},
      {RTE_LEG_TF, 0, RTE_LEG_DF, 0, false}, {RTE_LEG_TF, 0, RTE_LEG_TF, 1, true},  {RTE_LEG_TF, 8, RTE_LEG_TF, 1, false},
      {RTE_LEG_CA, 0, RTE_LEG_IF, 1, true},  {RTE_LEG_TF, 8, RTE_LEG_IF, 1, false}, {RTE_LEG_TF, 0, RTE_LEG_IF, 0, false},
      {RTE_LEG_TF, 8, RTE_LEG_CF, 1, true},  {RTE_LEG_TF, 0, RTE_LEG_CF, 0, true},
  };
  // What the cases pin down: a DF leg fails at index 0 or after a CA, VR or FM leg; a TF leg fails
  // after a leg with flag 8; an IF leg fails at index 0 or after flag 8, but not after a CA leg;
  // the CF cases pass regardless.
  for (const auto& c : cases) {
    st.leg(1, 0)[0] = c.prev;
    st.leg(1, 0)[RTE_LEG_OFS_FLAGS] = c.prev_flags;
    // This write must follow the one to leg 0. In the cases with j = 0 it replaces the previous
    // type, so there only the tested type counts.
    st.leg(1, c.j)[0] = c.type;
    EXPECT_EQ(udb_intf_rte_leg_type_test(1, c.j), c.want) << int(c.prev) << " " << int(c.prev_flags) << " " << int(c.type);
  }
  EXPECT_TRUE(udb_intf_rte_leg_type_test(1, 2));    // j = count is still read
  EXPECT_FALSE(udb_intf_rte_leg_type_test(1, 3));
  EXPECT_FALSE(udb_intf_rte_leg_type_test(8, 0));
}

// The slot's altitude is the u16 at +4; the segment reference at +7 next to it is not part of it.
TEST_F(RteIntf, AltitudeConstraints) {
  rte_store st;
  st.route(1, {1001, 1002, 1003, 1004});
  const uint16_t alt[3] = {50, 120, 0x3FFF};
  for (uint32_t j = 0; j < 3; ++j) {
    uint8_t* s = st.slot(1, j);
    s[RTE_SLOT_ALT_KIND] = j == 2 ? 0 : 2;
    kf::put_u16(s, RTE_SLOT_ALT, alt[j]);
    // Byte 6 lies between the altitude and the segment reference. The junk in it would show up in
    // the result if the altitude were read wider than 16 bits.
    s[6] = 0xEE;
    memset(s + RTE_SLOT_SEG_REF, 0xA7, 5);
  }
  float m = -1;
  // Altitudes are stored in hundreds of feet and returned in metres: 50 is 5000 ft, 50 * 30.480371
  // = 1524.02 m.
  EXPECT_EQ(udb_intf_get_rte_leg_alt(1, 0, &m), 2);
  EXPECT_FLOAT_EQ(m, 50 * 30.480371f);
  EXPECT_EQ(udb_intf_get_rte_leg_alt(1, 1, &m), 2);
  EXPECT_FLOAT_EQ(m, 3657.6445f);
  // Two ways of having no constraint: a leg before the last one writes 1e25 for the stored 0x3FFF,
  // while the last leg returns 0 and leaves the caller's value alone, as the -1 shows.
  EXPECT_EQ(udb_intf_get_rte_leg_alt(1, 2, &m), 0);
  EXPECT_EQ(m, 1e25f);
  m = -1;
  EXPECT_EQ(udb_intf_get_rte_leg_alt(1, 3, &m), 0);   // the last leg has none
  EXPECT_EQ(m, -1);
  EXPECT_FALSE(udb_intf_get_rte_max_alt(1, &m));     // leg 2 has no constraint
  st.slot(1, 2)[RTE_SLOT_ALT_KIND] = 1;
  EXPECT_FALSE(udb_intf_get_rte_max_alt(1, &m));     // nor an altitude
  kf::put_u16(st.slot(1, 2), RTE_SLOT_ALT, 80);
  // The maximum exists only once the three legs before the last each have a kind and an altitude.
  // Then it is the largest of 50, 120 and 80, so 120 * 30.480371 = 3657.6445 m. The last leg is
  // left out.
  ASSERT_TRUE(udb_intf_get_rte_max_alt(1, &m));
  EXPECT_FLOAT_EQ(m, 3657.6445f);
  // With one leg, leg 0 is itself the last, so it loses its constraint and there is nothing to
  // take a maximum of.
  st.rec(1)[RTE_REC_LEG_CNT] = 1;
  EXPECT_EQ(udb_intf_get_rte_leg_alt(1, 0, &m), 0);
  EXPECT_FALSE(udb_intf_get_rte_max_alt(1, &m));
  EXPECT_EQ(rte_alt_from_hft(0x3FFF), 1e25f);
  EXPECT_FLOAT_EQ(rte_alt_from_hft(-10), -304.80371f);
}

TEST_F(RteIntf, ProceduresLoaded) {
  rte_store st;
  uint8_t* r = st.route(1, {1001, 1002});
  EXPECT_FALSE(udb_intf_rte_has_proc(1));
  r[RTE_REC_APPR_FLAGS] = r[RTE_REC_APPR_FLAGS + 1] = 1;   // flags without an approach
  EXPECT_FALSE(udb_intf_rte_has_proc(1));
  r[RTE_REC_APPR_LOADED] = 3;
  EXPECT_TRUE(udb_intf_rte_has_proc(1));
  // Both flag bytes are needed. Clearing one also takes the approach out of play, so the checks
  // that follow depend on the departure and then on the arrival alone.
  r[RTE_REC_APPR_FLAGS + 1] = 0;
  EXPECT_FALSE(udb_intf_rte_has_proc(1));
  r[RTE_REC_DPRT_KIND1] = r[RTE_REC_DPRT_KIND1 + 1] = 1;
  r[RTE_REC_DPRT_FLAGS] = r[RTE_REC_DPRT_FLAGS + 1] = 1;
  EXPECT_TRUE(udb_intf_rte_has_proc(1));
  r[RTE_REC_DPRT_KIND1 + 1] = 3;
  EXPECT_FALSE(udb_intf_rte_has_proc(1));
  // Kind 0 is a valid kind, not an empty one, and a flag value of 2 counts as well as 1.
  r[RTE_REC_ARVL_KIND1] = r[RTE_REC_ARVL_KIND1 + 1] = 0;
  r[RTE_REC_ARVL_FLAGS] = r[RTE_REC_ARVL_FLAGS + 1] = 2;
  EXPECT_TRUE(udb_intf_rte_has_proc(1));
}

TEST_F(RteIntf, LegNamesWithoutNavaids) {
  rte_store st;
  st.route(1, {1001, 1002});
  uint8_t* l = st.leg(1, 1);
  struct {
    uint8_t type;
    float f12, f32;
    const char* want;
  } cases[] = {
      {RTE_LEG_AF, 0, 0, "DME ARC"},       {RTE_LEG_CA, 1000.0f, 0, "3281\x80"}, {RTE_LEG_FA, 152.4f, 0, "500\x80"},
      {RTE_LEG_VA, 0.1f, 0, "0\x80"},      {RTE_LEG_CF, 0, 0, ""},                {RTE_LEG_CI, 0, 0, "INTRCPT "},
      {RTE_LEG_DF, 0, 0, ""},              {RTE_LEG_FC, 0, 9259.9f, "D5.0"},      {RTE_LEG_FC, 0, 18427.3f, "D9.9"},
      {RTE_LEG_FC, 0, 18428.0f, "D10.0"},  {RTE_LEG_FM, 0, 0, "MANSEQ"},          {RTE_LEG_HA, 0, 0, "HOLD"},
      {RTE_LEG_HF, 0, 0, "HOLD"},          {RTE_LEG_HM, 0, 0, "HOLD"},            {RTE_LEG_IF, 0, 0, ""},
      {RTE_LEG_PI, 0, 0, "PROC. TURN"},    {RTE_LEG_RF, 0, 0, "ARC"},             {RTE_LEG_TF, 0, 0, ""},
      {RTE_LEG_VI, 0, 0, "INTRCPT "},      {RTE_LEG_VM, 0, 0, "MANSEQ"},          {23, 0, 0, ""},
      {RTE_LEG_EMPTY, 0, 0, ""},
  };
  // Both fields are written for each case, so no value is left over from the case before.
  // Altitudes are rounded to whole feet (1000 m is 3280.8 ft, "3281"), distances to tenths of a
  // nautical mile: 9259.9 m is just short of 5 and still reads "D5.0".
  for (const auto& c : cases) {
    l[0] = c.type;
    kf::put_f32(l, RTE_LEG_OFS_ALT, c.f12);
    kf::put_f32(l, RTE_LEG_OFS_32, c.f32);
    EXPECT_EQ(leg_name(1, 1), c.want) << int(c.type);
  }
  // A locked fix names the leg whatever its type.
  l[0] = RTE_LEG_HM;
  // 0x3FFFE marks a locked fix and differs from 0x3FFFF, no fix. Without it this leg would read
  // "HOLD".
  kf::put_u32(l, RTE_LEG_OFS_WPT, 0x3FFFE);
  EXPECT_EQ(leg_name(1, 1), "lockd");
}

TEST_F(RteIntf, CourseAndDistanceOfLegsWithoutAFix) {
  rte_store st;
  st.route(1, {1001, 1002, 1003});
  // The pointer goes into the store itself, so set_leg and the direct writes below change the same
  // leg that the client reads.
  uint8_t* l = st.leg(1, 1);
  auto calc = [](uint8_t j, float* d, float* c) { udb_intf_calc_rte_leg_crs_dst(1, j, d, c); };
  float d, c;
  // A procedure turn: at least 2 NM out, its course 45 degrees off to the turn's side.
  struct {
    float f32;
    uint8_t turn;
    float dst, crs;
  } pt[] = {{5000.0f, 1, 3703.978f, 1.0f - 0.78539816f}, {9000.0f, 2, 5296.022f, 1.0f + 0.78539816f}};
  // The distance is the limit less 2 NM (3703.978 m), but not below 2 NM: 9000 - 3703.978 =
  // 5296.022, while 5000 - 3703.978 = 1296.022 is raised to 3703.978. Turn 1 takes 45 degrees off
  // the course, turn 2 adds them.
  for (const auto& p : pt) {
    st.set_leg(1, 1, RTE_LEG_PI, 1002);
    l[RTE_LEG_OFS_FLAGS] = p.turn;
    kf::put_f32(l, RTE_LEG_OFS_28, 1.0f);
    kf::put_f32(l, RTE_LEG_OFS_32, p.f32);
    calc(1, &d, &c);
    EXPECT_FLOAT_EQ(d, p.dst);
    EXPECT_FLOAT_EQ(c, p.crs);
  }
  // Course from fix for a distance, and the holds.
  st.set_leg(1, 1, RTE_LEG_FC, 1002);
  kf::put_f32(l, RTE_LEG_OFS_28, -0.5f);
  kf::put_f32(l, RTE_LEG_OFS_32, 1234.0f);
  calc(1, &d, &c);
  EXPECT_EQ(d, 1234.0f);
  EXPECT_EQ(c, -0.5f);
  // Only the type byte changes, so 1234 is still stored at +32. The distance of 0 shows that these
  // types don't take it from there, while the course still comes from +28.
  for (uint8_t t : {RTE_LEG_FM, RTE_LEG_HA, RTE_LEG_HF, RTE_LEG_HM}) {
    l[0] = t;
    calc(1, &d, &c);
    EXPECT_EQ(d, 0.0f) << int(t);
    EXPECT_EQ(c, -0.5f) << int(t);
  }
  // Arcs: the tangent course and the swept length, left and right.
  st.set_leg(1, 1, RTE_LEG_RF, 1002);
  kf::put_f32(l, RTE_LEG_OFS_32, 1000.0f);
  kf::put_f32(l, RTE_LEG_OFS_36, 0.5f);
  kf::put_f32(l, RTE_LEG_OFS_40, 1.5f);
  // Right from radial 0.5 to 1.5 sweeps 1 radian, 1000 m on this radius, and the starting course
  // is the radial plus 90 degrees. Left between the same radials goes the long way, 2 * pi - 1 =
  // 5.283 radians, and starts at the radial minus 90 degrees.
  l[RTE_LEG_OFS_FLAGS] = 2;
  calc(1, &d, &c);
  EXPECT_FLOAT_EQ(d, 1000.0f);
  EXPECT_FLOAT_EQ(c, 0.5f + 1.5707963f);
  l[RTE_LEG_OFS_FLAGS] = 1;
  calc(1, &d, &c);
  EXPECT_NEAR(d, (2 * M_PI - 1.0) * 1000.0, 0.01);
  EXPECT_FLOAT_EQ(c, 0.5f - 1.5707963f);
  // Nothing known: both 1e25.
  st.set_leg(1, 1, RTE_LEG_TF, 0x3FFFF);
  calc(1, &d, &c);
  EXPECT_EQ(d, 1e25f);
  EXPECT_EQ(c, 1e25f);
  calc(3, &d, &c);
  EXPECT_EQ(d, 1e25f);
  udb_intf_calc_rte_leg_crs_dst(9, 0, &d, &c);
  EXPECT_EQ(c, 1e25f);
}

TEST_F(RteIntf, ArcLengthsAcrossNorth) {
  // Courses are expected within -pi to pi: 3.0 + pi / 2 = 4.571 comes back as -1.712.
  auto mth_pi_wrap = [](double a) { return std::remainder(a, 2 * M_PI); };
  struct {
    float start, end;
    uint8_t turn;
    double len, crs;
  } cases[] = {
      {3.0f, -3.0f, 2, 2 * M_PI - 6.0, mth_pi_wrap(3.0 + M_PI / 2)},
      {-3.0f, 3.0f, 1, 2 * M_PI - 6.0, mth_pi_wrap(-3.0 - M_PI / 2)},
      {1.0f, 1.0f, 2, 0.0, 1.0 + M_PI / 2},
  };
  for (const auto& c : cases) {
    float crs, len;
    // With a radius of 1 the length equals the swept angle. From 3.0 right to -3.0 crosses the
    // seam at pi, so the sweep is 2 * pi - 6 = 0.283 and not 6. Equal radials give length 0, not a
    // full circle.
    rte_leg_arc_len(&crs, c.start, c.end, 1.0f, c.turn, &len);
    EXPECT_NEAR(len, c.len, 1e-5) << c.start << " " << c.end;
    EXPECT_NEAR(crs, c.crs, 1e-5) << c.start << " " << c.end;
  }
}

TEST_F(RteIntf, ChangeByteOfARoute) {
  uint8_t copy = 9;
  // Asked before any store exists, the call reports no change and sets the copy to 0. The failed
  // lookup must not stick, since the same call has to work once the store is made.
  EXPECT_FALSE(udb_intf_rte_changed(1, &copy));
  EXPECT_EQ(copy, 0);   // no region
  rte_store st;
  st.route(1, {1001});
  st.rec(1)[RTE_REC_CHG] = 5;
  // The caller's copy is the only memory of the last state: 5 against 0 is a change and updates
  // the copy, so the next call reports none.
  EXPECT_TRUE(udb_intf_rte_changed(1, &copy));
  EXPECT_EQ(copy, 5);
  EXPECT_FALSE(udb_intf_rte_changed(1, &copy));
  kf::smphr_hold(47, 12);   // read without the semaphore
  st.rec(1)[RTE_REC_CHG] = 6;
  // The change is seen although 12 holds the semaphore, unlike in the getters that fall back to
  // defaults. The caller can therefore poll without waiting.
  EXPECT_TRUE(udb_intf_rte_changed(1, &copy));
  kf::smphr_hold(47, -1);
  EXPECT_FALSE(udb_intf_rte_changed(102, &copy));
}

}  // namespace
