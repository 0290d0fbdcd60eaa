// The position, velocity and time client: the stored position without a region, the fix state,
// extrapolated position, altitude and track, the speed checks, semaphore 44's time-out and the
// requests to the position task.
#include "pvt_intf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "nav_fixture.h"
#include "pvt_io_prj.h"
#include "tsk_types.h"

namespace {

// Runs the position client against a region whose fields the tests write at raw offsets, with
// times set relative to the test clock so that the age of a fix is known. Getters reserve the
// semaphore, check the fix state and then carry the stored values forward by that age; when a step
// fails they give an invalid value, or for the position the stored or default one. Requests take
// the other way, as messages to the position task. A derived fixture near the end covers the
// readers that keep a separate mapping.
class PvtIntf : public NavTest {
 protected:
  // Builds a region in the given fix state and returns it for direct writing. The time stamp
  // counts as valid unless a test clears its flag.
  uint8_t* fix3(uint8_t fix = PVT_THREE_D) {
    uint8_t* d = kf::pvt_build_region();
    kf::put_u16(d, PVT_OFS_FIX, fix);
    return d;
  }
  // The register's layout: latitude, then longitude, as two 8-byte doubles in radians.
  static kf::bytes posn_bytes(double lat, double lon) {
    kf::bytes b(16);
    memcpy(b.data(), &lat, 8);
    memcpy(b.data() + 8, &lon, 8);
    return b;
  }
};

TEST_F(PvtIntf, WithoutTheRegionTheStoredPositionOrTheDefault) {
  float v = 0;
  EXPECT_EQ(pvt_intf_get_fix(), PVT_NO_SOLN);
  EXPECT_FALSE(pvt_intf_get_gps_alt(&v));
  EXPECT_EQ(v, PVT_INVALID_F);
  EXPECT_FALSE(pvt_intf_get_trk(&v));
  EXPECT_EQ(v, PVT_INVALID_F);
  EXPECT_FALSE(pvt_intf_get_alt_ofst(&v));
  EXPECT_FALSE(pvt_intf_is_moving());
  EXPECT_EQ(pvt_intf_get_val16(), 0.0f);
  double p[2] = {0, 0};
  EXPECT_FALSE(pvt_intf_get_posn(0, p));
  // The default is 39 degrees north, 95 degrees west, in radians. It is filled in although the
  // call returns false.
  EXPECT_EQ(p[0], 0.68067840827779);
  EXPECT_EQ(p[1], -1.6580627893946167);
  kf::reg_set(PVT_REG_POSN, posn_bytes(0.1, 0.2));
  EXPECT_FALSE(pvt_intf_get_posn(0, p));
  EXPECT_EQ(p[0], 0.1);
  EXPECT_EQ(p[1], 0.2);
  // A region without a fix keeps the stored position too.
  fix3(PVT_NO_SOLN);
  EXPECT_FALSE(pvt_intf_get_posn(0, p));
  EXPECT_EQ(p[0], 0.1);
}

TEST_F(PvtIntf, FixStates) {
  uint8_t* d = fix3();
  for (auto [stored, want] : {std::pair{0, 0}, {3, 3}, {7, 7}, {8, 1}, {0xFFFF, 1}}) {
    kf::put_u16(d, PVT_OFS_FIX, uint16_t(stored));
    // 7 is the highest state passed on as it is; 8 and 0xFFFF are read as no solution.
    EXPECT_EQ(pvt_intf_get_fix(), want) << stored;
  }
}

TEST_F(PvtIntf, PositionExtrapolatesAlongTheVelocity) {
  uint8_t* d = fix3();
  kf::put_f64(d, PVT_OFS_LAT, 0.5);
  kf::put_f64(d, PVT_OFS_LON, -1.0);
  kf::put_f32(d, PVT_OFS_VEL, 100.0f);       // east
  kf::put_f32(d, PVT_OFS_VEL + 4, 50.0f);    // north
  kf::put_f32(d, PVT_OFS_LAT_FCTR, 1.5e-7f);
  kf::put_f32(d, PVT_OFS_LON_FCTR, 2.0e-7f);
  // The fix is 2 s old, so 100 m/s east and 50 m/s north give 200 m and 100 m. The factors are
  // radians per metre: 100 m north adds 1.5e-5 rad of latitude.
  kf::put_u32(d, PVT_OFS_TIME, kf::ms() - 2000);
  double p[2];
  EXPECT_TRUE(pvt_intf_get_posn(0, p));
  EXPECT_NEAR(p[0], 0.5 + 1.5e-7 * 100, 1e-9);
  EXPECT_NEAR(p[1], -1.0 + 2.0e-7 * 200, 1e-9);
  // With flag 1 the offset vector joins the displacement.
  kf::put_f32(d, PVT_OFS_OFST, 1000.0f);
  EXPECT_TRUE(pvt_intf_get_posn(1, p));
  EXPECT_NEAR(p[1], -1.0 + 2.0e-7 * 1200, 1e-9);
  // An invalid time stamp means no age; a factor beyond 0.0053898906 counts as 0.
  kf::put_u8(d, PVT_OFS_TIME_VALID, 0);
  kf::put_f32(d, PVT_OFS_LAT_FCTR, 0.01f);
  EXPECT_TRUE(pvt_intf_get_posn(0, p));
  EXPECT_EQ(p[0], 0.5);
  EXPECT_EQ(p[1], -1.0);
  // Over the pole the position folds.
  kf::put_f64(d, PVT_OFS_LAT, 1.6);
  EXPECT_TRUE(pvt_intf_get_posn(0, p));
  // 1.6 rad lies past the pole at about 1.5708. The latitude comes back down to about 1.5416 and
  // the longitude turns by half a circle.
  EXPECT_NEAR(p[0], M_PI - 1.6, 1e-9);
  EXPECT_NEAR(p[1], -1.0 + M_PI, 1e-9);
  EXPECT_EQ(kf::smphr_holder(PVT_SMPHR), -1);
}

TEST_F(PvtIntf, AltitudeOnlyWithAThreeDimensionalFix) {
  uint8_t* d = fix3();
  kf::put_f32(d, PVT_OFS_ALT, 1000.0f);
  kf::put_f32(d, PVT_OFS_VEL + 8, -5.0f);
  kf::put_f32(d, PVT_OFS_OFST + 8, 12.0f);
  kf::put_u32(d, PVT_OFS_TIME, kf::ms() - 3000);
  float v = 0;
  for (auto [fix, ok] : {std::pair{3, true}, {5, true}, {4, false}, {2, false}, {6, false}}) {
    kf::put_u16(d, PVT_OFS_FIX, uint16_t(fix));
    EXPECT_EQ(pvt_intf_get_gps_alt(&v), ok) << fix;
    // The fix is 3 s old and sinks at 5 m/s, hence the 15 m taken off; the vertical offset of 12 m
    // is then added, giving 997.
    EXPECT_EQ(v, ok ? 1000.0f - 15.0f + 12.0f : PVT_INVALID_F) << fix;
  }
  // The loop left fix state 6, which gives no altitude, yet the offset is still available. Its
  // sign is reversed against the stored one.
  EXPECT_TRUE(pvt_intf_get_alt_ofst(&v));
  EXPECT_EQ(v, -12.0f);
}

TEST_F(PvtIntf, TrackAndGroundSpeed) {
  uint8_t* d = fix3(PVT_TWO_D);
  kf::put_f32(d, PVT_OFS_TRK, 3.1f);
  kf::put_f32(d, PVT_OFS_TRK_RATE, 0.1f);
  kf::put_u32(d, PVT_OFS_TIME, kf::ms() - 1000);
  kf::put_u8(d, PVT_OFS_MOTION_VALID, 1);
  float v = 0;
  EXPECT_TRUE(pvt_intf_get_trk(&v));
  // One second at 0.1 rad/s takes 3.1 to 3.2, past pi, so the track wraps to 3.2 - 2 pi.
  EXPECT_NEAR(v, -3.0832, 1e-4);
  kf::put_u8(d, PVT_OFS_MOTION_VALID, 0);
  EXPECT_TRUE(pvt_intf_get_trk(&v));
  // Without valid motion the turn rate is not applied and the stored track is returned.
  EXPECT_NEAR(v, 3.1, 1e-6);

  kf::put_f32(d, PVT_OFS_GS, 20.0f);
  EXPECT_TRUE(pvt_intf_get_gs(&v));
  // An invalid speed is still a successful call, with 0 as its value.
  EXPECT_EQ(v, 0.0f);   // the speed is not valid
  kf::put_u8(d, PVT_OFS_GS_VALID, 1);
  EXPECT_TRUE(pvt_intf_get_gs(&v));
  EXPECT_EQ(v, 20.0f);
  EXPECT_TRUE(pvt_intf_is_moving());
  EXPECT_FALSE(pvt_intf_is_gs_abv_30kt());   // motion not valid
  kf::put_u8(d, PVT_OFS_MOTION_VALID, 1);
  EXPECT_TRUE(pvt_intf_is_gs_abv_30kt());
  // 15.4 m/s is about 29.9 knots, just under the limit.
  kf::put_f32(d, PVT_OFS_GS, 15.4f);
  EXPECT_FALSE(pvt_intf_is_gs_abv_30kt());
  kf::put_f32(d, PVT_OFS_GS, 0.4f);
  EXPECT_FALSE(pvt_intf_is_moving());
}

TEST_F(PvtIntf, SemaphoreTimeOutAnswersInvalidValuesAndReleasesNothing) {
  uint8_t* d = fix3();
  kf::put_f32(d, PVT_OFS_ALT, 1000.0f);
  kf::put_f64(d, PVT_OFS_LAT, 0.5);
  kf::put_f32(d, PVT_OFS_VAL16, 3.0f);
  kf::smphr_hold(PVT_SMPHR, 40);
  float v = 0;
  EXPECT_FALSE(pvt_intf_get_gps_alt(&v));
  EXPECT_EQ(v, PVT_INVALID_F);
  EXPECT_FALSE(pvt_intf_get_trk(&v));
  EXPECT_EQ(pvt_intf_get_val16(), 0.0f);
  double p[2];
  EXPECT_FALSE(pvt_intf_get_posn(0, p));
  // The region holds latitude 0.5, but it cannot be read without the semaphore. No position is
  // stored in the register, so the default is given.
  EXPECT_EQ(p[0], 0.68067840827779);
  EXPECT_EQ(kf::smphr_holder(PVT_SMPHR), 40);
  // The time-outs asked for: 60000 ms for the altitude and the UTILITY value, 10000 for the rest.
  std::vector<int32_t> t;
  for (const kf::smphr_rsv& r : kf::smphr_reserves()) t.push_back(r.timeout);
  // The entries follow the order of the getter calls above, so a call added or moved there changes
  // this list.
  EXPECT_EQ(t, (std::vector<int32_t>{60000, 10000, 60000, 10000}));
  kf::smphr_hold(PVT_SMPHR, -1);
  EXPECT_EQ(pvt_intf_get_val16(), 3.0f);
}

TEST_F(PvtIntf, RequestsToThePositionTask) {
  double posn[2] = {0.25, -0.5};
  EXPECT_EQ(pvt_intf_set_posn(posn), 0u);
  EXPECT_EQ(pvt_intf_rqst_8005(), 0u);
  // This request carries no position, so a null pointer is accepted.
  EXPECT_EQ(pvt_intf_send_rqst(nullptr, PVT_RQST_8007), 0u);
  ASSERT_EQ(kf::sends().size(), 3u);
  const kf::sent& s = kf::sends()[0];
  EXPECT_EQ(s.kind, kf::sent::MSG_EX);
  EXPECT_EQ(s.to, uint32_t(PVT_TSK));
  EXPECT_EQ(s.timeout, 200);
  EXPECT_EQ(s.mode, 1u);
  // Two bytes of code, two zero bytes and the 16 bytes of the position.
  ASSERT_EQ(s.data.size(), 20u);
  EXPECT_EQ(s.op(), 0x8008);
  EXPECT_EQ(s.data[2] | s.data[3], 0);
  EXPECT_EQ(memcmp(s.data.data() + 4, posn, 16), 0);
  EXPECT_EQ(kf::sends()[1].data, (kf::bytes{0x05, 0x80, 0, 0}));
  EXPECT_EQ(kf::sends()[2].op(), 0x8007);
  EXPECT_TRUE(logged().empty());

  // Another code is a fatal report and nothing is sent; a failed send is logged.
  kf::clear_sends();
  // The result is 0, as for a request that was sent; the refusal shows only in the fatal report.
  EXPECT_EQ(pvt_intf_send_rqst(nullptr, 0x8006), 0u);
  EXPECT_TRUE(kf::sends().empty());
  EXPECT_EQ(fatal(), (std::vector<std::string>{"pvt_intf 1979"}));
  kf::inject_send(TSK_TIMEOUT);
  EXPECT_EQ(pvt_intf_rqst_8005(), TSK_TIMEOUT);
  EXPECT_EQ(logged(), (std::vector<std::string>{"pvt_intf 2004"}));
}

}  // namespace

namespace {

// The readers of the test application's build keep a mapping of their own.
class PvtTawsReaders : public PvtIntf {
 protected:
  void SetUp() override {
    // The base set-up comes first, then the second mapping is dropped as well, so no test reads
    // through one left by an earlier test.
    PvtIntf::SetUp();
    pvt_io_prj_reset_mapping();
  }
};

TEST_F(PvtTawsReaders, EarthRadiiAreTheInversesOfThePerMetreFactors) {
  float a = 0, b = 0;
  EXPECT_FALSE(pvt_intf_get_earth_radii(&a, &b));   // no region
  EXPECT_EQ(a, 6378137.0f);
  EXPECT_EQ(b, 6378137.0f);
  uint8_t* d = fix3();
  kf::put_f32(d, PVT_OFS_LAT_FCTR, 1.0f / 6356752.0f);
  kf::put_f32(d, PVT_OFS_LON_FCTR, 1.0f / 4950000.0f);
  EXPECT_TRUE(pvt_intf_get_earth_radii(&a, &b));
  // The factor is kept as a float, so its inverse is exact only to a fraction of a metre.
  EXPECT_NEAR(a, 6356752.0f, 1.0f);
  EXPECT_NEAR(b, 4950000.0f, 1.0f);
  // A factor of 0 or an invalid one gives the defaults, never an infinite radius.
  for (float bad : {0.0f, -1e-7f, 1e25f * 1e25f}) {
    // The third value overflows a float to infinity, whose inverse would be a radius of 0. One bad
    // factor is enough to make the call return false.
    kf::put_f32(d, PVT_OFS_LON_FCTR, bad);
    EXPECT_FALSE(pvt_intf_get_earth_radii(&a, &b)) << bad;
    EXPECT_EQ(b, 6378137.0f);
  }
}

TEST_F(PvtTawsReaders, AccuracyFigureAndIntegrityRecord) {
  float fom = -1;
  uint8_t* d = fix3(PVT_TWO_D);
  kf::put_f32(d, PVT_OFS_F1476, 40.0f);
  EXPECT_FALSE(pvt_intf_get_fom(0, &fom));   // a two-dimensional fix has none
  kf::put_u16(d, PVT_OFS_FIX, PVT_THREE_D_DIFF);
  EXPECT_TRUE(pvt_intf_get_fom(0, &fom));
  // The first argument picks the scale: 0 gives half of the stored 40, 1 gives it unchanged.
  EXPECT_EQ(fom, 20.0f);
  EXPECT_TRUE(pvt_intf_get_fom(1, &fom));
  EXPECT_EQ(fom, 40.0f);
  kf::put_f32(d, PVT_OFS_REC1492 + 4, 555.0f);
  pvt_rec1492 rec{};
  EXPECT_TRUE(pvt_intf_get_integ_rec(&rec));
  float at8;
  // Byte 4 of the region's record arrives at byte 8 of the caller's structure, so the two layouts
  // are not the same.
  memcpy(&at8, reinterpret_cast<const uint8_t*>(&rec) + 8, 4);
  EXPECT_EQ(at8, 555.0f);
}

}  // namespace
