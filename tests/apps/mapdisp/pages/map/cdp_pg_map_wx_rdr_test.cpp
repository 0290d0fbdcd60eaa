// The WEATHER RADAR page's control of the radar in the multi-function display's task, on the
// radar region of the kernel test double: commanded values re-sent in the radar's order until
// reported, standby at touch-down, the ground caution before transmitting, the tilt, bearing,
// range and gain conversions, the TEST key's access sequence, and the sector list's bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cdp_mem.h"
#include "cdp_mngr_intf.h"
#include "cdp_pg_map.h"
#include "cdp_pg_popup.h"
#include "cdp_skey.h"
#include "gdi_call_record.h"
#include "gdi_usr_util.h"
#include "iohub_dru_intf.h"
#include "iohub_pkt_intf.h"
#include "iop_unit_cnfg_intf.h"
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

// The caution is the YES / NO popup that starts on NO: its creation names kind 8 and the
// caution's answer id, and ENT at once answers NO, which commands nothing.
TEST_F(WxRdr, TheGroundCautionStartsOnNo) {
  open_page();
  kf::clear_sends();
  to_page(0x805D, ROW_WEATHER);
  std::vector<cdp_confirm_create_msg> created;
  for (const kf::sent& s : kf::sends())
    if (s.kind != kf::sent::EVNT && s.op() == CDP_OP_CONFIRM_CREATE && s.data.size() == sizeof(cdp_confirm_create_msg)) {
      cdp_confirm_create_msg m;
      memcpy(&m, s.data.data(), sizeof m);
      created.push_back(m);
    }
  ASSERT_EQ(created.size(), 1u);
  EXPECT_EQ(created[0].kind, 8) << "YES / NO, NO preselected";
  EXPECT_EQ(created[0].tag, 0);
  ASSERT_EQ(stack().back(), row("CONFIRM"));
  key(CDP_KEY_ENT);
  EXPECT_NE(stack().back(), row("CONFIRM")) << "answered";
  EXPECT_EQ(data()->caution_open, 0);
  EXPECT_TRUE(cmds().empty()) << "the preselected answer is NO";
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
  // Gain: x 16, limited; the knob's click steps the value by 0.5 first (and within -28..12).
  data()->item_sel = 3;
  data()->item_state[3] = 3;
  for (const auto& g : {std::pair<float, int16_t>{-28.0f, -448}, {12.0f, 192}, {20.0f, 192}, {-3.5f, -56}}) {
    data()->gain_v = g.first - 0.5f;
    key(56);
    EXPECT_EQ(cmd_i16(22), g.second) << g.first;
  }
}

// The selected item takes the inner knob's steps while it is editable: tilt 0.25, bearing 1 and
// gain 0.5 a click, each stopping at its range, the sector list an entry; an inert item none.
TEST_F(WxRdr, TheInnerKnobStepsTheSelectedItemWithinItsRange) {
  report(8);
  open_page();
  GTEST_ASSERT_EQ(data()->item_state[0], 3);
  struct {
    uint8_t item;
    float start;
    int8_t steps;
    float want;
    uint32_t mask;
    int32_t units;
  } const rows[] = {
      {0, 0.0f, 3, 0.75f, 2, 137},     {0, 14.5f, 5, 15.0f, 2, 2730},  {1, 0.0f, -2, -2.0f, 8, -364},
      {1, 44.0f, 4, 45.0f, 8, 8192},   {3, 0.0f, 3, 1.5f, 256, 24},    {3, -27.0f, -9, -28.0f, 256, -448},
  };
  data()->item_state[3] = 3;   // GAIN selected
  for (const auto& r : rows) {
    data()->item_sel = r.item;
    float* v = r.item == 0 ? &data()->tilt_v : r.item == 1 ? &data()->brg_v : &data()->gain_v;
    *v = r.start;
    kf::clear_sends();
    key(56, r.steps);
    EXPECT_FLOAT_EQ(*v, r.want) << int{r.item} << " " << r.start;
    ASSERT_EQ(cmds().size(), 1u) << int{r.item};
    EXPECT_EQ(cmds()[0].mask, r.mask);
    EXPECT_EQ(cmds()[0].value, r.units) << int{r.item} << " " << r.start;
  }
  // The sector list: one entry a click, commanded at once; none past the last.
  data()->item_sel = 2;
  kf::clear_sends();
  key(56, 1);
  ASSERT_EQ(masks(), (std::vector<uint32_t>{4}));
  EXPECT_EQ(cmds()[0].value, 2) << "60 degrees";
  key(56, 5);
  EXPECT_EQ(data()->sector_idx, 3);
  EXPECT_EQ(data()->cmd[5], 0) << "20 degrees";
  kf::clear_sends();
  key(56, 1);
  EXPECT_TRUE(cmds().empty()) << "past the last entry";
  // An inert item takes no step.
  data()->item_sel = 3;
  data()->item_state[3] = 2;
  data()->gain_v = 1.0f;
  key(56, 1);
  EXPECT_FLOAT_EQ(data()->gain_v, 1.0f);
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

// The picture on the radar region: radials in slots, the radius in the stored configuration.
class WxRdrPicture : public WxRdr {
 protected:
  void SetUp() override {
    WxRdr::SetUp();
    kf::reg_set(6200, config(550));
  }
  static kf::bytes config(uint16_t radius) {
    kf::bytes c(IOHUB_DRU_CNFG_SIZE, 0);
    c[2] = static_cast<uint8_t>(radius), c[3] = static_cast<uint8_t>(radius >> 8);
    return c;
  }
  // Slot i: bins of the codes in bands of 60, newer than every earlier radial; an alert byte and
  // a WATCH start bin.
  void slot(uint32_t i, uint32_t stamp, uint8_t alert, uint16_t watch) {
    auto* r = reinterpret_cast<iohub_dru_radial*>(rgn + IOHUB_DRU_HDR_SIZE + i * IOHUB_DRU_SLOT_SIZE);
    memset(r, 0, sizeof *r);
    r->valid = 1;
    r->stamp = stamp;
    r->pixels = 550;
    r->len = 275;
    r->b9 = alert;
    r->b12 = watch;
    for (uint32_t b = 0; b < 550; ++b) {
      const uint8_t code = static_cast<uint8_t>((b / 60 + i / 40) % 7);
      r->data[b / 2] |= static_cast<uint8_t>(b % 2 ? code : code << 4);
    }
  }
  // The blocks drawn between begin and end: their kind and vertices with their colour.
  struct vert {
    float x, y;
    uint32_t c;
  };
  struct block {
    int64_t kind;
    std::vector<vert> v;
  };
  static std::vector<block> blocks() {
    std::vector<block> out;
    uint32_t colour = 0;
    bool in = false;
    for (const kf::gdi_call& c : kf::gdi_calls()) {
      if (c.name == "color_u32" && !c.args.empty()) colour = static_cast<uint32_t>(c.args[0]);
      else if (c.name == "begin" && !c.args.empty()) out.push_back({c.args[0], {}}), in = true;
      else if (c.name == "end") in = false;
      else if (c.name == "vertex3f" && in && c.f.size() >= 2) out.back().v.push_back({c.f[0], c.f[1], colour});
    }
    return out;
  }
  // Whether a block of the kind has a vertex of the colour at the point.
  static bool drawn(const std::vector<block>& bl, int64_t kind, uint32_t colour, const float* at) {
    for (const block& b : bl)
      if (b.kind == kind)
        for (const vert& v : b.v)
          if (v.c == colour && std::fabs(v.x - at[0]) < 1e-3f && std::fabs(v.y - at[1]) < 1e-3f) return true;
    return false;
  }
  static std::vector<size_t> strip_sizes(const std::vector<block>& bl) {
    std::vector<size_t> n;
    for (const block& b : bl)
      if (b.kind == 47) n.push_back(b.v.size());
    return n;
  }
  // The drawing calls' names in order.
  static std::vector<std::string> calls() {
    std::vector<std::string> v;
    for (const kf::gdi_call& c : kf::gdi_calls()) v.push_back(c.name);
    return v;
  }
};

// Weather mode, horizontal scan with WATCH and the bearing line on: the alert strip red where
// the alert byte is 3 and black elsewhere, the WATCH shading from its start bin, the range rings,
// the sweep marker after the last radial and the cyan line at bearing 0; the sector boundaries at
// a full redraw.
TEST_F(WxRdrPicture, HorizontalScanInWeatherDrawsStripShadingRingsSweepAndLine) {
  report(8);
  for (uint32_t i = 0; i < 200; ++i) slot(i, 10 + i, i >= 60 && i < 80 ? 3 : 0, i >= 100 && i < 140 ? 300 : 0xFFFF);
  open_page();
  data()->brg_line = 1;
  data()->last_radial_time = 5;   // drawn up to before the slots' radials
  kf::clear_gdi_calls();
  for (int n = 0; n < 12; ++n) update();   // 24 radials an update
  const cdp_wx_rdr_geom* g = data()->geom;
  const std::vector<block> bl = blocks();
  EXPECT_EQ(data()->line_radial, 128) << "bearing 0";
  EXPECT_TRUE(drawn(bl, 51, 0xFFFF0000u, g->tick[60][0])) << "alert";
  EXPECT_TRUE(drawn(bl, 51, 0xFE000000u, g->tick[10][0])) << "no alert";
  EXPECT_FALSE(drawn(bl, 51, 0xFFFF0000u, g->tick[10][0]));
  EXPECT_TRUE(drawn(bl, 51, 0x00808080u, g->pts[100][300])) << "WATCH fades in at its start bin";
  EXPECT_TRUE(drawn(bl, 51, 0x80808080u, g->pts[100][550])) << "to the outer edge of the last bin";
  EXPECT_FALSE(drawn(bl, 51, 0x80808080u, g->pts[20][549])) << "no WATCH start";
  EXPECT_TRUE(drawn(bl, 52, 0xFF00FFFFu, g->pts[128][0])) << "the line";
  EXPECT_TRUE(drawn(bl, 52, 0x0000FFFFu, g->pts[127][0]));
  // The radar's newest radial (199) waits for the next collection: 198 was the last drawn.
  EXPECT_EQ(data()->sweep_edge, 199) << "after the last radial, forward";
  EXPECT_TRUE(drawn(bl, 52, 0xBFFFFFFFu, g->tick[200][0])) << "the sweep marker's middle edge";
  EXPECT_TRUE(drawn(bl, 52, 0xFF000000u, g->tick[193][0])) << "the marker before, blacked out";
  // Every update the four rings: 90 degrees in steps of 2.8125, 3.75, 5.625 and 11.25.
  const std::vector<size_t> rings = strip_sizes(bl);
  ASSERT_GE(rings.size(), 4u);
  EXPECT_EQ(std::vector<size_t>(rings.end() - 4, rings.end()), (std::vector<size_t>{33, 25, 17, 9}));
  // A full redraw: the boundaries from 2.5 px below the origin at 45 degrees either side.
  data()->full_redraw = 1;
  kf::clear_gdi_calls();
  update();
  const float from[2] = {436.0f, 592.5f};
  EXPECT_TRUE(drawn(blocks(), 45, 0xFFFFFFFFu, from));
  EXPECT_EQ(data()->status_shown, 0);
}

// The drawing of a sweep in weather mode from a full redraw on, written for the picture test
// (mapdisp_wx_rdr_png_tests) when ORL_WX_RDR_CALLS names a file: the radials with their
// alert strip, WATCH shading, rings, sweep marker and bearing line over the decorations.
TEST_F(WxRdrPicture, RecordsTheDrawingOfAWeatherSweep) {
  report(8);
  for (uint32_t i = 0; i < 200; ++i) slot(i, 10 + i, i >= 60 && i < 80 ? 3 : 0, i >= 100 && i < 140 ? 300 : 0xFFFF);
  open_page();
  data()->brg_line = 1;
  data()->full_redraw = 1;
  kf::clear_gdi_calls();
  update();
  data()->last_radial_time = 5;   // drawn up to before the slots' radials
  for (int n = 0; n < 12; ++n) update();
  ASSERT_GT(kf::gdi_calls().size(), 1000u);
  if (const char* out = std::getenv("ORL_WX_RDR_CALLS")) {
    ASSERT_TRUE(write_gdi_calls(out));
  }
}

// The gain value covered by a black quad 5 px larger than its box (1.5 times its height) while
// GAIN is not selected, its framed box in cyan while it is selected and editable; the ring label
// boxes at their anchors, at range code 1 only the outer ring's.
TEST_F(WxRdrPicture, TheGainCoverOrBoxAndTheRingLabelBoxes) {
  report(8);
  rgn[IOHUB_DRU_STS_OFS + 21] = 1;
  open_page();
  data()->full_redraw = 1;
  kf::clear_gdi_calls();
  update();
  std::vector<block> bl = blocks();
  const float cover[2] = {765.5f, 598.5f}, cover_end[2] = {855.5f, 603.5f + 27.0f + 5.0f};
  EXPECT_TRUE(drawn(bl, 51, 0xFF000000u, cover));
  EXPECT_TRUE(drawn(bl, 51, 0xFF000000u, cover_end));
  const float box[2] = {770.0f, 603.5f};
  EXPECT_FALSE(drawn(bl, 46, 0xFF00FFFFu, box)) << "no gain box";
  // Range code 1: the outer ring's box at (813, R + 40 - trunc(0.895 R)) alone.
  const float ring4[2] = {813.0f, 590.0f - 492.0f}, ring3[2] = {436.0f + 291 + 5, 590.0f - 291 + 5};
  EXPECT_TRUE(drawn(bl, 51, 0xFF000000u, ring4));
  EXPECT_FALSE(drawn(bl, 51, 0xFF000000u, ring3));
  // GAIN selected by the menu's "Manual Gain": its box, no cover.
  to_page(0x804D, 2);
  kf::clear_gdi_calls();
  update();
  bl = blocks();
  ASSERT_EQ(data()->gain_sel, 1);
  EXPECT_TRUE(drawn(bl, 46, 0xFF00FFFFu, box));
  EXPECT_FALSE(drawn(bl, 51, 0xFF000000u, cover));
}

// The display size's vertical origin: the profile and its ring anchors move with it.
TEST(RdrGeom, TheVerticalOriginOfTheLargestDisplayMovesTheProfile) {
  auto g = std::make_unique<cdp_wx_rdr_geom>();
  cdp_wx_rdr_geom_init_at(g.get(), 1, 550, 372.0f, 332.0f);
  EXPECT_FLOAT_EQ(g->pts[0][0][1], 332.0f);
  int32_t x = 0, y = 0;
  ASSERT_TRUE(cdp_wx_rdr_ring_anchor(g.get(), 4, 691, 54, &x, &y));
  EXPECT_EQ(x, 10 + 476 - 54);
  EXPECT_EQ(y, 332 + 275 + 5);
}

// Vertical scan: its rings (60 degrees in 3, 4, 6 and 12), no alert strip and no WATCH.
TEST_F(WxRdrPicture, VerticalScanDrawsItsRingsWithoutStripOrShading) {
  report(8);
  rgn[IOHUB_DRU_STS_OFS + 6] = 1;
  for (uint32_t i = 0; i < 100; ++i) slot(i, 10 + i, 3, 100);
  open_page();
  data()->last_radial_time = 5;
  kf::clear_gdi_calls();
  update();
  const cdp_wx_rdr_geom* g = data()->geom;
  ASSERT_EQ(g->profile, 1);
  const std::vector<block> bl = blocks();
  const std::vector<size_t> rings = strip_sizes(bl);
  ASSERT_GE(rings.size(), 4u);
  EXPECT_EQ(std::vector<size_t>(rings.end() - 4, rings.end()), (std::vector<size_t>{21, 16, 11, 6}));
  EXPECT_FALSE(drawn(bl, 51, 0xFFFF0000u, g->tick[5][0]));
  EXPECT_FALSE(drawn(bl, 51, 0x80808080u, g->pts[5][549]));
}

// Every glyph of every font of a texture store starts at texture coordinate c for character c,
// so that the drawn texts can be read back from the recorded calls; each glyph is the advance
// (a fraction of the text height) wide.
void mark_glyphs(float advance = 0.5f) {
  uint8_t* s = kf::iop_build_region("/shr_mem/cdp_mngr_intf.shr", 54064);
  for (uint32_t font = 0; font < CDP_MNGR_INTF_FNTS_CNT; ++font) {
    auto* f = reinterpret_cast<gdi_usr_fnt_rec*>(s + CDP_MNGR_INTF_FNTS_OFST) + font;
    f->top_ext = 1.0f, f->bot_ext = 0.25f, f->width_factor = 1.0f;
    for (int c = 0; c < 256; ++c) f->glyph[c] = {float(c), float(c) + 0.5f, 0, 1, advance};
  }
  cdp_mngr_intf_reset();
}

// The texts drawn, each with the colour set last before it.
std::vector<std::pair<std::string, uint32_t>> texts() {
  std::vector<std::pair<std::string, uint32_t>> out;
  uint32_t colour = 0;
  for (const kf::gdi_call& c : kf::gdi_calls()) {
    if (c.name == "color_u32" && !c.args.empty()) colour = static_cast<uint32_t>(c.args[0]);
    if (c.name != "tex_coord_pointer" || c.f.empty()) continue;
    std::string t;
    for (size_t i = 0; i < c.f.size(); i += 4) t += static_cast<char>(static_cast<int>(c.f[i]));
    out.emplace_back(t, colour);
  }
  return out;
}

// The texts that say the radar cannot be used are yellow, the others white.
TEST_F(WxRdrPicture, FailureTextsAreYellowAndTheOthersWhite) {
  mark_glyphs();
  iohub_c_pkt_reset_mapping();
  kf::iop_build_store(kf::IOP_STORE_C, {{191, 1}});
  struct {
    const char* text;
    uint8_t fault, usable, mode;
    uint16_t radius;
    uint32_t colour;
  } const rows[] = {
      {"RDR FAULT", 1, 0, 8, 550, 0xFFFFFF00u},
      {"RADAR FAIL", 0, 1, 8, 550, 0xFFFFFF00u},
      {"BAD CONFIG", 0, 0, 8, 499, 0xFFFFFF00u},
      {"STANDBY", 0, 0, 6, 550, 0xFFFFFFFFu},
      {"OFF", 0, 0, 9, 550, 0xFFFFFFFFu},
  };
  for (const auto& r : rows) {
    kf::iop_store_pkt(kf::IOP_STORE_C, 191, {r.fault});
    rgn[0] = r.usable;   // not 0: the radar's record is not usable
    report(r.mode);
    kf::reg_set(6200, config(r.radius));
    open_page();
    kf::clear_gdi_calls();
    update();
    bool found = false;
    for (const auto& [t, c] : texts())
      if (t == r.text) {
        found = true;
        EXPECT_EQ(c, r.colour) << t;
      }
    EXPECT_TRUE(found) << r.text;
  }
  iohub_c_pkt_reset_mapping();
  cdp_mngr_intf_reset();
}

// Each text drawn with its glyphs' horizontal extent.
struct drawn_text {
  std::string text;
  float x0, x1;
};
std::vector<drawn_text> text_extents() {
  std::vector<drawn_text> out;
  const std::vector<float>* xy = nullptr;
  for (const kf::gdi_call& c : kf::gdi_calls()) {
    if (c.name == "vertex_pointer") xy = &c.f;
    if (c.name != "tex_coord_pointer" || c.f.empty() || !xy || xy->empty()) continue;
    drawn_text t{"", 1e9f, -1e9f};
    for (size_t i = 0; i < c.f.size(); i += 4) t.text += static_cast<char>(static_cast<int>(c.f[i]));
    for (size_t i = 0; i < xy->size(); i += 2) t.x0 = std::min(t.x0, (*xy)[i]), t.x1 = std::max(t.x1, (*xy)[i]);
    out.push_back(t);
  }
  return out;
}

// The mode and stabilisation labels stay inside their frames at the window's top corners, in a
// font whose glyphs are a full em wide: the longest ones are drawn smaller, the others at the
// status text's size.
TEST_F(WxRdrPicture, TheModeAndStabilisationLabelsFitTheirFrames) {
  mark_glyphs(1.0f);
  // The frames' insides: (-3, -3, 150 x 33) and (768, -3, 105 x 33), borders of 3.
  constexpr float MODE_IN[2] = {0, 144}, STAB_IN[2] = {771, 870};
  struct {
    uint8_t mode, stab, flags;
    const char* mode_txt;
    const char* stab_txt;
    bool full_size;   // the mode label at the status text's size of 18
  } const rows[] = {
      {3, 0, 0, "GROUND MAPPING", "STAB OFF", false},
      {8, 1, 0, "WEATHER", "STAB ON", true},
      {7, 1, 4, "TEST", "STAB INOP", true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.mode_txt);
    report(r.mode);
    rgn[IOHUB_DRU_STS_OFS + 12] = r.stab;
    rgn[IOHUB_DRU_STS_OFS + 28] = r.flags;
    open_page();
    kf::clear_gdi_calls();
    update();
    bool mode_seen = false, stab_seen = false;
    for (const drawn_text& t : text_extents()) {
      const bool is_mode = t.text == r.mode_txt, is_stab = t.text == r.stab_txt;
      if (!is_mode && !is_stab) continue;
      const float* in = is_mode ? MODE_IN : STAB_IN;
      EXPECT_GE(t.x0, in[0]) << t.text;
      EXPECT_LE(t.x1, in[1]) << t.text;
      if (is_mode) {
        mode_seen = true;
        EXPECT_EQ(t.x1 - t.x0 == 18.0f * t.text.size(), r.full_size) << t.text << " is " << t.x1 - t.x0 << " wide";
      }
      stab_seen = stab_seen || is_stab;
    }
    EXPECT_TRUE(mode_seen);
    EXPECT_TRUE(stab_seen);
  }
  cdp_mngr_intf_reset();
}

// The status text stays while warming up and is erased once when that is over; a radius the
// picture cannot show reads "BAD CONFIG" while the radials still draw.
TEST_F(WxRdrPicture, TheStatusTextIsErasedOnceAndBadConfigStillDrawsRadials) {
  report(8);
  const uint32_t warm = 42;
  memcpy(rgn + IOHUB_DRU_STS_OFS + 24, &warm, 4);
  open_page();
  EXPECT_EQ(data()->status_shown, 1);
  memset(rgn + IOHUB_DRU_STS_OFS + 24, 0, 4);
  update();
  EXPECT_EQ(data()->status_shown, 0);
  kf::reg_set(6200, config(499));
  for (uint32_t i = 0; i < 10; ++i) slot(i, 10 + i, 0, 0xFFFF);
  open_page();
  data()->last_radial_time = 5;
  kf::clear_gdi_calls();
  update();
  EXPECT_EQ(data()->status_shown, 1);
  EXPECT_STREQ(cdp_wx_rdr_status(data()->fault, data()->radius, data()->no_data, 8, 0), "BAD CONFIG");
  const std::vector<std::string> c = calls();
  EXPECT_NE(std::find(c.begin(), c.end(), "draw_arrays"), c.end()) << "the radials draw";
}

}  // namespace
