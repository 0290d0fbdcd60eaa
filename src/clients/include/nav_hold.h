// Holding-pattern geometry: the two turns, the outbound leg and the inbound leg in the local
// frame of the fix, with plain or wind-corrected speeds, and the pattern as a map path record
// (nav_hold.cpp).
#pragma once
#include <cstddef>
#include <cstdint>

enum : uint32_t {
  NAV_HOLD_REC_SIZE = 64,
  NAV_HOLD_PATH_CNT = 2,       // i16 segment count
  NAV_HOLD_PATH_SEGS = 100,    // four 32-byte segments
  NAV_HOLD_PATH_SIZE = 228,
};

// Holding geometry (positions radians, latitude first).
struct nav_hold_rec {
  float centre1[2];
  float fix[2];
  float end1[2];        // end of turn 1
  float centre2[2];
  float out_end[2];     // end of the outbound leg, start of turn 2
  float in_start[2];    // start of the inbound leg
  float leg_len;        // m
  float radius1;        // m
  float in_crs;         // inbound course (rad)
  float radius2;        // m
};
static_assert(sizeof(nav_hold_rec) == NAV_HOLD_REC_SIZE && offsetof(nav_hold_rec, leg_len) == 48 &&
              offsetof(nav_hold_rec, radius2) == 60);

extern "C" {
// Centre and end of a 180-degree turn from p on course crs with radius r and angle t; s is +1
// for right turns, -1 for left.
void nav_hold_turn_pts(const float* p, float crs, float r, float t, float s, float* centre, float* end);
// The holding pattern of an 80-byte hold leg at speed (m/s), with wind correction when use_wind.
void nav_hold_calc_geom(float speed, const uint8_t* leg, uint8_t use_wind, nav_hold_rec* out);
// The holding pattern (without wind) as a map path record (NAV_HOLD_PATH_SIZE bytes; bytes 4..99
// are left as set); the leg length (m) into *len when len is given.
void nav_hold_calc_path(float speed, const uint8_t* leg, float* len, uint8_t* path);
}
