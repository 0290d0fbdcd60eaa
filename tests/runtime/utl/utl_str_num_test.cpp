// Cell formatters, padding, trimming, unique names, abbreviation, table rows, clamping and
// piecewise-linear segments.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include "utl_str_num.h"

namespace {

// Drives the text and number helpers on small local buffers and compares both the returned flag
// and the characters left behind. The fixed-width formatters write no terminator, so their output
// is copied by length here before it is compared. Buffers filled with '#' or a known word
// beforehand reveal writes past the width and writes by refused calls. The unique-name helper asks
// a callback whether a name is taken, and the test supplies one backed by a set and one that
// counts its calls.
std::string cells(const char* buf, int n) { return std::string(buf, size_t(n)); }

TEST(UtlStrNum, IntToStr) {
  char b[8];
  std::memset(b, '#', sizeof b);
  EXPECT_TRUE(utl_int_to_str(-5, 4, b));
  EXPECT_EQ(cells(b, 5), "-005#");  // not terminated
  // A number too wide for its field reports false but still writes its lowest digits.
  EXPECT_FALSE(utl_int_to_str(12345, 4, b));
  EXPECT_EQ(cells(b, 4), "2345");
  EXPECT_TRUE(utl_int_to_str(0, 1, b));
  EXPECT_EQ(b[0], '0');
  // The sign uses up the only cell, leaving no room for a digit.
  EXPECT_FALSE(utl_int_to_str(-5, 1, b));
  char m[12];
  // The magnitude of INT32_MIN does not fit an int32_t, so a plain negation would overflow. Eleven
  // cells hold the sign and ten digits.
  EXPECT_TRUE(utl_int_to_str(INT32_MIN, 11, m));
  EXPECT_EQ(cells(m, 11), "-2147483648");
  std::memset(b, '#', sizeof b);
  EXPECT_FALSE(utl_int_to_str(7, 0, b));
  EXPECT_FALSE(utl_int_to_str(7, -3, b));
  EXPECT_EQ(b[0], '#');
}

TEST(UtlStrNum, FltToStr) {
  // A negative value gives up one decimal to its sign: -1.25 with two decimals becomes -001.3, and
  // -2.4 with one decimal loses the point too and becomes -002.
  struct {
    float v;
    int w, d;
    bool ok;
    const char* want;
  } cases[] = {
      {1.5f, 6, 2, true, "001.50"},  {-1.25f, 6, 2, true, "-001.3"}, {-2.4f, 4, 1, true, "-002"},
      {123.0f, 3, 0, true, "123"},   {1234.0f, 3, 0, false, "234"},  {0.05f, 4, 2, true, "0.05"},
  };
  for (auto& c : cases) {
    char b[16];
    std::memset(b, '#', sizeof b);
    EXPECT_EQ(utl_flt_to_str(c.v, c.w, c.d, b), c.ok) << c.want;
    EXPECT_EQ(cells(b, c.w), c.want);
    EXPECT_EQ(b[c.w], '#');
  }
  char b[16] = "untouched";
  EXPECT_FALSE(utl_flt_to_str(1.0f, 6, 10, b));
  EXPECT_FALSE(utl_flt_to_str(1.0f, 0, 0, b));
  EXPECT_FALSE(utl_flt_to_str(1.0f, 3, 2, b));  // decimals above width - 2
  EXPECT_FALSE(utl_flt_to_str(1.0f, 6, 2, nullptr));
  // None of the refused calls may have written to the buffer.
  EXPECT_STREQ(b, "untouched");
}

TEST(UtlStrNum, FlightLevel) {
  char out[8];
  // 3048 m is 10000 ft, and levels count hundreds of feet.
  EXPECT_TRUE(utl_fmt_flt_lvl(3048.0f, out));
  EXPECT_STREQ(out, "FL100");
  EXPECT_TRUE(utl_fmt_flt_lvl(0.0f, out));
  EXPECT_STREQ(out, "FL000");
  // 400000 m is over 13000 levels, too many for three digits.
  EXPECT_FALSE(utl_fmt_flt_lvl(400000.0f, out));
}

TEST(UtlStrNum, PadFillReplaceUpper) {
  char t[16] = "AB";
  utl_str_pad(t, 5, '.');
  EXPECT_STREQ(t, "AB...");
  // Padding to less than the current length cuts the text.
  utl_str_pad(t, 3, '-');
  EXPECT_STREQ(t, "AB.");
  utl_str_pad(t, 0, '-');  // a length of 0 or less writes nothing
  utl_str_pad(t, -2, '-');
  EXPECT_STREQ(t, "AB.");
  char f[16] = "ABCDEF";
  // The first n + 1 characters stay and the rest are overwritten, so the length does not change.
  utl_str_fill_tail(f, 2, '*');
  EXPECT_STREQ(f, "ABC***");
  char g[8] = "ABC";
  utl_str_fill_tail(g, 2, '*');  // not longer than n + 1
  EXPECT_STREQ(g, "ABC");
  char r[16] = "a_b_c";
  utl_str_repl_char(r, '_', ' ');
  EXPECT_STREQ(r, "a b c");
  // Replacing the terminator would let the text run on into the rest of the buffer, so this call
  // must change nothing.
  utl_str_repl_char(r, '\0', 'x');
  utl_str_repl_char(nullptr, 'a', 'b');
  utl_str_toupper(r);
  EXPECT_STREQ(r, "A B C");
}

TEST(UtlStrNum, TrimEnd) {
  // Blanks and underscores both count as trailing filler; the return value is the new length.
  char t[16] = "AB_ _";
  EXPECT_EQ(utl_str_trim_end(t, 0), 2);
  EXPECT_STREQ(t, "AB");
  char u[16] = "XY  Z  ";
  // A length of 3 looks at "XY " only, so the Z behind it is cut off too.
  EXPECT_EQ(utl_str_trim_end(u, 3), 2);
  EXPECT_STREQ(u, "XY");
  char v[4] = "__";
  EXPECT_EQ(utl_str_trim_end(v, 0), 0);
  EXPECT_STREQ(v, "");
}

TEST(UtlStrNum, PutIntAt) {
  char t[16] = "NAME";
  int32_t pos = 4;
  utl_str_put_int_at(t, &pos, 16, 12);
  EXPECT_STREQ(t, "NAME 12");
  EXPECT_EQ(pos, 7);
  char u[8] = "ABCDEF";  // " 12" does not fit behind: moved left
  // Eight bytes hold seven characters, so the three of " 12" start at 7 - 3 = 4 and overwrite
  // "EF".
  pos = 6;
  utl_str_put_int_at(u, &pos, 8, 12);
  EXPECT_STREQ(u, "ABCD 12");
  char w[4] = "AB";  // longer than the buffer: its first characters are dropped
  pos = 2;
  utl_str_put_int_at(w, &pos, 4, 12345);
  EXPECT_STREQ(w, "345");
  char z[4] = "AB";
  pos = 0;
  utl_str_put_int_at(z, &pos, 0, 1);
  EXPECT_STREQ(z, "AB");
}

bool in_set(const char* text, void* arg) { return static_cast<std::set<std::string>*>(arg)->count(text) != 0; }
bool always(const char*, void* arg) {
  ++*static_cast<int*>(arg);
  return true;
}

TEST(UtlStrNum, MakeUnique) {
  // The bare name and the suffixes 1 and 2 are taken, so 3 is the first free one.
  std::set<std::string> names = {"ROUTE", "ROUTE 1", "ROUTE 2"};
  char t[16] = "ROUTE";
  utl_str_make_unique(t, 16, in_set, &names);
  EXPECT_STREQ(t, "ROUTE 3");
  int calls = 0;
  char u[16] = "X";
  utl_str_make_unique(u, 16, always, &calls);  // gives up after 999 tries
  // One call for the bare name and 999 for the suffixes; the last try stays in the buffer although
  // it is taken too.
  EXPECT_EQ(calls, 1000);
  EXPECT_STREQ(u, "X 999");
}

TEST(UtlStrNum, Abbreviate) {
  // Each rule stops as soon as the text fits: A1B2C3D loses the 3 and the 2 and keeps the 1.
  // BOOKKEEPER loses one letter of each of its three pairs, 10 - 3 = 7.
  struct {
    const char* in;
    int len;
    bool strict;
    const char* want;
  } cases[] = {
      {"ABCDEFG HIJKLM-N", 10, true, "ABCDEFGHIJ"},  // rule 1 drops blank and "-", rule 7 cuts
      {"short", 10, true, "SHORT"},
      {"BOOKKEEPER", 7, false, "BOKEPER"},            // rule 2 from the end
      {"A B-C D", 5, false, "ABC D"},                 // rule 3 from the start, stops when it fits
      {"RWY12345", 5, false, "RWY12"},                // rule 4 from the end
      {"A1B2C3D", 5, false, "A1BCD"},                 // rule 5 from the second-to-last down
      {"ab12cd", 4, true, "ABCD"},
  };
  for (auto& c : cases) {
    char t[32];
    std::strcpy(t, c.in);
    utl_str_abbrev(t, c.len, c.strict);
    EXPECT_STREQ(t, c.want) << c.in;
  }
}

TEST(UtlStrNum, TableRow) {
  const char rows[4][4] = {"AAA", "BBB", "CCC", "BBB"};
  EXPECT_EQ(utl_tbl_find_row("BBB", 3, rows, 4, 4), 3);  // from the last row down
  EXPECT_EQ(utl_tbl_find_row("CCC", 3, rows, 4, 4), 2);
  EXPECT_EQ(utl_tbl_find_row("AAA", 3, rows, 4, 4), 0);  // row 0 only: the same as no match
  EXPECT_EQ(utl_tbl_find_row("ZZZ", 3, rows, 4, 4), 0);
  EXPECT_EQ(utl_tbl_find_row("BBB", 3, rows, 0, 4), 0);
}

TEST(UtlStrNum, Clamp) {
  const double two_pi = 2 * 3.141592653589793;
  double v = std::nan("");
  // The return value tells whether the number was left as it was. Non-finite values take the upper
  // bound, minus infinity included.
  EXPECT_FALSE(utl_dbl_clamp(&v, two_pi, -two_pi));
  EXPECT_EQ(v, two_pi);
  v = -HUGE_VAL;
  EXPECT_FALSE(utl_dbl_clamp(&v, 1, -1));
  EXPECT_EQ(v, 1);
  v = -3;
  EXPECT_FALSE(utl_dbl_clamp(&v, 1, -1));
  EXPECT_EQ(v, -1);
  v = 0.5;
  EXPECT_TRUE(utl_dbl_clamp(&v, 1, -1));
  EXPECT_EQ(v, 0.5);
}

TEST(UtlStrNum, PiecewiseLinearSegments) {
  utl_pwl_tbl t{};
  const float pts[][2] = {{0, 0}, {10, 1}, {30, 2}, {40, 4}};  // (y, x)
  for (int i = 0; i < 4; ++i) {
    t.pt[i][0] = pts[i][0];
    t.pt[i][1] = pts[i][1];
  }
  t.count = 4;
  float out[2];
  // The output is slope and intercept: between x = 1 and x = 2 the slope is (30 - 10) / 1 = 20 and
  // the intercept 10 - 20 * 1 = -10.
  utl_pwl_seg(&t, out, 1.5f);
  EXPECT_FLOAT_EQ(out[0], 20.0f);
  EXPECT_FLOAT_EQ(out[1], -10.0f);
  utl_pwl_seg(&t, out, 0.0f);
  EXPECT_FLOAT_EQ(out[0], 10.0f);
  utl_pwl_seg(&t, out, 8.0f);  // beyond the end: through the origin to (4, 40)
  // The slope is the last y over the x asked for, 40 / 8, so slope times x stays at 40.
  EXPECT_FLOAT_EQ(out[0], 5.0f);
  EXPECT_FLOAT_EQ(out[1], 0.0f);
  utl_pwl_seg(&t, out, 4.0f);  // at the last point no pair brackets x
  EXPECT_FLOAT_EQ(out[0], 0.0f);
  EXPECT_FLOAT_EQ(out[1], 40.0f);
  // x falling: the same segments found from the other side.
  utl_pwl_tbl d{};
  for (int i = 0; i < 4; ++i) {
    d.pt[i][0] = pts[3 - i][0];
    d.pt[i][1] = pts[3 - i][1];
  }
  d.count = 4;
  utl_pwl_seg(&d, out, 1.5f);
  EXPECT_FLOAT_EQ(out[0], 20.0f);
  EXPECT_FLOAT_EQ(out[1], -10.0f);
  // A count byte above 40 reads the 40 points only.
  utl_pwl_tbl big{};
  for (int i = 0; i < 40; ++i) {
    big.pt[i][0] = float(2 * i);
    big.pt[i][1] = float(i);
  }
  big.count = 255;
  utl_pwl_seg(&big, out, 100.0f);
  // Point 39 is the last one used: its y of 78 over the x of 100.
  EXPECT_FLOAT_EQ(out[0], 78.0f / 100.0f);
}

}  // namespace
