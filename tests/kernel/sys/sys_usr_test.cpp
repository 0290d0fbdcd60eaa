// The kernel's wrappers of the system variables: the general stub's checks, the named getters
// and setters, the unit names and this display's unit alerts.
#include <string>

#include "sys_krnl.h"
#include "sys_var_fixture.h"

using sysvartest::Report;

namespace {

// The alert database, played by the test: the last header and data it was handed.
struct FakeAlerts {
  // A test reads this to see that a wrapper reached the database once, and not more often.
  int calls = 0;
  bool null_hdr = false;
  // Holds a copy and not the pointer, so a test can examine the header after the call, even if the
  // wrapper built it in a local buffer.
  uint8_t hdr[SYS_ALRT_HDR_SIZE] = {};
  uint8_t data[8] = {};
  uint32_t size = 0;
  uint16_t id = 0;
  // The answer the test wants from the database's is-set query.
  bool is_set = true;
} g_alrt;

// Records one call. Without a header the previous copy in hdr stays, so null_hdr has to be looked
// at first. The size is noted even when the data is missing or longer than the 8 bytes kept here.
void keep(const void* hdr, const void* data, uint32_t size) {
  ++g_alrt.calls;
  g_alrt.null_hdr = hdr == nullptr;
  if (hdr) memcpy(g_alrt.hdr, hdr, SYS_ALRT_HDR_SIZE);
  g_alrt.size = size;
  if (data && size <= sizeof g_alrt.data) memcpy(g_alrt.data, data, size);
}

}  // namespace

using sysvartest::g_stand_in;
// Keeps the kernel's own function, so the replacement below can pass calls on while g_stand_in is
// off. The two pairs that follow work the same way.
static const auto own_SYS_pvg_alrt_set_data = KRNL_OWN(SYS_pvg_alrt_set_data);
extern "C" void SYS_pvg_alrt_set_data(const void* hdr, const void* data, uint32_t size) {
  if (!g_stand_in) return own_SYS_pvg_alrt_set_data(hdr, data, size);
  keep(hdr, data, size);
}
static const auto own_SYS_pvg_alrt_is_set_data = KRNL_OWN(SYS_pvg_alrt_is_set_data);
extern "C" bool SYS_pvg_alrt_is_set_data(const void* hdr, const void* data, uint32_t size) {
  if (!g_stand_in) return own_SYS_pvg_alrt_is_set_data(hdr, data, size);
  keep(hdr, data, size);
  return g_alrt.is_set;
}
static const auto own_SYS_pvg_alrt_clr_data = KRNL_OWN(SYS_pvg_alrt_clr_data);
extern "C" int32_t SYS_pvg_alrt_clr_data(uint16_t id, const void* data, uint32_t size) {
  if (!g_stand_in) return own_SYS_pvg_alrt_clr_data(id, data, size);
  // Clearing is asked for by alert id and not by header, so the record shows a null header and the
  // id is kept separately.
  keep(nullptr, data, size);
  g_alrt.id = id;
  return 0;
}

class SysUsrTest : public SysVarTest {
 protected:
  void SetUp() override {
    SysVarTest::SetUp();
    // The log's repeat filter keeps a report that an earlier test made already out of the log.
    hwm_err_log_reset();
    g_alrt = FakeAlerts{};
  }
  // The unit variable is handed over as 32 bits, whereas set_u8 below serves the variables of one
  // byte.
  static void set_lru(uint32_t bit) { ASSERT_EQ(SYS_pvg_var_ctrl(SYS_VAR_SET_THIS_LRU, &bit), 0); }
  static void set_u8(uint32_t set, uint8_t v) { ASSERT_EQ(SYS_pvg_var_ctrl(set, &v), 0); }
};

TEST_F(SysUsrTest, TheStubChecksItsIndexAndPointerBeforeTheService) {
  uint8_t v = 0xEE;
  EXPECT_EQ(sys_usr_var_ctrl(28, &v), 0);
  EXPECT_EQ(v, SYS_NORMAL);
  // Each fatal report halts the unit: every call is made on a unit switched on again.
  EXPECT_EQ(sys_usr_var_ctrl(70, &v), ERR_INVAL);
  // Without the reset, the repeat filter would keep the second report from the same place out of
  // the log, and the list below would be one entry short.
  hwm_err_log_reset();
  EXPECT_EQ(sys_usr_var_ctrl(0xFFFFFFFF, &v), ERR_INVAL);
  hwm_err_log_reset();
  // 69 passes the index check and 70 does not, so this call gets as far as the pointer check,
  // which reports from the next line, 3465.
  EXPECT_EQ(sys_usr_var_ctrl(69, nullptr), ERR_FAULT);
  EXPECT_EQ(reports(), (std::vector<Report>{
                           {"sys_usr", 3464, ERR_ASSERT}, {"sys_usr", 3464, ERR_ASSERT}, {"sys_usr", 3465, ERR_ASSERT}}));
  // The refused calls must leave the caller's byte as the first call set it.
  EXPECT_EQ(v, SYS_NORMAL);
}

TEST_F(SysUsrTest, GettersReadTheirVariables) {
  struct Case {
    uint32_t set;
    uint8_t (*get)(void);
  } cases[] = {
      {41, SYS_get_afd_on},  {48, SYS_get_dspl_size}, {49, sys_usr_get_var14}, {55, SYS_get_inset_on},
      {59, sys_usr_get_var26}, {61, SYS_get_mode},    {65, SYS_get_skey_blt},  {66, SYS_get_state},
  };
  // Counts up from 0x21 so that the eight variables hold different values. A getter that reads its
  // neighbour's variable then fails.
  uint8_t v = 0x21;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    set_u8(c.set, v);
    EXPECT_EQ(c.get(), v);
    ++v;
  }
  EXPECT_EQ(sys_usr_reg_bkup_enbl(), 0);
  sys_var_set_bkup_enbl(1);
  EXPECT_EQ(sys_usr_reg_bkup_enbl(), 1);
  set_lru(0x800);
  EXPECT_EQ(SYS_get_this_lru(), 0x800u);
}

TEST_F(SysUsrTest, SettersWriteTheirVariables) {
  SYS_set_dspl_size(2);
  SYS_set_skey_blt(1);
  SYS_set_mode(SYS_CONFIG);
  uint8_t b = 0;
  // Reads back by variable number and not through the named getter, so a setter and getter that
  // share a wrong number cannot hide each other's mistake.
  ASSERT_EQ(SYS_pvg_var_ctrl(12, &b), 0);
  EXPECT_EQ(b, 2);
  ASSERT_EQ(SYS_pvg_var_ctrl(32, &b), 0);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(SYS_get_mode(), SYS_CONFIG);
  SYS_set_date_time(123456, 0);
  uint32_t dt = 0;
  EXPECT_EQ(SYS_get_date_time(&dt), 0);
  EXPECT_EQ(dt, 123456u);
  EXPECT_TRUE(reports().empty());
}

TEST_F(SysUsrTest, PrimaryAndMultiFunctionDisplaysByUnitBit) {
  struct Case {
    uint32_t bit, pfd, mfd;
  } cases[] = {{1, 1, 0}, {2, 2, 0}, {4, 0, 4}, {8, 0, 8}, {0x10, 0, 0x10}, {0x20, 0x20, 0}, {0x40, 0, 0}, {0x100, 0, 0}};
  // The answer is the unit's bit itself and not 1: unit 0x20 gives 0x20 as a primary display and 0
  // as a multi-function one. Callers can test it for nonzero but must not compare it with 1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bit);
    set_lru(c.bit);
    EXPECT_EQ(SYS_lru_is_pfd(), c.pfd);
    EXPECT_EQ(SYS_lru_is_mfd(), c.mfd);
  }
}

TEST_F(SysUsrTest, UnitNamesByBitWithTheBoundedCopy) {
  struct Case {
    uint32_t bit;
    const char* name;
  } cases[] = {
      {1, "PFD1"},     {2, "PFD2"},     {4, "MFD1"},      {8, "MFD2"},      {16, "KVR?"},    {128, "KVR?"},
      {256, "PXO1"},   {512, "PXO2"},   {1024, "DRU1"},   {2048, "WYK12"},  {4096, "QUN1"},  {8192, "QUN2"},
      {0x4000, "LUQ"}, {0x8000, "WYK15"}, {0x400000, "PC1"}, {0x800000, "PC2"}, {3, "NA"},     {9999, "NA"},
      {0x10000, "NA"},
  };
  for (const Case& c : cases) {
    char buf[8];
    // The result counts the terminator, so "PFD1" gives 5. A value with several bits set, such as
    // 3, matches no unit and is named "NA".
    EXPECT_EQ(sys_usr_get_lru_name(c.bit, buf, sizeof buf), static_cast<int32_t>(strlen(c.name) + 1)) << c.bit;
    EXPECT_STREQ(buf, c.name) << c.bit;
  }
  char small[5];
  // "WYK12" needs 6 bytes and the buffer has 5. The result is -1, yet the buffer still holds a
  // terminated start of the name.
  EXPECT_EQ(sys_usr_get_lru_name(2048, small, sizeof small), -1);
  EXPECT_STREQ(small, "WYK1");
  set_lru(8);
  // Four characters and the terminator fill the 5 bytes exactly, which is not a truncation.
  EXPECT_EQ(sys_usr_get_lru_name(0, small, sizeof small), 5) << "0 names this display";
  EXPECT_STREQ(small, "MFD2");
  char two[2];
  EXPECT_EQ(sys_usr_get_lru_name(0, two, sizeof two), -1);
  EXPECT_STREQ(two, "M");
}

namespace {

// Lays out a header by hand: the id in bytes 0 and 1 with the low byte first, the main text from
// 2, the description from 19 and the attributes from 70. The texts are copied without a terminator
// and rely on the zeroed header, so they must be shorter than their fields of 17 and 51 bytes.
void make_hdr(uint8_t* h, uint16_t id, const char* main_txt, const char* desc) {
  memset(h, 0, SYS_ALRT_HDR_SIZE);
  h[0] = static_cast<uint8_t>(id);
  h[1] = static_cast<uint8_t>(id >> 8);
  memcpy(h + 2, main_txt, strlen(main_txt));
  memcpy(h + 19, desc, strlen(desc));
  h[70] = 1;      // caution
  h[71] = 0x01;   // shown to the crew
}

}  // namespace

TEST_F(SysUsrTest, UnitAlertsCarryThisDisplaysNameAndBit) {
  set_lru(4);
  uint8_t h[SYS_ALRT_HDR_SIZE];
  // Both texts start with a space because the unit's name is put directly in front of them.
  make_hdr(h, 2039, " CONFIG", " config error. Config service req'd.");
  // Kept to show that the wrapper works on a copy; the same header is used again below for another
  // unit and must not have gained a name.
  uint8_t orig[SYS_ALRT_HDR_SIZE];
  memcpy(orig, h, sizeof h);
  sys_alrt_set_with_lru_name(h);
  ASSERT_EQ(g_alrt.calls, 1);
  EXPECT_EQ(memcmp(h, orig, sizeof h), 0) << "the caller's header stays";
  EXPECT_EQ(g_alrt.hdr[0] | g_alrt.hdr[1] << 8, 2039);
  EXPECT_STREQ(reinterpret_cast<char*>(g_alrt.hdr + 2), "MFD1 CONFIG");
  EXPECT_STREQ(reinterpret_cast<char*>(g_alrt.hdr + 19), "MFD1 config error. Config service req'd.");
  EXPECT_EQ(memcmp(g_alrt.hdr + 70, orig + 70, 14), 0) << "the attributes stay";
  ASSERT_EQ(g_alrt.size, 4u);
  // The alert's data is the unit's bit in four bytes, low byte first.
  EXPECT_EQ(g_alrt.data[0] | g_alrt.data[1] << 8 | g_alrt.data[2] << 16 | g_alrt.data[3] << 24, 4);

  set_lru(2);
  // The wrapper must hand on the database's answer, so both answers are tried.
  g_alrt.is_set = false;
  EXPECT_FALSE(sys_usr_alrt_is_set_lru(h));
  EXPECT_STREQ(reinterpret_cast<char*>(g_alrt.hdr + 2), "PFD2 CONFIG");
  EXPECT_EQ(g_alrt.data[0], 2);
  g_alrt.is_set = true;
  EXPECT_TRUE(sys_usr_alrt_is_set_lru(h));

  // The id is taken out of the header, and the unit's bit goes along as data, so the clear call
  // names the same id and data as the set call.
  EXPECT_EQ(sys_usr_alrt_clr_lru(h), 0);
  EXPECT_EQ(g_alrt.id, 2039);
  EXPECT_EQ(g_alrt.size, 4u);
  EXPECT_EQ(g_alrt.data[0], 2);
}

TEST_F(SysUsrTest, LongAlertTextsAreCutToTheirFields) {
  set_lru(0x800);   // "WYK12"
  uint8_t h[SYS_ALRT_HDR_SIZE];
  // Texts that fill their fields without a terminator.
  memset(h, 0, sizeof h);
  memset(h + 2, 'a', 17);
  memset(h + 19, 'b', 51);
  sys_alrt_set_with_lru_name(h);
  // The main text field has 17 bytes: 5 for the name, 11 for the text and one for the terminator.
  // The description likewise keeps 5 + 45 characters of its 51 bytes.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(g_alrt.hdr + 2)), "WYK12" + std::string(11, 'a'));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(g_alrt.hdr + 19)), "WYK12" + std::string(45, 'b'));
  EXPECT_EQ(g_alrt.hdr[70], 0) << "nothing written past the description";

  sys_alrt_set_with_lru_name(nullptr);
  EXPECT_TRUE(g_alrt.null_hdr) << "the database reports a missing header";
  EXPECT_FALSE(sys_usr_alrt_is_set_lru(nullptr));
  EXPECT_EQ(sys_usr_alrt_clr_lru(nullptr), ERR_FAULT);
}
