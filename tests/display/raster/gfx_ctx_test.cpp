// The canvas: set-up, clipping, clearing, pixels, and the runs and areas in every line mode.
#include <gtest/gtest.h>

#include "gfx.h"
#include "gfx_test_canvas.h"

namespace {

TEST(GfxCtx, InitialValues) {
  TestCanvas t(100, 50);
  GFX_init_ctx(&t.ctx, &t.bm, 7);
  EXPECT_EQ(t.ctx.dirty, 7);
  EXPECT_EQ(t.ctx.line_width, 1);
  EXPECT_EQ(t.ctx.line_mode, 3);
  EXPECT_EQ(t.ctx.fill_mode, 3);
  EXPECT_EQ(t.ctx.clip_top, 0);
  EXPECT_EQ(t.ctx.clip_left, 0);
  EXPECT_EQ(t.ctx.clip_height, 50);
  EXPECT_EQ(t.ctx.clip_width, 100);
  EXPECT_EQ(t.ctx.pen_height, 1);
  EXPECT_EQ(t.ctx.pen_width, 1);
  EXPECT_EQ(t.ctx.fg_color, GFX_NONE);
  EXPECT_EQ(t.ctx.bg_color, GFX_NONE);
  EXPECT_EQ(t.ctx.fill_fg, GFX_NONE);
  EXPECT_EQ(t.ctx.pattern, nullptr);
  EXPECT_EQ(t.ctx.bm, &t.bm);
}

TEST(GfxCtx, SetClip) {
  struct Case {
    int16_t x, y, w, h;
    int16_t left, top, width, height;
  } cases[] = {
      {-5, 0, 20, 10, 0, 0, 20, 10},   // a negative x becomes 0, the width stays
      {95, 0, 20, 10, 95, 0, 5, 10},   // cut at the right edge
      {10, -3, 0, -4, 10, 0, 1, 1},    // sizes of 0 or less become 1
      {150, 70, 5, 5, 99, 49, 1, 1},   // beyond the bitmap: its last column and row
      {0, 40, 100, 30, 0, 40, 100, 10},
  };
  for (const Case& c : cases) {
    TestCanvas t(100, 50);
    GFX_set_clip(&t.ctx, c.x, c.y, c.w, c.h);
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h);
    EXPECT_EQ(t.ctx.clip_left, c.left);
    EXPECT_EQ(t.ctx.clip_top, c.top);
    EXPECT_EQ(t.ctx.clip_width, c.width);
    EXPECT_EQ(t.ctx.clip_height, c.height);
  }
}

TEST(GfxCtx, Clear) {
  TestCanvas t(10, 4);
  GFX_clear(&t.ctx);  // no background colour
  EXPECT_EQ(t.count(0), 40);
  EXPECT_EQ(t.ctx.dirty, 0);
  t.ctx.bg_color = 9;
  GFX_clear(&t.ctx);
  EXPECT_EQ(t.count(9), 40);
  EXPECT_EQ(t.ctx.dirty, 1);
  // A stride that is not a multiple of 4 is not cleared.
  TestCanvas u(10, 4);
  u.bm.stride = 10;
  u.ctx.bg_color = 9;
  GFX_clear(&u.ctx);
  EXPECT_EQ(u.count(9), 0);
  EXPECT_EQ(u.ctx.dirty, 0);
}

TEST(GfxCtx, PutPixelInsideTheClipOnly) {
  TestCanvas t(20, 20);
  GFX_set_clip(&t.ctx, 5, 5, 10, 10);
  GFX_put_pixel(&t.ctx, 4, 5);
  GFX_put_pixel(&t.ctx, 15, 5);
  EXPECT_EQ(t.ctx.dirty, 0);
  GFX_put_pixel(&t.ctx, 5, 14);
  EXPECT_EQ(t.ink(), (std::set<std::pair<int, int>>{{5, 14}}));
  EXPECT_EQ(t.ctx.dirty, 1);
  // No foreground: nothing drawn, though the pixel lies inside.
  TestCanvas u(20, 20, GFX_NONE);
  GFX_put_pixel(&u.ctx, 3, 3);
  GFX_hrun(&u.ctx, 0, 0, 10);
  EXPECT_TRUE(u.ink().empty());
}

TEST(GfxCtx, SolidRuns) {
  TestCanvas t(30, 10);
  GFX_hrun(&t.ctx, 10, 2, -3);  // right to left: 8, 9, 10
  EXPECT_EQ(t.cols(2, 5), (std::vector<int>{8, 9, 10}));
  GFX_hrun(&t.ctx, 25, 4, 20);  // cut at the right edge
  EXPECT_EQ(t.cols(4, 5), range_of(25, 29));
  GFX_vrun(&t.ctx, 3, 9, -4);   // 6 to 9
  for (int y = 0; y < 10; ++y) EXPECT_EQ(t.at(3, y), (y >= 6 && y <= 9) ? 5 : 0) << y;
  GFX_hrun(&t.ctx, -5, 5, 3);   // wholly left of the bitmap
  EXPECT_TRUE(t.cols(5, 5).empty());
}

TEST(GfxCtx, ThickRuns) {
  TestCanvas t(30, 20);
  t.ctx.line_width = 3;
  GFX_hrun(&t.ctx, 2, 10, 5);
  for (int y = 0; y < 20; ++y) EXPECT_EQ(t.cols(y, 5).size(), (y >= 9 && y <= 11) ? 5u : 0u) << y;
  // Each further stroke shifted by the x step per row.
  TestCanvas u(30, 20);
  u.ctx.line_width = 3;
  u.ctx.span_xstep = 1;
  GFX_hrun(&u.ctx, 10, 10, 2);
  EXPECT_EQ(u.cols(9, 5), (std::vector<int>{9, 10}));
  EXPECT_EQ(u.cols(10, 5), (std::vector<int>{10, 11}));
  EXPECT_EQ(u.cols(11, 5), (std::vector<int>{11, 12}));
}

TEST(GfxCtx, PenRuns) {
  TestCanvas t(30, 20);
  t.ctx.line_mode = 2;
  t.ctx.pen_width = 3;
  t.ctx.pen_height = 3;
  t.ctx.line_width = 5;  // ignored by the pen modes
  GFX_hrun(&t.ctx, 10, 10, 4);
  // From (x - 1, y - 1), width 4 + 3 - 1, height 3.
  for (int y = 0; y < 20; ++y) EXPECT_EQ(t.cols(y, 5), (y >= 9 && y <= 11) ? range_of(9, 14) : std::vector<int>{}) << y;
  // Lines of mode 1 and above 4 draw nothing.
  for (uint16_t mode : {1, 5, 9}) {
    TestCanvas u(30, 20);
    u.ctx.line_mode = mode;
    GFX_hrun(&u.ctx, 0, 0, 10);
    GFX_xypt(&u.ctx, 3, 3);
    EXPECT_TRUE(u.ink().empty()) << mode;
  }
}

TEST(GfxCtx, PatternedAreaUsesBitOfTheColumn) {
  uint32_t pattern[32];
  for (int i = 0; i < 32; ++i) pattern[i] = (i % 2) ? 0x2u : 0x0u;  // bit 1 set on odd rows
  TestCanvas t(64, 8, 5, 6);
  t.ctx.pattern = pattern;
  t.ctx.line_mode = 3;
  GFX_fill_rarea(&t.ctx, uint32_t(33) << 16 | 1, 8);
  for (int y = 0; y < 8; ++y) EXPECT_EQ(t.at(33, y), (y % 2) ? 5 : 6) << y;
  EXPECT_EQ(t.count(5) + t.count(6), 8);
  // Solid in line mode 2 whatever the pattern.
  TestCanvas u(64, 8, 5, 6);
  u.ctx.pattern = pattern;
  u.ctx.line_mode = 2;
  GFX_fill_rarea(&u.ctx, uint32_t(2) << 16 | 3, uint32_t(1) << 16 | 2);
  EXPECT_EQ(u.count(5), 6);
  // A patterned fill without a pattern draws nothing.
  TestCanvas v(64, 8, 5, 6);
  GFX_fill_rarea(&v.ctx, 4, 4);
  EXPECT_TRUE(v.ink().empty());
}

TEST(GfxCtx, DashedRunsContinueTheirPattern) {
  uint32_t dashes[1] = {0x0F0F0F0Fu};  // 4 on, 4 off
  TestCanvas t(100, 4, 5, GFX_NONE);
  t.ctx.line_mode = 4;
  t.ctx.dashes = dashes;
  GFX_hrun(&t.ctx, 0, 1, 40);
  EXPECT_EQ(t.ctx.dash_phase, 40);
  GFX_hrun(&t.ctx, 40, 1, 8);
  for (int x = 0; x < 48; ++x) EXPECT_EQ(t.at(x, 1), (x / 4) % 2 == 0 ? 5 : 0) << x;
  // Drawn right to left, bit k goes to the k-th pixel from the start; clipping keeps positions.
  TestCanvas u(20, 2, 5, 7);
  u.ctx.line_mode = 4;
  u.ctx.dashes = dashes;
  GFX_hrun(&u.ctx, 21, 0, -8);  // pixels 21 and 20 are cut off
  EXPECT_EQ(u.at(19, 0), 5);
  EXPECT_EQ(u.at(18, 0), 5);
  EXPECT_EQ(u.at(17, 0), 7);
  EXPECT_EQ(u.at(14, 0), 7);
  EXPECT_EQ(u.ctx.dash_phase, 8);
}

TEST(GfxCtx, ThickDashedStrokesTakeTheirOwnWords) {
  // Two strokes: drawn left to right, the upper row takes the table's last word; right to left,
  // its first. Both start from the same phase, which then advances once by the run's length.
  uint32_t dashes[2] = {0x0000000Fu, 0xFFFFFFF0u};
  TestCanvas t(40, 10, 5, GFX_NONE);
  t.ctx.line_mode = 4;
  t.ctx.line_width = 2;
  t.ctx.dashes = dashes;
  GFX_hrun(&t.ctx, 0, 5, 8);
  EXPECT_EQ(t.cols(4, 5), range_of(4, 7));  // row y - 1: word 1
  EXPECT_EQ(t.cols(5, 5), range_of(0, 3));  // row y: word 0
  EXPECT_EQ(t.ctx.dash_phase, 8);
  TestCanvas u(40, 10, 5, GFX_NONE);
  u.ctx.line_mode = 4;
  u.ctx.line_width = 2;
  u.ctx.dashes = dashes;
  GFX_hrun(&u.ctx, 20, 5, -8);
  EXPECT_EQ(u.cols(4, 5), range_of(17, 20));  // row y - 1: word 0, counted from x 20 leftwards
  EXPECT_EQ(u.cols(5, 5), range_of(13, 16));  // row y: word 1
  // Without a dash table nothing is drawn.
  TestCanvas v(40, 10, 5, 6);
  v.ctx.line_mode = 4;
  GFX_hrun(&v.ctx, 0, 5, 8);
  EXPECT_TRUE(v.ink().empty());
}

TEST(GfxCtx, PointsByLineMode) {
  TestCanvas t(20, 20);
  t.ctx.org_x = 2;
  t.ctx.org_y = 3;
  GFX_xypt(&t.ctx, 4, 5);
  EXPECT_EQ(t.ink(), (std::set<std::pair<int, int>>{{6, 8}}));
  EXPECT_EQ(t.ctx.cur_x, 4);
  EXPECT_EQ(t.ctx.cur_y, 5);
  TestCanvas u(20, 20);
  u.ctx.line_mode = 2;
  u.ctx.pen_width = 2;
  u.ctx.pen_height = 2;
  GFX_xypt(&u.ctx, 10, 10);
  EXPECT_EQ(u.ink(), (std::set<std::pair<int, int>>{{9, 9}, {10, 9}, {9, 10}, {10, 10}}));
}

TEST(GfxCtx, ClipVerticalSpan) {
  TestCanvas t(20, 20);
  GFX_set_clip(&t.ctx, 0, 5, 20, 10);
  int16_t y = 2, len = 6;
  EXPECT_EQ(GFX_clip_vspan(&t.ctx, 3, &y, &len), 1);
  EXPECT_EQ(y, 5);
  EXPECT_EQ(len, 3);
  y = 15;
  len = 3;
  EXPECT_EQ(GFX_clip_vspan(&t.ctx, 3, &y, &len), 0);
}

}  // namespace
