// The chart view field against a stand-in of the chart task (task 17): one lookup for the same
// key shown twice, no request when the drawn chart is shown again, the zoom knob's limits, the
// own-ship byte forcing view mode 1, the status texts and the copy of the chart into the window.
#include <map>
#include <string>

#include "cdp_fld_cht.h"
#include "cdp_fld_pal.h"
#include "cdp_fld_txt.h"
#include "fld_test_fixture.h"
#include "tsk_usr.h"

namespace {

class ChartField : public FieldTest {
 protected:
  cdp_fld_cht_desc d{49, 160, 80, 0};
  cdp_fld_cht_state st{};
  cht_chrt_ent ck{};
  uint8_t* rgn = nullptr;
  uint8_t db_sts = 1;
  int32_t rect[4] = {0, 0, 300, 200};  // a chart larger than the window
  static constexpr int16_t X = 20, Y = 10;
  void SetUp() override {
    FieldTest::SetUp();
    cht_intf_reset_map();
    cht_bm_intf_reset_map();
    rgn = kf::iop_build_region(CHT_INTF_PATH, CHT_INTF_SIZE);
    kf::set_proc_status(25, TSK_PROC_RUNNING);
    kf::set_replier(CHT_TSK, [this](const kf::bytes& rq, tsk_reply_type* rp) {
      const uint16_t op = static_cast<uint16_t>(rq[0] | rq[1] << 8);
      uint8_t out[24] = {};
      uint32_t n = 0;
      if (op == 0x800E) out[0] = db_sts, n = 1;
      if (op == 0x8005) out[0] = 0, n = 1;
      if (op == 0x800D) {
        memcpy(out, rect, 16);
        n = 16;
      }
      if (rp && rp->buf) memcpy(rp->buf, out, n < rp->size ? n : rp->size);
      if (rp) rp->size = n, rp->result = 0;
      return uint32_t(TSK_OK);
    });
    cdp_fld_cht_init_pan_tbl();
    cdp_fld_cht_reset();
    cdp_fld_cht_init(&st, 0);
    ck.kind = 'A';
    ck.ref = 0x01020304;
    snprintf(ck.name, sizeof ck.name, "%s", "KMCI_ILS19R");
    ck.flag = 1;
  }
  void TearDown() override {
    kf::set_replier(CHT_TSK, nullptr);
    cht_intf_reset_map();
    cht_bm_intf_reset_map();
    FieldTest::TearDown();
  }
  uint32_t send(const fld_msg& m) {
    const uint32_t pos = pos_word(X, Y);
    return cdp_fld_cht_evnt(ctx, &d, &pos, &st, m.data());
  }
  uint32_t size() const { return uint32_t(uint16_t(d.h)) << 16 | uint16_t(d.w); }
  void show(bool lookup, uint8_t mode = 1) { cdp_fld_cht_show(ctx, &st, size(), &ck, mode, 0, lookup ? 1 : 0); }
  // One-way messages queued for the chart task with this code.
  static int queued_op(uint16_t op) {
    int n = 0;
    for (const auto& s : kf::sends()) n += s.to == CHT_TSK && s.op() == op;
    return n;
  }
  static size_t sent_to_chart() {
    size_t n = 0;
    for (const auto& s : kf::sends()) n += s.to == CHT_TSK && (s.op() == 0x8006 || s.op() == 0x800A);
    return n;
  }
  // The region as the chart task leaves it after opening the key and drawing it.
  void task_opened(int32_t handle) {
    memcpy(rgn + CHT_OFS_SHOWN_NAME, ck.name, CHT_NAME_LEN);
    kf::put_u32(rgn, CHT_OFS_OPEN_REQ, static_cast<uint32_t>(ck.ref));
    rgn[CHT_OFS_OPEN_REQ + 4] = ck.kind;
    kf::put_u32(rgn, CHT_OFS_SHOWN_REF, static_cast<uint32_t>(handle));
  }
  void task_drew() {
    memcpy(rgn + CHT_OFS_SHOWN_SCALE, &st.zoom, 8);
    rgn[CHT_OFS_SHOWN_PAGE] = st.night;
    rgn[CHT_OFS_SHOWN_KIND] = st.view_mode;
    rgn[CHT_OFS_STS] = 1;
  }
  std::vector<uint8_t> shot() const { return {page->bitmap, page->bitmap + cdp_mem_bm_size(W, H)}; }
};

TEST_F(ChartField, TheSameKeyTwiceIsLookedUpOnceAndADrawnChartIsNotAskedForAgain) {
  ASSERT_EQ(send(ev(CDP_FLD_EV_OPEN)), CDP_FLD_TAKEN);
  show(true);
  EXPECT_EQ(queued_op(0x8006), 1);
  task_opened(7);
  EXPECT_EQ(send(ev(CDP_CHT_EV_LOOKED_UP)), CDP_FLD_NOT_TAKEN);
  EXPECT_EQ(st.handle, 7);
  EXPECT_EQ(queued_op(0x800A), 1) << "drawn after the lookup";
  show(true);
  EXPECT_EQ(queued_op(0x8006), 1) << "the same key is not looked up again";
  task_drew();
  send(ev(CDP_CHT_EV_DRAWN));
  EXPECT_EQ(st.pending, 0);
  EXPECT_STREQ(cdp_fld_cht_g.drawn.name, ck.name);
  // The page reopens with the same chart, zoom, night, mode and size: nothing is sent.
  const size_t before = sent_to_chart();
  cdp_fld_cht_state again{};
  cdp_fld_cht_init(&again, 0);
  const uint32_t pos = pos_word(X, Y);
  cdp_fld_cht_evnt(ctx, &d, &pos, &again, ev(CDP_FLD_EV_OPEN).data());
  cdp_fld_cht_show(ctx, &again, size(), &ck, 1, 0, 1);
  EXPECT_EQ(sent_to_chart(), before);
  EXPECT_EQ(again.handle, 7);
  EXPECT_EQ(again.pending, 0);
}

TEST_F(ChartField, TheZoomKnobStaysWithinOneAndThree) {
  send(ev(CDP_FLD_EV_OPEN));
  show(true);
  task_opened(7);
  send(ev(CDP_CHT_EV_LOOKED_UP));
  ASSERT_EQ(st.handle, 7);
  struct { double zoom; int8_t step; double want; bool pan_cleared; bool sends; } cases[] = {
      {1.0, 1, 1.0, true, false}, {3.0, -1, 3.0, false, false}, {1.25, 2, 1.0, true, true}, {2.0, -2, 2.5, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zoom);
    st.zoom = c.zoom;
    st.pan_x = 4, st.pan_y = -6;
    const size_t before = sent_to_chart();
    EXPECT_EQ(send(key(60, c.step)), CDP_FLD_TAKEN);
    EXPECT_DOUBLE_EQ(st.zoom, c.want);
    if (c.pan_cleared) {
      EXPECT_EQ(st.pan_x, 0);
      EXPECT_EQ(st.pan_y, 0);
    }
    EXPECT_EQ(sent_to_chart() > before, c.sends);
  }
}

TEST_F(ChartField, AKeyWithoutOwnShipIsDrawnInViewModeOne) {
  send(ev(CDP_FLD_EV_OPEN));
  ck.flag = 0;
  show(true, 3);
  task_opened(7);
  send(ev(CDP_CHT_EV_LOOKED_UP));
  EXPECT_EQ(st.view_mode, 1);
  EXPECT_EQ(queued_op(0x800A), 1);
  EXPECT_EQ(st.geo_ref, 0);
}

TEST_F(ChartField, TheStatusTextsTellWhyNothingIsShown) {
  auto shown = [&](const char* text) {
    // What a status box of this text looks like: drawn by the field at the same place.
    return std::string(text);
  };
  (void)shown;
  send(ev(CDP_FLD_EV_OPEN));
  struct { const char* name; int mode; int32_t handle; uint8_t db; bool run; } cases[] = {
      {"LOADING", 1, -2, 1, true}, {"NOT AVAILABLE", 0, 0, 1, true}, {"UNABLE", 1, 0, 1, true},
      {"NO DATA db", 1, 0, 7, true}, {"NO DATA proc", 1, 0, 1, false}};
  std::map<std::string, std::vector<uint8_t>> pics;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    db_sts = c.db;
    kf::set_proc_status(25, c.run ? uint32_t(TSK_PROC_RUNNING) : 0u);
    cdp_fld_cht_reset();
    if (c.handle == -2) {
      show(true, 1);  // a lookup is under way
      EXPECT_EQ(st.sts[CDP_CHT_ST_LOADING], 1);
    } else {
      task_opened(c.handle);
      cdp_fld_cht_g.looked_up.key = ck;
      show(true, static_cast<uint8_t>(c.mode));
      if (c.mode == 0) EXPECT_EQ(st.sts[CDP_CHT_ST_NA], 1);
      else EXPECT_EQ(st.sts[CDP_CHT_ST_UNABLE], 1);
    }
    clear_page();
    EXPECT_EQ(send(ev(CDP_FLD_EV_UPDATE)), CDP_FLD_TAKEN);
    pics[c.name] = shot();
    EXPECT_LT(count(0, 0, W - 1, H - 1, 0), W * H) << "a text is drawn";
    if (c.db < 7 && c.run) {
      // The box's light fill and its dark text both show in the middle of the text.
      const int cx = X + d.w / 2, cy = Y + d.h / 2;
      EXPECT_GT(count(cx - 12, cy - 6, cx + 12, cy - 1, uint8_t(cdp_fld_pal(16))), 0) << "the box's fill";
      EXPECT_GT(count(cx - 12, cy - 6, cx + 12, cy - 1, uint8_t(cdp_fld_pal(0))), 0) << "the text";
    }
  }
  EXPECT_NE(pics["LOADING"], pics["NOT AVAILABLE"]);
  EXPECT_NE(pics["NOT AVAILABLE"], pics["UNABLE"]);
  EXPECT_NE(pics["UNABLE"], pics["NO DATA db"]);
  EXPECT_EQ(pics["NO DATA db"], pics["NO DATA proc"]);
}

TEST_F(ChartField, TheChartIsCopiedIntoTheWindowAndPanningStaysInsideIt) {
  uint8_t* bm = kf::iop_build_region(CHT_BM_INTF_PATH, CHT_BM_INTF_SIZE);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x) bm[size_t(y) * CHT_BM_ROW + size_t(x)] = static_cast<uint8_t>(1 + (x + 3 * y) % 200);
  send(ev(CDP_FLD_EV_OPEN));
  show(true);
  task_opened(7);
  send(ev(CDP_CHT_EV_LOOKED_UP));
  task_drew();
  clear_page();
  send(ev(CDP_CHT_EV_DRAWN));
  // Centred: the window shows the chart's middle, from (300 - 160) / 2, (200 - 80) / 2.
  const int sx = 300 / 2 - 160 / 2, sy = 200 / 2 - 80 / 2;
  EXPECT_EQ(px(X, Y), bm[size_t(sy) * CHT_BM_ROW + sx]);
  EXPECT_EQ(px(X + 100, Y + 50), bm[size_t(sy + 50) * CHT_BM_ROW + sx + 100]);
  EXPECT_EQ(px(X - 1, Y), 0) << "nothing left of the window";
  // Panning far to the left stops at the chart's left edge.
  for (int i = 0; i < 30; ++i) send(key(53, 1));
  EXPECT_EQ(px(X, Y + 1), bm[size_t(sy + 1) * CHT_BM_ROW + 0]);
  // And never past the bottom edge.
  for (int i = 0; i < 30; ++i) send(key(51, 1));
  EXPECT_EQ(px(X, Y + 79), bm[size_t(199) * CHT_BM_ROW + 0]);
}

// An extent from the chart task that reaches past the chart bitmap, or an offset far outside it,
// is cut: the copy reads only the bitmap's rows and writes only the window.
TEST_F(ChartField, AnExtentPastTheBitmapIsCutToIt) {
  uint8_t* bm = kf::iop_build_region(CHT_BM_INTF_PATH, CHT_BM_INTF_SIZE);
  memset(bm, 7, CHT_BM_INTF_SIZE);
  const int32_t cases[][4] = {{0, 0, 100000, 100000}, {-50000, -9, 3072, 2304}, {5000, 5000, 9000, 9000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c[2]);
    memcpy(rect, c, sizeof rect);
    cdp_fld_cht_reset();
    cdp_fld_cht_init(&st, 0);
    send(ev(CDP_FLD_EV_OPEN));
    show(true);
    task_opened(7);
    send(ev(CDP_CHT_EV_LOOKED_UP));
    task_drew();
    clear_page();
    send(ev(CDP_CHT_EV_DRAWN));
    for (int i = 0; i < 5; ++i) send(key(53 - i, 1));
    EXPECT_EQ(count(0, 0, X - 1, H - 1, 0), X * H) << "nothing left of the window";
    EXPECT_EQ(count(X + d.w, 0, W - 1, H - 1, 0), (W - X - d.w) * H) << "nothing right of it";
  }
}

}  // namespace
