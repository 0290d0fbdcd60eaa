// MAL pools: block sizes, splitting and merging, realloc in place and by moving, statistics,
// lock callbacks, refused addresses, and a random run against a model that walks the boundary
// tags after every step and checks that every block lies on 8 bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "mal_pool.h"
#include "utl_bytes.h"

namespace {

struct block {
  uint32_t ofs, size;
  bool free;
};

// Every block from the pool's start to its end block, checked on the way: preceding sizes agree,
// no two free blocks touch, the free list holds exactly the free blocks both ways round, and the
// counts of blocks and bytes in use agree with the walk.
std::vector<block> walk(const mal_pool_tbl* t, int32_t pool) {
  const mal_pool_desc& p = t->pool[pool];
  std::vector<block> out;
  uint32_t at = 0, prev = 0, used_bytes = MAL_END_SIZE, used = 0;
  while (at < p.end_block) {
    const uint32_t w = utl_get_le32(p.base + at + 4);
    EXPECT_EQ(utl_get_le32(p.base + at), prev) << "at " << at;
    const block b{at, w & ~3u, (w & 1) != 0};
    EXPECT_GE(b.size, MAL_MIN_BLOCK);
    if (b.size < MAL_MIN_BLOCK) return out;
    if (!out.empty()) {
      EXPECT_FALSE(b.free && out.back().free) << "adjacent free blocks at " << at;
    }
    if (!b.free) {
      used_bytes += b.size;
      ++used;
    }
    out.push_back(b);
    prev = b.size;
    at += b.size;
  }
  EXPECT_EQ(at, p.end_block);
  EXPECT_EQ(utl_get_le32(p.base + at), prev);
  EXPECT_EQ(utl_get_le32(p.base + at + 4), MAL_END_SIZE);
  EXPECT_EQ(p.blocks, used);
  EXPECT_EQ(p.bytes, used_bytes);
  std::set<uint32_t> free_walk, free_list;
  for (const block& b : out)
    if (b.free) free_walk.insert(b.ofs);
  uint32_t back = MAL_LIST_HEAD;
  for (uint32_t n = p.next, guard = 0; n != MAL_LIST_HEAD && guard < 100000; ++guard) {
    EXPECT_EQ(utl_get_le32(p.base + n + 12), back);
    free_list.insert(n);
    back = n;
    n = utl_get_le32(p.base + n + 8);
  }
  EXPECT_EQ(p.prev, back);
  EXPECT_EQ(free_walk, free_list);
  return out;
}

uint32_t block_size(const void* user) { return utl_get_le32(static_cast<const uint8_t*>(user) - 4) & ~3u; }

class MalPool : public ::testing::Test {
 protected:
  alignas(8) uint8_t mem[65536];
  mal_pool_tbl* t = nullptr;
  int32_t pool = -1;
  void SetUp() override {
    t = mal_init();
    mal_pool_cnfg c{nullptr, nullptr, mem, sizeof mem};
    pool = mal_add_pool(&c);
    ASSERT_EQ(pool, 0);
  }
  mal_pool_stats stats() {
    mal_pool_stats s;
    EXPECT_EQ(mal_get_pool_stats(pool, &s), 0);
    return s;
  }
};

TEST(MalPoolSetup, RefusedBeforeInitAndPastEightPools) {
  alignas(8) static uint8_t mem[8][256];
  // The table starts zeroed: nothing is served before mal_init.
  mal_pool_cnfg c{nullptr, nullptr, mem[0], 256};
  EXPECT_EQ(mal_alloc(16, 0), nullptr);
  mal_init();
  for (int32_t i = 0; i < 8; ++i) {
    c.base = mem[i];
    EXPECT_EQ(mal_add_pool(&c), i);
  }
  EXPECT_EQ(mal_add_pool(&c), -1);
  EXPECT_EQ(mal_add_pool(nullptr), -1);
  mal_init();
  mal_pool_cnfg tiny{nullptr, nullptr, mem[0], 20};
  EXPECT_EQ(mal_add_pool(&tiny), -1);
  mal_pool_cnfg none{nullptr, nullptr, nullptr, 256};
  EXPECT_EQ(mal_add_pool(&none), -1);
}

TEST_F(MalPool, FreshPoolIsOneFreeBlock) {
  const mal_pool_stats s = stats();
  EXPECT_EQ(s.bytes, 8u);
  EXPECT_EQ(s.user_bytes, 0);
  EXPECT_EQ(s.pool_size, 65536u);
  EXPECT_EQ(s.overhead_bytes, 8u);
  EXPECT_EQ(s.usage, 8u * 10000 / 65536);
  const std::vector<block> b = walk(t, pool);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_TRUE(b[0].free);
  EXPECT_EQ(b[0].size, 65528u);
}

// A size that is not a multiple of 8 leaves its last bytes unused: the end block, and with it
// every block, stays on the 8-byte grid.
TEST(MalPoolSetup, AnOddSizedPoolEndsOnTheEightByteGrid) {
  alignas(8) static uint8_t mem[1024];
  mal_pool_tbl* t = mal_init();
  mal_pool_cnfg c{nullptr, nullptr, mem, 1021};
  ASSERT_EQ(mal_add_pool(&c), 0);
  EXPECT_EQ(t->pool[0].end_block, 1008u);
  const std::vector<block> b = walk(t, 0);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0].size, 1008u);
  void* a = mal_alloc(1000, 0);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(block_size(a), 1008u);
  EXPECT_EQ(mal_alloc(1, 0), nullptr);
  walk(t, 0);
}

TEST_F(MalPool, BlockSizesOfRequests) {
  struct {
    uint32_t bytes, block;
  } cases[] = {{1, 16}, {7, 16}, {8, 16}, {9, 24}, {10, 24}, {12, 24}, {13, 24}, {16, 24}, {17, 32}, {100, 112}};
  // Each request's block stays in use, so the next one lies after it: a block size of 4 mod 8
  // would put the next address off its 8-byte boundary.
  std::vector<void*> held;
  for (const auto& c : cases) {
    void* a = mal_alloc(c.bytes, pool);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(block_size(a), c.block) << c.bytes;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 8, 0u) << c.bytes;
    held.push_back(a);
  }
  for (void* a : held) mal_free(a, pool);
  EXPECT_EQ(mal_alloc(0, pool), nullptr);
  EXPECT_EQ(mal_alloc(0xFFFFFF8, pool), nullptr);
  EXPECT_EQ(mal_alloc(65536, pool), nullptr);
  EXPECT_EQ(mal_alloc(16, 1), nullptr);
  EXPECT_EQ(mal_alloc(16, -1), nullptr);
  EXPECT_EQ(stats().requests, 10u);  // the failed requests are not counted
  walk(t, pool);
}

TEST_F(MalPool, FreeingMergesNeighbours) {
  void* a = mal_alloc(100, pool);
  void* b = mal_alloc(200, pool);
  void* c = mal_alloc(300, pool);
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(stats().blocks, 3u);
  EXPECT_EQ(stats().bytes, 8u + 112 + 208 + 312);
  EXPECT_EQ(stats().user_bytes, 104 + 200 + 304);  // the requests rounded up to 8 bytes
  mal_free(b, pool);
  mal_free(a, pool);
  std::vector<block> w = walk(t, pool);
  ASSERT_EQ(w.size(), 3u);
  EXPECT_TRUE(w[0].free);
  EXPECT_EQ(w[0].size, 112u + 208);
  EXPECT_FALSE(w[1].free);
  mal_free(c, pool);
  w = walk(t, pool);
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0].size, 65528u);
  const mal_pool_stats s = stats();
  EXPECT_EQ(s.peak_blocks, 3u);
  EXPECT_EQ(s.peak_bytes, 8u + 112 + 208 + 312);
  EXPECT_EQ(s.requests, 3u);
}

TEST_F(MalPool, AddressesThatAreNotBlocksInUseAreIgnored) {
  void* a = mal_alloc(40, pool);
  void* b = mal_alloc(40, pool);
  ASSERT_TRUE(a && b);
  memset(b, 0x5A, 40);
  mal_free(a, pool);
  const std::vector<block> before = walk(t, pool);
  const mal_pool_stats s0 = stats();
  uint8_t outside[64];
  void* bad[] = {a,                                   // freed already
                 static_cast<uint8_t*>(b) + 4,        // inside a block
                 static_cast<uint8_t*>(b) + 2,        // unaligned
                 static_cast<uint8_t*>(b) + 16,       // inside, on data that is not a tag
                 mem, mem + 65536 - 8 + 8, outside};  // the pool's first bytes, its end, elsewhere
  for (void* p : bad) {
    mal_free(p, pool);
    EXPECT_EQ(mal_realloc(p, 100, pool), nullptr);
  }
  const std::vector<block> after = walk(t, pool);
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) EXPECT_TRUE(after[i].ofs == before[i].ofs && after[i].free == before[i].free);
  EXPECT_EQ(stats().bytes, s0.bytes);
  EXPECT_EQ(stats().blocks, s0.blocks);
}

TEST_F(MalPool, ReallocGrowsInPlaceShrinksAndMoves) {
  void* a = mal_alloc(100, pool);
  void* b = mal_alloc(100, pool);
  void* c = mal_alloc(100, pool);
  for (int i = 0; i < 100; ++i) static_cast<uint8_t*>(b)[i] = static_cast<uint8_t>(i);
  // A free successor: grows where it is.
  mal_free(c, pool);
  EXPECT_EQ(mal_realloc(b, 150, pool), b);
  EXPECT_EQ(block_size(b), 160u);
  walk(t, pool);
  // Shrinking by more than 16 bytes gives the tail back; by 16 or less keeps the block.
  EXPECT_EQ(mal_realloc(b, 60, pool), b);
  EXPECT_EQ(block_size(b), 72u);
  EXPECT_EQ(mal_realloc(b, 52, pool), b);
  EXPECT_EQ(block_size(b), 72u);
  walk(t, pool);
  // A free predecessor only (the successor in use): the contents move down to its start.
  void* c2 = mal_alloc(100, pool);
  ASSERT_EQ(static_cast<uint8_t*>(c2), static_cast<uint8_t*>(b) + 72);
  mal_free(a, pool);
  void* m = mal_realloc(b, 120, pool);
  EXPECT_EQ(m, a);
  EXPECT_EQ(block_size(m), 128u);
  for (int i = 0; i < 52; ++i) ASSERT_EQ(static_cast<uint8_t*>(m)[i], i);
  walk(t, pool);
  // Hemmed in on both sides: a new block, the contents copied, the old one freed.
  void* e = mal_alloc(16, pool);
  void* f = mal_alloc(16, pool);
  const uint32_t blocks = stats().blocks, requests = stats().requests;
  memset(e, 0x77, 16);
  void* g = mal_realloc(e, 400, pool);
  ASSERT_NE(g, nullptr);
  EXPECT_NE(g, e);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(static_cast<uint8_t*>(g)[i], 0x77);
  EXPECT_EQ(stats().blocks, blocks);
  EXPECT_EQ(stats().requests, requests);
  walk(t, pool);
  EXPECT_EQ(mal_realloc(f, 0, pool), nullptr);  // 0 bytes frees
  EXPECT_EQ(stats().blocks, blocks - 1);
  EXPECT_EQ(mal_realloc(g, 70000, pool), nullptr);
  EXPECT_EQ(block_size(g), 408u);  // a failed resize leaves the block alone
  walk(t, pool);
}

TEST_F(MalPool, BadPoolStatisticsAreFilled) {
  mal_pool_stats s;
  EXPECT_EQ(mal_get_pool_stats(9, &s), -1);
  EXPECT_EQ(s.user_bytes, -1);
  EXPECT_EQ(s.requests, 0xCCCCCCCCu);
  EXPECT_EQ(s.overhead, 0xCCCCCCCCu);
  EXPECT_EQ(mal_get_user_bytes(9), -1);
  EXPECT_EQ(mal_get_user_bytes(pool), 0);
}

int g_lock_answer = 1;
std::vector<int32_t> g_calls;
int32_t test_lock(int32_t pool) {
  g_calls.push_back(pool);
  return g_lock_answer;
}
void test_unlock(int32_t pool) { g_calls.push_back(100 + pool); }

TEST(MalPoolLock, CallbacksBracketEveryCallAndMayRefuse) {
  alignas(8) static uint8_t m1[1024], m2[1024];
  mal_init();
  g_calls.clear();
  g_lock_answer = 0;
  mal_pool_cnfg c{test_lock, test_unlock, m1, sizeof m1};
  EXPECT_EQ(mal_add_pool(&c), -1);  // refused: index 0 stays taken and empty
  EXPECT_EQ(mal_alloc(16, 0), nullptr);
  g_lock_answer = 1;
  c.base = m2;
  EXPECT_EQ(mal_add_pool(&c), 1);
  g_calls.clear();
  void* a = mal_alloc(16, 1);
  ASSERT_NE(a, nullptr);
  mal_free(a, 1);
  EXPECT_EQ(g_calls, (std::vector<int32_t>{1, 101, 1, 101}));
  g_lock_answer = 0;
  EXPECT_EQ(mal_alloc(16, 1), nullptr);
  g_lock_answer = 1;
  mal_pool_stats s;
  mal_get_pool_stats(1, &s);
  EXPECT_EQ(s.requests, 1u);
}

TEST_F(MalPool, LargeBlocksComeFromTheBack) {
  void* small = mal_alloc(100, pool);
  void* large = mal_alloc(52000, pool);
  ASSERT_TRUE(small && large);
  EXPECT_EQ(static_cast<uint8_t*>(small), mem + 8);
  // One free block in all: both ends of the list are the same block, so the large one follows the
  // small one; what matters is that the free rest (in the upper half) went to the back.
  EXPECT_EQ(static_cast<uint8_t*>(large), mem + 112 + 8);
  walk(t, pool);
}

TEST_F(MalPool, RandomRunAgainstModel) {
  std::mt19937 rng(20261227);
  std::map<uint8_t*, std::pair<uint32_t, uint8_t>> live;  // address -> {bytes, fill}
  for (int step = 0; step < 4000; ++step) {
    const uint32_t op = rng() % 3;
    if (op == 0 || live.empty()) {
      const uint32_t n = 1 + rng() % (rng() % 8 == 0 ? 6000 : 300);
      auto* p = static_cast<uint8_t*>(mal_alloc(n, pool));
      if (p) {
        ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % 8, 0u) << step;
        const uint8_t fill = static_cast<uint8_t>(rng());
        memset(p, fill, n);
        ASSERT_EQ(live.count(p), 0u);
        live[p] = {n, fill};
      }
    } else {
      auto it = live.begin();
      std::advance(it, rng() % live.size());
      for (uint32_t i = 0; i < it->second.first; ++i) ASSERT_EQ(it->first[i], it->second.second) << step;
      if (op == 1) {
        mal_free(it->first, pool);
        live.erase(it);
      } else {
        const uint32_t n = 1 + rng() % 2000;
        auto* p = static_cast<uint8_t*>(mal_realloc(it->first, n, pool));
        if (p) {
          ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % 8, 0u) << step;
          const auto rec = it->second;
          for (uint32_t i = 0; i < std::min(n, rec.first); ++i) ASSERT_EQ(p[i], rec.second) << step;
          live.erase(it);
          memset(p, rec.second, n);
          live[p] = {n, rec.second};
        }
      }
    }
    walk(t, pool);
    if (HasFailure()) FAIL() << "at step " << step;
    uint32_t user = 0;
    for (const auto& l : live) user += block_size(l.first) - 8;
    ASSERT_EQ(mal_get_user_bytes(pool), static_cast<int32_t>(user));
  }
  for (const auto& l : live) mal_free(l.first, pool);
  ASSERT_EQ(walk(t, pool).size(), 1u);
}

}  // namespace
