// The Cessna Mustang page's rules: target fan speed and thrust mode, the "SYNC" and flap texts,
// the forced fuel unit, the high-altitude hysteresis, the trims, the oil pressure caution timing, the
// demonstration gate, and the event marker's trend line read back by Python's struct; and the page
// on the kernel test double: targets and texts from the engine units' packets, the forced fuel
// unit, the demonstration values, the oil pressure band's timing and the event marker's lines.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "cdp_cnvt.h"
#include "cdp_pg_eis_cessna_mustang_page.h"
#include "iop_arfrm_cnfg.h"
#include "krnl_fake.h"
#include "sys_usr.h"
#include "outside_tool.h"
#include "eis_rdout_text.h"
#include "eis_text_gap.h"
#include "jet_page_fixture.h"
#include "../engdisp_p/eis_page_fixture.h"

namespace {

constexpr float INVALID = 9.9e24f;

// Take-off bit, thrust lever angle: the mode, its text and the target among the three sent.
TEST(MustangThrust, TargetAndTextFromTheLeverAndTheStatus) {
  const float TO = 0.95f, CLB = 0.9f, CRU = 0.8f;
  const struct {
    bool ok;
    uint32_t status;
    float tla;
    const char* text;
    float target;
  } cases[] = {{true, 0, 45, "CLB", CLB},          {true, 0, 42.5f, "CRU", CRU},        {true, 0, 10, "CRU", CRU},
               {true, 0, 50.5f, "CLB", CLB},       {true, 0, 50.6f, "T/O", TO},         {true, 0, 65.5f, "T/O", TO},
               {true, 0, 65.6f, "", INVALID},      {true, 1u << 11, 45, "T/O", TO},     {true, 1u << 11, 80, "T/O", TO},
               {true, 0, INVALID, "", INVALID},    {false, 1u << 11, 45, "", INVALID}, {false, 0, 45, "", INVALID}};
  for (const auto& c : cases) {
    const mustang_fadec f = {c.ok, c.status, c.tla, TO, CLB, CRU};
    float target = 0;
    const mustang_thrust_t m = cdp_pg_eis_mustang_thrust(&f, &target);
    EXPECT_STREQ(cdp_pg_eis_mustang_thrust_text(m), c.text) << c.tla << " " << c.status;
    EXPECT_EQ(target, c.target) << c.tla << " " << c.status;
  }
}

// "SYNC" needs bit 3 of both engines' readable mode flags.
TEST(MustangTexts, SyncOnlyWithBothEnginesAndFlapsByAngle) {
  EXPECT_STREQ(cdp_pg_eis_mustang_sync_text(true, 8, true, 9), "SYNC");
  EXPECT_STREQ(cdp_pg_eis_mustang_sync_text(true, 8, true, 1), "");
  EXPECT_STREQ(cdp_pg_eis_mustang_sync_text(true, 8, false, 8), "");
  EXPECT_STREQ(cdp_pg_eis_mustang_sync_text(true, 7, true, 7), "");
  const struct {
    float deg;
    const char* text;
  } flaps[] = {{0, "UP"},      {-0.5f, ""},  {2.4f, "UP"}, {2.5f, ""},      {15, "TO/APR"}, {13.5f, ""},
               {16.4f, "TO/APR"}, {20, ""}, {30, "LAND"}, {40.5f, ""},  {INVALID, ""}};
  for (const auto& f : flaps) EXPECT_STREQ(cdp_pg_eis_mustang_flaps_text(f.deg), f.text) << f.deg;
}

// Kilograms only for setting 19; anything else is forced to pounds (24).
TEST(MustangTexts, FuelUnitIsForcedToPoundsUnlessKilograms) {
  const struct {
    uint8_t setting, forced;
    bool kg;
  } cases[] = {{19, 19, true}, {24, 24, false}, {30, 24, false}, {0, 24, false}};
  for (const auto& c : cases) {
    uint8_t forced = 0;
    EXPECT_EQ(cdp_pg_eis_mustang_fuel_kg(c.setting, &forced), c.kg) << int{c.setting};
    EXPECT_EQ(forced, c.forced) << int{c.setting};
  }
}

// On the unit: setting 30 is written as 24 once; kilograms stay as they are.
TEST(MustangTexts, FuelUnitSettingIsWrittenOnlyWhenForced) {
  eis_fixture::reset_kernel();
  const auto writes = [] {
    size_t n = 0;
    for (const kf::reg_wr& w : kf::reg_writes()) n += w.tag == 3003;
    return n;
  };
  kf::reg_set(3003, {30});
  EXPECT_FALSE(cdp_pg_eis_mustang_apply_fuel_unit());
  EXPECT_EQ(SYS_get_fuel_units(), 24);
  EXPECT_EQ(writes(), 1u);
  EXPECT_FALSE(cdp_pg_eis_mustang_apply_fuel_unit());
  EXPECT_EQ(writes(), 1u) << "pounds already: not written again";
  kf::reg_set(3003, {19});
  EXPECT_TRUE(cdp_pg_eis_mustang_apply_fuel_unit());
  EXPECT_EQ(SYS_get_fuel_units(), 19);
  EXPECT_EQ(writes(), 1u);
  kf::reset();
}

// Set above 9144.111 m, held down to 9083.15 m, set by an unknown altitude.
TEST(MustangHighAlt, HysteresisBetweenItsTwoAltitudes) {
  const struct {
    bool was;
    float alt;
    bool want;
  } cases[] = {{false, 9144.111f, false}, {false, 9144.2f, true}, {true, 9100, true},   {true, 9083.15f, true},
               {true, 9083.0f, false},    {false, 9100, false},   {false, INVALID, true}, {true, 0, false}};
  for (const auto& c : cases) EXPECT_EQ(cdp_pg_eis_mustang_high_alt(c.was, c.alt), c.want) << c.was << " " << c.alt;
}

// The high caution band turns 8 after 440000 ms and 11 after 500000 ms; the low one 11 after 90000 ms.
TEST(MustangOilPressure, CautionBandsEscalateWithTime) {
  const struct {
    bool upper;
    uint32_t ms;
    uint8_t want;
  } cases[] = {{true, 0, 2},        {true, 440000, 2},  {true, 440001, 8}, {true, 500000, 8},
               {true, 500001, 11},  {false, 90000, 2},  {false, 90001, 11}};
  for (const auto& c : cases) EXPECT_EQ(cdp_pg_eis_mustang_op_caution(c.upper, c.ms, 2), c.want) << c.ms;
}

// Trims from the two senders with the stored offset; no trim above 25, for a zero or
// non-finite sum or a non-finite input.
TEST(MustangTrim, RatioOfTheSendersWithItsOffset) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    float a, b, offset, want;
  } cases[] = {{3, 1, INVALID, 16.234f}, {1, 3, INVALID, -16.234f}, {2, 2, 1.5f, 1.5f},  {3, 1, 9, INVALID},
               {1, -1, INVALID, INVALID}, {inf, 1, INVALID, INVALID}, {nan, 1, INVALID, INVALID},
               {1, INVALID, INVALID, INVALID}, {3, 1, 8.7f, 24.934f}, {1e38f, 1e38f, INVALID, INVALID}};
  for (const auto& c : cases) {
    const float t = cdp_pg_eis_mustang_trim(c.a, c.b, c.offset);
    if (c.want == INVALID)
      EXPECT_EQ(t, INVALID) << c.a << " " << c.b;
    else
      EXPECT_NEAR(t, c.want, 1e-3f) << c.a << " " << c.b;
  }
}

// The oil pressure bands from the engine unit's limits, with their timed behaviours; limits out
// of order or without a high warning keep the configured record.
TEST(MustangOilBands, PressureBandsFromTheEngineUnitsLimits) {
  const float psi = 6894.7593f, lim[4] = {20 * psi, 40 * psi, 210 * psi, 230 * psi};
  cdp_gauge_scale s{};
  s.count = 2, s.min = 0, s.max = 250 * psi;
  ASSERT_TRUE(cdp_pg_eis_mustang_op_bands(&s, lim, false, 0, 0));
  EXPECT_EQ(s.count, 5);
  const uint32_t clr[5] = {0xFFFF0000u, 0xFFFFFF00u, 0xFF00FF00u, 0xFFFFFF00u, 0xFFFF0000u};
  const uint8_t codes[5] = {11, 8, 2, 2, 11};
  for (uint32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(s.extra[i], clr[i]) << i;
    EXPECT_EQ(s.zone[i], codes[i]) << i;
    EXPECT_FLOAT_EQ(s.val[i], i < 4 ? lim[i] : s.max) << i;
  }
  ASSERT_TRUE(cdp_pg_eis_mustang_op_bands(&s, lim, true, 90001, 440001));
  EXPECT_EQ(s.zone[1], 11);
  EXPECT_EQ(s.zone[2], 1) << "plain";
  EXPECT_EQ(s.zone[3], 8);
  ASSERT_TRUE(cdp_pg_eis_mustang_op_bands(&s, lim, true, 0, 500001));
  EXPECT_EQ(s.zone[3], 11);
  cdp_gauge_scale keep{};
  keep.count = 2, keep.val[0] = 7;
  const float unordered[4] = {20 * psi, 50 * psi, 40 * psi, 230 * psi}, no_warn[4] = {1, 2, 3, INVALID};
  EXPECT_FALSE(cdp_pg_eis_mustang_op_bands(&keep, unordered, false, 0, 0));
  EXPECT_FALSE(cdp_pg_eis_mustang_op_bands(&keep, no_warn, false, 0, 0));
  EXPECT_EQ(keep.count, 2);
  EXPECT_EQ(keep.val[0], 7);
}

// Oil temperature: engine 1's limits with engine 2's in place of the missing ones; the high
// caution band turns 11 after 90000 ms.
TEST(MustangOilBands, TemperatureBandsTakeEngine2sLimitsWhereEngine1HasNone) {
  const float l1[4] = {-25, INVALID, 130, INVALID}, l2[4] = {-30, 0, 120, 155};
  cdp_gauge_scale s{};
  s.max = 170;
  ASSERT_TRUE(cdp_pg_eis_mustang_ot_bands(&s, l1, l2, false, 0));
  EXPECT_FLOAT_EQ(s.val[0], -25);
  EXPECT_FLOAT_EQ(s.val[1], 0);
  EXPECT_FLOAT_EQ(s.val[2], 130);
  EXPECT_FLOAT_EQ(s.val[3], 155);
  EXPECT_EQ(s.zone[3], 8);
  ASSERT_TRUE(cdp_pg_eis_mustang_ot_bands(&s, l1, l2, false, 90001));
  EXPECT_EQ(s.zone[3], 11);
  const float none[4] = {INVALID, INVALID, INVALID, INVALID};
  EXPECT_FALSE(cdp_pg_eis_mustang_ot_bands(&s, none, none, false, 0));
}

// Mode 4 and byte 16 with byte 0 or 1 of item 2116.
TEST(MustangDemo, GateOfTheDemonstrationValues) {
  uint8_t s[60] = {};
  EXPECT_FALSE(cdp_pg_eis_mustang_demo_on(4, s));
  s[16] = 1;
  EXPECT_FALSE(cdp_pg_eis_mustang_demo_on(4, s));
  s[1] = 1;
  EXPECT_TRUE(cdp_pg_eis_mustang_demo_on(4, s));
  EXPECT_FALSE(cdp_pg_eis_mustang_demo_on(3, s));
  s[1] = 0, s[0] = 1;
  EXPECT_TRUE(cdp_pg_eis_mustang_demo_on(4, s));
  EXPECT_FALSE(cdp_pg_eis_mustang_demo_on(4, nullptr));
}

class MustangTrend : public ::testing::Test {
 protected:
  void SetUp() override {
    eis_fixture::reset_kernel();
    kf::reg_set(6012, {1});
    iop_arfrm_cnfg_load_cache();
    for (const char* dir : {"/mnt", "/mnt/card0", ECTM_DIR_PATH})
      ASSERT_TRUE(mkdir(kf::host_path(dir).c_str(), 0755) == 0 || errno == EEXIST) << dir;
  }
  void TearDown() override { kf::reset(); }
  static std::string file_text() {
    std::ifstream f(kf::host_path(ECTM_FILE_PATH), std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
};

// A marker appends exactly one line, however many draws it stays on; off and on again appends
// the next. The line's serial, N1 and fuel flow read back through Python's struct, its width,
// ending, serial and N1 through awk; the missing ram-air temperature is '#'.
TEST_F(MustangTrend, EventMarkerAppendsOneLineUntilItGoesOff) {
  const mustang_trend_vals v = {1234, INVALID, 0.471f, 0.53f, 550, 0.05f};
  uint8_t latch = 0;
  EXPECT_TRUE(cdp_pg_eis_mustang_event_marker(true, &latch, &v));
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(cdp_pg_eis_mustang_event_marker(true, &latch, &v));
  std::string t = file_text();
  ASSERT_EQ(t.size(), 69u);
  EXPECT_EQ(t.substr(67), "\r\n");
  EXPECT_EQ(t.substr(29, 3), "###") << "the ram-air temperature";
  EXPECT_EQ(t.substr(2, 6), "001234");
  EXPECT_FALSE(cdp_pg_eis_mustang_event_marker(false, &latch, &v));
  EXPECT_EQ(latch, 0);
  EXPECT_TRUE(cdp_pg_eis_mustang_event_marker(true, &latch, &v));
  t = file_text();
  ASSERT_EQ(t.size(), 2u * 69u);

  const std::string py =
      "import struct; d = open('" + kf::host_path(ECTM_FILE_PATH) + "', 'rb').read(); "
      "f = struct.unpack('2s6s6s5s5s5s3s3s5s5s5s5s4s4s1s3s2s', d[:69]); "
      "print(len(d) // 69, len(f), int(f[1]), float(f[9]), float(f[13]), int(f[16] == b'\\r\\n'))";
  const std::vector<double> out = python_numbers(py);
  ASSERT_EQ(out.size(), 6u) << "python3 did not run";
  EXPECT_EQ(out[0], 2);
  EXPECT_EQ(out[1], 17);
  EXPECT_EQ(out[2], 1234);
  EXPECT_DOUBLE_EQ(out[3], 47.1) << "N1 x 100 with one decimal";
  EXPECT_NEAR(out[4], 0.05 * ectm_get_fuel_factor(), 0.5) << "fuel flow in pounds per hour";

  // awk reads the same lines: each 69 bytes with its CR LF, the serial and N1 in their columns.
  const std::vector<double> by_awk = tool_numbers(
      "LC_ALL=C awk '{ n++; ok += length($0) + 1 == 69 && substr($0, length($0), 1) == \"\\r\" } "
      "NR == 1 { s = substr($0, 3, 6) + 0; n1 = substr($0, 41, 5) + 0 } END { print n, ok, s, n1 }' " +
      kf::host_path(ECTM_FILE_PATH));
  ASSERT_EQ(by_awk.size(), 4u) << "awk did not run";
  EXPECT_EQ(by_awk[0], 2);
  EXPECT_EQ(by_awk[1], 2) << "69 bytes ending in CR LF";
  EXPECT_EQ(by_awk[2], 1234);
  EXPECT_DOUBLE_EQ(by_awk[3], 47.1);
}

// ---- the page ----

enum : uint32_t {
  IN_N1_1 = 25, IN_ITT_1 = 23, IN_OP_1 = 28, IN_TLA_1 = 142, IN_N1_CLB_1 = 179, IN_OP_HI_WARN = 120,
  IN_OP_HI_CAUT = 122, IN_OP_LO_CAUT = 124, IN_OP_LO_WARN = 126, DI_EVENT_1 = 180, TAG_FUEL_UNITS = 3003,
  TAG_DEMO = 2116, TAG_FF_UNITS = 3002, TAG_FUEL_TYPE = 6077,
};
enum : uint8_t { FUEL_JET = 1, FLOW_L_H = 27 };
constexpr float PSI = 6894.759f;

class MustangPage : public ::testing::Test {
 protected:
  void SetUp() override {
    eis_fixture::reset_kernel();
    jet_fixture::build_stores();
    kf::reg_set(jet_fixture::TAG_GAUGE0 + 0, jet_fixture::rec(0, 1.1f, {0.9f, 1.1f}));
    kf::reg_set(jet_fixture::TAG_GAUGE0 + 1, jet_fixture::rec(0, 300 * PSI, {300 * PSI}));
    kf::reg_set(jet_fixture::TAG_GAUGE0 + 10, jet_fixture::rec(0, 1000, {700, 900, 1000}));
  }
  void TearDown() override { kf::reset(); }
  static mustang_data* data() { return cdp_pg_eis_mustang_data(cdp_main_ctx()->top); }
  static void start() { jet_fixture::start(EIS_T_CESSNA_MUSTANG); }
  static void update() { jet_fixture::update_at(kf::ms() + 125); }
};

// The engine units' status words valid with the take-off bit clear and the levers at 45 degrees:
// each engine's climb target, the smaller shown, "CLB"; "SYNC" needs bit 3 of both engines' mode
// words; an unreadable status word hides its engine's text.
TEST_F(MustangPage, TargetsThrustModesAndSyncFromTheEngineUnits) {
  start();
  ASSERT_NE(data(), nullptr);
  for (uint32_t e = 0; e < 2; ++e) {
    jet_fixture::input(IN_TLA_1 + e, 45);
    jet_fixture::input(IN_N1_CLB_1 + e, e == 0 ? 0.9f : 0.88f);
    jet_fixture::word(373 + e, 8);
  }
  jet_fixture::word(606, 0);
  jet_fixture::word(609, 0);
  jet_fixture::byte(375, 2);   // engine 1 reports the climb detent
  update();
  EXPECT_NEAR(data()->slot[MUSTANG_S_TGT].shown, 0.88f, 1e-6f);
  EXPECT_STREQ(data()->thrust[0], "CLB");
  EXPECT_STREQ(data()->thrust[1], "CLB");
  EXPECT_EQ(data()->thrust_hl[0], 1);
  EXPECT_EQ(data()->thrust_hl[1], 0);
  EXPECT_STREQ(data()->sync, "SYNC");
  jet_fixture::word(374, 1);
  jet_fixture::word(606, 1u << 11);
  kf::iop_store_pkt(kf::IOP_STORE_C, 609, {}, 0);
  update();
  EXPECT_STREQ(data()->sync, "") << "one engine only";
  EXPECT_STREQ(data()->thrust[0], "T/O") << "the take-off bit";
  EXPECT_STREQ(data()->thrust[1], "") << "no status word";
  EXPECT_FLOAT_EQ(data()->slot[MUSTANG_S_TGT].raw, INVALID) << "no take-off target sent, none from engine 2";
}

// A fuel unit setting of 30 is written back as 24 (pounds) and the page shows "LBS" and "PPH";
// kilograms stay and show "KGS" and "KGH".
TEST_F(MustangPage, FuelUnitIsForcedToPoundsUnlessKilograms) {
  const struct {
    uint8_t set, stored;
    const char *fuel, *ff;
  } cases[] = {{30, 24, "LBS", "PPH"}, {19, 19, "KGS", "KGH"}, {24, 24, "LBS", "PPH"}};
  for (const auto& c : cases) {
    SetUp();
    kf::reg_set(TAG_FUEL_UNITS, {c.set});
    start();
    update();
    ASSERT_NE(data(), nullptr);
    EXPECT_EQ(kf::reg_get(TAG_FUEL_UNITS), kf::bytes{c.stored}) << int{c.set};
    EXPECT_STREQ(data()->fuel_txt, c.fuel);
    EXPECT_STREQ(data()->ff_txt, c.ff);
    EXPECT_EQ(data()->kg, c.set == 19 ? 1 : 0);
  }
}

// System mode 4 with byte 16 and byte 0 of item 2116 shows N1 47.1 % and ITT 550 with every
// input missing; without byte 16 the inputs stand (invalid).
TEST_F(MustangPage, DemonstrationValuesNeedTheirSetting) {
  for (uint8_t on : {1, 0}) {
    SetUp();
    kf::bytes demo(60, 0);
    demo[16] = on, demo[0] = 1;
    kf::reg_set(TAG_DEMO, demo);
    jet_fixture::var8(jet_fixture::VAR_MODE, 4);
    start();
    update();
    ASSERT_NE(data(), nullptr);
    if (on) {
      EXPECT_NEAR(data()->slot[MUSTANG_S_N1].shown, 0.471f, 1e-6f);
      EXPECT_NEAR(data()->slot[MUSTANG_S_N1 + 1].shown, 0.471f, 1e-6f);
      EXPECT_FLOAT_EQ(data()->slot[MUSTANG_S_ITT].shown, 550);
      EXPECT_STREQ(data()->flaps_txt, "UP");
    } else {
      EXPECT_FLOAT_EQ(data()->slot[MUSTANG_S_N1].shown, INVALID);
      EXPECT_FLOAT_EQ(data()->slot[MUSTANG_S_ITT].shown, INVALID);
    }
  }
}

// Engine 1's oil pressure in the band between its units' high caution and high warning: the
// band's code 2 turns to 8 after 440000 ms and to 11 after 500000 ms; leaving it starts again.
TEST_F(MustangPage, OilPressureHighCautionBandEscalatesWithTime) {
  start();
  const float lim[4] = {20 * PSI, 40 * PSI, 210 * PSI, 230 * PSI};
  const uint32_t in[4] = {IN_OP_LO_WARN, IN_OP_LO_CAUT, IN_OP_HI_CAUT, IN_OP_HI_WARN};
  for (uint32_t i = 0; i < 4; ++i) jet_fixture::input(in[i], lim[i]);
  jet_fixture::input(IN_OP_1, 220 * PSI);
  const uint32_t t0 = kf::ms() + 125;
  jet_fixture::update_at(t0);
  ASSERT_NE(data(), nullptr);
  EXPECT_FLOAT_EQ(data()->op[0].rngs[2].lim, lim[2]);
  EXPECT_EQ(data()->op[0].rngs[3].zone, 2);
  jet_fixture::update_at(t0 + 440000);
  EXPECT_EQ(data()->op[0].rngs[3].zone, 2);
  jet_fixture::update_at(t0 + 440125);
  EXPECT_EQ(data()->op[0].rngs[3].zone, 8);
  jet_fixture::update_at(t0 + 500125);
  EXPECT_EQ(data()->op[0].rngs[3].zone, 11);
  jet_fixture::input(IN_OP_1, 100 * PSI);
  jet_fixture::update_at(t0 + 500250);
  jet_fixture::input(IN_OP_1, 220 * PSI);
  jet_fixture::update_at(t0 + 500375);
  EXPECT_EQ(data()->op[0].rngs[3].zone, 2) << "the time starts again";
  EXPECT_FLOAT_EQ(data()->op[1].rngs[0].lim, 300 * PSI) << "engine 2 has no limits: its record as configured";
  EXPECT_EQ(data()->op[1].rngs[0].zone, 1);
}

// On a multi-function display the event marker of engine 1 appends one trend line while it
// stays on, and the next when it comes on again; the line carries the engine's raw N1.
TEST_F(MustangPage, EventMarkerAppendsOneTrendLinePerPress) {
  for (const char* dir : {"/mnt", "/mnt/card0", ECTM_DIR_PATH})
    ASSERT_TRUE(mkdir(kf::host_path(dir).c_str(), 0755) == 0 || errno == EEXIST) << dir;
  kf::reg_set(6012, {1});
  iop_arfrm_cnfg_load_cache();
  start();
  jet_fixture::input(IN_N1_1, 0.5f);
  jet_fixture::dscrt(DI_EVENT_1, true);
  for (int i = 0; i < 4; ++i) update();
  auto size = [] {
    std::ifstream f(kf::host_path(ECTM_FILE_PATH), std::ios::binary | std::ios::ate);
    return f ? static_cast<long>(f.tellg()) : -1L;
  };
  EXPECT_EQ(size(), 69);
  jet_fixture::dscrt(DI_EVENT_1, false);
  update();
  jet_fixture::dscrt(DI_EVENT_1, true);
  update();
  EXPECT_EQ(size(), 2 * 69);
  std::ifstream f(kf::host_path(ECTM_FILE_PATH), std::ios::binary);
  std::string line(69, '\0');
  f.read(line.data(), 69);
  EXPECT_NE(line.find(" 50.0"), std::string::npos) << line;
}

// The cabin altitude pointer stands beside its gauge, pointing down below the scale and up
// above it, and at its place pointing at the scale inside it or for an unknown altitude.
TEST_F(MustangPage, CabinAltitudePointerOutsideItsScale) {
  constexpr uint32_t IN_CABIN_PRESS = 117;
  kf::reg_set(jet_fixture::TAG_GAUGE0 + 15, jet_fixture::rec(0, 3000, {2400, 3000}));
  start();
  const struct {
    float pa;   // cabin pressure
    float at;
    int32_t dir;
  } cases[] = {{101325, 180, 3}, {130000, 170, 1}, {60000, 170, 0}, {-1, 180, 3}};
  for (const auto& c : cases) {
    jet_fixture::input(IN_CABIN_PRESS, c.pa);
    update();
    ASSERT_NE(data(), nullptr);
    EXPECT_FLOAT_EQ(data()->cab_alt.ptrs[0].at, c.at) << c.pa;
    EXPECT_EQ(data()->cab_alt.ptrs[0].dir_code, c.dir) << c.pa;
  }
}

// In system state 1 the page takes the reversionary layout: the N1 columns, the ITT columns at
// (35, 214), the target and the digital readouts at their places (bottom-centre points), sixteen in its
// list; back in state 0 the next update lays the normal layout out again.
TEST_F(MustangPage, ReversionaryLayoutInSystemStateOne) {
  jet_fixture::var8(jet_fixture::VAR_STATE, 1);
  start();
  update();
  mustang_data* d = data();
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->rev, 1);
  EXPECT_EQ(d->reversionary.n, 16u);
  const struct {
    const cdp_gauge_lin* g;
    float x, y;
  } cols[] = {{&d->n1[0], 34, 26}, {&d->n1[1], 101, 26}, {&d->itt[0], 35, 214}, {&d->itt[1], 102, 214}};
  for (const auto& c : cols) {
    EXPECT_FLOAT_EQ(c.g->x, c.x);
    EXPECT_FLOAT_EQ(c.g->y, c.y);
    EXPECT_EQ(c.g->vertical, 1);
  }
  const struct {
    const cdp_gauge_tri* g;
    uint32_t i;
    float x, y;
  } rdouts[] = {{&d->n2[0], 0, 27, 389},    {&d->n2[0], 1, 123, 389},    {&d->r_op, 0, 27, 430},
                {&d->r_op, 1, 123, 430},    {&d->r_ot, 0, 27, 450},      {&d->r_ot, 1, 123, 450},
                {&d->r_gen_v, 0, 20, 557},  {&d->r_gen_v, 1, 130, 557},  {&d->r_gen_a, 0, 20, 577},
                {&d->r_gen_a, 1, 128, 577}, {&d->r_cab_alt, 0, 107, 637}, {&d->r_diff, 0, 107, 657}};
  for (const auto& r : rdouts) {
    EXPECT_FLOAT_EQ(r.g->rdouts[r.i].x, r.x) << r.x << "," << r.y;
    EXPECT_FLOAT_EQ(r.g->rdouts[r.i].y, r.y) << r.x << "," << r.y;
    EXPECT_FLOAT_EQ(r.g->rdouts[r.i].size, 15);
  }
  jet_fixture::var8(jet_fixture::VAR_STATE, 0);
  update();
  EXPECT_EQ(data()->rev, 0);
  EXPECT_FLOAT_EQ(data()->itt[0].x, 174);
  EXPECT_FLOAT_EQ(data()->itt[0].y, 26);
}

// The readouts show the crew's units, not the stored ones: N1 0.85 as 85.0 %, ITT 610 degrees C,
// oil pressure 551580.7 Pa as 80 psi, each as the number alone.
TEST_F(MustangPage, ReadoutsShowPercentDegreesAndPsi) {
  start();
  jet_fixture::input(IN_N1_1, 0.85f);
  jet_fixture::input(IN_ITT_1, 610);
  jet_fixture::input(IN_OP_1, 80 * PSI);
  update();
  mustang_data* d = data();
  ASSERT_NE(d, nullptr);
  const struct {
    const cdp_gauge_rdout_fmt* fmt;
    float shown, want;
  } cases[] = {{&d->n1[0].rdout_fmt, d->slot[MUSTANG_S_N1].shown, 85},
               {&d->itt[0].rdout_fmt, d->slot[MUSTANG_S_ITT].shown, 610},
               {&d->op[0].rdout_fmt, d->slot[MUSTANG_S_OP].shown, 80}};
  for (const auto& c : cases) {
    uint8_t unit = 0;
    EXPECT_NEAR(cdp_cnvt_to_dspl(c.shown, static_cast<uint8_t>(c.fmt->kind), c.fmt->cnvt_opt, &unit), c.want, 0.5f)
        << c.want;
    EXPECT_EQ(c.fmt->no_unit, 1) << c.want;
  }
}

// The fuel flow prints the mass unit its label names, with the unit settings' flow unit in litres
// per hour: 0.04701 l/s of jet fuel is 300 lb/h under "PPH" and 136 kg/h under "KGH".
void expect_fuel_flow_in(uint8_t fuel_units, const char* label, const char* text) {
  kf::reg_set(TAG_FUEL_TYPE, {FUEL_JET});
  kf::reg_set(TAG_FF_UNITS, {FLOW_L_H});
  kf::reg_set(TAG_FUEL_UNITS, {fuel_units});
  jet_fixture::start(EIS_T_CESSNA_MUSTANG);
  jet_fixture::update_at(kf::ms() + 125);
  mustang_data* d = cdp_pg_eis_mustang_data(cdp_main_ctx()->top);
  ASSERT_NE(d, nullptr);
  EXPECT_STREQ(d->ff_txt, label);
  EXPECT_EQ(eis_rdout_text(d->ff.rdout_fmt, 0.04701f), text) << label;
}

TEST_F(MustangPage, FuelFlowShowsPoundsPerHourUnderPph) { expect_fuel_flow_in(24, "PPH", "300"); }
TEST_F(MustangPage, FuelFlowShowsKilogramsPerHourUnderKgh) { expect_fuel_flow_in(19, "KGH", "136"); }

// The fuel columns and their total follow the fuel unit: in pounds the alternate senders (inputs
// 152 and 153, store C's packets 465 and 466) on record 3, in kilograms the quantity sensors
// (inputs 60 and 65) on record 4. A pound unit whose alternate senders send nothing shows both
// columns invalid, whatever the quantity sensors read. The columns' readouts and the total print
// the mass the page's fuel text names: 400 litres of jet fuel are 709 "LBS" or 322 "KGS".
TEST_F(MustangPage, FuelColumnsReadTheAlternateSendersInPoundsAndTheQuantitySensorsInKilograms) {
  enum : uint32_t { IN_ALT_L = 152, IN_ALT_R = 153, IN_QTY_L = 60, IN_QTY_R = 65 };
  const struct {
    uint8_t units;
    bool alt_sent;
    uint32_t slot, tot;
    float l, r;   // the columns' raw values
    const char* mass;   // 400 litres as the readouts print them
  } cases[] = {{24, true, MUSTANG_S_FUEL_ALT, MUSTANG_S_FUEL_ALT_TOT, 500, 480, "709"},
               {24, false, MUSTANG_S_FUEL_ALT, MUSTANG_S_FUEL_ALT_TOT, INVALID, INVALID, "709"},
               {19, false, MUSTANG_S_FQ, MUSTANG_S_FQ_TOT, 300, 290, "322"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.units) + (c.alt_sent ? " with" : " without") + " the alternate senders");
    SetUp();
    for (uint32_t n : {3u, 4u}) kf::reg_set(jet_fixture::TAG_GAUGE0 + n, jet_fixture::rec(0, 700, {700}));
    for (uint32_t n : {5u, 6u}) kf::reg_set(jet_fixture::TAG_GAUGE0 + n, jet_fixture::rec(0, 1400, {1400}));
    kf::reg_set(TAG_FUEL_UNITS, {c.units});
    kf::reg_set(TAG_FUEL_TYPE, {FUEL_JET});
    jet_fixture::input(IN_QTY_L, 300);
    jet_fixture::input(IN_QTY_R, 290);
    if (c.alt_sent) jet_fixture::input(IN_ALT_L, 500), jet_fixture::input(IN_ALT_R, 480);
    start();
    update();
    ASSERT_NE(data(), nullptr);
    const mustang_data& d = *data();
    auto reading_of = [&d](uint32_t slot) { return &reinterpret_cast<const cdp_gauge_val_src*>(&d.slot[slot])->reading; };
    EXPECT_EQ(d.fuel.reading[0], reading_of(c.slot)) << "the left column's slot";
    EXPECT_EQ(d.fuel.reading[1], reading_of(c.slot + 1)) << "the right column's slot";
    EXPECT_FLOAT_EQ(d.slot[c.slot].raw, c.l);
    EXPECT_FLOAT_EQ(d.slot[c.slot + 1].raw, c.r);
    EXPECT_EQ(d.slot[c.tot].shown < INVALID, c.l < INVALID) << "the total";
    EXPECT_EQ(eis_rdout_text(d.fuel.rdout_fmt, 400), c.mass) << "the columns' readouts";
    EXPECT_EQ(eis_rdout_text(d.fuel_tot.rdout_fmt, 400), c.mass) << "the total";
    TearDown();
  }
}


// The glyphs' box of a readout: its measured framed box without the frame's 2-pixel margin.
eis_named_box glyphs_of(const std::string& name, const cdp_gauge_rdout_rec& r, const cdp_gauge_rdout_fmt& f) {
  eis_named_box b = eis_rdout_of(name, r, f);
  b.box.x0 += 2, b.box.x1 -= 2, b.box.y0 += 2, b.box.y1 -= 2;
  return b;
}

// Every two boxes stand apart by at least one blank column or one blank row, lines among
// themselves left out (they join by design). Text boxes are the glyphs' advances, their last
// column the font's blank spacing.
std::string crowded_pairs(const std::vector<eis_named_box>& texts, const std::vector<eis_named_box>& lines) {
  std::string out;
  // A text's last column is blank: a text left of a box may end where the box begins; any box
  // left of a text, or above or below anything, leaves a blank column or row.
  const auto apart = [](const cdp_eis_t_box& text, const cdp_eis_t_box& b) {
    return text.x1 <= b.x0 || b.x1 + 1 <= text.x0 || text.y1 + 1 <= b.y0 || b.y1 + 1 <= text.y0;
  };
  const auto say = [](const eis_named_box& n) {
    const cdp_eis_t_box& a = n.box;
    return n.name + " [" + std::to_string(a.x0) + ", " + std::to_string(a.x1) + "] x [" + std::to_string(a.y0) + ", " +
           std::to_string(a.y1) + "]";
  };
  for (size_t i = 0; i < texts.size(); ++i) {
    for (size_t j = i + 1; j < texts.size(); ++j)
      if (!apart(texts[i].box, texts[j].box) || !apart(texts[j].box, texts[i].box))
        out += say(texts[i]) + " meets " + say(texts[j]) + "\n";
    for (const eis_named_box& l : lines)
      if (!apart(texts[i].box, l.box)) out += say(texts[i]) + " meets " + say(l) + "\n";
  }
  return out;
}

eis_named_box line_box(const char* name, float x0, float y0, float x1, float y1) {
  return {name, {x0, y0, x1 + 1, y1 + 1}};
}

eis_named_box part_text(const char* name, const char* text, float x, float y) {
  cdp_gauge_txt t;
  cdp_gauge_set_txt(&t, x, y, 0.5f, 1, 9);
  cdp_gauge_copy_text(t.text, sizeof t.text, text);
  return eis_txt_of(name, t);
}

// The normal layout's fuel section, each text and readout measured alone in the build's fonts at
// its widest (its invalid box and form, its least and largest values), with the lines there:
// every two stand apart by a blank column or a blank row, in pounds and in kilograms. The
// readouts' boxes put their tops at the Part's heights, so that the fuel temperature crossed
// the section line at y 492 into the "CAS" title, the flow unit text ran into the fixed "°C"
// and the battery and N2 readouts crossed the lines under their rows; they now stand on their
// heights as the page's texts do.
TEST_F(MustangPage, FuelSectionTextsAndReadoutsStandApart) {
  for (uint8_t units : {24, 19}) {
    SCOPED_TRACE(int{units});
    SetUp();
    eis_build_fonts();
    for (uint32_t n : {3u, 4u}) kf::reg_set(jet_fixture::TAG_GAUGE0 + n, jet_fixture::rec(0, 700, {700}));
    for (uint32_t n : {5u, 6u}) kf::reg_set(jet_fixture::TAG_GAUGE0 + n, jet_fixture::rec(0, 1400, {1400}));
    for (uint32_t n : {3u, 4u}) eis_set_rdout_range(n, 0, 700);
    for (uint32_t n : {5u, 6u}) eis_set_rdout_range(n, 0, 1400);
    for (uint32_t n : {7u, 8u}) eis_set_rdout_range(n, 0, 0.2f);
    eis_set_rdout_range(9, -40, 60);
    kf::reg_set(TAG_FUEL_UNITS, {units});
    kf::reg_set(TAG_FUEL_TYPE, {FUEL_JET});
    start();
    update();
    ASSERT_NE(data(), nullptr);
    const mustang_data& d = *data();
    cdp_gauge_txt fuel, ff;
    cdp_pg_eis_mustang_unit_txts(&d, &fuel, &ff);
    EXPECT_STREQ(fuel.text, units == 19 ? "KGS" : "LBS");
    EXPECT_STREQ(ff.text, units == 19 ? "KGH" : "PPH");
    const std::vector<eis_named_box> texts = {
        glyphs_of("left column", d.fuel.rdouts[0], d.fuel.rdout_fmt),
        glyphs_of("right column", d.fuel.rdouts[1], d.fuel.rdout_fmt),
        glyphs_of("total", d.fuel_tot.rdouts[0], d.fuel_tot.rdout_fmt),
        eis_txt_of("fuel unit", fuel),
        glyphs_of("engine 1 flow", d.ff.rdouts[0], d.ff.rdout_fmt),
        glyphs_of("engine 2 flow", d.ff.rdouts[1], d.ff.rdout_fmt),
        eis_txt_of("flow unit", ff),
        glyphs_of("fuel temperature", d.fuel_temp.rdouts[0], d.fuel_temp.rdout_fmt),
        part_text("\x91" "C", "\x91" "C", 85, 487),
        part_text("CAS", "CAS", 72, 505),
    };
    const std::vector<eis_named_box> lines = {
        line_box("bracket left", 27, 433, 27, 441),    line_box("bracket left foot", 27, 441, 45, 441),
        line_box("bracket right", 118, 433, 118, 441), line_box("bracket right foot", 100, 441, 118, 441),
        line_box("section line", 0, 492, 145, 492),    line_box("column divider", 146, 0, 146, 742),
    };
    EXPECT_EQ(crowded_pairs(texts, lines), "");
    TearDown();
  }
}

// The right column's readouts stand on their labels' lines: the N2 readouts beside "N2%" between
// the lines at y 184 and 209, the battery readouts beside "VOLTS" and "AMPS" above the line at
// y 379, the landing field elevation beside "DEST ELV". Their tops stood at those heights, so the
// N2 and battery amps readouts crossed the lines under them.
TEST_F(MustangPage, RightColumnReadoutsStandOnTheirLabelsLines) {
  eis_build_fonts();
  eis_set_rdout_range(0, 0, 1.05f);
  eis_set_rdout_range(11, 0, 32);
  eis_set_rdout_range(14, -99, 99);
  start();
  update();
  ASSERT_NE(data(), nullptr);
  const mustang_data& d = *data();
  const struct {
    const char* name;
    const cdp_gauge_tri* g;
    float label_bottom, line_below;
  } rows[] = {{"N2 1", &d.n2[0], 204, 209},           {"N2 2", &d.n2[1], 204, 209},
              {"battery volts", &d.batt_v, 354, 379}, {"battery amps", &d.batt_a, 374, 379},
              {"destination elevation", &d.lfe, 537, 594}};
  for (const auto& r : rows) {
    const eis_named_box b = glyphs_of(r.name, r.g->rdouts[0], r.g->rdout_fmt);
    EXPECT_FLOAT_EQ(b.box.y1, r.label_bottom) << r.name << " on its label's line";
    EXPECT_LE(b.box.y1 + 1, r.line_below) << r.name << " above the line under its row";
  }
  const eis_named_box n2 = glyphs_of("N2 1", d.n2[0].rdouts[0], d.n2[0].rdout_fmt);
  EXPECT_GE(n2.box.y0, 184 + 2) << "below the line above its row";
}

}  // namespace
