// The palette, the analog outputs and the backlight control: colour lookup and quotas, freeing
// by the owner, output limits and enables, bad arguments, the curves, sources and filters of
// the control cycle (the test runs each cycle itself), the stored records and the lamp.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "hwm_krnl.h"
#include "krnl_actor.h"
#include "krnl_reports.h"
#include "krnl_stand_in.h"
#include "reg_store_fixture.h"
#include "sys_krnl.h"
#include "utl_err.h"

using namespace regtest;

// The analog inputs as this test sets them: formatted and raw values by channel.
static int16_t g_frmt[19];
static int16_t g_raw[19];
static bool g_raw_on;
static std::atomic<bool> g_adc_stand_in;   // on while a fixture of this file runs
static const auto own_HWM_pvg_get_frmt_adc = KRNL_OWN(HWM_pvg_get_frmt_adc);
extern "C" int16_t HWM_pvg_get_frmt_adc(uint32_t ch) {
  if (!g_adc_stand_in) return own_HWM_pvg_get_frmt_adc(ch);
  return ch < 19 ? g_frmt[ch] : 0;
}
static const auto own_HWM_pvg_get_raw_adc = KRNL_OWN(HWM_pvg_get_raw_adc);
extern "C" int16_t HWM_pvg_get_raw_adc(uint32_t ch) {
  if (!g_adc_stand_in) return own_HWM_pvg_get_raw_adc(ch);
  return ch < 19 && g_raw_on ? g_raw[ch] : 0;
}

namespace {

// The outputs before the scheduler runs: the kernel's own calls, on this file's analog inputs.
class Palette : public ::testing::Test {
  krnl_stand_in adc_{g_adc_stand_in};
};
class AnlgOutp : public ::testing::Test {
  krnl_stand_in adc_{g_adc_stand_in};
};

struct Rpt {
  std::string file;
  int32_t err;
};

// Reports made since `before`, oldest first.
std::vector<Rpt> reports_since(uint32_t before) {
  std::vector<Rpt> v;
  for (const HWM_err_rprt_type& r : krnl_reports_since(before)) v.push_back({r.file_name, r.err});
  return v;
}

void reset_outputs(uint32_t model = 0) {
  memset(g_frmt, 0, sizeof g_frmt);
  memset(g_raw, 0, sizeof g_raw);
  g_raw_on = false;
  hwm_set_unit_model(model);
  hwm_disp_adj_init();
  hwm_pal_init();
}

uint32_t rgb(uint8_t r, uint8_t g, uint8_t b) { return static_cast<uint32_t>(r) << 16 | g << 8 | b; }

}  // namespace

// ---- before the scheduler runs: the kernel's own calls ----

TEST_F(Palette, BootFillsTheBuiltInColoursAndSharesKeys) {
  reset_outputs();
  EXPECT_EQ(hwm_pal_used(), 69u);
  uint32_t pal[256];
  HWM_get_palette32(pal);
  EXPECT_EQ(pal[0], 0u);
  EXPECT_EQ(pal[1], rgb(128, 0, 0));   // the second black found the first
  EXPECT_EQ(pal[16], rgb(255, 255, 255));
  EXPECT_EQ(pal[68], rgb(4, 4, 100));
  for (uint32_t i = 69; i < 256; ++i) ASSERT_EQ(hwm_pal_owner(i), HWM_PAL_FREE) << i;
  for (uint32_t i = 0; i < 69; ++i) ASSERT_EQ(hwm_pal_owner(i), 0u) << i;

  EXPECT_EQ(HWM_pvg_get_color(255, 255, 255), 16);
  EXPECT_EQ(HWM_pvg_get_color(252, 4, 4), HWM_pvg_get_color(255, 7, 7));   // one RGB565 key
  EXPECT_EQ(hwm_pal_used(), 69u);

  // The kernel's quota is exactly the built-in colours.
  uint32_t before = hwm_err_rpt_count();
  EXPECT_EQ(HWM_pvg_get_color(100, 2, 250), 0);
  auto r = reports_since(before);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].file, "hwm_dspl_prj");
  EXPECT_EQ(r[0].err, ERR_ASSERT_CONTINUE);   // severity 0
  EXPECT_EQ(hwm_pal_used(), 69u);
}

TEST_F(Palette, ReadBackAndBadArguments) {
  reset_outputs();
  uint8_t c[3] = {1, 1, 1};
  EXPECT_EQ(HWM_pvg_get_rgb(18, &c[0], &c[1], &c[2]), 0);
  EXPECT_EQ(c[0], 48);
  EXPECT_EQ(c[1], 128);
  EXPECT_EQ(c[2], 255);
  struct Case {
    const char* what;
    uint32_t index;
    bool null_blue;
  };
  for (const Case& k : {Case{"blue not writable", 19, true}, Case{"index past the palette", 256, false}}) {
    hwm_err_log_reset();   // a unit that no fatal report has halted yet
    uint32_t before = hwm_err_rpt_count();
    EXPECT_EQ(HWM_pvg_get_rgb(k.index, &c[0], &c[1], k.null_blue ? nullptr : &c[2]), 0) << k.what;
    auto r = reports_since(before);
    ASSERT_EQ(r.size(), 1u) << k.what;
    EXPECT_EQ(r[0].file, "hwm_dspl_prj") << k.what;
    EXPECT_EQ(r[0].err, ERR_ASSERT) << k.what;   // severity 1
  }
  EXPECT_EQ(HWM_pvg_unmap_color(300), ERR_PERM);
}

TEST_F(AnlgOutp, LevelsFloorOffsetAndModes) {
  sys_var_init();
  struct Case {
    const char* what;
    uint32_t model, mode, ch, level, flags;
    uint16_t expect;
  };
  const Case cases[] = {
      {"display at 5, normal mode", 0, 1, 0, 5, 0, 14},
      {"display at 5, test mode", 0, 8, 0, 5, 0, 5},
      {"display at 5, configuration mode", 0, 2, 0, 5, 0, 5},
      {"keys at 5, normal mode", 0, 1, 3, 5, 0, 5},
      {"lamp drive at 5, normal mode", 0, 1, 2, 5, 0, 14},
      {"display at 5 with a lamp offset of 16", 5, 1, 0, 5, 0, 5},
      {"display at 5, offset skipped", 5, 1, 0, 5, HWM_ANLG_FLAG_NO_OFST, 14},
      {"display at 10000 with the offset", 5, 1, 0, 10000, 0, 10000},
      {"display at 7000", 0, 1, 0, 7000, 0, 7000},
  };
  for (const Case& k : cases) {
    reset_outputs(k.model);
    SYS_set_mode(static_cast<SYS_mode_t8>(k.mode));
    ASSERT_EQ(SYS_get_mode(), k.mode);
    EXPECT_EQ(HWM_pvg_set_anlg_outp(k.ch, k.level, k.flags), 0) << k.what;
    EXPECT_EQ(HWM_pvg_get_anlg_outp(k.ch), k.expect) << k.what;
  }
  SYS_set_mode(1);
}

TEST_F(AnlgOutp, EnablesAndTheEnableOnlyLevel) {
  sys_var_init();
  reset_outputs();
  EXPECT_EQ(HWM_pvg_get_anlg_outp(1), 0xFFFF);   // the shared enable is on, channel 1 never set
  SYS_set_mode(8);
  EXPECT_EQ(HWM_pvg_set_anlg_outp(1, 0xFFFE, HWM_ANLG_FLAG_DSBL), 0);
  EXPECT_EQ(HWM_pvg_get_anlg_outp(0), 0xFFFF);   // channels 0 and 1 share their enable
  EXPECT_EQ(HWM_pvg_set_anlg_outp(3, 0xFFFE, HWM_ANLG_FLAG_DSBL), 0);
  EXPECT_EQ(HWM_pvg_get_anlg_outp(3), 0xFFFF);
  EXPECT_EQ(HWM_pvg_set_anlg_outp(2, 0xFFFE, HWM_ANLG_FLAG_DSBL), 0);
  EXPECT_EQ(HWM_pvg_get_anlg_outp(2), 10000);    // the lamp drive has no enable
  EXPECT_EQ(HWM_pvg_set_anlg_outp(0, 0xFFFE, HWM_ANLG_FLAG_ENBL), 0);
  EXPECT_EQ(HWM_pvg_get_anlg_outp(0), 14);       // the level was kept
  EXPECT_EQ(HWM_pvg_set_anlg_outp(3, 600, HWM_ANLG_FLAG_ENBL), 0);
  EXPECT_EQ(HWM_pvg_get_anlg_outp(3), 600);
  hwm_anlg_outp_off();
  EXPECT_EQ(HWM_pvg_get_anlg_outp(0), 0xFFFF);
  EXPECT_EQ(HWM_pvg_get_anlg_outp(3), 600);
  SYS_set_mode(1);
}

TEST_F(AnlgOutp, BadArgumentsReportAndChangeNothing) {
  sys_var_init();
  reset_outputs();
  ASSERT_EQ(HWM_pvg_set_anlg_outp(0, 3000, 0), 0);
  struct Case {
    const char* what;
    std::function<void()> call;
  };
  const Case cases[] = {
      {"set channel 4", [] { HWM_pvg_set_anlg_outp(4, 100, 0); }},
      {"level 10001", [] { HWM_pvg_set_anlg_outp(0, 10001, 0); }},
      {"level 0xFFFF", [] { HWM_pvg_set_anlg_outp(0, 0xFFFF, 0); }},
      {"disable in normal mode", [] { HWM_pvg_set_anlg_outp(0, 5000, HWM_ANLG_FLAG_DSBL); }},
      {"read channel 4", [] { EXPECT_EQ(HWM_pvg_get_anlg_outp(4), 0xFFFF); }},
      {"limit of channel 4", [] { hwm_anlg_outp_set_lmt(4, 100); }},
      {"limit 10001", [] { hwm_anlg_outp_set_lmt(0, 10001); }},
      {"configuration not readable", [] { EXPECT_EQ(HWM_pvg_dspl_bklt_set_cnfg(reinterpret_cast<void*>(1), nullptr, 0), ERR_FAULT); }},
  };
  for (const Case& k : cases) {
    hwm_err_log_reset();   // a unit that no fatal report has halted yet
    uint32_t before = hwm_err_rpt_count();
    k.call();
    auto r = reports_since(before);
    ASSERT_EQ(r.size(), 1u) << k.what;
    EXPECT_EQ(r[0].file, "hwm_dspl_adj") << k.what;
    EXPECT_EQ(r[0].err, ERR_ASSERT) << k.what;
    EXPECT_EQ(HWM_pvg_get_anlg_outp(0), 3000) << k.what;
    EXPECT_EQ(hwm_anlg_outp_lmt(0), 10000) << k.what;
  }
}

TEST_F(AnlgOutp, LimitCutsAndRestoresTheRequest) {
  sys_var_init();
  reset_outputs();
  ASSERT_EQ(HWM_pvg_set_anlg_outp(0, 8000, 0), 0);
  hwm_anlg_outp_set_lmt(0, 5000);
  EXPECT_EQ(HWM_pvg_get_anlg_outp(0), 5000);
  ASSERT_EQ(HWM_pvg_set_anlg_outp(0, 6000, 0), 0);
  EXPECT_EQ(HWM_pvg_get_anlg_outp(0), 5000);
  hwm_anlg_outp_set_lmt(0, 7000);                 // the request of 6000 is back
  EXPECT_EQ(HWM_pvg_get_anlg_outp(0), 6000);
  hwm_anlg_outp_set_lmt(0, 10000);
  EXPECT_EQ(HWM_pvg_get_anlg_outp(0), 6000);

  uint32_t before = hwm_err_rpt_count();
  hwm_anlg_outp_set_lmt(0, 10);                   // raised to the floor, with a notice
  auto r = reports_since(before);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].err, ERR_ASSERT_CONTINUE);
  EXPECT_EQ(hwm_anlg_outp_lmt(0), 14);
  EXPECT_EQ(HWM_pvg_get_anlg_outp(0), 14);

  // Boot limits the lamp drive to the model's maximum drive.
  reset_outputs(5);
  EXPECT_EQ(hwm_anlg_outp_lmt(2), 9000);
  EXPECT_EQ(HWM_pvg_get_anlg_outp(2), 9000);
}

// ---- the palette from tasks of the quota groups ----

namespace {

class PaletteTasks : public KernelTest {
 protected:
  static constexpr int32_t IDS[] = {17, 19, 26, 50};
  void SetUp() override {
    KernelTest::SetUp();
    krnl_jobs_clear();
    reset_outputs();
    for (uint32_t i = 0; i < 4; ++i) descs_[i] = test_desc(krnl_job_actor, 20, "pal task");
    hdr_ = test_hdr(17, 4, IDS, descs_);
    load(17, &hdr_);
    boot();
    for (int32_t id : IDS) start(static_cast<uint32_t>(id));
    ASSERT_TRUE(idle());
  }
  void TearDown() override {
    KernelTest::TearDown();
    krnl_jobs_clear();
  }
  int32_t as(uint32_t id, std::function<int32_t()> f) {
    int32_t r = 99;
    g_krnl_job[id] = [&] { r = f(); };
    g_krnl_busy[id] = true;
    send(id, TSK_EVNT_WAKE);
    for (int t = 0; t < 100 && idle() && g_krnl_busy[id]; ++t) step();
    EXPECT_FALSE(g_krnl_busy[id]) << "task " << id;
    return r;
  }
  tsk_desc_type descs_[4];
  tsk_hdr_type hdr_{};
  krnl_stand_in adc_{g_adc_stand_in};
};

}  // namespace

TEST_F(PaletteTasks, GroupQuotaOwnershipAndFreeing) {
  // Task 17 (group 1) gets 18 new colours; the nineteenth, and any for its group mate, is 0.
  std::vector<int32_t> got;
  for (int i = 0; i < 19; ++i) got.push_back(as(17, [i] { return HWM_pvg_get_color(7, static_cast<uint8_t>(8 * i), 40); }));
  for (int i = 0; i < 18; ++i) EXPECT_EQ(got[i], 69 + i) << i;
  EXPECT_EQ(got[18], 0);
  EXPECT_EQ(as(19, [] { return HWM_pvg_get_color(7, 200, 200); }), 0);
  EXPECT_EQ(as(19, [] { return HWM_pvg_get_color(7, 8, 40); }), 70);   // lookup needs no quota
  EXPECT_EQ(as(50, [] { return HWM_pvg_get_color(9, 9, 200); }), 0);   // task in no group
  EXPECT_EQ(as(26, [] { return HWM_pvg_get_color(9, 9, 200); }), 87);  // group 0 still has room
  EXPECT_EQ(hwm_pal_used(), 69u + 18 + 1);

  // Only the owner frees; the freed entry goes back to the group's quota.
  uint32_t pal_before[256], pal_after[256];
  HWM_get_palette32(pal_before);
  EXPECT_EQ(as(19, [] { return HWM_pvg_unmap_color(70); }), ERR_PERM);
  EXPECT_EQ(as(17, [] { return HWM_pvg_unmap_color(16); }), ERR_PERM);       // the kernel's white
  EXPECT_EQ(as(50, [] { return HWM_pvg_unmap_color(87); }), ERR_PERM);
  HWM_get_palette32(pal_after);
  EXPECT_EQ(memcmp(pal_before, pal_after, sizeof pal_after), 0);
  EXPECT_EQ(hwm_pal_owner(70), 17u);

  EXPECT_EQ(as(17, [] { return HWM_pvg_unmap_color(70); }), 0);
  EXPECT_EQ(hwm_pal_owner(70), HWM_PAL_FREE);
  EXPECT_EQ(hwm_pal_used(), 69u + 18);
  EXPECT_EQ(as(19, [] { return HWM_pvg_get_color(1, 250, 1); }), 70);  // lowest free entry
  EXPECT_EQ(as(17, [] { return HWM_pvg_get_color(2, 180, 130); }), 0);  // quota used again
}

// ---- backlight control through the registry ----

namespace {

HWM_dspl_bklt_cnfg_type dflt() {
  HWM_dspl_bklt_cnfg_type c;
  hwm_bklt_dflt_cnfg(&c);
  return c;
}

void set_curve(HWM_dspl_curve_crd_type* pts, std::initializer_list<int> v) {
  int i = 0;
  for (auto it = v.begin(); it != v.end(); it += 2, ++i) pts[i] = {static_cast<uint8_t>(*it), static_cast<uint8_t>(*(it + 1))};
}

class BkltTest : public RegTest {
 protected:
  void SetUp() override {
    RegTest::SetUp();
    start_registry();
    reset_outputs();
    own_cnfg_ = hwm_bklt_cnfg_tag(0);
    own_man_ = hwm_bklt_man_tag(0);
  }
  void cycle(int n = 1) {
    ASSERT_TRUE(in(W2, [n] {
      for (int i = 0; i < n; ++i) hwm_disp_adjust();
    }));
  }
  void photo(int16_t v) { g_frmt[0] = g_frmt[1] = v; }
  int32_t store(const HWM_dspl_bklt_cnfg_type* c, const HWM_dspl_bklt_ram_cnfg_type* m, uint32_t unit = 0) {
    return run2([&] { return HWM_pvg_dspl_bklt_set_cnfg(c, m, unit); });
  }
  template <typename T>
  T stored(uint32_t tag) {
    T v;
    memset(&v, 0xEE, sizeof v);
    EXPECT_EQ(run2([&] { return REG_read(tag, &v, sizeof v); }), 0) << tag;
    return v;
  }
  uint32_t own_cnfg_ = 0, own_man_ = 0;
  krnl_stand_in adc_{g_adc_stand_in};
};

}  // namespace

TEST_F(BkltTest, FirstCycleStoresAFreshAutomaticRecord) {
  HWM_dspl_bklt_cnfg_type c = dflt();
  ASSERT_EQ(store(&c, nullptr), 0);
  photo(4000);
  ASSERT_EQ(hwm_bklt_man()->entry[0].mode, HWM_BKLT_MODE_UNINIT);
  cycle();
  auto m = stored<HWM_dspl_bklt_ram_cnfg_type>(own_man_);
  for (auto& e : m.entry) {
    EXPECT_EQ(e.lvl, 4000);
    EXPECT_EQ(e.mode, HWM_BKLT_MODE_AUTO);
  }
  EXPECT_EQ(memcmp(hwm_bklt_cnfg(), &c, sizeof c), 0);
  // The levels sent are written into the record in memory, and they move toward the curve.
  uint16_t first = hwm_bklt_man()->entry[0].lvl;
  EXPECT_GT(first, 14);
  EXPECT_LT(first, 4000);
  EXPECT_EQ(HWM_pvg_get_anlg_outp(0), first);
  cycle(400);
  EXPECT_EQ(HWM_pvg_get_anlg_outp(0), 4000);
  EXPECT_EQ(hwm_bklt_man()->entry[0].lvl, HWM_pvg_get_anlg_outp(0));
}

TEST_F(BkltTest, CurvesMapThePhotocellLevel) {
  struct Case {
    const char* what;
    std::initializer_list<int> curve;
    int16_t photo;
    uint16_t expect;
    bool invalid;
  };
  const Case cases[] = {
      {"identity", {0, 0, 33, 33, 67, 67, 100, 100}, 5000, 5000, false},
      {"rising segment", {0, 0, 30, 45, 78, 78, 82, 0}, 2000, 3000, false},
      {"on a point", {0, 0, 30, 45, 78, 78, 82, 0}, 3000, 4500, false},
      {"falling segment", {0, 0, 30, 45, 78, 78, 82, 0}, 8000, 3900, false},
      {"past the last point, cut to the minimum", {0, 0, 30, 45, 78, 78, 82, 0}, 9000, 300, false},
      {"below the minimum", {0, 0, 33, 33, 67, 67, 100, 100}, 250, 300, false},
      {"above 100 %", {0, 0, 50, 100, 60, 120, 100, 120}, 8000, 10000, false},
      {"second point on the first: the input", {20, 20, 20, 50, 67, 67, 100, 100}, 1500, 1500, true},
      {"too steep: the input", {0, 0, 50, 50, 51, 152, 100, 100}, 5050, 5050, true},
  };
  for (const Case& k : cases) {
    reset_outputs();
    HWM_dspl_bklt_cnfg_type c = dflt();
    set_curve(c.curve[0].photo, k.curve);
    c.curve[0].tconst = 0;
    c.curve[0].min_lvl = 300;
    ASSERT_EQ(store(&c, nullptr), 0);
    photo(k.photo);
    cycle(3);   // the fastest response settles in two cycles
    EXPECT_EQ(HWM_pvg_get_anlg_outp(0), k.expect) << k.what;
    if (!k.invalid) {
      EXPECT_EQ(memcmp(hwm_bklt_cnfg(), &c, sizeof c), 0) << k.what;
      continue;
    }
    // The next cycle rewrites the default configuration, in memory and in the registry.
    HWM_dspl_bklt_cnfg_type d = dflt();
    EXPECT_EQ(memcmp(hwm_bklt_cnfg(), &d, sizeof d), 0) << k.what;
    auto s = stored<HWM_dspl_bklt_cnfg_type>(own_cnfg_);
    EXPECT_EQ(memcmp(&s, &d, sizeof d), 0) << k.what;
  }
}

TEST_F(BkltTest, DimmerSourcesAndTheThreshold) {
  struct Case {
    const char* what;
    uint8_t src;
    uint32_t adc;
    int16_t value;
    uint16_t expect;
  };
  const Case cases[] = {
      {"input 9 x 2", 1, 9, 2000, 4000},   {"input 9", 2, 9, 2000, 2000},
      {"input 9 x 5.6", 3, 9, 1000, 5600}, {"input 10", 4, 10, 3000, 3000},
      {"input 17 x 2", 5, 17, 1500, 3000}, {"input 17", 6, 17, 2500, 2500},
      {"input 17 x 5.6", 7, 17, 999, 5594}, {"input 18", 8, 18, 4500, 4500},
      {"input 9 x 2 past full", 1, 9, 6000, 10000},
  };
  for (const Case& k : cases) {
    reset_outputs();
    HWM_dspl_bklt_cnfg_type c = dflt();
    c.curve[0].src = k.src;
    c.curve[0].thrsh = 0;
    c.curve[0].tconst = 0;
    ASSERT_EQ(store(&c, nullptr), 0);
    photo(700);
    g_frmt[k.adc] = k.value;
    cycle(3);
    EXPECT_EQ(HWM_pvg_get_anlg_outp(0), k.expect) << k.what;
    EXPECT_FALSE(hwm_bklt_cnfg_invalid()) << k.what;
  }

  // Below the threshold the photocell curve applies, with 100 of hysteresis on the way back.
  reset_outputs();
  HWM_dspl_bklt_cnfg_type c = dflt();
  c.curve[0].src = 2;
  c.curve[0].tconst = 0;
  set_curve(c.curve[0].photo, {0, 70, 33, 70, 67, 70, 100, 70});   // flat 7000
  ASSERT_EQ(store(&c, nullptr), 0);
  photo(1000);
  const std::pair<int16_t, uint16_t> steps[] = {{1900, 7000}, {2050, 7000}, {2150, 2150}, {2050, 2050}, {1999, 7000}};
  for (const auto& [in, expect] : steps) {
    g_frmt[9] = in;
    cycle(3);
    EXPECT_EQ(HWM_pvg_get_anlg_outp(0), expect) << "dimmer " << in;
  }
}

TEST_F(BkltTest, BadSourceOrResponseFallsBackAndRewritesTheDefault) {
  struct Case {
    const char* what;
    uint8_t src, tconst;
  };
  for (const Case& k : {Case{"source 9", 9, 0}, Case{"response 10", 0, 10}}) {
    reset_outputs();
    HWM_dspl_bklt_cnfg_type c = dflt();
    c.curve[1].src = k.src;        // the key record: the display record's source is checked on load
    c.curve[1].tconst = k.tconst;
    ASSERT_EQ(store(&c, nullptr), 0);
    photo(5000);
    cycle(1);
    EXPECT_TRUE(hwm_bklt_cnfg_invalid()) << k.what;
    EXPECT_GT(HWM_pvg_get_anlg_outp(3), 14) << k.what;   // the photocell level still drives the keys
    cycle(1);
    HWM_dspl_bklt_cnfg_type d = dflt();
    EXPECT_EQ(memcmp(hwm_bklt_cnfg(), &d, sizeof d), 0) << k.what;
    EXPECT_FALSE(hwm_bklt_cnfg_invalid()) << k.what;
  }
}

TEST_F(BkltTest, SlowerResponsesMoveLess) {
  std::vector<int> after;
  for (uint8_t tc = 0; tc <= 9; ++tc) {
    reset_outputs();
    HWM_dspl_bklt_cnfg_type c = dflt();
    c.curve[0].tconst = tc;
    ASSERT_EQ(store(&c, nullptr), 0);
    photo(9000);
    cycle(40);   // slow responses first wait out the low-level hold
    after.push_back(HWM_pvg_get_anlg_outp(0));
  }
  EXPECT_EQ(after[0], 9000);
  for (size_t i = 1; i < after.size(); ++i) {
    EXPECT_LT(after[i], after[i - 1]) << "response " << i;
    EXPECT_GT(after[i], 14) << "response " << i;
  }
}

TEST_F(BkltTest, LowLevelsHoldSmallSteps) {
  // From 14 with the slowest response: far from the target a new level waits out the photocell
  // allowance of 14 cycles once and then goes out every cycle; within 7 of the target every step
  // waits the allowance again, and within 1 the level must first stay 10 cycles unchanged.
  struct Case {
    const char* what;
    int16_t target;
    std::vector<std::pair<int, uint16_t>> changes;   // cycle (from 1) and the level sent
    int cycles;
  };
  const Case cases[] = {
      {"near", 18, {{14, 15}, {28, 16}, {42, 17}, {53, 18}}, 70},
      {"next to it", 15, {{11, 15}}, 30},
      {"far", 150, {{14, 15}, {15, 16}, {16, 17}, {17, 18}, {18, 19}}, 18},
  };
  for (const Case& k : cases) {
    reset_outputs();
    HWM_dspl_bklt_cnfg_type c = dflt();
    c.curve[0].tconst = 9;
    c.curve[0].min_lvl = 0;
    ASSERT_EQ(store(&c, nullptr), 0);
    photo(k.target);
    std::vector<std::pair<int, uint16_t>> seen;
    uint16_t last = 14;
    for (int i = 1; i <= k.cycles; ++i) {
      cycle();
      uint16_t now = HWM_pvg_get_anlg_outp(0);
      if (now != last) seen.push_back({i, now});
      last = now;
    }
    EXPECT_EQ(seen, k.changes) << k.what;
  }
}

TEST_F(BkltTest, ManualEntriesAreLeftAloneAndCrossFillApplies) {
  HWM_dspl_bklt_cnfg_type c = dflt();
  c.curve[0].tconst = 0;
  c.curve[1].tconst = 0;
  set_curve(c.curve[1].photo, {0, 0, 33, 33, 67, 67, 100, 100});
  HWM_dspl_bklt_ram_cnfg_type m = {{{6500, HWM_BKLT_MODE_MANUAL, 0}, {0, HWM_BKLT_MODE_AUTO, 0}}};
  ASSERT_EQ(store(&c, &m), 0);
  ASSERT_EQ(run2([] { return HWM_pvg_set_anlg_outp(0, 6500, 0); }), 0);
  photo(3000);
  cycle(3);
  EXPECT_EQ(HWM_pvg_get_anlg_outp(0), 6500);
  EXPECT_EQ(HWM_pvg_get_anlg_outp(3), 3000);
  auto s = stored<HWM_dspl_bklt_ram_cnfg_type>(own_man_);
  EXPECT_EQ(memcmp(&s, &m, sizeof m), 0);

  // Another unit changed this unit's records.
  struct Case {
    const char* what;
    HWM_dspl_bklt_ram_cnfg_type rec;
    uint16_t dspl, keys;
  };
  const Case cases[] = {
      {"both manual", {{{7000, 1, 0}, {1200, 1, 0}}}, 7000, 1200},
      {"keys automatic", {{{5000, 1, 0}, {9000, 0, 0}}}, 5000, 1200},
  };
  for (const Case& k : cases) {
    ASSERT_EQ(run2([&] { return REG_write(own_man_, &k.rec, sizeof k.rec); }), 0);
    ASSERT_TRUE(in(W2, [&] { HWM_pvg_dspl_bklt_set_xfill_cnfg(own_man_); }));
    EXPECT_EQ(HWM_pvg_get_anlg_outp(0), k.dspl) << k.what;
    EXPECT_EQ(HWM_pvg_get_anlg_outp(3), k.keys) << k.what;
  }
  HWM_dspl_bklt_cnfg_type other = dflt();
  other.curve[0].min_lvl = 777;
  ASSERT_EQ(run2([&] { return REG_write(own_cnfg_, &other, sizeof other); }), 0);
  ASSERT_TRUE(in(W2, [&] { HWM_pvg_dspl_bklt_set_xfill_cnfg(own_cnfg_); }));
  EXPECT_EQ(hwm_bklt_cnfg()->curve[0].min_lvl, 777);
}

TEST_F(BkltTest, RecordsOfAnotherUnitGoOnlyToTheRegistry) {
  uint32_t own = SYS_get_this_lru();
  uint32_t other = own == 0x02 ? 0x04u : 0x02u;
  HWM_dspl_bklt_cnfg_type mine = dflt();
  ASSERT_EQ(store(&mine, nullptr), 0);
  HWM_dspl_bklt_cnfg_type c = dflt();
  c.curve[0].min_lvl = 555;
  HWM_dspl_bklt_ram_cnfg_type m = {{{4321, 1, 0}, {1234, 0, 0}}};
  ASSERT_EQ(store(&c, &m, other), 0);
  EXPECT_EQ(hwm_bklt_cnfg()->curve[0].min_lvl, 14);
  EXPECT_NE(hwm_bklt_cnfg_tag(other), own_cnfg_);
  auto sc = stored<HWM_dspl_bklt_cnfg_type>(hwm_bklt_cnfg_tag(other));
  EXPECT_EQ(sc.curve[0].min_lvl, 555);
  auto sm = stored<HWM_dspl_bklt_ram_cnfg_type>(hwm_bklt_man_tag(other));
  EXPECT_EQ(sm.entry[0].lvl, 4321);
  // Unknown units use the first row; the multi-function display's tags.
  EXPECT_EQ(hwm_bklt_cnfg_tag(0x80), 6112u);
  EXPECT_EQ(hwm_bklt_man_tag(0x80), 9010u);
}

TEST_F(BkltTest, LampStrikesThenRegulatesOrFails) {
  HWM_dspl_bklt_cnfg_type c = dflt();
  c.curve[0].tconst = 0;
  ASSERT_EQ(store(&c, nullptr), 0);
  photo(8000);
  g_frmt[2] = 4000;                 // warm: the shortest warm-up
  g_raw_on = true;
  g_raw[3] = 560;                   // lit, inside the strike band of row 0 (550..565)
  cycle(2);
  EXPECT_EQ(hwm_lamp()->phase, 2);
  EXPECT_EQ(hwm_lamp()->warm, 1800);
  EXPECT_EQ(HWM_pvg_get_anlg_outp(2), 10000);
  cycle(1801);
  EXPECT_EQ(hwm_lamp()->phase, 3);
  EXPECT_TRUE(hwm_lamp()->lit);
  // Regulation below the knee (9000) has no level term: a current under 525 raises the drive by
  // 20, one over 530 lowers it.
  ASSERT_LT(HWM_pvg_get_anlg_outp(0), 9000);
  g_raw[3] = 600;
  int32_t d0 = hwm_lamp()->drive;
  cycle(1);
  EXPECT_EQ(hwm_lamp()->drive, d0 - 20);
  g_raw[3] = 500;
  cycle(1);
  EXPECT_EQ(hwm_lamp()->drive, d0);

  // A dark lamp after the first 20 s: the drive climbs, restrikes four times, then the lamp is
  // given up with a log entry and the drive stays at 8000.
  reset_outputs();
  ASSERT_EQ(store(&c, nullptr), 0);
  photo(8000);
  g_raw_on = true;
  g_raw[3] = 0;
  g_frmt[2] = 4000;
  step(20000);
  for (int i = 0; i < 200 && hwm_lamp()->phase < 5; ++i) cycle();
  EXPECT_EQ(hwm_lamp()->phase, 5);
  EXPECT_EQ(hwm_lamp()->retries, 4u);
  EXPECT_EQ(HWM_pvg_get_anlg_outp(2), 8000);
}
