// The scale bar, scroll bars, scrolling window and bar gauge: the scale bar's round lengths and
// labels for spans measured by GNU units, its bar drawn P pixels long, its "not to scale" and
// background-only forms; the scroll bar's block, arrows and thumb; the scrolling window's offset
// limits and clip; the bar gauge's segments.
#include "cdp_fld_scale.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "fld_test_fixture.h"

namespace {

constexpr double R_M = 683565275.5764301 * 0.009330691929342825;
constexpr double FT_PER_M = 3.2808, NM_PER_FT = 0.00016458180931480128;
constexpr uint8_t BG = 2, INK = 7;
constexpr uint8_t KM = 21, NM = 30;

std::string run(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[256];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

bool have_units() { return system("units -t '1 m' m >/dev/null 2>&1") == 0; }

// A span in metres by GNU units.
double metres(const std::string& span) { return std::stod(run("units -t '" + span + "' m")); }

cdp_fld_scale_desc scale(uint8_t divs = 4, uint32_t layout = 0) {
  cdp_fld_scale_desc d{};
  d.type = 80;
  d.layout = layout;
  d.w = 200;
  d.h = 14;
  d.divs = divs;
  d.tick_w = 1;
  d.bg = BG;
  d.fg = INK;
  return d;
}

std::vector<std::string> labels(const cdp_fld_scale_plan& p, uint8_t n) {
  std::vector<std::string> out;
  char b[CDP_FLD_SCALE_LBL_SIZE];
  for (int i = 0; i <= n; ++i) {
    cdp_fld_scale_label(&p, n, i, b);
    out.push_back(b);
  }
  return out;
}

TEST(ScaleBar, RoundLengthsOfSpansMeasuredByUnits) {
  if (!have_units()) GTEST_SKIP() << "GNU units is not installed";
  struct {
    const char* span;
    bool km;
    int32_t v;
    const char* unit;
    std::vector<std::string> labels;
  } cases[] = {
      {"10.5 km", true, 8, "KM", {"0", "2", "4", "6", "8"}},
      {"3.7 km", true, 2, "KM", {"0", "0.50", "1", "1.50", "2"}},
      {"1500 m", true, 1500, "MT", {"0", "375", "750", "1125", "1500"}},
      {"3 nmi", false, 2, "NM", {"0", "0.50", "1", "1.50", "2"}},
      {"1.5 nmi", false, 1, "NM", {"0", "0.25", "0.50", "0.75", "1"}},
      {"244 m", false, 800, "FT", {"0", "200", "400", "600", "800"}},
      {"25 nmi", false, 24, "NM", {"0", "6", "12", "18", "24"}},
      {"5500 ft", false, 5000, "FT", {"0", "1250", "2500", "3750", "5000"}},
  };
  const int32_t B = 170;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.span);
    const double m = metres(c.span);
    ASSERT_GT(m, 0.0);
    // The field's length: metres, or feet by the field's factor; V's unit by the field's factors.
    const double len = c.km ? m : m * FT_PER_M;
    const bool big = std::string(c.unit) == "KM" || std::string(c.unit) == "NM";
    const double in_v = !big ? len : c.km ? len * 0.001 : len * NM_PER_FT;
    cdp_fld_scale_plan p;
    ASSERT_TRUE(cdp_fld_scale_calc(len, B, 4, c.km, &p));
    EXPECT_EQ(p.v, c.v);
    EXPECT_STREQ(p.unit, c.unit);
    EXPECT_EQ(p.p, int32_t(B * double(c.v) / in_v));
    EXPECT_EQ(labels(p, 4), c.labels);
  }
}

// The field's own lengths (metres, or feet of 3.2808 to the metre) at the rules' edges.
TEST(ScaleBar, RoundLengthsOfFieldLengths) {
  struct {
    double len;
    bool km;
    int32_t v;
    const char* unit;
  } cases[] = {
      {800, false, 800, "FT"},       {999, false, 900, "FT"},     {1000, false, 1000, "FT"},
      {6076.0, false, 6000, "FT"},   {6076.01, false, 1, "NM"},   {12152.02, false, 2, "NM"},
      {24304.03, false, 4, "NM"},    {1999, true, 1900, "MT"},    {2000, true, 1, "KM"},
      {4000, true, 4, "KM"},         {4000.5, true, 4, "KM"},     {1500, true, 1500, "MT"},
  };
  for (const auto& c : cases) {
    cdp_fld_scale_plan p;
    ASSERT_TRUE(cdp_fld_scale_calc(c.len, 170, 4, c.km, &p)) << c.len;
    EXPECT_EQ(p.v, c.v) << c.len;
    EXPECT_STREQ(p.unit, c.unit) << c.len;
  }
}

TEST(ScaleBar, NothingToShowWithoutALengthOrDivisions) {
  cdp_fld_scale_plan p;
  EXPECT_FALSE(cdp_fld_scale_calc(0.0, 170, 4, 1, &p));
  EXPECT_FALSE(cdp_fld_scale_calc(-5.0, 170, 4, 1, &p));
  EXPECT_FALSE(cdp_fld_scale_calc(NAN, 170, 4, 0, &p));
  EXPECT_FALSE(cdp_fld_scale_calc(INFINITY, 170, 4, 0, &p));
  EXPECT_FALSE(cdp_fld_scale_calc(5000.0, 170, 0, 1, &p));   // no divisions to divide by
  EXPECT_FALSE(cdp_fld_scale_calc(50.0, 170, 4, 1, &p));     // below 100 m: a length of 0
}

class ScaleField : public FieldTest {
 protected:
  static constexpr int16_t X = 100, Y = 60;
  uint32_t draw(const cdp_fld_scale_desc& d, double extent, int16_t pixels) {
    clear_page();
    cdp_fld_scale_state st{extent, pixels};
    const uint32_t pos = pos_word(X, Y);
    return cdp_fld_scale_evnt(ctx, &d, &pos, &st, ev(CDP_FLD_EV_DRAW).data());
  }
  int32_t bar_px() const { return 200 - 3 * cdp_fld_font_tbl[1].max_w; }
  // The extent that makes the bar of B pixels span len metres across `pixels`.
  double extent_of(double len_m, int16_t pixels) const { return len_m * pixels / (R_M * bar_px()) * (1 + 1e-12); }
};

TEST_F(ScaleField, TheBarIsDrawnPPixelsLongWithItsTicksAndLabels) {
  kf::reg_set(3001, kf::bytes{KM});
  const cdp_fld_scale_desc d = scale();
  EXPECT_EQ(draw(d, extent_of(10500, 300), 300), CDP_FLD_TAKEN);
  const int32_t h = d.h / 7, p = int32_t(bar_px() * 8 / 10.5);
  // The bar's row: the bar of P pixels, then the end tick (the unit text follows a widest
  // character further on).
  const int32_t wc = cdp_fld_font_tbl[1].max_w;
  EXPECT_EQ(count(X, Y + 3 * h, X + p + wc - 1, Y + 3 * h, INK), p + d.tick_w);
  EXPECT_EQ(px(X + p, Y), INK);                 // end tick from y down
  const int32_t div = p / 4;                    // divisions at whole multiples of P / n
  EXPECT_EQ(px(X + div, Y), BG);                // odd division ticks start at y + 2h
  EXPECT_EQ(px(X + div, Y + 2 * h), INK);
  EXPECT_EQ(px(X + 2 * div, Y + h), INK);       // even ones at y + h
  // Labels above the bar and, for odd divisions, below it.
  const int32_t fh = cdp_fld_fnt_cell_h(cdp_fld_font_tbl[1].font2);
  EXPECT_GT(count(X - 10, Y - 2 * h - fh, X + p + 10, Y - 2 * h, INK), 0);
  EXPECT_GT(count(X + div - 8, Y + 6 * h, X + div + 8, Y + 6 * h + fh, INK), 0);
  // Feet: 3 NM shows 2 NM.
  kf::reg_set(3001, kf::bytes{NM});
  draw(d, extent_of(3 * 1852.0, 300), 300);
  const int32_t p2 = int32_t(bar_px() * 2 / (3 * 1852.0 * (1 + 1e-12) * FT_PER_M * NM_PER_FT));
  EXPECT_EQ(count(X, Y + 3 * h, X + p2 + wc - 1, Y + 3 * h, INK), p2 + 1);
}

TEST_F(ScaleField, NotToScaleAndBackgroundOnlyForms) {
  kf::reg_set(3001, kf::bytes{KM});
  const cdp_fld_scale_desc d = scale();
  const int32_t h = d.h / 7;
  struct {
    const char* what;
    double extent;
    int16_t pixels;
    bool words;
  } cases[] = {
      {"negative extent", -1.0, 300, true},
      {"zero extent", 0.0, 300, false},
      {"no pixels", 0.001, 0, false},
      {"not finite", NAN, 300, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(draw(d, c.extent, c.pixels), CDP_FLD_TAKEN);
    EXPECT_EQ(count(X, Y + 3 * h, X + 199, Y + 3 * h, INK) > 0, c.words);   // the text crosses the bar's row
    EXPECT_GT(count(X, Y - 2 * h, X + 150, Y + 3 * h, BG), 0);
    EXPECT_EQ(count(0, 0, W - 1, H - 1, INK) > 0, c.words);
  }
  // Only draw and update draw.
  clear_page();
  cdp_fld_scale_state st{0.01, 300};
  const uint32_t pos = pos_word(X, Y);
  EXPECT_EQ(cdp_fld_scale_evnt(ctx, &d, &pos, &st, ev(CDP_FLD_EV_OPEN).data()), CDP_FLD_NOT_TAKEN);
  EXPECT_EQ(count(0, 0, W - 1, H - 1, BG), 0);
}

class ScrollField : public FieldTest {
 protected:
  static constexpr int16_t X = 50, Y = 10, BW = 9, BH = 80;
  void bar(uint16_t total, uint16_t visible, uint16_t first) {
    clear_page();
    const cdp_fld_scrl_bar_desc d{79, BW, BH};
    cdp_fld_scrl_bar_state st{total, visible, first};
    const uint32_t pos = pos_word(X, Y);
    EXPECT_EQ(cdp_fld_scrl_bar_evnt(ctx, &d, &pos, &st, ev(CDP_FLD_EV_DRAW).data()), CDP_FLD_TAKEN);
  }
  // The thumb's outline top row (its top - 1): the first row below the top arrow whose middle is
  // in the outline's first colour 0 over the whole width.
  int thumb_top() const {
    for (int y = Y + 6; y < Y + BH - 5; ++y)
      if (count(X, y, X + BW - 1, y, 0) == BW) return y + 1;
    return -1;
  }
};

TEST_F(ScrollField, BlockArrowsAndThumb) {
  bar(5, 5, 0);
  EXPECT_EQ(count(X, Y, X + BW - 1, Y + BH - 1, 15), BW * BH);   // all visible: a plain block
  bar(0, 0, 0);
  EXPECT_EQ(count(X, Y, X + BW - 1, Y + BH - 1, 15), BW * BH);
  const int e = (BW + 1) / 2, m = BH - 2 * e - 2;
  bar(20, 5, 0);
  EXPECT_EQ(px(X + BW / 2, Y), 0);             // top arrow dimmed at the start
  EXPECT_EQ(px(X + BW / 2, Y + BH - 1), 14);   // bottom arrow active
  EXPECT_EQ(thumb_top(), Y + e + 2);
  bar(20, 5, 15);                              // at the end: the lowest top, bottom arrow dimmed
  const int o = 5 * (m - 2) / 20;
  EXPECT_EQ(px(X + BW / 2, Y), 14);
  EXPECT_EQ(px(X + BW / 2, Y + BH - 1), 0);
  EXPECT_EQ(thumb_top(), Y + BH - e - o - 2);
  bar(20, 5, 14);                              // short of the end: where its first row puts it
  EXPECT_EQ(thumb_top(), (m - 2) * 14 / 20 + Y + e + 2);
  bar(2000, 5, 1994);                          // short of the end but computed past it: lifted
  EXPECT_EQ(thumb_top(), Y + BH - e - 3 - 3);  // (a thumb of at least 3 rows)
  EXPECT_EQ(px(X + BW / 2, Y + BH - 1), 14);
  bar(2000, 5, 1);                             // first > 0 at the very top: lowered by one
  EXPECT_EQ(thumb_top(), Y + e + 3);
}

struct content_log {
  static inline int calls = 0;
  static inline int16_t y = 0;
  static void draw(cdp_ctx* c, int16_t x, int16_t cy) {
    ++calls;
    y = cy;
    c->cnvs.fill_fg = 9;
    c->cnvs.fill_mode = 3;
    GFX_fill_rect(&c->cnvs, int16_t(x - 20), int16_t(cy - 20), 400, 400);   // beyond the window
  }
};

TEST_F(ScrollField, WindowScrollsWithinItsContentAndClipsIt) {
  const cdp_fld_scrl_wndw_desc d{72, 3, 100, 60, 0};
  const uint32_t pos = pos_word(X, Y);
  struct {
    int16_t content, from;
    uint16_t key;
    int8_t steps;
    int16_t offset;
  } cases[] = {
      {300, 0, CDP_KEY_FMS_VAL, 5, 100},    // limited to content - window
      {300, 100, CDP_KEY_FMS_CRSR, -3, 0},  // and to the top
      {300, 0, CDP_KEY_FMS_VAL, 1, 40},
      {150, 0, CDP_KEY_FMS_CRSR, 1, 0},     // shorter than the window: never scrolls
      {150, 0, CDP_KEY_FMS_VAL, 4, 0},
  };
  const cdp_fld_scrl_wndw_desc tall{72, 3, 100, 200, 0};
  for (const auto& c : cases) {
    cdp_fld_scrl_wndw_state st{content_log::draw, c.content, 40, c.from};
    EXPECT_EQ(cdp_fld_scrl_wndw_evnt(ctx, &tall, &pos, &st, key(c.key, c.steps).data()), CDP_FLD_TAKEN);
    EXPECT_EQ(st.offset, c.offset) << c.content << " " << int(c.steps);
  }
  {
    cdp_fld_scrl_wndw_state st{content_log::draw, 300, 40, 0};
    for (int i = 0; i < 10; ++i) cdp_fld_scrl_wndw_evnt(ctx, &tall, &pos, &st, key(CDP_KEY_FMS_VAL, 1).data());
    EXPECT_EQ(st.offset, 100);
  }
  cdp_fld_scrl_wndw_state st{content_log::draw, 150, 40, 0};
  EXPECT_EQ(cdp_fld_scrl_wndw_evnt(ctx, &d, &pos, &st, key(CDP_KEY_ENT, 1).data()), CDP_FLD_NOT_TAKEN);
  // Drawn: the frame, the content inside the window only, and a scroll bar when it is taller.
  for (int16_t content : {int16_t(150), int16_t(40)}) {
    clear_page();
    st = {content_log::draw, content, 40, 20};
    content_log::calls = 0;
    EXPECT_EQ(cdp_fld_scrl_wndw_evnt(ctx, &d, &pos, &st, ev(CDP_FLD_EV_DRAW).data()), CDP_FLD_TAKEN);
    EXPECT_EQ(content_log::calls, 1);
    EXPECT_EQ(content_log::y, Y - 20);
    EXPECT_EQ(count(X, Y, X + 99, Y + 59, 9), 100 * 60);
    EXPECT_EQ(count(0, 0, W - 1, H - 1, 9), 100 * 60);   // nothing outside the window
    EXPECT_EQ(count(X + 100, Y + 2, X + 104, Y + 57, 3) == 5 * 56, content <= 60);
  }
  EXPECT_EQ(ctx->cnvs.clip_width, W);   // the clip is given back
}

cdp_fld_bar_state bar_state(uint8_t segs, float f, uint8_t flags = 0) {
  cdp_fld_bar_state s{};
  s.flags = flags;
  s.margin = 2;
  s.segs = segs;
  s.gap = 1;
  s.w = 100;
  s.h = 12;
  s.lit = 5;
  s.frame = 3;
  s.fraction = f;
  return s;
}

TEST(BarGauge, SegmentsLitInProportion) {
  struct {
    uint8_t segs;
    float f;
    int32_t lit;
  } cases[] = {{10, 0.55f, 6}, {10, 0.0f, 0}, {10, 1.0f, 10}, {10, -0.5f, 0}, {10, NAN, 0}, {10, 7.0f, 10}};
  for (const auto& c : cases) {
    const cdp_fld_bar_state s = bar_state(c.segs, c.f);
    cdp_fld_bar_segs g;
    ASSERT_TRUE(cdp_fld_bar_layout(&s, &g));
    EXPECT_EQ(g.seg_w, 8);
    EXPECT_EQ(g.seg_h, 8);
    EXPECT_EQ(g.step, 9);
    EXPECT_EQ(g.lit, c.lit) << c.f;
  }
  const cdp_fld_bar_state one = bar_state(1, 0.5f);
  cdp_fld_bar_segs g;
  ASSERT_TRUE(cdp_fld_bar_layout(&one, &g));
  EXPECT_EQ(g.lit_len, 48);
  const cdp_fld_bar_state none = bar_state(0, 0.5f);
  EXPECT_FALSE(cdp_fld_bar_layout(&none, &g));
}

TEST_F(ScrollField, BarGaugeDrawsItsFrameAndLitSegments) {
  const uint32_t pos = pos_word(X, Y);
  struct {
    uint8_t segs;
    float f;
    uint8_t flags;
    int lit_px;
  } cases[] = {
      {10, 0.55f, 0, 6 * 8 * 8},
      {10, 1.0f, 0, 10 * 8 * 8},
      {0, 1.0f, 0, 0},            // no segments: the frame alone
      {1, 0.5f, 0, 48 * 8},
      {4, 0.5f, 1, 0},            // vertical in a 100 x 12 gauge: segments of height 1
  };
  for (const auto& c : cases) {
    clear_page();
    cdp_fld_bar_state s = bar_state(c.segs, c.f, c.flags);
    if (c.flags & 1) {
      s.w = 12;
      s.h = 100;
    }
    EXPECT_EQ(cdp_fld_bar_evnt(ctx, nullptr, &pos, &s, ev(CDP_FLD_EV_DRAW).data()), CDP_FLD_NOT_TAKEN);
    const int lit = count(X, Y, X + s.w - 1, Y + s.h - 1, 5);
    if (c.flags & 1)
      EXPECT_EQ(lit, 2 * 23 * 8);   // (100 - 4 - 3) / 4 = 23 rows, 8 wide, 2 lit, from the bottom
    else
      EXPECT_EQ(lit, c.lit_px) << int(c.segs);
    EXPECT_EQ(count(X, Y, X + s.w - 1, Y + s.h - 1, 3), s.w * s.h - lit);
  }
  // The vertical gauge lights from the bottom.
  EXPECT_EQ(px(X + 5, Y + 100 - 3), 5);
  EXPECT_EQ(px(X + 5, Y + 3), 3);
}

}  // namespace
