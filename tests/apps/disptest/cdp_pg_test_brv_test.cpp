// The BRV TEST page on the kernel test double: the verification tests by number with their result
// lines over the page's pool, which every test leaves as it found it; number 6 only prints its
// coverage line and other numbers leave the line empty.
#include <gtest/gtest.h>

#include <string>

#include "brv_pool.h"
#include "disptest_fixture.h"
#include "disptest_pages.h"
#include "mal_pool.h"

namespace {

using disptest_test::TestCodeApp;

enum : uint32_t { ROW_BRV = 23 };
enum : uint8_t { CMD_DONE = 10 };

class BrvTestPage : public TestCodeApp {
 protected:
  void open_page() {
    start();
    inner(static_cast<int8_t>(ROW_BRV - 2));
    ASSERT_EQ(top_row(), static_cast<int32_t>(ROW_BRV));
  }
  static tst_tsk_page_data* data() { return static_cast<tst_tsk_page_data*>(ctx()->top->data); }
  static void run(uint32_t n) {
    for (char c : std::to_string(n)) skey(static_cast<uint8_t>(c - '0'));
    skey(CMD_DONE);
  }
};

TEST_F(BrvTestPage, EachTestShowsItsResultLineAndGivesThePoolBack) {
  open_page();
  EXPECT_STREQ(data()->heading, "BRV TEST PAGE");
  run(4);
  EXPECT_STREQ(data()->line1, "BRV Vector (Test 4).       PASSED ");
  ASSERT_GE(brv_pool_num(), 0);
  EXPECT_EQ(brv_pool_size(), 20676u);
  const int32_t empty = mal_get_user_bytes(brv_pool_num());
  const struct {
    uint32_t n;
    const char* line;
  } cases[] = {
      {0, "BRV Class/Object (Test 0) complete."},       {1, "BRV Find (Test 1).         PASSED "},
      {2, "BRV List (Test 2).         PASSED "},        {3, "BRV Stack (Test 3).        PASSED "},
      {4, "BRV Vector (Test 4).       PASSED "},        {5, "BRV Requirements (Test 5). PASSED "},
      {6, "BRV Printing Coverage Info.        "},       {7, ""},
      {12345, ""},
  };
  for (const auto& c : cases) {
    run(c.n);
    EXPECT_STREQ(data()->line1, c.line) << c.n;
    EXPECT_EQ(mal_get_user_bytes(brv_pool_num()), empty) << "test " << c.n << " gave every block back";
  }
  skey(CMD_DONE);
  EXPECT_STREQ(data()->line1, "BRV Class/Object (Test 0) complete.") << "DONE without digits runs test 0";
  EXPECT_TRUE(kf::kills().empty());
}

// The pool is taken under semaphore 12 with a 1000 ms time-out and given back after the test.
TEST_F(BrvTestPage, TheTestsLockThePoolWithSemaphoreTwelveForASecond) {
  open_page();
  const size_t before = kf::smphr_reserves().size();
  run(4);
  EXPECT_STREQ(data()->line1, "BRV Vector (Test 4).       PASSED ");
  bool locked = false;
  for (size_t i = before; i < kf::smphr_reserves().size(); ++i) {
    const kf::smphr_rsv& r = kf::smphr_reserves()[i];
    if (r.n == 12) {
      locked = true;
      EXPECT_EQ(r.timeout, 1000);
    }
  }
  EXPECT_TRUE(locked);
  EXPECT_EQ(kf::smphr_holder(12), -1) << "the semaphore is free again";
  EXPECT_TRUE(kf::kills().empty());
}

}  // namespace
