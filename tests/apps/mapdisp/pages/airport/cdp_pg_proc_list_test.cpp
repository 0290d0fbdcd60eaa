// The procedure lists' page-independent parts: the VECTORS item's bytes, the suffixes of the
// transition kinds, the fix-leg and path checks against python3-crcmod's CRC of the normalised
// leg records, the course-reversal test at its limits with GeodSolve's course and distance
// between two fixes, and the expansion of departure runway parts into runway ends.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "adb_apt.h"
#include "adb_apt_img.h"
#include "adb_hdr.h"
#include "adb_wpt.h"
#include "adb_wpt_img.h"
#include "cdp_pg_proc_list.h"
#include "krnl_fake.h"
#include "nav_geo.h"
#include "rte_leg.h"
#include "utl_crc.h"
#include "wpt_ident.h"

namespace {

// Checks the procedure-list helpers against fixed expectations and against outside tools: crcmod
// is run through a shell command for the CRCs, GeodSolve for course and distance. Tests that need
// such a tool are skipped when it is absent, so a missing package does not show as a failure. The
// two fixtures put a generated database region into the kernel double before they start the
// database header, since runway ends and identifiers are looked up there. The merge test passes
// one list through successive calls, so each step depends on the state the previous one left.
std::string run_out(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[256];
  while (fgets(buf, sizeof buf, p)) out += buf;
  pclose(p);
  return out;
}

// Pads each byte to two digits, 0x0A giving "0a", because unhexlify pairs the digits and a short
// byte would shift all that follow. The buffer holds those two digits and the terminator.
std::string hex(const uint8_t* b, size_t n) {
  std::string s;
  char t[3];
  for (size_t i = 0; i < n; ++i) {
    snprintf(t, sizeof t, "%02x", b[i]);
    s += t;
  }
  return s;
}

// crcmod's predefined CRC of the bytes; -1 when python or crcmod is missing.
long crcmod_of(const char* name, const std::string& hexbytes) {
  // An import error goes to stderr, which is dropped, and nothing is printed, so the empty output
  // becomes -1.
  const std::string cmd = std::string("/usr/bin/python3 -c \"import crcmod.predefined,binascii,sys; f=crcmod.predefined.mkCrcFun('") +
                          name + "'); print(f(binascii.unhexlify('" + hexbytes + "')))\" 2>/dev/null";
  const std::string out = run_out(cmd);
  return out.empty() ? -1 : std::stol(out);
}

// The CRC of a single zero byte is 0, so the test has to be >= 0; > 0 would report an installed
// crcmod as missing.
bool have_crcmod() { return crcmod_of("kermit", "00") >= 0; }

TEST(ProcList, TheVectorsItemIsItsConstantBytes) {
  // Compared as raw memory, so the item's layout counts as well as its field values.
  const uint8_t want[24] = {0x00, 0x00, 0x02, 0xFF, 0xFF, 0x03, 0x55, 0x55, 0x55, 0x55, 0x00, 0x00,
                            0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00};
  EXPECT_EQ(memcmp(&cdp_appr_vectors_item, want, sizeof want), 0) << hex(reinterpret_cast<const uint8_t*>(&cdp_appr_vectors_item), 24);
  EXPECT_STREQ(cdp_pg_appr_trans_sfx(1), "iaf");
  EXPECT_STREQ(cdp_pg_appr_trans_sfx(2), "faf");
  EXPECT_STREQ(cdp_pg_appr_trans_sfx(8), "faf");
  // The suffix is null, not an empty string, for these kinds. int{k} makes the message show a
  // number, as a uint8_t would print as a character.
  for (uint8_t k : {0, 3, 4, 7, 9, 255}) EXPECT_EQ(cdp_pg_appr_trans_sfx(k), nullptr) << int{k};
}

TEST(ProcList, TheCrc16ModesAreCrcmodsKermitAndXmodem) {
  if (!have_crcmod()) GTEST_SKIP() << "python3-crcmod is needed";
  const char* digits = "123456789";
  // The last argument selects the variant: 2 agrees with kermit and 1 with xmodem. Both sides are
  // held to the same constant, so a mismatch shows which one is off.
  EXPECT_EQ(utl_crc16(digits, 9, 0, 2), 0x2189);
  EXPECT_EQ(crcmod_of("kermit", hex(reinterpret_cast<const uint8_t*>(digits), 9)), 0x2189);
  EXPECT_EQ(utl_crc16(digits, 9, 0, 1), 0x31C3);
  EXPECT_EQ(crcmod_of("xmodem", hex(reinterpret_cast<const uint8_t*>(digits), 9)), 0x31C3);
}

// A leg record with every byte set, so that what the checks leave out shows.
std::vector<uint8_t> leg(uint8_t type, uint8_t seed) {
  std::vector<uint8_t> l(48);
  // The sum wraps at 256: with seed 3, byte 1 is 10 and byte 47 is 332 - 256 = 76. For the seeds
  // used here, 3 and 91, the pattern never gives zero, so a cleared byte differs from an untouched
  // one.
  for (size_t i = 0; i < l.size(); ++i) l[i] = static_cast<uint8_t>(seed + 7 * i);
  l[RTE_LEG_OFS_TYPE] = type;
  return l;
}

TEST(ProcList, TheChecksAreKermitCrcsOfTheNormalisedLegRecords) {
  if (!have_crcmod()) GTEST_SKIP() << "python3-crcmod is needed";
  for (uint8_t type : {RTE_LEG_CF, RTE_LEG_HF, RTE_LEG_PI, RTE_LEG_IF, RTE_LEG_TF, RTE_LEG_FA}) {
    SCOPED_TRACE(int{type});
    std::vector<uint8_t> legs = leg(type, 3);
    // The second seed makes the records differ even after normalising (byte 5 is 38 in one, 126 in
    // the other), so hashing the first record twice would not pass.
    const std::vector<uint8_t> next = leg(RTE_LEG_TF, 91);
    legs.insert(legs.end(), next.begin(), next.end());
    uint8_t id16[16], norm[48], next_norm[48];
    uint16_t fix = 0;
    const uint16_t one = cdp_pg_appr_leg_checks(legs.data(), 1, &fix, id16, norm);
    const uint16_t two = cdp_pg_appr_leg_checks(legs.data(), 2, nullptr, nullptr, nullptr);
    // The output pointers may be null. This record is normalised by itself because the two-leg
    // check must equal the CRC over both normalised records end to end, 96 bytes.
    cdp_pg_appr_leg_checks(next.data(), 1, nullptr, nullptr, next_norm);
    // The fix leg's identifying bytes: 6..9 and the three altitude words.
    EXPECT_EQ(memcmp(id16, legs.data() + 6, 4), 0);
    // Bytes 10 and 11 are not part of the identification: 4 bytes from offset 6 and 12 from offset
    // 12 make up the 16.
    EXPECT_EQ(memcmp(id16 + 4, legs.data() + 12, 12), 0);
    // The normalised leg: IF and the fix-leg types with geometry become TF; flags and
    // constraints cleared; the altitude kind "none".
    const bool as_tf = type == RTE_LEG_CF || type == RTE_LEG_HF || type == RTE_LEG_PI || type == RTE_LEG_IF;
    EXPECT_EQ(norm[0], as_tf ? uint8_t{RTE_LEG_TF} : uint8_t(type));
    for (uint32_t at : {1u, 3u, 4u, 7u, 8u, 9u}) EXPECT_EQ(norm[at], 0) << at;
    EXPECT_EQ(norm[6], 4);
    for (uint32_t at = 12; at < 24; ++at) EXPECT_EQ(norm[at], 0) << at;
    EXPECT_EQ(norm[5], legs[5]);
    EXPECT_EQ(memcmp(norm + 24, legs.data() + 24, 4), 0) << "the fix stays";
    // CF, HF and PI must lose bytes 28 to 47. An IF also becomes TF, but this check does not cover
    // its tail.
    if (type != RTE_LEG_IF && as_tf) {
      for (uint32_t at = 28; at < 48; ++at) EXPECT_EQ(norm[at], 0) << at;
    }
    // Taken over the raw bytes, so the altitude words count here although the path check sees them
    // cleared.
    EXPECT_EQ(fix, crcmod_of("kermit", hex(id16, 16)));
    EXPECT_EQ(one, crcmod_of("kermit", hex(norm, 48)));
    EXPECT_EQ(two, crcmod_of("kermit", hex(norm, 48) + hex(next_norm, 48)));
  }
  // Starts at 7 so that the 0 expected below must have been written by the call, even with no leg
  // data.
  uint16_t fix = 7;
  EXPECT_EQ(cdp_pg_appr_leg_checks(nullptr, 3, &fix, nullptr, nullptr), 0);
  EXPECT_EQ(fix, 0);
}

TEST(ProcList, CourseReversalWithin100DegreesAndFromOneNauticalMile) {
  constexpr float D = 3.14159265f / 180;
  // The distance limit lies between 1851.98 and 1851.989 m, just under the 1852 m of a nautical
  // mile. Courses 109.99 and 10 differ by 99.99 degrees and pass; 110.01 gives 100.01 and fails.
  // In the last case 175 - (-95) = 270 must wrap to -90 to pass.
  struct {
    float dist, crs, rvsl;
    bool ok;
  } const cases[] = {
      {1851.989f, 10 * D, 10 * D, true}, {1851.98f, 10 * D, 10 * D, false}, {5000, 109.99f * D, 10 * D, true},
      {5000, 110.01f * D, 10 * D, false}, {5000, -89.99f * D, 10 * D, true}, {5000, -90.01f * D, 10 * D, false},
      {5000, 175 * D, -95 * D, true},      // across the turn
  };
  for (const auto& c : cases) EXPECT_EQ(cdp_pg_appr_crs_rvsl_ok(c.dist, c.crs, c.rvsl), c.ok) << c.dist << " " << c.crs / D;
}

TEST(ProcList, TheFixesCourseAndDistanceAreGeodSolves) {
  if (system("command -v GeodSolve >/dev/null 2>&1") != 0) GTEST_SKIP() << "GeodSolve is needed";
  struct {
    double lat1, lon1, lat2, lon2;
  } const cases[] = {{39.0, -95.0, 39.02, -95.01}, {47.45, -122.3, 47.43, -122.2}, {-33.9, 151.2, -33.95, 151.17}};
  constexpr double R = M_PI / 180;
  for (const auto& c : cases) {
    char cmd[200];
    // With -i GeodSolve reads two positions in degrees and prints the azimuth at each point, then
    // the distance in metres.
    snprintf(cmd, sizeof cmd, "echo %.6f %.6f %.6f %.6f | GeodSolve -i", c.lat1, c.lon1, c.lat2, c.lon2);
    double azi1 = 0, azi2 = 0, s12 = 0;
    ASSERT_EQ(sscanf(run_out(cmd).c_str(), "%lf %lf %lf", &azi1, &azi2, &s12), 3) << cmd;
    const double from[2] = {c.lat1 * R, c.lon1 * R}, to[2] = {c.lat2 * R, c.lon2 * R};
    float dist = 0, crs = 0;
    nav_posn_dst_crs(from, to, 1, &dist, &crs);
    EXPECT_NEAR(dist, s12, 0.005 * s12) << cmd;
    // GeodSolve's azimuths may be negative, so a course of 338.7 against -21.3 differs by 360,
    // which remainder reduces to 0.
    double diff = std::remainder(crs / R - azi1, 360.0);
    EXPECT_NEAR(diff, 0.0, 0.5) << cmd;
    // The test decides on those values: the fix pair is a reversal for a hold course within
    // 100 degrees of the course to the next fix.
    EXPECT_TRUE(cdp_pg_appr_crs_rvsl_ok(static_cast<float>(s12), static_cast<float>(azi1 * R), static_cast<float>((azi1 + 99) * R)));
    // Can fail on the course alone, as all three pairs are more than 1852 m apart; the closest,
    // the first, is about 2.4 km.
    EXPECT_FALSE(cdp_pg_appr_crs_rvsl_ok(static_cast<float>(s12), static_cast<float>(azi1 * R), static_cast<float>((azi1 + 101) * R)));
  }
}

// Each test calls start() with its runways before expanding anything; that publishes the database
// and sets apt, which the expansion needs.
class DprtRnwy : public ::testing::Test {
 protected:
  adbt::apt_db db;
  uint32_t apt = 0;
  void SetUp() override { kf::reset(); }
  void TearDown() override { kf::reset(); }
  void start(const std::vector<adbt::rnwy>& rs) {
    apt = db.airport(11930465, 0);
    db.detail(apt, {{ADB_LIST_RNWY, adbt::rnwy_list(rs, db.sizes)}});
    // The finished region goes in before the cache and header are set up, so that they work on
    // this test's airport.
    kf::rgn_set(ADB_RGN, db.done());
    adb_init_hdr_cache();
    adb_hdr_start();
  }
  // One record is a whole runway and so yields two ends when expanded.
  static adbt::rnwy rw(uint32_t num, uint32_t sfx) {
    adbt::rnwy r;
    r.num = num;
    r.sfx = sfx;
    return r;
  }
};

TEST_F(DprtRnwy, ARunwayPartNamesItsEndsAndABothEndsPartEveryEndOfItsNumber) {
  start({rw(16, 2), rw(16, 3), rw(9, 0)});   // 16L-34R, 16R-34L, 09-27
  struct {
    const char* part;
    std::vector<std::string> idents;
  } const cases[] = {
      {"RW16B", {"RW16L", "RW16R"}}, {"RW34L", {"RW34L"}}, {"RW27", {"RW27"}}, {"RW05B", {}}, {"", {}},
  };
  for (const auto& c : cases) {
    cdp_dprt_rnwy_rec recs[CDP_DPRT_RNWY_MAX] = {};
    // Holds the number of records already in the list and is advanced by the call, whereas the
    // return value is the number added. They agree here because the count starts at 0.
    uint32_t n = 0;
    EXPECT_EQ(cdp_pg_dprt_rnwy_expand(c.part, &n, apt, 3, recs), c.idents.size()) << c.part;
    // Must stop the test on a mismatch, since the loop below indexes the expected identifiers by
    // n.
    ASSERT_EQ(n, c.idents.size()) << c.part;
    for (uint32_t i = 0; i < n; ++i) {
      EXPECT_EQ(recs[i].ident, c.idents[i]) << c.part;
      EXPECT_EQ(recs[i].part, 3);
      char ident[8] = {};
      adb_wpt_get_ident(recs[i].wpt, ident);
      EXPECT_STREQ(ident, recs[i].ident);
    }
  }
}

TEST_F(DprtRnwy, TheListStopsAtTwentyRecordsAndSortsByIdentifier) {
  std::vector<adbt::rnwy> rs;
  // The suffixes repeat after five runways, giving at most 10 different identifiers, so a count of
  // 20 also shows that equal identifiers are not collapsed.
  for (int i = 0; i < 12; ++i) rs.push_back(rw(18, static_cast<uint32_t>(i % 5)));
  start(rs);
  cdp_dprt_rnwy_rec recs[CDP_DPRT_RNWY_MAX] = {};
  uint32_t n = 0;
  // "RW" without a number matches all ends, while the empty part in the test above matches none.
  EXPECT_EQ(cdp_pg_dprt_rnwy_expand("RW", &n, apt, 0, recs), 20u) << "24 ends, 20 listed";
  EXPECT_EQ(n, 20u);
  EXPECT_EQ(cdp_pg_dprt_rnwy_expand("RW", &n, apt, 1, recs), 0u) << "a full list takes no more";
  cdp_dprt_rnwy_rec a{}, b{};
  strcpy(a.ident, "RW18L");
  strcpy(b.ident, "RW18R");
  EXPECT_LT(cdp_pg_dprt_rnwy_cmp(&a, &b), 0);
  EXPECT_GT(cdp_pg_dprt_rnwy_cmp(&b, &a), 0);
  EXPECT_EQ(cdp_pg_dprt_rnwy_cmp(&a, &a), 0);
}

}  // namespace

namespace {

// Fields not passed, same_fix among them, start at zero. The default kind 2 has the suffix "faf";
// kind 1 has "iaf".
cdp_appr_trans_item item(uint32_t fix, uint16_t fix_chk, uint16_t path_chk, uint8_t type, uint8_t kind = 2) {
  cdp_appr_trans_item t{};
  t.kind = kind;
  t.fix = fix;
  t.fix_chk = fix_chk;
  t.path_chk = path_chk;
  t.leg_type = type;
  return t;
}

TEST(ProcList, IdenticalPathsAreListedOnceAndAHoldWinsSameFixOtherLegMarksBoth) {
  cdp_appr_trans_item items[6] = {};
  uint32_t n = 0;
  const cdp_appr_trans_item a = item(2001, 0x1111, 0xAAAA, RTE_LEG_TF);
  // The call returns the new count, which has to be passed back in next time. On an empty list it
  // adds two entries.
  n = cdp_pg_appr_trans_merge(items, n, 6, &a);
  ASSERT_EQ(n, 2u) << "the VECTORS item, then the transition";
  EXPECT_EQ(memcmp(&items[0], &cdp_appr_vectors_item, sizeof items[0]), 0);
  // The same fix and path again: listed once.
  n = cdp_pg_appr_trans_merge(items, n, 6, &a);
  EXPECT_EQ(n, 2u);
  // The same path ending in a hold at the fix takes the listed one's place.
  const cdp_appr_trans_item hold = item(2001, 0x1111, 0xAAAA, RTE_LEG_HF, 1);
  // The whole entry is replaced, not just its leg type: kind goes from 2 to 1 as well.
  n = cdp_pg_appr_trans_merge(items, n, 6, &hold);
  ASSERT_EQ(n, 2u);
  EXPECT_EQ(items[1].leg_type, RTE_LEG_HF);
  EXPECT_EQ(items[1].kind, 1);
  // ... and a plain leg of that path does not take it back.
  n = cdp_pg_appr_trans_merge(items, n, 6, &a);
  EXPECT_EQ(items[1].leg_type, RTE_LEG_HF);
  // The same fix with another fix leg: both listed, both marked.
  const cdp_appr_trans_item other = item(2001, 0x2222, 0xBBBB, RTE_LEG_TF);
  // The fix matches but the check 0x2222 differs from 0x1111, so an entry is appended and the one
  // listed earlier is marked too.
  n = cdp_pg_appr_trans_merge(items, n, 6, &other);
  ASSERT_EQ(n, 3u);
  EXPECT_EQ(items[1].same_fix, 1);
  EXPECT_EQ(items[2].same_fix, 1);
  // Another fix: no mark.
  const cdp_appr_trans_item far = item(2002, 0x1111, 0xAAAA, RTE_LEG_TF);
  // Both checks equal those of the first transition, so the fix id alone keeps this one separate.
  n = cdp_pg_appr_trans_merge(items, n, 6, &far);
  ASSERT_EQ(n, 4u);
  EXPECT_EQ(items[3].same_fix, 0);
  // A full list takes no more items.
  for (uint32_t f = 3000; f < 3010; ++f) {
    const cdp_appr_trans_item x = item(f, 1, 2, RTE_LEG_TF);
    n = cdp_pg_appr_trans_merge(items, n, 6, &x);
  }
  EXPECT_EQ(n, 6u);
}

class TransOrder : public ::testing::Test {
 protected:
  adbw::wpt_img img;
  void SetUp() override {
    kf::reset();
    img.rgns = {"K3CENTRAL"};
    for (const char* id : {"BRAVO", "ALPHA", "ALPH", "CHARL"}) {
      adbw::wpt x;
      x.tbl = 1, x.ident = id, x.name = id, x.city = "TOWN";
      // Uses the size before the push, so the latitudes are 0, 128000, 256000 and 384000 and no
      // two waypoints share a position.
      x.lat = static_cast<int32_t>(img.w.size()) * 128 * 1000;
      img.w.push_back(x);
    }
    kf::rgn_set(ADB_RGN, img.build());
    adb_hdr_start();
  }
  void TearDown() override { kf::reset(); }
};

TEST_F(TransOrder, InitialFixesFirstThenByIdentifier) {
  std::vector<cdp_appr_trans_item> v = {item(img.id_of("CHARL", 1), 0, 0, RTE_LEG_TF, 2),
                                        item(img.id_of("BRAVO", 1), 0, 0, RTE_LEG_TF, 1),
                                        item(img.id_of("ALPHA", 1), 0, 0, RTE_LEG_TF, 2),
                                        item(img.id_of("ALPH", 1), 0, 0, RTE_LEG_TF, 2)};
  // The items are built from a fix id without any text, so ordering by identifier depends on the
  // waypoint image loaded in SetUp.
  utl_shell_sort(v.data(), static_cast<uint32_t>(v.size()), sizeof v[0], cdp_pg_appr_trans_cmp);
  std::vector<std::string> order;
  for (const auto& t : v) {
    char id[8] = {};
    adb_wpt_get_ident(t.fix, id);
    order.push_back(id);
  }
  // BRAVO leads through its kind 1 although two names precede it alphabetically; ALPH, a prefix of
  // ALPHA, sorts before it.
  EXPECT_EQ(order, (std::vector<std::string>{"BRAVO", "ALPH", "ALPHA", "CHARL"}));
  EXPECT_EQ(cdp_pg_appr_trans_cmp(&v[1], &v[1]), 0);
}

}  // namespace
