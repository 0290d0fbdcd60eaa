// The TRAFFIC MAP page in the multi-function display's task with the traffic regions and the map
// task's stand-in: MUTE pulses one update high and one low, the softkeys kept for two seconds
// after a command, a system state above 5 taken from its tag, the NORMAL label in source mode 0
// with system state 2, the map refresh after every mode command, and the altitude modes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cdp_pg_map.h"
#include "cdp_skey.h"
#include "iohub_dru_intf.h"
#include "iop_tcas_intf.h"
#include "mfd_pages_fixture.h"
#include "mpm_task_fake.h"
#include "res_bank.h"

using mfd::row;

namespace {

constexpr uint8_t ROW_MUTE = 52, ROW_STANDBY = 53, ROW_OPERATE = 54, ROW_TEST = 55, ROW_NORMAL = 59, ROW_ABOVE = 60;

class Trfc : public MfdTask {
 protected:
  uint8_t* tcas = nullptr;
  uint8_t* trfc = nullptr;
  void SetUp() override {
    MfdTask::SetUp();
    mpmf::install();
    iop_tcas_reset_mapping();
    iop_trfc_reset_map();
    tcas = kf::iop_build_region(IOP_TCAS_INTF_PATH, IOP_TCAS_INTF_SIZE);
    trfc = kf::iop_build_region(IOP_TRFC_INTF_PATH, IOP_TRFC_INTF_SIZE);
    kf::set_ms(100000);
  }
  void TearDown() override {
    iop_tcas_reset_mapping();
    iop_trfc_reset_map();
    MfdTask::TearDown();
  }
  void traffic(uint8_t src, uint8_t sys_state, uint8_t status, uint8_t alt = 0) {
    trfc[2] = src;
    tcas[35] = sys_state;
    tcas[30] = status;
    tcas[12] = alt;
  }
  void open_page() {
    cdp_main_goto_page(ctx(), -1, row("TRAFFIC MAP"), 0);
    run();
    ASSERT_EQ(page()->handler, row("TRAFFIC MAP"));
    ASSERT_NE(page()->data, nullptr);
  }
  static cdp_page_inst* page() { return ctx()->top; }
  static cdp_map_trfc_data* data() { return static_cast<cdp_map_trfc_data*>(page()->data); }
  static const cdp_skey_row& skey_row(uint8_t r) { return static_cast<const cdp_skey_row*>(page()->skey_rows)[r]; }
  static void to_page(uint16_t op, uint16_t word8) {
    cdp_msg m;
    memset(&m, 0, sizeof m);
    m.op = op;
    m.page = cdp_main_page_ref(page());
    memcpy(m.data, &word8, 2);
    queue(&m, sizeof m);
    run();
  }
  static void update() { to_page(CDP_OP_UPDATE, 0); }
  static constexpr uint16_t MUTE_PKT = 513;
  // The levels written to discrete output 50: packet sends to I/O process C (task 27).
  static std::vector<uint8_t> mute_writes() {
    std::vector<uint8_t> v;
    for (const kf::sent& m : kf::sends())
      if (m.to == 27 && m.op() == 0x8000 && m.data.size() > 16 && (m.data[10] | m.data[11] << 8) == MUTE_PKT)
        v.push_back(m.data[16]);
    return v;
  }
  // The refresh requests sent to the map task, with their causes.
  static std::vector<uint8_t> refreshes() {
    std::vector<uint8_t> causes;
    for (const kf::sent& m : kf::sends())
      if (m.to == 33 && m.op() == 0x8008 && m.data.size() > 4) causes.push_back(m.data[4]);
    return causes;
  }
};

TEST_F(Trfc, ThreeMutePressesGiveThreeSeparatePulses) {
  // Discrete output 50 (the traffic aural mute) is I/O process C's packet 513 on this side.
  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_C, {{MUTE_PKT, 1}}), nullptr);
  kf::iop_store_pkt(kf::IOP_STORE_C, MUTE_PKT, {0});   // its slot holds one byte
  traffic(0, 3, 3);
  open_page();
  for (int i = 0; i < 3; ++i) to_page(0x805D, ROW_MUTE);
  EXPECT_EQ(skey_row(ROW_MUTE).state, 0);
  std::vector<uint8_t> levels, written;
  for (int i = 0; i < 8; ++i) {
    kf::clear_sends();
    update();
    levels.push_back(data()->mute_pulse);
    for (uint8_t v : mute_writes()) written.push_back(v);
  }
  EXPECT_EQ(levels, (std::vector<uint8_t>{1, 0, 1, 0, 1, 0, 0, 0}));
  EXPECT_EQ(written, (std::vector<uint8_t>{1, 0, 1, 0, 1, 0, 0, 0})) << "one write of output 50 every update";
  // In another mode the presses are counted and wait.
  traffic(1, 3, 3);
  open_page();
  to_page(0x805D, ROW_MUTE);
  kf::clear_sends();
  update();
  update();
  EXPECT_EQ(data()->mute_pulse, 0);
  EXPECT_EQ(data()->mute_pend, 1);
  EXPECT_TRUE(mute_writes().empty()) << "output 50 is written in source mode 0 with system state 3 only";
}

// The menu's items in their texts: the mode item while operating and on standby, the test and
// the altitude modes.
TEST_F(Trfc, TheMenuShowsItsTexts) {
  traffic(0, 0, 0);
  open_page();
  const auto text = [](int i) {
    const char* t = TXT_get_string(page()->menu_def->txt[i]);
    return std::string(t ? t : "");
  };
  EXPECT_EQ(text(1), "Standby Mode");
  EXPECT_EQ(text(3), "Test Mode");
  EXPECT_EQ(text(4), "Below");
  EXPECT_EQ(text(5), "Normal");
  EXPECT_EQ(text(6), "Above");
  EXPECT_EQ(text(7), "Unrestricted");
  to_page(0x805D, ROW_STANDBY);
  EXPECT_EQ(text(1), "Operate Mode");
}

TEST_F(Trfc, ReportsFlipNoSoftkeyWithinTwoSecondsOfACommand) {
  traffic(0, 0, 0);
  open_page();
  EXPECT_EQ(skey_row(ROW_OPERATE).sel, 1);
  kf::clear_sends();
  to_page(0x805D, ROW_STANDBY);
  EXPECT_EQ(refreshes(), std::vector<uint8_t>{8}) << "a refresh after the mode command";
  EXPECT_EQ(skey_row(ROW_STANDBY).sel, 1);
  EXPECT_EQ(page()->menu_def->txt[1], 3022) << "Operate Mode offered";
  // The traffic system still reports operating.
  kf::set_ms(kf::ms() + 1500);
  update();
  EXPECT_EQ(skey_row(ROW_STANDBY).sel, 1);
  EXPECT_EQ(skey_row(ROW_OPERATE).sel, 0);
  kf::set_ms(kf::ms() + 1000);
  update();
  EXPECT_EQ(skey_row(ROW_OPERATE).sel, 1) << "the report decides again";
  EXPECT_EQ(skey_row(ROW_STANDBY).sel, 0);
  // Operate and test each refresh the map too.
  tcas[30] = 3;
  update();
  to_page(0x804D, 1);
  to_page(0x805D, ROW_TEST);
  EXPECT_EQ(refreshes(), (std::vector<uint8_t>{8, 8, 8}));
  EXPECT_EQ(skey_row(ROW_TEST).sel, 1);
}

TEST_F(Trfc, ASystemStateAboveFiveReadsTheStoredOne) {
  kf::reg_set(10017, {3});
  traffic(0, 7, 3);
  open_page();
  EXPECT_EQ(data()->sys_state, 3);
  update();
  EXPECT_EQ(data()->sys_state, 3);
  tcas[35] = 4;
  update();
  EXPECT_EQ(data()->sys_state, 4);
  EXPECT_EQ(kf::reg_get(10017), kf::bytes{4}) << "a new state is stored";
  // A stored byte above 8 reads as the page's own value.
  kf::reg_set(10017, {200});
  tcas[35] = 9;   // the client gives 8: above 5
  update();
  EXPECT_EQ(data()->sys_state, 4);
}

// With the client's state above 5 the page takes the stored one, 0 to 8; a stored byte above 8
// reads as the default, the client's own state.
TEST_F(Trfc, AStoredSystemStateAboveEightReadsAsTheDefault) {
  struct {
    uint8_t stored, want;
  } const rows[] = {{0, 0}, {4, 4}, {8, 8}, {9, 7}, {255, 7}};
  for (const auto& r : rows) {
    kf::reg_set(10017, {r.stored});
    traffic(0, 7, 3);
    open_page();
    EXPECT_EQ(data()->sys_state, r.want) << int{r.stored};
  }
}

TEST_F(Trfc, OperateReadsNormalInSourceModeZeroWithSystemStateTwo) {
  traffic(0, 2, 0);
  open_page();
  EXPECT_EQ(skey_row(ROW_OPERATE).label, 2949);
  EXPECT_EQ(skey_row(ROW_OPERATE).sel, 1);
  // Standby with the region flag clear offers "Normal Mode".
  to_page(0x805D, ROW_STANDBY);
  EXPECT_EQ(page()->menu_def->txt[1], 2950);
}

TEST_F(Trfc, AltitudeModesSelectTheirRowAndGreyTheirItem) {
  traffic(0, 0, 0, 1);
  open_page();
  EXPECT_EQ(skey_row(ROW_ABOVE).sel, 1);
  EXPECT_EQ(page()->menu_def->flags[6], 2);
  tcas[12] = 0;
  to_page(0x805D, ROW_NORMAL);
  EXPECT_EQ(skey_row(ROW_NORMAL).sel, 1);
  EXPECT_EQ(skey_row(ROW_ABOVE).sel, 0);
  EXPECT_EQ(page()->menu_def->flags[5], 2);
  // Another source mode: the altitude softkey is inert and its items hidden.
  traffic(1, 0, 0, 0);
  open_page();
  EXPECT_EQ(skey_row(57).state, 2);
  for (int i = 4; i <= 7; ++i) EXPECT_EQ(page()->menu_def->flags[i], 0) << i;
}

TEST_F(Trfc, TheNotAvailableMuteFlipsAndAStoredByteOutsideZeroAndOneReadsOff) {
  kf::reg_set(9106, {3});
  traffic(1, 0, 0);
  open_page();
  EXPECT_EQ(data()->tna_mute, 0);
  EXPECT_EQ(page()->menu_def->txt[2], 2956);
  to_page(0x805D, 56);
  EXPECT_EQ(data()->tna_mute, 1);
  EXPECT_EQ(page()->menu_def->txt[2], 2955);
  EXPECT_EQ(kf::reg_get(9106), kf::bytes{1});
}

}  // namespace
