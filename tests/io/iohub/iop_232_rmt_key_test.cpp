// The remote controllers' keys in I/O process B on the kernel test double: which display acts on
// a key, the forwarding over the bus, the key message to the key task, stuck keys, the focus
// keypad, the status frames and the configuration alert.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "iohub_fixture.h"
#include "iop_232_rmt_frm.h"
#include "iop_232_rmt_key.h"
#include "sys_usr_alrt.h"

namespace {
std::vector<std::vector<uint8_t>> g_put[IOP_232_PORTS];
}  // namespace

extern "C" int32_t HWM_pvg_put_uart(uint32_t port, const void* data, int32_t length) {
  const uint8_t* d = static_cast<const uint8_t*>(data);
  if (port < IOP_232_PORTS) g_put[port].emplace_back(d, d + length);
  return 0;
}
extern "C" int32_t HWM_pvg_get_uart(uint32_t, void*, int32_t) { return 0; }
extern "C" void HWM_pvg_set_uart(uint32_t, uint32_t, uint32_t, uint32_t) {}

namespace {

using kf::bytes;

enum : uint32_t { BIT_MFD1 = 4, BIT_PFD1 = 1, BIT_PFD2 = 2 };
enum : uint16_t { TAG_MFD1 = 6096, TAG_PFD1 = 6095, TAG_PFD2 = 6097 };

class RmtKeys : public iohub_fx {
 protected:
  void SetUp() override {
    iohub_fx::SetUp();
    for (auto& p : g_put) p.clear();
    iop_232_rmt_key_init();
    kf::set_msg_size(7, 10);   // the key task's queue takes 10 bytes of the 20 the sender fills
    hsdb_ctx* c = start_b();
    enable(c, {33, 34, 35, 37, 38, 39, 41});
    for (uint16_t t : {TAG_MFD1, TAG_PFD1, TAG_PFD2}) links(t, 0, 0);
    kf::clear_sends();
    kf::hsdb_clear_puts();
  }
  // A display unit's link codes on ports 0 and 1.
  static void links(uint16_t tag, uint8_t port0, uint8_t port1) {
    bytes r(24, 0);
    r[12] = port0;
    r[16] = port1;
    kf::reg_set(tag, r);
  }
  // The key messages that went to the key task (the 10 bytes its queue takes).
  static std::vector<bytes> key_msgs() {
    std::vector<bytes> v;
    for (const kf::sent& s : kf::sends())
      if (s.to == 7) v.push_back(bytes(s.data.begin(), s.data.begin() + std::min<size_t>(10, s.data.size())));
    return v;
  }
  // The destination masks of the remote instruction packets put on the bus.
  static std::vector<uint32_t> inst_dsts() {
    std::vector<uint32_t> v;
    for (const kf::hsdb_frame& f : kf::hsdb_puts())
      for (const frame_pkt& p : unpack(f.data))
        if (p.id == RMT_PKT_INST_RX) v.push_back(f.mask);
    return v;
  }
  static void key(uint32_t lnk, uint16_t code, uint8_t flags, uint32_t port = 0, int8_t steps = 0) {
    iop_232_rmt_key_hndlr(port, lnk, rmt_key{code, steps, flags}, 1);
  }
  static void status_pkt(uint16_t id, uint8_t b2) {
    bytes s(16, 0);
    s[2] = b2;
    iohub_b_hsdb_send_pkt(id, s.data(), 0, 16, 1);
  }
  static std::vector<const kf::alert*> alerts_of(uint16_t id) {
    std::vector<const kf::alert*> v;
    for (const kf::alert& a : kf::alerts())
      if (a.id() == id) v.push_back(&a);
    return v;
  }
};

// ---- which display acts on a key ----

TEST_F(RmtKeys, ModeControllerKeysGoToTheDisplayThatOwnsThemAndReleasesStayHere) {
  // MFD 1 has the mode controller on port 0. The instructions that go out are the forwarded
  // copies to the other displays with the same controller (their port status is never up
  // without I/O process D) and the copy to the display that acts on the key.
  struct {
    const char* what;
    uint32_t online;
    uint8_t pfd1_lnk, pfd2_lnk;
    uint16_t code;
    uint8_t flags;
    bool local;                  // the key task here gets the key
    std::vector<uint32_t> dsts;  // the instructions' destinations in order
  } cases[] = {
      {"AP press, PFD 1 up without a mode controller", BIT_PFD1, 0, 0, 3, 1, false, {BIT_PFD1}},
      {"AP release goes there and is handled here", BIT_PFD1, 0, 0, 3, 0, true, {BIT_PFD1}},
      {"PFD 1 down: the key stays here", 0, 0, 0, 3, 1, true, {}},
      {"PFD 1 has its own controller: PFD 2 takes it", BIT_PFD1 | BIT_PFD2, 3, 0, 3, 1, false, {BIT_PFD1, BIT_PFD2}},
      {"both primaries have one: here", BIT_PFD1 | BIT_PFD2, 3, 3, 3, 1, true, {BIT_PFD1, BIT_PFD2}},
      {"HDG PRESS is PFD 1's", BIT_PFD1, 0, 0, 35, 1, false, {BIT_PFD1}},
      {"HDG PRESS: PFD 1 acts from its own controller", BIT_PFD1, 3, 0, 35, 1, false, {BIT_PFD1}},
      {"HDG PRESS with PFD 1 down stays here", 0, 0, 0, 35, 1, true, {}},
      {"CRS2 PRESS is PFD 2's", BIT_PFD2, 0, 0, 77, 1, false, {BIT_PFD2}},
      {"a knob step goes there too", BIT_PFD1, 0, 0, 3, 0, false, {BIT_PFD1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kf::clear_sends();
    kf::hsdb_clear_puts();
    kf::hsdb_set_online(c.online);
    links(TAG_MFD1, RMT_LNK_TRV, 0);
    links(TAG_PFD1, c.pfd1_lnk, 0);
    links(TAG_PFD2, c.pfd2_lnk, 0);
    const bool knob = strstr(c.what, "knob") != nullptr;
    key(RMT_LNK_TRV, c.code, c.flags, 0, knob ? 1 : 0);
    EXPECT_EQ(c.local ? 1u : 0u, key_msgs().size());
    EXPECT_EQ(c.dsts, inst_dsts());
  }
}

TEST_F(RmtKeys, AForwardedInstructionCarriesTheEventAndTheLinkCode) {
  kf::hsdb_set_online(BIT_PFD1);
  links(TAG_MFD1, RMT_LNK_TRV, 0);
  key(RMT_LNK_TRV, 3, 1);
  ASSERT_FALSE(kf::hsdb_puts().empty());
  const bytes& f = kf::hsdb_puts().back().data;
  ASSERT_GE(f.size(), 8u + 50u);
  EXPECT_EQ(RMT_PKT_INST_RX, utl_get_le16(&f[0]));
  EXPECT_EQ(50, utl_get_le16(&f[2]));
  const uint8_t* p = &f[8];
  EXPECT_EQ(120, p[0]);
  EXPECT_EQ(1, p[1]);
  EXPECT_EQ(4, utl_get_le16(p + 2));
  EXPECT_EQ(3, utl_get_le16(p + 4));
  EXPECT_EQ(1, p[7]);
  EXPECT_EQ(RMT_LNK_TRV, p[48]);
}

TEST_F(RmtKeys, DisplaysWithTheControllerButNoPortStatusAreForwardedEveryKey) {
  // I/O process D is absent: PFD 1, configured with the same keypad, never counts as up.
  kf::hsdb_set_online(BIT_PFD1);
  links(TAG_MFD1, RMT_LNK_FYB, 0);
  links(TAG_PFD1, 0, RMT_LNK_FYB);
  key(RMT_LNK_FYB, 29, 1);
  EXPECT_TRUE(iop_232_rmt_fwd_flag(0, 1));
  EXPECT_FALSE(iop_232_rmt_fwd_flag(0, 0)) << "never to itself";
  EXPECT_EQ(std::vector<uint32_t>{BIT_PFD1}, inst_dsts());
  EXPECT_EQ(1u, key_msgs().size()) << "the keypad's keys act here too";
  // The record went to task 29 as message 0x8036.
  bool rec_sent = false;
  for (const kf::sent& s : kf::sends())
    if (s.to == 29 && s.op() == 0x8036) rec_sent = s.data[4 + 34] == 29 && s.data[4 + 39] == RMT_LNK_FYB;
  EXPECT_TRUE(rec_sent);
}

TEST_F(RmtKeys, EventsFromAPortAboveOneOrAnUnknownLinkCodeAreDropped) {
  links(TAG_MFD1, RMT_LNK_FYB, RMT_LNK_FYB);
  for (auto [port, lnk] : {std::pair<uint32_t, uint32_t>{2, RMT_LNK_FYB}, {0, 0}, {0, 7}, {1, 200}, {0xFFFFFFFF, 2}}) {
    kf::clear_sends();
    key(lnk, 29, 1, port);
    EXPECT_TRUE(kf::sends().empty()) << port << " " << lnk;
  }
  EXPECT_FALSE(iop_232_rmt_fwd_flag(2, 0));
}

// ---- the key message ----

TEST_F(RmtKeys, TheKeyMessageCarriesKindCodesSourceAndChannel) {
  links(TAG_MFD1, 0, RMT_LNK_FYB);
  status_pkt(37, 0);
  key(RMT_LNK_FYB, 0x2000 | 'A', 1, 1);
  key(RMT_LNK_FYB, 40, 0, 1, -3);   // the FMS knob
  auto m = key_msgs();
  ASSERT_EQ(2u, m.size());
  EXPECT_EQ(1, m[0][0]);
  EXPECT_EQ(0x2000, utl_get_le16(&m[0][2]));
  EXPECT_EQ('A', utl_get_le16(&m[0][6]));
  EXPECT_EQ(1, m[0][5]);
  EXPECT_EQ(1, m[0][8]) << "source kind of the keypad";
  EXPECT_EQ(2, m[1][0]) << "a knob";
  EXPECT_EQ(40, utl_get_le16(&m[1][2]));
  EXPECT_EQ(static_cast<uint8_t>(-3), m[1][4]);
}

TEST_F(RmtKeys, OnlyKeysWithAValidityRowForTheChannelAreSent) {
  struct {
    uint32_t lnk;
    uint16_t code;
    bool sent;
  } cases[] = {
      {RMT_LNK_FYB, 29, true},   {RMT_LNK_FYB, 2, false},  {RMT_LNK_FYB_FOCUS, 2, true},
      {RMT_LNK_TRV, 5, true},    {RMT_LNK_TRV_B, 5, false}, {RMT_LNK_TRV_B, 85, true},
      {RMT_LNK_FYB, 85, false},  {RMT_LNK_FYB, 999, false}, {6, 0, true},
  };
  for (const auto& c : cases) {
    kf::clear_sends();
    iop_232_rmt_key_msg(c.lnk, c.code, 0, 1, 0);
    EXPECT_EQ(c.sent ? 1u : 0u, key_msgs().size()) << c.lnk << " " << c.code;
  }
}

TEST_F(RmtKeys, JoystickDirectionsSetTheirSystemVariable) {
  iop_232_rmt_key_msg(RMT_LNK_FYB, 47, 0, 1, 0);
  EXPECT_EQ(1, kf::var_get(29).at(0));
  iop_232_rmt_key_msg(RMT_LNK_FYB, 47, 0, 0, 0);
  EXPECT_EQ(0, kf::var_get(29).at(0));
}

TEST_F(RmtKeys, ReleaseAllIsAKeyMessageWithItsFlagOnly) {
  iop_232_rmt_key_msg(RMT_LNK_FYB, 29, 0, 1, 1);
  auto m = key_msgs();
  ASSERT_EQ(1u, m.size());
  bytes want(10, 0);
  want[0] = 1;
  want[9] = 1;
  EXPECT_EQ(want, m[0]);
}

TEST_F(RmtKeys, ASecondStuckKeyRaisesMultipleKeysStuckAndFurtherReportsDoNothing) {
  status_pkt(37, 1);   // the keypad reports a key stuck
  iop_232_rmt_key_msg(RMT_LNK_FYB, 29, 0, 3, 0);
  auto a = alerts_of(2046);
  ASSERT_EQ(1u, a.size());
  EXPECT_EQ("FYB KEYSTK", a[0]->main_txt());
  EXPECT_EQ("FYB MENU key is stuck.", a[0]->desc_txt());
  EXPECT_EQ(29u, iop_232_rmt_stuck_state());
  iop_232_rmt_key_msg(RMT_LNK_FYB, 29, 0, 3, 0);   // the same key again
  EXPECT_EQ(1u, kf::alerts().size());

  const uint32_t clears = kf::alert_clears();
  iop_232_rmt_key_msg(RMT_LNK_FYB, 30, 0, 3, 0);
  EXPECT_EQ(clears + 1, kf::alert_clears());
  a = alerts_of(2046);
  ASSERT_EQ(1u, a.size());
  EXPECT_EQ("FYB Multiple keys stuck.", a[0]->desc_txt());
  EXPECT_EQ(RMT_STUCK_MANY, iop_232_rmt_stuck_state());

  iop_232_rmt_key_msg(RMT_LNK_FYB, 31, 0, 3, 0);
  EXPECT_EQ(clears + 1, kf::alert_clears());
  EXPECT_EQ(1u, kf::alerts().size());
  EXPECT_TRUE(key_msgs().empty()) << "stuck reports are no key presses";

  // The keypad no longer reports a stuck key: the next key resets the state.
  status_pkt(37, 0);
  iop_232_rmt_key_msg(RMT_LNK_FYB, 29, 0, 1, 0);
  EXPECT_EQ(RMT_STUCK_NONE, iop_232_rmt_stuck_state());
}

TEST_F(RmtKeys, StuckCharacterKeysAreNamedByTheirCharacter) {
  status_pkt(37, 1);
  iop_232_rmt_key_msg(RMT_LNK_FYB, 0x2000 | ' ', 0, 3, 0);
  auto a = alerts_of(2046);
  ASSERT_EQ(1u, a.size());
  EXPECT_EQ("FYB SPC key is stuck.", a[0]->desc_txt());
}

// ---- the focus keypad ----

TEST_F(RmtKeys, TheFmsKnobFollowsTheBarInFocus) {
  struct {
    uint16_t focus, code, want;
  } cases[] = {
      {0x4, 40, 37}, {0x8, 40, 34}, {0x2, 40, 40}, {0xC, 40, 37}, {0x4, 56, 66}, {0x8, 57, 62}, {0x4, 29, 29},
  };
  for (const auto& c : cases) {
    kf::reg_set(9098, {static_cast<uint8_t>(c.focus), 0});
    rmt_key ev{c.code, 0, 1};
    iop_232_rmt_focus_key(&ev);
    EXPECT_EQ(c.want, ev.code) << c.focus << " " << c.code;
  }
}

TEST_F(RmtKeys, FocusKeysMoveTheFocusBetweenDisplaysAndBars) {
  set_unit(BIT_PFD1);
  kf::hsdb_set_online(BIT_MFD1);
  links(TAG_MFD1, RMT_LNK_FYB_FOCUS, 0);
  links(TAG_PFD1, RMT_LNK_FYB_FOCUS, 0);
  struct {
    uint16_t before, code;
    uint8_t flags;
    uint16_t after;
  } cases[] = {
      {0x6, 79, 1, 0x1},   // PFD key: PFD 1 alone, off the bar
      {0x1, 78, 1, 0x2},   // MFD key: MFD 1's bit only
      {0x1, 81, 1, 0x5},   // COM bar on PFD 1's focus
      {0x5, 81, 1, 0x1},   // and off again
      {0x9, 81, 1, 0x5},   // COM replaces NAV
      {0x1, 81, 0, 0x1},   // a release moves nothing
      {0x0, 81, 1, 0x0},   // a bar key without a display in focus
  };
  for (const auto& c : cases) {
    kf::reg_set(9098, {static_cast<uint8_t>(c.before), 0});
    rmt_key ev{c.code, 0, c.flags};
    iop_232_rmt_focus_key(&ev);
    EXPECT_EQ(c.after, utl_get_le16(kf::reg_get(9098).data())) << c.before << " " << c.code;
  }
}

TEST_F(RmtKeys, KeysOfTheFocusKeypadActWhereTheFocusIs) {
  links(TAG_MFD1, RMT_LNK_FYB_FOCUS, 0);
  struct {
    uint16_t focus, code;
    bool here;
  } cases[] = {
      {0x2, 29, true},    // MFD 1 holds the focus
      {0x1, 29, false},   // PFD 1 does
      {0x1, 32, true},    // CLR always here
      {0x5, 33, true},    // ENT on a bar
      {0x5, 0x2000 | 'B', true},
      {0x5, 29, false},
  };
  for (const auto& c : cases) {
    kf::clear_sends();
    kf::reg_set(9098, {static_cast<uint8_t>(c.focus), 0});
    key(RMT_LNK_FYB_FOCUS, c.code, 1);
    EXPECT_EQ(c.here ? 1u : 0u, key_msgs().size()) << c.focus << " " << c.code;
  }
}

// ---- status frames ----

// The data of the frames written to a port: {id, data}.
std::vector<std::pair<uint16_t, bytes>> frames(uint32_t port) {
  std::vector<std::pair<uint16_t, bytes>> v;
  for (const auto& w : g_put[port]) {
    bytes u;
    for (size_t i = 1; i + 2 < w.size(); ++i) {
      u.push_back(w[i]);
      if (i >= 3 && w[i] == 0x10) ++i;
    }
    if (u.size() < 4) continue;
    const size_t len = u[2] | u[3] << 8;
    if (u.size() < 4 + len) continue;
    v.push_back({static_cast<uint16_t>(u[0] << 8 | u[1]), bytes(u.begin() + 4, u.begin() + 4 + static_cast<long>(len))});
  }
  return v;
}

TEST_F(RmtKeys, TheFocusKeypadsStatusFrameCarriesTheFocusAndTheFlightDirectorFlag) {
  links(TAG_MFD1, RMT_LNK_FYB_FOCUS, 0);
  kf::reg_set(9098, {0x06, 0});
  kf::reg_set(9084, {0x02});
  iop_232_rmt_status_msg(0, RMT_LNK_FYB_FOCUS);
  auto f = frames(0);
  ASSERT_EQ(1u, f.size());
  EXPECT_EQ(RMT_STS_FRM_ID, f[0].first);
  EXPECT_EQ((bytes{0x06, 0, 1, 0}), f[0].second);

  // Within 10 s of the link coming up nothing goes out.
  g_put[0].clear();
  iop_232_rmt_link_reset(0, RMT_LNK_FYB_FOCUS);
  kf::set_ms(kf::ms() + 9000);
  iop_232_rmt_status_msg(0, RMT_LNK_FYB_FOCUS);
  EXPECT_TRUE(frames(0).empty());
  kf::set_ms(kf::ms() + 1001);
  iop_232_rmt_status_msg(0, RMT_LNK_FYB_FOCUS);
  EXPECT_EQ(1u, frames(0).size());
}

TEST_F(RmtKeys, TheModeControllersStatusFrameCarriesTheAnnunciations) {
  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_C, {{50, 36}, {51, 36}}), nullptr);
  bytes ann(36, 0);
  for (size_t i = 4; i < 36; ++i) ann[i] = static_cast<uint8_t>(i);
  kf::iop_store_pkt(kf::IOP_STORE_C, 50, ann);
  kf::reg_set(9084, {0x01});
  iop_232_rmt_status_msg(1, RMT_LNK_TRV);
  auto f = frames(1);
  ASSERT_EQ(1u, f.size());
  bytes want = ann;
  want[0] = 1;
  EXPECT_EQ(want, f[0].second);

  // In configuration mode the annunciations go out as zeros, readable or not.
  g_put[1].clear();
  set_mode(2);
  ann[0] = 5;
  kf::iop_store_pkt(kf::IOP_STORE_C, 50, ann);
  iop_232_rmt_status_msg(1, RMT_LNK_TRV);
  f = frames(1);
  ASSERT_EQ(1u, f.size());
  bytes zeros(36, 0);
  zeros[0] = 1;
  EXPECT_EQ(zeros, f[0].second);
  // Outside it an unusable record sends nothing; other link codes never send.
  g_put[1].clear();
  set_mode(1);
  iop_232_rmt_status_msg(1, RMT_LNK_TRV);
  iop_232_rmt_status_msg(1, RMT_LNK_FYB);
  EXPECT_TRUE(frames(1).empty());
}

TEST_F(RmtKeys, ALinkThatComesBackWithTheFailAlertRaisedTakesTheFocusOffTheBars) {
  kf::reg_set(9098, {0x06, 0});
  uint8_t rec[84] = {};
  utl_put_le16(rec, 2091);
  sys_usr_alrt_set(rec);
  iop_232_rmt_link_reset(0, RMT_LNK_FYB_FOCUS);
  EXPECT_EQ(0x02, kf::reg_get(9098)[0]);
}

// ---- configuration alert ----

TEST_F(RmtKeys, TheConfigAlertFollowsTheReportedAgainstTheStoredCrc) {
  bytes item(48, 0);
  utl_put_le32(&item[44], 0xCAFEF00D);
  kf::reg_set(6201, item);
  auto crc = [](uint32_t v) {
    uint8_t b[4];
    utl_put_le32(b, v);
    iohub_b_hsdb_send_pkt(35, b, 0, 4, 1);
  };
  crc(0x12345678);
  iop_232_rmt_cnfg_alrt_updt(35, 0);
  auto a = alerts_of(2090);
  ASSERT_EQ(1u, a.size());
  EXPECT_EQ("FYB CONFIG", a[0]->main_txt());
  EXPECT_EQ("FYB config error. Config service req'd.", a[0]->desc_txt());
  crc(0xCAFEF00D);
  iop_232_rmt_cnfg_alrt_updt(35, 0);
  EXPECT_TRUE(alerts_of(2090).empty());
  // Unreadable: raised; with hardware register 1 at 1 nothing is checked.
  iop_232_rmt_clr_crc(0);
  iop_232_rmt_cnfg_alrt_updt(35, 0);
  EXPECT_EQ(1u, alerts_of(2090).size());
  sys_usr_alrt_clr(2090);
  kf::reg_hw_set(1, 1);
  iop_232_rmt_cnfg_alrt_updt(35, 0);
  EXPECT_TRUE(alerts_of(2090).empty());
}

// ---- the displays' status packets ----

TEST_F(RmtKeys, DisplayModeAndStateComeFromTheirStatusPacketsWhenUsable) {
  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_C, {{246, 144}, {247, 144}, {248, 144}}), nullptr);
  bytes s(144, 0);
  s[12] = 2;
  s[13] = 1;
  kf::iop_store_pkt(kf::IOP_STORE_C, 246, s);
  s[132] = 7;   // a presence flag out of range
  kf::iop_store_pkt(kf::IOP_STORE_C, 247, s);
  EXPECT_EQ(2, iohub_b_dspl_sys_mode(1));
  EXPECT_EQ(1, iohub_b_dspl_sys_state(1));
  EXPECT_EQ(0, iohub_b_dspl_sys_mode(0));
  EXPECT_EQ(3, iohub_b_dspl_sys_state(0));
  EXPECT_EQ(3, iohub_b_dspl_sys_state(2)) << "never stored";
  EXPECT_EQ(3, iohub_b_dspl_sys_state(7));
}

}  // namespace
