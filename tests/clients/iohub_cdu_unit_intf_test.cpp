// The display units, their link entries, and the configuration questions about the integrated
// units and data concentrators, read from the stored records in the registry.
#include "iohub_cdu_unit_intf.h"

#include <gtest/gtest.h>

#include <string>

#include "fake_fixture.h"
#include "iop_232_rmt_intf.h"
#include "tsk_pvg.h"

namespace {

class DisplayUnits : public FakeKernelTest {
 protected:
  static void set_lru(uint32_t lru) { kf::var_set(35, &lru, sizeof lru); }
  // The 24-byte display-unit record with its two link entries.
  static void set_links(uint32_t tag, uint8_t a0, uint8_t a1, uint8_t b0, uint8_t b1) {
    kf::bytes r(24, 0);
    r[12] = a0, r[13] = a1, r[16] = b0, r[17] = b1;
    kf::reg_set(tag, r);
  }
};

TEST_F(DisplayUnits, ThisDisplayIsFoundFromItsLru) {
  const struct {
    uint32_t lru;
    int32_t unit;
  } rows[] = {{1, IOHUB_CDU_PFD1}, {2, IOHUB_CDU_PFD2}, {4, IOHUB_CDU_MFD1}};
  for (const auto& r : rows) {
    set_lru(r.lru);
    EXPECT_EQ(iohub_cdu_unit_get_own(), r.unit) << r.lru;
  }
  EXPECT_TRUE(kf::kills().empty());
  set_lru(8);   // MFD2 is no display of this system
  EXPECT_EQ(iohub_cdu_unit_get_own(), 3);
  ASSERT_EQ(kf::kills().size(), 1u);
  EXPECT_EQ(rec_file(kf::kills()[0].rec), "iohub_cdu_unit_intf");
  EXPECT_EQ(kf::kills()[0].rec.line_nmbr, 807u);
}

TEST_F(DisplayUnits, TheUnitTableAndItsFailureValues) {
  const uint32_t cols[3][4] = {{3, 74, 4, 13}, {4, 73, 1, 12}, {5, 75, 2, 14}};
  for (int32_t u = 0; u < 3; ++u) {
    EXPECT_EQ(iohub_cdu_unit_to_iop_id(u), cols[u][0]);
    EXPECT_EQ(iohub_cdu_unit_to_alt_id(u), cols[u][1]);
    EXPECT_EQ(iohub_cdu_unit_to_lru_ofst(u), cols[u][2]);
    EXPECT_EQ(iohub_cdu_unit_to_port_id(u), cols[u][3]);
    EXPECT_EQ(iohub_cdu_unit_from_iop_id(cols[u][0]), u);
  }
  EXPECT_TRUE(kf::logs().empty());
  EXPECT_EQ(iohub_cdu_unit_to_iop_id(3), 30u);
  EXPECT_EQ(iohub_cdu_unit_to_alt_id(-1), 0u);
  EXPECT_EQ(iohub_cdu_unit_to_lru_ofst(3), 0u);
  EXPECT_EQ(iohub_cdu_unit_to_port_id(7), 0u);
  EXPECT_EQ(iohub_cdu_unit_from_iop_id(6), 3);
  ASSERT_EQ(kf::logs().size(), 5u);
  const uint32_t lines[] = {412, 467, 522, 577, 632};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(rec_file(kf::logs()[i]), "iohub_cdu_unit_intf");
    EXPECT_EQ(kf::logs()[i].line_nmbr, lines[i]);
  }
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(DisplayUnits, LinkEntriesOfEachDisplay) {
  set_links(6096, 2, 4, 4, 6);   // MFD1: code 4 in both entries
  set_links(6095, 1, 1, 3, 5);   // PFD1
  set_links(6097, 7, 8, 0, 0);   // PFD2: the first entry is unusable (second code 8)
  EXPECT_EQ(iohub_cnfg_get_unit_lnk_idx(0, 4), 0u);
  EXPECT_EQ(iohub_cnfg_get_unit_lnk_idx(0, 6), 1u);
  EXPECT_EQ(iohub_cnfg_get_unit_lnk_idx(0, 5), 2u);
  EXPECT_EQ(iohub_cnfg_get_unit_lnk_idx(1, 5), 1u);
  EXPECT_TRUE(iohub_cnfg_unit_has_lnk(1, 3));
  EXPECT_FALSE(iohub_cnfg_unit_has_lnk(1, 2));
  EXPECT_FALSE(iohub_cnfg_unit_has_lnk(2, 7));
  EXPECT_FALSE(iohub_cnfg_unit_has_lnk(3, 2));
  EXPECT_TRUE(iohub_cnfg_is_lnk_cnfgd(5));
  EXPECT_TRUE(iohub_cnfg_is_lnk_cnfgd(6));
  EXPECT_FALSE(iohub_cnfg_is_lnk_cnfgd(7));
}

TEST_F(DisplayUnits, TheRemoteUnitsChannelFollowsTheirLinks) {
  EXPECT_EQ(iop_232_rmt_get_chnl(20), 0u);
  EXPECT_EQ(iop_232_rmt_get_chnl(21), 1u);
  set_links(6095, 4, 0, 0, 0);
  EXPECT_EQ(iop_232_rmt_get_chnl(20), 2u);
  EXPECT_EQ(iop_232_rmt_get_chnl(21), 1u);
  set_links(6097, 0, 0, 1, 5);
  EXPECT_EQ(iop_232_rmt_get_chnl(21), 3u);
  EXPECT_EQ(iop_232_rmt_get_chnl(19), 4u);
  EXPECT_EQ(iop_232_rmt_get_chnl(22), 4u);
}

class UnitConfig : public FakeKernelTest {
 protected:
  // Integrated unit records: port formats (byte 1 of the 4-byte rows at 24), connected unit
  // types (bytes 0 and 1 of the rows at 728), the second list (8-byte rows at 760) and the two
  // slot rows (16-byte rows at 800).
  static kf::bytes pxo() { return kf::bytes(2428, 0xEE); }
  static void port(kf::bytes& r, int row, uint8_t fmt) { r[24 + 4 * row + 1] = fmt; }
  static void cnctd(kf::bytes& r, int row, uint8_t a, uint8_t b) { r[728 + 4 * row] = a, r[728 + 4 * row + 1] = b; }
  static void cnctd_b(kf::bytes& r, int row, uint8_t a) { r[760 + 8 * row + 1] = a; }
  static void slot(kf::bytes& r, int row, uint8_t a) { r[800 + 16 * row] = a; }
};

TEST_F(UnitConfig, QuestionsAboutTheIntegratedUnits) {
  kf::bytes u0 = pxo(), u1 = pxo();
  port(u0, 3, 28);
  u0[24 + 4 * 5] = 0x42;
  port(u1, 10, 10);
  cnctd(u0, 0, 5, 6);
  cnctd(u1, 7, 9, 17);
  cnctd_b(u1, 4, 21);
  slot(u1, 1, 3);
  kf::reg_set(6118, u0);
  kf::reg_set(6119, u1);
  // Rows hold the values they were given; the bytes around them (0xEE) match nothing.
  EXPECT_TRUE(iohub_cnfg_unit_port_fmt_used(0, 28));
  EXPECT_FALSE(iohub_cnfg_unit_port_fmt_used(0, 29));
  EXPECT_FALSE(iohub_cnfg_unit_port_fmt_used(1, 28));
  EXPECT_TRUE(iohub_cnfg_is_port_fmt_used(28));
  EXPECT_TRUE(iohub_cnfg_is_port_fmt_used(10));
  EXPECT_FALSE(iohub_cnfg_is_port_fmt_used(0x42));   // byte 0 of a port row is not its format
  EXPECT_TRUE(iohub_cnfg_unit_type_cnctd(0, 6));
  EXPECT_TRUE(iohub_cnfg_is_unit_type_cnctd(17));
  EXPECT_FALSE(iohub_cnfg_is_unit_type_cnctd(21));
  EXPECT_TRUE(iohub_cnfg_is_unit_type_cnctd_b(21));
  EXPECT_FALSE(iohub_cnfg_is_unit_type_cnctd_b(17));
  EXPECT_TRUE(iohub_is_unit_type_cnfgd(1, 3));
  EXPECT_FALSE(iohub_is_unit_type_cnfgd(0, 3));
  EXPECT_FALSE(iohub_cnfg_unit_type_cnctd(2, 6));
  EXPECT_TRUE(iohub_cnfg_is_unit_grp_cnctd());
  EXPECT_TRUE(iohub_cnfg_is_unit_grp_cnctd_fwd());
  // Semaphore 16 is free again after every question.
  EXPECT_EQ(kf::smphr_holder(16), -1);
}

TEST_F(UnitConfig, TheUnitGroupIsTypes7_13_17OrPortFormat10) {
  const struct {
    uint8_t type, fmt;
    bool want;
  } cases[] = {{7, 0xEE, true}, {13, 0xEE, true}, {17, 0xEE, true}, {8, 0xEE, false}, {8, 10, true}};
  for (const auto& c : cases) {
    kf::bytes u = pxo();
    cnctd(u, 2, c.type, 0xEE);
    port(u, 0, c.fmt);
    kf::reg_set(6119, u);
    EXPECT_EQ(iohub_cnfg_is_unit_grp_cnctd(), c.want) << int(c.type) << " " << int(c.fmt);
  }
}

TEST_F(UnitConfig, AConcentratorsChannelFormats) {
  kf::bytes q(1024, 0xEE);
  q[39 * 4 + 1] = 20;   // channel 56, the last row
  kf::reg_set(6281, q);
  EXPECT_TRUE(iohub_cnfg_qun_fmt_used(1, 20));
  EXPECT_FALSE(iohub_cnfg_qun_fmt_used(0, 20));
  EXPECT_FALSE(iohub_cnfg_qun_fmt_used(2, 20));
}

TEST_F(UnitConfig, ARecordThatCannotBeReadAnswersFalseNotFromItsZeros) {
  // Without stored records the zeroed work records would match type and format 0.
  EXPECT_FALSE(iohub_cnfg_is_port_fmt_used(0));
  EXPECT_FALSE(iohub_cnfg_is_unit_type_cnctd(0));
  EXPECT_FALSE(iohub_cnfg_is_unit_type_cnctd_b(0));
  EXPECT_FALSE(iohub_is_unit_type_cnfgd(0, 0));
  EXPECT_FALSE(iohub_cnfg_qun_fmt_used(0, 0));
  // A record read that fails leaves no trace of an earlier one.
  kf::bytes u = pxo();
  port(u, 0, 4);
  kf::reg_set(6118, u);
  EXPECT_TRUE(iohub_cnfg_unit_port_fmt_used(0, 4));
  kf::reg_inject_read(6118, ERR_INVAL);
  EXPECT_FALSE(iohub_cnfg_unit_port_fmt_used(0, 4));
}

TEST_F(UnitConfig, NothingIsReadWhileAnotherTaskHoldsTheWorkRecords) {
  kf::bytes u = pxo();
  port(u, 0, 4);
  kf::reg_set(6118, u);
  kf::set_caller(10);
  ASSERT_EQ(TSK_pvg_reserve_smphr(16, 0), 0u);
  kf::set_caller(9);
  EXPECT_FALSE(iohub_cnfg_unit_port_fmt_used(0, 4));
  EXPECT_EQ(kf::smphr_holder(16), 10);
  kf::set_caller(10);
  TSK_pvg_release_smphr(16);
  kf::set_caller(9);
  EXPECT_TRUE(iohub_cnfg_unit_port_fmt_used(0, 4));
}

}  // namespace
