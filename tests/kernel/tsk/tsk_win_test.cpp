// The interrupt lock and shutdown.
#include <cstring>

#include "hwm_krnl.h"
#include "krnl_fixture.h"
#include "utl_rpt.h"

namespace {

class WinTest : public KernelTest {};

TEST_F(WinTest, NestedLockReleasesAtTheOutermostRestore) {
  boot();
  uint32_t outer = TSK_win_dsbl_int();
  uint32_t inner = TSK_win_dsbl_int();
  EXPECT_EQ(outer, 1u);
  EXPECT_EQ(inner, 0u);
  tsk_unlock(inner);   // a nested restore keeps the lock
  EXPECT_EQ(TSK_win_dsbl_int(), 0u);
  uint32_t t0 = TSK_pvg_get_timer();
  tsk_unlock(outer);
  step(1);
  EXPECT_EQ(TSK_pvg_get_timer(), t0 + 1);
}

TEST_F(WinTest, ReleaseByANonOwnerIsADebugAssertion) {
  boot();
  uint32_t before = hwm_err_rpt_count();
  TSK_win_enbl_int();   // this thread does not hold the lock
  ASSERT_EQ(hwm_err_rpt_count(), before + 1);
  HWM_err_rprt_type rec;
  ASSERT_TRUE(hwm_err_rpt_recent(0, &rec));
  EXPECT_EQ(rec.err, ERR_ASSERT_CONTINUE);
  EXPECT_STREQ(rec.file_name, "tsk_win");
  EXPECT_NE(strstr(rec.msg, " DBGA"), nullptr);
  // The lock still works afterwards.
  step(1);
}

void wait_body() {
  uint32_t bits;
  for (;;) TSK_pvg_wait_evnt(&bits);
}

TEST_F(WinTest, ShutdownEndsEveryTaskThread) {
  static const int32_t ids[] = {1, 2};
  static const tsk_desc_type descs[] = {test_desc(wait_body, 50, "one"), test_desc(wait_body, 60, "two")};
  tsk_hdr_type h = test_hdr(17, 2, ids, descs);
  load(17, &h);
  boot();
  start(1);
  start(2);
  ASSERT_TRUE(idle());
  EXPECT_NE(tsk_thrd[1].thread, nullptr);
  TSK_win_shutdown();
  for (int32_t id = 0; id < TSK_TSK_CNT; ++id) EXPECT_EQ(tsk_thrd[id].thread, nullptr) << id;
  TSK_win_shutdown();   // a second shutdown does nothing
}

}  // namespace
