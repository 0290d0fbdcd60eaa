// The readers of regions without a producer in this system, on stand-in regions of the kernel
// test double: data-link weather and audio, the traffic record, the air data computers'
// exchange, the lightning detector's strike ring, the monitor task's regions and requests, and
// I/O process D's debug packet store.
#include <cmath>
#include <cstring>
#include <string>

#include "clients_fixture.h"
#include "iohub_d_dbg_pkt_intf.h"
#include "iop_pyb_intf.h"
#include "iop_tcas_intf.h"
#include "iop_wyk12_intf.h"
#include "mon_log_intf.h"
#include "sys_usr.h"
#include "sys_pvg.h"
#include "tsk_types.h"
#include "utl_bytes.h"

namespace {

using kf::IOP_STORE_B;

// ---- data-link weather and audio ----

class DataLink : public ClientsTest {
 protected:
  void SetUp() override {
    ClientsTest::SetUp();
    iop_wyk12_reset_mapping();
  }
  void TearDown() override {
    iop_wyk12_reset_mapping();
    ClientsTest::TearDown();
  }
};

TEST_F(DataLink, ProductCodesBlocksAndRecords) {
  EXPECT_EQ(iop_wyk12_wx_get_prod_code(0), 250);
  EXPECT_EQ(iop_wyk12_wx_get_prod_code(1), 0xFFFF);
  EXPECT_EQ(iop_wyk12_wx_get_prod_code(23), 253);
  EXPECT_EQ(iop_wyk12_wx_get_prod_code(24), 0xFFFF);

  const uint8_t* p = nullptr;
  uint8_t rec[72];
  memset(rec, 0xAA, sizeof rec);
  EXPECT_FALSE(iop_wyk12_wx_get_blk_a(&p));
  EXPECT_FALSE(iop_wyk12_audio_get_rec(rec));
  EXPECT_EQ(rec[0], 0);   // cleared even without the region
  EXPECT_EQ(iop_wyk12_wx_get_type_state(3), 0);

  uint8_t* wx = kf::iop_build_region(IOP_WYK12_WX_PATH, IOP_WYK12_WX_SIZE);
  uint8_t* aud = kf::iop_build_region(IOP_WYK12_AUD_PATH, IOP_WYK12_AUD_SIZE);
  ASSERT_TRUE(wx && aud);
  wx[20 * 9] = 4;        // product 9's state; type 20 folds to 9
  wx[20 * 3] = 2;
  aud[15530] = 1;
  aud[15601] = 72;
  EXPECT_TRUE(iop_wyk12_wx_attach());
  EXPECT_TRUE(iop_wyk12_audio_attach());
  EXPECT_EQ(iop_wyk12_wx_get_type_state(20), 4);
  EXPECT_EQ(iop_wyk12_wx_get_type_state(3), 2);
  EXPECT_EQ(iop_wyk12_wx_get_type_state(24), 0);
  ASSERT_TRUE(iop_wyk12_audio_get_rec(rec));
  EXPECT_EQ(rec[0], 1);
  EXPECT_EQ(rec[71], 72);
  // The reader's mapping lies elsewhere than the producer's: the blocks are known by their bytes.
  wx[1817761] = 0xA1, wx[5450744] = 0xB2, wx[3324] = 0xC3, wx[5450819] = 0xB3;
  ASSERT_TRUE(iop_wyk12_wx_get_blk_a(&p));
  EXPECT_EQ(p[0], 0xA1);
  ASSERT_TRUE(iop_wyk12_wx_get_blk_b(&p));
  EXPECT_EQ(p[0], 0xB2);
  EXPECT_EQ(p[75], 0xB3);
  ASSERT_TRUE(iop_wyk12_wx_get_blk_c(&p));
  EXPECT_EQ(p[0], 0xC3);
}

// ---- traffic ----

class Traffic : public ClientsTest {
 protected:
  uint8_t* r = nullptr;
  void SetUp() override {
    ClientsTest::SetUp();
    iop_tcas_reset_map();
    r = kf::iop_build_region(IOP_TCAS_INTF_PATH, IOP_TCAS_INTF_SIZE);
    ASSERT_NE(r, nullptr);
    memset(r, 0, IOP_TCAS_INTF_SIZE);
  }
  void TearDown() override {
    iop_tcas_reset_map();
    ClientsTest::TearDown();
  }
};

TEST_F(Traffic, RecordKindsAndLimits) {
  r[15] = 6;
  r[30] = 1;
  r[32] = 0x42;
  EXPECT_EQ(iop_tcas_get_sts(), 6);
  EXPECT_EQ(iop_tcas_get_val(), 0x42);
  struct {
    uint8_t kind, count, code;
    bool ok, copied;
  } cases[] = {
      {0, 30, 8, true, true}, {1, 0, 0, true, true}, {5, 12, 3, true, true}, {5, 31, 3, false, true},
      {0, 3, 9, false, true}, {2, 3, 3, false, false}, {4, 3, 3, false, false},
  };
  for (const auto& c : cases) {
    r[30] = c.kind;
    r[33] = c.count;
    r[34] = c.code;
    r[32 + 1227] = 0x5A;
    uint8_t out[IOP_TCAS_REC_SIZE];
    memset(out, 0, sizeof out);
    EXPECT_EQ(iop_tcas_get_rec(out), c.ok) << int(c.kind) << " " << int(c.count) << " " << int(c.code);
    EXPECT_EQ(out[1227] == 0x5A, c.copied);
    EXPECT_EQ(kf::smphr_holder(IOP_TCAS_SMPHR), -1);
  }
  EXPECT_EQ(iop_tcas_get_val(), 0);   // kind 4
  // Semaphore held elsewhere: nothing read.
  kf::smphr_hold(IOP_TCAS_SMPHR, 5);
  r[30] = 0;
  uint8_t out[IOP_TCAS_REC_SIZE] = {};
  EXPECT_FALSE(iop_tcas_get_rec(out));
  EXPECT_EQ(out[1227], 0);
  EXPECT_EQ(iop_tcas_get_sts(), 0);
  kf::smphr_hold(IOP_TCAS_SMPHR, -1);
}

// ---- air data computers ----

class AirData : public ClientsTest {
 protected:
  void SetUp() override {
    ClientsTest::SetUp();
    kf::set_ms(1000);
    ASSERT_NE(kf::iop_build_store(IOP_STORE_B, {{113, 328, 1}, {114, 328, 1}, {115, 328, 1}, {116, 328, 1}}), nullptr);
  }
};

TEST_F(AirData, RequestsAndAnswers) {
  kf::clear_sends();
  EXPECT_TRUE(iop_pyb_set_item(1, 1, 0x1234));
  ASSERT_EQ(kf::sends().size(), 2u);
  const kf::sent& m = kf::sends()[0];
  EXPECT_EQ(m.to, IOP_TSK_B);
  EXPECT_EQ(m.data[10] | m.data[11] << 8, 115);
  EXPECT_EQ(m.data[8] | m.data[9] << 8, 6);   // header and the 16-bit value
  EXPECT_EQ(kf::bytes(m.data.begin() + 16, m.data.begin() + 22), (kf::bytes{12, 8, 2, 0, 0x34, 0x12}));
  EXPECT_EQ(kf::sends()[1].op(), IOP_MSG_TX_RQST);

  kf::clear_sends();
  EXPECT_FALSE(iop_pyb_set_item(2, 0, 1));
  EXPECT_FALSE(iop_pyb_set_item(0, 2, 1));
  EXPECT_TRUE(kf::sends().empty());
  EXPECT_EQ(logged(), (std::vector<std::string>{"iop_pyb_intf 821", "iop_pyb_intf 821"}));

  // An answer is taken for the item whose code it carries.
  kf::bytes ans(328, 0);
  ans[0] = 12;
  ans[1] = 9;
  ans[4] = 0x77;
  ans[327] = 0x88;
  kf::iop_store_pkt(IOP_STORE_B, 114, ans);
  uint8_t out[IOP_PYB_ITEM_SIZE] = {};
  EXPECT_FALSE(iop_pyb_get_item0(0, out));
  ASSERT_TRUE(iop_pyb_get_item(out, 0, 1));
  EXPECT_EQ(out[0], 0x77);
  EXPECT_EQ(out[323], 0x88);
  EXPECT_FALSE(iop_pyb_get_item(out, 0, 2));

  EXPECT_EQ(iop_pyb_unit_id(1), 16u);
  EXPECT_EQ(iop_pyb_unit_id(2), IOP_PYB_NO_UNIT);
  EXPECT_EQ(iop_pyb_rx_pkt(1), 116u);
  EXPECT_EQ(iop_pyb_tx_pkt(0), 113u);
}

TEST_F(AirData, SettingsByIdentifier) {
  kf::reg_set(6197, {3});
  EXPECT_EQ(iop_pyb_get_set(0x085F), 3);
  EXPECT_EQ(iop_pyb_set_set(0x0861, 9), 0);
  EXPECT_EQ(kf::reg_get(6198), kf::bytes{9});
  const size_t writes = kf::reg_writes().size();
  EXPECT_EQ(iop_pyb_get_set(0x0862), -1);
  EXPECT_EQ(iop_pyb_set_set(0x085D, 1), -1);
  EXPECT_EQ(kf::reg_writes().size(), writes);
}

// ---- lightning detector ----

class Lightning : public ClientsTest {
 protected:
  uint8_t* r = nullptr;
  void SetUp() override {
    ClientsTest::SetUp();
    kf::reg_hw_set(1, 0);
    iop_strm_intf_init();
    kf::set_ms(100000);
    r = kf::iop_build_region(IOP_STRM_INTF_PATH, IOP_STRM_INTF_SIZE);
    ASSERT_NE(r, nullptr);
    memset(r, 0, IOP_STRM_INTF_SIZE);
  }
  void TearDown() override {
    iop_strm_intf_init();
    ClientsTest::TearDown();
  }
  void rec(uint32_t k, uint32_t time) {
    uint8_t* p = r + 40 + 504 * k;
    p[0] = 1;
    p[1] = static_cast<uint8_t>(k);   // names the record in the copy
    utl_put_le32(p + 20, time);
  }
  // Records k = 0..89 with times base + 10 x (position after the oldest), newest at c.
  void ring(uint32_t c, uint32_t base) {
    r[9] = static_cast<uint8_t>(c);
    for (uint32_t i = 0; i < 90; ++i) rec((c + 1 + i) % 90, base + 10 * i);
  }
  int32_t after(uint32_t t) {
    uint8_t out[IOP_STRM_REC_SIZE];
    memset(out, 0xEE, sizeof out);
    if (!iop_strm_get_rec_after(t, out)) return out[1] == 0xEE ? -1 : -2;
    return out[1];
  }
};

TEST_F(Lightning, FirstRecordNewerThanATime) {
  ring(40, 1000);   // oldest record 41 at 1000, newest 40 at 1890
  EXPECT_EQ(iop_strm_get_oldest_time(), 1000u);
  struct {
    uint32_t t;
    int32_t rec;
  } cases[] = {
      {1890, -1},   // nothing newer
      {5000, -1},
      {1880, 40},   // found below c
      {1885, 40},
      {1490, 1},    // record 0 at 1490 is the first not newer
      {1480, 0},    // 0..40 all newer; 89 at 1480 is not: the record after it, 0
      {1000, 42},   // in the older part
      {999, 41},    // all newer: the oldest
  };
  for (const auto& c : cases) EXPECT_EQ(after(c.t), c.rec) << c.t;

  // Newest at 89: every record 0..89 newer gives record 0.
  ring(89, 5000);
  EXPECT_EQ(after(4000), 0);
  EXPECT_EQ(after(5000 + 10 * 89), -1);
  // Times compare as signed differences across the clock's wrap.
  ring(10, 0xFFFFFF00u);
  EXPECT_EQ(after(0xFFFFFF00u), 12);
  // Semaphore held elsewhere: nothing read.
  kf::smphr_hold(25, 5);
  EXPECT_EQ(after(0), -1);
  EXPECT_EQ(iop_strm_get_oldest_time(), 0u);
  kf::smphr_hold(25, -1);
}

TEST_F(Lightning, ConfigurationAndFaultCode) {
  kf::iop_build_store(kf::IOP_STORE_D, {{9, 8}});
  kf::iop_store_pkt(kf::IOP_STORE_D, 9, kf::bytes(8, 0));
  utl_put_le32(r + 36, 0x12030000 | 1u << 17);
  uint32_t w = 0;
  ASSERT_TRUE(iop_strm_intf_get_cnfg(&w));
  EXPECT_EQ(w, 0x12030000u | 1u << 17);
  struct {
    uint8_t code, confirm;
    bool sent;
    uint8_t data;
  } cases[] = {{20, 1, true, 1}, {20, 0, true, 0}, {19, 1, false, 0}};
  for (const auto& c : cases) {
    const uint8_t rq[5] = {c.code, 0, 0, 0, c.confirm};
    kf::clear_sends();
    EXPECT_EQ(iop_strm_set_fault_code(rq), c.sent);
    if (!c.sent) {
      EXPECT_TRUE(kf::sends().empty());
      continue;
    }
    ASSERT_FALSE(kf::sends().empty());
    EXPECT_EQ(kf::sends()[0].data[16], 5);         // lightning command 5
    EXPECT_EQ(kf::sends()[0].data[20], c.data);    // its data byte
  }
}

TEST_F(Lightning, SimulatedUnits) {
  kf::reg_hw_set(1, 1);
  iop_strm_intf_init();
  utl_put_le32(r + 36, 0xFFFFFFFF);
  uint32_t w = 0;
  ASSERT_TRUE(iop_strm_intf_get_cnfg(&w));
  EXPECT_EQ(w, 0x5F594150u);   // bit 16 kept, bit 17 clear: antenna at the bottom
  EXPECT_EQ(iop_strm_get_oldest_time(), 100000u - 500);
  uint8_t out[IOP_STRM_REC_SIZE];
  memset(out, 0xEE, sizeof out);
  EXPECT_FALSE(iop_strm_get_rec_after(0, out));
  EXPECT_EQ(out[0], 0xEE);
  ASSERT_TRUE(iop_strm_get_rec_after(0, out));
  double lat, lon;
  memcpy(&lat, out + 4, 8);
  memcpy(&lon, out + 12, 8);
  EXPECT_EQ(out[0], 1);
  EXPECT_NEAR(lat * 180 / M_PI, 39.0, 1e-12);
  EXPECT_NEAR(lon * 180 / M_PI, -95.0, 1e-12);
  EXPECT_EQ(utl_get_le32(out + 20), 100000u - 500);
  EXPECT_EQ(utl_get_le32(out + 28), 30u);
  EXPECT_EQ(utl_get_le32(out + 32), 35u);
  EXPECT_FALSE(iop_strm_get_rec_after(0, out));
}

// A simulated detector (the demo mode's storm) fills the ring: with simulated units its strikes
// and its configuration word are read as a real detector's, and only an empty ring brings the
// made-up detector back.
TEST_F(Lightning, SimulatedUnitsReadTheRingThatASimulatedDetectorFills) {
  kf::reg_hw_set(1, 1);
  iop_strm_intf_init();
  ring(40, 1000);
  utl_put_le32(r + 36, 0x12034F41u);
  uint32_t w = 0;
  ASSERT_TRUE(iop_strm_intf_get_cnfg(&w));
  EXPECT_EQ(w, 0x12034F41u);
  EXPECT_EQ(iop_strm_get_oldest_time(), 1000u);
  // Every call reads the ring: no call in between is left out.
  EXPECT_EQ(after(1880), 40);
  EXPECT_EQ(after(1880), 40);
  EXPECT_EQ(after(1890), -1);
  EXPECT_EQ(after(999), 41);
  // The newest record emptied: the made-up detector again.
  r[40 + 504 * 40] = 0;
  ASSERT_TRUE(iop_strm_intf_get_cnfg(&w));
  EXPECT_EQ(w, 0x5F594150u);   // bit 16 kept
  EXPECT_EQ(iop_strm_get_oldest_time(), 100000u - 500);
  // A real detector's reader is unchanged by an empty newest record.
  kf::reg_hw_set(1, 0);
  iop_strm_intf_init();
  EXPECT_EQ(iop_strm_get_oldest_time(), 1000u);
}

// ---- monitor task ----

class Monitor : public ClientsTest {
 protected:
  std::vector<kf::bytes> rqsts;
  void SetUp() override {
    ClientsTest::SetUp();
    *mon_log_intf_desc.slot = nullptr;
    *mon_main_intf_desc.slot = nullptr;
  }
  void TearDown() override {
    *mon_log_intf_desc.slot = nullptr;
    *mon_main_intf_desc.slot = nullptr;
    kf::set_replier(45, nullptr);
    ClientsTest::TearDown();
  }
  void answer(int32_t status) {
    kf::set_replier(45, [this, status](const kf::bytes& rq, tsk_reply_type* rp) -> uint32_t {
      rqsts.push_back(rq);
      if (rp->buf && rp->size >= 64) memset(rp->buf, 0x5C, 64);
      rp->result = status;
      return TSK_OK;
    });
  }
};

TEST_F(Monitor, ItemsComeFromTheirRegion) {
  EXPECT_EQ(mon_get_item_byte(999, 0), 0);
  uint8_t* log = kf::iop_build_region(MON_LOG_INTF_PATH, MON_LOG_INTF_SIZE);
  ASSERT_NE(log, nullptr);
  log[21 + 10 * 999] = 1;
  log[21 + 10 * 1000] = 2;
  utl_put_le32(log + 40024 + 40 * 2599 + 36, 0xABCD);
  EXPECT_EQ(mon_get_item_byte(1000, 0), 2);   // no main region: the log region's
  EXPECT_EQ(mon_get_item_word(2599, 9), 0xABCDu);
  uint8_t* main = kf::iop_build_region(MON_MAIN_INTF_PATH, MON_MAIN_INTF_SIZE);
  ASSERT_NE(main, nullptr);
  main[21 + 10 * 999] = 11;
  main[21 + 10 * 1000] = 12;
  EXPECT_EQ(mon_get_item_byte(999, 0), 1);
  EXPECT_EQ(mon_get_item_byte(1000, 0), 12);
  EXPECT_EQ(mon_get_item_byte(2600, 0), 0);
  EXPECT_EQ(mon_get_item_byte(5, 10), 0);

  // The main region's status block.
  main[144025] = 7;
  main[144036] = 1;
  kf::put_f32(main, 144076, 123.5f);
  kf::put_f32(main, 144080, 90.0f);
  main[144033] = 1;
  main[144037] = 4;
  EXPECT_EQ(mon_main_get_b144025(), 7);
  float f = 0;
  EXPECT_EQ(mon_main_get_f144076(&f), 1);
  EXPECT_EQ(f, 123.5f);
  int32_t scir = 0;
  EXPECT_EQ(mon_main_get_f144080_scir(&scir), 1);
  EXPECT_EQ(scir, 0x40000000);
  EXPECT_TRUE(mon_main_get_b144037_only());
  main[144038] = 1;
  EXPECT_FALSE(mon_main_get_b144037_only());
  uint8_t sts[MON_MAIN_STS_SIZE];
  ASSERT_TRUE(mon_main_get_status(sts));
  EXPECT_EQ(sts[1], 7);
  main[12 + 300] = 9;
  EXPECT_EQ(mon_main_get_idx_byte(300), 9);
  EXPECT_EQ(mon_main_get_byte(256), 0);
}

TEST_F(Monitor, RequestsToTheMonitorTask) {
  const uint32_t dt = 0x01020304;
  kf::var_set(SYS_VAR_DATE_TIME, &dt, 4);
  answer(0);
  EXPECT_TRUE(mon_log_intf_add(0x1234, 0x56, 0x03, 0, nullptr, nullptr));
  ASSERT_EQ(rqsts.size(), 1u);
  kf::bytes want(68, 0);
  want[0] = 0x01, want[1] = 0x80, want[4] = 0x34, want[5] = 0x12, want[7] = 0x83;
  utl_put_le32(want.data() + 8, dt);
  want[12] = 0x56;
  EXPECT_EQ(rqsts[0], want);
  const uint32_t vals[2] = {7, 8};
  const uint8_t bytes[2] = {9, 10};
  EXPECT_TRUE(mon_log_intf_add(1, 0, 0, 2, vals, bytes));
  EXPECT_EQ(rqsts[1][6], 2);
  EXPECT_EQ(utl_get_le32(rqsts[1].data() + 20), 8u);
  EXPECT_EQ(rqsts[1][57], 10);
  // Ten values fill a record; eleven are refused whole and nothing is sent.
  {
    uint32_t many[11];
    uint8_t kinds[11];
    for (uint32_t i = 0; i < 11; ++i) many[i] = 100 + i, kinds[i] = static_cast<uint8_t>(i);
    EXPECT_TRUE(mon_log_intf_add(2, 0, 0, 10, many, kinds));
    ASSERT_EQ(rqsts.size(), 3u);
    EXPECT_EQ(rqsts[2][6], 10);
    EXPECT_EQ(utl_get_le32(rqsts[2].data() + 16 + 4 * 9), 109u);
    EXPECT_FALSE(mon_log_intf_add(3, 0, 0, 11, many, kinds));
    EXPECT_EQ(rqsts.size(), 3u) << "a cut record was sent";
    rqsts.pop_back();
  }

  uint8_t e[64] = {};
  EXPECT_TRUE(mon_log_intf_get_entry(0x10203, 2, e));
  EXPECT_EQ(e[0], 0x5C);
  EXPECT_EQ(utl_get_le32(rqsts[2].data() + 4), 0x10203u);
  EXPECT_EQ(rqsts[2][8], 2);
  answer(1);
  EXPECT_FALSE(mon_log_intf_get_entry(0, 2, e));
  EXPECT_EQ(kf::smphr_holder(27), -1);
  // A silent monitor task.
  kf::set_replier(45, nullptr);
  kf::inject_send(TSK_TIMEOUT);
  EXPECT_FALSE(mon_log_intf_get_entry(0, 2, e));

  kf::set_msg_size(45, 68);
  kf::clear_sends();
  EXPECT_EQ(mon_log_intf_clear(), 0u);
  EXPECT_EQ(mon_log_intf_save(), 0u);
  ASSERT_EQ(kf::sends().size(), 2u);
  EXPECT_EQ(kf::sends()[0].op(), 0x8007);
  EXPECT_EQ(kf::sends()[0].timeout, 500);
  EXPECT_EQ(kf::sends()[1].op(), 0x8008);
  kf::smphr_hold(27, 5);
  EXPECT_EQ(mon_log_intf_clear(), 1u);
  kf::smphr_hold(27, -1);
}

// ---- I/O process D's debug store ----

class DebugStore : public ClientsTest {
 protected:
  uint8_t* d = nullptr;
  const iohub_pkt_layout& L = IOHUB_D_DBG_PKT_LAYOUT;
  void SetUp() override {
    ClientsTest::SetUp();
    iohub_d_dbg_reset_map();
    kf::set_ms(5000);
    d = kf::iop_build_region(IOHUB_D_DBG_PKT_PATH, IOHUB_D_DBG_PKT_SIZE);
    ASSERT_NE(d, nullptr);
    memset(d, 0, IOHUB_D_DBG_PKT_SIZE);
    // Ids 0..52 in slots by id, except id 7 (no slot) and 53.. (none exist).
    uint16_t slot = 0;
    for (uint16_t id = 0; id <= 52; ++id) {
      uint16_t v = id == 7 || slot >= 35 ? 35 : slot++;
      memcpy(d + L.slot_of_id + 2 * id, &v, 2);
    }
  }
  void TearDown() override {
    iohub_d_dbg_reset_map();
    ClientsTest::TearDown();
  }
  iohub_pkt_slot_sts* sts(uint16_t slot) { return reinterpret_cast<iohub_pkt_slot_sts*>(d + L.status + 24 * slot); }
  iohub_pkt_desc* desc(uint16_t slot) { return reinterpret_cast<iohub_pkt_desc*>(d + L.desc + 76 * slot); }
};

TEST_F(DebugStore, SlotsAndVariableReads) {
  EXPECT_EQ(iohub_d_dbg_slot(53), 0xFFFF);
  EXPECT_EQ(logged(), std::vector<std::string>{"iohub_d_dbg_pkt_intf 1462"});
  EXPECT_EQ(iohub_d_dbg_slot(7), 0xFFFF);
  EXPECT_EQ(iohub_d_dbg_slot(8), 7);
  EXPECT_EQ(iohub_d_dbg_slot(40), 0xFFFF);   // past the 35 slots

  // Slot 3: a variable packet of up to 20 bytes, state 2, size 10, blocked and old: still read.
  desc(3)->var_size = 1;
  desc(3)->size = 20;
  desc(3)->data_ofst = 100;
  desc(3)->period_ms = 10;
  desc(3)->timeout_ms = 40;
  sts(3)->state = 2;
  sts(3)->cur_size = 10;
  sts(3)->blocked = 1;
  for (int i = 0; i < 10; ++i) d[L.data + 100 + i] = static_cast<uint8_t>(i + 1);
  uint8_t buf[20];
  memset(buf, 0xEE, sizeof buf);
  uint16_t len = 99;
  EXPECT_EQ(iohub_d_dbg_pkt_get_var(3, buf, &len), 2);
  EXPECT_EQ(len, 10);
  EXPECT_EQ(buf[9], 10);
  EXPECT_EQ(buf[10], 0xEE);
  sts(3)->cur_size = 21;   // above the descriptor's size: refused
  EXPECT_EQ(iohub_d_dbg_pkt_get_var(3, buf, &len), 0);
  desc(4)->var_size = 0;
  EXPECT_EQ(iohub_d_dbg_pkt_get_var(4, buf, &len), 0);
  EXPECT_EQ(len, 0);
  // Semaphore held elsewhere: nothing read, the semaphore left to its holder.
  sts(3)->cur_size = 10;
  kf::smphr_hold(IOHUB_D_DBG_PKT_SMPHR, 5);
  EXPECT_EQ(iohub_d_dbg_pkt_get_var(3, buf, &len), 0);
  uint8_t en = 9;
  EXPECT_FALSE(iohub_d_dbg_get_enabled(3, &en));
  EXPECT_EQ(en, 9);
  EXPECT_EQ(kf::smphr_holder(IOHUB_D_DBG_PKT_SMPHR), 5);
  kf::smphr_hold(IOHUB_D_DBG_PKT_SMPHR, -1);
  d[3] = 1;
  EXPECT_TRUE(iohub_d_dbg_get_enabled(3, &en));
  EXPECT_EQ(en, 1);

  // Descriptor, name and list.
  memset(desc(5)->name, 'X', sizeof desc(5)->name);
  memset(reinterpret_cast<uint8_t*>(desc(5)) + 26, 0x11, 50);   // no zero byte anywhere
  iohub_pkt_desc info;
  ASSERT_TRUE(iohub_d_dbg_pkt_get_info(5, &info));
  EXPECT_EQ(info.name[24], 0);
  EXPECT_EQ(logged().back(), "iohub_d_dbg_pkt_intf 731");
  char name[25];
  ASSERT_TRUE(iohub_d_dbg_pkt_get_name(5, name));
  EXPECT_EQ(std::string(name), std::string(24, 'X'));
  utl_put_le16(d + L.tx_list + 2, 44);
  utl_put_le32(d + L.tx_count, 2);
  uint16_t list[35];
  uint32_t n = 0;
  ASSERT_TRUE(iohub_d_dbg_get_tx_list(list, &n));
  EXPECT_EQ(n, 2u);
  EXPECT_EQ(list[1], 44);
}

TEST_F(DebugStore, SendsAndRequestsToTheDiagnosticsTask) {
  sts(2)->cur_size = 4;
  const uint8_t data[6] = {1, 2, 3, 4, 5, 6};
  kf::clear_sends();
  iohub_d_dbg_pkt_send(2, data, 0, 6, 1);   // fixed size: the stored size goes
  iohub_d_dbg_pkt_send(2, data, 1, 6, 3);
  iohub_d_dbg_pkt_send(2, data, 1, 1301, 1);
  iohub_d_dbg_pkt_send(7, data, 1, 6, 1);     // no slot
  iohub_d_dbg_pkt_rqst(2, 0xC0FFFF);
  iohub_d_dbg_pkt_rqst(7, 0xC0FFFF);
  ASSERT_EQ(kf::sends().size(), 3u);
  const kf::sent& a = kf::sends()[0];
  EXPECT_EQ(a.to, IOP_TSK_29);
  EXPECT_EQ(a.data.size(), 1316u);
  EXPECT_EQ(a.data[4], 0);
  EXPECT_EQ(a.data[5], 1);
  EXPECT_EQ(a.data[8], 4);
  EXPECT_EQ(a.data[10], 2);
  EXPECT_EQ(a.u32(12), 5000u);
  EXPECT_EQ(kf::bytes(a.data.begin() + 16, a.data.begin() + 21), (kf::bytes{1, 2, 3, 4, 0}));
  EXPECT_EQ(kf::sends()[1].data[6], 1);
  EXPECT_EQ(kf::sends()[1].data[8], 6);
  EXPECT_EQ(kf::sends()[2].data, (kf::bytes{0x01, 0x80, 0, 0, 2, 0, 0, 0, 0xFF, 0xFF, 0xC0, 0}));

  // A fixed-size packet whose size cannot be known is not sent empty.
  kf::clear_sends();
  kf::smphr_hold(IOHUB_D_DBG_PKT_SMPHR, 5);
  iohub_d_dbg_pkt_send(2, data, 0, 6, 1);
  kf::smphr_hold(IOHUB_D_DBG_PKT_SMPHR, -1);
  EXPECT_TRUE(kf::sends().empty());

  // The put-packet entry only in demo and test mode, with the receive mark.
  set_u8_var(28, 0);
  iohub_d_dbg_pkt_put(2, data, 1, 2, 1);
  EXPECT_TRUE(kf::sends().empty());
  set_u8_var(28, 8);
  iohub_d_dbg_pkt_put(2, data, 1, 2, 1);
  ASSERT_EQ(kf::sends().size(), 1u);
  EXPECT_EQ(kf::sends()[0].data[4], 1);

  // Without the region nothing is read or sent.
  iohub_d_dbg_reset_map();
  mem_usr_share_hdr_of(d)->not_valid = 1;
  kf::clear_sends();
  iohub_d_dbg_pkt_send(2, data, 1, 2, 1);
  iohub_d_dbg_pkt_rqst(2, 0xC0FFFF);
  EXPECT_TRUE(kf::sends().empty());
  EXPECT_EQ(iohub_d_dbg_slot(2), 0xFFFF);
  uint16_t list[35];
  uint32_t n = 7;
  EXPECT_FALSE(iohub_d_dbg_get_tx_list(list, &n));
  EXPECT_EQ(n, 7u);
}

}  // namespace
