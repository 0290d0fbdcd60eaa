// The King Air C90 page on the kernel test double: the propeller synchroniser's phase and its
// drawing, the layout followed at run time, and an engine's ITT dial switching to the starting
// record as the engine stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "cdp_eis_page.h"
#include "cdp_pg_eis_raytheon_c90_page.h"
#include "engdisp_t.h"
#include "iohub_pkt_intf.h"
#include "iop_zok_intf.h"
#include "eis_rdout_text.h"
#include "eis_t_record.h"
#include "eis_text_gap.h"
#include "cdp_eis_t_dial_lay.h"
#include "cdp_gauge_cmn.h"
#include "krnl_fake.h"
#include "../engdisp_p/eis_page_fixture.h"

namespace {

enum : uint32_t { TAG_ARFRM = 6011, TAG_GAUGE0 = 6170, VAR_STATE = 33 };
enum : uint32_t { IN_NP_1 = 169, IN_NG_1 = 170, IN_NP_2 = 172, IN_NG_2 = 173 };
constexpr float INVALID = 9.9e24f;

class C90Page : public ::testing::Test {
 protected:
  void SetUp() override {
    eis_fixture::reset_kernel();
    eis_fixture::build_input_store();
    iohub_c_pkt_reset_mapping();
    iop_zok_reset_mapping();
    kf::reg_set(TAG_GAUGE0 + 0, eis_fixture::gauge_rec(3, 0, 3000, {2000, 2230, 3000}));
    kf::reg_set(TAG_GAUGE0 + 1, eis_fixture::gauge_rec(3, 0, 1000, {700, 725, 1000}));
    kf::reg_set(TAG_GAUGE0 + 2, eis_fixture::gauge_rec(4, 0, 1200, {700, 850, 1000, 1090}));
    kf::reg_set(TAG_GAUGE0 + 3, eis_fixture::gauge_rec(3, 0, 2400, {1800, 2200, 2300}));
  }
  void TearDown() override { kf::reset(); }
  static cdp_ctx* ctx() { return cdp_main_ctx(); }
  static c90_data* data() { return cdp_pg_eis_c90_data(ctx()->top); }
  static void start(uint8_t size = 2) {
    kf::reg_set(TAG_ARFRM, {EIS_T_RAYTHEON_C90});
    kf::var_set(12, &size, sizeof size);
    eis_fixture::start_strip("CDP_eis C");
    // No gas-generator speeds: the engine models keep the states the tests give them.
    eis_fixture::set_input(IN_NG_1, INVALID);
    eis_fixture::set_input(IN_NG_2, INVALID);
  }
  static void update() {
    kf::set_ms(kf::ms() + 125);
    eis_fixture::send_msg(CDP_OP_UPDATE);
  }
  static std::vector<kf::gdi_call> calls_named(const char* name) {
    std::vector<kf::gdi_call> out;
    for (const kf::gdi_call& c : kf::gdi_calls())
      if (c.name == name) out.push_back(c);
    return out;
  }
};

// d = +-50 rpm moves the phase 6 pixels, a larger difference no more; 12 or more wraps by -25,
// below -12 by +25; a missing speed changes nothing.
TEST(C90Sync, PhaseMovesWithTheSpeedDifferenceAndWraps) {
  const struct {
    float phase, left, right, want, d;
    bool drawn;
  } cases[] = {{0, 2000, 2050, 6, 50, true},       {0, 2050, 2000, -6, -50, true},  {0, 2000, 2200, 6, 50, true},
               {0, 2000, 2025, 3, 25, true},       {5, 2000, 2000, 5, 0, true},     {6, 2000, 2050, -13, 50, true},
               {10, 2000, 2050, -9, 50, true},     {-6, 2050, 2000, -12, -50, true}, {-7, 2050, 2000, 12, -50, true},
               {4, INVALID, 2000, 4, 0, false},    {4, 2000, INVALID, 4, 0, false}};
  for (const auto& c : cases) {
    float phase = c.phase, d = 0;
    EXPECT_EQ(cdp_pg_eis_c90_sync_step(c.left, c.right, &phase, &d), c.drawn) << c.phase << " " << c.left;
    EXPECT_FLOAT_EQ(phase, c.want) << c.phase << " " << c.left << " " << c.right;
    if (c.drawn) {
      EXPECT_FLOAT_EQ(d, c.d);
    }
  }
}

// In the full layout the chevrons are drawn in their scissor box, leaning by 8 pixels at 50 rpm;
// equal speeds leave them still; a missing speed draws nothing.
TEST_F(C90Page, SynchroniserChevronsInTheirBox) {
  start();
  eis_fixture::set_input(IN_NP_1, 2000);
  eis_fixture::set_input(IN_NP_2, 2050);
  kf::clear_gdi_calls();
  update();
  EXPECT_FLOAT_EQ(data()->sync_phase, 6);
  const auto sc = calls_named("scissor");
  ASSERT_EQ(sc.size(), 1u);
  EXPECT_EQ(sc[0].args, (std::vector<int64_t>{114, 226, 50, 14}));
  const auto loops = std::count_if(kf::gdi_calls().begin(), kf::gdi_calls().end(), [](const kf::gdi_call& c) {
    return c.name == "begin" && !c.args.empty() && c.args[0] == 46;
  });
  EXPECT_GE(loops, 4);
  eis_fixture::set_input(IN_NP_2, 2000);
  for (int i = 0; i < 3; ++i) update();
  EXPECT_FLOAT_EQ(data()->sync_phase, 6) << "equal speeds";
  eis_fixture::set_input(IN_NP_2, INVALID);
  kf::clear_gdi_calls();
  update();
  EXPECT_TRUE(calls_named("scissor").empty());
  EXPECT_FLOAT_EQ(data()->sync_phase, 6);
}

// System state 1 lays all 14 dials out narrow at the next update, and state 0 full again; the
// narrow layout draws no synchroniser.
TEST_F(C90Page, SystemStateChangeReLaysEveryDial) {
  start();
  update();
  ASSERT_EQ(data()->narrow, 0);
  EXPECT_EQ(data()->dial[2 * C90_K_TRQ + 1].x, 149);
  EXPECT_EQ(data()->dial[2 * C90_K_OT].y, 633);
  uint8_t state = 1;
  kf::var_set(VAR_STATE, &state, 1);
  eis_fixture::set_input(IN_NP_1, 2000);
  eis_fixture::set_input(IN_NP_2, 2050);
  kf::clear_gdi_calls();
  update();
  EXPECT_EQ(data()->narrow, 1);
  for (uint32_t k = 0; k < C90_KINDS; ++k)
    for (uint32_t e = 0; e < 2; ++e) {
      const cdp_gauge_dial& g = data()->dial[2 * k + e];
      EXPECT_EQ(g.x, e == 0 ? 5 : 79) << k;
      EXPECT_EQ(g.start, 170) << k;
      EXPECT_EQ(g.end, 275) << k;
    }
  EXPECT_EQ(data()->dial[2 * C90_K_OT].y, 595);
  EXPECT_TRUE(calls_named("scissor").empty());
  state = 0;
  kf::var_set(VAR_STATE, &state, 1);
  update();
  EXPECT_EQ(data()->narrow, 0);
  EXPECT_EQ(data()->dial[2 * C90_K_OT].y, 633);
  EXPECT_EQ(data()->dial[2 * C90_K_OT].start, 150);
}

// An engine going from running to off: its ITT dial takes record 2 with the red fixed pointer at
// value[3] of it and the tracker from band 2 to 3; the other engine's dial stays.
TEST_F(C90Page, StoppedEngineTakesTheStartingIttRecord) {
  start();
  data()->eng[0].state = data()->eng[1].state = CDP_PT6A_RUNNING;
  update();
  const uint32_t left = 2 * C90_K_ITT, right = left + 1;
  EXPECT_EQ(data()->dial_rec[left], 1u);
  EXPECT_EQ(data()->dial[left].max, 1000);
  EXPECT_EQ(data()->dly[left].from, 1);
  EXPECT_EQ(data()->dly[left].to, 2);
  data()->eng[0].state = CDP_PT6A_OFF;
  update();
  const cdp_gauge_dial& g = data()->dial[left];
  EXPECT_EQ(data()->dial_rec[left], 2u);
  EXPECT_EQ(g.max, 1200);
  EXPECT_EQ(g.ndls[0].v1, &data()->itt_fixed);
  EXPECT_EQ(*g.ndls[0].v1, 1090);
  EXPECT_EQ(g.ndls[0].ndl.fill, 0xFFFF0000u);
  EXPECT_EQ(data()->dly[left].from, 2);
  EXPECT_EQ(data()->dly[left].to, 3);
  EXPECT_EQ(data()->dly[left].delay_ms, 2000);
  EXPECT_EQ(data()->dial_rec[right], 1u);
  EXPECT_EQ(data()->dial[right].ndls[0].v1, nullptr);
}

// Configuration preview: every slot but the turbine speeds shows the middle of its dial's scale;
// the turbine speeds stay live.
TEST_F(C90Page, PreviewShowsTheScalesMiddleButKeepsTheTurbineSpeeds) {
  uint8_t mode = 2;
  kf::var_set(28, &mode, 1);
  kf::reg_set(TAG_GAUGE0 + 4, eis_fixture::gauge_rec(3, 0, 110, {52, 101.6f, 110}));
  start();
  eis_fixture::set_input(IN_NG_1, 95);
  eis_fixture::send_msg(CDP_EIS_OP_TEST_ON);
  update();
  EXPECT_FLOAT_EQ(data()->slot[C90_S_TRQ].shown, 1500);
  EXPECT_FLOAT_EQ(data()->slot[C90_S_NP + 1].raw, 1200);
  EXPECT_FLOAT_EQ(data()->slot[C90_S_NG].shown, 95) << "live";
  EXPECT_EQ(data()->slot[C90_S_NG + 1].shown, INVALID) << "live, and not read";
  eis_fixture::send_msg(CDP_EIS_OP_TEST_OFF);
  update();
  EXPECT_EQ(data()->slot[C90_S_TRQ].shown, INVALID);
}

// The full layout with both engines running, the right propeller d rpm faster, after ten
// updates: the synchroniser's chevrons for the pictures.
void record_sync(float d) {
  const float psi = 6894.7593f;
  kf::reg_set(TAG_GAUGE0 + 4, eis_fixture::gauge_rec(3, 0, 110, {52, 101.6f, 110}));
  kf::reg_set(TAG_GAUGE0 + 5, eis_fixture::gauge_rec(2, 0, 0.06f, {0.05f, 0.06f}));
  kf::reg_set(TAG_GAUGE0 + 6, eis_fixture::gauge_rec(4, -40, 120, {0, 99, 110, 120}));
  kf::reg_set(TAG_GAUGE0 + 7, eis_fixture::gauge_rec(4, 0, 200 * psi, {60 * psi, 105 * psi, 135 * psi, 200 * psi}));
  kf::reg_set(TAG_ARFRM, {EIS_T_RAYTHEON_C90});
  uint8_t size = 2;
  kf::var_set(12, &size, sizeof size);
  eis_fixture::start_strip("CDP_eis C");
  const struct {
    uint32_t in;
    float v;
  } inputs[] = {{169, 2000}, {170, 98}, {171, 2000}, {23, 700}, {28, 758423}, {29, 80},
                {172, 2000 + d}, {173, 97}, {174, 2100}, {48, 690}, {53, 744633}, {54, 78}};
  for (const auto& i : inputs) eis_fixture::set_input(i.in, i.v);
  for (int i = 0; i < 9; ++i) {
    kf::set_ms(kf::ms() + 125);
    eis_fixture::send_msg(CDP_OP_UPDATE);
  }
  eis_t_record(
      [] {
        kf::set_ms(kf::ms() + 125);
        eis_fixture::send_msg(CDP_OP_UPDATE);
      },
      200);
}

TEST_F(C90Page, RecordsTheSynchroniserAtEqualSpeeds) { record_sync(0); }
TEST_F(C90Page, RecordsTheSynchroniserAt25Rpm) { record_sync(25); }
TEST_F(C90Page, RecordsTheSynchroniserAt50Rpm) { record_sync(50); }

// Each dial prints the unit its unit text names, whatever the unit settings
// (here litres per hour and inches of mercury): jet fuel's 0.04701 l/s as 300 "PPH", 758423 Pa as
// 110 "PSI"; 2033.73 N m as 1500 "FT-LB"; 700 degrees C as 700.
TEST_F(C90Page, ReadoutsShowTheUnitsTheirLabelsName) {
  kf::reg_set(6077, {1});   // jet fuel
  kf::reg_set(3002, {27});  // flow in litres per hour
  kf::reg_set(3005, {18});  // pressure in inches of mercury
  start();
  ASSERT_NE(data(), nullptr);
  const auto fmt = [](uint32_t kind) -> const cdp_gauge_rdout_fmt& { return data()->dial[2 * kind].rdout_fmt; };
  const eis_rdout_case cases[] = {{"FFLOW PPH", fmt(C90_K_FF), 0.04701f, "300"},
                                  {"OIL PSI", fmt(C90_K_OP), 758423.0f, "110"},
                                  {"TORQUE FT-LB", fmt(C90_K_TRQ), 2033.73f, "1500"}};
  // The number, before the unit's glyph.
  const auto number = [](const std::string& t) { return t.substr(0, t.find_first_not_of("0123456789.-")); };
  for (const auto& c : cases) EXPECT_EQ(number(eis_rdout_text(c.fmt, c.stored)), c.text) << c.field;
}

// The temperature dials print their whole degrees C alone, in both engines' dials and both
// layouts: their unit text (or the narrow layout's titles) already names "\x91" "C", which the
// readouts printed a second time ("700\x91" "C").
TEST_F(C90Page, TemperatureReadoutsPrintTheNumberAlone) {
  start();
  ASSERT_NE(data(), nullptr);
  for (const uint8_t state : {0, 1}) {
    SCOPED_TRACE(state ? "narrow" : "full");
    kf::var_set(VAR_STATE, &state, sizeof state);
    update();
    ASSERT_EQ(data()->narrow, state);
    for (uint32_t e = 0; e < 2; ++e) {
      const c90_data& d = *data();
      const eis_rdout_case cases[] = {{"ITT \x91" "C", d.dial[2 * C90_K_ITT + e].rdout_fmt, 700.4f, "700"},
                                      {"OIL \x91" "C", d.dial[2 * C90_K_OT + e].rdout_fmt, 80, "80"}};
      for (const auto& c : cases) EXPECT_EQ(eis_rdout_text(c.fmt, c.stored), c.text) << c.field << " engine " << e;
    }
  }
}

// The fuel flow and oil pressure dials print their number alone too, in the pounds per hour and
// psi their unit texts name, whatever the unit settings (here litres per hour and inches of
// mercury), in both engines' dials and both layouts: they printed "300" and "110" with the
// unit's glyph after them, beside "PPH" and "PSI".
TEST_F(C90Page, FlowAndPressureReadoutsPrintTheNumberAlone) {
  kf::reg_set(6077, {1});   // jet fuel
  kf::reg_set(3002, {27});  // flow in litres per hour
  kf::reg_set(3005, {18});  // pressure in inches of mercury
  start();
  ASSERT_NE(data(), nullptr);
  for (const uint8_t state : {0, 1}) {
    SCOPED_TRACE(state ? "narrow" : "full");
    kf::var_set(VAR_STATE, &state, sizeof state);
    update();
    ASSERT_EQ(data()->narrow, state);
    for (uint32_t e = 0; e < 2; ++e) {
      const c90_data& d = *data();
      const eis_rdout_case cases[] = {{"FFLOW PPH", d.dial[2 * C90_K_FF + e].rdout_fmt, 0.04701f, "300"},
                                      {"OIL PSI", d.dial[2 * C90_K_OP + e].rdout_fmt, 758423.0f, "110"}};
      for (const auto& c : cases) EXPECT_EQ(eis_rdout_text(c.fmt, c.stored), c.text) << c.field << " engine " << e;
    }
  }
}

}  // namespace

// The small display's engine window (210 x 686) shows the narrow layout at the window's own size
// (a 279 x 742 page was shrunk into it); each readout, of its least and of its largest value,
// ends inside the strip left of its frame line at x 151, the left engine's before the right
// engine's dial, and no dial label stands on them. The larger displays keep the 279 x 742 page.
TEST_F(C90Page, TheSmallDisplaysWindowHoldsTheNarrowLayoutAtItsOwnSize) {
  eis_build_fonts();
  // The readout ranges of a King Air C90: torque to 2230 ft-lb, ITT to 1200 C, propeller to 2400
  // rpm, turbine to 110 %, fuel flow to 600 lb/h, oil to 150 C and 200 psi.
  const float ranges[][2] = {{0, 3023.5f}, {0, 1200}, {0, 1200}, {0, 2400},
                             {0, 110},     {0, 0.0940f}, {-40, 150}, {0, 1378951.9f}};
  for (uint32_t n = 0; n < 8; ++n) eis_set_rdout_range(n, ranges[n][0], ranges[n][1]);
  start(0);
  update();
  ASSERT_NE(data(), nullptr);
  EXPECT_EQ(data()->narrow, 1);
  EXPECT_EQ(ctx()->top->w, 210);
  EXPECT_EQ(ctx()->top->h, 686);
  for (uint32_t i = 0; i < C90_DIALS; ++i) {
    const cdp_gauge_dial& g = data()->dial[i];
    SCOPED_TRACE(i);
    // The readout of its least and of its largest value.
    int16_t b[4] = {INT16_MAX, INT16_MAX, INT16_MIN, INT16_MIN};
    for (float v : {g.rdout.min, g.rdout.max}) {
      int16_t m[4];
      ASSERT_TRUE(cdp_gauge_measure_rdout(ctx(), &g.rdout, g.rdout_fmt.kind, cdp_gauge_fmt_unit(&g.rdout_fmt),
                                          g.rdout_fmt.cnvt_opt, v, m));
      b[0] = std::min(b[0], m[0]), b[2] = std::max(b[2], m[2]);
    }
    EXPECT_GE(b[0], 0);
    EXPECT_LE(b[2], 150);
    if (i % 2 == 0) {
      EXPECT_LT(b[2], data()->dial[i + 1].x);
    }
    EXPECT_STREQ(g.lbls[0].text, "");
  }
  kf::reset();
  SetUp();
  start(2);
  update();
  ASSERT_NE(data(), nullptr);
  EXPECT_EQ(data()->narrow, 0);
  EXPECT_EQ(ctx()->top->w, 279);
  EXPECT_EQ(ctx()->top->h, 742);
  EXPECT_STREQ(data()->dial[0].lbls[0].text, "ITT");
}
