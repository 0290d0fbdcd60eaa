// The attitude units' instrument messages and message 0x8008, the glideslope receivers' alerts,
// first packets and deviations, and the attitude units' discrete alerts, on the kernel test
// double with I/O process B's store.
#include <algorithm>
#include <cstring>

#include "iohub_fixture.h"
#include "iop_sensor_select.h"
#include "iop_vah_frmt.h"
#include "iop_vlc.h"
#include "mem_pvg.h"
#include "tsk_sch_starts.h"

// The sensor items the navigation readers extrapolate with: none here.
extern "C" uint8_t iohub_b_sns_get_sel(uint32_t, void*) { return 0; }

namespace {

using kf::bytes;

class vah_fx : public iohub_fx {
 protected:
  // Each test is a new boot of the unit: the kernel double's reset starts no scheduler, so the
  // count of the scheduler's starts is stepped here as a boot steps it.
  void SetUp() override {
    iohub_fx::SetUp();
    TSK_sch_starts.fetch_add(1);
    kf::hsdb_set_online(0x300);
    ctx = start_b();
    enable(ctx, {178, 185});
    iop_vlc_init();
    iop_vah_frmt_init();
    kf::hsdb_clear_puts();
  }
  static const uint8_t* rgn() {
    static void* slot;
    slot = nullptr;
    const mem_usr_share_desc d = {IOP_VAH_INTF_PATH, MEM_USR_SHARE_READER, IOP_VAH_INTF_SIZE, 0, &slot};
    return mem_usr_share_attach(&d) ? static_cast<const uint8_t*>(slot) : nullptr;
  }
  void inst(uint16_t id, uint8_t kind, const bytes& value, uint8_t code = IOP_VAH_INST_CODE) {
    bytes m = {code, kind, 0, 0};
    m.insert(m.end(), value.begin(), value.end());
    iop_hsdb_put_var(ctx, id, static_cast<uint32_t>(m.size()), 1, m.data(), kf::ms());
    iop_vah_inst_rx_hndlr(id, ctx);
  }
  void gs(uint16_t id, uint16_t sts, int16_t dev, uint8_t valid = 1) {
    uint8_t d[8] = {};
    utl_put_le16(d, sts);
    utl_put_le16(d + 4, static_cast<uint16_t>(dev));
    iop_hsdb_put(ctx, id, valid, d, kf::ms());
    iop_gs_data_rx_hndlr(id, ctx);
  }
  void dis(uint16_t id, uint32_t w1, uint32_t w2, uint8_t valid = 1) {
    uint8_t d[8];
    utl_put_le32(d, w1);
    utl_put_le32(d + 4, w2);
    iop_hsdb_put(ctx, id, valid, d, kf::ms());
    iop_vah_dscrt_alrt_updt(id, ctx);
  }
  static bool alert(uint16_t id) {
    for (const kf::alert& a : kf::alerts())
      if (a.id() == id) return true;
    return false;
  }
  static size_t tune_sends(uint16_t id) {
    size_t n = 0;
    for (const kf::hsdb_frame& f : kf::hsdb_puts()) n += f.data.size() >= 2 && utl_get_le16(&f.data[0]) == id;
    return n;
  }
  hsdb_ctx* ctx = nullptr;
};

TEST_F(vah_fx, InstrumentMessagesStoreTheirKindsValue) {
  inst(122, 1, {0x34, 0x12});
  inst(124, 3, {1, 2, 3, 4});
  inst(122, 4, {7});
  const uint8_t* r = rgn();
  ASSERT_NE(nullptr, r);
  EXPECT_EQ(0x1234, utl_get_le16(r + 96));
  EXPECT_EQ(1, r[13]);
  EXPECT_EQ(0x04030201u, utl_get_le32(r + 108 + 64));
  EXPECT_EQ(1, r[108 + 2]);
  EXPECT_EQ(0, r[2]) << "unit 0 has no kind 3";
  EXPECT_EQ(7, r[5]);
  EXPECT_EQ(1, r[6]);
}

TEST_F(vah_fx, Kind18NeedsItsWholeBlock) {
  inst(122, 18, bytes(43, 0xAB));   // 47 bytes in all
  EXPECT_EQ(0, rgn()[1]);
  EXPECT_EQ(0, rgn()[20]);
  inst(122, 18, bytes(44, 0xAB));   // 48 bytes
  const uint8_t* r = rgn();
  EXPECT_EQ(1, r[1]);
  EXPECT_EQ(bytes(44, 0xAB), bytes(r + 20, r + 64));
  EXPECT_EQ(0, r[64]) << "nothing past the block";
}

TEST_F(vah_fx, ForeignCodesAndUnknownKinds) {
  inst(122, 1, {1, 2}, 102);
  EXPECT_EQ(0, rgn()[13]) << "not an instrument message";
  EXPECT_TRUE(reports("iop_vah_frmt", 516).empty());
  inst(122, 9, {1, 2});
  EXPECT_EQ(1u, reports("iop_vah_frmt", 516).size());
  inst(122, 1, {1});   // too short for its kind
  EXPECT_EQ(0, rgn()[13]);
}

TEST_F(vah_fx, DataMessageByKey) {
  auto m = [](uint8_t unit, uint8_t key, const bytes& data, uint8_t valid) {
    bytes b(64, 0);
    utl_put_le16(&b[0], 0x8008);
    b[4] = unit;
    b[5] = key;
    memcpy(&b[8], data.data(), data.size());
    b[52] = valid;
    iop_vah_data_msg_rcvd(b.data());
  };
  m(1, 19, bytes(28, 0x5A), 1);
  const uint8_t* r = rgn();
  EXPECT_EQ(bytes(28, 0x5A), bytes(r + 108 + 68, r + 108 + 96));
  EXPECT_EQ(1, rgn()[108 + 8]);
  m(0, 2, {9}, 0);
  EXPECT_EQ(9, rgn()[5]);
  EXPECT_EQ(0, rgn()[6]) << "the message's own validity";
  const size_t logged = report_cnt();
  m(0, 6, {0xEE}, 1);
  EXPECT_EQ(0, rgn()[3]) << "key 6 names a place but stores nothing";
  EXPECT_EQ(logged, report_cnt()) << "and makes no report";
  m(0, 4, {1}, 1);
  EXPECT_EQ(1u, reports("iop_vah_frmt", 604).size()) << "a key without a size";
  m(2, 0, {1, 2}, 1);
  EXPECT_EQ(0, rgn()[13]) << "unit 2 does not exist";
}

TEST_F(vah_fx, GlideslopeServiceEveryTimeAndFailOnce) {
  gs(170, 0x3, 100);
  EXPECT_TRUE(alert(2035));
  gs(170, 0x7, 100);
  EXPECT_TRUE(alert(2035)) << "no service bit: nothing changes";
  gs(170, 0x1, 100);
  EXPECT_TRUE(alert(2034));
  EXPECT_FALSE(alert(2035));
  EXPECT_EQ(0, sts(ctx, 170).valid);
  EXPECT_EQ(0x9, utl_get_le16(data(ctx, 170))) << "marked failed";
  EXPECT_EQ(0, utl_get_le16(data(ctx, 170) + 4));
  gs(170, 0x1, 100);
  EXPECT_EQ(1, sts(ctx, 170).valid) << "latched: not invalidated again";
}

// A restart of the process keeps G/S 1's latch and clears G/S 2's; a power cycle (a new boot in
// the same program) starts both clear, so a failure is raised and marked again.
TEST_F(vah_fx, GlideslopeLatchesAcrossRestartsAndPowerCycles) {
  gs(170, 0x1, 100);
  gs(171, 0x1, 100);
  ASSERT_TRUE(alert(2034));
  ASSERT_TRUE(alert(2036));
  iop_gs_init();   // the process started again in the same run
  gs(170, 0x1, 100);
  EXPECT_EQ(1, sts(ctx, 170).valid) << "G/S 1 stays latched";
  gs(171, 0x1, 100);
  EXPECT_EQ(0, sts(ctx, 171).valid) << "G/S 2 marked again";
  EXPECT_EQ(0x9, utl_get_le16(data(ctx, 171)));

  TearDown();   // power off and boot again
  SetUp();
  EXPECT_FALSE(alert(2034));
  gs(170, 0x1, 100);
  EXPECT_TRUE(alert(2034)) << "G/S1 FAIL raised again";
  EXPECT_EQ(0, sts(ctx, 170).valid);
  EXPECT_EQ(0x9, utl_get_le16(data(ctx, 170))) << "marked failed";
  EXPECT_EQ(0, utl_get_le16(data(ctx, 170) + 4));
}

TEST_F(vah_fx, FirstGlideslopePacketSendsTheTunedFrequency) {
  kf::reg_set(3035, {0xB0, 0xAD, 0x01, 0});   // NAV2 active 110000 kHz
  gs(171, 0x7, 0);
  EXPECT_EQ(1u, tune_sends(185));
  EXPECT_EQ(110000u, utl_get_le32(data(ctx, 185)));
  gs(171, 0x7, 0);
  EXPECT_EQ(1u, tune_sends(185));
  iop_gs_data_tmo_hndlr(171, ctx);
  gs(171, 0x7, 0);
  EXPECT_EQ(2u, tune_sends(185)) << "again after the packet timed out";
  EXPECT_EQ(0u, tune_sends(178));
}

TEST_F(vah_fx, DeviationFromTheSidesReceiver) {
  kf::reg_set(USR_TAG_SIDE_SEL_PIL, {2});
  kf::reg_set(USR_TAG_SIDE_SEL_COPIL, {0});
  gs(171, 0x7, -4096);
  auto tx = [&](uint16_t id) {
    iop_gs_dev_tx_hndlr(id, ctx);
    float v;
    memcpy(&v, data(ctx, id), 4);
    return std::make_pair(sts(ctx, id).valid, v);
  };
  auto pil = tx(186);
  EXPECT_EQ(1, pil.first);
  EXPECT_FLOAT_EQ(-4096 * 0.000024414063f, pil.second);
  auto copil = tx(187);
  EXPECT_EQ(0, copil.first) << "GPS gives no glideslope here";
  EXPECT_EQ(0.0f, copil.second);
  gs(171, 0x1, 50);   // fails: marked and invalid
  EXPECT_EQ(0, tx(186).first);
}

TEST_F(vah_fx, DiscreteAlerts) {
  struct c {
    uint32_t w1, w2;
    std::vector<uint16_t> on;
  } cases[] = {
      {0, 0, {2008}},
      {1u << 17, 1u << 10, {2000, 2002, 2008}},
      {1u << 10, 0, {}},                                     // W1 bit 10 clears both "not receiving"
      {1u << 10, 1u << 18, {}},
      {0, 1u << 18, {2010}},
      {0, (1u << 18) | (1u << 21), {}},                      // neither row 5 nor 6
      {0, (1u << 12) | (1u << 15) | (1u << 19) | (1u << 22) | (1u << 21), {2004, 2006, 2014, 2012}},
  };
  const uint16_t unit1[] = {2000, 2002, 2004, 2006, 2014, 2008, 2010, 2012};
  for (const c& k : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << k.w1 << " " << k.w2);
    dis(94, k.w1, k.w2);
    for (uint16_t id : unit1) {
      const bool want = std::find(k.on.begin(), k.on.end(), id) != k.on.end();
      EXPECT_EQ(want, alert(id)) << id;
    }
  }
  dis(94, 0, 0);
  dis(94, 1u << 10, 0, 0);
  EXPECT_TRUE(alert(2008)) << "an unreadable packet changes nothing";
  dis(95, 1u << 17, 0);
  EXPECT_TRUE(alert(2001)) << "packet 95 is unit 2's";
  EXPECT_TRUE(alert(2009));
  EXPECT_TRUE(alert(2008)) << "unit 1 untouched";
}

}  // namespace
