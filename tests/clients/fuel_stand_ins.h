// Stand-ins of the engine-data, position and unit-conversion services that the fuel planning
// and the sun times read, each with its owner's contract and a value the test sets.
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
}  // namespace fs
