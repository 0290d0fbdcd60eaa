// The map drawing styles: the tables and their checked getters, the passes of a haloed line on
// a real canvas, the highlight pen, the bevelled panel's pixels and the shape arithmetic.
#include <cmath>
#include <cstring>
#include <vector>

#include "mpm_fixture.h"
#include "mpm_sty.h"
#include "mpm_sty_sym.h"
#include "mpm_utl.h"
#include "krnl_fake.h"
#include "pvt_intf.h"
#include "res_bank.h"

namespace {

// Gives the tests a 64 by 48 bitmap with 8 bits a pixel, filled with colour 7, so a pixel that no
// longer reads 7 was drawn. The context draws through bm straight into the pixel vector, and the
// tests read the result back with at().
class MpmSty : public MpmTest {
 protected:
  void SetUp() override {
    MpmTest::SetUp();
    mpm_sty_init();
    // bm keeps the raw pointer to this storage. Tests that need a fresh canvas refill the vector
    // at the same size, which does not reallocate; growing it would leave bm and ctx pointing at
    // freed memory.
    pixels.assign(W * H, 7);
    bm = GFX_bm{pixels.data(), H, W, 8, 0, W};
    GFX_init_ctx(&ctx, &bm, 0);
  }
  // There is no range check: x equal to W reads the first pixel of the next row, so callers must
  // stay inside the bitmap.
  uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * W + x]; }
  static constexpr int16_t W = 64, H = 48;
  std::vector<uint8_t> pixels;
  GFX_bm bm{};
  GFX_ctx ctx{};
};

TEST_F(MpmSty, ColourPairsAndIndexesOutsideATableReportOnce) {
  struct row {
    uint32_t idx;
    uint16_t first, second;
  } rows[] = {{79, 0, 12}, {0, 16, 6}, {101, 0xFFFF, 0xFFFF}, {125, 0, 16}, {126, 0, 0}, {128, 0xFFFF, 19}, {36, 9, 9}};
  // These indexes lie inside the table, 128 among them, and must log nothing. 0xFFFF is an
  // ordinary table value here, not a sign of failure.
  for (const row& r : rows) {
    const mpm_clr_pair p = mpm_sty_pair(r.idx);
    EXPECT_EQ(p.first, r.first) << r.idx;
    EXPECT_EQ(p.second, r.second) << r.idx;
  }
  EXPECT_TRUE(logged().empty());
  // One past the last index used above: the getter falls back to the pair of index 0, which is 16
  // and 6.
  const mpm_clr_pair bad = mpm_sty_pair(129);
  EXPECT_EQ(bad.first, 16);
  EXPECT_EQ(bad.second, 6);
  // A second bad index in the same table adds no report. The four counted below come from pair
  // 129, line style 91, layout 22 and font role 12.
  mpm_sty_pair(5000);
  EXPECT_EQ(mpm_line_style(91).row, mpm_line_style(0).row);
  EXPECT_EQ(mpm_lyt(22), 28);
  EXPECT_EQ(mpm_fnt_role(12), 4);
  EXPECT_EQ(logged().size(), 4u) << "one report per table";
  EXPECT_TRUE(fatal().empty());
}

TEST_F(MpmSty, LineStylesAndLayoutOfDisplaySizeZero) {
  const mpm_line_sty z = mpm_line_style(90);
  EXPECT_EQ(z.row->pair, 128);
  EXPECT_EQ(z.row->pen_word, 16);
  for (uint32_t i = 0; i < MPM_LINE_DASH_WORDS; ++i) EXPECT_EQ(z.dashes[i], 0x06060606u);
  EXPECT_EQ(mpm_line_style(72).row->width, 0);
  EXPECT_EQ(mpm_line_style(72).row->halo, 6);
  EXPECT_EQ(mpm_lyt(19), 686);
  EXPECT_EQ(mpm_lyt(21), 53);
  EXPECT_EQ(mpm_fnt_role(11), 14);
  EXPECT_STREQ(TXT_get_string(2926), "NO GPS POSITION");
}

TEST_F(MpmSty, AHaloedStyleTakesTwoPassesHaloFirstAndAPlainOneOne) {
  const mpm_line_sty halo = mpm_line_style(1);   // pair 13 (0/14), width 3, halo 5, solid, mode 2
  // Starts at a value that neither pass writes, so the 0 expected after the first pass proves that
  // the call stored it.
  uint32_t flags = 9;
  // The result tells the caller whether another pass follows: 1 after the halo pass, 0 after the
  // last one. The halo pass uses the pair's first colour and the halo width, the line pass its
  // second colour and the line width.
  EXPECT_EQ(mpm_sty_apply_line(&ctx, &halo, 0, 0, &flags), 1);
  EXPECT_EQ(ctx.fg_color, 0);
  EXPECT_EQ(ctx.bg_color, 14);
  EXPECT_EQ(ctx.line_mode, 2);
  EXPECT_EQ(ctx.pen_width, 5);
  EXPECT_EQ(flags, 0u);
  EXPECT_EQ(mpm_sty_apply_line(&ctx, &halo, 1, 0, &flags), 0);
  EXPECT_EQ(ctx.fg_color, 14);
  EXPECT_EQ(ctx.line_mode, 3) << "a solid pattern in line mode 2 draws in mode 3";
  EXPECT_EQ(ctx.pen_width, 3);
  EXPECT_EQ(flags, 2u);
  // With the highlight argument set, pass 0 already returns 0 and both colours become the pair's
  // second one, so a dash pattern could not show a gap in another colour.
  EXPECT_EQ(mpm_sty_apply_line(&ctx, &halo, 0, 1, &flags), 0) << "the highlight is one pass";
  EXPECT_EQ(ctx.fg_color, 14);
  EXPECT_EQ(ctx.bg_color, 14);
  EXPECT_EQ(ctx.pen_width, 15);
  EXPECT_EQ(ctx.line_mode, 2);
  const mpm_line_sty plain = mpm_line_style(0);
  EXPECT_EQ(mpm_sty_apply_line(&ctx, &plain, 0, 0, &flags), 0);
  const mpm_line_sty dashed = mpm_line_style(2);
  mpm_sty_apply_line(&ctx, &dashed, 1, 0, &flags);
  EXPECT_EQ(ctx.line_mode, 4);
  EXPECT_EQ(ctx.line_width, 2);
  EXPECT_EQ(ctx.dashes[1], 0x0F0F0F0Fu);
}

TEST_F(MpmSty, APolylineShowsItsHaloUnderTheLine) {
  const int16_t line[] = {10, 20, 50, 20};
  // The count is in points, not array values. Style 1 has halo width 5 and line width 3, so around
  // y 20 the halo covers rows 18 to 22 and the line rows 19 to 21; row 24 stays background.
  mpm_sty_polyline(&ctx, 2, line, 1, 0);
  EXPECT_EQ(at(30, 20), 14) << "the line on top";
  EXPECT_EQ(at(30, 18), 0) << "the halo around it";
  EXPECT_EQ(at(30, 22), 0);
  EXPECT_EQ(at(30, 24), 7);
  const int16_t other[] = {10, 35, 50, 35};
  mpm_sty_polyline(&ctx, 2, other, 0, 0);
  EXPECT_EQ(at(30, 35), 9);
  EXPECT_EQ(at(30, 34), 7) << "no halo";
}

TEST_F(MpmSty, ThePanelsBevelAndRestoredCanvas) {
  // Distinct values that the panel must put back. Drawing code that runs after a panel relies on
  // its own colours and line mode still being set.
  ctx.fg_color = 3;
  ctx.bg_color = 4;
  ctx.line_mode = 2;
  // The size comes before the position: 30 by 20 at (5, 5) covers columns 5 to 34 and rows 5 to
  // 24, which is where the edge checks below get their coordinates.
  mpm_draw_panel(&ctx, 30, 20, 5, 5);
  EXPECT_EQ(at(5, 5), 6) << "outer rectangle";
  EXPECT_EQ(at(6, 6), 9) << "inner top-left edge";
  EXPECT_EQ(at(15, 15), 5) << "inner fill";
  EXPECT_EQ(at(15, 5 + 20 - 3), 16) << "inner bottom edge";
  EXPECT_EQ(at(15, 5 + 20 - 1), 9) << "the bottom line over the outer edge";
  EXPECT_EQ(at(5 + 30 - 1, 10), 9) << "the right line";
  EXPECT_EQ(at(40, 10), 7);
  EXPECT_EQ(ctx.fg_color, 3);
  EXPECT_EQ(ctx.bg_color, 4);
  EXPECT_EQ(ctx.line_mode, 2);
  mpm_draw_panel2(&ctx, 10, 10, 40, 30);
  EXPECT_EQ(at(40, 30), 7);
  EXPECT_EQ(at(44, 34), 13);
}

TEST_F(MpmSty, ShapeArithmetic) {
  mpm_view v{};
  v.prj.lat_per_px_f = 1000.0f;
  int32_t px = 0;
  // 40000 pixels do not fit a signed 16-bit coordinate, so both the result and the stored value
  // are -1.
  EXPECT_EQ(mpm_semi_to_px(&v, &px, 40000 * 1000), -1);
  EXPECT_EQ(px, -1);
  // Rounds to the nearest pixel with halves going up: 100.499 gives 100 and 100.5 gives 101.
  EXPECT_EQ(mpm_semi_to_px(&v, &px, 100 * 1000 + 499), 100);
  EXPECT_EQ(mpm_semi_to_px(&v, &px, 100 * 1000 + 500), 101);
  mpm_view none{};
  EXPECT_EQ(mpm_semi_to_px(&none, &px, 5), -1) << "no scale yet";

  // The angle counts 65536 to the circle, and the result packs two 16-bit halves: radius times
  // sine in the low one, radius times cosine in the high one. 0x4000 is 90 degrees, giving (100,
  // 0); radius -3 at 180 degrees gives (0, 3).
  EXPECT_EQ(mpm_polar_ofs(100, 0x4000), 100u);
  EXPECT_EQ(mpm_polar_ofs(100, 0), 100u << 16);
  EXPECT_EQ(mpm_polar_ofs(-3, 0x8000), 3u << 16);
  EXPECT_EQ(mpm_clamp14(-20000), -16384);
  EXPECT_EQ(mpm_clamp14(20000), 16383);

  int32_t box[4];
  // The box is ordered north, east, south, west, in units of 2^31 to 180 degrees; the half height
  // of 1984835 is about 0.166 degrees.
  mpm_posn_box(0, 0, box);
  EXPECT_EQ(box[0], 1984835);
  EXPECT_EQ(box[2], -1984835);
  EXPECT_NEAR(box[1], 1984835, 1);
  EXPECT_NEAR(box[3], -1984835, 1);
  // One unit short of the pole, the north edge stops at 0x40000000, which is 90 degrees. The east
  // edge here uses the plain half width, without the widening by latitude seen at 60 degrees.
  mpm_posn_box(0x3FFFFFFF, 0x7FFFFFFF, box);
  EXPECT_EQ(box[0], 0x40000000);
  EXPECT_EQ(box[1], static_cast<int32_t>(0x7FFFFFFFu + 1984835u)) << "east wraps past 180 degrees";
  mpm_posn_box(0x2AAAAAAB, 0, box);   // 60 degrees: twice as wide
  EXPECT_NEAR(box[1], 2 * 1984835, 4);

  // The quotient has 32 fraction bits, so one half is 2^31 and minus one quarter is -2^30. A zero
  // divisor yields a very large value instead of trapping.
  EXPECT_EQ(mpm_div64(1, 2), int64_t{1} << 31);
  EXPECT_EQ(mpm_div64(-1, 4), -(int64_t{1} << 30));
  EXPECT_GT(mpm_div64(5, 0), int64_t{1} << 62);
  // The first argument is the fraction and the second the whole part: 2.5 times 10 is 25.
  EXPECT_EQ(mpm_fx32_mul(0x80000000u, 2, 10), 25);
  // With both weights zero the first value is returned, which avoids a division by zero. Otherwise
  // the mean is truncated: (10 * 1 + 20 * 3) / 4 is 17.5 and gives 17.
  EXPECT_EQ(mpm_wavg(7, 0, 9, 0), 7);
  EXPECT_EQ(mpm_wavg(10, 1, 20, 3), 17);
}

TEST_F(MpmSty, A6000PixelCircleAcrossTheWindowIsOneChord) {
  mpm_view v{};
  v.prj_w = 60;
  v.prj_h = 40;
  ctx.fg_color = 12;
  ctx.line_mode = 3;
  // Its top at (30, 10): the chord between its crossings of the grown window's sides (y 10.1).
  const mpm_arc big{0, 0, 6000, 30, 6010, 30, 10, 30, 10};
  // At 34 pixels from the top point a circle of radius 6000 has dropped only 34 * 34 / 12000,
  // about 0.1 pixel, so the chord stays in row 10. The view is 60 wide, yet column 63 is drawn
  // too, because the chord runs to the sides of the grown window.
  ASSERT_TRUE(mpm_draw_arc_rec(&v, &ctx, &big));
  int drawn = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) drawn += at(x, y) == 12;
  EXPECT_EQ(at(0, 10), 12);
  EXPECT_EQ(at(63, 10), 12);
  EXPECT_EQ(drawn, W) << "one row: one straight line over the bitmap";
  // A circle around the whole window crosses nothing and draws nothing.
  const mpm_arc around{0, 0, 6000, 30, 20, 30, -5980, 30, -5980};
  EXPECT_FALSE(mpm_draw_arc_rec(&v, &ctx, &around));
}

TEST_F(MpmSty, SmallArcsUseTheRenderer) {
  mpm_view v{};
  v.prj_w = W;
  v.prj_h = H;
  ctx.fg_color = 11;
  // Equal start and end points, both at the circle's rightmost pixel, stand for the whole circle
  // rather than an empty arc. The checks take its right, left and top points, and the centre to
  // show that it is not filled.
  const mpm_arc ring{0, 0, 10, 30, 24, 40, 24, 40, 24};   // full circle
  ASSERT_TRUE(mpm_draw_arc_rec(&v, &ctx, &ring));
  EXPECT_EQ(at(40, 24), 11);
  EXPECT_EQ(at(20, 24), 11);
  EXPECT_EQ(at(30, 14), 11);
  EXPECT_EQ(at(30, 24), 7);
  const mpm_arc off{0, 0, 10, 40000, 24, 40, 24, 40, 24};
  EXPECT_FALSE(mpm_draw_arc_rec(&v, &ctx, &off)) << "coordinates beyond 16 bits";
}

// Reads a little-endian 16-bit value from a font header. The tests below take the line height at
// 22, the ascent at 24 and the gap between lines at 26.
int32_t hdr16(const uint8_t* f, int at) { return f[at] | (f[at + 1] << 8); }

TEST_F(MpmSty, ASevenLineLabelShowsSixAndAClampedBoxEndsTwoPixelsInside) {
  res_thread_attach();
  const uint8_t font_id = mpm_fnt_role(6);
  const uint8_t* font = FNT_get_fnt_hdr(font_id);
  ASSERT_NE(font, nullptr);
  const int32_t fh = hdr16(font, 22), gap = hdr16(font, 26);
  mpm_view v{};
  mpm_lbl_box_rec r{};
  r.font = font_id;
  r.ax = 20;
  r.ay = 200;
  r.draw_box = 1;
  r.box_pair = 79;
  r.text_pair = 17;
  r.text = "A\nB\nC\nD\nE\nF\nG";
  // The record is both input and output: the call writes the box and the moved anchor back into
  // it. An anchor at y 200 lies below the bitmap, so this part checks the arithmetic and not
  // pixels. Moving up by five lines leaves the sixth and last shown line at the original anchor.
  mpm_draw_lbl_box(&v, &ctx, nullptr, &r);
  EXPECT_EQ(r.box_h, 6 * fh + 5 * gap + 2);
  EXPECT_EQ(r.ay, 200 - 5 * (fh + gap)) << "the first line moves up by five lines";

  const int16_t rect[4] = {0, 0, W, H};
  mpm_lbl_box_rec c{};
  c.font = font_id;
  c.flags = 2;   // starts at the anchor
  c.ax = 58;
  c.ay = 20;
  c.draw_box = 1;
  c.box_pair = 79;
  c.text_pair = 79;
  c.clamp = rect;
  c.text = "WXYZ";
  // From x 58 the text would run past column 63, so the box is shifted left until its right edge
  // is 62. Its last column is then 61, or W - 3, and the text anchor moves by the same rule, 3
  // pixels inside the box.
  mpm_draw_lbl_box(&v, &ctx, nullptr, &c);
  EXPECT_EQ(c.box_x + c.box_w, W - 2);
  EXPECT_EQ(c.ax, c.box_x + 3) << "the text follows its box";
  EXPECT_EQ(at(W - 3, c.box_y + 1), 12) << "the box outlined in pair 79's pen colour";
  EXPECT_EQ(at(W - 1, c.box_y + 1), 7);

  mpm_lbl_box_rec e{};
  e.text = "";
  // A marker value: it survives if the call returns before it writes any box field.
  e.box_x = 77;
  mpm_draw_lbl_box(&v, &ctx, nullptr, &e);
  EXPECT_EQ(e.box_x, 77) << "an empty label draws nothing";
}

TEST_F(MpmSty, WithoutAFixTheMessageIsNoGpsPositionBelowTheCentre) {
  res_thread_attach();
  pvt_intf_init();   // no mapping kept from another test
  kf::pvt_build_region();   // no solution
  const uint8_t* font = FNT_get_fnt_hdr(mpm_fnt_role(11));
  ASSERT_NE(font, nullptr);
  const int32_t asc = hdr16(font, 24), below = hdr16(font, 22) - asc;
  mpm_view v{};
  v.dsp_w = W;
  v.dsp_h = H - 20;   // centre y 14: the baseline at 23
  // The caller's own text is passed, but without a position fix the missing position takes
  // precedence over it. Pair 79 is background 0 and text 12, the two colours counted below.
  mpm_draw_ctr_msg(&v, &ctx, "MAP", 79);
  const int base = 14 + 9;
  int text = 0, bg = 0, stray = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const uint8_t c = at(x, y);
      // The band runs from the ascent plus the line gap above the baseline down to the descent
      // below it. Colours other than 7 outside it count as stray, which would reveal a second line
      // or a misplaced one.
      const bool in_line = y > base - asc - font[26] && y <= base + below;
      if (c == 12) text += in_line;
      if (c == 0) bg += in_line;
      if (c != 7 && !in_line) ++stray;
    }
  EXPECT_GT(text, 20) << "yellow text";
  EXPECT_GT(bg, 20) << "on black";
  EXPECT_EQ(stray, 0) << "one line about the baseline 9 pixels below the centre";
}

TEST_F(MpmSty, TheTitledBoxShowsItsTitleOverARuleAndItsValueInThePair) {
  res_thread_attach();
  const uint8_t* tf = FNT_get_fnt_hdr(mpm_fnt_role(6));
  const uint8_t* vf = FNT_get_fnt_hdr(mpm_fnt_role(7));
  ASSERT_NE(tf, nullptr);
  ASSERT_NE(vf, nullptr);
  const int32_t a6 = hdr16(tf, 24), rule = a6 + 6;
  // Keeps the rule in the upper half, so that rows remain below it for the value with any font the
  // role may give.
  ASSERT_LT(rule, H / 2);
  ctx.fg_color = 3, ctx.bg_color = 4;
  mpm_draw_titled_box(&ctx, 0, 0, W, H, 1590, "12", 79);   // "FAILED"
  EXPECT_EQ(at(0, 0), 6) << "the panel's outer edge";
  for (int x = 10; x < W - 10; ++x) ASSERT_EQ(at(x, rule), 16) << x;   // the renderer leaves the end point
  EXPECT_NE(at(9, rule), 16);
  EXPECT_NE(at(W - 9, rule), 16);
  int title = 0, value = 0, value_bg = 0;
  for (int y = 1; y < H - 2; ++y)
    for (int x = 2; x < W - 2; ++x) {
      // The rule has the same colour 16 as the title, so its row is left out of both counts; the
      // rows above it belong to the title and those below to the value.
      if (y < rule) title += at(x, y) == 16;
      if (y > rule + 1) value += at(x, y) == 12, value_bg += at(x, y) == 0;
    }
  EXPECT_GT(title, 20) << "the title in white on the panel's face";
  EXPECT_GT(value, 10) << "the value in pair 79's yellow";
  EXPECT_GT(value_bg, 10) << "on its black background";
  EXPECT_EQ(ctx.fg_color, 3) << "the canvas's colours given back";
  EXPECT_EQ(ctx.bg_color, 4);
}

}  // namespace

namespace {

using MpmStySym = MpmSty;

// The symbol's pixels land with its hot spot on the point: the same picture as a blit of its
// bitmap from the point minus the hot spot; identifier 0xFFFF draws nothing.
TEST_F(MpmStySym, SymbolsSitOnTheirHotSpot) {
  uint16_t id = 0;
  // Prefers a symbol whose hot spot is not (0, 0), since otherwise a missing subtraction of the
  // hot spot would go unnoticed. The size limit keeps the picture small against the canvas, and
  // the second loop accepts any small symbol if none qualifies.
  for (uint16_t i = 1; i < 258 && !id; ++i) {
    const GFX_bm* b = BMP_get_bm_def(i);
    const uint8_t* inf = BMP_get_info(i);
    if (b->pixels && (inf[0] || inf[1]) && b->width < 40 && b->height < 40) id = i;
  }
  for (uint16_t i = 1; i < 258 && !id; ++i) {
    const GFX_bm* b = BMP_get_bm_def(i);
    if (b->pixels && b->width > 2 && b->width < 40 && b->height < 40) id = i;
  }
  ASSERT_NE(id, 0) << "no small symbol";
  const uint8_t* inf = BMP_get_info(id);
  std::vector<uint16_t> all(256);
  // An identity colour table: each index maps to itself, so both drawings keep the bitmap's own
  // colours.
  for (int i = 0; i < 256; ++i) all[i] = static_cast<uint16_t>(i);
  const mpm_sym sym{id, all.data()};
  mpm_draw_sym(&ctx, &sym, 32, 24);
  const std::vector<uint8_t> drawn = pixels;
  pixels.assign(W * H, 7);
  mpm_blit_sym(&ctx, BMP_get_bm_def(id), all.data(), static_cast<int16_t>(32 - inf[0]), static_cast<int16_t>(24 - inf[1]), 0);
  EXPECT_EQ(drawn, pixels);
  // Two blank canvases would also be equal, so this makes sure that something was drawn.
  EXPECT_NE(drawn, std::vector<uint8_t>(W * H, 7));
  pixels.assign(W * H, 7);
  const mpm_sym none{0xFFFF, nullptr};
  mpm_draw_sym(&ctx, &none, 32, 24);
  EXPECT_EQ(pixels, std::vector<uint8_t>(W * H, 7));
}

// The own-aircraft point lands where the composition's anchor puts the aircraft of a view whose
// shown part starts at the pan offset.
TEST_F(MpmStySym, TheOwnshipPointIsThePicturesPointLessThePanPlusTheWindow) {
  mpm_view v{};
  // The point is packed with x in the low 16 bits and y in the high 16. Less the pan and plus the
  // window's origin this gives 300 - 100 + 10 = 210 and 200 - 50 + 20 = 170.
  v.own_pt = 300u | (200u << 16);
  v.pan_x = 100, v.pan_y = 50;
  v.dsp_x = 10, v.dsp_y = 20;
  v.dsp_w = 400, v.dsp_h = 300;
  mpm_scrn_pt p{};
  mpm_ownship_pt(&v, &p);
  EXPECT_EQ(p.x, 210);
  EXPECT_EQ(p.y, 170);
  mpm_scrn a{};
  // The anchor function must give the same point, or the aircraft symbol and the picture beneath
  // it would drift apart.
  mpm_utl_get_anchor(&v, v.own_pt, &a);
  EXPECT_EQ(a.x, p.x);
  EXPECT_EQ(a.y, p.y);
  v.own_pt = 0xFFF6u | (0xFFECu << 16);   // (-10, -20): ahead of the picture's corner
  v.pan_x = v.pan_y = 0;
  mpm_ownship_pt(&v, &p);
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 0);
}

TEST_F(MpmStySym, RotatedCopySizeAndGeographicCircles) {
  std::vector<uint8_t> px(60 * 20);
  const GFX_bm tall{px.data(), 60, 20, 8, 0, 20};
  int16_t size = 0, m[2] = {-1, -1};
  uint8_t mirror = 9;
  // The bitmap is 60 high and 20 wide. The size returned is the shorter side, and the first margin
  // is the 40 rows left over; with both numbers zero, in the second call, the margin and the
  // mirror flag are 0.
  mpm_rot_size(&tall, 45, 0x20000000u, &size, &mirror, m);
  EXPECT_EQ(size, 20);
  EXPECT_EQ(m[0], 40);
  EXPECT_EQ(m[1], 0);
  EXPECT_EQ(mirror, 1);
  mpm_rot_size(&tall, 0, 0, &size, &mirror, m);
  EXPECT_EQ(m[0], 0);
  EXPECT_EQ(mirror, 0);

  // A circle of 10 pixels about the view's centre, in a north-up view of one semicircle a pixel.
  mpm_view v{};
  v.dsp_w = W;
  v.dsp_h = H;
  v.prj.ctr_x = W / 2;
  v.prj.ctr_y = H / 2;
  v.prj.lat_to_y = -0x4000;   // y = -dLat (Q14 with a shift of 12)
  v.prj.lon_to_x = 0x4000;
  v.prj.lat_shift = v.prj.lon_shift = 12;
  v.prj.lat_per_px_f = 1.0f;
  const mpm_geo_circle c{10, 0, 0};
  // The circle's position (0, 0) is also the zeroed view centre, so it lands on pixel (32, 24),
  // and at one unit a pixel its radius of 10 units is 10 pixels.
  mpm_sty_circle_sc(&v, &ctx, &c, 0, 0);
  int on_ring = 0, inside = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      if (at(x, y) == 7) continue;
      const double d = std::hypot(x - W / 2, y - H / 2);
      // The tolerance allows for the width of the styled line and for rounding; the limit of 6
      // below stays clear of that band, so a hit there would mean a filled circle.
      on_ring += std::fabs(d - 10) < 2.5;
      inside += d < 6;
    }
  EXPECT_GT(on_ring, 30);
  EXPECT_EQ(inside, 0);
  // A radius of more than 2^15 pixels is not drawn.
  pixels.assign(W * H, 7);
  const mpm_geo_circle huge{40000, 0, 0};
  mpm_sty_circle_sc(&v, &ctx, &huge, 0, 0);
  EXPECT_EQ(pixels, std::vector<uint8_t>(W * H, 7));
}

}  // namespace
