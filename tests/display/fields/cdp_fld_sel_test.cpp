// The selection fields: the list field's "NONE" for no items or an index past them, its pop-up
// request and the choice coming back; the menu field showing its alternative; the spinner's
// limits and the index it posts; the selection label's colours by mode, highlight and phase.
#include "cdp_fld_sel.h"

#include "cdp_fld_txt.h"
#include "cdp_test_app.h"
#include "fld_test_fixture.h"

namespace {

constexpr uint32_t STYLE = 1 | 2 << 5 | 2 << 10;

class SelField : public FieldTest {
 protected:
  void SetUp() override {
    FieldTest::SetUp();
    cdp_fld_sel_set_pop_pages(app::H(1), app::H(2));
    kf::clear_sends();
  }
  void TearDown() override {
    cdp_fld_sel_set_pop_pages(nullptr, nullptr);
    FieldTest::TearDown();
  }
  uint32_t call(cdp_fld_hndlr h, const void* d, void* st, const fld_msg& m, int16_t x = 40, int16_t y = 30) {
    const uint32_t pos = pos_word(x, y);
    return h(ctx, d, &pos, st, m.data());
  }
  // Whether the page of the handler is being opened (its open message queued after the request,
  // at the front, so that it is taken first).
  static bool opens(cdp_page_hndlr h) {
    const auto& s = kf::sends();
    for (size_t i = 1; i < s.size(); ++i)
      if (s[i].op() == CDP_OP_OPEN && s[i].u32(CDP_MSG_HNDLR) == cdp_main_hndlr_ref(h)) return true;
    return false;
  }
  std::vector<uint8_t> shot() const { return {page->bitmap, page->bitmap + cdp_mem_bm_size(W, H)}; }
  // What a text field shows of the text at the same place.
  std::vector<uint8_t> txt_shot(const char* text, int16_t box_w = 0) {
    clear_page();
    cdp_fld_txt_desc t{84, STYLE, box_w, 50, 0, 0, 0};
    char buf[64];
    snprintf(buf, sizeof buf, "%s", text);
    call(cdp_fld_txt_evnt, &t, buf, ev(CDP_FLD_EV_DRAW));
    auto s = shot();
    clear_page();
    return s;
  }
};

const char* const ITEMS[] = {"OFF", "ON", "AUTO"};

TEST_F(SelField, TheListShowsNoneWithoutItemsOrForAnIndexPastThem) {
  const auto none = txt_shot("NONE");
  struct { int16_t cnt; const void* items; uint16_t index; } cases[] = {{0, ITEMS, 0}, {3, nullptr, 0}, {3, ITEMS, 3},
                                                                        {3, ITEMS, 0xFFFF}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    cdp_fld_pick_list_desc d{66, STYLE, 0, 0, 60, c.cnt, 0, c.items, 0};
    uint16_t st = c.index;
    EXPECT_EQ(call(cdp_fld_pick_list_evnt, &d, &st, ev(CDP_FLD_EV_DRAW)), CDP_FLD_TAKEN);
    EXPECT_EQ(shot(), none);
    clear_page();
    if (c.cnt == 0 || !c.items) {
      EXPECT_EQ(call(cdp_fld_pick_list_evnt, &d, &st, key(CDP_KEY_FMS_VAL, 1)), CDP_FLD_NOT_TAKEN);
      EXPECT_TRUE(kf::sends().empty());
      EXPECT_EQ(ctx->top, page);
    }
  }
}

TEST_F(SelField, TheListOpensItsPopupAndTakesTheChoiceBack) {
  cdp_fld_pick_list_desc d{66, STYLE, 0, 0, 60, 3, 0, ITEMS, 0};
  uint16_t st = 1;
  const auto on = txt_shot("ON", 60);
  EXPECT_EQ(call(cdp_fld_pick_list_evnt, &d, &st, ev(CDP_FLD_EV_DRAW)), CDP_FLD_TAKEN);
  EXPECT_EQ(shot(), on);
  EXPECT_EQ(call(cdp_fld_pick_list_evnt, &d, &st, key(CDP_KEY_ENT)), CDP_FLD_NOT_TAKEN);
  page->x = 100;
  page->y = 50;
  EXPECT_EQ(call(cdp_fld_pick_list_evnt, &d, &st, key(CDP_KEY_FMS_VAL, 1)), CDP_FLD_TAKEN);
  ASSERT_FALSE(kf::sends().empty());
  const kf::sent& m = kf::sends()[0];
  ASSERT_EQ(m.data.size(), sizeof(cdp_fld_sel_open_msg));
  cdp_fld_sel_open_msg got;
  memcpy(&got, m.data.data(), sizeof got);
  EXPECT_EQ(got.op, CDP_FLD_EV_LIST_OPEN);
  EXPECT_EQ(m.mode, m.kind == kf::sent::MSG ? 0u : 2u) << "queued at the front";
  EXPECT_EQ(got.desc, &d);
  EXPECT_EQ(got.state, &st);
  EXPECT_EQ(got.kind, 66u);
  // The item's box in screen coordinates: the text box of width 60 at (40, 30) on the page at
  // (100, 50).
  int16_t r[4];
  cdp_fld_txt_box_rect(r, pos_word(40, 30), STYLE, 60);
  EXPECT_EQ(got.rect[0], r[0] + 100);
  EXPECT_EQ(got.rect[1], r[1] + 50);
  EXPECT_EQ(got.rect[2], r[2] + 100);
  EXPECT_EQ(got.rect[3], r[3] + 50);
  EXPECT_TRUE(opens(app::H(1)));
  // The choice.
  clear_page();
  fld_msg c = ev(CDP_FLD_EV_SEL_CHOICE);
  c.bytes()[10] = 2;
  EXPECT_EQ(call(cdp_fld_pick_list_evnt, &d, &st, c), CDP_FLD_ENTERED);
  EXPECT_EQ(st, 2);
  const auto drawn = shot();
  EXPECT_EQ(drawn, txt_shot("AUTO", 60));
}

// While its pop-up is open over the page, the field with the cursor keeps drawing its item
// focused as it did when the pop-up opened; the choice, or the page being uncovered, ends it.
TEST_F(SelField, AnOpenPopupKeepsItsFieldsItemFocused) {
  cdp_fld_pick_list_desc list{66, STYLE, 0, 0, 60, 3, 0, ITEMS, 0};
  uint16_t list_st = 1;
  cdp_fld_txt_desc a0{84, STYLE, 60, 8, 0, 0, 0};
  const void* descs[] = {&a0, nullptr};
  char t0[] = "ON";
  void* states[] = {t0};
  cdp_fld_alt_fld_state menu_st{0, 0, 0, 0, states, descs};
  cdp_fld_alt_fld_desc menu{60, 0};
  const auto normal = txt_shot("ON", 60);
  struct {
    const char* what;
    cdp_fld_hndlr h;
    const void* d;
    void* st;
  } cases[] = {{"list", cdp_fld_pick_list_evnt, &list, &list_st}, {"menu", cdp_fld_alt_fld_evnt, &menu, &menu_st}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    page->pop_open = 0;
    clear_page();
    EXPECT_EQ(call(c.h, c.d, c.st, key(CDP_KEY_FMS_VAL, 1)), CDP_FLD_TAKEN);
    const auto focused = shot();
    ASSERT_NE(focused, normal);
    EXPECT_EQ(page->pop_open, 1);
    // Redrawn under the pop-up: the cursor field of the page below the top.
    for (uint16_t op : {CDP_FLD_EV_DRAW, CDP_FLD_EV_UPDATE}) {
      clear_page();
      ctx->fld_covered_focus = 1;
      call(c.h, c.d, c.st, ev(op));
      ctx->fld_covered_focus = 0;
      EXPECT_EQ(shot(), focused) << op;
      EXPECT_EQ(ctx->fld_actv, 0) << "the focus flag is restored";
    }
    // Another field of the page draws as it is.
    clear_page();
    call(c.h, c.d, c.st, ev(CDP_FLD_EV_DRAW));
    EXPECT_EQ(shot(), normal);
    // The choice comes back: drawn as it is again.
    fld_msg choice = ev(CDP_FLD_EV_SEL_CHOICE);
    choice.bytes()[10] = c.h == cdp_fld_pick_list_evnt ? 1 : 0;
    call(c.h, c.d, c.st, choice);
    EXPECT_EQ(page->pop_open, 0);
    clear_page();
    ctx->fld_covered_focus = 1;
    call(c.h, c.d, c.st, ev(CDP_FLD_EV_DRAW));
    ctx->fld_covered_focus = 0;
    EXPECT_EQ(shot(), normal);
  }
}

TEST_F(SelField, TheMenuShowsItsAlternativeAndOpensThePopupMenu) {
  cdp_fld_txt_desc a0{84, STYLE, 0, 8, 0, 0, 0}, a1{84, STYLE, 0, 8, 0, 0, 0};
  const void* descs[] = {&a0, &a1, nullptr};
  char t0[] = "LEFT", t1[] = "RIGHT";
  void* states[] = {t0, t1};
  cdp_fld_alt_fld_state st{0, 0, 1, 0, states, descs};
  cdp_fld_alt_fld_desc d{60, 0};
  const auto right = txt_shot("RIGHT");
  EXPECT_EQ(call(cdp_fld_alt_fld_evnt, &d, &st, ev(CDP_FLD_EV_DRAW)), CDP_FLD_TAKEN);
  EXPECT_EQ(shot(), right);
  clear_page();
  st.index = 2;  // past the table: nothing
  EXPECT_EQ(call(cdp_fld_alt_fld_evnt, &d, &st, ev(CDP_FLD_EV_DRAW)), CDP_FLD_TAKEN);
  EXPECT_EQ(count(0, 0, W - 1, H - 1, 0), W * H);
  EXPECT_EQ(call(cdp_fld_alt_fld_evnt, &d, &st, key(CDP_KEY_FMS_VAL, 1)), CDP_FLD_NOT_TAKEN);
  st.index = 0;
  EXPECT_EQ(call(cdp_fld_alt_fld_evnt, &d, &st, key(CDP_KEY_FMS_VAL, 1)), CDP_FLD_TAKEN);
  ASSERT_FALSE(kf::sends().empty());
  const kf::sent& m = kf::sends()[0];
  EXPECT_EQ(m.op(), CDP_FLD_EV_MENU_OPEN);
  EXPECT_EQ(m.data.size(), 40u);
  EXPECT_EQ(m.u32(24), 60u);
  EXPECT_TRUE(opens(app::H(2)));
  fld_msg c = ev(CDP_FLD_EV_SEL_CHOICE);
  c.bytes()[10] = 1;
  EXPECT_EQ(call(cdp_fld_alt_fld_evnt, &d, &st, c), CDP_FLD_ENTERED);
  EXPECT_EQ(st.index, 1);
}

std::vector<uint32_t> g_asked;
const char* spin_txt(uint32_t i) {
  g_asked.push_back(i);
  static const char* const t[] = {"MSL", "AGL", "XYZ"};
  return i < 3 ? t[i] : "?";
}

TEST_F(SelField, TheSpinnerStaysWithinItsItemsAndPostsTheNewIndex) {
  cdp_fld_spinner_desc d{54, STYLE, 40, 3, spin_txt};
  struct { uint16_t cnt, index; int8_t step; uint16_t want; bool sent; } cases[] = {
      {3, 0, -1, 0, false}, {3, 0, 1, 1, true}, {3, 1, 5, 2, true}, {3, 2, 1, 2, false},
      {3, 2, -9, 0, true},  {0, 0, 1, 0, false}, {0, 0, -1, 0, false}, {1, 0, 1, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.cnt) + " " + std::to_string(c.index) + " " + std::to_string(c.step));
    kf::clear_sends();
    g_asked.clear();
    cdp_fld_spinner_state st{c.cnt, c.index};
    EXPECT_EQ(call(cdp_fld_spinner_evnt, &d, &st, key(CDP_KEY_FMS_VAL, c.step)), CDP_FLD_TAKEN);
    EXPECT_EQ(st.index, c.want);
    for (uint32_t i : g_asked) EXPECT_LT(i, c.cnt);
    if (!c.sent) {
      EXPECT_TRUE(kf::sends().empty());
      continue;
    }
    ASSERT_EQ(kf::sends().size(), 1u);
    const kf::sent& m = kf::sends()[0];
    EXPECT_EQ(m.op(), CDP_FLD_EV_SPIN);
    EXPECT_EQ(m.data.size(), 204u);
    EXPECT_EQ(m.u32(4), 0u);
    EXPECT_EQ(m.u32(8), c.want);
    EXPECT_EQ(m.mode, m.kind == kf::sent::MSG ? 0u : 2u) << "queued at the front";
  }
  // The item text in its framed box; nothing asked of the routine without items.
  cdp_fld_spinner_state st{3, 1};
  clear_page();
  EXPECT_EQ(call(cdp_fld_spinner_evnt, &d, &st, ev(CDP_FLD_EV_DRAW)), CDP_FLD_TAKEN);
  EXPECT_GT(count(40, 20, 80, 35, 1), 10);
  g_asked.clear();
  st = {0, 0};
  call(cdp_fld_spinner_evnt, &d, &st, ev(CDP_FLD_EV_DRAW));
  EXPECT_TRUE(g_asked.empty());
  EXPECT_EQ(call(cdp_fld_spinner_evnt, &d, &st, key(CDP_KEY_ENT)), CDP_FLD_NOT_TAKEN);
}

// An item wider than the spinner's box runs up to its arrows; a narrower one drawn over it
// leaves nothing of it there: the span between the arrows is cleared first.
const char* runway_txt(uint32_t i) { return i == 0 ? "18L-36R" : "__-__"; }

TEST_F(SelField, ANarrowerItemDrawnOverAWiderOneLeavesNothingOfItBetweenTheArrows) {
  const int32_t wide = GFX_text_width(cdp_fld_get_font(STYLE)->font2, "18L-36R", 0);
  cdp_fld_spinner_desc d{54, STYLE, static_cast<int16_t>(wide - 4), 7, runway_txt};
  auto draw = [&](uint16_t index) {
    cdp_fld_spinner_state st{2, index};
    call(cdp_fld_spinner_evnt, &d, &st, ev(CDP_FLD_EV_DRAW));
    return shot();
  };
  clear_page();
  const auto alone = draw(1);
  clear_page();
  ASSERT_NE(draw(0), alone);
  const auto over = draw(1);
  size_t differ = 0;
  for (size_t i = 0; i < over.size(); ++i) differ += over[i] != alone[i];
  EXPECT_EQ(differ, 0u) << "pixels left of the wider item";
}

// The arrows the spinner gives to the arrow field: x, y and look of each.
struct arrow_call {
  int16_t x, y;
  uint8_t look;
};
std::vector<arrow_call> g_arrows;
uint32_t arrow_evnt(cdp_ctx*, const void*, const uint32_t* pos, void* st, const cdp_msg*) {
  g_arrows.push_back({cdp_fld_pos_x(pos), cdp_fld_pos_y(pos), *static_cast<const uint8_t*>(st)});
  return 1;
}

TEST_F(SelField, TheSpinnersArrowsShowWhereTheIndexCanGo) {
  std::vector<cdp_fld_type_row> rows(cdp_fld_mfd_type_tbl, cdp_fld_mfd_type_tbl + CDP_FLD_MFD_TYPES);
  for (auto& r : rows)
    if (r.type == 42) r.handler = arrow_evnt;
  cdp_fld_type_build(rows.data(), static_cast<uint32_t>(rows.size()));
  cdp_fld_spinner_desc d{54, STYLE, 40, 3, spin_txt};
  struct { uint16_t cnt, index; uint8_t left, right; } cases[] = {
      {3, 0, 0, 5}, {3, 1, 5, 5}, {3, 2, 5, 0}, {1, 0, 0, 0}, {0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.cnt) + " " + std::to_string(c.index));
    g_arrows.clear();
    cdp_fld_spinner_state st{c.cnt, c.index};
    call(cdp_fld_spinner_evnt, &d, &st, ev(CDP_FLD_EV_DRAW));
    ASSERT_EQ(g_arrows.size(), 2u);
    EXPECT_EQ(g_arrows[0].look, 0x80 | c.left);  // pointing left
    EXPECT_EQ(g_arrows[1].look, c.right);
    EXPECT_EQ(g_arrows[0].x, 40 - 5);
    EXPECT_EQ(g_arrows[1].x, 40 + 39 + 5);
    EXPECT_EQ(g_arrows[0].y, 31);
  }
  cdp_fld_type_build(cdp_fld_mfd_type_tbl, CDP_FLD_MFD_TYPES);
}

TEST_F(SelField, TheSelectionLabelFollowsModeHighlightAndPhase) {
  cdp_fld_sel_lbl_desc d{46, STYLE, 60, 0};
  // Colours seen in the label's box: text colour 1 on background 2.
  enum seen { NOTHING, NORMAL, INVERSE, BLANK };
  auto look = [&]() {
    const int fg = count(38, 15, 102, 34, 1), bg = count(38, 15, 102, 34, 2);
    if (fg == 0 && bg == 0) return NOTHING;
    if (fg == 0) return BLANK;
    return fg > bg ? INVERSE : NORMAL;
  };
  struct { uint8_t mode, hl; uint16_t op; seen want; } cases[] = {
      {0, 1, CDP_FLD_EV_BLINK_ON, INVERSE}, {0, 1, CDP_FLD_EV_BLINK_OFF, BLANK},
      {0, 0, CDP_FLD_EV_BLINK_ON, INVERSE}, {0, 0, CDP_FLD_EV_BLINK_OFF, NORMAL},
      {1, 0, CDP_FLD_EV_BLINK_ON, NOTHING}, {2, 1, CDP_FLD_EV_BLINK_OFF, NOTHING},
      {1, 1, CDP_FLD_EV_DRAW, NORMAL},      {2, 0, CDP_FLD_EV_DRAW, INVERSE},
      {0, 1, CDP_FLD_EV_DRAW, BLANK},       {0, 0, CDP_FLD_EV_UPDATE, NORMAL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.hl) + " " + std::to_string(c.op));
    clear_page();
    cdp_fld_sel_lbl_state st{573, c.mode, c.hl};
    EXPECT_EQ(call(cdp_fld_sel_lbl_evnt, &d, &st, ev(c.op)), CDP_FLD_TAKEN);
    EXPECT_EQ(look(), c.want);
  }
  cdp_fld_sel_lbl_state st{573, 0, 0};
  EXPECT_EQ(call(cdp_fld_sel_lbl_evnt, &d, &st, key(CDP_KEY_ENT)), CDP_FLD_NOT_TAKEN);
}

}  // namespace
