// The PA-46 page on the kernel test double: its layout by airframe, system state and mode, the
// zero band, the hottest cylinder, the second current, the cabin rate filter's coefficients,
// the cabin differential pressure alert, the alert-driven outputs and oil pressure boundary of
// the turboprop, preview values and the narrow layouts' flaps number.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "cdp_eis_page.h"
#include "cdp_pg_eis_piper_pa46_page.h"
#include "engdisp_t.h"
#include "engdisp_t_pages.h"
#include "iohub_pkt_intf.h"
#include "iop_eau_data_tbl.h"
#include "iop_zok_intf.h"
#include "krnl_fake.h"
#include "eis_rdout_text.h"
#include "eis_t_record.h"
#include "eis_text_gap.h"
#include "outside_tool.h"
#include "sys_usr_alrt.h"
#include "../engdisp_p/eis_page_fixture.h"

namespace {

enum : uint32_t { TAG_FUEL_TYPE = 6077 };
enum : uint8_t { FUEL_JET = 1 };
enum : uint32_t { TAG_ARFRM = 6011, TAG_CYLS = 6014, TAG_GAUGE0 = 6170, VAR_MODE = 28, VAR_STATE = 33, MODE_CNFG = 2 };
constexpr float INVALID = 9.9e24f;

// A gauge record: range, band ends with their codes, and value[5..9] where given.
kf::bytes rec(float min, float max, std::initializer_list<float> ends, std::initializer_list<uint8_t> codes = {},
              std::initializer_list<std::pair<uint32_t, float>> extra = {}) {
  cdp_gauge_scale s{};
  s.count = static_cast<uint8_t>(ends.size());
  s.min = min, s.max = max;
  uint32_t i = 0;
  for (float e : ends) s.val[i] = e, s.extra[i] = 0xFF00FF00u, s.zone[i] = 1, ++i;
  i = 0;
  for (uint8_t c : codes) s.zone[i++] = c;
  for (const auto& e : extra) s.val[e.first] = e.second;
  kf::bytes b(120, 0);
  memcpy(b.data(), &s, sizeof s);
  return b;
}

class Pa46Page : public ::testing::Test {
 protected:
  void SetUp() override {
    eis_fixture::reset_kernel();
    eis_fixture::build_input_store();
    kf::iop_build_store(kf::IOP_STORE_B, {{117, 4}, {118, 4}});
    kf::iop_build_store(kf::IOP_STORE_D, {{26, 8}});
    iohub_c_pkt_reset_mapping();
    iohub_d_pkt_reset_mapping();
    iop_zok_reset_mapping();
    // Oil pressure with its zero band (-6894.76, 6894.76) showing 0; the currents' records.
    kf::reg_set(TAG_GAUGE0 + 7, rec(0, 827371, {137895, 413685, 586054, 827371}, {}, {{6, 206843}, {7, -6894.76f},
                                                                                       {8, 6894.76f}, {9, 0}}));
    kf::reg_set(TAG_GAUGE0 + 13, rec(-100, 100, {100}));
    kf::reg_set(TAG_GAUGE0 + 8, rec(-50, 50, {50}));
    kf::reg_set(TAG_GAUGE0 + 12, rec(0, 500, {400, 500}));
    kf::reg_set(TAG_GAUGE0 + 0, rec(0, 2000, {1500, 1700, 1800}));
  }
  void TearDown() override { kf::reset(); }
  static cdp_ctx* ctx() { return cdp_main_ctx(); }
  static pa46_data* data() { return cdp_pg_eis_pa46_data(ctx()->top); }
  static void start(uint8_t arfrm, uint8_t size = 2) {
    kf::reg_set(TAG_ARFRM, {arfrm});
    kf::var_set(12, &size, sizeof size);
    eis_fixture::start_strip("CDP_eis C");
  }
  static void update() {
    kf::set_ms(kf::ms() + 125);
    eis_fixture::send_msg(CDP_OP_UPDATE);
  }
  static void input(uint32_t in, float v) { eis_fixture::set_input(in, v); }
  static void raise(uint16_t id, const char* text) {
    uint8_t r[SYS_ALRT_REC_SIZE] = {};
    r[0] = static_cast<uint8_t>(id), r[1] = static_cast<uint8_t>(id >> 8);
    memcpy(r + SYS_ALRT_NAME_OFST, text, std::min<size_t>(strlen(text), 16));
    sys_usr_alrt_set(r);
  }
  static bool raised(const char* text) {
    return std::any_of(kf::alerts().begin(), kf::alerts().end(), [text](const kf::alert& a) { return a.main_txt() == text; });
  }
};

// The small display's engine window (210 wide) takes the narrow layout in the standard state too:
// the full one's right-hand column ran past the window's edge and was cut.
TEST(Pa46Layout, FollowsTheAirframeTheSystemStateTheModeAndTheWindowsWidth) {
  const struct {
    uint8_t arfrm, state, mode;
    int32_t wnd_w;
    uint8_t want;
  } cases[] = {{0x21, 0, 0, 279, 0}, {0x20, 0, 0, 279, 1}, {0x21, 0, 2, 279, 2}, {0x20, 0, 2, 279, 3},
               {0x21, 1, 0, 279, 2}, {0x20, 1, 1, 279, 3}, {0x21, 2, 1, 279, 0}, {0x21, 2, 1, 0, 0},
               {0x21, 2, 1, 210, 2}, {0x20, 2, 1, 210, 3}, {0x21, 2, 1, 278, 2}};
  for (const auto& c : cases)
    EXPECT_EQ(cdp_pg_eis_pa46_layout(c.arfrm, c.state, c.mode, c.wnd_w), c.want)
        << int(c.arfrm) << " " << int(c.state) << " " << int(c.mode) << " " << c.wnd_w;
}

TEST_F(Pa46Page, PistonAirframeOpensTheFullLayoutAndTheNarrowOneInConfigurationMode) {
  start(EIS_T_PIPER_PA46_350PF);
  ASSERT_NE(data(), nullptr);
  EXPECT_EQ(data()->layout, 0);
  EXPECT_EQ(data()->dial_cnt, 3u);
  EXPECT_EQ(data()->slot[PA46_S_FQ_L].step, 3.7854f) << "table A";
  kf::reset();
  SetUp();
  uint8_t mode = MODE_CNFG;
  kf::var_set(VAR_MODE, &mode, 1);
  start(EIS_T_PIPER_PA46_350PF);
  ASSERT_NE(data(), nullptr);
  EXPECT_EQ(data()->layout, 2);
}

// The zero band is open at both ends: exactly value[7] or value[8] stays as read.
TEST_F(Pa46Page, OilPressureInsideTheZeroBandShowsItsValueAndAtItsEndsStays) {
  start(EIS_T_PIPER_PA46_350PF);
  const struct {
    float in, want;
  } cases[] = {{3000, 0}, {-3000, 0}, {6894.76f, 6894.76f}, {-6894.76f, -6894.76f}, {200000, 199949.02f}};
  for (const auto& c : cases) {
    input(28, c.in);
    update();
    EXPECT_NEAR(data()->slot[PA46_S_OP].raw, c.want == 0 ? 0 : c.in, 1e-3f) << c.in;
  }
  EXPECT_EQ(cdp_pg_eis_pa46_zero_band(INVALID, -1, 1, 0), INVALID);
  EXPECT_EQ(cdp_pg_eis_pa46_zero_band(0.5f, -1, 1, 7), 7);
}

// The CHT gauge follows the hottest of item 6014's cylinders and is tagged with its number; a
// cylinder must be more than 0.05 hotter to take over; a missing item counts as six cylinders.
TEST_F(Pa46Page, CylinderHeadGaugeFollowsTheHottestCylinder) {
  const struct {
    const char* what;
    bool cyls_set;
    uint8_t cyls;
    float cht[6];
    uint8_t want;
  } cases[] = {
      {"six, the fifth hottest", true, 6, {300, 310, 320, 330, 340, 335}, 4},
      {"four: the fifth is not counted", true, 4, {300, 310, 320, 330, 340, 350}, 3},
      {"eight: counted as six", true, 8, {300, 310, 320, 330, 340, 350}, 5},
      {"0xCC stored (the missing mark): six", true, 0xCC, {300, 310, 350, 330, 340, 320}, 2},
      {"missing item: six", false, 0, {300, 310, 320, 330, 340, 350}, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kf::reset();
    SetUp();
    if (c.cyls_set) kf::reg_set(TAG_CYLS, {c.cyls});
    start(EIS_T_PIPER_PA46_350PF);
    for (uint32_t i = 0; i < 6; ++i) input(8 + i, c.cht[i]);
    update();
    EXPECT_EQ(data()->cht_hot, c.want);
    EXPECT_EQ(data()->cyl_cnt, c.cyls >= 1 && c.cyls <= 6 ? c.cyls : 6);
    EXPECT_EQ(std::string(data()->cht_tag), std::to_string(c.want + 1));
    EXPECT_EQ(std::string(data()->k_lin[1].ptrs[0].text), std::to_string(c.want + 1));
  }
  // A cylinder only just hotter does not take over.
  input(8 + 4, 350.04f);
  update();
  EXPECT_EQ(data()->cht_hot, 5);
}

// The second current: scaled by value[0] of record 13 over that of record 8, its box shown while
// read; a record 8 with value[0] 0 leaves it invalid.
TEST_F(Pa46Page, SecondCurrentIsScaledOrLeftInvalid) {
  start(EIS_T_PIPER_PA46_350PF);
  input(2, 20);
  update();
  EXPECT_FLOAT_EQ(data()->slot[PA46_S_AMPS2].raw, 40);
  EXPECT_EQ(data()->vis[PA46_VIS_AMPS_SRC2], 3);
  input(2, INVALID);
  update();
  EXPECT_EQ(data()->slot[PA46_S_AMPS2].raw, INVALID);
  EXPECT_EQ(data()->vis[PA46_VIS_AMPS_SRC2], 0);
  kf::reset();
  SetUp();
  kf::reg_set(TAG_GAUGE0 + 8, rec(-50, 50, {0}));
  start(EIS_T_PIPER_PA46_350PF);
  input(2, 20);
  update();
  EXPECT_EQ(data()->slot[PA46_S_AMPS2].raw, INVALID);
  EXPECT_EQ(data()->vis[PA46_VIS_AMPS_SRC2], 0);
}

// The narrow layout of the small display keeps every one of its fields, the voltage box too,
// whether the second current is read or not: its second-current box shows the invalid value.
TEST_F(Pa46Page, TheNarrowLayoutKeepsItsVoltsBoxWhenTheSecondCurrentIsNotRead) {
  for (uint8_t arfrm : {EIS_T_PIPER_PA46_350PF, EIS_T_PIPER_PA46_500TP}) {
    SCOPED_TRACE(int{arfrm});
    start(arfrm, 0);
    ASSERT_NE(data(), nullptr);
    ASSERT_NE(data()->layout & PA46_LAYOUT_NARROW, 0);
    for (float amps : {INVALID, 20.0f, INVALID}) {
      input(arfrm == EIS_T_PIPER_PA46_350PF ? 2 : 1, amps);
      update();
      EXPECT_EQ(data()->vis[PA46_VIS_N_VOLTS], 3) << amps;
      for (uint32_t i = 0; i < PA46_VIS_N; ++i) EXPECT_EQ(data()->vis[i], 3) << "field " << i + 1 << " at " << amps;
    }
    kf::reset();
    SetUp();
  }
}

// w = 1.8 / tau, z 0.9, T 0.25 by the bilinear transform; an unusable time constant leaves the
// filter unprepared.
TEST(Pa46Rate, CoefficientsOfTheCabinRateFilter) {
  utl_iir2_coef k{};
  ASSERT_TRUE(cdp_pg_eis_pa46_rate_coef(3, &k));
  const double w = 0.6, t = 0.25, kk = w * w * t * t + 4 * 0.9 * w * t + 4;
  EXPECT_NEAR(k.a1, (2 * w * w * t * t - 8) / kk, 1e-12);
  EXPECT_NEAR(k.a2, (w * w * t * t - 4 * 0.9 * w * t + 4) / kk, 1e-12);
  EXPECT_NEAR(k.b0, 2 * w * w * t / kk, 1e-12);
  EXPECT_EQ(k.b1, 0);
  EXPECT_EQ(k.b2, -k.b0);
  EXPECT_EQ(k.warm_ms, 7000u) << "trunc(3.91202 / 0.6 / 0.9) s";
  for (float bad : {0.0f, -1.0f, INFINITY, NAN, 3e9f}) EXPECT_FALSE(cdp_pg_eis_pa46_rate_coef(bad, &k)) << bad;
}

// The formulas' coefficients are scipy's bilinear transform with w = 1.8 / tau and T 0.25.
TEST(Pa46Rate, CoefficientsAreScipysBilinearDifferentiator) {
  const float taus[] = {0.5f, 3, 12};
  const std::vector<double> r = python_numbers(
      "from scipy.signal import bilinear; out=[]; "
      "exec('for tau in (0.5, 3.0, 12.0):\\n w=1.8/tau; b,a=bilinear([w*w,0],[1,1.8*w,w*w],fs=4); out+=list(b)+list(a)'); "
      "print(*out)");
  ASSERT_EQ(r.size(), 18u) << "python3-scipy is needed";
  for (size_t i = 0; i < 3; ++i) {
    utl_iir2_coef k{};
    ASSERT_TRUE(cdp_pg_eis_pa46_rate_coef(taus[i], &k));
    const double* w = &r[6 * i];
    EXPECT_NEAR(k.b0, w[0], 1e-9) << taus[i];
    EXPECT_NEAR(k.b1, w[1], 1e-9) << taus[i];
    EXPECT_NEAR(k.b2, w[2], 1e-9) << taus[i];
    EXPECT_NEAR(k.a1, w[4], 1e-9) << taus[i];
    EXPECT_NEAR(k.a2, w[5], 1e-9) << taus[i];
  }
}

// Band codes 10 to 12 of the differential pressure raise "CABIN DIFF PRESS", others clear it.
TEST_F(Pa46Page, CabinDifferentialPressureBandsRaiseAndClearTheAlert) {
  kf::reg_set(TAG_GAUGE0 + 19, rec(0, 41368.555f, {30000, 38000, 41368.555f}, {1, 10, 12}, {{3, 0}}));
  raise(1300, "CABIN DIFF PRESS");
  start(EIS_T_PIPER_PA46_350PF);
  ASSERT_EQ(data()->diff_alrt_found, 1);
  // 8000 ft: 75262 Pa in the standard atmosphere; the packet's second float is unused here.
  kf::bytes cab_alt = kf::f32_bytes(2438.4f), zero = kf::f32_bytes(0);
  cab_alt.insert(cab_alt.end(), zero.begin(), zero.end());
  kf::iop_store_pkt(kf::IOP_STORE_D, 26, cab_alt, 1);
  const struct {
    float stat;
    bool raised;
  } steps[] = {{75262 - 20000, false}, {75262 - 35000, true}, {75262 - 39000, true}, {75262 - 10000, false}};
  for (const auto& st : steps) {
    kf::iop_store_pkt(kf::IOP_STORE_B, 117, kf::f32_bytes(st.stat), 1);
    update();
    EXPECT_EQ(raised("CABIN DIFF PRESS"), st.raised) << st.stat << " diff " << data()->slot[PA46_S_DIFF].shown;
  }
  // Without a cabin altitude the difference is not computed.
  kf::iop_store_pkt(kf::IOP_STORE_D, 26, cab_alt, 0);
  update();
  EXPECT_EQ(data()->slot[PA46_S_DIFF].raw, INVALID);
}

// The turboprop's outputs 79, 78, 77 and 76 follow their alerts on every update.
TEST_F(Pa46Page, TurbopropOutputsFollowTheirAlerts) {
  const uint32_t dscrt[PA46_OUTS] = {79, 78, 77, 76};   // the discrete outputs of the four alerts
  eis_fixture::build_input_store({79, 78, 77, 76});
  iohub_c_pkt_reset_mapping();
  start(EIS_T_PIPER_PA46_500TP);
  ASSERT_NE(data(), nullptr);
  EXPECT_EQ(data()->layout, 1);
  const char* names[PA46_OUTS] = {"NG_OVER_PRCNT", "R_BOOST_PUMP", "L_BOOST_PUMP", "FUEL_RETURN"};
  for (uint32_t i = 0; i < PA46_OUTS; ++i) {
    raise(static_cast<uint16_t>(1400 + i), names[i]);
    update();
    for (uint32_t j = 0; j < PA46_OUTS; ++j) {
      EXPECT_EQ(data()->outs[j], j == i ? 1 : 0) << names[i] << " " << j;
      EXPECT_EQ(eis_fixture::last_out(dscrt[j]), j == i ? 1 : 0) << names[i] << " output " << dscrt[j];
    }
    sys_usr_alrt_clr(static_cast<uint16_t>(1400 + i));
  }
  update();
  for (uint32_t j = 0; j < PA46_OUTS; ++j) {
    EXPECT_EQ(data()->outs[j], 0);
    EXPECT_EQ(eis_fixture::last_out(dscrt[j]), 0) << dscrt[j];
  }
}

// A dial's scale points: point 0 at the record's minimum and one per boundary, at most five,
// however many the record holds.
TEST_F(Pa46Page, DialsTakeAtMostFiveBoundaries) {
  const struct {
    std::initializer_list<float> ends;
    uint8_t want_pts;
  } cases[] = {{{1500, 1700, 1800}, 4},
               {{500, 1000, 1500, 1700, 1800}, 6},
               {{500, 1000, 1500, 1700, 1800, 1900, 1950, 2000}, 6},
               {{200, 400, 600, 800, 1000, 1200, 1400, 1600, 1800, 2000}, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ends.size());
    kf::reset();
    SetUp();
    kf::reg_set(TAG_GAUGE0 + 0, rec(0, 2000, c.ends));
    start(EIS_T_PIPER_PA46_500TP);
    update();
    ASSERT_NE(data(), nullptr);
    EXPECT_EQ(data()->dial[0].tbl_n, c.want_pts);
  }
}

// Torque at value[2] of record 0 moves the oil pressure scale's first boundary to value[6] of
// record 7; below it, back to value[0].
TEST_F(Pa46Page, TurbopropTorqueMovesTheOilPressureBoundary) {
  start(EIS_T_PIPER_PA46_500TP);
  const struct {
    float trq, first;
  } steps[] = {{1000, 137895}, {1800, 206843}, {2000, 206843}, {1700, 137895}};
  for (const auto& st : steps) {
    input(171, st.trq);
    update();
    EXPECT_EQ(data()->op_rec.val[0], st.first) << st.trq;
  }
  EXPECT_EQ(data()->eng.rated_hp_a, 850.0f);
  EXPECT_EQ(data()->eng.np_min, 2000.0f);
}

// In configuration mode with preview on, each slot sits at the middle of its preview record and
// no input is read.
TEST_F(Pa46Page, PreviewShowsTheMiddleOfEachRange) {
  uint8_t mode = MODE_CNFG;
  kf::var_set(VAR_MODE, &mode, 1);
  start(EIS_T_PIPER_PA46_350PF);
  input(28, 300000);
  eis_fixture::send_msg(CDP_EIS_OP_TEST_ON);
  update();
  EXPECT_NEAR(data()->slot[PA46_S_OP].shown, 413685.5f, 1);
  EXPECT_FLOAT_EQ(data()->slot[PA46_S_AMPS1].shown, 0);
  EXPECT_FLOAT_EQ(data()->slot[PA46_S_CHT1 + 3].shown, 250);
  EXPECT_EQ(data()->slot[PA46_S_VAC].shown, INVALID) << "no record";
  eis_fixture::send_msg(CDP_EIS_OP_TEST_OFF);
  update();
  EXPECT_NEAR(data()->slot[PA46_S_OP].shown, 300000, 6894.76f);
}

// The narrow layouts show the flaps as a number, or an empty 25 x 15 box centred at (182, 652)
// while the flaps are unknown.
TEST_F(Pa46Page, NarrowLayoutDrawsAnEmptyBoxForUnknownFlaps) {
  const auto box_drawn = [] {
    const auto vertex = [](float x, float y) {
      return std::any_of(kf::gdi_calls().begin(), kf::gdi_calls().end(), [x, y](const kf::gdi_call& c) {
        return c.name == "vertex3f" && c.f.size() >= 2 && c.f[0] == x && c.f[1] == y;
      });
    };
    return vertex(169.5f, 644.5f) && vertex(194.5f, 659.5f) && vertex(169.5f, 659.5f) && vertex(194.5f, 644.5f);
  };
  for (uint8_t arfrm : {EIS_T_PIPER_PA46_350PF, EIS_T_PIPER_PA46_500TP}) {
    SCOPED_TRACE(int(arfrm));
    kf::reset();
    SetUp();
    uint8_t state = 1;
    kf::var_set(VAR_STATE, &state, 1);
    start(arfrm);
    ASSERT_NE(data(), nullptr);
    EXPECT_TRUE(data()->layout & PA46_LAYOUT_NARROW);
    kf::clear_gdi_calls();
    update();
    EXPECT_TRUE(box_drawn());
    input(105, 10);
    kf::clear_gdi_calls();
    update();
    EXPECT_FALSE(box_drawn());
  }
}

// One update of layout 0 with stored packets, and of layout 2 in preview, for the pictures.
TEST_F(Pa46Page, RecordsTheDrawingOfLayout0) {
  kf::reg_set(TAG_GAUGE0 + 1, rec(0, 2800, {2200, 2500, 2800}));
  kf::reg_set(TAG_GAUGE0 + 6, rec(23.9f, 118.3f, {37.8f, 110, 118.3f}));
  kf::reg_set(TAG_GAUGE0 + 10, rec(0, 227, {19, 227}));
  start(EIS_T_PIPER_PA46_350PF);
  const struct {
    uint32_t in;
    float v;
  } inputs[] = {{24, 101591}, {30, 2400}, {94, 75}, {31, 760}, {8, 170}, {9, 175}, {10, 180}, {11, 172},
                {12, 168}, {13, 178}, {1, 42}, {2, 20}, {4, 28}, {5, 27.6f}, {28, 400000}, {29, 85}, {105, 10}};
  for (const auto& i : inputs) input(i.in, i.v);
  update();
  eis_t_record(update, 300);
}

TEST_F(Pa46Page, RecordsTheDrawingOfLayout2InPreview) {
  uint8_t mode = MODE_CNFG;
  kf::var_set(VAR_MODE, &mode, 1);
  start(EIS_T_PIPER_PA46_350PF);
  eis_fixture::send_msg(CDP_EIS_OP_TEST_ON);
  update();
  eis_t_record(update, 100);
}

// The softkey scrolls the crew alert window only in system state 2; up stops at the first line.
TEST_F(Pa46Page, SoftkeyScrollsTheAlertWindowOnlyInSystemState2) {
  start(EIS_T_PIPER_PA46_350PF);
  ASSERT_NE(data(), nullptr);
  const struct {
    uint8_t state, up;
    uint8_t want;
  } steps[] = {{0, 0, 0}, {2, 0, 1}, {2, 0, 2}, {1, 0, 2}, {2, 1, 1}, {2, 1, 0}, {2, 1, 0}};
  for (const auto& st : steps) {
    kf::var_set(VAR_STATE, &st.state, 1);
    eis_fixture::send_msg(0x8018, st.up);
    EXPECT_EQ(data()->alrt.scroll, st.want) << int(st.state) << " " << int(st.up);
  }
}

}  // namespace

// Each readout prints its stored SI value in the unit its label or unit text names: on the
// turboprop (jet fuel) N m as lb-ft, Pa as psi and inches of mercury, m as ft, m/s as ft/min,
// litres as lb and l/s as lb/h; on the piston airframe Pa as inches of mercury, l/s as US gallons
// per hour, degrees C as F and litres as US gallons.
TEST_F(Pa46Page, ReadoutsShowTheUnitsTheirLabelsName) {
  struct row {
    const char* field;
    const cdp_gauge_rdout_fmt* fmt;
    float stored;
    const char* text;
  };
  kf::reg_set(TAG_FUEL_TYPE, {FUEL_JET});
  start(0x20);
  ASSERT_NE(data(), nullptr);
  pa46_data* d = data();
  const row turboprop[] = {
      {"TORQUE LB-FT", &d->dial[0].rdout_fmt, 1355.82f, "1000"}, {"ITT C", &d->dial[1].rdout_fmt, 700, "700"},
      {"PROP RPM", &d->dial[2].rdout_fmt, 2000, "2000"},         {"NG % RPM", &d->dial[3].rdout_fmt, 97.5f, "97.5"},
      {"OIL PSI", &d->oil_p.rdout_fmt, 689476.0f, "100"},         {"ALT FT", &d->cab_alt.rdout_fmt, 1524.0186f, "5000"},
      {"RATE FPM", &d->cab_rate.rdout_fmt, 2.540005f, "500"},     {"DIFF PSI", &d->diff.rdout_fmt, 41368.555f, "6.0"},
      {"FUEL QTY LBS", &d->fuel.rdout_fmt, 56.41188f, "100"},     {"total fuel", &d->fuel_tot.rdout_fmt, 282.06f, "500"},
      {"FFLOW PPH", &d->k_box[0].rdout_fmt, 0.04701f, "300"},     {"VACUUM IN HG", &d->vac.rdout_fmt, 16931.9f, "5.0"},
  };
  for (const row& c : turboprop) EXPECT_EQ(eis_rdout_text(*c.fmt, c.stored), c.text) << c.field;
  kf::reset();
  SetUp();
  start(0x21);
  ASSERT_NE(data(), nullptr);
  d = data();
  const row piston[] = {
      {"MAP IN HG", &d->dial[0].rdout_fmt, 101592.0f, "30.0"},   {"FFLOW GPH", &d->dial[2].rdout_fmt, 0.0052575f, "5.0"},
      {"OIL TEMP F", &d->oil_t.rdout_fmt, 100, "212"},            {"FUEL QTY GAL", &d->fuel.rdout_fmt, 56.78117f, "15"},
      {"OIL PSI", &d->oil_p.rdout_fmt, 689476.0f, "100"},
  };
  for (const row& c : piston) EXPECT_EQ(eis_rdout_text(*c.fmt, c.stored), c.text) << c.field;
}

// The narrow layout's value boxes stand 24 pixels apart, each title over its box: a box's readout
// at the box's left reached into the title of the box under it ("20.0" of ALT 1 over "ALT 2", the
// TIT readout over "CHT \x91F"). Measured one by one in the build's fonts, with the readouts at
// their widest (the currents -100 to 100 and -50 to 50 A, the bus 0 to 32 V, the power 0 to 100 %,
// the TIT 0 to 1000 C), the titles and readouts of the two currents and VOLTS, and on the piston
// airframe of POWER, TIT and CHT, leave a blank column between any two that share rows; where a
// title moved onto its box's line, its readout stands at the box's right end.
TEST_F(Pa46Page, TheNarrowBoxesTitlesAndReadoutsStandApart) {
  for (uint8_t arfrm : {EIS_T_PIPER_PA46_350PF, EIS_T_PIPER_PA46_500TP}) {
    SCOPED_TRACE(int{arfrm});
    SetUp();
    eis_build_fonts();
    eis_set_rdout_range(13, -100, 100);
    eis_set_rdout_range(8, -50, 50);
    eis_set_rdout_range(9, 0, 32);           // volts
    eis_set_rdout_range(4, 0, 100);          // power, %
    eis_set_rdout_range(3, 0, 1000);         // turbine inlet, degrees C
    start(arfrm, 0);
    ASSERT_NE(data(), nullptr);
    const pa46_data& d = *data();
    ASSERT_NE(d.layout & PA46_LAYOUT_NARROW, 0);
    std::vector<eis_named_box> texts;
    auto add = [&](const cdp_gauge_tri& g) {
      const std::string name = g.titles[0].text;
      texts.push_back(eis_txt_of(name + " title", g.titles[0]));
      texts.push_back(eis_rdout_of(name + " readout", g.rdouts[0], g.rdout_fmt));
      if (g.titles[0].y == g.rdouts[0].y) {
        EXPECT_EQ(g.rdouts[0].x, g.x + g.w) << name;
      }
    };
    for (uint32_t i = 3; i <= 5; ++i) add(d.box_n[i]);
    if (arfrm == EIS_T_PIPER_PA46_350PF) add(d.k_box[0]), add(d.k_box[1]), add(d.k_box[2]);
    expect_blank_column_between(texts);
    TearDown();
  }
}

// With the demonstration unit's oil temperature record (75 to 245 degrees F), the oil gauges'
// labels, measured one by one where the page placed them, leave a blank column beside their
// readouts at their widest, in the full and in the narrow layout of the piston airframe and the
// turboprop.
TEST_F(Pa46Page, OilLabelsLeaveABlankColumnBesideTheirReadouts) {
  const float lo = (75 - 32) * 5 / 9.0f, hi = (245 - 32) * 5 / 9.0f;
  for (uint8_t arfrm : {EIS_T_PIPER_PA46_350PF, EIS_T_PIPER_PA46_500TP})
    for (uint8_t state : {0, 1}) {
      SCOPED_TRACE(std::to_string(arfrm) + (state ? " narrow" : " full"));
      SetUp();
      eis_build_fonts();
      kf::reg_set(TAG_GAUGE0 + 6, rec(lo, hi, {37.8f, 110, 115, 118}));
      eis_set_rdout_range(6, lo, hi);
      eis_set_rdout_range(7, 0, 827371);
      kf::var_set(VAR_STATE, &state, 1);
      start(arfrm);
      ASSERT_NE(data(), nullptr);
      const pa46_data& d = *data();
      expect_blank_column_between({eis_txt_of("OIL TEMP label", d.oil_t.lbls[0]),
                                   eis_rdout_of("OIL TEMP readout", d.oil_t.rdouts[0], d.oil_t.rdout_fmt),
                                   eis_txt_of("OIL PSI label", d.oil_p.lbls[0]),
                                   eis_rdout_of("OIL PSI readout", d.oil_p.rdouts[0], d.oil_p.rdout_fmt)});
      TearDown();
    }
}

// The piston airframe's TIT and cylinder heads are shown in the pilot's temperature unit (user
// setting 3007) and their labels, in the full and the narrow layout, name that unit: labelled
// "\x91F" whatever the unit, "CHT \x91F" read 160.0 for a cylinder at 160 degrees C.
TEST_F(Pa46Page, TheTurbineInletAndCylinderHeadLabelsNameTheDegreesShown) {
  const struct {
    uint8_t unit;
    float tit, cht;
    char letter;
  } units[] = {{CDP_UNIT_DEG_C, 760, 160, 'C'}, {CDP_UNIT_DEG_F, 1400, 320, 'F'}, {0, 760, 160, 'C'}};
  for (const auto& u : units)
    for (uint8_t size : {2, 0}) {
      SCOPED_TRACE(std::to_string(u.unit) + (size ? " full" : " narrow"));
      kf::reset();
      SetUp();
      if (u.unit) kf::reg_set(3007, {u.unit});   // 0: no setting, the stored degrees C
      start(EIS_T_PIPER_PA46_350PF, size);
      input(31, 760);
      // Four cylinders read, the last two not: the unit is the setting's, not the last reading's.
      for (uint32_t i = 0; i < 6; ++i) input(8 + i, i == 2 ? 160.0f : i < 4 ? 150.0f : 9.9e24f);
      update();
      const pa46_data* d = data();
      ASSERT_NE(d, nullptr);
      EXPECT_NEAR(d->slot[PA46_S_TIT].raw, u.tit, 0.01f);
      EXPECT_NEAR(d->slot[PA46_S_CHT1 + 2].raw, u.cht, 0.01f);
      const std::string tit = std::string("TIT \x91") + u.letter, cht = std::string("CHT \x91") + u.letter;
      if (d->layout & PA46_LAYOUT_NARROW) {
        EXPECT_EQ(std::string(d->k_box[1].titles[0].text), tit);
        EXPECT_EQ(std::string(d->k_box[2].titles[0].text), cht);
      } else {
        EXPECT_EQ(std::string(d->k_lin[0].lbls[0].text), tit);
        EXPECT_EQ(std::string(d->k_lin[1].lbls[0].text), cht);
      }
    }
}

// The narrow layout's cabin boxes, and the turboprop's fuel flow and temperature, in the build's
// fonts with their readouts at their widest (cabin altitude -1000 to 25000 ft, differential pressure
// 0 to 6 psi, fuel flow 0 to 0.05 l/s, fuel temperature -40 to 80 degrees C): each box's title and
// readout share one line, the two stand apart, the rows apart from each other and under "CABIN
// PRESS" or FUEL QTY's readouts, and every text ends above the frame's line under them (y 503
// under the cabin, 581 under the fuel temperature). On the boxes' feet, DIFF PSI's readout stood on the line at 503
// and on "FUEL QTY", FUEL TEMP's on the line at 581, and ALT FT's and FFLOW PPH's on the titles
// under them.
TEST_F(Pa46Page, TheNarrowCabinAndFuelBoxesStandOnTheirTitlesLinesAboveTheFrame) {
  for (uint8_t arfrm : {EIS_T_PIPER_PA46_350PF, EIS_T_PIPER_PA46_500TP}) {
    SCOPED_TRACE(int{arfrm});
    SetUp();
    eis_build_fonts();
    eis_set_rdout_range(17, -304.8f, 7620);
    eis_set_rdout_range(19, 0, 41368.555f);
    eis_set_rdout_range(5, 0, 0.05f);
    eis_set_rdout_range(12, -40, 80);
    start(arfrm, 0);
    ASSERT_NE(data(), nullptr);
    const pa46_data& d = *data();
    ASSERT_NE(d.layout & PA46_LAYOUT_NARROW, 0);
    struct column {
      std::vector<const cdp_gauge_tri*> boxes;
      float above, below;   // the foot of what stands over the first, the line under the last
    };
    std::vector<column> cols = {{{&d.box_n[1], &d.box_n[2]}, 443, 503}};
    if (arfrm == EIS_T_PIPER_PA46_500TP) {
      const eis_named_box fq = eis_rdout_of("FUEL QTY readout", d.box_n[0].rdouts[0], d.box_n[0].rdout_fmt);
      cols.push_back({{&d.k_box[0], &d.k_box[1]}, fq.box.y1 + 4, 581});
    }
    for (const column& c : cols) {
      std::vector<eis_named_box> texts;
      float top = 1e9f, bottom = -1e9f;
      for (const cdp_gauge_tri* g : c.boxes) {
        const std::string name = g->titles[0].text;
        const eis_named_box t = eis_txt_of(name + " title", g->titles[0]);
        const eis_named_box r = eis_rdout_of(name + " readout", g->rdouts[0], g->rdout_fmt);
        EXPECT_LT(r.box.y0, t.box.y1) << name << ": the readout on the title's line";
        EXPECT_GT(r.box.y1, t.box.y0) << name << ": the readout on the title's line";
        EXPECT_GE(g->rdouts[0].size, 9) << name;
        EXPECT_LE(r.box.x1, 150) << name;
        texts.push_back(t), texts.push_back(r);
        top = std::min({top, t.box.y0, r.box.y0}), bottom = std::max({bottom, t.box.y1, r.box.y1});
      }
      expect_blank_column_between(texts);
      EXPECT_GE(top, c.above) << "under what stands over the boxes";
      EXPECT_LE(bottom, c.below - 2) << "above the frame's line";
    }
    TearDown();
  }
}
