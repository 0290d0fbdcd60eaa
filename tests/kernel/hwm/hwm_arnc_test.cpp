// ARINC 429 channels: one owner per channel, reconfiguration by the owner, reading across the
// ring's wrap, the overflow reported once, the channel bits of the control word and the
// synchronisation check.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "hwm_arnc_krnl.h"
#include "hwm_krnl.h"
#include "krnl_actor.h"
#include "tsk_krnl.h"

namespace {

constexpr uint32_t kA = 40, kB = 41;   // task ids, in processes 3 and 4

class ArncTest : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    krnl_jobs_clear();
    hwm_reg_reset();
    hwm_arnc_init();
    const uint32_t ids[2] = {kA, kB};
    for (int i = 0; i < 2; ++i) {
      ids_[i] = static_cast<int32_t>(ids[i]);
      descs_[i] = test_desc(krnl_job_actor, 20, "arnc task");
      hdrs_[i] = test_hdr(static_cast<uint32_t>(3 + i), 1, &ids_[i], &descs_[i]);
      load(static_cast<uint32_t>(3 + i), &hdrs_[i]);
    }
    boot();
    start(kA);
    start(kB);
    ASSERT_TRUE(idle());
  }
  void TearDown() override {
    KernelTest::TearDown();
    krnl_jobs_clear();
  }
  ::testing::AssertionResult in(uint32_t id, std::function<void()> job) {
    g_krnl_job[id] = std::move(job);
    g_krnl_busy[id] = true;
    send(id, TSK_EVNT_WAKE);
    if (!idle()) return ::testing::AssertionFailure() << "tasks did not settle";
    return ::testing::AssertionSuccess();
  }
  int32_t open_in(uint32_t id, uint32_t chnl, uint8_t speed, uint8_t enbl) {
    int32_t r = 0;
    EXPECT_TRUE(in(id, [&] {
      HWM_arnc_open_type rec{};
      rec.speed = speed;
      rec.rx_enable = enbl;
      rec.chnl = chnl;
      r = HWM_pvg_arnc_open(&rec);
    }));
    return r;
  }
  int32_t call_in(uint32_t id, std::function<int32_t()> f) {
    int32_t r = 0;
    EXPECT_TRUE(in(id, [&] { r = f(); }));
    return r;
  }

 private:
  int32_t ids_[2];
  tsk_desc_type descs_[2];
  tsk_hdr_type hdrs_[2];
};

TEST_F(ArncTest, SecondOwnerIsRefusedAndTheChannelKeepsItsOwner) {
  EXPECT_EQ(open_in(kA, 1, 1, 1), 1);
  EXPECT_EQ(hwm_ctrl_reg() & 0x0050, 0x0050);   // channel 1: speed 0x10, receiver 0x40
  EXPECT_EQ(open_in(kB, 1, 0, 0), HWM_ARNC_ERR_OWNED);
  EXPECT_EQ(hwm_arnc_owner(1), static_cast<int32_t>(kA));
  EXPECT_EQ(call_in(kB, [] { return HWM_pvg_arnc_close(1); }), HWM_ARNC_ERR_NOT_OWNER);
  uint32_t w;
  EXPECT_EQ(call_in(kB, [&] { return HWM_pvg_arnc_read(&w, 1, 1); }), HWM_ARNC_ERR_NOT_OWNER);
  EXPECT_EQ(open_in(kA, 1, 0, 1), 1);   // the owner reconfigures
  EXPECT_EQ(hwm_ctrl_reg() & 0x0050, 0x0040);
  EXPECT_EQ(open_in(kA, 2, 0, 1), HWM_ARNC_ERR_CHNL);
  EXPECT_EQ(call_in(kA, [] { return HWM_pvg_arnc_close(1); }), 0);
  EXPECT_EQ(hwm_ctrl_reg() & 0x0040, 0);
  EXPECT_EQ(call_in(kA, [] { return HWM_pvg_arnc_close(1); }), HWM_ARNC_ERR_CLOSED);
  EXPECT_EQ(open_in(kB, 1, 0, 0), 1);   // free again
}

TEST_F(ArncTest, OverflowIsReportedOnceThenWordsComeAgain) {
  ASSERT_EQ(open_in(kA, 0, 0, 1), 0);
  for (uint32_t i = 0; i < HWM_ARNC_RING + 5; ++i) hwm_arnc_put_word(0, i);
  static uint32_t buf[HWM_ARNC_RING];
  EXPECT_EQ(call_in(kA, [] { return HWM_pvg_arnc_read(buf, HWM_ARNC_RING, 0); }), HWM_ARNC_ERR_OVERFLOW);
  int32_t n = call_in(kA, [] { return HWM_pvg_arnc_read(buf, 300, 0); });
  EXPECT_EQ(n, 300);
  EXPECT_EQ(buf[299], 299u);
  for (uint32_t i = 0; i < 100; ++i) hwm_arnc_put_word(0, 1000 + i);   // written across the wrap
  n = call_in(kA, [] { return HWM_pvg_arnc_read(buf, HWM_ARNC_RING, 0); });
  EXPECT_EQ(n, static_cast<int32_t>(HWM_ARNC_RING - 1 - 300 + 100));
  EXPECT_EQ(buf[n - 1], 1099u);
  EXPECT_EQ(call_in(kA, [] { return HWM_pvg_arnc_read(buf, 10, 0); }), 0);
}

TEST_F(ArncTest, SyncCheckPassesOnPatternWordsAndFailsOnOthers) {
  ASSERT_EQ(open_in(kA, 0, 0, 1), 0);
  for (uint32_t w : {0x55555555u, 0x9530FCA6u, 0x55555555u}) hwm_arnc_put_word(0, w);
  EXPECT_EQ(call_in(kA, [] { return HWM_pvg_arnc_ioctl(0, 0); }), 0);
  for (uint32_t w : {0x55555555u, 0x12345678u}) hwm_arnc_put_word(0, w);
  EXPECT_EQ(call_in(kA, [] { return HWM_pvg_arnc_ioctl(0, 0); }), HWM_ARNC_ERR_SYNC);
  EXPECT_EQ(call_in(kB, [] { return HWM_pvg_arnc_ioctl(0, 0); }), HWM_ARNC_ERR_NOT_OWNER);
  EXPECT_EQ(call_in(kA, [] { return HWM_pvg_arnc_ioctl(1, 0); }), HWM_ARNC_ERR_CLOSED);
}

TEST_F(ArncTest, EmptySyncCheckGivesUpAfterAboutASecond) {
  ASSERT_EQ(open_in(kA, 0, 0, 1), 0);
  std::atomic<int32_t> r{1};
  g_krnl_job[kA] = [&] { r = HWM_pvg_arnc_ioctl(0, 0); };
  g_krnl_busy[kA] = true;
  send(kA, TSK_EVNT_WAKE);
  uint32_t t0 = TSK_pvg_get_timer();
  // The check waits 25 ms forty times; the test drives the clock.
  for (int i = 0; i < 1200 && g_krnl_busy[kA]; ++i) step(1);
  EXPECT_FALSE(g_krnl_busy[kA]);
  EXPECT_EQ(r.load(), HWM_ARNC_ERR_SYNC);
  uint32_t took = TSK_pvg_get_timer() - t0;
  EXPECT_GE(took, 1000u);
  EXPECT_LE(took, 1100u);
}

}  // namespace
