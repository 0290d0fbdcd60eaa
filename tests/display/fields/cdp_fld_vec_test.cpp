// The vector-drawn fields: the value field's texts by value kind and unit (against python3's
// printf formatting of the row formats), the air temperature, the time value, the window frame,
// line and box geometry, the field text box's colours and measure, and the events they ignore.
#include "cdp_fld_vec.h"

#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cdp_cnvt.h"
#include "fld_test_fixture.h"
#include "gauge_test_util.h"

namespace {

constexpr uint32_t BLACK = 0xff000000, WHITE = 0xffffffff;
// The glyph that follows a distance in nautical miles; a one-character string so that it can be
// appended to the expected texts.
const std::string NM = "\x88";

// A display value printed by the format record of a kind in a unit.
std::string fmt(uint32_t kind, uint8_t unit, float v, uint8_t inv_width = 0) {
  // A kind without a record gives a marker text, so that a missing record shows up in the same
  // string comparison as a wrong format. The value is taken as already converted to the unit.
  cdp_fld_val_desc d;
  if (!cdp_fld_val_kind_desc(kind, unit, &d)) return "<no record>";
  char out[CDP_FLD_VAL_TXT_SIZE];
  const cdp_fld_val_rec rec{v, &d, out, inv_width, sizeof out};
  cdp_fld_fmt_val(&rec);
  return out;
}

std::string run(const std::string& cmd) {
  std::string out;
  // A command that cannot be started gives an empty string; the caller notices it as missing
  // lines.
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

// The recorded GDI calls are cleared after the base set-up, so that the primitives a test reads
// are those of its own events. Tests that send several events clear them again in between.
class VecField : public FieldTest {
 protected:
  void SetUp() override {
    FieldTest::SetUp();
    gt::mark_glyphs();
    kf::clear_gdi_calls();
  }
  // Finds the handler through the type table from the first word of the descriptor, as each
  // descriptor sent here begins with its type. The position goes over as two 16-bit halves, x
  // first, read as one word.
  uint32_t send(const void* desc, void* state, uint16_t op, int16_t x = 100, int16_t y = 50) {
    const int16_t pos[2] = {x, y};
    fld_msg m = ev(op);
    const cdp_fld_type_ent* e = cdp_fld_type_get(*static_cast<const uint32_t*>(desc));
    EXPECT_NE(e->handler, nullptr);
    return e->handler(ctx, desc, reinterpret_cast<const uint32_t*>(pos), state, m.data());
  }
  // The corners that a box of the last begin/end blocks spans.
  static std::vector<float> span(const gt::prim& p) {
    // The start values lie far outside the page, so the first vertex replaces all four. A
    // primitive without vertices would return them unchanged.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const auto& v : p.v) x0 = std::min(x0, v.x), y0 = std::min(y0, v.y), x1 = std::max(x1, v.x), y1 = std::max(y1, v.y);
    return {x0, y0, x1, y1};
  }
};

// ---- value texts ----

TEST(ValueFormat, DistancesChangeTheirDecimalsWithTheMagnitude) {
  // 9.99 sits on the bound where two decimals give way to one, hence "10.0". The formats are at
  // least four wide, which puts the blank before 100 but none before -100. Beyond 9999 either way
  // the invalid text appears, still followed by the unit glyph.
  const struct {
    float v;
    const char* text;
  } cases[] = {{0.0f, "0.00"},   {0.5f, "0.50"},   {5.55f, "5.55"},   {9.99f, "10.0"},
               {50.0f, "50.0"},  {100.0f, " 100"}, {-50.0f, "-50.0"}, {-100.0f, "-100"},
               {10000.0f, "_.__"}, {-10000.0f, "_.__"}, {9.9e24f, "_.__"}};
  for (const auto& c : cases) {
    EXPECT_EQ(fmt(0, CDP_UNIT_NM, c.v), c.text + NM) << c.v;
    // The digits are the same in kilometres as in nautical miles, because the formatter adds a
    // glyph but converts nothing.
    EXPECT_EQ(fmt(0, CDP_UNIT_KM, c.v), c.text + std::string("\x82")) << c.v;
  }
}

TEST(ValueFormat, RowsAgreeWithPrintfOfTheRowFormatsAroundEveryBound) {
  // The row rule carried out by python3's % formatting with the single-precision bounds.
  std::mt19937 rng(4711);
  std::vector<float> values;
  const float bounds[] = {-9999.0f, -100.0f, -10.0f, 0.0f, 9.99f, 99.9f, 9999.0f};
  for (float b : bounds)
    for (int i = 0; i < 40; ++i) {
      // The offset grows with the bound: up to 0.02 around 0 and 9.99, about 1 around -100 and 2
      // around 9999. Both sides of a bound are reached without straying far from it.
      std::uniform_real_distribution<float> near(-0.02f, 0.02f);
      float v = b + near(rng) * std::max(1.0f, std::fabs(b) * 0.01f);
      // The first two values of a bound are its nearest single-precision neighbours below and
      // above, where a wrong comparison would show first.
      values.push_back(i < 2 ? std::nextafter(b, i ? 1e9f : -1e9f) : v);
    }
  // Row i is the last one whose bound is not above the value. The value is printed first; if that
  // text reads back as the bound itself, row i's format stays, otherwise the next row's is used.
  // So 99.9 reads back as 99.9 and keeps one decimal, while 100 moves on to "%4.0f" and prints "
  // 100". The bounds are rounded to single precision, since 99.9 as a double is a slightly
  // different number.
  std::ostringstream script;
  script << "import struct\n"
            "f32=lambda x: struct.unpack('f', struct.pack('f', x))[0]\n"
            "lo=[f32(x) for x in (-9999,-100,-10,0,9.99,99.9,9999)]\n"
            "fm=['%4.0f','%4.0f','%4.1f','%4.2f','%4.2f','%4.1f','%4.0f']\n"
            "def t(v):\n"
            "  if v < lo[0] or v >= lo[-1]: return '_.__'\n"
            "  i = max(k for k in range(6) if v >= lo[k])\n"
            "  f = fm[i+1] if v < 0 else fm[i]\n"
            "  d = int(f.split('.')[1][0])\n"
            "  s = f % v\n"
            "  same = int(float(s) * 10**d) == int(lo[i] * 10**d)\n"
            "  s = (fm[i] if same else fm[i+1]) % v\n"
            "  return '0' if s == '-0' else s\n"
            "for v in [";
  char b[40];
  for (float v : values) {
    // Nine significant digits are enough to bring back the same single-precision value, so both
    // sides format the same number. The comma left after the last value is valid in a Python list.
    snprintf(b, sizeof b, "%.9g,", double(v));
    script << b;
  }
  script << "]: print(t(f32(v)))\n";
  // The script is passed to the shell between double quotes, so its own strings must keep to
  // single quotes.
  std::istringstream want(run("python3 -c \"" + script.str() + "\""));
  std::string line;
  size_t n = 0;
  for (float v : values) {
    // Stops at the first missing line, because without python3 every later comparison would fail
    // as well.
    ASSERT_TRUE(std::getline(want, line)) << "python3 gave " << n << " lines";
    EXPECT_EQ(fmt(0, CDP_UNIT_NM, v), line + NM) << "value " << v;
    ++n;
  }
}

TEST(ValueFormat, KindsPrintTheirFormatInvalidTextAndUnitGlyph) {
  // Some cases rest on rounding: -0.3 without decimals must lose its sign and print "0", not "-0",
  // and 45.25, exactly halfway, goes to the even digit, "45.2". Hourly flows carry two glyphs, one
  // for the volume and one for the hour.
  const struct {
    uint32_t kind;
    uint8_t unit;
    float v;
    const char* text;
  } cases[] = {
      {5, CDP_UNIT_NONE, -0.3f, "0"},
      {5, CDP_UNIT_NONE, 9.9e24f, "____"},
      {7, CDP_UNIT_PCT, 42.4f, "42%"},
      {11, CDP_UNIT_BAR, 3.0f, "3"},
      {11, CDP_UNIT_PSI, 30.0f, "30\x96"},
      {12, CDP_UNIT_BAR, 9.9e24f, "__._"},
      {12, CDP_UNIT_PSI, 9.9e24f, "_._\x96"},
      {14, CDP_UNIT_DEG_F, 180.0f, "180\x90"},
      {15, CDP_UNIT_DEG_C, 9.9e24f, "__._\x8F"},
      {19, CDP_UNIT_AMP, 4.0f, "+4A"},
      {21, CDP_UNIT_FT, 1500.0f, "1500\x80"},
      {21, CDP_UNIT_M, 457.0f, "457\x87"},
      {22, CDP_UNIT_FPM, 700.0f, "700\xA0"},
      {22, CDP_UNIT_MPM, 200.0f, "200\xA1"},
      {23, CDP_UNIT_GAL, 9.9e24f, "___\xA5"},
      {25, CDP_UNIT_GPH, 12.0f, "12\xA5\x8B"},
      {26, CDP_UNIT_LTR_HR, 45.25f, "45.2\xA6\x8B"},
      {27, CDP_UNIT_NONE, 3.0f, "3\xB2"},
      {32, CDP_UNIT_NONE, 12.5f, "0012.5"},
      {34, CDP_UNIT_KT, 120.0f, "120\x83"},
  };
  for (const auto& c : cases) EXPECT_EQ(fmt(c.kind, c.unit, c.v), c.text) << "kind " << c.kind;
  // Kinds 2 and 3 and kinds beyond 35 have no record; the underscore count replaces the text.
  EXPECT_EQ(fmt(2, CDP_UNIT_NONE, 1.0f), "<no record>");
  EXPECT_EQ(fmt(36, CDP_UNIT_NONE, 1.0f), "<no record>");
  // A width of 6 overrides the four underscores this kind shows by default.
  EXPECT_EQ(fmt(5, CDP_UNIT_NONE, 9.9e24f, 6), "______");
}

TEST(ValueFormat, TheKindFormatTableHasOneFormatPerKind) {
  // Kind 0 has a record but no single format here, since its decimals change with the magnitude;
  // kinds 2 and 3 have neither.
  EXPECT_EQ(cdp_fld_val_kind_fmt(0), nullptr);
  EXPECT_EQ(cdp_fld_val_kind_fmt(2), nullptr);
  EXPECT_EQ(cdp_fld_val_kind_fmt(3), nullptr);
  EXPECT_EQ(cdp_fld_val_kind_fmt(36), nullptr);
  EXPECT_STREQ(cdp_fld_val_kind_fmt(13), "%.2f");
  EXPECT_STREQ(cdp_fld_val_kind_fmt(19), "%+.0f");
  EXPECT_STREQ(cdp_fld_val_kind_fmt(32), "%06.1f");
  EXPECT_STREQ(cdp_fld_val_kind_fmt(29), "%.1f");
  EXPECT_STREQ(cdp_fld_val_kind_fmt(35), "%.0f");
}

// ---- the value field ----

TEST_F(VecField, ValueFieldConvertsDrawsAndMeasuresItsText) {
  const uint32_t desc = 20;
  cdp_fld_val_state s{};
  s.kind = 0;
  s.value = 1851.989f * 5.55f;  // metres: 5.55 NM in the default unit
  // The anchor 0.5, 1.0 puts the position at the bottom centre of the text. The measure below
  // therefore lies on both sides of x 100 and ends at 52, two pixels of border under y 50.
  s.txt = {WHITE, BLACK, 20.0f, 0.0f, 2, 0.5f, 1.0f};
  EXPECT_EQ(send(&desc, &s, CDP_FLD_EV_DRAW), CDP_FLD_TAKEN);
  EXPECT_EQ(std::string(s.text), "5.55" + NM);
  EXPECT_EQ(gt::last_text(), "5.55" + NM);
  // A unit text of the state stands where the glyph was; one longer than 12 is cut.
  s.unit_txt = "KNOTS";
  EXPECT_EQ(send(&desc, &s, CDP_FLD_EV_UPDATE), CDP_FLD_TAKEN);
  EXPECT_EQ(std::string(s.text), "5.55KNOTS");
  // 17 letters, of which the first twelve, up to L, follow the number.
  s.unit_txt = "ABCDEFGHIJKLMNOPQ";
  send(&desc, &s, CDP_FLD_EV_DRAW);
  EXPECT_EQ(std::string(s.text), "5.55ABCDEFGHIJKL");
  // Non-finite values and values of 1e25 and more show the invalid text.
  s.unit_txt = nullptr;
  for (float bad : {NAN, INFINITY, -INFINITY, 2e25f}) {
    s.value = bad;
    send(&desc, &s, CDP_FLD_EV_DRAW);
    EXPECT_EQ(std::string(s.text), "_.__" + NM) << bad;
  }
  // Measure draws nothing and sets the field extent.
  kf::clear_gdi_calls();
  EXPECT_EQ(send(&desc, &s, CDP_FLD_EV_MEASURE), CDP_FLD_TAKEN);
  EXPECT_TRUE(gt::prims().empty());
  EXPECT_LT(ctx->fld_extent[0], 100);
  EXPECT_GT(ctx->fld_extent[2], 100);
  EXPECT_EQ(ctx->fld_extent[3], 52);
  // A kind without a record, keys and other events are not taken and draw nothing.
  s.kind = 3;
  EXPECT_EQ(send(&desc, &s, CDP_FLD_EV_DRAW), CDP_FLD_NOT_TAKEN);
  s.kind = 0;
  EXPECT_EQ(send(&desc, &s, CDP_FLD_EV_KEY), CDP_FLD_NOT_TAKEN);
  EXPECT_EQ(send(&desc, &s, CDP_FLD_EV_BLINK_ON), CDP_FLD_NOT_TAKEN);
  // The calls were last cleared before the measure, so this covers the measure, the kind without a
  // record, the key and the blink event together.
  EXPECT_TRUE(gt::prims().empty());
}

TEST_F(VecField, TheTextBoxExchangesItsColoursOnlyAtTheLitCursorOfAFieldNotBeingEdited) {
  const cdp_fld_vtxt_desc d{31, WHITE, BLACK, 20.0f, 0.0f, 2, 0.0f, 0.0f};
  char text[] = "A0";
  // The second row differs from the first only in editing: a lit cursor alone is not enough while
  // the field is being edited.
  const struct {
    uint8_t focus, lit;
    bool editing, exchanged;
  } cases[] = {{1, 1, false, true}, {1, 1, true, false}, {1, 0, false, false}, {0, 1, false, false}};
  for (const auto& c : cases) {
    kf::clear_gdi_calls();
    ctx->fld_actv = c.focus;
    ctx->focus_val = c.lit;
    // Position 0 is a valid edit position, so the state of not editing needs its own value,
    // CDP_FLD_NOT_EDITING, and cannot be expressed by zero.
    cdp_fld_set_edit_pos(ctx, c.editing ? 0 : CDP_FLD_NOT_EDITING);
    EXPECT_EQ(send(&d, text, CDP_FLD_EV_DRAW), CDP_FLD_TAKEN);
    const auto p = gt::prims();
    ASSERT_FALSE(p.empty());
    // The box is drawn before its text, so the first primitive carries the background: BLACK
    // normally, WHITE when exchanged.
    EXPECT_EQ(p[0].v[0].colour, int64_t{c.exchanged ? WHITE : BLACK}) << int(c.focus) << int(c.lit) << c.editing;
    EXPECT_EQ(gt::last_text(), "A0");
  }
}

TEST_F(VecField, TextsByPointerAndByIdDrawAndMeasure) {
  // Both types share one descriptor layout and differ in the state: type 31 gets the characters
  // themselves, type 32 a pointer to a 16-bit text id.
  const cdp_fld_vtxt_desc ptr{31, WHITE, BLACK, 20.0f, 0.0f, 2, 0.0f, 0.0f};
  const cdp_fld_vtxt_desc id{32, WHITE, BLACK, 20.0f, 0.0f, 2, 0.0f, 0.0f};
  char text[] = "AB";
  EXPECT_EQ(send(&ptr, text, CDP_FLD_EV_DRAW), CDP_FLD_TAKEN);
  EXPECT_EQ(gt::last_text(), "AB");
  uint16_t oat = 2991;
  EXPECT_EQ(send(&id, &oat, CDP_FLD_EV_DRAW), CDP_FLD_TAKEN);
  EXPECT_EQ(gt::last_text(), "OAT");
  // "AB" at font 2, size 20: 40 wide, its box 2 pixels around from the snapped x 100.5.
  kf::clear_gdi_calls();
  EXPECT_EQ(send(&ptr, text, CDP_FLD_EV_MEASURE), CDP_FLD_TAKEN);
  EXPECT_TRUE(kf::gdi_calls().empty());
  // The box runs from 100.5 - 2 = 98.5 to 100.5 + 40 + 2 = 142.5 and is widened to whole pixels,
  // 98 to 143. Vertically it is 50 - 2 = 48 to 50 + 20 + 2 = 72.
  EXPECT_EQ(ctx->fld_extent[0], 98);
  EXPECT_EQ(ctx->fld_extent[1], 48);
  EXPECT_EQ(ctx->fld_extent[2], 143);
  EXPECT_EQ(ctx->fld_extent[3], 72);
  EXPECT_EQ(send(&ptr, text, CDP_FLD_EV_KEY), CDP_FLD_NOT_TAKEN);
}

// ---- air temperature and time ----

TEST_F(VecField, AirTemperatureInEitherUnitOrItsLabelledBox) {
  // The two descriptors differ only in the unit, 1 for Fahrenheit and 2 for Celsius. The box spans
  // x 10 to 70 and is what the failure cases look for.
  const cdp_fld_air_temp_desc f{30, 10, 20, 60, 30, 0.0f, 0.0f, 1, {}};
  const cdp_fld_air_temp_desc c{30, 10, 20, 60, 30, 0.0f, 0.0f, 2, {}};
  // Values are given in Celsius: 5 * 1.8 is 9 for the deviation, while 15 * 1.8 + 32 is 59 for a
  // temperature. -56.5 lies halfway and rounds to the even -56.
  const struct {
    const cdp_fld_air_temp_desc* d;
    cdp_fld_air_temp_state s;
    const char* text;
  } cases[] = {
      {&f, {1, 3, 5.0f}, "+9\x90"},      // a deviation: no 32-degree offset, signed
      {&f, {1, 0, 15.0f}, "59\x90"},
      {&c, {1, 4, -56.5f}, "-56\x8F"},
      {&c, {1, 3, -2.0f}, "-2\x8F"},
  };
  for (const auto& k : cases) {
    kf::clear_gdi_calls();
    // Reset for each case, so that the 2 expected below must come from this draw and not from an
    // earlier one.
    ctx->redraw = 0;
    // The handler draws the text and still answers not taken; the return value does not tell
    // whether anything was drawn.
    EXPECT_EQ(send(k.d, const_cast<cdp_fld_air_temp_state*>(&k.s), CDP_FLD_EV_DRAW), CDP_FLD_NOT_TAKEN);
    EXPECT_EQ(gt::last_text(), k.text);
    EXPECT_EQ(ctx->redraw, 2);
  }
  // 1000 degrees, or an invalid value: the failure box at the descriptor's box and its label.
  for (cdp_fld_air_temp_state s : {cdp_fld_air_temp_state{1, 0, 1000.0f}, cdp_fld_air_temp_state{0, 0, 20.0f},
                                   cdp_fld_air_temp_state{1, 0, NAN}}) {
    kf::clear_gdi_calls();
    send(&c, &s, CDP_FLD_EV_DRAW);
    EXPECT_EQ(gt::last_text(), "OAT");
    const auto p = gt::prims();
    ASSERT_FALSE(p.empty());
    const auto sp = span(p[0]);
    EXPECT_NEAR(sp[0], 10, 2);
    EXPECT_NEAR(sp[2], 70, 2);
  }
}

TEST(TimeValue, HoursMinutesAndSecondsOrUnderscores) {
  // 3725 is 1 * 3600 + 2 * 60 + 5. Kind 39 gives an empty text, and bit 0x40 of the kind makes no
  // difference. The hours are held in 16 bits, so 70000 hours come out as 70000 - 65536 = 4464.
  const struct {
    uint8_t kind;
    uint32_t secs;
    const char* text;
  } cases[] = {{40, 3725, "1:02:05"}, {38, 3725, "1:02"},  {41, 59, "0:00:59"},
               {40, 0x7FFFFFFF, "__:__:__"}, {38, 0xFFFFFFFF, "__:__"}, {39, 3725, ""},
               {40 | 0x40, 3725, "1:02:05"}, {40, 3600 * 70000u, "4464:00:00"}};
  for (const auto& c : cases) {
    cdp_fld_tval_state s{};
    s.kind = c.kind;
    s.seconds = c.secs;
    char out[CDP_FLD_TVAL_TXT_SIZE];
    cdp_fld_tval_fmt(&s, sizeof out, out);
    EXPECT_STREQ(out, c.text) << int(c.kind) << " " << c.secs;
  }
  cdp_fld_tval_state s{};
  s.seconds = 3725;
  uint32_t hms[3];
  cdp_fld_tval_split(&s, hms);
  EXPECT_EQ(hms[0], 1u);
  EXPECT_EQ(hms[1], 2u);
  EXPECT_EQ(hms[2], 5u);
}

TEST_F(VecField, TimeValueDrawsAtTheStatesPoint) {
  const uint32_t desc = 108;
  cdp_fld_tval_state s{40, {WHITE, BLACK, 20.0f, 0.0f, 2, 0.0f, 0.0f}, 3725, 30.0f, 40.0f};
  // The 500, 500 sent along has no effect: the state brings its own point, 30, 40. As with the air
  // temperature, drawing asks for a redraw and answers not taken.
  EXPECT_EQ(send(&desc, &s, CDP_FLD_EV_UPDATE, 500, 500), CDP_FLD_NOT_TAKEN);
  EXPECT_EQ(gt::last_text(), "1:02:05");
  EXPECT_EQ(ctx->redraw, 2);
  // x 30 is snapped to 30.5 and the box begins two pixels to the left of it.
  EXPECT_EQ(span(gt::prims()[0])[0], 28.5f);
  kf::clear_gdi_calls();
  EXPECT_EQ(send(&desc, &s, CDP_FLD_EV_MEASURE), CDP_FLD_NOT_TAKEN);
  EXPECT_TRUE(kf::gdi_calls().empty());
}

// ---- shapes ----

TEST_F(VecField, WindowFrameFillsThePageAndDrawsTheBevelAndInnerFrame) {
  const cdp_fld_wnd_frame_desc plain{7, 0, 0xff102030};
  EXPECT_EQ(send(&plain, nullptr, CDP_FLD_EV_DRAW), CDP_FLD_TAKEN);
  auto p = gt::prims();
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(span(p[0]), (std::vector<float>{0, 0, float(W), float(H)}));
  EXPECT_EQ(p[0].v[0].colour, 0xff102030);

  const cdp_fld_wnd_frame_desc bevel{7, 1, 0xff102030};
  // The inner frame is switched by the page, not by the descriptor, so the same bevel descriptor
  // is drawn both ways.
  for (uint8_t inner : {0, 1}) {
    kf::clear_gdi_calls();
    page->inner_frame = inner;
    send(&bevel, nullptr, CDP_FLD_EV_UPDATE);
    p = gt::prims();
    // The fill, two black bands, four frame lines, four bevel quads, and the inner frame's two.
    ASSERT_EQ(p.size(), inner ? 13u : 11u);
    // The primitives are checked by their order: 0 the fill, 1 and 2 the bands, 3 to 6 the frame
    // lines, 7 to 10 the bevel, 11 and 12 the inner frame. Drawing in another order breaks these
    // indices.
    EXPECT_EQ(span(p[1]), (std::vector<float>{0, 0, float(W), 3}));
    EXPECT_EQ(p[3].kind, GDI_PRIM_LINE_STRIP);
    EXPECT_EQ(p[3].v[0].colour, WHITE);
    // The line runs through pixel centres, half a pixel past the three-pixel band.
    EXPECT_EQ(span(p[3]), (std::vector<float>{0.5f, 3.5f, float(W), H - 3.5f}));
    EXPECT_EQ(p[7].v[0].colour, 0xff202020);
    if (inner) {
      EXPECT_EQ(p[11].kind, GDI_PRIM_LINE_LOOP);
      EXPECT_EQ(span(p[11]), (std::vector<float>{11, 14, W - 11.0f, H - 14.0f}));
      EXPECT_EQ(span(p[12]), (std::vector<float>{12, 15, W - 12.0f, H - 15.0f}));
    }
  }
  EXPECT_EQ(send(&bevel, nullptr, CDP_FLD_EV_KEY), CDP_FLD_NOT_TAKEN);
}

TEST_F(VecField, LineIsBlendedAtItsWidthFromThePosition) {
  // The end point is relative to the position: 40 + 30 = 70 and 60 - 10 = 50.
  const cdp_fld_line_desc d{19, 0xff00ff00, 30.0f, -10.0f, 2.0f};
  EXPECT_EQ(send(&d, nullptr, CDP_FLD_EV_DRAW, 40, 60), CDP_FLD_TAKEN);
  const auto p = gt::prims();
  ASSERT_EQ(p.size(), 1u);
  ASSERT_EQ(p[0].v.size(), 2u);
  EXPECT_EQ(p[0].v[0].x, 40);
  EXPECT_EQ(p[0].v[0].y, 60);
  EXPECT_EQ(p[0].v[1].x, 70);
  EXPECT_EQ(p[0].v[1].y, 50);
  EXPECT_EQ(p[0].v[0].colour, 0xff00ff00);
  EXPECT_GE(kf::gdi_count("line_width"), 1u);
  gt::expect_balanced();
}

TEST_F(VecField, BoxHasABorderOfTheOuterColourOrCutCorners) {
  // Square corners: the outer fill and the inner rectangle one pixel in.
  const cdp_fld_cut_box_desc sq{24, 0, 0xffff0000, 0xff0000ff, 40.0f, 20.0f, 1.0f};
  EXPECT_EQ(send(&sq, nullptr, CDP_FLD_EV_DRAW, 10, 10), CDP_FLD_TAKEN);
  auto p = gt::prims();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(span(p[0]), (std::vector<float>{10.5f, 10.5f, 50, 30}));
  // The last descriptor value, 1, insets the inner rectangle on each side: 10 + 1 to 50 - 1 across
  // and 10 + 1 to 30 - 1 down.
  EXPECT_EQ(span(p[1]), (std::vector<float>{11, 11, 49, 29}));
  EXPECT_EQ(p[1].v[0].colour, 0xff0000ff);
  gt::expect_balanced();
  // Without the inner rectangle, and with cut corners: an octagon.
  const cdp_fld_cut_box_desc cut{24, 2, 0xffff0000, 0xff0000ff, 40.0f, 20.0f, 4.0f};
  kf::clear_gdi_calls();
  send(&cut, nullptr, CDP_FLD_EV_DRAW, 10, 10);
  p = gt::prims();
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].v.size(), 8u);
  EXPECT_EQ(span(p[0]), (std::vector<float>{10, 10, 50, 30}));
  // A cut beyond half the smaller side is held at it, so that the inner rectangle never turns over.
  const cdp_fld_cut_box_desc big{24, 0, 0xffff0000, 0xff0000ff, 40.0f, 20.0f, 100.0f};
  kf::clear_gdi_calls();
  send(&big, nullptr, CDP_FLD_EV_DRAW, 10, 10);
  p = gt::prims();
  ASSERT_EQ(p.size(), 2u);
  for (const auto& v : p[0].v) {
    EXPECT_GE(v.x, 10);
    EXPECT_LE(v.x, 50);
  }
  // The cut of 100 is held at 10, half the height of 20. The inner rectangle then runs from 20 to
  // 40 across and shrinks to zero height at y 20; with the full 100 its left edge would lie at 110
  // and its right at -50.
  EXPECT_EQ(span(p[1]), (std::vector<float>{20, 20, 40, 20}));
}

}  // namespace
