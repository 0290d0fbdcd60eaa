// The error log: repeat filter, queue, completion and storing of records, the slot policy of a
// full log, clearing, service messages, the latency and memory-error records and the halt.
// Records are stored by a task, as the background task stores them; the tick never runs by
// itself, so the repeat time is moved by hand.
#include <cstring>
#include <string>
#include <vector>

#include "hwm_krnl.h"
#include "reg_store_fixture.h"
#include "sys_alrt_pvg.h"
#include "utl_err.h"

using namespace regtest;

namespace {

HWM_err_rprt_type make_rec(int32_t code, const char* file = "src_a", uint32_t line = 10, const char* msg = "m") {
  HWM_err_rprt_type r;
  memset(&r, 0, sizeof r);
  r.err = code;
  r.line_nmbr = line;
  strncpy(r.file_name, file, sizeof r.file_name - 1);
  strncpy(r.msg, msg, sizeof r.msg - 1);
  return r;
}

class ErrLogTest : public RegTest {
 protected:
  void SetUp() override {
    RegTest::SetUp();
    start_registry();
    hwm_err_log_reset();   // reports of the registry's start are not this test's
  }

  void log(const HWM_err_rprt_type& r) { ASSERT_EQ(HWM_pvg_log_err(&r), 0); }
  void log_drain() { ASSERT_TRUE(in(W2, [] { hwm_err_log_drain(); })); }
  int32_t store(HWM_err_rprt_type r) {
    return run2([&] { return hwm_fil_store_rec(&r); });
  }
  // Every slot as stored: the code, or the registry's answer when the slot cannot be read.
  std::vector<HWM_err_rprt_type> slots() {
    std::vector<HWM_err_rprt_type> v(HWM_ERR_SLOT_CNT);
    EXPECT_TRUE(in(W2, [&] {
      for (uint32_t i = 0; i < HWM_ERR_SLOT_CNT; ++i)
        if (REG_read(HWM_ERR_SLOT_TAG + i, &v[i], sizeof v[i]) != 0) v[i].err = 999;
    }));
    return v;
  }
  // Records in use (codes -59..-1), in slot order.
  std::vector<HWM_err_rprt_type> in_use() {
    std::vector<HWM_err_rprt_type> v;
    for (const auto& r : slots())
      if (r.err < 0 && r.err >= -59) v.push_back(r);
    return v;
  }
  void fill(int32_t code) {
    ASSERT_TRUE(in(W2, [code] {
      HWM_err_rprt_type r = make_rec(code, "fill");
      for (uint32_t i = 0; i < HWM_ERR_SLOT_CNT; ++i) ASSERT_EQ(hwm_fil_write_slot(&r, i), 0);
    }));
  }
  void put(uint32_t slot, int32_t code) {
    HWM_err_rprt_type r = make_rec(code, "put");
    EXPECT_EQ(run2([&] { return hwm_fil_write_slot(&r, slot); }), 0);
  }
};

TEST_F(ErrLogTest, AnAssertionRepeatedWithinThirtySecondsIsStoredOnce) {
  struct Case {
    const char* what;
    HWM_err_rprt_type second;
    uint32_t after_ms;
    size_t stored;
  };
  const Case cases[] = {
      {"same -44 at once", make_rec(-44), 0, 1},
      {"same -44 just before 30 s", make_rec(-44), 29999, 1},
      {"same -44 after 30 s", make_rec(-44), 30000, 2},
      {"same place, fatal code", make_rec(-5), 0, 1},
      {"other line", make_rec(-44, "src_a", 11), 0, 2},
      {"other file", make_rec(-44, "src_b"), 0, 2},
      {"other text", make_rec(-44, "src_a", 10, "n"), 0, 2},
  };
  for (const Case& c : cases) {
    hwm_err_log_reset();
    ASSERT_EQ(run2(hwm_fil_clear_log), 0);
    hwm_err_log_reset();   // the clearing report is not part of the case
    log(make_rec(-44));
    tsk_adv_timer(c.after_ms);
    log(c.second);
    log_drain();
    EXPECT_EQ(in_use().size(), c.stored) << c.what;
  }
}

TEST_F(ErrLogTest, OnlyAssertionsAreFilteredAndAFilteredRepeatDoesNotRestartTheTime) {
  // Service messages and faults repeat as often as they happen.
  for (int i = 0; i < 3; ++i) log(make_rec(-45));
  for (int i = 0; i < 2; ++i) log(make_rec(-12));
  log_drain();
  EXPECT_EQ(in_use().size(), 5u);
  // A repeat at 20 s is dropped; at 35 s (35 s after the first, 15 s after the dropped one) the
  // assertion is stored again.
  log(make_rec(-5, "src_c"));
  tsk_adv_timer(20000);
  log(make_rec(-5, "src_c"));
  tsk_adv_timer(15000);
  log(make_rec(-5, "src_c"));
  log_drain();
  EXPECT_EQ(in_use().size(), 7u);
}

TEST_F(ErrLogTest, TheQueueHoldsNineRecordsAndDropsTheNewestWhenFull) {
  for (int i = 0; i < 10; ++i) log(make_rec(-45, "q", 1, std::to_string(i).c_str()));
  EXPECT_TRUE(hwm_err_log_pending());
  log_drain();
  EXPECT_FALSE(hwm_err_log_pending());
  auto v = in_use();
  ASSERT_EQ(v.size(), 9u);
  for (int i = 0; i < 9; ++i) EXPECT_STREQ(v[i].msg, std::to_string(i).c_str());
  // The indexes wrap: the next nine are kept as well, in order.
  for (int i = 10; i < 20; ++i) log(make_rec(-45, "q", 1, std::to_string(i).c_str()));
  log_drain();
  v = in_use();
  ASSERT_EQ(v.size(), 18u);
  for (int i = 0; i < 9; ++i) EXPECT_STREQ(v[9 + i].msg, std::to_string(10 + i).c_str());
}

TEST_F(ErrLogTest, StoringCompletesTheRecord) {
  const uint8_t stats[8] = {7, 0, 0, 0, 0x10, 0x0E, 0, 0};
  EXPECT_EQ(run2([&] { return REG_write(HWM_REG_TAG_PWRP_STATS, stats, 8); }), 0);
  tsk_adv_timer(1234);
  HWM_err_rprt_type a = make_rec(-45, "a");
  HWM_err_rprt_type b = make_rec(-45, "b");
  b.tsk_ms_timer = 55;
  strcpy(b.sw_vrsn, "x");
  log(a);
  log(b);
  log_drain();
  auto v = in_use();
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0].tsk_ms_timer, 1234u);   // filled when the report had none
  EXPECT_EQ(v[1].tsk_ms_timer, 55u);
  for (const auto& r : v) {
    EXPECT_STREQ(r.sw_vrsn, "8.20au");
    EXPECT_EQ(r.temp_c, 4350);            // the board temperature sensor, hundredths of a degree
    EXPECT_EQ(memcmp(r.pwrp_stats, stats, 8), 0);
  }
}

TEST_F(ErrLogTest, ASlotIsFreeUnlessItsCodeIsAFailureCode) {
  struct Case {
    int32_t code;
    bool free;
    int32_t read;   // hwm_fil_read_slot's answer
  };
  const Case cases[] = {{60, true, ERR_NOENT}, {0, true, 0},         {1, true, ERR_NOENT},
                        {-60, true, ERR_NOENT}, {-59, false, 0},     {-1, false, 0}};
  // A slot that was never written is free, and reading it answers the registry's error.
  HWM_err_rprt_type r;
  EXPECT_EQ(run2([] { return hwm_fil_find_slot(HWM_FIL_FIND_FREE, 0, nullptr); }), 0);
  EXPECT_EQ(run2([&] { return hwm_fil_read_slot(&r, 0); }), ERR_NOENT);   // no such tag yet
  fill(-44);
  for (const Case& c : cases) {
    put(37, c.code);
    EXPECT_EQ(run2([] { return hwm_fil_find_slot(HWM_FIL_FIND_FREE, 0, nullptr); }), c.free ? 37 : ERR_NOENT)
        << c.code;
    HWM_err_rprt_type r;
    EXPECT_EQ(run2([&] { return hwm_fil_read_slot(&r, 37); }), c.read) << c.code;
    EXPECT_EQ(r.err, c.code);
  }
  // The search by code hands back the record it found.
  EXPECT_EQ(run2([&] { return hwm_fil_find_slot(HWM_FIL_FIND_CODE, -1, &r); }), 37);
  EXPECT_STREQ(r.file_name, "put");
}

TEST_F(ErrLogTest, AFullLogDropsNewNonFatalRecordsAndGivesWayToSeriousOnes) {
  struct Case {
    const char* what;
    int32_t fill;
    std::vector<std::pair<uint32_t, int32_t>> also;
    int32_t code;
    int32_t result;
    int32_t slot;   // the slot that took the record, -1 none
  };
  const Case cases[] = {
      {"-44 on -44", -44, {}, -44, ERR_NOSPC, -1},
      {"-5 on -44", -44, {}, -5, 0, 0},
      {"-5 takes the first -44", -5, {{42, -44}, {60, -44}}, -5, 0, 42},
      {"-5 on -5", -5, {}, -5, ERR_NOSPC, -1},
      {"-12 on -5", -5, {{3, -12}}, -12, ERR_NOSPC, -1},
      {"-45 prefers -44", -12, {{80, -5}, {90, -44}}, -45, 0, 90},
      {"-45 then -5", -12, {{80, -5}, {85, -5}}, -45, 0, 80},
      {"-45 then -12", -38, {{70, -12}}, -45, 0, 70},
      {"-45 on -45", -45, {}, -45, ERR_NOSPC, -1},
  };
  for (const Case& c : cases) {
    fill(c.fill);
    for (auto [s, code] : c.also) put(s, code);
    HWM_err_rprt_type r = make_rec(c.code, "new");
    EXPECT_EQ(store(r), c.result) << c.what;
    auto v = slots();
    int32_t took = -1;
    for (uint32_t i = 0; i < v.size(); ++i)
      if (!strcmp(v[i].file_name, "new")) took = static_cast<int32_t>(i);
    EXPECT_EQ(took, c.slot) << c.what;
  }
}

TEST_F(ErrLogTest, ClearingLeavesCodeSixtyEverywhereAndLogsItself) {
  log(make_rec(-5));
  log_drain();
  ASSERT_EQ(run2(hwm_fil_clear_log), 0);
  auto v = slots();
  for (uint32_t i = 0; i < v.size(); ++i) {
    ASSERT_EQ(v[i].err, 60) << i;
    HWM_err_rprt_type zero;
    memset(&zero, 0, sizeof zero);
    zero.err = 60;
    ASSERT_EQ(memcmp(&v[i], &zero, sizeof zero), 0) << i;
  }
  log(make_rec(-45, "next"));
  log_drain();
  v = slots();
  EXPECT_EQ(v[0].err, ERR_ASSERT_CONTINUE);
  EXPECT_STREQ(v[0].file_name, "hwm_fil");
  EXPECT_EQ(v[0].line_nmbr, 645u);
  EXPECT_STREQ(v[0].msg, "Err log cleared with SW PN 417-K4853-6A");
  EXPECT_STREQ(v[1].file_name, "next");
  EXPECT_EQ(v[2].err, 60);
}

TEST_F(ErrLogTest, ClearingStopsAtTheFirstFailedWriteAndAnswersIt) {
  REG_set_reg_state(REG_STATE_INIT);
  uint32_t before = hwm_err_rpt_count();
  EXPECT_EQ(run2(hwm_fil_clear_log), ERR_BUSY);
  REG_set_reg_state(REG_STATE_READY);
  ASSERT_EQ(hwm_err_rpt_count(), before + 1);   // the clearing report is made all the same
  for (const auto& r : slots()) EXPECT_EQ(r.err, 999);
}

TEST_F(ErrLogTest, ServiceMessagesCarryNoSourceAndATextOfAtMostNinetyNineCharacters) {
  std::string longer(150, 'x');
  ASSERT_TRUE(in(W2, [&] { hwm_log_msg(ERR_HW_FAIL, "dev %d %s", 3, longer.c_str()); }));
  HWM_err_rprt_type r;
  ASSERT_TRUE(hwm_err_rpt_recent(0, &r));
  EXPECT_EQ(r.err, ERR_HW_FAIL);
  EXPECT_STREQ(r.file_name, "NA");
  EXPECT_EQ(r.line_nmbr, 0u);
  EXPECT_EQ(strlen(r.msg), 99u);
  EXPECT_EQ(std::string(r.msg, 6), "dev 3 ");
  EXPECT_EQ(r.tsk_id, W2);
  // An unreadable record is refused and nothing is queued.
  EXPECT_EQ(HWM_pvg_log_err(nullptr), ERR_FAULT);
}

TEST_F(ErrLogTest, AnInterruptLatencyIsReportedWithTheDrain) {
  hwm_irq_latency_rec(300000);
  EXPECT_TRUE(hwm_err_log_pending());
  ASSERT_TRUE(in(W2, [] { hwm_err_log_bkgd_step(); }));
  auto v = in_use();
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].err, ERR_ASSERT_CONTINUE);
  EXPECT_STREQ(v[0].file_name, "hwm_err_rpt");
  EXPECT_EQ(v[0].line_nmbr, 1022u);
  EXPECT_STREQ(v[0].msg, "IRQ LATENCY = 1.50ms\n");
  log_drain();   // reported once
  EXPECT_EQ(in_use().size(), 1u);
}

TEST_F(ErrLogTest, MemoryErrorsAddToTheStoredTotalAndWaitWhileTheRegistryIsBusy) {
  uint8_t rec[20];
  auto tag3 = [&] { return run2([&] { return REG_read(HWM_REG_TAG_HWM_ERRORS, rec, 20); }); };
  hwm_ecc_err_rec(0xA0001000u, 0xBEEF, 1, 2);
  hwm_ecc_err_rec(0xA0002000u, 0xCAFE, 3, 4);
  ASSERT_TRUE(hwm_ecc_pending());
  ASSERT_TRUE(in(W2, [] { hwm_err_log_bkgd_step(); }));
  EXPECT_FALSE(hwm_ecc_pending());
  ASSERT_EQ(tag3(), 0);
  EXPECT_EQ(le32(rec), 2u);
  EXPECT_EQ(le32(rec + 4), 0xA0002000u);
  EXPECT_EQ(le32(rec + 8), 0xCAFEu);
  EXPECT_EQ(le32(rec + 12), 3u);
  EXPECT_EQ(le32(rec + 16), 4u);
  HWM_err_rprt_type r;
  ASSERT_TRUE(hwm_err_rpt_recent(0, &r));
  EXPECT_EQ(r.err, ERR_HW_FAIL);
  EXPECT_STREQ(r.msg, "ECC ELOG = 0x0000CAFE Addr=0xA0002000");
  bool service = false;
  ASSERT_TRUE(in(W2, [&] {
    uint8_t hdr[84] = {};
    service = SYS_pvg_alrt_get_hdr(hdr, 2044) && SYS_pvg_alrt_is_set(hdr);   // SYS_ALRT_NEEDS_SRVC
  }));
  EXPECT_TRUE(service);

  // While the registry is busy the new error stays counted and pending; it is saved once.
  hwm_ecc_err_rec(0xA0003000u, 0x1111, 5, 6);
  REG_set_reg_state(REG_STATE_INIT);
  ASSERT_TRUE(in(W2, [] { hwm_ecc_log(); }));
  REG_set_reg_state(REG_STATE_READY);
  EXPECT_TRUE(hwm_ecc_pending());
  ASSERT_EQ(tag3(), 0);
  EXPECT_EQ(le32(rec), 2u);
  ASSERT_TRUE(in(W2, [] { hwm_ecc_log(); }));
  EXPECT_FALSE(hwm_ecc_pending());
  ASSERT_EQ(tag3(), 0);
  EXPECT_EQ(le32(rec), 3u);
  EXPECT_EQ(le32(rec + 4), 0xA0003000u);
}

TEST_F(ErrLogTest, TheHaltStoresItsRecordAtOnceAndASecondHaltReturns) {
  log(make_rec(-45, "queued"));
  HWM_err_rprt_type f = make_rec(-5, "fatal_src", 77, "fatal");
  int32_t first = 99, second = 99, third = 99;
  ASSERT_TRUE(in(W2, [&] { first = hwm_fatal_halt(-5, &f); }));
  EXPECT_EQ(first, 0);
  auto v = in_use();   // no drain in between: the halt stored both
  ASSERT_EQ(v.size(), 2u);
  EXPECT_STREQ(v[0].file_name, "queued");
  EXPECT_STREQ(v[1].file_name, "fatal_src");
  EXPECT_STREQ(v[1].sw_vrsn, "8.20au");
  HWM_err_rprt_type kept;
  ASSERT_TRUE(hwm_last_fatal_rec(&kept));
  EXPECT_STREQ(kept.msg, "fatal");
  // A second halt returns at once and logs nothing; a third powers down (no host here).
  uint32_t before = hwm_err_rpt_count();
  ASSERT_TRUE(in(W2, [&] { second = hwm_fatal_halt(-5, &f); }));
  ASSERT_TRUE(in(W2, [&] { third = hwm_fatal_halt(-5, &f); }));
  EXPECT_EQ(second, 2);
  EXPECT_EQ(third, 2);
  EXPECT_EQ(hwm_err_rpt_count(), before);
}

TEST_F(ErrLogTest, PrivilegedProcessorExceptionsHalt) {
  struct Case {
    int32_t code;
    uint32_t cpsr;
  };
  const Case cases[] = {{ERR_UNDEF_INSTR, 0x13}, {ERR_STK_OVFLOW, 0x1F}, {ERR_UNDEF_IRQ, 0x10}};
  for (const Case& c : cases) {
    hwm_err_log_reset();
    ASSERT_EQ(run2(hwm_fil_clear_log), 0);
    hwm_err_log_reset();
    uint32_t regs[19] = {};
    for (uint32_t i = 0; i < 19; ++i) regs[i] = 0x100 + i;
    regs[15] = c.cpsr;
    ASSERT_TRUE(in(W2, [&] { hwm_cpu_excp_rpt(regs, c.code); }));
    auto v = in_use();
    ASSERT_EQ(v.size(), 1u) << c.code;
    EXPECT_EQ(v[0].err, c.code);
    EXPECT_EQ(v[0].tsk_id, W2);
    EXPECT_EQ(memcmp(v[0].cpu_regs, regs, sizeof regs), 0);
  }
}

}  // namespace
