// The committed demo database, read as region 6 by the client readers that are already built: the
// header check, the name tables, the datums, the upload block, and the magnetic variation at every
// source airport against the model's own value that adbgen wrote beside the file, and the
// extension of a synthetic airport frequency.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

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
};

// The .src.tsv beside the database: ident, country, latitude, longitude, ..., variation (degrees).
std::vector<src_airport> read_src(const std::string& p) {
  std::vector<src_airport> out;
  std::ifstream f(p);
  std::string line;
  std::getline(f, line);
  while (std::getline(f, line)) {
    std::vector<std::string> col;
    std::stringstream ss(line);
    for (std::string c; std::getline(ss, c, '\t');) col.push_back(c);
    if (col.size() < 9) continue;
    out.push_back({col[0], std::stod(col[2]), std::stod(col[3]), std::stod(col[8])});
  }
  return out;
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
  EXPECT_GT(adb_hdr_cnt(4), 4926u + 1000u);           // every kept airport and the demo ones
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
