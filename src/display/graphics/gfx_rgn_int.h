// What the region modules share: the growing box array that band steps and shape builders
// append to, and error values in handles.
#pragma once
#include <cstdint>

#include "gfx_rgn.h"

namespace gfx_rgn {

// A box array under construction; add doubles it when it is nearly full, and when that fails it
// frees the array and answers false.
struct Builder {
  GFX_box* boxes;
  int32_t count;
  int32_t size;
  int32_t pool;
  bool add(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
};

// A handle carrying an error code (-60..-1).
GFX_rgn error_handle(int32_t code);

}  // namespace gfx_rgn
