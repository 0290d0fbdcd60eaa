// The map task's route-memory and service-region pieces: reads of a route's legs and approach
// under semaphore 47, the per-leg value request, the small region readers attached on first use
// and attached again after the start-up's resets, and the immediate semaphore reservation.
#include "cdp_rot.h"
#include "map_rte_mem.h"
#include "map_svc_rgn.h"
#include "mpm_fixture.h"
#include "nav_intf_rqst.h"
#include "rte_intf.h"

namespace {

class MpmSvcRgn : public MpmTest {
 protected:
  void SetUp() override {
    MpmTest::SetUp();
    mpm_svc_rgn_reset_all();
  }
  void TearDown() override {
    mpm_svc_rgn_reset_all();
    MpmTest::TearDown();
  }
  // Route n with `points` points whose skip bytes are their point number's parity.
  static uint8_t* route(uint8_t n, uint8_t points) {
    uint8_t* udb = kf::iop_build_region("/shr_mem/udb_intf.shr", UDB_INTF_SIZE);
    uint8_t* r = udb + UDB_RTE_OFST + n * UDB_RTE_SIZE;
    r[0] = n;
    r[1] = points;
    for (uint32_t j = 0; j < 100; ++j) r[72 * j + 54] = j % 2;
    return r;
  }
};

TEST_F(MpmSvcRgn, RouteLegSkipBytes) {
  EXPECT_FALSE(udb_rte_leg_skip(3, 0)) << "no user-database region";
  route(3, 5);
  const struct {
    uint8_t leg;
    bool skip;
  } rows[] = {{0, true}, {1, false}, {2, true}, {3, false}, {4, false}, {200, false}};
  for (const auto& r : rows) EXPECT_EQ(udb_rte_leg_skip(3, r.leg), r.skip) << int(r.leg);
  EXPECT_FALSE(udb_rte_leg_skip(4, 0)) << "absent route";
  route(3, 1);
  EXPECT_FALSE(udb_rte_leg_skip(3, 0)) << "one point has no leg";
  route(3, 255);
  EXPECT_FALSE(udb_rte_leg_skip(3, 200)) << "a point count past the record's points";
  EXPECT_EQ(kf::smphr_holder(UDB_RTE_SMPHR), -1);
  kf::smphr_hold(UDB_RTE_SMPHR, 12);
  EXPECT_FALSE(udb_rte_leg_skip(3, 0)) << "semaphore 47 busy";
  kf::smphr_hold(UDB_RTE_SMPHR, -1);
}

TEST_F(MpmSvcRgn, ApproachFrequencyWithoutAnApproach) {
  uint32_t f = 0;
  udb_rte_appr_nav_freq(2, &f);
  EXPECT_EQ(f, 0xFFFFu);
  uint8_t* r = route(2, 3);
  utl_put_le32(r + 104, 0x3FFFF);
  r[88] = 1;
  udb_rte_appr_nav_freq(2, &f);
  EXPECT_EQ(f, 0xFFFFu) << "no airport";
  utl_put_le32(r + 104, 77);
  r[88] = 255;
  udb_rte_appr_nav_freq(2, &f);
  EXPECT_EQ(f, 0xFFFFu) << "no approach";
}

TEST_F(MpmSvcRgn, LegValueRequestLayout) {
  kf::clear_sends();
  udb_rte_set_leg_val(4, 6, 1, 0x1234);
  ASSERT_FALSE(kf::sends().empty());
  const kf::sent& s = kf::sends().back();
  EXPECT_EQ(s.to, 20u);
  EXPECT_EQ(s.op(), 0x8013);
  ASSERT_EQ(s.data.size(), 72u);
  EXPECT_EQ(s.data[4], 4);
  EXPECT_EQ(s.data[5], 6);
  EXPECT_EQ(utl_get_le16(s.data.data() + 8), 0x1234);
  EXPECT_EQ(s.data[12], 1);
}

TEST_F(MpmSvcRgn, RegionReadersAttachOnFirstUseAndAfterAReset) {
  EXPECT_EQ(iop_trfc_get_byte(), 0);
  EXPECT_EQ(prx_taws_get_byte28(), 0);
  EXPECT_EQ(udb_wpt_by_idx(0), 0x3FFFFu);
  uint8_t* t = kf::iop_build_region("/shr_mem/iop_trfc_intf.shr", 3);
  t[0] = 7;
  EXPECT_EQ(iop_trfc_get_byte(), 7);
  uint8_t* w = kf::iop_build_region("/shr_mem/prx_taws_intf.shr", 308);
  w[28] = 0x28;
  w[273] = 0x73;
  EXPECT_EQ(prx_taws_get_byte28(), 0x28);
  EXPECT_EQ(prx_taws_get_byte273(), 0x73);
  EXPECT_EQ(kf::smphr_holder(43), -1);
  kf::smphr_hold(43, 12);
  EXPECT_EQ(prx_taws_get_byte28(), 0) << "semaphore 43 busy";
  kf::smphr_hold(43, -1);

  // The producer makes its region again: the old mapping is kept until the resets.
  t = kf::iop_build_region("/shr_mem/iop_trfc_intf.shr", 3);
  t[0] = 9;
  mpm_svc_rgn_reset_all();
  EXPECT_EQ(iop_trfc_get_byte(), 9);

  xm_wx_state[0] = 5;
  xm_wx_state[1] = 6;
  xm_wx_reset();
  EXPECT_EQ(xm_wx_state[0] + xm_wx_state[1], 0u);
  EXPECT_EQ(xm_wx_intf_data, nullptr);
  EXPECT_FALSE(xm_wx_attach()) << "no weather receiver here";
}

TEST_F(MpmSvcRgn, ImmediateSemaphoreReservation) {
  EXPECT_EQ(tsk_usr_reserve_avbl_smphr(35), 0u);
  EXPECT_EQ(kf::smphr_holder(35), static_cast<int32_t>(MPM_TSK_CTRL));
  tsk_usr_release_smphr(35);
  kf::smphr_hold(35, 34);
  EXPECT_NE(tsk_usr_reserve_avbl_smphr(35), 0u);
  kf::smphr_hold(35, -1);
  EXPECT_EQ(tsk_usr_reserve_smphr2(36, 100), 0u);
  tsk_usr_release_smphr(36);
}

TEST_F(MpmSvcRgn, RotatedCopyMarginsAndTheRouteApproachAirport) {
  const struct {
    int16_t a, b, deg, dx;
  } rows[] = {
      {20, 60, 0, 0},     // on an axis
      {20, 60, 45, 40},   // 20 x (45 x 2 / 45)
      {20, 60, 30, 20},   // 20 x (30 x 2 / 45 = 1)
      {20, 60, 60, 20},   // folded to 30
      {20, 60, 135, 40},  // 135 mod 90 = 45
      {20, 60, -45, 40},  // a negative angle folds the same way
      {20, 50, 45, 20},   // ratio 2.5 taken as 2
      {20, 20, 45, 0},    // square
      {0, 60, 45, 0},     // no smaller side: no margin rather than a division by zero
  };
  for (const auto& r : rows) {
    int16_t size = -1, dx = -1, dy = -1;
    cdp_rot_margins(&size, r.a, r.b, &dx, &dy, r.deg);
    EXPECT_EQ(size, r.a);
    EXPECT_EQ(dx, r.dx) << r.a << " " << r.b << " " << r.deg;
    EXPECT_EQ(dy, 0);
  }
  EXPECT_EQ(udb_intf_get_rte_appr_apt(0), 0x3FFFFu) << "no route memory";
}

}  // namespace
