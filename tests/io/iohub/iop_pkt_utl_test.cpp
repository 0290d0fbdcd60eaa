// The enabling passes on the kernel test double: the integrated units' port formats, the data
// concentrators' lists, demo mode and the integrated units' semaphore, on the packet stores of
// I/O processes B and C.
#include "iop_pkt_utl.h"

#include "fake_fixture.h"
#include "iohub_cnfg_mngr.h"
#include "iohub_fixture.h"
#include "iop_frmt_lists.h"
#include "iop_unit_cnfg_utl.h"

namespace {

using kf::bytes;

class pkt_utl_fx : public iohub_fx {
 protected:
  void SetUp() override {
    iohub_fx::SetUp();
    start_cnfg_mngr();
  }
  static void installed(uint32_t mask) {
    kf::reg_set(6005, {static_cast<uint8_t>(mask), static_cast<uint8_t>(mask >> 8), static_cast<uint8_t>(mask >> 16), 0});
  }
  static uint8_t en(hsdb_ctx* c, uint16_t id) { return c->enabled[iop_hsdb_lut(c, id)]; }
  // The pass over store C as I/O process C runs it, from cleared bytes.
  static void run_c_passes(hsdb_ctx* c, std::vector<uint8_t>& claimed) {
    memset(c->enabled, 0, c->row_cnt);
    claimed.assign(c->id_cnt, 0);
    const iop_pkt_utl_pass p = {c, claimed.data(), 1, cnfg_mngr_get_item_sts};
    iop_pkt_utl_enbl_dspl(&p);
    iop_pkt_utl_enbl_pxo(&p);
    iop_pkt_utl_enbl_qun(&p);
  }
};

TEST_F(pkt_utl_fx, Rs232Format2OfAnIntegratedUnitEnablesItsStoreBPacketsWithItem15) {
  installed(0x4 | 0x100);
  bytes pxo(2428, 0);
  pxo[728 + 4 * 3] = 2;   // RS-232 port 3 in_format 2
  kf::reg_set(6118, pxo);
  hsdb_ctx* b = start_b();
  EXPECT_EQ(1, en(b, 114));
  EXPECT_EQ(1, en(b, 113));
  cnfg_mngr_set_item_sts(15, 0);
  iohub_b_pkt_cnfg_chgd();
  EXPECT_EQ(0, en(b, 114));
  EXPECT_EQ(0, en(b, 113));
  // Store C: nothing of the format.
  hsdb_ctx* c = start_c();
  std::vector<uint8_t> claimed;
  run_c_passes(c, claimed);
  const bytes with(c->enabled, c->enabled + c->row_cnt);
  kf::reg_set(6118, bytes(2428, 0));
  run_c_passes(c, claimed);
  EXPECT_EQ(with, bytes(c->enabled, c->enabled + c->row_cnt));
}

// An installed integrated unit's configuration packets are active on store B, so that a record
// can be sent to it and its reports taken; those of a unit not installed stay inactive.
TEST_F(pkt_utl_fx, AnInstalledIntegratedUnitsConfigurationPacketsAreActive) {
  installed(0x4 | 0x100);
  kf::reg_set(6118, bytes(2428, 0));
  hsdb_ctx* b = start_b();
  for (uint16_t id : {6, 7, 8, 134, 135, 136, 137}) EXPECT_EQ(1, en(b, id)) << id;
  for (uint16_t id : {9, 10, 11, 138, 139, 140, 141}) EXPECT_EQ(0, en(b, id)) << id;
  cnfg_mngr_set_item_sts(6, 0);   // the unit's configuration item
  iohub_b_pkt_cnfg_chgd();
  EXPECT_EQ(0, en(b, 8)) << "the base list follows the unit's configuration item";
}

TEST_F(pkt_utl_fx, InDemoModeAnIntegratedUnitCountsAsInstalled) {
  bytes pxo(2428, 0);
  pxo[728] = 3;   // RS-232 port 0 in_format 3: 116, 115
  kf::reg_set(6118, pxo);
  installed(0x4);
  hsdb_ctx* b = start_b();
  EXPECT_EQ(0, en(b, 116));
  set_mode(4);
  iohub_b_pkt_cnfg_chgd();
  EXPECT_EQ(1, en(b, 116));
  EXPECT_EQ(1, en(b, 115));
}

TEST_F(pkt_utl_fx, ConcentratorPortListsIgnoreItsItemWhileItsBaseListFollowsIt) {
  installed(0x4 | 0x1000);
  bytes qun(1024, 0);
  qun[880] = 1;                  // RS-485 port 0 in_format 1: 72, 70 in store B
  utl_put_le16(&qun[160 + 2], 1);   // discrete input 0: function 1, packet 58 of store C
  kf::reg_set(6280, qun);
  cnfg_mngr_set_item_sts(25, 0);
  hsdb_ctx* b = start_b();
  EXPECT_EQ(1, en(b, 72));
  EXPECT_EQ(1, en(b, 70));
  for (uint16_t id : {218, 219, 220, 224, 226, 228}) EXPECT_EQ(0, en(b, id)) << id;
  hsdb_ctx* c = start_c();
  std::vector<uint8_t> claimed;
  run_c_passes(c, claimed);
  EXPECT_EQ(0, en(c, 58)) << "the discrete follows the item";
  EXPECT_EQ(0, en(c, 36)) << "the base list follows the item";
  EXPECT_EQ(1, en(c, 751)) << "the port list is applied with 1";
  cnfg_mngr_set_item_sts(25, 1);
  iohub_b_pkt_cnfg_chgd();
  for (uint16_t id : {218, 219, 220, 224, 226, 228}) EXPECT_EQ(1, en(b, id)) << id;
  run_c_passes(c, claimed);
  EXPECT_EQ(1, en(c, 58));
  EXPECT_EQ(1, en(c, 36));
}

TEST_F(pkt_utl_fx, BusyIntegratedUnitRecordsEndThePassWithAReport) {
  installed(0x4 | 0x100 | 0x200);
  bytes pxo(2428, 0);
  pxo[728] = 2;
  kf::reg_set(6118, pxo);
  kf::reg_set(6119, pxo);
  kf::smphr_hold(16, 30);
  hsdb_ctx* b = start_b();
  EXPECT_EQ(0, en(b, 114));
  size_t n = 0;
  for (const HWM_err_rprt_type& l : kf::logs()) n += l.line_nmbr == 1066 && rec_file(l) == "iop_pkt_utl";
  EXPECT_EQ(1u, n) << "one report: the pass ends at the first unit";
  kf::smphr_hold(16, -1);
  iohub_b_pkt_cnfg_chgd();
  EXPECT_EQ(1, en(b, 114));
}

TEST(pxo_frmt, FormatCodesAndItems) {
  EXPECT_EQ(8, iop_pxo_frmt_rs232_baud(2));
  EXPECT_EQ(2, iop_pxo_frmt_rs232_kind(2));
  EXPECT_EQ(1, iop_pxo_frmt_rs232_parity(19));
  EXPECT_EQ(13, iop_pxo_frmt_rs485_baud(10));
  EXPECT_EQ(6, iop_pxo_frmt_rs485_baud(5));
  EXPECT_EQ(11, iop_qun_frmt_rs485_baud(6));
  const struct {
    uint32_t f, a429, family, rs485;
  } rows[] = {{1, 27, 27, 12}, {2, 28, 15, 13}, {3, 15, 16, 14}, {4, 16, 30, 29}, {5, 30, 10, 30},
              {8, 30, 8, 30},  {12, 30, 11, 30}, {14, 30, 28, 30}, {15, 30, 9, 30}, {0, 30, 30, 30}};
  for (const auto& r : rows) {
    EXPECT_EQ(r.a429, iop_pxo_frmt_a429_item(r.f)) << r.f;
    EXPECT_EQ(r.family, iop_pxo_frmt_family(r.f)) << r.f;
    EXPECT_EQ(r.rs485, iop_pxo_frmt_rs485_item(r.f)) << r.f;
  }
  EXPECT_EQ(nullptr, iop_qun_frmt_base_list(0, 4));
  EXPECT_EQ(nullptr, iop_pxo_frmt_anlg_out_list(0, 11, 0));
  EXPECT_EQ(nullptr, iop_pxo_frmt_rs485_list(2, 4, 0));
}

TEST_F(pkt_utl_fx, RemoteLinksAndConcentratorQuestions) {
  const uint32_t lnk_chnl[][2] = {{2, 0}, {3, 1}, {4, 2}, {5, 3}, {8, 4}, {9, 4}};
  for (const auto& r : lnk_chnl) EXPECT_EQ(r[1], iop_232_rmt_chnl_of_lnk(r[0])) << r[0];
  for (uint32_t ch = 0; ch < 4; ++ch) EXPECT_EQ(ch, iop_232_rmt_chnl_of_lnk(iop_232_rmt_lnk_of_chnl(ch)));
  EXPECT_EQ(8u, iop_232_rmt_lnk_of_chnl(4));
  EXPECT_EQ(25u, iop_qun_data_unit_item(0));
  EXPECT_EQ(26u, iop_qun_data_unit_item(1));
  EXPECT_EQ(0x2000u, iop_qun_data_unit_bit(1));
  EXPECT_EQ(6u, iop_qun_frmt_row(6));
  hsdb_ctx* b = start_b();
  uint8_t sts[16] = {};
  EXPECT_FALSE(iop_232_rmt_get_sts(1, sts));
  const bytes trv = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  iop_hsdb_put(b, 41, 1, trv.data(), kf::ms());
  ASSERT_TRUE(iop_232_rmt_get_sts(3, sts));
  EXPECT_EQ(bytes(sts, sts + 16), trv);
  EXPECT_FALSE(iop_232_rmt_get_sts(4, sts));
  EXPECT_TRUE(kf::kills().empty());
  iop_qun_frmt_row(7);
  EXPECT_EQ(1u, kf::kills().size()) << "a format beyond the table is fatal";
}

// An installed display's discrete input (its unit record's function code) makes the function's
// packet active with the display's configuration item; a display that is not installed, or a
// record naming no function, makes nothing active.
TEST_F(pkt_utl_fx, AnInstalledDisplaysDiscreteInputFollowsItsConfigurationItem) {
  constexpr uint16_t PFD1_REC = 6095, DOOR_FN = 1, DOOR_PKT = 58;   // EAU_AC_DOOR_EXT in store C
  hsdb_ctx* c = start_c();
  std::vector<uint8_t> claimed;
  auto record = [](uint16_t fn) {
    bytes rec(24, 0);
    utl_put_le16(&rec[22], fn);
    kf::reg_set(PFD1_REC, rec);
  };
  installed(0x4 | 0x1);
  record(0);
  run_c_passes(c, claimed);
  ASSERT_EQ(0, en(c, DOOR_PKT)) << "no list of the installation makes it active";
  record(DOOR_FN);
  run_c_passes(c, claimed);
  EXPECT_EQ(1, en(c, DOOR_PKT));
  cnfg_mngr_set_item_sts(4, 0);   // PFD 1's configuration item
  run_c_passes(c, claimed);
  EXPECT_EQ(0, en(c, DOOR_PKT));
  cnfg_mngr_set_item_sts(4, 1);
  installed(0x4);
  run_c_passes(c, claimed);
  EXPECT_EQ(0, en(c, DOOR_PKT)) << "PFD 1 not installed";
}

}  // namespace
