// Sensor selection writes and their write rule, the sensor packets by kind, the averaged heading,
// further air-data items, the GPS status with its refresh request and I/O process D's packet 26.
#include <cmath>

#include "iohub_pkt_intf.h"
#include "iop_air_intf.h"
#include "iop_gps_intf.h"
#include "iop_sensor_select.h"
#include "iop_snsr_kind.h"
#include "rmdr_a_fixture.h"

namespace {

class SnsrRmdr : public RmdrTest {
 protected:
  void SetUp() override {
    RmdrTest::SetUp();
    // The clock starts at 100000 ms so that the GPS test can back-date a packet by up to 5000 ms
    // and still get a time above zero.
    kf::set_ms(100000);
  }
  static void set_lru(uint32_t lru) { kf::var_set(35, &lru, 4); }
  // Each call replaces the whole mask, so a display left out of the bits counts as absent from
  // then on.
  static void set_present(uint32_t bits) { kf::var_set(25, &bits, 4); }
  static void set_excl(uint32_t mask) {
    uint8_t* d = kf::iop_build_region(IOHUB_CNFG_INTF_PATH, 4);
    memcpy(d, &mask, 4);
  }
  // Degrees become a signed binary angle in which 180 degrees is 2^31: 90 gives 0x40000000. 180
  // itself does not fit an int32_t, so the value goes through uint32_t and wraps to the same bit
  // pattern as -180.
  static int32_t sc(double deg) { return static_cast<int32_t>(static_cast<uint32_t>(std::llround(deg / 180.0 * 2147483648.0))); }
};

TEST_F(SnsrRmdr, OnlyTheFirstQualifyingDisplayOfASideWritesItsRecord) {
  kf::reg_set(9102, kf::bytes(36, 0));
  set_excl(0);
  // MFD1 with PFD1 present and not excluded: PFD1 decides, so MFD1 writes nothing.
  set_lru(IOP_LRU_MFD1);
  set_present(IOP_LRU_PFD1 | IOP_LRU_MFD1);
  EXPECT_FALSE(iop_sensor_select_may_write(0));
  EXPECT_FALSE(iop_sensor_select_store(0, 0, 1, false));
  EXPECT_EQ(kf::reg_get(9102), kf::bytes(36, 0));
  // The write log is checked as well as the record, since rewriting the same bytes would leave the
  // record looking untouched.
  EXPECT_TRUE(kf::reg_writes().empty());
  // With force it writes every slot of the kind's run: items 0..33, not 34 and 35.
  EXPECT_TRUE(iop_sensor_select_store(0, 0, 1, true));
  kf::bytes want(36, 1);
  want[34] = want[35] = 0;
  EXPECT_EQ(kf::reg_get(9102), want);
  // Nothing changes: nothing is written even with force.
  size_t writes = kf::reg_writes().size();
  EXPECT_FALSE(iop_sensor_select_store(0, 0, 1, true));
  EXPECT_EQ(kf::reg_writes().size(), writes);

  // Each row sets all three inputs again, so the rows do not depend on one another. A display that
  // is absent or excluded no longer decides for its side; once none is left to decide, as in the
  // last two rows, the asking unit may write.
  struct {
    uint32_t me, present, excl;
    uint8_t side;
    bool may;
  } rules[] = {
      {IOP_LRU_MFD1, IOP_LRU_MFD1, 0, 0, true},                              // PFD1 absent
      {IOP_LRU_MFD1, IOP_LRU_PFD1 | IOP_LRU_MFD1, IOP_LRU_PFD1, 0, true},     // PFD1 excluded
      {IOP_LRU_PFD1, IOP_LRU_PFD1 | IOP_LRU_MFD1, IOP_LRU_PFD1, 0, true},     // excluded but itself
      {IOP_LRU_PFD2, IOP_LRU_PFD1 | IOP_LRU_MFD1, 0, 0, false},               // side 0 is PFD1's
      {IOP_LRU_MFD1, IOP_LRU_PFD2, 0, 1, false},                              // side 1 is PFD2's
      {IOP_LRU_MFD1, IOP_LRU_PFD2, IOP_LRU_PFD2, 1, true},                    // none qualifies
      {IOP_LRU_MFD1, 0, 0, 0, true},
  };
  for (const auto& r : rules) {
    set_lru(r.me);
    set_present(r.present);
    set_excl(r.excl);
    EXPECT_EQ(iop_sensor_select_may_write(r.side), r.may) << r.me << " " << r.present << " " << r.excl;
  }
  // PFD1 absent: MFD1 writes side 0, and the selection is re-evaluated.
  set_lru(IOP_LRU_MFD1);
  set_present(IOP_LRU_MFD1);
  // The forced store above left items 0..33 at 1, so an all-zero record shows that the whole run
  // was written back. No force is needed here, because MFD1 is now the only display present.
  EXPECT_EQ(iop_sensor_select_set_src(0, 0, 0), 0);
  EXPECT_EQ(kf::reg_get(9102), kf::bytes(36, 0));
  // Kind 1's run is items 2..8 and 1 of the second record.
  kf::reg_set(9105, kf::bytes(36, 0));
  // The tags used here follow 9102 + 2 * kind + side, so kind 1 on side 1 is 9105. PFD2 is absent
  // too, which lets MFD1 write side 1.
  EXPECT_EQ(iop_sensor_select_set_src(1, 1, 1), 1);
  kf::bytes k1(36, 0);
  for (int i = 1; i <= 8; ++i) k1[i] = 1;
  EXPECT_EQ(kf::reg_get(9105), k1);
  // An unreadable record writes nothing.
  kf::reg_del(9104);
  EXPECT_FALSE(iop_sensor_select_store(1, 0, 1, true));
  EXPECT_FALSE(kf::reg_has(9104));
}

TEST_F(SnsrRmdr, KindPacketsSourcesAndTheSelectedPacket) {
  // For kind 2, packet 211 belongs to source 0 and 228 to source 1. The answer 2 means neither,
  // and an unknown kind gets it too.
  EXPECT_EQ(iop_snsr_kind_src_of_pkt(2, 228), 1);
  EXPECT_EQ(iop_snsr_kind_src_of_pkt(2, 211), 0);
  EXPECT_EQ(iop_snsr_kind_src_of_pkt(2, 300), 2);
  EXPECT_EQ(iop_snsr_kind_src_of_pkt(9, 1), 2);
  ASSERT_NE(iop_snsr_kind_pkts_fwd(0), nullptr);
  EXPECT_EQ(iop_snsr_kind_pkts_fwd(0)[1], 557);
  EXPECT_EQ(iop_snsr_kind_pkts(9), nullptr);

  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_C, {{219, 4}, {236, 4}}), nullptr);
  // The first byte names the packet: 1 can only come from 219, the packet of source 0, and 2 only
  // from 236, the packet of source 1.
  kf::iop_store_pkt(kf::IOP_STORE_C, 219, {1, 0, 0, 0});
  kf::iop_store_pkt(kf::IOP_STORE_C, 236, {2, 0, 0, 0});
  set_lru(IOP_LRU_PFD2);   // side 1: the record of tag 9105
  uint8_t buf[IOP_PKT_DATA_MAX] = {};
  EXPECT_EQ(iop_snsr_get_slot_src(6), 0) << "no record";
  EXPECT_TRUE(iop_snsr_get_sel_pkt(6, buf));
  EXPECT_EQ(buf[0], 1);
  kf::bytes rec(36, 0);
  rec[6] = 1;
  kf::reg_set(9105, rec);
  EXPECT_EQ(iop_snsr_get_slot_src(6), 1);
  // The record has 36 slots, 0..35, so slot 36 is one past its end and falls back to source 0, as
  // a missing record does.
  EXPECT_EQ(iop_snsr_get_slot_src(36), 0);
  EXPECT_TRUE(iop_snsr_get_sel_pkt(6, buf));
  EXPECT_EQ(buf[0], 2);
  EXPECT_FALSE(iop_snsr_get_sel_pkt(7, buf)) << "not stored";
  EXPECT_FALSE(iop_snsr_get_kind_pkt(6, 2, buf));
  EXPECT_FALSE(iop_snsr_get_kind_pkt(9, 0, buf));
}

TEST_F(SnsrRmdr, HeadingOfBothSidesIsTheirMeanAngle) {
  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_B, {{96, 4}, {97, 4}}), nullptr);
  kf::reg_set(9102, kf::bytes(36, 0));   // side 0 uses source 0
  kf::bytes r1(36, 0);
  // Byte 10 is the heading's slot in the record. The two sides must use different sources here, or
  // there would be nothing to average.
  r1[10] = 1;
  kf::reg_set(9103, r1);   // side 1 uses source 1
  int32_t out = 77;
  EXPECT_FALSE(iop_snsr_get_hdg(0, &out));
  EXPECT_EQ(out, 77);
  kf::iop_store_pkt(kf::IOP_STORE_B, 97, raw(sc(10)));
  EXPECT_TRUE(iop_snsr_get_hdg(0, &out));
  EXPECT_EQ(out, sc(10)) << "only one valid";
  // The mean has to go the short way round: 350 and 10 give 0, not the arithmetic 180, and 170 and
  // -170 give 180, not 0.
  struct {
    double a, b, mean;
  } cases[] = {{350, 10, 0}, {10, 350, 0}, {170, -170, 180}, {90, 120, 105}, {-90, 0, -45}};
  for (const auto& c : cases) {
    kf::iop_store_pkt(kf::IOP_STORE_B, 96, raw(sc(c.a)));
    kf::iop_store_pkt(kf::IOP_STORE_B, 97, raw(sc(c.b)));
    ASSERT_TRUE(iop_snsr_get_hdg(0, &out));
    // The tolerance of 2 units is about 0.00000017 degrees, which leaves room for rounding only.
    EXPECT_NEAR(static_cast<double>(out - sc(c.mean)), 0.0, 2.0) << c.a << " " << c.b;
  }
  // Without navigation data the correction is 0.
  ASSERT_TRUE(iop_snsr_get_hdg(1, &out));
  // The packets still hold the last case, -90 and 0, so the expected mean is -45 again.
  EXPECT_NEAR(static_cast<double>(out - sc(-45)), 0.0, 2.0);
}

TEST_F(SnsrRmdr, FurtherAirDataItemsKeepTheirLimits) {
  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_B, {{119, 4}, {120, 4}}), nullptr);
  kf::reg_set(9102, kf::bytes(36, 0));
  float v = 5;
  EXPECT_FALSE(iop_air_get_dif_prs(&v));
  // The limits are inclusive: 51200 passes and 51201 does not. A refused value sets the output to
  // 0, which shows because v is put back to 5 before each call.
  struct {
    float in;
    bool ok;
  } cases[] = {{51200.0f, true}, {-51200.0f, true}, {51201.0f, false}, {NAN, false}, {INFINITY, false}};
  for (const auto& c : cases) {
    kf::iop_store_pkt(kf::IOP_STORE_B, 119, raw(c.in));
    v = 5;
    EXPECT_EQ(iop_air_get_dif_prs(&v), c.ok) << c.in;
    if (c.ok)
      EXPECT_EQ(v, c.in);
    else
      EXPECT_EQ(v, 0.0f);
  }
  // From a fixed source, whatever the selection.
  kf::iop_store_pkt(kf::IOP_STORE_B, 120, raw(12.5f));
  float f = 0;
  // The selection record names source 0, whose packet 119 holds infinity, yet the answer is the
  // 12.5 of packet 120.
  EXPECT_TRUE(iop_air_get_item_side2(8, &f));
  EXPECT_EQ(f, 12.5f);
  EXPECT_TRUE(iop_snsr_get_data_src0(8, &f));
  EXPECT_TRUE(std::isinf(f)) << "the raw value, no limit";
}

TEST_F(SnsrRmdr, GpsStatusIsFreshFor4SecondsAndRefreshedOutsideOneToFour) {
  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_C, {{220, 4}, {237, 4}, {0, 8}}), nullptr);
  kf::iop_store_pkt(kf::IOP_STORE_C, 0, kf::bytes(8, 0));
  set_lru(IOP_LRU_PFD1);
  // A copy is good up to and including 4000 ms. A request goes out at 1000 ms or less and again
  // above 4000 ms, so 1001 and 4000 are both good and silent.
  struct {
    uint32_t age_ms;
    bool ok, asks;
  } cases[] = {{500, true, true}, {1000, true, true}, {1001, true, false}, {2000, true, false},
               {4000, true, false}, {4001, false, true}, {5000, false, true}};
  for (const auto& c : cases) {
    kf::iop_store_pkt(kf::IOP_STORE_C, 237, raw(uint32_t{0xABCD}), 1, kf::ms() - c.age_ms);
    kf::clear_sends();
    uint32_t out = 0;
    EXPECT_EQ(iop_gps_get_status(1, &out), c.ok) << c.age_ms;
    // A copy that is too old still fills the output; only the return value tells the caller not to
    // use it.
    EXPECT_EQ(out, 0xABCDu);
    std::vector<pkt_put> p = puts(27);
    std::vector<tx> t = txs(27);
    ASSERT_EQ(p.size(), c.asks ? 1u : 0u) << c.age_ms;
    ASSERT_EQ(t.size(), c.asks ? 1u : 0u);
    if (!c.asks) continue;
    EXPECT_EQ(p[0].id, 0);
    // The request holds two little-endian words, the wanted packet's number 237 and then 1.
    EXPECT_EQ(p[0].data, (kf::bytes{237, 0, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(t[0].id, 0);
    // The mask is 256 shifted left by the unit's index: 512 for unit 1, and 256 for unit 0 below.
    EXPECT_EQ(t[0].mask, 512u);
  }
  // No copy yet: false, asked for.
  kf::clear_sends();
  uint32_t out = 9;
  EXPECT_FALSE(iop_gps_get_status(0, &out));
  EXPECT_EQ(out, 9u);
  ASSERT_EQ(txs(27).size(), 1u);
  EXPECT_EQ(txs(27)[0].mask, 256u);
  kf::clear_sends();
  // Index 2 has no packet, so the call fails without sending a request.
  EXPECT_FALSE(iop_gps_get_status(2, &out));
  EXPECT_TRUE(kf::sends().empty());
}

TEST_F(SnsrRmdr, PacketOfIoProcessDGivesItsTwoFloats) {
  float v = 3;
  EXPECT_FALSE(iohub_d_pkt26_val0(&v)) << "no store D";
  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_D, {{26, 8}}), nullptr);
  kf::bytes b = raw(1.25f);
  kf::bytes b2 = raw(-7.5f);
  // The two floats lie back to back, val0 at byte 0 and val1 at byte 4, which fills the packet's 8
  // bytes.
  b.insert(b.end(), b2.begin(), b2.end());
  kf::iop_store_pkt(kf::IOP_STORE_D, 26, b);
  EXPECT_TRUE(iohub_d_pkt26_val0(&v));
  EXPECT_EQ(v, 1.25f);
  EXPECT_TRUE(iohub_d_pkt26_val1(&v));
  EXPECT_EQ(v, -7.5f);
  // The bytes are the same as before and only the last argument, 0 in place of the default, makes
  // the getter refuse them and leave v alone.
  kf::iop_store_pkt(kf::IOP_STORE_D, 26, b, 0);
  v = 3;
  EXPECT_FALSE(iohub_d_pkt26_val1(&v));
  EXPECT_EQ(v, 3.0f);
}

}  // namespace
