// The page cache's reference counts: taken and dropped from several threads at once, and the
// reclaim that frees only pages nobody else holds.
#include <latch>
#include <thread>
#include <vector>

#include "mem_fixture.h"

TEST_F(MemTest, PageReferencesFromManyThreadsAtOnceAllCountAndReclaimWaitsForTheLast) {
  mem_mapping m{};
  mem_mapping_init(&m, nullptr, nullptr, 0);
  mem_page* pg = mem_cache_grab(&m, 7, 1);
  ASSERT_NE(pg, nullptr);
  pg->flags &= static_cast<uint16_t>(~MEM_PG_LOCKED);
  ASSERT_EQ(pg->ref_cnt.load(), 2);   // the cache's and ours

  constexpr int kThreads = 4, kRounds = 100000;
  std::latch start(kThreads);
  std::vector<std::thread> users;
  for (int t = 0; t < kThreads; ++t)
    users.emplace_back([pg, &start] {
      start.arrive_and_wait();   // all at once
      for (int i = 0; i < kRounds; ++i) {
        mem_cache_get(pg);
        mem_cache_get(pg);
        mem_cache_put(pg);
        mem_cache_put(pg);
      }
    });
  for (auto& u : users) u.join();
  EXPECT_EQ(pg->ref_cnt.load(), 2);
  EXPECT_EQ(mem_cache_find(&m, 7), pg);
  mem_cache_put(pg);

  // Held by us, the page stays; left to the cache alone, it is reclaimed and its frame freed.
  EXPECT_EQ(mem_cache_shrink(1), 0u);
  EXPECT_NE(pg->flags, 0);
  mem_cache_put(pg);
  EXPECT_EQ(mem_cache_shrink(1), 1u);
  EXPECT_EQ(pg->flags, 0);
  EXPECT_EQ(mem_cache_find(&m, 7), nullptr);
}

// A page of the mapping left to the cache alone (one reference), read and holding `fill`.
static mem_page* cached_page(mem_mapping* m, uint32_t index, uint8_t fill) {
  mem_page* pg = mem_cache_grab(m, index, 1);
  if (!pg) return nullptr;
  memset(mem_host_ptr(pg->addr), fill, MEM_PAGE);
  pg->flags = static_cast<uint16_t>((pg->flags & ~MEM_PG_LOCKED) | MEM_PG_UPTODATE);
  mem_cache_put(pg);
  return pg;
}

TEST_F(MemTest, GrabToWriteTakesNoReferenceOnlyForBytesTheReadPageHoldsAlready) {
  struct Case {
    const char* what;
    bool src;        // the bytes are given to compare
    bool read;       // the page was read
    uint8_t byte;    // the bytes to write, over a page of 0x11
    bool same;
  };
  const Case cases[] = {
      {"the same bytes", true, true, 0x11, true},
      {"other bytes", true, true, 0x22, false},
      {"bytes beyond the file's end", false, true, 0x11, false},
      {"a page not read yet", true, false, 0x11, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(mem_init(MEM_DESC_OFFSET, MEM_RAM_SIZE), 0);
    mem_mapping m{};
    mem_mapping_init(&m, nullptr, nullptr, 0);
    mem_page* pg = cached_page(&m, 3, 0x11);
    mem_page* other = cached_page(&m, 4, 0x11);
    ASSERT_TRUE(pg && other);
    if (!c.read) pg->flags &= static_cast<uint16_t>(~MEM_PG_UPTODATE);
    pg->flags |= MEM_PG_LOCKED;
    uint8_t bytes[16];
    memset(bytes, c.byte, sizeof bytes);
    bool same = !c.same;
    mem_page* got = mem_cache_grab_to_write(&m, 3, c.src ? bytes : nullptr, 100, sizeof bytes, &same);
    EXPECT_EQ(same, c.same);
    EXPECT_EQ(got, c.same ? nullptr : pg);
    EXPECT_EQ(pg->ref_cnt.load(), c.same ? 1 : 2);
    EXPECT_FALSE(pg->flags & MEM_PG_LOCKED);
    EXPECT_EQ(static_cast<const uint8_t*>(mem_host_ptr(pg->addr))[100], 0x11);
    if (got) mem_cache_put(got);
    // Used last, the page outlives the one used before it.
    EXPECT_EQ(mem_cache_shrink(1), 1u);
    EXPECT_EQ(mem_cache_find(&m, 4), nullptr);
    mem_page* again = mem_cache_find(&m, 3);
    EXPECT_EQ(again, pg);
    if (again) mem_cache_put(again);
  }
}

TEST_F(MemTest, GrabToWriteOfAPageNotCachedInsertsANewLockedOne) {
  mem_mapping m{};
  mem_mapping_init(&m, nullptr, nullptr, 0);
  uint8_t bytes[8] = {};
  bool same = true;
  mem_page* pg = mem_cache_grab_to_write(&m, 9, bytes, 0, sizeof bytes, &same);
  ASSERT_NE(pg, nullptr);
  EXPECT_FALSE(same);
  EXPECT_TRUE(pg->flags & MEM_PG_LOCKED);
  EXPECT_EQ(pg->ref_cnt.load(), 2);
  EXPECT_EQ(m.nrpages, 1u);
  mem_page* found = mem_cache_find(&m, 9);
  EXPECT_EQ(found, pg);
  mem_cache_put(found);
  mem_cache_put(pg);
}

// The same-bytes test of a write sees a change in any one byte of a run, short or long, and at
// any alignment within the page.
TEST_F(MemTest, GrabToWriteSeesAChangeInAnyOneByteOfTheRun) {
  mem_mapping m{};
  mem_mapping_init(&m, nullptr, nullptr, 0);
  mem_page* pg = cached_page(&m, 2, 0x5A);
  ASSERT_NE(pg, nullptr);
  const uint32_t lengths[] = {1, 3, 7, 8, 9, 12, 28, 63, 64, 65, 200};
  for (uint32_t from : {0u, 5u, 4000u}) {
    for (uint32_t n : lengths) {
      if (from + n > MEM_PAGE) continue;
      uint8_t bytes[200];
      memset(bytes, 0x5A, n);
      for (uint32_t at = 0; at <= n; ++at) {   // at == n: no byte changed
        SCOPED_TRACE(testing::Message() << "from " << from << ", " << n << " bytes, changed at " << at);
        if (at < n) bytes[at] = 0x5B;
        bool same = false;
        mem_page* got = mem_cache_grab_to_write(&m, 2, bytes, from, n, &same);
        EXPECT_EQ(same, at == n);
        EXPECT_EQ(got, at == n ? nullptr : pg);
        if (got) mem_cache_put(got);
        if (at < n) bytes[at] = 0x5A;
      }
    }
  }
  EXPECT_EQ(pg->ref_cnt.load(), 1);
}
