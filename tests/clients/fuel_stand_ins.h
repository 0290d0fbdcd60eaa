// Stand-ins of the engine-data and unit-conversion services that the fuel planning and the sun
// times read, each with its owner's contract and a value the test sets; the ground speed and the
// position come from the position task's region, which publish() writes from the same state.
#pragma once
#include <cstdint>

namespace fs {
struct state {
  bool flow_valid = true;
  float flow = 0.001f;          // litres per second
  float fuel_rmng = 100.0f;     // litres
  bool gs_valid = true;
  float gs = 50.0f;             // metres per second
  bool posn_valid = true;
  double posn[2] = {0.0, 0.0};  // radians
};
state& st();
// Fresh state, the position client's mapping forgotten and the position region made anew and
// published from it.
void reset();
// Writes the ground speed and position of st() into the position region (a 3-D fix while both are
// valid, else no solution).
void publish();
}  // namespace fs
