// Composition of every display process's window into the host's back buffer: one frame is each
// visible process of a multi-function display (standard state) composing its active window
// through its screen areas. The floor copies the same pixels row by row with memcpy, from the
// windows' own surfaces (both buffers in turn, as the composition swaps them) to the same places
// of the back buffer. Both are timed in alternating rounds of many frames in the same run
// (bench_floor.h), so that the ratio holds still from run to run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bench_floor.h"
#include "gdi_krnl.h"
#include "gdi_scrn_area.h"
#include "gdi_wdw.h"
#include "plat_thread.h"
#include "sys_pvg.h"
#include "tsk_krnl.h"

extern "C" int SIM_get_timescale(void) { return 0; }
extern "C" void SIM_sleep(uint32_t ms) { plat_sleep_ms(ms); }

namespace {

const uint32_t kProcs[] = {2, 3, 4, 5, 6, 7};

struct Scene {
  gfx_device* dev = nullptr;
  uint64_t bytes_per_frame = 0;
  Scene() {
    gfx_device::create(1266, 902, &dev);
    gdi_dev.dev = dev;
    gdi_scrn_reset();
    uint32_t mfd1 = 4;   // a multi-function display
    SYS_pvg_var_ctrl(SYS_VAR_SET_THIS_LRU, &mfd1);
    uint8_t standard = SYS_STNDRD_STATE;
    SYS_pvg_var_ctrl(SYS_VAR_SET_STATE, &standard);
    tsk_cur_proc = GDI_MNGR_PROC;
    gdi_pvg_mngr_init();
    gdi_pvg_mngr_push_alloc(GDI_MNGR_PROC);
    for (uint32_t p : kProcs) gdi_pvg_mngr_push_alloc(static_cast<int32_t>(p));
    gdi_pvg_wdw_cfg full = {2, 0, 768, GDI_FMT_COLOR32, 0, 1024};
    gdi_pvg_create_window(&full);
    gdi_pvg_mngr_set_onscreen(0);
    std::vector<uint32_t> pix(1024 * 768);
    for (size_t i = 0; i < pix.size(); ++i) pix[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
    for (uint32_t p : kProcs) {
      tsk_cur_proc = p;
      gdi_pvg_create_window(&full);
      gdi_pvg_pixel_rec r = {GDI_FMT_COLOR32, 768, pix.data(), GDI_TYPE_UBYTE, 1024, 0, 0};
      gdi_pvg_draw_pixels(&r);
      gdi_scrn_rect rg[GDI_AREA_MAX];
      int32_t n = gdi_scrn_area_get(p, rg, GDI_AREA_MAX);
      for (int32_t i = 0; i < n; ++i) bytes_per_frame += static_cast<uint64_t>(rg[i].w > 0 ? rg[i].w : 0) * (rg[i].h > 0 ? rg[i].h : 0) * 4;
    }
  }
  ~Scene() {
    gdi_wdw_destroy_all();
    gdi_wdw_reset_sets();
    gdi_dev.dev = nullptr;
    dev->release();
  }
  void frame() {
    for (uint32_t p : kProcs) {
      tsk_cur_proc = p;
      gdi_pvg_update_display_wdw();
    }
  }
};

struct Pixels {
  uint8_t* p = nullptr;
  int32_t pitch = 0;
};
// The device's own memory of a surface (render targets do not lock).
Pixels pixels_of(gfx_surface* s) { return s ? Pixels{s->data(), s->pitch()} : Pixels{}; }

// The rows the composition copies: each screen area of each process, from its active window's
// buffers to the back buffer.
struct Floor {
  struct Rect {
    Pixels src[2];
    int32_t sx, sy, dx, dy, w, h;
  };
  std::vector<Rect> rects;
  Pixels dst;
  int turn = 0;
  explicit Floor(const Scene& s) {
    gfx_surface* bb = nullptr;
    s.dev->get_back_buffer(&bb);
    dst = pixels_of(bb);
    if (bb) bb->release();
    for (uint32_t p : kProcs) {
      gdi_pvg_wdw* w = gdi_wdw_of(p, gdi_wdw_sets[p].active);
      gdi_scrn_rect rg[GDI_AREA_MAX];
      int32_t n = gdi_scrn_area_get(p, rg, GDI_AREA_MAX);
      for (int32_t i = 0; i < n && w; ++i) {
        Rect r{{pixels_of(w->draw_surf), pixels_of(w->disp_surf)}, rg[i].src_x, rg[i].src_y, rg[i].x, rg[i].y, rg[i].w, rg[i].h};
        r.w = std::min({r.w, w->width - r.sx, int32_t{GDI_SCR_W} - r.dx});
        r.h = std::min({r.h, w->height - r.sy, int32_t{GDI_SCR_H} - r.dy});
        if (r.w > 0 && r.h > 0 && r.src[0].p && r.src[1].p) rects.push_back(r);
      }
    }
  }
  void frame() {
    turn ^= 1;
    for (const Rect& r : rects)
      for (int32_t y = 0; y < r.h; ++y)
        memcpy(dst.p + size_t(r.dy + GDI_SCR_Y + y) * dst.pitch + size_t(r.dx + GDI_SCR_X) * 4,
               r.src[turn].p + size_t(r.sy + y) * r.src[turn].pitch + size_t(r.sx) * 4, size_t(r.w) * 4);
    benchmark::ClobberMemory();
  }
};

void BM_compose_all_windows(benchmark::State& st) {
  Scene s;
  Floor f(s);
  if (!f.dst.p || f.rects.empty()) {
    st.SkipWithError("no back buffer or no screen areas");
    return;
  }
  for (auto _ : st) {
    auto p = bench_floor::time_paired([&] { s.frame(); }, [&] { f.frame(); }, 21, 20);
    bench_floor::report(st, p, "composition of all windows / memcpy of the same rows", 1.6);
    st.counters["frames_per_s"] = 1e9 / p.work_ns;
  }
  st.SetBytesProcessed(static_cast<int64_t>(s.bytes_per_frame));
}
BENCHMARK(BM_compose_all_windows)->Iterations(1)->Repetitions(bench_floor::reps(5))->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench_floor::main(argc, argv); }
