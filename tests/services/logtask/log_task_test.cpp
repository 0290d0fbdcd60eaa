// The log task on the kernel test double: its header, the add request and its answer, the record
// queries, and the registry's change notices of log blocks.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>

#include "krnl_fake.h"
#include "logtask.h"
#include "mon_log_intf.h"
#include "utl_bytes.h"

namespace {

using kf::bytes;

// The expected numbers are literals rather than LOG_PROC and LOG_TASK, so the test does not follow
// a change of those constants.
TEST(LogHdr, ProcessAndTask) {
  const tsk_hdr_type& h = tsk_log_hdr;
  EXPECT_EQ(h.proc_idx, 26u);
  EXPECT_EQ(h.tsk_cnt, 1u);
  EXPECT_EQ(h.main_tsk, 45u);
  EXPECT_STREQ(h.name, "KVR LOG APP");
  EXPECT_STREQ(h.descs[0].name, "LOG main");
}

class LogTask : public ::testing::Test {
 protected:
  void SetUp() override {
    kf::reset();
    kf::set_caller(LOG_TASK);
    kf::set_ms(100000);
    // Of the eight 16-bit entries only the first two are set, to 0 and 10; the rest stay 0xFFFF.
    // The table has to be in the registry before the store is loaded below.
    bytes t(16, 0xFF);
    utl_put_le16(t.data(), 0);
    utl_put_le16(t.data() + 2, 10);
    kf::reg_set(MON_LOG_SECTION_TAG, t);
    mon_log_store_load(log_store_get());
  }
  // The count byte carries n as given, but at most ten values are written, so n = 11 makes a
  // request that claims one value more than it holds. Value i is simply i.
  bytes add_rqst(uint16_t id, uint8_t n, uint8_t mask) {
    bytes m(68, 0);
    utl_put_le16(m.data(), 0x8001);
    utl_put_le16(m.data() + 4, id);
    m[6] = n;
    m[7] = 0x81;
    utl_put_le32(m.data() + 8, 1000);
    m[12] = mask;
    for (uint32_t i = 0; i < 10 && i < n; ++i) utl_put_le32(m.data() + 16 + 4 * i, i);
    return m;
  }
  bytes query(uint16_t op, uint32_t w4, uint32_t section) {
    bytes m(68, 0);
    utl_put_le16(m.data(), op);
    utl_put_le32(m.data() + 4, w4);
    utl_put_le32(m.data() + 8, section);
    return m;
  }
  // Returns the newest entry of the reply list, so the message must be one that is answered;
  // otherwise an earlier reply would be read. Use the reference before asking again.
  const kf::reply_rec& ask(const bytes& m, uint32_t from = 9) {
    log_handle_msg(m.data(), from);
    return kf::replies().back();
  }
};

TEST_F(LogTask, AddAnswersAndQueriesReturnTheRecord) {
  EXPECT_EQ(ask(add_rqst(300, 2, 0x1)).result, 0);
  EXPECT_EQ(kf::replies().back().to, 9u);
  const kf::reply_rec& r = ask(query(0x8003, 0, 0));
  EXPECT_EQ(r.result, 0);
  ASSERT_EQ(r.data.size(), 64u);
  EXPECT_EQ(utl_get_le16(r.data.data()), 300);
  EXPECT_EQ(r.data[2], 2);
  // The record lies four bytes lower than in the request: the second value, 1, was put at byte 20
  // and reads back at 16.
  EXPECT_EQ(utl_get_le32(r.data.data() + 16), 1u);
  const kf::reply_rec& none = ask(query(0x8002, 1, 0));
  EXPECT_EQ(none.result, 1);
  EXPECT_TRUE(none.data.empty());
  EXPECT_EQ(ask(query(0x8004, 0, 5)).result, 1) << "a section without blocks";
}

TEST_F(LogTask, AddWithTooManyValuesStoresNothing) {
  EXPECT_EQ(ask(add_rqst(1, 11, 0x1)).result, 1);
  EXPECT_EQ(ask(query(0x8003, 0, 0)).result, 1);
}

TEST_F(LogTask, ChangeNoticesOfOwnWritesAreSkippedAndOthersReloadWithoutWaitingForever) {
  ask(add_rqst(1, 0, 0x1));
  bytes notice(68, 0);
  utl_put_le16(notice.data(), 1);
  utl_put_le32(notice.data() + 4, MON_LOG_BLK_TAG);
  // A client changes block 0 behind the log's back while another holds the log's lock.
  bytes other(1024, 0);
  // The registry now holds a zeroed block while the log's memory still has the record, so the next
  // query tells whether a notice caused a reload.
  kf::reg_set(MON_LOG_BLK_TAG, other);
  log_handle_msg(notice.data(), 0);   // the notice of the log's own write
  EXPECT_EQ(ask(query(0x8003, 0, 0)).result, 0) << "own write's notice skipped";
  // Task 9 holds the lock only while the second notice is handled; it is released before the
  // query.
  kf::smphr_hold(LOG_SMPHR, 9);
  log_handle_msg(notice.data(), 0);
  kf::smphr_hold(LOG_SMPHR, -1);
  EXPECT_EQ(ask(query(0x8003, 0, 0)).result, 1) << "the changed block was read";
  bool timed = false;
  for (const kf::smphr_rsv& r : kf::smphr_reserves()) timed = timed || (r.n == LOG_SMPHR && r.timeout > 0);
  EXPECT_TRUE(timed);
}

// The running task makes the log triggers' region "/shr_mem/mon_log_intf.shr" of 144024 bytes as
// its owner, and the monitor's clients map it.
TEST(LogTaskStart, MakesTheLogTriggersRegion) {
  kf::reset();
  kf::set_ms(100000);
  kf::set_run_state(26, 1);
  kf::set_run_state(27, 1);
  kf::start_task(LOG_TASK, log_task_main, LOG_PROC, "LOG main");
  kf::post(LOG_TASK, 0x1);
  struct stat st{};
  ASSERT_EQ(stat(kf::host_path("/shr_mem/mon_log_intf.shr").c_str(), &st), 0);
  // A lower bound, so a larger backing file passes too.
  EXPECT_GE(st.st_size, static_cast<off_t>(144024));
  ASSERT_NE(log_engine_get()->rgn, nullptr);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(log_engine_get()->rgn[i], 0) << i;
  EXPECT_TRUE(mon_log_intf_attach());
  kf::reset();
}

}  // namespace
