// View decorations: both line requests take entry 0's kind, a fit target without its site index
// is reported and draws no line, and the range box's icons sit in their own frame above the box
// on narrow displays and widen the box on wide ones, where separator lines part them from the
// range text.
#include "mpm_decor.h"

#include <vector>

#include "gfx.h"
#include "mpm_fixture.h"
#include "mpm_layers.h"
#include "utl_bytes.h"

namespace {

class MpmDecor : public MpmTest {};

TEST_F(MpmDecor, BothLineRequestsUseEntryZerosKind) {
  mpm_view* v = view(open(1, 0, 9));
  v->ptr_lat = 100, v->ptr_lon = 200;
  uint8_t* r = v->line_rqst;
  r[0] = 2, r[4] = 1;                       // entry 0: pointer to its position
  utl_put_le32(r + 8, 1000), utl_put_le32(r + 12, 2000);
  r[24] = 4, r[28] = 1;                     // entry 1's own kind (4) is not used
  utl_put_le32(r + 32, 3000), utl_put_le32(r + 36, 4000);
  int32_t kind, ends[2][4];
  ASSERT_EQ(mpm_target_line_ends(v, &kind, ends), 2u);
  EXPECT_EQ(kind, 2);
  const int32_t want1[4] = {100, 200, 3000, 4000};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ends[1][i], want1[i]);
  r[28] = 0;                                // entry 1 off
  EXPECT_EQ(mpm_target_line_ends(v, &kind, ends), 1u);
}

TEST_F(MpmDecor, AFitTargetWithoutItsSiteIsReportedAndDrawsNoLine) {
  kf::pvt_build_region();
  mpm_view* v = view(open(1, 0, 9));
  v->line_rqst[0] = 6;
  v->line_rqst[4] = 1;
  v->fit_kind = 1;
  v->site_idx = -1;
  int32_t kind, ends[2][4];
  EXPECT_EQ(mpm_target_line_ends(v, &kind, ends), 0u);
  EXPECT_EQ(logged(), (std::vector<std::string>{"mpm_fld_updt 2272"}));
  EXPECT_TRUE(fatal().empty());
  v->fit_kind = 2;
  EXPECT_EQ(mpm_target_line_ends(v, &kind, ends), 0u);
  EXPECT_EQ(logged().back(), "mpm_fld_updt 2287");
  EXPECT_TRUE(fatal().empty());
}

TEST_F(MpmDecor, TheIconsOfANarrowViewSitInTheirOwnFrameAboveTheRangeBox) {
  mpm_view* v = view(open(1, 0, 9));
  v->dsp_x = 0, v->dsp_y = 0, v->dsp_h = 200;
  mpm_range_box_rect box, icons;
  v->dsp_w = 300;
  mpm_range_box_layout(v, 2, &box, &icons);
  EXPECT_EQ(box.w, 70);
  EXPECT_EQ(box.x, 300 - 70);
  EXPECT_EQ(box.y, 200 - 28);
  EXPECT_EQ(icons.w, 2 * 25 + 7);
  EXPECT_EQ(icons.x, 300 - 57);
  EXPECT_EQ(icons.y, 200 - 56);
  EXPECT_EQ(icons.h, 28);
  v->dsp_w = 640;
  mpm_range_box_layout(v, 2, &box, &icons);
  EXPECT_EQ(icons.w, 0);
  EXPECT_EQ(box.w, 70 + 57);
  v->coverage = 1;
  mpm_range_box_layout(v, 0, &box, &icons);
  EXPECT_EQ(box.w, 90);
}

TEST_F(MpmDecor, AWideRangeBoxPartsItsIconsFromTheRangeWithThreeLines) {
  mpm_view* v = view(open(1, 0, 9));
  // The traffic overlay on, as the map page enables it: one icon.
  v->trfc_allowed = v->trfc_on = 1;
  v->cls_mask[1] |= 0x800u | (1u << (43 - 32));
  constexpr int W = 640, H = 200;
  constexpr uint8_t GROUND = 200;
  v->dsp_x = 0, v->dsp_y = 0, v->dsp_h = H;
  uint16_t icons[MPM_DECOR_ICONS_MAX];
  ASSERT_GE(mpm_range_box_icons(v, icons), 1u);
  for (int16_t w : {int16_t{W}, int16_t{300}}) {
    std::vector<uint8_t> px(W * H, GROUND);
    GFX_bm bm{};
    bm.pixels = px.data(), bm.width = W, bm.height = H, bm.stride = W, bm.bpp = 8;
    GFX_ctx c{};
    GFX_init_ctx(&c, &bm, 0);
    GFX_set_clip(&c, 0, 0, W, H);
    v->dsp_w = w;
    mpm_draw_range_box(v, &c);
    // The columns just left of the range text's 70 pixels, down the middle of the box.
    const int x = w - 70, y0 = H - 28 + 3, y1 = H - 4;
    int lines = 0;
    for (int y = y0; y <= y1; ++y)
      lines += px[y * W + x] == 16 && px[y * W + x + 1] == 6 && px[y * W + x + 2] == 9;
    if (w == W)
      EXPECT_EQ(lines, y1 - y0 + 1) << "light, dark and mid grey the whole height";
    else
      EXPECT_EQ(lines, 0) << "a narrow display's icons have their own frame";
  }
}

}  // namespace
