// The vertical bar and rail gauges on the page's canvas: segment counts and colours, crosses,
// ticks, pointers and the N1 reference mark; and ImageMagick drawing the expected bars, pointer
// bars and strips from the gauges' formulas for a table of gauges, compared pixel for pixel.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "cdp_utl_gauge.h"
#include "cdp_utl_gauge_types.h"
#include "fld_test_fixture.h"
#include "host_files.h"
#include "png_write.h"

namespace {

// The display's built-in colours by canvas index.
constexpr uint32_t BUILT_IN[18] = {0x404040, 0x000000, 0x000080, 0x0000FF, 0x008000, 0x00FF00,
                                   0x00FFFF, 0x800000, 0xFF0000, 0xFF00FF, 0x808000, 0xFFFF00,
                                   0x202020, 0xC0C0C0, 0x808080, 0xFFFFFF, 0xDCDCDC, 0x545454};

cdp_utl_gauge_rec rec3(float a, float b, float c) {
  cdp_utl_gauge_rec r = {};
  r.valid[0] = r.valid[1] = r.valid[2] = 1;
  r.min = 0;
  r.max = 100;
  r.lo_warn_start = r.lo_warn_end = r.lo_caut_end = 0;
  r.norm_end = 70;
  r.hi_caut_end = 85;
  r.hi_warn_end = 100;
  r.ptr_val[0] = r.rdout_val[0] = a;
  r.ptr_val[1] = r.rdout_val[1] = b;
  r.ptr_val[2] = r.rdout_val[2] = c;
  return r;
}

class GaugeVert : public FieldTest {
 protected:
  uint32_t run(uint32_t type, const cdp_utl_gauge_desc& d, cdp_utl_gauge_rec* r, int16_t x, int16_t y,
               uint16_t op = CDP_FLD_EV_DRAW) {
    const uint32_t pos = pos_word(x, y);
    const fld_msg m = ev(op);
    return type == CDP_GAUGE_VBAR ? cdp_utl_gauge_vbar_hndlr(ctx, &d, &pos, r, m.data())
                                  : cdp_utl_gauge_rail_hndlr(ctx, &d, &pos, r, m.data());
  }
  // Runs of colour c down column x from y0 to y1.
  int runs(int x, int y0, int y1, uint8_t c) const {
    int n = 0;
    for (int y = y0; y <= y1; ++y) n += px(x, y) == c && (y == y0 || px(x, y - 1) != c);
    return n;
  }
  // The rectangle of the page as an RGBA picture through the built-in colours.
  bool save(const std::string& path, int x0, int y0, int w, int h) const {
    std::vector<uint8_t> rgba;
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) {
        const uint32_t c = BUILT_IN[px(x, y) % 18];
        rgba.insert(rgba.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), 255});
      }
    return png_write_rgba(path, w, h, rgba);
  }
};

TEST_F(GaugeVert, BarSegmentsRiseToTheValueInItsZonesColour) {
  // One column: w 60, h 100 at (10, 10); segments 5 wide at x 38, base row 110.
  const struct {
    float v;
    int segs;
    uint8_t colour;
  } cases[] = {{0, 0, 15}, {-20, 0, 15}, {100, 33, 8}, {150, 33, 8}, {50, 16, 15}, {75, 24, 11}, {3, 0, 15}, {4, 1, 15}};
  for (const auto& c : cases) {
    clear_page();
    cdp_utl_gauge_desc d = {CDP_GAUGE_VBAR, CDP_GAUGE_NO_LABEL, 60, 100, 5, 5, 0};
    cdp_utl_gauge_rec r = rec3(c.v, 0, 0);
    EXPECT_EQ(run(CDP_GAUGE_VBAR, d, &r, 10, 10), 1u);
    EXPECT_EQ(runs(40, 11, 108, c.colour), c.segs) << c.v;
    if (c.segs) {
      EXPECT_EQ(px(40, 107), c.colour);  // the first segment's rows 107 and 108
    }
  }
  // Above the maximum the bar stops at the top, but the zone follows the readout.
  clear_page();
  cdp_utl_gauge_desc d = {CDP_GAUGE_VBAR, CDP_GAUGE_NO_LABEL, 60, 100, 5, 5, 0};
  cdp_utl_gauge_rec r = rec3(150, 0, 0);
  r.rdout_val[0] = 50;
  run(CDP_GAUGE_VBAR, d, &r, 10, 10);
  EXPECT_EQ(runs(40, 11, 108, 15), 33);
}

TEST_F(GaugeVert, ThreeColumnsWithTheMiddleInvalidShowItsCross) {
  const cdp_utl_gauge_desc d = {CDP_GAUGE_VBAR, CDP_GAUGE_NO_LABEL | CDP_GAUGE_CNT3, 120, 100, 5, 6, 0};
  for (float bad : {0.0f, std::nanf("")}) {
    clear_page();
    cdp_utl_gauge_rec r = rec3(50, 50, 50);
    if (bad == 0.0f) r.valid[1] = 0;
    else r.ptr_val[1] = bad;
    run(CDP_GAUGE_VBAR, d, &r, 10, 10);
    // Columns at x + w/6 (30), x + 3(w/6) (70) and x + 5(w/6) (110), segments 20 wide.
    EXPECT_EQ(runs(25, 11, 108, 15), 16);
    EXPECT_EQ(runs(115, 11, 108, 15), 16);
    EXPECT_EQ(runs(70, 11, 108, 15), 0);
    EXPECT_EQ(px(70, 60), 8);  // the middle cross's centre
    EXPECT_NE(px(20, 60), 8);  // no cross over the first column
  }
}

TEST_F(GaugeVert, RailTicksPointersAndTheirCrosses) {
  const struct {
    uint8_t n;
    std::vector<int> rows;
  } cases[] = {{2, {10, 90}}, {5, {10, 30, 50, 70, 90}}, {1, {}}, {0, {}}};
  for (const auto& c : cases) {
    clear_page();
    const cdp_utl_gauge_desc d = {CDP_GAUGE_RAIL, CDP_GAUGE_NO_LABEL | CDP_GAUGE_CNT2 | CDP_GAUGE_TICKS, 100, 80, c.n, 13, 0};
    cdp_utl_gauge_rec r = rec3(50, 90, 0);
    EXPECT_EQ(run(CDP_GAUGE_RAIL, d, &r, 10, 10), 1u);
    // Ticks reach 12 pixels in from the left rail (x 31): column 40 shows them.
    std::vector<int> rows;
    for (int y = 0; y < H; ++y)
      if (px(40, y) == 15) rows.push_back(y);
    EXPECT_EQ(rows, c.rows) << int(c.n);
  }
  // Pointer bars at x + w/6 - 10 (16) and x + 5(w/6) + 10 (100), 4 wide, up to their rows.
  clear_page();
  const cdp_utl_gauge_desc d = {CDP_GAUGE_RAIL, CDP_GAUGE_NO_LABEL | CDP_GAUGE_CNT2, 100, 80, 2, 5, 0};
  cdp_utl_gauge_rec r = rec3(50, 90, 0);
  run(CDP_GAUGE_RAIL, d, &r, 10, 10);
  EXPECT_EQ(px(18, 60), 15);   // row(50) = 90 - 39 = 51: white, normal
  EXPECT_EQ(px(18, 48), 0);
  EXPECT_EQ(px(102, 20), 8);   // row(90) = 19: red, warning
  // An invalid right value: its cross at the right and no pointer.
  clear_page();
  r.valid[1] = 0;
  run(CDP_GAUGE_RAIL, d, &r, 10, 10);
  EXPECT_EQ(px(98, 50), 8);  // the right cross's centre
  EXPECT_NE(px(22, 50), 8);  // none at the left
}

TEST_F(GaugeVert, TheN1MarkFromItsTagsOrTheAnalogInput) {
  float mark = cdp_utl_gauge_n1_mark();
  EXPECT_FLOAT_EQ(mark, 0.932f);
  EXPECT_FLOAT_EQ(kf::reg_get_f32(9014), 0.932f);
  EXPECT_EQ(kf::reg_get(9015), kf::bytes{0});
  kf::reg_set(9014, kf::f32_bytes(0.9f));
  kf::ftr_set(19, 1);
  EXPECT_FLOAT_EQ(cdp_utl_gauge_n1_mark(), 0.9f);
  // Only the N1 gauge draws the cyan mark, at the rails.
  const cdp_utl_gauge_rec r0 = [] {
    cdp_utl_gauge_rec r = rec3(0.5f, 0.5f, 0);
    r.max = 1;
    r.norm_end = r.hi_caut_end = r.hi_warn_end = 1;
    return r;
  }();
  for (uint8_t qty : {13, 14}) {
    clear_page();
    cdp_utl_gauge_rec r = r0;
    const cdp_utl_gauge_desc d = {CDP_GAUGE_RAIL, CDP_GAUGE_NO_LABEL | CDP_GAUGE_CNT2, 100, 80, 2, qty, 0};
    run(CDP_GAUGE_RAIL, d, &r, 10, 10);
    EXPECT_EQ(count(0, 0, W - 1, H - 1, 6) > 0, qty == 13) << int(qty);
  }
}

// ImageMagick draws what the formulas give for the bars' frames, strips and segments, the
// rails' strips and pointer bars; the gauge's canvas through the built-in colours must match.
TEST_F(GaugeVert, ImageMagickDrawsTheSameBarsAndPointerBars) {
  if (!have_tool("convert") || !have_tool("compare")) GTEST_SKIP() << "ImageMagick is needed";
  struct gauge {
    uint32_t type, cnt;
    int16_t w, h;
    float a, b, c;
  } cases[] = {{CDP_GAUGE_VBAR, 0, 60, 100, 50, 0, 0},
               {CDP_GAUGE_VBAR, CDP_GAUGE_CNT2, 96, 90, 30, 80, 0},
               {CDP_GAUGE_VBAR, CDP_GAUGE_CNT3, 120, 100, 100, 72, 95},
               {CDP_GAUGE_RAIL, CDP_GAUGE_CNT2, 100, 80, 40, 90, 0},
               {CDP_GAUGE_RAIL, CDP_GAUGE_CNT2, 120, 100, 75, 0, 0}};
  const std::filesystem::path dir = std::filesystem::temp_directory_path();
  int k = 0;
  for (const auto& g : cases) {
    clear_page();
    const cdp_utl_gauge_desc d = {g.type, CDP_GAUGE_NO_LABEL | CDP_GAUGE_BKGD | g.cnt, g.w, g.h, 2, 5, 0};
    cdp_utl_gauge_rec r = rec3(g.a, g.b, g.c);
    const int16_t x = 0, y = 5;
    run(g.type, d, &r, x, y);
    const std::string got = (dir / ("gauge_vert_got" + std::to_string(k) + ".png")).string();
    const std::string want = (dir / ("gauge_vert_want" + std::to_string(k) + ".png")).string();
    // The pointers' flags are polygons of the drawing layer: both pictures leave their boxes out.
    std::vector<std::array<int, 4>> masks;
    if (g.type == CDP_GAUGE_RAIL) {
      const float vals2[2] = {g.a, g.b};
      const int bars2[2] = {g.w / 6 - 10, 5 * (g.w / 6) + 10};
      for (int i = 0; i < 2; ++i) {
        const float v = std::min(std::max(vals2[i], r.min), r.max);
        const int rr = g.h - int(std::trunc((v - r.min) / (r.max - r.min) * float(g.h - 1)));
        masks.push_back(i == 0 ? std::array<int, 4>{bars2[i] + 4, rr, bars2[i] + 13, rr + 12}
                               : std::array<int, 4>{bars2[i] - 10, rr, bars2[i] - 1, rr + 12});
      }
      for (const auto& m : masks)
        for (int yy = m[1]; yy <= m[3] && yy < g.h; ++yy)
          for (int xx = m[0]; xx <= m[2]; ++xx) page->bitmap[size_t(y + yy) * ((W + 255) & ~255) + size_t(x + xx)] = 9;
    }
    ASSERT_TRUE(save(got, x, y, g.w, g.h));
    // The expected picture, in the box's own coordinates (rows from y).
    const int w = g.w, h = g.h;
    auto row = [&](float v) { return h - int(std::trunc((v - r.min) / (r.max - r.min) * float(h - 1))); };
    std::string draw;
    auto rect = [&](const char* colour, int x0, int y0, int x1, int y1) {
      if (x1 < x0 || y1 < y0) return;
      draw += std::string(" -fill '") + colour + "' -draw 'rectangle " + std::to_string(x0) + "," + std::to_string(y0) +
              " " + std::to_string(x1) + "," + std::to_string(y1) + "'";
    };
    auto strips = [&](int sx, int sw) {
      rect("#FFFF00", sx, row(85), sx + sw - 1, row(70) - 1);
      rect("#FF0000", sx, row(100), sx + sw - 1, row(85) - 1);
      rect("#008000", sx, row(70), sx + sw - 1, row(0) - 1);
    };
    const char* zone_clr[4] = {"#FFFFFF", "#FFFFFF", "#FFFF00", "#FF0000"};
    const float vals[3] = {g.a, g.b, g.c};
    if (g.type == CDP_GAUGE_VBAR) {
      const int s = w / 6, q = w / 4, e = w / 8, b = w / 4 - 10;
      std::vector<std::array<int, 3>> cols;  // frame, strip, segment
      if (g.cnt == CDP_GAUGE_CNT3)
        cols = {{s - q / 2 - 5, s - e - 5, s - b / 2 - 5}, {3 * s - q / 2, 3 * s - e, 3 * s - b / 2},
                {5 * s - q / 2 + 5, 5 * s - e + 5, 5 * s - b / 2 + 5}};
      else if (g.cnt == CDP_GAUGE_CNT2)
        cols = {{s - q / 2, s - e, s - b / 2}, {5 * s - q / 2, 5 * s - e, 5 * s - b / 2}};
      else
        cols = {{w / 2 - q / 2, w / 2 - e, w / 2 - b / 2}};
      for (const auto& c : cols) {
        rect("#FFFFFF", c[0], 0, c[0] + q - 1, h - 1);
        rect("#202020", c[0] + 1, 1, c[0] + q - 2, h - 2);
      }
      for (size_t i = 0; i < cols.size(); ++i) {
        strips(cols[i][1], 3);
        strips(cols[i][1] + q - 3, 3);
      }
      for (size_t i = 0; i < cols.size(); ++i) {
        const float v = std::min(std::max(vals[i], r.min), r.max);
        const int segs = (row(r.min) - row(v)) / 3;
        const char* clr = zone_clr[cdp_utl_gauge_get_zone(&d, &r, uint32_t(i))];
        for (int j = 0; j < segs; ++j) rect(clr, cols[i][2], row(r.min) - 3 - 3 * j, cols[i][2] + b - 1, row(r.min) - 2 - 3 * j);
      }
    } else {
      const int xl = w / 4 - 4, xr = 3 * (w / 4) + 9;
      rect("#FFFFFF", xl, 0, xl, h - 1);
      rect("#FFFFFF", xr, 0, xr, h - 1);
      strips(xl, 6);
      strips(3 * (w / 4) + 5, 6);
      const int bars[2] = {w / 6 - 10, 5 * (w / 6) + 10};
      for (int i = 0; i < 2; ++i) {
        const int rr = row(std::min(std::max(vals[i], r.min), r.max));
        rect(zone_clr[cdp_utl_gauge_get_zone(&d, &r, uint32_t(i))], bars[i], rr, bars[i] + 3, h - 1);
      }
    }
    for (const auto& m : masks) rect("#FF00FF", m[0], m[1], m[2], std::min(m[3], h - 1));
    std::string out;
    ASSERT_EQ(host_cmd("convert -size " + std::to_string(w) + "x" + std::to_string(h) + " xc:'#202020' +antialias" + draw +
                           " " + sh_quote(want),
                       &out),
              0)
        << out;
    std::string diff;
    const int rc = host_cmd("compare -metric AE " + sh_quote(want) + " " + sh_quote(got) + " null: 2>&1", &diff);
    EXPECT_EQ(rc, 0) << "gauge " << k << ": " << diff << " (" << got << ")";
    ++k;
  }
}

}  // namespace
