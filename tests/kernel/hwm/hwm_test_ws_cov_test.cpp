// The hardware manager's coverage run on a throw-away kernel, called from a task as the test page
// calls it: the gate of the test mode and the volume setting, and each run's result, fault
// records and what it leaves behind.
#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "hwm_arnc_krnl.h"
#include "hwm_comm_krnl.h"
#include "hwm_pvg.h"
#include "hwm_hsdb_krnl.h"
#include "hwm_krnl.h"
#include "hwm_lru_krnl.h"
#include "hwm_test_pvg.h"
#include "krnl_fixture.h"
#include "krnl_reports.h"
#include "krnl_settings.h"
#include "mem_krnl.h"
#include "reg_store_fixture.h"
#include "sys_krnl.h"
#include "tsk_krnl.h"
#include "tsk_smphr.h"
#include "utl_crc.h"
#include "utl_hooks.h"

namespace {

std::atomic<uint32_t> g_cmd{0};
std::atomic<int32_t> g_result{1};

// The operator's answer: the run's result offset by RESULT_BASE, never the fixture's "not yet" 1.
constexpr int32_t RESULT_BASE = 1000;

// A call the operator makes instead of a selector when set; its answer, down to -1000, offset by
// CALL_BASE, never the fixture's "not yet" 1.
std::atomic<int32_t (*)()> g_call{nullptr};
constexpr int32_t CALL_BASE = 100000;

[[noreturn]] void operator_main() {
  for (;;) {
    uint32_t bits = 0;
    SYS_enter_krnl();
    TSK_pvg_wait_evnt(&bits);
    SYS_exit_krnl();
    if (!(bits & 0x200)) continue;
    if (auto call = g_call.load()) {
      g_result = CALL_BASE + call();
    } else {
      g_result = RESULT_BASE + HWM_test_ws_cov(static_cast<uint8_t>(g_cmd.load()));
    }
  }
}

// A kernel task of another process that takes the bus lock on bit 0x200 and gives it back on 0x400.
std::atomic<int32_t> g_holding{0};
[[noreturn]] void bus_holder_main() {
  for (;;) {
    uint32_t bits = 0;
    SYS_enter_krnl();
    TSK_pvg_wait_evnt(&bits);
    if (bits & 0x200 && tsk_smphr_reserve_krnl(TSK_HSDB_MAN_SMPHR, -1) == TSK_OK) g_holding = 1;
    if (bits & 0x400 && tsk_smphr_release_krnl(TSK_HSDB_MAN_SMPHR) == TSK_OK) g_holding = 0;
    SYS_exit_krnl();
  }
}

// The stand-in of the test runner, task 43: on message 6 it opens ARINC port 0 for itself.
std::atomic<int32_t> g_partner_port{-100};
[[noreturn]] void partner_main() {
  for (;;) {
    uint32_t bits = 0;
    SYS_enter_krnl();
    TSK_pvg_wait_evnt(&bits);
    for (int i = 0; i < 8; ++i) {
      uint8_t msg[TSK_RQST_MAX] = {};
      uint32_t from = 0;
      if (TSK_pvg_get_msg(msg, &from) != TSK_OK) break;
      if (msg[0] == 6) {
        HWM_arnc_open_type rec{};
        rec.speed = 1;
        rec.rx_enable = 1;
        g_partner_port = HWM_pvg_arnc_open(&rec);
      }
    }
    SYS_exit_krnl();
  }
}

constexpr uint32_t HOLDER_ID = 30;
constexpr uint32_t PARTNER_ID = 43;
const int32_t PEER_IDS[] = {HOLDER_ID, PARTNER_ID};
const tsk_quota_type PARTNER_QUOTA[] = {{1, 8, {}}};

// The fault report's view of the calling task, as the kernel binds it.
bool report_caller(uint32_t* id, const char** name, uint32_t* ms_timer) {
  tsk_tcb_type* t = TSK_sch_running ? tsk_running() : nullptr;
  if (!t) return false;
  *id = t->id;
  *name = t->desc ? t->desc->name : nullptr;
  *ms_timer = tsk_ms_counter;
  return true;
}
// A fatal report logs its record and returns, the calling process left running, so that a run
// goes on with its next step as the report returns and its end state can be read.
void report_and_return(int32_t, const void* rec) { HWM_pvg_log_err(rec); }
void report_and_kill(int32_t err, const void* rec) { TSK_pvg_kill_process(TSK_PROC_CALLER, 1, err, rec); }


class HwmTestWsCovTest : public KernelTest {
 protected:
  void SetUp() override {
    utl_rpt_set_task_hooks(report_caller, report_and_return);
    g_call = nullptr;
    KernelTest::SetUp();
    peer_desc_[0] = test_desc(bus_holder_main, 45, "bus holder");
    peer_desc_[1] = test_desc(partner_main, 45, "TST_main");
    peer_desc_[1].msg_size = TSK_RQST_MAX;
    peer_desc_[1].q_depth = 8;
    peer_desc_[1].quotas = PARTNER_QUOTA;
    peer_desc_[1].quota_cnt = 1;
    peer_hdr_ = test_hdr(18, 2, PEER_IDS, peer_desc_);
    load(18, &peer_hdr_);
    boot_with_operator(operator_main);
    start(HOLDER_ID);
    start(PARTNER_ID);
    ASSERT_TRUE(idle());
    sys_var_init();
    SYS_set_mode(SYS_TEST);
    hwm_hsdb_init();
    hwm_arnc_init();
    g_partner_port = -100;
    hwm_err_log_reset();
    reports_ = hwm_err_rpt_count();
  }
  void TearDown() override {
    krnl_settings_test_clear();
    SYS_set_mode(SYS_NORMAL);
    KernelTest::TearDown();
    utl_rpt_set_task_hooks(report_caller, report_and_kill);
  }
  int32_t run(uint8_t selector) { return run_operator_cmd(g_cmd, g_result, selector) - RESULT_BASE; }
  // Makes one call on the operator, the calling task of the runs.
  int32_t call(int32_t (*f)()) {
    g_call = f;
    int32_t r = run_operator_cmd(g_cmd, g_result, 0) - CALL_BASE;
    g_call = nullptr;
    return r;
  }
  void holder(uint32_t bit) {
    send(HOLDER_ID, bit);
    step(1);
  }
  // Runs a selector as the page does, stepping the kernel's clock while the run waits.
  int32_t run_waiting(uint8_t selector, uint32_t max_ticks) {
    g_result = 1;
    g_cmd = selector;
    send(1, 0x200);
    for (uint32_t i = 0; i < max_ticks && g_result.load() == 1; ++i) step(1);
    EXPECT_NE(g_result.load(), 1) << "selector " << int(selector) << " did not end";
    return g_result.load() - RESULT_BASE;
  }
  std::vector<std::pair<uint32_t, std::string>> from(const char* src) const {
    std::vector<std::pair<uint32_t, std::string>> v;
    for (const HWM_err_rprt_type& r : krnl_reports_since(reports_))
      if (strcmp(r.file_name, src) == 0) v.emplace_back(r.line_nmbr, r.msg);
    return v;
  }
  tsk_desc_type peer_desc_[2];
  tsk_hdr_type peer_hdr_;
  uint32_t reports_ = 0;
};

// The pool holds exactly 20000 granules, so one-byte blocks fill it only when nothing else is in
// it: an empty pool counts 12, a pool with one other block 13. Either way the pool is given back
// whole, and a second run counts alike (the bus lock was given back too).
TEST_F(HwmTestWsCovTest, PoolCountIsTwelveOnAnEmptyPoolAndThirteenWithOneOtherBlock) {
  const uint32_t whole = hwm_hsdb_arena_free();
  ASSERT_EQ(whole, static_cast<uint32_t>(HWM_HSDB_ARENA));
  EXPECT_EQ(run(34), 12);
  EXPECT_EQ(run(34), 12);
  EXPECT_EQ(hwm_hsdb_arena_free(), whole);
  // One free block: the whole pool can be taken at once.
  void* all = hwm_hsdb_pool_alloc(HWM_HSDB_ARENA);
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(hwm_hsdb_pool_free(all), 1);

  void* other = hwm_hsdb_pool_alloc(40);
  ASSERT_NE(other, nullptr);
  const uint32_t before = hwm_hsdb_arena_free();
  EXPECT_EQ(run(34), 13);
  EXPECT_EQ(hwm_hsdb_arena_free(), before);
  EXPECT_EQ(hwm_hsdb_pool_free(other), 1);
  EXPECT_EQ(hwm_hsdb_arena_free(), whole);
  EXPECT_EQ(krnl_reports_since(reports_).size(), 0u);
}

TEST_F(HwmTestWsCovTest, PoolCountIsZeroWhileAnotherTaskHoldsTheBusLock) {
  holder(0x200);
  ASSERT_EQ(g_holding.load(), 1);
  EXPECT_EQ(run(34), 0);
  EXPECT_EQ(hwm_hsdb_arena_free(), static_cast<uint32_t>(HWM_HSDB_ARENA));
  holder(0x400);
  ASSERT_EQ(g_holding.load(), 0);
  EXPECT_EQ(run(34), 12);
}

// The pool calls themselves: sizes rounded to 16, nothing for 0 or what cannot fit, and a free
// that answers 1 only for the start of a block in use.
TEST_F(HwmTestWsCovTest, PoolFreeAnswersOneOnlyForABlockInUse) {
  EXPECT_EQ(hwm_hsdb_pool_alloc(0), nullptr);
  EXPECT_EQ(hwm_hsdb_pool_alloc(HWM_HSDB_ARENA + 1), nullptr);
  EXPECT_EQ(hwm_hsdb_pool_alloc(0xFFFFFFFFu), nullptr);
  uint8_t* a = static_cast<uint8_t*>(hwm_hsdb_pool_alloc(1));
  uint8_t* b = static_cast<uint8_t*>(hwm_hsdb_pool_alloc(17));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(hwm_hsdb_arena_free(), HWM_HSDB_ARENA - 16u - 32u);
  uint8_t outside = 0;
  EXPECT_EQ(hwm_hsdb_pool_free(a + 1), 0);
  EXPECT_EQ(hwm_hsdb_pool_free(&outside), 0);
  EXPECT_EQ(hwm_hsdb_pool_free(nullptr), 0);
  EXPECT_EQ(hwm_hsdb_pool_free(a), 1);
  EXPECT_EQ(hwm_hsdb_pool_free(a), 0);
  EXPECT_EQ(hwm_hsdb_pool_free(b), 1);
  EXPECT_EQ(hwm_hsdb_arena_free(), static_cast<uint32_t>(HWM_HSDB_ARENA));
}

// Outside the test mode nothing runs; a selector without a run, such as the page's "PASSED"
// item 41, answers 0 in any mode and logs nothing.
TEST_F(HwmTestWsCovTest, GateOfTheTestModeAndSelectorsWithoutARun) {
  const struct {
    uint8_t mode;
    uint8_t selector;
    int32_t result;
  } cases[] = {{SYS_NORMAL, 34, 0}, {SYS_CONFIG, 34, 0}, {SYS_TEST, 41, 0},
               {SYS_TEST, 15, 0},   {SYS_TEST, 255, 0},  {SYS_TEST, 34, 12}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " selector " << int(c.selector));
    SYS_set_mode(c.mode);
    reports_ = hwm_err_rpt_count();
    EXPECT_EQ(run(c.selector), c.result);
    EXPECT_EQ(krnl_reports_since(reports_).size(), 0u);
  }
}

// The serial-device read's limits: a length of at least 1 that ends at 0x10000 at the latest.
TEST_F(HwmTestWsCovTest, SerialDeviceReadTakesLengthsThatEndWithinTheSpace) {
  static uint8_t buf[0x10000];
  const struct {
    uint16_t loc;
    int32_t len;
    int32_t result;
  } cases[] = {{64, 0xFFC0, 0}, {64, 0x10000, ERR_INVAL}, {0, 0, ERR_INVAL}, {0, -1, ERR_INVAL},
               {0, 0x10000, 0}, {0xFFFF, 1, 0},           {0xFFFF, 2, ERR_INVAL}, {64, 300, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "at " << c.loc << " length " << c.len);
    EXPECT_EQ(hwm_ser_dev_read(38, buf, c.loc, c.len), c.result);
  }
  EXPECT_EQ(hwm_ser_dev_read(38, nullptr, 0, 1), ERR_INVAL);
}

// Selector 23 reserves the bus semaphore and reads under it: the semaphore service reports the
// nested reservation, and the read gives the semaphore back, so it is free after the run.
TEST_F(HwmTestWsCovTest, SerialDeviceCaseTwoIsReportedAndLeavesTheBusSemaphoreFree) {
  ASSERT_EQ(krnl_settings_test_set("self_test_volumes", "1"), 0);
  EXPECT_EQ(run(23), 0);
  EXPECT_EQ(from("TSK_sem").size(), 1u);
  EXPECT_EQ(under_lock([] { return tsk_smphr[TSK_HWM_IIC_SMPHR].wq.owner; }), nullptr);
  EXPECT_EQ(run(21), 0);
  EXPECT_EQ(krnl_reports_since(reports_).size(), 1u);
}

// Selector 22: the serial devices, then the ARINC run against the partner, which leaves port 1
// open for the calling task and port 0 for the partner. The refusals that report are the port
// beyond the last (by the open and again by the channel test), the missing record, the partner's
// port and the unknown control request, and the enable bit of the port beyond the last.
TEST_F(HwmTestWsCovTest, ArincRunLeavesPortOneToTheCallerAndPortZeroToThePartner) {
  ASSERT_EQ(krnl_settings_test_set("self_test_volumes", "1"), 0);
  EXPECT_EQ(run_waiting(22, 2000), 0);
  EXPECT_EQ(g_partner_port.load(), 0);
  EXPECT_EQ(hwm_arnc_owner(0), static_cast<int32_t>(PARTNER_ID));
  EXPECT_EQ(hwm_arnc_owner(1), 1);
  std::vector<std::string> texts;
  for (const auto& r : from("hwm_arnc")) texts.push_back(r.second);
  EXPECT_EQ(texts, (std::vector<std::string>{"bad ARINC channel", "ARINC open record unreadable",
                                             "ARINC channel in use", "unknown ARINC command", "bad ARINC channel"}));
  EXPECT_EQ(from("hwm_arnc_prj").size(), 1u);
}

// The ARINC run's refusals, each made again by the calling task in the state the run leaves
// (port 0 the partner's, port 1 the caller's): each answers its own code.
TEST_F(HwmTestWsCovTest, ArincRefusalsOfTheRunAnswerTheirCodesOneByOne) {
  ASSERT_EQ(krnl_settings_test_set("self_test_volumes", "1"), 0);
  ASSERT_EQ(run_waiting(22, 2000), 0);
  ASSERT_EQ(hwm_arnc_owner(0), static_cast<int32_t>(PARTNER_ID));
  ASSERT_EQ(hwm_arnc_owner(1), 1);
  static HWM_arnc_open_type rec;
  const struct {
    const char* what;
    int32_t (*f)();
    int32_t code;
    const char* report;   // the text of the report from "hwm_arnc", or null for none
  } cases[] = {
      {"close port 2", [] { return HWM_pvg_arnc_close(2); }, -994, nullptr},
      {"close the partner's port 0", [] { return HWM_pvg_arnc_close(0); }, -997, nullptr},
      {"open port 2", [] { rec = HWM_arnc_open_type{}; rec.chnl = 2; return HWM_pvg_arnc_open(&rec); }, -999,
       "bad ARINC channel"},
      {"open with no configuration", [] { return HWM_pvg_arnc_open(nullptr); }, -1000, "ARINC open record unreadable"},
      {"open the partner's port 0", [] { rec = HWM_arnc_open_type{}; rec.speed = 1; rec.rx_enable = 1; return HWM_pvg_arnc_open(&rec); },
       -998, "ARINC channel in use"},
      {"control port 2", [] { return HWM_pvg_arnc_ioctl(2, HWM_ARNC_IOCTL_SYNC); }, -994, nullptr},
      {"control the partner's port 0", [] { return HWM_pvg_arnc_ioctl(0, HWM_ARNC_IOCTL_SYNC); }, -997, nullptr},
      {"open port 1 again", [] { rec = HWM_arnc_open_type{}; rec.speed = 2; rec.rx_enable = 1; rec.chnl = 1; return HWM_pvg_arnc_open(&rec); },
       1, nullptr},
      {"control 0xFFFF0000 on port 1", [] { return HWM_pvg_arnc_ioctl(1, 0xFFFF0000u); }, -996, "unknown ARINC command"},
      {"read port 2", [] { return HWM_pvg_arnc_read(nullptr, 0, 2); }, -994, nullptr},
      {"read the partner's port 0", [] { return HWM_pvg_arnc_read(nullptr, 0, 0); }, -997, nullptr},
      {"read 0 words of port 1", [] { return HWM_pvg_arnc_read(nullptr, 0, 1); }, 0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    reports_ = hwm_err_rpt_count();
    EXPECT_EQ(call(c.f), c.code);
    std::vector<std::string> texts;
    for (const auto& r : from("hwm_arnc")) texts.push_back(r.second);
    EXPECT_EQ(texts, c.report ? std::vector<std::string>{c.report} : std::vector<std::string>{});
  }
  EXPECT_EQ(hwm_arnc_owner(0), static_cast<int32_t>(PARTNER_ID));
  EXPECT_EQ(hwm_arnc_owner(1), 1);
}

// Selector 9: the refused lines report, and the run gives back both semaphores it took.
TEST_F(HwmTestWsCovTest, ChipSelectRunReportsTheUnknownLinesAndFreesItsSemaphores) {
  ASSERT_EQ(krnl_settings_test_set("self_test_volumes", "1"), 0);
  EXPECT_EQ(run(9), 0);
  EXPECT_EQ(from("hwm_chip_enable").size(), 5u);
  EXPECT_EQ(krnl_reports_since(reports_).size(), 5u);
  for (uint32_t n : {TSK_HWM_CARD_CS_SMPHR, TSK_HWM_NAND_CS_SMPHR}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(under_lock([n] { return tsk_smphr[n].wq.owner; }), nullptr);
  }
}

// Selector 0 from a fresh start: the stop keeps its first record (its empty trace filled in by
// the stop), the second call returns and the third powers down, which returns on this host; the
// interrupt lock is free again, so the caller runs on.
TEST_F(HwmTestWsCovTest, FatalStopCaseZeroKeepsTheFirstRecordAndLeavesTheLockFree) {
  ASSERT_EQ(krnl_settings_test_set("self_test_volumes", "1"), 0);
  EXPECT_EQ(run(0), 0);
  HWM_err_rprt_type r;
  ASSERT_TRUE(hwm_last_fatal_rec(&r));
  EXPECT_NE(std::string(reinterpret_cast<const char*>(r.trace_buf), 4), "TEST");
  EXPECT_EQ(run(41), 0);
}

// Selector 8: the device-table case reports the second registration of its record and leaves the
// slot of major 8 empty; then the stop keeps the record with the fake file, line and message.
TEST_F(HwmTestWsCovTest, DeviceTableCaseLeavesMajorEightEmptyAndTheStopKeepsTheFakeRecord) {
  ASSERT_EQ(krnl_settings_test_set("self_test_volumes", "1"), 0);
  ASSERT_EQ(hwm_dev_class_at(8), nullptr);
  EXPECT_EQ(run(8), 0);
  EXPECT_EQ(hwm_dev_class_at(8), nullptr);
  EXPECT_STREQ(hwm_dev_name(hwm_devno(8, 0)), "err_dev");
  EXPECT_EQ(from("hwm_devices").size(), 1u);
  HWM_err_rprt_type r;
  ASSERT_TRUE(hwm_last_fatal_rec(&r));
  EXPECT_STREQ(r.file_name, "fake_file");
  EXPECT_STREQ(r.msg, "fake_msgs");
  EXPECT_EQ(r.line_nmbr, 1u);
}

// Selector 4: the serial ports are reset and set up, and every call on port 4, one beyond the
// last, is refused by its service; the run ends on the calling task.
TEST_F(HwmTestWsCovTest, UartRunEndsWithThePortBeyondTheLastRefused) {
  ASSERT_EQ(krnl_settings_test_set("self_test_volumes", "1"), 0);
  EXPECT_EQ(run_waiting(4, 20000), 0);
  EXPECT_EQ(from("hwm_comm").size(), 6u) << "one report for each call on port 4";
  EXPECT_EQ(hwm_uart_get_settings(3).baud, 12);
  EXPECT_EQ(hwm_uart_get_settings(3).flags, 7u);
}

// Selector 2: each refusal of the block-device layer is its own report (case 0 the two minors
// beyond the partitions, case 1 four device-control refusals, case 2 two opens, case 3 the empty
// partition), and every case leaves the slot of major 8 empty.
TEST_F(HwmTestWsCovTest, BlockDeviceRunReportsEachRefusalAndLeavesMajorEightEmpty) {
  ASSERT_EQ(krnl_settings_test_set("self_test_volumes", "1"), 0);
  EXPECT_EQ(run(2), 0);
  EXPECT_EQ(hwm_dev_class_at(8), nullptr);
  std::vector<std::string> texts;
  for (const auto& r : from("hwm_blk_dev")) texts.push_back(r.second);
  EXPECT_EQ(texts, (std::vector<std::string>{"minor out of range", "minor out of range",
                                             "device control of a device without minor records",
                                             "device control of a device without minor records",
                                             "device without control operation", "device control value unreadable",
                                             "block device without minor records", "block device without minor records",
                                             "no medium"}));
  EXPECT_EQ(hwm_dev_get_minor(hwm_devno(8, 0), nullptr), ERR_NODEV);
}

// Selectors 1, 5 and 6 read, write, prepare, commit, truncate and sync pages of a device node of
// their own through the buffer layer, with the test device in the slot of major 8 and, for case
// 7, the frame pool drained. No buffer names another device, so nothing is refused for a missing
// device; every buffer and frame comes back, none is left dirty, the buffers' lock is free and
// the slot is empty after each selector.
TEST_F(HwmTestWsCovTest, BufferRunsGiveBackEveryBufferAndFrameAndLeaveMajorEightEmpty) {
  ASSERT_EQ(krnl_settings_test_set("self_test_volumes", "1"), 0);
  hwm_buf_free(hwm_buf_alloc());   // the pool is made on its first use
  const uint32_t frames = mem_pool.used, buffers = hwm_buf_free_cnt();
  for (uint8_t sel : {1, 5, 6}) {
    SCOPED_TRACE(int(sel));
    reports_ = hwm_err_rpt_count();
    EXPECT_EQ(run_waiting(sel, 5000), 0);
    EXPECT_EQ(mem_pool.used, frames);
    EXPECT_EQ(hwm_buf_free_cnt(), buffers);
    EXPECT_EQ(hwm_buf_dirty_cnt(), 0u);
    EXPECT_EQ(hwm_dev_class_at(8), nullptr);
    EXPECT_TRUE(krnl_reports_since(reports_).empty());
    EXPECT_EQ(under_lock([] { return tsk_smphr[HWM_SEM_BUFFERS].wq.owner; }), nullptr);
  }
}

// Every run but the pool count is refused without the volume setting, with a log line.
TEST_F(HwmTestWsCovTest, RunsThatWriteAreRefusedWithoutTheVolumeSetting) {
  for (uint8_t sel : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 20, 21, 22, 23, 30, 31, 33}) {
    SCOPED_TRACE(int(sel));
    reports_ = hwm_err_rpt_count();
    EXPECT_EQ(run(sel), 0);
    std::vector<HWM_err_rprt_type> got = krnl_reports_since(reports_);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(std::string(got[0].msg), "self-test " + std::to_string(sel) + " refused");
  }
  EXPECT_EQ(hwm_arnc_owner(0), -1);
}

// The runs that need the registry and the file tree, called from a registry writer task whose
// fatal reports return.
class HwmTestWsCovRegTest : public RegTest {
 protected:
  void SetUp() override {
    utl_rpt_set_task_hooks(report_caller, report_and_return);
    RegTest::SetUp();
    start_registry();
    SYS_set_mode(SYS_TEST);
    ASSERT_EQ(krnl_settings_test_set("self_test_volumes", "1"), 0);
    hwm_err_log_reset();
    reports_ = hwm_err_rpt_count();
  }
  void TearDown() override {
    krnl_settings_test_clear();
    SYS_set_mode(SYS_NORMAL);
    RegTest::TearDown();
    utl_rpt_set_task_hooks(report_caller, report_and_kill);
  }
  int32_t cov(uint8_t selector) {
    return run2([selector] { return static_cast<int32_t>(HWM_test_ws_cov(selector)); });
  }
  // The reports since SetUp from src, newest first, as (line, text).
  std::vector<std::pair<uint32_t, std::string>> from(const char* src) const {
    std::vector<std::pair<uint32_t, std::string>> v;
    for (const HWM_err_rprt_type& r : krnl_reports_since(reports_))
      if (strcmp(r.file_name, src) == 0) v.emplace_back(r.line_nmbr, r.msg);
    return v;
  }
  uint32_t reports_ = 0;
};

// The error-log run leaves every slot holding an entry of code -1, so that a search for a free
// slot finds none; it clears the log on its way (the kernel's report of it, severity 0), refuses
// the slots out of range, and leaves the NOR record and the registry state as they were.
TEST_F(HwmTestWsCovRegTest, ErrorLogRunLeavesTheLogFullAndTheNorRecordAsItWas) {
  ASSERT_EQ(run2([] {
              const std::string blank(64, '\xFF');
              int32_t h = FIL_vfs_open("/dev/NOR_FLASH1", FIL_O_READ | FIL_O_WRITE | FIL_O_CREAT, 0x777);
              if (h < 0) return h;
              int32_t n = FIL_vfs_write(h, blank.data(), static_cast<uint32_t>(blank.size()));
              FIL_vfs_close(h);
              return n;
            }),
            64);
  ASSERT_EQ(run2([] { return hwm_unit_serial_write("4KZ001234"); }), 0);
  const std::string nor_before = raw("/dev/NOR_FLASH1");

  EXPECT_EQ(cov(3), 0);

  EXPECT_EQ(reg_state, REG_STATE_READY);
  EXPECT_EQ(raw("/dev/NOR_FLASH1"), nor_before);
  EXPECT_EQ(run2([] { return hwm_fil_find_slot(HWM_FIL_FIND_FREE, 0, nullptr); }), ERR_NOENT);
  HWM_err_rprt_type r;
  for (uint32_t slot = 0; slot < HWM_ERR_SLOT_CNT; ++slot) {
    ASSERT_EQ(run2([&] { return hwm_fil_read_slot(&r, slot); }), 0) << slot;
    ASSERT_EQ(r.err, -1) << slot;
  }
  bool cleared = false;
  for (const HWM_err_rprt_type& rep : krnl_reports_since(reports_)) {
    if (strcmp(rep.msg, "Err log cleared with SW PN 417-K4853-6A") != 0) continue;
    cleared = true;
    EXPECT_STREQ(rep.file_name, "hwm_fil");
    EXPECT_EQ(rep.err, ERR_ASSERT_CONTINUE);
  }
  EXPECT_TRUE(cleared);
  // Slot 100 refused on write, 101 and 100 on read, the two unknown searches, and the clear.
  EXPECT_EQ(from("hwm_fil").size(), 1u + 2u + 2u + 1u);
}

// Selector 3's display-unit record cases read units 4, this unit and 64 (no such unit: the first
// row's records), then the same with the registry busy, where each of the two reads is retried
// once after 100 ms of the kernel's clock and no more; the registry is ready again after, and
// what the records read is as it was.
TEST_F(HwmTestWsCovRegTest, DisplayUnitRecordCasesRetryEachBusyReadOnceAndChangeNothing) {
  const uint32_t tags[] = {hwm_bklt_cnfg_tag(4), hwm_bklt_man_tag(4), hwm_bklt_cnfg_tag(0), hwm_bklt_man_tag(0),
                           hwm_bklt_cnfg_tag(64), hwm_bklt_man_tag(64)};
  EXPECT_EQ(hwm_bklt_cnfg_tag(64), 6112u) << "the first row's";
  // What each tag reads (its answer and bytes), before and after.
  auto records = [&] {
    std::vector<std::string> v;
    for (uint32_t i = 0; i < 6; ++i) {
      std::string b(i % 2 ? 8 : 48, '\0');
      const int32_t r = run2([&] { return REG_read(tags[i], b.data(), static_cast<uint32_t>(b.size())); });
      v.push_back(std::to_string(r) + ":" + b);
    }
    return v;
  };
  const std::vector<std::string> before = records();
  const uint32_t t0 = tsk_ms_counter.load();
  EXPECT_EQ(cov(3), 0);
  const uint32_t took = tsk_ms_counter.load() - t0;
  EXPECT_GE(took, 200u) << "two busy reads, each retried after 100 ms";
  EXPECT_LT(took, 300u) << "each busy read is retried once only";
  EXPECT_EQ(reg_state, REG_STATE_READY);
  EXPECT_EQ(records(), before);
}

// Selector 20 runs every kind of hardware test, the card file on both cards: a short file on the
// second card is the only fault report, and the ARINC port the loopback opened is closed again.
TEST_F(HwmTestWsCovRegTest, UserTestRunChecksBothCardsAndClosesTheArincPort) {
  ASSERT_EQ(run2([] {
              for (const char* d : {"/mnt/card0", "/mnt/card1"}) {
                int32_t r = FIL_vfs_mkdir(d, 0x755);
                if (r != 0 && r != ERR_EXIST) return r;
              }
              const std::string body(96, 'x');
              uint32_t crc = ~utl_crc32_calc(body.data(), static_cast<uint32_t>(body.size()), 0xFFFFFFFFu);
              std::string good = body;
              for (int i = 0; i < 4; ++i) good.push_back(static_cast<char>(crc >> (8 * i)));
              const std::string files[2][2] = {{"/mnt/card0/hwm_test.dat", good},
                                               {"/mnt/card1/hwm_test.dat", good.substr(0, 99)}};
              for (const auto& f : files) {
                int32_t h = FIL_vfs_open(f[0].c_str(), FIL_O_READ | FIL_O_WRITE | FIL_O_CREAT, 0x777);
                if (h < 0) return h;
                FIL_vfs_write(h, f[1].data(), static_cast<uint32_t>(f[1].size()));
                FIL_vfs_close(h);
              }
              return 0;
            }),
            0);
  reports_ = hwm_err_rpt_count();
  EXPECT_EQ(cov(20), 0);
  EXPECT_EQ(from("hwm_usr_test").size(), 1u);
  EXPECT_EQ(hwm_arnc_owner(0), -1);
}

// Selectors 11 and 12 end on the calling task; 11 leaves the system in the test mode it set back.
TEST_F(HwmTestWsCovRegTest, AnalogAndEthernetRunsEndInTheTestMode) {
  EXPECT_EQ(cov(11), 0);
  EXPECT_EQ(sys_var_mode(), SYS_TEST);
  EXPECT_EQ(cov(12), 0);
  EXPECT_EQ(sys_var_mode(), SYS_TEST);
}

// Selector 30 leaves two copies of the kernel image's start on the system flash, the first 16
// bytes of the image and 128 bytes of 0x0F, and the regions' state record as it was.
TEST_F(HwmTestWsCovRegTest, RegionRunLeavesTheImageCopiesAndTheStateRecordAsItWas) {
  std::string image(600, '\0');
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>(i * 13 + 1);
  ASSERT_EQ(run2([&] {
              int32_t h = FIL_vfs_open("/mnt/sys_nand0/sys_krnl.bin", FIL_O_READ | FIL_O_WRITE | FIL_O_CREAT, 0x777);
              if (h < 0) return h;
              int32_t n = FIL_vfs_write(h, image.data(), static_cast<uint32_t>(image.size()));
              FIL_vfs_close(h);
              return n;
            }),
            600);
  std::string state_before(168, '\0');
  const int32_t had_state = run2([&] { return REG_read(9, state_before.data(), 168); });
  EXPECT_EQ(cov(30), 0);
  EXPECT_EQ(raw("/mnt/sys_nand0/sys_krnl_tru.bin"), image.substr(0, 16));
  EXPECT_EQ(raw("/mnt/sys_nand0/sys_krnl_xed.bin"), std::string(128, '\x0F'));
  std::string state_after(168, '\0');
  EXPECT_EQ(run2([&] { return REG_read(9, state_after.data(), 168); }), had_state);
  EXPECT_EQ(state_after, state_before);
}

// Without the volume setting the run is refused with a log line and changes nothing.
TEST_F(HwmTestWsCovRegTest, ErrorLogRunIsRefusedWithoutTheVolumeSetting) {
  ASSERT_EQ(krnl_settings_test_set("self_test_volumes", "0"), 0);
  EXPECT_EQ(cov(3), 0);
  EXPECT_EQ(run2([] { return hwm_fil_find_slot(HWM_FIL_FIND_FREE, 0, nullptr); }), 0);
  std::vector<HWM_err_rprt_type> got = krnl_reports_since(reports_);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_STREQ(got[0].msg, "self-test 3 refused");
}

}  // namespace
