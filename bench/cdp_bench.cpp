// The display task's redraw against its floor: three 1024 x 686 own-bitmap pages composed into
// the screen bitmap (a task without kernel windows, so only the framework's work is timed)
// against memcpy of the same bytes. Runs on the kernel test double; run by hand
// (./bench/cdp_bench).
#include <benchmark/benchmark.h>

#include <cstring>
#include <sys/mman.h>

#include "bench_floor.h"
#include "cdp_main.h"
#include "cdp_mem.h"
#include "cdp_test_app.h"
#include "krnl_fake.h"

namespace {

constexpr int32_t W = 1024, H = 686;
constexpr uint32_t POOL = 4u << 20;

struct scene {
  uint8_t* mem = nullptr;
  size_t size = 4096 + POOL;
  cdp_ctx* ctx = nullptr;
  cdp_page_inst* pages[3] = {};
  std::vector<uint8_t> floor_src;
  scene() {
    kf::reset();
    kf::set_caller(app::TASK);
    mem = static_cast<uint8_t*>(mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0));
    ctx = reinterpret_cast<cdp_ctx*>(mem);
    memset(ctx, 0, sizeof *ctx);
    ctx->msg = reinterpret_cast<cdp_msg*>(mem + 1024);
    ctx->pool = reinterpret_cast<cdp_pool*>(mem + 2048);
    ctx->cmp_wnd = ctx->stg_wnd = -1;
    ctx->task_id = app::TASK;
    cdp_mem_bind(ctx->pool, POOL);
    // Three pages, each offset by a pixel so that none covers another whole.
    const int16_t pos[3][2] = {{0, 0}, {0, 1}, {1, 0}};
    cdp_page_inst* below = nullptr;
    for (int i = 0; i < 3; ++i) {
      auto* p = static_cast<cdp_page_inst*>(cdp_mem_alloc(ctx, sizeof(cdp_page_inst)));
      *p = cdp_page_tmplt;
      p->x = pos[i][0];
      p->y = pos[i][1];
      p->w = W;
      p->h = H;
      p->shown = 1;
      p->bitmap = static_cast<uint8_t*>(cdp_mem_alloc_bm(ctx, W, H));
      memset(p->bitmap, 10 + i, cdp_mem_bm_size(W, H));
      p->below = below;
      if (below) below->above = p;
      else ctx->bottom = p;
      below = p;
      pages[i] = p;
    }
    ctx->top = below;
    floor_src.assign(static_cast<size_t>(W) * H, 7);
  }
  ~scene() {
    munmap(mem, size);
    kf::reset();
  }
  void redraw() {
    cdp_main_redraw(ctx, cdp_main_screen());
    benchmark::ClobberMemory();
  }
  void floor() {
    GFX_bm* s = cdp_main_screen();
    uint8_t* dst = s->pixels;
    for (int i = 0; i < 3; ++i)
      for (int32_t y = 0; y < H; ++y)
        memcpy(dst + static_cast<size_t>(y) * s->stride, pages[i]->bitmap + static_cast<size_t>(y) * 1024, W);
    benchmark::ClobberMemory();
  }
};

void BM_redraw_three_pages(benchmark::State& st) {
  scene s;
  if (!s.mem || !cdp_main_screen()) {
    st.SkipWithError("no low memory for the pages");
    return;
  }
  for (auto _ : st) {
    auto p = bench_floor::time_paired([&] { s.redraw(); }, [&] { s.floor(); }, 21, 20);
    bench_floor::report(st, p, "redraw of three 1024 x 686 pages / memcpy of their bytes", 1.5);
  }
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * 3 * W * H);
}
BENCHMARK(BM_redraw_three_pages)->Iterations(1)->Repetitions(bench_floor::reps(5))->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench_floor::main(argc, argv); }
