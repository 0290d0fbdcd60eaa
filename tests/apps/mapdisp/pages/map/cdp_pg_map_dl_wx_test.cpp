// The data-link weather page in the multi-function display's task with the map task's stand-in
// and the receiver's weather region: the layer and option commands of the softkeys (pressed
// through the softkey keys, so the framework's toggle gives the value), the selection, state and
// WIND/SFC labels from the region, the metric altitude labels, the legend menu item, the refresh
// on a change of the service level, and the way to the setup and legend pages.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cdp_fld.h"
#include "cdp_pg_map.h"
#include "cdp_skey.h"
#include "iop_wyk12_intf.h"
#include "mfd_pages_fixture.h"
#include "mpm_task_fake.h"
#include "res_bank.h"

using mfd::row;

namespace {

constexpr uint32_t WX_TASK = 44, STS_ROW = 20, SFC_OPT_AT = 5450742, WIND_OPT_AT = 5450743, SVC_AT = 5450816;
constexpr uint8_t ROW_NEXRAD = 50, ROW_ECHO = 51, ROW_CLOUD = 52, ROW_LTNG = 53, ROW_CELL = 54, ROW_SIGAIR = 55,
                  ROW_METAR = 56, ROW_LEGEND = 57, ROW_MORE = 58, ROW_SFC_KEY = 59, ROW_FRZ = 60, ROW_WIND_KEY = 61,
                  ROW_COUNTY = 62, ROW_CYCLONE = 63, ROW_SFC_OFF = 66, ROW_CURRENT = 67, ROW_24HR = 69,
                  ROW_WIND_OFF = 75, ROW_WIND_SFC = 76, ROW_3000 = 77, ROW_NEXT = 82, ROW_21000 = 88, ROW_LAST = 103;

// One command to the weather task: its code and first two bytes.
struct cmd {
  uint16_t code;
  uint8_t a, b;
  bool operator==(const cmd& o) const { return code == o.code && a == o.a && b == o.b; }
};
std::ostream& operator<<(std::ostream& os, const cmd& c) {
  return os << std::hex << "{0x" << c.code << std::dec << " " << int{c.a} << " " << int{c.b} << "}";
}
cmd item(uint8_t i, uint8_t on) { return {0x802F, i, on}; }
cmd winds(uint8_t opt) { return {0x8001, opt, 0}; }
cmd sfc(uint8_t opt) { return {0x8002, opt, 0}; }

class DlWx : public MfdTask {
 protected:
  uint8_t* wx = nullptr;
  void SetUp() override {
    MfdTask::SetUp();
    mpmf::install();
    iop_wyk12_reset_mapping();
    wx = kf::iop_build_region(IOP_WYK12_WX_PATH, IOP_WYK12_WX_SIZE);
    ASSERT_NE(wx, nullptr);
    wx[SFC_OPT_AT] = 0xFF;
  }
  void TearDown() override {
    iop_wyk12_reset_mapping();
    MfdTask::TearDown();
  }
  // Product n's record: layer state, data present, enabled, displayable.
  void prod(uint32_t n, uint8_t state, uint8_t data = 1, uint8_t enbl = 1, uint8_t shown = 1) {
    wx[STS_ROW * n] = state;
    wx[STS_ROW * n + 2] = data;
    wx[STS_ROW * n + 16] = enbl;
    wx[STS_ROW * n + 17] = shown;
  }
  void all_available() {
    for (uint32_t n = 0; n < 24; ++n) prod(n, 0);
  }
  void open_page() {
    cdp_main_goto_page(ctx(), -1, row("WEATHER DATA LINK"), 0);
    run();
    ASSERT_EQ(page()->handler, row("WEATHER DATA LINK"));
    ASSERT_NE(page()->data, nullptr);
    kf::clear_sends();
  }
  static cdp_page_inst* page() { return ctx()->top; }
  static const cdp_skey_row& skey_row(uint8_t r) { return static_cast<const cdp_skey_row*>(page()->skey_rows)[r]; }
  static std::string label(uint8_t r) { return TXT_get_string(static_cast<uint16_t>(skey_row(r).label)); }
  static void to_page(uint16_t op, uint16_t word8) {
    cdp_msg m;
    memset(&m, 0, sizeof m);
    m.op = op;
    m.page = cdp_main_page_ref(page());
    memcpy(m.data, &word8, 2);
    queue(&m, sizeof m);
    run();
  }
  static void update() { to_page(CDP_OP_UPDATE, 0); }
  // Presses the softkey of a row of the current level as the softkey keys do: the level switch
  // and the toggle of a selecting row, then the press to the page.
  static void press(uint8_t r) {
    ASSERT_EQ(skey_row(r).level, page()->skey_menu_lvl) << int{r};
    if (skey_row(r).state != 0) return;
    cdp_page_inst* const was = ctx()->cur;
    ctx()->cur = page();
    if (skey_row(r).next != CDP_SKEY_NONE_8) cdp_skey_set_menu(ctx(), skey_row(r).next);
    if (skey_row(r).kind == CDP_SKEY_KIND_SEL) cdp_skey_toggle(ctx(), r);
    ctx()->cur = was;
    to_page(CDP_OP_SKEY_PRESS, r);
  }
  static std::vector<cmd> cmds() {
    std::vector<cmd> v;
    for (const kf::sent& s : kf::sends())
      if (s.to == WX_TASK && s.data.size() >= 6) v.push_back({s.op(), s.data[4], s.data[5]});
    return v;
  }
  // The map-settings notices the page queued at the front of its own queue.
  static int front_8049() {
    int n = 0;
    for (const kf::sent& s : kf::sends())
      if (s.to == mfd::TASK && s.op() == 0x8049 && s.mode == (s.kind == kf::sent::MSG ? 0u : 2u)) ++n;
    return n;
  }
};

TEST_F(DlWx, LayerSoftkeysSendTheirItemsAndNoticeTheMap) {
  struct {
    std::vector<uint8_t> path;   // level keys pressed first
    uint8_t row;
    std::vector<cmd> on, off;    // first press, second press
  } const cases[] = {
      {{}, ROW_NEXRAD, {item(1, 1), item(4, 1), item(7, 0)}, {item(1, 0), item(4, 0)}},
      {{}, ROW_ECHO, {item(7, 1), item(4, 1), item(1, 0), item(50, 0)}, {item(7, 0), item(4, 0)}},
      {{}, ROW_CLOUD, {item(50, 1), item(7, 0)}, {item(50, 0)}},
      {{}, ROW_SIGAIR, {item(28, 1), item(27, 1)}, {item(28, 0), item(27, 0)}},
      {{}, ROW_LTNG, {item(6, 1)}, {item(6, 0)}},
      {{}, ROW_CELL, {item(2, 1)}, {item(2, 0)}},
      {{}, ROW_METAR, {item(10, 1)}, {item(10, 0)}},
      {{ROW_MORE}, ROW_FRZ, {item(34, 1)}, {item(34, 0)}},
      {{ROW_MORE}, ROW_COUNTY, {item(31, 1)}, {item(31, 0)}},
      {{ROW_MORE}, ROW_CYCLONE, {item(17, 1)}, {item(17, 0)}},
      {{ROW_MORE, ROW_SFC_KEY}, ROW_CURRENT, {sfc(0), item(37, 1), item(36, 1)}, {sfc(0), item(37, 0), item(36, 0)}},
      {{ROW_MORE, ROW_SFC_KEY}, ROW_24HR, {sfc(2), item(37, 1), item(36, 1)}, {sfc(2), item(37, 0), item(36, 0)}},
      {{ROW_MORE, ROW_WIND_KEY}, ROW_WIND_SFC, {winds(1), item(9, 1)}, {winds(1), item(9, 0)}},
      {{ROW_MORE, ROW_WIND_KEY}, ROW_3000, {winds(2), item(9, 1)}, {winds(2), item(9, 0)}},
      {{ROW_MORE, ROW_WIND_KEY, ROW_NEXT}, ROW_21000, {winds(8), item(9, 1)}, {winds(8), item(9, 0)}},
  };
  all_available();
  for (const auto& c : cases) {
    SCOPED_TRACE(int{c.row});
    open_page();
    for (uint8_t r : c.path) press(r);
    ASSERT_EQ(skey_row(c.row).state, 0);
    kf::clear_sends();
    press(c.row);
    EXPECT_EQ(cmds(), c.on);
    EXPECT_EQ(front_8049(), 1);
    kf::clear_sends();
    press(c.row);
    EXPECT_EQ(cmds(), c.off);
    EXPECT_EQ(front_8049(), 1);
    cdp_main_goto_page(ctx(), 1, nullptr, 0);
    run();
  }
}

TEST_F(DlWx, OffKeysSendTheReceiversOptionAndLevelKeysSendNothing) {
  all_available();
  wx[SFC_OPT_AT] = 3;
  wx[WIND_OPT_AT] = 9;
  open_page();
  press(ROW_MORE);
  EXPECT_EQ(page()->skey_menu_lvl, 13);
  press(ROW_SFC_KEY);
  EXPECT_EQ(page()->skey_menu_lvl, 14);
  EXPECT_TRUE(cmds().empty());
  EXPECT_EQ(front_8049(), 0);
  press(ROW_SFC_OFF);
  EXPECT_EQ(cmds(), (std::vector<cmd>{sfc(3), item(37, 0), item(36, 0)}));
  EXPECT_EQ(front_8049(), 1);
  // The option goes at the back of the weather task's queue with its own 8 bytes, so the
  // kernel reads no further than the message, whatever that task's message size.
  for (const kf::sent& s : kf::sends())
    if (s.to == WX_TASK && s.op() == 0x8002) {
      EXPECT_EQ(s.data.size(), 8u);
      EXPECT_EQ(s.mode, 1u);
      EXPECT_EQ(s.timeout, 60000);
    }
  press(73);   // BACK
  // WIND goes to the level that holds the selected option's row (21000 ft: the second level).
  kf::clear_sends();
  press(ROW_WIND_KEY);
  EXPECT_EQ(page()->skey_menu_lvl, 16);
  press(86);   // OFF
  EXPECT_EQ(cmds(), (std::vector<cmd>{winds(9), item(9, 0)}));
  // Without a selected option WIND goes to the first altitude level.
  wx[WIND_OPT_AT] = 0;
  press(95);   // BACK
  press(ROW_WIND_KEY);
  EXPECT_EQ(page()->skey_menu_lvl, 15);
}

TEST_F(DlWx, SelectionAndWindAndSurfaceLabelsFollowTheReceiver) {
  struct {
    uint8_t alt_unit, wind_opt, winds_on, sfc_opt, fronts_on;
    const char *wind, *sfc;
    uint8_t sel_row;   // the winds row then selected, 0 none
  } const cases[] = {
      {12, 2, 1, 0xFF, 0, "WIND 030", "SFC OFF", ROW_3000},
      {29, 2, 1, 0xFF, 0, "WIND 009", "SFC OFF", ROW_3000},
      {29, 15, 1, 0xFF, 0, "WIND 128", "SFC OFF", 100},
      {12, 1, 1, 0, 1, "WIND SFC", "SFC CRNT", ROW_WIND_SFC},
      {12, 8, 0, 4, 1, "WIND OFF", "SFC 48", 0},
      {29, 8, 1, 2, 1, "WIND 064", "SFC 24", ROW_21000},
      // The receiver's "no option" selects none of the OFF rows: the keys read OFF, not blank.
      {12, 0, 1, 0xFF, 1, "WIND OFF", "SFC OFF", 0},
  };
  all_available();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.wind) + " " + c.sfc);
    kf::reg_set(3000, {c.alt_unit});
    prod(14, c.winds_on);
    prod(11, c.fronts_on);   // the surface analysis follows the fronts' layer
    wx[WIND_OPT_AT] = c.wind_opt;
    wx[SFC_OPT_AT] = c.sfc_opt;
    open_page();
    EXPECT_EQ(label(ROW_WIND_KEY), c.wind);
    EXPECT_EQ(label(ROW_SFC_KEY), c.sfc);
    for (uint8_t r : {ROW_WIND_SFC, ROW_3000, ROW_21000, uint8_t{100}})
      EXPECT_EQ(skey_row(r).sel, r == c.sel_row ? 1 : 0) << int{r};
    EXPECT_EQ(skey_row(ROW_WIND_KEY).sel, 0);
    EXPECT_EQ(label(ROW_3000), c.alt_unit == 29 ? "900" : "3000");
    EXPECT_EQ(label(100), c.alt_unit == 29 ? "12800" : "42000");
    cdp_main_goto_page(ctx(), 1, nullptr, 0);
    run();
  }
}

TEST_F(DlWx, SoftkeyStatesFromAvailabilityWithTheFallbackProducts) {
  struct {
    const char* name;
    uint32_t prod;
    uint8_t data, enbl, shown;
    uint32_t other;   // a second product's record (24: none)
    uint8_t o_data, o_enbl, o_shown;
    uint8_t row, state;
  } const cases[] = {
      {"NEXRAD with product 1", 0, 1, 1, 1, 1, 1, 1, 1, ROW_NEXRAD, 0},
      {"NEXRAD without product 1's data", 0, 1, 1, 1, 1, 0, 1, 1, ROW_NEXRAD, 1},
      {"NEXRAD not shown", 0, 1, 1, 0, 1, 1, 1, 1, ROW_NEXRAD, 1},
      {"METAR", 9, 1, 1, 1, 24, 0, 0, 0, ROW_METAR, 0},
      {"METAR not enabled", 9, 1, 0, 1, 24, 0, 0, 0, ROW_METAR, 1},
      {"surface by the fronts", 12, 0, 0, 0, 11, 1, 1, 1, ROW_CURRENT, 0},
      {"surface, fronts without data", 12, 0, 0, 0, 11, 0, 1, 1, ROW_CURRENT, 1},
      {"surface, fronts not enabled", 12, 0, 0, 0, 11, 1, 0, 1, ROW_CURRENT, 1},
      {"SIG/AIR by product 7", 6, 0, 0, 0, 7, 1, 1, 1, ROW_SIGAIR, 0},
      {"SIG/AIR, product 7 not shown", 6, 0, 0, 0, 7, 1, 1, 0, ROW_SIGAIR, 1},
      {"winds", 14, 1, 1, 1, 24, 0, 0, 0, ROW_3000, 0},
      {"winds without data", 14, 0, 1, 1, 24, 0, 0, 0, ROW_3000, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    memset(wx, 0, 24 * STS_ROW);
    prod(c.prod, 0, c.data, c.enbl, c.shown);
    if (c.other < 24) prod(c.other, 0, c.o_data, c.o_enbl, c.o_shown);
    open_page();
    EXPECT_EQ(skey_row(c.row).state, c.state);
    EXPECT_EQ(skey_row(ROW_ECHO).state, 1) << "a product without a record";
    cdp_main_goto_page(ctx(), 1, nullptr, 0);
    run();
  }
}

TEST_F(DlWx, TheLegendItemWaitsForAShowableProductAndTheMenuKeyLooksAgain) {
  open_page();
  const uint8_t* flags = page()->menu_def->flags;
  EXPECT_EQ(page()->menu_def->txt[0], 4376);
  EXPECT_EQ(page()->menu_def->txt[1], 4370);
  EXPECT_EQ(flags[0], 3);
  EXPECT_EQ(flags[1], 2);
  prod(5, 1, 1, 1, 0);   // not displayable
  key(29);
  EXPECT_EQ(flags[1], 2);
  prod(23, 0, 1, 1, 7);
  EXPECT_EQ(flags[1], 2) << "until the menu key";
  key(29);
  EXPECT_EQ(flags[1], 3);
}

TEST_F(DlWx, AServiceLevelChangeAloneRefreshesTheSoftkeysAtTheNextUpdate) {
  all_available();
  wx[SVC_AT] = 1;
  open_page();
  EXPECT_EQ(skey_row(ROW_METAR).sel, 0);
  prod(9, 1);
  prod(2, 0, 0);
  update();
  EXPECT_EQ(skey_row(ROW_METAR).sel, 0) << "the same service level";
  EXPECT_EQ(skey_row(ROW_ECHO).state, 0);
  wx[SVC_AT] = 2;
  update();
  EXPECT_EQ(skey_row(ROW_METAR).sel, 1);
  EXPECT_EQ(skey_row(ROW_ECHO).state, 1);
  prod(9, 0);
  update();
  EXPECT_EQ(skey_row(ROW_METAR).sel, 1) << "level 2 was seen already";
}

TEST_F(DlWx, LegendKeysAndMenuItemsOpenTheWeatherPopups) {
  all_available();
  struct {
    std::vector<uint8_t> path;
    uint8_t legend_row;
  } const keys[] = {{{}, ROW_LEGEND}, {{ROW_MORE}, 64}, {{ROW_MORE, ROW_SFC_KEY}, 72},
                    {{ROW_MORE, ROW_WIND_KEY}, 83}, {{ROW_MORE, ROW_WIND_KEY, ROW_NEXT}, 94}};
  for (const auto& k : keys) {
    SCOPED_TRACE(int{k.legend_row});
    open_page();
    cdp_page_inst* const wx_page = page();
    for (uint8_t r : k.path) press(r);
    press(k.legend_row);
    EXPECT_EQ(page()->handler, row("WEATHER LEGENDS"));
    EXPECT_EQ(page()->below, wx_page);
    EXPECT_TRUE(cmds().empty());
    cdp_main_goto_page(ctx(), 1, nullptr, 0);
    run();
    cdp_main_goto_page(ctx(), 1, nullptr, 0);
    run();
  }
  const char* const menu[] = {"WX PLANNING SETUP", "WEATHER LEGENDS"};
  for (uint16_t i = 0; i < 2; ++i) {
    open_page();
    to_page(0x804D, i);
    EXPECT_EQ(page()->handler, row(menu[i]));
    cdp_main_goto_page(ctx(), 1, nullptr, 0);
    run();
    cdp_main_goto_page(ctx(), 1, nullptr, 0);
    run();
  }
}

TEST_F(DlWx, EveryOwnSoftkeyHasItsTextAndTheMapIsTheWeatherView) {
  for (uint8_t unit : {uint8_t{12}, uint8_t{29}}) {
    kf::reg_set(3000, {unit});
    open_page();
    ASSERT_EQ(page()->skey_row_cnt, ROW_LAST + 1);
    for (uint8_t r = 50; r <= ROW_LAST; ++r) {
      const std::string t = label(r);
      EXPECT_FALSE(t.empty() || t[0] == '[') << int{r} << " " << skey_row(r).label;
    }
    EXPECT_EQ(skey_row(0).state, 2) << "the standard MAP key";
    const auto* st = static_cast<const cdp_fld_map_state*>(page()->data);
    EXPECT_EQ(st->kind, CDP_MAP_KIND_DL_WX);
    EXPECT_EQ(st->rng_idx, 12) << "the stored range's default (tag 3148)";
    EXPECT_EQ(st->crsr[0], 0x7FFFFFFF);
    cdp_main_goto_page(ctx(), 1, nullptr, 0);
    run();
  }
}

}  // namespace
