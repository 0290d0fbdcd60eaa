// The map's range rings: the sector of the arc pages with its halo, ticks and labels, the plain
// ring's style, the ring label's box and font by window, and the wind displacement of a ring.
#include <cmath>
#include <cstring>
#include <vector>

#include "krnl_fake.h"
#include "mpm_fixture.h"
#include "mpm_sty.h"
#include "mpm_sty_ring.h"
#include "nav_intf.h"
#include "nav_intf_tst.h"
#include "reg_pvg.h"
#include "res_bank.h"

namespace {

constexpr uint8_t BACK = 7;

class MpmStyRing : public MpmTest {
 protected:
  void SetUp() override {
    MpmTest::SetUp();
    mpm_sty_init();
    res_thread_attach();
    canvas(W, H);
  }
  void canvas(int16_t w, int16_t h) {
    cw = w, ch = h;
    pixels.assign(static_cast<size_t>(w) * h, BACK);
    bm = GFX_bm{pixels.data(), h, w, 8, 0, static_cast<uint16_t>(w)};
    GFX_init_ctx(&ctx, &bm, 0);
    view = mpm_view{};
    view.prj_w = w, view.prj_h = h;
  }
  uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * cw + x]; }
  // Whether the colour is at the point or one of its eight neighbours (lines land within a pixel).
  bool near(int x, int y, uint8_t c) const {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (at(x + dx, y + dy) == c) return true;
    return false;
  }
  int count(uint8_t c) const {
    int n = 0;
    for (uint8_t p : pixels) n += p == c;
    return n;
  }
  static constexpr int16_t W = 140, H = 100;
  int16_t cw = 0, ch = 0;
  std::vector<uint8_t> pixels;
  GFX_bm bm{};
  GFX_ctx ctx{};
  mpm_view view{};
};

int32_t hdr16(const uint8_t* f, int at) { return f[at] | (f[at + 1] << 8); }

TEST_F(MpmStyRing, TheSectorOpensUpwardsWithItsTicksAndInnerArcOverItsHalo) {
  // Centre (70, 90), outer radius 60, inner 30: style 63 is pair 86, 9 under 16.
  mpm_draw_arc_ring(&view, &ctx, 70, 90, 60, 30, nullptr, nullptr);
  EXPECT_EQ(at(70, 30), 16) << "the outer arc's top";
  EXPECT_EQ(at(70, 60), 16) << "the inner arc's top";
  EXPECT_EQ(at(70, 29), 9) << "the halo beside the line";
  EXPECT_TRUE(near(70 - 26, 90 - 15, 16)) << "half way along the left line to the centre";
  EXPECT_TRUE(near(70 + 26, 90 - 15, 16)) << "and the right one";
  // The ticks at 30 degrees either side of straight up, between the two arcs.
  EXPECT_TRUE(near(70 + 22, 90 - 39, 16));
  EXPECT_TRUE(near(70 - 22, 90 - 39, 16));
  EXPECT_EQ(at(70, 80), BACK) << "nothing inside the inner arc";
  EXPECT_EQ(at(10, 90), BACK) << "nothing below the sector";

  // Without an inner radius: the outer arc and the two lines only.
  canvas(W, H);
  mpm_draw_arc_ring(&view, &ctx, 70, 90, 60, 0, nullptr, nullptr);
  EXPECT_EQ(at(70, 30), 16);
  EXPECT_EQ(at(70, 60), BACK);
  EXPECT_FALSE(near(70 + 22, 90 - 39, 16));
  EXPECT_TRUE(near(70 - 26, 90 - 15, 16));
  EXPECT_TRUE(logged().empty());
}

TEST_F(MpmStyRing, SectorLabelsSitInPanelsAboveTheirArcs) {
  const uint8_t* font = FNT_get_fnt_hdr(mpm_fnt_role(6));
  ASSERT_NE(font, nullptr);
  const int32_t w = GFX_text_width(font, "10", 0), h = hdr16(font, 22);
  mpm_draw_arc_ring(&view, &ctx, 70, 90, 60, 30, "10", "5");
  // The outer label's panel: its top-left corner in the panel's outer colour 6.
  const int32_t x = 70 - w / 2 - 2, y = 90 - 60 - h + h / 2;
  EXPECT_EQ(at(x, y), 6);
  EXPECT_EQ(at(x + 2, y + 2), 5) << "the panel's face";
  int text = 0;
  for (int yy = y + 1; yy < y + h + 5; ++yy)
    for (int xx = x + 1; xx < x + w + 5; ++xx) text += at(xx, yy) == 16;
  EXPECT_GT(text, 5) << "the label's text in pair 86's pen colour";
  EXPECT_EQ(at(70 - GFX_text_width(font, "5", 0) / 2 - 2, 90 - 30 - h + h / 2), 6) << "the inner label's panel";
}

TEST_F(MpmStyRing, ThePlainRingIsDashedOverItsHaloWithItsMarksAndLeavesSinglePixelLines) {
  ctx.line_mode = 2;
  mpm_draw_rng_ring(&ctx, 70, 50, 40, 0, 0);
  EXPECT_EQ(ctx.line_mode, 3);
  int ring = 0, halo = 0, off = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const double d = std::hypot(x - 70, y - 50);
      const uint8_t c = at(x, y);
      if (d > 38 && d < 42) ring += c == 16, halo += c == 9;
      else if (c != BACK) ++off;
    }
  EXPECT_GT(ring, 80) << "style 62's white dashes";
  EXPECT_GT(halo, 80) << "over its dark halo";
  EXPECT_LT(ring, 2 * 251) << "dashed, not solid";
  EXPECT_EQ(off, 0) << "nothing but the ring without marks";

  // The marks: the cardinal symbol (38) at the four points, the 30-degree one (40) either side.
  const uint8_t mark = 1;   // the marks' own colour
  auto marked = [&](int x, int y) {
    for (int dy = -7; dy <= 7; ++dy)
      for (int dx = -7; dx <= 7; ++dx)
        if (at(x + dx, y + dy) == mark) return true;
    return false;
  };
  canvas(W, H);
  mpm_draw_rng_ring(&ctx, 70, 50, 40, 1, 0);
  for (const auto& p : {std::pair<int, int>{70, 10}, {110, 50}, {70, 90}, {30, 50}}) EXPECT_TRUE(marked(p.first, p.second)) << p.first << "," << p.second;
  EXPECT_FALSE(marked(70 + 20, 50 - 34));
  canvas(W, H);
  mpm_draw_rng_ring(&ctx, 70, 50, 40, 0, 1);
  EXPECT_FALSE(marked(70, 10));
  for (const auto& p : {std::pair<int, int>{90, 16}, {50, 16}, {104, 70}, {36, 30}}) EXPECT_TRUE(marked(p.first, p.second)) << p.first << "," << p.second;
}

TEST_F(MpmStyRing, TheRingLabelSitsAt45DegreesInTheFontOfItsWindow) {
  struct row {
    int16_t w, h;
    uint32_t role;
  } rows[] = {{W, H, 6}, {217, 217, 5}, {302, 218, 5}};
  for (const row& r : rows) {
    canvas(r.w, r.h);
    const uint8_t* font = FNT_get_fnt_hdr(mpm_fnt_role(r.role));
    ASSERT_NE(font, nullptr);
    const int32_t tw = GFX_text_width(font, "25", 0), fh = hdr16(font, 22);
    const int32_t rad = 60, ofs = static_cast<int32_t>(rad * 0.707106781);
    const int32_t x = 30 + ofs - tw / 2 - 3, y = 90 - fh - ofs;
    mpm_draw_ring_lbl(&ctx, 30, 90, rad, "25");
    EXPECT_EQ(at(x, y), 6) << r.w;
    EXPECT_EQ(at(x + tw + 5, y + fh + 5), 9) << r.w << ": the panel's shadow corner";
    EXPECT_EQ(at(x + tw + 6, y + fh + 6), BACK) << r.w;
    int text = 0;
    for (int yy = y + 2; yy < y + fh + 4; ++yy)
      for (int xx = x + 2; xx < x + tw + 4; ++xx) text += at(xx, yy) == 16;
    EXPECT_GT(text, 5) << r.w;
  }
  canvas(W, H);
  mpm_draw_ring_lbl(&ctx, 30, 90, 60, nullptr);
  EXPECT_EQ(count(BACK), W * H) << "no text, no box";
}

class MpmWindOfs : public MpmTest {
 protected:
  void SetUp() override {
    MpmTest::SetUp();
    nav_intf_reset_mapping();
  }
  void TearDown() override {
    nav_intf_reset_mapping();
    MpmTest::TearDown();
  }
  static void wind(uint8_t* d, uint8_t valid, float dir, float spd) {
    kf::put_u8(d, NAV_OFS_WIND, valid);
    kf::put_f32(d, NAV_OFS_WIND + 4, dir);
    kf::put_f32(d, NAV_OFS_WIND + 8, spd);
  }
};

TEST_F(MpmWindOfs, TheRingMovesDownwindOverItsTimeAndItsReserve) {
  mpm_view v{};
  float o[4] = {1, 1, 1, 1};
  EXPECT_FALSE(mpm_wind_ofs(o, &v, 0, 1.0f, 100.0f)) << "no navigation region";
  EXPECT_EQ(std::vector<float>(o, o + 4), std::vector<float>(4, 0.0f));

  uint8_t* d = kf::nav_build_region();
  wind(d, 1, 0.0f, 10.0f);   // from the north at 10 m/s
  // North up: a time of 100 s gives 1000 m; the reserve (tag 3072 unset: 2700 s) the rest.
  ASSERT_TRUE(mpm_wind_ofs(o, &v, 0, 2.0f, 200.0f));
  EXPECT_NEAR(o[0], 0.0f, 0.01f);
  EXPECT_NEAR(o[1], 1000.0f, 0.01f);
  EXPECT_NEAR(o[2], 0.0f, 0.1f);
  EXPECT_NEAR(o[3], -26000.0f, 0.5f);
  ASSERT_TRUE(mpm_wind_ofs(o, &v, 1, 2.0f, 200.0f));
  EXPECT_EQ(o[2], 0.0f);
  EXPECT_EQ(o[3], 0.0f);

  const int32_t reserve = 1800;
  ASSERT_EQ(REG_write(3072, &reserve, sizeof reserve), 0);
  ASSERT_TRUE(mpm_wind_ofs(o, &v, 0, 2.0f, 200.0f));
  EXPECT_NEAR(o[3], -17000.0f, 0.5f);

  // A map turned by 90 degrees turns the offset with it.
  v.orient = 1;
  v.prj.rotation = 0x40000000;
  ASSERT_TRUE(mpm_wind_ofs(o, &v, 1, 2.0f, 200.0f));
  EXPECT_NEAR(o[0], 1000.0f, 0.1f);
  EXPECT_NEAR(o[1], 0.0f, 0.1f);

  // No usable wind or times: all four 0 and false.
  struct bad {
    uint8_t valid;
    float spd, b, c;
  } rows[] = {{0, 10.0f, 2.0f, 200.0f}, {1, 0.0f, 2.0f, 200.0f}, {1, 10.0f, 0.0f, 200.0f},
              {1, 10.0f, 2.0f, 0.0f}, {1, 10.0f, -2.0f, 200.0f}, {1, NAN, 2.0f, 200.0f}};
  for (const bad& r : rows) {
    wind(d, r.valid, 0.0f, r.spd);
    float z[4] = {1, 1, 1, 1};
    EXPECT_FALSE(mpm_wind_ofs(z, &v, 0, r.b, r.c)) << +r.valid << " " << r.spd << " " << r.b << " " << r.c;
    EXPECT_EQ(std::vector<float>(z, z + 4), std::vector<float>(4, 0.0f));
  }
}

}  // namespace
