// The date entry field: its texts against GNU date for the stored seconds, ENT refusing dates
// that do not exist, the century of two-digit years, month entry by first letters, day entry
// and the knob on the day and the month.
#include "cdp_fld_date.h"

#include <cstdio>
#include <random>

#include "fld_test_fixture.h"

namespace {

// GNU date's text of a field date: seconds since 1990-01-01, upper-cased.
std::string gnu_date(uint32_t s) {
  char cmd[96];
  // The constant is the Unix time of 1990-01-01 00:00 UTC. Its ull suffix makes the sum 64 bits
  // wide, so late field dates do not wrap, and -u keeps the local time zone from moving the day.
  snprintf(cmd, sizeof cmd, "date -u -d @%llu +%%d-%%b-%%y", 631152000ull + s);
  FILE* p = popen(cmd, "r");
  if (!p) return "";
  char line[32] = {};
  // A failed read yields an empty string, which no field text equals, so the comparison fails
  // instead of passing by accident.
  if (!fgets(line, sizeof line, p)) line[0] = 0;
  pclose(p);
  std::string out(line);
  while (!out.empty() && out.back() == '\n') out.pop_back();
  for (char& c : out) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  return out;
}

class DateField : public FieldTest {
 protected:
  cdp_fld_date_desc d{55, 1 | 2 << 5, 1, 0, 0};
  uint32_t value = CDP_DATE_NONE;
  // Holds the descriptor with its position word at byte 12, as the handler expects them; the
  // position stays zero, the page's top left corner.
  uint8_t desc[16] = {};
  void SetUp() override {
    FieldTest::SetUp();
    memcpy(desc, &d, sizeof d);
    // As a signed byte 0x80 is -128, the cursor value that means no entry is open.
    page->crsr = 0x80;
    page->rsvd_c = 1;
  }
  uint8_t send(const fld_msg& m) {
    // The handler must see the field as focused to take keys, so the flag is raised just for this
    // call.
    ctx->fld_actv = 1;
    const uint8_t r = static_cast<uint8_t>(
        cdp_fld_date_evnt(ctx, desc, reinterpret_cast<const uint32_t*>(desc + 12), &value, m.data()));
    ctx->fld_actv = 0;
    return r;
  }
  uint8_t type(char c) { return send(key(CDP_KEY_CHAR, 0, uint8_t(c))); }
  // An entry of the given text, then ENT.
  uint8_t enter(const char* text) {
    // The first knob click only opens the entry. The text is then written straight into the edit
    // buffer, so an impossible date reaches ENT without the per-key handling altering it.
    if (send(key(CDP_KEY_FMS_VAL, 1)) != CDP_FLD_ENTRY) return 255;
    snprintf(page->fld_edit, sizeof page->fld_edit, "%s", text);
    return send(key(CDP_KEY_ENT));
  }
  std::string shown() const {
    char out[16];
    cdp_fld_date_fmt(1, value, out);
    return out;
  }
};

TEST_F(DateField, StoredDatesShowAsGnuDateShowsTheirSeconds) {
  std::mt19937 rng(55);
  // The fixed seconds cover the last second of a day, the first of the next, 01-MAR-90 (day 59)
  // and the leap day 29-FEB-08 (day 6633) with a time of day added.
  std::vector<uint32_t> secs = {0, 86399, 86400, 59 * 86400, 6633 * 86400 + 4000};
  // Staying below 36500 days keeps the dates before 2090, within the century that two year digits
  // can name, and the fixed seed repeats the same dates in each run.
  for (int i = 0; i < 12; ++i) secs.push_back(rng() % (36500u * 86400u));
  for (uint32_t s : secs) {
    value = s;
    EXPECT_EQ(shown(), gnu_date(s)) << s;
  }
  value = CDP_DATE_NONE;
  EXPECT_EQ(shown(), "__-___-__");
}

TEST_F(DateField, EnterStoresRealDatesAndRefusesOthers) {
  struct { const char* text; uint8_t r; } cases[] = {
      {"29-FEB-08", CDP_FLD_ENTERED}, {"29-FEB-09", CDP_FLD_REFUSED}, {"31-APR-10", CDP_FLD_REFUSED},
      {"15-JAN-89", CDP_FLD_ENTERED}, {"15-JAN-90", CDP_FLD_ENTERED}, {"01-XYZ-10", CDP_FLD_REFUSED},
      {"1_-MAR-10", CDP_FLD_REFUSED}, {"07-MAR-09", CDP_FLD_ENTERED}};
  for (const auto& c : cases) {
    // Put back before each case, so that a refused entry shows as this value left unchanged.
    value = 1000 * 86400;
    EXPECT_EQ(enter(c.text), c.r) << c.text;
    EXPECT_EQ(edit_pos(), -128);
    if (c.r == CDP_FLD_ENTERED) EXPECT_EQ(shown(), gnu_date(value)) << c.text;
    else EXPECT_EQ(value, 1000u * 86400u) << c.text;
  }
  // The century: 89 is 2089, 90 is 1990.
  enter("15-JAN-89");
  // 99 years hold 25 leap days, 1992 to 2088, giving 36160 days up to 01-JAN-89, plus 14 to the
  // 15th.
  EXPECT_EQ(value / 86400, (uint32_t(2089 - 1990) * 365 + 25) + 14);
  enter("15-JAN-90");
  EXPECT_EQ(value, 14u * 86400u);
}

TEST_F(DateField, LettersPickTheMonthAndDigitsFillTheDay) {
  value = 0;  // 01-JAN-90
  EXPECT_EQ(type('J'), CDP_FLD_TAKEN);
  EXPECT_EQ(edit(), "01-JAN-90");
  EXPECT_EQ(edit_pos(), 4);
  EXPECT_EQ(type('U'), CDP_FLD_TAKEN);
  // JU fits both June and July; the earlier month is shown until L settles it.
  EXPECT_EQ(edit(), "01-JUN-90");
  EXPECT_EQ(edit_pos(), 5);
  EXPECT_EQ(type('L'), CDP_FLD_TAKEN);
  EXPECT_EQ(edit(), "01-JUL-90");
  EXPECT_EQ(edit_pos(), 7);
  EXPECT_EQ(type('1'), CDP_FLD_TAKEN);
  EXPECT_EQ(type('2'), CDP_FLD_TAKEN);
  EXPECT_EQ(edit(), "01-JUL-12");
  // Back to the day: the whole day is marked; 2 and 5 make 25 and move to the month.
  EXPECT_EQ(send(key(CDP_KEY_FMS_CRSR, -1)), CDP_FLD_TAKEN);
  // The year digits are separate stops, while the month and the day are one stop each.
  EXPECT_EQ(send(key(CDP_KEY_FMS_CRSR, -1)), CDP_FLD_TAKEN);
  EXPECT_EQ(edit_pos(), 3);
  EXPECT_EQ(send(key(CDP_KEY_FMS_CRSR, -1)), CDP_FLD_TAKEN);
  EXPECT_EQ(edit_pos(), 0);
  // The number of characters marked from the cursor on: two for the day, three for the month
  // below.
  EXPECT_EQ(page->rsvd_c, 2);
  EXPECT_EQ(send(key(CDP_KEY_FMS_CRSR, -1)), CDP_FLD_REFUSED);
  EXPECT_EQ(type('2'), CDP_FLD_TAKEN);
  EXPECT_EQ(edit(), "02-JUL-12");
  EXPECT_EQ(type('5'), CDP_FLD_TAKEN);
  EXPECT_EQ(edit(), "25-JUL-12");
  EXPECT_EQ(edit_pos(), 3);
  EXPECT_EQ(page->rsvd_c, 3);
  EXPECT_EQ(send(key(CDP_KEY_ENT)), CDP_FLD_ENTERED);
  EXPECT_EQ(shown(), "25-JUL-12");
  EXPECT_EQ(gnu_date(value), "25-JUL-12");
}

TEST_F(DateField, TheKnobWrapsTheDayAndTheMonth) {
  value = 30 * 86400;  // 31-JAN-90
  EXPECT_EQ(send(key(CDP_KEY_FMS_VAL, 1)), CDP_FLD_ENTRY);
  EXPECT_EQ(edit(), "31-JAN-90");
  // The click after the opening one changes the day, and 31 wraps to 01 without carrying into the
  // month.
  EXPECT_EQ(send(key(CDP_KEY_FMS_VAL, 1)), CDP_FLD_TAKEN);
  EXPECT_EQ(edit(), "01-JAN-90");
  EXPECT_EQ(send(key(CDP_KEY_FMS_VAL, -1)), CDP_FLD_TAKEN);
  EXPECT_EQ(edit(), "31-JAN-90");
  EXPECT_EQ(send(key(CDP_KEY_FMS_CRSR, 1)), CDP_FLD_TAKEN);
  EXPECT_EQ(send(key(CDP_KEY_FMS_VAL, -1)), CDP_FLD_TAKEN);
  EXPECT_EQ(edit(), "31-DEC-90");
  EXPECT_EQ(send(key(CDP_KEY_FMS_VAL, 1)), CDP_FLD_TAKEN);
  EXPECT_EQ(edit(), "31-JAN-90");
  EXPECT_EQ(send(key(CDP_KEY_FMS_CRSR, 1)), CDP_FLD_TAKEN);
  EXPECT_EQ(send(key(CDP_KEY_FMS_CRSR, 1)), CDP_FLD_TAKEN);
  EXPECT_EQ(send(key(CDP_KEY_FMS_VAL, -1)), CDP_FLD_TAKEN);
  // Only the last year digit turns, from 0 back to 9; the tens stay.
  EXPECT_EQ(edit(), "31-JAN-99");
  EXPECT_EQ(send(key(CDP_KEY_FMS_CRSR, 1)), CDP_FLD_REFUSED);
  EXPECT_EQ(send(key(CDP_KEY_CLR)), CDP_FLD_CANCELLED);
  EXPECT_EQ(value, 30u * 86400u);
}

TEST_F(DateField, ARowBeyondTheTableDrawsNothing) {
  // Byte 8 is the low byte of the descriptor's table row; row 1 is the one used elsewhere here.
  desc[8] = 2;
  clear_page();
  EXPECT_EQ(send(ev(CDP_FLD_EV_DRAW)), CDP_FLD_NOT_TAKEN);
  EXPECT_EQ(send(key(CDP_KEY_FMS_VAL, 1)), CDP_FLD_NOT_TAKEN);
  EXPECT_EQ(count(0, 0, W - 1, H - 1, 0), W * H);
  char out[16];
  EXPECT_FALSE(cdp_fld_date_fmt(2, 0, out));
}

}  // namespace
