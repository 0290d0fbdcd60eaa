// The replay benchmarks' drawing device: the drawing calls of a program on the kernel test double
// reach the kernel's drawing services and the host's software device once it is open, and the
// test double before and after; a recording keeps the bytes its arrays point at, so that its
// replay draws the recorded picture (pixel blocks too) whatever the program's buffers hold by
// then; a call the replay cannot keep is named; two recordings that differ in one vertex are not
// the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "gdi_krnl_draw.h"
#include "gdi_pvg.h"
#include "gdi_usr.h"
#include "krnl_fake.h"

namespace {

constexpr int32_t W = 64, H = 48;

// A white quad from two arrays and a red triangle in immediate calls.
void draw(std::vector<float>& v, std::vector<float>& c) {
  gdi_usr_enable_client_state(GDI_VERTEX_ARRAY);
  gdi_usr_enable_client_state(GDI_COLOR_ARRAY);
  gdi_usr_vertex_pointer(3, GDI_FLOAT, 0, 4, v.data());
  gdi_usr_color_pointer(4, GDI_FLOAT, 0, 4, c.data());
  gdi_usr_draw_arrays(GDI_QUADS, 0, 4);
  gdi_usr_disable_client_state(GDI_COLOR_ARRAY);
  gdi_usr_disable_client_state(GDI_VERTEX_ARRAY);
  gdi_usr_color_u32(0xFFFF0000u);
  gdi_usr_begin(GDI_TRIANGLES);
  gdi_usr_vertex3f(40, 30, 0);
  gdi_usr_vertex3f(60, 30, 0);
  gdi_usr_vertex3f(50, 45, 0);
  gdi_usr_end();
}

class KrnlDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    kf::reset();
    ASSERT_TRUE(krnl_draw::open(W, H)) << krnl_draw::why();
  }
  void TearDown() override {
    krnl_draw::close();
    kf::reset();
  }
  std::vector<float> v{4, 4, 0, 30, 4, 0, 30, 20, 0, 4, 20, 0};
  std::vector<float> c = std::vector<float>(16, 1.0f);
};

TEST_F(KrnlDraw, ReplayDrawsTheRecordedPictureFromItsOwnCopyOfTheArrays) {
  krnl_draw::clear();
  krnl_draw::start();
  draw(v, c);
  const krnl_draw::recording r = krnl_draw::stop();
  const std::vector<uint32_t> drawn = krnl_draw::pixels();
  EXPECT_TRUE(r.missing.empty());
  EXPECT_EQ(drawn[size_t(10) * W + 10], 0xFFFFFFu);   // inside the quad
  EXPECT_EQ(drawn[size_t(35) * W + 50], 0xFF0000u);   // inside the triangle
  EXPECT_EQ(drawn[size_t(40) * W + 10], 0u);
  // The program's buffers change after the recording: the replay still draws what was recorded.
  for (float& f : v) f = 0;
  for (float& f : c) f = 0;
  krnl_draw::clear();
  krnl_draw::replay(r);
  EXPECT_EQ(krnl_draw::pixels(), drawn);
  // None of the drawing reached the test double's log.
  EXPECT_TRUE(kf::gdi_calls().empty());
}

TEST_F(KrnlDraw, RecordingsCompareByEveryArgumentAndNameWhatTheyCannotKeep) {
  krnl_draw::start();
  draw(v, c);
  const krnl_draw::recording a = krnl_draw::stop();
  krnl_draw::start();
  draw(v, c);
  const krnl_draw::recording same = krnl_draw::stop();
  v[3] = 31;
  krnl_draw::start();
  draw(v, c);
  const krnl_draw::recording moved = krnl_draw::stop();
  EXPECT_TRUE(krnl_draw::same(a, same));
  EXPECT_FALSE(krnl_draw::same(a, moved));

  const uint16_t idx[3] = {0, 1, 2};
  krnl_draw::start();
  gdi_pvg_draw_elements(GDI_TRIANGLES, 3, GDI_UNSIGNED_SHORT, idx);
  EXPECT_EQ(krnl_draw::stop().missing, "draw_elements");
}

// A block of pixels is kept with its bytes: the replay puts the recorded block back at its place
// after the program's buffer has changed.
TEST_F(KrnlDraw, APixelBlockIsReplayedFromItsOwnCopy) {
  std::vector<uint32_t> px(6 * 4, 0xFF00FF00u);
  px[0] = 0xFFFF0000u;
  krnl_draw::clear();
  krnl_draw::start();
  gdi_usr_draw_pixels(GDI_RGBA, 4, px.data(), GDI_UNSIGNED_BYTE, 6, 12, 9);
  const krnl_draw::recording r = krnl_draw::stop();
  const std::vector<uint32_t> drawn = krnl_draw::pixels();
  EXPECT_TRUE(r.missing.empty());
  ASSERT_NE(drawn, std::vector<uint32_t>(drawn.size(), 0u));
  std::fill(px.begin(), px.end(), 0u);
  krnl_draw::clear();
  krnl_draw::replay(r);
  EXPECT_EQ(krnl_draw::pixels(), drawn);
}

// A page that draws in software uploads 8-bit indexes from the test double's palette: a window of
// colour-index pixels shows them in the colours loaded for those indexes (the kernel's own palette
// holds others there), and a colour-32 window, whose format the upload does not match, keeps none
// of them.
TEST(KrnlDrawIndexed, AnIndexWindowShowsEightBitPixelsThroughTheLoadedPalette) {
  kf::reset();
  const std::vector<uint8_t> px = {1, 2, 2, 1, 0, 3, 3, 0};   // 4 x 2
  const std::vector<uint32_t> pal = {0x000000u, 0x123456u, 0xFF8000u, 0x00C0FFu};
  struct row {
    int32_t format;
    bool shown;
  };
  for (const row& r : {row{GDI_COLOR_INDEX, true}, row{GDI_RGBA, false}}) {
    SCOPED_TRACE(r.format);
    ASSERT_TRUE(krnl_draw::open(W, H, r.format)) << krnl_draw::why();
    krnl_draw::load_palette(pal);
    krnl_draw::clear();
    gdi_usr_draw_pixels(GDI_FMT_INDEX8, 2, px.data(), GDI_TYPE_UBYTE, 4, 5, 7);
    const std::vector<uint32_t> drawn = krnl_draw::pixels();
    for (int32_t y = 0; y < 2; ++y)
      for (int32_t x = 0; x < 4; ++x)
        EXPECT_EQ(drawn[size_t(7 + y) * W + size_t(5 + x)], r.shown ? pal[px[size_t(y) * 4 + x]] : 0u) << x << "," << y;
    EXPECT_EQ(krnl_draw::lit(drawn), r.shown ? 6u : 0u);
    krnl_draw::close();
  }
  kf::reset();
}

TEST(KrnlDrawClosed, CallsReachTheTestDoubleWhileTheDeviceIsClosed) {
  kf::reset();
  gdi_usr_begin(GDI_LINES);
  gdi_usr_end();
  ASSERT_GE(kf::gdi_calls().size(), 2u);
  EXPECT_EQ(kf::gdi_calls()[0].name, "begin");
  kf::reset();
}

}  // namespace
