// Spatial searches in the open map tile: the areas that contain a position, the nearest lines
// and the nearest points, each narrowing the walk's query box as it goes and restoring it at the
// end; with the fixed-point planar geometry they use (longitude differences scaled by the cosine
// of a reference latitude, Q31).
#pragma once
#include <cstdint>

#include "mdb_area.h"
#include "mdb_iter.h"
#include "mdb_pnt.h"
#include "mdb_tile.h"

struct mdb_seg_result {
  uint32_t key;
  uint32_t road;
  uint32_t lbl;
  mdb_pnt a, b;          // the nearest segment
  uint16_t seg;          // its index, 0 the first
  uint16_t type;
  uint8_t subtype;
  uint8_t side;          // mdb_side_test of the position
  uint8_t where;         // 0 the line's first point, 2 its last point, 1 elsewhere
  uint8_t reserved;
  uint32_t dist;
  mdb_pnt near;
};
static_assert(sizeof(mdb_seg_result) == 48, "nearest-segment result");

struct mdb_pnt_result {
  uint32_t key;          // 0: empty slot
  uint32_t dist;
  int32_t lat, lon;
};

// The cosine of a latitude in Q31, 1 instead of 0.
int32_t mdb_cos_ref(int32_t lat);
// Planar length of a vector whose longitude part is scaled by c.
uint32_t mdb_planar_len(int64_t dlon, int64_t dlat, int32_t c);
int64_t mdb_muldiv_round(int64_t a, int64_t b, int64_t c);
uint32_t mdb_sqrt_diff_sq(int64_t a, int64_t b);
bool mdb_side_test(mdb_pnt a, mdb_pnt b, mdb_pnt p);
// The distance from p to segment a-b and the nearest point (*t_at: -1 at a, 1 at b, 0 between).
uint32_t mdb_pt_seg_dist(mdb_pnt a, mdb_pnt b, mdb_pnt p, int32_t c, mdb_pnt* near, int32_t* t_at);
bool mdb_point_in_polygon(const mdb_pnt* pts, uint16_t n, const mdb_box& box, mdb_pnt p);
mdb_box mdb_box_around(mdb_pnt p, int32_t r);
// Intersects the query box with the box of radius r around p (when r is small enough).
void mdb_box_shrink(mdb_tile_ctx* ctx, mdb_pnt p, int32_t r);
void mdb_search_boxes(mdb_tile_ctx* ctx, mdb_pnt p, int32_t r, int32_t inner);
int32_t mdb_atan_kernel(int32_t t);

int32_t mdb_areas_at(mdb_tile_ctx* ctx, mdb_pnt p, mdb_area_rec* rec, uint16_t max, uint32_t* keys, uint16_t n);
// The point of line key nearest to p: among its own segments when its subdivision lies on the
// walk's level, else among the segment lines of its road at that level (3 without a road). 0
// with the nearest segment in res and its line in rec; 3 none; 1 or 2 a read of a line failed.
int32_t mdb_line_nearest_point(mdb_tile_ctx* ctx, uint32_t key, mdb_pnt p, mdb_line_rec* rec, uint16_t max,
                               mdb_seg_result* res);
int32_t mdb_lines_nearest(mdb_tile_ctx* ctx, mdb_pnt p, mdb_line_rec* rec, uint16_t max, mdb_seg_result* res,
                          uint16_t n);
int32_t mdb_points_nearest(mdb_tile_ctx* ctx, mdb_pnt p, mdb_pnt_rec* rec, mdb_pnt_result* res, uint16_t n);
