// I/O process B on the kernel test double: its process header, its store as the client library
// reads it, the packet messages and the filters of its message dispatch, registry changes, the
// simulated addresses, the tick's schedule and the ring of remote records.
#include <algorithm>

#include "iohub_b_modules.h"
#include "iohub_fixture.h"
#include "iohub_pkt_intf.h"
#include "tsk_types.h"

namespace {

using kf::bytes;

class iohub_b_fx : public iohub_fx {
 protected:
  // Messages reach the running task, which serves them as its message event.
  static void deliver(const bytes& m, uint32_t from) {
    kf::push_msg_from(IOHUB_B_TASK, from, m);
    ASSERT_TRUE(kf::post(IOHUB_B_TASK, TSK_EVNT_MSG));
  }
};

// First of this program's tests of the process: the ring is as the library loaded it.
TEST_F(iohub_b_fx, TickBeforeTheStartUpFindsTheRemoteRingEmpty) {
  start_b();
  iohub_b_rmt_q_step();
  EXPECT_EQ(0u, iohub_fake::count("rmt_key"));
  EXPECT_EQ(-1, iohub_b_rmt()->rd);
  EXPECT_EQ(16u, iohub_b_rmt()->cap);
}

TEST(iohub_b_hdr, ProcessEightWithTask26OnA25MsTick) {
  const tsk_hdr_type& h = tsk_iohub_b_hdr;
  EXPECT_EQ(TSK_HDR_MAGIC, h.magic);
  EXPECT_EQ(8u, h.proc_idx);
  EXPECT_EQ(1u, h.tsk_cnt);
  EXPECT_EQ(26u, h.main_tsk);
  EXPECT_STREQ("8.20au", h.sw_vrsn);
  EXPECT_STREQ("417-K4853-6A", h.part_nmbr);
  EXPECT_STREQ("iohub_b", h.name);
  const tsk_desc_type& d = h.descs[0];
  EXPECT_EQ(iohub_b_main_loop, d.entry);
  EXPECT_EQ(0x60A00000u, d.data_addr);
  EXPECT_EQ(0x5000u, d.data_size);
  EXPECT_EQ(1316u, d.msg_size);
  EXPECT_EQ(128u, d.q_depth);
  EXPECT_EQ(4, d.prio);
  EXPECT_EQ(58, d.ovr_prio);
  EXPECT_EQ(889u, d.cpu_share);
  EXPECT_EQ(500u, d.window);
  EXPECT_EQ(0u, d.phase);
  EXPECT_EQ(25u, d.period);
  EXPECT_EQ(3000, d.longest_run);
  EXPECT_EQ(2u, d.cls);
  EXPECT_EQ(20, d.quota_cnt);
  EXPECT_EQ(30, d.quotas[17].tsk_id);
  EXPECT_EQ(70, d.quotas[17].allowance);
  ASSERT_NE(nullptr, d.fltr);
  EXPECT_EQ(2u, d.fltr->dflt_mask);
  bool found = false;
  for (uint16_t i = 0; i < d.fltr->rng_cnt; ++i) {
    const tsk_fltr_rng_type& r = d.fltr->rng[i];
    if (r.lo != 0x8013) continue;
    found = true;
    EXPECT_EQ(3u, r.cls_mask);
    EXPECT_EQ((std::vector<int32_t>{28, 27, 3, 1, 15, 44}), std::vector<int32_t>(r.ids, r.ids + r.id_cnt));
  }
  EXPECT_TRUE(found);
}

// The NAV receivers' tune request (0x8005, sent by the frequency client as a bar's swap or a
// page's entry stores a new active frequency) is admitted from the auxiliary and multi-function
// displays, I/O process C and the navigation bar (task 10), whose class 4 the range's mask does
// not hold: without it a swap on the bar would leave the receiver on its old frequency.
TEST(iohub_b_hdr, TheNavigationBarMayTuneTheNavReceivers) {
  const tsk_desc_type& d = tsk_iohub_b_hdr.descs[0];
  ASSERT_NE(nullptr, d.fltr);
  bool found = false;
  for (uint16_t i = 0; i < d.fltr->rng_cnt; ++i) {
    const tsk_fltr_rng_type& r = d.fltr->rng[i];
    if (r.lo != 0x8005) continue;
    found = true;
    EXPECT_EQ(3u, r.cls_mask);
    EXPECT_EQ((std::vector<int32_t>{1, 9, 27, 10}), std::vector<int32_t>(r.ids, r.ids + r.id_cnt));
  }
  EXPECT_TRUE(found);
}

TEST_F(iohub_b_fx, StoreIsLaidOutAsTheClientLibraryReadsIt) {
  hsdb_ctx* c = start_b();
  uint8_t* s = iohub_b_store();
  ASSERT_NE(nullptr, s);
  EXPECT_EQ(0, memcmp(s + 0x160B0, c->tbl, 217 * 76));
  uint32_t sum = 0;
  for (uint32_t r = 0; r < 217; ++r) {
    EXPECT_EQ(sum, c->tbl[r].ofst);
    EXPECT_EQ(4 * c->tbl[r].period, c->tbl[r].timeout);
    sum += c->tbl[r].size;
  }
  EXPECT_EQ(84860u, sum);
  uint32_t no_row = 0;
  for (uint16_t id = 0; id < 233; ++id) {
    bool none = utl_get_le16(s + 0x1A11C + 2 * id) == 0xFFFF;
    no_row += none;
    EXPECT_EQ(none, iohub_b_pkt_get_slot(id) == 0xFFFF) << id;
  }
  EXPECT_EQ(16u, no_row);
  for (uint16_t id : {53, 61, 68, 69, 76, 77, 88, 89, 112}) EXPECT_EQ(0xFFFF, iop_hsdb_lut(c, id)) << id;
  // A value stored by the layer is what a display application reads.
  enable(c, {64});
  kf::hsdb_rx_push(0, 0x100, frame({{64, {0x10, 0x20, 0x30, 0x40}}}));
  iop_hsdb_rx(c);
  kf::set_caller(9);
  uint8_t out[4] = {};
  EXPECT_EQ(1, iohub_b_pkt_get(64, out));
  EXPECT_EQ(0x40, out[3]);
  uint8_t en = 0;
  EXPECT_TRUE(iohub_b_pkt_is_enabled(64, &en));
  EXPECT_EQ(1, en);
  iohub_pkt_slot_sts st{};
  EXPECT_TRUE(iohub_b_pkt_get_status(64, &st));
  EXPECT_EQ(0x100u, st.addr_mask);
  char name[IOHUB_PKT_NAME_MAX + 1] = {};
  EXPECT_TRUE(iohub_b_pkt_get_name(64, name));
  EXPECT_STREQ("ADC_PIL_IAS", name);
}

TEST_F(iohub_b_fx, TransmitListIsCopiedToTheStore) {
  set_unit(2);
  hsdb_ctx* c = start_b();
  enable(c, {45, 47, 64, 65});
  uint16_t list[IOHUB_B_PKT_SLOTS];
  uint32_t n = 0;
  kf::set_caller(9);
  ASSERT_TRUE(iohub_b_pkt_get_tx_list(list, &n));
  // PFD 2 produces the copilot's, and the cross-fill packet 129 that the display lists make active.
  EXPECT_EQ((std::vector<uint16_t>{45, 47, 65, 129}), std::vector<uint16_t>(list, list + n));
  EXPECT_EQ(4u, c->tx_cnt);
}

TEST_F(iohub_b_fx, PacketMessageStoresAndRunsTheReceiveHandlerOnlyWhenAsked) {
  hsdb_ctx* c = run_b();
  enable(c, {32});
  deliver(pkt_msg(32, {9, 8, 7}, 0, 1), 30);
  EXPECT_EQ(3, sts(c, 32).size);
  EXPECT_EQ(0u, iohub_fake::count("rmt_rx"));
  deliver(pkt_msg(32, {5, 4}, 1, 1), 30);
  // The handler ran after the store: it found the new value.
  ASSERT_EQ(1u, iohub_fake::count("rmt_rx"));
  EXPECT_EQ((int64_t{32} << 16) | (2 << 8) | 5, iohub_fake::calls().back().arg);
}

TEST_F(iohub_b_fx, PacketMessagesBeyondTheMessageOrTheIdsAreRefused) {
  hsdb_ctx* c = run_b();
  enable(c, {131});
  bytes before(iohub_b_store(), iohub_b_store() + IOHUB_B_PKT_SIZE);
  deliver(pkt_msg(131, bytes(1300, 1), 1, 1, 1, 0, 1301), 30);   // the row takes 20492, the message 1300
  deliver(pkt_msg(233, {1, 2, 3, 4}, 1), 30);
  deliver(pkt_msg(53, {1, 2, 3, 4}, 1), 30);
  EXPECT_EQ((std::vector<std::string>{"131-XFIL_REG_DATA_MFD_1 >max sz sz=1301 pipe=0"}), reports("iop_hsdb", 2804));
  EXPECT_EQ(2u, reports("iop_hsdb", 2525).size());
  EXPECT_EQ(0u, iohub_fake::count("xfil_rx"));
  EXPECT_TRUE(before == bytes(iohub_b_store(), iohub_b_store() + IOHUB_B_PKT_SIZE));
  deliver(pkt_msg(131, bytes(1300, 2), 1, 1), 30);
  EXPECT_EQ(1300, sts(c, 131).size);
  EXPECT_EQ(1u, iohub_fake::count("xfil_rx", 131));
}

struct filter_case {
  uint16_t code;
  uint8_t byte4, byte5;
  uint32_t from;
  bool served;
};

TEST_F(iohub_b_fx, ConfigurationMessagesAreFilteredByProductItemAndSender) {
  run_b();
  const filter_case cases[] = {
      {0x8013, 0, 12, 27, true},  {0x8013, 0, 5, 27, false}, {0x8013, 0, 5, 3, true},   {0x8013, 0, 10, 28, true},
      {0x8013, 0, 12, 44, false}, {0x8013, 0, 27, 3, false}, {0x8013, 0, 19, 9, true},  {0x8013, 0, 20, 9, false},
      {0x8016, 10, 1, 28, true},  {0x8016, 10, 1, 3, false}, {0x8016, 10, 1, 1, false}, {0x8016, 12, 1, 44, false},
      {0x8016, 12, 1, 27, true},  {0x8016, 5, 1, 27, false}, {0x8016, 5, 1, 30, true},  {0x8016, 2, 1, 30, false},
      {0x8016, 30, 1, 30, false}, {0x8016, 29, 1, 27, true},
  };
  for (const filter_case& k : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << k.code << std::dec << " " << int(k.byte4) << "/" << int(k.byte5)
                                    << " from " << k.from);
    iohub_fake::clear();
    deliver(msg(k.code, {k.byte4, k.byte5}), k.from);
    size_t n = iohub_fake::count(k.code == 0x8013 ? "cnfg_mngr_rqst" : "cnfg_mngr_item_sts");
    EXPECT_EQ(k.served ? 1u : 0u, n);
  }
}

TEST_F(iohub_b_fx, InstalledUnitsTagReachesVariable58AndTheNoticeGoesToTheIoTasks) {
  run_b();
  kf::reg_set(6005, {0x05, 0x31, 0, 0});
  kf::clear_sends();
  deliver(msg(0x0001, {0x75, 0x17, 0, 0}), 3);   // tag 6005
  EXPECT_EQ(0x3105u, utl_get_le32(kf::var_get(25).data()));
  std::vector<uint32_t> to;
  for (const kf::sent& s : kf::sends())
    if (s.op() == 0x800B) to.push_back(s.to);
  EXPECT_EQ((std::vector<uint32_t>{26, 27, 28, 29}), to);
  kf::clear_sends();
  deliver(msg(0x0001, {0x7A, 0x17, 0, 0}), 3);   // 6010: not one of the packet-configuration tags
  EXPECT_TRUE(kf::sends().empty());
  deliver(msg(0x0001, {0x77, 0x17, 0, 0}), 3);   // 6007
  EXPECT_EQ(4u, kf::sends().size());
}

TEST_F(iohub_b_fx, RebuildOfTheEnabledBytesHoldsTheStoresSemaphore) {
  run_b();
  size_t before = kf::smphr_reserves().size();
  deliver(msg(0x800B), 26);
  bool took = false;
  for (size_t i = before; i < kf::smphr_reserves().size(); ++i)
    took |= kf::smphr_reserves()[i].n == 15 && kf::smphr_reserves()[i].timeout == -1;
  EXPECT_TRUE(took);
  EXPECT_EQ(-1, kf::smphr_holder(15));
}

struct mode_case {
  uint8_t sys_mode, mask;
};

TEST_F(iohub_b_fx, ModeMaskFollowsTheSystemModeAndTheSimulatedAddresses) {
  for (mode_case k : {mode_case{1, 1}, {2, 2}, {4, 4}, {8, 11}}) {
    SetUp();
    set_mode(k.sys_mode);
    EXPECT_EQ(k.mask, run_b()->mode_mask) << int(k.sys_mode);
  }
  // Demo mode, flag 1: normal mode joins, and the display answers for both integrated units and
  // the data link, unless a real data link is online.
  SetUp();
  set_mode(4);
  hsdb_ctx* c = run_b();
  kf::hsdb_set_online(0x1);
  HWM_pvg_hsdb_set_sim_lrus_online(0x300);
  deliver(msg(0x8011, {1, 0, 0, 0}), 30);
  EXPECT_EQ(5, c->mode_mask);
  EXPECT_EQ(0xB04u, c->own);
  EXPECT_EQ(0x300u, kf::hsdb_sim_online());
  kf::hsdb_set_online(0x801);
  deliver(msg(0x8011, {1, 0, 0, 0}), 30);
  EXPECT_EQ(0x304u, c->own);
  deliver(msg(0x8011, {0, 0, 0, 0}), 30);
  EXPECT_EQ(0x4u, c->own);
  // The flag is the one byte the message carries, whatever the queue slot holds after it.
  deliver(msg(0x8011, {1, 0x5A, 0x5A, 0x5A}), 30);
  EXPECT_EQ(0x304u, c->own);
}

TEST_F(iohub_b_fx, TickRunsFilteredOutputsAndTheUnitWatchOnTheirCounts) {
  start_b();
  iohub_b_init();
  std::vector<uint32_t> out33, out29, watch;
  for (uint32_t tick = 1; tick <= 40; ++tick) {
    iohub_fake::clear();
    iohub_b_tick();
    if (iohub_fake::count("fltr_out", 33)) out33.push_back(tick);
    if (iohub_fake::count("fltr_out", 29)) {
      out29.push_back(tick);
      EXPECT_EQ(1u, iohub_fake::count("fltr_out", 31));
      EXPECT_EQ(1u, iohub_fake::count("fltr_out", 32));
    }
    if (iohub_fake::count("unit_watch")) watch.push_back(tick);
    EXPECT_EQ(1u, iohub_fake::count("fltr_out", 30));
    EXPECT_EQ(1u, iohub_fake::count("cnfg_mngr_step"));
  }
  EXPECT_EQ(2u, out33.front());
  EXPECT_EQ(20u, out33.size());
  EXPECT_EQ((std::vector<uint32_t>{4, 8, 12, 16, 20, 24, 28, 32, 36, 40}), out29);
  EXPECT_EQ((std::vector<uint32_t>{20, 40}), watch);
}

TEST_F(iohub_b_fx, StartUpWritesSensorSelectionAltitudeAndRunningStatus) {
  set_unit(2);
  float p = 100000.0f;
  kf::reg_set(2101, bytes(reinterpret_cast<uint8_t*>(&p), reinterpret_cast<uint8_t*>(&p) + 4));
  kf::reg_set(6005, {0x07, 0x03, 0, 0});
  kf::start_task(IOHUB_B_TASK, iohub_b_main_loop, IOHUB_B_PROC, "IOHUB_b_main", IOHUB_B_MSG_SIZE);
  ASSERT_TRUE(kf::post(IOHUB_B_TASK, TSK_EVNT_START));
  EXPECT_EQ(5u, kf::proc_status(IOHUB_B_PROC));
  EXPECT_EQ(1u, kf::dyn_linker_calls());
  EXPECT_EQ(1u, iohub_fake::count("cdu_cnfg_apply"));
  EXPECT_TRUE(kf::kills().empty());
  EXPECT_EQ(bytes(36, 1), kf::reg_get(9103));   // the copilot side's record, every byte 1
  float alt = 0;
  memcpy(&alt, kf::var_get(4).data(), 4);
  EXPECT_NEAR(110.88f, alt, 0.05f);
  EXPECT_EQ(0x307u, utl_get_le32(kf::var_get(25).data()));
  EXPECT_NE(nullptr, iohub_b_store());
  EXPECT_EQ(iohub_b_ctx()->tx_cnt, utl_get_le32(iohub_b_store() + 0x1A4A0));
}

// The start-up resets the transponder interface, which asks both transponders, through I/O
// process D, for their main configuration (item 50).
TEST_F(iohub_b_fx, StartUpAsksBothTranspondersForTheirConfiguration) {
  d_store_for_xpdr_cmds();
  kf::clear_sends();
  kf::start_task(IOHUB_B_TASK, iohub_b_main_loop, IOHUB_B_PROC, "IOHUB_b_main", IOHUB_B_MSG_SIZE);
  ASSERT_TRUE(kf::post(IOHUB_B_TASK, TSK_EVNT_START));
  EXPECT_EQ(d_pkts(), (std::vector<std::pair<uint16_t, bytes>>{{210, {9, 50}}, {223, {9, 50}}}));
  EXPECT_EQ(d_tx_rqsts(), (std::vector<uint32_t>{210, 223}));
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(iohub_b_fx, TaskServesTheTickBeforeTheMessagesOfOneWakeUp) {
  kf::start_task(IOHUB_B_TASK, iohub_b_main_loop, IOHUB_B_PROC, "IOHUB_b_main", IOHUB_B_MSG_SIZE);
  ASSERT_TRUE(kf::post(IOHUB_B_TASK, TSK_EVNT_START));
  ASSERT_TRUE(kf::post(IOHUB_B_TASK, TSK_EVNT_START));   // the first event after the start is taken unused
  iohub_fake::clear();
  kf::push_msg(IOHUB_B_TASK, msg(0x801F, {7, 0, 0, 0}));
  ASSERT_TRUE(kf::post(IOHUB_B_TASK, TSK_EVNT_PERIODIC | TSK_EVNT_MSG));
  std::vector<std::string> names;
  for (const iohub_fake::call& k : iohub_fake::calls()) names.push_back(k.name);
  auto tick = std::find(names.begin(), names.end(), "inputs_step");
  auto served = std::find(names.begin(), names.end(), "dspl_vers_chk");
  ASSERT_NE(names.end(), served);
  EXPECT_LT(tick, served);
  EXPECT_EQ(7, iohub_fake::calls().back().arg);
}

TEST_F(iohub_b_fx, RemoteRecordsQueueInARingThatDropsTheOldestWhenFull) {
  run_b();
  for (uint8_t i = 0; i < 17; ++i) {
    bytes m = msg(0x8036);
    m[4 + 34] = i;
    m[4 + 38] = static_cast<uint8_t>(0xA0 + i);
    deliver(m, 29);
  }
  std::vector<int64_t> got;
  for (int i = 0; i < 18; ++i) {
    iohub_fake::clear();
    iohub_b_rmt_q_step();
    for (const iohub_fake::call& k : iohub_fake::calls())
      if (k.name == "rmt_key") got.push_back(k.arg);
  }
  ASSERT_EQ(16u, got.size());
  EXPECT_EQ((int64_t{1} << 32) | (int64_t{0xA1} << 24), got.front());
  EXPECT_EQ((int64_t{16} << 32) | (int64_t{0xB0} << 24), got.back());
}

}  // namespace
