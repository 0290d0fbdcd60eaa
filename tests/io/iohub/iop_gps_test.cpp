// The GPS receivers in I/O process C on the kernel test double: the status and position-message
// alerts, the receiver choice by figure of merit with its 1.5 s hold, the position test and the
// requests that hand the selected receiver's state and RAIM result to the position task.
#include <cmath>
#include <cstring>

#include "gps_pvt.h"
#include "iohub_fixture.h"
#include "iop_gps.h"
#include "iop_sensor_select.h"
#include "pvt_io_prj.h"

namespace {

using kf::bytes;

// The packets of receiver 2 have the numbers of receiver 1 plus 17, such as 219 and 236.
enum : uint16_t { STATE1 = 219, STATE2 = 236, STS1 = 220, STS2 = 237, RAIM1 = 216, RAIM2 = 233, MSG1 = 214 };

// A state: byte 3 (0 best), byte 4 (1 best), solution kind at 32, state word (fix type) at 34.
bytes state(uint8_t a = 0, uint8_t b = 1, uint16_t soln = 5, uint16_t fix = PVT_NO_SOLN) {
  bytes s(156, 0);
  s[3] = a;
  s[4] = b;
  utl_put_le16(&s[32], soln);
  utl_put_le16(&s[34], fix);
  return s;
}

class gps_fx : public iohub_fx {
 protected:
  void SetUp() override {
    iohub_fx::SetUp();
    const uint32_t present = IOP_LRU_PFD1 | IOP_LRU_PFD2 | IOP_LRU_MFD1;
    kf::var_set(25, &present, 4);
    ctx = start_c();
    // Must come before the region is built, or the code under test could go on using the mapping
    // of an earlier region.
    gps_pvt_reset_mapping();   // an earlier test's region
    kf::pvt_build_region();
    sel_set(0, 0);
    sel_set(1, 1);
  }
  static void sel_set(uint8_t side, uint8_t src) {
    // All 36 bytes get the same source, so the result does not depend on which entry of the
    // selection is read.
    kf::reg_set(iop_sensor_select_get_reg_id(IOP_GPS_SNSR_KIND, side), bytes(36, src));
  }
  static uint8_t sel(uint8_t side) { return iop_sensor_select_get_selected(IOP_GPS_SNSR_KIND, side, 0); }
  // Without the extra 2000 ms the switch hold, which lasts until 1501 ms, would still block the
  // first choice of a test.
  void start() {
    iop_gps_reset();
    kf::set_ms(kf::ms() + 2000);   // past the start's switch hold
  }
  // Stores the packet and runs its handler, as an arrival on the bus would. A time of 0 stands for
  // the present.
  void rx(uint16_t id, const bytes& d, uint8_t valid = 1, uint32_t at = 0) {
    iop_hsdb_put(ctx, id, valid, d.data(), at ? at : kf::ms());
    iop_gps_rx_hndlr(id, ctx);
  }
  static bool alert(uint16_t id) {
    for (const kf::alert& a : kf::alerts())
      if (a.id() == id) return true;
    return false;
  }
  // The requests to the position task as {code, payload}.
  static std::vector<std::pair<uint16_t, bytes>> pvt_rqsts() {
    std::vector<std::pair<uint16_t, bytes>> out;
    for (const kf::sent& s : kf::sends())
      if (s.to == PVT_TSK) out.push_back({s.op(), bytes(s.data.begin() + PVT_RQST_HDR, s.data.end())});
    return out;
  }
  static size_t rqst_cnt(uint16_t code) {
    size_t n = 0;
    for (const auto& r : pvt_rqsts()) n += r.first == code;
    return n;
  }
  hsdb_ctx* ctx = nullptr;
};

TEST_F(gps_fx, PairTableAndReceiverIndex) {
  EXPECT_EQ(552, iop_gps_pair_id(0, 0));
  EXPECT_EQ(238, iop_gps_pair_id(8, 1));
  // The table has rows 0 to 8 and two receivers; an index outside either gives the no-packet mark.
  EXPECT_EQ(IOP_GPS_NO_PKT, iop_gps_pair_id(9, 0));
  EXPECT_EQ(IOP_GPS_NO_PKT, iop_gps_pair_id(3, 2));
  EXPECT_EQ(0, iop_gps_rcvr_of(220));
  EXPECT_EQ(1, iop_gps_rcvr_of(231));
  EXPECT_TRUE(reports("iop_gps", 756).empty());
  EXPECT_EQ(2, iop_gps_rcvr_of(216)) << "a RAIM result names no receiver here";
  EXPECT_EQ(1u, reports("iop_gps", 756).size());
  iop_gps_rx_hndlr(205, ctx);
  EXPECT_EQ(1u, reports("iop_gps", 509).size()) << "a packet the handler does not serve";
}

TEST_F(gps_fx, StatusRaisesFailOrServiceAndTellsThePositionTaskOfASelectedFailure) {
  // Marks initialisation as ended. Until then a selected receiver's failure raises the alert but
  // is not sent on, as the next test shows.
  const uint8_t init_done = 1;
  kf::var_set(21, &init_done, 1);
  start();
  // Bit 0x04 asks for service, while 0x01, 0x08 and 0x10 raise a failure. Just the failure of a
  // selected receiver is sent to the position task.
  rx(STS1, {0x04, 0, 0, 0});
  EXPECT_TRUE(alert(2027));
  EXPECT_FALSE(alert(2026));
  EXPECT_EQ(0u, rqst_cnt(0x8007));
  rx(STS1, {0x08, 0, 0, 0});
  EXPECT_TRUE(alert(2026));
  EXPECT_FALSE(alert(2027)) << "FAIL clears SERVICE";
  EXPECT_EQ(1u, rqst_cnt(0x8007)) << "GPS 1 is the pilot side's receiver";
  rx(STS1, {0x00, 0, 0, 0});
  EXPECT_TRUE(alert(2026)) << "a good status does not clear FAIL";
  rx(STS2, {0x10, 0, 0, 0});
  EXPECT_TRUE(alert(2028));
  EXPECT_EQ(1u, rqst_cnt(0x8007)) << "GPS 2 is not selected on this side";
  rx(STS2, {0x04, 0, 0, 0}, 0);
  EXPECT_FALSE(alert(2029)) << "an invalid status changes nothing";
  rx(MSG1, {0, 0, 0, 1, 0, 0, 0, 0});
  EXPECT_TRUE(alert(2027)) << "a position message with byte 3 set asks for service";
  // The failure alert stays through a reset, while the service alert is cleared.
  iop_gps_reset();
  EXPECT_FALSE(alert(2027)) << "start-up clears the service alerts";
  EXPECT_TRUE(alert(2026));
}

TEST_F(gps_fx, FailureBeforeInitialisationEndsIsNotSent) {
  start();
  rx(STS1, {0x01, 0, 0, 0});
  EXPECT_TRUE(alert(2026));
  EXPECT_EQ(0u, rqst_cnt(0x8007));
}

TEST_F(gps_fx, EqualFiguresKeepEachSidesOwnReceiver) {
  for (uint32_t unit : {4u, 2u}) {
    SCOPED_TRACE(unit);
    set_unit(unit);
    const uint8_t side = unit == 2 ? 1 : 0;
    // Starting with the wrong receiver forces a real switch; with its own selected, the test would
    // pass even if no choice were made.
    sel_set(side, side ? 0 : 1);   // the other side's receiver selected
    start();
    rx(STATE1, state());
    rx(STATE2, state());
    EXPECT_EQ(side, sel(side));
  }
}

TEST_F(gps_fx, StateOlderThanHalfItsTimeOutCountsZero) {
  // GPS 1 has the better state but it was stored before GPS 2's; GPS 2 wins once GPS 1's is
  // older than 2000 ms (and the 12 ms slack).
  for (uint32_t age : {2012u, 2013u}) {
    SCOPED_TRACE(age);
    sel_set(0, 0);
    start();
    // Stored without running the handler, so the choice is made once, when the state of GPS 2
    // arrives with a worse figure.
    iop_hsdb_put(ctx, STATE1, 1, state(0, 1).data(), kf::ms() - age);
    rx(STATE2, state(1, 1));
    EXPECT_EQ(age == 2012 ? 0 : 1, sel(0));
  }
}

TEST_F(gps_fx, NoSecondSwitchWithin1501Ms) {
  start();
  rx(STATE1, state(1));
  rx(STATE2, state(0));
  ASSERT_EQ(1, sel(0)) << "GPS 2 is better";
  const uint32_t t0 = kf::ms();
  // Both states are sent again at each time, so neither is too old and the hold alone keeps GPS 2
  // selected although GPS 1 is now better.
  for (uint32_t dt : {1000u, 1500u}) {
    kf::set_ms(t0 + dt);
    rx(STATE2, state(1));
    rx(STATE1, state(0));
    EXPECT_EQ(1, sel(0)) << dt << " ms after the switch";
  }
  kf::set_ms(t0 + 1501);
  rx(STATE1, state(0));
  EXPECT_EQ(0, sel(0));
}

TEST_F(gps_fx, OnlyTheSelectedReceiversUsableStateGoesToThePositionTask) {
  start();
  const bytes s1 = state(), s2 = state(0, 1, 4);
  rx(STATE1, s1);
  rx(STATE2, s2);
  auto r = pvt_rqsts();
  ASSERT_EQ(1u, r.size());
  EXPECT_EQ(0x8001, r[0].first);
  EXPECT_EQ(s1, r[0].second) << "the whole 156-byte state of GPS 1";
  // Each row spoils one number of a good state, at the given byte offset and as a double or a
  // float. The first is just above two pi; the others are NaN, infinite or far out of range.
  struct bad {
    uint32_t at;
    bool dbl;
    double v;
  } cases[] = {{108, true, 6.2831853071797}, {132, true, NAN}, {116, true, -7.0}, {36, false, INFINITY},
               {72, false, NAN}};
  for (const bad& c : cases) {
    SCOPED_TRACE(c.at);
    kf::clear_sends();
    bytes s = state();
    if (c.dbl)
      memcpy(&s[c.at], &c.v, 8);
    else {
      const float f = static_cast<float>(c.v);
      memcpy(&s[c.at], &f, 4);
    }
    rx(STATE1, s);
    EXPECT_EQ(0u, rqst_cnt(0x8001));
  }
  kf::clear_sends();
  bytes edge = state();
  // The limit is two pi rounded up in the 13th decimal: 6.2831853071796 is accepted with either
  // sign, while 6.2831853071797 above is refused.
  const double lim = -6.2831853071796;
  memcpy(&edge[124], &lim, 8);
  rx(STATE1, edge);
  EXPECT_EQ(1u, rqst_cnt(0x8001)) << "the range includes its ends";
  kf::clear_sends();
  rx(STATE1, state(), 0);
  EXPECT_TRUE(pvt_rqsts().empty()) << "an invalid state is neither tested nor sent";
}

TEST_F(gps_fx, FailedPositionTestNamesTheReceiver) {
  start();
  rx(STATE1, state(0, 1, 5));
  // The worse figure keeps GPS 2 unselected. Its three-dimensional fix disagrees with the position
  // task, which shows that the position test also covers a receiver that is not selected.
  rx(STATE2, state(1, 1, 5, PVT_THREE_D));   // the position task has no solution
  auto r = pvt_rqsts();
  ASSERT_EQ(2u, r.size());
  EXPECT_EQ(0x8001, r[0].first) << "GPS 1's state, selected";
  EXPECT_EQ(0x8004, r[1].first);
  EXPECT_EQ(bytes{1}, r[1].second);
}

TEST_F(gps_fx, RaimResultOfTheSelectedReceiverOnly) {
  start();
  rx(RAIM2, {1, 2, 3, 4});
  EXPECT_TRUE(pvt_rqsts().empty());
  rx(RAIM1, {0xD4, 0xC3, 0xB2, 0xA1});
  auto r = pvt_rqsts();
  ASSERT_EQ(1u, r.size());
  EXPECT_EQ(0x8003, r[0].first);
  // The payload has a fixed 56 bytes: four for the kind, then the result. The four bytes received
  // are the value 0xA1B2C3D4, lowest byte first.
  bytes want(56, 0);
  utl_put_le32(&want[4], 0xA1B2C3D4u);
  EXPECT_EQ(want, r[0].second) << "kind 0, then the result";
}

// The position test against the position task's region.
TEST_F(gps_fx, PositionTestComparesFixAndPosition) {
  uint8_t* p = kf::pvt_build_region();
  kf::put_u16(p, PVT_OFS_FIX, PVT_THREE_D);
  kf::put_f64(p, PVT_OFS_LAT, 0.75);
  kf::put_f64(p, PVT_OFS_LON, -1.6);
  // Builds a 12-byte record: the fix type at 0, latitude at 4 and longitude at 8, both as floats
  // in radians.
  auto rec = [](uint16_t fix, float lat, float lon) {
    bytes r(12, 0);
    utl_put_le16(&r[0], fix);
    memcpy(&r[4], &lat, 4);
    memcpy(&r[8], &lon, 4);
    return r;
  };
  struct c {
    uint8_t prdctn;
    bytes r;
    // The fix types must match in every case. Positions are compared when the flag is 1, with a
    // tolerance of 0.5: latitude 0.75 + 0.5 = 1.25 passes and 1.2501 fails. A position of zeros
    // passes although it is further away, and NaN fails.
    bool agrees;
  } cases[] = {{0, rec(PVT_THREE_D, 0, 0), true},   {0, rec(PVT_TWO_D, 0, 0), false},
               {1, rec(PVT_THREE_D, 0, 0), true},   {1, rec(PVT_THREE_D, 1.25f, -1.1f), true},
               {1, rec(PVT_THREE_D, 1.2501f, -1.6f), false}, {0, rec(PVT_THREE_D, 1.2501f, -1.6f), true},
               {1, rec(PVT_THREE_D, NAN, -1.6f), false}};
  for (const c& k : cases) {
    p[PVT_PRDCTN_VLD_OFST] = k.prdctn;
    EXPECT_EQ(k.agrees, gps_pvt_agrees(0, k.r.data())) << int{k.prdctn} << " " << utl_get_le16(&k.r[0]);
  }
  EXPECT_FALSE(gps_pvt_agrees(2, rec(PVT_THREE_D, 0, 0).data()));
  // Another holder makes the reserve fail, and the test then has to answer no instead of reading
  // the region without the semaphore.
  kf::smphr_hold(PVT_INTF_SMPHR, 5);
  EXPECT_FALSE(gps_pvt_agrees(0, rec(PVT_THREE_D, 0, 0).data())) << "semaphore 44 not had";
  EXPECT_FALSE(kf::smphr_reserves().empty());
  EXPECT_EQ(60000, kf::smphr_reserves().back().timeout);
  size_t n = 0;
  for (const HWM_err_rprt_type& r : kf::logs()) n += strcmp(r.file_name, "gps_pvt") == 0;
  EXPECT_EQ(1u, n);
  kf::smphr_hold(PVT_INTF_SMPHR, -1);
}

TEST_F(gps_fx, MissingStateRowIsReported) {
  // A store without the second receiver's state row: the choice is skipped with a report.
  EXPECT_TRUE(reports("iop_gps", 659).empty());
  start();
  // The changed table belongs to a copy of the context, so the fixture's own table keeps its row.
  // The vector has to live as long as the copy, which points into it.
  hsdb_ctx copy = *ctx;
  std::vector<uint16_t> ids(ctx->id_tbl, ctx->id_tbl + ctx->id_cnt);
  ids[STATE2] = HSDB_NO_ROW;
  copy.id_tbl = ids.data();
  iop_hsdb_put(ctx, STATE1, 1, state().data(), kf::ms());
  iop_gps_rx_hndlr(STATE1, &copy);
  EXPECT_EQ(1u, reports("iop_gps", 659).size());
}

}  // namespace
