// The first 2D data-field test page on the kernel test double: the unit settings of its open,
// its lists, the bar records that step each update, ENT on the first field, and the numbered
// tests that change settings, values and the embedded descriptors.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_freq.h"
#include "cdp_fld_scale.h"
#include "cdp_fld_struct.h"
#include "cdp_fld_txt.h"
#include "cdp_fld_utl.h"
#include "cdp_fld_value.h"
#include "cdp_freq_intf.h"
#include "cdp_pg_test_utl.h"
#include "disptest_fixture.h"
#include "disptest_pages.h"
#include "sys_usr.h"

namespace {

using disptest_test::TestCodeApp;

enum : uint32_t { ROW_2DF = 13, ROW_FLDS_2 = 47, R_BARO = 1, R_INT20 = 20, R_N22 = 22, R_N23 = 23, R_EMBED = 29 };
enum : uint8_t { CMD_DONE = 10 };

class Flds2dPage : public TestCodeApp {
 protected:
  void open_page() {
    start();
    inner(static_cast<int8_t>(ROW_2DF) - static_cast<int8_t>(TST_ROW_PICTURE_VIEWER));
    ASSERT_EQ(top_row(), static_cast<int32_t>(ROW_2DF));
  }
  static tst_2df_page_data* data() { return static_cast<tst_2df_page_data*>(ctx()->top->data); }
  static float reg_f(uint32_t r) { return *static_cast<float*>(data()->reg_data[r]); }
  static int32_t reg_i(uint32_t r) { return *static_cast<int32_t*>(data()->reg_data[r]); }
  // Types the number with the digit softkeys and runs it with DONE.
  static void run_test(uint32_t n) {
    char digits[12];
    snprintf(digits, sizeof digits, "%u", n);
    for (const char* c = digits; *c; ++c) skey(static_cast<uint8_t>(*c - '0'));
    skey(CMD_DONE);
  }
  // The bar records of the display list (type 0x4A), in list order.
  static std::vector<cdp_fld_bar_state*> bars() {
    std::vector<cdp_fld_bar_state*> out;
    const void* desc = data()->dspl;
    const uint32_t* pos = nullptr;
    const void* next = nullptr;
    for (uint32_t i = 0; i < TST_2DF_DSPL && cdp_fld_utl_next_desc(desc, &pos, &next); ++i, desc = next) {
      uint32_t type = 0;
      memcpy(&type, desc, sizeof type);
      if ((type & CDP_FLD_TYPE_MASK) == 0x4A) out.push_back(static_cast<cdp_fld_bar_state*>(data()->dspl_data[i]));
    }
    return out;
  }
};

TEST_F(Flds2dPage, OpenFixesTheUnitsAndFillsTheLists) {
  SYS_set_pres_units(15);
  SYS_set_dist_units(21);
  open_page();
  const struct {
    const char* name;
    uint8_t (*get)();
    uint8_t want;
  } units[] = {{"pressure", SYS_get_pres_units, 18},   {"time format", SYS_get_time_frmt, 1},
               {"time display", SYS_get_time_dspl, 0}, {"temperature", SYS_get_temp_units, 4},
               {"altitude", SYS_get_alt_units, 12},    {"distance", SYS_get_dist_units, 30},
               {"fuel", SYS_get_fuel_units, 13},       {"fuel flow", SYS_get_fflow_units, 14},
               {"speed", SYS_get_speed_units, 23},     {"position", SYS_get_posn_frmt, 0},
               {"vertical speed", SYS_get_vspd_units, 11}, {"com spacing", cdp_freq_get_com_spcng, 1}};
  for (const auto& u : units) EXPECT_EQ(u.get(), u.want) << u.name;
  tst_2df_page_data* d = data();
  EXPECT_STREQ(d->title, "CDP 2D FIELDS TEST PAGE 1");
  // Every selectable field is registered; every display field is listed.
  EXPECT_EQ(d->reg_cnt, 32u);
  EXPECT_EQ(ctx()->top->fld_cnt, TST_2DF_REG);
  EXPECT_EQ(d->dspl_cnt, TST_2DF_DSPL);
  EXPECT_EQ(ctx()->top->fld_state[R_BARO], d->reg_data[R_BARO]);
  EXPECT_EQ(reg_f(R_BARO), 74500.0f);
  EXPECT_EQ(reg_f(R_N23), 1111.0f);
  const auto* e = static_cast<const tst_2df_embed*>(d->reg_data[R_EMBED]);
  EXPECT_EQ(e->desc, &d->e1);
  EXPECT_EQ(e->value, &d->e1_val);
  EXPECT_EQ(d->e1_val, 1234.567f);
  char buf[16];
  EXPECT_TRUE(cdp_pg_test_item_txt(7, buf, sizeof buf));
  EXPECT_STREQ(buf, "ITEM 7");
  EXPECT_TRUE(kf::kills().empty());
}

// R31, the list of four rows: opened through its record, and each row's item record is a group
// of three altitude entries over three times remaining whose states lie in the record itself.
TEST_F(Flds2dPage, TheListRowsAreGroupsWhoseStatesTheInitialiserFills) {
  open_page();
  update();
  tst_2df_page_data* d = data();
  const auto* st = static_cast<const cdp_fld_list_state*>(d->reg_data[31]);
  ASSERT_EQ(st, reinterpret_cast<const cdp_fld_list_state*>(d->r31_state));
  EXPECT_NE(st->rt, nullptr) << "the list took the open message";
  EXPECT_EQ(st->count, 4);

  struct rec {
    cdp_fld_grp_state grp;
    void* states[6];
    cdp_fld_alt_entry_state alt;
    cdp_fld_qty_time_state qty;
  };
  alignas(8) uint8_t buf[TST_2DF_LIST_ITEM];
  memset(buf, 0xCC, sizeof buf);
  cdp_page_inst* was = ctx()->cur;
  ctx()->cur = ctx()->top;
  for (uint8_t crsr : {uint8_t(0), uint8_t(0x80)}) {
    SCOPED_TRACE(crsr);
    ctx()->top->crsr = crsr;
    EXPECT_EQ(cdp_pg_test_list_init(ctx(), buf, 2), 1);
    const auto* r = reinterpret_cast<const rec*>(buf);
    EXPECT_EQ(r->grp.sel, 0);
    EXPECT_EQ(r->grp.states, r->states);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(r->states[i], &r->alt) << i;
      EXPECT_EQ(r->states[3 + i], &r->qty) << i;
      EXPECT_EQ(r->grp.pos[i], i) << "each entry is a stop of the row";
      EXPECT_LT(r->grp.pos[3 + i], 0) << "a time remaining is not";
    }
    EXPECT_EQ(r->alt.mode, 6);
    EXPECT_EQ(r->alt.ref_choice, crsr == 0x80 ? 1 : 0);
    EXPECT_EQ(r->qty.elapsed, 1000u);
    EXPECT_EQ(r->qty.quantity, 9.9e24f);
    EXPECT_EQ(r->qty.rate, 9.9e24f);
    EXPECT_EQ(r->qty.time_left, 0);
  }
  ctx()->cur = was;
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(Flds2dPage, BarRecordsRiseByAHundredthAndRestartPastTheTop) {
  start();
  open(ROW_2DF);
  ASSERT_EQ(top_row(), static_cast<int32_t>(ROW_2DF));
  std::vector<cdp_fld_bar_state*> b = bars();
  ASSERT_EQ(b.size(), 2u);
  // The draw that the open posts asks for the page's first update.
  EXPECT_FLOAT_EQ(b[0]->fraction, 0.01f);
  EXPECT_EQ(b[1]->fraction, b[0]->fraction);
  float prev = b[0]->fraction;
  bool restarted = false;
  for (int i = 0; i < 150; ++i) {
    update();
    const float v = b[0]->fraction;
    EXPECT_LE(v, 1.1f);
    EXPECT_EQ(b[1]->fraction, v);
    if (v < prev) {
      EXPECT_FLOAT_EQ(v, -0.1f);
      EXPECT_GT(prev + 0.01f, 1.1f) << "restarts only once the step passes 1.1";
      restarted = true;
    } else {
      EXPECT_NEAR(v - prev, 0.01f, 1e-4f);
    }
    prev = v;
  }
  EXPECT_TRUE(restarted);
}

TEST_F(Flds2dPage, EntTogglesTheFirstFieldOnlyWhenItIsSelected) {
  open_page();
  uint8_t* r0 = static_cast<uint8_t*>(data()->reg_data[0]);
  const struct {
    uint8_t sel;
    uint8_t want;
  } rows[] = {{0, 1}, {0, 0}, {2, 0}, {0, 1}};
  for (const auto& r : rows) {
    ctx()->top->fld_sel = r.sel;
    turn(TST_KEY_ENT, 0);
    update();
    EXPECT_EQ(*r0, r.want) << "selected " << int(r.sel);
  }
}

TEST_F(Flds2dPage, NumberedTestsChangeValuesAndPairsPutThemBack) {
  open_page();
  tst_2df_page_data* d = data();
  const tst_2df_desc e1 = d->e1;
  run_test(51);
  EXPECT_EQ(d->e1.flags, e1.flags | 0x400);
  run_test(52);
  EXPECT_EQ(memcmp(&d->e1, &e1, sizeof e1), 0);
  run_test(28);
  EXPECT_EQ(reg_f(R_N23), -1111.0f);
  run_test(28);
  EXPECT_EQ(reg_f(R_N23), 1111.0f);
  const struct {
    uint32_t n, reg;
    float want;
  } values[] = {{23, R_N23, 20000.0f}, {24, R_N23, 200000.0f}, {25, R_N23, 2000000.0f}, {26, R_N23, 9.9e24f},
                {21, R_N22, 9.9e24f}};
  for (const auto& v : values) {
    run_test(v.n);
    EXPECT_EQ(reg_f(v.reg), v.want) << v.n;
  }
  run_test(20);
  EXPECT_EQ(reg_i(R_INT20), INT_MAX);
  // The embedded record shows E2, then E3.
  const auto* e = static_cast<const tst_2df_embed*>(d->reg_data[R_EMBED]);
  run_test(66);
  EXPECT_EQ(e->desc, &d->e2);
  run_test(100);
  EXPECT_EQ(e->desc, &d->e3);
  run_test(107);
  EXPECT_EQ(d->e3.flags, 31);
  EXPECT_EQ(d->e3_val, -2.3561945f);
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(Flds2dPage, UnitTestsSetTheirSettingAndUnlistedNumbersChangeNothing) {
  open_page();
  const struct {
    uint32_t n;
    uint8_t (*get)();
    uint8_t want;
  } units[] = {{1, SYS_get_pres_units, 15},  {2, SYS_get_time_frmt, 0},   {3, SYS_get_time_dspl, 1},
               {4, SYS_get_temp_units, 10},  {5, SYS_get_alt_units, 29},  {6, SYS_get_dist_units, 21},
               {22, SYS_get_dist_units, 30}, {120, SYS_get_dist_units, 21}, {10, SYS_get_fuel_units, 26},
               {13, SYS_get_fflow_units, 25}, {15, SYS_get_speed_units, 22}, {18, SYS_get_posn_frmt, 3},
               {19, SYS_get_vspd_units, 28}, {80, cdp_freq_get_com_spcng, 0}};
  for (const auto& u : units) {
    run_test(u.n);
    EXPECT_EQ(u.get(), u.want) << u.n;
  }
  tst_2df_page_data* d = data();
  std::vector<uint8_t> before(reinterpret_cast<uint8_t*>(d->items), reinterpret_cast<uint8_t*>(d->items) + sizeof d->items);
  const tst_2df_desc e1 = d->e1, e2 = d->e2, e3 = d->e3;
  const uint8_t dist = SYS_get_dist_units();
  for (uint32_t n : {35u, 45u, 72u, 99u, 122u, 9999u}) run_test(n);
  // The bar records step on every update; put them aside before comparing.
  std::vector<cdp_fld_bar_state*> b = bars();
  std::vector<uint8_t> after(reinterpret_cast<uint8_t*>(d->items), reinterpret_cast<uint8_t*>(d->items) + sizeof d->items);
  for (cdp_fld_bar_state* s : b) {
    const size_t off = reinterpret_cast<uint8_t*>(&s->fraction) - reinterpret_cast<uint8_t*>(d->items);
    memcpy(after.data() + off, before.data() + off, sizeof(float));
  }
  EXPECT_EQ(after, before);
  EXPECT_EQ(memcmp(&d->e1, &e1, sizeof e1), 0);
  EXPECT_EQ(memcmp(&d->e2, &e2, sizeof e2), 0);
  EXPECT_EQ(memcmp(&d->e3, &e3, sizeof e3), 0);
  EXPECT_EQ(SYS_get_dist_units(), dist);
  EXPECT_EQ(top_row(), static_cast<int32_t>(ROW_2DF));
  EXPECT_TRUE(kf::kills().empty());
}

// Test 76 steps the "0" it puts at the edit position once through character set 2 of its text
// descriptor's display code, as the text field's knob would.
TEST_F(Flds2dPage, TestSeventySixStepsTheEditCharacterThroughTheDisplayCodesSet) {
  open_page();
  run_test(76);
  const cdp_page_inst* p = ctx()->top;
  EXPECT_EQ(p->fld_edit[0], cdp_fld_txt_step('0', 2, true));
  EXPECT_NE(p->fld_edit[0], '0');
  EXPECT_EQ(p->fld_edit[1], 0);
  EXPECT_TRUE(kf::kills().empty());
}

// Every numbered test in turn, each followed by a drawn update: the fields take every value,
// descriptor and unit that the tests give them without a fault, and the page stays.
TEST_F(Flds2dPage, EveryTestDrawsWithoutAFault) {
  open_page();
  for (uint32_t n = 0; n <= 121; ++n) {
    if (n == 27 || n == 29) continue;  // leave the page
    run_test(n);
    update();
    ASSERT_EQ(top_row(), static_cast<int32_t>(ROW_2DF)) << n;
  }
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(Flds2dPage, TestTwentySevenOpensTheSecondPage) {
  open_page();
  run_test(27);
  update();
  EXPECT_EQ(top_row(), static_cast<int32_t>(ROW_FLDS_2));
}

// Test 29 opens the verification popup on top: its own 256 x 256 bitmap at the corner, its one
// waypoint entry field registered and selected on no waypoint, and the keys going to that field.
TEST_F(Flds2dPage, TestTwentyNineOpensTheVerificationPopupWithItsWaypointField) {
  open_page();
  cdp_page_inst* below = ctx()->top;
  run_test(29);
  update();
  cdp_page_inst* p = ctx()->top;
  ASSERT_EQ(p->handler, cdp_pg_test_verify_popup_hndlr);
  EXPECT_EQ(p->below, below);
  EXPECT_EQ(p->wnd_mode & CDP_WND_MODE_MASK, CDP_WND_OWN_BM);
  EXPECT_EQ(p->x, 0);
  EXPECT_EQ(p->y, 0);
  EXPECT_EQ(p->w, 256);
  EXPECT_EQ(p->h, 256);
  ASSERT_EQ(p->fld_cnt, 1u);
  EXPECT_EQ(p->fld_sel, 0u);
  auto* d = static_cast<tst_vfy_pop_page_data*>(p->data);
  ASSERT_EQ(p->fld_state[0], &d->wpt);
  EXPECT_EQ(d->wpt, uint32_t{TST_VFY_POP_NO_WPT});
  EXPECT_EQ(d->clear, 0u) << "the first update blanked the window";
  EXPECT_EQ(cdp_fld_edit_pos(ctx()), CDP_FLD_NOT_EDITING);
  turn(TST_KEY_FMS_INNER, 1);
  update();
  EXPECT_EQ(ctx()->top, p);
  EXPECT_NE(cdp_fld_edit_pos(ctx()), CDP_FLD_NOT_EDITING) << "the inner knob starts the field's entry";
  EXPECT_TRUE(kf::kills().empty());
}

}  // namespace
