// User waypoints for the aviation database's tests: the test's own forms of the user-waypoint
// readers (all of the user-waypoints client's) over a list the test sets (ids 0..n-1 in the
// given order, kept sorted by identifier).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace udbf {
struct wpt {
  std::string ident;
  int32_t lat, lon;   // semicircles
};
// Sets the user waypoints; the ids are their places in the list.
void set(const std::vector<wpt>& w);
}  // namespace udbf
