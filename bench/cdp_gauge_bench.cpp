// An engine page of twelve gauges (dials, linear gauges, a cylinder bar graph, bar gauges and box
// gauges) drawn through the field frame (cdp_fld_draw_list) against its floor: the same drawing
// calls, recorded from one draw, replayed. Runs on the kernel test double, both drawing through
// the kernel's drawing services into the host's software device; the two pictures must be equal.
// Run by hand (./bench/cdp_gauge_bench).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench_floor.h"
#include "bench_fld_scene.h"
#include "cdp_gauge_box.h"
#include "cdp_gauge_dial.h"
#include "cdp_gauge_multi.h"
#include "cdp_gauge_scale.h"
#include "gdi_krnl_draw.h"
#include "krnl_fake.h"

namespace {

cdp_gauge_scale engine_scale(float max) {
  cdp_gauge_scale s{};
  s.count = 3;
  s.min = 0, s.max = max;
  const float f[] = {0.6f, 0.85f, 1.0f};
  const uint8_t z[] = {1, 8, 11};
  const uint32_t c[] = {0xFF00C000, 0xFFFFFF00, 0xFFFF0000};
  for (int i = 0; i < 3; ++i) s.val[i] = f[i] * max, s.zone[i] = z[i], s.extra[i] = c[i];
  return s;
}

struct scene : bench_fld_scene {
  cdp_gauge_dial dials[3];
  cdp_gauge_lin lins[3];
  cdp_gauge_multi cyls;
  cdp_gauge_bar bars[3];
  cdp_gauge_tri boxes[2];
  cdp_gauge_val_src src[6] = {{0, 55, 55}, {0, 70, 70}, {0, 90, 90}, {0, 30, 30}, {0, 65, 65}, {0, 45, 45}};
  bool drawing = false;   // the kernel's drawing device is up

  // The gauges draw through the kernel's drawing interface: the page has no bitmap.
  scene() : bench_fld_scene(false) {
    if (!ok()) return;
    drawing = krnl_draw::open(W, H);
    set_up();
  }
  ~scene() { krnl_draw::close(); }
  void set_up() {
    const cdp_gauge_scale rpm = engine_scale(2700), temp = engine_scale(500), fuel = engine_scale(50);
    for (int i = 0; i < 3; ++i) {
      cdp_gauge_dial_init(&dials[i], "RPM", &rpm, 20.0f + 160 * i, 20, 140, 140);
      cdp_gauge_dial_bind_val(&src[i], 1, &dials[i]);
      cdp_gauge_draw_ticks(500, 100, 0.1f, &dials[i]);
      add(104, &dials[i]);
      cdp_gauge_lin_init(&lins[i], "OIL", &temp, 520.0f + 60 * i, 30, 20, 150, 1);
      cdp_gauge_lin_bind_vals(&src[i + 3], 1, 1, &lins[i]);
      cdp_gauge_lin_draw_ticks_b(100, 25, 6, &lins[i]);
      add(105, &lins[i]);
      cdp_gauge_bar_init_dual(&bars[i], "FUEL", &fuel, 20.0f + 160 * i, 260, 120, 160);
      cdp_gauge_pair_bind_vals(&src[2 * i % 6], 2, 1, &bars[i]);
      cdp_gauge_draw_ticks_both(10, 5, 0.5f, &bars[i]);
      add(109, &bars[i]);
    }
    cdp_gauge_multi_init6(&cyls, "EGT", &temp, 720, 30, 240, 150);
    cdp_gauge_multi_bind_vals(src, 6, 1, &cyls);
    cyls.grid_lines = 5;
    add(106, &cyls);
    for (int i = 0; i < 2; ++i) {
      cdp_gauge_box_init(&boxes[i], "VOLTS", &fuel, 720.0f + 130 * i, 300, 110, 40);
      cdp_gauge_tri_bind_vals(&src[i], 2, &boxes[i]);
      add(107, &boxes[i]);
    }
    finish();
  }
  void add(uint32_t type, void* state) { bench_fld_scene::add(&type, sizeof type, 0, 0, state); }
  void fields() {
    kf::clear_gdi_calls();
    draw_fields();
  }
};

void BM_engine_page_of_twelve_gauges(benchmark::State& st) {
  scene s;
  if (!s.ok()) {
    st.SkipWithError("no low memory for the page");
    return;
  }
  if (!s.drawing) {
    bench_floor::fail(st, "the kernel's drawing device: " + krnl_draw::why());
    return;
  }
  krnl_draw::recording calls;
  const bool same = krnl_draw::record_checked(st, [&] { s.fields(); }, &calls);
  for (auto _ : st) {
    if (!same) break;
    auto p = bench_floor::time_paired([&] { s.fields(); }, [&] { krnl_draw::replay(calls); }, 21, 50);
    bench_floor::report(st, p, "12 engine gauges through the field frame / replaying their drawing calls", 9.5);
  }
  if (same) krnl_draw::draws_same(st, [&] { s.fields(); }, calls);
  st.counters["drawing_calls"] = static_cast<double>(calls.calls.size());
}
BENCHMARK(BM_engine_page_of_twelve_gauges)->Iterations(1)->Repetitions(bench_floor::reps(5))->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench_floor::main(argc, argv); }
