// The resource bitmap field (type 0x05): its row in the application's field-type table, the
// bitmap drawn at the field's position at its own size, the measure of its descriptor's box, and
// an unknown bitmap or another message drawing nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "cdp_fld.h"
#include "cdp_fld_3d_list.h"
#include "cdp_fld_bitmap.h"
#include "krnl_fake.h"
#include "pwrp_fld_fixture.h"
#include "res_bank.h"

namespace {

enum : uint32_t { ICON = 56, NO_BITMAP = 0xFFFF };

class PwrpBitmap : public PwrpFldTest {
 protected:
  uint32_t send(uint16_t op, const cdp_fld_bitmap_desc& d, int32_t x, int32_t y) {
    cdp_msg m;
    memset(&m, 0, sizeof m);
    m.op = op;
    return cdp_fld_3d_call_at(&ctx, &d, cdp_fld_3d_pos_word(x, y), nullptr, &m);
  }
  std::vector<kf::gdi_call> pixel_draws() const {
    std::vector<kf::gdi_call> out;
    for (const kf::gdi_call& c : kf::gdi_calls())
      if (c.name == "draw_pixels") out.push_back(c);
    return out;
  }
};

TEST_F(PwrpBitmap, TheFieldDrawsItsBitmapAtItsPositionAndMeasuresItsBox) {
  const cdp_fld_type_ent* t = cdp_fld_type_get(CDP_FLD_BITMAP);
  EXPECT_EQ(t->handler, &cdp_fld_bitmap);
  EXPECT_EQ(t->hdr_size, 16u);
  const GFX_bm* bm = BMP_get_bm_def(ICON);
  ASSERT_TRUE(bm && bm->pixels);
  EXPECT_EQ(send(CDP_OP_DRAW, {CDP_FLD_BITMAP, 40.0f, 30.0f, ICON}, 674, 209), uint32_t{CDP_FLD_TAKEN});
  const std::vector<kf::gdi_call> draws = pixel_draws();
  ASSERT_EQ(draws.size(), 1u);
  // format, height, type, width, x, y: the bitmap's own size whatever the box.
  EXPECT_EQ(draws[0].args[1], bm->height);
  EXPECT_EQ(draws[0].args[3], bm->width);
  EXPECT_EQ(draws[0].args[4], 674);
  EXPECT_EQ(draws[0].args[5], 209);

  EXPECT_EQ(send(CDP_FLD_EV_MEASURE, {CDP_FLD_BITMAP, 40.0f, 30.0f, ICON}, 674, 209), uint32_t{CDP_FLD_TAKEN});
  EXPECT_EQ(std::vector<int16_t>(ctx.fld_extent, ctx.fld_extent + 4), (std::vector<int16_t>{674, 209, 713, 238}));
  EXPECT_EQ(pixel_draws().size(), 1u) << "a measure draws nothing";
}

TEST_F(PwrpBitmap, AnUnknownBitmapOrAnotherMessageDrawsNothing) {
  EXPECT_EQ(send(CDP_OP_DRAW, {CDP_FLD_BITMAP, 10.0f, 10.0f, NO_BITMAP}, 5, 6), uint32_t{CDP_FLD_TAKEN});
  EXPECT_EQ(send(CDP_FLD_EV_KEY, {CDP_FLD_BITMAP, 10.0f, 10.0f, ICON}, 5, 6), uint32_t{CDP_FLD_NOT_TAKEN});
  EXPECT_TRUE(pixel_draws().empty());
  // A box without a size measures as its position alone.
  send(CDP_FLD_EV_MEASURE, {CDP_FLD_BITMAP, 0.0f, 0.0f, NO_BITMAP}, 5, 6);
  EXPECT_EQ(std::vector<int16_t>(ctx.fld_extent, ctx.fld_extent + 4), (std::vector<int16_t>{5, 6, 5, 6}));
}

}  // namespace
