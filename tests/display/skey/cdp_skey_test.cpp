// The page softkey tables on the kernel test double: slots of a level, radio groups, the
// highlight, the softkey keys with their press messages and the bar message to task 11.
#include "cdp_skey.h"

#include <gtest/gtest.h>

#include <cstring>

#include "cdp_test_ctx.h"
#include "fake_fixture.h"
#include "res_bank.h"
#include "sys_alrt_pvg.h"
#include "tsk_pvg.h"

namespace {

// Exercises the softkey tables of a page by loading rows, then checking slots, selection,
// highlight and sent messages. The fixture makes one page bottom, top and current, loads the rows
// of OWN at level 13 and drops the messages recorded so far, so a test counts only its own. Tests
// act through the cdp_skey calls or through key(), which delivers a key message, and read the
// results from the page and from kf::sends(). Those that need other rows or a covered page
// allocate a second page and relink ctx->top, and ctx->cur where it should be the one worked on.
cdp_skey_row row(int16_t label, uint8_t pos, uint8_t level, uint8_t kind = 0, uint8_t group = 0xFF,
                 uint8_t next = 0xFF, uint8_t state = 0) {
  cdp_skey_row r = {};
  r.label = label;
  r.kind = kind;
  r.state = state;
  r.pos = pos;
  r.group = group;
  r.level = level;
  r.next = next;
  return r;
}

// Own rows of a page on level 13 (no standard rows): a radio group of two, a toggle, a plain
// key that opens level 14, a row not selectable, a hidden row, and level 14's rows.
const cdp_skey_row OWN[] = {
    row(100, 1, 13, 1, 3),          // 0 radio
    row(101, 2, 13, 1, 3),          // 1 radio
    row(102, 3, 13, 1),             // 2 toggle
    row(103, 4, 13, 0, 0xFF, 14),   // 3 opens level 14
    row(104, 5, 13, 0, 0xFF, 0xFF, 2),   // 4 not selectable
    row(105, 6, 0xFF),              // 5 hidden
    row(106, 1, 14),                // 6
    row(107, 1, 14),                // 7 replaces row 6 in slot 0
};
// Eight rows, numbered 0 to 7, so OWN_N itself serves as the first row number past the table.
constexpr uint8_t OWN_N = sizeof OWN / sizeof OWN[0];

class Skey : public FakeKernelTest {
 protected:
  test_ctx t;
  cdp_ctx* ctx = nullptr;
  cdp_page_inst* page = nullptr;
  void SetUp() override {
    FakeKernelTest::SetUp();
    ctx = t.ctx;
    page = static_cast<cdp_page_inst*>(cdp_mem_alloc(ctx, sizeof(cdp_page_inst)));
    *page = cdp_page_tmplt;
    // The init call takes no page, so the page has to be linked into the context before it.
    ctx->bottom = ctx->top = ctx->cur = page;
    cdp_skey_init_page(ctx, OWN, OWN_N, 13, 0);
    kf::clear_sends();
  }
  // The page stores its slot rows untyped; an empty slot comes back as null.
  const cdp_skey_row* slot(int s) const { return static_cast<const cdp_skey_row*>(page->skey_slot_rows[s]); }
  // Overwrites the shared message buffer with one key, low byte first in data[2] and data[3]. The
  // dispatch state is set back to DELIVER each time, so a HANDLED seen afterwards comes from this
  // key.
  void key(uint16_t code) {
    memset(ctx->msg, 0, sizeof *ctx->msg);
    ctx->msg->op = CDP_OP_KEY;
    ctx->msg->data[2] = static_cast<uint8_t>(code);
    ctx->msg->data[3] = static_cast<uint8_t>(code >> 8);
    ctx->dspch_state = CDP_DSPCH_DELIVER;
    cdp_skey_proc_key(ctx);
  }
  // Keeps the sending order, which lets a test match the first and second press by index.
  std::vector<kf::sent> sends_to(uint32_t to) const {
    std::vector<kf::sent> v;
    for (const auto& s : kf::sends())
      if (s.to == to) v.push_back(s);
    return v;
  }
};

TEST_F(Skey, LevelFillsSlotsByPositionAndHiddenRowsNeverShow) {
  EXPECT_EQ(page->skey_row_cnt, OWN_N);
  EXPECT_EQ(page->skey_init, 1);
  EXPECT_EQ(page->skey_menu_lvl, 13);
  // Positions count from 1 and slots from 0: rows 0 to 4 have positions 1 to 5, so here row number
  // and slot number agree.
  for (int s = 0; s < 5; ++s) EXPECT_EQ(page->skey_slot_idx[s], s);
  for (int s = 5; s < 12; ++s) EXPECT_EQ(slot(s), nullptr) << s;
  cdp_skey_set_menu(ctx, 14);
  EXPECT_EQ(page->skey_slot_idx[0], 7);   // the later row of position 1
  EXPECT_EQ(slot(0)->label, 107);
  EXPECT_EQ(slot(1), nullptr);
  // Row 5 carries level 0xFF itself, yet choosing that level does not bring it up; 0xFF works as
  // "no level".
  cdp_skey_set_menu(ctx, 0xFF);
  for (int s = 0; s < 12; ++s) EXPECT_EQ(slot(s), nullptr) << s;
}

TEST_F(Skey, StandardBlockPutsOwnRowsBehindFifty) {
  cdp_page_inst* p2 = static_cast<cdp_page_inst*>(cdp_mem_alloc(ctx, sizeof(cdp_page_inst)));
  *p2 = cdp_page_tmplt;
  ctx->top = ctx->cur = p2;
  cdp_skey_init_page(ctx, OWN, OWN_N, 13, 1);
  // 50 standard rows and 8 own ones give 58, and own row 0 is addressed as row 50 from then on.
  EXPECT_EQ(p2->skey_row_cnt, 50 + OWN_N);
  EXPECT_EQ(p2->skey_std_cnt, 1);
  EXPECT_EQ(cdp_skey_get_label(ctx, 50), 100);
  EXPECT_EQ(p2->skey_slot_idx[0], 50);
  // With the standard block the reset goes to level 0, although the page was initialised at 13;
  // the page without it returns to 13.
  cdp_skey_reset_menu(ctx);
  EXPECT_EQ(p2->skey_menu_lvl, 0);
  ctx->top = ctx->cur = page;
  page->skey_menu_lvl = 2;
  cdp_skey_reset_menu(ctx);
  EXPECT_EQ(page->skey_menu_lvl, 13);
}

TEST_F(Skey, RadioGroupKeepsOneSelectedAndToggleFlips) {
  cdp_skey_toggle(ctx, 0);
  EXPECT_EQ(cdp_skey_is_sel(ctx, 0), 1);
  cdp_skey_toggle(ctx, 0);   // a selected radio row stays selected
  EXPECT_EQ(cdp_skey_is_sel(ctx, 0), 1);
  // Rows 0 and 1 share group 3, so selecting one clears the other. Row 2 has the same kind but
  // group 0xFF, and therefore flips on its own.
  cdp_skey_set_sel(ctx, 1, 1);
  EXPECT_EQ(cdp_skey_is_sel(ctx, 0), 0);
  EXPECT_EQ(cdp_skey_is_sel(ctx, 1), 1);
  cdp_skey_toggle(ctx, 2);
  EXPECT_EQ(cdp_skey_is_sel(ctx, 2), 1);
  cdp_skey_toggle(ctx, 2);
  EXPECT_EQ(cdp_skey_is_sel(ctx, 2), 0);
  page->skey_dirty = 0;
  cdp_skey_set_sel(ctx, 2, 0);   // already so: nothing
  EXPECT_EQ(page->skey_dirty, 0);
}

TEST_F(Skey, SettersChangeOnlyTheTopPageAndMarkTheBarOnChange) {
  page->skey_dirty = 0;
  // Row 2 already has state 0 and label 102; writing equal values must not cause the bar to be
  // sent again.
  cdp_skey_set_state(ctx, 2, 0);
  cdp_skey_set_label(ctx, 2, 102);
  EXPECT_EQ(page->skey_dirty, 0);
  cdp_skey_set_state(ctx, 2, 1);
  EXPECT_EQ(cdp_skey_get_state(ctx, 2), 1);
  EXPECT_EQ(page->skey_dirty, 1);
  cdp_skey_set_label(ctx, 2, 555);
  EXPECT_EQ(cdp_skey_get_label(ctx, 2), 555);

  // A page that is not on top keeps its rows.
  cdp_page_inst* above = static_cast<cdp_page_inst*>(cdp_mem_alloc(ctx, sizeof(cdp_page_inst)));
  *above = cdp_page_tmplt;
  // Only top moves. ctx->cur still names the first page, so the calls below address a page that is
  // covered.
  ctx->top = above;
  page->skey_dirty = 0;
  cdp_skey_set_state(ctx, 2, 0);
  cdp_skey_set_label(ctx, 2, 1);
  cdp_skey_toggle(ctx, 2);
  cdp_skey_hide_row(ctx, 2);
  cdp_skey_set_menu(ctx, 14);
  EXPECT_EQ(cdp_skey_get_state(ctx, 2), 1);
  EXPECT_EQ(cdp_skey_get_label(ctx, 2), 555);
  EXPECT_EQ(cdp_skey_is_sel(ctx, 2), 0);
  // Slot 2 still holds row 2 of level 13 even though level 14 is now stored: the refill waits
  // until the page is on top.
  EXPECT_EQ(page->skey_slot_idx[2], 2);
  EXPECT_EQ(page->skey_menu_lvl, 14);   // the level is stored on any page
  EXPECT_EQ(page->skey_dirty, 0);

  // A row past the table changes nothing and reads as nothing.
  ctx->top = page;
  cdp_skey_set_state(ctx, OWN_N, 1);
  // Rows 8 and 200 are both outside the table; a state reads as 0 there and a label as -1.
  EXPECT_EQ(cdp_skey_get_state(ctx, OWN_N), 0);
  EXPECT_EQ(cdp_skey_get_label(ctx, 200), -1);
}

// A page under another keeps the slots of the level it showed; on top again (the page above it
// closed) its slots come from its own level and its bar is to be sent again.
TEST_F(Skey, APageOnTopAgainShowsTheSlotsOfItsOwnLevel) {
  cdp_page_inst* above = static_cast<cdp_page_inst*>(cdp_mem_alloc(ctx, sizeof(cdp_page_inst)));
  *above = cdp_page_tmplt;
  ctx->top = above;
  // Stores level 14 on the covered page while its slots keep showing level 13, the mismatch that
  // cdp_skey_show_again resolves.
  cdp_skey_set_menu(ctx, 14);
  page->skey_dirty = 0;
  cdp_skey_show_again(ctx);
  EXPECT_EQ(slot(0)->label, 100) << "not on top: the slots stay";
  EXPECT_EQ(page->skey_dirty, 0);
  ctx->top = page;
  cdp_skey_show_again(ctx);
  EXPECT_EQ(slot(0)->label, 107);
  EXPECT_EQ(slot(1), nullptr);
  EXPECT_EQ(page->skey_dirty, 1);
}

TEST_F(Skey, HideRowRefillsLevelZero) {
  cdp_page_inst* p2 = static_cast<cdp_page_inst*>(cdp_mem_alloc(ctx, sizeof(cdp_page_inst)));
  *p2 = cdp_page_tmplt;
  ctx->top = ctx->cur = p2;
  const cdp_skey_row lvl0[] = {row(1, 1, 0), row(2, 2, 0)};
  cdp_skey_init_page(ctx, lvl0, 2, 0, 0);
  cdp_skey_hide_row(ctx, 0);
  // Slots are not closed up after a row is hidden: row 1 has position 2 and stays in slot 1,
  // leaving slot 0 empty.
  EXPECT_EQ(p2->skey_slot_rows[0], nullptr);
  EXPECT_EQ(p2->skey_slot_idx[1], 1);
}

TEST_F(Skey, HighlightFindsUsableSlotsAndMovesWithoutWrap) {
  cdp_skey_find_hl(ctx, 4);   // slot 4 is not selectable, 5..11 empty: wraps to 0
  EXPECT_EQ(page->skey_hl_actv, 1);
  EXPECT_EQ(page->skey_hl_slot, 0);
  key(CDP_KEY_SKEY_BACK);     // key 71 on slot 0 stays
  EXPECT_EQ(page->skey_hl_slot, 0);
  // Slot 3 holds a selectable row and slot 4 one with state 2, so the first step forward succeeds
  // and the second has nowhere to go.
  page->skey_hl_slot = 2;
  key(CDP_KEY_SKEY_FWD);
  EXPECT_EQ(page->skey_hl_slot, 3);
  key(CDP_KEY_SKEY_FWD);      // nothing usable beyond 3
  EXPECT_EQ(page->skey_hl_slot, 3);
  // Moving the highlight is local to the page and sends no message.
  EXPECT_TRUE(kf::sends().empty());

  cdp_skey_set_menu(ctx, 0xFF);
  cdp_skey_find_hl(ctx, 0);
  EXPECT_EQ(page->skey_hl_actv, 0);
}

TEST_F(Skey, SlotElevenHighlightsOnAPrimaryDisplayInNormalMode) {
  // Emptying the slots first leaves no ordinary row to highlight, so slot 11 can win only through
  // the two variables set below.
  cdp_skey_set_menu(ctx, 0xFF);
  uint8_t mode = 1;
  uint32_t lru = 0x1;
  kf::var_set(28, &mode, 1);
  kf::var_set(35, &lru, 4);
  cdp_skey_find_hl(ctx, 0);
  EXPECT_EQ(page->skey_hl_actv, 1);
  EXPECT_EQ(page->skey_hl_slot, 11);
  // Key 70 there goes to the softkey application as the twelfth softkey.
  key(CDP_KEY_SKEY_ACT);
  auto to11 = sends_to(CDP_SKEY_APP_TASK);
  ASSERT_EQ(to11.size(), 1u);
  EXPECT_EQ(to11[0].op(), CDP_OP_KEY);
  // Message data starts at byte 8, so byte 10 is data[2], where key() also puts the low byte of
  // the code.
  EXPECT_EQ(to11[0].data[10], 26);

  page->skey_keep_off = 1;
  cdp_skey_find_hl(ctx, 0);
  EXPECT_EQ(page->skey_hl_actv, 0);
  // Cleared again before the mode changes, so that the last check fails to highlight because of
  // the mode alone.
  page->skey_keep_off = 0;
  mode = 2;
  kf::var_set(28, &mode, 1);
  cdp_skey_find_hl(ctx, 0);
  EXPECT_EQ(page->skey_hl_actv, 0);
}

TEST_F(Skey, SoftkeyPressSwitchesTogglesAndQueuesPressAtFront) {
  key(CDP_KEY_SKEY_1 + 1);   // radio row 1
  EXPECT_EQ(cdp_skey_is_sel(ctx, 1), 1);
  key(CDP_KEY_SKEY_1 + 3);   // opens level 14
  EXPECT_EQ(page->skey_menu_lvl, 14);
  EXPECT_EQ(page->skey_slot_idx[0], 7);
  auto own = sends_to(app::TASK);
  ASSERT_EQ(own.size(), 2u);
  EXPECT_EQ(own[0].op(), CDP_OP_SKEY_PRESS);
  EXPECT_EQ(own[0].mode, 2u);   // at the front
  EXPECT_EQ(own[0].u32(4), 0u);
  // Bytes 8 to 12 are row, position, kind, group and level: row 1 at position 2, kind 1, group 3,
  // level 13.
  const uint8_t want0[] = {1, 2, 1, 3, 13};
  // The level reported is the one the key was pressed on. Row 3 opens level 14, but its press
  // still says 13.
  const uint8_t want1[] = {3, 4, 0, 0xFF, 13};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(own[0].data[8 + i], want0[i]) << i;
    EXPECT_EQ(own[1].data[8 + i], want1[i]) << i;
  }
}

TEST_F(Skey, KeysThatDoNothing) {
  struct {
    const char* what;
    uint16_t code;
  } cases[] = {{"a row not selectable", CDP_KEY_SKEY_1 + 4}, {"an empty slot", CDP_KEY_SKEY_1 + 8}};
  for (const auto& c : cases) {
    key(c.code);
    EXPECT_TRUE(kf::sends().empty()) << c.what;
    EXPECT_EQ(page->skey_menu_lvl, 13) << c.what;
  }
  // Row 2 is a toggle that would flip if pressed, so an unchanged selection shows that states 1
  // and 2 both block the key.
  for (uint8_t state : {1, 2}) {   // a row shown but not selectable
    cdp_skey_set_state(ctx, 2, state);
    key(CDP_KEY_SKEY_1 + 2);
    EXPECT_TRUE(kf::sends().empty()) << int(state);
    EXPECT_EQ(cdp_skey_is_sel(ctx, 2), 0) << int(state);
  }
  // The row must be selectable again for the highlighted press at the end of the test.
  cdp_skey_set_state(ctx, 2, 0);
  page->skey_hl_actv = 0;
  key(CDP_KEY_SKEY_ACT);   // consumed
  EXPECT_EQ(ctx->dspch_state, CDP_DSPCH_HANDLED);
  EXPECT_TRUE(kf::sends().empty());
  // Key 70 on a highlighted ordinary slot presses it.
  page->skey_hl_actv = 1;
  page->skey_hl_slot = 2;
  key(CDP_KEY_SKEY_ACT);
  EXPECT_EQ(cdp_skey_is_sel(ctx, 2), 1);
  // The handler rewrites the message in place: key 70 on slot 2 becomes the key of the third
  // softkey.
  EXPECT_EQ(ctx->msg->data[2], CDP_KEY_SKEY_1 + 2);
  EXPECT_EQ(sends_to(app::TASK).size(), 1u);
}

TEST_F(Skey, BarCopiesSlotsWithEmptyOnesMarked) {
  // Makes the selected byte differ from OWN, which shows that the bar carries the page's current
  // rows.
  cdp_skey_toggle(ctx, 2);
  cdp_skey_send_bar(ctx);
  auto bar = sends_to(CDP_SKEY_APP_TASK);
  ASSERT_EQ(bar.size(), 1u);
  const auto& d = bar[0].data;
  EXPECT_EQ(bar[0].op(), CDP_OP_SKEY_BAR_MSG);
  EXPECT_EQ(bar[0].timeout, 1);
  EXPECT_EQ(d[8], 0);
  // Entries are 10 bytes each from byte 12, so slot 2 starts at 32 with its label and has its
  // selected byte at 34. Twelve entries end at byte 132.
  EXPECT_EQ(0, memcmp(d.data() + 12 + 2 * 10, &OWN[2], 2));
  EXPECT_EQ(d[12 + 2 * 10 + 2], 1);   // its selected byte
  for (int s = 5; s < 12; ++s) {
    // An empty slot is a label of -1, both bytes 0xFF, followed by eight zero bytes.
    const uint8_t* e = d.data() + 12 + s * 10;
    EXPECT_EQ(e[0], 0xFF);
    EXPECT_EQ(e[1], 0xFF);
    for (int i = 2; i < 10; ++i) EXPECT_EQ(e[i], 0) << s << " " << i;
  }
  EXPECT_EQ(d[132], 0);   // no highlight without the configuration's softkey select
  EXPECT_EQ(d[134], 13);

  kf::clear_sends();
  // Without a top page there is no table to copy, and no message goes out.
  ctx->top = nullptr;
  cdp_skey_send_bar(ctx);
  EXPECT_TRUE(kf::sends().empty());
}

TEST_F(Skey, AirwayLabelFollowsTheMode) {
  cdp_page_inst* p2 = static_cast<cdp_page_inst*>(cdp_mem_alloc(ctx, sizeof(cdp_page_inst)));
  *p2 = cdp_page_tmplt;
  ctx->top = ctx->cur = p2;
  const cdp_skey_row map_rows[] = {row(CDP_TXT_AIRWAYS, 5, 0, 1)};
  cdp_skey_init_page(ctx, map_rows, 1, 0, 1);
  // Modes 1 to 3 each choose a label and select the row. Mode 0 comes after them to show that the
  // selection is also cleared again, and 9 stands for a value outside the known modes.
  const struct {
    uint8_t mode;
    int16_t label;
    uint8_t sel;
  } cases[] = {{1, CDP_TXT_AIRWY_ON, 1}, {2, CDP_TXT_AIRWY_LO, 1}, {3, CDP_TXT_AIRWY_HI, 1}, {0, CDP_TXT_AIRWAYS, 0},
               {9, CDP_TXT_AIRWAYS, 0}};
  EXPECT_STREQ(TXT_get_string(CDP_TXT_AIRWAYS), "AIRWAYS");
  EXPECT_STREQ(TXT_get_string(CDP_TXT_AIRWY_ON), "AIRWY ON");
  EXPECT_STREQ(TXT_get_string(CDP_TXT_AIRWY_LO), "AIRWY LO");
  EXPECT_STREQ(TXT_get_string(CDP_TXT_AIRWY_HI), "AIRWY HI");
  for (const auto& c : cases) {
    cdp_skey_set_airway_lbl(ctx, c.mode);
    // Row 13 lies within the 50 standard rows; the page's own row is number 50.
    EXPECT_EQ(cdp_skey_get_label(ctx, 13), c.label) << int(c.mode);
    EXPECT_EQ(cdp_skey_is_sel(ctx, 13), c.sel) << int(c.mode);
  }
}

TEST_F(Skey, TerrainStateFromStatusAndMismatchAlerts) {
  page->skey_dirty = 0;
  // The last argument is the row. Status 0 matches the state the row already has, so the bar is
  // not marked.
  cdp_skey_set_trn_state(page, 0, 2);
  EXPECT_EQ(page->skey_dirty, 0);
  cdp_skey_set_trn_state(page, 3, 2);
  EXPECT_EQ(cdp_skey_get_state(ctx, 2), 1);
  EXPECT_EQ(page->skey_dirty, 1);
  cdp_skey_set_trn_state(page, 0, 2);
  EXPECT_EQ(cdp_skey_get_state(ctx, 2), 0);

  uint8_t rec[84] = {};
  // The alert number leads the record, low byte first: 2053 is 0x0805, stored as 05 08.
  rec[0] = 2053 & 0xFF;
  rec[1] = 2053 >> 8;
  // The alert is set between entering and leaving the kernel, since it uses the privileged call.
  SYS_enter_krnl();
  SYS_pvg_alrt_set(rec);
  SYS_exit_krnl();
  cdp_skey_set_trn_state(page, 0, 2);
  // Status 0 gave state 0 just before; with the alert set, the same call makes the row not
  // selectable.
  EXPECT_EQ(cdp_skey_get_state(ctx, 2), 1);
}

}  // namespace
