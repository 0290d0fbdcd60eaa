// The monitor process on the kernel test double: its header, its start-up with the region it
// owns, the rule that picks the display that runs the engine, and a configured alert raised by
// the running task.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>

#include "alertmon.h"
#include "krnl_fake.h"
#include "mon_log_intf.h"
#include "sys_alrt_pvg.h"
#include "sys_usr_alrt.h"
#include "utl_bytes.h"

namespace {

using kf::bytes;

TEST(MonHdr, ProcessAndTask) {
  const tsk_hdr_type& h = tsk_mon_hdr;
  EXPECT_EQ(h.magic, TSK_HDR_MAGIC);
  EXPECT_EQ(h.proc_idx, 29u);
  EXPECT_EQ(h.tsk_cnt, 1u);
  EXPECT_EQ(h.main_tsk, 32u);
  EXPECT_EQ(h.tsk_ids[0], 32);
  EXPECT_STREQ(h.name, "KVR MON APP");
  EXPECT_STREQ(h.descs[0].name, "MON MAIN");
  EXPECT_EQ(h.descs[0].entry, mon_task_main);
}

// An alert that is always true: source 8 item 3 (tag 10016) compared >= 0.
bytes always_true_alert(uint16_t id, uint8_t ack_byte = 0) {
  bytes d(MON_ALRT_DEF_SIZE, 0);
  utl_put_le16(d.data(), id);
  memcpy(d.data() + MON_AD_TITLE, "ALWAYS", 6);
  d[MON_AD_ACK_BYTE] = ack_byte;
  for (uint32_t k = 0; k < MON_NODES; ++k) {
    utl_put_le16(d.data() + MON_AD_NODES + 4 * k, k == 0 ? 0 : 0xFFFF);
    d[MON_AD_NODES + 4 * k + 2] = 255;
    d[MON_AD_NODES + 4 * k + 3] = k == 0 ? 1 : 0;
  }
  return d;
}

bytes ge_zero_trigger() {
  bytes t(MON_TRGR_DEF_SIZE, 0);
  t[MON_TD_KIND] = 8;
  t[MON_TD_TYPE] = MON_T_U32;
  utl_put_le16(t.data() + MON_TD_ITEM, 3);
  t[MON_TD_SET_CMP] = 3;
  t[MON_TD_CLR_CMP] = 0;
  return t;
}

class MonTask : public ::testing::Test {
 protected:
  void SetUp() override {
    kf::reset();
    kf::set_ms(100000);
    kf::set_run_state(MON_IOP_B_TASK, 1);
    kf::set_run_state(MON_IOP_C_TASK, 1);
  }
  void TearDown() override { kf::reset(); }   // ends the task thread
  void set_lru(uint32_t lru) { kf::var_set(35, &lru, 4); }
  void start() { kf::start_task(MON_TASK, mon_task_main, MON_PROC, "MON MAIN"); }
  // One tick of the task, then the clock moves on.
  void tick(uint32_t step = 25) {
    kf::post(MON_TASK, 0x1);
    kf::set_ms(kf::ms() + step);
  }
  bool is_set(uint16_t id) const {
    for (const kf::alert& a : kf::alerts())
      if (a.id() == id) return true;
    return false;
  }
};

TEST_F(MonTask, StartMakesTheRegionAsOwner) {
  start();
  tick();
  struct stat st{};
  ASSERT_EQ(stat(kf::host_path(MON_MAIN_INTF_PATH).c_str(), &st), 0);
  EXPECT_GE(st.st_size, static_cast<off_t>(MON_MAIN_INTF_SIZE));
  const uint8_t* r = mon_rgn_get();
  ASSERT_NE(r, nullptr);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(r[i], 0) << i;
  for (uint32_t i = 15; i <= 18; ++i) EXPECT_EQ(r[i], 255) << i;
  // The clients map the same region and see the same bytes.
  EXPECT_EQ(mon_main_get_byte(15), 255);
}

TEST(MonRule, WhichDisplayRunsTheEngine) {
  kf::reset();
  const struct {
    uint32_t lru, online;
    bool runs;
  } rows[] = {
      {1, 0x7, true},  {2, 0x6, true},  {2, 0x7, false}, {4, 0x4, true},
      {4, 0x5, false}, {4, 0x6, false}, {8, 0x0, false},
  };
  for (const auto& r : rows)
    EXPECT_EQ(mon_runs_engine(r.lru, r.online), r.runs) << r.lru << " online " << r.online;
  // Cross-talk off: every display raises its own.
  const uint16_t off[] = {SYS_ALRT_SW_MISMATCH, SYS_ALRT_AVTN_DB_MISMATCH, SYS_ALRT_AVTN_DB_TYPE_MISMATCH};
  for (uint16_t id : off) {
    SCOPED_TRACE(id);
    sys_usr_alrt_set(sys_alrt_rec(id));
    EXPECT_TRUE(mon_runs_engine(2, 0x7));
    EXPECT_TRUE(mon_runs_engine(8, 0x7));
    sys_usr_alrt_clr(id);
    EXPECT_FALSE(mon_runs_engine(2, 0x7));
  }
}

TEST_F(MonTask, RunningTaskRaisesAConfiguredAlertEveryCycleAtMost) {
  kf::reg_set(MON_ALRT_TAG, always_true_alert(7));
  kf::reg_set(MON_TRGR_TAG, ge_zero_trigger());
  kf::reg_set(10016, bytes(4, 0));
  kf::hsdb_set_online(0x7);
  set_lru(MON_LRU_PFD2);
  start();
  tick();
  ASSERT_NE(mon_rgn_get(), nullptr);
  // The second primary display leaves the engine to the first while that one is online.
  for (int i = 0; i < 80; ++i) tick();
  EXPECT_FALSE(is_set(7));
  kf::hsdb_set_online(0x6);
  for (int i = 0; i < 80; ++i) tick();
  EXPECT_TRUE(is_set(7));
  EXPECT_EQ(mon_rgn_get()[MON_R_RESULT + 10 * 7], 1);
  // Evaluated once per period of 1000 ms, whatever the tick.
  const uint32_t last = utl_get_le32(mon_rgn_get() + MON_R_LAST_EVAL + 4 * 7);
  EXPECT_GT(last, 0u);
  EXPECT_LE(kf::ms() - last, 1100u);
}

// The region as other tasks read it, at its own offsets: the node results at 21 + 10 id + k,
// the values at 40024 + 4 (10 id + k), the set and clear timers and the last evaluation at
// 120024, 128024 and 136024 + 4 id.
TEST_F(MonTask, RegionLayoutAsClientsReadIt) {
  kf::reg_set(MON_ALRT_TAG, always_true_alert(7));
  kf::reg_set(MON_TRGR_TAG, ge_zero_trigger());
  bytes five(4, 0);
  five[0] = 5;
  kf::reg_set(10016, five);
  set_lru(MON_LRU_PFD1);
  start();
  for (int i = 0; i < 80; ++i) tick();
  const uint8_t* r = mon_rgn_get();
  ASSERT_NE(r, nullptr);
  ASSERT_TRUE(is_set(7));
  EXPECT_EQ(r[21 + 70], 1);
  EXPECT_EQ(r[21 + 71], 0) << "node 1 is not used";
  EXPECT_EQ(utl_get_le32(r + 40024 + 4 * 70), 5u);
  EXPECT_NE(utl_get_le32(r + 120024 + 4 * 7), 0u) << "the set timer runs while the root is true";
  EXPECT_EQ(utl_get_le32(r + 128024 + 4 * 7), 0u);
  const uint32_t last = utl_get_le32(r + 136024 + 4 * 7);
  EXPECT_GT(last, 100000u);
  EXPECT_LE(kf::ms() - last, 1100u);
  for (uint32_t i = 15; i <= 18; ++i) EXPECT_EQ(r[i], 255) << i;
}

// Every cycle of the display that runs the engine acknowledges with mask 0x20 for every alert
// (the kernel acknowledges an alert of that mask at the 26th such call, about 4.5 s); a display
// that leaves the engine to another acknowledges nothing.
TEST_F(MonTask, EngineCyclesAcknowledgeTheAutomaticAlerts) {
  const struct {
    uint32_t lru, online;
    bool runs;
  } rows[] = {{MON_LRU_PFD1, 0x7, true}, {MON_LRU_PFD2, 0x7, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.lru);
    TearDown();
    SetUp();
    kf::hsdb_set_online(row.online);
    set_lru(row.lru);
    start();
    tick();
    ASSERT_NE(mon_rgn_get(), nullptr);
    kf::clear_alert_acks();
    // 26 cycles of 175 ms: a tick of 25 ms, seven ticks a cycle.
    for (int i = 0; i < 26 * 7; ++i) tick();
    uint32_t acks = 0;
    for (const kf::alert_ack& a : kf::alert_acks()) acks += a.mask == 0x20 && a.id == 0xFFFF && a.lvl == 5;
    if (row.runs) {
      EXPECT_GE(acks, 25u);
      EXPECT_LE(acks, 26u);
    } else {
      EXPECT_EQ(acks, 0u);
    }
  }
}

}  // namespace
