// The 3D HSI and its bearings on the kernel test double, stepped at its 25 Hz draw rate: the
// turn-rate trend and its arrows, the heading readout's hysteresis, the deviation bar, the
// cross-track readout, the source colour, the bright rose, the bearing texts, and a field whose
// create message never came.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "cdp_fld_3d_hsi.h"
#include "fld3d_test_util.h"
#include "fld_test_fixture.h"
#include "iop_sensor_select.h"

namespace {

constexpr float R = 146.4269f;

// The record s lives through the whole test and is passed to the handler by pointer, so filters
// and latches carry over from one draw to the next. That makes the order of steps inside a test
// significant.
class Hsi3d : public FieldTest {
 protected:
  void SetUp() override {
    FieldTest::SetUp();
    gt::mark_glyphs();
    s.hdg_valid = 1;
    s.heading = 100.0f;
    s.txt_src = 2889;
    // A negative bearing means there is none, so the two bearings draw no pointer unless a test
    // sets one.
    s.brg[0].brg = s.brg[1].brg = -1.0f;
    memcpy(s.scale_txt, "2.00", 4);
    // With 1 here source text 2889 is green even when both side selections agree; SourceTextColour
    // sets 0 to reach the yellow case.
    kf::reg_set(3190, {1});
    // The open message sets up s.work, without which a draw message leaves the screen empty.
    send(CDP_FLD_EV_OPEN);
  }
  void TearDown() override {
    cdp_mngr_intf_reset();
    FieldTest::TearDown();
  }
  uint32_t send(uint16_t op) {
    const cdp_fld_3d_hsi_desc d = {CDP_FLD_3D_HSI, R};
    const uint32_t pos = (350u << 16) | 600u;
    cdp_msg m = {};
    m.op = op;
    kf::clear_gdi_calls();
    return cdp_fld_3d_hsi_hdlr(ctx, &d, &pos, &s, &m);
  }
  // Each pass is one frame, so at 25 Hz draw(300) runs 12 seconds, long enough for the turn-rate
  // filter to settle within the 0.1 degree tolerance. The result describes the last frame only.
  const cdp_fld_3d_hsi_geom& draw(int times = 1) {
    for (int i = 0; i < times; ++i) EXPECT_EQ(send(CDP_FLD_EV_DRAW), CDP_FLD_TAKEN);
    return *cdp_fld_3d_hsi_last();
  }
  bool has_text(const std::string& t) {
    for (const auto& d : f3::texts())
      if (d.text == t) return true;
    return false;
  }
  // A missing text gives -1, which as a 64-bit value cannot be mistaken for the colour 0xffffffff.
  int64_t text_colour(const std::string& t) {
    for (const auto& d : f3::texts())
      if (d.text == t) return d.colour;
    return -1;
  }
  cdp_fld_3d_hsi_rec s = {};
};

TEST(Hsi3dRules, TrendArrowsAndBrightRoseKeepTheirHysteresis) {
  uint8_t l = 0, r = 0;
  const struct {
    float t;
    uint8_t right, left;
  } steps[] = {{25.0f, 0, 0},  {25.01f, 1, 0}, {24.5f, 1, 0}, {24.0f, 1, 0}, {23.9f, 0, 0},
               {-27.0f, 0, 1}, {-24.2f, 0, 1}, {-23.9f, 0, 0}, {-25.0f, 0, 0}};
  for (const auto& k : steps) {
    cdp_fld_3d_hsi_trend_flags(k.t, &l, &r);
    EXPECT_EQ(r, k.right) << k.t;
    EXPECT_EQ(l, k.left) << k.t;
  }
  // Bright starts at 300 and ends at 200; between them the previous answer stands, so 250 and 201
  // stay bright only if it was bright before.
  const struct {
    uint16_t level;
    uint8_t was, now;
  } bright[] = {{300, 0, 1}, {299, 0, 0}, {250, 1, 1}, {201, 1, 1}, {200, 1, 0}, {0xffff, 0, 1}};
  for (const auto& b : bright) EXPECT_EQ(cdp_fld_3d_hsi_bright(b.level, b.was), b.now) << b.level;
}

TEST_F(Hsi3d, ASettledTurnRateShowsItsArcAndArrow) {
  s.turn_rate = 4.0f;   // 24 degrees in six seconds: no arrow
  auto g = draw(300);
  EXPECT_NEAR(g.trend_deg, 24.0f, 0.1f);
  EXPECT_EQ(s.work->arrow_right, 0);
  s.turn_rate = 4.5f;   // 27 degrees: the arrow, the arc stops at 25
  g = draw(300);
  EXPECT_NEAR(g.trend_deg, 27.0f, 0.1f);
  EXPECT_FLOAT_EQ(g.arc_end_deg, 25.0f);
  EXPECT_EQ(s.work->arrow_right, 1);
  // Coming down from 27, a trend of 24.5 lies between the two thresholds and keeps the arrow lit;
  // 23.9 then drops it.
  s.turn_rate = 24.5f / 6.0f;
  g = draw(300);
  EXPECT_NEAR(g.trend_deg, 24.5f, 0.1f);
  EXPECT_EQ(s.work->arrow_right, 1);
  s.turn_rate = 23.9f / 6.0f;
  draw(300);
  EXPECT_EQ(s.work->arrow_right, 0);
  // Beyond 8 degrees per second the rate is limited; a rate that is no number leaves the filter.
  s.turn_rate = -20.0f;
  // The rate is held to -8, and -8 x 6 s gives -48 rather than -120.
  g = draw(300);
  EXPECT_NEAR(g.trend_deg, -48.0f, 0.1f);
  EXPECT_EQ(s.work->arrow_left, 1);
  // One frame is enough here: a NaN let into the filter would spoil its value at once and for
  // good.
  s.turn_rate = NAN;
  EXPECT_NEAR(draw().trend_deg, -48.0f, 0.1f);
}

// The steps run in sequence, each judged against the number already shown. From 100, 100.6 still
// reads 100 although plain rounding gives 101; from 101, 100.4 holds but 100.2 moves to 100.
TEST_F(Hsi3d, HeadingReadoutRoundsWithHysteresisAndFailsAsHdg) {
  const struct {
    float hdg;
    const char* text;
  } steps[] = {{359.6f, "360"}, {0.0f, "360"}, {100.0f, "100"}, {100.6f, "100"}, {101.0f, "101"}, {100.4f, "101"},
               {100.2f, "100"}, {5.0f, "005"},   {5.6f, "005"},   {4.2f, "004"}};
  for (const auto& k : steps) {
    s.heading = k.hdg;
    EXPECT_EQ(std::string(draw().hdg_text), std::string(k.text) + "\x91") << k.hdg;
    EXPECT_TRUE(has_text(std::string(k.text) + "\x91")) << k.hdg;
  }
  s.hdg_true = 1;
  EXPECT_EQ(std::string(draw().hdg_text), "004\x8c");
  // Two separate failures: NaN with the valid flag set, then a good angle with the flag cleared.
  // Either must give the yellow label and the cross.
  for (const float bad : {NAN, 10.0f}) {
    s.heading = bad;
    s.hdg_valid = std::isnan(bad) ? 1 : 0;
    draw();
    EXPECT_TRUE(has_text("HDG"));
    EXPECT_EQ(text_colour("HDG"), 0xffffff00);
    EXPECT_FALSE(f3::calls("line_width").empty());
  }
}

TEST_F(Hsi3d, DeviationBarAndCrossTrackReadout) {
  s.cdi_shown = 1;
  // The bar moves 0.44 per unit of full scale and stops at 0.55: a deviation of 2.0 would reach
  // 0.88 and is held, with the sign kept.
  const std::pair<float, float> bars[] = {{0.5f, 0.22f}, {1.0f, 0.44f}, {2.0f, 0.55f}, {-3.0f, -0.55f}};
  for (const auto& [dev, bar] : bars) {
    s.deviation = dev;
    EXPECT_FLOAT_EQ(draw().bar, bar) << dev;
  }
  // GPS and at least full scale: "XTK" and the distance; NAV1 not.
  s.deviation = 1.0f;
  // 3704 m is 2 x 1852, so 2.00 nautical miles with the sign dropped.
  s.xtk = -3704.0f;
  s.txt_src = CDP_HSI_TXT_GPS;
  EXPECT_TRUE(draw().xtk_shown);
  EXPECT_TRUE(has_text("XTK"));
  bool value = false;
  // The fixture's scale text is also 2.00, so the magenta colour is needed to tell the distance
  // from it.
  for (const auto& t : f3::texts()) value |= t.text.rfind("2.00", 0) == 0 && t.colour == 0xffff00ff;
  EXPECT_TRUE(value);
  s.deviation = 0.99f;
  EXPECT_FALSE(draw().xtk_shown);
  s.deviation = 1.5f;
  s.txt_src = 2889;
  EXPECT_FALSE(draw().xtk_shown);
  EXPECT_FALSE(has_text("XTK"));
}

// Yellow needs source 2889, register 3190 at 0 and both sides on the same nonzero selection; 1 and
// 2, or 0 and 0, leave it green.
TEST_F(Hsi3d, SourceTextColour) {
  const struct {
    uint16_t src;
    uint8_t reg3190, own, other;
    uint32_t colour;
  } cases[] = {{2889, 0, 1, 1, 0xffffff00u}, {2889, 1, 1, 1, 0xff00ff00u}, {2889, 0, 1, 2, 0xff00ff00u},
               {2889, 0, 0, 0, 0xff00ff00u}, {2037, 0, 1, 1, 0xffff00ffu}};
  for (const auto& c : cases) {
    s.txt_src = c.src;
    kf::reg_set(3190, {c.reg3190});
    kf::reg_set(USR_TAG_SIDE_SEL_PIL, {c.own});
    kf::reg_set(USR_TAG_SIDE_SEL_COPIL, {c.other});
    EXPECT_EQ(draw().src_colour, c.colour) << c.src << " " << int(c.reg3190) << " " << int(c.own) << int(c.other);
  }
}

TEST_F(Hsi3d, TheBrightRoseFollowsTheBacklight) {
  // The rose is taken to be the first texture bound in a frame; ids are 1000 plus the texture
  // index.
  auto rose = [&]() {
    for (const auto& c : kf::gdi_calls())
      if (c.name == "bind_texture") return c.args[1] - 1000;
    return int64_t(-1);
  };
  // Level 250 appears twice with different answers: after 300 it keeps texture 11, after 200 it
  // keeps 13.
  const std::pair<uint16_t, int64_t> steps[] = {{300, 11}, {250, 11}, {200, 13}, {250, 13}, {300, 11}};
  for (const auto& [level, tex] : steps) {
    kf::anlg_outp_set(0, level);
    draw();
    EXPECT_EQ(rose(), tex) << level;
  }
  // The backlight is still at 300, yet an invalid heading takes precedence and selects texture 12.
  s.hdg_valid = 0;
  draw();
  EXPECT_EQ(rose(), 12);
}

TEST_F(Hsi3d, BearingsDrawTheirPointerOnlyWithABearing) {
  s.brg[0] = {0, 1, 1, 1, -1.0f, 5000.0f, 0.0f, 0, "KSLE"};
  // The filter value is noted first to show that a missing bearing is not fed in as if -1 were an
  // angle; the source name and identifier still appear.
  const auto before = s.work->brg[0][0].value;
  auto g = draw();
  EXPECT_FALSE(g.brg_ptr[0]);
  EXPECT_EQ(s.work->brg[0][0].value, before);   // no filter step
  EXPECT_TRUE(has_text("GPS"));
  EXPECT_TRUE(has_text("KSLE"));
  s.brg[0].brg = 90.0f;
  EXPECT_TRUE(draw().brg_ptr[0]);
  s.brg[0].brg = NAN;
  EXPECT_FALSE(draw().brg_ptr[0]);
  // Invalid data: the cross over the window, no identifier.
  s.brg[0].brg = 90.0f;
  s.brg[0].brg_valid = 0;
  EXPECT_FALSE(draw().brg_ptr[0]);
  EXPECT_FALSE(has_text("KSLE"));
  EXPECT_FALSE(f3::calls("line_width").empty());
}

TEST(Brg3dText, SourceNamesIdentsAndDistances) {
  const struct {
    uint8_t kind;
    int32_t numbered;
    // Only the ADF names depend on the numbered flag; NAV1 and NAV2 carry their digit either way.
    // Kind 0 comes out as kind 5 does.
    const char* name;
  } names[] = {{1, 0, "GPS"}, {2, 0, "NAV1"}, {3, 1, "NAV2"}, {4, 0, "ADF"}, {4, 1, "ADF1"},
               {5, 1, "ADF2"}, {5, 0, "ADF"},  {0, 1, "ADF2"}};
  char out[CDP_BRG_TEXT];
  for (const auto& n : names) {
    cdp_fld_3d_brg_src_name(n.kind, n.numbered, out);
    EXPECT_EQ(std::string(out), n.name) << int(n.kind);
  }
  const struct {
    const char* ident;
    uint8_t kind;
    float freq;
    uint8_t fv;
    // An identifier wins over the frequency. Without one, kind 2 shows two decimals even with the
    // last flag at 0, while kinds 4 and 5 need that flag and a finite frequency, and pad on
    // opposite sides.
    const char* text;
  } ids[] = {{"SLE", 2, 114.3f, 0, "SLE"}, {"", 2, 114.3f, 0, "114.30"}, {"", 4, 350.0f, 1, "350.0 "},
             {"", 5, 350.0f, 1, " 350.0"}, {"", 4, 350.0f, 0, ""},       {"", 5, NAN, 1, ""}};
  for (const auto& k : ids) {
    cdp_fld_3d_brg_id_text(k.ident, k.kind, out, k.freq, k.fv);
    EXPECT_EQ(std::string(out), k.text) << k.ident << int(k.kind);
  }
  // All twelve characters used, no terminator: twelve taken.
  const char full[12] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L'};
  cdp_fld_3d_brg_id_text(full, 1, out, 0, 0);
  EXPECT_EQ(std::string(out), "ABCDEFGHIJKL");
  char num[CDP_BRG_TEXT], unit[CDP_BRG_TEXT];
  // One decimal below 100 nautical miles, whole miles from there; the extra metre keeps the second
  // value clear of the switch-over despite float rounding.
  const std::pair<float, const char*> dists[] = {{99.5f * 1852, "99.5"}, {100.0f * 1852 + 1, "100"},
                                                 {150.4f * 1852, "150"}};
  for (const auto& [m, text] : dists) {
    cdp_fld_3d_brg_dist_text(m, num, unit);
    EXPECT_EQ(std::string(num), text) << m;
    EXPECT_FALSE(std::string(unit).empty());
  }
  // An absurdly large distance becomes a placeholder that keeps its unit, while a negative one
  // empties both texts.
  cdp_fld_3d_brg_dist_text(1e25f, num, unit);
  EXPECT_EQ(std::string(num) + "|" + unit, "_.__|NM");
  cdp_fld_3d_brg_dist_text(-1.0f, num, unit);
  EXPECT_EQ(std::string(num) + "|" + unit, "|");
}

// The draw message still counts as taken, and the geometry record reports that nothing was drawn.
TEST_F(Hsi3d, WithoutItsCreateMessageTheFieldDrawsNothing) {
  s.work = nullptr;
  EXPECT_EQ(send(CDP_FLD_EV_DRAW), CDP_FLD_TAKEN);
  EXPECT_TRUE(kf::gdi_calls().empty());
  EXPECT_FALSE(cdp_fld_3d_hsi_last()->drawn);
  EXPECT_EQ(send(CDP_FLD_EV_KEY), CDP_FLD_NOT_TAKEN);
}

}  // namespace
