// The network file server on the kernel: the kernel's weak reference binds its process header,
// the create call of "sys_netshare.exe" starts process 27 with its client task 46, which starts
// the server task 47; the server listens on its six sockets and, with the shipped settings,
// nothing connects out on the client rows.
#include <gtest/gtest.h>

#include <atomic>

#include "fil_krnl.h"
#include "fil_pvg.h"
#include "iop_net_pvg.h"
#include "krnl_fixture.h"
#include "krnl_operator.h"
#include "net_krnl.h"
#include "sys_krnl.h"
#include "tsk_proc_hdrs.h"
#include "utl_err.h"

extern "C" const char* __asan_default_options() { return "detect_odr_violation=1"; }

namespace {

std::atomic<uint32_t> g_cmd{0};
std::atomic<int32_t> g_result{1};
uint32_t g_pair[2];

void operator_main() {
  serve_operator_cmds(g_cmd, g_result, [](uint32_t cmd) -> int32_t {
    if (cmd == 1) return TSK_pvg_create_process("sys_netshare.exe", 0, g_pair);
    if (cmd == 27) return TSK_pvg_kill_process(27, 1, 0, nullptr);
    return 0;
  });
}

class NetshareOnKernel : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    ASSERT_EQ(fil_vfs_init(), 0);
    sys_var_init();
    iop_net_init();
    op_desc_[0] = test_desc(operator_main, 40, "operator");
    op_desc_[0].cls = 2;
    op_hdr_ = test_hdr(17, 1, op_ids_, op_desc_);
    load(17, &op_hdr_);
    boot();
    start(1);
    ASSERT_TRUE(idle());
  }
  int32_t run(uint32_t cmd) { return run_operator_cmd(g_cmd, g_result, cmd); }
  bool runs_within(uint32_t proc, uint32_t ms) {
    for (uint32_t t = 0; t < ms && TSK_pvg_proc_status(proc) != 5; t += 100) step(100);
    return TSK_pvg_proc_status(proc) == 5;
  }
  static int32_t sock_state(uint32_t n, IOP_sk_net_stat_type* st) { return IOP_pvg_net_stat(n, 0, st); }

 private:
  int32_t op_ids_[1] = {1};
  tsk_desc_type op_desc_[1];
  tsk_hdr_type op_hdr_;
};

TEST_F(NetshareOnKernel, ServerListensOnSixSocketsAndNothingConnectsOut) {
  ASSERT_NE(&tsk_netshare_hdr, nullptr) << "the kernel's reference to the file server's header is not bound";
  EXPECT_EQ(tsk_netshare_hdr.tsk_cnt, 2u);
  EXPECT_EQ(tsk_netshare_hdr.descs[0].cpu_share, 290u);
  EXPECT_EQ(tsk_netshare_hdr.descs[1].period, 1000u);
  ASSERT_EQ(run(1), 0);
  EXPECT_EQ(g_pair[0], 27u);
  EXPECT_EQ(g_pair[1], 46u);
  ASSERT_TRUE(runs_within(27, 3000));
  step(2000);   // the server task's first rounds
  for (uint32_t n = 4; n <= 9; ++n) {
    IOP_sk_net_stat_type st{};
    ASSERT_EQ(sock_state(n, &st), 0) << "socket " << n;
    EXPECT_EQ(st.status.owner, 47u) << "socket " << n;
    EXPECT_TRUE(st.status.status & IOP_SK_CONNECTING) << "socket " << n << " listens";
    EXPECT_EQ(st.local.port, 0xBD01) << "port 445";
  }
  for (uint32_t n = 0; n <= 3; ++n) {
    IOP_sk_net_stat_type st{};
    EXPECT_EQ(sock_state(n, &st), ERR_BAD_HNDL) << "client socket " << n << " was taken";
  }
  // Ended by a fault and restarted, the server takes its sockets back.
  ASSERT_EQ(run(27), 0);
  step(500);
  ASSERT_TRUE(runs_within(27, 3000));
  step(2000);
  IOP_sk_net_stat_type st{};
  ASSERT_EQ(sock_state(9, &st), 0);
  EXPECT_TRUE(st.status.status & IOP_SK_CONNECTING);
}

}  // namespace
