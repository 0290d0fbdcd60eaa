// The key and knob input task on the kernel test double: the test drives its 40 ms tick and
// reads the key messages the router sent on, the key-event records and the alerts.
#include "cdp_mngr_input.h"

#include <string>
#include <vector>

#include "fake_fixture.h"
#include "iohub_c_store.h"
#include "tsk_usr.h"

// The manager's process as the tests run it: the input task 7 beside the manager, task 8.
static const int32_t MNGR_TASK_IDS[] = {8, 7};
static const tsk_hdr_type MNGR_HDR = {TSK_HDR_MAGIC, 1, 2, 8, MNGR_TASK_IDS, nullptr, "8.20au", "417-K4853-6A", "KVR MNGR APP"};
extern "C" const tsk_hdr_type* const tsk_app_hdr_ptr = &MNGR_HDR;

namespace {

struct key_sent {
  uint32_t to;
  uint16_t code;
  int16_t value;
  uint16_t repeat;
  uint8_t src;
  bool operator==(const key_sent& o) const {
    return to == o.to && code == o.code && value == o.value && repeat == o.repeat && src == o.src;
  }
};

void PrintTo(const key_sent& k, std::ostream* os) {
  *os << "{to " << k.to << " code 0x" << std::hex << k.code << std::dec << " value " << k.value << " repeat "
      << k.repeat << " src " << int(k.src) << "}";
}

class CdpIo : public FakeKernelTest {
 protected:
  void SetUp() override {
    FakeKernelTest::SetUp();
    set_var8(28, 1);   // normal mode
    set_var8(33, 2);   // normal display state
    uint32_t lru = 4;  // MFD1
    kf::var_set(35, &lru, 4);
  }
  void start() {
    kf::set_caller(8);
    cdp_io_init();
    kf::start_task(CDP_IO_TASK_ID, cdp_io_main, 1, "CDP IO", CDP_IO_MSG_SIZE);
    kf::post(CDP_IO_TASK_ID, 0x10);
  }
  static void set_var8(uint32_t idx, uint8_t v) { kf::var_set(idx, &v, 1); }
  // One 40 ms tick at time ms with the given bezel key bits.
  void tick(uint32_t ms, uint32_t w0 = 0, uint32_t w1 = 0, uint32_t w2 = 0) {
    kf::keys_set(w0, w1, w2);
    kf::set_ms(ms);
    kf::post(CDP_IO_TASK_ID, 0x1);
  }
  // Holds bit from `from` to `to` (ticks every 40 ms), releasing it at the tick after.
  void hold(uint32_t bit, uint32_t from, uint32_t to) {
    uint32_t w[3] = {};
    w[bit / 32] = 1u << (bit % 32);
    for (uint32_t t = from; t <= to; t += 40) tick(t, w[0], w[1], w[2]);
  }
  void msg(std::initializer_list<uint8_t> b) {
    kf::bytes m(b);
    m.resize(CDP_IO_MSG_SIZE);
    kf::set_caller(26);
    kf::push_msg(CDP_IO_TASK_ID, m);
    kf::post(CDP_IO_TASK_ID, 0x2);
  }
  static std::vector<key_sent> keys() {
    std::vector<key_sent> r;
    for (const kf::sent& s : kf::sends())
      if (s.kind == kf::sent::MSG && s.op() == CDP_KEY_OP)
        r.push_back({s.to, utl_get_le16(&s.data[10]), static_cast<int16_t>(utl_get_le16(&s.data[8])),
                     utl_get_le16(&s.data[12]), s.data[16]});
    return r;
  }
  static std::vector<uint16_t> codes() {
    std::vector<uint16_t> r;
    for (const key_sent& k : keys()) r.push_back(k.code);
    return r;
  }
  // Key-event records sent to task 29: {code, kind, bit or index, step, pressed}.
  static std::vector<std::vector<int>> events() {
    std::vector<std::vector<int>> r;
    for (const kf::sent& s : kf::sends())
      if (s.to == 29 && s.op() == 0x8036) {
        const uint8_t* e = s.data.data() + 4;
        r.push_back({utl_get_le16(e + 34), e[36], e[37], static_cast<int8_t>(e[38]), e[40]});
      }
    return r;
  }
};

TEST_F(CdpIo, SoftkeyShortAndLongPress) {
  start();
  hold(0, 0, 400);          // SOFT 1, released before 750 ms
  tick(440);
  EXPECT_EQ(codes(), (std::vector<uint16_t>{0x400F, 15, 0x800F}));
  EXPECT_EQ(keys()[0].to, 11u);
  EXPECT_EQ(events(), (std::vector<std::vector<int>>{{15, 0, 0, 0, 1}, {15, 0, 0, 0, 0}}));

  kf::clear_sends();
  hold(0, 1000, 1800);      // held past 750 ms: the long code and the end code then, nothing at release
  std::vector<uint16_t> at_750 = codes();
  tick(1840);
  EXPECT_EQ(at_750, (std::vector<uint16_t>{0x400F, 15, 0x800F}));
  EXPECT_EQ(codes(), at_750);
  EXPECT_EQ(__atomic_load_n(&cdp_mngr_key_actv, __ATOMIC_RELAXED), 4);
}

TEST_F(CdpIo, LongCodeFiresAtTheFirstTickPastTheDelay) {
  start();
  hold(0, 0, 720);
  EXPECT_EQ(codes(), (std::vector<uint16_t>{0x400F}));
  tick(760, 1);
  EXPECT_EQ(codes(), (std::vector<uint16_t>{0x400F, 15, 0x800F}));
}

TEST_F(CdpIo, ClearShortAndLongSendNothingAtThePress) {
  start();
  hold(36, 0, 0);
  EXPECT_TRUE(codes().empty());
  hold(36, 40, 960);
  tick(1000);
  EXPECT_EQ(codes(), (std::vector<uint16_t>{32}));
  kf::clear_sends();
  hold(36, 2000, 3000);
  tick(3040);
  EXPECT_EQ(codes(), (std::vector<uint16_t>{44}));
}

TEST_F(CdpIo, JoystickRepeatsAfter200ThenEvery60OnTheTickAndIsStuckOnlyAfter60s) {
  start();
  hold(56, 0, 400);   // JOYSTICK N, code 47
  std::vector<key_sent> k = keys();
  ASSERT_EQ(k.size(), 4u);
  EXPECT_EQ(k[0], (key_sent{9, 47, 1, 0, 0}));
  // Repeats at the ticks 200 (due 200), 280 (due 260) and 360 (due 340).
  EXPECT_EQ(k[1].repeat, 1);
  EXPECT_EQ(k[2].repeat, 2);
  EXPECT_EQ(k[3].repeat, 3);
  uint32_t w1 = 1u << (56 - 32);
  tick(30000, 0, w1);
  EXPECT_TRUE(kf::alerts().empty());
  tick(60000, 0, w1);
  ASSERT_EQ(kf::alerts().size(), 1u);
  EXPECT_EQ(kf::alerts()[0].desc_txt(), "MFD1 JOYSTICK N key is stuck.");
}

TEST_F(CdpIo, StuckKeysRaiseTheAlertAndASecondOneTheMultipleText) {
  start();
  const uint32_t ent = 1u << (53 - 32), fpl = 1u << (59 - 32);
  tick(0, 0, ent);
  tick(1000, 0, ent | fpl);
  tick(29960, 0, ent | fpl);
  EXPECT_TRUE(kf::alerts().empty());
  tick(30000, 0, ent | fpl);
  ASSERT_EQ(kf::alerts().size(), 1u);
  EXPECT_EQ(kf::alerts()[0].id(), 2046);
  EXPECT_EQ(kf::alerts()[0].main_txt(), "MFD1 KEYSTK");
  EXPECT_EQ(kf::alerts()[0].desc_txt(), "MFD1 ENT key is stuck.");
  EXPECT_EQ(kf::alerts()[0].data, (kf::bytes{433 & 0xFF, 433 >> 8, 0, 0}));   // 33 + 100 x 4
  tick(31000, 0, ent | fpl);
  ASSERT_EQ(kf::alerts().size(), 1u);
  EXPECT_EQ(kf::alerts()[0].desc_txt(), "MFD1 Multiple keys stuck.");
  EXPECT_GE(kf::alert_clears(), 1u);
  EXPECT_EQ(cdp_io_key_rec(53)->key_state, CDP_IO_STUCK);

  // Releasing a stuck key sends no key message but is logged.
  kf::clear_sends();
  tick(31040, 0, fpl);
  EXPECT_TRUE(codes().empty());
  EXPECT_EQ(events(), (std::vector<std::vector<int>>{{33, 0, 53, 0, 0}}));
  EXPECT_EQ(cdp_io_key_rec(53)->key_state, CDP_IO_IDLE);
}

TEST_F(CdpIo, APressThatDoesNotSurviveTheReReadIsDropped) {
  start();
  // A press of ENT whose bit is gone when the keys are read again 2 ms later.
  cdp_io_init();
  EXPECT_FALSE(cdp_io_key_chg(53, true, false, 0));
  EXPECT_TRUE(codes().empty());
  EXPECT_TRUE(events().empty());
  EXPECT_EQ(cdp_io_key_rec(53)->key_state, CDP_IO_IDLE);
}

TEST_F(CdpIo, KnobStepsAreAcceleratedByFactorAndFlag) {
  EXPECT_EQ(cdp_io_accel(3, 5), 9);
  EXPECT_EQ(cdp_io_accel(1, 5), 1);
  EXPECT_EQ(cdp_io_accel(30, 5), 127);
  EXPECT_EQ(cdp_io_accel(-30, 5), -128);
  EXPECT_EQ(cdp_io_accel(-2, 5), -4);
  EXPECT_EQ(cdp_io_accel(100, 1), 100);

  start();
  msg({CDP_IO_MSG_ACCEL, 0, 5});
  kf::knob_add(2, 3);     // not accelerated
  kf::knob_add(4, 3);     // accelerated from the start
  tick(40);
  std::vector<key_sent> k = keys();
  ASSERT_EQ(k.size(), 2u);
  EXPECT_EQ(k[0].code, 56);
  EXPECT_EQ(k[0].value, 3);
  EXPECT_EQ(k[1].code, 58);
  EXPECT_EQ(k[1].value, 9);
  EXPECT_EQ(events(), (std::vector<std::vector<int>>{{56, 1, 2, 3, 0}, {58, 1, 4, 3, 0}}));

  // The configuration application turns knob 2's acceleration on; the COM knob accelerates
  // with 8.33 kHz spacing.
  kf::clear_sends();
  msg({CDP_IO_MSG_ACCEL_FLAG, 0, 56, 0, 1});
  kf::reg_set(3024, {0});
  kf::knob_add(2, -30);
  kf::knob_add(12, 2);
  tick(80);
  k = keys();
  ASSERT_EQ(k.size(), 2u);
  EXPECT_EQ(k[0].value, -128);
  EXPECT_EQ(k[1].code, 66);
  EXPECT_EQ(k[1].value, 4);
}

TEST_F(CdpIo, AltPressBitCountsOnlyInConfigurationAndTestMode) {
  start();
  const uint32_t alt = 1u << 22;
  for (uint8_t mode : {1, 4, 2, 8}) {
    SCOPED_TRACE(int(mode));
    set_var8(28, mode);
    uint32_t out[3];
    kf::keys_set(alt, 0, 0);
    bool any = cdp_io_read_keys(out);
    bool counts = mode == 2 || mode == 8;
    EXPECT_EQ(any, counts);
    EXPECT_EQ(out[0], counts ? alt : 0u);
  }
}

TEST_F(CdpIo, RemoteKeysTakeTheirSourceAndPlainOnesGoAtOnce) {
  start();
  // FPL from remote controller 2 with no long press: sent when taken from the ring.
  msg({CDP_IO_MSG_RMT_KEY, 0, 30, 0, 0, 1, 0, 0, 2, 0});
  EXPECT_TRUE(codes().empty());
  tick(40);
  ASSERT_EQ(keys().size(), 1u);
  EXPECT_EQ(keys()[0], (key_sent{9, 30, 1, 0, 2}));
  EXPECT_EQ(__atomic_load_n(&cdp_mngr_key_actv, __ATOMIC_RELAXED), 4);

  // SOFT 3 from remote controller 1: down at the press, short and end at the release, no events.
  kf::clear_sends();
  msg({CDP_IO_MSG_RMT_KEY, 0, 17, 0, 0, 1, 0, 0, 1, 0});
  tick(80);
  tick(120);
  msg({CDP_IO_MSG_RMT_KEY, 0, 17, 0, 0, 0, 0, 0, 1, 0});
  tick(160);
  std::vector<key_sent> k = keys();
  ASSERT_EQ(k.size(), 3u);
  EXPECT_EQ(k[0], (key_sent{11, 0x4011, 1, 0, 1}));
  EXPECT_EQ(k[1], (key_sent{9, 17, 1, 0, 1}));   // the short code is the owner page's
  EXPECT_EQ(k[2], (key_sent{11, 0x8011, 1, 0, 1}));
  EXPECT_TRUE(events().empty());
  EXPECT_EQ(cdp_io_key_rec(16)->key_src, 0);
}

TEST_F(CdpIo, RemoteKnobStepsAccumulateAndCarryTheirSource) {
  start();
  msg({CDP_IO_MSG_RMT_KNOB, 0, 58, 0, 2, 0, 0, 0, 3});
  msg({CDP_IO_MSG_RMT_KNOB, 0, 58, 0, 1, 0, 0, 0, 3});
  tick(40);   // takes the first record
  tick(80);   // the second
  std::vector<key_sent> k = keys();
  ASSERT_EQ(k.size(), 2u);
  EXPECT_EQ(k[0].code, 58);
  EXPECT_EQ(k[0].src, 3);
  EXPECT_EQ(k[0].value, 2);   // knob 4 is accelerated, factor 1
  EXPECT_EQ(k[1].value, 1);
  EXPECT_TRUE(events().empty());
}

TEST_F(CdpIo, InjectedKeysAndKnobsAndTheirLimits) {
  start();
  msg({CDP_IO_MSG_INJECT, 0, 0, 0, 59, 0, 1});   // FPL pressed
  tick(40);
  msg({CDP_IO_MSG_INJECT, 0, 0, 0, 59, 0, 0});
  tick(80);
  tick(120);
  EXPECT_EQ(codes(), (std::vector<uint16_t>{30}));
  // A joystick direction sets variable 29 (written as index 62) while held.
  msg({CDP_IO_MSG_INJECT, 0, 0, 0, 57, 0, 1});
  tick(160);
  EXPECT_EQ(kf::var_get(62)[0], 1);
  // Key bits above 95 and knob indexes above 17 change nothing.
  kf::clear_sends();
  msg({CDP_IO_MSG_INJECT, 0, 0, 0, 96, 0, 1});
  tick(200);
  msg({CDP_IO_MSG_INJECT, 0, 0, 0, 18, 4, 0});
  tick(240);
  for (uint16_t c : codes()) EXPECT_EQ(c, 48) << "only the held joystick repeats";
}

TEST_F(CdpIo, TheRingKeepsTheNewest16Records) {
  start();
  for (uint8_t i = 0; i < 20; ++i) msg({CDP_IO_MSG_RMT_KNOB, 0, 56, 0, static_cast<uint8_t>(i + 1), 0, 0, 0, 1});
  for (uint32_t t = 40; t <= 40 * 18; t += 40) tick(t);
  std::vector<key_sent> k = keys();
  ASSERT_EQ(k.size(), 16u);
  EXPECT_EQ(k.front().value, 5);
  EXPECT_EQ(k.back().value, 20);
}

TEST_F(CdpIo, FocusReturnsToTheKindsDefaultAfterEachTimeOut) {
  kf::ftr_set(76, 10);
  kf::ftr_set(77, 4);
  kf::set_ms(1000);
  cdp_io_init();
  kf::reg_set(9098, {0x8, 0});
  kf::set_ms(10999);
  cdp_io_focus_timer(false);
  EXPECT_EQ(kf::reg_get(9098), (kf::bytes{0x8, 0}));
  kf::set_ms(11000);
  cdp_io_focus_timer(false);
  EXPECT_EQ(kf::reg_get(9098), (kf::bytes{9, 0}));
  kf::reg_set(9098, {0x4, 0});
  kf::set_ms(15000);
  cdp_io_focus_timer(true);     // activity re-arms
  kf::set_ms(24999);
  cdp_io_focus_timer(false);
  EXPECT_EQ(kf::reg_get(9098), (kf::bytes{0x4, 0}));
  kf::set_ms(25000);
  cdp_io_focus_timer(false);
  EXPECT_EQ(kf::reg_get(9098), (kf::bytes{9, 0}));
}

TEST_F(CdpIo, FocusTimeOutAndKindOutsideTheirLimits) {
  kf::ftr_set(76, 4);     // below 5: 300 s
  kf::ftr_set(77, 7);     // 7 and above: kind 0, no reset
  cdp_io_init();
  kf::reg_set(9098, {0x8, 0});
  kf::set_ms(400000);
  cdp_io_focus_timer(false);
  EXPECT_EQ(kf::reg_get(9098), (kf::bytes{0x8, 0}));
  kf::ftr_set(77, 1);
  kf::set_ms(0);
  cdp_io_init();
  kf::set_ms(299999);
  cdp_io_focus_timer(false);
  EXPECT_EQ(kf::reg_get(9098), (kf::bytes{0x8, 0}));
  kf::set_ms(300000);
  cdp_io_focus_timer(false);
  EXPECT_EQ(kf::reg_get(9098), (kf::bytes{1, 0}));
}

TEST_F(CdpIo, HeldAutopilotKeysAreClearedWhenNoKeyIsDown) {
  iohub_c_store store({{42, 8}});
  ASSERT_TRUE(store.ok());
  const uint8_t held[8] = {0x04, 0, 0, 0, 2, 7, 0, 0};
  store.put(42, held, 8);
  start();
  tick(40);
  std::vector<kf::bytes> pkts;
  for (const kf::sent& s : kf::sends())
    if (s.to == 27 && s.op() == 0x8000) pkts.emplace_back(s.data.begin() + 16, s.data.begin() + 24);
  EXPECT_EQ(pkts, (std::vector<kf::bytes>{{0, 0, 0, 0, 2, 0, 0, 0}}));
  const uint8_t clear[8] = {0, 0, 0, 0, 2, 0, 0, 0};
  store.put(42, clear, 8);
  kf::clear_sends();
  tick(80);
  EXPECT_TRUE(kf::sends().empty() || kf::sends().back().op() != 0x8000);
}

// While I/O process C has not made its store, the idle scans (each reads the autopilot-key
// packet) look for the store's file once per second, not at every 40 ms scan; the first scan
// after the retry time finds a store that has appeared.
TEST_F(CdpIo, IdleScansLookForAMissingStoreCOncePerSecond) {
  start();
  const uint32_t before = kf::open_calls(IOHUB_C_PKT_PATH);
  for (uint32_t t = 40; t <= 2000; t += 40) tick(t);
  EXPECT_EQ(kf::open_calls(IOHUB_C_PKT_PATH) - before, 2u) << "at 40 ms and at 1040 ms, of 50 scans";
  iohub_c_store store({{42, 8}});
  ASSERT_TRUE(store.ok());
  const uint8_t held[8] = {0x04, 0, 0, 0, 2, 7, 0, 0};
  store.put(42, held, 8);
  kf::clear_sends();
  tick(2000 + 40);
  bool cleared = false;
  for (const kf::sent& s : kf::sends()) cleared |= s.to == 27 && s.op() == 0x8000;
  EXPECT_TRUE(cleared);
}

}  // namespace
