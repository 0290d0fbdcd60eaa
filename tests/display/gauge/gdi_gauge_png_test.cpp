// The marker family and the bevel drawn through the kernel's drawing interface on the software
// device, compared with a small reference picture (ORL_WRITE_REFERENCE=1 writes it anew).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gdi_gauge.h"
#include "gdi_krnl.h"
#include "gdi_state_krnl.h"
#include "gdi_wdw.h"
#include "plat_gfx.h"
#include "ref_picture.h"
#include "sim_fake_display.h"
#include "tsk_krnl.h"

// The gauge family's textured members look their textures up in the display manager's store;
// this picture has none.
extern "C" const uint8_t* cdp_mngr_intf_get_tex(uint32_t) { return nullptr; }
extern "C" void gdi_draw_tex_quad(uint32_t, const gdi_tex_plc*) {}

namespace {

constexpr uint32_t PROC = 3;
constexpr int32_t W = 160, H = 96;

class GaugePicture : public ::testing::Test {
 public:
  void SetUp() override {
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
    gdi_pvg_wdw_cfg c = {1, 1, H, GDI_RGBA, 1 << 20, W};
    ASSERT_EQ(gdi_pvg_create_window(&c), 0);
    gdi_pvg_make_window_current(0);
    // Window pixels with y downwards, as a page's projection.
    gdi_pvg_matrix_mode(GDI_PROJECTION);
    gdi_pvg_load_identity();
    gdi_proj_rec r = {float(H), 1.0f, 0.0f, -1.0f, float(W), 0.0f};
    gdi_pvg_ortho(&r);
    gdi_pvg_matrix_mode(GDI_MODELVIEW);
    gdi_pvg_load_identity();
    gdi_pvg_clear_color(0.1f, 0.1f, 0.2f, 1.0f);
    gdi_pvg_clear(GDI_COLOR_BUFFER_BIT | GDI_DEPTH_BUFFER_BIT);
  }
  void TearDown() override {
    gdi_wdw_destroy_all();
    gdi_wdw_reset_sets();
    gdi_dev.dev = nullptr;
    gdi_dev.disp_mtx = nullptr;
    sim_fake_display_close();
    tsk_cur_proc = 0;
  }
  void expect_picture(const char* name) {
    gfx_surface* s = gdi_cur_wdw()->draw_surf;
    std::vector<uint8_t> rgba(size_t(W) * H * 4);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const uint8_t* p = s->data() + ptrdiff_t(y) * s->pitch() + x * 4;
        uint8_t* o = &rgba[(size_t(y) * W + x) * 4];
        o[0] = p[2], o[1] = p[1], o[2] = p[0], o[3] = 255;
      }
    expect_reference_picture(GAUGE_REF_DIR, GAUGE_OUT_DIR, name, W, H, rgba);
  }

 private:
  sim_fake_display* disp_ = nullptr;
};

TEST_F(GaugePicture, MarkersAndBevel) {
  const uint32_t black = 0xFF000000u;
  gdi_draw_bevel(4, 4, 152, 88, 4);
  // Top row: diamond, the pointer, needle and fan marker along y (kinds 0 and 1).
  gdi_draw_diamond(20, 26, 16, 24, 0xFF40C0FF, black);
  gdi_draw_pointer(44, 40, 14, 24, 1, 0xFFFFC040, black);
  gdi_draw_pointer(66, 14, 14, 24, 0, 0xFFFFC040, black);
  gdi_draw_needle(88, 40, 12, 24, 1, 0xFF60FF60, black);
  gdi_draw_needle(108, 14, 12, 24, 0, 0xFF60FF60, black);
  gdi_draw_fan_marker(132, 40, 16, 24, 1, 0xFFFF6060, black);
  // Bottom row: the same shapes along x (kinds 2 and 3), a sector and a line.
  gdi_draw_pointer(40, 66, 24, 14, 2, 0xFFFFC040, black);
  gdi_draw_needle(46, 80, 24, 12, 3, 0xFF60FF60, black);
  gdi_draw_fan_marker(60, 66, 22, 14, 2, 0xFFFF6060, black);
  gdi_draw_sector(120, 84, 18, 30, 200, 340, 0xFF8080FF, 0xFFFFFFFF);
  gdi_draw_line(10, 88, 70, 88, 2, 0xFFFFFFFF);
  expect_picture("gauge_markers");
}

TEST_F(GaugePicture, BandsDialAndCornerBox) {
  const uint32_t bands[4] = {0xFF004000u, 0xFF00C000u, 0xFFC0C000u, 0xFFC00000u};
  gdi_draw_corner_box(4, 4, 152, 88, 0xFFFFFFFF);
  gdi_draw_band3(14, 14, 60, 8, bands);
  const gdi_rect_rec vert = {80, 12, 8, 40, 1, 0xFFFFFFFF, 1, {}};
  gdi_draw_band_rec(&vert, bands);
  const gdi_rect_rec edge = {14, 28, 60, 0, 2, 0xFFFFFFFF, 0, {}};
  gdi_draw_rect_line(&edge);
  // A dial: its red arc (kind 3) and a pointer triangle at 250 degrees (kind 8).
  const gdi_dial_rec arc = {120, 60, 28, 6, 200, 340, 0xFFFF4040u, 3, {}, 0};
  gdi_draw_dial(&arc);
  const gdi_dial_rec tri = {120, 60, 28, 10, 250, 0, 0xFFFFFFFFu, 8, {}, 0};
  gdi_draw_dial(&tri);
  gdi_draw_dots(20, 80, 0, 0xFF40C0FFu);
  expect_picture("gauge_bands_dial");
}

}  // namespace
