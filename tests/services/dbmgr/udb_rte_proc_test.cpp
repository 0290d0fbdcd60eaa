// Procedure legs added to a route and procedures removed from it, on the kernel test double:
// legs to the airport left out, fix legs merged into the previous leg, the connecting legs of
// course reversals, holds and procedure turns, type changes by position, the full route, and the
// legs each removal keeps.
#include <gtest/gtest.h>

#include "udb_rte_ops.h"
#include "udb_rte_proc_leg.h"
#include "udb_rte_proc_rm.h"
#include "udb_rte_support.h"

namespace {

using rtet::leg_spec;
using rtet::put_route;
using rtet::route;

const uint32_t APT = 0x500;

class UdbRteProc : public rtet::RteTest {
 protected:
  static std::vector<uint8_t> leg(uint32_t wpt, uint8_t type, uint8_t kind = 0, uint8_t b6 = 4) {
    std::vector<uint8_t> l(UDB_RTE_LEG, 0);
    udb_rte_plain_leg(wpt, l.data());
    l[UDB_LEG_TYPE] = type;
    l[UDB_LEG_KIND] = kind;
    l[6] = b6;
    return l;
  }
  uint32_t add(uint32_t p, const std::vector<uint8_t>& L, uint8_t v = UDB_PROC_APPR) {
    return udb_rte_add_proc_leg(&w, 1, APT, p, L.data(), v, &status);
  }
  void start(const std::vector<leg_spec>& legs) {
    put_route(1, legs);
    w = route(1);
  }
  std::vector<uint8_t> types() const {
    std::vector<uint8_t> v;
    for (uint32_t j = 0; j < w.cnt(); ++j) v.push_back(w.type(j));
    return v;
  }
  udb_rte_work w;
  uint32_t status = UDB_RTE_OK;
};

TEST_F(UdbRteProc, LegsToTheAirportAreLeftOutAndKind3MarksByte3) {
  start({{0x10}});
  EXPECT_EQ(add(1, leg(APT, 17)), 1u);
  EXPECT_EQ(w.cnt(), 1u);
  EXPECT_EQ(add(1, leg(0x11, 17, 3)), 2u);
  EXPECT_EQ(w.leg(1)[UDB_LEG_B3], 1);
  EXPECT_EQ(w.flags(1), UDB_PROC_APPR);
  // A type-0 leg at index 0 becomes a plain fix leg.
  start({});
  EXPECT_EQ(add(0, leg(0x12, 0)), 1u);
  EXPECT_EQ(w.type(0), 17);
}

TEST_F(UdbRteProc, FixLegToThePreviousWaypointMergesIntoIt) {
  start({{0x10, 17, 1, UDB_PROC_ARVL}});
  EXPECT_EQ(add(1, leg(0x10, 14, 2, 9)), 1u);
  EXPECT_EQ(w.cnt(), 1u);
  EXPECT_EQ(w.kind(0), 8);                          // kind 2 after kind 1
  EXPECT_EQ(w.flags(0), UDB_PROC_ARVL | UDB_PROC_APPR);
  EXPECT_EQ(w.leg(0)[6], 9);                         // the new leg's attributes
  EXPECT_EQ(w.type(0), 17);
  // Into a type-11 hold: the hold keeps its attributes, the leg before it takes the bits and the hold's kind.
  start({{0x20, 17, 0, UDB_SLOT_OWN}, {0x21, 11, 1, UDB_PROC_APPR}});
  w.leg(1)[6] = 7;
  EXPECT_EQ(add(2, leg(0x21, 17, 2, 3)), 2u);
  EXPECT_EQ(w.cnt(), 2u);
  EXPECT_EQ(w.leg(1)[6], 7);
  EXPECT_EQ(w.kind(1), 2);                           // a hold keeps kind 2
  EXPECT_EQ(w.flags(0) & UDB_PROC_APPR, UDB_PROC_APPR);
  EXPECT_EQ(w.kind(0), 1);
}

TEST_F(UdbRteProc, CourseReversalGetsAConnectingFixLeg) {
  start({{0x30, 3, 0, UDB_SLOT_OWN}});
  w.leg(0)[6] = 5;
  std::vector<uint8_t> L = leg(0x31, 7, 2);
  L[UDB_LEG_FLAGS] = 2;
  EXPECT_EQ(add(1, L), 3u);
  EXPECT_EQ(types(), (std::vector<uint8_t>{3, 14, 7}));
  EXPECT_EQ(w.wpt(1), 0x31u);
  EXPECT_EQ(w.leg(1)[UDB_LEG_FLAGS], 2);             // keeps the reversal's leg flags
  EXPECT_EQ(w.leg(1)[6], 5);                         // type 7: the previous leg's attributes
  EXPECT_TRUE(w.leg(0)[UDB_LEG_FLAGS] & UDB_LEG_BIT3);
  EXPECT_EQ(w.flags(1), UDB_PROC_APPR);
}

TEST_F(UdbRteProc, HoldAtThePreviousWaypointJoinsItWithoutAConnectingLeg) {
  start({{0x40, 17, 0, UDB_SLOT_OWN}});
  EXPECT_EQ(add(1, leg(0x40, 12, 2)), 2u);
  EXPECT_EQ(types(), (std::vector<uint8_t>{17, 12}));
  EXPECT_EQ(w.flags(0), UDB_SLOT_OWN | UDB_PROC_APPR);
  EXPECT_EQ(w.kind(0), 2);
  // Elsewhere a plain connecting leg goes first, or a direct leg after a kind-3 leg.
  start({{0x40, 17, 0}});
  EXPECT_EQ(add(1, leg(0x41, 12, 2)), 3u);
  EXPECT_EQ(types(), (std::vector<uint8_t>{17, 17, 12}));
  EXPECT_EQ(w.leg(1)[UDB_LEG_FLAGS], 0);
  start({{0x40, 17, 3}});
  EXPECT_EQ(add(1, leg(0x41, 15, 2)), 3u);
  EXPECT_EQ(types(), (std::vector<uint8_t>{17, 6, 15}));
  // After a procedure turn a fix leg other than kind 2 is dropped.
  EXPECT_EQ(add(3, leg(0x42, 14, 1)), 3u);
  EXPECT_EQ(w.cnt(), 3u);
  EXPECT_EQ(add(3, leg(0x42, 14, 2)), 4u);
}

TEST_F(UdbRteProc, FullRouteStopsTheLoadWithStatus2) {
  std::vector<leg_spec> legs;
  for (uint32_t j = 0; j < 100; ++j) legs.push_back({0x100 + j});
  start(legs);
  EXPECT_EQ(add(100, leg(0x50, 17)), 100u);
  EXPECT_EQ(status, UDB_RTE_FULL);
  EXPECT_EQ(w.cnt(), 100u);
  // Once full, later legs are not tried.
  udb_rte_slot_del(&w, 99);
  EXPECT_EQ(add(99, leg(0x51, 17)), 99u);
  EXPECT_EQ(w.cnt(), 99u);
}

TEST_F(UdbRteProc, RemovalsKeepTheLegsAnotherProcedureNeeds) {
  // Approach: a leg shared with the arrival stays without the approach bit and its kind.
  start({{0x60}, {0x61, 17, 2, UDB_PROC_ARVL | UDB_PROC_APPR}, {0x62, 3, 2, UDB_PROC_APPR}, {0x63, 17, 8, UDB_PROC_APPR}});
  w.b[UDB_RTE_APPR_IDX] = 2;
  w.b[UDB_RTE_APPR_TRANS] = 1;
  w.b[UDB_RTE_APPR_KIND] = 6;
  udb_rte_rm_appr(&w);
  EXPECT_EQ(w.cnt(), 2u);
  EXPECT_EQ(w.flags(1), UDB_PROC_ARVL);
  EXPECT_EQ(w.kind(1), 0);
  EXPECT_EQ(w.b[UDB_RTE_APPR_IDX], 255);
  EXPECT_EQ(w.b[UDB_RTE_APPR_KIND], 255);
  EXPECT_EQ(w.b[UDB_RTE_APPR_TRANS], 1);   // kept
  EXPECT_EQ(utl_get_le32(w.b + UDB_RTE_APPR_APT), 0x3FFFFu);
  // Arrival: byte 3 goes with the last procedure bit.
  w.leg(1)[UDB_LEG_B3] = 1;
  w.slot(1)[UDB_SLOT_FLAGS] |= UDB_SLOT_OWN;
  udb_rte_rm_arvl(&w);
  EXPECT_EQ(w.cnt(), 2u);
  EXPECT_EQ(w.flags(1), UDB_SLOT_OWN);
  EXPECT_EQ(w.leg(1)[UDB_LEG_B3], 0);
  EXPECT_EQ(w.b[UDB_RTE_ARVL_KIND1], 3);
}

TEST_F(UdbRteProc, RemovingTheDepartureLeavesAPlainLegToItsAirportFirst) {
  start({{0x70, 14, 0, UDB_PROC_DPRT}, {0x71, 6, 1, UDB_PROC_DPRT}, {0x72, 17, 0, UDB_PROC_DPRT | UDB_PROC_APPR},
         {0x80}, {0x81}});
  utl_put_le32(w.b + UDB_RTE_DPRT_APT, APT);
  w.b[UDB_RTE_DPRT_KIND1] = 0;
  udb_rte_store(&w, 1, true);
  EXPECT_EQ(udb_rte_remove_dprt(1), 0u);
  w = route(1);
  EXPECT_EQ(rtet::wpts(1), (std::vector<uint32_t>{APT, 0x72, 0x80, 0x81}));
  EXPECT_EQ(w.flags(0), 0);
  EXPECT_EQ(w.flags(1), UDB_PROC_APPR);          // kept as a plain leg, without the departure bit
  EXPECT_EQ(w.type(1), 17);
  EXPECT_EQ(w.b[UDB_RTE_DPRT_KIND1], 3);
  EXPECT_EQ(utl_get_le32(w.b + UDB_RTE_DPRT_RNWY), 0x3FFFFu);
  EXPECT_EQ(refreshes(6), 1u);
}

}  // namespace
