// The airport cache of terrain awareness on the kernel test double: the destination and the near
// candidates cached with their runways, the nearest threshold of them all, the destination's
// runway end with the over-the-runway rule, the heights and distance to the destination that
// follow its threshold, the go-around from the remembered threshold, and the flight plan's
// destination taken when the aircraft flies its leg close to it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "adb_apt.h"
#include "adb_apt_img.h"
#include "adb_hdr.h"
#include "adb_wpt.h"
#include "nav_intf.h"
#include "prx_taws_fixture.h"
#include "rte_store.h"
#include "utl_bytes.h"
#include "utl_posn.h"

namespace {

using taws_test::TawsTask;

constexpr float NM = 1851.989f;
constexpr double LAT0 = 0.680678, LON0 = -1.658063;

class TawsRnwy : public TawsTask {
 protected:
  void SetUp() override {
    TawsTask::SetUp();
    start();
    s = prx_taws_state_get();
    s->posn[0] = LAT0;
    s->posn[1] = LON0;
    s->gps_alt = 1000;
    // Airport A 3 km north with a north-south runway from 1.5 km to 4.5 km north; airport B
    // 2 km south and airport C 8 NM south, neither with runways.
    adbt::apt_db d;
    apt_a = d.airport(scir_north(3000)[0], scir_north(3000)[1], 800);
    apt_b = d.airport(scir_north(-2000)[0], scir_north(-2000)[1], 300);
    apt_c = d.airport(scir_north(-8 * NM)[0], scir_north(-8 * NM)[1], 300);
    adbt::rnwy rw;
    rw.len_ft = len_ft_;
    rw.wid_ft = 150;
    rw.ends = adbt::rnwy_ends(0, static_cast<int16_t>(-half_), 0, half_, 0, 0);
    d.detail(apt_a, {{ADB_LIST_RNWY, adbt::rnwy_list({rw}, d.sizes)}});
    kf::rgn_set(ADB_RGN, d.done());
    adb_init_hdr_cache();
    adb_hdr_start();
    ASSERT_TRUE(adb_apt_get_rnwy_ends(apt_a, 0, &ends));
    // The flights below come from the south: its southern end is the approach end.
    south = ends.near_lat < ends.far_lat ? 0 : 1;
    south_elev = south ? ends.far_elev : ends.near_elev;
    north_elev = south ? ends.near_elev : ends.far_elev;
  }
  static const int32_t* scir_north(double m) {
    static int32_t sc[2];
    geo_posn_rad_to_scir(sc, LAT0 + m / 6378137.0, LON0);
    return sc;
  }
  void at_north(double m) { s->posn[0] = LAT0 + m / 6378137.0; }
  // The destination A with the candidates B, A and C, nearest first.
  void candidates() {
    s->dest_apt = apt_a;
    s->cand_cnt = 3;
    s->cand[0] = {apt_b, 2000};
    s->cand[1] = {apt_a, 3000};
    s->cand[2] = {apt_c, 8 * NM};
  }
  const prx_taws_apt_rec* cached(uint32_t id) const {
    for (const prx_taws_apt_rec& r : s->apt_cache)
      if (r.valid && r.id == id) return &r;
    return nullptr;
  }

  // Airport A's runway: its length and half of it in the ends' units (128 semicircles).
  uint32_t len_ft_ = 9843;
  int16_t half_ = 1258;
  prx_taws_state* s = nullptr;
  uint32_t apt_a = 0, apt_b = 0, apt_c = 0;
  adb_rnwy_ends ends{};
  uint8_t south = 0;
  float south_elev = 0, north_elev = 0;
};

TEST_F(TawsRnwy, TheDestinationAndTheNearCandidatesAreCachedWithTheirRunwaysAndTheNearestThresholdFound) {
  candidates();
  prx_taws_select_rnwy();
  const prx_taws_apt_rec* a = cached(apt_a);
  const prx_taws_apt_rec* b = cached(apt_b);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(cached(apt_c), nullptr) << "8 NM out is past the cache's 5 NM";
  EXPECT_TRUE(a->loaded);
  EXPECT_EQ(a->rnwy_cnt, 1);
  EXPECT_EQ(b->rnwy_cnt, 0);
  // The runway's southern end at 1.5 km is nearer than airport B at 2 km.
  EXPECT_NEAR(s->nrst_thr_dist, 1500.0f, 5.0f);
  EXPECT_EQ(s->dest_rnwy, adb_rnwy_make_id(apt_a, 0, south));
  EXPECT_NEAR(s->thr_dist, 1500.0f, 5.0f);
  EXPECT_FLOAT_EQ(s->thr_hgt, 1000.0f - south_elev);
  EXPECT_FALSE(s->over_dest_rnwy);
  // South of airport B the airport itself, without runways, is the nearest threshold.
  at_north(-1900);
  prx_taws_select_rnwy();
  EXPECT_NEAR(s->nrst_thr_dist, 100.0f, 2.0f);
  EXPECT_NEAR(s->thr_dist, 3400.0f, 5.0f) << "the destination's own end stays its threshold";
  // A second pass keeps the records without reloading them.
  const int32_t cnt = cached(apt_a)->rnwy_cnt;
  prx_taws_select_rnwy();
  EXPECT_EQ(cached(apt_a)->rnwy_cnt, cnt);
}

TEST_F(TawsRnwy, OverTheRunwayTheFarEndIsTheThresholdWhileTheApproachEndIsRemembered) {
  candidates();
  const struct {
    const char* what;
    double north;
    bool far_end;
    bool over;
  } steps[] = {
      {"short final", 1000, false, false},
      {"before the middle", 2900, false, false},
      {"past the middle: 1.4 km to the far end, within half the length + 10 m", 3100, true, true},
      {"near the far end", 4400, true, true},
  };
  const uint8_t north_end = south ^ 1;
  for (const auto& c : steps) {
    at_north(c.north);
    prx_taws_select_rnwy();
    EXPECT_EQ(s->dest_rnwy, adb_rnwy_make_id(apt_a, 0, c.far_end ? north_end : south)) << c.what;
    EXPECT_EQ(s->over_dest_rnwy, c.over) << c.what;
    EXPECT_EQ(s->kept_end, south) << c.what;
  }
  EXPECT_FLOAT_EQ(s->thr_hgt, 1000.0f - north_elev);
  // Arriving at the far end first: that end is the one remembered, and nothing is over.
  s->rnwy_kept = false;
  at_north(5000);
  prx_taws_select_rnwy();
  EXPECT_EQ(s->dest_rnwy, adb_rnwy_make_id(apt_a, 0, north_end));
  EXPECT_FALSE(s->over_dest_rnwy);
  EXPECT_EQ(s->kept_end, north_end);
}

// Airport A with a 4 km runway from 1 km to 5 km north: in its middle both ends are more than a
// mile away.
class TawsLongRnwy : public TawsRnwy {
 protected:
  TawsLongRnwy() {
    len_ft_ = 13123;
    half_ = 1675;
  }
};

TEST_F(TawsLongRnwy, InApproachBelow125FeetOverTheDestinationRunwayIsOnTheGround) {
  candidates();
  s->prev_phase = TAWS_PH_APPROACH;
  at_north(500);   // short final: the southern end is remembered
  prx_taws_select_rnwy();
  const struct {
    const char* what;
    double north;
    float hgt;
    bool ground;
  } steps[] = {
      {"before the middle, 1.9 km past the approach end", 2900, 30.0f, false},
      {"past the middle at 130 ft", 3100, 39.6f, false},
      {"past the middle at 100 ft: over the runway, 1.9 km to the far end", 3100, 30.5f, true},
  };
  for (const auto& c : steps) {
    at_north(c.north);
    prx_taws_select_rnwy();
    s->dist_to_dest = s->thr_dist;
    ASSERT_GT(s->dist_to_dest, NM) << c.what;
    s->hgt_abv_trn = c.hgt;
    s->on_ground = false;
    s->low_slow_ms = 0;
    prx_taws_detect_ground();
    EXPECT_EQ(s->on_ground, c.ground) << c.what;
  }
}

TEST_F(TawsRnwy, WithoutADestinationOrWithoutItsRunwaysThereIsNoThreshold) {
  candidates();
  prx_taws_select_rnwy();
  ASSERT_TRUE(s->rnwy_kept);
  s->dest_apt = TAWS_NO_ID;
  prx_taws_select_rnwy();
  EXPECT_GE(s->thr_dist, 1e24f);
  EXPECT_FALSE(s->rnwy_kept);
  EXPECT_NEAR(s->nrst_thr_dist, 1500.0f, 5.0f) << "candidate A's runway still counts";
  s->dest_apt = apt_b;   // an airport without runways
  prx_taws_select_rnwy();
  EXPECT_GE(s->thr_dist, 1e24f);
  EXPECT_EQ(s->dest_rnwy, TAWS_NO_ID);
}

TEST_F(TawsRnwy, TheHeightAndDistanceToTheDestinationFollowItsThreshold) {
  // On approach, A is the nearest airport within a mile: it stays the destination.
  s->phase = s->prev_phase = TAWS_PH_APPROACH;
  s->dest_apt = apt_a;
  s->nrst_apt = apt_a;
  s->nrst_dist = 1000;
  at_north(1000);
  s->gps_alt = 300;
  prx_taws_select_dest();
  EXPECT_EQ(utl_get_le32(rgn() + TAWS_DEST_APT), apt_a);
  EXPECT_EQ(utl_get_le32(rgn() + TAWS_DEST_RNWY), adb_rnwy_make_id(apt_a, 0, south));
  EXPECT_NEAR(f32_at(TAWS_DIST_TO_DEST), 500.0f, 5.0f);
  EXPECT_FLOAT_EQ(f32_at(TAWS_HGT_ABV_DEST), 300.0f - south_elev);
  EXPECT_FLOAT_EQ(f32_at(TAWS_HGT_ABV_DEST_APT), 300.0f - adb_apt_get_elev(apt_a));
}

TEST_F(TawsRnwy, AGoAroundDepartsFromTheRememberedThresholdAndItsElevation) {
  s->phase = s->prev_phase = TAWS_PH_APPROACH;
  s->prev_dest = apt_a;
  s->dest_apt = apt_b;
  s->went_outside = true;
  s->dist_to_dest = 20 * NM;
  s->hgt_abv_dest = 1500;
  s->nrst_dist = TAWS_INVALID_F;
  s->hgt_abv_trn = 400;
  s->thr_remembered = true;
  s->rem_thr_posn[0] = 0.6807f;
  s->rem_thr_posn[1] = -1.6580f;
  s->rem_dest_elev = 245.0f;
  prx_taws_update_phase();
  EXPECT_EQ(rgn()[TAWS_PHASE], TAWS_PH_DEPARTURE);
  EXPECT_FLOAT_EQ(s->dep_ref_elev, 245.0f);
  EXPECT_FLOAT_EQ(s->dep_posn[0], 0.6807f);
  EXPECT_FLOAT_EQ(s->hgt_abv_dep, 1000.0f - 245.0f);
}

TEST_F(TawsRnwy, FlyingTheFlightPlansLastLegWithinTwoMilesOfItsAirportMakesItTheDestination) {
  rte_store store;
  store.route(0, {apt_b, apt_a});
  uint8_t* d = kf::nav_build_region();
  kf::put_u8(d, NAV_OFS_CHG, 1);
  kf::put_u8(d, NAV_OFS_RTE_STATE, 1);
  kf::put_u8(d, NAV_OFS_LEG_CNT, 2);
  kf::put_u8(d, NAV_OFS_ACTV_LEG, 1);
  kf::put_u32(d, NAV_OFS_TO_WPT, apt_a);
  kf::put_u32(d, NAV_OFS_DEST_ID, apt_a);
  kf::put_f32(d, uint32_t{NAV_OFS_LEGS} + NAV_LEG_SIZE + NAV_LEG_OFS_LEN, 5000.0f);
  kf::put_f32(d, NAV_OFS_ATK, 2000.0f);
  kf::put_f32(d, NAV_OFS_XTK, 1.5f * NM);
  kf::put_u32(d, NAV_OFS_ATK_TS, kf::ms());
  float len = 0;
  ASSERT_TRUE(nav_intf_get_leg_dist(1, &len));
  EXPECT_FLOAT_EQ(len, 5000.0f);
  EXPECT_EQ(nav_intf_get_dest_id(), apt_a);

  s->phase = s->prev_phase = TAWS_PH_EN_ROUTE;
  prx_taws_select_dest();
  EXPECT_EQ(s->dest_apt, apt_a);
  EXPECT_EQ(utl_get_le32(rgn() + TAWS_DEST_APT), apt_a);
  EXPECT_NEAR(s->dest_dist, 3000.0f, 5.0f);
  EXPECT_FLOAT_EQ(s->hgt_abv_dest_apt, 1000.0f - adb_apt_get_elev(apt_a));
  // 3 NM out the flight plan's destination does not count, and no airport lies ahead.
  kf::put_f32(d, NAV_OFS_XTK, 3.0f * NM);
  prx_taws_select_dest();
  EXPECT_EQ(s->dest_apt, TAWS_NO_ID);
  // Past the leg's end (the along-track distance beyond its length) neither.
  kf::put_f32(d, NAV_OFS_XTK, 1.5f * NM);
  kf::put_f32(d, NAV_OFS_ATK, 6000.0f);
  prx_taws_select_dest();
  EXPECT_EQ(s->dest_apt, TAWS_NO_ID);
}

// The text of the 0x8022 chunks to the terminal task, joined.
std::string terminal_text() {
  std::string t;
  for (const kf::sent& m : kf::sends())
    if (m.to == 29 && m.op() == 0x8022)
      t.append(reinterpret_cast<const char*>(m.data.data() + 8), strnlen(reinterpret_cast<const char*>(m.data.data() + 8), 99));
  return t;
}

TEST_F(TawsRnwy, TheLogHasTheDestinationWhenItsRunwayChangesAndTheCacheEveryFiveSeconds) {
  s->log_enbl = 1;
  candidates();
  s->cycle_time = 20000;
  s->prev_rnwy = TAWS_NO_ID;
  kf::clear_sends();
  prx_taws_select_rnwy();
  std::string t = terminal_text();
  char want[64];
  snprintf(want, sizeof want, "\tDEST APT\tDest Apt Indx\t%u\t", apt_a);
  EXPECT_NE(t.find(want), std::string::npos) << t;
  snprintf(want, sizeof want, "\tDest Rnwy Indx\t%u\t", adb_rnwy_make_id(apt_a, 0, south));
  EXPECT_NE(t.find(want), std::string::npos) << t;
  for (const char* rec : {"\tAPT RNWY\tApt0 Idx\t", "\tAPT RNWY\tApt1 Idx\t", "\tAPT RNWY\tApt2 Idx\t"})
    EXPECT_NE(t.find(rec), std::string::npos) << rec;
  EXPECT_NE(t.find("\tNum Rnwy\t1\tNrst(nm)\t0.8"), std::string::npos) << "1.5 km to the southern end: " << t;
  // Two seconds later, the same runway: no line; five seconds after the first, the cache again.
  s->prev_rnwy = s->dest_rnwy;
  s->cycle_time = 22000;
  kf::clear_sends();
  prx_taws_select_rnwy();
  EXPECT_EQ(terminal_text(), "");
  s->cycle_time = 25000;
  prx_taws_select_rnwy();
  t = terminal_text();
  EXPECT_NE(t.find("APT RNWY"), std::string::npos);
  EXPECT_EQ(t.find("DEST APT"), std::string::npos);
}

}  // namespace
