// The frame allocator: the descriptor array and the boot reservations, aligned runs, the moving
// hint and its wrap, claims, the fill pattern, exhaustion, and (with the kernel booted) the
// reclaim rounds of a task under the allocator lock.
#include <atomic>

#include "krnl_fixture.h"
#include "mem_fixture.h"
#include "tsk_smphr.h"

namespace {

using MemAlloc = MemTest;

TEST_F(MemAlloc, BootPlacesTheDescriptorsInRamAndReservesTheirFramesAndTheBootFrames) {
  EXPECT_EQ(mem_pool.base, MEM_RAM_HOST);
  EXPECT_EQ(mem_pool.size, MEM_RAM_SIZE);
  ASSERT_EQ(mem_pool.total, 32768u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(mem_pool.desc), uintptr_t{MEM_RAM_HOST} + MEM_DESC_OFFSET);
  uint32_t last_desc_frame = (MEM_DESC_OFFSET + mem_pool.total * sizeof(mem_page) - 1) / MEM_PAGE;
  ASSERT_GE(last_desc_frame, MEM_BOOT_FRAMES);
  for (uint32_t i = 0; i <= last_desc_frame; ++i) ASSERT_EQ(mem_pool.desc[i].flags, MEM_PG_RESERVED) << i;
  for (uint32_t i = last_desc_frame + 1; i < mem_pool.total; ++i) ASSERT_EQ(mem_pool.desc[i].flags, 0) << i;
  EXPECT_EQ(mem_pool.used, last_desc_frame + 1);
  EXPECT_EQ(mem_free_bytes(), MEM_RAM_SIZE - (last_desc_frame + 1) * MEM_PAGE);
  EXPECT_EQ(mem_frames_free_bytes(), mem_free_bytes());
  for (uint32_t i : {0u, 5127u, 5128u, 32767u}) EXPECT_EQ(mem_pool.desc[i].addr, MEM_RAM_HOST + i * MEM_PAGE);
  const mem_page& d = mem_pool.desc[mem_pool.total - 1];
  EXPECT_EQ(d.owner_link.next, &d.owner_link);
  EXPECT_EQ(d.hash_link.prev, &d.hash_link);
  EXPECT_EQ(d.lru_link.next, &d.lru_link);
  // The boot code reserving its frames once more counts nothing twice.
  mem_reserve(0, MEM_BOOT_FRAMES);
  EXPECT_EQ(mem_pool.used, last_desc_frame + 1);
  // The first frame handed out is the first one after the descriptors.
  mem_page* p = mem_page_alloc();
  ASSERT_FALSE(mem_is_err(p));
  EXPECT_EQ(frame_index(p), last_desc_frame + 1);
  EXPECT_EQ(p->flags, MEM_PG_ALLOC);
  EXPECT_EQ(p->ref_cnt, 0);
}

// The first candidate is the hint rounded down to the alignment in frames.
TEST_F(MemAlloc, RunsStartAtMultiplesOfTheirAlignment) {
  struct Row {
    uint32_t alignment, step;
  };
  const Row rows[] = {{0, 1}, {1, 1}, {4095, 1}, {4096, 1}, {8192, 2}, {12288, 3}, {65536, 16}, {0x100000, 256}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.alignment);
    ASSERT_EQ(mem_init(MEM_DESC_OFFSET, MEM_RAM_SIZE), 0);
    uint32_t f = first_free();
    uint32_t hint = (f + 40) | 1;   // odd, some way into the free frames
    mem_pool.hint = hint;
    mem_page* p = mem_pages_alloc(3, r.alignment);
    ASSERT_FALSE(mem_is_err(p));
    uint32_t idx = frame_index(p);
    uint32_t down = hint / r.step * r.step;
    uint32_t up_f = (f + r.step - 1) / r.step * r.step;
    EXPECT_EQ(idx, down >= f ? down : up_f);
    EXPECT_EQ(idx % r.step, 0u);
    if (r.step == 1) {
      EXPECT_EQ(idx, hint);   // an odd frame: no alignment
    }
    for (uint32_t i = 0; i < 3; ++i) {
      EXPECT_EQ(p[i].flags, MEM_PG_ALLOC);
      EXPECT_EQ(p[i].addr, frame_addr(idx + i));
    }
    EXPECT_EQ(mem_pool.used, f + 3);
    EXPECT_EQ(mem_pool.hint, idx);
  }
}

TEST_F(MemAlloc, TheHintKeepsLaterAllocationsOutOfEarlierGaps) {
  uint32_t f = first_free();
  ASSERT_FALSE(mem_is_err(mem_page_alloc()));
  mem_page* big = mem_pages_alloc(1, 65536);   // leaves free frames between f + 1 and itself
  ASSERT_FALSE(mem_is_err(big));
  uint32_t x = frame_index(big);
  ASSERT_GT(x, f + 1);
  mem_page* next = mem_page_alloc();
  EXPECT_EQ(frame_index(next), x + 1);
  EXPECT_EQ(mem_pool.desc[f + 1].flags, 0);
}

TEST_F(MemAlloc, TheSearchWrapsToTheStartOfRam) {
  uint32_t f = first_free();
  ASSERT_EQ(exhaust(), mem_pool.total - f);
  EXPECT_GT(mem_pool.hint, mem_pool.total - 16);
  for (uint32_t i : {f + 3, f + 10, f + 11, f + 12}) mem_page_free(&mem_pool.desc[i]);
  mem_page* run = mem_pages_alloc(2, 0);
  ASSERT_FALSE(mem_is_err(run));
  EXPECT_EQ(frame_index(run), f + 10);
  mem_page* one = mem_page_alloc();
  ASSERT_FALSE(mem_is_err(one));
  EXPECT_EQ(frame_index(one), f + 12);   // from the hint the second pass left at f + 10
  one = mem_frames_alloc_page();
  ASSERT_FALSE(mem_is_err(one));
  EXPECT_EQ(frame_index(one), f + 3);
}

TEST_F(MemAlloc, ExhaustedRamGivesUpAfterTheReclaimRounds) {
  uint32_t f = first_free();
  exhaust();
  uint32_t used = mem_pool.used;
  Reports rep;
  EXPECT_EQ(mem_page_err(mem_page_alloc()), ERR_NOMEM);
  EXPECT_EQ(mem_page_err(mem_frames_alloc_page()), ERR_NOMEM);
  // A run that cannot be had is null, which is what its callers test for.
  EXPECT_EQ(mem_pages_alloc(1, 4096), nullptr);
  EXPECT_EQ(mem_frames_alloc_run(4, 65536), nullptr);
  EXPECT_EQ(mem_pool.used, used);
  EXPECT_EQ(rep.count(), 0u);
  EXPECT_FALSE(mem_frames_have(0));
  // A run needs more free frames than its count.
  uint32_t e = (f + 1) & ~1u;
  mem_page_free(&mem_pool.desc[e]);
  mem_page_free(&mem_pool.desc[e + 1]);
  mem_page_free(&mem_pool.desc[e + 5]);
  EXPECT_TRUE(mem_frames_available(2));
  EXPECT_FALSE(mem_frames_available(3));
  EXPECT_EQ(mem_pages_alloc(3, 0), nullptr);
  mem_page_free(&mem_pool.desc[e + 9]);
  mem_page* p = mem_pages_alloc(2, 8192);
  ASSERT_FALSE(mem_is_err(p));
  EXPECT_EQ(frame_index(p), e);
  EXPECT_EQ(mem_page_err(mem_pages_alloc(0, 0)), ERR_INVAL);
}

TEST_F(MemAlloc, FramesReadTheFillPatternWhenHandedOutAndWhenFreed) {
  uint32_t f = first_free();
  for (uint32_t i = 0; i < 8; ++i) scribble(frame_addr(f + i));
  mem_page* one = mem_page_alloc();
  mem_page* run = mem_pages_alloc(3, 0);
  mem_page* claimed = mem_pages_claim(frame_addr(f + 4), 3);
  ASSERT_FALSE(mem_is_err(one));
  ASSERT_FALSE(mem_is_err(run));
  ASSERT_FALSE(mem_is_err(claimed));
  for (uint32_t i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(filled(frame_addr(f + i)));
    EXPECT_EQ(mem_pool.desc[f + i].flags, MEM_PG_ALLOC);
    scribble(frame_addr(f + i));
  }
  uint32_t used = mem_pool.used;
  for (uint32_t i = 0; i < 6; ++i) mem_page_free(&mem_pool.desc[f + i]);
  mem_frames_free_page(&mem_pool.desc[f + 6]);
  for (uint32_t i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(filled(frame_addr(f + i)));
    EXPECT_EQ(mem_pool.desc[f + i].flags, 0);
  }
  EXPECT_EQ(mem_pool.used, used - 7);
}

TEST_F(MemAlloc, AClaimTakesAWholeFreeRunInRamOrNothing) {
  uint32_t f = first_free();
  uint32_t end = mem_pool.base + mem_pool.size;
  struct Bad {
    uint32_t addr, count;
  };
  const Bad outside[] = {
      {mem_pool.base - MEM_PAGE, 2}, {end - MEM_PAGE, 2}, {end, 1}, {frame_addr(f) + 8, 1}, {frame_addr(f), 0}};
  for (const Bad& b : outside) {
    SCOPED_TRACE(b.addr);
    Reports rep;
    EXPECT_EQ(mem_page_err(mem_pages_claim(b.addr, b.count)), -1);
    EXPECT_EQ(rep.count(), 1u);
    EXPECT_EQ(rep.last_stem(), "mem_alloc");
    EXPECT_EQ(mem_pool.used, f);
  }
  // Over a frame in use nothing is taken.
  mem_page* used = mem_pages_claim(frame_addr(f + 2), 1);
  ASSERT_FALSE(mem_is_err(used));
  Reports rep;
  EXPECT_EQ(mem_pages_claim(frame_addr(f), 4), nullptr);
  EXPECT_EQ(mem_pool.desc[f].flags, 0);
  EXPECT_EQ(mem_pool.desc[f + 1].flags, 0);
  EXPECT_EQ(mem_pool.desc[f + 3].flags, 0);
  EXPECT_EQ(mem_pool.used, f + 1);
  EXPECT_EQ(mem_pages_claim(frame_addr(0), 1), nullptr);   // a boot frame
  EXPECT_EQ(rep.count(), 0u);
  // The last frames of RAM can be claimed; the hint does not move.
  uint32_t hint = mem_pool.hint;
  mem_page* last = mem_pages_claim(end - 2 * MEM_PAGE, 2);
  ASSERT_FALSE(mem_is_err(last));
  EXPECT_EQ(frame_index(last), mem_pool.total - 2);
  EXPECT_EQ(mem_pool.used, f + 3);
  EXPECT_EQ(mem_pool.hint, hint);
}

TEST_F(MemAlloc, FreeingAFreeOrReservedFrameIsReportedAndChangesNothing) {
  mem_page* p = mem_page_alloc();
  ASSERT_FALSE(mem_is_err(p));
  mem_page_free(p);
  uint32_t used = mem_pool.used;
  mem_page stray{};
  for (mem_page* bad : {p, &mem_pool.desc[0], &stray}) {
    Reports rep;
    mem_page_free(bad);
    EXPECT_EQ(rep.count(), 1u);
    EXPECT_EQ(rep.last_stem(), "mem_alloc");
    EXPECT_EQ(mem_pool.used, used);
  }
  EXPECT_EQ(mem_pool.desc[0].flags, MEM_PG_RESERVED);
}

TEST_F(MemAlloc, DescriptorsOfAddressesAndAddressesOfDescriptors) {
  uint32_t f = first_free();
  struct Row {
    uint32_t addr;
    const mem_page* want;
  };
  const Row rows[] = {
      {mem_pool.base, &mem_pool.desc[0]},
      {frame_addr(f), &mem_pool.desc[f]},
      {frame_addr(mem_pool.total - 1), &mem_pool.desc[mem_pool.total - 1]},
      {frame_addr(f) + 1, nullptr},
      {mem_pool.base - MEM_PAGE, nullptr},
      {mem_pool.base + mem_pool.size, nullptr},
      {MEM_RAM_PHYS, nullptr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.addr);
    EXPECT_EQ(mem_page_desc(r.addr), r.want);
    EXPECT_EQ(mem_frames_desc(r.addr), r.want);
  }
  Reports rep;
  EXPECT_EQ(mem_page_addr(&mem_pool.desc[f]), frame_addr(f));
  EXPECT_EQ(rep.count(), 0u);
  mem_page stray{};
  stray.addr = 0x1000;
  EXPECT_EQ(mem_page_addr(&stray), 0x1000u);
  EXPECT_EQ(rep.count(), 1u);
  EXPECT_EQ(rep.last_stem(), "mem_alloc");
}

TEST_F(MemAlloc, UnmappingClearsWholeStepsAndReleasesTheirFrames) {
  mem_map_req req{};
  req.aspace = 4;
  req.virt = 0x60400000;
  req.size = 0x30000;   // three large pages
  req.attr = 0xFF0;
  req.options = MEM_MAP_ALLOC;
  ASSERT_EQ(mem_map_region(&req), 0);
  uint32_t* l1e = &mem_aspace_tbl[4].l1[0x604];
  uint32_t first = (req.phys - mem_pool.base) / MEM_PAGE;
  uint32_t used = mem_pool.used;
  EXPECT_EQ(mem_frames_unmap(l1e, 0x60413000, 3 * MEM_PAGE + 100), 3u);
  EXPECT_EQ(mem_pool.used, used - 3);
  for (uint32_t i = 0; i < 16; ++i) {
    SCOPED_TRACE(i);
    mem_page* pg = mem_page_of(&mem_aspace_tbl[4], 0x60410000 + i * MEM_PAGE);
    bool gone = i >= 3 && i < 6;
    EXPECT_EQ(pg, gone ? nullptr : &mem_pool.desc[first + 16 + i]);
    EXPECT_EQ(mem_pool.desc[first + 16 + i].flags, gone ? 0 : MEM_PG_ALLOC);
    if (gone) {
      EXPECT_TRUE(filled(frame_addr(first + 16 + i)));
    }
  }
  // The large pages around stay whole.
  EXPECT_EQ(mem_page_of(&mem_aspace_tbl[4], 0x6042F000), &mem_pool.desc[first + 47]);
  EXPECT_EQ(mem_frames_unmap(l1e, 0x60400000, MEM_PAGE - 1), 0u);
  EXPECT_EQ(mem_frames_unmap(l1e, 0x60413000, MEM_PAGE), 0u);   // already clear
  // A length past the end of the table stops there.
  EXPECT_EQ(mem_frames_unmap(l1e, 0x60420000, 0x200000), 16u);
  EXPECT_EQ(mem_pool.used, used - 19);
  uint32_t none = 0;
  EXPECT_EQ(mem_frames_unmap(&none, 0x60400000, MEM_PAGE), 0u);
  // A boot frame mapped as it is loses its entry but stays reserved.
  mem_map_req boot{};
  boot.aspace = 4;
  boot.virt = 0x60700000;
  boot.size = MEM_PAGE;
  boot.phys = MEM_RAM_HOST + 0x3000;
  boot.attr = 0xFF0;
  ASSERT_EQ(mem_map_region(&boot), 0);
  Reports rep;
  EXPECT_EQ(mem_frames_unmap(&mem_aspace_tbl[4].l1[0x607], 0x60700000, MEM_PAGE), 0u);
  EXPECT_EQ(mem_page_of(&mem_aspace_tbl[4], 0x60700000), nullptr);
  EXPECT_EQ(mem_pool.desc[3].flags, MEM_PG_RESERVED);
  EXPECT_EQ(rep.count(), 0u);
}

TEST_F(MemAlloc, PowerDownGivesTheBlockBackAndTheNextBootStartsAfresh) {
  mem_page* p = mem_page_alloc();
  ASSERT_FALSE(mem_is_err(p));
  uint32_t addr = p->addr;
  mem_release();
  EXPECT_EQ(mem_pool.base, 0u);
  EXPECT_EQ(mem_page_err(mem_page_alloc()), ERR_NOMEM);
  EXPECT_EQ(mem_page_desc(addr), nullptr);
  mem_release();   // a second power-down has nothing to give back
  ASSERT_EQ(mem_init(MEM_DESC_OFFSET, MEM_RAM_SIZE), 0);
  mem_page* again = mem_page_alloc();
  ASSERT_FALSE(mem_is_err(again));
  EXPECT_EQ(again->addr, addr);
  EXPECT_TRUE(filled(addr));
}

// ---- with the kernel booted: the allocator lock and the one-tick rounds of a task ----

std::atomic<intptr_t> g_result;
std::atomic<bool> g_done;

void alloc_body() {
  uint32_t bits;
  TSK_pvg_wait_evnt(&bits);
  g_result = reinterpret_cast<intptr_t>(mem_page_alloc());
  g_done = true;
  for (;;) TSK_pvg_wait_evnt(&bits);
}

void map_body() {
  uint32_t bits;
  TSK_pvg_wait_evnt(&bits);
  mem_map_req req{};
  req.aspace = 2;
  req.virt = 0x60500000;
  req.size = 0x20000;
  req.attr = 0xFF0;
  req.options = MEM_MAP_ALLOC;
  intptr_t r = mem_map_region(&req);
  mem_page* pg = mem_page_alloc();
  if (!mem_is_err(pg)) mem_page_free(pg);
  g_result = r == 0 && !mem_is_err(pg) ? req.phys : -1;
  g_done = true;
  for (;;) TSK_pvg_wait_evnt(&bits);
}

class MemGuarded : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    g_result = 0;
    g_done = false;
  }
  void run_task(tsk_entry_type body) {
    static const int32_t ids[] = {9};
    descs_[0] = test_desc(body, 60, "mem_user");
    hdr_ = test_hdr(2, 1, ids, descs_);
    load(2, &hdr_);
  }
  static uint32_t holders(uint32_t sem) {
    uint32_t out[4] = {};
    EXPECT_EQ(TSK_pvg_get_smphr_stats(sem, out), 0u);
    return out[0];
  }
  tsk_desc_type descs_[1];
  tsk_hdr_type hdr_;
};

TEST_F(MemGuarded, AnExhaustedAllocationSleepsOneTickPerRoundWithoutTheLockAndGivesUp) {
  run_task(alloc_body);
  exhaust();
  boot();
  start(9);
  ASSERT_TRUE(idle());
  EXPECT_FALSE(g_done.load());
  EXPECT_EQ(TSK_pvg_get_run_state(9), TSK_ST_SLEEP);
  EXPECT_EQ(holders(TSK_MEM_ALLOC_SMPHR), 0u);
  step(MEM_RECLAIM_ROUNDS - 1);
  EXPECT_FALSE(g_done.load());
  EXPECT_EQ(holders(TSK_MEM_ALLOC_SMPHR), 0u);
  step(1);
  ASSERT_TRUE(g_done.load());
  EXPECT_EQ(g_result.load(), ERR_NOMEM);
  EXPECT_EQ(holders(TSK_MEM_ALLOC_SMPHR), 0u);
}

TEST_F(MemGuarded, AFrameThatBecomesFreeDuringTheRoundsIsTaken) {
  run_task(alloc_body);
  uint32_t f = first_free();
  exhaust();
  boot();
  start(9);
  ASSERT_TRUE(idle());
  step(10);
  EXPECT_FALSE(g_done.load());
  mem_page_free(&mem_pool.desc[f + 7]);
  step(1);
  ASSERT_TRUE(g_done.load());
  EXPECT_EQ(g_result.load(), reinterpret_cast<intptr_t>(&mem_pool.desc[f + 7]));
  EXPECT_EQ(mem_pool.desc[f + 7].flags, MEM_PG_ALLOC);
}

TEST_F(MemGuarded, ATaskMapsARegionAndLeavesTheAllocatorAndPageTableLocksFree) {
  run_task(map_body);
  boot();
  start(9);
  ASSERT_TRUE(idle());
  ASSERT_TRUE(g_done.load());
  ASSERT_GT(g_result.load(), 0);
  EXPECT_EQ(holders(TSK_MEM_ALLOC_SMPHR), 0u);
  EXPECT_EQ(holders(TSK_MEM_PAGE_TABLE_SMPHR), 0u);
  EXPECT_EQ(mem_virt_to_host(0x6051F000, mem_aspace_tbl[2].l1), static_cast<uint32_t>(g_result.load()) + 0x1F000);
}

}  // namespace
