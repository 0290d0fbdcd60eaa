// The RAM file system's cases of the file layer's self-tests on "/shr_mem": a rename of an open
// file onto another open file, removals and renames of directories that are not empty or that
// hold a deleted file still open, and a rename of a directory onto one that is not empty. Results
// are not judged; the cases remove what they make, except "/shr_mem/test2.fil", which the rename
// of open files leaves.
#include "fil_krnl.h"
#include "fil_pvg.h"

namespace {

const uint32_t CREATE = 8;
const uint32_t CREATE_RW = 14;
const uint32_t NEW_MODE = 0x777;

void close_if_open(int32_t h) {
  if (h > 0) FIL_vfs_close(h);
}

// The handle's open-file record, as the runs reach kernel records: the lookup's reference is
// given back at once, so that the later close balances.
void touch_record(int32_t h) {
  if (h > 0) fil_vfs_handle_file(h);
}

void ram_rename_open(void) {
  int32_t h1 = FIL_vfs_open("/shr_mem/test.fil", CREATE_RW, NEW_MODE);
  int32_t h2 = FIL_vfs_open("/shr_mem/test2.fil", CREATE_RW, NEW_MODE);
  touch_record(h1);
  touch_record(h2);
  FIL_vfs_rename("/shr_mem/test.fil", "/shr_mem/test2.fil");
  close_if_open(h1);
  close_if_open(h2);
  FIL_vfs_delete("/shr_mem/test.fil");
  FIL_vfs_delete("/shr_mem/test.fil2");
}

void ram_dirs(void) {
  FIL_vfs_mkdir("/shr_mem/TESTDIR", NEW_MODE);
  FIL_vfs_mkdir("/shr_mem/TESTDIR/CHILD", NEW_MODE);
  FIL_vfs_mkdir("/shr_mem/TESTDIR/CHILD2", NEW_MODE);
  close_if_open(FIL_vfs_open("/shr_mem/TESTDIR/CHILD/test.fil", CREATE, NEW_MODE));
  FIL_vfs_rmdir("/shr_mem/TESTDIR");
  FIL_vfs_mkdir("/shr_mem/TESTDIR2", NEW_MODE);
  FIL_vfs_rename("/shr_mem/TESTDIR2", "/shr_mem/TESTDIR");
  FIL_vfs_rmdir("/shr_mem/TESTDIR2");
  FIL_vfs_delete("/shr_mem/TESTDIR/CHILD/test.fil");
  FIL_vfs_rmdir("/shr_mem/TESTDIR/CHILD");
  FIL_vfs_rmdir("/shr_mem/TESTDIR/CHILD2");
  FIL_vfs_rmdir("/shr_mem/TESTDIR");
  FIL_vfs_mkdir("/shr_mem/TESTDIR3", NEW_MODE);
  int32_t h = FIL_vfs_open("/shr_mem/TESTDIR3/test.fil", CREATE, NEW_MODE);
  FIL_vfs_delete("/shr_mem/TESTDIR3/test.fil");
  FIL_vfs_rmdir("/shr_mem/TESTDIR3");
  close_if_open(h);
  FIL_vfs_rmdir("/shr_mem/TESTDIR3");
}

}  // namespace

void fil_test_ram_rename_cov(void) {
  FIL_vfs_mkdir("/shr_mem/TEST1", NEW_MODE);
  FIL_vfs_mkdir("/shr_mem/TEST2", NEW_MODE);
  close_if_open(FIL_vfs_open("/shr_mem/TEST1/FILE1", CREATE_RW, NEW_MODE));
  close_if_open(FIL_vfs_open("/shr_mem/TEST2/FILE2", CREATE_RW, NEW_MODE));
  FIL_vfs_rename("/shr_mem/TEST1", "/shr_mem/TEST2");
  FIL_vfs_delete("/shr_mem/TEST1/FILE1");
  FIL_vfs_delete("/shr_mem/TEST2/FILE2");
  FIL_vfs_rmdir("/shr_mem/TEST1");
  FIL_vfs_rmdir("/shr_mem/TEST2");
  // The directory is gone: the open creates nothing.
  close_if_open(FIL_vfs_open("/shr_mem/TEST1/FILE1", CREATE_RW, NEW_MODE));
}

void fil_test_ram_cov(void) {
  ram_rename_open();
  ram_dirs();
}
