// The committed demo database, read as region 6 by the client readers that are already built: the
// header check, the name tables, the datums, the upload block, the procedure list capacities of
// the information record against the lists of every airport, the magnetic variation at every
// source airport against the model's own value that adbgen wrote beside the file, every source
// airport found by its identifier with its position, elevation, name and city, and the extension
// of a synthetic airport frequency.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "adb_appr.h"
#include "adb_apt.h"
#include "adb_hdr.h"
#include "adb_srch.h"
#include "adb_wpt.h"
#include "adb_upld_blk.h"
#include "cdp_dtm.h"
#include "fake_fixture.h"
#include "utl_crc.h"
#include "utl_posn.h"

namespace {

kf::bytes read_file(const std::string& p) {
  std::ifstream f(p, std::ios::binary);
  return kf::bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

struct src_airport {
  std::string ident;
  double lat, lon, magvar;
  std::string country, elev, name, city, iso_region;
  int utc_hours;
};

// The .src.tsv beside the database: ident, country, latitude, longitude, elevation (feet, may be
// empty), name, city, ISO region, variation (degrees), time zone, standard offset from UTC (hours).
std::vector<src_airport> read_src(const std::string& p) {
  std::vector<src_airport> out;
  std::ifstream f(p);
  std::string line;
  std::getline(f, line);
  while (std::getline(f, line)) {
    std::vector<std::string> col;
    std::stringstream ss(line);
    for (std::string c; std::getline(ss, c, '\t');) col.push_back(c);
    if (col.size() < 11) continue;
    out.push_back({col[0], std::stod(col[2]), std::stod(col[3]), std::stod(col[8]), col[1], col[4], col[5], col[6],
                   col[7], std::stoi(col[10])});
  }
  return out;
}

// ---- folding a source text into the database's text alphabet, as adbgen does ----

// Base letters of the accented Latin letters U+00C0..U+024F and U+1E00..U+1EFF with their accents
// taken off; a blank for a letter without one ('*': spelled out by fold_multi).
constexpr char k_latin_c0[] =
    "AAAAAA*CEEEEIIII NOOOOO OUUUUY**AAAAAA*CEEEEIIII NOOOOO OUUUUY*Y"
    "AAAAAACCCCCCCCDDDDEEEEEEEEEEGGGGGGGGHH  IIIIIIIIII  JJKK LLLLLL "
    " LLNNNNNN*  OOOOOO**RRRRRRSSSSSSSSTTTT  UUUUUUUUUUUUWWYYYZZZZZZS"
    "                                OO             UU               "
    "             AAIIOOUUUUUUUUUU AAAA**  GGKKOOOO  J   GG  NNAA**OO"
    "AAAAEEEEIIIIOOOORRRRUUUUSSTT  HH      AAEEOOOOOOOOYY            "
    "                ";
constexpr char k_latin_1e00[] =
    "AABBBBBBCCDDDDDDDDDDEEEEEEEEEEFFGGHHHHHHHHHHIIIIKKKKKKLLLLLLLLMM"
    "MMMMNNNNNNNNOOOOOOOOPPPPRRRRRRRRSSSSSSSSSSTTTTTTTTUUUUUUUUUUVVVV"
    "WWWWWWWWWWXXXXYYZZZZZZHTWY*S    AAAAAAAAAAAAAAAAAAAAAAAAEEEEEEEE"
    "EEEEEEEEIIIIOOOOOOOOOOOOOOOOOOOOOOOOUUUUUUUUUUUUUUYYYYYYYY      ";
static_assert(sizeof(k_latin_c0) == 0x250 - 0xC0 + 1 && sizeof(k_latin_1e00) == 0x100 + 1);

// Letters spelled out in more than one character, and the few others outside the tables that
// fold into the alphabet.
const char* fold_multi(uint32_t cp) {
  switch (cp) {
    case 0xC6: case 0xE6: case 0x1E2: case 0x1E3: case 0x1FC: case 0x1FD: return "AE";
    case 0xDE: case 0xFE: return "TH";
    case 0xDF: return "SS";
    case 0x149: return " N";
    case 0x152: case 0x153: return "OE";
    case 0x1E9A: return "A ";
    case 0x37E: return ";";
    case 0x212A: return "K";
    case 0x212B: return "A";
    case 0xFB00: return "FF";
    case 0xFB01: return "FI";
    case 0xFB02: return "FL";
    case 0xFB03: return "FFI";
    case 0xFB04: return "FFL";
    case 0xFB05: case 0xFB06: return "ST";
    default: return " ";
  }
}

bool is_combining_mark(uint32_t cp) {
  return (cp >= 0x300 && cp <= 0x36F) || (cp >= 0x1AB0 && cp <= 0x1AFF) || (cp >= 0x1DC0 && cp <= 0x1DFF) ||
         (cp >= 0x20D0 && cp <= 0x20FF) || (cp >= 0xFE20 && cp <= 0xFE2F);
}

// The next code point of a UTF-8 text; U+FFFD for a malformed sequence.
uint32_t next_code_point(const std::string& s, size_t* i) {
  const auto b = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  uint8_t c = b((*i)++);
  if (c < 0x80) return c;
  int n = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
  if (n < 0 || *i + n > s.size()) return 0xFFFD;
  uint32_t cp = c & (0x3F >> n);
  for (int k = 0; k < n; ++k) {
    if ((b(*i) & 0xC0) != 0x80) return 0xFFFD;
    cp = cp << 6 | (b((*i)++) & 0x3F);
  }
  return cp;
}

// A source text as the database holds it: accents off, ligatures spelled out, upper case, every
// character outside the text alphabet a blank, runs of blanks one, cut to limit characters.
std::string fold(const std::string& text, size_t limit) {
  static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-/,.&()+;':";
  std::string mapped;
  for (size_t i = 0; i < text.size();) {
    uint32_t cp = next_code_point(text, &i);
    if (is_combining_mark(cp)) continue;
    char base = cp < 0x80 ? static_cast<char>(toupper(static_cast<int>(cp)))
                : cp >= 0xC0 && cp < 0x250     ? k_latin_c0[cp - 0xC0]
                : cp >= 0x1E00 && cp < 0x1F00  ? k_latin_1e00[cp - 0x1E00]
                                               : '*';
    if (base == '*') mapped += fold_multi(cp);
    else mapped += alphabet.find(base) == std::string::npos ? ' ' : base;
  }
  std::string out;
  for (char c : mapped) {
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  if (out.size() > limit) out.resize(limit);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The state or province part of an ISO region ("US-KS": "KS") when it is two upper-case letters
// or digits: the suffix the database puts behind the airport's name.
std::string name_suffix(const std::string& iso_region) {
  size_t dash = iso_region.find('-');
  if (dash == std::string::npos) return "";
  std::string st = iso_region.substr(dash + 1);
  if (st.size() != 2) return "";
  for (char c : st)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return "";
  return st;
}

int64_t semicircles(double deg) { return llround(deg * 2147483648.0 / 180.0); }

// a - b in semicircles, taken round the circle.
int64_t semi_diff(int64_t a, int64_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(a - b) & 0xFFFFFFFFu));
}

class DemoDb : public FakeKernelTest {
 protected:
  void SetUp() override {
    FakeKernelTest::SetUp();
    db = read_file(ADBGEN_DB);
    ASSERT_GT(db.size(), 4096u);
    kf::rgn_set(ADB_RGN, db);
  }
  kf::bytes db;
};

TEST_F(DemoDb, HeaderIsAcceptedAndTheStartLogsNothing) {
  adb_hdr_start();
  EXPECT_EQ(adb_hdr_get_state(), ADB_HDR_PRESENT);
  EXPECT_TRUE(kf::logs().empty()) << kf::logs().size() << " reports, the first: " << (kf::logs().empty() ? "" : rec_msg(kf::logs()[0]));
  char pn[17] = {}, name[31] = {};
  adb_hdr_get_pn(pn);
  EXPECT_STREQ(pn, "123-45678-01    ");
  adb_hdr_get_name(name);
  EXPECT_STREQ(name, "DEMO DATA - NOT FOR NAVIGATION");
  int16_t cycle = 0;
  adb_date dates[3];
  ASSERT_TRUE(adb_hdr_get_cycle_dates(&cycle, dates, nullptr));
  EXPECT_EQ(cycle, 2601);
  EXPECT_EQ(dates[0].b0, 1);
  EXPECT_EQ(dates[0].b1, 1);
  EXPECT_EQ(dates[0].w, 2026);
  EXPECT_EQ(dates[1].b0, 1);    // month first, as the card loader shows it
  EXPECT_EQ(dates[1].b1, 29);
  // The region check's CRC register, run over the whole file, ends at 0.
  EXPECT_EQ(utl_crc32_calc(db.data(), static_cast<uint32_t>(db.size()), 0xFFFFFFFFu), 0u);
  uint8_t crc[4];
  ASSERT_TRUE(adb_hdr_get_crc(crc));
  EXPECT_EQ(memcmp(crc, db.data() + db.size() - 4, 4), 0);
  // The database-wide codes: default surface 15, hard up to 2, default type 0, "no airport" 7.
  uint8_t lo = 0, hi = 0;
  adb_hdr_get_byte0_nibbles(&lo, &hi);
  EXPECT_EQ(lo, 15);
  EXPECT_EQ(hi, 2);
  adb_hdr_get_byte1_nibbles(&lo, &hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 7);
}

TEST_F(DemoDb, NameTablesCountsProvidersDatumsAndUploadBlock) {
  adb_hdr_start();
  EXPECT_STREQ(adb_hdr_name(0, 13), "NDB");          // approach types
  EXPECT_STREQ(adb_hdr_name(4, 15), "UNKNOWN");      // surfaces
  EXPECT_STREQ(adb_hdr_name(4, 8), "");
  EXPECT_STREQ(adb_hdr_name(10, 2), "VORTAC");
  EXPECT_EQ(adb_hdr_cnt(3), 1000u);
  EXPECT_GT(adb_hdr_cnt(4), 4924u + 1000u);           // every kept airport and the demo ones
  EXPECT_EQ(adb_get_sbas_prvdr_cnt(), 3u);
  adb_sbas_prvdr p{};
  ASSERT_TRUE(adb_get_sbas_prvdr(1, &p));
  EXPECT_STREQ(p.name, "EGNOS");
  EXPECT_EQ(p.approved, 1);
  uint32_t n = 0;
  uint8_t from_db = 0;
  cdp_dtm_get_count(&n, &from_db);
  EXPECT_EQ(n, 4u);
  EXPECT_EQ(from_db, 1);
  char dn[21] = {};
  cdp_dtm_get_name(2, dn);
  EXPECT_STREQ(dn, "NAD 27 CONUS        ");
  uint32_t w1 = 0;
  ASSERT_TRUE(adb_sec76_word1(&w1));
  EXPECT_EQ(w1 + 4, db.size());
}

TEST_F(DemoDb, VariationAtEveryAirportIsTheModelsWithinATenthOfADegree) {
  adb_hdr_start();
  auto src = read_src(ADBGEN_SRC);
  ASSERT_GT(src.size(), 4900u);
  constexpr double D2R = 3.14159265358979323846 / 180.0;
  uint32_t far = 0;
  double worst = 0;
  std::string worst_id;
  for (const auto& a : src) {
    const float p[2] = {static_cast<float>(a.lat * D2R), static_cast<float>(a.lon * D2R)};
    float v = 0;
    bool ok = geo_get_mag_var(p, &v);
    double err = ok ? std::fabs(v / D2R - a.magvar) : 1e9;
    if (err > worst) worst = err, worst_id = a.ident;
    if (err > 0.1) ++far;
  }
  EXPECT_EQ(far, 0u) << "worst " << worst_id << ": " << worst << " degrees";
}

// Every source airport through the client readers: found by its identifier among the airport ids
// of its country, its position within 128 semicircles, its elevation to the foot, its name, name
// suffix and city equal to the folded source.
TEST_F(DemoDb, EverySourceAirportIsFoundByIdentWithItsPositionElevationAndTexts) {
  adb_hdr_start();
  const auto src = read_src(ADBGEN_SRC);
  ASSERT_GT(src.size(), 4900u);
  constexpr double R2SEMI = 2147483648.0 / 3.14159265358979323846;
  size_t found = 0;
  std::vector<std::string> bad;
  for (const auto& a : src) {
    adb_wpt_list list;
    uint32_t first = 0;
    uint8_t dup = 0, n = 0;
    adb_wpt_find_by_ident(a.ident.c_str(), &first, &dup, list, &n);
    uint32_t id = ADB_WPT_NO_ID;
    for (uint32_t i = 0; i < n && i < ADB_WPT_LIST_LEN; ++i) {
      char code[3] = {}, rgn[11] = {};
      adb_wpt_get_rgn(list[i], code, rgn);
      if (adb_wpt_get_cls(list[i]) == ADB_CLS_APT && a.country == std::string(code, 2)) id = list[i];
    }
    if (id == ADB_WPT_NO_ID) {
      bad.push_back(a.ident + " (" + a.country + ") not found by identifier");
      continue;
    }
    ++found;
    std::ostringstream why;
    adb_apt_info info{};
    adb_apt_get_info(id, &info);
    if (a.ident != info.ident) why << " ident " << info.ident;
    const int want_utc = std::min(a.utc_hours, 12);
    if (info.t12 != want_utc) why << " UTC offset " << info.t12 << " h, source " << a.utc_hours << " h";
    double p[2] = {};
    adb_wpt_get_posn(0, id, p);
    const int64_t lat = llround(p[0] * R2SEMI), lon = llround(p[1] * R2SEMI);
    if (std::llabs(semi_diff(lat, semicircles(a.lat))) > 128 || std::llabs(semi_diff(lon, semicircles(a.lon))) > 128)
      why << " position " << lat << ' ' << lon << " far from " << a.lat << ' ' << a.lon;
    const long feet = lround(info.elev / 0.3048037);
    if (feet != (a.elev.empty() ? 0 : std::stol(a.elev))) why << " elevation " << feet << " ft, source '" << a.elev << "'";
    const std::string sfx = name_suffix(a.iso_region);
    const std::string want_name = fold(a.name, sfx.empty() ? ADB_NAME_LEN : ADB_NAME_LEN - 2);
    const std::string want_city = fold(a.city, ADB_CITY_LEN);
    char name[ADB_NAME_LEN + 1] = {}, got_sfx[3] = {}, city[ADB_CITY_LEN + 1] = {};
    uint8_t len = 0;
    const std::string got_name = adb_wpt_get_fac_name(id, name, &len, got_sfx) ? name : "";
    const std::string got_city = adb_wpt_get_city(id, city, &len) ? city : "";
    if (got_name != want_name || std::string(got_sfx) != (sfx.empty() ? "  " : sfx) || got_city != want_city)
      why << " texts '" << got_name << "' '" << got_sfx << "' '" << got_city << "', folded source '" << want_name
          << "' '" << sfx << "' '" << want_city << "'";
    if (!why.str().empty()) bad.push_back(a.ident + ":" + why.str());
  }
  std::printf("%zu of %zu source airports found by identifier\n", found, src.size());
  EXPECT_EQ(found, src.size());
  std::string first_faults;
  for (size_t i = 0; i < bad.size() && i < 20; ++i) first_faults += "\n  " + bad[i];
  EXPECT_TRUE(bad.empty()) << bad.size() << " faults:" << first_faults;
}

// The information record's list capacities equal the longest list of each kind that the procedure
// readers give over every airport of the database: nothing is cut, nothing oversized.
TEST_F(DemoDb, ListCapacitiesAreTheLongestProcedureListsOfAnyAirport) {
  adb_hdr_start();
  enum { APPRS = 0, DPRT_TRANS = 2, DPRTS = 3, ARVL_RNWYS = 4, ARVL_TRANS = 5, ARVLS = 6, APPR_TRANS = 7, TYPES = 10 };
  constexpr uint32_t ENROUTE = 0, RUNWAY = 2;
  uint32_t want[TYPES] = {};
  auto raise = [&](int t, uint32_t v) { want[t] = std::max(want[t], std::min(v, 255u)); };
  const uint32_t first = adb_hdr_cnt(3), end = adb_hdr_cnt(4);
  ASSERT_GT(end, first + 4900);
  uint32_t with_procs = 0;
  for (uint32_t apt = first; apt < end; ++apt) {
    const uint32_t na = adb_apt_get_appr_cnt(apt), nr = adb_apt_get_arvl_cnt(apt), nd = adb_apt_get_proc_cnt(apt);
    if (na + nr + nd) ++with_procs;
    raise(APPRS, na);
    raise(ARVLS, nr);
    raise(DPRTS, nd);
    for (uint32_t j = 0; j < na; ++j) {
      adb_appr_info info{};
      ASSERT_EQ(adb_appr_get_info(apt, j, &info), 0u);
      raise(APPR_TRANS, 1 + std::max<uint32_t>(info.entry_cnt, 1));   // VECTORS, then the entries
    }
    for (uint32_t j = 0; j < nr; ++j) {
      adb_proc_name pn{};
      ASSERT_TRUE(adb_apt_get_proc_name(apt, j, &pn));
      raise(ARVL_TRANS, std::max<uint32_t>(pn.seg_cnt[ENROUTE], 1));
      raise(ARVL_RNWYS, std::max<uint32_t>(pn.seg_cnt[RUNWAY], 1));
    }
    for (uint32_t j = 0; j < nd; ++j) {
      adb_proc_name pn{};
      ASSERT_TRUE(adb_apt_get_dprt_name(apt, j, &pn));
      raise(DPRT_TRANS, std::max<uint32_t>(pn.seg_cnt[ENROUTE], 1));
    }
  }
  EXPECT_GT(with_procs, 0u);
  for (int t = 0; t < TYPES; ++t) EXPECT_EQ(adb_hdr_get_info_byte(t), want[t]) << "capacity type " << t;
  // The demo airport's two approaches, each with one initial fix, give a list of VECTORS and that fix.
  EXPECT_EQ(adb_hdr_get_info_byte(APPRS), 2);
  EXPECT_EQ(adb_hdr_get_info_byte(APPR_TRANS), 2);
}

// The generator writes a frequency extension's text from bit 0 of its first byte, where the
// reader takes it; from bit 7 the reader would find another text.
TEST_F(DemoDb, FrequencyExtensionReadsBackAsGenerated) {
  adb_hdr_start();
  uint32_t apt = adb_wpt_find_by_ident_rgn("XDM1", "ZZ", ADB_CLS_APT);
  ASSERT_NE(apt, 0x3FFFFu);
  ASSERT_EQ(adb_apt_get_freq_cnt(apt), 5u);
  adb_apt_freq_ext e;
  EXPECT_FALSE(adb_apt_get_freq_ext(apt, 3, &e));   // no extension
  ASSERT_TRUE(adb_apt_get_freq_ext(apt, 4, &e));
  EXPECT_EQ(e.sctr, 1u);
  EXPECT_NEAR(e.brg2, 3.14159265f, 1e-5f);
  EXPECT_EQ(e.alt_kind, 1u);
  EXPECT_FLOAT_EQ(e.alt1, 5000 * 0.3048037f);
  EXPECT_STREQ(e.ident, "DMA");
  EXPECT_EQ(e.txt_len, 13);
  EXPECT_STREQ(e.txt, "DEMO APPROACH");
}

}  // namespace
