// The 3D field test pages on the kernel test double: their own kernel window, the list's flag
// bytes that the temperature tests turn, the airspeed and altitude that move on each update,
// the extra draw of test 150, and the airframe configuration that the page's copy tests point
// elsewhere and the close points back.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cdp_pg_test_3d_flds.h"
#include "../../display/gauge/gauge_test_util.h"
#include "disptest_fixture.h"
#include "gdi_call_record.h"
#include "disptest_pages.h"
#include "iop_arfrm_cnfg.h"

namespace {

using disptest_test::TestCodeApp;

// Rows are compared with top_row(). ROW_FLDS_2 is not a 3D page: it is where the close test
// expects to land after test 998.
enum : uint32_t { ROW_3D_FLDS = 42, ROW_3D_POPUP = 43, ROW_FLDS_2 = 47 };
// The digit softkeys are 0 to 9, so 10 is the key after them, and it runs the number typed.
enum : uint8_t { CMD_DONE = 10 };

// Opens a 3D page on the test double, types test numbers on its softkeys and reads the results
// straight from the page's data. A 3D page must be on top before data() is called, because the
// cast takes whatever page is there.
class Flds3dPage : public TestCodeApp {
 protected:
  // The register is set first and the cache loaded from it before the application starts, because
  // the page's open reads the configuration: with vs_range 1 the vertical speed scale comes up as
  // variant 1. The update after open() lets the page draw before its records are read.
  void open_page(uint32_t row = ROW_3D_FLDS, uint8_t vs_range = 0) {
    kf::reg_set(6057, {vs_range});   // the airframe's vertical speed scale
    iop_arfrm_cnfg_load_cache();
    start();
    open(row);
    update();
    ASSERT_EQ(top_row(), static_cast<int32_t>(row));
  }
  // Points into the top page, so a value needed after the page has been left must be copied out
  // first, as the close test does with the window handle.
  static tst_3df_page_data* data() { return static_cast<tst_3df_page_data*>(ctx()->top->data); }
  // Types the number one digit at a time and then DONE: 142 becomes keys 1, 4, 2 and 10. Running a
  // test brings an update with it, so a value that moves on updates has already moved once on
  // return; test 49 leaves the airspeed at 50.5, not 50.
  static void run_test(uint32_t n) {
    char digits[12];
    // Twelve bytes hold the longest uint32_t, ten digits, and its terminator.
    snprintf(digits, sizeof digits, "%u", n);
    for (const char* c = digits; *c; ++c) skey(static_cast<uint8_t>(*c - '0'));
    skey(CMD_DONE);
  }
  // One update's drawing calls after test n, kept for the picture replay when asked.
  void record_after_test(uint32_t n, const char* name) {
    open_page();
    run_test(n);
    // Cleared after the test has run, so that the log holds the calls of the one update that
    // follows and none from opening the page or typing the number.
    kf::clear_gdi_calls();
    update();
    ASSERT_GT(kf::gdi_calls().size(), 50u) << n;
    // Without the environment variable only the count of calls is checked and nothing is written.
    // With it, test 12 writes flds_3d_test12.calls into that directory.
    if (const char* dir = std::getenv("ORL_TST_CALLS_DIR")) {
      ASSERT_TRUE(write_gdi_calls(std::string(dir) + "/" + name + ".calls"));
    }
  }
};

// The four recordings show different embedded descriptors: 12 the tas, 31 the att, 46 the ias and
// 142 the clock, as the tables further down expect.
TEST_F(Flds3dPage, RecordsTheDrawingAfterTest12) { record_after_test(12, "flds_3d_test12"); }
TEST_F(Flds3dPage, RecordsTheDrawingAfterTest31) { record_after_test(31, "flds_3d_test31"); }
TEST_F(Flds3dPage, RecordsTheDrawingAfterTest46) { record_after_test(46, "flds_3d_test46"); }
TEST_F(Flds3dPage, RecordsTheDrawingAfterTest142) { record_after_test(142, "flds_3d_test142"); }

// The kernel window is 1024 by 768 for both rows, although the popup's page instance is only 150
// high; what differs is the surface that an update clears.
TEST_F(Flds3dPage, BothPagesDrawIntoAKernelWindowOfTheirOwn) {
  const struct {
    uint32_t row;
    int16_t h;
    uint8_t mode;
  } rows[] = {{ROW_3D_FLDS, 768, 3}, {ROW_3D_POPUP, 150, 2}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.row);
    // The fixture is set up once per test, so each further row needs the double reset and SetUp
    // called again. Page and window pointers from the row before must not be used after this,
    // which is why they are fetched inside the loop.
    kf::reset();
    SetUp();
    open_page(r.row);
    const tst_3df_page_data* d = data();
    const cdp_page_inst* p = ctx()->top;
    EXPECT_EQ(p->w, 1024);
    EXPECT_EQ(p->h, r.h);
    // Only the low two bits hold the mode compared here; other bits of wnd_mode are left out of
    // the check.
    EXPECT_EQ(p->wnd_mode & 3, r.mode);
    const kf::window& w = kf::wnd(d->wnd);
    EXPECT_TRUE(w.used);
    EXPECT_EQ(w.kind, 2);
    EXPECT_EQ(w.option, 1);
    EXPECT_EQ(w.ident, 43);
    EXPECT_EQ(w.w, 1024);
    EXPECT_EQ(w.h, 768);
    EXPECT_STREQ(d->title, "CDP 3D FIELDS TEST PAGE 1");
    EXPECT_EQ(d->list_cnt, static_cast<uint32_t>(TST_3DF_L_CNT)) << "every field of the list has its type";
    // Each update clears and draws into the page's surface and shows it: the popup's is the
    // page's own window, the full page's the display window.
    EXPECT_EQ(p->window, r.mode == 2 ? d->wnd : ctx()->cmp_wnd);
    kf::clear_gdi_calls();
    update();
    // Follows make_window_current through the log and notes which window was current at the first
    // clear. The value -1 stands for none yet, so a clear made with no current window leaves
    // cleared_in at -1 and fails the comparison with the page's window.
    int64_t cleared_in = -1, current = -1;
    for (const kf::gdi_call& c : kf::gdi_calls()) {
      if (c.name == "make_window_current" && !c.args.empty()) current = c.args[0];
      if (c.name == "clear" && cleared_in < 0) cleared_in = current;
    }
    EXPECT_EQ(cleared_in, p->window);
    EXPECT_EQ(kf::gdi_count("clear"), 1u);
    EXPECT_GE(kf::gdi_count("copy_buffers"), 1u);
    EXPECT_TRUE(kf::kills().empty());
  }
}

// The rows run in order on one page and their effects add up. The second 15 follows 17 and expects
// both flags at 3, which shows that 15 leaves the TAT flag alone, while 16 puts both back to 0.
// Test 1 changes neither.
TEST_F(Flds3dPage, TemperatureTestsTurnTheFirstTwoListFields) {
  open_page();
  tst_3df_page_data* d = data();
  const struct {
    uint32_t n;
    uint8_t oat, tat;
  } rows[] = {{1, 0, 0}, {15, 3, 0}, {16, 0, 0}, {17, 0, 3}, {15, 3, 3}, {16, 0, 0}};
  EXPECT_EQ(d->list_flags[TST_3DF_L_OAT], 0);
  EXPECT_EQ(d->list_flags[TST_3DF_L_TAT], 0);
  for (const auto& r : rows) {
    run_test(r.n);
    EXPECT_EQ(d->list_flags[TST_3DF_L_OAT], r.oat) << r.n;
    EXPECT_EQ(d->list_flags[TST_3DF_L_TAT], r.tat) << r.n;
    EXPECT_EQ(d->list_flags[TST_3DF_L_TITLE], 3) << r.n;
  }
}

// The air temperature (0x1E): the Part's 25-byte header fills this tree's 28-byte descriptor
// member by member (failure box x, y, width, height, text point, unit mode); tests 15 and 17
// show it valid as OAT and TAT, 16 makes it invalid, 28 an ISA deviation of 50 and 29 the same
// in Fahrenheit.
TEST_F(Flds3dPage, AirTemperatureTestsShowTheFieldOfTheirKind) {
  open_page();
  tst_3df_page_data* d = data();
  EXPECT_EQ(d->air.type, 0x1Eu);
  EXPECT_EQ(d->air.box_x, 300);
  EXPECT_EQ(d->air.box_y, 300);
  EXPECT_EQ(d->air.box_w, 80.0f);
  EXPECT_EQ(d->air.box_h, 24.0f);
  EXPECT_EQ(d->air_rec.celsius, 20.0f);
  // State carries from row to row. Test 16 changes only the validity and keeps 20 degrees, and
  // test 29 changes only the unit mode: the record still holds 50 in Celsius, so the conversion
  // belongs to the drawing and not to the record.
  const struct {
    uint32_t n;
    int16_t y;
    uint8_t valid, kind, unit_mode;
    float celsius;
  } rows[] = {{15, 300, 1, 0, 0, 20.0f}, {16, 300, 0, 0, 0, 20.0f}, {17, 324, 1, 1, 0, 20.0f},
              {28, 300, 1, 3, 0, 50.0f}, {29, 300, 1, 3, 1, 50.0f}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.n);
    run_test(r.n);
    EXPECT_EQ(d->embed.desc, &d->air);
    EXPECT_EQ(d->embed.rec, &d->air_rec);
    EXPECT_EQ(d->embed.x, 350);
    EXPECT_EQ(d->embed.y, r.y);
    EXPECT_EQ(d->air_rec.valid, r.valid);
    EXPECT_EQ(d->air_rec.kind, r.kind);
    EXPECT_EQ(d->air_rec.celsius, r.celsius);
    EXPECT_EQ(d->air.unit_mode, r.unit_mode);
    kf::clear_gdi_calls();
    update();
    EXPECT_GT(kf::gdi_calls().size(), 0u);
  }
  EXPECT_TRUE(kf::kills().empty());
}

// The steps are halves, which a float holds exactly, so the sums can be compared with EXPECT_EQ
// even after many updates.
TEST_F(Flds3dPage, AirspeedClimbsByItsStepAndStopsAtTheTop) {
  open_page();
  tst_3df_page_data* d = data();
  run_test(46);
  EXPECT_EQ(d->embed.desc, &d->ias);
  EXPECT_EQ(d->ias_rec.ias, 50.0f);
  update();
  EXPECT_EQ(d->ias_rec.ias, 50.0f) << "no step before test 49";
  run_test(49);   // its own update moves the value once
  EXPECT_EQ(d->ias_rec.ias, 50.5f);
  update();
  EXPECT_EQ(d->ias_rec.ias, 51.0f);
  // The test sets 250 and its own update adds the half step still in force from test 49.
  run_test(113);
  EXPECT_EQ(d->ias_rec.ias, 250.5f);
  // From 250.5 to 1025 takes 774.5 / 0.5 = 1549 updates. The limit of 2000 leaves room for that
  // and ends the loop if the value stops short, in which case the next check fails.
  for (int i = 0; i < 2000 && d->ias_rec.ias < 1025.0f; ++i) update();
  EXPECT_EQ(d->ias_rec.ias, 1025.0f);
  // One update more at the top shows that the value is held there and does not wrap or overshoot.
  update();
  EXPECT_EQ(d->ias_rec.ias, 1025.0f);
  run_test(50);
  EXPECT_EQ(d->ias_rec.ias, 0.0f);
  EXPECT_EQ(d->ias_rec.ias_valid, 0);
}

// The trend is added once per update: 10 feet by test 54 itself and 50 by the five updates after
// it give start + 60. Test 123 expects -5 on return and -10 one update later, so its value starts
// from 0 with a trend of -5.
TEST_F(Flds3dPage, AltitudeMovesByItsTrendWithoutLimit) {
  open_page();
  tst_3df_page_data* d = data();
  run_test(51);
  EXPECT_EQ(d->embed.desc, &d->alt);
  // Read before test 54 runs, since that test already moves the altitude by one step.
  const float start = d->alt_rec.alt_ft;
  run_test(54);
  EXPECT_EQ(d->alt_rec.alt_ft, start + 10.0f);
  for (int i = 0; i < 5; ++i) update();
  EXPECT_EQ(d->alt_rec.alt_ft, start + 60.0f);
  run_test(123);
  EXPECT_EQ(d->alt_rec.alt_ft, -5.0f);
  update();
  EXPECT_EQ(d->alt_rec.alt_ft, -10.0f);
  EXPECT_EQ(d->alt.floor_ft, -1000.0f);
}

TEST_F(Flds3dPage, TestsShowTheirDescriptorAndTest150DrawsOnceMore) {
  open_page();
  tst_3df_page_data* d = data();
  EXPECT_EQ(d->embed.desc, &d->annun);
  EXPECT_EQ(d->embed.shown, 1);
  // Each row checks which descriptor is embedded and where. Test 128 comes last and returns to the
  // descriptor shown at open, and the records are checked after the loop because a test's record
  // keeps its values when another descriptor is shown.
  const struct {
    uint32_t n;
    const void* desc;
    int16_t x, y;
  } rows[] = {{12, &d->tas, 50, 50}, {142, &d->clock, 512, 384}, {46, &d->ias, 512, 100},
              {51, &d->alt, 512, 100}, {127, &d->hdg, 512, 100}, {125, &d->box, 512, 100},
              {18, &d->vsi, 700, 200}, {39, &d->dev[0], 512, 228}, {130, &d->num_fld, 50, 50},
              {128, &d->annun, 50, 50}};
  for (const auto& r : rows) {
    run_test(r.n);
    EXPECT_EQ(d->embed.desc, r.desc) << r.n;
    EXPECT_EQ(d->embed.x, r.x) << r.n;
    EXPECT_EQ(d->embed.y, r.y) << r.n;
  }
  EXPECT_STREQ(d->annun_rec.text, "ABCD");
  EXPECT_EQ(d->hdg_rec.angle, 123.0f);
  EXPECT_EQ(d->num_rec, 100.0f);
  EXPECT_EQ(d->num_fld.type, 0x0Cu) << "the number field's header is set by its test";
  // A number that names no test changes nothing; 150 draws the lists once more at once.
  kf::clear_gdi_calls();
  run_test(2);
  const size_t plain = kf::gdi_calls().size();
  kf::clear_gdi_calls();
  run_test(150);
  EXPECT_EQ(d->embed.desc, &d->xpdr);
  EXPECT_EQ(d->embed.x, 700);
  EXPECT_GT(kf::gdi_calls().size(), plain);
  EXPECT_EQ(top_row(), static_cast<int32_t>(ROW_3D_FLDS));
  EXPECT_TRUE(kf::kills().empty());
}

// The airframe's range is 1 here, unlike the default of open_page, so the variant seen in the work
// record must have come from the configuration.
TEST_F(Flds3dPage, VerticalSpeedTestsSetTheScaleOnTheAirframesVariant) {
  open_page(ROW_3D_FLDS, 1);
  tst_3df_page_data* d = data();
  ASSERT_NE(d->vsi_rec.work, nullptr) << "the scale made its work record at open";
  EXPECT_EQ(d->vsi_rec.work->variant, 1) << "the airframe's configured range";
  // Row 20 must directly follow 19: both have the same speeds, so the missing work record is the
  // only difference in this table between their drawings. Row 149 expects the record back, so
  // taking it away is not lasting.
  const struct {
    uint32_t n;
    uint8_t valid, sel_set;
    float vs, sel_vs;
    bool work;
  } rows[] = {{18, 1, 1, 1400.0f, 3000.0f, true},    {19, 1, 1, 9500.0f, -10000.0f, true},
              {20, 1, 1, 9500.0f, -10000.0f, false}, {149, 1, 1, 12000.0f, -10000.0f, true},
              {159, 1, 1, 20000.0f, 3000.0f, true},  {160, 1, 1, -20000.0f, 3000.0f, true}};
  size_t drawn_with_work = 0;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.n);
    run_test(r.n);
    EXPECT_EQ(d->embed.desc, &d->vsi);
    EXPECT_EQ(d->embed.x, 700);
    EXPECT_EQ(d->embed.y, 200);
    EXPECT_EQ(d->vsi_rec.valid, r.valid);
    EXPECT_EQ(d->vsi_rec.sel_set, r.sel_set);
    EXPECT_EQ(d->vsi_rec.vs, r.vs);
    EXPECT_EQ(d->vsi_rec.sel_vs, r.sel_vs);
    EXPECT_EQ(d->vsi_rec.work != nullptr, r.work);
    kf::clear_gdi_calls();
    update();
    const size_t calls = kf::gdi_calls().size();
    // The call count of test 19 is the measure for test 20, the one row without a work record.
    if (r.n == 19) drawn_with_work = calls;
    if (!r.work) {
      EXPECT_LT(calls, drawn_with_work) << "without its work record the scale draws nothing";
    }
  }
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(Flds3dPage, OpenLoadsTheAirframeConfigurationWhenNoTaskHasLoadedIt) {
  kf::reg_set(6057, {2});
  kf::reg_set(6012, {5});
  // open_page is not used here because it loads the cache itself. With the pointer null before the
  // start, a configuration found afterwards was loaded by the application or the page.
  iop_arfrm_cnfg = nullptr;
  start();
  open(ROW_3D_FLDS);
  update();
  ASSERT_EQ(top_row(), static_cast<int32_t>(ROW_3D_FLDS));
  ASSERT_NE(iop_arfrm_cnfg, nullptr);
  const tst_3df_page_data* d = data();
  ASSERT_NE(d->vsi_rec.work, nullptr);
  EXPECT_EQ(d->vsi_rec.work->variant, 2) << "the scale reads the unit's range";
  EXPECT_EQ(d->cnfg[23], 5) << "the page's copy is of the loaded configuration";
  EXPECT_EQ(memcmp(d->cnfg, iop_arfrm_cnfg, IOP_ARFRM_CNFG_SIZE), 0);
  // After this test the global pointer leads to the page's own copy, in which byte 23 has gone
  // from the 5 of register 6012 to 1.
  run_test(48);
  EXPECT_EQ(iop_arfrm_cnfg, d->cnfg);
  EXPECT_EQ(iop_arfrm_cnfg[23], 1);
}

TEST_F(Flds3dPage, DeviationBarTestsAndKnobSetTheirBars) {
  open_page();
  tst_3df_page_data* d = data();
  const cdp_fld_3d_dev_state& a = d->dev_rec[0];
  const cdp_fld_3d_dev_state& b = d->dev_rec[1];
  EXPECT_EQ(d->dev[0].horiz, 1);
  EXPECT_EQ(d->dev[0].bg, 0xFF101010u);
  EXPECT_EQ(d->dev[1].horiz, 0);
  EXPECT_EQ(d->dev[1].bg, 0x6E404040u);
  EXPECT_EQ(a.colour, 0xFFFF00FFu);
  EXPECT_EQ(b.colour, 0xFF00FF00u);
  // The bar each test works on, and that bar's pointer shape, failed and valid bytes, text and
  // distance after it.
  const struct {
    // The two bars have records of their own, and what a test does not set stays. Test 43 leaves
    // the first bar at -0.7; tests 45, 105 and 106 work on the second bar, and 107 finds the first
    // still at -0.7.
    uint32_t n;
    int bar;
    uint8_t shape, failed, valid;
    uint16_t text;
    float dist;
  } rows[] = {{39, 0, 2, 0, 0, 2973, 0.0f},   {40, 0, 1, 0, 0, 2973, 0.0f},    {41, 0, 1, 0, 0, 2973, 0.3f},
              {42, 0, 1, 0, 0, 2973, 0.3f},   {43, 0, 1, 0, 0, 2973, -0.7f},   {44, 0, 1, 1, 0, 2973, -0.7f},
              {45, 1, 2, 0, 1, 2973, 0.0f},   {105, 1, 2, 0, 1, 2973, 100.0f}, {106, 1, 2, 0, 1, 2973, -100.0f},
              {107, 0, 1, 0, 0, 4307, -0.7f}, {108, 0, 1, 0, 0, 2930, -0.7f},  {109, 0, 8, 0, 0, 2930, -0.7f},
              {110, 0, 2, 0, 0, 2973, -0.7f}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.n);
    run_test(r.n);
    const cdp_fld_3d_dev_state& s = d->dev_rec[r.bar];
    EXPECT_EQ(d->embed.desc, &d->dev[r.bar]);
    EXPECT_EQ(d->embed.x, 512);
    EXPECT_EQ(d->embed.y, 228);
    EXPECT_EQ(s.shape, r.shape);
    EXPECT_EQ(s.failed, r.failed);
    EXPECT_EQ(s.valid, r.valid);
    EXPECT_EQ(s.text_id, r.text);
    EXPECT_FLOAT_EQ(s.dist, r.dist);
    update();
  }
  EXPECT_EQ(d->dev[0].horiz, 2) << "test 110 turns the first bar upright";
  // Key 63 adds a tenth of the steps to the first bar's distance, either way; other keys nothing.
  const struct {
    uint16_t code;
    int8_t steps;
    float dist;
  } keys[] = {{63, 5, -0.2f}, {63, -3, 0.1f}, {62, 4, 0.1f}, {66, -4, 0.1f}};
  for (const auto& k : keys) {
    turn(k.code, k.steps);
    // An absolute tolerance is used because the terms nearly cancel: the rounding error comes from
    // the larger values and can be many units in the last place of a small result.
    EXPECT_NEAR(a.dist, k.dist, 1e-6f) << k.code << " " << int(k.steps);
  }
  // The second bar still has the value of test 106, so the knob reached only the first.
  EXPECT_EQ(b.dist, -100.0f);
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(Flds3dPage, SituationIndicatorTestsSetTheirRecordsAndTheSource) {
  open_page();
  tst_3df_page_data* d = data();
  const cdp_fld_3d_hsi_rec& h = d->hsi_rec;
  const cdp_fld_3d_hsi_tilt_rec& t = d->tilt_rec;
  EXPECT_NE(h.work, nullptr) << "both indicators made their work records at open";
  EXPECT_NE(t.work, nullptr);
  // Bounded by the size of the array, so that a text which fills it without a terminator is still
  // read correctly.
  EXPECT_STREQ(std::string(h.scale_txt, strnlen(h.scale_txt, sizeof h.scale_txt)).c_str(),
               std::string(t.scale_txt, strnlen(t.scale_txt, sizeof t.scale_txt)).c_str());
  EXPECT_EQ(h.scale_txt[0], '2') << "the scale text of resource text 21";
  // The indicator each test works on, then its source text, left text, heading, course, turn
  // rate, heading-valid byte and the course-deviation source stored.
  constexpr uint8_t NOT_SET = 0xFF;
  // Rows build on each other. Test 24 clears the heading's validity and 137 sets it again; 138
  // leaves the stored source at 2. The indicators do not share a record: test 25 finds the left
  // text at 2973 although the first indicator then has 2414. Test 151 restores left text, heading
  // and course together but leaves the source at 2 until 27 stores 0.
  const struct {
    uint32_t n;
    const void* desc;
    uint16_t src, left;
    float heading, course, rate;
    uint8_t hdg_valid, cdi_src;
  } rows[] = {
      {21, &d->hsi, 2037, 2973, 0.0f, 45.0f, 1.5f, 1, NOT_SET},       {22, &d->hsi, 2889, 2973, 0.0f, 45.0f, 1.5f, 1, 1},
      {24, &d->hsi, 2889, 2414, 0.0f, 45.0f, 1.5f, 0, 1},       {135, &d->hsi, 2890, 2414, 0.0f, 45.0f, 1.5f, 0, 2},
      {137, &d->hsi, 2890, 2414, 0.0f, 45.0f, 1.5f, 1, 2},      {138, &d->hsi, 2890, 2414, 100.0f, 45.0f, 1.5f, 1, 2},
      {140, &d->hsi, 2890, 2414, 100.0f, 45.0f, -100.0f, 1, 2}, {23, &d->hsi, 2037, 2414, 100.0f, 45.0f, -100.0f, 1, 0},
      {25, &d->tilt, 2037, 2973, 35.0f, 45.0f, 1.5f, 1, 0},     {26, &d->tilt, 2889, 2973, 35.0f, 45.0f, 1.5f, 1, 1},
      {30, &d->tilt, 2889, 2414, 35.0f, 45.0f, 1.5f, 0, 1},     {131, &d->tilt, 2890, 2414, 35.0f, 45.0f, 1.5f, 0, 2},
      {132, &d->tilt, 2890, 2414, 1200.0f, 45.0f, 1.5f, 0, 2},  {134, &d->tilt, 2890, 2414, 0.0f, -1200.0f, 1.5f, 0, 2},
      {151, &d->tilt, 2037, 2973, 350.0f, 45.0f, 1.5f, 1, 2},   {27, &d->tilt, 2037, 2973, 350.0f, 45.0f, 1.5f, 1, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.n);
    run_test(r.n);
    EXPECT_EQ(d->embed.desc, r.desc);
    EXPECT_EQ(d->embed.x, 600);
    EXPECT_EQ(d->embed.y, 350);
    // The records are of different types, so the choice is made member by member and not once
    // through a common pointer.
    const bool hsi = r.desc == &d->hsi;
    EXPECT_EQ(hsi ? h.txt_src : t.txt_src, r.src);
    EXPECT_EQ(hsi ? h.txt_left : t.txt_left, r.left);
    EXPECT_EQ(hsi ? h.heading : t.heading, r.heading);
    EXPECT_EQ(hsi ? h.course : t.course, r.course);
    EXPECT_EQ(hsi ? h.turn_rate : t.turn_rate, r.rate);
    EXPECT_EQ(hsi ? h.hdg_valid : t.hdg_valid, r.hdg_valid);
    if (r.cdi_src == NOT_SET)
      EXPECT_FALSE(kf::reg_has(9006));
    else
      EXPECT_EQ(kf::reg_get(9006), kf::bytes{r.cdi_src});
    update();
  }
  EXPECT_EQ(h.txt_right, 2994) << "test 23's OBS";
  EXPECT_EQ(t.txt_right, 2994) << "test 151 set the compass anew, test 27 its OBS after it";
  EXPECT_NE(t.work, nullptr) << "the compass keeps its work record when set anew";
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(Flds3dPage, AttitudeTestsAndKnobsTurnTheHorizon) {
  open_page();
  tst_3df_page_data* d = data();
  const cdp_fld_3d_att_rec& a = d->att_rec;
  // Angles use the whole 32-bit range for one turn, so 30 degrees is 2^32 * 30 / 360 = 0x15555555.
  // In the table 0x2AAAAAAA is 60 degrees, 0x31C71C71 is 70, 0xCE38E38F is -70 and 0xB8E38E39 is
  // -100.
  constexpr int32_t DEG30 = 0x15555555, DEG15 = 0x0AAAAAAA;
  // Validity and value are separate: test 36 marks the roll invalid but keeps its 15 degrees, and
  // 104 keeps the roll and slip of 102 while pitch and roll turn invalid. Test 153 is last because
  // it leaves the roll at 0, from which the knob rows count.
  const struct {
    uint32_t n;
    int32_t pitch, roll, slip;
    uint8_t pitch_valid, roll_valid, slip_valid, aligning;
  } rows[] = {
      {31, 0, 0, 0, 1, 1, 0, 0},
      {33, 0x2AAAAAAA, 0, 0, 1, 1, 0, 0},
      {35, static_cast<int32_t>(0xCE38E38Fu), 0, 0, 1, 1, 0, 0},
      {36, DEG30, DEG15, 0, 1, 0, 0, 0},
      {37, DEG30, DEG15, 0, 0, 1, 0, 0},
      {100, 0, 0, 0, 1, 1, 0, 0},
      {101, 0, 0, 0, 1, 1, 1, 0},
      {102, 0, 0x31C71C71, DEG15, 1, 1, 1, 0},
      {104, 0, 0x31C71C71, DEG15, 0, 0, 1, 1},
      {153, static_cast<int32_t>(0xB8E38E39u), 0, 0, 0, 0, 0, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.n);
    run_test(r.n);
    EXPECT_EQ(d->embed.desc, &d->att);
    EXPECT_EQ(d->embed.x, 512);
    EXPECT_EQ(d->embed.y, 228);
    EXPECT_EQ(a.pitch, r.pitch);
    EXPECT_EQ(a.roll, r.roll);
    EXPECT_EQ(a.slip, r.slip);
    EXPECT_EQ(a.pitch_valid, r.pitch_valid);
    EXPECT_EQ(a.roll_valid, r.roll_valid);
    EXPECT_EQ(a.slip_valid, r.slip_valid);
    EXPECT_EQ(a.ahrs_aligning, r.aligning);
    update();
  }
  // Keys 64 and 65 add a million a step to the roll, either way of the turn, and wrap round.
  const struct {
    uint16_t code;
    int8_t steps;
    int32_t roll;
  } keys[] = {{64, 3, 3000000}, {65, -2, 5000000}, {63, 4, 5000000}, {66, 1, 5000000}};
  for (const auto& k : keys) {
    turn(k.code, k.steps);
    EXPECT_EQ(a.roll, k.roll) << k.code << " " << int(k.steps);
  }
  // Set 999999 below the largest value, so one step of 1000000 passes it by exactly one and lands
  // on INT32_MIN. The write goes through d because a is a const reference.
  d->att_rec.roll = 0x7FFFFFFF - 999999;
  turn(64, 1);
  EXPECT_EQ(a.roll, INT32_MIN) << "past 180 degrees is -180";
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(Flds3dPage, NavigationSourceTestsSetTheCourseDeviationSource) {
  open_page();
  // Neighbouring rows expect different sources, so no row can pass on the value left by the one
  // before. Both indicators' tests are mixed here and store into the same register.
  const struct {
    uint32_t n;
    uint8_t src;
  } rows[] = {{22, 1}, {23, 0}, {131, 2}, {27, 0}, {26, 1}, {135, 2}};
  for (const auto& r : rows) {
    run_test(r.n);
    EXPECT_EQ(kf::reg_get(9006), kf::bytes{r.src}) << r.n;
    EXPECT_EQ(kf::reg_get(9012), kf::bytes{0}) << r.n;
  }
}

// One page runs all the numbers, so each test also meets the records, descriptors and
// configuration left by those before it. Numbers that name no test, such as 2, are included and
// must leave the page in place as well.
TEST_F(Flds3dPage, EveryNumberedTestDrawsWithoutAFault) {
  open_page();
  for (uint32_t n = 0; n <= 172; ++n) {
    run_test(n);
    update();
    ASSERT_EQ(top_row(), static_cast<int32_t>(ROW_3D_FLDS)) << n;
  }
  EXPECT_TRUE(kf::kills().empty());
}

// Counts the update's bindings of the texture font's texture and the vertices drawn after them.
struct text_draw {
  uint32_t binds = 0;
  // The total of recorded calls of every kind in that update, not only those for text.
  size_t calls = 0;
};
// Takes a plain function pointer, which the fixture's update satisfies only as a static member.
// The log is cleared first, so the counts are of this one update.
text_draw text_calls_of_update(void (*update)()) {
  kf::clear_gdi_calls();
  update();
  text_draw t;
  for (const kf::gdi_call& c : kf::gdi_calls())
    if (c.name == "bind_texture" && c.args.size() >= 2 && c.args[1] == gt::FONT_TEX_ID) ++t.binds;
  t.calls = kf::gdi_calls().size();
  return t;
}

TEST_F(Flds3dPage, TextTestsDrawInTextureFontTwo) {
  // The top two bits of sel are masked off before the comparison; the remaining thirty must give
  // 2.
  for (const tst_3df_text& t : tst_3df_texts) EXPECT_EQ(t.sel & 0x3FFFFFFFu, 2u) << t.y;
  open_page();
  gt::build_tex_store();
  // Measured before any text test has run, as the baseline that the later call counts must exceed.
  const text_draw none = text_calls_of_update(update);
  EXPECT_EQ(none.binds, 0u);
  for (uint32_t n : {170u, 171u}) {
    SCOPED_TRACE(n);
    run_test(n);
    // The page keeps the number of the text test itself, which is how the texts go on being drawn
    // in later updates.
    EXPECT_EQ(data()->texts, n);
    const text_draw t = text_calls_of_update(update);
    EXPECT_GE(t.binds, 1u) << "the texts are drawn, each update";
    EXPECT_GT(t.calls, none.calls);
  }
  run_test(2);
  EXPECT_EQ(data()->texts, 171u) << "a number that names no test keeps them";
}

// Covers the tests that point the global configuration at the page's copy, each on a fresh page so
// that no change of one is seen by the next.
TEST_F(Flds3dPage, CloseDestroysTheWindowAndPointsTheConfigurationBack) {
  for (uint32_t n : {47u, 48u, 114u, 115u, 116u, 117u, 118u, 119u, 120u, 121u}) {
    SCOPED_TRACE(n);
    kf::reset();
    SetUp();
    open_page();
    // Taken before the test moves the pointer; it is both the source that the copy is compared
    // with and the address that must be back after the close.
    const uint8_t* own = iop_arfrm_cnfg;
    ASSERT_NE(own, nullptr);
    tst_3df_page_data* d = data();
    const int32_t wnd = d->wnd;
    run_test(n);
    EXPECT_EQ(iop_arfrm_cnfg, d->cnfg);
    // Byte 23 tells the tests apart: 48, 118, 119 and 120 expect 1, 121 expects 2, and 47 and 114
    // to 117 expect 0.
    const uint8_t want = n == 48 || n == 118 || n == 119 || n == 120 ? 1 : n == 121 ? 2 : 0;
    EXPECT_EQ(iop_arfrm_cnfg[23], want);
    // The comparison starts at 24 because byte 23 is one that the tests change.
    EXPECT_EQ(memcmp(d->cnfg + 24, own + 24, IOP_ARFRM_CNFG_SIZE - 24), 0) << "a copy of the cache";
    kf::clear_gdi_calls();
    run_test(998);
    update();
    EXPECT_EQ(top_row(), static_cast<int32_t>(ROW_FLDS_2));
    EXPECT_EQ(iop_arfrm_cnfg, own);
    uint32_t destroyed = 0;
    // Only calls with this page's handle are counted, so the destruction of another window would
    // not disturb the result.
    for (const kf::gdi_call& c : kf::gdi_calls())
      if (c.name == "destroy_window" && !c.args.empty() && c.args[0] == wnd) ++destroyed;
    EXPECT_EQ(destroyed, 1u) << "the page's window, once";
  }
}

TEST_F(Flds3dPage, ApplicationStartPointsALeftConfigurationBack) {
  open_page();
  const uint8_t* own = iop_arfrm_cnfg;
  run_test(48);
  // Makes sure that the pointer has really moved; otherwise the last check would hold without the
  // start having done anything.
  ASSERT_NE(iop_arfrm_cnfg, own);
  // The task starts again without the page's close.
  kf::post(TST_DSPL_TASK, CDP_EVNT_START);
  // The posted start event is only queued until this update lets the task take it.
  update();
  EXPECT_EQ(iop_arfrm_cnfg, own);
}

}  // namespace
