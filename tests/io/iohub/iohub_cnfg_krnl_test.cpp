// The integrated unit's configuration on the kernel: I/O process B runs as process 8, a test task
// running under task id 3 (one of the two senders the process serves product 6 from) sends the
// configuration request 0x8013 naming a file on the RAM file system, and with hardware register
// 1 reading 1 (no unit attached) the chain ends DONE with the loaded record in the registry.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>

#include "fil_krnl.h"
#include "fil_pvg.h"
#include "hwm_hsdb_krnl.h"
#include "hwm_krnl.h"
#include "tsk_pvg.h"
#include "krnl_fixture.h"
#include "pxo_load_rqst.h"
#include "krnl_operator.h"
#include "reg_krnl.h"
#include "reg_pvg.h"
#include "sys_krnl.h"
#include "sys_pvg.h"
#include "utl_bytes.h"

extern "C" const char* __asan_default_options() { return "detect_odr_violation=1"; }

// The host's answers: hardware register 1 (request 19) reads 1, as in the trainer.
extern "C" uint32_t SIM_proc_rqst(uint32_t rqst) { return rqst == 19 ? 1 : 0; }

namespace {

constexpr uint32_t REC = 2428, TAG_PXO_1 = 6118;
const char MNGR_RGN[] = "/shr_mem/iohub_cnfg_mngr_intf.shr";

std::atomic<uint32_t> g_cmd{0};
std::atomic<int32_t> g_result{1};
uint32_t g_pair[2];
std::string g_rgn;
uint8_t g_rec[REC];

void operator_main() {
  serve_operator_cmds(g_cmd, g_result, [](uint32_t cmd) -> int32_t {
    switch (cmd) {
      case 1: return TSK_pvg_create_process("sys_iohub_b.exe", 0, g_pair);
      case 3: g_rgn = read_task_file(MNGR_RGN); return 0;
      case 4: return start_registry_as_integrity_task();
      case 5: return REG_read(TAG_PXO_1, g_rec, REC);
    }
    return 0;
  });
}

// The sender: on its start, the load request of product 6 with the file's name.
void sender_main() {
  for (;;)
    if (wait_task_event() & 0x200) pxo_load::send_rqst();
}

class PxoCnfgOnKernel : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    ASSERT_EQ(fil_vfs_init(), 0);
    sys_var_init();
    reg_state = REG_STATE_NONE;
    uint32_t pfd1 = 1;
    ASSERT_EQ(SYS_pvg_var_ctrl(SYS_VAR_SET_THIS_LRU, &pfd1), 0);
    hwm_hsdb_init();
    FIL_vfs_mkdir("/shr_mem", 0777);
    FIL_vfs_mkdir("/dev", 0x755);
    ASSERT_EQ(FIL_vfs_mkdir("/mnt/sys_nand0/usr", 0x755), 0);
    ASSERT_EQ(FIL_vfs_mkdir("/mnt/sys_nand0/usr/DEFAULT PROFILE", 0x755), 0);
    ASSERT_EQ(FIL_vfs_symlink("/mnt/sys_nand0/usr/DEFAULT PROFILE", "/symlinks/crnt_usr"), 0);
    op_desc_[0] = test_desc(operator_main, 40, "operator");
    op_desc_[0].cls = 2;
    op_hdr_ = test_hdr(17, 1, op_ids_, op_desc_);
    load(17, &op_hdr_);
    snd_desc_[0] = test_desc(sender_main, 35, "sender");
    snd_hdr_ = test_hdr(16, 1, snd_ids_, snd_desc_);
    load(16, &snd_hdr_);
    boot();
    start(1);
    start(3);
    ASSERT_TRUE(idle());
    ASSERT_EQ(run(4), 0);
  }
  int32_t run(uint32_t cmd) { return run_operator_cmd(g_cmd, g_result, cmd); }
  uint8_t mngr_state() {
    run(3);
    return g_rgn.size() > 12 ? static_cast<uint8_t>(g_rgn[12]) : 0xFF;
  }

 private:
  int32_t op_ids_[1] = {1};
  tsk_desc_type op_desc_[1];
  tsk_hdr_type op_hdr_;
  int32_t snd_ids_[1] = {3};
  tsk_desc_type snd_desc_[1];
  tsk_hdr_type snd_hdr_;
};

TEST_F(PxoCnfgOnKernel, ALoadRequestFromTask3EndsDoneWithTheRecordInTheRegistry) {
  ASSERT_TRUE(pxo_load::write_file());
  ASSERT_EQ(run(1), 0);
  for (uint32_t t = 0; t < 3000 && TSK_pvg_proc_status(8) != 5; t += 100) step(100);
  ASSERT_EQ(5u, TSK_pvg_proc_status(8));
  step(500);
  krnl_host_send(3, 0x200);
  uint8_t st = 0xFF;
  for (uint32_t t = 0; t < 5000; t += 25) {
    step(25);
    st = mngr_state();
    if (st == 7 || st == 8) break;
  }
  EXPECT_EQ(7, st) << "the chain ends DONE";
  ASSERT_EQ(0, run(5));
  EXPECT_EQ(2, g_rec[22]);
  EXPECT_EQ(1, g_rec[24 + 8]);
  EXPECT_EQ(9, g_rec[24 + 9]);
  EXPECT_EQ(1, g_rec[1228]);
}

}  // namespace
