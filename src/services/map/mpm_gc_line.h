// Great-circle lines of the map: a long line is split into pieces of at most 200 NM along the
// great circle before it is projected, so that legs, airways and paths keep their true shape.
#pragma once
#include <cstdint>

#include "mpm_utl.h"

enum : uint32_t {
  MPM_GC_PTS_MAX = 256,
};

extern "C" {
// The points of the line from one position to another: the two ends alone, or, when the
// latitude or longitude difference exceeds 3 1/3 degrees, the start, k - 1 points d / k metres
// apart along the great circle (k = ceil(d / 370397 m)) and the end. The number of points put
// in out (at most max, the end always last); 0 when max is below 2.
uint32_t mpm_gc_split(const mpm_posn* from, const mpm_posn* to, mpm_posn* out, uint32_t max);
}
