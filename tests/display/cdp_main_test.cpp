// The display task on the kernel test double: its start, the dispatch of messages to pages,
// page navigation's queued messages, ticks and the redraw after a key.
#include "cdp_main.h"

#include <gtest/gtest.h>

#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld_struct.h"
#include "cdp_gauge_zone.h"
#include "cdp_mem.h"
#include "cdp_test_app.h"
#include "krnl_fake.h"
#include "res_bank.h"
#include "tsk_pvg.h"
#include "tsk_types.h"

using app::H;

class DisplayTask : public ::testing::Test {
 protected:
  void SetUp() override {
    kf::reset();
    app::clear();
    kf::set_caller(app::TASK);
    kf::set_proc_status(1, 5);
    // The test application is the multi-function display's task: this unit is MFD1.
    const uint32_t mfd1 = 4;
    kf::var_set(35, &mfd1, sizeof mfd1);
  }
  void TearDown() override {
    kf::reset();
    app::clear();
  }
  static void run() { kf::start_task(app::TASK, cdp_main_task, 2, "MFD task"); }
  static bool start(cdp_page_hndlr first = H(0)) {
    app::g_first_page = first;
    run();
    return kf::post(app::TASK, 0x10);
  }
  static cdp_ctx* ctx() { return cdp_main_ctx(); }
  static cdp_msg msg(uint16_t op, const cdp_page_inst* page = nullptr) {
    cdp_msg m;
    memset(&m, 0, sizeof m);
    m.op = op;
    m.page = cdp_main_page_ref(page);
    return m;
  }
  static void queue(const cdp_msg& m) {
    kf::push_msg(app::TASK, kf::bytes(reinterpret_cast<const uint8_t*>(&m), reinterpret_cast<const uint8_t*>(&m) + sizeof m));
  }
  static void deliver(const cdp_msg& m) {
    queue(m);
    ASSERT_TRUE(kf::post(app::TASK, 0x2));
  }
  // Opens test page i on top (as a page would, through navigation).
  static void open(int i) {
    cdp_main_goto_page(ctx(), 0, H(i), 1);
    ASSERT_TRUE(kf::post(app::TASK, 0x2));
  }
  static std::vector<app::seen> seen_by(int page) {
    std::vector<app::seen> r;
    for (const app::seen& s : app::g_seen)
      if (s.page == page) r.push_back(s);
    return r;
  }
  static const HWM_err_rprt_type& last_kill() { return kf::kills().back().rec; }
};

static std::string file_of(const HWM_err_rprt_type& r) { return std::string(r.file_name, strnlen(r.file_name, 21)); }

TEST_F(DisplayTask, FirstWakeUpWithoutTheStartBitIsFatal) {
  run();
  EXPECT_FALSE(kf::post(app::TASK, 0x2));
  ASSERT_EQ(kf::kills().size(), 1u);
  EXPECT_EQ(file_of(last_kill()), "cdp_main");
  EXPECT_EQ(last_kill().line_nmbr, 859u);
  EXPECT_EQ(kf::kills()[0].code, -5);
  EXPECT_EQ(kf::kills()[0].flags, 1u);
  EXPECT_TRUE(app::g_hooks.empty());
}

TEST_F(DisplayTask, DisplayManagerThatDoesNotRunIsFatalAfterTwelveSeconds) {
  kf::set_proc_status(1, 3);
  EXPECT_FALSE(start());
  ASSERT_EQ(kf::logs().size(), 1u);
  EXPECT_EQ(file_of(kf::logs()[0]), "tsk_usr");
  EXPECT_EQ(kf::logs()[0].line_nmbr, 1688u);
  ASSERT_EQ(kf::kills().size(), 1u);
  EXPECT_EQ(last_kill().line_nmbr, 868u);
  EXPECT_GE(kf::ms(), 12000u);
}

TEST_F(DisplayTask, DisplayManagerRunningAtTheLimitLetsTheTaskStart) {
  kf::set_proc_status(1, 3);
  kf::set_proc_status_at(1, 5, 12000);
  EXPECT_TRUE(start());
  EXPECT_TRUE(kf::kills().empty());
  EXPECT_TRUE(kf::logs().empty());
  EXPECT_EQ(app::hook_count("start"), 1u);
}

TEST_F(DisplayTask, StartCreatesTheWindowsAndOpensTheFirstPage) {
  ASSERT_TRUE(start());
  EXPECT_EQ(kf::dyn_linker_calls(), 1u);
  EXPECT_EQ(kf::proc_status(2), 5u);
  std::vector<std::string> first(app::g_hooks.begin(), app::g_hooks.begin() + 4);
  EXPECT_EQ(first, (std::vector<std::string>{"init_list", "start_init", "reset", "start"}));
  const kf::window& stg = kf::wnd(ctx()->stg_wnd);
  const kf::window& cmp = kf::wnd(ctx()->cmp_wnd);
  EXPECT_EQ(stg.kind, 1);
  EXPECT_EQ(stg.option, 0);
  EXPECT_EQ(stg.ident, 41);
  EXPECT_EQ(cmp.option, 1);
  EXPECT_EQ(cmp.ident, 43);
  EXPECT_EQ(cmp.w, 1024);
  EXPECT_EQ(cmp.h, 686);
  auto s = seen_by(0);
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].op, CDP_OP_OPEN);
  EXPECT_EQ(ctx()->top, s[0].inst);
  EXPECT_EQ(ctx()->bottom, s[0].inst);
  EXPECT_EQ(ctx()->create_pend, 0);
  // The context and the pages lie in the task's block at its fixed address below 4 GB.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(ctx()), cdp_main_dflt_mem_addr(app::TASK));
  EXPECT_LT(reinterpret_cast<uintptr_t>(ctx()->top), uintptr_t{1} << 32);
  // Everything queued before the start is dropped unseen.
  queue(msg(0x8030));
  EXPECT_TRUE(kf::post(app::TASK, 0x20000));
  EXPECT_EQ(seen_by(0).size(), 2u);   // the open of the fresh start only
  EXPECT_EQ(seen_by(0)[1].op, CDP_OP_OPEN);
}

// The task's thread attaches to the resource library as it starts, before any page asks for a
// colour map: the first attach since the scheduler (re)started fills the maps from the palette.
TEST_F(DisplayTask, StartAttachesTheTaskThreadToTheResourceLibrary) {
  TSK_sch_running = 0;
  res_thread_attach();   // the kernel stopped: the maps are to be filled again
  TSK_sch_running = 1;
  const uint32_t before = kf::color_requests();
  ASSERT_TRUE(start());
  EXPECT_GT(kf::color_requests(), before);
  const uint16_t* map = BMP_get_xfrm(2);   // black, red, transparent
  EXPECT_EQ(map[0], kf::color_index(0, 0, 0));
  EXPECT_EQ(map[1], kf::color_index(255, 0, 0));
  EXPECT_EQ(map[2], GFX_NONE);
  // A task started while the scheduler keeps running finds the maps filled and asks for nothing.
  kf::reset();
  kf::set_caller(app::TASK);
  kf::set_proc_status(1, 5);
  ASSERT_TRUE(start());
  EXPECT_EQ(kf::color_requests(), 0u);
}

TEST_F(DisplayTask, ForeignMessageReachesTheTopPageRewrapped) {
  ASSERT_TRUE(start());
  open(1);
  cdp_msg m = msg(0x1234);
  m.page = 0xCAFEBABE;
  m.data[0] = 0x55;
  m.data[1] = 0x66;
  deliver(m);
  auto s = seen_by(1);
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[1].op, CDP_OP_FOREIGN);
  EXPECT_EQ(s[1].msg.data[0], 0x55);
  EXPECT_EQ(s[1].msg.data[1], 0x66);
  uint32_t w;
  memcpy(&w, s[1].msg.data + 4, 4);
  EXPECT_EQ(w, 0xCAFEBABEu);
  EXPECT_EQ(cdp_main_page_of(s[1].msg.page), ctx()->top);
}

TEST_F(DisplayTask, MessagesToAClosedPage) {
  ASSERT_TRUE(start());
  open(1);
  cdp_page_inst* closed = ctx()->top;
  cdp_main_goto_page(ctx(), 1, nullptr, 0);
  ASSERT_TRUE(kf::post(app::TASK, 0x2));
  ASSERT_EQ(seen_by(1).back().op, CDP_OP_CLOSE);
  ASSERT_NE(ctx()->top, closed);

  // A close to it is dropped before any hook.
  app::g_hooks.clear();
  app::g_seen.clear();
  deliver(msg(CDP_OP_CLOSE, closed));
  EXPECT_TRUE(app::g_hooks.empty());
  EXPECT_TRUE(app::g_seen.empty());

  // Another op goes on unaddressed: above 0x8010 to the top page, else to no page.
  deliver(msg(0x8030, closed));
  ASSERT_EQ(seen_by(0).size(), 1u);
  EXPECT_EQ(seen_by(0)[0].op, 0x8030);
  deliver(msg(0x8010, closed));
  deliver(msg(0xFFFF));
  EXPECT_EQ(app::g_seen.size(), 1u);
  EXPECT_EQ(app::hook_count("post"), 3u);
}

TEST_F(DisplayTask, KeyIsWithheldFromAPageNotYetShown) {
  ASSERT_TRUE(start());
  cdp_msg key = msg(CDP_OP_KEY, ctx()->top);
  key.data[2] = 0x21;
  deliver(key);
  EXPECT_EQ(seen_by(0).size(), 1u);
  EXPECT_EQ(ctx()->dspch_state, CDP_DSPCH_HANDLED);
  EXPECT_EQ(app::hook_count("dflt"), 1u);   // only the open's

  deliver(msg(CDP_OP_UPDATE, ctx()->top));
  EXPECT_EQ(ctx()->top->shown, 1);
  deliver(key);
  auto s = seen_by(0);
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[2].op, CDP_OP_KEY);
  EXPECT_EQ(s[2].msg.data[2], 0x21);
}

TEST_F(DisplayTask, KeyIsShownBeforeTheNextMessageIsTaken) {
  ASSERT_TRUE(start());
  deliver(msg(CDP_OP_UPDATE, ctx()->top));
  app::g_on_page = [](int, cdp_ctx* c) {
    c->cnvs.dirty = 1;
    if (c->msg->op == CDP_OP_KEY) c->dspch_state = CDP_DSPCH_HANDLED;
  };
  queue(msg(0x8030, ctx()->top));
  queue(msg(CDP_OP_KEY, ctx()->top));
  queue(msg(0x8031, ctx()->top));
  ASSERT_TRUE(kf::post(app::TASK, 0x2));
  auto s = seen_by(0);
  ASSERT_EQ(s.size(), 5u);
  EXPECT_EQ(s[2].op, 0x8030);
  EXPECT_EQ(s[3].op, CDP_OP_KEY);
  EXPECT_EQ(s[4].op, 0x8031);
  EXPECT_EQ(s[3].redraws, s[2].redraws);
  EXPECT_EQ(s[4].redraws, s[3].redraws + 1);
}

TEST_F(DisplayTask, PageTickInTicksOfTheTask) {
  struct {
    uint16_t tick_ms;
    uint32_t ms;
    uint8_t ticks;
  } cases[] = {{40, 0, 1}, {40, 20000, 255}, {66, 1000, 15}, {40, 100, 3}, {250, 600, 2},
               {40, 10000, 250}, {40, 0x80000000u, 255}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.ms);
    cdp_ctx x{};
    x.tick_ms = c.tick_ms;
    cdp_page_inst p = cdp_page_tmplt;
    cdp_main_set_page_tick(&x, &p, c.ms);
    EXPECT_EQ(p.tick_cnt, c.ticks);
    EXPECT_EQ(p.tick_reload, c.ticks);
  }
}

static std::vector<std::pair<uint16_t, uint32_t>> queued_ops() {
  std::vector<std::pair<uint16_t, uint32_t>> r;
  for (size_t i = 0; i < kf::queued(app::TASK); ++i) {
    kf::bytes b = kf::queue_at(app::TASK, i);
    uint32_t page;
    memcpy(&page, b.data() + 4, 4);
    r.push_back({static_cast<uint16_t>(b[0] | b[1] << 8), page});
  }
  return r;
}

TEST_F(DisplayTask, NavigationQueuesClosesTopFirstThenUncoveredDrawsAndTheOpen) {
  app::g_on_page = [](int page, cdp_ctx* c) {
    if (page == 0 && c->msg->op == CDP_OP_OPEN) c->cur->wnd_mode = CDP_WND_SCREEN_BM;
  };
  ASSERT_TRUE(start());
  open(1);
  open(2);
  cdp_page_inst* a = ctx()->bottom;
  cdp_page_inst* b = a->above;
  cdp_page_inst* c = b->above;
  a->shown = 1;
  ASSERT_EQ(ctx()->top, c);

  ctx()->cur = c;
  EXPECT_EQ(cdp_main_goto_page(ctx(), 2, H(3), 0), TSK_OK);
  EXPECT_EQ(ctx()->create_pend, 1);
  EXPECT_EQ(a->shown, 0);
  auto q = queued_ops();
  std::vector<std::pair<uint16_t, uint32_t>> expect = {
      {CDP_OP_CLOSE, cdp_main_page_ref(c)}, {CDP_OP_CLOSE, cdp_main_page_ref(b)},
      {CDP_OP_UNCOVERED, cdp_main_page_ref(a)}, {CDP_OP_DRAW, cdp_main_page_ref(a)}, {CDP_OP_OPEN, 0}};
  EXPECT_EQ(q, expect);
  kf::bytes unc = kf::queue_at(app::TASK, 2);
  uint32_t h;
  memcpy(&h, unc.data() + 12, 4);
  EXPECT_EQ(cdp_main_hndlr_of(h), H(1));
  EXPECT_EQ(unc[8], 0);
  memcpy(&h, kf::queue_at(app::TASK, 4).data() + 8, 4);
  EXPECT_EQ(cdp_main_hndlr_of(h), H(3));

  app::g_seen.clear();
  ASSERT_TRUE(kf::post(app::TASK, 0x2));
  std::vector<std::pair<int, uint16_t>> got;
  for (const app::seen& s : app::g_seen) got.push_back({s.page, s.op});
  std::vector<std::pair<int, uint16_t>> want = {
      {2, CDP_OP_CLOSE}, {1, CDP_OP_CLOSE}, {0, CDP_OP_UNCOVERED}, {3, CDP_OP_OPEN}};
  EXPECT_EQ(got, want);   // the draw of the page that was covered is dropped while the open is pending
  EXPECT_EQ(ctx()->bottom, a);
  EXPECT_EQ(ctx()->top->handler, H(3));
  EXPECT_EQ(ctx()->top->below, a);
  EXPECT_EQ(ctx()->create_pend, 0);
}

TEST_F(DisplayTask, NavigationCoversTheTopForAnOpenAndTogglesAnOpenPage) {
  ASSERT_TRUE(start());
  cdp_page_inst* a = ctx()->top;
  cdp_main_goto_page(ctx(), 0, H(4), 0);
  auto q = queued_ops();
  ASSERT_EQ(q.size(), 2u);
  EXPECT_EQ(q[0], (std::pair<uint16_t, uint32_t>{CDP_OP_COVERED, cdp_main_page_ref(a)}));
  EXPECT_EQ(q[1].first, CDP_OP_OPEN);
  ASSERT_TRUE(kf::post(app::TASK, 0x2));
  ASSERT_EQ(ctx()->top->handler, H(4));

  // The handler of an open page closes it and what lies above it, and opens nothing.
  cdp_main_goto_page(ctx(), 0, H(0), 0);
  q = queued_ops();
  ASSERT_EQ(q.size(), 2u);
  EXPECT_EQ(q[0].first, CDP_OP_CLOSE);
  EXPECT_EQ(q[1].first, CDP_OP_CLOSE);
  ASSERT_TRUE(kf::post(app::TASK, 0x2));
  EXPECT_EQ(ctx()->top, nullptr);
  EXPECT_EQ(ctx()->create_pend, 0);
  EXPECT_EQ(cdp_mem_next_free(), cdp_mem_data_start());
}

TEST_F(DisplayTask, TicksReachOnlyTheFullWindowPageOnTopAndNewPagesTickInPhase) {
  app::g_on_page = [](int page, cdp_ctx* c) {
    if (page == 1 && c->msg->op == CDP_OP_OPEN) c->cur->wnd_mode = CDP_WND_CMP;
  };
  ASSERT_TRUE(start());
  cdp_page_inst* a = ctx()->top;
  cdp_main_set_page_tick(ctx(), a, 120);   // 3 ticks
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(kf::post(app::TASK, 0x1));
  EXPECT_EQ(a->tick_cnt, 1);
  open(1);
  cdp_page_inst* b = ctx()->top;
  EXPECT_EQ(b->tick_cnt, 1);   // in phase with the page under it
  app::g_seen.clear();
  ASSERT_TRUE(kf::post(app::TASK, 0x1));
  ASSERT_EQ(app::g_seen.size(), 1u);
  EXPECT_EQ(app::g_seen[0].page, 1);
  EXPECT_EQ(app::g_seen[0].op, CDP_OP_UPDATE);
  EXPECT_EQ(b->shown, 1);
  EXPECT_EQ(b->tick_cnt, 6);
  EXPECT_EQ(a->tick_cnt, 1);   // under a full-window page nothing ticks
}

TEST_F(DisplayTask, ApplicationEventBitsBecomeTheirDisplayEventsInBitOrder) {
  ASSERT_TRUE(start());
  app::g_seen.clear();
  ASSERT_TRUE(kf::post(app::TASK, 0x2000000 | 0x400 | 0x200));
  ASSERT_EQ(app::g_seen.size(), 3u);
  EXPECT_EQ(app::g_seen[0].op, 0x8005);
  EXPECT_EQ(app::g_seen[1].op, 0x8048);
  EXPECT_EQ(app::g_seen[2].op, 0x800C);
  for (const app::seen& s : app::g_seen) EXPECT_EQ(s.inst, ctx()->top);
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(DisplayTask, PagesAndTheirArraysOfPointersStartOnAPointerBoundary) {
  ASSERT_TRUE(start());
  cdp_page_inst* a = ctx()->top;
  EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % alignof(void*), 0u);
  cdp_mem_alloc(ctx(), 4);   // the pool's next-free address off the boundary
  void* data = cdp_main_alloc_page_data(ctx(), a, 6, 3);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(data) % alignof(void*), 0u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(a->fld_desc) % alignof(void*), 0u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(a->fld_state) % alignof(void*), 0u);
  open(1);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(ctx()->top) % alignof(void*), 0u);
  EXPECT_TRUE(kf::kills().empty());
}

// Pool memory given back by an earlier page holds its bytes: a page's field arrays start empty
// all the same, so a page that registers fewer fields than it asked for has no stale ones.
TEST_F(DisplayTask, APagesFieldArraysStartEmptyOnReusedPoolMemory) {
  ASSERT_TRUE(start());
  cdp_page_inst* a = ctx()->top;
  uint8_t* mark = cdp_mem_next_free();
  void* used = cdp_mem_alloc(ctx(), 512);
  ASSERT_NE(used, nullptr);
  memset(used, 0xAB, 512);
  cdp_mem_free_to(mark);
  cdp_main_alloc_page_data(ctx(), a, 6, 8);
  for (uint32_t i = 0; i <= 8; ++i) EXPECT_EQ(a->fld_desc[i], nullptr) << i;
  for (uint32_t i = 0; i < 8; ++i) {
    EXPECT_EQ(a->fld_state[i], nullptr) << i;
    EXPECT_EQ(a->fld_flags[i], 0) << i;
  }
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(DisplayTask, OneSecondWorkCatchesUpOneSecondPerTick) {
  ASSERT_TRUE(start());
  kf::set_ms(kf::ms() + 3500);
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(kf::post(app::TASK, 0x1));
  EXPECT_EQ(app::hook_count("second"), 3u);
}

// Chapters of the test pages for navigation: pages 0 and 1 in chapter 0, page 2 in chapter 1,
// every other page a popup.
static uint8_t test_chapter(cdp_page_hndlr h) {
  if (h == H(0) || h == H(1)) return 0;
  if (h == H(2)) return 1;
  return 255;
}

// Only page 6 has a chapter: the stack of the navigation test then holds popups alone.
static uint8_t only_page6_chaptered(cdp_page_hndlr h) { return h == H(6) ? 2 : 255; }

TEST_F(DisplayTask, NavigationMovesChooseThePagesToClose) {
  struct {
    const char* what;
    int32_t move;
    int hndlr;                    // -1: none
    std::vector<int> closed;      // stack indexes closed, top first
    bool opens;
    cdp_main_chptr_fn chapters = test_chapter;
  } cases[] = {
      {"two topmost", 2, -1, {4, 3}, false},
      {"more than the stack", 9, -1, {4, 3, 2, 1, 0}, false},
      {"nothing", 0, -1, {}, false},
      {"outside the moves", -9, -1, {}, false},
      {"every page", -5, -1, {4, 3, 2, 1, 0}, false},
      {"popups above the topmost chaptered page", -2, -1, {4, 3}, false},
      {"the topmost chaptered page and above", -3, -1, {4, 3, 2}, false},
      {"everything above the bottom", -4, -1, {4, 3, 2, 1}, false},
      {"same chapter, same page: the pages above it", -6, 2, {4, 3}, false},
      {"same chapter, other page: it and above, then the open", -6, 1, {4, 3, 2, 1, 0}, true},
      {"a page of the handler below the top: a toggle", 0, 3, {4, 3, 2, 1}, false},
      {"an open over the stack", 0, 6, {}, true},
      {"chapter switch with no chaptered page: nothing closes", -6, 6, {}, true, only_page6_chaptered},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    kf::reset();
    app::clear();
    kf::set_caller(app::TASK);
    kf::set_proc_status(1, 5);
    cdp_main_set_chptr_fn(c.chapters);
    ASSERT_TRUE(start(H(0)));
    for (int i : {3, 2, 4, 5}) open(i);
    cdp_page_inst* stack[5];
    cdp_page_inst* p = ctx()->bottom;
    for (int i = 0; i < 5; ++i, p = p->above) stack[i] = p;
    cdp_main_goto_page(ctx(), c.move, c.hndlr < 0 ? nullptr : H(c.hndlr), 0);
    std::vector<int> closed;
    bool opens = false;
    for (auto& [op, page] : queued_ops()) {
      if (op == CDP_OP_OPEN) opens = true;
      if (op != CDP_OP_CLOSE) continue;
      for (int i = 0; i < 5; ++i)
        if (cdp_main_page_ref(stack[i]) == page) closed.push_back(i);
    }
    EXPECT_EQ(closed, c.closed);
    EXPECT_EQ(opens, c.opens);
    ASSERT_TRUE(kf::post(app::TASK, 0x2));
    size_t left = 0;
    for (cdp_page_inst* q = ctx()->bottom; q; q = q->above) ++left;
    EXPECT_EQ(left, 5 - c.closed.size() + (c.opens ? 1 : 0));
  }
  cdp_main_set_chptr_fn(nullptr);
}

TEST_F(DisplayTask, ParkedBottomPageIsHiddenUntilItIsPutBack) {
  ASSERT_TRUE(start(H(0)));
  open(1);
  open(2);
  cdp_page_inst* a = ctx()->bottom;
  cdp_main_goto_page(ctx(), -7, nullptr, 0);
  EXPECT_EQ(cdp_main_parked_page(), a);
  ASSERT_TRUE(kf::post(app::TASK, 0x2));
  EXPECT_EQ(ctx()->top, nullptr);
  for (const app::seen& s : seen_by(0)) EXPECT_NE(s.op, CDP_OP_CLOSE);   // the parked page is not closed
  // A second park while one is parked parks nothing.
  open(3);
  cdp_main_goto_page(ctx(), -7, nullptr, 0);
  EXPECT_EQ(cdp_main_parked_page(), a);
  ASSERT_TRUE(kf::post(app::TASK, 0x2));
  // -8 puts it back under the bottom and closes what lies above it.
  open(4);
  cdp_main_goto_page(ctx(), -8, nullptr, 0);
  EXPECT_EQ(cdp_main_parked_page(), nullptr);
  ASSERT_TRUE(kf::post(app::TASK, 0x2));
  EXPECT_EQ(ctx()->bottom, a);
  EXPECT_EQ(ctx()->top, a);
  EXPECT_EQ(seen_by(4).back().op, CDP_OP_CLOSE);
}

// A map page fills around the cut-out where its map shows through; a window page over it draws
// into that cut-out too. When the window page closes, the map page's next draw fills its whole
// window once (the cut-out included), and the draw after that fills around the cut-out again.
TEST_F(DisplayTask, AClosedWindowPageLeavesThePageBelowToFillItsWholeWindowOnce) {
  constexpr int16_t WW = 200, WH = 100, CX = 50, CY = 20, CW = 40, CH = 30;
  constexpr uint8_t MAP = 0xA5;
  static const cdp_fld_wndw_desc plain{50, 4, {0, 0, 0}};
  app::g_on_page = [](int page, cdp_ctx* c) {
    const uint16_t op = c->msg->op;
    if (op == CDP_OP_OPEN) {
      cdp_cnvs_utl_set_page_wnd(c, 0, 0, WW, WH, CDP_WND_SCREEN_BM);
      if (page == 0) c->cur->cut_x = CX, c->cur->cut_y = CY, c->cur->cut_w = CW, c->cur->cut_h = CH;
    }
    if (page == 0 && op == CDP_OP_DRAW && cdp_cnvs_utl_sel_page(c, c->cur)) {
      cdp_msg m;
      memset(&m, 0, sizeof m);
      m.op = CDP_OP_DRAW;
      cdp_fld_wndw_evnt(c, &plain, nullptr, nullptr, &m);
    }
  };
  ASSERT_TRUE(start(H(0)));
  GFX_bm* s = app::screen();
  auto px = [s](int x, int y) { return s->pixels[size_t(y) * s->stride + size_t(x)]; };
  auto paint_cut = [s] {
    for (int y = CY; y < CY + CH; ++y) memset(s->pixels + size_t(y) * s->stride + CX, MAP, CW);
  };
  cdp_page_inst* map = ctx()->bottom;
  // A new page fills its whole window at its first draw.
  deliver(msg(CDP_OP_DRAW, map));
  const uint8_t fill = px(0, 0);
  ASSERT_NE(fill, MAP);
  EXPECT_EQ(px(CX + 1, CY + 1), fill);
  EXPECT_EQ(map->full_fill, 0);
  // Later draws leave the map's picture in the cut-out.
  paint_cut();
  deliver(msg(CDP_OP_DRAW, map));
  EXPECT_EQ(px(CX + 1, CY + 1), MAP);

  // A window page opens over it and draws over the map's picture; closing it lets the map page
  // clear what it left.
  open(1);
  ASSERT_EQ(ctx()->top->below, map);
  paint_cut();
  map->pop_open = 1;   // as a selection field's pop-up marks it: being uncovered ends that
  ctx()->cur = ctx()->top;
  cdp_main_goto_page(ctx(), 1, nullptr, 0);
  EXPECT_EQ(map->full_fill, 1);
  ASSERT_TRUE(kf::post(app::TASK, 0x2));
  ASSERT_EQ(ctx()->top, map);
  for (int y = CY; y < CY + CH; y += 7)
    for (int x = CX; x < CX + CW; x += 7) ASSERT_EQ(px(x, y), fill) << x << "," << y;
  EXPECT_EQ(map->full_fill, 0);
  EXPECT_EQ(map->pop_open, 0);
  paint_cut();
  deliver(msg(CDP_OP_DRAW, map));
  EXPECT_EQ(px(CX + 1, CY + 1), MAP) << "the full fill is once";

  // A page without a window of its own closing leaves the flag alone.
  app::g_on_page = [](int page, cdp_ctx* c) {
    if (page == 2 && c->msg->op == CDP_OP_OPEN) c->cur->wnd_mode = 0;
  };
  open(2);
  ctx()->cur = ctx()->top;
  cdp_main_goto_page(ctx(), 1, nullptr, 0);
  EXPECT_EQ(map->full_fill, 0);
  ASSERT_TRUE(kf::post(app::TASK, 0x2));
}

TEST_F(DisplayTask, ReinitialisationDropsThePagesAndStartsAgain) {
  ASSERT_TRUE(start(H(0)));
  open(1);
  queue(msg(0x8030, ctx()->top));
  uint8_t* start_of_pool = cdp_mem_data_start();
  app::g_seen.clear();
  ASSERT_TRUE(kf::post(app::TASK, 0x20000));
  // No close reached the old pages; the queued message was dropped; the first page is open again.
  ASSERT_EQ(app::g_seen.size(), 1u);
  EXPECT_EQ(app::g_seen[0].page, 0);
  EXPECT_EQ(app::g_seen[0].op, CDP_OP_OPEN);
  EXPECT_EQ(reinterpret_cast<uint8_t*>(ctx()->bottom), start_of_pool);
  EXPECT_EQ(app::hook_count("reset"), 2u);
  EXPECT_EQ(kf::gdi_count("init"), 2u);
}

TEST_F(DisplayTask, FocusChangeReachesTheApplicationAndTheTarget) {
  ASSERT_TRUE(start(H(0)));
  cdp_msg m = msg(CDP_OP_FOCUS_GAINED, ctx()->top);
  m.data[0] = 7;
  deliver(m);
  EXPECT_EQ(cdp_main_focus(), 1);
  EXPECT_EQ(cdp_flash_phase(), 1);   // the flash phase the engine pages read
  EXPECT_EQ(ctx()->focus_val, 7);
  EXPECT_EQ(app::hook_count("focus"), 1u);
  // The phase message reaches its target, then the first blink phase follows it to the page.
  auto s = seen_by(0);
  ASSERT_GE(s.size(), 2u);
  EXPECT_EQ(s[s.size() - 2].op, CDP_OP_FOCUS_GAINED);
  EXPECT_EQ(s.back().op, CDP_OP_BLINK_ON);
  deliver(msg(CDP_OP_FOCUS_LOST));
  EXPECT_EQ(cdp_main_focus(), 0);
  EXPECT_EQ(cdp_flash_phase(), 0);
  EXPECT_EQ(app::hook_count("focus"), 2u);
  EXPECT_EQ(seen_by(0).back().op, CDP_OP_BLINK_OFF);
}

TEST_F(DisplayTask, BlinkPhasesReachTheVisiblePagesDownToAWholeWindowPage) {
  ASSERT_TRUE(start(H(0)));
  cdp_page_inst* a = ctx()->top;
  a->wnd_mode = CDP_WND_SCREEN_BM;
  open(1);
  cdp_page_inst* b = ctx()->top;
  b->w = 50;   // a popup over part of the first page
  open(2);
  cdp_page_inst* c = ctx()->top;
  c->wnd_mode = CDP_WND_SCREEN_BM;   // covers the pages under it
  c->w = 40;
  app::g_seen.clear();
  deliver(msg(CDP_OP_FOCUS_GAINED));
  std::vector<const cdp_page_inst*> blinked;
  for (const app::seen& e : app::g_seen)
    if (e.op == CDP_OP_BLINK_ON) blinked.push_back(e.inst);
  EXPECT_EQ(blinked, (std::vector<const cdp_page_inst*>{c}));
  c->wnd_mode = CDP_WND_OWN_BM;
  app::g_seen.clear();
  deliver(msg(CDP_OP_FOCUS_LOST));
  blinked.clear();
  for (const app::seen& e : app::g_seen)
    if (e.op == CDP_OP_BLINK_OFF) blinked.push_back(e.inst);
  EXPECT_EQ(blinked, (std::vector<const cdp_page_inst*>{c, b, a}));
}

// The phase messages set and clear the inverse drawing flag for the gauges' zone colours: a
// flashing zone shows its colours in the first 700 ms of the second, exchanged after.
TEST_F(DisplayTask, PhaseMessagesKeepTheGaugesInverseFlag) {
  ASSERT_TRUE(start(H(0)));
  deliver(msg(CDP_OP_FOCUS_GAINED));
  EXPECT_EQ(cdp_gauge_inverse, 1);
  uint32_t fg = 0, bg = 0;
  ASSERT_TRUE(cdp_gauge_zone_clrs_a(9, &fg, &bg, 0, 0));   // zone 9 flashes always
  EXPECT_EQ(fg, 0xFF000000u);
  deliver(msg(CDP_OP_FOCUS_LOST));
  EXPECT_EQ(cdp_gauge_inverse, 0);
  ASSERT_TRUE(cdp_gauge_zone_clrs_a(9, &fg, &bg, 0, 0));
  EXPECT_EQ(fg, 0xFFFFFF00u);
}

TEST_F(DisplayTask, DrawsReachVisiblePagesOnlyAndTheRedrawEventReachesTheTop) {
  ASSERT_TRUE(start(H(0)));
  cdp_page_inst* a = ctx()->top;
  app::g_seen.clear();
  ASSERT_TRUE(kf::post(app::TASK, 0x80000));   // the redraw event: a draw for the top page
  ASSERT_EQ(app::g_seen.size(), 1u);
  EXPECT_EQ(app::g_seen[0].op, CDP_OP_DRAW);
  EXPECT_EQ(app::g_seen[0].inst, a);
  // A page covered whole by the page above it gets no draw.
  open(1);
  app::g_seen.clear();
  deliver(msg(CDP_OP_DRAW, a));
  EXPECT_TRUE(app::g_seen.empty());
  ctx()->top->w = 50;   // no longer covers it
  deliver(msg(CDP_OP_DRAW, a));
  ASSERT_EQ(app::g_seen.size(), 1u);
  EXPECT_EQ(app::g_seen[0].page, 0);
}
