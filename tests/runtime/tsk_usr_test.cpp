// The task stubs: every kernel call inside the kernel bracket, the wait for a running process
// and the semaphore stubs of single-task processes.
#include "tsk_usr.h"

#include <gtest/gtest-spi.h>

#include "fake_fixture.h"
#include "gdi_usr.h"
#include "hwm_usr.h"
#include "sys_usr.h"

// Runs the task, semaphore and window stubs against the kernel double and reads the outcome back
// from the double: unbracketed calls, log records, semaphore holders and window pixels. The
// process header that the stubs rely on is defined here and shared by the tests, so a test that
// changes it must put it back. The current caller matters as well, because the double ties a held
// semaphore to the task that reserved it.
static const int32_t TASK_IDS[] = {9};
static tsk_hdr_type g_hdr = {TSK_HDR_MAGIC, 2, 1, 9, TASK_IDS, nullptr, "1.0", "pn", "test"};
// A const at namespace scope would have internal linkage; extern "C" makes the name visible to the
// linked stubs. g_hdr itself is not const, so a test can change its task count.
extern "C" const tsk_hdr_type* const tsk_app_hdr_ptr = &g_hdr;

using TskUsr = FakeKernelTest;

TEST_F(TskUsr, EveryBracketedServiceRunsInsideTheKernelBracket) {
  uint8_t buf[204] = {};
  uint32_t bits = 0;
  tsk_usr_get_id();
  tsk_usr_get_msg(buf, nullptr);
  tsk_usr_get_timer();
  tsk_usr_get_tsk_info(buf, 1, 9, sizeof buf);
  tsk_usr_proc_status(1);
  // Reserved before the release below, since the double fails a test whose task releases a
  // semaphore it does not hold.
  tsk_usr_reserve_smphr(40, 10);
  tsk_usr_release_smphr(40);
  tsk_usr_send_evnt(9, 0x4);
  tsk_usr_send_msg(9, buf, 100, 1);
  tsk_rqst_type rq = {buf, 8, nullptr, 1000, 1};
  tsk_usr_send_msg_ex(9, &rq);
  tsk_usr_set_proc_status(5);
  tsk_usr_suspend(1);
  tsk_usr_wait_evnt(&bits);
  hwm_usr_read_rgn(10, 0, 4, buf);
  sys_usr_var_ctrl(12, buf);
  EXPECT_EQ(kf::unbracketed(), 0u);
  // The double does notice a call made outside the bracket.
  TSK_pvg_get_timer();
  EXPECT_EQ(kf::unbracketed(), 1u);
}

// The status is asked for again when the limit is reached, so a process that runs from exactly
// 12000 is still found, while 12020 is too late. Running out of time leaves one log record with
// error -44 and no kill.
TEST_F(TskUsr, WaitForRunningProcessAsksOnceMoreAtTheLimit) {
  struct {
    uint32_t becomes_running_at;   // 0: never
    bool ok;
  } cases[] = {{0, false}, {11980, true}, {12000, true}, {12020, false}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.becomes_running_at);
    // Times and log counts are absolute, so each row needs a fresh double.
    kf::reset();
    kf::set_caller(9);
    if (c.becomes_running_at) kf::set_proc_status_at(1, 5, c.becomes_running_at);
    EXPECT_EQ(tsk_usr_wait_tsk_run(1, 12000), c.ok);
    if (c.ok) {
      EXPECT_TRUE(kf::logs().empty());
    } else {
      ASSERT_EQ(kf::logs().size(), 1u);
      EXPECT_EQ(rec_file(kf::logs()[0]), "tsk_usr");
      EXPECT_EQ(kf::logs()[0].line_nmbr, 1688u);
      EXPECT_EQ(kf::logs()[0].err, -44);
      EXPECT_TRUE(kf::kills().empty());
      EXPECT_GE(kf::ms(), 12000u);
    }
  }
}

TEST_F(TskUsr, AlreadyRunningProcessNeedsNoSleep) {
  kf::set_proc_status(1, 5);
  EXPECT_TRUE(tsk_usr_wait_tsk_run(1, 12000));
  EXPECT_EQ(kf::suspends(), 0u);
}

TEST_F(TskUsr, SemaphoresAreSkippedInASingleTaskProcess) {
  g_hdr.tsk_cnt = 1;
  EXPECT_EQ(tsk_usr_reserve_if_multi(40, 100), TSK_OK);
  EXPECT_EQ(kf::smphr_holder(40), -1);
  EXPECT_EQ(tsk_usr_release_if_multi(TSK_OK, 40), TSK_OK);
  g_hdr.tsk_cnt = 0x102;   // only the low byte counts: two tasks
  EXPECT_EQ(tsk_usr_reserve_if_multi(40, 100), TSK_OK);
  EXPECT_EQ(kf::smphr_holder(40), 9);
  // A failed reservation is handed back without a release.
  EXPECT_EQ(tsk_usr_release_if_multi(TSK_TIMEOUT, 40), TSK_TIMEOUT);
  EXPECT_EQ(kf::smphr_holder(40), 9);
  EXPECT_EQ(tsk_usr_release_if_multi(TSK_OK, 40), TSK_OK);
  EXPECT_EQ(kf::smphr_holder(40), -1);
  // The header outlives this test, and a count left at 0x102 would make later tests reserve real
  // semaphores.
  g_hdr.tsk_cnt = 1;
}

// Kind and option are set once and must still reach the second window, so a create may not reset
// them. Creates return the window's index, from 0, or -1 on refusal.
TEST_F(TskUsr, WindowRecordKeepsKindAndOptionAcrossCreates) {
  gdi_usr_init();
  const gdi_pvg_wdw_cfg* r = gdi_usr_wnd_rec();
  EXPECT_EQ(r->buf_cnt, 1);
  EXPECT_EQ(r->format, 43);
  gdi_usr_set_wnd_kind(2);
  gdi_usr_set_wnd_opt(1);
  EXPECT_EQ(gdi_usr_create_window(300, 200, 41), 0);
  EXPECT_EQ(gdi_usr_create_window(30, 20, 43), 1);
  const kf::window& w = kf::wnd(1);
  EXPECT_EQ(w.kind, 2);
  EXPECT_EQ(w.option, 1);
  EXPECT_EQ(w.ident, 43);
  EXPECT_EQ(w.w, 30);
  EXPECT_EQ(w.h, 20);
  // The kernel refuses a window without a height.
  EXPECT_EQ(gdi_usr_create_window(30, 0, 43), -1);
  gdi_usr_init_wnd_rec();
  EXPECT_EQ(r->buf_cnt, 1);
  EXPECT_EQ(r->depth, 0);
}

// Drawing and blitting both go to the current window, hence the two switches. Pixel (x, y) of
// window 1 holds 8 * y + x, so target (4, 1) gets 2 from (2, 0), and target (3, 2) gets 9 from (1,
// 1).
TEST_F(TskUsr, ArgumentBlocksReachTheKernelInItsLayout) {
  gdi_usr_init();
  gdi_usr_create_window(8, 4, 43);
  gdi_usr_create_window(8, 4, 41);
  gdi_usr_make_window_current(1);
  uint8_t px[8 * 4];
  for (int i = 0; i < 32; ++i) px[i] = static_cast<uint8_t>(i);
  gdi_usr_draw_pixels(41, 4, px, 15, 8, 0, 0);
  gdi_usr_make_window_current(0);
  gdi_usr_bitblt(2, 1, 2, 1, 0, 0, 3);   // 3 x 2 from window 1 at (0,0) to (2,1)
  const kf::window& w = kf::wnd(0);
  EXPECT_EQ(w.px[1 * 8 + 2], 0);
  EXPECT_EQ(w.px[1 * 8 + 4], 2);
  EXPECT_EQ(w.px[2 * 8 + 3], 9);
  EXPECT_EQ(w.px[0], 0);
}

// The release fails both while the semaphore is free and while task 5 holds it, and it must not
// take it from task 5.
TEST_F(TskUsr, ReleaseByATaskThatDoesNotHoldTheSemaphoreFailsTheTest) {
  EXPECT_NONFATAL_FAILURE(tsk_usr_release_smphr(41), "which does not hold it");
  kf::set_caller(5);
  ASSERT_EQ(tsk_usr_reserve_smphr(41, 0), TSK_OK);
  kf::set_caller(9);
  EXPECT_EQ(tsk_usr_reserve_smphr(41, 0), TSK_TIMEOUT);
  EXPECT_NONFATAL_FAILURE(tsk_usr_release_smphr(41), "which does not hold it");
  EXPECT_EQ(kf::smphr_holder(41), 5);
}
