// The configuration check of the start: the table of items with their sizes and factory
// values, and the check against the configuration module in the normal and test modes: a
// module's copy that differs wins, a missing item is reported or set to its factory value.
#include <cstring>
#include <string>

#include "hwm_krnl.h"
#include "reg_krnl.h"
#include "reg_store_fixture.h"
#include "sys_alrt_pvg.h"
#include "sys_cnfg_chk.h"
#include "sys_krnl.h"
#include "utl.h"

namespace {

std::string g_console;

int32_t capture(uint32_t, const void* data, int32_t length) {
  g_console.append(static_cast<const char*>(data), static_cast<size_t>(length));
  return length;
}

// The console text with the serial port's carriage returns taken out.
std::string console() {
  std::string s;
  for (char c : g_console)
    if (c != '\r') s.push_back(c);
  return s;
}

float as_float(const uint8_t* p) {
  float f;
  memcpy(&f, p, 4);
  return f;
}

TEST(CnfgChkTable, RowsInCheckOrderWithTheirTagSizesAndFactoryValues) {
  sys_cnfg_chk_tbl_build();
  EXPECT_EQ(sys_cnfg_chk_tbl[0].tag, 6118);
  EXPECT_EQ(sys_cnfg_chk_tbl[1].tag, 6119);
  EXPECT_EQ(sys_cnfg_chk_tbl[2].tag, 6005);
  EXPECT_EQ(sys_cnfg_chk_tbl[SYS_CNFG_CHK_ROWS - 1].tag, 6359);
  bool seen[360] = {};
  for (const sys_cnfg_chk_row& r : sys_cnfg_chk_tbl) {
    SCOPED_TRACE(r.tag);
    ASSERT_GE(r.tag, 6004);
    ASSERT_LE(r.tag, 6359);
    EXPECT_FALSE(seen[r.tag - 6000]) << "twice";
    seen[r.tag - 6000] = true;
    EXPECT_EQ(r.size, reg_get_tag_info(r.tag, nullptr));
    // Every factory value is one its item's range check accepts.
    const reg_tag_desc& d = reg_tag_desc_tbl[6][r.tag - 6000];
    if (d.range_chk) {
      std::string v(reinterpret_cast<const char*>(r.dflt), r.size);
      EXPECT_EQ(d.range_chk(v.data(), UTL_VERIFY_CHECK), UTL_VERIFY_OK);
    }
  }
  // Items the check leaves out.
  for (uint32_t tag : {6000u, 6003u, 6098u, 6100u, 6107u, 6121u, 6258u})
    EXPECT_EQ(sys_cnfg_chk_row_of(tag), nullptr) << tag;
  struct {
    uint32_t tag;
    uint32_t value;
    uint32_t width;
  } const values[] = {
      {6011, 38, 1}, {6013, 1, 1}, {6014, 4, 1}, {6015, 2, 1},   {6272, 30, 4},
      {6273, 5, 4},  {6274, 1, 1}, {6275, 200, 2}, {6276, 1, 1}, {6099, 100, 2},
  };
  for (const auto& v : values) {
    const sys_cnfg_chk_row* r = sys_cnfg_chk_row_of(v.tag);
    ASSERT_NE(r, nullptr) << v.tag;
    uint32_t got = 0;
    memcpy(&got, r->dflt, v.width);
    EXPECT_EQ(got, v.value) << v.tag;
  }
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(sys_cnfg_chk_row_of(6207)->dflt)), "Unknown Aircraft");
  EXPECT_FLOAT_EQ(as_float(sys_cnfg_chk_row_of(6262)->dflt), 45720.555f);
  EXPECT_FLOAT_EQ(as_float(sys_cnfg_chk_row_of(6238)->dflt), 1.0e25f);
  const uint8_t* fuel = sys_cnfg_chk_row_of(6114)->dflt;
  for (int i = 0; i < 5; ++i) {
    EXPECT_FLOAT_EQ(as_float(fuel + 8 * i), 1.0f);
    EXPECT_FLOAT_EQ(as_float(fuel + 8 * i + 4), 0.0f);
  }
}

// The registry of a unit with a configuration module; the check runs in a writer task with as
// many ticks as its waits take.
class CnfgChkTest : public RegTest {
 protected:
  void SetUp() override {
    RegTest::SetUp();
    g_console.clear();
    hwm_cnsl_set_uart(capture);
    start_registry();
    ASSERT_TRUE(in(regtest::W2, [] { sys_alrt_init(); }));
  }
  void TearDown() override {
    hwm_cnsl_set_uart(nullptr);
    RegTest::TearDown();
  }
  sys_cnfg_chk_result check(SYS_mode_t8 mode, bool module) {
    sys_cnfg_chk_result res{};
    g_krnl_job[regtest::W2] = [&] {
      sys_var_set_bkup_enbl(module ? 1 : 0);
      sys_cnfg_chk_run(mode, &res);
    };
    g_krnl_busy[regtest::W2] = true;
    send(regtest::W2, TSK_EVNT_WAKE);
    // The messages for the service stay 15 s, the key prompt 10 s at most, the airframe's 15 s.
    for (int t = 0; t < 45000 && g_krnl_busy[regtest::W2]; ++t) {
      if (!idle()) break;
      tsk_win_step_ticks(1);
    }
    EXPECT_FALSE(g_krnl_busy[regtest::W2]) << "the check did not end";
    EXPECT_TRUE(idle());
    return res;
  }
  bool unit_alert_raised() {
    bool set = false;
    EXPECT_TRUE(in(regtest::W2, [&] {
      uint8_t hdr[SYS_ALRT_HDR_SIZE];
      set = SYS_pvg_alrt_get_hdr(hdr, 2039) && sys_usr_alrt_is_set_lru(hdr);
    }));
    return set;
  }
  int32_t read_u8(uint32_t tag, uint8_t* v) {
    return run2([&] { return REG_read(tag, v, 1); });
  }
};

TEST_F(CnfgChkTest, AnItemDifferingFromTheModuleIsTakenFromItWithTheConfigAlertAndTheKeyPrompt) {
  uint8_t unit = 1, mod = 2;
  ASSERT_EQ(run2([&] { return REG_write(6013, &unit, 1); }), 0);
  ASSERT_EQ(run2([&] { return REG_write(8013, &mod, 1); }), 0);
  sys_cnfg_chk_result res = check(SYS_TEST, true);
  EXPECT_EQ(res.updated, 1u);
  EXPECT_TRUE(res.key_wanted);
  std::string text = console();
  EXPECT_NE(text.find("Updating internal with config module data reg_tag_num_eng.\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Press Any Key To Continue."), std::string::npos);
  uint8_t now = 0;
  EXPECT_EQ(read_u8(6013, &now), 0);
  EXPECT_EQ(now, 2);
  EXPECT_TRUE(unit_alert_raised());
  // The test mode gave every item that neither copy had its factory value, on both copies.
  EXPECT_EQ(read_u8(6014, &now), 0);
  EXPECT_EQ(now, 4);
  EXPECT_EQ(read_u8(8014, &now), 0);
  EXPECT_EQ(now, 4);
  EXPECT_EQ(text.find("Unknown configuration"), std::string::npos);
}

TEST_F(CnfgChkTest, InTheNormalModeAMissingItemIsReportedForTheServiceAndLeftUnset) {
  uint8_t type = 12;
  ASSERT_EQ(run2([&] { return REG_write(6011, &type, 1); }), 0);
  sys_cnfg_chk_result res = check(SYS_NORMAL, false);
  std::string text = console();
  EXPECT_NE(text.find("Unknown configuration for reg_tag_num_cyl. Config service required.\n"), std::string::npos);
  EXPECT_EQ(res.unknown, SYS_CNFG_CHK_ROWS - 1u);
  EXPECT_EQ(res.defaulted, 0u);
  EXPECT_FALSE(res.key_wanted);
  EXPECT_EQ(text.find("Press Any Key"), std::string::npos);
  // The aircraft type was there: no airframe message.
  EXPECT_EQ(text.find("Unknown airframe configuration"), std::string::npos);
  uint8_t v = 0;
  EXPECT_NE(read_u8(6014, &v), 0);
  EXPECT_FALSE(unit_alert_raised());
}

TEST_F(CnfgChkTest, WithoutAnAircraftTypeTheNormalModeShowsTheAirframeMessage) {
  check(SYS_NORMAL, false);
  EXPECT_NE(console().find("Unknown airframe configuration.  Config service required.\n"), std::string::npos);
}

TEST_F(CnfgChkTest, TheModulesMissingCopyIsReportedAndAnUnsettledSystemIdIsRenewed) {
  uint8_t unit = 3;
  ASSERT_EQ(run2([&] { return REG_write(6014, &unit, 1); }), 0);
  // Identifier 77 in state 1 (not yet settled); no identification value on the module.
  uint32_t id[2] = {77, 1};
  ASSERT_EQ(run2([&] { return REG_write(6103, id, 8); }), 0);
  ASSERT_EQ(run2([&] { return REG_write(8103, id, 8); }), 0);
  sys_cnfg_chk_result res = check(SYS_NORMAL, true);
  std::string text = console();
  EXPECT_NE(text.find("Unknown configuration for config module reg_tag_num_cyl data.\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Updating system ID.\n"), std::string::npos);
  EXPECT_TRUE(res.sys_id_written);
  uint32_t now[2] = {};
  EXPECT_EQ(run2([&] { return REG_read(6103, now, 8); }), 0);
  // The serial text holds no number: identifier 0, state 2.
  EXPECT_EQ(now[0], 0u);
  EXPECT_EQ(now[1], 2u);
  EXPECT_TRUE(unit_alert_raised());
}

}  // namespace
