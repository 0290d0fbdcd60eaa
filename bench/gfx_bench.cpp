// The drawing device's speed (run by hand: ./bench/gfx_bench, in an optimised build):
// - fill rate of the whole 1024 x 768 screen covered by textured, blended quads (bilinear,
//   point-sampled and untextured), against memset and memcpy of the same bytes;
// - triangles per second on an instrument-like scene (many small triangles, lines, a few
//   textured quads), against Mesa's software OpenGL drawing the same scene;
// - the typical frame of a display page against Mesa drawing the same frame on one thread, with
//   the share of one core the device takes for it at 60 Hz (its thread's processor time, the
//   least of several batches in each repetition; min and median of the repetitions);
// - the fill with the span loop held to SSE2, next to the widest the processor has.
// After the runs it prints each ratio next to the floor it should stay above on this machine.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "bench_floor.h"
#include "gfx_scenes.h"
#include "plat_gfx_int.h"

namespace {

const uint32_t W = 1024, H = 768;
const int FILL_LAYERS = 4;

size_t triangles_of(const scene& s) {
  size_t n = 0;
  for (const scene_draw& d : s.draws) {
    if (d.st.prim == GFX_PT_TRIANGLELIST) n += d.v.size() / 3;
    else if (d.st.prim == GFX_PT_LINELIST) n += d.v.size() / 2;   // a line counts as one primitive
  }
  return n;
}

void BM_fill_device(benchmark::State& st) {
  scene s = scene_fill(W, H, FILL_LAYERS);
  scene_gfx_renderer r;
  if (!r.prepare(s)) {
    st.SkipWithError("device");
    return;
  }
  for (auto _ : st) r.draw(s);
  st.SetItemsProcessed(int64_t(st.iterations()) * W * H * FILL_LAYERS);
}
BENCHMARK(BM_fill_device)->Unit(benchmark::kMillisecond);

// The same fill with point sampling, and without a texture (vertex colour blended).
void fill_variant(benchmark::State& st, bool textured) {
  scene s = scene_fill(W, H, FILL_LAYERS);
  for (scene_draw& d : s.draws) {
    d.st.mag = d.st.min = GFX_TEXF_POINT;
    if (!textured) d.st.texture = -1;
  }
  scene_gfx_renderer r;
  if (!r.prepare(s)) {
    st.SkipWithError("device");
    return;
  }
  for (auto _ : st) r.draw(s);
  st.SetItemsProcessed(int64_t(st.iterations()) * W * H * FILL_LAYERS);
}
void BM_fill_device_point(benchmark::State& st) { fill_variant(st, true); }
BENCHMARK(BM_fill_device_point)->Unit(benchmark::kMillisecond);
void BM_fill_device_untextured(benchmark::State& st) { fill_variant(st, false); }
BENCHMARK(BM_fill_device_untextured)->Unit(benchmark::kMillisecond);

// The same fill with the four-pixel SSE2 span loop.
void BM_fill_device_sse2(benchmark::State& st) {
  gfx_span_isa was = gfx_span_isa_in_use();
  gfx_span_isa_choose(GFX_SPAN_SSE2);
  BM_fill_device(st);
  gfx_span_isa_choose(was);   // the benchmarks after this one draw with the fastest again
}
BENCHMARK(BM_fill_device_sse2)->Unit(benchmark::kMillisecond);

void BM_fill_memset(benchmark::State& st) {
  std::vector<uint8_t> buf(size_t(W) * H * 4);
  for (auto _ : st)
    for (int i = 0; i < FILL_LAYERS; ++i) {
      memset(buf.data(), i, buf.size());
      benchmark::ClobberMemory();
    }
  st.SetItemsProcessed(int64_t(st.iterations()) * W * H * FILL_LAYERS);
}
BENCHMARK(BM_fill_memset)->Unit(benchmark::kMillisecond);

void BM_fill_memcpy(benchmark::State& st) {
  std::vector<uint8_t> a(size_t(W) * H * 4, 1), b(size_t(W) * H * 4);
  for (auto _ : st)
    for (int i = 0; i < FILL_LAYERS; ++i) {
      memcpy(b.data(), a.data(), a.size());
      benchmark::ClobberMemory();
    }
  st.SetItemsProcessed(int64_t(st.iterations()) * W * H * FILL_LAYERS);
}
BENCHMARK(BM_fill_memcpy)->Unit(benchmark::kMillisecond);

void BM_instrument_device(benchmark::State& st) {
  scene s = scene_instrument(W, H);
  scene_gfx_renderer r;
  if (!r.prepare(s)) {
    st.SkipWithError("device");
    return;
  }
  for (auto _ : st) r.draw(s);
  st.SetItemsProcessed(int64_t(st.iterations()) * int64_t(triangles_of(s)));
}
BENCHMARK(BM_instrument_device)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_instrument_osmesa(benchmark::State& st) {
  scene s = scene_instrument(W, H);
  scene_gl_renderer r;
  if (!r.prepare(s)) {
    st.SkipWithError("OSMesa");
    return;
  }
  for (auto _ : st) r.draw(s);   // ends with glFinish: the frame is complete
  st.SetItemsProcessed(int64_t(st.iterations()) * int64_t(triangles_of(s)));
}
// Mesa draws on worker threads: wall-clock time is the fair measure for both.
BENCHMARK(BM_instrument_osmesa)->Unit(benchmark::kMillisecond)->UseRealTime();

std::vector<double> g_frame_share;   // the device's share of one core at 60 Hz, per repetition
const int SHARE_BATCHES = 8, SHARE_FRAMES = 30;   // per repetition: the least of 8 batches of 30 frames
const double SHARE_TARGET = 0.15;

// The typical frame of a display page (the clear, a full-screen bilinear textured, blended quad
// and 300 triangles), by the device and by Mesa on one thread (LP_NUM_THREADS=1, set in main),
// both timed on the wall clock in alternating rounds of the same run.
void BM_frame_device_vs_osmesa(benchmark::State& st) {
  scene s = scene_frame(W, H);
  scene_gfx_renderer dev;
  scene_gl_renderer gl;
  if (!dev.prepare(s) || !gl.prepare(s)) {
    st.SkipWithError("device or OSMesa");
    return;
  }
  for (auto _ : st) {
    auto p = bench_floor::time_paired([&] { dev.draw(s); }, [&] { gl.draw(s); }, 15, 20);
    bench_floor::report(st, p, "typical frame: device / Mesa on one thread", 1.0);
    // The device draws on the calling thread: its processor time per frame is its share of a
    // core. The least of several batches is the figure least disturbed by the rest of the
    // machine (caches and memory shared with other work only ever make a batch slower).
    double cpu_s = 1e9;
    for (int b = 0; b < SHARE_BATCHES; ++b) {
      timespec t0, t1;
      clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t0);
      for (int i = 0; i < SHARE_FRAMES; ++i) dev.draw(s);
      clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t1);
      cpu_s = std::min(cpu_s, (double(t1.tv_sec - t0.tv_sec) + double(t1.tv_nsec - t0.tv_nsec) * 1e-9) / SHARE_FRAMES);
    }
    st.counters["core_share_at_60Hz"] = cpu_s * 60.0;
    g_frame_share.push_back(cpu_s * 60.0);
  }
}
BENCHMARK(BM_frame_device_vs_osmesa)->Iterations(1)->Repetitions(bench_floor::reps(5))->UseManualTime()->Unit(benchmark::kMillisecond);

// Keeps the items-per-second figure of every run for the ratios.
class ratio_reporter : public bench_floor::failure_count {
 public:
  std::map<std::string, double> rate;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      auto it = r.counters.find("items_per_second");
      if (it != r.counters.end()) rate[r.benchmark_name()] = it->second;
    }
    failure_count::ReportRuns(runs);
  }
};

void print_ratio(const ratio_reporter& rep, const char* what, const char* a, const char* b, double floor) {
  auto ia = rep.rate.find(a), ib = rep.rate.find(b);
  if (ia == rep.rate.end() || ib == rep.rate.end() || ib->second <= 0) return;
  double r = ia->second / ib->second;
  printf("%-44s %8.4f   floor %7.4f   %s\n", what, r, floor, r >= floor ? "ok" : "BELOW FLOOR");
}

// `gfx_bench --frames N [sse2|avx2]`: the device draws the typical frame N times and nothing
// else (with the span loop named, or the widest), for instruction counts under
// valgrind --tool=callgrind (toggle collection on scene_gfx_renderer::draw).
int draw_frames(int n, const char* isa) {
  if (isa) {
    gfx_span_isa want = strcmp(isa, "sse2") == 0 ? GFX_SPAN_SSE2 : GFX_SPAN_AVX2;
    if (gfx_span_isa_choose(want) != want) return 2;
  }
  scene s = scene_frame(W, H);
  scene_gfx_renderer dev;
  if (!dev.prepare(s)) return 1;
  for (int i = 0; i < n; ++i) dev.draw(s);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if ((argc == 3 || argc == 4) && strcmp(argv[1], "--frames") == 0) return draw_frames(atoi(argv[2]), argc == 4 ? argv[3] : nullptr);
  setenv("LP_NUM_THREADS", "1", 1);   // Mesa's rasteriser on the calling thread alone
  benchmark::Initialize(&argc, argv);
  ratio_reporter rep;
  const size_t ran = benchmark::RunSpecifiedBenchmarks(&rep);
  printf("\nratios (pixels or triangles per second):\n");
  // Floors: what the development machine reached, less 40 %. A software pixel with bilinear
  // texturing and blending costs about eighty times a memset byte group.
  print_ratio(rep, "textured blended fill / memset", "BM_fill_device", "BM_fill_memset", 0.0075);
  print_ratio(rep, "textured blended fill / memcpy", "BM_fill_device", "BM_fill_memcpy", 0.013);
  print_ratio(rep, "point-sampled blended fill / memset", "BM_fill_device_point", "BM_fill_memset", 0.015);
  print_ratio(rep, "untextured blended fill / memset", "BM_fill_device_untextured", "BM_fill_memset", 0.029);
  print_ratio(rep, "instrument scene: device / OSMesa", "BM_instrument_device/real_time",
              "BM_instrument_osmesa/real_time", 0.78);
  bench_floor::print_targets();
  if (!g_frame_share.empty()) {
    std::vector<double> v = g_frame_share;
    std::sort(v.begin(), v.end());
    printf("typical frame: the device's processor time at 60 Hz, share of one core: min %.1f %%  median %.1f %%"
           "  target <= %.0f %%  %s\n",
           v.front() * 100, v[v.size() / 2] * 100, SHARE_TARGET * 100,
           v[v.size() / 2] <= SHARE_TARGET ? "met" : "NOT MET");
  }
  benchmark::Shutdown();
  return bench_floor::exit_status(ran);
}
