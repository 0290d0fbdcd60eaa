// The map view copy against its floor, on the kernel test double: a 1024 x 686 view copied out of
// the map task's region into a canvas of the same size, against memcpy of its bytes. Run by hand
// (./bench/mpm_bench).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench_floor.h"
#include "gfx.h"
#include "krnl_fake.h"
#include "mpm_intf.h"

namespace {

constexpr int kRounds = 15;
constexpr int16_t W = 1024, H = 686;

void BM_draw_view_1024x686(benchmark::State& st) {
  kf::reset();
  kf::set_caller(9);
  uint8_t* rgn = kf::iop_build_region(MPM_INTF_PATH, MPM_INTF_SIZE);
  const size_t bytes = size_t(mpm_intf_view_stride(W)) * H;
  for (size_t i = 0; i < bytes; ++i) rgn[i] = static_cast<uint8_t>(i * 31 + (i >> 10));
  std::vector<uint8_t> px(bytes, 0), dst(bytes, 0);
  GFX_bm bm = {px.data(), H, W, 8, 0, static_cast<uint16_t>(W)};
  GFX_ctx ctx;
  GFX_init_ctx(&ctx, &bm, 0);
  // The canvas's first pixel is changed before every copy, so that no row is found already drawn.
  auto work = [&] {
    px[0] ^= 0x5A;
    benchmark::DoNotOptimize(mpm_intf_draw_view(&ctx, 0, 0, W, H));
    benchmark::ClobberMemory();
  };
  auto floor = [&] {
    dst[0] ^= 0x5A;
    memcpy(dst.data(), rgn, bytes);
    benchmark::ClobberMemory();
  };
  if (mpm_intf_draw_view(&ctx, 0, 0, W, H) != 0 || memcmp(px.data(), rgn, bytes) != 0) {
    st.SkipWithError("the view was not copied");
    return;
  }
  for (auto _ : st) {
    bench_floor::paired r = bench_floor::time_paired(work, floor, kRounds, 50);
    bench_floor::report(st, r, "mpm_intf_draw_view 1024 x 686 / memcpy of its bytes", 2.0);
  }
  mpm_intf_rst_ptr();
  kf::reset();
}

BENCHMARK(BM_draw_view_1024x686)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench_floor::main(argc, argv); }
