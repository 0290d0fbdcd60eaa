// Position, angle and local-time conversions, the magnetic variation from a database grid, the
// character classes of text fields and the ring list.
#include "utl_posn.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "fake_fixture.h"

namespace {

constexpr double PI = 3.1415926535898;
// As a signed number 0x80000000 serves twice: it marks a refused position, and it is the real
// longitude of -180 degrees. The refused rows below therefore expect it in both coordinates.
constexpr int32_t INV = static_cast<int32_t>(0x80000000u);

// The semicircles of radians, as the conversion truncates them.
int32_t scir(double rad) { return static_cast<int32_t>(static_cast<int64_t>(rad * 683565275.5764301)); }

class Positions : public FakeKernelTest {};

TEST_F(Positions, LocalTimeOfDayWrapsOnlyBelowZero) {
  // Only a negative sum is brought back into the day: -3600 + 1000 = -2600 becomes 83800, while
  // 3600 + 86000 = 89600 stays above 86400. The last row needs two days added, as -90000 + 86400
  // is still -3600.
  const struct {
    int32_t ofst;
    uint32_t utc, want;
  } cases[] = {{-3600, 1000, 83800}, {-3600, 3600, 0}, {3600, 86000, 89600}, {0, 5, 5}, {-90000, 0, 82800}};
  for (const auto& c : cases) {
    // The offset is handed over as the four raw bytes of setting 3012, and it has to be there
    // before the conversion reads it.
    kf::reg_set(3012, kf::bytes(reinterpret_cast<const uint8_t*>(&c.ofst), reinterpret_cast<const uint8_t*>(&c.ofst) + 4));
    uint32_t out = 0;
    EXPECT_EQ(utl_utc_to_lcl_sec(&out, c.utc), c.want) << c.ofst << " " << c.utc;
    EXPECT_EQ(out, c.want);
  }
}

TEST_F(Positions, RadiansToSemicircles) {
  // Going over a pole mirrors the latitude and turns the longitude by half a circle: 2.0 becomes
  // pi - 2.0 = 1.1416, and longitude 0.5 becomes 0.5 - pi = -2.6416. A longitude of 7.0 is first
  // cut to 2 pi, which then folds to 0. Past 3 pi / 2 in latitude or 4 pi in longitude nothing is
  // folded and both outputs are refused.
  const struct {
    const char* what;
    double lat, lon;
    int32_t want_lat, want_lon;
  } cases[] = {
      {"direct", 0.5, -1.0, scir(0.5), scir(-1.0)},
      {"the pole", PI / 2, 0.0, 0x40000000, 0},
      {"over the pole", 2.0, 0.5, scir(PI - 2.0), scir(0.5 - PI)},
      {"over the south pole", -2.0, -0.5, scir(-PI + 2.0), scir(PI - 0.5)},
      {"longitude past pi", 0.25, 4.0, scir(0.25), scir(4.0 - 2 * PI)},
      {"longitude clamped to 2 pi", 0.0, 7.0, 0, 0},
      {"latitude beyond 3 pi / 2", 5.0, 0.0, INV, INV},
      {"longitude beyond 4 pi", 0.0, -12.6, INV, INV},
      {"not a number", std::numeric_limits<double>::quiet_NaN(), 0.0, INV, INV},
  };
  for (const auto& c : cases) {
    int32_t out[2] = {1, 1};
    geo_posn_rad_to_scir(out, c.lat, c.lon);
    // The comparison runs in double, so a difference against INV cannot overflow. One count of
    // tolerance covers the truncation after differently ordered sums.
    EXPECT_NEAR(out[0], c.want_lat, 1) << c.what;
    EXPECT_NEAR(out[1], c.want_lon, 1) << c.what;
  }
  // Longitude +180 degrees is the same angle as -180.
  int32_t out[2];
  // Half a turn is 2 to the 31 counts, one more than int32_t holds, so the float nearest to pi has
  // to come out as the bit pattern of -180 degrees.
  geo_posn_rad_to_scir_flt(out, 0.0f, 3.1415927f);
  EXPECT_EQ(out[1], INV);
  const float pair[2] = {0.5f, -1.0f};
  geo_posn_rad_to_scir_pair(out, pair);
  // The pair conversion is expected to use the factor as a float, 683565248, and is compared
  // exactly: 0.5 gives 341782624, where the double factor would give 341782637.
  EXPECT_EQ(out[0], static_cast<int32_t>(0.5f * 683565248.0f));
  EXPECT_EQ(out[1], static_cast<int32_t>(-1.0f * 683565248.0f));
  geo_posn_rad_to_scir_flt(out, 5.0f, 0.0f);
  EXPECT_EQ(out[0], INV);
  EXPECT_EQ(out[1], INV);

  double rad[2];
  // INV is not refused in this direction: it is read as a plain longitude and gives -pi.
  geo_posn_scir_to_rad(rad, 0x40000000, INV);
  EXPECT_NEAR(rad[0], PI / 2, 1e-9);
  EXPECT_NEAR(rad[1], -PI, 1e-9);
}

TEST_F(Positions, AFloatPositionIsValidInsideItsHalfOpenRanges) {
  const float fb[2] = {0.25f, 0.5f};
  // The limits are tried with neighbouring floats: 1.5707963f is the last one below the float of
  // pi / 2, and 1.5707964f is that float itself. The lower limits belong to the range, the upper
  // ones do not.
  const struct {
    float lat, lon;
    bool valid;
  } cases[] = {
      {-1.5707964f, -3.1415927f, true}, {1.5707963f, 3.1415925f, true}, {1.5707964f, 0.0f, false},
      {0.0f, 3.1415927f, false},        {std::numeric_limits<float>::infinity(), 0.0f, false},
      {0.0f, std::numeric_limits<float>::quiet_NaN(), false},
  };
  for (const auto& c : cases) {
    float p[2] = {c.lat, c.lon};
    EXPECT_EQ(geo_posn_is_valid_flt(p, nullptr), c.valid) << c.lat << " " << c.lon;
    EXPECT_EQ(geo_posn_is_valid_flt(p, fb), c.valid);
    // A refused position is replaced as a whole: a bad longitude also takes the good latitude 0.0
    // away and puts 0.25 there.
    if (!c.valid) {
      EXPECT_EQ(p[0], 0.25f);
      EXPECT_EQ(p[1], 0.5f);
    }
  }
}

TEST_F(Positions, DegreesAndSemicircles) {
  // The result is rounded, since 0x7FFFFFFF lies just short of 180 and gives 180. By the same
  // rounding -1, just short of a full turn, would reach 360 and has to be reported as 0.
  const struct {
    int32_t scir, deg;
  } to_deg[] = {{-1, 0}, {0x40000000, 90}, {INV, 180}, {-0x40000000, 270}, {0x7FFFFFFF, 180}, {0, 0}};
  for (const auto& c : to_deg) {
    int32_t d = -1;
    cnvt_scir_to_deg_360(&d, c.scir);
    EXPECT_EQ(d, c.deg) << c.scir;
  }
  // Whole turns drop out before scaling: 540 - 360 = 180, which is the pattern of -180, and -450 +
  // 360 = -90.
  const struct {
    int32_t deg, scir;
  } to_scir[] = {{90, 0x40000000}, {270, -0x40000000}, {-180, INV}, {540, INV}, {-450, -0x40000000}, {0, 0}};
  for (const auto& c : to_scir) EXPECT_EQ(cnvt_deg_to_scir_int(c.deg), c.scir) << c.deg;

  float f;
  cnvt_rad_to_deg_360(&f, -1.5707964f);
  EXPECT_NEAR(f, 270.0f, 1e-4);
  cnvt_deg_to_rad_pi(&f, 270.0f);
  EXPECT_NEAR(f, -1.5707964f, 1e-6);
  int32_t s;
  // 450 degrees folds to 90. Floats near 2 to the 30 are 64 or 128 counts apart, so an exact
  // result cannot be asked for.
  cnvt_deg_to_scir(&s, 450.0f);
  EXPECT_NEAR(s, 0x40000000, 512);   // within a few float steps
  cnvt_deg_to_scir(&s, -90.0f);
  EXPECT_NEAR(s, -0x40000000, 512);
}

TEST_F(Positions, AHeadingWithoutASensorIsNotRead) {
  int32_t hdg = 77;
  EXPECT_FALSE(iop_ahrs_get_hdg_scir(1, &hdg));
  EXPECT_EQ(hdg, 77);
}

// ---- magnetic variation ----

class MagVar : public FakeKernelTest {
 protected:
  // All bytes start at zero, so a lookup that lands in the wrong cell reads 0 and misses the
  // expected variation.
  kf::bytes img = kf::bytes(4096, 0);
  // Directory entry n: u24 offset, record size high byte first, u24 count.
  void section(uint32_t n, uint32_t ofst, uint32_t rec, uint32_t count) {
    // The directory starts at byte 512 and its entries count from 1, 8 bytes each. Section 77 thus
    // ends at byte 1128, clear of the grids at 1200 and 2000.
    uint8_t* e = &img[512 + 8 * (n - 1)];
    e[0] = ofst & 0xFF, e[1] = ofst >> 8 & 0xFF, e[2] = ofst >> 16 & 0xFF;
    e[3] = rec >> 8 & 0xFF, e[4] = rec & 0xFF;
    e[5] = count & 0xFF, e[6] = count >> 8 & 0xFF, e[7] = count >> 16 & 0xFF;
  }
  void value(uint32_t base, uint32_t cols, uint32_t row, uint32_t col, int16_t v) {
    // Rows follow each other from the south, each from west to east. Row 1, column 2 of the
    // 4-column grid at 2008 is at 2008 + 6 * 4 = 2032; only the first two of its four bytes are
    // set.
    memcpy(&img[base + (row * cols + col) * 4], &v, 2);
  }
  // A grid of the newer databases: 90-degree cells, 4 columns, values 4 bytes apart from 2008.
  void new_grid() {
    // Section 1 describes the directory itself, so its count has to reach the highest section in
    // use: 77 here, 45 for the older layout.
    section(1, 512, 8, 77);
    section(44, 0, 4, 1);
    section(77, 2000, 8, 1);
    img[2000] = 90;
    // Read as 16 bits this is 0xFE5A; its low 9 bits are 0x05A = 90.
    img[2002] = 90, img[2003] = 0xFE;   // the step is 9 bits: the high bits are not part of it
    img[2006] = 4;
  }
  static float rad(double deg) { return static_cast<float>(deg * PI / 180.0); }
  static bool at(double lat_deg, double lon_deg, float* out) {
    const float p[2] = {rad(lat_deg), rad(lon_deg)};
    return geo_get_mag_var_at(p, out);
  }
};

TEST_F(MagVar, BilinearInsideACell) {
  new_grid();
  // Cell (row 1, column 2): latitudes 0..90 N, longitudes 0..90 E.
  value(2008, 4, 1, 2, 1000);
  value(2008, 4, 1, 3, 2000);
  value(2008, 4, 2, 2, 1400);
  value(2008, 4, 2, 3, 2200);
  kf::rgn_set(6, img);
  geo_mag_var_init();
  float v = 0;
  ASSERT_TRUE(at(30.0, 45.0, &v));
  // At 45 E both edges are taken half way: 1500 in the south and 1800 in the north. A third of the
  // way up gives 1600 counts of 65536 to the turn, about 0.1534 rad.
  double a = 1500, b = 1800, want = (a + (b - a) * (30.0 / 90.0)) * 2 * PI / 65536;
  EXPECT_NEAR(v, want, 2e-5);
  ASSERT_TRUE(at(60.0, 22.5, &v));
  a = 1250, b = 1600, want = (a + (b - a) * (60.0 / 90.0)) * 2 * PI / 65536;
  EXPECT_NEAR(v, want, 2e-5);
}

TEST_F(MagVar, TheLastColumnWrapsAndSpreadCellsAreRefused) {
  new_grid();
  value(2008, 4, 1, 3, 100);
  value(2008, 4, 1, 0, 300);
  value(2008, 4, 2, 3, 100);
  value(2008, 4, 2, 0, 300);
  // Column 1 differs from column 0 by more than 1820.
  value(2008, 4, 1, 1, 2121);
  value(2008, 4, 2, 1, 2121);
  kf::rgn_set(6, img);
  geo_mag_var_init();
  float v = 0;
  ASSERT_TRUE(at(45.0, 135.0, &v));   // column 3 with column 0 as its east edge
  EXPECT_NEAR(v, 200 * 2 * PI / 65536, 2e-5);
  // The corners 300 and 2121 lie 1821 apart, one more than allowed. With 2120 below the spread is
  // exactly 1820 and the same place is answered.
  EXPECT_FALSE(at(45.0, -135.0, &v)); // column 0 with column 1
  value(2008, 4, 1, 1, 2120);
  value(2008, 4, 2, 1, 2120);
  // Only values changed, not the layout, so the grid found by the earlier geo_mag_var_init still
  // serves.
  kf::rgn_set(6, img);
  EXPECT_TRUE(at(45.0, -135.0, &v));
  EXPECT_FALSE(at(95.0, 0.0, &v));    // not a valid position
}

TEST_F(MagVar, OlderDatabasesHaveTheFixedGridAtSection45) {
  section(1, 512, 8, 45);
  section(44, 0, 4, 1);
  section(45, 1200, 4, 1);
  // 6-degree cells and 60 columns: the cell at 90 S, 180 W is row 0, column 0.
  for (uint32_t r = 0; r < 2; ++r)
    for (uint32_t c = 0; c < 2; ++c) value(1200, 60, r, c, -500);
  kf::rgn_set(6, img);
  geo_mag_var_init();
  float v = 0;
  // This is the middle of the first cell. A wrong column count would take the northern corners
  // from zero bytes and pull the result away from -500.
  ASSERT_TRUE(at(-87.0, -177.0, &v));
  EXPECT_NEAR(v, -500 * 2 * PI / 65536, 2e-5);
}

TEST_F(MagVar, NoGridNoVariation) {
  float v = 5;
  geo_mag_var_init();   // no database
  EXPECT_FALSE(at(10.0, 10.0, &v));
  new_grid();
  img[2000] = 0;        // a grid without a latitude step cannot be indexed
  kf::rgn_set(6, img);
  geo_mag_var_init();
  EXPECT_FALSE(at(10.0, 10.0, &v));
  EXPECT_EQ(v, 5);
}

// ---- characters ----

TEST(Characters, ClassesOfTheCodes) {
  // Bit 0x10 is in each nonzero row: it covers the codes from the space to 'z', and 31 and 123
  // fall just outside it.
  const struct {
    int c;
    uint16_t mask;
  } cases[] = {{'A', 0x17}, {'C', 0x53}, {'Z', 0x13}, {'a', 0x14}, {'b', 0x10}, {'z', 0x10}, {'5', 0x5B},
               {'_', 0x33}, {'!', 0x12}, {'#', 0x52}, {'*', 0x52}, {'%', 0x10}, {'-', 0x10}, {' ', 0x10},
               {31, 0},     {123, 0},   {0xC0, 0},   {'?', 0x12}, {'T', 0x53}};
  for (const auto& c : cases) EXPECT_EQ(cdp_chr_class(static_cast<uint8_t>(c.c)), c.mask) << c.c;
}

TEST(Characters, TheNextCharacterOfAClass) {
  // No digit lies above 'Z', so the search has to wrap around the end of the codes and come up
  // from below.
  EXPECT_EQ(cdp_chr_next_in_class('Z', CDP_CHR_DIGIT, 1), '0');
  EXPECT_EQ(cdp_chr_next_in_class('0', CDP_CHR_DIGIT, -1), '9');
  EXPECT_EQ(cdp_chr_next_in_class('A', CDP_CHR_USCORE, 1), '_');
  // The step is a stride through the codes, not a number of matches: 'A', 'C', 'E'. The second
  // vowel after 'A' would be 'I'.
  EXPECT_EQ(cdp_chr_next_in_class('A', CDP_CHR_VOWEL, 2), 'E');
  // No character matches class 0, so the search must end when it is back at its start.
  EXPECT_EQ(cdp_chr_next_in_class('A', 0, 1), 'A');
  EXPECT_EQ(cdp_chr_next_in_class('_', CDP_CHR_USCORE, 1), '_');   // a full circle finds only the start
}

// ---- ring list ----

class Ring : public ::testing::Test {
 protected:
  uint32_t store[4] = {};
  utl_ring r = {0, store, 4, 4, 2, -1};
  std::vector<uint32_t> contents() const {
    std::vector<uint32_t> v;
    uint32_t x;
    // Index 0 is the newest record. The loop ends only because a read past the oldest record is
    // refused.
    for (int32_t i = 0; utl_ring_get(&r, &x, i); ++i) v.push_back(x);
    return v;
  }
  bool push(uint32_t v) { return utl_ring_push(&r, &v); }
  bool remove(uint32_t v) { return utl_ring_remove(&r, &v); }
};

TEST_F(Ring, RecordsRunFromTheNewest) {
  EXPECT_TRUE(contents().empty());
  for (uint32_t v = 1; v <= 4; ++v) EXPECT_TRUE(push(v));
  EXPECT_EQ(contents(), (std::vector<uint32_t>{4, 3, 2, 1}));
  uint32_t x = 0;
  EXPECT_FALSE(utl_ring_get(&r, &x, 4));
  EXPECT_FALSE(utl_ring_get(&r, &x, -1));
  // Full without the overwrite flag: refused and unchanged.
  EXPECT_FALSE(push(5));
  EXPECT_EQ(contents(), (std::vector<uint32_t>{4, 3, 2, 1}));
  // With the flag set a full ring gives up its oldest record for each push: 5 displaces 1, and 6
  // displaces 2.
  r.flags = UTL_RING_OVERWRITE;
  EXPECT_TRUE(push(5));
  EXPECT_TRUE(push(6));
  EXPECT_EQ(contents(), (std::vector<uint32_t>{6, 5, 4, 3}));
}

TEST_F(Ring, RemovingCloseTheGapFromTheNewerSide) {
  for (uint32_t v = 1; v <= 4; ++v) push(v);
  EXPECT_TRUE(remove(2));
  EXPECT_EQ(contents(), (std::vector<uint32_t>{4, 3, 1}));
  EXPECT_FALSE(remove(2));
  EXPECT_TRUE(push(7));   // room again
  EXPECT_EQ(contents(), (std::vector<uint32_t>{7, 4, 3, 1}));
  // This removes the oldest, then the newest, then 3, which has become the oldest, so both ends of
  // the ring have to move correctly.
  for (uint32_t v : {1u, 7u, 3u}) EXPECT_TRUE(remove(v));
  EXPECT_EQ(contents(), (std::vector<uint32_t>{4}));
  EXPECT_TRUE(remove(4));
  EXPECT_EQ(r.newest, -1);
  EXPECT_TRUE(contents().empty());
  EXPECT_TRUE(push(9));
  EXPECT_EQ(contents(), (std::vector<uint32_t>{9}));
}

TEST_F(Positions, LatitudeCosineAndHalfSineKeepTheCosineAwayFromZero) {
  float c = 0, h = 0;
  geo_lat_cos_half_sin(0.680678f, &c, &h);
  EXPECT_FLOAT_EQ(c, std::cos(0.680678f));
  EXPECT_FLOAT_EQ(h, 0.5f * std::sin(0.680678f));
  // The cosine of this float is slightly negative, about -4.4e-8, so a fixed small positive value
  // has to take its place.
  geo_lat_cos_half_sin(1.5707964f, &c, &h);   // the pole
  EXPECT_EQ(c, 3.9196398e-6f);
  EXPECT_FLOAT_EQ(h, 0.5f);
  geo_lat_cos_half_sin(-0.5f, &c, &h);
  EXPECT_LT(h, 0.0f);
}

}  // namespace
