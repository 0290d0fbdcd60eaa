// Value text of the data fields with the shipped descriptor and small descriptors of their own,
// and the map datum record.
#include "cdp_fld_val.h"

#include <cmath>

#include "adb_hdr.h"
#include "adb_img.h"
#include "cdp_dtm.h"
#include "clients_fixture.h"

namespace {

std::string fmt(float v, const cdp_fld_val_desc& d = cdp_fld_val_desc_dflt, uint8_t inv_width = 0) {
  char out[32];
  memset(out, 'Z', sizeof out);
  cdp_fld_val_rec r{v, &d, out, inv_width, sizeof out};
  cdp_fld_fmt_val(&r);
  return out;
}

TEST(CdpFldVal, ShippedDescriptor) {
  struct {
    float v;
    const char* want;
  } cases[] = {
      {5.5f, "5.50"}, {9.996f, "10.0"}, {50.0f, "50.0"}, {-5.0f, "-5.00"}, {-50.0f, "-50.0"},
      {-9.999f, "-10.0"}, {9999.0f, "_.__"}, {-9999.0f, "-9999"}, {-10000.0f, "_.__"},
      {0.0f, "0.00"}, {9.99f, "10.0"}, {99.9f, "99.9"}, {99.8f, "99.8"}, {99.96f, " 100"}, {9.9e24f, "_.__"},
  };
  for (const auto& c : cases) EXPECT_EQ(fmt(c.v), c.want) << c.v;
  EXPECT_EQ(fmt(9999.0f, cdp_fld_val_desc_dflt, 3), "___");
}

TEST(CdpFldVal, SuffixAndMinusZero) {
  cdp_fld_val_desc d{};
  d.n = 1;
  strcpy(d.ent[0].fmt, "%.0f");
  EXPECT_EQ(fmt(-0.4f, d), "0");
  EXPECT_EQ(fmt(-1.0f, d), "-1");
  strcpy(d.sfx, "\x80");
  EXPECT_EQ(fmt(-0.4f, d), "-0\x80");
  strcpy(d.inv, "--");
  EXPECT_EQ(fmt(9.9e24f, d), "--\x80");
  // A text is cut to its buffer.
  char small[4];
  cdp_fld_val_rec r{123456.0f, &d, small, 0, sizeof small};
  cdp_fld_fmt_val(&r);
  EXPECT_STREQ(small, "123");
}

class CdpDtm : public ClientsTest {};

TEST_F(CdpDtm, FallbackWithoutATableAndTheDatabasesDatum) {
  cdp_dtm_init();
  cdp_dtm_rec r;
  ASSERT_EQ(cdp_dtm_read_rec(&r), 0);
  EXPECT_STREQ(r.name, "WGS 84              ");
  EXPECT_EQ(r.set, 1);
  EXPECT_EQ(r.from_db, 0);
  EXPECT_EQ(r.idx, 0);
  EXPECT_FLOAT_EQ(r.a, 6378137.0f);
  EXPECT_FLOAT_EQ(r.f, 0.0033528106f);
  EXPECT_FLOAT_EQ(r.e2, 2 * r.f - r.f * r.f);
  EXPECT_FLOAT_EQ(r.da, 0.0f);
  EXPECT_NEAR(r.df_term, 0.0f, 1e-3);
  char name[21];
  cdp_dtm_get_name(1, name);
  EXPECT_EQ(std::string(name), std::string(20, '_'));

  // A database with two datums, WGS 84 second: the record follows it and points at it.
  adb_img db;
  db.pn("417-P2938-01").type('e');
  uint8_t* d = db.add(ADB_DTM_SEC, ADB_DTM_REC_SIZE, 2);
  adb_img::sixbit(d, 15, "NAD 27", 20);
  d[15] = 1;
  d[16] = 0xF8; d[17] = 0xFF;   // dx -8
  d[18] = 160;                  // dy 160
  d[20] = 176;                  // dz 176
  adb_img::sixbit(d + 22, 15, "WGS 84", 20);
  uint8_t* e = db.add(ADB_ELPS_SEC, ADB_ELPS_REC_SIZE, 2);
  float a = 6378206.4f, f = 1 / 294.9786982f;
  memcpy(e + 23, &a, 4);
  memcpy(e + 27, &f, 4);
  adb_img::sixbit(e + 31, 15, "CLARKE 1866", 20);
  kf::rgn_set(ADB_RGN, db.done());
  adb_hdr_read_dir();
  cdp_dtm_init();
  ASSERT_EQ(cdp_dtm_read_rec(&r), 0);
  EXPECT_EQ(r.from_db, 1);
  EXPECT_EQ(r.idx, 1);
  EXPECT_EQ(r.wgs84_idx, 1);
  // The user's choice is set; a restart on the same database keeps it.
  r.idx = 0;
  cdp_dtm_set(&r);
  cdp_dtm_init();
  ASSERT_EQ(cdp_dtm_read_rec(&r), 0);
  EXPECT_STREQ(r.name, "NAD 27              ");
  EXPECT_FLOAT_EQ(r.dx, -8.0f);
  EXPECT_FLOAT_EQ(r.dy, 160.0f);
  EXPECT_FLOAT_EQ(r.dz, 176.0f);
  EXPECT_FLOAT_EQ(r.a, a);
  EXPECT_FLOAT_EQ(r.f, f);
  EXPECT_STREQ(r.elps_name, "CLARKE 1866         ");
  EXPECT_FLOAT_EQ(r.da, a - 6378137.0f);
  uint32_t n;
  uint8_t from_db;
  cdp_dtm_get_count(&n, &from_db);
  EXPECT_EQ(n, 2u);
  EXPECT_EQ(from_db, 1);
  cdp_dtm_get_name(2, name);
  EXPECT_EQ(std::string(name), std::string(20, '_'));
  // A datum whose ellipsoid the database does not hold keeps the WGS 84 ellipsoid.
  d = db.b.data() + db.secs[ADB_DTM_SEC].ofst;
  d[15] = 9;
  kf::rgn_set(ADB_RGN, db.b);
  cdp_dtm_set(&r);
  EXPECT_FLOAT_EQ(r.a, 6378137.0f);
  EXPECT_STREQ(r.elps_name, "");
}

}  // namespace
