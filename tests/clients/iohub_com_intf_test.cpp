// The COM and NAV radio clients and the stored frequencies: status and tuning, the volume rule
// and the NAV level rule on one frequency, the frequency setters in normal and demo mode, the
// channel spacing, the audio panels' state and I/O process D's configuration status.
#include "iohub_com_intf.h"

#include "cdp_freq_intf.h"
#include "clients_fixture.h"
#include "iop_nav_intf.h"
#include "utl_bytes.h"

namespace {

using kf::IOP_STORE_B;
using kf::IOP_STORE_C;
using kf::IOP_STORE_D;

// Writes the low byte first, the layout in which the frequency tags are stored: 121500 is
// 0x0001DA9C and becomes {0x9C, 0xDA, 0x01, 0x00}.
kf::bytes le32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }

// Gives each test stores B and C with the clock at 1000 ms. Store D and the VLC region are left
// out on purpose: the tests that need them build them, and others rely on their absence.
class Radios : public ClientsTest {
 protected:
  void SetUp() override {
    ClientsTest::SetUp();
    // A mapping left by an earlier test would make the region look attached, and
    // NavTuningNeedsTheVlcRegion must start without one.
    __atomic_store_n(iop_vlc_intf_desc.slot, nullptr, __ATOMIC_RELEASE);
    kf::set_ms(1000);
    // Each pair is a packet id and its size in bytes. 538 and 546 carry the status of COM radios 0
    // and 1, 539 and 547 tune them, 541 and 549 set their volume, and 552 and 557 come from the
    // audio panels.
    ASSERT_NE(kf::iop_build_store(IOP_STORE_C, {{538, 8}, {546, 8}, {539, 4}, {547, 4}, {541, 1}, {549, 1},
                                                {552, 4}, {557, 4}}),
              nullptr);
    // 176 and 183 are the status packets of NAV radios 2 and 3; 173 and 180 are the 22-byte
    // packets that command them.
    ASSERT_NE(kf::iop_build_store(IOP_STORE_B, {{176, 20}, {183, 20}, {173, 22}, {180, 22}}), nullptr);
    // The packets that go out at their stored size, as their I/O processes have them.
    for (uint16_t id : {539, 547}) kf::iop_store_pkt(IOP_STORE_C, id, kf::bytes(4, 0));
    for (uint16_t id : {541, 549}) kf::iop_store_pkt(IOP_STORE_C, id, kf::bytes(1, 0));
    for (uint16_t id : {173, 180}) kf::iop_store_pkt(IOP_STORE_B, id, kf::bytes(22, 0));
  }
  void TearDown() override {
    __atomic_store_n(iop_vlc_intf_desc.slot, nullptr, __ATOMIC_RELEASE);
    ClientsTest::TearDown();
  }
  // Bytes 1 and 3 stay zero because the tests vary just byte 0, which steers the COM volume rule,
  // and byte 2, the flags.
  static void panel(uint16_t pkt, uint8_t b0, uint8_t flags) { kf::iop_store_pkt(IOP_STORE_C, pkt, {b0, 0, flags, 0}); }
  // The frequency in kHz goes into the second word of the 8-byte status and the first word stays
  // zero. Any radio other than 0 is written as radio 1.
  static void com_status(uint32_t radio, uint32_t khz) {
    kf::bytes b(8, 0);
    utl_put_le32(b.data() + 4, khz);
    kf::iop_store_pkt(IOP_STORE_C, radio ? 546 : 538, b);
  }
  // Same frequency offset as the COM status, but in a 20-byte packet of store B. NAV radios are
  // numbered 2 and 3 here, and any value other than 2 lands in the packet of radio 3.
  static void nav_status(uint32_t radio, uint32_t khz) {
    kf::bytes b(20, 0);
    utl_put_le32(b.data() + 4, khz);
    kf::iop_store_pkt(IOP_STORE_B, radio == 2 ? 176 : 183, b);
  }
  // Packets sent to an I/O task as {id, first data byte}, in order.
  static std::vector<std::pair<uint16_t, uint32_t>> pkts(uint32_t tsk) {
    std::vector<std::pair<uint16_t, uint32_t>> v;
    // The packet id sits in bytes 10 and 11, low byte first, and the data begins at byte 16. The
    // second value of the pair is the whole 32-bit word found there, or 0 when the message ends
    // before it.
    for (const kf::sent& s : kf::sends())
      if (s.to == tsk && s.op() == IOP_MSG_PKT)
        v.push_back({static_cast<uint16_t>(s.data[10] | s.data[11] << 8), s.data.size() > 16 ? s.u32(16) : 0});
    return v;
  }
  // Keeps the volume packets and drops the tuning ones. The volume is a single byte, so the rest
  // of the word is masked off. The sending order is kept, since the tests compare it too.
  static std::vector<std::pair<uint16_t, uint32_t>> vols() {
    std::vector<std::pair<uint16_t, uint32_t>> v;
    for (auto& p : pkts(IOP_TSK_C))
      if (p.first == 541 || p.first == 549) v.push_back({p.first, p.second & 0xFF});
    return v;
  }
  // Returns copies, so a result can still be examined after clear_sends.
  static std::vector<kf::sent> msgs_to(uint32_t tsk, uint16_t code) {
    std::vector<kf::sent> v;
    for (const kf::sent& s : kf::sends())
      if (s.to == tsk && s.op() == code) v.push_back(s);
    return v;
  }
};

// On a shared frequency the two volumes must lie 6 apart. Bit 0 of the panel's byte 0 picks the
// radio that moves, and it moves away from the other: 30/33 becomes 30/36 or 27/33, and 40/38 with
// COM1 moving becomes 44/38. Equal levels move down, so 3/3 gives 3 - 6, which is 253 in a byte
// and is held back.
TEST_F(Radios, VolumeRuleOnOneFrequency) {
  struct {
    uint8_t com1, com2, byte0;
    bool acted;
    std::vector<std::pair<uint16_t, uint32_t>> sent;
  } cases[] = {
      {30, 33, 1, true, {{549, 36}, {541, 30}}},   // bit 0 set: COM2 moves
      {30, 33, 0, true, {{549, 33}, {541, 27}}},   // clear: COM1 moves
      {3, 3, 1, true, {{541, 3}}},                 // COM2 would be 253: not sent
      {10, 16, 1, false, {}},                      // already 6 apart
      {40, 38, 0, true, {{549, 38}, {541, 44}}},
  };
  // Equal active frequencies are the precondition of the rule; the end of the test changes one of
  // them to show it.
  kf::reg_set(3032, le32(121500));
  kf::reg_set(3033, le32(121500));
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.com1) << "/" << int(c.com2) << " bit " << int(c.byte0));
    panel(552, c.byte0, 0x03);
    kf::reg_set(2010, {c.com1});
    kf::reg_set(2011, {c.com2});
    kf::clear_sends();
    // The result tells that the rule applied, not that both packets went out: the 3/3 row returns
    // true with a single volume sent.
    EXPECT_EQ(iohub_com_sep_lvls(), c.acted);
    EXPECT_EQ(vols(), c.sent);
    EXPECT_EQ(kf::reg_get(2010), kf::bytes{c.com1});   // the registry keeps the pilot's levels
  }
  // The second panel when the first does not allow it; neither: no rule.
  kf::reg_set(2010, {30});
  kf::reg_set(2011, {33});
  panel(552, 4, 0x03);   // byte 0 = 4 refuses
  panel(557, 1, 0x03);
  kf::clear_sends();
  EXPECT_TRUE(iohub_com_sep_lvls());
  EXPECT_EQ(vols(), (std::vector<std::pair<uint16_t, uint32_t>>{{549, 36}, {541, 30}}));
  // Packet 552 still holds the refusing byte 0 of 4, so with flags 0x01 instead of 0x03 on packet
  // 557 neither panel allows the rule.
  panel(557, 1, 0x01);
  EXPECT_FALSE(iohub_com_sep_lvls());
  // The low two bits are the ones accepted before, so bit 7 alone causes the refusal. Packet 557
  // still has flags 0x01 and cannot step in.
  panel(552, 0, 0x83);   // flags above 127: not usable
  EXPECT_FALSE(iohub_com_sep_lvls());
  // Different frequencies: no rule.
  panel(552, 1, 0x03);
  // Packet 552 is usable again at this point, so the refusal can come only from the 100 kHz
  // between the two radios.
  kf::reg_set(3033, le32(121600));
  EXPECT_FALSE(iohub_com_sep_lvls());
}

// Accepted are 118000 to 136990 kHz and the separate range 162400 to 162550 kHz. The rows sit on
// the edges and 1 kHz outside them, and the last one uses a radio number that does not exist.
TEST_F(Radios, ComTuningBandsAndRadios) {
  struct {
    uint32_t radio, khz;
    bool ok;
  } cases[] = {
      {0, 118000, true}, {0, 136990, true}, {1, 162400, true}, {1, 162550, true},
      {0, 136991, false}, {0, 117999, false}, {0, 162551, false}, {2, 121500, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.radio << " " << c.khz);
    kf::clear_sends();
    // The log records are not cleared between rows, so each row compares with the count before its
    // own call.
    size_t logs = logged().size();
    EXPECT_EQ(IOP_set_com_freq(c.radio, c.khz), c.ok);
    auto p = pkts(IOP_TSK_C);
    if (c.ok) {
      ASSERT_FALSE(p.empty());
      // Only the first packet is pinned down, because a successful tune may be followed by volume
      // packets.
      EXPECT_EQ(p[0], (std::pair<uint16_t, uint32_t>{c.radio ? 547 : 539, c.khz}));
    } else {
      EXPECT_TRUE(p.empty());
    }
    // A frequency outside the bands is refused silently, while a wrong radio number leaves one
    // record.
    EXPECT_EQ(logged().size(), logs + (c.radio > 1 ? 1 : 0));
  }
  EXPECT_EQ(logged(), std::vector<std::string>{"iohub_com_intf 769"});
}

TEST_F(Radios, ComStatusAndVolume) {
  // The nonzero start value shows that the output is set to 0 when no status has been stored.
  uint32_t f = 1;
  EXPECT_FALSE(IOP_get_com_freq(0, &f));
  EXPECT_EQ(f, 0u);
  com_status(0, 124300);
  EXPECT_TRUE(IOP_get_com_freq(0, &f));
  EXPECT_EQ(f, 124300u);
  com_status(1, 140000);   // out of the band: not usable, the word still delivered
  EXPECT_FALSE(IOP_get_com_freq(1, &f));
  EXPECT_EQ(f, 140000u);
  EXPECT_FALSE(IOP_get_com_freq(2, &f));
  EXPECT_EQ(logged(), std::vector<std::string>{"iohub_com_intf 342"});

  // A volume is both kept in the registry and sent to the radio: 40 for radio 1 appears in tag
  // 2011 and in packet 549.
  EXPECT_TRUE(IOP_set_com_vol(1, 40));
  EXPECT_EQ(kf::reg_get(2011), kf::bytes{40});
  EXPECT_EQ(vols(), (std::vector<std::pair<uint16_t, uint32_t>>{{549, 40}}));
  kf::clear_sends();
  // Level 64 and radio 2 are both refused as a whole: no packet leaves and tag 2010 is never
  // created.
  EXPECT_FALSE(IOP_set_com_vol(0, 64));
  EXPECT_FALSE(IOP_set_com_vol(2, 10));
  EXPECT_TRUE(pkts(IOP_TSK_C).empty());
  EXPECT_FALSE(kf::reg_has(2010));
}

TEST_F(Radios, ActiveFrequencyNeedsTheRadioOutsideDemoMode) {
  // Radio 0 gets a usable status and radio 1 gets none. The later refusal for radio 1 depends on
  // that difference.
  com_status(0, 121500);
  // In normal mode an out-of-band frequency changes nothing.
  cdp_freq_set_radio_freq(0, 1, 137000);
  EXPECT_FALSE(kf::reg_has(3032));
  EXPECT_TRUE(pkts(IOP_TSK_C).empty());
  // The second argument 1 selects the active frequency, which is stored in tag 3032 and tuned at
  // once. With 0 it is the standby one in tag 3036, which the radio is not told about.
  cdp_freq_set_radio_freq(0, 1, 127000);
  EXPECT_EQ(kf::reg_get(3032), le32(127000));
  EXPECT_EQ(pkts(IOP_TSK_C).at(0), (std::pair<uint16_t, uint32_t>{539, 127000}));
  // Standby: only the tag.
  kf::clear_sends();
  cdp_freq_set_radio_freq(0, 0, 119000);
  EXPECT_EQ(kf::reg_get(3036), le32(119000));
  EXPECT_TRUE(pkts(IOP_TSK_C).empty());
  // Without a readable radio nothing is accepted; in demo mode anything is stored and handed on,
  // and the tuning applies its own limits.
  cdp_freq_set_radio_freq(1, 1, 127000);
  EXPECT_FALSE(kf::reg_has(3033));
  // Variable 28 holds the operating mode, and 4 is demo mode.
  set_u8_var(28, 4);
  cdp_freq_set_radio_freq(0, 1, 137000);
  EXPECT_EQ(kf::reg_get(3032), le32(137000));
  // 137000 was stored, but it lies above the 136990 that tuning accepts, so no packet follows. The
  // sends were last cleared before the standby call, so this covers the calls since then.
  EXPECT_TRUE(pkts(IOP_TSK_C).empty());
  cdp_freq_set_radio_freq(7, 1, 121500);
  // The three writes are 127000, 119000 and 137000. The refused calls and the call for radio 7 add
  // none, even in demo mode.
  EXPECT_TRUE(kf::reg_writes().size() == 3u);
}

TEST_F(Radios, StoredFrequencyDefaultsAndNotice) {
  // No tag exists yet, so these are the defaults: the standby ones sit at the bottom of the COM
  // and NAV bands and the active ones near or at the top. Index 4 has no radio and gives 0 with a
  // fatal record.
  EXPECT_EQ(cdp_freq_get_radio_freq(0, 0), 118000u);
  EXPECT_EQ(cdp_freq_get_radio_freq(1, 1), 136975u);
  EXPECT_EQ(cdp_freq_get_radio_freq(3, 1), 117950u);
  EXPECT_EQ(cdp_freq_get_radio_freq(2, 0), 108000u);
  EXPECT_EQ(cdp_freq_get_radio_freq(4, 1), 0u);
  EXPECT_EQ(fatal(), std::vector<std::string>{"cdp_freq_intf 183"});

  // NAV frequencies are announced to task 10 and COM frequencies to task 2. The gap from 117951 to
  // 117999 belongs to neither band, and a code of 0 in a row means that no message may be sent.
  struct {
    uint32_t khz;
    uint32_t to;
    uint16_t code;
  } cases[] = {{108000, 10, 0x805B}, {117950, 10, 0x805B}, {117951, 0, 0}, {117999, 0, 0}, {0xFFFFFFFFu, 0, 0},
               {118000, 2, 0x805A}, {136990, 2, 0x805A}, {136991, 0, 0}};
  // The notice, and the tune call: the same notice, its argument given back.
  for (const auto& c : cases)
    for (bool tune : {false, true}) {
      SCOPED_TRACE(c.khz);
      SCOPED_TRACE(tune ? "tune" : "notify");
      kf::clear_sends();
      // The tune call returns its argument even when nothing was sent, as with 117951. The largest
      // unsigned value goes in and comes back as -1.
      if (tune)
        EXPECT_EQ(cdp_freq_send_tune(static_cast<int32_t>(c.khz)), static_cast<int32_t>(c.khz));
      else
        cdp_freq_notify(c.khz);
      if (!c.code) {
        EXPECT_TRUE(kf::sends().empty());
        continue;
      }
      ASSERT_EQ(kf::sends().size(), 1u);
      const kf::sent& s = kf::sends()[0];
      EXPECT_EQ(s.to, c.to);
      EXPECT_EQ(s.op(), c.code);
      EXPECT_EQ(s.u32(4), 0u);
      EXPECT_EQ(s.u32(8), c.khz);
      EXPECT_EQ(s.timeout, 60000);
    }
}

TEST_F(Radios, FinerSpacingMovesTheComFrequencies) {
  kf::reg_set(3032, le32(118000));
  kf::reg_set(3036, le32(121500));
  kf::reg_set(3033, le32(124025));
  EXPECT_EQ(cdp_freq_get_com_spcng(), 1);
  // Spacing 0 is the finer one. Changing to it adds 5 kHz to the active and standby frequencies of
  // both COM radios, so 121500 becomes 121505.
  cdp_freq_set_com_spcng(0);
  EXPECT_EQ(kf::reg_get(3032), le32(118005));
  EXPECT_EQ(kf::reg_get(3036), le32(121505));
  EXPECT_EQ(kf::reg_get(3033), le32(124030));
  EXPECT_EQ(kf::reg_get(3037), le32(118005));     // a missing tag moves from its default
  EXPECT_EQ(cdp_freq_get_com_spcng(), 0);
  auto p = pkts(IOP_TSK_C);
  // The packet is searched for instead of expected at a fixed place, because several frequencies
  // move and other packets may surround it.
  EXPECT_NE(std::find(p.begin(), p.end(), std::pair<uint16_t, uint32_t>{539, 118005}), p.end());
  cdp_freq_set_com_spcng(0);                        // no change: frequencies stay
  EXPECT_EQ(kf::reg_get(3032), le32(118005));
  // Going back takes the 5 kHz off again, which restores 118000 and 124025 exactly.
  cdp_freq_set_com_spcng(1);
  EXPECT_EQ(kf::reg_get(3032), le32(118000));
  EXPECT_EQ(kf::reg_get(3033), le32(124025));
  // 2 is not a spacing that takes effect: the getter still reports 1 afterwards.
  cdp_freq_set_com_spcng(2);
  EXPECT_EQ(cdp_freq_get_com_spcng(), 1);
}

TEST_F(Radios, NavLevelsApartOnOneFrequency) {
  // NAV tuning is refused while this region is missing.
  kf::iop_build_region(IOP_VLC_INTF_PATH, IOP_VLC_INTF_SIZE);
  // Flags 0x30 are the NAV counterpart of the 0x03 used for the COM rule.
  panel(552, 0, 0x30);
  nav_status(2, 110500);
  nav_status(3, 110500);
  kf::reg_set(3035, le32(110500));
  kf::reg_set(2012, {10});
  kf::reg_set(2013, {12});
  kf::reg_set(9006, {2});   // this side's selection: NAV2
  com_status(0, 121500);
  // This call stores tag 3034, which then equals tag 3035, so tuning one radio is enough to start
  // the level rule.
  cdp_freq_set_radio_freq(2, 1, 110500);
  EXPECT_EQ(kf::reg_get(3034), le32(110500));
  auto tune = msgs_to(IOP_TSK_B, IOP_MSG_NAV_TUNE);
  ASSERT_EQ(tune.size(), 1u);
  EXPECT_EQ(tune[0].data[4], 2);
  EXPECT_EQ(tune[0].u32(8), 110500u);
  // The commanded bytes: NAV2 moved to 16, NAV1 kept; the registry unchanged.
  auto p = pkts(IOP_TSK_B);
  // The level is the third byte of each word: 0x0A is NAV1's stored 10, and 0x10 is 16, NAV2 moved
  // from 12 to 10 + 6.
  EXPECT_EQ(p, (std::vector<std::pair<uint16_t, uint32_t>>{{173, 0x0A0120}, {180, 0x100120}}));
  EXPECT_EQ(kf::reg_get(2013), kf::bytes{12});
  // Selection 1: NAV1 moves below NAV2.
  kf::reg_set(9006, {1});
  kf::clear_sends();
  EXPECT_TRUE(iop_nav_sep_same_freq());
  // Here 0x06 is 12 - 6 for NAV1, and NAV2 stays at 0x0C, its stored 12.
  EXPECT_EQ(pkts(IOP_TSK_B), (std::vector<std::pair<uint16_t, uint32_t>>{{173, 0x060120}, {180, 0x0C0120}}));
  // Different frequencies after a tune: the stored bytes go out again.
  kf::clear_sends();
  EXPECT_TRUE(iop_nav_tune(3, 112000));
  // The tag is written by hand and the radio tuned once more, so that the comparison sees 110500
  // against 112000. The sends of the first tune are dropped.
  kf::reg_set(3035, le32(112000));
  kf::clear_sends();
  EXPECT_TRUE(iop_nav_tune(3, 112000));
  // Byte 4 names the radio and byte 5 its level. The values are the stored 10 and 12, not the 6
  // and 16 commanded while the frequencies were equal.
  auto b = msgs_to(IOP_TSK_B, IOP_MSG_NAV_RCVR_BYTE);
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(b[0].data[4], 2);
  EXPECT_EQ(b[0].data[5], 10);
  EXPECT_EQ(b[1].data[5], 12);
  // Out of range or another radio: nothing.
  kf::clear_sends();
  EXPECT_FALSE(iop_nav_tune(3, 118000));
  EXPECT_FALSE(iop_nav_tune(1, 110000));
  EXPECT_TRUE(kf::sends().empty());
}

// The radio and frequency are valid, so the missing region is the one reason for the refusal.
TEST_F(Radios, NavTuningNeedsTheVlcRegion) {
  EXPECT_FALSE(iop_vlc_intf_is_attached());
  EXPECT_FALSE(iop_nav_tune(2, 110500));
  EXPECT_TRUE(kf::sends().empty());
  uint8_t out[20];
  // The fill shows that the call clears the output even though it reports 0.
  memset(out, 0xEE, sizeof out);
  EXPECT_EQ(IOP_get_vlc_data(1, out), 0);
  EXPECT_EQ(out[0], 0);
}

// Each value of me is one bit that is also set in present. Packet 557 is chosen only with two
// panels, for unit 4 when units 1 and 4 are present and for unit 2 when all three are. One panel
// or none gives 552.
TEST_F(Radios, AudioPanelPacketChoice) {
  // Panels connected are unit types 15 and 8 in the integrated units' connected-unit rows.
  struct {
    uint32_t present, me, panels;
    uint32_t pkt;
  } cases[] = {
      {3, 1, 0, 552}, {3, 2, 1, 552}, {3, 1, 2, 552}, {5, 4, 2, 557}, {3, 2, 2, 552},
      {7, 1, 2, 552}, {7, 4, 2, 552}, {7, 2, 2, 557}, {7, 2, 1, 552}, {1, 1, 2, 552},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.present << " " << c.me << " " << c.panels);
    // 0xEE is neither 15 nor 8, so just the bytes set below count as panels.
    kf::bytes u0(2428, 0xEE), u1(2428, 0xEE);
    if (c.panels >= 1) u0[728] = 15;
    // This is byte 741, away from the start of the rows, so the search has to go beyond their
    // first entry.
    if (c.panels >= 2) u1[728 + 4 * 3 + 1] = 8;
    kf::reg_set(6118, u0);
    kf::reg_set(6119, u1);
    kf::var_set(25, &c.present, 4);
    kf::var_set(35, &c.me, 4);
    // The value returned is the number of panels found, not a packet id.
    EXPECT_EQ(iop_hux_sts_slct_pkt(), c.panels);
    EXPECT_EQ(iop_hux_sts_pkt(), c.pkt);
  }
  // Byte 0 of 4 blocks COM use but not NAV use, although the flags allow both.
  panel(557, 4, 0x33);
  EXPECT_FALSE(iop_hux_sts_com_ok(557));
  EXPECT_TRUE(iop_hux_sts_nav_ok(557));
  EXPECT_EQ(iop_hux_sts_get_flags(557), 0x33);
  EXPECT_FALSE(iop_hux_sts_nav_ok(553));
}

TEST_F(Radios, IoProcessDHelpers) {
  // Without I/O process D's store: nothing to read, the commands go nowhere.
  uint8_t v = 9;
  EXPECT_FALSE(iohub_d_get_cnfg_sts(3, 0, 0, &v));
  uint8_t cmd[2] = {0x12, 0x34};
  EXPECT_EQ(iop_send_lbl_cmd(3, cmd), 2u);
  ASSERT_NE(kf::iop_build_store(IOP_STORE_D, {{82, 4}, {85, 23}, {349, 56}, {210, 2}, {223, 2}}), nullptr);
  // For unit 3 the code picks the start: code 0 reads byte 0, code 2 reads from byte 2 on, so
  // index 0 gives 3 and index 1 gives 0. Index 2 would pass the end of the four bytes.
  kf::iop_store_pkt(IOP_STORE_D, 82, {2, 1, 3, 0});
  for (uint16_t id : {210, 223}) kf::iop_store_pkt(IOP_STORE_D, id, kf::bytes(2, 0));
  // For unit 25 the index is the byte offset itself. Code 1 reaches up to byte 15 and code 2 reads
  // byte 17, while byte 16 is refused under both codes, so its value 1 is never delivered.
  kf::bytes q(56, 2);
  q[16] = 1;
  q[17] = 3;
  kf::iop_store_pkt(IOP_STORE_D, 349, q);
  struct {
    uint32_t unit, code, index;
    bool ok;
    uint8_t v;
  } cases[] = {
      {3, 0, 0, true, 2}, {3, 2, 0, true, 3}, {3, 2, 1, true, 0}, {3, 2, 2, false, 0}, {3, 1, 0, false, 0},
      {25, 1, 15, true, 2}, {25, 1, 16, false, 0}, {25, 2, 16, false, 0}, {25, 2, 17, true, 3},
      {25, 2, 42, false, 0}, {6, 0, 0, false, 0}, {9, 0, 0, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.unit << " " << c.code << " " << c.index);
    // Reset for every row, so that a value left from the row before cannot satisfy the check.
    v = 99;
    EXPECT_EQ(iohub_d_get_cnfg_sts(c.unit, c.code, c.index, &v), c.ok);
    if (c.ok) {
      EXPECT_EQ(v, c.v);
    }
  }
  // The bad byte is byte 1 while byte 0 is asked for: one value out of range spoils the whole
  // packet.
  kf::iop_store_pkt(IOP_STORE_D, 82, {2, 4, 3, 0});   // a status byte above 3: not usable
  EXPECT_FALSE(iohub_d_get_cnfg_sts(3, 0, 0, &v));

  kf::clear_sends();
  // The result 0 means sent, against 2 while the store was missing. The bytes 0x12 and 0x34 read
  // as one word give 0x3412.
  EXPECT_EQ(iop_send_lbl_cmd(1, cmd), 0u);
  EXPECT_EQ(pkts(IOP_TSK_D), (std::vector<std::pair<uint16_t, uint32_t>>{{223, 0x3412}}));
  EXPECT_TRUE(msgs_to(IOP_TSK_SIM, IOP_MSG_LBL_CMD).empty());
  // In demo mode the simulator task gets the command too; in normal mode it got nothing.
  set_u8_var(28, 4);
  iop_send_lbl_cmd(0, cmd);
  auto m = msgs_to(IOP_TSK_SIM, IOP_MSG_LBL_CMD);
  ASSERT_EQ(m.size(), 1u);
  EXPECT_GE(m[0].data.size(), 7u);   // side and command after the 4-byte head
  EXPECT_EQ(m[0].data[4], 0);
  EXPECT_EQ(m[0].data[5], 0x12);
  EXPECT_EQ(m[0].data[6], 0x34);
}

// An odd tenths digit is not enough; the frequency must also lie below 112 MHz. 108150 has the
// digit 1 and passes, while 112100 and 117950 have odd digits but are too high.
TEST(nav_freq, LocalizerFrequenciesHaveAnOddTenthsDigit) {
  const struct {
    uint32_t khz;
    bool loc;
  } CASES[] = {{108100, true},  {108150, true},  {108000, false}, {108200, false}, {109900, true},
               {111950, true},  {111900, true},  {112100, false}, {108050, false}, {117950, false}};
  for (const auto& c : CASES) EXPECT_EQ(c.loc, nav_freq_is_loc(c.khz)) << c.khz;
}

}  // namespace
