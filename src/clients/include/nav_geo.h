// Geodesy of the navigation client: WGS-84 direct and inverse problems, flat-earth and local-frame
// short cuts for short distances, great-circle intersections, arc intercepts, the projection of a
// point on a line, and true/magnetic course handling. Positions are {latitude, longitude} in
// radians (f32 pairs in the computation form, f64 pairs in the public form); courses are radians
// from true north, clockwise, in -pi..pi; distances metres.
#pragma once
#include <cstdint>

// The projection of a point on the line A to B: flag 0 behind A, 1 between, 2 beyond B.
struct nav_proj_type {
  uint8_t flag;
  uint8_t pad[3];
  float xtk;       // cross-track distance (m), negative right of A to B
  float posn[2];   // the foot of the projection
  float along;     // along-track distance from A (m)
};
static_assert(sizeof(nav_proj_type) == 20);

extern "C" {
// ---- public form (f64 positions) ----
void NAV_geodesic(const double* p, const double* q, uint8_t hdg_ref, float* dist, float* crs);
void NAV_lat_lon_ofst(const double* p, float dist, float crs, uint8_t hdg_ref, double* out);
// The position reached from p (radians) after dist metres along the course in the reference
// (1 true); the direct problem on the ellipsoid, in single precision.
void nav_posn_project(const double* p, float dist, float crs, uint8_t hdg_ref, double* out);
// From waypoint wpt the distance along a course magnetic per the current heading reference.
void NAV_wpt_ofst(uint32_t wpt, float dist, float crs, double* out);
// Distance and course from one position to another (the geodesic), true for reference 1, else
// magnetic: the name the display pages use.
void nav_posn_dst_crs(const double* from, const double* to, uint8_t hdg_ref, float* dist, float* crs);
// Distance and arrival course from p at the waypoint.
void nav_wpt_dst_crs(const double* p, uint32_t wpt, uint8_t hdg_ref, float* dist, float* crs);
// Distance and bearing from the waypoint to p.
void nav_wpt_radial_dst(uint32_t wpt, const double* p, uint8_t hdg_ref, float* dist, float* brg);
// Where the courses from the two waypoints meet; true only ahead on both.
bool nav_wpt_radial_int(uint32_t w1, float c1, uint32_t w2, float c2, double* out);
uint8_t NAV_calc_fd_posn(const double* centre, float radius, const double* start, float crs, double* out);
void nav_gc_crs_dbl(const double* p, const double* q, float* dist, float* crs);
bool nav_gc_crs_int_dbl(const double* p, float a, const double* q, float b, double* out);
uint8_t nav_arc_intercept_dbl(const double* p, float a, const double* q, float r, uint8_t nearest, double* out);

// ---- computation form (f32 positions) ----
void nav_fe_posn_ofst(const float* p, float d, float c, float* out);
void nav_unit_dir_ne(const float* p, const float* q, float* dist, float* out);
float nav_ell_mrdn_dst(float lat1, float lat2);
void nav_ell_direct(float* out, const float* p, float d, float az);
void nav_ell_inverse(const float* p2, const float* p1, float* dist, float* az1, float* az2);
void nav_gc_crs_and_dst(const float* p1, const float* p2, float* dist, float* dir1, float* dir2);
// The distance (m) and the true courses (radians) at the start and at the end of the
// great-circle line from one position to another (radians, latitude first).
void nav_gc_dst_crs(const float* from, const float* to, float* dist, float* crs1, float* crs2);
void nav_gc_crs_pair(const float* p1, const float* p2, float* dist, float* crs1, float* crs2);
void nav_geodesic_core(const float* p, const float* q, uint8_t hdg_ref, float* dist, float* crs, float var);
void nav_gc_arr_crs(const float* p, const float* q, float var, uint8_t hdg_ref, float* dist, float* crs);
void nav_direct(const float* p, float d, float c, float* out);
void nav_direct_hdg_ref(const float* p, float var, float d, float c, float* out);
void nav_lat_lon_ofst_core(const float* p, float d, float c, uint8_t hdg_ref, float var, float* out);
// 0 parallel, 1 behind either start, 2 ahead on both.
uint8_t nav_gc_crs_int(const float* p, float a, const float* q, float b, float* out);
void nav_nrth_east(const float* p, float* north, float* east);
// 0 no intercept (or only behind), 1 an intercept ahead.
uint8_t nav_arc_intercept(const float* p, float a, const float* q, float r, uint8_t nearest, float* out);
void NAV_project(const float* a, const float* b, const float* x, nav_proj_type* out);
float nav_dot2(const float* a, const float* b);
void nav_vec2_scale(float s, const float* v, float* out);
void nav_unit_v(const float* v, float* out);
}
