// Great-circle lines of the map: a long line is split into pieces of at most 200 NM along the
// great circle before it is projected, so that legs, airways and paths keep their true shape.
#pragma once
#include <cstdint>

#include "mpm.h"
#include "mpm_utl.h"

enum : uint32_t {
  MPM_GC_PTS_MAX = 256,
  MPM_SEGS_MAX = 200,
  MPM_WPTS_MAX = 100,
  MPM_STUB_PX = 18,
};

extern "C" {
// The points of the line from one position to another: the two ends alone, or, when the
// latitude or longitude difference exceeds 3 1/3 degrees, the start, k - 1 points d / k metres
// apart along the great circle (k = ceil(d / 370397 m)) and the end. The number of points put
// in out (at most max, the end always last); 0 when max is below 2.
uint32_t mpm_gc_split(const mpm_posn* from, const mpm_posn* to, mpm_posn* out, uint32_t max);
// Appends a screen segment to the view's list while collection is on, the list has room and the
// segment differs from the last one.
void mpm_seg_add(mpm_view* v, int16_t x0, int16_t y0, int16_t x1, int16_t y1);
// Appends a waypoint to the view's list unless it is none, listed already or the list is full.
void mpm_wpt_list_add(mpm_view* v, uint32_t id);
// The label-avoidance record of a drawn line: the segment between its first two clipped points
// when exactly two points were fed and they lie more than 18 pixels apart, else an 18-pixel stub
// at each end that projects inside the view, along the great-circle course towards the other end.
void mpm_gc_line_segs(mpm_view* v, const mpm_posn* from, const mpm_posn* to, uint32_t fed, const int16_t* clipped,
                      uint32_t n);
}
