// The task pool and the per-page stored settings.
#include "cdp_mem.h"

#include <gtest/gtest.h>

#include "cdp_page_list.h"
#include "cdp_page_sttng.h"
#include "cdp_test_ctx.h"
#include "krnl_fake.h"

// Every test starts from a reset kernel double with app::TASK as the caller. The double records a
// fatal error as a kill and returns to the code, so a test can provoke several in a row and go on
// checking the pool.
class TaskPool : public ::testing::Test {
 protected:
  void SetUp() override {
    kf::reset();
    kf::set_caller(app::TASK);
  }
  void TearDown() override { kf::reset(); }
  // Gives the line of the latest kill only, or 0 when there was none. A test that expects several
  // fatal errors checks the number of kills as well.
  static uint32_t fatal_line() { return kf::kills().empty() ? 0 : kf::kills().back().rec.line_nmbr; }
};

TEST_F(TaskPool, AllocationsAreWholeWordsFromANextFreeAddress) {
  test_ctx t;
  uint8_t* start = cdp_mem_data_start();
  EXPECT_EQ(reinterpret_cast<uintptr_t>(start) % 4, 0u);
  // Each of the sizes 1 to 4 takes one whole word, so the loop uses 16 bytes. The request for 5
  // bytes then begins at start + 16, takes 8 and leaves next-free at start + 24.
  for (uint32_t n = 1; n <= 4; ++n) {
    uint8_t* before = cdp_mem_next_free();
    EXPECT_EQ(cdp_mem_alloc(t.ctx, n), before);
    EXPECT_EQ(cdp_mem_next_free() - before, 4) << n;
  }
  EXPECT_EQ(cdp_mem_alloc(t.ctx, 5), start + 16);
  EXPECT_EQ(cdp_mem_next_free(), start + 24);
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(TaskPool, ExhaustionAndEmptyRequestsAreFatal) {
  test_ctx t;
  uint8_t* start = cdp_mem_data_start();
  EXPECT_EQ(cdp_mem_alloc(t.ctx, 0), nullptr);
  EXPECT_EQ(fatal_line(), 336u);
  // The refused empty request took nothing, so this one still begins at start and leaves 8 bytes.
  // The refused 9 bytes must not move next-free either, or the 8 bytes after it would no longer
  // fit.
  EXPECT_EQ(cdp_mem_alloc(t.ctx, test_ctx::POOL - 8), start);
  EXPECT_EQ(cdp_mem_alloc(t.ctx, 9), nullptr);   // rounds to 12: one word past the end
  EXPECT_EQ(kf::kills().size(), 2u);
  EXPECT_EQ(cdp_mem_alloc(t.ctx, 8), start + test_ctx::POOL - 8);   // ends exactly at the end
  EXPECT_EQ(cdp_mem_alloc(t.ctx, 1), nullptr);
  EXPECT_EQ(kf::kills().size(), 3u);
  EXPECT_EQ(std::string(kf::kills().back().rec.file_name), "cdp_mem");
}

TEST_F(TaskPool, ReleasesRollBackToAnAddressBelowNextFree) {
  test_ctx t;
  uint8_t* start = cdp_mem_data_start();
  void* a = cdp_mem_alloc(t.ctx, 100);
  void* b = cdp_mem_alloc(t.ctx, 100);
  cdp_mem_free_to(b);
  EXPECT_EQ(cdp_mem_next_free(), b);
  // A release must name an address strictly below next-free and not below the data start.
  // Next-free itself, start - 4 and null are each fatal and leave next-free at b.
  cdp_mem_free_to(cdp_mem_next_free());   // at next-free itself
  EXPECT_EQ(fatal_line(), 239u);
  cdp_mem_free_to(start - 4);
  cdp_mem_free_to(nullptr);
  EXPECT_EQ(kf::kills().size(), 3u);
  EXPECT_EQ(cdp_mem_next_free(), b);
  cdp_mem_free_to(a);   // the data start
  EXPECT_EQ(cdp_mem_next_free(), start);
  cdp_mem_alloc(t.ctx, 40);
  cdp_mem_reset();
  EXPECT_EQ(cdp_mem_next_free(), start);
}

TEST_F(TaskPool, BitmapRowsArePaddedTo256Bytes) {
  struct {
    int32_t w, h;
    uint32_t size;
  } cases[] = {{257, 10, 5120}, {256, 10, 2560}, {1, 1, 256}, {0, 10, 0}, {1024, 686, 702464},
               {100, 0x1000002, 512}};
  // The width is rounded up to a multiple of 256 and multiplied by the height: 257 becomes 512,
  // times 10 is 5120. The size is kept in 32 bits: 256 * 0x1000002 is 0x100000200, which gives
  // 512.
  for (auto& c : cases) EXPECT_EQ(cdp_mem_bm_size(c.w, c.h), c.size) << c.w << " x " << c.h;
}

class PageSettings : public TaskPool {};

TEST_F(PageSettings, RamSettingsAndTheirLimits) {
  cdp_page_sttng_init();
  cdp_page_hndlr trip = app::P(12);   // TRIP PLANNING
  // Both start values differ from the expected defaults, so the checks show that the getters wrote
  // them.
  int8_t a = 9;
  uint8_t b = 0;
  cdp_page_sttng_get_a(trip, &a);
  cdp_page_sttng_get_b(trip, &b);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 15);
  EXPECT_EQ(cdp_page_sttng_set_a(trip, -4), 0);
  cdp_page_sttng_get_a(trip, &a);
  EXPECT_EQ(a, -4);
  // 4 and -5 lie just outside the range -4..3. Both are ignored and the stored -4 stays.
  cdp_page_sttng_set_a(trip, 4);
  cdp_page_sttng_set_a(trip, -5);
  cdp_page_sttng_get_a(trip, &a);
  EXPECT_EQ(a, -4);
  cdp_page_sttng_set_b(trip, 3);
  cdp_page_sttng_get_b(trip, &b);
  EXPECT_EQ(b, 3);
  EXPECT_TRUE(kf::reg_writes().empty());
  // A restart of the application resets the RAM copies.
  cdp_page_sttng_init();
  cdp_page_sttng_get_b(trip, &b);
  EXPECT_EQ(b, 15);

  // A page without a row: A reads 0, B reads 16, set A gives the not-found result.
  cdp_page_hndlr none = app::P(13);   // UTILITY
  cdp_page_sttng_get_a(none, &a);
  cdp_page_sttng_get_b(none, &b);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 16);
  EXPECT_LT(cdp_page_sttng_set_a(none, 1), 0);
}

TEST_F(PageSettings, RegistrySettingsFallBackToTheRamValue) {
  cdp_page_sttng_init();
  cdp_page_hndlr nav = app::P(0);   // NAVIGATION MAP: B in 3125, A in 3129
  int8_t a = 9;
  uint8_t b = 0;
  cdp_page_sttng_get_b(nav, &b);
  EXPECT_EQ(b, 12);
  // With nothing in the registry the read gave the RAM default 12. Once 3125 holds a value, that
  // value wins.
  kf::reg_set(3125, {7});
  cdp_page_sttng_get_b(nav, &b);
  EXPECT_EQ(b, 7);
  kf::reg_set(3129, {4});   // outside -4..3
  cdp_page_sttng_get_a(nav, &a);
  EXPECT_EQ(a, 0);
  // The stored byte is read as signed, so 0xFD is -3 and lies within the range.
  kf::reg_set(3129, {0xFD});
  cdp_page_sttng_get_a(nav, &a);
  EXPECT_EQ(a, -3);
  EXPECT_EQ(cdp_page_sttng_set_a(nav, 2), 0);
  EXPECT_EQ(kf::reg_get(3129), kf::bytes{2});
  // The one injected failure shows that the registry's error code is handed back to the caller
  // unchanged.
  kf::reg_inject_write(3129, ERR_BUSY, 1);
  EXPECT_EQ(cdp_page_sttng_set_a(nav, 1), ERR_BUSY);
  cdp_page_sttng_set_b(app::P(3), 5);   // STORMSCOPE
  EXPECT_EQ(kf::reg_get(3127), kf::bytes{5});
}
