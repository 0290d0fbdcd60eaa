// PAGE MENU and the two list popups: what they show of their source, how the knobs step over the
// selectable rows, and the answers of ENT and CLR to the page below.
#include <cstring>
#include <vector>

#include "cdp_fld_pal.h"
#include "cdp_mem.h"
#include "cdp_mfd_pages.h"
#include "cdp_pg_popup.h"
#include "mfd_pages_fixture.h"
#include "res_bank.h"

using mfd::H;
using mfd::row;

namespace {

// PAGE MENU's window after a full draw, as palette codes row by row, and how many pixels of one
// code a row of the menu holds (its rows are 24 pixels apart under a margin of 8).
struct menu_picture {
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  uint8_t at(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
  size_t in_row(int row, uint16_t code) const {
    size_t n = 0;
    for (int y = 8 + 24 * row; y < 8 + 24 * (row + 1); ++y)
      for (int x = 8; x < w - 8; ++x) n += at(x, y) == code;
    return n;
  }
};

class PopList : public MfdTask {
 protected:
  static menu_picture draw_menu(cdp_page_inst* pm) {
    cdp_msg m;
    memset(&m, 0, sizeof m);
    m.op = CDP_OP_DRAW;
    m.page = cdp_main_page_ref(pm);
    queue(&m, sizeof m);
    run();
    menu_picture pic;
    if (!pm->bitmap || pm->w <= 0 || pm->h <= 0) return pic;
    pic.w = pm->w;
    pic.h = pm->h;
    const size_t stride = cdp_mem_bm_size(pm->w, pm->h) / static_cast<size_t>(pm->h);
    for (int y = 0; y < pm->h; ++y)
      for (int x = 0; x < pm->w; ++x) pic.px.push_back(pm->bitmap[static_cast<size_t>(y) * stride + x]);
    return pic;
  }
};

// A menu of five items: 0 selectable, 1 hidden, 2 greyed, 3 and 4 selectable.
const uint16_t MENU_TXT[] = {3012, 732, 4491, 2935, 219};
const uint8_t MENU_FLAGS[] = {3, 0, 2, 3, 3};
const cdp_pg_menu_def MENU = {MENU_TXT, 0, MENU_FLAGS, 5, {0, 0}};

TEST_F(PopList, PageMenuShowsTheShownItemsAndAnswersTheDefinitionIndex) {
  ctx()->top->menu_def = &MENU;
  cdp_main_goto_page(ctx(), 0, row("PAGE MENU"), 0);
  run();
  ASSERT_EQ(stack(), (std::vector<cdp_page_hndlr>{H(0), row("PAGE MENU")}));
  cdp_page_inst* pm = ctx()->top;
  ASSERT_EQ(pm->fld_sel, 0);
  // Hidden item 1 is no row; greyed item 2 is shown but the knob passes it.
  EXPECT_STREQ(static_cast<const char*>(pm->fld_state[1]), TXT_get_string(4491));
  EXPECT_EQ(pm->fld_flags[1], 2);
  key(CDP_KEY_FMS_CRSR, 1);
  EXPECT_EQ(pm->fld_sel, 2);
  key(CDP_KEY_FMS_CRSR, 5);   // stays at the last item
  EXPECT_EQ(pm->fld_sel, 3);
  mfd::clear();
  key(CDP_KEY_ENT);
  EXPECT_EQ(stack(), std::vector<cdp_page_hndlr>{H(0)});
  auto got = seen(0, CDP_OP_PAGE_MENU_CHOICE);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(u16_at(got[0].msg, 8), 4);
  EXPECT_TRUE(seen(0, CDP_OP_LIST_CANCEL).empty());
}

TEST_F(PopList, PageMenuCancelledWithClrOrFmsPress) {
  for (uint16_t code : {uint16_t{CDP_KEY_CLR}, uint16_t{CDP_KEY_FMS_PRESS}}) {
    ctx()->top->menu_def = &MENU;
    cdp_main_goto_page(ctx(), 0, row("PAGE MENU"), 0);
    run();
    mfd::clear();
    key(code);
    EXPECT_EQ(stack(), std::vector<cdp_page_hndlr>{H(0)}) << code;
    EXPECT_EQ(seen(0, CDP_OP_LIST_CANCEL).size(), 1u) << code;
    EXPECT_TRUE(seen(0, CDP_OP_PAGE_MENU_CHOICE).empty()) << code;
  }
}

TEST_F(PopList, PageMenuWithoutMenuAnswersNothingButTheCancel) {
  cdp_main_goto_page(ctx(), 0, row("PAGE MENU"), 0);
  run();
  EXPECT_EQ(ctx()->top->fld_sel, CDP_FLD_NONE);
  mfd::clear();
  key(CDP_KEY_ENT);
  EXPECT_TRUE(seen(0, CDP_OP_PAGE_MENU_CHOICE).empty());
  EXPECT_EQ(seen(0, CDP_OP_LIST_CANCEL).size(), 1u);
}

// The popup's window bitmap comes from the task's pool, which may still hold what an earlier
// popup drew there: a full draw paints the window's background first, so nothing of that shows.
TEST_F(PopList, AFullDrawCoversWhatThePoolHeldWithTheBackground) {
  ctx()->top->menu_def = &MENU;
  cdp_main_goto_page(ctx(), 0, row("PAGE MENU"), 0);
  run();
  cdp_page_inst* pm = ctx()->top;
  ASSERT_NE(pm->bitmap, nullptr);
  ASSERT_GT(pm->w, 0);
  ASSERT_GT(pm->h, 0);
  constexpr uint8_t LEFT_OVER = 0x55;
  const size_t rows = static_cast<size_t>(pm->h);
  const size_t stride = cdp_mem_bm_size(pm->w, pm->h) / rows;
  memset(pm->bitmap, LEFT_OVER, stride * rows);
  cdp_msg m;
  memset(&m, 0, sizeof m);
  m.op = CDP_OP_DRAW;
  m.page = cdp_main_page_ref(pm);
  queue(&m, sizeof m);
  run();
  size_t left = 0;
  for (size_t y = 0; y < rows; ++y)
    for (size_t x = 0; x < static_cast<size_t>(pm->w); ++x) left += pm->bitmap[y * stride + x] == LEFT_OVER;
  EXPECT_EQ(left, 0u);
  // The corners are the background, the rows' texts stand on it.
  EXPECT_EQ(pm->bitmap[0], pm->bitmap[(rows - 1) * stride + pm->w - 1]);
}

// The menu stands apart from the page below in the frame of the other small popups (two lines
// around a black inside), and an item that is shown but not offered is drawn grey, where the
// offered items are cyan.
TEST_F(PopList, PageMenuIsFramedAndDrawsItsGreyedItemsGrey) {
  ctx()->top->menu_def = &MENU;
  cdp_main_goto_page(ctx(), 0, row("PAGE MENU"), 0);
  run();
  cdp_page_inst* pm = ctx()->top;
  const menu_picture pic = draw_menu(pm);
  ASSERT_GT(pic.w, 4);
  ASSERT_GT(pic.h, 4);
  const uint16_t frame = cdp_fld_pal_subst(15), black = cdp_fld_pal(1), cyan = cdp_fld_pal(6), grey = cdp_fld_pal(14);
  size_t off_frame = 0;
  for (int edge = 0; edge < 2; ++edge) {
    for (int x = 0; x < pic.w; ++x) off_frame += (pic.at(x, edge) != frame) + (pic.at(x, pic.h - 1 - edge) != frame);
    for (int y = 0; y < pic.h; ++y) off_frame += (pic.at(edge, y) != frame) + (pic.at(pic.w - 1 - edge, y) != frame);
  }
  EXPECT_EQ(off_frame, 0u) << "pixels of the window's two outer lines that are not the frame's";
  EXPECT_EQ(pic.at(2, 2), black);
  EXPECT_EQ(pic.at(pic.w - 3, pic.h - 3), black);
  // Rows: 0 offered (under the cursor), 1 greyed, 2 and 3 offered.
  EXPECT_GT(pic.in_row(1, grey), 20u);
  EXPECT_EQ(pic.in_row(1, cyan), 0u);
  for (int r : {2, 3}) {
    EXPECT_GT(pic.in_row(r, cyan), 20u) << r;
    EXPECT_EQ(pic.in_row(r, grey), 0u) << r;
  }
}

// A list field of three texts with item 1 chosen.
const char* const ITEMS[] = {"OFF", "ON", "AUTO"};
cdp_sel_list_desc list_desc() {
  cdp_sel_list_desc d;
  memset(&d, 0, sizeof d);
  d.type = 66;
  d.style = 0x1000;
  d.box_w = 80;
  d.cnt = 3;
  d.items = ITEMS;
  return d;
}

void open_sel(MfdTask*, uint16_t op, uint32_t kind, const void* desc, void* state, cdp_page_hndlr h) {
  cdp_sel_open_msg m;
  memset(&m, 0, sizeof m);
  m.op = op;
  m.desc = desc;
  m.state = state;
  m.kind = kind;
  m.hndlr = cdp_main_hndlr_ref(H(0));
  m.rect[0] = 100;
  m.rect[1] = 200;
  m.rect[2] = 179;
  m.rect[3] = 219;
  cdp_main_send_msg_first(cdp_main_ctx(), &m, sizeof m);
  cdp_main_goto_page(cdp_main_ctx(), 0, h, 0);
}

TEST_F(PopList, ListPopupStartsOnTheFieldsItemAndSendsTheChoiceToTheField) {
  const cdp_sel_list_desc d = list_desc();
  uint16_t state = 1;
  open_sel(this, CDP_OP_LIST_OPEN, 66, &d, &state, cdp_pop_list_pg);
  run();
  ASSERT_EQ(stack(), (std::vector<cdp_page_hndlr>{H(0), cdp_pop_list_pg}));
  cdp_page_inst* lp = ctx()->top;
  EXPECT_EQ(lp->fld_sel, 1);
  EXPECT_STREQ(static_cast<const char*>(lp->fld_state[2]), "AUTO");
  // The window hangs below the item.
  EXPECT_EQ(lp->x, 100);
  EXPECT_EQ(lp->y, 220);
  key(CDP_KEY_FMS_VAL, 1);
  mfd::clear();
  key(CDP_KEY_ENT);
  EXPECT_EQ(stack(), std::vector<cdp_page_hndlr>{H(0)});
  auto got = seen(0, CDP_OP_LIST_CHOICE);
  ASSERT_EQ(got.size(), 1u);
  const auto* c = reinterpret_cast<const cdp_sel_choice_msg*>(&got[0].msg);
  EXPECT_EQ(c->index, 2);
  EXPECT_EQ(c->desc, &d);
  EXPECT_EQ(c->state, &state);
}

TEST_F(PopList, ListPopupCancelledSendsTheCancelBelow) {
  const cdp_sel_list_desc d = list_desc();
  uint16_t state = 0;
  open_sel(this, CDP_OP_LIST_OPEN, 66, &d, &state, cdp_pop_list_pg);
  run();
  mfd::clear();
  key(CDP_KEY_CLR);
  EXPECT_EQ(stack(), std::vector<cdp_page_hndlr>{H(0)});
  EXPECT_EQ(seen(0, CDP_OP_LIST_CANCEL).size(), 1u);
  EXPECT_TRUE(seen(0, CDP_OP_LIST_CHOICE).empty());
  EXPECT_EQ(state, 0);
}

TEST_F(PopList, ListOfResourceTextIdsAndAStateOutsideTheList) {
  static const uint16_t IDS[] = {4491, 2935};
  cdp_sel_list_desc d = list_desc();
  d.flags = 1;
  d.cnt = 2;
  d.items = IDS;
  uint16_t state = 7;   // no such item: the first is selected
  open_sel(this, CDP_OP_LIST_OPEN, 66, &d, &state, cdp_pop_list_pg);
  run();
  EXPECT_EQ(ctx()->top->fld_sel, 0);
  EXPECT_STREQ(static_cast<const char*>(ctx()->top->fld_state[1]), TXT_get_string(2935));
}

TEST_F(PopList, MenuPopupShowsTheAlternativesAndSendsTheChoice) {
  // Two text alternatives (type 84) sharing nothing: a table of states.
  struct alt {
    uint32_t type, style;
    int16_t w, max;
    uint32_t pos;
  };
  static const alt A0 = {84, 0x1000, 60, 8, 0}, A1 = {84, 0x1000, 60, 8, 0};
  static const uint32_t END = 0x71;
  const void* descs[] = {&A0, &A1, &END};
  char t0[] = "ALT A", t1[] = "ALT B";
  void* states[] = {t0, t1};
  cdp_sel_menu_state st;
  memset(&st, 0, sizeof st);
  st.index = 1;
  st.states = states;
  st.descs = descs;
  const uint32_t menu_desc[2] = {60, 0};
  open_sel(this, CDP_OP_MENU_OPEN, 60, menu_desc, &st, cdp_pop_menu_pg);
  run();
  ASSERT_EQ(stack(), (std::vector<cdp_page_hndlr>{H(0), cdp_pop_menu_pg}));
  cdp_page_inst* mp = ctx()->top;
  EXPECT_EQ(mp->fld_sel, 1);
  EXPECT_EQ(mp->fld_state[0], t0);
  EXPECT_EQ(mp->fld_state[1], t1);
  key(CDP_KEY_FMS_VAL, -1);
  mfd::clear();
  key(CDP_KEY_ENT);
  auto got = seen(0, CDP_OP_LIST_CHOICE);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(u16_at(got[0].msg, 10), 0);
}

TEST_F(PopList, MenuKeyIsLeftToTheApplication) {
  ctx()->top->menu_def = &MENU;
  cdp_main_goto_page(ctx(), 0, row("PAGE MENU"), 0);
  run();
  mfd::clear();
  key(29);
  EXPECT_EQ(stack(), (std::vector<cdp_page_hndlr>{H(0), row("PAGE MENU")}));
  EXPECT_TRUE(seen(0, CDP_OP_LIST_CANCEL).empty());
}

}  // namespace
