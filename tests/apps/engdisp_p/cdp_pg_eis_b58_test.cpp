// The Raytheon B58 strip on the kernel test double: the fuel-flow target rows around an altitude,
// the speed synchronisation indicator's history and pointer, view select, cylinder select and
// the page-list initialisation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "cdp_eis_box_lay.h"
#include "cdp_eis_page.h"
#include "cdp_gauge_cmn.h"
#include "cdp_mngr_intf.h"
#include "cdp_pg_eis_b58_page.h"
#include "engdisp_p.h"
#include "engdisp_p_pages.h"
#include "gauge_test_util.h"
#include "gdi_draw_util.h"
#include "gdi_usr_util.h"
#include "iop_air_intf.h"
#include "iop_eau_data_tbl.h"
#include "iop_zok_intf.h"
#include "krnl_fake.h"
#include "mem_usr_share.h"
#include "usr_prof.h"
#include "eis_page_fixture.h"
#include "unit_tex_fonts.h"

namespace {

enum : uint32_t { TAG_ARFRM = 6011 };
enum : uint32_t { IN_RPM_L = 30, IN_RPM_R = 55, IN_EGT_L1 = 14 };
constexpr float INVALID = 9.9e24f;
constexpr float GPH = 3.785411784f / 3600.0f;

using eis_fixture::gauge_rec;

class B58Page : public ::testing::Test {
 protected:
  void SetUp() override {
    eis_fixture::reset_kernel();
    eis_fixture::build_input_store();
    kf::iop_build_store(kf::IOP_STORE_B, {{70, 4}, {71, 4}, {72, 4}, {73, 4}});
  }
  // The pressure altitude in metres, with no correction.
  static void altitude(float m) {
    kf::iop_store_pkt(kf::IOP_STORE_B, 70, kf::f32_bytes(m), 1);
    kf::iop_store_pkt(kf::IOP_STORE_B, 72, kf::f32_bytes(0), 1);
  }
  static std::vector<kf::sent> exceed_sends() {
    std::vector<kf::sent> out;
    for (const kf::sent& s : kf::sends())
      if (s.op() == CDP_EIS_OP_EXCEED) out.push_back(s);
    return out;
  }
  void TearDown() override { kf::reset(); }
  static cdp_ctx* ctx() { return cdp_main_ctx(); }
  static b58_data* data() { return cdp_pg_eis_b58_data(ctx()->top); }
  static void start() {
    kf::reg_set(TAG_ARFRM, {0x13});
    eis_fixture::start_strip();
  }
  static void send(uint16_t op, uint8_t byte8 = 0) { eis_fixture::send_msg(op, byte8); }
  static void input(uint32_t in, float v) { eis_fixture::set_input(in, v); }
  static void no_input(uint32_t in) {
    uint8_t store = 0;
    uint16_t id = 0;
    ASSERT_TRUE(iop_eau_data_get(in, &store, &id)) << in;
    kf::iop_store_pkt(kf::IOP_STORE_C, id, kf::f32_bytes(0), 0);
  }
  static size_t own_logs() { return eis_fixture::logs_from("cdp_pg_eis_raytheon"); }
};

// The rows around the altitude give every column; an altitude whose rounded-up key no row holds
// (above 16,000 ft the 5181 m row is no multiple of the key's step) takes the rows around it and
// never the first two.
TEST(B58Targets, TheRowsAroundTheAltitudeGiveTheTargetsAndThreshold) {
  const b58_ff_row t[] = {
      {0, 26.6f * GPH, 24.2f * GPH, 20.5f * GPH},     {609, 25.9f * GPH, 23.6f * GPH, 20.55f * GPH},
      {1219, 24.3f * GPH, 22.1f * GPH, 20.15f * GPH}, {4876, 18.3f * GPH, 16.6f * GPH, 14.45f * GPH},
      {5181, 18.0f * GPH, 16.4f * GPH, 14.07f * GPH},
  };
  auto lerp = [](float a0, float a1, float c0, float c1, float a) { return c0 + (c1 - c0) * (a - a0) / (a1 - a0); };
  const struct {
    float alt;
    uint32_t lo, hi;
  } cases[] = {
      {1000, 1, 2},    // key 1219: rows 1 and 2
      {609, 0, 1},     // key 609 exactly: rows 0 and 1
      {4900, 3, 4},    // key 5486: no row; the last two around it
      {6000, 3, 4},    // above the table: the last two, holding the last row
      {-100, 0, 1},    // below the first row: the first two
  };
  for (const auto& c : cases) {
    b58_ff_row out{};
    ASSERT_TRUE(cdp_pg_eis_ff_targets(t, 5, c.alt, &out)) << c.alt;
    const float a = std::clamp(c.alt, float(t[c.lo].alt), float(t[c.hi].alt));
    const float a0 = float(t[c.lo].alt), a1 = float(t[c.hi].alt);
    EXPECT_NEAR(out.rich, lerp(a0, a1, t[c.lo].rich, t[c.hi].rich, a), 1e-7) << c.alt;
    EXPECT_NEAR(out.full, lerp(a0, a1, t[c.lo].full, t[c.hi].full, a), 1e-7) << c.alt;
    EXPECT_NEAR(out.cruise, lerp(a0, a1, t[c.lo].cruise, t[c.hi].cruise, a), 1e-7) << c.alt;
  }
  b58_ff_row out{};
  EXPECT_FALSE(cdp_pg_eis_ff_targets(t, 1, 100, &out));
  EXPECT_FALSE(cdp_pg_eis_ff_targets(t, 5, INVALID, &out));
  EXPECT_FALSE(cdp_pg_eis_ff_targets(nullptr, 5, 100, &out));
}

// A new mark fills its history at once; a running one moves by a twentieth; two marks that differ
// both take the larger new target as their newest sample; an engine without a target loses its
// mark and fills again when it comes back.
TEST(B58Targets, MarksFillTheirHistoryAndTwoMarksTakeTheLargerTarget) {
  float hist[2][B58_FF_HIST] = {};
  uint8_t had[2] = {};
  float target[2] = {};
  const float a[2] = {0.02f, INVALID};
  cdp_pg_eis_b58_target_step(hist, had, a, target);
  EXPECT_FLOAT_EQ(target[0], 0.02f) << "the first target stands at once";
  EXPECT_EQ(target[1], INVALID);
  EXPECT_EQ(had[1], 0);
  const float b[2] = {0.04f, INVALID};
  cdp_pg_eis_b58_target_step(hist, had, b, target);
  EXPECT_FLOAT_EQ(target[0], 0.02f + 0.02f / 20) << "a running mark moves by one sample";
  const float c[2] = {0.01f, 0.03f};
  cdp_pg_eis_b58_target_step(hist, had, c, target);
  EXPECT_FLOAT_EQ(hist[0][B58_FF_HIST - 1], 0.03f) << "the larger new target in both";
  EXPECT_FLOAT_EQ(hist[1][B58_FF_HIST - 1], 0.03f);
  EXPECT_FLOAT_EQ(target[0], (18 * 0.02f + 0.04f + 0.03f) / 20);
  EXPECT_FLOAT_EQ(target[1], 0.03f);
  const float none[2] = {INVALID, INVALID};
  cdp_pg_eis_b58_target_step(hist, had, none, target);
  EXPECT_EQ(target[0], INVALID);
  EXPECT_EQ(had[0], 0);
  cdp_pg_eis_b58_target_step(hist, had, a, target);
  EXPECT_FLOAT_EQ(target[0], 0.02f) << "a mark that comes back fills again";
}

struct named_box {
  std::string name;
  cdp_eis_text_box b;
};

// The margin the text placement gives a text's frame on each side.
constexpr float TEXT_MARGIN = 2;

named_box txt_box(const std::string& name, const cdp_gauge_txt& t) {
  const gdi_text_plc plc = {t.x, t.y, gdi_get_fnt_for_hght(t.size), t.size, 0, 0, t.fx, t.fy, 0};
  gdi_text_lay lay{};
  gdi_text_place(t.text, &plc, &lay, true);
  return {name, {lay.box_x, lay.box_y, lay.box_x + lay.box_w, lay.box_y + lay.box_h}};
}

// The box a readout takes showing its least or its largest value.
named_box values_box(const std::string& name, const cdp_gauge_rdout_rec& r, const cdp_gauge_rdout_fmt& f) {
  named_box out{name, {1e9f, 1e9f, -1e9f, -1e9f}};
  for (float v : {r.min, r.max}) {
    int16_t m[4];
    EXPECT_TRUE(cdp_gauge_measure_rdout(cdp_main_ctx(), &r, f.kind, cdp_gauge_fmt_unit(&f), f.cnvt_opt, v, m)) << name;
    out.b = {std::min(out.b.x0, float(m[0])), std::min(out.b.y0, float(m[1])), std::max(out.b.x1, float(m[2])),
             std::max(out.b.y1, float(m[3]))};
  }
  return out;
}

// Every pair of texts whose glyphs (their frames without the margins) overlap or leave no blank
// row between them where they come closer than the gap between two texts on a line, one line each.
std::string overlaps(const std::vector<named_box>& t) {
  constexpr float TEXT_GAP = 4;
  std::string out;
  auto glyphs = [](const cdp_eis_text_box& b) {
    return cdp_eis_text_box{b.x0 + TEXT_MARGIN, b.y0 + TEXT_MARGIN, b.x1 - TEXT_MARGIN, b.y1 - TEXT_MARGIN};
  };
  for (size_t i = 0; i < t.size(); ++i)
    for (size_t j = i + 1; j < t.size(); ++j) {
      const cdp_eis_text_box a = glyphs(t[i].b), b = glyphs(t[j].b);
      if (a.x0 < b.x1 + TEXT_GAP && b.x0 < a.x1 + TEXT_GAP && a.y0 < b.y1 + 1 && b.y0 < a.y1 + 1)
        out += t[i].name + " [" + std::to_string(a.x0) + ".." + std::to_string(a.x1) + " x " + std::to_string(a.y0) +
               ".." + std::to_string(a.y1) + "] meets " + t[j].name + " [" + std::to_string(b.x0) + ".." +
               std::to_string(b.x1) + " x " + std::to_string(b.y0) + ".." + std::to_string(b.y1) + "]\n";
    }
  return out;
}

// A box's two corner readouts, at their widest, that meet take the largest size from theirs down
// to the least at which they stand the gap between two texts apart; ones that stand apart, or meet
// at every size, keep their own.
TEST_F(B58Page, TwoCornerReadoutsTakeTheLargestSizeAtWhichTheyStandApart) {
  build_unit_tex_fonts();
  start();
  cdp_ctx* x = ctx();
  cdp_gauge_scale s{};
  s.min = 0, s.max = 3000;
  const struct {
    float w;
    bool shrinks;
  } cases[] = {{128, true}, {200, false}, {40, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + " wide");
    cdp_gauge_tri g{};
    cdp_gauge_box_init(&g, "RPM", &s, 7, 255, c.w, 15);
    g.rdout_fmt.kind = 6;   // "3000.0"
    const cdp_gauge_val_src vals[2] = {{0, 2400, 2400}, {0, 2400, 2400}};
    cdp_gauge_tri_bind_vals(vals, 2, &g);
    cdp_eis_box_rdouts_apart(x, &g, 12);
    EXPECT_EQ(g.rdouts[0].size, g.rdouts[1].size);
    EXPECT_EQ(g.rdouts[0].size < 15, c.shrinks);
    cdp_eis_text_box l{}, r{};
    ASSERT_TRUE(cdp_eis_box_rdout_span_of(x, &g, 0, &l));
    ASSERT_TRUE(cdp_eis_box_rdout_span_of(x, &g, 1, &r));
    if (c.shrinks) {
      EXPECT_GE(r.x0, l.x1 + 4) << "apart";
      g.rdouts[0].size = g.rdouts[1].size = g.rdouts[0].size + 1;
      ASSERT_TRUE(cdp_eis_box_rdout_span_of(x, &g, 0, &l));
      ASSERT_TRUE(cdp_eis_box_rdout_span_of(x, &g, 1, &r));
      EXPECT_LT(r.x0, l.x1 + 4) << "the next size up meets";
    }
  }
}

// Band ends out of order or outside the range leave the speed dials on their range alone.
TEST_F(B58Page, SpeedBandsOutOfOrderLeaveTheDialsLinear) {
  kf::reg_set(6171, gauge_rec(3, 0, 3000, {2500, 2100, 2700}));
  start();
  EXPECT_EQ(data()->rpm[0].tbl_n, 2);
  EXPECT_FLOAT_EQ(cdp_gauge_dial_angle(&data()->rpm[0], 1500), 180);
  EXPECT_FLOAT_EQ(cdp_gauge_dial_angle(&data()->rpm[1], 1500), 0);
}

// Half the speed difference, held to +-90, joins a ten-sample history; an invalid speed leaves it.
TEST(B58Sync, HalfTheDifferenceHeldToNinetyJoinsTheMean) {
  float hist[B58_SYNC_HIST] = {};
  float mean = -1;
  ASSERT_TRUE(cdp_pg_eis_b58_sync_updt(hist, 2400, 2450, &mean));
  EXPECT_FLOAT_EQ(hist[B58_SYNC_HIST - 1], 25);
  EXPECT_FLOAT_EQ(mean, 2.5f);
  ASSERT_TRUE(cdp_pg_eis_b58_sync_updt(hist, 2500, 2000, &mean));
  EXPECT_FLOAT_EQ(hist[B58_SYNC_HIST - 1], -90) << "held to -90";
  ASSERT_TRUE(cdp_pg_eis_b58_sync_updt(hist, 1000, 2500, &mean));
  EXPECT_FLOAT_EQ(hist[B58_SYNC_HIST - 1], 90) << "held to 90";
  const float before = mean;
  EXPECT_FALSE(cdp_pg_eis_b58_sync_updt(hist, INVALID, 2500, &mean));
  EXPECT_FALSE(cdp_pg_eis_b58_sync_updt(hist, 2500, INVALID, &mean));
  EXPECT_FLOAT_EQ(mean, before);
  EXPECT_FLOAT_EQ(hist[B58_SYNC_HIST - 1], 90);
}

TEST_F(B58Page, TheAirframeOpensTheStripWithItsHalfDials) {
  kf::reg_set(6171, gauge_rec(3, 0, 3000, {2100, 2300, 2500}));
  start();
  ASSERT_NE(data(), nullptr);
  const cdp_page_inst* p = ctx()->top;
  EXPECT_EQ(p->x, 0);
  EXPECT_EQ(p->w, 151);
  EXPECT_EQ(p->h, 686);
  const b58_data* d = data();
  EXPECT_FLOAT_EQ(d->rpm[0].start, 130);
  EXPECT_FLOAT_EQ(d->rpm[0].end, 230);
  EXPECT_FLOAT_EQ(d->rpm[0].y, 132);
  // The two needles turn in mirror image: each engine's minimum at its sweep's outer end.
  EXPECT_FLOAT_EQ(cdp_gauge_dial_angle(&d->rpm[0], 0), 130);
  EXPECT_FLOAT_EQ(cdp_gauge_dial_angle(&d->rpm[0], 3000), 230);
  EXPECT_FLOAT_EQ(cdp_gauge_dial_angle(&d->rpm[1], 0), 50);
  EXPECT_FLOAT_EQ(cdp_gauge_dial_angle(&d->rpm[1], 3000), -50);
  // Through four points: value0 (2100) at 45 degrees of the sweep, value1 (2300) at 90.
  const struct {
    float rpm, left, right;
  } pts[] = {{1050, 152.5f, 27.5f}, {2100, 175, 5}, {2200, 197.5f, -17.5f}, {2300, 220, -40}, {2650, 225, -45}};
  for (const auto& p : pts) {
    EXPECT_FLOAT_EQ(cdp_gauge_dial_angle(&d->rpm[0], p.rpm), p.left) << p.rpm;
    EXPECT_FLOAT_EQ(cdp_gauge_dial_angle(&d->rpm[1], p.rpm), p.right) << p.rpm;
  }
  // The range arcs lie on the half dial's own sweep.
  EXPECT_FLOAT_EQ(d->rpm[0].rng_angle[0], 175);
  EXPECT_FLOAT_EQ(d->rpm[0].rng_angle[2], 220 + 10.0f * 200 / 700);
  // Manifold pressure keeps its range alone.
  EXPECT_EQ(d->man[0].tbl_n, 2);
  EXPECT_STREQ(d->ff_box.rdout_fmt.unit, "GPH");
  // Fuel flow every 3 gal/h to "30 " and fuel quantity in eighths to ">75  ", both sides.
  EXPECT_EQ(d->ff.mark_cnt, 22);
  EXPECT_STREQ(d->ff.marks[21].lbl.text, "30 ");
  EXPECT_EQ(d->fq.mark_cnt, 18);
  EXPECT_STREQ(d->fq.marks[17].lbl.text, ">75  ");
  EXPECT_EQ(own_logs(), 0u);
}

// The end labels at the top of the four half dials ("35" and "3000") stand in the face's gap
// between the two sweeps (230 to 310 degrees): beside their arc's end, clear of both arcs and
// their ticks. Under the end, as a full dial has them, they lay across the arc.
TEST_F(B58Page, TheTopEndLabelsOfTheHalfDialsStandClearOfTheirArcs) {
  kf::reg_set(6170, gauge_rec(2, 33863.9f, 118524, {50795.8f, 101592}));
  kf::reg_set(6171, gauge_rec(3, 0, 3000, {2100, 2300, 2500}));
  start();
  ASSERT_NE(data(), nullptr);
  const b58_data* d = data();
  uint32_t labels = 0;
  for (const cdp_gauge_dial* g : {&d->man[0], &d->man[1], &d->rpm[0], &d->rpm[1]})
    for (uint32_t i = 0; i < g->mark_cnt; ++i) {
      const cdp_gauge_txt& t = g->marks[i].lbl;
      if (!t.text[0] || g->marks[i].y1 >= g->main.cy) continue;
      ++labels;
      const gdi_text_plc plc = {t.x, t.y, gdi_get_fnt_for_hght(t.size), t.size, 0, 0, t.fx, t.fy, 0};
      gdi_text_lay lay{};
      gdi_text_place(t.text, &plc, &lay, true);
      for (float x : {lay.box_x, lay.box_x + lay.box_w})
        for (float y : {lay.box_y, lay.box_y + lay.box_h}) {
          float a = std::atan2(y - g->main.cy, x - g->main.cx) * 180.0f / static_cast<float>(M_PI);
          if (a < 0) a += 360;
          EXPECT_GT(a, 230) << t.text << " at " << x << ", " << y;
          EXPECT_LT(a, 310) << t.text << " at " << x << ", " << y;
        }
    }
  EXPECT_EQ(labels, 4u);
}

// Over the boxes under the dials, in the build's fonts, no text meets another: the dials' scale
// labels, the boxes' titles, both engines' values in each box from the least to the largest, and
// nothing stands on the synchronisation indicator (its ticks and arrow turn within 30 pixels above
// its centre). The half dials draw no readout: one under the face's centre would stand on the
// indicator, and the boxes hold each engine's manifold pressure and speed.
TEST_F(B58Page, TheTextsOfTheDialsAndTheirBoxesStandApart) {
  kf::reg_set(6170, gauge_rec(2, 33863.9f, 118524, {50795.8f, 101592}));
  kf::reg_set(6171, gauge_rec(3, 0, 3000, {2100, 2700, 3000}));
  kf::bytes rpm_range(8);
  const float lo = 0, hi = 3000;
  memcpy(rpm_range.data(), &lo, 4);
  memcpy(rpm_range.data() + 4, &hi, 4);
  kf::reg_set(6212, rpm_range);
  build_unit_tex_fonts();
  start();
  ASSERT_NE(data(), nullptr);
  const b58_data* d = data();
  std::vector<named_box> texts;
  const char* const dials[] = {"MAN L", "MAN R", "RPM L", "RPM R"};
  const cdp_gauge_dial* const gs[] = {&d->man[0], &d->man[1], &d->rpm[0], &d->rpm[1]};
  // The indicator about (71, 233), its hub's cover reaching 6 pixels under the centre, with the
  // margins of a text's frame.
  texts.push_back({"synchronisation indicator", {41 - TEXT_MARGIN, 203 - TEXT_MARGIN, 101 + TEXT_MARGIN, 239 + TEXT_MARGIN}});
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(gs[k]->hide_rdout, 1) << dials[k];
    if (!gs[k]->hide_rdout) texts.push_back(values_box(std::string(dials[k]) + " readout", gs[k]->rdout, gs[k]->rdout_fmt));
    for (uint32_t i = 0; i < gs[k]->mark_cnt; ++i)
      if (gs[k]->marks[i].lbl.text[0])
        texts.push_back(txt_box(std::string(dials[k]) + " label " + gs[k]->marks[i].lbl.text, gs[k]->marks[i].lbl));
  }
  const std::pair<const char*, const cdp_gauge_tri*> boxes[] = {{"MAN", &d->man_box}, {"RPM", &d->rpm_box}};
  for (const auto& [name, g] : boxes) {
    texts.push_back({std::string(name) + " title", cdp_eis_box_title_span(g)});
    for (uint32_t i = 0; i < 2; ++i)
      texts.push_back(values_box(std::string(name) + " value " + std::to_string(i), g->rdouts[i], g->rdout_fmt));
  }
  EXPECT_EQ(overlaps(texts), "");
  for (uint32_t e = 0; e < 2; ++e) {
    EXPECT_EQ(d->man_box.rdouts[e].value, &d->item[B58_I_MAN + e].shown);
    EXPECT_EQ(d->rpm_box.rdouts[e].value, &d->item[B58_I_RPM + e].shown);
  }
}

// Speeds 2400 and 2450 point the indicator at 245 degrees once the history is full of them; an
// invalid speed draws no indicator and leaves the history.
TEST_F(B58Page, TheSynchronisationIndicatorFollowsTheMeanOfTenUpdates) {
  constexpr int64_t SYNC_TEX_ID = 1000 + 46;   // the store's id of texture 46
  gt::build_tex_store();
  start();
  input(IN_RPM_L, 2400);
  input(IN_RPM_R, 2450);
  const uint32_t drawn = data()->sync_draws;
  for (int i = 0; i < 10; ++i) send(CDP_OP_UPDATE);
  ASSERT_NE(data(), nullptr);
  EXPECT_EQ(data()->sync_draws - drawn, 10u);
  EXPECT_FLOAT_EQ(270.0f - data()->sync_mean, 245.0f);
  // Texture 46 over the 64 x 64 square at (39, 201), drawn each update with both speeds.
  const auto sync_texture_drawn = [] {
    const std::vector<std::pair<float, float>> square = {{39, 201}, {39, 265}, {103, 265}, {103, 201}};
    bool bound = false;
    std::vector<std::pair<float, float>> quad;
    for (const kf::gdi_call& c : kf::gdi_calls()) {
      if (c.name == "bind_texture") bound = c.args.size() > 1 && c.args[1] == SYNC_TEX_ID;
      if (c.name == "begin") quad.clear();
      if (c.name == "vertex3f" && bound) quad.emplace_back(c.f[0], c.f[1]);
      if (c.name == "end" && bound && quad == square) return true;
    }
    return false;
  };
  kf::clear_gdi_calls();
  send(CDP_OP_UPDATE);
  EXPECT_TRUE(sync_texture_drawn());
  no_input(IN_RPM_R);
  kf::clear_gdi_calls();
  send(CDP_OP_UPDATE);
  EXPECT_FALSE(sync_texture_drawn());
  EXPECT_EQ(data()->sync_draws - drawn, 11u) << "no indicator with a speed invalid";
  EXPECT_FLOAT_EQ(data()->sync_mean, 25.0f);
}

// A view of 3 or more is logged and changes nothing; a good one is kept in 2022 and clears 2023.
TEST_F(B58Page, AViewOutOfRangeIsLoggedAndIgnored) {
  start();
  send(CDP_EIS_OP_VIEW, 2);
  EXPECT_EQ(data()->view, 2);
  EXPECT_EQ(usr_set_get_2022(), 2);
  send(CDP_EIS_OP_VIEW, 3);
  send(CDP_EIS_OP_VIEW, 200);
  EXPECT_EQ(data()->view, 2);
  EXPECT_EQ(usr_set_get_2022(), 2);
  EXPECT_EQ(own_logs(), 2u);
  usr_set_put_2023(5);
  send(CDP_OP_INIT_CALL);
  EXPECT_EQ(usr_set_get_2023(), 0);
}

// Cylinder select steps both engines' selections together from the left exhaust-gas one; with
// lean assist on it does nothing, and a view select returns to the hottest cylinders.
TEST_F(B58Page, CylinderSelectStepsBothEnginesUnlessLeanAssistIsOn) {
  start();
  for (uint32_t c = 0; c < 6; ++c) input(IN_EGT_L1 + c, c == 4 ? 700.0f : 600.0f);
  send(CDP_EIS_OP_VIEW, 1);
  send(CDP_OP_UPDATE);
  EXPECT_EQ(data()->sel_egt[0], 4) << "the hottest";
  send(CDP_EIS_OP_CYL_SLCT);
  EXPECT_EQ(data()->lean, B58_LEAN_MANUAL);
  for (uint32_t e = 0; e < 2; ++e) {
    EXPECT_EQ(data()->sel_egt[e], 5);
    EXPECT_EQ(data()->sel_cht[e], 5);
  }
  send(CDP_EIS_OP_CYL_SLCT);
  EXPECT_EQ(data()->sel_egt[1], 0) << "wraps after the sixth";
  send(CDP_OP_UPDATE);
  EXPECT_EQ(data()->sel_egt[0], 0) << "a manual selection stays";
  send(CDP_EIS_OP_ASSIST);
  EXPECT_EQ(data()->lean, B58_LEAN_ASSIST);
  EXPECT_EQ(data()->flags[1], CDP_EIS_VIS_ON) << "the difference-from-peak box shows";
  send(CDP_EIS_OP_CYL_SLCT);
  EXPECT_EQ(data()->lean, B58_LEAN_ASSIST);
  send(CDP_EIS_OP_VIEW, 1);
  EXPECT_EQ(data()->lean, B58_LEAN_AUTO);
  EXPECT_EQ(data()->flags[1], CDP_EIS_VIS_OFF);
  send(CDP_OP_UPDATE);
  EXPECT_EQ(data()->sel_egt[0], 4);
}

// An engine's first target stands at once (its history filled with it); an engine with no target
// shows no mark; without an altitude no engine does.
TEST_F(B58Page, AFirstTargetFillsItsEnginesHistory) {
  start();
  float alt = 0;
  altitude(1000);
  ASSERT_TRUE(iop_air_get_baro_alt_crctd(&alt));
  ASSERT_FLOAT_EQ(alt, 1000);
  input(IN_RPM_L, 2600);   // coarse 2562.5: full power
  input(IN_RPM_R, 1000);   // no flow above the threshold: no target
  send(CDP_OP_UPDATE);
  const float full = 25.9f * GPH + (24.3f - 25.9f) * GPH * (1000.0f - 609.0f) / (1219.0f - 609.0f);
  EXPECT_NEAR(data()->target[0], full, 1e-7);
  EXPECT_EQ(data()->target[1], INVALID);
  for (float h : data()->ff_hist[0]) EXPECT_NEAR(h, full, 1e-7);
  // The gauge carries the left engine's mark; the right one's, with no target, is off the gauge
  // (not an invalid reading, which would cross the fuel flows' bar).
  EXPECT_EQ(data()->ff.pos[2], &data()->target[0]);
  EXPECT_EQ(data()->ff.pos[3], nullptr);
  kf::iop_store_pkt(kf::IOP_STORE_B, 70, kf::f32_bytes(0), 0);
  send(CDP_OP_UPDATE);
  EXPECT_EQ(data()->target[0], INVALID) << "no altitude, no mark";
  EXPECT_EQ(data()->ff.pos[2], nullptr);
  EXPECT_EQ(data()->ff.reading[2], nullptr);
}

// A cylinder-head temperature entering its alert band sends {0x8031, 0, 1} once outside view 0;
// staying there sends nothing more, and view 0 sends nothing.
TEST_F(B58Page, AnExceedanceOutsideTheMainViewSendsOneRequest) {
  kf::bytes cht = gauge_rec(3, 0, 300, {0, 200, 260});
  cht[92 + 2] = 7;   // band 2 alerts
  kf::reg_set(6173, cht);
  start();
  input(8, 150);
  send(CDP_OP_UPDATE);
  input(8, 250);
  send(CDP_OP_UPDATE);
  EXPECT_TRUE(exceed_sends().empty()) << "view 0";
  input(8, 150);
  send(CDP_OP_UPDATE);
  send(CDP_EIS_OP_VIEW, 1);
  kf::clear_sends();
  input(8, 250);
  send(CDP_OP_UPDATE);
  send(CDP_OP_UPDATE);
  const std::vector<kf::sent> s = exceed_sends();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].to, 9u);
  ASSERT_GE(s[0].data.size(), 12u);
  EXPECT_EQ(s[0].u32(4), 0u);
  EXPECT_EQ(s[0].u32(8), 1u);
}

// Each engine's speed above GAUGE1's value1 for more than 240 s turns its dial's band 2 to 7; the
// RPM box takes the larger code.
TEST_F(B58Page, EachEnginesSpeedTimerAlertsItsOwnDial) {
  kf::bytes rpm = gauge_rec(3, 0, 3000, {2100, 2500, 2700});
  rpm[92 + 2] = 3;
  kf::reg_set(6171, rpm);
  start();
  input(IN_RPM_L, 2600);
  input(IN_RPM_R, 2400);
  send(CDP_OP_UPDATE);
  kf::set_ms(kf::ms() + 240000);
  send(CDP_OP_UPDATE);
  EXPECT_EQ(data()->rpm[0].rngs[2].zone, 3) << "240 s exactly";
  kf::set_ms(kf::ms() + 1);
  send(CDP_OP_UPDATE);
  EXPECT_EQ(data()->rpm[0].rngs[2].zone, 7);
  EXPECT_EQ(data()->rpm[1].rngs[2].zone, 3);
  EXPECT_EQ(data()->rpm_box.rngs[2].zone, 7);
  input(IN_RPM_L, 2400);
  send(CDP_OP_UPDATE);
  EXPECT_EQ(data()->rpm[0].rngs[2].zone, 3) << "falling to value1 clears the timer";
}

// In configuration mode with the flag, the values stand at their gauges' middles and the right
// engine's cylinder values at a third of the range's ends' sum.
TEST_F(B58Page, TheTestPatternPutsTheRightCylindersAtAThird) {
  kf::reg_set(6173, gauge_rec(1, 60, 240, {240}));
  kf::reg_set(6179, gauge_rec(1, 300, 900, {900}));
  start();
  uint8_t mode = 2;
  kf::var_set(28, &mode, 1);
  send(CDP_EIS_OP_TEST_ON);
  send(CDP_OP_UPDATE);
  const cdp_engn_item* it = data()->item;
  EXPECT_FLOAT_EQ(it[B58_I_CHT].shown, 150);
  EXPECT_FLOAT_EQ(it[B58_I_CHT + 6].shown, 100);
  EXPECT_FLOAT_EQ(it[B58_I_EGT + 5].raw, 600);
  EXPECT_FLOAT_EQ(it[B58_I_EGT + 11].raw, 400);
  send(CDP_EIS_OP_TEST_OFF);
  send(CDP_OP_UPDATE);
  EXPECT_EQ(data()->item[B58_I_CHT + 6].shown, INVALID);
}

}  // namespace

// The demo airframe's ranges (the spans of the strip's scale marks): fuel flow to 30 gal/h,
// cylinder heads 50 to 250 degrees C, oil to 120 degrees C and 105 psi, alternator load to 110 %,
// 75 gal a wing.
void demo_records() {
  constexpr float PSI = 6894.757f, GAL = 3.7854118f;
  const struct {
    uint32_t n;
    float lo, hi;
  } recs[] = {{2, 0, 30 * GPH}, {3, 50, 250}, {4, 0, 120}, {5, 0, 105 * PSI}, {6, 0, 110}, {8, 0, 75 * GAL}};
  for (const auto& r : recs) {
    kf::reg_set(6170 + r.n, gauge_rec(1, r.lo, r.hi, {r.hi}));
    kf::bytes range(8);
    memcpy(range.data(), &r.lo, 4);
    memcpy(range.data() + 4, &r.hi, 4);
    kf::reg_set(6211 + r.n, range);
  }
}

// The main view's gauges show each engine's readout at the ends of the title's line over the
// gauge ("203.0°F" ran into "CHT", "149.0°F" into "OIL TEMP", "20.0A" into "ALT LOAD"), and the
// "FFLOW" box its two values with their unit at its corners ("30.0GPH30.0GPH"), whose readouts
// the fuel-flow gauge under it drew again over them: from the least value to the largest every
// text shown stands clear of the others on its line, in either temperature unit.
TEST_F(B58Page, TheMainViewsReadoutsStandClearOfTheirTitlesAndEachOther) {
  for (uint8_t temp_unit : {4, 10}) {
    SCOPED_TRACE(temp_unit == 4 ? "degrees C" : "degrees F");
    kf::reset();
    SetUp();
    demo_records();
    kf::ftr_set(26, temp_unit);
    build_unit_tex_fonts();
    start();
    ASSERT_NE(data(), nullptr);
    const b58_data* d = data();
    EXPECT_TRUE(d->ff.hide_rdouts) << "the FFLOW box over the gauge shows its values";
    const std::pair<const char*, const cdp_gauge_lin*> lins[] = {
        {"FFLOW", &d->ff}, {"CHT", &d->cht}, {"OIL TEMP", &d->ot}, {"OIL PRES", &d->op}, {"ALT LOAD", &d->alt},
        {"FUEL QTY", &d->fq}};
    for (const auto& [name, g] : lins) {
      std::vector<named_box> texts;
      if (g->lbls[0].text[0]) texts.push_back(txt_box(std::string(name) + " title", g->lbls[0]));
      for (uint32_t i = 0; i < g->rdout_cnt && !g->hide_rdouts; ++i) {
        cdp_eis_text_box b{};
        ASSERT_TRUE(cdp_eis_lin_rdout_span_of(ctx(), g, i, &b)) << name;
        texts.push_back({std::string(name) + " readout " + std::to_string(i) + " size " +
                             std::to_string(g->rdouts[i].size), b});
      }
      EXPECT_EQ(overlaps(texts), "") << name;
    }
    std::vector<named_box> ff;
    ff.push_back({"FFLOW title", cdp_eis_box_title_span(&d->ff_box)});
    for (uint32_t i = 0; i < 2; ++i) {
      cdp_eis_text_box b{};
      ASSERT_TRUE(cdp_eis_box_rdout_span_of(ctx(), &d->ff_box, i, &b));
      ff.push_back({"FFLOW value " + std::to_string(i) + " size " + std::to_string(d->ff_box.rdouts[i].size), b});
    }
    EXPECT_EQ(overlaps(ff), "");
  }
}

// Both tanks' quantities read as numbers: on the title's line no size fits them beside "FUEL QTY
// GAL", and no other view shows them, so the gauge's two readouts stand on the line under it, the
// left tank's at the left and the right tank's at the right, inside the strip and clear of the
// gauge, of the scale's end labels "0" and ">75" and of each other, in gallons and in litres.
TEST_F(B58Page, TheFuelQuantityReadsBothTanksUnderItsGauge) {
  for (uint8_t fuel_unit : {13, 0}) {
    SCOPED_TRACE(fuel_unit == 13 ? "gallons" : "litres");
    kf::reset();
    SetUp();
    demo_records();
    kf::ftr_set(26, 4);
    kf::ftr_set(27, fuel_unit);
    build_unit_tex_fonts();
    start();
    ASSERT_NE(data(), nullptr);
    const cdp_gauge_lin& g = data()->fq;
    ASSERT_EQ(g.rdout_cnt, 2);
    EXPECT_FALSE(g.hide_rdouts) << "the tanks' values shown";
    std::vector<named_box> texts;
    texts.push_back(txt_box("title", g.lbls[0]));
    for (uint32_t i = 0; i < g.mark_cnt; ++i)
      if (g.marks[i].lbl.text[0]) texts.push_back(txt_box(std::string("label ") + g.marks[i].lbl.text, g.marks[i].lbl));
    cdp_eis_text_box b[2]{};
    for (uint32_t i = 0; i < 2; ++i) {
      ASSERT_TRUE(cdp_eis_lin_rdout_span_of(ctx(), &g, i, &b[i]));
      texts.push_back({"readout " + std::to_string(i) + " size " + std::to_string(g.rdouts[i].size), b[i]});
      EXPECT_GE(b[i].y0, g.y + g.h) << "under the gauge's frame";
      EXPECT_LE(b[i].y1, 686) << "inside the strip";
      EXPECT_GE(g.rdouts[i].size, 9) << "no smaller than the scale's labels";
    }
    EXPECT_LT(b[0].x1, b[1].x0) << "the left tank's at the left";
    EXPECT_EQ(g.rdouts[0].value, &data()->item[B58_I_FQ].shown);
    EXPECT_EQ(g.rdouts[1].value, &data()->item[B58_I_FQ + 1].shown);
    EXPECT_EQ(overlaps(texts), "");
  }
}
