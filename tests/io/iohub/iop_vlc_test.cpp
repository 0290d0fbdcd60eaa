// The NAV receivers in I/O process B on the kernel test double: tuning and its channel, the
// receiver setting, the remote commands and their alerts, the first data and the status alerts,
// and the active localizer and VOR packets of each side.
#include <cstring>

#include "iohub_fixture.h"
#include "iop_nav_gs_src.h"
#include "iop_nav_intf.h"
#include "iop_sensor_select.h"
#include "iop_vlc.h"
#include "mem_pvg.h"

namespace {

using kf::bytes;

// Ids of the NAV receivers' packets; the digit at the end of a name is the receiver. Receiver 2's
// setting and command packets, 180 and 182, appear in the tests as plain numbers.
enum : uint16_t { CMND_RX1 = 174, CMND_TX1 = 175, DATA1 = 176, TUNE1 = 178, ASYNC_TX1 = 173, CMND_RX2 = 181, DATA2 = 183,
                  TUNE2 = 185 };

// The deviation is cast to 16 unsigned bits, so a signed localizer deviation and a VOR angle such
// as 0x1234 share bytes 10 and 11. Bytes not written stay zero.
bytes sts_rec(uint16_t flags, uint32_t khz, int16_t dev) {
  bytes r(20, 0);
  utl_put_le16(&r[0], flags);
  utl_put_le32(&r[4], khz);
  utl_put_le16(&r[10], static_cast<uint16_t>(dev));
  return r;
}

class vlc_fx : public iohub_fx {
 protected:
  void SetUp() override {
    iohub_fx::SetUp();
    kf::hsdb_set_online(0x300);
    ctx = start_b();
    enable(ctx, {173, 175, 178, 180, 182, 185});
    iop_vlc_init();
    // Drops whatever the start and the inits put on the bus, so each test counts its own packets
    // from zero.
    kf::hsdb_clear_puts();
  }
  // Stores the packet first, because the handler gets only its id and the context. The data is
  // taken by value so that a one-byte command can be padded to a full row; iop_hsdb_put is given
  // no length.
  void rx(uint16_t id, bytes d, uint8_t valid = 1) {
    d.resize(20);   // the receivers' rows
    iop_hsdb_put(ctx, id, valid, d.data(), kf::ms());
    iohub_b_vlc_rx_hndlr(id, ctx);
  }
  // The packets put on the bus at once, as {id, first data byte} in order.
  static std::vector<std::pair<uint16_t, bytes>> sent() {
    // One frame can carry several packets, each with an 8-byte header that has the id at 0 and the
    // data size at 2. With 4 bytes of data the walk moves on 12 bytes. The pair keeps all the
    // packet's data, not just its first byte.
    std::vector<std::pair<uint16_t, bytes>> out;
    for (const kf::hsdb_frame& f : kf::hsdb_puts())
      for (size_t at = 0; at + 8 <= f.data.size();) {
        const uint16_t id = utl_get_le16(&f.data[at]), size = utl_get_le16(&f.data[at + 2]);
        out.push_back({id, bytes(f.data.begin() + at + 8, f.data.begin() + at + 8 + size)});
        at += 8 + size;
      }
    return out;
  }
  static size_t sent_cnt(uint16_t id) {
    size_t n = 0;
    for (const auto& s : sent()) n += s.first == id;
    return n;
  }
  static bool alert(uint16_t id) {
    for (const kf::alert& a : kf::alerts())
      if (a.id() == id) return true;
    return false;
  }
  static uint16_t channel() {
    void* slot = nullptr;
    const mem_usr_share_desc d = {IOP_VLC_INTF_PATH, MEM_USR_SHARE_READER, IOP_VLC_INTF_SIZE, 0, &slot};
    // 0xFFFF stands for a region that cannot be attached. It cannot pass for a channel, since the
    // highest one tested is 398.
    if (!mem_usr_share_attach(&d)) return 0xFFFF;
    return utl_get_le16(static_cast<const uint8_t*>(slot));
  }
  static const uint8_t* rgn() {
    static void* slot;
    // Cleared before each attach, so a pointer left by an earlier test is not returned.
    slot = nullptr;
    const mem_usr_share_desc d = {IOP_VLC_INTF_PATH, MEM_USR_SHARE_READER, IOP_VLC_INTF_SIZE, 0, &slot};
    return mem_usr_share_attach(&d) ? static_cast<const uint8_t*>(slot) : nullptr;
  }
  hsdb_ctx* ctx = nullptr;
};

TEST_F(vlc_fx, TuningStoresTheChannelAndSendsTheFrequency) {
  struct c {
    uint32_t radio, khz;
    bool taken;
  } cases[] = {{2, 117950, true}, {3, 108000, true}, {2, 117951, false}, {2, 107999, false}, {1, 110000, false},
               {4, 110000, false}};
  for (const c& k : cases) {
    SCOPED_TRACE(k.khz);
    // 110000 kHz is channel (110000 - 108000) / 25 = 80. Starting each case there shows that a
    // refused radio or frequency leaves the stored channel alone.
    iop_vlc_tune(2, 110000);   // a known channel first
    kf::hsdb_clear_puts();
    iop_vlc_tune(k.radio, k.khz);
    EXPECT_EQ(k.taken ? (k.khz - 108000) / 25 : 80u, channel());
    const uint16_t id = k.radio == 3 ? TUNE2 : TUNE1;
    EXPECT_EQ(k.taken ? 1u : 0u, sent_cnt(id));
    if (k.taken) {
      EXPECT_EQ(k.khz, utl_get_le32(data(ctx, id)));
    }
  }
  // The top of the band as a plain number, apart from the loop's formula: 9950 / 25 = 398.
  iop_vlc_tune(2, 117950);
  EXPECT_EQ(398u, channel());
}

TEST_F(vlc_fx, ReceiverSettingIsStoredAndSent) {
  // Radio 3's value must reach both register 2013 and packet 180; radio 2 uses register 2012 and
  // packet 173.
  iop_vlc_set_async(3, 40);
  EXPECT_EQ(bytes{40}, kf::reg_get(2013));
  ASSERT_EQ(1u, sent_cnt(180));
  EXPECT_EQ(bytes({32, 1, 40}), bytes(data(ctx, 180), data(ctx, 180) + 3));
  iop_vlc_set_async(2, 64);
  EXPECT_FALSE(kf::reg_has(2012)) << "64 and above are ignored";
  EXPECT_EQ(0u, sent_cnt(ASYNC_TX1));
}

TEST_F(vlc_fx, RemoteCommands) {
  rx(CMND_RX1, {0x2D});
  EXPECT_TRUE(alert(2032)) << "0x2D clears and then raises";
  // The handler marks the stored command invalid once it has acted on it.
  EXPECT_EQ(0, sts(ctx, CMND_RX1).valid) << "the command is consumed";
  rx(CMND_RX1, {0x2C});
  EXPECT_FALSE(alert(2032)) << "0x2C only clears";
  rx(CMND_RX2, {0x2D});
  EXPECT_TRUE(alert(2033));
  // Alert 2033 is already on here, so it is the invalid 0x2C that proves the point: if it were
  // obeyed, the alert would go off.
  rx(CMND_RX2, {0x2D}, 0);
  rx(CMND_RX2, {0x2C}, 0);
  EXPECT_TRUE(alert(2033)) << "an invalid command does nothing";
}

TEST_F(vlc_fx, SwapCommandExchangesTheFrequenciesAndTunesTheNewActive) {
  // Registers hold the frequency in kHz, low byte first: 0x01ADB0 is 110000 and 0x01B588 is
  // 112008.
  kf::reg_set(3034, {0xB0, 0xAD, 0x01, 0});   // 110000 kHz active
  kf::reg_set(3038, {0x88, 0xB5, 0x01, 0});   // 112008 kHz standby
  kf::clear_sends();
  rx(CMND_RX1, {0x27});
  EXPECT_EQ(bytes({0x88, 0xB5, 0x01, 0}), kf::reg_get(3034));
  EXPECT_EQ(bytes({0xB0, 0xAD, 0x01, 0}), kf::reg_get(3038));
  bool tuned = false;
  // Byte 4 of the request is the radio, 2 for NAV1, and the word at 8 is the frequency. Each tune
  // request overwrites the result, so the last one decides.
  for (const kf::sent& s : kf::sends())
    if (s.op() == IOP_MSG_NAV_TUNE) tuned = s.data[4] == 2 && s.u32(8) == 112008;
  EXPECT_TRUE(tuned) << "the NAV client's tune request for the new active frequency";
}

TEST_F(vlc_fx, FirstDataSendsTheSettingAndFrequencyAgain) {
  kf::reg_set(2012, {21});
  rx(DATA1, sts_rec(0x1, 110000, 0));
  EXPECT_EQ(bytes({32, 1, 21}), bytes(data(ctx, ASYNC_TX1), data(ctx, ASYNC_TX1) + 3));
  EXPECT_EQ(1u, sent_cnt(TUNE1));
  // Clearing here makes the later counts cover only the packets sent after this point; the setting
  // counted at the end is therefore the one sent again after the time-out.
  kf::hsdb_clear_puts();
  rx(DATA1, sts_rec(0x1, 110000, 0));
  EXPECT_EQ(0u, sent_cnt(TUNE1)) << "only the first data";
  // The time-out makes the next data count as the first again, so the setting and frequency are
  // sent once more.
  iohub_b_vlc_tmo_hndlr(DATA1, ctx);
  rx(DATA1, sts_rec(0x1, 110000, 0));
  EXPECT_EQ(1u, sent_cnt(TUNE1)) << "again after a time-out";
  EXPECT_EQ(1u, sent_cnt(173));
}

TEST_F(vlc_fx, StatusAlertsAndTheFirstGoodStatus) {
  rx(DATA2, sts_rec(0x3, 110000, 0));
  EXPECT_TRUE(alert(2031)) << "both health bits set asks for service";
  rx(DATA2, sts_rec(0xF, 110000, 0));
  EXPECT_TRUE(alert(2031)) << "with both of 0x4 and 0x8 nothing changes";
  kf::hsdb_clear_puts();
  // With only the lower health bit set, the alert goes off. This is also the first good status
  // since the start, which sets the service flag, sends the two commands and marks the stored
  // packet invalid.
  rx(DATA2, sts_rec(0x1, 110000, 0));
  EXPECT_FALSE(alert(2031));
  EXPECT_EQ(1, rgn()[3]) << "NAV2's service flag";
  EXPECT_EQ(0, rgn()[2]);
  std::vector<uint8_t> cmnds;
  for (const auto& s : sent())
    if (s.first == 182) cmnds.push_back(s.second[0]);
  // The order matters too: 35 goes out before 43.
  EXPECT_EQ((std::vector<uint8_t>{35, 43}), cmnds);
  EXPECT_EQ(0, sts(ctx, DATA2).valid);
  kf::hsdb_clear_puts();
  rx(DATA2, sts_rec(0x1, 110000, 0));
  EXPECT_EQ(0u, sent_cnt(182)) << "once per start";
  EXPECT_EQ(1, sts(ctx, DATA2).valid);
}

TEST_F(vlc_fx, TestModeSendsNoCommands) {
  set_mode(8);
  // Flags of 0 are a good status as well, so the service flag is still set in mode 8 and only the
  // commands are held back.
  rx(DATA1, sts_rec(0x0, 110000, 0));
  EXPECT_EQ(0u, sent_cnt(CMND_TX1));
  EXPECT_EQ(1, rgn()[2]);
}

TEST_F(vlc_fx, ActivePacketsFollowTheSidesNavigationSource) {
  kf::reg_set(USR_TAG_SIDE_SEL_PIL, {1});     // the pilot steers by NAV1
  kf::reg_set(USR_TAG_SIDE_SEL_COPIL, {0});   // the copilot by GPS
  // Returns the raw 32 bits, because packet 188 carries a float while 190 and 192 carry integer
  // angles.
  auto tx = [&](uint16_t id) {
    iohub_b_vlc_dev_tx_hndlr(id, ctx);
    return std::make_pair(sts(ctx, id).valid, utl_get_le32(data(ctx, id)));
  };
  auto f32 = [](uint32_t v) {
    float f;
    memcpy(&f, &v, 4);
    return f;
  };
  // Put straight into the store without the receive handler, which would mark the first good
  // status invalid and leave no data to send.
  iop_hsdb_put(ctx, DATA1, 1, sts_rec(0x0, 110150, 2048).data(), kf::ms());   // a localizer
  auto loc = tx(188);
  EXPECT_EQ(1, loc.first);
  EXPECT_FLOAT_EQ(2048 * 0.000012207031f, f32(loc.second));
  EXPECT_EQ(0, tx(192).first) << "no VOR deviation on a localizer";
  EXPECT_EQ(0u, tx(192).second);
  EXPECT_EQ(0, tx(189).first) << "the copilot navigates by GPS";

  // Low byte first, so the course is 0x10000000.
  kf::reg_set(2064, {0, 0, 0, 0x10});   // NAV1's selected course
  iop_hsdb_put(ctx, DATA1, 1, sts_rec(0x200, 113000, 0x1234).data(), kf::ms());   // a VOR
  EXPECT_EQ(0, tx(188).first);
  auto dev = tx(192);
  EXPECT_EQ(1, dev.first);
  // The 16-bit angle moves to the upper half, then the course and 0x80000000 come off, wrapping at
  // 32 bits: 0x12340000 - 0x10000000 = 0x02340000, and then 0x82340000.
  EXPECT_EQ((0x1234u << 16) - 0x10000000u - 0x80000000u, dev.second);
  auto brg = tx(190);
  EXPECT_EQ(1, brg.first);
  // The bearing leaves the course out: 0x1234 - 0x8000 wraps to 0x9234 in the upper half, giving
  // 0x92340000, which is 0x10000000 more than the deviation above.
  EXPECT_EQ(static_cast<uint32_t>(0x1234 - 0x8000) << 16, brg.second);

  // 0x300 is the VOR flag 0x200 with 0x100 added, and 0x100 alone stops the output. The next put
  // has good flags but is invalid in the store, which must stop it too.
  iop_hsdb_put(ctx, DATA1, 1, sts_rec(0x300, 113000, 0x1234).data(), kf::ms());   // marked not valid
  EXPECT_EQ(0, tx(192).first);
  iop_hsdb_put(ctx, DATA1, 0, sts_rec(0x200, 113000, 0x1234).data(), kf::ms());
  EXPECT_EQ(0, tx(190).first);
}

TEST_F(vlc_fx, NavigationSourceOfASide) {
  EXPECT_EQ(IOP_NAV_SRC_GPS, iop_nav_gs_src(0)) << "no setting";
  kf::reg_set(USR_TAG_SIDE_SEL_COPIL, {2});
  EXPECT_EQ(IOP_NAV_SRC_NAV2, iop_nav_gs_src(1));
  // 3 names no receiver, so it falls back to GPS, as does a side other than 0 or 1.
  kf::reg_set(USR_TAG_SIDE_SEL_COPIL, {3});
  EXPECT_EQ(IOP_NAV_SRC_GPS, iop_nav_gs_src(1));
  EXPECT_EQ(IOP_NAV_SRC_GPS, iop_nav_gs_src(2));
}

}  // namespace
