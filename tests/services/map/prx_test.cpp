// The proximity task on the kernel test double, called as task 38: its region, the start and
// the 60-tick cycle, the terrain under the position, position jumps, the airport criteria, the
// user-waypoint removal, the NAV frequencies and refused or unknown requests.
#include <cmath>
#include <cstring>

#include "cdp_freq_intf.h"
#include "fake_fixture.h"
#include "prx.h"
#include "pvt_intf.h"
#include "tdb_state.h"
#include "tdb_write.h"
#include "utl_bytes.h"

namespace {

constexpr double DEG = M_PI / 180;

// Drives the task's functions directly, without its loop, so one prx_tick call is exactly one tick
// and every effect can be checked as soon as the call returns. SetUp stores the position before
// prx_init and prx_on_start because the first test expects the region to hold 39 N without a
// single tick.
class PrxTest : public FakeKernelTest {
 protected:
  void SetUp() override {
    FakeKernelTest::SetUp();
    kf::set_caller(38);
    kf::set_msg_size(38, 36);
    pvt_intf_init();
    put_posn(39.0, -95.0);
    prx_init();
    ASSERT_NE(prx_rgn, nullptr);
    prx_on_start();
  }
  // Takes degrees but stores two doubles in radians, latitude first, as 16 bytes of the registry.
  static void put_posn(double lat_deg, double lon_deg) {
    double p[2] = {lat_deg * DEG, lon_deg * DEG};
    kf::bytes b(16);
    memcpy(b.data(), p, 16);
    kf::reg_set(PVT_REG_POSN, b);
  }
  // Builds a 36-byte message: code in bytes 0 and 1, zeros in 2 and 3, payload from byte 4. A len
  // of 0 means header plus payload; any other value is passed as the length instead, so a test can
  // claim a message shorter than its contents.
  static void send(uint16_t code, const kf::bytes& payload, uint32_t len = 0) {
    uint8_t m[36] = {};
    utl_put_le16(m, code);
    for (size_t i = 0; i < payload.size() && 4 + i < sizeof m; ++i) m[4 + i] = payload[i];
    prx_serve(m, len ? len : 4 + static_cast<uint32_t>(payload.size()), 9, false);
  }
  // Reduces each report to text such as "prx_main 770", so whole sequences can be compared at
  // once.
  static std::vector<std::string> logged() {
    std::vector<std::string> v;
    for (const HWM_err_rprt_type& r : kf::logs()) v.push_back(rec_file(r) + " " + std::to_string(r.line_nmbr));
    return v;
  }
  // Plants values that all differ from the reset ones (count 0, radius 606, frequency 65535,
  // elevations 1e25), so that a reset, or its absence, shows in whichever field is checked.
  static void fill_lists() {
    for (prx_nrst_rec& l : prx_rgn->nrst_list) {
      l.count = 3;
      l.radius = 1000;
      l.id[0] = 7, l.id[1] = 8, l.id[2] = 9;
    }
    prx_rgn->tuned_navaid[0].freq = 110300;
    prx_rgn->leg_max_elev = prx_rgn->rte_max_elev = 5.f;
  }
};

TEST_F(PrxTest, RegionAndItsResetValues) {
  EXPECT_STREQ(prx_rgn_desc.path, "/shr_mem/prx_intf.shr");
  EXPECT_EQ(prx_rgn_desc.flags, 5);
  EXPECT_EQ(prx_rgn_desc.data_size, 0x57Cu);
  // Reads by byte offset instead of by field, so that a moved member fails here even if the code
  // still agrees with itself. The six lists of 128 bytes start at 200, 328 and so on up to 840.
  const uint8_t* b = reinterpret_cast<const uint8_t*>(prx_rgn);
  for (uint32_t l = 0; l < 6; ++l) {
    EXPECT_EQ(utl_get_le16(b + 200 + 128 * l), 0);
    EXPECT_EQ(utl_get_le16(b + 200 + 128 * l + 2), 606);
  }
  // Two records of 64 bytes, at 68 and 132.
  for (uint32_t n = 0; n < 2; ++n) {
    const uint8_t* r = b + 68 + 64 * n;
    EXPECT_EQ(utl_get_le32(r), 0x00FF00FFu);
    EXPECT_EQ(utl_get_le32(r + 8), 65535u);
    EXPECT_EQ(utl_get_le32(r + 44), 0x3FFFFu);
    EXPECT_EQ(utl_get_le32(r + 60), 0x3FFFFu);
    float two_pi;
    memcpy(&two_pi, r + 16, 4);
    EXPECT_FLOAT_EQ(two_pi, 6.2831855f);
  }
  EXPECT_EQ(utl_get_le32(b + 0), 0x69045951u);   // 1e25
  EXPECT_EQ(utl_get_le32(b + 12), 0x69045951u);
  EXPECT_NEAR(prx_rgn->posn[0], 39.0 * DEG, 1e-6);
  EXPECT_NEAR(prx_rgn->cos_lat, std::cos(39.0 * DEG), 1e-6);
  EXPECT_NEAR(prx_rgn->half_sin_lat, 0.5 * std::sin(39.0 * DEG), 1e-6);
}

TEST_F(PrxTest, TerrainUnderThePositionAtOffset1400) {
  // Terrain of 345 m around 39 N 95 W (30 arc-second samples).
  tdbgen::terrain_spec t;
  // One sample is 1/120 degree. The block is built as 120 samples rather than taken as a whole
  // degree, so it stays an exact multiple of the sample even if the division rounds down.
  const int32_t s = tdbgen::UNITS_PER_DEG / 120, blk = 120 * s;
  t.layers = {{{38 * tdbgen::UNITS_PER_DEG, -96 * tdbgen::UNITS_PER_DEG, 40 * tdbgen::UNITS_PER_DEG,
                -94 * tdbgen::UNITS_PER_DEG, static_cast<uint32_t>(blk), static_cast<uint32_t>(blk),
                static_cast<uint32_t>(s), static_cast<uint32_t>(s), 120, 120, 0}}};
  const auto db = tdbgen::write_terrain(t, [](int32_t, int32_t) { return 345; });
  kf::rgn_set(10, kf::bytes(db.begin(), db.end()));
  tdb_init();
  prx_tick();
  // Copied from the raw offset, since this place in the region is what the test pins; the field
  // name is used only further down.
  float at1400;
  memcpy(&at1400, reinterpret_cast<const uint8_t*>(prx_rgn) + 1400, 4);
  EXPECT_EQ(at1400, 345.f);
  // Outside the database: no value.
  put_posn(10.0, 10.0);
  prx_tick();
  EXPECT_EQ(prx_rgn->terr_elev, -32767.f);
  bool took37 = false;
  for (const auto& r : kf::smphr_reserves()) took37 |= r.n == 37;
  EXPECT_TRUE(took37);
}

TEST_F(PrxTest, TheCycleStartsWithTheListOfAllAirports) {
  // The countdown starts at 1, so the very first tick runs it out and reloads 60. It then falls to
  // 1 and reloads again, which makes a cycle exactly 60 ticks.
  EXPECT_EQ(prx_state()->countdown, 1);
  prx_tick();
  EXPECT_EQ(prx_state()->countdown, 60);
  EXPECT_EQ(prx_state()->phase, 4);
  EXPECT_EQ(prx_cycle_work(60), 5);
  // Work falls on every eighth count from 60 down to 4, with 12 and 4 sharing the same kind;
  // counts between, such as 59 and 53, give -1.
  const struct {
    int32_t countdown, work;
  } works[] = {{52, 0}, {44, 3}, {36, 2}, {28, 1}, {20, 4}, {12, 6}, {4, 6}, {59, -1}, {53, -1}};
  for (const auto& w : works) EXPECT_EQ(prx_cycle_work(w.countdown), w.work) << w.countdown;
  for (int i = 0; i < 60; ++i) prx_tick();
  EXPECT_EQ(prx_state()->countdown, 60);
}

TEST_F(PrxTest, ACriteriaChangeEmptiesTheAirportListAndItIsRebuiltOnTheNinthTick) {
  // The first tick brings the countdown to 60 and the other 19 to 41, well past 52, where the
  // airport list is built.
  for (int i = 0; i < 20; ++i) prx_tick();
  EXPECT_EQ(prx_rgn->apt_list_ready, 1);
  fill_lists();
  kf::bytes notice(4);
  utl_put_le32(notice.data(), 3026);
  // The notice carries the registry id of the criteria. Only list 0 may be emptied, and the
  // countdown of 1 makes the next tick open a new cycle.
  send(0, notice);
  EXPECT_EQ(prx_rgn->nrst_list[0].count, 0);
  EXPECT_EQ(prx_rgn->nrst_list[0].radius, 606);
  EXPECT_EQ(prx_rgn->nrst_list[1].count, 3);
  EXPECT_EQ(prx_rgn->apt_list_ready, 1);   // kept
  EXPECT_EQ(prx_state()->countdown, 1);

  prx_on_start();
  // Ticks 1 to 8 bring the countdown from 60 to 53; the ninth reaches 52, whose work is the
  // airport list.
  for (int i = 1; i <= 8; ++i) {
    prx_tick();
    EXPECT_EQ(prx_rgn->apt_list_ready, 0) << "tick " << i;
  }
  prx_tick();
  EXPECT_EQ(prx_state()->countdown, 52);
  EXPECT_EQ(prx_rgn->apt_list_ready, 1);
}

TEST_F(PrxTest, AJumpOfMoreThanFiveMilesEmptiesTheLists) {
  // One nautical mile as degrees of latitude, about 0.01666. The tests move north only, so no
  // longitude scaling enters the distance.
  const double nm_deg = 1852.0 / 6371008.8 / DEG;
  fill_lists();
  put_posn(39.0 + 4 * nm_deg, -95.0);
  send(0x8004, {1});
  EXPECT_EQ(prx_rgn->nrst_list[2].count, 3);
  EXPECT_EQ(prx_rgn->tuned_navaid[0].freq, 110300u);
  EXPECT_EQ(prx_rgn->leg_max_elev, 1e25f);
  EXPECT_EQ(prx_rgn->rte_max_elev, 1e25f);

  fill_lists();
  put_posn(39.0 + 6 * nm_deg, -95.0);
  send(0x8004, {0});   // no jump check asked
  EXPECT_EQ(prx_rgn->nrst_list[2].count, 3);
  // The jump is still found although two requests came before. It is 6 miles from the starting
  // position but only 2 from the point of the first request, so a request must not move the
  // position compared against.
  send(0x8004, {1});
  for (const prx_nrst_rec& l : prx_rgn->nrst_list) {
    EXPECT_EQ(l.count, 0);
    EXPECT_EQ(l.radius, 606);
  }
  EXPECT_EQ(prx_rgn->tuned_navaid[0].freq, 65535u);
  EXPECT_EQ(prx_rgn->apt_list_ready, 0);
}

TEST_F(PrxTest, RemovingAUserWaypointResetsTheRadius) {
  fill_lists();
  kf::bytes id(4);
  // Id 10 is not in the list: the entries stay, yet the radius is reset all the same.
  utl_put_le32(id.data(), 10);
  send(0x8009, id);
  const prx_nrst_rec& l = prx_rgn->nrst_list[4];
  EXPECT_EQ(l.count, 3);
  EXPECT_EQ(l.radius, 606);
  EXPECT_EQ(l.id[2], 9u);
  // Removing 8 from 7, 8, 9 closes the gap and keeps the order.
  utl_put_le32(id.data(), 8);
  send(0x8009, id);
  EXPECT_EQ(l.count, 2);
  EXPECT_EQ(l.id[0], 7u);
  EXPECT_EQ(l.id[1], 9u);
  EXPECT_EQ(prx_rgn->nrst_list[3].count, 3);
}

TEST_F(PrxTest, ANavFrequencyChangeResetsItsRecord) {
  prx_tick();
  EXPECT_EQ(prx_rgn->tuned_navaid[0].freq, cdp_freq_get_radio_freq(CDP_RADIO_NAV1, 1));
  EXPECT_EQ(prx_rgn->tuned_navaid[1].freq, cdp_freq_get_radio_freq(CDP_RADIO_NAV2, 1));
  kf::bytes f(4);
  utl_put_le32(f.data(), 113900);
  kf::reg_set(3034, f);   // the active frequency of NAV 1
  prx_tick();
  const uint8_t* r = reinterpret_cast<const uint8_t*>(&prx_rgn->tuned_navaid[0]);
  // The top byte is 1 here, where the reset record has 0.
  EXPECT_EQ(utl_get_le32(r), 0x01FF00FFu);
  EXPECT_EQ(prx_rgn->tuned_navaid[0].freq, 113900u);
  EXPECT_EQ(prx_rgn->tuned_navaid[0].wpt_id, 0x3FFFFu);
}

TEST_F(PrxTest, TheAirspaceSettingsAreReadFromTheRegistryWithTheirDefaults) {
  auto f32 = [](float v) {
    kf::bytes b(4);
    memcpy(b.data(), &v, 4);
    return b;
  };
  // None stored: 60.96 m and all groups off, written back.
  prx_start();
  EXPECT_EQ(prx_rgn->sua_alt_buffer, 60.96f);
  for (uint8_t c : prx_rgn->sua_alert_cfg) EXPECT_EQ(c, 0);
  EXPECT_EQ(kf::reg_get(3013), f32(60.96f));
  EXPECT_EQ(kf::reg_get(3021), kf::bytes{0});
  // Stored ones are taken; a change notice of one of them reloads them.
  kf::reg_set(3013, f32(121.92f));
  kf::reg_set(3016, {2});
  prx_rgn->sua_list.count = 3;
  kf::bytes notice(4);
  utl_put_le32(notice.data(), 3016);
  // The notice names 3016 alone, but the new buffer in 3013 is taken too: one notice reloads all
  // the settings. Group g is stored under 3014 + g, so 3016 is entry 2.
  send(1, notice);
  EXPECT_EQ(prx_rgn->sua_alt_buffer, 121.92f);
  EXPECT_EQ(prx_rgn->sua_alert_cfg[2], 2);
  EXPECT_EQ(prx_rgn->sua_list.count, 0);
  // A buffer outside 0..10000 m is replaced by the default and written back.
  kf::reg_set(3013, f32(20000.f));
  send(1, notice);
  EXPECT_EQ(prx_rgn->sua_alt_buffer, 60.96f);
  EXPECT_EQ(kf::reg_get(3013), f32(60.96f));
  EXPECT_EQ(prx_rgn->sua_alert_cfg[2], 2);
  // A write the registry refuses is logged; the settings stay in the region.
  kf::reg_del(3014);
  kf::reg_inject_write(3014, -5);
  send(1, notice);
  EXPECT_EQ(logged().back(), "prx_main 780");
  EXPECT_EQ(prx_rgn->sua_alert_cfg[2], 2);
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(PrxTest, RequestsOutOfRangeAreRefusedAndUnknownOnesLogged) {
  fill_lists();
  auto crit = [](uint8_t cls, float len) {
    kf::bytes b(8, 0);
    b[0] = cls;
    memcpy(b.data() + 4, &len, 4);
    return b;
  };
  const size_t before = kf::reg_writes().size();
  // Class 4 and lengths on both sides of 0 to 7620 are refused. NAN compares false with
  // everything, so a check written only as "below or above" would let it through.
  for (const kf::bytes& b : {crit(4, 100.f), crit(1, -1.f), crit(1, 7621.f), crit(1, NAN)}) send(0x8006, b);
  // Its values are valid; only the length, 4 of header and 2 of the 8 payload bytes, is wrong.
  send(0x8006, crit(1, 100.f), 6);   // shorter than its payload
  EXPECT_EQ(kf::reg_writes().size(), before);
  EXPECT_EQ(prx_rgn->nrst_list[0].count, 3);
  EXPECT_EQ(logged(), std::vector<std::string>(5, "prx_main 770"));

  // 7620 itself is accepted, so the upper limit is inclusive.
  send(0x8006, crit(2, 7620.f));
  EXPECT_EQ(kf::reg_get(3026), crit(2, 7620.f));
  EXPECT_EQ(prx_rgn->nrst_list[0].count, 0);
  EXPECT_EQ(prx_state()->countdown, 1);

  // The payload is the buffer as a float in bytes 0 to 3, then one byte for each of the eight
  // groups in 4 to 11.
  kf::bytes sua(12, 0);
  float buf = 10001.f;
  memcpy(sua.data(), &buf, 4);
  send(0x8007, sua);
  EXPECT_EQ(logged().back(), "prx_main 770");
  buf = 121.92f;
  memcpy(sua.data(), &buf, 4);
  sua[4] = 1;
  sua[11] = 2;
  send(0x8007, sua);
  EXPECT_EQ(prx_rgn->sua_alt_buffer, 121.92f);
  EXPECT_EQ(prx_rgn->sua_alert_cfg[0], 1);
  EXPECT_EQ(prx_rgn->sua_alert_cfg[7], 2);

  // Settings the registry does not take are a non-fatal report; they stay in the region.
  kf::reg_inject_write(3013, -5);
  buf = 30.f;
  memcpy(sua.data(), &buf, 4);
  send(0x8007, sua);
  EXPECT_EQ(logged().back(), "prx_main 780");
  EXPECT_EQ(prx_rgn->sua_alt_buffer, 30.f);
  kf::reg_inject_write(3026, -5);
  send(0x8006, crit(1, 50.f));
  EXPECT_EQ(logged().back(), "prx_main 780");
  EXPECT_EQ(prx_rgn->nrst_list[0].radius, 606);

  send(0x8010, {});
  EXPECT_EQ(logged().back(), "prx_main 761");
  EXPECT_TRUE(kf::kills().empty());
}

}  // namespace

namespace {

// The task's own loop on a task thread of the double.
class PrxLoop : public FakeKernelTest {
 protected:
  void SetUp() override {
    FakeKernelTest::SetUp();
    pvt_intf_init();
    prx_init();
    ASSERT_NE(prx_rgn, nullptr);
    kf::start_task(38, prx_main_task, 13, "PRX main", 36);
  }
  // Replaces the base fixture's TearDown, which is therefore not run for these tests.
  void TearDown() override { kf::reset(); }
};

TEST_F(PrxLoop, TheFirstEventMustStartTheTask) {
  // Event 0x1 is the tick; arriving before the start event 0x10, it ends the task.
  kf::post(38, 0x1);
  ASSERT_FALSE(kf::kills().empty());
  EXPECT_EQ(rec_file(kf::kills().back().rec) + " " + std::to_string(kf::kills().back().rec.line_nmbr), "prx_main 262");
}

TEST_F(PrxLoop, StartTicksAndQueuedMessages) {
  kf::post(38, 0x10);
  EXPECT_TRUE(kf::kills().empty());
  EXPECT_EQ(prx_rgn->nrst_list[4].radius, 606);
  kf::post(38, 0x1);
  EXPECT_EQ(prx_state()->countdown, 60);
  // A value other than 606, so that the removal message's reset can be seen.
  prx_rgn->nrst_list[4].radius = 100;
  kf::bytes m(36, 0);
  utl_put_le16(m.data(), 0x8009);
  utl_put_le32(m.data() + 4, 5);
  kf::push_msg_from(38, 9, m);
  utl_put_le16(m.data(), 0x8011);
  kf::push_msg_from(38, 9, m);
  // Two messages wait behind a single event, so the loop has to empty the queue rather than take
  // one message for each event.
  kf::post(38, 0x2);
  EXPECT_EQ(prx_rgn->nrst_list[4].radius, 606);
  ASSERT_FALSE(kf::logs().empty());
  EXPECT_EQ(rec_file(kf::logs().back()) + " " + std::to_string(kf::logs().back().line_nmbr), "prx_main 761");
  EXPECT_TRUE(kf::alive(38));
}

}  // namespace
