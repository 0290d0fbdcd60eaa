// A drawing device and a host window for the window tests: the calls run as the process the
// test names, the paint requests that reach the host window are counted.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gdi_scrn_area.h"
#include "gdi_wdw.h"
#include "plat_wnd.h"
#include "sys_krnl.h"
#include "tsk_krnl.h"

class GdiWinTest : public ::testing::Test {
 protected:
  static intptr_t wnd_proc(void* ctx, uint32_t msg, uintptr_t, intptr_t) {
    if (msg == PLAT_WM_PAINT) ++static_cast<GdiWinTest*>(ctx)->paints_;
    return 0;
  }
  void SetUp() override {
    ASSERT_EQ(gfx_device::create(1266, 902, &dev_), GFX_OK);
    gdi_dev.dev = dev_;
    wnd_ = plat_wnd_register(wnd_proc, this);
    gdi_dev.host_wnd = wnd_;
    as(GDI_MNGR_PROC);
    gdi_pvg_mngr_init();
    sys_var_init();
    gdi_scrn_reset();
    paints_ = 0;
  }
  void TearDown() override {
    gdi_wdw_destroy_all();
    gdi_wdw_reset_sets();
    gdi_capture_free();
    EXPECT_EQ(dev_->default_pool_objects(), 0u) << "device objects left behind";
    gdi_dev.dev = nullptr;
    gdi_dev.host_wnd = 0;
    plat_wnd_unregister(wnd_);
    dev_->release();
    tsk_cur_proc = 0;
  }
  // The calls that follow act for process p.
  static void as(uint32_t p) { tsk_cur_proc = p; }
  // The display manager allocates the sets of these processes.
  static void alloc(std::initializer_list<int32_t> procs) {
    uint32_t was = tsk_cur_proc;
    as(GDI_MNGR_PROC);
    for (int32_t p : procs) gdi_pvg_mngr_push_alloc(p);
    as(was);
  }
  static int32_t make(int32_t w, int32_t h, int32_t fmt = GDI_FMT_COLOR32, int32_t bufs = 1, int32_t depth = 0,
                      int32_t tex = 0) {
    gdi_pvg_wdw_cfg c = {bufs, depth, h, fmt, tex, w};
    return gdi_pvg_create_window(&c);
  }
  // The display manager's 1024 x 768 onscreen window.
  void make_onscreen() {
    uint32_t was = tsk_cur_proc;
    alloc({GDI_MNGR_PROC});
    as(GDI_MNGR_PROC);
    ASSERT_EQ(make(1024, 768), 0);
    gdi_pvg_mngr_set_onscreen(0);
    as(was);
  }
  static uint32_t px(gfx_surface* s, int32_t x, int32_t y) {
    const uint8_t* p = s->data() + static_cast<ptrdiff_t>(y) * s->pitch() + x * 4;
    return (p[0] | p[1] << 8 | p[2] << 16) & 0xFFFFFFu;
  }
  uint32_t back_px(int32_t x, int32_t y) {
    gfx_surface* bb = nullptr;
    dev_->get_back_buffer(&bb);
    uint32_t v = px(bb, x, y);
    bb->release();
    return v;
  }
  // Writes a w x h block of 32-bit pixels (bytes blue, green, red, alpha) into the current window.
  static void put(int32_t x, int32_t y, int32_t w, int32_t h, const std::vector<uint32_t>& pix) {
    gdi_pvg_pixel_rec r = {GDI_FMT_COLOR32, h, pix.data(), GDI_TYPE_UBYTE, w, x, y};
    gdi_pvg_draw_pixels(&r);
  }

  gfx_device* dev_ = nullptr;
  uint32_t wnd_ = 0;
  int paints_ = 0;
};

// A block whose pixel encodes its own column (blue and green) and row (red).
inline std::vector<uint32_t> coord_block(int32_t w, int32_t h) {
  std::vector<uint32_t> v(static_cast<size_t>(w) * h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) v[static_cast<size_t>(y) * w + x] = 0xFF000000u | (y & 0xFF) << 16 | (x & 0xFFFF);
  return v;
}
inline uint32_t coord(int32_t x, int32_t y) { return static_cast<uint32_t>((y & 0xFF) << 16 | (x & 0xFFFF)); }
