// A chart source that the chart task's tests fill with their own operations: one table for both
// source types, what its operations were asked, and the result of the raster set-up.
#pragma once
#include <string>
#include <vector>

#include "cht_task.h"

namespace cht_fake {
cht_ops& ops();          // cleared by reset
void reset();
extern std::vector<std::string> apts;   // identifiers the operations were given
extern std::vector<std::string> opens;  // chart names opened
}  // namespace cht_fake
