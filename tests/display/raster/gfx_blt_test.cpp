// Bitmap copies: the one-bit, eight-bit and general paths with colour maps and transparency, the
// turned and mirrored copy, and copies from descriptors that cannot be trusted.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "gfx.h"
#include "gfx_test_canvas.h"
#include "res_bank.h"
#include "tsk_pvg.h"

namespace {

// A source bitmap whose pixels sit in a heap block of exactly the bytes it declares, so that a
// read outside it is caught by the address sanitizer.
struct Source {
  std::unique_ptr<uint8_t[]> bytes;
  GFX_bm bm{};
  Source(int w, int h, int bpp) {
    bm.width = int16_t(w);
    bm.height = int16_t(h);
    bm.bpp = uint8_t(bpp);
    bm.stride = uint16_t((w * bpp + 7) / 8);
    bytes.reset(new uint8_t[size_t(bm.stride) * h]());
    bm.pixels = bytes.get();
  }
  void set(int x, int y, uint32_t v) {
    const int bit = x * bm.bpp;
    uint8_t& b = bm.pixels[size_t(y) * bm.stride + bit / 8];
    b = uint8_t((b & ~(((1u << bm.bpp) - 1) << (bit % 8))) | (v << (bit % 8)));
  }
};

TEST(GfxBlt, EightBitCopyOnlyWhereRowsDiffer) {
  Source s(4, 3, 8);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) s.set(x, y, uint32_t(10 + y * 4 + x));
  TestCanvas t(10, 10);
  GFX_blt_bm(&t.ctx, &s.bm, 0, 0, 2, 3, 4, 3);
  EXPECT_EQ(t.at(2, 3), 10);
  EXPECT_EQ(t.at(5, 5), 21);
  EXPECT_EQ(t.ctx.dirty, 1);
  // The same copy again changes nothing: the canvas stays clean.
  t.ctx.dirty = 0;
  GFX_blt_bm(&t.ctx, &s.bm, 0, 0, 2, 3, 4, 3);
  EXPECT_EQ(t.ctx.dirty, 0);
  // A copy clipped at the canvas's left and top edges moves its source position with it.
  TestCanvas u(10, 10);
  GFX_blt_bm(&u.ctx, &s.bm, 0, 0, -1, -2, 4, 3);
  EXPECT_EQ(u.at(0, 0), 10 + 8 + 1);
  EXPECT_EQ(u.at(2, 0), 10 + 8 + 3);
  EXPECT_EQ(u.count(0), 100 - 3);
}

TEST(GfxBlt, OneBitSourceThroughAMap) {
  Source s(3, 1, 1);
  s.set(0, 0, 1);
  s.set(2, 0, 1);
  const uint16_t map[2] = {7, GFX_NONE};  // set bits: entry 0; clear bits: entry 1 (not drawn)
  TestCanvas t(5, 2);
  t.px[1] = 3;
  t.ctx.cmap = map;
  GFX_blt_bm(&t.ctx, &s.bm, 0, 0, 0, 0, 3, 1);
  EXPECT_EQ(t.at(0, 0), 7);
  EXPECT_EQ(t.at(1, 0), 3);
  EXPECT_EQ(t.at(2, 0), 7);
  EXPECT_EQ(t.ctx.fg_color, 7);
  EXPECT_EQ(t.ctx.bg_color, GFX_NONE);
}

TEST(GfxBlt, TwoBitSourceLeavesTransparentPixels) {
  Source s(4, 1, 2);
  for (int x = 0; x < 4; ++x) s.set(x, 0, uint32_t(x));
  const uint16_t map[4] = {20, 21, 22, GFX_NONE};
  TestCanvas t(6, 1);
  for (int x = 0; x < 6; ++x) t.px[x] = 9;
  t.ctx.cmap = map;
  GFX_blt_bm(&t.ctx, &s.bm, 0, 0, 1, 0, 4, 1);
  EXPECT_EQ(t.cols(0, 9), (std::vector<int>{0, 4, 5}));
  EXPECT_EQ(t.at(1, 0), 20);
  EXPECT_EQ(t.at(3, 0), 22);
  // Without a map the values themselves are written.
  TestCanvas u(6, 1);
  GFX_blt_bm(&u.ctx, &s.bm, 1, 0, 0, 0, 3, 1);
  EXPECT_EQ(u.at(0, 0), 1);
  EXPECT_EQ(u.at(2, 0), 3);
}

TEST(GfxBlt, UntrustedDescriptorsDrawNothing) {
  Source s(4, 4, 4);
  TestCanvas t(10, 10);
  struct Case {
    int16_t sx, sy, w, h;
  } outside[] = {{-1, 0, 2, 2}, {0, -1, 2, 2}, {3, 0, 2, 2}, {0, 3, 1, 2}, {0, 0, 5, 1}, {0, 0, 0, 2}};
  for (const Case& c : outside) {
    GFX_blt_bm(&t.ctx, &s.bm, c.sx, c.sy, 0, 0, c.w, c.h);
    GFX_blt_bm_xfrm(&t.ctx, &s.bm, c.sx, c.sy, c.w, c.h, 0, 0, 0, 0);
  }
  Source odd(4, 4, 3);  // a depth other than 1, 2, 4, 8
  GFX_blt_bm(&t.ctx, &odd.bm, 0, 0, 0, 0, 4, 4);
  GFX_blt_bm(&t.ctx, BMP_get_bm_def(258), 0, 0, 0, 0, 1, 1);  // the bad-id descriptor has no pixels
  GFX_blt_bm(&t.ctx, nullptr, 0, 0, 0, 0, 1, 1);
  EXPECT_EQ(t.ctx.dirty, 0);
  EXPECT_TRUE(t.ink().empty());
}

TEST(GfxBlt, QuarterTurns) {
  // A 4 x 2 source with distinct values: row 0 is 1 2 3 4, row 1 is 5 6 7 8.
  Source s(4, 2, 8);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) s.set(x, y, uint32_t(1 + y * 4 + x));
  struct Case {
    uint16_t turn;
    uint8_t mirror;
    int w, h;                 // the area it lands in
    std::vector<uint8_t> px;  // row by row
  } cases[] = {
      {0x0000, 0, 4, 2, {1, 2, 3, 4, 5, 6, 7, 8}},
      {0x4000, 0, 2, 4, {5, 1, 6, 2, 7, 3, 8, 4}},  // a quarter turn clockwise
      {0x8000, 0, 4, 2, {8, 7, 6, 5, 4, 3, 2, 1}},
      {0xC000, 0, 2, 4, {4, 8, 3, 7, 2, 6, 1, 5}},
      {0x0000, 1, 4, 2, {4, 3, 2, 1, 8, 7, 6, 5}},
      {0x4000, 1, 2, 4, {8, 4, 7, 3, 6, 2, 5, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "turn " << c.turn << " mirror " << int(c.mirror));
    TestCanvas t(10, 10);
    GFX_blt_bm_xfrm(&t.ctx, &s.bm, 0, 0, 4, 2, 3, 2, c.mirror, c.turn);
    std::vector<uint8_t> got;
    for (int y = 2; y < 2 + c.h; ++y)
      for (int x = 3; x < 3 + c.w; ++x) got.push_back(t.at(x, y));
    EXPECT_EQ(got, c.px);
    EXPECT_EQ(t.count(0), 100 - 8);
  }
  // One pixel over the clip edge: nothing at all.
  TestCanvas e(10, 10);
  GFX_set_clip(&e.ctx, 0, 0, 10, 5);
  GFX_blt_bm_xfrm(&e.ctx, &s.bm, 0, 0, 4, 2, 0, 2, 0, 0x4000);  // rows 2..5
  EXPECT_TRUE(e.ink().empty());
  GFX_blt_bm_xfrm(&e.ctx, &s.bm, 0, 0, 4, 2, 0, 1, 0, 0x4000);  // rows 1..4 fit
  EXPECT_EQ(e.count(0), 100 - 8);
}

TEST(GfxBlt, TurnedFourBitThroughAMap) {
  Source s(2, 1, 4);
  s.set(0, 0, 3);
  s.set(1, 0, 15);
  uint16_t map[16];
  for (int i = 0; i < 16; ++i) map[i] = uint16_t(30 + i);
  map[15] = GFX_NONE;
  TestCanvas t(4, 4);
  t.px[t.bm.stride * 1] = 9;
  t.ctx.cmap = map;
  GFX_blt_bm_xfrm(&t.ctx, &s.bm, 0, 0, 2, 1, 0, 0, 0, 0x4000);
  EXPECT_EQ(t.at(0, 0), 33);
  EXPECT_EQ(t.at(0, 1), 9);  // value 15 maps to none
  // 4-bit without a map is not a suitable source.
  TestCanvas u(4, 4);
  GFX_blt_bm_xfrm(&u.ctx, &s.bm, 0, 0, 2, 1, 0, 0, 0, 0);
  EXPECT_TRUE(u.ink().empty());
}

// ImageMagick's turn of a w x h picture of one byte per pixel: mirrored left to right first when
// asked, then turned clockwise by quarter turns. Empty when convert does not run.
std::vector<uint8_t> magick_turn(const std::vector<uint8_t>& px, int w, int h, bool mirror, int quarters) {
  char in[] = "/tmp/gfx_xfrm_XXXXXX";
  const int fd = mkstemp(in);
  if (fd < 0) return {};
  FILE* f = fdopen(fd, "wb");
  fwrite(px.data(), 1, px.size(), f);
  fclose(f);
  const std::string cmd = "convert -size " + std::to_string(w) + "x" + std::to_string(h) + " -depth 8 gray:" + in +
                          (mirror ? " -flop" : "") + " -rotate " + std::to_string(90 * quarters) + " -depth 8 gray:-";
  std::vector<uint8_t> out(px.size());
  FILE* p = popen(cmd.c_str(), "r");
  size_t got = 0;
  int rc = -1;
  if (p) {
    got = fread(out.data(), 1, out.size(), p);
    rc = pclose(p);
  }
  std::remove(in);
  if (rc != 0 || got != out.size()) return {};
  return out;
}

// Turned copies of every source depth, with and without mirroring, through a map with
// transparent entries, from a rectangle inside a larger source: the canvas gets ImageMagick's
// turn of the source rectangle, through the map, at the destination, and nothing elsewhere.
// Without a map an 8-bit source is copied as it is and other depths draw nothing.
TEST(GfxBlt, TurnedCopiesOfEveryDepthMatchImageMagick) {
  uint32_t seed = 0x2545F491u;
  auto next = [&seed] {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    return seed;
  };
  uint16_t map[256];
  for (int i = 0; i < 256; ++i) map[i] = i % 5 == 3 ? GFX_NONE : uint16_t(40 + i % 200);
  const int SX = 3, SY = 1, W = 7, H = 4, X = 6, Y = 5;
  for (const int bpp : {1, 2, 4, 8})
    for (const bool mapped : {true, false})
      for (const int quarters : {0, 1, 2, 3})
        for (const bool mirror : {false, true}) {
          SCOPED_TRACE(testing::Message() << "depth " << bpp << (mapped ? " mapped" : " unmapped") << " turn "
                                          << quarters << (mirror ? " mirrored" : ""));
          Source s(SX + W + 2, SY + H + 1, bpp);
          for (int b = 0; b < s.bm.stride * s.bm.height; ++b) s.bm.pixels[b] = uint8_t(next());
          std::vector<uint8_t> rect;  // the source rectangle's values, row by row
          for (int i = 0; i < H; ++i)
            for (int j = 0; j < W; ++j) {
              const int bit = (SX + j) * bpp;
              rect.push_back(uint8_t((s.bm.pixels[size_t(SY + i) * s.bm.stride + bit / 8] >> (bit % 8)) &
                                     ((1u << bpp) - 1)));
            }
          const std::vector<uint8_t> turned = magick_turn(rect, W, H, mirror, quarters);
          ASSERT_FALSE(turned.empty()) << "ImageMagick's convert did not run";
          const int tw = quarters % 2 ? H : W, th = quarters % 2 ? W : H;
          TestCanvas t(24, 20), want(24, 20);
          for (size_t i = 0; i < t.px.size(); ++i) t.px[i] = want.px[i] = uint8_t(1 + next() % 30);
          if (mapped || bpp == 8)
            for (int r = 0; r < th; ++r)
              for (int c = 0; c < tw; ++c) {
                const uint8_t v = turned[size_t(r) * tw + c];
                const uint16_t col = mapped ? map[v] : v;
                if (!(col & 0x8000)) want.px[size_t(Y + r) * want.bm.stride + X + c] = uint8_t(col);
              }
          t.ctx.cmap = mapped ? map : nullptr;
          GFX_blt_bm_xfrm(&t.ctx, &s.bm, SX, SY, W, H, X, Y, mirror ? 1 : 0, uint16_t(quarters << 14));
          EXPECT_EQ(t.px, want.px);
        }
}

// What a copy draws, pixel by pixel: every canvas pixel inside both the clip and the rectangle
// at (x, y) takes its source value, through the map when there is one (a one-bit source's set
// bits take entry 0 and its clear bits entry 1), unless the colour is transparent.
void reference_blt(TestCanvas& t, const GFX_bm& src, const uint16_t* map, int sx, int sy, int x, int y, int w, int h) {
  const GFX_ctx& c = t.ctx;
  for (int py = 0; py < t.bm.height; ++py)
    for (int px = 0; px < t.bm.width; ++px) {
      if (px < c.clip_left || px >= c.clip_left + c.clip_width || py < c.clip_top || py >= c.clip_top + c.clip_height)
        continue;
      if (px < x || px >= x + w || py < y || py >= y + h) continue;
      const int bit = (sx + px - x) * src.bpp;
      const uint32_t v = (src.pixels[size_t(sy + py - y) * src.stride + bit / 8] >> (bit % 8)) & ((1u << src.bpp) - 1);
      const uint16_t col = !map ? uint16_t(v) : src.bpp == 1 ? (v ? map[0] : map[1]) : map[v];
      if (!(col & 0x8000)) t.px[size_t(py) * t.bm.stride + px] = uint8_t(col);
    }
}

// Random sources of every depth, source rectangles, places partly off the canvas, clips and maps
// with transparent entries: the copy draws what the pixel-by-pixel reference draws.
TEST(GfxBlt, CopiesMatchThePixelByPixelReference) {
  uint32_t seed = 0x1B873593u;
  auto next = [&seed] {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    return seed;
  };
  auto below = [&next](int n) { return int(next() % uint32_t(n)); };
  for (int k = 0; k < 2000; ++k) {
    const int bpp = 1 << (k % 4);
    const int sw = 1 + below(40), sh = 1 + below(10);
    Source s(sw, sh, bpp);
    for (int b = 0; b < s.bm.stride * sh; ++b) s.bm.pixels[b] = uint8_t(next());
    std::vector<uint16_t> map(256);
    for (auto& m : map) m = below(4) == 0 ? uint16_t(0x8000 | next()) : uint16_t(next() & 0x7FFF);
    const bool mapped = k % 8 != 7;
    const int sx = below(sw), sy = below(sh), w = 1 + below(sw - sx), h = 1 + below(sh - sy);
    TestCanvas t(48, 16), want(48, 16);
    for (size_t i = 0; i < t.px.size(); ++i) t.px[i] = want.px[i] = uint8_t(next());
    if (k % 3 == 0) {
      const int16_t cl = int16_t(below(20)), ct = int16_t(below(8));
      t.ctx.clip_left = want.ctx.clip_left = cl;
      t.ctx.clip_top = want.ctx.clip_top = ct;
      t.ctx.clip_width = want.ctx.clip_width = int16_t(1 + below(48 - cl));
      t.ctx.clip_height = want.ctx.clip_height = int16_t(1 + below(16 - ct));
    }
    const int x = below(56) - 8, y = below(20) - 4;
    t.ctx.cmap = mapped ? map.data() : nullptr;
    GFX_blt_bm(&t.ctx, &s.bm, int16_t(sx), int16_t(sy), int16_t(x), int16_t(y), int16_t(w), int16_t(h));
    reference_blt(want, s.bm, mapped ? map.data() : nullptr, sx, sy, x, y, w, h);
    ASSERT_EQ(t.px, want.px) << "copy " << k << " depth " << bpp << " source " << sx << "," << sy << " " << w << "x"
                             << h << " at " << x << "," << y << (mapped ? " mapped" : "");
  }
}

}  // namespace

namespace {

// A 2-bit resource symbol through its own colour map: the transparent value leaves the canvas.
TEST(GfxBlt, ResourceSymbolThroughItsMap) {
  TSK_sch_running = 1;
  res_thread_attach();
  TSK_sch_running = 0;
  const GFX_bm* b = BMP_get_bm_def(4);
  const uint16_t* map = BMP_get_xfrm(4);
  ASSERT_EQ(b->bpp, 2);
  ASSERT_EQ(map[3], GFX_NONE);
  TestCanvas t(40, 40);
  for (auto& p : t.px) p = 200;
  t.ctx.cmap = map;
  GFX_blt_bm(&t.ctx, b, 0, 0, 4, 4, b->width, b->height);
  for (int y = 0; y < b->height; ++y)
    for (int x = 0; x < b->width; ++x) {
      const uint32_t v = (b->pixels[y * b->stride + x / 4] >> (x % 4 * 2)) & 3;
      EXPECT_EQ(t.at(4 + x, 4 + y), v == 3 ? 200 : map[v]) << x << "," << y;
    }
}

}  // namespace
