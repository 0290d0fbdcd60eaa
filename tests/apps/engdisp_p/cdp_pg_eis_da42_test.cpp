// The Diamond DA42 strip on the kernel test double: the fuel used above the fuel on board at
// start, the rudder trim and de-icing gauges by their inputs, the time-limit alert per pointer,
// the test values in configuration mode, and a view of 3 that changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "cdp_fld_struct.h"
#include "cdp_pg_eis_da42_page.h"
#include "cdp_pg_eis_da42l_page.h"
#include "cdp_pg_eis_tiger_page.h"
#include "engdisp_p.h"
#include "engdisp_p_pages.h"
#include "iop_eau_data_tbl.h"
#include "iop_zok_intf.h"
#include "krnl_fake.h"
#include "eis_ink_boxes.h"
#include "eis_page_fixture.h"
#include "mem_usr_share.h"
#include "unit_tex_fonts.h"

namespace {

enum : uint32_t { TAG_ARFRM = 6011, TAG_FUEL_USED_ITEM = 10002, TAG_ON_BOARD = 10009, MODE_CNFG = 2 };
enum : uint32_t { IN_RPM1 = 30, IN_RPM2 = 55, IN_RUDD = 103, IN_DEICE = 109 };

kf::bytes limits(std::initializer_list<float> ends) {
  kf::bytes b;
  for (float f : ends) {
    const kf::bytes v = kf::f32_bytes(f);
    b.insert(b.end(), v.begin(), v.end());
  }
  return b;
}

class Da42Page : public ::testing::Test {
 protected:
  void SetUp() override {
    kf::reset();
    iop_zok_cnfg_init();
    kf::set_caller(EIS_TASK);
    kf::set_proc_status(1, 5);
    kf::set_ms(10000);
    eis_fixture::build_input_store();
    kf::reg_set(6042, limits({0, 3000, 0, 0, 500, 2300, 2500, 3000}));   // engine speed
    kf::reg_set(6088, limits({0, 1, 0, 0, 0.1f, 1, 1, 1}));              // load
    kf::reg_set(6190, limits({0, 30, 0, 2, 5, 25, 28, 30}));             // de-icing fluid
    kf::reg_set(6040, limits({-30, 150, -30, -30, 50, 125, 140, 150}));  // oil temperature
    kf::reg_set(6352, kf::f32_bytes(2300));
    kf::reg_set(6353, kf::f32_bytes(2500));
  }
  void TearDown() override {
    iop_zok_cnfg_init();
    kf::reset();
  }
  static cdp_ctx* ctx() { return cdp_main_ctx(); }
  static da42_data* data() { return cdp_pg_eis_da42_data(ctx()->top); }
  static void start() {
    kf::reg_set(TAG_ARFRM, {0x04});
    eis_fixture::start_strip();
  }
  static void send(uint16_t op, uint8_t byte8 = 0) { eis_fixture::send_msg(op, byte8); }
  static void input(uint32_t in, float v) { eis_fixture::set_input(in, v); }
};

TEST_F(Da42Page, FuelUsedAboveTheFuelOnBoardAtStartLeavesNothing) {
  kf::reg_set(TAG_ON_BOARD, kf::f32_bytes(150));
  kf::reg_set(TAG_FUEL_USED_ITEM, kf::f32_bytes(160));
  start();
  ASSERT_NE(data(), nullptr);
  send(CDP_OP_UPDATE);
  EXPECT_FLOAT_EQ(data()->used, 150);
  EXPECT_EQ(data()->rem, 0);
  EXPECT_EQ(data()->endurance, 0);
  EXPECT_EQ(data()->range, 0);
  // Within the fuel on board and without a fuel flow: endurance and range unknown.
  kf::reg_set(TAG_FUEL_USED_ITEM, kf::f32_bytes(40));
  send(CDP_OP_UPDATE);
  EXPECT_FLOAT_EQ(data()->used, 40);
  EXPECT_EQ(data()->endurance, INT_MAX);
  EXPECT_EQ(data()->range, CDP_EIS_INVALID);
}

// Big list: RPM, LOAD, rudder trim, "L", "R"; electrical view entry 6 the de-icing fluid.
TEST_F(Da42Page, RudderTrimAndDeicingShowOnlyWithTheirInputs) {
  const struct {
    bool rudd, deice;
  } cases[] = {{false, false}, {true, false}, {false, true}};
  start();
  for (const auto& c : cases) {
    iop_zok_cnfg_init();
    if (c.rudd) iop_zok_cnfg_set_cnfgd(IN_RUDD);
    if (c.deice) iop_zok_cnfg_set_cnfgd(IN_DEICE);
    cdp_ctx* x = ctx();
    x->cur = x->top;
    memset(x->msg, 0, sizeof *x->msg);
    x->msg->op = CDP_OP_OPEN;
    cdp_pg_eis_da42_page(x, false, 0);
    ASSERT_NE(data(), nullptr);
    const uint8_t on = c.rudd ? CDP_EIS_VIS_ON : CDP_EIS_VIS_OFF;
    EXPECT_EQ(data()->big.vis[0], CDP_EIS_VIS_ON);
    for (uint32_t i = 2; i < 5; ++i) EXPECT_EQ(data()->big.vis[i], on) << c.rudd << " " << i;
    EXPECT_EQ(data()->view_list[1].vis[6], c.deice ? CDP_EIS_VIS_ON : CDP_EIS_VIS_OFF) << c.deice;
  }
}

TEST_F(Da42Page, EachPropellerHasItsOwnTimeLimitAlert) {
  start();
  input(IN_RPM1, 2350);
  input(IN_RPM2, 2200);
  send(CDP_OP_UPDATE);
  EXPECT_EQ(data()->g[DA42_G_RPM].forced_zone[0], DA42_ALERT_NONE);
  kf::set_ms(10000 + 20001);
  send(CDP_OP_UPDATE);
  EXPECT_EQ(data()->g[DA42_G_RPM].forced_zone[0], DA42_ALERT_ON);
  EXPECT_EQ(data()->g[DA42_G_RPM].forced_zone[1], DA42_ALERT_NONE);
  input(IN_RPM2, 2600);
  send(CDP_OP_UPDATE);
  EXPECT_EQ(data()->g[DA42_G_RPM].forced_zone[1], DA42_ALERT_ON);
}

TEST_F(Da42Page, TheTestPatternShowsItsValuesOnlyInConfigurationMode) {
  start();
  input(IN_RPM1, 2000);
  send(CDP_EIS_OP_TEST_ON);
  send(CDP_OP_UPDATE);
  EXPECT_EQ(data()->g[DA42_G_RPM].rdout_val[0], 2000) << "system mode 1: live data";
  uint8_t mode = MODE_CNFG;
  kf::var_set(28, &mode, 1);
  send(CDP_OP_UPDATE);
  const da42_data* d = data();
  EXPECT_EQ(d->g[DA42_G_RPM].rdout_val[0], 2300);
  EXPECT_EQ(d->g[DA42_G_RPM].rdout_val[1], 2300);
  EXPECT_FLOAT_EQ(d->g[DA42_G_LOAD].rdout_val[0], 0.8f);
  EXPECT_FLOAT_EQ(d->g[DA42_G1_DEICE].rdout_val[0], 15);
  EXPECT_EQ(d->g[DA42_G0_OT].rdout_val[1], 50);
  EXPECT_EQ(d->g[DA42_G0_OT].valid[1], 1);
  send(CDP_EIS_OP_TEST_OFF);
  send(CDP_OP_UPDATE);
  EXPECT_EQ(data()->g[DA42_G_RPM].rdout_val[0], 2000);
}

TEST_F(Da42Page, AViewOfThreeChangesNothing) {
  start();
  send(CDP_EIS_OP_VIEW, 1);
  EXPECT_EQ(data()->view, 1);
  EXPECT_EQ(kf::reg_get(2022), kf::bytes{1});
  send(CDP_EIS_OP_VIEW, 3);
  EXPECT_EQ(data()->view, 1);
  EXPECT_EQ(kf::reg_get(2022), kf::bytes{1});
  EXPECT_EQ(kf::proc_status(1), 5u);
}

// The unit text beside the fuel remaining and used is the fuel unit that those values are shown
// in (the airframe's, item 27), never the distance unit: it read "NM" beside gallons.
TEST(Da42Fuel, TheFuelVolumeTextIsTheFuelValuesUnit) {
  const struct {
    uint8_t unit;
    const char* text;
  } cases[] = {{13, "GAL"}, {26, "LT"}, {24, "LB"}};
  for (const auto& c : cases) {
    kf::reset();
    kf::ftr_set(27, c.unit);
    char vol[8] = {}, dist[8] = {};
    cdp_pg_eis_da42_unit_texts(vol, dist, sizeof vol);
    EXPECT_STREQ(vol, c.text) << int(c.unit);
    EXPECT_STRNE(vol, dist) << int(c.unit);
  }
  kf::reset();
}

// ---- the fuel calculation's texts ----

// The fuel calculation rows of the DA42, DA42L and Tiger strips in the unit's own fonts: no text
// (unit, label, value) runs into or covers another, in gallons, pounds and litres, with the fuel
// values unknown and known, the unit changed while the page is open. "GAL" is wider than the unit
// text's box, and the label after it stood on its last letter ("GALREM"), as the distance unit
// stood on "RANGE".
TEST(FuelCalcTexts, NoTextOfTheFuelCalculationRowsCoversAnother) {
  // The Tiger's system view: its entries of the remaining fuel's unit and of the range's value.
  enum : uint32_t { IN_FF = 20, V2_REM_UNIT = 10, V2_RANGE = 20 };
  const struct {
    uint8_t arfrm;
    int y0, y1;   // the rows' heights, under the FUEL CALC heading
  } pages[] = {{0x04, 395, 510}, {0x11, 548, 642}, {0x15, 0, 0}};
  for (const auto& pg : pages) {
    eis_fixture::reset_kernel();
    eis_fixture::build_input_store();
    kf::ftr_set(27, 26);
    kf::reg_set(TAG_ARFRM, {pg.arfrm});
    kf::reg_set(6013, {pg.arfrm == 0x15 ? uint8_t{1} : uint8_t{2}});
    kf::reg_set(6014, {4});
    kf::reg_set(2022, {2});
    eis_fixture::start_strip();
    if (pg.arfrm == 0x15) {
      // The Tiger's fuel calculation is laid out where the fuel flow's input is configured.
      iop_zok_cnfg_init();
      iop_zok_cnfg_set_cnfgd(IN_FF);
      cdp_ctx* x = cdp_main_ctx();
      x->cur = x->top;
      memset(x->msg, 0, sizeof *x->msg);
      x->msg->op = CDP_OP_OPEN;
      cdp_pg_eis_tiger_ag5b_page(x, false, 0);
    }
    for (uint8_t unit : {13, 24, 26})
      for (bool known : {false, true}) {
        SCOPED_TRACE(std::to_string(pg.arfrm) + " unit " + std::to_string(unit) + (known ? " known" : " unknown"));
        kf::ftr_set(27, unit);
        if (known) {
          kf::reg_set(TAG_ON_BOARD, kf::f32_bytes(150));
          kf::reg_set(TAG_FUEL_USED_ITEM, kf::f32_bytes(40.5f));
        }
        eis_fixture::send_msg(CDP_OP_UPDATE);
        cdp_page_inst* top = cdp_main_ctx()->top;
        std::vector<eis_ink::box> boxes;
        int y0 = pg.y0, y1 = pg.y1;
        if (const da42_data* d = cdp_pg_eis_da42_data(top)) {
          boxes = eis_ink::ink_boxes(&d->bg_all, {&d->bg[2], &d->view_list[2]});
        } else if (const da42l_data* d = cdp_pg_eis_da42l_data(top)) {
          boxes = eis_ink::ink_boxes(&d->bg_all, {&d->bg[2], &d->view_list[2]});
        } else if (const tiger_data* d = cdp_pg_eis_tiger_data(top)) {
          // From the remaining fuel's row to the range's, as the layout placed them.
          const cdp_eis_list& l = d->view_list[2];
          const auto y_of = [&l](uint32_t i) { return static_cast<const cdp_fld_indir_state*>(l.states[i])->y; };
          y0 = y_of(V2_REM_UNIT) - 12, y1 = y_of(V2_RANGE) + 8;
          boxes = eis_ink::ink_boxes(&d->bg_all, {&d->view_list[2]});
        } else {
          FAIL() << "no page";
        }
        const std::vector<eis_ink::box> rows = eis_ink::between(boxes, y0, y1);
        EXPECT_GE(rows.size(), 9u) << "two units, four labels, four values, the distance unit";
        EXPECT_EQ(eis_ink::crowded(rows, 2), "");
      }
  }
  kf::reset();
}

// The words of one title on a fuel calculation row, the volume unit and "REM" or "USED", "RANGE"
// and the distance unit, stand a space of their font apart in the unit's own fonts, as the title
// reads ("GAL REM", "RANGE NM"): 3 pixels between them read as one word, "GALREM", "RANGENM". The
// range's value then still fits after the unit (NoTextOfTheFuelCalculationRowsCoversAnother).
TEST(FuelCalcTexts, TheWordsOfARowsTitleStandASpaceApart) {
  // The Tiger's system view: its entries of the two volume units and of "RANGE".
  enum : uint32_t { IN_FF = 20, V2_REM_UNIT = 10, V2_USED_UNIT = 13, V2_RANGE_TEXT = 18 };
  const int space = std::max(3, static_cast<int>(GFX_text_width(cdp_fld_get_font(0x098F)->font2, " ", 0)));
  const struct {
    uint8_t arfrm;
    int rem, used, range;   // the rows' heights (the Tiger's as its layout places them)
  } pages[] = {{0x04, 406, 436, 496}, {0x11, 558, 582, 630}, {0x15, 0, 0, 0}};
  for (const auto& pg : pages) {
    eis_fixture::reset_kernel();
    eis_fixture::build_input_store();
    kf::ftr_set(27, 26);
    kf::reg_set(TAG_ARFRM, {pg.arfrm});
    kf::reg_set(6013, {pg.arfrm == 0x15 ? uint8_t{1} : uint8_t{2}});
    kf::reg_set(6014, {4});
    kf::reg_set(2022, {2});
    eis_fixture::start_strip();
    if (pg.arfrm == 0x15) {
      // The Tiger's fuel calculation is laid out where the fuel flow's input is configured.
      iop_zok_cnfg_init();
      iop_zok_cnfg_set_cnfgd(IN_FF);
      cdp_ctx* x = cdp_main_ctx();
      x->cur = x->top;
      memset(x->msg, 0, sizeof *x->msg);
      x->msg->op = CDP_OP_OPEN;
      cdp_pg_eis_tiger_ag5b_page(x, false, 0);
    }
    for (uint8_t unit : {13, 24, 26}) {
      SCOPED_TRACE(std::to_string(pg.arfrm) + " unit " + std::to_string(unit));
      kf::ftr_set(27, unit);
      eis_fixture::send_msg(CDP_OP_UPDATE);
      cdp_page_inst* top = cdp_main_ctx()->top;
      std::vector<eis_ink::box> boxes;
      int rows[3] = {pg.rem, pg.used, pg.range};
      if (const da42_data* d = cdp_pg_eis_da42_data(top)) {
        boxes = eis_ink::ink_boxes(&d->bg_all, {&d->bg[2], &d->view_list[2]});
      } else if (const da42l_data* d = cdp_pg_eis_da42l_data(top)) {
        boxes = eis_ink::ink_boxes(&d->bg_all, {&d->bg[2], &d->view_list[2]});
      } else if (const tiger_data* d = cdp_pg_eis_tiger_data(top)) {
        const cdp_eis_list& l = d->view_list[2];
        const auto y_of = [&l](uint32_t i) { return static_cast<const cdp_fld_indir_state*>(l.states[i])->y; };
        rows[0] = y_of(V2_REM_UNIT), rows[1] = y_of(V2_USED_UNIT), rows[2] = y_of(V2_RANGE_TEXT);
        boxes = eis_ink::ink_boxes(&d->bg_all, {&d->view_list[2]});
      } else {
        FAIL() << "no page";
      }
      for (int y : rows) {
        std::vector<eis_ink::box> row = eis_ink::between(boxes, y - 14, y + 2);
        std::sort(row.begin(), row.end(), [](const eis_ink::box& a, const eis_ink::box& b) { return a.x0 < b.x0; });
        ASSERT_GE(row.size(), 2u) << y;
        EXPECT_GE(row[1].x0 - row[0].x1 - 1, space) << "row " << y << ": " << row[0].name << " and " << row[1].name << " " << row[0].x0 << ".." << row[0].x1 << " " << row[1].x0 << ".." << row[1].x1;
      }
    }
  }
  kf::reset();
}


// ---- the rail gauges' readouts ----

// The pixels that entry k of a big list draws with the flag set in its descriptor and not without
// it, left and right of the column mid, the flags off cleared in both: the ink of what the flag
// draws (its readouts, or with the no-label flag, cleared, its title).
struct rail_ink {
  eis_ink::box left, right;
};
rail_ink flag_ink(cdp_eis_list* big, uint32_t k, uint32_t flag, bool set_draws, int mid, uint32_t off = 0) {
  cdp_ctx* c = cdp_main_ctx();
  cdp_eis_list one = *big;
  for (uint32_t i = 0; i < one.n; ++i) one.vis[i] = i == k ? CDP_EIS_VIS_ON : CDP_EIS_VIS_OFF;
  // The big lists open with their two rails, each a gauge descriptor and its position word.
  uint8_t* flags = one.bytes + k * (sizeof(cdp_utl_gauge_desc) + sizeof(uint32_t)) + 4;
  auto draw = [&](bool with) {
    uint32_t f = 0;
    memcpy(&f, flags, sizeof f);
    f = with == set_draws ? f | flag : f & ~flag;
    f &= ~off;
    memcpy(flags, &f, sizeof f);
    c->cur = c->top;
    memset(c->msg, 0, sizeof *c->msg);
    c->msg->op = CDP_OP_DRAW;
    memset(cdp_main_screen()->pixels, eis_ink::BASE, eis_ink::screen().size());
    cdp_eis_list_draw(c, &one);
    return eis_ink::screen();
  };
  const std::vector<uint8_t> with = draw(true), without = draw(false);
  const GFX_bm* bm = cdp_main_screen();
  rail_ink out{{"left", 1 << 30, 1 << 30, -1, -1}, {"right", 1 << 30, 1 << 30, -1, -1}};
  for (int y = 0; y < bm->height; ++y)
    for (int x = 0; x < bm->width && x < 151; ++x) {
      const size_t at = static_cast<size_t>(y) * bm->stride + x;
      if (with[at] == without[at]) continue;
      eis_ink::box& b = x < mid ? out.left : out.right;
      b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x), b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
    }
  return out;
}

// The DA42 and DA42L rails, as narrow as the strip, in the build's fonts: each readout, unknown or
// at its widest value, stands a text's blank inside the strip's frame lines (columns -1 and 150)
// and clear of the gauge's title. At their places under the pointers the engine speeds' readouts
// ran from column 0 to 47 and from 102 to 150, onto the frame, and the load's left one onto "LOAD %".
TEST(Da42Rails, EachReadoutStandsInsideTheStripsFrameAndClearOfTheTitle) {
  constexpr int FRAME_L = -1, FRAME_R = 150, GAP = 3;
  const struct {
    uint8_t arfrm;
    uint32_t in1[2], in2[2];   // the two rails' engine inputs
    float v[2];                // a value at the top of each rail's scale
  } pages[] = {{0x04, {30, 94}, {55, 95}, {2990, 0.99f}}, {0x11, {30, 24}, {55, 49}, {2990, 30 * 3386.389f}}};
  for (const auto& pg : pages)
    for (bool known : {false, true}) {
      SCOPED_TRACE(std::to_string(pg.arfrm) + (known ? " known" : " unknown"));
      eis_fixture::reset_kernel();
      build_unit_tex_fonts();
      eis_fixture::build_input_store();
      kf::reg_set(TAG_ARFRM, {pg.arfrm});
      kf::reg_set(6013, {2});
      kf::reg_set(6014, {4});
      kf::reg_set(6042, limits({0, 3000, 0, 0, 500, 2300, 2500, 3000}));
      eis_fixture::start_strip();
      if (known)
        for (uint32_t k = 0; k < 2; ++k) {
          eis_fixture::set_input(pg.in1[k], pg.v[k]);
          eis_fixture::set_input(pg.in2[k], pg.v[k]);
        }
      eis_fixture::send_msg(CDP_OP_UPDATE);
      cdp_page_inst* top = cdp_main_ctx()->top;
      cdp_eis_list* big = nullptr;
      if (da42_data* d = cdp_pg_eis_da42_data(top)) big = &d->big;
      if (da42l_data* d = cdp_pg_eis_da42l_data(top)) big = &d->big;
      ASSERT_NE(big, nullptr);
      for (uint32_t k = 0; k < 2; ++k) {
        SCOPED_TRACE("rail " + std::to_string(k));
        const int mid = 10 + 127 / 2;
        const rail_ink rd = flag_ink(big, k, CDP_GAUGE_RDOUTS, true, mid);
        const rail_ink title = flag_ink(big, k, CDP_GAUGE_NO_LABEL, false, 1 << 20, CDP_GAUGE_RDOUTS);
        ASSERT_GE(rd.left.x1, 0);
        ASSERT_GE(rd.right.x1, 0);
        ASSERT_GE(title.left.x1, 0) << "the title";
        EXPECT_GE(rd.left.x0 - FRAME_L - 1, GAP) << "left readout " << rd.left.x0 << ".." << rd.left.x1;
        EXPECT_GE(FRAME_R - rd.right.x1 - 1, GAP) << "right readout " << rd.right.x0 << ".." << rd.right.x1;
        // Clear of the title by the blank, or, where the strip leaves less room (the load's "LOAD %"),
        // as far out as the frame allows and not touching it.
        const int gap_l = title.left.x0 - rd.left.x1 - 1, gap_r = rd.right.x0 - title.left.x1 - 1;
        EXPECT_TRUE(gap_l >= GAP || (gap_l >= 1 && rd.left.x0 - FRAME_L - 1 == GAP))
            << "left readout " << rd.left.x0 << ".." << rd.left.x1 << ", title " << title.left.x0 << ".." << title.left.x1;
        EXPECT_TRUE(gap_r >= GAP || (gap_r >= 1 && FRAME_R - rd.right.x1 - 1 == GAP))
            << "right readout " << rd.right.x0 << ".." << rd.right.x1 << ", title " << title.left.x0 << ".." << title.left.x1;
      }
    }
  kf::reset();
}

}  // namespace
