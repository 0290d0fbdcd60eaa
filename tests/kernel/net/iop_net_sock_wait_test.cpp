// Socket waits of scheduled tasks: a status change made while the waiter lets go of its sockets
// (a better task handed one of their semaphores runs at once) ends the wait without waiting for
// the wait's next look.
#include <cstring>

#include "iop_net_sock_krnl.h"
#include "krnl_actor.h"
#include "krnl_fixture.h"
#include "net_krnl.h"
#include "plat_simmem.h"
#include "tsk_krnl.h"
#include "utl_err.h"

namespace {

constexpr uint32_t MEM = 0x5E600000u;
// The loopback pair 13 (task 50, port 50033) and 12 (task 51, port 60033), and socket 11 of task 50.
constexpr uint32_t WAITER = 50, SENDER = 51, HOLDER = 49;
constexpr uint32_t SOCK_A = 13, SOCK_PEER = 12, SOCK_B = 11;

uint32_t g_h_a, g_h_b, g_h_peer;
IOP_sk_wait_type g_wait;
int32_t g_wait_result;
uint32_t g_wait_ended_at;

// Waits for socket A to become readable, with socket B (closed, waiting for nothing) beside it.
uint32_t op_wait_a_and_b(uint32_t, uint32_t) {
  g_wait = IOP_sk_wait_type{};
  g_wait.count = 2;
  g_wait.handle[0] = g_h_a;
  g_wait.wanted[0] = IOP_SK_READABLE;
  g_wait.alive[0] = IOP_SK_RX_OPEN;
  g_wait.handle[1] = g_h_b;
  g_wait.wanted[1] = IOP_SK_READABLE;
  g_wait.alive[1] = IOP_SK_CLOSED;
  g_wait.timeout = 5000;
  g_wait_result = IOP_pvg_sk_wait_for_status(&g_wait);
  g_wait_ended_at = TSK_pvg_get_timer();
  return 0;
}

// Sends one byte from the peer; the loopback delivery at the end of the call gives it to socket A.
uint32_t op_send_one(uint32_t, uint32_t) {
  static_cast<uint8_t*>(plat_simmem_ptr(MEM))[0] = 0x5A;
  IOP_sk_xfer_type x{MEM, 1, IOP_SK_PUSH, 1000};
  return static_cast<uint32_t>(IOP_pvg_sk_send_swi(g_h_peer, &x));
}

uint32_t op_hold_b(uint32_t, uint32_t) { return tsk_sem_reserve_obj(&iop_sock[SOCK_B].sem, -1); }
uint32_t op_release_b(uint32_t, uint32_t) { return tsk_sem_release_obj(&iop_sock[SOCK_B].sem); }

class SockWaitTest : public CmdActorTest {
 protected:
  void SetUp() override {
    CmdActorTest::SetUp();
    ASSERT_NE(plat_simmem_map(MEM, 0x1000), nullptr);
  }
  void TearDown() override {
    iop_sk_act_as(-1);
    CmdActorTest::TearDown();
  }
  // The pair connected over loopback, made from the host side as the sockets' owners.
  void connect_pair() {
    iop_net_init();
    iop_sk_act_as(static_cast<int32_t>(SENDER));
    g_h_peer = IOP_pvg_sk_create_id(SOCK_PEER);
    iop_sk_act_as(static_cast<int32_t>(WAITER));
    g_h_a = IOP_pvg_sk_create_id(SOCK_A);
    g_h_b = IOP_pvg_sk_create_id(SOCK_B);
    ASSERT_NE(g_h_peer, 0u);
    ASSERT_NE(g_h_a, 0u);
    ASSERT_NE(g_h_b, 0u);
    EXPECT_EQ(IOP_pvg_sk_accept(g_h_a, nullptr, 0), ERR_TIMEOUT);
    iop_sk_act_as(static_cast<int32_t>(SENDER));
    EXPECT_EQ(IOP_pvg_sk_connect(g_h_peer, 0), ERR_TIMEOUT);
    iop_sk_act_as(-1);
    iop_sk_step();
    ASSERT_EQ(iop_sock[SOCK_A].tcb.state, TCP_ESTAB);
    ASSERT_EQ(iop_sock[SOCK_PEER].tcb.state, TCP_ESTAB);
  }
};

tsk_desc_type actor(uint8_t prio, const char* name) { return test_desc(krnl_cmd_actor_main, prio, name); }

TEST_F(SockWaitTest, DataDeliveredWhileTheWaiterLetsGoOfItsSocketsEndsTheWaitAtOnce) {
  static const int32_t ids[] = {int32_t(WAITER), int32_t(SENDER), int32_t(HOLDER)};
  static const tsk_desc_type descs[] = {actor(50, "waiter"), actor(10, "sender"), actor(60, "holder")};
  tsk_hdr_type h = test_hdr(9, 3, ids, descs);
  load(9, &h);
  boot();
  for (uint32_t id : ids) start(id);
  ASSERT_TRUE(idle());
  ASSERT_NO_FATAL_FAILURE(connect_pair());

  // The waiter holds socket A and waits for socket B's semaphore, which the holder has.
  ASSERT_EQ(run(HOLDER, op_hold_b), TSK_OK);
  post(WAITER, op_wait_a_and_b);
  ASSERT_TRUE(idle());
  ASSERT_EQ(TSK_pvg_get_run_state(WAITER), TSK_ST_SMPHR);
  // The sender's delivery waits for socket A's semaphore.
  post(SENDER, op_send_one);
  ASSERT_TRUE(idle());
  ASSERT_EQ(TSK_pvg_get_run_state(SENDER), TSK_ST_SMPHR);
  const uint32_t t0 = TSK_pvg_get_timer();
  // B released: the waiter finds nothing yet and lets go of A on its way into the wait; the
  // sender, handed A, runs first and makes it readable.
  ASSERT_EQ(run(HOLDER, op_release_b), TSK_OK);
  ASSERT_TRUE(finished(SENDER, 1));
  EXPECT_EQ(g_krnl_actor[SENDER].result.load(), 1u);
  // No tick has run: the wait ended on the change itself.
  ASSERT_TRUE(finished(WAITER, 1)) << "the wait missed the change made while it let go of its sockets";
  EXPECT_EQ(g_wait_result, 0);
  EXPECT_EQ(g_wait.result[0], 0);
  EXPECT_EQ(g_wait.result[1], ERR_WAIT_ABORT);
  EXPECT_EQ(g_wait_ended_at, t0);
  EXPECT_EQ(iop_sock_unread(&iop_sock[SOCK_A]), 1u);
}

}  // namespace
