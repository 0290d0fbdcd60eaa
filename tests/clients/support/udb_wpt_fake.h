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
  std::string cmnt = "";
  uint32_t ref1 = 0x3FFFF, ref2 = 0x3FFFF;
};
// Sets the user waypoints; the ids are their places in the list.
void set(const std::vector<wpt>& w);
// The user waypoints as they stand.
const std::vector<wpt>& get();
}  // namespace udbf
