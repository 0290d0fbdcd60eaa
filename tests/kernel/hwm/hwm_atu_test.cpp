// Address windows: aligned set-ups pass silently, each misaligned value is one fault report.
#include <gtest/gtest.h>

#include "anlg_rpt.h"
#include "hwm_krnl.h"

TEST(AddrWindow, EachMisalignedValueIsOneReport) {
  struct {
    uint32_t first, second, size;
    size_t reports;
  } const rows[] = {
      {0x80000000u, 0x1000, 0x400, 0}, {0x80000002u, 0x1000, 0x400, 1},
      {0x80000000u, 0x1001, 0x400, 1}, {0x80000000u, 0x1000, 0x3FF, 1},
      {1, 2, 0x400, 1},   // two misaligned values: the first report halts the unit
  };
  for (const auto& r : rows) {
    for (auto fn : {hwm_atu_setup_a, hwm_atu_setup_b}) {
      hwm_err_log_reset();   // a unit that no fatal report has halted yet
      uint32_t before = hwm_err_rpt_count();
      EXPECT_EQ(fn(r.first, r.second, r.size), 0);
      auto v = anlg::reports_since(before);
      EXPECT_EQ(v.size(), r.reports) << r.first << " " << r.second << " " << r.size;
      for (const auto& s : v) EXPECT_EQ(s, "hwm_atu");
    }
  }
}
