// The raster calls of a draw, recorded at the draw's own level through the linker's wrap of the
// raster routines (bench_gfx_replay in bench/CMakeLists.txt; the calls the routines make of one
// another are not recorded), and their replay on copies of the canvases they found: the floor of
// the benchmarks that draw with the raster library.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gfx.h"

namespace gfx_replay {

enum kind : uint8_t { FILL_RECT, RECTANGLE, LINE_TO, POLYLINE, FILL_POLYGON, CIRCLE, ARC, BLT, BLT_XFRM, TEXT, CLEAR, FILL_DISC };
enum : uint32_t { BIT_MARGINS = 1u << 30, BIT_ZERO = 1u << 31 };

struct call {
  kind k;
  GFX_ctx c;                // the canvas as the call found it
  int16_t a[8];
  uint32_t flags, margins, zero_word;
  int32_t width;
  const void* p;            // font or source bitmap
  std::vector<int16_t> pts;
  std::string text;
};

// Records the raster calls from start() until stop(), while they draw.
void start();
std::vector<call> stop();

// Every recorded call again, each on a copy of the canvas it found.
void replay(const std::vector<call>& calls);

// A bitmap's rows (the bytes of its pixels, without the padding of its rows), the bitmap cleared to
// colour 0, and the count of bytes of a picture that are not 0.
std::vector<uint8_t> rows(const GFX_bm* bm);
void clear(const GFX_bm* bm);
size_t lit(const std::vector<uint8_t>& picture);

// The recorder's own: the call being recorded, null when none is.
call* note(kind k, const GFX_ctx* c);
struct depth_guard {
  depth_guard();
  ~depth_guard();
};

}  // namespace gfx_replay
