// The lightning page in the multi-function display's task with the map task's stand-in: the
// choices read back from the map task at open (the cell or strike choice sent again), the menu
// and softkeys sending channel 47, and CLEAR as the menu's clear.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cdp_fld.h"
#include "cdp_pg_map.h"
#include "cdp_skey.h"
#include "mfd_pages_fixture.h"
#include "mpm_task_fake.h"
#include "res_bank.h"

using mfd::row;

namespace {

constexpr uint8_t ROW_CLEAR = 52, ROW_CELL = 53, ROW_STRIKE = 54, ROW_360 = 56, ROW_ARC = 57;

class Strm : public MfdTask {
 protected:
  void SetUp() override {
    MfdTask::SetUp();
    mpmf::install();
  }
  void open_page() {
    cdp_main_goto_page(ctx(), -1, row("STORMSCOPE\xAE"), 0);
    run();
    ASSERT_EQ(page()->handler, row("STORMSCOPE\xAE"));
    ASSERT_NE(page()->data, nullptr);
  }
  static cdp_page_inst* page() { return ctx()->top; }
  static const cdp_skey_row& skey_row(uint8_t r) { return static_cast<const cdp_skey_row*>(page()->skey_rows)[r]; }
  static void to_page(uint16_t op, uint16_t word8) {
    cdp_msg m;
    memset(&m, 0, sizeof m);
    m.op = op;
    m.page = cdp_main_page_ref(page());
    memcpy(m.data, &word8, 2);
    queue(&m, sizeof m);
    run();
  }
  static uint16_t item_txt(int i) { return page()->menu_def->txt[i]; }
  static std::vector<uint8_t> sent_on(uint16_t ch) {
    std::vector<uint8_t> v;
    for (const mpmf::ctrl& c : mpmf::ctrls())
      if (c.channel == ch) v.push_back(c.args.empty() ? 0xEE : c.args[0]);
    return v;
  }
};

TEST_F(Strm, OpenShowsTheMapTasksChoicesAndSendsItsModeAgain) {
  struct {
    uint8_t mode, view;
    std::vector<uint8_t> sent;
    uint16_t mode_txt, view_txt;
    uint8_t cell, strike, v360, arc;
  } const rows[] = {
      {0, 2, {0}, 3943, 4284, 1, 0, 0, 1},
      {1, 3, {1}, 780, 4286, 0, 1, 1, 0},
      // Values the page does not know change nothing at open; the periodic update then shows
      // CELL for anything but strikes.
      {7, 9, {}, 3943, 4286, 1, 0, 0, 0},
  };
  for (const auto& r : rows) {
    mpmf::set_prop(8, {r.mode});
    mpmf::set_prop(32, {r.view});
    open_page();
    std::vector<uint8_t> sent = sent_on(47);
    EXPECT_EQ(sent, r.sent) << int{r.mode};
    EXPECT_EQ(item_txt(0), r.mode_txt);
    EXPECT_EQ(item_txt(1), r.view_txt);
    EXPECT_EQ(skey_row(ROW_CELL).sel, r.cell);
    EXPECT_EQ(skey_row(ROW_STRIKE).sel, r.strike);
    EXPECT_EQ(skey_row(ROW_360).sel, r.v360);
    EXPECT_EQ(skey_row(ROW_ARC).sel, r.arc);
    EXPECT_EQ(skey_row(0).state, 2) << "the standard MAP key";
    EXPECT_EQ(static_cast<const cdp_fld_map_state*>(page()->data)->kind, CDP_MAP_KIND_STRM);
    EXPECT_EQ(static_cast<const cdp_fld_map_state*>(page()->data)->rng_idx, 1) << "the stored range (tag 3127)";
    cdp_main_goto_page(ctx(), 1, nullptr, 0);
    run();
    mpmf::install();
  }
}

// The menu's items in their texts, as the map task's choices offer them at open.
TEST_F(Strm, TheMenuShowsItsTexts) {
  const auto text = [](int i) { const char* t = TXT_get_string(item_txt(i)); return std::string(t ? t : ""); };
  const struct {
    uint8_t mode, view;
    const char *mode_txt, *view_txt;
  } rows[] = {{0, 2, "Strike Mode", "View 360\x91"}, {1, 3, "Cell Mode", "View Arc"}};
  for (const auto& r : rows) {
    mpmf::set_prop(8, {r.mode});
    mpmf::set_prop(32, {r.view});
    open_page();
    EXPECT_EQ(text(0), r.mode_txt);
    EXPECT_EQ(text(1), r.view_txt);
    EXPECT_EQ(text(2), "Clear Lightning Data");
    cdp_main_goto_page(ctx(), 1, nullptr, 0);
    run();
    mpmf::install();
  }
}

TEST_F(Strm, MenuAndSoftkeysSendChannel47AndTheTextsOfferTheOtherChoice) {
  mpmf::set_prop(8, {0});
  mpmf::set_prop(32, {3});
  open_page();
  const size_t base = sent_on(47).size();
  to_page(0x804D, 0);   // "Strike Mode"
  EXPECT_EQ(item_txt(0), 780);
  to_page(0x804D, 0);   // "Cell Mode"
  EXPECT_EQ(item_txt(0), 3943);
  to_page(0x804D, 1);   // "View Arc"
  EXPECT_EQ(item_txt(1), 4284);
  EXPECT_EQ(skey_row(ROW_ARC).sel, 1);
  EXPECT_EQ(skey_row(ROW_360).sel, 0);
  to_page(0x804D, 1);   // "View 360"
  EXPECT_EQ(item_txt(1), 4286);
  for (uint8_t r : {ROW_STRIKE, ROW_CELL, ROW_ARC, ROW_360}) to_page(0x805D, r);
  std::vector<uint8_t> sent = sent_on(47);
  sent.erase(sent.begin(), sent.begin() + static_cast<long>(base));
  EXPECT_EQ(sent, (std::vector<uint8_t>{1, 0, 2, 3, 1, 0, 2, 3}));
  EXPECT_EQ(item_txt(0), 3943);
  EXPECT_EQ(item_txt(1), 4286);
}

TEST_F(Strm, ClearAndItsMenuItemRedrawTheView) {
  open_page();
  to_page(0x805D, ROW_CLEAR);
  EXPECT_EQ(sent_on(11).size(), 1u);
  to_page(0x804D, 2);
  EXPECT_EQ(sent_on(11).size(), 2u);
}

}  // namespace
