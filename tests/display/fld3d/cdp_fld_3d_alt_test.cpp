// The 3D altitude tape on the kernel test double: the displayed altitude, the twenty-foot drum
// and the higher digits that roll with it, the scale's numbers, the ground box's radar range,
// and the drawn readout ("-----", the failure presentation).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cdp_fld_3d_alt.h"
#include "fld3d_test_util.h"
#include "fld_test_fixture.h"

namespace {

// The rule writes into a buffer of the largest size and only the entries covered by its returned
// count are kept, so an altitude without digits gives an empty vector and no test reads an
// unwritten entry.
std::vector<cdp_alt_digit> digits(float a) {
  cdp_alt_digit buf[CDP_ALT_DIGITS_MAX];
  return std::vector<cdp_alt_digit>(buf, buf + cdp_fld_3d_alt_digits(a, buf));
}

// Text and place must match exactly, while dy may be off by just under 0.001 because the expected
// offsets are float sums. Place 0 is the drum, 2 the hundreds and 3 the thousands.
bool has(const std::vector<cdp_alt_digit>& d, const char* t, uint8_t place, float dy) {
  for (const auto& x : d)
    if (std::string(x.text) == t && x.place == place && std::fabs(x.dy - dy) < 1e-3f) return true;
  return false;
}

TEST(Alt3dRules, DisplayedAltitudeAndDrum) {
  // With 9.9e24 as third argument the altitude itself shows, held to -2000 to 99980; with 200
  // there, an altitude of 50 shows as 200. An invalid or NaN altitude gives 1000 even then.
  EXPECT_EQ(cdp_fld_3d_alt_shown(true, 100000.0f, 9.9e24f), 99980.0f);
  EXPECT_EQ(cdp_fld_3d_alt_shown(true, -3000.0f, 9.9e24f), -2000.0f);
  EXPECT_EQ(cdp_fld_3d_alt_shown(true, 50.0f, 200.0f), 200.0f);
  EXPECT_EQ(cdp_fld_3d_alt_shown(false, 50.0f, 200.0f), 1000.0f);
  EXPECT_EQ(cdp_fld_3d_alt_shown(true, NAN, 200.0f), 1000.0f);
  // The drum takes the nearest multiple of twenty and a tie goes away from zero: 1090 / 20 = 54.5
  // becomes 55, so 1100, and -250 / 20 = -12.5 becomes -13, so -260.
  const std::pair<float, int32_t> drums[] = {{1090.0f, 1100}, {1089.9f, 1080}, {-250.0f, -260}, {-249.0f, -240},
                                             {9.9f, 0},       {10.0f, 20}};
  for (const auto& [a, v] : drums) EXPECT_EQ(cdp_fld_3d_alt_drum(a), v) << a;
}

TEST(Alt3dRules, TheHundredsRollWithTheDrumOverEighty) {
  // 1090: v = 1100; the drum's 00 and the hundreds' 1 both 13.72 pixels above their rest, 80 and
  // 0 as far below.
  auto d = digits(1090.0f);
  EXPECT_TRUE(has(d, "00", 0, -9.0f - 13.72f));
  EXPECT_TRUE(has(d, "80", 0, -9.0f + 13.72f));
  EXPECT_TRUE(has(d, "1", 2, -9.0f - 13.72f));
  EXPECT_TRUE(has(d, "0", 2, -9.0f + 13.72f));
  EXPECT_TRUE(has(d, "1", 3, -12.0f));   // the thousands stand
  // 1080: the drum reads 80 centred with 60 and 00 beside it; the hundreds roll.
  d = digits(1080.0f);
  // One foot is 1.372 pixels, so values twenty feet apart stand 27.44 pixels apart. A smaller dy
  // is higher up.
  EXPECT_TRUE(has(d, "80", 0, -9.0f));
  EXPECT_TRUE(has(d, "60", 0, -9.0f + 27.44f));
  EXPECT_TRUE(has(d, "00", 0, -9.0f - 27.44f));
  EXPECT_TRUE(has(d, "0", 2, -9.0f));
  // 1100: the hundreds stand.
  d = digits(1100.0f);
  EXPECT_TRUE(has(d, "1", 2, -9.0f));
  // Looks at every hundreds digit, so a neighbour still rolling at 1100 would fail here.
  for (const auto& x : d) {
    if (x.place == 2) {
      EXPECT_EQ(x.dy, -9.0f);
    }
  }
  // 1980: the thousands roll as well.
  d = digits(1990.0f);
  // 1990 is ten feet short of 2000, which puts the 2 and the 1 each 10 x 1.372 = 13.72 pixels from
  // rest.
  EXPECT_TRUE(has(d, "2", 3, -12.0f - 13.72f));
  EXPECT_TRUE(has(d, "1", 3, -12.0f + 13.72f));
  // -250: a sign, and the drum rolls the other way (-280 below, -240 above).
  d = digits(-250.0f);
  // dy is the rest position less (value - altitude) x 1.372: -280 lands at -9 + 41.16 = 32.16, and
  // -240 at -9 - 13.72 = -22.72.
  EXPECT_TRUE(has(d, "80", 0, -9.0f - (-280.0f + 250.0f) * 1.372f));
  EXPECT_TRUE(has(d, "40", 0, -9.0f - (-240.0f + 250.0f) * 1.372f));
  bool sign = false;
  for (const auto& x : d) sign |= std::string(x.text) == "-";
  EXPECT_TRUE(sign);
  EXPECT_TRUE(has(d, "2", 2, -9.0f));
  // No leading zeros below 100 feet.
  for (const auto& x : digits(40.0f)) EXPECT_EQ(x.place, 0);
  EXPECT_TRUE(digits(100000.0f).empty());
}

TEST(Alt3dRules, NumbersRaiseTheirFiveHundreds) {
  const struct {
    int32_t v;
    const char* th;
    const char* rest;
    float h;
    bool raised;
  } cases[] = {{1500, "1", "500", 18, true}, {1600, "1", "600", 15, false}, {0, "", "0", 15, false},
               {500, "", "500", 18, true},   {-1500, "-1", "500", 18, true}, {12000, "12", "000", 18, true}};
  for (const auto& c : cases) {
    cdp_alt_number n;
    cdp_fld_3d_alt_number(c.v, 100, &n);
    EXPECT_EQ(std::string(n.thousands), c.th) << c.v;
    EXPECT_EQ(std::string(n.rest), c.rest) << c.v;
    EXPECT_EQ(n.rest_h, c.h) << c.v;
    EXPECT_EQ(n.rest_raised, c.raised) << c.v;
  }
  // The second argument decides too: 1500 is raised at 100 above, but not at 500.
  cdp_alt_number n;
  cdp_fld_3d_alt_number(1500, 500, &n);
  EXPECT_FALSE(n.rest_raised);
}

TEST(Alt3dRules, GroundShowsWithinTheRadarRange) {
  const std::pair<float, bool> cases[] = {{762.0f, true}, {763.0f, false}, {-12.0f, true}, {-12.2f, false},
                                          {NAN, false}, {0.0f, true}};
  for (const auto& [m, shown] : cases) EXPECT_EQ(cdp_fld_3d_alt_ground_shown(m), shown) << m;
}

class Alt3d : public FieldTest {
 protected:
  void SetUp() override {
    FieldTest::SetUp();
    gt::mark_glyphs();
    s.valid = 1;
    s.range = 600.0f;
    s.sel_ft = 9.9e24f;
    s.radar_alt = 5000.0f;
    send(CDP_FLD_EV_OPEN);
  }
  void TearDown() override {
    cdp_mngr_intf_reset();
    FieldTest::TearDown();
  }
  // Clears the recorded calls first, so a check after a send sees that message's drawing alone.
  // The state s carries over from one send to the next within a test.
  uint32_t send(uint16_t op) {
    const cdp_fld_3d_alt_desc d = {CDP_FLD_3D_ALT, 100, 300, 0x80000000u, 0xffffffffu, 1, 0xffffffffu, 0xffffffffu,
                                   12, 8, 0xffffffffu, {}, 9.9e24f};
    const uint32_t pos = (50u << 16) | 400u;
    cdp_msg m = {};
    m.op = op;
    kf::clear_gdi_calls();
    return cdp_fld_3d_alt_hdlr(ctx, &d, &pos, &s, &m);
  }
  // Compares whole strings, so "00" is not found inside a drawn "500".
  bool has_text(const std::string& t) {
    for (const auto& d : f3::texts())
      if (d.text == t) return true;
    return false;
  }
  cdp_fld_3d_alt_state s = {};
};

TEST_F(Alt3d, ReadoutScaleAndFailure) {
  s.alt_ft = 1500.0f;
  EXPECT_EQ(send(CDP_FLD_EV_DRAW), CDP_FLD_TAKEN);
  EXPECT_TRUE(has_text("500"));
  EXPECT_TRUE(has_text("00"));
  EXPECT_FALSE(has_text("-----"));
  s.alt_ft = 100000.0f;
  send(CDP_FLD_EV_DRAW);
  EXPECT_TRUE(has_text("-----"));
  // The altitude is still 100000 here, so the missing dashes show that the failure presentation
  // replaces the readout.
  s.valid = 0;
  send(CDP_FLD_EV_DRAW);
  EXPECT_FALSE(has_text("-----"));
  EXPECT_FALSE(f3::calls("line_width").empty());
  EXPECT_EQ(f3::calls("push_attrib").size(), f3::calls("pop_attrib").size());
  // Without its work area the field still takes the draw message but must record no call at all.
  s.work = nullptr;
  EXPECT_EQ(send(CDP_FLD_EV_DRAW), CDP_FLD_TAKEN);
  EXPECT_TRUE(kf::gdi_calls().empty());
}

}  // namespace
