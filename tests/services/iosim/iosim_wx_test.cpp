// The simulated weather sources on the kernel test double, in demo mode with I/O processes B and
// C running. The weather radar: its status four times a second, its sweeps of run-length coded
// radials as I/O process C files them, the storm cell in its returns where it lies from the
// aircraft, the commands it takes from I/O process C's command packet, and its failure item. The
// data-link receiver: its precipitation mosaic of the same cell as the map's client reads it,
// issued every 5 minutes, and its failure item.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "demo_sttng.h"
#include "iohub_dru_intf.h"
#include "iop_wyk12_intf.h"
#include "iosim.h"
#include "krnl_fake.h"
#include "utl_bytes.h"

namespace {

using kf::bytes;

constexpr double PI = 3.14159265358979323846;
constexpr double DEG = PI / 180.0;
constexpr uint32_t T0 = 5000;
constexpr uint32_t TSK_C = 27;
constexpr uint16_t BINS = 540;
constexpr uint16_t STS = 206, CMD = 207, RADIAL = 209;

struct radial {
  uint32_t ms;
  bytes pkt;
  uint16_t index() const {   // as I/O process C files it (horizontal scan)
    const int32_t a = static_cast<int16_t>(utl_get_le16(pkt.data() + 14));
    const double x = pkt[13] == 0 ? (a + 8192) * 256.0 / 16384.0 + 0.5 : (a + 5461) / 10923.0 * 166.0 + 0.5;
    return static_cast<uint16_t>(static_cast<int32_t>(x));
  }
  // The returns' levels, bin by bin, as the weather radar client decodes them.
  std::vector<uint8_t> levels() const {
    const uint16_t n = utl_get_le16(pkt.data() + 2);
    std::vector<uint8_t> px((n + 1) / 2, 0), out(n);
    const int32_t r = iohub_dru_rle_decode(px.data(), pkt.data() + IOSIM_WXR_HDR, n,
                                           static_cast<uint16_t>(pkt.size() - IOSIM_WXR_HDR));
    if (r != 0) return {};
    for (uint16_t k = 0; k < n; ++k) out[k] = k % 2 ? px[k / 2] & 0xF : px[k / 2] >> 4;
    return out;
  }
};

// The puts of one packet to I/O process C since the send log was last emptied.
std::vector<radial> puts_of(uint16_t id) {
  std::vector<radial> out;
  for (const kf::sent& s : kf::sends()) {
    if (s.to != TSK_C || s.op() != 0x8000 || s.data.size() < 16 || utl_get_le16(s.data.data() + 10) != id) continue;
    const uint16_t len = utl_get_le16(s.data.data() + 8);
    out.push_back({utl_get_le32(s.data.data() + 12), bytes(s.data.begin() + 16, s.data.begin() + 16 + len)});
  }
  return out;
}

struct iosim_wx_fx : ::testing::Test {
  uint32_t now = T0;

  void SetUp() override {
    kf::reset();
    kf::set_caller(IOSIM_TASK);
    const uint8_t demo = 4;
    kf::var_set(28, &demo, 1);
    kf::set_proc_status(8, TSK_PROC_RUNNING);
    kf::set_proc_status(11, TSK_PROC_RUNNING);
    kf::iop_build_store(kf::IOP_STORE_B, {{24, 4}});
    const std::vector<kf::iop_pkt> c = {{STS, IOSIM_WXR_STS_SIZE, 0, 250},
                                        {CMD, IOSIM_WXR_CMD_SIZE, 0, 250},
                                        {RADIAL, IOSIM_WXR_RADIAL_MAX, 1, 0}};
    kf::iop_build_store(kf::IOP_STORE_C, c);
    for (const kf::iop_pkt& p : c) kf::iop_sts(kf::IOP_STORE_C, p.id)->cur_size = p.size;
    kf::set_ms(now);
  }
  void TearDown() override { kf::reset(); }

  // The radar's stored configuration with its range bins.
  static void configure(uint16_t bins) {
    bytes rec(60, 0);
    utl_put_le16(rec.data() + 2, bins);
    kf::reg_set(6200, rec);
  }

  // 3000 ft at 110 kt on a true heading, set directly.
  static void fly_heading(double hdg_deg) {
    const float alt = 914.4f, tas = 56.58889f, hdg = static_cast<float>(hdg_deg * DEG);
    kf::reg_set(DEMO_TAG_ALT, kf::f32_bytes(alt));
    kf::reg_set(DEMO_TAG_HDG, kf::f32_bytes(hdg));
    kf::reg_set(DEMO_TAG_AIR_SPD, kf::f32_bytes(tas));
    kf::reg_set(DEMO_TAG_TRK_MODE, {IOSIM_TRK_MANUAL});
  }

  void start() {
    kf::start_task(IOSIM_TASK, iosim_main, IOSIM_PROC, "iosim_main");
    kf::post(IOSIM_TASK, 0);
    ASSERT_TRUE(iosim_state()->started);
  }

  void run(uint32_t ms) {
    for (uint32_t i = 0; i < ms / IOSIM_PERIOD_MS; ++i) {
      now += IOSIM_PERIOD_MS;
      kf::set_ms(now);
      kf::post(IOSIM_TASK, TSK_EVNT_PERIODIC);
    }
  }

  // I/O process C's command packet with one changed field, taken at the next step.
  void command(uint32_t bit, uint32_t at, const bytes& value) {
    bytes c(IOSIM_WXR_CMD_SIZE, 0);
    utl_put_le32(c.data(), bit);
    std::copy(value.begin(), value.end(), c.begin() + at);
    kf::iop_store_pkt(kf::IOP_STORE_C, CMD, c, 1, now);
    run(IOSIM_PERIOD_MS);   // read at the next step
  }

  // The sweeps of the next ms of the kernel's clock, each the radials of one direction in order
  // (the first may have begun before).
  std::vector<std::vector<radial>> sweeps(uint32_t ms) {
    kf::clear_sends();
    run(ms);
    std::vector<std::vector<radial>> out;
    for (const radial& r : puts_of(RADIAL)) {
      if (out.empty() || out.back().back().pkt[12] != r.pkt[12]) out.emplace_back();
      out.back().push_back(r);
    }
    return out;
  }

  // The radials of the next whole sweep.
  std::vector<radial> next_sweep() {
    const std::vector<std::vector<radial>> s = sweeps(2 * IOSIM_WXR_SWEEP_MS + 500);
    return s.size() >= 2 ? s[1] : std::vector<radial>{};
  }
};

TEST_F(iosim_wx_fx, WithoutAStoredConfigurationTheRadarStaysSilent) {
  for (uint16_t bins : {uint16_t{0}, uint16_t{499}, uint16_t{601}}) {
    SetUp();
    if (bins) configure(bins);
    fly_heading(315);
    start();
    run(3000);
    EXPECT_TRUE(puts_of(STS).empty()) << bins;
    EXPECT_TRUE(puts_of(RADIAL).empty()) << bins;
  }
}

TEST_F(iosim_wx_fx, StatusFourTimesASecondInWeatherModeAt40NmFullSectorHorizontalScan) {
  configure(BINS);
  fly_heading(90);
  start();
  run(2000);
  const std::vector<radial> sts = puts_of(STS);
  ASSERT_EQ(8u, sts.size());
  for (size_t i = 1; i < sts.size(); ++i) EXPECT_EQ(250u, sts[i].ms - sts[i - 1].ms);
  const bytes& s = sts.back().pkt;
  ASSERT_EQ(IOSIM_WXR_STS_SIZE, s.size());
  EXPECT_EQ(1, s[0]);                // valid
  EXPECT_EQ(4, s[5]);                // full sector
  EXPECT_EQ(0, s[6]);                // horizontal scan
  EXPECT_EQ(1, s[12]);               // stabilised
  EXPECT_EQ(IOSIM_WXR_WX, s[20]);
  EXPECT_EQ(16, s[21]);              // 16 x 2.5 NM
  EXPECT_EQ(0u, utl_get_le32(s.data() + 28));   // needs no service
  EXPECT_EQ(0u, utl_get_le32(s.data() + 32));   // has taken every command
  EXPECT_TRUE(kf::logs().empty());
}

TEST_F(iosim_wx_fx, SweepsRunForthAndBackOverEveryRadialMarkedByTheirDirection) {
  configure(BINS);
  fly_heading(90);
  start();
  const std::vector<std::vector<radial>> s = sweeps(3 * IOSIM_WXR_SWEEP_MS + 500);
  ASSERT_GE(s.size(), 3u);
  // The first whole sweep after the start's forward one runs backward.
  const std::vector<radial>& back = s[1];
  const std::vector<radial>& fwd = s[2];
  ASSERT_EQ(257u, back.size());
  ASSERT_EQ(257u, fwd.size());
  for (uint16_t i = 0; i < 257; ++i) {
    EXPECT_EQ(256 - i, back[i].index()) << i;
    EXPECT_EQ(i, fwd[i].index()) << i;
    EXPECT_EQ(0xFF, back[i].pkt[12]);
    EXPECT_EQ(0, fwd[i].pkt[12]);
    for (const radial* r : {&back[i], &fwd[i]}) {
      EXPECT_EQ(2, r->pkt[0]);   // run-length coded
      EXPECT_EQ(BINS, utl_get_le16(r->pkt.data() + 2));
      EXPECT_EQ(16, r->pkt[10]);
      EXPECT_EQ(IOSIM_WXR_WX, r->pkt[11]);
      EXPECT_EQ(0, r->pkt[13]);
      EXPECT_LE(r->pkt.size(), IOSIM_WXR_RADIAL_MAX);
      EXPECT_EQ(BINS, r->levels().size()) << "decodes to exactly its bins";
    }
  }
}

TEST_F(iosim_wx_fx, TheCellThirtyNmNorthWestIsPaintedAheadOnANorthWestHeadingAndNotBehind) {
  configure(BINS);
  fly_heading(315);
  start();
  const std::vector<radial> ahead = next_sweep();
  ASSERT_EQ(257u, ahead.size());
  // The nose radial: the core's heaviest level at 30 of 40 NM, the colours rising towards it.
  const radial* nose = nullptr;
  for (const radial& r : ahead)
    if (r.index() == 128) nose = &r;
  ASSERT_NE(nose, nullptr);
  const std::vector<uint8_t> lv = nose->levels();
  ASSERT_EQ(BINS, lv.size());
  uint16_t peak = 0;
  for (uint16_t k = 0; k < BINS; ++k)
    if (lv[k] > lv[peak]) peak = k;
  EXPECT_EQ(4, lv[peak]);
  EXPECT_EQ(4, nose->pkt[1]) << "the radial's return level";
  EXPECT_NEAR(30.0, (peak + 0.5) * 40.0 / BINS, 1.0);
  EXPECT_EQ(0, lv[0]);
  EXPECT_EQ(0, lv[BINS - 1]);
  const uint16_t watch = utl_get_le16(nose->pkt.data() + 4);
  EXPECT_GT(watch, peak) << "WATCH starts behind the heavy returns";
  EXPECT_LT(watch, BINS - 2);
  // The cell's 5 NM at 30 NM is about 19 degrees wide: the edges of the sector see nothing.
  uint32_t painted = 0;
  for (const radial& r : ahead) {
    const std::vector<uint8_t> l = r.levels();
    const bool any = std::any_of(l.begin(), l.end(), [](uint8_t v) { return v > 0; });
    painted += any;
    if (r.index() < 60 || r.index() > 196) {
      EXPECT_FALSE(any) << r.index();
    }
  }
  EXPECT_GT(painted, 20u);
  // Heading east the cell lies behind the left wing.
  SetUp();
  configure(BINS);
  fly_heading(90);
  start();
  for (const radial& r : next_sweep()) {
    EXPECT_EQ(0, r.pkt[1]) << r.index();
    EXPECT_EQ(BINS, utl_get_le16(r.pkt.data() + 4)) << "no WATCH without heavy returns";
  }
}

TEST_F(iosim_wx_fx, CommandedRangeTiltModeAndSectorChangeTheStatusAndTheReturns) {
  configure(BINS);
  fly_heading(315);
  start();
  run(500);
  // 80 NM: the core at 30 NM comes to 3/8 of the bins.
  command(0x80, 25, {32});
  std::vector<radial> sw = next_sweep();
  EXPECT_EQ(32, puts_of(STS).back().pkt[21]);
  ASSERT_FALSE(sw.empty());
  for (const radial& r : sw) {
    if (r.index() != 128) continue;
    const std::vector<uint8_t> lv = r.levels();
    const auto peak = std::max_element(lv.begin(), lv.end()) - lv.begin();
    EXPECT_NEAR(30.0, (peak + 0.5) * 80.0 / BINS, 1.0);
  }
  // Tilted up 15 degrees the beam passes over the top of the storm.
  const int16_t up = 2730;
  command(0x2, 20, {static_cast<uint8_t>(up & 0xFF), static_cast<uint8_t>(up >> 8)});
  sw = next_sweep();
  EXPECT_EQ(up, static_cast<int16_t>(utl_get_le16(puts_of(STS).back().pkt.data() + 16)));
  for (const radial& r : sw) EXPECT_EQ(0, r.pkt[1]) << r.index();
  // A 20-degree sector about a bearing 10 degrees right (1820 units): 28 radials either side of
  // the bearing's radial 156.
  command(0x4, 9, {0});
  command(0x8, 12, {0x1C, 0x07});
  sw = next_sweep();
  ASSERT_FALSE(sw.empty());
  for (const radial& r : sw) {
    EXPECT_GE(r.index(), 156 - 29);
    EXPECT_LE(r.index(), 156 + 29);
  }
  // Values outside their fields change nothing; standby sends status only.
  command(0x80, 25, {0});
  command(0x10, 24, {10});
  run(500);
  EXPECT_EQ(32, puts_of(STS).back().pkt[21]);
  EXPECT_EQ(IOSIM_WXR_WX, puts_of(STS).back().pkt[20]);
  command(0x10, 24, {IOSIM_WXR_STBY});
  run(500);
  kf::clear_sends();
  run(3000);
  EXPECT_EQ(IOSIM_WXR_STBY, puts_of(STS).back().pkt[20]);
  EXPECT_TRUE(puts_of(RADIAL).empty());
}

TEST_F(iosim_wx_fx, TheVerticalScanProfilesTheStormAlongTheBearingUpToItsTop) {
  configure(BINS);
  fly_heading(315);
  start();
  command(0x20, 10, {1});
  const std::vector<radial> sw = next_sweep();
  ASSERT_EQ(167u, sw.size());
  uint8_t level_at_horizon = 0, level_steep = 0;
  for (const radial& r : sw) {
    EXPECT_EQ(1, r.pkt[13]);
    if (r.index() == 83) level_at_horizon = r.pkt[1];
    if (r.index() == 166) level_steep = r.pkt[1];
  }
  EXPECT_EQ(4, level_at_horizon);
  EXPECT_EQ(0, level_steep) << "30 degrees up at 30 NM is far above the top";
}

TEST_F(iosim_wx_fx, AFailedRadarSendsNothingAndARepairedOneSweepsAgain) {
  configure(BINS);
  fly_heading(315);
  bytes fail(DEMO_FAIL_FLAGS, 1);
  fail[IOSIM_FAIL_WXR] = 0;
  kf::reg_set(DEMO_TAG_FAIL_FLAGS, fail);
  start();
  run(3000);
  EXPECT_TRUE(puts_of(STS).empty());
  EXPECT_TRUE(puts_of(RADIAL).empty());
  fail[IOSIM_FAIL_WXR] = 1;
  kf::reg_set(DEMO_TAG_FAIL_FLAGS, fail);
  bytes m(IOSIM_MSG_SIZE, 0);
  utl_put_le16(m.data(), 0x8010);
  utl_put_le32(m.data() + 4, DEMO_TAG_FAIL_FLAGS);
  kf::push_msg(IOSIM_TASK, m);
  kf::post(IOSIM_TASK, TSK_EVNT_MSG);
  kf::clear_sends();
  run(1000);
  EXPECT_EQ(4u, puts_of(STS).size());
  EXPECT_FALSE(puts_of(RADIAL).empty());
}

// The mosaic's rows as the map decodes them: each row's runs from the row index, adding up to
// its columns.
std::vector<std::vector<uint8_t>> mosaic_rows() {
  std::vector<std::vector<uint8_t>> rows;
  const uint8_t* d = nullptr;
  if (!iop_wyk12_wx_get_prod_data(0, &d)) return rows;
  const uint16_t cols = utl_get_le16(d + 18), n = utl_get_le16(d + 20);
  const uint32_t runs_at = iop_wyk12_wx_get_prod_blk(0, 0), index_at = runs_at + iop_wyk12_wx_get_prod_blk(0, 1);
  for (uint16_t r = 0; r < n; ++r) {
    const uint8_t* p = d + runs_at + utl_get_le32(d + index_at + 4 * r);
    std::vector<uint8_t> row;
    while (row.size() < cols) {
      const uint16_t len = utl_get_le16(p);
      if (len == 0) return {};
      row.insert(row.end(), len, p[2]);
      p += 3;
    }
    if (row.size() != cols) return {};
    rows.push_back(row);
  }
  return rows;
}

int32_t semis(double deg) { return static_cast<int32_t>(std::lround(deg * 2147483648.0 / 180.0)); }

TEST_F(iosim_wx_fx, TheDataLinkMosaicShowsTheStormCellAndIsIssuedAgainEveryFiveMinutes) {
  iop_wyk12_reset_mapping();
  fly_heading(90);
  start();
  run(100);
  EXPECT_EQ(1, iop_wyk12_wx_get_prod_state(0));
  EXPECT_EQ(1, iop_wyk12_wx_get_prod_byte2(0));   // valid
  EXPECT_EQ(1, iop_wyk12_wx_get_prod_byte16(0));  // enabled
  EXPECT_EQ(1, iop_wyk12_wx_get_prod_byte2(1));   // the coverage the mosaic needs
  const uint8_t* d = nullptr;
  ASSERT_TRUE(iop_wyk12_wx_get_prod_data(0, &d));
  // Centred on the cell 30 NM north-west of the start (echo 39 -95 315 55560 | GeodSolve).
  EXPECT_NEAR(semis(39.35298745), static_cast<int32_t>(utl_get_le32(d)), 2000);
  EXPECT_NEAR(semis(-95.45579295), static_cast<int32_t>(utl_get_le32(d + 4)), 2000);
  EXPECT_EQ(1000, utl_get_le16(d + 22));
  const std::vector<std::vector<uint8_t>> rows = mosaic_rows();
  ASSERT_EQ(24u, rows.size());
  EXPECT_EQ(7, rows[12][12]) << "the heaviest rain at the core";
  EXPECT_EQ(0, rows[0][0]);
  EXPECT_EQ(0, rows[23][23]);
  uint32_t rain = 0;
  for (const auto& r : rows)
    for (uint8_t c : r) {
      EXPECT_LE(c, 7);
      rain += c > 0;
    }
  EXPECT_GT(rain, 100u);
  EXPECT_LT(rain, 576u);
  // The time of issue: the simulated clock's minute, again 5 minutes later.
  const uint8_t minute = d[10];
  run(IOSIM_DLWX_MS - 1000);
  EXPECT_EQ(1u, iosim_state()->dlwx.issues);
  run(1000);
  EXPECT_EQ(2u, iosim_state()->dlwx.issues);
  EXPECT_EQ((minute + 5) % 60, d[10]);
  EXPECT_TRUE(kf::logs().empty());
}

TEST_F(iosim_wx_fx, AFailedDataLinkReceiverLeavesItsProductsNotValidUntilItIsRepaired) {
  iop_wyk12_reset_mapping();
  fly_heading(90);
  start();
  run(100);
  ASSERT_EQ(1, iop_wyk12_wx_get_prod_byte2(0));
  bytes fail(DEMO_FAIL_FLAGS, 1);
  const auto notice = [&] {
    kf::reg_set(DEMO_TAG_FAIL_FLAGS, fail);
    bytes m(IOSIM_MSG_SIZE, 0);
    utl_put_le16(m.data(), 0x8010);
    utl_put_le32(m.data() + 4, DEMO_TAG_FAIL_FLAGS);
    kf::push_msg(IOSIM_TASK, m);
    kf::post(IOSIM_TASK, TSK_EVNT_MSG);
  };
  fail[IOSIM_FAIL_DLWX] = 0;
  notice();
  run(100);
  EXPECT_EQ(0, iop_wyk12_wx_get_prod_byte2(0));
  EXPECT_EQ(0, iop_wyk12_wx_get_prod_byte2(1));
  EXPECT_EQ(24u, mosaic_rows().size()) << "the last mosaic stays";
  run(IOSIM_DLWX_MS);
  EXPECT_EQ(1u, iosim_state()->dlwx.issues);
  fail[IOSIM_FAIL_DLWX] = 1;
  notice();
  run(100);
  EXPECT_EQ(1, iop_wyk12_wx_get_prod_byte2(0));
  EXPECT_EQ(2u, iosim_state()->dlwx.issues);
}

}  // namespace
