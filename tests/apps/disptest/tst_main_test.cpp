// The test runner TST_main on the kernel test double: it waits for its start event, then carries
// out its one-byte commands in the order they were queued: semaphores taken and given back (a
// page's own reserve fails in between), the task restart, the short and malformed messages and
// the request to the display task, the replies; an unknown command and a first wake-up without
// the start event are fatal reports.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "disptest.h"
#include "disptest_krnl_stubs.h"
#include "krnl_fake.h"
#include "tsk_pvg.h"
#include "tsk_types.h"

namespace {

class TestRunner : public ::testing::Test {
 protected:
  void SetUp() override {
    kf::reset();
    kf::set_ms(10000);
    kf::start_task(TST_MAIN_TASK, tst_main, TST_PROC, "TST_main", 1);
    memset(&g_arnc_rec, 0xEE, sizeof g_arnc_rec);
    g_arnc_closed.clear();
  }
  void TearDown() override { kf::reset(); }
  static void started() { kf::post(TST_MAIN_TASK, TSK_EVNT_START); }
  static void cmd(uint8_t c) {
    kf::push_msg_from(TST_MAIN_TASK, TST_DSPL_TASK, kf::bytes{c});
    kf::post(TST_MAIN_TASK, TSK_EVNT_MSG);
  }
  static bool fatal_at(const char* file, uint32_t line) {
    for (const kf::kill_rec& k : kf::kills())
      if (k.has_rec && std::string(k.rec.file_name) == file && k.rec.line_nmbr == line) return k.flags == 1;
    return false;
  }
};

TEST_F(TestRunner, APageReserveFailsWhileTheRunnerHoldsTheSemaphore) {
  started();
  cmd(7);
  EXPECT_EQ(kf::smphr_holder(94), static_cast<int32_t>(TST_MAIN_TASK));
  kf::set_caller(TST_DSPL_TASK);
  EXPECT_EQ(TSK_pvg_reserve_smphr(94, 100), TSK_TIMEOUT);
  cmd(8);
  EXPECT_EQ(kf::smphr_holder(94), -1);
  kf::set_caller(TST_DSPL_TASK);
  EXPECT_EQ(TSK_pvg_reserve_smphr(94, 100), TSK_OK);
  EXPECT_TRUE(kf::logs().empty());
}

// Every reserve and release pair: the first command takes the semaphore (without time-out from
// command 7 on), the second gives it back.
TEST_F(TestRunner, EverySemaphorePairTakesAndGivesBack) {
  const struct {
    uint8_t take;
    uint32_t smphr;
    int32_t timeout;
  } pairs[] = {{0, 28, 100}, {2, 97, 100}, {7, 94, -1},  {9, 95, -1},  {11, 15, -1}, {13, 18, -1},
               {15, 19, -1}, {17, 20, -1}, {19, 21, -1}, {21, 25, -1}, {23, 43, -1}};
  started();
  for (const auto& p : pairs) {
    SCOPED_TRACE("command " + std::to_string(p.take));
    cmd(p.take);
    EXPECT_EQ(kf::smphr_holder(p.smphr), static_cast<int32_t>(TST_MAIN_TASK));
    ASSERT_FALSE(kf::smphr_reserves().empty());
    EXPECT_EQ(kf::smphr_reserves().back().n, p.smphr);
    EXPECT_EQ(kf::smphr_reserves().back().timeout, p.timeout);
    cmd(static_cast<uint8_t>(p.take + 1));
    EXPECT_EQ(kf::smphr_holder(p.smphr), -1);
  }
  EXPECT_TRUE(kf::logs().empty());
}

// Semaphores 28 and 43 are given back at the first wake-up once they have been held for the
// hold limit, when the page's release does not come; the others stay held.
TEST_F(TestRunner, ThePagesSemaphoresAreHeldNoLongerThanTheLimit) {
  started();
  const struct {
    uint8_t take;
    uint32_t smphr;
  } limited[] = {{0, 28}, {23, 43}};
  for (const auto& c : limited) {
    SCOPED_TRACE("command " + std::to_string(c.take));
    kf::set_ms(10000);
    cmd(c.take);
    cmd(7);
    ASSERT_EQ(kf::smphr_holder(c.smphr), static_cast<int32_t>(TST_MAIN_TASK));
    kf::set_ms(10000 + TST_HOLD_MS - 1);
    kf::post(TST_MAIN_TASK, TSK_EVNT_PERIODIC);
    EXPECT_EQ(kf::smphr_holder(c.smphr), static_cast<int32_t>(TST_MAIN_TASK));
    kf::set_ms(10000 + TST_HOLD_MS);
    kf::post(TST_MAIN_TASK, TSK_EVNT_PERIODIC);
    EXPECT_EQ(kf::smphr_holder(c.smphr), -1);
    EXPECT_EQ(kf::smphr_holder(94), static_cast<int32_t>(TST_MAIN_TASK));
    cmd(8);
    // A release after the runner gave it back changes nothing.
    cmd(static_cast<uint8_t>(c.take + 1));
    EXPECT_EQ(kf::smphr_holder(c.smphr), -1);
  }
  EXPECT_TRUE(kf::logs().empty());
}

// Commands queued together run in their order, each once.
TEST_F(TestRunner, QueuedCommandsRunInOrder) {
  started();
  for (uint8_t c : {25, 26, 27, 28, 29}) kf::push_msg_from(TST_MAIN_TASK, TST_DSPL_TASK, kf::bytes{c});
  kf::post(TST_MAIN_TASK, TSK_EVNT_MSG);
  ASSERT_EQ(kf::restarts().size(), 1u);
  EXPECT_EQ(kf::restarts()[0], std::make_pair(26u, 0u));
  std::vector<kf::sent> to_dspl;
  for (const kf::sent& s : kf::sends())
    if (s.to == TST_DSPL_TASK) to_dspl.push_back(s);
  ASSERT_EQ(to_dspl.size(), 4u);
  const struct {
    size_t size;
    uint32_t mode;
    uint16_t word;
  } want[] = {{1, TSK_MODE_APPEND, 0}, {2, TSK_MODE_APPEND, 0x8044}, {2, TSK_MODE_APPEND, 0xFFFF},
              {1, TSK_MODE_APPEND | TSK_MODE_RQST, 0}};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(to_dspl[i].kind, kf::sent::MSG_EX);
    EXPECT_EQ(to_dspl[i].data.size(), want[i].size);
    EXPECT_EQ(to_dspl[i].mode, want[i].mode);
    EXPECT_EQ(to_dspl[i].timeout, 0);
    if (want[i].size == 2) {
      EXPECT_EQ(to_dspl[i].op(), want[i].word);
    }
  }
}

// Command 6 opens channel 0 with receive on at speed 1 and keeps its handle; command 5 closes it.
TEST_F(TestRunner, OpensAndClosesTheArincChannel) {
  started();
  cmd(6);
  EXPECT_EQ(g_arnc_rec.speed, 1);
  EXPECT_EQ(g_arnc_rec.rx_enable, 1);
  EXPECT_EQ(g_arnc_rec.chnl, 0u);
  cmd(5);
  ASSERT_EQ(g_arnc_closed.size(), 1u);
  EXPECT_EQ(g_arnc_closed[0], 0u);
}

TEST_F(TestRunner, AnUnknownCommandIsFatal) {
  started();
  cmd(40);
  EXPECT_TRUE(fatal_at("tst_main", 371));
}

TEST_F(TestRunner, AFirstWakeUpWithoutTheStartEventIsFatal) {
  kf::post(TST_MAIN_TASK, TSK_EVNT_MSG);
  EXPECT_TRUE(fatal_at("tst_main", 172));
}

}  // namespace
