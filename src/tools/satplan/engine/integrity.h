// GPS, RAIM fault-detection and FDE availability at one point: the weighted least-squares
// geometry of the satellites in view, the slope-based horizontal protection level and the
// exclusion test over every subset that leaves one satellite out.
#pragma once
#include <cstdint>

#include "orbit.h"

constexpr int MAX_SOLUTION_SATS = 15;
constexpr float INVALID_PROTECTION_LEVEL = 32767.0f;

struct geometry_ws {
  double h[MAX_SOLUTION_SATS][4];
  double g[MAX_SOLUTION_SATS][4];
  double inverse[4][4];
  double s[4][MAX_SOLUTION_SATS];
  double p[MAX_SOLUTION_SATS][MAX_SOLUTION_SATS];
  double diag[MAX_SOLUTION_SATS];
};

struct avail_flags {
  int32_t gps, raim, fde;
};

struct point_inputs {
  double pos[2];  // radians
  float height;   // metres
  int32_t week, tow;
  int32_t phase;  // 0 non-precision approach, 1 terminal, 2 en route, 3 oceanic
  float mask_deg;
  int32_t sel_avail;
  float max_hal_nm;
};

float alert_limit_m(int32_t phase, float max_hal_nm);
// The satellites in view, at most the 15 highest, in PRN order.
int visible_sats(const orbit_store& st, const point_inputs& in, vis_sat_type out[MAX_SOLUTION_SATS]);
avail_flags availability_at_point(const orbit_store& st, const point_inputs& in);
// The test on a given list of satellites in view.
avail_flags availability_of(const vis_sat_type* vis, int n, int32_t sel_avail, float limit_m);

void build_geometry(geometry_ws* ws, int n, const vis_sat_type* vis, int32_t sel_avail);
int position_solution_ok(geometry_ws* ws, int n);
float protection_level(const geometry_ws& ws, int n);
int fde_available(const vis_sat_type* vis, int n, int32_t sel_avail, float limit_m);
