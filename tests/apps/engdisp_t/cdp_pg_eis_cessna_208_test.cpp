// The Cessna 208 strip on the kernel test double: the torque limit from rated power and its
// floor, the maximum-torque marker's corrections, the cold-day Ng limit, the anti-ice time, the
// stored table's reports, the page-mode revert on a new condition, the trend output's two
// deadlines, preview values and the page mode in item 2022.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "cdp_eis_box_lay.h"
#include "cdp_eis_page.h"
#include "cdp_eis_t_dial_lay.h"
#include "cdp_pg_eis_cessna_208_page.h"
#include "eis_pg_mode.h"
#include "engdisp_t.h"
#include "engdisp_t_pages.h"
#include "iohub_pkt_intf.h"
#include "iop_eau_data_tbl.h"
#include "iop_zok_intf.h"
#include "krnl_fake.h"
#include "eis_rdout_text.h"
#include "eis_t_record.h"
#include "eis_text_gap.h"
#include "sys_usr_alrt.h"
#include "../engdisp_p/eis_page_fixture.h"

namespace {

enum : uint32_t { TAG_ARFRM = 6011, TAG_GAUGE0 = 6170, TAG_PG_MODE = 2022, VAR_MODE = 28, MODE_CNFG = 2 };
enum : uint32_t { TAG_FUEL_TYPE = 6077 };
enum : uint8_t { FUEL_JET = 1 };
enum : uint16_t { OP_TREND_LONG = 0x802D, OP_TREND_SHORT = 0x8035 };
enum : uint32_t { DO_TREND = 82 };   // the trend-recording discrete output
constexpr float INVALID = 9.9e24f;

kf::bytes gauge_rec(float min, float max, std::initializer_list<float> ends, std::initializer_list<uint8_t> zones = {}) {
  cdp_gauge_scale s{};
  s.count = static_cast<uint8_t>(ends.size());
  s.min = min, s.max = max;
  uint32_t i = 0;
  for (float e : ends) s.val[i] = e, s.extra[i] = 0xFF00FF00u, s.zone[i] = 1, ++i;
  i = 0;
  for (uint8_t z : zones) s.zone[i++] = z;
  kf::bytes b(120, 0);
  memcpy(b.data(), &s, sizeof s);
  return b;
}

// A stored maximum-torque table header for the airframe, its values all 1700 ft-lb.
void store_tbl(uint8_t arfrm, uint32_t dims, uint32_t cnt, bool whole = true) {
  std::vector<uint8_t> b(56);
  b[0] = arfrm;
  memcpy(&b[4], &dims, 4);
  const uint32_t cnts[4] = {cnt, cnt, cnt, cnt};
  const float first[4] = {1600, -40, 0, 0}, step[4] = {100, 10, 0.1f, 1000};
  memcpy(&b[8], cnts, 16);
  memcpy(&b[24], first, 16);
  memcpy(&b[40], step, 16);
  const float v = 1700;
  for (uint32_t i = 0; i < cnt * cnt * cnt * cnt; ++i) b.insert(b.end(), reinterpret_cast<const uint8_t*>(&v),
                                                                reinterpret_cast<const uint8_t*>(&v) + 4);
  b.resize((b.size() + 1023) / 1024 * 1024);
  for (size_t at = 0; at < b.size(); at += 1024) {
    if (!whole && at > 0) break;
    kf::reg_set(17000 + static_cast<uint32_t>(at / 1024),
                kf::bytes(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 1024));
  }
}

class C208Page : public ::testing::Test {
 protected:
  void SetUp() override {
    eis_fixture::reset_kernel();
    eis_fixture::build_input_store();
    iohub_c_pkt_reset_mapping();
    iop_zok_reset_mapping();
    // Torque to 2711.63 N m, Ng limit 101.6 %, oil pressure and temperature, fuel, amps.
    kf::reg_set(TAG_GAUGE0 + 0, gauge_rec(0, 2711.63f, {2000, 2400, 2529.684f}));
    kf::reg_set(TAG_GAUGE0 + 3, gauge_rec(0, 110, {98, 101.6f, 102.6f}));
    kf::reg_set(TAG_GAUGE0 + 1, gauge_rec(0, 900, {600, 805, 850}));
    kf::reg_set(TAG_GAUGE0 + 2, gauge_rec(0, 1100, {600, 1000, 1090}));
    kf::reg_set(TAG_GAUGE0 + 4, gauge_rec(0, 2000, {1600, 1900, 1910}));
    kf::reg_set(TAG_GAUGE0 + 5, gauge_rec(0, 0.06f, {0.05f}));
    kf::reg_set(TAG_GAUGE0 + 6, gauge_rec(-40, 110, {10, 99, 104}));
    kf::reg_set(TAG_GAUGE0 + 7, gauge_rec(0, 827371, {275790, 586054, 723949}));
    kf::reg_set(TAG_GAUGE0 + 8, gauge_rec(-50, 50, {-40, 40}));
    kf::reg_set(TAG_GAUGE0 + 10, gauge_rec(0, 627.3f, {50, 627.3f}));
    kf::reg_set(TAG_GAUGE0 + 12, gauge_rec(0, 1000, {1000}));
    kf::reg_set(TAG_GAUGE0 + 14, gauge_rec(0, 200, {10, 20, 30, 40, 50, 60, 70, 80, -2, 2}));
  }
  void TearDown() override { kf::reset(); }
  static cdp_ctx* ctx() { return cdp_main_ctx(); }
  static c208_data* data() { return cdp_pg_eis_c208_data(ctx()->top); }
  static void start() {
    kf::reg_set(TAG_ARFRM, {EIS_T_CESSNA_208});
    uint8_t size = 0;
    kf::var_set(12, &size, sizeof size);
    eis_fixture::start_strip("CDP_eis C");
  }
  static void send(uint16_t op, uint8_t byte8 = 0) { eis_fixture::send_msg(op, byte8); }
  static void input(uint32_t in, float v) { eis_fixture::set_input(in, v); }
  static void raise(uint16_t id, const char* text) {
    uint8_t rec[SYS_ALRT_REC_SIZE] = {};
    rec[0] = static_cast<uint8_t>(id), rec[1] = static_cast<uint8_t>(id >> 8);
    strncpy(reinterpret_cast<char*>(rec + SYS_ALRT_NAME_OFST), text, 16);
    sys_usr_alrt_set(rec);
  }
  // The page's reports (the report keeps the first 20 characters of the source name).
  static std::vector<uint32_t> own_report_lines() {
    std::vector<uint32_t> out;
    for (const HWM_err_rprt_type& l : kf::logs())
      if (std::string(l.file_name).rfind("cdp_pg_eis_cessna_20", 0) == 0) out.push_back(l.line_nmbr);
    return out;
  }
  static size_t reverts() {
    return static_cast<size_t>(std::count_if(kf::sends().begin(), kf::sends().end(), [](const kf::sent& s) {
      return s.kind == kf::sent::MSG && s.op() == EIS_OP_PG_MODE_REVERT;
    }));
  }
};

// Each readout prints its stored SI value in the unit its label names (jet fuel, 1.7727 lb per
// litre): N m as ft-lb, Pa as psi, l/s as lb/h, litres as lb; the currents stay amperes.
TEST_F(C208Page, ReadoutsShowTheUnitsTheirLabelsName) {
  kf::reg_set(TAG_FUEL_TYPE, {FUEL_JET});
  start();
  ASSERT_NE(data(), nullptr);
  c208_data& d = *data();
  const eis_rdout_case cases[] = {
      {"TRQ FT-LB", d.trq.rdout_fmt, 2033.73f, "1500"},        {"OIL PSI", d.oil_p.rdout_fmt, 689476.0f, "100"},
      {"FFLOW PPH", d.box_i[0].rdout_fmt, 0.04701f, "300"},    {"FUEL QTY LBS", d.fq.rdout_fmt, 112.824f, "200"},
      {"QTY L LBS", d.box_k[0].rdout_fmt, 282.06f, "500"},     {"QTY R LBS", d.box_k[1].rdout_fmt, 282.06f, "500"},
      {"FFLOW PPH (K)", d.box_k[2].rdout_fmt, 0.04701f, "300"}, {"LB REM", d.box_k[3].rdout_fmt, 564.119f, "1000"},
      {"LB USED", d.box_k[4].rdout_fmt, 56.4119f, "100"},      {"BAT AMPS", d.box_i[1].rdout_fmt, 12.0f, "12.0"},
  };
  for (const auto& c : cases) EXPECT_EQ(eis_rdout_text(c.fmt, c.stored), c.text) << c.field;
}

TEST_F(C208Page, AirframeOpensTheStripWithItsStartingLimits) {
  start();
  ASSERT_NE(data(), nullptr);
  const cdp_page_inst* p = ctx()->top;
  EXPECT_EQ(p->x, 0);
  EXPECT_EQ(p->y, 0);
  EXPECT_EQ(p->w, 151);
  EXPECT_EQ(p->h, 686);
  EXPECT_EQ(data()->pg_mode, 0);
  EXPECT_FLOAT_EQ(data()->ng_lim, 101.6f);
  EXPECT_EQ(data()->eng.eng_sel, 1);
  EXPECT_EQ(data()->eng.rated_hp_a, 675.0f);
  EXPECT_EQ(data()->eng.np_min, 1799.5f);
  EXPECT_EQ(data()->tbl_ok, 0);
  EXPECT_TRUE(own_report_lines().empty()) << "no table is no fault";
  // No de-ice or anti-ice gauge titles: their fields are hidden.
  EXPECT_EQ(data()->vis_i[3], 0);
  EXPECT_EQ(data()->vis_k[11], 0);
  EXPECT_EQ(data()->vis_k[0], 3);
}

// Gauge record 16 titled "Prop Amps" gives the propeller de-ice fields, record 17 titled
// "Anti-Ice Qty" the anti-ice fields and their inputs; a title that only begins so gives nothing.
TEST_F(C208Page, DeIceAndAntiIceFieldsFollowTheGaugeTitles) {
  const auto titled = [](const char* t) {
    kf::bytes b = gauge_rec(0, 100, {50});
    memcpy(b.data() + 102, t, strlen(t) + 1);
    return b;
  };
  const struct {
    const char *prop, *aice;
    uint8_t deice, anti;
  } cases[] = {{"Prop Amps", "Anti-Ice Qty", 1, 1}, {"Prop Amps X", "Anti-Ice", 0, 0}, {"Oil", "Anti-Ice Qty", 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prop);
    kf::reset();
    SetUp();
    kf::reg_set(TAG_GAUGE0 + 16, titled(c.prop));
    kf::reg_set(TAG_GAUGE0 + 17, titled(c.aice));
    start();
    ASSERT_NE(data(), nullptr);
    EXPECT_EQ(data()->prop_deice, c.deice);
    EXPECT_EQ(data()->anti_ice, c.anti);
    const uint8_t prop = c.deice ? 3 : 0, anti = c.anti ? 3 : 0;
    EXPECT_EQ(data()->vis_i[3], prop);
    EXPECT_EQ(data()->vis_k[9], prop);
    EXPECT_EQ(data()->vis_i[4], anti);
    EXPECT_EQ(data()->vis_k[10], anti);
    EXPECT_EQ(data()->vis_k[11], anti);
    // Only an airframe with the option reads its input (others have no packet for it).
    input(109, 10);
    send(CDP_OP_UPDATE);
    if (c.anti)
      EXPECT_NEAR(data()->slot[C208_S_AICE].shown, 2.6f, 1e-5f);
    else
      EXPECT_EQ(data()->slot[C208_S_AICE].shown, INVALID);
    EXPECT_EQ(data()->slot[C208_S_PROP].shown, INVALID);
  }
}

// 675 hp at 1900 rpm is 2529.74 N m, above the floor; at 2000 rpm the model's 2403.25 N m is
// below it and the floor applies.
TEST_F(C208Page, TorqueLimitFromRatedPowerHasItsFloor) {
  start();
  const struct {
    float np, want;
  } cases[] = {{1900, 2529.74f}, {2000, 2529.684f}};
  for (const auto& c : cases) {
    input(169, c.np);
    kf::set_ms(kf::ms() + 125);
    send(CDP_OP_UPDATE);
    EXPECT_NEAR(data()->trq_lim, c.want, 0.01f) << c.np;
  }
  EXPECT_FLOAT_EQ(cdp_pg_eis_c208_trq_lim(INVALID), 2529.684f) << "no propeller speed";
}

TEST(C208Limits, TheMarkerTheColdDayNgLimitAndTheAntiIceTime) {
  // 1700 ft-lb is 2304.89 N m; the FOD door bypass and the cabin heat take 180 ft-lb off.
  const float plain = cdp_pg_eis_c208_trq_mark(1700, false, false, 2600);
  EXPECT_NEAR(plain, 2304.889f, 0.01f);
  EXPECT_NEAR(plain - cdp_pg_eis_c208_trq_mark(1700, true, true, 2600), 244.05f, 0.01f);
  EXPECT_NEAR(plain - cdp_pg_eis_c208_trq_mark(1700, true, false, 2600), 135.58f, 0.01f);
  EXPECT_FLOAT_EQ(cdp_pg_eis_c208_trq_mark(1900, false, false, 2529.684f), 2529.684f) << "not above the limit";
  EXPECT_EQ(cdp_pg_eis_c208_trq_mark(INVALID, true, false, 2600), INVALID);
  // The Ng limit.
  const struct {
    float oat, want;
  } ng[] = {{-40, 99.4f}, {-30, 101.6f}, {-31, 101.38f}, {15, 101.6f}, {INVALID, 101.6f}};
  for (const auto& c : ng) EXPECT_NEAR(cdp_pg_eis_c208_ng_lim(101.6f, c.oat), c.want, 1e-4f) << c.oat;
  // The anti-ice time: 1.7 gal at the normal flow is 1000 s; huge quantities saturate.
  EXPECT_EQ(cdp_pg_eis_c208_aice_time(1.7f, false), 1000);
  EXPECT_EQ(cdp_pg_eis_c208_aice_time(4.247222f, true), 999);   // truncated
  EXPECT_EQ(cdp_pg_eis_c208_aice_time(1e20f, false), INT_MAX);
  EXPECT_EQ(cdp_pg_eis_c208_aice_time(INVALID, true), INT_MAX);
}

// A table of the airframe loads; a foreign table is ignored quietly, a wrong dimension count and
// a missing continuation item are reported; none of them touch the power-based limit.
TEST_F(C208Page, StoredTableIsLoadedOrReported) {
  const struct {
    const char* what;
    uint8_t arfrm;
    uint32_t dims, cnt;
    bool whole;
    uint8_t ok;
    std::vector<uint32_t> lines;
  } cases[] = {
      {"the airframe's", EIS_T_CESSNA_208, 4, 3, true, 1, {}},
      {"another airframe's", EIS_T_SOCATA_TBM850, 4, 3, true, 0, {}},
      {"three dimensions", EIS_T_CESSNA_208, 3, 3, true, 0, {2348}},
      {"cut short", EIS_T_CESSNA_208, 4, 5, false, 0, {2349}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kf::reset();
    SetUp();
    store_tbl(c.arfrm, c.dims, c.cnt, c.whole);
    start();
    ASSERT_NE(data(), nullptr);
    EXPECT_EQ(data()->tbl_ok, c.ok);
    EXPECT_EQ(own_report_lines(), c.lines);
    input(169, 1900);
    send(CDP_OP_UPDATE);
    EXPECT_NEAR(data()->trq_lim, 2529.74f, 0.01f);
    EXPECT_EQ(data()->trq_mark, INVALID) << "no air data: no marker";
  }
  kf::reset();
  SetUp();
  store_tbl(EIS_T_CESSNA_208, 4, 3);
  start();
  EXPECT_NEAR(data()->tbl_np_max, 1799.9f, 1e-3f) << "1600 + 2 x 100 - 0.1";
}

// Page mode 1 stored by 0x8033 outlasts a re-initialisation of the display (event 0x20000): the
// page opens again in mode 1 and item 2022 keeps it (the start's reset is EisTApp's test).
TEST_F(C208Page, PageModeOutlastsADisplayReinitialisation) {
  start();
  send(CDP_EIS_OP_VIEW, 1);
  ASSERT_EQ(kf::reg_get(TAG_PG_MODE), kf::bytes{1});
  data()->preview = 1;   // the open clears it
  data()->pg_mode = 0;
  kf::post(EIS_TASK, 0x20000);
  ASSERT_NE(data(), nullptr);
  EXPECT_EQ(data()->preview, 0) << "the page was opened again";
  EXPECT_EQ(data()->pg_mode, 1) << "from item 2022";
  EXPECT_EQ(kf::reg_get(TAG_PG_MODE), kf::bytes{1});
  // A restart of the process (its task ended, the registry kept) starts again in page mode 0.
  const kf::bytes stored = kf::reg_get(TAG_PG_MODE);
  SetUp();
  kf::reg_set(TAG_PG_MODE, stored);
  start();
  ASSERT_NE(data(), nullptr);
  EXPECT_EQ(kf::reg_get(TAG_PG_MODE), kf::bytes{0});
  EXPECT_EQ(data()->pg_mode, 0);
}

// A new "STARTER ON" in page mode 1 sends one revert; still raised, none; in mode 0, none.
TEST_F(C208Page, NewConditionOutsideTheEnginePageAsksForItOnce) {
  start();
  send(CDP_EIS_OP_VIEW, 1);
  EXPECT_EQ(kf::reg_get(TAG_PG_MODE), kf::bytes{1});
  send(CDP_OP_UPDATE);
  kf::clear_sends();
  raise(1200, "STARTER ON");
  send(CDP_OP_UPDATE);
  EXPECT_EQ(reverts(), 1u);
  kf::clear_sends();
  send(CDP_OP_UPDATE);
  EXPECT_EQ(reverts(), 0u) << "still raised";
  sys_usr_alrt_clr(1200);
  send(CDP_OP_UPDATE);
  send(CDP_EIS_OP_VIEW, 0);
  raise(1200, "STARTER ON");
  kf::clear_sends();
  send(CDP_OP_UPDATE);
  EXPECT_EQ(reverts(), 0u) << "the engine page is shown";
}

// Oil pressure entering a band of code 7 or 12, or going missing, asks once in page mode 1.
TEST_F(C208Page, OilPressureAlertBandsAskForTheEnginePage) {
  kf::reg_set(TAG_GAUGE0 + 7, gauge_rec(0, 827371, {275790, 586054, 827371}, {12, 1, 7}));
  start();
  send(CDP_EIS_OP_VIEW, 1);
  const struct {
    float psi_pa;
    size_t want;
  } steps[] = {{400000, 0}, {700000, 1}, {700000, 0}, {400000, 0}, {200000, 1}, {INVALID, 1}, {400000, 0}};
  input(28, 400000);
  send(CDP_OP_UPDATE);
  for (const auto& st : steps) {
    kf::clear_sends();
    input(28, st.psi_pa);
    send(CDP_OP_UPDATE);
    EXPECT_EQ(reverts(), st.want) << st.psi_pa;
  }
}

// 0x802D then 0x8035: the short deadline running out does not end the long one's 5 s.
TEST_F(C208Page, TrendOutputStaysOnUntilTheLaterDeadline) {
  eis_fixture::build_input_store({DO_TREND});
  iohub_c_pkt_reset_mapping();
  start();
  const uint32_t t0 = kf::ms();
  send(OP_TREND_LONG);
  send(OP_TREND_SHORT);
  EXPECT_EQ(data()->trend_on, 1);
  EXPECT_EQ(eis_fixture::last_out(DO_TREND), 1) << "the output itself";
  for (uint32_t t = 125; t < 5000; t += 125) {
    kf::set_ms(t0 + t);
    send(CDP_OP_UPDATE);
    ASSERT_EQ(data()->trend_on, 1) << t;
    ASSERT_EQ(eis_fixture::last_out(DO_TREND), 1) << t;
  }
  kf::set_ms(t0 + 5000);
  send(CDP_OP_UPDATE);
  EXPECT_EQ(data()->trend_on, 0);
  EXPECT_EQ(eis_fixture::last_out(DO_TREND), 0);
  EXPECT_EQ(data()->trend_long, 0u);
  EXPECT_EQ(data()->trend_short, 0u);
}

// Preview in configuration mode: the engine and fuel values at their scales' midpoints; the
// currents stay live.
TEST_F(C208Page, PreviewShowsScaleMidpointsAndKeepsTheElectricalValues) {
  uint8_t mode = MODE_CNFG;
  kf::var_set(VAR_MODE, &mode, 1);
  start();
  input(3, 12);
  send(CDP_EIS_OP_TEST_ON);
  send(CDP_OP_UPDATE);
  const c208_data* d = data();
  EXPECT_NEAR(d->slot[C208_S_TRQ].shown, 1355.815f, 1e-2f);
  EXPECT_NEAR(d->slot[C208_S_ITT].shown, 550.0f, 1e-3f) << "the starting dial while the engine is off";
  EXPECT_NEAR(d->slot[C208_S_NP].shown, 1000.0f, 1e-3f);
  EXPECT_NEAR(d->slot[C208_S_OT].shown, 35.0f, 1e-3f);
  EXPECT_NEAR(d->slot[C208_S_OP].shown, 413685.5f, 1.0f);
  EXPECT_NEAR(d->slot[C208_S_FQ_L].shown, 313.65f, 1e-2f);
  EXPECT_NEAR(d->slot[C208_S_FQ_R].shown, 313.65f, 1e-2f);
  EXPECT_NEAR(d->slot[C208_S_REM].shown, 2820.31f, 1e-2f);
  EXPECT_NEAR(d->slot[C208_S_USED].shown, 2820.31f, 1e-2f);
  EXPECT_NEAR(d->slot[C208_S_FF].shown, 0.03f, 1e-6f);
  EXPECT_EQ(d->slot[C208_S_BAT].shown, 12.0f) << "live";
  EXPECT_EQ(d->slot[C208_S_BUS].shown, INVALID) << "live, and missing";
  send(CDP_EIS_OP_TEST_OFF);
  send(CDP_OP_UPDATE);
  EXPECT_EQ(data()->slot[C208_S_TRQ].shown, INVALID);
}

// Torque rising from band 2 into band 3 (above the red line from power: 2671.02 N m at the least
// propeller speed while none is read) keeps band 2's colour for 20 s although the red line's marks are recomputed
// at every update; dropping back and rising again starts the delay again.
TEST_F(C208Page, TorqueIntoItsRedBandKeepsTheCautionColourForTwentySeconds) {
  kf::reg_set(TAG_GAUGE0 + 0, gauge_rec(0, 2711.63f, {1000, 2000, 2400, 2711.63f}, {1, 1, 2, 3}));
  start();
  const auto at = [](uint32_t t, float trq) {
    kf::set_ms(t);
    input(171, trq);
    send(CDP_OP_UPDATE);
  };
  const uint32_t t0 = kf::ms();
  at(t0 + 125, 2300);
  EXPECT_NEAR(data()->trq.rngs[2].lim, 2671.02f, 0.01f);
  EXPECT_EQ(data()->trq.rngs[2].lim, data()->trq_lim);
  at(t0 + 250, 2690);
  for (uint32_t t = 375; t < 20250; t += 1000) {
    at(t0 + t, 2690);
    ASSERT_EQ(data()->trq.rngs[3].zone, 2) << t;
  }
  at(t0 + 20250, 2690);
  EXPECT_EQ(data()->trq.rngs[3].zone, 3);
  at(t0 + 20375, 2300);
  at(t0 + 20500, 2690);
  at(t0 + 30500, 2690);
  EXPECT_EQ(data()->trq.rngs[3].zone, 2) << "the delay restarted";
}

// Generator amps inside record 14's dead band (value[8] -2 .. value[9] 2) read 0.
TEST_F(C208Page, GeneratorAmpsInsideTheDeadBandReadZero) {
  start();
  const struct {
    float in, want;
  } cases[] = {{1, 0}, {-1, 0}, {2, 2}, {5, 5}};
  for (const auto& c : cases) {
    input(1, c.in);
    send(CDP_OP_UPDATE);
    EXPECT_EQ(data()->slot[C208_S_GEN].shown, c.want) << c.in;
  }
}

// The alert-driven band codes of the generator, anti-ice, fuel quantity and de-ice fields.
TEST_F(C208Page, FieldStatesFollowTheirAlerts) {
  start();
  const struct {
    const char* what;
    std::vector<std::pair<uint16_t, const char*>> alerts;
    uint8_t gen, aice, time, fq_l, fq_r, prop;
  } cases[] = {
      {"none", {}, 6, 4, 6, 6, 6, 6},
      {"generator", {{1022, "GEN AMPS"}}, 7, 4, 6, 6, 6, 6},
      {"anti-ice caution", {{1027, "A-ICE"}}, 6, 7, 7, 6, 6, 6},
      {"anti-ice low over caution", {{1027, "A-ICE"}, {1010, "A-ICE LOW"}}, 6, 12, 12, 6, 6, 6},
      {"left low", {{1500, "FUEL LVL LO L"}}, 6, 4, 6, 7, 6, 6},
      {"both low", {{1501, "FUEL LVL LO L-R"}}, 6, 4, 6, 7, 7, 6},
      {"de-ice", {{1502, "PROP DE-ICE"}}, 6, 4, 6, 6, 6, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& a : c.alerts) raise(a.first, a.second);
    send(CDP_OP_UPDATE);
    const c208_data* d = data();
    EXPECT_EQ(d->st_gen, c.gen);
    EXPECT_EQ(d->st_aice, c.aice);
    EXPECT_EQ(d->st_time, c.time);
    EXPECT_EQ(d->st_fq_l, c.fq_l);
    EXPECT_EQ(d->st_fq_r, c.fq_r);
    EXPECT_EQ(d->st_prop, c.prop);
    EXPECT_EQ(d->box_k[5].rngs[0].zone, c.gen);
    EXPECT_EQ(d->box_k[10].rngs[3].zone, c.aice);
    EXPECT_EQ(d->time_rem.rngs[0].zone, c.time);
    EXPECT_EQ(d->box_k[1].rngs[0].zone, c.fq_r);
    // FUEL QTY's two columns carry their own tank's code.
    EXPECT_EQ(d->fq.sides[0].rngs[0].zone, c.fq_l);
    EXPECT_EQ(d->fq.sides[1].rngs[2].zone, c.fq_r);
    EXPECT_EQ(d->box_i[3].rngs[0].zone, c.prop);
    for (const auto& a : c.alerts) sys_usr_alrt_clr(a.first);
  }
}

// The dials' own arcs, and the maximum-torque marker bound as the torque dial's further needle.
TEST_F(C208Page, DialArcsAndTheMaximumTorqueMarker) {
  start();
  const c208_data* d = data();
  // The torque and ITT needles end at 0.87 and 0.88 of their radii; Ng keeps the library's.
  EXPECT_EQ(d->trq.main.tip, 0.87f);
  EXPECT_EQ(d->itt_run.main.tip, 0.88f);
  EXPECT_EQ(d->itt_start.main.tip, 0.88f);
  EXPECT_EQ(d->ng.main.tip, 0.0f);
  EXPECT_EQ(d->trq.start, 135.0f);
  EXPECT_EQ(d->trq.end, 370.0f);
  EXPECT_FLOAT_EQ(cdp_gauge_dial_angle(&d->trq, 2711.63f), 370.0f);
  for (const cdp_gauge_dial* g : {&d->itt_run, &d->itt_start, &d->ng}) {
    EXPECT_EQ(g->start, 170.0f);
    EXPECT_EQ(g->end, 335.0f);
  }
  EXPECT_FLOAT_EQ(cdp_gauge_dial_angle(&d->ng, 55.0f), 252.5f) << "the middle of the Ng scale";
  EXPECT_EQ(d->trq.ndls[0].v1, &d->trq_mark);
}

// One update with the engine running, for the page's picture.
TEST_F(C208Page, RecordsTheDrawingOfTheStrip) {
  start();
  const struct {
    uint32_t in;
    float v;
  } inputs[] = {{169, 1900}, {170, 95}, {171, 2100}, {23, 700}, {28, 586054}, {29, 80}, {3, 12}, {4, 28}};
  for (const auto& i : inputs) input(i.in, i.v);
  for (int i = 0; i < 30; ++i) {
    kf::set_ms(kf::ms() + 125);
    send(CDP_OP_UPDATE);
  }
  eis_t_record([] { send(CDP_OP_UPDATE); }, 300);
}

// The dials stand 79 pixels apart and 132 high. Each dial's readout, at its widest, stands clear
// of every dial's needle sweep, hub and scale labels, of the other dials' readouts (the two ITT
// dials, shown one at a time, share one place) and of the propeller-speed bar's title and readout.
// The readouts are measured in the build's own fonts, built into the display manager's store.
TEST_F(C208Page, DialReadoutsStandClearOfTheArcsAndOfEachOther) {
  eis_build_fonts();
  start();
  ASSERT_NE(data(), nullptr);
  c208_data& d = *data();
  cdp_eis_t_keep dials;
  cdp_eis_t_keep_init(&dials, 150);
  const cdp_gauge_dial* const gs[] = {&d.trq, &d.itt_run, &d.ng};
  const char* const names[] = {"TRQ", "ITT", "Ng"};
  for (const cdp_gauge_dial* g : {&d.trq, &d.itt_run, &d.itt_start, &d.ng}) cdp_eis_t_keep_dial(g, &dials);
  std::vector<std::pair<std::string, cdp_eis_t_box>> texts;
  for (int i = 0; i < 3; ++i) {
    cdp_eis_t_box rd;
    ASSERT_TRUE(cdp_eis_t_rdout_box(ctx(), gs[i], &rd)) << names[i];
    EXPECT_TRUE(cdp_eis_t_keep_clear(&dials, &rd)) << names[i] << " readout lies on a dial";
    texts.push_back({names[i], rd});
  }
  EXPECT_EQ(d.itt_start.rdout.x, d.itt_run.rdout.x);
  EXPECT_EQ(d.itt_start.rdout.y, d.itt_run.rdout.y);
  const cdp_eis_text_box pt = cdp_eis_box_title_span(&d.prop);
  texts.push_back({"PROP RPM title", {pt.x0, pt.y0, pt.x1, pt.y1}});
  cdp_eis_text_box pr;
  ASSERT_TRUE(cdp_eis_box_rdout_span(ctx(), &d.prop, &pr));
  texts.push_back({"PROP RPM readout", {pr.x0, pr.y0, pr.x1, pr.y1}});
  for (size_t i = 0; i < 3; ++i)
    for (size_t j = i + 1; j < texts.size(); ++j) {
      const cdp_eis_t_box &a = texts[i].second, &b = texts[j].second;
      EXPECT_FALSE(a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1)
          << texts[i].first << " readout meets " << texts[j].first;
    }
}

}  // namespace
