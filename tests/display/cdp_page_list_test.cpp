// The page list: its tables, the start-up calls, the knob steps and titles.
#include "cdp_page_list.h"

#include <gtest/gtest.h>

#include "cdp_test_ctx.h"
#include "krnl_fake.h"
#include "res_bank.h"

using app::P;

// Tests run the page list against the kernel double and look at what it sends, queues and stores.
// The chapter function is set without a context, so TearDown clears it to keep it from reaching
// the next test.
class PageList : public ::testing::Test {
 protected:
  void SetUp() override {
    kf::reset();
    app::clear();
    kf::set_caller(app::TASK);
    kf::set_msg_size(app::TASK, 204);
  }
  void TearDown() override {
    kf::reset();
    app::clear();
    cdp_main_set_chptr_fn(nullptr);
  }
  // Starts the page list with the page of row as the current page on top.
  void start(test_ctx& t, int row) {
    // The list is initialised before the page is allocated, because initialisation borrows pool
    // memory for a scratch page and rolls it back.
    cdp_page_list_init(t.ctx);
    top = static_cast<cdp_page_inst*>(cdp_mem_alloc(t.ctx, sizeof(cdp_page_inst)));
    *top = cdp_page_tmplt;
    top->handler = P(row);
    // The stack is this single page, so it is top, bottom and current at once, as navigation
    // expects of an open page.
    t.ctx->top = t.ctx->bottom = t.ctx->cur = top;
    cdp_page_list_set_crnt_page(P(row));
    // Cleared last, so that a test sees only the messages its own steps send.
    kf::clear_sends();
  }
  static size_t sends_to(uint32_t task) {
    size_t n = 0;
    for (const kf::sent& s : kf::sends()) n += s.to == task;
    return n;
  }
  cdp_page_inst* top = nullptr;
};

TEST_F(PageList, TablesHoldTheRowsOfTheMultiFunctionDisplay) {
  EXPECT_STREQ(cdp_page_list_rows[0].title, "NAVIGATION MAP");
  EXPECT_STREQ(cdp_page_list_rows[3].title, "STORMSCOPE\xAE");
  EXPECT_STREQ(cdp_page_list_rows[74].title, "WX TEXT PAGE");
  // The 13 counts add up to 75, the number of rows. Group 12 holds the 31 popups, which belong to
  // no chapter and read as chapter 255.
  int per_group[13] = {};
  for (const cdp_page_row& r : cdp_page_list_rows) ++per_group[r.group];
  int expect[13] = {6, 5, 9, 7, 1, 2, 1, 1, 1, 1, 1, 9, 31};
  for (int g = 0; g < 13; ++g) EXPECT_EQ(per_group[g], expect[g]) << g;
  test_ctx t;
  cdp_page_list_init(t.ctx);
  EXPECT_EQ(cdp_page_list_get_chptr(10), 7);
  EXPECT_EQ(cdp_page_list_get_chptr(12), 255);
  EXPECT_EQ(cdp_page_list_get_page_chptr(P(40)), 7);   // ENGINE
  EXPECT_EQ(cdp_page_list_get_grp_title(4), 3773);
  EXPECT_EQ(cdp_page_list_grp_cnt(2), 9);
  // Positions count from 0 within the group: group 2 begins at row 11, so row 13 is at 2.
  EXPECT_EQ(cdp_page_list_page_pos(P(13)), 2);
  EXPECT_EQ(cdp_page_list_grp_enbl(11), 1);
}

// Every group's title is a text of the resource library.
TEST_F(PageList, GroupTitlesAreResourceTexts) {
  test_ctx t;
  start(t, 30);   // NEAREST AIRPORTS
  const char* const want[13] = {"MAP", "WPT", "AUX", "NRST", "\x03LST", "FPL", "PROC",
                                "PROC", "PROC", "FPL", "EIS", "SYSTEM", ""};
  for (uint8_t g = 0; g < 13; ++g) EXPECT_STREQ(TXT_get_string(cdp_page_list_get_grp_title(g)), want[g]) << int(g);
  EXPECT_EQ(cdp_page_list_get_grp_title(12), 2973);
  uint16_t id = 0;
  char title[CDP_PAGE_TITLE_SIZE];
  // The id is the title of the page's group and the text is the page's own title. Row 30 is in
  // group 3, hence NRST.
  cdp_page_list_get_title(top, &id, title);
  EXPECT_STREQ(TXT_get_string(id), "NRST");
}

TEST_F(PageList, StartUpCallsEveryPageOnceOnAScratchPageAndReleasesItsMemory) {
  test_ctx t;
  uint8_t* before = cdp_mem_next_free();
  // Each page takes 1000 bytes and never gives them back, so next-free returns to its old value
  // only if the start-up releases them itself.
  app::g_on_page = [&](int, cdp_ctx* c) { cdp_mem_alloc(c, 1000); };
  cdp_page_list_init(t.ctx);
  ASSERT_EQ(app::g_seen.size(), 75u);
  for (size_t i = 0; i < 75; ++i) {
    EXPECT_EQ(app::g_seen[i].page, 100 + static_cast<int>(i));
    EXPECT_EQ(app::g_seen[i].op, CDP_OP_INIT_CALL);
    EXPECT_EQ(app::g_seen[i].inst, app::g_seen[0].inst);
  }
  EXPECT_EQ(reinterpret_cast<uint8_t*>(app::g_seen[0].inst), before);
  EXPECT_EQ(cdp_mem_next_free(), before);
  // The whole list is compared: each hook ran once for the start-up, not once for each of the 75
  // pages.
  std::vector<std::string> want = {"enbl_init", "pre", "post", "dflt"};
  EXPECT_EQ(app::g_hooks, want);
}

TEST_F(PageList, OuterKnobStaysInsideTheChapter) {
  test_ctx t;
  start(t, 30);   // NEAREST AIRPORTS: group 3, the last of chapter 0
  EXPECT_FALSE(cdp_page_list_step_grp(t.ctx, 1));
  EXPECT_TRUE(kf::sends().empty());
  EXPECT_EQ(kf::queued(app::TASK), 0u);

  // A second start on the same pool leaves the earlier page allocated, but the new page replaces
  // it as the whole stack.
  start(t, 0);   // NAVIGATION MAP: group 0, the first
  EXPECT_FALSE(cdp_page_list_step_grp(t.ctx, -1));
  EXPECT_TRUE(kf::sends().empty());

  EXPECT_TRUE(cdp_page_list_step_grp(t.ctx, 2));   // to AUX
  ASSERT_EQ(sends_to(5), 1u);
  const kf::sent& s = kf::sends().back();
  EXPECT_EQ(s.to, 5u);
  EXPECT_EQ(s.op(), CDP_OP_ENGN_PAGE);
  EXPECT_EQ(s.data[8], 0);
  EXPECT_EQ(s.mode, 1u);
  EXPECT_EQ(s.timeout, 60000);
  // The current page of group 2 is opened in place of the chaptered page on top.
  bool opened = false;
  // Navigation only queues its work, so the open is looked for in the queue. The op is in the
  // first two bytes, low byte first, and the handler's 32-bit reference is at offset 8.
  for (size_t i = 0; i < kf::queued(app::TASK); ++i) {
    kf::bytes m = kf::queue_at(app::TASK, i);
    uint32_t h;
    memcpy(&h, m.data() + 8, 4);
    if ((m[0] | m[1] << 8) == CDP_OP_OPEN) opened = cdp_main_hndlr_of(h) == P(11);
  }
  EXPECT_TRUE(opened);
}

TEST_F(PageList, InnerKnobSkipsDisabledPagesAndNeverWraps) {
  test_ctx t;
  // The hook runs inside the list's initialisation, so row 12 is disabled again at each start in
  // this test.
  app::g_on_enbl_init = [](cdp_ctx*) { cdp_page_list_enable(P(12), 0); };
  start(t, 11);   // WEIGHT PLANNING, first of AUX
  // Counts and positions cover enabled pages only. Without row 12 the group has 8 pages instead of
  // 9, and row 13 moves from position 2 to 1.
  EXPECT_EQ(cdp_page_list_grp_cnt(2), 8);
  EXPECT_EQ(cdp_page_list_page_pos(P(13)), 1);
  EXPECT_TRUE(cdp_page_list_step_page(t.ctx, 2));   // 12 is disabled: 13, then 14
  EXPECT_EQ(cdp_page_list_get_crnt_page(2), P(14));
  EXPECT_EQ(sends_to(5), 1u);

  start(t, 19);   // OEM DIAGNOSTICS, last of AUX
  EXPECT_FALSE(cdp_page_list_step_page(t.ctx, 1));
  start(t, 11);
  EXPECT_FALSE(cdp_page_list_step_page(t.ctx, -1));
  start(t, 47);   // CONFIRM, a popup
  EXPECT_FALSE(cdp_page_list_step_page(t.ctx, 1));
  // Each start clears the sends, so this covers only the refused step from the popup.
  EXPECT_TRUE(kf::sends().empty());
}

TEST_F(PageList, DisablingTheCurrentPageMovesToTheLowestEnabledOne) {
  test_ctx t;
  start(t, 14);
  EXPECT_EQ(cdp_page_list_get_crnt_page(2), P(14));
  // Row 11 goes first, so that the lowest enabled page is 12 and not simply the first of the group
  // when the current page 14 is disabled.
  cdp_page_list_enable(P(11), 0);
  cdp_page_list_enable(P(14), 0);
  EXPECT_EQ(cdp_page_list_get_crnt_page(2), P(12));
  // With every page of the group disabled the current page stays.
  cdp_page_list_set_crnt_page(P(5));
  // Row 5 is disabled last, when no other page is left to move to. The group then still names it
  // as current although its count is 0.
  for (int r = 0; r < 6; ++r) cdp_page_list_enable(P(r), 0);
  EXPECT_EQ(cdp_page_list_get_crnt_page(0), P(5));
  EXPECT_EQ(cdp_page_list_grp_cnt(0), 0);
  // Popups are never a group's current page.
  EXPECT_EQ(cdp_page_list_set_crnt_page(P(47)), 12);
}

TEST_F(PageList, UnknownHandlerIsFatal) {
  // The test pages of H are not in the list. The double returns from the fatal error, so the
  // lookup ends with 12, the popups' group.
  EXPECT_EQ(cdp_page_list_get_grp(app::H(0)), 12);
  ASSERT_EQ(kf::kills().size(), 1u);
  EXPECT_EQ(std::string(kf::kills()[0].rec.file_name), "cdp_page_list");
  EXPECT_EQ(kf::kills()[0].rec.line_nmbr, 735u);
}

TEST_F(PageList, TitlesAndTheirOverride) {
  test_ctx t;
  start(t, 6);
  uint16_t id = 0;
  char title[CDP_PAGE_TITLE_SIZE];
  cdp_page_list_get_title(top, &id, title);
  EXPECT_STREQ(title, "AIRPORT INFORMATION");
  EXPECT_EQ(id, 4426);
  cdp_page_list_set_title(top, 4426, "APPROACH LOADING");
  cdp_page_list_get_title(top, &id, title);
  EXPECT_STREQ(title, "APPROACH LOADING");
  // Only setting the title sends a message; the two reads send none. The id and the text are also
  // stored in variables 38 and 39, the id low byte first.
  ASSERT_EQ(kf::sends().size(), 1u);
  EXPECT_EQ(kf::sends()[0].to, 12u);
  EXPECT_EQ(kf::sends()[0].op(), CDP_OP_TITLE);
  EXPECT_EQ(kf::sends()[0].mode, 0u);   // the front of the status display's queue
  kf::bytes v = kf::var_get(38);
  EXPECT_EQ(v[0] | v[1] << 8, 4426);
  EXPECT_STREQ(reinterpret_cast<const char*>(kf::var_get(39).data()), "APPROACH LOADING");
}
