// The value field: the formatted text drawn in a box at the field position, colours exchanged
// only at the lit cursor, the measure as the pixel-snapped box without drawing, and the messages
// and records it does not serve.
#include "cdp_fld_val_hndlr.h"

#include <algorithm>
#include <string>

#include "fld_test_fixture.h"
#include "gauge_test_util.h"

namespace {

constexpr uint32_t BG = 0xFF000000, FG = 0xFFFFFFFF;

class ValField : public FieldTest {
 protected:
  char buf[20] = "untouched";
  cdp_fld_val_fld rec{};

  void SetUp() override {
    FieldTest::SetUp();
    gt::build_tex_store();
    // Font 2 at height 20: '0' is 24 wide, other characters 20. Anchored at its bottom centre.
    rec.plc = {-1000, -1000, 2, 20, BG, FG, 0.5f, 1.0f, 0};
    rec.val = {5.5f, &cdp_fld_val_desc_dflt, buf, 0, sizeof buf};
    kf::clear_gdi_calls();
  }
  uint32_t send(uint16_t msg, uint32_t pos = pos_word(100, 50)) { return cdp_fld_val_hndlr(ctx, nullptr, pos, &rec, msg); }
  // The colours of the box quad and of the text that follows it.
  std::pair<int64_t, int64_t> colours() const {
    const auto p = gt::prims();
    int64_t box = p.empty() || p[0].v.empty() ? -1 : p[0].v[0].colour, text = -1;
    for (const auto& c : kf::gdi_calls()) {
      if (c.name == "color_u32") text = c.args[0];
    }
    return {box, text};
  }
};

TEST_F(ValField, DrawAndUpdateFormatTheValueIntoABoxAtThePosition) {
  // "5.50" is 84 wide, "10.0" 88: centred on x 100, the bottom on y 50, the box 2 pixels around.
  const struct {
    uint16_t msg;
    float value;
    const char* text;
    float x0, x1;
  } cases[] = {{CDP_FLD_EV_DRAW, 5.5f, "5.50", 56, 144}, {CDP_FLD_EV_UPDATE, 9.996f, "10.0", 54, 146}};
  for (const auto& c : cases) {
    kf::clear_gdi_calls();
    rec.val.value = c.value;
    EXPECT_EQ(send(c.msg), CDP_FLD_TAKEN);
    EXPECT_STREQ(buf, c.text);
    const auto p = gt::prims();
    ASSERT_FALSE(p.empty());
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (const auto& v : p[0].v) {
      x0 = std::min(x0, v.x), x1 = std::max(x1, v.x), y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
    }
    EXPECT_FLOAT_EQ(x0, c.x0);
    EXPECT_FLOAT_EQ(x1, c.x1);
    EXPECT_FLOAT_EQ(y0, 28);
    EXPECT_FLOAT_EQ(y1, 52);
    EXPECT_EQ(colours(), std::make_pair(int64_t{BG}, int64_t{FG}));
  }
  // The caller's placement is left as it was.
  EXPECT_EQ(rec.plc.x, -1000);
}

TEST_F(ValField, ColoursExchangeOnlyAtTheLitCursor) {
  const struct {
    uint8_t at_crsr, lit;
    bool exchanged;
  } cases[] = {{1, 1, true}, {1, 0, false}, {0, 1, false}, {0, 0, false}};
  for (const auto& c : cases) {
    kf::clear_gdi_calls();
    ctx->fld_actv = c.at_crsr;
    ctx->focus_val = c.lit;
    EXPECT_EQ(send(CDP_FLD_EV_DRAW), CDP_FLD_TAKEN);
    const auto want = c.exchanged ? std::make_pair(int64_t{FG}, int64_t{BG}) : std::make_pair(int64_t{BG}, int64_t{FG});
    EXPECT_EQ(colours(), want) << int(c.at_crsr) << int(c.lit);
  }
  EXPECT_EQ(rec.plc.bg, BG);
}

TEST_F(ValField, MeasureGivesTheSnappedBoxAndDrawsNothing) {
  // "5.50" starts at x 58, snapped to 58.5: its box from 56.5 to 144.5 covers pixels 56 to 145.
  EXPECT_EQ(send(CDP_FLD_EV_MEASURE, pos_word(100, 50)), CDP_FLD_TAKEN);
  EXPECT_STREQ(buf, "5.50");
  EXPECT_EQ(ctx->fld_extent[0], 56);
  EXPECT_EQ(ctx->fld_extent[1], 28);
  EXPECT_EQ(ctx->fld_extent[2], 145);
  EXPECT_EQ(ctx->fld_extent[3], 52);
  EXPECT_TRUE(gt::prims().empty());
  // An invalid value measures its underscores: three, 60 wide, from -50 snapped to -49.5.
  rec.val.value = 9999.0f;
  rec.val.inv_width = 3;
  send(CDP_FLD_EV_MEASURE, pos_word(-20, 10));
  EXPECT_STREQ(buf, "___");
  EXPECT_EQ(ctx->fld_extent[0], -52);
  EXPECT_EQ(ctx->fld_extent[2], 13);
  EXPECT_EQ(ctx->fld_extent[1], -12);
}

TEST_F(ValField, OtherMessagesAndIncompleteRecordsAreNotTaken) {
  const uint16_t others[] = {CDP_FLD_EV_KEY, CDP_FLD_EV_BLINK_ON, CDP_FLD_EV_OPEN, 0};
  for (uint16_t msg : others) {
    EXPECT_EQ(send(msg), CDP_FLD_NOT_TAKEN) << msg;
  }
  rec.val.desc = nullptr;
  EXPECT_EQ(send(CDP_FLD_EV_DRAW), CDP_FLD_NOT_TAKEN);
  rec.val.desc = &cdp_fld_val_desc_dflt;
  rec.val.out_size = 0;
  EXPECT_EQ(send(CDP_FLD_EV_DRAW), CDP_FLD_NOT_TAKEN);
  EXPECT_EQ(cdp_fld_val_hndlr(ctx, nullptr, 0, nullptr, CDP_FLD_EV_DRAW), CDP_FLD_NOT_TAKEN);
  EXPECT_STREQ(buf, "untouched");
  EXPECT_TRUE(kf::gdi_calls().empty());
}

}  // namespace
