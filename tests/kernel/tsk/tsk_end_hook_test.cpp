// End hooks of task libraries: a task's own hook runs once on its own thread when the thread
// ends, and the process-end hooks run once each, the last registered first.
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "krnl_fixture.h"
#include "tsk_pvg.h"

namespace {

std::atomic<int> g_hook_runs{0};
std::atomic<long> g_body_tid{0}, g_hook_tid{0};
std::atomic<uint32_t> g_set_result{99};

long own_tid() { return syscall(SYS_gettid); }

void record_end() {
  g_hook_tid = own_tid();
  ++g_hook_runs;
}

// Takes the hook, then waits for ever.
void hooked_body() {
  g_body_tid = own_tid();
  g_set_result = TSK_pvg_at_task_end(record_end);
  uint32_t bits;
  for (;;) TSK_pvg_wait_evnt(&bits);
}

// Takes the hook, clears it again and waits for ever.
void cleared_body() {
  TSK_pvg_at_task_end(record_end);
  g_set_result = TSK_pvg_at_task_end(nullptr);
  uint32_t bits;
  for (;;) TSK_pvg_wait_evnt(&bits);
}

// Takes the hook and returns from its entry.
void returning_body() {
  g_body_tid = own_tid();
  g_set_result = TSK_pvg_at_task_end(record_end);
}

class EndHookTest : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    g_hook_runs = 0;
    g_body_tid = g_hook_tid = 0;
    g_set_result = 99;
  }
  // Process 17 with task 1 running the body, started and idle.
  void run_task(void (*body)()) {
    static const int32_t ids[] = {1};
    desc_[0] = test_desc(body, 50, "hooked");
    hdr_ = test_hdr(17, 1, ids, desc_);
    load(17, &hdr_);
    boot();
    start(1);
    ASSERT_TRUE(idle());
    ASSERT_TRUE(eventually([](void*) { return g_set_result.load() != 99; }, nullptr));
  }
  tsk_desc_type desc_[1]{};
  tsk_hdr_type hdr_{};
};

TEST_F(EndHookTest, TheTasksHookRunsOnceOnItsOwnThreadWhenTheKernelStops) {
  ASSERT_NO_FATAL_FAILURE(run_task(hooked_body));
  EXPECT_EQ(g_set_result.load(), TSK_OK);
  EXPECT_EQ(g_hook_runs.load(), 0);
  TSK_win_shutdown();
  EXPECT_EQ(g_hook_runs.load(), 1);
  EXPECT_EQ(g_hook_tid.load(), g_body_tid.load());
  EXPECT_NE(g_hook_tid.load(), own_tid());
  TSK_win_shutdown();
  EXPECT_EQ(g_hook_runs.load(), 1);
}

// The ended task's thread goes at once or at the stop; its hook runs once either way.
TEST_F(EndHookTest, AnEntryThatReturnsRunsItsHookOnce) {
  ASSERT_NO_FATAL_FAILURE(run_task(returning_body));
  TSK_win_shutdown();
  EXPECT_EQ(g_hook_runs.load(), 1);
  EXPECT_EQ(g_hook_tid.load(), g_body_tid.load());
}

TEST_F(EndHookTest, AClearedHookNeverRunsAndNoHookIsTakenOutsideATask) {
  ASSERT_NO_FATAL_FAILURE(run_task(cleared_body));
  EXPECT_EQ(g_set_result.load(), TSK_OK);
  TSK_win_shutdown();
  EXPECT_EQ(g_hook_runs.load(), 0);
  EXPECT_EQ(TSK_pvg_at_task_end(record_end), TSK_INVALID);
}

void say_first() { fputs("first\n", stderr); }
void say_second() { fputs("second\n", stderr); }

TEST(EndHookDeathTest, ProcessEndHooksRunOnceEachLastFirst) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        if (TSK_pvg_at_proc_exit(say_first) != TSK_OK || TSK_pvg_at_proc_exit(say_second) != TSK_OK ||
            TSK_pvg_at_proc_exit(say_first) != TSK_OK || TSK_pvg_at_proc_exit(nullptr) != TSK_INVALID)
          exit(2);
        exit(0);
      },
      ::testing::ExitedWithCode(0), "^second\nfirst\n$");
}

}  // namespace
