// The drawing calls of a benchmark on the kernel test double sent to the kernel's own drawing
// services and the host's software device (the module gdi_krnl_dev, loaded in a scope of its own),
// their recording, and their replay into the same device: the floor of the drawing benchmarks.
//
// The program is linked with the linker's wrap of every drawing entry point (bench/CMakeLists.txt,
// bench_on_krnl_gdi). Until open() the calls reach the test double; after it, the drawing calls
// (state, primitives, arrays, matrices, textures, clears, flushes) reach the device's window, and
// the window calls (create, make current, the manager's, updates) stay with the test double.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench_floor.h"
#include "gdi_pvg.h"

namespace krnl_draw {

// One recorded call: which entry point, its numbers, and the bytes it points at (in the
// recording's byte store).
struct call {
  uint8_t fn;
  int32_t i[4];
  float f[6];
  uint32_t ofs, len;
};

struct recording {
  std::vector<call> calls;
  std::vector<uint8_t> bytes;
  std::string missing;   // the first call the recording could not keep, empty when none
};

// The id of a drawing entry point by its name without the gdi_pvg_ prefix, 0xFF when unknown.
uint8_t fn_of(const char* name);

// Loads the module and opens the device's window w x h of the pixel format (GDI_RGBA, or
// GDI_COLOR_INDEX for a program that uploads 8-bit pictures); false (with the reason in why())
// when it cannot.
bool open(int32_t w, int32_t h, int32_t format = GDI_RGBA);
void close();
const std::string& why();

// The colours (0x00RRGGBB) the program's palette handed out for indexes 0..n-1 (the test
// double's), loaded into the kernel's palette that the window shows 8-bit pixels through: the
// kernel's own palette holds other colours at those indexes. At most 255 of them.
void load_palette(const std::vector<uint32_t>& rgb);

// Clears the window to black; its pixels, 0x00RRGGBB row by row.
void clear();
std::vector<uint32_t> pixels();
// Pixels that are not black.
size_t lit(const std::vector<uint32_t>& px);

// Records the drawing calls from start() until stop(), while they draw.
void start();
recording stop();

// Whether two recordings hold the same calls with the same arguments and bytes.
bool same(const recording& x, const recording& y);

// Makes the recorded calls again, through the same entry points, into the same window.
void replay(const recording& r);

// Draws until two draws in a row make the same calls (a page whose pointers slew to their values
// settles so), at most max_draws times: false, with the benchmark failed, when it does not settle.
template <typename Draw>
bool settle(benchmark::State& st, Draw&& draw, int max_draws) {
  start();
  draw();
  recording last = stop();
  for (int k = 0; k < max_draws; ++k) {
    start();
    draw();
    recording now = stop();
    if (same(now, last)) return true;
    last = std::move(now);
  }
  return bench_floor::check(st, false, "the drawing calls do not settle");
}

// One draw recorded into *r, on a cleared window, and its replay on a cleared window: false, with
// the benchmark failed, when the draw makes a call the replay cannot keep, draws nothing, or the
// two pictures differ.
template <typename Draw>
bool record_checked(benchmark::State& st, Draw&& draw, recording* r) {
  clear();
  start();
  draw();
  *r = stop();
  const std::vector<uint32_t> drawn = pixels();
  clear();
  replay(*r);
  const std::vector<uint32_t> again = pixels();
  return bench_floor::check(st, r->missing.empty(), "a drawing call its replay does not keep: " + r->missing) &&
         bench_floor::check(st, lit(drawn) > 0, "nothing drawn into the window") &&
         bench_floor::check(st, drawn == again, "the picture drawn and its replay's differ");
}

// Whether the draw makes the recorded calls again (after the timed rounds); fails the benchmark
// when not.
template <typename Draw>
bool draws_same(benchmark::State& st, Draw&& draw, const recording& r) {
  start();
  draw();
  return bench_floor::check(st, same(stop(), r), "the drawing calls changed from the recorded ones");
}

}  // namespace krnl_draw
