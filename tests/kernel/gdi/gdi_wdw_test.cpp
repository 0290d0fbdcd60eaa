// Windows and window sets: limits of the sets and the pool, destruction, device objects, the
// display manager's calls.
#include "gdi_win_fixture.h"
#include "utl_err.h"

TEST_F(GdiWinTest, SetHoldsEightWindowsAndPoolTwenty) {
  alloc({2, 3, 4});
  as(2);
  for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(make(16, 16), i);
  EXPECT_EQ(make(16, 16), -1) << "ninth window of a set";
  as(3);
  for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(make(16, 16), i);
  as(4);
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(make(16, 16), i);
  EXPECT_EQ(make(16, 16), -1) << "twenty-first window in the system";
  EXPECT_EQ(gdi_wdw_sets[4].cnt, 4);
  // A freed record serves the next window.
  as(2);
  EXPECT_EQ(gdi_pvg_destroy_window(7), 1);
  as(4);
  EXPECT_EQ(make(16, 16), 4);
}

TEST_F(GdiWinTest, CreateRefusesBadRecordsAndUnallocatedSets) {
  as(5);
  EXPECT_EQ(make(16, 16), -1) << "set never allocated";
  alloc({5});
  struct Case {
    const char* what;
    gdi_pvg_wdw_cfg c;   // buffers, depth, height, format, texture memory, width
  } cases[] = {
      {"width 0", {1, 0, 16, 43, 0, 0}},
      {"height 0", {1, 0, 0, 43, 0, 16}},
      {"negative width", {1, 0, 16, 43, 0, -16}},
      {"depth flag 2", {1, 2, 16, 43, 0, 16}},
      {"no buffers", {0, 0, 16, 43, 0, 16}},
      {"three buffers", {3, 0, 16, 43, 0, 16}},
      {"negative texture memory", {1, 0, 16, 43, -1, 16}},
      {"larger than any surface", {1, 0, 16, 43, 0, 100000}},
  };
  for (const auto& k : cases) EXPECT_EQ(gdi_pvg_create_window(&k.c), -1) << k.what;
  EXPECT_EQ(gdi_pvg_create_window(nullptr), -1);
  EXPECT_EQ(gdi_wdw_sets[5].cnt, 0);
  EXPECT_EQ(make(16, 16), 0);
}

TEST_F(GdiWinTest, DestroyFromIndexDownward) {
  alloc({2});
  as(2);
  for (int32_t i = 0; i < 3; ++i) make(8, 8, GDI_FMT_COLOR32, 2, 1, 8192);
  gdi_pvg_make_window_current(2);
  EXPECT_EQ(gdi_pvg_destroy_window(5), 0);
  EXPECT_EQ(gdi_pvg_destroy_window(-1), 0);
  EXPECT_EQ(gdi_pvg_destroy_window(3), 0);
  EXPECT_EQ(gdi_pvg_destroy_window(0), 3);
  EXPECT_EQ(gdi_wdw_sets[2].cnt, 0);
  EXPECT_EQ(gdi_wdw_sets[2].current, 2) << "indexes are left as they are";
  EXPECT_EQ(gdi_cur_wdw(), nullptr) << "a current index past the count names no window";
  EXPECT_EQ(dev_->default_pool_objects(), 0u);
  for (const auto& w : gdi_wdw_pool) EXPECT_FALSE(w.in_use);
}

TEST_F(GdiWinTest, DeviceObjectsFollowTheRecord) {
  alloc({2});
  as(2);
  ASSERT_EQ(make(32, 16, GDI_FMT_COLOR32, 1, 0), 0);
  ASSERT_EQ(make(32, 16, GDI_FMT_COLOR32, 2, 1), 1);
  gdi_pvg_wdw* one = gdi_wdw_of(2, 0);
  gdi_pvg_wdw* two = gdi_wdw_of(2, 1);
  EXPECT_EQ(one->disp_surf, one->draw_surf);
  EXPECT_EQ(one->depth_surf, nullptr);
  EXPECT_NE(two->disp_surf, two->draw_surf);
  ASSERT_NE(two->depth_surf, nullptr);
  EXPECT_EQ(two->depth_surf->format(), GFX_FMT_D16);
  EXPECT_EQ(two->draw_surf->format(), GFX_FMT_X8R8G8B8);
  EXPECT_EQ(two->st.viewport.width, 32);
  EXPECT_EQ(two->st.viewport.height, 16);
  EXPECT_EQ(px(two->disp_surf, 31, 15), 0u) << "cleared to black";
  // rt + rts, then rt + rt + depth + rts.
  EXPECT_EQ(dev_->default_pool_objects(), 6u);
  // A device reset releases them; the hand-over makes them again and the windows stay.
  gdi_wdw_release_all_dev_objs();
  EXPECT_EQ(dev_->default_pool_objects(), 0u);
  EXPECT_EQ(two->draw_surf, nullptr);
  EXPECT_EQ(gdi_wdw_sets[2].cnt, 2);
  gdi_wdw_create_all_dev_objs();
  EXPECT_EQ(dev_->default_pool_objects(), 6u);
  EXPECT_NE(two->depth_surf, nullptr);
}

TEST_F(GdiWinTest, WindowsWithoutDeviceWaitForTheHandOver) {
  gdi_dev.dev = nullptr;
  alloc({2});
  as(2);
  ASSERT_EQ(make(8, 8), 0);
  EXPECT_EQ(gdi_wdw_of(2, 0)->draw_surf, nullptr);
  put(0, 0, 2, 2, coord_block(2, 2));   // nothing to draw into: ignored
  gdi_dev.dev = dev_;
  gdi_wdw_create_all_dev_objs();
  EXPECT_NE(gdi_wdw_of(2, 0)->draw_surf, nullptr);
}

// A window made while the device is lost keeps its record and leaves no half-made objects; the
// host's reset and hand-over give it its objects.
TEST_F(GdiWinTest, WindowMadeWhileTheDeviceIsLostWaitsForTheHandOver) {
  alloc({2});
  as(2);
  dev_->inject_lost(true);
  ASSERT_EQ(make(8, 8, GDI_FMT_COLOR32, 2, 1), 0);
  gdi_pvg_wdw* w = gdi_wdw_of(2, 0);
  EXPECT_EQ(w->draw_surf, nullptr);
  EXPECT_EQ(w->disp_surf, nullptr);
  EXPECT_EQ(w->depth_surf, nullptr);
  EXPECT_EQ(w->rts, nullptr);
  EXPECT_EQ(dev_->default_pool_objects(), 0u);
  ASSERT_EQ(dev_->reset(), GFX_OK);
  gdi_wdw_create_all_dev_objs();
  EXPECT_NE(w->draw_surf, nullptr);
  EXPECT_NE(w->disp_surf, w->draw_surf);
  EXPECT_NE(w->depth_surf, nullptr);
  EXPECT_NE(w->rts, nullptr);
}

TEST_F(GdiWinTest, ActiveAndCurrentIgnoreIndexesOutOfRange) {
  alloc({2});
  as(2);
  make(8, 8);
  make(8, 8);
  for (int32_t bad : {-1, 2, 100}) {
    gdi_pvg_make_window_active(bad);
    gdi_pvg_make_window_current(bad);
  }
  EXPECT_EQ(gdi_wdw_sets[2].active, 0);
  EXPECT_EQ(gdi_wdw_sets[2].current, 0);
  gdi_pvg_make_window_active(1);
  gdi_pvg_make_window_current(1);
  EXPECT_EQ(gdi_wdw_sets[2].active, 1);
  EXPECT_EQ(gdi_cur_wdw(), gdi_wdw_of(2, 1));
  // A caller without a set (process index 30 and more) has no window and changes nothing.
  as(30);
  EXPECT_EQ(gdi_cur_wdw(), nullptr);
  EXPECT_EQ(gdi_pvg_destroy_window(0), 0);
  EXPECT_EQ(make(8, 8), -1);
}

TEST_F(GdiWinTest, ManagerCallsAreTheManagersOnly) {
  as(2);
  gdi_pvg_mngr_push_alloc(2);
  EXPECT_FALSE(gdi_wdw_sets[2].alloc);
  alloc({2});
  as(2);
  make(8, 8);
  gdi_pvg_mngr_pop_dealloc(2);
  gdi_pvg_mngr_set_onscreen(0);
  gdi_pvg_mngr_init();
  EXPECT_TRUE(gdi_wdw_sets[2].alloc);
  EXPECT_EQ(gdi_wdw_sets[2].cnt, 1);
  EXPECT_EQ(gdi_onscreen_idx, -1);
  // The manager's pop ends the set and its windows.
  as(GDI_MNGR_PROC);
  gdi_pvg_mngr_pop_dealloc(2);
  EXPECT_FALSE(gdi_wdw_sets[2].alloc);
  EXPECT_EQ(gdi_wdw_sets[2].cnt, 0);
  EXPECT_EQ(dev_->default_pool_objects(), 0u);
  as(2);
  EXPECT_EQ(make(8, 8), -1);
}

TEST_F(GdiWinTest, OnscreenFlagMovesWithTheIndex) {
  alloc({GDI_MNGR_PROC});
  as(GDI_MNGR_PROC);
  make(16, 16);
  make(16, 16);
  gdi_pvg_mngr_set_onscreen(0);
  EXPECT_TRUE(gdi_wdw_of(1, 0)->onscreen);
  EXPECT_EQ(paints_, 1);
  gdi_pvg_mngr_set_onscreen(1);
  EXPECT_FALSE(gdi_wdw_of(1, 0)->onscreen);
  EXPECT_TRUE(gdi_wdw_of(1, 1)->onscreen);
  gdi_pvg_mngr_set_onscreen(7);   // no such window: stored, nothing flagged
  EXPECT_FALSE(gdi_wdw_of(1, 1)->onscreen);
  EXPECT_EQ(gdi_onscreen_wdw(), nullptr);
  gdi_pvg_mngr_set_onscreen2(1);
  EXPECT_EQ(gdi_onscreen2_idx, 1);
  EXPECT_EQ(gdi_onscreen_idx, 7);
}

// A restarted display manager frees what the windows of the old sets held: otherwise their
// device objects would stay alive and the host could never reset the device.
TEST_F(GdiWinTest, ManagerInitReleasesLeftoverWindows) {
  alloc({2, 3});
  as(2);
  make(64, 64, GDI_FMT_COLOR32, 2, 1, 65536);
  as(3);
  make(64, 64);
  ASSERT_GT(dev_->default_pool_objects(), 0u);
  as(GDI_MNGR_PROC);
  gdi_pvg_mngr_init();
  EXPECT_EQ(dev_->default_pool_objects(), 0u);
  for (const auto& w : gdi_wdw_pool) EXPECT_FALSE(w.in_use);
  for (const auto& s : gdi_wdw_sets) EXPECT_EQ(s.cnt, 0);
  EXPECT_EQ(dev_->reset(), GFX_OK);
}

TEST_F(GdiWinTest, NoEffectCallsAnswerAsGiven) {
  EXPECT_EQ(gdi_pvg_set_color_correction_lut(nullptr), 0);
  EXPECT_EQ(gdi_pvg_finish(), 0);
  EXPECT_EQ(gdi_pvg_flush(), 0);
  EXPECT_EQ(gdi_pvg_bind_window_to_texmap(), 0);
  EXPECT_EQ(gdi_pvg_release_window_from_texmap(), 0);
  EXPECT_EQ(UTL_pvg_get_dbg_output(), 0);
  EXPECT_EQ(gdi_pvg_disable_video_input(), ERR_INVAL);
}
