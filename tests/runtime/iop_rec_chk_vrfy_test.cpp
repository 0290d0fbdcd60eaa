// The client record checks against the generated validators of their types: the same answer on
// every boundary probe of the catalogue (computed by the probe script) and on the records below.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "iop_rec_chk.h"
#include "iop_vrfy.h"

namespace {

using Old = int32_t (*)(const uint8_t*);

std::vector<std::vector<uint8_t>> probes_of(const std::string& type) {
  std::string cmd = std::string("/usr/bin/python3 ") + VRFY_PROBES_PY + " " + VRFY_CATALOG_SRC;
  FILE* p = popen(cmd.c_str(), "r");
  std::vector<std::vector<uint8_t>> out;
  if (!p) return out;
  char name[128], hex[40000];
  int expected, after_repair;
  while (fscanf(p, "%127s %39999s %d %d", name, hex, &expected, &after_repair) == 4) {
    if (type != name) continue;
    std::vector<uint8_t> b;
    for (size_t i = 0; hex[i] && hex[i + 1]; i += 2) b.push_back(static_cast<uint8_t>(std::stoul(std::string(hex + i, 2), nullptr, 16)));
    out.push_back(b);
  }
  pclose(p);
  return out;
}

TEST(IopRecChkVrfy, OldChecksAnswerAsTheGeneratedOnTheProbes) {
  const struct {
    const char* type;
    Old old;
    int32_t (*gen)(const void*);
  } pairs[] = {
      {"iop_com_cal_type", iohub_com_cal_chk, iop_com_cal_type_chk},
  };
  for (const auto& pr : pairs) {
    std::vector<std::vector<uint8_t>> probes = probes_of(pr.type);
    ASSERT_GT(probes.size(), 10u) << pr.type;
    for (const auto& b : probes) EXPECT_EQ(pr.old(b.data()), pr.gen(b.data())) << pr.type;
  }
}

TEST(IopRecChkVrfy, TransponderRecordsAndAnnunciationAnswerAsTheGenerated) {
  std::vector<std::vector<uint8_t>> status;
  for (size_t at : {0u, 1u, 2u, 3u, 8u, 12u})
    for (uint8_t v : {0, 1, 2, 3, 4, 5, 6, 7, 0xFF}) {
      std::vector<uint8_t> b(16, 0);
      b[at] = v;
      if (at >= 8) b[at + 1] = v;  // 0x0101 * v crosses 7777 from 7 on
      status.push_back(b);
    }
  for (const auto& b : status) {
    EXPECT_EQ(iop_xpdr_status_chk(b.data()), iop_xpdr_status_type_chk(b.data()));
    EXPECT_EQ(iop_xpdr_data_chk(b.data()), iop_xpdr_data_type_chk(b.data()));
  }
  for (size_t at : {0u, 1u, 11u, 12u, 14u})
    for (uint8_t v : {0, 1, 2, 6, 7, 8, 9, 0x1E, 0x1F, 0xFF}) {
      std::vector<uint8_t> b(16, 0);
      b[at] = v;
      if (at >= 12) b[at + 1] = v;
      EXPECT_EQ(iop_xpdr_data_chk(b.data()), iop_xpdr_data_type_chk(b.data())) << at << " " << int(v);
    }
  for (uint8_t d : {0, 1, 2, 3, 255}) {
    std::vector<uint8_t> b(36, 0);
    b[0] = d;
    b[4] = 8, b[5] = 4, b[6] = 3;  // a body of the standard system that passes
    for (size_t i = 7; i < 36; i++) b[i] = 0;
    EXPECT_EQ(iop_afcs_mode_annunc_chk(b.data()), iop_afcs_mode_annunc_type_chk(b.data())) << int(d);
  }
}

// The standard body is now checked: an engage state out of range is refused.
TEST(IopRecChkVrfy, AnnunciationBodyOfTheStandardSystemIsChecked) {
  std::vector<uint8_t> b(36, 0);
  b[4] = 9;
  EXPECT_EQ(iop_afcs_mode_annunc_chk(b.data()), -2);
}

}  // namespace
