// Selection stepping on a page of five recording fields, the hook calls around a change, the
// framed text box drawn into the canvas and the two-colour map of a resource bitmap.
#include "cdp_fld_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cdp_fld_utl.h"
#include "cdp_test_ctx.h"
#include "fake_fixture.h"
#include "gfx.h"
#include "hwm_usr.h"
#include "res_bank.h"

namespace {

// Checks how the selection moves over a page of fields and what is redrawn and reported on the
// way, then two drawing helpers. The fixture gives five fields one shared handler and makes 0, 1
// and 3 selectable; draws and hook calls are appended to two global lists, which SetUp empties and
// the tests compare. The page must be both current and top for a change to be drawn.
constexpr uint32_t REC_TYPE = 5;

// What the recording field saw: its state (the field's number), the draw flags of the context.
struct drawn {
  intptr_t fld;
  uint8_t actv, inactive;
};
std::vector<drawn> g_drawn;
std::vector<std::string> g_hook_calls;

// The context flags are copied during the draw because they are back at 0 once the selection call
// returns. The state is the field's number cast to a pointer, so it must not be dereferenced.
uint32_t rec_field(cdp_ctx* ctx, const void*, const uint32_t*, void* state, const cdp_msg* msg) {
  if (msg->op == CDP_OP_DRAW) g_drawn.push_back({reinterpret_cast<intptr_t>(state), ctx->fld_actv, ctx->fld_inactive});
  return 2;
}
// Records a change as old>new/phase, for example "1>3/1" followed by "1>3/0".
void hook(cdp_ctx*, uint8_t o, uint8_t n, uint8_t phase) {
  g_hook_calls.push_back(std::to_string(o) + ">" + std::to_string(n) + "/" + std::to_string(phase));
}
const cdp_fld_sel_hook HOOKS[] = {hook};

class FieldSel : public FakeKernelTest {
 protected:
  test_ctx t;
  cdp_page_inst page = cdp_page_tmplt;
  cdp_page_inst other = cdp_page_tmplt;
  uint32_t desc[5][2];
  void* descs[6];
  void* states[5];
  uint8_t flags[5];
  void SetUp() override {
    FakeKernelTest::SetUp();
    static const cdp_fld_type_row rows[] = {{REC_TYPE, rec_field, 4}};
    cdp_fld_type_build(rows, 1);
    for (int i = 0; i < 5; ++i) {
      desc[i][0] = REC_TYPE;
      desc[i][1] = 0;
      descs[i] = desc[i];
      states[i] = reinterpret_cast<void*>(intptr_t(i));
    }
    set_flags({1, 1, 0, 1, 0});
    page.fld_desc = descs;
    page.fld_state = states;
    page.fld_flags = flags;
    page.fld_cnt = 5;
    page.fld_sel = 1;
    const uint32_t ref = 1;
    memcpy(page.app_b, &ref, 4);
    t.ctx->cur = t.ctx->top = &page;
    cdp_fld_list_set_hooks(HOOKS, 1);
    g_drawn.clear();
    g_hook_calls.clear();
  }
  void TearDown() override {
    // The hook list is global, so it is emptied for the tests that follow.
    cdp_fld_list_set_hooks(nullptr, 0);
    FakeKernelTest::TearDown();
  }
  // Takes at most five values, the size of flags; a shorter list leaves the remaining flags as
  // they were.
  void set_flags(std::initializer_list<uint8_t> f) {
    int i = 0;
    for (uint8_t v : f) flags[i++] = v;
  }
};

TEST_F(FieldSel, StepsAmongTheSelectableFields) {
  // The results are 2 for a selection taken, 1 for no move and 0 for no start field. In the last
  // row field 4 is taken although its flag is 0, since zero steps with a selection present accept
  // the start unchecked.
  const struct {
    const char* what;
    uint8_t sel, start;
    int32_t steps;
    uint8_t result, want_sel;
  } cases[] = {
      {"+2 from 1 passes 2 and lands on 3", 1, 1, 2, 2, 3},
      {"+1 from 3 stays at the end", 3, 3, 1, 1, 3},
      {"-1 from 3 goes back over 2", 3, 3, -1, 2, 1},
      {"-5 from 3 stops on the first", 3, 3, -5, 2, 0},
      {"+9 from 0 stops on the last", 0, 0, 9, 2, 3},
      {"nothing selected, steps 0: first at or after 2", 255, 2, 0, 2, 3},
      {"no start field", 1, 255, 1, 0, 1},
      {"steps 0 with a selection keeps the start", 1, 4, 0, 2, 4},
  };
  for (const auto& c : cases) {
    page.fld_sel = c.sel;
    EXPECT_EQ(cdp_fld_list_step_sel(t.ctx, c.start, c.steps), c.result) << c.what;
    EXPECT_EQ(page.fld_sel, c.want_sel) << c.what;
  }
  // Nothing selectable at or after the start: 255 stays 255.
  page.fld_sel = 255;
  // Field 4 is not selectable and none follows it, so the search fails.
  EXPECT_EQ(cdp_fld_list_step_sel(t.ctx, 4, 0), 1);
  EXPECT_EQ(page.fld_sel, 255);
  // One field: the start field is taken directly.
  page.fld_cnt = 1;
  page.fld_sel = 255;
  // With a single field the three steps are ignored.
  EXPECT_EQ(cdp_fld_list_step_sel(t.ctx, 0, 3), 2);
  EXPECT_EQ(page.fld_sel, 0);
  page.fld_cnt = 0;
  EXPECT_EQ(cdp_fld_list_step_sel(t.ctx, 0, 1), 0);
}

TEST_F(FieldSel, ChangeRedrawsOldInactiveAndNewActiveBetweenTheHookCalls) {
  page.fld_sel = 1;
  EXPECT_EQ(cdp_fld_list_step_sel(t.ctx, 1, 2), 2);
  EXPECT_EQ(page.crsr, 0x80);
  EXPECT_EQ(page.rsvd_c, 1);
  ASSERT_EQ(g_drawn.size(), 2u);
  // The old field is drawn first with the inactive flag, then the new one with the active flag.
  EXPECT_EQ(g_drawn[0].fld, 1);
  EXPECT_EQ(g_drawn[0].actv, 0);
  EXPECT_EQ(g_drawn[0].inactive, 1);
  EXPECT_EQ(g_drawn[1].fld, 3);
  EXPECT_EQ(g_drawn[1].actv, 1);
  EXPECT_EQ(g_drawn[1].inactive, 0);
  EXPECT_EQ(t.ctx->fld_actv, 0);
  EXPECT_EQ(g_hook_calls, (std::vector<std::string>{"1>3/1", "1>3/0"}));
  // Clearing: the field redrawn inactive, the selection kept aside, then put back.
  g_drawn.clear();
  g_hook_calls.clear();
  cdp_fld_list_sel_item(t.ctx, 3);
  EXPECT_EQ(page.fld_sel, 255);
  EXPECT_EQ(page.fld_sel_aux, 3);
  ASSERT_EQ(g_drawn.size(), 1u);
  EXPECT_EQ(g_drawn[0].inactive, 1);
  EXPECT_EQ(t.ctx->fld_inactive, 0);
  EXPECT_EQ(g_hook_calls, (std::vector<std::string>{"3>255/1", "3>255/0"}));
  // With nothing selected, zero steps look for the first selectable field from the start on; the
  // start is the saved 3, which qualifies at once.
  EXPECT_EQ(cdp_fld_list_step_sel(t.ctx, page.fld_sel_aux, 0), 2);
  EXPECT_EQ(page.fld_sel, 3);
}

TEST_F(FieldSel, APageBelowTheTopRecordsTheSelectionOnly) {
  // The page stays current but is no longer on top, so the step from 1 over 2 to 3 is stored
  // without a draw or a hook call.
  t.ctx->top = &other;
  EXPECT_EQ(cdp_fld_list_step_sel(t.ctx, 1, 1), 2);
  EXPECT_EQ(page.fld_sel, 3);
  EXPECT_TRUE(g_drawn.empty());
  EXPECT_TRUE(g_hook_calls.empty());
}

TEST_F(FieldSel, ContrastMapSplitsAtFourHundred) {
  // A bitmap with a colour map; each colour asked of the palette.
  uint32_t id = 0;
  int32_t n = 0;
  // Stops at the first bitmap with at least two colours; reaching 258 means none was found and
  // fails the test below.
  for (; id < 258 && (n = BMP_get_bm_color_len(id)) < 2; ++id) {
  }
  ASSERT_LT(id, 258u);
  const uint16_t* m = BMP_get_xfrm(id);
  ASSERT_NE(m, nullptr);
  // The extra entry keeps 0x1234 if the map writes exactly n colours.
  std::vector<uint16_t> out(n + 1, 0x1234);
  cdp_bm_contrast_map(id, out.data());
  for (int32_t i = 0; i < n; ++i) {
    if (m[i] == 0xFFFF) {
      EXPECT_EQ(out[i], 0xFFFF);
      continue;
    }
    uint8_t r, g, b;
    hwm_usr_get_rgb(m[i] & 0xFF, &r, &g, &b);
    // The sum is taken as int, so it can reach 765 without wrapping. Exactly 400 still gives 0,
    // and 401 gives 14.
    EXPECT_EQ(out[i], r + g + b <= 400 ? 0 : 14) << i;
  }
  EXPECT_EQ(out[n], 0x1234);
}

TEST_F(FieldSel, TextBoxFramesCentresAndRestoresTheCanvas) {
  static uint8_t pixels[64 * 256];
  memset(pixels, 0, sizeof pixels);
  GFX_bm bm = {pixels, 64, 256, 8, 0, 256};
  GFX_ctx g;
  GFX_init_ctx(&g, &bm, 0);
  // These values are set beforehand so that the checks after the call show them restored; fill_fg
  // is different and keeps the inner fill colour 5.
  g.line_mode = 4;
  g.fill_mode = 1;
  g.pen_height = 2;
  g.pen_width = 3;
  g.bg_color = 7;
  g.fg_color = 8;
  cdp_draw_txt_box(&g, 100, 10, 80, 24, 573, 2);
  EXPECT_EQ(g.line_mode, 4);
  EXPECT_EQ(g.fill_mode, 1);
  EXPECT_EQ(g.pen_height, 2);
  EXPECT_EQ(g.pen_width, 3);
  EXPECT_EQ(g.bg_color, 7);
  EXPECT_EQ(g.fg_color, 8);
  EXPECT_EQ(g.fill_fg, 5);
  // Outer box 6, inner fill 5, bottom and right edges 9, the text in 16 inside.
  auto px = [&](int x, int y) { return pixels[y * 256 + x]; };
  EXPECT_EQ(px(100, 10), 6);
  EXPECT_EQ(px(102, 12), 5);
  // The box spans x 100 to 179 and y 10 to 33, so 179 and 33 are its last column and row.
  EXPECT_EQ(px(179, 20), 9);
  EXPECT_EQ(px(120, 33), 9);
  // The limits start reversed so that the first text pixel sets both.
  int texts = 0, left = 256, right = 0;
  for (int y = 11; y < 32; ++y)
    for (int x = 101; x < 177; ++x)
      if (px(x, y) == 16) {
        ++texts;
        left = std::min(left, x);
        right = std::max(right, x);
      }
  EXPECT_GT(texts, 0);
  // The box centre is 100 + 80 / 2 = 140; two pixels of slack allow for glyph margins and
  // rounding.
  EXPECT_LE(std::abs((left + right) / 2 - 140), 2) << left << " " << right;
}

}  // namespace
