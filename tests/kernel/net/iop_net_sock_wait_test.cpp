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

// The set-up, made by the tasks themselves: the stack started, each owner's sockets taken, the
// waiter accepting on A and the peer connecting to it, the handshake delivered as the socket
// task delivers it.
uint32_t op_net_init(uint32_t, uint32_t) {
  iop_net_init();
  return 0;
}
uint32_t op_take_a_and_b(uint32_t, uint32_t) {
  g_h_a = IOP_pvg_sk_create_id(SOCK_A);
  g_h_b = IOP_pvg_sk_create_id(SOCK_B);
  return g_h_a && g_h_b ? 0 : 1;
}
uint32_t op_accept_a(uint32_t, uint32_t) { return static_cast<uint32_t>(IOP_pvg_sk_accept(g_h_a, nullptr, 5000)); }
uint32_t op_connect_peer(uint32_t, uint32_t) {
  g_h_peer = IOP_pvg_sk_create_id(SOCK_PEER);
  if (!g_h_peer) return 1;
  const int32_t r = IOP_pvg_sk_connect(g_h_peer, 0);
  iop_sk_step();
  return r == ERR_TIMEOUT ? 0 : 2;
}

uint32_t op_hold_b(uint32_t, uint32_t) { return tsk_sem_reserve_obj(&iop_sock[SOCK_B].sem, -1); }
uint32_t op_release_b(uint32_t, uint32_t) { return tsk_sem_release_obj(&iop_sock[SOCK_B].sem); }

class SockWaitTest : public CmdActorTest {
 protected:
  void SetUp() override {
    CmdActorTest::SetUp();
    ASSERT_NE(plat_simmem_map(MEM, 0x1000), nullptr);
  }
  // The pair connected over loopback.
  void connect_pair() {
    ASSERT_EQ(run(HOLDER, op_net_init), 0u);
    ASSERT_EQ(run(WAITER, op_take_a_and_b), 0u);
    post(WAITER, op_accept_a);
    ASSERT_TRUE(idle());
    ASSERT_EQ(run(SENDER, op_connect_peer), 0u);
    ASSERT_TRUE(finished(WAITER, 2));
    ASSERT_EQ(g_krnl_actor[WAITER].result.load(), 0u);
    ASSERT_EQ(under_lock([] { return iop_sock[SOCK_PEER].tcb.state; }), TCP_ESTAB);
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
  ASSERT_TRUE(finished(SENDER, 2));
  EXPECT_EQ(g_krnl_actor[SENDER].result.load(), 1u);
  // No tick has run: the wait ended on the change itself.
  ASSERT_TRUE(finished(WAITER, 3)) << "the wait missed the change made while it let go of its sockets";
  EXPECT_EQ(g_wait_result, 0);
  EXPECT_EQ(g_wait.result[0], 0);
  EXPECT_EQ(g_wait.result[1], ERR_WAIT_ABORT);
  EXPECT_EQ(g_wait_ended_at, t0);
  EXPECT_EQ(under_lock([] { return iop_sock_unread(&iop_sock[SOCK_A]); }), 1u);
}

}  // namespace
