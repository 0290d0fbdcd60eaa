// The software device with one window of a page, for the picture tests of what is drawn through
// the kernel's drawing interface.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gdi_krnl.h"
#include "gdi_state_krnl.h"
#include "gdi_wdw.h"
#include "plat_gfx.h"
#include "sim_fake_display.h"
#include "tsk_krnl.h"

// A test with the software device and one window, with y running downwards as on a page: what
// is drawn into it through the kernel's drawing interface, and its pixels as RGBA rows.
class gdi_picture_test : public ::testing::Test {
 protected:
  static constexpr uint32_t PROC = 3;
  // The window w x h cleared to the colour (red, green, blue), with arena bytes of drawing memory.
  void open(int32_t w, int32_t h, float red = 0, float green = 0, float blue = 0, int32_t arena = 8 << 20) {
    W = w;
    H = h;
    disp_ = sim_fake_display_open();
    ASSERT_NE(disp_, nullptr);
    gdi_dev.disp_mtx = &disp_->mtx;
    gdi_dev.dev = disp_->dev;
    gfx_matrix flip;
    gfx_matrix_identity(&flip);
    flip.m[5] = -1.0f;
    disp_->dev->set_transform(GFX_TS_PROJECTION, &flip);
    disp_->dev->set_fvf(GFX_FVF_XYZ | GFX_FVF_DIFFUSE | GFX_FVF_TEX1);
    gdi_rs_cache_invalidate();
    tsk_cur_proc = GDI_MNGR_PROC;
    gdi_pvg_mngr_init();
    gdi_pvg_mngr_push_alloc(PROC);
    tsk_cur_proc = PROC;
    gdi_pvg_wdw_cfg c = {1, 1, H, GDI_RGBA, arena, W};
    ASSERT_EQ(gdi_pvg_create_window(&c), 0);
    gdi_pvg_make_window_current(0);
    gdi_pvg_matrix_mode(GDI_PROJECTION);
    gdi_pvg_load_identity();
    gdi_proj_rec r = {float(H), 1.0f, 0.0f, -1.0f, float(W), 0.0f};
    gdi_pvg_ortho(&r);
    gdi_pvg_matrix_mode(GDI_MODELVIEW);
    gdi_pvg_load_identity();
    gdi_pvg_clear_color(red, green, blue, 1.0f);
    gdi_pvg_clear(GDI_COLOR_BUFFER_BIT | GDI_DEPTH_BUFFER_BIT);
  }
  void TearDown() override {
    if (!disp_) return;
    gdi_wdw_destroy_all();
    gdi_wdw_reset_sets();
    gdi_dev.dev = nullptr;
    gdi_dev.disp_mtx = nullptr;
    sim_fake_display_close();
    disp_ = nullptr;
    tsk_cur_proc = 0;
  }
  std::vector<uint8_t> rgba() const {
    gfx_surface* s = gdi_cur_wdw()->draw_surf;
    std::vector<uint8_t> out(size_t(W) * H * 4);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const uint8_t* p = s->data() + ptrdiff_t(y) * s->pitch() + x * 4;
        uint8_t* o = &out[(size_t(y) * W + x) * 4];
        o[0] = p[2], o[1] = p[1], o[2] = p[0], o[3] = 255;
      }
    return out;
  }
  int32_t W = 0, H = 0;

 private:
  sim_fake_display* disp_ = nullptr;
};
