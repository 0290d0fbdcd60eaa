// The kernel's copy of the aviation-database state wrapper: a loading database reads as loaded
// while the host's database-cycle setting is on.
#include <gtest/gtest.h>

#include "sim_fake_intf.h"
#include "sys_krnl.h"
#include "sys_pvg.h"

namespace {

uint32_t g_cycle;
uint32_t host(uint32_t rqst) { return rqst == 41 ? g_cycle : 0; }

TEST(SysUsrAdb, StateOneReadsTwoWhileTheHostCyclesTheDatabase) {
  sim_fake_rqst_set(host);
  struct {
    uint8_t var;
    uint32_t cycle;
    uint8_t sts;
  } const rows[] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 1}, {1, 1, 2}, {1, 7, 2}, {2, 0, 2}, {3, 1, 3}};
  for (const auto& r : rows) {
    uint8_t v = r.var;
    ASSERT_EQ(SYS_pvg_var_ctrl(40, &v), 0);
    g_cycle = r.cycle;
    EXPECT_EQ(SYS_get_adb_sts(), r.sts) << int(r.var) << " " << r.cycle;
  }
  sim_fake_rqst_set(nullptr);
}

}  // namespace
