// The path the navigation task flies and the values it publishes along it: the direct-to line
// from where the aircraft was when the direct-to was taken to its waypoint, or a route leg, or in
// OBS the line through its waypoint on the OBS course, with the bearing and distance to the
// waypoint, the desired track abeam, the cross-track and along-track distances and their rates.
#pragma once
#include <cstdint>

extern "C" {
// Forgets the path (no direct-to).
void nav_path_reset(void);
// A direct-to the waypoint at tgt (radians, latitude first) starting from here, or from the
// next position when here is null. False (nothing changes) when tgt is not a position.
bool nav_path_dto(uint8_t* d, const float* tgt, const double* here);
// A direct-to with a course: the line through its waypoint on the course crs (true, radians) in
// place of the geodesic from the go-from position.
void nav_path_dto_crs(float crs);
// The geodesic from one position to another (radians, latitude first) as the path: a route leg.
void nav_path_line(const float* from, const float* to);
// The line through fix (radians) on the course crs (true, radians) as the path: a hold's
// inbound course.
void nav_path_thru(const float* fix, float crs);
// The arc about centre (radians) of radius r (m) from `from` to `to`, turning right or left, as
// the path: a turn of a holding pattern. Its values: the desired track the tangent abeam, the
// cross-track the distance off the circle (positive right), the distance to go along the arc.
void nav_path_arc(const float* centre, float r, bool right, const float* from, const float* to);
// In OBS (on) the path is the line through its waypoint on the course crs (true, radians): the
// waypoint stays, the course replaces the path's own; off, the path is its own again.
void nav_path_obs(bool on, float crs);
// The true course at the path's waypoint of the line from p (radians) through it: the course
// that puts p on the line; false without a path or at the waypoint.
bool nav_path_crs_through(const double* p, float* crs);
// The path's own true course at its waypoint (the course it has without OBS): false without a
// path.
bool nav_path_own_crs(float* crs);
// The path's values in the region d for the position p (radians), ground speed gs (m/s) and
// true track trk (radians) of the solution taken at stamp (ms): the along-track distance to go
// (m), or not a number without a path (nothing written).
float nav_path_updt(uint8_t* d, const double* p, float gs, float trk, uint32_t stamp);
}
