// The drawing calls that the kernel test double recorded, written as lines "name args | floats"
// for a picture test to replay on the software device (gdi_call_replay.h).
#pragma once
#include <cstdio>
#include <string>

#include "krnl_fake.h"

inline bool write_gdi_calls(const std::string& path) {
  FILE* f = fopen(path.c_str(), "w");
  if (!f) return false;
  for (const auto& c : kf::gdi_calls()) {
    fprintf(f, "%s", c.name.c_str());
    for (int64_t a : c.args) fprintf(f, " %lld", static_cast<long long>(a));
    fprintf(f, " |");
    for (float v : c.f) fprintf(f, " %.9g", static_cast<double>(v));
    fprintf(f, "\n");
  }
  return fclose(f) == 0;
}
