// Graphics regions: arbitrary pixel areas kept as sets of non-overlapping boxes in y-x banded
// form (bands of equal y1 and y2 in increasing y, boxes of a band sorted by x and never touching),
// built from rectangles, polygons and ellipses and combined by intersection, union, difference and
// exclusive or. Every call that allocates takes the owner's memory pool as its last argument; a
// region belongs to one task.
#pragma once
#include <cstdint>

#include "gfx.h"

extern "C" {

// A box covers x1 <= x < x2 and y1 <= y < y2.
struct GFX_box {
  int16_t x1, x2, y1, y2;
};
static_assert(sizeof(GFX_box) == 8);

struct GFX_rgn_rec {
  int32_t size;     // boxes the box array can hold
  int32_t count;    // boxes in use; 0 = empty
  GFX_box* boxes;   // from the owner's pool; null after a failed operation
  GFX_box extents;  // bounding box of all boxes, all zero when empty
};

// A region handle: the record, or a pointer-or-error value (-60..-1) from a creating call.
typedef GFX_rgn_rec* GFX_rgn;

enum : int32_t { GFX_RGN_EINVAL = -15, GFX_RGN_ENOMEM = -26 };

// Whether a handle names a region (not null and not an error value).
bool GFX_rgn_valid(GFX_rgn rgn);
// The error code in a handle (0 for a valid one, -15 for null).
int32_t GFX_rgn_error(GFX_rgn rgn);

// A new empty region with room for one box; -26 in the handle when the pool is exhausted.
GFX_rgn GFX_rgn_create(int32_t pool);
// Frees the box array and the record; invalid handles are ignored. 0.
int32_t GFX_rgn_destroy(GFX_rgn rgn, int32_t pool);
// dst = src; 0, -15 for an invalid handle, -26 (dst left empty without a box array).
int32_t GFX_rgn_copy(GFX_rgn dst, GFX_rgn src, int32_t pool);
// dst = a op b; dst may be one of the sources. 0, -15 or -26 (dst left empty without a box array).
int32_t GFX_rgn_intersect(GFX_rgn a, GFX_rgn b, GFX_rgn dst, int32_t pool);
int32_t GFX_rgn_union(GFX_rgn a, GFX_rgn b, GFX_rgn dst, int32_t pool);
int32_t GFX_rgn_subtract(GFX_rgn a, GFX_rgn b, GFX_rgn dst, int32_t pool);
int32_t GFX_rgn_xor(GFX_rgn a, GFX_rgn b, GFX_rgn dst, int32_t pool);
// dst = src united with the rectangle {x, y, w, h}; -15 for a null rectangle or a width or height
// of 0 or less.
int32_t GFX_rgn_union_rect(const int16_t* rect, GFX_rgn src, GFX_rgn dst, int32_t pool);
// 1 when (x, y) lies in one of the boxes, else 0.
int32_t GFX_rgn_pt_in(GFX_rgn rgn, int16_t x, int16_t y);
// Fills every box with the canvas's fill colours (relative to the canvas origin).
void GFX_rgn_fill(GFX_ctx* ctx, GFX_rgn rgn);

// The region of a polygon of (x, y) points; fill rule 2 winding (non-zero), else even-odd.
GFX_rgn GFX_rgn_polygon(const int16_t* points, int32_t count, int32_t rule, int32_t pool);
// The region of the ellipse inscribed in the box (x1, y1)-(x2, y2).
GFX_rgn GFX_rgn_ellipse(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int32_t pool);
// Chord (chord 1) or pie (chord 0) of that ellipse from the start radial counter-clockwise to
// the end radial; points packed x in the low, y in the high 16 bits.
GFX_rgn GFX_rgn_ellipse_part(uint32_t start, uint32_t end, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                             int32_t chord, int32_t pool);
// Degrees 0..360 from the direction vertex-to-c to the direction vertex-to-a; 0 when a point
// equals the vertex.
double GFX_angle_between(uint32_t a, uint32_t vertex, uint32_t c);
}
