// The map task process on the kernel: the kernel's reference to its header binds, process 13
// runs with its three tasks and the map region of 1 MB, and a display task's requests reach the
// request task through the kernel's synchronous requests and come back with their replies.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>

#include "fil_krnl.h"
#include "fil_pvg.h"
#include "krnl_boot.h"
#include "krnl_fixture.h"
#include "krnl_operator.h"
#include "reg_krnl.h"
#include "sys_krnl.h"
#include "sys_pvg.h"
#include "tsk_krnl.h"
#include "tsk_pvg.h"
#include "tsk_proc_hdrs.h"
#include "utl_bytes.h"

extern "C" const char* __asan_default_options() { return "detect_odr_violation=1"; }

namespace {

constexpr uint32_t RGN_HDR = 12;

std::atomic<uint32_t> g_cmd{0};
std::atomic<int32_t> g_result{1};
uint32_t g_pair[2];
std::string g_rgn;
uint8_t g_msg[148];
uint32_t g_msg_len;
uint8_t g_rply[140];
tsk_reply_type g_reply;

void operator_main() {
  serve_operator_cmds(g_cmd, g_result, [](uint32_t cmd) -> int32_t {
    switch (cmd) {
      case 1: return TSK_pvg_create_process("sys_mpm.exe", 0, g_pair);
      case 2: g_rgn = read_task_file("/shr_mem/mpm_intf.shr"); return 0;
      case 3: return start_registry_as_integrity_task();
      case 5: {
        uint8_t type = 0;   // a configured airframe, as the unit's configuration leaves it
        return REG_write(6011, &type, 1);
      }
      case 6: return static_cast<int32_t>(TSK_pvg_reserve_smphr(38, -1));   // slot 1's lock
      case 7: return static_cast<int32_t>(TSK_pvg_release_smphr(38));
      case 4: {
        g_reply = {g_rply, sizeof g_rply, -1};
        tsk_rqst_type rq{g_msg, g_msg_len, &g_reply, 300, TSK_MODE_RQST};
        return static_cast<int32_t>(TSK_pvg_send_msg_ex(33, &rq));
      }
    }
    return 0;
  });
}

class MpmOnKernel : public KernelTest {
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
    // The operator of class 2 may write the airframe items, as the configuration does.
    op_desc_[0] = test_desc(operator_main, 40, "operator");
    op_desc_[0].cls = 2;
    op_hdr_ = test_hdr(17, 1, OP_IDS, op_desc_, "operator");
    load(17, &op_hdr_);
    boot();
    start(1);
    ASSERT_TRUE(idle());
    ASSERT_EQ(run(3), 0);
    ASSERT_EQ(run(5), 0);
  }
  int32_t run(uint32_t cmd) { return run_operator_cmd(g_cmd, g_result, cmd); }
  // Creates process 13 and steps the clock past its start-up: the status is 5 at once, then the
  // request task waits 400 x 100 ms for the aviation database, which this kernel has not, before
  // it starts the drawing task and takes requests.
  bool started() {
    ok_ = run(1) == 0 && g_pair[0] == 13 && g_pair[1] == 33;
    step(100);
    status_early_ = TSK_pvg_proc_status(13);
    step(40500);
    return ok_ && TSK_pvg_proc_status(13) == 5;
  }
  uint32_t status_early_ = 0;
  static constexpr int32_t OP_IDS[] = {1};
  tsk_desc_type op_desc_[1];
  tsk_hdr_type op_hdr_;
  int32_t rqst(const std::initializer_list<uint8_t>& bytes) {
    memset(g_msg, 0, sizeof g_msg);
    size_t i = 0;
    for (uint8_t b : bytes) g_msg[i++] = b;
    g_msg_len = static_cast<uint32_t>(i);
    int32_t r = run(4);
    step(20);
    return r;
  }
  using kf_bytes = std::basic_string<uint8_t>;
  kf_bytes reply() const { return kf_bytes(g_rply, g_rply + g_reply.size); }
  bool ok_ = false;
};

TEST_F(MpmOnKernel, ProcessThirteenRunsItsThreeTasksAndMakesTheMapRegion) {
  ASSERT_NE(&tsk_mpm_hdr, nullptr) << "the kernel's reference to the map process's header is not bound";
  ASSERT_TRUE(started());
  EXPECT_EQ(status_early_, 5u) << "the status comes before the wait for the aviation database";
  const tsk_proc_rec_type& p = tsk_proc[13];
  EXPECT_STREQ(p.hdr.name, "MPM APP");
  ASSERT_EQ(tsk_proc_task_count(p), 3u);
  EXPECT_EQ(p.ids[0], 34);
  EXPECT_EQ(p.ids[1], 33);
  EXPECT_EQ(p.ids[2], 38);
  ASSERT_EQ(run(2), 0);
  EXPECT_EQ(g_rgn.size(), RGN_HDR + 0x100000u);
}

TEST_F(MpmOnKernel, RequestsAreAnsweredThroughTheKernel) {
  ASSERT_TRUE(started());
  EXPECT_EQ(rqst({0x09, 0x80, 0, 0, 0, 1, 0, 0, 9, 0, 0, 0}), 0);   // open: slot 0, client 1, owner 9
  EXPECT_EQ(g_reply.result, 0);
  EXPECT_EQ(reply(), (kf_bytes{0, 8}));
  EXPECT_EQ(rqst({0x03, 0x80, 0, 0, 6, 8}), 0);   // the fuel reserve time
  EXPECT_EQ(reply(), (kf_bytes{0x8C, 0x0A, 0, 0}));
  EXPECT_EQ(rqst({0x06, 0x80, 0, 0, 7, 0, 8, 0}), 0);   // declutter step
  EXPECT_EQ(reply(), (kf_bytes{0xFF}));
  EXPECT_EQ(rqst({0x02, 0x80, 0, 0}), 0);   // no such request: answered 3, the process runs on
  EXPECT_EQ(g_reply.result, 3);
  step(1000);
  EXPECT_EQ(TSK_pvg_proc_status(13), 5u);
  EXPECT_EQ(tsk_proc[13].restarts, 0u);
}

// Holder of a kernel semaphore: its task id, -1 when free.
int32_t smphr_holder(uint32_t n) {
  return under_lock([n] {
    const tsk_tcb_type* o = tsk_smphr[n].wq.owner;
    return o ? static_cast<int32_t>(o - tsk_tcb) : -1;
  });
}

// A redraw request while the drawing task is inside a drawing restarts the drawing task. Here
// the drawing holds slot 1's picture lock 36 and waits for the slot lock 38, which the operator
// holds: the restart takes effect once that wait ends, and the kernel's end of the old instance
// frees both locks, so the new instance takes them again without a fault and draws the view.
TEST_F(MpmOnKernel, ARestartInsideADrawingLeavesTheSlotLocksFree) {
  ASSERT_TRUE(started());
  ASSERT_EQ(rqst({0x09, 0x80, 0, 0, 1, 1, 0, 0, 9, 0, 0, 0}), 0);   // open: slot 1, client 1, owner 9
  ASSERT_EQ(reply(), (kf_bytes{0, 8}));
  ASSERT_EQ(rqst({0x06, 0x80, 0, 0, 3, 0, 8, 0, 0, 0, 0, 0, 0, 200, 0, 100, 0}), 0);   // geometry 200 x 100
  ASSERT_EQ(rqst({0x05, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8}), 0);                   // configure: navigation map
  ASSERT_EQ(run(6), 0);
  ASSERT_EQ(rqst({0x06, 0x80, 0, 0, 4, 0, 8}), 0);   // enable: the first drawing
  step(50);
  EXPECT_EQ(smphr_holder(36), 34) << "the drawing task is inside its drawing";
  const uint32_t restarts = tsk_proc[13].restarts;
  rqst({0x06, 0x80, 0, 0, 4, 0, 8});   // a new request restarts it (not answered in time here)
  EXPECT_EQ(smphr_holder(36), 34);
  EXPECT_EQ(under_lock([] { return tsk_tcb[33].state; }), TSK_ST_TSK_END) << "the request task waits for the end";
  ASSERT_EQ(run(7), 0);   // the old instance's wait ends, and so does the instance
  step(200);
  EXPECT_EQ(smphr_holder(36), -1);
  EXPECT_EQ(smphr_holder(38), -1);
  ASSERT_EQ(rqst({0x06, 0x80, 0, 0, 0, 0, 8}), 0);   // update: the new instance's drawing is composed
  EXPECT_EQ(reply(), (kf_bytes{1}));
  EXPECT_EQ(TSK_pvg_proc_status(13), 5u);
  EXPECT_EQ(tsk_proc[13].restarts, restarts) << "no fault of the map process";
}

}  // namespace
