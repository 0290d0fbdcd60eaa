// Pixel writes, rectangle copies, surface swaps and the composition onto the screen.
#include <cstring>

#include "gdi_win_fixture.h"
#include "utl_err.h"

extern "C" void HWM_get_palette32(uint32_t* dst) __attribute__((weak));

// The system state, written as the kernel writes it.
static void set_state(uint8_t s) { SYS_pvg_var_ctrl(SYS_VAR_SET_STATE, &s); }

TEST_F(GdiWinTest, DrawPixelsClipsAtTheLeftEdge) {
  alloc({2});
  as(2);
  ASSERT_EQ(make(128, 8), 0);
  gdi_pvg_wdw* w = gdi_cur_wdw();
  put(-10, 2, 100, 3, coord_block(100, 3));
  for (int32_t x = 0; x < 90; ++x) ASSERT_EQ(px(w->draw_surf, x, 2), coord(x + 10, 0)) << "column " << x;
  EXPECT_EQ(px(w->draw_surf, 89, 4), coord(99, 2));
  EXPECT_EQ(px(w->draw_surf, 90, 2), 0u) << "90 columns only";
  EXPECT_EQ(px(w->draw_surf, 0, 1), 0u);
  EXPECT_EQ(px(w->draw_surf, 0, 5), 0u);
}

TEST_F(GdiWinTest, DrawPixelsClipsTopRightAndBottom) {
  alloc({2});
  as(2);
  ASSERT_EQ(make(16, 16), 0);
  gdi_pvg_wdw* w = gdi_cur_wdw();
  put(10, -3, 10, 24, coord_block(10, 24));
  EXPECT_EQ(px(w->draw_surf, 10, 0), coord(0, 3));
  EXPECT_EQ(px(w->draw_surf, 15, 15), coord(5, 18));
  EXPECT_EQ(px(w->draw_surf, 9, 0), 0u);
}

TEST_F(GdiWinTest, DrawPixelsIgnoresWrongFormatsAndEmptyRectangles) {
  alloc({2});
  as(2);
  ASSERT_EQ(make(16, 16), 0);
  gdi_pvg_wdw* w = gdi_cur_wdw();
  std::vector<uint32_t> pix(256, 0xFFFFFFFFu);
  struct Case {
    const char* what;
    gdi_pvg_pixel_rec r;   // format, height, pixels, type, width, x, y
  } cases[] = {
      {"format of the other kind", {GDI_FMT_INDEX8, 4, pix.data(), 15, 4, 0, 0}},
      {"type other than bytes", {GDI_FMT_COLOR32, 4, pix.data(), 16, 4, 0, 0}},
      {"no pixels", {GDI_FMT_COLOR32, 4, nullptr, 15, 4, 0, 0}},
      {"all left of the window", {GDI_FMT_COLOR32, 4, pix.data(), 15, 4, -4, 0}},
      {"all below the window", {GDI_FMT_COLOR32, 4, pix.data(), 15, 4, 0, 16}},
      {"negative width", {GDI_FMT_COLOR32, 4, pix.data(), 15, -4, 0, 0}},
      {"size beyond 2 GB", {GDI_FMT_COLOR32, 0x10000, pix.data(), 15, 0x10000, 0, 0}},
  };
  for (const auto& k : cases) {
    gdi_pvg_draw_pixels(&k.r);
    for (int32_t y = 0; y < 16; ++y)
      for (int32_t x = 0; x < 16; ++x) ASSERT_EQ(px(w->draw_surf, x, y), 0u) << k.what;
  }
  EXPECT_EQ(gdi_pvg_draw_pixels(nullptr), ERR_FAULT);
}

TEST_F(GdiWinTest, ColourIndexPixelsGoThroughThePalette) {
  alloc({2});
  as(2);
  ASSERT_EQ(make(4, 1, GDI_FMT_INDEX8), 0);
  uint8_t idx[4] = {0, 1, 200, 255};
  gdi_pvg_pixel_rec r = {GDI_FMT_INDEX8, 1, idx, GDI_TYPE_UBYTE, 4, 0, 0};
  gdi_pvg_draw_pixels(&r);
  uint32_t pal[256];
  if (HWM_get_palette32) {
    HWM_get_palette32(pal);
  } else {
    for (uint32_t i = 0; i < 256; ++i) pal[i] = i * 0x010101u;   // the stand-in grey ramp
  }
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(px(gdi_cur_wdw()->draw_surf, i, 0), pal[idx[i]] & 0xFFFFFFu);
}

// Copies from window 0's display surface into the current window 1.
struct CopyCase {
  const char* what;
  gdi_pvg_copy_rec c;                   // dst x, dst y, height, source, src x, src y, width
  int32_t x0, y0, x1, y1;               // destination rectangle expected written (exclusive)
  int32_t sx0, sy0;                     // source of its first pixel
};

TEST_F(GdiWinTest, BitbltClipsBothWindows) {
  alloc({2});
  as(2);
  ASSERT_EQ(make(32, 32), 0);
  ASSERT_EQ(make(20, 20), 1);
  put(0, 0, 32, 32, coord_block(32, 32));
  const CopyCase cases[] = {
      {"inside", {2, 3, 4, 0, 5, 6, 7}, 2, 3, 9, 7, 5, 6},
      {"source y -5: 5 rows lower, 5 shorter", {0, 0, 10, 0, 0, -5, 4}, 0, 5, 4, 10, 0, 0},
      {"source x -3", {1, 1, 2, 0, -3, 0, 6}, 4, 1, 7, 3, 0, 0},
      {"destination x -4", {-4, 0, 2, 0, 0, 0, 8}, 0, 0, 4, 2, 4, 0},
      {"past the destination's right and bottom", {15, 18, 10, 0, 0, 0, 10}, 15, 18, 20, 20, 0, 0},
      {"past the source's right", {0, 0, 1, 0, 28, 0, 10}, 0, 0, 4, 1, 28, 0},
  };
  gdi_pvg_wdw* dst = gdi_wdw_of(2, 1);
  for (const auto& k : cases) {
    gdi_pvg_make_window_current(1);
    dev_->color_fill(dst->draw_surf, nullptr, 0);
    gdi_pvg_bitblt(&k.c);
    for (int32_t y = 0; y < 20; ++y)
      for (int32_t x = 0; x < 20; ++x) {
        bool in = x >= k.x0 && x < k.x1 && y >= k.y0 && y < k.y1;
        uint32_t want = in ? coord(k.sx0 + x - k.x0, k.sy0 + y - k.y0) : 0u;
        ASSERT_EQ(px(dst->draw_surf, x, y), want) << k.what << " at " << x << "," << y;
      }
  }
}

TEST_F(GdiWinTest, BitbltCopiesNothingIntoIndexWindowsOrFromNowhere) {
  alloc({2});
  as(2);
  ASSERT_EQ(make(8, 8), 0);
  ASSERT_EQ(make(8, 8, GDI_FMT_INDEX8), 1);
  put(0, 0, 8, 8, std::vector<uint32_t>(64, 0xFFFFFFFFu));
  gdi_pvg_make_window_current(1);
  gdi_pvg_copy_rec c = {0, 0, 8, 0, 0, 0, 8};
  gdi_pvg_bitblt(&c);
  EXPECT_EQ(px(gdi_wdw_of(2, 1)->draw_surf, 3, 3), 0u) << "format 41 destination";
  gdi_pvg_make_window_current(0);
  c.src = 5;
  gdi_pvg_copy_rec far = {0, 0, 8, 0, 0x7FFFFFF0, 0x7FFFFFF0, 0x7FFFFFF0};
  EXPECT_EQ(gdi_pvg_bitblt(&c), 0);
  EXPECT_EQ(gdi_pvg_bitblt(&far), 0);
  EXPECT_EQ(gdi_pvg_bitblt(nullptr), ERR_FAULT);
}

TEST_F(GdiWinTest, BitbltBetweenProcessesTakesTheActiveWindow) {
  alloc({2, 9});
  as(9);
  make(8, 8);
  make(8, 8);
  put(0, 0, 8, 8, coord_block(8, 8));   // into window 0; window 1 stays black
  gdi_pvg_make_window_active(0);
  as(2);
  ASSERT_EQ(make(8, 8), 0);
  gdi_pvg_copy_rec c = {0, 0, 8, 9, 0, 0, 8};
  gdi_pvg_bitblt_p2p(&c);
  EXPECT_EQ(px(gdi_cur_wdw()->draw_surf, 7, 7), coord(7, 7));
  c.src = 30;   // no such process
  EXPECT_EQ(gdi_pvg_bitblt_p2p(&c), 0);
  c.src = -1;
  EXPECT_EQ(gdi_pvg_bitblt_p2p(&c), 0);
}

TEST_F(GdiWinTest, SwapAndCopyBuffers) {
  alloc({2});
  as(2);
  ASSERT_EQ(make(8, 8, GDI_FMT_COLOR32, 2), 0);
  gdi_pvg_wdw* w = gdi_cur_wdw();
  put(0, 0, 8, 8, coord_block(8, 8));
  gfx_surface* drawn = w->draw_surf;
  gdi_pvg_copy_buffers();
  EXPECT_EQ(px(w->disp_surf, 5, 6), coord(5, 6));
  EXPECT_EQ(w->draw_surf, drawn);
  gdi_pvg_swap_buffers();
  EXPECT_EQ(w->disp_surf, drawn);
  EXPECT_EQ(paints_, 0) << "not the onscreen window";
}

TEST_F(GdiWinTest, ManagerSwapOfTheOnscreenWindowPaints) {
  make_onscreen();
  EXPECT_EQ(paints_, 1);
  as(GDI_MNGR_PROC);
  gdi_pvg_swap_buffers();
  gdi_pvg_copy_buffers();
  EXPECT_EQ(paints_, 3);
}

TEST_F(GdiWinTest, CopyIntoTheOnscreenWindowLandsInTheBackBuffer) {
  make_onscreen();
  as(GDI_MNGR_PROC);
  ASSERT_EQ(make(8, 8), 1);
  gdi_pvg_make_window_current(1);
  put(0, 0, 8, 8, coord_block(8, 8));
  gdi_pvg_make_window_current(0);
  gdi_pvg_copy_rec c = {1018, 764, 8, 1, 0, 0, 8};
  gdi_pvg_bitblt(&c);
  EXPECT_EQ(back_px(121 + 1018, 40 + 764), coord(0, 0));
  EXPECT_EQ(back_px(121 + 1023, 40 + 767), coord(5, 3));
  EXPECT_EQ(back_px(121 + 1024, 40 + 767), 0u) << "the bezel stays";
  EXPECT_EQ(px(gdi_wdw_of(1, 0)->draw_surf, 1020, 765), 0u) << "not into the window itself";
}

TEST_F(GdiWinTest, NothingIsPaintedBeforeTheOnscreenWindowIsSet) {
  set_state(SYS_PWRP_STATE);   // power-up: process 9 owns the full screen
  alloc({GDI_MNGR_PROC, 9});
  as(9);
  ASSERT_EQ(make(1024, 768), 0);
  put(0, 0, 4, 4, coord_block(4, 4));
  gdi_pvg_update_display_wdw();
  EXPECT_EQ(paints_, 0);
  EXPECT_EQ(back_px(121 + 3, 40 + 3), 0u);
  as(GDI_MNGR_PROC);
  ASSERT_EQ(make(1024, 768), 0);
  as(9);
  gdi_pvg_update_display_wdw();
  EXPECT_EQ(paints_, 0) << "a window but no onscreen index";
}

TEST_F(GdiWinTest, CompositionShowsTheActiveWindowThroughTheAreas) {
  set_state(SYS_PWRP_STATE);
  make_onscreen();
  paints_ = 0;
  alloc({9, 2});
  as(9);
  ASSERT_EQ(make(1024, 768, GDI_FMT_COLOR32, 2), 0);
  put(1000, 700, 24, 68, coord_block(24, 68));
  gdi_pvg_update_display_wdw();
  EXPECT_EQ(paints_, 1);
  EXPECT_EQ(back_px(121 + 1023, 40 + 767), coord(23, 67)) << "drawn, swapped, shown";
  EXPECT_EQ(back_px(121 + 1000, 40 + 700), coord(0, 0));
  // A process without an area (2 in the power-up state) shows nothing.
  as(2);
  ASSERT_EQ(make(1024, 768), 0);
  gdi_pvg_update_display_wdw();
  EXPECT_EQ(paints_, 1);
}

// A composed frame that shows what the screen shows already is not presented again; one pixel
// that differs, or a back buffer the host cleared meanwhile, is.
TEST_F(GdiWinTest, CompositionOfAnUnchangedFrameDoesNotPaint) {
  set_state(SYS_PWRP_STATE);
  make_onscreen();
  alloc({9});
  as(9);
  ASSERT_EQ(make(1024, 768), 0);
  put(0, 0, 24, 68, coord_block(24, 68));
  paints_ = 0;
  gdi_pvg_update_display_wdw();
  EXPECT_EQ(paints_, 1);
  // The same picture drawn into the other surface.
  put(0, 0, 24, 68, coord_block(24, 68));
  gdi_pvg_update_display_wdw();
  EXPECT_EQ(paints_, 1) << "nothing new";
  EXPECT_EQ(back_px(121 + 23, 40 + 67), coord(23, 67));
  put(0, 0, 24, 68, coord_block(24, 68));
  put(767, 5, 1, 1, {0xFF123456u});
  gdi_pvg_update_display_wdw();
  EXPECT_EQ(paints_, 2) << "one pixel differs";
  EXPECT_EQ(back_px(121 + 767, 40 + 5), 0x123456u);
  // What the host does to its back buffer shows as a change too.
  {
    gdi_dev_guard g;
    gfx_surface* bb = nullptr;
    ASSERT_EQ(gdi_dev.dev->get_back_buffer(&bb), GFX_OK);
    gfx_rect rc = {121, 40, 1145, 808};
    gdi_dev.dev->color_fill(bb, &rc, 0);
    bb->release();
  }
  put(0, 0, 24, 68, coord_block(24, 68));
  put(767, 5, 1, 1, {0xFF123456u});
  gdi_pvg_update_display_wdw();
  EXPECT_EQ(paints_, 3) << "the host cleared the screen";
  EXPECT_EQ(back_px(121 + 23, 40 + 67), coord(23, 67));
}

TEST_F(GdiWinTest, CompositionKeepsTheWindowPlaceOfEachArea) {
  // A multi-function display in the standard state: process 2's area is the window's
  // rectangle from (151, 0), shown at (151, 56) of the screen.
  uint32_t mfd1 = 4;
  SYS_pvg_var_ctrl(SYS_VAR_SET_THIS_LRU, &mfd1);
  set_state(SYS_STNDRD_STATE);
  make_onscreen();
  alloc({2});
  as(2);
  ASSERT_EQ(make(1024, 768), 0);
  put(140, 0, 20, 10, coord_block(20, 10));
  gdi_pvg_update_display_wdw();
  EXPECT_EQ(back_px(121 + 151, 40 + 56), coord(11, 0));
  EXPECT_EQ(back_px(121 + 159, 40 + 65), coord(19, 9));
  EXPECT_EQ(back_px(121 + 150, 40 + 56), 0u) << "left of the area";
  EXPECT_EQ(back_px(121 + 151, 40 + 55), 0u) << "above the area";
}

// The full engine page of a multi-function display (system variable 59 set) gives process 2 the
// whole page area, the engine strip's included; when it closes the strip goes back to the engine
// strip's process 4. Without a window of its own there, what the page drew is cleared at process
// 2's next composition; a process 4 with a window keeps the rectangle to draw over.
TEST_F(GdiWinTest, AScreenAreaGivenUpIsClearedUnlessAProcessWithAWindowTakesIt) {
  for (const bool strip_has_window : {false, true}) {
    SCOPED_TRACE(strip_has_window ? "the strip's process has a window" : "no window for the strip");
    gdi_wdw_destroy_all();
    gdi_wdw_reset_sets();
    uint32_t mfd1 = 4;
    SYS_pvg_var_ctrl(SYS_VAR_SET_THIS_LRU, &mfd1);
    set_state(SYS_STNDRD_STATE);
    make_onscreen();
    alloc({2, 4});
    if (strip_has_window) {
      as(4);
      ASSERT_EQ(make(152, 686), 0);
    }
    as(2);
    ASSERT_EQ(make(1024, 768), 0);
    uint8_t full = 1;
    SYS_pvg_var_ctrl(59, &full);
    put(0, 0, 200, 10, coord_block(200, 10));
    gdi_pvg_update_display_wdw();
    ASSERT_EQ(back_px(121 + 5, 40 + 56 + 5), coord(5, 5)) << "the full page shows over the strip";
    full = 0;
    SYS_pvg_var_ctrl(59, &full);
    put(0, 0, 200, 10, coord_block(200, 10));
    const int paints = paints_;
    gdi_pvg_update_display_wdw();
    EXPECT_EQ(back_px(121 + 160, 40 + 56 + 5), coord(160, 5)) << "the page area still shows";
    if (strip_has_window) {
      EXPECT_EQ(back_px(121 + 5, 40 + 56 + 5), coord(5, 5)) << "kept for the strip's process";
    } else {
      EXPECT_EQ(back_px(121 + 5, 40 + 56 + 5), 0u) << "the strip given up still shows the page";
      EXPECT_EQ(back_px(121 + 150, 40 + 56 + 9), 0u);
      EXPECT_EQ(paints_, paints + 1) << "the cleared strip is presented";
    }
  }
}
