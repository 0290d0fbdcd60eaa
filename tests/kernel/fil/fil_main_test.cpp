// The file tree under the running scheduler: the file manager task writes dirty state back on
// every fourth period, and handles opened by a task of one process are refused in another.
#include <atomic>

#include "fil_krnl.h"
#include "fil_pvg.h"
#include "krnl_fixture.h"

namespace {

std::atomic<int32_t> g_handle{0};
std::atomic<int32_t> g_read_own{1};
std::atomic<int32_t> g_read_other{1};
std::atomic<int32_t> g_write{1};

void owner_task() {
  uint32_t bits;
  TSK_pvg_wait_evnt(&bits);
  int32_t h = FIL_vfs_open("/shr_mem/shared", 14, 0x777);
  g_handle = h;
  g_write = FIL_vfs_write(h, "task data", 9);
  FIL_vfs_seek(h, 0, 0);
  char buf[9];
  g_read_own = FIL_vfs_read(h, buf, 9);
  for (;;) TSK_pvg_suspend(100000);
}

void other_task() {
  uint32_t bits;
  TSK_pvg_wait_evnt(&bits);
  char buf[9];
  g_read_other = FIL_vfs_read(g_handle.load(), buf, 9);
  for (;;) TSK_pvg_suspend(100000);
}

class FilKernelTest : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    ASSERT_EQ(fil_vfs_init(), 0);
  }
};

TEST_F(FilKernelTest, FileManagerWritesBackEveryFourSeconds) {
  boot();
  start(22);
  step(1);
  int32_t h = FIL_vfs_open("/shr_mem/dirty", 14, 0x777);
  ASSERT_GT(h, 0);
  ASSERT_EQ(FIL_vfs_write(h, "abc", 3), 3);
  ASSERT_EQ(FIL_vfs_has_dirty_data(), 1);
  int cleaned_at = -1;
  for (int ms = 0; ms < 4500 && cleaned_at < 0; ++ms) {
    step(1);
    if (!FIL_vfs_has_dirty_data()) cleaned_at = ms;
  }
  ASSERT_GE(cleaned_at, 0) << "never written back";
  EXPECT_GT(cleaned_at, 2900);
  EXPECT_LE(cleaned_at, 4100);
  // The next write is written back on the next fourth period, not before.
  ASSERT_EQ(FIL_vfs_write(h, "def", 3), 3);
  step(2000);
  EXPECT_EQ(FIL_vfs_has_dirty_data(), 1);
  step(2100);
  EXPECT_EQ(FIL_vfs_has_dirty_data(), 0);
  FIL_vfs_close(h);
}

TEST_F(FilKernelTest, HandlesBelongToTheirProcess) {
  static const int32_t ids_a[] = {30};
  static const int32_t ids_b[] = {31};
  static const tsk_desc_type da[] = {test_desc(owner_task, 40, "owner")};
  static const tsk_desc_type db[] = {test_desc(other_task, 41, "other")};
  static tsk_hdr_type ha = test_hdr(17, 1, ids_a, da, "PROC A");
  static tsk_hdr_type hb = test_hdr(18, 1, ids_b, db, "PROC B");
  load(17, &ha);
  load(18, &hb);
  boot();
  start(30);
  step(2);
  ASSERT_GT(g_handle.load(), 0);
  EXPECT_EQ(g_write.load(), 9);
  EXPECT_EQ(g_read_own.load(), 9);
  start(31);
  step(2);
  EXPECT_EQ(g_read_other.load(), ERR_BADF);
  // The process's files close with it.
  fil_close_proc_files(17);
  EXPECT_EQ(fil_vfs_proc_open_cnt(17), 0u);
}

}  // namespace
