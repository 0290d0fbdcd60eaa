// The waypoint fields on a small aviation database: dialling and typing an identifier completed
// from the database with the page told after every change, ENT on a shared identifier going to
// the duplicates page, ENT on a text that names nothing keeping the old waypoint, CLR putting it
// back, the selection window asked for at the field's screen position, the pop-up requests with
// whole state pointers, a text wider than its box, the symbol box and the time-zone item.
#include <cstdio>

#include "adb_hdr.h"
#include "adb_wpt.h"
#include "adb_wpt_img.h"
#include "cdp_fld_txt.h"
#include "cdp_fld_wpt.h"
#include "cdp_test_app.h"
#include "fld_test_fixture.h"

namespace {

constexpr uint32_t STYLE = 1 | 2 << 5 | 2 << 10;
constexpr uint32_t NO_ID = 0x3FFFF;

class WptField : public FieldTest {
 protected:
  adbw::wpt_img img;
  void SetUp() override {
    FieldTest::SetUp();
    img.rgns = {"K3CENTRAL"};
    apt("ABC", 17);   // 12 - 17: five hours behind UTC
    apt("ABD", 12);
    apt("BXY", 12);
    apt("X1", 12);
    apt("X1", 12);
    apt("LNG", 12, LONG_CITY);
    kf::rgn_set(ADB_RGN, img.build());
    adb_hdr_start();
    cdp_fld_wpt_set_pop_pages(app::H(1), app::H(2), app::H(3));
    kf::clear_sends();
  }
  void TearDown() override {
    cdp_fld_wpt_set_pop_pages(nullptr, nullptr, nullptr);
    FieldTest::TearDown();
  }
  static constexpr const char* LONG_CITY = "SAINT MARTIN DE LA VALLEE";
  void apt(const char* ident, uint32_t t, const char* city = "TOWN") {
    adbw::wpt x;
    x.tbl = 0, x.ident = ident, x.name = ident, x.city = city;
    x.lat = static_cast<int32_t>(img.w.size()) * 128 * 1000;
    x.extra = [t](uint8_t* r) { adbw::wpt_img::or32(r + 12, t << 24); };
    img.w.push_back(x);
  }
  uint32_t id(const char* ident, size_t nth = 0) const { return img.id_of(ident, 0, nth); }

  // An identifier field of the airports, entered in place, six characters.
  cdp_fld_wpt_entry_desc d{95, STYLE, 0, 6, CDP_WPT_OPT_IN_PLACE, {0, 0}};
  uint32_t st = NO_ID;
  uint32_t send(const fld_msg& m, int16_t x = 40, int16_t y = 30) {
    ctx->fld_actv = 1;
    const uint32_t pos = pos_word(x, y);
    const uint32_t r = cdp_fld_wpt_entry_evnt(ctx, &d, &pos, &st, m.data());
    ctx->fld_actv = 0;
    return r;
  }
  uint32_t type(char c) { return send(key(CDP_KEY_CHAR, 1, uint8_t(c))); }
  // The first message sent with this code, and that it went to the front of the queue.
  const kf::sent* find(uint16_t op) const {
    for (const auto& s : kf::sends())
      if (s.op() == op) return &s;
    return nullptr;
  }
  static bool at_front(const kf::sent& m) { return m.mode == (m.kind == kf::sent::MSG ? 0u : 2u); }
  static bool opens(cdp_page_hndlr h) {
    for (const auto& s : kf::sends())
      if (s.op() == CDP_OP_OPEN && s.u32(CDP_MSG_HNDLR) == cdp_main_hndlr_ref(h)) return true;
    return false;
  }
  // The last change note: status and id.
  std::pair<uint8_t, uint32_t> note(uint16_t op) const {
    const kf::sent* m = nullptr;
    for (const auto& s : kf::sends())
      if (s.op() == op) m = &s;
    if (!m || m->data.size() != sizeof(cdp_fld_wpt_note_msg)) return {0xEE, 0xEEEEEEEE};
    cdp_fld_wpt_note_msg n;
    memcpy(&n, m->data.data(), sizeof n);
    return {n.status, n.id};
  }
  std::vector<uint8_t> shot() const { return {page->bitmap, page->bitmap + cdp_mem_bm_size(W, H)}; }
};

TEST_F(WptField, DiallingFromBlankCompletesToTheFirstIdentifierAtOrAfterA) {
  EXPECT_EQ(send(key(CDP_KEY_FMS_VAL, 1)), CDP_FLD_ENTRY);
  EXPECT_EQ(edit(), "______");
  kf::clear_sends();
  EXPECT_EQ(send(key(CDP_KEY_FMS_VAL, 1)), CDP_FLD_TAKEN);
  EXPECT_EQ(edit(), "ABC___");
  EXPECT_EQ(st, id("ABC"));
  const kf::sent* m = find(CDP_WPT_EV_CHANGED);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->data.size(), 16u);
  EXPECT_TRUE(at_front(*m));
  EXPECT_EQ(m->u32(4), cdp_main_page_ref(page));
  EXPECT_EQ(note(CDP_WPT_EV_CHANGED), std::make_pair(uint8_t(0), id("ABC")));
  // Dialling on: the first character steps, the rest follows the completion.
  EXPECT_EQ(send(key(CDP_KEY_FMS_VAL, 1)), CDP_FLD_TAKEN);
  EXPECT_EQ(edit(), "BXY___");
  EXPECT_EQ(st, id("BXY"));
  // The cursor ring on the second character, then a step there.
  EXPECT_EQ(send(key(CDP_KEY_FMS_CRSR, 1)), CDP_FLD_TAKEN);
  EXPECT_EQ(edit_pos(), 1);
}

TEST_F(WptField, TypedTextCompletesAndEnterOnASharedIdentifierGoesToTheDuplicates) {
  EXPECT_EQ(type('X'), CDP_FLD_ENTRY);
  EXPECT_EQ(edit(), "X1____");
  EXPECT_EQ(edit_pos(), 1);
  EXPECT_EQ(type('1'), CDP_FLD_TAKEN);
  EXPECT_EQ(edit(), "X1____");
  EXPECT_EQ(note(CDP_WPT_EV_CHANGED).first, 1) << "several share X1";
  const uint32_t chosen = st;
  EXPECT_TRUE(chosen == id("X1", 0) || chosen == id("X1", 1));
  kf::clear_sends();
  EXPECT_EQ(send(key(CDP_KEY_ENT)), CDP_FLD_WPT_DUP);
  const kf::sent* m = find(CDP_WPT_EV_DUP_RQST);
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(at_front(*m));
  ASSERT_EQ(m->data.size(), sizeof(cdp_fld_wpt_dup_rqst));
  cdp_fld_wpt_dup_rqst r;
  memcpy(&r, m->data.data(), sizeof r);
  EXPECT_EQ(r.cls, 0);
  EXPECT_EQ(r.id, chosen);
  EXPECT_EQ(r.state, &st) << "the whole pointer";
  EXPECT_TRUE(opens(app::H(3)));
  EXPECT_EQ(edit_pos(), -128);
}

TEST_F(WptField, EnterOnATextNamingNothingKeepsTheOldWaypointAndClrPutsItBack) {
  st = id("ABD");
  EXPECT_EQ(type('Q'), CDP_FLD_ENTRY);
  EXPECT_EQ(edit(), "Q_____");
  EXPECT_EQ(st, NO_ID);
  EXPECT_EQ(note(CDP_WPT_EV_CHANGED), std::make_pair(uint8_t(11), NO_ID));
  EXPECT_EQ(send(key(CDP_KEY_ENT)), CDP_FLD_WPT_KEPT);
  EXPECT_EQ(st, id("ABD"));
  EXPECT_EQ(edit_pos(), -128);
  // CLR during an entry: the saved waypoint comes back and the page hears of it.
  EXPECT_EQ(type('B'), CDP_FLD_ENTRY);
  EXPECT_EQ(st, id("BXY"));
  kf::clear_sends();
  EXPECT_EQ(send(key(CDP_KEY_CLR)), CDP_FLD_CANCELLED);
  EXPECT_EQ(st, id("ABD"));
  EXPECT_EQ(note(CDP_WPT_EV_CANCELLED), std::make_pair(uint8_t(0), id("ABD")));
  EXPECT_EQ(edit_pos(), -128);
  // Without an entry an identifier field takes no CLR, and other characters are swallowed.
  EXPECT_EQ(send(key(CDP_KEY_CLR)), CDP_FLD_NOT_TAKEN);
  EXPECT_EQ(type('*'), CDP_FLD_TAKEN);
  EXPECT_EQ(type(' '), CDP_FLD_TAKEN);
  EXPECT_EQ(edit_pos(), -128);
}

TEST_F(WptField, ACounterClockwiseTurnWithoutAnEntryOpensTheSelectionAtTheFieldOnTheScreen) {
  page->x = 100;
  page->y = 50;
  d.opts |= CDP_WPT_OPT_RECENT;
  EXPECT_EQ(send(key(CDP_KEY_FMS_VAL, -1), 40, 30), CDP_FLD_TAKEN);
  EXPECT_EQ(edit_pos(), -128);
  const kf::sent* m = find(CDP_WPT_EV_SEL_RQST);
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(at_front(*m));
  cdp_fld_wpt_sel_rqst r;
  ASSERT_EQ(m->data.size(), sizeof r);
  memcpy(&r, m->data.data(), sizeof r);
  EXPECT_EQ(r.x, 140);
  EXPECT_EQ(r.y, 80);
  EXPECT_EQ(r.recent, 1);
  EXPECT_EQ(r.state, &st);
  EXPECT_EQ(r.opener, cdp_main_page_ref(page));
  EXPECT_TRUE(opens(app::H(2)));
}

TEST_F(WptField, ThePopupEntryAsksForTheInformationPageAndPassesTypedKeysOn) {
  d.opts = CDP_WPT_OPT_POPUP;
  EXPECT_EQ(send(key(CDP_KEY_FMS_VAL, -1)), CDP_FLD_TAKEN);
  const kf::sent* m = find(CDP_WPT_EV_INFO_RQST);
  ASSERT_NE(m, nullptr);
  cdp_fld_wpt_info_rqst r;
  memcpy(&r, m->data.data(), sizeof r);
  EXPECT_EQ(r.knob_back, 1);
  EXPECT_EQ(r.state, &st);
  EXPECT_TRUE(opens(app::H(1)));
  EXPECT_EQ(ctx->redraw, 2);
  kf::clear_sends();
  EXPECT_EQ(type('K'), CDP_FLD_TAKEN);
  bool requeued = false;
  for (const auto& s : kf::sends())
    if (s.op() == CDP_FLD_EV_KEY && !at_front(s)) requeued = s.data[CDP_FLD_KEY_CHR] == 'K';
  EXPECT_TRUE(requeued);
  // Without an in-place option nothing else is taken.
  EXPECT_EQ(send(key(CDP_KEY_ENT)), CDP_FLD_NOT_TAKEN);
}

TEST_F(WptField, APopupWritesItsChoiceBackOnlyWhileTheOpeningPageIsOpen) {
  const uint32_t opener = cdp_main_page_ref(page);
  EXPECT_TRUE(cdp_fld_wpt_put_choice(ctx, opener, &st, id("ABC")));
  EXPECT_EQ(st, id("ABC"));
  ctx->top = ctx->bottom = nullptr;  // the page has closed
  EXPECT_FALSE(cdp_fld_wpt_put_choice(ctx, opener, &st, id("ABD")));
  EXPECT_EQ(st, id("ABC"));
  ctx->top = ctx->bottom = page;
}

TEST_F(WptField, TheEntryIsHeldToTheEditBuffer) {
  d.max_len = 300;
  EXPECT_EQ(type('Q'), CDP_FLD_ENTRY);
  EXPECT_EQ(edit().size(), 50u);
  for (int i = 0; i < 60; ++i) type('Z');
  EXPECT_EQ(edit().size(), 50u);
  EXPECT_EQ(edit_pos(), 49);
}

TEST_F(WptField, DirectToOpensThePageForTheWaypoint) {
  st = id("ABC");
  EXPECT_EQ(send(key(CDP_KEY_DRCT_TO)), CDP_FLD_TAKEN);
  EXPECT_FALSE(kf::sends().empty()) << "the direct-to page is opened";
}

TEST_F(WptField, ANameFieldCompletesTypedTextToTheFirstNameAtOrAfterIt) {
  d.opts = CDP_WPT_OPT_IN_PLACE | CDP_WPT_KIND_NAME;
  d.max_len = 10;
  EXPECT_EQ(type('B'), CDP_FLD_ENTRY);
  EXPECT_EQ(edit(), "BXY_______");
  EXPECT_EQ(st, id("BXY"));
  EXPECT_EQ(send(key(CDP_KEY_ENT)), CDP_FLD_ENTERED);
  EXPECT_EQ(note(CDP_WPT_EV_ENTERED), std::make_pair(uint8_t(0), id("BXY")));
  // CLR on a name field starts a blank entry.
  EXPECT_EQ(send(key(CDP_KEY_CLR)), CDP_FLD_ENTRY);
  EXPECT_EQ(edit(), "__________");
}

// Width of a text in the field's font.
int32_t width_of(const std::string& text) { return GFX_text_width(cdp_fld_get_font(STYLE)->font2, text.c_str(), 0); }

TEST_F(WptField, ACityWiderThanItsBoxIsCutAtTheLastWholeCharacterThatFitsAnIdentifierIsNot) {
  // The box holds "SAINT MARTIN" and one pixel more, never the blank and "D" after it.
  const int16_t box = static_cast<int16_t>(width_of("SAINT MARTIN") + 1);
  ASSERT_GT(width_of("SAINT MARTIN D"), box);
  struct { const char* name; uint32_t align; int x; int x0, x1; } cases[] = {
      {"start", 0, 40, 40 - 1, 40 + box}, {"end", 1u << 14, 300, 300 - box, 300 + 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const uint32_t style = STYLE | c.align | 1u << CDP_STYLE_FRAME_SHIFT;
    // What a one-line text field of that box shows for the cut text.
    cdp_fld_txt_desc t{84, style, box, 25, 0, 0, 0};
    char cut[] = "SAINT MARTIN";
    const uint32_t pos = pos_word(int16_t(c.x), 30);
    clear_page();
    cdp_fld_txt_evnt(ctx, &t, &pos, cut, ev(CDP_FLD_EV_DRAW).data());
    const auto want = shot();
    clear_page();
    cdp_fld_wpt_entry_desc city{95, style, box, 25, CDP_WPT_OPT_IN_PLACE | CDP_WPT_KIND_CITY, {0, 0}};
    uint32_t w = id("LNG");
    EXPECT_EQ(cdp_fld_wpt_entry_evnt(ctx, &city, &pos, &w, ev(CDP_FLD_EV_DRAW).data()), CDP_FLD_TAKEN);
    EXPECT_EQ(shot(), want);
    EXPECT_NE(count(c.x0, 0, c.x1, H - 1, 0), (c.x1 - c.x0 + 1) * H) << "the text is drawn";
    EXPECT_EQ(count(0, 0, c.x0 - 1, H - 1, 0) + count(c.x1 + 1, 0, W - 1, H - 1, 0),
              W * H - (c.x1 - c.x0 + 1) * H)
        << "nothing outside the box";
  }
  // An identifier is drawn whole, its box being narrower than some identifiers in our fonts.
  const int16_t narrow = static_cast<int16_t>(width_of("LN"));
  cdp_fld_wpt_entry_desc ident{95, STYLE, narrow, 4, CDP_WPT_OPT_IN_PLACE, {0, 0}};
  uint32_t w = id("LNG");
  const uint32_t pos = pos_word(40, 30);
  clear_page();
  EXPECT_EQ(cdp_fld_wpt_entry_evnt(ctx, &ident, &pos, &w, ev(CDP_FLD_EV_DRAW).data()), CDP_FLD_TAKEN);
  EXPECT_LT(count(40 + narrow + 1, 0, W - 1, H - 1, 0), (W - 41 - narrow) * H) << "the G is drawn";
}

// An identifier drawn whole past its narrow box leaves nothing of itself when a shorter one is
// drawn over it: the room of its longest identifier is cleared first.
TEST_F(WptField, AShorterIdentifierDrawnOverALongerOneLeavesNothingOfIt) {
  const int16_t narrow = static_cast<int16_t>(width_of("LN"));
  cdp_fld_wpt_entry_desc ident{95, STYLE, narrow, 4, CDP_WPT_OPT_IN_PLACE, {0, 0}};
  const uint32_t pos = pos_word(40, 30);
  auto draw = [&](const char* which) {
    uint32_t w = id(which);
    cdp_fld_wpt_entry_evnt(ctx, &ident, &pos, &w, ev(CDP_FLD_EV_DRAW).data());
    return shot();
  };
  clear_page();
  const auto alone = draw("X1");
  clear_page();
  ASSERT_NE(draw("LNG"), alone);
  const auto over = draw("X1");
  size_t differ = 0;
  for (size_t i = 0; i < over.size(); ++i) differ += over[i] != alone[i];
  EXPECT_EQ(differ, 0u) << "pixels left of LNG";
}

TEST_F(WptField, DuringAnEntryTheCutTextKeepsTheCursorsCharacterInView) {
  d = {95, STYLE, 0, 25, CDP_WPT_OPT_IN_PLACE | CDP_WPT_KIND_CITY, {0, 0}};
  const int16_t box = static_cast<int16_t>(width_of("SAINT MARTIN") + 1);
  EXPECT_EQ(type('S'), CDP_FLD_ENTRY);
  const std::string buf = edit();
  ASSERT_EQ(buf.substr(0, 12), "SAINT_MARTIN") << "completed to the long city";
  d.box_w = box;
  for (int8_t crsr : {int8_t(1), int8_t(20), int8_t(24)}) {
    SCOPED_TRACE(int(crsr));
    page->crsr = crsr;
    // The part shown: from the cursor's character back while it fits, then on while it fits.
    size_t from = size_t(crsr), to = size_t(crsr) + 1;
    while (from > 0 && width_of(buf.substr(from - 1, to - from + 1)) <= box) --from;
    while (to < buf.size() && width_of(buf.substr(from, to - from + 1)) <= box) ++to;
    std::string part = buf.substr(from, to - from);
    const std::string kept = page->fld_edit;
    const uint32_t pos = pos_word(40, 30);
    clear_page();
    snprintf(page->fld_edit, sizeof page->fld_edit, "%s", part.c_str());
    page->crsr = int8_t(crsr - int(from));
    cdp_fld_txt_desc t{84, STYLE | 1u << CDP_STYLE_FRAME_SHIFT, box, 25, 0, 0, 0};
    ctx->fld_actv = 1;
    cdp_fld_txt_evnt(ctx, &t, &pos, page->fld_edit, ev(CDP_FLD_EV_DRAW).data());
    ctx->fld_actv = 0;
    const auto want = shot();
    snprintf(page->fld_edit, sizeof page->fld_edit, "%s", kept.c_str());
    page->crsr = crsr;
    clear_page();
    EXPECT_EQ(send(ev(CDP_FLD_EV_DRAW)), CDP_FLD_TAKEN);
    EXPECT_EQ(shot(), want) << "shows \"" << part << "\"";
    EXPECT_EQ(count(40 + box + 1, 0, W - 1, H - 1, 0), (W - 41 - box) * H) << "nothing right of the box";
  }
}

TEST_F(WptField, TheSymbolFieldWithoutAWaypointDrawsOnlyItsBox) {
  cdp_fld_wpt_smbl_desc s{96, 5, {0, 0, 0}};
  uint32_t none = NO_ID;
  const uint32_t pos = pos_word(10, 20);
  EXPECT_EQ(cdp_fld_wpt_smbl_evnt(ctx, &s, &pos, &none, ev(CDP_FLD_EV_DRAW).data()), CDP_FLD_TAKEN);
  const uint8_t c = px(10, 20);
  EXPECT_NE(c, 0);
  EXPECT_EQ(count(10, 20, 44, 45, c), 35 * 26);
  EXPECT_EQ(count(0, 0, W - 1, H - 1, c), 35 * 26);
  EXPECT_EQ(cdp_fld_wpt_smbl_evnt(ctx, &s, &pos, &none, ev(CDP_FLD_EV_MEASURE).data()), CDP_FLD_TAKEN);
  EXPECT_EQ(ctx->fld_extent[2], 45);
  EXPECT_EQ(ctx->fld_extent[3], 46);
}

TEST_F(WptField, TheTimeZoneItemShowsTheOffsetFromUtc) {
  const int16_t w7 = static_cast<int16_t>(7 * cdp_fld_get_font(STYLE)->max_w);
  struct { const char* ident; const char* want; } cases[] = {{"ABC", "UTC-5"}, {"ABD", "UTC+0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    cdp_fld_txt_desc t{84, STYLE, w7, 7, 0, 0, 0};
    char buf[16];
    snprintf(buf, sizeof buf, "%s", c.want);
    const uint32_t pos = pos_word(20, 30);
    clear_page();
    cdp_fld_txt_evnt(ctx, &t, &pos, buf, ev(CDP_FLD_EV_DRAW).data());
    const auto want = shot();
    clear_page();
    cdp_fld_wpt_info_desc d94{94, STYLE, 5, {0, 0, 0}};
    uint32_t w = id(c.ident);
    EXPECT_EQ(cdp_fld_wpt_info_evnt(ctx, &d94, &pos, &w, ev(CDP_FLD_EV_DRAW).data()), CDP_FLD_TAKEN);
    EXPECT_EQ(shot(), want);
    EXPECT_NE(count(0, 0, W - 1, H - 1, 0), W * H) << "something was drawn";
  }
}

}  // namespace
