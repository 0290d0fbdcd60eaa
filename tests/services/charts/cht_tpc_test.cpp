// The raster chart source on the kernel test double: the picture scaled into the chart bitmap
// (its step, the ink-and-paper rule of reduced blocks, the night colours), the database status
// by chart date and region state, and the database information from the header.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cht_task.h"
#include "cht_tpc.h"
#include "cht_tpc_open.h"
#include "krnl_fake.h"
#include "tpc_hdr_img.h"
#include "tpc_rgn.h"
#include "utl_bytes.h"

namespace {

class tpc_fx : public ::testing::Test {
 protected:
  void SetUp() override {
    kf::reset();
    cht_st_reset();
    kf::set_caller(CHT_MAIN_TSK);
    kf::ftr_set(CHT_SRC_FTR, CHT_SRC_RASTER);
    ASSERT_EQ(0, cht_init());
    ASSERT_EQ(0, cht_tpc_select());
    cht_st().ops = cht_tpc_ops();
    cht_bm_init(cht_view{int16_t(CHT_BM_W), int16_t(CHT_BM_H)});
  }
  // A picture of w x h pixels of `fill`.
  GFX_bm& picture(int16_t w, int16_t h, uint8_t fill) {
    GFX_bm& p = *cht_tpc_picture();
    p.width = w, p.height = h, p.bpp = 8, p.stride = uint16_t(w);
    std::memset(p.pixels, fill, size_t(w) * h);
    return p;
  }
  void draw_into(int16_t w, int16_t h, uint8_t mode = 1) {
    std::memset(cht_st().bm, 0x33, CHT_BM_RGN_SIZE);
    GFX_ctx& c = cht_st().dc.canvas;
    GFX_set_clip(&c, 0, 0, w, h);
    cht_tpc_draw(&cht_st().dc, mode);
  }
  uint8_t out(int32_t x, int32_t y) { return cht_st().bm[size_t(y) * CHT_BM_W + x]; }
};

TEST_F(tpc_fx, TallPictureFitsTheSquareWithStepThree) {
  picture(1000, 1500, 16);
  draw_into(500, 500);
  EXPECT_EQ(16, out(0, 0));
  EXPECT_EQ(16, out(333, 499));
  EXPECT_EQ(0x33, out(334, 0));   // 1000 / 3 columns drawn
  EXPECT_EQ(0x33, out(0, 500));
}

TEST_F(tpc_fx, ReducedBlocksKeepInkAfterPaper) {
  // Blocks of 4 x 4 source pixels, one destination row; a lone 0 in a block of 16s.
  struct row {
    std::vector<int> blocks;   // per block: -1 all 16, 0 one zero among 16s, 5 all colour 5
    std::vector<uint8_t> want;
  } rows[] = {
      {{0, 0}, {0, 16}},          // first column: 0; after a 0 the 16s win
      {{-1, 0}, {16, 0}},         // after a 16: the 0 is kept
      {{5, 0, 0}, {5, 16, 0}},    // after another colour the 16s win, and then the 0 is kept
  };
  for (const row& r : rows) {
    const int16_t w = int16_t(4 * r.blocks.size());
    GFX_bm& p = picture(w, 4, 16);
    for (size_t b = 0; b < r.blocks.size(); ++b) {
      if (r.blocks[b] == 0) p.pixels[p.stride * 2 + 4 * b + 1] = 0;
      if (r.blocks[b] == 5)
        for (int y = 0; y < 4; ++y) std::memset(p.pixels + p.stride * y + 4 * b, 5, 4);
    }
    draw_into(int16_t(r.blocks.size()), 1);
    for (size_t b = 0; b < r.want.size(); ++b) EXPECT_EQ(r.want[b], out(int32_t(b), 0)) << b;
  }
}

TEST_F(tpc_fx, EnlargedPictureRepeatsItsPixels) {
  GFX_bm& p = picture(2, 2, 16);
  p.pixels[1] = 7;
  draw_into(4, 4);
  EXPECT_EQ(16, out(0, 0));
  EXPECT_EQ(7, out(2, 0));
  EXPECT_EQ(7, out(3, 1));
  EXPECT_EQ(16, out(3, 2));
}

TEST_F(tpc_fx, NightModeMapsTheDayColours) {
  const cht_tpc_colors& col = *cht_tpc_get_colors();
  GFX_bm& p = picture(6, 1, 16);
  for (int i = 0; i < 6; ++i) p.pixels[i] = col.day[i];
  static uint16_t identity[256];
  for (int i = 0; i < 256; ++i) identity[i] = uint16_t(i);
  cht_st().dc.canvas.cmap = identity;
  draw_into(6, 1, 0);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(col.night[i], out(i, 0)) << i;
  draw_into(6, 1, 1);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(col.day[i], out(i, 0)) << i;
  cht_st().dc.canvas.cmap = nullptr;
}

TEST_F(tpc_fx, StatusByChartDateAndRegion) {
  kf::rgn_set(TPC_RGN, tpc_hdr_img());
  ASSERT_EQ(1, cht_tpc_ops()->open_db());
  struct row {
    uint16_t y;
    uint8_t m, d, want;
  } rows[] = {{0, 0, 0, 4},        {2009, 12, 31, 2}, {2010, 1, 1, 1}, {2010, 1, 27, 1},
              {2010, 1, 28, 2},    {2010, 3, 11, 2},  {2010, 3, 12, 7}};
  for (const row& r : rows) {
    cht_st().date = date_type{r.m, r.d, r.y};
    EXPECT_EQ(r.want, cht_get_db_sts()) << r.y << "-" << int(r.m) << "-" << int(r.d);
  }
  kf::rgn_status_set(TPC_RGN, 12);
  EXPECT_EQ(8, cht_get_db_sts());
  kf::rgn_status_set(TPC_RGN, 3);
  EXPECT_EQ(10, cht_get_db_sts());
  EXPECT_EQ(0, cht_tpc_files_ok(date_type{}));
  // A header that is not valid: the dates cannot be read.
  kf::rgn_status_set(TPC_RGN, 0);
  kf::rgn_set(TPC_RGN, tpc_hdr_img("999-99999-01"));
  cht_tpc_ops()->open_db();
  cht_st().date = date_type{1, 10, 2010};
  EXPECT_EQ(2, cht_get_db_sts());
}

TEST_F(tpc_fx, DatabaseInformationFromTheHeader) {
  kf::rgn_set(TPC_RGN, tpc_hdr_img());
  cht_tpc_ops()->open_db();
  uint8_t info[CHT_DB_INFO_LEN];
  ASSERT_EQ(0, cht_get_db_info(info));
  EXPECT_EQ(2, info[0]);
  EXPECT_EQ(std::string(30, 'D'), reinterpret_cast<const char*>(info + 1));
  EXPECT_EQ(std::string(30, 'A'), std::string(reinterpret_cast<const char*>(info + 32), 30));
  EXPECT_EQ(0, info[62]);
  EXPECT_EQ(std::string(24, 'B'), reinterpret_cast<const char*>(info + 63));
  EXPECT_EQ(std::string(49, 'C'), reinterpret_cast<const char*>(info + 88));
  EXPECT_EQ(926, utl_get_le16(info + 138));
  EXPECT_EQ(2010u << 16 | 1u << 8 | 1, utl_get_le32(info + 140));
  EXPECT_EQ(2010u << 16 | 28u << 8 | 1, utl_get_le32(info + 144));
  EXPECT_EQ(2010u << 16 | 12u << 8 | 3, utl_get_le32(info + 148));
  int16_t cycle;
  int32_t end;
  cht_get_cycle(&cycle, &end);
  EXPECT_EQ(926, cycle);
  EXPECT_EQ(int32_t(2010u << 16 | 28u << 8 | 1), end);

  kf::rgn_set(TPC_RGN, tpc_hdr_img("999-99999-01"));
  cht_tpc_ops()->open_db();
  ASSERT_EQ(3, cht_get_db_info(info));
  EXPECT_EQ(0x7FFF, utl_get_le16(info + 138));
  EXPECT_EQ(0xFFFFFFFFu, utl_get_le32(info + 140));
  EXPECT_EQ(0xFFFFFFFFu, utl_get_le32(info + 148));
  EXPECT_EQ(std::string(30, ' '), reinterpret_cast<const char*>(info + 1));
}

TEST_F(tpc_fx, PicturesAreNotGeoReferenced) {
  const cht_ops& o = *cht_tpc_ops();
  EXPECT_EQ(0, o.is_georef(1));
  EXPECT_EQ(0, o.has_box104(1));
  EXPECT_EQ(1, o.is_image(1));
  int16_t x = 5, y = 5;
  EXPECT_EQ(0, o.posn_to_pt(1, 0, 1, {1, 1}, 0.1, 0.1, &x, &y));
  EXPECT_EQ(0, x + y);
  uint8_t notams[8];
  std::memset(notams, 0x5A, sizeof notams);
  EXPECT_EQ(0, o.notams("KABC", notams));
  EXPECT_EQ(0u, utl_get_le32(notams));
  GFX_bm& p = picture(640, 480, 16);
  (void)p;
  float scale = 0;
  cht_rect r;
  o.extent(1, 0, 1, {1, 1}, &scale, &r);
  EXPECT_EQ(640, r.right);
  EXPECT_EQ(480, r.bottom);
  EXPECT_EQ(1.0f, scale);
}

}  // namespace

namespace {

const std::string CARD0 = "/mnt/card0/pv_tpc//charts/", CARD1 = "/mnt/card1/pv_tpc//charts/";

TEST_F(tpc_fx, ArchiveFoundOnTheSecondCardIsLookedForThereFirst) {
  kf::zip_open_answer(CARD1 + "KABC.ZIP", 0);
  // The member does not open here (no zip entries in the test double): the open fails whole.
  EXPECT_EQ(-1, cht_tpc_open_chrt("KABC.ZIP/APP1.BMP", nullptr, 0));
  EXPECT_EQ((std::vector<std::string>{CARD0 + "KABC.ZIP", CARD1 + "KABC.ZIP"}), kf::zip_open_paths());
  EXPECT_EQ(1u, cht_tpc_last_card());
  EXPECT_EQ(0, cht_tpc_picture()->width);
  cht_tpc_open_chrt("KABC.ZIP/APP2.BMP", nullptr, 0);
  EXPECT_EQ(CARD1 + "KABC.ZIP", kf::zip_open_paths().back());
  EXPECT_EQ(3u, kf::zip_open_paths().size());
  // An archive on the first card is still found.
  kf::zip_open_answer(CARD0 + "KXYZ.ZIP", 0);
  cht_tpc_open_chrt("KXYZ.ZIP/A.BMP", nullptr, 0);
  EXPECT_EQ((std::vector<std::string>{CARD1 + "KXYZ.ZIP", CARD0 + "KXYZ.ZIP"}),
            std::vector<std::string>(kf::zip_open_paths().end() - 2, kf::zip_open_paths().end()));
  EXPECT_EQ(0u, cht_tpc_last_card());
}

TEST_F(tpc_fx, NamesThatLeaveTheChartsFolderAreRefused) {
  for (const char* name : {"../KABC.ZIP/A.BMP", "KABC.ZIP/..", "..", "/A.BMP", "KABC.ZIP/", "KABC.ZIP"}) {
    EXPECT_EQ(-1, cht_tpc_open_chrt(name, nullptr, 0)) << name;
  }
  EXPECT_EQ(0u, kf::zip_opens());
}

}  // namespace
