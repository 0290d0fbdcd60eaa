// The navigation process (18) and the simulation I/O process (22) on the kernel: the kernel's
// weak references bind their headers, both processes run, the navigation and position regions
// are published in their "no data" forms with their time renewed every second, and settings
// requests reach the region and the registry; with I/O processes B and C, a GPS receiver's
// state packet becomes the position another process reads, and its failure dead reckoning.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <string>

#include "fil_krnl.h"
#include "fil_pvg.h"
#include "hwm_hsdb_krnl.h"
#include "iohub_pkt_intf.h"
#include "iop_gps_state.h"
#include "mem_pvg.h"
#include "krnl_fixture.h"
#include "krnl_operator.h"
#include "nav_intf.h"
#include "nav_sync.h"
#include "pvt_intf.h"
#include "reg_krnl.h"
#include "reg_pvg.h"
#include "sys_krnl.h"
#include "sys_pvg.h"
#include "tsk_pvg.h"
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

// A unit whose profile has never kept the setup bytes: the profile store's default {0, 0} (the
// heading reference of the first choice and the automatic scale) is what the region shows.
TEST_F(NavOnKernel, UnsetSetupBytesAreTheProfilesDefault) {
  ASSERT_EQ(run(1), 0);
  ASSERT_TRUE(runs_within(18, 3000));
  ASSERT_EQ(run(3), 0);
  ASSERT_EQ(HDR + NAV_INTF_SIZE, g_rgn[0].size());
  EXPECT_EQ(0, nav()[NAV_OFS_SETUP]);
  EXPECT_EQ(0, nav()[NAV_OFS_SCL_SEL]);
  g_setup[0] = g_setup[1] = 0xAA;
  EXPECT_EQ(run(6), 0);
  EXPECT_EQ(0, g_setup[0]);
  EXPECT_EQ(0, g_setup[1]);
}

// ---- the position from the receivers through I/O processes B and C ----

constexpr uint32_t D_PROC = 12, D_TASK = 28, IOHUB_C_TASK = 27;
constexpr double LAT39 = 0.6806784082777885, LON95W = -1.6580627893946132;
void* g_d_store;
iop_pkt_msg g_pkt;
std::atomic<bool> g_posn_ok{false};
std::atomic<uint16_t> g_fix{0};
double g_posn[2];
// The direct-to another process takes, and the navigation region as a file.
const float DTO_WPT[2] = {float(38.85428429 * M_PI / 180), float(-95.18616680 * M_PI / 180)};
std::string g_nav_rgn;

// I/O process D, which is not part of this system: its store without packets, and a task that
// takes the messages of I/O processes B and C.
void iohub_d_stand_in() {
  static const mem_usr_share_desc d = {IOHUB_D_PKT_PATH, MEM_USR_SHARE_PRODUCER, IOHUB_D_PKT_SIZE, 0, &g_d_store};
  auto* st = static_cast<uint8_t*>(mem_usr_share_owner_map(&d));
  if (st && reinterpret_cast<intptr_t>(st) > 0) {
    memset(st + IOHUB_D_PKT_LAYOUT.slot_of_id, 0xFF, 2 * IOHUB_D_PKT_LAYOUT.ids);
    mem_usr_share_is_valid(&d);
  }
  for (;;) {
    if (!(wait_task_event() & TSK_EVNT_MSG)) continue;
    uint8_t m[sizeof(iop_pkt_msg)];
    uint32_t from = 0;
    while (TSK_pvg_get_msg(m, &from) == TSK_OK) {
    }
  }
}

// A receiver's packet as the data bus hands it to I/O process C, to be stored and handled.
void make_pkt(uint16_t id, const void* data, uint16_t len) {
  memset(&g_pkt, 0, sizeof g_pkt);
  g_pkt.code = IOP_MSG_PKT;
  g_pkt.run_rcv = 1;
  g_pkt.state = 1;
  g_pkt.len = len;
  g_pkt.id = id;
  g_pkt.ms = TSK_pvg_get_timer();
  memcpy(g_pkt.data, data, len);
}

void gps_operator_main() {
  serve_operator_cmds(g_cmd, g_result, [](uint32_t cmd) -> int32_t {
    switch (cmd) {
      case 1: return TSK_pvg_create_process("sys_nav.exe", 0, g_pair);
      case 4: return start_registry_as_integrity_task();
      case 7: return TSK_pvg_create_process("sys_iohub_b.exe", 0, g_pair);
      case 8: return TSK_pvg_create_process("sys_iohub_c.exe", 0, g_pair);
      case 9: return static_cast<int32_t>(TSK_pvg_send_msg(IOHUB_C_TASK, &g_pkt, 200, 1));
      case 10:
        g_posn_ok = pvt_intf_get_posn(0, g_posn);
        g_fix = pvt_intf_get_fix();
        return 0;
      case 11: {
        uint32_t one = 1;
        return static_cast<int32_t>(SYS_pvg_var_ctrl(54, &one));
      }
      case 12: return nav_sync_set_dto_nocrs(0x1234, 255, NAV_INVALID_F, 0, 0, DTO_WPT, 0, 0, 0, 0, "DTO") ? 0 : 1;
      case 13:
        g_nav_rgn = read_task_file(RGNS[0]);
        return g_nav_rgn.size() == HDR + NAV_INTF_SIZE ? 0 : 1;
    }
    return 0;
  });
}

class PosnOnKernel : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    ASSERT_EQ(fil_vfs_init(), 0);
    sys_var_init();
    reg_state = REG_STATE_NONE;
    uint32_t mfd1 = 4;   // a multi-function display 1
    ASSERT_EQ(SYS_pvg_var_ctrl(SYS_VAR_SET_THIS_LRU, &mfd1), 0);
    hwm_hsdb_init();
    FIL_vfs_mkdir("/shr_mem", 0777);
    FIL_vfs_mkdir("/dev", 0x755);
    ASSERT_EQ(FIL_vfs_mkdir("/mnt/sys_nand0/usr", 0x755), 0);
    ASSERT_EQ(FIL_vfs_mkdir("/mnt/sys_nand0/usr/DEFAULT PROFILE", 0x755), 0);
    ASSERT_EQ(FIL_vfs_symlink("/mnt/sys_nand0/usr/DEFAULT PROFILE", "/symlinks/crnt_usr"), 0);
    op_desc_[0] = test_desc(gps_operator_main, 40, "operator");
    op_desc_[0].cls = 2;
    op_desc_[0].msg_size = 204;
    op_hdr_ = test_hdr(17, 1, op_ids_, op_desc_);
    load(17, &op_hdr_);
    d_desc_[0] = test_desc(iohub_d_stand_in, 30, "iohub d");
    d_desc_[0].msg_size = sizeof(iop_pkt_msg);
    d_desc_[0].q_depth = 32;
    d_desc_[0].quotas = D_QUOTAS;
    d_desc_[0].quota_cnt = 2;
    d_hdr_ = test_hdr(D_PROC, 1, d_ids_, d_desc_);
    load(D_PROC, &d_hdr_);
    boot();
    start(1);
    start(D_TASK);
    ASSERT_TRUE(idle());
    ASSERT_EQ(run(4), 0);
    for (uint32_t cmd : {1u, 7u, 8u}) ASSERT_EQ(run(cmd), 0) << cmd;
    for (uint32_t proc : {18u, 8u, 11u}) ASSERT_TRUE(runs_within(proc, 3000)) << proc;
  }
  int32_t run(uint32_t cmd) { return run_operator_cmd(g_cmd, g_result, cmd); }
  bool runs_within(uint32_t proc, uint32_t ms) {
    for (uint32_t t = 0; t < ms && TSK_pvg_proc_status(proc) != 5; t += 100) step(100);
    return TSK_pvg_proc_status(proc) == 5;
  }
  // Sends GPS 1's state until another process reads its position (stepping 100 ms at a time,
  // at most 1500 ms); the time it took. The reader extrapolates along the velocity: 1500 ms at
  // 80 m/s are 2.4e-5 rad of longitude at 39 N.
  uint32_t state_reaches_clients(const IOP_gps_state_data_type& st) {
    make_pkt(219, &st, sizeof st);
    EXPECT_EQ(0, run(9));
    for (uint32_t t = 0; t <= 1500; t += 100) {
      EXPECT_EQ(0, run(10));
      if (g_posn_ok && std::fabs(g_posn[0] - st.posn[0]) < 1e-9 && std::fabs(g_posn[1] - st.posn[1]) < 3e-5) return t;
      step(100);
    }
    return UINT32_MAX;
  }

 private:
  static constexpr tsk_quota_type D_QUOTAS[2] = {{26, 8, {}}, {27, 8, {}}};
  int32_t op_ids_[1] = {1};
  tsk_desc_type op_desc_[1];
  tsk_hdr_type op_hdr_;
  int32_t d_ids_[1] = {D_TASK};
  tsk_desc_type d_desc_[1];
  tsk_hdr_type d_hdr_;
};

TEST_F(PosnOnKernel, ReceiverStateBecomesThePositionAndItsFailureDeadReckoning) {
  IOP_gps_state_data_type st{};
  st.fix = 3;
  st.posn[0] = LAT39;
  st.posn[1] = LON95W;
  st.alt = 320;
  st.gs = 80;
  st.trk = 1.5707964f;
  st.vel[0] = 80;
  EXPECT_LE(state_reaches_clients(st), 1500u) << "the state did not reach the position's readers";
  EXPECT_EQ(3, g_fix.load());

  // GPS 1 reports its failure once the system is up: dead reckoning at once.
  ASSERT_EQ(0, run(11));
  const uint8_t sts[4] = {0x08, 0, 0, 0};
  make_pkt(220, sts, sizeof sts);
  ASSERT_EQ(0, run(9));
  step(20);
  ASSERT_EQ(0, run(10));
  EXPECT_EQ(6, g_fix.load());
  EXPECT_TRUE(g_posn_ok.load());
}

// Another process's direct-to (through the synchronisation record and request 0x8009) is flown
// from where the aircraft is: within 2 s the region has the direct-to off the route with its
// bearing, desired track and distance (GeodSolve: 225.000 degrees, 22853.68 m from 39 N 95 W).
TEST_F(PosnOnKernel, AnotherProcesssDirectToIsFlownWithinTwoSeconds) {
  IOP_gps_state_data_type st{};
  st.fix = 3;
  st.posn[0] = LAT39;
  st.posn[1] = LON95W;
  st.alt = 320;
  st.gs = 80;
  st.trk = float(225 * M_PI / 180);   // at rest between renewals: no velocity vector
  EXPECT_LE(state_reaches_clients(st), 1500u);
  step(1100);   // the navigation task's first cycle with the position
  ASSERT_EQ(0, run(12));
  auto f32 = [](const uint8_t* p) {
    float v;
    memcpy(&v, p, 4);
    return v;
  };
  bool flown = false;
  for (uint32_t t = 0; t <= 2000 && !flown; t += 100) {
    step(100);
    ASSERT_EQ(0, run(13));
    const uint8_t* d = reinterpret_cast<const uint8_t*>(g_nav_rgn.data()) + HDR;
    flown = d[NAV_OFS_RTE_STATE] == 3 && std::fabs(f32(d + NAV_OFS_WPT_DST) - 22853.68f) < 1.0f;
  }
  ASSERT_TRUE(flown) << "the direct-to was not flown within 2 s";
  const uint8_t* d = reinterpret_cast<const uint8_t*>(g_nav_rgn.data()) + HDR;
  EXPECT_NEAR(225.0, std::remainder(f32(d + NAV_OFS_BRG) * 180 / M_PI, 360.0) + 360, 0.002);
  EXPECT_NEAR(225.0, std::remainder(f32(d + NAV_OFS_DTK) * 180 / M_PI, 360.0) + 360, 0.002);
  EXPECT_NEAR(0.0f, f32(d + NAV_OFS_XTK), 1.0f);
}

}  // namespace
