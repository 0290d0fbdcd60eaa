// The background task's error log: a fault report of any task waits in the queue until the
// background task stores it in the error log's registry slots.
#include <cstring>
#include <string>

#include "hwm_krnl.h"
#include "reg_store_fixture.h"
#include "utl_rpt.h"

namespace {

constexpr uint32_t kBkgd = 23;
constexpr uint32_t kPeriodMs = 500;

class BkgdLogTest : public RegTest {
 protected:
  void SetUp() override {
    RegTest::SetUp();
    start_registry();
    hwm_err_log_reset();
    start(kBkgd);
    ASSERT_TRUE(idle());
  }
  // The slot that holds a record with this text, or -1.
  int32_t slot_of(const char* msg, HWM_err_rprt_type* out) {
    int32_t found = -1;
    EXPECT_TRUE(in(regtest::W2, [&] {
      for (uint32_t i = 0; i < HWM_ERR_SLOT_CNT && found < 0; ++i) {
        HWM_err_rprt_type r{};
        if (hwm_fil_read_slot(&r, i) == 0 && strncmp(r.msg, msg, sizeof r.msg) == 0) {
          found = static_cast<int32_t>(i);
          *out = r;
        }
      }
    }));
    return found;
  }
};

}  // namespace

TEST_F(BkgdLogTest, AFaultReportIsStoredByTheBackgroundTaskNotByTheReportingTask) {
  step(kPeriodMs);   // the background task's first period passes with nothing queued
  for (uint32_t reporter : {regtest::W4, regtest::W8}) {
    SCOPED_TRACE(reporter);
    std::string text = "reported by task " + std::to_string(reporter);
    ASSERT_TRUE(in(reporter, [&] { UTL_rpt_err("rpt_src", 77, 0, text.c_str()); }));
    // The report waits in the queue: the reporting task has not written the log.
    EXPECT_TRUE(hwm_err_log_pending());
    HWM_err_rprt_type r{};
    EXPECT_LT(slot_of(text.c_str(), &r), 0);
    // The background task's next period stores it.
    step(kPeriodMs);
    EXPECT_FALSE(hwm_err_log_pending());
    ASSERT_GE(slot_of(text.c_str(), &r), 0);
    EXPECT_EQ(r.tsk_id, reporter);
    EXPECT_EQ(r.line_nmbr, 77u);
    EXPECT_STREQ(r.file_name, "rpt_src");
  }
}
