// The time field: the texts of durations, times of day, the clock and the clock plus a state by
// the user's time base and 12- or 24-hour display, and entry by typed digits, AM/PM letters, the
// knobs and ENT.
#include "cdp_fld_time.h"

#include "fld_test_fixture.h"

namespace {

class TimeField : public FieldTest {
 protected:
  cdp_fld_time_desc d{85, 1 | 2 << 5, 42, 0};
  // This value stands for no time; the duration formats show it as underscores.
  int32_t value = 0x7FFFFFFF;
  // A list entry as the handler meets it: the descriptor that set copies in, then the position
  // word at offset 12, which stays 0.
  uint8_t desc[16] = {};
  void SetUp() override {
    FieldTest::SetUp();
    settings(0, 0);
    set(42);
  }
  // Changes the format and drops any entry in progress: 0x80 read as a signed byte is -128, the
  // edit position that means no editing. The cursor also goes back to covering one character.
  void set(uint16_t fmt) {
    d.fmt = fmt;
    memcpy(desc, &d, sizeof d);
    page->crsr = 0x80;
    page->rsvd_c = 1;
  }
  // Time base (0 UTC, 1 local) and display (1 the 12-hour clock); the local offset in seconds.
  static void settings(uint8_t base, uint8_t twelve, int32_t offset = 0) {
    kf::reg_set(3008, {base});
    kf::reg_set(3011, {twelve});
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&offset);
    kf::reg_set(3012, kf::bytes(p, p + 4));
  }
  static void clock(uint32_t second_of_day, uint8_t valid = 1) {
    // The 100 whole days make the field reduce the clock to a time of day before it can show it.
    uint32_t dt = 100 * 86400 + second_of_day;
    kf::var_set(9, &dt, 4);
    kf::var_set(10, &valid, 1);
  }
  std::string text(uint16_t fmt, int32_t state, uint8_t* label = nullptr) {
    cdp_fld_time_desc t{85, 1 | 2 << 5, fmt, 0};
    char out[32];
    uint8_t l = 0;
    if (!cdp_fld_time_fmt(&t, state, out, &l)) return "none";
    if (label) *label = l;
    return out;
  }
  // Handles the message as the field with focus, and sets fld_actv only for the call. The results
  // are compared as single bytes.
  uint8_t send(const fld_msg& m) {
    ctx->fld_actv = 1;
    const uint8_t r = static_cast<uint8_t>(
        cdp_fld_time_evnt(ctx, desc, reinterpret_cast<const uint32_t*>(desc + 12), &value, m.data()));
    ctx->fld_actv = 0;
    return r;
  }
  uint8_t type(char c) { return send(key(CDP_KEY_CHAR, 0, uint8_t(c))); }
};

TEST_F(TimeField, DurationTexts) {
  // Format 38 is hours and minutes, so 360000 s, which is 100 hours, no longer fits two digits and
  // gives underscores. Format 39 shows minutes and seconds below an hour, but 3754 s (1:02:34) as
  // hours and minutes. Bit 0x40 adds a sign, and zero gets a minus in format 38 but a plus in
  // format 40. Format 41 has three hour digits, up to 999:59:59. The formats 37 and 46 lie outside
  // the table.
  struct { uint16_t fmt; int32_t v; const char* text; } cases[] = {
      {38, 5400, "01:30"},         {38, 360000, "__:__"},      {38, 0x7FFFFFFF, "__:__"},
      {39, 754, "12:34"},          {39, 3754, "01:02"},        {38 | 0x40, -1800, "-00:30"},
      {38 | 0x40, 0, "-00:00"},    {38 | 0x40, 5400, "+01:30"}, {40 | 0x40, 0, "+00:00:00"},
      {40 | 0x40, -3600, "-01:00:00"}, {40, 45296, "12:34:56"}, {41, 3599999, "999:59:59"},
      {41, 3600000, "___:__:__"},  {37, 0, "none"},            {46, 0, "none"},
  };
  for (const auto& c : cases) EXPECT_EQ(text(c.fmt, c.v), c.text) << c.fmt << " " << c.v;
}

TEST_F(TimeField, TimesOfDayFollowTheTimeBaseAndDisplay) {
  uint8_t l = 0;
  settings(1, 1);
  // Midnight is 12:00 AM and 46800 s, 13 hours, is 01:00 PM. A value of 86400 is past the last
  // second of a day and gives underscores.
  EXPECT_EQ(text(42, 0, &l), "12:00");
  EXPECT_EQ(l, CDP_TIME_LBL_AM);
  EXPECT_EQ(text(42, 46800, &l), "01:00");
  EXPECT_EQ(l, CDP_TIME_LBL_PM);
  EXPECT_EQ(text(42, 86400, &l), "__:__");
  // Format 43 keeps to 24 hours and UTC whatever the settings say, while bit 0x200 on format 42
  // drops only the label and keeps the 12-hour digits.
  EXPECT_EQ(text(43, 46800, &l), "13:00:00");
  EXPECT_EQ(l, CDP_TIME_LBL_UTC);
  EXPECT_EQ(text(42 | 0x200, 46800, &l), "01:00");
  EXPECT_EQ(l, CDP_TIME_LBL_NONE);
  // The 12-hour display applies to the local time base only; with base 0 the same value is 13:00
  // with the UTC label.
  settings(0, 1);
  EXPECT_EQ(text(42, 46800, &l), "13:00");
  EXPECT_EQ(l, CDP_TIME_LBL_UTC);
  settings(1, 0);
  EXPECT_EQ(text(42, 46800, &l), "13:00");
  EXPECT_EQ(l, CDP_TIME_LBL_LCL);
  // The clock now, in local 12-hour display: the UTC clock plus the offset.
  settings(1, 1, -3600);
  // 14:05:09 less one hour is 13:05:09, shown as 1:05:09 PM with no leading zero. The second
  // clock, 01:10, becomes 00:10 and so 12:10:00 AM.
  clock(14 * 3600 + 5 * 60 + 9);
  EXPECT_EQ(text(44, 0, &l), "1:05:09");
  EXPECT_EQ(l, CDP_TIME_LBL_PM);
  clock(3600 + 600);
  EXPECT_EQ(text(44, 0, &l), "12:10:00");
  EXPECT_EQ(l, CDP_TIME_LBL_AM);
  EXPECT_EQ(text(45, 90000), "__:__");
  settings(0, 0);
  // Format 45 adds its state to the clock and wraps at midnight: 23:00 and 7200 s give 01:00. The
  // state itself is not wrapped, as the 90000 above, more than a day, gave underscores.
  clock(23 * 3600);
  EXPECT_EQ(text(45, 7200), "01:00");
  clock(0, 0);
  EXPECT_EQ(text(44, 0), "__:__:__");
  EXPECT_EQ(text(45, 60), "__:__");
}

TEST_F(TimeField, TypedDigitsFillTheHourThenTheMinutes) {
  // No hour starts with a 7, so the digit becomes 07 and the cursor jumps over the colon to
  // position 3. A 1 may still become 10 to 19, so the cursor waits at position 1 for the next
  // digit.
  EXPECT_EQ(type('7'), CDP_FLD_TAKEN);
  EXPECT_EQ(edit(), "07:00");
  EXPECT_EQ(edit_pos(), 3);
  send(key(CDP_KEY_CLR));
  EXPECT_EQ(edit_pos(), -128);
  EXPECT_EQ(type('1'), CDP_FLD_TAKEN);
  EXPECT_EQ(edit(), "01:00");
  EXPECT_EQ(edit_pos(), 1);
  EXPECT_EQ(type('5'), CDP_FLD_TAKEN);
  EXPECT_EQ(edit(), "15:00");
  EXPECT_EQ(edit_pos(), 3);
  EXPECT_EQ(type('7'), CDP_FLD_TAKEN);  // above the limit of the minutes' tens
  EXPECT_EQ(edit(), "15:00");
  EXPECT_EQ(type('3'), CDP_FLD_TAKEN);
  EXPECT_EQ(type('0'), CDP_FLD_TAKEN);
  EXPECT_EQ(edit(), "15:30");
  EXPECT_EQ(send(key(CDP_KEY_ENT)), CDP_FLD_ENTERED);
  EXPECT_EQ(value, 15 * 3600 + 30 * 60);
  EXPECT_EQ(edit_pos(), -128);
}

TEST_F(TimeField, TwelveHourEntriesCarryTheirAmOrPm) {
  settings(1, 1);
  value = 44100;  // 12:15 PM
  // The first turn only opens the entry with the present value; the time changes from the second
  // turn on.
  EXPECT_EQ(send(key(CDP_KEY_FMS_VAL, 1)), CDP_FLD_ENTRY);
  EXPECT_EQ(edit(), "12:15");
  // The AM/PM mark is kept at index 21 of the edit buffer, apart from the digits; this byte is PM.
  EXPECT_EQ(page->fld_edit[21], '\x95');
  EXPECT_EQ(page->rsvd_c, 2);  // the hour pair
  EXPECT_EQ(send(key(CDP_KEY_ENT)), CDP_FLD_ENTERED);
  EXPECT_EQ(value, 44100);
  EXPECT_EQ(send(key(CDP_KEY_FMS_VAL, 1)), CDP_FLD_ENTRY);
  EXPECT_EQ(type('A'), CDP_FLD_TAKEN);
  EXPECT_EQ(send(key(CDP_KEY_ENT)), CDP_FLD_ENTERED);
  // 12:15 AM is 15 minutes after midnight, so 15 * 60 = 900.
  EXPECT_EQ(value, 900);
  // The hour pair wraps 12 to 1; the cursor reaches the AM/PM position, where the knob toggles.
  EXPECT_EQ(send(key(CDP_KEY_FMS_VAL, 1)), CDP_FLD_ENTRY);
  EXPECT_EQ(send(key(CDP_KEY_FMS_VAL, 1)), CDP_FLD_TAKEN);
  EXPECT_EQ(edit(), "01:15");
  // From the hour pair, two steps lead to the tens and then the ones of the minutes, positions 3
  // and 4. Position 5 is the AM/PM mark and the last one, so a further step is refused.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(send(key(CDP_KEY_FMS_CRSR, 1)), CDP_FLD_TAKEN);
  EXPECT_EQ(edit_pos(), 4);
  EXPECT_EQ(send(key(CDP_KEY_FMS_CRSR, 1)), CDP_FLD_TAKEN);
  EXPECT_EQ(edit_pos(), 5);
  EXPECT_EQ(send(key(CDP_KEY_FMS_CRSR, 1)), CDP_FLD_REFUSED);
  EXPECT_EQ(send(key(CDP_KEY_FMS_VAL, 1)), CDP_FLD_TAKEN);
  EXPECT_EQ(page->fld_edit[21], '\x95');
  EXPECT_EQ(send(key(CDP_KEY_ENT)), CDP_FLD_ENTERED);
  // Wrapping the hour from 12 to 1 left the entry at AM; the knob then made it PM, and 01:15 PM is
  // 13:15.
  EXPECT_EQ(value, 13 * 3600 + 15 * 60);
}

TEST_F(TimeField, KnobsOnDurationsAndSigns) {
  set(38 | 0x40);
  value = -1800;
  EXPECT_EQ(send(key(CDP_KEY_FMS_VAL, 1)), CDP_FLD_ENTRY);
  EXPECT_EQ(edit(), "-00:30");
  EXPECT_EQ(send(key(CDP_KEY_FMS_VAL, 1)), CDP_FLD_TAKEN);  // the sign
  EXPECT_EQ(edit(), "+00:30");
  EXPECT_EQ(send(key(CDP_KEY_FMS_CRSR, 1)), CDP_FLD_TAKEN);
  EXPECT_EQ(page->rsvd_c, 2);
  // The hour pair turns as one number and wraps without changing the minutes or the sign.
  EXPECT_EQ(send(key(CDP_KEY_FMS_VAL, -1)), CDP_FLD_TAKEN);  // 00 back to 23
  EXPECT_EQ(edit(), "+23:30");
  EXPECT_EQ(send(key(CDP_KEY_FMS_CRSR, 1)), CDP_FLD_TAKEN);
  EXPECT_EQ(edit_pos(), 4);
  EXPECT_EQ(send(key(CDP_KEY_FMS_VAL, 3)), CDP_FLD_TAKEN);  // one digit per turn, whatever its detents
  EXPECT_EQ(edit(), "+23:40");
  // This key flips the sign while the cursor stands on the minutes, whereas the knob does so from
  // the sign's own place.
  EXPECT_EQ(send(key(CDP_KEY_SIGN)), CDP_FLD_TAKEN);
  EXPECT_EQ(edit(), "-23:40");
  EXPECT_EQ(send(key(CDP_KEY_ENT)), CDP_FLD_ENTERED);
  EXPECT_EQ(value, -(23 * 3600 + 40 * 60));
  // Unsigned fields take no sign.
  set(38);
  EXPECT_EQ(send(key(CDP_KEY_SIGN)), CDP_FLD_NOT_TAKEN);
  EXPECT_EQ(edit_pos(), -128);
}

TEST_F(TimeField, AFormatOutsideTheTableDrawsNothing) {
  set(46);
  clear_page();
  EXPECT_EQ(send(ev(CDP_FLD_EV_DRAW)), CDP_FLD_NOT_TAKEN);
  EXPECT_EQ(send(key(CDP_KEY_CLR)), CDP_FLD_NOT_TAKEN);
  EXPECT_EQ(count(0, 0, W - 1, H - 1, 0), W * H);
  const uint32_t at = pos_word(100, 40);
  cdp_fld_time_draw_val(ctx, desc, 600, &at);
  EXPECT_EQ(count(0, 0, W - 1, H - 1, 0), W * H);
  set(38);
  cdp_fld_time_draw_val(ctx, desc, 600, &at);
  EXPECT_GT(count(0, 0, W - 1, H - 1, 1), 0);
  clear_page();
  set(42);
  value = 600;
  // A time that is drawn also answers NOT_TAKEN, just like the unknown format above, so the pixels
  // are the only proof of drawing.
  EXPECT_EQ(send(ev(CDP_FLD_EV_DRAW)), CDP_FLD_NOT_TAKEN);
  EXPECT_GT(count(0, 0, W - 1, H - 1, 1), 0);
  EXPECT_EQ(send(ev(CDP_FLD_EV_MEASURE)), CDP_FLD_TAKEN);
  EXPECT_GT(ctx->fld_extent[2], ctx->fld_extent[0]);
}

}  // namespace
