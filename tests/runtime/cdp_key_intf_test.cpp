// The key router: which task (or the display's control packet) each key reaches by mode,
// display state, display role, variable 36 and the remote focus.
#include "cdp_key_intf.h"

#include <vector>

#include "fake_fixture.h"
#include "iohub_c_store.h"

namespace {

// Every input the router reads apart from the key itself. The defaults are the baseline, so a test
// sets just the fields it is about.
struct situation {
  uint8_t mode = 1;      // system mode (variable 28)
  uint8_t state = 2;     // display state (variable 33)
  uint32_t lru = 4;      // this display's unit bit (variable 35)
  uint8_t var36 = 0;
  // Bit 0x4 stands for the COM bar and 0x8 for the nav bar in the cases below.
  uint16_t focus = 0;    // registry item 9098
};

// Writes all five inputs each time, so no case inherits a value from the one before, including a
// focus that the router changed. The focus is stored low byte first: 0x000A becomes {0x0A, 0x00}.
void apply(const situation& s) {
  kf::var_set(28, &s.mode, 1);
  kf::var_set(33, &s.state, 1);
  kf::var_set(35, &s.lru, 4);
  kf::var_set(36, &s.var36, 1);
  kf::reg_set(9098, {static_cast<uint8_t>(s.focus), static_cast<uint8_t>(s.focus >> 8)});
}

cdp_key_msg key(uint16_t code, uint8_t src = 0, int16_t value = 1) {
  // Value-initialised, so that fields without an argument here, such as repeat, hold no stray
  // bytes.
  cdp_key_msg m{};
  m.op = CDP_KEY_OP;
  m.code = code;
  m.value = value;
  m.src = src;
  return m;
}

// The tasks that received a key message, in order.
std::vector<uint32_t> receivers() {
  std::vector<uint32_t> r;
  // The op is checked as well as the kind, so the control packet and its transmit request (ops
  // 0x8000 and 0x8001) do not count as receivers.
  for (const kf::sent& s : kf::sends())
    if (s.kind == kf::sent::MSG && s.op() == CDP_KEY_OP) r.push_back(s.to);
  return r;
}

uint16_t focus_now() {
  kf::bytes b = kf::reg_get(9098);
  // An item that is absent or shorter than two bytes reads as no focus.
  return b.size() >= 2 ? static_cast<uint16_t>(b[0] | b[1] << 8) : 0;
}

using KeyIntf = FakeKernelTest;

struct route_case {
  const char* what;
  situation s;
  uint16_t code;
  uint8_t src;
  // Compared with its order, so {14, 11} and {11, 14} are different results; empty means that no
  // task gets the key.
  std::vector<uint32_t> to;
};

TEST_F(KeyIntf, EachKeyReachesItsOwnerInOrder) {
  situation mfd;                              // MFD1, normal mode, normal state
  situation pwrp = mfd;  pwrp.state = 0;
  situation cnfg = mfd;  cnfg.mode = 2;
  situation test = mfd;  test.mode = 8;
  situation pfd = mfd;   pfd.lru = 1;
  // Copied from pfd, so it keeps unit bit 1 and differs from it in variable 36 alone.
  situation pfd36 = pfd; pfd36.var36 = 1;
  situation rvsn = mfd;  rvsn.state = 1;
  situation com = mfd;   com.focus = 0x4;
  situation nav = mfd;   nav.focus = 0x8;
  // Codes carry flags above the key number: 0x4000 for down and 0x8000 for the end of a press. So
  // 0x400F is key 15 going down and 0x8046 is the release of key 70.
  const route_case cases[] = {
      {"configuration mode", cnfg, 30, 0, {3}},
      {"test mode without the test-code process", test, 30, 0, {15}},
      {"power-up page", pwrp, 30, 0, {13}},
      {"softkeys at power-up go to the power-up page", pwrp, 0x400F, 0, {13}},
      {"MFD key", mfd, 30, 0, {9}},
      {"COM bar key", mfd, 2, 0, {2}},
      {"nav bar key", mfd, 27, 0, {10}},
      {"softkey down to the bar only", mfd, 0x400F, 0, {11}},
      {"SKEY SEL end to the bar only", mfd, 0x8046, 0, {11}},
      {"heading knob copied to the bar", mfd, 63, 0, {11, 9}},
      {"flight display: SOFT 12", pfd, 26, 0, {11}},
      {"flight display with variable 36: SOFT 12 copied to 14 first", pfd36, 26, 0, {14, 11}},
      {"flight display: joystick to the inset map", pfd, 47, 0, {6}},
      {"flight display: ENT to the aux windows", pfd, 33, 0, {1}},
      {"flight display with variable 36: ENT", pfd36, 33, 0, {11, 14}},
      {"flight display: FPL to the aux windows", pfd, 30, 0, {1}},
      {"flight display: SKEY SEL to 14", pfd, 70, 0, {14}},
      {"flight display: BKSP to the aux windows", pfd, 73, 0, {1}},
      {"flight display: unknown code", pfd, 0, 0, {14}},
      {"reversionary MFD: FPL", rvsn, 30, 0, {1}},
      {"remote ENT with the COM bar focus", com, 33, 1, {2}},
      {"remote ENT with the nav bar focus", nav, 33, 1, {10}},
      {"bezel ENT with the nav bar focus", nav, 33, 0, {9}},
      {"remote CLR without this display's focus is dropped", mfd, 32, 2, {}},
  };
  for (const route_case& c : cases) {
    SCOPED_TRACE(c.what);
    apply(c.s);
    // The fake kernel's record of sends grows across the loop; without this, receivers() would
    // also return the tasks of earlier cases.
    kf::clear_sends();
    cdp_key_msg m = key(c.code, c.src);
    cdp_key_intf_send(&m);
    EXPECT_EQ(receivers(), c.to);
  }
}

TEST_F(KeyIntf, TestModeGoesToTheTestCodeApplicationWhileItRuns) {
  situation s;
  s.mode = 8;
  apply(s);
  // This status alone moves key 30 from task 15, where the table above expects it in test mode, to
  // task 16.
  kf::set_proc_status(21, 5);
  cdp_key_intf_send_key(30, 1);
  EXPECT_EQ(receivers(), std::vector<uint32_t>{16});
}

TEST_F(KeyIntf, TheBarsLoseTheFocusOnLocalKeysButNotOnTheTuningKeysTheyTook) {
  situation s;
  // Two bits are set to show that only the nav bar's is taken away: 0xA stays 0xA after the remote
  // ENT, then becomes 0x2 after the bezel key. The steps build on each other and must keep this
  // order.
  s.focus = 0x8 | 0x2;
  apply(s);
  cdp_key_msg ent = key(33, 1);
  cdp_key_intf_send(&ent);
  EXPECT_EQ(focus_now(), 0xA);          // the nav bar took it: the focus stays
  cdp_key_msg fpl = key(30, 0);
  cdp_key_intf_send(&fpl);
  EXPECT_EQ(focus_now(), 0x2);          // a local key gives the focus back to the display
  // Starts afresh with the COM bar's bit; the release of a softkey (0x8000 + 16) from the bezel
  // clears it too.
  kf::reg_set(9098, {0x4, 0});
  cdp_key_msg soft = key(0x8010, 0);
  cdp_key_intf_send(&soft);
  EXPECT_EQ(focus_now(), 0x0);
}

TEST_F(KeyIntf, MessagesGoOutWholeAtTheReceiversSizeWithNothingBeyondTheKey) {
  apply(situation{});
  cdp_key_msg m = key(30, 0, -3);
  // A negative value and a repeat count that is not zero, so that the byte comparison notices a
  // field that was lost or changed.
  m.repeat = 7;
  cdp_key_intf_send(&m);
  ASSERT_EQ(kf::sends().size(), 1u);
  const kf::sent& s = kf::sends()[0];
  EXPECT_EQ(s.timeout, 20);
  EXPECT_EQ(s.mode, 1u);
  ASSERT_EQ(s.data.size(), 204u);
  EXPECT_EQ(memcmp(s.data.data(), &m, sizeof m), 0);
  // The message is longer than the key structure, and the rest of its 204 bytes must be zero.
  for (size_t i = sizeof m; i < s.data.size(); ++i) ASSERT_EQ(s.data[i], 0) << i;
}

TEST_F(KeyIntf, NoneIsDroppedAndCodesFromFF00AreAFatalReport) {
  apply(situation{});
  // 0xFFFF also lies in the range from 0xFF00 up, so the router has to tell it apart from the
  // fatal codes: it sends nothing and logs nothing.
  cdp_key_intf_send_key(0xFFFF, 1);
  EXPECT_TRUE(kf::sends().empty());
  EXPECT_TRUE(kf::logs().empty());
  cdp_key_intf_send_key(0xFF00, 1);
  EXPECT_TRUE(receivers().empty());
  ASSERT_EQ(kf::kills().size(), 1u);
  EXPECT_EQ(rec_file(kf::kills()[0].rec), "cdp_key_intf");
  EXPECT_EQ(kf::kills()[0].rec.line_nmbr, 637u);
}

TEST_F(KeyIntf, ACodeSentAsAKeyMessageReachesItsOwner) {
  apply(situation{});
  cdp_key_send_code(30, -2);
  // Fatal on failure, because back() below needs at least one send.
  ASSERT_EQ(receivers(), std::vector<uint32_t>{9});
  const kf::bytes& m = kf::sends().back().data;
  ASSERT_GE(m.size(), 20u);
  // Read at fixed offsets, not through the structure, which pins the layout a receiver sees; -2 is
  // 0xFFFE in 16 bits.
  EXPECT_EQ(utl_get_le16(&m[8]), 0xFFFEu) << "the value at byte 8";
  EXPECT_EQ(utl_get_le16(&m[10]), 30u) << "the key code at byte 10";
}

// The control packet as I/O process C received it: {bytes 0..7 of the packet}.
std::vector<kf::bytes> packets_sent() {
  std::vector<kf::bytes> r;
  // Bytes 10 and 11 hold the item number, 42, and the item's own eight bytes start at byte 16.
  for (const kf::sent& s : kf::sends())
    if (s.to == 27 && s.op() == 0x8000 && s.data.size() == 1316 && utl_get_le16(&s.data[10]) == 42)
      r.emplace_back(s.data.begin() + 16, s.data.begin() + 24);
  return r;
}

TEST_F(KeyIntf, AutopilotKeysAndValuesGoIntoTheControlPacketInsteadOfAMessage) {
  // The store has to hold item 42 at its eight bytes before the first key, and stays in scope for
  // the whole test.
  iohub_c_store store({{42, 8}});
  ASSERT_TRUE(store.ok());
  uint8_t blank[8] = {};
  store.put(42, blank, 8);
  apply(situation{});
  // Bytes 0 to 3 are the key bits, low byte first, so 0x20000 shows as 0x02 in byte 2. Byte 4 is
  // the mapped kind, and bytes 5, 6 and 7 take the values of codes 68, 89 and 90. A value does not
  // carry over: the 7 of code 68 is gone from the next packet.
  struct {
    uint16_t code;
    uint8_t src;
    int16_t value;
    kf::bytes pkt;
  } cases[] = {
      {5, 0, 1, {0x04, 0, 0, 0, 0, 0, 0, 0}},                // FD pressed: bit 0x4, bezel kind 0
      {0x4000 + 88, 3, 1, {0x00, 0x40, 0, 0, 1, 0, 0, 0}},   // SPD PRESS down shares key 76's bit
      {0x4000 + 87, 5, 1, {0, 0, 0x02, 0, 3, 0, 0, 0}},      // CSC: bit 0x20000, kind 5 -> 3
      {0x8000 + 5, 1, 1, {0, 0, 0, 0, 2, 0, 0, 0}},          // released: no bits
      {68, 0, 7, {0, 0, 0, 0, 0, 7, 0, 0}},
      {89, 0, 9, {0, 0, 0, 0, 0, 0, 9, 0}},
      {90, 6, 2, {0, 0, 0, 0, 4, 0, 0, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    kf::clear_sends();
    cdp_key_msg m = key(c.code, c.src, c.value);
    cdp_key_intf_send(&m);
    EXPECT_TRUE(receivers().empty());
    ASSERT_EQ(packets_sent().size(), 1u);
    EXPECT_EQ(packets_sent()[0], c.pkt);
    // Then the transmit request of the packet to every unit.
    const kf::sent& rq = kf::sends().back();
    // Taking the last send also checks the order: the packet's data goes out before the request to
    // transmit it.
    EXPECT_EQ(rq.op(), 0x8001);
    EXPECT_EQ(rq.u32(8), 0xC0FFFFu);
  }
}

TEST_F(KeyIntf, KeyBitsAndRemoteKinds) {
  // The codes checked from 3 to 14 follow 1 << (code - 3), so 14 gives 1 << 11 = 0x800. The down
  // or release flag alone does not change the bit.
  EXPECT_EQ(cdp_key_bit(3), 0x1u);
  EXPECT_EQ(cdp_key_bit(14), 0x800u);
  EXPECT_EQ(cdp_key_bit(0x4000 + 74), 0x1000u);
  EXPECT_EQ(cdp_key_bit(0x8000 + 86), 0x10000u);
  EXPECT_EQ(cdp_key_bit(88), 0x4000u);
  EXPECT_EQ(cdp_key_bit(2), 0u);
  // With both flags set there is no bit, although key 5 by itself has 0x4.
  EXPECT_EQ(cdp_key_bit(0xC000 + 5), 0u);
  const uint8_t kinds[8] = {0, 2, 2, 1, 1, 3, 4, 4};
  // The cast makes a failure print the number; a uint8_t would be streamed as a character.
  for (uint8_t k = 0; k < 8; ++k) EXPECT_EQ(cdp_key_kind_map(k), kinds[k]) << int(k);
}

}  // namespace
