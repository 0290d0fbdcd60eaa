// The maintenance-log client against the log task's stand-in, the unit-specific alerts and the
// error texts.
#include "clients_fixture.h"
#include "nav_intf_rqst.h"
#include "svc_stand_ins.h"
#include "sys_usr_alrt.h"
#include "utl_bytes.h"
#include "utl_err.h"

namespace {

class MonLog : public ClientsTest {
 protected:
  stand_in::log_task log;
  void SetUp() override {
    ClientsTest::SetUp();
    log.logs.resize(3);
    for (uint16_t i = 0; i < 4; ++i) log.logs[2].push_back(stand_in::log_task::entry(2, i));
    log.install();
  }
};

TEST_F(MonLog, PagesThroughALogByThePositionWords) {
  uint8_t e[MON_LOG_ENTRY_SIZE] = {};
  ASSERT_TRUE(mon_log_intf_get_first(2, e));
  EXPECT_EQ(e[0], 0xA0);
  ASSERT_TRUE(mon_log_intf_get_next(2, e));
  ASSERT_TRUE(mon_log_intf_get_next(2, e));
  EXPECT_EQ(utl_get_le16(e + 8), 2);
  ASSERT_TRUE(mon_log_intf_get_prev(2, e));
  EXPECT_EQ(utl_get_le16(e + 8), 1);
  ASSERT_TRUE(mon_log_intf_get_last(2, e));
  EXPECT_EQ(e[0], 0xA3);
  // Past the last entry the log task answers 1: not an entry, the buffer as it was.
  EXPECT_FALSE(mon_log_intf_get_next(2, e));
  EXPECT_EQ(e[0], 0xA3);
  EXPECT_FALSE(mon_log_intf_get_first(1, e));   // an empty log

  // The requests as the log task sees them: 68 bytes, code, position words, log number.
  ASSERT_EQ(log.rqsts.size(), 7u);
  const kf::bytes& rq = log.rqsts[3];
  EXPECT_EQ(rq.size(), MON_LOG_RQST_SIZE);
  EXPECT_EQ(utl_get_le16(rq.data()), MON_LOG_PREV);
  EXPECT_EQ(utl_get_le16(rq.data() + 4), 2);
  EXPECT_EQ(utl_get_le16(rq.data() + 6), 2);
  EXPECT_EQ(rq[8], 2);
  for (const kf::sent& s : kf::sends()) {
    EXPECT_EQ(s.mode, TSK_MODE_RQST);
    EXPECT_EQ(s.timeout, MON_LOG_TIMEOUT_MS);
  }
  // Each step under semaphore 27, released again.
  for (const kf::smphr_rsv& r : kf::smphr_reserves()) {
    EXPECT_EQ(r.n, MON_LOG_SMPHR);
    EXPECT_EQ(r.timeout, MON_LOG_SMPHR_MS);
  }
  EXPECT_EQ(kf::smphr_holder(MON_LOG_SMPHR), -1);
  EXPECT_TRUE(logged().empty());
}

TEST_F(MonLog, FailuresOfTheExchange) {
  uint8_t e[MON_LOG_ENTRY_SIZE] = {};
  uint8_t rq[MON_LOG_RQST_SIZE] = {0x03, 0x80};
  log.forced_status = 7;
  EXPECT_EQ(mon_log_intf_send_rqst(e, rq, MON_LOG_ENTRY_SIZE), MON_LOG_BAD_STATUS);
  EXPECT_EQ(logged().size(), 1u);
  log.forced_status = -1;
  kf::inject_send(TSK_INVALID);     // the log task is not running
  EXPECT_EQ(mon_log_intf_send_rqst(e, rq, MON_LOG_ENTRY_SIZE), MON_LOG_NOT_SENT);
  kf::inject_send(TSK_INVALID);
  EXPECT_FALSE(mon_log_intf_get_first(2, e));
  EXPECT_EQ(logged().size(), 3u);
  // Another task pages: the semaphore is not had, nothing is asked.
  kf::smphr_hold(MON_LOG_SMPHR, 12);
  size_t n = log.rqsts.size();
  EXPECT_FALSE(mon_log_intf_get_first(2, e));
  EXPECT_EQ(log.rqsts.size(), n);
  kf::smphr_hold(MON_LOG_SMPHR, -1);
}

TEST(UtlErrText, FailureCodesOnly) {
  EXPECT_STREQ(utl_err_text(-15), "ERR_INVAL: invalid value");
  EXPECT_STREQ(utl_err_text(-46), "ERR_USING_DEFAULTS: stored value error using defaults");
  EXPECT_STREQ(utl_err_text(-17), "ERR_IOHUB_CMND_PWRDN:");
  EXPECT_EQ(utl_err_text(0), nullptr);
  EXPECT_EQ(utl_err_text(-60), nullptr);
}

// The service alert raised by one display is that display's: its name in front of the texts,
// its LRU bit as data.
TEST_F(MonLog, UnitSpecificAlertsCarryTheDisplaysName) {
  uint8_t rec[SYS_ALRT_REC_SIZE] = {};
  utl_put_le16(rec, 2050);
  memcpy(rec + SYS_ALRT_NAME_OFST, " SERVICE", 8);
  memcpy(rec + SYS_ALRT_MSG_OFST, " needs service", 14);
  uint32_t pfd2 = 2, mfd1 = 4;
  kf::var_set(35, &pfd2, 4);
  sys_alrt_set_with_lru_name(rec);
  ASSERT_EQ(kf::alerts().size(), 1u);
  EXPECT_EQ(kf::alerts()[0].main_txt(), "PFD2 SERVICE");
  EXPECT_EQ(kf::alerts()[0].desc_txt(), "PFD2 needs service");
  EXPECT_EQ(kf::alerts()[0].data, (kf::bytes{2, 0, 0, 0}));
  EXPECT_TRUE(sys_usr_alrt_is_set_lru(rec));
  kf::var_set(35, &mfd1, 4);
  EXPECT_FALSE(sys_usr_alrt_is_set_lru(rec));
  EXPECT_TRUE(sys_usr_alrt_is_set(rec));
  EXPECT_TRUE(sys_usr_alrt_is_set_text("PFD2 SERVICE"));
  // A name that fills the field is cut, never written past it.
  memset(rec + SYS_ALRT_NAME_OFST, 'N', 16);
  uint8_t out[SYS_ALRT_REC_SIZE];
  sys_alrt_make_lru_rec(rec, out);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out + SYS_ALRT_NAME_OFST)), "MFD1" + std::string(12, 'N'));
  EXPECT_EQ(out[SYS_ALRT_MSG_OFST - 1], 0);
  EXPECT_EQ(kf::unbracketed(), 0u);
}

}  // namespace
