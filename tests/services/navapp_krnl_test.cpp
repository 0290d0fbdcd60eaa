// The navigation process (18) and the simulation I/O process (22) on the kernel: the kernel's
// weak references bind their headers, both processes run, the navigation and position regions
// are published in their "no data" forms with their time renewed every second, and settings
// requests reach the region and the registry.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>

#include "fil_krnl.h"
#include "fil_pvg.h"
#include "krnl_fixture.h"
#include "krnl_operator.h"
#include "nav_intf.h"
#include "pvt_intf.h"
#include "reg_krnl.h"
#include "reg_pvg.h"
#include "sys_krnl.h"
#include "sys_pvg.h"
#include "tsk_proc_hdrs.h"
#include "utl_bytes.h"

extern "C" const char* __asan_default_options() { return "detect_odr_violation=1"; }

namespace {

constexpr uint32_t HDR = 12;
const char* const RGNS[] = {"/shr_mem/nav_intf.shr", "/shr_mem/pvt_intf.shr"};

std::atomic<uint32_t> g_cmd{0};
std::atomic<int32_t> g_result{1};
uint32_t g_pair[2];
std::string g_rgn[2];
uint8_t g_msg[204];   // task 35 takes whole messages of its 204-byte size
uint8_t g_setup[2];

// The operator task: on bit 0x200 runs the command in g_cmd.
void operator_main() {
  serve_operator_cmds(g_cmd, g_result, [](uint32_t cmd) -> int32_t {
    switch (cmd) {
      case 1: return TSK_pvg_create_process("sys_nav.exe", 0, g_pair);
      case 2: return TSK_pvg_create_process("sys_iosim.exe", 0, g_pair);
      case 3:
        for (int i = 0; i < 2; ++i) g_rgn[i] = read_task_file(RGNS[i]);
        return 0;
      case 4: return start_registry_as_integrity_task();
      case 5: return static_cast<int32_t>(TSK_pvg_send_msg(35, g_msg, 200, 1));
      case 6: return REG_read(3023, g_setup, sizeof g_setup);
    }
    return 0;
  });
}

class NavOnKernel : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    ASSERT_EQ(fil_vfs_init(), 0);
    sys_var_init();
    reg_state = REG_STATE_NONE;
    FIL_vfs_mkdir("/shr_mem", 0777);
    ASSERT_EQ(FIL_vfs_mkdir("/mnt/sys_nand0/usr", 0x755), 0);
    ASSERT_EQ(FIL_vfs_mkdir("/mnt/sys_nand0/usr/DEFAULT PROFILE", 0x755), 0);
    ASSERT_EQ(FIL_vfs_symlink("/mnt/sys_nand0/usr/DEFAULT PROFILE", "/symlinks/crnt_usr"), 0);
    boot_with_operator(operator_main);
    ASSERT_EQ(run(4), 0);
  }
  int32_t run(uint32_t cmd) {
    return run_operator_cmd(g_cmd, g_result, cmd);
  }
  bool runs_within(uint32_t proc, uint32_t ms) {
    for (uint32_t t = 0; t < ms && TSK_pvg_proc_status(proc) != 5; t += 100) step(100);
    return TSK_pvg_proc_status(proc) == 5;
  }
  int32_t rqst(uint16_t code, uint8_t b) {
    memset(g_msg, 0, sizeof g_msg);
    utl_put_le16(g_msg, code);
    g_msg[4] = b;
    int32_t r = run(5);
    step(50);
    return r;
  }
  const uint8_t* nav() const { return reinterpret_cast<const uint8_t*>(g_rgn[0].data()) + HDR; }
  const uint8_t* pvt() const { return reinterpret_cast<const uint8_t*>(g_rgn[1].data()) + HDR; }
};

TEST_F(NavOnKernel, BothProcessesRunAndPublishTheirNoDataForms) {
  ASSERT_NE(&tsk_nav_hdr, nullptr) << "the kernel's reference to the navigation process's header is not bound";
  ASSERT_NE(&tsk_iosim_hdr, nullptr) << "the kernel's reference to the simulation process's header is not bound";
  ASSERT_EQ(run(1), 0);
  EXPECT_EQ(18u, g_pair[0]);
  EXPECT_EQ(35u, g_pair[1]);
  ASSERT_TRUE(runs_within(18, 3000));
  ASSERT_EQ(run(2), 0);
  EXPECT_EQ(22u, g_pair[0]);
  EXPECT_EQ(30u, g_pair[1]);
  ASSERT_TRUE(runs_within(22, 3000));

  ASSERT_EQ(run(3), 0);
  ASSERT_EQ(HDR + NAV_INTF_SIZE, g_rgn[0].size());
  ASSERT_EQ(HDR + PVT_INTF_SIZE, g_rgn[1].size());
  EXPECT_EQ(0, g_rgn[0][9]) << "navigation region not published";
  EXPECT_EQ(0, g_rgn[1][9]) << "position region not published";
  EXPECT_EQ(0, nav()[NAV_OFS_RTE_STATE]);
  EXPECT_EQ(255, nav()[NAV_OFS_ACTV_LEG]);
  EXPECT_EQ(0xFF, nav()[NAV_OFS_REPL_IDX]);
  for (uint32_t at : {NAV_OFS_FROM_WPT, NAV_OFS_TO_WPT, NAV_OFS_DTO_WPT}) EXPECT_EQ(NAV_INVALID_WPT, utl_get_le32(nav() + at));
  float gs;
  memcpy(&gs, nav() + NAV_OFS_GS, 4);
  EXPECT_EQ(NAV_INVALID_F, gs);
  EXPECT_EQ(PVT_NO_SOLN, utl_get_le16(pvt() + PVT_OFS_FIX));
  double lat;
  memcpy(&lat, pvt() + PVT_OFS_LAT, 8);
  EXPECT_EQ(PVT_DFLT_LAT, lat);

  uint32_t t0 = utl_get_le32(nav() + NAV_OFS_UPDT);
  step(2500);
  ASSERT_EQ(run(3), 0);
  uint32_t t1 = utl_get_le32(nav() + NAV_OFS_UPDT);
  EXPECT_GE(t1 - t0, 1900u) << "the update time is not renewed every second";
  EXPECT_LE(t1 - t0, 2600u);
}

TEST_F(NavOnKernel, SetupRequestsReachTheRegionAndTheRegistry) {
  ASSERT_EQ(run(1), 0);
  ASSERT_TRUE(runs_within(18, 3000));
  EXPECT_EQ(0, rqst(0x8005, 1));
  EXPECT_EQ(0, rqst(0x8008, 3));
  EXPECT_EQ(0, rqst(0x8008, 5));   // no such scale code: refused
  EXPECT_EQ(0, rqst(0x8005, 2));   // no such heading reference: refused
  ASSERT_EQ(run(3), 0);
  ASSERT_EQ(HDR + NAV_INTF_SIZE, g_rgn[0].size());
  EXPECT_EQ(1, nav()[NAV_OFS_SETUP]);
  EXPECT_EQ(3, nav()[NAV_OFS_SCL_SEL]);
  ASSERT_EQ(run(6), 0);
  EXPECT_EQ(1, g_setup[0]);
  EXPECT_EQ(3, g_setup[1]);
  EXPECT_EQ(5u, TSK_pvg_proc_status(18));
}

}  // namespace
