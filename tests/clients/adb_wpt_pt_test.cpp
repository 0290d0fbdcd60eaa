// The record layer's decoders on airport points (classes 5..8): identifier, position, region,
// navigation flag, the airport-NDB summary and the localizer's variation come from the airport's
// detail lists.
#include <cmath>

#include "adb_apt.h"
#include "adb_apt_img.h"
#include "adb_hdr.h"
#include "adb_wpt.h"
#include "clients_fixture.h"

namespace {

using vec = adbt::vec;

// Semicircles, not degrees: 39 << 23 is 39/256 of 180 degrees, about 27.42 north, and the
// longitude is about 66.80 west.
constexpr int32_t LAT = 39 << 23, LON = -(95 << 23);

// The class sits in bits 26 and up, the entry index j from bit 18, and the airport's 18-bit id
// below. Airport 1000, class 7, entry 1 gives 0x1C0403E8.
uint32_t pt_id(uint32_t apt, uint32_t cls, uint32_t j) {
  return (cls << 10 | j << 2 | (apt >> 16 & 3)) << 16 | (apt & 0xFFFF);
}

class AdbWptPt : public ClientsTest {};

TEST_F(AdbWptPt, AirportPointsDecodeThroughTheirAirport) {
  adbt::apt_db d;
  uint32_t apt = d.airport(LAT, LON, 900);
  d.rec(apt)[7] |= 1u << 5;                // navigation flag: u32 at 4 bit 29
  vec pts(9, 0);
  adbt::posn_ofst(pts.data(), 7, -9);
  adbt::pack_id6(pts.data() + 8, "GATE1", 5);
  vec ndb(11, 0);
  adbt::posn_ofst(ndb.data(), 1, 2);
  adbt::pack_id6(ndb.data() + 7, "LO", 3);
  adbt::put16(ndb.data() + 8, 3560);
  ndb[10] = 2;
  vec loc(15, 0);
  adbt::posn_ofst(loc.data(), 100, -50);
  adbt::pack_id6(loc.data() + 7, "IABC", 4);
  loc[8] = 30;
  // -14 half degrees in nine-bit two's complement is 0x1F2; it must decode as -7 degrees.
  adbt::put16(loc.data() + 10, static_cast<uint32_t>(-14) & 0x1FF);
  d.detail(apt, {{ADB_LIST_PT, pts}, {ADB_LIST_NDB, ndb}, {ADB_LIST_LOC, loc}});
  kf::rgn_set(ADB_RGN, d.done());
  adb_hdr_start();

  for (uint32_t cls : {6u, 7u, 8u}) {
    uint32_t id = pt_id(apt, cls, 0);
    SCOPED_TRACE(cls);
    ASSERT_EQ(adb_wpt_get_cls(id), cls);
    char a[7], b[7];
    adb_wpt_get_db_ident(id, a);
    adb_apt_pt_ident(id, b);
    EXPECT_STREQ(a, b);
    // Both decoders could agree on a default, so the identifier and the position below must also
    // differ from the none values.
    EXPECT_STRNE(a, "______");
    int32_t p[2], q[2];
    adb_wpt_get_posn_int(id, p);
    adb_apt_pt_posn_int(id, q);
    EXPECT_EQ(p[0], q[0]);
    EXPECT_EQ(p[1], q[1]);
    EXPECT_NE(p[0], 0x7FFFFFFF);
    double r[2];
    EXPECT_EQ(adb_wpt_get_db_posn(id, r), 1);
    EXPECT_NEAR(r[0], q[0] * M_PI / 2147483648.0, 1e-12);
    // The points have no flag set of their own: this one comes from bit 29 set in the airport's
    // record.
    EXPECT_EQ(adb_wpt_get_nav_flag(id), 1);
  }
  adb_ndb_info n;
  adb_ndb_get_info(pt_id(apt, 7, 0), &n);
  EXPECT_STREQ(n.ident, "LO");
  EXPECT_EQ(n.freq, 3560);
  EXPECT_EQ(n.ndb_cls, 2);
  EXPECT_EQ(n.has_cls, 1);
  EXPECT_EQ(n.assoc_id, 0x3FFFFu);
  EXPECT_TRUE(adb_ndb_has_cls(pt_id(apt, 7, 0)));
  EXPECT_NEAR(adb_wpt_get_mag_var(pt_id(apt, 8, 0)), -7 * M_PI / 180, 1e-6);

  // An entry that is not there: the defaults.
  uint32_t none = pt_id(apt, 6, 1);
  char a[7];
  adb_wpt_get_db_ident(none, a);
  // A missing point gives five underscores here, while the NDB summary below fills in six.
  EXPECT_STREQ(a, "_____");
  int32_t p[2];
  adb_wpt_get_db_posn_int(none, p);
  EXPECT_EQ(p[0], 0x7FFFFFFF);
  adb_ndb_get_info(pt_id(apt, 7, 1), &n);
  EXPECT_STREQ(n.ident, "______");
  EXPECT_EQ(n.freq, 0xFFFF);
  EXPECT_EQ(n.lat, 6.283185307179586);
}

}  // namespace
