// The kernel's registry wrappers: the state gate, reads with defaults, writes with backups.
#include "mem_krnl.h"
#include "reg_store_fixture.h"

using namespace regtest;

namespace {

TEST_F(RegTest, GatedCallsRefuseUntilTheRegistryIsReady) {
  start_registry();
  // fn is a plain function pointer, so the lambdas in the table can capture nothing; the buffers
  // they use have to be static.
  struct Case {
    const char* what;
    int32_t (*fn)();
    int32_t ready;   // the answer once the registry is ready
  };
  static uint8_t b[26];
  static reg_xfil_tag_info e[2];
  // Row order matters, because the rows share tag 0, b and e. REG_read comes first and expects
  // ERR_NOENT, which holds only while tag 0 is unset; the REG_write after it stores the tag.
  const Case cases[] = {
      {"REG_read", [] { return REG_read(0, b, 26); }, ERR_NOENT},
      {"REG_write", [] { return REG_write(0, b, 26); }, 0},
      {"REG_write_no_xfil", [] { return REG_write_no_xfil(0, b, 26, nullptr); }, 0},
      {"REG_get_tag_hdr", [] { return REG_get_tag_hdr(e, 1, 1); }, 1},
      {"REG_get_tag_info", [] { return REG_get_tag_info(0, nullptr); }, 26},
      {"REG_get_xfil_tag_data", [] { return REG_get_xfil_tag_data(e, 2); }, 2},
      {"REG_xfil_tags", [] { return REG_xfil_tags(0, 1); }, 0},
  };
  // The refused calls must also leave no trace: had a REG_write in either state stored tag 0, the
  // first row of the ready pass below would read it and answer 0 instead of ERR_NOENT.
  for (uint8_t state : {REG_STATE_NONE, REG_STATE_INIT}) {
    REG_set_reg_state(state);
    for (const Case& c : cases) EXPECT_EQ(run2(c.fn), ERR_BUSY) << c.what << " in state " << int(state);
  }
  REG_set_reg_state(REG_STATE_READY);
  for (const Case& c : cases) EXPECT_EQ(run2(c.fn), c.ready) << c.what;
}

TEST_F(RegTest, ReadsWithADefaultDeliverItAndMayStoreIt) {
  start_registry();
  const uint8_t dflt[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  uint8_t b[8] = {};
  // ERR_NOENT here does not mean an empty buffer: the default is delivered, and the code tells the
  // caller that it did not come from the store.
  EXPECT_EQ(run2([&] { return REG_read_or_dflt(2, b, 8, dflt); }), ERR_NOENT);
  EXPECT_EQ(memcmp(b, dflt, 8), 0);
  EXPECT_EQ(run2([&] { return REG_read(2, b, 8); }), ERR_NOENT);   // nothing stored
  // Cleared so that the bytes compared next can only come from the following call, not from the
  // previous one.
  memset(b, 0, 8);
  // The answer is still ERR_NOENT although this call stores the default; only the next plain read,
  // answering 0, shows the tag is now set.
  EXPECT_EQ(run2([&] { return REG_read_or_write_dflt(2, b, 8, dflt); }), ERR_NOENT);
  EXPECT_EQ(memcmp(b, dflt, 8), 0);
  memset(b, 0, 8);
  EXPECT_EQ(run2([&] { return REG_read(2, b, 8); }), 0);
  EXPECT_EQ(memcmp(b, dflt, 8), 0);
  // A stored value is read as it is; a must-succeed read of it reports nothing.
  const uint8_t other[8] = {9, 9, 9, 9, 9, 9, 9, 9};
  uint32_t reports = hwm_err_rpt_count();
  EXPECT_EQ(run2([&] { return REG_read_or_write_dflt(2, b, 8, other); }), 0);
  EXPECT_EQ(run2([&] { return REG_read_or_assert(2, b, 8); }), 0);
  EXPECT_EQ(memcmp(b, dflt, 8), 0);
  EXPECT_EQ(hwm_err_rpt_count(), reports);
}

// A default that cannot be read is the caller's fault: -12, the buffer and the tag untouched.
TEST_F(RegTest, ReadsWithANullDefaultAnswerTheFaultCodeAndChangeNothing) {
  start_registry();
  // The sevens differ from zero, so a buffer that was cleared on the fault would show as well as
  // one that was overwritten.
  uint8_t b[8] = {7, 7, 7, 7, 7, 7, 7, 7};
  const uint8_t seven[8] = {7, 7, 7, 7, 7, 7, 7, 7};
  EXPECT_EQ(run2([&] { return REG_read_or_dflt(2, b, 8, nullptr); }), ERR_FAULT);
  EXPECT_EQ(memcmp(b, seven, 8), 0);
  EXPECT_EQ(run2([&] { return REG_read_or_write_dflt(2, b, 8, nullptr); }), ERR_FAULT);
  EXPECT_EQ(memcmp(b, seven, 8), 0);
  EXPECT_EQ(run2([&] { return REG_read(2, b, 8); }), ERR_NOENT);   // nothing was stored
  // The copy primitives check the end that is not the caller's buffer as well.
  memcpy(b, seven, 8);
  // The answer counts the bytes not copied, so 8 of 8 means that nothing moved.
  EXPECT_EQ(mem_copy_to_user(b, nullptr, 8), 8u);
  EXPECT_EQ(mem_copy_from_user(nullptr, seven, 8), 8u);
  EXPECT_EQ(memcmp(b, seven, 8), 0);
}

TEST_F(RegTest, WritesWithBackupAlsoWriteTheConfigurationModuleWhenEnabled) {
  start_registry();
  uint8_t v[4] = {4, 0, 0, 0}, b[4] = {};
  EXPECT_EQ(run2([&] { return REG_write_and_bkup(6005, v, 4); }), 0);
  EXPECT_EQ(run2([&] { return REG_read(8005, b, 4); }), ERR_NOENT);
  sys_var_set_bkup_enbl(1);
  // A value other than the first write's 4, so that reading 2 from both tags proves this second
  // write reached each of them.
  v[0] = 2;
  EXPECT_EQ(run2([&] { return REG_write_and_bkup_or_assert(6005, v, 4); }), 0);
  EXPECT_EQ(run2([&] { return REG_read(8005, b, 4); }), 0);
  EXPECT_EQ(b[0], 2);
  EXPECT_EQ(run2([&] { return REG_read(6005, b, 4); }), 0);
  EXPECT_EQ(b[0], 2);
}

class RegUsrNoEepromTest : public RegTest {
 protected:
  // The flag is set before the base SetUp runs, so that the fixture is built with it already
  // false.
  void SetUp() override {
    with_eeprom_ = false;
    RegTest::SetUp();
  }
};

TEST_F(RegUsrNoEepromTest, AFailedBackupIsTheAnswerWhileTheTagItselfIsStored) {
  start_registry();
  sys_var_set_bkup_enbl(1);
  uint8_t v[4] = {8, 0, 0, 0}, b[4] = {};
  // The tag is written even though the backup fails, so a caller must not take this error to mean
  // that 6005 kept its old value: it reads back as 8.
  EXPECT_EQ(run2([&] { return REG_write_and_bkup(6005, v, 4); }), ERR_NOENT);
  EXPECT_EQ(run2([&] { return REG_read(6005, b, 4); }), 0);
  EXPECT_EQ(b[0], 8);
}

}  // namespace
