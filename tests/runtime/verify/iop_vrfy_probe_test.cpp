// The generated validators against boundary probes that a separate script computes from the
// catalogue's text with numpy's single precision and packs with Python's struct: the limits of every
// field and the self-tests' test values below and above them give the script's result, at an aligned
// and an odd address, and mode 1 repairs a failing one to what the script says its check then gives.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "iop_vrfy.h"
#include "rec_vrfy.h"
#include "vrfy_probe_script.h"

namespace {

using vrfy_probe::from_hex;

struct Probe {
  std::string type;
  std::vector<uint8_t> bytes;
  int32_t expected;
  int32_t after_repair;  // the check once mode 1 has repaired a failing probe
};

std::vector<Probe> run_script() {
  std::string cmd = std::string("/usr/bin/python3 ") + VRFY_PROBES_PY + " " + VRFY_CATALOG_SRC;
  FILE* p = popen(cmd.c_str(), "r");
  std::vector<Probe> probes;
  if (!p) return probes;
  char name[128], hex[40000];
  int expected, after;
  while (fscanf(p, "%127s %39999s %d %d", name, hex, &expected, &after) == 4)
    probes.push_back({name, from_hex(hex), expected, after});
  EXPECT_EQ(pclose(p), 0);
  return probes;
}

TEST(IopVrfyProbes, GeneratedValidatorsGiveTheScriptsResults) {
  std::map<std::string, const vrfy_entry_type*> by_name;
  for (const vrfy_entry_type& e : iop_vrfy_types) by_name[e.name] = &e;
  for (const vrfy_entry_type& e : rec_vrfy_types) by_name[e.name] = &e;
  std::vector<Probe> probes = run_script();
  ASSERT_GT(probes.size(), 1500u);
  size_t failing = 0;
  for (const Probe& pr : probes) {
    SCOPED_TRACE(pr.type + " " + std::to_string(pr.expected));
    auto it = by_name.find(pr.type);
    ASSERT_NE(it, by_name.end());
    const vrfy_entry_type& e = *it->second;
    ASSERT_EQ(pr.bytes.size(), e.size);
    for (size_t shift : {0u, 1u}) {
      std::vector<uint8_t> buf(e.size + 1);
      memcpy(buf.data() + shift, pr.bytes.data(), e.size);
      EXPECT_EQ(e.chk(buf.data() + shift), pr.expected);
      if (pr.expected != 0) {
        EXPECT_EQ(e.vrfy(buf.data() + shift, 1), 1);
        EXPECT_EQ(e.chk(buf.data() + shift), pr.after_repair);
      }
    }
    if (pr.expected != 0) failing++;
  }
  EXPECT_GT(failing, 800u);
}

}  // namespace
