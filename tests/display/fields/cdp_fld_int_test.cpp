// The integer and decimal entry fields: their display texts, the calculator-style entry of typed
// digits, CLR and ENT, the knob stepping a ranged value with wrap, headings typed as 0 or 360,
// and the decimal field entered in feet and stored in metres.
#include "cdp_fld_int.h"

#include "fld_test_fixture.h"

namespace {

cdp_fld_int_desc int_desc(uint16_t fmt, uint8_t width, uint8_t type = 71) {
  cdp_fld_int_desc d{};
  d.type = type;
  d.style = 1 | 2 << 5;
  d.fmt = fmt;
  d.width = width;
  return d;
}

std::string int_text(uint16_t fmt, uint8_t width, int32_t v) {
  const cdp_fld_int_desc d = int_desc(fmt, width);
  char out[CDP_FLD_EDIT_SIZE];
  cdp_fld_int_fmt(&d, v, out);
  return out;
}

TEST(IntFormat, DisplayTexts) {
  struct { uint16_t fmt; uint8_t w; int32_t v; std::string text; } cases[] = {
      {16, 3, 1234, "___"},       {16, 3, 0x7FFFFFFF, "___"},       {0x107, 8, 0x7FFFFFFF, "7FFFFFFF"},
      {0x107, 4, 0xAB, "00AB"},   {16 | 0x100, 4, 42, "0042"},       {16, 4, 42, "42"},
      {16 | 0x40, 4, 42, "+42"},  {16 | 0x40 | 0x100, 4, -7, "-007"}, {16, 200, 0x7FFFFFFF, std::string(50, '_')},  // limited to the edit buffer
      // Unsigned: the 32 bits as they stand, no value taken for invalid.
      {16 | 0x800 | 0x100, 10, int32_t(0xFFFFFFFFu), "4294967295"}, {16 | 0x800 | 0x100, 10, 0x7FFFFFFF, "2147483647"},
      {16 | 0x800 | 0x100, 10, 42, "0000000042"}, {16 | 0x800 | 0x40, 10, int32_t(0x80000000u), "2147483648"},
  };
  for (const auto& c : cases) EXPECT_EQ(int_text(c.fmt, c.w, c.v), c.text) << c.v << " fmt " << c.fmt;
}

class IntField : public FieldTest {
 protected:
  std::vector<uint8_t> desc;
  int32_t ival = 0;
  float fval = 0;
  void* state = &ival;
  template <class D>
  void set(const D& d, void* st) {
    desc.assign(reinterpret_cast<const uint8_t*>(&d), reinterpret_cast<const uint8_t*>(&d) + sizeof d);
    desc.resize(sizeof d + 4, 0);
    state = st;
    page->crsr = 0x80;
    page->rsvd_c = 1;
  }
  uint8_t send(const fld_msg& m) {
    const uint32_t* p = reinterpret_cast<const uint32_t*>(desc.data() + desc.size() - 4);
    const cdp_fld_type_ent* slot = cdp_fld_type_get(desc[0]);
    ctx->fld_actv = 1;
    const uint8_t r = static_cast<uint8_t>(slot->handler(ctx, desc.data(), p, state, m.data()));
    ctx->fld_actv = 0;
    return r;
  }
  uint8_t type(char c) { return send(key(CDP_KEY_CHAR, 0, uint8_t(c))); }
  uint8_t knob(int8_t s) { return send(key(CDP_KEY_FMS_VAL, s)); }
};

cdp_fld_int_rng_desc rng_desc(uint16_t fmt, int32_t lo, int32_t hi, uint16_t step, uint8_t wrap) {
  cdp_fld_int_rng_desc d{};
  d.base = int_desc(fmt, 3, 82);
  d.min = lo;
  d.max = hi;
  d.step = step;
  d.wrap = wrap;
  return d;
}

TEST_F(IntField, TypedDigitsEnterFromTheRightAndClearStartsFromZeros) {
  set(int_desc(16, 4), &ival);
  ival = 0x7FFFFFFF;
  const char* shown[] = {"0005", "0050", "0502"};
  const char typed[] = {'5', '0', '2'};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(type(typed[i]), CDP_FLD_TAKEN);
    EXPECT_EQ(edit(), shown[i]);
    EXPECT_EQ(edit_pos(), 3);
  }
  EXPECT_EQ(send(key(CDP_KEY_ENT)), CDP_FLD_ENTERED);
  EXPECT_EQ(ival, 502);
  EXPECT_EQ(edit_pos(), -128);
  // CLR on 12 opens an entry of zeros; CLR in the entry cancels it and keeps the value.
  ival = 12;
  EXPECT_EQ(send(key(CDP_KEY_CLR)), CDP_FLD_ENTRY);
  EXPECT_EQ(edit(), "0000");
  EXPECT_EQ(send(key(CDP_KEY_CLR)), CDP_FLD_CANCELLED);
  EXPECT_EQ(ival, 12);
  ival = 0;
  EXPECT_EQ(send(key(CDP_KEY_CLR)), CDP_FLD_NOT_TAKEN);
  EXPECT_EQ(edit_pos(), -128);
  // Signs only for kinds that may be negative; knob steps cycle the digit.
  EXPECT_EQ(send(key(CDP_KEY_SIGN)), CDP_FLD_NOT_TAKEN);
  set(int_desc(0, 4), &ival);
  EXPECT_EQ(send(key(CDP_KEY_SIGN)), CDP_FLD_TAKEN);
  EXPECT_EQ(edit(), "-000");
  EXPECT_EQ(type('7'), CDP_FLD_TAKEN);
  EXPECT_EQ(type('1'), CDP_FLD_TAKEN);
  EXPECT_EQ(edit(), "-071");
  EXPECT_EQ(knob(-1), CDP_FLD_TAKEN);
  EXPECT_EQ(edit(), "-070");
  EXPECT_EQ(knob(0), CDP_FLD_NOT_TAKEN);
  EXPECT_EQ(send(key(CDP_KEY_ENT)), CDP_FLD_ENTERED);
  EXPECT_EQ(ival, -70);
  // A sign never takes the place of a leading digit.
  ival = 1234;
  EXPECT_EQ(knob(1), CDP_FLD_ENTRY);
  EXPECT_EQ(edit(), "1234");
  EXPECT_EQ(type('-'), CDP_FLD_NOT_TAKEN);
  EXPECT_EQ(edit(), "1234");
  // Read-only fields take no key.
  for (uint16_t fmt : {uint16_t(0x400), uint16_t(23)}) {
    set(int_desc(fmt, 4), &ival);
    EXPECT_EQ(type('5'), CDP_FLD_NOT_TAKEN);
    EXPECT_EQ(edit_pos(), -128);
  }
}

TEST_F(IntField, RangedKnobWrapsAndHeadingsTakeTheFieldsForm) {
  // Kind 32 is a course: its unit symbol is the degree sign.
  set(rng_desc(32 | 0x100, 1, 360, 1, 1), &ival);
  struct { int32_t from; int8_t s; int32_t to; } steps[] = {{360, 1, 1}, {1, -1, 360}, {359, 3, 2}, {100, 5, 105}};
  for (const auto& c : steps) {
    ival = c.from;
    EXPECT_EQ(knob(c.s), CDP_FLD_ENTERED);
    EXPECT_EQ(ival, c.to) << c.from << " " << int(c.s);
  }
  struct { int32_t lo, hi; const char* typed; int32_t stored; } entries[] = {
      {1, 360, "0", 360}, {1, 360, "360", 360}, {1, 360, "400", 360}, {0, 359, "360", 0}, {0, 359, "0", 0}};
  for (const auto& c : entries) {
    set(rng_desc(32 | 0x100, c.lo, c.hi, 1, 1), &ival);
    ival = 50;
    for (const char* p = c.typed; *p; ++p) EXPECT_EQ(type(*p), CDP_FLD_TAKEN);
    EXPECT_EQ(send(key(CDP_KEY_ENT)), CDP_FLD_ENTERED);
    EXPECT_EQ(ival, c.stored) << c.typed << " in " << c.lo << ".." << c.hi;
  }
  // Without wrap the knob stops at the ends.
  set(rng_desc(16, 1, 99, 1, 0), &ival);
  ival = 97;
  EXPECT_EQ(knob(5), CDP_FLD_ENTERED);
  EXPECT_EQ(ival, 99);
}

TEST_F(IntField, RangedStepsNotAboveZeroStepByOneAndAnEmptyRangeRefusesTheKnob) {
  set(rng_desc(16, 0, 100, 0, 0), &ival);
  ival = 37;
  EXPECT_EQ(knob(2), CDP_FLD_ENTERED);
  EXPECT_EQ(ival, 39);  // not rounded to 0
  set(rng_desc(16, 10, 5, 1, 1), &ival);
  ival = 7;
  EXPECT_EQ(knob(1), CDP_FLD_NOT_TAKEN);
  EXPECT_EQ(ival, 7);
}

cdp_fld_flt_rng_desc flt_desc() {
  cdp_fld_flt_rng_desc d{};
  d.base = int_desc(0, 5, 81);  // kind 0: altitude, shown in feet, stored in metres
  d.base.decimals = 0;
  d.min = 61.0f;
  d.max = 457.2f;
  d.step = 100;
  return d;
}

TEST_F(IntField, DecimalFieldStepsAndEntersInTheDisplayUnit) {
  set(flt_desc(), &fval);
  fval = 200 * 0.3048037f;
  EXPECT_EQ(knob(1), CDP_FLD_ENTERED);
  EXPECT_NEAR(fval, 91.44f, 0.01f);
  for (char c : {'1', '4', '9', '0'}) EXPECT_EQ(type(c), CDP_FLD_TAKEN);
  EXPECT_EQ(edit(), "01490");
  EXPECT_EQ(send(key(CDP_KEY_ENT)), CDP_FLD_ENTERED);
  EXPECT_NEAR(fval, 1500 * 0.3048037f, 0.01f);
  // A step of 0 steps by one unit instead of rounding to 0.
  cdp_fld_flt_rng_desc d = flt_desc();
  d.step = 0;
  set(d, &fval);
  fval = 300 * 0.3048037f;
  EXPECT_EQ(knob(1), CDP_FLD_ENTERED);
  EXPECT_NEAR(fval / 0.3048037f, 301, 0.01);
}

TEST_F(IntField, TheLargeKnobNeverStopsOnThePoint) {
  cdp_fld_flt_rng_desc d = flt_desc();
  d.base.fmt = 16;  // volts, shown as stored
  d.base.decimals = 1;
  d.min = 0;
  d.max = 999;
  d.step = 0.1f;
  set(d, &fval);
  fval = 42.5f;
  EXPECT_EQ(type('7'), CDP_FLD_TAKEN);
  EXPECT_EQ(edit(), "007.0");
  for (int8_t s : {1, 1, -1, -1, -1, -1, 2, 1}) {
    EXPECT_EQ(send(key(CDP_KEY_FMS_CRSR, s)), CDP_FLD_TAKEN);
    EXPECT_NE(edit_pos(), 3) << int(s);
  }
  EXPECT_EQ(edit_pos(), 4);
  EXPECT_EQ(type('6'), CDP_FLD_TAKEN);
  EXPECT_EQ(send(key(CDP_KEY_ENT)), CDP_FLD_ENTERED);
  EXPECT_FLOAT_EQ(fval, 7.6f);
}

// Widths beyond the edit buffer are held to its 50 characters, in entry as in display.
TEST_F(IntField, WideFieldsKeepWithinTheEditBuffer) {
  set(int_desc(16, 200), &ival);
  ival = 7;
  EXPECT_EQ(type('3'), CDP_FLD_TAKEN);
  EXPECT_EQ(edit(), std::string(49, '0') + "3");
  EXPECT_EQ(edit_pos(), 49);
  EXPECT_EQ(send(key(CDP_KEY_FMS_CRSR, 100)), CDP_FLD_TAKEN);
  EXPECT_EQ(edit_pos(), 49);
  EXPECT_EQ(send(key(CDP_KEY_ENT)), CDP_FLD_ENTERED);
  EXPECT_EQ(ival, 3);
  // Twenty nines shift in as text; the number is held short of the invalid marker.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(type('9'), CDP_FLD_TAKEN);
  EXPECT_EQ(edit(), std::string(30, '0') + std::string(20, '9'));
  EXPECT_EQ(send(key(CDP_KEY_ENT)), CDP_FLD_ENTERED);
  EXPECT_EQ(ival, 0x7FFFFFFE);
  cdp_fld_flt_rng_desc d = flt_desc();
  d.base.fmt = 16;
  d.base.width = 255;
  d.base.decimals = 100;
  d.min = 0;
  d.max = 100;
  d.step = 0;
  set(d, &fval);
  fval = 1;
  EXPECT_EQ(type('4'), CDP_FLD_TAKEN);
  EXPECT_EQ(edit().size(), 50u);
  EXPECT_EQ(send(key(CDP_KEY_ENT)), CDP_FLD_ENTERED);
  EXPECT_FLOAT_EQ(fval, 4);
  EXPECT_EQ(send(ev(CDP_FLD_EV_DRAW)), CDP_FLD_NOT_TAKEN);
}

TEST_F(IntField, DrawsTheValueAndMeasuresItsBox) {
  set(int_desc(16 | 0x100, 4), &ival);
  ival = 42;
  clear_page();
  EXPECT_EQ(send(ev(CDP_FLD_EV_DRAW)), CDP_FLD_NOT_TAKEN);
  EXPECT_GT(count(0, 0, W - 1, H - 1, 1), 0);
  EXPECT_EQ(send(ev(CDP_FLD_EV_MEASURE)), CDP_FLD_TAKEN);
  EXPECT_GT(ctx->fld_extent[2], ctx->fld_extent[0]);
}

}  // namespace
