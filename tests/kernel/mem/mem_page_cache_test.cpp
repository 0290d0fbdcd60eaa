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
