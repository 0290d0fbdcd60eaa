// The airport detail lists on small region-6 images: runway designators and their text, runway
// information with the lighting frequency, the record's own runway without a detail block,
// frequencies and their extension, the primary frequency's index, localizers with glideslopes,
// the map symbol's runway choice, the airport points of classes 5..8, and lists that a malformed
// size or length cuts short.
#include "adb_apt.h"

#include <cmath>

#include "adb_apt_img.h"
#include "adb_hdr.h"
#include "adb_wpt.h"
#include "clients_fixture.h"

namespace {

using adbt::vec;

// Both coordinates must stay multiples of 128: the stored offsets count units of 128 semicircles,
// so the expected positions below are written as ((LAT >> 7) + n) * 128, and a remainder in the
// low seven bits would be lost in them. Here LAT >> 7 is exactly 3635067.
constexpr int32_t LAT = 465288576;    // 39 N, a multiple of 128 semicircles
constexpr int32_t LON = -1133394816;  // 95 W
// Semicircles to radians: 2^31 semicircles are pi, so LAT * SC is about 0.6807, the 39 degrees
// above.
constexpr double SC = 3.141592653589793 / 2147483648.0;
constexpr float D2R = 3.14159265f / 180.0f;

// A test fills the image d with airports, detail lists and label sections, then calls start(d)
// once and asks the adb functions about it.
class AdbApt : public ClientsTest {
 protected:
  adbt::apt_db d;
  // The image has to be complete before this call, because done() yields the bytes that become the
  // region. It takes the database as a parameter so that the test of malformed sizes can start a
  // fresh image for each case instead of the fixture's d.
  static void start(adbt::apt_db& db) {
    kf::rgn_set(ADB_RGN, db.done());
    adb_init_hdr_cache();
    adb_hdr_start();
  }
  // Label records of a name section.
  void labels(uint32_t sec, const std::vector<std::string>& names) {
    // Each record is 20 zeroed bytes, so a shorter name is followed by zeros. The copy takes a
    // name's full length without a limit, so names must not be longer than 20 characters; the
    // longest used here has 19.
    vec b(20 * names.size(), 0);
    for (size_t i = 0; i < names.size(); ++i) memcpy(b.data() + 20 * i, names[i].data(), names[i].size());
    d.section(sec, 20, static_cast<uint32_t>(names.size()), b);
  }
  // Builds a point id independently of the code under test: the class from bit 26, the far-end
  // flag at bit 25, the index from bit 18 and the 18-bit airport id below. Class 5, index 0, far
  // end gives 0x16000000 | apt. The index must stay below 128, or it would run into the far-end
  // flag.
  static uint32_t pt_id(uint32_t apt, uint32_t cls, uint32_t j, uint32_t far = 0) {
    return (cls << 10 | j << 2 | (apt >> 16 & 3) | (far ? 0x200 : 0)) << 16 | (apt & 0xFFFF);
  }
};

// The far end is normally the near number turned by 18, with L and R exchanged and C and T kept:
// 18L gives 36R, and 5T gives 23T. An unknown number is reported as 1000 and printed as two
// underscores.
TEST_F(AdbApt, RunwayDesignatorsFollowNumberSuffixAndFarEndBlock) {
  struct {
    // Inputs: the runway number, the suffix index and the far-end block's value, where -1 stands
    // for a runway without that block. The block's value takes the near number's place in the sum,
    // so 12 gives 12 + 18 = 30 for runway 4 instead of 22.
    uint32_t num, sfx;
    int32_t far;
    int32_t nn;
    // A suffix of ' ' means that the runway has none and '_' that it is unknown. The text drops
    // both, which is why suffix index 6 still prints as 06-24.
    char ns;
    int32_t fn;
    char fs;
    const char* txt;
  } cases[] = {
      {18, 2, -1, 18, 'L', 36, 'R', "18L-36R"},
      {18, 2, 0, 18, 'L', 1000, '_', "18L-__"},      // far end not given
      {9, 0, -1, 9, ' ', 27, ' ', "09-27"},
      {4, 1, 12, 4, 'C', 30, 'C', "04C-30C"},        // the far-end block replaces near + 18
      {5, 4, -1, 5, 'T', 23, 'T', "05T-23T"},
      {6, 6, -1, 6, '_', 24, '_', "06-24"},          // suffix indexes 5..7 give no character
      {0, 1, -1, 1000, '_', 1000, '_', "__-__"},     // no number: both ends unknown
      {0, 3, 9, 1000, '_', 27, 'L', "__-27L"},       // ... but the far-end block still counts
  };
  uint32_t apt = d.airport(LAT, LON);
  // All the cases become runways of one airport, in order, so that runway index j is case j in the
  // checks below.
  std::vector<adbt::rnwy> rs;
  for (auto& c : cases) {
    adbt::rnwy r;
    r.num = c.num;
    r.sfx = c.sfx;
    r.far = c.far;
    rs.push_back(r);
  }
  d.detail(apt, {{ADB_LIST_RNWY, adbt::rnwy_list(rs, d.sizes)}});
  start(d);
  ASSERT_EQ(adb_apt_get_rnwy_cnt(apt), 8u);
  for (uint32_t j = 0; j < 8; ++j) {
    SCOPED_TRACE(cases[j].txt);
    adb_rnwy_info r;
    ASSERT_TRUE(adb_apt_get_rnwy_info(apt, j, &r));
    EXPECT_EQ(r.near_num, cases[j].nn);
    EXPECT_EQ(r.near_sfx, cases[j].ns);
    EXPECT_EQ(r.far_num, cases[j].fn);
    EXPECT_EQ(r.far_sfx, cases[j].fs);
    // The longest text, such as 18L-36R, has seven characters and fills this buffer with its NUL.
    char txt[8];
    adb_apt_rnwy_dsgn_txt(apt, j, txt);
    EXPECT_STREQ(txt, cases[j].txt);
  }
  adb_rnwy_info r;
  // Index 8 is one past the last runway. The call fails but still fills the record with its
  // defaults, so the unknown number 1000 can be read from it.
  EXPECT_FALSE(adb_apt_get_rnwy_info(apt, 8, &r));
  EXPECT_EQ(r.near_num, 1000);
  char txt[8];
  adb_apt_rnwy_dsgn_txt(apt, 8, txt);
  EXPECT_STREQ(txt, "__-__");
}

TEST_F(AdbApt, RunwayInformationAndTheLightingFrequency) {
  // The runway's lighting and surface values are indexes into these two sections. Some names are
  // longer than the fields of the result, to show where they are cut.
  labels(49, {"NONE", "PCL", "DUSK-DAWN", "FULL TIME LIGHTS ON"});
  labels(50, {"HARD", "CONCRETE", "ASPHALT SURFACE XX"});
  uint32_t apt = d.airport(LAT, LON);
  adbt::rnwy a, b;
  a.len_ft = 5280;
  a.surf = 2;
  a.lght = 1;
  a.wid_ft = 150;
  // A stored bearing of 0 means unknown and is reported as 1000; a stored width of 0 likewise
  // comes back as 1e25.
  a.brg = 0;
  a.r0 = 1;
  b.lght = 3;
  b.wid_ft = 0;
  b.brg = 93;
  b.r1 = 1;
  adbt::freq f0, f1;
  f0.code = 1002;
  f1.code = 1005;
  // The lighting frequency is found through this flag in the frequency list, not through the
  // runway: f1 carries it, so runway 0 with lighting 1 reports 118050, while runway 1 with
  // lighting 3 reports 0xFFFF.
  f1.pcl = true;
  d.detail(apt, {{ADB_LIST_RNWY, adbt::rnwy_list({a, b}, d.sizes)}, {ADB_LIST_FREQ, adbt::freq_list({f0, f1}, d.sizes)}});
  // An airport whose lighting has no frequency.
  uint32_t dark = d.airport(LAT, LON);
  d.detail(dark, {{ADB_LIST_RNWY, adbt::rnwy_list({a}, d.sizes)}, {ADB_LIST_FREQ, adbt::freq_list({f0}, d.sizes)}});
  d.info0 = 0x37;
  start(d);

  adb_rnwy_info r;
  ASSERT_TRUE(adb_apt_get_rnwy_info(apt, 0, &r));
  // Lengths are stored in feet and reported in metres. The expectations use the factor 0.3048037,
  // not 0.3048, so 5280 ft comes out as about 1609.36 m.
  EXPECT_FLOAT_EQ(r.len, 5280 * 0.3048037f);
  EXPECT_FLOAT_EQ(r.wid, 150 * 0.3048037f);
  EXPECT_EQ(r.brg, 1000);
  EXPECT_EQ(r.surf, 2u);
  EXPECT_EQ(r.lght, 1u);
  EXPECT_EQ(r.pcl_freq, 118050u);
  EXPECT_EQ(r.r0, 1u);
  EXPECT_EQ(r.r1, 0u);
  EXPECT_STREQ(r.surf_name, "ASPHALT SURFACE");     // 15 characters
  EXPECT_STREQ(r.lght_name, "PCL");
  ASSERT_TRUE(adb_apt_get_rnwy_info(apt, 1, &r));
  EXPECT_EQ(r.wid, 1e25f);
  EXPECT_EQ(r.brg, 93);
  EXPECT_EQ(r.pcl_freq, 0xFFFFu);
  EXPECT_EQ(r.r1, 1u);
  EXPECT_STREQ(r.lght_name, "FULL TIME ");          // 10 characters
  ASSERT_TRUE(adb_apt_get_rnwy_info(dark, 0, &r));
  EXPECT_EQ(r.pcl_freq, 0xFFFFu);

  // Defaults: the header's default surface (low nibble of the information record's byte 0).
  EXPECT_FALSE(adb_apt_get_rnwy_info(apt, 2, &r));
  EXPECT_EQ(r.surf, 7u);
  EXPECT_EQ(r.lght, 4u);
  EXPECT_EQ(r.len, 1e25f);
  EXPECT_STREQ(r.surf_name, " ");
  EXPECT_FALSE(adb_apt_get_rnwy_info(999, 0, &r));
}

TEST_F(AdbApt, WithoutDetailBlockTheRecordGivesRunwayZero) {
  labels(50, {"HARD", "CONCRETE", "ASPHALT", "TURF"});
  uint32_t apt = d.airport(LAT, LON);
  // The record holds the length in hundreds of feet, hence the factor 30.480371 below, a hundred
  // times the one for feet.
  d.rec(apt)[22] = 55;       // 5500 ft
  // The high bits are set on purpose: surface 3 in the result shows that they are masked off.
  d.rec(apt)[23] = 0xF3;     // surface 3 in the low bits
  start(d);
  adb_rnwy_info r;
  ASSERT_TRUE(adb_apt_get_rnwy_info(apt, 0, &r));
  EXPECT_FLOAT_EQ(r.len, 55 * 30.480371f);
  EXPECT_EQ(r.surf, 3u);
  EXPECT_STREQ(r.surf_name, "TURF");
  EXPECT_EQ(r.near_num, 1000);
  EXPECT_EQ(r.wid, 1e25f);
  EXPECT_FALSE(adb_apt_get_rnwy_info(apt, 1, &r));
  EXPECT_EQ(r.len, 1e25f);
  // The count covers the runways of the detail list, so it is 0 here although runway 0 was
  // answered from the record. A loop up to the count would miss that runway.
  EXPECT_EQ(adb_apt_get_rnwy_cnt(apt), 0u);
  EXPECT_EQ(adb_apt_get_freq_cnt(apt), 0u);
  adb_apt_dtl h;
  // An airport without a detail block still reads successfully. Its block offset is 0xFFFFFF, and
  // the list functions pass the same value on as "no such list".
  ASSERT_TRUE(adb_apt_read_rec(apt, &h));
  EXPECT_EQ(h.ofst, 0xFFFFFFu);
  EXPECT_EQ(h.flags, 0u);
  EXPECT_EQ(adb_apt_list_start(&h, ADB_LIST_RNWY), 0xFFFFFFu);
  adb_apt_smbl s;
  ASSERT_TRUE(adb_apt_get_smbl_info(apt, &s));
  EXPECT_EQ(s.surf, 3u);
  // 5500 ft falls in the middle length class. The symbol test below puts 4000 ft in class 0, 6000
  // and 7000 ft in class 1 and 8100 ft in class 2.
  EXPECT_EQ(s.rnwy_cls, 1u);
  EXPECT_EQ(s.brg, 1000u);
}

// The primary frequency index is byte 24 of the airport record; 0 for an id that is no airport.
TEST_F(AdbApt, PrimaryFrequencyIndexIsTheRecordsByte24) {
  uint32_t apt = d.airport(LAT, LON);
  d.rec(apt)[24] = 3;
  start(d);
  // The airport has no frequency list at all, yet the index comes back as stored: it is not
  // checked against the list.
  EXPECT_EQ(adb_apt_get_prim_freq_idx(apt), 3u);
  EXPECT_EQ(adb_apt_get_prim_freq_idx(0x3FFFF), 0u);
}

TEST_F(AdbApt, ListStartsFollowTheLengthTable) {
  // The size table must be changed before the lists are built and the image is started, since the
  // builders lay out their bytes by it.
  d.sizes[1] = 3;            // length entries of 3 bytes
  uint32_t apt = d.airport(LAT, LON);
  vec rn = adbt::rnwy_list({adbt::rnwy{}}, d.sizes);
  vec fr = adbt::freq_list({adbt::freq{}}, d.sizes);
  vec loc(15, 0);
  d.detail(apt, {{ADB_LIST_RNWY, rn}, {ADB_LIST_FREQ, fr}, {ADB_LIST_LOC, loc}}, 5);
  start(d);
  adb_apt_dtl h;
  ASSERT_TRUE(adb_apt_read_rec(apt, &h));
  // One bit for each list present: 0x13 has bits 0, 1 and 4 set, for runways, frequencies and
  // localizers.
  EXPECT_EQ(h.flags, 0x13u);
  // The lists begin behind the header, here 5 bytes, and one length entry of 3 bytes for each of
  // the three lists present, so 14 bytes into the block. Each later list starts where the lengths
  // before it add up to.
  uint32_t base = h.ofst + 5 + 3 * 3;
  EXPECT_EQ(adb_apt_list_start(&h, ADB_LIST_RNWY), base);
  EXPECT_EQ(adb_apt_list_start(&h, ADB_LIST_FREQ), base + rn.size());
  EXPECT_EQ(adb_apt_list_start(&h, ADB_LIST_LOC), base + rn.size() + fr.size());
  EXPECT_EQ(adb_apt_list_start(&h, ADB_LIST_PT), 0xFFFFFFu);
  EXPECT_EQ(adb_apt_list_ent(&h, ADB_LIST_LOC, 0), base + rn.size() + fr.size());
  EXPECT_EQ(adb_apt_list_ent(&h, ADB_LIST_LOC, 1), 0xFFFFFFu);
  EXPECT_EQ(adb_apt_get_navaid_cnt(apt), 1u);
}

TEST_F(AdbApt, FrequenciesAndTheirExtensions) {
  labels(51, {"ATIS", "TOWER", "GROUND", "UNICOM", "APPROACH CONTROL", "CTAF"});
  uint32_t apt = d.airport(LAT, LON);
  adbt::freq f0, f1, f2;
  f0.code = 1002;
  f0.type = 1;
  f0.f1 = true;
  f0.f2 = 5;
  f0.f3 = 2;
  f0.f4 = true;
  f1.code = 1005;
  f1.type = 4;
  // Extension: sector, two altitudes, identifier, text, F5 = 2.
  vec ext = {static_cast<uint8_t>(1 | 3 << 1 | 8 | 16 | 2 << 5)};
  // The sector's two bearings are in degrees: their low bytes come first, then a byte with the
  // high bits. 270 is stored as 14 with bit 0 of the third byte set (14 + 256) and is reported as
  // -90 degrees.
  ext.insert(ext.end(), {270 & 0xFF, 90, 1});
  ext.insert(ext.end(), {0, 0, 0, 0});
  // Altitudes are stored with 5000 added, so that values below zero fit. The offset comes off
  // before any scaling: in the second altitude bit 15 marks hundreds of feet, so 5050 - 5000 = 50
  // stands for 5000 ft.
  adbt::put16(ext.data() + 4, 3000 + 5000);
  adbt::put16(ext.data() + 6, 0x8000 | (50 + 5000));
  vec id(3, 0);
  // The pointer is to the field's last byte, since the characters are packed backwards from there;
  // four characters of six bits fill the three bytes.
  adbt::pack_id6(id.data() + 2, "ABQ", 4);
  ext.insert(ext.end(), id.begin(), id.end());
  vec txt = adbt::prefix_text("TOWER CLOSED 2-6", 0);
  // The length byte counts the encoded bytes, whereas txt_len in the result counts the 16 decoded
  // characters.
  ext.push_back(static_cast<uint8_t>(txt.size()));
  ext.insert(ext.end(), txt.begin(), txt.end());
  f1.ext = ext;
  f2.code = 1;
  // Type 63 lies beyond the six labels. The frequency is still valid and gets an empty type name,
  // unlike an index past the list, whose name is filled with dashes.
  f2.type = 63;
  // An extension with only its flags byte: one altitude of kind 2.
  f2.ext = {2 << 1};
  f2.ext.insert(f2.ext.end(), {0, 0});
  adbt::put16(f2.ext.data() + 1, 5000 - 100);
  adbt::freq f3;
  f3.code = 5;
  d.detail(apt, {{ADB_LIST_FREQ, adbt::freq_list({f0, f1, f2, f3}, d.sizes)}});
  start(d);

  ASSERT_EQ(adb_apt_get_freq_cnt(apt), 4u);
  // The codes count steps of 10 kHz from 108000: 1005 gives 118050 and 5 gives 108050. Codes 1002
  // and 1 come out 5 kHz above that sum, at 118025 and 108015.
  const uint32_t khz[] = {118025, 118050, 108015, 108050};
  for (uint32_t j = 0; j < 4; ++j) {
    adb_apt_freq f;
    ASSERT_TRUE(adb_apt_get_freq(apt, j, &f)) << j;
    EXPECT_EQ(f.freq, khz[j]) << j;
  }
  adb_apt_freq f;
  adb_apt_get_freq(apt, 0, &f);
  EXPECT_EQ(f.type, 1u);
  EXPECT_STREQ(f.type_name, "TOWER");
  EXPECT_EQ(f.f1, 1u);
  EXPECT_EQ(f.f2, 5u);
  EXPECT_EQ(f.f3, 2u);
  EXPECT_EQ(f.f4, 1u);
  EXPECT_EQ(f.has_ext, 0u);
  adb_apt_get_freq(apt, 1, &f);
  EXPECT_STREQ(f.type_name, "APPROACH C");
  EXPECT_EQ(f.has_ext, 1u);
  adb_apt_get_freq(apt, 2, &f);
  EXPECT_STREQ(f.type_name, "");            // no label there
  EXPECT_FALSE(adb_apt_get_freq(apt, 4, &f));
  EXPECT_EQ(f.freq, 0xFFFFu);
  EXPECT_STREQ(f.type_name, "----------");

  adb_apt_freq_ext e;
  // Without an extension the call fails and leaves values outside the real ranges: 2 pi for a
  // bearing, where real ones lie within half a turn of zero, and 1e25 for an altitude.
  EXPECT_FALSE(adb_apt_get_freq_ext(apt, 0, &e));
  EXPECT_EQ(e.brg1, 6.2831855f);
  EXPECT_EQ(e.alt1, 1e25f);
  EXPECT_STREQ(e.ident, "______");
  ASSERT_TRUE(adb_apt_get_freq_ext(apt, 1, &e));
  EXPECT_EQ(e.sctr, 1u);
  EXPECT_NEAR(e.brg1, -90 * D2R, 1e-6);
  EXPECT_NEAR(e.brg2, 90 * D2R, 1e-6);
  EXPECT_EQ(e.alt_kind, 3u);
  EXPECT_FLOAT_EQ(e.alt1, 3000 * 0.3048037f);
  EXPECT_FLOAT_EQ(e.alt2, 50 * 0.3048037f * 100);
  EXPECT_EQ(e.alt1_hnd, 0u);
  EXPECT_EQ(e.alt2_hnd, 1u);
  EXPECT_EQ(e.has_ident, 1u);
  EXPECT_STREQ(e.ident, "ABQ");
  EXPECT_EQ(e.txt_len, 16);
  EXPECT_STREQ(e.txt, "TOWER CLOSED 2-6");
  EXPECT_EQ(e.txt[40], ' ');                 // blank-filled behind the NUL
  EXPECT_EQ(e.f5, 2u);
  ASSERT_TRUE(adb_apt_get_freq_ext(apt, 2, &e));
  EXPECT_EQ(e.sctr, 0u);
  EXPECT_EQ(e.alt_kind, 2u);
  EXPECT_FLOAT_EQ(e.alt1, -100 * 0.3048037f);
  EXPECT_EQ(e.alt2, 1e25f);
  EXPECT_EQ(e.txt_len, 0);
}

TEST_F(AdbApt, LocalizersWithGlideslopes) {
  uint32_t apt = d.airport(LAT, LON);
  vec loc(15, 0);
  // Latitude comes first in this builder. Offsets are subtracted from the airport's position, so
  // 100 and -50 put the localizer 100 units south and 50 units east of it.
  adbt::posn_ofst(loc.data(), 100, -50);
  adbt::pack_id6(loc.data() + 7, "IABC", 4);
  // The localizer's channel counts 50 kHz steps from 108000: 30 * 50 gives 109500.
  loc[8] = 30;
  loc[9] = 5 | 0x80;
  uint32_t crs = 1805;                       // tenths: 180.5 degrees
  // The low nine bits hold the variation as a signed count of half degrees, so -14 is -7 degrees.
  // The top four bits take the low four of the course, and the next byte takes the rest: 1805 is
  // 0x70D, stored as 0xD and 0x70.
  adbt::put16(loc.data() + 10, (static_cast<uint32_t>(-14) & 0x1FF) | 0x200 | (crs & 0xF) << 12);
  loc[12] = static_cast<uint8_t>(crs >> 4);
  uint32_t ang = 300;                        // hundredths: 3 degrees
  // The angle is split too: 300 & 7 = 4 goes into the top three bits of this byte and 300 >> 3 =
  // 37 into the next.
  loc[13] = static_cast<uint8_t>((ang & 7) << 5);
  loc[14] = static_cast<uint8_t>(ang >> 3);
  vec gs(7, 0);
  adbt::posn_ofst(gs.data(), -16, 33);
  adbt::put16(gs.data() + 5, 296);
  // The glideslope's seven bytes follow their localizer directly, so this entry is 22 bytes long
  // instead of 15. Its position is also an offset from the airport, not from the localizer.
  loc.insert(loc.end(), gs.begin(), gs.end());
  d.detail(apt, {{ADB_LIST_LOC, loc}});
  start(d);

  ASSERT_EQ(adb_apt_get_navaid_cnt(apt), 1u);
  adb_loc_info l;
  ASSERT_TRUE(adb_apt_get_navaid(apt, 0, &l));
  EXPECT_STREQ(l.ident, "IABC");
  EXPECT_EQ(l.freq, 109500u);
  EXPECT_EQ(l.l1, 5u);
  EXPECT_EQ(l.l2, 1u);
  EXPECT_EQ(l.has_gs, 1u);
  EXPECT_NEAR(l.lat, (((LAT >> 7) - 100) * 128) * SC, 1e-12);
  EXPECT_NEAR(l.lon, (((LON >> 7) + 50) * 128) * SC, 1e-12);
  EXPECT_NEAR(l.gs_lat, (((LAT >> 7) + 16) * 128) * SC, 1e-12);
  EXPECT_NEAR(l.gs_lon, (((LON >> 7) - 33) * 128) * SC, 1e-12);
  EXPECT_NEAR(l.var, -7 * D2R, 1e-6);
  // The course is wrapped to half a turn either way: 180.5 degrees becomes -179.5.
  EXPECT_NEAR(l.crs, -179.5f * D2R, 1e-5);
  EXPECT_NEAR(l.ang_a, 3 * D2R, 1e-6);
  EXPECT_NEAR(l.gp_ang, 2.96f * D2R, 1e-6);

  uint32_t id = adb_loc_make_id(apt, 0);
  EXPECT_EQ(id, pt_id(apt, 8, 0));
  // An index past the list gives 0x3FFFF, all ones in the 18 bits of an airport id, as the "no
  // point" id.
  EXPECT_EQ(adb_loc_make_id(apt, 1), 0x3FFFFu);
  EXPECT_NEAR(adb_loc_get_var(id), -7 * D2R, 1e-6);
  EXPECT_EQ(adb_loc_get_var(pt_id(apt, 8, 1)), 6.2831855f);
  char ident[6];
  adb_apt_pt_ident(id, ident);
  EXPECT_STREQ(ident, "IABC");
  int32_t p[2];
  adb_apt_pt_posn_int(id, p);
  EXPECT_EQ(p[0], ((LAT >> 7) - 100) * 128);
  EXPECT_EQ(p[1], ((LON >> 7) + 50) * 128);
  EXPECT_FALSE(adb_apt_get_navaid(apt, 1, &l));
  EXPECT_EQ(l.l1, 127u);
  EXPECT_EQ(l.gp_ang, 1e25f);
  EXPECT_STREQ(l.ident, "______");
}

// Whether a surface is hard is decided before length is compared. With info0 at 0x39 surfaces up
// to 3 are hard, so the 4000 ft runway of surface 1 wins over the 9000 ft one of surface 5 in
// either order.
TEST_F(AdbApt, SymbolRunwayALongerSoftRunwayNeverBeatsAShorterHardOne) {
  struct rw {
    uint32_t len, surf, brg;
  };
  struct {
    std::vector<rw> rs;
    uint16_t brg;
    uint8_t surf, cls;
  } cases[] = {
      {{{4000, 1, 10}, {9000, 5, 20}}, 10, 1, 0},      // longer soft after a hard one
      {{{9000, 5, 20}, {4000, 1, 10}}, 10, 1, 0},      // a hard one replaces a longer soft one
      {{{5000, 1, 10}, {8100, 3, 20}}, 20, 3, 2},      // longer and both hard
      {{{6000, 6, 10}, {7000, 7, 20}}, 20, 7, 1},      // longer and both soft
      {{{6000, 1, 10}, {6000, 2, 20}}, 10, 1, 1},      // equal lengths keep the earlier
      {{{6000, 2, 0}}, 1000, 2, 1},                    // bearing 0 is unknown
  };
  std::vector<uint32_t> ids;
  for (auto& c : cases) {
    // One airport per case, because the choice is made among all the runways of an airport.
    uint32_t apt = d.airport(LAT, LON);
    std::vector<adbt::rnwy> rs;
    for (auto& r : c.rs) {
      adbt::rnwy x;
      x.len_ft = r.len;
      x.surf = r.surf;
      x.brg = r.brg;
      rs.push_back(x);
    }
    d.detail(apt, {{ADB_LIST_RNWY, adbt::rnwy_list(rs, d.sizes)}});
    ids.push_back(apt);
  }
  // Flag D lifts a short runway's class and clears the flag; type and flags E from the record.
  uint32_t fd = d.airport(LAT, LON);
  adbt::rnwy shortr;
  shortr.len_ft = 1200;
  d.detail(fd, {{ADB_LIST_RNWY, adbt::rnwy_list({shortr}, d.sizes)}});
  d.rec(fd)[19] |= 0x01;                            // bit 24 of the u32 at 16
  d.rec(fd)[7] |= 5 << 2;                           // type 5: bits 26..28 of the u32 at 4
  d.rec(fd)[14] |= 0xC0;                            // E2 and E1
  d.info0 = 0x39;                                   // hard up to surface 3, default surface 9
  d.info1 = 0x64;                                   // no airport: type 6
  start(d);
  for (size_t i = 0; i < ids.size(); ++i) {
    SCOPED_TRACE(i);
    adb_apt_smbl s;
    ASSERT_TRUE(adb_apt_get_smbl_info(ids[i], &s));
    EXPECT_EQ(s.brg, cases[i].brg);
    EXPECT_EQ(s.surf, cases[i].surf);
    EXPECT_EQ(s.rnwy_cls, cases[i].cls);
    EXPECT_EQ(s.flag, 1u);
  }
  adb_apt_smbl s;
  ASSERT_TRUE(adb_apt_get_smbl_info(fd, &s));
  // 1200 ft alone would be class 0, as 4000 ft is above; the flag in the record raises it to 1,
  // and the reported flag drops to 0 where the other airports have 1.
  EXPECT_EQ(s.rnwy_cls, 1u);
  EXPECT_EQ(s.flag, 0u);
  EXPECT_EQ(s.type, 5u);
  EXPECT_EQ(s.flags_e, 3u);
  // For an id that is no airport the type and surface come from the information record's bytes set
  // above, not from fixed constants.
  EXPECT_FALSE(adb_apt_get_smbl_info(5, &s));
  EXPECT_EQ(s.type, 6u);
  EXPECT_EQ(s.surf, 9u);
  EXPECT_EQ(s.brg, 1000u);
  EXPECT_EQ(s.flag, 1u);
}

TEST_F(AdbApt, RunwayEndPointsCarryThresholdsElevationsAndValues) {
  uint32_t apt = d.airport(LAT, LON, 1000);
  d.rec(apt)[7] |= 0x20;                            // navigation flag, bit 29 of the u32 at 4
  adbt::rnwy a, b;
  a.num = 18;
  a.sfx = 2;
  // X = (12.5 + 350) * 10; the far end 2.5 lower.
  a.ends = adbt::rnwy_ends(10, -20, -30, 40, 12, -7, 3625, true, 25);
  b.num = 9;
  adbt::rnwy c;
  c.num = 0;
  // This runway has an ends block but keeps the builder's default value, so it has positions and
  // yet reports no end values.
  c.ends = adbt::rnwy_ends(0, 0, 0, 0, 0, 0);
  d.detail(apt, {{ADB_LIST_RNWY, adbt::rnwy_list({a, b, c}, d.sizes)}});
  start(d);

  uint32_t near = adb_rnwy_make_id(apt, 0, 0), far = adb_rnwy_make_id(apt, 0, 1);
  EXPECT_EQ(near, pt_id(apt, 5, 0));
  EXPECT_EQ(far, pt_id(apt, 5, 0, 1));
  EXPECT_EQ(adb_rnwy_make_id(apt, 3, 0), 0x3FFFFu);
  EXPECT_EQ(adb_rnwy_make_id(999, 0, 0), 0x3FFFFu);
  char id[6];
  adb_apt_pt_ident(near, id);
  EXPECT_STREQ(id, "RW18L");
  adb_apt_pt_ident(far, id);
  EXPECT_STREQ(id, "RW36R");
  adb_apt_pt_ident(adb_rnwy_make_id(apt, 1, 1), id);
  // Runway b has no ends block. Its identifier still works, since that needs just the number: 9 +
  // 18 = 27.
  EXPECT_STREQ(id, "RW27");
  adb_apt_pt_ident(adb_rnwy_make_id(apt, 2, 0), id);
  EXPECT_STREQ(id, "RW___");                        // no number
  adb_apt_pt_ident(pt_id(apt, 5, 5), id);
  EXPECT_STREQ(id, "_____");

  int32_t p[2];
  adb_apt_pt_posn_int(near, p);
  EXPECT_EQ(p[0], ((LAT >> 7) + 20) * 128);
  EXPECT_EQ(p[1], ((LON >> 7) - 10) * 128);
  adb_apt_pt_posn_int(far, p);
  EXPECT_EQ(p[0], ((LAT >> 7) - 40) * 128);
  EXPECT_EQ(p[1], ((LON >> 7) + 30) * 128);
  double r[2];
  EXPECT_EQ(adb_apt_pt_posn(far, r), 1u);
  EXPECT_NEAR(r[0], (((LAT >> 7) - 40) * 128) * SC, 1e-12);

  float elev = 1000 * 0.3048037f;
  EXPECT_FLOAT_EQ(ADB_apt_rnwy_elev(near), elev + 12 * 0.3048037f);
  EXPECT_FLOAT_EQ(ADB_apt_rnwy_elev(far), elev - 7 * 0.3048037f);
  // The near value is 3625 / 10 - 350 = 12.5, and the far one is 25 tenths less.
  EXPECT_FLOAT_EQ(adb_rnwy_end_val(near), 12.5f);
  EXPECT_FLOAT_EQ(adb_rnwy_end_val(far), 10.0f);
  EXPECT_EQ(ADB_apt_rnwy_elev(apt), 1e25f);         // not a runway end
  adb_rnwy_ends e;
  ASSERT_TRUE(adb_apt_get_rnwy_ends(apt, 0, &e));
  EXPECT_EQ(e.valid, 1u);
  EXPECT_EQ(e.near_num, 18);
  EXPECT_EQ(e.far_sfx, 'R');
  EXPECT_EQ(e.wid, 100u);
  EXPECT_FLOAT_EQ(e.near_elev, elev + 12 * 0.3048037f);
  ASSERT_TRUE(adb_apt_get_rnwy_ends(apt, 2, &e));
  EXPECT_EQ(e.near_val, 1e25f);                     // X 0x3FFF: no values

  // A runway without an ends block has no position.
  uint32_t b_near = adb_rnwy_make_id(apt, 1, 0);
  EXPECT_FALSE(adb_apt_get_rnwy_ends(apt, 1, &e));
  EXPECT_EQ(e.valid, 0u);
  EXPECT_EQ(e.near_lat, 0x7FFFFFFF);
  adb_apt_pt_posn_int(b_near, p);
  EXPECT_EQ(p[0], 0x7FFFFFFF);
  EXPECT_EQ(p[1], 0x7FFFFFFF);
  // The two position calls report a missing position differently: the integer one by 0x7FFFFFFF in
  // both coordinates, this one by returning 0 and storing 2 pi.
  EXPECT_EQ(adb_apt_pt_posn(b_near, r), 0u);
  EXPECT_EQ(r[0], 6.283185307179586);
  EXPECT_EQ(ADB_apt_rnwy_elev(b_near), 1e25f);
  EXPECT_EQ(adb_rnwy_end_val(b_near), 1e25f);
}

TEST_F(AdbApt, NamedPointsAndAirportNdbs) {
  uint32_t apt = d.airport(LAT, LON);
  // Two entries of nine bytes: five for the position and four for the identifier. Five characters
  // of six bits need 30 of those 32 bits, which leaves room for the "more" bit.
  vec pts(18, 0);
  adbt::posn_ofst(pts.data(), 7, -9);
  adbt::pack_id6(pts.data() + 8, "GATE1", 5);
  // This bit keeps the walk going to the second entry. That entry leaves it clear and so ends the
  // list, which is why index 2 below has no identifier.
  pts[5] |= 1;                                      // more
  adbt::posn_ofst(pts.data() + 9, -300, 300);
  adbt::pack_id6(pts.data() + 17, "FAF", 5);
  vec ndb(11, 0);
  adbt::posn_ofst(ndb.data(), 1, 2);
  adbt::pack_id6(ndb.data() + 7, "LO", 3);
  adbt::put16(ndb.data() + 8, 356);
  ndb[10] = 2;
  d.detail(apt, {{ADB_LIST_PT, pts}, {ADB_LIST_NDB, ndb}});
  start(d);
  char id[6];
  adb_apt_pt_ident(pt_id(apt, 6, 0), id);
  EXPECT_STREQ(id, "GATE1");
  adb_apt_pt_ident(pt_id(apt, 6, 1), id);
  EXPECT_STREQ(id, "FAF");
  adb_apt_pt_ident(pt_id(apt, 6, 2), id);
  EXPECT_STREQ(id, "_____");
  adb_apt_pt_ident(pt_id(apt, 7, 0), id);
  EXPECT_STREQ(id, "LO");
  int32_t p[2];
  adb_apt_pt_posn_int(pt_id(apt, 6, 1), p);
  EXPECT_EQ(p[0], ((LAT >> 7) + 300) * 128);
  EXPECT_EQ(p[1], ((LON >> 7) - 300) * 128);
  EXPECT_NE(adb_apt_pt_ofst(pt_id(apt, 7, 0)), 0xFFFFFFu);
  EXPECT_EQ(adb_apt_pt_ofst(pt_id(apt, 7, 1)), 0xFFFFFFu);
  EXPECT_EQ(adb_apt_pt_ofst(apt), 0xFFFFFFu);       // not an airport point
  // The id after the airport's is no airport, so a well-formed point id on it resolves to nothing.
  EXPECT_EQ(adb_apt_pt_ofst(pt_id(apt + 1, 6, 0)), 0xFFFFFFu);
}

// Each case spoils one size or length of an otherwise valid block. The walk must stop at the first
// entry that does not fit whole: one byte off the list's length loses the third runway but keeps
// two.
TEST_F(AdbApt, MalformedSizesAndLengthsEndTheWalk) {
  struct {
    const char* what;
    uint32_t size_k, size_v;     // a size table entry changed
    int32_t cut;                 // bytes taken off the runway list's stated length
    uint32_t want;
  } cases[] = {
      {"as built", 0, 0, 0, 3},
      {"runway entries smaller than their fields", 2, 5, 0, 0},
      {"list length cuts the third runway", 0, 0, 1, 2},
      {"length entries of one byte", 1, 1, 0, 0},
      {"list length past the detail section", 0, 0, -1000, 0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    adbt::apt_db db;
    if (c.size_k) db.sizes[c.size_k] = static_cast<uint16_t>(c.size_v);
    uint32_t apt = db.airport(LAT, LON);
    adbt::rnwy r;
    r.far = 3;
    // The runway bytes are built with the regular sizes from this copy, while the image keeps the
    // changed table. The reader therefore meets a table that disagrees with the data.
    uint16_t sizes[adbt::S_TBL_CNT + 1];
    memcpy(sizes, db.sizes, sizeof sizes);
    sizes[2] = 7;
    sizes[1] = 2;
    vec l = adbt::rnwy_list({r, r, r}, sizes);
    db.detail(apt, {{ADB_LIST_RNWY, l}});
    if (c.cut) {
      // The length entry follows the 2-byte header.
      uint32_t len = static_cast<uint32_t>(l.size()) - c.cut;
      adbt::put16(db.dtl.data() + 2, len);
    }
    start(db);
    EXPECT_EQ(adb_apt_get_rnwy_cnt(apt), c.want);
    adb_rnwy_info info;
    // Runway 0 also fails when the walk yields nothing. The record's own runway steps in for an
    // airport without a detail block, not for one whose list cannot be read.
    EXPECT_EQ(adb_apt_get_rnwy_info(apt, 0, &info), c.want > 0);
  }
  // A detail offset beyond the region: no lists.
  adbt::apt_db db;
  uint32_t apt = db.airport(LAT, LON);
  db.rec(apt)[11] |= 0x80;
  // The bits of the detail offset are spread over bytes 11 and 19 of the record. 0xFE leaves bit 0
  // of byte 19 clear, because that bit is flag D and not part of the offset.
  db.rec(apt)[19] = 0xFE;
  start(db);
  adb_apt_dtl h;
  // The record itself stays readable: an offset outside the region is turned into 0xFFFFFF, so the
  // airport is treated like one without a detail block.
  ASSERT_TRUE(adb_apt_read_rec(apt, &h));
  EXPECT_EQ(h.ofst, 0xFFFFFFu);
  EXPECT_EQ(adb_apt_get_rnwy_cnt(apt), 0u);
}

}  // namespace
