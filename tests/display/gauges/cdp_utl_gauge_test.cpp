// The engine gauge library on the kernel test double: zones by band with the airframe limits of
// RPM and MAN, titles and readouts in their zone's codes, quantity labels and units, the shared
// message handling, the failure cross, and the piston build's readout steadying.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "cdp_utl_gauge.h"
#include "cdp_utl_gauge_step.h"
#include "fake_fixture.h"
#include "fld_test_fixture.h"
#include "iop_arfrm_cnfg.h"

namespace {

// A gauge from 0 to 100: low warning 0-10, low caution 10-20, normal 20-70, high caution 70-85,
// high warning 85-100.
cdp_utl_gauge_rec banded(float v) {
  cdp_utl_gauge_rec r = {};
  r.valid[0] = 1;
  r.min = 0;
  r.max = 100;
  r.lo_warn_start = 0;
  r.lo_warn_end = 10;
  r.lo_caut_end = 20;
  r.norm_end = 70;
  r.hi_caut_end = 85;
  r.hi_warn_end = 100;
  r.ptr_val[0] = r.rdout_val[0] = v;
  return r;
}

cdp_utl_gauge_desc gauge(uint8_t qty, uint32_t flags = 0, int16_t w = 60, int16_t h = 100) {
  return {0x5c, flags, w, h, 5, qty, 0};
}

class GaugeZone : public FakeKernelTest {};

TEST_F(GaugeZone, ValuesTakeTheirBandsInnerBandOnABound) {
  const struct {
    float v;
    uint8_t zone, no_caut;
  } cases[] = {
      {50, 1, 1},  {20, 1, 1},  {70, 1, 1},    // on the normal band's bounds: normal
      {15, 2, 1},  {10, 2, 1},  {85, 2, 1},    // caution, inner before warning
      {78, 2, 1},  {5, 3, 3},   {90, 3, 3},
      {0, 3, 3},   {-5, 3, 3},  {100, 3, 3},   // pegged low and high: the end's band
      {130, 3, 3},
  };
  for (const auto& c : cases) {
    const cdp_utl_gauge_rec r = banded(c.v);
    const cdp_utl_gauge_desc d = gauge(5);
    EXPECT_EQ(cdp_utl_gauge_get_zone(&d, &r, 0), c.zone) << c.v;
    const cdp_utl_gauge_desc nc = gauge(5, CDP_GAUGE_NO_CAUT);
    EXPECT_EQ(cdp_utl_gauge_get_zone(&nc, &r, 0), c.no_caut) << c.v;
  }
}

TEST_F(GaugeZone, PeggedValuesOnAScaleWithoutEndBandsAreNormal) {
  cdp_utl_gauge_rec r = banded(-10);
  r.lo_warn_start = 5;  // the lowest band starts 5 % above the minimum
  const cdp_utl_gauge_desc d = gauge(5);
  EXPECT_EQ(cdp_utl_gauge_get_zone(&d, &r, 0), 1);
  r.lo_warn_start = 0.15f;  // within 0.16 % of the span
  EXPECT_EQ(cdp_utl_gauge_get_zone(&d, &r, 0), 3);
  r = banded(120);
  r.hi_warn_end = r.hi_caut_end = 85;  // no upper warning band: caution reaches 85 only
  r.max = 100;
  EXPECT_EQ(cdp_utl_gauge_get_zone(&d, &r, 0), 1);
}

TEST_F(GaugeZone, InvalidForcedAndNonFiniteValues) {
  const cdp_utl_gauge_desc d = gauge(5);
  cdp_utl_gauge_rec r = banded(50);
  r.valid[0] = 0;
  EXPECT_EQ(cdp_utl_gauge_get_zone(&d, &r, 0), 0);
  for (float bad : {NAN, INFINITY, -INFINITY}) {
    r = banded(bad);
    EXPECT_EQ(cdp_utl_gauge_get_zone(&d, &r, 0), 0);
    EXPECT_FALSE(cdp_utl_gauge_val_ok(&r, 0));
  }
  r = banded(50);
  r.max = NAN;
  EXPECT_EQ(cdp_utl_gauge_get_zone(&d, &r, 0), 0);
  // A forced zone replaces the computed one only with flags & 7 = 4.
  r = banded(50);
  r.forced_zone[0] = 3;
  EXPECT_EQ(cdp_utl_gauge_get_zone(&d, &r, 0), 1);
  const cdp_utl_gauge_desc f = gauge(5, CDP_GAUGE_FORCED);
  EXPECT_EQ(cdp_utl_gauge_get_zone(&f, &r, 0), 3);
  const cdp_utl_gauge_desc f5 = gauge(5, 5);
  EXPECT_EQ(cdp_utl_gauge_get_zone(&f5, &r, 0), 1);
  // Values past the count and past the record are not zoned.
  EXPECT_EQ(cdp_utl_gauge_get_zone(&d, &r, 3), 0);
  EXPECT_EQ(cdp_utl_gauge_max_zone(&d, &r), 1);
  r.valid[1] = 1;
  r.rdout_val[1] = r.ptr_val[1] = 95;
  EXPECT_EQ(cdp_utl_gauge_max_zone(&d, &r), 1);  // one value shown
  const cdp_utl_gauge_desc two = gauge(5, CDP_GAUGE_CNT2);
  EXPECT_EQ(cdp_utl_gauge_max_zone(&two, &r), 3);
}

TEST_F(GaugeZone, RpmAndManMoveTheirTopByTheAirframeLimit) {
  // RPM 0..3000, caution 2500..2700, warning 2700..3000; the airframe limit is 2600.
  auto rpm = [](float v) {
    cdp_utl_gauge_rec r = {};
    r.valid[0] = 1;
    r.min = 0;
    r.max = 3000;
    r.lo_warn_start = r.lo_warn_end = r.lo_caut_end = 0;
    r.norm_end = 2500;
    r.hi_caut_end = 2700;
    r.hi_warn_end = 3000;
    r.rdout_val[0] = r.ptr_val[0] = v;
    return r;
  };
  const cdp_utl_gauge_desc d0 = gauge(0), d1 = gauge(1), d5 = gauge(5);
  // Without a loaded airframe cache nothing moves.
  const cdp_utl_gauge_rec unmoved = rpm(2650);
  EXPECT_EQ(cdp_utl_gauge_get_zone(&d0, &unmoved, 0), 2);
  const float lim = 2600;
  uint8_t b[4];
  memcpy(b, &lim, 4);
  kf::reg_set(6078, {b[0], b[1], b[2], b[3]});
  kf::reg_set(6104, {b[0], b[1], b[2], b[3]});
  iop_arfrm_cnfg_load_cache();
  const struct {
    float v;
    uint8_t zone;
  } cases[] = {{2550, 2}, {2600, 2}, {2650, 3}, {2850, 3}, {2950, 3}, {2450, 1}};
  for (const auto& c : cases) {
    const cdp_utl_gauge_rec r = rpm(c.v);
    EXPECT_EQ(cdp_utl_gauge_get_zone(&d0, &r, 0), c.zone) << c.v;
    EXPECT_EQ(cdp_utl_gauge_get_zone(&d1, &r, 0), c.zone) << c.v;
  }
  // The moved top (2900) pegs a value at or above it as the high end; other quantities keep
  // the record's bands, and the record itself is never changed.
  cdp_utl_gauge_rec r = rpm(2650);
  EXPECT_EQ(cdp_utl_gauge_get_zone(&d5, &r, 0), 2);
  EXPECT_EQ(r.hi_caut_end, 2700);
  EXPECT_EQ(r.max, 3000);
  // A caution band too narrow to tell moves with the limit as well: 2620 is past the moved
  // normal band (2599.5) and the moved warning start (2600).
  r = rpm(2620);
  r.norm_end = 2699.5f;
  EXPECT_EQ(cdp_utl_gauge_get_zone(&d0, &r, 0), 3);
}

TEST_F(GaugeZone, ValueRowsOnAVerticalScale) {
  const int16_t pos[2] = {10, 20};
  const cdp_utl_gauge_desc d = gauge(5, 0, 30, 101);
  cdp_utl_gauge_rec r = banded(0);
  const struct {
    float v;
    int16_t row;
  } cases[] = {{0, 121}, {100, 21}, {50, 71}, {33.3f, 88}, {-10, 131}};
  for (const auto& c : cases) EXPECT_EQ(cdp_utl_gauge_val_to_y(pos, &r, &d, c.v), c.row) << c.v;
  r.max = r.min = 5;
  EXPECT_EQ(cdp_utl_gauge_val_to_y(pos, &r, &d, 7), 121);
}

TEST_F(GaugeZone, TitleAndReadoutCodesFollowZoneAndFlashPhase) {
  const struct {
    uint8_t zone;
    bool flash;
    uint32_t title, rdout;
  } cases[] = {
      {0, true, 0x898F, 0x918F},  {1, true, 0x898F, 0x918F}, {1, false, 0x898F, 0x918F},
      {2, true, 0x8961, 0x9161},  {2, false, 0x8961, 0x9161},  // caution never flashes
      {3, true, 0x890F, 0x910F},  {3, false, 0x89E8, 0x91E8},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cdp_utl_gauge_title_code(c.zone, c.flash), c.title);
    EXPECT_EQ(cdp_utl_gauge_rdout_code(c.zone, c.flash), c.rdout);
  }
}

TEST_F(GaugeZone, LabelsUnitsAndTitlesOfTheQuantities) {
  char out[CDP_GAUGE_TXT];
  for (uint8_t q : {24, 25, 26}) {
    const cdp_utl_gauge_desc d = gauge(q);
    cdp_utl_gauge_get_label(&d, nullptr, out);
    EXPECT_STREQ(out, "") << int(q);
  }
  for (uint8_t q : {0, 13, 14, 24, 25}) {
    cdp_utl_gauge_get_unit(q, out);
    EXPECT_STREQ(out, "") << int(q);
  }
  // A unit by the readout word and by a kind of its own.
  for (uint8_t q : {1, 5, 9, 26}) {
    cdp_utl_gauge_get_unit(q, out);
    EXPECT_STRNE(out, "") << int(q);
  }
  char unit[CDP_GAUGE_TXT];
  cdp_utl_gauge_get_unit(6, unit);
  const struct {
    uint32_t flags;
    bool drawn;
    std::string text;
  } titles[] = {
      {0, true, "CHT"},
      {CDP_GAUGE_UNIT, true, std::string("CHT ") + unit},
      {CDP_GAUGE_NO_LABEL | CDP_GAUGE_UNIT, true, unit},
      {CDP_GAUGE_NO_LABEL, false, ""},
  };
  for (const auto& t : titles) {
    const cdp_utl_gauge_desc d = gauge(6, t.flags);
    EXPECT_EQ(cdp_utl_gauge_title_text(&d, nullptr, out), t.drawn);
    EXPECT_EQ(std::string(out), t.text);
  }
  // The first value's name after the label, before the unit; nothing without a name or the flag.
  cdp_utl_gauge_rec named{};
  named.name[0][0] = '3';
  const struct {
    uint32_t flags;
    char name;
    std::string text;
  } numbered[] = {
      {CDP_GAUGE_NAME_IN_TITLE, '3', "CHT 3"},
      {CDP_GAUGE_NAME_IN_TITLE | CDP_GAUGE_UNIT, '3', std::string("CHT 3 ") + unit},
      {CDP_GAUGE_NAME_IN_TITLE, '\0', "CHT"},
      {0, '3', "CHT"},
      {CDP_GAUGE_NAME_IN_TITLE | CDP_GAUGE_NO_LABEL | CDP_GAUGE_UNIT, '3', unit},
  };
  for (const auto& t : numbered) {
    named.name[0][0] = t.name;
    const cdp_utl_gauge_desc d = gauge(6, t.flags);
    EXPECT_TRUE(cdp_utl_gauge_title_text(&d, &named, out));
    EXPECT_EQ(std::string(out), t.text) << t.flags;
  }
  // A quantity id above 27 reads no row: empty texts, logged, no descriptors.
  kf::reset();
  const cdp_utl_gauge_desc bad = gauge(28, CDP_GAUGE_UNIT);
  EXPECT_TRUE(cdp_utl_gauge_title_text(&bad, nullptr, out));
  EXPECT_STREQ(out, " ");
  cdp_fld_num_desc a, b;
  EXPECT_FALSE(cdp_utl_gauge_rdout_desc(200, &a));
  EXPECT_FALSE(cdp_utl_gauge_scale_desc(28, &a, &b));
  EXPECT_GE(kf::logs().size(), 3u);
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(GaugeZone, ReadoutAndScaleDescriptors) {
  cdp_fld_num_desc r, a, b;
  ASSERT_TRUE(cdp_utl_gauge_rdout_desc(8, &r));
  EXPECT_EQ(r.type, 0x46u);
  EXPECT_EQ(r.style, 0x9D8Fu);
  EXPECT_EQ(r.fmt, 0x128B);
  EXPECT_EQ(r.width, 5);
  EXPECT_EQ(r.decimals, 1);
  ASSERT_TRUE(cdp_utl_gauge_scale_desc(1, &a, &b));
  EXPECT_EQ(a.style, 0x058Fu);
  EXPECT_EQ(b.style, 0x458Fu);
  EXPECT_EQ(a.fmt, 0x120C);
  EXPECT_EQ(b.width, 4);
  EXPECT_EQ(b.decimals, 0);
}

TEST_F(GaugeZone, PistonBuildStepsAndItsFatalUnknownQuantity) {
  cdp_utl_gauge_rec r = banded(0);
  r.step = 2.5f;
  const cdp_utl_gauge_desc d = gauge(0), own = gauge(0, CDP_GAUGE_OWN_STEP);
  EXPECT_FLOAT_EQ(cdp_utl_gauge_get_step(&d, &r), 10.0f);
  EXPECT_FLOAT_EQ(cdp_utl_gauge_get_step(&own, &r), 2.5f);
  // RPM readouts steady to tens, holding the previous ten within 40 % of a step.
  EXPECT_FLOAT_EQ(cdp_utl_gauge_round_rdout(2414, 2400, &d, &r), 2410);
  const cdp_utl_gauge_desc bad = gauge(28);
  cdp_utl_gauge_get_step(&bad, &r);
  ASSERT_EQ(kf::kills().size(), 1u);
  EXPECT_EQ(kf::kills()[0].rec.line_nmbr, 801u);
  EXPECT_EQ(std::string(kf::kills()[0].rec.file_name), "cdp_utl_gauge");
}

// ---- on the canvas ----

class GaugeDraw : public FieldTest {};

TEST_F(GaugeDraw, TitleAndReadoutAreDrawnInTheirZonesColours) {
  const struct {
    float v;
    uint8_t bg, fg;
  } cases[] = {{50, 12, 15}, {15, 11, 1}, {5, 15, 8}};  // the flash phase is off
  for (const auto& c : cases) {
    clear_page();
    const cdp_utl_gauge_rec r = banded(c.v);
    const cdp_utl_gauge_desc d = gauge(6);
    cdp_utl_gauge_draw_title(ctx, &d, &r, 10, 10);
    EXPECT_GT(count(0, 0, 120, 40, c.bg), 0) << c.v;
    EXPECT_GT(count(0, 0, 120, 40, c.fg), 0) << c.v;
    clear_page();
    cdp_utl_gauge_draw_rdout(ctx, &d, &r, 0, 10, 60);
    EXPECT_GT(count(0, 45, 200, 119, c.bg), 0) << c.v;
    EXPECT_GT(count(0, 45, 200, 119, c.fg), 0) << c.v;
  }
}

TEST_F(GaugeDraw, FailureCrossIsRedInsetAndKeepsThePen) {
  GFX_ctx* c = &ctx->cnvs;
  c->pen_width = c->pen_height = 1;
  c->fg_color = 5;
  cdp_fld_draw_fail_x_2d(ctx, 20, 20, 60, 60);
  EXPECT_EQ(px(40, 40), 8);
  EXPECT_EQ(px(24, 24), 8);
  EXPECT_EQ(px(56, 24), 8);
  EXPECT_EQ(px(21, 21), 0);  // inset by 3
  EXPECT_EQ(count(0, 0, 19, 119, 8), 0);
  EXPECT_EQ(c->pen_width, 1);
  EXPECT_EQ(c->fg_color, 5);
}

TEST_F(GaugeDraw, TheSharedHandlerOpensDrawsAndAlwaysAnswersOne) {
  static int draws, flashes;
  draws = flashes = 0;
  const cdp_utl_gauge_ops ops = {
      [](cdp_ctx*, const cdp_utl_gauge_desc*, int16_t, int16_t, const cdp_utl_gauge_rec*) { ++draws; },
      [](cdp_ctx*, const cdp_utl_gauge_desc*, int16_t, int16_t, const cdp_utl_gauge_rec*) { ++flashes; },
      [](cdp_utl_gauge_rec* r) { r->forced_zone[0] = 0; },
  };
  cdp_utl_gauge_rec r = banded(0);
  r.ptr_val[0] = 40;
  r.ptr_val[2] = 7;
  r.rdout_val[0] = 1;
  r.forced_zone[0] = 2;
  const cdp_utl_gauge_desc d = gauge(5);
  const uint32_t pos = pos_word(5, 5);
  for (uint16_t op : {CDP_FLD_EV_OPEN, CDP_FLD_EV_DRAW, CDP_FLD_EV_UPDATE, CDP_FLD_EV_BLINK_ON, CDP_FLD_EV_BLINK_OFF,
                      CDP_FLD_EV_KEY}) {
    const fld_msg m = ev(op);
    EXPECT_EQ(cdp_utl_gauge_run(ctx, &d, &pos, &r, m.data(), &ops), 1u);
  }
  EXPECT_EQ(r.rdout_val[0], 40);
  EXPECT_EQ(r.rdout_val[2], 7);
  EXPECT_EQ(r.forced_zone[0], 0);
  EXPECT_EQ(draws, 2);
  EXPECT_EQ(flashes, 2);
  // An unknown quantity or a missing record: nothing drawn, nothing changed.
  const cdp_utl_gauge_desc bad = gauge(28);
  const fld_msg m = ev(CDP_FLD_EV_DRAW);
  EXPECT_EQ(cdp_utl_gauge_run(ctx, &bad, &pos, &r, m.data(), &ops), 1u);
  EXPECT_EQ(cdp_utl_gauge_run(ctx, &d, &pos, nullptr, m.data(), &ops), 1u);
  EXPECT_EQ(draws, 2);
}

TEST_F(GaugeDraw, BackgroundIsColourTwelve) {
  const int16_t pos[2] = {30, 40};
  cdp_utl_gauge_fill_bkgd(ctx, 20, 10, pos);
  EXPECT_EQ(count(30, 40, 49, 49, 12), 200);
  EXPECT_EQ(count(0, 0, W - 1, H - 1, 12), 200);
}

}  // namespace
