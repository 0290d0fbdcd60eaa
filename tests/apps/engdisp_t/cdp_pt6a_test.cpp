// The PT6A engine model on the test double's clock and engine inputs: start and run states with
// their registry item, the stabilised-cruise flag, torque limits; the limit-table interpolation
// (cells of negative axes, the table's edges, deep tables) and against scipy's grid interpolator.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "cdp_pt6a.h"
#include "iohub_dscrt_data_tbl.h"
#include "iohub_pkt_intf.h"
#include "iop_eau_data_tbl.h"
#include "iop_zok_intf.h"
#include "krnl_fake.h"
#include "outside_tool.h"

namespace {

enum : uint16_t { NO_PKT = 1151 };

class Pt6a : public ::testing::Test {
 protected:
  void SetUp() override {
    kf::reset();
    kf::set_caller(5);
    kf::set_ms(10000);
    std::vector<kf::iop_pkt> pkts;
    uint8_t store = 0;
    uint16_t id = 0;
    for (uint32_t in = 1; in < IOP_EAU_ITEMS; ++in)
      if (iop_eau_data_get(in, &store, &id) && store == kf::IOP_STORE_C && id != NO_PKT &&
          std::none_of(pkts.begin(), pkts.end(), [id](const kf::iop_pkt& k) { return k.id == id; }))
        pkts.push_back({id, 4});
    if (with_starter_) {
      ASSERT_TRUE(iohub_dscrt_data_get_in_src(CDP_PT6A_DSCRT_STARTER_ON, 0, &store, &starter_id_));
      pkts.push_back({starter_id_, 1});
    }
    kf::iop_build_store(kf::IOP_STORE_C, pkts);
    iohub_c_pkt_reset_mapping();
    iop_zok_reset_mapping();
    // Ng idle 52 %, run 70 %, off 20 %; ITT off 100 deg C, lit 200 deg C.
    const float ftr[] = {52.0f, 70.0f, 20.0f, 100.0f, 200.0f};
    for (uint32_t i = 0; i < 5; ++i) kf::ftr_set_bytes(68 + i, kf::f32_bytes(ftr[i]));
    e_ = cdp_pt6a_eng{};
    e_.eng_sel = 1;
    e_.rated_hp_a = 675.0f;
    e_.rated_hp_b = 600.0f;
    e_.np_min = 1600.0f;
    const float start[3] = {1090, 1000, 805}, run[3] = {805, 765, 740};
    std::copy(start, start + 3, e_.itt_start);
    std::copy(run, run + 3, e_.itt_run);
  }
  void TearDown() override { kf::reset(); }
  static void input(uint32_t in, float v) {
    uint8_t store = 0;
    uint16_t id = 0;
    ASSERT_TRUE(iop_eau_data_get(in, &store, &id)) << in;
    kf::iop_store_pkt(kf::IOP_STORE_C, id, kf::f32_bytes(v), 1);
  }
  // One 125 ms cycle with these gas-generator speed and ITT readings.
  void cycle(float ng, float itt) {
    kf::set_ms(kf::ms() + 125);
    input(CDP_PT6A_IN_ENG_1_NG, ng);
    input(CDP_PT6A_IN_ENG_1_ITT, itt);
    input(CDP_PT6A_IN_ENG_1_TORQUE, 1000.0f);
    cdp_pt6a_eng_updt(&e_);
  }
  static uint8_t item(uint32_t tag) { return kf::reg_has(tag) ? kf::reg_get(tag).at(0) : 0xFF; }

  bool with_starter_ = false;
  uint16_t starter_id_ = 0;
  cdp_pt6a_eng e_{};
};

TEST_F(Pt6a, InitialisationWritesOffAndNotStabilised) {
  kf::reg_set(CDP_PT6A_TAG_START, {2});
  kf::reg_set(CDP_PT6A_TAG_STABLE, {1});
  cdp_pt6a_eng_init(&e_);
  EXPECT_EQ(item(CDP_PT6A_TAG_START), 0);
  EXPECT_EQ(item(CDP_PT6A_TAG_STABLE), 0);
  EXPECT_EQ(e_.state, CDP_PT6A_OFF);
  EXPECT_EQ(e_.itt_lim[0], CDP_PT6A_INVALID);
  EXPECT_EQ(e_.sel_ng, uint32_t{CDP_PT6A_IN_ENG_1_NG});
}

// Ng rising 0.6 %/s with the starter discrete unreadable is a start; Ng 60 % held within
// 0.5 %/s for more than 2 s, above idle with ITT lit, is running (and the run ITT limits apply).
TEST_F(Pt6a, RisingNgStartsAndStableNgAboveIdleWithLitIttRuns) {
  cdp_pt6a_eng_init(&e_);
  float ng = 12.0f;
  for (int i = 0; i < 12; ++i) cycle(ng += 0.6f * 0.125f, 150.0f);
  EXPECT_EQ(e_.state, CDP_PT6A_STARTING);
  EXPECT_EQ(item(CDP_PT6A_TAG_START), CDP_PT6A_STARTING);
  EXPECT_EQ(e_.itt_lim[0], 1090.0f) << "the start limits while not running";
  // Steady at 60 % (below the run threshold): running only after more than 2 s of steady rates.
  for (int i = 0; i < 8; ++i) cycle(60.0f, 600.0f);   // the ring fills with 60 %
  int cycles = 0;
  while (e_.state != CDP_PT6A_RUNNING && cycles < 40) {
    cycle(60.0f, 600.0f);
    ++cycles;
  }
  EXPECT_EQ(e_.state, CDP_PT6A_RUNNING);
  EXPECT_GE(cycles * 125, 2000) << "running before the Ng was steady for 2 s";
  EXPECT_LE(cycles * 125, 2250);
  EXPECT_EQ(item(CDP_PT6A_TAG_START), CDP_PT6A_RUNNING);
  EXPECT_EQ(e_.itt_lim[0], 805.0f);
  // ITT below its off threshold without a start cue: off.
  cycle(60.0f, 90.0f);
  EXPECT_EQ(e_.state, CDP_PT6A_OFF);
  EXPECT_EQ(item(CDP_PT6A_TAG_START), CDP_PT6A_OFF);
}

// A readable starter discrete decides the start cue: off, a rising Ng starts nothing.
class Pt6aStarter : public Pt6a {
 protected:
  void SetUp() override {
    with_starter_ = true;
    Pt6a::SetUp();
  }
};

TEST_F(Pt6aStarter, AReadableStarterDiscreteIsTheStartCue) {
  cdp_pt6a_eng_init(&e_);
  kf::iop_store_pkt(kf::IOP_STORE_C, starter_id_, {0}, 1);
  float ng = 12.0f;
  for (int i = 0; i < 16; ++i) cycle(ng += 0.6f * 0.125f, 150.0f);
  EXPECT_EQ(e_.state, CDP_PT6A_OFF);
  kf::iop_store_pkt(kf::IOP_STORE_C, starter_id_, {1}, 1);
  cycle(ng, 150.0f);
  EXPECT_EQ(e_.state, CDP_PT6A_STARTING);
}

// The stabilised flag: Ng above 90 % held steady for more than 120 s, checked once a second.
TEST_F(Pt6a, StabilisedOnlyAfterMoreThan120sSteadyAbove90) {
  cdp_pt6a_eng_init(&e_);
  for (int i = 0; i < 24; ++i) cycle(95.0f, 700.0f);   // steady from here on (3 s)
  for (int i = 0; i < 8 * 118; ++i) cycle(95.0f, 700.0f);
  EXPECT_EQ(e_.stabilised, 0) << "not before 120 s";
  EXPECT_EQ(item(CDP_PT6A_TAG_STABLE), 0);
  for (int i = 0; i < 8 * 6; ++i) cycle(95.0f, 700.0f);
  EXPECT_EQ(e_.stabilised, 1);
  EXPECT_EQ(item(CDP_PT6A_TAG_STABLE), 1);
  // It stays set while the engine runs on below 90 %.
  for (int i = 0; i < 16; ++i) cycle(80.0f, 700.0f);
  EXPECT_EQ(e_.stabilised, 1);
}

TEST_F(Pt6a, SteadyBelow90NeverStabilises) {
  cdp_pt6a_eng_init(&e_);
  for (int i = 0; i < 8 * 130; ++i) cycle(89.0f, 700.0f);
  EXPECT_EQ(e_.stabilised, 0);
}

// Torque limits from rated power at the propeller speed, or at the least speed when the speed is
// missing or lower.
TEST_F(Pt6a, TorqueLimitsFromRatedPowerAndPropellerSpeed) {
  cdp_pt6a_eng_init(&e_);
  const struct {
    float np, used;
  } cases[] = {{1900.0f, 1900.0f}, {1200.0f, 1600.0f}, {CDP_PT6A_INVALID, 1600.0f}, {NAN, 1600.0f}};
  for (const auto& c : cases) {
    input(CDP_PT6A_IN_ENG_1_NP, c.np);
    cycle(60.0f, 600.0f);
    EXPECT_FLOAT_EQ(e_.trq_lim_a, 675.0f * 5252.0f / c.used * 1.3558173f) << c.np;
    EXPECT_FLOAT_EQ(e_.trq_lim_b, 600.0f * 5252.0f / c.used * 1.3558173f) << c.np;
  }
}

// ---- interpolation ----

cdp_pt6a_tbl table(std::initializer_list<int32_t> cnt, std::initializer_list<float> first,
                   std::initializer_list<float> step) {
  cdp_pt6a_tbl t{};
  t.dims = static_cast<int32_t>(cnt.size());
  std::copy(cnt.begin(), cnt.end(), t.cnt);
  std::copy(first.begin(), first.end(), t.first);
  std::copy(step.begin(), step.end(), t.step);
  return t;
}

TEST(Pt6aInterp, LooksUpInsideTheTableAndNothingOnOrPastItsLastPoint) {
  // 3 x 4 over OAT -40, -30, -20 and altitude 0, 1000, 2000, 3000: value = 10 oat + alt / 100.
  cdp_pt6a_tbl t = table({3, 4}, {-40.0f, 0.0f}, {10.0f, 1000.0f});
  std::vector<float> v;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) v.push_back(10.0f * (-40.0f + 10.0f * i) + 10.0f * j);
  const struct {
    float oat, alt, want;
  } cases[] = {
      {-40.0f, 0.0f, -400.0f},  {-35.0f, 500.0f, -345.0f}, {-25.0f, 2500.0f, -225.0f},
      // A negative coordinate between two nodes uses the cell that encloses it.
      {-21.0f, 1000.0f, -200.0f},
      {-20.0f, 1000.0f, CDP_PT6A_INVALID},   // on the last OAT point
      {-30.0f, 3000.0f, CDP_PT6A_INVALID},   // on the last altitude point
      {-20.1f, 2999.9f, -171.001f},          // just inside both
      {-41.0f, 0.0f, CDP_PT6A_INVALID},      // below the first point
      {NAN, 0.0f, CDP_PT6A_INVALID},
  };
  for (const auto& c : cases) {
    t.q[0] = c.oat;
    t.q[1] = c.alt;
    const float got = cdp_pt6a_interp(&t, v.data());
    if (c.want == CDP_PT6A_INVALID)
      EXPECT_EQ(got, CDP_PT6A_INVALID) << c.oat << " " << c.alt;
    else
      EXPECT_NEAR(got, c.want, 1e-3) << c.oat << " " << c.alt;
  }
  // A missing value in a neighbour makes the lookup missing; the other cells still answer.
  v[1] = CDP_PT6A_INVALID;
  t.q[0] = -35.0f;
  t.q[1] = 500.0f;
  EXPECT_EQ(cdp_pt6a_interp(&t, v.data()), CDP_PT6A_INVALID);
  t.q[1] = 2500.0f;
  EXPECT_NEAR(cdp_pt6a_interp(&t, v.data()), -325.0f, 1e-3);
}

TEST(Pt6aInterp, MalformedHeadersAnswerNothing) {
  kf::reset();
  const float v[16] = {};
  cdp_pt6a_tbl zero_step = table({4}, {0.0f}, {0.0f});
  zero_step.q[0] = 1.0f;
  EXPECT_EQ(cdp_pt6a_interp(&zero_step, v), CDP_PT6A_INVALID);
  cdp_pt6a_tbl no_dims{};
  EXPECT_EQ(cdp_pt6a_interp(&no_dims, v), CDP_PT6A_INVALID);
  // Five dimensions do not fit the header: reported from line 678.
  cdp_pt6a_tbl deep = table({2, 2, 2, 2}, {0, 0, 0, 0}, {1, 1, 1, 1});
  deep.dims = 5;
  EXPECT_EQ(cdp_pt6a_interp(&deep, v), CDP_PT6A_INVALID);
  ASSERT_EQ(kf::logs().size(), 1u);
  EXPECT_STREQ(kf::logs()[0].file_name, "cdp_pt6a");
  EXPECT_EQ(kf::logs()[0].line_nmbr, 678u);
  kf::reset();
}

// Random tables of two to four dimensions with random axes (negative ones among them) and points
// inside them: the same values as scipy's linear grid interpolator.
TEST(Pt6aInterpScipy, EqualsScipysLinearGridInterpolator) {
  const std::vector<double> r = python_numbers(
      "import numpy as np; from scipy.interpolate import RegularGridInterpolator as G; "
      "g=np.random.default_rng(7); out=[]; "
      "exec('for k in range(30):\\n"
      " n=int(g.integers(2,5)); c=[int(x) for x in g.integers(2,6,n)]; "
      "f=[float(np.float32(x)) for x in g.uniform(-50,50,n)]; s=[float(np.float32(x)) for x in g.uniform(0.5,20,n)]; "
      "v=g.uniform(-100,1000,c).astype(np.float32); ax=[np.float32(f[i])+np.float32(s[i])*np.arange(c[i],dtype=np.float32) for i in range(n)]; "
      "q=np.array([[g.uniform(ax[i][0],ax[i][-1]-1e-3*s[i]) for i in range(n)] for j in range(5)],dtype=np.float32); "
      "y=G([a.astype(np.float64) for a in ax],v.astype(np.float64),method=\\'linear\\')(q.astype(np.float64)); "
      "out+=[n]+c+f+s+list(v.ravel())+list(q.ravel())+list(y)'); "
      "print(*out)");
  ASSERT_GT(r.size(), 100u) << "python3-scipy is needed";
  size_t at = 0;
  int tables = 0;
  while (at < r.size() && tables < 30) {
    cdp_pt6a_tbl t{};
    t.dims = static_cast<int32_t>(r[at++]);
    ASSERT_TRUE(t.dims >= 2 && t.dims <= 4);
    size_t cnt = 1;
    for (int d = 0; d < t.dims; ++d) cnt *= static_cast<size_t>(t.cnt[d] = static_cast<int32_t>(r[at++]));
    for (int d = 0; d < t.dims; ++d) t.first[d] = static_cast<float>(r[at++]);
    for (int d = 0; d < t.dims; ++d) t.step[d] = static_cast<float>(r[at++]);
    std::vector<float> v(cnt);
    for (float& x : v) x = static_cast<float>(r[at++]);
    std::vector<float> q(5 * static_cast<size_t>(t.dims));
    for (float& x : q) x = static_cast<float>(r[at++]);
    for (int j = 0; j < 5; ++j) {
      for (int d = 0; d < t.dims; ++d) t.q[d] = q[static_cast<size_t>(j * t.dims + d)];
      EXPECT_NEAR(cdp_pt6a_interp(&t, v.data()), r[at], 1e-4 * std::max(1.0, std::fabs(r[at])))
          << "table " << tables << " point " << j;
      ++at;
    }
    ++tables;
  }
  EXPECT_EQ(tables, 30);
}

}  // namespace

namespace {

// ---- stored tables ----

struct stored_tbl {
  uint8_t arfrm = 0x22;
  uint32_t dims = 4;
  uint32_t cnt[4] = {2, 2, 2, 2};
  float first[4] = {1600.0f, -40.0f, 0.0f, 0.0f};
  float step[4] = {100.0f, 10.0f, 1.0f, 1000.0f};
};

// The blob of a table whose value i is i, cut into the 1024-byte items from tag on.
void store_tbl(const stored_tbl& s, uint32_t tag = 17000) {
  std::vector<uint8_t> b(56);
  b[0] = s.arfrm;
  memcpy(&b[4], &s.dims, 4);
  memcpy(&b[8], s.cnt, 16);
  memcpy(&b[24], s.first, 16);
  memcpy(&b[40], s.step, 16);
  uint64_t n = 1;
  for (uint32_t c : s.cnt) n *= c;
  for (uint64_t i = 0; i < n && i < 20000; ++i) {
    const float v = static_cast<float>(i);
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&v);
    b.insert(b.end(), p, p + 4);
  }
  b.resize((b.size() + 1023) / 1024 * 1024);
  for (size_t at = 0; at < b.size() && tag + at / 1024 < 17064; at += 1024)
    kf::reg_set(tag + static_cast<uint32_t>(at / 1024), kf::bytes(b.begin() + static_cast<long>(at),
                                                                  b.begin() + static_cast<long>(at) + 1024));
}

class Pt6aTbl : public ::testing::Test {
 protected:
  void SetUp() override { kf::reset(); }
  void TearDown() override { kf::reset(); }
  cdp_pt6a_tbl_load_t load(uint32_t tag = 17000) { return cdp_pt6a_tbl_load(tag, 0x22, blob_.data(), &t_, &items_); }
  std::vector<uint8_t> blob_ = std::vector<uint8_t>(CDP_PT6A_TBL_BLOB);
  cdp_pt6a_tbl t_{};
  uint32_t items_ = 0;
};

TEST_F(Pt6aTbl, LoadsATableOverAsManyItemsAsItsValuesNeed) {
  stored_tbl s;
  s.cnt[0] = s.cnt[1] = s.cnt[2] = s.cnt[3] = 5;   // 2500 value bytes: three items
  store_tbl(s);
  ASSERT_EQ(load(), CDP_PT6A_TBL_OK);
  EXPECT_EQ(items_, 3u);
  EXPECT_EQ(t_.dims, 4);
  EXPECT_EQ(t_.cnt[3], 5);
  EXPECT_EQ(t_.first[1], -40.0f);
  EXPECT_EQ(cdp_pt6a_tbl_values(blob_.data())[624], 624.0f) << "the last value, from the third item";
  // The query between nodes: value = 125 i0 + 25 i1 + 5 i2 + i3.
  t_.q[0] = 1650.0f, t_.q[1] = -35.0f, t_.q[2] = 0.5f, t_.q[3] = 500.0f;
  EXPECT_NEAR(cdp_pt6a_interp(&t_, cdp_pt6a_tbl_values(blob_.data())), 0.5f * (125 + 25 + 5 + 1), 1e-3f);
  // 16 value bytes: within the first item, which still reads none after it.
  kf::reset();
  store_tbl(stored_tbl{});
  ASSERT_EQ(load(), CDP_PT6A_TBL_OK);
  EXPECT_EQ(items_, 1u);
}

TEST_F(Pt6aTbl, MissingForeignAndMalformedTablesAreNotLoaded) {
  const struct {
    const char* what;
    void (*make)(stored_tbl*);
    cdp_pt6a_tbl_load_t want;
  } cases[] = {
      {"another airframe's", [](stored_tbl* s) { s->arfrm = 0x1D; }, CDP_PT6A_TBL_FOREIGN},
      {"three dimensions", [](stored_tbl* s) { s->dims = 3; }, CDP_PT6A_TBL_BAD_DIMS},
      {"a count of 0", [](stored_tbl* s) { s->cnt[2] = 0; }, CDP_PT6A_TBL_DROPPED},
      {"counts too large", [](stored_tbl* s) { s->cnt[0] = s->cnt[1] = 65536; }, CDP_PT6A_TBL_DROPPED},
      {"counts whose product wraps", [](stored_tbl* s) { s->cnt[0] = s->cnt[1] = 65536, s->cnt[2] = 1; },
       CDP_PT6A_TBL_DROPPED},
      {"a step that is no number", [](stored_tbl* s) { s->step[3] = NAN; }, CDP_PT6A_TBL_DROPPED},
      {"an infinite first value", [](stored_tbl* s) { s->first[0] = INFINITY; }, CDP_PT6A_TBL_DROPPED},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kf::reset();
    stored_tbl s;
    c.make(&s);
    store_tbl(s);
    EXPECT_EQ(load(), c.want);
    EXPECT_EQ(t_.dims, 0) << "no header";
  }
  kf::reset();
  EXPECT_EQ(load(), CDP_PT6A_TBL_NONE) << "no item 17000";
}

// A continuation item that cannot be read drops the table; so does one past item 17063.
TEST_F(Pt6aTbl, ATableCutShortOrRunningPastTheLastItemIsDropped) {
  stored_tbl s;
  s.cnt[0] = s.cnt[1] = s.cnt[2] = s.cnt[3] = 5;
  store_tbl(s);
  kf::reg_del(17002);
  EXPECT_EQ(load(), CDP_PT6A_TBL_DROPPED);
  kf::reset();
  store_tbl(s, 17062);   // needs 17062..17064
  EXPECT_EQ(load(17062), CDP_PT6A_TBL_DROPPED);
}

}  // namespace
