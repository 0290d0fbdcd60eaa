// The experimental-airframe engine page on the kernel test double, entered through the ENGINE
// page's dispatcher: the strip's rows by the configured inputs, the full-tank mark, the stacking,
// the engine-off zone inhibit, the demonstration values, the full page's positions and lean
// assist on the two TITs with its zoom.
#include "cdp_pg_engn_exp_page.h"

#include "engn_page_fixture.h"
#include "engn_text_boxes.h"
#include "gdi_draw_util.h"
#include "gdi_usr_util.h"
#include "mem_usr_share.h"
#include "unit_tex_fonts.h"

namespace {

using namespace engn_test;
constexpr uint8_t EXP = 27;
constexpr float GAL = 3.7854118f;

class ExpPage : public EngnPage {
 public:
  cdp_exp_data* d() const { return cdp_pg_engn_exp_data(page); }
  void TearDown() override {
    iop_zok_cnfg_init();
    const uint8_t mode = 1;
    kf::var_set(28, &mode, 1);
    EngnPage::TearDown();
  }
};

TEST(ExpStack, RowsKeepTheirHeightsAndGapsAndShareTheRestInDisplayOrder) {
  cdp_gauge_stack_row r[3] = {{0, 2, 0, 2, 7, 0, 135, 20, 5, 5, 1}, {0, 0, 0, 2, 7, 0, 135, 40, 0, 0, 1},
                              {0, 1, 0, 2, 7, 0, 135, 10, 0, 0, 0}};
  // 100 pixels, rows 20 + 10 and 40 tall: 30 left over one space.
  const float spacing = cdp_gauge_stack_rows(r, 3, 0, 100);
  EXPECT_FLOAT_EQ(spacing, 30);
  EXPECT_FLOAT_EQ(r[1].y, 0) << "first in display order";
  EXPECT_FLOAT_EQ(r[0].y, 40 + 30 + 5) << "after the first and the spacing, past its gap";
  EXPECT_FLOAT_EQ(cdp_gauge_stack_rows(nullptr, 3, 0, 100), 0);
  cdp_gauge_stack_row one = {0, 0, 0, 2, 7, 0, 135, 20, 0, 0, 1};
  EXPECT_FLOAT_EQ(cdp_gauge_stack_rows(&one, 1, 10, 100), 0) << "one row: no spacing";
  EXPECT_FLOAT_EQ(one.y, 10);
}

TEST(ExpFullTank, ATankNotAMultipleOfTenGallonsGetsAMarkAtTheNextFiveGallons) {
  const struct {
    float gal, mark_gal;
  } cases[] = {{30, 0}, {32, 35}, {90, 0}, {92, 95}, {25, 30}, {40, 0}, {0, 0}, {-5, 0}};
  for (const auto& c : cases)
    EXPECT_NEAR(cdp_pg_engn_exp_full_tank(c.gal * GAL), c.mark_gal * GAL, 1e-3) << c.gal;
  EXPECT_EQ(cdp_pg_engn_exp_full_tank(std::numeric_limits<float>::quiet_NaN()), 0);
  EXPECT_EQ(cdp_pg_engn_exp_full_tank(9.9e24f), 0);
}

TEST_F(ExpPage, WithoutOptionalInputsTheStripHasEightRowsAndNoSeparatorWithTitTheDoubleBarStandsBetween) {
  for (bool tit : {false, true}) {
    SCOPED_TRACE(tit);
    iop_zok_cnfg_init();
    if (tit) iop_zok_cnfg_set_cnfgd(31);
    start(CDP_ENGN_STRIP_TASK, EXP);
    ASSERT_NE(d(), nullptr);
    EXPECT_EQ(page->w, 210);
    EXPECT_EQ(d()->row_cnt, tit ? 9u : 8u);
    EXPECT_FLOAT_EQ(d()->sep_y, 687) << "no trim row: no separator across";
    EXPECT_EQ(d()->flags[CDP_EXP_F_TIT], tit ? 3 : 0);
    EXPECT_EQ(d()->flags[CDP_EXP_F_TRIM], 0);
    if (tit) {
      EXPECT_GT(d()->rows[7].y, d()->rows[6].y) << "below EGT";
      EXPECT_LT(d()->rows[7].y, d()->rows[8].y) << "above CHT";
      EXPECT_FLOAT_EQ(d()->s_tit.y, d()->rows[7].y - 15) << "raised 15 pixels";
    } else {
      EXPECT_EQ(d()->rows[7].enabled, 0);
      EXPECT_GT(d()->rows[8].y, d()->rows[6].y) << "CHT moves up under EGT";
    }
    EXPECT_LE(d()->rows[8].y + d()->rows[8].h, 676.01f) << "the rows fill 10 to 676";
    draw();
    EXPECT_EQ(drew("TIT \x91" "F"), tit);
    for (const char* t : {"MAN IN", "RPM", "FUEL QTY GAL", "FFLOW GPH", "OIL PSI", "EGT \x91" "F", "CHT \x91" "F"})
      EXPECT_TRUE(drew(t)) << t;
    start(CDP_ENGN_MFD_TASK, EXP);
    EXPECT_FLOAT_EQ(d()->egt.x, tit ? 523 : 543);
    EXPECT_FLOAT_EQ(d()->cht.x, tit ? 844 : 824);
  }
  iop_zok_cnfg_init();
  iop_zok_cnfg_set_cnfgd(112);   // aileron trim: a trim row and the separator above it
  start(CDP_ENGN_STRIP_TASK, EXP);
  EXPECT_EQ(d()->row_cnt, 9u);
  EXPECT_LT(d()->sep_y, d()->rows[9].y);
  EXPECT_GT(d()->sep_y, d()->rows[8].y);
}

TEST_F(ExpPage, BelowFiveHundredRpmTheEighteenZoneStatesAreHeldNeutral) {
  start(CDP_ENGN_MFD_TASK, EXP);
  d()->items[CDP_EXP_I_RPM].step = 1;
  for (cdp_gauge_zone_st* z : d()->inhibit_st) ASSERT_NE(z, nullptr);
  const struct {
    float rpm;   // the RPM input, or 9.9e24 for an unreadable one
    bool held;
  } cases[] = {{499, true}, {499, true}, {500, false}, {0, true}, {INV, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rpm);
    input(30, c.rpm == INV ? std::numeric_limits<float>::quiet_NaN() : c.rpm);
    draw();   // the shown RPM of this update is taken at the next
    draw();
    for (cdp_gauge_zone_st* z : d()->inhibit_st) {
      EXPECT_EQ(z->hold, c.held ? 1 : 0);
      if (c.held) {
        EXPECT_EQ(z->zone, 6u);
      }
    }
  }
}

TEST_F(ExpPage, TheDemonstrationModeShowsTheFixedValuesWithTheLiveFuelFigures) {
  start(CDP_ENGN_MFD_TASK, EXP);
  const uint8_t demo = 4;
  kf::var_set(28, &demo, 1);
  draw();
  const cdp_engn_item* it = d()->items;
  EXPECT_FLOAT_EQ(it[CDP_EXP_I_MAP].raw, 93464.27f);
  EXPECT_FLOAT_EQ(it[CDP_EXP_I_RPM].raw, 2300);
  EXPECT_FLOAT_EQ(it[CDP_EXP_I_FF].raw, 0.0110408f);
  EXPECT_FLOAT_EQ(it[CDP_EXP_I_TIT1].raw, 648.89f);
  EXPECT_FLOAT_EQ(it[CDP_EXP_I_TIT1 + 1].raw, 690.56f);
  EXPECT_FLOAT_EQ(it[CDP_EXP_I_EGT1 + 3].raw, 898.89f);
  EXPECT_FLOAT_EQ(d()->peak_tit[1], 690.556f);
  // Fuel remaining and used are the live ones, not the table's 3.7854 L.
  const float rem = fuel_get_rmng();
  EXPECT_EQ(it[CDP_EXP_I_REM].raw, std::isfinite(rem) && rem != INV ? rem : INV);
  EXPECT_EQ(std::string(d()->s_egt.ptrs[0].text), "4");
  EXPECT_EQ(std::string(d()->s_cht.ptrs[0].text), "4");
}

TEST_F(ExpPage, DeltaPeakStaysWithinMinus500AndZeroAndTheZoomArrivesAfterTenDraws) {
  iop_zok_cnfg_set_cnfgd(31);
  start(CDP_ENGN_MFD_TASK, EXP);
  ASSERT_EQ(d()->tit_present, 1);
  send(CDP_OP_SKEY_PRESS, CDP_EXP_ROW_ASSIST);
  EXPECT_EQ(d()->assist, CDP_EXP_ASSIST);
  EXPECT_FLOAT_EQ(d()->zoom.target[0], 95);
  EXPECT_FLOAT_EQ(d()->zoom.target[1], d()->col_ofst);
  const float tits[] = {700, 750, 740, 750 - 600 / 1.8f, 760};
  for (float t : tits) {
    input(31, t);
    input(56, t);
    draw();
    const float p = d()->items[CDP_EXP_I_PEAK1].raw;
    EXPECT_LE(p, 0) << t;
    EXPECT_GE(p, -500) << t;
  }
  EXPECT_FLOAT_EQ(d()->peak_tit[0], 760);
  for (int i = 0; i < 10; ++i) draw();
  EXPECT_FLOAT_EQ(d()->zoom.avg[0], 95);
  EXPECT_EQ(d()->flags[CDP_EXP_F_FULL_PEAK], 3) << "the full page's box while zoomed";
  EXPECT_TRUE(drew("FUEL QTY GAL")) << "the strip's ENGINE column over the left edge";
  EXPECT_FALSE(drew("ELECTRICAL"));
  send(CDP_ENGN_OP_PAGE_MODE, cdp_ENGN_PG_MODE_DFLT);
  EXPECT_EQ(d()->assist, CDP_EXP_AUTO);
  usr_set_put_2022(0);
}

TEST_F(ExpPage, AnUnknownEnduranceShowsInvalidUnderTitlesInNoZoneColour) {
  // Without fuel flow the endurance is unknown: the ENDUR boxes of the full page and of the
  // strip's SYSTEM view get the time box's invalid time, so their titles stay white on nothing,
  // whatever zone the top of the record's range has.
  start(CDP_ENGN_MFD_TASK, EXP);
  ASSERT_EQ(fuel_calc_endurance(), INT_MAX);
  draw();
  EXPECT_EQ(d()->endur_u, 0x7FFFFFFFu);
  EXPECT_TRUE(drew("ENDUR"));
  EXPECT_EQ(d()->calc_endur.titles[0].txt_clr, 0xFFFFFFFFu);
  EXPECT_EQ(d()->calc_endur.titles[0].box_clr, 0u);
  start(CDP_ENGN_STRIP_TASK, EXP);
  send(CDP_ENGN_OP_PAGE_MODE, cdp_ENGN_PG_MODE_FUEL);
  draw();
  EXPECT_TRUE(drew("ENDUR")) << "the SYSTEM view's box";
  EXPECT_EQ(d()->y_endur.titles[0].txt_clr, 0xFFFFFFFFu);
  EXPECT_EQ(d()->y_endur.titles[0].box_clr, 0u);
  usr_set_put_2022(0);
}

// Without a ground speed or a fuel flow the economy is unknown (-1): the MPG boxes of the full page
// and of the strip's SYSTEM view show their invalid dashes as the RANGE NM boxes do, never a
// converted "-0.0".
TEST_F(ExpPage, AnUnknownEconomyShowsDashesNotANegativeNumber) {
  for (uint32_t task : {CDP_ENGN_MFD_TASK, CDP_ENGN_STRIP_TASK}) {
    SCOPED_TRACE(task);
    start(task, EXP);
    if (task == CDP_ENGN_STRIP_TASK) send(CDP_ENGN_OP_PAGE_MODE, cdp_ENGN_PG_MODE_FUEL);
    draw();
    ASSERT_TRUE(drew("MPG"));
    ASSERT_TRUE(drew("RANGE NM"));
    const std::vector<std::string> t = texts();
    for (const std::string& s : t) EXPECT_NE(s.rfind("-", 0), 0u) << "a negative number drawn: " << s;
    // Each box draws its title, then its value: dashes before the unit's glyph.
    for (const char* title : {"RANGE NM", "MPG"}) {
      const auto at = std::find(t.begin(), t.end(), title);
      ASSERT_NE(at, t.end()) << title;
      ASSERT_NE(at + 1, t.end()) << title;
      EXPECT_EQ(at[1].rfind("___", 0), 0u) << title << " shows " << at[1];
    }
  }
  // The full page's last row of FUEL CALC, measured in the build's fonts, ends above the frame's
  // foot, with room for its invalid form's underscores under the line: at the row's own place the
  // title stood on the foot and the underscores under it.
  build_unit_tex_fonts();
  start(CDP_ENGN_MFD_TASK, EXP);
  const cdp_gauge_tri& mpg = d()->calc[3];
  ASSERT_STREQ(mpg.titles[0].text, "MPG");
  const gdi_text_plc plc = {mpg.titles[0].x, mpg.titles[0].y, gdi_get_fnt_for_hght(mpg.titles[0].size),
                            mpg.titles[0].size, 0, 0, mpg.titles[0].fx, mpg.titles[0].fy, 0};
  gdi_text_lay lay{};
  gdi_text_place(mpg.titles[0].text, &plc, &lay, true);
  // The text placement's frame of a text has 2 blank rows at each side.
  EXPECT_LE(lay.box_y + lay.box_h - 2 + 3, CDP_EXP_CALC_TOP + CDP_EXP_CALC_H) << "the title";
  EXPECT_FLOAT_EQ(mpg.rdouts[0].y, mpg.titles[0].y) << "the value on the title's line";
  EXPECT_GT(d()->calc[0].titles[0].y - 15, CDP_EXP_CALC_TOP + 12) << "the first row under the frame's title";
  usr_set_put_2022(0);
}

// The oil temperature's and pressure's half dials share one face: their titles stand apart.
// Centred, as a whole dial has it, "\x91F" stood on "PSI".
TEST_F(ExpPage, TheOilHalfDialsTitlesStandApart) {
  et::wide_fonts();
  start(CDP_ENGN_MFD_TASK, EXP);
  draw();
  const std::vector<et::placed_text> oil = et::texts_in(250, 250, 465, 465);
  for (const char* want : {"\x91" "F", "PSI"}) EXPECT_TRUE(et::has(oil, want)) << want;
  EXPECT_EQ(et::overlaps(oil), "");
}

TEST_F(ExpPage, RecordsTheDrawingOfAFullPage) {
  start(CDP_ENGN_MFD_TASK, EXP);
  record_update(*this);
}

TEST_F(ExpPage, RecordsTheDrawingOfAStrip) {
  start(CDP_ENGN_STRIP_TASK, EXP);
  record_update(*this);
}

}  // namespace
