// The communication sites on small region-6 images: frequency runs of both site tables with
// their extensions, positions and names with their defaults, the squared flat distance, the
// navaid search by typed frequency digits, and the approach type names.
#include "adb_freq_site.h"

#include "adb_apt_img.h"
#include "adb_hdr.h"
#include "clients_fixture.h"

namespace {

using adbt::vec;

class AdbSite : public ClientsTest {
 protected:
  adbt::apt_db d;
  // Call this after the test has added its last section: done() yields the finished image, which
  // has to be in the region before the header code starts on it.
  void start() {
    kf::rgn_set(ADB_RGN, d.done());
    adb_init_hdr_cache();
    adb_hdr_start();
  }
  // The code has the low 14 bits; bit 14 announces an extension byte and bit 15 a further entry in
  // the run. An ext of 0 still adds its byte, only a negative one leaves it out, so an entry takes
  // 2 or 3 bytes.
  static void put_entry(vec& v, uint32_t code, bool more, int32_t ext = -1) {
    vec e(2, 0);
    adbt::put16(e, 0, code | (ext >= 0 ? 0x4000 : 0) | (more ? 0x8000 : 0));
    v.insert(v.end(), e.begin(), e.end());
    if (ext >= 0) v.push_back(static_cast<uint8_t>(ext));
  }
};

TEST_F(AdbSite, FirstTableRunsPositionsAndNames) {
  // Sites: 0 with three entries (the second with an extension), 1 with one, 2 whose run reaches
  // past the section's last entry, 3 whose first entry is past the section.
  vec sites(4 * 6, 0);
  const int16_t posn[4][2] = {{-12000, 17000}, {100, -200}, {0, 0}, {1, 1}};
  // These are entry numbers, not byte offsets. Because entry 1 has an extension, entry 3 starts at
  // byte 3 * 2 + 1 = 7.
  const uint32_t first[4] = {0, 3, 4, 9};
  for (int i = 0; i < 4; ++i) {
    adbt::put16(sites, 6 * i, static_cast<uint16_t>(posn[i][1]));
    adbt::put16(sites, 6 * i + 2, static_cast<uint16_t>(posn[i][0]));
    adbt::put16(sites, 6 * i + 4, first[i] | 0x8000);   // bit 15 is not part of the number
  }
  d.section(36, 6, 4, sites);
  vec fr;
  put_entry(fr, 1002, true);
  put_entry(fr, 1005, true, 1 | 2 << 1);
  put_entry(fr, 1, false);
  put_entry(fr, 5, false);
  put_entry(fr, 2, true);                                 // the section's last entry
  d.sizes[69] = 1;
  d.section(37, 2, 5, fr);
  vec names(3 * 19, 0);
  uint32_t t0 = d.text("KANSAS CITY CENTER", 5);
  uint32_t t1 = d.text("MINNEAPOLIS CENTER EAST SECTOR 12");
  // All 19 bits set means that the record has no name.
  const uint32_t nofs[3] = {t0, t1, 0x7FFFF};
  const uint8_t nbit[3] = {5, 7, 7};
  for (int i = 0; i < 3; ++i) {
    adbt::put16(names, 19 * i + 10, nofs[i] & 0xFFFF);
    // Byte 18 holds bits 16-18 of the text offset in its low three bits and the text's starting
    // bit above them, so the record without a name gets 7 | 7 << 3 = 0x3F.
    names[19 * i + 18] = static_cast<uint8_t>((nofs[i] >> 16 & 7) | nbit[i] << 3);
  }
  d.section(34, 19, 3, names);
  start();

  int16_t lat, lon;
  ASSERT_TRUE(adb_freq_site_get_posn(0, &lat, &lon));
  EXPECT_EQ(lat, -12000);
  EXPECT_EQ(lon, 17000);
  EXPECT_TRUE(adb_freq_site_get_posn(0x10001, &lat, &lon));   // low 16 bits
  EXPECT_EQ(lat, 100);
  EXPECT_FALSE(adb_freq_site_get_posn(4, &lat, &lon));
  EXPECT_EQ(lat, 0x7FFF);
  EXPECT_EQ(lon, 0x7FFF);

  // Site 2 starts at the last entry, whose more bit is set, so the section's entry count has to
  // end its run at 1. Index 4 has no site at all.
  const uint32_t cnt[] = {3, 1, 1, 0, 0};
  for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(adb_freq_site_get_freq_cnt(i), cnt[i]) << i;
  adb_site_freq f;
  // The codes count 10 kHz steps from 108000: 1005 gives 118050 as it is, while 1002 (118020) and
  // 1 (108010) come back 5 higher.
  const uint32_t khz[] = {118025, 118050, 108015};
  for (uint32_t j = 0; j < 3; ++j) {
    ASSERT_TRUE(adb_freq_site_get_freq(0, j, &f)) << j;
    EXPECT_EQ(f.freq, khz[j]) << j;
  }
  adb_freq_site_get_freq(0, 1, &f);
  EXPECT_EQ(f.g1, 1u);
  EXPECT_EQ(f.g2, 2u);
  ASSERT_TRUE(adb_freq_site_get_freq(1, 0, &f));
  EXPECT_EQ(f.freq, 108050u);                  // the extension moved the next entry one byte on
  EXPECT_FALSE(adb_freq_site_get_freq(1, 1, &f));
  EXPECT_EQ(f.freq, 0xFFFFu);
  EXPECT_FALSE(adb_freq_site_get_freq(2, 1, &f));

  char name[31];
  uint8_t len = 99;
  ASSERT_TRUE(adb_freq_site_get_name(0, name, &len));
  EXPECT_STREQ(name, "KANSAS CITY CENTER");
  EXPECT_EQ(len, 18u);
  ASSERT_TRUE(adb_freq_site_get_name(1, name, &len));
  // The stored text is longer; the name is cut at 30 characters, which with the NUL fill the
  // buffer.
  EXPECT_STREQ(name, "MINNEAPOLIS CENTER EAST SECTOR");
  EXPECT_EQ(len, 30u);
  // Name 2 has the no-name offset and name 3 is past the section.
  for (uint32_t i : {2u, 3u}) {
    EXPECT_FALSE(adb_freq_site_get_name(i, name, &len));
    EXPECT_EQ(std::string(name), std::string(30, '_'));
    EXPECT_EQ(len, 0u);
  }
}

TEST_F(AdbSite, SecondTableRunsByByteOffsetWithIdentifiers) {
  vec fr;
  // Entry A: code 1, extension E0 = 1, E1 = 3 with an identifier; B: code 5, extension E1 = 1;
  // C: code 1002, the run's last.
  put_entry(fr, 1, true, 1 | 3 << 1 | 8);
  vec id(3, 0);
  // Four 6-bit characters fill the 3 bytes behind the extension byte. Entry A thus takes 6 bytes
  // and B 3, which puts c_ofst at 9.
  adbt::pack_id6(id.data() + 2, "CTR", 4);
  fr.insert(fr.end(), id.begin(), id.end());
  put_entry(fr, 5, true, 1 << 1);
  uint32_t c_ofst = static_cast<uint32_t>(fr.size());
  put_entry(fr, 1002, false);
  d.section(31, 2, 3, fr);
  uint32_t name = d.text("DENVER APPROACH", 2);
  vec sites(3 * 9, 0);
  auto site = [&](int i, int16_t lat15, int16_t lon, uint32_t fofst, uint32_t nofst, uint32_t bit) {
    uint8_t* p = sites.data() + 9 * i;
    adbt::put16(p, static_cast<uint16_t>(lon));
    // Bit 15 is set on purpose, as it is not part of the latitude; bit 14 is the sign.
    adbt::put16(p + 2, (static_cast<uint16_t>(lat15) & 0x7FFF) | 0x8000);
    adbt::put16(p + 4, fofst & 0xFFFF);
    adbt::put16(p + 6, nofst & 0xFFFF);
    // One byte completes both offsets: bits 0-2 are the top of the name's 19-bit offset, bits 3-5
    // its starting bit and bits 6-7 the top of the run's 18-bit offset.
    p[8] = static_cast<uint8_t>((nofst >> 16 & 7) | bit << 3 | (fofst >> 16 & 3) << 6);
  };
  site(0, -12000, -17000, 0, name, 2);
  // An offset with all its bits set stands for no run or no name, so this site has a position
  // only.
  site(1, 16383, 5, 0x3FFFF, 0x7FFFF, 0);
  site(2, 0, 0, c_ofst, 0x7FFFF, 0);
  d.section(30, 9, 3, sites);
  start();

  int16_t lat, lon;
  ASSERT_TRUE(adb_freq_site2_get_posn(0, &lat, &lon));
  EXPECT_EQ(lat, -12000);                      // 15 bits, sign-extended
  EXPECT_EQ(lon, -17000);
  adb_freq_site2_get_posn(1, &lat, &lon);
  // Stored as 0xBFFF, which would be -16385 if bit 15 were taken as the sign.
  EXPECT_EQ(lat, 16383);
  EXPECT_FALSE(adb_freq_site2_get_posn(3, &lat, &lon));
  EXPECT_EQ(lat, 0x7FFF);
  EXPECT_EQ(lon, 0x7FFF);

  EXPECT_EQ(adb_freq_site2_get_freq_cnt(0), 3u);
  EXPECT_EQ(adb_freq_site2_get_freq_cnt(1), 0u);
  EXPECT_EQ(adb_freq_site2_get_freq_cnt(2), 1u);
  EXPECT_EQ(adb_freq_site2_get_freq_cnt(3), 0u);
  adb_site2_freq f;
  ASSERT_TRUE(adb_freq_site2_get_freq(0, 0, &f));
  EXPECT_EQ(f.freq, 108015u);
  EXPECT_EQ(f.e0, 1u);
  EXPECT_EQ(f.e1, 3u);
  EXPECT_EQ(f.has_ident, 1u);
  EXPECT_STREQ(f.ident, "CTR");
  ASSERT_TRUE(adb_freq_site2_get_freq(0, 1, &f));
  EXPECT_EQ(f.freq, 108050u);
  EXPECT_EQ(f.e0, 0u);
  EXPECT_EQ(f.e1, 1u);
  EXPECT_EQ(f.has_ident, 0u);
  // Without an identifier the field is filled with underscores, so nothing of entry A's "CTR" may
  // remain in f.
  EXPECT_STREQ(f.ident, "______");
  ASSERT_TRUE(adb_freq_site2_get_freq(0, 2, &f));
  EXPECT_EQ(f.freq, 118025u);
  ASSERT_TRUE(adb_freq_site2_get_freq(2, 0, &f));
  EXPECT_EQ(f.freq, 118025u);
  EXPECT_FALSE(adb_freq_site2_get_freq(0, 3, &f));
  EXPECT_EQ(f.freq, 0xFFFFu);
  EXPECT_FALSE(adb_freq_site2_get_freq(1, 0, &f));

  char txt[31];
  uint8_t len = 0;
  ASSERT_TRUE(adb_freq_site2_get_name(0, txt, &len));
  EXPECT_STREQ(txt, "DENVER APPROACH");
  EXPECT_EQ(len, 15u);
  // A missing name is 30 blanks here, where the first table gives 30 underscores.
  for (uint32_t i : {1u, 3u}) {
    EXPECT_FALSE(adb_freq_site2_get_name(i, txt, &len));
    EXPECT_EQ(std::string(txt), std::string(30, ' '));
    EXPECT_EQ(len, 0u);
  }
}

// f scales the longitude difference, and the product is cut to a whole number before it is
// squared: 3 * 0.5 becomes 1 and then 1, whereas squaring first would give 2.25 and so 2.
TEST(GeoFlatDst2, SquaredFlatDistanceOfSixteenBitDifferences) {
  struct {
    int32_t lat1, lon1, lat2, lon2;
    float f;
    uint32_t want;
  } cases[] = {
      {0, 0, 0, 0, 1.0f, 0},
      {0, 0, 3, 4, 1.0f, 25},
      {0, 0, 0, 10, 0.5f, 25},
      {0, 0, 0, 3, 0.5f, 1},                     // 1.5 truncated
      {0, 0, 0, -3, 0.5f, 1},                    // -1.5 truncated towards zero
      {0, 32767, 0, -32768, 1.0f, 1},            // the difference wraps to 16 bits
      {-16384, 0, 16383, 0, 1.0f, 1073676289},
      {0, 0, 0, 32767, 2.0f, 4294705156u},
      {0, 0, 1000, 32767, 2.0f, 0xFFFFFFFFu},    // past 32 bits: the largest distance
  };
  for (auto& c : cases)
    EXPECT_EQ(geo_flat_dst2(c.lat1, c.lon1, c.lat2, c.lon2, c.f), c.want) << c.lat2 << " " << c.lon2 << " " << c.f;
}

TEST_F(AdbSite, NavaidSearchByTypedDigits) {
  // The records are in order of frequency, in 10 kHz units. The search returns each id 1000 higher
  // than stored, so 5 is found as 1005 and 70000 as 71000.
  std::vector<std::pair<uint32_t, uint32_t>> recs = {{3, 9900}, {70000, 10800}, {5, 11030}, {6, 11030}, {7, 11590}};
  // One match more than the list can hold.
  for (uint32_t i = 0; i < 32; ++i) recs.push_back({100 + i, 15000});
  recs.push_back({200, 20000});
  vec b(6 * recs.size(), 0);
  for (size_t i = 0; i < recs.size(); ++i) {
    adbt::put16(b, 6 * i, recs[i].first & 0xFFFF);
    // The word holds bits 16-17 of the id at the bottom, the frequency from bit 7 and the kind in
    // the top byte. The kind is 40 plus the record number, so a result's kind shows which record
    // it was read from.
    uint32_t w = (recs[i].first >> 16 & 3) | recs[i].second << 7 | static_cast<uint32_t>(40 + i) << 24;
    for (int k = 0; k < 4; ++k) b[6 * i + 2 + k] = static_cast<uint8_t>(w >> (8 * k));
  }
  d.section(71, 6, static_cast<uint32_t>(recs.size()), b);
  start();

  // id 0x3FFFF asks for no particular navaid. With fewer than 5 digits the rest of freq is zeros
  // and a match on the typed part is enough: 10000 with 1 digit skips 9900 and takes 10800.
  struct {
    uint32_t id, freq, digits;
    bool found;
    uint32_t count;
    bool several;
    uint32_t first_id, first_freq, first_rec;
  } cases[] = {
      {0x3FFFF, 10000, 1, true, 1, false, 71000, 10800, 1},      // "1": only the first
      {0x3FFFF, 11000, 3, true, 1, false, 1005, 11030, 2},       // "110"
      {0x3FFFF, 11030, 5, true, 2, true, 1005, 11030, 2},        // every exact match
      {0x3FFFF, 11030, 9, true, 2, true, 1005, 11030, 2},        // digits outside 1..5 are 5
      {0x3FFFF, 15000, 5, true, 31, true, 1100, 15000, 5},       // at most the list's 31
      {1006, 11030, 5, true, 1, true, 1006, 11030, 3},           // the given id, after another
      {1005, 11030, 5, true, 1, true, 1005, 11030, 2},           // the given id, then another
      {1007, 11030, 5, false, 0, true, 0x3FFFF, 0, 0x3FFFF},     // two others match
      {0x3FFFF, 12345, 5, false, 0, false, 0x3FFFF, 0, 0x3FFFF},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " " + std::to_string(c.freq) + " " + std::to_string(c.digits));
    adb_freq_match list[31];
    uint32_t count = 99;
    // Both outputs start with wrong values, so a search that leaves one unwritten fails the test.
    bool several = !c.several;
    EXPECT_EQ(adb_find_navaid_by_freq(c.id, c.freq, c.digits, list, &count, &several), c.found);
    EXPECT_EQ(count, c.count);
    EXPECT_EQ(several, c.several);
    EXPECT_EQ(list[0].id, c.first_id);
    EXPECT_EQ(list[0].freq, c.first_freq);
    EXPECT_EQ(list[0].rec, c.first_rec);
    EXPECT_EQ(list[0].kind, c.found ? 40 + c.first_rec : 255u);
    if (c.count == 2) {
      EXPECT_EQ(list[1].rec, 3u);
    }
    if (c.count == 31) {
      // Records 5 to 35 fill the list; the match in record 36 is dropped.
      EXPECT_EQ(list[30].rec, 35u);
    }
  }
}

TEST_F(AdbSite, ApproachTypeNames) {
  vec names(4 * 12, 0);
  const char* n[4] = {"ILS", "RNAV GP_X", "LOC BC  ", "VOR/DME APPROACH"};
  // Names are 12-byte fields and need no NUL: the last one fills its field with "VOR/DME APPR".
  for (int i = 0; i < 4; ++i) memcpy(names.data() + 12 * i, n[i], strnlen(n[i], 12));
  d.section(64, 12, 4, names);
  start();
  // At most 8 characters fit into out, and blanks at the end are dropped: "VOR/DME APPR" is cut to
  // "VOR/DME " and ends as "VOR/DME". The underscore in "RNAV GP_X" does not come out either.
  // Indexes below 0 or past the 4 names give "UNKNOWN".
  struct {
    int32_t index;
    const char* want;
  } cases[] = {{0, "ILS"},         {1, "RNAV GP"},    {2, "LOC BC"},      {3, "VOR/DME"},
               {4, "UNKNOWN"},     {-1, "UNKNOWN"},    {static_cast<int8_t>(255), "UNKNOWN"},
               {255, "UNKNOWN"}};
  for (auto& c : cases) {
    char out[9];
    ADB_get_appr_type_str(c.index, out);
    EXPECT_STREQ(out, c.want) << c.index;
  }
}

}  // namespace
