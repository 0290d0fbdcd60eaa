// Procedure-turn geometry: the outbound distance, the points of the turn in the local frame of
// the fix, and the turn as a map path record (nav_pt.cpp).
#pragma once
#include <cstddef>
#include <cstdint>

enum : uint32_t {
  NAV_PT_PATH_CNT = 4,        // i16 segment count
  NAV_PT_PATH_SEGS = 8,       // four 32-byte segments
  NAV_PT_PATH_SIZE = 136,
};

#define NAV_PT_MIN_OUTBOUND 370.4f   // 0.2 NM

struct nav_pt_dims {
  float outbound;   // distance from the fix to P1 (m)
  float p2_dst;     // 2 sqrt 2 R, from P1 to P2
  float radius;     // R
  float lead;       // L: one minute at the speed
};

// Procedure-turn geometry (13 f32; positions radians, latitude first).
struct nav_pt_rec {
  float fix[2];
  float p1[2];
  float p2[2];
  float p4[2];
  float p3[2];
  float p5[2];
  float radius;
};
static_assert(sizeof(nav_pt_rec) == 52 && offsetof(nav_pt_rec, p4) == 24 && offsetof(nav_pt_rec, radius) == 48);

extern "C" {
// Dimensions of the procedure turn of an 80-byte leg at speed (m/s); pos is the position of
// waypoint id2 (the exit fix), id1 the leg's fix.
void nav_pt_calc_dims(float speed, const uint8_t* leg, uint32_t id1, uint32_t id2, const float* pos, nav_pt_dims* out);
void nav_pt_calc_geom(float speed, const uint8_t* leg, uint32_t id1, uint32_t id2, const float* pos, nav_pt_rec* out);
// The procedure turn as a map path record (NAV_PT_PATH_SIZE bytes).
void nav_pt_calc_path(float speed, const uint8_t* leg, uint32_t id1, uint32_t id2, const float* pos, uint8_t* path);
}
