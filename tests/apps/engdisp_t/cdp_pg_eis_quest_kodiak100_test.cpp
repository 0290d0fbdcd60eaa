// The Kodiak 100 page on the kernel test double: the hold timers of the dials' exceedance bands,
// the ITT timer shared by the running and starting dials, the ice-protection gauge of the
// systems mode, the fuel units, the currents and the alternator ratio, and the torque dial's red
// mark at the model's torque limit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "cdp_eis_page.h"
#include "cdp_pg_eis_quest_kodiak100_page.h"
#include "engdisp_t.h"
#include "engdisp_t_pages.h"
#include "iohub_pkt_intf.h"
#include "iop_zok_intf.h"
#include "eis_t_record.h"
#include "eis_rdout_text.h"
#include "eis_text_gap.h"
#include "krnl_fake.h"
#include "usr_prof.h"
#include "../engdisp_p/eis_page_fixture.h"

namespace {

enum : uint32_t { TAG_ARFRM = 6011, TAG_GAUGE0 = 6170, TITLE_AT = 102 };
enum : uint32_t { IN_GEN = 1, IN_ALT = 2, IN_ITT = 23, IN_NP = 169, IN_NG = 170, IN_TRQ = 171 };
constexpr float INVALID = 9.9e24f;
constexpr float PI = 3.14159265f;
// 750 and 700 hp at the least propeller speed of 2000 rpm, in N m.
constexpr float TRQ_LIM_A = 750 * 745.69987f / (2000 * 2 * PI / 60), TRQ_LIM_B = 700 * 745.69987f / (2000 * 2 * PI / 60);

// A gauge record with its band ends, band codes and title.
kf::bytes rec(float min, float max, std::initializer_list<float> ends, std::initializer_list<uint8_t> codes = {},
              const char* title = "") {
  cdp_gauge_scale s{};
  s.count = static_cast<uint8_t>(ends.size());
  s.min = min, s.max = max;
  uint32_t i = 0;
  for (float e : ends) s.val[i] = e, s.extra[i] = 0xFF00FF00u, s.zone[i] = 1, ++i;
  i = 0;
  for (uint8_t c : codes) s.zone[i++] = c;
  kf::bytes b(120, 0);
  memcpy(b.data(), &s, sizeof s);
  memcpy(b.data() + TITLE_AT, title, strlen(title) + 1);
  return b;
}

class KodiakPage : public ::testing::Test {
 protected:
  void SetUp() override {
    eis_fixture::reset_kernel();
    eis_fixture::build_input_store();
    iohub_c_pkt_reset_mapping();
    iop_zok_reset_mapping();
    // Torque: band 2 above the limit A of the model is code 12, band 1 code 4.
    kf::reg_set(TAG_GAUGE0 + 0, rec(0, 3000, {2000, 2400, 3000}, {1, 4, 12}));
    kf::reg_set(TAG_GAUGE0 + 1, rec(0, 1200, {700, 800, 850, 1000}, {1, 1, 4, 12}));
    kf::reg_set(TAG_GAUGE0 + 2, rec(0, 1200, {700, 1000, 1100}, {1, 4, 12}));
    kf::reg_set(TAG_GAUGE0 + 8, rec(-10, 100, {80, 100}));
    kf::reg_set(TAG_GAUGE0 + 19, rec(0, 50, {40, 50}));
  }
  void TearDown() override { kf::reset(); }
  static cdp_ctx* ctx() { return cdp_main_ctx(); }
  static kdk_data* data() { return cdp_pg_eis_kodiak100_data(ctx()->top); }
  static void start() {
    kf::reg_set(TAG_ARFRM, {EIS_T_QUEST_KODIAK_100});
    uint8_t size = 0;
    kf::var_set(12, &size, sizeof size);
    eis_fixture::start_strip("CDP_eis C");
  }
  static void input(uint32_t in, float v) { eis_fixture::set_input(in, v); }
  static void update_at(uint32_t ms) {
    kf::set_ms(ms);
    eis_fixture::send_msg(CDP_OP_UPDATE);
  }
};

// A torque entering its code-12 band keeps the code of the band below for 5 s, then takes its
// own; dropping out and coming back starts the 5 s again.
TEST_F(KodiakPage, TorqueIntoItsHoldBandTakesItsCodeAfterFiveSeconds) {
  start();
  ASSERT_NE(data(), nullptr);
  const uint32_t t0 = kf::ms();
  input(IN_TRQ, 2500);
  update_at(t0 + 125);
  EXPECT_NEAR(data()->dial[KDK_D_TRQ].rngs[1].lim, TRQ_LIM_A, 0.5f) << "the record copy follows limit A";
  EXPECT_NEAR(data()->dial[KDK_D_TRQ].rngs[0].lim, TRQ_LIM_B, 0.5f);
  EXPECT_EQ(data()->dial[KDK_D_TRQ].rngs[2].zone, 12);
  input(IN_TRQ, 2800);
  const uint32_t entered = t0 + 250;
  for (uint32_t t = entered; t <= entered + 5000; t += 125) {
    update_at(t);
    ASSERT_EQ(data()->dial[KDK_D_TRQ].rngs[2].zone, 4) << t - entered;
  }
  update_at(entered + 5125);
  EXPECT_EQ(data()->dial[KDK_D_TRQ].rngs[2].zone, 12);
  input(IN_TRQ, 2500);
  update_at(entered + 5250);
  input(IN_TRQ, 2800);
  for (uint32_t t = entered + 5375; t <= entered + 10375; t += 1000) {
    update_at(t);
    ASSERT_EQ(data()->dial[KDK_D_TRQ].rngs[2].zone, 4) << "restarted, " << t - entered - 5375;
  }
  update_at(entered + 10500);
  EXPECT_EQ(data()->dial[KDK_D_TRQ].rngs[2].zone, 12);
}

// The starting and the running ITT dial share one 2 s timer: a hold begun on the starting dial
// runs out on the running one.
TEST_F(KodiakPage, RunningAndStartingIttShareOneTimer) {
  start();
  input(IN_NG, INVALID);   // no gas-generator speed: the model keeps the state it has
  data()->eng.state = CDP_PT6A_STARTING;
  const uint32_t t0 = kf::ms();
  input(IN_ITT, 1050);
  update_at(t0 + 125);
  EXPECT_EQ(data()->dial[KDK_D_ITT_START].rngs[2].zone, 4) << "held on the starting dial";
  data()->eng.state = CDP_PT6A_RUNNING;
  input(IN_ITT, 900);
  update_at(t0 + 1125);
  EXPECT_EQ(data()->dial[KDK_D_ITT_RUN].rngs[3].zone, 4) << "held on the running dial";
  update_at(t0 + 2250);
  EXPECT_EQ(data()->dial[KDK_D_ITT_RUN].rngs[3].zone, 12) << "the timer begun at t0 + 125 has run out";
  EXPECT_EQ(data()->dial[KDK_D_ITT_START].rngs[2].zone, 4) << "the hidden dial is not evaluated";
}

// Page mode 1 shows the de-ice quantity only when record 18 is titled exactly "Ice Prot"; the
// mode goes to item 2022.
TEST_F(KodiakPage, SystemsModeShowsTheIceGaugeOnlyUnderItsTitle) {
  const struct {
    const char* title;
    uint8_t mode, ice;
  } cases[] = {{"Ice Prot", 1, 1}, {"Ice Prot", 2, 0}, {"Ice Prot", 0, 0}, {"Ice Pro", 1, 0}, {"Ice Prot2", 1, 0},
               {"ice prot", 1, 0}};
  for (const auto& c : cases) {
    SetUp();
    kf::reg_set(TAG_GAUGE0 + 18, rec(0, 10, {2, 10}, {}, c.title));
    start();
    ASSERT_NE(data(), nullptr);
    EXPECT_EQ(data()->ice, 0) << "hidden after opening";
    eis_fixture::send_msg(CDP_EIS_OP_VIEW, c.mode);
    EXPECT_EQ(data()->pg_mode, c.mode);
    EXPECT_EQ(data()->ice, c.ice) << c.title << " " << int{c.mode};
    EXPECT_EQ(usr_set_get_2022(), c.mode);
    TearDown();
  }
}

// Feature 27: 13 rounds the fuel in US gallons, 24 labels it in pounds on the 10-pound steps,
// anything else keeps the steps and the gallon labels; feature 28 = 25 labels the flow in PPH.
TEST_F(KodiakPage, FuelUnitsFromTheFeatures) {
  const struct {
    uint8_t fuel, flow;
    float step;
    const char *qty_l, *rem, *ff;
  } cases[] = {{13, 0, 3.7854118f, "QTY L GAL", "GAL REM", "FFLOW GPH"},
               {24, 25, 5.64119f, "QTY L LB", "LB REM", "FFLOW PPH"},
               {0, 26, 5.64119f, "QTY L GAL", "GAL REM", "FFLOW GPH"}};
  for (const auto& c : cases) {
    SetUp();
    kf::ftr_set(27, c.fuel);
    kf::ftr_set(28, c.flow);
    start();
    ASSERT_NE(data(), nullptr);
    for (uint32_t n : {KDK_S_FQ_L, KDK_S_FQ_R, KDK_S_FUEL_REM, KDK_S_FUEL_USED})
      EXPECT_FLOAT_EQ(data()->slot[n].step, c.step) << int{c.fuel} << " slot " << n;
    EXPECT_STREQ(data()->f_fq_l.titles[0].text, c.qty_l);
    EXPECT_STREQ(data()->f_rem.titles[0].text, c.rem);
    EXPECT_STREQ(data()->f_ff.titles[0].text, c.ff);
    TearDown();
  }
}

// Negative currents read 0; the alternator's pointer stands at its current over the ratio of
// records 19 and 8 (50 / 100).
TEST_F(KodiakPage, CurrentsNeverReadBelowZeroAndTheAlternatorFitsTheGeneratorScale) {
  start();
  input(IN_GEN, -7);
  input(IN_ALT, -3);
  update_at(kf::ms() + 125);
  EXPECT_EQ(data()->slot[KDK_S_GEN].shown, 0);
  EXPECT_EQ(data()->slot[KDK_S_ALT].shown, 0);
  input(IN_GEN, 42);
  input(IN_ALT, 20);
  update_at(kf::ms() + 125);
  EXPECT_EQ(data()->slot[KDK_S_GEN].shown, 42);
  EXPECT_EQ(data()->slot[KDK_S_ALT].shown, 20);
  EXPECT_FLOAT_EQ(data()->slot[KDK_S_ALT].raw, 40);
  EXPECT_FLOAT_EQ(data()->alt_rec.val[0], 40) << "the ALT A box's bands scaled by the ratio";
}

// A divisor of 0 or a maximum that is not a number gives no ratio, and the alternator current
// shows invalid rather than at an infinite place.
TEST_F(KodiakPage, AlternatorWithoutAUsableRatioShowsInvalid) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    float max_19, max_8, want;
  } cases[] = {{50, 100, 0.5f}, {50, 0, INVALID}, {inf, 100, INVALID}, {50, nan, INVALID}, {INVALID, 100, INVALID},
               {0, 100, INVALID}};
  for (const auto& c : cases) EXPECT_EQ(cdp_pg_eis_kodiak100_alt_ratio(c.max_19, c.max_8), c.want) << c.max_8;
  kf::reg_set(TAG_GAUGE0 + 8, rec(0, 0, {0}));   // a scale of no span: no record
  start();
  input(IN_ALT, 20);
  update_at(kf::ms() + 125);
  EXPECT_EQ(data()->slot[KDK_S_ALT].raw, INVALID);
  EXPECT_EQ(data()->slot[KDK_S_ALT].shown, INVALID);
}

// The red torque mark stands two pixels' worth above the model's limit A, and moves with it.
TEST_F(KodiakPage, RedTorqueMarkFollowsTheTorqueLimit) {
  start();
  const auto expected = [](float lim) {
    cdp_gauge_dial g = data()->dial[KDK_D_TRQ];
    const float two_px = 2 * (g.max - g.min) / ((g.end - g.start) * PI * g.w / 360);
    const cdp_gauge_mark_item it = {lim + two_px, -0.2f, ""};
    cdp_gauge_dial_add_arcs(&it, 1, data()->trq_mark_slot, &g);
    return g.marks[data()->trq_mark_slot];
  };
  for (float np : {INVALID, 2200.0f}) {
    input(IN_NP, np);
    update_at(kf::ms() + 125);
    const cdp_gauge_dial& g = data()->dial[KDK_D_TRQ];
    const cdp_gauge_mark& m = g.marks[data()->trq_mark_slot];
    const cdp_gauge_mark want = expected(data()->eng.trq_lim_a);
    EXPECT_FLOAT_EQ(m.x1, want.x1) << np;
    EXPECT_FLOAT_EQ(m.y1, want.y1) << np;
    EXPECT_EQ(m.clr, 0xFFFF0000u);
    EXPECT_EQ(m.width, 4);
  }
  EXPECT_NEAR(data()->eng.trq_lim_a, TRQ_LIM_A * 2000 / 2200, 0.5f) << "750 hp at 2200 rpm";
}

// Configuration preview: each slot at the middle of the scale of the gauge that shows it, the
// live reading back once the preview ends.
TEST_F(KodiakPage, PreviewShowsTheMiddleOfEachScale) {
  uint8_t mode = 2;
  kf::var_set(28, &mode, 1);
  start();
  input(IN_TRQ, 2500);
  eis_fixture::send_msg(CDP_EIS_OP_TEST_ON);
  update_at(kf::ms() + 125);
  EXPECT_FLOAT_EQ(data()->slot[KDK_S_TRQ].shown, 1500);
  EXPECT_FLOAT_EQ(data()->slot[KDK_S_GEN].shown, 45) << "record 8 from -10 to 100";
  EXPECT_FLOAT_EQ(data()->slot[KDK_S_ITT].shown, 600);
  eis_fixture::send_msg(CDP_EIS_OP_TEST_OFF);
  update_at(kf::ms() + 125);
  EXPECT_NEAR(data()->slot[KDK_S_TRQ].shown, 2500, 13.6f);
}

// The gauge records of the picture: every dial, the oil, fuel, electrical, trim and flap gauges.
void picture_records() {
  const float psi = 6894.7593f;
  kf::reg_set(TAG_GAUGE0 + 3, rec(0, 2400, {1600, 2150, 2200, 2250, 2400}, {1, 2, 3, 4, 12}));
  kf::reg_set(TAG_GAUGE0 + 4, rec(0, 110, {52, 101.6f, 110}, {1, 4, 12}));
  kf::reg_set(TAG_GAUGE0 + 5, rec(0, 0.06f, {0.05f, 0.06f}));
  kf::reg_set(TAG_GAUGE0 + 6, rec(-40, 120, {0, 99, 110, 120}));
  kf::reg_set(TAG_GAUGE0 + 7, rec(0, 200 * psi, {60 * psi, 105 * psi, 135 * psi, 200 * psi}));
  kf::reg_set(TAG_GAUGE0 + 9, rec(20, 32, {24, 30, 32}));
  kf::reg_set(TAG_GAUGE0 + 10, rec(0, 600, {50, 600}));
  kf::reg_set(TAG_GAUGE0 + 14, rec(-0.35f, 0.35f, {0.35f}));
  kf::reg_set(TAG_GAUGE0 + 15, rec(-0.35f, 0.35f, {0.35f}));
  kf::reg_set(TAG_GAUGE0 + 16, rec(-0.35f, 0.35f, {-0.05f, 0.05f, 0.35f}));
  kf::reg_set(TAG_GAUGE0 + 17, rec(0, 35, {35}));
}

// One update of the engine mode with the engine running on stored packets, for the picture.
TEST_F(KodiakPage, RecordsTheDrawingOfTheStrip) {
  picture_records();
  start();
  const struct {
    uint32_t in;
    float v;
  } inputs[] = {{169, 2000}, {170, 98}, {171, 2300}, {23, 720}, {28, 758423}, {29, 80}, {22, 206843},
                {1, 60}, {2, 20}, {4, 28.2f}, {5, 28.0f}, {105, 10}};
  for (const auto& i : inputs) input(i.in, i.v);
  for (int i = 0; i < 30; ++i) update_at(kf::ms() + 125);
  eis_t_record([] { update_at(kf::ms() + 125); }, 200);
}

}  // namespace

// Each readout prints its stored SI value in the unit its label names (the gallon labels of a
// unit without fuel unit features): N m as ft-lb, Pa as psi, l/s as US gallons per hour and
// litres as US gallons; the temperatures in whole degrees C, the number alone beside its unit
// text (the ITT printed "720\x91" "C" under "\x91" "C", the oil "80.0").
TEST_F(KodiakPage, ReadoutsShowTheUnitsTheirLabelsName) {
  start();
  ASSERT_NE(data(), nullptr);
  kdk_data& d = *data();
  const eis_rdout_case cases[] = {
      {"TRQ FT-LB", d.dial[0].rdout_fmt, 2033.73f, "1500"},      {"OIL PSI", d.oil_p.rdout_fmt, 689476.0f, "100"},
      {"FFLOW GPH", d.ff.rdout_fmt, 0.021030064f, "20"},         {"PRES PSI (oil)", d.s_op.rdout_fmt, 689476.0f, "100"},
      {"PRES PSI (fuel view)", d.f_op.rdout_fmt, 689476.0f, "100"},
      {"FFLOW GPH (fuel view)", d.f_ff.rdout_fmt, 0.021030064f, "20"},
      {"PRES PSI (fuel)", d.f_fp.rdout_fmt, 68947.593f, "10.0"}, {"QTY L GAL", d.f_fq_l.rdout_fmt, 378.5412f, "100"},
      {"QTY R GAL", d.f_fq_r.rdout_fmt, 378.5412f, "100"},       {"GAL REM", d.f_rem.rdout_fmt, 378.5412f, "100"},
      {"GAL USED", d.f_used.rdout_fmt, 37.85412f, "10"},       {"FUEL QTY", d.fq.rdout_fmt, 378.5412f, "100"},
      {"ITT \x91" "C", d.dial[KDK_D_ITT_RUN].rdout_fmt, 720, "720"},
      {"ITT \x91" "C (starting)", d.dial[KDK_D_ITT_START].rdout_fmt, 720, "720"},
      {"OIL \x91" "C", d.oil_t.rdout_fmt, 80, "80"},           {"TEMP \x91" "C", d.s_ot.rdout_fmt, 80, "80"},
      {"TEMP \x91" "C (fuel view)", d.f_ot.rdout_fmt, 80, "80"},
  };
  for (const auto& c : cases) EXPECT_EQ(eis_rdout_text(c.fmt, c.stored), c.text) << c.field;
}

// The dials' texts measured one by one where the page placed them, each readout at its widest:
// every readout leaves a blank column beside its label and unit text and before the strip's frame
// line at x 151. The readouts stood right-aligned at x 153, the dial's x added to the place the
// page gives them (143, the dial's width + 15), and ran over the frame line.
TEST_F(KodiakPage, DialTextsLeaveABlankColumnBesideEachOtherAndTheFrame) {
  eis_build_fonts();
  kf::reg_set(TAG_GAUGE0 + 2, rec(0, 1200, {1000, 1200}));
  kf::reg_set(TAG_GAUGE0 + 3, rec(0, 2400, {1600, 2200, 2400}));
  kf::reg_set(TAG_GAUGE0 + 4, rec(0, 110, {52, 101.6f, 110}));
  start();
  ASSERT_NE(data(), nullptr);
  const char* names[KDK_DIALS] = {"TRQ", "ITT running", "ITT starting", "NP", "NG"};
  for (uint32_t i = 0; i < KDK_DIALS; ++i) {
    SCOPED_TRACE(names[i]);
    const cdp_gauge_dial& g = data()->dial[i];
    cdp_eis_t_box b{};
    ASSERT_TRUE(cdp_eis_t_rdout_box(cdp_main_ctx(), &g, &b));
    // The glyphs' box, without the 2-pixel margin of the framed readout, as the texts' boxes are.
    b.x0 += 2, b.x1 -= 2;
    expect_blank_column_between({eis_txt_of("label", g.lbls[0]), eis_txt_of("unit", g.lbls[1]), {"readout", b},
                                 {"frame line", {151, 0, 152, 632}}});
    EXPECT_GE(g.rdout.x, 143) << "never left of its own place";
    if (i != KDK_D_NG) {
      EXPECT_FLOAT_EQ(g.rdout.size, 18) << "four digits fit at the readout's own size";
    }
  }
}

// The bus voltages' readouts, above and below the middle of their gauge, each measured alone at
// its widest: a blank row between them (they stood on each other at the middle), both inside
// the gauge's height.
TEST_F(KodiakPage, VoltageReadoutsLeaveABlankRowBetweenThem) {
  eis_build_fonts();
  kf::reg_set(TAG_GAUGE0 + 9, rec(0, 32, {24, 29, 32}));
  eis_set_rdout_range(9, 0, 32);
  start();
  ASSERT_NE(data(), nullptr);
  const cdp_gauge_lin& g = data()->volts;
  cdp_eis_t_box b[2];
  for (uint32_t k = 0; k < 2; ++k) {
    ASSERT_TRUE(cdp_eis_t_rec_rdout_box(cdp_main_ctx(), &g.rdouts[k], &g.rdout_fmt, &b[k]));
    b[k].y0 += 2, b[k].y1 -= 2;   // the glyphs, without the framed box's margin
  }
  EXPECT_LE(b[0].y1 + 1, b[1].y0) << "bus 1 rows [" << b[0].y0 << ", " << b[0].y1 << "), bus 2 [" << b[1].y0 << ", "
                                  << b[1].y1 << ")";
  EXPECT_GE(b[0].y0, g.y);
  EXPECT_LE(b[1].y1, g.y + g.h);
}

// The right column's "ELEV" and "FLAPS", measured alone, stand a blank column right of the frame
// line at x 151 and a blank row above their readouts, clear of the current's lower readout (the
// "F" of "FLAPS" stood beside it on a strip that ends at the line).
TEST_F(KodiakPage, RightColumnLabelsStandClearOfTheFrameAndTheirReadouts) {
  eis_build_fonts();
  kf::reg_set(TAG_GAUGE0 + 16, rec(-0.3f, 0.3f, {-0.1f, 0.1f, 0.3f}));
  eis_set_rdout_range(16, -0.3f, 0.3f);
  kf::reg_set(TAG_GAUGE0 + 17, rec(0, 0.6f, {0.6f}));
  eis_set_rdout_range(17, 0, 0.6f);
  kf::reg_set(TAG_GAUGE0 + 8, rec(-10, 100, {80, 100}));
  eis_set_rdout_range(8, -10, 100);
  start();
  ASSERT_NE(data(), nullptr);
  const kdk_data& d = *data();
  const auto glyphs = [](const char* name, const cdp_gauge_lin& g, uint32_t k) {
    eis_named_box b = eis_rdout_of(name, g.rdouts[k], g.rdout_fmt);
    b.box.x0 += 2, b.box.x1 -= 2, b.box.y0 += 2, b.box.y1 -= 2;
    return b;
  };
  for (const cdp_gauge_lin* g : {&d.elev, &d.flaps}) {
    SCOPED_TRACE(g->lbls[0].text);
    const cdp_eis_t_box l = cdp_eis_t_txt_box(&g->lbls[0]);
    EXPECT_GE(l.x0, 153) << "a blank column right of the frame line";
    EXPECT_LE(l.x1, 209) << "left of the strip's right line";
    const eis_named_box r = glyphs("readout", *g, 0);
    EXPECT_LE(l.y1 + 1, r.box.y0) << "a blank row above its readout";
  }
  expect_blank_column_between({eis_txt_of("FLAPS", d.flaps.lbls[0]), glyphs("alternator A", d.amps, 1)});
}

// The aileron and rudder trims are stored in radians and rounded to whole degrees: their readouts
// print the degrees alone ("-17" for -0.3 rad, where they printed "-0.3"), as the other trim
// readouts print their number, and their limits (measured for the layout at the widest) in degrees too.
TEST_F(KodiakPage, TrimReadoutsPrintWholeDegrees) {
  // Calibrations passing the raw input through: gain 1, offset 0, limits of +-1 rad.
  kf::bytes cal(24, 0);
  const float pass[4] = {1, 0, -1, 1};
  memcpy(cal.data(), pass, sizeof pass);
  kf::reg_set(6235, cal);  // aileron trim
  kf::reg_set(6162, cal);  // rudder trim
  eis_set_rdout_range(14, -0.35f, 0.35f);
  eis_set_rdout_range(15, -0.35f, 0.35f);
  start();
  ASSERT_NE(data(), nullptr);
  const struct {
    float ail, rud;
    const char *ail_txt, *rud_txt;
  } rows[] = {{-0.3f, 0.35f, "-17", "20"}, {0.0f, -0.0049f, "0", "0"}, {0.1f, -0.1f, "6", "-6"}};
  for (const auto& r : rows) {
    input(112, r.ail);
    input(103, r.rud);
    update_at(kf::ms() + 125);
    const kdk_data& d = *data();
    ASSERT_NE(d.ail.rdouts[0].value, nullptr);
    EXPECT_EQ(eis_rdout_text(d.ail.rdout_fmt, *d.ail.rdouts[0].value), r.ail_txt) << "AIL at " << r.ail;
    EXPECT_EQ(eis_rdout_text(d.rud.rdout_fmt, *d.rud.rdouts[0].value), r.rud_txt) << "RUD at " << r.rud;
  }
  const kdk_data& d = *data();
  EXPECT_NEAR(d.rud.rdouts[0].min, -20.05f, 0.01f);
  EXPECT_NEAR(d.rud.rdouts[0].max, 20.05f, 0.01f);
  EXPECT_NEAR(d.ail.rdouts[0].max, 20.05f, 0.01f);
}

// The trims' "AIL" and "RUD", each measured alone, are drawn and stand apart (a blank column or
// row) from everything near them: both gauges and their end ticks, both readouts at their widest,
// each other, the frame line at y 632, and within the strip's foot at 686, each beside its own
// gauge. Their texts were wiped when they were placed; "AIL" stayed undrawn, as the readouts
// filled the column left of the gauges, and its own place crossed the frame line.
TEST_F(KodiakPage, TrimLabelsStandClearBesideTheirGauges) {
  eis_build_fonts();
  picture_records();
  eis_set_rdout_range(14, -0.35f, 0.35f);
  eis_set_rdout_range(15, -0.35f, 0.35f);
  start();
  ASSERT_NE(data(), nullptr);
  const kdk_data& d = *data();
  const auto gauge = [](const char* name, const cdp_gauge_lin& g) {
    cdp_eis_t_box b{g.x, g.y, g.x + g.w, g.y + g.h};
    for (uint32_t i = 0; i < g.mark_cnt; ++i) {
      const cdp_gauge_mark& m = g.marks[i];
      const float half = std::max(m.width, 1.0f) / 2;
      b.x0 = std::min({b.x0, m.x1 - half, m.x2 - half}), b.x1 = std::max({b.x1, m.x1 + half, m.x2 + half});
      b.y0 = std::min({b.y0, m.y1, m.y2}), b.y1 = std::max({b.y1, m.y1, m.y2});
    }
    return eis_named_box{name, b};
  };
  const struct {
    const char* text;
    const cdp_gauge_lin& g;
    const cdp_gauge_lin& other;
  } labels[] = {{"AIL", d.ail, d.rud}, {"RUD", d.rud, d.ail}};
  for (const auto& lbl : labels) {
    SCOPED_TRACE(lbl.text);
    ASSERT_STREQ(lbl.g.lbls[0].text, lbl.text);
    const cdp_eis_t_box l = cdp_eis_t_txt_box(&lbl.g.lbls[0]);
    const eis_named_box others[] = {gauge("own gauge", lbl.g), gauge("other gauge", lbl.other),
                                    eis_rdout_of("own readout", lbl.g.rdouts[0], lbl.g.rdout_fmt),
                                    eis_rdout_of("other readout", lbl.other.rdouts[0], lbl.other.rdout_fmt),
                                    eis_txt_of("other label", lbl.other.lbls[0]),
                                    {"frame line", {0, 632, 152, 633}}};
    for (const eis_named_box& o : others) {
      const cdp_eis_t_box& b = o.box;
      EXPECT_TRUE(l.x1 + 1 <= b.x0 || b.x1 + 1 <= l.x0 || l.y1 + 1 <= b.y0 || b.y1 + 1 <= l.y0)
          << lbl.text << " [" << l.x0 << ", " << l.x1 << "] x [" << l.y0 << ", " << l.y1 << "] meets " << o.name
          << " [" << b.x0 << ", " << b.x1 << "] x [" << b.y0 << ", " << b.y1 << "]";
    }
    EXPECT_GE(l.x0, 0);
    EXPECT_LE(l.y1, 686) << "within the strip";
    EXPECT_LT(l.y0, lbl.g.y + lbl.g.h) << "beside its own gauge";
    EXPECT_GT(l.y1, lbl.g.y) << "beside its own gauge";
  }
}

// The trim readouts, each at its widest (the invalid box, -20 and 20 degrees) and measured alone,
// stand under the frame line at y 632 and left of both gauges and their end ticks, apart from each
// other and from "RUD", within the strip: the aileron's crossed the frame line, the rudder's
// reached into the aileron gauge.
TEST_F(KodiakPage, TrimReadoutsStandClearOfTheFrameAndTheGauges) {
  eis_build_fonts();
  picture_records();
  eis_set_rdout_range(14, -0.35f, 0.35f);
  eis_set_rdout_range(15, -0.35f, 0.35f);
  start();
  ASSERT_NE(data(), nullptr);
  const kdk_data& d = *data();
  const auto gauge = [](const char* name, const cdp_gauge_lin& g) {
    cdp_eis_t_box b{g.x, g.y, g.x + g.w, g.y + g.h};
    for (uint32_t i = 0; i < g.mark_cnt; ++i) {
      const cdp_gauge_mark& m = g.marks[i];
      const float half = std::max(m.width, 1.0f) / 2;
      b.x0 = std::min({b.x0, m.x1 - half, m.x2 - half}), b.x1 = std::max({b.x1, m.x1 + half, m.x2 + half});
      b.y0 = std::min({b.y0, m.y1, m.y2}), b.y1 = std::max({b.y1, m.y1, m.y2});
    }
    return eis_named_box{name, b};
  };
  const eis_named_box rdouts[] = {eis_rdout_of("aileron readout", d.ail.rdouts[0], d.ail.rdout_fmt),
                                  eis_rdout_of("rudder readout", d.rud.rdouts[0], d.rud.rdout_fmt)};
  const eis_named_box others[] = {gauge("aileron gauge", d.ail), gauge("rudder gauge", d.rud),
                                  eis_txt_of("AIL", d.ail.lbls[0]), eis_txt_of("RUD", d.rud.lbls[0]),
                                  {"frame line", {0, 632, 152, 633}}};
  const auto apart = [](const eis_named_box& a, const eis_named_box& o) {
    const cdp_eis_t_box &l = a.box, &b = o.box;
    EXPECT_TRUE(l.x1 + 1 <= b.x0 || b.x1 + 1 <= l.x0 || l.y1 + 1 <= b.y0 || b.y1 + 1 <= l.y0)
        << a.name << " [" << l.x0 << ", " << l.x1 << "] x [" << l.y0 << ", " << l.y1 << "] meets " << o.name << " ["
        << b.x0 << ", " << b.x1 << "] x [" << b.y0 << ", " << b.y1 << "]";
  };
  for (const eis_named_box& r : rdouts) {
    for (const eis_named_box& o : others) apart(r, o);
    EXPECT_GE(r.box.x0, 0) << r.name;
    EXPECT_GE(r.box.y0, 633) << r.name << " under the frame line";
    EXPECT_LE(r.box.y1, 686) << r.name << " within the strip";
  }
  apart(rdouts[0], rdouts[1]);
}

// The fuel quantity's tank readouts stand at the gauge's ends on its title's line: measured one
// by one, each at its widest (a 600-litre tank in US gallons, or in pounds with feature 27 = 24),
// the title leaves a blank column beside each.
TEST_F(KodiakPage, FuelQuantityTitleStandsClearOfTheTankReadouts) {
  for (uint8_t fuel : {0, 24}) {
    SCOPED_TRACE(int{fuel});
    SetUp();
    eis_build_fonts();
    kf::reg_set(TAG_GAUGE0 + 10, rec(0, 600, {50, 600}));
    eis_set_rdout_range(10, 0, 600);
    kf::ftr_set(27, fuel);
    start();
    ASSERT_NE(data(), nullptr);
    const cdp_gauge_lin& g = data()->fq;
    expect_blank_column_between({eis_txt_of("FUEL QTY", g.lbls[0]), eis_rdout_of("left tank", g.rdouts[0], g.rdout_fmt),
                                 eis_rdout_of("right tank", g.rdouts[1], g.rdout_fmt)});
    TearDown();
  }
}


// The red limit lines of the linear gauges, each 4 pixels wide, stand inside their gauge's frame
// across the scale: those at a scale's end (the fuel quantity's empty, the oil temperature's
// least, the current's full) stood half outside it, the fuel quantity's at x 5-9 past its side at 8.
TEST_F(KodiakPage, RedLimitLinesStayInsideTheirGauges) {
  picture_records();
  kf::reg_set(TAG_GAUGE0 + 18, rec(0, 10, {0, 10}, {}, "Ice Prot"));
  start();
  ASSERT_NE(data(), nullptr);
  const kdk_data& d = *data();
  const struct {
    const char* name;
    const cdp_gauge_lin& g;
    uint32_t reds;
  } gauges[] = {{"OIL PSI", d.oil_p, 2}, {"OIL C", d.oil_t, 2}, {"FUEL QTY", d.fq, 1}, {"AMPS", d.amps, 1},
                {"QTY GAL", d.ice_qty, 1}};
  for (const auto& c : gauges) {
    SCOPED_TRACE(c.name);
    uint32_t reds = 0;
    for (uint32_t i = 0; i < c.g.mark_cnt; ++i) {
      const cdp_gauge_mark& m = c.g.marks[i];
      if (m.clr != 0xFFFF0000u) continue;
      ++reds;
      const float half = m.width / 2;
      for (float x : {m.x1, m.x2}) {
        EXPECT_GE(x - half, c.g.x) << "mark " << i;
        EXPECT_LE(x + half, c.g.x + c.g.w) << "mark " << i;
      }
    }
    EXPECT_EQ(reds, c.reds);
  }
}
