// The terrain page in the multi-function display's task with the map task's stand-in and the
// terrain-awareness region: its title by function, the menu items by function, alert state and
// ground speed, the self-test requests by display role, DEBUG and LOG only in diagnostics mode,
// the inhibit toggle, and GO BACK after the TAWS ADVISORY popup's return message only.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cdp_fld.h"
#include "cdp_page_list.h"
#include "cdp_pg_map.h"
#include "cdp_skey.h"
#include "iohub_diag_intf.h"
#include "mfd_pages_fixture.h"
#include "mpm_task_fake.h"
#include "prx_taws_intf.h"
#include "pvt_intf.h"
#include "res_bank.h"
#include "sys_usr.h"

using mfd::H;
using mfd::row;

namespace {

constexpr uint8_t ROW_DEBUG = 51, ROW_LOG = 52, ROW_INHIBIT = 53, ROW_BACK = 54, ROW_360 = 55, ROW_ARC = 56;
constexpr uint32_t TAWS_TASK = 39;

class Terr : public MfdTask {
 protected:
  uint8_t* taws = nullptr;
  void SetUp() override {
    MfdTask::SetUp();
    mpmf::install();
    prx_taws_intf_reset_mapping();
    iohub_diag_intf_reset_map();
  }
  void TearDown() override {
    prx_taws_intf_reset_mapping();
    iohub_diag_intf_reset_map();
    MfdTask::TearDown();
  }
  // The terrain service's region: function, alerting state, logging byte, alert status byte.
  void service(uint8_t fn, uint8_t enbl = 1, uint8_t log = 0) {
    if (!taws) taws = kf::iop_build_region(PRX_TAWS_INTF_PATH, PRX_TAWS_INTF_SIZE);
    taws[301] = fn;
    taws[303] = enbl;
    taws[272] = log;
  }
  void open_page() {
    cdp_main_goto_page(ctx(), -1, row("TERRAIN PROXIMITY"), 0);
    run();
    ASSERT_EQ(page()->handler, row("TERRAIN PROXIMITY"));
    ASSERT_NE(page()->data, nullptr);
    kf::clear_sends();
  }
  static cdp_page_inst* page() { return ctx()->top; }
  static const cdp_skey_row& skey_row(uint8_t r) { return static_cast<const cdp_skey_row*>(page()->skey_rows)[r]; }
  static void to_page(uint16_t op, uint32_t word8) {
    cdp_msg m;
    memset(&m, 0, sizeof m);
    m.op = op;
    m.page = cdp_main_page_ref(page());
    memcpy(m.data, &word8, 4);
    queue(&m, sizeof m);
    run();
  }
  static uint16_t item_txt(int i) { return page()->menu_def->txt[i]; }
  static uint8_t item_flag(int i) { return page()->menu_def->flags[i]; }
  static std::string title() {
    char t[CDP_PAGE_TITLE_SIZE] = {};
    uint16_t id = 0;
    cdp_page_list_get_title(page(), &id, t);
    return t;
  }
  // The group label's text id the page sent to the status line with its title.
  static uint16_t sent_group_label() {
    uint16_t id = 0;
    sys_usr_get_titles(&id, nullptr);
    return id;
  }
  // The requests to the terrain-awareness task: code and byte.
  static std::vector<std::pair<uint16_t, uint8_t>> taws_rqsts() {
    std::vector<std::pair<uint16_t, uint8_t>> v;
    for (const kf::sent& s : kf::sends())
      if (s.to == TAWS_TASK && s.data.size() >= 3) v.emplace_back(s.op(), s.data[2]);
    return v;
  }
};

TEST_F(Terr, TitleAndMenuFollowTheTerrainFunction) {
  struct {
    bool attached;
    uint8_t fn;
    const char* title;
    uint16_t inhibit_txt;
    uint8_t inhibit_flag, test_flag, inhibit_state;
  } const rows[] = {
      {true, 2, "TAWS", 2391, 3, 3, 0},
      {true, 1, "TERRAIN", 2392, 3, 0, 0},
      {true, 0, "TERRAIN PROXIMITY", 2392, 0, 0, 2},
      {false, 0, "TERRAIN PROXIMITY", 2392, 0, 0, 2},   // no service: no inhibit, no test
  };
  for (const auto& r : rows) {
    prx_taws_intf_reset_mapping();
    taws = nullptr;
    if (r.attached) service(r.fn);
    open_page();
    to_page(CDP_OP_UPDATE, 0);
    EXPECT_EQ(title(), r.title);
    EXPECT_EQ(sent_group_label(), 2745) << "under the map group's label";
    EXPECT_EQ(item_txt(0), r.inhibit_txt) << r.title;
    EXPECT_EQ(item_flag(0), r.inhibit_flag) << r.title;
    EXPECT_EQ(item_flag(1), 3);
    EXPECT_EQ(item_flag(2), 3);
    EXPECT_EQ(item_flag(3), r.test_flag) << r.title;
    EXPECT_EQ(item_flag(4), 0) << "no return page";
    EXPECT_EQ(skey_row(ROW_INHIBIT).state, r.inhibit_state) << r.title;
    EXPECT_EQ(skey_row(ROW_BACK).state, 2);
    EXPECT_EQ(skey_row(0).state, 2) << "the standard MAP key";
  }
}

// The menu's items in their texts, the view item before and after a flip of the view.
TEST_F(Terr, TheMenuShowsItsTexts) {
  service(2);
  open_page();
  to_page(CDP_OP_UPDATE, 0);
  const auto text = [](int i) { const char* t = TXT_get_string(item_txt(i)); return std::string(t ? t : ""); };
  EXPECT_EQ(text(0), "Inhibit TAWS");
  const std::string view = text(1);
  EXPECT_TRUE(view == "View Arc" || view == "View 360\x91") << view;
  EXPECT_EQ(text(2), "Show Aviation Data");
  EXPECT_EQ(text(3), "Test TAWS");
  to_page(0x804D, 1);
  EXPECT_EQ(text(1), view == "View Arc" ? "View 360\x91" : "View Arc");
}

TEST_F(Terr, TestIsGreyedInAlertStatesAndTheSelfTestGoesToTheDisplaysRole) {
  service(2);
  open_page();
  // The status byte's states 5 to 8 are the alert state; 6 and 8 also grey the inhibit item.
  struct {
    uint8_t status, inhibit, test;
  } const states[] = {{6, 2, 2}, {7, 3, 2}, {8, 2, 2}, {0, 3, 3}};
  for (const auto& st : states) {
    taws[304] = st.status;
    to_page(CDP_OP_UPDATE, 0);
    EXPECT_EQ(item_flag(0), st.inhibit) << int{st.status};
    EXPECT_EQ(item_flag(3), st.test) << int{st.status};
  }
  struct {
    uint32_t lru;
    uint16_t test_rq;
  } const roles[] = {{4, 0x8005}, {1, 0x8006}, {2, 0x8007}, {6, 0x8005}};
  for (const auto& r : roles) {
    kf::var_set(35, &r.lru, sizeof r.lru);
    open_page();
    to_page(0x804D, 3);
    const std::vector<std::pair<uint16_t, uint8_t>> want = {{0x8002, 7}, {0x8004, 1}, {r.test_rq, 1}};
    EXPECT_EQ(taws_rqsts(), want) << r.lru;
  }
}

// The self-test is for the ground: the item greys once the ground speed is above 30 kt, and only
// from a valid two- or three-dimensional fix with valid motion.
TEST_F(Terr, TestIsGreyedAboveThirtyKnotsOfGroundSpeed) {
  service(2);
  pvt_intf_init();
  uint8_t* pvt = kf::pvt_build_region();
  struct {
    const char* what;
    uint16_t fix;
    uint8_t gs_valid;
    float gs;   // m/s
    uint8_t test;
  } const rows[] = {
      {"taxiing at 20 kt", PVT_THREE_D, 1, 10.3f, 3},
      {"just below 30 kt", PVT_THREE_D, 1, 15.4f, 3},
      {"just above 30 kt", PVT_THREE_D, 1, 15.5f, 2},
      {"in the air, 2D fix", PVT_TWO_D, 1, 60.0f, 2},
      {"fast but no valid ground speed", PVT_THREE_D, 0, 60.0f, 3},
      {"fast but no fix", 0, 1, 60.0f, 3},
  };
  open_page();
  for (const auto& r : rows) {
    kf::put_u16(pvt, PVT_OFS_FIX, r.fix);
    pvt[PVT_OFS_MOTION_VALID] = 1;
    pvt[PVT_OFS_GS_VALID] = r.gs_valid;
    kf::put_f32(pvt, PVT_OFS_GS, r.gs);
    to_page(CDP_OP_UPDATE, 0);
    EXPECT_EQ(item_flag(3), r.test) << r.what;
  }
  pvt_intf_init();
}

TEST_F(Terr, InhibitFlipsTheAlertingStateThroughTheService) {
  service(2, 1);
  open_page();
  to_page(0x805D, ROW_INHIBIT);
  EXPECT_EQ(item_txt(0), 1332);
  EXPECT_EQ(skey_row(ROW_INHIBIT).sel, 1);
  taws[303] = 0;
  to_page(0x804D, 0);
  EXPECT_EQ(item_txt(0), 2391);
  EXPECT_EQ(skey_row(ROW_INHIBIT).sel, 0);
  EXPECT_EQ(taws_rqsts(), (std::vector<std::pair<uint16_t, uint8_t>>{{0x8001, 0}, {0x8001, 1}}));
}

TEST_F(Terr, DebugAndLogOnlyInDiagnosticsMode) {
  service(2, 1, 0);
  kf::reg_set(9082, {1});
  open_page();
  EXPECT_EQ(skey_row(ROW_DEBUG).state, 2);
  EXPECT_EQ(skey_row(ROW_LOG).state, 2);
  const uint8_t diag = 1;
  kf::var_set(11, &diag, 1);
  kf::iop_build_region("/shr_mem/iohub_diag_intf.shr", IOHUB_DIAG_INTF_SIZE);
  open_page();
  EXPECT_EQ(skey_row(ROW_DEBUG).state, 0);
  EXPECT_EQ(skey_row(ROW_DEBUG).sel, 1) << "registry tag 9082";
  EXPECT_EQ(skey_row(ROW_LOG).state, 0);
  EXPECT_EQ(skey_row(ROW_LOG).sel, 0);
  to_page(0x805D, ROW_DEBUG);
  bool ch50 = false;
  for (const mpmf::ctrl& c : mpmf::ctrls()) ch50 = ch50 || (c.channel == 50 && !c.args.empty() && c.args[0] == 0);
  EXPECT_TRUE(ch50) << "the debug display off on channel 50";
  to_page(0x805D, ROW_LOG);
  EXPECT_EQ(skey_row(ROW_LOG).sel, 1);
  std::vector<std::string> diag_msgs;
  for (const kf::sent& s : kf::sends())
    if (s.to == 29 && s.data.size() >= 8) {
      if (s.op() == 0x800E) diag_msgs.push_back("mask " + std::to_string(s.data[4]));
      if (s.op() == 0x800F) diag_msgs.emplace_back(reinterpret_cast<const char*>(s.data.data() + 4), strnlen(reinterpret_cast<const char*>(s.data.data() + 4), s.data.size() - 4));
    }
  EXPECT_EQ(diag_msgs, (std::vector<std::string>{"mask 4", "TGLDATA\n", "T\n", "mask 1", "TGLDATA\n", "T\n", "mask 2",
                                                 "TGLDATA\n", "T\n"}));
}

// The stored debug and aviation-data bytes are 0 or 1; anything else reads as the default 0.
TEST_F(Terr, StoredDebugAndAviationDataBytesOutsideZeroAndOneReadAsOff) {
  service(2, 1, 0);
  const uint8_t diag = 1;
  kf::var_set(11, &diag, 1);
  kf::iop_build_region("/shr_mem/iohub_diag_intf.shr", IOHUB_DIAG_INTF_SIZE);
  struct {
    uint8_t stored, on;
  } const rows[] = {{0, 0}, {1, 1}, {2, 0}, {0x80, 0}, {0xFF, 0}};
  for (const auto& r : rows) {
    kf::reg_set(9082, {r.stored});
    kf::reg_set(3160, {r.stored});
    open_page();
    EXPECT_EQ(skey_row(ROW_DEBUG).sel, r.on) << "debug " << int{r.stored};
    EXPECT_EQ(item_txt(2), r.on ? 2218 : 3776) << "aviation data " << int{r.stored};
  }
}

TEST_F(Terr, GoBackOnlyAfterTheReturnMessageAndOnlyToAPageOfThePageTable) {
  service(2);
  open_page();
  to_page(0x805D, ROW_BACK);
  EXPECT_EQ(stack().back(), row("TERRAIN PROXIMITY")) << "GO BACK is inert without a return page";
  // A handler that is not a page-table row: nothing is stored, the report logged.
  const size_t logs = kf::logs().size();
  to_page(0x804C, cdp_main_hndlr_ref(H(3)));
  EXPECT_EQ(kf::logs().size(), logs + 1);
  EXPECT_EQ(item_flag(4), 0);
  EXPECT_EQ(skey_row(ROW_BACK).state, 2);
  mpmf::set_ctrl_reply(60, {3});
  to_page(0x804C, cdp_main_hndlr_ref(row("NAVIGATION MAP")));
  EXPECT_EQ(item_flag(4), 3);
  EXPECT_EQ(skey_row(ROW_BACK).state, 0);
  bool rng3 = false;
  for (const mpmf::ctrl& c : mpmf::ctrls()) rng3 = rng3 || (c.channel == 60 && !c.args.empty() && c.args[0] == 3);
  EXPECT_TRUE(rng3) << "channel 60 with range index 3";
  to_page(0x805D, ROW_BACK);
  EXPECT_EQ(stack().back(), row("NAVIGATION MAP"));
}

TEST_F(Terr, ViewAndAviationDataGoToTheirChannels) {
  service(0);
  mpmf::set_prop(24, {0});
  kf::reg_set(3160, {1});
  open_page();
  EXPECT_EQ(skey_row(ROW_ARC).sel, 1);
  EXPECT_EQ(item_txt(1), 4284);
  EXPECT_EQ(item_txt(2), 2218) << "registry tag 3160";
  to_page(0x804D, 1);
  to_page(0x804D, 2);
  to_page(0x805D, ROW_ARC);
  std::vector<std::pair<uint16_t, uint8_t>> got;
  for (const mpmf::ctrl& c : mpmf::ctrls())
    if ((c.channel == 51 || c.channel == 48) && !c.args.empty()) got.emplace_back(c.channel, c.args[0]);
  EXPECT_EQ(got, (std::vector<std::pair<uint16_t, uint8_t>>{{51, 1}, {48, 0}, {51, 0}}));
  EXPECT_EQ(item_txt(1), 4284);
  EXPECT_EQ(item_txt(2), 3776);
  // A stored aviation-data byte outside 0 and 1 reads as its default.
  kf::reg_set(3160, {7});
  open_page();
  EXPECT_EQ(item_txt(2), 3776);
}

}  // namespace
