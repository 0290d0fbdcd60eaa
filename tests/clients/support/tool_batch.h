// The geodesy tools (GeodSolve and GeoConvert of geographiclib-tools, cs2cs of proj-bin) as
// oracles of the client tests: one batch run of a tool over a list of input lines.
#pragma once
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "krnl_fake.h"

inline bool have_tool(const char* name) {
  return system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}
inline bool have_geod_solve() { return have_tool("GeodSolve"); }

// Runs the command over the input lines (written under the test double's root); the
// whitespace-separated words of each output line.
inline std::vector<std::vector<std::string>> run_tool(const std::string& cmd, const std::vector<std::string>& in) {
  std::string path = kf::root() + "/tool_in.txt";
  {
    std::ofstream f(path);
    for (const std::string& l : in) f << l << "\n";
  }
  std::vector<std::vector<std::string>> rows;
  FILE* p = popen((cmd + " < " + path + " 2>&1").c_str(), "r");
  if (!p) return rows;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) {
    std::istringstream s(buf);
    std::vector<std::string> row;
    std::string w;
    while (s >> w) row.push_back(w);
    rows.push_back(row);
  }
  pclose(p);
  return rows;
}

// Runs GeodSolve with the arguments over the input lines; the leading numbers of each output
// line as a row.
inline std::vector<std::vector<double>> geod_solve(const std::string& args, const std::vector<std::string>& lines) {
  std::vector<std::vector<double>> rows;
  for (const auto& words : run_tool("GeodSolve " + args, lines)) {
    std::vector<double> row;
    for (const std::string& w : words) {
      std::istringstream s(w);
      double v;
      if (!(s >> v) || !s.eof()) break;
      row.push_back(v);
    }
    rows.push_back(row);
  }
  return rows;
}
