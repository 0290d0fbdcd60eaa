// A small aviation database of each waypoint kind for the record and search tests: airports,
// intersections, NDBs and VORs with their class fields, an identifier in two regions and in two
// tables, 32 intersections of one identifier, region records, label tables, the information
// record and a constant magnetic-variation grid.
#pragma once
#include <cmath>

#include "adb_hdr.h"
#include "adb_srch.h"
#include "adb_txt.h"
#include "adb_wpt.h"
#include "adb_wpt_img.h"
#include "clients_fixture.h"
#include "udb_wpt_fake.h"
#include "utl_posn.h"

namespace adbw {

// Degrees to semicircles, on the record's 128-semicircle grid.
inline int32_t scir(double deg) { return static_cast<int32_t>(std::lround(deg / 180.0 * 2147483648.0 / 128.0)) * 128; }

inline void or32(uint8_t* p, uint32_t v) { wpt_img::or32(p, v); }

constexpr int16_t GRID_VAR = 0x0200;   // 65536 = 2 pi: 2.8125 degrees everywhere
constexpr uint8_t DFLT_APT_TYPE = 7;

// Region numbers in the records index rgns, so 0 is K3, 1 is K4 and 2 is CY. Where sfx is true,
// the last two letters of the name are the suffix: KANSAS CITYMO reads back as KANSAS CITY and MO.
inline wpt_img standard_img() {
  wpt_img m;
  m.rgns = {"K3CENTRAL", "K4EAST", "CYCANADA"};
  auto apt = [&](const char* id, double lat, double lon, uint32_t rgn, const char* name, bool sfx, const char* city,
                 int32_t elev) {
    wpt x;
    x.tbl = 0, x.ident = id, x.lat = scir(lat), x.lon = scir(lon), x.rgn = rgn, x.name = name, x.sfx = sfx,
    x.city = city, x.elev_ft = elev;
    m.w.push_back(x);
    // The pointer holds only until the next push_back, which may move the vector's elements, so
    // callers must use it in the same statement.
    return &m.w.back();
  };
  apt("KMCI", 39.2976, -94.7139, 0, "KANSAS CITY INTLMO", true, "KANSAS CITY", 1026)->extra = [](uint8_t* r) {
    or32(r + 4, 3u << 26 | 1u << 29 | 2u << 30);
    or32(r + 12, 1u << 22 | 1u << 23 | 5u << 24 | 1u << 30);
    or32(r + 16, 1u << 23);
    // 1234 is 0x4D2: byte 20 takes 0xD2, and byte 21 takes 0x04 with a 5 in its top three bits,
    // giving 0xA4. The summary must return 1234 without that 5.
    r[20] = 1234 & 0xFF, r[21] = static_cast<uint8_t>(1234 >> 8 | 5 << 5);
    // Associated id 0x2ABCD, low byte first. Its last byte is at offset 27, so a record needs 28
    // bytes to hold it.
    r[25] = 0xCD, r[26] = 0xAB, r[27] = 0x02;
  };
  apt("KMKC", 39.1232, -94.5928, 0, "KANSAS CITYMO", true, "KANSAS CITY", 759);
  apt("ABCD", -33.9461, 151.1772, 2, "SOUTHERN CROSS", false, "SYDNEY", -12);
  apt("X1", 45.0, -75.0, 1, "EAST ONE", false, "OTTAWA", 300);
  apt("X1", 46.0, -73.0, 2, "NORTH ONE", false, "MONTREAL", 100);
  apt("KATL", 33.6367, -84.4281, 1, "ATLANTA", false, "ATLANTA", 1026)->has_city = false;

  auto fix = [&](const char* id, double lat, double lon, uint32_t rgn) {
    wpt x;
    x.tbl = 1, x.ident = id, x.lat = scir(lat), x.lon = scir(lon), x.rgn = rgn;
    m.w.push_back(x);
    return &m.w.back();
  };
  fix("ABCDE", 10.0, 20.0, 0)->extra = [](uint8_t* r) {
    // Bit 1 of byte 8 is the navigation flag, and the id 1001 (0x03E9) ends in byte 12, so it
    // needs a 13-byte record.
    r[8] |= 2;
    r[11] = 0xE9, r[12] = 0x03;   // associated 1001
  };
  fix("ABCDF", -10.0, -20.0, 1);
  fix("KMCI", 39.3, -94.7, 0);
  fix("KMAAA", 39.5, -94.5, 0);
  // Same identifier, region and table, told apart only by position: the first lies at 0, 0 and the
  // last at 15.5, -15.5. With the four above they make 36 intersections.
  for (int i = 0; i < 32; ++i) fix("SAME", i * 0.5, i * -0.5, 0);

  wpt ndb;
  ndb.tbl = 2, ndb.ident = "MC", ndb.lat = scir(38.9), ndb.lon = scir(-94.8), ndb.rgn = 0, ndb.name = "MARCEY",
  ndb.city = "PAOLA";
  ndb.extra = [](uint8_t* r) {
    // 350 is 0x15E: 0x5E goes in byte 10 and the 1 is ORed into byte 11, which keeps that byte's
    // other bits.
    r[10] = 350 & 0xFF, r[11] = static_cast<uint8_t>(r[11] | 350 >> 8);
    or32(r + 12, 2u << 22);
    or32(r + 16, 1u << 14 | 1u << 15);
    or32(r + 4, 1u << 26);
    r[18] = 0x45, r[19] = 0x23;
  };
  m.w.push_back(ndb);

  auto vor = [&](const char* id, double lat, double lon, const char* name, bool sfx, const char* city) {
    wpt x;
    x.tbl = 3, x.ident = id, x.lat = scir(lat), x.lon = scir(lon), x.rgn = 0, x.name = name, x.sfx = sfx,
    x.city = city, x.elev_ft = 1000;
    m.w.push_back(x);
    return &m.w.back();
  };
  vor("MKC", 39.28, -94.59, "KANSAS CITYKS", true, "KANSAS CITY")->extra = [](uint8_t* r) {
    or32(r + 4, 1u << 29 | 2u << 27 | 1u << 26);
    r[13] = 44;
    // The variation is a signed count of half degrees in the top nine bits: -7 shifted by 23 drops
    // the higher sign bits and stands for -3.5 degrees.
    or32(r + 14, 1u << 22 | static_cast<uint32_t>(-7) << 23);
    r[20] = 0xE8, r[21] = 0x03;
  };
  vor("NOF", 39.0, -95.0, "NO FREQ", false, "NOWHERE")->extra = [](uint8_t* r) {
    or32(r + 4, 2u << 29);
    r[13] = 255;
    or32(r + 14, 20u << 23);
  };
  vor("SIX", 40.0, -96.0, "SIX TYPE", false, "SOMEWHERE")->extra = [](uint8_t* r) {
    or32(r + 4, 6u << 29);
    r[13] = 0;
  };

  m.more = [](adb_img& db) {
    static const char* APT_TYPES[] = {"PUBLIC", "PRIVATE", "MILITARY", "HELIPORT AND MORE"};
    uint8_t* t = db.add(57, 20, 4);
    for (int i = 0; i < 4; ++i) memcpy(t + 20 * i, APT_TYPES[i], strlen(APT_TYPES[i]));
    static const char* VOR_TYPES[] = {"VOR", "VORTAC", "VOR-DME", "TACAN", "NDB-DME", "LOC", "VOT"};
    t = db.add(56, 12, 7);
    for (int i = 0; i < 7; ++i) memcpy(t + 12 * i, VOR_TYPES[i], strlen(VOR_TYPES[i]));
    uint8_t* info = db.add(67, 17, 1);
    info[0] = 0x2F;
    info[1] = 0x50 | DFLT_APT_TYPE;
    // A grid of 90-degree steps: 3 rows of 4 columns, every value the same.
    db.add(44, 2, 1);
    // 8 header bytes and 12 two-byte values fill these 4 records of 8 bytes exactly.
    uint8_t* g = db.add(77, 8, 4);
    g[0] = 90, g[2] = 90, g[6] = 4;
    for (int i = 0; i < 12; ++i) g[8 + 2 * i] = GRID_VAR & 0xFF, g[9 + 2 * i] = GRID_VAR >> 8;
  };
  return m;
}

class AdbWptTest : public ClientsTest {
 protected:
  wpt_img img;
  void SetUp() override {
    ClientsTest::SetUp();
    udbf::set({});
    img = standard_img();
    load(img);
  }
  void TearDown() override {
    udbf::set({});
    ClientsTest::TearDown();
  }
  // build() lays the image out afresh and adb_hdr_start reads it in, so a test that changes img
  // must load it again before decoding.
  static void load(wpt_img& m) {
    kf::rgn_set(ADB_RGN, m.build());
    adb_hdr_start();
  }
  uint32_t id(const char* ident, uint32_t tbl, size_t nth = 0) const { return img.id_of(ident, tbl, nth); }
  static std::string ident(uint32_t id) {
    char out[7];
    adb_wpt_get_db_ident(id, out);
    return out;
  }
};

}  // namespace adbw
