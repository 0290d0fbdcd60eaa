// The demo's field pages drawn through the field frame on the kernel test double against their
// floors, the calls their draws make replayed into the same canvas and device (the drawing calls
// of both go to the kernel's drawing services and the host's software device, and the pictures
// of the field frame and of the replay must be equal): the engine-gauge
// page (seven gauge types, two radio fields) with the alert list, clock and airspeed against a
// replay of its recorded raster calls (recorded through the linker's wrap) and drawing calls; the
// flight page (attitude, tapes, vertical speed, HSI, tilted compass and the small fields) against
// a replay of its recorded drawing calls (./bench/cdp_fld3d_bench).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench_floor.h"
#include "bench_fld_scene.h"
#include "cdp_demo_flds.h"
#include "gauge_test_util.h"
#include "gdi_krnl_draw.h"
#include "gfx_replay.h"
#include "krnl_fake.h"

namespace {

// The kernel's drawing device for a benchmark: open for its scene, closed after.
struct drawing_device {
  bool up;
  drawing_device() : up(krnl_draw::open(bench_fld_scene::W, bench_fld_scene::H)) {}
  ~drawing_device() { krnl_draw::close(); }
};

void BM_gauge_page(benchmark::State& st) {
  drawing_device dev;
  if (!dev.up) {
    bench_floor::fail(st, "the kernel's drawing device: " + krnl_draw::why());
    return;
  }
  bench_fld_scene s(true);
  if (!s.ok()) {
    st.SkipWithError("no low memory for the scene");
    return;
  }
  gt::build_tex_store();
  demo_flds_build_types();
  demo_flds_open_gauges(s.ctx);
  auto draw = [&] {
    demo_flds_draw_gauges(s.ctx);
    demo_flds_draw_3d(s.ctx, true);
  };
  // One draw recorded: the raster calls and the drawing calls.
  draw();
  kf::clear_gdi_calls();
  std::vector<gfx_replay::call> gfx;
  krnl_draw::recording ops;
  const bool same = krnl_draw::record_checked(
      st,
      [&] {
        gfx_replay::start();
        draw();
        gfx = gfx_replay::stop();
      },
      &ops);
  if (!same) return;
  // The floor draws the page's pixels as the fields do.
  s.clear_page();
  draw();
  const std::vector<uint8_t> fields = s.pixels();
  s.clear_page();
  gfx_replay::replay(gfx);
  if (!bench_floor::check(st, s.pixels() == fields, "the replayed raster calls draw other pixels than the fields")) return;
  kf::clear_gdi_calls();
  for (auto _ : st) {
    auto p = bench_floor::time_paired(
        [&] {
          draw();
          kf::clear_gdi_calls();
        },
        [&] {
          gfx_replay::replay(gfx);
          krnl_draw::replay(ops);
          kf::clear_gdi_calls();
        },
        21, 200);
    bench_floor::report(st,
                        p,
                        "gauge page / replaying its " + std::to_string(gfx.size()) + " raster and " +
                            std::to_string(ops.calls.size()) + " drawing calls",
                        2.5);
  }
  krnl_draw::draws_same(st, draw, ops);
}
BENCHMARK(BM_gauge_page)->Iterations(1)->Repetitions(bench_floor::reps(5))->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_flight_page(benchmark::State& st) {
  drawing_device dev;
  if (!dev.up) {
    bench_floor::fail(st, "the kernel's drawing device: " + krnl_draw::why());
    return;
  }
  bench_fld_scene s(false);
  if (!s.ok()) {
    st.SkipWithError("no low memory for the scene");
    return;
  }
  gt::build_tex_store();
  demo_flds_build_types();
  demo_flds_open_flight(s.ctx, DEMO_FLT_VALID);
  krnl_draw::recording ops;
  auto draw = [&] { demo_flds_draw_flight(s.ctx, DEMO_FLT_VALID); };
  // The page settles once its tapes and pointers have slewed to their values (some 80 draws).
  if (!krnl_draw::settle(st, draw, 2000)) return;
  kf::clear_gdi_calls();
  if (!krnl_draw::record_checked(st, draw, &ops)) return;
  kf::clear_gdi_calls();
  for (auto _ : st) {
    auto p = bench_floor::time_paired(
        [&] {
          draw();
          kf::clear_gdi_calls();
        },
        [&] {
          krnl_draw::replay(ops);
          kf::clear_gdi_calls();
        },
        21, 10);
    bench_floor::report(st, p, "flight page / replaying its " + std::to_string(ops.calls.size()) + " drawing calls", 2.0);
  }
  krnl_draw::draws_same(st, draw, ops);
}
BENCHMARK(BM_flight_page)->Iterations(1)->Repetitions(bench_floor::reps(5))->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench_floor::main(argc, argv); }
