// The 3D heading readout: whole degrees 1..360 with three digits and the reference glyph, and a
// non-finite angle crossed out.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "cdp_fld_3d_hdg.h"
#include "fld3d_test_util.h"
#include "fld_test_fixture.h"

namespace {

// Rounding to a whole degree comes before the wrap, so 359.6 becomes 360 and 0.4 becomes 0, which
// is also written as 360. Negative angles gain a turn: -30 reads 330.
TEST(Hdg3dText, AnglesAsThreeDigitsWithZeroShownAs360) {
  const struct {
    float deg;
    const char* text;
  } cases[] = {{0.0f, "360"},   {360.0f, "360"}, {359.6f, "360"}, {359.4f, "359"}, {0.4f, "360"},
               {0.6f, "001"},   {5.0f, "005"},   {123.4f, "123"}, {99.6f, "100"},  {-30.0f, "330"},
               {720.2f, "360"}, {-180.0f, "180"}, {180.0f, "180"}};
  for (const auto& c : cases) {
    char text[CDP_HDG_TEXT];
    EXPECT_TRUE(cdp_fld_3d_hdg_text(c.deg, 1, text));
    // The second argument picks the closing glyph: 1 ends the text in \x8c, 0 in \x91 as checked
    // below.
    EXPECT_EQ(std::string(text), std::string(c.text) + "\x8c") << c.deg;
  }
  char text[CDP_HDG_TEXT];
  cdp_fld_3d_hdg_text(90.0f, 0, text);
  EXPECT_EQ(std::string(text), "090\x91");
  for (const float bad : {NAN, INFINITY, -INFINITY}) EXPECT_FALSE(cdp_fld_3d_hdg_text(bad, 1, text));
}

class Hdg3d : public FieldTest {
 protected:
  void SetUp() override {
    FieldTest::SetUp();
    gt::mark_glyphs();
  }
  void TearDown() override {
    cdp_mngr_intf_reset();
    FieldTest::TearDown();
  }
  // The call log is emptied before the handler runs, so a test sees the calls of its latest
  // message only.
  uint32_t draw(float deg, uint16_t op = CDP_FLD_EV_DRAW) {
    const cdp_fld_3d_hdg_desc d = {CDP_FLD_3D_HDG, 0xff00ffffu, 4, 18.0f, 0.5f, 0.0f};
    const uint32_t pos = (20u << 16) | 60u;
    cdp_fld_3d_hdg_state s = {1, {}, deg};
    cdp_msg m = {};
    m.op = op;
    kf::clear_gdi_calls();
    return cdp_fld_3d_hdg_hdlr(ctx, &d, &pos, &s, &m);
  }
};

TEST_F(Hdg3d, TheReadoutDrawsItsTextOrItsCross) {
  EXPECT_EQ(draw(0.0f), CDP_FLD_TAKEN);
  auto t = f3::texts();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].text, "360\x8c");
  EXPECT_EQ(t[0].colour, 0xff00ffff);
  // A non-finite angle is still a handled draw: the result stays the same, the digits go and the
  // cross's line width appears instead.
  EXPECT_EQ(draw(NAN), CDP_FLD_TAKEN);
  EXPECT_TRUE(f3::texts().empty());
  EXPECT_FALSE(f3::calls("line_width").empty());
  EXPECT_EQ(draw(10.0f, CDP_FLD_EV_OPEN), CDP_FLD_NOT_TAKEN);
  EXPECT_TRUE(kf::gdi_calls().empty());
}

}  // namespace
