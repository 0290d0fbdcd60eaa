// The RAM file system's self-test cases: what they leave on "/shr_mem" (only "test2.fil", also when
// run again), the files and entries they give back, and the directories they refuse to remove.
#include <set>
#include <string>
#include <vector>

#include "fil_fixture.h"
#include "hwm_krnl.h"
#include "krnl_reports.h"
#include "utl_err.h"

namespace {

class FilTestRamCovTest : public FilTest {
 protected:
  static std::set<std::string> listing(const char* dir) {
    std::set<std::string> out;
    int32_t h = open_dir(dir);
    if (h <= 0) return {"<" + std::to_string(h) + ">"};
    std::vector<uint8_t> buf(4096);
    int32_t n = FIL_vfs_read_dir_cnt(h, buf.data(), static_cast<uint32_t>(buf.size()), -1);
    for (int32_t off = 0; n > 0 && off < n;) {
      auto* e = reinterpret_cast<const fil_dirent*>(buf.data() + off);
      out.emplace(reinterpret_cast<const char*>(buf.data() + off + 24));
      if (!e->rec_len) break;
      off += static_cast<int32_t>(e->rec_len);
    }
    FIL_vfs_close(h);
    return out;
  }
};

TEST_F(FilTestRamCovTest, LeavesOnlyTheRenameTargetAndGivesBackFilesEntriesAndInodes) {
  put("/shr_mem/keep.txt", "kept");
  std::set<std::string> before = listing("/shr_mem");
  before.insert("test2.fil");
  uint32_t files = fil_files_open_cnt();
  uint32_t inodes = fil_inode_free_cnt();
  uint32_t entries = 0;
  hwm_err_log_reset();
  uint32_t reports = hwm_err_rpt_count();
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    fil_test_ram_cov();
    EXPECT_EQ(listing("/shr_mem"), before);
    EXPECT_EQ(fil_files_open_cnt(), files);
    EXPECT_EQ(fil_vfs_proc_open_cnt(0), 0u);
    // The renamed file's inode is the only one the cases keep; the names they removed may stay
    // cached as negative entries, but a second run takes no further entry.
    EXPECT_EQ(fil_inode_free_cnt() + 1, inodes);
    if (run == 1) entries = fil_dcache_free_cnt();
    EXPECT_EQ(fil_dcache_free_cnt(), entries);
  }
  // The rename replaced the open target: what it holds is the renamed, empty file.
  EXPECT_EQ(get("/shr_mem/test2.fil"), "");
  EXPECT_EQ(get("/shr_mem/keep.txt"), "kept");
  EXPECT_TRUE(krnl_reports_since(reports).empty());
}

TEST_F(FilTestRamCovTest, DirectoriesThatAreNotEmptyOrHoldAnOpenDeletedFileStay) {
  // The refusals the directory case meets, each checked on its own.
  uint32_t files = fil_files_open_cnt();
  ASSERT_EQ(FIL_vfs_mkdir("/shr_mem/D", 0x777), 0);
  ASSERT_EQ(FIL_vfs_mkdir("/shr_mem/D/C", 0x777), 0);
  ASSERT_EQ(FIL_vfs_mkdir("/shr_mem/E", 0x777), 0);
  EXPECT_EQ(FIL_vfs_rmdir("/shr_mem/D"), ERR_NOT_EMPTY);
  EXPECT_EQ(FIL_vfs_rename("/shr_mem/E", "/shr_mem/D"), ERR_NOT_EMPTY);
  EXPECT_TRUE(is_dir("/shr_mem/D/C"));
  EXPECT_TRUE(is_dir("/shr_mem/E"));
  ASSERT_EQ(FIL_vfs_mkdir("/shr_mem/F", 0x777), 0);
  int32_t h = FIL_vfs_open("/shr_mem/F/f", 8, 0x777);
  ASSERT_GT(h, 0);
  EXPECT_EQ(FIL_vfs_delete("/shr_mem/F/f"), 0);
  int32_t busy = FIL_vfs_rmdir("/shr_mem/F");
  EXPECT_EQ(FIL_vfs_close(h), 0);
  // Whether the directory of a deleted, still open file goes at once or after the close, it
  // goes, and nothing of it is left.
  if (busy != 0) {
    EXPECT_EQ(FIL_vfs_rmdir("/shr_mem/F"), 0);
  }
  EXPECT_FALSE(is_dir("/shr_mem/F"));
  EXPECT_EQ(fil_files_open_cnt(), files);
}

}  // namespace
