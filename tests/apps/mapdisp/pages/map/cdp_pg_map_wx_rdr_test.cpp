// The WEATHER RADAR page's control of the radar in the multi-function display's task, on the
// radar region of the kernel test double: commanded values re-sent in the radar's order until
// reported, standby at touch-down, the ground caution before transmitting, the tilt, bearing,
// range and gain conversions, the TEST key's access sequence, and the sector list's bounds.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cdp_pg_map.h"
#include "cdp_pg_popup.h"
#include "cdp_skey.h"
#include "iohub_dru_intf.h"
#include "mfd_pages_fixture.h"

using mfd::row;

namespace {

constexpr uint8_t ROW_WEATHER = 59, ROW_GROUND = 60, ROW_TEST = 61;
constexpr uint32_t IOP_C = 27;

class WxRdr : public MfdTask {
 protected:
  uint8_t* rgn = nullptr;
  void SetUp() override {
    MfdTask::SetUp();
    iohub_dru_reset_map();
    rgn = kf::iop_build_region(IOHUB_DRU_INTF_PATH, IOHUB_DRU_INTF_SIZE);
    report(6);
  }
  void TearDown() override {
    iohub_dru_reset_map();
    MfdTask::TearDown();
  }
  // The radar's report: valid, full sector, horizontal scan, the mode, range 16.
  void report(uint8_t mode) {
    uint8_t* s = rgn + IOHUB_DRU_STS_OFS;
    s[0] = 1, s[5] = 4, s[6] = 0, s[12] = 1, s[20] = mode, s[21] = 16;
  }
  void open_page() {
    cdp_main_goto_page(ctx(), -1, row("WEATHER RADAR"), 0);
    run();
    ASSERT_EQ(ctx()->top->handler, row("WEATHER RADAR"));
    rdr_ = ctx()->top;
    ASSERT_NE(page()->data, nullptr);
    update();
    kf::clear_sends();
  }
  static inline cdp_page_inst* rdr_ = nullptr;
  // The radar page (also while a popup is over it).
  static cdp_page_inst* page() { return rdr_; }
  static cdp_map_rdr_data* data() { return static_cast<cdp_map_rdr_data*>(page()->data); }
  static void to_page(uint16_t op, uint16_t word8) {
    cdp_msg m;
    memset(&m, 0, sizeof m);
    m.op = op;
    m.page = cdp_main_page_ref(page());
    memcpy(m.data, &word8, 2);
    queue(&m, sizeof m);
    run();
  }
  static void update() { to_page(CDP_OP_UPDATE, 0); }
  struct cmd {
    uint32_t mask;
    int32_t value;
  };
  // The radar commands sent, with their field's value.
  static std::vector<cmd> cmds() {
    std::vector<cmd> v;
    for (const kf::sent& s : kf::sends()) {
      if (s.to != IOP_C || s.op() != 0x8032 || s.data.size() < 32) continue;
      const uint32_t mask = s.u32(4);
      const uint8_t* b = s.data.data() + 4;
      int16_t i;
      int32_t val = 0;
      switch (mask) {
        case 2: memcpy(&i, b + 20, 2), val = i; break;
        case 4: val = b[9]; break;
        case 8: memcpy(&i, b + 12, 2), val = i; break;
        case 16: val = b[24]; break;
        case 32: val = b[10]; break;
        case 64: val = b[16]; break;
        case 128: val = b[25]; break;
        case 256: memcpy(&i, b + 26, 2), val = i; break;
        default: break;
      }
      v.push_back({mask, val});
    }
    return v;
  }
  static std::vector<uint32_t> masks() {
    std::vector<uint32_t> m;
    for (const cmd& c : cmds()) m.push_back(c.mask);
    return m;
  }
  static int16_t cmd_i16(uint32_t at) {
    int16_t v;
    memcpy(&v, data()->cmd + at, 2);
    return v;
  }
};

TEST_F(WxRdr, EveryUpdateResendsWhatTheRadarHasNotReportedInItsOrder) {
  open_page();
  cdp_map_rdr_data* d = data();
  d->cmd[20] = 9, d->cmd[6] = 1, d->cmd[5] = 2, d->cmd[21] = 32, d->cmd[12] = 0;
  const int16_t brg = 100, gain = -32, tilt = 50;
  memcpy(d->cmd + 8, &brg, 2);
  memcpy(d->cmd + 22, &gain, 2);
  memcpy(d->cmd + 16, &tilt, 2);
  d->cmd_pend = 1;
  update();
  EXPECT_EQ(masks(), (std::vector<uint32_t>{16, 32, 4, 8, 256, 128, 2, 64}));
  kf::clear_sends();
  update();
  EXPECT_EQ(masks().size(), 8u) << "repeated while not reported";
  // The radar reports the mode and the profile: the others go on.
  uint8_t* s = rgn + IOHUB_DRU_STS_OFS;
  s[20] = 9, s[6] = 1;
  kf::clear_sends();
  update();
  EXPECT_EQ(masks(), (std::vector<uint32_t>{4, 8, 256, 128, 2, 64}));
}

TEST_F(WxRdr, APendingTransmitModeBecomesStandbyAtTouchdown) {
  open_page();
  struct {
    uint8_t mode, sent;
  } const rows[] = {{8, 6}, {3, 6}, {9, 9}, {7, 7}};
  for (const auto& r : rows) {
    data()->cmd[20] = r.mode;
    data()->cmd_pend = 1;
    data()->on_grnd = 0;   // airborne at the last update; on the ground now
    kf::clear_sends();
    update();
    ASSERT_FALSE(cmds().empty());
    EXPECT_EQ(cmds()[0].mask, 16u);
    EXPECT_EQ(cmds()[0].value, r.sent) << int{r.mode};
    data()->cmd_pend = 0;
    update();
  }
}

TEST_F(WxRdr, WeatherOnTheGroundFromStandbyAsksFirst) {
  open_page();
  mfd::clear();
  to_page(0x805D, ROW_WEATHER);
  EXPECT_TRUE(cmds().empty()) << "nothing commanded before the answer";
  EXPECT_EQ(data()->caution_open, 1);
  EXPECT_EQ(stack().back(), row("CONFIRM"));
  EXPECT_STREQ(cdp_pg_confirm_text_buf(),
               "CAUTION:\nActivating radar on ground.  Read and follow all safety precautions.  Continue activating radar?");
  // The answer "no": the radar stays in standby.
  cdp_main_goto_page(ctx(), 1, nullptr, 0);
  run();
  cdp_msg a;
  memset(&a, 0, sizeof a);
  a.op = 0x801D;
  a.page = cdp_main_page_ref(page());
  queue(&a, sizeof a);
  run();
  EXPECT_EQ(data()->caution_open, 0);
  EXPECT_TRUE(cmds().empty());
  // Again, "yes": weather commanded, every radial drawn again.
  to_page(0x805D, ROW_WEATHER);
  cdp_main_goto_page(ctx(), 1, nullptr, 0);
  run();
  data()->last_radial_time = 1234;
  a.data[0] = 1;
  queue(&a, sizeof a);
  run();
  ASSERT_EQ(cmds().size(), 1u);
  EXPECT_EQ(cmds()[0].mask, 16u);
  EXPECT_EQ(cmds()[0].value, 8);
  EXPECT_EQ(data()->last_radial_time, 0u);
  // From ground mapping weather follows at once, on the ground too.
  report(3);
  data()->cmd_pend = 0;
  update();
  kf::clear_sends();
  to_page(0x805D, ROW_WEATHER);
  ASSERT_EQ(cmds().size(), 1u);
  EXPECT_EQ(cmds()[0].value, 8);
  // And ground mapping from weather, at once.
  report(8);
  data()->cmd_pend = 0;
  update();
  kf::clear_sends();
  to_page(0x805D, ROW_GROUND);
  ASSERT_EQ(cmds().size(), 1u);
  EXPECT_EQ(cmds()[0].value, 3);
}

TEST_F(WxRdr, TiltBearingRangeAndGainConvertAndStopAtTheirLimits) {
  report(8);
  open_page();
  for (int i = 0; i < 70; ++i) key(51);   // tilt up in 0.25 steps
  EXPECT_FLOAT_EQ(data()->tilt_v, 15.0f);
  EXPECT_EQ(cmd_i16(16), 2730) << "round(15 x 182.04445) limited to 2730";
  key(47);
  EXPECT_EQ(cmd_i16(16), 2685) << "round(14.75 x 182.04445)";
  for (int i = 0; i < 50; ++i) key(49);   // bearing right in 1-degree steps
  EXPECT_FLOAT_EQ(data()->brg_v, 45.0f);
  EXPECT_EQ(cmd_i16(8), 8192);
  for (int i = 0; i < 100; ++i) key(53);
  EXPECT_EQ(cmd_i16(8), -8192);
  // The range knob: the table's steps, stopping at 1 and 128.
  key(60, 3);
  EXPECT_EQ(data()->cmd[21], 40);
  key(60, 20);
  EXPECT_EQ(data()->cmd[21], 128);
  kf::clear_sends();
  key(60, 1);
  EXPECT_TRUE(cmds().empty()) << "no command past the last entry";
  key(60, -30);
  EXPECT_EQ(data()->cmd[21], 1);
  // Gain: x 16, limited.
  data()->item_sel = 3;
  data()->item_state[3] = 3;
  for (const auto& g : {std::pair<float, int16_t>{-28.0f, -448}, {12.0f, 192}, {20.0f, 192}, {-3.5f, -56}}) {
    data()->gain_v = g.first;
    key(56);
    EXPECT_EQ(cmd_i16(22), g.second) << g.first;
  }
}

// The inner knob with no item selected, and a joystick key or range step that commands nothing,
// are left to the application, whose inner knob steps to the group's next page. With an item
// selected the knob commands its value and is the page's.
TEST_F(WxRdr, KeysThatCommandNothingAreLeftToTheApplication) {
  report(6);   // standby: the bearing is not editable
  open_page();
  data()->item_sel = 1;   // the bearing item
  mfd::clear();
  key(56);
  EXPECT_TRUE(mfd::g_dflt_keys.empty());
  ASSERT_EQ(masks(), (std::vector<uint32_t>{8})) << "the bearing commanded";
  kf::clear_sends();
  data()->item_sel = 255;
  key(49);   // bearing right: not editable in standby
  key(60, 20);
  key(60, 20);   // past the last range
  key(56);
  EXPECT_EQ(masks(), (std::vector<uint32_t>{128})) << "only the first range step commands";
  EXPECT_EQ(mfd::g_dflt_keys, (std::vector<uint16_t>{49, 60, 56}));
}

TEST_F(WxRdr, TheAccessSequenceUnlocksTestAndAnEmptySettingNothing) {
  open_page();
  EXPECT_EQ(data()->test_unlocked, 0);
  for (uint16_t k : {45, 46, 48, 50}) key(k);
  EXPECT_EQ(data()->test_unlocked, 0) << "no sequence is set";
  kf::rdr_test_keys_set("45,46,48,50");
  for (uint16_t k : {46, 45, 46, 48}) key(k);
  EXPECT_EQ(data()->test_unlocked, 0);
  key(50);
  EXPECT_EQ(data()->test_unlocked, 1);
  update();
  EXPECT_EQ(static_cast<const cdp_skey_row*>(page()->skey_rows)[ROW_TEST].state, 0);
  for (const char* bad : {"45,46,48", "45,46,48,50,51", "a,b,c,d"}) {
    kf::rdr_test_keys_set(bad);
    open_page();
    for (uint16_t k : {45, 46, 48, 50}) key(k);
    EXPECT_EQ(data()->test_unlocked, 0) << bad;
  }
}

TEST_F(WxRdr, ASectorIndexOutsideTheListChangesNothing) {
  open_page();
  data()->item_sel = 2;
  const size_t logs = kf::logs().size();
  to_page(0x801E, 4);
  EXPECT_TRUE(cmds().empty());
  EXPECT_EQ(kf::logs().size(), logs + 1);
  to_page(0x801E, 1);
  ASSERT_EQ(cmds().size(), 1u);
  EXPECT_EQ(cmds()[0].mask, 4u);
  EXPECT_EQ(cmds()[0].value, 2) << "60 degrees";
}

TEST_F(WxRdr, StoredWatchAndAlertBytesOutsideZeroAndOneReadAsTheirDefaults) {
  struct {
    uint8_t watch, alert, want_watch, want_alert;
  } const rows[] = {{0, 0, 0, 0}, {1, 1, 1, 1}, {5, 0xFF, 1, 1}};
  for (const auto& r : rows) {
    kf::reg_set(3161, {r.watch});
    kf::reg_set(3162, {r.alert});
    open_page();
    EXPECT_EQ(data()->watch, r.want_watch) << int{r.watch};
    EXPECT_EQ(data()->wx_alrt, r.want_alert) << int{r.alert};
  }
}

}  // namespace
