// The Columbia 350/400 engine page on the kernel test double, entered through the ENGINE page's
// dispatcher: both forms at open, the band behaviours of a stopped engine and of the tolerated
// overboost, the fuel selector's lamps and indicator, the zoom of lean assist with the strip
// beside the temperature panel, the turbine inlet temperature's lean tracking, and the helpers
// the family adds (the time field, the exceedance monitor).
#include "cdp_pg_engn_col_page.h"

#include "cdp_engn_lay.h"

#include "engn_page_fixture.h"
#include "engn_text_boxes.h"
#include "unit_tex_fonts.h"

namespace {

using namespace engn_test;
constexpr uint8_t COL400 = 23, COL350 = 24;

class ColPage : public EngnPage {
 public:
  cdp_col_data* d() const { return cdp_pg_engn_col_data(page); }
};

// ---- open ----

TEST_F(ColPage, TheFullPageOpensWithItsFiveSoftkeysAndTheStripIs210Wide) {
  for (uint8_t id : {COL400, COL350}) {
    SCOPED_TRACE(int(id));
    start(CDP_ENGN_MFD_TASK, id);
    ASSERT_NE(d(), nullptr);
    EXPECT_EQ(d()->is_400, id == COL400);
    EXPECT_EQ(page->w, 1024);
    EXPECT_EQ(page->h, 686);
    EXPECT_EQ(page->tick_reload, 100 / TEST_TICK_MS);
    EXPECT_EQ(ctx->app_flag, 0);
    ASSERT_NE(rows(), nullptr);
    ASSERT_GE(page->skey_row_cnt, 55);
    const struct {
      int16_t label;
      uint8_t pos;
    } want[5] = {{1089, 5}, {2114, 6}, {2116, 10}, {2117, 11}, {2118, 12}};
    for (uint32_t r = 0; r < 5; ++r) {
      EXPECT_EQ(rows()[50 + r].label, want[r].label) << r;
      EXPECT_EQ(rows()[50 + r].pos, want[r].pos) << r;
    }
    // The Columbia 400 shows its TIT gauges, the 350 the strip's EGT bar.
    EXPECT_EQ(d()->flags[CDP_COL_F_TIT], id == COL400 ? 3 : 0);
    EXPECT_EQ(d()->flags[CDP_COL_F_S_TIT], id == COL400 ? 3 : 0);
    EXPECT_EQ(d()->flags[CDP_COL_F_S_EGT], id == COL400 ? 0 : 3);
    draw();
    for (const char* t : {"TEMPERATURE", "ELECTRICAL", "FUEL CALC", "MAN IN HG", "RPM", "GAL REM", "ENDUR", "OIL"})
      EXPECT_TRUE(drew(t)) << t;
    EXPECT_FALSE(drew("FUEL QTY GAL")) << "no strip beside the unzoomed page";
    EXPECT_FALSE(drew("CONFIGURATION"));
    send(CDP_OP_CLOSE);
    EXPECT_EQ(ctx->app_flag, 1);
  }
  start(CDP_ENGN_STRIP_TASK, COL350);
  EXPECT_EQ(page->w, 210);
  EXPECT_EQ(page->skey_rows, nullptr);
  draw();
  for (const char* t : {"FUEL QTY GAL", "FFLOW GPH", "OIL PSI", "CHT \x91" "F", "EGT \x91" "F", "AILERON TRIM", "ELEV"})
    EXPECT_TRUE(drew(t)) << t;
  EXPECT_FALSE(drew("TIT \x91" "F")) << "the Columbia 350 has no TIT";
}

// ---- band behaviours ----

TEST_F(ColPage, BelowFiveHundredRpmTheListedBandsAreNeutralAndAtFiveHundredTheyReturn) {
  for (uint32_t task : {CDP_ENGN_MFD_TASK, CDP_ENGN_STRIP_TASK}) {
    start(task, COL350);
    d()->items[CDP_COL_I_RPM].step = 1;   // RPM shown to the unit, so that 499 can be shown
    const struct {
      float rpm;
      bool stopped;
    } cases[] = {{499, true}, {500, false}, {0, true}, {2400, false}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.rpm);
      input(30, c.rpm);
      draw();
      ASSERT_FLOAT_EQ(d()->items[CDP_COL_I_RPM].shown, c.rpm);
      const uint8_t map = c.stopped ? 6 : rec_zone(0, 3), op = c.stopped ? 6 : rec_zone(5, 0);
      const uint8_t cht = c.stopped ? 6 : rec_zone(3, 0), bus = c.stopped ? 6 : rec_zone(7, 1);
      EXPECT_EQ(d()->s_map.rngs[3].zone, map);
      EXPECT_EQ(d()->map.dial.rngs[3].zone, map);
      EXPECT_EQ(d()->s_op.rngs[0].zone, op);
      EXPECT_EQ(d()->op.dial.rngs[0].zone, op);
      EXPECT_EQ(d()->s_cht.rngs[0].zone, cht);
      EXPECT_EQ(d()->cht.bars.rngs[0].zone, cht);
      EXPECT_EQ(d()->bus.sides[0].rngs[1].zone, bus);
      EXPECT_EQ(d()->bus.sides[1].rngs[1].zone, bus);
      EXPECT_EQ(d()->s_map.rngs[2].zone, rec_zone(0, 2)) << "other bands keep their behaviour";
    }
  }
}

TEST_F(ColPage, TheColumbia400ToleratesAnOverboostForThreeSecondsAndNonePastTheLimit) {
  const float limit = 94000;
  start(CDP_ENGN_MFD_TASK, COL400);
  // Registry item 6104 of the cache: the overboost limit.
  uint32_t width = 0;
  uint8_t* at = const_cast<uint8_t*>(sys_arfrm_cnfg_field(CDP_COL_TAG_MAP_LIMIT, &width));
  ASSERT_NE(at, nullptr);
  ASSERT_GE(width, 4u);
  memcpy(at, &limit, 4);
  reopen();
  ASSERT_FLOAT_EQ(d()->ob_limit, limit);
  const float over = 90000;   // above the threshold of band 3 (84727 Pa), below the limit
  kf::set_ms(10000);
  input(30, 2500);
  input(24, over);
  draw();
  EXPECT_EQ(d()->s_map.rngs[3].zone, 6) << "tolerated";
  kf::set_ms(12999);
  input(30, 2500);
  input(24, over);
  draw();
  EXPECT_EQ(d()->s_map.rngs[3].zone, 6) << "still inside the 3000 ms";
  kf::set_ms(13000);
  input(30, 2500);
  input(24, over);
  draw();
  EXPECT_EQ(d()->s_map.rngs[3].zone, rec_zone(0, 3)) << "the window has passed";
  input(24, 50000);
  draw();
  EXPECT_EQ(d()->ob_start, -1) << "back below the threshold";
  input(24, 95000);   // past the limit: no tolerance at all
  draw();
  EXPECT_EQ(d()->s_map.rngs[3].zone, rec_zone(0, 3));
  start(CDP_ENGN_MFD_TASK, COL350);
  input(30, 2500);
  input(24, over);
  draw();
  EXPECT_EQ(d()->s_map.rngs[3].zone, rec_zone(0, 3)) << "the Columbia 350 has no overboost tolerance";
}

// ---- carbon monoxide ----

// The reports of inputs read without a packet since the given record.
std::vector<std::string> no_pkt_reports(size_t from) {
  std::vector<std::string> out;
  for (size_t i = from; i < kf::logs().size(); ++i) {
    const std::string msg(kf::logs()[i].msg, strnlen(kf::logs()[i].msg, sizeof kf::logs()[i].msg));
    if (msg.find("NO PKT") != std::string::npos) out.push_back(msg);
  }
  return out;
}

// An installation whose units do not measure the CO level (its input has no packet, so it is not
// configured) leaves the level invalid at every update without reporting the read; the alarm
// discrete still shows the box.
TEST_F(ColPage, WithoutAConfiguredCoLevelEveryUpdateLeavesItInvalidAndReportsNoRead) {
  constexpr uint32_t CO_LEVEL = 155;
  ASSERT_FALSE(iop_zok_cnfg_is_cnfgd(CO_LEVEL));
  for (uint8_t id : {COL400, COL350}) {
    SCOPED_TRACE(int(id));
    start(CDP_ENGN_MFD_TASK, id);
    cruise_inputs(*this);
    const size_t logged = kf::logs().size();
    for (int i = 0; i < 3; ++i) draw();
    EXPECT_EQ(no_pkt_reports(logged), std::vector<std::string>{});
    EXPECT_GT(d()->items[CDP_COL_I_CO].raw, 1e24f);
    if (have_dscrt(CDP_COL_DSCRT_CO)) {
      dscrt(CDP_COL_DSCRT_CO, 1);
      draw();
      EXPECT_EQ(d()->flags[CDP_COL_F_CO], 3);
      EXPECT_EQ(no_pkt_reports(logged), std::vector<std::string>{});
    }
  }
}

// ---- fuel selector ----

TEST_F(ColPage, TheFuelSelectorLightsTheSelectedTanksLampAndPointsTheStripIndicatorFiveGallonsBelow) {
  if (!have_dscrt(CDP_COL_DSCRT_LEFT) || !have_dscrt(CDP_COL_DSCRT_RIGHT) || !have_dscrt(CDP_COL_DSCRT_OFF))
    GTEST_SKIP() << "the selector discretes are not on I/O process C on this side";
  start(CDP_ENGN_MFD_TASK, COL400);
  d()->items[CDP_COL_I_LQTY].raw = 100;
  const struct {
    uint8_t l, r, off;
    uint32_t lamp_l, lamp_r;
  } cases[] = {{1, 0, 0, 0xFF00FFFFu, 0xFF000000u}, {0, 1, 0, 0xFF000000u, 0xFF00FFFFu},
               {1, 1, 0, 0xFF000000u, 0xFF000000u}, {1, 0, 1, 0xFF000000u, 0xFF000000u},
               {0, 0, 0, 0xFF000000u, 0xFF000000u}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.l) << int(c.r) << int(c.off));
    dscrt(CDP_COL_DSCRT_LEFT, c.l);
    dscrt(CDP_COL_DSCRT_RIGHT, c.r);
    dscrt(CDP_COL_DSCRT_OFF, c.off);
    draw();
    EXPECT_EQ(d()->lamps[0].clr1, c.lamp_l);
    EXPECT_EQ(d()->lamps[1].clr1, c.lamp_r);
    EXPECT_EQ(d()->lamps[0].x, 317);
    EXPECT_EQ(d()->lamps[0].y, 315);
    EXPECT_EQ(d()->s_fuel.pos[2] != nullptr, c.lamp_l == 0xFF00FFFFu);
    EXPECT_EQ(d()->s_fuel.pos[3] != nullptr, c.lamp_r == 0xFF00FFFFu);
  }
}

// ---- lean assist ----

TEST_F(ColPage, AssistZoomsOntoTheTemperaturePanelOverTenDrawsWithTheStripBesideIt) {
  start(CDP_ENGN_MFD_TASK, COL350);
  send(CDP_OP_SKEY_PRESS, CDP_COL_ROW_ASSIST);
  EXPECT_EQ(d()->lean_on, 1);
  EXPECT_FLOAT_EQ(d()->zoom.target[0], 85);
  EXPECT_FLOAT_EQ(d()->zoom.target[1], -285);
  EXPECT_FLOAT_EQ(d()->zoom.target[2], 100);
  draw();
  EXPECT_FLOAT_EQ(d()->zoom.avg[0], 8.5f);
  EXPECT_TRUE(drew("GAL REM")) << "the next draw still shows the full page";
  EXPECT_FALSE(drew("FUEL QTY GAL"));
  for (int i = 0; i < 9; ++i) draw();
  EXPECT_FLOAT_EQ(d()->zoom.avg[0], 85);
  EXPECT_FLOAT_EQ(d()->zoom.left, -285 + 127.5f);
  EXPECT_FLOAT_EQ(d()->zoom.right, -285 + 1024 - 127.5f);
  EXPECT_FLOAT_EQ(d()->zoom.bottom, 185);
  EXPECT_FLOAT_EQ(d()->zoom.top, 100 + 686 - 85);
  EXPECT_FALSE(drew("GAL REM")) << "zoomed: the gauge list is left out";
  EXPECT_TRUE(drew("EGT \x91" "F")) << "the temperature panel";
  EXPECT_TRUE(drew("FUEL QTY GAL")) << "and the strip beside it";
  EXPECT_TRUE(drew("\x05 PEAK"));
  send(CDP_OP_SKEY_PRESS, CDP_COL_ROW_ASSIST);
  EXPECT_EQ(d()->lean_on, 0);
  for (uint32_t c = 0; c < 6; ++c) EXPECT_EQ(std::string(d()->egt.bars.nums[c].text), std::string(1, char('1' + c)));
  draw();
  EXPECT_TRUE(drew("GAL REM")) << "off: the full page at once";
  EXPECT_FALSE(drew("\x05 PEAK"));
}

TEST_F(ColPage, ATitFallingTwentyDegreesFromItsPeakShowsMinus20AndLeanOnceTheFlowIsBelowThePeaksFlow) {
  start(CDP_ENGN_MFD_TASK, COL400);
  send(CDP_OP_SKEY_PRESS, CDP_COL_ROW_ASSIST);
  ASSERT_EQ(d()->tit.sides[0].marker, &d()->tit_peak[0]);
  // The flow at each peak is taken as it was read; the test puts the current flow below it by
  // raising the flow at the peak.
  iop_zok_cnfg_set_cnfgd(20);
  const struct {
    float tit;
    float peak;
    bool leaner;
    const char* text;
  } steps[] = {{800, 0, false, "RICH"}, {810, 0, false, "RICH"}, {810 - 20 / 1.8f, -20, false, "RICH"},
               {810 - 20 / 1.8f, -20, true, "LEAN"}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.tit);
    input(31, s.tit);
    input(56, s.tit);
    input(20, 0.004f);
    if (s.leaner) d()->fflow_at_tit_peak[0] = d()->fflow_at_tit_peak[1] = 0.01f;
    draw();
    const float ff = d()->items[CDP_COL_I_FF].raw;
    EXPECT_NEAR(ff, 0.004f, 1e-6) << "the flow as its input reads it";
    if (s.leaner) {
      ASSERT_LT(ff, 0.01f);
    }
    EXPECT_NEAR(d()->items[CDP_COL_I_PEAK1].raw, s.peak, 1e-3);
    EXPECT_NEAR(d()->items[CDP_COL_I_PEAK1 + 1].raw, s.peak, 1e-3);
    EXPECT_TRUE(drew(s.text));
  }
  EXPECT_FLOAT_EQ(d()->tit_peak[0], 810);
  input(31, 810 - 600 / 1.8f);
  draw();
  EXPECT_FLOAT_EQ(d()->items[CDP_COL_I_PEAK1].raw, -500) << "held at -500";
}

// ---- helpers ----

TEST(ColHelpers, TheTimeFieldShowsHoursMinutesAndSecondsOrUnderscoresWhenUnknown) {
  char t[16];
  cdp_time_fld_text(3723, t, sizeof t);
  EXPECT_STREQ(t, "1:02:03");
  cdp_time_fld_text(INT_MAX, t, sizeof t);
  EXPECT_STREQ(t, "__:__:__");
  cdp_time_fld_text(-5, t, sizeof t);
  EXPECT_STREQ(t, "__:__:__");
}

TEST_F(ColPage, TheExceedanceMonitorAlertsOncePerExcursion) {
  const cdp_gauge_rng rngs[3] = {{50, 0}, {80, 3}, {100, 12}};
  float v = 40;
  cdp_eis_exceed_ent e{};
  e.band_cnt = 3;
  e.value = &v;
  e.marks = rngs;
  e.threshold = 12;
  cdp_gauge_zone_reset(&e.zone);
  const struct {
    float v;
    bool alert;
  } steps[] = {{40, false}, {90, true}, {95, false}, {70, false}, {91, true}, {92, false}};
  for (const auto& s : steps) {
    v = s.v;
    EXPECT_EQ(cdp_eis_exceed_mon(&e, 1), s.alert) << s.v;
  }
  e.value = nullptr;
  EXPECT_FALSE(cdp_eis_exceed_mon(&e, 1)) << "no value: no alert";
  EXPECT_FALSE(cdp_eis_exceed_mon(nullptr, 1));
}

TEST_F(ColPage, TheTankDialsTickEveryFiveGallonsWithTheMaximumAddedOrReplacingTheFiftyGallonTick) {
  const struct {
    float gal;
    uint32_t marks;   // the two range ends, the 5-gal ticks and the maximum's own unless it replaced one
  } cases[] = {{40, 2 + 9 + 1}, {56, 2 + 12}, {25, 2 + 6 + 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gal);
    ctx->task_id = CDP_ENGN_MFD_TASK;
    kf::set_caller(CDP_ENGN_MFD_TASK);
    cache = cache_image(COL350);
    cache.gauge(8, 0, c.gal * 3.7854118f);
    iop_arfrm_cnfg = cache.b.data();
    reopen();
    EXPECT_EQ(d()->lfuel.dial.mark_cnt, c.marks);
    EXPECT_EQ(d()->rfuel.dial.mark_cnt, c.marks);
  }
}

TEST_F(ColPage, DeclutterHidesTheCylinderValuesAndTheFuelKeysAreTaken) {
  start(CDP_ENGN_MFD_TASK, COL400);
  cdp_skey_set_sel(ctx, CDP_COL_ROW_DCLTR, 1);
  send(CDP_OP_SKEY_PRESS, CDP_COL_ROW_DCLTR);
  EXPECT_EQ(ctx->dspch_state, CDP_DSPCH_HANDLED);
  EXPECT_EQ(d()->egt.hide_lbls, 1);
  EXPECT_EQ(d()->cht.hide_lbls, 1);
  cdp_skey_set_sel(ctx, CDP_COL_ROW_DCLTR, 0);
  send(CDP_OP_SKEY_PRESS, CDP_COL_ROW_DCLTR);
  EXPECT_EQ(d()->egt.hide_lbls, 0);
  for (uint8_t row : {CDP_COL_ROW_DEC, CDP_COL_ROW_INC, CDP_COL_ROW_RST}) {
    send(CDP_OP_SKEY_PRESS, row);
    EXPECT_EQ(ctx->dspch_state, CDP_DSPCH_HANDLED) << int(row);
  }
  send(CDP_OP_SKEY_PRESS, 60);
  EXPECT_NE(ctx->dspch_state, CDP_DSPCH_HANDLED) << "another row is not this page's";
}

// ---- texts kept apart ----

TEST_F(ColPage, NoTextOfTheFuelCalculationBoxCoversAnother) {
  et::wide_fonts();
  for (uint8_t id : {COL400, COL350}) {
    SCOPED_TRACE(int(id));
    start(CDP_ENGN_MFD_TASK, id);
    draw();
    std::vector<et::placed_text> box;
    for (const et::placed_text& t : et::texts_in(552, 262, 2000, 360))
      if (t.s != "FUEL CALC") box.push_back(t);
    for (const char* want : {"GAL REM", "ENDUR", "__:__:__", "GAL USED", "RANGE NM"}) EXPECT_TRUE(et::has(box, want)) << want;
    EXPECT_EQ(et::overlaps(box), "");
    EXPECT_GT(d()->endur.x, 732) << "moved right in these wide fonts";
    EXPECT_EQ(d()->endur_x, d()->endur.x) << "\"ENDUR\" stays centred over its time";
  }
}

// The oil dial's two halves share one face with "OIL" at its centre: no two of its texts touch.
// The titles "\x91F" and "PSI" stood centred on each other and on the bottom of "OIL", and the
// two readouts on each other ("235" and "56" read "2356").
TEST_F(ColPage, TheOilDialsTitlesAndReadoutsStandApart) {
  gt::mark_glyphs();
  uint8_t* s = gt::build_tex_store();
  for (uint32_t font = 0; font < CDP_MNGR_INTF_FNTS_CNT; ++font) {
    auto* f = reinterpret_cast<gdi_usr_fnt_rec*>(s + CDP_MNGR_INTF_FNTS_OFST) + font;
    f->width_factor = 1.2f;   // as wide as the unit's glyphs
    for (int c = 0; c < 256; ++c) f->glyph[c] = {float(c), float(c) + 0.5f, 0, 1, 0.5f};
  }
  for (uint8_t id : {COL400, COL350}) {
    SCOPED_TRACE(int(id));
    start(CDP_ENGN_MFD_TASK, id);
    input(28, 386106.9f);  // oil pressure, 56 psi
    input(29, 112.8f);     // oil temperature, 235 degrees F
    draw();
    const std::vector<et::placed_text> dial = et::texts_in(75, 15, 250, 190);
    for (const char* want : {"OIL", "\x91" "F", "PSI"}) EXPECT_TRUE(et::has(dial, want)) << want;
    EXPECT_EQ(et::overlaps(dial), "");
    EXPECT_GE(dial.size(), 5u) << "the titles, \"OIL\" and both readouts";
  }
}

// The ELECTRICAL bars' two readouts stand at the corners over their 75-pixel gauge: at their
// widest, within the records' readout ranges, each stands clear of the other ("28.0V" beside
// "28.0V" ran together).
TEST_F(ColPage, TheElectricalBarsTwoReadoutsStandApart) {
  gt::mark_glyphs();
  uint8_t* s = gt::build_tex_store();
  for (uint32_t font = 0; font < CDP_MNGR_INTF_FNTS_CNT; ++font) {
    auto* f = reinterpret_cast<gdi_usr_fnt_rec*>(s + CDP_MNGR_INTF_FNTS_OFST) + font;
    f->width_factor = 1.2f;   // as wide as the unit's glyphs
    for (int c = 0; c < 256; ++c) f->glyph[c] = {float(c), float(c) + 0.5f, 0, 1, 0.5f};
  }
  start(CDP_ENGN_MFD_TASK, COL400);
  cache.gauge(6, 0, 60);
  cache.gauge(7, 20, 32);
  cache.gauge(19, -40, 40);
  reopen();
  for (const cdp_gauge_bar* g : {&d()->alt, &d()->batt, &d()->bus}) {
    float l0 = 0, r0 = 0, l1 = 0, r1 = 0;
    cdp_engn_rdout_span(ctx, &g->sides[0].rdout, g->rdout_fmt.kind, g->rdout_fmt.unit, &l0, &r0);
    cdp_engn_rdout_span(ctx, &g->sides[1].rdout, g->rdout_fmt.kind, g->rdout_fmt.unit, &l1, &r1);
    EXPECT_LE(r0 + CDP_ENGN_TEXT_GAP, l1) << g->titles[0].text;
    EXPECT_GE(g->sides[0].rdout.size, 9.0f) << g->titles[0].text;
  }
}

// The ELECTRICAL bars' titles in the build's fonts stand inside the frame (620 to 920) by the text
// gap and apart from each other: "BUS VOLTS", centred over its gauge, stood on the frame's edge.
TEST_F(ColPage, TheElectricalBarsTitlesStandInsideTheirFrame) {
  start(CDP_ENGN_MFD_TASK, COL400);
  build_unit_tex_fonts();
  reopen();
  const cdp_gauge_bar* bars[] = {&d()->alt, &d()->batt, &d()->bus};
  float left = 620;
  for (const cdp_gauge_bar* g : bars) {
    const cdp_engn_box t = cdp_engn_txt_box(&g->titles[0]);
    EXPECT_GE(t.x0, left + CDP_ENGN_TEXT_GAP) << g->titles[0].text;
    left = t.x1;
  }
  EXPECT_LE(left + CDP_ENGN_TEXT_GAP, 920) << "BUS VOLTS ends at " << left;
}

// The elevator trim's title "TRIM" is raised above the gauge and "ELEV" stands above it, in the
// full page's column and in the strip's: "ELEV" stood 16 pixels above the gauge, on "TRIM".
TEST_F(ColPage, ElevStandsAboveTheElevatorTrimsTitle) {
  gt::mark_glyphs();
  const struct {
    uint32_t task;
    float x0, y0, x1, y1;   // the texts above the gauge
  } forms[] = {{CDP_ENGN_MFD_TASK, 940, 370, 1020, 435}, {CDP_ENGN_STRIP_TASK, 150, 440, 210, 513}};
  for (const auto& f : forms) {
    SCOPED_TRACE(f.task);
    start(f.task, COL350);
    draw();
    const std::vector<et::placed_text> above = et::texts_in(f.x0, f.y0, f.x1, f.y1);
    ASSERT_TRUE(et::has(above, "ELEV"));
    ASSERT_TRUE(et::has(above, "TRIM"));
    EXPECT_EQ(et::overlaps(above), "");
    float elev_y = 0, trim_y = 0;
    for (const et::placed_text& t : above) (t.s == "ELEV" ? elev_y : trim_y) = t.y1;
    EXPECT_LT(elev_y, trim_y) << "ELEV over TRIM";
  }
}

TEST_F(ColPage, WhereGalRemLeavesRoomEndurKeepsItsLaidOutPlace) {
  gt::mark_glyphs();
  uint8_t* s = gt::build_tex_store();
  for (uint32_t font = 0; font < CDP_MNGR_INTF_FNTS_CNT; ++font)
    (reinterpret_cast<gdi_usr_fnt_rec*>(s + CDP_MNGR_INTF_FNTS_OFST) + font)->width_factor = 0.4f;
  start(CDP_ENGN_MFD_TASK, COL400);
  EXPECT_EQ(d()->endur.x, 732);
  EXPECT_EQ(d()->endur_x, 732);
}

// The strip's bars with an installed Columbia's ranges (fuel flow 0 to 30 gal/h, oil 0 to 100
// psi and 75 to 250 F, CHT 100 to 500 F, EGT 1000 to 1900 F): each title, centred over its bar, was
// cut by the readout's box at the bar's right end ("OIL PSI", "OIL \x91F", "CHT \x91F"); measured
// in the unit's fonts (0.5 and 0.6 of a glyph's height wide) each now stands clear of its readout
// at its widest, inside the strip; the turbine inlet readouts at both ends of their bar ran into
// its title ("1400\x91F" over "TIT \x91F"), which now stands over them.
TEST_F(ColPage, TheStripsBarTitlesStandClearOfTheirReadouts) {
  constexpr float PSI = 6894.757f, GPH = 3.7854118f / 3600;
  auto f = [](float fahrenheit) { return (fahrenheit - 32) / 1.8f; };
  for (const auto& [id, width] : {std::pair<uint8_t, float>{COL400, 1.2f}, {COL350, 1.0f}, {COL350, 1.2f}}) {
    SCOPED_TRACE(int(id));
    SCOPED_TRACE(width);
    et::unit_fonts(width);
    start(CDP_ENGN_STRIP_TASK, id);
    cache.gauge(2, 0, 30 * GPH);
    cache.gauge(3, f(100), f(500));
    cache.gauge(4, f(75), f(250));
    cache.gauge(5, 0, 100 * PSI);
    cache.gauge(9, f(1000), f(1900));
    cache.gauge(10, f(1000), f(1900));
    reopen();
    for (const cdp_gauge_lin* g : {&d()->s_ff, &d()->s_op, &d()->s_ot, &d()->s_cht, &d()->s_egt})
      EXPECT_EQ(et::bar_title_fault(ctx, *g), "");
    // The turbine inlet bar's title over its two readouts, clear of both and of the oil
    // temperature bar above them.
    const cdp_gauge_lin& tit = d()->s_tit;
    const cdp_engn_box title = cdp_engn_txt_box(&tit.lbls[0]);
    for (uint32_t i = 0; i < 2; ++i) {
      const cdp_engn_box r = cdp_engn_rdout_box(ctx, &tit.rdouts[i], tit.rdout_fmt.kind, cdp_gauge_fmt_unit(&tit.rdout_fmt));
      EXPECT_FALSE(cdp_engn_boxes_meet(&title, &r)) << "TIT readout " << i;
    }
    EXPECT_GT(title.y0, d()->s_ot.y + d()->s_ot.h);
  }
}

// The full page with an installed Columbia's records and the engine unit's readings at cruise, drawn
// in the build's own fonts (degrees F): no text of the manifold pressure and RPM dials, the
// TEMPERATURE panel or the ELECTRICAL panel stands on another, and each ends inside its panel.
// Before, "19.3" and "2110" ran into their titles, the cylinders' values into each other ("1346 1372
// 1356") and the first into the scale's "1900", the two "1400" into each other and "TIT \x91F", and
// the two "28.0V" into each other ("2828.0V") and "BUS VOLTS".
TEST_F(ColPage, AtCruiseNoTextOfTheFullPagesPanelsStandsOnAnother) {
  et::build_fonts_named();
  for (uint8_t id : {23, 24}) {
    SCOPED_TRACE(int(id));
    start(CDP_ENGN_MFD_TASK, id);
    kf::ftr_set(26, 10);   // temperatures in degrees F
    install(*this, installed_columbia());
    cruise_inputs(*this);
    draw();
    draw();
    const struct {
      const char* name;
      float x0, y0, x1, y1;
      size_t least;   // the texts it shows at the least
      bool inside;    // each text ends inside it (a dial's scale labels reach its box's edges)
    } panels[] = {{"MAN IN HG", 287, 15, 502, 230, 6, false},
                  {"RPM", 522, 15, 737, 230, 6, false},
                  {"TEMPERATURE", 5, 380, 605, 670, 24, true},
                  {"ELECTRICAL", 620, 380, 920, 555, 7, false}};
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
    // The ELECTRICAL readouts at their widest end inside the frame ("BUS VOLTS", centred over its
    // gauge as laid out, reaches the frame's right edge).
    for (const cdp_gauge_bar* g : {&d()->alt, &d()->batt, &d()->bus, &d()->tit}) {
      EXPECT_GE(g->sides[0].rdout.size, CDP_ENGN_MIN_RDOUT_H) << g->titles[0].text;
      if (g == &d()->tit) continue;
      for (const cdp_gauge_bar_side& s : g->sides) {
        const cdp_engn_box b = cdp_engn_rdout_box(ctx, &s.rdout, g->rdout_fmt.kind, cdp_gauge_fmt_unit(&g->rdout_fmt));
        EXPECT_GE(b.x0, 620) << g->titles[0].text;
        EXPECT_LE(b.x1, 920) << g->titles[0].text;
      }
    }
  }
}

TEST_F(ColPage, RecordsTheDrawingOfAFullPage) {
  start(CDP_ENGN_MFD_TASK, COL400);
  record_update(*this);
}

TEST_F(ColPage, RecordsTheDrawingOfAStrip) {
  start(CDP_ENGN_STRIP_TASK, COL350);
  record_update(*this);
}

}  // namespace
