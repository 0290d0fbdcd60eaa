// The file-system runs of the self-test selector on a booted system flash: selector 4's flash,
// RAM and directory-entry-cache cases and selector 8's miscellaneous cases leave the flash volume
// and "/shr_mem" as the runs list, also when run again and after a restart; and every selector
// ends on a fresh kernel.
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "fil_jffs_audit.h"
#include "fil_jffs_fixture.h"
#include "fil_test_jffs_scratch.h"
#include "fil_test_pvg.h"
#include "hwm_pvg.h"
#include "krnl_reports.h"
#include "krnl_settings.h"
#include "sys_krnl.h"
#include "tsk_krnl.h"
#include "utl_err.h"
#include "utl_hooks.h"

namespace {

std::set<std::string> listing(const char* dir) {
  std::set<std::string> out;
  int32_t h = FIL_vfs_open(dir, 260, 0);
  if (h <= 0) return {"<" + std::to_string(h) + ">"};
  std::vector<uint8_t> buf(8192);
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

uint32_t supers_in_use() {
  uint32_t n = 0;
  for (uint32_t k = 0; k < FIL_SB_CNT; ++k) n += fil_super_at(k) != nullptr;
  return n;
}

bool no_caller(uint32_t*, const char**, uint32_t*) { return false; }
void log_and_return(int32_t, const void* rec) { HWM_pvg_log_err(rec); }
void report_and_kill(int32_t err, const void* rec) { TSK_pvg_kill_process(TSK_PROC_CALLER, 1, err, rec); }

class FilTestWsFlashTest : public JffsTest {
 protected:
  void SetUp() override {
    JffsTest::SetUp();
    sys_var_init();
    SYS_set_mode(SYS_TEST);
    ASSERT_EQ(krnl_settings_test_set("self_test_volumes", "1"), 0);
  }
  void TearDown() override {
    krnl_settings_test_clear();
    SYS_set_mode(SYS_NORMAL);
    JffsTest::TearDown();
  }
};

TEST_F(FilTestWsFlashTest, SelectorFourLeavesTheFlashAsItWasAndOnlyTheRenamedRamFile) {
  ASSERT_EQ(put("/mnt/sys_nand0/keep.txt", "kept"), 4);
  // The inode-pool case leaves the flash file it opens first.
  std::set<std::string> flash = listing("/mnt/sys_nand0");
  flash.insert("TEST.fil");
  std::set<std::string> ram = listing("/shr_mem");
  ram.insert("test2.fil");
  uint32_t recs = fil_jffs_recs_used() + 1;
  uint32_t tpages = fil_jffs_tpages_used();
  uint32_t files = fil_files_open_cnt();
  uint32_t inodes = 0;
  const uint32_t supers = supers_in_use();
  // Fatal reports are logged and return, as on the unit once the kernel has marked the calling
  // process ended (a process of its own ends at its next kernel entry: fil_card_tests).
  utl_rpt_set_task_hooks(no_caller, log_and_return);
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    hwm_err_log_reset();
    uint32_t reports = hwm_err_rpt_count();
    FIL_test_ws(4);
    // The super-block cases find the mounted flash's block or give back the one they set up.
    EXPECT_EQ(supers_in_use(), supers);
    // The kernel's reports: a mount of a type it does not know, the loader refusing the
    // over-long name with the task's flag set and cleared, the flash refusing to create a name
    // its directory already holds and a file grown through its attributes, a size past the
    // largest file refused on a local inode and without a file, and the flash device's super
    // block asked of a block device without minor records.
    std::vector<std::string> got;
    for (const HWM_err_rprt_type& r : krnl_reports_since(reports))
      got.push_back(std::string(r.file_name) + " " + r.msg + (r.err == ERR_ASSERT ? " (fatal)" : ""));
    const std::string beyond = "mem_page_cache file size beyond what a file can hold";
    EXPECT_EQ(got, (std::vector<std::string>{"fil_super unknown file-system type", "fil_dll bad library name (fatal)",
                                             "fil_dll bad library name (fatal)", "fil_jffs name exists already (fatal)",
                                             "fil_jffs_fs flash file grown through its attributes (fatal)", beyond,
                                             beyond, "hwm_blk_dev block device without minor records (fatal)"}));
    EXPECT_EQ(listing("/mnt/sys_nand0"), flash);
    EXPECT_EQ(listing("/shr_mem"), ram);
    // The fixture's volumes hold every mount record: the mount cases mount nothing here, and
    // their directories stay empty.
    EXPECT_EQ(listing("/mnt/test_mount1"), (std::set<std::string>{".", ".."}));
    EXPECT_EQ(fil_jffs_recs_used(), recs);
    EXPECT_EQ(fil_jffs_tpages_used(), tpages);
    EXPECT_EQ(fil_files_open_cnt(), files);
    EXPECT_EQ(fil_vfs_proc_open_cnt(0), 0u);
    if (run == 1) inodes = fil_inode_free_cnt();
    EXPECT_EQ(fil_inode_free_cnt(), inodes);
  }
  utl_rpt_set_task_hooks(no_caller, report_and_kill);
  EXPECT_EQ(get("/mnt/sys_nand0/keep.txt"), "kept");
  FIL_vfs_sync_all();
  reboot();
  EXPECT_EQ(listing("/mnt/sys_nand0"), flash);
  EXPECT_EQ(get("/mnt/sys_nand0/keep.txt"), "kept");
  EXPECT_EQ(vol()->uncorrectable, 0u);
}

TEST_F(FilTestWsFlashTest, SelectorEightLeavesTheFlashAsItWasAndGivesBackEveryHandle) {
  ASSERT_EQ(put("/mnt/sys_nand0/keep.txt", "kept"), 4);
  const std::set<std::string> flash = listing("/mnt/sys_nand0");
  uint32_t recs = fil_jffs_recs_used();
  uint32_t files = fil_files_open_cnt();
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    hwm_err_log_reset();
    uint32_t reports = hwm_err_rpt_count();
    FIL_test_ws(8);
    // The kernel's reports: the unused record given back, then the 41st open of one file, past
    // the process's handles (fatal).
    std::vector<HWM_err_rprt_type> got = krnl_reports_since(reports);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_STREQ(got[0].file_name, "fil_files");
    EXPECT_STREQ(got[0].msg, "open file released more often than taken");
    EXPECT_STREQ(got[1].file_name, "fil_vfs");
    EXPECT_STREQ(got[1].msg, "process has all its files open");
    EXPECT_EQ(got[1].err, ERR_ASSERT);
    EXPECT_EQ(listing("/mnt/sys_nand0"), flash);
    EXPECT_EQ(fil_jffs_recs_used(), recs);
    EXPECT_EQ(fil_files_open_cnt(), files);
    EXPECT_EQ(fil_vfs_proc_open_cnt(0), 0u);
  }
  EXPECT_EQ(get("/mnt/sys_nand0/keep.txt"), "kept");
}

// Selector 6, the flash routines below the file interface: writes with the translation pool
// empty end and the pool is whole again; over-long names, a read past a small file's size and a
// name that exists are refused with the flash's reports, no record is left by a create, and every altered record field is back:
// the flash, its records and translation pages are as they were, also when run again and after a
// restart.
TEST_F(FilTestWsFlashTest, SelectorSixLeavesTheFlashAsItWas) {
  ASSERT_EQ(put("/mnt/sys_nand0/keep.txt", "kept"), 4);
  const std::set<std::string> flash = listing("/mnt/sys_nand0");
  const uint32_t recs = fil_jffs_recs_used();
  const uint32_t tpages = fil_jffs_tpages_used();
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    hwm_err_log_reset();
    uint32_t reports = hwm_err_rpt_count();
    // Its fatal reports log and return, as for a process the kernel ends, so all are seen.
    utl_rpt_set_task_hooks(no_caller, log_and_return);
    FIL_test_ws(6);
    utl_rpt_set_task_hooks(no_caller, report_and_kill);
    // The lookup of a name longer than the flash holds, the second close of a handle after the
    // translation pool is back, the read past the size, the create of an over-long name and of a
    // name the directory holds (with every record taken), then the word arena's refusal with
    // the pools emptied.
    struct report {
      const char* src;
      const char* msg;
      bool fatal;
    } const expected[] = {
        {"fil_jffs", "name too long for the flash file system", true},
        {"fil_vfs", "handle of no open file", true},
        {"fil_vfs", "close of a bad handle", true},
        {"fil_jffs", "read beyond the end of a flash file", false},
        {"fil_jffs", "name too long for the flash file system", true},
        {"fil_jffs", "name exists already", true},
        {"fil_jffs_malloc", "flash file system word pool exhausted", true},
    };
    std::vector<HWM_err_rprt_type> got = krnl_reports_since(reports);
    ASSERT_EQ(got.size(), std::size(expected));
    for (size_t k = 0; k < got.size(); ++k) {
      SCOPED_TRACE(k);
      EXPECT_STREQ(got[k].file_name, expected[k].src);
      EXPECT_STREQ(got[k].msg, expected[k].msg);
      EXPECT_EQ(got[k].err == ERR_ASSERT, expected[k].fatal);
    }
    EXPECT_EQ(listing("/mnt/sys_nand0"), flash);
    EXPECT_EQ(fil_jffs_recs_used(), recs);
    EXPECT_EQ(fil_jffs_tpages_used(), tpages);
    EXPECT_EQ(fil_vfs_proc_open_cnt(0), 0u);
  }
  FIL_vfs_sync_all();
  reboot();
  EXPECT_EQ(listing("/mnt/sys_nand0"), flash);
  EXPECT_EQ(get("/mnt/sys_nand0/keep.txt"), "kept");
  EXPECT_EQ(vol()->uncorrectable, 0u);
}

// Selector 6's cases that alter a volume's counters or a file's translation entries (the write
// routine on a copy of the database, the node releases, the attribute-node writes and the full
// volume) run on the scratch volume: the system flash stays whole (every valid page owned, the
// counters those of its blocks), its files keep their translation entries and their bytes, and
// the scratch volume is filled and given back.
TEST_F(FilTestWsFlashTest, SelectorSixsVolumeCasesLeaveTheSystemFlashWhole) {
  const std::string db = pattern(70000, 7);
  ASSERT_EQ(put("/mnt/sys_nand0/avtn_db.bin", db), static_cast<int32_t>(db.size()));
  ASSERT_EQ(put("/mnt/sys_nand0/keep.txt", "kept"), 4);
  FIL_vfs_sync_all();
  ASSERT_EQ(jffs_audit(vol()), "");
  const std::vector<uint32_t> db_entries = jffs_entries(rec("/mnt/sys_nand0/avtn_db.bin"));
  const std::vector<uint32_t> keep_entries = jffs_entries(rec("/mnt/sys_nand0/keep.txt"));
  const std::set<std::string> flash = listing("/mnt/sys_nand0");
  const uint32_t recs = fil_jffs_recs_used();
  const uint32_t tpages = fil_jffs_tpages_used();
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    hwm_err_log_reset();
    const uint32_t programs = fil_test_scratch_programs();
    const uint32_t erases = fil_test_scratch_erases();
    utl_rpt_set_task_hooks(no_caller, log_and_return);
    FIL_test_ws(6);
    utl_rpt_set_task_hooks(no_caller, report_and_kill);
    // The full case writes the whole scratch chip and cuts its file block by block.
    EXPECT_GT(fil_test_scratch_programs() - programs, FIL_SCRATCH_BLOCKS * FIL_SCRATCH_PPB);
    EXPECT_GE(fil_test_scratch_erases() - erases, FIL_SCRATCH_BLOCKS - 2);
    EXPECT_EQ(fil_test_scratch_volume(), nullptr);
    FIL_vfs_sync_all();
    EXPECT_EQ(jffs_audit(vol()), "");
    EXPECT_EQ(jffs_entries(rec("/mnt/sys_nand0/avtn_db.bin")), db_entries);
    EXPECT_EQ(jffs_entries(rec("/mnt/sys_nand0/keep.txt")), keep_entries);
    EXPECT_EQ(get("/mnt/sys_nand0/avtn_db.bin"), db);
    EXPECT_EQ(listing("/mnt/sys_nand0"), flash);
    EXPECT_EQ(fil_jffs_recs_used(), recs);
    EXPECT_EQ(fil_jffs_tpages_used(), tpages);
  }
  reboot();
  EXPECT_EQ(jffs_audit(vol()), "");
  EXPECT_EQ(listing("/mnt/sys_nand0"), flash);
  EXPECT_EQ(get("/mnt/sys_nand0/avtn_db.bin"), db);
  EXPECT_EQ(get("/mnt/sys_nand0/keep.txt"), "kept");
}

// The audit sees what the Part's steps would leave on the system flash: a write while a file's
// first data entry is unset, and the entry put back, leaves a valid page no file owns.
TEST_F(FilTestWsFlashTest, AWriteAtAnUnsetEntryPutBackLeavesAPageTheAuditSees) {
  ASSERT_EQ(put("/mnt/sys_nand0/TEST.fil", "abc"), 3);
  FIL_vfs_sync_all();
  ASSERT_EQ(jffs_audit(vol()), "");
  fil_jffs_rec* r = rec("/mnt/sys_nand0/TEST.fil");
  ASSERT_NE(r, nullptr);
  uint32_t entry2 = r->l1[2];
  r->l1[2] = JFFS_UNSET;
  static const uint8_t data[1024] = {};
  ASSERT_EQ(fil_jffs_write(vol(), r, data, 0, sizeof data), 0);
  r->l1[2] = entry2;
  EXPECT_NE(jffs_audit(vol()), "");
}

// The pool case's refusal ends the calling process on the unit: the process's end (its files
// closed by the kill path) gives the emptied pools back, and the flash takes new files again.
uint32_t g_recs_at_refusal, g_recs_after_end;
void end_process_at_arena_refusal(int32_t, const void* rec) {
  HWM_pvg_log_err(rec);
  if (strcmp(static_cast<const HWM_err_rprt_type*>(rec)->file_name, "fil_jffs_malloc") != 0) return;
  g_recs_at_refusal = fil_jffs_recs_used();
  fil_close_proc_files(0);
  g_recs_after_end = fil_jffs_recs_used();
}

TEST_F(FilTestWsFlashTest, TheEndOfTheProcessAtThePoolCasesRefusalGivesThePoolsBack) {
  const uint32_t recs = fil_jffs_recs_used();
  const uint32_t tpages = fil_jffs_tpages_used();
  hwm_err_log_reset();
  g_recs_at_refusal = g_recs_after_end = 0;
  utl_rpt_set_task_hooks(no_caller, end_process_at_arena_refusal);
  FIL_test_ws(6);
  utl_rpt_set_task_hooks(no_caller, report_and_kill);
  EXPECT_EQ(g_recs_at_refusal, static_cast<uint32_t>(JFFS_REC_POOL));
  EXPECT_EQ(g_recs_after_end, recs);
  EXPECT_EQ(fil_jffs_recs_used(), recs);
  EXPECT_EQ(fil_jffs_tpages_used(), tpages);
  ASSERT_EQ(put("/mnt/sys_nand0/after.txt", "written"), 7);
  EXPECT_EQ(get("/mnt/sys_nand0/after.txt"), "written");
}

TEST_F(FilTestWsFlashTest, EverySelectorEndsOnAFreshKernelAndLeavesNoHandleOpen) {
  ASSERT_EQ(put("/mnt/sys_nand0/keep.txt", "kept"), 4);
  std::set<std::string> flash = listing("/mnt/sys_nand0");
  const uint32_t files = fil_files_open_cnt();
  for (uint32_t selector = 0; selector <= 0xFF; ++selector) {
    SCOPED_TRACE(selector);
    hwm_err_log_reset();   // a run's fatal report halts the kernel as a first halt
    FIL_test_ws(selector);
    EXPECT_EQ(fil_vfs_proc_open_cnt(0), 0u);
    EXPECT_EQ(fil_files_open_cnt(), files);
    if (selector == 4) flash.insert("TEST.fil");   // left by its inode-pool case
    if (selector == 6) flash.erase("TEST.fil");    // whose read case uses the name and deletes it
    EXPECT_EQ(listing("/mnt/sys_nand0"), flash);
  }
  EXPECT_EQ(get("/mnt/sys_nand0/keep.txt"), "kept");
}

}  // namespace
