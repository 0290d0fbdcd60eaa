// The memory manager's coverage run on a throw-away kernel, called from a task as the MEM TEST
// page calls it: the text length and the page cache's size limit it drives, its gate, and the
// page's "PASSED" item 41, which runs nothing.
#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "fil_fixture.h"
#include "fil_pvg.h"
#include "hwm_krnl.h"
#include "hwm_pvg.h"
#include "krnl_fixture.h"
#include "krnl_reports.h"
#include "krnl_settings.h"
#include "mem_krnl.h"
#include "mem_test_pvg.h"
#include "sys_krnl.h"
#include "tsk_krnl.h"
#include "tsk_smphr.h"
#include "utl_hooks.h"

namespace {

using Reports = std::vector<std::pair<std::string, std::string>>;

std::atomic<uint32_t> g_cmd{0};
std::atomic<int32_t> g_result{1};
constexpr int32_t RESULT_BASE = 1000;

[[noreturn]] void operator_main() {
  for (;;) {
    uint32_t bits = 0;
    SYS_enter_krnl();
    TSK_pvg_wait_evnt(&bits);
    SYS_exit_krnl();
    if (bits & 0x200) g_result = RESULT_BASE + MEM_test_ws_cov(static_cast<uint8_t>(g_cmd.load()));
  }
}

// The fault report's view of the calling task, as the kernel binds it.
bool report_caller(uint32_t* id, const char** name, uint32_t* ms_timer) {
  tsk_tcb_type* t = TSK_sch_running ? tsk_running() : nullptr;
  if (!t) return false;
  *id = t->id;
  *name = t->desc ? t->desc->name : nullptr;
  *ms_timer = tsk_ms_counter;
  return true;
}
// A fatal report logs its record and returns, the calling process left running, so that a run
// goes on with its next step and its end state can be read.
void report_and_return(int32_t, const void* rec) { HWM_pvg_log_err(rec); }
void report_and_kill(int32_t err, const void* rec) { TSK_pvg_kill_process(TSK_PROC_CALLER, 1, err, rec); }

class MemTestWsCovTest : public KernelTest {
 protected:
  void SetUp() override {
    utl_rpt_set_task_hooks(report_caller, report_and_return);
    KernelTest::SetUp();
    boot_with_operator(operator_main);
    sys_var_init();
    SYS_set_mode(SYS_TEST);
    hwm_err_log_reset();
    reports_ = hwm_err_rpt_count();
  }
  void TearDown() override {
    krnl_settings_test_clear();
    SYS_set_mode(SYS_NORMAL);
    KernelTest::TearDown();
    utl_rpt_set_task_hooks(report_caller, report_and_kill);
  }
  int32_t run(uint8_t selector) { return run_operator_cmd(g_cmd, g_result, selector) - RESULT_BASE; }
  // Runs a selector whose allocations wait out the allocator's reclaim rounds, a tick each,
  // stepping the kernel's clock while it waits.
  int32_t run_waiting(uint8_t selector, uint32_t max_ticks) {
    g_result = 1;
    g_cmd = selector;
    send(1, 0x200);
    for (uint32_t i = 0; i < max_ticks && g_result.load() == 1; ++i) step(1);
    EXPECT_NE(g_result.load(), 1) << "selector " << int(selector) << " did not end";
    return g_result.load() - RESULT_BASE;
  }
  Reports reports() const {
    Reports v;
    for (const HWM_err_rprt_type& r : krnl_reports_since(reports_)) v.emplace_back(r.file_name, r.msg);
    return v;
  }
  std::vector<std::string> sources() const {
    std::vector<std::string> v;
    for (const HWM_err_rprt_type& r : krnl_reports_since(reports_)) v.emplace_back(r.file_name);
    return v;
  }
  uint32_t reports_ = 0;
};

// The text length the run asks for: 14 for "This is a path", -12 for no text.
TEST_F(MemTestWsCovTest, TextLengthOfThePathAndOfNoText) {
  EXPECT_EQ(mem_strlen_user("This is a path"), 14);
  EXPECT_EQ(mem_strlen_user(nullptr), ERR_FAULT);
  ASSERT_EQ(krnl_settings_test_set("self_test_volumes", "1"), 0);
  EXPECT_EQ(run(5), 0);
  EXPECT_EQ(sources(), std::vector<std::string>{});
}

// Selector 8: a size one beyond the largest file is refused with the page cache's report, the
// largest is taken; the cache's semaphore is free after the run.
TEST_F(MemTestWsCovTest, PageCacheRunMeetsTheFileSizeLimit) {
  ASSERT_EQ(krnl_settings_test_set("self_test_volumes", "1"), 0);
  EXPECT_EQ(run(8), 0);
  EXPECT_EQ(sources(), std::vector<std::string>{"mem_page_cache"});
  EXPECT_EQ(under_lock([] { return tsk_smphr[TSK_MEM_PAGE_CACHE_SMPHR].wq.owner; }), nullptr);
  fil_inode_obj inode{};
  mem_mapping_init(&inode.data, &inode, nullptr, 0);
  inode.mapping = &inode.data;
  EXPECT_EQ(mem_inode_set_size(&inode, 0x8000001), ERR_FBIG);
  EXPECT_EQ(mem_inode_set_size(&inode, 0x7FFFFFF), 0);
}

// Selector 4: every accessor without an address is refused, in user mode and in kernel mode, and
// the caller's user-mode flag is as before; selector 22's registry write without data is
// refused, the registry being stopped here.
TEST_F(MemTestWsCovTest, UserAccessorsAndTheRefusedRegistryWriteLeaveTheCallerAsItWas) {
  ASSERT_EQ(krnl_settings_test_set("self_test_volumes", "1"), 0);
  const uint8_t flags = under_lock([] { return tsk_tcb[1].flags; });
  EXPECT_EQ(run(4), 0);
  EXPECT_EQ(run(22), 0);
  EXPECT_EQ(under_lock([] { return tsk_tcb[1].flags; }), flags);
  EXPECT_EQ(run(41), 0);
}

// Selectors 12, 13 and 23 fault with no area, outside an area of their own and on its pages, one
// of them taken away and faulted in with the frame pool drained and again after it: the faults
// outside the area touch no table, and every frame, table and area comes back.
TEST_F(MemTestWsCovTest, FaultCasesLeaveNoFrameTableOrAreaTaken) {
  ASSERT_EQ(krnl_settings_test_set("self_test_volumes", "1"), 0);
  const uint32_t frames = mem_pool.used, tables = mem_pt_count(), pool = mem_areas_in_use();
  EXPECT_EQ(run(12), 0);
  EXPECT_EQ(run(13), 0);
  EXPECT_EQ(mem_pt_count(), tables);
  EXPECT_EQ(run_waiting(23, 5000), 0);
  EXPECT_EQ(mem_pool.used, frames);
  EXPECT_EQ(mem_pt_count(), tables);
  EXPECT_EQ(mem_areas_in_use(), pool);
  EXPECT_EQ(reports(), Reports{});
}

// Selector 11: a kernel fault at address 0, which no area takes, is the error log's fatal stop
// with the fault's record (its code, address and text); the stop returns on this host, so the
// caller runs on.
TEST_F(MemTestWsCovTest, KernelFaultCaseIsTheFatalStopWithTheFaultsRecord) {
  ASSERT_EQ(krnl_settings_test_set("self_test_volumes", "1"), 0);
  HWM_err_rprt_type r;
  ASSERT_FALSE(hwm_last_fatal_rec(&r));
  EXPECT_EQ(run(11), 0);
  ASSERT_TRUE(hwm_last_fatal_rec(&r));
  EXPECT_EQ(r.err, ERR_DATA_ABORT);
  EXPECT_STREQ(r.msg, "krnl fault");
  EXPECT_EQ(r.cpu_regs[offsetof(mem_fault_ctx, faddr) / 4], 0u);
  EXPECT_EQ(run(41), 0);
}

// Selectors 10 and 24: a fault of the calling process that no area takes is logged with the
// fault's code and address, and the process is ended for the process manager to restart; the
// run returns to its caller first (the end takes effect when the task gives up the processor).
class MemTestWsCovUserFaultTest : public MemTestWsCovTest {
 protected:
  std::vector<uint32_t> fault_addresses_of_run(uint8_t selector) {
    EXPECT_EQ(run(selector), 0);
    std::vector<uint32_t> addrs;
    for (const HWM_err_rprt_type& r : krnl_reports_since(reports_)) {
      EXPECT_EQ(r.err, ERR_DATA_ABORT);
      addrs.push_back(r.cpu_regs[offsetof(mem_fault_ctx, faddr) / 4]);
    }
    EXPECT_EQ(TSK_pvg_proc_status(OPERATOR_PROC), uint32_t{TSK_PROC_RESTART});
    return addrs;
  }
  static constexpr uint32_t OPERATOR_PROC = 17;
};

TEST_F(MemTestWsCovUserFaultTest, FaultCaseZeroEndsTheCallerAfterItsFaultsAtAddressZero) {
  ASSERT_EQ(krnl_settings_test_set("self_test_volumes", "1"), 0);
  EXPECT_EQ(fault_addresses_of_run(10), (std::vector<uint32_t>{0, 0}));
}

TEST_F(MemTestWsCovUserFaultTest, FaultCaseFiveEndsTheCallerAfterItsFaultAtTheHighestAddress) {
  ASSERT_EQ(krnl_settings_test_set("self_test_volumes", "1"), 0);
  EXPECT_EQ(fault_addresses_of_run(24), (std::vector<uint32_t>{0x5FFFFFFF}));
}

// Selector 25: the permission check meets every access kind whose class is not 0 (seven of the
// eight) and a request for no address space is refused; then the four requests into address
// space 21, each through the permission check: a section on new frames, two copied into every
// address space, and with every frame taken one whose coarse table cannot be had. Every address
// space's entries, the frames and the coarse tables are as they were after each request.
TEST_F(MemTestWsCovTest, RegionRequestsMeetThePermissionCheckAndLeaveNoMapping) {
  ASSERT_EQ(krnl_settings_test_set("self_test_volumes", "1"), 0);
  const uint32_t frames = mem_pool.used, tables = mem_pt_count();
  std::vector<std::vector<uint32_t>> l1;
  for (const mem_aspace& as : mem_aspace_tbl) l1.emplace_back(as.l1, as.l1 + MEM_L1_ENTRIES);
  EXPECT_EQ(run_waiting(25, 5000), 0);
  const std::pair<std::string, std::string> perm{"mem_map", "permission does not match the access class"};
  const std::pair<std::string, std::string> no_table{"mem_map", "no coarse table for the region"};
  EXPECT_EQ(reports(), (Reports{perm, perm, perm, perm, perm, perm, perm, {"mem_map", "bad region request"}, perm,
                                perm, perm, perm, no_table}));
  EXPECT_EQ(mem_pool.used, frames);
  EXPECT_EQ(mem_pt_count(), tables);
  for (uint32_t i = 0; i < MEM_ASPACE_CNT; ++i)
    EXPECT_EQ(std::vector<uint32_t>(mem_aspace_tbl[i].l1, mem_aspace_tbl[i].l1 + MEM_L1_ENTRIES), l1[i]) << i;
}

// Without the volume setting every selector with a run is refused with its log line, and runs
// nothing (no frame taken); the selectors between them have no run and log nothing.
TEST_F(MemTestWsCovTest, EverySelectorWithARunIsRefusedWithoutTheVolumeSetting) {
  const uint32_t frames = mem_pool.used;
  const std::vector<int> runs = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
                                 20, 21, 22, 23, 24, 25, 30, 31, 32, 33, 34};
  for (int sel = 0; sel < 42; ++sel) {
    SCOPED_TRACE(sel);
    reports_ = hwm_err_rpt_count();
    EXPECT_EQ(run(static_cast<uint8_t>(sel)), 0);
    const bool has_run = std::find(runs.begin(), runs.end(), sel) != runs.end();
    std::vector<std::string> texts;
    for (const HWM_err_rprt_type& r : krnl_reports_since(reports_)) texts.emplace_back(r.msg);
    EXPECT_EQ(texts, has_run ? std::vector<std::string>{"self-test " + std::to_string(sel) + " refused"}
                             : std::vector<std::string>{});
  }
  EXPECT_EQ(mem_pool.used, frames);
}

// Outside the test mode nothing runs; without the setting a run is refused with a log line; item
// 41 runs nothing in any case.
TEST_F(MemTestWsCovTest, GateAndTheSelectorsWithoutARun) {
  EXPECT_EQ(run(5), 0);
  std::vector<HWM_err_rprt_type> got = krnl_reports_since(reports_);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_STREQ(got[0].msg, "self-test 5 refused");
  reports_ = hwm_err_rpt_count();
  EXPECT_EQ(run(41), 0);
  SYS_set_mode(SYS_NORMAL);
  EXPECT_EQ(run(8), 0);
  EXPECT_TRUE(krnl_reports_since(reports_).empty());
}

// Selectors 15 and 14 cut up an area of their own in the calling process: the unaligned middle
// word (twice, and once more in case 0), a split with the area count over the limit, no area at
// the address, no length, an address below the mapped range and one past the area's end, each
// refused by the unmapping with its own report, in that order. The caller's areas, the area pool
// and the frame pool are as before.
TEST_F(MemTestWsCovTest, UnmappingCasesMeetTheRefusalsInTurnAndLeaveTheCallerAsItWas) {
  ASSERT_EQ(krnl_settings_test_set("self_test_volumes", "1"), 0);
  auto area_count = [] {
    uint32_t n = 0;
    for (const mem_aspace& as : mem_aspace_tbl) n += as.area_cnt;
    return n;
  };
  const uint32_t areas = area_count(), pool = mem_areas_in_use(), frames = mem_pool.used;
  const std::pair<std::string, std::string> bad{"mem_vma", "bad range to unmap"},
      none{"mem_vma", "no area to unmap"}, split{"mem_vma", "no area left for the split"},
      empty{"mem_vma", "nothing to unmap"};
  EXPECT_EQ(run(15), 0);
  EXPECT_EQ(reports(), (Reports{bad, bad}));
  reports_ = hwm_err_rpt_count();
  EXPECT_EQ(run(14), 0);
  EXPECT_EQ(reports(), (Reports{bad, bad, bad, split, none, empty, bad, none, none}));
  EXPECT_EQ(area_count(), areas);
  EXPECT_EQ(mem_areas_in_use(), pool);
  EXPECT_EQ(mem_pool.used, frames);
}

// Selectors 0 and 30 take frames under the page cache's lock, ask for a run larger than what is
// free, take one while holding the allocator's lock, drain the pool and take one with the
// scheduler flag cleared: every frame comes back, both locks are free, the flag is set again and
// nothing is reported.
TEST_F(MemTestWsCovTest, AllocationCasesGiveBackEveryFrameTheyTook) {
  ASSERT_EQ(krnl_settings_test_set("self_test_volumes", "1"), 0);
  const uint32_t frames = mem_pool.used;
  EXPECT_EQ(run_waiting(0, 5000), 0);
  EXPECT_EQ(mem_pool.used, frames);
  EXPECT_EQ(run(30), 0);
  EXPECT_EQ(mem_pool.used, frames);
  EXPECT_EQ(TSK_sch_running.load(), 1);
  EXPECT_EQ(under_lock([] { return tsk_smphr[TSK_MEM_ALLOC_SMPHR].wq.owner; }), nullptr);
  EXPECT_EQ(under_lock([] { return tsk_smphr[TSK_MEM_PAGE_CACHE_SMPHR].wq.owner; }), nullptr);
  EXPECT_EQ(reports(), Reports{});
}

// Selector 3 takes 1000 coarse tables for entries of its own and gives them back; selector 2's
// entry values meet a frame outside RAM and an area without access; selector 1 frees a frame
// that has no descriptor; selector 9 translates unmapped addresses. Each is the kernel's own
// report, and no frame or table is left taken.
TEST_F(MemTestWsCovTest, TableEntryAndTranslationCasesReportAndLeaveNoFrameTaken) {
  ASSERT_EQ(krnl_settings_test_set("self_test_volumes", "1"), 0);
  const uint32_t frames = mem_pool.used, tables = mem_pt_count();
  EXPECT_EQ(run(3), 0);
  EXPECT_EQ(reports(), Reports{});
  EXPECT_EQ(mem_pt_count(), tables);
  EXPECT_EQ(run(2), 0);
  EXPECT_EQ(reports(), (Reports{{"mem_alloc", "frame address outside RAM"},
                                {"mem_page_utl", "area neither readable nor writable"}}));
  reports_ = hwm_err_rpt_count();
  EXPECT_EQ(run(1), 0);
  EXPECT_EQ(reports(), (Reports{{"mem_alloc", "freed frame has no descriptor"}}));
  reports_ = hwm_err_rpt_count();
  EXPECT_EQ(run(9), 0);
  EXPECT_EQ(reports(), (Reports{{"mem_translate", "virtual address not mapped"},
                                {"mem_translate", "virtual address not mapped"}}));
  EXPECT_EQ(mem_pool.used, frames);
  EXPECT_EQ(mem_pt_count(), tables);
}

// Selectors 8, 21 and 33 cache pages of mappings of their own: runs under the cache's lock, a
// run that meets a cached page, every lookup with the frame pool drained, and a read whose
// operation keeps every page until no frame is left. Each mapping leaves the cache when its case
// ends, so every frame comes back; the cache's lock is free and the scheduler flag set.
TEST_F(MemTestWsCovTest, PageCacheCasesGiveBackEveryPageTheyCached) {
  ASSERT_EQ(krnl_settings_test_set("self_test_volumes", "1"), 0);
  const uint32_t frames = mem_pool.used;
  EXPECT_EQ(run(8), 0);
  EXPECT_EQ(mem_pool.used, frames);
  reports_ = hwm_err_rpt_count();
  EXPECT_EQ(run_waiting(21, 5000), 0);
  EXPECT_EQ(mem_pool.used, frames);
  EXPECT_EQ(run_waiting(33, 5000), 0);
  EXPECT_EQ(mem_pool.used, frames);
  EXPECT_EQ(reports(), Reports{});
  EXPECT_EQ(TSK_sch_running.load(), 1);
  EXPECT_EQ(under_lock([] { return tsk_smphr[TSK_MEM_PAGE_CACHE_SMPHR].wq.owner; }), nullptr);
}

// Selectors 6 and 20 map a file of their own and anonymous memory with requests the mapping
// refuses, each with its own report in turn (the mapping check, no length, too large, all areas
// used, neither shared nor private, a file not open for reading, shared anonymous memory, too
// much mapped); what a request maps is unmapped at once, so the caller's areas, the area pool
// and the frame pool are as before.
TEST_F(MemTestWsCovTest, FileMappingCasesMeetTheRefusalsAndLeaveNoAreaMapped) {
  ASSERT_EQ(krnl_settings_test_set("self_test_volumes", "1"), 0);
  const uint32_t frames = mem_pool.used, pool = mem_areas_in_use();
  EXPECT_EQ(run(6), 0);
  const std::pair<std::string, std::string> none{"mem_vma", "area of no length"},
      big{"mem_vma", "area too large"}, kind{"mem_vma", "area neither shared nor private"},
      unread{"mem_vma", "mapped file not open for reading"}, shared{"mem_vma", "shared anonymous memory"};
  EXPECT_EQ(reports(), (Reports{{"mem_filemap", "shared writable area of a file that cannot be written back"},
                                none, none, big,
                                {"mem_vma", "address space has all its areas"},
                                kind, kind, kind, kind, kind, unread, unread, kind, shared, shared, shared,
                                {"mem_vma", "address space maps too much"},
                                big}));
  EXPECT_EQ(mem_areas_in_use(), pool);
  EXPECT_EQ(mem_pool.used, frames);
  reports_ = hwm_err_rpt_count();
  EXPECT_EQ(run(20), 0);
  EXPECT_EQ(reports(), Reports{});
  EXPECT_EQ(mem_areas_in_use(), pool);
  EXPECT_EQ(mem_pool.used, frames);
}

// The shared-memory cases need the file tree, which the throw-away kernel above has not: a fresh
// memory manager and file tree, the calls made as a task of process 5 (no scheduler runs).
class MemTestWsCovShareTest : public FilTest {
 protected:
  void SetUp() override {
    utl_rpt_set_task_hooks(report_caller, report_and_return);
    FilTest::SetUp();
    sys_var_init();
    SYS_set_mode(SYS_TEST);
    ASSERT_EQ(krnl_settings_test_set("self_test_volumes", "1"), 0);
    tsk_cur_proc = 5;
    reports_ = hwm_err_rpt_count();
  }
  void TearDown() override {
    krnl_settings_test_clear();
    SYS_set_mode(SYS_NORMAL);
    mem_release_aspace(5);
    FilTest::TearDown();
    utl_rpt_set_task_hooks(report_caller, report_and_kill);
  }
  Reports reports() const {
    Reports v;
    for (const HWM_err_rprt_type& r : krnl_reports_since(reports_)) v.emplace_back(r.file_name, r.msg);
    return v;
  }
  uint32_t reports_ = 0;
};

// Selectors 7, 31 and 32 owner-map a store of their own through descriptors that share one
// slot: the reader and the descriptor that is neither are refused, validity is asked of an
// unpublished store by a reader and of an empty slot, and a store grown a megabyte a step ends
// when it cannot be mapped whole. Every area they mapped is unmapped, their store is gone, the
// frames are back, and the map process's store is untouched.
TEST_F(MemTestWsCovShareTest, SharedMemoryCasesLeaveNoStoreNoAreaAndTheUnitsStoreAlone) {
  put("/shr_mem/mpm_intf.shr", "the map process's store");
  const uint32_t frames = mem_pool.used;
  const std::pair<std::string, std::string> reader{"mem_usr_share", "region mapped as its owner by a reader"};
  EXPECT_EQ(MEM_test_ws_cov(7), 0);
  EXPECT_EQ(reports(), (Reports{reader, reader, {"mem_usr_share", "reader asks about an unpublished region"},
                                {"mem_usr_share", "region not mapped"}}));
  EXPECT_EQ(MEM_test_ws_cov(31), 0);
  reports_ = hwm_err_rpt_count();
  EXPECT_EQ(MEM_test_ws_cov(32), 0);
  EXPECT_EQ(reports(), (Reports{{"mem_filemap", "range too long to make contiguous"},
                                {"mem_usr_share", "region store cannot be mapped"}}));
  EXPECT_EQ(mem_aspace_tbl[5].area_cnt, 0u);
  EXPECT_EQ(mem_pool.used, frames);
  EXPECT_EQ(get("/shr_mem/mem_test.shr"), "<" + std::to_string(ERR_NOENT) + ">");
  EXPECT_EQ(get("/shr_mem/mem_test.shrtmp"), "<" + std::to_string(ERR_NOENT) + ">");
  EXPECT_EQ(get("/shr_mem/mpm_intf.shr"), "the map process's store");
}

}  // namespace
