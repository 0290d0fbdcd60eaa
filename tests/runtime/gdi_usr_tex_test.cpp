// Texture fonts in the display manager's store on the kernel test double: the atlas's mip
// chain, each glyph's place in the atlas, lookups of texture entries and fonts, vertical texts
// and their measures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "fake_fixture.h"
#include "gdi_usr_util.h"
#include "mem_usr_share.h"
#include "res_bank.h"

namespace {

class TexFont : public FakeKernelTest {
 protected:
  uint8_t* store_ = nullptr;
  gdi_usr_fnt_rec* font(uint32_t i) {
    return reinterpret_cast<gdi_usr_fnt_rec*>(store_ + GDI_USR_FNT_STORE_OFST + i * GDI_USR_FNT_REC_SIZE);
  }
  // The display manager's store with texture font 2 built into it.
  void make_store() {
    store_ = kf::iop_build_region("/shr_mem/cdp_mngr_intf.shr", CDP_MNGR_INTF_SIZE);
    ASSERT_NE(store_, nullptr);
    gdi_usr_build_tex_font(2, font(2));
    kf::clear_gdi_calls();
  }
  static std::vector<kf::gdi_call> calls(const char* name) {
    std::vector<kf::gdi_call> v;
    for (const kf::gdi_call& c : kf::gdi_calls())
      if (c.name == name) v.push_back(c);
    return v;
  }
};

TEST_F(TexFont, AtlasUploadsItsTenMipLevels) {
  gdi_usr_fnt_rec rec;
  gdi_usr_build_tex_font(2, &rec);
  const std::vector<kf::gdi_call> v = calls("tex_image_2d");
  ASSERT_EQ(v.size(), 10u);
  int64_t w = 512, h = 128;
  for (size_t l = 0; l < v.size(); ++l) {
    EXPECT_EQ(v[l].args[1], static_cast<int64_t>(l));
    EXPECT_EQ(v[l].args[3], w);
    EXPECT_EQ(v[l].args[4], h);
    w = w > 1 ? w / 2 : 1;
    h = h > 1 ? h / 2 : 1;
  }
  const std::vector<kf::gdi_call> p = calls("tex_parameteri");
  ASSERT_EQ(p.size(), 4u);
  const int64_t want[4][3] = {{34, 70, 73}, {34, 71, 73}, {34, 68, 61}, {34, 69, 65}};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(p[i].args, std::vector<int64_t>(want[i], want[i] + 3)) << i;
  // Font size 7 does nothing at all.
  kf::clear_gdi_calls();
  gdi_usr_fnt_rec untouched;
  memset(&untouched, 0x5A, sizeof untouched);
  gdi_usr_fnt_rec copy = untouched;
  gdi_usr_build_tex_font(7, &untouched);
  EXPECT_EQ(memcmp(&copy, &untouched, sizeof copy), 0);
  EXPECT_TRUE(kf::gdi_calls().empty());
}

// The resource font behind texture font `size` (the cap heights of the sizes 0 to 6).
const uint8_t* resource_font(uint32_t size) {
  static const int32_t CAPS[GDI_USR_FNT_CNT] = {7, 9, 12, 13, 15, 18, 23};
  return FNT_get_fnt_hdr(FNT_pick_font(0, CAPS[size], 2));
}
uint32_t rd16(const uint8_t* p, int o) { return uint32_t(p[o] | p[o + 1] << 8); }

// Character codes as a list for a failure message.
std::string codes(const std::vector<int>& v) {
  std::string s;
  for (int c : v) s += std::to_string(c) + " ";
  return s;
}

// Every glyph of every size in its own cell of the atlas: its ink as the resource font has it,
// and blank texels all round the texture rectangle as far as the filter reaches (the rectangle
// starts half a texel to the left of the glyph), so that no character is drawn with a piece of
// its neighbour in the atlas. The advance keeps the font's spacing after the ink, as raster
// text does. A glyph with no room left in the atlas is drawn from the space's blank texels.
TEST_F(TexFont, EveryGlyphHasItsOwnCellInTheAtlasWithBlankTexelsAround) {
  constexpr int W = GDI_USR_FNT_ATLAS_W, H = GDI_USR_FNT_ATLAS_H;
  for (uint32_t size = 0; size < GDI_USR_FNT_CNT; ++size) {
    SCOPED_TRACE(size);
    const uint8_t* f = resource_font(size);
    ASSERT_NE(f, nullptr);
    gdi_usr_fnt_rec rec;
    gdi_usr_build_tex_font(size, &rec);
    const kf::bytes& atlas = kf::last_tex_level0();
    ASSERT_EQ(atlas.size(), size_t{W} * H);
    // Coordinates wrap round as the texture's do.
    auto texel = [&](int x, int y) { return atlas[static_cast<size_t>((y % H + H) % H) * W + (x % W + W) % W]; };
    const int h = int(rd16(f, 22)), space = int(rd16(f, 28)), first = f[34], count = int(rd16(f, 32));
    const uint8_t* area = f + (rd16(f, 16) | rd16(f, 18) << 16);
    const gdi_usr_fnt_glyph& sp = rec.glyph[' '];
    std::vector<int> bad_advance, bad_rect, bad_ink, ink_near, blank;
    for (int c = first; c < first + count && c < 256; ++c) {
      const uint8_t* e = f + 36 + 4 * (c - first);
      const int w = e[3];
      const gdi_usr_fnt_glyph& g = rec.glyph[c];
      if (g.advance != float(w + space)) bad_advance.push_back(c);
      if (c != ' ' && g.left == sp.left && g.right == sp.right && g.top == sp.top && g.bottom == sp.bottom) {
        blank.push_back(c);
        continue;
      }
      const int x = int(std::lround(g.left * W + 0.5f)), y = int(std::lround(g.top * H));
      if (g.right * W + 0.5f != float(x + w + space) || g.bottom * H != float(y + h)) bad_rect.push_back(c);
      // The glyph's ink where its rectangle says; blank all round it: the column before, the
      // spacing after, the rows above and below (the next glyph's first column aside).
      const uint8_t* rows = area + (e[0] | e[1] << 8 | e[2] << 16);
      bool ink_ok = true, clear = true;
      for (int r = -1; r <= h; ++r)
        for (int k = -1; k <= w + space; ++k) {
          const bool row_in = r >= 0 && r < h;
          if (row_in && k >= 0 && k < w)
            ink_ok &= texel(x + k, y + r) == (((rows[r * ((w + 7) / 8) + (k >> 3)] >> (k & 7)) & 1) ? 255 : 0);
          else if (!(row_in && k == w + space))
            clear &= texel(x + k, y + r) == 0;
        }
      if (!ink_ok) bad_ink.push_back(c);
      if (!clear) ink_near.push_back(c);
    }
    EXPECT_TRUE(bad_advance.empty()) << "advance not width + spacing: " << codes(bad_advance);
    EXPECT_TRUE(bad_rect.empty()) << "texture rectangle not the cell: " << codes(bad_rect);
    EXPECT_TRUE(bad_ink.empty()) << "ink not the glyph's: " << codes(bad_ink);
    EXPECT_TRUE(ink_near.empty()) << "ink beside the rectangle: " << codes(ink_near);
    // The small fonts hold every glyph; the largest at least every letter and digit.
    if (size <= 4) {
      EXPECT_TRUE(blank.empty()) << codes(blank);
    } else {
      EXPECT_TRUE(blank.empty() || blank.front() > 'z') << codes(blank);
    }
  }
}

TEST_F(TexFont, StoreLookups) {
  EXPECT_EQ(gdi_usr_get_tex_rec(0), nullptr);  // not published yet
  EXPECT_EQ(cdp_tex_get_font(0), nullptr);
  make_store();
  // The reader's own mapping of the owner's bytes.
  store_[3 * 24] = 0xA3;
  store_[71 * 24 + 23] = 0xB7;
  ASSERT_NE(gdi_usr_get_tex_rec(3), nullptr);
  EXPECT_EQ(gdi_usr_get_tex_rec(3)[0], 0xA3);
  EXPECT_EQ(gdi_usr_get_tex_rec(71)[23], 0xB7);
  EXPECT_EQ(gdi_usr_get_tex_rec(72), nullptr);
  ASSERT_NE(cdp_tex_get_font(2), nullptr);
  EXPECT_EQ(memcmp(cdp_tex_get_font(2), font(2), sizeof(gdi_usr_fnt_rec)), 0);
  EXPECT_EQ(cdp_tex_get_font(7), nullptr);
  // The graphics table's names give the same records.
  EXPECT_EQ(gdi_tbl_get_tex(3), gdi_usr_get_tex_rec(3));
  EXPECT_EQ(gdi_tbl_get_tex_fnt(2), cdp_tex_get_font(2));
  EXPECT_EQ(gdi_tbl_get_tex(100000), nullptr);
  EXPECT_EQ(gdi_tbl_get_tex_fnt(100000), nullptr);
}

TEST_F(TexFont, VerticalTextsAndTheirMeasures) {
  make_store();
  const gdi_usr_fnt_rec& f = *font(2);
  const float line = (f.top_ext + f.bot_ext) * 20.0f;
  ASSERT_GT(line, 0.0f);
  EXPECT_FLOAT_EQ(cdp_tex_str_height(2, "ABC", 20.0f), 3 * line);
  EXPECT_FLOAT_EQ(cdp_tex_str_height(2, "", 20.0f), 0.0f);
  EXPECT_EQ(cdp_tex_str_height(7, "ABC", 20.0f), 0.0f);
  const float w_m = f.glyph['M'].advance * 20.0f * f.width_factor, w_i = f.glyph['i'].advance * 20.0f * f.width_factor;
  ASSERT_GT(w_m, w_i);
  EXPECT_FLOAT_EQ(cdp_tex_str_max_width(2, "iMi", 20.0f), w_m);
  EXPECT_EQ(cdp_tex_str_max_width(9, "iMi", 20.0f), 0.0f);
  // Three characters down the screen: the y after the text, one quad each, the font's texture.
  EXPECT_FLOAT_EQ(cdp_tex_draw_str_vert(2, "A0B", 100.0f, 50.0f, 20.0f), 50.0f + 3 * line);
  const std::vector<kf::gdi_call> d = calls("draw_arrays");
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].args, (std::vector<int64_t>{51, 0, 12}));
  ASSERT_EQ(calls("bind_texture").size(), 1u);
  EXPECT_EQ(calls("bind_texture")[0].args[1], static_cast<int64_t>(f.tex_id));
  EXPECT_EQ(calls("enable_client_state").size(), 2u);
  EXPECT_EQ(calls("disable").size(), 1u);
  // A font above 6 draws nothing and leaves y.
  kf::clear_gdi_calls();
  EXPECT_FLOAT_EQ(cdp_tex_draw_str_vert(7, "A", 1.0f, 9.0f, 20.0f), 9.0f);
  EXPECT_TRUE(kf::gdi_calls().empty());
  // The selection word's top bits do not pick the font.
  EXPECT_FLOAT_EQ(cdp_tex_draw_str_vert(0x80000002u, "0", 0.0f, 0.0f, 10.0f), (f.top_ext + f.bot_ext) * 10.0f);
  // Reset clears the store's slot: the next lookup maps it again.
  gdi_usr_tga_reset();
  EXPECT_EQ(cdp_mngr_intf_data, nullptr);
  EXPECT_NE(cdp_tex_get_font(2), nullptr);
}

TEST_F(TexFont, TheTestApplicationsVerticalTextNamesDrawAndMeasureAlike) {
  make_store();
  const gdi_usr_fnt_rec& f = *font(2);
  const float line = (f.top_ext + f.bot_ext) * 12.0f;
  struct {
    uint32_t font;
    const char* text;
    float height, width;
  } cases[] = {
      {2, "vertical text", 13 * line, cdp_tex_str_max_width(2, "vertical text", 12.0f)},
      {2, "", 0.0f, 0.0f},
      {7, "This string shouldn't be measured", 0.0f, 0.0f},
      {2048, "A", 0.0f, 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_FLOAT_EQ(gdi_usr_util_vstr_height(c.font, c.text, 12.0f), c.height);
    EXPECT_FLOAT_EQ(gdi_usr_util_vstr_width(c.font, c.text, 12.0f), c.width);
    kf::clear_gdi_calls();
    const float y = gdi_usr_util_draw_vstr(c.font, c.text, 50.0f, 200.0f, 12.0f);
    EXPECT_FLOAT_EQ(y, 200.0f + c.height);
    EXPECT_EQ(calls("draw_arrays").size(), c.font <= 6 ? 1u : 0u);
  }
  ASSERT_GT(cdp_tex_str_max_width(2, "vertical text", 12.0f), 0.0f);
  // The font builder under its second name: the same record; font 7 leaves the record alone.
  gdi_usr_fnt_rec again{}, none{};
  gdi_usr_util_build_tex_fnt(2, &again);
  EXPECT_EQ(again.top_ext, f.top_ext);
  EXPECT_EQ(memcmp(again.glyph, f.glyph, sizeof f.glyph), 0);
  kf::clear_gdi_calls();
  gdi_usr_util_build_tex_fnt(7, &none);
  EXPECT_TRUE(kf::gdi_calls().empty());
  EXPECT_EQ(none.top_ext, 0);
}

TEST_F(TexFont, VerticalZerosAreSlashedWhenTheFeatureItemSaysSo) {
  make_store();
  const gdi_usr_fnt_rec& f = *font(2);
  ASSERT_NE(f.glyph['0'].left, f.glyph[GDI_USR_SLASHED_ZERO].left);
  // The first vertex's texture column of a one-character text.
  auto first_u = [&]() {
    kf::clear_gdi_calls();
    cdp_tex_draw_str_vert(2, "0", 0.0f, 0.0f, 10.0f);
    const std::vector<kf::gdi_call> t = calls("tex_coord_pointer");
    return t.empty() || t[0].f.empty() ? -1.0f : t[0].f[0];
  };
  kf::ftr_set(GDI_USR_SLASH_ZERO_ITEM, 0);
  EXPECT_FLOAT_EQ(first_u(), f.glyph['0'].left);
  kf::ftr_set(GDI_USR_SLASH_ZERO_ITEM, 1);
  EXPECT_FLOAT_EQ(first_u(), f.glyph[GDI_USR_SLASHED_ZERO].left);
}

}  // namespace
