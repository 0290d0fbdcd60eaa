// FUEL TANK CALIBRATION: the table's points taken, overwritten (and rescaled), deleted and
// refused, the sensors re-zeroed at an empty tank, the fuel units, and the page on the kernel
// test double writing each change at once and nothing in the air.
#include <cmath>
#include <cstring>
#include <string>

#include "cfgdisp_cal_fixture.h"
#include "host_files.h"

namespace {

// TAG_LIM_L holds five max/min pairs (40 bytes) and TAG_LIM_C two (16 bytes), so the two records
// can't be filled from arrays of one size.
enum : uint32_t {
  ROW_FUEL = 47,
  TAG_TBL_L = 6265,
  TAG_TBL_C = 6266,
  TAG_LIM_L = 6090,
  TAG_LIM_C = 6091,
  TAG_COEFF_L = 6114,
  TAG_RANGE_L = 6157,
  TAG_FFLOW = 6117,
  TAG_FUEL_TYPE = 6077,
  TAG_CAP_L = 6045,
  TAG_MEAS_L = 6358,
};
// The values are the positions passed to softkey(), so their order must match the page's softkey
// row. SK_EDIT has to stay last, because the in-the-air test presses every key from 0 up to it.
enum : uint8_t { SK_FUL_FLW, SK_TNK_SEL, SK_LIMITS, SK_EMPTY, SK_FULL, SK_SCALE, SK_FUEL_QTY, SK_CAL_TBL, SK_DELETE, SK_EDIT };
// Passed as plain numbers to the unit conversions, so the order carries the meaning.
enum : uint8_t { U_GAL, U_IG, U_KG, U_LT, U_LB };

// Keeps the points in the order given and doesn't sort or bound them: callers list ascending
// quantities, and no more than the 40 points a table takes.
iop_eis_fuel_cal_tbl table(std::initializer_list<std::pair<float, float>> pts) {
  iop_eis_fuel_cal_tbl t;
  // Clears the whole record, count and unused slots included, before the loop uses count as its
  // write index.
  memset(&t, 0, sizeof t);
  for (const auto& [q, v] : pts) {
    t.pts[t.count].qty = q;
    t.pts[t.count].snsr = v;
    ++t.count;
  }
  return t;
}

// ---- the table ----

TEST(CfgFuelTable, APointGoesInOrderAndANearOneIsTheSamePoint) {
  iop_eis_fuel_cal_tbl t = table({{10.0f, 1.0f}, {30.0f, 3.0f}});
  // 20 falls between 10 and 30, so the new point must land at index 1 and push 30 to index 2.
  ASSERT_TRUE(cfg_fuel_insert_pt(&t, 20.0f, 2.0f));
  ASSERT_EQ(t.count, 3);
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(t.pts[i].qty, 10.0f * float(i + 1)) << i;
  EXPECT_FLOAT_EQ(t.pts[1].snsr, 2.0f);
  // The match tolerance lies between these two probes: 0.005 away is the same point, 0.02 away is
  // none and gives -1.
  EXPECT_EQ(cfg_fuel_find_pt(&t, 20.005f), 1);
  EXPECT_EQ(cfg_fuel_find_pt(&t, 20.02f), -1);
  // Insert doesn't merge equal quantities. A caller that wants to replace a point has to look for
  // it first, as the page does before it asks to overwrite.
  ASSERT_TRUE(cfg_fuel_insert_pt(&t, 20.0f, 9.0f));
  EXPECT_FLOAT_EQ(t.pts[2].snsr, 9.0f) << "after the point of the same quantity";
  // An invalid quantity or sensor value is refused before anything moves, so the count stays at
  // the 4 reached above.
  EXPECT_FALSE(cfg_fuel_insert_pt(&t, CFG_CAL_INVALID, 1.0f));
  EXPECT_FALSE(cfg_fuel_insert_pt(&t, 5.0f, NAN));
  EXPECT_EQ(t.count, 4);
}

TEST(CfgFuelTable, AFullTableRefusesAPointAndAStoredCountAbove40Is40) {
  iop_eis_fuel_cal_tbl t = table({});
  for (int i = 0; i < 40; ++i) ASSERT_TRUE(cfg_fuel_insert_pt(&t, float(i), float(i)));
  EXPECT_FALSE(cfg_fuel_insert_pt(&t, 100.0f, 1.0f));
  EXPECT_EQ(t.count, 40);
  // A record can hold a count larger than the table. Reading it as 40 keeps the search and the
  // insert from walking past the last point.
  t.count = 200;
  EXPECT_EQ(cfg_fuel_pt_cnt(&t), 40u);
  EXPECT_EQ(cfg_fuel_find_pt(&t, 100.0f), -1);
  EXPECT_FALSE(cfg_fuel_insert_pt(&t, 100.0f, 1.0f));
}

// A rescale needs three things at once: the scale flag, an end point as the target, and for the
// last point a quantity equal to the capacity. Raising the end from 300 to 400 keeps the middle
// halfway: 100 + (200 - 100) / 200 * 300 = 250.
TEST(CfgFuelTable, ScaleMovesTheInteriorPointsWithAnEndPoint) {
  struct scale_case {
    int32_t f;
    float value;
    bool scale;
    float capacity;
    float middle;   // numpy.interp of the old middle value over the new span
  };
  const scale_case cases[] = {
      {2, 400.0f, true, 100.0f, 250.0f},   // interp(200, [100, 300], [100, 400])
      {0, 0.0f, true, 100.0f, 150.0f},     // interp(200, [100, 300], [0, 300])
      {2, 400.0f, false, 100.0f, 200.0f},  // SCALE off
      {2, 400.0f, true, 120.0f, 200.0f},   // the last point is not a full tank
      {1, 400.0f, true, 100.0f, 400.0f},   // an interior point is just overwritten
  };
  for (const scale_case& c : cases) {
    // Built anew for each case, since the overwrite changes the table in place.
    iop_eis_fuel_cal_tbl t = table({{0.0f, 100.0f}, {50.0f, 200.0f}, {100.0f, 300.0f}});
    ASSERT_TRUE(cfg_fuel_overwrite_pt(&t, c.f, c.value, c.scale, c.capacity));
    EXPECT_FLOAT_EQ(t.pts[c.f].snsr, c.value);
    // For the case with index 1 this is the overwritten point itself, so it reads 400 and not an
    // interpolated value.
    EXPECT_FLOAT_EQ(t.pts[1].snsr, c.middle) << c.f << " " << c.scale << " " << c.capacity;
  }
  iop_eis_fuel_cal_tbl t = table({{0.0f, 100.0f}});
  // Index 1 equals the count of this one-point table, so it is already out of range.
  EXPECT_FALSE(cfg_fuel_overwrite_pt(&t, 1, 5.0f, false, 0.0f));
  // A value that isn't finite is refused as well, and the stored 100 must survive both refusals.
  EXPECT_FALSE(cfg_fuel_overwrite_pt(&t, 0, INFINITY, false, 0.0f));
  EXPECT_FLOAT_EQ(t.pts[0].snsr, 100.0f);
}

// numpy.interp gives the rescaled middle point of the three-point table whichever end point is
// overwritten: the measured value m over [m_first, m_last] onto the span with the new end.
TEST(CfgFuelTable, NumpyInterpGivesTheRescaledInteriorPoint) {
  std::string out;
  // Probes for the module first: a machine without numpy skips the test instead of failing it.
  if (host_cmd("/usr/bin/python3 -c 'import numpy'", &out) != 0) GTEST_SKIP() << "python3-numpy is needed";
  struct end_case {
    int32_t f;
    float value;
    const char* interp;
  };
  // Covers a span that grows and one that shrinks at either end: [100, 160] puts the middle at
  // 130, and [250, 300] puts it at 275.
  const end_case cases[] = {{2, 400.0f, "numpy.interp(200, [100, 300], [100, 400])"},
                            {2, 160.0f, "numpy.interp(200, [100, 300], [100, 160])"},
                            {0, 0.0f, "numpy.interp(200, [100, 300], [0, 300])"},
                            {0, 250.0f, "numpy.interp(200, [100, 300], [250, 300])"}};
  for (const end_case& c : cases) {
    // The expression is printed by Python and read back from the captured output, so the expected
    // value doesn't come from the code under test.
    ASSERT_EQ(host_cmd(std::string("/usr/bin/python3 -c 'import numpy; print(") + c.interp + ")'", &out), 0) << out;
    iop_eis_fuel_cal_tbl t = table({{0.0f, 100.0f}, {50.0f, 200.0f}, {100.0f, 300.0f}});
    ASSERT_TRUE(cfg_fuel_overwrite_pt(&t, c.f, c.value, true, 100.0f));
    // The table holds floats and Python prints a double, hence a tolerance instead of equality.
    EXPECT_NEAR(t.pts[1].snsr, std::stod(out), 1e-4) << c.interp;
  }
}

TEST(CfgFuelTable, DeleteMovesTheLaterPointsDown) {
  iop_eis_fuel_cal_tbl t = table({{10.0f, 1.0f}, {20.0f, 2.0f}, {30.0f, 3.0f}});
  // Valid indexes run from 0 to count - 1. Both refusals come before the real delete, which still
  // has to find three points.
  EXPECT_FALSE(cfg_fuel_delete_pt(&t, 3));
  EXPECT_FALSE(cfg_fuel_delete_pt(&t, -1));
  ASSERT_TRUE(cfg_fuel_delete_pt(&t, 0));
  ASSERT_EQ(t.count, 2);
  EXPECT_FLOAT_EQ(t.pts[0].qty, 20.0f);
  EXPECT_FLOAT_EQ(t.pts[1].qty, 30.0f);
  // Reads one slot past the new count on purpose: the slot freed at the end must be zeroed, not
  // left as a second copy of 30.
  EXPECT_FLOAT_EQ(t.pts[2].qty, 0.0f);
}

// The new line runs through (live raw, empty) and (old full raw, full). Here that is (3, 0.5) and
// (20, 41): scale 40.5 / 17 = 2.382, offset 0.5 - 3 * 2.382 = -6.647.
TEST(CfgFuelRezero, TheLiveRawValueMapsToEmptyAndFullStays) {
  float s = 2.0f, o = 1.0f;
  const float full = 41.0f, empty = 0.5f;
  // Worked out before the call, because the call replaces the scale and offset it is derived from.
  const float r_full = (full - o) / s;   // 20
  ASSERT_TRUE(cfg_fuel_rezero(&s, &o, 3.0f, full, empty));
  EXPECT_NEAR(s * 3.0f + o, empty, 1e-4f);
  EXPECT_NEAR(s * r_full + o, full, 1e-4f);
  struct bad_case {
    float s, o, f;
  };
  // In turn: a zero scale gives no raw value for full, a live value of 20 equals the full raw
  // value and leaves no span, an offset of 41 puts full at raw 0 below the live 3, and NaN is no
  // reading.
  for (const bad_case& c : {bad_case{0.0f, 1.0f, 3.0f}, bad_case{2.0f, 1.0f, 20.0f}, bad_case{2.0f, 41.0f, 3.0f},
                            bad_case{2.0f, 1.0f, NAN}}) {
    float bs = c.s, bo = c.o;
    EXPECT_FALSE(cfg_fuel_rezero(&bs, &bo, c.f, full, empty)) << c.s << " " << c.o << " " << c.f;
    // Exact comparison, as a refusal must leave both coefficients untouched and not merely close.
    EXPECT_EQ(bs, c.s);
    EXPECT_EQ(bo, c.o);
  }
}

TEST(CfgFuelUnits, LitresOfEachUnit) {
  EXPECT_NEAR(10.0 * cfg_fuel_litres_per_unit(U_GAL, 0), 37.854118, 1e-6);   // units -t '10 gal' l
  std::string out;
  // Without the units tool just this cross-check is left out; the fixed value above still covers
  // the factor.
  if (host_cmd("units -t '10 gal' l", &out) == 0) {
    EXPECT_NEAR(10.0 * cfg_fuel_litres_per_unit(U_GAL, 0), std::stod(out), 1e-6) << "GNU units";
  }
  // The second argument is the fuel type. It matters for mass units, where 100 litres of type 1
  // weigh 80.407 kg.
  EXPECT_NEAR(100.0 * cfg_fuel_units_per_litre(U_KG, 1), 80.407244, 1e-5);    // Jet A
  // Type 7 must give the same density as type 0.
  EXPECT_DOUBLE_EQ(cfg_fuel_litres_per_unit(U_LB, 7), cfg_fuel_litres_per_unit(U_LB, 0)) << "AV gas";
  // A litre is a volume, so the fuel type has no effect on it.
  EXPECT_DOUBLE_EQ(cfg_fuel_litres_per_unit(U_LT, 2), 1.0);
  EXPECT_NEAR(cfg_fuel_units_per_litre(U_IG, 0) * cfg_fuel_litres_per_unit(U_IG, 0), 1.0, 1e-6);
}

// ---- the page ----

class CfgFuelCal : public CfgCalPage {
 protected:
  void SetUp() override {
    CfgCalPage::SetUp();
    float lim[5][2];
    // Wide enough that the raw values used on the left tank (3, 4 and 80) pass uncut.
    for (auto& l : lim) l[0] = 100.0f, l[1] = 0.0f;   // max, min
    put(TAG_LIM_L, lim);
    float coeff[5][2], range[5][2];
    for (auto& c : coeff) c[0] = 2.0f, c[1] = 1.0f;
    for (auto& r : range) r[0] = 41.0f, r[1] = 0.0f;
    put(TAG_COEFF_L, coeff);
    put(TAG_RANGE_L, range);
    // Two scale and offset pairs: the scales are elements 0 and 2, the offsets 1 and 3. The page
    // shows the scales alone.
    put(TAG_FFLOW, std::array<float, 4>{1.5f, 0.25f, 2.5f, 0.75f});
    put(TAG_CAP_L, 100.0f);
    for (uint32_t tag = 6357; tag <= 6359; ++tag) put(tag, 0.0f);   // no measurable capacity
    // Must follow the puts, since the capacities are read through this cache. A test that changes
    // one later has to load it again.
    iop_arfrm_cnfg_load_cache();
    // Marks more inputs as configured than are fed: 60 to 64 are the left sensors set below, while
    // 58 and 59 get values in the centre tank test.
    for (uint32_t in = 58; in <= 69; ++in) iop_zok_cnfg_set_cnfgd(in);
    for (uint32_t in = 60; in <= 64; ++in) set_input(in, 3.0f);
  }
  cfg_fuel_data* d() const { return data<cfg_fuel_data>(); }
  // Opens the page once the application runs, or closes and opens it again.
  void show() {
    if (!page) {
      open(ROW_FUEL);
      return;
    }
    // Leaving and entering again makes the page read a table that was put while it was open.
    back();
    cdp_main_goto_page(ctx(), -1, row(ROW_FUEL), 0);
    run();
    ASSERT_EQ(ctx()->top->handler, row(ROW_FUEL));
    // Taken again after the reopening, so that the helpers work on the page now on top.
    page = ctx()->top;
    update();
  }
  iop_eis_fuel_cal_tbl stored(uint32_t tag = TAG_TBL_L) const { return get<iop_eis_fuel_cal_tbl>(tag); }
  // Ends in a stored point, a question or a refusal message, depending on the quantity and the
  // table.
  void calibrate() {
    page->fld_sel = CFG_FUEL_FLD_CALIBRATE;
    key(CDP_KEY_ENT);
  }
  // Sets the entered quantity directly, in the unit the page displays and not in litres.
  void actual(float q) {
    d()->actual = q;
    update();
  }
};

TEST_F(CfgFuelCal, EmptyOnAnEmptyTableReZeroesTheSensorsThenStoresThePoint) {
  open(ROW_FUEL);
  ASSERT_NE(d(), nullptr);
  EXPECT_FLOAT_EQ(d()->cal_value, 15.0f) << "five sensors of 3";
  EXPECT_FLOAT_EQ(d()->fflow[0], 1.5f);
  EXPECT_FLOAT_EQ(d()->fflow[1], 2.5f);
  mark();
  // The softkey fills in the quantity and moves the selection to the calibrate field, so the ENT
  // below acts without any cursor movement.
  softkey(SK_EMPTY);
  EXPECT_FLOAT_EQ(d()->actual, 0.0f);
  EXPECT_EQ(page->fld_sel, CFG_FUEL_FLD_CALIBRATE);
  key(CDP_KEY_ENT);
  // The order counts too: the coefficients are written before the table.
  EXPECT_EQ(written(), (std::vector<uint32_t>{TAG_COEFF_L, TAG_TBL_L}));
  float coeff[5][2];
  const kf::bytes c = kf::reg_get(TAG_COEFF_L);
  ASSERT_EQ(c.size(), sizeof coeff);
  memcpy(coeff, c.data(), sizeof coeff);
  // The line now runs through raw 3 at 0 and raw 20 at 41, a scale of 41 / 17 = 2.412 with an
  // offset of -7.235.
  for (auto& k : coeff) EXPECT_NEAR(k[0] * 3.0f + k[1], 0.0f, 1e-4f) << "raw 3 now reads empty";
  const iop_eis_fuel_cal_tbl t = stored();
  ASSERT_EQ(t.count, 1);
  EXPECT_FLOAT_EQ(t.pts[0].qty, 0.0f);
  // The point keeps the raw sum 5 * 3 = 15; the new coefficients don't enter into it.
  EXPECT_FLOAT_EQ(t.pts[0].snsr, 15.0f);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgFuelCal, PointsGoInOrderAndANearOneAsksToOverwrite) {
  put(TAG_TBL_L, table({{10.0f, 1.0f}, {30.0f, 3.0f}}));
  open(ROW_FUEL);
  actual(20.0f);
  calibrate();
  iop_eis_fuel_cal_tbl t = stored();
  ASSERT_EQ(t.count, 3);
  EXPECT_FLOAT_EQ(t.pts[1].qty, 20.0f);
  EXPECT_FLOAT_EQ(t.pts[1].snsr, 15.0f);
  EXPECT_EQ(d()->list.count, 3);
  // The sum becomes 4 + 4 * 3 = 16, which tells an overwritten point from the old 15.
  set_input(60, 4.0f);
  actual(20.005f);
  mark();
  calibrate();
  EXPECT_TRUE(written().empty()) << "asked first";
  EXPECT_STREQ(cdp_pg_confirm_text_buf(), "Data point already exists. Overwrite data?");
  // Answer 0 declines and must leave the record alone; answer 1 stores.
  answer(0, CFG_FUEL_Q_OVERWRITE);
  EXPECT_TRUE(written().empty());
  answer(1, CFG_FUEL_Q_OVERWRITE);
  t = stored();
  // Three points still, so the near quantity replaced index 1 and was not inserted beside it.
  EXPECT_EQ(t.count, 3);
  EXPECT_FLOAT_EQ(t.pts[1].snsr, 16.0f);
}

TEST_F(CfgFuelCal, InvalidValuesAndAFullTableAreRefusedWithAMessage) {
  struct refuse_case {
    float actual;
    bool sensors;
    uint8_t points;
    const char* text;
  };
  // The third case needs a quantity away from all 40 points (0 to 39). A near one would lead to
  // the overwrite question and never meet the full table.
  const refuse_case cases[] = {
      {CFG_CAL_INVALID, true, 0, "Invalid fuel quantity entered unable to calibrate."},
      {10.0f, false, 0, "Invalid calibration value unable to calibrate."},
      {100.0f, true, 40, "Calibration table is full unable to calibrate."},
  };
  for (const refuse_case& c : cases) {
    iop_eis_fuel_cal_tbl t = table({});
    for (uint8_t i = 0; i < c.points; ++i) cfg_fuel_insert_pt(&t, float(i), float(i));
    put(TAG_TBL_L, t);
    // Sets the inputs in every round, because the second case drops them and the third needs them
    // back.
    for (uint32_t in = 60; in <= 64; ++in) c.sensors ? set_input(in, 3.0f) : drop_input(in);
    // Comes after the put, so the page reads this round's table, and before the quantity is
    // entered on it.
    show();
    actual(c.actual);
    mark();
    calibrate();
    EXPECT_TRUE(written().empty()) << c.text;
    EXPECT_STREQ(cdp_pg_confirm_text_buf(), c.text);
  }
}

TEST_F(CfgFuelCal, GallonsAreStoredAsLitresAndListedInGallons) {
  kf::ftr_set(4, 13);   // default US gallons
  open(ROW_FUEL);
  actual(10.0f);
  calibrate();
  const iop_eis_fuel_cal_tbl t = stored();
  ASSERT_EQ(t.count, 1);
  // 10 US gallons are 37.854 litres: the record is in litres whatever unit is displayed.
  EXPECT_NEAR(t.pts[0].qty, 37.854118f, 1e-4f);
  float q = 0, v = 0;
  ASSERT_TRUE(cdp_pg_cnfg_fuel_tank_cal_row(d(), 0, &q, &v));
  EXPECT_NEAR(q, 10.0f, 1e-4f);
  // A row past the count returns false and still fills the quantity with the invalid marker, so a
  // caller never shows an old number.
  EXPECT_FALSE(cdp_pg_cnfg_fuel_tank_cal_row(d(), 1, &q, &v));
  EXPECT_FLOAT_EQ(q, CFG_CAL_INVALID);
  // The table's row shows the quantity in gallons in its own cell, the unit beside it.
  update();
  const auto* row = static_cast<const cfg_fuel_row*>(cdp_fld_list_crsr_row(&d()->list));
  ASSERT_NE(row, nullptr);
  EXPECT_STREQ(row->qty, "10.00");
  EXPECT_STRNE(row->unit, "");
  EXPECT_NE(row->value[0], 0);
}

TEST_F(CfgFuelCal, FullInKilogramsOfJetA) {
  kf::ftr_set(4, 19);
  kf::reg_set(TAG_FUEL_TYPE, kf::bytes{1});
  open(ROW_FUEL);
  softkey(SK_FULL);
  // The capacity of 100 litres times 0.80407 kg per litre for fuel type 1.
  EXPECT_NEAR(d()->actual, 80.407244f, 1e-4f);
  put(TAG_MEAS_L, 50.0f);   // the measurable capacity comes first
  iop_arfrm_cnfg_load_cache();
  softkey(SK_FULL);
  // 50 litres measurable give half of the earlier 80.407 kg.
  EXPECT_NEAR(d()->actual, 40.203622f, 1e-4f);
}

TEST_F(CfgFuelCal, ScaleOnRescalesTheTableWhenTheFullPointIsOverwritten) {
  put(TAG_TBL_L, table({{0.0f, 100.0f}, {50.0f, 200.0f}, {100.0f, 300.0f}}));
  for (uint32_t in = 60; in <= 64; ++in) set_input(in, 80.0f);   // 400 in all
  open(ROW_FUEL);
  // Built by hand to carry the toggle's new state beside the softkey number.
  cdp_msg m{};
  m.op = CDP_OP_SKEY_PRESS;
  m.data[0] = SK_SCALE;
  m.data[2] = 1;   // the toggle is on
  kf::push_msg(CFG_TASK, msg_bytes(m));
  run();
  // FULL enters 100, the quantity of the last point, so ENT asks to overwrite it. Answering 1
  // moves that end from 300 to 400 and the middle from 200 to 250.
  softkey(SK_FULL);
  key(CDP_KEY_ENT);
  answer(1, CFG_FUEL_Q_OVERWRITE);
  const iop_eis_fuel_cal_tbl t = stored();
  EXPECT_FLOAT_EQ(t.pts[2].snsr, 400.0f);
  EXPECT_FLOAT_EQ(t.pts[1].snsr, 250.0f);
}

TEST_F(CfgFuelCal, DeleteRemovesTheSelectedRowAndWithoutARowWritesNothing) {
  open(ROW_FUEL);
  mark();
  softkey(SK_DELETE);
  answer(1, CFG_FUEL_Q_DELETE);
  EXPECT_TRUE(written().empty()) << "an empty table has no row";
  put(TAG_TBL_L, table({{10.0f, 1.0f}, {20.0f, 2.0f}}));
  show();
  softkey(SK_DELETE);
  // The softkey moves the selection into the table, which shows the row the question is about.
  EXPECT_EQ(page->fld_sel, CFG_FUEL_FLD_TABLE);
  answer(1, CFG_FUEL_Q_DELETE);
  const iop_eis_fuel_cal_tbl t = stored();
  ASSERT_EQ(t.count, 1);
  // The first row was selected, so 10 is gone and 20 has moved up.
  EXPECT_FLOAT_EQ(t.pts[0].qty, 20.0f);
  EXPECT_EQ(d()->list.count, 1);
}

TEST_F(CfgFuelCal, AnotherTankShowsItsOwnTableAndLimits) {
  put(TAG_TBL_C, table({{5.0f, 1.0f}}));
  // Two max/min pairs of 10 and 2, narrow enough to cut both inputs below.
  put(TAG_LIM_C, std::array<float, 4>{10.0f, 2.0f, 10.0f, 2.0f});
  set_input(58, 1.0f);
  set_input(59, 50.0f);
  open(ROW_FUEL);
  page->fld_sel = CFG_FUEL_FLD_TANK;
  // The choice of a tank reaches the page as a message naming it; the update after run() then
  // rebuilds the sensor sum.
  cdp_msg m{};
  m.op = CDP_FLD_EV_SEL_CHOICE;
  m.page = cdp_main_page_ref(page);
  m.data[2] = CFG_FUEL_CNTR;
  kf::push_msg(CFG_TASK, msg_bytes(m));
  run();
  update();
  EXPECT_EQ(d()->tank, CFG_FUEL_CNTR);
  EXPECT_EQ(d()->tbl.count, 1);
  // Each sensor is limited before the sum: 2 + 10 = 12. Limiting the total of 51 would give
  // another result.
  EXPECT_FLOAT_EQ(d()->cal_value, 12.0f) << "1 raised to the floor 2, 50 cut to the ceiling 10";
  EXPECT_EQ(page->fld_flags[CFG_FUEL_FLD_LIM_L], 0) << "the left limits hidden";
  EXPECT_NE(page->fld_flags[CFG_FUEL_FLD_LIM_C], 0);
}

TEST_F(CfgFuelCal, FieldEditsWriteTheirRecords) {
  open(ROW_FUEL);
  struct edit_case {
    uint8_t field;
    uint32_t tag;
    size_t size;
  };
  // Each field is one number, yet its whole record is written: 16 bytes for the flow pairs and 40
  // for the ten limits.
  const edit_case cases[] = {{CFG_FUEL_FLD_SCALE2, TAG_FFLOW, 16},
                             {CFG_FUEL_FLD_TEMP_L, 6355, 4},
                             {CFG_FUEL_FLD_TEMP_R, 6356, 4},
                             {CFG_FUEL_FLD_LIM_L + 3, TAG_LIM_L, 40}};
  for (const edit_case& c : cases) {
    page->fld_sel = c.field;
    // Restarts the list of writes for each field, so the single expected tag belongs to this edit.
    mark();
    key(CDP_KEY_FMS_VAL, 1);   // the entry starts at the first digit
    key(CDP_KEY_FMS_VAL, 1);
    EXPECT_TRUE(written().empty()) << "stored by ENT";
    key(CDP_KEY_ENT);
    ASSERT_EQ(written(), std::vector<uint32_t>{c.tag}) << int(c.field);
    EXPECT_EQ(kf::reg_get(c.tag).size(), c.size);
  }
  const auto ff = get<std::array<float, 4>>(TAG_FFLOW);
  EXPECT_FLOAT_EQ(ff[0], 1.5f);
  EXPECT_FLOAT_EQ(ff[1], 0.25f) << "the offsets kept";
  EXPECT_FLOAT_EQ(ff[3], 0.75f);
  // Compared as greater, since the amount depends on which digit the knob turned.
  EXPECT_GT(ff[2], 2.5f);
}

TEST_F(CfgFuelCal, InTheAirNothingIsWritten) {
  put(TAG_TBL_L, table({{10.0f, 1.0f}}));
  open(ROW_FUEL);
  // Comes after the page is open, so the lockout is tested on a page already in use.
  in_air();
  mark();
  for (uint8_t k = 0; k <= SK_EDIT; ++k) softkey(k);
  page->fld_sel = CFG_FUEL_FLD_CALIBRATE;
  key(CDP_KEY_ENT);
  // Answers to both questions are sent although neither is pending, since an answer is another way
  // to a write.
  answer(1, CFG_FUEL_Q_DELETE);
  answer(1, CFG_FUEL_Q_OVERWRITE);
  update();
  // The update also drops the selection, so no field is left for ENT to act on.
  EXPECT_EQ(page->fld_sel, CDP_FLD_NONE);
  EXPECT_TRUE(written().empty());
}

}  // namespace
