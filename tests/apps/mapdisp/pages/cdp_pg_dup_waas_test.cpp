// The DUPLICATE WAAS CHANNEL popup in the multi-function display's task on the kernel test
// double, over a small aviation database image: its window by display kind and system mode, the
// request's matches (at most 31) and the channels that list nothing, course and distance without
// a position at open, the answers of ENT and CLR with the result cell and the recent list, a
// result cell outside the task's pool, and the row callback past the matches.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "adb_apt_img.h"
#include "adb_hdr.h"
#include "cdp_mem.h"
#include "cdp_pg_dup_waas.h"
#include "cdp_rcnt_list.h"
#include "mfd_pages_fixture.h"
#include "prx_intf.h"
#include "prx_rgn_writer.h"
#include "pvt_intf.h"

using mfd::H;
using mfd::row;

namespace {

constexpr float NO_CRS = 6.2831855f, NO_DIST = 9.9e24f;
constexpr uint32_t CHANNEL = 15000, NEAR_CHANNEL = 12345;
constexpr int32_t DEG = 11930465;   // semicircles of a degree

class DupWaas : public MfdTask {
 protected:
  adbt::apt_db db;
  stand_in::prx_rgn prx;
  uint32_t far_apt = 0, near_apt = 0, mid_apt = 0;
  void SetUp() override {
    MfdTask::SetUp();
    prx_intf_reset_mapping();
    prx.install();
    prx.set_list_posn(0, 0);
    // Three airports on one channel, 3, 1 and 2 degrees north of the proximity list's position.
    far_apt = db.airport(3 * DEG, 0);
    near_apt = db.airport(1 * DEG, 0);
    mid_apt = db.airport(2 * DEG, 0);
    // Section 71: one entry on channel 11030, 33 on channel 15000 and the airports on 12345.
    std::vector<std::pair<uint32_t, uint32_t>> recs = {{5, 11030}};
    // (a record holds the waypoint id less 1000)
    for (uint32_t a : {far_apt, near_apt, mid_apt}) recs.push_back({a - 1000, NEAR_CHANNEL});
    for (uint32_t i = 0; i < 33; ++i) recs.push_back({100 + i, CHANNEL});
    adbt::vec b(6 * recs.size(), 0);
    for (size_t i = 0; i < recs.size(); ++i) {
      adbt::put16(b, 6 * i, recs[i].first & 0xFFFF);
      const uint32_t w = (recs[i].first >> 16 & 3) | recs[i].second << 7 | static_cast<uint32_t>(40 + i) << 24;
      for (int k = 0; k < 4; ++k) b[6 * i + 2 + k] = static_cast<uint8_t>(w >> (8 * k));
    }
    db.section(71, 6, static_cast<uint32_t>(recs.size()), b);
    kf::rgn_set(ADB_RGN, db.done());
    adb_init_hdr_cache();
    adb_hdr_start();
  }
  void TearDown() override {
    prx_intf_reset_mapping();
    MfdTask::TearDown();
  }
  cdp_page_inst* popup() const { return cdp_main_find_page(ctx(), row("DUPLICATE WAAS CHANNEL")); }
  cdp_dup_waas_view view() const {
    cdp_dup_waas_view v{};
    EXPECT_TRUE(cdp_pg_dup_waas_view_of(popup(), &v));
    return v;
  }
  // The asking page's request, then the popup opened over it, as a page asks.
  void ask(uint32_t channel, uint32_t cell, uint8_t recent = 0) {
    cdp_dup_waas_rqst r{};
    r.op = CDP_OP_DUP_WAAS_RQST;
    r.add_recent = recent;
    r.cell = cell;
    r.channel = channel;
    cdp_main_send_msg_first(ctx(), &r, sizeof r);
    cdp_main_goto_page(ctx(), 0, row("DUPLICATE WAAS CHANNEL"), 0);
    run();
    run();
  }
  // A result cell in the task's pool, as the asking page's data is.
  uint32_t* cell() {
    auto* c = static_cast<uint32_t*>(cdp_mem_alloc(ctx(), 4));
    *c = 0xAAAA;
    return c;
  }
  static uint32_t addr(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }
  // The ops queued to the page below the popup.
  std::vector<uint16_t> replies() const {
    std::vector<uint16_t> out;
    for (const auto& s : mfd::g_seen)
      if (s.page == 0 && (s.op == CDP_OP_DUP_WAAS_CNCL || s.op == CDP_OP_DUP_WAAS_DONE)) out.push_back(s.op);
    return out;
  }
};

TEST_F(DupWaas, TheFullLayoutOnTheMfdAndTheInsetOnAPrimaryFlightDisplayOutsideTheConfigurationModes) {
  struct {
    uint32_t lru;
    uint8_t mode;
    bool inset;
  } const cases[] = {{4, 0, false}, {1, 0, true}, {2, 0, true}, {0x20, 0, true}, {1, 2, false}, {1, 8, false}};
  for (const auto& c : cases) {
    SetUp();
    kf::var_set(35, &c.lru, sizeof c.lru);
    kf::var_set(28, &c.mode, 1);
    ask(CHANNEL, 0);
    SCOPED_TRACE(testing::Message() << "lru " << c.lru << " mode " << int(c.mode));
    ASSERT_NE(popup(), nullptr);
    const cdp_page_inst* p = popup();
    EXPECT_EQ(view().inset, c.inset ? 1 : 0);
    EXPECT_EQ(p->x, c.inset ? 0 : 411);
    EXPECT_EQ(p->y, c.inset ? 0 : 92);
    EXPECT_EQ(p->w, c.inset ? 306 : 462);
    EXPECT_EQ(p->h, c.inset ? 222 : 514);
    TearDown();
  }
}

TEST_F(DupWaas, TheRequestListsAtMost31MatchesAndAChannelPastFiveDigitsNothing) {
  ask(CHANNEL, 0);
  cdp_dup_waas_view v = view();
  EXPECT_EQ(v.cnt, 31);
  EXPECT_FLOAT_EQ(v.channel, 15000.0f);
  EXPECT_EQ(ctx()->top->handler, row("DUPLICATE WAAS CHANNEL"));
  for (const auto& l : kf::logs()) ADD_FAILURE() << l.file_name << ":" << l.line_nmbr;
  key(32);
  for (uint32_t bad : {100000u, 0xFFFFFFFFu, 115000u}) {
    ask(bad, 0);
    EXPECT_EQ(view().cnt, 0) << bad;
    key(32);
  }
  ask(11030, 0);
  EXPECT_EQ(view().cnt, 1);
}

TEST_F(DupWaas, TheMatchesAreListedNearestFirstAndEntAnswersTheSelectedOne) {
  uint32_t* c = cell();
  ask(NEAR_CHANNEL, addr(c), 1);
  const cdp_dup_waas_view v = view();
  ASSERT_EQ(v.cnt, 3);
  EXPECT_EQ(v.ids[0], near_apt);
  EXPECT_EQ(v.ids[1], mid_apt);
  EXPECT_EQ(v.ids[2], far_apt);
  key(57, 1);   // the second row
  EXPECT_EQ(view().sel, 1);
  key(33);
  EXPECT_EQ(*c, mid_apt);
}

TEST_F(DupWaas, WithoutAPositionAtOpenCourseAndDistanceAreNotAvailableForEveryRow) {
  ask(CHANNEL, 0);
  for (int step = 0; step < 3; ++step) {
    const cdp_dup_waas_view v = view();
    EXPECT_EQ(v.crs, NO_CRS) << step;
    EXPECT_EQ(v.dist, NO_DIST) << step;
    key(57, 1);   // the list moves on
  }
}

// An airport chosen joins the recent lists only when the request asks for it.
TEST_F(DupWaas, AnAirportChosenJoinsTheRecentListsOnlyWhenTheRequestAsks) {
  const uint32_t before = rcnt_list_cnt(CDP_RCNT_KEY_APT), all_before = rcnt_list_cnt(CDP_RCNT_KEY_ALL);
  uint32_t* c = cell();
  ask(NEAR_CHANNEL, addr(c), 0);
  key(33);
  ASSERT_EQ(*c, near_apt);
  EXPECT_EQ(rcnt_list_cnt(CDP_RCNT_KEY_APT), before);
  ask(NEAR_CHANNEL, addr(c), 1);
  key(33);
  ASSERT_EQ(*c, near_apt);
  EXPECT_EQ(rcnt_list_cnt(CDP_RCNT_KEY_APT), before + 1);
  EXPECT_EQ(rcnt_list_cnt(CDP_RCNT_KEY_ALL), all_before + 1);
}

// The position is the one held at open: a fix that comes while the popup is open changes no row,
// and the popup opened again with the fix gives each row its course and distance.
TEST_F(DupWaas, AFixAfterTheOpenLeavesCourseAndDistanceNotAvailableTheNextOpenTakesIt) {
  pvt_intf_init();
  uint8_t* pvt = kf::pvt_build_region();   // no solution
  ask(NEAR_CHANNEL, 0);
  ASSERT_EQ(view().cnt, 3);
  kf::put_u8(pvt, PVT_OFS_FIX, PVT_THREE_D);
  kf::put_f64(pvt, PVT_OFS_LAT, 0.0);
  kf::put_f64(pvt, PVT_OFS_LON, 0.0);
  double own[2];
  ASSERT_TRUE(pvt_intf_get_posn(0, own)) << "the fix is there";
  for (int step = 0; step < 3; ++step) {
    run();
    const cdp_dup_waas_view v = view();
    EXPECT_EQ(v.crs, NO_CRS) << step;
    EXPECT_EQ(v.dist, NO_DIST) << step;
    key(57, 1);
  }
  key(32);
  ASSERT_EQ(popup(), nullptr);
  ask(NEAR_CHANNEL, 0);
  // The nearest airport, one degree north of the fix: about 60 NM at a course of 0 (or 2 pi).
  const cdp_dup_waas_view v = view();
  EXPECT_NEAR(v.dist, 111.2e3f, 1e3f);
  EXPECT_TRUE(v.crs < 0.01f || v.crs > 6.27f) << v.crs;
  pvt_intf_init();
}

TEST_F(DupWaas, EntWritesTheChosenIdIntoTheCellAndRepliesChosenClrRepliesCancelled) {
  uint32_t* c = cell();
  ask(CHANNEL, addr(c));
  const uint32_t first = view().ids[0];
  const uint32_t recent_before = rcnt_list_cnt(0);
  key(33);
  EXPECT_EQ(*c, first);
  EXPECT_EQ(popup(), nullptr) << "closed";
  EXPECT_EQ(replies(), (std::vector<uint16_t>{CDP_OP_DUP_WAAS_DONE}));
  EXPECT_EQ(rcnt_list_cnt(0), recent_before) << "the recent list only with the flag";
  // With the flag the choice is answered the same way (the image's entries are no waypoints of
  // a class the recent lists keep, so the lists stay as they are).
  mfd::clear();
  *c = 0;
  ask(CHANNEL, addr(c), 1);
  key(33);
  EXPECT_EQ(*c, first);
  EXPECT_EQ(replies(), (std::vector<uint16_t>{CDP_OP_DUP_WAAS_DONE}));
  for (uint16_t k : {32, 40}) {
    mfd::clear();
    *c = 0xAAAA;
    ask(CHANNEL, addr(c));
    key(k);
    EXPECT_EQ(popup(), nullptr) << k;
    EXPECT_EQ(*c, 0xAAAAu) << k;
    EXPECT_EQ(replies(), (std::vector<uint16_t>{CDP_OP_DUP_WAAS_CNCL})) << k;
  }
}

TEST_F(DupWaas, AResultCellThatIsNullOrOutsideTheTasksPoolIsNotWritten) {
  for (uint32_t bad : {0u, 8u, 0xFFFFFFF0u}) {
    mfd::clear();
    ask(CHANNEL, bad);
    key(33);
    EXPECT_EQ(popup(), nullptr) << bad;
    EXPECT_EQ(replies(), (std::vector<uint16_t>{CDP_OP_DUP_WAAS_DONE})) << bad;
  }
  uint32_t* c = cell();
  mfd::clear();
  ask(CHANNEL, addr(c) + 1);   // not a cell's address
  key(33);
  EXPECT_EQ(*c, 0xAAAAu);
}

TEST_F(DupWaas, ARowPastTheMatchesIsEmpty) {
  ask(11030, 0);
  ASSERT_EQ(view().cnt, 1);
  uint8_t row_state[256] = {};
  ctx()->cur = popup();
  EXPECT_EQ(cdp_pg_dup_waas_row_cb(ctx(), row_state, 0), 1);
  EXPECT_EQ(cdp_pg_dup_waas_row_cb(ctx(), row_state, 1), 0);
  EXPECT_EQ(cdp_pg_dup_waas_row_cb(ctx(), row_state, -1), 0);
}

}  // namespace
