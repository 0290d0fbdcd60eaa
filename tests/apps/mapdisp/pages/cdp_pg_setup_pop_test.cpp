// The popups that take a set-up message (through their openers) and CHART SETUP: each opens
// where its opener moves it, takes its message, shows its title and content, and closes on CLR;
// CHART SETUP stores its three settings and tells the page below.
#include <cstring>
#include <functional>
#include <string>

#include "cdp_mfd_pages.h"
#include "cdp_pg_popup.h"
#include "mfd_pages_fixture.h"

using mfd::H;
using mfd::row;

namespace {

// Drives the set-up popups and CHART SETUP in the display task through openers, messages and key
// presses, and reads the results from the page stack, the top page's field texts and the stored
// registers. SetUp leaves NAVIGATION MAP at the bottom with MAP SETUP over it, so a test can tell
// a popup that stacks on MAP SETUP from one that replaces it. Page moves and queued messages are
// followed by run() before their effect is checked. ChartSetup builds on this stack and swaps MAP
// SETUP for CHART SETUP.
class SetupPop : public MfdTask {
 protected:
  void SetUp() override {
    MfdTask::SetUp();
    // A page of the page table at the bottom: the popups' moves look for its chapter.
    cdp_main_goto_page(ctx(), -1, row("NAVIGATION MAP"), 0);
    run();
    cdp_main_goto_page(ctx(), 0, row("MAP SETUP"), 0);
    run();
    // Drops what the recording pages saw while the stack was built, so that later counts from
    // seen() start at zero.
    mfd::clear();
  }
  // Reads the page on top at the moment of the call, so after a key that closes a popup the text
  // comes from the page below it.
  static const char* line(int i) { return static_cast<const char*>(ctx()->top->fld_state[i]); }
};

struct opener_case {
  // Used twice: to find the page table row and as the text expected in field 0.
  const char* title;
  std::function<uint32_t(cdp_ctx*)> open;
  bool keeps_below;          // move 0: the popup below stays
  const char* first_line;    // the content line, or null
};

TEST_F(SetupPop, EachOpenerBringsItsPopupWithItsContent) {
  const opener_case cases[] = {
      {"ACTIVATE LEG", [](cdp_ctx* c) { return cdp_pg_actv_leg_open(c, 3); }, true, nullptr},
      {"DIRECT TO", [](cdp_ctx* c) { return cdp_pg_direct_to_open_feat(c, 0x3FFFF, 1, 1000, -2000, "KSEA"); }, false,
       "KSEA"},
      {"DIRECT TO", [](cdp_ctx* c) { return cdp_pg_direct_to_open_posn(c, 0x3FFFF, 1, 1000, -2000); }, false, nullptr},
      {"CLOSEST PT OF FPL", [](cdp_ctx* c) { return cdp_pg_closest_pt_open(c, 4); }, false, nullptr},
      {"PARALLEL TRACK", [](cdp_ctx* c) { return cdp_pg_prll_trk_open(c); }, false, nullptr},
      {"SEARCH AND RESCUE", [](cdp_ctx* c) { return cdp_pg_sar_open(c, 1, 2, 0x3FFFF); }, false, nullptr},
  };
  for (const opener_case& c : cases) {
    SetUp();
    c.open(ctx());
    run();
    // ACTIVATE LEG gives three pages and CLR brings back MAP SETUP; the other openers give two,
    // and CLR leaves NAVIGATION MAP alone.
    const std::vector<cdp_page_hndlr> want =
        c.keeps_below ? std::vector<cdp_page_hndlr>{row("NAVIGATION MAP"), row("MAP SETUP"), row(c.title)}
                      : std::vector<cdp_page_hndlr>{row("NAVIGATION MAP"), row(c.title)};
    ASSERT_EQ(stack(), want) << c.title;
    // The width stands for a set-up message that was taken: the next test opens a popup without
    // one and finds another width.
    ASSERT_EQ(ctx()->top->w, 296) << c.title;
    EXPECT_STREQ(line(0), c.title);
    if (c.first_line) {
      EXPECT_STREQ(line(1), c.first_line) << c.title;
    }
    key(CDP_KEY_CLR);
    EXPECT_EQ(stack().size(), want.size() - 1) << c.title;
    EXPECT_NE(ctx()->top->handler, row(c.title)) << c.title;
    TearDown();
  }
}

TEST_F(SetupPop, APageWithoutItsSetUpMessageIgnoresKeysAndOtherOps) {
  // Goes to the page directly instead of through its opener, so no set-up message comes with it.
  cdp_main_goto_page(ctx(), 0, row("SEARCH AND RESCUE"), 0);
  run();
  EXPECT_NE(ctx()->top->w, 296);
  cdp_msg m;
  memset(&m, 0, sizeof m);
  m.op = CDP_OP_ACTV_LEG;   // another popup's message
  queue(&m, 12);
  run();
  EXPECT_NE(ctx()->top->w, 296);
  key(CDP_KEY_ENT);
  EXPECT_EQ(ctx()->top->handler, row("SEARCH AND RESCUE"));
}

TEST_F(SetupPop, FrequencyInformationAndMapSetupOpenOnTop) {
  cdp_msg m;
  memset(&m, 0, sizeof m);
  m.op = CDP_OP_FREQ_INFO;
  m.data[0] = 2;
  const uint32_t apt = 0x3FFFF;
  memcpy(m.data + 4, &apt, 4);
  cdp_main_send_msg_first(ctx(), &m, 16);
  cdp_main_goto_page(ctx(), 0, row("FREQUENCY INFORMATION"), 0);
  run();
  EXPECT_EQ(stack().back(), row("FREQUENCY INFORMATION"));
  EXPECT_STREQ(line(0), "FREQUENCY INFORMATION");
  // ENT closes this popup too. MAP SETUP shows again because move 0 had left it in the stack, and
  // the CLR below then closes MAP SETUP itself.
  key(CDP_KEY_ENT);
  EXPECT_EQ(stack().back(), row("MAP SETUP"));
  EXPECT_STREQ(line(0), "MAP SETUP");
  key(CDP_KEY_CLR);
  EXPECT_EQ(stack().back(), row("NAVIGATION MAP"));
}

class ChartSetup : public SetupPop {
 protected:
  // Over the navigation map (a recording page).
  static void open() {
    // Move 1 without a handler takes MAP SETUP off, which leaves the navigation map directly below
    // CHART SETUP to receive its notices.
    cdp_main_goto_page(ctx(), 1, nullptr, 0);
    run();
    cdp_main_goto_page(ctx(), 0, row("CHART SETUP"), 0);
    run();
    ASSERT_EQ(stack().back(), row("CHART SETUP"));
    kf::clear_sends();
  }
  static std::vector<uint32_t> written_tags() {
    std::vector<uint32_t> t;
    for (const kf::reg_wr& w : kf::reg_writes()) t.push_back(w.tag);
    return t;
  }
};

TEST_F(ChartSetup, EachChangeStoresTheThreeSettingsThenTellsThePageBelow) {
  kf::reg_set(CDP_REG_CHART_FULL, {1});
  kf::reg_set(CDP_REG_CHART_MODE, {2});
  // Low byte first: 0x01F4 is 500, the threshold shown below.
  kf::reg_set(CDP_REG_CHART_THRSH, {0xF4, 0x01});
  open();
  EXPECT_STREQ(line(1), "FULL SCREEN  ON");
  EXPECT_STREQ(line(2), "DAY/NIGHT  AUTO");
  EXPECT_STREQ(line(3), "THRESHOLD  500");
  // open() does not empty the register write log, so the count taken here separates the writes of
  // the next key from earlier ones.
  const size_t before = kf::reg_writes().size();
  key(CDP_KEY_FMS_VAL, 1);
  const std::vector<uint32_t> tags = written_tags();
  ASSERT_EQ(std::vector<uint32_t>(tags.begin() + static_cast<long>(before), tags.end()),
            (std::vector<uint32_t>{3171, 3170, 3172}));
  EXPECT_EQ(kf::reg_get(CDP_REG_CHART_FULL), kf::bytes{0});
  EXPECT_EQ(kf::reg_get(CDP_REG_CHART_MODE), kf::bytes{2});
  EXPECT_EQ(kf::reg_get(CDP_REG_CHART_THRSH), (kf::bytes{0xF4, 0x01}));
  auto got = seen(100, CDP_OP_CHART_STTNG);
  EXPECT_EQ(got.size(), 1u);
  // The mode wraps, the threshold stops at 0.
  key(CDP_KEY_FMS_CRSR, 1);
  // One step on from 2 (AUTO) stores 0, not 3.
  key(CDP_KEY_FMS_VAL, 1);
  EXPECT_EQ(kf::reg_get(CDP_REG_CHART_MODE), kf::bytes{0});
  key(CDP_KEY_FMS_CRSR, 1);
  key(CDP_KEY_FMS_VAL, -100);
  key(CDP_KEY_FMS_VAL, -100);
  key(CDP_KEY_FMS_VAL, -100);
  key(CDP_KEY_FMS_VAL, -100);
  key(CDP_KEY_FMS_VAL, -100);
  // Six turns of -100 ask for 600 less than the stored 500, so the value has to be held at 0
  // rather than go negative.
  key(CDP_KEY_FMS_VAL, -100);
  EXPECT_EQ(kf::reg_get(CDP_REG_CHART_THRSH), (kf::bytes{0, 0}));
  // One notice for the full screen change, one for the mode and six for the threshold turns; the
  // two cursor moves send none.
  EXPECT_EQ(seen(100, CDP_OP_CHART_STTNG).size(), 8u);
  key(CDP_KEY_CLR);
  EXPECT_EQ(stack().back(), row("NAVIGATION MAP"));
}

TEST_F(ChartSetup, StoredValuesOutOfRangeOrMissingShowTheDefaults) {
  // 7 and 9 are outside the valid settings and the threshold has no register at all; the three
  // lines then read as if 0 were stored.
  kf::reg_set(CDP_REG_CHART_FULL, {7});
  kf::reg_set(CDP_REG_CHART_MODE, {9});
  open();
  EXPECT_STREQ(line(1), "FULL SCREEN  OFF");
  EXPECT_STREQ(line(2), "DAY/NIGHT  NIGHT");
  EXPECT_STREQ(line(3), "THRESHOLD  0");
  EXPECT_TRUE(written_tags().size() <= 3u);   // the set-up above wrote the two tags
}

}  // namespace
