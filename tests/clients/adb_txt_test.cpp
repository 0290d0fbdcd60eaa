// The aviation database's codecs: the identifier alphabet and its packed fields, the 5-byte key
// against the key-byte formula, SIXBIT packing beside other bits, the 8-byte reference key, the
// prefix-coded texts written by their code table, and the small helpers.
#include "adb_txt.h"

#include <cmath>
#include <string>

#include "adb_hdr.h"
#include "adb_wpt_img.h"
#include "clients_fixture.h"

namespace {

class AdbTxt : public ClientsTest {
 protected:
  static void load(const kf::bytes& img) {
    kf::rgn_set(ADB_RGN, img);
    adb_hdr_read_dir();
  }
  // An image whose text pool (section 4) holds bits; the offset of the pool.
  static uint32_t load_pool(const adbw::bitw& w, uint32_t pad = 64) {
    adb_img db(8192);
    uint8_t* p = db.add(4, 1, static_cast<uint32_t>(w.b.size() + pad));
    memcpy(p, w.b.data(), w.b.size());
    load(db.done(80));
    return db.secs[4].ofst;
  }
  static std::string decode(uint32_t ofst, uint8_t bit, uint32_t limit) {
    char out[64];
    uint8_t len = 0xEE;
    adb_txt_decode(ofst, bit, limit, &len, out);
    return std::string(out, len);
  }
  static void put_text(adbw::bitw& w, const std::string& t, bool end = true) {
    for (char c : t) {
      adbw::pcode p = adbw::pcode_of(c);
      w.put(p.code, p.bits);
    }
    if (end) w.put(2, 4);
  }
};

TEST_F(AdbTxt, IdentifierAlphabetCodesBothWays) {
  struct {
    uint8_t code;
    char c;
  } cases[] = {{0, ' '}, {1, 'A'}, {26, 'Z'}, {32, '0'}, {41, '9'}, {45, '-'}, {46, '.'}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.code);
    EXPECT_EQ(adb_txt_id6_char(k.code), k.c);
    EXPECT_EQ(adb_txt_id6_code(k.c), k.code);
  }
  // Other characters keep their low six bits, and a code decodes to the character of its value.
  EXPECT_EQ(adb_txt_id6_code('_'), 31);
  EXPECT_EQ(adb_txt_id6_code('a'), 33);
  EXPECT_EQ(adb_txt_id6_char(31), '\x1F');
}

TEST_F(AdbTxt, KeysFollowTheKeyByteFormula) {
  const char* idents[] = {"A", "KMCI", "ABCDE1", "Z9-9", "ZZZZZZ", "", "0", "K1 2"};
  for (const char* id : idents) {
    SCOPED_TRACE(id);
    uint8_t k[5];
    adb_key_encode(id, k);
    adbw::key5 want = adbw::key_of(id);
    EXPECT_EQ(0, memcmp(k, want.b, 5));
  }
  // Hand-checked: "KMCI" is K 11, M 13, C 3, I 9 and two blanks.
  uint8_t k[5];
  adb_key_encode("KMCI", k);
  const uint8_t kmci[5] = {0x00, 0x00, 0xC9, 0xD0, 0x2C};
  EXPECT_EQ(0, memcmp(k, kmci, 5));
  // Any seven-character text keys as "______".
  uint8_t u[5];
  adb_key_encode("______", u);
  adb_key_encode("ABCDEFG", k);
  EXPECT_EQ(0, memcmp(k, u, 5));
  const uint8_t under[5] = {0xF0, 0x7D, 0xDF, 0xF7, 0x7D};
  EXPECT_EQ(0, memcmp(u, under, 5));

  // Unpacking a key gives the padded text back.
  char out[7] = {};
  adb_key_encode("Z9-9", k);
  adb_txt_unpack_id6(k + 4, 6, out);
  EXPECT_STREQ(out, "Z9-9  ");
}

TEST_F(AdbTxt, KeysCompareFromTheHighestByteDown) {
  struct {
    const char *a, *b;
    int32_t want;
  } cases[] = {{"ABC", "ABC", 0}, {"ABC", "ABD", -1}, {"B", "AZZZZZ", 1}, {"AB", "AB1", -1}, {"9", "Z", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " " + c.b);
    uint8_t ka[5], kb[5];
    adb_key_encode(c.a, ka);
    adb_key_encode(c.b, kb);
    EXPECT_EQ(adb_key_cmp(ka + 4, kb + 4, 5), c.want);
    EXPECT_EQ(adb_key_cmp(kb + 4, ka + 4, 5), -c.want);
  }
  // Only n bytes are compared.
  uint8_t a[5] = {1, 2, 3, 4, 5}, b[5] = {9, 9, 3, 4, 5};
  EXPECT_EQ(adb_key_cmp(a + 4, b + 4, 3), 0);
  EXPECT_EQ(adb_key_cmp(a + 4, b + 4, 4), -1);
}

TEST_F(AdbTxt, SixbitPackingKeepsTheBitsItDoesNotOwn) {
  // Two characters fill the last byte and the top four bits of the byte before.
  uint8_t f[3] = {0xFF, 0xFF, 0xFF};
  adb_txt_pack_sixbit(f + 2, "K1", 2);
  EXPECT_EQ(f[0], 0xFF);
  EXPECT_EQ(f[1] & 0x0F, 0x0F);
  char out[3];
  adb_sixbit_decode(out, f + 1, 2, 2);
  EXPECT_STREQ(out, "K1");
  // Twelve characters in nine bytes read back whole; a short text is padded with blanks.
  uint8_t r[9];
  memset(r, 0xAA, sizeof r);
  adb_txt_pack_sixbit(r + 8, "USKANSAS", 12);
  char t[13];
  adb_sixbit_decode(t, r, 9, 12);
  EXPECT_STREQ(t, "USKANSAS    ");
}

TEST_F(AdbTxt, ReferenceKeysPackIdentifierRegionAndClass) {
  uint8_t key[8];
  memset(key, 0xFF, sizeof key);
  wpt_ref_key_build("kmci", "K3", 0, key);
  EXPECT_EQ(key[0], 0xC0);   // class 0, bits 4-5 clear, bits 6-7 kept
  EXPECT_EQ(key[7], 0xFF);   // not part of the key
  char t[9];
  adb_sixbit_decode(t, key + 1, 6, 8);
  EXPECT_STREQ(t, "KMCI  K3");

  struct {
    const char *ident, *rgn;
    uint8_t cls;
    const char *want_ident, *want_rgn;
  } cases[] = {{"KMCI", "K3", 0, "KMCI", "K3"},
               {"ABCDE", "", 1, "ABCDE", "  "},
               {"MKC", "K", 3, "MKC", "K "},
               {"A_B__", "XY", 2, "A_B", "XY"},
               {"LONGER1", "K3", 4, "LONGER", "K3"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ident);
    memset(key, 0, sizeof key);
    wpt_ref_key_build(c.ident, c.rgn, c.cls, key);
    char id[7], rg[3];
    uint8_t cls = 0xEE;
    wpt_ref_key_parse(key, id, rg, &cls);
    EXPECT_STREQ(id, c.want_ident);
    EXPECT_STREQ(rg, c.want_rgn);
    EXPECT_EQ(cls, c.cls);
  }
}

TEST_F(AdbTxt, PrefixCodedTextsDecodeEveryGroupFromAnyStartBit) {
  const std::string all = "AENORILSTUMCDHBGKPY VWFJZXQ1204367985-/,.&()+;':\x03";
  for (uint8_t bit = 0; bit < 8; ++bit) {
    SCOPED_TRACE(bit);
    adbw::bitw w;
    w.put(0, 7 - bit);   // bits before the text's start bit
    put_text(w, all.substr(0, 30));
    put_text(w, all.substr(30));
    uint32_t ofst = load_pool(w);
    EXPECT_EQ(decode(ofst, bit, 30), all.substr(0, 30));
  }
  // The second text starts where the first ends: longer than one 10-byte chunk.
  adbw::bitw w;
  w.put(0xFF, 1);
  put_text(w, "KANSAS CITY INTERNATIONAL");
  put_text(w, all.substr(19));
  uint64_t second = w.n;
  put_text(w, "");
  uint32_t ofst = load_pool(w);
  EXPECT_EQ(decode(ofst, 6, 30), "KANSAS CITY INTERNATIONAL");
  EXPECT_EQ(decode(ofst + static_cast<uint32_t>(second / 8), static_cast<uint8_t>(7 - second % 8), 40), "");
  // Skipping to the second text: the bit after the first text's end code.
  uint32_t bits1 = 1;
  for (char c : std::string("KANSAS CITY INTERNATIONAL")) bits1 += adbw::pcode_of(c).bits;
  bits1 += 4;
  EXPECT_EQ(decode(ofst + bits1 / 8, static_cast<uint8_t>(7 - bits1 % 8), 40), all.substr(19));
}

TEST_F(AdbTxt, PrefixCodedTextsEndAtEndCodesLimitAndUnknownCodes) {
  struct {
    const char* name;
    std::function<void(adbw::bitw&)> bits;
    uint32_t limit;
    std::string want;
  } cases[] = {
      {"4-bit end", [](adbw::bitw& w) { w.put(0, 3), w.put(3, 4), w.put(2, 4), w.put(0, 3); }, 30, "AE"},
      {"9-bit end", [](adbw::bitw& w) { w.put(4, 4), w.put(509, 9), w.put(0, 3); }, 30, "N"},
      {"code 510", [](adbw::bitw& w) { w.put(6, 4), w.put(510, 9), w.put(0, 3); }, 30, "R"},
      {"exactly the limit", [](adbw::bitw& w) { for (int i = 0; i < 5; ++i) w.put(17, 5); w.put(0, 3); }, 5, "     "},
      {"limit cuts", [](adbw::bitw& w) { for (int i = 0; i < 8; ++i) w.put(0, 3); }, 4, "AAAA"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    adbw::bitw w;
    c.bits(w);
    uint32_t ofst = load_pool(w);
    char out[40];
    memset(out, '#', sizeof out);
    uint8_t len = 0;
    adb_txt_decode(ofst, 7, c.limit, &len, out);
    EXPECT_EQ(std::string(out, len), c.want);
    EXPECT_EQ(out[len], '#');   // the caller terminates
  }
}

TEST_F(AdbTxt, ATextAtTheRegionsEndStopsThere) {
  // A text of A's (all-zero bits) running into the region's last byte ends with the region.
  adb_img db(4096);
  load(db.done(80));
  EXPECT_EQ(decode(4094, 7, 30), std::string(5, 'A'));   // 16 bits, 3 a character
  EXPECT_EQ(decode(5000, 7, 30), "");
}

TEST_F(AdbTxt, FixedPointAnglesAndLegIds) {
  struct {
    int32_t v;
    uint32_t b;
    double want;
  } cases[] = {{0x40000000, 15, M_PI / 2}, {INT32_MIN, 31, -M_PI}, {-0x20000000, 8, -M_PI / 4}, {0x7FFFFFFF, 0, 0.0},
               {0x12345678, 31, 0x12345678 / 2147483648.0 * M_PI}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(adb_fix_to_rad(c.v, c.b), c.want) << c.v << " " << c.b;
  uint8_t route = 0, leg = 0;
  adb_wpt_split_leg_id(0x2C0407FF, &route, &leg);
  EXPECT_EQ(route, 0xFF);
  EXPECT_EQ(leg, 0x07);
}

}  // namespace
