// Hardware registers: the host settings behind them, the general-purpose outputs of the
// control register by unit model, and the configuration module's identification value.
#include "hwm_regs_fixture.h"

using namespace hwtest;

TEST_F(HwTest, RegistersReadTheHostSettingsLowBytes) {
  // Settings wider than a byte show the cut: 0x1234 comes back as 0x34 and 0x2FF as 0xFF.
  // Registers 3 to 6 are expected to read 0.
  g_rqst[16] = 0x1234;   // unit model
  g_rqst[19] = 0x101;    // demo
  g_rqst[20] = 7;
  g_rqst[21] = 0x2FF;
  g_rqst[25] = 3;
  g_rqst[22] = 1;
  struct {
    uint32_t reg;
    int32_t want;
  } const cases[] = {{0, 0x34}, {1, 1}, {2, 1}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {12, 7}, {13, 0xFF}, {14, 3}, {17, 1}};
  for (const auto& c : cases) EXPECT_EQ(call([&] { return HWM_pvg_read_reg(c.reg); }), c.want) << "register " << c.reg;
}

TEST_F(HwTest, SystemIdentifierTakesOneBitFromEachOfThreeSettings) {
  // Setting 29 gives bit 0, setting 30 bit 1 and setting 31 bit 2. Only the lowest bit of a
  // setting counts, not whether it is nonzero: in the last row 2 adds nothing and 3 adds 4, so the
  // result is 4.
  struct {
    uint32_t r29, r30, r31;
    int32_t want;
  } const cases[] = {{0, 0, 0, 0}, {1, 0, 0, 1}, {0, 1, 0, 2}, {0, 0, 1, 4}, {1, 1, 1, 7}, {2, 0, 3, 4}};
  for (const auto& c : cases) {
    g_rqst[29] = c.r29;
    g_rqst[30] = c.r30;
    g_rqst[31] = c.r31;
    EXPECT_EQ(call([] { return HWM_pvg_read_reg(HWM_REG_SYS_ID); }), c.want);
  }
}

TEST_F(HwTest, OutputsOfAClassAUnitStopAtTheFirst) {
  hwm_set_unit_model(18);
  EXPECT_EQ(HWM_pvg_out_reg_cnt(), 1u);
  // With one output only register 7 can be set. Register 9 must be refused before the control
  // register changes, which the next check proves.
  EXPECT_EQ(call([] { return HWM_pvg_set_reg(9, 1); }), ERR_INVAL);
  EXPECT_EQ(hwm_ctrl_reg(), 0);
  EXPECT_EQ(call([] { return HWM_pvg_set_reg(7, 1); }), 0);
  EXPECT_EQ(hwm_ctrl_reg(), 0x8000);
  EXPECT_EQ(call([] { return HWM_pvg_read_reg(7); }), 1);
}

TEST_F(HwTest, OutputsSetAndClearTheirControlRegisterBits) {
  hwm_set_unit_model(33);
  EXPECT_EQ(HWM_pvg_out_reg_cnt(), 5u);
  // Two bits that belong to no output are set first, so that the checks below catch a write that
  // replaces the whole register instead of changing one bit.
  hwm_ctrl_reg_modify(0, HWM_CTRL_ANLG_MUX | HWM_CTRL_ANLG_OUT_01);
  EXPECT_EQ(call([] { return HWM_pvg_set_reg(9, 1); }), 0);
  EXPECT_EQ(hwm_ctrl_reg(), 0x2000 | HWM_CTRL_ANLG_MUX | HWM_CTRL_ANLG_OUT_01);
  // Any nonzero value switches an output on, and it reads back as 1, not as the 5 written.
  EXPECT_EQ(call([] { return HWM_pvg_set_reg(11, 5); }), 0);
  for (uint32_t r = 7; r <= 11; ++r)
    EXPECT_EQ(call([&] { return HWM_pvg_read_reg(r); }), r == 9 || r == 11 ? 1 : 0) << "register " << r;
  EXPECT_EQ(call([] { return HWM_pvg_set_reg(9, 0); }), 0);
  EXPECT_EQ(hwm_ctrl_reg(), 0x0800 | HWM_CTRL_ANLG_MUX | HWM_CTRL_ANLG_OUT_01) << "other bits are kept";
  hwm_rgn_reset();
  EXPECT_EQ(hwm_ctrl_reg(), 0) << "cleared at boot";
}

TEST_F(HwTest, ABlankConfigurationModuleTakesTheIdentifierOnce) {
  EXPECT_EQ(call([] { return HWM_pvg_read_reg(HWM_REG_CFG_ID); }), -1) << "blank module";
  // -1 is what a read answers when there is no identifier, so it cannot be stored as one.
  EXPECT_EQ(call([] { return hwm_cfg_id_write(-1); }), ERR_INVAL);
  EXPECT_EQ(call([] { return hwm_cfg_id_write(0x12345678); }), 8);
  EXPECT_EQ(call([] { return HWM_pvg_read_reg(HWM_REG_CFG_ID); }), 0x12345678);
  // The block is the last 8 bytes of the 64 KB device: the identifier with its low byte first, a
  // zero byte, the length byte 6 and a two-byte CRC. Running the CRC over all 8 bytes, its own
  // included, leaves 0.
  std::string rec = raw("/dev/eeprom0").substr(0xFFF8, 8);
  EXPECT_EQ(rec.substr(0, 6), std::string("\x78\x56\x34\x12\x00\x06", 6));
  EXPECT_EQ(utl_crc16(rec.data(), 8, 0xFFFF, 0), 0);
  EXPECT_EQ(call([] { return hwm_cfg_id_write(5); }), ERR_INVAL) << "no longer blank";
  // A damaged block reads as absent.
  poke("/dev/eeprom0", 0xFFF9, "\x57");
  EXPECT_EQ(call([] { return HWM_pvg_read_reg(HWM_REG_CFG_ID); }), -1);
  // A length byte beyond the block is absent too.
  poke("/dev/eeprom0", 0xFFFD, "\x5F");
  EXPECT_EQ(call([] { return HWM_pvg_read_reg(HWM_REG_CFG_ID); }), -1);
}

TEST_F(HwTest, ErasedModuleBytesAlsoCountAsBlank) {
  // The fill covers the whole block, identifier and CRC alike.
  poke("/dev/eeprom0", 0xFFF8, std::string(8, '\xFF'));
  EXPECT_EQ(call([] { return hwm_cfg_id_write(-2); }), 8);
  EXPECT_EQ(call([] { return HWM_pvg_read_reg(HWM_REG_CFG_ID); }), -2);
}

class HwNoModuleTest : public HwTest {
 protected:
  void SetUp() override {
    // Must be set before the base SetUp runs, as that is where the flag decides whether the device
    // file is made.
    with_eeprom_ = false;
    HwTest::SetUp();
  }
};

TEST_F(HwNoModuleTest, WithoutTheModuleTheIdentifierCannotBeWritten) {
  // A read gives -1 both here and for a blank module; only the write's ERR_NOENT tells that the
  // module is absent.
  EXPECT_EQ(call([] { return HWM_pvg_read_reg(HWM_REG_CFG_ID); }), -1);
  EXPECT_EQ(call([] { return hwm_cfg_id_write(9); }), ERR_NOENT);
}
