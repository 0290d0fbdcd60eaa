// The numeric value field: its display text by width, decimals and format flags (checked
// against printf rules through python3's % formatting for random values), its box and unit
// symbol, and the entry by typed digits, the knob rings, CLR and ENT.
#include "cdp_fld_num.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

#include "fld_test_fixture.h"
#include "test_tmp_dir.h"

namespace {

cdp_fld_num_desc num(uint16_t fmt, uint8_t width, int8_t dec, uint32_t style = 1 | 2 << 5, int16_t box = 0) {
  cdp_fld_num_desc d{};
  d.type = 70;
  d.style = style;
  d.fmt = fmt;
  d.width = width;
  d.decimals = dec;
  d.box_w = box;
  return d;
}

std::string text_of(const cdp_fld_num_desc& d, double v) {
  char out[32];
  cdp_fld_num_fmt(&d, v, out);
  return out;
}

TEST(NumFormat, DisplayTexts) {
  struct { uint16_t fmt; uint8_t w; int8_t dec; double v; const char* text; } cases[] = {
      {0, 5, 1, 9.9e24, "___._"},
      {0, 3, 2, 9.9e24, "_._"},
      {0, 5, 1, 12345.6, "12346"},
      {0x80, 5, 1, 12345.6, "___._"},
      {0, 5, 1, -0.04, "0.0"},
      {0, 5, 1, -2.25, "-2.2"},
      {0x100, 5, 1, 7.25, "007.2"},
      {0x40, 5, 1, 5, "+5.0"},
      {0x40, 5, 1, 0, "0.0"},           // a zero shows unsigned
      {0, 5, 1, 1e25, "___._"},
      {0, 5, 1, -1e26, "___._"},
      {0, 5, 0, 123456, "_____"},
      {24 | 0x100, 5, 2, 1.2, "__.__"},  // a ratio above 1 is invalid
      {24 | 0x100, 4, 2, 0.78, "M .78"},
      {23, 5, 1, -3.5, "\x01" "3.5"},
      {23, 5, 1, 3.5, "3.5"},
      {0x800, 5, 1, -2, "\xA4" "2.0"},
      {0x800, 5, 1, 2, "\xA3" "2.0"},
      {6, 9, 2, 12345, "1.23e+04"},
      {0, 1, 1, 9.9e24, "_"},           // no room for the point
  };
  for (const auto& c : cases)
    EXPECT_EQ(text_of(num(c.fmt, c.w, c.dec), c.v), std::string(c.text)) << c.v << " fmt " << c.fmt;
  // Wider than the print buffer: underscores as far as the buffer goes.
  EXPECT_EQ(text_of(num(0, 40, 1), 5), std::string(29, '_'));
}

// Random values, widths, decimals and flags 0x40, 0x80, 0x100 against printf rules applied by
// python3 to the same steps: print, drop decimals while too long, trim, unsigned zero, or
// underscores.
TEST(NumFormat, RandomValuesMatchPrintfRules) {
  std::mt19937 rng(31);
  std::uniform_real_distribution<double> mag(-4, 6);
  std::ostringstream in;
  std::vector<std::string> ours;
  for (int i = 0; i < 400; ++i) {
    const uint16_t flags = uint16_t((rng() % 2 ? 0x40 : 0) | (rng() % 2 ? 0x80 : 0) | (rng() % 2 ? 0x100 : 0));
    const uint8_t w = uint8_t(1 + rng() % 12);
    const int8_t dec = int8_t(rng() % 5);
    const float v = float((rng() % 2 ? -1 : 1) * std::pow(10.0, mag(rng)));
    const cdp_fld_num_desc d = num(flags, w, dec);
    ours.push_back(text_of(d, double(v)));
    char line[96];
    snprintf(line, sizeof line, "%.17g %u %d %u\n", double(v), unsigned(w), int(dec), unsigned(flags));
    in << line;
  }
  test_tmp_dir tmp;
  const std::string in_path = tmp.file("num_fmt_in.txt");
  std::ofstream(in_path) << in.str();
  const char* script =
      "import sys\n"
      "for line in open(sys.argv[1]):\n"
      "    v, w, d, f = line.split(); v = float(v); w = int(w); d = int(d); f = int(f)\n"
      "    n = w + (1 if f & 0x40 else 0)\n"
      "    fm = '%' + ('+' if f & 0x40 else '') + ('0' if f & 0x100 else '-') + '*.*f'\n"
      "    t = fm % (w, d, v)\n"
      "    while len(t) > n and not f & 0x80 and d > 0:\n"
      "        d -= 1; t = fm % (w, d, v)\n"
      "    if len(t) > n or len(t) > 29:\n"
      "        t = list('_' * w); dd = w - 2 if w - d <= 1 else d\n"
      "        if d > 0 and 0 <= w - dd - 1 < w: t[w - dd - 1] = '.'\n"
      "        t = ''.join(t)\n"
      "    else:\n"
      "        t = t.rstrip(' ')\n"
      "        if t[:1] in '+-' and t[1:] and all(c in '0.e+' for c in t[1:]): t = t[1:]\n"
      "    print(t)\n";
  const std::string py_path = tmp.file("num_fmt.py");
  std::ofstream(py_path) << script;
  FILE* p = popen(("python3 " + py_path + " " + in_path).c_str(), "r");
  ASSERT_NE(p, nullptr);
  char buf[64];
  size_t i = 0;
  while (fgets(buf, sizeof buf, p) && i < ours.size()) {
    std::string want(buf);
    if (!want.empty() && want.back() == '\n') want.pop_back();
    EXPECT_EQ(ours[i], want) << "case " << i;
    ++i;
  }
  pclose(p);
  EXPECT_EQ(i, ours.size());
}

class NumField : public FieldTest {
 protected:
  float value = 0;
  cdp_fld_num_desc d = num(0, 5, 1);
  fld_list list;
  void SetUp() override {
    FieldTest::SetUp();
    set(d);
  }
  void set(const cdp_fld_num_desc& nd) {
    d = nd;
    page->crsr = 0x80;
    list = fld_list();
    list.add(d, 100, 40).end();
  }
  const uint32_t* pos() const {
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(list.desc(0)) + 16);
  }
  uint8_t send(const fld_msg& m) {
    ctx->fld_actv = 1;
    uint8_t r = static_cast<uint8_t>(cdp_fld_num_evnt(ctx, list.desc(0), pos(), &value, m.data()));
    ctx->fld_actv = 0;
    return r;
  }
  uint8_t type(char c) { return send(key(CDP_KEY_CHAR, 0, uint8_t(c))); }
};

TEST_F(NumField, TypedDigitsShiftInAndEnterStoresInTheStoredUnit) {
  value = 9.9e24f;
  EXPECT_EQ(type('5'), CDP_FLD_ENTRY);
  EXPECT_EQ(edit(), "005.0");
  EXPECT_EQ(edit_pos(), 2);
  EXPECT_EQ(type('7'), CDP_FLD_TAKEN);
  EXPECT_EQ(edit(), "057.0");
  EXPECT_EQ(edit_pos(), 2);
  EXPECT_EQ(type('8'), CDP_FLD_TAKEN);
  EXPECT_EQ(edit(), "578.0");
  EXPECT_EQ(edit_pos(), 4);  // on the decimal
  EXPECT_EQ(type('3'), CDP_FLD_TAKEN);
  EXPECT_EQ(edit(), "578.3");
  EXPECT_EQ(edit_pos(), 4);
  EXPECT_EQ(send(key(CDP_KEY_ENT)), CDP_FLD_ENTERED);
  EXPECT_EQ(edit_pos(), -128);
  // Kind 0 is an altitude: entered in feet, stored in metres.
  EXPECT_FLOAT_EQ(value, 578.3f * 0.3048037f);
  EXPECT_EQ(type('x'), CDP_FLD_NOT_TAKEN);
  EXPECT_EQ(edit_pos(), -128);
  // 5, 7, 8 and ENT: 578.0 feet.
  for (char c : {'5', '7', '8'}) type(c);
  EXPECT_EQ(send(key(CDP_KEY_ENT)), CDP_FLD_ENTERED);
  EXPECT_FLOAT_EQ(value, 578.0f * 0.3048037f);
}

TEST_F(NumField, ClearStartsFromZeroAndCancelsAnEntry) {
  value = 100;
  EXPECT_EQ(send(key(CDP_KEY_ENT)), CDP_FLD_NOT_TAKEN);  // no entry
  EXPECT_EQ(send(key(CDP_KEY_CLR)), CDP_FLD_ENTRY);
  EXPECT_EQ(edit(), "000.0");
  EXPECT_EQ(edit_pos(), 0);
  EXPECT_EQ(type('4'), CDP_FLD_TAKEN);
  EXPECT_EQ(send(key(CDP_KEY_CLR)), CDP_FLD_CANCELLED);
  EXPECT_EQ(edit_pos(), -128);
  EXPECT_EQ(value, 100.0f);
}

TEST_F(NumField, ReadOnlyArrowAndDirectionFieldsTakeNoKey) {
  for (uint16_t fmt : {uint16_t(0x400), uint16_t(0x800), uint16_t(23)}) {
    set(num(fmt, 5, 1));
    for (const auto& m : {key(CDP_KEY_CLR), key(CDP_KEY_FMS_VAL, 1), key(CDP_KEY_CHAR, 0, '5'), key(CDP_KEY_ENT)}) {
      EXPECT_EQ(send(m), CDP_FLD_NOT_TAKEN) << fmt;
      EXPECT_EQ(edit_pos(), -128) << fmt;
    }
  }
  // A width that the print buffer cannot hold takes no key either.
  set(num(16, 40, 1));
  EXPECT_EQ(send(key(CDP_KEY_CLR)), CDP_FLD_NOT_TAKEN);
}

// An edit position left outside the entry (below 0 but not -128, or past its end) is taken back
// into it before a key writes; a field without a value takes no key.
TEST_F(NumField, EditPositionsOutsideTheEntryAreClippedAndAMissingValueTakesNoKey) {
  struct { int8_t pos; const char* text; int after; } cases[] = {{90, "000.7", 4}, {-5, "700.0", 1}, {5, "000.7", 4}};
  for (const auto& c : cases) {
    value = 0;
    ASSERT_EQ(send(key(CDP_KEY_CLR)), CDP_FLD_ENTRY);
    page->crsr = static_cast<uint8_t>(c.pos);
    EXPECT_EQ(type('7'), CDP_FLD_TAKEN) << int(c.pos);
    EXPECT_EQ(edit(), c.text) << int(c.pos);
    EXPECT_EQ(edit_pos(), c.after) << int(c.pos);
    send(key(CDP_KEY_CLR));
  }
  for (const auto& m : {key(CDP_KEY_CLR), key(CDP_KEY_CHAR, 0, '5'), key(CDP_KEY_ENT)}) {
    ctx->fld_actv = 1;
    EXPECT_EQ(cdp_fld_num_evnt(ctx, list.desc(0), pos(), nullptr, m.data()), CDP_FLD_NOT_TAKEN);
    ctx->fld_actv = 0;
    EXPECT_EQ(edit_pos(), -128);
  }
}

TEST_F(NumField, KnobsStepTheDigitAndMoveTheCursorOverThePoint) {
  set(num(16, 5, 1));  // volts: shown as stored
  value = 42.5f;
  EXPECT_EQ(send(key(CDP_KEY_FMS_VAL, 1)), CDP_FLD_ENTRY);
  EXPECT_EQ(edit(), "042.5");
  EXPECT_EQ(edit_pos(), 0);
  struct { uint16_t code; int8_t steps; const char* text; int pos; } steps[] = {
      {CDP_KEY_FMS_VAL, 1, "142.5", 0},  {CDP_KEY_FMS_VAL, -1, "042.5", 0}, {CDP_KEY_FMS_VAL, -1, "942.5", 0},
      {CDP_KEY_FMS_CRSR, 2, "942.5", 2}, {CDP_KEY_FMS_CRSR, 1, "942.5", 4},  // over the point
      {CDP_KEY_FMS_VAL, 1, "942.6", 4},  {CDP_KEY_FMS_CRSR, 5, "942.6", 4},  {CDP_KEY_FMS_CRSR, -1, "942.6", 2},
      {CDP_KEY_FMS_CRSR, -9, "942.6", 0}};
  for (const auto& s : steps) {
    EXPECT_EQ(send(key(s.code, s.steps)), CDP_FLD_TAKEN);
    EXPECT_EQ(edit(), s.text);
    EXPECT_EQ(edit_pos(), s.pos);
  }
  // A kind that may be negative steps through '-' on its first position.
  set(num(15, 5, 1));
  value = 0;
  send(key(CDP_KEY_CLR));
  send(key(CDP_KEY_FMS_VAL, -1));
  EXPECT_EQ(edit(), "-00.0");
  send(key(CDP_KEY_FMS_VAL, 1));
  EXPECT_EQ(edit(), "000.0");
  // Fixed low-order digits are out of the cursor's reach.
  set(num(16 | 1 << 13, 5, 0));
  send(key(CDP_KEY_CLR));
  send(key(CDP_KEY_FMS_CRSR, 9));
  EXPECT_EQ(edit_pos(), 3);
}

TEST_F(NumField, SignsAndNumbersBeyondTheLimit) {
  set(num(15, 5, 1));  // a temperature may be negative
  value = 0;
  EXPECT_EQ(type('7'), CDP_FLD_ENTRY);
  EXPECT_EQ(edit(), "007.0");
  EXPECT_EQ(type('-'), CDP_FLD_TAKEN);
  EXPECT_EQ(edit(), "-07.0");
  EXPECT_EQ(type('-'), CDP_FLD_NOT_TAKEN);  // already negative
  EXPECT_EQ(send(key(CDP_KEY_SIGN)), CDP_FLD_TAKEN);  // +/- types the opposite sign
  EXPECT_EQ(edit(), "007.0");
  EXPECT_EQ(send(key(CDP_KEY_ENT)), CDP_FLD_ENTERED);
  EXPECT_FLOAT_EQ(value, 7.0f);
  // A sign never replaces a digit of the number.
  EXPECT_EQ(type('5'), CDP_FLD_ENTRY);
  EXPECT_EQ(type('7'), CDP_FLD_TAKEN);
  EXPECT_EQ(type('8'), CDP_FLD_TAKEN);
  EXPECT_EQ(type('-'), CDP_FLD_NOT_TAKEN);
  EXPECT_EQ(edit(), "578.0");
  // An accepted number beyond 1e25 becomes the invalid marker, not a converted number.
  set(num(0, 5, 1));
  send(key(CDP_KEY_CLR));
  strcpy(page->fld_edit, "2e25");
  EXPECT_EQ(send(key(CDP_KEY_ENT)), CDP_FLD_ENTERED);
  EXPECT_EQ(value, 9.9e24f);
}

TEST_F(NumField, ScientificEntryKeepsTheExponentAtMost37) {
  set(num(6, 9, 3));  // sign position, digit, point, three decimals, 'e', sign, two digits
  value = 0;
  EXPECT_EQ(send(key(CDP_KEY_CLR)), CDP_FLD_ENTRY);
  EXPECT_EQ(edit(), "00.000e+00");
  EXPECT_EQ(type('E'), CDP_FLD_TAKEN);  // behind the 'e': the exponent's sign
  EXPECT_EQ(edit_pos(), 7);
  EXPECT_EQ(type('-'), CDP_FLD_TAKEN);
  EXPECT_EQ(edit(), "00.000e-00");
  send(key(CDP_KEY_FMS_CRSR, 1));
  EXPECT_EQ(edit_pos(), 8);
  EXPECT_EQ(type('4'), CDP_FLD_NOT_TAKEN);  // 40
  EXPECT_EQ(type('3'), CDP_FLD_TAKEN);
  EXPECT_EQ(type('8'), CDP_FLD_NOT_TAKEN);  // 38
  EXPECT_EQ(type('7'), CDP_FLD_TAKEN);
  EXPECT_EQ(edit(), "00.000e-37");
  // On the tens digit the knob cycles 0..2 when the units digit is 8 or 9, else 0..3.
  send(key(CDP_KEY_FMS_CRSR, -1));
  EXPECT_EQ(send(key(CDP_KEY_FMS_VAL, 1)), CDP_FLD_TAKEN);
  EXPECT_EQ(edit(), "00.000e-07");
  send(key(CDP_KEY_FMS_CRSR, -9));
  EXPECT_EQ(edit_pos(), 0);
  send(key(CDP_KEY_FMS_VAL, 1));
  EXPECT_EQ(edit(), "-0.000e-07");
}

TEST_F(NumField, BoxAndUnitSymbolOfTheMeasure) {
  value = 1000;  // metres: 3280.8 feet, the feet glyph
  const cdp_fld_font_slot* s = cdp_fld_get_font(d.style);
  const int32_t sp = cdp_fld_fnt_spacing(s->font2), sym = GFX_text_width(s->font2, "\x80", 0);
  const int32_t box = 4 * sp + 5 * s->digit_w;
  EXPECT_EQ(send(ev(CDP_FLD_EV_MEASURE)), CDP_FLD_TAKEN);
  EXPECT_EQ(ctx->fld_extent[0], 99);
  EXPECT_EQ(ctx->fld_extent[2], 100 + box + sym + sp);
  // Without a unit symbol the box alone.
  set(num(0x200, 5, 1));
  send(ev(CDP_FLD_EV_MEASURE));
  EXPECT_EQ(ctx->fld_extent[2], 100 + box);
  // Fixed decimals count the point instead of a digit.
  set(num(0x280, 5, 1));
  send(ev(CDP_FLD_EV_MEASURE));
  EXPECT_EQ(ctx->fld_extent[2], 100 + box - s->digit_w + s->dot_w);
  // Events outside draw to update are not taken, and draw answers 1.
  EXPECT_EQ(send(ev(0x8019)), CDP_FLD_NOT_TAKEN);
  EXPECT_EQ(send(ev(CDP_FLD_EV_DRAW)), CDP_FLD_NOT_TAKEN);
  EXPECT_GT(count(90, 20, 200, 50, 1), 0);
}

// A number that ends at its place has its unit before that place, inside what it draws: the
// measure covers the drawn box and unit (but for the unit's last margin column) and ends at the
// place.
TEST_F(NumField, AnEndAlignedMeasureCoversWhatItDrawsAndEndsAtItsPlace) {
  value = 1000;
  set(num(0, 5, 1, 1 | 2 << 5 | CDP_ALIGN_END << CDP_STYLE_ALIGN_SHIFT));
  send(ev(CDP_FLD_EV_DRAW));
  int lo = W, hi = -1;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      if (px(x, y) != 0) {
        lo = std::min(lo, x);
        hi = std::max(hi, x);
      }
  ASSERT_GE(hi, 0) << "nothing drawn";
  send(ev(CDP_FLD_EV_MEASURE));
  EXPECT_LE(ctx->fld_extent[0], lo);
  EXPECT_GE(ctx->fld_extent[2], hi - 1) << "the unit's margin column";
  EXPECT_EQ(ctx->fld_extent[2], 101);
}

}  // namespace
