// Page-table entries: coarse tables and their limit, large-page groups that split and merge,
// and the entry values of area pages.
#include "mem_fixture.h"

namespace {

using PageTable = MemTest;

// mem_pt_get takes a frame only when the entry is 0; a second call on the filled entry returns the
// same table and leaves the count alone. mem_pt_put undoes it: the entry is cleared and the frame
// is freed.
TEST_F(PageTable, AnEmptyEntryGetsOneZeroedTableFrame) {
  uint32_t l1e = 0;
  uint32_t used = mem_pool.used;
  uint32_t* pt = mem_pt_get(&l1e);
  ASSERT_NE(pt, nullptr);
  uint32_t addr = mem_krnl_addr(pt);
  EXPECT_EQ(l1e, addr | 0x201u);
  ASSERT_NE(mem_page_desc(addr), nullptr);
  EXPECT_EQ(mem_page_desc(addr)->flags, MEM_PG_ALLOC);
  for (uint32_t i = 0; i < MEM_PAGE / 4; ++i) ASSERT_EQ(pt[i], 0u) << i;
  EXPECT_EQ(mem_pt_count(), 1u);
  EXPECT_EQ(mem_pt_get(&l1e), pt);
  EXPECT_EQ(mem_pt_count(), 1u);
  mem_pt_put(&l1e);
  EXPECT_EQ(l1e, 0u);
  EXPECT_EQ(mem_pt_count(), 0u);
  EXPECT_EQ(mem_pool.used, used);
  // A freed frame is overwritten with the 0xCC pattern, so a table still used after mem_pt_put
  // would not read as empty entries.
  EXPECT_TRUE(filled(addr));
  // A section is not a table.
  uint32_t section = 0x40200000u | 0xC00 | 0x12;
  Reports rep;
  EXPECT_EQ(mem_pt_get(&section), nullptr);
  EXPECT_EQ(rep.last_stem(), "mem_page_utl");
  EXPECT_EQ(section, 0x40200C12u);
}

TEST_F(PageTable, AtMost1200TableFramesExist) {
  static uint32_t l1[MEM_PT_MAX + 1];
  // The array is static and keeps its contents if the test is repeated in one process; a leftover
  // entry would be taken for an existing table.
  memset(l1, 0, sizeof l1);
  for (uint32_t i = 0; i < MEM_PT_MAX; ++i) ASSERT_NE(mem_pt_get(&l1[i]), nullptr) << i;
  uint32_t used = mem_pool.used;
  Reports rep;
  EXPECT_EQ(mem_pt_get(&l1[MEM_PT_MAX]), nullptr);
  EXPECT_EQ(l1[MEM_PT_MAX], 0u);
  EXPECT_EQ(rep.count(), 1u);
  EXPECT_EQ(rep.last_stem(), "mem_page_utl");
  EXPECT_EQ(mem_pool.used, used);
  // The limit counts tables in existence, so giving one back makes room for exactly one more.
  mem_pt_put(&l1[7]);
  EXPECT_NE(mem_pt_get(&l1[MEM_PT_MAX]), nullptr);
  EXPECT_EQ(mem_pt_count(), MEM_PT_MAX);
}

// One coarse table, written through mem_pt_set. Slots form groups of 16 that start at multiples of
// 16, and each test uses groups of its own, such as 16..31 and 32..47.
class LargePages : public MemTest {
 protected:
  void SetUp() override {
    MemTest::SetUp();
    pt_ = mem_pt_get(&l1e_);
    ASSERT_NE(pt_, nullptr);
  }
  // Small-page entry of frame i of the 64 KB page at `base`, with `bits`.
  static uint32_t small(uint32_t base, uint32_t i, uint32_t bits = 0xFFC) { return (base + i * MEM_PAGE) | bits | 2; }
  bool group_is(uint32_t first_slot, uint32_t value) const {
    for (uint32_t i = 0; i < 16; ++i)
      if (pt_[first_slot + i] != value) return false;
    return true;
  }
  uint32_t l1e_ = 0;
  uint32_t* pt_ = nullptr;
  static const uint32_t BASE = 0x40500000u;
  // Works out to 0x40501FFD. The 0x1000 is a flag and not part of the address, as a 64 KB base
  // leaves bits 15..12 free.
  static const uint32_t LARGE = BASE | 0xFFC | 0x1000 | 1;
};

TEST_F(LargePages, ALargePageFillsItsGroupAndASmallWriteSplitsIt) {
  // Any slot of the group will do: slot 21 is the sixth of 16..31, and the entry lands in all 16,
  // with the neighbours 15 and 32 untouched.
  mem_pt_set(&pt_[21], LARGE);
  EXPECT_TRUE(group_is(16, LARGE));
  EXPECT_EQ(pt_[15], 0u);
  EXPECT_EQ(pt_[32], 0u);
  uint32_t other = small(0x40700000, 0, 0xAA0);
  mem_pt_set(&pt_[19], other);
  // The split gives each remaining slot its own frame and keeps the permission and cache bits:
  // slot 21 becomes 0x40505FFE.
  for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(pt_[16 + i], i == 3 ? other : small(BASE, i)) << i;
  // Clearing a slot of a large page splits it too.
  mem_pt_set(&pt_[40], LARGE + 0x10000);
  mem_pt_set(&pt_[47], 0);
  for (uint32_t i = 0; i < 15; ++i) EXPECT_EQ(pt_[32 + i], small(BASE + 0x10000, i)) << i;
  EXPECT_EQ(pt_[47], 0u);
}

TEST_F(LargePages, TheSixteenthConsecutiveSmallPageMergesTheGroupBack) {
  mem_pt_set(&pt_[21], LARGE);
  mem_pt_set(&pt_[19], 0);
  // Slot 19 is the fourth of its group, so only frame 3 with the same bits completes the run.
  mem_pt_set(&pt_[19], small(BASE, 3));
  EXPECT_TRUE(group_is(16, LARGE));
  // Written one by one, in any order.
  const uint32_t order[16] = {5, 0, 15, 1, 2, 3, 4, 14, 6, 7, 8, 9, 10, 11, 12, 13};
  for (uint32_t k = 0; k < 16; ++k) {
    // A merge that came too early would have filled the slot about to be written with a large
    // entry.
    ASSERT_NE(pt_[48 + order[k]] & 3, 1u) << k;
    mem_pt_set(&pt_[48 + order[k]], small(0x40A00000, order[k], 0xAA8));
  }
  EXPECT_TRUE(group_is(48, 0x40A00000u | 0xAA8 | 0x1000 | 1));
}

TEST_F(LargePages, GroupsThatAreNotOneLargePageStaySmall) {
  struct Row {
    const char* what;
    uint32_t base;
    uint32_t odd_slot, odd_value;
  };
  // An odd_value of 0 means that no slot differs. In the first row the frames do follow one
  // another, but from 0x40501000, where a large page cannot start.
  const Row rows[] = {
      {"first frame not on 64 KB", 0x40501000, 0, 0},
      {"one slot's bits differ", BASE, 9, small(BASE, 9, 0xAA0)},
      {"one frame out of order", BASE, 4, small(BASE, 5)},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    for (uint32_t i = 0; i < 16; ++i) {
      // The rows reuse one group. The third row writes its odd slot 4 before it repairs slot 9 of
      // the second, so the group is not uniform at any point in between.
      uint32_t v = r.odd_value && i == r.odd_slot ? r.odd_value : small(r.base, i);
      mem_pt_set(&pt_[64 + i], v);
    }
    for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(pt_[64 + i] & 3, 2u) << i;
  }
}

TEST_F(PageTable, EntryValuesOfAreaPages) {
  mem_page* pg = mem_pages_alloc(1, 65536);
  ASSERT_FALSE(mem_is_err(pg));
  uint32_t a = pg->addr;
  struct Row {
    uint32_t flags;
    bool large;
    uint32_t want;
  };
  // Write permission gives 0xFF0 with or without read, read alone gives 0xAA0. Uncached takes 0x8
  // out of the 0xC, unbuffered takes out 0x4.
  const Row rows[] = {
      {MEM_AREA_READ | MEM_AREA_WRITE, false, a | 0xFF0 | 0xC | 2},
      {MEM_AREA_WRITE, true, a | 0xFF0 | 0xC | 0x1000 | 1},
      {MEM_AREA_READ, false, a | 0xAA0 | 0xC | 2},
      {MEM_AREA_READ | MEM_AREA_UNCACHED, false, a | 0xAA0 | 0x4 | 2},
      {MEM_AREA_WRITE | MEM_AREA_UNBUFFERED, true, a | 0xFF0 | 0x8 | 0x1000 | 1},
      {MEM_AREA_READ | MEM_AREA_UNCACHED | MEM_AREA_UNBUFFERED, false, a | 0xAA0 | 2},
  };
  Reports rep;
  for (const Row& r : rows) EXPECT_EQ(mem_pte_make(pg, r.flags, r.large), r.want) << std::hex << r.flags;
  EXPECT_EQ(rep.count(), 0u);
  // Without read or write there is no permission to encode: the result is the empty entry 0, and a
  // report.
  EXPECT_EQ(mem_pte_make(pg, 0x4, false), 0u);   // execute only
  EXPECT_EQ(rep.last_stem(), "mem_page_utl");
}

}  // namespace
