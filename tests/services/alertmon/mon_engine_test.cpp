// The alert trigger engine on the kernel test double: periods, set and clear delays, clearing
// on acknowledgement, the logic operations, spread mode, demo mode, the log records it sends, and
// its handling of definitions that do not make sense.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "iop_arfrm_cnfg.h"
#include "krnl_fake.h"
#include "mon_alrt_trgr.h"
#include "mon_log_intf.h"
#include "sys_usr_alrt.h"
#include "utl_bytes.h"

namespace {

using kf::bytes;

// A tag that the computed source 3 of the triggers reads, which the tests set and delete.
const uint32_t VALUE_TAG = 10016;

struct node {
  uint16_t trgr;
  uint8_t parent;
  uint8_t op;
};

struct alert_spec {
  uint16_t id = 1;
  uint8_t flags = 0;
  uint32_t period = 0;
  uint8_t set_mask = 0, clr_mask = 0, ack_byte = 0, set_dly = 0, clr_dly = 0;
  std::vector<node> nodes = {{0, 255, 1}};
};

bytes alert_def(const alert_spec& a) {
  bytes d(MON_ALRT_DEF_SIZE, 0);
  utl_put_le16(d.data(), a.id);
  memcpy(d.data() + MON_AD_TITLE, "TEST ALERT", 10);
  d[MON_AD_FLAGS] = a.flags;
  utl_put_le32(d.data() + MON_AD_PERIOD, a.period);
  d[MON_AD_SET_MASK] = a.set_mask;
  d[MON_AD_CLR_MASK] = a.clr_mask;
  d[MON_AD_ACK_BYTE] = a.ack_byte;
  d[MON_AD_SET_DLY] = a.set_dly;
  d[MON_AD_CLR_DLY] = a.clr_dly;
  for (uint32_t k = 0; k < MON_NODES; ++k) {
    const node n = k < a.nodes.size() ? a.nodes[k] : node{0xFFFF, 255, 0};
    utl_put_le16(d.data() + MON_AD_NODES + 4 * k, n.trgr);
    d[MON_AD_NODES + 4 * k + 2] = n.parent;
    d[MON_AD_NODES + 4 * k + 3] = n.op;
  }
  return d;
}

struct trgr_spec {
  uint8_t kind = 8, type = MON_T_U32;
  uint16_t item = 3, sub = 0;
  uint32_t flags = 0;
  uint32_t set_thr = 1;
  uint8_t set_cmp = 3;   // v >= 1
  uint32_t clr_thr = 1;
  uint8_t clr_cmp = 0;   // cleared once v < 1
  uint32_t min_ms = 0, max_ms = 0;
};

bytes trgr_def(const trgr_spec& t) {
  bytes d(MON_TRGR_DEF_SIZE, 0);
  d[MON_TD_KIND] = t.kind;
  d[MON_TD_TYPE] = t.type;
  utl_put_le16(d.data() + MON_TD_ITEM, t.item);
  utl_put_le16(d.data() + MON_TD_SUB, t.sub);
  utl_put_le32(d.data() + MON_TD_FLAGS, t.flags);
  utl_put_le32(d.data() + MON_TD_SET_THR, t.set_thr);
  d[MON_TD_SET_CMP] = t.set_cmp;
  utl_put_le32(d.data() + MON_TD_CLR_THR, t.clr_thr);
  d[MON_TD_CLR_CMP] = t.clr_cmp;
  utl_put_le32(d.data() + MON_TD_MIN_MS, t.min_ms);
  utl_put_le32(d.data() + MON_TD_MAX_MS, t.max_ms);
  return d;
}

bytes u32_bytes(uint32_t v) {
  bytes b(4);
  utl_put_le32(b.data(), v);
  return b;
}

uint32_t f32_bits(float f) {
  uint32_t b;
  memcpy(&b, &f, 4);
  return b;
}

class MonEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    kf::reset();
    kf::set_caller(32);
    e = std::make_unique<mon_engine>();
    rgn.assign(MON_ENGINE_SIZE, 0);
    e->rgn = rgn.data();
    kf::set_ms(10000);
  }

  void load(const std::vector<alert_spec>& alerts, const std::vector<trgr_spec>& trgrs) {
    for (size_t i = 0; i < alerts.size(); ++i) kf::reg_set(MON_ALRT_TAG + i, alert_def(alerts[i]));
    for (size_t i = 0; i < trgrs.size(); ++i) kf::reg_set(MON_TRGR_TAG + i, trgr_def(trgrs[i]));
    mon_alrt_trgr_load(e.get());
    mon_trgr_hist_reset(e.get());
  }

  void value(uint32_t v) { kf::reg_set(VALUE_TAG, u32_bytes(v)); }
  void no_value() { kf::reg_del(VALUE_TAG); }

  // One engine cycle at the current time, then the clock moves on by step.
  void cycle(uint32_t step = 175) {
    mon_alrt_trgr_run(e.get());
    kf::set_ms(kf::ms() + step);
  }

  bool is_set(uint16_t id) const {
    for (const kf::alert& a : kf::alerts())
      if (a.id() == id) return true;
    return false;
  }
  uint8_t result(uint16_t id, uint32_t k) const { return rgn[MON_R_RESULT + 10 * id + k]; }
  uint32_t node_value(uint16_t id, uint32_t k) const { return utl_get_le32(&rgn[MON_R_VALUE + 4 * (10 * id + k)]); }
  uint32_t last_eval(uint16_t id) const { return utl_get_le32(&rgn[MON_R_LAST_EVAL + 4 * id]); }

  // The log requests sent so far: {identifier, kind byte, mask, count}.
  struct log_rec {
    uint16_t id;
    uint8_t kind, mask, n;
  };
  std::vector<log_rec> log_sends() const {
    std::vector<log_rec> out;
    for (const kf::sent& s : kf::sends())
      if (s.to == 45 && s.op() == MON_LOG_ADD && s.data.size() >= 16)
        out.push_back({static_cast<uint16_t>(s.data[4] | s.data[5] << 8), s.data[7], s.data[12], s.data[6]});
    return out;
  }

  std::unique_ptr<mon_engine> e;
  std::vector<uint8_t> rgn;
};

TEST(MonTrgrCmp, ComparisonsByDataType) {
  const struct {
    uint8_t type;
    uint32_t v, t;
    uint8_t code;
    bool dflt, want;
  } rows[] = {
      {MON_T_U32, 1, 2, 0, false, true},   {MON_T_U32, 2, 2, 1, false, true},
      {MON_T_U32, 3, 2, 2, false, true},   {MON_T_U32, 2, 2, 3, false, true},
      {MON_T_U32, 2, 2, 4, false, true},   {MON_T_U32, 2, 2, 5, false, false},
      {MON_T_U32, 0xFFFFFFFF, 1, 2, false, true},   // unsigned
      {MON_T_S16, 0xFFFF, 1, 0, false, true},       // -1 < 1 as s16
      {MON_T_U8, 0x1FF, 0xFF, 4, false, true},      // only the byte counts
      {MON_T_F32, f32_bits(-2.5f), f32_bits(-1.0f), 0, false, true},
      {MON_T_F32, f32_bits(1.5f), f32_bits(1.0f), 2, false, true},
      {MON_T_U32, 0x0C, 0x08, 7, false, true},      {MON_T_U32, 0x0C, 0x03, 8, false, true},
      {MON_T_U32, 5, 5, 6, false, false},           {MON_T_U32, 5, 5, 6, true, true},
      {MON_T_U32, 5, 5, 99, true, true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "type " << int(r.type) << " code " << int(r.code) << " v " << r.v);
    EXPECT_EQ(mon_trgr_cmp(r.dflt, r.type, r.v, r.t, r.code), r.want);
  }
}

TEST(MonSrc, PressureAltitudeOfStaticPressure) {
  const struct {
    float p, alt;
  } rows[] = {{101325.0f, 0.0f}, {50000.0f, 5574.4f}, {20000.0f, 11784.4f}};
  for (const auto& r : rows) {
    float alt = 0;
    ASSERT_TRUE(mon_src_pres_alt(r.p, &alt));
    EXPECT_NEAR(alt, r.alt, 0.5f) << r.p;
  }
  float alt = 0;
  EXPECT_FALSE(mon_src_pres_alt(0.0f, &alt));
  EXPECT_EQ(alt, 9.9e24f);
}

TEST_F(MonEngine, RaisesAndClearsWithLogRecords) {
  alert_spec a;
  a.set_mask = 0x81;
  a.clr_mask = 0x02;
  load({a}, {trgr_spec{}});
  value(1);
  cycle(1000);
  EXPECT_TRUE(is_set(1));
  EXPECT_EQ(result(1, 0), 1);
  EXPECT_EQ(node_value(1, 0), 1u);
  value(0);
  cycle(1000);
  EXPECT_FALSE(is_set(1));
  const auto logs = log_sends();
  ASSERT_EQ(logs.size(), 2u);
  EXPECT_EQ(logs[0].kind, 0x81);
  EXPECT_EQ(logs[0].mask, 0x81);
  EXPECT_EQ(logs[0].n, 1);
  EXPECT_EQ(logs[1].kind, 0x80);
  EXPECT_EQ(logs[1].mask, 0x02);
}

TEST_F(MonEngine, PeriodsAreKeptPerAlertWithinTheCycle) {
  alert_spec slow, fast;
  fast.id = 2;
  fast.period = 50;
  load({slow, fast}, {trgr_spec{}});
  value(0);
  std::vector<uint32_t> slow_evals, fast_evals;
  for (int i = 0; i < 14; ++i) {
    const uint32_t now = kf::ms();
    cycle();
    if (last_eval(1) == now) slow_evals.push_back(now);
    if (last_eval(2) == now) fast_evals.push_back(now);
  }
  // Period 0 is a second less the 100 ms tolerance: 10000, then the first cycle at 10900 or later.
  EXPECT_EQ(slow_evals, (std::vector<uint32_t>{10000, 11050, 12100}));
  EXPECT_EQ(fast_evals.size(), 14u);
}

TEST_F(MonEngine, SetDelayFiltersShortConditionsAndClearDelayHolds) {
  alert_spec a;
  a.set_dly = 2;
  a.clr_dly = 3;
  a.period = 50;
  load({a}, {trgr_spec{}});
  value(1);
  for (int i = 0; i < 10; ++i) cycle(100);   // 1 s true
  value(0);
  cycle(100);
  EXPECT_FALSE(is_set(1));
  value(1);
  for (int i = 0; i < 19; ++i) cycle(100);
  EXPECT_FALSE(is_set(1)) << "1.9 s true";
  cycle(100);
  cycle(100);
  EXPECT_TRUE(is_set(1)) << "2 s true";
  value(0);
  for (int i = 0; i < 29; ++i) {
    cycle(100);
    ASSERT_TRUE(is_set(1)) << "within the clear delay, cycle " << i;
  }
  cycle(100);
  cycle(100);
  EXPECT_FALSE(is_set(1));
}

TEST_F(MonEngine, ClearOnlyOnceAcknowledged) {
  alert_spec a;
  a.ack_byte = MON_AB_CLR_WHEN_ACKED;
  load({a}, {trgr_spec{}});
  value(1);
  cycle(1000);
  value(0);
  cycle(1000);
  cycle(1000);
  EXPECT_TRUE(is_set(1));
  SYS_alrt_ack(0xFF, 1, 5);
  cycle(1000);
  EXPECT_FALSE(is_set(1));
}

TEST_F(MonEngine, NoComparisonMetOnlyByMissingData) {
  trgr_spec t;
  t.set_cmp = t.clr_cmp = 6;
  t.flags = MON_TF_MISSING_MET;
  load({alert_spec{}}, {t});
  no_value();
  cycle(1000);
  EXPECT_TRUE(is_set(1));
  EXPECT_EQ(node_value(1, 0), 0xFFFFFFFFu);
  value(7);
  cycle(1000);
  EXPECT_FALSE(is_set(1));
  EXPECT_EQ(result(1, 0), 0);
  // Without the flag missing data is never met.
  t.flags = 0;
  load({alert_spec{}}, {t});
  no_value();
  cycle(1000);
  EXPECT_FALSE(is_set(1));
}

TEST_F(MonEngine, NodeOperations) {
  const struct {
    const char* what;
    std::vector<node> nodes;
    uint32_t v;
    uint8_t root;
  } rows[] = {
      {"op 0 adds nothing to AND", {{0xFFFF, 255, 2}, {0, 0, 0}}, 0, 1},
      {"AND of true and false", {{0xFFFF, 255, 2}, {0, 0, 1}, {1, 0, 1}}, 1, 0},
      {"OR of true and false", {{0xFFFF, 255, 4}, {0, 0, 1}, {1, 0, 1}}, 1, 1},
      {"NOR", {{0xFFFF, 255, 5}, {0, 0, 1}, {1, 0, 1}}, 1, 0},
      {"XOR", {{0xFFFF, 255, 6}, {0, 0, 1}, {1, 0, 1}}, 1, 1},
      {"XNOR", {{0xFFFF, 255, 7}, {0, 0, 1}, {1, 0, 1}}, 1, 0},
      {"NAND without inputs", {{0xFFFF, 255, 3}}, 0, 0},
      {"NOT", {{0, 255, 8}}, 0, 1},
      {"parent out of range dropped", {{0xFFFF, 255, 2}, {1, 12, 1}}, 1, 1},
      {"trigger row past the table has no data", {{1000, 255, 1}}, 1, 0},
  };
  trgr_spec never;
  never.set_thr = 100;   // v >= 100
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    SetUp();
    alert_spec a;
    a.nodes = r.nodes;
    load({a}, {trgr_spec{}, never});
    value(r.v);
    cycle(1000);
    EXPECT_EQ(result(1, 0), r.root);
    EXPECT_EQ(is_set(1), r.root == 1);
  }
}

TEST_F(MonEngine, EdgeOperationsLastOneEvaluation) {
  alert_spec fall, rise;
  fall.nodes = {{0, 255, 10}};
  rise.id = 2;
  rise.nodes = {{0, 255, 11}};
  load({fall, rise}, {trgr_spec{}});
  const uint32_t inputs[] = {0, 1, 1, 1, 0, 0, 1, 0};
  std::string falls, rises;
  for (uint32_t v : inputs) {
    value(v);
    cycle(1000);
    falls += char('0' + result(1, 0));
    rises += char('0' + result(2, 0));
  }
  EXPECT_EQ(rises, "01000010");
  EXPECT_EQ(falls, "00001001");
}

TEST_F(MonEngine, SpreadReportsTheRangeOfTheLastSeconds) {
  trgr_spec t;
  t.type = MON_T_F32;
  t.flags = MON_TF_SPREAD;
  t.min_ms = 3000;
  t.set_thr = f32_bits(1e9f);
  alert_spec a;
  a.period = 50;
  load({a}, {t});
  // A ramp of one unit per 175-ms cycle: buckets of a third of the window shift in the first
  // cycle past 1000 ms, so the three old buckets and the current one span the last 3 to 4.2 s.
  for (int i = 0; i < 80; ++i) {
    kf::reg_set(VALUE_TAG, kf::f32_bytes(static_cast<float>(i)));
    cycle(175);
    if (i < 30) continue;
    float range;
    const uint32_t b = node_value(1, 0);
    memcpy(&range, &b, 4);
    const float seconds = (range + 1) * 0.175f;   // samples spanned
    EXPECT_GE(seconds, 3.0f) << i;
    EXPECT_LE(seconds, 4.2f + 0.01f) << i;
  }
}

TEST_F(MonEngine, DemoModeAcknowledgesAndClearsEveryAlert) {
  load({alert_spec{}}, {trgr_spec{}});
  value(1);
  cycle(1000);
  ASSERT_TRUE(is_set(1));
  const uint8_t demo = 4;
  kf::var_set(28, &demo, 1);
  kf::reg_set(2116, bytes(60, 0));
  auto demo_acks = [] {
    uint32_t n = 0;
    for (const kf::alert_ack& a : kf::alert_acks()) n += a.mask == 0xFF && a.id == 1 && a.lvl == 5;
    return n;
  };
  kf::clear_alert_acks();
  cycle(1000);
  EXPECT_FALSE(is_set(1));
  EXPECT_EQ(demo_acks(), 1u) << "acknowledged before it is cleared";
  cycle(1000);
  EXPECT_FALSE(is_set(1)) << "nor raised again while the mode lasts";
  EXPECT_EQ(demo_acks(), 2u) << "every cycle";
  bytes keep(60, 0);
  keep[27] = 1;
  kf::reg_set(2116, keep);
  cycle(1000);
  EXPECT_TRUE(is_set(1));
}

// The airframe alerts (1000..1999) are the monitor's own: raised, with their results, values
// and times in the region up to its engine block's last word.
TEST_F(MonEngine, AirframeAlertsAreEvaluatedUpToTheEndOfTheRegion) {
  alert_spec first, last;
  first.id = 1000;
  last.id = 1999;
  load({first, last}, {trgr_spec{}});
  value(1);
  cycle(1000);
  for (uint16_t id : {uint16_t{1000}, uint16_t{1999}}) {
    EXPECT_TRUE(is_set(id)) << id;
    EXPECT_EQ(result(id, 0), 1) << id;
    EXPECT_EQ(node_value(id, 0), 1u) << id;
    EXPECT_EQ(last_eval(id), 10000u) << id;
  }
}

TEST_F(MonEngine, RowsThatAreNotEvaluated) {
  alert_spec big, never, untitled;
  big.id = 2000;
  never.id = 2;
  never.flags = MON_AF_NEVER;
  load({big, never}, {trgr_spec{}});
  bytes d = alert_def(alert_spec{});
  d[MON_AD_TITLE] = 0;
  untitled.id = 3;
  kf::reg_set(MON_ALRT_TAG + 2, d);
  mon_alrt_trgr_load(e.get());
  EXPECT_EQ(e->alrt_cnt, 1u);
  value(1);
  cycle(1000);
  EXPECT_TRUE(kf::alerts().empty());
  EXPECT_EQ(last_eval(2), 0u);
}

TEST_F(MonEngine, DataTypeOutOfRangeHasNoData) {
  trgr_spec t;
  t.type = 4;
  load({alert_spec{}}, {t});
  value(1);
  cycle(1000);
  EXPECT_FALSE(is_set(1));
  EXPECT_EQ(node_value(1, 0), 0xFFFFFFFFu);
}

TEST_F(MonEngine, RegionWriteSkippedWithoutItsLock) {
  load({alert_spec{}}, {trgr_spec{}});
  value(1);
  kf::smphr_hold(MON_SMPHR_RGN, 7);
  const size_t logs = kf::logs().size();
  cycle(1000);
  EXPECT_TRUE(is_set(1)) << "the alert itself is raised";
  EXPECT_EQ(result(1, 0), 0) << "but the results are not written";
  EXPECT_GT(kf::logs().size(), logs);
  kf::smphr_hold(MON_SMPHR_RGN, -1);
  cycle(1000);
  EXPECT_EQ(result(1, 0), 1);
}

TEST_F(MonEngine, LogWhileSetAndLogOnly) {
  alert_spec a;
  a.flags = MON_AF_LOG_WHILE_SET;
  a.set_mask = 0x01;
  alert_spec l;
  l.id = 2;
  l.set_mask = 0x04;
  l.nodes = {{0, 255, 12}};
  load({a, l}, {trgr_spec{}});
  value(1);
  cycle(1000);
  cycle(1000);
  cycle(1000);
  EXPECT_TRUE(is_set(1));
  EXPECT_FALSE(is_set(2)) << "a log-only evaluation raises nothing";
  size_t kind1 = 0, kind3 = 0;
  for (const auto& r : log_sends()) {
    if (r.id == 1 && r.kind == 0x81) ++kind1;
    if (r.id == 2 && r.kind == 0x83) ++kind3;
  }
  EXPECT_EQ(kind1, 3u);
  EXPECT_EQ(kind3, 1u) << "only when the root turns true";
}

// The LOG TEST page's trigger tests 50..53 write, for input i, the switch 9111 + i, trigger row i
// (kind 8, source 21 + i, set when the byte is 1, cleared when it is 0) and alert row i (id
// 1000 + i, "TEST", its one node on trigger i) and then wait 2000 ms. Loaded from those records,
// the engine raises the alert within that time while the switch is 1 and clears it once the
// switch is 0; sources 21 and 22 read their switches when the airframe's tag 6012 is 2. The
// running monitor reads its tables at its start only, so on a unit the page's writes take effect
// at the monitor's next start.
TEST_F(MonEngine, TheLogPagesTriggerRecordsRaiseTheirAlertWhileTheSwitchIsOn) {
  for (uint32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(testing::Message() << "input " << i);
    SetUp();
    kf::reg_set(6012, {2});
    iop_arfrm_cnfg_load_cache();
    bytes t(MON_TRGR_DEF_SIZE, 0), a(MON_ALRT_DEF_SIZE, 0);
    t[0] = 8;
    utl_put_le16(t.data() + 2, static_cast<uint16_t>(21 + i));
    t[12] = 1;
    t[16] = t[24] = 4;
    utl_put_le16(a.data(), static_cast<uint16_t>(1000 + i));
    memcpy(a.data() + 2, "TEST", 4);
    memcpy(a.data() + 19, "TEST", 4);
    utl_put_le16(a.data() + 84, static_cast<uint16_t>(i));
    a[87] = 1;
    kf::reg_set(9111 + i, {1});
    kf::reg_set(MON_TRGR_TAG + i, t);
    kf::reg_set(MON_ALRT_TAG + i, a);
    mon_alrt_trgr_load(e.get());
    mon_trgr_hist_reset(e.get());
    auto wait_2000 = [&] {
      for (uint32_t ms = 0; ms < 2000; ms += 175) cycle();
    };
    wait_2000();
    EXPECT_TRUE(is_set(static_cast<uint16_t>(1000 + i))) << "not raised while the switch is 1";
    kf::reg_set(9111 + i, {0});
    wait_2000();
    EXPECT_FALSE(is_set(static_cast<uint16_t>(1000 + i))) << "still raised once the switch is 0";
  }
}

}  // namespace
