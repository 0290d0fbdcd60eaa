// The kernel's drawing services with the host's software device and one window of a page, as a
// module of its own: the replay benchmarks on the kernel test double load it beside the test
// double (which defines the same drawing entry points) and send the drawing calls of both their
// measured code and their floor here, so that both draw into the device the host draws into.
#include <cstdint>
#include <cstring>

#include "gdi_krnl.h"
#include "gdi_state_krnl.h"
#include "gdi_wdw.h"
#include "hwm_krnl.h"
#include "plat_gfx.h"
#include "plat_thread.h"
#include "tsk_krnl.h"

extern "C" int SIM_get_timescale(void) { return 0; }
extern "C" void SIM_sleep(uint32_t ms) { plat_sleep_ms(ms); }

namespace {

constexpr uint32_t kProc = 3;   // the page's process
gfx_device* g_dev = nullptr;
int32_t g_w = 0, g_h = 0;

}  // namespace

// The device and the page's window w x h of the pixel format (GDI_RGBA, or GDI_COLOR_INDEX for a
// page that uploads 8-bit pictures), current and cleared to black, with y running downwards as
// on a page; 0 when they are up.
extern "C" int32_t bench_gdi_open(int32_t w, int32_t h, int32_t format) {
  if (g_dev || w <= 0 || h <= 0) return -1;
  if (gfx_device::create(1266, 902, &g_dev) != GFX_OK) return -1;
  g_w = w;
  g_h = h;
  gdi_dev.dev = g_dev;
  gfx_matrix flip;
  gfx_matrix_identity(&flip);
  flip.m[5] = -1.0f;
  g_dev->set_transform(GFX_TS_PROJECTION, &flip);
  g_dev->set_fvf(GFX_FVF_XYZ | GFX_FVF_DIFFUSE | GFX_FVF_TEX1);
  gdi_rs_cache_invalidate();
  tsk_cur_proc = GDI_MNGR_PROC;
  gdi_pvg_mngr_init();
  gdi_pvg_mngr_push_alloc(kProc);
  tsk_cur_proc = kProc;
  gdi_pvg_wdw_cfg c = {1, 1, h, format, 8 << 20, w};
  if (gdi_pvg_create_window(&c) != 0) return -1;
  gdi_pvg_make_window_current(0);
  gdi_pvg_matrix_mode(GDI_PROJECTION);
  gdi_pvg_load_identity();
  gdi_proj_rec r = {float(h), 1.0f, 0.0f, -1.0f, float(w), 0.0f};
  gdi_pvg_ortho(&r);
  gdi_pvg_matrix_mode(GDI_MODELVIEW);
  gdi_pvg_load_identity();
  gdi_pvg_clear_color(0, 0, 0, 1.0f);
  gdi_pvg_clear(GDI_COLOR_BUFFER_BIT | GDI_DEPTH_BUFFER_BIT);
  return 0;
}

// Clears the whole window to black, whatever scissor the page left.
extern "C" void bench_gdi_clear(void) {
  gdi_pvg_disable(GDI_SCISSOR_TEST);
  gdi_pvg_clear_color(0, 0, 0, 1.0f);
  gdi_pvg_clear(GDI_COLOR_BUFFER_BIT | GDI_DEPTH_BUFFER_BIT);
}

// The window's pixels, 0x00RRGGBB row by row from the top, into out (w x h of them).
extern "C" int32_t bench_gdi_pixels(uint32_t* out) {
  gdi_pvg_flush();
  gdi_pvg_wdw* wdw = gdi_cur_wdw();
  if (!wdw || !wdw->draw_surf) return -1;
  gfx_surface* s = wdw->draw_surf;
  for (int32_t y = 0; y < g_h; ++y)
    for (int32_t x = 0; x < g_w; ++x) {
      const uint8_t* p = s->data() + ptrdiff_t(y) * s->pitch() + x * 4;
      out[size_t(y) * g_w + x] = uint32_t(p[0] | p[1] << 8 | p[2] << 16);
    }
  return 0;
}

// The colours (0x00RRGGBB) of palette indexes 0..n-1 as the program's palette handed them out:
// the window shows its colour-index pixels through them.
extern "C" void bench_gdi_load_palette(const uint32_t* rgb, uint32_t n) { hwm_pal_load_for_test(rgb, n); }

extern "C" void bench_gdi_close(void) {
  if (!g_dev) return;
  gdi_wdw_destroy_all();
  gdi_wdw_reset_sets();
  gdi_dev.dev = nullptr;
  g_dev->release();
  g_dev = nullptr;
  tsk_cur_proc = 0;
}
