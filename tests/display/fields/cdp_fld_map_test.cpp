// The map view field against the stand-in map task: the open sequence and its channels, the
// LOADING box until the first bitmap, the copy of the view into the window, the tasks that may
// show a map, two fields in one slot, the pan steps by repeat count, the end of panning after a
// minute, a failed acquire, and the start values of the pan step table.
#include <algorithm>
#include <climits>
#include <functional>

#include "cdp_fld_map.h"
#include "fld_test_fixture.h"
#include "mpm_intf.h"
#include "mpm_task_fake.h"
#include "utl_bytes.h"

namespace {

class MapField : public FieldTest {
 protected:
  cdp_fld_map_desc d{67, 120, 60, 0, 0, {0, 0}};
  cdp_fld_map_state st{};
  static constexpr int16_t X = 30, Y = 20;
  void SetUp() override {
    FieldTest::SetUp();
    mpmf::install();
    mpm_intf_rst_ptr();
    cdp_fld_map_init();
    st.kind = 5;
    st.view_id = 255;
  }
  void TearDown() override {
    mpm_intf_rst_ptr();
    FieldTest::TearDown();
  }
  uint32_t send(const fld_msg& m, cdp_fld_map_state* s = nullptr) {
    const uint32_t pos = pos_word(X, Y);
    return cdp_fld_map_evnt(ctx, &d, &pos, s ? s : &st, m.data());
  }
  static std::vector<uint16_t> channels() {
    std::vector<uint16_t> v;
    for (const auto& c : mpmf::ctrls()) v.push_back(c.channel);
    return v;
  }
  static const mpmf::ctrl* last(uint16_t ch) {
    const mpmf::ctrl* r = nullptr;
    for (const auto& c : mpmf::ctrls())
      if (c.channel == ch) r = &c;
    return r;
  }
  static size_t index_of(uint16_t ch) {
    const auto v = channels();
    return static_cast<size_t>(std::find(v.begin(), v.end(), ch) - v.begin());
  }
  // Opens the field and lets the first bitmap arrive.
  void open_loaded(uint8_t seed = 3) {
    ASSERT_EQ(send(ev(CDP_FLD_EV_OPEN)), CDP_FLD_TAKEN);
    mpmf::write_view(d.w, d.h, seed);
    mpmf::set_ctrl_reply(0, {1});
    send(ev(CDP_FLD_EV_DRAW));
    mpmf::set_ctrl_reply(0, {0});
  }
  static fld_msg pan_key(uint16_t code, uint16_t count) {
    fld_msg m = key(code, 1);
    memcpy(m.bytes() + 12, &count, 2);
    return m;
  }
};

TEST_F(MapField, OpenAcquiresAViewAndSetsItUpFromThePresetAndThePageSettings) {
  EXPECT_EQ(send(ev(CDP_FLD_EV_OPEN)), CDP_FLD_TAKEN);
  ASSERT_NE(st.view_id, 255);
  ASSERT_NE(st.view, nullptr);
  EXPECT_TRUE(cdp_fld_map_is_current(&st));
  const mpmf::view& v = mpmf::view_at(st.view_id);
  EXPECT_TRUE(v.open);
  EXPECT_EQ(v.owner, ctx->task_id);
  EXPECT_EQ(v.opts1, 0x0A008285u);
  EXPECT_EQ(v.opts2, 209u);
  const mpmf::ctrl* w = last(3);
  ASSERT_NE(w, nullptr);
  int16_t win[5];
  memcpy(win, w->args.data(), sizeof win);
  EXPECT_EQ(win[0], 37);
  EXPECT_EQ(win[1], X);
  EXPECT_EQ(win[2], Y);
  EXPECT_EQ(win[3], d.w);
  EXPECT_EQ(win[4], d.h);
  ASSERT_NE(last(60), nullptr);
  EXPECT_EQ(last(60)->args[0], 16) << "no stored range";
  ASSERT_NE(last(41), nullptr);
  EXPECT_EQ(last(41)->args[0], 0);
  EXPECT_LT(index_of(3), index_of(21));
  EXPECT_LT(index_of(21), index_of(60));
  EXPECT_LT(index_of(60), index_of(41));
  EXPECT_EQ(channels().back(), 4) << "drawing starts last";
}

TEST_F(MapField, LoadingShowsUntilTheMapTaskHasABitmapThenTheViewIsCopied) {
  ASSERT_EQ(send(ev(CDP_FLD_EV_OPEN)), CDP_FLD_TAKEN);
  mpmf::write_view(d.w, d.h, 7);
  mpmf::set_ctrl_reply(0, {0});
  clear_page();
  EXPECT_EQ(send(ev(CDP_FLD_EV_DRAW)), CDP_FLD_TAKEN);
  EXPECT_LT(count(X, Y, X + d.w - 1, Y + d.h - 1, 0), d.w * d.h) << "the LOADING box";
  EXPECT_EQ(count(0, 0, X - 1, H - 1, 0), X * H) << "nothing outside the window";
  mpmf::set_ctrl_reply(0, {1});
  clear_page();
  EXPECT_EQ(send(ev(CDP_FLD_EV_DRAW)), CDP_FLD_TAKEN);
  int same = 0;
  for (int y = 0; y < d.h; ++y)
    for (int x = 0; x < d.w; ++x) same += px(X + x, Y + y) == mpmf::pixel(x, y, 7);
  EXPECT_EQ(same, d.w * d.h);
  // Once loaded, a draw without a new bitmap leaves the window as it is.
  mpmf::set_ctrl_reply(0, {0});
  EXPECT_EQ(send(ev(CDP_FLD_EV_UPDATE)), CDP_FLD_TAKEN);
  EXPECT_EQ(px(X + 5, Y + 5), mpmf::pixel(5, 5, 7));
}

TEST_F(MapField, OnlyTheMapTasksShowAMap) {
  for (uint32_t task : {1u, 7u, 10u, 17u}) {
    SCOPED_TRACE(task);
    ctx->task_id = task;
    EXPECT_EQ(send(ev(CDP_FLD_EV_OPEN)), CDP_FLD_TAKEN);
    EXPECT_EQ(send(ev(CDP_FLD_EV_DRAW)), CDP_FLD_TAKEN);
    EXPECT_EQ(send(key(60, 1)), CDP_FLD_TAKEN);
    EXPECT_TRUE(mpmf::ctrls().empty());
    EXPECT_EQ(st.view, nullptr);
    EXPECT_EQ(count(0, 0, W - 1, H - 1, 0), W * H);
  }
}

TEST_F(MapField, OfTwoFieldsInOneSlotTheLaterIsCurrent) {
  cdp_fld_map_state other{};
  other.kind = 5;
  other.view_id = 255;
  ASSERT_EQ(send(ev(CDP_FLD_EV_OPEN)), CDP_FLD_TAKEN);
  ASSERT_EQ(send(ev(CDP_FLD_EV_OPEN), &other), CDP_FLD_TAKEN);
  EXPECT_FALSE(cdp_fld_map_is_current(&st));
  EXPECT_TRUE(cdp_fld_map_is_current(&other));
  // The earlier one draws nothing and stays stale until the later one closes.
  mpmf::write_view(d.w, d.h, 9);
  mpmf::set_ctrl_reply(0, {1});
  clear_page();
  send(ev(CDP_FLD_EV_UPDATE));
  EXPECT_EQ(count(0, 0, W - 1, H - 1, 0), W * H);
  EXPECT_TRUE(st.view->flags & CDP_MAP_FLAG_STALE);
  EXPECT_EQ(send(ev(CDP_MAP_EV_CLOSE), &other), CDP_FLD_NOT_TAKEN);
  EXPECT_TRUE(cdp_fld_map_is_current(&st));
  send(ev(CDP_MAP_EV_REDRAW));
  EXPECT_EQ(px(X + 2, Y + 3), mpmf::pixel(2, 3, 9)) << "redrawn once current again";
}

TEST_F(MapField, AJoystickStepMovesByItsRepeatCount) {
  open_loaded();
  mpmf::set_ctrl_reply(37, {1});
  EXPECT_EQ(send(key(45)), CDP_FLD_TAKEN);
  ASSERT_EQ(st.pan_mode, 1);
  ASSERT_EQ(page->map_pan, 1);
  const uint8_t held = 1;
  kf::var_set(29, &held, 1);
  struct { uint16_t count; int16_t want; } cases[] = {{0, 5}, {1, 6}, {9, 18}, {12, 15}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    mpmf::set_ctrl_reply(8, {0, 0, 0, 1, 0, 0, 0, 2, 10, 0, 20, 0});
    EXPECT_EQ(send(pan_key(49, c.count)), CDP_FLD_TAKEN);
    const mpmf::ctrl* p = last(8);
    ASSERT_NE(p, nullptr);
    int16_t dx, dy;
    memcpy(&dx, p->args.data(), 2);
    memcpy(&dy, p->args.data() + 2, 2);
    EXPECT_EQ(dx, c.want);
    EXPECT_EQ(dy, 0);
    EXPECT_EQ(st.crsr_px[0], 10);
    EXPECT_EQ(st.crsr_px[1], 20);
  }
  // A refused step leaves the cursor.
  mpmf::set_ctrl_reply(8, {0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0, 99, 0, 99, 0});
  send(pan_key(51, 0));
  EXPECT_EQ(st.crsr_px[0], 10);
  // Repeats while the joystick is let go are not taken.
  const uint8_t free = 0;
  kf::var_set(29, &free, 1);
  const size_t before = mpmf::ctrls().size();
  send(pan_key(49, 3));
  EXPECT_EQ(mpmf::ctrls().size(), before);
}

TEST_F(MapField, PanningEndsAMinuteAfterTheLastActivityWhileThePageIsOnTop) {
  kf::set_ms(100000);
  open_loaded();
  mpmf::set_ctrl_reply(37, {1});
  send(key(45));
  ASSERT_EQ(st.pan_mode, 1);
  mpmf::set_ctrl_reply(37, {0});
  kf::set_ms(150000);
  mpmf::set_ctrl_reply(65, {4});
  EXPECT_EQ(send(key(60, 1)), CDP_FLD_TAKEN) << "the range knob keeps the pan alive";
  kf::set_ms(150000 + 59999);
  send(ev(CDP_FLD_EV_UPDATE));
  EXPECT_EQ(st.pan_mode, 1);
  // Not while another page is on top.
  cdp_page_inst other = *page;
  ctx->top = &other;
  kf::set_ms(150000 + 70000);
  send(ev(CDP_FLD_EV_UPDATE));
  EXPECT_EQ(st.pan_mode, 1);
  ctx->top = page;
  send(ev(CDP_FLD_EV_UPDATE));
  EXPECT_EQ(st.pan_mode, 0);
  EXPECT_EQ(page->map_pan, 0);
  EXPECT_EQ(cdp_fld_map_g.pan_time, 0u);
}

TEST_F(MapField, AFailedAcquireFillsTheWindowAndIsRetriedAtTheNextEvent) {
  mpmf::busy(1);
  EXPECT_EQ(send(ev(CDP_FLD_EV_OPEN)), CDP_FLD_TAKEN);
  EXPECT_EQ(st.view_id, 255);
  ASSERT_NE(st.view, nullptr);
  EXPECT_FALSE(st.view->active);
  const uint8_t c = px(X, Y);
  EXPECT_EQ(count(X, Y, X + d.w - 1, Y + d.h - 1, c), d.w * d.h);
  EXPECT_EQ(c, static_cast<uint8_t>(cdp_clr_pal[1]));
  EXPECT_TRUE(mpmf::ctrls().empty()) << "nothing sent to a view that is not there";
  EXPECT_EQ(send(ev(CDP_FLD_EV_UPDATE)), CDP_FLD_TAKEN);
  EXPECT_NE(st.view_id, 255);
  EXPECT_TRUE(st.view->active);
  EXPECT_TRUE(cdp_fld_map_is_current(&st));
}

// A map task that takes every request and answers none (the open seems to give view 0, the
// options never come back): the setup stops at the options and sends no setting notification,
// and the later events open the view again three times at once, then once a second by the kernel
// clock, never in a loop. A working map task's view comes up at the next try and the count
// starts again.
TEST_F(MapField, AViewThatCannotBeSetUpIsOpenedAgainThreeTimesAtOnceThenOnceASecond) {
  uint32_t opens = 0;
  kf::set_replier(MPM_TSK, [&opens](const kf::bytes& rq, tsk_reply_type*) -> uint32_t {
    if (rq.size() >= 2 && utl_get_le16(rq.data()) == MPM_RQST_OPEN) ++opens;
    return TSK_OK;
  });
  auto notified = [] {
    size_t n = 0;
    for (const kf::sent& s : kf::sends()) n += s.kind == kf::sent::EVNT;
    return n;
  };
  kf::set_ms(5000);
  EXPECT_EQ(send(ev(CDP_FLD_EV_OPEN)), CDP_FLD_TAKEN);
  ASSERT_NE(st.view, nullptr);
  EXPECT_FALSE(st.view->active);
  EXPECT_EQ(opens, 1u);
  EXPECT_EQ(notified(), 0u) << "no setting of a view that is not there";
  for (int i = 0; i < 20; ++i) EXPECT_EQ(send(ev(CDP_MAP_EV_LOADING)), CDP_FLD_TAKEN);
  EXPECT_EQ(opens, 4u) << "three more tries at once";
  kf::set_ms(5999);
  send(ev(CDP_FLD_EV_UPDATE));
  EXPECT_EQ(opens, 4u);
  kf::set_ms(6000);
  send(ev(CDP_FLD_EV_UPDATE));
  send(ev(CDP_FLD_EV_UPDATE));
  EXPECT_EQ(opens, 5u) << "one a second";
  EXPECT_EQ(notified(), 0u);
  // The page's own open always tries.
  send(ev(CDP_FLD_EV_OPEN));
  EXPECT_EQ(opens, 6u);
  mpmf::install();
  kf::set_ms(7000);
  send(ev(CDP_FLD_EV_UPDATE));
  EXPECT_TRUE(st.view->active);
  EXPECT_TRUE(cdp_fld_map_is_current(&st));
  EXPECT_EQ(st.view->fails, 0);
}

TEST_F(MapField, AFailedOrShortPollMarksTheViewInactiveAndTheNextEventReopensIt) {
  for (int shortened = 0; shortened < 2; ++shortened) {
    SCOPED_TRACE(shortened);
    open_loaded();
    if (shortened)
      mpmf::next_len_delta(-1);  // a reply without its byte
    else
      mpmf::busy(6);  // every send of the poll
    mpmf::write_view(d.w, d.h, 11);
    mpmf::set_ctrl_reply(0, {1});
    send(ev(CDP_FLD_EV_UPDATE));
    EXPECT_FALSE(st.view->active);
    EXPECT_NE(px(X + 1, Y + 1), mpmf::pixel(1, 1, 11)) << "nothing copied on a reply that cannot be used";
    mpmf::set_ctrl_reply(0, {0});
    send(ev(CDP_FLD_EV_UPDATE));
    EXPECT_TRUE(st.view->active);
    EXPECT_NE(st.view_id, 255);
    send(ev(CDP_MAP_EV_CLOSE));
  }
}

TEST_F(MapField, TheStartFillsThePanStepTable) {
  const uint8_t want[10] = {5, 6, 8, 9, 11, 12, 14, 15, 17, 18};
  EXPECT_EQ(0, memcmp(cdp_fld_map_g.pan_steps, want, sizeof want));
  EXPECT_EQ(cdp_fld_map_g.slot_cnt[0], 0);
  EXPECT_EQ(cdp_fld_map_g.slot_cnt[1], 0);
}

}  // namespace

#include "rte_intf.h"
#include "udb_wpt_rgn.h"

namespace {

class MapFieldPick : public MapField {
 protected:
  void SetUp() override {
    MapField::SetUp();
    udb_intf_reset_mapping();
  }
  void TearDown() override {
    udb_intf_reset_mapping();
    MapField::TearDown();
  }
  void start_pan() {
    open_loaded();
    mpmf::set_ctrl_reply(37, {1});
    send(key(45));
    ASSERT_EQ(st.pan_mode, 1);
    kf::clear_sends();
  }
  static const kf::sent* to(uint32_t task, uint16_t op) {
    for (const auto& s : kf::sends())
      if (s.to == task && s.op() == op) return &s;
    return nullptr;
  }
  static bool has_text(const kf::sent& s, const char* t) {
    const std::string b(s.data.begin(), s.data.end());
    return b.find(t) != std::string::npos;
  }
};

TEST_F(MapFieldPick, APickWithEveryUserNameTakenTriesTheLastAndPostsNoneWhenItFails) {
  std::vector<udbr::wpt> ws;
  for (uint32_t i = 0; i < 1000; ++i) {
    char n[8];
    snprintf(n, sizeof n, "USR%03u", i);
    ws.push_back(udbr::at(i, n));
  }
  udbr::build(ws);
  start_pan();
  st.crsr_obj[0] = 1;  // not a database waypoint
  kf::reply_set(20, {}, 10);  // the database manager refuses
  EXPECT_EQ(send(ev(CDP_MAP_EV_PICK)), CDP_FLD_NOT_TAKEN);
  bool tried = false;
  for (const auto& s : kf::sends())
    if (s.to == 20) tried = tried || has_text(s, "USR999");
  EXPECT_TRUE(tried) << "the name of number 999";
  const kf::sent* m = to(ctx->task_id, CDP_MAP_EV_PICKED);
  ASSERT_NE(m, nullptr);
  EXPECT_FALSE(m->mode == (m->kind == kf::sent::MSG ? 0u : 2u)) << "at the back";
  cdp_fld_map_pick_msg got;
  ASSERT_EQ(m->data.size(), sizeof got);
  memcpy(&got, m->data.data(), sizeof got);
  EXPECT_EQ(got.id, 0x3FFFFu);
  EXPECT_EQ(got.state, &st);
  // A database waypoint under the cursor is picked as it is; outside pan mode nothing.
  kf::clear_sends();
  st.crsr_obj[0] = 0;
  const uint32_t id = 1234;
  memcpy(st.crsr_obj + 8, &id, 4);
  send(ev(CDP_MAP_EV_PICK));
  m = to(ctx->task_id, CDP_MAP_EV_PICKED);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->u32(8), 1234u);
}

TEST_F(MapFieldPick, DirectToOnAWaypointUnderTheCursorAsksTheMainTask) {
  start_pan();
  kf::bytes obj(24, 0);
  obj[0] = 0, obj[4] = 1;
  obj[8] = 0xD2, obj[9] = 0x04;  // 1234
  mpmf::set_prop(21, obj);
  mpmf::set_ctrl_reply(0, {0});
  send(ev(CDP_MAP_EV_CRSR_OBJ));
  EXPECT_EQ(st.crsr_obj[4], 1);
  EXPECT_EQ(send(key(28)), CDP_FLD_TAKEN);
  const kf::sent* m = to(9, 0x807A);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->mode, 0u) << "at the front of the main task's queue";
  EXPECT_EQ(m->u32(20), 1234u);
  // Outside pan mode the key is not the field's.
  mpmf::set_ctrl_reply(37, {0});
  send(key(45));
  EXPECT_EQ(send(key(28)), CDP_FLD_NOT_TAKEN);
}

}  // namespace

#include "png_write.h"
#include "ref_picture.h"

namespace {

// The picture of an 8-bit bitmap through a grey ramp of the pixel values.
std::vector<uint8_t> grey_rgba(const std::function<uint8_t(int, int)>& px, int w, int h) {
  std::vector<uint8_t> v(size_t(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &v[(size_t(y) * w + x) * 4];
      p[0] = p[1] = p[2] = px(x, y);
      p[3] = 255;
    }
  return v;
}

// The window of a map field on the test double equals, by ImageMagick, a picture of the stand-in
// map task's bitmap made straight from its pixels.
TEST_F(MapField, TheWindowEqualsAPictureOfTheMapTasksBitmap) {
  if (std::system("command -v compare > /dev/null 2>&1") != 0) GTEST_SKIP() << "ImageMagick is needed";
  open_loaded(21);
  const std::string dir = FIELDS_OUT_DIR;
  ASSERT_TRUE(png_write_rgba(dir + "/map_view_ref.png", d.w, d.h,
                             grey_rgba([](int x, int y) { return mpmf::pixel(x, y, 21); }, d.w, d.h)));
  expect_reference_picture(dir, dir, "map_view_ref", d.w, d.h,
                           grey_rgba([&](int x, int y) { return px(X + x, Y + y); }, d.w, d.h));
  std::remove((dir + "/map_view_ref.png").c_str());
}

}  // namespace

namespace {

// Cursor selection (key 33) by what lies under the cursor: the main task hears of a waypoint, a
// user waypoint to create there, or a selection item.
TEST_F(MapFieldPick, TheSelectionKeyPostsByTheObjectUnderTheCursor) {
  struct { uint8_t opts, kind, sub, sel; uint16_t want; } cases[] = {
      {0x10, 0, 1, 0, 0x804B},  // a database waypoint, option 0x10
      {0, 1, 0, 0, 0x807E},     // no waypoint: a user waypoint at the cursor
      {0, 0, 2, 1, 0x8084},     // a selection item of kind 1
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    d.opts = c.opts;
    st = cdp_fld_map_state{};
    st.kind = 5;
    st.view_id = 255;
    start_pan();
    kf::bytes obj(24, 0);
    obj[0] = c.kind, obj[4] = c.sub;
    obj[8] = 0x39, obj[9] = 0x05;  // 1337
    mpmf::set_prop(21, obj);
    kf::bytes sel(14, 0);
    sel[0] = c.sel, sel[2] = 0x11, sel[13] = 0x22;
    mpmf::set_prop(35, sel);
    st.crsr[0] = 100, st.crsr[1] = -200;
    EXPECT_EQ(send(key(33)), CDP_FLD_TAKEN);
    const kf::sent* m = to(9, c.want);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->kind, kf::sent::MSG);
    EXPECT_EQ(m->mode, 1u) << "at the back";
    if (c.want == 0x804B) {
      EXPECT_EQ(m->u32(8), 1337u);
    }
    if (c.want == 0x807E) {
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(m->data.data() + 8)), "______");
      EXPECT_EQ(static_cast<int32_t>(m->u32(16)), 100);
      EXPECT_EQ(static_cast<int32_t>(m->u32(20)), -200);
    }
    if (c.want == 0x8084) {
      EXPECT_EQ(m->data[8], 1);
      EXPECT_EQ(m->data[10], 0x11);
      EXPECT_EQ(m->data[21], 0x22);
    }
    send(ev(CDP_MAP_EV_CLOSE));
  }
}

}  // namespace
