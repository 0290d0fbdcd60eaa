// The aviation database's record layer on a small database of each waypoint kind: the classes
// of the id space, keys and lead bytes of every record, positions, regions, names with their
// suffixes and cities, the summaries with their defaults, the declination and variation, and the
// reference keys of every waypoint found again.
#include "adb_wpt_fixture.h"
#include "nav_intf.h"

namespace {

using adbw::AdbWptTest;
using adbw::scir;

// Radians that no real latitude or longitude reaches, so it marks a missing position.
constexpr double TWO_PI = 6.283185307179586;

TEST_F(AdbWptTest, IdsFallIntoTheirClasses) {
  // Table ids run on from 1000 without gaps: six airports 1000..1005, 36 intersections 1006..1041,
  // one NDB 1042 and three VORs 1043..1045. bound(n) is the first id of table n, and bound(4) the
  // first id past them all.
  const uint32_t b1 = img.bound(1), b2 = img.bound(2), b3 = img.bound(3), b4 = img.bound(4);
  ASSERT_EQ(b1, 1006u);
  ASSERT_EQ(b4, b3 + 3);
  // Table 4 means no table. Bits 26..31 select the class of a point id: 0x14000000 >> 26 is 5 and
  // 0x20000000 >> 26 is 8. For these airport points the low 18 bits must name an airport, or the
  // class is 9.
  struct {
    uint32_t id;
    uint8_t cls, tbl;
  } cases[] = {
      {0, 4, 4},          {999, 4, 4},        {1000, 0, 0},        {b1 - 1, 0, 0},
      {b1, 1, 1},         {b2, 2, 2},         {b3, 3, 3},          {b4 - 1, 3, 3},
      {b4, 9, 4},         {0x3FFFD, 4, 4},    {0x3FFFE, 9, 4},     {0x3FFFF, 9, 4},
      {0x2C000105, 11, 4},                                          // a route-leg point
      {0x14000000 | 1000, 5, 4},                                    // runway end of the first airport
      {0x18000000 | (1u << 18) | 1005, 6, 4},                       // list-2 point of the last airport
      {0x20000000 | 1003, 8, 4},                                    // localizer
      {0x20000000 | 1006, 9, 4},                                    // not an airport: past the count
      {0x24000000 | 1000, 9, 4},                                    // bits 26..31 = 9
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(adb_wpt_get_cls(c.id), c.cls);
    EXPECT_EQ(adb_wpt_get_tbl(c.id), c.tbl);
  }
  // Only a point id yields its airport: an id whose low bits name an intersection gives none, and
  // so does a plain airport id.
  EXPECT_EQ(adb_sub_wpt_apt(0x14000000 | 1003), 1003u);
  EXPECT_EQ(adb_sub_wpt_apt(0x14000000 | b1), 0x3FFFFu);
  EXPECT_EQ(adb_sub_wpt_apt(1003), 0x3FFFFu);
  uint32_t apt;
  uint8_t idx, end;
  // 0x16000000 is class 5 with bit 25 set, which comes back as end 1; the bits from 18 up give
  // index 5.
  adb_unpack_wpt_ref(0x16000000 | 5u << 18 | 1002, &apt, &idx, &end);
  EXPECT_EQ(apt, 1002u);
  EXPECT_EQ(idx, 5);
  EXPECT_EQ(end, 1);

  EXPECT_EQ(adb_tbl_idx_to_wpt(2, 0), b2);
  EXPECT_EQ(adb_tbl_idx_to_wpt(4, 0), 0x3FFFFu);
  EXPECT_EQ(adb_cls_to_tbl(3), 3);
  EXPECT_EQ(adb_cls_to_tbl(5), 4);
  uint32_t n, first;
  adb_wpt_get_cls_range(1, &n, &first);
  EXPECT_EQ(n, 36u);
  EXPECT_EQ(first, b1);
  adb_wpt_get_cls_range(4, &n, &first);
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(first, 0x3FFFFu);
  udbf::set({{"HOME", 0, 0}});
  adb_wpt_get_cls_range(4, &n, &first);
  EXPECT_EQ(n, 1u);
  EXPECT_EQ(first, 0u);
  adb_wpt_get_cls_range(7, &n, &first);
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(first, 0x3FFFFu);
  // The first record of the database classes only: a user waypoint (class 4) is not one.
  EXPECT_EQ(adb_get_first_wpt(1, &n), b1);
  EXPECT_EQ(n, 36u);
  EXPECT_EQ(adb_get_first_wpt(2, nullptr), b2);
  for (uint8_t cls : {4, 7, 9}) {
    // Preset so that a count left unwritten would show.
    n = 99;
    EXPECT_EQ(adb_get_first_wpt(cls, &n), 0x3FFFFu) << int(cls);
    EXPECT_EQ(n, 0u) << int(cls);
  }
}

TEST_F(AdbWptTest, EveryRecordGivesBackItsIdentifierPositionAndLeadByte) {
  for (size_t i = 0; i < img.w.size(); ++i) {
    const adbw::wpt& x = img.w[i];
    // i is the order in which the image was filled; idx[i] is the record's place within its table,
    // which the key and offset functions take.
    uint32_t wid = img.id(i);
    SCOPED_TRACE(x.ident + " " + std::to_string(wid));
    EXPECT_EQ(adb_wpt_get_cls(wid), x.tbl);
    EXPECT_EQ(ident(wid), x.ident);
    // The lead byte is looked up from the record's index and must equal byte 4 of the key packed
    // from the identifier.
    EXPECT_EQ(adb_key_lead_byte(x.tbl, img.idx[i]), adbw::key_of(x.ident).b[4]);
    int32_t p[2];
    adb_wpt_get_db_posn_int(wid, p);
    // Exact equality works because scir rounds to multiples of 128, the grid the record stores.
    EXPECT_EQ(p[0], x.lat);
    EXPECT_EQ(p[1], x.lon);
    adb_wpt_get_posn_int(wid, p);
    EXPECT_EQ(p[0], x.lat);
    double r[2];
    adb_wpt_get_db_posn(wid, r);
    EXPECT_DOUBLE_EQ(r[0], x.lat * M_PI / 2147483648.0);
    EXPECT_DOUBLE_EQ(r[1], x.lon * M_PI / 2147483648.0);
    EXPECT_EQ(adb_wpt_rec_ofst(wid), adb_rec_ofst(x.tbl, img.idx[i], 0));
  }
  // Ids that are no table waypoint.
  EXPECT_EQ(ident(999), "______");
  EXPECT_EQ(ident(img.bound(4)), "______");
  int32_t p[2];
  adb_wpt_get_db_posn_int(999, p);
  // Two none values: an absent user waypoint gives INT32_MIN, an id past the tables 0x7FFFFFFF.
  EXPECT_EQ(p[0], INT32_MIN);
  adb_wpt_get_db_posn_int(img.bound(4), p);
  EXPECT_EQ(p[0], 0x7FFFFFFF);
  double r[2];
  EXPECT_EQ(adb_wpt_get_db_posn(999, r), 0);
  EXPECT_EQ(r[0], TWO_PI);
  EXPECT_EQ(adb_rec_ofst(0, img.bound(1), 1), 0xFFFFFFu);   // past the airports
  EXPECT_EQ(adb_rec_ofst(4, 0, 0), 0xFFFFFFu);
  EXPECT_EQ(adb_tbl_rec_cnt(3), 3u);
  EXPECT_EQ(adb_tbl_rec_cnt(4), 0u);
}

TEST_F(AdbWptTest, LeadIndexesThatPointGapsAtTheNextGroupGiveTheSameLeadBytes) {
  img.lead_at_least = true;
  load(img);
  for (size_t i = 0; i < img.w.size(); ++i)
    EXPECT_EQ(adb_key_lead_byte(img.w[i].tbl, img.idx[i]), adbw::key_of(img.w[i].ident).b[4]) << img.w[i].ident;
}

TEST_F(AdbWptTest, RegionsNamesAndCities) {
  // Defaults differ by id: user waypoint 5 gets blanks for its region but underscores for its
  // name, 0x3FFFF gets underscores throughout, and the runway end takes KATL's region without its
  // name or city.
  struct {
    uint32_t id;
    const char *code, *rgn, *name, *sfx, *city;
    bool has_name, has_city;
  } cases[] = {
      {id("KMCI", 0), "K3", "CENTRAL", "KANSAS CITY INTL", "MO", "KANSAS CITY", true, true},
      {id("X1", 0, 1), "CY", "CANADA", "NORTH ONE", "  ", "MONTREAL", true, true},
      {id("KATL", 0), "K4", "EAST", "ATLANTA", "  ", "______________________________", true, false},
      {id("ABCDE", 1), "K3", "CENTRAL", "________________________", "__", "______________________________", false,
       false},
      {id("MC", 2), "K3", "CENTRAL", "MARCEY", "  ", "PAOLA", true, true},
      {id("MKC", 3), "K3", "CENTRAL", "KANSAS CITY", "KS", "KANSAS CITY", true, true},
      {5, "  ", "          ", "________________________", "__", "______________________________", false, false},
      {0x3FFFF, "__", "__________", "________________________", "__", "______________________________", false,
       false},
      {0x14000000 | id("KATL", 0), "K4", "EAST", "________________________", "__", "______________________________",
       false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    char code[3], rgn[11], name[27], sfx[3], city[31];
    uint8_t len = 99, clen = 99;
    adb_wpt_get_rgn(c.id, code, rgn);
    EXPECT_STREQ(code, c.code);
    EXPECT_STREQ(rgn, c.rgn);
    EXPECT_EQ(adb_wpt_get_fac_name(c.id, name, &len, sfx), c.has_name);
    EXPECT_STREQ(name, c.name);
    // The length is 0 for a default, though the text itself is filled with underscores.
    EXPECT_EQ(len, c.has_name ? strlen(c.name) : 0u);
    EXPECT_STREQ(sfx, c.sfx);
    EXPECT_EQ(adb_wpt_get_city(c.id, city, &clen), c.has_city);
    EXPECT_STREQ(city, c.city);
    EXPECT_EQ(clen, c.has_city ? strlen(c.city) : 0u);
  }
}

TEST_F(AdbWptTest, AirportSummaryAndItsDefaults) {
  adb_apt_info a;
  adb_apt_get_info(id("KMCI", 0), &a);
  EXPECT_STREQ(a.ident, "KMCI");
  EXPECT_DOUBLE_EQ(a.lat, scir(39.2976) * M_PI / 2147483648.0);
  // Feet in the record, metres in the summary: 1026 ft is about 312.73 m.
  EXPECT_FLOAT_EQ(a.elev, 1026 * 0.3048037f);
  EXPECT_EQ(a.type, 3);
  // Entry 3 of the type table is HELIPORT AND MORE; only HELIPORT comes back.
  EXPECT_STREQ(a.type_name, "HELIPORT");
  EXPECT_EQ(a.flag_c, 1);
  EXPECT_EQ(a.val_w, 5);
  EXPECT_EQ(a.flags_e, 3);
  EXPECT_EQ(a.val_b, 1);
  EXPECT_EQ(a.val_a, 2);
  EXPECT_EQ(a.t12, 7);
  EXPECT_EQ(a.val_v, 1234u);
  EXPECT_EQ(a.assoc_id, 0x2ABCDu);
  EXPECT_EQ(adb_wpt_get_nav_flag(id("KMCI", 0)), 1);
  EXPECT_EQ(adb_apt_get_type(id("KMCI", 0)), 3);
  EXPECT_FLOAT_EQ(adb_apt_get_elev(id("ABCD", 0)), -12 * 0.3048037f);

  // A VOR, an absent user waypoint and the none id: none of them may leave KMCI's values in a.
  for (uint32_t other : {id("MKC", 3), 999u, 0x3FFFFu}) {
    SCOPED_TRACE(other);
    adb_apt_get_info(other, &a);
    EXPECT_STREQ(a.ident, "______");
    EXPECT_EQ(a.lat, TWO_PI);
    EXPECT_EQ(a.elev, 1e25f);
    EXPECT_EQ(a.type, adbw::DFLT_APT_TYPE);
    EXPECT_STREQ(a.type_name, " ");
    EXPECT_EQ(a.t12, 0);
    EXPECT_EQ(a.assoc_id, 0x3FFFFu);
    EXPECT_EQ(adb_apt_get_elev(other), 1e25f);
    EXPECT_EQ(adb_apt_get_type(other), adbw::DFLT_APT_TYPE);
  }
  // A record too short to hold the associated id.
  img.rec_size[0] = 27;
  load(img);
  adb_apt_get_info(id("KMCI", 0), &a);
  EXPECT_EQ(a.assoc_id, 0x3FFFFu);
  EXPECT_EQ(a.val_v, 1234u);
}

TEST_F(AdbWptTest, VorAndNdbSummaries) {
  adb_vor_info v;
  adb_vor_get_info(id("MKC", 3), &v);
  EXPECT_STREQ(v.ident, "MKC");
  EXPECT_EQ(v.freq, 110200u);
  EXPECT_FLOAT_EQ(v.decl, static_cast<float>(-3.5 * M_PI / 180));
  EXPECT_EQ(v.vor_cls, 2);
  EXPECT_EQ(v.vor_type, 1);
  EXPECT_EQ(v.flag_v2, 1);
  EXPECT_EQ(v.flag_v1, 1);
  EXPECT_STREQ(v.type_name, "VORTAC");
  EXPECT_FLOAT_EQ(v.elev, 1000 * 0.3048037f);
  EXPECT_EQ(v.assoc_id, 1000u);
  // Frequency code 255 is no frequency; types 2 and 6 take the variation model, not the record.
  float grid = adbw::GRID_VAR * static_cast<float>(2 * M_PI / 65536);
  adb_vor_get_info(id("NOF", 3), &v);
  EXPECT_EQ(v.freq, 0xFFFFu);
  // The record holds 20 half degrees, 10 degrees or about 0.1745 radians, so a value read from it
  // would miss the grid's by far.
  EXPECT_NEAR(v.decl, grid, 1e-6);
  EXPECT_NEAR(adb_vor_get_decl(id("SIX", 3)), grid, 1e-6);
  EXPECT_EQ(adb_vor_get_decl(id("MC", 2)), 6.2831855f);
  uint8_t c[4];
  adb_vor_get_cls(id("KMCI", 0), c);
  // Class 3 and type 8 are the defaults for an id that is no VOR; 8 lies outside the record's
  // three-bit type, so no stored type can match it.
  EXPECT_EQ(c[0], 3);
  EXPECT_EQ(c[1], 8);
  adb_vor_get_info(id("KMCI", 0), &v);
  EXPECT_EQ(v.freq, 0xFFFFu);
  EXPECT_EQ(v.vor_cls, 3);
  EXPECT_EQ(v.vor_type, 8);
  EXPECT_STREQ(v.type_name, " ");

  adb_ndb_info n;
  adb_ndb_get_info(id("MC", 2), &n);
  EXPECT_STREQ(n.ident, "MC");
  EXPECT_EQ(n.freq, 350);
  EXPECT_EQ(n.has_cls, 1);
  EXPECT_EQ(n.ndb_cls, 2);
  EXPECT_EQ(n.flag_n, 1);
  EXPECT_EQ(n.assoc_id, 0x12345u);
  EXPECT_EQ(adb_wpt_get_nav_flag(id("MC", 2)), 1);
  EXPECT_TRUE(adb_ndb_has_cls(id("MC", 2)));
  EXPECT_FALSE(adb_ndb_has_cls(id("MKC", 3)));
  adb_ndb_get_info(id("MKC", 3), &n);
  EXPECT_EQ(n.freq, 0xFFFF);
  EXPECT_EQ(n.assoc_id, 0x3FFFFu);

  EXPECT_EQ(adb_int_get_ref(id("ABCDE", 1)), 1001u);
  EXPECT_EQ(adb_wpt_get_nav_flag(id("ABCDE", 1)), 1);
  EXPECT_EQ(adb_wpt_get_nav_flag(id("ABCDF", 1)), 0);
  EXPECT_EQ(adb_int_get_ref(id("MC", 2)), 0x3FFFFu);
  // 12 bytes cut off byte 12, the 0x03 of 1001; the reference is then none rather than the 0xE9
  // left over.
  img.rec_size[1] = 12;
  load(img);
  EXPECT_EQ(adb_int_get_ref(id("ABCDE", 1)), 0x3FFFFu);
}

TEST_F(AdbWptTest, MagneticVariationByClass) {
  float grid = adbw::GRID_VAR * static_cast<float>(2 * M_PI / 65536);
  EXPECT_NEAR(adb_wpt_get_mag_var(id("KMCI", 0)), grid, 1e-6);
  EXPECT_NEAR(adb_wpt_get_mag_var(id("ABCDE", 1)), grid, 1e-6);
  // A type 1 VOR gives the -3.5 degrees of its own record, not the grid's value at its position.
  EXPECT_FLOAT_EQ(adb_wpt_get_mag_var(id("MKC", 3)), static_cast<float>(-3.5 * M_PI / 180));
  EXPECT_EQ(adb_wpt_get_mag_var(0x3FFFF), 6.2831855f);
  EXPECT_EQ(adb_wpt_get_mag_var(0x3FFFE), 6.2831855f);
  udbf::set({{"HOME", adbw::scir(10), adbw::scir(10)}});
  EXPECT_NEAR(adb_wpt_get_mag_var(0), grid, 1e-6);
  // 0x3FFFD is a user-class id that takes the current correction from the navigation interface,
  // not the grid at a position.
  EXPECT_EQ(adb_wpt_get_mag_var(0x3FFFD), NAV_corr(NAV_hdg_ref()));
}

TEST_F(AdbWptTest, PositionsOfUserWaypointsAndRouteLegPoints) {
  udbf::set({{"HOME", adbw::scir(10), adbw::scir(-20)}});
  int32_t p[2];
  adb_wpt_get_posn_int(0, p);
  EXPECT_EQ(p[0], adbw::scir(10));
  EXPECT_EQ(p[1], adbw::scir(-20));
  adb_wpt_get_posn_int(1, p);
  EXPECT_EQ(p[0], INT32_MIN);
  double r[2];
  adb_wpt_get_posn(0, 0, r);
  EXPECT_DOUBLE_EQ(r[1], adbw::scir(-20) * M_PI / 2147483648.0);
  adb_wpt_get_posn(0, id("MC", 2), r);
  EXPECT_DOUBLE_EQ(r[0], adbw::scir(38.9) * M_PI / 2147483648.0);
  adb_wpt_get_posn(0, 0x3FFFF, r);
  EXPECT_EQ(r[0], TWO_PI);
  // A route-leg point of route 255 or leg 255 has no position.
  for (uint32_t leg_id : {0x2C0003FFu, 0x2C00FF02u}) {
    // Preset to 5 so that an untouched output fails. The first id has 0xFF in its low byte, the
    // second in the byte above.
    p[0] = p[1] = 5;
    adb_wpt_get_posn_int_stored(leg_id, p);
    EXPECT_EQ(p[0], INT32_MIN) << std::hex << leg_id;
  }
}

TEST_F(AdbWptTest, ReferenceKeysOfEveryWaypointFindItAgain) {
  // KMCI now exists as user waypoint, airport and intersection, so only the class in the key leads
  // back to the right one.
  udbf::set({{"HOME", 0, 0}, {"KMCI", 0, 0}});
  std::vector<uint32_t> ids = {0, 1};
  // The 32 SAME intersections share identifier, region and class, hence one key, and cannot be
  // found one by one.
  for (size_t i = 0; i < img.w.size(); ++i)
    if (img.w[i].ident != "SAME") ids.push_back(img.id(i));
  for (uint32_t wid : ids) {
    SCOPED_TRACE(wid);
    uint8_t key[8] = {};
    ASSERT_TRUE(wpt_ref_key_of_id(wid, key));
    char ident_out[7], rgn[3];
    uint8_t cls;
    wpt_ref_key_parse(key, ident_out, rgn, &cls);
    EXPECT_EQ(cls, adb_wpt_get_cls(wid));
    uint32_t found = 0;
    EXPECT_TRUE(wpt_ref_key_find(key, &found));
    EXPECT_EQ(found, wid);
  }
  uint8_t key[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_FALSE(wpt_ref_key_of_id(0x3FFFF, key));
  // A failed build leaves the caller's key bytes as they were.
  EXPECT_EQ(key[0], 1);
  wpt_ref_key_build("NONE", "K3", 0, key);
  uint32_t found = 0;
  EXPECT_FALSE(wpt_ref_key_find(key, &found));
  EXPECT_EQ(found, 0x3FFFFu);
}

TEST_F(AdbWptTest, TextsAndRegionsOutsideTheirSectionsAreNone) {
  // The last airport's name lies past a text pool cut short; the first one's region index past
  // the region records.
  uint32_t kmci = id("KMCI", 0);
  img.w[0].rgn = 3;
  kf::bytes b = img.build();
  // Shorten section 4 to one byte in the directory (entry of section 4 at 512 + 3 * 8).
  b[512 + 24 + 5] = 1, b[512 + 24 + 6] = 0, b[512 + 24 + 7] = 0;
  // Loaded by hand: load() would build the image again and undo the patched directory.
  kf::rgn_set(ADB_RGN, b);
  adb_hdr_start();
  char name[27], sfx[3], code[3], rgn[11], city[31];
  uint8_t len = 9;
  EXPECT_FALSE(adb_wpt_get_fac_name(kmci, name, &len, sfx));
  EXPECT_STREQ(name, "________________________");
  EXPECT_EQ(len, 0);
  EXPECT_FALSE(adb_wpt_get_city(kmci, city, &len));
  adb_wpt_get_rgn(kmci, code, rgn);
  EXPECT_STREQ(code, "__");
  EXPECT_STREQ(rgn, "__________");
  // The identifier is in the record itself, not in the shortened section, so it survives.
  EXPECT_EQ(ident(kmci), "KMCI");
}

TEST_F(AdbWptTest, WithoutADatabaseEveryDecoderGivesItsDefaults) {
  // With 1024 zero bytes as the region there are no tables, so id 1000 falls outside them and
  // takes class 9.
  kf::rgn_set(ADB_RGN, kf::bytes(1024, 0));
  adb_hdr_start();
  EXPECT_EQ(adb_wpt_get_cls(1000), 9);
  EXPECT_EQ(ident(1000), "______");
  adb_apt_info a;
  adb_apt_get_info(1000, &a);
  EXPECT_STREQ(a.ident, "______");
  EXPECT_EQ(a.lat, TWO_PI);
  char name[27], sfx[3];
  uint8_t len;
  EXPECT_FALSE(adb_wpt_get_fac_name(1000, name, &len, sfx));
  uint8_t lead_key[5];
  adb_rec_get_key(adb_rec_ofst(0, 0, 0), lead_key, 0, 4);
  EXPECT_EQ(lead_key[4], 0);
  // Without records the lead lookup falls back to 4, while the key read above has 0 in that byte.
  EXPECT_EQ(adb_key_lead_byte(0, 0), 4);
}

}  // namespace
