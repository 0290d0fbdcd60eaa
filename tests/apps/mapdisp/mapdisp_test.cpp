// The multi-function display's application on the kernel test double: its page table, title
// pages and enabled pages, the engine page table and title flag, the keys its pages leave, the
// user timers and departure time, the map softkey setup, the map notices and the title band, and
// the start of the map and chart fields.
#include "mapdisp.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "cdp_fld.h"
#include "cdp_diag_intf.h"
#include "cdp_fld_cht.h"
#include "cdp_fld_map.h"
#include "cdp_fld_utl.h"
#include "cdp_low_ctx.h"
#include "cdp_mem.h"
#include "cdp_mfd_pages.h"
#include "cdp_page_list.h"
#include "cdp_pg_popup.h"
#include "cdp_skey_std.h"
#include "fake_fixture.h"
#include "fld_stand_ins.h"
#include "iop_arfrm_cnfg.h"
#include "pvt_intf.h"
#include "sys_usr.h"
#include "tsk_usr.h"

namespace {

// A display context of the application's page area in low memory, with its own pool.
struct mfd_ctx : low_mem_ctx {
  mfd_ctx() : low_mem_ctx(MFD_TASK, MFD_TICK_MS) {
    ctx->page_w = MFD_PAGE_W;
    ctx->page_h = MFD_PAGE_H;
    ctx->windowed = 1;
  }
};

uint16_t op_of(const kf::bytes& m) { return static_cast<uint16_t>(m[0] | m[1] << 8); }
uint32_t u32_at(const kf::bytes& m, size_t at) {
  uint32_t v = 0;
  memcpy(&v, m.data() + at, 4);
  return v;
}

class Mfd : public FakeKernelTest {
 protected:
  mfd_ctx m;
  cdp_ctx* ctx = m.ctx;
  const uint8_t* saved_arfrm = nullptr;
  void SetUp() override {
    FakeKernelTest::SetUp();
    saved_arfrm = iop_arfrm_cnfg;
    cdp_fld_init_fonts();
    cdp_fld_type_build(cdp_fld_mfd_type_tbl, CDP_FLD_MFD_TYPES);
  }
  void TearDown() override {
    iop_arfrm_cnfg = saved_arfrm;
    cdp_skey_set_map_setup(nullptr);
    FakeKernelTest::TearDown();
  }
  // Pushes a page instance of the handler on the stack without a message.
  cdp_page_inst* push(cdp_page_hndlr h) {
    auto* p = static_cast<cdp_page_inst*>(cdp_mem_alloc_for_ptrs(ctx, sizeof(cdp_page_inst)));
    *p = cdp_page_tmplt;
    p->handler = h;
    p->below = ctx->top;
    if (ctx->top) ctx->top->above = p;
    if (!ctx->bottom) ctx->bottom = p;
    ctx->top = ctx->cur = p;
    return p;
  }
  // Pushes the page of a row and gives it its open message.
  cdp_page_inst* open_row(uint32_t row) {
    cdp_page_inst* p = push(cdp_app_page_hndlrs[row]);
    send_to(p, CDP_OP_OPEN);
    return p;
  }
  void send_to(cdp_page_inst* p, uint16_t op) {
    memset(ctx->msg, 0, CDP_MSG_SIZE);
    ctx->msg->op = op;
    ctx->msg->page = cdp_main_page_ref(p);
    ctx->cur = p;
    ctx->dspch_state = CDP_DSPCH_DELIVER;
    p->handler(ctx);
  }
  // A key that the page left to the application (for a knob, its step count in `count`).
  void dflt_key(uint16_t code, int8_t count = 1) {
    memset(ctx->msg, 0, CDP_MSG_SIZE);
    ctx->msg->op = CDP_OP_KEY;
    ctx->msg->data[0] = static_cast<uint8_t>(count);
    memcpy(ctx->msg->data + 2, &code, 2);
    ctx->cur = ctx->top;
    ctx->dspch_state = CDP_DSPCH_DELIVER;
    cdp_app_pre_msg(ctx);
    cdp_app_post_msg(ctx);
    cdp_app_dflt_msg(ctx);
  }
  std::vector<kf::bytes> queue() {
    std::vector<kf::bytes> q;
    for (size_t i = 0; i < kf::queued(MFD_TASK); ++i) q.push_back(kf::queue_at(MFD_TASK, i));
    return q;
  }
  std::vector<uint16_t> ops() {
    std::vector<uint16_t> o;
    for (const kf::bytes& b : queue()) o.push_back(op_of(b));
    return o;
  }
  void drain() {
    uint8_t buf[CDP_MSG_SIZE];
    uint32_t from = 0;
    while (kf::queued(MFD_TASK)) tsk_usr_get_msg(buf, &from);
  }
  void reset_with_airframe(uint8_t a) {
    static uint8_t cnfg[8];
    cnfg[0] = a;
    iop_arfrm_cnfg = cnfg;
    cdp_app_reset(ctx);
  }
};

// ---- page table ----

TEST_F(Mfd, EveryRowHasItsOwnHandlerAndThePopupsTheirPages) {
  for (uint32_t r = 0; r < CDP_PAGE_CNT; ++r) {
    ASSERT_NE(cdp_app_page_hndlrs[r], nullptr) << r;
    EXPECT_EQ(cdp_page_list_find_row(cdp_app_page_hndlrs[r]), static_cast<int32_t>(r)) << r;
    // Messages name every row's handler.
    EXPECT_EQ(cdp_main_hndlr_of(cdp_main_hndlr_ref(cdp_app_page_hndlrs[r])), cdp_app_page_hndlrs[r]) << r;
  }
  const struct {
    uint32_t row;
    cdp_page_hndlr h;
  } pages[] = {
      {38, cdp_pg_fpl_actv_hndlr},    {40, cdp_pg_engn_hndlr},       {45, cdp_pg_actv_leg_hndlr},
      {46, cdp_pg_chart_setup_hndlr}, {47, cdp_pg_confirm_hndlr},    {51, cdp_pg_direct_to_hndlr},
      {54, fpl_list_pg_hndlr},        {55, cdp_pg_closest_pt_hndlr}, {56, cdp_pg_freq_info_hndlr},
      {59, fpl_list2_pg_hndlr},       {60, cdp_pg_map_setup_hndlr},  {61, cdp_pg_page_menu_hndlr},
      {62, cdp_pg_prll_trk_hndlr},    {66, cdp_pg_sar_hndlr},        {68, cdp_pg_taws_adv_hndlr},
  };
  for (const auto& p : pages) EXPECT_EQ(cdp_app_page_hndlrs[p.row], p.h) << p.row;
  EXPECT_EQ(cdp_mfd_row_hndlr(CDP_PAGE_CNT), nullptr);
}

TEST_F(Mfd, TitlePagesDrawTheirTitleAndLeaveKeysToTheApplication) {
  // The palette index map of the built-in colours (the test double's palette hands out indexes in
  // order of request: black and white get 1 and 15).
  cdp_clr_init();
  EXPECT_EQ(cdp_clr_pal[1], kf::color_index(0, 0, 0));
  EXPECT_EQ(cdp_clr_pal[15], kf::color_index(255, 255, 255));
  EXPECT_EQ(cdp_clr_pal[20], 20);
  cdp_app_reset(ctx);
  cdp_page_inst* p = open_row(13);   // "UTILITY", group 2
  EXPECT_EQ(ctx->dspch_state, CDP_DSPCH_HANDLED);
  EXPECT_EQ(p->wnd_mode, CDP_WND_SCREEN_BM);
  EXPECT_EQ(p->w, MFD_PAGE_W);
  EXPECT_EQ(p->h, MFD_PAGE_H);
  EXPECT_EQ(p->skey_std_cnt, 1);
  EXPECT_FALSE(cdp_page_is_popup(p));
  // The title is drawn in white around the middle of the page, nothing in the corners.
  GFX_bm* s = cdp_main_screen();
  ASSERT_NE(s, nullptr);
  uint32_t lit = 0;
  for (int32_t y = int32_t{MFD_PAGE_H} / 2 - 20; y < int32_t{MFD_PAGE_H} / 2 + 10; ++y)
    for (int32_t x = 0; x < int32_t{MFD_PAGE_W}; ++x) lit += s->pixels[y * s->stride + x] == cdp_clr_white();
  EXPECT_GT(lit, 50u);
  EXPECT_EQ(s->pixels[0], cdp_clr_black());
  // The palette is asked once for the page's colours, not at each drawing.
  const uint32_t asked = kf::color_requests();
  send_to(p, CDP_OP_UPDATE);
  EXPECT_EQ(kf::color_requests(), asked);
  // A key reaches the page but is left undecided.
  memset(ctx->msg, 0, CDP_MSG_SIZE);
  ctx->msg->op = CDP_OP_KEY;
  ctx->dspch_state = CDP_DSPCH_DELIVER;
  p->handler(ctx);
  EXPECT_EQ(ctx->dspch_state, CDP_DSPCH_DELIVER);

  // A popup title page carries the popup mark and no softkeys.
  cdp_page_inst* q = open_row(48);   // "CREATE PROFILE"
  EXPECT_TRUE(cdp_page_is_popup(q));
  EXPECT_EQ(q->skey_std_cnt, 0);
}

// CLR and the FMS knob press close a popup title page (AIRSPACE INFORMATION, opened by a map
// notice), as every popup; on a page of a group they stay the application's.
TEST_F(Mfd, APopupTitlePageClosesOnClrOrTheFmsPress) {
  cdp_app_reset(ctx);
  cdp_page_inst* map = open_row(0);
  const struct {
    uint32_t row;
    uint16_t code;
    bool closes;
  } cases[] = {{MFD_ROW_ARSPC_INFO, MFD_KEY_CLR, true},
               {MFD_ROW_ARSPC_INFO, MFD_KEY_FMS_PRESS, true},
               {MFD_ROW_ARSPC_INFO, MFD_KEY_ENT, false},
               {13, MFD_KEY_CLR, false}};   // "UTILITY", group 2
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << c.row << " key " << c.code);
    drain();
    cdp_page_inst* p = open_row(c.row);
    drain();
    memset(ctx->msg, 0, CDP_MSG_SIZE);
    ctx->msg->op = CDP_OP_KEY;
    ctx->msg->data[0] = 1;
    memcpy(ctx->msg->data + 2, &c.code, 2);
    ctx->cur = p;
    ctx->dspch_state = CDP_DSPCH_DELIVER;
    p->handler(ctx);
    bool closed = false, uncovered = false;
    for (const kf::bytes& b : queue()) {
      closed |= op_of(b) == CDP_OP_CLOSE && u32_at(b, 4) == cdp_main_page_ref(p);
      uncovered |= op_of(b) == CDP_OP_UNCOVERED && u32_at(b, 4) == cdp_main_page_ref(map);
    }
    EXPECT_EQ(closed, c.closes);
    EXPECT_EQ(uncovered, c.closes);
    EXPECT_EQ(ctx->dspch_state, c.closes ? CDP_DSPCH_HANDLED : CDP_DSPCH_DELIVER);
    // Off the stack again for the next case.
    ctx->top = ctx->cur = map;
    map->above = nullptr;
  }
}

TEST_F(Mfd, TheAirframeEnablesItsSystemsPages) {
  const struct {
    uint8_t arfrm;
    uint8_t count;
    uint32_t first;   // the first enabled row of group 11
  } cases[] = {{31, 6, 21}, {29, 3, 27}, {MFD_ARFRM_NONE, 0, 0}, {0, 0, 0}};
  for (const auto& c : cases) {
    reset_with_airframe(c.arfrm);
    EXPECT_EQ(cdp_page_list_grp_cnt(11), c.count) << int(c.arfrm);
    if (c.count) {
      EXPECT_EQ(cdp_page_list_get_crnt_page(11), cdp_app_page_hndlrs[c.first]) << int(c.arfrm);
      EXPECT_EQ(cdp_page_list_page_pos(cdp_app_page_hndlrs[c.first + c.count - 1]), c.count - 1);
    }
    // The other groups keep all their pages.
    EXPECT_EQ(cdp_page_list_grp_cnt(2), 9);
  }
}

TEST_F(Mfd, ResetStartsThePageListAndInstallsTheMapSoftkeySetup) {
  kf::reg_set(CDP_SKEY_TAG_OVERLAYS, {0, 0, 0, 0, 1, 0, 0, 0});   // TRAFFIC on
  reset_with_airframe(31);
  EXPECT_EQ(ctx->app_flag, 1);
  EXPECT_EQ(cdp_main_parked_page(), nullptr);
  // The start-up calls' memory is gone: the pool is back where it was.
  EXPECT_EQ(cdp_mem_next_free(), cdp_mem_data_start());
  open_row(0);
  EXPECT_EQ(cdp_skey_is_sel(ctx, 10), 1);
}

TEST_F(Mfd, TheStartUpListsOwnStepsClearTheTimersMapThePaletteAndFillTheEnginePages) {
  ASSERT_TRUE(cdp_usr_tmr_start(0, false, 5));
  for (cdp_page_hndlr& h : cdp_engn_page_tbl) h = nullptr;
  cdp_fld_type_build(nullptr, 0);
  ASSERT_EQ(cdp_fld_type_get(0x34)->handler, nullptr);
  cdp_init_basic_mods();
  EXPECT_EQ(cdp_usr_tmr_get(0)->running, 0);
  EXPECT_EQ(cdp_clr_pal[15], kf::color_index(255, 255, 255));
  EXPECT_NE(cdp_fld_type_get(0x34)->handler, nullptr);   // the field type table (buttons)
  EXPECT_EQ(cdp_engn_page_tbl[0], nullptr);
  cdp_fld_map_g.slot_cnt[0] = 3;
  memset(cdp_fld_map_g.pan_steps, 0, sizeof cdp_fld_map_g.pan_steps);
  memset(cdp_fld_cht_g.pan_steps, 0, sizeof cdp_fld_cht_g.pan_steps);
  cdp_start_app_fwd();
  for (cdp_page_hndlr h : cdp_engn_page_tbl) EXPECT_NE(h, nullptr);
  // The map and chart fields' start: slots cleared, both pan step tables filled.
  const uint8_t steps[10] = {5, 6, 8, 9, 11, 12, 14, 15, 17, 18};
  EXPECT_EQ(cdp_fld_map_g.slot_cnt[0], 0);
  EXPECT_EQ(0, memcmp(cdp_fld_map_g.pan_steps, steps, sizeof steps));
  EXPECT_EQ(0, memcmp(cdp_fld_cht_g.pan_steps, steps, sizeof steps));
  EXPECT_EQ(cdp_fld_cht_g.drawn.handle, -1);
}

// ---- engine pages and title flag ----

TEST_F(Mfd, EnginePagesAndTheTitleFlag) {
  cdp_engn_page_tbl_fill();
  cdp_app_reset(ctx);
  cdp_page_inst* e = open_row(MFD_ROW_ENGINE);
  EXPECT_EQ(ctx->app_flag, 0);
  kf::clear_gdi_calls();
  cdp_app_draw(ctx, 0);
  EXPECT_EQ(kf::gdi_count("begin"), 0u);   // no band over the ENGINE page
  send_to(e, CDP_OP_CLOSE);
  EXPECT_EQ(ctx->app_flag, 1);
}

// Nothing is drawn over the pages, before or after they are composed and with the title flag
// either way: every page's own boxes begin on the page area's first row, and the page is named
// by the status box alone. Over a popup the named page stays the page below.
TEST_F(Mfd, NothingIsDrawnOverThePagesAndThePageNamedIsTheTopGroupPage) {
  cdp_app_reset(ctx);
  open_row(6);
  for (uint8_t flag : {1, 0})
    for (uint32_t phase : {1u, 0u}) {
      ctx->app_flag = flag;
      kf::clear_gdi_calls();
      cdp_app_draw(ctx, phase);
      EXPECT_EQ(kf::gdi_calls().size(), 0u) << "flag " << int(flag) << ", phase " << phase;
    }
  cdp_page_inst* page = ctx->top;
  EXPECT_EQ(cdp_mfd_title_page(ctx), page);
  open_row(48);
  EXPECT_EQ(cdp_mfd_title_page(ctx), page);
}

// The status display is told the group label and title of the topmost page of a group once for
// each change of that page or its title, also for pages that set no title themselves; a popup on
// top changes nothing.
TEST_F(Mfd, TheStatusDisplayNamesTheTopGroupPageOnceForEachChange) {
  cdp_app_reset(ctx);
  kf::clear_sends();
  constexpr uint32_t STS_TASK = 12;
  auto told = [&] {
    size_t n = 0;
    for (const kf::sent& m : kf::sends()) n += m.to == STS_TASK && m.op() == CDP_OP_TITLE;
    return n;
  };
  // The group label's text id in the system variable, and the title the last notice went with.
  auto titles = [&] {
    uint16_t id = 0;
    sys_usr_get_titles(&id, nullptr);
    char t[CDP_PAGE_TITLE_SIZE] = {};
    cdp_page_list_get_title(cdp_mfd_title_page(ctx), nullptr, t);
    return std::to_string(id) + " " + t;
  };
  auto row_of = [](const char* title) {
    for (uint32_t r = 0; r < CDP_PAGE_CNT; ++r)
      if (strcmp(cdp_page_list_rows[r].title, title) == 0) return r;
    return uint32_t(CDP_PAGE_CNT);
  };
  open_row(0);
  cdp_app_post_msg(ctx);
  EXPECT_EQ(titles(), "2745 NAVIGATION MAP");
  EXPECT_EQ(told(), 1u);
  cdp_app_post_msg(ctx);
  EXPECT_EQ(told(), 1u) << "nothing changed";
  open_row(48);
  cdp_app_post_msg(ctx);
  EXPECT_EQ(told(), 1u) << "a popup on top";
  const uint32_t freq = row_of("NEAREST FREQUENCIES");
  ASSERT_LT(freq, uint32_t(CDP_PAGE_CNT));
  cdp_page_inst* p = open_row(freq);
  cdp_app_post_msg(ctx);
  EXPECT_EQ(titles(), "11 NEAREST FREQUENCIES");
  EXPECT_EQ(told(), 2u);
  // A page's own title goes out with it and is not sent again.
  cdp_page_list_set_title(p, 11, "NEAREST WX");
  cdp_app_post_msg(ctx);
  EXPECT_EQ(titles(), "11 NEAREST WX");
  EXPECT_EQ(told(), 4u) << "the page's own notice and the one for the changed title";
  cdp_app_post_msg(ctx);
  EXPECT_EQ(told(), 4u);
}

// ---- keys ----

// A page with three fields of which the first and the third can be selected.
struct field_page {
  void* desc[4] = {};
  void* state[3] = {};
  uint8_t flags[3] = {1, 0, 1};
  void fit(cdp_page_inst* p) {
    p->fld_desc = desc;
    p->fld_state = state;
    p->fld_flags = flags;
    p->fld_cnt = 3;
  }
};

TEST_F(Mfd, EntMovesToTheNextSelectableFieldAndTellsThePage) {
  cdp_page_inst* p = push(cdp_app_page_hndlrs[6]);
  field_page f;
  f.fit(p);
  p->fld_sel = 0;
  dflt_key(MFD_KEY_ENT);
  EXPECT_EQ(ctx->dspch_state, CDP_DSPCH_HANDLED);
  EXPECT_EQ(p->fld_sel, 2);
  auto q = queue();
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(op_of(q[0]), MFD_OP_SEL_NTFY);
  EXPECT_EQ(u32_at(q[0], 4), cdp_main_page_ref(p));
  EXPECT_EQ(q[0][8], 2);
  // Nothing selected: ENT is taken and changes nothing.
  drain();
  p->fld_sel = 0xFF;
  dflt_key(MFD_KEY_ENT);
  EXPECT_EQ(p->fld_sel, 0xFF);
  EXPECT_TRUE(queue().empty());
}

TEST_F(Mfd, FmsPressSwitchesTheCursorOnAndOff) {
  cdp_page_inst* p = push(cdp_app_page_hndlrs[6]);
  field_page f;
  f.flags[0] = 0;
  f.fit(p);
  dflt_key(MFD_KEY_FMS_PRESS);
  EXPECT_EQ(p->fld_sel, 2);   // the first selectable field
  dflt_key(MFD_KEY_FMS_PRESS);
  EXPECT_EQ(p->fld_sel, 0xFF);
  auto q = queue();
  ASSERT_EQ(q.size(), 2u);
  EXPECT_EQ(q[0][8], 2);
  EXPECT_EQ(q[1][8], 0xFF);
}

// The FMS knobs on a page without a selection: the inner knob puts the next enabled page of the
// group in the page's place, the outer knob the current page of the next group of the chapter;
// nothing lies before the first group. With a field selected the outer knob moves the selection
// and the inner knob is left to the field.
TEST_F(Mfd, TheFmsKnobsStepPagesAndGroupsWhileNothingIsSelected) {
  cdp_app_reset(ctx);
  cdp_page_list_enable(cdp_app_page_hndlrs[1], 0);
  cdp_page_list_enable(cdp_app_page_hndlrs[2], 1);
  cdp_page_inst* map = open_row(0);
  auto opened = [&] {
    cdp_page_hndlr h = nullptr;
    bool closed = false;
    for (const kf::bytes& b : queue()) {
      closed |= op_of(b) == CDP_OP_CLOSE && u32_at(b, 4) == cdp_main_page_ref(map);
      if (op_of(b) != CDP_OP_OPEN) continue;
      for (uint32_t r = 0; r < CDP_PAGE_CNT; ++r)
        if (cdp_app_page_hndlrs[r] && u32_at(b, 8) == cdp_main_hndlr_ref(cdp_app_page_hndlrs[r])) h = cdp_app_page_hndlrs[r];
    }
    EXPECT_TRUE(h == nullptr || closed) << "the new page takes the old one's place";
    return h;
  };
  drain();
  dflt_key(MFD_KEY_FMS_INNER, 1);
  EXPECT_EQ(ctx->dspch_state, CDP_DSPCH_HANDLED);
  EXPECT_EQ(opened(), cdp_app_page_hndlrs[2]) << "the disabled page 1 is passed over";
  drain();
  dflt_key(MFD_KEY_FMS_OUTER, 1);
  const cdp_page_hndlr wpt = opened();
  ASSERT_NE(wpt, nullptr);
  EXPECT_EQ(cdp_page_list_get_grp(wpt), 1);
  EXPECT_EQ(wpt, cdp_page_list_get_crnt_page(1));
  drain();
  dflt_key(MFD_KEY_FMS_OUTER, -1);
  EXPECT_TRUE(queue().empty()) << "no group before the first";
  // On the next group's page the outer knob back gives the map group's page again.
  map = push(wpt);
  drain();
  dflt_key(MFD_KEY_FMS_OUTER, -1);
  EXPECT_EQ(opened(), cdp_page_list_get_crnt_page(0));
  EXPECT_NE(cdp_page_list_get_crnt_page(0), nullptr);

  drain();
  cdp_page_inst* p = push(cdp_app_page_hndlrs[6]);
  field_page f;
  f.fit(p);
  p->fld_sel = 0;
  dflt_key(MFD_KEY_FMS_INNER, 1);
  EXPECT_EQ(p->fld_sel, 0);
  EXPECT_TRUE(queue().empty());
  dflt_key(MFD_KEY_FMS_OUTER, 1);
  EXPECT_EQ(p->fld_sel, 2);
  ASSERT_EQ(queue().size(), 1u);
  EXPECT_EQ(op_of(queue()[0]), MFD_OP_SEL_NTFY);
}

// The display's phase messages come twice a second: on a page with nothing selected they only
// ask the page to flash (the blink messages draw what flashes), the page stack is not composed
// again for them.
TEST_F(Mfd, PhaseMessagesOnAPageWithNothingSelectedOnlyAskItToFlash) {
  cdp_app_reset(ctx);
  cdp_page_inst* map = open_row(0);
  ASSERT_EQ(map->fld_sel, CDP_FLD_NONE);
  const struct {
    uint16_t phase, blink;
  } phases[] = {{CDP_OP_FOCUS_GAINED, CDP_OP_BLINK_ON}, {CDP_OP_FOCUS_LOST, CDP_OP_BLINK_OFF}};
  for (const auto& ph : phases) {
    drain();
    ctx->redraw = 0;
    memset(ctx->msg, 0, CDP_MSG_SIZE);
    ctx->msg->op = ph.phase;
    cdp_main_dspch_msg(ctx);
    EXPECT_EQ(ctx->redraw, 0) << "phase " << std::hex << ph.phase;
    bool asked = false;
    for (const kf::bytes& b : queue()) asked |= op_of(b) == ph.blink && u32_at(b, 4) == cdp_main_page_ref(map);
    EXPECT_TRUE(asked) << "phase " << std::hex << ph.phase;
  }
}

// A bar that the softkey application's queue does not take in time (this task's share of it
// full) is sent again after the next message, until it is taken: the bar never keeps the
// softkeys of the page before.
TEST_F(Mfd, ABarTheSoftkeyQueueDidNotTakeIsSentAgainAfterTheNextMessage) {
  cdp_app_reset(ctx);
  cdp_page_inst* map = open_row(0);
  auto bars = [] {
    size_t n = 0;
    for (const kf::sent& s : kf::sends()) n += s.to == CDP_SKEY_APP_TASK && s.op() == CDP_OP_SKEY_BAR_MSG;
    return n;
  };
  kf::set_msg_size(CDP_SKEY_APP_TASK, CDP_MSG_SIZE);
  kf::clear_sends();
  map->skey_dirty = 1;
  kf::inject_send(TSK_TIMEOUT);
  cdp_app_post_msg(ctx);
  EXPECT_EQ(bars(), 1u);
  EXPECT_EQ(kf::queued(CDP_SKEY_APP_TASK), 0u);
  cdp_app_post_msg(ctx);
  EXPECT_EQ(bars(), 2u);
  EXPECT_EQ(kf::queued(CDP_SKEY_APP_TASK), 1u);
  cdp_app_post_msg(ctx);
  EXPECT_EQ(bars(), 2u) << "a bar that was taken is not sent again";
}

TEST_F(Mfd, MenuOpensThePageMenuOrClosesAPopupForThePageBelow) {
  cdp_app_reset(ctx);
  cdp_page_inst* below = open_row(0);
  drain();
  dflt_key(MFD_KEY_MENU);
  EXPECT_EQ(ctx->dspch_state, CDP_DSPCH_HANDLED);
  auto q = queue();
  ASSERT_FALSE(q.empty());
  bool opens_menu = false;
  for (const kf::bytes& b : q)
    opens_menu |= op_of(b) == CDP_OP_OPEN && u32_at(b, 8) == cdp_main_hndlr_ref(cdp_pg_page_menu_hndlr);
  EXPECT_TRUE(opens_menu);

  // On a popup: closed, then the cancel to the page below and the MENU key for the new top.
  drain();
  cdp_page_inst* popup = open_row(48);
  drain();
  dflt_key(MFD_KEY_MENU);
  q = queue();
  // Page navigation's close comes first (with its uncovered message and draw for the page
  // below); the cancel and the key follow at the back.
  ASSERT_GE(q.size(), 3u);
  EXPECT_EQ(op_of(q[0]), CDP_OP_CLOSE);
  EXPECT_EQ(u32_at(q[0], 4), cdp_main_page_ref(popup));
  const kf::bytes& cancel = q[q.size() - 2];
  const kf::bytes& key = q.back();
  EXPECT_EQ(op_of(cancel), CDP_OP_LIST_CANCEL);
  EXPECT_EQ(u32_at(cancel, 4), cdp_main_page_ref(below));
  EXPECT_EQ(op_of(key), CDP_OP_KEY);
  EXPECT_EQ(u32_at(key, 4), 0u);
  EXPECT_EQ(key[10], MFD_KEY_MENU);
  for (const kf::bytes& b : q) EXPECT_NE(op_of(b) == CDP_OP_OPEN, true);   // no page menu
}

// A page whose menu shows no item (none there, or all hidden) opens no page menu on MENU: an
// empty menu would be an invisible popup that takes the next key. One shown item is enough.
TEST_F(Mfd, MenuOpensNoPageMenuWhenThePageMenuShowsNoItem) {
  cdp_app_reset(ctx);
  cdp_page_inst* page = open_row(0);
  static const uint16_t TXT[2] = {1, 2};
  const struct {
    uint8_t flags[2];
    bool opens;
  } cases[] = {{{0, 0}, false}, {{0, 3}, true}, {{2, 0}, true}};
  auto opens_menu = [&] {
    bool o = false;
    for (const kf::bytes& b : queue())
      o |= op_of(b) == CDP_OP_OPEN && u32_at(b, 8) == cdp_main_hndlr_ref(cdp_pg_page_menu_hndlr);
    return o;
  };
  for (const auto& c : cases) {
    cdp_pg_menu_def def = {TXT, 0, c.flags, 2, {0, 0}};
    page->menu_def = &def;
    drain();
    dflt_key(MFD_KEY_MENU);
    EXPECT_EQ(ctx->dspch_state, CDP_DSPCH_HANDLED);
    EXPECT_EQ(opens_menu(), c.opens) << int(c.flags[0]) << ", " << int(c.flags[1]);
  }
  page->menu_def = nullptr;
  drain();
  dflt_key(MFD_KEY_MENU);
  EXPECT_FALSE(opens_menu()) << "a page without a menu";
}

TEST_F(Mfd, DirectToOpensItsPopupWithTheFlightPlansChoice) {
  cdp_app_reset(ctx);
  open_row(0);
  drain();
  dflt_key(MFD_KEY_DRCT_TO);
  auto q = queue();
  ASSERT_FALSE(q.empty());
  bool setup = false, open = false;
  for (const kf::bytes& b : q) {
    if (op_of(b) == CDP_OP_DIRECT_TO) setup = u32_at(b, 12) == CDP_WPT_NONE && b[8] == 0xFF && b[9] == 0xFF;
    open |= op_of(b) == CDP_OP_OPEN && u32_at(b, 8) == cdp_main_hndlr_ref(cdp_pg_direct_to_hndlr);
  }
  EXPECT_TRUE(setup);
  EXPECT_TRUE(open);
  // Other keys stay undecided.
  drain();
  dflt_key(MFD_KEY_CLR);
  EXPECT_EQ(ctx->dspch_state, CDP_DSPCH_DELIVER);
  EXPECT_TRUE(queue().empty());
}

TEST_F(Mfd, FplOpensTheActiveFlightPlanPageOnceAndBringsItBackToTheTop) {
  cdp_app_reset(ctx);
  open_row(0);
  drain();
  const uint32_t fpl = cdp_main_hndlr_ref(cdp_app_page_hndlrs[MFD_ROW_FPL_ACTV]);
  auto opens_fpl = [&] {
    size_t n = 0;
    for (const kf::bytes& b : queue()) n += op_of(b) == CDP_OP_OPEN && u32_at(b, 8) == fpl;
    return n;
  };
  dflt_key(MFD_KEY_FPL);
  EXPECT_EQ(ctx->dspch_state, CDP_DSPCH_HANDLED);
  EXPECT_EQ(opens_fpl(), 1u);
  // With the page open under a popup, FPL closes the popup and opens no second page.
  drain();
  push(cdp_app_page_hndlrs[MFD_ROW_FPL_ACTV]);
  cdp_page_inst* popup = open_row(48);
  drain();
  dflt_key(MFD_KEY_FPL);
  EXPECT_EQ(opens_fpl(), 0u);
  bool closes_popup = false;
  for (const kf::bytes& b : queue()) closes_popup |= op_of(b) == CDP_OP_CLOSE && u32_at(b, 4) == cdp_main_page_ref(popup);
  EXPECT_TRUE(closes_popup);
}

// Pressed again on the page, FPL takes it away, back to the page it was opened over; as the only
// page it stays.
TEST_F(Mfd, FplOnTheActiveFlightPlanPageReturnsToThePageBefore) {
  cdp_app_reset(ctx);
  cdp_page_inst* map = open_row(0);
  cdp_page_inst* fpl = push(cdp_app_page_hndlrs[MFD_ROW_FPL_ACTV]);
  drain();
  dflt_key(MFD_KEY_FPL);
  EXPECT_EQ(ctx->dspch_state, CDP_DSPCH_HANDLED);
  bool closes_fpl = false, uncovers_map = false, opens = false;
  for (const kf::bytes& b : queue()) {
    closes_fpl |= op_of(b) == CDP_OP_CLOSE && u32_at(b, 4) == cdp_main_page_ref(fpl);
    uncovers_map |= op_of(b) == CDP_OP_UNCOVERED && u32_at(b, 4) == cdp_main_page_ref(map);
    opens |= op_of(b) == CDP_OP_OPEN;
  }
  EXPECT_TRUE(closes_fpl);
  EXPECT_TRUE(uncovers_map);
  EXPECT_FALSE(opens);
}

TEST_F(Mfd, ASelectionMovedOnANoticePageIsToldToThePage) {
  cdp_page_inst* p = push(cdp_app_page_hndlrs[6]);
  field_page f;
  f.fit(p);
  p->fld_sel = 0;
  memset(ctx->msg, 0, CDP_MSG_SIZE);
  ctx->msg->op = 0x8090;
  cdp_app_pre_msg(ctx);
  p->fld_sel = 2;   // the page moved it
  cdp_app_post_msg(ctx);
  EXPECT_TRUE(queue().empty());   // flag clear
  p->app_a[CDP_PAGE_SEL_NTFY] = 1;
  p->fld_sel = 0;
  cdp_app_pre_msg(ctx);
  p->fld_sel = 2;
  cdp_app_post_msg(ctx);
  auto q = queue();
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(op_of(q[0]), MFD_OP_SEL_NTFY);
  EXPECT_EQ(q[0][8], 2);
}

// ---- user timers and departure time ----

TEST_F(Mfd, ATimerCountingDownRaisesItsAlertAtZeroAndCountsOnUp) {
  cdp_usr_tmr_init();
  ASSERT_TRUE(cdp_usr_tmr_start(1, true, 2));
  cdp_usr_tmr_updt(ctx);
  EXPECT_EQ(cdp_usr_tmr_get(1)->secs, 1);
  EXPECT_TRUE(kf::alerts().empty());
  cdp_usr_tmr_updt(ctx);
  EXPECT_EQ(cdp_usr_tmr_get(1)->secs, 0);
  ASSERT_EQ(kf::alerts().size(), 1u);
  const kf::alert& a = kf::alerts()[0];
  EXPECT_EQ(a.id(), MFD_ALRT_TMR);
  EXPECT_EQ(a.main_txt(), "TIMER EXPIRD");
  EXPECT_EQ(a.hdr[80], MFD_AUD_TMR);
  EXPECT_EQ(a.hdr[71] & 0x10, 0x10);   // sounded while set
  cdp_usr_tmr_updt(ctx);
  EXPECT_EQ(cdp_usr_tmr_get(1)->secs, 1);
  EXPECT_EQ(cdp_usr_tmr_get(1)->down, 0);
  EXPECT_EQ(cdp_usr_tmr_get(0)->secs, 0);   // the other one is not running
  // Bad arguments change nothing.
  EXPECT_FALSE(cdp_usr_tmr_start(2, true, 5));
  EXPECT_FALSE(cdp_usr_tmr_start(0, true, -1));
  EXPECT_EQ(cdp_usr_tmr_get(2), nullptr);
}

TEST_F(Mfd, ATimerCountingUpStopsAtTheLargestCount) {
  cdp_usr_tmr_init();
  ASSERT_TRUE(cdp_usr_tmr_start(0, false, INT32_MAX - 1));
  cdp_usr_tmr_updt(ctx);
  cdp_usr_tmr_updt(ctx);
  cdp_usr_tmr_updt(ctx);
  EXPECT_EQ(cdp_usr_tmr_get(0)->secs, INT32_MAX);
  EXPECT_TRUE(kf::alerts().empty());
}

TEST_F(Mfd, TheDepartureTimeIsTakenWhenTheGroundSpeedFirstReachesThirtyKnots) {
  cdp_usr_tmr_init();
  pvt_intf_init();
  uint8_t* d = kf::pvt_build_region();
  kf::put_u16(d, PVT_OFS_FIX, PVT_THREE_D);
  kf::put_u8(d, PVT_OFS_GS_VALID, 1);
  const struct {
    float gs;
    uint32_t at_ms;
    bool taken;
  } steps[] = {{15.433241f, 1000, false}, {9.9e24f, 2000, false}, {15.433242f, 3000, true}, {40.0f, 4000, true}};
  for (const auto& s : steps) {
    kf::set_ms(s.at_ms);
    kf::put_u32(d, PVT_OFS_TIME, s.at_ms);
    kf::put_f32(d, PVT_OFS_GS, s.gs);
    cdp_usr_tmr_updt(ctx);
    uint32_t ms = 0;
    EXPECT_EQ(cdp_usr_tmr_dprt_time(&ms), s.taken) << s.gs;
    if (s.taken) {
      EXPECT_EQ(ms, 3000u);   // the first time only
    }
  }
  cdp_usr_tmr_init();
  EXPECT_FALSE(cdp_usr_tmr_dprt_time(nullptr));
}

// ---- map softkeys and notices ----

TEST_F(Mfd, MapSoftkeysFollowTheStoredOverlaysAndAirwayMode) {
  cdp_app_reset(ctx);
  // NEXRAD (byte 0), TERRAIN (2), TOPO (3), XM LTNG (6) on; TRAFFIC (4), STRMSCP (5) off.
  kf::reg_set(CDP_SKEY_TAG_OVERLAYS, {1, 0, 1, 1, 0, 0, 1, 0});
  kf::reg_set(CDP_SKEY_TAG_AIRWAYS, {2});
  open_row(0);
  const struct {
    uint8_t row, sel;
  } rows[] = {{10, 0}, {11, 1}, {12, 1}, {14, 0}, {15, 1}, {16, 1}};
  for (const auto& r : rows) EXPECT_EQ(cdp_skey_is_sel(ctx, r.row), r.sel) << int(r.row);
  EXPECT_EQ(cdp_skey_get_label(ctx, CDP_SKEY_AIRWAY_ROW), CDP_TXT_AIRWY_LO);
  EXPECT_EQ(cdp_skey_is_sel(ctx, CDP_SKEY_AIRWAY_ROW), 1);
  // A stored mode outside 0..3 shows the plain label.
  kf::reg_set(CDP_SKEY_TAG_AIRWAYS, {9});
  open_row(1);
  EXPECT_EQ(cdp_skey_get_label(ctx, CDP_SKEY_AIRWAY_ROW), CDP_TXT_AIRWAYS);
  EXPECT_EQ(cdp_skey_is_sel(ctx, CDP_SKEY_AIRWAY_ROW), 0);
}

// The first key of the top level (ENGINE, or SYSTEM on the airframes with systems pages), which
// every engine template gives not selectable, is taken by this display: a press of softkey 1
// reaches the engine key's action; where the CAS keys take its place it stays hidden.
TEST_F(Mfd, TheEngineKeyIsSelectableAndItsPressReachesItsAction) {
  constexpr uint16_t SOFTKEY_1 = 15;
  for (uint8_t kind : {0, 3, 4, 7, 8, 10, 11, 12, 14}) {
    SCOPED_TRACE(int(kind));
    kf::ftr_set(21, kind);
    reset_with_airframe(38);
    open_row(MFD_ROW_NAV_MAP);
    EXPECT_EQ(cdp_skey_get_state(ctx, CDP_SKEY_ENG_ROW), 0);
    drain();
    dflt_key(SOFTKEY_1);
    const std::vector<kf::bytes> q = queue();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(op_of(q[0]), CDP_OP_SKEY_PRESS);
    EXPECT_EQ(q[0][8], CDP_SKEY_ENG_ROW);
    drain();
  }
  // The CAS scroll keys in place of CAS and the engine key (feature item 52 = 3 on a display
  // whose unit bit is 0x40): the engine key is on no level.
  kf::ftr_set(21, 0);
  kf::ftr_set(52, 0x03);
  const uint32_t lru = 0x40;
  kf::var_set(35, &lru, 4);
  reset_with_airframe(38);
  cdp_page_inst* p = open_row(MFD_ROW_NAV_MAP);
  ASSERT_NE(p->skey_rows, nullptr);
  EXPECT_EQ(static_cast<const cdp_skey_row*>(p->skey_rows)[CDP_SKEY_ENG_ROW].level, 0xFF);
}

// The engine strip's requests for its main view (0x8031 of the Cessna and B58 pages, 0x8034 of
// the A36 page) are the ENGINE key: the strip is asked for view 0.
TEST_F(Mfd, TheEngineStripsRequestsForItsMainViewAskItForViewZero) {
  kf::set_msg_size(5, 204);
  kf::ftr_set(21, 0);
  reset_with_airframe(38);
  open_row(MFD_ROW_NAV_MAP);
  for (uint16_t op : {uint16_t{0x8031}, uint16_t{0x8034}}) {
    SCOPED_TRACE(op);
    kf::clear_sends();
    memset(ctx->msg, 0, CDP_MSG_SIZE);
    ctx->msg->op = op;
    ctx->msg->data[0] = 3;
    ctx->dspch_state = CDP_DSPCH_DELIVER;
    cdp_app_dflt_msg(ctx);
    EXPECT_EQ(ctx->dspch_state, CDP_DSPCH_HANDLED);
    int views = 0;
    for (const auto& s : kf::sends())
      if (s.to == 5 && s.op() == 0x8033 && s.data[8] == 0) ++views;
    EXPECT_EQ(views, 1);
  }
}

TEST_F(Mfd, MapNoticesOpenTheirPagesOrAreLogged) {
  cdp_app_reset(ctx);
  open_row(0);
  const struct {
    uint16_t op;
    int32_t row;   // -1: logged
  } cases[] = {{MFD_OP_MAP_POSN_INFO, MFD_ROW_WPT_INFO}, {MFD_OP_MAP_WPT_INFO, MFD_ROW_WPT_INFO},
               {MFD_OP_MAP_FEAT_INFO, MFD_ROW_WPT_INFO}, {MFD_OP_MAP_WPT_CLS_PAGE, MFD_ROW_WPT_INFO},
               {MFD_OP_MAP_USR_WPT, MFD_ROW_USR_WPT},    {MFD_OP_MAP_ARSPC, MFD_ROW_ARSPC_INFO},
               {MFD_OP_MAP_SEL_POPUP, MFD_ROW_WPT_SEL},  {MFD_OP_WPT_SEL, -1},
               {MFD_OP_MAP_PAGE, -1},                    {MFD_OP_MAP_MENU, -1}};
  for (const auto& c : cases) {
    drain();
    const size_t logs = kf::logs().size();
    memset(ctx->msg, 0, CDP_MSG_SIZE);
    ctx->msg->op = c.op;
    ctx->dspch_state = CDP_DSPCH_DELIVER;
    cdp_app_dflt_msg(ctx);
    EXPECT_EQ(ctx->dspch_state, CDP_DSPCH_HANDLED) << c.op;
    bool opened = false;
    for (const kf::bytes& b : queue())
      opened |= op_of(b) == CDP_OP_OPEN && c.row >= 0 &&
                u32_at(b, 8) == cdp_main_hndlr_ref(cdp_app_page_hndlrs[c.row]);
    EXPECT_EQ(opened, c.row >= 0) << c.op;
    EXPECT_EQ(kf::logs().size(), logs + (c.row < 0 ? 1 : 0)) << c.op;
  }
  // Any other message is left alone.
  drain();
  ctx->msg->op = 0x8090;
  ctx->dspch_state = CDP_DSPCH_DELIVER;
  cdp_app_dflt_msg(ctx);
  EXPECT_EQ(ctx->dspch_state, CDP_DSPCH_DELIVER);
  EXPECT_TRUE(queue().empty());
}

}  // namespace
