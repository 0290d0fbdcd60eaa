// The TBM 850 page on the kernel test double: the torque-target phase and targets, the stored
// tables with their continuation and reports, the differential pressure's dead band, the
// generator-off switch, the ITT dial of a stopped engine, the selected-altitude box and the layout
// switching.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "cdp_eis_page.h"
#include "cdp_pg_eis_socata_tbm850_page.h"
#include "engdisp_t.h"
#include "engdisp_t_pages.h"
#include "gdi_draw_util.h"
#include "iohub_dscrt_data_intf.h"
#include "iohub_dscrt_data_tbl.h"
#include "iohub_pkt_intf.h"
#include "iop_eau_data_tbl.h"
#include "iop_zok_intf.h"
#include "krnl_fake.h"
#include "eis_rdout_text.h"
#include "eis_t_record.h"
#include "eis_text_gap.h"
#include "outside_tool.h"
#include "../engdisp_p/eis_page_fixture.h"

namespace {

enum : uint32_t { TAG_ARFRM = 6011, TAG_GAUGE0 = 6170, TAG_TBL = 17000, VAR_MODE = 28, VAR_STATE = 33 };
constexpr float INVALID = 9.9e24f;
constexpr float KT = 0.51444444f, FPM = 0.00508f;

kf::bytes rec(float min, float max, std::initializer_list<float> ends) {
  cdp_gauge_scale s{};
  s.count = static_cast<uint8_t>(ends.size());
  s.min = min, s.max = max;
  uint32_t i = 0;
  for (float e : ends) s.val[i] = e, s.extra[i] = 0xFF00FF00u, s.zone[i] = 1, ++i;
  kf::bytes b(120, 0);
  memcpy(b.data(), &s, sizeof s);
  return b;
}

void put_u32(std::vector<uint8_t>& b, uint32_t v) { b.insert(b.end(), reinterpret_cast<uint8_t*>(&v), reinterpret_cast<uint8_t*>(&v) + 4); }
void put_f32(std::vector<uint8_t>& b, float v) { b.insert(b.end(), reinterpret_cast<uint8_t*>(&v), reinterpret_cast<uint8_t*>(&v) + 4); }

// A stored two-dimensional table of c0 x c1 values all `value`, from item `at`; the first table
// opens with the airframe word. Answers the item after its last.
uint32_t store_tbl(uint32_t at, bool first, uint32_t airframe, uint32_t dims, uint32_t c0, uint32_t c1, float value,
                   bool whole = true) {
  std::vector<uint8_t> b;
  if (first) put_u32(b, airframe);
  put_u32(b, dims);
  put_u32(b, c0), put_u32(b, c1);
  put_f32(b, -40), put_f32(b, 0);
  put_f32(b, 20), put_f32(b, 10000);
  for (uint32_t i = 0; i < c0 * c1; ++i) put_f32(b, value);
  // The items the page reads: while the values need more than 952 bytes beyond those read.
  uint32_t items = 1;
  while (int64_t{4} * c0 * c1 - 952 - 1024 * int64_t{items - 1} > 0) ++items;
  b.resize(items * 1024);
  for (uint32_t k = 0; k < items; ++k) {
    if (!whole && k > 0) break;
    kf::reg_set(TAG_TBL + at + k, kf::bytes(b.begin() + 1024 * k, b.begin() + 1024 * (k + 1)));
  }
  return at + items;
}

class TbmPage : public ::testing::Test {
 protected:
  void SetUp() override {
    eis_fixture::reset_kernel();
    build_stores();
    iohub_c_pkt_reset_mapping();
    iop_zok_reset_mapping();
    kf::reg_set(TAG_GAUGE0 + 0, rec(0, 130, {100, 121}));
    kf::reg_set(TAG_GAUGE0 + 1, rec(0, 1200, {700, 840, 1000}));
    kf::reg_set(TAG_GAUGE0 + 2, rec(0, 1200, {700, 850, 870, 1000, 1100, 1090}));
    kf::reg_set(TAG_GAUGE0 + 8, rec(-200, 200, {100, 200, -150, 150, -50, 50}));
  }
  void TearDown() override { kf::reset(); }
  // Store C with the inputs' packets and the generator-off discrete's; store B's static pressure.
  static void build_stores(uint32_t without = 0) {
    std::vector<kf::iop_pkt> pkts;
    uint8_t store = 0;
    uint16_t id = 0;
    for (uint32_t in = 1; in < IOP_ZOK_INPUTS; ++in)
      if (in != without && iop_eau_data_get(in, &store, &id) && store == kf::IOP_STORE_C &&
          id != eis_fixture::NO_INPUT_PKT &&
          std::none_of(pkts.begin(), pkts.end(), [id](const kf::iop_pkt& k) { return k.id == id; }))
        pkts.push_back({id, 4});
    ASSERT_TRUE(iohub_dscrt_data_get_in_src(119, 0, &store, &id));
    gen_off_pkt = id;
    pkts.push_back({id, 1});
    kf::iop_build_store(kf::IOP_STORE_C, pkts);
    kf::iop_build_store(kf::IOP_STORE_B, {{117, 4}, {118, 4}});
  }
  static cdp_ctx* ctx() { return cdp_main_ctx(); }
  static tbm_data* data() { return cdp_pg_eis_tbm850_data(ctx()->top); }
  static void start(uint8_t size = 2) {
    kf::reg_set(TAG_ARFRM, {EIS_T_SOCATA_TBM850});
    kf::var_set(12, &size, sizeof size);
    eis_fixture::start_strip("CDP_eis C");
  }
  static void update() {
    kf::set_ms(kf::ms() + 125);
    eis_fixture::send_msg(CDP_OP_UPDATE);
  }
  static inline uint16_t gen_off_pkt = 0;
};

// 400 ft/min at 130 kt is not a climb; above both thresholds it is; the cruise phase and the
// ways out of both; an unknown reading ends any phase.
TEST(TbmPhase, ClimbAndCruiseByVerticalSpeedAndAirspeed) {
  const struct {
    int32_t from;
    float fpm, kt;
    int32_t want;
  } cases[] = {{0, 400, 130, 0},  {0, 401, 130, 1},  {0, 500, 125, 0},   {0, 0, 170, 2},   {0, -900, 170, 0},
               {1, 301, 130, 1},  {1, 299, 130, 0},  {1, 500, 119, 0},   {2, -849, 166, 2}, {2, -851, 166, 0},
               {2, 0, 164, 0},    {1, INVALID, 130, 0}, {2, 0, INVALID, 0}};
  for (const auto& c : cases) {
    const float vs = c.fpm == INVALID ? INVALID : c.fpm * FPM, ias = c.kt == INVALID ? INVALID : c.kt * KT;
    EXPECT_EQ(cdp_pg_eis_tbm850_phase(c.from, vs, ias), c.want) << c.from << " " << c.fpm << " " << c.kt;
  }
}

// Targets only with "OTD": the climb target with 0.1 % a knot above 130 kt, not above the
// record's value[1]; the cruise targets, the third 2 % lower at most.
TEST(TbmTargets, FollowThePhaseTheTablesAndTheirCeilings) {
  cdp_pt6a_tbl t[3] = {};
  std::vector<float> v(4, 90.0f), hi(4, 125.0f);
  for (cdp_pt6a_tbl& h : t) h = {2, {2, 2, 0, 0}, {-40, 0, 0, 0}, {80, 40000, 0, 0}, {}};
  const float* vals[3] = {v.data(), v.data(), hi.data()};
  float out[3];
  cdp_pg_eis_tbm850_targets(t, vals, 1, false, 15, 140 * KT, 3000, 121, out);
  for (float o : out) EXPECT_EQ(o, INVALID) << "no OTD";
  cdp_pg_eis_tbm850_targets(t, vals, 1, true, 15, 140 * KT, 3000, 121, out);
  EXPECT_NEAR(out[0], 91.0f, 1e-3f);
  EXPECT_EQ(out[1], INVALID);
  EXPECT_EQ(out[2], INVALID);
  cdp_pg_eis_tbm850_targets(t, vals, 1, true, 15, 140 * KT, 3000, 90.5f, out);
  EXPECT_EQ(out[0], 90.5f) << "the ceiling";
  cdp_pg_eis_tbm850_targets(t, vals, 2, true, 15, 170 * KT, 3000, 121, out);
  EXPECT_EQ(out[0], INVALID);
  EXPECT_EQ(out[1], 90.0f);
  EXPECT_EQ(out[2], 119.0f) << "not above value[1] - 2";
  cdp_pg_eis_tbm850_targets(t, vals, 2, true, INVALID, 170 * KT, 3000, 121, out);
  EXPECT_EQ(out[1], INVALID) << "no outside air temperature";
  const float* none[3] = {nullptr, nullptr, nullptr};
  cdp_pg_eis_tbm850_targets(t, none, 1, true, 15, 140 * KT, 3000, 121, out);
  EXPECT_EQ(out[0], INVALID) << "no table";
}

// The three tables load one after the other; their reports when missing, foreign or cut short.
TEST_F(TbmPage, TorqueTargetTablesLoadInTurnOrAreReported) {
  const auto load = [](std::vector<uint32_t>* lines, uint32_t* first) {
    std::vector<uint8_t> blob(CDP_PT6A_TBL_BLOB);
    cdp_pt6a_tbl t[3];
    const float* v[3];
    const size_t before = kf::logs().size();
    const uint32_t n = cdp_pg_eis_tbm850_load_tbls(EIS_T_SOCATA_TBM850, blob.data(), t, v, first);
    lines->clear();
    for (size_t i = before; i < kf::logs().size(); ++i) lines->push_back(kf::logs()[i].line_nmbr);
    return n;
  };
  std::vector<uint32_t> lines;
  uint32_t first[3];
  EXPECT_EQ(load(&lines, first), 0u);
  EXPECT_EQ(lines, (std::vector<uint32_t>{3275, 3276, 3337, 3338, 3399, 3400})) << "none stored";
  // 240 values (960 bytes, between 953 and 992) still read the next item: table 2 at 17002.
  uint32_t at = store_tbl(0, true, EIS_T_SOCATA_TBM850, 2, 12, 20, 90);
  EXPECT_EQ(at, 2u);
  at = store_tbl(at, false, 0, 2, 3, 3, 95);
  store_tbl(at, false, 0, 2, 300, 2, 100);
  EXPECT_EQ(load(&lines, first), 3u);
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(first[1], 2u);
  EXPECT_EQ(first[2], 3u);
  // Table 3 cut short: its own report only.
  kf::reset();
  SetUp();
  at = store_tbl(0, true, EIS_T_SOCATA_TBM850, 2, 3, 3, 90);
  at = store_tbl(at, false, 0, 2, 3, 3, 95);
  store_tbl(at, false, 0, 2, 300, 2, 100, false);
  EXPECT_EQ(load(&lines, first), 2u);
  EXPECT_EQ(lines, (std::vector<uint32_t>{3400}));
  // A foreign first table stops them all.
  kf::reset();
  SetUp();
  at = store_tbl(0, true, EIS_T_CESSNA_208, 2, 3, 3, 90);
  store_tbl(at, false, 0, 2, 3, 3, 95);
  EXPECT_EQ(load(&lines, first), 0u);
  EXPECT_EQ(lines, (std::vector<uint32_t>{3275, 3276, 3337, 3338, 3399, 3400}));
  // A count of 0 drops the table.
  kf::reset();
  SetUp();
  store_tbl(0, true, EIS_T_SOCATA_TBM850, 2, 0, 3, 90);
  EXPECT_EQ(load(&lines, first), 0u);
  EXPECT_EQ(lines, (std::vector<uint32_t>{3276, 3337, 3338, 3399, 3400}));
}

// The cabin pressure less the static pressure, 0 below 0.1 psi.
TEST_F(TbmPage, DifferentialPressureBelowATenthOfAPsiShowsZero) {
  start();
  const struct {
    float diff, want;
  } cases[] = {{0.09f * 6894.7593f, 0}, {-0.09f * 6894.7593f, 0}, {5.5f * 6894.7593f, 37921.18f}};
  for (const auto& c : cases) {
    eis_fixture::set_input(117, 80000 + c.diff);
    kf::iop_store_pkt(kf::IOP_STORE_B, 117, kf::f32_bytes(80000), 1);
    update();
    EXPECT_NEAR(data()->slot[TBM_S_DIFF].shown, c.want, 1) << c.diff;
  }
  EXPECT_NE(data()->slot[TBM_S_CAB_ALT].shown, INVALID);
}

// Discrete 119 on: the second current becomes the standby one, "S" and "STBY"; off again: "G"
// and "GEN".
TEST_F(TbmPage, GeneratorOffSwitchesToTheStandbyCurrent) {
  start();
  ASSERT_NE(data(), nullptr);
  update();
  EXPECT_STREQ(data()->cur2.ptrs[0].text, "G");
  EXPECT_STREQ(data()->cur2_n.titles[0].text, "GEN");
  kf::iop_store_pkt(kf::IOP_STORE_C, gen_off_pkt, {1});
  update();
  EXPECT_EQ(data()->gen_off, 1);
  EXPECT_STREQ(data()->cur2.ptrs[0].text, "S");
  EXPECT_STREQ(data()->cur2_n.titles[0].text, "STBY");
  EXPECT_FLOAT_EQ(data()->cur2.min, -50) << "current B: value[4] to value[5] of record 8";
  kf::iop_store_pkt(kf::IOP_STORE_C, gen_off_pkt, {0});
  update();
  EXPECT_STREQ(data()->cur2.ptrs[0].text, "G");
  EXPECT_STREQ(data()->cur2_n.titles[0].text, "GEN");
}

// A stopped engine: the ITT dial on record 2 with three red limit marks after the first update.
TEST_F(TbmPage, StoppedEngineShowsTheStartingIttScaleWithThreeRedMarks) {
  start();
  update();
  const cdp_gauge_dial& g = data()->dial[TBM_D_ITT];
  EXPECT_EQ(g.max, 1200);
  EXPECT_EQ(g.rngs[5].lim, 1090) << "record 2's bands";
  const auto red = std::count_if(g.marks, g.marks + g.mark_cnt, [](const cdp_gauge_mark& m) {
    return m.clr == 0xFFFF0000u && m.width == 4;
  });
  EXPECT_EQ(red, 3);
}

// Input 197 not configured: no selected-altitude box; state 1 at the next update lays the dials
// out in the narrow boxes.
TEST_F(TbmPage, SelectedAltitudeBoxAndTheNarrowLayout) {
  start();
  ASSERT_NE(data(), nullptr);
  EXPECT_EQ(data()->vis_full[TBM_VIS_ALT_SEL], 0);
  update();
  EXPECT_EQ(data()->narrow, 0);
  EXPECT_EQ(data()->dial[TBM_D_TRQ].y, 18);
  uint8_t state = 1;
  kf::var_set(VAR_STATE, &state, 1);
  update();
  EXPECT_EQ(data()->narrow, 1);
  EXPECT_EQ(data()->dial[TBM_D_TRQ].y, 12);
  EXPECT_EQ(data()->dial[TBM_D_NG].y, 174);
}

// Without gauge records the dials carry no limit marks; an unconfigured selected altitude input,
// which has no packet, is not read (no report at every update).
TEST_F(TbmPage, WithoutItsRecordsAndItsOptionalInputThePageStaysQuiet) {
  kf::reset();
  eis_fixture::reset_kernel();
  uint8_t store = 0;
  uint16_t id = 0;
  ASSERT_TRUE(iop_eau_data_get(197, &store, &id));
  build_stores(197);
  iohub_c_pkt_reset_mapping();
  iop_zok_reset_mapping();
  start();
  ASSERT_NE(data(), nullptr);
  for (int i = 0; i < 4; ++i) update();
  const auto no_pkt = std::count_if(kf::logs().begin(), kf::logs().end(), [](const HWM_err_rprt_type& l) {
    return std::string(l.msg).find("NO PKT FOR TYPE 197") != std::string::npos;
  });
  EXPECT_EQ(no_pkt, 0);
  for (const cdp_gauge_dial& g : data()->dial)
    EXPECT_EQ(std::count_if(g.marks, g.marks + g.mark_cnt, [](const cdp_gauge_mark& m) { return m.clr == 0xFFFF0000u; }),
              0);
}

// The page's cabin-rate coefficients are scipy's bilinear transform of w^2 s / (s^2 + 2 z w s +
// w^2), w 0.6, z 0.9, T 0.125, within 2e-7.
TEST_F(TbmPage, CabinRateCoefficientsAreScipysBilinearDifferentiator) {
  const std::vector<double> r = python_numbers(
      "from scipy.signal import bilinear; w=0.6; z=0.9; b,a=bilinear([w*w,0],[1,2*z*w,w*w],fs=1/0.125); "
      "print(*b, *a)");
  ASSERT_EQ(r.size(), 6u) << "python3-scipy is needed";
  start();
  ASSERT_NE(data(), nullptr);
  const utl_iir2_coef& k = data()->rate_k;
  EXPECT_NEAR(k.b0, r[0], 2e-7);
  EXPECT_NEAR(k.b1, r[1], 2e-7);
  EXPECT_NEAR(k.b2, r[2], 2e-7);
  EXPECT_NEAR(k.a1, r[4], 2e-7);
  EXPECT_NEAR(k.a2, r[5], 2e-7);
  EXPECT_NEAR(r[0], 0.02104955, 1e-8);
  EXPECT_NEAR(r[4], -1.86844029, 1e-8);
  EXPECT_NEAR(r[5], 0.87370268, 1e-8);
  EXPECT_EQ(k.warm_ms, 10000u);
}

// GNU units gives 1.3558179 N m to the ft lbf; the pages keep their own 1.3558173.
TEST(TbmUnits, TorqueConversionBesideGnuUnits) {
  const std::vector<double> r = tool_numbers("units -t 'ft lbf' 'N m'");
  ASSERT_EQ(r.size(), 1u) << "GNU units is needed";
  EXPECT_NEAR(r[0], 1.3558179, 1e-7);
  EXPECT_NEAR(CDP_PT6A_NM_PER_FTLB, 1.3558173f, 1e-7f);
  EXPECT_NEAR(CDP_PT6A_NM_PER_FTLB, r[0], 1e-6);
}

// The page's records for its pictures: every scale with bands.
void picture_records() {
  const float psi = 6894.7593f;
  kf::reg_set(TAG_GAUGE0 + 3, rec(0, 2200, {1000, 1950, 2000, 2200}));
  kf::reg_set(TAG_GAUGE0 + 4, rec(0, 110, {52, 100, 104}));
  kf::reg_set(TAG_GAUGE0 + 6, rec(-40, 120, {0, 104, 110, 120}));
  kf::reg_set(TAG_GAUGE0 + 7, rec(0, 200 * psi, {60 * psi, 105 * psi, 135 * psi, 200 * psi}));
  kf::reg_set(TAG_GAUGE0 + 9, rec(20, 32, {24, 30, 32}));
  kf::reg_set(TAG_GAUGE0 + 10, rec(0, 571.6f, {113.6f, 571.6f}));
  kf::reg_set(TAG_GAUGE0 + 16, rec(0, 34, {10, 34}));
  kf::reg_set(TAG_GAUGE0 + 19, rec(0, 7 * psi, {6.2f * psi, 7 * psi}));
}

// One update of the full layout with the engine running on stored packets, and of the narrow
// layout in preview, for the pictures.
TEST_F(TbmPage, RecordsTheDrawingOfTheFullLayout) {
  picture_records();
  start();
  const struct {
    uint32_t in;
    float v;
  } inputs[] = {{169, 2000}, {170, 98}, {171, 2200}, {23, 720}, {28, 758423}, {29, 80}, {22, 206843},
                {3, 5}, {1, 60}, {100, 28.2f}, {101, 28.0f}, {117, 80000}, {105, 10}};
  for (const auto& i : inputs) eis_fixture::set_input(i.in, i.v);
  for (int i = 0; i < 30; ++i) update();
  eis_t_record(update, 300);
}

TEST_F(TbmPage, RecordsTheDrawingOfTheNarrowLayoutInPreview) {
  picture_records();
  uint8_t mode = 2;
  kf::var_set(VAR_MODE, &mode, 1);
  start();
  eis_fixture::send_msg(CDP_EIS_OP_TEST_ON);
  update();
  eis_t_record(update, 100);
}

// The engine state and bleed texts keep their places in the full layout; in the narrow one, whose
// frame line at x 151 is the small display's strip edge, each ends before that line.
TEST_F(TbmPage, EngineTextsEndBeforeTheNarrowFramesLine) {
  eis_build_fonts();
  const struct {
    const char* text;
    float x;
  } cases[] = {{"OFF", 138}, {"STRT", 138}, {"BLEED", 140}, {"HI", 140}};
  for (const auto& c : cases) {
    EXPECT_EQ(cdp_pg_eis_tbm850_small_text_x(0, c.x, c.text), c.x) << c.text;
    const float x = cdp_pg_eis_tbm850_small_text_x(1, c.x, c.text);
    const gdi_text_plc plc = {x, 0, 2, 7, 0xFF000000u, 0xFFFFFFFFu, 0, 0, 0};
    gdi_text_lay lay{};
    gdi_text_place(c.text, &plc, &lay, true);
    EXPECT_LE(lay.x + lay.box_w, 151.0f) << c.text;
    EXPECT_GE(lay.x + lay.box_w, 150.0f) << c.text << " moved no further than it must";
    EXPECT_LE(x, c.x) << c.text;
  }
}

// The softkey scrolls the crew alert window only in system state 2; up stops at the first line.
TEST_F(TbmPage, SoftkeyScrollsTheAlertWindowOnlyInSystemState2) {
  start();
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

// Each readout of both layouts prints its stored SI value in the unit its label names: Pa as psi,
// l/s as US gallons per hour, litres as US gallons, m as ft and m/s as ft/min.
TEST_F(TbmPage, ReadoutsShowTheUnitsTheirLabelsName) {
  start();
  ASSERT_NE(data(), nullptr);
  tbm_data& d = *data();
  const eis_rdout_case cases[] = {
      {"OIL PSI", d.oil_p.rdout_fmt, 689476.0f, "100"},          {"GPH", d.ff.rdout_fmt, 0.021030064f, "20"},
      {"PSI", d.fp.rdout_fmt, 68947.593f, "10.0"},               {"FUEL QTY USG", d.fq.rdout_fmt, 378.5412f, "100"},
      {"ALT FT", d.cab_alt.rdout_fmt, 3048.037f, "10000"},       {"RATE FPM", d.cab_rate.rdout_fmt, 2.540005f, "500"},
      {"DIFF PSI", d.diff.rdout_fmt, 41368.555f, "6.0"},         {"ALT SEL FT", d.alt_sel.rdout_fmt, 3048.037f, "10000"},
      {"OXY PSI", d.oxy.rdout_fmt, 12410567.0f, "1800"},         {"OIL PSI (narrow)", d.oil_p_n.rdout_fmt, 689476.0f, "100"},
      {"GPH (narrow)", d.ff_n.rdout_fmt, 0.021030064f, "20"},    {"FUEL QTY (narrow)", d.fq_n.rdout_fmt, 378.5412f, "100"},
      {"ALT FT (narrow)", d.cab_alt_n.rdout_fmt, 3048.037f, "10000"},
      {"DIFF PSI (narrow)", d.diff_n.rdout_fmt, 41368.555f, "6.0"},
  };
  for (const auto& c : cases) EXPECT_EQ(eis_rdout_text(c.fmt, c.stored), c.text) << c.field;
}

namespace {

// A dial's label, unit text and readout at its widest.
void add_dial_texts(const char* name, const cdp_gauge_dial& g, std::vector<eis_named_box>* out) {
  out->push_back(eis_txt_of(std::string(name) + " label", g.lbls[0]));
  out->push_back(eis_txt_of(std::string(name) + " unit", g.lbls[1]));
  cdp_eis_t_box b{};
  EXPECT_TRUE(cdp_eis_t_rdout_box(cdp_main_ctx(), &g, &b)) << name;
  out->push_back({std::string(name) + " readout", b});
}

}  // namespace

// With the demonstration unit's propeller, NG, oil temperature and oil pressure records, each text of
// the dials and of the oil gauges, measured one by one where the page placed it, leaves a blank
// column beside the texts on its line, in the full and in the narrow layout; the propeller speed
// and the temperatures print whole numbers, as their format codes give.
TEST_F(TbmPage, DialAndOilTextsLeaveABlankColumnBetweenThem) {
  eis_build_fonts();
  kf::reg_set(TAG_GAUGE0 + 3, rec(0, 2200, {1000, 1950, 2000, 2200}));
  kf::reg_set(TAG_GAUGE0 + 4, rec(0, 110, {52, 100, 104}));
  kf::reg_set(TAG_GAUGE0 + 6, rec(-40, 120, {0, 104, 110, 120}));
  eis_set_rdout_range(6, -40, 120);
  kf::reg_set(TAG_GAUGE0 + 7, rec(0, 1378951.9f, {413685.6f, 723949.7f, 930792.5f, 1378951.9f}));
  eis_set_rdout_range(7, 0, 1378951.9f);
  start();
  ASSERT_NE(data(), nullptr);
  for (uint8_t state : {0, 1}) {
    SCOPED_TRACE(state == 0 ? "full" : "narrow");
    kf::var_set(VAR_STATE, &state, 1);
    update();
    tbm_data& d = *data();
    std::vector<eis_named_box> texts;
    const char* const names[TBM_DIALS] = {"TRQ", "ITT", "PROP", "NG"};
    for (uint32_t i = 0; i < TBM_DIALS; ++i) add_dial_texts(names[i], d.dial[i], &texts);
    const cdp_gauge_lin& op = state ? d.oil_p_n : d.oil_p;
    const cdp_gauge_lin& ot = state ? d.oil_t_n : d.oil_t;
    for (const auto& g : {std::make_pair("OIL PSI", &op), std::make_pair("OIL C", &ot)}) {
      texts.push_back(eis_txt_of(std::string(g.first) + " label", g.second->lbls[0]));
      texts.push_back(eis_rdout_of(std::string(g.first) + " readout", g.second->rdouts[0], g.second->rdout_fmt));
    }
    expect_blank_column_between(texts);
    EXPECT_EQ(eis_rdout_text(d.dial[TBM_D_PROP].rdout_fmt, 2000), "2000");
    EXPECT_EQ(eis_rdout_text(d.dial[TBM_D_ITT].rdout_fmt, 650), "650");
    EXPECT_EQ(eis_rdout_text(ot.rdout_fmt, 75), "75");
    EXPECT_EQ(eis_rdout_text(d.dial[TBM_D_TRQ].rdout_fmt, 75), "75.0");
  }
}

// The narrow layout's value boxes stand 24 pixels apart, closer than a readout and the title under
// it are high. With the demonstration unit's records (a battery current of -200 to 200 A, the
// generator's and the standby generator's 300 and 100 A, 20 to 32 V, a cabin altitude of -1000 to
// 15000 ft and a differential pressure of 0 to 7 psi), each box's readout at its widest and the
// title of the box under it, measured in the build's fonts where the page placed them, leave a
// blank column between them, with the generator and with the standby source: "-200.0" met "GEN"
// and "-300.0" the bus's "BATT". Each title stays over its own box and each readout at 9 or more.
TEST_F(TbmPage, NarrowBoxReadoutsStandClearOfTheTitleUnderThem) {
  eis_build_fonts();
  const float psi = 6894.7593f, ft = 0.3048f;
  kf::reg_set(TAG_GAUGE0 + 8, rec(-200, 200, {200, 0, 0, 300, 0, 100}));
  eis_set_rdout_range(8, -200, 200);
  kf::reg_set(TAG_GAUGE0 + 9, rec(20, 32, {24, 30, 32}));
  eis_set_rdout_range(9, 20, 32);
  kf::reg_set(TAG_GAUGE0 + 17, rec(-1000 * ft, 15000 * ft, {10000 * ft, 15000 * ft}));
  eis_set_rdout_range(17, -1000 * ft, 15000 * ft);
  kf::reg_set(TAG_GAUGE0 + 19, rec(0, 7 * psi, {6.2f * psi, 7 * psi}));
  eis_set_rdout_range(19, 0, 7 * psi);
  uint8_t state = 1;
  kf::var_set(VAR_STATE, &state, 1);
  start();
  ASSERT_NE(data(), nullptr);
  for (uint8_t gen_off : {0, 1, 0}) {
    SCOPED_TRACE(gen_off ? "standby" : "generator");
    kf::iop_store_pkt(kf::IOP_STORE_C, gen_off_pkt, {gen_off}, 1);
    update();
    tbm_data& d = *data();
    ASSERT_EQ(d.narrow, 1);
    ASSERT_EQ(d.gen_off, gen_off);
    const struct {
      const char* name;
      const cdp_gauge_tri *above, *below;
    } pairs[] = {{"ALT FT over DIFF PSI", &d.cab_alt_n, &d.diff_n},
                 {"BATT over GEN", &d.batt_n, &d.cur2_n},
                 {"GEN over the bus's BATT", &d.cur2_n, &d.bus_b_n},
                 {"the bus's BATT over ESS", &d.bus_b_n, &d.bus_e_n}};
    for (const auto& p : pairs) {
      SCOPED_TRACE(p.name);
      const eis_named_box rd = eis_rdout_of("readout", p.above->rdouts[0], p.above->rdout_fmt);
      const eis_named_box title = eis_txt_of(p.below->titles[0].text, p.below->titles[0]);
      expect_blank_column_between({rd, title});
      EXPECT_GE(title.box.x0, p.below->x);
      EXPECT_LE(title.box.x1, p.below->x + p.below->w);
      EXPECT_GE(p.above->rdouts[0].size, 9.0f);
      EXPECT_LE(p.above->rdouts[0].size, 15.0f);
    }
    EXPECT_STREQ(d.cur2_n.titles[0].text, gen_off ? "STBY" : "GEN");
    EXPECT_EQ(d.bus_e_n.rdouts[0].size, 15.0f) << "the last box has no title under it";
  }
}

// The small display's engine window is 686 high, and the narrow layout's last box, the essential
// bus voltage, was placed with its readout's foot at 688. With the demonstration unit's records,
// each narrow box's readout at its widest (its invalid box among them) and each title lies inside
// the window, and the readouts still stand clear of the title of the box under them.
TEST_F(TbmPage, NarrowBoxesLieInsideTheSmallDisplaysWindow) {
  eis_build_fonts();
  kf::reg_set(TAG_GAUGE0 + 8, rec(-200, 200, {200, 0, 0, 300, 0, 100}));
  eis_set_rdout_range(8, -200, 200);
  kf::reg_set(TAG_GAUGE0 + 9, rec(20, 32, {24, 30, 32}));
  eis_set_rdout_range(9, 20, 32);
  start(0);
  ASSERT_NE(data(), nullptr);
  const float wnd_h = ctx()->page_h;
  ASSERT_EQ(wnd_h, 686);
  update();
  tbm_data& d = *data();
  ASSERT_EQ(d.narrow, 1) << "the 210-wide window takes the narrow layout";
  const cdp_gauge_tri* const boxes[] = {&d.ff_n, &d.fq_n, &d.cab_alt_n, &d.diff_n, &d.batt_n, &d.cur2_n, &d.bus_b_n,
                                        &d.bus_e_n};
  for (const cdp_gauge_tri* g : boxes) {
    const std::string name = g->titles[0].text;
    for (uint32_t i = 0; i < g->rdout_cnt; ++i) {
      const eis_named_box rd = eis_rdout_of(name + " readout", g->rdouts[i], g->rdout_fmt);
      EXPECT_TRUE(rd.box.y0 >= 0 && rd.box.y1 <= wnd_h) << rd.name << " rows [" << rd.box.y0 << ", " << rd.box.y1 << ")";
    }
    const eis_named_box t = eis_txt_of(name, g->titles[0]);
    EXPECT_TRUE(t.box.y0 >= 0 && t.box.y1 <= wnd_h) << name << " rows [" << t.box.y0 << ", " << t.box.y1 << ")";
  }
  expect_blank_column_between({eis_rdout_of("the bus's BATT readout", d.bus_b_n.rdouts[0], d.bus_b_n.rdout_fmt),
                               eis_txt_of("ESS", d.bus_e_n.titles[0])});
}
