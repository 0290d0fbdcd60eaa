// The engine data client (fuel flows, tank quantities through their calibration tables, totals
// and the fuel remaining), and the readers of the value and position utilities that sit on the
// sensor and engine/airframe inputs.
#include "iop_eis_intf.h"

#include "utl_posn.h"
#include "utl_val_rdr.h"
#include "snsr_fixture.h"

namespace {

using kf::IOP_STORE_B;
using kf::IOP_STORE_C;

// Fixture with store C alone. Tests that also need store B build it themselves, and each test
// configures the inputs it uses, because an unconfigured input reads as a failure even when its
// packet holds a value.
class EisIntf : public SnsrTest {
 protected:
  void SetUp() override {
    SnsrTest::SetUp();
    std::vector<kf::iop_pkt> c = pkts({80, 105, 65, 66, 120, 121, 122, 123, 465, 466, 774, 775, 455});
    // These four packets hold one byte each. The accumulator test sets them all to 1 to turn the
    // ground decision.
    for (uint16_t id : {394, 395, 675, 676}) c.push_back({id, 1});
    c.push_back({1009, 1});
    c.push_back({1010, 1});
    ASSERT_NE(kf::iop_build_store(IOP_STORE_C, c), nullptr);
    // Engine 1 takes the 2 and engine 2 the 3: a raw 5.0 on packet 80 becomes 10, and a raw 4.0 on
    // packet 105 becomes 12. With the clamp of 10, the smallest raw value engine 1 keeps is
    // exactly 5.0.
    kf::reg_set(IOP_EIS_TAG_FFLOW_COEFF, floats({2, 0, 3, 0}));
    reg(IOP_EIS_TAG_FFLOW_CLAMP, 10.0f);
  }
  // A calibration table of (quantity, sensor) points.
  static iop_eis_fuel_cal_tbl table(std::initializer_list<std::pair<float, float>> pts) {
    // Zeroing the table makes count start at 0, so it serves as the index of the next free point.
    // The list must not hold more points than pts has room for.
    iop_eis_fuel_cal_tbl t = {};
    for (const auto& p : pts) {
      t.pts[t.count].qty = p.first;
      t.pts[t.count].snsr = p.second;
      ++t.count;
    }
    return t;
  }
};

TEST_F(EisIntf, FuelFlowAtTheClampIsKeptBelowItZero) {
  float v = -5;
  EXPECT_FALSE(iop_eis_get_eng1_fflow(&v)) << "not configured";
  EXPECT_EQ(v, -5);
  iop_zok_cnfg_set_cnfgd(20);
  EXPECT_FALSE(iop_eis_get_eng1_fflow(&v)) << "no value";
  put_f(IOP_STORE_C, 80, 5.0f);
  ASSERT_TRUE(iop_eis_get_eng1_fflow(&v));
  EXPECT_EQ(v, 10.0f);
  // 4.99 * 2 = 9.98 is just under the clamp, so the flow reads 0 and the call still succeeds.
  put_f(IOP_STORE_C, 80, 4.99f);
  ASSERT_TRUE(iop_eis_get_eng1_fflow(&v));
  EXPECT_EQ(v, 0.0f);
  EXPECT_TRUE(logged().empty());

  iop_zok_cnfg_set_cnfgd(45);
  // State 0 takes engine 1 out of the sum. The total still succeeds with 3 * 4 = 12, so one
  // missing engine does not fail it. Once packet 80 is good again, 6 * 2 adds another 12.
  put_f(IOP_STORE_C, 80, 1.0f, 0);
  put_f(IOP_STORE_C, 105, 4.0f);
  ASSERT_TRUE(iop_eis_get_ttl_fflow(&v));
  EXPECT_EQ(v, 12.0f) << "only engine 2";
  put_f(IOP_STORE_C, 80, 6.0f);
  ASSERT_TRUE(iop_eis_get_ttl_fflow(&v));
  EXPECT_EQ(v, 24.0f);

  // Deleting the coefficient is not a failed read: the getter returns true with 0, and the single
  // log record is what tells this apart from a real zero flow.
  kf::reg_del(IOP_EIS_TAG_FFLOW_COEFF);
  ASSERT_TRUE(iop_eis_get_eng1_fflow(&v));
  EXPECT_EQ(v, 0.0f) << "a missing coefficient is reported and reads 0";
  EXPECT_EQ(logged().size(), 1u);
}

TEST_F(EisIntf, UncalibratedTankNeedsEveryConfiguredSensor) {
  iop_zok_cnfg_set_cnfgd(152);
  iop_zok_cnfg_set_cnfgd(153);
  float v = 5;
  EXPECT_FALSE(iop_eis_get_alt_left_fuel_qty(&v));
  EXPECT_EQ(v, -1.0f) << "set to -1 first";
  EXPECT_FALSE(iop_eis_get_alt_ttl_fuel_qty(&v));
  // Only the left sensor has a value now. The total leaves out a side that cannot be read instead
  // of failing, so it equals the left quantity until packet 466 arrives as well.
  put_f(IOP_STORE_C, 465, 30.0f);
  ASSERT_TRUE(iop_eis_get_alt_ttl_fuel_qty(&v));
  EXPECT_EQ(v, 30.0f);
  put_f(IOP_STORE_C, 466, 12.5f);
  ASSERT_TRUE(iop_eis_get_alt_ttl_fuel_qty(&v));
  EXPECT_EQ(v, 42.5f);
  const uint32_t none[] = {153};
  // Resetting the configuration leaves the packets in the store, so 466 still holds 12.5. The two
  // failures below therefore come from the configuration and not from a missing value.
  iop_zok_cnfg_init();
  EXPECT_FALSE(iop_eis_calc_fuel_qty(none, nullptr, &v, 1)) << "no sensor configured";
  EXPECT_FALSE(iop_eis_get_alt_right_fuel_qty(&v)) << "a readable but unconfigured sensor";
}

// The sensors are clamped one by one, then added, and the sum is looked up in the table. Sum 25
// lies between sensor points 5 and 50, giving 10 + (25 - 5) / (50 - 5) * 90 = 50; sum 75 gives 100
// + 25 / 50 * 100 = 150. Outside the table the nearest end point's quantity is used, with no
// extrapolation.
TEST_F(EisIntf, CalibratedTankThroughItsTable) {
  const uint32_t cntr[] = {58, 59};
  kf::reg_set(6091, floats({100, 0, 100, 0}));   // {upper, lower} of both centre sensors
  iop_zok_cnfg_set_cnfgd(58);
  iop_zok_cnfg_set_cnfgd(59);
  const iop_eis_fuel_cal_tbl asc = table({{10, 5}, {100, 50}, {200, 100}});
  // The same points in reverse, since a table may run in either direction and must give the same
  // quantities.
  const iop_eis_fuel_cal_tbl desc = table({{200, 100}, {100, 50}, {10, 5}});
  // Packet 121 is left without a value on purpose. A configured sensor that cannot be read fails
  // the whole tank, as a partial sum would look like a lower quantity.
  put_f(IOP_STORE_C, 120, 20.0f);
  float v = 0;
  EXPECT_FALSE(iop_eis_calc_fuel_qty(cntr, &asc, &v, 2));
  EXPECT_EQ(v, -1.0f) << "one of two sensors unreadable";
  const struct {
    float a, b, want;
  } cases[] = {
      {20, 5, 50},     // sum 25: between (5, 10) and (50, 100)
      {40, 35, 150},   // sum 75
      {80, 90, 200},   // sum 170, above the top: its quantity
      {1, 1, 10},      // sum 2, below the bottom
      {150, 0, 200},   // the first sensor clamped to its upper limit 100
  };
  for (const auto& c : cases) {
    put_f(IOP_STORE_C, 120, c.a);
    put_f(IOP_STORE_C, 121, c.b);
    for (const iop_eis_fuel_cal_tbl* t : {&asc, &desc}) {
      ASSERT_TRUE(iop_eis_calc_fuel_qty(cntr, t, &v, 2)) << c.a;
      EXPECT_FLOAT_EQ(v, c.want) << c.a << " " << c.b;
    }
  }
  // The stored table of the centre tank.
  kf::reg_set(IOP_EIS_TAG_CAL_CNTR, raw(asc));
  // The last case left 150 and 0 in the packets, so the pair with sum 25 is put back before the
  // stored table is tried.
  put_f(IOP_STORE_C, 120, 20.0f);
  put_f(IOP_STORE_C, 121, 5.0f);
  ASSERT_TRUE(iop_eis_get_cntr_fuel_qty(&v));
  EXPECT_FLOAT_EQ(v, 50);
  ASSERT_TRUE(iop_eis_get_ttl_fuel_qty(&v)) << "left and right are not configured";
  EXPECT_FLOAT_EQ(v, 50);

  const uint32_t bad[] = {58, 70};
  // Each read of a store reserves a semaphore, so an unchanged count of reservations shows that
  // the input list was refused before any access.
  size_t reads = kf::smphr_reserves().size();
  EXPECT_FALSE(iop_eis_calc_fuel_qty(bad, &asc, &v, 2));
  EXPECT_EQ(kf::smphr_reserves().size(), reads) << "input 70: false before anything is read";
}

// The result is the start quantity less the fuel used, floored at 0. Without a start quantity the
// invalid value 9.9e24 itself is returned, so callers must test for it.
TEST_F(EisIntf, FuelRemainingIsNeverNegative) {
  EXPECT_EQ(iop_eis_get_fuel_rmng(), 9.9e24f);
  reg(IOP_EIS_TAG_FUEL_START, 100.0f);
  // The invalid 9.9e24 is subtracted like any other number, and the floor turns the huge negative
  // result into 0.
  EXPECT_EQ(iop_eis_get_fuel_rmng(), 0.0f) << "fuel used invalid (9.9e24)";
  reg(TAG_FUEL_USED, 30.0f);
  EXPECT_EQ(iop_eis_get_fuel_rmng(), 70.0f);
  reg(TAG_FUEL_USED, 150.0f);
  EXPECT_EQ(iop_eis_get_fuel_rmng(), 0.0f);
  float v = 0;
  put_f(IOP_STORE_C, 66, 27.5f);
  ASSERT_TRUE(iop_eis_get_item5(&v));
  EXPECT_EQ(v, 27.5f);
  EXPECT_FALSE(iop_eis_get_item4(&v));
}

// Packets 774 and 775 are both required. The other two pressures are optional, and their defaults
// depend on whether the aircraft is on the ground.
TEST_F(EisIntf, AccumulatorPressureReadsItsInputsAndFallsBackByTheGroundDecision) {
  ASSERT_NE(kf::iop_build_store(IOP_STORE_B, pkts({117, 118, 96, 97})), nullptr);
  float p = 1;
  EXPECT_FALSE(utl_calc_accu_pres(&p));
  put_f(IOP_STORE_C, 774, 1.0e7f);
  EXPECT_FALSE(utl_calc_accu_pres(&p)) << "input 202 missing";
  put_f(IOP_STORE_C, 775, 20.0f);
  ASSERT_TRUE(utl_calc_accu_pres(&p));
  EXPECT_EQ(p, utl_calc_accu_pres_from(1.0e7f, 20.0f, 17857.426f, 84667.64f)) << "in the air: the defaults";
  for (uint16_t id : {394, 395, 675, 676}) kf::iop_store_pkt(IOP_STORE_C, id, kf::bytes{1});
  ASSERT_TRUE(utl_calc_accu_pres(&p));
  EXPECT_EQ(p, utl_calc_accu_pres_from(1.0e7f, 20.0f, 59501.773f, 105007.18f)) << "on the ground";
  // Real pressures replace both defaults even though the ground packets are still set.
  put_f(IOP_STORE_B, 117, 101325.0f);
  put_f(IOP_STORE_C, 455, 90000.0f);   // the cabin pressure, input 117
  ASSERT_TRUE(utl_calc_accu_pres(&p));
  EXPECT_EQ(p, utl_calc_accu_pres_from(1.0e7f, 20.0f, 101325.0f, 90000.0f));
}

// Packet 96 answers while no selection record is stored. A failed read leaves the caller's value
// alone.
TEST_F(EisIntf, HeadingIsItem10OfTheSelectedSource) {
  ASSERT_NE(kf::iop_build_store(IOP_STORE_B, pkts({96, 97})), nullptr);
  int32_t h = 5;
  EXPECT_FALSE(iop_ahrs_get_hdg_scir(0, &h));
  EXPECT_EQ(h, 5);
  kf::iop_store_pkt(IOP_STORE_B, 96, raw(int32_t{0x40000000}));
  kf::iop_store_pkt(IOP_STORE_B, 97, raw(int32_t{-0x20000000}));
  ASSERT_TRUE(iop_ahrs_get_hdg_scir(0, &h));
  EXPECT_EQ(h, 0x40000000);
  kf::bytes rec(36, 0);
  // Byte 10 of record 9102 picks the source for this item: 1 moves the heading from packet 96 to
  // 97.
  rec[10] = 1;
  kf::reg_set(9102, rec);
  ASSERT_TRUE(iop_ahrs_get_hdg_scir(0, &h));
  EXPECT_EQ(h, -0x20000000);
}

// One call sends two messages to 27: the data (0x8000), then a request for the same packet
// (0x8001). The packet id sits at bytes 10 and 11 of the first but at bytes 4 and 5 of the second,
// low byte first.
TEST_F(EisIntf, SendAndRequestOfAPacketOfStoreC) {
  kf::iop_store_pkt(IOP_STORE_C, 1009, kf::bytes{0});   // a fixed-size packet goes out at its stored size
  kf::clear_sends();
  const uint8_t b = 0x5A;
  iohub_c_pkt_send_rqst(0, &b);
  ASSERT_EQ(kf::sends().size(), 2u);
  const kf::sent& m = kf::sends()[0];
  EXPECT_EQ(m.to, 27u);
  EXPECT_EQ(m.op(), 0x8000);
  EXPECT_EQ(m.data.at(5), 1) << "state 1";
  EXPECT_EQ(m.data.at(6), 0) << "fixed size";
  EXPECT_EQ(m.data.at(8) | m.data.at(9) << 8, 1) << "one byte";
  EXPECT_EQ(m.data.at(10) | m.data.at(11) << 8, 1009);
  EXPECT_EQ(m.data.at(16), 0x5A);
  const kf::sent& r = kf::sends()[1];
  EXPECT_EQ(r.to, 27u);
  EXPECT_EQ(r.op(), 0x8001);
  EXPECT_EQ(r.data.at(4) | r.data.at(5) << 8, 1009);
  EXPECT_EQ(r.u32(8), 0xC0FFFFu);
  kf::clear_sends();
  // Arguments 0 and 1 stand for packets 1009 and 1010, while 42 is used as the packet id itself.
  // With two messages per call, the second call's data is at index 2.
  iohub_c_pkt_send_rqst(1, &b);
  iohub_c_pkt_send_rqst(42, &b);
  ASSERT_EQ(kf::sends().size(), 4u);
  EXPECT_EQ(kf::sends()[0].data.at(10) | kf::sends()[0].data.at(11) << 8, 1010);
  EXPECT_EQ(kf::sends()[2].data.at(10) | kf::sends()[2].data.at(11) << 8, 42);
}

TEST_F(EisIntf, EngineCommandsGoAsPackets1009And1010) {
  kf::iop_store_pkt(IOP_STORE_C, 1009, kf::bytes{0});
  kf::iop_store_pkt(IOP_STORE_C, 1010, kf::bytes{0});
  kf::clear_sends();
  // Engine 2 goes to packet 1010 and engine 1 to 1009, with the command in byte 16. The calls run
  // in reverse order, so a fixed order of packets would not pass.
  iohub_c_send_eng_cmd(2, 1);
  iohub_c_send_eng_cmd(1, 0);
  ASSERT_EQ(kf::sends().size(), 4u);
  EXPECT_EQ(kf::sends()[0].data.at(10) | kf::sends()[0].data.at(11) << 8, 1010);
  EXPECT_EQ(kf::sends()[0].data.at(16), 1);
  EXPECT_EQ(kf::sends()[1].u32(8), 0xC0FFFFu);
  EXPECT_EQ(kf::sends()[2].data.at(10) | kf::sends()[2].data.at(11) << 8, 1009);
  EXPECT_EQ(kf::sends()[2].data.at(16), 0);
  kf::clear_sends();
  // Engine numbers other than 1 and 2 send nothing at all, neither data nor request.
  for (uint8_t e : {0, 3, 255}) iohub_c_send_eng_cmd(e, 1);
  EXPECT_TRUE(kf::sends().empty());
}

}  // namespace
