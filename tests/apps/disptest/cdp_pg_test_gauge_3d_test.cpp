// The 3D GAUGES page on the kernel test double: its layout and bindings, the knob that moves v
// and t, the keys it leaves alone, and its drawing: the grey clear, then the heading and the
// gauges that their flag bytes show.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "disptest_fixture.h"
#include "gdi_call_record.h"
#include "disptest_pages.h"

namespace {

using disptest_test::TestCodeApp;

enum : uint16_t { KEY_KNOB = 60 };
enum : uint32_t { ROW_G3D = 0 };

class Gauge3dPage : public TestCodeApp {
 protected:
  void open_page() {
    start();
    inner(static_cast<int8_t>(ROW_G3D) - static_cast<int8_t>(TST_ROW_PICTURE_VIEWER));
    ASSERT_EQ(top_row(), static_cast<int32_t>(ROW_G3D));
  }
  static tst_gauge3d_page_data* data() { return static_cast<tst_gauge3d_page_data*>(ctx()->top->data); }
  // The drawing calls of one periodic update.
  static size_t calls_of_update() {
    kf::clear_gdi_calls();
    update();
    return kf::gdi_calls().size();
  }
};

TEST_F(Gauge3dPage, OpensWithItsGaugesBoundToTheValuePairAndTime) {
  open_page();
  tst_gauge3d_page_data* d = data();
  EXPECT_STREQ(d->heading, "CDP GAUGE 3D TEST PAGE");
  for (uint8_t f : d->flags) EXPECT_EQ(f, 3);
  EXPECT_EQ(d->v, 0.0f);
  EXPECT_EQ(d->t, 0u);
  // Twenty gauges run through their field handlers; the two value boxes are drawn by the page.
  ASSERT_EQ(d->list.n, 20u);
  for (uint32_t i = 0; i < d->list.n; ++i) {
    EXPECT_GE(d->list.e[i].flag, 1);
    EXPECT_LE(d->list.e[i].flag, 22);
    EXPECT_NE(d->list.e[i].flag, 7);
    EXPECT_NE(d->list.e[i].flag, 8);
  }
  EXPECT_EQ(d->dial[0].pos, &d->pair.pos);
  EXPECT_EQ(d->lin[1].pos[0], &d->pair.pos);
  EXPECT_EQ(d->box[5].src[0], &d->pair);
  EXPECT_EQ(d->tbox[0].vals[0], &d->t);
  EXPECT_EQ(d->vbox[0].ndls[0].value, &d->vbox[0].value);
  EXPECT_EQ(d->dial[0].x, 10.0f);
  EXPECT_EQ(d->box[0].y, 425.0f);
  EXPECT_EQ(d->scale[1].y, 550.0f);
  // The linear pair's mark counts: the last slot in use on the first, past it on the second.
  EXPECT_EQ(d->lin[0].mark_cnt, 49);
  EXPECT_EQ(d->lin[1].mark_cnt, 50);
  EXPECT_EQ(cdp_gauge_lin_next_slot(&d->lin[0]), -1);
  EXPECT_EQ(cdp_gauge_lin_next_slot(&d->lin[1]), -1);
  EXPECT_STREQ(d->box[0].titles[0].text, "LBL");
  EXPECT_EQ(d->box[0].titles[0].x, 20.0f);
  EXPECT_EQ(d->box[4].title_clr_mode, 2);
  EXPECT_EQ(d->box[5].lbl_clr_mode, 1);
}

TEST_F(Gauge3dPage, KnobMovesEveryBoundValueAndOtherKeysDoNothing) {
  open_page();
  tst_gauge3d_page_data* d = data();
  const struct {
    uint16_t key;
    int8_t steps;
    float v;
    uint32_t t;
  } rows[] = {
      {KEY_KNOB, 3, 3, 3000}, {TST_KEY_ENT, 1, 3, 3000}, {TST_KEY_FMS_OUTER, -2, 3, 3000},
      {KEY_KNOB, -4, -1, 0},  {KEY_KNOB, 1, 0, 0},       {KEY_KNOB, 1, 1, 1000},
  };
  for (const auto& r : rows) {
    turn(r.key, r.steps);
    update();
    SCOPED_TRACE(testing::Message() << "key " << r.key << " steps " << int(r.steps));
    EXPECT_EQ(d->v, r.v);
    EXPECT_EQ(d->pair.pos, r.v);
    EXPECT_EQ(d->pair.reading, r.v);
    EXPECT_EQ(d->vbox[0].value, r.v);
    EXPECT_EQ(d->vbox[1].value, r.v);
    EXPECT_EQ(d->t, r.t);
  }
  EXPECT_EQ(top_row(), static_cast<int32_t>(ROW_G3D));
}

TEST(Gauge3dTime, WholeSecondsOfPositiveValuesInMilliseconds) {
  const struct {
    float v;
    uint32_t t;
  } rows[] = {
      {2.9f, 2000}, {-1, 0}, {0, 0}, {0.5f, 0}, {1, 1000}, {-0.5f, 0}, {4294967.0f, 4294967000u}, {1e10f, UINT32_MAX},
      {std::numeric_limits<float>::infinity(), UINT32_MAX}, {std::nanf(""), 0},
  };
  for (const auto& r : rows) EXPECT_EQ(cdp_pg_test_gauge_3d_time(r.v), r.t) << r.v;
}

TEST_F(Gauge3dPage, DrawClearsGreyThenDrawsTheShownEntries) {
  open_page();
  const size_t all = calls_of_update();
  EXPECT_EQ(kf::gdi_count("clear_color"), 1u);
  bool cleared = false;
  for (const kf::gdi_call& c : kf::gdi_calls())
    if (c.name == "clear" && !c.args.empty() && c.args[0] == 0x4100) cleared = true;
  EXPECT_TRUE(cleared);
  // Hiding an entry, a gauge of the list or a value box, draws less; hiding all leaves the clear.
  tst_gauge3d_page_data* d = data();
  for (uint32_t n : {0u, 1u, 7u, 9u, 22u}) {
    d->flags[n] = 1;
    EXPECT_LT(calls_of_update(), all) << "entry " << n;
    d->flags[n] = 3;
  }
  memset(d->flags, 0, sizeof d->flags);
  const size_t none = calls_of_update();
  EXPECT_LT(none, all);
  EXPECT_EQ(kf::gdi_count("clear_color"), 1u);
}

// One update's drawing calls at v = 50, written to ORL_TST_CALLS_DIR/test_gauge_3d.calls when
// that is set, for the picture test to replay.
TEST_F(Gauge3dPage, RecordsTheDrawingAtFifty) {
  open_page();
  turn(KEY_KNOB, 50);
  update();
  ASSERT_EQ(data()->v, 50.0f);
  ASSERT_GT(calls_of_update(), 100u);
  if (const char* dir = std::getenv("ORL_TST_CALLS_DIR")) {
    ASSERT_TRUE(write_gdi_calls(std::string(dir) + "/test_gauge_3d.calls"));
  }
}

}  // namespace
