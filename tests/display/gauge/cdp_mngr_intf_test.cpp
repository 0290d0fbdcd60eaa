// Texture-font text on the kernel test double: the texture store made by a stand-in display
// manager, texts measured and drawn as recorded drawing calls.
#include "cdp_mngr_intf.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fake_fixture.h"
#include "gauge_test_util.h"
#include "mem_usr_share.h"

namespace {

// Checks font lookup, text measuring and drawing by building a known texture store, calling the
// text functions and reading back the recorded drawing calls. The text module keeps the store it
// found first, so the fixture resets it before and after each test, lest a pointer into an earlier
// store be used. Vertex contents are read through the address recorded with the vertex pointer
// call.
class TexFont : public FakeKernelTest {
 protected:
  void SetUp() override {
    FakeKernelTest::SetUp();
    cdp_mngr_intf_reset();
  }
  void TearDown() override {
    cdp_mngr_intf_reset();
    FakeKernelTest::TearDown();
  }
};

TEST_F(TexFont, LooksUpTexturesAndFontsOnlyInAMappedStore) {
  // No store exists yet: lookups give null, the width is 0, and drawing returns its starting x of
  // 7 without a draw call.
  EXPECT_EQ(cdp_mngr_intf_get_font(0), nullptr);
  EXPECT_EQ(cdp_mngr_intf_get_tex(0), nullptr);
  EXPECT_EQ(cdp_mngr_intf_str_width(2, "A", 10.0f), 0.0f);
  EXPECT_EQ(cdp_mngr_intf_draw_str(2, "A", 7.0f, 1.0f, 10.0f), 7.0f);
  EXPECT_EQ(kf::gdi_count("draw_arrays"), 0u);
  uint8_t* s = gt::build_tex_store();
  ASSERT_TRUE(cdp_mngr_intf_attach());
  const uint8_t* base = static_cast<const uint8_t*>(cdp_mngr_intf_data);
  // Texture entries are 24 bytes, so entry 71 ends at 72 x 24 = 1728, exactly where the fonts
  // begin; index 72 would read font data.
  EXPECT_EQ(cdp_mngr_intf_get_tex(71), base + 71 * 24);
  EXPECT_EQ(cdp_mngr_intf_get_tex(72), nullptr);
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(cdp_mngr_intf_get_font(6)), base + 1728 + 6 * 5136);
  EXPECT_EQ(cdp_mngr_intf_get_font(7), nullptr);
  (void)s;
}

TEST_F(TexFont, WidthSumsTheAdvancesTimesScaleAndWidthFactor) {
  gt::build_tex_store();
  // 'A' advance 0.5, '0' 0.6, width factor 2, scale 20.
  EXPECT_FLOAT_EQ(cdp_mngr_intf_str_width(2, "A0", 20.0f), 44.0f);
  EXPECT_EQ(cdp_mngr_intf_str_width(2, "", 20.0f), 0.0f);
  // Font 7 is one past the last font and measures as 0, like an empty text.
  EXPECT_EQ(cdp_mngr_intf_str_width(7, "A0", 20.0f), 0.0f);
}

TEST_F(TexFont, DrawsOneTexturedQuadPerCharacter) {
  gt::build_tex_store();
  kf::clear_gdi_calls();
  // The low bits select font 2 and the top two bits carry the zero rule. The result is the x after
  // the text: 10 + 44 = 54.
  EXPECT_FLOAT_EQ(cdp_mngr_intf_draw_str(0x80000000u | 2, "A0", 10.0f, 50.0f, 20.0f), 54.0f);
  const auto& c = kf::gdi_calls();
  const std::vector<std::string> names = {"enable", "bind_texture", "enable_client_state", "enable_client_state",
                                          "vertex_pointer", "tex_coord_pointer", "draw_arrays",
                                          "disable_client_state", "disable_client_state", "disable"};
  ASSERT_EQ(c.size(), names.size());
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(c[i].name, names[i]) << i;
  EXPECT_EQ(c[0].args, (std::vector<int64_t>{34}));
  EXPECT_EQ(c[1].args, (std::vector<int64_t>{34, gt::FONT_TEX_ID}));
  EXPECT_EQ(c[2].args[0], 11);
  EXPECT_EQ(c[3].args[0], 13);
  EXPECT_EQ(c[7].args[0], 11);
  EXPECT_EQ(c[8].args[0], 13);
  EXPECT_EQ(c[9].args[0], 34);
  // components, count, type, stride; the coordinates 12 bytes into the same buffer.
  EXPECT_EQ(std::vector<int64_t>(c[4].args.begin(), c[4].args.begin() + 4), (std::vector<int64_t>{3, 8, 18, 20}));
  EXPECT_EQ(std::vector<int64_t>(c[5].args.begin(), c[5].args.begin() + 4), (std::vector<int64_t>{2, 8, 18, 20}));
  // Position and texture coordinates are interleaved: three floats (12 bytes), then two more,
  // giving the stride of 20.
  EXPECT_EQ(c[5].args[4], c[4].args[4] + 12);
  EXPECT_EQ(c[6].args, (std::vector<int64_t>{51, 0, 8}));
  // Top 50 - 1.0 x 20, bottom 50 + 0.25 x 20; 'A' 20 wide, then the plain zero (24).
  const float* v = reinterpret_cast<const float*>(c[4].args[4]);
  const gt::glyph_t& a = gt::GLYPH_A;
  const gt::glyph_t& z = gt::GLYPH_ZERO;
  // Five floats per vertex, corners running top left, top right, bottom right, bottom left. The
  // second quad starts at x 30, where the first ends.
  const std::vector<float> want = {
      10, 30, 0, a.l, a.t, 30, 30, 0, a.r, a.t, 30, 55, 0, a.r, a.b, 10, 55, 0, a.l, a.b,
      30, 30, 0, z.l, z.t, 54, 30, 0, z.r, z.t, 54, 55, 0, z.r, z.b, 30, 55, 0, z.l, z.b,
  };
  for (size_t i = 0; i < want.size(); ++i) EXPECT_FLOAT_EQ(v[i], want[i]) << i;
}

// The glyph drawn for the first character of text under the selection's slashed-zero rule.
float first_left(uint32_t sel, const char* text) {
  // Dropping earlier calls makes the first vertex pointer found belong to this text. Float 3, just
  // after x, y and z, is the left texture coordinate, which tells the two zero glyphs apart (0.5
  // plain, 0.05 slashed); -1 matches neither.
  kf::clear_gdi_calls();
  cdp_mngr_intf_draw_str(sel, text, 0.0f, 0.0f, 10.0f);
  for (const auto& c : kf::gdi_calls())
    if (c.name == "vertex_pointer") return reinterpret_cast<const float*>(c.args[4])[3];
  return -1.0f;
}

TEST_F(TexFont, SlashedZeroFollowsTheFeatureAndTheSelectionRule) {
  gt::build_tex_store();
  const float plain = gt::GLYPH_ZERO.l, slashed = gt::GLYPH_SLASHED.l;
  // Without feature item 86 zeros stay plain whatever the rule.
  EXPECT_EQ(first_left(2, "00"), plain);
  kf::ftr_set(86, 1);
  // Top bits 00 slash the zero in both texts, 10 only when the text has no letter ("00" but not
  // "0A"), and 01 and 11 leave it plain even in "00".
  const struct {
    uint32_t top;
    const char* text;
    float want;
  } cases[] = {
      {0u, "0A", slashed},          {0u, "00", slashed},    {0x80000000u, "00", slashed},
      {0x80000000u, "0A", plain},   {0x40000000u, "00", plain}, {0xC0000000u, "00", plain},
  };
  for (const auto& c : cases) EXPECT_EQ(first_left(c.top | 2, c.text), c.want) << std::hex << c.top << " " << c.text;
  // "A0" under rule 10: letters and digits, so the zero (second quad) stays plain.
  kf::clear_gdi_calls();
  cdp_mngr_intf_draw_str(0x80000000u | 2, "A0", 0.0f, 0.0f, 10.0f);
  for (const auto& c : kf::gdi_calls())
    if (c.name == "vertex_pointer") {
      // A quad is 4 vertices of 5 floats, so the second starts at float 20 and its left texture
      // coordinate is float 23.
      EXPECT_EQ(reinterpret_cast<const float*>(c.args[4])[23], plain);
    }
}

TEST_F(TexFont, EmptyTextsBadFontsAndLongTexts) {
  gt::build_tex_store();
  kf::clear_gdi_calls();
  // An empty text in a valid font still issues one draw call, with zero vertices, whereas the bad
  // font below records no calls at all.
  EXPECT_EQ(cdp_mngr_intf_draw_str(2, "", 5.0f, 5.0f, 10.0f), 5.0f);
  ASSERT_EQ(kf::gdi_count("draw_arrays"), 1u);
  for (const auto& c : kf::gdi_calls())
    if (c.name == "draw_arrays") {
      EXPECT_EQ(c.args[2], 0);
    }
  kf::clear_gdi_calls();
  EXPECT_EQ(cdp_mngr_intf_draw_str(7, "A", 5.0f, 5.0f, 10.0f), 5.0f);
  EXPECT_TRUE(kf::gdi_calls().empty());
  // A text longer than the vertex buffer is cut at its 128 characters.
  const std::string longer(300, 'A');
  kf::clear_gdi_calls();
  // Each 'A' advances 0.5 x 10 x 2 = 10, so the returned x of 1280 counts only the 128 characters
  // kept, not all 300.
  EXPECT_FLOAT_EQ(cdp_mngr_intf_draw_str(2, longer.c_str(), 0.0f, 0.0f, 10.0f), 128 * 10.0f);
  for (const auto& c : kf::gdi_calls())
    if (c.name == "draw_arrays") {
      EXPECT_EQ(c.args[2], 4 * 128);
    }
}

}  // namespace
