// The Cirrus engine family's computations on the kernel test double: percent power of the SR20,
// SR22 and SR22T models and the SR22F's FADEC figure, the SR22T's target fuel flow, the fuel
// figures' fallbacks, the FADEC and cowl-flap lines from I/O process C's packets, and the
// constants checked against GNU units.
#include "cdp_pg_engn_sr2x.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "fake_fixture.h"
#include "iohub_dscrt_data_tbl.h"
#include "iohub_pkt_intf.h"
#include "iop_sensor_select.h"

namespace {

// Compared with EXPECT_EQ throughout, which only works because the sentinel is an ordinary float
// and not NaN; NaN is tested separately as an input.
constexpr float INV = CDP_ENGN_INVALID;
// Multiplying a figure in gal/h by this gives the L/s the model takes, so 20 gal/h becomes about
// 0.02103 L/s.
constexpr float GPH = 1.0f / 951.01935f;     // L/s of 1 gal/h
constexpr float INHG = 1.0f / 0.0002953f;    // Pa of 1 inHg

// The input the model reads as exactly `inhg` inHg, where one exists near it.
float pa_reading(float inhg) {
  // The plain product may not convert back to the same float after rounding, and the full-throttle
  // tests need the manifold pressure to land exactly on the limit.
  float pa = inhg * INHG;
  // Each step moves to the adjacent float, up or down as needed. The bound of 64 ends the search
  // when no float converts back exactly, so callers assert the match before relying on it.
  for (int i = 0; i < 64 && pa * 0.0002953f != inhg; ++i)
    pa = std::nextafter(pa, pa * 0.0002953f < inhg ? 1e9f : 0.0f);
  return pa;
}

// Arguments are in gal/h, inHg and RPM; the last two values are the standard day at sea level, 15
// degrees C and altitude 0.
cdp_sr2x_pwr_in sea_level(float gph, float inhg, float rpm) { return {gph * GPH, inhg * INHG, rpm, 15.0f, 0.0f}; }

// Builds a fresh I/O process C store for each test, so a packet counts as never received until the
// test stores it. The helpers write packets, and update() then runs the annunciator logic on them.
class Sr2xFadec : public FakeKernelTest {
 protected:
  void SetUp() override {
    FakeKernelTest::SetUp();
    // The second number is the packet's size in bytes: 4 for a float, 1 for a state or flag.
    std::vector<kf::iop_pkt> pkts = {{CDP_SR2X_PKT_PCT_PWR, 4}, {CDP_SR2X_PKT_MODE, 1}, {CDP_SR2X_PKT_LEAN, 1},
                                     {CDP_SR2X_PKT_COWL_PCT, 4}, {CDP_SR2X_PKT_COWL_FAIL, 1}, {CDP_SR2X_PKT_TEST, 1}};
    for (uint32_t d : {CDP_SR2X_DSCRT_MAJOR, CDP_SR2X_DSCRT_MINOR, CDP_SR2X_DSCRT_DATA_LOSS}) {
      uint8_t store = 0;
      uint16_t id = 0;
      // The packet id of a discrete input depends on the side, so it is looked up rather than
      // written here. Inputs whose source is another store are left out, which leaves dscrt_pkt
      // shorter than three entries.
      if (iohub_dscrt_data_get_in_src(d, iop_utl_get_side(), &store, &id) && store == IOHUB_DSCRT_STORE_C) {
        pkts.push_back({id, 1});
        dscrt_pkt.push_back({d, id});
      }
    }
    kf::iop_build_store(kf::IOP_STORE_C, pkts);
    iohub_c_pkt_reset_mapping();   // the client finds the new store
  }
  // Pairs a discrete input with its packet id in store C, as filled by SetUp().
  std::vector<std::pair<uint32_t, uint16_t>> dscrt_pkt;
  // Does nothing for an input without a mapped packet, so a test using it has to check dscrt_pkt
  // first.
  void dscrt(uint32_t d, uint8_t v) {
    for (auto [in, id] : dscrt_pkt)
      if (in == d) kf::iop_store_pkt(kf::IOP_STORE_C, id, {v});
  }
  void byte(uint16_t id, uint8_t v) { kf::iop_store_pkt(kf::IOP_STORE_C, id, {v}); }
  void f32(uint16_t id, float v) { kf::iop_store_pkt(kf::IOP_STORE_C, id, kf::f32_bytes(v)); }
  // Index 0 is the failure line, 1 the test state or power mode, 2 the leaning state or key
  // prompt, and 3 the cowl flap.
  cdp_sr2x_annun lines[CDP_SR2X_ANNUN_LINES];
  // The test state carried from one update to the next. The function under test both reads and
  // writes it, so the order of update() calls matters.
  uint8_t prev = 0;
  void update(float rpm = 2500) { cdp_pg_engn_sr2x_upd_fadec(lines, &prev, rpm); }
  std::string text(int i) const { return lines[i].text; }
};

// ---- percent power ----

TEST(Sr2xPower, TheSr20AtFullThrottleAtSeaLevelGivesItsFullThrottlePowerCappedByFuelFlow) {
  // 2700 RPM with the manifold pressure at min(G, 29.92): sigma W without the part-throttle term.
  const float n = 2700;
  // At 2700 RPM this is 29.9201 + 0.4689 - 0.8143, about 29.575 inHg, so the polynomial and not
  // 29.92 sets the limit here.
  const float g = 0.000173682f * n - 1.11695e-7f * n * n + 29.9201f;
  const float full = std::fmin(g, 29.92f);
  cdp_sr2x_pwr_in in = {20 * GPH, pa_reading(full), n, 15.0f, 0.0f};
  ASSERT_EQ(in.map * 0.0002953f, full);
  float target = 0;
  const float pct = cdp_pg_engn_sr2x_pct_pwr(CDP_SR2X_SR20, &in, &target);
  // The result is a fraction of 200 hp, so about 1.004 is expected: full throttle may exceed 100
  // %.
  EXPECT_NEAR(pct * 200, 200.8, 0.1);   // fuel-flow horsepower 300 is above it
  EXPECT_EQ(target, INV);
  // The model allows 15 hp per gal/h, so 10 gal/h limits the result to 150 hp, below the 200.8 hp
  // from manifold pressure and RPM.
  in.ff = 10 * GPH;                     // 150 hp from the fuel flow
  EXPECT_NEAR(cdp_pg_engn_sr2x_pct_pwr(CDP_SR2X_SR20, &in, &target), 150.0f / 200, 1e-4);
  // Part throttle gives less than full throttle.
  in.ff = 20 * GPH;
  in.map = 20 * INHG;
  const float part = cdp_pg_engn_sr2x_pct_pwr(CDP_SR2X_SR20, &in, &target);
  EXPECT_GT(part, 0.3f);
  EXPECT_LT(part, pct);
}

TEST(Sr2xPower, TheSr22ModelIsRatedAt310) {
  const float n = 2700;
  // About 28.504 inHg at 2700 RPM, again below 29.92.
  const float g = 1.44033e-9f * n * n * n - 1.01132e-5f * n * n + 0.022373f * n + 13.4722f;
  // About 310.8 hp at 2700 RPM, so the expected fraction is about 1.0026. The 30 gal/h given below
  // is high enough not to limit it.
  const float w = -2.41802e-7f * n * n * n + 0.00168787f * n * n - 3.72752f * n + 2829.92f;
  cdp_sr2x_pwr_in in = {30 * GPH, pa_reading(std::fmin(g, 29.92f)), n, 15.0f, 0.0f};
  ASSERT_EQ(in.map * 0.0002953f, std::fmin(g, 29.92f));
  for (uint8_t a : {uint8_t{CDP_SR2X_SR22}, uint8_t{135}})   // any airframe but the others: the SR22 model
    EXPECT_NEAR(cdp_pg_engn_sr2x_pct_pwr(a, &in, nullptr), w / 310, 2e-4) << int(a);
}

TEST(Sr2xPower, TheSr22tTargetFuelFlowNeedsSevenAndAHalfGallonsAndMoreThan35Percent) {
  // The target column says whether a target fuel flow is expected. The percentage has to be valid
  // in every row, even where the target is withheld.
  struct {
    float gph, inhg, rpm, temp_f, alt_ft;
    bool target;
  } const cases[] = {
      {18, 35, 2500, 59, 10000, true},    // the reference below
      {7, 35, 2500, 59, 10000, false},    // below 7.5 gal/h
      {7.5f, 12.76f, 2700, 60, 15000, true},
      {7.5f, 35, 2500, 59, 10000, false}, // lean past 19: power 9 %
  };
  for (const auto& c : cases) {
    // The model takes degrees C and metres: 59 F becomes 15 C and 10000 ft about 3048 m.
    cdp_sr2x_pwr_in in = {c.gph * GPH, c.inhg * INHG, c.rpm, (c.temp_f - 32) / 1.8f, c.alt_ft / 3.2808f};
    float target = 0;
    const float pct = cdp_pg_engn_sr2x_pct_pwr(CDP_SR2X_SR22T, &in, &target);
    EXPECT_NE(pct, INV) << c.gph;
    EXPECT_EQ(target != INV, c.target) << c.gph << " " << c.inhg << " pct " << pct;
  }
  // 18 gal/h, 35 inHg, 2500 RPM, 59 F at 10000 ft: 81.4 % and 20.44 gal/h (double precision).
  cdp_sr2x_pwr_in in = {18 * GPH, 35 * INHG, 2500, 15.0f, 10000 / 3.2808f};
  float target = 0;
  EXPECT_NEAR(cdp_pg_engn_sr2x_pct_pwr(CDP_SR2X_SR22T, &in, &target), 0.8143888, 1e-4);
  // The target is in L/s; 0.02149 L/s times 951.01935 is the 20.44 gal/h above. The tolerance is
  // relative, since an absolute 1e-4 would be about half a percent of so small a number.
  EXPECT_NEAR(target, 0.021490449, 0.021490449 * 1e-4);
}

TEST(Sr2xPower, MissingOrUnusableInputsAndNonFiniteIntermediatesGiveTheInvalidValue) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const cdp_sr2x_pwr_in ok = sea_level(15, 25, 2500);
  std::vector<cdp_sr2x_pwr_in> bad;
  // Spoils one of the five inputs at a time, first with the sentinel and then with NaN, which
  // makes ten cases that are otherwise good.
  for (int i = 0; i < 5; ++i) {
    for (float v : {INV, nan}) {
      cdp_sr2x_pwr_in b = ok;
      (&b.ff)[i] = v;
      bad.push_back(b);
    }
  }
  bad.push_back(sea_level(0.5f, 25, 2500));   // fuel flow must exceed 0.5 gal/h
  bad.push_back(sea_level(15, 0, 2500));
  bad.push_back(sea_level(15, 25, 0));
  cdp_sr2x_pwr_in cold = ok;
  cold.temp = -273.15f;                       // -459.67 F: no density ratio
  bad.push_back(cold);
  // This is above absolute zero at -459.67 F, so the density ratio alone would not reject it, but
  // T + 459 is -0.5.
  cold.temp = (-459.5f - 32) / 1.8f;          // below -459 F: the SR22T divides by T + 459
  bad.push_back(cold);
  cold.temp = -300;
  bad.push_back(cold);
  for (uint8_t a : {CDP_SR2X_SR22, CDP_SR2X_SR20, CDP_SR2X_SR22T}) {
    // The unspoiled input must work for each model; otherwise the checks below would pass without
    // showing that the spoiled field was the cause.
    ASSERT_NE(cdp_pg_engn_sr2x_pct_pwr(a, &ok, nullptr), INV) << int(a);
    for (size_t i = 0; i < bad.size(); ++i) {
      // Starts at 0 so that finding the sentinel afterwards proves the function wrote it.
      float target = 0;
      EXPECT_EQ(cdp_pg_engn_sr2x_pct_pwr(a, &bad[i], &target), INV) << int(a) << " case " << i;
      EXPECT_EQ(target, INV) << int(a) << " case " << i;
    }
  }
  float target = 0;
  EXPECT_EQ(cdp_pg_engn_sr2x_pct_pwr(CDP_SR2X_SR22, nullptr, &target), INV);
}

TEST_F(Sr2xFadec, TheSr22fTakesItsPercentageFromTheFadecWithinMinus1To120) {
  // These inputs are good enough for the other models, so the sentinel below shows that the SR22F
  // does not fall back on computing its power from them.
  const cdp_sr2x_pwr_in any = sea_level(15, 25, 2500);
  float target = 0;
  EXPECT_EQ(cdp_pg_engn_sr2x_pct_pwr(CDP_SR2X_SR22F, &any, &target), INV);   // never received
  const struct {
    float p, want;
  } cases[] = {{75, 0.75f}, {120, 1.2f}, {-1, -0.01f}, {121, INV}, {-1.5f, INV},
               {std::numeric_limits<float>::quiet_NaN(), INV}, {std::numeric_limits<float>::infinity(), INV}};
  // Both limits are inclusive, and a value outside them is rejected rather than clamped: 120 gives
  // 1.2 but 121 gives the sentinel. Each packet replaces the last, so an earlier good value must
  // not linger.
  for (const auto& c : cases) {
    f32(CDP_SR2X_PKT_PCT_PWR, c.p);
    EXPECT_FLOAT_EQ(cdp_pg_engn_sr2x_pct_pwr(CDP_SR2X_SR22F, &any, &target), c.want) << c.p;
    EXPECT_EQ(target, INV);
  }
}

// ---- fuel figures ----

TEST(Sr2xFuel, FiguresThatCannotBeComputedShowTheirNegativeFallbacks) {
  EXPECT_EQ(cdp_pg_engn_sr2x_dest_fuel(INV), -760.8678f);
  EXPECT_EQ(cdp_pg_engn_sr2x_dest_fuel(std::nanf("")), -760.8678f);
  // Negative results are legitimate here, so a fallback cannot be recognised by its sign alone.
  EXPECT_EQ(cdp_pg_engn_sr2x_dest_fuel(-3.5f), -3.5f);   // a real shortfall stays
  EXPECT_EQ(cdp_pg_engn_sr2x_range(INV), -1851.989f);
  EXPECT_EQ(cdp_pg_engn_sr2x_range(12000), 12000);
  // The limit itself, in L/s. Economy needs a flow strictly above it, which also keeps zero out of
  // the division.
  const float one_gph = 0.0010515032777777778f;
  EXPECT_EQ(cdp_pg_engn_sr2x_econ(false, 70, 0.01f), -489.24374f);   // no ground speed
  EXPECT_EQ(cdp_pg_engn_sr2x_econ(true, 70, INV), -489.24374f);
  EXPECT_EQ(cdp_pg_engn_sr2x_econ(true, 70, one_gph), -489.24374f);  // not above 1 gal/h
  EXPECT_EQ(cdp_pg_engn_sr2x_econ(true, 70, 0), -489.24374f);
  // Ground speed over fuel flow: 70 m/s / 0.01 L/s = 7000 m/L.
  EXPECT_FLOAT_EQ(cdp_pg_engn_sr2x_econ(true, 70, 0.01f), 7000);
}

// GNU units confirms the Part's conversion steps, factors and fallbacks to 1e-4 relative.
TEST(Sr2xFuel, TheConstantsAreTheirUnits) {
  if (system("units -V > /dev/null 2>&1") != 0) GTEST_SKIP() << "GNU units is needed";
  struct {
    const char *from, *to;
    double part;
  } const rows[] = {
      {"0.1 inHg", "Pa", 338.63867},         {"0.1 gal/hr", "L/s", 0.00010515033}, {"1 degF", "K", 0.5555556},
      {"1 psi", "Pa", 6894.7593},            {"2 degF", "K", 1.1111112},           {"1 gal", "L", 3.7854118},
      {"0.1 gal", "L", 0.37854120},          {"1 nmi", "m", 1851.989},             {"0.1 nmi/gal", "m/L", 48.924374},
      {"100 ft", "m", 30.480370},            {"1 L", "gal", 0.26417205},           {"1 Pa", "psi", 0.0001450377},
      {"1 L/s", "gal/hr", 951.01935},        {"1 Pa", "inHg", 0.0002953},          {"1 m", "ft", 3.2808},
      {"1 gal/hr", "L/s", 0.0010515032},     {"-201 gal", "L", -760.8678},         {"-1 nmi", "m", -1851.989},
      {"-1 nmi/gal", "m/L", -489.24374},
  };
  for (const auto& r : rows) {
    // The terse option prints just the number, and the double dash stops a quantity such as -201
    // gal from being read as an option.
    const std::string cmd = std::string("units -t -- '") + r.from + "' '" + r.to + "'";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[128] = {};
    const bool got = fgets(buf, sizeof buf, p) != nullptr;
    pclose(p);
    // popen can succeed even when the command fails, so a missing line of output is what reveals
    // the error. The pipe is already closed by then, because ASSERT_TRUE returns from the test.
    ASSERT_TRUE(got) << cmd;
    const double v = std::strtod(buf, nullptr);
    EXPECT_NEAR(r.part, v, std::fabs(v) * 1e-4) << cmd;
  }
  // The fallbacks the page shows are the Part's numbers.
  EXPECT_EQ(CDP_SR2X_NO_DEST_FUEL, -760.8678f);
  EXPECT_EQ(CDP_SR2X_NO_RANGE, -1851.989f);
  EXPECT_EQ(CDP_SR2X_NO_ECON, -489.24374f);
}

// ---- FADEC and cowl flap ----

TEST_F(Sr2xFadec, TheTestSequenceOneTwoTenShowsInProgressFailAndPass) {
  // The rows form one sequence and depend on each other through prev: the first 2 follows a 1 and
  // shows nothing, the second follows a 2 and shows the failure. The key prompt gets its yellow
  // box only above 1950 RPM, and an invalid RPM leaves it plain.
  const struct {
    uint8_t s;
    float rpm;
    const char *l1, *l2;
    uint8_t c1, c2;
  } steps[] = {
      {1, 2500, "TEST A IN PROG", "", 6, 6},
      {1, 2500, "TEST A IN PROG", "", 6, 6},
      {2, 2500, "", "", 6, 6},                   // the previous state was 1
      {2, 2500, "FADEC TEST FAIL", "", 12, 6},   // and now 2
      {10, 1950, "FADEC TEST PASS", "TURN KEY TO RUN", 6, 6},
      {10, 1951, "FADEC TEST PASS", "TURN KEY TO RUN", 6, 7},
      {10, INV, "FADEC TEST PASS", "TURN KEY TO RUN", 6, 6},
  };
  prev = 0;
  for (const auto& s : steps) {
    byte(CDP_SR2X_PKT_TEST, s.s);
    update(s.rpm);
    SCOPED_TRACE(testing::Message() << "state " << int(s.s) << " rpm " << s.rpm);
    EXPECT_EQ(text(1), s.l1);
    EXPECT_EQ(text(2), s.l2);
    EXPECT_EQ(lines[1].code, s.c1);
    EXPECT_EQ(lines[2].code, s.c2);
  }
  EXPECT_EQ(prev, 2);   // 10 is not followed
}

TEST_F(Sr2xFadec, TheOtherTestStatesFollowThePreviousState) {
  // Each row sets prev itself, so the rows are independent. The same state can read differently by
  // its predecessor: 4 after 1 is a failure, but 4 after 2 is blank. States 8 and 3 leave prev
  // unchanged.
  const struct {
    uint8_t prev, s;
    const char* l1;
    uint8_t after;
  } rows[] = {
      {6, 2, "FADEC TEST FAIL", 2}, {1, 4, "FADEC TEST FAIL", 4}, {4, 4, "FADEC TEST FAIL", 4},
      {2, 4, "", 4},                {1, 6, "TEST B IN PROG", 6},  {2, 6, "TEST B IN PROG", 6},
      {4, 6, "", 6},                {0, 8, "FADEC TEST FAIL", 0}, {0, 3, "", 0},
  };
  for (const auto& r : rows) {
    prev = r.prev;
    byte(CDP_SR2X_PKT_TEST, r.s);
    update();
    EXPECT_EQ(text(1), r.l1) << int(r.prev) << " -> " << int(r.s);
    EXPECT_EQ(prev, r.after) << int(r.prev) << " -> " << int(r.s);
  }
}

TEST_F(Sr2xFadec, WhileRunningThePowerModeAndLeaningLinesAndTheFailureLine) {
  byte(CDP_SR2X_PKT_TEST, 0);
  const char* modes[] = {"", "", "IDLE", "LOW POWER", "BEST ECONOMY", "BEST POWER", "MAX CONT POWER",
                         "TAKEOFF POWER", "ENGINE OVERSPEED", ""};
  for (uint8_t c = 0; c < 10; ++c) {
    byte(CDP_SR2X_PKT_MODE, c);
    // Leaning states 1 to 3 read LEANING and 4 reads OPTIMIZED; later passes send 0, which blanks
    // the line.
    byte(CDP_SR2X_PKT_LEAN, c < 5 ? c : 0);
    update();
    EXPECT_EQ(text(1), modes[c]) << int(c);
    EXPECT_EQ(lines[1].code, c == 8 ? 12 : 6) << int(c);
    EXPECT_EQ(text(2), c == 0 || c > 4 ? "" : c == 4 ? "OPTIMIZED" : "LEANING") << int(c);
  }
  // The failure line: minor over major over data loss.
  if (dscrt_pkt.size() == 3) {
    // The inputs are raised one after another and never cleared, so each new text proves
    // precedence over those still set.
    dscrt(CDP_SR2X_DSCRT_DATA_LOSS, 1);
    update();
    EXPECT_EQ(text(0), "NO FADEC COMM");
    EXPECT_EQ(lines[0].code, 7);
    dscrt(CDP_SR2X_DSCRT_MAJOR, 1);
    update();
    EXPECT_EQ(text(0), "FADEC WARNING");
    EXPECT_EQ(lines[0].code, 12);
    dscrt(CDP_SR2X_DSCRT_MINOR, 1);
    update();
    EXPECT_EQ(text(0), "FADEC CAUTION");
    EXPECT_EQ(lines[0].code, 7);
  } else {
    ADD_FAILURE() << "the FADEC discrete inputs have no packets of I/O process C";
  }
}

TEST_F(Sr2xFadec, TheCowlFlapLineShowsItsPositionOrFail) {
  // The expected texts match rounding to the nearest ten, halves up: 43.6 gives 40 and 5 gives 10.
  // A result of 0 reads CLOSED and 100 reads OPEN. NaN leaves the line blank.
  const struct {
    float pct;
    const char* want;
  } rows[] = {{43.6f, "40 %"}, {4.9f, "CLOSED"}, {5, "10 %"}, {95, "OPEN"}, {94.9f, "90 %"}, {0, "CLOSED"},
              {std::numeric_limits<float>::quiet_NaN(), ""}};
  for (const auto& r : rows) {
    f32(CDP_SR2X_PKT_COWL_PCT, r.pct);
    update();
    EXPECT_EQ(text(3), r.want) << r.pct;
    EXPECT_EQ(lines[3].code, 6) << r.pct;
  }
  // Zero means failed and 1 means healthy. The rows above ran before this packet was ever stored,
  // so its absence does not count as a failure.
  byte(CDP_SR2X_PKT_COWL_FAIL, 0);
  update();
  EXPECT_EQ(text(3), "FAIL");
  EXPECT_EQ(lines[3].code, 7);
  byte(CDP_SR2X_PKT_COWL_FAIL, 1);
  f32(CDP_SR2X_PKT_COWL_PCT, 43.6f);
  update();
  EXPECT_EQ(text(3), "40 %");
}

TEST(Sr2xAnnun, BoxedLinesAreBlackOnYellowOrFlashBetweenBlackOnRedAndRedOnBlack) {
  uint32_t box = 0, txt = 0;
  // Code 6 is plain text without a box, reported by returning false.
  EXPECT_FALSE(cdp_pg_engn_sr2x_annun_colours(6, 1, &box, &txt));
  ASSERT_TRUE(cdp_pg_engn_sr2x_annun_colours(7, 0, &box, &txt));
  EXPECT_EQ(box, 0xFFFFFF00u);
  EXPECT_EQ(txt, 0xFF000000u);
  // The second argument is the flash phase: 1 gives black on red and 0 swaps the two. Colours are
  // ARGB with full alpha.
  ASSERT_TRUE(cdp_pg_engn_sr2x_annun_colours(12, 1, &box, &txt));
  EXPECT_EQ(box, 0xFFFF0000u);
  EXPECT_EQ(txt, 0xFF000000u);
  ASSERT_TRUE(cdp_pg_engn_sr2x_annun_colours(12, 0, &box, &txt));
  EXPECT_EQ(box, 0xFF000000u);
  EXPECT_EQ(txt, 0xFFFF0000u);
  // A line holds at most 16 characters.
  cdp_sr2x_annun l;
  cdp_pg_engn_sr2x_annun_set(&l, "ENGINE OVERSPEED AND MORE", 12);
  EXPECT_STREQ(l.text, "ENGINE OVERSPEED");
  // Null text is accepted and clears the line left by the previous call.
  cdp_pg_engn_sr2x_annun_set(&l, nullptr, 6);
  EXPECT_STREQ(l.text, "");
}

}  // namespace
