// The integrity task's start sequence: the system mode and display size it decides, the order
// in which it starts the kernel's tasks, and the mode a held key cannot change when the test
// register is set.
#include <cstring>

#include "hwm_krnl.h"
#include "krnl_fixture.h"
#include "plat_simmem.h"
#include "reg_pvg.h"
#include "sim_fake_intf.h"
#include "sys_arfrm_cnfg.h"
#include "sys_krnl.h"
#include "tsk_krnl.h"

// The host's request task is started by the host's request call.
extern "C" uint32_t SIM_rqst_init(void) { return TSK_pvg_send_evnt(52, TSK_EVNT_START); }

namespace {

TEST(SysStart, SystemModeFromTheTestRegisterThePowerUpKeysAndTheDemoRegister) {
  const uint32_t none[3] = {0, 0, 0}, cnfg0[3] = {1u << 26, 0, 0}, cnfg1[3] = {0, 1u << 21, 0},
                 other[3] = {1u << 25, 1u << 20, 0xFFFFFFFFu};
  struct {
    const uint32_t* keys;
    int32_t test, demo;
    SYS_mode_t8 mode;
  } const rows[] = {
      {none, 0, 0, SYS_NORMAL},  {none, 0, 1, SYS_SIMULATOR}, {cnfg0, 0, 0, SYS_CONFIG}, {cnfg1, 0, 1, SYS_CONFIG},
      {cnfg0, 1, 1, SYS_TEST},   {cnfg1, 1, 0, SYS_TEST},     {none, 1, 0, SYS_TEST},    {other, 0, 0, SYS_NORMAL},
  };
  for (const auto& r : rows)
    EXPECT_EQ(sys_integrity_mode(r.keys, r.test, r.demo), r.mode) << r.keys[0] << " " << r.keys[1] << " " << r.test;
}

TEST(SysStart, DisplaySizeOfTheUnitModel) {
  struct {
    uint32_t model;
    uint8_t ftr85, size;
  } const rows[] = {
      {18, 0, 1}, {19, 0, 1}, {20, 0, 1}, {30, 0, 1}, {31, 0, 1}, {18, 1, 0}, {31, 1, 0}, {29, 0, 2},
      {45, 1, 2}, {46, 0, 2}, {47, 0, 2}, {0, 0, 0},  {1, 0, 0},  {21, 0, 0}, {28, 1, 0},
  };
  for (const auto& r : rows) EXPECT_EQ(sys_integrity_dspl_size(r.model, r.ftr85), r.size) << r.model;
}

// Every task the start sequence starts, in the order it ran.
TaskLog g_started;
uint32_t g_test_reg;

void recorder() {
  uint32_t s = tsk_lock();
  int id = static_cast<int>(tsk_running()->id);
  tsk_unlock(s);
  g_started.add(id);
  uint32_t bits;
  for (;;) TSK_pvg_wait_evnt(&bits);
}

uint32_t host(uint32_t rqst) {
  if (rqst == 22) return g_test_reg;   // the test-mode input
  if (rqst == 16) return 29;           // unit model
  return 0;
}

class StartTest : public KernelTest {
 protected:
  StartTest() { run_start_ = true; }
  void SetUp() override {
    g_started.clear();
    g_test_reg = 1;
    sim_fake_rqst_set(host);
    // A power-up key state that asks for the configuration mode.
    auto* mem = static_cast<uint8_t*>(plat_simmem_map(0x5D000000u, 4096));
    memset(mem, 0, 4096);
    SIM_intf = reinterpret_cast<sim_intf_blk*>(mem);
    auto* keys = reinterpret_cast<sim_key_blk*>(mem + 256);
    SIM_intf->key_blk = plat_simmem_addr(keys);
    keys->keys[0] = 1u << 26;
    hwm_keys_init();
    sys_arfrm_cnfg_reset();
    KernelTest::SetUp();
    // The tasks the sequence starts only note that they ran, at once: ahead of every other task.
    uint32_t s = tsk_lock();
    for (uint32_t id : {25u, 48u, 24u, 52u, 22u, 21u, 23u, 37u}) {
      tsk_desc_tbl[id].entry = recorder;
      tsk_desc_tbl[id].prio = 10;
      tsk_desc_tbl[id].ovr_prio = 60;
      tsk_create_tcb(id);
    }
    tsk_unlock(s);
  }
  void TearDown() override {
    KernelTest::TearDown();
    SIM_intf = nullptr;
    sim_fake_rqst_set(nullptr);
  }
  // Runs ticks until the sequence is in its one-second loop.
  bool run_to_loop() {
    for (int t = 0; t < 60000; ++t) {
      if (sys_integrity_step() == 20 && idle()) return true;
      if (!idle()) return false;
      tsk_win_step_ticks(1);
    }
    return false;
  }
};

TEST_F(StartTest, TasksStartInOrderAndTheTestRegisterGivesTheTestModeWhateverKeysAreHeld) {
  boot();
  ASSERT_TRUE(run_to_loop()) << "stopped at step " << sys_integrity_step();
  std::vector<int> order(g_started.v, g_started.v + std::min(g_started.n.load(), 256));
  // Without a system flash the flash manager (21) is not started.
  EXPECT_EQ(order, (std::vector<int>{25, 48, 24, 52, 22, 23, 37}));
  EXPECT_EQ(SYS_get_mode(), SYS_TEST);
  EXPECT_EQ(SYS_get_dspl_size(), 2);
  // The airframe cache was loaded with the factory aircraft type.
  ASSERT_NE(iop_arfrm_cnfg, nullptr);
  EXPECT_EQ(iop_arfrm_cnfg[0], 38);
  EXPECT_EQ(reg_state, REG_STATE_READY);
  // Without a configuration module no registry backups.
  EXPECT_EQ(sys_usr_reg_bkup_enbl(), 0);
}

TEST_F(StartTest, WithoutTheTestRegisterTheHeldKeysGiveTheConfigurationMode) {
  g_test_reg = 0;
  boot();
  ASSERT_TRUE(run_to_loop()) << "stopped at step " << sys_integrity_step();
  EXPECT_EQ(SYS_get_mode(), SYS_CONFIG);
}

}  // namespace
