// The map pages against their floors, on the kernel test double: a full weather radar redraw
// (257 radials of 600 bins whose colour alternates from bin to bin) against the same quads handed
// to gdi_usr_draw_arrays from a prebuilt array in 60-vertex batches. Run by hand
// (./bench/cdp_map_pages_bench).
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bench_floor.h"
#include "cdp_wx_rdr_pic.h"
#include "gdi_pvg.h"
#include "gdi_usr.h"
#include "krnl_fake.h"

namespace {

constexpr int kRounds = 7;
constexpr uint32_t BINS = 600;

void BM_radar_full_redraw(benchmark::State& st) {
  kf::reset();
  auto g = std::make_unique<cdp_wx_rdr_geom>();
  cdp_wx_rdr_geom_init(g.get(), 0, BINS, 436.0f);
  auto recs = std::make_unique<iohub_dru_radial[]>(IOHUB_DRU_SLOTS);
  for (uint32_t i = 0; i < IOHUB_DRU_SLOTS; ++i) {
    memset(&recs[i], 0, sizeof recs[i]);
    recs[i].valid = 1;
    recs[i].pixels = BINS;
    memset(recs[i].data, 0x12, BINS / 2);   // codes 1, 2, 1, 2, ...
  }
  cdp_wx_rdr_batch batch{};
  // The floor: the same quads, built once, in batches of 60 vertices.
  std::vector<float> v, c;
  const uint32_t quads = cdp_wx_rdr_draw_radials(g.get(), recs.get(), 0, CDP_RDR_RADIALS - 1, &batch);
  for (const kf::gdi_call& call : kf::gdi_calls()) {
    if (call.name != "draw_arrays") continue;
    const size_t n = static_cast<size_t>(call.args[2]);
    v.insert(v.end(), call.f.begin(), call.f.begin() + static_cast<long>(3 * n));
    c.insert(c.end(), call.f.begin() + static_cast<long>(3 * n), call.f.end());
  }
  kf::clear_gdi_calls();
  if (quads != CDP_RDR_RADIALS * BINS || v.size() != size_t(quads) * 12) {
    st.SkipWithError("the redraw did not make one quad a bin");
    return;
  }
  auto work = [&] {
    benchmark::DoNotOptimize(cdp_wx_rdr_draw_radials(g.get(), recs.get(), 0, CDP_RDR_RADIALS - 1, &batch));
    kf::clear_gdi_calls();
  };
  auto floor = [&] {
    gdi_usr_enable_client_state(GDI_VERTEX_ARRAY);
    gdi_usr_enable_client_state(GDI_COLOR_ARRAY);
    const size_t verts = v.size() / 3;
    for (size_t at = 0; at < verts; at += CDP_RDR_BATCH) {
      const int32_t n = static_cast<int32_t>(verts - at < CDP_RDR_BATCH ? verts - at : CDP_RDR_BATCH);
      gdi_usr_vertex_pointer(3, GDI_FLOAT, 0, n, v.data() + 3 * at);
      gdi_usr_color_pointer(4, GDI_FLOAT, 0, n, c.data() + 4 * at);
      gdi_usr_draw_arrays(GDI_QUADS, 0, n);
    }
    gdi_usr_disable_client_state(GDI_COLOR_ARRAY);
    gdi_usr_disable_client_state(GDI_VERTEX_ARRAY);
    kf::clear_gdi_calls();
  };
  for (auto _ : st) {
    bench_floor::paired r = bench_floor::time_paired(work, floor, kRounds, 2);
    bench_floor::report(st, r, "full radar redraw of 257 x 600 bins / the same quads from a prebuilt array", 1.5);
  }
  kf::reset();
}

BENCHMARK(BM_radar_full_redraw)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench_floor::main(argc, argv); }
