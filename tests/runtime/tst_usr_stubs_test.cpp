// The test application's task stubs on the kernel: a reply descriptor that is null or names a
// size without a buffer is refused before the kernel is called; the other stubs hand the
// kernel's answers back.
#include <gtest/gtest.h>

#include <cstring>

#include "reg_store_fixture.h"
#include "rt_tst_lib.h"

// The tests' task library carries its own process-header reference, as every task library does,
// beside the kernel's; only references of different sizes would be a fault.
extern "C" const char* __asan_default_options() { return "detect_odr_violation=1"; }

namespace {

const rt_tst_fns& Z = rt_tst_lib_fns;

}  // namespace

class TstStubs : public RegTest {};

TEST_F(TstStubs, ReplyDescriptorsAreCheckedFirst) {
  EXPECT_EQ(run2([] { return static_cast<int32_t>(Z.reply_msg(41, nullptr)); }), 20);
  EXPECT_EQ(run2([] {
    tsk_reply_type r{nullptr, 4, 0};
    return static_cast<int32_t>(Z.reply_msg(41, &r));
  }), 20);
  // A well-formed descriptor reaches the kernel: nobody waits for this task's reply.
  EXPECT_EQ(run2([] {
    char b[4] = {};
    tsk_reply_type r{b, sizeof b, 0};
    return static_cast<int32_t>(Z.reply_msg(41, &r));
  }), static_cast<int32_t>(TSK_NOT_WAITING));
}

TEST_F(TstStubs, SemaphoreStatisticsAndMonitorData) {
  EXPECT_EQ(run2([] {
    uint8_t b[16];
    return static_cast<int32_t>(Z.get_smphr_stats(10, b));
  }), static_cast<int32_t>(TSK_OK));
  EXPECT_EQ(run2([] {
    uint8_t b[16];
    return static_cast<int32_t>(Z.get_smphr_stats(98, b));
  }), static_cast<int32_t>(TSK_INVALID));
  EXPECT_EQ(run2([] {
    uint32_t mon[32];
    return static_cast<int32_t>(Z.get_mon_data(-2, mon, 0));
  }), static_cast<int32_t>(TSK_OK));
}

TEST_F(TstStubs, TheTraceRecordIsTakenByTheKernel) {
  EXPECT_EQ(run2([] {
    uint8_t rec[264];
    memset(rec, 0x5A, sizeof rec);
    return Z.empty_trace(rec);
  }), 0);
}
