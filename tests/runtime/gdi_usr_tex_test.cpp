// Texture fonts in the display manager's store on the kernel test double: the atlas's mip
// chain, lookups of texture entries and fonts, vertical texts and their measures.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fake_fixture.h"
#include "gdi_usr_util.h"
#include "mem_usr_share.h"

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

}  // namespace
