// The numbers an outside tool prints (python3 with scipy, GNU units), for the tests that check
// this build's figures against them.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

// The numbers that a shell command prints, in order (none when it cannot run).
inline std::vector<double> tool_numbers(const std::string& cmd) {
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  std::vector<double> out;
  if (!p) return out;
  double v;
  while (out.size() < 200000 && fscanf(p, "%lf", &v) == 1) out.push_back(v);
  pclose(p);
  return out;
}

// The numbers that a line of python3 prints.
inline std::vector<double> python_numbers(const std::string& code) {
  return tool_numbers("/usr/bin/python3 -c \"" + code + "\"");
}
