// The scheduled messages on the kernel test double: periodic and one-shot countdowns, the
// countdown carried over a power-down, date-and-time messages, the table's requests and its
// registry tag, and records that do not make sense.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "krnl_fake.h"
#include "sys_alrt_pvg.h"
#include "sys_pvg.h"
#include "sys_usr_alrt.h"
#include "udb_schd.h"
#include "utl_bytes.h"

namespace {

using kf::bytes;

// 25 December 2007 14:05:09 in seconds since 1990-01-01.
const uint32_t T0 = 567439509;
const int32_t UNSET = static_cast<int32_t>(UDB_SCHD_UNSET);

bytes rec_bytes(int32_t start, uint32_t dur, const char* msg, int32_t rem, uint8_t type) {
  bytes b(UDB_SCHD_REC_BYTES, 0);
  utl_put_le32(b.data(), static_cast<uint32_t>(start));
  utl_put_le32(b.data() + 4, dur);
  memcpy(b.data() + 8, msg, strnlen(msg, UDB_SCHD_MSG_SIZE));
  utl_put_le32(b.data() + 32, static_cast<uint32_t>(rem));
  b[36] = type;
  return b;
}

struct read_back {
  uint32_t result;
  int32_t start, rem;
  uint32_t dur;
  std::string msg;
  uint8_t type;
};

class UdbSchd : public ::testing::Test {
 protected:
  void SetUp() override {
    kf::reset();
    kf::set_caller(20);
    now = T0;
    SYS_set_date_time(now, 1);
    udb_schd_load();
  }
  void start() { udb_schd_power_on(); }
  void write(uint32_t i, const bytes& r) { ASSERT_EQ(udb_schd_write(i, r.data()), 0u); }
  read_back read(uint32_t i) {
    uint8_t b[UDB_SCHD_REC_BYTES];
    memset(b, 0xAA, sizeof b);
    read_back r{};
    r.result = udb_schd_read(i, b);
    r.start = static_cast<int32_t>(utl_get_le32(b));
    r.dur = utl_get_le32(b + 4);
    r.msg.assign(reinterpret_cast<const char*>(b + 8), strnlen(reinterpret_cast<const char*>(b + 8), 24));
    r.rem = static_cast<int32_t>(utl_get_le32(b + 32));
    r.type = b[36];
    return r;
  }
  // Moves the clock one second at a time, ticking; the times at which record i's alert came up
  // (each taken down again, so that the next firing shows).
  std::vector<uint32_t> run(uint32_t secs, uint32_t i = 0) {
    std::vector<uint32_t> fired;
    for (uint32_t k = 0; k < secs; ++k) {
      SYS_set_date_time(++now, 1);
      udb_schd_tick();
      const uint16_t id = static_cast<uint16_t>(SYS_ALRT_SCHD_MSG_1 + i);
      for (const kf::alert& a : kf::alerts())
        if (a.id() == id) {
          fired.push_back(now);
          sys_usr_alrt_clr(id);
          break;
        }
    }
    return fired;
  }
  // The records that tag 2020 holds now.
  std::vector<bytes> tag_recs() {
    bytes t = kf::reg_get(UDB_SCHD_TAG);
    std::vector<bytes> v;
    for (size_t at = 0; at + UDB_SCHD_REC_BYTES <= t.size(); at += UDB_SCHD_REC_BYTES)
      v.emplace_back(t.begin() + at, t.begin() + at + UDB_SCHD_REC_BYTES);
    return v;
  }
  uint32_t now = T0;
};

TEST_F(UdbSchd, PeriodicMessageFiresEveryPeriodAndCountsDownFromIt) {
  start();
  write(0, rec_bytes(static_cast<int32_t>(T0), 600, "CHECK FUEL", 600, UDB_SCHD_PERIODIC));
  std::vector<uint32_t> fired = run(300);
  EXPECT_TRUE(fired.empty());
  EXPECT_EQ(read(0).rem, 300);
  fired = run(1500);
  EXPECT_EQ(fired, (std::vector<uint32_t>{T0 + 600, T0 + 1200, T0 + 1800}));
  // 1800 s in, just fired: the next firing is a whole period away, counting down.
  EXPECT_EQ(read(0).rem, 600);
  run(1);
  EXPECT_EQ(read(0).rem, 599);
  EXPECT_EQ(udb_schd_cnt(), 1u);
}

TEST_F(UdbSchd, AlertIsTheSchedulerOfTheRecordWithItsText) {
  start();
  write(0, rec_bytes(static_cast<int32_t>(T0), 10000, "A", 10000, UDB_SCHD_PERIODIC));
  write(1, rec_bytes(static_cast<int32_t>(T0), 10000, "B", 10000, UDB_SCHD_PERIODIC));
  write(2, rec_bytes(static_cast<int32_t>(T0), 5, "OIL CHANGE DUE", 5, UDB_SCHD_ONCE));
  EXPECT_TRUE(run(4, 2).empty());
  SYS_set_date_time(++now, 1);
  udb_schd_tick();
  ASSERT_EQ(kf::alerts().size(), 1u);
  const kf::alert& a = kf::alerts()[0];
  EXPECT_EQ(a.id(), SYS_ALRT_SCHD_MSG_3);
  EXPECT_EQ(a.main_txt(), "SCHEDULER 3");
  EXPECT_EQ(a.desc_txt(), "OIL CHANGE DUE");
  sys_usr_alrt_clr(SYS_ALRT_SCHD_MSG_3);
  // Fired once: it is disarmed, still in use with nothing left.
  const read_back r = read(2);
  EXPECT_EQ(r.start, UNSET);
  EXPECT_EQ(r.rem, 0);
  EXPECT_TRUE(run(1000, 2).empty());
}

TEST_F(UdbSchd, CountdownGoesOnAfterPowerDownHoweverLongTheUnitWasOff) {
  start();
  write(0, rec_bytes(static_cast<int32_t>(T0), 300, "DESCEND", 300, UDB_SCHD_ONCE));
  run(180);   // 120 s left; the save at power-down keeps them
  EXPECT_EQ(read(0).rem, 120);
  // Power-down: the records as the last save wrote them, brought up to now.
  udb_schd_write(1, rec_bytes(UNSET, UDB_SCHD_UNSET, "", UNSET, UDB_SCHD_ONCE).data());
  ASSERT_EQ(utl_get_le32(tag_recs()[0].data() + 32), 120u);

  // Three days later.
  now += 3 * 86400;
  SYS_set_date_time(now, 1);
  udb_schd_load();
  udb_schd_tick();   // before the power-on adjustment nothing runs
  EXPECT_TRUE(kf::alerts().empty());
  start();
  EXPECT_EQ(read(0).rem, 120);
  const uint32_t on = now;
  EXPECT_EQ(run(200), (std::vector<uint32_t>{on + 120}));
}

TEST_F(UdbSchd, DateAndTimeMessageFiresOnceItsTimeHasPassedAndAgainAfterPowerOn) {
  start();
  write(0, rec_bytes(static_cast<int32_t>(T0 + 10), 0, "CALL TOWER", 0, UDB_SCHD_AT_TIME));
  EXPECT_EQ(run(20), (std::vector<uint32_t>{T0 + 11}));
  EXPECT_EQ(read(0).rem, UNSET);
  // Saved with remaining unset and a text: announced again at the next power-on.
  run(61);
  udb_schd_load();
  start();
  EXPECT_EQ(read(0).rem, 0);
  EXPECT_EQ(run(1).size(), 1u);
}

TEST_F(UdbSchd, NothingRunsWithoutAValidSetDateAndTime) {
  start();
  write(0, rec_bytes(static_cast<int32_t>(T0), 10, "X", 10, UDB_SCHD_ONCE));
  const size_t writes = kf::reg_writes().size();
  for (uint32_t k = 0; k < 100; ++k) {
    SYS_set_date_time(++now, 0);
    udb_schd_tick();
  }
  SYS_set_date_time(UDB_SCHD_UNSET, 1);
  udb_schd_tick();
  EXPECT_TRUE(kf::alerts().empty());
  EXPECT_EQ(kf::reg_writes().size(), writes);
  // The record keeps its stored values; a write still stores the table.
  EXPECT_EQ(udb_schd_table()[0].rem, 10);
  write(1, rec_bytes(UNSET, UDB_SCHD_UNSET, "", UNSET, UDB_SCHD_ONCE));
  EXPECT_EQ(kf::reg_writes().size(), writes + 1);
}

TEST_F(UdbSchd, TableIsSavedOnceAMinute) {
  start();
  std::vector<uint32_t> saves;
  for (uint32_t k = 0; k < 200; ++k) {
    const size_t before = kf::reg_writes().size();
    run(1);
    if (kf::reg_writes().size() != before) saves.push_back(now);
  }
  ASSERT_EQ(saves.size(), 4u);
  for (size_t k = 1; k < saves.size(); ++k) {
    EXPECT_GT(saves[k] - saves[k - 1], UDB_SCHD_SAVE_SECS);
    EXPECT_LE(saves[k] - saves[k - 1], UDB_SCHD_SAVE_SECS + 1);
  }
  for (const kf::reg_wr& w : kf::reg_writes()) {
    EXPECT_EQ(w.tag, UDB_SCHD_TAG);
    EXPECT_EQ(w.data.size(), UDB_SCHD_CNT * UDB_SCHD_REC_BYTES);
  }
}

TEST_F(UdbSchd, DeleteMovesTheLaterRecordsDown) {
  start();
  write(0, rec_bytes(static_cast<int32_t>(T0), 100, "A", 100, UDB_SCHD_ONCE));
  write(1, rec_bytes(static_cast<int32_t>(T0), 200, "B", 200, UDB_SCHD_PERIODIC));
  write(2, rec_bytes(static_cast<int32_t>(T0 + 50), 0, "C", 0, UDB_SCHD_AT_TIME));
  ASSERT_EQ(udb_schd_cnt(), 3u);
  const size_t writes = kf::reg_writes().size();
  EXPECT_EQ(udb_schd_del(0), 0u);
  EXPECT_EQ(kf::reg_writes().size(), writes);   // not saved at once
  EXPECT_EQ(udb_schd_cnt(), 2u);
  EXPECT_EQ(read(0).msg, "B");
  EXPECT_EQ(read(1).msg, "C");
  // Index 2 is now past the count: the default record.
  const read_back r = read(2);
  EXPECT_EQ(r.result, 0u);
  EXPECT_EQ(r.start, UNSET);
  EXPECT_EQ(r.dur, UDB_SCHD_UNSET);
  EXPECT_EQ(r.rem, UNSET);
  EXPECT_EQ(r.type, UDB_SCHD_ONCE);
  EXPECT_EQ(r.msg, "");
  EXPECT_EQ(udb_schd_del(2), UDB_SCHD_BAD);
  EXPECT_EQ(udb_schd_cnt(), 2u);
  EXPECT_EQ(udb_schd_table()[8].rem, UNSET);
}

TEST_F(UdbSchd, BadIndexOrTypeIsRefusedAndStoresNothing) {
  start();
  const size_t writes = kf::reg_writes().size();
  const struct {
    uint32_t i;
    uint8_t type;
  } rows[] = {{4, 3}, {4, 255}, {9, 1}, {0xFFFFFFFF, 0}};
  for (const auto& r : rows) {
    bytes b = rec_bytes(static_cast<int32_t>(T0), 10, "BAD", 10, r.type);
    EXPECT_EQ(udb_schd_write(r.i, b.data()), UDB_SCHD_BAD) << r.i << " " << int(r.type);
  }
  EXPECT_EQ(kf::reg_writes().size(), writes);
  EXPECT_EQ(udb_schd_cnt(), 0u);
  const read_back r = read(9);
  EXPECT_EQ(r.result, UDB_SCHD_BAD);
  EXPECT_EQ(r.start, 0);
  EXPECT_EQ(r.rem, 0);
  EXPECT_EQ(r.msg, "");
  EXPECT_EQ(r.type, 0);
  EXPECT_EQ(udb_schd_del(9), UDB_SCHD_BAD);
}

TEST_F(UdbSchd, TextsWithoutTerminatorAndExtremeTimesStayInBounds) {
  start();
  bytes b = rec_bytes(static_cast<int32_t>(T0), 0x7FFFFFFE, "", 5, UDB_SCHD_PERIODIC);
  memset(b.data() + 8, 'Z', UDB_SCHD_MSG_SIZE);   // no terminator
  write(0, b);
  EXPECT_EQ(read(0).msg, std::string(UDB_SCHD_MSG_SIZE - 1, 'Z'));
  // A period that reaches past the largest time counts down without wrapping.
  EXPECT_GT(read(0).rem, 0);
  run(2);
  EXPECT_TRUE(kf::alerts().empty());
  EXPECT_GT(udb_schd_table()[0].rem, 0);
  // A tag whose texts have no terminator is loaded cut as well.
  bytes tag(UDB_SCHD_CNT * UDB_SCHD_REC_BYTES, 'Q');
  kf::reg_set(UDB_SCHD_TAG, tag);
  udb_schd_load();
  for (uint32_t i = 0; i < UDB_SCHD_CNT; ++i) EXPECT_EQ(strnlen(udb_schd_table()[i].msg, 24), 23u);
}

TEST_F(UdbSchd, UnreadableTagLoadsDefaults) {
  kf::reg_set(UDB_SCHD_TAG, rec_bytes(1, 2, "OLD", 3, UDB_SCHD_PERIODIC));
  kf::reg_inject_read(UDB_SCHD_TAG, -5, 1);
  udb_schd_load();
  for (uint32_t i = 0; i < UDB_SCHD_CNT; ++i) {
    EXPECT_EQ(udb_schd_table()[i].rem, UNSET);
    EXPECT_EQ(udb_schd_table()[i].type, UDB_SCHD_ONCE);
  }
  EXPECT_EQ(udb_schd_cnt(), 0u);
}

TEST_F(UdbSchd, EveryAccessHoldsSemaphore48) {
  start();
  write(0, rec_bytes(static_cast<int32_t>(T0), 10, "X", 10, UDB_SCHD_ONCE));
  run(1);
  ASSERT_FALSE(kf::smphr_reserves().empty());
  for (const kf::smphr_rsv& r : kf::smphr_reserves()) {
    EXPECT_EQ(r.n, 48u);
    EXPECT_EQ(r.timeout, 60000);
  }
  EXPECT_EQ(kf::smphr_holder(48), -1);
}

}  // namespace

namespace {

// Another task holds semaphore 48 past the 60 s reservation: a write or a delete answers 7 with
// one report and the table stays as it was, and the tick neither counts down nor saves.
TEST_F(UdbSchd, ATimedOutReservationChangesNoRecordAndAnswersFailureWithAReport) {
  start();
  write(0, rec_bytes(static_cast<int32_t>(T0), 100, "KEEP", 100, UDB_SCHD_ONCE));
  const std::vector<uint8_t> table(reinterpret_cast<const uint8_t*>(udb_schd_table()),
                                   reinterpret_cast<const uint8_t*>(udb_schd_table() + UDB_SCHD_CNT));
  const bytes tag = kf::reg_get(UDB_SCHD_TAG);
  kf::smphr_hold(48, 5);
  const size_t logs0 = kf::logs().size();
  const bytes other = rec_bytes(static_cast<int32_t>(T0), 5, "OTHER", 5, UDB_SCHD_PERIODIC);
  EXPECT_EQ(udb_schd_write(0, other.data()), UDB_SCHD_BAD);
  EXPECT_EQ(udb_schd_del(0), UDB_SCHD_BAD);
  ASSERT_EQ(kf::logs().size(), logs0 + 2);
  EXPECT_STREQ(kf::logs().back().file_name, "udb_schd");
  EXPECT_TRUE(std::equal(table.begin(), table.end(), reinterpret_cast<const uint8_t*>(udb_schd_table())));
  EXPECT_EQ(kf::reg_get(UDB_SCHD_TAG), tag);

  kf::smphr_hold(48, -1);
  EXPECT_EQ(udb_schd_del(0), UDB_SCHD_OK);
  EXPECT_EQ(udb_schd_cnt(), 0u);
}

}  // namespace
