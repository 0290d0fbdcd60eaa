// A BRV verification pool of the BRV TEST page's size over a static area, on a fresh kernel
// test double.
#pragma once
#include <cstdint>

#include "brv_pool.h"
#include "fake_fixture.h"
#include "mal_pool.h"

class BrvPoolTest : public FakeKernelTest {
 protected:
  static constexpr uint32_t POOL_BYTES = 20676;
  void SetUp() override {
    FakeKernelTest::SetUp();
    mal_init();
    mal_pool_cnfg c{nullptr, nullptr, area_, POOL_BYTES};
    int32_t pool = mal_add_pool(&c);
    ASSERT_GE(pool, 0);
    brv_pool_bind(pool, area_, POOL_BYTES);
    empty_user_bytes_ = mal_get_user_bytes(pool);
  }
  void TearDown() override {
    brv_pool_bind(-1, nullptr, 0);
    FakeKernelTest::TearDown();
  }
  // Bytes the pool's users hold beyond an empty pool's.
  int32_t held_bytes() const { return mal_get_user_bytes(brv_pool_num()) - empty_user_bytes_; }

  alignas(8) uint8_t area_[POOL_BYTES] = {};
  int32_t empty_user_bytes_ = 0;
};
