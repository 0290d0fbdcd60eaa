// The outside probe script of the type validators (tools/vrfy_catalog/vrfy_probes.py) as the
// validator tests read it: its lines' hex bytes, its probes and test values by type name, and
// deterministic noise bytes. A test program that includes it defines VRFY_PROBES_PY and
// VRFY_CATALOG_SRC.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace vrfy_probe {

inline std::vector<uint8_t> from_hex(const std::string& hex) {
  std::vector<uint8_t> b;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) b.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
  return b;
}

// The script's probes and its self-test values (--cases), by type.
inline std::map<std::string, std::vector<std::vector<uint8_t>>> script_values() {
  std::map<std::string, std::vector<std::vector<uint8_t>>> out;
  static char hex[40000], line[41000];
  char name[128];
  for (bool cases : {false, true}) {
    std::string cmd = std::string("/usr/bin/python3 ") + VRFY_PROBES_PY + (cases ? " --cases " : " ") + VRFY_CATALOG_SRC;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    while (fgets(line, sizeof line, p)) {
      int a = 0, b = 0;
      bool ok = cases ? sscanf(line, "%127s %d %39999s", name, &a, hex) == 3
                      : sscanf(line, "%127s %39999s %d %d", name, hex, &a, &b) == 4;
      if (ok) out[name].push_back(from_hex(hex));
    }
    EXPECT_EQ(pclose(p), 0);
  }
  return out;
}

// Deterministic bytes: a mix of small values, limits of the kinds and noise.
inline std::vector<uint8_t> noise(uint32_t size, uint32_t seed) {
  std::vector<uint8_t> b(size);
  uint32_t x = seed * 2654435761u + 1;
  for (uint8_t& c : b) {
    x = x * 1103515245u + 12345u;
    uint32_t r = x >> 16;
    c = static_cast<uint8_t>(r % 4 == 0 ? 0 : r % 4 == 1 ? r % 3 : r);
  }
  return b;
}

}  // namespace vrfy_probe
