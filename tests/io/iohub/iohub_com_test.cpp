// The COM radios' and audio panels' packet handlers of I/O process C on the kernel test double:
// remote commands, re-tuning after a silence, the status and service alerts, the panels' failure
// and crosstalk alerts, their configuration check and their lighting levels.
#include <vector>

#include "iohub_c_alrt.h"
#include "iohub_cnfg_file_intf.h"
#include "iohub_cnfg_mngr_intf.h"
#include "iohub_com.h"
#include "iohub_fixture.h"
#include "iop_hux_intf.h"

namespace {

using kf::bytes;

bytes le32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }
bytes le16(uint16_t v) { return {uint8_t(v), uint8_t(v >> 8)}; }

// A packet message that this display sent to task 27 (0x8000) or a transmission it asked for
// (0x8001).
struct c_msg {
  // The opcode decides which members hold something: a 0x8000 message fills id and data and leaves
  // dst 0, a 0x8001 message fills id and dst and leaves data empty.
  uint16_t code, id;
  bytes data;
  uint32_t dst;
};

class iohub_com_fx : public iohub_fx {
 protected:
  void SetUp() override {
    iohub_fx::SetUp();
    *iohub_cnfg_mngr_intf_desc.slot = nullptr;   // a reader's mapping of an earlier test's region
    ctx = start_c();
    // Both radios begin each test marked for re-tuning, so the first status report that follows a
    // recent tune status already sends the stored level.
    iop_com_retune();
    iop_hux_reset();
    // Tags 3032 and 3036 hold COM 1's active and standby frequency, 3033 and 3037 those of COM 2,
    // in kHz; 2010 holds the level sent for COM 1.
    kf::reg_set(3032, le32(118000));
    kf::reg_set(3033, le32(121000));
    kf::reg_set(3036, le32(119000));
    kf::reg_set(3037, le32(124500));
    kf::reg_set(2010, {20});
    kf::reg_set(2011, {30});
  }
  // The handlers read the packet from the store, so a test has to put it before it calls the
  // handler. With valid 0 the data is stored but marked invalid.
  void put(uint16_t id, const bytes& d, uint8_t valid = 1) { iop_hsdb_put(ctx, id, valid, d.data(), kf::ms()); }
  static std::vector<c_msg> c_msgs() {
    std::vector<c_msg> v;
    for (const kf::sent& s : kf::sends()) {
      // Twelve bytes cover the last header field read below: the packet id at 10 of a 0x8000
      // message, the destination mask at 8 to 11 of a 0x8001 message.
      if (s.to != IOHUB_C_TASK || s.data.size() < 12) continue;
      if (s.op() == 0x8000) {
        // In a 0x8000 message the data length is at offset 8 and the packet's data begins at 16.
        const uint16_t len = utl_get_le16(&s.data[8]);
        v.push_back({0x8000, utl_get_le16(&s.data[10]), bytes(s.data.begin() + 16, s.data.begin() + 16 + len), 0});
      } else if (s.op() == 0x8001) {
        v.push_back({0x8001, static_cast<uint16_t>(utl_get_le32(&s.data[4])), {}, utl_get_le32(&s.data[8])});
      }
    }
    return v;
  }
  // The values sent for a packet id (0x8000 messages), in order.
  static std::vector<bytes> sent_values(uint16_t id) {
    // Repeats are kept, so comparing the whole vector checks the number of messages as well as
    // their values; an empty vector means that nothing was sent for the id.
    std::vector<bytes> v;
    for (const c_msg& m : c_msgs())
      if (m.code == 0x8000 && m.id == id) v.push_back(m.data);
    return v;
  }
  static bool tx_asked(uint16_t id, uint32_t dst) {
    for (const c_msg& m : c_msgs())
      if (m.code == 0x8001 && m.id == id && m.dst == dst) return true;
    return false;
  }
  static bool alert(uint16_t id) {
    for (const kf::alert& a : kf::alerts())
      if (a.id() == id) return true;
    return false;
  }
  static uint32_t reg_u32(uint32_t tag) { return utl_get_le32(kf::reg_get(tag).data()); }
  // Sets the time at which a packet counts as last sent, so that a test chooses its age without
  // transmitting it.
  void set_tune_sts_sent(uint16_t id, uint32_t at) { c_sts(id).sent_time = at; }
  pkt_sts& c_sts(uint16_t id) { return ctx->sts[iop_hsdb_lut(ctx, id)]; }
  hsdb_ctx* ctx = nullptr;
};

TEST_F(iohub_com_fx, SwapOnComTwoTunesTheFormerStandby) {
  put(544, {'#'});
  iohub_com_cmnd_rx_hndlr(544, ctx);
  EXPECT_EQ(124500u, reg_u32(3033));
  EXPECT_EQ(121000u, reg_u32(3037));
  EXPECT_EQ(118000u, reg_u32(3032)) << "COM 1 untouched";
  EXPECT_EQ(std::vector<bytes>{le32(124500)}, sent_values(547));
  EXPECT_TRUE(tx_asked(547, 0xC0FFFF)) << "sent at once to every unit";
  EXPECT_TRUE(sent_values(539).empty());
}

// COM 1 is already on 121,500, so a handler that skipped an unchanged frequency would write and
// send nothing. Two commands must give two writes and two tune values.
TEST_F(iohub_com_fx, EmergencyFrequencyIsWrittenAndTunedEvenWhenActive) {
  kf::reg_set(3032, le32(121500));
  for (int i = 0; i < 2; ++i) {
    put(536, {'*'});
    iohub_com_cmnd_rx_hndlr(536, ctx);
  }
  EXPECT_EQ(121500u, reg_u32(3032));
  EXPECT_EQ((std::vector<bytes>{le32(121500), le32(121500)}), sent_values(539));
  size_t writes = 0;
  for (const kf::reg_wr& w : kf::reg_writes()) writes += w.tag == 3032;
  EXPECT_EQ(2u, writes);
}

TEST_F(iohub_com_fx, KeyAlertsAndUnknownCommands) {
  const struct {
    uint8_t cmnd;
    uint16_t raised;   // 0: none
  } CASES[] = {{'$', 2019}, {'+', 0}, {')', 2021}, {'(', 0}, {'x', 0}};
  // The order of the rows matters: '+' has to clear the 2019 that '$' raised, and '(' the 2021
  // that ')' raised. Each row is checked against both alerts.
  for (const auto& c : CASES) {
    put(536, {c.cmnd});
    iohub_com_cmnd_rx_hndlr(536, ctx);
    EXPECT_EQ(c.raised != 0, alert(2019) || alert(2021)) << c.cmnd;
  }
  put(536, {'$'}, 0);
  iohub_com_cmnd_rx_hndlr(536, ctx);
  EXPECT_FALSE(alert(2019)) << "an invalid command does nothing";
  // 538 is a status packet, not a command. The test double records the kill and returns, so the
  // test can read its file and line.
  iohub_com_cmnd_rx_hndlr(538, ctx);
  ASSERT_FALSE(kf::kills().empty()) << "a packet the command callback does not serve";
  EXPECT_STREQ("iohub_com", kf::kills().back().rec.file_name);
  EXPECT_EQ(466u, kf::kills().back().rec.line_nmbr);
}

TEST_F(iohub_com_fx, ReturningRadioIsRetunedOnlyRightAfterItsTuneStatusWent) {
  enable(ctx, {538, 539, 540});
  // The start marked both radios; the first report right after a tune status clears the mark.
  set_tune_sts_sent(540, kf::ms() - 10);
  put(538, bytes{0x07, 0, 0, 0, 0, 0, 0, 0});
  iohub_com_data_rx_hndlr(538, ctx);
  ASSERT_EQ(std::vector<bytes>{bytes{20}}, sent_values(541)) << "the stored level";
  kf::clear_sends();

  // The timeout marks the radio again. The mark survives the refused reports below and goes only
  // when a report finds packet 540 sent at most 250 ms ago: 251 is refused, 250 accepted.
  iohub_com_data_tmo_hndlr(538, ctx);
  kf::set_ms(kf::ms() + 1000);
  set_tune_sts_sent(540, kf::ms() - 251);
  put(538, bytes{0x07, 0, 0, 0, 0, 0, 0, 0});
  iohub_com_data_rx_hndlr(538, ctx);
  EXPECT_TRUE(sent_values(541).empty()) << "the tune status is older than its period";
  // A send time of 0 stands for never sent and is not taken as an age.
  set_tune_sts_sent(540, 0);
  iohub_com_data_rx_hndlr(538, ctx);
  EXPECT_TRUE(sent_values(541).empty()) << "never sent";

  kf::hsdb_clear_puts();
  set_tune_sts_sent(540, kf::ms() - 250);
  iohub_com_data_rx_hndlr(538, ctx);
  EXPECT_EQ(std::vector<bytes>{bytes{20}}, sent_values(541)) << "level again";
  const uint8_t* f = data(ctx, 539);
  EXPECT_EQ(118000u, utl_get_le32(f)) << "the active frequency in the tune packet";
  EXPECT_EQ(1, sts(ctx, 539).valid);
  bool framed = false;
  for (const kf::hsdb_frame& fr : kf::hsdb_puts())
    for (const frame_pkt& p : unpack(fr.data)) framed |= p.id == 539;
  EXPECT_TRUE(framed) << "sent at once";
  kf::clear_sends();
  iohub_com_data_rx_hndlr(538, ctx);
  EXPECT_TRUE(sent_values(541).empty()) << "once per silence";
}

TEST_F(iohub_com_fx, StatusWordDrivesServiceAndTemperatureAlerts) {
  // Bit 0 means operating. While it is set, bits 1 and 2 must both be set or 2017 is raised:
  // 0x0003 lacks bit 2, 0x0005 lacks bit 1. Bit 8 raises 2023 even when the radio is not
  // operating, as 0x0118 shows. The row 0x0000 follows one that left 2017 raised, so it proves the
  // clearing.
  const struct {
    uint16_t sts;
    bool service, temp;
  } CASES[] = {
      {0x0007, false, false}, {0x0003, true, false}, {0x0005, true, false},
      {0x0000, false, false},   // not operating: clears, never raises
      {0x0103, true, true},     {0x0118, false, true},
  };
  for (const auto& c : CASES) {
    put(538, {uint8_t(c.sts), uint8_t(c.sts >> 8), 0, 0, 0, 0, 0, 0});
    iohub_com_data_rx_hndlr(538, ctx);
    EXPECT_EQ(c.service, alert(2017)) << std::hex << c.sts;
    EXPECT_EQ(c.temp, alert(2023)) << std::hex << c.sts;
  }
  // The handler changes the stored packet itself: the last row's 0x0118 loses bits 3 and 4 and
  // becomes 0x0100, and the packet that was put as valid is marked invalid.
  EXPECT_EQ(0x0100, utl_get_le16(data(ctx, 538))) << "receive and transmit bits cleared while not operating";
  EXPECT_EQ(0, sts(ctx, 538).valid);
}

// Adds the audio panels to the radio fixture. Panel 0 is HUX 1, with failure packet 554 and state
// packet 552; panel 1 is HUX 2, with 559 and 557.
class hux_fx : public iohub_com_fx {
 protected:
  void fail_sts(uint32_t panel, uint16_t w) {
    const uint16_t id = panel ? 559 : 554;
    put(id, le16(w));
    iop_hux_fail_rx_hndlr(id, ctx);
  }
  void fail_tmo(uint32_t panel) { iop_hux_fail_tmo_hndlr(panel ? 559 : 554, ctx); }
  void state(uint32_t panel, const bytes& s) {
    const uint16_t id = panel ? 557 : 552;
    put(id, s);
    iop_hux_state_rx_hndlr(id, ctx);
  }
  // Audio panel types connected to integrated unit 0.
  static void connect(std::initializer_list<uint8_t> types) {
    // The types lie four bytes apart from offset 728. The 0xEE fill keeps unnamed places from
    // reading as 0: connect({8}) gives 8 at 728 and 0xEE at 732.
    bytes rec(IOP_PXO_CNFG_SIZE, 0xEE);
    uint32_t at = 728;
    for (uint8_t t : types) {
      rec[at] = t;
      at += 4;
    }
    kf::reg_set(iohub_cnfg_file_get_reg_id(0), rec);
  }
  static size_t cnfg_rqsts() {
    size_t n = 0;
    for (const kf::sent& s : kf::sends()) n += s.to == IOHUB_B_TASK && s.op() == 0x8013;
    return n;
  }
};

// Both panels share alert 2089. Bit 2 in one panel's word raises it only while the other panel is
// reporting, so HUX 2 reports first here.
TEST_F(hux_fx, CrosstalkNeedsTheOtherPanelReporting) {
  fail_sts(1, 0);
  fail_sts(0, 0x0004);
  EXPECT_TRUE(alert(2089));
  fail_tmo(1);
  EXPECT_FALSE(alert(2089)) << "a panel's silence clears it";
  fail_sts(0, 0x0004);
  EXPECT_FALSE(alert(2089)) << "crosstalk from HUX 1 while HUX 2 is stale";
  // HUX 1's last word still has bit 2 set, yet the report that brings HUX 2 back does not raise
  // the alert from it.
  fail_sts(1, 0);
  EXPECT_FALSE(alert(2089));

  fail_sts(0, 0);
  fail_sts(1, 0x0004);
  ASSERT_TRUE(alert(2089));
  fail_sts(1, 0);
  EXPECT_FALSE(alert(2089)) << "HUX 2 reporting bit 2 clear, HUX 1 without crosstalk";
}

TEST_F(hux_fx, ServiceBitsAndSilence) {
  for (uint16_t w : {0x0001, 0x0002, 0x0200, 0x0400, 0x2000}) {
    fail_sts(0, w);
    EXPECT_TRUE(alert(2085)) << std::hex << w;
  }
  // Bit 2 is the crosstalk bit and no service bit, so this word clears the service alert.
  fail_sts(0, 0x0004);
  EXPECT_FALSE(alert(2085));
  fail_sts(0, 0x0001);
  fail_tmo(0);
  EXPECT_FALSE(alert(2085));
  EXPECT_TRUE(alert(2087)) << "HUX1 FAIL";
  fail_sts(0, 0);
  EXPECT_FALSE(alert(2087)) << "the panel reports again";
}

TEST_F(hux_fx, SilenceRaisesNoFailureWhileTheConfigurationAlertIsRaised) {
  const iohub_c_alrt cfg = {2083, "HUX1 CONFIG", "HUX1 config error. Config service req'd."};
  iohub_c_alrt_set(&cfg);
  fail_tmo(0);
  EXPECT_FALSE(alert(2087));
  iohub_c_alrt_clr(&cfg);
  fail_tmo(0);
  EXPECT_TRUE(alert(2087));
}

TEST_F(hux_fx, ModeChangeTellsTheFrequencyBar) {
  state(0, {1, 0, 0, 0});
  state(0, {1, 0, 0, 0});
  // Three states give two events: the first state and the change from 1 to 2 count, the repeated 1
  // does not.
  state(0, {2, 0, 0, 0});
  size_t events = 0;
  for (const kf::sent& s : kf::sends()) events += s.to == 2 && s.kind == kf::sent::EVNT && s.bits == 0x200000;
  EXPECT_EQ(2u, events);
}

TEST_F(hux_fx, ConfigurationCheckWithoutPanelsEndsAtTheFirstState) {
  state(0, {0, 0, 0, 0});
  EXPECT_EQ(0u, cnfg_rqsts());
  connect({8});
  // One second is well beyond the 100 ms between requests, so a missing request can only mean that
  // the check has ended, although a panel is now connected.
  kf::set_ms(kf::ms() + 1000);
  state(0, {0, 0, 0, 0});
  EXPECT_EQ(0u, cnfg_rqsts()) << "the check is done";
}

TEST_F(hux_fx, ConfigurationCheckAsksAtMostEvery100MsThenCompares) {
  connect({8});
  state(0, {0, 0, 0, 0});
  EXPECT_EQ(1u, cnfg_rqsts());
  kf::set_ms(kf::ms() + 99);
  state(0, {0, 0, 0, 0});
  EXPECT_EQ(1u, cnfg_rqsts());
  // The limit is inclusive: 99 ms after the first request nothing is sent, at 100 ms the second
  // one goes.
  kf::set_ms(kf::ms() + 1);
  state(0, {0, 0, 0, 0});
  EXPECT_EQ(2u, cnfg_rqsts());

  // The panel's word differs from the stored one: its alert and the item's value 0.
  bytes stored(IOP_HUX_CNFG_SIZE1, 0);
  stored[0] = 0x11;
  kf::reg_set(iohub_cnfg_file_get_hux_tag(0, IOHUB_CNFG_KIND_CNFG, 1), stored);
  const bytes ans = {58, 40, 0, 0, 0x22, 0, 0, 0};
  iop_hsdb_put_var(ctx, 550, ans.size(), 1, ans.data(), kf::ms());
  // Past the 100 ms spacing, so the count stays at 2 because the answer has arrived and not
  // because a request came too early.
  kf::set_ms(kf::ms() + 200);
  state(0, {0, 0, 0, 0});
  EXPECT_TRUE(alert(2083));
  EXPECT_EQ(2u, cnfg_rqsts()) << "no further request";
}

TEST_F(hux_fx, LightingLevelsOnlyFromTheDisplaysThatServeThePanel) {
  // The levels are little-endian words from offset 6: 0x10, 0x27 is 10,000 and 0x64, 0 is 100,
  // followed by 0. They become the three words of packet 553.
  kf::reg_set(IOP_HUX_CNFG_TAG0, {0, 0, 0, 0, 0, 0, 0x10, 0x27, 0x64, 0, 0, 0});
  // The display that does not serve the panel goes first, while the packet is still invalid; after
  // the serving display's turn its valid flag would already be 1.
  set_unit(2);   // PFD 2 does not serve HUX 1
  iop_hux_lght_tx_hndlr(553, ctx);
  EXPECT_EQ(0, sts(ctx, 553).valid);
  set_unit(1);
  iop_hux_lght_tx_hndlr(553, ctx);
  EXPECT_EQ(1, sts(ctx, 553).valid);
  EXPECT_EQ(10000, utl_get_le16(data(ctx, 553)));
  EXPECT_EQ(100, utl_get_le16(data(ctx, 553) + 2));
  EXPECT_EQ(0, utl_get_le16(data(ctx, 553) + 4));
}

}  // namespace
