// The list selector on its own: the current item drawn in its style, with the colours exchanged
// while its page's popup is open and the cursor is on it; the choice taken from the message's
// u16 at offset 10 (one outside the list refused); an empty list that does not open.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "cdp_fld.h"
#include "cdp_fld_3d_list.h"
#include "cdp_fld_vec.h"
#include "krnl_fake.h"
#include "pwrp_fld_fixture.h"

namespace {

const uint32_t FG = 0xFFFFFFFFu, BG = 0xFF202020u;
const cdp_fld_vtxt_desc STYLE = {CDP_FLD_STYLE_TXT, FG, BG, 15.0f, 300.0f, 4, 0.0f, 0.0f};
const char* const NAMES[3] = {"DEFAULT PROFILE", "ALPHA", "BRAVO"};

class PwrpSel : public PwrpFldTest {
 protected:
  void SetUp() override {
    PwrpFldTest::SetUp();
    memset(&page, 0, sizeof page);
    ctx.cur = &page;
  }
  uint32_t send(uint16_t op, uint16_t at10 = 0, uint16_t code = 0) {
    cdp_msg m;
    memset(&m, 0, sizeof m);
    m.op = op;
    m.data[0] = 1;
    m.data[2] = static_cast<uint8_t>(code ? code : at10);
    m.data[3] = static_cast<uint8_t>((code ? code : at10) >> 8);
    const uint32_t pos = cdp_fld_3d_pos_word(674, 652);
    return cdp_fld_3d_sel_hndlr(&ctx, &desc, &pos, &data, &m);
  }
  // The colours the drawn item's box and text took, in order.
  static std::vector<int64_t> colours() {
    std::vector<int64_t> v;
    for (const kf::gdi_call& c : kf::gdi_calls())
      if (c.name == "color_u32" && !c.args.empty()) v.push_back(c.args[0] & 0xFFFFFFFF);
    return v;
  }
  cdp_page_inst page;
  cdp_fld_3d_sel_desc desc = {CDP_FLD_3D_SEL, BG, CDP_SEL_ONE_STYLE, {}};
  cdp_fld_3d_sel_data data = {3, 1, &STYLE, NAMES, nullptr};
};

TEST_F(PwrpSel, TheCurrentItemIsHighlightedOnlyWhileThePopupIsOpenOnIt) {
  struct row {
    uint8_t open, covered;
    uint32_t box, text;
  };
  for (row r : {row{0, 0, BG, FG}, row{0, 1, BG, FG}, row{1, 0, BG, FG}, row{1, 1, FG, BG}}) {
    SCOPED_TRACE(int{r.open} * 10 + r.covered);
    page.app_a[CDP_PG_POPUP_OPEN] = r.open;
    ctx.fld_covered_focus = r.covered;
    kf::clear_gdi_calls();
    EXPECT_EQ(send(CDP_OP_DRAW), 2u);
    const std::vector<int64_t> c = colours();
    ASSERT_GE(c.size(), 2u);
    EXPECT_EQ(c[0], int64_t{r.box});
    EXPECT_EQ(c[1], int64_t{r.text});
  }
}

TEST_F(PwrpSel, TheChoiceComesFromOffsetTen) {
  page.app_a[CDP_PG_POPUP_OPEN] = 1;
  EXPECT_EQ(send(CDP_OP_POPUP_CHOSEN, 2), 3u);
  EXPECT_EQ(data.index, 2);
  EXPECT_EQ(page.app_a[CDP_PG_POPUP_OPEN], 0);
  EXPECT_EQ(send(CDP_OP_POPUP_CHOSEN, 3), 1u) << "outside the list";
  EXPECT_EQ(data.index, 2);
  EXPECT_EQ(send(CDP_FLD_EV_KEY, 0, CDP_KEY_ENT), 1u) << "only the inner knob opens the list";
}

TEST_F(PwrpSel, AnEmptyListDoesNotOpen) {
  data.count = 0;
  kf::clear_sends();
  EXPECT_EQ(send(CDP_FLD_EV_KEY, 0, CDP_KEY_FMS_VAL), 1u);
  EXPECT_TRUE(kf::sends().empty());
  EXPECT_EQ(page.app_a[CDP_PG_POPUP_OPEN], 0);
}

}  // namespace
