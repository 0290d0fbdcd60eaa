// The device hand-over: the drawing start-up that learns window, mutex and device from the host,
// the shutdown, the host's device reset around which windows, sizes, textures and identifiers
// survive, and the fatal device error.
#include <gtest/gtest.h>

#include <cstring>

#include "gdi_con_fixture.h"
#include "gdi_krnl.h"
#include "gdi_state.h"
#include "gdi_wdw.h"
#include "plat_gfx.h"
#include "plat_wnd.h"

namespace {

using DevTest = CnslTest;

TEST_F(DevTest, StartUpTakesWindowMutexAndDeviceFromTheHostAndSetsTheDevice) {
  gdi_onscreen_idx = 3;
  gdi_dev_startup();
  EXPECT_EQ(gdi_dev.ready.load(), 1u);
  EXPECT_EQ(gdi_dev.host_wnd, disp_->wnd);
  EXPECT_EQ(gdi_host_wnd(), disp_->wnd);
  EXPECT_EQ(gdi_dev.disp_mtx, &disp_->mtx);
  EXPECT_EQ(gdi_dev.dev, disp_->dev);
  EXPECT_EQ(disp_->locks.load(), 1);
  EXPECT_EQ(gdi_dev.scr.left, 121);
  EXPECT_EQ(gdi_dev.scr.top, 40);
  EXPECT_EQ(gdi_dev.scr.right, 1145);
  EXPECT_EQ(gdi_dev.scr.bottom, 808);
  gfx_matrix proj{};
  ASSERT_EQ(disp_->dev->get_transform(GFX_TS_PROJECTION, &proj), GFX_OK);
  gfx_matrix want;
  gfx_matrix_identity(&want);
  want.m[5] = -1.0f;
  EXPECT_EQ(memcmp(&proj, &want, sizeof proj), 0);
  EXPECT_EQ(disp_->dev->fvf(), uint32_t{GFX_FVF_XYZ | GFX_FVF_DIFFUSE | GFX_FVF_TEX1});
  EXPECT_EQ(gdi_onscreen_idx, -1);
  EXPECT_EQ(gdi_onscreen2_idx, -1);
  for (const gdi_pvg_wdw_set& s : gdi_wdw_sets) EXPECT_EQ(s.alloc, 0);
  // The display mutex is free again.
  ASSERT_TRUE(disp_->mtx.try_lock());
  disp_->mtx.unlock();
}

TEST_F(DevTest, WithoutAHostStartUpCompletesAndDrawingFindsNoDevice) {
  sim_fake_display_close();
  gdi_dev_startup();
  EXPECT_EQ(gdi_dev.ready.load(), 1u);
  EXPECT_EQ(gdi_dev.dev, nullptr);
  EXPECT_EQ(gdi_dev.host_wnd, 0u);
  hwm_console_set_mode(1);
  hwm_console_write("no screen");   // pushes to no device and paints no window
  gdi_dev_shutdown();
  EXPECT_EQ(gdi_dev.ready.load(), 0u);
  disp_ = sim_fake_display_open();
}

TEST_F(DevTest, TheFatalErrorShowsTheDirectXBoxAndExitsWithMinus2) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(gdi_dev_fatal(0x8876086Cu, GDI_SITE_DRAW_SURF), testing::ExitedWithCode(254),
              "DirectX Error: A DirectX command has irrecoverably failed\\.  Make sure your video card meets the "
              "minimum system requirements and fully supports DirectX 9\\.0\\. \\(Updating video drivers may "
              "help\\.\\)\n\n\\(Debug info: 0x8876086c 5260\\)");
  EXPECT_EXIT(gdi_dev_check(GFX_E_OUTOFMEMORY, GDI_SITE_DEPTH_SURF), testing::ExitedWithCode(254),
              "Debug info: 0xfffffffd 5318");
  // Raised with the display mutex held, the box comes up with the mutex free again.
  gdi_dev_startup();
  EXPECT_EXIT(
      {
        plat_msg_box_set_handler([](const char*, const char*, uint32_t flags) {
          bool free = sim_fake_display_get()->mtx.try_lock();
          fprintf(stderr, "box %s %u\n", free ? "mutex free" : "mutex held", flags);
        });
        gdi_dev_lock();
        gdi_dev_check(GFX_E_NOTAVAILABLE, GDI_SITE_CNSL_RT);
      },
      testing::ExitedWithCode(254), "box mutex free 48");
  // A lost device is not fatal: nothing was created and the host's reset follows.
  EXPECT_TRUE(gdi_dev_check(GFX_OK, GDI_SITE_RTS));
  EXPECT_FALSE(gdi_dev_check(GFX_E_DEVICELOST, GDI_SITE_RTS));
  EXPECT_FALSE(gdi_dev_check(GFX_E_DEVICENOTRESET, GDI_SITE_CNSL_RT));
}

TEST_F(DevTest, AConsolePushOnALostDeviceSkipsTheCopy) {
  gdi_dev_startup();
  hwm_console_set_mode(1);
  disp_->dev->inject_lost(true);
  hwm_console_write("lost");
  EXPECT_EQ(disp_->dev->default_pool_objects(), 0u);
  EXPECT_EQ(disp_->dev->reset(), GFX_OK);
}

// ---- windows across a device reset ----

gdi_pvg_wdw_cfg cfg(int32_t bufs, int32_t depth, int32_t w, int32_t h) { return {bufs, depth, h, GDI_FMT_COLOR32, 65536, w}; }

std::atomic<int32_t> g_idx[3];
std::atomic<int32_t> g_tex_ids[3];
uint32_t g_texels[16];

// The display manager with three windows, the first with two textures holding pixels.
void make_windows() {
  gdi_pvg_mngr_init();
  gdi_pvg_mngr_push_alloc(GDI_MNGR_PROC);
  gdi_pvg_wdw_cfg c0 = cfg(2, 1, 128, 64), c1 = cfg(1, 0, 32, 16), c2 = cfg(1, 1, 16, 16);
  g_idx[0] = gdi_pvg_create_window(&c0);
  g_idx[1] = gdi_pvg_create_window(&c1);
  g_idx[2] = gdi_pvg_create_window(&c2);
  gdi_pvg_make_window_current(0);
  int32_t ids[3] = {0, 0, 0};
  gdi_pvg_gen_textures(3, ids);
  for (int i = 0; i < 3; ++i) g_tex_ids[i] = ids[i];
  for (int i = 0; i < 16; ++i) g_texels[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x111111);
  for (int i = 0; i < 2; ++i) {
    gdi_pvg_bind_texture(GDI_TEXTURE_2D, static_cast<uint32_t>(ids[i]));
    gdi_tex_image_rec img{0, GDI_RGBA, 4, GDI_RGBA, 0, g_texels, GDI_TEXTURE_2D, GDI_UNSIGNED_BYTE, 4};
    gdi_pvg_tex_image_2d(&img);
  }
}

struct wdw_snap {
  int32_t width, height, buf_cnt, depth;
  bool surf, disp_is_draw, depth_surf, rts;
  int32_t tex_in_use, tex_with_pixels, tex_objects;
};

wdw_snap snap(const gdi_pvg_wdw* w) {
  wdw_snap s{w->width, w->height, w->buf_cnt, w->depth, w->draw_surf != nullptr, w->disp_surf == w->draw_surf,
             w->depth_surf != nullptr, w->rts != nullptr, 0, 0, 0};
  for (const gdi_tex_slot& t : w->st.tex_own) {
    s.tex_in_use += t.in_use;
    s.tex_with_pixels += t.has_pixels;
    s.tex_objects += t.tex != nullptr;
  }
  return s;
}

TEST_F(DevTest, ADeviceResetKeepsWindowsSizesTexturesAndIdentifiers) {
  gdi_dev_startup();
  post(make_windows);
  ASSERT_LE(run_until_done(100), 100u);
  ASSERT_EQ(g_idx[0].load(), 0);
  ASSERT_EQ(g_idx[1].load(), 1);
  ASSERT_EQ(g_idx[2].load(), 2);
  const gdi_pvg_wdw_set& set = gdi_wdw_sets[GDI_MNGR_PROC];
  ASSERT_EQ(set.cnt, 3);
  gdi_pvg_wdw* before_ptr[3] = {set.wdw[0], set.wdw[1], set.wdw[2]};
  wdw_snap before[3];
  for (int i = 0; i < 3; ++i) before[i] = snap(set.wdw[i]);
  EXPECT_TRUE(before[0].surf && before[0].depth_surf && before[0].rts && !before[0].disp_is_draw);
  EXPECT_EQ(before[0].tex_in_use, 3);
  EXPECT_EQ(before[0].tex_with_pixels, 2);
  EXPECT_EQ(before[0].tex_objects, 2);
  std::vector<uint8_t> pixels(set.wdw[0]->st.tex_own[g_tex_ids[0]].pixels,
                              set.wdw[0]->st.tex_own[g_tex_ids[0]].pixels + set.wdw[0]->st.tex_own[g_tex_ids[0]].size);

  // The host's reset: every device object goes, the device can be reset.
  sim_reset_D3Ddevice(0);
  EXPECT_EQ(disp_->dev->default_pool_objects(), 0u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(set.wdw[i]->draw_surf, nullptr);
    EXPECT_EQ(set.wdw[i]->rts, nullptr);
    EXPECT_EQ(snap(set.wdw[i]).tex_objects, 0);
  }
  EXPECT_EQ(gdi_dev.dev, nullptr);
  disp_->dev->inject_lost(true);
  EXPECT_EQ(disp_->dev->reset(), GFX_OK);
  gdi_rs_cache_g.valid = 1;
  sim_init_D3Ddevice();

  EXPECT_EQ(gdi_dev.dev, disp_->dev);
  EXPECT_EQ(gdi_rs_cache_g.valid, 0);   // the next draw sends every render state
  uint32_t v = 0;
  disp_->dev->get_sampler_state(0, GFX_SAMP_MINFILTER, &v);
  EXPECT_EQ(v, uint32_t{GFX_TEXF_LINEAR});
  disp_->dev->get_sampler_state(0, GFX_SAMP_MIPFILTER, &v);
  EXPECT_EQ(v, uint32_t{GFX_TEXF_LINEAR});
  EXPECT_EQ(disp_->dev->fvf(), uint32_t{GFX_FVF_XYZ | GFX_FVF_DIFFUSE | GFX_FVF_TEX1});
  ASSERT_EQ(set.cnt, 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(set.wdw[i], before_ptr[i]);
    wdw_snap now = snap(set.wdw[i]);
    EXPECT_EQ(memcmp(&now, &before[i], sizeof now), 0) << "window " << i;
  }
  const gdi_tex_slot& slot = set.wdw[0]->st.tex_own[g_tex_ids[0]];
  EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), slot.pixels));
  ASSERT_NE(slot.tex, nullptr);
  gfx_locked_rect lr{};
  ASSERT_EQ(slot.tex->lock_rect(0, &lr, nullptr, GFX_LOCK_READONLY), GFX_OK);
  EXPECT_EQ(static_cast<const uint32_t*>(lr.bits)[5], g_texels[5]);   // the pixels went back up
  slot.tex->unlock_rect(0);
}

TEST_F(DevTest, ReleasingTheDeviceDestroysAllWindowsAndShutdownResetsTheState) {
  gdi_dev_startup();
  post(make_windows);
  ASSERT_LE(run_until_done(100), 100u);
  ASSERT_EQ(gdi_wdw_sets[GDI_MNGR_PROC].cnt, 3);
  sim_reset_D3Ddevice(1);
  EXPECT_EQ(disp_->dev->default_pool_objects(), 0u);
  for (const gdi_pvg_wdw_set& s : gdi_wdw_sets) {
    EXPECT_EQ(s.alloc, 0);
    EXPECT_EQ(s.cnt, 0);
  }
  for (const gdi_pvg_wdw& w : gdi_wdw_pool) EXPECT_EQ(w.in_use, 0);
  sim_init_D3Ddevice();
  EXPECT_EQ(gdi_dev.dev, disp_->dev);

  post(make_windows);
  ASSERT_LE(run_until_done(100), 100u);
  post([] { gdi_pvg_mngr_set_onscreen(0); });
  ASSERT_LE(run_until_done(100), 100u);
  ASSERT_EQ(gdi_onscreen_idx, 0);
  ASSERT_EQ(gdi_wdw_sets[GDI_MNGR_PROC].cnt, 3);
  gdi_dev_shutdown();
  EXPECT_EQ(gdi_dev.ready.load(), 0u);
  EXPECT_EQ(gdi_onscreen_idx, -1);
  EXPECT_EQ(gdi_wdw_sets[GDI_MNGR_PROC].cnt, 0);
  EXPECT_EQ(disp_->dev->default_pool_objects(), 0u);
  EXPECT_EQ(gdi_host_wnd(), disp_->wnd);   // the power-down still reaches the host window
}

// A run that the host stopped as its window closed, without the power-down, leaves the drawing
// interface marked started. The next boot, on a new host window and device, starts it again and
// takes that device with its projection; the console's start alone would find it started and
// keep no device at all.
TEST_F(DevTest, ABootAfterARunStoppedWithoutThePowerDownTakesTheNewHostsDevice) {
  gdi_dev_startup();
  sim_reset_D3Ddevice(1);   // the old window lets go of its device
  sim_fake_display_close();
  disp_ = sim_fake_display_open();
  ASSERT_NE(disp_, nullptr);
  ASSERT_EQ(gdi_dev.ready.load(), 1u);
  ASSERT_EQ(gdi_dev.dev, nullptr);
  gdi_dev_boot_reset();
  EXPECT_EQ(gdi_dev.ready.load(), 0u);
  hwm_cnsl_on();
  EXPECT_EQ(gdi_dev.ready.load(), 1u);
  EXPECT_EQ(gdi_dev.dev, disp_->dev);
  EXPECT_EQ(gdi_dev.host_wnd, disp_->wnd);
  gfx_matrix proj{};
  ASSERT_EQ(disp_->dev->get_transform(GFX_TS_PROJECTION, &proj), GFX_OK);
  EXPECT_EQ(proj.m[5], -1.0f);
  // A boot of a unit that powered down before has nothing to shut down.
  gdi_dev_shutdown();
  gdi_dev_boot_reset();
  EXPECT_EQ(gdi_dev.ready.load(), 0u);
}

}  // namespace
