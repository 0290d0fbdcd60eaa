// The angle entry field: its texts and units by kind (360 for a zero course, the variation's E
// and W, the side angle's glyph in front), ENT with the kind's limit and sign, the knob on the
// two-digit group with its wrap, and digits shifting in from the right.
#include "cdp_fld_angle.h"

#include <cmath>
#include <tuple>

#include "fld_test_fixture.h"

namespace {

constexpr float DEG = 3.14159265f / 180.0f;

class AngleField : public FieldTest {
 protected:
  cdp_fld_angle_desc d{40, 1 | 2 << 5, 30, 0};
  float value = 0;
  uint8_t desc[16] = {};
  void SetUp() override {
    FieldTest::SetUp();
    set(30);
  }
  void set(uint16_t fmt) {
    d.fmt = fmt;
    memcpy(desc, &d, sizeof d);
    page->crsr = 0x80;
    page->rsvd_c = 1;
  }
  uint8_t send(const fld_msg& m) {
    ctx->fld_actv = 1;
    const uint8_t r = static_cast<uint8_t>(
        cdp_fld_angle_evnt(ctx, desc, reinterpret_cast<const uint32_t*>(desc + 12), &value, m.data()));
    ctx->fld_actv = 0;
    return r;
  }
  uint8_t type(char c) { return send(key(CDP_KEY_CHAR, 0, uint8_t(c))); }
  std::string unit() const { return page->fld_edit + 6; }
};

std::string texts(uint16_t fmt, float deg) {
  char t[16], u[16];
  if (!cdp_fld_angle_fmt(fmt, deg * DEG, t, u)) return "none";
  return std::string(t) + "|" + u;
}

TEST(AngleFormat, TextsAndUnitsByKind) {
  struct { uint16_t fmt; float deg; const char* text; } cases[] = {
      {30, 0, "360|\x91"},
      {30 | 0x100, 5, "005|\x91"},
      {34, -10, "10|\x91W"},
      {34 | 0x100, -10, "010|\x91W"},
      {34, 20, "20|\x91" "E"},
      {31, -90, "-90|\x91"},
      {31 | 0x40, 45, "+45|\x91"},
      {35 | 0x100, -90, "\x01" "090|\x91"},
      {35 | 0x100, 90, "090|\x91\x02"},
      {35, 0, "0|\x91"},
      {35, -180, "180|\x91"},
      {33, 12.34f, " 12.3|\x91"},
      {30 | 0x200, 90, "90|"},
      {36, 0, "none"},
      {29, 0, "none"},
  };
  for (const auto& c : cases) EXPECT_EQ(texts(c.fmt, c.deg), c.text) << c.fmt << " " << c.deg;
  char t[16], u[16];
  ASSERT_TRUE(cdp_fld_angle_fmt(30, 1e25f, t, u));
  EXPECT_STREQ(t, "___");
  ASSERT_TRUE(cdp_fld_angle_fmt(33, 1e25f, t, u));
  EXPECT_STREQ(t, "___._");
  ASSERT_TRUE(cdp_fld_angle_fmt(34, 1e25f, t, u));
  EXPECT_STREQ(u, "\x91");  // no side
}

TEST_F(AngleField, EnterTakesTheKindsFormAndSign) {
  value = 0;
  EXPECT_EQ(send(key(CDP_KEY_FMS_VAL, 1)), CDP_FLD_ENTRY);
  EXPECT_EQ(std::string(page->fld_edit), "360");
  EXPECT_EQ(send(key(CDP_KEY_ENT)), CDP_FLD_ENTERED);
  EXPECT_FLOAT_EQ(value, 0);
  EXPECT_EQ(edit_pos(), -128);
  // The variation: 350 degrees is 10 W, entered back as -10 degrees.
  set(34 | 0x100);
  value = -10 * DEG;
  EXPECT_EQ(send(key(CDP_KEY_FMS_VAL, 1)), CDP_FLD_ENTRY);
  EXPECT_EQ(std::string(page->fld_edit), "010");
  EXPECT_EQ(unit(), "\x91W");
  EXPECT_EQ(send(key(CDP_KEY_ENT)), CDP_FLD_ENTERED);
  EXPECT_NEAR(value, -10 * DEG, 1e-5);
  // E typed into the variation's entry makes it east.
  EXPECT_EQ(send(key(CDP_KEY_FMS_VAL, 1)), CDP_FLD_ENTRY);
  type('E');
  EXPECT_EQ(send(key(CDP_KEY_ENT)), CDP_FLD_ENTERED);
  EXPECT_NEAR(value, 10 * DEG, 1e-5);
  // Kinds without direct entry refuse the knob and CLR.
  set(35);
  EXPECT_EQ(send(key(CDP_KEY_FMS_VAL, 1)), CDP_FLD_REFUSED);
  EXPECT_EQ(send(key(CDP_KEY_CLR)), CDP_FLD_REFUSED);
  EXPECT_EQ(edit_pos(), -128);
}

TEST_F(AngleField, TheKnobWrapsTheFirstGroupWithinTheLimit) {
  value = -1 * DEG;  // 359
  EXPECT_EQ(send(key(CDP_KEY_FMS_VAL, 1)), CDP_FLD_ENTRY);
  EXPECT_EQ(std::string(page->fld_edit), "359");
  EXPECT_EQ(page->rsvd_c, 2);
  EXPECT_EQ(send(key(CDP_KEY_FMS_VAL, 1)), CDP_FLD_TAKEN);
  EXPECT_EQ(std::string(page->fld_edit), "009");
  EXPECT_EQ(send(key(CDP_KEY_FMS_VAL, -1)), CDP_FLD_TAKEN);
  EXPECT_EQ(std::string(page->fld_edit), "359");
  // The cursor stops at 0 and 2, never at 1.
  EXPECT_EQ(send(key(CDP_KEY_FMS_CRSR, 1)), CDP_FLD_TAKEN);
  EXPECT_EQ(edit_pos(), 2);
  EXPECT_EQ(send(key(CDP_KEY_FMS_CRSR, 1)), CDP_FLD_REFUSED);
  EXPECT_EQ(send(key(CDP_KEY_FMS_VAL, 1)), CDP_FLD_TAKEN);
  EXPECT_EQ(std::string(page->fld_edit), "350");
  EXPECT_EQ(send(key(CDP_KEY_FMS_CRSR, -1)), CDP_FLD_TAKEN);
  EXPECT_EQ(edit_pos(), 0);
  EXPECT_EQ(send(key(CDP_KEY_CLR)), CDP_FLD_CANCELLED);
  EXPECT_NEAR(value, -1 * DEG, 1e-6);
}

TEST_F(AngleField, TypedDigitsShiftInFromTheRight) {
  value = 90 * DEG;
  for (auto [c, text] : {std::pair{'1', "001"}, {'2', "012"}, {'3', "123"}}) {
    EXPECT_EQ(type(c), CDP_FLD_TAKEN);
    EXPECT_EQ(std::string(page->fld_edit), text);
    EXPECT_EQ(edit_pos(), 2);
  }
  EXPECT_EQ(send(key(CDP_KEY_ENT)), CDP_FLD_ENTERED);
  EXPECT_NEAR(value, 123 * DEG, 1e-5);
  // A typed 400 is held to the limit and stored as 0 (360).
  for (char c : {'4', '0', '0'}) type(c);
  EXPECT_EQ(send(key(CDP_KEY_ENT)), CDP_FLD_ENTERED);
  EXPECT_FLOAT_EQ(value, 0);
}

TEST_F(AngleField, TenthsSkipThePoint) {
  set(33);
  value = 0;
  // CLR zeroes the entry with the cursor on the first group; a digit typed there overwrites it.
  EXPECT_EQ(send(key(CDP_KEY_CLR)), CDP_FLD_ENTRY);
  EXPECT_EQ(std::string(page->fld_edit), "000.0");
  EXPECT_EQ(page->rsvd_c, 2);
  EXPECT_EQ(type('1'), CDP_FLD_TAKEN);
  EXPECT_EQ(std::string(page->fld_edit), "100.0");
  EXPECT_EQ(edit_pos(), 2);
  EXPECT_EQ(send(key(CDP_KEY_CLR)), CDP_FLD_CANCELLED);
  // Typed digits without an entry shift in before the point.
  for (auto [c, text, at] : {std::tuple{'1', "001.0", 2}, {'2', "012.0", 2}, {'3', "123.0", 4}, {'5', "123.5", 4}}) {
    EXPECT_EQ(type(c), CDP_FLD_TAKEN);
    EXPECT_EQ(std::string(page->fld_edit), text);
    EXPECT_EQ(edit_pos(), at);
  }
  EXPECT_EQ(send(key(CDP_KEY_FMS_CRSR, -1)), CDP_FLD_TAKEN);
  EXPECT_EQ(edit_pos(), 2);  // over the point
  EXPECT_EQ(send(key(CDP_KEY_ENT)), CDP_FLD_ENTERED);
  EXPECT_NEAR(value, 123.5f * DEG, 1e-5);
}

TEST_F(AngleField, AKindOutsideTheTableDrawsNothing) {
  set(36);
  clear_page();
  EXPECT_EQ(send(ev(CDP_FLD_EV_DRAW)), CDP_FLD_NOT_TAKEN);
  EXPECT_EQ(send(key(CDP_KEY_FMS_VAL, 1)), CDP_FLD_NOT_TAKEN);
  EXPECT_EQ(count(0, 0, W - 1, H - 1, 0), W * H);
  set(30);
  EXPECT_EQ(send(ev(CDP_FLD_EV_DRAW)), CDP_FLD_NOT_TAKEN);
  EXPECT_GT(count(0, 0, W - 1, H - 1, 1), 0);
}

}  // namespace
