// I/O process C on the kernel test double: its header, the start after process 8 runs, its store
// and accessors, the receive time-out of an expected packet, the simulated addresses, the
// weather-alert period and the notification of the frequency bar.
#include "iohub_c_modules.h"
#include "iop_eis_intf.h"
#include "iohub_fixture.h"
#include "iohub_pkt_intf.h"
#include "iop_ap_intf.h"
#include "iop_zok_intf.h"
#include "mem_pvg.h"
#include "tsk_types.h"

namespace {

using kf::bytes;

class iohub_c_fx : public iohub_fx {
 protected:
  // Messages reach the running task, which serves them as its message event.
  static void deliver(const bytes& m, uint32_t from) {
    kf::push_msg_from(IOHUB_C_TASK, from, m);
    ASSERT_TRUE(kf::post(IOHUB_C_TASK, TSK_EVNT_MSG));
  }
};

bytes f32(float v) {
  bytes b(4);
  memcpy(b.data(), &v, 4);
  return b;
}

// An installation whose engine/airframe unit 1 is on integrated unit 0's first RS-485 port (its
// input and output format 1) when wired, with its channels carrying fuel flow (channel 4, input
// 20) and the tachometer (channel 23, input 30); engine 1's flow coefficient 1 with no clamp.
class fuel_total_fx : public iohub_c_fx {
 protected:
  enum : uint32_t { PXO_REC = 2428, RS485_ROWS = 760, ZOK_WORDS = 1232, IN_FFLOW = 20, IN_TACH = 30, IN_OIL_T = 29 };
  static bytes pxo_record(bool wired) {
    bytes rec(PXO_REC, 0);
    if (!wired) return rec;
    rec[RS485_ROWS] = rec[RS485_ROWS + 1] = 1;
    rec[ZOK_WORDS + 2 * 4] = IN_FFLOW;
    rec[ZOK_WORDS + 2 * 23] = IN_TACH;
    return rec;
  }
  static void install(bool wired) {
    kf::reg_set(6118, pxo_record(wired));
    bytes coeff = f32(1);
    coeff.resize(16, 0);
    kf::reg_set(IOP_EIS_TAG_FFLOW_COEFF, coeff);
    kf::reg_set(IOP_EIS_TAG_FFLOW_CLAMP, f32(0));
    kf::reg_set(10002, f32(0));
    kf::reg_set(10003, f32(0));
    kf::reg_set(10006, {0});
  }
  // 20 s of kernel time with engine 1's flow packet at 0.01 l/s every 100 ms: the fuel used.
  static float used_after_20s() {
    for (int i = 0; i <= 200; ++i) {
      deliver(pkt_msg(80, f32(0.01f), 1), 26);
      kf::set_ms(kf::ms() + 100);
    }
    return kf::reg_get_f32(10002);
  }
};

// The running process builds its table of configured engine inputs from the installation at its
// start, so that its fuel totaliser adds up the flow of the wired fuel-flow input; after a
// configuration change that takes the unit off its port, the inputs are no longer configured.
TEST_F(fuel_total_fx, TheTotaliserAddsTheFlowOfTheWiredFuelFlowInput) {
  install(true);
  hsdb_ctx* c = run_c();
  enable(c, {80});
  EXPECT_EQ(1, iop_zok_cnfg_is_cnfgd(IN_FFLOW));
  EXPECT_EQ(1, iop_zok_cnfg_is_cnfgd(IN_TACH));
  EXPECT_EQ(0, iop_zok_cnfg_is_cnfgd(IN_OIL_T)) << "no channel carries it";
  EXPECT_NEAR(0.2f, used_after_20s(), 1e-4f) << "20 s at 0.01 l/s";
  kf::reg_set(6118, pxo_record(false));
  deliver(msg(0x800B), 26);
  EXPECT_EQ(0, iop_zok_cnfg_is_cnfgd(IN_FFLOW));
  EXPECT_EQ(0, iop_zok_cnfg_is_cnfgd(IN_TACH));
}

TEST_F(fuel_total_fx, AnUnwiredFuelFlowInputAddsNothing) {
  install(false);
  hsdb_ctx* c = run_c();
  enable(c, {80});
  EXPECT_EQ(0, iop_zok_cnfg_is_cnfgd(IN_FFLOW));
  EXPECT_EQ(0.0f, used_after_20s());
}

TEST(iohub_c_hdr, ProcessElevenWithTask27EightMsAfterB) {
  const tsk_hdr_type& h = tsk_iohub_c_hdr;
  EXPECT_EQ(TSK_HDR_MAGIC, h.magic);
  EXPECT_EQ(11u, h.proc_idx);
  EXPECT_EQ(27u, h.main_tsk);
  EXPECT_EQ(27, h.tsk_ids[0]);
  EXPECT_STREQ("IOHUB C MAIN", h.name);
  EXPECT_STREQ("417-K4853-6A", h.part_nmbr);
  const tsk_desc_type& d = h.descs[0];
  EXPECT_EQ(8u, d.phase);
  EXPECT_EQ(25u, d.period);
  EXPECT_EQ(1316u, d.msg_size);
  EXPECT_EQ(128u, d.q_depth);
  EXPECT_EQ(16384u, d.data_size);
  EXPECT_EQ(4u, d.cls);
  EXPECT_EQ(25, d.quota_cnt);
}

TEST_F(iohub_c_fx, StartsOnceProcessEightRunsAndSetsItsOwnStatus) {
  kf::set_proc_status_at(8, 5, kf::ms() + 3000);
  kf::start_task(IOHUB_C_TASK, iohub_c_main_loop, IOHUB_C_PROC, "IOHUB_c_main", IOHUB_C_MSG_SIZE);
  ASSERT_TRUE(kf::post(IOHUB_C_TASK, TSK_EVNT_START));
  EXPECT_TRUE(kf::kills().empty());
  EXPECT_EQ(5u, kf::proc_status(IOHUB_C_PROC));
  EXPECT_EQ(bytes(36, 0), kf::reg_get(9102));   // MFD 1 is on the pilot's side
  ASSERT_NE(nullptr, iohub_c_store());
  EXPECT_EQ(0, memcmp(iohub_c_store() + 104420, iohub_c_ctx()->tbl, 87096));
}

// The start-up resets the autopilot interface, whose autopilot kind follows the integrated units'
// connected products (4: kind 0), and the transponder interface, which asks both transponders
// through I/O process D for their main configuration (item 50).
TEST_F(iohub_c_fx, StartUpResetsTheAutopilotAndTransponderInterfaces) {
  iop_ap_intf_init();
  ASSERT_EQ(iop_ap_intf_get_kind(), IOP_AP_KIND_NONE);   // nothing connected yet
  bytes units(2428, 0xEE);
  units[728] = 4;   // integrated unit 0's first connected-unit row
  kf::reg_set(6118, units);
  d_store_for_xpdr_cmds();
  kf::clear_sends();
  run_c();
  EXPECT_TRUE(kf::kills().empty());
  EXPECT_EQ(iop_ap_intf_get_kind(), IOP_AP_KIND_A);
  EXPECT_TRUE(iop_ap_intf_cpld_settled());
  EXPECT_EQ(d_pkts(), (std::vector<std::pair<uint16_t, bytes>>{{210, {9, 50}}, {223, {9, 50}}}));
  EXPECT_EQ(d_tx_rqsts(), (std::vector<uint32_t>{210, 223}));
}

TEST_F(iohub_c_fx, WithoutProcessEightTheStartIsFatalAfterTenSeconds) {
  kf::start_task(IOHUB_C_TASK, iohub_c_main_loop, IOHUB_C_PROC, "IOHUB_c_main", IOHUB_C_MSG_SIZE);
  uint32_t t0 = kf::ms();
  kf::post(IOHUB_C_TASK, TSK_EVNT_START);
  ASSERT_FALSE(kf::kills().empty());
  const kf::kill_rec& k = kf::kills().back();
  ASSERT_TRUE(k.has_rec);
  EXPECT_STREQ("iohub_c_main", k.rec.file_name);
  EXPECT_EQ(590u, k.rec.line_nmbr);
  EXPECT_GE(kf::ms() - t0, 10000u);
  EXPECT_EQ(0u, kf::proc_status(IOHUB_C_PROC));
}

TEST_F(iohub_c_fx, IdsWithoutARowAreRefusedByEveryAccessor) {
  hsdb_ctx* c = start_c();
  uint32_t rows = 0;
  for (uint32_t id = 0; id < 1151; ++id) rows += iop_hsdb_lut(c, id) != HSDB_NO_ROW;
  EXPECT_EQ(1146u, rows);
  uint32_t sum = 0;
  for (uint32_t r = 0; r < 1146; ++r) sum += c->tbl[r].size;
  EXPECT_EQ(75768u, sum);
  bytes before(iohub_c_store(), iohub_c_store() + IOHUB_C_PKT_SIZE);
  for (uint32_t id : {22u, 23u, 54u, 862u, 905u, 1151u, 5000u}) {
    SCOPED_TRACE(id);
    uint8_t en = 7, buf[64] = {};
    pkt_sts st{};
    uint16_t n = 9;
    EXPECT_EQ(0xFFFF, iohub_c_pkt_intf_lut(id));
    EXPECT_FALSE(iohub_c_pkt_intf_get_enbl(id, &en));
    EXPECT_FALSE(iohub_c_pkt_intf_get_sts(id, &st));
    EXPECT_EQ(0, iohub_c_pkt_intf_get(id, buf));
    EXPECT_EQ(0, iohub_c_pkt_intf_get_var(id, buf, &n));
    EXPECT_EQ(0, n);
    EXPECT_EQ(0u, iohub_c_pkt_intf_send_now(id, 0xFF));
    EXPECT_FALSE(iohub_c_pkt_intf_is_fresh(id));
    EXPECT_EQ(0u, iohub_c_pkt_intf_rx_time(id));
    iohub_c_pkt_intf_send(id, buf, 0, 4, 1);
    kf::set_caller(9);
    EXPECT_EQ(0xFFFF, iohub_c_pkt_get_slot(static_cast<uint16_t>(id)));
    kf::set_caller(IOHUB_C_TASK);
  }
  EXPECT_TRUE(before == bytes(iohub_c_store(), iohub_c_store() + IOHUB_C_PKT_SIZE));
  // 1151 and 5000 by the row lookup, the enable byte and the state; every id by the freshness test.
  EXPECT_EQ(6u, reports("iohub_c_pkt_intf", 1628).size());
  EXPECT_EQ(7u, reports("iop_hsdb", 1302).size());
  EXPECT_EQ(7u, reports("iop_hsdb", 1348).size());
}

TEST_F(iohub_c_fx, AccessorsReadTheStoreUnderItsSemaphore) {
  hsdb_ctx* c = start_c();
  enable(c, {247});
  uint8_t en = 0;
  EXPECT_TRUE(iohub_c_pkt_intf_get_enbl(247, &en));
  EXPECT_EQ(1, en);
  bytes v(144, 0x47);
  iohub_c_pkt_intf_send(247, v.data(), 0, 144, 1);
  pkt_sts st{};
  EXPECT_TRUE(iohub_c_pkt_intf_get_sts(247, &st));
  EXPECT_EQ(1, st.valid);
  EXPECT_EQ(4u, st.src);
  EXPECT_TRUE(iohub_c_pkt_intf_is_fresh(247));
  EXPECT_EQ(kf::ms(), iohub_c_pkt_intf_rx_time(247));
  kf::set_ms(kf::ms() + 4001);
  EXPECT_FALSE(iohub_c_pkt_intf_is_fresh(247));
  kf::smphr_hold(18, 9);
  EXPECT_FALSE(iohub_c_pkt_intf_get_enbl(247, &en));
  kf::smphr_hold(18, -1);
}

TEST_F(iohub_c_fx, ExpectedPacketNeverReceivedIsStaleAtTheFirstCheck) {
  hsdb_ctx* c = start_c();
  enable(c, {267});
  iohub_c_tick();
  EXPECT_EQ(0, sts(c, 267).valid);
  EXPECT_EQ(1, sts(c, 267).stale);
  EXPECT_EQ(1u, iohub_fake::count("c_xfil_tmo", 267));
}

TEST_F(iohub_c_fx, SimulatedAddressesReadTheFlagAsAByte) {
  set_mode(4);
  hsdb_ctx* c = run_c();
  deliver(msg(0x8011, {1, 0, 0, 0}), 30);
  EXPECT_EQ(5, c->mode_mask);
  EXPECT_EQ(0xB04u, c->own);
  deliver(msg(0x8011, {0, 1, 0, 0}), 30);   // 0x100 is not flag 1
  EXPECT_EQ(0x4u, c->own);
  // The message carries one byte: what an older message left behind it is no part of the flag.
  deliver(msg(0x8011, {1, 0x5A, 0x5A, 0x5A}), 30);
  EXPECT_EQ(0xB04u, c->own);
}

// The rebuild on 0x800B holds semaphore 18 and ends with the weather radar's pass: with the radar
// installed (registry 6005 bit 0x400) or in demo mode its packets take the radar item's status.
struct dru_case {
  const char* what;
  uint8_t sys_mode;
  uint32_t lrus;
  int sts;   // status of item 19; -1: cannot be read
  uint8_t enabled;
};

TEST_F(iohub_c_fx, RebuildOnAChangedConfigurationHoldsTheSemaphoreAndRunsTheRadarPass) {
  static const iop_pkt_list_ent DRU_LIST[] = {{206, 1, 0}, {209, 1, 0}, {0xFFFF, 0, 0}};
  const dru_case cases[] = {
      {"radar installed, item status 1", 1, 0x400, 1, 1},
      {"radar installed, item status 0", 1, 0x400, 0, 0},
      {"radar installed, status unreadable", 1, 0x400, -1, 1},
      {"radar not installed", 1, 0x4, 1, 0},
      {"demo mode without the radar", 4, 0, 3, 3},
      {"configuration mode", 2, 0x400, 0, 1},
  };
  for (const dru_case& k : cases) {
    SCOPED_TRACE(k.what);
    SetUp();
    set_mode(k.sys_mode);
    hsdb_ctx* c = run_c();
    iohub_fake::dru_list_set(DRU_LIST);
    uint8_t l[4];
    utl_put_le32(l, k.lrus);
    kf::reg_set(6005, bytes(l, l + 4));
    if (k.sts >= 0) iohub_fake::item_sts_set(19, static_cast<uint8_t>(k.sts));
    size_t before = kf::smphr_reserves().size();
    deliver(msg(0x800B), 26);
    bool took = false;
    for (size_t i = before; i < kf::smphr_reserves().size(); ++i)
      took |= kf::smphr_reserves()[i].n == 18 && kf::smphr_reserves()[i].timeout == -1;
    EXPECT_TRUE(took);
    EXPECT_EQ(-1, kf::smphr_holder(18));
    EXPECT_EQ(k.enabled, c->enabled[iop_hsdb_lut(c, 206)]);
    EXPECT_EQ(k.enabled, c->enabled[iop_hsdb_lut(c, 209)]);
    EXPECT_EQ(0, c->enabled[iop_hsdb_lut(c, 207)]);
  }
}

TEST_F(iohub_c_fx, PacketMessageWithNotifyRunsTheHandlerAfterTheStore) {
  hsdb_ctx* c = run_c();
  enable(c, {266});
  deliver(pkt_msg(266, bytes(8, 3), 0), 26);
  EXPECT_EQ(0u, iohub_fake::count("c_xfil_rx"));
  EXPECT_EQ(3, data(c, 266)[0]);
  deliver(pkt_msg(266, bytes(8, 4), 1), 26);
  EXPECT_EQ(1u, iohub_fake::count("c_xfil_rx", 266));
  deliver(pkt_msg(264, bytes(20, 4), 0, 0), 26);   // fixed put to a variable row
  EXPECT_EQ((std::vector<std::string>{"264-XFIL_REG_DATA_MFD_1 is var pipe=1"}), reports("iop_hsdb", 2410));
}

TEST_F(iohub_c_fx, WeatherAlertIsEvaluatedEveryTenSeconds) {
  start_c();
  iohub_c_init();
  std::vector<uint32_t> at;
  for (uint32_t tick = 1; tick <= 800; ++tick) {
    iohub_fake::clear();
    iohub_c_tick();
    if (iohub_fake::count("wx_alrt_eval")) at.push_back(tick);
  }
  EXPECT_EQ((std::vector<uint32_t>{400, 800}), at);
}

TEST_F(iohub_c_fx, NotifyTellsTheFrequencyBarAndRefusesOtherValues) {
  start_c();
  kf::clear_sends();
  iohub_c_notify(11);
  ASSERT_EQ(1u, kf::sends().size());
  EXPECT_EQ(2u, kf::sends()[0].to);
  EXPECT_EQ(0x200000u, kf::sends()[0].bits);
  iohub_c_notify(12);
  ASSERT_FALSE(kf::kills().empty());
  EXPECT_STREQ("iohub_c_notify", kf::kills().back().rec.file_name);
  EXPECT_EQ(112u, kf::kills().back().rec.line_nmbr);
}

TEST_F(iohub_c_fx, EngineAirframeAndRadarMessagesReachTheirModules) {
  run_c();
  bytes store = msg(0x801A, {1});
  for (int i = 0; i < 48; ++i) store[8 + i] = static_cast<uint8_t>(0x5C + i);
  for (const bytes& m : {msg(0x801B, {1}), msg(0x801B, {2}), msg(0x8014, {2}), msg(0x8015, {1}), store,
                         msg(0x801B, {0}), msg(0x8014, {3}), msg(0x8032, {9})})
    deliver(m, 26);
  void* slot = nullptr;
  const mem_usr_share_desc rd = {IOP_ZOK_INTF_PATH, MEM_USR_SHARE_READER, IOP_ZOK_INTF_SIZE, 0, &slot};
  ASSERT_TRUE(mem_usr_share_attach(&rd));
  const uint8_t* z = static_cast<const uint8_t*>(slot);
  EXPECT_EQ(bytes(48, 0xFF), bytes(z + 96, z + 144)) << "unit 2's record invalidated";
  EXPECT_EQ(bytes(store.begin() + 8, store.begin() + 56), bytes(z + 48, z + 96)) << "unit 1's record stored";
  EXPECT_EQ(bytes(48, 0xFF), bytes(z, z + 48)) << "unit 0 has no record";
  EXPECT_EQ((bytes{1, 0, 1}), bytes(z + IOP_ZOK_ID_PRSNT_OFST, z + IOP_ZOK_ID_PRSNT_OFST + 3))
      << "unit 1's identifier forgotten";
  EXPECT_EQ(1u, iohub_fake::count("dru_cmd", 9));
}

}  // namespace
