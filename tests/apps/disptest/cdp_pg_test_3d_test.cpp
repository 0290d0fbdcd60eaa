// The 3D TEST page on the kernel test double: the test value keys, the tick ring, the bindings
// that FMS PRESS clears and restores, the status groups, the pointer styles and the trend lines
// that ENT writes to the card.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "disptest_fixture.h"
#include "gdi_call_record.h"
#include "disptest_pages.h"
#include "cdp_fld_utl.h"
#include "ectm_wrtr.h"

namespace {

using disptest_test::TestCodeApp;

enum : uint32_t { ROW_3D = 4 };
enum : uint16_t {
  K_DRCT = 28, K_PROC = 31, K_CLR = 32, K_ENT = 33, K_VLOC = 34, K_HDG = 35, K_COM = 37, K_CRS = 38, K_FMS = 40, K_JOY_NE = 48,
  K_INNER = 56, K_OUTER = 57, K_MIN = 66, K_MAX = 67,
};
constexpr float INVALID = 9.9e24f;

class Test3dPage : public TestCodeApp {
 protected:
  void open_page() {
    start();
    inner(static_cast<int8_t>(ROW_3D) - static_cast<int8_t>(TST_ROW_PICTURE_VIEWER));
    ASSERT_EQ(top_row(), static_cast<int32_t>(ROW_3D));
  }
  static tst_3d_page_data* data() { return static_cast<tst_3d_page_data*>(ctx()->top->data); }
  static void key(uint16_t code, int8_t steps = 1) {
    turn(code, steps);
    update();
  }
  // Whether every value pointer of the gauges is bound to V (true) or none is (false); -1 mixed.
  static int bound() {
    tst_3d_page_data* d = data();
    const float* v = &d->v;
    int on = 0, off = 0;
    auto see = [&](const void* p) { (p == v || p == &d->vsrc) ? ++on : p == nullptr ? ++off : (on = off = 1000); };
    for (const cdp_gauge_dial* g : {&d->arc, &d->xarc.dial}) see(g->pos), see(g->reading), see(g->rdout.value);
    for (const cdp_gauge_lin& g : d->bars) {
      for (uint32_t i = 0; i < g.ptr_cnt; ++i) see(g.pos[i]), see(g.reading[i]);
      for (uint32_t i = 0; i < g.rdout_cnt; ++i) see(g.rdouts[i].value);
    }
    for (const cdp_gauge_bar& g : d->vbars)
      for (uint32_t i = 0; i < g.col_cnt; ++i) see(g.sides[i].pos), see(g.sides[i].rdout.value);
    for (const cdp_gauge_tri& g : d->digs)
      for (uint32_t i = 0; i < g.rdout_cnt; ++i) see(g.rdouts[i].value), see(g.src[i]);
    for (const cdp_gauge_multi* g : {&d->graph, &d->xgraph.bars})
      for (uint32_t i = 0; i < g->bar_cnt; ++i) see(g->pos[i]), see(g->rdouts[i].value);
    if (on && !off && on < 1000) return 1;
    if (off && !on) return 0;
    return -1;
  }
};

TEST_F(Test3dPage, OpensWithItsValuesAndEveryGaugeOnV) {
  open_page();
  tst_3d_page_data* d = data();
  EXPECT_STREQ(d->title, "CDP 3D TEST PAGE");
  for (uint8_t f : d->flags) EXPECT_EQ(f, 3);
  EXPECT_EQ(d->v, 50.0f);
  EXPECT_EQ(d->peak, 50.0f);
  EXPECT_EQ(d->second, 50.0f);
  EXPECT_EQ(d->list.n, 21u);
  EXPECT_EQ(bound(), 1);
  EXPECT_EQ(d->bars[2].ptr_cnt, 3);
  // The full ring: one tick every 18 degrees below 360 and one at 360.
  EXPECT_EQ(d->tick_cnt, 2 * 21);
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(Test3dPage, TestValueKeys) {
  open_page();
  tst_3d_page_data* d = data();
  const struct {
    uint16_t key;
    int8_t steps;
    float v, peak, second;
  } rows[] = {
      {K_DRCT, 1, INVALID, INVALID, INVALID}, {K_DRCT, 1, 50, 50, 50}, {K_OUTER, 3, 53, 53, 50},
      {K_OUTER, -5, 48, 53, 50},              {K_OUTER, 1, 49, 53, 50}, {K_DRCT, 1, INVALID, INVALID, INVALID},
  };
  for (const auto& r : rows) {
    key(r.key, r.steps);
    SCOPED_TRACE(testing::Message() << "key " << r.key << " steps " << int(r.steps));
    EXPECT_EQ(d->v, r.v);
    EXPECT_EQ(d->peak, r.peak);
    EXPECT_EQ(d->second, r.second);
    EXPECT_EQ(d->vsrc.pos, r.v);
    EXPECT_EQ(top_row(), static_cast<int32_t>(ROW_3D));
  }
}

TEST_F(Test3dPage, TickRingFollowsMinMaxAndTheJoystick) {
  open_page();
  tst_3d_page_data* d = data();
  key(K_MAX, -90);   // 0 to 270: every 13.5 degrees, 20 below the end and the end
  EXPECT_EQ(d->tick_cnt, 2 * 21);
  key(K_MIN, 127);
  key(K_MIN, 127);   // Min 254
  key(K_MIN, 20);    // Min 274, above Max: the last tick only
  EXPECT_EQ(d->min, 274.0f);
  EXPECT_EQ(d->tick_cnt, 2);
  const float r = d->radius + 100, a = 270.0f * 3.14159265f / 180;
  EXPECT_NEAR(d->tick_v[0], 512 + 272 + r * std::cos(a), 1e-3);
  EXPECT_NEAR(d->tick_v[1], 384 - 28 + r * std::sin(a), 1e-3);
  key(K_JOY_NE, 2);
  EXPECT_EQ(d->cx, 516.0f);
  EXPECT_EQ(d->cy, 380.0f);
  EXPECT_NEAR(d->tick_v[0], 516 + 272 + r * std::cos(a), 1e-3);
}

TEST_F(Test3dPage, FmsPressClearsAndRestoresEveryBinding) {
  open_page();
  key(K_FMS);
  EXPECT_EQ(bound(), 0);
  key(K_FMS);
  EXPECT_EQ(bound(), 1);
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(Test3dPage, StatusGroupsAndPointerStyles) {
  open_page();
  tst_3d_page_data* d = data();
  auto all = [&](uint8_t want) {
    const uint8_t* bytes[] = {&d->arc.hide_ticks, &d->arc.rdout_clr_mode, &d->xarc.hide_bg, &d->bars[2].hide_lbls,
                              &d->bars[5].hide_bands, &d->vbars[1].title_opt, &d->graph.title_clr_mode,
                              &d->xgraph.hide_marks, &d->digs[1].rdout_clr_mode};
    for (const uint8_t* b : bytes)
      if (*b != want) return false;
    return true;
  };
  key(K_HDG);
  EXPECT_TRUE(all(2));
  key(K_COM);
  EXPECT_TRUE(all(0)) << "the first byte of Arc 1 was set: COM PRESS clears";
  key(K_COM);
  EXPECT_TRUE(all(1));
  key(K_COM);
  key(K_VLOC);
  EXPECT_EQ(d->arc.hide_ndl, 1);
  EXPECT_EQ(d->xarc.hide_dial, 1);
  EXPECT_EQ(d->bars[2].hide_ptrs, 1);
  EXPECT_EQ(d->digs[1].lbl_clr_mode, 0) << "Dig 2's group is left out";
  key(K_VLOC);
  EXPECT_TRUE(all(0));
  // ENT and CLR set the style of the six pointers of Bar 1, Bar 2, Bar 4 and Bar 5 only.
  const int32_t bar3 = d->bars[2].ptrs[0].shape;
  for (const auto& [k, want] : {std::pair<uint16_t, int32_t>{K_ENT, 0}, {K_CLR, 2}}) {
    key(k);
    for (uint32_t b : {0u, 1u, 3u, 4u}) EXPECT_EQ(d->bars[b].ptrs[0].shape, want) << b;
    EXPECT_EQ(d->bars[1].ptrs[1].shape, want);
    EXPECT_EQ(d->bars[4].ptrs[1].shape, want);
    EXPECT_EQ(d->bars[2].ptrs[0].shape, bar3);
  }
  // CRS PRESS sets the three times and clears them again.
  key(K_CRS);
  EXPECT_EQ(d->times[0].value, 359940);
  EXPECT_EQ(d->times[2].value, 3599999);
  key(K_CRS);
  EXPECT_EQ(d->times[1].value, 0);
}

TEST_F(Test3dPage, EntAppendsFiveTrendLines) {
  ASSERT_TRUE(mkdir(kf::host_path("/mnt").c_str(), 0755) == 0 || errno == EEXIST);
  ASSERT_TRUE(mkdir(kf::host_path("/mnt/card0").c_str(), 0755) == 0 || errno == EEXIST);
  ASSERT_TRUE(mkdir(kf::host_path(ECTM_DIR_PATH).c_str(), 0755) == 0 || errno == EEXIST);
  open_page();
  key(K_ENT);
  std::ifstream f(kf::host_path(ECTM_FILE_PATH), std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  const std::string text = s.str();
  ASSERT_EQ(text.size(), 5u * ECTM_LINE_SIZE);
  for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(text.substr(i * ECTM_LINE_SIZE + ECTM_LINE_SIZE - 2, 2), "\r\n") << i;
  // Row 1's serial 123 in its six columns; row 3's 1234567 does not fit them and fills with '#'.
  EXPECT_NE(text.substr(0, ECTM_LINE_SIZE).find("000123"), std::string::npos) << text.substr(0, ECTM_LINE_SIZE);
  EXPECT_NE(text.substr(2 * ECTM_LINE_SIZE, ECTM_LINE_SIZE).find("######"), std::string::npos)
      << text.substr(2 * ECTM_LINE_SIZE, ECTM_LINE_SIZE);
  EXPECT_EQ(data()->bars[0].ptrs[0].shape, 0);
  // A copy for the outside check that reads the lines back (check_trend_lines.py).
  if (const char* out = std::getenv("ORL_TST_TREND_OUT")) {
    std::ofstream copy(out, std::ios::binary);
    copy << text;
    ASSERT_TRUE(copy.good());
  }
}

TEST_F(Test3dPage, RegistersItsFiveFieldsWithTheirStates) {
  open_page();
  tst_3d_page_data* d = data();
  cdp_page_inst* p = ctx()->top;
  ASSERT_EQ(p->fld_cnt, 5);
  const struct {
    uint32_t type;
    int16_t x, y;
    const void* state;
  } want[] = {{0x08, 800, 256, &d->r0}, {0x16, 800, 286, &d->r1}, {0x16, 800, 286, &d->r2},
              {0x1A, 800, 326, &d->r3}, {0x1A, 800, 356, &d->r4}};
  for (uint32_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    uint32_t type = 0;
    memcpy(&type, p->fld_desc[i], sizeof type);
    EXPECT_EQ(type, want[i].type);
    const uint32_t* pos = nullptr;
    ASSERT_TRUE(cdp_fld_utl_next_desc(p->fld_desc[i], &pos, nullptr));
    EXPECT_EQ(cdp_fld_pos_x(pos), want[i].x);
    EXPECT_EQ(cdp_fld_pos_y(pos), want[i].y);
    EXPECT_EQ(p->fld_state[i], want[i].state);
  }
  EXPECT_FALSE(cdp_fld_utl_next_desc(p->fld_desc[5], nullptr, nullptr)) << "the list ends after R4";
  EXPECT_EQ(p->fld_sel, CDP_FLD_NONE);
  // R1's header: text colour red, box colour 0, size 15, font 4.
  cdp_fld_val_bar_desc bar;
  memcpy(&bar, p->fld_desc[1], sizeof bar);
  EXPECT_EQ(bar.fg, 0xFFFF0000u);
  EXPECT_EQ(bar.size, 15.0f);
  EXPECT_EQ(bar.font, 4u);
  char text[CDP_FLD_SEL_TXT_SIZE];
  const char* names[] = {"FIRST", "SECOND", "THIRD", "FOURTH", ""};
  for (int32_t i = 0; i < 5; ++i) {
    d->r0.item(ctx(), i, text);
    EXPECT_STREQ(text, names[i]);
  }
  EXPECT_EQ(d->r0.count, 4);
  EXPECT_EQ(d->r1.min, -28.0f);
  EXPECT_EQ(d->r1.max, 12.0f);
  EXPECT_STREQ(d->r1.suffix, "%");
  EXPECT_TRUE(std::isinf(d->r2.value));
  EXPECT_EQ(d->r3.kind, 3);
  EXPECT_EQ(d->r4.kind, 2);
  EXPECT_STREQ(d->r4.suffix, " TEST");
  // The value bar whose value is not finite is refused and draws nothing; the others draw.
  cdp_msg m;
  memset(&m, 0, sizeof m);
  m.op = CDP_OP_UPDATE;
  cdp_page_inst* was = ctx()->cur;
  ctx()->cur = p;
  for (uint32_t i = 0; i < 5; ++i) {
    const uint32_t* pos = nullptr;
    ASSERT_TRUE(cdp_fld_utl_next_desc(p->fld_desc[i], &pos, nullptr));
    uint32_t type = 0;
    memcpy(&type, p->fld_desc[i], sizeof type);
    kf::clear_gdi_calls();
    const uint32_t r = cdp_fld_type_get(type)->handler(ctx(), p->fld_desc[i], pos, p->fld_state[i], &m);
    EXPECT_EQ(kf::gdi_calls().empty(), i == 2) << i;
    EXPECT_EQ(r == 0, i == 2) << i;
  }
  ctx()->cur = was;
}

TEST_F(Test3dPage, TheCursorTakesTheFieldsAndTheInnerKnobChangesThem) {
  open_page();
  tst_3d_page_data* d = data();
  cdp_page_inst* p = ctx()->top;
  key(K_FMS);   // clears the bindings, and puts the cursor on the first field
  ASSERT_EQ(p->fld_sel, 0);
  key(K_INNER, 2);
  EXPECT_EQ(d->r0.index, 2);
  key(K_INNER, 5);
  EXPECT_EQ(d->r0.index, 3) << "the selector stops at its last item";
  // The outer knob changes V and, with a field under the cursor, also steps the cursor.
  key(K_OUTER, 1);
  EXPECT_EQ(d->v, 51.0f);
  EXPECT_EQ(d->peak, 51.0f);
  ASSERT_EQ(p->fld_sel, 1);
  key(K_INNER, 3);
  EXPECT_EQ(d->r1.value, 1.5f);
  key(K_INNER, 127);
  EXPECT_EQ(d->r1.value, 12.0f) << "the bar stops at its maximum";
  key(K_OUTER, 2);
  ASSERT_EQ(p->fld_sel, 3);
  key(K_INNER, 1);
  EXPECT_EQ(d->r3.value, 0.25f);
  EXPECT_EQ(top_row(), static_cast<int32_t>(ROW_3D));
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(Test3dPage, ProcFlipsR3AndR1AndEntInvalidatesTheNumbers) {
  open_page();
  tst_3d_page_data* d = data();
  key(K_PROC);
  EXPECT_EQ(d->r3.wrap, 0);
  EXPECT_EQ(d->r3.magnitude, 0);
  EXPECT_EQ(d->r3.kind, 3);
  EXPECT_EQ(d->r1.value, INVALID);
  // The measure message left R1's box in the context (R2, not finite, is refused before it).
  const float* box = ctx()->fld_txt_box;
  EXPECT_EQ(box[0], 799.5f);
  EXPECT_EQ(box[1], 879.5f);
  EXPECT_EQ(box[2], 285.5f);
  EXPECT_EQ(box[3], 305.5f);
  key(K_PROC);
  EXPECT_EQ(d->r3.wrap, 1);
  EXPECT_EQ(d->r3.magnitude, 1);
  EXPECT_EQ(d->r1.value, 0.0f);
  key(K_ENT);
  EXPECT_EQ(d->r3.value, INVALID);
  EXPECT_EQ(d->r4.value, INVALID);
  EXPECT_EQ(d->r1.value, 0.0f);
  EXPECT_TRUE(kf::kills().empty());
}

// One update's drawing calls after open, written to ORL_TST_CALLS_DIR/test_3d.calls when that is
// set, for the picture test to replay.
// Bars 1 and 7 read their four-row value-to-place tables; the other bars keep the straight line.
TEST_F(Test3dPage, BarsOneAndSevenPlaceValuesByTheirFourRowTables) {
  open_page();
  const cdp_gauge_lin* b = data()->bars;
  EXPECT_EQ(b[0].geom.tbl_n, 4);
  EXPECT_EQ(b[6].geom.tbl_n, 4);
  const struct {
    int bar;
    float value, place;
  } rows[] = {{0, 0, 0},  {0, 20, 13.5f}, {0, 40, 27}, {0, 50, 67.5f}, {0, 60, 108}, {0, 100, 135}, {0, 120, 135},
              {6, 100, 0}, {6, 60, 27}, {6, 40, 108}, {6, 0, 135}, {6, -5, 135}, {1, 40, 54}, {3, 40, 54}};
  for (const auto& r : rows)
    EXPECT_FLOAT_EQ(cdp_gauge_lin_pos(&b[r.bar], r.value), r.place) << "bar " << r.bar + 1 << " at " << r.value;
}

TEST_F(Test3dPage, RecordsTheDrawingAfterOpen) {
  open_page();
  kf::clear_gdi_calls();
  update();
  ASSERT_GT(kf::gdi_calls().size(), 100u);
  if (const char* dir = std::getenv("ORL_TST_CALLS_DIR")) {
    ASSERT_TRUE(write_gdi_calls(std::string(dir) + "/test_3d.calls"));
  }
}

}  // namespace
