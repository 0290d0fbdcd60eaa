// GeodSolve (geographiclib-tools) as the geodesy oracle of the client tests: one batch run over
// a list of input lines, the numbers of each output line as a row.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "krnl_fake.h"

inline bool have_geod_solve() { return system("command -v GeodSolve > /dev/null 2>&1") == 0; }

// Runs GeodSolve with the arguments over the input lines (written under the test double's
// root); one row of numbers per output line.
inline std::vector<std::vector<double>> geod_solve(const std::string& args, const std::vector<std::string>& lines) {
  std::string in = kf::root() + "/geod_solve_in.txt";
  {
    std::ofstream f(in);
    for (const std::string& l : lines) f << l << "\n";
  }
  std::vector<std::vector<double>> rows;
  FILE* p = popen(("GeodSolve " + args + " < " + in + " 2>&1").c_str(), "r");
  if (!p) return rows;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) {
    std::istringstream s(buf);
    std::vector<double> row;
    double v;
    while (s >> v) row.push_back(v);
    rows.push_back(row);
  }
  pclose(p);
  return rows;
}
