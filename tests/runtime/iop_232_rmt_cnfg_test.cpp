// The remote controllers' key names by source kind, and the unit alert that names the display
// or the controller family in front of the alert's texts.
#include "iop_232_rmt_cnfg.h"

#include <string>

#include "fake_fixture.h"
#include "sys_usr.h"

namespace {

using RmtCnfg = FakeKernelTest;

// One lookup and its expected answer; code2 is non-zero only in the rows with code 8192, where it
// carries the typed character.
struct name_case {
  uint16_t code, code2;
  uint8_t kind;
  const char* name;   // null: no name
};

// The same code can be named differently by source kind: 10 is VNV for kind 0 but VNAV for kind 3.
// "INVALID" is still a name and returns true, while a null row expects false.
TEST_F(RmtCnfg, KeyNamesByColumnCharacterAndCourseKnob) {
  const name_case cases[] = {
      {2, 0, 0, "COM XFER"},     {15, 0, 0, "SOFT 1"},     {26, 0, 0, "SOFT 12"},
      {84, 0, 0, "'+/-'"},       {32, 0, 1, "CLR"},        {2, 0, 1, "INVALID"},   // keypad without COM XFER
      {2, 0, 2, "COM XFER"},     {10, 0, 0, "VNV"},        {10, 0, 3, "VNAV"},
      {8, 0, 3, "APR"},          {8, 0, 4, "APPR"},        {13, 0, 4, "FLCH"},
      {83, 0, 4, "CPL"},         {5, 0, 4, "INVALID"},     {85, 0, 3, "INVALID"},
      {85, 0, 4, "PILOT FD"},    {15, 0, 5, "SOFT 1"},     // column 5 is the bezel's
      {38, 0, 0, "CRS PRESS"},   {38, 0, 3, "CRS1 PRESS"}, {77, 0, 1, "CRS2 PRESS"},
      {8192, 'A', 1, "'A'"},     {8192, '7', 2, "'7'"},    {8192, '.', 1, "'.'"},
      {8192, ' ', 1, "SPC"},     {8192, 'a', 1, "ASCII"},  {8192, '#', 0, "ASCII"},
      {44, 0, 0, nullptr},       {0, 0, 0, nullptr},       {65535, 0, 0, nullptr},
      {15, 0, 6, nullptr},       // source kind 6 has no column
  };
  for (const name_case& c : cases) {
    SCOPED_TRACE(c.code);
    SCOPED_TRACE(int(c.kind));
    char out[RMT_KEY_NAME_SIZE];
    // The filler holds no zero byte, so the string comparison passes only if the call writes the
    // terminator itself.
    memset(out, 'x', sizeof out);
    bool ok = iop_232_rmt_key_name(c.code, c.code2, c.kind, out);
    EXPECT_EQ(ok, c.name != nullptr);
    if (c.name) {
      EXPECT_STREQ(out, c.name);
    }
  }
}

TEST_F(RmtCnfg, TheStuckKeyRecordHoldsItsTextsAndAttributes) {
  const uint8_t* r = rmt_keystk_alrt;
  // The id is stored low byte first: 0xFE, 0x07 gives 0x07FE, which is 2046.
  EXPECT_EQ(r[0] | r[1] << 8, 2046);
  // The leading space separates the text from the unit name that iop_232_rmt_alrt_set puts in
  // front of it.
  EXPECT_STREQ(reinterpret_cast<const char*>(r + 2), " KEYSTK");
  EXPECT_STREQ(reinterpret_cast<const char*>(r + 19), " key is stuck.");
  const uint8_t attr[14] = {3, 1, 0, 0, 0, 0, 0, 0, 1, 4, 0xFF, 0xFF, 0, 0};
  EXPECT_EQ(memcmp(r + 70, attr, sizeof attr), 0);
}

TEST_F(RmtCnfg, UnitAlertNamesTheDisplayOrTheControllerFamilyAndCarriesTheCodeAndUnit) {
  uint32_t lru = 4;
  kf::var_set(35, &lru, 4);
  uint8_t rec[84];
  memcpy(rec, rmt_keystk_alrt, sizeof rec);
  // The description field runs from 19 up to the attributes at 70, hence 51 bytes with the
  // terminator.
  snprintf(reinterpret_cast<char*>(rec + 19), 51, "CLR key is stuck.");
  iop_232_rmt_alrt_set(rec, 32, 0);
  ASSERT_EQ(kf::alerts().size(), 1u);
  const kf::alert& a = kf::alerts()[0];
  EXPECT_EQ(a.id(), 2046);
  EXPECT_EQ(a.main_txt(), "MFD1 KEYSTK");
  EXPECT_EQ(a.desc_txt(), "MFD1 CLR key is stuck.");
  EXPECT_EQ(a.data, (kf::bytes{0xB0, 0x01, 0, 0}));   // 32 + 100 x 4 = 432
  EXPECT_EQ(memcmp(a.hdr.data() + 70, rmt_keystk_alrt + 70, 14), 0);
  EXPECT_EQ(kf::unbracketed(), 0u);

  // Variable 35 still holds 4 here, so these rows also show that a non-zero kind replaces the
  // display's name with the family's.
  const std::pair<uint8_t, const char*> families[] = {{1, "FYB"}, {2, "FYB"}, {3, "TRV"}, {4, "TRV"}, {5, "RMT"}};
  for (auto [kind, fam] : families) {
    iop_232_rmt_alrt_set(rmt_keystk_alrt, 40, kind);
    EXPECT_EQ(kf::alerts().back().main_txt(), std::string(fam) + " KEYSTK");
    // Two spaces: one is added after the family name, the other begins the record's own text.
    EXPECT_EQ(kf::alerts().back().desc_txt(), std::string(fam) + "  key is stuck.");
  }
}

TEST_F(RmtCnfg, AlertTextsAreCutToTheirFields) {
  uint32_t lru = 0x8000;
  kf::var_set(35, &lru, 4);
  uint8_t rec[84];
  memcpy(rec, rmt_keystk_alrt, sizeof rec);
  // Both texts fill their fields, so any prefix forces a cut: 5 + 11 characters make the 16 of the
  // main text, 6 + 44 the 50 of the description.
  memset(rec + 2, 'S', 16);
  rec[18] = 0;
  memset(rec + 19, 'M', 50);
  rec[69] = 0;
  iop_232_rmt_alrt_set(rec, 1, 0);
  const kf::alert& a = kf::alerts().back();
  EXPECT_EQ(a.main_txt(), "WYK15" + std::string(11, 'S'));
  EXPECT_EQ(a.desc_txt(), "WYK15 " + std::string(44, 'M'));
  EXPECT_EQ(a.hdr[70], 3);   // the attributes are untouched
}

TEST_F(RmtCnfg, UnitNames) {
  // A value with two bits set, such as 3, names no single unit and gives "NA".
  const std::pair<uint32_t, const char*> names[] = {
      {1, "PFD1"}, {2, "PFD2"}, {4, "MFD1"}, {8, "MFD2"}, {0x10, "KVR?"}, {0x80, "KVR?"}, {0x100, "PXO1"},
      {0x400, "DRU1"}, {0x800, "WYK12"}, {0x2000, "QUN2"}, {0x4000, "LUQ"}, {0x400000, "PC1"},
      {0x800000, "PC2"}, {3, "NA"}, {0x10000, "NA"}};
  for (auto [bit, name] : names) {
    char out[8];
    sys_usr_get_lru_name(bit, out, sizeof out);
    EXPECT_STREQ(out, name) << bit;
  }
  // Bit 0 asks for the unit held in variable 35. Three bytes leave room for two characters and the
  // terminator, so the call reports -1 yet leaves a terminated string.
  uint32_t lru = 2;
  kf::var_set(35, &lru, 4);
  char out[3];
  EXPECT_EQ(sys_usr_get_lru_name(0, out, sizeof out), -1);   // "PFD2" cut
  EXPECT_STREQ(out, "PF");
}

}  // namespace
