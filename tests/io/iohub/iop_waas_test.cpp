// The WAAS receivers in I/O process B on the kernel test double: the figure of merit and the
// receiver choice with its one-second hold, and the records that reach the position task only
// from the selected receiver and only when usable.
#include <cmath>
#include <cstring>

#include "gps_pvt.h"
#include "iohub_fixture.h"
#include "iop_sensor_select.h"
#include "iop_waas.h"
#include "pvt_io_prj.h"

namespace {

using kf::bytes;

// The defaults give a record that passes the range checks and costs no merit bit; each test spoils
// one field. Track must be below a full turn in radians and altitude must be a number.
bytes pvt_rec(uint8_t sts = 0, uint16_t fix = PVT_NO_SOLN, float trk = 1.0f, float alt = 300.0f) {
  bytes p(60, 0);
  utl_put_le16(&p[0], fix);
  p[2] = sts;
  const double lat = 0.7, lon = -1.6;
  memcpy(&p[8], &lat, 8);
  memcpy(&p[16], &lon, 8);
  memcpy(&p[24], &alt, 4);
  memcpy(&p[40], &trk, 4);
  return p;
}

// Status is at byte 1 here, not byte 2 as in the position record. The limit at byte 4 must be
// finite and not negative to be passed on.
bytes integ_rec(uint8_t sts = 0, float hpl = 20.0f) {
  bytes p(200, 0);   // the store's row; the record is its first 40 bytes
  p[1] = sts;
  memcpy(&p[4], &hpl, 4);
  return p;
}

class waas_fx : public iohub_fx {
 protected:
  void SetUp() override {
    iohub_fx::SetUp();
    const uint32_t present = IOP_LRU_PFD1 | IOP_LRU_PFD2 | IOP_LRU_MFD1;
    kf::var_set(25, &present, 4);
    ctx = start_b();
    gps_pvt_reset_mapping();
    kf::pvt_build_region();
    // Fills both selection records before the init: receiver 1 (index 0) in the first, receiver 2
    // (index 1) in the second. sel() reads the first.
    kf::reg_set(iop_sensor_select_get_reg_id(1, 0), bytes(36, 0));
    kf::reg_set(iop_sensor_select_get_reg_id(1, 1), bytes(36, 1));
    iop_waas_init();
    // Moves past the one-second hold, so a test's first records can already change the choice.
    kf::set_ms(kf::ms() + 2000);
  }
  // No length is passed to the store, so the caller must supply the packet's whole row. An at of 0
  // means the present time.
  void rx(uint16_t id, const bytes& d, uint8_t valid = 1, uint32_t at = 0) {
    iop_hsdb_put(ctx, id, valid, d.data(), at ? at : kf::ms());
    iohub_b_waas_rx_hndlr(id, ctx);
  }
  static uint8_t sel() { return iop_sensor_select_get_selected(1, 0, 0); }
  // Lists only the requests to the position task, in the order they were sent.
  static std::vector<uint16_t> rqsts() {
    std::vector<uint16_t> out;
    for (const kf::sent& s : kf::sends())
      if (s.to == PVT_TSK) out.push_back(s.op());
    return out;
  }
  static bool alert(uint16_t id) {
    for (const kf::alert& a : kf::alerts())
      if (a.id() == id) return true;
    return false;
  }
  hsdb_ctx* ctx = nullptr;
};

TEST_F(waas_fx, FigureOfMeritBits) {
  EXPECT_EQ(0u, iop_waas_fom(ctx, 0)) << "no records";
  struct c {
    uint8_t integ_sts, pvt_sts;
    uint16_t fix;
    uint32_t fom;
  } cases[] = {{0, 0, PVT_NO_SOLN, 0x7F}, {0x04, 0, PVT_NO_SOLN, 0x3F}, {0x08, 0, PVT_NO_SOLN, 0x5F},
               {0x02, 0, PVT_NO_SOLN, 0x6F}, {0, 0x20, PVT_NO_SOLN, 0x77}, {0, 0x01, PVT_NO_SOLN, 0x7B},
               {0, 0, PVT_THREE_D, 0x7D},    {0x10, 0, PVT_NO_SOLN, 0x7E}};
  for (const c& k : cases) {
    iop_hsdb_put(ctx, 148, 1, pvt_rec(k.pvt_sts, k.fix).data(), kf::ms());
    iop_hsdb_put(ctx, 150, 1, integ_rec(k.integ_sts).data(), kf::ms());
    EXPECT_EQ(k.fom, iop_waas_fom(ctx, 0)) << std::hex << int{k.integ_sts} << " " << int{k.pvt_sts};
  }
  // The limit is 800 / 2 + 12 = 412 ms, so 413 is too old and 412 still counts. One stale record
  // brings the whole figure to 0, though the position record is fresh.
  iop_hsdb_put(ctx, 150, 1, integ_rec().data(), kf::ms() - 413);
  EXPECT_EQ(0u, iop_waas_fom(ctx, 0)) << "older than half its 800 ms time-out and 12 ms";
  iop_hsdb_put(ctx, 150, 1, integ_rec().data(), kf::ms() - 412);
  EXPECT_EQ(0x7Fu, iop_waas_fom(ctx, 0));
}

TEST_F(waas_fx, BetterReceiverIsChosenAtMostOnceASecond) {
  // Status 0x20 holds receiver 1 at 0x77 against receiver 2's 0x7F.
  rx(148, pvt_rec(0x20));
  rx(150, integ_rec());
  rx(149, pvt_rec());
  rx(151, integ_rec());
  EXPECT_EQ(1, sel()) << "receiver 2 is better";
  const uint32_t t0 = kf::ms();
  kf::set_ms(t0 + 1000);
  rx(149, pvt_rec(0x20));
  rx(148, pvt_rec());
  EXPECT_EQ(1, sel()) << "no second switch within 1000 ms";
  kf::set_ms(t0 + 1001);
  rx(148, pvt_rec());
  // Sent again because the first integrity record is now 1001 ms old, and a stale one would leave
  // receiver 1 with a figure of 0.
  rx(150, integ_rec());
  EXPECT_EQ(0, sel());
}

TEST_F(waas_fx, EqualFiguresKeepThisSidesOwnReceiver) {
  // Starts with receiver 2 selected, so ending at 0 shows a real change and not the fixture's
  // setting.
  kf::reg_set(iop_sensor_select_get_reg_id(1, 0), bytes(36, 1));
  rx(148, pvt_rec());
  rx(150, integ_rec());
  rx(149, pvt_rec());
  rx(151, integ_rec());
  EXPECT_EQ(0, sel());
}

TEST_F(waas_fx, OnlyTheSelectedReceiversUsableRecordsReachThePositionTask) {
  rx(148, pvt_rec());
  rx(150, integ_rec());
  rx(142, bytes(52, 7));
  bytes sts(12, 0);
  sts[2] = 0xAB;
  rx(156, sts);
  // One request for each record, in order of arrival: position, integrity, packet 142 and status.
  EXPECT_EQ((std::vector<uint16_t>{0x800A, 0x8009, 0x8003, 0x800B}), rqsts());
  for (const kf::sent& s : kf::sends()) {
    const bytes body(s.data.begin() + PVT_RQST_HDR, s.data.end());
    if (s.op() == 0x8003) {
      // 4 bytes of kind, low byte first, plus the 52-byte record make 56.
      bytes want(56, 7);
      want[0] = 1;
      want[1] = want[2] = want[3] = 0;
      EXPECT_EQ(want, body) << "kind 1, then the 52-byte record";
    }
    if (s.op() == 0x800B) {
      // Only the two bytes at offset 2 of the 12-byte status record are passed on.
      EXPECT_EQ(bytes({0xAB, 0}), body);
    }
    if (s.op() == 0x8009) {
      // The store's row has 200 bytes, but only the record's 40 may go out.
      EXPECT_EQ(40u, body.size());
    }
  }
  kf::clear_sends();
  rx(149, pvt_rec());   // receiver 2, as good but not this side's
  rx(151, integ_rec());
  rx(143, bytes(52, 7));
  rx(157, bytes(12, 0));
  EXPECT_TRUE(rqsts().empty());
  EXPECT_EQ(0, sel());
  kf::clear_sends();
  // As a float this is just above two pi, so it is refused. Each record in this group has a single
  // defect, so each check is tested by itself.
  rx(148, pvt_rec(0, PVT_NO_SOLN, 6.2831854f));
  rx(148, pvt_rec(0, PVT_NO_SOLN, 1.0f, NAN));
  rx(148, pvt_rec(), 0);
  rx(150, integ_rec(0, INFINITY));
  rx(150, integ_rec(0, -1.0f));
  rx(142, bytes(52, 7), 0);
  EXPECT_TRUE(rqsts().empty()) << "out of range, not a number or invalid";
}

TEST_F(waas_fx, FailedPositionTestAndServiceStatus) {
  rx(148, pvt_rec(0, PVT_THREE_D));   // the position task has no solution
  kf::clear_sends();
  rx(150, integ_rec());
  ASSERT_FALSE(rqsts().empty());
  // The receiver reports a fix that the position task does not have, and 0x8004 must come before
  // any other request once the integrity record is in.
  EXPECT_EQ(0x8004, rqsts()[0]);
  bytes sts(12, 0);
  // Bit 0x100 of the word at 8 in receiver 2's status raises 2029 and leaves 2027 off.
  utl_put_le16(&sts[8], 0x100);
  rx(157, sts);
  EXPECT_TRUE(alert(2029));
  EXPECT_FALSE(alert(2027));
  // Called directly with an id the handler does not serve, which must leave exactly one report.
  iohub_b_waas_rx_hndlr(144, ctx);
  EXPECT_EQ(1u, reports("iop_waas", 291).size());
}

}  // namespace
