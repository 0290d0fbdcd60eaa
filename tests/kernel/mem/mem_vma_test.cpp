// Memory areas: address choice, limits, unmapping and splitting, anonymous memory, the clean-up
// of a whole address space, making a file's cached pages contiguous when it is mapped, and the
// entry of memory faults.
#include <atomic>
#include <vector>

#include "fil_fixture.h"
#include "hwm_krnl.h"
#include "krnl_fixture.h"
#include "mem_fixture.h"
#include "mem_krnl.h"
#include "tsk_krnl.h"
#include "utl_rpt.h"

namespace {

const uint32_t RW = MEM_PROT_READ | MEM_PROT_WRITE;

class VmaTest : public FilTest {
 protected:
  mem_aspace& as() { return mem_aspace_tbl[tsk_cur_proc]; }
  std::vector<std::pair<uint32_t, uint32_t>> areas() {
    std::vector<std::pair<uint32_t, uint32_t>> v;
    for (mem_list* n = as().areas.next; n != &as().areas; n = n->next) {
      mem_area* a = FIL_ENTRY(n, mem_area, link);
      v.emplace_back(a->start, a->end);
    }
    return v;
  }
  void TearDown() override {
    mem_release_aspace(tsk_cur_proc);
    FilTest::TearDown();
  }
};

TEST_F(VmaTest, MapsWithoutHintKeepAPageApart) {
  tsk_cur_proc = 5;
  int32_t a = mem_mmap(nullptr, 0, 3 * 4096, 0, RW, MEM_MMAP_PRIVATE);
  int32_t b = mem_mmap(nullptr, 0, 4096, 0, RW, MEM_MMAP_PRIVATE);
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  auto v = areas();
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0].first, 0x50000000u);
  EXPECT_EQ(v[1].first, 0x50000000u + 4 * 4096);
  // The host address is usable over the whole area, and the page tables agree.
  memset(mem_host_ptr(static_cast<uint32_t>(a)), 0x11, 3 * 4096);
  EXPECT_EQ(mem_virt_to_host(0x50002010, as().l1), static_cast<uint32_t>(a) + 0x2010);
  EXPECT_EQ(as().resident_pages, 4u);
  // A free hinted range is used; an unaligned hint is refused.
  EXPECT_GT(mem_mmap(nullptr, 0x58000000, 4096, 0, RW, MEM_MMAP_PRIVATE), 0);
  EXPECT_EQ(areas().back().first, 0x58000000u);
  EXPECT_EQ(mem_mmap(nullptr, 0x58000010, 4096, 0, RW, MEM_MMAP_PRIVATE), ERR_INVAL);
  EXPECT_EQ(mem_mmap(nullptr, 0, 4096, 0, RW, MEM_MMAP_SHARED), ERR_INVAL);
  EXPECT_EQ(mem_mmap(nullptr, 0, 4096, 0, RW, MEM_MMAP_SHARED | MEM_MMAP_PRIVATE), ERR_INVAL);
  EXPECT_EQ(mem_mmap(nullptr, 0, 0x8001000, 0, RW, MEM_MMAP_PRIVATE), ERR_INVAL);
}

TEST_F(VmaTest, TwentyFifthAreaIsRefused) {
  tsk_cur_proc = 6;
  for (int i = 0; i < 24; ++i) ASSERT_GT(mem_mmap(nullptr, 0, 4096, 0, RW, MEM_MMAP_PRIVATE), 0) << i;
  EXPECT_EQ(mem_mmap(nullptr, 0, 4096, 0, RW, MEM_MMAP_PRIVATE), ERR_NOMEM);
  EXPECT_EQ(as().area_cnt, 24u);
}

TEST_F(VmaTest, UnmapWholeMiddleAndEnds) {
  tsk_cur_proc = 7;
  uint32_t free_before = mem_pool.used;
  int32_t h = mem_mmap(nullptr, 0, 8 * 4096, 0, RW, MEM_MMAP_PRIVATE);
  ASSERT_GT(h, 0);
  uint32_t host = static_cast<uint32_t>(h);
  // The middle: two areas remain.
  ASSERT_EQ(mem_unmap(0x50003000, 2 * 4096), 0);
  auto v = areas();
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0], std::make_pair(0x50000000u, 0x50003000u));
  EXPECT_EQ(v[1], std::make_pair(0x50005000u, 0x50008000u));
  EXPECT_EQ(as().resident_pages, 6u);
  EXPECT_EQ(mem_page_of(&as(), 0x50003000), nullptr);
  ASSERT_NE(mem_page_of(&as(), 0x50005000), nullptr);
  EXPECT_EQ(mem_page_of(&as(), 0x50005000)->addr, host + 0x5000);
  // The front by its host address, the back by its virtual one.
  ASSERT_EQ(mem_unmap(host, 4096), 0);
  EXPECT_EQ(areas()[0].first, 0x50001000u);
  ASSERT_EQ(mem_unmap(0x50007000, 4096), 0);
  EXPECT_EQ(areas()[1].second, 0x50007000u);
  // Bad ranges.
  EXPECT_EQ(mem_unmap(0x50000010, 4096), ERR_INVAL);
  EXPECT_EQ(mem_unmap(0x50000000, 0), ERR_INVAL);
  EXPECT_EQ(mem_unmap(0x1000, 4096), ERR_INVAL);
  EXPECT_EQ(mem_unmap(0x5FFFF000, 0x2000), ERR_INVAL);
  // Everything that is left, in one range; every frame comes back.
  ASSERT_EQ(mem_unmap(0x50000000, 0x10000), 0);
  EXPECT_TRUE(areas().empty());
  EXPECT_EQ(as().resident_pages, 0u);
  EXPECT_EQ(mem_pool.used, free_before);
  EXPECT_EQ(mem_areas_in_use(), 0u);
}

TEST_F(VmaTest, ReleasingTheSpaceFreesFramesAndFilePages) {
  put("/shr_mem/region", std::string(5 * 4096, 'r'));
  int32_t fh = FIL_vfs_open("/shr_mem/region", 4, 0);
  tsk_cur_proc = 8;
  uint32_t used = mem_pool.used;
  fh = FIL_vfs_open("/shr_mem/region", 4, 0);
  ASSERT_GT(FIL_vfs_mmap(fh, 0, 5 * 4096, 0, MEM_PROT_READ, MEM_MMAP_SHARED), 0);
  ASSERT_GT(mem_mmap(nullptr, 0, 20 * 4096, 0, RW, MEM_MMAP_PRIVATE), 0);
  EXPECT_GT(mem_pool.used, used);
  fil_close_proc_files(8);
  mem_vma_close_proc(8);
  EXPECT_EQ(mem_pool.used, used);
  EXPECT_EQ(as().area_cnt, 0u);
  EXPECT_EQ(mem_areas_in_use(), 0u);
  // The file's pages are still the file's.
  tsk_cur_proc = 0;
  EXPECT_EQ(get("/shr_mem/region"), std::string(5 * 4096, 'r'));
}

// A file whose first page lies apart from the others is made one block when it is mapped.
TEST_F(VmaTest, FileInTwoRunsBecomesContiguous) {
  int32_t h = FIL_vfs_open("/shr_mem/two", 14, 0x777);
  std::string p0(4096, 'A');
  ASSERT_EQ(FIL_vfs_write(h, p0.data(), 4096), 4096);
  mem_page* gap = mem_page_alloc();   // the frame after page 0
  ASSERT_FALSE(mem_is_err(gap));
  std::string rest(3 * 4096, 'B');
  ASSERT_EQ(FIL_vfs_write(h, rest.data(), 3 * 4096), 3 * 4096);
  fil_inode_obj* ino = inode_of("/shr_mem/two");
  ASSERT_TRUE(ino);
  mem_page* pg0 = mem_cache_find(ino->mapping, 0);
  mem_page* pg1 = mem_cache_find(ino->mapping, 1);
  uint32_t a0 = pg0->addr, a1 = pg1->addr;
  mem_cache_put(pg0);
  mem_cache_put(pg1);
  ASSERT_NE(a0 + 4096, a1) << "the pages must start apart";
  ASSERT_EQ(gap->addr, a1 - 4096);
  mem_page_free(gap);
  tsk_cur_proc = 0;
  int32_t m = FIL_vfs_mmap(h, 0, 4 * 4096, 0, MEM_PROT_READ, MEM_MMAP_SHARED);
  ASSERT_GT(m, 0);
  EXPECT_EQ(static_cast<uint32_t>(m), a1 - 4096);
  const char* p = static_cast<const char*>(mem_host_ptr(static_cast<uint32_t>(m)));
  EXPECT_EQ(std::string(p, 4096), p0);
  EXPECT_EQ(std::string(p + 4096, 3 * 4096), rest);
  EXPECT_EQ(get("/shr_mem/two"), p0 + rest);
  EXPECT_EQ(mem_unmap(static_cast<uint32_t>(m), 4 * 4096), 0);
}

// A file extended by one byte beyond its end has only its last page; mapping it reads the
// hole's page and still hands back one block, even when the frame below the last page is taken.
TEST_F(VmaTest, FileWithAHoleBecomesContiguous) {
  int32_t h = FIL_vfs_open("/shr_mem/hole", 14, 0x777);
  ASSERT_GT(h, 0);
  mem_page* below = mem_page_alloc();
  ASSERT_FALSE(mem_is_err(below));
  ASSERT_EQ(FIL_vfs_seek(h, 4096 + 10, 0), 4096 + 10);
  ASSERT_EQ(FIL_vfs_write(h, "z", 1), 1);
  fil_inode_obj* ino = inode_of("/shr_mem/hole");
  mem_page* last = mem_cache_find(ino->mapping, 1);
  ASSERT_TRUE(last);
  ASSERT_EQ(last->addr, below->addr + 4096) << "the frame below the file's page must be taken";
  mem_cache_put(last);
  int32_t m = FIL_vfs_mmap(h, 0, 2 * 4096, 0, MEM_PROT_READ | MEM_PROT_WRITE, MEM_MMAP_SHARED | MEM_MMAP_POPULATE);
  ASSERT_GT(m, 0);
  const char* p = static_cast<const char*>(mem_host_ptr(static_cast<uint32_t>(m)));
  EXPECT_EQ(std::string(p, 4096 + 10), std::string(4096 + 10, '\0'));
  EXPECT_EQ(p[4096 + 10], 'z');
  for (uint32_t k = 0; k < 2; ++k)
    EXPECT_EQ(mem_virt_to_host(0x50000000 + k * 4096, as().l1), static_cast<uint32_t>(m) + k * 4096);
  EXPECT_EQ(get("/shr_mem/hole"), std::string(4096 + 10, '\0') + "z");
  EXPECT_EQ(mem_unmap(static_cast<uint32_t>(m), 2 * 4096), 0);
  mem_page_free(below);
}

// A file whose pages lie in three places. Writing it with a taken frame after each of its first
// two pages puts them so.
class ScatteredFile : public VmaTest {
 protected:
  static constexpr uint32_t PAGES = 4;
  int32_t h = 0;
  std::string text;
  mem_page* gaps[2] = {};
  void SetUp() override {
    VmaTest::SetUp();
    h = FIL_vfs_open("/shr_mem/three", 14, 0x777);
    ASSERT_GT(h, 0);
    for (uint32_t k = 0; k < PAGES; ++k) text += std::string(4096, static_cast<char>('a' + k));
    for (uint32_t k = 0; k < 2; ++k) {
      ASSERT_EQ(FIL_vfs_write(h, text.data() + k * 4096, 4096), 4096);
      gaps[k] = mem_page_alloc();
      ASSERT_FALSE(mem_is_err(gaps[k]));
    }
    ASSERT_EQ(FIL_vfs_write(h, text.data() + 2 * 4096, 2 * 4096), 2 * 4096);
    for (uint32_t k = 0; k < 2; ++k)
      ASSERT_NE(addr_of(k) + 4096, addr_of(k + 1)) << "page " << k << " must lie apart from the next";
    tsk_cur_proc = 0;
  }
  uint32_t addr_of(uint32_t index) {
    mem_page* pg = mem_cache_find(inode_of("/shr_mem/three")->mapping, index);
    if (!pg) return 0;
    uint32_t a = pg->addr;
    mem_cache_put(pg);
    return a;
  }
};

// Pages that come from more than two places move onto one run of free frames; their old frames
// go back to the pool, so the mapping costs no frame beyond its table.
TEST_F(ScatteredFile, MovesOntoOneFreeRunAndGivesItsOldFramesBack) {
  uint32_t old[PAGES];
  for (uint32_t k = 0; k < PAGES; ++k) old[k] = addr_of(k);
  const uint32_t free_before = mem_free_bytes();
  int32_t m = FIL_vfs_mmap(h, 0, PAGES * 4096, 0, MEM_PROT_READ, MEM_MMAP_SHARED | MEM_MMAP_POPULATE);
  ASSERT_GT(m, 0);
  for (uint32_t k = 0; k < PAGES; ++k) {
    EXPECT_EQ(addr_of(k), static_cast<uint32_t>(m) + k * 4096) << "page " << k;
    EXPECT_EQ(mem_page_desc(old[k])->flags, 0) << "old frame of page " << k;
  }
  EXPECT_TRUE(std::string(static_cast<const char*>(mem_host_ptr(static_cast<uint32_t>(m))), PAGES * 4096) == text)
      << "the mapping shows the file";
  EXPECT_LE(free_before - mem_free_bytes(), 4096u) << "at most a page table's frame";
  EXPECT_EQ(mem_unmap(static_cast<uint32_t>(m), PAGES * 4096), 0);
  EXPECT_EQ(get("/shr_mem/three"), text);
}

// A page that another area maps cannot move: the mapping fails with a report, and the frames
// taken for the run that it leaves unused go back to the pool.
TEST_F(ScatteredFile, APageMappedElsewhereFailsTheMoveAndTheUnusedRunGoesBack) {
  int32_t one = FIL_vfs_mmap(h, 0, 4096, 4096, MEM_PROT_READ, MEM_MMAP_SHARED | MEM_MMAP_POPULATE);
  ASSERT_GT(one, 0);
  const uint32_t free_before = mem_free_bytes();
  Reports reports;
  EXPECT_LT(FIL_vfs_mmap(h, 0, PAGES * 4096, 0, MEM_PROT_READ, MEM_MMAP_SHARED | MEM_MMAP_POPULATE), 0);
  EXPECT_EQ(mem_free_bytes(), free_before);
  EXPECT_GE(reports.count(), 1u);
  EXPECT_TRUE(std::string(static_cast<const char*>(mem_host_ptr(static_cast<uint32_t>(one))), 4096) == text.substr(4096, 4096))
      << "the other area still shows page 1";
  EXPECT_EQ(get("/shr_mem/three"), text);
}

TEST_F(VmaTest, FileMapRules) {
  put("/shr_mem/f", std::string(4096, 'f'));
  int32_t h = FIL_vfs_open("/shr_mem/f", 4, 0);
  // Beyond the end of the file there is no page.
  EXPECT_LT(FIL_vfs_mmap(h, 0, 2 * 4096, 0, MEM_PROT_READ, MEM_MMAP_SHARED), 0);
  EXPECT_EQ(as().area_cnt, 0u);
  int32_t d = open_dir("/shr_mem");
  EXPECT_EQ(FIL_vfs_mmap(d, 0, 4096, 0, MEM_PROT_READ, MEM_MMAP_SHARED), ERR_NODEV);
  int32_t ap = FIL_vfs_open("/shr_mem/f", 70, 0);
  EXPECT_EQ(FIL_vfs_mmap(ap, 0, 4096, 0, MEM_PROT_READ, MEM_MMAP_SHARED), ERR_ACCES);
  // A private map of a read-only file.
  int32_t m = FIL_vfs_mmap(h, 0, 4096, 0, MEM_PROT_READ, MEM_MMAP_PRIVATE);
  ASSERT_GT(m, 0);
  EXPECT_EQ(*static_cast<char*>(mem_host_ptr(static_cast<uint32_t>(m))), 'f');
}

// ---- memory faults ----

const uint32_t XLATE_READ = MEM_FSR_PAGE_XLATE;
const uint32_t XLATE_WRITE = MEM_FSR_PAGE_XLATE | MEM_FSR_WRITE;

class FaultTest : public VmaTest {
 protected:
  // Takes pages out of the page tables, as if they had never been brought in.
  void drop(uint32_t virt, uint32_t pages) {
    as().resident_pages -= mem_frames_unmap(&as().l1[virt >> 20], virt, pages * 4096);
  }
  static HWM_err_rprt_type newest() {
    HWM_err_rprt_type r{};
    EXPECT_TRUE(hwm_err_rpt_recent(0, &r));
    return r;
  }
};

TEST_F(FaultTest, AnonymousPagesComeBackAsLargeOrSmallPages) {
  tsk_cur_proc = 9;
  int32_t h = mem_mmap(nullptr, 0, 32 * 4096, 0, MEM_PROT_READ | MEM_PROT_WRITE, MEM_MMAP_PRIVATE);
  ASSERT_GT(h, 0);
  uint32_t used = mem_pool.used;
  // A present page is a minor fault and changes nothing.
  EXPECT_EQ(mem_handle_fault(nullptr, XLATE_WRITE, 0x50003004, false), 0);
  EXPECT_EQ(as().minor_faults, 1u);
  EXPECT_EQ(as().major_faults, 0u);

  // A whole empty 64 KB group inside the area comes back as one large page of zeroes.
  drop(0x50000000, 16);
  ASSERT_EQ(as().resident_pages, 16u);
  ASSERT_EQ(mem_page_of(&as(), 0x50000000), nullptr);
  EXPECT_EQ(mem_handle_fault(nullptr, XLATE_WRITE, 0x50000000, false), 0);
  EXPECT_EQ(as().major_faults, 1u);
  EXPECT_EQ(as().resident_pages, 32u);
  EXPECT_EQ(mem_pool.used, used);
  const uint32_t* pt = static_cast<const uint32_t*>(mem_host_ptr(as().l1[0x500] & MEM_L1_TABLE_MASK));
  EXPECT_EQ(pt[0] & MEM_PTE_TYPE, MEM_PTE_LARGE);
  EXPECT_EQ(pt[15], pt[0]);
  uint32_t host = mem_virt_to_host(0x50000000, as().l1);
  EXPECT_EQ(host % 0x10000, 0u);
  EXPECT_EQ(mem_virt_to_host(0x5000F123, as().l1), host + 0xF123);
  const auto* bytes = static_cast<const uint8_t*>(mem_host_ptr(host));
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 0x10000), std::vector<uint8_t>(0x10000, 0));

  // One missing page of a group that holds others is one small page; so is the last group of
  // an area when a page is missing at its start but the group is not wholly empty.
  drop(0x50015000, 1);
  EXPECT_EQ(mem_handle_fault(nullptr, XLATE_READ, 0x50015FFF, false), 0);
  EXPECT_EQ(pt[0x15] & MEM_PTE_TYPE, MEM_PTE_SMALL);
  EXPECT_EQ(pt[0x15] & 0xFF0, MEM_PTE_RW);
  EXPECT_EQ(as().major_faults, 2u);
  EXPECT_EQ(as().resident_pages, 32u);
  drop(0x50010000, 1);
  EXPECT_EQ(mem_handle_fault(nullptr, XLATE_READ, 0x50010000, false), 0);
  EXPECT_EQ(as().resident_pages, 32u);
  EXPECT_EQ(mem_pool.used, used);
  // Every frame goes back when the area goes.
  EXPECT_EQ(mem_unmap(0x50000000, 32 * 4096), 0);
  EXPECT_EQ(as().resident_pages, 0u);
}

TEST_F(FaultTest, FilePageComesBackFromTheCache) {
  put("/shr_mem/fault", std::string(4096, 'a') + std::string(4096, 'b'));
  tsk_cur_proc = 10;
  int32_t fh = FIL_vfs_open("/shr_mem/fault", 4, 0);
  int32_t m = FIL_vfs_mmap(fh, 0, 2 * 4096, 0, MEM_PROT_READ, MEM_MMAP_SHARED);
  ASSERT_GT(m, 0);
  uint32_t page1 = mem_virt_to_host(0x50001000, as().l1);
  drop(0x50001000, 1);
  uint32_t majors = as().major_faults;
  EXPECT_EQ(mem_handle_fault(nullptr, XLATE_READ, 0x50001800, false), 0);
  EXPECT_EQ(as().major_faults, majors + 1);
  EXPECT_EQ(mem_virt_to_host(0x50001000, as().l1), page1);
  EXPECT_EQ(*static_cast<const char*>(mem_host_ptr(page1)), 'b');
  // An instruction fetch needs only the read right.
  drop(0x50001000, 1);
  EXPECT_EQ(mem_handle_fault(nullptr, 0, 0x50001000, true), 0);
  EXPECT_EQ(as().major_faults, majors + 2);
}

// Faults that cannot be handled: the result, and the record that goes to the error log as a
// kernel fault when the context is not user mode.
TEST_F(FaultTest, UnhandledFaultsMakeAKernelFaultRecord) {
  put("/shr_mem/ro", std::string(4096, 'r'));
  tsk_cur_proc = 11;
  int32_t fh = FIL_vfs_open("/shr_mem/ro", 4, 0);
  ASSERT_GT(FIL_vfs_mmap(fh, 0, 4096, 0, MEM_PROT_READ, MEM_MMAP_SHARED), 0);
  ASSERT_GT(mem_mmap(nullptr, 0, 4096, 0, MEM_PROT_READ | MEM_PROT_WRITE, MEM_MMAP_PRIVATE), 0);
  struct Case {
    uint32_t fsr, addr;
    bool ifetch;
    int32_t result;
  } cases[] = {
      {XLATE_READ, 0x60000000, false, ERR_DATA_ABORT},                    // above the process's addresses
      {MEM_FSR_SECT_XLATE, 0x4FFFF000, false, ERR_DATA_ABORT},            // below every area
      {XLATE_READ, 0x50001000, false, ERR_DATA_ABORT},                    // the page between two areas
      {XLATE_WRITE, 0x50000010, false, ERR_PERM},                         // write to a read-only file area
      {0x400 | 0x7, 0x50002000, false, ERR_DATA_ABORT},                   // status 0x17: not a translation fault
      {0xD | MEM_FSR_WRITE, 0x50002000, false, ERR_DATA_ABORT},           // permission fault
      {0, 0x70000000, true, ERR_DATA_ABORT},                              // instruction fetch, no area
  };
  uint32_t counted = as().minor_faults + as().major_faults;
  mem_fault_ctx ctx{};
  for (uint32_t i = 0; i < 13; ++i) ctx.r[i] = 0x100 + i;
  ctx.pc = 0x12345678;
  ctx.cpsr = 0x13;   // supervisor mode
  for (const Case& c : cases) {
    hwm_err_log_reset();   // a unit that no fatal report has halted yet
    uint32_t before = hwm_err_rpt_count();
    EXPECT_EQ(mem_handle_fault(&ctx, c.fsr, c.addr, c.ifetch), c.result) << std::hex << c.addr;
    ASSERT_EQ(hwm_err_rpt_count(), before + 1) << std::hex << c.addr;
    HWM_err_rprt_type r = newest();
    EXPECT_EQ(r.err, c.result);
    EXPECT_STREQ(r.msg, "krnl fault");
    // It went through the error log's fatal report, which halts the unit.
    HWM_err_rprt_type fatal{};
    ASSERT_TRUE(hwm_last_fatal_rec(&fatal));
    EXPECT_EQ(memcmp(&fatal, &r, sizeof r), 0);
    EXPECT_EQ(r.tsk_id, 0xFFFFu);
    EXPECT_EQ(r.cpu_regs[0], 0x100u);
    EXPECT_EQ(r.cpu_regs[15], 0x13u);
    EXPECT_EQ(r.cpu_regs[16], 0x12345678u);
    EXPECT_EQ(r.cpu_regs[17], c.fsr);
    EXPECT_EQ(r.cpu_regs[18], c.addr);
  }
  EXPECT_EQ(as().minor_faults + as().major_faults, counted);
  // The handled ones make no record.
  uint32_t before = hwm_err_rpt_count();
  EXPECT_EQ(mem_handle_fault(&ctx, XLATE_WRITE, 0x50002000, false), 0);
  EXPECT_EQ(mem_handle_fault(&ctx, MEM_FSR_SECT_XLATE | 0xF0, 0x50000000, false), 0);   // bits 4..7 are the domain
  EXPECT_EQ(hwm_err_rpt_count(), before);
}

}  // namespace

// A user-mode fault of a task ends its process for a restart.
namespace {

std::atomic<int32_t> g_fault_results[2];
std::atomic<int> g_fault_stage{0};
std::atomic<uint32_t> g_minor{0};

void faulting_task() {
  uint32_t bits;
  for (;;) {
    SYS_enter_krnl();
    TSK_pvg_wait_evnt(&bits);
    SYS_exit_krnl();
    if (!(bits & 0x200)) continue;
    int32_t h = mem_mmap(nullptr, 0, 4096, 0, MEM_PROT_READ | MEM_PROT_WRITE, MEM_MMAP_PRIVATE);
    g_fault_results[0] = h > 0 ? mem_handle_fault(nullptr, XLATE_WRITE, 0x50000000, false) : h;
    g_minor = mem_aspace_tbl[7].minor_faults;
    g_fault_stage = 1;
    mem_fault_ctx ctx{};
    ctx.cpsr = 0x10;
    ctx.pc = 0x60001234;
    g_fault_results[1] = mem_handle_fault(&ctx, XLATE_READ, 0x58000000, false);
    g_fault_stage = 2;
    SYS_exit_krnl();   // the kill's signal ends the task here
    g_fault_stage = 3;
  }
}

class UserFaultTest : public KernelTest {};

TEST_F(UserFaultTest, UserModeFaultRestartsTheProcess) {
  static const int32_t ids[] = {12};
  static const tsk_desc_type descs[] = {test_desc(faulting_task, 50, "CDP_sts")};
  tsk_hdr_type h = test_hdr(7, 1, ids, descs);
  load(7, &h);
  boot();
  start(12);
  ASSERT_TRUE(idle());
  step(3);
  uint32_t before = hwm_err_rpt_count();
  send(12, 0x200);
  ASSERT_TRUE(idle());
  EXPECT_EQ(g_fault_results[0].load(), 0);
  EXPECT_EQ(g_minor.load(), 1u);
  EXPECT_EQ(g_fault_results[1].load(), ERR_DATA_ABORT);
  EXPECT_EQ(g_fault_stage.load(), 2);
  EXPECT_EQ(TSK_pvg_get_run_state(12), TSK_ST_DORMANT);
  EXPECT_EQ(TSK_pvg_proc_status(7), TSK_PROC_RESTART);
  ASSERT_EQ(hwm_err_rpt_count(), before + 1);
  HWM_err_rprt_type r{};
  ASSERT_TRUE(hwm_err_rpt_recent(0, &r));
  EXPECT_EQ(r.err, ERR_DATA_ABORT);
  EXPECT_EQ(r.tsk_id, 12u);
  EXPECT_EQ(r.tsk_ms_timer, TSK_pvg_get_timer());
  EXPECT_EQ(r.cpu_regs[15], 0x10u);
  EXPECT_EQ(r.cpu_regs[16], 0x60001234u);
  EXPECT_EQ(r.cpu_regs[18], 0x58000000u);
  EXPECT_STRNE(r.msg, "krnl fault");
}

}  // namespace

// The fault path of one page brings in a missing page of its area; with no area, or for an
// address outside the area, it refuses with -8 and touches no table.
TEST_F(VmaTest, FaultPathRefusesNoAreaAndAddressesOutsideTheArea) {
  tsk_cur_proc = 8;
  ASSERT_GT(mem_mmap(nullptr, 0, 4 * 4096, 0, RW, MEM_MMAP_PRIVATE), 0);
  mem_area* a = mem_find_area(&as(), 0x50000000);
  ASSERT_NE(a, nullptr);
  const uint32_t tables = mem_pt_count();
  EXPECT_EQ(mem_fault_page(nullptr, 0, false), ERR_DATA_ABORT);
  EXPECT_EQ(mem_fault_page(a, 0xFFFFFFFFu, true), ERR_DATA_ABORT);
  EXPECT_EQ(mem_fault_page(a, 0x50004000, false), ERR_DATA_ABORT);
  EXPECT_EQ(mem_fault_page(a, 0x4FFFF000, false), ERR_DATA_ABORT);
  EXPECT_EQ(mem_pt_count(), tables);
  EXPECT_EQ(as().l1[0xFFF], 0u);
  // A page taken out of the area comes back on its fault.
  as().resident_pages -= mem_frames_unmap(&as().l1[0x500], 0x50001000, 4096);
  EXPECT_EQ(mem_page_of(&as(), 0x50001000), nullptr);
  EXPECT_EQ(mem_fault_page(a, 0x50001010, true), ERR_OK);
  EXPECT_NE(mem_page_of(&as(), 0x50001000), nullptr);
  EXPECT_EQ(as().resident_pages, 4u);
}

// The free-range search over a sorted area list: the lowest address from the given one on where
// the length lies clear of every area; none when it would pass the end of the mapped range.
TEST(VmaFindFree, LowestClearRangeOfASortedList) {
  mem_area a{}, b{};
  mem_list list{&list, &list};
  auto link = [&list](mem_area* x, uint32_t start, uint32_t end) {
    x->start = start;
    x->end = end;
    x->link.prev = list.prev;
    x->link.next = &list;
    list.prev->next = &x->link;
    list.prev = &x->link;
  };
  EXPECT_EQ(mem_vma_find_free(&list, nullptr, 1, 0), 0);
  link(&a, 0, 1000000);
  EXPECT_EQ(mem_vma_find_free(&list, nullptr, 1, 0), 1000000);
  a.start = 2000000;
  a.end = 3000000;
  EXPECT_EQ(mem_vma_find_free(&list, nullptr, 1, 0), 0);
  EXPECT_EQ(mem_vma_find_free(&list, nullptr, 1000001, 1000000), 3000000);
  a.start = 0;
  a.end = 1000000;
  link(&b, 1000000, 2000000);
  EXPECT_EQ(mem_vma_find_free(&list, nullptr, 2000000, 0), 2000000);
  EXPECT_EQ(mem_vma_find_free(&list, nullptr, 2000000, 2000001), 2000001);
  // Looked at from the second area on, the first is not seen.
  EXPECT_EQ(mem_vma_find_free(&list, &b, 1, 0), 0);
  EXPECT_EQ(mem_vma_find_free(&list, nullptr, 0x60000000, 1), ERR_NOMEM);
  EXPECT_EQ(mem_vma_find_free(&list, nullptr, 0, 0), ERR_INVAL);
  EXPECT_EQ(mem_vma_find_free(nullptr, nullptr, 1, 0), ERR_INVAL);
}
