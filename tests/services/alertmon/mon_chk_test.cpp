// The monitor's side checks on the kernel test double: the miscompares and their persistence,
// the selection codes, the source reversion states, the annunciator test and outputs, the aural
// service, and the stall warning in its direct and computed modes with its table checks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <tuple>

#include "alertmon.h"
#include "iohub_cnfg_intf.h"
#include "iohub_dscrt_data_tbl.h"
#include "iop_arfrm_cnfg.h"
#include "iop_aud_msg_intf.h"
#include "krnl_fake.h"
#include "mon_chk.h"
#include "mon_log_intf.h"
#include "sys_usr_alrt.h"
#include "utl_bytes.h"

namespace {

using kf::bytes;

bytes floats(std::initializer_list<float> v) {
  bytes b;
  for (float f : v) {
    const bytes x = kf::f32_bytes(f);
    b.insert(b.end(), x.begin(), x.end());
  }
  return b;
}

class MonChk : public ::testing::Test {
 protected:
  void SetUp() override {
    kf::reset();
    kf::set_ms(100000);
    kf::set_caller(MON_TASK);
    ASSERT_TRUE(mon_init_shr());
    rgn = mon_rgn_get();
    ASSERT_NE(rgn, nullptr);
  }
  void TearDown() override { kf::reset(); }
  // Miscompare limits (tag 6279): altitude 200 ft, attitude item 10 5 deg, speeds 1 and 2 at 60
  // and 120 kt, limits A, B, C at 10, 15, 20 kt, items 11 and 12 at 6 and 7 deg.
  static void load_limits() {
    kf::reg_set(6279, floats({200, 5, 60, 120, 10, 15, 20, 6, 7}));
    iop_arfrm_cnfg_load_cache();
  }
  uint8_t* rgn = nullptr;
};

const float KT = 0.5144562197756971f;
const float DEG = 0.017453292519943334f;

TEST_F(MonChk, MiscompareOfEachType) {
  load_limits();
  const struct {
    uint8_t type;
    float a, b;
    uint8_t want;
  } cases[] = {
      {0, 101325, 101340, 0},                 // 29.92 and 29.93 inHg
      {0, 101325, 101500, 1},                 // 29.92 and 29.97
      {5, 1000, 1000 + 60.9f, 0},             // under 200 ft
      {5, 1000, 1000 + 61.0f, 1},             // 200 ft is not below the limit
      {4, 50 * KT, 59 * KT, 0},               // both below 60 kt: limit A, 10 kt
      {4, 50 * KT, 59.9f * KT, 0},
      {4, 70 * KT, 81 * KT, 0},               // below 120 kt: limit B, 15 kt
      {4, 50 * KT, 61 * KT, 0},               // one above 60: limit B
      {4, 130 * KT, 151 * KT, 1},             // limit C, 20 kt
      {4, 130 * KT, 149 * KT, 0},
      {1, 179 * DEG, -178 * DEG, 0},          // 3 degrees apart across the wrap
      {1, 0, 5.1f * DEG, 1},
      {3, 0, 5.9f * DEG, 0},                  // item 11: 6 degrees
      {2, 0, 6.9f * DEG, 0},                  // item 12: 7 degrees
      {2, 0, 7.2f * DEG, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(mon_miscmp_chk(c.type, c.a, c.b, true), c.want) << int(c.type) << " " << c.a << " " << c.b;
  EXPECT_EQ(mon_miscmp_chk(0, 101325, 101500, false), MON_MISCMP_NO_DATA);
  EXPECT_EQ(mon_miscmp_chk(4, NAN, 1, true), MON_MISCMP_NO_DATA);
}

TEST_F(MonChk, AltimeterMiscompareShowsInTheSameCycleOthersAfterFiveInARow) {
  mon_miscmp_store(rgn, 0, 1);
  EXPECT_EQ(rgn[MON_B_BARO], 1);
  mon_miscmp_store(rgn, 0, 0);
  EXPECT_EQ(rgn[MON_B_BARO], 0);
  for (int cycle = 1; cycle <= 5; ++cycle) {
    mon_miscmp_store(rgn, 4, 1);
    EXPECT_EQ(rgn[MON_B_ASPD], cycle == 5 ? 1 : 0) << cycle;
  }
  // One agreeing cycle restarts the count; clearing takes five in a row as well.
  for (int cycle = 1; cycle <= 4; ++cycle) mon_miscmp_store(rgn, 4, 0);
  mon_miscmp_store(rgn, 4, 1);
  for (int cycle = 1; cycle <= 4; ++cycle) mon_miscmp_store(rgn, 4, 0);
  EXPECT_EQ(rgn[MON_B_ASPD], 1);
  mon_miscmp_store(rgn, 4, 0);
  EXPECT_EQ(rgn[MON_B_ASPD], 0);
}

TEST_F(MonChk, AltimeterSettingsOfBothSidesThroughTheCycle) {
  uint8_t* mask = kf::iop_build_region(IOHUB_CNFG_INTF_PATH, 4);
  ASSERT_NE(mask, nullptr);
  const uint32_t present = 0x3, lru = 1;
  kf::var_set(25, &present, 4);
  kf::var_set(35, &lru, 4);
  ASSERT_TRUE(mon_dual_cnfgd());
  kf::reg_set(2015, kf::f32_bytes(101325));
  kf::reg_set(2101, kf::f32_bytes(101500));
  mon_miscmp_updt();
  EXPECT_EQ(rgn[MON_B_BARO], 1);
  kf::reg_set(2101, kf::f32_bytes(101340));
  mon_miscmp_updt();
  EXPECT_EQ(rgn[MON_B_BARO], 0);
  kf::reg_del(2101);
  mon_miscmp_updt();
  EXPECT_EQ(rgn[MON_B_BARO], MON_MISCMP_NO_DATA);
  // A single display: no comparison.
  const uint32_t alone = 0x1;
  kf::var_set(25, &alone, 4);
  EXPECT_FALSE(mon_dual_cnfgd());
  mon_miscmp_updt();
  EXPECT_EQ(rgn[MON_B_BARO], 0);
}

TEST_F(MonChk, RegionLockNotHadSkipsTheCycleWithAReport) {
  kf::smphr_hold(MON_SMPHR_RGN, 5);
  rgn[MON_B_BARO] = 1;
  rgn[MON_B_ATT_SEL] = 3;
  mon_miscmp_updt();
  mon_snsr_sel_updt();
  EXPECT_EQ(rgn[MON_B_BARO], 1);
  EXPECT_EQ(rgn[MON_B_ATT_SEL], 3);
  EXPECT_EQ(kf::logs().size(), 2u);
  EXPECT_EQ(kf::smphr_holder(MON_SMPHR_RGN), 5) << "never released by a task that did not get it";
}

TEST_F(MonChk, SelectionCodes) {
  const uint8_t want[2][2] = {{1, 3}, {0, 2}};   // [x][y]
  for (uint8_t x = 0; x < 2; ++x)
    for (uint8_t y = 0; y < 2; ++y) EXPECT_EQ(mon_sel_code(x, y), want[x][y]) << int(x) << int(y);
  EXPECT_EQ(mon_sel_code(7, 200), 2) << "a source above 1 counts as the second";
}

TEST_F(MonChk, PositionCodeTakesEffectAfter76CyclesButZeroAtOnce) {
  rgn[MON_B_POS_SEL] = 1;
  for (int cycle = 1; cycle <= 76; ++cycle) {
    mon_sel_pos_store(rgn, 3);
    ASSERT_EQ(rgn[MON_B_POS_SEL], cycle == 76 ? 3 : 1) << cycle;
  }
  EXPECT_EQ(rgn[MON_B_POS_CNT], 0);
  mon_sel_pos_store(rgn, 2);
  EXPECT_EQ(rgn[MON_B_POS_CNT], 1);
  mon_sel_pos_store(rgn, 3);
  EXPECT_EQ(rgn[MON_B_POS_CNT], 0) << "the same code again resets the count";
  mon_sel_pos_store(rgn, 0);
  EXPECT_EQ(rgn[MON_B_POS_SEL], 0);
}

TEST_F(MonChk, ReversionStates) {
  const struct {
    uint8_t state;
    bool ok, refused;
    uint8_t want;
  } cases[] = {
      {255, true, false, 0}, {1, true, true, 0}, {0, false, false, 1},   {1, false, false, 255},
      {1, false, true, 1},   {255, false, true, 255}, {0, false, true, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(mon_revert_next(c.state, c.ok, c.refused), c.want) << int(c.state) << c.ok << c.refused;
  // Nothing changes while the system boots.
  kf::set_booting_until(kf::ms() + 60000);
  mon_snsr_revert();
  for (uint32_t i = 15; i <= 18; ++i) EXPECT_EQ(rgn[i], 255) << i;
}

// ---- annunciators and aural messages ----

uint16_t out_pkt(uint32_t dscrt) {
  uint8_t store = 0;
  uint16_t id = 0;
  EXPECT_TRUE(iohub_dscrt_data_get_out_src(dscrt, 0, &store, &id));
  return id;
}

// The packet ids of the packet messages (0x8000) sent so far, with their first data byte.
std::vector<std::pair<uint16_t, uint8_t>> pkts_sent() {
  std::vector<std::pair<uint16_t, uint8_t>> r;
  for (const kf::sent& s : kf::sends())
    if (s.op() == 0x8000 && s.data.size() > 16) r.push_back({uint16_t(s.data[10] | s.data[11] << 8), s.data[16]});
  return r;
}

std::string mode_text(uint16_t id) {
  for (const kf::sent& s : kf::sends())
    if (s.op() == 0x8000 && s.data.size() > 18 && uint16_t(s.data[10] | s.data[11] << 8) == id)
      return std::string(reinterpret_cast<const char*>(s.data.data() + 16));
  return "";
}

class MonAnnunc : public MonChk {
 protected:
  void SetUp() override {
    MonChk::SetUp();
    const uint32_t lru = 1;
    kf::var_set(35, &lru, 4);
    std::vector<kf::iop_pkt> c;
    for (uint32_t d : {47u, 48u, 83u, 84u}) c.push_back({out_pkt(d), 1});
    kf::iop_build_store(kf::IOP_STORE_C, c);
    kf::iop_build_store(kf::IOP_STORE_B, {});
    for (const auto& p : c) kf::iop_store_pkt(kf::IOP_STORE_C, p.id, {0});
    kf::clear_sends();
  }
  uint8_t last_out(uint32_t dscrt) {
    uint8_t v = 0xEE;
    for (const auto& p : pkts_sent())
      if (p.first == out_pkt(dscrt)) v = p.second;
    return v;
  }
};

TEST_F(MonAnnunc, TestHoldsTheOutputsAndSendsTheModeOnce) {
  kf::reg_set(9084, {1});
  kf::alert_cnt_set(0, 0, 2, 0);
  mon_ann_test_updt();
  EXPECT_TRUE(mon_ann_test_active());
  EXPECT_EQ(last_out(47), 1);
  EXPECT_EQ(last_out(48), 1);
  EXPECT_EQ(mode_text(551), ":#");
  EXPECT_EQ(mode_text(556), ":#");
  // The outputs of the alert counts stay off the lamps while the test runs.
  mon_annunc_updt();
  EXPECT_EQ(last_out(47), 1);
  EXPECT_EQ(last_out(48), 1);
  kf::clear_sends();
  mon_ann_test_updt();
  EXPECT_EQ(mode_text(551), "") << "the mode goes out once per test";
  EXPECT_EQ(last_out(48), 1);
  kf::reg_set(9084, {0});
  kf::clear_sends();
  mon_ann_test_updt();
  EXPECT_FALSE(mon_ann_test_active());
  EXPECT_EQ(mode_text(551), ":!");
  EXPECT_EQ(mode_text(556), ":!");
  // A missing request tag is written as 0.
  kf::reg_del(9084);
  mon_ann_test_updt();
  EXPECT_EQ(kf::reg_get(9084), bytes{0});
}

TEST_F(MonAnnunc, OutputsFollowTheAlertCountsAndTheConfiguredAlerts) {
  kf::alert_cnt_set(0, 0, 2, 1);
  bytes ids(40, 0xFF);
  utl_put_le16(ids.data(), 0x300);   // output 83
  utl_put_le16(ids.data() + 2, 0x301);
  kf::reg_set(6310, ids);
  uint8_t rec[84] = {};
  utl_put_le16(rec, 0x300);
  memcpy(rec + 2, "OUT ALERT", 9);
  sys_usr_alrt_set(rec);
  kf::clear_sends();
  mon_annunc_updt();
  EXPECT_EQ(last_out(48), 2);
  EXPECT_EQ(last_out(47), 0);
  EXPECT_EQ(last_out(83), 1);
  EXPECT_EQ(last_out(84), 0);
  kf::alert_cnt_set(0, 0, 2, 0);
  kf::alert_cnt_set(1, 0, 2, 4);
  mon_annunc_updt();
  EXPECT_EQ(last_out(48), 0);
  EXPECT_EQ(last_out(47), 1);
}

// Discrete inputs read from their packets in their stores (this display's side).
void put_inputs(std::initializer_list<std::pair<uint32_t, uint8_t>> ins) {
  for (const auto& [d, v] : ins) {
    uint8_t store = 0;
    uint16_t id = 0;
    ASSERT_TRUE(iohub_dscrt_data_get_in_src(d, 0, &store, &id)) << d;
    kf::iop_store_pkt(store == IOHUB_DSCRT_STORE_B ? kf::IOP_STORE_B : store == IOHUB_DSCRT_STORE_C ? kf::IOP_STORE_C : kf::IOP_STORE_D,
                      id, {v});
  }
}

TEST_F(MonAnnunc, AcknowledgeInputs) {
  std::vector<kf::iop_pkt> b, c;
  for (uint32_t d : {139u, 129u, 131u}) {
    uint8_t store = 0;
    uint16_t id = 0;
    ASSERT_TRUE(iohub_dscrt_data_get_in_src(d, 0, &store, &id));
    (store == IOHUB_DSCRT_STORE_B ? b : c).push_back({id, 1});
  }
  for (uint32_t d : {47u, 48u}) c.push_back({out_pkt(d), 1});
  kf::iop_build_store(kf::IOP_STORE_B, b);
  kf::iop_build_store(kf::IOP_STORE_C, c);
  // The stores are made anew: the clients map them anew too.
  iohub_b_pkt_reset_mapping();
  iohub_c_pkt_reset_mapping();
  put_inputs({{139, 0}, {129, 1}, {131, 0}});
  kf::clear_alert_acks();
  mon_annunc_updt();
  std::vector<std::tuple<int, int, int>> got;
  for (const auto& a : kf::alert_acks()) got.emplace_back(a.mask, a.id, a.lvl);
  EXPECT_EQ(got, (std::vector<std::tuple<int, int, int>>{{0x10, 0xFFFF, 0}, {0x10, 0xFFFF, 1}, {2, 0xFFFF, 1}}));
  put_inputs({{139, 1}, {129, 0}, {131, 1}});
  kf::clear_alert_acks();
  mon_annunc_updt();
  ASSERT_EQ(kf::alert_acks().size(), 1u);
  EXPECT_EQ(kf::alert_acks()[0].lvl, 0) << "input 131 acknowledges the warnings";
}

void put_aural_tables() {
  bytes slots(256, 0);
  for (uint32_t n = 0; n < 50; ++n) slots[2 * n] = slots[2 * n + 1] = static_cast<uint8_t>(n + 10);
  kf::reg_set(6208, bytes(128 * 80, 0));
  kf::reg_set(6209, slots);
}

// The slots of the 0x801D notices sent, with their mode byte (0 play, 2 stop).
std::vector<std::pair<uint8_t, uint8_t>> aural_notices() {
  std::vector<std::pair<uint8_t, uint8_t>> r;
  for (const kf::sent& s : kf::sends())
    if (s.op() == 0x801D && s.to == 26) r.push_back({s.data[4], s.data[5]});
  return r;
}

TEST_F(MonAnnunc, AuralServicePlaysAndStopsWhatTheAlertsAsk) {
  put_aural_tables();
  kf::alert_audio_set(1, 5, 1);
  kf::alert_audio_set(1, 6, 1);
  kf::alert_audio_set(0, 6, 1);   // a stop wins over a play of the same message
  kf::alert_audio_set(0, 9, 1);
  kf::clear_sends();
  mon_aud_srvc();
  EXPECT_EQ(aural_notices(), (std::vector<std::pair<uint8_t, uint8_t>>{{15, 0}, {16, 2}, {19, 2}}));
  kf::clear_sends();
  mon_aud_srvc();
  EXPECT_TRUE(aural_notices().empty()) << "requests are handed out once";
}

TEST(MonAural, OnlyTheDisplayThatSpeaksForTheSystemPlays) {
  kf::reset();
  put_aural_tables();
  const struct {
    uint32_t lru, online;
    bool plays;
  } rows[] = {
      {1, 0x7, true}, {4, 0x7, false}, {4, 0x6, true}, {2, 0x6, false}, {2, 0x2, true}, {8, 0x0, false},
  };
  for (const auto& r : rows) {
    kf::var_set(35, &r.lru, 4);
    kf::hsdb_set_online(r.online);
    kf::clear_sends();
    const uint32_t got = iop_aud_msg_play_owner(7);
    EXPECT_EQ(!aural_notices().empty(), r.plays) << r.lru << " online " << r.online;
    EXPECT_EQ(got, r.plays ? 0u : r.lru);
  }
  kf::reset();
}

// ---- the stall warning ----

TEST(MonSws, DirectModeTakesTheSquareRootOfTheLiftInput) {
  uint8_t blk[MON_SWS_SIZE] = {};
  auto f = [&](uint32_t at) {
    float v;
    memcpy(&v, blk + at, 4);
    return v;
  };
  mon_sws_direct(blk, true, -3);
  EXPECT_EQ(f(MON_SWS_RATIO2), 0.0f);
  EXPECT_EQ(f(MON_SWS_RATIO), 0.0f);
  EXPECT_EQ(blk[MON_SWS_OUT_OK], 1);
  mon_sws_direct(blk, true, 4);
  EXPECT_FLOAT_EQ(f(MON_SWS_RATIO2), 2.0f);
  EXPECT_FLOAT_EQ(f(MON_SWS_RATIO), 2.236f);
  EXPECT_EQ(f(MON_SWS_F_E), 0.0f);
  mon_sws_direct(blk, false, 4);
  EXPECT_EQ(blk[MON_SWS_OUT_OK], 0);
}

void put_f(bytes& b, uint32_t at, float v) { memcpy(b.data() + at, &v, 4); }

// Three flap rows and two breakpoints per table. Tables 1 and 2 add nothing, so the value
// compared is the sensed angle; the set limit is 0.3 rad, the clear limit 0.2, the lower
// reference 0, the second limit 0.4, F_e 0.5 + h.
bytes sws_table() {
  bytes t(IOP_SWS_TBL_SIZE, 0);
  t[IOP_SWS_N0] = 3;
  t[IOP_SWS_N1] = t[IOP_SWS_N2] = t[IOP_SWS_N3] = 2;
  utl_put_le16(t.data() + IOP_SWS_GND_DLY, 5);
  for (uint32_t i = 0; i < 3; ++i) put_f(t, IOP_SWS_BP0 + 4 * i, 0.1f * i);
  for (uint32_t at : {IOP_SWS_BP1, IOP_SWS_BP2, IOP_SWS_BP3}) {
    put_f(t, at, 0);
    put_f(t, at + 4, 100);
  }
  for (uint32_t h = 0; h < 3; ++h) {
    put_f(t, IOP_SWS_F_BASE + 4 * h, 0.3f);
    put_f(t, IOP_SWS_F_SUB + 4 * h, 0.1f);
    put_f(t, IOP_SWS_F_D + 4 * h, 0.4f);
    put_f(t, IOP_SWS_F_E + 4 * h, 0.5f + h);
  }
  return t;
}

bytes sws_cal() {   // k0 1, k1 0, voltage sum 0..10, ranges -1..1, check speed 20 m/s, difference 0.1
  return floats({1, 0, 0, 10, -1, 1, -1, 1, 20, 0.1f});
}

bytes sws_snsr() {   // hold 500 ms, largest difference 5, values -1000..1000
  bytes s;
  for (int k = 0; k < 10; ++k) {
    bytes row = {0xF4, 0x01, 0, 0};
    const bytes f = floats({5, -1000, 1000});
    row.insert(row.end(), f.begin(), f.end());
    s.insert(s.end(), row.begin(), row.end());
  }
  return s;
}

class MonSwsComputed : public ::testing::Test {
 protected:
  void SetUp() override {
    memset(&st, 0, sizeof st);
    memcpy(st.tbl, sws_table().data(), IOP_SWS_TBL_SIZE);
    memcpy(st.cal, sws_cal().data(), IOP_SWS_CAL_SIZE);
    memcpy(st.snsr, sws_snsr().data(), IOP_SWS_SNSR_SIZE);
    st.accepted = true;
    memset(&in, 0, sizeof in);
    for (int k = 0; k < 10; ++k)
      for (int j = 0; j < 2; ++j) {
        in.side[k][j] = k == 2 || k == 3 ? 50.0f : 0.0f;   // 50 m/s, above the check speed
        in.side_ok[k][j] = true;
      }
    set_angle(0.25f);
  }
  // Both angle sensors read a: A - B = a (A + B) with A + B = 2.
  void set_angle(float a) {
    for (int s = 0; s < 2; ++s) {
      in.anlg[2 * s] = 1 + a;
      in.anlg[2 * s + 1] = 1 - a;
      in.anlg_ok[2 * s] = in.anlg_ok[2 * s + 1] = true;
    }
  }
  bool step() {
    now += 25;
    return mon_sws_compute(&st, blk, &in, now);
  }
  float f(uint32_t at) const {
    float v;
    memcpy(&v, blk + at, 4);
    return v;
  }
  mon_sws_state st;
  mon_sws_in in;
  uint8_t blk[MON_SWS_SIZE] = {};
  uint32_t now = 100000;
};

TEST_F(MonSwsComputed, WarningHasHysteresisBetweenTheLimits) {
  const struct {
    float angle;
    uint8_t warn;
  } seq[] = {{0.25f, 0}, {0.31f, 1}, {0.25f, 1}, {0.201f, 1}, {0.19f, 0}, {0.29f, 0}, {0.305f, 1}};
  for (const auto& s : seq) {
    set_angle(s.angle);
    step();
    EXPECT_NEAR(f(MON_SWS_AOA), s.angle, 1e-6);
    EXPECT_EQ(blk[MON_SWS_WARN], s.warn) << s.angle;
  }
  EXPECT_FLOAT_EQ(f(MON_SWS_SET_LIM), 0.3f);
  EXPECT_FLOAT_EQ(f(MON_SWS_CLR_LIM), 0.2f);
  EXPECT_EQ(blk[MON_SWS_INHIBIT], 0);
  EXPECT_EQ(blk[MON_SWS_OUT_OK], 1);
  EXPECT_EQ(blk[MON_SWS_RUNNING], 1);
  // Ratios: sqrt(0.305 / 0.3) to the warning limit, sqrt(0.305 / 0.4) to the second; no
  // correction from the motion slots at rest.
  EXPECT_NEAR(f(MON_SWS_RATIO), std::sqrt(0.305f / 0.3f), 1e-5);
  EXPECT_NEAR(f(MON_SWS_RATIO2), std::sqrt(0.305f / 0.4f), 1e-5);
  EXPECT_NEAR(f(MON_SWS_CORR), 0.0f, 1e-6);
  EXPECT_FLOAT_EQ(f(MON_SWS_F_E), 0.5f) << "flap row 0 (slot 0 at 0)";
}

TEST_F(MonSwsComputed, AuralAtMostEvery3000Ms) {
  set_angle(0.35f);
  int plays = 0;
  uint32_t first = 0, second = 0;
  for (int i = 0; i < 240; ++i)   // 6 s of 25-ms ticks
    if (step()) {
      ++plays;
      (plays == 1 ? first : second) = now;
    }
  EXPECT_EQ(plays, 2);
  EXPECT_EQ(second - first, 3000u);
  // Inhibited by the external alert: nothing sounds.
  in.ext_inhibit = true;
  for (int i = 0; i < 240; ++i) EXPECT_FALSE(step());
  EXPECT_EQ(blk[MON_SWS_INHIBIT], 1);
}

TEST_F(MonSwsComputed, FlapRowAndMissingInputs) {
  const struct {
    float flap;
    uint8_t row;
  } rows[] = {{-1, 0}, {0.05f, 0}, {0.1f, 0}, {0.15f, 1}, {0.25f, 2}, {5, 2}};
  for (const auto& r : rows) {
    in.side[0][0] = in.side[0][1] = r.flap;
    step();
    EXPECT_EQ(blk[MON_SWS_FLAP], r.row) << r.flap;
  }
  // A flap input lost keeps the row; an input missing past the 200-ms grace takes the last row.
  in.side[0][0] = in.side[0][1] = 0.15f;
  step();
  in.side_ok[0][0] = in.side_ok[0][1] = false;
  in.side_ok[7][0] = in.side_ok[7][1] = false;
  for (int i = 0; i < 8; ++i) step();   // 200 ms
  EXPECT_EQ(blk[MON_SWS_FLAP], 1);
  EXPECT_EQ(blk[MON_SWS_INPUTS_OK], 1) << "inside the grace";
  for (int i = 0; i < 20; ++i) step();
  EXPECT_EQ(blk[MON_SWS_INPUTS_OK], 0);
  EXPECT_EQ(blk[MON_SWS_MISSING], 1);
  EXPECT_EQ(blk[MON_SWS_FLAP], 2);
}

TEST_F(MonSwsComputed, AngleSensorChecks) {
  // Sensors apart by 0.2 rad at speed: a disagreement only after more than 200 ms.
  in.anlg[0] = 1.25f;
  in.anlg[1] = 0.75f;   // 0.25
  in.anlg[2] = 1.05f;
  in.anlg[3] = 0.95f;   // 0.05
  for (int i = 0; i < 9; ++i) {   // the first step starts the timer; 200 ms later still 0
    step();
    EXPECT_EQ(blk[MON_SWS_DISAGREE], 0) << i;
  }
  step();
  EXPECT_EQ(blk[MON_SWS_DISAGREE], 1);
  EXPECT_EQ(blk[MON_SWS_HEALTHY], 0);
  EXPECT_EQ(blk[MON_SWS_INHIBIT], 1);
  // Both voltages 0: the sum 0 lies in its range but gives no angle, and no NaN reaches the block.
  set_angle(0.25f);
  in.anlg[0] = in.anlg[1] = 0;
  step();
  EXPECT_EQ(blk[MON_SWS_AOA1_OK], 0);
  EXPECT_EQ(blk[MON_SWS_RANGE], 1);
  EXPECT_EQ(f(MON_SWS_AOA), 0.0f);
  for (uint32_t at = 36; at < 84; at += 4) EXPECT_FALSE(std::isnan(f(at))) << at;
}

TEST_F(MonSwsComputed, OnGroundIsDebounced) {
  in.on_gnd = true;
  step();
  EXPECT_EQ(blk[MON_SWS_ON_GND], 1) << "the on-ground deadline of a fresh block has passed";
  in.on_gnd = false;
  for (int i = 0; i < 200; ++i) step();   // 5 s: the table's delay
  EXPECT_EQ(blk[MON_SWS_ON_GND], 1);
  step();
  EXPECT_EQ(blk[MON_SWS_ON_GND], 0);
  in.on_gnd = true;
  for (int i = 0; i < 1200; ++i) step();   // 30 s
  EXPECT_EQ(blk[MON_SWS_ON_GND], 0);
  step();
  EXPECT_EQ(blk[MON_SWS_ON_GND], 1);
  EXPECT_EQ(blk[MON_SWS_INHIBIT], 1);
}

TEST(MonSwsTables, ChecksOfTheThreeRecords) {
  EXPECT_TRUE(iop_sws_tbl_is_valid(sws_table().data()));
  EXPECT_TRUE(iop_sws_cal_is_valid(sws_cal().data()));
  EXPECT_TRUE(iop_sws_snsr_is_valid(sws_snsr().data()));
  const struct {
    const char* what;
    void (*spoil)(bytes&);
    bool valid;
  } tbl_cases[] = {
      {"two flap rows", [](bytes& t) { t[IOP_SWS_N0] = 2; }, false},
      {"eleven flap rows", [](bytes& t) { t[IOP_SWS_N0] = 11; }, false},
      {"21 breakpoints", [](bytes& t) { t[IOP_SWS_N2] = 21; }, false},
      {"delay unset", [](bytes& t) { utl_put_le16(t.data() + IOP_SWS_GND_DLY, 0xFFFF); }, false},
      {"breakpoints not rising", [](bytes& t) { put_f(t, IOP_SWS_BP1 + 4, 0); }, false},
      {"unset used entry", [](bytes& t) { put_f(t, IOP_SWS_T2 + 80 * 2 + 4, 9.9e24f); }, false},
      {"unset per-flap entry", [](bytes& t) { put_f(t, IOP_SWS_GEAR3 + 8, 9.9e24f); }, false},
      {"unset entry past the rows", [](bytes& t) { put_f(t, IOP_SWS_F_E + 12, 9.9e24f); }, true},
      {"unset entry past the breakpoints", [](bytes& t) { put_f(t, IOP_SWS_T3A + 8, 9.9e24f); }, true},
  };
  for (const auto& c : tbl_cases) {
    bytes t = sws_table();
    c.spoil(t);
    EXPECT_EQ(iop_sws_tbl_is_valid(t.data()), c.valid) << c.what;
  }
  bytes cal = sws_cal();
  put_f(cal, 8, -0.5f);
  EXPECT_FALSE(iop_sws_cal_is_valid(cal.data())) << "negative voltage-sum limit";
  cal = sws_cal();
  put_f(cal, 36, 9.9e24f);
  EXPECT_FALSE(iop_sws_cal_is_valid(cal.data()));
  bytes snsr = sws_snsr();
  snsr[16 * 9] = snsr[16 * 9 + 1] = 0xFF;
  EXPECT_FALSE(iop_sws_snsr_is_valid(snsr.data())) << "hold time unset";
}

TEST_F(MonChk, TablesAreAcceptedOnlyInTheComputedModeAndWhenAllThreeCheck) {
  kf::reg_set(IOP_SWS_TBL_TAG, sws_table());
  kf::reg_set(IOP_SWS_CAL_TAG, sws_cal());
  kf::reg_set(IOP_SWS_SNSR_TAG, sws_snsr());
  kf::ftr_set(88, 1);
  mon_sws_tbl_load();
  EXPECT_FALSE(mon_sws_get()->accepted);
  kf::ftr_set(88, 2);
  mon_sws_tbl_load();
  EXPECT_TRUE(mon_sws_get()->accepted);
  bytes t = sws_table();
  t[IOP_SWS_N1] = 1;
  kf::reg_set(IOP_SWS_TBL_TAG, t);
  mon_sws_tbl_load();
  EXPECT_FALSE(mon_sws_get()->accepted);
  // Not accepted: the step leaves the block as it was.
  rgn[MON_R_SWS + MON_SWS_WARN] = 1;
  mon_sws_step();
  EXPECT_EQ(rgn[MON_R_SWS + MON_SWS_WARN], 1);
  EXPECT_EQ(rgn[MON_R_SWS + MON_SWS_RUNNING], 0);
}

TEST_F(MonChk, StallSourcesOfTheEngineReadTheBlock) {
  uint8_t* blk = rgn + MON_R_SWS;
  blk[MON_SWS_HTG] = 1;
  blk[MON_SWS_ON_GND] = 1;
  blk[MON_SWS_WARN] = 1;
  const auto src = [](uint16_t n) {
    uint8_t td[36] = {};
    td[0] = 8;
    td[1] = 0;
    utl_put_le16(td + 2, n);
    uint32_t v = 99;
    EXPECT_TRUE(mon_src_get(td, &v)) << n;
    return v;
  };
  EXPECT_EQ(src(43), 1u);
  EXPECT_EQ(src(44), 0u);
  EXPECT_EQ(src(49), 1u);
  EXPECT_EQ(src(50), 1u);
  blk[MON_SWS_INHIBIT] = 1;
  EXPECT_EQ(src(49), 0u);
}

// The computed sources that need no unit: always valid, or not valid without their data.
TEST_F(MonChk, ComputedSourcesWithoutTheirUnits) {
  const struct {
    uint16_t n;
    bool valid;
  } rows[] = {{0, true}, {18, true}, {40, true}, {42, true}, {1, false}, {12, false}, {29, false},
              {32, false}, {35, false}, {37, false}, {53, false}, {55, false}, {999, false}};
  for (const auto& r : rows) {
    uint8_t td[36] = {};
    td[0] = 8;
    td[1] = MON_T_U32;
    utl_put_le16(td + 2, r.n);
    uint32_t v = 0;
    EXPECT_EQ(mon_src_get(td, &v), r.valid) << r.n;
  }
}

}  // namespace
