// The WYK12 Intf. TEST page on the kernel test double: test 0 over two regions a receiver filled,
// its byte changes made in the test mode only and put back; test 1 on the regions marked stale,
// which it marks fresh again; test 2's range check ending the application.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "cdp_pg_test_wyk12.h"
#include "disptest_fixture.h"
#include "iop_wyk12_intf.h"

namespace {

using disptest_test::TestCodeApp;

enum : uint32_t { ROW_WYK12 = 22, VAR_MODE = 28 };
enum : uint8_t { CMD_DONE = 10 };

class Wyk12Page : public TestCodeApp {
 protected:
  void SetUp() override {
    TestCodeApp::SetUp();
    iop_wyk12_reset_mapping();
  }
  void TearDown() override {
    iop_wyk12_reset_mapping();
    TestCodeApp::TearDown();
  }
  static void mode(uint8_t m) { kf::var_set(VAR_MODE, &m, sizeof m); }
  // The regions as a receiver fills them for the valid-interface test.
  void receiver() {
    aud_ = kf::iop_build_region(IOP_WYK12_AUD_PATH, IOP_WYK12_AUD_SIZE);
    wx_ = kf::iop_build_region(IOP_WYK12_WX_PATH, IOP_WYK12_WX_SIZE);
    ASSERT_NE(aud_, nullptr);
    ASSERT_NE(wx_, nullptr);
    aud_[15528] = 2;
    aud_[15486] = 5;
    kf::put_u16(aud_, 14666, 3);
    aud_[15487] = 1;
    aud_[15490] = 255;
    wx_[6] = 28;
    wx_[16] = 1;
    wx_[17] = 2;
  }
  static void show() {
    start();
    open(ROW_WYK12);
    update();
    ASSERT_EQ(top_row(), int32_t(ROW_WYK12));
  }
  static void run(uint8_t n) {
    skey(n);
    skey(CMD_DONE);
  }
  static const char* result() { return cdp_pg_test_wyk12_data()->result; }
  uint8_t* aud_ = nullptr;
  uint8_t* wx_ = nullptr;
};

TEST_F(Wyk12Page, ValidInterfacePassesAndPutsTheChangedBytesBack) {
  receiver();
  mode(8);
  const std::vector<uint8_t> before(aud_, aud_ + IOP_WYK12_AUD_SIZE);
  const uint8_t wx_type = wx_[6], wx_sig = wx_[5450743];
  show();
  EXPECT_STREQ(cdp_pg_test_wyk12_data()->title, "WYK12 INTF. TEST PAGE");
  run(0);
  EXPECT_STREQ(result(), "Test 0: valid memory interface, PASSED\n") << "step " << cdp_pg_test_wyk12_failed_step();
  EXPECT_TRUE(std::vector<uint8_t>(aud_, aud_ + IOP_WYK12_AUD_SIZE) == before) << "audio bytes restored";
  EXPECT_EQ(wx_[6], wx_type);
  EXPECT_EQ(wx_[5450743], wx_sig);
  EXPECT_TRUE(kf::kills().empty());
}

// Outside the test mode nothing is written, so the step that needs a write fails; without the
// receiver's regions the first read fails.
TEST_F(Wyk12Page, ValidInterfaceFailsWithoutItsWritesOrItsRegions) {
  receiver();
  mode(1);
  const std::vector<uint8_t> before(aud_, aud_ + IOP_WYK12_AUD_SIZE);
  show();
  run(0);
  EXPECT_STREQ(result(), "Test 0: valid memory interface, FAILED\n");
  EXPECT_EQ(cdp_pg_test_wyk12_failed_step(), 11u) << "15528 is not set to 9";
  EXPECT_TRUE(std::vector<uint8_t>(aud_, aud_ + IOP_WYK12_AUD_SIZE) == before);
}

TEST_F(Wyk12Page, ValidInterfaceFailsAtTheFirstReadWithoutRegions) {
  mode(8);
  show();
  run(0);
  EXPECT_STREQ(result(), "Test 0: valid memory interface, FAILED\n");
  EXPECT_EQ(cdp_pg_test_wyk12_failed_step(), 1u);
  EXPECT_TRUE(kf::kills().empty());
}

// The stale regions answer as unmapped; afterwards they are fresh, so the client maps them again.
TEST_F(Wyk12Page, BrokenInterfacePassesAndTheRegionsAreFreshAfterIt) {
  receiver();
  mode(8);
  show();
  run(1);
  EXPECT_STREQ(result(), "Test 1: invalid memory interface, PASSED\n") << "step " << cdp_pg_test_wyk12_failed_step();
  iop_wyk12_reset_mapping();
  EXPECT_TRUE(iop_wyk12_audio_attach());
  EXPECT_TRUE(iop_wyk12_wx_attach());
  EXPECT_EQ(iop_wyk12_aud_get_byte15528(), 2);
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(Wyk12Page, RangeCheckWritesItsLineThenTheClientEndsTheApplication) {
  show();
  run(2);
  EXPECT_STREQ(result(), "Test 2 this will cause an assertion failure....\n");
  ASSERT_EQ(kf::kills().size(), 1u);
  EXPECT_STREQ(kf::kills()[0].rec.file_name, "iop_wyk12_intf");
  EXPECT_EQ(kf::kills()[0].flags, 1u);
}

// Other numbers run nothing.
TEST_F(Wyk12Page, OtherNumbersLeaveTheLineEmpty) {
  show();
  run(3);
  EXPECT_STREQ(result(), "");
  EXPECT_TRUE(kf::kills().empty());
}

}  // namespace
