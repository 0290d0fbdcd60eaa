// Waypoint symbols on small region-6 images: airports by type, chosen bearing, runway surfaces,
// the flag and flags E, the size variant and the map rotation; VORs by type, NDBs by class, the
// airport points and the ids outside the database.
#include "dbm_smbl.h"

#include "adb_apt.h"
#include "adb_apt_img.h"
#include "adb_hdr.h"
#include "adb_wpt.h"
#include "adb_wpt_img.h"
#include "clients_fixture.h"

namespace {

// Checks the symbol number chosen for a waypoint id. Each test builds a small database image,
// installs it as the region and starts the header code, and only then asks for symbols, since the
// lookups read the image. Airports depend on type, runways, flags, map rotation and the size
// variable; navaids and airport points depend on their class or type. The tests also require that
// no lookup ends in a fatal report.
constexpr int32_t LAT = 465288576;
constexpr int32_t LON = -1133394816;
enum : uint8_t { S0 = 1, T1 = 6, T2 = 7, DSPL_SIZE_VAR = 12 };

// Packs a point of an airport: the class from bit 26 up, the index j from bit 18 and the 18-bit
// airport number below. Airport 5 with j = 1 gives class << 26 | 0x40005. An index above 255 would
// run into the class bits.
uint32_t pt_id(uint32_t apt, uint32_t cls, uint32_t j) { return (cls << 10 | j << 2 | (apt >> 16 & 3)) << 16 | (apt & 0xFFFF); }

class DbmSmblApt : public ClientsTest {
 protected:
  adbt::apt_db d;
  void SetUp() override {
    ClientsTest::SetUp();
    // The image itself names the codes the rule compares with: info0 becomes 0x31, with S0 in the
    // low half, and info1 becomes 0x76, with T2 above T1.
    d.info0 = 0x30 | S0;
    d.info1 = T2 << 4 | T1;
  }
  // Airports must be added before this call, because the image is completed and installed here.
  // The header code is started last, when the region is there to be read.
  void start() {
    kf::rgn_set(ADB_RGN, d.done());
    adb_init_hdr_cache();
    adb_hdr_start();
  }
  // An airport of the type whose runways have the surfaces and bearings given; flags E set on
  // demand; a short runway and flag D clear the flag.
  uint32_t airport(uint32_t type, std::vector<std::pair<uint32_t, uint32_t>> rws, bool e = false, bool no_flag = false) {
    uint32_t apt = d.airport(LAT, LON);
    std::vector<adbt::rnwy> rs;
    for (auto& r : rws) {
      adbt::rnwy x;
      x.surf = r.first;
      x.brg = r.second;
      if (no_flag) x.len_ft = 1200;
      rs.push_back(x);
    }
    d.detail(apt, {{ADB_LIST_RNWY, adbt::rnwy_list(rs, d.sizes)}});
    // The fields are ORed into the record, so bits the builder has set stay. Type T1 = 6 becomes
    // 0x18 in byte 7.
    d.rec(apt)[7] |= static_cast<uint8_t>(type << 2);
    if (e) d.rec(apt)[14] |= 0x80;
    if (no_flag) d.rec(apt)[19] |= 0x01;
    return apt;
  }
};

// With a known bearing and an S0 runway the symbol is base + 2 * group. The base is 98, plus 16
// for flag E and plus 32 when the flag is clear: group 4 with both gives 98 + 48 + 8 = 154. The
// group comes from bearing plus rotation modulo 180, so 90 - 400 = -310 counts as 50 and gives
// group 2. For INT32_MAX, 127 + 90 = 217 counts as 37, also group 2; a plain 32-bit sum would
// overflow.
TEST_F(DbmSmblApt, AirportRuleByTypeBearingSurfaceAndFlags) {
  struct {
    const char* what;
    uint32_t apt;
    int32_t rotation;
    uint16_t v0, v2;
  } cases[] = {
      {"type T1", airport(T1, {{S0, 90}}), 0, 88, 89},
      {"type T2", airport(T2, {{S0, 90}}), 0, 94, 95},
      {"bearing unknown", airport(0, {{S0, 0}}), 0, 96, 97},
      {"no runway of S0", airport(0, {{2, 90}}), 0, 90, 91},
      {"no runway of S0, E", airport(0, {{2, 90}}, true), 0, 92, 93},
      {"bearing 90 north up", airport(0, {{S0, 90}}), 0, 106, 107},
      {"rotation to group 0", airport(0, {{S0, 10}}), 165, 98, 99},
      {"r 17 is group 0", airport(0, {{S0, 170}}), 0, 98, 99},
      {"r 10 is group 4", airport(0, {{S0, 100}}), 0, 106, 107},
      {"r 11 is group 5", airport(0, {{S0, 110}}), 0, 108, 109},
      {"chosen bearing, not the S0 runway's", airport(0, {{2, 90}, {S0, 40}}), 0, 106, 107},
      {"flag set, E", airport(0, {{S0, 90}}, true), 0, 122, 123},
      {"flag clear", airport(0, {{S0, 90}}, false, true), 0, 138, 139},
      {"flag clear, E", airport(0, {{S0, 90}}, true, true), 0, 154, 155},
      {"map turned back", airport(0, {{S0, 90}}), -400, 102, 103},
      {"rotation at the integer's end", airport(0, {{S0, 90}}), INT32_MAX, 102, 103},   // 127 + 90 degrees
  };
  start();
  for (auto& c : cases) {
    // Size values 0 and 1 share a symbol; 2 selects the number after it.
    set_u8_var(DSPL_SIZE_VAR, 0);
    EXPECT_EQ(dbm_smbl_get_wpt_smbl(c.apt, c.rotation), c.v0) << c.what;
    set_u8_var(DSPL_SIZE_VAR, 1);
    EXPECT_EQ(dbm_smbl_get_wpt_smbl(c.apt, c.rotation), c.v0) << c.what;
    set_u8_var(DSPL_SIZE_VAR, 2);
    EXPECT_EQ(dbm_smbl_get_wpt_smbl(c.apt, c.rotation), c.v2) << c.what;
  }
  EXPECT_TRUE(fatal().empty());
}

TEST_F(DbmSmblApt, AirportPointsAndIdsOutsideTheDatabase) {
  uint32_t apt = airport(0, {{S0, 90}});
  start();
  EXPECT_EQ(dbm_smbl_get_wpt_smbl(pt_id(apt, ADB_CLS_RNWY, 0), 0), 162);
  EXPECT_EQ(dbm_smbl_get_wpt_smbl(pt_id(apt, ADB_CLS_APT_PT, 0), 0), 162);
  EXPECT_EQ(dbm_smbl_get_wpt_smbl(pt_id(apt, ADB_CLS_APT_NDB, 0), 0), 163);   // airport NDBs have a class
  EXPECT_EQ(dbm_smbl_get_wpt_smbl(pt_id(apt, ADB_CLS_LOC, 0), 0), 169);
  EXPECT_EQ(dbm_smbl_get_wpt_smbl(ADB_CLS_LEG << 26 | 3, 0), 162);
  EXPECT_EQ(dbm_smbl_get_wpt_smbl(5, 0), 5);          // user waypoint
  EXPECT_EQ(dbm_smbl_get_wpt_smbl(0x3FFFD, 0), 5);    // present position
  EXPECT_EQ(dbm_smbl_get_wpt_smbl(0x3FFFF, 0), 37);
  EXPECT_EQ(dbm_smbl_get_wpt_smbl(0x3FFFE, 0), 37);
  // The image holds one airport, so this id is out of range and gives 37, although its class alone
  // would give 169.
  EXPECT_EQ(dbm_smbl_get_wpt_smbl(pt_id(apt + 5, ADB_CLS_LOC, 0), 0), 37);   // past the airports
  EXPECT_TRUE(fatal().empty());
}

class DbmSmblNavaid : public ClientsTest {};

TEST_F(DbmSmblNavaid, VorsByTypeNdbsByClassIntersections) {
  adbw::wpt_img m;
  m.rgns = {"K3CENTRAL"};
  auto add = [&](uint32_t tbl, const std::string& ident, std::function<void(uint8_t*)> extra) {
    adbw::wpt x;
    x.tbl = tbl, x.ident = ident, x.lat = LAT, x.lon = LON, x.name = ident, x.city = "CITY";
    x.extra = extra;
    m.w.push_back(x);
  };
  // Indexed by the VOR type, which fills the top three bits of the word at offset 4; types 0, 1
  // and 7 share symbol 166.
  const uint16_t vor_want[8] = {166, 166, 168, 165, 167, 170, 169, 166};
  for (uint32_t t = 0; t < 8; ++t)
    add(3, std::string("V") + char('A' + t), [t](uint8_t* r) { adbw::wpt_img::or32(r + 4, t << 29); });
  // Both NDBs are in table 2 and differ in the class bits set here, which turn symbol 164 into
  // 163.
  add(2, "NA", [](uint8_t* r) { adbw::wpt_img::or32(r + 12, 2u << 22); });
  add(2, "NB", nullptr);
  add(1, "FIXAB", nullptr);
  kf::rgn_set(ADB_RGN, m.build());
  adb_hdr_start();
  for (uint32_t t = 0; t < 8; ++t)
    EXPECT_EQ(dbm_smbl_get_wpt_smbl(m.id_of(std::string("V") + char('A' + t), 3), 0), vor_want[t]) << "VOR type " << t;
  EXPECT_EQ(dbm_smbl_get_wpt_smbl(m.id_of("NA", 2), 0), 163);
  EXPECT_EQ(dbm_smbl_get_wpt_smbl(m.id_of("NB", 2), 0), 164);
  EXPECT_EQ(dbm_smbl_get_wpt_smbl(m.id_of("FIXAB", 1), 0), 162);
  EXPECT_TRUE(fatal().empty());
}

}  // namespace
