// The structure fields and marks: the list's scroll helper, its opening past passed-over items,
// cursor moves through groups and the window; groups' selection and measure; indirect fields;
// the window background around its cut-out; bevelled and tabbed boxes, circles and bitmaps; the
// horizontal scroll bar, arrows, palette lines, indicator bitmaps and the placeholder.
#include "cdp_fld_struct.h"

#include <cstring>
#include <vector>

#include "cdp_fld_scale.h"
#include "fld_test_fixture.h"
#include "res_bank.h"

namespace {

#pragma pack(push, 1)
template <class D>
struct placed {
  D d;
  int16_t x, y;
};
template <class D>
struct placed_list {
  D d;
  int16_t x, y;
  uint32_t end;
};
#pragma pack(pop)

cdp_fld_box_desc box76(int16_t w, uint16_t h, uint16_t style) { return {76, w, h, style, {0, 0}}; }

// ---- the list's scroll helper ----

TEST(ListScroll, FirstVisibleKeepsTheCursorInsideTheItems) {
  struct {
    uint16_t count;
    int16_t first, index;
    uint16_t rows;
    uint8_t centre, force;
    int16_t want;
  } cases[] = {
      {10, 2, 9, 4, 0, 0, 6},  // limited to count - rows
      {10, 2, 9, 4, 1, 0, 6},
      {3, 0, 0, 5, 0, 1, 0},   // count - rows is negative: 0
      {3, 0, 0, 5, 1, 1, 0},
      {10, 2, 4, 4, 0, 0, 2},  // inside the window: no scroll
      {10, 2, 4, 4, 1, 1, 3},  // forced and centred: 4 - 5 / 2 + 1
      {10, 6, 1, 4, 0, 0, 1},
  };
  for (const auto& c : cases) {
    cdp_fld_list_state st{nullptr, c.count, nullptr, 0, c.first};
    EXPECT_EQ(cdp_fld_list_scroll_to(&st, c.index, c.rows, c.centre, c.force), c.want) << c.index;
    EXPECT_EQ(st.first, c.want);
    EXPECT_EQ(st.crsr, c.index);
  }
}

// ---- a list of groups of two boxes ----

struct items {
  static inline std::vector<uint8_t> answers;  // per index
  static inline std::vector<void*> bufs;       // the buffer each index was last filled into
  static inline int8_t pos[2] = {0, 1};
  static inline uint8_t member[2] = {0, 1};
  static uint8_t fill(cdp_ctx*, void* buf, int32_t index) {
    auto* g = static_cast<cdp_fld_grp_state*>(buf);
    g->pos = pos;
    g->member = member;
    g->states = nullptr;
    if (size_t(index) < bufs.size()) bufs[size_t(index)] = buf;
    return size_t(index) < answers.size() ? answers[size_t(index)] : 1;
  }
};

class ListField : public FieldTest {
 protected:
  std::vector<uint8_t> members;  // two type-76 boxes side by side
  std::vector<uint8_t> item;     // the group and its position
  cdp_fld_list_desc d{};
  cdp_fld_list_state st{};
  uint32_t pos = pos_word(10, 10);
  cdp_fld_grp_state page_items[16]{};

  void make(uint16_t count, uint16_t rows, std::vector<uint8_t> answers, uint16_t opts = 0) {
    fld_list m;
    m.add(box76(20, 8, 4 | 4 << 5 | 2 << 10), 0, 0).add(box76(20, 8, 6 | 6 << 5 | 2 << 10), 30, 0).end();
    members = m.bytes;
    const cdp_fld_grp_desc g{87, members.data()};
    fld_list it;
    it.add(g, 2, 0);
    item = it.bytes;
    d = {};
    d.type = 100;
    d.opts = opts;
    d.item_size = sizeof(cdp_fld_grp_state);
    d.item = item.data();
    d.fill = items::fill;
    d.rows = rows;
    d.row_h = 10;
    items::answers = std::move(answers);
    items::bufs.assign(count, nullptr);
    st = {nullptr, count, &page_items[0], 0, 0};
  }
  uint32_t send(const fld_msg& m) { return cdp_fld_list_evnt(ctx, &d, &pos, &st, m.data()); }
  int8_t sel_of(int32_t index) const { return static_cast<cdp_fld_grp_state*>(items::bufs[size_t(index)])->sel; }
  void open() {
    send(ev(CDP_FLD_EV_OPEN));
    send(ev(CDP_FLD_EV_UPDATE));
  }
};

TEST_F(ListField, OpensPastItemsTheCursorPassesOver) {
  make(5, 4, {2, 1, 1, 1, 1});
  open();
  EXPECT_EQ(st.crsr, 1);
  EXPECT_EQ(st.first, 0);
  // Measured: from the item's x (the field's x is further left) over the rows.
  send(ev(CDP_FLD_EV_MEASURE));
  EXPECT_EQ(ctx->fld_extent[0], 10);
  EXPECT_EQ(ctx->fld_extent[2], 12 + 49);
  EXPECT_EQ(ctx->fld_extent[3] - ctx->fld_extent[1], 3 * 10 + 8);   // y0 + (rows - 1) x row height + item height
}

TEST_F(ListField, KnobRunsThroughAGroupAndOnToTheNextRow) {
  make(3, 3, {1, 1, 1});
  open();
  EXPECT_EQ(send(key(CDP_KEY_FMS_VAL, 1)), CDP_FLD_TAKEN);   // inside the group: its second member
  EXPECT_EQ(st.crsr, 0);
  EXPECT_EQ(sel_of(0), 1);
  static_cast<cdp_fld_grp_state*>(items::bufs[1])->sel = 1;
  EXPECT_EQ(send(key(CDP_KEY_FMS_VAL, 1)), CDP_FLD_TAKEN);   // past its last: the next row, first member
  EXPECT_EQ(st.crsr, 1);
  EXPECT_EQ(sel_of(1), 0);
  EXPECT_EQ(send(key(CDP_KEY_FMS_VAL, -1)), CDP_FLD_TAKEN);  // back before its first: the row above, last member
  EXPECT_EQ(st.crsr, 0);
  EXPECT_EQ(sel_of(0), 1);
  EXPECT_EQ(send(key(CDP_KEY_FMS_VAL, -1)), CDP_FLD_TAKEN);  // within the group again
  EXPECT_EQ(sel_of(0), 0);
  EXPECT_EQ(send(key(CDP_KEY_FMS_VAL, -1)), CDP_FLD_NOT_TAKEN);  // nothing above the first item
  EXPECT_EQ(st.crsr, 0);
  EXPECT_EQ(send(key(CDP_KEY_CLR)), CDP_FLD_NOT_TAKEN);
}

TEST_F(ListField, CursorMovesTheWindowAndSkipsPassedOverItems) {
  make(10, 4, {1, 1, 2, 1, 1, 1, 1, 1, 1, 1}, CDP_LIST_KEYS_FIRST);
  open();
  EXPECT_EQ(send(key(CDP_KEY_FMS_CRSR, 2)), CDP_FLD_TAKEN);   // 1, then 3 over the passed-over 2
  EXPECT_EQ(st.crsr, 3);
  EXPECT_EQ(st.first, 0);
  EXPECT_EQ(send(key(CDP_KEY_FMS_CRSR, 3)), CDP_FLD_TAKEN);
  EXPECT_EQ(st.crsr, 6);
  EXPECT_EQ(st.first, 3);
  EXPECT_EQ(send(key(CDP_KEY_FMS_CRSR, 9)), CDP_FLD_TAKEN);   // as far as the items go
  EXPECT_EQ(st.crsr, 9);
  EXPECT_EQ(st.first, 6);
  EXPECT_EQ(send(key(CDP_KEY_FMS_CRSR, 1)), CDP_FLD_NOT_TAKEN);
  EXPECT_EQ(send(key(CDP_KEY_FMS_CRSR, -8)), CDP_FLD_TAKEN);
  EXPECT_EQ(st.crsr, 0);
  EXPECT_EQ(st.first, 0);
  // The page's cursor item follows the cursor.
  EXPECT_EQ(st.crsr_item, &page_items[0]);
  send(key(CDP_KEY_FMS_CRSR, 1));
  EXPECT_EQ(st.crsr_item, &page_items[1]);
}

TEST_F(ListField, CentredListsKeepTheCursorRowInTheMiddle) {
  make(10, 4, {}, CDP_LIST_KEYS_FIRST | CDP_LIST_CENTRE);
  open();
  struct {
    int8_t steps;
    int16_t crsr, first;
  } moves[] = {{1, 1, 0}, {2, 3, 2}, {1, 4, 3}, {5, 9, 6}, {-9, 0, 0}};
  for (const auto& m : moves) {
    EXPECT_EQ(send(key(CDP_KEY_FMS_VAL, m.steps)), CDP_FLD_TAKEN);
    EXPECT_EQ(st.crsr, m.crsr);
    EXPECT_EQ(st.first, m.first) << int(m.steps);
  }
}

// Moving up from the top of the window over a passed-over first item shows it: the cursor
// stands on it until the next update moves it on to the first real item.
TEST_F(ListField, MovingUpOverAPassedOverHeaderBringsItIntoView) {
  make(6, 3, {2, 1, 1, 1, 1, 1}, CDP_LIST_KEYS_FIRST);
  open();
  EXPECT_EQ(st.crsr, 1);
  send(key(CDP_KEY_FMS_CRSR, 3));
  EXPECT_EQ(st.crsr, 4);
  EXPECT_EQ(st.first, 2);
  send(key(CDP_KEY_FMS_CRSR, -2));
  send(key(CDP_KEY_FMS_CRSR, -1));
  EXPECT_EQ(st.crsr, 1);
  EXPECT_EQ(st.first, 1);
  EXPECT_EQ(send(key(CDP_KEY_FMS_CRSR, -1)), CDP_FLD_TAKEN);
  EXPECT_EQ(st.crsr, 0);
  EXPECT_EQ(st.first, 0);
  send(ev(CDP_FLD_EV_UPDATE));
  EXPECT_EQ(st.crsr, 1);
  EXPECT_EQ(st.first, 0);
}

TEST_F(ListField, UpdateKeepsTheCursorOnTheItemsAndDrawsBarsAndScrollBar) {
  make(6, 4, {1, 1, 1, 1, 1, 1}, CDP_LIST_BAR_NEEDED | CDP_LIST_ROWS_EMPTY | 9);
  open();
  st.crsr = 5;
  st.first = 2;
  st.count = 3;   // items went away
  clear_page();
  EXPECT_EQ(send(ev(CDP_FLD_EV_UPDATE)), CDP_FLD_TAKEN);
  EXPECT_EQ(st.crsr, 2);
  EXPECT_EQ(st.first, 0);
  // Rows 0..2 hold boxes, row 3 has no item: a bar in colour 9; no scroll bar needed: its area
  // in colour 9 as well.
  EXPECT_EQ(px(12 + 5, 10 + 4), 4);
  EXPECT_EQ(px(12 + 5, 10 + 30 + 4), 9);
  EXPECT_EQ(count(12 + 51, 10, 12 + 51 + 4, 10 + 37, 9), 5 * 38);
  st.count = 6;
  clear_page();
  send(ev(CDP_FLD_EV_DRAW));
  EXPECT_EQ(count(12 + 51, 10, 12 + 51 + 4, 10 + 37, 9), 0);   // a scroll bar now
  EXPECT_GT(count(12 + 51, 10, 12 + 51 + 4, 10 + 37, 14), 0);
}

TEST_F(ListField, AListOpenedWithoutItemsKeepsItsScrollBarRightOfTheItem) {
  // The item is measured before any row is filled: its extent still comes from the members.
  make(0, 4, {}, CDP_LIST_BAR_NEEDED | 9);
  open();
  ASSERT_NE(st.rt, nullptr);
  send(ev(CDP_FLD_EV_MEASURE));
  EXPECT_EQ(std::vector<int16_t>(ctx->fld_extent, ctx->fld_extent + 4), (std::vector<int16_t>{10, 10, 61, 48}));
  EXPECT_EQ(count(12 + 51, 10, 12 + 51 + 4, 10 + 37, 9), 5 * 38);   // the bar's area, cleared
  EXPECT_EQ(count(0, 0, 12 + 50, H - 1, 9), 0);
  st.count = 6;
  items::bufs.assign(6, nullptr);
  clear_page();
  send(ev(CDP_FLD_EV_UPDATE));
  EXPECT_GT(count(12 + 51, 10, 12 + 51 + 4, 10 + 37, 14), 0);   // the scroll bar, right of the boxes
  EXPECT_EQ(count(0, 0, 12 + 50, H - 1, 14), 0);
  EXPECT_EQ(px(12 + 5, 10 + 4), 4);
}

// ---- groups ----

class GroupField : public FieldTest {
 protected:
  std::vector<uint8_t> members;
  int8_t pos_bytes[3] = {0, -1, 1};
  uint8_t member[2] = {0, 2};
  uint16_t styles[3] = {4 | 4 << 5 | 2 << 10, 5 | 5 << 5 | 2 << 10, 6 | 6 << 5 | 2 << 10};
  void* states[3] = {&styles[0], &styles[1], &styles[2]};
  cdp_fld_grp_state st{0, pos_bytes, member, states};
  cdp_fld_grp_desc d{87, nullptr};
  uint32_t pos = pos_word(100, 40);
  void SetUp() override {
    FieldTest::SetUp();
    fld_list m;
    m.add(box76(10, 10, 0xFFFF), 0, 0).add(box76(10, 10, 0xFFFF), 20, 5).add(box76(10, 10, 0xFFFF), 40, -5).end();
    members = m.bytes;
    d.list = members.data();
  }
  uint32_t send(const fld_msg& m) { return cdp_fld_grp_evnt(ctx, &d, &pos, &st, m.data()); }
};

TEST_F(GroupField, MeasureEntryPositionsAndSelection) {
  send(ev(CDP_FLD_EV_MEASURE));
  EXPECT_EQ(std::vector<int16_t>(ctx->fld_extent, ctx->fld_extent + 4), (std::vector<int16_t>{100, 35, 149, 54}));
  fld_msg e = ev(CDP_FLD_EV_ENTRY_POS);
  e.bytes()[8] = 255;
  EXPECT_EQ(send(e), CDP_FLD_NOT_TAKEN);
  EXPECT_EQ(st.sel, 1);   // the highest position byte
  e.bytes()[8] = 0;
  send(e);
  EXPECT_EQ(st.sel, 0);
  EXPECT_EQ(send(key(CDP_KEY_ENT, 1)), CDP_FLD_TAKEN);
  EXPECT_EQ(st.sel, 1);
  EXPECT_EQ(send(key(CDP_KEY_ENT, 1)), CDP_FLD_NOT_TAKEN);
  EXPECT_EQ(st.sel, 1);
  EXPECT_EQ(send(key(CDP_KEY_FMS_CRSR, -5)), CDP_FLD_NOT_TAKEN);
  EXPECT_EQ(st.sel, 0);
  // Drawn: every member, the non-selectable one too.
  clear_page();
  EXPECT_EQ(send(ev(CDP_FLD_EV_DRAW)), CDP_FLD_TAKEN);
  EXPECT_EQ(count(0, 0, W - 1, H - 1, 4), 100);
  EXPECT_EQ(count(0, 0, W - 1, H - 1, 5), 100);
  EXPECT_EQ(count(0, 0, W - 1, H - 1, 6), 100);
  // No selectable member: keys select 0 and are left to the page.
  pos_bytes[0] = pos_bytes[2] = -1;
  EXPECT_EQ(send(key(CDP_KEY_ENT, 1)), CDP_FLD_NOT_TAKEN);
  EXPECT_EQ(st.sel, 0);
}

// ---- indirect fields ----

TEST_F(FieldTest, IndirectFieldDrawsTheChosenFieldWhereItsStateSays) {
  const placed<cdp_fld_box_desc> box{box76(4, 4, 7 | 7 << 5 | 2 << 10), 10, 10};
  const uint32_t pos = pos_word(100, 50);
  struct {
    uint8_t own, rel;
    int px, py;
  } cases[] = {{0, 0, 10, 10}, {1, 0, 30, 20}, {1, 1, 130, 70}};
  for (const auto& c : cases) {
    clear_page();
    cdp_fld_indir_state st{c.own, c.rel, 30, 20, &box, nullptr};
    EXPECT_EQ(cdp_fld_indir_evnt(ctx, nullptr, &pos, &st, ev(CDP_FLD_EV_DRAW).data()), CDP_FLD_TAKEN);
    EXPECT_EQ(count(c.px, c.py, c.px + 3, c.py + 3, 7), 16);
  }
  cdp_fld_indir_state none{0, 0, 0, 0, nullptr, nullptr};
  EXPECT_EQ(cdp_fld_indir_evnt(ctx, nullptr, &pos, &none, ev(CDP_FLD_EV_DRAW).data()), CDP_FLD_NOT_TAKEN);
}

// ---- window backgrounds ----

TEST_F(FieldTest, WindowFillsAroundItsCutOut) {
  const cdp_fld_wndw_desc plain{50, 4, {0, 0, 0}};
  struct {
    const char* what;
    int16_t cut[4];
    uint8_t full;
    int hole;
  } cases[] = {
      {"no cut-out", {0, 0, 0, 0}, 0, 0},
      {"zero width: the four rectangles cover everything", {50, 20, 0, 30}, 0, 0},
      {"a cut-out stays unfilled", {50, 20, 40, 30}, 0, 1200},
      {"full fill once", {50, 20, 40, 30}, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    clear_page();
    page->cut_x = c.cut[0];
    page->cut_y = c.cut[1];
    page->cut_w = c.cut[2];
    page->cut_h = c.cut[3];
    page->full_fill = c.full;
    EXPECT_EQ(cdp_fld_wndw_evnt(ctx, &plain, nullptr, nullptr, ev(CDP_FLD_EV_DRAW).data()), CDP_FLD_TAKEN);
    EXPECT_EQ(count(0, 0, W - 1, H - 1, 4), W * H - c.hole);
    EXPECT_EQ(page->full_fill, 0);
  }
  // Framed: two outlines in colour 15 around the fill; the pop-up frame: colour 1 at the edge.
  page->cut_w = page->cut_h = page->cut_x = page->cut_y = 0;
  const cdp_fld_wndw_desc framed{50, 4 | 0x20, {0, 0, 0}}, popup{50, 4 | 0x40, {0, 0, 0}};
  clear_page();
  cdp_fld_wndw_evnt(ctx, &framed, nullptr, nullptr, ev(CDP_FLD_EV_UPDATE).data());
  EXPECT_EQ(px(0, 50), 15);
  EXPECT_EQ(px(1, 50), 15);
  EXPECT_EQ(px(2, 50), 4);
  EXPECT_EQ(count(2, 2, W - 3, H - 3, 4), (W - 4) * (H - 4));
  // Feature 82 draws grey (colour 17) in place of white in the outlines, not in the fill.
  kf::ftr_set(82, 1);
  const cdp_fld_wndw_desc framed15{50, 15 | 0x20, {0, 0, 0}};
  clear_page();
  cdp_fld_wndw_evnt(ctx, &framed15, nullptr, nullptr, ev(CDP_FLD_EV_DRAW).data());
  EXPECT_EQ(px(0, 50), 17);
  EXPECT_EQ(px(2, 50), 15);
  kf::ftr_set(82, 0);
  clear_page();
  cdp_fld_wndw_evnt(ctx, &popup, nullptr, nullptr, ev(CDP_FLD_EV_DRAW).data());
  EXPECT_EQ(px(0, 0), 1);
  EXPECT_EQ(px(0, 50), 15);
  EXPECT_EQ(count(7, 10, W - 8, H - 11, 4), (W - 14) * (H - 20));
  EXPECT_EQ(cdp_fld_wndw_evnt(ctx, &popup, nullptr, nullptr, ev(CDP_FLD_EV_KEY).data()), CDP_FLD_NOT_TAKEN);
}

// ---- boxes, circles, bitmaps ----

TEST_F(FieldTest, BevelledBoxBordersByShading) {
  const uint32_t pos = pos_word(20, 20);
  struct {
    uint16_t style;
    uint8_t top_left, bottom_right, inside;
  } cases[] = {
      {9 << 5 | 1 << 10, 15, 0, 9},              // raised, one border: light top-left
      {9 << 5 | 0 << 10, 0, 15, 9},              // sunken: dark top-left
      {3 | 9 << 5 | 2 << 10, 3, 3, 9},           // flat: the light colour
      {9 << 5 | 1 << 10 | 2 << 12, 0, 1, 9},     // raised, three borders: outermost (1, 0)
      {9 << 5 | 1 << 10 | 1 << 14, 15, 0, 0},    // no fill
  };
  for (const auto& c : cases) {
    clear_page();
    const cdp_fld_box_desc d = box76(20, 12, c.style);
    EXPECT_EQ(cdp_fld_box_pal_evnt(ctx, &d, &pos, nullptr, ev(CDP_FLD_EV_DRAW).data()), CDP_FLD_TAKEN);
    EXPECT_EQ(px(20, 20), c.top_left) << c.style;
    EXPECT_EQ(px(39, 31), c.bottom_right) << c.style;
    EXPECT_EQ(px(30, 26), c.inside) << c.style;
  }
  // Colour values and the style from the state; the measure.
  const cdp_fld_box_desc d101{101, 20, 12, 2 << 10, {0, 0}};
  cdp_fld_box_state cols{11, 12};
  clear_page();
  cdp_fld_box_evnt(ctx, &d101, &pos, &cols, ev(CDP_FLD_EV_DRAW).data());
  EXPECT_EQ(px(20, 20), 11);
  EXPECT_EQ(px(30, 26), 12);
  const cdp_fld_box_desc from_state = box76(20, 12, 0xFFFF);
  uint16_t style = 8 | 8 << 5 | 2 << 10;
  clear_page();
  cdp_fld_box_pal_evnt(ctx, &from_state, &pos, &style, ev(CDP_FLD_EV_DRAW).data());
  EXPECT_EQ(count(20, 20, 39, 31, 8), 240);
  EXPECT_EQ(cdp_fld_box_pal_evnt(ctx, &from_state, &pos, &style, ev(CDP_FLD_EV_MEASURE).data()), CDP_FLD_TAKEN);
  EXPECT_EQ(std::vector<int16_t>(ctx->fld_extent, ctx->fld_extent + 4), (std::vector<int16_t>{20, 20, 39, 31}));
}

TEST_F(FieldTest, TabbedBoxOpensItsTopEdgeOverTheTitle) {
  const cdp_fld_tab_box_desc d{88, 200, 60, 3 | 9 << 5, {0, 0}, 1 | 2 << 5 | 1 << 10, 20, {0, 0, 0}};
  const uint32_t pos = pos_word(50, 40);
  uint16_t title = 0;
  for (uint16_t id = 1; id < 2000 && !title; ++id)
    if (TXT_get_string(id) && strlen(TXT_get_string(id)) >= 3) title = id;
  ASSERT_NE(title, 0);
  clear_page();
  EXPECT_EQ(cdp_fld_tab_box_evnt(ctx, &d, &pos, &title, ev(CDP_FLD_EV_DRAW).data()), CDP_FLD_TAKEN);
  EXPECT_EQ(px(50, 70), 3);      // the left edge
  EXPECT_EQ(px(60, 40), 3);      // the top edge left of the notch
  EXPECT_EQ(px(100, 70), 9);     // filled inside
  EXPECT_GT(count(70, 25, 200, 45, 1), 0);   // the title's text colour
  EXPECT_EQ(cdp_fld_tab_box_evnt(ctx, &d, &pos, &title, ev(CDP_FLD_EV_MEASURE).data()), CDP_FLD_TAKEN);
  EXPECT_EQ(ctx->fld_extent[1], 40 - cdp_fld_fnt_ascent(cdp_fld_get_font(d.title_style)->font1) - 1);
  EXPECT_EQ(ctx->fld_extent[3], 99);
}

TEST_F(FieldTest, CirclesAndBitmaps) {
  const uint32_t pos = pos_word(60, 60);
  const cdp_fld_circle_desc c53{53, 10, 3 | 9 << 5};
  clear_page();
  EXPECT_EQ(cdp_fld_circle_pal_evnt(ctx, &c53, &pos, nullptr, ev(CDP_FLD_EV_DRAW).data()), CDP_FLD_TAKEN);
  EXPECT_EQ(px(60, 60), 9);
  EXPECT_EQ(px(70, 60), 3);
  const cdp_fld_circle_desc hollow{53, 10, 3 | 9 << 5 | 0x400};
  clear_page();
  cdp_fld_circle_pal_evnt(ctx, &hollow, &pos, nullptr, ev(CDP_FLD_EV_DRAW).data());
  EXPECT_EQ(px(60, 60), 0);
  EXPECT_EQ(px(50, 60), 3);
  const cdp_fld_circle_desc c98{98, 5, 0};
  cdp_fld_circle_state cols{12, 13};
  clear_page();
  cdp_fld_circle_evnt(ctx, &c98, &pos, &cols, ev(CDP_FLD_EV_DRAW).data());
  EXPECT_EQ(px(60, 60), 13);
  EXPECT_EQ(px(60, 65), 12);
  // A bitmap: measured at its size, drawn; 0xFFFF draws nothing and is still taken.
  uint16_t id = 57;
  const GFX_bm* bm = BMP_get_bm_def(id);
  ASSERT_TRUE(bm && bm->pixels);
  EXPECT_EQ(cdp_fld_bmp_evnt(ctx, nullptr, &pos, &id, ev(CDP_FLD_EV_MEASURE).data()), CDP_FLD_TAKEN);
  EXPECT_EQ(ctx->fld_extent[2] - ctx->fld_extent[0] + 1, bm->width);
  EXPECT_EQ(ctx->fld_extent[3] - ctx->fld_extent[1] + 1, bm->height);
  memset(page->bitmap, 200, cdp_mem_bm_size(W, H));
  EXPECT_EQ(cdp_fld_bmp_evnt(ctx, nullptr, &pos, &id, ev(CDP_FLD_EV_DRAW).data()), CDP_FLD_TAKEN);
  EXPECT_LT(count(60, 60, 60 + bm->width - 1, 60 + bm->height - 1, 200), bm->width * bm->height);
  id = 0xFFFF;
  memset(page->bitmap, 200, cdp_mem_bm_size(W, H));
  EXPECT_EQ(cdp_fld_bmp_evnt(ctx, nullptr, &pos, &id, ev(CDP_FLD_EV_DRAW).data()), CDP_FLD_TAKEN);
  EXPECT_EQ(count(0, 0, W - 1, H - 1, 200), W * H);
}

// ---- marks ----

class MarkField : public FieldTest {
 protected:
  static constexpr int16_t X = 40, Y = 30, BW = 120, BH = 9;
  void hbar(uint16_t total, uint16_t visible, uint16_t first) {
    clear_page();
    const cdp_fld_hscrl_bar_desc d{64, BW, BH};
    cdp_fld_scrl_bar_state st{total, visible, first};
    const uint32_t pos = pos_word(X, Y);
    EXPECT_EQ(cdp_fld_hscrl_bar_evnt(ctx, &d, &pos, &st, ev(CDP_FLD_EV_DRAW).data()), CDP_FLD_TAKEN);
  }
};

TEST_F(MarkField, HorizontalScrollBarThumbAndArrows) {
  const int e = (BH + 1) / 2, mid = Y + BH / 2;
  hbar(10, 10, 0);
  EXPECT_EQ(count(X, Y, X + BW - 1, Y + BH - 1, 15), BW * BH);
  hbar(10, 4, 6);   // first = count - visible: the thumb at the right end, the right arrow dimmed
  EXPECT_EQ(px(X + BW - 1, mid), 0);
  EXPECT_EQ(px(X, mid), 14);
  EXPECT_EQ(px(X + BW - e - 2, mid), 1);       // the thumb's outline against the arrow's track end
  hbar(2000, 4, 1994);                         // computed at the end but short of it: one pixel back
  EXPECT_EQ(px(X + BW - 1, mid), 14);
  EXPECT_EQ(px(X + BW - e - 3, mid), 1);
  EXPECT_NE(px(X + BW - e - 2, mid), 1);
  hbar(10, 4, 0);
  EXPECT_EQ(px(X, mid), 0);                    // left arrow dimmed at the start
  EXPECT_EQ(px(X + BW - 1, mid), 14);
}

TEST_F(FieldTest, ArrowsLinesIndicatorsAndPlaceholder) {
  const uint32_t pos = pos_word(100, 60);
  cdp_fld_arrow_state left{0x85, 0, 20, 30};
  clear_page();
  EXPECT_EQ(cdp_fld_arrow_evnt(ctx, nullptr, &pos, &left, ev(CDP_FLD_EV_DRAW).data()), CDP_FLD_TAKEN);
  EXPECT_EQ(px(97, 53), 5);     // a left-pointing head in colour 5
  EXPECT_EQ(px(103, 53), 0);
  EXPECT_EQ(count(0, 0, W - 1, H - 1, 5), count(93, 46, 100, 60, 5));
  cdp_fld_arrow_state shaft{0x20 | 6, 0, 20, 30};
  clear_page();
  cdp_fld_arrow_evnt(ctx, nullptr, &pos, &shaft, ev(CDP_FLD_EV_DRAW).data());
  EXPECT_EQ(count(82, 51, 99, 55, 6), 18 * 5);   // the shaft behind a right-pointing head
  EXPECT_EQ(cdp_fld_arrow_evnt(ctx, nullptr, &pos, &shaft, ev(CDP_FLD_EV_KEY).data()), CDP_FLD_NOT_TAKEN);
  // A two-pixel line in colour 3 relative to the position; an absolute one-pixel line.
  const cdp_fld_pal_line_desc wide{65, 20, 0, 0x40 | 3, {0, 0, 0}}, abs{65, 10, 10, 0x20 | 4, {0, 0, 0}};
  clear_page();
  EXPECT_EQ(cdp_fld_pal_line_evnt(ctx, &wide, &pos, nullptr, ev(CDP_FLD_EV_DRAW).data()), CDP_FLD_NOT_TAKEN);
  EXPECT_EQ(count(0, 0, W - 1, H - 1, 3), 2 * 22);
  EXPECT_EQ(count(99, 59, 121, 60, 3), 2 * 22);
  clear_page();
  cdp_fld_pal_line_evnt(ctx, &abs, &pos, nullptr, ev(CDP_FLD_EV_DRAW).data());
  EXPECT_EQ(px(10, 10), 4);
  EXPECT_EQ(px(55, 35), 4);
  // The indicator: the "not available" bitmap standing on the position, framed.
  const cdp_fld_ind_bmp_desc ind{48, 2, {0, 0, 0}};
  cdp_fld_ind_bmp_state ist{0, 0, 30, 25, 8 | 8 << 5 | 2 << 10 | 1 << 14};
  const GFX_bm* bm = BMP_get_bm_def(57);
  memset(page->bitmap, 200, cdp_mem_bm_size(W, H));
  EXPECT_EQ(cdp_fld_ind_bmp_evnt(ctx, &ind, &pos, &ist, ev(CDP_FLD_EV_BLINK_ON).data()), CDP_FLD_NOT_TAKEN);
  EXPECT_LT(count(100, 60 - bm->height, 100 + bm->width - 1, 59, 200), bm->width * bm->height);
  EXPECT_EQ(px(95, 60 - bm->height - 8), 8);   // the frame's corner
  for (uint16_t op : {CDP_FLD_EV_DRAW, CDP_FLD_EV_KEY, CDP_FLD_EV_MEASURE, CDP_FLD_EV_OPEN})
    EXPECT_EQ(cdp_fld_empty_evnt(ctx, nullptr, &pos, nullptr, ev(op).data()), CDP_FLD_NOT_TAKEN);
}

}  // namespace
