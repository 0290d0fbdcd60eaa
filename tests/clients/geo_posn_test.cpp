// Position formats and map grids: the texts of fixed positions in the four formats, grid edges and
// the invalid texts, refused pilot entries, print-then-parse round trips, the format table, the
// datum's ellipsoid, and UTM, UPS and MGRS against GeoConvert (geographiclib-tools) and cs2cs
// (proj-bin) run once each over a table of positions.
#include "geo_posn.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cdp_dtm.h"
#include "clients_fixture.h"
#include "geo_grid.h"
#include "sys_usr_posn.h"
#include "tool_batch.h"
#include "utl_posn.h"

namespace {

constexpr double DEG = M_PI / 180.0;
constexpr double R_EARTH = 6371000.0;
enum : uint32_t { VAR_ECC_2 = 17, VAR_FLAT = 18, VAR_SMAX = 19 };

// Degrees to semicircles as a typed position becomes one: truncated, 180 east wrapping to the most
// negative value.
int32_t scir(double deg) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(deg / 180.0 * 2147483648.0)));
}

struct lines {
  char l1[GEO_LINE_MAX], l2[GEO_LINE_MAX];
};
lines frmt(int32_t lat, int32_t lon, uint8_t format) {
  lines t;
  memset(&t, 0x7F, sizeof t);
  t.l1[GEO_LINE_MAX - 1] = t.l2[GEO_LINE_MAX - 1] = 0;
  int32_t p[2] = {lat, lon};
  geo_posn_frmt_txt(t.l1, t.l2, p, format);
  return t;
}

// Metres between two positions in radians, on a sphere (for tolerances of metres).
double dist_m(const double* a, const double* b) {
  double dn = (a[0] - b[0]) * R_EARTH;
  double dl = std::remainder(a[1] - b[1], 2 * M_PI);
  double de = dl * std::cos((a[0] + b[0]) / 2) * R_EARTH;
  return std::hypot(dn, de);
}

double dist_scir(const int32_t* a, const int32_t* b) {
  double ra[2], rb[2];
  geo_posn_scir_to_rad(ra, a[0], a[1]);
  geo_posn_scir_to_rad(rb, b[0], b[1]);
  return dist_m(ra, rb);
}

std::string num(double v, int prec = 10) {
  char b[48];
  snprintf(b, sizeof b, "%.*f", prec, v);
  return b;
}

// A fixed table of positions (degrees): random ones over the UTM latitudes and the special zones.
struct posn_deg {
  double lat, lon;
};
std::vector<posn_deg> utm_table() {
  std::vector<posn_deg> v = {{60, 4},      {56.5, 3.5}, {63.9, 2.9}, {72, 8},    {72, 10},  {75, 20},
                             {75, 22},     {78, 32},    {78, 34},    {83.9, 179.9}, {-79.9, -179.9}, {0.001, 0.5},
                             {-0.001, 179.5}, {45, -3},  {-33.9, 151.2}, {39.3, -94.7}};
  uint32_t s = 12345;
  auto rnd = [&s]() {
    s = s * 1103515245u + 12345u;
    return (s >> 8) / 16777216.0;
  };
  for (int i = 0; i < 120; ++i) v.push_back({-79.5 + rnd() * 163.0, -180.0 + rnd() * 360.0});
  return v;
}
std::vector<posn_deg> ups_table() {
  std::vector<posn_deg> v = {{84.5, 10}, {89.999, 0}, {-80.5, 30}, {-89.5, -135}, {-80.01, 179}, {86, -90}, {88, 180}};
  for (int i = 0; i < 24; ++i) v.push_back({i % 2 ? 84.2 + i * 0.23 : -80.2 - i * 0.4, -172.5 + 15.0 * i});
  return v;
}

class GeoPosn : public ClientsTest {
 protected:
  void SetUp() override {
    ClientsTest::SetUp();
    set_ellipsoid(6378137.0f, 1.0f / 298.257223563f, 0.00669437999f);
  }
  static void set_ellipsoid(float a, float f, float e2) {
    kf::var_set(VAR_SMAX, &a, 4);
    kf::var_set(VAR_FLAT, &f, 4);
    kf::var_set(VAR_ECC_2, &e2, 4);
  }
};

// ---- texts ----

TEST_F(GeoPosn, TextsOfFixedPositions) {
  struct {
    double lat, lon;
    uint8_t format;
    const char *l1, *l2;
  } cases[] = {
      {0, 0, 0, "N 00\x91" "00.00'", "E000\x91" "00.00'"},
      {0, 0, 1, "N 00\x91" "00'00.0\"", "E000\x91" "00'00.0\""},
      {45 + 59.996 / 60, -(7 + 30.004 / 60), 0, "N 46\x91" "00.00'", "W007\x91" "30.00'"},
      {-(10 + 20 / 60.0 + 59.96 / 3600), 100 + 59 / 60.0 + 59.96 / 3600, 1, "S 10\x91" "21'00.0\"", "E101\x91" "00'00.0\""},
      {-(12 + 34 / 60.0 + 56.7 / 3600), -(123 + 4 / 60.0 + 5.6 / 3600), 1, "S 12\x91" "34'56.7\"", "W123\x91" "04'05.6\""},
      {90, -180, 0, "N 90\x91" "00.00'", "W180\x91" "00.00'"},
      {60, 4, 2, "32 V KM 21289", "61953"},
      {60, 4, 3, "32 V 0221289", "6661953"},
      {84.0, 10, 3, "33 X 0441722", "9330624"},   // 84 degrees exactly is still UTM
  };
  for (auto& c : cases) {
    lines t = frmt(scir(c.lat), scir(c.lon), c.format);
    EXPECT_STREQ(t.l1, c.l1) << c.lat << " " << c.lon << " format " << int(c.format);
    EXPECT_STREQ(t.l2, c.l2) << c.lat << " " << c.lon << " format " << int(c.format);
  }
  // North of 84 degrees the polar grid: zone 0, band Z east of the zero meridian, Y west of it.
  lines t = frmt(scir(84.5), scir(10), 3);
  EXPECT_EQ(std::string(t.l1, 5), "00 Z ");
  t = frmt(scir(84.5), scir(-10), 2);
  EXPECT_EQ(std::string(t.l1, 5), "00 Y ");
  t = frmt(scir(-80.5), scir(30), 3);
  EXPECT_EQ(std::string(t.l1, 5), "00 B ");
  // Every line has the table's length.
  for (uint8_t f = 0; f < GEO_FRMT_CNT; ++f) {
    for (auto& c : cases) {
      lines u = frmt(scir(c.lat), scir(c.lon), f);
      EXPECT_EQ(strlen(u.l1), geo_posn_frmt[f].len1) << u.l1;
      EXPECT_EQ(strlen(u.l2), geo_posn_frmt[f].len2) << u.l2;
    }
  }
}

TEST_F(GeoPosn, InvalidLatitudesAndUnknownFormats) {
  const char* want[4][2] = {{"_ __\x91__.__'", "____\x91__.__'"},
                            {"_ __\x91__'__._\"", "____\x91__'__._\""},
                            {"__ _ __ _____", "_____"},
                            {"__ _ _______", "_______"}};
  for (int32_t lat : {0x40000001, -0x40000001, INT32_MIN, INT32_MAX}) {
    for (uint8_t f = 0; f < 4; ++f) {
      lines t = frmt(lat, 0, f);
      EXPECT_STREQ(t.l1, want[f][0]) << std::hex << lat;
      EXPECT_STREQ(t.l2, want[f][1]) << std::hex << lat;
    }
  }
  // 90 degrees exactly is a latitude; the most negative longitude is 180 west.
  EXPECT_STREQ(frmt(-0x40000000, INT32_MIN, 0).l1, "S 90\x91" "00.00'");
  EXPECT_STREQ(frmt(-0x40000000, INT32_MIN, 0).l2, "W180\x91" "00.00'");
  lines t = frmt(0, 0, 4);
  EXPECT_EQ(t.l1[0], 0x7F);
  EXPECT_EQ(t.l2[0], 0x7F);
}

// Just south of the equator the northing is 0 in the band above; a value that rounds to a full
// 100 km is 0 in the next square.
TEST_F(GeoPosn, GridEdgesCarryIntoTheNextBandAndSquare) {
  lines t = frmt(-1, scir(3), 3);
  EXPECT_STREQ(t.l1, "31 N 0500000");
  EXPECT_STREQ(t.l2, "0000000");
  t = frmt(-1, scir(3), 2);
  EXPECT_STREQ(t.l1, "31 N EA 00000");
  EXPECT_STREQ(t.l2, "00000");
  t = frmt(scir(-0.001), scir(3), 3);
  EXPECT_STREQ(t.l1, "31 M 0500000");
  EXPECT_EQ(std::string(t.l2, 5), "99998");
  // No position at all gives the invalid mark within a zone and band.
  double bad[2] = {NAN, 1e300};
  geo_grid inv;
  geo_utm_fwd(bad, &inv);
  EXPECT_EQ(inv.nrth, GEO_GRID_INVALID);
  EXPECT_TRUE(inv.zone >= 1 && inv.zone <= 60);
  EXPECT_TRUE(inv.band >= 'C' && inv.band <= 'X');
  struct {
    float east, nrth;
    const char *l1, *l2;
  } cases[] = {
      {399999.7f, 5000000.2f, "31 T DL 00000", "00000"},   // easting into the next column
      {350000.2f, 5099999.8f, "31 T CM 50000", "00000"},   // northing into the next row
      {399999.3f, 5099999.0f, "31 T CL 99999", "99999"},   // just short of both
  };
  for (auto& c : cases) {
    geo_grid g{31, 'T', '_', '_', c.east, c.nrth};
    double rad[2];
    geo_utm_inv(&g, rad);
    int32_t p[2];
    geo_posn_rad_to_scir(p, rad[0], rad[1]);
    lines u = frmt(p[0], p[1], 2);
    EXPECT_STREQ(u.l1, c.l1);
    EXPECT_STREQ(u.l2, c.l2);
  }
}

TEST_F(GeoPosn, PolarSquareCarryAndTheLetterAlphabets) {
  geo_grid g{0, 'Z', '_', '_', 2099999.75f, 2000000.25f};
  geo_ups_to_mgrs(&g);
  EXPECT_EQ(g.col, 'B');
  EXPECT_EQ(g.row, 'H');
  EXPECT_EQ(static_cast<int32_t>(g.east + 0.5f), 0);
  geo_grid s{0, 'B', '_', '_', 1999999.5f, 1899999.75f};   // both round to the next square
  geo_ups_to_mgrs(&s);
  EXPECT_EQ(s.col, 'A');
  EXPECT_EQ(s.row, 'M');
  EXPECT_EQ(static_cast<int32_t>(s.east + 0.5f), 0);
  EXPECT_EQ(static_cast<int32_t>(s.nrth + 0.5f), 0);
  struct {
    int32_t n;
    char c24, c18;
  } ltr[] = {{-1, 'A', 'A'}, {0, 'A', 'A'}, {1, 'A', 'B'}, {3, 'C', 'F'}, {9, 'J', 'P'}, {17, 'S', 'Z'}, {18, 'T', 'Z'}, {24, 'Z', 'Z'}, {25, 'Z', 'Z'}};
  for (auto& c : ltr) {
    EXPECT_EQ(geo_ltr24(c.n), c.c24) << c.n;
    EXPECT_EQ(geo_ltr18(c.n), c.c18) << c.n;
  }
  EXPECT_EQ(geo_ltr24_idx('A'), 0);
  EXPECT_EQ(geo_ltr24_idx('J'), 8);
  EXPECT_EQ(geo_ltr24_idx('Z'), 23);
  EXPECT_EQ(geo_ltr24_idx('I'), 24);
  EXPECT_EQ(geo_ltr24_idx('O'), 24);
  EXPECT_EQ(geo_ltr24_idx('a'), 24);
  EXPECT_EQ(geo_ltr18_idx('F'), 3);
  EXPECT_EQ(geo_ltr18_idx('Z'), 17);
  EXPECT_EQ(geo_ltr18_idx('D'), 18);
  EXPECT_EQ(geo_mgrs_row_ofst(32), 5);
  EXPECT_EQ(geo_mgrs_row_ofst(31), 0);
  // Half a metre west of the pole's meridian the easting prints as the pole's: the eastern band.
  double near[2] = {-85 * DEG, -0.3 / 556000.0}, west[2] = {-85 * DEG, -1.1 / 556000.0};
  geo_grid b, a;
  geo_ups_fwd(near, &b);
  geo_ups_fwd(west, &a);
  EXPECT_EQ(b.band, 'B');
  EXPECT_EQ(a.band, 'A');
  lines t = frmt(scir(-85), -1, 2);
  int32_t p[2] = {0, 0};
  EXPECT_TRUE(geo_posn_parse(t.l1, t.l2, p, 2)) << t.l1;
}

// ---- parse ----

TEST_F(GeoPosn, ParseRefusesWhatIsNoPositionAndKeepsThePosition) {
  struct {
    uint8_t format;
    const char *l1, *l2;
  } cases[] = {
      {0, "N 10\x91" "60.00'", "E010\x91" "00.00'"},    // minutes of 60
      {0, "N 10\x91" "00.00'", "E010\x91" "60.00'"},
      {0, "N 91\x91" "00.00'", "E010\x91" "00.00'"},    // beyond 90
      {0, "N 90\x91" "00.01'", "E010\x91" "00.00'"},
      {0, "N 10\x91" "00.00'", "E181\x91" "00.00'"},    // beyond 180
      {0, "N 10\x91" "00.00'", "W180\x91" "00.01'"},
      {0, "X 10\x91" "00.00'", "E010\x91" "00.00'"},    // foreign letters
      {0, "n 10\x91" "00.00'", "E010\x91" "00.00'"},
      {0, "N 10\x91" "00.00'", "N010\x91" "00.00'"},
      {0, "N -1\x91" "00.00'", "E010\x91" "00.00'"},
      {0, "N 10\x91" "-0.50'", "E010\x91" "00.00'"},
      {0, "N 10\x91" "nan'", "E010\x91" "00.00'"},
      {0, "_ __\x91__.__'", "____\x91__.__'"},
      {0, "N 10\x91", "E010\x91" "00.00'"},               // missing minutes
      {1, "N 10\x91" "60'00.0\"", "E010\x91" "00'00.0\""}, // minutes of 60
      {1, "N 10\x91" "00'60.0\"", "E010\x91" "00'00.0\""}, // seconds of 60
      {1, "N 10\x91" "00'00.0\"", "E010\x91" "00'60.0\""},
      {1, "N 90\x91" "00'00.1\"", "E010\x91" "00'00.0\""},
      {1, "N 10\x91" "00'00.0\"", "E180\x91" "00'00.1\""},
      {2, "61 V KM 21289", "61953"},    // zone
      {2, "00 V KM 21289", "61953"},
      {2, "32 I KM 21289", "61953"},    // band letters
      {2, "32 v KM 21289", "61953"},
      {2, "32 O KM 21289", "61953"},
      {2, "32 V AM 21289", "61953"},    // column of another zone
      {2, "32 V KW 21289", "61953"},    // row beyond V
      {2, "32 V KI 21289", "61953"},
      {2, "32 V KM -1289", "61953"},    // values
      {2, "32 V KM 21289", "-1953"},
      {2, "32 V KM 21289", "6x953"},
      {2, "05 Z AH 00000", "00000"},    // polar bands are zone 0
      {2, "00 Z DH 00000", "00000"},    // not a polar column
      {2, "00 Y AH 00000", "00000"},    // an eastern column in a western band
      {2, "00 Z ZH 00000", "00000"},
      {2, "__ _ __ _____", "_____"},
      {3, "00 V 0221289", "6661953"},   // zone
      {3, "61 V 0221289", "6661953"},
      {3, "32 I 0221289", "6661953"},   // band
      {3, "32 V 0021289", "6661953"},   // easting outside the zones
      {3, "32 V 0921289", "6661953"},
      {3, "32 V 0221289", "-661953"},
      {3, "32 X 0500000", "9999999"},   // north of the zones' latitudes
      {3, "32 C 0500000", "0000001"},   // south of them
      {3, "05 Z 2100000", "2000000"},
      {3, "00 Z 4100000", "2000000"},   // beyond the polar grid
      {3, "00 Z 1900000", "2000000"},   // western easting in an eastern band
      {3, "__ _ _______", "_______"},
      {4, "N 10\x91" "00.00'", "E010\x91" "00.00'"},
      {255, "N 10\x91" "00.00'", "E010\x91" "00.00'"},
  };
  for (auto& c : cases) {
    int32_t p[2] = {123, 456};
    EXPECT_FALSE(geo_posn_parse(c.l1, c.l2, p, c.format)) << int(c.format) << " " << c.l1 << " / " << c.l2;
    EXPECT_EQ(p[0], 123);
    EXPECT_EQ(p[1], 456);
  }
}

TEST_F(GeoPosn, ParseReadsTheFormatsEdgesIncluded) {
  struct {
    uint8_t format;
    const char *l1, *l2;
    int32_t lat, lon;
  } cases[] = {
      {0, "N 90\x91" "00.00'", "E180\x91" "00.00'", 0x40000000, INT32_MIN},
      {0, "S 90\x91" "00.00'", "W180\x91" "00.00'", -0x40000000, INT32_MIN},
      {0, "S 45\x91" "30.00'", "W007\x91" "15.00'", -scir(45.5), -scir(7.25)},
      {1, "N 10\x91" "20'30.0\"", "E100\x91" "00'36.0\"", scir(10 + 20 / 60.0 + 30 / 3600.0), scir(100.01)},
  };
  for (auto& c : cases) {
    int32_t p[2] = {0, 0};
    ASSERT_TRUE(geo_posn_parse(c.l1, c.l2, p, c.format)) << c.l1;
    EXPECT_NEAR(p[0], c.lat, 1) << c.l1;
    EXPECT_NEAR(p[1], c.lon, 1) << c.l2;
  }
  int32_t p[2] = {0, 0}, want[2] = {scir(60), scir(4)};
  ASSERT_TRUE(geo_posn_parse("32 V KM 21289", "61953", p, 2));
  EXPECT_LT(dist_scir(p, want), 1.0);
  ASSERT_TRUE(geo_posn_parse("32 V 0221289", "6661953", p, 3));
  EXPECT_LT(dist_scir(p, want), 1.0);
  // The band above the equator's northing 0 is still the southern edge of the northern bands.
  ASSERT_TRUE(geo_posn_parse("31 N 0500000", "0000000", p, 3));
  EXPECT_NEAR(p[0], 0, 2);
}

// Print then parse gives the position back to the printed resolution, in every format: 0.005
// minute and 0.05 second of latitude; for the grids half a metre on each axis, plus the metre
// steps of a float northing beyond 8388608 m and the inverse's half-metre footpoint.
TEST_F(GeoPosn, PrintThenParseRoundTrips) {
  std::vector<posn_deg> all = utm_table();
  for (const posn_deg& d : ups_table()) all.push_back(d);
  const double res_m[4] = {0.005 / 60 * DEG * R_EARTH, 0.05 / 3600 * DEG * R_EARTH, 2.0, 2.0};
  double worst[4] = {0, 0, 0, 0};
  for (const posn_deg& d : all) {
    int32_t p[2] = {scir(d.lat), scir(d.lon)};
    for (uint8_t f = 0; f < 4; ++f) {
      lines t = frmt(p[0], p[1], f);
      int32_t q[2] = {0, 0};
      ASSERT_TRUE(geo_posn_parse(t.l1, t.l2, q, f)) << int(f) << " " << t.l1 << " / " << t.l2;
      double lat_m = std::fabs(p[0] - double(q[0])) * M_PI / 2147483648.0 * R_EARTH;
      double m = f < 2 ? lat_m : dist_scir(p, q);
      worst[f] = std::max(worst[f], m);
      EXPECT_LE(m, res_m[f] * 1.01) << int(f) << " " << d.lat << " " << d.lon << " " << t.l1 << " / " << t.l2;
      if (f < 2) {
        // The degrees formats read back to the very same text.
        lines u = frmt(q[0], q[1], f);
        EXPECT_STREQ(u.l1, t.l1);
        EXPECT_STREQ(u.l2, t.l2);
      }
    }
  }
  RecordProperty("worst_mgrs_m", std::to_string(worst[2]));
}

// ---- the format table and the datum ----

TEST_F(GeoPosn, FormatTableAndLabels) {
  for (uint8_t f = 0; f < GEO_FRMT_CNT; ++f) {
    const geo_posn_frmt_row& r = geo_posn_frmt[f];
    EXPECT_EQ(r.tmpl_len, r.len1 + r.len2) << int(f);
    EXPECT_EQ(strlen(r.inval1), r.len1) << int(f);
    EXPECT_EQ(strlen(r.inval2), r.len2) << int(f);
  }
  const char* want[5][2] = {{"", ""}, {"", ""}, {"", "MGRS"}, {"", "UTM"}, {"", ""}};
  for (uint8_t f = 0; f < 5; ++f) {
    char a[GEO_LINE_MAX] = "x", b[GEO_LINE_MAX] = "x";
    geo_posn_frmt_labels(f, a, b);
    EXPECT_STREQ(a, want[f][0]);
    EXPECT_STREQ(b, want[f][1]);
  }
}

TEST_F(GeoPosn, DatumEllipsoidGoesToTheSystemVariables) {
  // Without a datum record nothing is written (no zero axis reaches the grids).
  uint8_t before[12];
  memcpy(before, kf::var_get(VAR_SMAX).data(), 4);
  memcpy(before + 4, kf::var_get(VAR_FLAT).data(), 4);
  memcpy(before + 8, kf::var_get(VAR_ECC_2).data(), 4);
  geo_set_datum_ellipsoid();
  EXPECT_EQ(memcmp(before, kf::var_get(VAR_SMAX).data(), 4), 0);
  EXPECT_EQ(memcmp(before + 4, kf::var_get(VAR_FLAT).data(), 4), 0);
  EXPECT_EQ(memcmp(before + 8, kf::var_get(VAR_ECC_2).data(), 4), 0);
  cdp_dtm_rec r;
  memset(&r, 0, sizeof r);
  r.set = 1;
  r.a = 6378388.0f;
  r.f = 1 / 297.0f;
  r.e2 = 0.00672267f;
  kf::reg_set(CDP_DTM_TAG, kf::bytes(reinterpret_cast<uint8_t*>(&r), reinterpret_cast<uint8_t*>(&r) + sizeof r));
  sys_usr_set_posn_frmt(2);   // a new position format applies the datum's ellipsoid
  float a, f, e2;
  memcpy(&a, kf::var_get(VAR_SMAX).data(), 4);
  memcpy(&f, kf::var_get(VAR_FLAT).data(), 4);
  memcpy(&e2, kf::var_get(VAR_ECC_2).data(), 4);
  EXPECT_EQ(a, r.a);
  EXPECT_EQ(f, r.f);
  EXPECT_EQ(e2, r.e2);
}

// ---- the grids against the oracles ----

// A printed whole metre of a value known to within err metres: the value rounded half up, or -1
// when the value lies so close to a half that either neighbour is a right rounding.
int64_t whole_metre(double v, double err) {
  const double f = v - std::floor(v);
  if (std::fabs(f - 0.5) < err) return -1;
  return static_cast<int64_t>(std::floor(v + 0.5));
}

// The printed UTM and MGRS metres are GeoConvert's metres rounded, exactly: the series agree with
// GeographicLib to a few centimetres (the meridian arc's terms end at n squared), so only a value
// that near a half metre may print either way; such ties are counted and kept few.
TEST_F(GeoPosn, UtmAndMgrsAgreeWithGeoConvert) {
  if (!have_tool("GeoConvert")) GTEST_SKIP() << "GeoConvert (geographiclib-tools) is not installed";
  std::vector<posn_deg> tbl = utm_table();
  std::vector<std::string> in;
  std::vector<std::array<double, 2>> rad(tbl.size());
  for (size_t i = 0; i < tbl.size(); ++i) {
    geo_posn_scir_to_rad(rad[i].data(), scir(tbl[i].lat), scir(tbl[i].lon));
    in.push_back(num(rad[i][0] / DEG) + " " + num(rad[i][1] / DEG));
  }
  auto utm = run_tool("GeoConvert -u -p 3", in);
  auto utm0 = run_tool("GeoConvert -u -p 0", in);
  auto mgrs = run_tool("GeoConvert -m -p 3", in);
  ASSERT_EQ(utm.size(), tbl.size());
  ASSERT_EQ(utm0.size(), tbl.size());
  ASSERT_EQ(mgrs.size(), tbl.size());
  std::vector<std::string> inv_in;
  std::vector<geo_grid> grids;
  double worst = 0;
  int ties = 0;
  for (size_t i = 0; i < tbl.size(); ++i) {
    SCOPED_TRACE(in[i]);
    ASSERT_EQ(utm[i].size(), 3u);
    ASSERT_EQ(utm0[i].size(), 3u);
    geo_grid g;
    geo_utm_fwd(rad[i].data(), &g);
    int zone = atoi(utm[i][0].c_str());
    char hemi = utm[i][0].back();
    EXPECT_EQ(g.zone, zone);
    EXPECT_EQ(g.band < 'N' ? 's' : 'n', hemi);
    const double ge = atof(utm[i][1].c_str()), gn = atof(utm[i][2].c_str());
    double de = g.east - ge, dn = g.nrth - gn;
    worst = std::max(worst, std::hypot(de, dn));
    EXPECT_LT(std::hypot(de, dn), 0.05);
    // The err of a printed value: the series' difference here and GeoConvert's last decimal.
    const double err_e = std::fabs(de) + 0.001, err_n = std::fabs(dn) + 0.001;
    // UTM: the printed metres are GeoConvert's whole metres.
    lines u = frmt(scir(tbl[i].lat), scir(tbl[i].lon), 3);
    if (whole_metre(ge, err_e) < 0 || whole_metre(gn, err_n) < 0) {
      ++ties;
    } else {
      EXPECT_EQ(atoll(u.l1 + 5), atoll(utm0[i][1].c_str())) << u.l1;
      EXPECT_EQ(atoll(u.l2), atoll(utm0[i][2].c_str())) << u.l2;
    }
    // MGRS: zone, band, square and GeoConvert's metres within the square rounded; a value that
    // rounds to a full 100 km is 0 in the next square, which GeoConvert names by truncating.
    const std::string& m = mgrs[i][0];
    ASSERT_EQ(m.size(), 21u) << m;
    lines t = frmt(scir(tbl[i].lat), scir(tbl[i].lon), 2);
    const double me = atof(m.substr(5, 8).c_str()) / 1000, mn = atof(m.substr(13, 8).c_str()) / 1000;
    EXPECT_EQ(std::string(t.l1, 4), m.substr(0, 2) + " " + m.substr(2, 1));
    const int64_t we = whole_metre(me, err_e), wn = whole_metre(mn, err_n);
    if (we < 0 || wn < 0) {
      ++ties;
    } else if (we < 100000 && wn < 100000) {
      EXPECT_EQ(std::string(t.l1 + 5, 2), m.substr(3, 2)) << t.l1;
      EXPECT_EQ(atoll(t.l1 + 8), we) << t.l1;
      EXPECT_EQ(atoll(t.l2), wn) << t.l2;
    }
    geo_grid r{g.zone, g.band, '_', '_', std::round(g.east), std::round(g.nrth)};
    grids.push_back(r);
    inv_in.push_back(std::to_string(zone) + hemi + " " + num(r.east, 0) + " " + num(r.nrth, 0));
  }
  RecordProperty("worst_utm_m", std::to_string(worst));
  RecordProperty("half_metre_ties", ties);
  EXPECT_LE(ties, static_cast<int>(tbl.size() / 10));
  // The inverse of the rounded grid values.
  auto geo = run_tool("GeoConvert -p 6", inv_in);
  ASSERT_EQ(geo.size(), grids.size());
  for (size_t i = 0; i < grids.size(); ++i) {
    ASSERT_EQ(geo[i].size(), 2u) << inv_in[i];
    double want[2] = {atof(geo[i][0].c_str()) * DEG, atof(geo[i][1].c_str()) * DEG}, got[2];
    geo_utm_inv(&grids[i], got);
    EXPECT_LT(dist_m(got, want), 1.5) << inv_in[i];
  }
  // 84 degrees exactly is still UTM here; GeoConvert is told the zone.
  auto z33 = run_tool("GeoConvert -u -z 33 -p 3", {"84 10"});
  ASSERT_EQ(z33.size(), 1u);
  ASSERT_EQ(z33[0].size(), 3u);
  double r84[2];
  geo_posn_scir_to_rad(r84, scir(84), scir(10));
  geo_grid g;
  geo_utm_fwd(r84, &g);
  EXPECT_EQ(g.zone, 33);
  EXPECT_EQ(g.band, 'X');
  EXPECT_NEAR(g.east, atof(z33[0][1].c_str()), 0.05);
  EXPECT_NEAR(g.nrth, atof(z33[0][2].c_str()), 0.05);
}

// Northings of 2^23 m and more (far north, and just south of the equator), where a float holds
// only whole metres: the printed UTM metres are GeoConvert's.
TEST_F(GeoPosn, LargeNorthingsPrintAsGeoConvertRoundsThem) {
  if (!have_tool("GeoConvert")) GTEST_SKIP() << "GeoConvert (geographiclib-tools) is not installed";
  std::vector<posn_deg> tbl = {{78, 8.999}, {-7.77, -100.3}, {76, 0.001}, {83.99, -179.99}, {-0.0005, 12.3},
                               {-14, 177.7}, {80.123, 45.678}, {-3.21, -61.5}};
  for (int i = 0; i < 40; ++i) {
    tbl.push_back({75.7 + i * 0.2, -177.3 + i * 8.9});
    tbl.push_back({-0.1 - i * 0.35, -179.1 + i * 9.1});
  }
  std::vector<std::string> in;
  for (const posn_deg& p : tbl) {
    double rad[2];
    geo_posn_scir_to_rad(rad, scir(p.lat), scir(p.lon));
    in.push_back(num(rad[0] / DEG) + " " + num(rad[1] / DEG));
  }
  auto utm = run_tool("GeoConvert -u -p 3", in);
  auto utm0 = run_tool("GeoConvert -u -p 0", in);
  ASSERT_EQ(utm.size(), tbl.size());
  ASSERT_EQ(utm0.size(), tbl.size());
  int ties = 0;
  for (size_t i = 0; i < tbl.size(); ++i) {
    SCOPED_TRACE(in[i]);
    ASSERT_EQ(utm[i].size(), 3u);
    ASSERT_EQ(utm0[i].size(), 3u);
    lines t = frmt(scir(tbl[i].lat), scir(tbl[i].lon), 3);
    double east = atof(utm[i][1].c_str()), nrth = atof(utm[i][2].c_str());
    ASSERT_GE(nrth, 8388608.0);
    double rad[2];
    geo_posn_scir_to_rad(rad, scir(tbl[i].lat), scir(tbl[i].lon));
    geo_grid g;
    geo_utm_fwd(rad, &g);
    if (whole_metre(east, std::fabs(g.east - east) + 0.001) < 0 || whole_metre(nrth, std::fabs(g.nrth - nrth) + 0.001) < 0) {
      ++ties;
      continue;
    }
    EXPECT_EQ(atoll(t.l1 + 5), atoll(utm0[i][1].c_str())) << t.l1;
    EXPECT_EQ(atoll(t.l2), atoll(utm0[i][2].c_str())) << t.l2;
  }
  RecordProperty("half_metre_ties", ties);
  EXPECT_LE(ties, static_cast<int>(tbl.size() / 10));
  EXPECT_STREQ(frmt(scir(78), scir(8.999), 3).l2, "8665495");
  EXPECT_STREQ(frmt(scir(-7.77), scir(-100.3), 3).l2, "9140909");
}

TEST_F(GeoPosn, UpsSeriesWithinItsToleranceOfGeoConvert) {
  if (!have_tool("GeoConvert")) GTEST_SKIP() << "GeoConvert (geographiclib-tools) is not installed";
  std::vector<posn_deg> tbl = ups_table();
  std::vector<std::string> in;
  std::vector<std::array<double, 2>> rad(tbl.size());
  for (size_t i = 0; i < tbl.size(); ++i) {
    geo_posn_scir_to_rad(rad[i].data(), scir(tbl[i].lat), scir(tbl[i].lon));
    in.push_back(num(rad[i][0] / DEG) + " " + num(rad[i][1] / DEG));
  }
  auto ups = run_tool("GeoConvert -u -z 0 -p 3", in);
  auto mgrs = run_tool("GeoConvert -m -p 0", in);
  ASSERT_EQ(ups.size(), tbl.size());
  ASSERT_EQ(mgrs.size(), tbl.size());
  double worst = 0, worst_trip = 0;
  for (size_t i = 0; i < tbl.size(); ++i) {
    SCOPED_TRACE(in[i]);
    ASSERT_EQ(ups[i].size(), 3u);
    geo_grid g;
    geo_ups_fwd(rad[i].data(), &g);
    EXPECT_EQ(g.zone, 0);
    EXPECT_EQ(g.band == 'A' || g.band == 'B' ? "s" : "n", ups[i][0]);
    double d = std::hypot(g.east - atof(ups[i][1].c_str()), g.nrth - atof(ups[i][2].c_str()));
    worst = std::max(worst, d);
    EXPECT_LT(d, 65.0);
    double back[2];
    geo_ups_inv(&g, back);
    worst_trip = std::max(worst_trip, dist_m(back, rad[i].data()));
    EXPECT_LT(dist_m(back, rad[i].data()), 1.0);
    // MGRS letters: band and square, away from the squares' edges (the series is off by metres).
    const std::string& m = mgrs[i][0];
    ASSERT_EQ(m.size(), 13u) << m;
    lines t = frmt(scir(tbl[i].lat), scir(tbl[i].lon), 2);
    EXPECT_EQ(t.l1[3], m[0]) << t.l1;
    int me = atoi(m.substr(3, 5).c_str()), mn = atoi(m.substr(8, 5).c_str());
    if (me > 100 && me < 99900 && mn > 100 && mn < 99900) {
      EXPECT_EQ(std::string(t.l1 + 5, 2), m.substr(1, 2)) << t.l1;
    }
  }
  RecordProperty("worst_ups_m", std::to_string(worst));
  RecordProperty("worst_ups_trip_m", std::to_string(worst_trip));
}

// cs2cs on another ellipsoid: the grid follows the datum's ellipsoid in the system variables.
TEST_F(GeoPosn, UtmOnTheDatumEllipsoidAgreesWithCs2cs) {
  if (!have_tool("cs2cs")) GTEST_SKIP() << "cs2cs (proj-bin) is not installed";
  const double a = 6378388.0, f = 1 / 297.0;
  set_ellipsoid(static_cast<float>(a), static_cast<float>(f), static_cast<float>(f * (2 - f)));
  std::vector<posn_deg> tbl = {{60, 4}, {47, 7}, {30, 11.5}, {5, 6.5}, {70, 10}, {55.5, 8.9}};
  std::vector<std::string> in;
  std::vector<std::array<double, 2>> rad(tbl.size());
  for (size_t i = 0; i < tbl.size(); ++i) {
    geo_posn_scir_to_rad(rad[i].data(), scir(tbl[i].lat), scir(tbl[i].lon));
    in.push_back(num(rad[i][1] / DEG) + " " + num(rad[i][0] / DEG));
  }
  auto out = run_tool("cs2cs -f %.3f +proj=longlat +ellps=intl +to +proj=utm +zone=32 +ellps=intl", in);
  ASSERT_EQ(out.size(), tbl.size());
  for (size_t i = 0; i < tbl.size(); ++i) {
    ASSERT_GE(out[i].size(), 2u) << in[i];
    geo_grid g;
    geo_utm_fwd(rad[i].data(), &g);
    EXPECT_EQ(g.zone, 32) << in[i];
    EXPECT_NEAR(g.east, atof(out[i][0].c_str()), 1.5) << in[i];
    EXPECT_NEAR(g.nrth, atof(out[i][1].c_str()), 1.5) << in[i];
  }
}

}  // namespace
