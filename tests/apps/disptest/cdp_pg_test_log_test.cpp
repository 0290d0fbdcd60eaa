// The LOG TEST page on the kernel test double, against a stand-in of the log task that keeps
// its entries: entries written and read back, the walks either way and by index after a clear,
// the long fills added in batches of the kernel's clock, the registry records and their failed
// writes, the monitor's regions marked stale and fresh again, and the packet store's semaphore
// held by the test runner.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "disptest_fixture.h"
#include "disptest_pages.h"
#include "mon_log_intf.h"
#include "nav_intf_rqst.h"
#include "sys_usr_alrt.h"
#include "utl_bytes.h"

namespace {

using disptest_test::TestCodeApp;

enum : uint32_t { ROW_LOG = 7 };
enum : uint8_t { CMD_DONE = 10 };

class LogPage : public TestCodeApp {
 protected:
  void SetUp() override {
    TestCodeApp::SetUp();
    mon_intf_reset_mapping();
    kf::set_msg_size(MON_LOG_TSK, MON_LOG_RQST_SIZE);   // the log task's request, as its header gives it
    kf::set_replier(MON_LOG_TSK, [this](const kf::bytes& m, tsk_reply_type* r) { return answer(m, r); });
  }
  // The log task's stand-in: entries in order, each returned with its index as position word.
  uint32_t answer(const kf::bytes& m, tsk_reply_type* r) {
    const uint16_t op = static_cast<uint16_t>(m[0] | m[1] << 8);
    r->result = 0;
    int64_t at = -1;
    switch (op) {
      case MON_LOG_ADD: {
        kf::bytes e(MON_LOG_ENTRY_SIZE, 0);
        e[0] = m[4];
        e[1] = m[5];
        e[2] = m[6];
        memcpy(e.data() + 12, m.data() + 16, 40);
        memcpy(e.data() + 52, m.data() + 56, 10);
        log_.push_back(e);
        r->size = 0;
        return 0;
      }
      case MON_LOG_GET: at = utl_get_le32(m.data() + 4); break;
      case MON_LOG_FIRST: at = 0; break;
      case MON_LOG_LAST: at = static_cast<int64_t>(log_.size()) - 1; break;
      case MON_LOG_NEXT: at = utl_get_le16(m.data() + 4) + 1; break;
      case MON_LOG_PREV: at = utl_get_le16(m.data() + 4) - 1; break;
      default: break;
    }
    if (at < 0 || at >= static_cast<int64_t>(log_.size())) {
      r->result = 1;
      r->size = 0;
      return 0;
    }
    kf::bytes e = log_[static_cast<size_t>(at)];
    utl_put_le16(e.data() + 8, static_cast<uint16_t>(at));
    memcpy(r->buf, e.data(), std::min<uint32_t>(r->size, MON_LOG_ENTRY_SIZE));
    r->size = MON_LOG_ENTRY_SIZE;
    return 0;
  }
  static std::string run(tst_log_page_data* d, uint32_t n) {
    cdp_pg_test_log_run(d, n);
    return d->status;
  }
  static tst_log_page_data fresh() {
    tst_log_page_data d;
    memset(&d, 0, sizeof d);
    return d;
  }
  bool sent_to_log(uint16_t op) const {
    for (const auto& s : kf::sends())
      if (s.to == MON_LOG_TSK && s.data.size() >= 2 && (s.data[0] | s.data[1] << 8) == op) return true;
    return false;
  }
  std::vector<kf::bytes> log_;
};

TEST_F(LogPage, AfterAClearTheWalksShowWhatWasWritten) {
  tst_log_page_data d = fresh();
  EXPECT_EQ(run(&d, 0), "LOG CLEARED");
  EXPECT_TRUE(sent_to_log(MON_LOG_CLEAR));
  EXPECT_EQ(run(&d, 18), "Forward Iteration : 0-1.1=1.1 : 1-2.2=2.2 : 2-3.3=3.3 : 3-4.4=4.4 : 4-5.5=5.5 : ");
  log_.clear();
  EXPECT_EQ(run(&d, 19), "Reverse Iteration : 4-5.5=5.5 : 3-4.4=4.4 : 2-3.3=3.3 : 1-2.2=2.2 : 0-1.1=1.1 : ");
  log_.clear();
  EXPECT_EQ(run(&d, 20), "Random Access : 0-1.1=1.1 : 1-2.2=2.2 : 2-3.3=3.3 : 3-4.4=4.4 : 4-5.5=5.5 : ");
  EXPECT_EQ(run(&d, 23), "Forward Iteration : 0-1.1 : 1-2.2 : 2-3.3 : 3-4.4 : 4-5.5 : ");
}

TEST_F(LogPage, EntriesReadBackAsWritten) {
  tst_log_page_data d = fresh();
  EXPECT_EQ(run(&d, 5), "NO DATA");
  EXPECT_EQ(run(&d, 1), "1.100000=1.100000 : 2.200000=2.200000 : 3.300000=3.300000 : 4.400000=4.400000 : 5.500000=5.500000 : ");
  log_.clear();
  EXPECT_EQ(run(&d, 3), "7=7 : 300=300 : 3.300000=3.300000 : 123456=123456 : 12=12");
  EXPECT_EQ(run(&d, 4), "7 300 3.30000 123456 12");
  log_.clear();
  EXPECT_EQ(run(&d, 7), "1 0");
  EXPECT_EQ(run(&d, 77), "77: INVALID TEST NUMBER");
}

TEST_F(LogPage, LongFillsGoInBatchesOfTheClock) {
  tst_log_page_data d = fresh();
  run(&d, 2);
  EXPECT_TRUE(cdp_pg_test_log_filling());
  EXPECT_TRUE(log_.empty()) << "nothing is added before the page's update";
  uint32_t steps = 0;
  size_t most = 0;
  for (; cdp_pg_test_log_filling() && steps < 2000; ++steps) {
    const size_t before = log_.size();
    kf::set_ms(kf::ms() + 500);
    cdp_pg_test_log_step(&d);
    most = std::max(most, log_.size() - before);
  }
  EXPECT_FALSE(cdp_pg_test_log_filling());
  EXPECT_EQ(log_.size(), 18000u);
  EXPECT_LE(most, 50u);
  EXPECT_STREQ(d.status, "LOG FILLED WITH 10-PT FLOAT ENTRIES");
  // 500 entries walked both ways against what was written.
  log_.clear();
  run(&d, 21);
  for (steps = 0; cdp_pg_test_log_filling() && steps < 2000; ++steps) {
    kf::set_ms(kf::ms() + 500);
    cdp_pg_test_log_step(&d);
  }
  EXPECT_STREQ(d.status, "FORWARD ITER : PASS REVERSE ITER : PASS");
}

TEST_F(LogPage, RegistryRecordsAreSavedOrTheFailureNamed) {
  tst_log_page_data d = fresh();
  EXPECT_EQ(run(&d, 112), "LOG SPLIT IN EIGHT SECTIONS. RESTART TO APPLY");
  const kf::bytes layout = kf::reg_get(6261);
  ASSERT_EQ(layout.size(), 16u);
  const uint16_t want[8] = {0, 100, 200, 300, 400, 600, 900, 999};
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(utl_get_le16(layout.data() + 2 * i), want[i]) << i;
  EXPECT_EQ(run(&d, 10), "Invalid Trigger 0 and 1 saved.");
  EXPECT_EQ(kf::reg_get(15001).at(16), 4);
  kf::reg_inject_write(15001, -5);
  EXPECT_EQ(run(&d, 10), "Tag 15001 not saved: -5");
  kf::reg_inject_write(6261, -5);
  EXPECT_EQ(run(&d, 110), "Tag 6261 not saved: -5");
}

TEST_F(LogPage, StaleRegionsRefuseAndAreLeftFresh) {
  kf::iop_build_region(MON_MAIN_INTF_PATH, MON_MAIN_INTF_SIZE);
  kf::iop_build_region(MON_LOG_INTF_PATH, MON_LOG_INTF_SIZE);
  tst_log_page_data d = fresh();
  EXPECT_EQ(run(&d, 12), "Interface Fail 0");
  for (const char* path : {MON_MAIN_INTF_PATH, MON_LOG_INTF_PATH}) {
    std::ifstream f(kf::host_path(path), std::ios::binary);
    const kf::bytes b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    ASSERT_GT(b.size(), 9u);
    EXPECT_EQ(b[9], 0) << path;
  }
  EXPECT_TRUE(mon_log_intf_attach());
}

TEST_F(LogPage, ThePacketStoresSemaphoreIsHeldByTheRunner) {
  struct Case {
    uint32_t test;
    uint8_t hold, release;
    uint32_t smphr;
  };
  // Each of the three stores: the runner takes its semaphore, the read times out, the runner gives it back.
  const Case cases[] = {{15, 11, 12, 15}, {16, 13, 14, 18}, {17, 15, 16, 19}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.test);
    kf::clear_sends();
    tst_log_page_data d = fresh();
    EXPECT_EQ(run(&d, c.test), "Timeout 0");
    std::vector<uint8_t> cmds;
    for (const auto& s : kf::sends())
      if (s.to == TST_MAIN_TASK && s.data.size() == 1) cmds.push_back(s.data[0]);
    EXPECT_EQ(cmds, (std::vector<uint8_t>{c.hold, c.release}));
    EXPECT_EQ(kf::smphr_holder(c.smphr), -1);
  }
}

// A walk over a log longer than the line is cut at the line's 200 bytes, its start as written.
TEST_F(LogPage, AWalkOfALongLogIsCutAtTheLine) {
  tst_log_page_data d = fresh();
  for (int i = 0; i < 8; ++i) run(&d, 18);
  ASSERT_EQ(log_.size(), 40u);
  std::string whole = "Forward Iteration : ";
  const char* vals[5] = {"1.1", "2.2", "3.3", "4.4", "5.5"};
  for (int i = 0; i < 40; ++i) whole += std::to_string(i) + "-" + vals[i % 5] + " : ";
  ASSERT_GT(whole.size(), 200u);
  EXPECT_EQ(run(&d, 23), whole.substr(0, 199));
  EXPECT_TRUE(kf::kills().empty());
}

// A stand-in of the monitor task for the trigger tests: at each wait, the alert row of input i
// (12000 + i) is raised while its switch (9111 + i) is 1 and its trigger row (13000 + i) names
// the input's source, and cleared otherwise; or it never raises, or never clears.
enum class Monitor { FOLLOWS, NEVER, ALWAYS };
Monitor g_monitor = Monitor::FOLLOWS;

void monitor_looks(uint32_t) {
  for (uint32_t i = 0; i < 4; ++i) {
    const kf::bytes alert = kf::reg_get(12000 + i), trig = kf::reg_get(13000 + i), sw = kf::reg_get(9111 + i);
    if (alert.size() < 84 || trig.size() < 4) continue;
    const bool on = !sw.empty() && sw[0] == 1 && utl_get_le16(trig.data() + 2) == 21 + i;
    if (g_monitor == Monitor::ALWAYS || (g_monitor == Monitor::FOLLOWS && on))
      sys_usr_alrt_set(alert.data());
    else
      sys_usr_alrt_clr(utl_get_le16(alert.data()));
  }
}

TEST_F(LogPage, TheTriggerTestsPassOnlyWhenTheAlertFollowsItsSwitch) {
  const char* names[4] = {"ESI L TRIGGER TEST : ", "ESI R TRIGGER TEST : ", "ESTI L TRIGGER TEST : ", "ESTI R TRIGGER TEST : "};
  const struct {
    Monitor m;
    const char* result;
  } cases[] = {{Monitor::FOLLOWS, "PASS"}, {Monitor::NEVER, "FAIL"}, {Monitor::ALWAYS, "FAIL"}};
  kf::on_suspend(monitor_looks);
  for (const auto& c : cases) {
    g_monitor = c.m;
    for (uint32_t n = 50; n <= 53; ++n) {
      tst_log_page_data d = fresh();
      EXPECT_EQ(run(&d, n), std::string(names[n - 50]) + c.result) << n;
      EXPECT_EQ(kf::reg_get(9111 + (n - 50)), kf::bytes{0}) << "the switch is left off";
    }
  }
  kf::on_suspend(nullptr);
  EXPECT_EQ(kf::unbracketed(), 0u);
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(LogPage, ThePageTakesItsNumberFromTheSoftkeys) {
  start();
  inner(static_cast<int8_t>(ROW_LOG - 2));
  ASSERT_EQ(top_row(), static_cast<int32_t>(ROW_LOG));
  tst_log_page_data* d = cdp_pg_test_log_data();
  ASSERT_NE(d, nullptr);
  EXPECT_STREQ(d->status, "NO TEST IN PROGRESS");
  EXPECT_STREQ(d->title, "-- MON/LOG TEST PAGE --");
  skey(0);
  skey(CMD_DONE);
  EXPECT_STREQ(d->status, "LOG CLEARED");
  EXPECT_EQ(d->secs, kf::ms() / 1000);
  EXPECT_TRUE(kf::kills().empty());
}

}  // namespace
