// Resource bitmaps: descriptors, colour maps, info records and colour counts by bitmap id. The
// colour maps are the only state of the library: palette indexes computed from the maps' RGB
// entries once the kernel runs, and again in each later run (each boot clears the palette).
#include <atomic>
#include <mutex>

#include "hwm_pvg.h"
#include "res_bank.h"
#include "res_data.h"
#include "tsk_pvg.h"
#include "tsk_sch_starts.h"

namespace {

constexpr uint16_t MAP_NONE = 0xFFFF;

// The descriptor of a bad id: 1 x 1 pixel, 2 bits, flags 3, stride 1, no pixels.
const GFX_bm BAD_BM = {nullptr, 1, 1, 2, 3, 1};
const uint8_t NO_INFO[3] = {0, 0, 0};

uint16_t g_maps[RES_MAP_CNT][256];
constexpr int64_t NOT_FILLED = -1;
// The scheduler start (TSK_sch_starts) the maps were filled for, NOT_FILLED before a fill: the
// palette is cleared at every boot, so maps filled in an earlier run of the kernel hold indexes
// of entries that another colour may hold now. Read without the mutex, so that a thread
// attaching after the fill never waits on the mutex (a task thread blocked there would hold the
// processor from the task that holds the mutex).
std::atomic<int64_t> g_filled_for{NOT_FILLED};
std::mutex g_attach;
// Whether the calling thread has attached: a thread's first call of the maps attaches it.
thread_local bool t_attached;

void fill_maps() {
  for (int m = 0; m < RES_MAP_CNT; ++m)
    for (int e = 0; e < 256; ++e) {
      uint32_t c = res_map_rgb[m][e];
      g_maps[m][e] = c == 0xFFFFFFFFu ? MAP_NONE
                                      : uint16_t(HWM_pvg_get_color(uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)) & 0xFF);
    }
}

// The library's load is the first thread attach.
__attribute__((constructor)) void attach_at_load() { res_thread_attach(); }

}  // namespace

extern "C" void res_thread_attach() {
  t_attached = true;
  const bool running = TSK_sch_running.load();
  // Counted before the flag is set: with the flag seen set, this is the running start or a later one.
  const int64_t run = TSK_sch_starts.load();
  if (running && g_filled_for.load(std::memory_order_acquire) == run) return;
  std::lock_guard<std::mutex> hold(g_attach);
  if (!running) {
    g_filled_for.store(NOT_FILLED, std::memory_order_release);
    return;
  }
  if (g_filled_for.load(std::memory_order_relaxed) == run) return;
  fill_maps();
  g_filled_for.store(run, std::memory_order_release);
}

extern "C" const GFX_bm* BMP_get_bm_def(uint32_t id) { return id < RES_BM_CNT ? &res_bm_tbl[id] : &BAD_BM; }

extern "C" const uint16_t* BMP_get_xfrm(uint32_t id) {
  if (!t_attached) res_thread_attach();
  return id < RES_BM_CNT ? g_maps[res_bm_map_idx[id]] : nullptr;
}

extern "C" const uint8_t* BMP_get_info(uint32_t id) {
  if (id >= RES_BM_CNT || res_bm_info_idx[id] == 0xFFFF) return NO_INFO;
  return res_bm_info[res_bm_info_idx[id]];
}

extern "C" int32_t BMP_get_bm_color_len(uint32_t id) {
  if (id >= RES_BM_CNT) return 0;
  const GFX_bm& b = res_bm_tbl[id];
  const uint32_t ones = (1u << b.bpp) - 1;
  int32_t top = -1;
  for (int y = 0; y < b.height; ++y) {
    const uint8_t* row = b.pixels + size_t(y) * b.stride;
    for (int x = 0; x < b.width; ++x) {
      uint32_t bit = uint32_t(x) * b.bpp;
      uint32_t v = (row[bit / 8] >> (bit % 8)) & ones;
      if (v != ones && int32_t(v) > top) top = int32_t(v);
    }
  }
  return top + 1 > 0 ? top + 1 : 1;
}
