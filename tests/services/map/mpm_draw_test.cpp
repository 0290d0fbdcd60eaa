// The map drawing cycle on the kernel test double: which redraw requests reach the drawing task,
// the restart of a drawing in progress, nearest triggers collapsed per view, the projection size
// of a drawing, and the composition of the shown part into the map region, with the composed
// mark that tells the client whether the region holds its picture.
#include <cmath>
#include <cstring>
#include <vector>

#include "mpm_draw.h"
#include "mpm_fixture.h"
#include "pvt_intf.h"

namespace {

std::vector<uint8_t> g_nrst;

}  // namespace

// The item search of the drawing task, counted here.
extern "C" void __wrap_mpm_nrst_find(uint8_t id) { g_nrst.push_back(id); }

namespace {

class MpmDraw : public MpmTest {
 protected:
  void SetUp() override {
    MpmTest::SetUp();
    g_nrst.clear();
    kf::set_msg_size(MPM_TSK_MAIN, MPM_MSG_SIZE);   // the drawing task's messages
    pvt_intf_init();
    kf::pvt_build_region();   // no solution: fix state 1
  }
  void TearDown() override {
    pvt_intf_init();
    MpmTest::TearDown();
  }
  // A view of w x h on the slot, sized and enabled: its id.
  uint8_t enabled_view(uint8_t slot, uint16_t w, uint16_t h) {
    const uint8_t id = open(slot, 0, 9);
    EXPECT_EQ(geometry(id, w, h).result, 0);
    configure(id);
    EXPECT_EQ(ctrl(4, id).result, 0);
    return id;
  }
  // A navigation-map view (kind 0), its range tables made.
  static void configure(uint8_t id) {
    kf::bytes f(9, 0);
    f[8] = id;
    EXPECT_EQ(rqst(MPM_RQ_CNFG, f).data, (kf::bytes{0}));
  }
  static size_t draw_events() {
    size_t n = 0;
    for (const kf::sent& s : kf::sends()) n += s.kind == kf::sent::EVNT && s.to == MPM_TSK_MAIN && (s.bits & 0x200);
    return n;
  }
  // The drawing task's pass over the pending views.
  static void draw_as_main() {
    kf::set_caller(MPM_TSK_MAIN);
    mpm_draw_views();
    kf::set_caller(MPM_TSK_CTRL);
  }
  static uint8_t update(uint8_t id) {
    answer a = ctrl(0, id);
    return a.data.empty() ? 0xEE : a.data[0];
  }
  static std::vector<uint8_t> region(const mpm_view* v) {
    const uint8_t* p = static_cast<const uint8_t*>(mpm_rgn);
    return std::vector<uint8_t>(p, p + v->out_bm.stride * v->dsp_h);
  }
  // Rows of the composed picture that hold colour c, as {first, last}; {-1, -1} when none.
  static std::pair<int, int> rows_of(const mpm_view* v, uint8_t c) {
    const uint8_t* p = static_cast<const uint8_t*>(mpm_rgn);
    int first = -1, last = -1;
    for (int y = 0; y < v->dsp_h; ++y)
      for (int x = 0; x < v->dsp_w; ++x)
        if (p[y * v->out_bm.stride + x] == c) {
          if (first < 0) first = y;
          last = y;
        }
    return {first, last};
  }
};

TEST_F(MpmDraw, RedrawOnlyForTheCurrentEnabledViewOfItsSlot) {
  const uint8_t a = open(1, 0, 9);
  ASSERT_EQ(geometry(a, 200, 100).result, 0);
  configure(a);
  kf::clear_sends();
  mpm_rqst_redraw(0, view(a));
  EXPECT_EQ(draw_events(), 0u) << "not enabled";
  EXPECT_EQ(view(a)->redraw_state, 3);
  ASSERT_EQ(ctrl(4, a).result, 0);
  EXPECT_EQ(draw_events(), 1u);
  EXPECT_EQ(view(a)->redraw_state, 2);
  draw_as_main();
  EXPECT_EQ(view(a)->redraw_state, 3);
  EXPECT_EQ(view(a)->drawn, 1);

  const uint8_t b = open(1, 0, 9);   // now the slot's current view
  ASSERT_NE(b, 255);
  ASSERT_EQ(mpm_view_tbl_g.slot_view[1], b);
  kf::clear_sends();
  mpm_rqst_redraw(0, view(a));
  EXPECT_EQ(draw_events(), 0u) << "not the slot's current view";
  EXPECT_EQ(view(a)->drawn, 1);
  EXPECT_EQ(view(a)->redraw_state, 3);
  mpm_rqst_redraw(7, view(b));
  EXPECT_TRUE(kf::sends().empty()) << "unknown mode";
}

TEST_F(MpmDraw, ARequestDuringADrawingRestartsTheDrawingTask) {
  const uint8_t id = enabled_view(1, 200, 100);
  draw_as_main();
  ASSERT_EQ(view(id)->drawn, 1);
  mpm_main_busy = 1;
  const size_t before = kf::restarts().size();
  mpm_rqst_redraw(0, view(id));
  mpm_main_busy = 0;
  ASSERT_EQ(kf::restarts().size(), before + 1);
  EXPECT_EQ(kf::restarts().back().first, MPM_TSK_MAIN);
  EXPECT_EQ(view(id)->drawn, 0);
  EXPECT_EQ(view(id)->redraw_state, 2) << "the new request is the one drawn";
  draw_as_main();
  EXPECT_EQ(view(id)->drawn, 1);
  EXPECT_EQ(kf::smphr_holder(36), -1);
  EXPECT_EQ(kf::smphr_holder(38), -1);
}

TEST_F(MpmDraw, NearestTriggersCollapsePerView) {
  const uint8_t id = enabled_view(1, 200, 100);
  draw_as_main();
  kf::clear_sends();
  mpm_rqst_redraw(1, view(id));
  EXPECT_EQ(view(id)->redraw_state, 1);
  ASSERT_EQ(kf::sends().size(), 1u);
  const kf::sent& s = kf::sends()[0];
  EXPECT_EQ(s.to, MPM_TSK_MAIN);
  EXPECT_EQ(s.op(), MPM_RQ_DRAW);
  EXPECT_EQ(s.data.at(4), id);
  EXPECT_EQ(s.timeout, 0);
  EXPECT_EQ(s.mode, 0u) << "at the front";

  kf::set_caller(MPM_TSK_MAIN);
  auto trigger = [](uint16_t code, uint8_t v) {
    kf::bytes m(MPM_MSG_SIZE, 0);
    utl_put_le16(m.data(), code);
    m[4] = v;
    kf::push_msg(MPM_TSK_MAIN, m);
  };
  trigger(MPM_RQ_DRAW, 5);
  trigger(MPM_RQ_DRAW, 5);
  trigger(0x8001, 7);   // other codes are dropped
  trigger(MPM_RQ_DRAW, 9);
  mpm_main_take_msgs();
  // The trigger of the view queued first, then 5 once and 9.
  EXPECT_EQ(g_nrst, (std::vector<uint8_t>{id, 5, 9}));
  g_nrst.clear();
  mpm_main_take_msgs();
  EXPECT_TRUE(g_nrst.empty()) << "empty queue";
  kf::set_caller(MPM_TSK_CTRL);
}

TEST_F(MpmDraw, ProjectionSizeOfADrawing) {
  const struct {
    uint8_t slot;
    uint16_t w, h;
    uint8_t orient, ptr_active, pan;
    int16_t pw, ph;
  } rows[] = {
      {1, 200, 100, 0, 0, 0, 260, 160},   // display + 60
      {1, 201, 101, 0, 0, 0, 260, 160},   // rounded down to even
      {1, 200, 100, 3, 0, 0, 320, 220},   // rotated, pointer inactive: + 120
      {1, 200, 100, 3, 1, 0, 260, 160},   // pointer active: + 60
      {1, 200, 100, 0, 0, 1, 400, 200},   // pan mode: twice the display
      {1, 480, 400, 0, 0, 0, 512, 434},   // within the slot
      {0, 1024, 686, 3, 0, 0, 1144, 806},
  };
  for (const auto& r : rows) {
    const uint8_t id = enabled_view(r.slot, r.w, r.h);
    mpm_view* v = view(id);
    v->orient = r.orient;
    v->ptr_active = r.ptr_active;
    v->pan_mode = r.pan;
    v->redraw_state = 2;
    draw_as_main();
    EXPECT_EQ(v->prj_w, r.pw) << r.w << "x" << r.h << " orient " << int(r.orient);
    EXPECT_EQ(v->prj_h, r.ph) << r.w << "x" << r.h << " orient " << int(r.orient);
    EXPECT_EQ(rqst(MPM_RQ_CLOSE, {id}).result, 0);
  }
}

TEST_F(MpmDraw, WithoutAFixTheViewShowsNoGpsPosition) {
  const uint8_t id = enabled_view(1, 200, 100);
  draw_as_main();
  mpm_view* v = view(id);
  memset(mpm_rgn, 0x55, 200 * 100);
  EXPECT_EQ(update(id), 1) << "a new drawing is composed";
  const auto rows = rows_of(v, 12);
  ASSERT_GE(rows.first, 0) << "the text in colour 12";
  EXPECT_LE(rows.second, 50 + 9) << "baseline 9 pixels below the centre";
  EXPECT_GE(rows.second, 50 + 9 - 2);
  EXPECT_EQ(rows_of(v, 0x55).first, -1) << "the whole view is composed";
  EXPECT_EQ(update(id), 0) << "nothing new to compose";

  // The traffic and lightning pages show no message.
  for (int page = 0; page < 2; ++page) {
    (page ? v->lightning_page : v->trfc_page) = 1;
    v->new_drawing = 1;
    memset(mpm_rgn, 0x55, 200 * 100);
    EXPECT_EQ(update(id), 1);
    EXPECT_EQ(rows_of(v, 12).first, -1) << page;
    v->trfc_page = v->lightning_page = 0;
  }
}

TEST_F(MpmDraw, ACompositionThatCannotRunKeepsTheClientsPicture) {
  const uint8_t id = enabled_view(1, 200, 100);
  draw_as_main();
  mpm_view* v = view(id);
  memset(mpm_rgn, 0x55, 200 * 100);
  const std::vector<uint8_t> before = region(v);

  // The drawing task holds the picture lock: nothing composed, mark 0.
  kf::smphr_hold(36, MPM_TSK_MAIN);
  EXPECT_EQ(update(id), 0);
  EXPECT_EQ(region(v), before);
  kf::smphr_hold(36, -1);

  // A pointer beyond the slot picture's horizontal edge.
  v->new_drawing = 1;
  v->ptr_active = 1;
  v->pan_x = static_cast<int16_t>(v->prj_w - v->dsp_w);
  EXPECT_EQ(update(id), 0);
  EXPECT_EQ(region(v), before);
  v->pan_x = -1;
  v->new_drawing = 1;
  EXPECT_EQ(update(id), 0);
  EXPECT_EQ(region(v), before);

  // Not drawn: the slot may hold another view's picture.
  v->ptr_active = 0;
  v->drawn = 0;
  mpm_compose_view(v);
  EXPECT_EQ(v->out_ctx.dirty, 0);
  EXPECT_EQ(region(v), before);
  EXPECT_EQ(kf::smphr_holder(36), -1);

  v->drawn = 1;
  mpm_compose_view(v);
  EXPECT_EQ(v->out_ctx.dirty, 1);
  EXPECT_NE(region(v), before);
}

TEST_F(MpmDraw, TheDrawingHoldsBothLocksOfItsSlot) {
  const uint8_t id = enabled_view(0, 300, 200);
  const size_t at = kf::smphr_reserves().size();
  draw_as_main();
  std::vector<uint32_t> taken;
  for (size_t i = at; i < kf::smphr_reserves().size(); ++i)
    if (kf::smphr_reserves()[i].n == 35 || kf::smphr_reserves()[i].n == 37) {
      taken.push_back(kf::smphr_reserves()[i].n);
      EXPECT_EQ(kf::smphr_reserves()[i].timeout, 60000);
    }
  EXPECT_EQ(taken, (std::vector<uint32_t>{35, 37})) << "picture lock first";
  EXPECT_EQ(kf::smphr_holder(35), -1);
  EXPECT_EQ(kf::smphr_holder(37), -1);
  EXPECT_EQ(view(id)->new_drawing, 1);

  // A busy slot lock: the request stays pending and the picture lock is given back.
  view(id)->redraw_state = 2;
  view(id)->drawn = 0;
  kf::smphr_hold(37, MPM_TSK_CTRL);
  draw_as_main();
  kf::smphr_hold(37, -1);
  EXPECT_EQ(view(id)->redraw_state, 2);
  EXPECT_EQ(view(id)->drawn, 0);
  EXPECT_EQ(kf::smphr_holder(35), -1);
}

// With the pointer active the shown part follows the pointer: it moves by as little as keeps
// the pointer inside its margins (left 10, top 8, right 12, bottom 6 here), keeps its place on the
// display when the display origin moved, and a pointer pushed past the slot picture's side ends
// the composition with nothing drawn.
TEST_F(MpmDraw, TheShownPartKeepsThePointerInsideItsMargins) {
  const uint8_t id = enabled_view(1, 200, 100);
  mpm_view* v = view(id);
  v->ptr_active = 1;
  v->ptr_lat = 0x1BBBBBBB;
  v->ptr_lon = static_cast<int32_t>(0xBC71C71D);
  v->redraw_state = 2;
  draw_as_main();
  ASSERT_EQ(v->drawn, 1);
  ASSERT_EQ(v->prj_w, 260);
  ASSERT_EQ(v->prj_h, 160);
  const int16_t px = v->ptr_sx, py = v->ptr_sy;   // the picture's middle
  ASSERT_EQ(v->pan_x, px - 100);
  ASSERT_EQ(v->pan_y, py - 50);
  const int16_t margins[4] = {10, 8, 12, 6};
  struct row {
    const char* what;
    int16_t dx, dy;            // the pointer's move from the middle
    int16_t org_dx, org_dy;    // the display origin's move since the last composition
    int16_t pan_x, pan_y;      // the pan offset of the composition, relative to the start
    uint8_t composed;
  } rows[] = {
      {"inside its margins", 30, -20, 0, 0, 0, 0, 1},
      {"near the left edge", -95, 0, 0, 0, -95 - 10 + 100, 0, 1},
      {"near the right edge", 95, 0, 0, 0, 95 + 12 - 100, 0, 1},
      {"near the top", 0, -47, 0, 0, 0, -47 - 8 + 50, 1},
      {"near the bottom", 0, 47, 0, 0, 0, 47 + 6 - 50, 1},
      {"the display origin moved", 0, 0, 7, 3, 7, 3, 1},
      {"the top edge of the picture", 0, int16_t(-py), 0, 0, 0, int16_t(-(py - 50)), 1},   // pan y limited to 0
      {"past the picture's right side", 125, 0, 0, 0, 125 + 12 - 100, 0, 0},
  };
  for (const row& r : rows) {
    v->pan_x = static_cast<int16_t>(px - 100);
    v->pan_y = static_cast<int16_t>(py - 50);
    memcpy(v->ptr_margin, margins, sizeof margins);
    v->ptr_sx = static_cast<int16_t>(px + r.dx);
    v->ptr_sy = static_cast<int16_t>(py + r.dy);
    v->last_dsp_x = static_cast<int16_t>(v->dsp_x - r.org_dx);
    v->last_dsp_y = static_cast<int16_t>(v->dsp_y - r.org_dy);
    v->new_drawing = 1;
    EXPECT_EQ(update(id), r.composed) << r.what;
    EXPECT_EQ(v->pan_x - (px - 100), r.pan_x) << r.what;
    EXPECT_EQ(v->pan_y - (py - 50), r.pan_y) << r.what;
    if (r.composed) {
      EXPECT_EQ(v->last_dsp_x, v->dsp_x) << r.what;
      EXPECT_EQ(v->last_dsp_y, v->dsp_y) << r.what;
    }
    EXPECT_EQ(kf::smphr_holder(36), -1) << r.what;
  }
}

// The weather highlight is drawn only while the drawing task does not hold the slot's lock; a
// highlight other than a flight restriction's marks the pointer as moved.
TEST_F(MpmDraw, TheWeatherHighlightWaitsForNoLock) {
  const uint8_t id = enabled_view(1, 200, 100);
  draw_as_main();
  mpm_view* v = view(id);
  struct row {
    uint8_t kind;
    bool slot_busy;
    uint8_t ptr_moved;
  } rows[] = {{4, true, 0}, {4, false, 8}, {3, false, 0}, {0, false, 0}};
  for (const row& r : rows) {
    v->wx_hl_kind = r.kind;
    v->ptr_moved = 0;
    if (r.slot_busy) kf::smphr_hold(38, MPM_TSK_MAIN);
    v->new_drawing = 1;
    EXPECT_EQ(update(id), 1) << "composed under a busy slot lock too";
    kf::smphr_hold(38, -1);
    EXPECT_EQ(v->ptr_moved, r.ptr_moved) << +r.kind << " busy " << r.slot_busy;
    EXPECT_EQ(kf::smphr_holder(38), -1);
  }
  v->wx_hl_kind = 0;
}

}  // namespace

// Without a fix the present position is the stored one (here the default, 39 N 95 W): the drawing
// is centred on it, and the pointer, inactive, follows it; a map centred on a waypoint shows its
// surroundings all the same.
TEST_F(MpmDraw, WithoutAFixTheDrawingIsCentredOnTheStoredPosition) {
  ASSERT_LT(pvt_intf_get_fix(), 2);
  double stored[2] = {0, 0};
  pvt_intf_get_posn(0, stored);
  const double to_scir = 2147483648.0 / M_PI;
  const uint8_t id = enabled_view(1, 200, 100);
  mpm_view* v = view(id);
  draw_as_main();
  EXPECT_NEAR(v->prj.ctr_lat, stored[0] * to_scir, 2.0);
  EXPECT_NEAR(v->prj.ctr_lon, stored[1] * to_scir, 2.0);
  EXPECT_NEAR(v->ptr_lat, stored[0] * to_scir, 2.0);
  EXPECT_NEAR(v->ptr_lon, stored[1] * to_scir, 2.0);

  // With the pointer active the drawing is centred on the pointer instead.
  const int32_t lat = static_cast<int32_t>(0.70 * to_scir), lon = static_cast<int32_t>(-1.60 * to_scir);
  v->ptr_active = 1;
  v->ptr_lat = lat;
  v->ptr_lon = lon;
  v->redraw_state = 2;
  draw_as_main();
  EXPECT_EQ(+v->prj.ctr_lat, lat);
  EXPECT_EQ(+v->prj.ctr_lon, lon);
}
