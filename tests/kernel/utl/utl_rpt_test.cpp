// The fault record and what each severity does with it.
#include <atomic>
#include <cstring>

#include "hwm_krnl.h"
#include "krnl_fixture.h"
#include "tsk_krnl.h"
#include "utl_err.h"
#include "utl_rpt.h"

namespace {

// Index 0 is the latest record; it is returned as a copy that later reports cannot change.
HWM_err_rprt_type newest() {
  HWM_err_rprt_type rec;
  memset(&rec, 0, sizeof rec);
  EXPECT_TRUE(hwm_err_rpt_recent(0, &rec));
  return rec;
}

TEST(FaultRecord, FieldsBeforeTheSchedulerRuns) {
  ASSERT_EQ(TSK_sch_running, 0);
  // Compared as a difference, because earlier tests may have left records of their own.
  uint32_t before = hwm_err_rpt_count();
  UTL_rpt_err("C:\\build\\src\\a_source_stem_of_more_than_twenty", 1234, 0, nullptr);
  ASSERT_EQ(hwm_err_rpt_count(), before + 1);
  HWM_err_rprt_type r = newest();
  // Reading by byte offset pins the record's layout as well as its values.
  const auto* raw = reinterpret_cast<const uint8_t*>(&r);
  int32_t err;
  uint32_t tsk, line;
  memcpy(&err, raw + 0, 4);
  memcpy(&tsk, raw + 16, 4);
  memcpy(&line, raw + 460, 4);
  EXPECT_EQ(err, ERR_ASSERT_CONTINUE);
  EXPECT_EQ(tsk, 0xFFFFu);
  EXPECT_EQ(line, 1234u);
  // The directory is dropped and the stem cut. 464 + 20 characters + the terminator = 485, where
  // the next text starts.
  EXPECT_STREQ(reinterpret_cast<const char*>(raw + 464), "a_source_stem_of_mor");   // 20 characters
  // With no message and no task running there is no task name to use, so this fixed text takes its
  // place.
  EXPECT_STREQ(reinterpret_cast<const char*>(raw + 485), "TSKNOTPWRP");
  EXPECT_STREQ(reinterpret_cast<const char*>(raw + 585), "8.20au");
  int16_t temp;
  memcpy(&temp, raw + 594, 2);
  EXPECT_EQ(temp, 0x7FFF);
  uint32_t ms;
  memcpy(&ms, raw + 596, 4);
  EXPECT_EQ(ms, 0u);
}

TEST(FaultRecord, DebugReportsCarryTheMarkAndLongMessagesAreCut) {
  std::string longmsg(150, 'x');
  UTL_rpt_err("stem", 1, UTL_RPT_DEBUG, longmsg.c_str());
  HWM_err_rprt_type r = newest();
  // The message field spans bytes 485 to 584, 100 in all: 99 characters and the terminator.
  EXPECT_EQ(strlen(r.msg), 99u);
  UTL_rpt_err("stem", 2, UTL_RPT_DEBUG, "lock");
  EXPECT_STREQ(newest().msg, "lock DBGA");
}

// Written by the task bodies and read by the tests; the value shows how far a body got.
std::atomic<int> g_stage{0};

// Task body that serves two event bits: 0x200 makes a report that returns, 0x400 a fatal one.
void reporter() {
  uint32_t bits;
  for (;;) {
    SYS_enter_krnl();
    TSK_pvg_wait_evnt(&bits);
    SYS_exit_krnl();
    if (bits & 0x200) {
      UTL_rpt_err("reporter", 10, 0, nullptr);
      g_stage = 1;
    }
    if (bits & 0x400) {
      // Set before the report, because nothing after a successful kill runs.
      g_stage = 2;
      UTL_rpt_err("reporter", 20, UTL_RPT_FATAL, "fatal");
      SYS_exit_krnl();   // the kill's signal ends the task here
      // Reaching this would mean the task survived its own kill; the test expects the stage to
      // stay at 2.
      g_stage = 3;
    }
  }
}

class FaultTest : public KernelTest {
 protected:
  void poke(uint32_t bits) {
    send(12, bits);
  }
};

TEST_F(FaultTest, SeverityZeroLogsAndFatalKillsTheProcessForRestart) {
  static const int32_t ids[] = {12};
  static const tsk_desc_type descs[] = {test_desc(reporter, 50, "CDP_sts")};
  tsk_hdr_type h = test_hdr(7, 1, ids, descs);
  load(7, &h);
  boot();
  start(12);
  ASSERT_TRUE(idle());
  step(5);
  poke(0x200);
  ASSERT_TRUE(idle());
  ASSERT_EQ(g_stage.load(), 1);
  HWM_err_rprt_type r = newest();
  EXPECT_EQ(r.tsk_id, 12u);
  EXPECT_STREQ(r.msg, "CDP_sts");   // no message: the task's name
  EXPECT_EQ(r.tsk_ms_timer, TSK_pvg_get_timer());
  // The task is back in its event wait, so a report of severity 0 did not stop it.
  EXPECT_EQ(TSK_pvg_get_run_state(12), TSK_ST_EVNT);

  poke(0x400);
  ASSERT_TRUE(idle());
  EXPECT_EQ(g_stage.load(), 2);
  EXPECT_EQ(TSK_pvg_get_run_state(12), TSK_ST_DORMANT);
  EXPECT_EQ(TSK_pvg_proc_status(7), TSK_PROC_RESTART);
  r = newest();
  EXPECT_EQ(r.err, ERR_ASSERT);
  EXPECT_STREQ(r.file_name, "reporter");
  EXPECT_EQ(r.line_nmbr, 20u);
}

// A task of a less privileged class than its process's main task: its fatal report asks for a
// kill that is refused with a fatal report of its own, made inside the first one.
void lesser_reporter() {
  // Stage 4 is set only if the fatal report returns, which happens when the kill is refused.
  uint32_t bits;
  for (;;) {
    SYS_enter_krnl();
    TSK_pvg_wait_evnt(&bits);
    SYS_exit_krnl();
    if (bits & 0x200) {
      UTL_rpt_err("reporter", 30, UTL_RPT_FATAL, "outer");
      g_stage = 4;
    }
  }
}

TEST_F(FaultTest, AReportInsideAReportDoesNotRecurse) {
  static const int32_t ids[] = {12, 13};
  static tsk_desc_type descs[] = {test_desc(reporter, 50, "CDP_sts"), test_desc(lesser_reporter, 55, "lesser")};
  // The first task has class 2 and the second class 8; this difference gets the second one's kill
  // request refused.
  descs[0].cls = 2;
  descs[1].cls = 8;
  descs[1].data_addr = 0x60400000;
  tsk_hdr_type h = test_hdr(7, 2, ids, descs);
  load(7, &h);
  boot();
  start(12);
  start(13);
  ASSERT_TRUE(idle());
  // The stage is global and may still hold the value of an earlier test.
  g_stage = 0;
  uint32_t before = hwm_err_rpt_count();
  send(13, 0x200);
  ASSERT_TRUE(idle());
  EXPECT_EQ(g_stage.load(), 4);   // the report returned
  // An unchanged count also means that the outer report added no record.
  EXPECT_EQ(hwm_err_rpt_count(), before);   // the refusal's own report was not made inside it
  // Still loaded rather than marked for restart: the refused kill left the process alone.
  EXPECT_EQ(TSK_pvg_proc_status(7), TSK_PROC_LOADED);
}

}  // namespace
