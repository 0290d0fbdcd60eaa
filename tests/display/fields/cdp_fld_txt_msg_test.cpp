// The plain text field routine: what it draws (its text, or the page's cursor text on the
// selected field while the cursor is on) and the box it reports.
#include "cdp_fld_txt_msg.h"

#include <vector>

#include "cdp_fld_txt.h"
#include "fld_test_fixture.h"
#include "gfx.h"

namespace {

class TxtMsg : public FieldTest {
 protected:
  cdp_fld_txt_desc d{};
  const uint32_t pos = pos_word(20, 30);
  void SetUp() override {
    FieldTest::SetUp();
    d.type = 84;
    d.style = 1 | 2 << 5 | 2 << 10;
  }
  std::vector<uint8_t> pixels() const { return {page->bitmap, page->bitmap + cdp_mem_bm_size(W, H)}; }
  // The page as cdp_fld_draw_txt leaves it with this text.
  std::vector<uint8_t> drawn(const char* text) {
    clear_page();
    cdp_fld_draw_txt(ctx, &d, &pos, text);
    std::vector<uint8_t> p = pixels();
    clear_page();
    return p;
  }
  // The message is a temporary that lives until the end of this statement, which covers the whole
  // call.
  uint32_t send(uint16_t op, const char* text) { return cdp_fld_txt_msg(ctx, &d, &pos, text, ev(op).data()); }
};

TEST_F(TxtMsg, DrawsItsTextOrTheCursorTextOfTheSelectedField) {
  const std::vector<uint8_t> abc = drawn("ABC"), xy = drawn("XY");
  ASSERT_NE(abc, xy);
  const struct {
    const char* what;
    uint16_t op;
    uint8_t selected;
    int8_t crsr;
    // A reference to abc or xy above, so both must stay unchanged while the table is in use.
    const std::vector<uint8_t>& want;
  } cases[] = {
      {"draw", CDP_FLD_EV_DRAW, 0, 2, abc},
      {"update", CDP_FLD_EV_UPDATE, 0, 2, abc},
      {"selected, cursor off", CDP_FLD_EV_DRAW, 1, CDP_FLD_NOT_EDITING, abc},
      {"selected, cursor on", CDP_FLD_EV_DRAW, 1, 1, xy},
      {"update of the selected field, cursor on", CDP_FLD_EV_UPDATE, 1, 0, xy},
  };
  for (const auto& c : cases) {
    // The cursor text is present in every case. The first three therefore show that it is ignored
    // unless the field is selected and the cursor is on.
    strcpy(page->fld_edit, "XY");
    page->crsr = static_cast<uint8_t>(c.crsr);
    ctx->fld_actv = c.selected;
    clear_page();
    EXPECT_EQ(send(c.op, "ABC"), CDP_FLD_TAKEN) << c.what;
    EXPECT_TRUE(pixels() == c.want) << c.what;
  }
  ctx->fld_actv = 0;
  // An unterminated cursor text is cut inside the page's edit buffer.
  memset(page->fld_edit, 'W', sizeof page->fld_edit);
  page->crsr = 0;
  ctx->fld_actv = 1;
  EXPECT_EQ(send(CDP_FLD_EV_DRAW, "ABC"), CDP_FLD_TAKEN);
  ctx->fld_actv = 0;
}

TEST_F(TxtMsg, BoxFromThePositionAttributeWordAndWidth) {
  const uint8_t* font = cdp_fld_get_font(d.style)->font2;
  // A box_w of 0 makes the routine measure the text itself, and the second line is the wider one.
  const int16_t widest = static_cast<int16_t>(GFX_text_width(font, "LONGER", 0));
  const struct {
    const char* what;
    uint32_t align;
    int16_t box_w;
    // Both edges belong to the box, which has one extra column on either side: the width 30 gives
    // 50 - 19 + 1 = 32. Right-aligned text ends at the point 20, so the box runs from -10 to 21;
    // the left edge may be negative, as it is not cut at the page.
    int16_t left, right;
  } cases[] = {
      {"width of the widest line", 0, 0, 19, int16_t(20 + widest)},
      {"given width", 0, 30, 19, 50},
      {"right aligned", 0x4000, 30, -10, 21},
      {"centred", 0x8000, 30, 3, 34},
  };
  for (const auto& c : cases) {
    d.style = (1 | 2 << 5 | 2 << 10) | c.align;
    d.box_w = c.box_w;
    memset(ctx->fld_extent, 0, sizeof ctx->fld_extent);
    char text[] = "AB\nLONGER";
    EXPECT_EQ(send(CDP_FLD_EV_MEASURE, text), CDP_FLD_TAKEN) << c.what;
    EXPECT_STREQ(text, "AB\nLONGER") << c.what;   // measuring leaves the text as it was
    EXPECT_EQ(ctx->fld_extent[0], c.left) << c.what;
    EXPECT_EQ(ctx->fld_extent[2], c.right) << c.what;
    // The exact height depends on the font, so these two checks only require that the box encloses
    // the baseline at 30.
    EXPECT_LT(ctx->fld_extent[1], 30) << c.what;
    EXPECT_GE(ctx->fld_extent[3], 30) << c.what;
  }
}

TEST_F(TxtMsg, OtherMessagesAreNotHandled) {
  for (uint16_t op : {uint16_t(CDP_FLD_EV_KEY), uint16_t(CDP_FLD_EV_OPEN), uint16_t(0x1234)})
    EXPECT_EQ(send(op, "ABC"), CDP_FLD_NOT_TAKEN) << op;
  // A null message is turned down before anything is read from it.
  EXPECT_EQ(cdp_fld_txt_msg(ctx, &d, &pos, "ABC", nullptr), CDP_FLD_NOT_TAKEN);
}

}  // namespace
