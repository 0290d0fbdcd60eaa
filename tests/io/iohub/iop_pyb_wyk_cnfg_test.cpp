// The air data computers' and the data link receiver's configuration products on the kernel test
// double: the chains from the text file to the unit and back, the unit's own filter constants,
// the retry limits, the antenna table and figure, the stored record, and the units' answers
// written on their behalf when no unit is attached.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "iohub_cnfg_mngr.h"
#include "iohub_fixture.h"
#include "iop_pyb_cnfg.h"
#include "iop_wyk_cnfg.h"

namespace {

using kf::bytes;

enum : uint16_t { TAG_PXO0 = 6118 };

std::string file(const std::string& text) {
  FILE* f = fopen(kf::host_path("/unit.ini").c_str(), "wb");
  fwrite(text.data(), 1, text.size(), f);
  fclose(f);
  return "/unit.ini";
}

uint8_t state() { return cnfg_mngr_rgn_get()->state; }
bytes rgn_data(uint32_t n) { return bytes(cnfg_mngr_rgn_get()->data, cnfg_mngr_rgn_get()->data + n); }

float f32(const bytes& b, size_t at) {
  float f;
  memcpy(&f, &b[at], 4);
  return f;
}
void put_f32(bytes& b, size_t at, float f) { memcpy(&b[at], &f, 4); }

// Runs the operation of the manager's current state as the manager would.
uint8_t step(uint8_t prod) {
  const cnfg_mngr_rgn* r = cnfg_mngr_rgn_get();
  const uint8_t sel[3] = {};
  const bool pyb = prod == 15 || prod == 16;
  switch (r->state) {
    case CNFG_ST_LOAD:
      return pyb ? iop_pyb_load(prod, reinterpret_cast<const char*>(r->data))
                 : iop_wyk_load(prod, reinterpret_cast<const char*>(r->data));
    case CNFG_ST_APPLY:
    case CNFG_ST_SEND:
      return pyb ? iop_pyb_send(prod, r->side, r->cnfg_type, sel, r->data, r->data_len)
                 : iop_wyk_send(prod, r->side, r->cnfg_type, sel, r->data, r->data_len);
    case CNFG_ST_RQST: return pyb ? iop_pyb_rqst(prod, r->cnfg_type, sel) : iop_wyk_rqst(prod, r->cnfg_type, sel);
    case CNFG_ST_WAIT: return pyb ? iop_pyb_wait(prod, 0, 0, sel) : iop_wyk_wait(prod, 0, 0, sel);
    case CNFG_ST_VERIFY: return pyb ? iop_pyb_verify(prod, r->cnfg_type, sel) : iop_wyk_verify(prod, r->cnfg_type, sel);
    case CNFG_ST_STORE: return iop_wyk_store(prod, r->side, r->cnfg_type, sel, r->data, r->data_len);
    default: return 0;
  }
}

// Steps the request (bounded) until it ends, advancing the clock 100 ms each time; the states it
// went through, each once in a row.
std::vector<uint8_t> run_chain(uint8_t prod, int max_steps = 200) {
  std::vector<uint8_t> states{state()};
  for (int n = 0; n < max_steps && state() != CNFG_ST_DONE && state() != CNFG_ST_FAILED; ++n) {
    step(prod);
    if (states.back() != state()) states.push_back(state());
    kf::set_ms(kf::ms() + 100);
  }
  return states;
}

void start(uint8_t action, uint8_t prod, uint8_t side, const std::string& path = "") {
  const uint8_t sel[3] = {};
  cnfg_mngr_start_rqst(action, prod, side, CNFG_CNFG_ALL, sel, reinterpret_cast<const uint8_t*>(path.c_str()),
                       path.empty() ? 0 : static_cast<uint32_t>(path.size() + 1));
}

class CnfgUnits : public iohub_fx {
 protected:
  void SetUp() override {
    iohub_fx::SetUp();
    start_cnfg_mngr();
    iohub_d_pkt_reset_mapping();   // a reader's mapping of an earlier test's store D
    hsdb_ctx* c = start_b();
    enable(c, {PYB_PIL_INST_TX, PYB_PIL_INST_RX, PYB_COPIL_INST_TX, PYB_COPIL_INST_RX});
    iop_pyb_init();
    iop_wyk_init();
    kf::clear_sends();
    kf::hsdb_clear_puts();
  }
  // Integrated unit 0 lists the air data computers' connection types.
  static void pybs_connected() {
    bytes pxo(2428, 0xEE);
    pxo[728] = 2;
    pxo[732] = 3;
    kf::reg_set(TAG_PXO0, pxo);
  }
  static void hw_unitless() { kf::reg_hw_set(1, 1); }
  // I/O process D's store with the receiver's packets at their sizes; no report yet.
  static void d_store() {
    ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_D, {{282, 23}, {283, 1}, {284, 23}}), nullptr);
    kf::iop_store_pkt(kf::IOP_STORE_D, 282, bytes(23, 0));
    kf::iop_store_pkt(kf::IOP_STORE_D, 283, bytes(1, 0));
    kf::iop_store_pkt(kf::IOP_STORE_D, 284, bytes(23, 0), 0);
  }
  static void wyk_online() {
    const uint32_t present = 0x800;
    kf::var_set(25, &present, 4);
  }
};

// ---- air data computers ----

// The unit's report message on its INST_RX packet.
bytes pyb_rprt_msg(const bytes& rec) {
  bytes m(4 + rec.size(), 0);
  m[0] = 12;
  m[1] = 3;
  m[2] = 160;
  std::copy(rec.begin(), rec.end(), m.begin() + 4);
  return m;
}

bytes pyb_unit_rec(float air_tc, float vert_tc) {
  bytes r(160, 0);
  r[0] = 3;
  r[2] = 0;
  memcpy(&r[4], "UNIT LIST", 10);
  put_f32(r, 36, air_tc);
  put_f32(r, 40, vert_tc);
  r[84] = 2;
  memcpy(&r[88], "PROBE A", 8);
  return r;
}

// The constants of an aircraft chosen from the unit's list are the unit's: with sel_aircraft 2
// the unit's constants pass; with 0 they must be the file's, and the mismatch sends again.
TEST_F(CnfgUnits, TheUnitsFilterConstantsPassOnlyForAnAircraftOfItsList) {
  struct row {
    int sel;
    uint8_t want;
  };
  for (const row& t : {row{2, CNFG_ST_DONE}, row{0, CNFG_ST_APPLY}}) {
    SCOPED_TRACE(t.sel);
    iohub_b_hsdb_send_pkt(PYB_PIL_INST_RX, pyb_rprt_msg(pyb_unit_rec(0.5f, 3.0f)).data(), 1, 164, 1);
    const std::string f = file("[PYB_PIL.AIRCRAFT]\nsel_aircraft=" + std::to_string(t.sel) +
                               "\nair_spd_fltr_tc=1.25\nvert_spd_fltr_tc=4.5\n[PYB_PIL.OAT]\nthis_oat=PROBE B\n");
    start(1, 15, 0, f);
    ASSERT_EQ(1, step(15));
    ASSERT_EQ(CNFG_ST_APPLY, state());
    EXPECT_EQ(3, cnfg_mngr_rgn_get()->action);
    bytes want = pyb_unit_rec(1.25f, 4.5f);
    want[2] = static_cast<uint8_t>(t.sel);
    memset(&want[88], 0, 32);
    memcpy(&want[88], "PROBE B", 8);
    EXPECT_EQ(want, rgn_data(160)) << "the file over the unit's report";

    kf::hsdb_clear_puts();
    ASSERT_EQ(1, step(15));
    ASSERT_FALSE(kf::hsdb_puts().empty());
    const bytes& fr = kf::hsdb_puts().back().data;
    EXPECT_EQ(0u, kf::hsdb_puts().back().mask & ~uint32_t{PYB_TX_MASK});
    ASSERT_GE(fr.size(), 8u + 164u);
    EXPECT_EQ(PYB_PIL_INST_TX, utl_get_le16(&fr[0]));
    EXPECT_EQ(164, utl_get_le16(&fr[2]));
    bytes sent(fr.begin() + 8, fr.begin() + 172);
    EXPECT_EQ(pyb_rprt_msg(want).size(), sent.size());
    EXPECT_EQ((bytes{12, 4, 160, 0}), bytes(sent.begin(), sent.begin() + 4));
    EXPECT_EQ(want, bytes(sent.begin() + 4, sent.end()));
    EXPECT_EQ(0, sts(iohub_b_ctx(), PYB_PIL_INST_RX).valid) << "the old report is cleared";

    // The unit takes the record but keeps its own constants.
    bytes applied = want;
    put_f32(applied, 36, 0.5f);
    put_f32(applied, 40, 3.0f);
    iohub_b_hsdb_send_pkt(PYB_PIL_INST_RX, pyb_rprt_msg(applied).data(), 1, 164, 1);
    cnfg_mngr_set_state(CNFG_ST_VERIFY);
    step(15);
    EXPECT_EQ(t.want, state());
  }
}

TEST_F(CnfgUnits, WithoutAUnitTheChainRunsOnTheReportsTheDisplayWritesItself) {
  hw_unitless();
  pybs_connected();
  iop_pyb_init();
  uint8_t rec[160];
  ASSERT_TRUE(iop_pyb_get_rprtd(1, rec)) << "the factory record for both units";
  EXPECT_STREQ("MANUAL ENTRY", reinterpret_cast<const char*>(rec + 4));
  EXPECT_FLOAT_EQ(2.04f, f32(bytes(rec, rec + 160), 40));
  EXPECT_STREQ("NONE", reinterpret_cast<const char*>(rec + 88));

  start(1, 16, 0, file("[PYB_COPIL.AIRCRAFT]\nnum_aircraft=3\nthis_aircraft=CUSTOM\n[PYB_PIL.OAT]\nsel_oat=1\n"));
  EXPECT_EQ((std::vector<uint8_t>{CNFG_ST_LOAD, CNFG_ST_APPLY, CNFG_ST_WAIT, CNFG_ST_RQST, CNFG_ST_WAIT, CNFG_ST_VERIFY,
                                  CNFG_ST_DONE}),
            run_chain(16));
  ASSERT_TRUE(iop_pyb_get_rprtd(1, rec));
  EXPECT_EQ(3, rec[0]);
  EXPECT_STREQ("CUSTOM", reinterpret_cast<const char*>(rec + 4));
  EXPECT_EQ(0, rec[86]) << "the other unit's section is not read";
  ASSERT_TRUE(iop_pyb_get_rprtd(0, rec));
  EXPECT_EQ(10, rec[0]) << "unit 0 keeps its report";

  char text[CNFG_MNGR_TEXT_SIZE];
  const uint8_t sel[3] = {};
  ASSERT_TRUE(iop_pyb_status(16, 0, 11, sel, CNFG_ST_DONE, text));
  EXPECT_STREQ("PYB #2 CONFIGURED", text);
  ASSERT_TRUE(iop_pyb_status(15, 0, 11, sel, CNFG_ST_RQST, text));
  EXPECT_STREQ("REQUESTING PYB #1 CONFIG", text);
  EXPECT_FALSE(iop_pyb_status(15, 0, 11, sel, CNFG_ST_LOAD, text));
}

TEST_F(CnfgUnits, ALoadBeforeTheUnitReportedAsksForTheReportFirst) {
  start(1, 15, 0, file("[PYB_PIL.AIRCRAFT]\nnum_aircraft=4\n"));
  EXPECT_EQ(0, step(15));
  EXPECT_EQ(CNFG_ST_RQST, state());
  kf::hsdb_clear_puts();
  step(15);
  ASSERT_FALSE(kf::hsdb_puts().empty());
  const bytes& fr = kf::hsdb_puts().back().data;
  EXPECT_EQ((bytes{12, 2, 0, 0}), bytes(fr.begin() + 8, fr.begin() + 12)) << "the request message";
  EXPECT_EQ(4, utl_get_le16(&fr[2]));
  // The unit answers; after the wait the load runs again.
  iohub_b_hsdb_send_pkt(PYB_PIL_INST_RX, pyb_rprt_msg(pyb_unit_rec(1, 1)).data(), 1, 164, 1);
  kf::set_ms(kf::ms() + 1000);
  step(15);
  EXPECT_EQ(CNFG_ST_WAIT, state()) << "1,000 ms have not passed";
  kf::set_ms(kf::ms() + 1);
  step(15);
  ASSERT_EQ(CNFG_ST_LOAD, state());
  EXPECT_EQ(1, step(15));
  EXPECT_EQ(CNFG_ST_APPLY, state());
  EXPECT_EQ(4, rgn_data(1)[0]);
}

TEST_F(CnfgUnits, TheAirDataComputersVerifyFailsAtItsSixthMiss) {
  start(3, 15, 0);
  for (int miss = 1; miss <= 6; ++miss) {
    cnfg_mngr_set_state(CNFG_ST_VERIFY);
    EXPECT_EQ(0, step(15));
    EXPECT_EQ(miss < 6 ? CNFG_ST_APPLY : CNFG_ST_FAILED, state()) << miss;
  }
  // A short report (or one of another kind) is no report.
  bytes m = pyb_rprt_msg(bytes(160, 0));
  iohub_b_hsdb_send_pkt(PYB_PIL_INST_RX, m.data(), 1, 163, 1);
  uint8_t rec[160];
  EXPECT_FALSE(iop_pyb_get_rprtd(0, rec));
  m[1] = 4;
  iohub_b_hsdb_send_pkt(PYB_PIL_INST_RX, m.data(), 1, 164, 1);
  EXPECT_FALSE(iop_pyb_get_rprtd(0, rec));
  EXPECT_FALSE(iop_pyb_get_rprtd(2, rec));
}

TEST_F(CnfgUnits, AirDataComputerRequestsThatCannotBeServedEnd) {
  // No key of the product, a value that does not convert, and a part of the record other than 11.
  for (const char* text : {"[PYB_COPIL.AIRCRAFT]\nnum_aircraft=3\n", "[PYB_PIL.AIRCRAFT]\nnum_aircraft=x\n"}) {
    iohub_b_hsdb_send_pkt(PYB_PIL_INST_RX, pyb_rprt_msg(bytes(160, 0)).data(), 1, 164, 1);
    start(1, 15, 0, file(text));
    EXPECT_EQ(0, step(15));
    EXPECT_EQ(CNFG_ST_FAILED, state()) << text;
  }
  const uint8_t sel[3] = {};
  start(3, 15, 0);
  EXPECT_EQ(0, iop_pyb_send(15, 0, 12, sel, rgn_data(160).data(), 160));
  EXPECT_EQ(CNFG_ST_FAILED, state());
  // A read only ends at once.
  start(2, 15, 0);
  EXPECT_EQ(1, step(15));
  EXPECT_EQ(CNFG_ST_DONE, state());
  // The loader knows products 15 and 16 only.
  uint8_t rec[160] = {};
  EXPECT_FALSE(iop_pyb_cnfg_ini_load(file("[PYB_PIL.AIRCRAFT]\nnum_aircraft=3\n").c_str(), 14, rec, 160));
  EXPECT_EQ(1u, reports("iop_pyb_cnfg_ini_fil", 280).size());
}

TEST_F(CnfgUnits, TheDisplayAnswersOnlyForAUnitThatIsConnected) {
  hw_unitless();
  iop_pyb_init();
  uint8_t rec[160];
  EXPECT_FALSE(iop_pyb_get_rprtd(0, rec));
  EXPECT_FALSE(iop_pyb_get_rprtd(1, rec));
  bytes pxo(2428, 0xEE);
  pxo[728] = 3;   // only unit 1
  kf::reg_set(TAG_PXO0, pxo);
  iop_pyb_init();
  EXPECT_FALSE(iop_pyb_get_rprtd(0, rec));
  EXPECT_TRUE(iop_pyb_get_rprtd(1, rec));
}

// ---- data link receiver ----

bytes wyk_rec(uint8_t type, float lower, float loss) {
  bytes r(40, 0);
  r[0] = type;
  put_f32(r, 8, lower);
  put_f32(r, 12, loss);
  return r;
}

TEST_F(CnfgUnits, AnAntennaTypeWithoutGainsTakesTheTablesGains) {
  d_store();
  wyk_online();
  kf::reg_set(WYK_TAG, wyk_rec(1, 25, 6));
  start(1, 17, 0, file("[WYK_12.ANTENNA]\nantenna_type=4\n[WYK_12.ETHERNET]\nport3_enbl=1\n"));
  ASSERT_EQ(1, step(17));
  ASSERT_EQ(CNFG_ST_APPLY, state());
  EXPECT_EQ(1, cnfg_mngr_rgn_get()->action) << "the action is kept";
  const bytes rec = rgn_data(40);
  EXPECT_EQ(4, rec[0]);
  EXPECT_FLOAT_EQ(30, f32(rec, 8));
  EXPECT_FLOAT_EQ(10, f32(rec, 12));
  EXPECT_EQ(1, rec[21]);

  ASSERT_EQ(1, step(17));
  EXPECT_EQ(CNFG_ST_WAIT, state());
  const auto d = d_pkts();
  ASSERT_EQ(2u, d.size());
  EXPECT_EQ(WYK_PKT_RPRT, d[0].first) << "the unit's last report is invalidated first";
  EXPECT_EQ(WYK_PKT_SET, d[1].first);
}

TEST_F(CnfgUnits, TheRecordCheckComputesTheAntennaFigure) {
  d_store();
  struct row {
    uint8_t type;
    float lower, loss;
    bool ok;
    uint8_t fig;
  };
  const row rows[] = {
      {4, 30, 10, true, 60},
      {2, 25, 6, true, 50},
      {5, 24.9f, 3, true, 80},       // 79 rounds to 80
      {1, 20, 7, false, 245},        // (20 - 7 - 14) x 10 = -10: low byte 246, rounded 245
      {0, 9.9e24f, 9.9e24f, false, 0},
      {0, 25, 9.9e24f, false, 0},
      {6, 25, 6, false, 0},
      {3, 1e30f, 0, false, 0},       // no antenna has such gains
  };
  for (const row& t : rows) {
    SCOPED_TRACE(t.lower);
    start(1, 17, 0);   // in a load the record's own gains count
    bytes r = wyk_rec(t.type, t.lower, t.loss);
    EXPECT_EQ(t.ok, iop_wyk_rec_chk(r.data(), 17));
    if (t.fig) {
      EXPECT_EQ(t.fig, r[26]);
    }
    kf::clear_sends();
    // Sent, the record goes out only when it passes: the figure travels in packet 282.
    const uint8_t sel[3] = {};
    r = wyk_rec(t.type, t.lower, t.loss);
    EXPECT_EQ(t.ok ? 1 : 0, iop_wyk_send(17, 0, 11, sel, r.data(), 40));
    EXPECT_EQ(t.ok ? CNFG_ST_WAIT : CNFG_ST_FAILED, state());
    const auto d = d_pkts();
    if (t.ok) {
      ASSERT_EQ(1u, d.size()) << "the receiver is not online: no report is written for it";
      EXPECT_EQ(WYK_PKT_SET, d[0].first);
      ASSERT_EQ(23u, d[0].second.size());
      EXPECT_EQ(71u, utl_get_le32(d[0].second.data()));
      EXPECT_EQ(t.fig, d[0].second[4 + 6]);
      EXPECT_EQ((std::vector<uint32_t>{WYK_PKT_SET}), d_tx_rqsts());
    } else {
      EXPECT_TRUE(d.empty());
    }
  }
  // An antenna type of zero without both gains fails at APPLY.
  start(1, 17, 0, file("[WYK_12.ANTENNA]\nantenna_type=0\nlower_gains=20\n"));
  ASSERT_EQ(1, step(17));
  EXPECT_EQ(0, step(17));
  EXPECT_EQ(CNFG_ST_FAILED, state());
}

TEST_F(CnfgUnits, AChangedAntennaTypeTakesTheTablesGainsOutsideALoad) {
  kf::reg_set(WYK_TAG, wyk_rec(1, 25, 6));
  start(3, 17, 0);
  bytes r = wyk_rec(4, 9.9e24f, 9.9e24f);
  EXPECT_TRUE(iop_wyk_rec_chk(r.data(), 17));
  EXPECT_FLOAT_EQ(30, f32(r, 8));
  EXPECT_EQ(60, r[26]);
  r = wyk_rec(1, 9.9e24f, 9.9e24f);
  EXPECT_FALSE(iop_wyk_rec_chk(r.data(), 17)) << "the same type keeps the record's own gains";
}

TEST_F(CnfgUnits, WithoutAUnitTheReceiversChainStoresTheRecord) {
  hw_unitless();
  wyk_online();
  start(1, 17, 0, file("[WYK_12.ANTENNA]\nantenna_type=5\ncable_loss=2\n[WYK_12.ETHERNET]\nport2_enbl=1\nport4_enbl=1\n"));
  EXPECT_EQ((std::vector<uint8_t>{CNFG_ST_LOAD, CNFG_ST_APPLY, CNFG_ST_WAIT, CNFG_ST_RQST, CNFG_ST_VERIFY, CNFG_ST_STORE,
                                  CNFG_ST_DONE}),
            run_chain(17));
  bytes want = wyk_rec(5, 25, 2);
  want[20] = want[22] = 1;
  want[26] = 90;
  EXPECT_EQ(want, kf::reg_get(WYK_TAG)) << "tag 6169 holds the 40-byte record";
  char text[CNFG_MNGR_TEXT_SIZE];
  const uint8_t sel[3] = {};
  ASSERT_TRUE(iop_wyk_status(17, 0, 11, sel, CNFG_ST_DONE, text));
  EXPECT_STREQ("WYK 12 CONFIGURED", text);
  EXPECT_FALSE(iop_wyk_status(16, 0, 11, sel, CNFG_ST_DONE, text));

  // A read only publishes the stored record as the unit's report.
  start(2, 17, 0);
  EXPECT_EQ(1, step(17));
  EXPECT_EQ(CNFG_ST_DONE, state());
  uint8_t rprt[19];
  ASSERT_TRUE(iop_wyk_get_rprtd(rprt));
  EXPECT_EQ(bytes(want.begin() + 20, want.begin() + 39), bytes(rprt, rprt + 19));
}

TEST_F(CnfgUnits, TheReceiversRequestFailsAtItsEleventhMiss) {
  d_store();
  kf::reg_set(WYK_TAG, wyk_rec(2, 25, 6));
  start(3, 17, 0);
  const std::vector<uint8_t> states = run_chain(17, 400);
  EXPECT_EQ(CNFG_ST_FAILED, states.back());
  EXPECT_EQ(11u, cnfg_mngr_get_retries());
  size_t rqsts = 0;
  for (const auto& p : d_pkts()) rqsts += p.first == WYK_PKT_RQST;
  EXPECT_EQ(11u, rqsts) << "one request per try";
  EXPECT_EQ(wyk_rec(2, 25, 6), kf::reg_get(WYK_TAG)) << "nothing stored";
}

TEST_F(CnfgUnits, TheReceiversReportComesFromProcessDAndOnlyItsOwnBytesMayDiffer) {
  d_store();
  kf::reg_set(WYK_TAG, wyk_rec(2, 25, 6));
  start(3, 17, 0);
  const uint8_t sel[3] = {};
  bytes r = wyk_rec(2, 25, 6);
  r[21] = 1;
  ASSERT_EQ(1, iop_wyk_send(17, 0, 11, sel, r.data(), 40));
  bytes p(23, 0);
  for (int i = 0; i < 19; ++i) p[4 + i] = r[20 + i];
  p[4 + 6] = 50;          // the figure the check computed
  p[4 + 15] = 0xAB;       // bytes 35..38 are the unit's own
  p[4 + 18] = 0xCD;
  kf::iop_store_pkt(kf::IOP_STORE_D, 284, p);
  cnfg_mngr_set_state(CNFG_ST_VERIFY);
  EXPECT_EQ(1, step(17));
  EXPECT_EQ(CNFG_ST_STORE, state());
  EXPECT_EQ(1, step(17));
  const bytes stored = kf::reg_get(WYK_TAG);
  EXPECT_EQ(0xAB, stored[35]);
  EXPECT_EQ(1, stored[21]);

  // A difference in the unit's bytes 20..34 sends again.
  p[4 + 1] = 0;
  kf::iop_store_pkt(kf::IOP_STORE_D, 284, p);
  start(3, 17, 0);
  cnfg_mngr_set_state(CNFG_ST_VERIFY);
  EXPECT_EQ(0, step(17));
  EXPECT_EQ(CNFG_ST_APPLY, state());

  // Read and store: the unit's bytes over the stored record.
  p[4 + 2] = 1;
  kf::iop_store_pkt(kf::IOP_STORE_D, 284, p);
  start(5, 17, 1);
  ASSERT_EQ(CNFG_ST_RQST, state());
  EXPECT_EQ(1, step(17));
  EXPECT_EQ(CNFG_ST_STORE, state());
  EXPECT_EQ(1, step(17));
  EXPECT_EQ(CNFG_ST_DONE, state());
  EXPECT_EQ(1, kf::reg_get(WYK_TAG)[22]);
}

TEST_F(CnfgUnits, AReceiverRecordTheCheckRefusesIsNeverStored) {
  d_store();
  const bytes bad = wyk_rec(0, 9.9e24f, 9.9e24f);
  kf::reg_set(WYK_TAG, bad);
  kf::iop_store_pkt(kf::IOP_STORE_D, 284, bytes(23, 0));
  start(5, 17, 1);
  EXPECT_EQ(1, step(17));
  ASSERT_EQ(CNFG_ST_STORE, state());
  EXPECT_EQ(0, step(17));
  EXPECT_EQ(CNFG_ST_FAILED, state());
  size_t writes = 0;
  for (const kf::reg_wr& w : kf::reg_writes()) writes += w.tag == WYK_TAG;
  EXPECT_EQ(0u, writes);
  // Another product is refused by every operation.
  const uint8_t sel[3] = {};
  start(3, 17, 0);
  EXPECT_EQ(0, iop_wyk_send(16, 0, 11, sel, bad.data(), 40));
  EXPECT_EQ(1u, reports("iop_wyk_cnfg", 460).size());
  EXPECT_FALSE(iop_wyk_cnfg_ini_load(file("[WYK_12.ANTENNA]\nantenna_type=1\n").c_str(), 16, 11,
                                     bytes(40, 0).data(), 40));
  EXPECT_EQ(1u, reports("iop_wyk_cnfg_ini_fil", 253).size());
}

}  // namespace
