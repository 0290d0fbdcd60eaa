// The Raytheon A36 strip on the kernel test double: the layout with and without the turbine inlet
// temperature probe, the fuel-flow target mark and its seeded history, the band behaviours and
// their timers, the exceedance request, the test pattern and view select.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "cdp_eis_page.h"
#include "cdp_mngr_intf.h"
#include "gdi_draw_util.h"
#include "gdi_usr_util.h"
#include "cdp_pg_eis_a36_page.h"
#include "engdisp_p.h"
#include "engdisp_p_pages.h"
#include "gauge_test_util.h"
#include "iop_air_intf.h"
#include "iop_zok_intf.h"
#include "krnl_fake.h"
#include "mem_usr_share.h"
#include "usr_prof.h"
#include "cdp_eis_box_lay.h"
#include "eis_page_fixture.h"

namespace {

enum : uint32_t { TAG_ARFRM = 6011 };
enum : uint32_t { IN_ALT1 = 1, IN_ALT2 = 2, IN_CHT1 = 8, IN_OP = 28, IN_RPM = 30, IN_TIT = 31 };
constexpr float INVALID = 9.9e24f;
constexpr float GPH = 3.785411784f / 3600.0f;
constexpr float SEED = 0.0210301f;

using eis_fixture::gauge_rec;

class A36Page : public ::testing::Test {
 protected:
  void SetUp() override {
    eis_fixture::reset_kernel();
    iop_zok_cnfg_init();
    eis_fixture::build_input_store();
    kf::iop_build_store(kf::IOP_STORE_B, {{70, 4}, {71, 4}, {72, 4}, {73, 4}});
  }
  void TearDown() override {
    iop_zok_cnfg_init();
    kf::reset();
  }
  // The pressure altitude in metres, with no correction.
  static void altitude(float m) {
    kf::iop_store_pkt(kf::IOP_STORE_B, 70, kf::f32_bytes(m), 1);
    kf::iop_store_pkt(kf::IOP_STORE_B, 72, kf::f32_bytes(0), 1);
  }
  static std::vector<kf::sent> requests() {
    std::vector<kf::sent> out;
    for (const kf::sent& s : kf::sends())
      if (s.op() == 0x8034) out.push_back(s);
    return out;
  }
  static cdp_ctx* ctx() { return cdp_main_ctx(); }
  static a36_data* data() { return cdp_pg_eis_a36_data(ctx()->top); }
  // The strip started; with the probe the page is opened anew on input 31 configured (the
  // start reads the configuration afresh).
  static void start(bool probe = false) {
    kf::reg_set(TAG_ARFRM, {0x12});
    eis_fixture::start_strip();
    if (!probe) return;
    iop_zok_cnfg_init();
    iop_zok_cnfg_set_cnfgd(IN_TIT);
    reopen();
  }
  // The page opened anew on the configuration and settings as they are now.
  static void reopen() {
    cdp_ctx* x = ctx();
    x->cur = x->top;
    memset(x->msg, 0, sizeof *x->msg);
    x->msg->op = CDP_OP_OPEN;
    cdp_pg_eis_a36_hndlr(x);
  }
  static void send(uint16_t op, uint8_t byte8 = 0) { eis_fixture::send_msg(op, byte8); }
  static void input(uint32_t in, float v) { eis_fixture::set_input(in, v); }
  static size_t own_logs() { return eis_fixture::logs_from("cdp_pg_eis_raytheon"); }
  // A gauge record whose band `band` has the behaviour code.
  static void record(uint32_t n, uint8_t bands, float min, float max, std::initializer_list<float> ends,
                     std::initializer_list<std::pair<uint32_t, uint8_t>> codes = {}) {
    kf::bytes b = gauge_rec(bands, min, max, ends);
    for (const auto& c : codes) b[92 + c.first] = c.second;
    kf::reg_set(6170 + n, b);
  }
};

// Without the probe the TIT entries are hidden, the gauges stand higher, the fuel-flow scale ends
// at "30 " and the mark follows the targets; with it every lower gauge moves down, the scale ends
// at "42 " and no mark is ever shown.
TEST_F(A36Page, TheProbeDecidesTheLayoutTheScaleEndAndTheTargetMark) {
  const struct {
    bool probe;
    float cht_y, egt_y, peak_y, range_y;
    uint32_t last_mark;
    const char* end;
  } cases[] = {{false, 343, 333, 308, 499, 10, "30 "}, {true, 384, 432, 424, 539, 14, "42 "}};
  for (const auto& c : cases) {
    SetUp();
    start(c.probe);
    altitude(1000);
    input(IN_RPM, 2600);
    send(CDP_OP_UPDATE);
    const a36_data* d = data();
    ASSERT_NE(d, nullptr) << c.probe;
    EXPECT_EQ(d->tit, c.probe ? 1 : 0);
    EXPECT_EQ(d->flags[A36_F_TIT], c.probe ? CDP_EIS_VIS_ON : CDP_EIS_VIS_OFF) << c.probe;
    EXPECT_EQ(d->flags[A36_F_END_LO], c.probe ? CDP_EIS_VIS_OFF : CDP_EIS_VIS_ON) << c.probe;
    EXPECT_EQ(d->flags[A36_F_END_HI], c.probe ? CDP_EIS_VIS_ON : CDP_EIS_VIS_OFF) << c.probe;
    EXPECT_FLOAT_EQ(d->cht.y, c.cht_y) << c.probe;
    EXPECT_FLOAT_EQ(d->egt_bars.y, c.egt_y) << c.probe;
    EXPECT_FLOAT_EQ(d->peak_box.y, c.peak_y) << c.probe;
    EXPECT_FLOAT_EQ(d->v2[A36_B_RANGE].y, c.range_y) << c.probe;
    EXPECT_EQ(d->ff.mark_cnt, c.last_mark + 1) << c.probe;
    EXPECT_STREQ(d->ff.marks[c.last_mark].lbl.text, c.end) << c.probe;
    EXPECT_EQ(cdp_eis_val_ok(d->target), !c.probe) << c.probe;
    EXPECT_EQ(own_logs(), 0u);
    TearDown();
  }
}

// The system view's header lines, white across 7 to 135, stand at 289, 369 and 524, or 40 lower
// with the probe.
TEST_F(A36Page, TheSystemViewsHeadersMoveDownWithTheProbe) {
  const struct {
    bool probe;
    std::vector<float> ys;
  } cases[] = {{false, {289, 369, 524}}, {true, {329, 409, 564}}};
  for (const auto& c : cases) {
    SetUp();
    start(c.probe);
    send(CDP_EIS_OP_VIEW, 2);
    kf::clear_gdi_calls();
    send(CDP_OP_UPDATE);
    std::vector<float> ys;
    for (const auto& p : gt::prims())
      if (p.v.size() == 2 && p.v[0].colour == 0xFFFFFFFF && p.v[0].y == p.v[1].y && p.v[0].x == 7 && p.v[1].x == 135)
        ys.push_back(p.v[0].y);
    EXPECT_EQ(ys, c.ys) << c.probe;
    EXPECT_FLOAT_EQ(data()->endur[c.probe ? 1 : 0].y, c.probe ? 514 : 474);
    TearDown();
  }
}

// A value box's title moves right of the widest readout of the box above it only where their
// lines meet, and never past its box's right edge; a readout rises over the text under it only
// where the two meet. Measured in the fonts of the test double.
TEST_F(A36Page, StackedBoxesMoveATitleOrRaiseAReadoutOnlyWhereTheTextsMeet) {
  start();
  cdp_ctx* x = ctx();
  cdp_gauge_scale s{};
  s.min = 0, s.max = 100;
  const struct {
    float below_y, w;    // the lower box's place and the boxes' width
    bool moved, capped;
  } cases[] = {{125, 40, true, false}, {125, 28, true, true}, {160, 40, false, false}, {125, 128, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE("box under at " + std::to_string(c.below_y) + ", " + std::to_string(c.w) + " wide");
    cdp_gauge_tri above{}, below{};
    cdp_gauge_box_init(&above, "ABOVE", &s, 7, 100, c.w, 15);
    cdp_gauge_box_init(&below, "UNDER", &s, 7, c.below_y, c.w, 15);
    cdp_eis_text_box rdout{};
    ASSERT_TRUE(cdp_eis_box_rdout_span(x, &above, &rdout));
    const cdp_eis_text_box before = cdp_eis_box_title_span(&below);
    cdp_eis_box_title_clear(x, &above, &below);
    const cdp_eis_text_box after = cdp_eis_box_title_span(&below);
    EXPECT_EQ(after.x0 != before.x0, c.moved);
    EXPECT_FLOAT_EQ(after.y0, before.y0);
    if (c.moved && !c.capped) {
      EXPECT_GE(after.x0, rdout.x1);
      EXPECT_LT(after.x0, rdout.x1 + 6) << "moved further than it must";
    }
    EXPECT_LE(after.x1, 7 + c.w + 0.5f);
  }
  // A readout over a text it reaches rises until it ends above it; one clear of it stays.
  for (float text_y : {112.0f, 140.0f}) {
    cdp_gauge_tri g{};
    cdp_gauge_box_init(&g, "BOX", &s, 7, 100, 128, 15);
    cdp_eis_text_box r0{};
    ASSERT_TRUE(cdp_eis_box_rdout_span(x, &g, &r0));
    const cdp_eis_text_box text = {7, text_y, 60, text_y + 12};
    cdp_eis_box_rdout_raise(x, &g, &text);
    cdp_eis_text_box r1{};
    ASSERT_TRUE(cdp_eis_box_rdout_span(x, &g, &r1));
    if (text_y < r0.y1 + 2) {
      EXPECT_LT(r1.y1, text.y0) << text_y;
    } else {
      EXPECT_FLOAT_EQ(r1.y0, r0.y0) << text_y;
    }
  }
}

// Full power from a coarse speed of 2510; below it the flow must lie above the threshold.
TEST(FfTargets, FullPowerFrom2510AndTheCruiseTargetAboveTheThreshold) {
  const b58_ff_row at = {0, 0.03f, 0.025f, 0.02f};
  const struct {
    float rpm, ff, want;
  } cases[] = {
      {2510, INVALID, 0.03f},   {2509.9f, 0.021f, 0.025f}, {2509.9f, 0.02f, INVALID},
      {2509.9f, INVALID, INVALID}, {INVALID, 0.021f, 0.025f}, {INVALID, INVALID, INVALID},
  };
  for (const auto& c : cases) EXPECT_EQ(cdp_pg_eis_ff_new_target(&at, c.rpm, c.ff), c.want) << c.rpm << " " << c.ff;
  EXPECT_EQ(cdp_pg_eis_ff_new_target(nullptr, 2600, 0.03f), INVALID);
}

// A command's standard output; false when it could not run or failed.
bool run_cmd(const std::string& cmd, std::string* out) {
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return false;
  char buf[256];
  out->clear();
  while (fgets(buf, sizeof buf, p)) *out += buf;
  return pclose(p) == 0;
}

std::vector<double> numbers(const std::string& text) {
  std::vector<double> v;
  std::istringstream in(text);
  for (double x; in >> x;) v.push_back(x);
  return v;
}

// The A36 and B58 target tables against outside tools: each stored altitude is its row's feet
// in whole metres and each stored flow its gallons an hour in litres a second (GNU units); at
// altitudes between rows, and on the B58 between its last two rows, the threshold and both
// targets are the linear interpolation over the table (numpy.interp).
TEST(FfTargetTables, StoredFiguresAndInterpolationAgreeWithOutsideTools) {
  std::string out;
  if (!run_cmd("units -t '1 ft' m 2>/dev/null", &out)) GTEST_SKIP() << "GNU units is needed";
  if (!run_cmd("/usr/bin/python3 -c 'import numpy' 2>/dev/null", &out)) GTEST_SKIP() << "python3-numpy is needed";
  struct figures {
    int ft;
    double full, cruise, rich;   // gal/h
  };
  const std::vector<figures> a36 = {{0, 25.7, 23.7, 20.35},     {2000, 25.7, 23.7, 20.65},  {4000, 25.1, 23.1, 20.65},
                                    {6000, 24.0, 22.0, 19.85},  {8000, 22.4, 20.4, 18.35},  {10000, 20.9, 18.9, 16.95},
                                    {12000, 19.6, 17.6, 15.75}, {14000, 18.8, 16.8, 14.95}, {16000, 17.9, 15.9, 14.05}};
  const std::vector<figures> b58 = {{0, 26.6, 24.2, 20.5},      {2000, 25.9, 23.6, 20.55},  {4000, 24.3, 22.1, 20.15},
                                    {6000, 22.8, 20.7, 19.1},   {8000, 21.8, 19.8, 18.05},  {10000, 20.9, 19.0, 17.15},
                                    {12000, 20.0, 18.2, 16.25}, {14000, 19.1, 17.4, 15.35}, {16000, 18.3, 16.6, 14.45},
                                    {17000, 18.0, 16.4, 14.07}};
  const struct {
    const char* page;
    const b58_ff_row* (*tbl)(uint32_t*);
    const std::vector<figures>* figs;
    std::vector<float> alts;   // metres, none within a metre above a row's whole metres
  } pages[] = {{"A36", cdp_pg_eis_a36_ff_tbl, &a36, {300, 1000, 2000, 3500, 4500}},
               {"B58", cdp_pg_eis_b58_ff_tbl, &b58, {300, 2500, 4500, 5000}}};
  for (const auto& pg : pages) {
    SCOPED_TRACE(pg.page);
    uint32_t n = 0;
    const b58_ff_row* t = pg.tbl(&n);
    ASSERT_EQ(n, pg.figs->size());
    std::string conv;
    for (const figures& f : *pg.figs) {
      conv += std::to_string(f.ft) + " ft\nm\n";
      for (double g : {f.full, f.cruise, f.rich}) conv += std::to_string(g) + " gal/hr\nl/s\n";
    }
    ASSERT_TRUE(run_cmd("printf '" + conv + "' | units -t", &out)) << out;
    const std::vector<double> got = numbers(out);
    ASSERT_EQ(got.size(), 4 * n) << out;
    for (uint32_t r = 0; r < n; ++r) {
      EXPECT_EQ(t[r].alt, static_cast<int32_t>(std::floor(got[4 * r]))) << "row " << r;
      EXPECT_NEAR(t[r].full, got[4 * r + 1], got[4 * r + 1] * 1e-6) << "row " << r;
      EXPECT_NEAR(t[r].cruise, got[4 * r + 2], got[4 * r + 2] * 1e-6) << "row " << r;
      EXPECT_NEAR(t[r].rich, got[4 * r + 3], got[4 * r + 3] * 1e-6) << "row " << r;
    }
    // numpy's interpolation of each column over the stored table at each altitude.
    std::string py = "import numpy as np\na=[";
    std::string cols[3];
    for (uint32_t r = 0; r < n; ++r) {
      py += std::to_string(t[r].alt) + ",";
      for (int c = 0; c < 3; ++c) {
        char v[40];
        snprintf(v, sizeof v, "%.9g,", c == 0 ? t[r].full : c == 1 ? t[r].cruise : t[r].rich);
        cols[c] += v;
      }
    }
    py += "]\nfor x in [";
    for (float alt : pg.alts) py += std::to_string(alt) + ",";
    py += "]:\n";
    for (int c = 0; c < 3; ++c) py += "  print('%.9g' % np.interp(x, a, [" + cols[c] + "]))\n";
    ASSERT_TRUE(run_cmd("/usr/bin/python3 -c \"" + py + "\"", &out)) << py;
    const std::vector<double> want = numbers(out);
    ASSERT_EQ(want.size(), 3 * pg.alts.size()) << out;
    for (size_t i = 0; i < pg.alts.size(); ++i) {
      b58_ff_row at{};
      ASSERT_TRUE(cdp_pg_eis_ff_targets(t, n, pg.alts[i], &at)) << pg.alts[i];
      EXPECT_NEAR(at.full, want[3 * i], 1e-7) << pg.alts[i];
      EXPECT_NEAR(at.cruise, want[3 * i + 1], 1e-7) << pg.alts[i];
      EXPECT_NEAR(at.rich, want[3 * i + 2], 1e-7) << pg.alts[i];
    }
  }
}

// The difference from peak shows at most 0 and at least -500; unknown while either is.
TEST(FromPeak, TheDifferenceIsHeldBetweenMinus500AndNought) {
  const struct {
    float now, peak, want;
  } cases[] = {{700, 720, -20}, {730, 720, 0}, {100, 720, -500}, {220, 720, -500}, {221, 720, -499},
               {INVALID, 720, INVALID}, {700, INVALID, INVALID}, {NAN, 720, INVALID}};
  for (const auto& c : cases) EXPECT_EQ(cdp_pg_eis_from_peak(c.now, c.peak), c.want) << c.now << " " << c.peak;
}

// The mark starts from the seeded history: a first target moves it by a twentieth; a cycle
// without a target removes it, and without an altitude there is none.
TEST_F(A36Page, TheMarkIsTheMeanOfTwentySamplesSeededAtTheStart) {
  start();
  for (float h : data()->ff_hist) EXPECT_FLOAT_EQ(h, SEED);
  altitude(1000);
  input(IN_RPM, 2600);   // coarse 2562.5: full power
  send(CDP_OP_UPDATE);
  const float full = 25.7f * GPH + (25.1f - 25.7f) * GPH * (1000.0f - 609.0f) / (1219.0f - 609.0f);
  EXPECT_NEAR(data()->target, (19 * SEED + full) / 20, 1e-7);
  EXPECT_EQ(data()->ff.pos[1], &data()->target);
  input(IN_RPM, 2000);   // no flow above the threshold
  send(CDP_OP_UPDATE);
  EXPECT_EQ(data()->target, INVALID);
  // No mark is no pointer on the gauge, not an invalid reading crossing the fuel flow's bar.
  EXPECT_EQ(data()->ff.pos[1], nullptr);
  EXPECT_EQ(data()->ff.reading[1], nullptr);
  input(IN_RPM, 2600);
  send(CDP_OP_UPDATE);
  EXPECT_NEAR(data()->target, (18 * SEED + 2 * full) / 20, 1e-7) << "the history is kept";
  kf::iop_store_pkt(kf::IOP_STORE_B, 70, kf::f32_bytes(0), 0);
  send(CDP_OP_UPDATE);
  EXPECT_EQ(data()->target, INVALID);
}

// Above GAUGE1's value1 for more than 240 s the speed dial's band 2 alerts; falling to value1
// clears the timer.
TEST_F(A36Page, TheSpeedTimerAlertsAfter240Seconds) {
  record(1, 3, 0, 3000, {2100, 2500, 2700}, {{2, 3}});
  start();
  input(IN_RPM, 2600);
  send(CDP_OP_UPDATE);
  kf::set_ms(kf::ms() + 240000);
  send(CDP_OP_UPDATE);
  EXPECT_EQ(data()->rpm.rngs[2].zone, 3) << "240 s exactly";
  kf::set_ms(kf::ms() + 1);
  send(CDP_OP_UPDATE);
  EXPECT_EQ(data()->rpm.rngs[2].zone, 7);
  input(IN_RPM, 2500);
  send(CDP_OP_UPDATE);
  EXPECT_EQ(data()->rpm.rngs[2].zone, 3);
  input(IN_RPM, 2600);
  kf::set_ms(kf::ms() + 1000);
  send(CDP_OP_UPDATE);
  EXPECT_EQ(data()->rpm.rngs[2].zone, 3) << "the timer starts again";
}

// Below 500 rpm the oil and bus bands have no alert presentation; from 500 they take their own.
TEST_F(A36Page, ABelowRunningSpeedSilencesTheOilAndBusBands) {
  record(4, 2, 0, 150, {20, 150}, {{0, 8}});
  record(5, 3, 0, 700000, {100000, 200000, 700000}, {{0, 9}, {1, 8}});
  record(7, 2, 0, 33, {24, 33}, {{1, 8}});
  start();
  const struct {
    float rpm;
    uint8_t ot0, op0, op1, bus1;
  } cases[] = {{490, 6, 6, 6, 6}, {500, 8, 9, 8, 8}};
  for (const auto& c : cases) {
    input(IN_RPM, c.rpm);
    send(CDP_OP_UPDATE);
    const a36_data* d = data();
    for (const cdp_gauge_rng* r : {d->ot.rngs, d->v2[A36_B_OT].rngs}) EXPECT_EQ(r[0].zone, c.ot0) << c.rpm;
    for (const cdp_gauge_rng* r : {d->op.rngs, d->v2[A36_B_OP].rngs}) {
      EXPECT_EQ(r[0].zone, c.op0) << c.rpm;
      EXPECT_EQ(r[1].zone, c.op1) << c.rpm;
    }
    for (const cdp_gauge_rng* r : {d->bus.rngs, d->v2[A36_B_BUS].rngs}) EXPECT_EQ(r[1].zone, c.bus1) << c.rpm;
  }
}

// Alternator load 1 above value0 gives band 1 its behaviour at once; load 2 (shown five times its
// input) only once its timer has run for longer than GAUGE11's maximum in whole seconds.
TEST_F(A36Page, TheAlternatorBandFollowsLoadOneAtOnceAndLoadTwoAfterItsTime) {
  record(6, 2, 0, 150, {100, 150}, {{1, 8}});
  record(11, 1, 0, 30.7f, {30.7f});
  start();
  input(IN_ALT1, 120);
  send(CDP_OP_UPDATE);
  EXPECT_LT(data()->item[A36_I_ALT].shown, 100) << "load 1 is the mean of 22 samples";
  for (int i = 0; i < 22; ++i) send(CDP_OP_UPDATE);
  EXPECT_FLOAT_EQ(data()->item[A36_I_ALT].shown, 120);
  EXPECT_EQ(data()->alt.rngs[1].zone, 8);
  EXPECT_EQ(data()->v2[A36_B_ALT].rngs[1].zone, 8);
  input(IN_ALT1, 50);
  for (int i = 0; i < 23; ++i) send(CDP_OP_UPDATE);
  EXPECT_EQ(data()->alt.rngs[1].zone, 6);
  input(IN_ALT2, 21);   // 105 shown
  send(CDP_OP_UPDATE);
  EXPECT_FLOAT_EQ(data()->item[A36_I_ALT + 1].shown, 105);
  kf::set_ms(kf::ms() + 30000);
  send(CDP_OP_UPDATE);
  EXPECT_EQ(data()->alt.rngs[1].zone, 6) << "30 s of a 30 s limit";
  kf::set_ms(kf::ms() + 1);
  send(CDP_OP_UPDATE);
  EXPECT_EQ(data()->alt.rngs[1].zone, 8);
}

// The limit in whole seconds, held to 32 bits; NaN and negative maxima give 0.
TEST(A36LoadLimit, WholeSecondsHeldTo32Bits) {
  const struct {
    float max_s;
    uint32_t ms;
  } cases[] = {{30.7f, 30000}, {0, 0}, {-5, 0}, {NAN, 0}, {INFINITY, UINT32_MAX}, {5e6f, UINT32_MAX}, {4294967.0f, UINT32_MAX}};
  for (const auto& c : cases) EXPECT_EQ(cdp_pg_eis_a36_load_limit_ms(c.max_s), c.ms) << c.max_s;
}

// A page opened on view 1 with a value already in its alert band sends one {0x8034, 0} at the
// first update; staying there sends nothing more, and view 0 sends nothing.
TEST_F(A36Page, AnExceedanceOutsideTheMainViewSendsOneRequest) {
  record(3, 3, 0, 300, {0, 200, 260}, {{2, 7}});
  start();
  usr_set_put_2022(1);
  input(IN_CHT1, 250);
  reopen();
  ASSERT_EQ(data()->view, 1);
  kf::clear_sends();
  send(CDP_OP_UPDATE);
  send(CDP_OP_UPDATE);
  std::vector<kf::sent> s = requests();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].to, 9u);
  ASSERT_GE(s[0].data.size(), 8u);
  EXPECT_EQ(s[0].u32(4), 0u);
  send(CDP_EIS_OP_VIEW, 0);
  input(IN_CHT1, 150);
  send(CDP_OP_UPDATE);
  input(IN_CHT1, 250);
  send(CDP_OP_UPDATE);
  EXPECT_EQ(requests().size(), 1u) << "view 0";
  input(IN_CHT1, 150);
  send(CDP_OP_UPDATE);
  send(CDP_EIS_OP_VIEW, 2);
  input(IN_CHT1, 250);
  send(CDP_OP_UPDATE);
  EXPECT_EQ(requests().size(), 2u) << "in again after leaving the band";
}

// In configuration mode with the flag every value stands at its gauge's middle, the cylinder-head
// ones at the linear cylinder-head gauge's; outside configuration mode nothing changes.
TEST_F(A36Page, TheTestPatternStandsEveryValueAtItsGaugesMiddle) {
  record(3, 1, 60, 240, {240});
  record(9, 1, 300, 900, {900});
  record(12, 1, 400, 1000, {1000});
  start();
  send(CDP_EIS_OP_TEST_ON);
  send(CDP_OP_UPDATE);
  EXPECT_EQ(data()->item[A36_I_CHT].shown, INVALID) << "not in configuration mode";
  uint8_t mode = 2;
  kf::var_set(28, &mode, 1);
  send(CDP_OP_UPDATE);
  const cdp_engn_item* it = data()->item;
  for (uint32_t c = 0; c < 6; ++c) {
    EXPECT_FLOAT_EQ(it[A36_I_CHT + c].shown, 150);
    EXPECT_FLOAT_EQ(it[A36_I_EGT + c].raw, 600);
  }
  EXPECT_FLOAT_EQ(it[A36_I_TIT].shown, 700);
  EXPECT_FLOAT_EQ(data()->cht_sel.shown, 150);
  send(CDP_EIS_OP_TEST_OFF);
  send(CDP_OP_UPDATE);
  EXPECT_EQ(data()->item[A36_I_CHT].shown, INVALID);
}

// A view of 3 or more is logged and changes nothing; a good one goes to 2022 and ends lean assist.
TEST_F(A36Page, AViewOutOfRangeIsLoggedAndIgnored) {
  start();
  send(CDP_EIS_OP_ASSIST);
  EXPECT_EQ(data()->lean, A36_LEAN_ASSIST);
  EXPECT_EQ(data()->flags[A36_F_PEAK], CDP_EIS_VIS_ON);
  send(CDP_EIS_OP_CYL_SLCT);
  EXPECT_EQ(data()->lean, A36_LEAN_ASSIST) << "no cylinder select in lean assist";
  send(CDP_EIS_OP_VIEW, 3);
  EXPECT_EQ(data()->lean, A36_LEAN_ASSIST);
  EXPECT_EQ(own_logs(), 1u);
  send(CDP_EIS_OP_VIEW, 2);
  EXPECT_EQ(data()->view, 2);
  EXPECT_EQ(usr_set_get_2022(), 2);
  EXPECT_EQ(data()->lean, A36_LEAN_AUTO);
  EXPECT_EQ(data()->flags[A36_F_PEAK], CDP_EIS_VIS_OFF);
  send(CDP_EIS_OP_CYL_SLCT);
  EXPECT_EQ(data()->lean, A36_LEAN_MANUAL);
  EXPECT_EQ(data()->sel_cht, data()->sel_egt);
  usr_set_put_2023(5);
  send(CDP_OP_INIT_CALL);
  EXPECT_EQ(usr_set_get_2023(), 0);
}

// The main view's linear gauges with live values: the readouts at the ends of a title's line, at
// their widest, stand clear of the title and of each other ("159.0°C" ran into "CHT", "88.0°C" into
// "OIL TEMP", "50.2 PSI" into "OIL PRES", "20.0A" into "ALT LOAD", "28.0V 28.0V" over "BUS VOLTS"),
// at the scale labels' size or more, or are not drawn; the fuel quantity's, which no other view
// shows, under its gauge inside the strip. In the build's own fonts, with and without the probe.
TEST_F(A36Page, TheMainViewsReadoutsStandClearOfTheirTitlesAndEachOther) {
  for (bool probe : {false, true}) {
    SCOPED_TRACE(probe ? "with the probe" : "without");
    TearDown();
    SetUp();
    // The demo unit's ranges: cylinder heads 50 to 250 and oil to 120 degrees C, oil to 105 psi,
    // the alternator load to 110 %, the buses to 33 V, 37 gal of fuel.
    constexpr float PSI = 6894.757f, GAL = 3.7854118f;
    const struct {
      uint32_t n;
      float lo, hi;
    } recs[] = {{3, 50, 250}, {4, 0, 120}, {5, 0, 105 * PSI}, {6, 0, 110}, {7, 0, 33}, {8, 0, 37 * GAL}};
    for (const auto& r : recs) {
      kf::reg_set(6170 + r.n, gauge_rec(1, r.lo, r.hi, {r.hi}));
      kf::bytes range(8);
      memcpy(range.data(), &r.lo, 4);
      memcpy(range.data() + 4, &r.hi, 4);
      kf::reg_set(6211 + r.n, range);
    }
    kf::ftr_set(26, 4);
    uint8_t* store = kf::iop_build_region("/shr_mem/cdp_mngr_intf.shr", CDP_MNGR_INTF_SIZE);
    ASSERT_NE(store, nullptr);
    for (uint32_t i = 0; i < GDI_USR_FNT_CNT; ++i)
      gdi_usr_build_tex_font(i, reinterpret_cast<gdi_usr_fnt_rec*>(store + GDI_USR_FNT_STORE_OFST + i * GDI_USR_FNT_REC_SIZE));
    cdp_mngr_intf_reset();
    start(probe);
    const a36_data* d = data();
    ASSERT_NE(d, nullptr);
    auto text_box = [](const cdp_gauge_txt& t) {
      const gdi_text_plc plc = {t.x, t.y, gdi_get_fnt_for_hght(t.size), t.size, 0, 0, t.fx, t.fy, 0};
      gdi_text_lay lay{};
      gdi_text_place(t.text, &plc, &lay, true);
      // The glyphs: the placement's frame without its margin of 2 on each side.
      return cdp_eis_text_box{lay.box_x + 2, lay.box_y + 2, lay.box_x + lay.box_w - 2, lay.box_y + lay.box_h - 2};
    };
    const std::pair<const char*, const cdp_gauge_lin*> lins[] = {{"CHT", &d->cht},      {"OIL TEMP", &d->ot},
                                                                {"OIL PRES", &d->op}, {"ALT LOAD", &d->alt},
                                                                {"BUS VOLTS", &d->bus}, {"FUEL QTY", &d->fq}};
    for (const auto& [name, g] : lins) {
      std::vector<std::pair<std::string, cdp_eis_text_box>> texts = {{"title", text_box(g->lbls[0])}};
      for (uint32_t i = 0; i < g->rdout_cnt && !g->hide_rdouts; ++i) {
        cdp_eis_text_box b{};
        ASSERT_TRUE(cdp_eis_lin_rdout_span_of(ctx(), g, i, &b)) << name;
        b = {b.x0 + 2, b.y0 + 2, b.x1 - 2, b.y1 - 2};
        texts.push_back({"readout " + std::to_string(i), b});
        EXPECT_GE(g->rdouts[i].size, 9) << name;
        EXPECT_LE(b.y1, 686) << name << ": inside the strip";
      }
      for (size_t i = 0; i < texts.size(); ++i)
        for (size_t j = i + 1; j < texts.size(); ++j) {
          const cdp_eis_text_box &a = texts[i].second, &b = texts[j].second;
          const bool meet = a.x0 < b.x1 + 4 && b.x0 < a.x1 + 4 && a.y0 < b.y1 + 1 && b.y0 < a.y1 + 1;
          EXPECT_FALSE(meet) << name << ": " << texts[i].first << " " << a.x0 << ".." << a.x1 << " x " << a.y0 << ".."
                             << a.y1 << " meets " << texts[j].first << " " << b.x0 << ".." << b.x1 << " x " << b.y0
                             << ".." << b.y1;
        }
    }
    EXPECT_FALSE(d->fq.hide_rdouts) << "the tanks' values, which no other view shows";
    // The oil's readouts at the gauges' right ends, their titles moved left: at the titles' centred
    // places no size fitted and the values were read by the needles alone.
    for (const cdp_gauge_lin* g : {&d->ot, &d->op}) {
      EXPECT_FALSE(g->hide_rdouts) << g->lbls[0].text;
      EXPECT_GE(text_box(g->lbls[0]).x0, g->x) << g->lbls[0].text << ": from the gauge's left end";
    }
  }
}

}  // namespace
