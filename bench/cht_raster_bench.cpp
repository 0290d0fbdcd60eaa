// The raster source's chart open and draw: the render task's part of request 0x8006 (the
// picture's archive found on the card, opened with the chart password, its member read as an
// 8-bit bitmap) and of 0x800A (the picture drawn into an 800 x 400 view of the 3072 x 2304 chart
// bitmap), for the demo raster database's airport diagram. Its floor is the least work the same
// member needs: the key derivation (PBKDF2-HMAC-SHA1), the HMAC-SHA1 check, AES decryption and
// zlib's inflate, done on the archive's bytes with libcrypto and zlib (bench_zip_floor.h),
// printed as a ratio. On the kernel with its RAM file system; run by hand
// (./bench/cht_raster_bench).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_floor.h"
#include "bench_zip_floor.h"
#include "cht_tpc.h"
#include "cht_tpc_open.h"
#include "fil_krnl.h"
#include "fil_pvg.h"
#include "fil_zip.h"
#include "gfx.h"
#include "mem_krnl.h"
#include "plat_thread.h"

extern "C" int SIM_get_timescale(void) { return 0; }
extern "C" void SIM_sleep(uint32_t ms) { plat_sleep_ms(ms); }

namespace {

const char ARCHIVE[] = DEMO_CHARTS_DIR "/pv_tpc/charts/KMCI.ZIP";
const char CHART[] = "KMCI.ZIP/KMCIAPT.BMP", MEMBER[] = "KMCIAPT.BMP";
constexpr int BM_W = 3072, BM_H = 2304, VIEW_W = 800, VIEW_H = 400;

struct Fixture {
  std::vector<uint8_t> picture = std::vector<uint8_t>(CHT_TPC_PIC_SIZE);
  std::vector<uint8_t> chart_bm = std::vector<uint8_t>(size_t(BM_W) * BM_H);
  GFX_bm bm{chart_bm.data(), BM_W, BM_H, 8, 0, BM_W};
  cht_mf_dc dc{};
  bool ready = false;

  Fixture() {
    mem_init(MEM_DESC_OFFSET, MEM_RAM_SIZE);
    tsk_cur_proc = 0;
    fil_vfs_init();
    const std::string zip = bench_zip_floor::read_file(ARCHIVE);
    for (const char* d : {"/mnt", "/mnt/card0", "/mnt/card0/pv_tpc", "/mnt/card0/pv_tpc/charts"}) FIL_vfs_mkdir(d, 0x1FF);
    const int32_t h = FIL_vfs_open("/mnt/card0/pv_tpc/charts/KMCI.ZIP", 14, 0x1FF);
    ready = !zip.empty() && h >= 0 && FIL_vfs_write(h, zip.data(), uint32_t(zip.size())) == int32_t(zip.size());
    if (h >= 0) FIL_vfs_close(h);
    cht_tpc_picture()->pixels = picture.data();
    GFX_init_ctx(&dc.canvas, &bm, 0);
    dc.canvas.clip_width = VIEW_W;
    dc.canvas.clip_height = VIEW_H;
  }
  ~Fixture() {
    cht_tpc_open_reset();
    fil_close_proc_files(0);
    mem_release_aspace(0);
  }
};

Fixture& fx() {
  static Fixture f;
  return f;
}

// One open and draw; false when the chart did not open.
bool open_and_draw(Fixture& f) {
  if (cht_tpc_open_chrt(CHART, nullptr, 0) != 1) return false;
  cht_tpc_draw(&f.dc, 1);
  benchmark::DoNotOptimize(f.chart_bm.data());
  return true;
}

void BM_raster_open_and_draw(benchmark::State& state) {
  Fixture& f = fx();
  if (!f.ready || !open_and_draw(f)) {
    state.SkipWithError("the demo raster chart does not open (is the demo chart database built?)");
    return;
  }
  size_t inked = 0;
  for (int y = 0; y < VIEW_H; ++y)
    for (int x = 0; x < VIEW_W; ++x) inked += f.chart_bm[size_t(y) * BM_W + x] != 0;
  if (cht_tpc_picture()->width <= 0 || inked == 0) {
    state.SkipWithError("the chart opened but nothing was drawn");
    return;
  }
  state.counters["picture_w"] = cht_tpc_picture()->width;
  state.counters["picture_h"] = cht_tpc_picture()->height;
  const std::string password = fil_zip_chart_password();
  const std::vector<std::string> members{MEMBER};
  if (bench_zip_floor::extract_members(ARCHIVE, password, members) <= 0) {
    state.SkipWithError("the floor does not read the member");
    return;
  }
  for (auto _ : state) {
    const auto work = [&] { open_and_draw(f); };
    const auto floor = [&] { benchmark::DoNotOptimize(bench_zip_floor::extract_members(ARCHIVE, password, members)); };
    const bench_floor::paired p = bench_floor::time_paired(work, floor, 9, 5);
    bench_floor::report(state, p, "raster chart open and draw / PBKDF2 + AES + HMAC + inflate", 4.5);
  }
}
BENCHMARK(BM_raster_open_and_draw)->Iterations(1)->Repetitions(bench_floor::reps(3))->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench_floor::main(argc, argv); }
