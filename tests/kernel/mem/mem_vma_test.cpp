// Memory areas: address choice, limits, unmapping and splitting, anonymous memory, the clean-up
// of a whole address space, and making a file's cached pages contiguous when it is mapped.
#include <vector>

#include "../fil/fil_fixture.h"
#include "mem_translate.h"
#include "mem_vma.h"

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

}  // namespace
