// Direct-to entry: the waypoint's data in the stored synchronisation record, with and without a
// course, and nothing stored while the record's write-back cannot run.
#include "nav_dto.h"

#include <cmath>
#include <string>

#include "adb_wpt_fixture.h"
#include "nav_fixture.h"
#include "nav_intf_rqst.h"
#include "udb_wpt_fake.h"
#include "utl_bytes.h"

namespace {

constexpr float TWO_PI = 6.2831855f;

class NavDto : public NavTest {
 protected:
  void SetUp() override {
    NavTest::SetUp();
    udb_intf_reset_mapping();
    // Removes what an earlier test may have left in the registry under this tag.
    kf::reg_del(NAV_XFILL_TAG);
    // User waypoint 0 at 30 N 45 W.
    udbf::set({{"ALPHA", 0x15555555, -0x20000000}});
  }
  void TearDown() override {
    udbf::set({});
    udb_intf_reset_mapping();
    NavTest::TearDown();
  }
  static float f(const kf::bytes& r, uint32_t at) { return f32_at(r.data(), at); }
};

TEST_F(NavDto, UserWaypointWithAndWithoutCourse) {
  uint8_t* d = route(5, 2);
  kf::put_u8(d, NAV_OFS_USR_MOD, 4);
  // The two entry points differ in the expected route state: 3 without a course, 2 with one. Leg
  // 255 and leg 3 must both reach the record unchanged.
  struct {
    bool crs;
    uint8_t leg, state;
  } cases[] = {{false, 255, 3}, {true, 3, 2}};
  for (const auto& c : cases) {
    // Cleared for each case so that the transfer count at the end of the loop is exactly one per
    // call.
    kf::clear_sends();
    int32_t r = c.crs ? nav_dto_wpt_crs(0, c.leg, 11.0f, 5, 22.0f, 0.75f) : nav_dto_wpt(0, c.leg, 11.0f, 5, 22.0f);
    EXPECT_EQ(r, 1);
    kf::bytes s = stored_sync();
    ASSERT_FALSE(s.empty());
    EXPECT_EQ(utl_get_le32(s.data() + NAV_SYNC_WPT), 0u);
    EXPECT_EQ(s[NAV_SYNC_ACTV_LEG], c.leg);
    EXPECT_EQ(s[NAV_SYNC_RTE_STATE], c.state);
    // Without a course the field holds 2 pi instead of an angle passed by the caller.
    EXPECT_EQ(f(s, NAV_SYNC_CRS), c.crs ? 0.75f : TWO_PI);
    // The waypoint is in units of pi / 2^31 radians: 0x15555555 is a twelfth of 2^32, hence pi /
    // 6, and -0x20000000 is -pi / 4.
    EXPECT_NEAR(f(s, NAV_SYNC_POSN2), M_PI / 6, 1e-6);
    EXPECT_NEAR(f(s, NAV_SYNC_POSN2 + 4), -M_PI / 4, 1e-6);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.data() + NAV_SYNC_IDENT)), "ALPHA");
    EXPECT_EQ(s[NAV_SYNC_B819], 0);            // no airport
    EXPECT_EQ(f(s, NAV_SYNC_DTO_F), 1e25f);   // no field elevation
    EXPECT_EQ(f(s, 76), 11.0f);
    EXPECT_EQ(f(s, 80), 22.0f);
    EXPECT_EQ(s[60], 5);
    EXPECT_EQ(xfill_sends(), 1u);
  }
  // Both successful calls must have given the semaphore back.
  EXPECT_EQ(kf::smphr_holder(NAV_SMPHR2), -1);
}

TEST_F(NavDto, AirportCarriesItsFlagElevationAndVariation) {
  adbw::wpt_img img = adbw::standard_img();
  // The image has to be in the region before adb_hdr_start runs, and the ids looked up below come
  // from that same image.
  kf::rgn_set(ADB_RGN, img.build());
  adb_hdr_start();
  route(5, 2);
  const uint32_t apt = img.id_of("KMCI", 0), fix_id = img.id_of("ABCDE", 1);
  ASSERT_EQ(nav_dto_wpt(apt, 255, 1e25f, 0, 0.0f), 1);
  kf::bytes s = stored_sync();
  ASSERT_FALSE(s.empty());
  EXPECT_EQ(utl_get_le32(s.data() + NAV_SYNC_WPT), apt);
  EXPECT_EQ(s[NAV_SYNC_B819], 1);
  // 1026 ft is about 312.7 m; the tolerance of 0.5 m allows for a coarser stored elevation.
  EXPECT_NEAR(f(s, NAV_SYNC_DTO_F), 1026 * 0.3048, 0.5);   // field elevation (m)
  EXPECT_NEAR(f(s, NAV_SYNC_VAR), 2.8125 * M_PI / 180, 1e-4);
  EXPECT_EQ(s[NAV_SYNC_B828], adb_wpt_get_nav_flag(apt));
  EXPECT_NEAR(f(s, NAV_SYNC_POSN2), 39.2976 * M_PI / 180, 1e-5);
  EXPECT_NEAR(f(s, NAV_SYNC_POSN2 + 4), -94.7139 * M_PI / 180, 1e-5);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.data() + NAV_SYNC_IDENT)), "KMCI");
  // An intersection: no airport flag, no elevation.
  ASSERT_EQ(nav_dto_wpt_crs(fix_id, 1, 0.0f, 0, 0.0f, 0.5f), 1);
  // Read again, since this entry replaces the airport's: its flag and elevation must not survive
  // into the intersection's record.
  s = stored_sync();
  EXPECT_EQ(s[NAV_SYNC_B819], 0);
  EXPECT_EQ(f(s, NAV_SYNC_DTO_F), 1e25f);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.data() + NAV_SYNC_IDENT)), "ABCDE");
}

TEST_F(NavDto, NothingStoredWhileTheRecordCannotBeWritten) {
  // No navigation data: the record would hold the defaults.
  EXPECT_EQ(nav_dto_wpt(0, 255, 0.0f, 0, 0.0f), 0);
  EXPECT_TRUE(stored_sync().empty());
  // Semaphore 41 held elsewhere past its time-out: nothing stored, and it is not released.
  route(5, 2);
  // Task 12 is made the holder, so the call has to give up with 0 and leave that holder in place.
  kf::smphr_hold(NAV_SMPHR2, 12);
  EXPECT_EQ(nav_dto_wpt_crs(0, 255, 0.0f, 0, 0.0f, 1.0f), 0);
  EXPECT_TRUE(stored_sync().empty());
  EXPECT_EQ(kf::smphr_holder(NAV_SMPHR2), 12);
  kf::smphr_hold(NAV_SMPHR2, -1);
  // Nothing clears the sends in this test, so zero covers both refused calls.
  EXPECT_EQ(xfill_sends(), 0u);
}

}  // namespace
