// Image objects and the textured blit: pictures written by ImageMagick loaded next to the chart,
// their corners on the device, the draw's clip box, transparent values of every depth, the blit's
// limits and refusals, and a turned, stretched picture against Pillow's affine transform.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "cht_draw_fixture.h"
#include "cht_image.h"

using namespace rend_test;

namespace {

constexpr int N = 160;

// A one-bit picture in the chart directory: white, with the ImageMagick drawing in black.
void write_picture(const std::string& name, int w, int h, const std::string& draw) {
  const std::string cmd = "convert -size " + std::to_string(w) + "x" + std::to_string(h) + " xc:white -fill black " +
                          draw + " -monochrome BMP3:" + chart_dir() + "/" + name + " 2>/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
}

// An 8-bit image record over a caller's pixels.
cht_image_rec record(std::vector<uint8_t>& px, int32_t w, int32_t h, int32_t bpp = 8) {
  cht_image_rec r;
  r.width = w, r.height = h, r.bpp = bpp;
  r.pixels = px.data();
  r.size = uint32_t(px.size());
  r.stride = cht_image_stride(r);
  return r;
}

}  // namespace

class ChtImageTest : public ChtDrawTest<N> {
 protected:
  void SetUp() override {
    ChtDrawTest<N>::SetUp();
    ASSERT_EQ(cht_ctx_image_acquire(), 1);
    target.dc = &dc;
    target.x1 = 0, target.y1 = 0, target.x2 = N - 1, target.y2 = N - 1;
  }
  void TearDown() override {
    cht_ctx_image_release();
    EXPECT_EQ(cht_ctx_image_users(), 0);
    ChtDrawTest<N>::TearDown();
  }
  // The box of the painted pixels (x1, y1, x2, y2), and their count.
  int painted(int32_t* box) const {
    int n = 0;
    box[0] = box[1] = N, box[2] = box[3] = -1;
    for (int y = 0; y < N; ++y)
      for (int x = 0; x < N; ++x)
        if (at(x, y) != 0) {
          ++n;
          box[0] = std::min(box[0], x), box[1] = std::min(box[1], y);
          box[2] = std::max(box[2], x), box[3] = std::max(box[3], y);
        }
    return n;
  }
  // An image of the picture at the chart's origin, its own size.
  std::unique_ptr<cht_image> placed(const std::string& name, uint32_t transparent = 0xFFFFFFFF) {
    std::unique_ptr<cht_image> img(cht_image_init(0, 0, nullptr, nullptr, name.c_str(), nullptr, nullptr, transparent));
    chart->add_child(img.get());
    return img;
  }
  void SetDrawBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2) { parms.box = {x1, y1, x2, y2}; }

  cht_blit_target target;
};

TEST_F(ChtImageTest, PictureCoversItsOwnPixelsAndTheDrawBoxClips) {
  write_picture("pic.bmp", 100, 50, "-draw 'rectangle 0,0 9,9'");
  auto img = placed("pic.bmp");
  ASSERT_EQ(img->image.width, 100);
  ASSERT_EQ(img->image.height, 50);
  const int32_t want[8] = {0, 0, 0, 50, 100, 50, 100, 0};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(img->corners[i], want[i]) << i;
  SetDrawBox(-1000, -1000, 1000, 1000);
  EXPECT_EQ(img->draw(&parms), 1);
  EXPECT_EQ(cht_rend_err().code, 0);
  int32_t box[4];
  // The device corners (0, 0), (0, 49), (99, 49), (99, 0): exactly the picture's pixels.
  EXPECT_EQ(painted(box), 100 * 50);
  EXPECT_EQ(box[0], 0);
  EXPECT_EQ(box[1], 0);
  EXPECT_EQ(box[2], 99);
  EXPECT_EQ(box[3], 49);
  EXPECT_EQ(at(5, 5), uint8_t(colour(0x000000))) << "the black square";
  EXPECT_EQ(at(50, 30), uint8_t(colour(0xFFFFFF)));

  // A box of no width still draws its column and the next.
  std::fill(px.begin(), px.end(), 0);
  SetDrawBox(10, 0, 10, 100);
  EXPECT_EQ(img->draw(&parms), 1);
  EXPECT_EQ(painted(box), 2 * 50);
  EXPECT_EQ(box[0], 10);
  EXPECT_EQ(box[2], 11);

  // At scale 2 the picture covers 200 x 100 device pixels (the canvas shows 160 of them).
  std::fill(px.begin(), px.end(), 0);
  SetDrawBox(-1000, -1000, 1000, 1000);
  parms.sx = parms.sy = 2.0f;
  EXPECT_EQ(img->draw(&parms), 1);
  EXPECT_EQ(painted(box), N * 99);
  // The far edges were pulled in: device 0..198 samples image columns 0..99 to the nearest.
  EXPECT_EQ(at(18, 18), uint8_t(colour(0x000000)));
  EXPECT_EQ(at(19, 19), uint8_t(colour(0xFFFFFF)));
  chart->children.clear();
}

TEST_F(ChtImageTest, HighlightedPictureGetsAnOutlineInColourZero) {
  write_picture("pic.bmp", 20, 10, "-draw 'point 0,0'");
  auto img = placed("pic.bmp");
  cht_ctx_set_targets(&parms, &chart->palette);
  img->flags = uint16_t(img->flags | cht_obj::HIGHLIGHTED);
  img->highlight_id = 4;
  SetDrawBox(-1000, -1000, 1000, 1000);
  // Move the picture off the origin so that the outline's own pixels show beside it.
  img->move(30, 30);
  EXPECT_EQ(img->draw(&parms), 1);
  EXPECT_EQ(cht_rend_err().code, 0);
  const uint8_t black = ink(0);
  // The outline runs over the picture's edge pixels: the corners and the middle of each side.
  for (auto [x, y] : {std::pair{30, 30}, {49, 30}, {49, 39}, {30, 39}, {40, 30}, {40, 39}, {30, 35}, {49, 35}})
    EXPECT_EQ(at(x, y), black) << x << "," << y;
  EXPECT_EQ(at(40, 35), uint8_t(colour(0xFFFFFF))) << "inside stays the picture";
  chart->children.clear();
}

TEST_F(ChtImageTest, TransparentValuesOfEveryDepth) {
  std::vector<uint8_t> pixels(64);
  const uint32_t colour_word = 255u << 16 | 128u << 8 | 64u;
  const uint32_t palette[2] = {0, 0xFFFFFF};
  struct Case {
    int32_t bpp;
    uint32_t colour;
    const uint32_t* palette;
    int32_t result, value;
  } cases[] = {
      {16, colour_word, nullptr, 1, (31 << 11) | (32 << 5) | 8},
      {15, colour_word, nullptr, 1, (31 << 10) | (16 << 5) | 8},
      {24, colour_word, nullptr, 1, int32_t(colour_word)},
      {32, colour_word, nullptr, 1, int32_t(colour_word)},
      {16, 0xFFFFFFFF, nullptr, 1, -1},
      {8, colour_word, nullptr, 1, -1},
      // The layer keeps no palettes: the look-up is refused and the image stays opaque.
      {8, colour_word, palette, -(31 * 256 + 14), -1},
      {12, colour_word, nullptr, -9, 77},
  };
  for (const Case& c : cases) {
    cht_image_rec r = record(pixels, 4, 4, c.bpp);
    r.transparent = 77;
    EXPECT_EQ(cht_image_set_transparent(&r, c.colour, c.palette, c.palette ? 2 : 0), c.result) << c.bpp;
    EXPECT_EQ(r.transparent, c.value) << c.bpp;
  }
  cht_image_rec empty;
  EXPECT_EQ(cht_image_set_transparent(&empty, colour_word, nullptr, 0), -9) << "no pixels";
  cht_image_rec odd = record(pixels, 3, 2, 8);
  cht_image_set_transparent(&odd, 0xFFFFFFFF, nullptr, 0);
  EXPECT_EQ(odd.stride, 4) << "rows of 3 bytes are 4 apart";
}

TEST_F(ChtImageTest, BlitLimitsAndRefusals) {
  std::vector<uint8_t> pixels(16, 9);
  const cht_image_rec r = record(pixels, 4, 4);
  cht_scan_buffers* set = cht_ctx_image_buffers();
  const int32_t u[4] = {0, 0, 3 << 16, 3 << 16}, v[4] = {0, 3 << 16, 3 << 16, 0};
  int32_t box[4];
  {  // Wholly outside the clip box: nothing put.
    const int32_t x[4] = {200, 200, 210, 210}, y[4] = {5, 15, 15, 5};
    EXPECT_EQ(cht_textured_blit(&r, &target, set, 4, x, y, u, v, 13), 1);
    EXPECT_EQ(painted(box), 0);
  }
  {  // 4,001 rows inside the clip box.
    cht_blit_target tall = target;
    tall.y2 = 10000;
    const int32_t x[4] = {0, 0, 3, 3}, y[4] = {0, 4000, 4000, 0};
    EXPECT_EQ(cht_textured_blit(&r, &tall, set, 4, x, y, u, v, 13), -9);
    const int32_t y2[4] = {0, 3999, 3999, 0};
    EXPECT_EQ(cht_textured_blit(&r, &tall, set, 4, x, y2, u, v, 13), 1) << "4,000 rows are drawn";
    std::fill(px.begin(), px.end(), 0);
  }
  {  // Corners top-left, top-right, bottom-right, bottom-left: every row's left lies right of its right.
    const int32_t x[4] = {10, 20, 20, 10}, y[4] = {10, 10, 20, 20};
    EXPECT_EQ(cht_textured_blit(&r, &target, set, 4, x, y, u, v, 13), 1);
    EXPECT_EQ(painted(box), 0);
  }
  {  // The usual order paints the quad, clamped to the clip box.
    const int32_t x[4] = {10, 10, 20, 20}, y[4] = {10, 20, 20, 10};
    cht_blit_target clipped = target;
    clipped.x1 = 15, clipped.y2 = 12;
    EXPECT_EQ(cht_textured_blit(&r, &clipped, set, 4, x, y, u, v, 13), 1);
    EXPECT_EQ(painted(box), 6 * 3);
    EXPECT_EQ(box[0], 15);
    EXPECT_EQ(box[3], 12);
  }
  {  // Texture points beyond the image sample its edge, never past it.
    std::fill(px.begin(), px.end(), 0);
    const int32_t far_u[4] = {-(9 << 16), -(9 << 16), 90 << 16, 90 << 16};
    const int32_t x[4] = {0, 0, 30, 30}, y[4] = {0, 30, 30, 0};
    EXPECT_EQ(cht_textured_blit(&r, &target, set, 4, x, y, far_u, v, 13), 1);
    EXPECT_EQ(painted(box), 31 * 31);
  }
  {  // All points on one row: a single span.
    std::fill(px.begin(), px.end(), 0);
    const int32_t x[3] = {40, 30, 50}, y[3] = {7, 7, 7};
    EXPECT_EQ(cht_textured_blit(&r, &target, set, 3, x, y, u, v, 13), 1);
    EXPECT_EQ(painted(box), 21);
    EXPECT_EQ(box[1], 7);
  }
  const int32_t x[4] = {10, 10, 20, 20}, y[4] = {10, 20, 20, 10};
  EXPECT_EQ(cht_textured_blit(nullptr, &target, set, 4, x, y, u, v, 13), -12);
  EXPECT_EQ(cht_textured_blit(&r, &target, set, 4, x, nullptr, u, v, 13), -12);
  cht_scan_buffers none;
  EXPECT_EQ(cht_textured_blit(&r, &target, &none, 4, x, y, u, v, 13), -12) << "buffers not ready";
  cht_image_rec deep = r;
  deep.bpp = 12;
  EXPECT_EQ(cht_textured_blit(&deep, &target, set, 4, x, y, u, v, 13), -9);
}

TEST_F(ChtImageTest, TransparentPixelsEndRuns) {
  // A 2 x 2 image whose top-right pixel is the transparent value: the top row puts one pixel.
  std::vector<uint8_t> pixels = {5, 6, 7, 8};
  cht_image_rec r = record(pixels, 2, 2);
  r.transparent = 6;
  const int32_t x[4] = {0, 0, 1, 1}, y[4] = {0, 1, 1, 0};
  const int32_t u[4] = {0, 0, 1 << 16, 1 << 16}, v[4] = {0, 1 << 16, 1 << 16, 0};
  EXPECT_EQ(cht_textured_blit(&r, &target, cht_ctx_image_buffers(), 4, x, y, u, v, 13), 1);
  EXPECT_EQ(at(0, 0), 5);
  EXPECT_EQ(at(1, 0), 0) << "transparent";
  EXPECT_EQ(at(0, 1), 7);
  EXPECT_EQ(at(1, 1), 8);
}

TEST_F(ChtImageTest, BuffersLiveWhileAnImageIsLoaded) {
  EXPECT_EQ(cht_ctx_image_users(), 1);
  write_picture("pic.bmp", 8, 8, "-draw 'point 1,1'");
  {
    auto img = placed("pic.bmp");
    EXPECT_EQ(cht_ctx_image_users(), 2);
    std::unique_ptr<cht_obj> copy(img->clone());
    EXPECT_EQ(cht_ctx_image_users(), 2) << "a copy starts without the picture";
    EXPECT_EQ(static_cast<cht_image*>(copy.get())->image.pixels, nullptr);
    chart->children.clear();
  }
  EXPECT_EQ(cht_ctx_image_users(), 1);
  // A picture that is not there: recorded, and the object made without pixels.
  cht_ctx().load_err = cht_err_rec{};
  std::unique_ptr<cht_image> missing(cht_image_init(5, 6, nullptr, nullptr, "none.bmp", nullptr, nullptr, 0xFFFFFFFF));
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(cht_ctx().load_err.code, -(40 * 256 + 2));
  EXPECT_EQ(missing->image.pixels, nullptr);
  EXPECT_EQ(missing->draw(&parms), 1);
  int32_t box[4];
  EXPECT_EQ(painted(box), 0);
  // A given size and a quarter turn about the first corner.
  const int32_t size[2] = {10, 4};
  const double quarter = M_PI / 2;
  std::unique_ptr<cht_image> turned(cht_image_init(5, 6, size, &quarter, "pic.bmp", nullptr, nullptr, 0xFFFFFFFF));
  const int32_t want[8] = {5, 6, 5 - 4, 6, 5 - 4, 6 + 10, 5, 6 + 10};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(turned->corners[i], want[i]) << i;
}

// The blit of a picture turned by 30 degrees and stretched, against Pillow's affine transform of
// the same picture with nearest sampling.
TEST_F(ChtImageTest, TurnedPictureAgreesWithPillowsAffineTransform) {
  write_picture("pic.bmp", 64, 48, "-draw 'rectangle 4,4 20,40' -draw 'circle 44,24 44,10' -draw 'line 0,47 63,0'");
  auto img = placed("pic.bmp");
  const double a = 30 * M_PI / 180, sx = 1.5, sy = 1.25, ox = 50, oy = 10;
  // Image point (i, j) goes to (ox + sx i cos a - sy j sin a, oy + sx i sin a + sy j cos a).
  auto dev = [&](double i, double j, int32_t* x, int32_t* y) {
    *x = int32_t(std::lround(ox + sx * i * std::cos(a) - sy * j * std::sin(a)));
    *y = int32_t(std::lround(oy + sx * i * std::sin(a) + sy * j * std::cos(a)));
  };
  const double w = img->image.width - 1, h = img->image.height - 1;
  int32_t x[4], y[4];
  dev(0, 0, &x[0], &y[0]);
  dev(0, h, &x[1], &y[1]);
  dev(w, h, &x[2], &y[2]);
  dev(w, 0, &x[3], &y[3]);
  const int32_t u[4] = {0, 0, int32_t(w) << 16, int32_t(w) << 16}, v[4] = {0, int32_t(h) << 16, int32_t(h) << 16, 0};
  ASSERT_EQ(cht_textured_blit(&img->image, &target, cht_ctx_image_buffers(), 4, x, y, u, v, 13), 1);
  const std::string out = chart_dir() + "/blit.pgm";
  {
    std::ofstream f(out, std::ios::binary);
    f << "P5\n" << N << " " << N << "\n255\n";
    for (uint8_t p : px) f.put(char(p == 0 ? 128 : p == uint8_t(colour(0)) ? 0 : 255));
  }
  const std::string cmd = std::string("/usr/bin/python3 ") + CHT_IMAGE_PIL + " " + chart_dir() + "/pic.bmp " + out + " " +
                          std::to_string(N) + " " + std::to_string(a) + " " + std::to_string(sx) + " " +
                          std::to_string(sy) + " " + std::to_string(ox) + " " + std::to_string(oy);
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  char line[256] = {};
  const bool got = std::fgets(line, sizeof line, p) != nullptr;
  EXPECT_EQ(pclose(p), 0) << line;
  ASSERT_TRUE(got);
  double inside_share = 0, edge_off = 99;
  ASSERT_EQ(std::sscanf(line, "%lf %lf", &inside_share, &edge_off), 2) << line;
  EXPECT_GE(inside_share, 0.98) << line;
  RecordProperty("pillow", line);
  EXPECT_LE(edge_off, 1.0) << line;
  chart->children.clear();
}

// A picture loaded with the chart's colours indexes them, adds the colours the chart lacks, and
// is put in the palette's colours of the draw, so that a colour mode's palette changes it.
TEST_F(ChtImageTest, PictureOfTheChartsColoursFollowsItsPalette) {
  write_picture("pic.bmp", 8, 4, "-draw 'point 0,0'");
  uint32_t colours[256] = {0xFFFFFF, 0x0000FF};
  int32_t count = 2;
  std::unique_ptr<cht_image> img(cht_image_init(0, 0, nullptr, nullptr, "pic.bmp", colours, &count, 0xFFFFFFFF));
  ASSERT_NE(img->image.pixels, nullptr);
  EXPECT_EQ(count, 3) << "black was added";
  EXPECT_EQ(colours[2], 0x000000u);
  EXPECT_EQ(img->image.pixels[0], 2) << "the black pixel";
  EXPECT_EQ(img->image.pixels[1], 0) << "white is the list's first colour";
  chart->add_child(img.get());
  cht_palette night;
  night.set(reinterpret_cast<const uint8_t*>("\x00\x00\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\x00"), 3);
  cht_draw_parms p = parms;
  p.box = {-100, -100, 100, 100};
  cht_ctx_set_targets(&p, &night);
  EXPECT_EQ(img->draw(&p), 1);
  EXPECT_EQ(at(0, 0), uint8_t(colour(0xFFFFFF))) << "index 2 is white at night";
  EXPECT_EQ(at(1, 0), uint8_t(colour(0x000000)));
  cht_ctx_set_targets(&parms, &chart->palette);
  chart->children.clear();
}
