// Memory pools for the region and text tests: one large pool and one small pool that a test can
// run dry on purpose, over static memory; mal_init runs once per test program.
#pragma once
#include <cstdint>
#include <vector>

#include "mal_pool.h"

struct TestPools {
  int32_t big = -1, small = -1;
  static TestPools& get() {
    static TestPools p;
    return p;
  }

 private:
  TestPools() {
    alignas(16) static uint8_t big_mem[4 << 20], small_mem[64 << 10];
    mal_init();
    mal_pool_cnfg a{nullptr, nullptr, big_mem, sizeof big_mem}, b{nullptr, nullptr, small_mem, sizeof small_mem};
    big = mal_add_pool(&a);
    small = mal_add_pool(&b);
  }
};

// Takes every block the pool still has (bounded), and gives them back when it goes.
struct PoolDrain {
  int32_t pool;
  std::vector<void*> held;
  explicit PoolDrain(int32_t p) : pool(p) {
    for (uint32_t size : {4096u, 256u, 16u})
      for (int i = 0; i < 100000; ++i) {
        void* b = mal_alloc(size, pool);
        if (!b) break;
        held.push_back(b);
      }
  }
  ~PoolDrain() {
    for (void* b : held) mal_free(b, pool);
  }
};
