// The drawing remainder: elliptic arcs against the whole ellipse, triangles and their clipping,
// dashed runs, stroke text on a small stroke font of the test's own, and one-bit copies.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gfx_rmdr.h"
#include "gfx_test_canvas.h"

namespace {

using Ink = std::set<std::pair<int, int>>;

Ink arc_ink(int sx, int sy, int ex, int ey) {
  TestCanvas t(80, 60, 7);
  GFX_draw_ellipse_arc(&t.ctx, 10, 10, 70, 50, int16_t(sx), int16_t(sy), int16_t(ex), int16_t(ey));
  return t.ink();
}

TEST(GfxEllipseArc, EqualEndsDrawTheWholeEllipseAndComplementaryArcsCoverIt) {
  const Ink whole = arc_ink(10, 10, 10, 10);
  ASSERT_GT(whole.size(), 100u);
  // The ellipse of the 60 x 40 box around (40, 30): its extreme points are drawn.
  EXPECT_TRUE(whole.count({40, 10}) && whole.count({40, 50}) && whole.count({10, 30}) && whole.count({70, 30}));
  // Arcs S to E and E to S together give the whole ellipse, for ends in one and in two quadrants
  // (the ends on the ellipse, where the chart layer places them: the arc test compares with them).
  const int ends[][4] = {{66, 20, 22, 46}, {22, 14, 58, 46}, {66, 20, 58, 14}, {68, 37, 55, 47}, {40, 10, 40, 50}};
  for (const auto& e : ends) {
    Ink a = arc_ink(e[0], e[1], e[2], e[3]), b = arc_ink(e[2], e[3], e[0], e[1]);
    EXPECT_LT(a.size(), whole.size());
    a.insert(b.begin(), b.end());
    EXPECT_EQ(a, whole) << e[0] << "," << e[1] << " " << e[2] << "," << e[3];
  }
}

TEST(GfxEllipseArc, QuarterArcStaysInItsQuadrantAndEmptyBoxesDrawNothing) {
  // From the east radial counter-clockwise to the north radial: the upper right quarter only.
  const Ink q = arc_ink(75, 30, 40, 0);
  ASSERT_FALSE(q.empty());
  for (auto [x, y] : q) EXPECT_TRUE(x >= 40 && y <= 30) << x << "," << y;
  TestCanvas t(40, 40, 7);
  GFX_draw_ellipse_arc(&t.ctx, 10, 10, 10, 30, 0, 0, 0, 0);
  GFX_draw_ellipse_arc(&t.ctx, 10, 30, 30, 10, 0, 0, 0, 0);
  EXPECT_TRUE(t.ink().empty());
}

TEST(GfxTriangle, RowsRunFromTopToBeforeBottomAndAreClipped) {
  TestCanvas t(40, 30);
  t.ctx.fill_fg = 9;
  const int16_t flat[] = {2, 5, 30, 5, 12, 5};
  GFX_triangle(&t.ctx, flat);
  EXPECT_TRUE(t.ink().empty());
  // A right triangle with its long edge past the clip's right edge at x 20.
  GFX_set_clip(&t.ctx, 0, 0, 21, 30);
  const int16_t tri[] = {0, 0, 0, 20, 40, 20};
  GFX_triangle(&t.ctx, tri);
  EXPECT_TRUE(t.cols(20, 9).empty()) << "the bottom row is not filled";
  EXPECT_EQ(t.cols(0, 9), range_of(0, 0));
  EXPECT_EQ(t.cols(10, 9), range_of(0, 20)) << "up to and including the clip's last column";
  EXPECT_EQ(t.cols(19, 9), range_of(0, 20));
  EXPECT_EQ(t.cols(5, 9), range_of(0, 10));
  // The origin moves it; a colour of none fills nothing.
  TestCanvas u(40, 30);
  u.ctx.fill_fg = GFX_NONE;
  GFX_triangle(&u.ctx, tri);
  EXPECT_TRUE(u.ink().empty());
  u.ctx.fill_fg = 4;
  u.ctx.org_x = 5;
  u.ctx.org_y = 3;
  const int16_t small[] = {0, 0, 4, 4, 0, 4};
  GFX_triangle(&u.ctx, small);
  EXPECT_EQ(u.cols(3, 4), range_of(5, 5));
  EXPECT_EQ(u.cols(6, 4), range_of(5, 8));
}

// Dashes of three pixels alternating between colours 2 and 3.
struct DashOwner {
  GFX_dash dash{0, nullptr};
  int calls = 0;
};
DashOwner g_owner;
void next_dash(GFX_ctx* c) {
  c->fg_color = (g_owner.calls++ % 2) ? 3 : 2;
  g_owner.dash.count = 3;
}

TEST(GfxFxLine, DashedRunsChangeAtEachDashEnd) {
  g_owner = DashOwner{};
  g_owner.dash.next = next_dash;
  TestCanvas t(20, 20);
  t.ctx.dash = &g_owner.dash;
  t.ctx.hrun = GFX_fx_hline;
  t.ctx.vrun = GFX_fx_vline;
  GFX_fx_hline(&t.ctx, 1, 1, 10);
  EXPECT_EQ(t.cols(1, 2), (std::vector<int>{1, 2, 3, 7, 8, 9}));
  EXPECT_EQ(t.cols(1, 3), (std::vector<int>{4, 5, 6, 10}));
  EXPECT_EQ(g_owner.dash.count, 2) << "the dash goes on into the next run";
  // A run drawn backwards continues the dash from its start, leftwards.
  GFX_fx_hline(&t.ctx, 18, 3, -5);
  EXPECT_EQ(t.cols(3, 3), (std::vector<int>{17, 18}));
  EXPECT_EQ(t.cols(3, 2), (std::vector<int>{14, 15, 16}));
  // Vertical runs the same way, also when a line drawer goes through the callbacks.
  t.ctx.cur_x = 0;
  t.ctx.cur_y = 5;
  GFX_line_to(&t.ctx, 0, 14, 2);
  std::vector<uint8_t> col;
  for (int y = 5; y <= 14; ++y) col.push_back(t.at(0, y));
  EXPECT_EQ(col, (std::vector<uint8_t>{3, 3, 3, 2, 2, 2, 3, 3, 3, 2}));
}

// A stroke font of two glyphs: 'A' an L of a 4-pixel bar and a 4-pixel leg, advance 6; 'B' a
// dot one pixel right of its origin, advance 3; spacing 1.
std::vector<uint8_t> stroke_font() {
  const std::vector<uint16_t> a = {0x0080, 0x0004, 0x8400}, b = {0x0081, 0x8000};
  std::vector<uint8_t> f(36 + 8, 0);
  f[3] = 1;
  f[28] = 1;
  f[32] = 2;
  f[34] = 'A';
  f[35] = 0;
  const uint32_t area = 44;
  f[16] = uint8_t(area);
  f[36 + 0] = 0;
  f[36 + 3] = 6;
  f[40 + 0] = uint8_t(2 * a.size());
  f[40 + 3] = 3;
  for (uint16_t w : a) f.push_back(uint8_t(w)), f.push_back(uint8_t(w >> 8));
  for (uint16_t w : b) f.push_back(uint8_t(w)), f.push_back(uint8_t(w >> 8));
  return f;
}

TEST(GfxStrokeText, GlyphsAreTurnedScaledAndAdvanced) {
  const std::vector<uint8_t> font = stroke_font();
  TestCanvas t(40, 40, 6);
  t.ctx.cur_x = 10;
  t.ctx.cur_y = 10;
  EXPECT_EQ(GFX_stroke_text(&t.ctx, font.data(), "AB", 0, 256), 6 + 1 + 3 + 1);
  Ink want;
  for (int x = 10; x <= 14; ++x) want.insert({x, 10});
  for (int y = 10; y <= 14; ++y) want.insert({14, y});
  want.insert({18, 10});  // 'B' at origin 10 + 7, its dot one to the right
  EXPECT_EQ(t.ink(), want);
  // A quarter turn and double size: (u, v) becomes (-2v, 2u).
  TestCanvas q(40, 40, 6);
  q.ctx.cur_x = 20;
  q.ctx.cur_y = 5;
  EXPECT_EQ(GFX_stroke_text(&q.ctx, font.data(), "A", 0x4000, 512), 7);
  Ink turned;
  for (int y = 5; y <= 13; ++y) turned.insert({20, y});
  for (int x = 12; x <= 20; ++x) turned.insert({x, 13});
  EXPECT_EQ(q.ink(), turned);
}

TEST(GfxStrokeText, RasterFontsAndBadArgumentsDrawNothing) {
  std::vector<uint8_t> raster = stroke_font();
  raster[3] = 0;
  TestCanvas t(40, 40, 6);
  EXPECT_EQ(GFX_stroke_text(&t.ctx, raster.data(), "AB", 0, 256), 0);
  EXPECT_EQ(GFX_stroke_text(&t.ctx, nullptr, "AB", 0, 256), 0);
  EXPECT_TRUE(t.ink().empty());
}

TEST(GfxFontGlyph, SlashedZeroAndDefaultGlyph) {
  const std::vector<uint8_t> font = stroke_font();
  const char* p = "0A";
  const uint8_t* data;
  int32_t adv;
  EXPECT_FALSE(GFX_font_glyph(font.data(), &p, &data, &adv, 1));
  EXPECT_EQ(adv, 6) << "'0' lies outside the range: the default glyph";
  EXPECT_FALSE(GFX_font_glyph(font.data(), &p, &data, &adv, 1));
  EXPECT_TRUE(GFX_font_glyph(font.data(), &p, &data, &adv, 1));
  std::vector<uint8_t> other = font;
  other[2] = 1;
  p = "A";
  EXPECT_TRUE(GFX_font_glyph(other.data(), &p, &data, &adv, 0));
}

struct Mono {
  std::vector<uint8_t> bits;
  GFX_bm bm{};
  Mono(int w, int h, std::initializer_list<uint8_t> rows) : bits(rows) {
    bm.pixels = bits.data();
    bm.width = int16_t(w);
    bm.height = int16_t(h);
    bm.bpp = 1;
    bm.stride = uint16_t(bits.size() / size_t(h));
  }
};

TEST(GfxBltMono, BitsMostSignificantFirstClippedAndNoneLeavesPixels) {
  Mono m(10, 2, {0xA0, 0x40, 0x01, 0x80});  // rows of 2 bytes: 1010 0000 01, 0000 0001 10
  TestCanvas t(16, 8, 5, 6);
  GFX_blt_mono(&t.ctx, &m.bm, 0, 0, 2, 3, 10, 2);
  std::vector<uint8_t> r0, r1;
  for (int x = 2; x < 12; ++x) r0.push_back(t.at(x, 3)), r1.push_back(t.at(x, 4));
  EXPECT_EQ(r0, (std::vector<uint8_t>{5, 6, 5, 6, 6, 6, 6, 6, 6, 5}));
  EXPECT_EQ(r1, (std::vector<uint8_t>{6, 6, 6, 6, 6, 6, 6, 5, 5, 6}));
  // Clipped on the left: the source moves with the cut.
  TestCanvas c(16, 8, 5, GFX_NONE);
  GFX_set_clip(&c.ctx, 4, 0, 12, 8);
  GFX_blt_mono(&c.ctx, &m.bm, 0, 0, 2, 0, 10, 1);
  EXPECT_EQ(c.cols(0, 5), (std::vector<int>{4, 11}));
  // Both colours none, or a rectangle outside the source: the canvas stays as it was.
  TestCanvas n(16, 8, GFX_NONE, GFX_NONE);
  std::memset(n.px.data(), 9, n.px.size());
  const std::vector<uint8_t> before = n.px;
  GFX_blt_mono(&n.ctx, &m.bm, 0, 0, 0, 0, 10, 2);
  n.ctx.fg_color = 1;
  GFX_blt_mono(&n.ctx, &m.bm, 0, 0, 0, 0, 11, 2);
  GFX_blt_mono(&n.ctx, &m.bm, 0, 1, 0, 0, 10, 2);
  EXPECT_EQ(n.px, before);
}

}  // namespace
