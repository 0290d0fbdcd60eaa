// The system event log: the entry a software update makes, the slot it takes, the replacement
// of the oldest power-up's entry in a full log, and refused types.
#include <cstring>

#include "sys_ftr_fixture.h"
#include "sys_log.h"
#include "sys_krnl.h"

using regtest::W2;

// The log's slots are registry tags from 11000 to 11499, slot n being tag 11000 + n. The helpers
// reach these tags directly, so a test can prepare any log state and inspect a slot without
// relying on the log's own search.
class LogTest : public FtrTest {
 protected:
  SYS_log_evnt_type entry(uint32_t tag) {
    SYS_log_evnt_type e{};
    EXPECT_EQ(call([&] { return REG_read(tag, &e, sizeof e); }), 0) << tag;
    return e;
  }
  // Writes a slot past sys_log_add and sets just the two fields that the choice of a slot depends
  // on: the valid flag and the power-up count. The rest of the record is zero.
  void put(uint32_t tag, uint8_t valid, uint32_t pwr_up_cnt) {
    SYS_log_evnt_type e{};
    e.valid = valid;
    e.pwr_up_cnt = pwr_up_cnt;
    ASSERT_EQ(call([&] { return REG_write(tag, &e, sizeof e); }), 0) << tag;
  }
  int32_t add_named(const char* desc, uint32_t size = sizeof(SYS_log_sw_updt_type)) {
    SYS_log_sw_updt_type u{};
    memcpy(u.desc, desc, strnlen(desc, sizeof u.desc));   // a field of 28 characters, not always terminated
    // Copies the 12 characters without a terminator, so a reader has to give the length, as the
    // stamping test does when it builds a string from this field.
    memcpy(u.part_nmbr, "006-B0319-76", 12);
    memcpy(u.vrsn_nmbr, "1.02", 4);
    return call([&] { return sys_log_add(SYS_LOG_ENTRY_SW_UPDATE, &u, size); });
  }
};

TEST_F(LogTest, AnUpdateIsStampedWithDateAndPowerUpStatistics) {
  // Tag 2 supplies the power-up count and then the power-up seconds; the log entry is expected to
  // carry 42 and 3600 in that order.
  uint32_t stats[2] = {42, 3600};
  ASSERT_EQ(call([&] { return REG_write(2, stats, sizeof stats); }), 0);
  uint32_t now = 600000000;
  ASSERT_EQ(SYS_pvg_var_ctrl(SYS_VAR_SET_DATE_TIME, &now), 0);

  ASSERT_EQ(add_named("SYSTEM"), 0);
  SYS_log_evnt_type e = entry(11000);
  EXPECT_EQ(e.valid, 1);
  EXPECT_EQ(e.type, SYS_LOG_ENTRY_SW_UPDATE);
  SYS_log_sw_updt_type u;
  memcpy(&u, e.data, sizeof u);
  EXPECT_STREQ(u.desc, "SYSTEM");
  EXPECT_EQ(std::string(u.part_nmbr, 12), "006-B0319-76");
  EXPECT_EQ(e.data[sizeof u], 0) << "data past the given size is zero";
  EXPECT_EQ(e.date_time, now);
  EXPECT_EQ(e.pwr_up_cnt, 42u);
  EXPECT_EQ(e.pwr_up_secs, 3600u);

  // Slot 11000 is now valid, so the next entry must land in 11001.
  ASSERT_EQ(add_named("FPGA"), 0);
  memcpy(&u, entry(11001).data, sizeof u);
  EXPECT_STREQ(u.desc, "FPGA");
}

TEST_F(LogTest, DataIsCutTo100BytesAndEmptyDataIsAllowed) {
  uint8_t big[150];
  // The bytes run from 1 to 150 with no zero among them. If the 101st byte were copied, pad[0]
  // would read 101 and not 0.
  for (int i = 0; i < 150; ++i) big[i] = static_cast<uint8_t>(i + 1);
  ASSERT_EQ(call([&] { return sys_log_add(0, big, sizeof big); }), 0);
  SYS_log_evnt_type e = entry(11000);
  EXPECT_EQ(memcmp(e.data, big, 100), 0);
  EXPECT_EQ(e.pad[0], 0);
  EXPECT_EQ(call([] { return sys_log_add(0, nullptr, 0); }), 0);
  EXPECT_EQ(entry(11001).valid, 1);
  // A null pointer is accepted with size 0, but refused as soon as a size promises data behind it.
  EXPECT_EQ(call([] { return sys_log_add(0, nullptr, 10); }), ERR_INVAL);
}

TEST_F(LogTest, AnInvalidSlotIsReusedBeforeLaterFreeOnes) {
  for (uint32_t t = 11000; t < 11004; ++t) put(t, 1, 5);
  // Slots 0, 1 and 3 stay valid while slot 2 becomes a gap. The search for a place must stop at
  // 11002 and not go on to the unused 11004.
  put(11002, 0, 5);
  ASSERT_EQ(add_named("GAP"), 0);
  SYS_log_sw_updt_type u;
  memcpy(&u, entry(11002).data, sizeof u);
  EXPECT_STREQ(u.desc, "GAP");
}

TEST_F(LogTest, A501stEntryReplacesTheFirstOfTheLowestPowerUpCount) {
  // Fills all 500 slots. Counts run from 1000 to 1006, except for 11200 and 11300, which share the
  // lowest count of 3. The new entry must replace the lower-numbered of these two.
  for (uint32_t t = 11000; t <= 11499; ++t) put(t, 1, t == 11200 || t == 11300 ? 3 : 1000 + (t % 7));
  ASSERT_EQ(add_named("FULL"), 0);
  SYS_log_sw_updt_type u;
  memcpy(&u, entry(11200).data, sizeof u);
  EXPECT_STREQ(u.desc, "FULL");
  EXPECT_EQ(entry(11300).pwr_up_cnt, 3u) << "the second of equals stays";
}

// A fatal report ends the calling process: the test's last call.
TEST_F(LogTest, AnUnknownTypeIsAFatalReport) {
  uint8_t d[4] = {};
  // The report ends the process inside the call, so the function given to in() does not finish and
  // in() answers false.
  EXPECT_FALSE(in(W2, [&] { sys_log_add(1, d, sizeof d); }));
  auto r = reports();
  ASSERT_FALSE(r.empty());
  EXPECT_EQ(r.back().file, "sys_log");
  EXPECT_EQ(r.back().line, 139u);
}

// The tasks' search: the first valid slot from the one asked, its record, and the refusals.
TEST_F(LogTest, ASearchFindsTheNextValidSlotFromTheFirstAskedFor) {
  // Slots 3 and 7 are valid, and slot 5 holds a record marked invalid. A search from 4 must step
  // over 5 and answer 7, while one from 3 answers 3 itself, since the start slot is included.
  put(11003, 1, 7);
  put(11005, 0, 8);
  put(11007, 1, 9);
  const struct {
    uint32_t first, options;
    int32_t want;
    uint32_t pwr_up_cnt;
  } cases[] = {
      {0, 0, 3, 7},   {3, 0, 3, 7},          {4, 0, 7, 9},           {8, 0, ERR_NOENT, 0},
      {499, 0, ERR_NOENT, 0}, {500, 0, ERR_INVAL, 0}, {0, 1, ERR_INVAL, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("from " + std::to_string(c.first) + " options " + std::to_string(c.options));
    // Cleared for each case, so a refused or fruitless search that still wrote a record would show
    // as a nonzero count.
    SYS_log_evnt_type e{};
    EXPECT_EQ(call([&] { return SYS_pvg_log_search(c.first, c.options, &e); }), c.want);
    EXPECT_EQ(e.pwr_up_cnt, c.pwr_up_cnt) << "the found slot's record, and nothing else";
  }
  EXPECT_EQ(call([] { return SYS_pvg_log_search(0, 0, nullptr); }), 3) << "the record is optional";
}

TEST_F(LogTest, ATasksWriteKeepsTheFirst100BytesAndIsFoundBySearch) {
  char text[101] = "sys_log coverage test";
  ASSERT_EQ(call([&] { return SYS_pvg_log_write(SYS_LOG_ENTRY_SW_UPDATE, text, sizeof text); }), 0);
  SYS_log_evnt_type e{};
  // The 0 expected here is the number of the slot found, not a mere success code; the same search
  // answers 3 when slot 3 is the first valid one.
  ASSERT_EQ(call([&] { return SYS_pvg_log_search(0, 0, &e); }), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(e.data)), "sys_log coverage test");
  EXPECT_EQ(e.pad[0], 0) << "the 101st byte is not kept";
}
