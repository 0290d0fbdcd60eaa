// The PICTURE VIEWER page on the kernel test double: pictures read from files into 32-bit pixels
// cut to the screen, the card files the viewer refuses, the missing archive's line and the
// interval the softkeys set.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "disptest_fixture.h"
#include "disptest_pages.h"
#include "fil_pvg.h"
#include "utl_bytes.h"
#include "utl_err.h"

namespace {

using disptest_test::TestCodeApp;

enum : uint16_t { KEY_SOFT_1 = 15, KEY_SOFT_2 = 16 };

// A 24-bit BMP of w x h whose pixel (x, y) from the top is {blue x, green y, red x + y}; a
// negative height stores the rows top-down.
std::vector<uint8_t> bmp24(int32_t w, int32_t h) {
  // Each BMP row is padded to a multiple of four bytes: w = 5 gives 15 bytes and a stride of 16, w
  // = 7 gives 21 and 24.
  const uint32_t rows = static_cast<uint32_t>(h < 0 ? -h : h), stride = (static_cast<uint32_t>(w) * 3 + 3) & ~3u;
  // 54 is the 14-byte file header plus the 40-byte information header. The zero fill also sets the
  // row padding and the header fields not written below, so compression reads as none.
  std::vector<uint8_t> b(54 + stride * rows, 0);
  b[0] = 'B', b[1] = 'M';
  utl_put_le32(b.data() + 2, static_cast<uint32_t>(b.size()));
  utl_put_le32(b.data() + 10, 54);
  utl_put_le32(b.data() + 14, 40);
  utl_put_le32(b.data() + 18, static_cast<uint32_t>(w));
  utl_put_le32(b.data() + 22, static_cast<uint32_t>(h));
  utl_put_le16(b.data() + 26, 1);
  utl_put_le16(b.data() + 28, 24);
  for (uint32_t y = 0; y < rows; ++y) {
    // A positive height stores the bottom row first: with h = 3, picture row 0 lands in file row
    // 2. With h = -4 it stays in file row 0.
    const uint32_t file_row = h < 0 ? y : rows - 1 - y;
    for (uint32_t x = 0; x < static_cast<uint32_t>(w); ++x) {
      uint8_t* p = b.data() + 54 + file_row * stride + 3 * x;
      p[0] = static_cast<uint8_t>(x), p[1] = static_cast<uint8_t>(y), p[2] = static_cast<uint8_t>(x + y);
    }
  }
  return b;
}

class PictViewer : public TestCodeApp {
 protected:
  static int32_t read(const std::vector<uint8_t>& file, GFX_bm* bm) {
    const std::string host = kf::host_path("/mnt/card0/pict.bmp");
    std::filesystem::create_directories(std::filesystem::path(host).parent_path());
    // The temporary stream is closed at the end of this statement, so the whole file is on disk
    // before it is opened below. Opening it also truncates what the previous case left.
    std::ofstream(host, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    const int32_t h = FIL_vfs_open("/mnt/card0/pict.bmp", 4, 0);
    // A helper that returns a value cannot use ASSERT, so a failed open is recorded and the read
    // still runs.
    EXPECT_GE(h, 0);
    const int32_t r = cdp_pg_test_pict_read(h, bm);
    FIL_vfs_close(h);
    return r;
  }
  static const uint8_t* px(const GFX_bm& bm, uint32_t x, uint32_t y) { return bm.pixels + y * bm.stride + 4 * x; }
};

TEST_F(PictViewer, PicturesBecomeScreenPixelsCutToTheScreen) {
  const struct {
    int32_t w, h;
    int16_t want_w, want_h;
  } cases[] = {{5, 3, 5, 3}, {7, -4, 7, 4}, {1100, 6, 1024, 6}, {3, 800, 3, 768}, {1024, 768, 1024, 768}};
  for (const auto& c : cases) {
    GFX_bm bm{};
    ASSERT_EQ(read(bmp24(c.w, c.h), &bm), 0) << c.w << "x" << c.h;
    EXPECT_EQ(bm.width, c.want_w);
    EXPECT_EQ(bm.height, c.want_h);
    EXPECT_EQ(bm.bpp, 32);
    EXPECT_EQ(bm.stride, 4 * c.want_w);
    // The last row and column show which part survives a cut. For 3 x 800 the last row kept is y =
    // 767, green 255; keeping the bottom rows instead would end at y = 799, green 31.
    for (uint32_t y : {0u, static_cast<uint32_t>(c.want_h) - 1})
      for (uint32_t x : {0u, 1u, static_cast<uint32_t>(c.want_w) - 1}) {
        const uint8_t* p = px(bm, x, y);
        EXPECT_EQ(p[0], static_cast<uint8_t>(x)) << c.w << "x" << c.h << " at " << x << "," << y;
        EXPECT_EQ(p[1], static_cast<uint8_t>(y));
        EXPECT_EQ(p[2], static_cast<uint8_t>(x + y));
        EXPECT_EQ(p[3], 0xFF);
      }
  }
}

TEST_F(PictViewer, CardFilesThatAreNotPicturesOfTheViewerAreRefused) {
  // Each bad file starts as a valid picture and breaks in one respect, so the code returned
  // belongs to that defect.
  std::vector<uint8_t> not_bm = bmp24(4, 4);
  not_bm[0] = 'X';
  std::vector<uint8_t> small_info = bmp24(4, 4);
  utl_put_le32(small_info.data() + 14, 12);
  std::vector<uint8_t> many_colours = bmp24(4, 4);
  utl_put_le16(many_colours.data() + 28, 8);
  // Offset 46 is the count of palette colours used; 300 is more than the 256 that 8 bits per pixel
  // can index.
  utl_put_le32(many_colours.data() + 46, 300);
  std::vector<uint8_t> cut = bmp24(64, 64);
  // The headers stay whole and the pixel data ends partway: 6171 of 12342 bytes remain.
  cut.resize(cut.size() / 2);
  const struct {
    const char* what;
    std::vector<uint8_t> file;
    int32_t code;
  } cases[] = {
      {"not BM", not_bm, ERR_IO},
      {"12-byte information header", small_info, ERR_IO},
      {"300 palette entries", many_colours, ERR_INVAL},
      {"cut", cut, ERR_IO},
      {"pixels beyond the area", bmp24(2000, 1000), ERR_INVAL},
      {"empty", {}, ERR_IO},
  };
  for (const auto& c : cases) {
    GFX_bm bm{};
    // A stale width, so that the 0 expected below proves the reader cleared it on refusal.
    bm.width = 9;
    EXPECT_EQ(read(c.file, &bm), c.code) << c.what;
    EXPECT_EQ(bm.pixels, nullptr) << c.what;
    EXPECT_EQ(bm.width, 0) << c.what;
  }
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(PictViewer, WithoutTheArchiveThePageSaysSoAndTheSoftkeysSetTheInterval) {
  start();
  ASSERT_EQ(top_row(), static_cast<int32_t>(TST_ROW_PICTURE_VIEWER));
  tst_pict_page_data* d = cdp_pg_test_pict_data();
  ASSERT_NE(d, nullptr);
  EXPECT_STREQ(d->msg, "/mnt/card0/pict_viewer/pict_viewer.zip file not found");
  EXPECT_EQ(d->interval_ms, 2000u);
  // From 2000 the steps are 500 down to 500, then 100 down to 0, where further presses change
  // nothing.
  const uint32_t down[] = {1500, 1000, 500, 400, 300, 200, 100, 0, 0};
  for (uint32_t want : down) {
    turn(KEY_SOFT_2, 1);
    update();
    EXPECT_EQ(d->interval_ms, want);
  }
  // Set by hand because the way up is not the way down reversed: from 100 one press goes straight
  // to 500.
  d->interval_ms = 100;
  turn(KEY_SOFT_1, 1);
  update();
  EXPECT_EQ(d->interval_ms, 500u);
  turn(TST_KEY_CLR, 1);
  update();
  EXPECT_EQ(d->paused, 1);
  turn(TST_KEY_ENT, 1);
  update();
  EXPECT_EQ(d->paused, 0);
  // The knob still steps to the next page.
  inner(1);
  EXPECT_EQ(top_row(), static_cast<int32_t>(TST_ROW_PICTURE_VIEWER) + 1);
  EXPECT_TRUE(kf::kills().empty());
}

}  // namespace
