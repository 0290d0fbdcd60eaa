// The MTH TEST page on the kernel test double: the value-limit and finite lines, the numbers that
// leave both lines empty, and the bit-pattern scans (the float scan over every pattern).
#include <gtest/gtest.h>

#include <string>

#include "disptest_fixture.h"
#include "disptest_pages.h"

namespace {

using disptest_test::TestCodeApp;

enum : uint32_t { ROW_MTH = 36 };
enum : uint8_t { CMD_DONE = 10 };

class MthTestPage : public TestCodeApp {
 protected:
  void open_page() {
    start();
    inner(static_cast<int8_t>(ROW_MTH - 2));
    ASSERT_EQ(top_row(), static_cast<int32_t>(ROW_MTH));
  }
  static tst_mth_page_data* data() { return static_cast<tst_mth_page_data*>(ctx()->top->data); }
  static void run(uint32_t n) {
    for (char c : std::to_string(n)) skey(static_cast<uint8_t>(c - '0'));
    skey(CMD_DONE);
  }
};

TEST_F(MthTestPage, EachCheckPrintsWhatItExpectsAndWhatItGot) {
  open_page();
  EXPECT_STREQ(data()->heading, "MTH TEST PAGE");
  const struct {
    uint32_t n;
    const char *line1, *line2;
  } cases[] = {
      {0, "MTH_replace_invalid_val_s: ex 1.00 ac 1.00", ""},
      {1, "MTH_limit_val_s: ex 1.00 ac 1.00", "MTH_limit_val_s: ex -1.00 ac -1.00"},
      {2, "MTH_limit_val_d: ex 1.00 ac 1.00", "MTH_limit_val_d: ex -1.00 ac -1.00"},
      {3, "MTH_is_finite_s: ex 1 ac 1", "MTH_is_finite_s: ex 0 ac 0"},
      {4, "MTH_is_finite_d: ex 1 ac 1", "MTH_is_finite_d: ex 0 ac 0"},
  };
  for (const auto& c : cases) {
    run(c.n);
    EXPECT_STREQ(data()->line1, c.line1) << c.n;
    EXPECT_STREQ(data()->line2, c.line2) << c.n;
  }
  for (uint32_t n : {5u, 7u, 13u, 21u, 24u, 99u}) {
    run(1);
    run(n);
    EXPECT_STREQ(data()->line1, "") << n;
    EXPECT_STREQ(data()->line2, "") << n;
  }
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(MthTestPage, TheEncryptionRoundTripPassesEveryStrength) {
  open_page();
  run(6);
  ASSERT_TRUE(kf::kills().empty()) << "fatal at line " << kf::kills().front().rec.line_nmbr;
  const std::string want = "enc/decryption test passed \"abcdefghijklmnopqrstuvwxyz0123456789\" == "
                           "\"abcdefghijklmnopqrstuvwxyz0123456789\" ";
  EXPECT_EQ(data()->line1, want);
  EXPECT_STREQ(data()->line2, "");
}

TEST_F(MthTestPage, TheFloatScanCoversEveryPatternWithoutADisagreement) {
#if !defined(__OPTIMIZE__) || defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  // Every one of the 2^32 patterns takes seconds in the optimised build and far longer than the
  // test double's bound for one task run without optimisation: the edges run here below.
  GTEST_SKIP() << "the whole scan runs in the optimised build";
#endif
  // The scan is one task run of some seconds alone, many times that beside a full test run.
  kf::set_post_limit(std::chrono::seconds(250));
  open_page();
  run(1);
  run(22);
  EXPECT_STREQ(data()->line1, "");
  EXPECT_STREQ(data()->line2, "");
  EXPECT_TRUE(kf::kills().empty());
}

TEST(MthScan, TheScansAgreeAcrossTheExponentEdges) {
  const uint32_t floats[] = {0, 0x007FFFF0u, 0x7F7FFFF0u, 0x7FFFFFF0u, 0x807FFFF0u, 0xFF7FFFF0u, 0xFFFFFFF0u};
  for (uint32_t first : floats) EXPECT_FALSE(cdp_pg_test_mth_scan_s(first, 0x20, nullptr)) << std::hex << first;
  // The double scan's step is the pattern's high word: around its exponent edges.
  const uint64_t doubles[] = {0, 0x7FEFFFF0u, 0x7FFFFFF0u, 0xFFEFFFF0u, 0xFFFFFFF0u};
  for (uint64_t first : doubles) EXPECT_FALSE(cdp_pg_test_mth_scan_d(first, 0x20, nullptr)) << std::hex << first;
}

}  // namespace
