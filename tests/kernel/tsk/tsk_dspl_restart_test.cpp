// The display restart of a unit-model change: the display processes killed and created again in
// their order for the new model, only in the normal and demo modes of a started system, and task
// 0's look at the unit-model register, which asks the process manager and never waits itself.
#include <atomic>
#include <vector>

#include "krnl_fixture.h"
#include "sim_fake_intf.h"
#include "sim_host.h"
#include "sys_pvg.h"
#include "tsk_krnl.h"

namespace {

TaskLog g_starts;   // the process index of every start event, in order
std::atomic<int32_t> g_done{0};
std::atomic<uint32_t> g_mode{0};
std::atomic<uint32_t> g_model{30};

template <int Idx>
void display_main() {
  for (;;) {
    uint32_t bits = 0;
    SYS_enter_krnl();
    TSK_pvg_wait_evnt(&bits);
    SYS_exit_krnl();
    if (bits & TSK_EVNT_START) g_starts.add(Idx);
  }
}

// The operator task: creates the display processes (bit 0x200) or runs the restart (0x400).
void operator_main() {
  for (;;) {
    uint32_t bits = 0;
    SYS_enter_krnl();
    TSK_pvg_wait_evnt(&bits);
    SYS_exit_krnl();
    uint32_t pair[2];
    if (bits & 0x200)
      for (const char* image : {"sys_cdp_mngr.exe", "sys_mpm.exe", "sys_cdp_sts.exe", "sys_cdp_mfd.exe", "sys_cdp_eis_d.exe"})
        TSK_pvg_create_process(image, 0, pair);
    if (bits & 0x400) tsk_proc_dspl_restart(g_mode.load());
    g_done = 1;
  }
}

const int32_t MNGR_IDS[] = {8}, MFD_IDS[] = {5}, EIS_IDS[] = {6}, STS_IDS[] = {12}, PFD_IDS[] = {7}, MPM_IDS[] = {30};
const tsk_desc_type MNGR_DESCS[] = {test_desc(display_main<1>, 60, "CDP MNGR")};
const tsk_desc_type MFD_DESCS[] = {test_desc(display_main<2>, 60, "CDP MFD")};
const tsk_desc_type EIS_DESCS[] = {test_desc(display_main<4>, 60, "CDP EIS")};
const tsk_desc_type STS_DESCS[] = {test_desc(display_main<7>, 60, "CDP_sts")};
const tsk_desc_type PFD_DESCS[] = {test_desc(display_main<10>, 60, "CDP PFD")};
const tsk_desc_type MPM_DESCS[] = {test_desc(display_main<13>, 60, "MPM")};

}  // namespace

// The display processes' headers, linked by the kernel through its weak references.
extern "C" {
extern const tsk_hdr_type tsk_cdp_mngr_hdr = {TSK_HDR_MAGIC, 1, 1, 8, MNGR_IDS, MNGR_DESCS, "8.20au", "TEST", "CDP MNGR"};
extern const tsk_hdr_type tsk_app_hdr = {TSK_HDR_MAGIC, 2, 1, 5, MFD_IDS, MFD_DESCS, "8.20au", "TEST", "CDP MFD"};
extern const tsk_hdr_type tsk_cdp_eis_d_hdr = {TSK_HDR_MAGIC, 4, 1, 6, EIS_IDS, EIS_DESCS, "8.20au", "TEST", "CDP EIS"};
extern const tsk_hdr_type tsk_cdp_sts_hdr = {TSK_HDR_MAGIC, 7, 1, 12, STS_IDS, STS_DESCS, "8.20au", "TEST", "CDP_sts"};
extern const tsk_hdr_type tsk_cdp_pfd_hdr = {TSK_HDR_MAGIC, 10, 1, 7, PFD_IDS, PFD_DESCS, "8.20au", "TEST", "CDP PFD"};
extern const tsk_hdr_type tsk_mpm_hdr = {TSK_HDR_MAGIC, 13, 1, 30, MPM_IDS, MPM_DESCS, "8.20au", "TEST", "MPM"};
}

namespace {

uint32_t answer_model(uint32_t rqst) { return rqst == SIM_RQST_UNIT_MODEL ? g_model.load() : 0; }

void set_var(uint32_t number, uint32_t value) {
  uint32_t v = value;
  SYS_pvg_var_ctrl(number, &v);
}

class DsplRestartTest : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    g_starts.clear();
    boot_with_operator(operator_main);
  }
  void TearDown() override {
    sim_fake_rqst_set(nullptr);
    KernelTest::TearDown();
  }
  // Runs one operator command to its end, stepping time while the loader and the kills work.
  void run(uint32_t bits) {
    g_done = 0;
    send(1, bits);
    for (int i = 0; i < 12000 && g_done.load() == 0; ++i) step(1);
    ASSERT_EQ(g_done.load(), 1);
    ASSERT_TRUE(idle());
  }
  void system(uint32_t state, uint32_t mode, uint32_t unit) {
    set_var(SYS_VAR_SET_STATE, state);
    set_var(SYS_VAR_SET_MODE, mode);
    set_var(SYS_VAR_SET_THIS_LRU, unit);
  }
  std::vector<int> starts() const { return std::vector<int>(g_starts.v, g_starts.v + g_starts.n.load()); }
};

TEST_F(DsplRestartTest, AMultiFunctionDisplayRestartsItsProcessesInTheirOrder) {
  system(2, SYS_NORMAL, 4);
  run(0x200);
  ASSERT_EQ(starts(), (std::vector<int>{1, 13, 7, 2, 4}));
  g_starts.clear();
  g_mode = 2;
  run(0x400);
  EXPECT_EQ(starts(), (std::vector<int>{1, 13, 7, 2, 4}));
  EXPECT_EQ(TSK_pvg_proc_status(10), TSK_PROC_NEVER);
  for (uint32_t idx : {1u, 2u, 4u, 7u, 13u}) EXPECT_EQ(TSK_pvg_proc_status(idx), TSK_PROC_LOADED) << idx;
  uint8_t engn = 9;
  SYS_pvg_var_ctrl(SYS_VAR_ENGN_ON, &engn);
  EXPECT_EQ(engn, 2);
}

TEST_F(DsplRestartTest, AFlightDisplayGetsItsOwnProcessesAndSystemStateOneAllThree) {
  struct {
    uint32_t state, unit;
    std::vector<int> created;
  } cases[] = {
      {2, 1, {1, 13, 7, 10}},       // a flight display: no multi-function or engine display
      {1, 4, {1, 13, 7, 4, 10}},    // system state 1: engine and flight display, no map
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.unit);
    system(c.state, SYS_NORMAL, c.unit);
    g_starts.clear();
    g_mode = 0;
    run(0x400);
    EXPECT_EQ(starts(), c.created);
    // Leave nothing loaded for the next case.
    system(2, SYS_NORMAL, 4);
    for (uint32_t idx : {10u, 1u, 2u, 7u, 4u, 13u}) TSK_pvg_kill_process(idx, 0, 0, nullptr);
    step(10);
    ASSERT_TRUE(idle());
  }
}

TEST_F(DsplRestartTest, OnlyAStartedSystemInTheNormalOrDemoModeRestarts) {
  struct {
    uint32_t state, mode;
  } cases[] = {{0, SYS_NORMAL}, {2, SYS_CONFIG}, {2, SYS_TEST}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    system(c.state, c.mode, 4);
    g_starts.clear();
    run(0x400);
    EXPECT_TRUE(starts().empty());
  }
  system(2, SYS_SIMULATOR, 4);
  run(0x400);
  EXPECT_EQ(starts(), (std::vector<int>{1, 13, 7, 2, 4}));
}

// Task 0 only looks: the first look notes the model, a change asks the process manager with mode
// 2 for model 29 and 0 for any other.
TEST_F(DsplRestartTest, TheUnitModelWatchAsksOnAChangeOnly) {
  sim_fake_rqst_set(answer_model);
  int32_t last = -1;
  g_model = 30;
  EXPECT_FALSE(tsk_unit_model_watch(&last));
  EXPECT_EQ(last, 30);
  EXPECT_FALSE(tsk_unit_model_watch(&last));
  g_model = 29;
  EXPECT_TRUE(tsk_unit_model_watch(&last));
  EXPECT_EQ(last, 29);
  g_model = 18;
  EXPECT_TRUE(tsk_unit_model_watch(&last));
}

}  // namespace
