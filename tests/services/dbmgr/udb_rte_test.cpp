// Route records and their edits on the kernel test double, without airways: storing with the
// registry tag, the full route, the places where legs may not be inserted or deleted, leg serial
// numbers of the active flight plan, altitude values around an edit, procedure legs on delete,
// renaming, clearing and replacing a leg.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "rte_intf.h"
#include "tsk_smphr.h"
#include "udb_rgn.h"
#include "udb_rte_ops.h"
#include "udb_rte_support.h"

namespace {

using rtet::leg_spec;
using rtet::put_route;
using rtet::route;
using rtet::wpts;

class UdbRte : public rtet::RteTest {};

std::vector<leg_spec> plain(uint32_t n, uint32_t first = 0x10) {
  std::vector<leg_spec> v;
  for (uint32_t j = 0; j < n; ++j) v.push_back({first + j});
  return v;
}

TEST_F(UdbRte, StoreWritesTheTagStepsTheCounterAndRenumbersLegPoints) {
  std::vector<leg_spec> legs = plain(3);
  legs[2].wpt = 0x2C000000 | 7u << 8 | 42;   // a leg point of another route and leg
  put_route(5, legs);
  const udb_rte_work w = route(5);
  EXPECT_EQ(w.b[UDB_RTE_NMBR], 5);
  EXPECT_EQ(w.b[UDB_RTE_STORES], 1);
  EXPECT_EQ(w.wpt(2), 0x2C000000u | 2u << 8 | 5);
  EXPECT_EQ(kf::reg_get(udb_rte_tag(5)), rtet::slot_bytes(5));
  EXPECT_EQ(udb_rte_tag(0), 9003u);
  EXPECT_EQ(udb_rte_tag(5), 4004u);
  EXPECT_NE(utl_get_le32(udb_rgn() + UDB_RGN_RTE_STAMPS + 4 * 5), 0u);
  // Scratch routes have no tag.
  const size_t writes = kf::reg_writes().size();
  put_route(100, legs);
  EXPECT_EQ(kf::reg_writes().size(), writes);
  EXPECT_EQ(route(100).b[UDB_RTE_NMBR], 100);
}

TEST_F(UdbRte, FullRouteAndPositionsBeyondTheEndAreRefusedUnchanged) {
  for (uint32_t j = 0; j < 100; ++j) ASSERT_EQ(udb_rte_insert_wpt(7, j, 0x100 + j, 0, false), 0u) << j;
  EXPECT_EQ(route(7).cnt(), 100u);
  const std::vector<uint8_t> before = rtet::slot_bytes(7);
  EXPECT_EQ(udb_rte_insert_wpt(7, 50, 0x999, 0, false), UDB_RTE_FULL);
  EXPECT_EQ(rtet::slot_bytes(7), before);
  put_route(8, plain(3));
  EXPECT_EQ(udb_rte_insert_wpt(8, 4, 0x999, 0, false), UDB_RTE_BEYOND);
  EXPECT_EQ(route(8).cnt(), 3u);
  // An empty slot is an empty route.
  EXPECT_EQ(udb_rte_insert_wpt(9, 0, 0x77, 0, false), 0u);
  EXPECT_EQ(wpts(9), std::vector<uint32_t>{0x77});
  EXPECT_EQ(route(9).flags(0), UDB_SLOT_OWN);
  EXPECT_EQ(route(9).b[UDB_RTE_APPR_IDX], 255);
}

TEST_F(UdbRte, InsertionIsRefusedWhereAProcedureMustStayTogether) {
  // Legs: 0 plain, 1 kind 2 (final part begins), 2 plain, 3 kind 3, 4 type 16, 5 type 4, 6 plain.
  std::vector<leg_spec> legs = plain(7);
  legs[1].kind = 2;
  legs[3].kind = 3;
  legs[4].type = 16;
  legs[5].type = 4;
  const struct {
    uint32_t l, want;
  } rows[] = {{0, 0}, {1, 0}, {2, 4}, {3, 4}, {4, 4}, {5, 0}, {6, 4}, {7, 0}};
  for (const auto& r : rows) {
    put_route(3, legs);
    EXPECT_EQ(udb_rte_insert_wpt(3, r.l, 0x55, 0, false), r.want) << r.l;
    EXPECT_EQ(route(3).cnt(), r.want == 0 ? 8u : 7u) << r.l;
  }
}

TEST_F(UdbRte, DeletionIsRefusedWhereAProcedureMustStayTogether) {
  std::vector<leg_spec> legs = plain(8);
  legs[2].kind = 2;   // legs 2 and 3 stay
  legs[5].kind = 3;   // leg 5 stays
  legs[7].type = 9;   // leg 6 stays (a leg of type 9 follows it)
  legs[0].type = 20;  // leg 1 stays (it follows a type 20)
  const struct {
    uint32_t l, want;
  } rows[] = {{0, 0}, {1, 4}, {2, 4}, {3, 4}, {4, 0}, {5, 4}, {6, 4}, {7, 0}};
  for (const auto& r : rows) {
    put_route(3, legs);
    kf::clear_sends();
    EXPECT_EQ(udb_rte_delete_leg(3, r.l, false), r.want) << r.l;
    EXPECT_EQ(route(3).cnt(), r.want == 0 ? 7u : 8u) << r.l;
    EXPECT_EQ(refreshes(6), r.want == 0 ? 1u : 0u) << r.l;
  }
  // A leg past the end: nothing changes, the notification still goes.
  put_route(3, legs);
  kf::clear_sends();
  const std::vector<uint8_t> before = rtet::slot_bytes(3);
  EXPECT_EQ(udb_rte_delete_leg(3, 8, false), 0u);
  EXPECT_EQ(rtet::slot_bytes(3), before);
  EXPECT_EQ(refreshes(6), 1u);
}

TEST_F(UdbRte, DeletingTheOnlyLegOfADepartureRemovesTheDeparture) {
  const uint32_t apt = 0x20;
  std::vector<leg_spec> legs = {{apt}, {0x21, 17, 0, UDB_PROC_DPRT}, {0x30}, {0x31}};
  legs[0].flags = UDB_PROC_DPRT;
  put_route(4, legs);
  udb_rte_work w = route(4);
  utl_put_le32(w.b + UDB_RTE_DPRT_APT, apt);
  w.b[UDB_RTE_DPRT_KIND1] = w.b[UDB_RTE_DPRT_KIND2] = 0;
  udb_rte_store(&w, 4, true);
  // Two legs share the departure bit: one goes alone.
  EXPECT_EQ(udb_rte_delete_leg(4, 1, true), 0u);
  EXPECT_EQ(wpts(4), (std::vector<uint32_t>{apt, 0x30, 0x31}));
  EXPECT_EQ(route(4).b[UDB_RTE_DPRT_USER], 1);
  // The last departure leg takes the departure with it; a plain leg to the airport stays in
  // front when the route would no longer start there.
  std::vector<leg_spec> legs2 = {{0x22, 17, 0, UDB_PROC_DPRT}, {0x30}, {0x31}};
  put_route(4, legs2);
  w = route(4);
  utl_put_le32(w.b + UDB_RTE_DPRT_APT, apt);
  w.b[UDB_RTE_DPRT_KIND1] = w.b[UDB_RTE_DPRT_KIND2] = 0;
  udb_rte_store(&w, 4, true);
  EXPECT_EQ(udb_rte_delete_leg(4, 0, false), 0u);
  w = route(4);
  EXPECT_EQ(wpts(4), (std::vector<uint32_t>{apt, 0x30, 0x31}));
  EXPECT_EQ(w.flags(0), 0);
  EXPECT_EQ(w.b[UDB_RTE_DPRT_KIND1], 3);
  EXPECT_EQ(utl_get_le32(w.b + UDB_RTE_DPRT_APT), 0x3FFFFu);
}

TEST_F(UdbRte, CopyIntoTheActiveFlightPlanContinuesItsSerialNumbers) {
  for (uint32_t j = 0; j < 5; ++j) udb_rte_insert_wpt(0, j, 0x40 + j, 0, false);
  EXPECT_EQ(route(0).b[UDB_RTE_SERIAL], 5);
  EXPECT_EQ(route(0).slot(4)[UDB_SLOT_SERIAL], 4);
  put_route(3, plain(3));
  EXPECT_EQ(udb_rte_copy(3, 0, false), 0u);
  const udb_rte_work w = route(0);
  EXPECT_EQ(wpts(0), wpts(3));
  for (uint32_t j = 0; j < 3; ++j) EXPECT_EQ(w.slot(j)[UDB_SLOT_SERIAL], 5 + j);
  EXPECT_EQ(w.b[UDB_RTE_SERIAL], 8);
  EXPECT_EQ(kf::reg_get(9003), rtet::slot_bytes(0));
  // An empty source changes nothing.
  kf::clear_sends();
  EXPECT_EQ(udb_rte_copy(12, 0, false), 0u);
  EXPECT_EQ(wpts(0), wpts(3));
  EXPECT_TRUE(kf::sends().empty());
}

TEST_F(UdbRte, AltitudeValuesAroundAnEditAreCleared) {
  std::vector<leg_spec> legs = plain(4);
  for (auto& l : legs) l.alt = 80;
  put_route(2, legs);
  udb_rte_set_leg_alt(2, 1, 95, 1);
  EXPECT_EQ(utl_get_le16(route(2).slot(1) + UDB_SLOT_ALT), 95);
  EXPECT_EQ(route(2).slot(1)[UDB_SLOT_ALT_SET], 1);
  ASSERT_EQ(udb_rte_insert_wpt(2, 2, 0x99, 0, false), 0u);
  udb_rte_work w = route(2);
  EXPECT_EQ(utl_get_le16(w.slot(1) + UDB_SLOT_ALT), UDB_ALT_NONE);   // the leg before the new one
  EXPECT_EQ(w.slot(1)[UDB_SLOT_ALT_SET], 0);
  EXPECT_EQ(utl_get_le16(w.slot(2) + UDB_SLOT_ALT), UDB_ALT_NONE);   // the new leg
  EXPECT_EQ(utl_get_le16(w.slot(3) + UDB_SLOT_ALT), 80);
  // Deleting clears the legs on both sides of the gap and the last leg.
  ASSERT_EQ(udb_rte_delete_leg(2, 2, false), 0u);
  w = route(2);
  EXPECT_EQ(utl_get_le16(w.slot(0) + UDB_SLOT_ALT), 80);
  EXPECT_EQ(utl_get_le16(w.slot(1) + UDB_SLOT_ALT), UDB_ALT_NONE);
  EXPECT_EQ(utl_get_le16(w.slot(2) + UDB_SLOT_ALT), UDB_ALT_NONE);
  EXPECT_EQ(utl_get_le16(w.slot(3) + UDB_SLOT_ALT), UDB_ALT_NONE);
  // The value is set only on a leg that has a next one; flag 0 leaves it unset.
  udb_rte_set_leg_alt(2, 3, 50, 1);
  EXPECT_EQ(utl_get_le16(route(2).slot(3) + UDB_SLOT_ALT), UDB_ALT_NONE);
  udb_rte_set_leg_alt(2, 0, 50, 0);
  EXPECT_EQ(utl_get_le16(route(2).slot(0) + UDB_SLOT_ALT), UDB_ALT_NONE);
}

TEST_F(UdbRte, LegAppendedAsTheHundredthHasItsAltitudeValuesCleared) {
  udb_rte_work w;
  udb_rte_make_empty(&w, 6);
  for (uint32_t j = 0; j < 99; ++j) udb_rte_slot_ins(&w, 6, j, route(6).leg(0), 0, UDB_PT_NONE);
  // Left-overs in the slot past the end.
  w.slot(99)[UDB_SLOT_ALT_SET] = 1;
  utl_put_le16(w.slot(99) + UDB_SLOT_ALT, 123);
  utl_put_le16(w.slot(98) + UDB_SLOT_ALT, 77);
  udb_rte_store(&w, 6, true);
  ASSERT_EQ(udb_rte_insert_wpt(6, 99, 0x88, 0, false), 0u);
  w = route(6);
  EXPECT_EQ(w.cnt(), 100u);
  EXPECT_EQ(w.slot(99)[UDB_SLOT_ALT_SET], 0);
  EXPECT_EQ(utl_get_le16(w.slot(99) + UDB_SLOT_ALT), UDB_ALT_NONE);
  EXPECT_EQ(utl_get_le16(w.slot(98) + UDB_SLOT_ALT), UDB_ALT_NONE);
}

TEST_F(UdbRte, RenameKeepsTwentyCharactersAndNeedsTheRoute) {
  put_route(11, plain(2));
  uint8_t text[48];
  memset(text, 'Q', sizeof text);   // no terminator in the whole field
  memcpy(text, "KAPT TO KBBB", 12);
  EXPECT_EQ(udb_rte_rename(11, text), 0u);
  char name[21] = {};
  udb_intf_get_rte_name(11, name);
  EXPECT_STREQ(name, "KAPT TO KBBBQQQQQQQQ");
  memcpy(text, "SHORT", 6);
  udb_rte_rename(11, text);
  udb_intf_get_rte_name(11, name);
  EXPECT_STREQ(name, "SHORT");
  kf::clear_sends();
  EXPECT_EQ(udb_rte_rename(12, text), 0u);
  EXPECT_EQ(route(12).b[0], UDB_RTE_EMPTY);
  EXPECT_TRUE(kf::sends().empty());
}

TEST_F(UdbRte, ClearLeavesAnEmptyRouteInUse) {
  put_route(13, plain(4));
  kf::clear_sends();
  EXPECT_EQ(udb_rte_clear(13), 0u);
  const udb_rte_work w = route(13);
  EXPECT_EQ(w.b[0], 13);
  EXPECT_EQ(w.cnt(), 0u);
  EXPECT_EQ(w.b[UDB_RTE_DPRT_KIND1], 3);
  EXPECT_EQ(w.b[UDB_RTE_ARVL_KIND2], 3);
  EXPECT_EQ(w.b[UDB_RTE_APPR_KIND], 255);
  EXPECT_EQ(utl_get_le32(w.b + UDB_RTE_APPR_APT), 0x3FFFFu);
  EXPECT_EQ(kf::reg_get(udb_rte_tag(13)), rtet::slot_bytes(13));
  EXPECT_EQ(refreshes(7), 1u);
}

TEST_F(UdbRte, ReplacedLegKeepsItsProcedureAndTheNextLegsAirway) {
  std::vector<leg_spec> legs = plain(3);
  legs[1].flags = UDB_PROC_ARVL;
  put_route(14, legs);
  udb_rte_work w = route(14);
  const uint8_t ref[5] = {1, 2, 3, 4, 5};
  memcpy(w.slot(2) + UDB_SLOT_AWY, ref, 5);
  utl_put_le32(w.slot(2) + UDB_SLOT_AWY_PT, 1234);
  udb_rte_store(&w, 14, true);
  uint8_t leg[48];
  udb_rte_plain_leg(0x66, leg);
  leg[UDB_LEG_TYPE] = 3;
  EXPECT_EQ(udb_rte_replace_leg(14, 1, leg), 0u);
  w = route(14);
  EXPECT_EQ(wpts(14), (std::vector<uint32_t>{0x10, 0x66, 0x12}));
  EXPECT_EQ(w.type(1), 3);
  EXPECT_EQ(w.flags(1) & UDB_PROC_BITS, UDB_PROC_ARVL);
  EXPECT_EQ(w.b[UDB_RTE_ARVL_USER], 1);
  EXPECT_EQ(memcmp(w.slot(2) + UDB_SLOT_AWY, ref, 5), 0);
  EXPECT_EQ(w.awy_pt(2), 1234u);
}

TEST_F(UdbRte, LegFlagPassMarksOpenLegsBeforeFixLegs) {
  std::vector<leg_spec> legs = {{1, 4}, {2, 17}, {3, 7}, {4, 14}, {5, 3}, {6, 17}, {7, 22}};
  put_route(15, legs);
  udb_rte_work w = route(15);
  udb_rte_leg_pass(&w);
  const uint8_t want[] = {8, 0, 8, 0, 0, 0, 0};
  for (uint32_t j = 0; j < 7; ++j) EXPECT_EQ(w.leg(j)[UDB_LEG_FLAGS] & UDB_LEG_BIT3, want[j]) << j;
}

}  // namespace

namespace {

// Another task holds semaphore 47 past the 60 s reservation: the route requests answer refused
// with one report each and change neither the region's route slots nor the route tags.
TEST_F(UdbRte, ATimedOutReservationChangesNoRouteAndAnswersRefusedWithAReport) {
  put_route(5, plain(3));
  kf::clear_sends();
  const uint8_t* d = udb_rgn();
  const std::vector<uint8_t> region(d, d + UDB_RGN_SIZE);
  const std::vector<uint8_t> tag5 = kf::reg_get(udb_rte_tag(5)), tag6 = kf::reg_get(udb_rte_tag(6));
  kf::smphr_hold(TSK_UDB_RTE_SMPHR, 5);
  const size_t logs0 = kf::logs().size();
  uint8_t name[48] = "RENAMED";
  struct request {
    const char* what;
    uint32_t got;
  };
  const request REQUESTS[] = {
      {"insert", udb_rte_insert_wpt(5, 1, 0x77, 0, false)},
      {"delete", udb_rte_delete_leg(5, 0, false)},
      {"rename", udb_rte_rename(5, name)},
      {"copy", udb_rte_copy(5, 6, true)},
      {"clear", udb_rte_clear(5)},
      {"altitude", udb_rte_set_leg_alt(5, 0, 4500, 1)},
  };
  for (const request& r : REQUESTS) EXPECT_EQ(r.got, UDB_RTE_REFUSED) << r.what;
  ASSERT_EQ(kf::logs().size(), logs0 + std::size(REQUESTS));
  for (size_t i = logs0; i < kf::logs().size(); ++i) EXPECT_STREQ(kf::logs()[i].file_name, "udb_rte_ops");
  EXPECT_TRUE(std::equal(region.begin(), region.end(), d));
  EXPECT_EQ(kf::reg_get(udb_rte_tag(5)), tag5);
  EXPECT_EQ(kf::reg_get(udb_rte_tag(6)), tag6);
  EXPECT_TRUE(kf::sends().empty());

  kf::smphr_hold(TSK_UDB_RTE_SMPHR, -1);
  EXPECT_EQ(udb_rte_insert_wpt(5, 1, 0x77, 0, false), UDB_RTE_OK);
  EXPECT_EQ(route(5).cnt(), 4u);
}

}  // namespace
