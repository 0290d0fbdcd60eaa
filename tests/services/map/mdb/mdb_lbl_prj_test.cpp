// Label text shaping: mixed case with its word rules, elevation numbers in feet and metres,
// dates and highway prefixes, and the shaping installed into the label reader.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "mdb_lbl_prj.h"

namespace {

// The conversion works in place, so the literal is first copied to a writable buffer; snprintf
// cuts inputs longer than 127 characters.
std::string mixed(const char* in) {
  char t[128];
  snprintf(t, sizeof t, "%s", in);
  mdb_lbl_mixed_case(t);
  return t;
}

// Abbreviations keep their capitals only as whole words: USA stays, USAF becomes Usaf. Small words
// such as OF and THE go to lower case except at the start, and one lower-case letter in the input
// (KANSAs) leaves the whole text alone.
TEST(MdbLblPrj, MixedCaseWordRules) {
  const char* const cases[][2] = {
      {"SOUTH FORK OF THE RIVER", "South Fork of the River"},
      {"MCALLEN", "McAllen"},
      {"O'HARE", "O'Hare"},
      {"D'IBERVILLE", "D'Iberville"},
      {"ICWW", "ICWW"},
      {"LAKE OF THE WOODS", "Lake of the Woods"},
      {"THE DALLES", "The Dalles"},
      {"OF MICE AND MEN", "Of Mice and Men"},
      {"A STREET", "A Street"},
      {"ROAD TO A TOWN", "Road to a Town"},
      {"AAA OFFICE", "AAA Office"},
      {"AAAB", "Aaab"},
      {"KFC BMW AMC", "KFC BMW AMC"},
      {"US HWY 40", "US Hwy 40"},
      {"USA", "USA"},
      {"USAF BASE", "Usaf Base"},
      {"SW 3RD ST", "SW 3rd St"},
      {"PARK (NE)", "Park (NE)"},
      {"NEW YORK", "New York"},
      {"MC", "Mc"},
      {"WILKES-BARRE/SCRANTON INTL", "Wilkes-Barre/Scranton Intl"},
      {"ST. LOUIS", "St. Louis"},
      {"\"BIG\" SKY", "\"Big\" Sky"},
      {"KANSAs CITY", "KANSAs CITY"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(mixed(c[0]), c[1]) << c[0];
}

TEST(MdbLblPrj, UpperCase) {
  char t[] = "McAllen 3rd";
  mdb_lbl_upper(t);
  EXPECT_STREQ(t, "MCALLEN 3RD");
}

TEST(MdbLblPrj, ElevationInFeetAndMetres) {
  // Inputs are feet: 1250 x 0.3048 = 381 metres. The size counts the terminator, so "1250 FT"
  // needs 8 and at 7 the unit is left off. The literals after \x1F are split because the hex
  // escape would otherwise take in the digits.
  struct { bool metric; const char* in; bool unit; uint32_t size; const char* out; } cases[] = {
      {true, "1250", true, 32, "381 M"},
      {false, "1250", true, 32, "1250 FT"},
      {true, "1250", false, 32, "381"},
      {false, "1250", false, 32, "1250"},
      {true, "  850", true, 32, "259 M"},
      {true, "ABC", true, 32, "ABC"},
      {true, "123456", true, 32, "123456"},
      {false, "\x1F" "1250", true, 32, ", 1250 FT"},
      {true, "\x1F" "1250", true, 32, ", 381 M"},
      {false, "1250", true, 8, "1250 FT"},
      {false, "1250", true, 7, "1250"},
      {false, "9", true, 1, "9"},
  };
  for (const auto& c : cases) {
    char t[32];
    snprintf(t, sizeof t, "%s", c.in);
    mdb_lbl_set_metric(c.metric);
    mdb_lbl_elev(t, c.size, c.unit);
    EXPECT_STREQ(t, c.out) << c.in << " metric " << c.metric << " size " << c.size;
  }
  // The metric setting outlives the call, so it is put back for the tests that follow.
  mdb_lbl_set_metric(false);
}

TEST(MdbLblPrj, DatesAndHighwayPrefixes) {
  char t[16];
  // Years count from 1900, so 126 gives 2026. Month 0 is a valid unknown month and prints as
  // underscores, while 13 empties the text.
  mdb_lbl_date(7, 126, t, sizeof t);
  EXPECT_STREQ(t, "JUL 2026");
  mdb_lbl_date(0, 100, t, sizeof t);
  EXPECT_STREQ(t, "___ 2000");
  mdb_lbl_date(13, 126, t, sizeof t);
  EXPECT_STREQ(t, "") << "month 13";
  // "DEC 2026" takes 8 characters and a terminator: a size of 8 gives an empty text, not a cut
  // one, and 9 is the smallest that works.
  mdb_lbl_date(12, 126, t, 8);
  EXPECT_STREQ(t, "") << "shorter than the month and 6";
  mdb_lbl_date(12, 126, t, 9);
  EXPECT_STREQ(t, "DEC 2026");
  const char* const prefix[8] = {"", "I-", "US ", "HWY ", "HWY ", "HWY ", "HWY ", ""};
  for (uint8_t i = 0; i < 8; ++i) EXPECT_STREQ(mdb_lbl_hwy_prefix(i), prefix[i]) << int(i);
}

}  // namespace
