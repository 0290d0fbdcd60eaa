// Kernel boot and time driving for tests.
#include "krnl_fixture.h"

#include <cstring>
#include <ctime>

#include "mem_krnl.h"
#include "plat_thread.h"
#include "sim_fake_host.h"

void KernelTest::SetUp() {
  g_fake_timescale = 0;
  plat_own_code_add(reinterpret_cast<const void*>(&test_desc));
  ASSERT_EQ(mem_init(MEM_DESC_OFFSET, MEM_RAM_SIZE), 0);
  tsk_reset();
  tsk_load_hdr(0, &tsk_krnl_hdr);
  if (!run_start_) krnl_hold_start();
}

void KernelTest::TearDown() {
  TSK_win_shutdown();
  TSK_sch_running = 0;   // as the host does after shutting the kernel down
  // No task runs any more: the host thread, which asks the running task for its privilege
  // class, must not go on with the last one's in the tests that follow.
  tsk_rdy_head = nullptr;
}

void KernelTest::load(uint32_t idx, const tsk_hdr_type* hdr) { tsk_load_hdr(idx, hdr); }

void KernelTest::boot() {
  if (booted_) return;
  booted_ = true;
  tsk_boot_dispatch();
  // The background task marks the scheduler running before it starts task 42: settled means
  // after that start as well.
  ASSERT_TRUE(eventually([](void*) {
    return under_lock([] { return !tsk_desc_used[42] || tsk_tcb[42].state != TSK_ST_CREATED; });
  }, nullptr));
  ASSERT_TRUE(idle());
}

void KernelTest::boot_with_operator(tsk_entry_type body) {
  op_descs_[0] = test_desc(body, 40, "operator");
  op_hdr_ = test_hdr(17, 1, op_ids_, op_descs_);
  load(17, &op_hdr_);
  boot();
  start(1);
  ASSERT_TRUE(idle());
}

void KernelTest::send(uint32_t id, uint32_t bits) { krnl_host_send(id, bits); }

void KernelTest::step(uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) {
    tsk_win_step_ticks(1);
    ASSERT_TRUE(idle()) << "tasks did not settle after tick " << i;
  }
}

bool KernelTest::idle() {
  return eventually([](void*) { return krnl_only_background_ready(); }, nullptr);
}

bool reaches(const std::atomic<int>& counter, int n) {
  struct W {
    const std::atomic<int>* c;
    int n;
  } w{&counter, n};
  return eventually([](void* p) {
    auto* x = static_cast<W*>(p);
    return x->c->load() >= x->n;
  }, &w);
}

bool eventually(bool (*pred)(void*), void* arg) {
  for (int i = 0; i < 100000; ++i) {   // at most about ten seconds
    if (pred(arg)) return true;
    struct timespec ts{0, 100000};
    nanosleep(&ts, nullptr);
  }
  return pred(arg);
}
