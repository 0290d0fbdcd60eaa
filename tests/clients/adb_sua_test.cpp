// The special-use airspaces on a small region-6 image: the index over the two tables, texts,
// types, floors and ceilings in the simple form (with the outline fields of the map around them)
// and the block form, unit names, label and group names, and the associated waypoint.
#include "adb_sua.h"

#include "adb_apt_img.h"
#include "adb_hdr.h"
#include "clients_fixture.h"

namespace {

using adbt::vec;

// One airspace as a test states it. The defaults stand for "not there": text offset 0x7FFFF (all
// 19 bits set) reads back as no text, waypoint 0x3FFFF as no waypoint.
struct sua {
  uint32_t flr = 0, ceil = 0, name = 0x7FFFF, name_bit = 7, ctrl = 0x7FFFF, ctrl_bit = 7;
  uint32_t ofst = 0;           // outline offset (simple form) or altitude block offset
  uint32_t type = 0;
  bool block = false, fflag = false, cflag = false;
  uint32_t wpt = 0x3FFFF;
};

// Packs an airspace into a record of size bytes. Floor and ceiling have ten bits each, with the
// text's start bit in the three bits above, so values must stay below 1024 and start bits below 8.
vec sua_rec(const sua& s, uint32_t size) {
  vec r(size, 0);
  // The corner bits of the map's outline fields are set around the altitude fields.
  adbt::put16(r, 4, s.flr | s.name_bit << 10 | 0xE000);
  r[6] = 0xFF;
  adbt::put16(r, 11, s.ceil | s.ctrl_bit << 10 | 0xE000);
  r[13] = 0xFF;
  r[17] = static_cast<uint8_t>(s.ofst);
  r[18] = static_cast<uint8_t>(s.ofst >> 8);
  r[19] = static_cast<uint8_t>(s.ofst >> 16);
  // The type has the low four bits and the block form bit 4. Bits 5 and 6 are set as neighbours
  // that must not leak into the type: airspace 0 must still read as 3.
  r[20] = static_cast<uint8_t>(s.type | (s.block ? 0x10 : 0) | 0x60);
  adbt::put16(r, 21, s.name & 0xFFFF);
  adbt::put16(r, 23, s.ctrl & 0xFFFF);
  // The upper three bits of both 19-bit text offsets share this byte with the two flags; the lower
  // 16 bits are in bytes 21 to 24.
  r[25] = static_cast<uint8_t>((s.name >> 16 & 7) | (s.ctrl >> 16 & 7) << 3 | (s.fflag ? 0x40 : 0) | (s.cflag ? 0x80 : 0));
  // Only the 29-byte records of the first table have room for the waypoint, an 18-bit value with
  // the six bits above it set.
  if (size >= 29) {
    r[26] = static_cast<uint8_t>(s.wpt);
    r[27] = static_cast<uint8_t>(s.wpt >> 8);
    r[28] = static_cast<uint8_t>((s.wpt >> 16 & 3) | 0xFC);
  }
  return r;
}

// Packs a 3-byte altitude block. The ceiling is split: its top two bits go above the floor, its
// low eight into the last byte. Floor 45 AGL with ceiling 1003 (0x3EB) gives 0xEB1C2D, stored as
// 2D 1C EB.
vec alt_blk(uint32_t flr, bool flr_agl, uint32_t ceil, bool ceil_agl) {
  uint32_t x = flr | (ceil >> 8 & 3) << 10 | (flr_agl ? 1u << 12 : 0) | (ceil_agl ? 1u << 13 : 0) | (ceil & 0xFF) << 16;
  return {static_cast<uint8_t>(x), static_cast<uint8_t>(x >> 8), static_cast<uint8_t>(x >> 16)};
}

class AdbSua : public ClientsTest {
 protected:
  adbt::apt_db d;
  // Each label has a zero-filled 20-byte slot, so a name must not be longer than that.
  void labels(uint32_t sec, const std::vector<std::string>& names) {
    vec b(20 * names.size(), 0);
    for (size_t i = 0; i < names.size(); ++i) memcpy(b.data() + 20 * i, names[i].data(), names[i].size());
    d.section(sec, 20, static_cast<uint32_t>(names.size()), b);
  }
  void SetUp() override {
    ClientsTest::SetUp();
    labels(61, {"PROHIBITED", "RESTRICTED", "WARNING", "ALERT", "MOA"});
    labels(62, {"CLASS B", "CLASS C", "CLASS D"});
    labels(69, {"SUA", "CLASS", "OTHER"});
    vec blks = alt_blk(1006, false, 180, true);
    vec b2 = alt_blk(45, true, 1003, false);
    blks.insert(blks.end(), b2.begin(), b2.end());
    uint8_t* p = d.section(43, 3, 2, blks);
    // Records refer to a block by its offset from the image's start, so the second block is at
    // blk0 + 3.
    uint32_t blk0 = static_cast<uint32_t>(p - d.db.b.data());

    sua a0, a1, a2, a3, a4, a5;
    a0.ceil = 180;
    a0.name = d.text("RESTRICTED AREA R-1234 NORTH", 4);
    // The start bit must be the one the text was written with.
    a0.name_bit = 4;
    a0.ctrl = d.text("KANSAS CITY CENTER");
    a0.type = 3;
    a0.wpt = 5;
    a0.ofst = 0x123456;        // the outline: not read here
    a1.flr = 1001;
    a1.ceil = 1005;
    a1.fflag = true;
    a1.name = d.text("MOA EAST");
    a2.block = true;
    a2.ofst = blk0;
    a2.cflag = true;
    a3.block = true;
    a3.ofst = blk0 + 3;
    a3.type = 2;
    a3.name = d.text("CLASS C OMAHA");
    a4.flr = 1023;
    a4.ceil = 1002;
    a5.block = true;
    a5.ofst = 0xFFFFF0;        // beyond the region
    vec t1;
    // Order sets the index: these are airspaces 0 to 2, and the second table continues with 3 to
    // 5.
    for (const sua* s : {&a0, &a1, &a2}) {
      vec r = sua_rec(*s, 29);
      t1.insert(t1.end(), r.begin(), r.end());
    }
    d.section(40, 29, 3, t1);
    vec t2;
    for (const sua* s : {&a3, &a4, &a5}) {
      vec r = sua_rec(*s, 26);
      t2.insert(t2.end(), r.begin(), r.end());
    }
    d.section(41, 26, 3, t2);
    kf::rgn_set(ADB_RGN, d.done());
    adb_init_hdr_cache();
    adb_hdr_start();
  }
};

TEST_F(AdbSua, FloorsAndCeilingsOfBothForms) {
  // Values are in hundreds of feet, returned in metres. Codes from 1001 up give 1e25 and the unit
  // value - 999, so 1006 becomes 7, "See Chart"; 1023 is past the codes and becomes 5. The flags
  // come from the record in the block form too.
  struct {
    uint32_t a;
    bool ok;
    uint8_t fu, ff;
    float flr;
    uint8_t cu, cf;
    float ceil;
  } cases[] = {
      {0, true, 0, 0, 0.0f, 0, 0, 180 * 30.480371f},          // simple form: always MSL
      {1, true, 2, 1, 1e25f, 6, 0, 1e25f},                    // "Surface", "Unlimited"
      {2, true, 7, 0, 1e25f, 1, 1, 180 * 30.480371f},         // block form, ceiling 180 AGL
      {3, true, 1, 0, 45 * 30.480371f, 4, 0, 1e25f},          // first of the second table
      {4, true, 5, 0, 1e25f, 3, 0, 1e25f},                    // a value past the codes: unknown
      {5, false, 0, 0, 1e25f, 0, 0, 1e25f},                   // its block lies past the region
      {6, false, 0, 0, 1e25f, 0, 0, 1e25f},                   // no airspace
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.a);
    adb_sua_alts s;
    // The fields are checked on failure as well: airspaces 5 and 6 must give units 0 and altitudes
    // 1e25.
    EXPECT_EQ(adb_sua_get_alts(c.a, &s), c.ok);
    EXPECT_EQ(s.flr_unit, c.fu);
    EXPECT_EQ(s.flr_flag, c.ff);
    EXPECT_FLOAT_EQ(s.flr, c.flr);
    EXPECT_EQ(s.ceil_unit, c.cu);
    EXPECT_EQ(s.ceil_flag, c.cf);
    EXPECT_FLOAT_EQ(s.ceil, c.ceil);
  }
  adb_sua_alts s;
  adb_sua_get_alts(2, &s);
  EXPECT_NEAR(s.ceil, 5486.47f, 0.005f);
  char u[11];
  ASSERT_TRUE(ADB_get_sua_alt_uname(s.ceil_unit, u));
  EXPECT_STREQ(u, "AGL");
  adb_sua_get_alts(1, &s);
  ADB_get_sua_alt_uname(s.flr_unit, u);
  EXPECT_STREQ(u, "Surface");
}

TEST_F(AdbSua, UnitNamesComeFromTheResourceTexts) {
  const char* want[] = {"MSL", "AGL", "Surface", "MSL", "Notam", "Unknown", "Unlimited", "See Chart"};
  char u[11];
  for (uint32_t code = 0; code < 8; ++code) {
    ASSERT_TRUE(ADB_get_sua_alt_uname(code, u));
    EXPECT_STREQ(u, want[code]);
  }
  EXPECT_FALSE(ADB_get_sua_alt_uname(8, u));
  EXPECT_STREQ(u, "");
}

TEST_F(AdbSua, TextsTypesNamesAndTheAssociatedWaypoint) {
  // Room for 25 and 30 characters and the terminator.
  char name[26], ctrl[31];
  uint8_t len = 0;
  ASSERT_TRUE(adb_sua_get_name_txt(0, name, &len));
  EXPECT_STREQ(name, "RESTRICTED AREA R-1234 NO");     // 25 characters
  EXPECT_EQ(len, 25u);
  ASSERT_TRUE(adb_sua_get_ctrl_txt(0, ctrl, &len));
  EXPECT_STREQ(ctrl, "KANSAS CITY CENTER");
  EXPECT_EQ(len, 18u);
  ASSERT_TRUE(adb_sua_get_name_txt(3, name, &len));
  EXPECT_STREQ(name, "CLASS C OMAHA");
  // Airspace 1 has no controlling text and 6 does not exist; both fill the buffer with underscores
  // and give length 0.
  for (uint32_t a : {1u, 6u}) {
    EXPECT_FALSE(adb_sua_get_ctrl_txt(a, ctrl, &len));
    EXPECT_EQ(std::string(ctrl), std::string(30, '_'));
    EXPECT_EQ(len, 0u);
  }
  EXPECT_FALSE(adb_sua_get_name_txt(4, name, &len));
  EXPECT_EQ(std::string(name), std::string(25, '_'));

  EXPECT_EQ(adb_sua_get_type(0), 3u);
  EXPECT_EQ(adb_sua_get_type(2), 0u);
  EXPECT_EQ(adb_sua_get_type(3), 2u + 5u);              // the second table's after count(61)
  EXPECT_EQ(adb_sua_get_type(6), 32u);

  // The stored 5 comes back as the waypoint id 1005.
  EXPECT_EQ(adb_sua_get_ref_wpt(0), 1005u);
  EXPECT_EQ(adb_sua_get_ref_wpt(1), 0x3FFFFu);
  EXPECT_EQ(adb_sua_get_ref_wpt(3), 0x3FFFFu);          // second table: none
  EXPECT_EQ(adb_sua_get_ref_wpt(6), 0x3FFFFu);
  for (uint32_t a : {0u, 1u, 3u, 6u, 0x3FFFFu}) EXPECT_EQ(adb_sua_get_apt(a), adb_sua_get_ref_wpt(a)) << a;

  char lbl[25];
  ASSERT_TRUE(adb_sua_get_name(0, 1, lbl));
  EXPECT_STREQ(lbl, "RESTRICTED");
  // The label follows the type passed, not the airspace's own, which is 7: 6 less the five labels
  // of section 61 is entry 1 of section 62.
  ASSERT_TRUE(adb_sua_get_name(3, 6, lbl));
  EXPECT_STREQ(lbl, "CLASS C");
  // Type 2 belongs to the first table's labels, so an airspace of the second table gets none.
  EXPECT_FALSE(adb_sua_get_name(3, 2, lbl));
  EXPECT_STREQ(lbl, "");
  EXPECT_FALSE(adb_sua_get_name(6, 0, lbl));

  EXPECT_EQ(adb_sua_group_cnt(), 3u);
  EXPECT_STREQ(ADB_get_sua_group_name(1), "CLASS");
  // Bit 16 of the group number is ignored, leaving group 1.
  EXPECT_STREQ(ADB_get_sua_group_name(0x10001), "CLASS");
  EXPECT_STREQ(ADB_get_sua_group_name(3), "---");
}

}  // namespace
