// One periodic update of a page started on the kernel test double, timed against replaying the
// drawing calls that update made (plus the reads the page cannot do without), with the two
// pictures checked equal: the floor of the engine page benchmarks. The device shows the page's
// indexes in the colours the test double's palette handed out.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench_floor.h"
#include "gdi_krnl_draw.h"
#include "hwm_pvg.h"
#include "krnl_fake.h"

namespace bench_update {

// The colours the test double's palette handed out, by index (black where it handed out none).
inline std::vector<uint32_t> test_double_palette() {
  std::vector<uint32_t> rgb(255, 0);
  for (uint32_t i = 0; i < rgb.size(); ++i) {
    uint8_t r = 0, g = 0, b = 0;
    HWM_pvg_get_rgb(i, &r, &g, &b);
    rgb[i] = uint32_t{r} << 16 | uint32_t{g} << 8 | b;
  }
  return rgb;
}

// With the page started (its colours taken from the test double's palette): once its updates
// settle, records one update's drawing calls, times update() against replaying them and reads()
// (none when null), reports it as "<what> / replaying its N drawing calls[ and its packet reads]",
// checks the replay draws the same, and closes the drawing device and the test double.
inline void time_against_replay(benchmark::State& st, void (*update)(), void (*reads)(), const std::string& what) {
  krnl_draw::load_palette(test_double_palette());
  kf::clear_gdi_calls();
  krnl_draw::recording ops;
  const bool ok = krnl_draw::settle(st, update, 50) && krnl_draw::record_checked(st, update, &ops);
  kf::clear_gdi_calls();
  for (auto _ : st) {
    if (!ok) break;
    auto p = bench_floor::time_paired(
        [&] {
          update();
          kf::clear_gdi_calls();
        },
        [&] {
          krnl_draw::replay(ops);
          if (reads) reads();
          kf::clear_gdi_calls();
        },
        21, 100);
    bench_floor::report(st, p, what + " / replaying its " + std::to_string(ops.calls.size()) + " drawing calls" +
                                   (reads ? " and its packet reads" : ""), 8);
  }
  if (ok) krnl_draw::draws_same(st, update, ops);
  kf::clear_gdi_calls();
  krnl_draw::close();
  kf::reset();
}

}  // namespace bench_update
