// The weather planning setup popup over the data-link weather page, on the receiver's weather
// region: the rows of the products on offer, the lists and indexes its fields show by unit and
// type byte, the commands of each choice and of the two restores, the restore item's state under
// the cursor, choices and type bytes outside the lists, and the keys.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "cdp_fld.h"
#include "cdp_fld_sel.h"
#include "cdp_pg_map.h"
#include "iop_wyk12_intf.h"
#include "mfd_pages_fixture.h"
#include "mpm_task_fake.h"
#include "res_bank.h"

using mfd::row;

namespace {

constexpr uint32_t WX_TASK = 44, STS_ROW = 20, SFC_OPT_AT = 5450742, WIND_OPT_AT = 5450743;

struct cmd {
  uint16_t code;
  uint8_t a, b;
  bool operator==(const cmd& o) const { return code == o.code && a == o.a && b == o.b; }
};
std::ostream& operator<<(std::ostream& os, const cmd& c) {
  return os << std::hex << "{0x" << c.code << std::dec << " " << int{c.a} << " " << int{c.b} << "}";
}
cmd item(uint8_t i, uint8_t on) { return {0x802F, i, on}; }
cmd opt(uint8_t i, uint8_t o) { return {0x8003, i, o}; }
cmd winds(uint8_t o) { return {0x8001, o, 0}; }
cmd sfc(uint8_t o) { return {0x8002, o, 0}; }

class WxSetup : public MfdTask {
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
  // Product n's record: layer state, type byte, data present, enabled, displayable.
  void prod(uint32_t n, uint8_t state, uint8_t type = 28, uint8_t data = 1, uint8_t enbl = 1, uint8_t shown = 1) {
    wx[STS_ROW * n] = state;
    wx[STS_ROW * n + 2] = data;
    wx[STS_ROW * n + 6] = type;
    wx[STS_ROW * n + 16] = enbl;
    wx[STS_ROW * n + 17] = shown;
  }
  void open_popup() {
    cdp_main_goto_page(ctx(), -1, row("WEATHER DATA LINK"), 0);
    run();
    base_ = ctx()->top;
    cdp_msg m;
    memset(&m, 0, sizeof m);
    m.op = 0x804D;   // "Weather Setup"
    m.page = cdp_main_page_ref(base_);
    queue(&m, sizeof m);
    run();
    ASSERT_EQ(page()->handler, row("WX PLANNING SETUP"));
    ASSERT_NE(page()->data, nullptr);
    kf::clear_sends();
  }
  void close_all() {
    while (ctx()->top && ctx()->top != ctx()->bottom && ctx()->top->handler != mfd::H(0)) {
      cdp_main_goto_page(ctx(), 1, nullptr, 0);
      run();
    }
  }
  static inline cdp_page_inst* base_ = nullptr;
  static cdp_page_inst* page() { return ctx()->top; }
  static const cdp_fld_pick_list_desc& fld(uint8_t f) {
    return *static_cast<const cdp_fld_pick_list_desc*>(page()->fld_desc[f]);
  }
  static uint16_t index(uint8_t f) { return *static_cast<const uint16_t*>(page()->fld_state[f]); }
  // The text a shown field shows.
  static std::string shown(uint8_t f) {
    const cdp_fld_pick_list_desc& d = fld(f);
    const uint16_t i = index(f);
    if (d.flags & 1) return TXT_get_string(static_cast<const uint16_t*>(d.items)[i]);
    return static_cast<const char* const*>(d.items)[i];
  }
  static void to_popup(uint16_t op, uint16_t word8, uint16_t word10 = 0) {
    cdp_msg m;
    memset(&m, 0, sizeof m);
    m.op = op;
    m.page = cdp_main_page_ref(page());
    memcpy(m.data, &word8, 2);
    memcpy(m.data + 2, &word10, 2);
    queue(&m, sizeof m);
    run();
  }
  // The list's choice for field f.
  static void choose(uint8_t f, uint16_t idx) {
    page()->fld_sel = f;
    to_popup(CDP_FLD_EV_SEL_CHOICE, 0, idx);
  }
  static std::vector<cmd> cmds() {
    std::vector<cmd> v;
    for (const kf::sent& s : kf::sends())
      if (s.to == WX_TASK && s.data.size() >= 6) v.push_back({s.op(), s.data[4], s.data[5]});
    return v;
  }
};

TEST_F(WxSetup, RowsAreTheProductsOnOfferInTableOrder) {
  // Each shown row by the size of its right field's list (15 coverage radii, 28 METAR
  // coverages, 5 forecast times, 15 altitudes) and whether it has a left field.
  struct row_want {
    int16_t right_cnt;
    bool left;
  };
  struct {
    const char* name;
    std::vector<uint32_t> prods;
    std::vector<row_want> rows;
  } const cases[] = {
      {"NEXRAD DATA, then METAR DATA", {9, 0}, {{15, true}, {28, true}}},
      {"SFC DATA and SFC TIME by the fronts, WND ALF DATA and ALT", {11, 14},
       {{15, true}, {5, false}, {15, true}, {15, false}}},
      {"SIG/AIR by product 7, then CYCLONE DATA", {16, 7}, {{15, true}, {15, true}}},
      {"none", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    memset(wx, 0, 24 * STS_ROW);
    for (uint32_t n = 0; n < 24; ++n) wx[STS_ROW * n + 6] = 28;   // every product at its default option
    for (uint32_t p : c.prods) prod(p, 0);
    open_popup();
    ASSERT_EQ(page()->fld_cnt, 32);
    for (uint8_t f = 0; f < 32; ++f) {
      const uint8_t r = f / 2;
      const bool row_shown = r < c.rows.size();
      const uint8_t want = !row_shown ? 0 : f % 2 == 1 ? 3 : c.rows[r].left ? 3 : 0;
      EXPECT_EQ(page()->fld_flags[f], want) << int{f};
      if (row_shown && f % 2 == 1) {
        EXPECT_EQ(fld(f).cnt, c.rows[r].right_cnt) << int{f};
      }
    }
    EXPECT_EQ(page()->menu_def->txt[0], 3468);
    EXPECT_EQ(page()->menu_def->txt[1], 3462);
    close_all();
  }
  // The row texts are the resource texts of the table.
  const std::pair<uint16_t, const char*> texts[] = {
      {2910, "NEXRAD DATA"}, {2781, "METAR DATA"}, {3786, "SIG/AIR"}, {4422, "WND ALF DATA"}, {4423, "WND ALF ALT"},
      {3765, "SFC TIME"},    {1055, "CYCLONE DATA"}, {3003, "Off"},  {3015, "On"},            {1065, "DATA LINK SETUP"}};
  for (const auto& t : texts) EXPECT_STREQ(TXT_get_string(t.first), t.second);
}

TEST_F(WxSetup, FieldsShowTheStateTypeByteAndOptionsInTheDisplayUnits) {
  struct {
    uint8_t dist_unit, alt_unit, type, metar_type, state, rcvr_wind;
    const char *on_off, *cvrg, *metar, *alt;
  } const cases[] = {
      {21, 12, 16, 1, 1, 0, "On", "50\x82", "150\x87", "SURFACE"},
      {30, 12, 16, 1, 0, 0, "Off", "20\x88", "500\x80", "SURFACE"},
      {21, 29, 28, 28, 1, 3, "On", "4000\x82", "4000\x82", "1800\x87"},
      {30, 12, 14, 8, 1, 15, "On", "10\x88", "1\x88", "42000\x80"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cvrg);
    kf::reg_set(3001, {c.dist_unit});
    kf::reg_set(3000, {c.alt_unit});
    memset(wx, 0, 24 * STS_ROW);
    prod(0, c.state, c.type);
    prod(9, 0, c.metar_type);
    prod(14, 0);
    wx[WIND_OPT_AT] = c.rcvr_wind;
    open_popup();
    EXPECT_EQ(shown(0), c.on_off);
    EXPECT_EQ(shown(1), c.cvrg);
    EXPECT_EQ(shown(3), c.metar);
    EXPECT_EQ(page()->fld_flags[6], 0) << "WND ALF ALT has no left field";
    EXPECT_EQ(shown(7), c.alt);
    close_all();
  }
}

TEST_F(WxSetup, ChoicesSendTheirCommands) {
  struct {
    const char* name;
    uint8_t field;
    uint16_t idx;
    std::vector<cmd> sent;
  } const cases[] = {
      // Rows: 0 NEXRAD, 1 ECHO TOP, 2 CLOUD TOP, 3 LTNG, 4 SIG/AIR, 5 METAR, 6 SFC DATA,
      // 7 SFC TIME, 8 WND ALF DATA, 9 WND ALF ALT; field 2r on/off, 2r + 1 the option.
      {"NEXRAD on", 0, 1, {item(1, 1), item(7, 0)}},
      {"NEXRAD off", 0, 0, {item(1, 0)}},
      {"echo tops on", 2, 1, {item(7, 1), item(1, 0), item(50, 0)}},
      {"echo tops off", 2, 0, {item(7, 0)}},
      {"cloud tops on", 4, 1, {item(50, 1), item(7, 0)}},
      {"lightning on", 6, 1, {item(6, 1)}},
      {"SIG/AIR on", 8, 1, {item(28, 1), item(27, 1)}},
      {"NEXRAD coverage", 1, 3, {opt(1, 17)}},
      {"SIG/AIR coverage", 9, 0, {opt(28, 14), opt(27, 14)}},
      {"surface coverage", 13, 14, {opt(37, 28), opt(36, 28)}},
      {"METAR coverage", 11, 5, {opt(10, 6)}},
      {"surface on", 12, 1, {sfc(0), item(37, 1), item(36, 1)}},
      {"forecast time", 15, 2, {sfc(2)}},
      {"winds on", 16, 1, {winds(1), item(9, 1)}},
      {"winds altitude", 19, 4, {winds(5)}},
  };
  for (uint32_t p : {0u, 2u, 3u, 4u, 6u, 9u, 12u, 14u}) prod(p, 0);
  prod(11, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    open_popup();
    choose(c.field, c.idx);
    EXPECT_EQ(cmds(), c.sent);
    for (const kf::sent& s : kf::sends())
      if (s.to == WX_TASK && s.op() != 0x802F) {
        EXPECT_EQ(s.data.size(), 8u) << "the message's own length";
      }
    close_all();
  }
}

TEST_F(WxSetup, OptionsOfProductsNotEnabledWaitAndTheReceiversOptionWins) {
  prod(12, 0);
  prod(14, 0);
  prod(11, 0, 28, 1, 0, 1);   // the fronts not enabled
  open_popup();
  // Rows: SFC DATA, SFC TIME, WND ALF DATA, WND ALF ALT.
  choose(3, 3);
  EXPECT_TRUE(cmds().empty()) << "no forecast time while the fronts are off";
  EXPECT_EQ(shown(3), "36 HR");
  wx[SFC_OPT_AT] = 1;
  choose(7, 2);
  EXPECT_EQ(cmds(), (std::vector<cmd>{winds(3)}));
  EXPECT_EQ(shown(3), "12 HR") << "the receiver's option replaced the one not sent";
  EXPECT_EQ(shown(7), "6000\x80");
}

TEST_F(WxSetup, RestoresSendTheDefaultsAndTheItemFollowsTheCursor) {
  prod(0, 1, 20);
  prod(9, 0, 28);
  prod(14, 0);
  wx[WIND_OPT_AT] = 4;
  open_popup();
  // Rows: NEXRAD (fields 0, 1), METAR (2, 3), WND ALF DATA (4, 5), WND ALF ALT (7).
  const uint8_t* flags = page()->menu_def->flags;
  struct {
    uint8_t field, flag;
  } const under[] = {{0, 3}, {1, 3}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {7, 3}, {6, 2}};
  for (const auto& u : under) {
    page()->fld_sel = u.field;
    to_popup(0x8039, 0);
    EXPECT_EQ(flags[0], u.flag) << int{u.field};
  }
  page()->fld_sel = 1;
  to_popup(0x804D, 0);
  EXPECT_EQ(cmds(), (std::vector<cmd>{opt(1, 28)}));
  EXPECT_EQ(flags[0], 2);
  kf::clear_sends();
  wx[WIND_OPT_AT] = 0;
  to_popup(0x804D, 1);
  EXPECT_EQ(cmds(), (std::vector<cmd>{item(1, 0), opt(1, 28), item(10, 0), opt(10, 28), item(9, 0), opt(9, 28),
                                      winds(1)}));
  EXPECT_EQ(shown(7), "SURFACE");
}

TEST_F(WxSetup, ChoicesAndTypeBytesOutsideTheListsShowAndSendNothing) {
  prod(0, 0, 5);    // a type byte below the coverage list
  prod(9, 0, 0);    // a METAR type byte below its list
  open_popup();
  EXPECT_EQ(page()->fld_flags[0], 3);
  EXPECT_EQ(page()->fld_flags[1], 0);
  EXPECT_EQ(page()->fld_flags[3], 0);
  const size_t logs = kf::logs().size();
  choose(0, 2);     // on/off has two entries
  choose(1, 0);     // a hidden field
  choose(20, 0);    // a field of no row
  EXPECT_TRUE(cmds().empty());
  EXPECT_EQ(kf::logs().size(), logs + 3);
  EXPECT_EQ(index(0), 0);
}

TEST_F(WxSetup, KeysCloseThePopupAndTheRangeKnobTurnsTheMapBelow) {
  prod(0, 0);
  open_popup();
  const size_t seen_ctrls = mpmf::ctrls().size();
  key(60, 1);
  EXPECT_EQ(page()->handler, row("WX PLANNING SETUP"));
  EXPECT_GT(mpmf::ctrls().size(), seen_ctrls) << "the map below took the range step";
  for (uint16_t k : {uint16_t{32}, uint16_t{40}}) {
    SCOPED_TRACE(k);
    if (page()->handler != row("WX PLANNING SETUP")) open_popup();
    key(k);
    EXPECT_EQ(page()->handler, row("WEATHER DATA LINK"));
  }
  // The FMS outer knob moves the cursor over the shown fields only.
  prod(9, 0);
  open_popup();
  EXPECT_EQ(page()->fld_sel, 0);
  key(57, 2);
  EXPECT_EQ(page()->fld_sel, 2);
  key(57, 5);
  EXPECT_EQ(page()->fld_sel, 3);
  key(57, -1);
  EXPECT_EQ(page()->fld_sel, 2);
}

}  // namespace
