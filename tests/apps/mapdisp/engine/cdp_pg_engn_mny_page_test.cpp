// The Mooney engine page on the kernel test double, entered through the ENGINE page's
// dispatcher: what each model shows, Δ PEAK of lean assist in degrees Fahrenheit, the exceedance
// message to task 14 once per excursion, and the battery selection's titles.
#include "cdp_pg_engn_mny_page.h"

#include "engn_page_fixture.h"
#include "cdp_engn_lay.h"
#include "engn_text_boxes.h"
#include "mem_usr_share.h"
#include "unit_tex_fonts.h"

namespace {

using namespace engn_test;
constexpr uint8_t M20M = 15, M20R = 16, M20TN = 25;

class MnyPage : public EngnPage {
 public:
  cdp_mny_data* d() const { return cdp_pg_engn_mny_data(page); }
  void SetUp() override {
    EngnPage::SetUp();
    kf::set_msg_size(CDP_MNY_EXCEED_TASK, 204);
  }
  void TearDown() override {
    const uint8_t zero = 0;
    kf::var_set(33, &zero, 1);
    usr_set_put_2022(0);
    EngnPage::TearDown();
  }
  uint32_t sent_to_14() {
    uint32_t n = 0;
    for (size_t i = 0; i < kf::queued(CDP_MNY_EXCEED_TASK); ++i) {
      const kf::bytes m = kf::queue_at(CDP_MNY_EXCEED_TASK, i);
      if (m.size() >= 8 && (m[0] | m[1] << 8 | m[2] << 16 | m[3] << 24) == CDP_MNY_OP_EXCEED) ++n;
    }
    return n;
  }
};

TEST_F(MnyPage, TheM20rShowsEgtBarsAndThirteenEntriesTheOthersTheTitAndFourteen) {
  for (uint8_t id : {M20M, M20R, M20TN}) {
    SCOPED_TRACE(int(id));
    start(CDP_ENGN_STRIP_TASK, id);
    ASSERT_NE(d(), nullptr);
    EXPECT_EQ(page->w, 210);
    EXPECT_EQ(page->tick_reload, 125 / TEST_TICK_MS);
    EXPECT_EQ(d()->has_tit, id != M20R);
    EXPECT_EQ(d()->exceed_cnt, id == M20R ? 13u : 14u);
    EXPECT_EQ(d()->lean.cyls, id == M20R ? 6 : 1) << "lean assist on the TIT alone";
    draw();
    EXPECT_EQ(drew("EGT \x91" "F"), id == M20R);
    EXPECT_EQ(drew("TIT \x91" "F"), id != M20R);
    EXPECT_EQ(drew("FUEL PSI"), id == M20M);
    start(CDP_ENGN_MFD_TASK, id);
    EXPECT_EQ(d()->flags[CDP_MNY_F_TIT], id == M20R ? 0 : 3);
    draw();
    EXPECT_EQ(drew("TIT \x91" "F"), id != M20R) << "the full page's TIT scale";
    EXPECT_EQ(drew("FUEL"), id == M20M);
    for (const char* t : {"TEMPERATURE", "ELECTRICAL", "FUEL CALC", "ENGINE HOURS", "ENDURANCE", "CHT \x91" "F"})
      EXPECT_TRUE(drew(t)) << t;
  }
}

TEST_F(MnyPage, DeltaPeakIsTheDropFromThePeakInFahrenheitDownToMinus900) {
  start(CDP_ENGN_MFD_TASK, M20R);
  send(CDP_ENGN_OP_ASSIST);
  ASSERT_EQ(d()->assist, CDP_MNY_ASSIST);
  EXPECT_EQ(d()->flags[CDP_MNY_F_PEAK], 3);
  const struct {
    float egt, want;
  } steps[] = {{900, 0}, {650, -450}, {300, -900}, {100, -900}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.egt);
    for (uint32_t c = 0; c < 6; ++c) input(14 + c, s.egt);
    draw();
    EXPECT_NEAR(d()->items[CDP_MNY_I_PEAK].raw, s.want, 0.01f);
  }
  send(CDP_ENGN_OP_ASSIST);
  EXPECT_EQ(d()->flags[CDP_MNY_F_PEAK], 0);
}

TEST_F(MnyPage, EnteringAWarningZoneTellsTask14OnceWhileRunningOutsideTheEngineView) {
  start(CDP_ENGN_STRIP_TASK, M20R);
  const uint8_t run = 1;
  kf::var_set(33, &run, 1);
  send(CDP_ENGN_OP_PAGE_MODE, cdp_ENGN_PG_MODE_LEAN);
  // The RPM entry compares with GAUGE1's bands, behaviours 1 to 4 from 700 RPM up: the threshold
  // 10 is met by a band of behaviour 10 and above, which the fixture's record lacks.
  cdp_eis_exceed_ent& rpm = d()->exceed[0];
  static const cdp_gauge_rng bands[3] = {{2000, 0}, {2600, 3}, {2800, 12}};
  rpm.marks = bands;
  rpm.band_cnt = 3;
  d()->items[CDP_MNY_I_RPM].step = 1;
  const struct {
    float rpm;
    uint32_t sent;
  } steps[] = {{1500, 0}, {2700, 1}, {2750, 1}, {2700, 1}, {2300, 1}, {2700, 2}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.rpm);
    input(30, s.rpm);
    draw();
    EXPECT_EQ(sent_to_14(), s.sent);
  }
  const kf::bytes m = kf::queue_at(CDP_MNY_EXCEED_TASK, 0);
  ASSERT_GE(m.size(), 8u);
  EXPECT_EQ(m[4] | m[5] << 8 | m[6] << 16 | m[7] << 24, 0) << "the second word";
  // In the ENGINE view, or while the system is not running, nothing is sent.
  for (const auto& c : {std::pair<uint8_t, uint8_t>{cdp_ENGN_PG_MODE_DFLT, 1}, {cdp_ENGN_PG_MODE_FUEL, 0}}) {
    send(CDP_ENGN_OP_PAGE_MODE, c.first);
    kf::var_set(33, &c.second, 1);
    const uint32_t before = sent_to_14();
    input(30, 2300);
    draw();
    input(30, 2700);
    draw();
    EXPECT_EQ(sent_to_14(), before);
  }
}

TEST_F(MnyPage, AFullQueueOfTask14DropsTheMessageWithoutWaiting) {
  start(CDP_ENGN_STRIP_TASK, M20R);
  const uint8_t run = 1;
  kf::var_set(33, &run, 1);
  send(CDP_ENGN_OP_PAGE_MODE, cdp_ENGN_PG_MODE_LEAN);
  static const cdp_gauge_rng bands[3] = {{2000, 0}, {2600, 3}, {2800, 12}};
  d()->exceed[0].marks = bands;
  d()->exceed[0].band_cnt = 3;
  d()->items[CDP_MNY_I_RPM].step = 1;
  kf::clear_sends();
  kf::inject_send(16);   // task 14's queue is full: the send times out at once
  input(30, 2700);
  draw();
  EXPECT_EQ(d()->exceed_sent, 0u);
  EXPECT_EQ(sent_to_14(), 0u);
  EXPECT_EQ(ctx->dspch_state, CDP_DSPCH_HANDLED) << "the update goes on";
  bool seen = false;
  for (const kf::sent& s : kf::sends()) {
    if (s.kind != kf::sent::MSG || s.to != CDP_MNY_EXCEED_TASK) continue;
    seen = true;
    EXPECT_EQ(s.timeout, 0) << "no waiting for task 14";
    EXPECT_EQ(s.mode, 1u) << "at the back";
  }
  EXPECT_TRUE(seen);
}

TEST_F(MnyPage, BatteryOneSelectedTitlesTheElectricalBoxes) {
  if (!have_dscrt(CDP_MNY_DSCRT_BATT1)) GTEST_SKIP() << "discrete 97 is not on I/O process C on this side";
  start(CDP_ENGN_MFD_TASK, M20TN);
  for (uint8_t on : {1, 0}) {
    dscrt(CDP_MNY_DSCRT_BATT1, on);
    draw();
    EXPECT_EQ(std::string(d()->volts.titles[0].text), on ? "VOLTS1" : "VOLTS2");
    EXPECT_EQ(std::string(d()->amps.titles[0].text), on ? "BAT1 AMPS" : "BAT2 AMPS");
    EXPECT_EQ(std::string(d()->s_volts.titles[0].text), on ? "VOLTS1" : "VOLTS2");
    EXPECT_TRUE(drew(on ? "BAT1 AMPS" : "BAT2 AMPS"));
  }
}

// The oil dial's two halves share one face under "OIL", and on the M20M the fuel flow's and fuel
// pressure's under "FUEL": no two of a face's texts touch. Centred, as a whole dial has it, each
// half's title stood on the other's ("\x91F" on "PSI", "GPH" on "PSI").
TEST_F(MnyPage, TheHalfDialsTitlesStandApartOnTheirFaces) {
  et::wide_fonts();
  for (uint8_t id : {M20M, M20R}) {
    SCOPED_TRACE(int(id));
    start(CDP_ENGN_MFD_TASK, id);
    draw();
    const std::vector<et::placed_text> oil = et::texts_in(10, 245, 225, 460);
    for (const char* want : {"OIL", "\x91" "F", "PSI"}) EXPECT_TRUE(et::has(oil, want)) << want;
    EXPECT_EQ(et::overlaps(oil), "");
    if (id != M20M) continue;
    const std::vector<et::placed_text> fuel = et::texts_in(245, 245, 460, 460);
    for (const char* want : {"FUEL", "GPH", "PSI"}) EXPECT_TRUE(et::has(fuel, want)) << want;
    EXPECT_EQ(et::overlaps(fuel), "");
  }
}

// The ELECTRICAL, FUEL CALC and ENGINE HOURS frames of the right column: no two of their texts
// touch and no text stands on a frame's foot. At their places "ENDURANCE" and its time stood on
// GAL REM's line, and BAT AMPS and RANGE NM on their frames' feet.
TEST_F(MnyPage, TheRightColumnsTextsStandApartInsideTheirFrames) {
  et::unit_fonts(et::WIDE_FONTS);
  for (uint8_t id : {M20M, M20R}) {
    SCOPED_TRACE(int(id));
    start(CDP_ENGN_MFD_TASK, id);
    input(4, 28.0f);   // bus volts
    input(3, 5);       // battery amps
    draw();
    const std::vector<et::placed_text> col = et::texts_in(830, 395, 1020, 686);
    for (const char* want : {"GAL REM", "ENDURANCE", "__:__:__", "RANGE NM"}) EXPECT_TRUE(et::has(col, want)) << want;
    EXPECT_TRUE(et::has(col, "BAT1 AMPS") || et::has(col, "BAT2 AMPS"));
    EXPECT_EQ(et::overlaps(col), "");
    // Each frame's foot under the texts of its last line, as the unit's fonts measure them, and
    // clear of the title of the frame under it.
    const struct {
      uint32_t frame;
      const cdp_gauge_tri* last;
    } feet[] = {{CDP_MNY_FR_ELEC, &d()->amps}, {CDP_MNY_FR_FUEL, &d()->range}, {CDP_MNY_FR_HOURS, &d()->hours_box}};
    for (const auto& ft : feet) {
      const cdp_mny_frame& f = d()->frames[ft.frame];
      const cdp_gauge_tri& g = *ft.last;
      const cdp_engn_box title = cdp_engn_txt_box(&g.titles[0]);
      const cdp_engn_box rdout = cdp_engn_rdout_box(ctx, &g.rdouts[0], g.rdout_fmt.kind, g.rdout_fmt.unit);
      EXPECT_GE(f.y + f.h, std::max(title.y1, rdout.y1) + CDP_ENGN_TEXT_GAP) << "frame " << ft.frame;
      if (ft.frame + 1 < CDP_MNY_FRAMES) {
        EXPECT_LT(f.y + f.h, d()->frames[ft.frame + 1].y - CDP_MNY_LBL_H / 2);
      }
    }
  }
}

// "ENDURANCE" and its time share a line 170 pixels wide: where the time at its widest reaches the
// label, it takes the largest height down to 9 at which the two stand apart.
TEST_F(MnyPage, TheEnduranceStandsApartFromItsLabel) {
  const struct {
    float width;
    bool smaller;
  } cases[] = {{1.2f, false}, {1.6f, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    et::unit_fonts(c.width);
    start(CDP_ENGN_MFD_TASK, M20R);
    const gdi_text_plc plc = {CDP_MNY_ENDUR_LBL_X, d()->endur_lbl_y, CDP_MNY_LBL_FONT, CDP_MNY_LBL_H, 0, 0, 0, 1, 0};
    const cdp_engn_box lbl = cdp_engn_text_box("ENDURANCE", &plc), time = cdp_engn_time_box(&d()->endur);
    EXPECT_FALSE(cdp_engn_boxes_meet(&lbl, &time));
    EXPECT_EQ(d()->endur.height < 15, c.smaller);
    EXPECT_GE(d()->endur.height, 9);
  }
}

// The strip's dials with the engine running at cruise (19.3 inHg, 2110 rpm): each readout, moved
// up inside its dial's box, stood on the dial's title ("19.3" on "MAN IN", the RPM readout's box
// on "RPM"). Measured in the unit's fonts, each title now stands over its readout at its widest,
// under the dial's hub, and the readout inside the dial's box.
TEST_F(MnyPage, TheStripsDialReadoutsStandUnderTheirTitles) {
  et::unit_fonts(et::WIDE_FONTS);
  for (uint8_t id : {M20M, M20R}) {
    SCOPED_TRACE(int(id));
    start(CDP_ENGN_STRIP_TASK, id);
    input(24, 65358);   // manifold pressure, Pa
    input(30, 2110);    // engine speed
    draw();
    const struct {
      const char* title;
      const cdp_gauge_dial* dial;
      float y1;
    } dials[] = {{"MAN IN", &d()->s_map.dial, 117}, {"RPM", &d()->s_rpm.dial, 266}};
    for (const auto& g : dials) {
      SCOPED_TRACE(g.title);
      EXPECT_TRUE(drew(g.title));
      const cdp_engn_box title = cdp_engn_txt_box(&g.dial->lbls[0]);
      const cdp_engn_box rdout = cdp_engn_rdout_box(ctx, &g.dial->rdout, g.dial->rdout_fmt.kind,
                                                    cdp_gauge_fmt_unit(&g.dial->rdout_fmt));
      EXPECT_FALSE(cdp_engn_boxes_meet(&title, &rdout)) << title.y1 << " against " << rdout.y0;
      EXPECT_GT(title.y0, g.dial->main.cy);
      EXPECT_LE(rdout.y1, g.y1);
    }
  }
}

// The ranges of an installed Mooney engine in storage units: manifold pressure 10 to 30 inHg,
// 0 to 2800 rpm, 0 to 35 psi of fuel pressure, 0 to 30 gal/h, 0 to 100 psi and 75 to 250 F of oil,
// TIT 1000 to 1800 F, EGT 1000 to 1700 F, CHT 100 to 500 F, the bus 20 to 32 V and the battery
// -40 to 40 A.
void mooney_ranges(engn_test::cache_image& c) {
  constexpr float PSI = 6894.757f, GPH = 3.7854118f / 3600;
  auto f = [](float fahrenheit) { return (fahrenheit - 32) / 1.8f; };
  const struct {
    uint32_t n;
    float lo, hi;
  } r[] = {{0, 33863.89f, 101591.67f}, {1, 0, 2800},       {3, 0, 35 * PSI},      {4, 0, 30 * GPH},
           {5, 0, 100 * PSI},          {6, f(75), f(250)}, {7, f(1000), f(1800)}, {8, f(1000), f(1700)},
           {9, f(100), f(500)},        {10, 20, 32},       {11, -40, 40}};
  for (const auto& g : r) c.gauge(g.n, g.lo, g.hi);
}

// The ENGINE view's bars: each title, centred over its bar, ran under the readout at the bar's
// right end ("OIL PSI" under "60.0 PSI"); measured in the unit's fonts, each stands clear of its
// readout at its widest and starts no further left than its bar, the readout smaller where the
// line is too short for both (in fonts 0.5 and 0.6 of a glyph's height wide).
TEST_F(MnyPage, TheStripsBarTitlesStandClearOfTheirReadouts) {
  for (const auto& [id, width] : {std::pair{M20M, 1.2f}, {M20R, 1.0f}, {M20TN, 1.2f}}) {
    SCOPED_TRACE(int(id));
    SCOPED_TRACE(width);
    et::unit_fonts(width);
    start(CDP_ENGN_STRIP_TASK, id);
    mooney_ranges(cache);
    reopen();
    for (const cdp_gauge_lin* g : {&d()->s_ff, &d()->s_fp, &d()->s_op, &d()->s_ot, &d()->s_cht, &d()->s_egt})
      EXPECT_EQ(et::bar_title_fault(ctx, *g), "");
  }
}

// With no range known (no fuel flow, no ground speed) RANGE NM shows its invalid dashes: the
// unknown -1 m, rounded to the one-mile step, read "-0".
TEST_F(MnyPage, AnUnknownRangeShowsDashesNotANegativeZero) {
  for (uint8_t id : {M20M, M20R}) {
    SCOPED_TRACE(int(id));
    start(CDP_ENGN_MFD_TASK, id);
    draw();
    draw();
    const std::vector<std::string> t = texts();
    for (const std::string& s : t) EXPECT_NE(s.rfind("-", 0), 0u) << "a negative number drawn: " << s;
    // The box draws its title, then its value: dashes before the unit's glyph.
    const auto at = std::find(t.begin(), t.end(), "RANGE NM");
    ASSERT_NE(at, t.end());
    ASSERT_NE(at + 1, t.end());
    EXPECT_EQ(at[1].rfind("___", 0), 0u) << "RANGE NM shows " << at[1];
  }
}

TEST_F(MnyPage, RecordsTheDrawingOfAFullPage) {
  start(CDP_ENGN_MFD_TASK, M20TN);
  record_update(*this);
}

TEST_F(MnyPage, RecordsTheDrawingOfAStrip) {
  start(CDP_ENGN_STRIP_TASK, M20R);
  record_update(*this);
}

// RANGE NM in the build's fonts, its readout at its widest (the underscores while no range is
// known), for an installed Mooney's range of 0 to 2000 NM: the readout stands clear of its title,
// at the scale labels' size or more; at its place the underscores ran into "NM".
TEST_F(MnyPage, RangeNmsReadoutStandsClearOfItsTitle) {
  for (uint8_t id : {M20M, M20R}) {
    SCOPED_TRACE(int(id));
    start(CDP_ENGN_MFD_TASK, id);
    build_unit_tex_fonts();
    cache.gauge(17, 0, 2000 * 1852.0f);
    reopen();
    const cdp_gauge_tri& g = d()->range;
    const cdp_engn_box t = cdp_engn_txt_box(&g.titles[0]);
    const cdp_engn_box r = cdp_engn_rdout_box(ctx, &g.rdouts[0], g.rdout_fmt.kind, cdp_gauge_fmt_unit(&g.rdout_fmt));
    EXPECT_FALSE(cdp_engn_boxes_meet(&t, &r)) << "title to " << t.x1 << ", readout from " << r.x0;
    EXPECT_GE(g.rdouts[0].size, CDP_ENGN_MIN_RDOUT_H);
  }
}

// The strip's VOLTS and BAT AMPS boxes over the rudder trim, in the build's fonts, with the readouts
// at their widest, for the test records and for an installed Mooney's ranges: each title and
// readout stand apart, the two rows and "RUDDER TRIM" stand the text gap apart, and the rows stay
// under the M20M SYSTEM view's exhaust-gas bar. At their places "BAT1 AMPS" ran under its readout,
// the readouts' boxes touched and "RUDDER TRIM" stood on the AMPS row.
TEST_F(MnyPage, TheStripsElectricalBoxesStandApartAboveTheRudderTrim) {
  for (bool installed : {false, true})
    for (uint8_t id : {M20M, M20R}) {
      SCOPED_TRACE(std::to_string(id) + (installed ? " installed ranges" : " test records"));
      start(CDP_ENGN_STRIP_TASK, id);
      build_unit_tex_fonts();
      if (installed) {
        cache.gauge(10, 0, 32);     // volts
        cache.gauge(11, -60, 60);   // amperes
      }
      reopen();
      std::vector<std::pair<std::string, cdp_engn_box>> texts;
      for (const cdp_gauge_tri* g : {&d()->s_volts, &d()->s_amps}) {
        const cdp_engn_box t = cdp_engn_txt_box(&g->titles[0]);
        const cdp_engn_box r = cdp_engn_rdout_box(ctx, &g->rdouts[0], g->rdout_fmt.kind, cdp_gauge_fmt_unit(&g->rdout_fmt));
        texts.push_back({g->titles[0].text, t});
        texts.push_back({std::string(g->titles[0].text) + "'s readout", r});
        EXPECT_GE(g->rdouts[0].size, CDP_ENGN_MIN_RDOUT_H);
        EXPECT_LE(r.x1, 150) << "inside the strip's first column";
        EXPECT_GE(t.y0, 604 + CDP_ENGN_TEXT_GAP / 2) << "under the M20M SYSTEM view's bar";
      }
      texts.push_back({"RUDDER TRIM", cdp_engn_txt_box(&d()->s_rudder.lbls[0])});
      for (size_t i = 0; i < texts.size(); ++i)
        for (size_t j = i + 1; j < texts.size(); ++j)
          EXPECT_FALSE(cdp_engn_boxes_meet(&texts[i].second, &texts[j].second))
              << texts[i].first << " " << texts[i].second.x0 << ".." << texts[i].second.x1 << " x " << texts[i].second.y0
              << ".." << texts[i].second.y1 << " meets " << texts[j].first << " " << texts[j].second.x0 << ".."
              << texts[j].second.x1 << " x " << texts[j].second.y0 << ".." << texts[j].second.y1;
    }
}

}  // namespace
