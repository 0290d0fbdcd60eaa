// The task side's texture uploads on the kernel test double: every mip level down to 1 x 1 as
// 2 x 2 averages, the refused formats and sizes, and the texture fonts' records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "fake_fixture.h"
#include "gdi_usr_util.h"

namespace {

class TexUpload : public FakeKernelTest {
 protected:
  static std::vector<kf::gdi_call> images() {
    std::vector<kf::gdi_call> v;
    for (const kf::gdi_call& c : kf::gdi_calls())
      if (c.name == "tex_image_2d") v.push_back(c);
    return v;
  }
};

TEST_F(TexUpload, EveryLevelDownToOnePixelIsUploaded) {
  std::vector<uint8_t> px(8 * 2 * 4);
  for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(i * 3);
  gdi_usr_upload_mipmaps(34, 43, 8, 2, 43, 15, px.data());
  std::vector<kf::gdi_call> v = images();
  ASSERT_EQ(v.size(), 4u);
  const int64_t sizes[4][2] = {{8, 2}, {4, 1}, {2, 1}, {1, 1}};
  for (size_t l = 0; l < 4; ++l) {
    EXPECT_EQ(v[l].args[1], static_cast<int64_t>(l));   // level
    EXPECT_EQ(v[l].args[3], sizes[l][0]);
    EXPECT_EQ(v[l].args[4], sizes[l][1]);
    EXPECT_EQ(v[l].args[2], 43);
  }
  // Level 1's first pixel: each channel the average of the 2 x 2 block at (0, 0), rounded down.
  for (int k = 0; k < 4; ++k) {
    int sum = px[k] + px[4 + k] + px[32 + k] + px[36 + k];
    EXPECT_EQ(v[1].args[7 + k], sum >> 2) << k;
  }
  // The last level: a row of 2 averaged with itself down to one pixel.
  EXPECT_EQ(v[3].args.size(), 11u);
}

// Every level of pictures of both formats, square, flat, odd-sided and one pixel wide, against
// 2 x 2 averages computed here from the level above (the last row or column repeated).
TEST_F(TexUpload, EveryLevelIsTheAverageOfTheLevelAbove) {
  struct c {
    int32_t w, h, fmt, bpp;
  } cases[] = {{64, 64, 43, 4}, {16, 4, 43, 4}, {12, 6, 43, 4}, {5, 3, 43, 4}, {1, 8, 43, 4}, {8, 1, 43, 4},
               {32, 16, 42, 1}, {7, 9, 42, 1}, {2, 2, 42, 1}, {1, 1, 43, 4}};
  uint32_t seed = 12345;
  for (const c& k : cases) {
    kf::clear_gdi_calls();
    std::vector<uint8_t> px(static_cast<size_t>(k.w) * k.h * k.bpp);
    for (uint8_t& b : px) b = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 16);
    gdi_usr_upload_mipmaps(34, k.fmt, k.w, k.h, k.fmt, 15, px.data());
    std::vector<kf::gdi_call> v = images();
    std::vector<uint8_t> want = px;
    int32_t w = k.w, h = k.h;
    for (size_t l = 0; l < v.size(); ++l) {
      SCOPED_TRACE(testing::Message() << k.w << "x" << k.h << " fmt " << k.fmt << " level " << l);
      ASSERT_EQ(v[l].args[3], w);
      ASSERT_EQ(v[l].args[4], h);
      ASSERT_EQ(kf::tex_images().size(), v.size());
      ASSERT_EQ(kf::tex_images()[l], want);
      const int32_t nw = w > 1 ? w / 2 : 1, nh = h > 1 ? h / 2 : 1;
      std::vector<uint8_t> next(static_cast<size_t>(nw) * nh * k.bpp);
      auto at = [&](int32_t x, int32_t y, int32_t ch) {
        return want[(static_cast<size_t>(std::min(y, h - 1)) * w + std::min(x, w - 1)) * k.bpp + ch];
      };
      for (int32_t y = 0; y < nh; ++y)
        for (int32_t x = 0; x < nw; ++x)
          for (int32_t ch = 0; ch < k.bpp; ++ch) {
            const int32_t x0 = w > 1 ? 2 * x : 0, y0 = h > 1 ? 2 * y : 0;
            const int32_t x1 = w > 1 ? x0 + 1 : 0, y1 = h > 1 ? y0 + 1 : 0;
            next[(static_cast<size_t>(y) * nw + x) * k.bpp + ch] =
                static_cast<uint8_t>((at(x0, y0, ch) + at(x1, y0, ch) + at(x0, y1, ch) + at(x1, y1, ch)) >> 2);
          }
      want = next;
      w = nw;
      h = nh;
    }
    const int32_t levels = [&] {
      int32_t n = 1;
      for (int32_t a = k.w, b = k.h; a > 1 || b > 1; a = a > 1 ? a / 2 : 1, b = b > 1 ? b / 2 : 1) ++n;
      return n;
    }();
    EXPECT_EQ(v.size(), static_cast<size_t>(levels)) << k.w << "x" << k.h;
  }
}

TEST_F(TexUpload, RefusedFormatsAndSizesUploadNothing) {
  std::vector<uint8_t> px(16);
  struct c {
    int32_t w, h, fmt;
  } cases[] = {{2, 2, 41}, {0, 2, 42}, {4096, 1, 42}, {2048, 2048, 43}};
  for (const c& k : cases) gdi_usr_upload_mipmaps(34, k.fmt, k.w, k.h, k.fmt, 15, px.data());
  EXPECT_TRUE(images().empty());
  // 2048 x 2048 of one byte: its first mip level holds 1,048,576 bytes and is taken.
  std::vector<uint8_t> big(2048 * 2048);
  gdi_usr_upload_mipmaps(34, 42, 2048, 2048, 42, 15, big.data());
  EXPECT_EQ(images().size(), 12u);
}

TEST_F(TexUpload, TextureFontsGetAnAtlasAndGlyphRectanglesOnlyForSizes0To6) {
  gdi_usr_fnt_rec rec;
  memset(&rec, 0x55, sizeof rec);
  gdi_usr_util_fnt_tex(7, &rec);
  EXPECT_EQ(rec.top_ext, [] {
    float f;
    memset(&f, 0x55, 4);
    return f;
  }());
  EXPECT_EQ(kf::gdi_count("gen_textures"), 0u);
  gdi_usr_util_fnt_tex(2, &rec);
  EXPECT_EQ(kf::gdi_count("gen_textures"), 1u);
  ASSERT_FALSE(images().empty());
  EXPECT_EQ(images()[0].args[3], 512);
  EXPECT_EQ(images()[0].args[4], 128);
  const gdi_usr_fnt_glyph& a = rec.glyph['A'];
  EXPECT_GT(a.advance, 0.0f);
  EXPECT_FLOAT_EQ((a.right - a.left) * 512.0f, a.advance);
  EXPECT_LT(a.top, a.bottom);
  EXPECT_GT(rec.width_factor, 0.0f);
  EXPECT_EQ(rec.tex_id, 1u);  // a 32-bit word in the record, as the store's readers take it
}

}  // namespace
