// The task side's texture uploads on the kernel test double: every mip level down to 1 x 1 as
// 2 x 2 averages, the refused formats and sizes, and the texture fonts' records.
#include <gtest/gtest.h>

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
