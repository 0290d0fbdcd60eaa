// The shared page steps and moves: the message popup's creation message and placement, the
// TAWS advisory and the terrain page with a return page, the user waypoint request, the update
// request and the navigation map.
#include <cstring>
#include <string>

#include "cdp_mfd_pages.h"
#include "cdp_pg_popup.h"
#include "mfd_pages_fixture.h"

using mfd::H;
using mfd::row;

namespace {

class PageUtl : public MfdTask {
 protected:
  static void set_sys(uint8_t mode, uint8_t state, uint32_t lru) {
    kf::var_set(28, &mode, 1);
    kf::var_set(33, &state, 1);
    kf::var_set(35, &lru, 4);
  }
};

TEST_F(PageUtl, MsgPopupQueuesItsCreationFirstThenOpensConfirmOverThePage) {
  struct place {
    uint8_t mode, state;
    uint32_t lru;
    uint16_t x, cy;
  };
  const place cases[] = {
      {1, 0, 0x04, 728, 343},   // the multi-function display
      {1, 0, 0x01, 5, 111},     // a flight display
      {1, 1, 0x04, 5, 111},     // system state 1
      {8, 1, 0x01, 728, 343},   // modes 8 and 2 keep the display's own place
      {2, 0, 0x02, 728, 343},
  };
  for (const place& c : cases) {
    SetUp();
    set_sys(c.mode, c.state, c.lru);
    kf::bytes before(kf::queued(mfd::TASK));
    cdp_open_msg_popup(ctx(), 0x0A, "Delete the waypoint?", 42);
    // The creation message went to the front first; the page move's own messages precede it.
    EXPECT_EQ(queued_ops(), (std::vector<uint16_t>{CDP_OP_COVERED, CDP_OP_OPEN, CDP_OP_CONFIRM_CREATE}));
    const kf::bytes m = kf::queue_at(mfd::TASK, 2);
    ASSERT_EQ(m.size(), 204u);
    cdp_confirm_create_msg cm;
    memcpy(&cm, m.data(), sizeof cm);
    EXPECT_EQ(cm.page, 0u);
    EXPECT_EQ(cm.kind, 0x0A);
    EXPECT_EQ(cm.x, c.x) << int(c.mode) << " " << int(c.state) << " " << c.lru;
    EXPECT_EQ(cm.centre_y, c.cy);
    EXPECT_EQ(cm.attr, 0x1000u);
    EXPECT_EQ(cm.w, 296);
    EXPECT_EQ(cm.tag, 42);
    EXPECT_STREQ(cdp_pg_confirm_text_buf(), "Delete the waypoint?");
    run();
    // Move 0: the page stays below the popup and gets its answer.
    ASSERT_EQ(stack(), (std::vector<cdp_page_hndlr>{H(0), row("CONFIRM")}));
    EXPECT_EQ(ctx()->top->x, c.x);
    mfd::clear();
    key(CDP_KEY_ENT);
    auto res = seen(0, CDP_OP_CONFIRM_RESULT);
    ASSERT_EQ(res.size(), 1u);
    EXPECT_EQ(res[0].msg.data[1], 42);
    TearDown();
  }
}

TEST_F(PageUtl, MsgPopupCutsALongTextAndTakesANullText) {
  const std::string longer(300, 'x');
  cdp_open_msg_popup(ctx(), 2, longer.c_str(), 1);
  EXPECT_EQ(strlen(cdp_pg_confirm_text_buf()), 179u);
  run();
  cdp_main_goto_page(ctx(), 1, nullptr, 0);
  run();
  cdp_open_msg_popup(ctx(), 2, nullptr, 1);
  EXPECT_STREQ(cdp_pg_confirm_text_buf(), "");
}

TEST_F(PageUtl, TawsAdvisoryPostOpensThePopupOnceAndEntMovesToTheTerrainPage) {
  kf::reg_set(9078, {10});   // an advisory to show
  cdp_pg_taws_adv_post(ctx());
  EXPECT_EQ(queued_ops().back(), CDP_OP_TAWS_ADV);
  run();
  ASSERT_EQ(stack(), (std::vector<cdp_page_hndlr>{H(0), row("TAWS ADVISORY")}));
  // Already on the stack: the message goes to it, nothing opens.
  cdp_pg_taws_adv_post(ctx());
  const kf::bytes m = kf::queue_at(mfd::TASK, 0);
  EXPECT_EQ(queued_ops(), std::vector<uint16_t>{CDP_OP_TAWS_ADV});
  uint32_t page;
  memcpy(&page, m.data() + 4, 4);
  EXPECT_EQ(page, cdp_main_page_ref(ctx()->top));
  run();
  mfd::clear();
  key(CDP_KEY_ENT);
  // Move -5: everything closed, the terrain page alone, with the return handler at 8.
  ASSERT_EQ(stack(), std::vector<cdp_page_hndlr>{row("TERRAIN PROXIMITY")});
  bool got = false;
  for (const mfd::seen& s : mfd::g_seen)
    if (s.op == CDP_OP_TPRX_RTN) {
      got = true;
      EXPECT_EQ(s.page, 105);
      EXPECT_EQ(u32_at(s.msg, 8), cdp_main_hndlr_ref(H(0)));
    }
  EXPECT_TRUE(got);
  EXPECT_EQ(seen(0, CDP_OP_CLOSE).size(), 1u);
}

TEST_F(PageUtl, TawsAdvisoryClrClosesWithoutMoving) {
  kf::reg_set(9078, {10});
  cdp_pg_taws_adv_post(ctx());
  run();
  key(CDP_KEY_CLR);
  EXPECT_EQ(stack(), std::vector<cdp_page_hndlr>{H(0)});
}

TEST_F(PageUtl, UserWaypointRequestIsTwentyEightBytesAndPushesThePageOnce) {
  kf::clear_sends();
  cdp_usr_wpt_create_rqst(ctx(), 0x7FFFFFFF, -123456, "USR0001X");
  auto ops = queued_ops();
  ASSERT_EQ(ops.back(), CDP_OP_USR_WPT_CREATE);
  kf::bytes m;
  for (const kf::sent& s : kf::sends())
    if (s.op() == CDP_OP_USR_WPT_CREATE) m = s.data;
  ASSERT_EQ(m.size(), 28u);
  cdp_usr_wpt_create_msg w;
  memcpy(&w, m.data(), sizeof w);
  EXPECT_EQ(w.zero, 0);
  EXPECT_EQ(w.page, 0u);
  EXPECT_EQ(w.lat, 0x7FFFFFFF);
  EXPECT_EQ(w.lon, -123456);
  EXPECT_STREQ(w.name, "USR0001");
  run();
  ASSERT_EQ(stack(), (std::vector<cdp_page_hndlr>{H(0), row("USER WPT INFORMATION")}));
  // On top already: only the request.
  cdp_usr_wpt_create_rqst(ctx(), 1, 2, "A");
  EXPECT_EQ(queued_ops(), std::vector<uint16_t>{CDP_OP_USR_WPT_CREATE});
}

TEST_F(PageUtl, UpdateRequestPostsTheUpdateFirstAndReportsHandled) {
  cdp_main_goto_page(ctx(), 0, H(1), 0);
  run();
  ctx()->cur = ctx()->top;
  ctx()->redraw = 0;
  ctx()->dspch_state = CDP_DSPCH_DELIVER;
  cdp_evnt_msg back = {0x8001, 0, 0};
  cdp_main_send_msg(ctx(), &back, sizeof back);
  cdp_pg_rqst_updt(ctx());
  EXPECT_EQ(queued_ops(), (std::vector<uint16_t>{CDP_OP_PAGE_UPDT, 0x8001}));
  EXPECT_EQ(u32_at(*reinterpret_cast<const cdp_msg*>(kf::queue_at(mfd::TASK, 0).data()), 4),
            cdp_main_page_ref(ctx()->top));
  EXPECT_EQ(ctx()->dspch_state, CDP_DSPCH_HANDLED);
  EXPECT_EQ(ctx()->redraw, 1);
}

TEST_F(PageUtl, NavigationMapClosesEverythingAndTerrainKeepsTheReturnPage) {
  cdp_main_goto_page(ctx(), 0, H(1), 0);
  run();
  cdp_goto_nav_map_pg(ctx());
  run();
  EXPECT_EQ(stack(), std::vector<cdp_page_hndlr>{row("NAVIGATION MAP")});
  mfd::clear();
  cdp_pg_tprx_open_rtn(ctx(), H(3));
  run();
  EXPECT_EQ(stack(), std::vector<cdp_page_hndlr>{row("TERRAIN PROXIMITY")});
  auto got = seen(105, CDP_OP_TPRX_RTN);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(cdp_main_hndlr_of(u32_at(got[0].msg, 8)), H(3));
}

}  // namespace
