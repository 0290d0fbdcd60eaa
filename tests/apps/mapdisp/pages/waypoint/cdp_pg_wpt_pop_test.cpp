// The waypoint popups in the multi-function display's task over a small waypoint database: a
// typed identifier accepted into the asking field, an identifier of several waypoints handed to
// DUPLICATE WPT and chosen there nearest first, an unknown identifier's create question or
// notice, the map following the knob only once it rested, and the write refused when the asking
// field is gone.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "adb_hdr.h"
#include "adb_wpt_img.h"
#include "cdp_fld.h"
#include "cdp_fld_wpt.h"
#include "cdp_mfd_pages.h"
#include "cdp_pg_popup.h"
#include "cdp_pg_wpt.h"
#include "mfd_pages_fixture.h"
#include "mpm_task_fake.h"
#include "prx_intf.h"
#include "prx_rgn_writer.h"
#include "pvt_intf.h"

using mfd::row;

extern "C" char* cdp_pg_confirm_text_buf(void);

namespace {

constexpr int32_t DEG = 11930465;
constexpr uint16_t KEY_ENT = 33, KEY_INNER = 56;

// SetUp builds four waypoints and opens test page 1 as the asking page, with the asking field's
// variable in that page's data. A test then calls ask, type and key in that order and reads the
// popup through info_view or dup_view. The outcome shows in *target and in done_msgs.
class WptPop : public MfdTask {
 protected:
  adbw::wpt_img img;
  stand_in::prx_rgn prx;
  // Points into the asking page's own data, so it is good only while that page is on the stack.
  uint32_t* target = nullptr;
  void SetUp() override {
    MfdTask::SetUp();
    prx_intf_reset_mapping();
    pvt_intf_init();
    prx.install();
    mpmf::install();
    img.rgns = {"K3CENTRAL"};
    add(0, "KAAA", 1.0);
    add(0, "ABC", 2.0);
    // The airport ABC is added before the nearer VOR ABC, so a list left in database order would
    // fail the nearest-first test.
    add(3, "ABC", 0.5);
    add(1, "FIXXY", 1.5);
    // The region takes what build() returns here; a waypoint added later would need the region set
    // and the header started again.
    kf::rgn_set(ADB_RGN, img.build());
    adb_init_hdr_cache();
    adb_hdr_start();
    uint8_t* pvt = kf::pvt_build_region();
    kf::put_u16(pvt, PVT_OFS_FIX, PVT_THREE_D);
    prx.set_list_posn(0, 0);
    cdp_fld_wpt_set_pop_pages(row("WAYPOINT INFORMATION"), nullptr, row("DUPLICATE WPT"));
    // The asking page: test page 1 with a waypoint variable in its data.
    cdp_main_goto_page(ctx(), 0, mfd::H(1), 0);
    run();
    ASSERT_EQ(ctx()->top->handler, mfd::H(1));
    ctx()->cur = ctx()->top;
    target = static_cast<uint32_t*>(cdp_main_alloc_page_data(ctx(), ctx()->top, 16, 0));
    ASSERT_NE(target, nullptr);
    *target = CDP_WPT_NONE;
    // Cleared last, so that done_msgs counts only what the test itself causes.
    mfd::clear();
  }
  void TearDown() override {
    cdp_fld_wpt_set_pop_pages(nullptr, nullptr, nullptr);
    prx_intf_reset_mapping();
    pvt_intf_init();
    MfdTask::TearDown();
  }
  void add(uint32_t tbl, const char* ident, double lat_deg) {
    adbw::wpt x;
    x.tbl = tbl, x.ident = ident, x.name = ident, x.city = "TOWN";
    // The cast comes first, then the integer division drops the remainder to a multiple of 128:
    // 1.5 degrees gives 17895697, stored as 17895680.
    x.lat = static_cast<int32_t>(lat_deg * DEG) / 128 * 128;
    img.w.push_back(x);
  }
  uint32_t id(const char* ident, uint32_t tbl) const { return img.id_of(ident, tbl); }
  static cdp_page_hndlr info() { return row("WAYPOINT INFORMATION"); }
  static cdp_page_hndlr dup() { return row("DUPLICATE WPT"); }
  // The asking field's request, as an identifier field sends it.
  void ask(uint32_t* var, uint32_t opener, uint8_t knob_back = 0) {
    // The request is queued before the popup is pushed, so it is already waiting when run() opens
    // the page.
    cdp_fld_wpt_info_rqst m;
    memset(&m, 0, sizeof m);
    m.op = CDP_WPT_EV_INFO_RQST;
    m.knob_back = knob_back;
    m.recent = 1;
    m.state = var;
    m.opener = opener;
    queue(&m, sizeof m, true);
    cdp_main_goto_page(ctx(), 0, info(), 0);
    run();
    ASSERT_EQ(ctx()->top->handler, info());
    ctx()->top->shown = 1;
  }
  // The page reference is taken while the asking page is still on top; after the popup opens, the
  // top would be the popup itself.
  void ask() { ask(target, cdp_main_page_ref(ctx()->top)); }
  static void chr(char c) {
    ctx()->top->shown = 1;
    cdp_msg m;
    memset(&m, 0, sizeof m);
    m.op = CDP_OP_KEY;
    uint8_t* b = reinterpret_cast<uint8_t*>(&m);
    b[CDP_FLD_KEY_STEPS] = 1;
    // Going through uint8_t keeps a character above 127 from being sign-extended: 0xE9 becomes
    // 0x00E9, not 0xFFE9.
    const uint16_t code = CDP_KEY_CHAR, ch = static_cast<uint8_t>(c);
    memcpy(b + CDP_FLD_KEY_CODE, &code, 2);
    memcpy(b + CDP_FLD_KEY_CHR, &ch, 2);
    queue(&m, sizeof m);
    run();
  }
  static void type(const char* s) {
    for (; *s; ++s) chr(*s);
  }
  // Stops after 20 rounds, so messages that keep queuing others cannot hang the test; whatever is
  // left then stays queued without a failure.
  static void drain() {
    for (int i = 0; i < 20 && kf::queued(mfd::TASK) > 0; ++i) run();
  }
  // If the top page is not the popup, the expectation fails but the test goes on with a zeroed
  // view.
  static cdp_wpt_info_view info_view() {
    cdp_wpt_info_view v{};
    EXPECT_TRUE(cdp_pg_wpt_info_view_of(ctx()->top, &v));
    return v;
  }
  static cdp_dup_wpt_view dup_view() {
    cdp_dup_wpt_view v{};
    EXPECT_TRUE(cdp_pg_dup_wpt_view_of(ctx()->top, &v));
    return v;
  }
  // Moving the clock with set_ms runs nothing by itself; this update lets the top page notice the
  // new time.
  static void to_update() {
    cdp_msg m;
    memset(&m, 0, sizeof m);
    m.op = CDP_OP_UPDATE;
    m.page = cdp_main_page_ref(ctx()->top);
    queue(&m, CDP_EVNT_SIZE);
    run();
  }
  static size_t done_msgs() { return seen(1, CDP_OP_WPT_DONE).size(); }
};

TEST_F(WptPop, AUniqueIdentifierIsShownAndEntGoesIntoTheAskingField) {
  ask();
  type("KAAA");
  drain();
  const cdp_wpt_info_view v = info_view();
  EXPECT_EQ(v.id, id("KAAA", 0));
  EXPECT_STREQ(v.ident, "KAAA");
  EXPECT_STREQ(v.prompt, "Press \"ENT\" to accept");
  // A real distance is far below this bound, while the waypoint pages use 9.9e24 for none.
  EXPECT_LT(v.dst, 1e24f) << "bearing and distance from the aircraft";
  key(KEY_ENT);
  EXPECT_EQ(*target, id("KAAA", 0));
  EXPECT_EQ(ctx()->top->handler, mfd::H(1)) << "the popup closed";
  EXPECT_EQ(done_msgs(), 1u);
}

TEST_F(WptPop, AnIdentifierOfSeveralWaypointsGoesToDuplicateWptNearestFirst) {
  ask();
  type("ABC");
  drain();
  cdp_wpt_info_view v = info_view();
  EXPECT_EQ(v.dups, 1);
  EXPECT_STREQ(v.prompt, "Press \"ENT\" for dups");
  key(KEY_ENT);
  drain();
  ASSERT_EQ(ctx()->top->handler, dup());
  // The base page, the asking page and DUPLICATE WPT; stacked on top of the popup it would be
  // four.
  EXPECT_EQ(stack().size(), 3u) << "DUPLICATE WPT took the popup's place";
  cdp_dup_wpt_view d = dup_view();
  ASSERT_EQ(d.cnt, 2);
  EXPECT_EQ(d.cand[0], id("ABC", 3)) << "the VOR is nearer";
  EXPECT_EQ(d.cand[1], id("ABC", 0));
  EXPECT_EQ(d.crsr, 0);
  // One step moves to the farther airport, so the ENT below proves that the chosen row is written
  // and not simply the nearest.
  key(KEY_INNER);
  drain();
  d = dup_view();
  EXPECT_EQ(d.crsr, 1);
  EXPECT_NE(d.posn[0], 0) << "the details follow the list";
  key(KEY_ENT);
  EXPECT_EQ(*target, id("ABC", 0));
  EXPECT_EQ(ctx()->top->handler, mfd::H(1));
  EXPECT_EQ(done_msgs(), 1u);
}

TEST_F(WptPop, AnUnknownIdentifierAsksToCreateAUserWaypointOrInformsOnTheSmallLayout) {
  ask();
  type("ZZZZ");
  key(KEY_ENT);
  drain();
  EXPECT_EQ(ctx()->top->handler, row("CONFIRM"));
  EXPECT_STREQ(cdp_pg_confirm_text_buf(), "\"ZZZZ\" does not exist. Create User Waypoint?");
  // The answer yes comes back to the popup: the user waypoint page is asked to create it here.
  cdp_main_goto_page(ctx(), 1, nullptr, 0);
  // This only closes CONFIRM; the answer is then sent by hand, with 1 in its first data byte for
  // yes.
  run();
  ASSERT_EQ(ctx()->top->handler, info());
  EXPECT_STREQ(info_view().typed, "ZZZZ");
  mfd::clear();
  cdp_msg a;
  memset(&a, 0, sizeof a);
  a.op = CDP_OP_CONFIRM_RESULT;
  a.page = cdp_main_page_ref(ctx()->top);
  a.data[0] = 1;
  queue(&a, 12);
  run();
  const std::vector<mfd::seen> c = seen(100 + 10, CDP_OP_USR_WPT_CREATE);
  ASSERT_EQ(c.size(), 1u);
  cdp_usr_wpt_create_msg m;
  memcpy(&m, &c[0].msg, sizeof m);
  // Read as a latitude this would be about 180 degrees, so it cannot be mistaken for a real
  // position.
  EXPECT_EQ(m.lat, 0x7FFFFFFF);
  EXPECT_EQ(m.lon, 0x7FFFFFFF);
  EXPECT_STREQ(m.name, "ZZZZ");
  // Asking for the creation writes nothing into the field yet.
  EXPECT_EQ(*target, CDP_WPT_NONE);
}

TEST_F(WptPop, OnThePrimaryDisplayAnUnknownIdentifierOnlyInforms) {
  const uint32_t lru = 1;
  // Set before ask, so the popup already opens in the small layout.
  kf::var_set(35, &lru, sizeof lru);
  ask();
  ASSERT_EQ(info_view().small, 1);
  type("QQQQQQ");
  key(KEY_ENT);
  drain();
  EXPECT_EQ(ctx()->top->handler, row("CONFIRM"));
  EXPECT_STREQ(cdp_pg_confirm_text_buf(), "\"QQQQQQ\" does not exist. Use MFD to create user waypoints.");
}

TEST_F(WptPop, TheMapFollowsTheKnobOnlyOnceItRestedOver150Ms) {
  kf::set_ms(1000);
  ask();
  type("K");
  drain();
  const uint32_t first = info_view().map_shown;
  key(KEY_INNER);
  drain();
  cdp_wpt_info_view v = info_view();
  ASSERT_EQ(v.knob_edit, 1);
  // Without a new waypoint here, the unchanged map below would prove nothing.
  ASSERT_NE(v.id, first) << "the knob stepped to another waypoint";
  EXPECT_EQ(v.map_shown, first) << "not while the knob turns";
  // 100 ms after the knob step at 1000 is still under 150, so the edit goes on; at 1200 the 200 ms
  // are past it and the map catches up.
  kf::set_ms(1100);
  to_update();
  EXPECT_EQ(info_view().knob_edit, 1);
  kf::set_ms(1200);
  to_update();
  v = info_view();
  EXPECT_EQ(v.knob_edit, 0);
  EXPECT_EQ(v.map_shown, v.id);
}

TEST_F(WptPop, TheChoiceIsNotWrittenWhenTheAskingFieldIsGone) {
  // The opener is valid here and only the address is wrong; the second half turns this round, with
  // a good address and an opener that matches no page.
  uint32_t outside = 1234;
  ask(&outside, cdp_main_page_ref(ctx()->top));
  type("KAAA");
  drain();
  key(KEY_ENT);
  EXPECT_EQ(outside, 1234u) << "a variable outside the asking page's memory";
  EXPECT_EQ(ctx()->top->handler, mfd::H(1));
  EXPECT_EQ(done_msgs(), 0u);
  // An asking page that is no longer on the stack.
  ask(target, 0xABCDu);
  type("KAAA");
  drain();
  key(KEY_ENT);
  EXPECT_EQ(*target, CDP_WPT_NONE);
  // The messages are not cleared between the halves, so this zero covers both.
  EXPECT_EQ(done_msgs(), 0u);
}

}  // namespace
