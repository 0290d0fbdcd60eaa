// The Tiger AG-5B strip on the kernel test double: the layout spread over the strip, the dials
// without manifold pressure, the single exhaust-gas gauge of one probe, the lean mode's peak
// search, the unknown endurance at exactly 100 hours and view select.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>
#include <functional>

#include "cdp_eis_page.h"
#include "cdp_pg_eis_da42_page.h"
#include "cdp_pg_eis_tiger_page.h"
#include "cdp_fld_utl.h"
#include "cdp_utl_gauge_types.h"
#include "engdisp_p.h"
#include "engdisp_p_pages.h"
#include "iop_eau_data_tbl.h"
#include "iop_zok_intf.h"
#include "krnl_fake.h"
#include "usr_prof.h"
#include "cdp_mngr_intf.h"
#include "eis_ink_boxes.h"
#include "eis_page_fixture.h"
#include "gdi_usr_util.h"
#include "mem_usr_share.h"
#include "unit_tex_fonts.h"

namespace {

enum : uint32_t { TAG_ARFRM = 6011, TAG_FUEL_USED_ITEM = 10002, TAG_ON_BOARD = 10009, IN_EGT0 = 14, IN_CHT0 = 8 };
constexpr float INVALID = 9.9e24f;

// Stretch s = (686 - (top + gaps and heights of the shown rows)) / shown stretchable rows.
TEST(TigerLayout, TheSpareHeightIsSharedByTheShownStretchableRows) {
  const struct {
    std::vector<tiger_row> rows;
    int16_t top, s;
    std::vector<int16_t> ys;
  } cases[] = {
      // 261 + 16 + 46 + 35 = 358: 328 over 2 rows.
      {{{16, 46, 1, 1, 0}, {0, 35, 1, 1, 0}}, 261, 164, {277, 487}},
      // A hidden row takes no room; integer division.
      {{{0, 100, 1, 1, 0}, {5, 50, 1, 0, 0}, {0, 100, 1, 1, 0}, {0, 10, 0, 1, 0}}, 134, 171, {134, 405, 405, 676}},
      // No stretchable row: s 0.
      {{{0, 29, 0, 1, 0}, {4, 29, 0, 1, 0}}, 261, 0, {261, 294}},
      // A row taking the spare height above it moves down with those after it: 686 - 299 = 387.
      {{{0, 100, 0, 1, 0}, {10, 15, TIG_STRETCH_ABOVE, 1, 0}, {25, 15, 0, 1, 0}}, 134, 387, {134, 631, 671}},
      // Taller than the strip: s 0, never negative.
      {{{0, 400, 1, 1, 0}, {0, 300, 1, 1, 0}}, 134, 0, {134, 534}},
  };
  for (const auto& c : cases) {
    std::vector<tiger_row> rows = c.rows;
    EXPECT_EQ(cdp_pg_eis_tiger_layout(rows.data(), static_cast<uint32_t>(rows.size()), c.top), c.s) << c.top;
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].y, c.ys[i]) << c.top << " row " << i;
  }
  EXPECT_EQ(cdp_pg_eis_tiger_layout(nullptr, 3, 0), 0);
}

// A fall of 4.0 below the peak marks the cylinder first peaked, 3.9 does not; a later rise of a
// peaked cylinder above its peak asks for a new search.
TEST(TigerLean, AFallOfFourMarksTheFirstPeakedCylinder) {
  tiger_data d{};
  d.first_peaked = TIG_CYL_NONE;
  d.auto_egt = d.auto_cht = 1;
  EXPECT_FALSE(cdp_pg_eis_tiger_peak_step(&d, 2, 700));
  EXPECT_FALSE(cdp_pg_eis_tiger_peak_step(&d, 2, 696.1f));
  EXPECT_EQ(d.first_peaked, TIG_CYL_NONE) << "3.9 below";
  EXPECT_FALSE(cdp_pg_eis_tiger_peak_step(&d, 2, 696));
  EXPECT_EQ(d.first_peaked, 2) << "4.0 below";
  EXPECT_EQ(d.peaked_cnt, 1);
  EXPECT_EQ(d.auto_egt, 0);
  EXPECT_FALSE(cdp_pg_eis_tiger_peak_step(&d, 1, 650));
  EXPECT_FALSE(cdp_pg_eis_tiger_peak_step(&d, 1, 600));
  EXPECT_EQ(d.first_peaked, 2) << "only the first";
  EXPECT_TRUE(cdp_pg_eis_tiger_peak_step(&d, 2, 701)) << "a peaked cylinder rising again";
  EXPECT_FALSE(cdp_pg_eis_tiger_peak_step(&d, 5, 600)) << "no fifth cylinder";
}

// Fuel remaining exactly 100 hours of the flow is no endurance; just below it is one.
TEST(TigerFuel, ExactlyOneHundredHoursOfFlowIsNoEndurance) {
  kf::reset();
  kf::reg_set(TAG_ON_BOARD, kf::f32_bytes(45000));
  kf::reg_set(TAG_FUEL_USED_ITEM, kf::f32_bytes(0));
  float used = 0, rem = 0, range = 0;
  int32_t endur = 0;
  cdp_pg_eis_fuel_calc_flow(0.125f, &used, &rem, &endur, &range);
  ASSERT_FLOAT_EQ(rem, 45000);
  EXPECT_EQ(endur, INT_MAX) << "exactly 360000 s of flow";
  EXPECT_EQ(range, INVALID);
  kf::reg_set(TAG_FUEL_USED_ITEM, kf::f32_bytes(0.5f));
  cdp_pg_eis_fuel_calc_flow(0.125f, &used, &rem, &endur, &range);
  EXPECT_EQ(endur, 359996);
  cdp_pg_eis_fuel_calc_flow(INVALID, &used, &rem, &endur, &range);
  EXPECT_EQ(endur, INT_MAX) << "no flow";
  kf::reset();
}

class TigerPage : public ::testing::Test {
 protected:
  void SetUp() override {
    eis_fixture::reset_kernel();
  }
  void TearDown() override { kf::reset(); }
  // The packets of every input; the given inputs configured, the page opened anew on them.
  void configure(std::initializer_list<uint32_t> ins) {
    eis_fixture::build_input_store();
    if (!started_) start();
    started_ = true;
    iop_zok_cnfg_init();
    for (uint32_t in : ins) iop_zok_cnfg_set_cnfgd(in);
    cdp_ctx* x = ctx();
    x->cur = x->top;
    memset(x->msg, 0, sizeof *x->msg);
    x->msg->op = CDP_OP_OPEN;
    cdp_pg_eis_tiger_ag5b_page(x, false, 0);
  }
  static cdp_ctx* ctx() { return cdp_main_ctx(); }
  static tiger_data* data() { return cdp_pg_eis_tiger_data(ctx()->top); }
  bool started_ = false;
  static void start() {
    kf::reg_set(TAG_ARFRM, {0x15});
    kf::reg_set(6013, {1});   // one engine of four cylinders
    kf::reg_set(6014, {4});
    eis_fixture::start_strip();
  }
  static void send(uint16_t op, uint8_t byte8 = 0) { eis_fixture::send_msg(op, byte8); }
  static void input(uint32_t in, float v) { eis_fixture::set_input(in, v); }
  static size_t own_logs() { return eis_fixture::logs_from("cdp_pg_eis_tiger"); }
};

TEST_F(TigerPage, WithoutManifoldPressureTheSpeedDialMovesUp) {
  configure({24, 30, 29, 28});
  ASSERT_NE(data(), nullptr);
  EXPECT_EQ(data()->top, 261);
  EXPECT_EQ(data()->big.vis[0], CDP_EIS_VIS_ON);
  configure({30, 29, 28});
  ASSERT_NE(data(), nullptr);
  EXPECT_EQ(data()->top, 134) << "the views start under the engine-speed dial at y 7";
  EXPECT_EQ(data()->big.vis[0], CDP_EIS_VIS_OFF);
  const uint32_t* rpm_at = nullptr;
  ASSERT_TRUE(cdp_fld_utl_next_desc(static_cast<const cdp_fld_indir_state*>(data()->big.states[1])->desc, &rpm_at,
                                    nullptr));
  EXPECT_EQ(cdp_fld_pos_y(rpm_at), 7) << "the engine-speed dial";
  EXPECT_GT(data()->stretch[0], 0);
  EXPECT_EQ(own_logs(), 0u);
}

// One probe: the single exhaust-gas gauge without a cylinder number; 0x802E then steps the
// cylinder heads when there are two or more.
TEST_F(TigerPage, OneExhaustProbeShowsTheSingleGaugeWithoutANumber) {
  configure({30, IN_EGT0, IN_CHT0, IN_CHT0 + 1, IN_CHT0 + 2, IN_CHT0 + 3});
  ASSERT_NE(data(), nullptr);
  EXPECT_EQ(data()->egt_n, 1);
  EXPECT_EQ(data()->cht_n, 4);
  const cdp_eis_list& v1 = data()->view_list[1];
  EXPECT_EQ(v1.vis[1], CDP_EIS_VIS_OFF) << "no bars";
  EXPECT_EQ(v1.vis[3], CDP_EIS_VIS_ON) << "the single gauge";
  input(IN_EGT0, 650);
  for (uint32_t c = 0; c < 4; ++c) input(IN_CHT0 + c, c == 2 ? 190.0f : 150.0f);
  send(CDP_OP_UPDATE);
  EXPECT_EQ(data()->g[TIG_G1_EGT].name[0][0], '\0');
  EXPECT_EQ(data()->sel_cht, 2);
  EXPECT_EQ(data()->g[TIG_G0_CHT].name[0][0], '3');
  send(CDP_EIS_OP_CYL_SLCT);
  EXPECT_EQ(data()->sel_cht, 3);
  EXPECT_EQ(data()->sel_egt, 0);
}

// Fuel flow shows with its input unless feature 50 has bit 1; fuel pressure needs its input and
// bit 0; the fuel calculation needs the fuel-flow input alone. View 0: entry 0 fuel flow, entry 1
// fuel pressure; view 2: entries 5 and 6 fuel flow and pressure, 8 the "FUEL CALC" separator.
TEST_F(TigerPage, FuelFlowAndPressureFollowTheirInputsAndFeatureFifty) {
  const struct {
    bool ff_in, fp_in;
    uint8_t ftr;
    bool ff, fp, calc;
  } cases[] = {
      {true, true, 1, true, true, true},  {true, true, 0, true, false, true},  {true, true, 3, false, true, true},
      {false, true, 1, false, true, false}, {true, false, 1, true, false, true},
  };
  for (const auto& c : cases) {
    kf::ftr_set(50, c.ftr);
    if (c.ff_in && c.fp_in) configure({30, 20, 22});
    else if (c.ff_in) configure({30, 20});
    else configure({30, 22});
    ASSERT_NE(data(), nullptr);
    auto on = [](bool b) { return b ? CDP_EIS_VIS_ON : CDP_EIS_VIS_OFF; };
    const std::string what = std::to_string(c.ff_in) + std::to_string(c.fp_in) + std::to_string(c.ftr);
    EXPECT_EQ(data()->view_list[0].vis[0], on(c.ff)) << what;
    EXPECT_EQ(data()->view_list[0].vis[1], on(c.fp)) << what;
    EXPECT_EQ(data()->view_list[1].vis[0], on(c.ff)) << what;
    EXPECT_EQ(data()->view_list[2].vis[5], on(c.ff)) << what;
    EXPECT_EQ(data()->view_list[2].vis[6], on(c.fp)) << what;
    EXPECT_EQ(data()->view_list[2].vis[8], on(c.calc)) << what;
  }
}

// The system view's texts come from the resource library by their identifiers.
TEST_F(TigerPage, TheSystemViewKeepsItsTextIdentifiers) {
  configure({30});
  ASSERT_NE(data(), nullptr);
  const uint16_t want[TIG_TXTS] = {3996, 1715, 3414, 4231, 1340, 3383, 4184, 2248};
  EXPECT_EQ(data()->sep, 15);
  EXPECT_TRUE(std::equal(want, want + TIG_TXTS, data()->txt));
}

// The system view's entries by their place: each heading stands on its bar 5 below the bar's top,
// the texts under "FUEL CALC" start clear of its bar, and the total time in service stands under
// its own bar at the foot of the strip, the spare height above that bar.
TEST_F(TigerPage, TheSystemViewsHeadingsStandOnTheirBarsAndTheTotalTimeUnderItsOwn) {
  configure({24, 30, 20});
  tiger_data* d = data();
  ASSERT_NE(d, nullptr);
  const cdp_eis_list& l = d->view_list[2];
  auto type_of = [&](uint32_t i) {
    uint32_t type = 0;
    memcpy(&type, static_cast<const cdp_fld_indir_state*>(l.states[i])->desc, sizeof type);
    return type;
  };
  auto y_of = [&](uint32_t i) {
    const uint32_t* pos = nullptr;
    cdp_fld_utl_next_desc(static_cast<const cdp_fld_indir_state*>(l.states[i])->desc, &pos, nullptr);
    return cdp_fld_pos_y(pos);
  };
  std::vector<uint32_t> bars;
  for (uint32_t i = 0; i < l.n; ++i)
    if (type_of(i) == 0x4C) bars.push_back(i);
  ASSERT_EQ(bars.size(), 3u);
  for (uint32_t b : bars) {
    SCOPED_TRACE(b);
    ASSERT_LT(b + 1, l.n);
    EXPECT_EQ(type_of(b + 1), 0x56u);
    EXPECT_EQ(y_of(b + 1), y_of(b) + 5) << "the heading on its bar";
  }
  // "FUEL CALC": the unit text under it 25 below the bar's foot.
  EXPECT_EQ(y_of(bars[1] + 2), y_of(bars[1]) + 15 + 25);
  // The total time: 25 under its bar's foot, its line's text height inside the strip.
  const uint32_t hrs = bars[2] + 2;
  EXPECT_EQ(type_of(hrs), 0x46u);
  EXPECT_EQ(y_of(hrs), y_of(bars[2]) + 15 + 25);
  EXPECT_EQ(y_of(hrs) + 15, TIG_STRIP_H) << "at the foot of the strip";
}

// A view of 3 is logged and ignored; a good one ends lean mode and clears 2023.
TEST_F(TigerPage, ViewSelectEndsLeanModeAndRefusesAViewOfThree) {
  configure({30});
  send(CDP_EIS_OP_ASSIST);
  EXPECT_EQ(data()->lean, 1);
  EXPECT_EQ(usr_set_get_2023(), 1);
  send(CDP_EIS_OP_VIEW, 3);
  EXPECT_EQ(own_logs(), 1u);
  EXPECT_EQ(data()->lean, 1);
  send(CDP_EIS_OP_VIEW, 1);
  EXPECT_EQ(data()->view, 1);
  EXPECT_EQ(usr_set_get_2022(), 1);
  EXPECT_EQ(data()->lean, 0);
  EXPECT_EQ(usr_set_get_2023(), 0);
}

// Every entry of the dials' and the views' lists is an indirect field over a descriptor of the
// page data: the template's field type and size at the place the layout gives, drawing the
// entry's value record. With manifold pressure, fuel flow and pressure the views start at 261
// and view 0's eight stretchable gauges share (686 - 594) / 8 = 11 pixels each.
TEST_F(TigerPage, EachEntryIsAnIndirectFieldOverItsPlacedDescriptorAndValue) {
  kf::ftr_set(50, 1);
  configure({24, 30, 20, 22});
  tiger_data* d = data();
  ASSERT_NE(d, nullptr);
  cdp_eis_list* lists[] = {&d->big, &d->view_list[0], &d->view_list[1], &d->view_list[2]};
  uint32_t entries = 0;
  for (const cdp_eis_list* l : lists) {
    for (uint32_t i = 0; i < l->n; ++i) {
      uint32_t type = 0;
      memcpy(&type, l->bytes + 8 * i, sizeof type);
      EXPECT_EQ(type, 0x3Bu) << entries;
      const auto* st = static_cast<const cdp_fld_indir_state*>(l->states[i]);
      EXPECT_EQ(st, &d->fld[entries].st) << entries;
      ++entries;
    }
  }
  EXPECT_EQ(entries, static_cast<uint32_t>(TIG_FLDS));
  const struct {
    const cdp_eis_list* l;
    uint32_t i;
    uint32_t type, size;   // the descriptor's field type and, for the gauges, h << 16 | w
    int16_t x, y;
    const void* value;
  } cases[] = {
      {&d->big, 0, CDP_GAUGE_DIAL, 127u << 16 | 127, 10, 7, &d->g[TIG_G_MAP]},
      {&d->big, 1, CDP_GAUGE_DIAL, 127u << 16 | 127, 10, 134, &d->g[TIG_G_RPM]},
      {&d->view_list[0], 0, CDP_GAUGE_LIN, 13u << 16 | 127, 10, 277, &d->g[TIG_G0_FF]},
      {&d->view_list[0], 1, CDP_GAUGE_LIN, 13u << 16 | 127, 10, 334, &d->g[TIG_G0_FP]},
      {&d->view_list[0], 7, CDP_GAUGE_LIN, 28u << 16 | 127, 10, 277 + 57 + 4 * 46 + 57 + 46, &d->g[TIG_G0_FQ]},
      {&d->view_list[1], 1, CDP_GAUGE_CYL, 0, 10, 261 + 29, &d->egt_col},   // hidden: no probes
      {&d->view_list[2], 0, 0x4C, 0, 10, 271, &d->sep},
      {&d->view_list[2], 1, 0x56, 0, 73, 271 + 5, &d->txt[0]},
      // No CO detector; the values' column moved right of the labels before them, up to the frame,
      // the first of them below the "FUEL CALC" bar.
      {&d->view_list[2], 12, 0x46, 0, 148, 271 + 25 * 5 + 40 + 15 + 25, &d->rem},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.i);
    const auto* st = static_cast<const cdp_fld_indir_state*>(c.l->states[c.i]);
    ASSERT_NE(st, nullptr);
    EXPECT_EQ(st->own_pos, 0) << "drawn at its descriptor's own position";
    EXPECT_EQ(st->state, c.value);
    uint32_t type = 0, size = 0;
    memcpy(&type, st->desc, sizeof type);
    EXPECT_EQ(type, c.type);
    if (c.size) {
      memcpy(&size, static_cast<const uint8_t*>(st->desc) + 8, sizeof size);
      EXPECT_EQ(size, c.size);
    }
    const uint32_t* pos = nullptr;
    ASSERT_TRUE(cdp_fld_utl_next_desc(st->desc, &pos, nullptr));
    EXPECT_EQ(cdp_fld_pos_x(pos), c.x);
    EXPECT_EQ(cdp_fld_pos_y(pos), c.y);
  }
  uint16_t id = 0;
  memcpy(&id, static_cast<const cdp_fld_indir_state*>(d->view_list[2].states[1])->state, sizeof id);
  EXPECT_EQ(id, 3996) << "the heading drawn by its text identifier";
}

// The ink of dial k's readouts alone: the pixels that the dial draws with its readouts and not
// without them.
eis_ink::box readout_ink(tiger_data* d, uint32_t k) {
  cdp_ctx* c = cdp_main_ctx();
  cdp_eis_list one = d->big;
  for (uint32_t i = 0; i < one.n; ++i) one.vis[i] = i == k ? CDP_EIS_VIS_ON : CDP_EIS_VIS_OFF;
  auto draw_dial = [&](bool rdout) {
    uint8_t* desc = d->fld[k].desc;
    uint32_t style = 0;
    memcpy(&style, desc + 4, sizeof style);
    const uint32_t keep = style;
    style = rdout ? style | CDP_GAUGE_RDOUTS : style & ~uint32_t{CDP_GAUGE_RDOUTS};
    memcpy(desc + 4, &style, sizeof style);
    c->cur = c->top;
    memset(c->msg, 0, sizeof *c->msg);
    c->msg->op = CDP_OP_DRAW;
    memset(cdp_main_screen()->pixels, eis_ink::BASE, eis_ink::screen().size());
    cdp_eis_list_draw(c, &one);
    memcpy(desc + 4, &keep, sizeof keep);
    return eis_ink::screen();
  };
  const std::vector<uint8_t> with = draw_dial(true), without = draw_dial(false);
  const GFX_bm* bm = cdp_main_screen();
  eis_ink::box b{"readout " + std::to_string(k), 1 << 30, 1 << 30, -1, -1};
  for (int y = 0; y < bm->height; ++y)
    for (int x = 0; x < bm->width; ++x) {
      const size_t at = static_cast<size_t>(y) * bm->stride + x;
      if (with[at] == without[at]) continue;
      b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x), b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
    }
  return b;
}

// The strip's one engine: each dial shows one value and one readout, in the build's fonts whole
// inside its dial, above the engine-speed dial and the first row of the main and lean views. The
// dials counted two values: the second engine's readout, always invalid, stood under the first,
// cut "2400" at its middle and stood under "FUEL FLOW"; with or without the manifold-pressure dial.
TEST_F(TigerPage, EachDialShowsOneReadoutWholeAboveWhatFollowsIt) {
  build_unit_tex_fonts();
  for (bool map : {true, false}) {
    SCOPED_TRACE(map ? "with manifold pressure" : "without");
    if (map) configure({24, 30, 20, 29, 28, 8, 9, 10, 11, 14, 15, 16, 17});
    else configure({30, 20, 29, 28, 8, 9, 10, 11, 14, 15, 16, 17});
    input(24, 25 * 3386.389f);
    input(30, 2400);
    send(CDP_OP_DRAW);
    tiger_data* d = data();
    ASSERT_NE(d, nullptr);
    for (uint32_t k : {uint32_t{TIG_G_MAP}, uint32_t{TIG_G_RPM}}) {
      cdp_utl_gauge_desc g{};
      memcpy(&g, d->fld[k].desc, sizeof g);
      EXPECT_EQ(cdp_utl_gauge_val_cnt(&g), 1u) << "dial " << k;
    }
    const eis_ink::box rpm = readout_ink(d, TIG_G_RPM);
    ASSERT_GE(rpm.y1, 0) << "the engine speed drew a readout";
    const std::vector<eis_ink::box> dials = eis_ink::ink_boxes(&d->bg_all, {&d->big});
    ASSERT_EQ(dials.size(), map ? 2u : 1u);
    if (map) {
      const eis_ink::box man = readout_ink(d, TIG_G_MAP);
      ASSERT_GE(man.y1, 0);
      EXPECT_LT(man.y1, dials[1].y0) << "the manifold pressure's readout above the engine speed dial";
    }
    EXPECT_LE(rpm.y1, dials.back().y1) << "inside its dial";
    for (uint32_t v = 0; v < 2; ++v) {
      const std::vector<eis_ink::box> rows = eis_ink::ink_boxes(&d->bg_all, {&d->view_list[v]});
      ASSERT_FALSE(rows.empty());
      const eis_ink::box& first = *std::min_element(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        return a.y0 < b.y0;
      });
      EXPECT_LT(rpm.y1 + 1, first.y0) << "view " << v << ": the readout ends at " << rpm.y1 << ", field " << first.name
                                      << " starts at " << first.y0;
    }
  }
}

// The one engine's value boxes (the lean view's fuel flow and selected cylinders, the system view's
// oil, load, fuel flow and pressure) count one value, as the dials do: a count of two drew the
// second engine's readout, never read, as a red cross right of each box's unit.
TEST_F(TigerPage, EachValueBoxShowsTheOneEnginesValueAlone) {
  configure({24, 30, 20, 22, 29, 28, 1, 8, 9, 10, 11, 14, 15, 16, 17});
  send(CDP_OP_DRAW);
  tiger_data* d = data();
  ASSERT_NE(d, nullptr);
  uint32_t boxes = 0;
  for (uint32_t k = 0; k < d->fld_n; ++k) {
    cdp_utl_gauge_desc g{};
    memcpy(&g, d->fld[k].desc, sizeof g);
    if (g.type != CDP_GAUGE_DGTL) continue;
    ++boxes;
    EXPECT_EQ(cdp_utl_gauge_val_cnt(&g), 1u) << "entry " << k << ", quantity " << int(g.qty);
  }
  EXPECT_GE(boxes, 9u) << "three boxes of the lean view, the difference from peak, five of the system view";
}

// The pixels that view 0's entry e draws one way and not the other.
eis_ink::box diff_ink(tiger_data* d, uint32_t e, const std::function<void(bool)>& set) {
  cdp_ctx* c = cdp_main_ctx();
  cdp_eis_list one = d->view_list[0];
  for (uint32_t i = 0; i < one.n; ++i) one.vis[i] = i == e ? CDP_EIS_VIS_ON : CDP_EIS_VIS_OFF;
  auto draw = [&](bool on) {
    set(on);
    c->cur = c->top;
    memset(c->msg, 0, sizeof *c->msg);
    c->msg->op = CDP_OP_DRAW;
    memset(cdp_main_screen()->pixels, eis_ink::BASE, eis_ink::screen().size());
    cdp_eis_list_draw(c, &one);
    return eis_ink::screen();
  };
  const std::vector<uint8_t> with = draw(true), without = draw(false);
  const GFX_bm* bm = cdp_main_screen();
  eis_ink::box b{"", 1 << 30, 1 << 30, -1, -1};
  for (int y = 0; y < bm->height; ++y)
    for (int x = 0; x < bm->width; ++x) {
      const size_t at = static_cast<size_t>(y) * bm->stride + x;
      if (with[at] == without[at]) continue;
      b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x), b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
    }
  return b;
}

// The main view's cylinder-head gauge with four probes, the hottest cylinder 3 anywhere on its
// scale: the title reads "CHT 3" and the number is drawn nowhere else; the gauge counts the one
// engine's value. The number stood in a box at the pointer, over "CHT" when the pointer lay under
// the title, and a count of two crossed the lower half of the gauge for a second engine.
TEST_F(TigerPage, TheSelectedCylindersNumberFollowsItsGaugesLabel) {
  build_unit_tex_fonts();
  // ENG1_CHT: 0 to 300, caution from 200, warning from 220.
  kf::bytes lim;
  for (float f : {0.f, 300.f, 0.f, 0.f, 40.f, 200.f, 220.f, 300.f}) {
    const kf::bytes b = kf::f32_bytes(f);
    lim.insert(lim.end(), b.begin(), b.end());
  }
  kf::reg_set(6020, lim);
  configure({30, 8, 9, 10, 11});
  for (float v : {0.f, 75.f, 150.f, 190.f, 300.f}) {
    SCOPED_TRACE(v);
    for (uint32_t c = 0; c < 4; ++c) input(IN_CHT0 + c, c == 2 ? v + 1 : v / 2);
    send(CDP_OP_DRAW);
    tiger_data* d = data();
    ASSERT_NE(d, nullptr);
    cdp_utl_gauge_rec& g = d->g[TIG_G0_CHT];
    cdp_utl_gauge_desc desc{};
    memcpy(&desc, d->fld[TIG_G0_CHT].desc, sizeof desc);
    char title[CDP_GAUGE_TXT];
    ASSERT_TRUE(cdp_utl_gauge_title_text(&desc, &g, title));
    EXPECT_STREQ(title, "CHT 3");
    EXPECT_EQ(cdp_utl_gauge_val_cnt(&desc), 1u);
    // Without its title, the gauge draws the same whether the cylinder has a number or not: the
    // number is drawn nowhere but in the title.
    uint8_t* style = d->fld[TIG_G0_CHT].desc + 4;
    uint32_t s0 = 0;
    memcpy(&s0, style, sizeof s0);
    const uint32_t untitled = s0 | CDP_GAUGE_NO_LABEL;
    memcpy(style, &untitled, sizeof untitled);
    const char keep = g.name[0][0];
    const eis_ink::box number = diff_ink(d, 2, [&](bool on) { g.name[0][0] = on ? keep : '\0'; });
    g.name[0][0] = keep;
    memcpy(style, &s0, sizeof s0);
    EXPECT_LT(number.x1, 0) << "the number drawn at " << number.x0 << ".." << number.x1 << " x " << number.y0 << ".."
                            << number.y1;
  }
}

}  // namespace
