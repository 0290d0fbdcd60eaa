// Composition of every display process's window into the host's back buffer: one frame is each
// visible process of a multi-function display (standard state) composing its active window
// through its screen areas. The floor is a row-by-row memcpy of the same pixels; the ratio
// counter is the floor's time over the composition's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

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

// The same pixels copied row by row between two 1024 x 768 buffers.
struct Floor {
  std::vector<uint32_t> src = std::vector<uint32_t>(1024 * 768, 0x12345678u);
  std::vector<uint32_t> dst = std::vector<uint32_t>(1266 * 902);
  void frame(uint64_t bytes) {
    uint64_t rows = bytes / 4096;
    for (uint64_t r = 0; r < rows; ++r)
      memcpy(&dst[(40 + r % 768) * 1266 + 121], &src[(r % 768) * 1024], 4096);
    benchmark::DoNotOptimize(dst.data());
  }
};

double seconds_per_frame(auto&& fn, int frames) {
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) fn();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / frames;
}

void BM_compose_all_windows(benchmark::State& st) {
  Scene s;
  Floor f;
  double floor_s = seconds_per_frame([&] { f.frame(s.bytes_per_frame); }, 50);
  for (auto _ : st) s.frame();
  double compose_s = seconds_per_frame([&] { s.frame(); }, 10);
  st.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(st.iterations()), benchmark::Counter::kIsRate);
  st.counters["floor_frames_per_s"] = 1.0 / floor_s;
  st.counters["ratio_to_memcpy"] = floor_s / compose_s;
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * s.bytes_per_frame));
}
BENCHMARK(BM_compose_all_windows)->Unit(benchmark::kMillisecond);

void BM_memcpy_floor(benchmark::State& st) {
  Scene s;
  Floor f;
  for (auto _ : st) f.frame(s.bytes_per_frame);
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * s.bytes_per_frame));
}
BENCHMARK(BM_memcpy_floor)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
