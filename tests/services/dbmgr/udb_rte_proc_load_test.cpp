// Departures and arrivals loaded into a route on the kernel test double, from a small aviation
// database: the selections refused by the airport's procedure list, the segments in their order
// with the common segment between the outer kinds, the airport legs, and the header fields the
// route clients read back.
#include <gtest/gtest.h>

#include "adb_proc_fixture.h"
#include "nav_intf_rqst.h"
#include "rte_intf.h"
#include "rte_leg.h"
#include "udb_rgn.h"
#include "udb_rte.h"
#include "udb_rte_proc_load.h"
#include "udb_rte_support.h"

namespace {

using adbp::bytes;
using adbp::leg;

enum : uint16_t { N_T0, N_C1, N_C2, N_R2 };

bytes to_fix(uint8_t type, uint8_t cls) { return leg(type, {static_cast<uint8_t>(cls << 4), 0, 0}, {0}); }
bytes seg_p(uint8_t kind, uint16_t name, const std::vector<bytes>& legs) { return adbp::seg(adbp::S(26), kind, name, legs); }

class UdbRteProcLoad : public AdbProcTest {
 protected:
  void SetUp() override {
    AdbProcTest::SetUp();
    std::map<uint32_t, bytes> lists;
    // Departures: DEP1 with one common segment; DEP2 whose common segment has two choices.
    lists[8] = adbp::chain({
        adbp::proc(adbp::S(25), "DEP1",
                   {seg_p(0, N_T0, {to_fix(RTE_LEG_TF, 1)}), seg_p(1, N_C1, {to_fix(RTE_LEG_TF, 3)}),
                    seg_p(2, N_R2, {to_fix(RTE_LEG_TF, 1)})}),
        adbp::proc(adbp::S(25), "DEP2",
                   {seg_p(0, N_T0, {to_fix(RTE_LEG_TF, 1)}), seg_p(1, N_C1, {to_fix(RTE_LEG_TF, 3)}),
                    seg_p(1, N_C2, {to_fix(RTE_LEG_TF, 1)}), seg_p(2, N_R2, {to_fix(RTE_LEG_TF, 3)})}),
    });
    lists[7] = adbp::proc(adbp::S(23), "ARR1",
                          {seg_p(0, N_T0, {to_fix(RTE_LEG_TF, 1)}), seg_p(1, N_C1, {to_fix(RTE_LEG_TF, 3)}),
                           seg_p(2, N_R2, {to_fix(RTE_LEG_TF, 1)})});
    load(lists, {"T0", "C1", "C2", "R2"});
    kf::set_caller(20);
    ASSERT_TRUE(udb_init());
    udb_intf_reset_mapping();
  }
  udb_proc_sel sel(uint8_t proc, uint8_t k1, uint8_t t1, uint8_t k2, uint8_t t2) const {
    return {apt(), proc, k1, t1, k2, t2, 0x3FFFF};
  }
};

TEST_F(UdbRteProcLoad, SelectionsTheProcedureListDoesNotHaveAreRefused) {
  const struct {
    udb_proc_sel s;
    const char* what;
  } rows[] = {
      {sel(1, 0, 0, 2, 0), "kind 0 to 2 with two common segments to choose from"},
      {sel(2, 0, 0, 2, 0), "no third departure"},
      {sel(0, 2, 0, 0, 0), "kinds backwards"},
      {sel(0, 1, 0, 1, 1), "two transitions of one kind"},
      {sel(0, 0, 1, 2, 0), "no second transition"},
      {sel(0, 3, 0, 3, 0), "no kind 3"},
      {{fix(), 0, 0, 0, 2, 0, 0x3FFFF}, "not an airport"},
      {{apt(), 0, 0, 0, 2, 0, fix()}, "not a runway"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(udb_rte_load_dprt(3, r.s), UDB_RTE_REFUSED) << r.what;
    EXPECT_EQ(rtet::route(3).b[0], UDB_RTE_EMPTY) << r.what;
  }
  EXPECT_EQ(udb_rte_load_arvl(3, sel(0, 0, 0, 2, 0)), UDB_RTE_REFUSED);   // arrivals go from 2 to 0
}

TEST_F(UdbRteProcLoad, DepartureStartsAtTheAirportWithItsSegmentsInOrder) {
  rtet::put_route(4, {{apt()}, {0x44}});
  EXPECT_EQ(udb_rte_load_dprt(4, sel(0, 0, 0, 2, 0)), 0u);
  const udb_rte_work w = rtet::route(4);
  EXPECT_EQ(rtet::wpts(4), (std::vector<uint32_t>{apt(), fix(), vor(), fix(), 0x44}));
  EXPECT_EQ(w.type(0), 14);
  for (uint32_t j = 0; j < 4; ++j) EXPECT_EQ(w.flags(j) & UDB_PROC_BITS, UDB_PROC_DPRT) << j;
  EXPECT_EQ(w.flags(4) & UDB_PROC_BITS, 0);
  char name[7], t1[6], t2[6];
  uint8_t k1 = 9, k2 = 9;
  uint32_t word48 = 0;
  udb_intf_get_rte_dprt_info(4, name, &k1, t1, &word48, &k2, t2);
  EXPECT_STREQ(name, "DEP1");
  EXPECT_STREQ(t1, "T0");
  EXPECT_STREQ(t2, "R2");
  EXPECT_EQ(k1, 0);
  EXPECT_EQ(k2, 2);
  EXPECT_EQ(udb_intf_get_rte_dprt_apt(4), apt());
  EXPECT_EQ(kf::reg_get(udb_rte_tag(4)), rtet::slot_bytes(4));
}

TEST_F(UdbRteProcLoad, ArrivalGoesBeforeTheApproachOrEndsAtTheAirport) {
  rtet::put_route(5, {{0x44}});
  EXPECT_EQ(udb_rte_load_arvl(5, sel(0, 2, 0, 0, 0)), 0u);
  EXPECT_EQ(rtet::wpts(5), (std::vector<uint32_t>{0x44, fix(), vor(), fix(), apt()}));
  const udb_rte_work w = rtet::route(5);
  for (uint32_t j = 1; j < 5; ++j) EXPECT_EQ(w.flags(j) & UDB_PROC_BITS, UDB_PROC_ARVL) << j;
  EXPECT_EQ(udb_intf_get_rte_arvl_apt(5), apt());
  // With an approach in the route the arrival's legs go in front of it.
  rtet::put_route(6, {{0x44}, {0x45, 17, 2, UDB_PROC_APPR}});
  EXPECT_EQ(udb_rte_load_arvl(6, sel(0, 1, 0, 1, 0)), 0u);
  EXPECT_EQ(rtet::wpts(6), (std::vector<uint32_t>{0x44, vor(), 0x45}));
}

}  // namespace
