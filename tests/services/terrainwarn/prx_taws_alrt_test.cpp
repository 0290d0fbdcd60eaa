// The terrain-awareness alerts on the kernel test double: excessive descent rate, premature
// descent, negative climb rate, the 500-ft callout with its latch, the forward-looking corridor
// and the caution or warning of its points, the inhibited status, and the log lines in their
// chunks to the terminal task.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "adb_apt.h"
#include "adb_apt_img.h"
#include "adb_hdr.h"
#include "prx_taws_fixture.h"
#include "utl_posn.h"

namespace {

using taws_test::g_flta;
using taws_test::g_last_rq;
using taws_test::TawsTask;

constexpr float NM = 1851.989f;
constexpr double PT_PER_RAD = 1073741824.0 / M_PI;

class TawsAlrt : public TawsTask {
 protected:
  void SetUp() override {
    TawsTask::SetUp();
    start();
    s = prx_taws_state_get();
    s->status = TAWS_STS_AVAIL;
    s->taws_lvl = 2;
    s->phase = s->prev_phase = TAWS_PH_EN_ROUTE;
    s->posn[0] = 0.680678;
    s->posn[1] = -1.658063;
    s->gps_alt = 1000;
    s->speed = 61.7f;
    s->vel[0] = 0;
    s->vel[1] = 61.7f;
    s->radii[0] = s->radii[1] = 6378137.0f;
    s->hgt_abv_trn = 800;
    s->cycle_time = 20000;
    s->prev_time = 19000;
  }
  void descend(float rate) {
    s->filt_vs = s->raw_vs = -rate;
    s->dscnt_rate = rate;
    s->dscnd = rate >= 2.540005f;
  }
  // A point d metres north of the aircraft, h metres above sea level.
  void point(uint32_t list, uint32_t i, float d, int16_t h) {
    prx_taws_pt& p = g_flta[list].pts[i];
    p.lat = static_cast<int32_t>((s->posn[0] + d / 6378137.0) * PT_PER_RAD);
    p.lon = static_cast<int32_t>(s->posn[1] * PT_PER_RAD);
    p.elev = h;
    if (g_flta[list].cnt <= static_cast<int16_t>(i)) g_flta[list].cnt = static_cast<int16_t>(i + 1);
  }
  static uint8_t region_alert() { return rgn()[TAWS_ALERT]; }
  // The 0x8022 chunks to the terminal task joined, from the first at index from.
  static std::string terminal_text(size_t from = 0) {
    std::string t;
    size_t n = 0;
    for (const kf::sent& m : kf::sends()) {
      if (m.to != 29 || m.op() != 0x8022 || n++ < from) continue;
      const uint32_t len = m.u32(4);
      EXPECT_LE(len, 100u);
      EXPECT_EQ(m.data.size() >= 108 ? m.data[107] : 1, 0);
      t.append(reinterpret_cast<const char*>(m.data.data() + 8), strnlen(reinterpret_cast<const char*>(m.data.data() + 8), 99));
    }
    return t;
  }
  static void put_aural_tables() {
    kf::bytes slots(256, 0);
    for (uint32_t n = 0; n < 50; ++n) slots[2 * n] = slots[2 * n + 1] = static_cast<uint8_t>(n + 10);
    kf::reg_set(6208, kf::bytes(128 * 80, 0));
    kf::reg_set(6209, slots);
  }
  static size_t aural_plays() {
    size_t n = 0;
    for (const kf::sent& m : kf::sends()) n += m.op() == 0x801D && m.to == 26 && m.data[5] == 0;
    return n;
  }
  prx_taws_state* s = nullptr;
};

TEST_F(TawsAlrt, ExcessiveDescentRateByHeightAboveTerrain) {
  const struct {
    float rate, hgt;
    uint8_t want;
  } cases[] = {
      {15.24f, 304.8f, TAWS_AL_EDRW}, {15.24f, 518.0f, TAWS_AL_EDRC}, {15.24f, 600.0f, TAWS_AL_NONE},
      {30.0f, 800.0f, TAWS_AL_EDRW},  {8.0f, 50.0f, TAWS_AL_EDRW},     {6.0f, 10.0f, TAWS_AL_NONE},
  };
  for (const auto& c : cases) {
    descend(c.rate);
    s->hgt_abv_trn = c.hgt;
    EXPECT_EQ(prx_taws_edr(), c.want) << c.rate << " " << c.hgt;
  }
  // Through the alerting tail, published in the region.
  descend(15.24f);
  s->hgt_abv_trn = 304.8f;
  prx_taws_alerts();
  EXPECT_EQ(s->alert, TAWS_AL_EDRW);
  s->taws_lvl = 1;   // the descent-rate alerts need level 2
  prx_taws_alerts();
  EXPECT_EQ(s->alert, TAWS_AL_NONE);
}

TEST_F(TawsAlrt, PrematureDescentBelowTheLineToTheDestination) {
  const struct {
    float dist, hgt;
    uint8_t want;
  } cases[] = {
      {3 * NM, 79.0f, TAWS_AL_PDA},   {3 * NM, 80.0f, TAWS_AL_NONE},   {10 * NM, 128.0f, TAWS_AL_PDA},
      {10 * NM, 129.5f, TAWS_AL_NONE}, {15.1f * NM, 10.0f, TAWS_AL_NONE}, {0.4f * NM, 10.0f, TAWS_AL_NONE},
      {6 * NM, 100.0f, TAWS_AL_PDA},  {2 * NM, -5.0f, TAWS_AL_PDA},
  };
  for (const auto& c : cases) {
    s->dist_to_dest = c.dist;
    s->hgt_abv_dest = c.hgt;
    EXPECT_EQ(prx_taws_pda(), c.want) << c.dist / NM << " NM " << c.hgt;
  }
  s->hgt_abv_dest = TAWS_INVALID_F;
  EXPECT_EQ(prx_taws_pda(), TAWS_AL_NONE);
  // Only in arrival and approach.
  s->dist_to_dest = 3 * NM;
  s->hgt_abv_dest = 50;
  prx_taws_alerts();
  EXPECT_EQ(s->alert, TAWS_AL_NONE);
  s->phase = s->prev_phase = TAWS_PH_ARRIVAL;
  s->next_pass = 0;
  prx_taws_alerts();
  EXPECT_EQ(s->alert, TAWS_AL_PDA);
}

TEST_F(TawsAlrt, NegativeClimbRateInTheDepartureUntilItIsOver) {
  s->phase = s->prev_phase = TAWS_PH_DEPARTURE;
  s->hgt_abv_trn = 91.0f;
  descend(3.05f);
  prx_taws_alerts();
  EXPECT_EQ(s->alert, TAWS_AL_NCR);
  s->dep_over = true;
  prx_taws_alerts();
  EXPECT_EQ(s->alert, TAWS_AL_NONE);
  // The altitude lost since the highest point alone.
  s->dep_over = false;
  descend(0.0f);
  s->alt_loss = 22.0f;
  EXPECT_EQ(prx_taws_ncr(), TAWS_AL_NCR);
  s->alt_loss = 5.0f;
  EXPECT_EQ(prx_taws_ncr(), TAWS_AL_NONE);   // 91 m is above 5 x 10.83 - 17.8
  s->hgt_abv_trn = 30.0f;
  EXPECT_EQ(prx_taws_ncr(), TAWS_AL_NCR);
}

TEST_F(TawsAlrt, TheFiveHundredFootCalloutPlaysOnceUntilTheHeightRoseAboveSixHundredSeventyFive) {
  put_aural_tables();
  kf::hsdb_set_online(0x104);   // primary display 1 offline: the multi-function display speaks
  s->phase = s->prev_phase = TAWS_PH_APPROACH;
  s->dist_to_dest = 0.3f * NM;
  s->log_enbl = 1;
  const float heights[] = {210, 170, 152, 140, 100, 160, 206, 150, 120};
  const size_t plays_after[] = {0, 0, 1, 1, 1, 1, 1, 2, 2};
  kf::clear_sends();
  for (size_t i = 0; i < sizeof heights / sizeof heights[0]; ++i) {
    s->hgt_abv_dest = heights[i];
    prx_taws_alerts();
    EXPECT_EQ(aural_plays(), plays_after[i]) << heights[i];
  }
  const std::string text = terminal_text();
  EXPECT_NE(text.find("\tDFC ALERT\tPhase\tAPPROACH\t"), std::string::npos) << text;
  EXPECT_EQ(text.rfind("TAWS:\t", 0), 0u);
}

TEST_F(TawsAlrt, LevelFlightEnRouteLooksSixtySecondsAheadWithTwoMilesEachSide) {
  prx_taws_flta_rqst rq{};
  int16_t floor_ofst = 0;
  const float x = prx_taws_flta_clr();
  EXPECT_FLOAT_EQ(x, 213.362595f);
  prx_taws_flta_req(&rq, &floor_ofst, x);
  EXPECT_FLOAT_EQ(rq.dist, 3703.978f);
  EXPECT_FLOAT_EQ(rq.half_width, 3703.978f);
  EXPECT_FLOAT_EQ(rq.floor_start, 1000 - x);
  EXPECT_FLOAT_EQ(rq.floor_end, 1000 - x);
  EXPECT_NEAR((rq.proj[0] - rq.posn[0]) / 341780768.0 * 6378137.0, 60 * 61.7, 1.0);
  EXPECT_NEAR(rq.proj[1], rq.posn[1], 64);   // due north, within the float rounding of the longitude
  EXPECT_NEAR(rq.left[1] / 341780768.0 * 6378137.0, -3703.978, 1.0);   // north-bound: left is west
  EXPECT_EQ(floor_ofst, 304 - 213);
  EXPECT_FLOAT_EQ(f32_at(TAWS_FLTA_END_CLR), x);
  EXPECT_FLOAT_EQ(f32_at(TAWS_FLTA_START_CLR), x);
  // Descending the clearance grows with the square of the vertical speed.
  descend(5.0f);
  EXPECT_FLOAT_EQ(prx_taws_flta_clr(), 152.401855f + 25.0f / 9.80665f);
}

TEST_F(TawsAlrt, ATerrainPointFiftyMetresAboveIsACautionAtOneMileAndAWarningAtFifteenHundredMetres) {
  point(0, 0, 1852.0f, 1050);
  point(0, 1, 1500.0f, 1050);
  point(0, 2, 3000.0f, 800);   // well below: no alert
  point(1, 0, 1500.0f, 1050);  // an obstacle
  s->log_enbl = 1;
  prx_taws_flta(TAWS_AL_NONE);
  // A line for each alerting point: 1852 m ahead 30 s away, 50 m (164 ft) above, no landing zone.
  const std::string t = terminal_text();
  EXPECT_NE(t.find("\tTRN FLTA\t0\tLat\t"), std::string::npos) << t;
  EXPECT_NE(t.find("\tAlert\tITIC\tHght Above Trn(ft)\t164.0"), std::string::npos) << t;
  EXPECT_NE(t.find("\tTime 2 Trn\t30."), std::string::npos) << t;
  EXPECT_NE(t.find("\tClearance,curr(ft)\t-164.0"), std::string::npos) << t;
  EXPECT_NE(t.find("\tTRN FLTA\t1\t"), std::string::npos) << t;
  EXPECT_NE(t.find("\tOBS FLTA\t0\t"), std::string::npos) << t;
  EXPECT_EQ(t.find("\tTRN FLTA\t2\t"), std::string::npos) << "no line for a point without alert";
  EXPECT_EQ(t.find("WITHIN-LZ"), std::string::npos);
  const uint8_t* r = rgn();
  EXPECT_EQ(utl_get_le16(r + TAWS_TRN_CNT), 2);
  EXPECT_EQ(r[TAWS_TRN_ALRT], TAWS_AL_ITIC);
  EXPECT_EQ(r[TAWS_TRN_ALRT + 1], TAWS_AL_ITIW);
  EXPECT_EQ(static_cast<int32_t>(utl_get_le32(r + TAWS_TRN_PTS + 10)), g_flta[0].pts[1].lat);
  EXPECT_EQ(static_cast<int16_t>(utl_get_le16(r + TAWS_TRN_PTS + 8)), 1050);
  EXPECT_EQ(utl_get_le16(r + TAWS_OBS_CNT), 1);
  EXPECT_EQ(r[TAWS_OBS_ALRT], TAWS_AL_IOIW);
  EXPECT_EQ(r[TAWS_WITHIN_LZ], 0);
}

TEST_F(TawsAlrt, ALowClearancePointNearARunwayOfACandidateAirportIsNoAlert) {
  // An airport 3 km north with a north-south runway of 3000 m from 1.5 km to 4.5 km north.
  adbt::apt_db d;
  int32_t sc[2];
  geo_posn_rad_to_scir(sc, s->posn[0] + 3000 / 6378137.0, s->posn[1]);
  const uint32_t apt = d.airport(sc[0], sc[1], 800);
  adbt::rnwy rw;
  rw.len_ft = 9843;
  rw.wid_ft = 150;
  rw.ends = adbt::rnwy_ends(0, -1258, 0, 1258, 0, 0);
  d.detail(apt, {{ADB_LIST_RNWY, adbt::rnwy_list({rw}, d.sizes)}});
  kf::rgn_set(ADB_RGN, d.done());
  adb_init_hdr_cache();
  adb_hdr_start();
  adb_rnwy_ends e{};
  ASSERT_TRUE(adb_apt_get_rnwy_ends(apt, 0, &e));

  s->phase = s->prev_phase = TAWS_PH_ARRIVAL;
  s->nrst_dist = 3000;
  s->cand_cnt = 1;
  s->cand[0].id = apt;
  s->cand[0].dist = 3000;
  point(0, 0, 1600.0f, 950);   // on the runway, 50 m below: a reduced-clearance caution there
  // 500 m north and 1600 m east of the runway's line: beside the landing zone.
  prx_taws_pt& beside = g_flta[0].pts[1];
  beside.lat = static_cast<int32_t>((s->posn[0] + 500 / 6378137.0) * PT_PER_RAD);
  beside.lon = static_cast<int32_t>((s->posn[1] + 1600 / (6378137.0 * std::cos(s->posn[0]))) * PT_PER_RAD);
  beside.elev = 950;
  g_flta[0].cnt = 2;
  s->log_enbl = 1;
  kf::clear_sends();
  prx_taws_flta(TAWS_AL_NONE);
  // The suppressed point is logged in the landing zone with its airport and runway ends; the
  // next one's own test finds none.
  const std::string t = terminal_text();
  EXPECT_NE(t.find("\tTRN WITHIN-LZ\t0\t"), std::string::npos) << t;
  EXPECT_NE(t.find("\tAlert\tNO TAWS\t"), std::string::npos) << t;
  EXPECT_NE(t.find("\tWithin Apt\t"), std::string::npos) << t;
  EXPECT_NE(t.find("\tTRN FLTA\t1\t"), std::string::npos) << t;
  EXPECT_NE(t.find("\tAlert\tRTCC\t"), std::string::npos) << t;
  s->log_enbl = 0;
  const uint8_t* r = rgn();
  ASSERT_EQ(utl_get_le16(r + TAWS_TRN_CNT), 1);
  EXPECT_EQ(r[TAWS_TRN_ALRT], TAWS_AL_RTCC);
  EXPECT_EQ(static_cast<int32_t>(utl_get_le32(r + TAWS_TRN_PTS)), beside.lat);
  EXPECT_EQ(r[TAWS_WITHIN_LZ], 1);
  // En route the landing zone does not count.
  s->phase = s->prev_phase = TAWS_PH_EN_ROUTE;
  prx_taws_flta(TAWS_AL_NONE);
  EXPECT_EQ(utl_get_le16(rgn() + TAWS_TRN_CNT), 2);
  EXPECT_EQ(rgn()[TAWS_WITHIN_LZ], 0);
}

TEST_F(TawsAlrt, AFullListIsCutToItsFirstTenAlertingPoints) {
  for (uint32_t i = 0; i < TAWS_FLTA_PTS; ++i) point(0, i, 1000.0f + 10 * i, static_cast<int16_t>(1100 + i));
  prx_taws_flta(TAWS_AL_NONE);
  EXPECT_EQ(utl_get_le16(rgn() + TAWS_TRN_CNT), 10);
  EXPECT_EQ(static_cast<int16_t>(utl_get_le16(rgn() + TAWS_TRN_PTS + 90 + 8)), 1109);
}

TEST_F(TawsAlrt, InhibitedClearsTheListsAndThePrematureDescentButKeepsTheDescentAlerts) {
  point(0, 0, 1500.0f, 1050);
  prx_taws_alerts();
  EXPECT_EQ(utl_get_le16(rgn() + TAWS_TRN_CNT), 1);
  s->status = TAWS_STS_INHIBITED;
  s->alert = TAWS_AL_PDA;
  s->phase = s->prev_phase = TAWS_PH_ARRIVAL;
  s->dist_to_dest = 3 * NM;
  s->hgt_abv_dest = 50;
  s->next_pass = 0;
  prx_taws_alerts();
  EXPECT_EQ(utl_get_le16(rgn() + TAWS_TRN_CNT), 0);
  EXPECT_EQ(utl_get_le16(rgn() + TAWS_OBS_CNT), 0);
  EXPECT_EQ(s->alert, TAWS_AL_NONE);
  descend(15.24f);
  s->hgt_abv_trn = 304.8f;
  prx_taws_alerts();
  EXPECT_EQ(s->alert, TAWS_AL_EDRW);
  descend(3.05f);
  s->phase = s->prev_phase = TAWS_PH_DEPARTURE;
  s->hgt_abv_trn = 91.0f;
  prx_taws_alerts();
  EXPECT_EQ(s->alert, TAWS_AL_NCR);
}

TEST_F(TawsAlrt, ASteadyFlightSkipsThePassForThreeSecondsAndAPublishedPdaStays) {
  s->phase = s->prev_phase = TAWS_PH_ARRIVAL;
  s->dist_to_dest = 3 * NM;
  s->hgt_abv_dest = 50;
  prx_taws_alerts();
  EXPECT_EQ(s->alert, TAWS_AL_PDA);
  point(0, 0, 1500.0f, 1050);   // appears, but the next pass is 3 s away
  s->hgt_abv_dest = 200;        // no longer a premature descent, but no pass runs
  s->cycle_time += 1000;
  prx_taws_alerts();
  EXPECT_EQ(s->alert, TAWS_AL_PDA);
  EXPECT_EQ(utl_get_le16(rgn() + TAWS_TRN_CNT), 0);
  s->gps_alt += 20;   // more than 15 m: a pass at once
  prx_taws_alerts();
  EXPECT_EQ(s->alert, TAWS_AL_NONE);
  EXPECT_EQ(utl_get_le16(rgn() + TAWS_TRN_CNT), 1);
}

TEST_F(TawsAlrt, AlertLinesGoToTheTerminalInChunksOfNinetyNineCharacters) {
  s->log_enbl = 1;
  descend(15.24f);
  s->hgt_abv_trn = 304.8f;
  kf::clear_sends();
  prx_taws_alerts();
  const std::string text = terminal_text();
  EXPECT_EQ(text.rfind("TAWS:\t", 0), 0u) << text;
  EXPECT_NE(text.find("\tALERT\tPhase\tENROUTE\tLat\t0.680678\t"), std::string::npos) << text;
  EXPECT_NE(text.find("\tAlert\tEDRW\t"), std::string::npos) << text;
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  size_t chunks = 0;
  for (const kf::sent& m : kf::sends()) {
    if (m.to != 29) continue;
    EXPECT_EQ(m.data.size(), 108u);   // the message's header and its 100 text bytes go out
    ++chunks;
  }
  EXPECT_EQ(chunks, (text.size() + 98) / 99);
  // Nothing while logging is off.
  s->log_enbl = 0;
  kf::clear_sends();
  prx_taws_alerts();
  EXPECT_TRUE(terminal_text().empty());
}

TEST_F(TawsAlrt, AUnitOtherThanTheThreeDisplaysHasNoLogChannel) {
  const uint32_t lru = 8;
  kf::var_set(35, &lru, 4);
  const size_t logs = kf::logs().size();
  prx_taws_log_init();
  EXPECT_TRUE(kf::kills().empty());
  ASSERT_EQ(kf::logs().size(), logs + 1);
  EXPECT_EQ(rec_file(kf::logs().back()), "iop_taws_log_intf");
  EXPECT_EQ(kf::logs().back().line_nmbr, 127u);
  s->log_enbl = 1;
  kf::clear_sends();
  iop_taws_log_line("12:00:00\tdprtr_h_abv(ft)\t1.0");
  EXPECT_TRUE(kf::sends().empty());
}

}  // namespace
