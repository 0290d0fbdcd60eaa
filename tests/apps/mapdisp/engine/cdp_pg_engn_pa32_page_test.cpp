// The Piper PA-32 engine page on the kernel test double, entered through the ENGINE page's
// dispatcher: EGT or TIT gauges by model, the stopped-engine bands, the standby alternator's
// delayed alert through registry item 9110, the MAIN or STBY ALT box and the 51-gallon tab marks.
#include "cdp_pg_engn_pa32_page.h"

#include "cdp_engn_lay.h"
#include "engn_page_fixture.h"
#include "engn_text_boxes.h"
#include "mem_usr_share.h"
#include "unit_tex_fonts.h"

namespace {

using namespace engn_test;
constexpr size_t GAUGE0 = 3820;

class Pa32Page : public EngnPage {
 public:
  cdp_pa32_data* d() const { return cdp_pg_engn_pa32_data(page); }
  const cdp_skey_row* rows() const { return static_cast<const cdp_skey_row*>(page->skey_rows); }
  void TearDown() override {
    usr_set_put_2022(0);
    EngnPage::TearDown();
  }
  // GAUGE7's band values: 0 the alert's threshold, 9 the STBY ALT box's; GAUGE18's maximum the
  // alert's delay in seconds.
  void stby_config(float on_above, float box_above, float delay_s) {
    const size_t g7 = GAUGE0 + 7 * CDP_ENGN_GAUGE_SIZE;
    cache.f32(g7 + 12, on_above);
    cache.f32(g7 + 12 + 4 * 9, box_above);
    cache.f32(GAUGE0 + 18 * CDP_ENGN_GAUGE_SIZE + 8, delay_s);
  }
  uint32_t writes_9110() {
    uint32_t n = 0;
    for (const auto& w : kf::reg_writes()) n += w.tag == CDP_PA32_TAG_STBY;
    return n;
  }
};

TEST_F(Pa32Page, TheTurbochargedModelsShowTheTitAndTheOthersTheEgt) {
  for (uint8_t id : {8, 9, 10, 11}) {
    SCOPED_TRACE(int(id));
    const bool turbo = id == 9 || id == 11;
    start(CDP_ENGN_MFD_TASK, id);
    ASSERT_NE(d(), nullptr);
    EXPECT_EQ(d()->is_turbo, turbo);
    EXPECT_EQ(d()->flags[CDP_PA32_F_TIT], turbo ? 3 : 0);
    EXPECT_EQ(d()->flags[CDP_PA32_F_EGT], turbo ? 0 : 3);
    ASSERT_NE(rows(), nullptr);
    EXPECT_EQ(rows()[CDP_PA32_ROW_ASSIST].state, turbo ? 2 : 0) << "ASSIST";
    EXPECT_EQ(rows()[CDP_PA32_ROW_ASSIST].pos, 5);
    EXPECT_EQ(rows()[CDP_PA32_ROW_RST].pos, 9);
    draw();
    EXPECT_EQ(drew("TIT \x91" "F"), turbo);
    EXPECT_EQ(drew("EGT \x91" "F"), !turbo);
    for (const char* t : {"TEMPERATURE", "ELECTRICAL", "FUEL CALC", "ENDUR", "OIL", "CABIN \x91" "F", "STBY ALT"})
      EXPECT_TRUE(drew(t)) << t;
    start(CDP_ENGN_STRIP_TASK, id);
    EXPECT_EQ(page->w, 151);
    draw();
    EXPECT_EQ(drew("TIT \x91" "F"), turbo);
    EXPECT_EQ(drew("EGT \x91" "F"), !turbo);
  }
}

// The cabin temperature is the engine/airframe unit's cabin-temperature input (102); input 119, an
// engine's high-speed warning, which no PA-32 has, left the CABIN dial and box crossed in flight.
TEST_F(Pa32Page, TheCabinTemperatureIsReadFromTheCabinTemperatureInput) {
  start(CDP_ENGN_MFD_TASK, 8);
  draw();
  EXPECT_FLOAT_EQ(d()->items[CDP_PA32_I_CABIN].raw, 9.9e24f) << "invalid until the unit sends it";
  input(102, 21);
  draw();
  EXPECT_FLOAT_EQ(d()->items[CDP_PA32_I_CABIN].raw, 21);
}

TEST_F(Pa32Page, BelowFiveHundredRpmTheSevenBandBehavioursAreNeutral) {
  start(CDP_ENGN_STRIP_TASK, 8);
  d()->items[CDP_PA32_I_RPM].step = 1;
  const struct {
    float rpm;
    bool stopped;
  } cases[] = {{499, true}, {500, false}, {0, true}, {std::numeric_limits<float>::quiet_NaN(), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rpm);
    input(30, c.rpm);
    draw();
    const uint8_t map = c.stopped ? 6 : rec_zone(0, 1), op = c.stopped ? 6 : rec_zone(5, 0);
    const uint8_t ess = c.stopped ? 6 : rec_zone(16, 0);
    EXPECT_EQ(d()->map.dial.rngs[1].zone, map);
    EXPECT_EQ(d()->s_map.dial.rngs[1].zone, map);
    EXPECT_EQ(d()->op.dial.rngs[0].zone, op);
    EXPECT_EQ(d()->s_op.rngs[0].zone, op);
    EXPECT_EQ(d()->y_box[2].rngs[0].zone, op);
    EXPECT_EQ(d()->ess.rngs[0].zone, ess);
    EXPECT_EQ(d()->b_ess.rngs[0].zone, ess);
  }
}

TEST_F(Pa32Page, TheStandbyAlertShowsAfterTheConfiguredDelayAndVanishesWhenTheCurrentFalls) {
  ctx->task_id = CDP_ENGN_STRIP_TASK;
  kf::set_caller(CDP_ENGN_STRIP_TASK);
  kf::set_msg_size(CDP_ENGN_STRIP_TASK, 204);
  cache = cache_image(8);
  stby_config(5, 50, 2.6f);   // 2.6 s rounds to 3 s
  iop_arfrm_cnfg = cache.b.data();
  kf::set_ms(1000);
  reopen();
  EXPECT_EQ(kf::reg_get_f32(CDP_PA32_TAG_STBY), 0) << "the strip writes 0 at open";
  EXPECT_EQ(cdp_pg_engn_pa32_stby_delay_ms(), 3000u);
  const uint8_t on = rec_zone(7, 1);
  const struct {
    uint32_t ms;
    float amps;
    bool alert;
  } steps[] = {{2000, 2, false}, {3000, 8, false}, {5000, 8, false}, {6001, 8, true}, {7000, 8, true}, {7100, 1, false}};
  uint32_t start_ms = 0;
  for (const auto& s : steps) {
    SCOPED_TRACE(s.ms);
    kf::set_ms(s.ms);
    input(2, s.amps);
    draw();
    if (s.amps > 5 && !start_ms) start_ms = s.ms;
    uint32_t stored = 0;
    const kf::bytes b = kf::reg_get(CDP_PA32_TAG_STBY);
    ASSERT_EQ(b.size(), 4u);
    memcpy(&stored, b.data(), 4);
    EXPECT_EQ(stored, s.amps > 5 ? start_ms : 0u) << "item 9110 holds the start";
    EXPECT_EQ(d()->stby_alert, s.alert);
    EXPECT_EQ(d()->stby_alt.rngs[1].zone, s.alert ? on : 6);
    EXPECT_EQ(d()->b_stby.rngs[1].zone, s.alert ? on : 6);
  }
}

TEST_F(Pa32Page, TheStripWritesItem9110OnlyWhenTheStartChangesAndTheFullPageOnlyReadsIt) {
  start(CDP_ENGN_STRIP_TASK, 10);
  const uint32_t at_open = writes_9110();
  for (int i = 0; i < 5; ++i) draw();
  EXPECT_EQ(writes_9110(), at_open) << "an unchanged start is not written again";
  start(CDP_ENGN_MFD_TASK, 10);
  const uint32_t start_ms = 1234;
  kf::reg_set(CDP_PA32_TAG_STBY, kf::bytes(reinterpret_cast<const uint8_t*>(&start_ms),
                                           reinterpret_cast<const uint8_t*>(&start_ms) + 4));
  const uint32_t before = writes_9110();
  draw();
  EXPECT_EQ(d()->stby_timer, start_ms) << "the full page takes the strip's start";
  EXPECT_EQ(writes_9110(), before);
}

TEST(Pa32Delay, TheConfiguredDelayIsTakenOnlyWhenFiniteAndWithinAnHour) {
  std::vector<uint8_t> cache(IOP_ARFRM_CNFG_SIZE, 0xCC);
  const uint8_t* saved = iop_arfrm_cnfg;
  iop_arfrm_cnfg = cache.data();
  uint8_t* g = cache.data() + GAUGE0 + 18 * CDP_ENGN_GAUGE_SIZE;
  memset(g, 0, CDP_ENGN_GAUGE_SIZE);
  g[0] = 1;
  const struct {
    float max;
    uint32_t want;
  } cases[] = {{10, 10000}, {2.5f, 3000}, {0.4f, 0}, {3600, 3600000}, {3601, 0xFFFFFFFFu}, {1e30f, 0xFFFFFFFFu},
               {std::numeric_limits<float>::infinity(), 0xFFFFFFFFu}, {std::numeric_limits<float>::quiet_NaN(), 0xFFFFFFFFu}};
  for (const auto& c : cases) {
    const float min = -1;
    memcpy(g + 4, &min, 4);
    memcpy(g + 8, &c.max, 4);
    EXPECT_EQ(cdp_pg_engn_pa32_stby_delay_ms(), c.want) << c.max;
  }
  memset(g, 0xCC, CDP_ENGN_GAUGE_SIZE);
  EXPECT_EQ(cdp_pg_engn_pa32_stby_delay_ms(), 0xFFFFFFFFu) << "a missing record";
  iop_arfrm_cnfg = saved;
}

TEST_F(Pa32Page, TheStripShowsStbyAltAboveBandValueNineAndAlwaysTheTabMarks) {
  ctx->task_id = CDP_ENGN_STRIP_TASK;
  kf::set_caller(CDP_ENGN_STRIP_TASK);
  kf::set_msg_size(CDP_ENGN_STRIP_TASK, 204);
  cache = cache_image(11);
  cache.gauge(8, 0, 227.12471f);   // 60-gal tanks
  stby_config(5, 20, 10);
  iop_arfrm_cnfg = cache.b.data();
  reopen();
  const struct {
    float amps;
    bool stby;
  } cases[] = {{10, false}, {25, true}, {20, false}, {std::numeric_limits<float>::quiet_NaN(), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.amps);
    input(2, c.amps);
    draw();
    EXPECT_EQ(d()->flags[CDP_PA32_F_STBY], c.stby ? 3 : 0);
    EXPECT_EQ(d()->flags[CDP_PA32_F_MAIN], c.stby ? 0 : 3);
    EXPECT_EQ(drew("STBY ALT"), c.stby);
    EXPECT_EQ(drew("MAIN ALT"), !c.stby);
  }
  // The 51-gallon tab marks on both sides of the fuel bar, whatever the capacity.
  const cdp_gauge_lin& f = d()->s_fuel;
  int tabs = 0;
  for (uint32_t i = 0; i < f.mark_cnt; ++i) {
    const cdp_gauge_mark& m = f.marks[i];
    if (std::fabs(m.x1 - (f.x + cdp_gauge_lin_pos(&f, 193.056f))) < 0.01f) ++tabs;
  }
  EXPECT_EQ(tabs, 2) << "up and down at 51 gal, between the 50 and 60 gal ticks";
}

// ---- texts kept apart ----

// The oil dial's two halves share one face with "OIL" on their titles' line: no two of its texts
// touch, with both readouts shown. Centred, as a whole dial has them, "\x91F" and "PSI" stood on
// each other and on "OIL".
TEST_F(Pa32Page, TheOilDialsTitlesOilAndReadoutsStandApart) {
  et::unit_fonts(et::WIDE_FONTS);
  for (uint8_t id : {8, 9}) {
    SCOPED_TRACE(int(id));
    start(CDP_ENGN_MFD_TASK, id);
    input(28, 386106.9f);  // oil pressure, 56 psi
    input(29, 112.8f);     // oil temperature, 235 degrees F
    draw();
    const std::vector<et::placed_text> dial = et::texts_in(10, 255, 235, 480);
    for (const char* want : {"OIL", "\x91" "F", "PSI"}) EXPECT_TRUE(et::has(dial, want)) << want;
    EXPECT_EQ(et::overlaps(dial), "");
    EXPECT_GE(dial.size(), 5u) << "the titles, \"OIL\" and both readouts";
  }
}

// The FUEL CALC frame: GAL REM's, GAL USED's and RANGE NM's titles and values at their widest,
// "ENDUR" and the endurance at its widest, as the fonts measure them, stand apart and inside the
// frame. At the places laid out GAL REM's value ran into its title and under the endurance, and
// RANGE NM past the frame's right edge.
TEST_F(Pa32Page, TheFuelCalculatorsTextsStandApartInsideTheFrame) {
  for (float width : {1.0f, 1.2f}) {
    SCOPED_TRACE(width);
    et::unit_fonts(width);
    start(CDP_ENGN_MFD_TASK, 8);
    std::vector<std::pair<std::string, cdp_engn_box>> texts;
    for (const cdp_gauge_tri* g : {&d()->rem, &d()->used, &d()->range}) {
      texts.push_back({g->titles[0].text, cdp_engn_txt_box(&g->titles[0])});
      texts.push_back({std::string(g->titles[0].text) + " value",
                       cdp_engn_rdout_box(ctx, &g->rdouts[0], g->rdout_fmt.kind, g->rdout_fmt.unit)});
    }
    const gdi_text_plc plc = {CDP_PA32_ENDUR_LBL_X, CDP_PA32_ENDUR_LBL_Y, CDP_PA32_LBL_FONT, CDP_PA32_LBL_H, 0, 0, 0.5f, 1, 0};
    texts.push_back({"ENDUR", cdp_engn_text_box("ENDUR", &plc)});
    texts.push_back({"endurance", cdp_engn_time_box(&d()->endur)});
    for (size_t i = 0; i < texts.size(); ++i) {
      const cdp_engn_box& a = texts[i].second;
      EXPECT_GE(a.x0, 510 + 4) << texts[i].first;
      EXPECT_LE(a.x1, 750 - 4) << texts[i].first;
      EXPECT_GE(a.y0, 565 + 8) << texts[i].first;
      EXPECT_LE(a.y1, 675 - 4) << texts[i].first;
      for (size_t j = i + 1; j < texts.size(); ++j) {
        const cdp_engn_box& b = texts[j].second;
        // "ENDUR" stands over the endurance, both at the places laid out; a title over its own value
        // stands wholly above it.
        if (texts[i].first == "ENDUR" && texts[j].first == "endurance") continue;
        if (texts[j].first == texts[i].first + " value")
          EXPECT_TRUE(!cdp_engn_boxes_meet(&a, &b) || a.y1 <= b.y0) << texts[i].first << " over " << texts[j].first;
        else
          EXPECT_FALSE(cdp_engn_boxes_meet(&a, &b)) << texts[i].first << " and " << texts[j].first;
      }
    }
    for (const cdp_gauge_tri* g : {&d()->rem, &d()->used, &d()->range}) EXPECT_GE(g->rdouts[0].size, 9) << g->titles[0].text;
  }
}

// The strip's bars with an installed PA-32's ranges (fuel flow 0 to 30 gal/h, CHT 100 to 500 F,
// oil 75 to 250 F and 0 to 100 psi, EGT 1000 to 1700 F, TIT 1000 to 1800 F): each title, centred
// over its bar, was cut by the readout's box at the bar's right end ("OIL PSI", "OIL \x91F",
// "CHT \x91F"); measured in the unit's fonts (0.5 and 0.6 of a glyph's height wide) each now
// stands clear of its readout at its widest, inside the strip.
TEST_F(Pa32Page, TheStripsBarTitlesStandClearOfTheirReadouts) {
  constexpr float PSI = 6894.757f, GPH = 3.7854118f / 3600;
  auto f = [](float fahrenheit) { return (fahrenheit - 32) / 1.8f; };
  for (const auto& [id, width] : {std::pair<uint8_t, float>{8, 1.2f}, {9, 1.0f}, {10, 1.2f}}) {
    SCOPED_TRACE(int(id));
    SCOPED_TRACE(width);
    et::unit_fonts(width);
    start(CDP_ENGN_STRIP_TASK, id);
    cache.gauge(2, 0, 30 * GPH);
    cache.gauge(3, f(100), f(500));
    cache.gauge(4, f(75), f(250));
    cache.gauge(5, 0, 100 * PSI);
    cache.gauge(9, f(1000), f(1700));
    cache.gauge(10, f(1000), f(1800));
    reopen();
    for (const cdp_gauge_lin* g : {&d()->s_ff, &d()->s_ot, &d()->s_op, &d()->s_egt, &d()->s_tit, &d()->s_cht})
      EXPECT_EQ(et::bar_title_fault(ctx, *g), "");
  }
}

// The strip's value boxes with an installed PA-32's ranges (the buses and battery to 33 V, the
// alternators to 60 and 26 A, the battery current -40 to 40 A): each readout at its widest stands
// clear of its title, inside the strip's edge, at the scale labels' size or more, in the build's
// fonts and in test fonts wider than them. At their places "28.0V" lay over "EMER BATT".
TEST_F(Pa32Page, TheStripsValueBoxesReadoutsStandClearOfTheirTitles) {
  for (float width : {0.0f, et::WIDE_FONTS}) {
    SCOPED_TRACE(width);
    start(CDP_ENGN_STRIP_TASK, 8);
    if (width > 0)
      et::unit_fonts(width);
    else
      build_unit_tex_fonts();
    cache.gauge(16, 0, 33);
    cache.gauge(17, 0, 33);
    cache.gauge(6, 0, 60);
    cache.gauge(7, 0, 26);
    cache.gauge(11, -40, 40);
    reopen();
    std::vector<const cdp_gauge_tri*> boxes = {&d()->b_emer, &d()->b_ess, &d()->b_main, &d()->b_stby};
    for (const cdp_gauge_tri& g : d()->y_box) boxes.push_back(&g);
    for (const cdp_gauge_tri* g : boxes) {
      SCOPED_TRACE(g->titles[0].text);
      const cdp_engn_box t = cdp_engn_txt_box(&g->titles[0]);
      const cdp_engn_box v = cdp_engn_rdout_box(ctx, &g->rdouts[0], g->rdout_fmt.kind, g->rdout_fmt.unit);
      EXPECT_FALSE(cdp_engn_boxes_meet(&t, &v)) << "title to " << t.x1 << ", readout from " << v.x0;
      EXPECT_LE(v.x1, 151 - CDP_ENGN_TEXT_GAP) << "inside the strip's edge";
      EXPECT_GE(g->rdouts[0].size, CDP_ENGN_MIN_RDOUT_H);
    }
  }
}

// The full page with an installed PA-32's records and the engine unit's readings at cruise, drawn in
// the build's own fonts (degrees F): no text of the oil dial, the TEMPERATURE panel or the
// ELECTRICAL panel stands on another, and each ends inside its panel. Before, "186\x90" ran into
// "60.0psi", the cylinders' values into each other ("1346 1372 1356") and the first into the scale's
// "1700", each "28.0 V" lay under the titles of its own and the next bar, the first past the frame's
// left edge, and on the turbocharged models "1400" under "TIT \x91F".
TEST_F(Pa32Page, AtCruiseNoTextOfTheFullPagesPanelsStandsOnAnother) {
  et::build_fonts_named();
  for (uint8_t id : {8, 9}) {
    SCOPED_TRACE(int(id));
    start(CDP_ENGN_MFD_TASK, id);
    kf::ftr_set(26, 10);   // temperatures in degrees F
    install(*this, installed_pa32());
    cruise_inputs(*this);
    draw();
    draw();
    const struct {
      const char* name;
      float x0, y0, x1, y1;
      size_t least;   // the texts it shows at the least
      bool inside;    // each text ends inside it (a dial's scale labels reach its box's edges)
    } panels[] = {{"oil dial", 10, 255, 235, 480, 5, false},
                  {"TEMPERATURE", 510, 20, 1010, 320, 18, true},
                  {"ELECTRICAL", 510, 355, 1010, 530, 10, true}};
    for (const auto& p : panels) {
      SCOPED_TRACE(p.name);
      const std::vector<et::placed_text> t = et::texts_in(p.x0, p.y0, p.x1, p.y1);
      EXPECT_GE(t.size(), p.least);
      EXPECT_EQ(et::overlaps(t), "");
      for (const et::placed_text& e : t) {
        if (!p.inside) continue;
        EXPECT_GE(e.x0, p.x0) << e.s;
        EXPECT_LE(e.x1, p.x1) << e.s;
      }
    }
    for (const cdp_gauge_scl* g : {&d()->cht, &d()->egt})
      for (const cdp_gauge_rdout_rec& r : g->bars.rdouts) EXPECT_GE(r.size, CDP_ENGN_MIN_RDOUT_H);
  }
}

TEST_F(Pa32Page, RecordsTheDrawingOfAFullPage) {
  start(CDP_ENGN_MFD_TASK, 8);
  record_update(*this);
}

TEST_F(Pa32Page, RecordsTheDrawingOfAStrip) {
  start(CDP_ENGN_STRIP_TASK, 9);
  record_update(*this);
}

// The strip's two dials in the build's fonts, with their readouts at their widest: the manifold
// pressure's readout ends above the engine-speed dial, whose background is drawn over everything
// under its top, and the engine speed's above "FUEL QTY GAL"; each title and readout stand apart,
// inside their dial and clear of its hub. Under their titles, "19.3" lay under the engine-speed
// dial's background and "2110" covered "FUEL QTY GAL".
TEST_F(Pa32Page, TheStripsDialReadoutsStandAboveWhatFollowsTheirDials) {
  for (uint8_t id : {8, 9}) {
    SCOPED_TRACE(int(id));
    start(CDP_ENGN_STRIP_TASK, id);
    build_unit_tex_fonts();
    reopen();
    const cdp_engn_box fuel = cdp_engn_txt_box(&d()->s_fuel.lbls[0]);
    const struct {
      const cdp_gauge_dial* g;
      float below;   // the top of what follows the dial
      const char* what;
    } dials[] = {{&d()->s_map.dial, d()->s_rpm.y, "the engine-speed dial"}, {&d()->s_rpm.dial, fuel.y0, "FUEL QTY GAL"}};
    for (const auto& c : dials) {
      SCOPED_TRACE(c.g->lbls[0].text);
      const cdp_gauge_rdout_rec& r = c.g->rdout;
      const cdp_engn_box title = cdp_engn_txt_box(&c.g->lbls[0]);
      cdp_engn_box rd = {1e9f, 1e9f, -1e9f, -1e9f};
      for (float v : {r.min, r.max}) {
        int16_t m[4];
        ASSERT_TRUE(cdp_gauge_measure_rdout(ctx, &r, c.g->rdout_fmt.kind, cdp_gauge_fmt_unit(&c.g->rdout_fmt), 1, v, m));
        rd = {std::min(rd.x0, float(m[0])), std::min(rd.y0, float(m[1])), std::max(rd.x1, float(m[2])),
              std::max(rd.y1, float(m[3]))};
      }
      EXPECT_LE(rd.y1 + CDP_ENGN_TEXT_GAP, c.below) << "the readout ends at " << rd.y1 << ", " << c.what << " starts at " << c.below;
      EXPECT_LE(title.y1 + CDP_ENGN_TEXT_GAP, c.below) << "the title";
      EXPECT_FALSE(cdp_engn_boxes_meet(&title, &rd)) << "title " << title.x0 << ".." << title.x1 << " x " << title.y0 << ".."
                                                     << title.y1 << ", readout " << rd.x0 << ".." << rd.x1 << " x " << rd.y0
                                                     << ".." << rd.y1;
      for (const cdp_engn_box& b : {title, rd}) {
        EXPECT_GE(b.x0, c.g->x);
        EXPECT_LE(b.x1, c.g->x + c.g->w);
        EXPECT_GE(b.y0, cdp_engn_hub_foot(c.g) + CDP_ENGN_TEXT_GAP / 2) << "under the hub";
      }
      EXPECT_GE(r.size, CDP_ENGN_MIN_RDOUT_H);
    }
    EXPECT_EQ(d()->s_rpm.dial.rdout.size, 23) << "the engine speed keeps its size";
  }
}

// The strip's fuel-quantity bar and fuel-flow bar with an installed PA-32's ranges, in the build's
// fonts and with the engine running: "FUEL QTY GAL" stands clear of the engine speed's readout and
// title above it and of the tanks' readouts at their widest, which stand under the bar and above
// "FFLOW GPH"; "FFLOW GPH" stands clear of its readout at its widest, inside the strip. The tanks'
// values lay over "FUEL QTY GAL" and the fuel flow's touched its title.
TEST_F(Pa32Page, TheStripsFuelTitlesStandClearOfTheReadoutsWithTheEngineRunning) {
  for (uint8_t id : {8, 9}) {
    SCOPED_TRACE(int(id));
    start(CDP_ENGN_STRIP_TASK, id);
    build_unit_tex_fonts();
    install(*this, installed_pa32());
    cruise_inputs(*this);
    draw();
    const cdp_gauge_lin& fq = d()->s_fuel;
    const cdp_gauge_lin& ff = d()->s_ff;
    const cdp_engn_box title = cdp_engn_txt_box(&fq.lbls[0]);
    const char* unit = cdp_gauge_fmt_unit(&fq.rdout_fmt);
    std::vector<std::pair<std::string, cdp_engn_box>> near = {
        {"RPM title", cdp_engn_txt_box(&d()->s_rpm.dial.lbls[0])},
        {"RPM readout", cdp_engn_rdout_box(ctx, &d()->s_rpm.dial.rdout, d()->s_rpm.dial.rdout_fmt.kind,
                                           cdp_gauge_fmt_unit(&d()->s_rpm.dial.rdout_fmt))}};
    for (uint32_t i = 0; i < fq.rdout_cnt; ++i)
      near.push_back({"tank " + std::to_string(i), cdp_engn_rdout_box(ctx, &fq.rdouts[i], fq.rdout_fmt.kind, unit)});
    for (const auto& [what, b] : near)
      EXPECT_FALSE(cdp_engn_boxes_meet(&title, &b))
          << what << " " << b.x0 << ".." << b.x1 << " x " << b.y0 << ".." << b.y1 << ", FUEL QTY GAL " << title.x0
          << ".." << title.x1 << " x " << title.y0 << ".." << title.y1;
    const cdp_engn_box ff_title = cdp_engn_txt_box(&ff.lbls[0]);
    const cdp_engn_box ff_rd =
        cdp_engn_rdout_box(ctx, &ff.rdouts[0], ff.rdout_fmt.kind, cdp_gauge_fmt_unit(&ff.rdout_fmt));
    EXPECT_FALSE(cdp_engn_boxes_meet(&ff_title, &ff_rd))
        << "FFLOW GPH " << ff_title.x0 << ".." << ff_title.x1 << " x " << ff_title.y0 << ".." << ff_title.y1
        << ", readout " << ff_rd.x0 << ".." << ff_rd.x1 << " x " << ff_rd.y0 << ".." << ff_rd.y1;
    for (uint32_t i = 0; i < fq.rdout_cnt; ++i) {
      const cdp_engn_box b = cdp_engn_rdout_box(ctx, &fq.rdouts[i], fq.rdout_fmt.kind, unit);
      EXPECT_GE(b.y0, fq.y + fq.h + CDP_ENGN_TEXT_GAP) << "tank " << i << " under the bar";
      EXPECT_LE(b.y1 + CDP_ENGN_TEXT_GAP, ff_title.y0) << "tank " << i << " above FFLOW GPH";
    }
    EXPECT_GE(ff_title.x0, 0);
    EXPECT_LE(ff_rd.x1, 151 - CDP_ENGN_TEXT_GAP) << "inside the strip's edge";
    for (const cdp_gauge_rdout_rec& r : {fq.rdouts[0], fq.rdouts[1], ff.rdouts[0]})
      EXPECT_GE(r.size, CDP_ENGN_MIN_RDOUT_H);
  }
}

}  // namespace
