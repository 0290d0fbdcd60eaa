// The weather radar's configuration product on the kernel test double: the file over the merged
// record, the chain through I/O process C's store with the display-owned bytes compared, the
// mode commands and which display sends them, the read-only request without a radar, and the
// radar coming back.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "iohub_cnfg_mngr.h"
#include "iohub_dru_cnfg.h"
#include "iohub_fixture.h"
#include "iop_unit_cnfg_intf.h"

namespace {

using kf::bytes;

// A record the validator takes: return bins 600, the trims, radar bytes elsewhere.
bytes dru_rec(uint16_t bins, int16_t pitch, int16_t roll, uint8_t radar = 0) {
  bytes r(60, 0);
  r[0] = radar;
  r[1] = radar;
  utl_put_le16(&r[2], bins);
  utl_put_le16(&r[4], static_cast<uint16_t>(pitch));
  utl_put_le16(&r[6], static_cast<uint16_t>(roll));
  for (size_t i = 28; i < 60; ++i) r[i] = static_cast<uint8_t>(radar + i);
  return r;
}

std::string file(const std::string& text) {
  FILE* f = fopen(kf::host_path("/dru.ini").c_str(), "wb");
  fwrite(text.data(), 1, text.size(), f);
  fclose(f);
  return "/dru.ini";
}

uint8_t state() { return cnfg_mngr_rgn_get()->state; }

class DruCnfg : public iohub_fx {
 protected:
  void SetUp() override {
    iohub_fx::SetUp();
    start_cnfg_mngr();
    c = start_c();
    enable(c, {0, 206, 208, 292, 293, 294});
    start_b();
    iohub_dru_cnfg_init();
    kf::clear_sends();
  }
  // The packets handed to I/O process C as {id, data}, and the ids asked to be sent to the radar.
  static std::vector<std::pair<uint16_t, bytes>> c_pkts() {
    std::vector<std::pair<uint16_t, bytes>> v;
    for (const kf::sent& s : kf::sends()) {
      if (s.to != IOP_TSK_C || s.op() != IOP_MSG_PKT || s.data.size() < 16) continue;
      const uint16_t len = utl_get_le16(&s.data[8]);
      v.push_back({utl_get_le16(&s.data[10]), bytes(s.data.begin() + 16, s.data.begin() + 16 + len)});
    }
    return v;
  }
  static std::vector<uint32_t> sys_cmds() {
    std::vector<uint32_t> v;
    for (const auto& p : c_pkts())
      if (p.first == DRU_C_SYS_CMD) v.push_back(utl_get_le32(p.second.data()));
    return v;
  }
  // I/O process C takes the packets handed to it.
  void deliver() {
    for (const kf::sent& s : kf::sends())
      if (s.to == IOP_TSK_C && s.op() == IOP_MSG_PKT) iop_hsdb_put_msg(c, s.data.data());
    kf::clear_sends();
  }
  void report(const bytes& r) { iop_hsdb_put(c, DRU_C_CFG_ACT, 1, r.data(), kf::ms()); }
  static void present(uint32_t bits) { kf::var_set(25, &bits, 4); }
  uint8_t step() {
    const cnfg_mngr_rgn* r = cnfg_mngr_rgn_get();
    switch (r->state) {
      case CNFG_ST_LOAD: return iohub_dru_load(19, reinterpret_cast<const char*>(r->data));
      case CNFG_ST_APPLY: return iohub_dru_send(19, r->side, r->cnfg_type, r->item_sel, r->data, r->data_len);
      case CNFG_ST_RQST: return iohub_dru_rqst(19, r->cnfg_type, r->item_sel);
      case CNFG_ST_WAIT: return iohub_dru_wait(19, r->side, r->cnfg_type, r->item_sel);
      case CNFG_ST_VERIFY: return iohub_dru_verify(19, r->cnfg_type, r->item_sel);
      case CNFG_ST_STORE: return iohub_dru_store(19, r->side, r->cnfg_type, r->item_sel, r->data, r->data_len);
      default: return 0;
    }
  }
  hsdb_ctx* c = nullptr;
};

TEST_F(DruCnfg, AFileWithOnlyThePitchTrimChangesBytesFourAndFive) {
  kf::reg_set(DRU_CNFG_TAG, dru_rec(700, 11, 22, 0));
  report(dru_rec(800, 33, 44, 5));
  const std::string f = file("[DRU]\npitch_trim=-7\n");
  const uint8_t sel[3] = {};
  cnfg_mngr_start_rqst(1, 19, 0, 11, sel, reinterpret_cast<const uint8_t*>(f.c_str()),
                       static_cast<uint32_t>(f.size() + 1));
  ASSERT_EQ(1, step());
  ASSERT_EQ(CNFG_ST_APPLY, state());
  const bytes blk(cnfg_mngr_rgn_get()->data, cnfg_mngr_rgn_get()->data + 64);
  EXPECT_EQ(1u, utl_get_le32(blk.data()));
  bytes want = dru_rec(800, -7, 22, 5);   // bins from the report, roll from the stored record
  EXPECT_EQ(want, bytes(blk.begin() + 4, blk.end()));
  // No key of the product, or a value that does not convert: FAILED.
  for (const char* t : {"[DRU]\nother=1\n", "[DRU]\nroll_trim=x\n"}) {
    const std::string g = file(t);
    cnfg_mngr_start_rqst(1, 19, 0, 11, sel, reinterpret_cast<const uint8_t*>(g.c_str()),
                         static_cast<uint32_t>(g.size() + 1));
    EXPECT_EQ(0, step());
    EXPECT_EQ(CNFG_ST_FAILED, state()) << t;
  }
}

TEST_F(DruCnfg, TheChainComparesOnlyTheDisplayOwnedBytesAndStoresTheRecord) {
  present(0x1 | 0x400);
  set_unit(1);   // PFD 1
  kf::reg_set(DRU_CNFG_TAG, dru_rec(600, 1, 2));
  const bytes sent = dru_rec(600, 3, 4, 9);
  bytes blk(4, 0);
  blk[0] = 1;
  blk.insert(blk.end(), sent.begin(), sent.end());
  const uint8_t sel[3] = {};
  cnfg_mngr_start_rqst(3, 19, 0, 11, sel, blk.data(), 64);
  ASSERT_EQ(1, step());
  EXPECT_EQ(CNFG_ST_WAIT, state());
  EXPECT_EQ(std::vector<uint32_t>{3}, sys_cmds()) << "configuration mode first";
  bool set_sent = false;
  for (const auto& p : c_pkts()) set_sent |= p.first == DRU_C_CFG_SET && p.second == blk;
  EXPECT_TRUE(set_sent);
  // The radar reports its own bytes different: they never fail the comparison.
  report(dru_rec(600, 3, 4, 77));
  kf::set_ms(kf::ms() + 501);
  step();
  ASSERT_EQ(CNFG_ST_RQST, state());
  EXPECT_EQ(1, step());
  ASSERT_EQ(CNFG_ST_VERIFY, state());
  EXPECT_EQ(1, step());
  ASSERT_EQ(CNFG_ST_STORE, state());
  kf::clear_sends();
  EXPECT_EQ(1, step());
  EXPECT_EQ(CNFG_ST_DONE, state());
  bytes stored = dru_rec(600, 3, 4, 77);
  EXPECT_EQ(stored, kf::reg_get(DRU_CNFG_TAG));
  EXPECT_EQ(std::vector<uint32_t>{2}, sys_cmds()) << "back to the system mode";
  // A trim that differs goes back to APPLY.
  report(dru_rec(600, 3, 5, 77));
  cnfg_mngr_set_state(CNFG_ST_VERIFY);
  EXPECT_EQ(0, step());
  EXPECT_EQ(CNFG_ST_APPLY, state());
}

TEST_F(DruCnfg, ModeCommandsGoOutFromPfd1OrWhilePfd1IsAbsent) {
  struct row {
    uint32_t unit, present;
    bool sent;
  };
  for (const row& t : {row{1, 0x5, true}, row{4, 0x5, false}, row{4, 0x4, true}}) {
    SCOPED_TRACE(t.unit);
    set_unit(t.unit);
    present(t.present);
    kf::clear_sends();
    for (uint8_t m : {1, 2, 8, 16, 4, 6}) iohub_dru_cnfg_send_mode(m);
    const std::vector<uint32_t> want = t.sent ? std::vector<uint32_t>{2, 3, 4, 5} : std::vector<uint32_t>{};
    EXPECT_EQ(want, sys_cmds());
  }
  iohub_dru_cnfg_set_mode_var(4);
  EXPECT_EQ(1, iohub_dru_cnfg_get_mode_var()) << "demo mode counts as normal mode";
}

TEST_F(DruCnfg, AReadWithoutARadarStoresNothingAndTheStoredRecordStandsIn) {
  kf::reg_hw_set(1, 1);
  present(0x400);
  const bytes stored = dru_rec(650, 8, 9, 3);
  kf::reg_set(DRU_CNFG_TAG, stored);
  const uint8_t sel[3] = {};
  cnfg_mngr_start_rqst(2, 19, 0, 11, sel, nullptr, 0);
  ASSERT_EQ(CNFG_ST_RQST, state());
  const size_t writes = kf::reg_writes().size();
  EXPECT_EQ(1, step());
  EXPECT_EQ(CNFG_ST_DONE, state());
  EXPECT_EQ(writes, kf::reg_writes().size());
  deliver();
  uint8_t got[60];
  ASSERT_TRUE(iohub_dru_cnfg_get_rprtd(0, got));
  EXPECT_EQ(stored, bytes(got, got + 60));
}

TEST_F(DruCnfg, ARadarThatDoesNotReportFailsAfterItsRetriesAndABadRecordIsNeverStored) {
  kf::reg_set(DRU_CNFG_TAG, dru_rec(600, 1, 2));
  const uint8_t sel[3] = {};
  cnfg_mngr_start_rqst(3, 19, 0, 11, sel, nullptr, 0);
  for (int n = 0; n < 200 && state() != CNFG_ST_FAILED && state() != CNFG_ST_DONE; ++n) {
    step();
    kf::set_ms(kf::ms() + 100);
  }
  EXPECT_EQ(CNFG_ST_FAILED, state());
  EXPECT_EQ(11u, cnfg_mngr_get_retries());
  // Read and store: a reported record the validator refuses is not read, one it takes is stored.
  bytes bad = dru_rec(100, 1, 2);
  report(bad);
  cnfg_mngr_start_rqst(5, 19, 1, 11, sel, nullptr, 0);
  EXPECT_EQ(1, step());
  EXPECT_EQ(CNFG_ST_WAIT, state()) << "no record read";
  report(dru_rec(900, 5, 6, 1));
  cnfg_mngr_start_rqst(5, 19, 1, 11, sel, nullptr, 0);
  EXPECT_EQ(1, step());
  ASSERT_EQ(CNFG_ST_STORE, state());
  EXPECT_EQ(1, step());
  EXPECT_EQ(dru_rec(900, 5, 6, 1), kf::reg_get(DRU_CNFG_TAG));
}

TEST_F(DruCnfg, ARadarBackOnTheBusIsToldItsModeAndAskedForItsConfiguration) {
  set_unit(1);
  iohub_dru_cnfg_unit_back();
  EXPECT_EQ(std::vector<uint32_t>{2}, sys_cmds()) << "no status: the wanted mode is sent";
  std::vector<uint16_t> asked;
  for (const auto& p : c_pkts())
    if (p.first == DRU_C_GET_HSDB) asked.push_back(utl_get_le16(p.second.data()));
  EXPECT_EQ((std::vector<uint16_t>{DRU_C_CFG_CRC, DRU_C_CFG_ACT}), asked);
  // A status showing the wanted mode sends none.
  bytes sts(52, 0);
  sts[36] = 1;
  iop_hsdb_put(c, DRU_C_STATUS, 1, sts.data(), kf::ms());
  kf::clear_sends();
  iohub_dru_cnfg_unit_back();
  EXPECT_TRUE(sys_cmds().empty());
  uint8_t mode = 0;
  ASSERT_TRUE(iohub_dru_cnfg_get_rprtd_mode(&mode));
  EXPECT_EQ(mode, 1);
  // A status that fails its type's check is not used, so the wanted mode is sent again: the
  // radar's range byte above 128, a system mode above 127, a power value that is no number.
  const struct {
    size_t at;
    std::vector<uint8_t> v;
  } BAD[] = {{21, {129}}, {36, {128}}, {44, {0x00, 0x00, 0xC0, 0x7F}}};
  for (const auto& b : BAD) {
    SCOPED_TRACE(b.at);
    bytes bad_sts = sts;
    std::copy(b.v.begin(), b.v.end(), bad_sts.begin() + b.at);
    if (b.at != 36) bad_sts[36] = 1;
    iop_hsdb_put(c, DRU_C_STATUS, 1, bad_sts.data(), kf::ms());
    EXPECT_FALSE(iohub_dru_cnfg_get_rprtd_mode(&mode));
    kf::clear_sends();
    iohub_dru_cnfg_unit_back();
    EXPECT_EQ(std::vector<uint32_t>{2}, sys_cmds());
  }
  iop_hsdb_put(c, DRU_C_STATUS, 1, sts.data(), kf::ms());
  char text[CNFG_MNGR_TEXT_SIZE];
  const uint8_t sel[3] = {};
  ASSERT_TRUE(iohub_dru_status(19, 0, 11, sel, CNFG_ST_STORE, text));
  EXPECT_STREQ("STORING DRU CONFIG", text);
  EXPECT_FALSE(iohub_dru_status(19, 0, 11, sel, CNFG_ST_LOAD, text));
}

}  // namespace
