// The aviation database's header on region 6: the start check with its change state, the
// directory bounded by the region, the SBAS providers, the FAS block with its CRC-32Q (checked
// against python3-crcmod), the name tables and section counts, and the shell sort.
#include "adb_hdr.h"

#include <cmath>
#include <cstdio>
#include <random>

#include "adb_img.h"
#include "clients_fixture.h"
#include "nav_intf_rqst.h"
#include "utl_bytes.h"

namespace {

// The mapping is reset after the base set-up and again before the base tear-down, so the
// navigation region that the SBAS test builds is not carried from one test into the next.
class AdbHdr : public ClientsTest {
 protected:
  void SetUp() override {
    ClientsTest::SetUp();
    nav_intf_reset_mapping();
  }
  void TearDown() override {
    nav_intf_reset_mapping();
    ClientsTest::TearDown();
  }
  // Reads the directory first and checks second: the cases below look at the section counts after
  // both calls, when a rejected image must show 0 records.
  static void start(const kf::bytes& img) {
    kf::rgn_set(ADB_RGN, img);
    adb_hdr_read_dir();
    adb_hdr_check();
  }
  // The change state as stored in variable 2, which can differ from the live one that
  // adb_hdr_get_chg_state returns.
  static uint8_t adb_var() { return kf::var_get(2)[0]; }
};

TEST_F(AdbHdr, StartCheckAcceptsBothPrefixesAndTypeE) {
  struct {
    const char* pn;
    char type;
    uint8_t state, chg;
  } cases[] = {
      {"417-P2938-01    ", 'e', ADB_HDR_PRESENT, ADB_CHG_CHANGED},
      {"123-45678-02    ", 'e', ADB_HDR_PRESENT, ADB_CHG_CHANGED},
      {"417-P2938-01    ", 'n', ADB_HDR_WRONG, ADB_CHG_NONE},
      {"417-P2939-01    ", 'e', ADB_HDR_NOT_READ, ADB_CHG_NONE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pn);
    // Drops the header copy that the previous case stored. Both accepted cases expect CHANGED,
    // which is the result of having nothing to compare with.
    kf::reg_del(ADB_HDR_TAG);
    adb_img db;
    db.pn(c.pn).type(c.type);
    db.add(5, 4, 3);
    start(db.done());
    EXPECT_EQ(adb_hdr_get_state(), c.state);
    EXPECT_EQ(adb_hdr_get_chg_state(), c.chg);
    // Without a database the directory is cleared.
    EXPECT_EQ(adb_hdr_get_sec(5)->count, c.state == ADB_HDR_PRESENT ? 3u : 0u);
    char pn[17];
    adb_hdr_get_pn(pn);
    // The part number can be read from a rejected image too. It takes 16 characters and the
    // terminator, hence 17 bytes.
    EXPECT_STREQ(pn, c.pn);
  }
}

TEST_F(AdbHdr, SecondStartOnTheSameDatabaseIsUnchangedAndAReplacedOneChanged) {
  adb_img db;
  db.pn("417-P2938-01").type('e').cycle(2101);
  start(db.done());
  EXPECT_EQ(adb_hdr_get_chg_state(), ADB_CHG_CHANGED);   // nothing stored yet
  EXPECT_EQ(adb_var(), ADB_CHG_CHANGED);
  ASSERT_EQ(kf::reg_get(ADB_HDR_TAG).size(), ADB_HDR_COPY_SIZE);

  // Back to 0, which counts as no state stored. With the CHANGED of the first start still in
  // place, the second start would not write its SAME.
  set_u8_var(2, 0);
  start(db.b);
  EXPECT_EQ(adb_hdr_get_chg_state(), ADB_CHG_SAME);
  EXPECT_EQ(adb_var(), ADB_CHG_SAME);

  // A new cycle is a changed database; a state already stored is not overwritten.
  db.cycle(2102);
  start(db.b);
  EXPECT_EQ(adb_hdr_get_chg_state(), ADB_CHG_CHANGED);
  // Still the SAME of the second start, although the live state is now CHANGED: the variable keeps
  // the first state written since it was cleared.
  EXPECT_EQ(adb_var(), ADB_CHG_SAME);
  int16_t cyc = 0;
  adb_date d[3];
  ASSERT_TRUE(adb_hdr_get_cycle_dates(&cyc, d, nullptr));
  EXPECT_EQ(cyc, 2102);
}

TEST_F(AdbHdr, MissingDatabaseGivesTheBlankDefaults) {
  adb_hdr_read_dir();
  adb_hdr_check();
  EXPECT_EQ(logged().size(), 1u);   // the part number's short read
  EXPECT_EQ(adb_hdr_get_state(), ADB_HDR_NOT_READ);
  EXPECT_EQ(adb_hdr_get_chg_state(), ADB_CHG_NONE);
  int16_t cyc = 0;
  adb_date d[3];
  uint8_t info[3];
  EXPECT_FALSE(adb_hdr_get_cycle_dates(&cyc, d, info));
  // The getter fails but still fills its outputs, with 0x7FFF for the cycle and all ones in the
  // dates, so a caller never sees its old values.
  EXPECT_EQ(cyc, 0x7FFF);
  EXPECT_EQ(d[2].b0, 0xFF);
  EXPECT_EQ(d[2].w, 0xFFFF);
  char name[31];
  adb_hdr_get_name(name);
  // A blank name is 30 spaces and not an empty string, so a caller cannot test its first character
  // for zero.
  EXPECT_EQ(std::string(name), std::string(30, ' '));
  uint8_t crc[4];
  EXPECT_FALSE(adb_hdr_get_crc(crc));
  EXPECT_EQ(adb_hdr_get_info_byte(0), 0);
  adb_sbas_prvdr p;
  EXPECT_FALSE(adb_get_sbas_prvdr(0, &p));
  EXPECT_STREQ(p.name, "UNKNOWN");
}

TEST_F(AdbHdr, HeaderGettersReadTheirFields) {
  adb_img db;
  db.pn("417-P2938-01").type('e');
  // The name fills its 30 bytes and has no terminator in the image: the first text starts directly
  // behind it, at 159 + 30 = 189.
  memcpy(db.b.data() + 159, "NAVIGATION DATA AMERICAS      ", 30);
  memcpy(db.b.data() + 189, "AMERICAS", 8);
  uint8_t* info = db.add(ADB_INFO_SEC, ADB_INFO_SIZE, 1);
  // Gives neighbouring bytes different high nibbles: byte 0 is 0x21 (low 1, high 2) and byte 1 is
  // 0x31 (low 1, high 3). Byte 16 would be 0x121 and wraps to 0x21.
  for (uint32_t i = 0; i < ADB_INFO_SIZE; ++i) info[i] = static_cast<uint8_t>(0x10 * i + 0x21);
  kf::bytes img = db.done();
  // Written after done(), over the last four bytes of the finished image. The getter reports them
  // as stored, without comparing them with the contents: these made-up bytes still return true.
  memcpy(img.data() + img.size() - 4, "\x11\x22\x33\x44", 4);
  start(img);
  char name[31], t1[25], t2[25];
  adb_hdr_get_name(name);
  adb_hdr_get_texts(t1, t2);
  EXPECT_STREQ(name, "NAVIGATION DATA AMERICAS      ");
  EXPECT_STREQ(t1, "AMERICAS");
  EXPECT_STREQ(t2, "");
  uint8_t lo, hi;
  adb_hdr_get_byte0_nibbles(&lo, &hi);
  EXPECT_EQ(lo, 1);
  EXPECT_EQ(hi, 2);
  adb_hdr_get_byte1_nibbles(&lo, &hi);
  EXPECT_EQ(lo, 1);
  EXPECT_EQ(hi, 3);
  EXPECT_EQ(adb_hdr_get_info_byte(0), info[7]);
  EXPECT_EQ(adb_hdr_get_info_byte(9), info[16]);
  // Indexes 0 to 9 map to section bytes 7 to 16; an index past them gives 0.
  EXPECT_EQ(adb_hdr_get_info_byte(10), 0);
  uint8_t crc[4];
  ASSERT_TRUE(adb_hdr_get_crc(crc));
  EXPECT_EQ(utl_get_le32(crc), 0x44332211u);
  EXPECT_EQ(adb_hdr_get_type_byte(), 'e');
}

TEST_F(AdbHdr, DirectoryIsBoundedByItsTableAndTheRegion) {
  adb_img db(8192);
  db.pn("417-P2938-01").type('e');
  db.add(2, 2, 5);
  db.add(149, 4, 2);
  // (8192 - 8000) / 10 leaves room for 19 whole records, so the count of 50 is cut to 19. The
  // entry below has no room at all and gets 0.
  db.secs[7] = {8000, 10, 50};     // reaches past the 8192-byte region: 19 records fit
  db.secs[8] = {9000, 10, 1};      // starts past it
  db.done(200);
  // Entries past 149 exist in the image but are never read.
  db.put_ent(512 + 8 * 149, 100, 1, 1);
  start(db.b);
  EXPECT_EQ(adb_hdr_get_sec(1)->count, ADB_SEC_MAX);
  EXPECT_EQ(adb_hdr_get_sec(149)->count, 2u);
  // A section number outside the table gives a null pointer, unlike a section without records,
  // which gives an entry with count 0.
  EXPECT_EQ(adb_hdr_get_sec(150), nullptr);
  EXPECT_EQ(adb_hdr_get_sec(7)->count, 19u);
  EXPECT_EQ(adb_hdr_get_sec(8)->count, 0u);
  EXPECT_EQ(logged().size(), 3u);   // the section count and the two sections
  // The section-2 list from index 1.
  uint8_t* s2 = db.b.data() + db.secs[2].ofst;
  for (int i = 0; i < 5; ++i) utl_put_le16(s2 + 2 * i, 100 + i);
  // The list was filled in after start(), so the region is set again before the table is read. The
  // directory still holds, as no section has moved.
  kf::rgn_set(ADB_RGN, db.b);
  adb_hdr_read_size_tbl();
  EXPECT_EQ(adb_hdr_get_size(0), 0);
  EXPECT_EQ(adb_hdr_get_size(1), 100);
  EXPECT_EQ(adb_hdr_get_size(5), 104);
  EXPECT_EQ(adb_hdr_get_size(6), 0);
}

// The notice section: its head record, then one record per line; it needs a line and records
// that hold one, and a valid database.
TEST_F(AdbHdr, TheNoticeSectionIsItsHeadRecordThenItsLines) {
  // The cases sit on both limits: 37 bytes is the shortest record accepted and 36 is refused, and
  // two records are the fewest, a head and one line. The last case has a good section in a
  // database of the wrong type.
  struct {
    char type;
    uint32_t rec_size, count;
    bool found;
  } cases[] = {{'e', 40, 3, true}, {'e', 37, 2, true}, {'e', 36, 3, false}, {'e', 40, 1, false}, {'n', 40, 3, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.rec_size << " x " << c.count);
    kf::reg_del(ADB_HDR_TAG);
    adb_img db;
    db.pn("417-P2938-01    ").type(c.type);
    db.add(ADB_NOTICE_SEC, c.rec_size, c.count);
    start(db.done());
    uint32_t ofst = 0, line_ofst = 0, stride = 0;
    ASSERT_EQ(adb_hdr_get_notice(&ofst, &line_ofst, &stride), c.found);
    if (!c.found) continue;
    EXPECT_EQ(ofst, db.secs[ADB_NOTICE_SEC].ofst);
    EXPECT_EQ(line_ofst, ofst + c.rec_size);
    EXPECT_EQ(stride, c.rec_size);
  }
}

TEST_F(AdbHdr, SbasProvidersAndTheirDefaults) {
  adb_img db;
  db.pn("417-P2938-01").type('e');
  uint8_t* r = db.add(ADB_SBAS_SEC, 17, 2);
  // Bit 0 is the approval and the id starts at bit 1, so 1 | 3 << 1 = 7 reads as approved, id 3.
  // Its mask is 1 << 3 = 8.
  r[0] = 1 | 3 << 1;
  memcpy(r + 1, "WAAS        ", 12);
  utl_put_le32(r + 13, 1234);
  // The second record starts at byte 17, after 1 + 12 + 4 bytes. Id 15 stands for all providers
  // and gives the 14 bits 0x3FFF; ids 0 to 13 have one bit each and 14 has none.
  r[17] = 15 << 1;
  memcpy(r + 18, "ALL PROVIDERS", 12);
  start(db.done());
  ASSERT_EQ(adb_get_sbas_prvdr_cnt(), 2u);
  adb_sbas_prvdr p;
  ASSERT_TRUE(adb_get_sbas_prvdr(0, &p));
  EXPECT_EQ(p.approved, 1);
  EXPECT_EQ(p.id, 3);
  EXPECT_EQ(p.mask, 8);
  EXPECT_STREQ(p.name, "WAAS");
  EXPECT_EQ(p.min_ver, 1234u);
  ASSERT_TRUE(adb_get_sbas_prvdr(1, &p));
  EXPECT_EQ(p.mask, 0x3FFF);
  EXPECT_STREQ(p.name, "ALL PROVIDER");   // 12 characters at most
  // An index past the count fails but overwrites p with the defaults, so nothing of the provider
  // read before remains.
  EXPECT_FALSE(adb_get_sbas_prvdr(2, &p));
  EXPECT_EQ(p.approved, 0);
  EXPECT_EQ(p.id, 14);
  EXPECT_EQ(p.mask, 0);
  EXPECT_STREQ(p.name, "UNKNOWN");
  EXPECT_EQ(p.min_ver, 999999u);
  EXPECT_EQ(adb_sbas_prvdr_mask(14), 0);
  EXPECT_EQ(adb_sbas_prvdr_mask(0), 1);
  EXPECT_EQ(adb_sbas_prvdr_mask(13), 0x2000);

  // On: in the mask, not disabled by tag 3174, and among the navigation data's bits.
  uint8_t* nav = kf::iop_build_region(NAV_INTF_PATH, NAV_INTF_SIZE);
  kf::set_ms(5000);
  utl_put_le32(nav + NAV_INTF_UPD_MS_OFST, 5000);
  // Bits 1 and 3. The all-providers record puts id 2 in the database's mask as well, so only the
  // missing navigation bit turns it off.
  utl_put_le16(nav + NAV_INTF_SBAS_OFST, 0x000A);
  EXPECT_TRUE(adb_sbas_prvdr_is_on(3));
  EXPECT_FALSE(adb_sbas_prvdr_is_on(2));
  // The tag holds a mask of disabled ids, low byte first: 0x08 turns off id 3 and leaves id 1 on.
  kf::reg_set(ADB_SBAS_DSBL_TAG, {0x08, 0});
  EXPECT_FALSE(adb_sbas_prvdr_is_on(3));
  EXPECT_TRUE(adb_sbas_prvdr_is_on(1));
}

// A FAS block: airport "KOJC", runway 36L, LTP 38.8 N 94.7 W, glide path 3 degrees.
kf::bytes fas_block(uint8_t rwy) {
  // Bytes 0 to 35 are covered by the CRC stored at 36. The two values at 40 and 42 lie behind it
  // and are not covered.
  kf::bytes b(44, 0);
  b[0] = 0x20;                         // operation 0, provider 2
  b[1] = 3; b[2] = 10; b[3] = 15; b[4] = 11;   // C J O K, reversed
  // The runway number takes the low six bits and the letter the top two, where 3 means L.
  b[5] = static_cast<uint8_t>(rwy | 3 << 6);
  b[6] = 1 | (26 << 3);               // route indicator 'Z' in bits 11..15 of the u16 at 5
  b[7] = 4;
  memcpy(b.data() + 8, "C63R", 4);
  // Units of 0.0005 arc seconds, here about 279,360,000. The cast goes through int32_t because
  // converting a negative double, such as the longitude below, straight to an unsigned type is
  // undefined.
  utl_put_le32(b.data() + 12, static_cast<uint32_t>(static_cast<int32_t>(38.8 * 3600 / 0.0005)));
  utl_put_le32(b.data() + 16, static_cast<uint32_t>(static_cast<int32_t>(-94.7 * 3600 / 0.0005)));
  // Tenths of a metre with an offset of 5120, which allows heights below zero: (8120 - 5120) / 10
  // = 300 m.
  utl_put_le16(b.data() + 20, 5120 + 3000);     // 300 m
  // Signed 24-bit values, low byte first: 0x002710 is 10000 and 0xFFD8F0 is -10000, so the decoder
  // has to extend the sign from bit 23.
  b[22] = 0x10; b[23] = 0x27; b[24] = 0;        // +10000 units latitude
  b[25] = 0xF0; b[26] = 0xD8; b[27] = 0xFF;     // -10000 units longitude
  utl_put_le16(b.data() + 28, 500);             // 50 ft
  utl_put_le16(b.data() + 30, 300);
  // Quarter metres above 80 m: 80 + 40 / 4 = 90 m. The limits at 34 and 35 count in 0.2 m, so 200
  // gives 40 m and 250 gives 50 m.
  b[32] = 40;
  b[33] = 255;
  b[34] = 200;
  b[35] = 250;
  utl_put_le16(b.data() + 40, 0x1234);
  // Only bit 0 goes into the 17-bit number, as bit 16: 0x1234 becomes 0x11234 and the second bit
  // set here is dropped.
  utl_put_le16(b.data() + 42, 0x0003);
  utl_put_le32(b.data() + 36, adb_crc32q(b.data(), 36));
  return b;
}

TEST_F(AdbHdr, FasBlockDecodesWithAGoodCrcOnly) {
  adb_fas_blk f;
  kf::bytes b = fas_block(36);
  ASSERT_TRUE(adb_appr_decode_fas_blk(b.data(), &f));
  EXPECT_EQ(f.valid, 1);
  EXPECT_EQ(f.prvdr_id, 2);
  EXPECT_STREQ(std::string(f.arpt, 4).c_str(), "KOJC");
  EXPECT_EQ(f.rwy_nmbr, 36);
  EXPECT_EQ(f.rwy_ltr, 'L');
  EXPECT_EQ(f.apd, 1);
  EXPECT_EQ(f.rte_ind, 'Z');
  EXPECT_EQ(std::string(f.rpi, 4), "R36C");
  EXPECT_NEAR(f.ltp_lat, 38.8 * M_PI / 180, 1e-9);
  EXPECT_NEAR(f.ltp_lon, -94.7 * M_PI / 180, 1e-9);
  EXPECT_NEAR(f.fpap_lat - f.ltp_lat, 10000 * 0.0005 / 3600 * M_PI / 180, 1e-12);
  EXPECT_NEAR(f.fpap_lon - f.ltp_lon, -10000 * 0.0005 / 3600 * M_PI / 180, 1e-12);
  EXPECT_NEAR(f.ltp_hgt, 300.0f, 1e-3);
  EXPECT_NEAR(f.tch, 50 * 0.3048037f, 1e-4);
  EXPECT_NEAR(f.gpa, 3.0f * M_PI / 180, 1e-6);
  EXPECT_FLOAT_EQ(f.crs_wdth, 90.0f);
  EXPECT_FLOAT_EQ(f.dlo, 0.0f);
  EXPECT_FLOAT_EQ(f.hal, 40.0f);
  EXPECT_FLOAT_EQ(f.val, 50.0f);
  EXPECT_EQ(f.nmbr17, 0x11234u);

  // Runway 0: 38 m whatever byte 32 holds; threshold height in metres with bit 15.
  b = fas_block(0);
  // With bit 15 set the unit is 0.05 m, so 300 gives 15 m. The CRC must be computed again after
  // the edit, or the block would decode to the defaults.
  utl_put_le16(b.data() + 28, 0x8000 | 300);
  utl_put_le32(b.data() + 36, adb_crc32q(b.data(), 36));
  ASSERT_TRUE(adb_appr_decode_fas_blk(b.data(), &f));
  EXPECT_FLOAT_EQ(f.crs_wdth, 38.0f);
  EXPECT_FLOAT_EQ(f.tch, 15.0f);

  // One changed data byte: not valid, the defaults.
  b[20] ^= 1;
  EXPECT_FALSE(adb_appr_decode_fas_blk(b.data(), &f));
  EXPECT_EQ(f.valid, 0);
  EXPECT_NE(f.crc_calc, f.crc_stored);
  // The default latitude of two pi is outside the range of real latitudes, so it cannot be taken
  // for a position.
  EXPECT_DOUBLE_EQ(f.ltp_lat, 2 * M_PI);
  EXPECT_FLOAT_EQ(f.ltp_hgt, 9999.9f);
  EXPECT_FLOAT_EQ(f.crs_wdth, 80.0f);
  EXPECT_EQ(f.rwy_ltr, ' ');
  EXPECT_EQ(f.rwy_nmbr, 0);
}

TEST(AdbCrc, AgreesWithCrcmod) {
  EXPECT_EQ(adb_crc32q(reinterpret_cast<const uint8_t*>("123456789"), 9), 0x17015491u);
  std::mt19937 rng(7);
  std::vector<kf::bytes> bufs;
  std::string arg;
  for (int i = 0; i < 8; ++i) {
    // At least one byte: an empty buffer would add no argument to the command, and its result
    // would be missing from the output.
    kf::bytes b(1 + rng() % 60);
    for (uint8_t& x : b) x = static_cast<uint8_t>(rng());
    bufs.push_back(b);
    char hex[3];
    for (uint8_t x : b) {
      snprintf(hex, sizeof hex, "%02x", x);
      arg += hex;
    }
    arg += ' ';
  }
  // Start value 0, reflected bits and no final xor. The arguments are hex digits only and need no
  // quoting; the eight results come back on one line.
  std::string cmd =
      "/usr/bin/python3 -c \"import sys, crcmod; f = crcmod.mkCrcFun(0x1814141AB, 0, True, 0); "
      "print(' '.join('%08x' % f(bytes.fromhex(a)) for a in sys.argv[1:]))\" " + arg + " 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  char out[256] = {};
  size_t n = fread(out, 1, sizeof out - 1, p);
  int rc = pclose(p);
  ASSERT_TRUE(rc == 0 && n > 0) << "python3-crcmod (tools/install-deps.sh) did not answer";
  std::string want;
  for (const kf::bytes& b : bufs) {
    char hex[10];
    snprintf(hex, sizeof hex, "%08x ", adb_crc32q(b.data(), static_cast<uint32_t>(b.size())));
    want += hex;
  }
  want.pop_back();
  EXPECT_EQ(std::string(out, strcspn(out, "\n")), want);
}

TEST_F(AdbHdr, NameTablesCopyEachSectionsTextsBounded) {
  adb_img db;
  db.pn("417-P2938-01").type('e');
  uint8_t* r = db.add(64, 20, 10);    // table 0
  for (int i = 0; i < 10; ++i) snprintf(reinterpret_cast<char*>(r + 20 * i), 20, "NAME %d", i);
  r = db.add(57, 40, 1);              // table 1: a record over 27 bytes
  memset(r, 'X', 40);
  r = db.add(51, 3, 70);              // table 2: more records than slots
  // Table 2 has 64 slots, so records 64 to 69 are dropped. Slot 63 holds 'A' + 63 % 26 = 'A' + 11
  // = 'L'.
  for (int i = 0; i < 70; ++i) r[3 * i] = static_cast<uint8_t>('A' + i % 26);
  db.add(40, 1, 7);
  db.add(41, 1, 5);
  db.add(8, 1, 100);
  db.add(16, 1, 20);
  db.add(26, 1, 3);
  kf::rgn_set(ADB_RGN, db.done(80));
  adb_init_hdr_cache();
  EXPECT_EQ(kf::suspends(), 0u);      // the region answers at once
  adb_hdr_start();
  EXPECT_STREQ(adb_hdr_name(0, 0), "NAME 0");
  EXPECT_STREQ(adb_hdr_name(0, 9), "NAME 9");
  // A slot without a record gives an empty string, but a table number past the last gives a null
  // pointer.
  EXPECT_STREQ(adb_hdr_name(0, 10), "");
  EXPECT_STREQ(adb_hdr_name(0, 63), "");
  EXPECT_EQ(std::string(adb_hdr_name(1, 0)), std::string(24, 'X'));
  EXPECT_STREQ(adb_hdr_name(2, 63), "L");
  EXPECT_STREQ(adb_hdr_name(3, 0), "");
  EXPECT_EQ(adb_hdr_name(11, 0), nullptr);
  EXPECT_EQ(logged().size(), 2u);     // the long record and the count
  // Running sums in two runs: 0, 7 and 7 + 5 = 12, then a fresh start at 1000 with 100, 20, 0 and
  // 3 added. A section that is absent adds nothing, which repeats 1120.
  uint32_t want[8] = {0, 7, 12, 1000, 1100, 1120, 1120, 1123};
  for (uint32_t k = 0; k < 8; ++k) EXPECT_EQ(adb_hdr_cnt(k), want[k]) << k;
  EXPECT_EQ(adb_proc_marks.list_start, 0xFFFFFFu);
  EXPECT_EQ(adb_proc_marks.entry_ofst, 0xFFFFFFu);
}

TEST_F(AdbHdr, NoDatabaseLeavesTheTablesEmpty) {
  adb_init_hdr_cache();
  EXPECT_EQ(kf::suspends(), 0u);
  adb_hdr_start();
  EXPECT_STREQ(adb_hdr_name(0, 0), "");
  // Without sections the second run stays at its base of 1000 right to the end.
  EXPECT_EQ(adb_hdr_cnt(3), 1000u);
  EXPECT_EQ(adb_hdr_cnt(7), 1000u);
}

TEST(AdbRec, WaypointIdOfALegRecord) {
  uint8_t leg[48] = {};
  utl_put_le32(leg + 24, 1234);
  for (uint8_t type : {0, 22}) {
    leg[0] = type;
    EXPECT_EQ(adb_rec_get_wpt_id(leg), 1234u);
  }
  // The id at byte 24 is still 1234 here; types above 22 give 0x3FFFF without regard to it.
  for (uint8_t type : {23, 24}) {
    leg[0] = type;
    EXPECT_EQ(adb_rec_get_wpt_id(leg), 0x3FFFFu);
  }
}

int32_t cmp_u16(const void* a, const void* b) {
  // Both keys are widened to signed 32 bits before subtracting, so 3 - 5 gives -2 and does not
  // wrap.
  return static_cast<int32_t>(utl_get_le16(a)) - static_cast<int32_t>(utl_get_le16(b));
}

TEST(UtlShellSort, SortsRecordsAndRefusesOversizedOnes) {
  std::mt19937 rng(3);
  std::vector<uint8_t> recs(500 * 6);
  for (size_t i = 0; i < 500; ++i) {
    utl_put_le16(&recs[6 * i], rng() % 1000);
    utl_put_le32(&recs[6 * i + 2], static_cast<uint32_t>(i));
  }
  utl_shell_sort(recs.data(), 500, 6, cmp_u16);
  for (size_t i = 1; i < 500; ++i) ASSERT_LE(utl_get_le16(&recs[6 * (i - 1)]), utl_get_le16(&recs[6 * i])) << i;
  std::vector<uint8_t> big(2 * 361, 0);
  // The first key is 9 and the second 0, so a sort would swap the two records. The 9 staying in
  // front shows that 361-byte records are left untouched.
  big[0] = 9;
  utl_shell_sort(big.data(), 2, 361, cmp_u16);
  EXPECT_EQ(big[0], 9);
  // A null array has to return without being read, even with a count of 2.
  utl_shell_sort(nullptr, 2, 6, cmp_u16);
}

}  // namespace
